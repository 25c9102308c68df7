// Rail locomotors from arbitrary bytes: a path entity (a spline, a matrix
// spline or a ribbon of points from the input: duplicates, NaN and infinities
// included), a rail, matrix rail or rolling rail whose attributes come from the
// input (speeds, attempts, tethering, bank factor, ribbon and orient types) on
// a rider of scale 1, 2, 0.5 or 3, then messages 143 and 154 to 160 with
// arbitrary payloads (or none), script calls and steps on the stepped clock.
// Nothing may crash or hang, while every float read is finite and moderate the
// entity's world matrix stays finite, and with no controller the side-to-side
// offset stays 0 always.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "entities/ScriptHost.h"
#include "entities/SplineNodeMatrix.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "foundation/core/ElfHash.h"
#include "fuzz/ModuleFuzzSupport.h"

namespace
{

using namespace Entities;

// Two scripts: "Node" (the node scripts' name) and another.
class FuzzScriptHost final : public IScriptHost
{
public:
    void CreateAllScriptsForEntity(Entity&) override {}
    void DestroyAllScriptsForEntity(Entity&) override {}
    void CreateScriptForEntity(Entity&, s32, s32) override {}
    // Only "Node" resolves, to id 0, and any other name gives -1. The hash lookup below has to
    // agree with this one, because AddPoints stores the hash of the same string in its points.
    s32 GetScriptIdByName(const char* name) const override { return std::strcmp(name, "Node") == 0 ? 0 : -1; }
    s32 GetScriptIdByHash(u32 hash) const override { return hash == ELFHASH::BuildHash("Node") ? 0 : -1; }
    // Succeeds for id 0 alone, the one id the lookups can return. The argument array is left
    // unwritten, so a caller sees its own values again.
    bool ExecuteScript(s32 id, const cTime&, s32*, u32) override { return id == 0; }
    s32 RegisterStringLiteral(const char*) override { return 0; }
    const char* GetStringLiteral(s32) const override { return ""; }
    void BeginSimulation() override {}
    void StopSimulation() override {}
};

// Fills one spline with count points, each with an in and an out control. The branch id matters
// only for matrix points, and a count of zero adds nothing but still reaches the closing call.
void AddPoints(ModuleFuzzInput& in, Spline& spline, bool matrix, u32 count, u32 branch)
{
    for (u32 i = 0; i < count; ++i)
    {
        const cVector p = in.Vector();
        if (matrix)
        {
            cMatrix m;
            m.BuildIdentity();
            m.BuildRotateY(in.Float());
            m.SetTrans(p);
            const u8 flags = in.Byte();
            // Bit 0 attaches the "Node" script and bit 1 the branch, so flags of 3 give a node
            // both. A caller passing 0xFFFFFFFF as branch gets the same value whether or not bit 1
            // is set.
            spline.AddPoint(new SplineNodeMatrix(m, in.Float(), in.Float(), in.Float(),
                                                 (flags & 1) != 0 ? ELFHASH::BuildHash("Node") : 0u,
                                                 (flags & 2) != 0 ? branch : 0xFFFFFFFFu, in.Word()));
        }
        else
        {
            spline.AddPoint(new SplineNodeVector(p));
        }
        // Controls are read as offsets from the point, so a NaN coordinate in p carries into both
        // of them.
        spline.AddInControl(new SplineNodeVector(p + in.Vector()));
        spline.AddOutControl(new SplineNodeVector(p + in.Vector()));
    }
    spline.FooBalicious();
}

struct World
{
    // The script host is installed before the manager exists, so it is there for anything the
    // manager sets up or places.
    World()
    {
        StartModuleFuzzClock();
        SetScriptHost(&scripts);
        manager = std::make_unique<ManagerEntity>();
        manager->Init();
    }
    ~World()
    {
        // The manager goes first, while the script host is still installed; clearing the host
        // earlier would leave entity teardown without it.
        manager.reset();
        SetScriptHost(nullptr);
        // The multiplier is static and an operation below overwrites it. Without this reset one
        // input's value would leak into the next run and make a failure depend on what ran before.
        ModuleLocomotorRail::ms_RailSpeedMultiplier = 1.0f;
    }
    // Registers a blueprint holding one module under the given name, then places an entity from
    // that name and returns its id. The blueprint must be added before the placing, which finds it
    // only by name.
    u32 Make(const char* name, BlueprintModuleBase* module, const cVector& at, f32 scale = 1.0f)
    {
        auto blueprint = std::make_unique<Blueprint>(SmallString(std::string(name)));
        blueprint->AddBlueprintModule(module);
        cMatrix scaled;
        scaled.BuildIdentity();
        // Scales the diagonal evenly: a scale of 2 gives 2, 2, 2, with no rotation.
        scaled.xa.x = scaled.ya.y = scaled.za.z = scale;
        blueprint->SetInitialMatrix(scaled);
        manager->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        return PlaceFuzzEntity(*manager, name, at);
    }
    void Step() { StepModuleFuzzWorld(*manager); }

    FuzzScriptHost scripts;
    std::unique_ptr<ManagerEntity> manager;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The order of the reads below is the input's format. Moving, adding or dropping one changes
    // what every later byte means, and with it what a saved input reproduces.
    ModuleFuzzInput in(data, size);
    World w;
    const u8 shape = in.Byte();
    const u32 points = in.Byte() % 10;
    const bool matrix = (shape & 1) != 0;
    // The matrix bit wins over the ribbon bit: a shape of 2 gives a ribbon, 3 a matrix spline, and
    // 0 a plain spline.
    const bool ribbon = (shape & 2) != 0 && !matrix;
    const cVector pathAt = (shape & 4) != 0 ? in.Vector() : cVector(0, 0, 0);
    u32 path = 0;
    // A second path for branches and changes of spline.
    auto* other = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
    // Holds zero to three nodes, so an empty path can also be a branch target. It is placed before
    // the main path because that path's nodes need its id.
    AddPoints(in, other->m_MatrixSpline, true, in.Byte() % 4, 0xFFFFFFFFu);
    const u32 otherPath = w.Make("Other", other, cVector(0, 0, 0));
    if (ribbon)
    {
        auto* blueprint = static_cast<BlueprintModuleDataRibbon*>(BlueprintModuleDataRibbon::Construct());
        AddPoints(in, blueprint->m_Ribbon.m_SplineA, false, points, otherPath);
        // The second side has its own count, so a ribbon's sides may differ in length or one may
        // be empty.
        AddPoints(in, blueprint->m_Ribbon.m_SplineB, false, in.Byte() % 10, otherPath);
        path = w.Make("Path", blueprint, pathAt);
    }
    else
    {
        auto* blueprint = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
        AddPoints(in, matrix ? blueprint->m_MatrixSpline : blueprint->m_Spline, matrix, points, otherPath);
        path = w.Make("Path", blueprint, pathAt);
    }
    // Placed before the rider, whose tether attribute may refer to it by the name "Leader".
    const u32 tethered = w.Make("Leader", BlueprintModuleDataPointList::Construct(), in.Vector());

    const u8 kind = in.Byte() % 3;
    // All three kinds are held through the base type, so the shared attributes are filled in once
    // below.
    BlueprintModuleLocomotorRail* rail =
        kind == 0 ? static_cast<BlueprintModuleLocomotorRail*>(BlueprintModuleLocomotorRail::Construct())
        : kind == 1
            ? static_cast<BlueprintModuleLocomotorRail*>(BlueprintModuleLocomotorRailMatrix::Construct())
            : static_cast<BlueprintModuleLocomotorRail*>(BlueprintModuleLocomotorRailRolling::Construct());
    const u8 flags = in.Byte();
    // With bit 0 set the rider starts without a path and can be given one only later, by the
    // change of spline message.
    rail->m_RailIdentifier = (flags & 1) != 0 ? kNoEntity : path;
    rail->m_UseConstantVelocity = (flags & 2) != 0;
    rail->m_Tethered = (flags & 4) != 0;
    rail->m_TetheredToObject = (flags & 8) != 0 ? "Leader" : "";
    rail->m_UseSideToSide = (flags & 16) != 0;
    rail->m_UseEightWayMovement = (flags & 32) != 0;
    rail->m_LoopingSpline = (flags & 64) != 0;
    rail->m_ReversingSpline = (flags & 128) != 0;
    rail->m_MaxConstantVelocityAttempts = in.Word();
    rail->m_LocomotorSpeed = in.Float();
    rail->m_TetheredOffsetAngles = in.Vector();
    rail->m_TetheredOffsetRadius = in.Float();
    rail->m_TetherFilter = in.Float();
    rail->m_BankFactor = in.Float();
    // These three take any 32-bit pattern, so negative and out of range selectors occur:
    // 0xFFFFFFFF becomes -1.
    rail->m_GuideSpline = static_cast<s32>(in.Word());
    rail->m_RibbonType = static_cast<s32>(in.Word());
    rail->m_SplineOrientType = static_cast<s32>(in.Word());
    // The cast holds only for kind 2. The other kinds read no float here, so their remaining
    // attributes start four bytes' worth of input earlier.
    if (kind == 2)
        static_cast<BlueprintModuleLocomotorRailRolling*>(rail)->m_BallRadius = in.Float();
    rail->m_SideToSideSpeed = in.Float();
    rail->m_SideToSideDistance = in.Float();
    rail->m_DuckDistance = in.Float();
    // The rider's blueprint scale, from bits the path's shape leaves.
    constexpr f32 kScales[] = {1.0f, 2.0f, 0.5f, 3.0f};
    // Bits 3 and 4 pick the scale: a shape of 0x08 gives index 1 and scale 2, 0x18 gives index 3
    // and scale 3.
    const u32 rider = w.Make("Rider", rail, in.Vector(), kScales[(shape >> 3) & 3]);
    Entity* entity = w.manager->FindEntity(rider);
    FuzzCheck(entity != nullptr);
    auto* module = dynamic_cast<ModuleLocomotorRail*>(
        entity->FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_RAIL, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    FuzzCheck(module != nullptr);

    // Besides real paths, the targets include entities that are no path, the rider itself, no
    // entity and an arbitrary number. The modulus below must match this array's length.
    const u32 ids[] = {path, otherPath, tethered, rider, kNoEntity, 0x12345u};
    for (u32 op = 0; op < 200 && in.More(); ++op)
    {
        const u8 code = in.Byte();
        const u32 id = ids[in.Byte() % 6];
        // The remainder picks the operation while bits 4 and 5 of the same byte serve as its
        // switches. For a change of spline, code 1 gives false and false, 29 true and false, 43
        // false and true, 57 both true.
        switch (code % 14)
        {
        case 0:
            w.manager->SendMessageToEntity(
                rider,
                MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE>(
                    static_cast<s32>(in.Word())),
                kNoEntity);
            break;
        case 1:
            w.manager->SendMessageToEntity(
                rider,
                MessageGeneric<ChangeSplineData, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(
                    ChangeSplineData{id, (code & 16) != 0, (code & 32) != 0}),
                kNoEntity);
            break;
        case 2:
        {
            const f32 speed = in.Float();
            w.manager->SendMessageToEntity(
                rider,
                MessageGeneric<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(
                    ChangeFloat{speed, static_cast<s32>(in.Word())}),
                kNoEntity);
            break;
        }
        case 3:
            w.manager->SendMessageToEntity(
                rider, MessageGeneric<f32, KilnorMessage::MESSAGE_LOCOMOTION_RAILRESTART>(in.Float()),
                kNoEntity);
            break;
        case 4:
            w.manager->SendMessageToEntity(
                rider,
                MessageGeneric<RailTetherData, KilnorMessage::MESSAGE_LOCOMOTION_RAILSETTETHERED>(
                    RailTetherData{(code & 16) != 0, id}),
                kNoEntity);
            break;
        case 5:
        case 6:
        {
            const s32 msecs = static_cast<s32>(in.Word());
            if (code % 14 == 5)
                w.manager->SendMessageToEntity(
                    rider, MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION>(msecs),
                    kNoEntity);
            else
                w.manager->SendMessageToEntity(
                    rider, MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(msecs),
                    kNoEntity);
            break;
        }
        case 7:
            w.manager->SendMessageToEntity(
                rider, MessageGenericNoData<KilnorMessage::MESSAGE_LOCOMOTION_RAILDOBRANCH>(), kNoEntity);
            break;
        case 8:
            // Data-driven messages carry no payload.
            w.manager->SendMessageToEntity(
                rider,
                MessageDataDrivenNoData(KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE + in.Byte() % 20),
                kNoEntity);
            break;
        case 9:
            // On a rail that is not a matrix rail the cast gives null, and the operation reads no
            // vector.
            if (auto* onMatrix = dynamic_cast<ModuleLocomotorRailMatrix*>(module))
            {
                const cVector p = in.Vector();
                if ((code & 16) != 0)
                    onMatrix->SetTAtNodeClosestTo(p);
                else
                    onMatrix->SetTAtPointClosestTo(p);
            }
            break;
        case 10:
            module->OverrideStopMotion(static_cast<s32>(in.Word()));
            module->OverrideContinueMotion(static_cast<s32>(in.Word()));
            break;
        case 11:
        {
            cMatrix m;
            m.BuildIdentity();
            m.BuildRotate(in.Vector());
            m.SetTrans(in.Vector());
            // The matrix is read before the lookup, so the bytes used do not depend on whether the
            // leader is found.
            if (Entity* leader = w.manager->FindEntity(tethered))
                leader->SetWorldMatrix(m, nullptr, false);
            break;
        }
        case 12:
            ModuleLocomotorRail::ms_RailSpeedMultiplier = in.Float();
            break;
        default:
            // Runs one to eight steps, so a byte of 7 gives eight. Only code remainder 13 arrives
            // here.
            for (u32 k = 1 + in.Byte() % 8; k > 0; --k)
            {
                w.Step();
                if (in.Moderate())
                    FuzzCheck(entity->GetWorldMatrix().IsFinite());
                // No controller is installed: the sticks read zero and the
                // side offset never leaves the path, whatever the blueprint's
                // speeds and distances.
                FuzzCheck(module->m_CurrSideOffset == 0.0f);
            }
            break;
        }
    }
    // Gives the last operation at least one update, even when the input never asked for a step.
    w.Step();
    if (in.Moderate())
        FuzzCheck(entity->GetWorldMatrix().IsFinite());
    return 0;
}
