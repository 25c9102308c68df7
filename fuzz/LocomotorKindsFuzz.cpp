// The path, orbit, hop, physics, projectile and camera locomotors and the kinds
// of movement post-process from arbitrary bytes: a point list (points from the
// input, NaN and infinities included, and a byte count that may disagree with
// them), a pivot entity, and a mover whose locomotor and up to three
// post-processes take their attributes from the input (speeds, radii, periods,
// thresholds, angles, axes, options and ids, zero and negative ones among
// them), then activation, speed, offset, rotation, orientation, ride, boil and
// pointer messages, and the camera's attachment, target, offset and bone
// messages, with arbitrary payloads (or none), script reads and writes,
// switches of the post-processes, moves of the pivot, deletion of the point
// list and steps on the stepped clock. Nothing may crash or hang, and while
// every float read is finite and moderate the mover's world matrix stays
// finite.
#include <cstddef>
#include <cstdint>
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
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/ModuleLocomotorCameraGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorHop.h"
#include "entities/modules/Locomotor/ModuleLocomotorOrbit.h"
#include "entities/modules/Locomotor/ModuleLocomotorPath.h"
#include "entities/modules/Locomotor/ModuleLocomotorPhysics.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "entities/modules/ModuleEvents.h"
#include "foundation/core/ElfHash.h"
#include "fuzz/ModuleFuzzSupport.h"
#include "shadercore/RenderRegionManager.h"

namespace
{

using namespace Entities;

// Passes the inherited manager to the shared helpers, so that the entities made and the steps
// taken belong to one manager.
struct World : ModuleFuzzWorld
{
    u32 Make(const char* name, const std::vector<BlueprintModuleBase*>& modules, const cVector& at)
    {
        return MakeFuzzEntity(*manager, name, modules, at);
    }
    void Step() { StepModuleFuzzWorld(*manager); }
};

// Fills the attributes common to all the locomotor kinds, after MakeLocomotor has read the ones of
// the chosen kind. The drive word is read only when bit 0 is set, so the flags also decide how
// many bytes are used up.
void GenericAttributes(ModuleFuzzInput& in, BlueprintModuleLocomotorGeneric& b)
{
    const u8 flags = in.Byte();
    // The word is not limited to known drive types; the locomotor has to cope with any value.
    b.m_DriveType = (flags & 1) != 0 ? static_cast<s32>(in.Word()) : DRIVE_NONE;
    b.m_OrientToVelocity = (flags & 2) != 0;
}

// Builds the blueprint for one kind and fills it in a fixed reading order, so the same bytes give
// the same attributes. The list and pivot ids must belong to entities made earlier, since the
// flags choose between them and a raw word that may name nothing. Kinds 3, 4 and 5 read no input
// here.
BlueprintModuleLocomotorGeneric* MakeLocomotor(ModuleFuzzInput& in, u8 kind, u32 list, u32 pivot)
{
    switch (kind)
    {
    case 0:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPath*>(BlueprintModuleLocomotorPath::Construct());
        const u8 flags = in.Byte();
        // With bit 0 set the path gets the list made from the input; otherwise it gets an
        // arbitrary id, which tests a list that cannot be found.
        b->m_DefaultPointListId = (flags & 1) != 0 ? list : in.Word();
        b->m_SnapToStart = (flags & 2) != 0;
        b->m_OrientUpright = (flags & 4) != 0;
        b->m_AngularSpeed = in.Float();
        b->m_LinearSpeed = in.Float();
        return b;
    }
    case 1:
    {
        auto* b = static_cast<BlueprintModuleLocomotorOrbit*>(BlueprintModuleLocomotorOrbit::Construct());
        const u8 flags = in.Byte();
        b->m_PivotEntity = (flags & 1) != 0 ? pivot : in.Word();
        b->m_FacePivot = (flags & 2) != 0;
        // The axis is a raw word, so values outside the known axes occur as well.
        b->m_OrbitAxis = static_cast<s32>(in.Word());
        b->m_LocomotorSpeed = in.Float();
        b->m_Radius = in.Float();
        b->m_StartDegrees = in.Float();
        return b;
    }
    case 2:
    {
        auto* b = static_cast<BlueprintModuleLocomotorHop*>(BlueprintModuleLocomotorHop::Construct());
        // The two heights are read independently, so the maximum may be lower than the height
        // itself, or either may be negative or NaN.
        b->m_HopHeight = in.Float();
        b->m_HopHeightMax = in.Float();
        return b;
    }
    case 3:
        return static_cast<BlueprintModuleLocomotorGeneric*>(BlueprintModuleLocomotorPhysics::Construct());
    case 6:
    {
        auto* b = static_cast<BlueprintModuleLocomotorCameraGeneric*>(
            BlueprintModuleLocomotorCameraGeneric::Construct());
        const u8 flags = in.Byte();
        // With both flags set the camera is attached to the pivot and aimed at the point-list
        // entity. The pivot can be moved and the list entity deleted by later operations, so the
        // camera's target may vanish while it runs.
        b->m_AttachIdentifier = (flags & 1) != 0 ? pivot : in.Word();
        b->m_TargetIdentifier = (flags & 2) != 0 ? list : in.Word();
        // Both names are string literals, so they outlive the blueprint whether the field keeps a
        // pointer or a copy.
        b->m_AttachBone = (flags & 4) != 0 ? "Head" : "";
        b->m_AttachOffset = in.Vector();
        b->m_TargetOffset = in.Vector();
        b->m_AttachOffsetRadius = in.Float();
        b->m_TargetOffsetRadius = in.Float();
        b->m_AttachOffsetType = static_cast<s32>(in.Word());
        b->m_AttachOffsetOrient = static_cast<s32>(in.Word());
        b->m_TargetOffsetOrient = static_cast<s32>(in.Word());
        return b;
    }
    case 4:
        return static_cast<BlueprintModuleLocomotorGeneric*>(
            BlueprintModuleLocomotorPhysicsSeparable::Construct());
    // The caller reduces the kind modulo 7, so only kind 5 arrives here.
    default:
        return static_cast<BlueprintModuleLocomotorGeneric*>(BlueprintModuleLocomotorProjectile::Construct());
    }
}

// Builds one post-process blueprint: the switch reads the attributes of the kind, then the shared
// start state is read last. The caller passes kinds 0 to 8, and 8 falls to the default branch.
BlueprintModuleBase* MakePostProcess(ModuleFuzzInput& in, u8 kind, u32 pivot)
{
    BlueprintModuleLocomotorPostProcessBase* made = nullptr;
    switch (kind)
    {
    case 0:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessSmoother*>(
            BlueprintModuleLocomotorPostProcessSmoother::Construct());
        // Maximum and minimum are read separately and never put in order, so a maximum below the
        // minimum is a case the smoother must survive.
        b->m_MaximumDistanceThreshold = in.Float();
        b->m_MinimumDistanceThreshold = in.Float();
        b->m_PercentToBlend = in.Float();
        made = b;
        break;
    }
    case 1:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessBoil*>(
            BlueprintModuleLocomotorPostProcessBoil::Construct());
        b->m_InitialRandom = (in.Byte() & 1) != 0;
        b->m_RadiusRandomness = in.Float();
        b->m_TimeRandomness = in.Float();
        // The wave kinds are raw words, and the periods further down may be zero, negative or NaN,
        // which matters wherever a phase is divided by them.
        b->m_XAxisWave = static_cast<s32>(in.Word());
        b->m_PanWave = static_cast<s32>(in.Word());
        b->m_XAxisRadius = in.Float();
        b->m_PanMaxDegrees = in.Float();
        b->m_XAxisSeconds = in.Float();
        b->m_YAxisSeconds = in.Float();
        b->m_PanSeconds = in.Float();
        b->m_PitchSeconds = in.Float();
        made = b;
        break;
    }
    case 2:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessCameraFaceDPD*>(
            BlueprintModuleLocomotorPostProcessCameraFaceDPD::Construct());
        b->m_DeadSpacePercent = in.Float();
        b->m_MovementScale = in.Float();
        b->m_TwoPlayerMovementScale = in.Float();
        b->m_MaxDegreesX = in.Float();
        b->m_MaxDegreesY = in.Float();
        b->m_InputOption = static_cast<s32>(in.Word());
        b->m_MovementOption = static_cast<s32>(in.Word());
        b->m_FovScale = (in.Byte() & 1) != 0;
        made = b;
        break;
    }
    case 3:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessHuman*>(
            BlueprintModuleLocomotorPostProcessHuman::Construct());
        b->m_PunchA = in.Float();
        b->m_DecayA = in.Float();
        b->m_PitchScale = in.Float();
        // Like the periods after them, the two velocities may be equal or reversed, so a range
        // computed from them can be zero or negative.
        b->m_MinVelocity = in.Float();
        b->m_MaxVelocity = in.Float();
        b->m_MinPeriod = in.Float();
        b->m_MaxPeriod = in.Float();
        b->m_MaxVerticalPercent = in.Float();
        made = b;
        break;
    }
    case 4:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessOffset*>(
            BlueprintModuleLocomotorPostProcessOffset::Construct());
        b->m_Offset = in.Vector();
        b->m_OffsetType = static_cast<s32>(in.Word());
        made = b;
        break;
    }
    case 5:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessOrient*>(
            BlueprintModuleLocomotorPostProcessOrient::Construct());
        b->m_OrientType = in.Word();
        // The time is signed and unclamped: a word of 0xFFFFFFFF becomes -1.
        b->m_DefaultTransitionTime = static_cast<s32>(in.Word());
        // The low bit of one byte picks the live pivot; if it is clear, a further word supplies an
        // arbitrary id.
        b->m_Target = (in.Byte() & 1) != 0 ? pivot : in.Word();
        b->m_TargetOffset = in.Vector();
        made = b;
        break;
    }
    case 6:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessOrientGround*>(
            BlueprintModuleLocomotorPostProcessOrientGround::Construct());
        b->m_DefaultTransitionTime = static_cast<s32>(in.Word());
        b->m_Target = (in.Byte() & 1) != 0 ? pivot : in.Word();
        made = b;
        break;
    }
    // Nothing is read for this kind; the entity and the word it works with come later, in the ride
    // message.
    case 7:
        made = static_cast<BlueprintModuleLocomotorPostProcessBase*>(
            BlueprintModuleLocomotorPostProcessRide::Construct());
        break;
    default:
    {
        auto* b = static_cast<BlueprintModuleLocomotorPostProcessRotate*>(
            BlueprintModuleLocomotorPostProcessRotate::Construct());
        b->m_Angles = in.Vector();
        b->m_RotationType = static_cast<s32>(in.Word());
        made = b;
        break;
    }
    }
    // Every branch, the default included, has set made, so it needs no null test here. A new kind
    // must set it too.
    made->m_InitialOn = (in.Byte() & 1) != 0;
    return made;
}

// Every connected player count from the input's byte.
class FuzzPlayers final : public IPointerPlayers
{
public:
    // One bit per player: a mask of 5 connects players 0 and 2. The shift is defined only for
    // player numbers below 32.
    bool IsPlayerConnected(u32 player) const override { return ((mask >> player) & 1u) != 0; }
    // Filled from a single byte, so only players 0 to 7 can be connected; 0 means that nobody is.
    u32 mask = 0;
};

// Sends a message whose class is fixed by both the id and the payload type, which is deduced from
// the argument. A payload of another type would therefore make a different message class under the
// same id, so callers build the exact struct.
template <s32 Id, typename T> void SendData(World& w, u32 to, const T& data)
{
    w.manager->SendMessageToEntity(to, MessageGeneric<T, Id>(data), kNoEntity);
}

} // namespace

// Makes the point list and the pivot first, because the mover's blueprints need their ids, then
// the mover, and then runs the operations the remaining bytes ask for. Pointer players are
// registered before the mover is made and removed at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModuleFuzzInput in(data, size);
    World w;

    auto* points = static_cast<BlueprintModuleDataPointList*>(BlueprintModuleDataPointList::Construct());
    // Between zero and five points, so an empty list is covered too.
    std::vector<cVector> stored(in.Byte() % 6);
    for (cVector& p : stored)
        p = in.Vector();
    if (!points->m_PointList.Assign(stored.data(), static_cast<u32>(stored.size())))
        return 0;
    // Written after the points are stored and before the entity is made, so the module starts with
    // the input's byte count and not one derived from the points.
    points->m_PointListSizeInBytes = in.Word();
    const u32 list = w.Make("Points", {points}, cVector(0, 0, 0));
    // The pivot carries a point-list module with no points from the input; what matters to the
    // mover is its id and its position.
    const u32 pivot = w.Make("Pivot", {BlueprintModuleDataPointList::Construct()}, in.Vector());

    // Static, so the pointer registered below stays valid for as long as the runtime may use it.
    // The mask is set again for each input, so no players carry over.
    static FuzzPlayers s_Players;
    s_Players.mask = in.Byte();
    SetPointerPlayers(&s_Players);

    // The kind byte is evaluated before the call, so it comes ahead of the attributes in the
    // input: a byte of 13 gives 13 % 7 = 6, the camera.
    BlueprintModuleLocomotorGeneric* loco = MakeLocomotor(in, in.Byte() % 7, list, pivot);
    GenericAttributes(in, *loco);
    std::vector<BlueprintModuleBase*> modules = {loco};
    // Up to three post-processes follow the locomotor, and the same kind may occur more than once
    // on one mover.
    for (u32 n = in.Byte() % 4; n > 0; --n)
        modules.push_back(MakePostProcess(in, in.Byte() % 9, pivot));
    const u32 mover = w.Make("Mover", modules, in.Vector());
    // The pointer is fetched once and kept for all operations. The loop flags only the point-list
    // entity for deletion, so keep it that way or look the mover up again.
    Entity* entity = w.manager->FindEntity(mover);
    FuzzCheck(entity != nullptr);
    // The cast gives null if the module found is not a generic locomotor, and the check after it
    // then stops the run, since the operations use the pointer without testing it.
    auto* module = dynamic_cast<ModuleLocomotorGeneric*>(
        entity->FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    FuzzCheck(module != nullptr);
    // The active render region's size, for the camera facing: from the input.
    RenderRegionManager::active_RenderRegion = static_cast<long>(in.Byte() % 10) - 1;
    // The active index set above runs from -1 for byte 0 to 8 for byte 9. Every region gets a
    // size, so whichever one is active has input-driven dimensions, zero and negative ones
    // included.
    for (RenderRegion& region : RenderRegionManager::RenderRegionList)
    {
        region.VirtualWidth = static_cast<s32>(in.Word());
        region.VirtualHeight = static_cast<s32>(in.Word());
    }

    // The table is picked without regard to the mover's kind, so a hop locomotor may be asked for
    // an orbit table and must refuse it. Being static, the hashes are built once for the whole
    // process.
    static const u32 kTables[] = {
        ELFHASH::BuildHash("ModuleLocomotorPathGet"),
        ELFHASH::BuildHash("ModuleLocomotorPathSet"),
        ELFHASH::BuildHash("ModuleLocomotorOrbitGet"),
        ELFHASH::BuildHash("ModuleLocomotorOrbitSet"),
        ELFHASH::BuildHash("ModuleLocomotorHopGet"),
        ELFHASH::BuildHash("ModuleLocomotorGenericGet"),
        ELFHASH::BuildHash("ModuleLocomotorPhysicsGet"),
        ELFHASH::BuildHash("ModuleLocomotorProjectileSet"),
        ELFHASH::BuildHash("ModuleLocomotorCameraGenericGet"),
        ELFHASH::BuildHash("ModuleLocomotorCameraGenericSet"),
    };
    // The post-processes' tables, asked of every post-process of the mover.
    static const u32 kPostTables[] = {
        ELFHASH::BuildHash("ModuleLocomotorPostProcessBoilGet"),
        ELFHASH::BuildHash("ModuleLocomotorPostProcessBoilSet"),
        ELFHASH::BuildHash("ModuleLocomotorPostProcessHumanSet"),
        ELFHASH::BuildHash("ModuleLocomotorPostProcessSmootherSet"),
        ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientSet"),
        ELFHASH::BuildHash("ModuleLocomotorPostProcessCameraFaceDPDGet"),
    };
    // The cap bounds the time one input can take. An operation that begins with the input nearly
    // used up still runs to its end.
    for (u32 op = 0; op < 200 && in.More(); ++op)
    {
        // The remainder picks the operation, while single bits of the same byte pick variants
        // within it. In script access, 3 reads from the locomotor, 27 (bit 16) writes to it and 39
        // (bit 32) goes to the post-processes.
        const u8 code = in.Byte();
        switch (code % 12)
        {
        case 0:
            // The payload is any 32-bit value and not just 0 or 1.
            w.manager->SendMessageToEntity(
                mover,
                MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE>(
                    static_cast<s32>(in.Word())),
                kNoEntity);
            break;
        case 1:
        {
            const f32 speed = in.Float();
            w.manager->SendMessageToEntity(
                mover,
                MessageGeneric<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(
                    ChangeFloat{speed, static_cast<s32>(in.Word())}),
                kNoEntity);
            break;
        }
        // Covers the 90 ids from the change-active message upwards. Handlers that normally find a
        // payload receive none here, so they must test for it before reading.
        case 2:
            // Data-driven messages carry no payload.
            w.manager->SendMessageToEntity(
                mover,
                MessageDataDrivenNoData(KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE + in.Byte() % 90),
                kNoEntity);
            break;
        case 3:
        {
            s32 value = 0;
            // The table and the id are read before the branch, so all three variants start from
            // the same input layout, even where the locomotor's table is not used.
            const u32 table = kTables[in.Byte() % std::size(kTables)];
            const s32 id = static_cast<s32>(in.Byte() % 16);
            if ((code & 32) != 0)
            {
                const u32 postTable = kPostTables[in.Byte() % std::size(kPostTables)];
                const f32 f = in.Float();
                // The two bounds enclose all modules of the post-process kind. Each is written
                // first and then read with the same id, so the read runs on the state the write
                // left. The float travels as its bit pattern, because the interface takes an
                // integer.
                const auto end = entity->GetModuleMapUpperBound(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS);
                for (auto it = entity->GetModuleMapLowerBound(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS);
                     it != end; ++it)
                {
                    (void)it->second->SetKilnishModuleData(static_cast<s32>(postTable), id, FloatBits(f));
                    (void)it->second->GetKilnishModuleData(static_cast<s32>(postTable), id, value);
                }
            }
            else if ((code & 16) != 0)
            {
                const f32 f = in.Float();
                (void)module->SetKilnishModuleData(static_cast<s32>(table), id, FloatBits(f));
            }
            else
            {
                (void)module->GetKilnishModuleData(static_cast<s32>(table), id, value);
            }
            break;
        }
        case 4:
            if (Entity* p = w.manager->FindEntity(pivot))
                p->SetPosition(in.Vector(), nullptr, false);
            break;
        case 5:
            // Looked up by id on every use, because an earlier operation may already have deleted
            // the entity; a null result then just skips the operation.
            if (Entity* p = w.manager->FindEntity(list))
                p->FlagForDeletion(true, 0);
            break;
        case 6:
            // Goes straight to the locomotor, without a message, so the position can jump between
            // any two steps.
            module->SetPosition(in.Vector());
            break;
        case 7:
        {
            // The post-process messages, each with its payload from the input.
            const cVector v = in.Vector();
            // All the values are read before the message is chosen, so every message takes the
            // same bytes from the input whether or not it uses them all.
            const f32 f = in.Float();
            const u32 word = in.Word();
            // Bit 16 of the code selects the pivot: 19 targets it, while 7 uses the raw word,
            // which may name no entity.
            const u32 id = (code & 16) != 0 ? pivot : word;
            switch (in.Byte() % 13)
            {
            case 9:
                if ((code & 32) != 0)
                    SendData<KilnorMessage::MESSAGE_CAMERA_ATTACH>(w, mover, CameraEntityData{id, word});
                else
                    SendData<KilnorMessage::MESSAGE_CAMERA_TARGET>(w, mover, CameraEntityData{id, word});
                break;
            case 10:
            {
                const auto path = static_cast<RotatePathType>(code & 1);
                if ((code & 32) != 0)
                    SendData<KilnorMessage::MESSAGE_CAMERA_ATTACH_OFFSET>(w, mover,
                                                                          CameraOffsetData{v, f, word, path});
                else
                    SendData<KilnorMessage::MESSAGE_CAMERA_TARGET_OFFSET>(w, mover,
                                                                          CameraOffsetData{v, f, word, path});
                break;
            }
            case 11:
                // Both payloads are deduced as const char*: the two literals differ in length and
                // so decay to pointers, and the cast keeps the null from being deduced as
                // std::nullptr_t. A null name is thus sent under the type the handler gets for a
                // real one.
                if ((code & 32) != 0)
                    SendData<KilnorMessage::MESSAGE_CAMERA_CHANGE_ATTACHBONE>(w, mover,
                                                                              (code & 64) != 0 ? "Head" : "");
                else
                    SendData<KilnorMessage::MESSAGE_CAMERA_TARGET_BONE>(w, mover,
                                                                        static_cast<const char*>(nullptr));
                break;
            case 12:
                SendData<KilnorMessage::MESSAGE_CAMERA_CHANGE_OFFSET_TYPE>(w, mover, static_cast<s32>(word));
                break;
            case 0:
                if (code % 3 == 0)
                    SendData<KilnorMessage::MESSAGE_LOCOMOTION_OFFSETRELATIVE>(w, mover,
                                                                               MoveXYZData{v, word});
                else if (code % 3 == 1)
                    SendData<KilnorMessage::MESSAGE_LOCOMOTION_OFFSETABSOLUTE>(w, mover,
                                                                               MoveXYZData{v, word});
                else
                    SendData<KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE>(w, mover, MoveXYZData{v, word});
                break;
            case 1:
                SendData<KilnorMessage::MESSAGE_LOCOMOTION_ROTATE>(
                    w, mover, RotateXYZData(v.x, v.y, v.z, static_cast<s32>(word), ROTATION_RELATIVE));
                break;
            case 2:
                SendData<KilnorMessage::MESSAGE_ORIENT_TO_TARGET>(w, mover, CameraEntityData{id, word});
                break;
            case 3:
                SendData<KilnorMessage::MESSAGE_ORIENT_OFFSET>(w, mover,
                                                               CameraOffsetData{v, f, word, ROTATE_LONGEST});
                break;
            case 4:
                SendData<KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_START>(w, mover, RideData{word, id});
                break;
            case 5:
                // The remainder limits the axis to 0 to 3, but the radius is used as read.
                SendData<KilnorMessage::MESSAGE_LOCO_POSTPRO_BOILCHANGERADIUS>(
                    w, mover, ChangeBoilData{static_cast<AxisType>(word % 4), f});
                break;
            case 6:
            {
                PointerData pointer;
                pointer.x = v.x;
                pointer.y = v.y;
                // Player numbers run from 0 to 5 whatever the mask says, so a pointer may come
                // from a player who is not connected: with mask 1, a word of 7 gives player 1.
                pointer.mEventData.playerIndex = static_cast<PlayerNum>(word % 6);
                SendData<KilnorMessage::MESSAGE_POINTER>(w, mover, pointer);
                break;
            }
            case 7:
                SendData<KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_YAW>(w, mover,
                                                                      ChangeFloat{f, static_cast<s32>(word)});
                break;
            // Of the 13 remainders only 8 has no case of its own and ends here.
            default:
                SendData<KilnorMessage::MESSAGE_LOCO_POSTPRO_DPD_SPEED_SET>(w, mover, f);
                break;
            }
            break;
        }
        case 8:
        case 9:
        {
            // Switches of one post-process.
            const auto end = entity->GetModuleMapUpperBound(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS);
            // One time is shared by all the post-processes in this operation, and it may be
            // negative.
            const s32 msecs = static_cast<s32>(in.Word());
            for (auto it = entity->GetModuleMapLowerBound(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS); it != end;
                 ++it)
            {
                // Modules that are not of this base class are skipped before the action byte is
                // read, so they use up no input.
                auto* post = dynamic_cast<ModuleLocomotorPostProcessBase*>(it->second);
                if (post == nullptr)
                    continue;
                // Each post-process draws its own action, so they can end up in different states.
                // No order is enforced: a forced state may be removed without ever having been
                // set.
                switch (in.Byte() % 4)
                {
                case 0:
                    post->TurnOn(msecs);
                    break;
                case 1:
                    post->TurnOff(msecs);
                    break;
                case 2:
                    post->ForceOn(msecs);
                    break;
                default:
                    post->RemoveForceOn(msecs);
                    break;
                }
            }
            break;
        }
        default:
            // One to eight steps in a row, so that blends and transitions can progress without
            // another message in between.
            for (u32 k = 1 + in.Byte() % 8; k > 0; --k)
            {
                w.Step();
                // Tested after each step, so a failure points to the step that caused it. Once a
                // NaN or a huge float has been read, a non-finite matrix is an accepted result and
                // the check is left out.
                if (in.Moderate())
                    FuzzCheck(entity->GetWorldMatrix().IsFinite());
            }
            break;
        }
    }
    // A last step lets changes made after the latest stepping operation take effect before the
    // final check.
    w.Step();
    if (in.Moderate())
        FuzzCheck(entity->GetWorldMatrix().IsFinite());
    // Unregistered before the world is destroyed on return, so the next input begins with no
    // players until it sets its own.
    SetPointerPlayers(nullptr);
    return 0;
}
