// The region, point-list and camera modules from arbitrary bytes: a region of
// any type, extents (zero, negative, NaN and infinities included), kinds and
// world matrix, with entities born in and around it and deleted again; a point
// list whose byte count disagrees with its array; a camera entity sent its
// messages with payloads of their type, of another type or none, and stepped.
// Nothing may crash or hang; the camera refuses a timed message without its
// payload, every point the list answers lies in its array, the region's walk
// ends within its list, and while every float read is finite and moderate the
// region's random points and the camera's shot state stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/DataBlob/ModuleDataRegion.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "fuzz/ModuleFuzzSupport.h"

namespace
{

using namespace Entities;

struct World : ModuleFuzzWorld
{
    // The active camera is static and outlives this world, so it is reset for the next input. It
    // is cleared after the manager is gone, so nothing done during the entities' teardown can
    // leave an id behind.
    ~World()
    {
        manager.reset();
        ModuleCamera::sm_ActiveCamera = kNoEntity;
    }
    void Blueprint(const char* name, BlueprintModuleBase* module)
    {
        (void)AddFuzzBlueprint(*manager, name, {module});
    }
    // Answers the id, not a pointer, because the loop deletes entities and looks the remaining
    // ones up again by id.
    u32 Make(const char* blueprint, const char* name, const cMatrix& at)
    {
        const SmallString entityName{std::string(name)};
        return manager->CreateEntity(blueprint, &at, &entityName, true, true, false);
    }
    void Step() { StepModuleFuzzWorld(*manager); }
};

// The rotation is read first and the translation second, each in its own statement, so an input
// always gives the same matrix. Neither is filtered, so wild floats reach the world matrix.
cMatrix Placement(ModuleFuzzInput& in)
{
    cMatrix m;
    m.BuildIdentity();
    m.BuildRotate(in.Vector());
    m.SetTrans(in.Vector());
    return m;
}

// A change of value and time, the other family's time alone (wrongType), or
// no payload; the camera refuses the last two.
template <s32 N> void SendChange(World& w, u32 id, ModuleFuzzInput& in, bool withData, bool wrongType)
{
    // Returns before reading anything, so a message without payload takes no value or time from
    // the input.
    if (!withData)
    {
        FuzzCheck(!w.manager->SendMessageToEntity(id, MessageGenericNoData<N>(), kNoEntity));
        return;
    }
    const f32 value = in.Float();
    const s32 msecs = static_cast<s32>(in.Word());
    // Both branches send the same message number N; only the payload type differs, so the camera
    // has to tell them apart by type. The answer to the well-typed message is left unchecked.
    if (wrongType)
        FuzzCheck(!w.manager->SendMessageToEntity(id, MessageGeneric<s32, N>(msecs), kNoEntity));
    else
        w.manager->SendMessageToEntity(id, MessageGeneric<ChangeFloat, N>(ChangeFloat{value, msecs}),
                                       kNoEntity);
}

// A time, the other family's change of value and time (wrongType), or no
// payload; the camera refuses the last two.
template <s32 N> void SendValue(World& w, u32 id, s32 value, bool withData, bool wrongType)
{
    // The caller has already read the value, so all three forms use up the same amount of input
    // here.
    if (!withData)
        FuzzCheck(!w.manager->SendMessageToEntity(id, MessageGenericNoData<N>(), kNoEntity));
    else if (wrongType)
        FuzzCheck(!w.manager->SendMessageToEntity(
            id, MessageGeneric<ChangeFloat, N>(ChangeFloat{1.0f, value}), kNoEntity));
    else
        w.manager->SendMessageToEntity(id, MessageGeneric<s32, N>(value), kNoEntity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModuleFuzzInput in(data, size);
    World w;

    // Things the region may hold: they carry the point list's kind.
    auto* list = static_cast<BlueprintModuleDataPointList*>(BlueprintModuleDataPointList::Construct());
    // Between 0 and 5 points, so the empty list is covered too.
    std::vector<cVector> points(in.Byte() % 6);
    for (cVector& p : points)
        p = in.Vector();
    FuzzCheck(list->m_PointList.Assign(points.data(), static_cast<u32>(points.size())));
    // Drawn independently of the array, so it may claim far more or fewer bytes than there are
    // points. The point list operation in the loop checks that the count never exceeds the array.
    list->m_PointListSizeInBytes = in.Word();
    w.Blueprint("Thing", list);

    auto* region = static_cast<BlueprintModuleDataRegion*>(BlueprintModuleDataRegion::Construct());
    // Besides the capitalised shape names, the table holds an empty type, "Null" and a lower-case
    // spelling, to reach the handling of names that differ from the usual ones.
    static const char* const kTypes[] = {"", "Box", "Cylinder", "Sphere", "Null", "cylinder"};
    region->Type = kTypes[in.Byte() % 6];
    region->KindOf1 = static_cast<s32>(in.Word());
    // Half of the inputs use the kind that the things carry, since an arbitrary word would seldom
    // match them and the region would then hold little.
    region->KindOf2 = (in.Byte() & 1) != 0 ? KindOf::KINDOF_POINTLIST : static_cast<s32>(in.Word());
    region->Size = in.Vector();
    w.Blueprint("Region", region);

    auto* camera = static_cast<BlueprintModuleCamera*>(BlueprintModuleCamera::Construct());
    camera->FOV = in.Float();
    camera->AllowStreamAtTarget = (in.Byte() & 1) != 0;
    camera->FocusDistance = in.Float();
    camera->FocusRange = in.Float();
    w.Blueprint("Camera", camera);

    // Up to three things exist before the region is created; the loop adds others afterwards, so
    // both orders of birth occur.
    std::vector<u32> things;
    for (u32 i = in.Byte() % 4; i > 0; --i)
        things.push_back(w.Make("Thing", "Thing", Placement(in)));
    const u32 regionId = w.Make("Region", "Region", Placement(in));
    const u32 cameraId = w.Make("Camera", "Camera", Placement(in));
    // These pointers, and the modules found through them, are kept for the whole loop. That holds
    // because the loop deletes only ids from things, and the region and camera are not in that
    // list.
    Entity* regionEntity = w.manager->FindEntity(regionId);
    Entity* cameraEntity = w.manager->FindEntity(cameraId);
    FuzzCheck(regionEntity != nullptr && cameraEntity != nullptr);
    auto* regionModule = dynamic_cast<ModuleDataRegion*>(regionEntity->FindModuleOfType(
        KindOf::KINDOF_DATABLOB_REGION, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    auto* cameraModule = dynamic_cast<ModuleCamera*>(
        cameraEntity->FindModuleOfType(KindOf::KINDOF_CAMERA, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    FuzzCheck(regionModule != nullptr && cameraModule != nullptr);

    for (u32 op = 0; op < 200 && in.More(); ++op)
    {
        // One byte selects the operation and its flags together. For example, 19 is operation 7
        // with bit 16 set, a camera change with the wrong payload type; 151 is also operation 7,
        // but bit 128 makes it a message with no payload, whatever bit 16 says.
        const u8 code = in.Byte();
        const bool withData = (code & 128) == 0;
        const bool wrongType = (code & 16) != 0;
        switch (code % 12)
        {
        case 0:
            // The cap keeps the region tests, which visit every thing, from growing slow on long
            // inputs.
            if (things.size() < 16)
                things.push_back(w.Make("Thing", "Thing", Placement(in)));
            break;
        case 1:
            if (!things.empty())
            {
                const size_t at = in.Byte() % things.size();
                w.manager->DeleteEntity(things[at], true, false);
                // The id must leave the list along with its entity: the point list operation
                // aborts when a listed thing can't be found.
                things.erase(things.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 2:
        {
            const cVector p = in.Vector();
            (void)regionModule->IsPointInRegion(p, (code & 16) != 0);
            // The answers are discarded because there is no model for them; these calls only have
            // to return without a crash.
            for (u32 thing : things)
                (void)regionModule->IsEntityInRegion(thing, (code & 32) != 0);
            (void)regionModule->IsEntityInRegion(0x12345u, true);
            break;
        }
        case 3:
        {
            const cVector p = regionModule->GetRandomPointInRegion();
            // Extents or a matrix with infinities or NaN can give a point that isn't finite, so
            // the check applies only to moderate input.
            if (in.Moderate())
                FuzzCheck(p.IsFinite());
            break;
        }
        case 4:
        {
            // The walk answers at most the list's ids, newest first, then none.
            size_t n = 0;
            // FindNextEntityInRegion takes no argument, so the module itself remembers where the
            // walk stands. Counting the steps turns an endless walk into a failure: with three
            // contained ids, a fourth answer aborts.
            for (u32 id = regionModule->FindFirstEntityInRegion(); id != kNoEntity;
                 id = regionModule->FindNextEntityInRegion())
                FuzzCheck(++n <= regionModule->GetContainedEntities().size());
            break;
        }
        case 5:
            if (!things.empty())
            {
                Entity* thing = w.manager->FindEntity(things[in.Byte() % things.size()]);
                auto* module = thing != nullptr
                                   ? dynamic_cast<ModuleDataPointList*>(thing->FindModuleOfType(
                                         KindOf::KINDOF_POINTLIST, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                                   : nullptr;
                // A thing that has vanished fails here as well, since its module is then null.
                FuzzCheck(module != nullptr);
                const s32 count = module->GetPointListCount();
                FuzzCheck(count >= 0 && static_cast<size_t>(count) <= points.size());
                // Probes two indices beyond each end. With a count of 3 it asks for -2 to 5, and
                // only 0, 1 and 2 may give a point; with a count of 0 every answer must be null.
                for (s32 i = -2; i <= count + 2; ++i)
                {
                    const cVector* p = module->GetPoint(i);
                    FuzzCheck((p != nullptr) == (i >= 0 && i < count));
                }
            }
            break;
        case 6:
            // Moves a thing to a new placement, which can carry it into or out of the region
            // between queries.
            if (!things.empty())
                if (Entity* thing = w.manager->FindEntity(things[in.Byte() % things.size()]))
                    thing->SetWorldMatrix(Placement(in), nullptr, false);
            break;
        case 7:
            switch (in.Byte() % 4)
            {
            case 0:
                SendChange<KilnorMessage::MESSAGE_CAMERA_ZOOM>(w, cameraId, in, withData, wrongType);
                break;
            case 1:
                SendChange<KilnorMessage::MESSAGE_CAMERA_LOCK_FOV>(w, cameraId, in, withData, wrongType);
                break;
            case 2:
                SendChange<KilnorMessage::MESSAGE_CAMERA_SETFOCUSDISTANCE>(w, cameraId, in, withData,
                                                                           wrongType);
                break;
            default:
                SendChange<KilnorMessage::MESSAGE_CAMERA_SETFOCUSRANGE>(w, cameraId, in, withData, wrongType);
                break;
            }
            break;
        case 8:
        {
            // The word is reinterpreted as signed, so negative times are sent too.
            const s32 msecs = static_cast<s32>(in.Word());
            switch (in.Byte() % 3)
            {
            case 0:
                SendValue<KilnorMessage::MESSAGE_CAMERA_RELEASE_FOV>(w, cameraId, msecs, withData, wrongType);
                break;
            case 1:
                SendValue<KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSDISTANCE>(w, cameraId, msecs, withData,
                                                                              wrongType);
                break;
            default:
                SendValue<KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSRANGE>(w, cameraId, msecs, withData,
                                                                           wrongType);
                break;
            }
            break;
        }
        case 9:
        {
            const f32 value = in.Float();
            // Relies on the near plane message being followed directly by the two others meant
            // here, as the offset runs from 0 to 2.
            const s32 message = KilnorMessage::MESSAGE_CAMERA_SETNEARPLANE + in.Byte() % 3;
            // A value, a value of the wrong type, or none.
            if (withData)
                w.manager->SendMessageToEntity(cameraId, MessageDynamic<f32>(message, value), kNoEntity);
            else if (wrongType)
                w.manager->SendMessageToEntity(cameraId, MessageDynamic<s32>(message, 7), kNoEntity);
            else
                w.manager->SendMessageToEntity(cameraId, MessageDataDrivenNoData(message), kNoEntity);
            // Sent after each of these messages, whichever payload form was chosen.
            w.manager->SendMessageToEntity(
                cameraId, MessageGenericNoData<KilnorMessage::MESSAGE_CAMERA_SWITCHTO>(), kNoEntity);
            break;
        }
        case 10:
            cameraModule->SetFOVScale(in.Float(), static_cast<s32>(in.Word()));
            // With no things left, the target is an arbitrary id that may name no entity. A listed
            // thing may also be deleted later while it is still the target.
            cameraModule->SetTarget(things.empty() ? in.Word() : things[in.Byte() % things.size()]);
            if ((code & 16) != 0)
                cameraModule->Deactivate();
            else
                cameraModule->Activate(false);
            break;
        default:
            // Takes one to eight steps and looks at the shot state after each, so values are
            // checked during a timed change and not only at its end.
            for (u32 k = 1 + in.Byte() % 8; k > 0; --k)
            {
                w.Step();
                const CameraShotState& state = cameraModule->UpdateShotState();
                if (in.Moderate())
                    FuzzCheck(std::isfinite(state.m_Fov) && state.m_ViewMatrix.IsFinite());
            }
            break;
        }
    }
    return 0;
}
