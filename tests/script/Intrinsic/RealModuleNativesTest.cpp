// The entity action natives on the framework's own interaction modules: each
// table row calls a native on real locomotors, rails, collision bodies,
// containers, animation modules, animated materials and bodies, and states its answer and what
// the modules hold afterwards.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <vector>

#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/Body/ModuleBody.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/Vraner/ModuleVraner.h"
#include "foundation/core/ElfHash.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"
#include "script/IntrinsicInfo.h"
#include "tests/script/ScriptManagerWorld.h"

namespace
{

using namespace Entities;
using Script::RegisterSlot;

// An id that belongs to no entity, for the rows where the lookup has to fail.
constexpr s32 kMissing = 0x0BADBEEF;

// Argument slots hold integers, so a float travels as its bit pattern. A plain conversion would
// turn 2.5 into 2 and the native would read a different number.
s32 F(f32 value)
{
    return std::bit_cast<s32>(value);
}

// A native call: element 0 of each argument slot, the answer, and what must
// hold afterwards.
struct Row
{
    const char* native;
    std::vector<s32> args;
    s32 answer;
    // Runs right after the native, while the row's slots still hold its outputs. It may be null
    // when the answer says enough.
    std::function<void()> after;
};

// Each test builds blueprints from real modules, creates entities from them and passes rows to
// Run. The answer comes back through the call, the effects through the modules or the argument
// slots.
class RealModuleNativesTest : public ScriptTest::ScriptManagerWorld
{
protected:
    RealModuleNativesTest() : ScriptManagerWorld(true) {}

    // Takes modules made with new and hands them to the blueprint; they are not deleted here. The
    // blueprint has to be stored before Create, which asks for it by name, and the entity gets the
    // same name. Settings such as m_InitialActivated have to be changed before this call, since
    // the entity is created inside it.
    u32 Make(const char* name, std::vector<BlueprintModuleBase*> modules)
    {
        auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        for (BlueprintModuleBase* module : modules)
            blueprint->AddBlueprintModule(module);
        Blueprints().AddBlueprint(std::move(blueprint));
        return Create(name, name);
    }
    template <class M> M& Module(u32 entity, KindOf::KindOf kind)
    {
        // The kind selects the module and M states the class it must have. The cast fails for a
        // module of another class, so a wrong pairing of kind and class is reported.
        auto* module =
            dynamic_cast<M*>(EntityOf(entity).FindModuleOfType(kind, ModuleSearchType::MS_KINDOFSPECIFIC, 0));
        EXPECT_NE(module, nullptr);
        return *module;
    }
    // The module the natives find for the kind, through the view they ask for.
    template <class View> bool Reached(u32 entity, KindOf::KindOf kind)
    {
        return Script::Args::Active<View>(&EntityOf(entity), kind) != nullptr;
    }
    // Scripts pass text as a number: the script manager stores the literal and this gives the
    // value for the argument slot.
    s32 Text(const char* text) { return m_Scripts->RegisterStringLiteral(text); }
    // Natives write their outputs into the argument slots, so the index is the position of the
    // argument: for GetPosition {m}, slot 1 is x and slot 3 is z.
    f32 OutFloat(u32 slot) const { return std::bit_cast<f32>(m_Args[slot].Get(0)); }
    s32 Out(u32 slot) const { return m_Args[slot].Get(0); }

    // Calls the rows in order on the same entities, so a row starts from what the rows before it
    // left behind.
    void Run(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.native);
            // New slots for each row, so no output of the last row can pass for one of this row.
            // The vector gets its full size before addresses are taken; growing it later would
            // leave the pointers in list dangling.
            m_Args.assign(8, RegisterSlot());
            RegisterSlot* list[8];
            for (std::size_t k = 0; k < 8; ++k)
            {
                m_Args[k].Allocate(1);
                // Slots without an argument hold -1. Read as a float those bits are NaN, which
                // equals nothing, so a check such as OutFloat(2) == 0 passes only if the native
                // wrote the slot. A row can give at most eight arguments; further ones would be
                // ignored.
                m_Args[k].Set(0, k < row.args.size() ? row.args[k] : -1);
                list[k] = &m_Args[k];
            }
            const s32 handle = Script::GetIntrinsicIdByName(row.native);
            // Handle 0 means that the name is not known. The ASSERT leaves Run, so the remaining
            // rows are skipped, but the test that called Run goes on.
            ASSERT_NE(handle, 0);
            EXPECT_EQ(Script::CallIntrinsic(handle, list), row.answer);
            if (row.after)
                row.after();
        }
    }

    // A member, not a local of Run, because the checks in the rows read it through Out and
    // OutFloat.
    std::vector<RegisterSlot> m_Args;
};

s32 Id(u32 entity)
{
    return static_cast<s32>(entity);
}

TEST_F(RealModuleNativesTest, GenericLocomotor)
{
    const u32 mover = Make("Mover", {new BlueprintModuleLocomotorGeneric()});
    const u32 target = Make("Target", {new BlueprintModuleLocomotorGeneric()});
    // Target is turned by 1.5 about y and stands at (5,0,-1). Both parts differ from Mover's, so
    // the rows can tell a copied orientation from a copied position.
    cMatrix turned;
    turned.BuildIdentity();
    turned.BuildRotate(cVector(0.0f, 1.5f, 0.0f, 0.0f));
    turned.SetTrans(cVector(5.0f, 0.0f, -1.0f, 1.0f));
    EntityOf(target).SetWorldMatrix(turned, nullptr, true);
    ASSERT_TRUE(Reached<Script::ILocomotorGenericView>(mover, KindOf::KINDOF_LOCOMOTOR));
    auto& loco = Module<ModuleLocomotorGeneric>(mover, KindOf::KINDOF_LOCOMOTOR);
    const Entity& entity = EntityOf(mover);
    const s32 m = Id(mover);

    // The rows build on each other. SetAtEntityWorld brings the locomotor to (5,0,-1) with the
    // target's turn; SetRotation with zero angles then has a turn to remove and a position to
    // keep. The linear force is asked to be 2.5 and is still 500 afterwards, although the native
    // answers 1.
    Run({
        // The natives place the locomotor; the entity follows at its next update.
        {"SetPosition",
         {m, F(1), F(2), F(3)},
         1,
         [&]
         {
             EXPECT_EQ(loco.GetPosition().x, 1.0f);
             EXPECT_EQ(loco.GetPosition().z, 3.0f);
             EXPECT_EQ(entity.GetPosition().x, 0.0f);
         }},
        {"GetPosition", {m}, 1, [&] { EXPECT_EQ(OutFloat(2), 0.0f) << "the entity's, not yet moved"; }},
        {"SetAtEntityWorld",
         {m, Id(target)},
         1,
         [&]
         {
             EXPECT_EQ(loco.GetWorldMatrix().wa.x, 5.0f);
             EXPECT_EQ(loco.GetWorldMatrix().xa.z, turned.xa.z) << "takes the target's orientation";
         }},
        {"SetRotation",
         {m, 0, 0, 0},
         1,
         [&]
         {
             EXPECT_FLOAT_EQ(loco.GetWorldMatrix().xa.x, 1.0f);
             EXPECT_EQ(loco.GetWorldMatrix().wa.z, -1.0f) << "keeps the locomotor's position";
         }},
        // No update has measured a step yet.
        {"GetVelocity",
         {m, F(9), F(9), F(9), F(9)},
         1,
         [&]
         {
             EXPECT_EQ(OutFloat(1), 0.0f);
             EXPECT_EQ(OutFloat(2), 0.0f);
         }},
        // There is no drive to set: the drive natives succeed and the values stay the blueprint's.
        {"EnableLocomotorDrive", {m}, 1, [&] { EXPECT_TRUE(loco.IsDriveControlled()); }},
        {"SetDriveLinearForce",
         {m, F(2.5f)},
         1,
         [&] { EXPECT_EQ(loco.GetDriveData()->m_MaxLinearForce, 500.0f); }},
        {"SetDriveAngularForce", {m, F(-1)}, 1, nullptr},
        {"SetDriveLinearVelocity", {m, F(4)}, 1, nullptr},
        {"SetDriveAngularVelocity", {m, F(0.25f)}, 1, nullptr},
        {"DisableLocomotorDrive", {m}, 1, [&] { EXPECT_FALSE(loco.IsDriveControlled()); }},
        {"SetUseContainOffsetLock", {m, 1}, 1, [&] { EXPECT_TRUE(loco.GetUseContainOffsetLockFlag()); }},
        {"SetUseContainOffsetLock", {m, 0}, 1, [&] { EXPECT_FALSE(loco.GetUseContainOffsetLockFlag()); }},
        {"SetPosition", {kMissing, F(7), F(7), F(7)}, 0, nullptr},
    });
}

TEST_F(RealModuleNativesTest, RailsAndTheHandOverBetweenLocomotors)
{
    const u32 rider = Make("Rider", {new BlueprintModuleLocomotorRail()});
    auto* parkedRail = new BlueprintModuleLocomotorRail();
    // The rail starts switched off, so the generic locomotor is the active one until the hand-over
    // row.
    parkedRail->m_InitialActivated = false;
    auto* crate = new BlueprintModuleCollideBox();
    const u32 parked = Make("Parked", {new BlueprintModuleLocomotorGeneric(), parkedRail, crate});
    // The entity and its locomotor keep separate positions, and no update runs here to bring them
    // together. Both are set to y = 4, because the hand-over reads the pose from the locomotor.
    EntityOf(parked).SetPosition(cVector(0.0f, 4.0f, 0.0f, 1.0f), nullptr, true);
    Module<ModuleLocomotorGeneric>(parked, KindOf::KINDOF_LOCOMOTOR)
        .SetPosition(cVector(0.0f, 4.0f, 0.0f, 1.0f));
    ASSERT_TRUE(Reached<Script::ILocomotorRailControlView>(rider, KindOf::KINDOF_LOCOMOTOR_RAIL));
    auto& rail = Module<ModuleLocomotorRail>(rider, KindOf::KINDOF_LOCOMOTOR_RAIL);
    auto& idle = Module<ModuleLocomotorRail>(parked, KindOf::KINDOF_LOCOMOTOR_RAIL);
    auto& walker = Module<ModuleLocomotorGeneric>(parked, KindOf::KINDOF_LOCOMOTOR);
    const s32 r = Id(rider);
    const s32 p = Id(parked);

    // The same speed query is made before and after the hand-over. While the rail is inactive it
    // answers 0 and the slot keeps 7; once the rail is active it answers 1 and writes 0. Repeating
    // the hand-over answers 0, since the rail is already the active locomotor.
    Run({
        // No speed change has been asked for.
        {"LocomotorRailGetTargetSpeed", {r, 1, F(7)}, 1, [&] { EXPECT_EQ(OutFloat(2), 0.0f); }},
        {"SetLocomotorLooping", {r, 1}, 1, [&] { EXPECT_TRUE(rail.m_LoopingSpline); }},
        {"SetLocomotorReversing", {r, 1}, 1, [&] { EXPECT_TRUE(rail.m_ReversingSpline); }},
        {"SetLocomotorReversing", {r, 0}, 1, [&] { EXPECT_FALSE(rail.m_ReversingSpline); }},
        // The flags reach an inactive rail; the speed asks for an active one.
        {"SetLocomotorLooping", {p, 1}, 1, [&] { EXPECT_TRUE(idle.m_LoopingSpline); }},
        {"LocomotorRailGetTargetSpeed", {p, 0, F(7)}, 0, [&] { EXPECT_EQ(OutFloat(2), 7.0f); }},
        {"ChangeLocomotorMaintainMatrix",
         {p, KindOf::KINDOF_LOCOMOTOR_RAIL, 250},
         1,
         [&]
         {
             EXPECT_FALSE(walker.IsActivated());
             EXPECT_TRUE(idle.IsActivated());
             // The third argument is the blend time. The new locomotor starts from the old one's
             // matrix and moves away from it over 250, so the entity does not jump.
             EXPECT_EQ(idle.m_LerpingTransition.m_Duration, 250);
             EXPECT_EQ(idle.m_LerpingMatrix.wa.y, 4.0f) << "blends from the walker's pose";
             EXPECT_EQ(EntityOf(parked).GetPosition().y, 4.0f);
         }},
        {"ChangeLocomotorMaintainMatrix", {p, KindOf::KINDOF_LOCOMOTOR_RAIL, 250}, 0, nullptr},
        {"LocomotorRailGetTargetSpeed", {p, 0, F(7)}, 1, [&] { EXPECT_EQ(OutFloat(2), 0.0f); }},
    });
}

// A post-process of its own kind that only keeps the base's switches.
class PlainPostProcessBlueprint final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    // Both Module and the switch natives find a post-process by its kind. Without this line
    // neither would find this module.
    PlainPostProcessBlueprint() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET); }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new ModuleLocomotorPostProcessBase(this, entity);
    }
};

TEST_F(RealModuleNativesTest, SplinesPointListsAndPostProcessSwitchesReachTheDataModules)
{
    auto* splineData = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
    // Three points on a line at y = 1. Each gets an in and an out control at its own place, so the
    // three lists stay equally long.
    for (const f32 x : {0.0f, 3.0f, 8.0f})
    {
        splineData->m_Spline.AddPoint(new SplineNodeVector(cVector(x, 1.0f, 0.0f)));
        splineData->m_Spline.AddInControl(new SplineNodeVector(cVector(x, 1.0f, 0.0f)));
        splineData->m_Spline.AddOutControl(new SplineNodeVector(cVector(x, 1.0f, 0.0f)));
    }
    splineData->m_Spline.FooBalicious();
    const u32 path = Make("Path", {splineData});
    auto* listData = static_cast<BlueprintModuleDataPointList*>(BlueprintModuleDataPointList::Construct());
    const cVector points[] = {cVector(1, 2, 3), cVector(4, 5, 6)};
    ASSERT_TRUE(listData->m_PointList.Assign(points, 2));
    // Two points of four 4-byte floats: 2 x 16 = 32. The value has to follow the number of points
    // given to Assign.
    listData->m_PointListSizeInBytes = 32;
    const u32 list = Make("List", {listData});
    const u32 mover =
        Make("Bobber", {new BlueprintModuleLocomotorGeneric(), new PlainPostProcessBlueprint()});
    auto& post = Module<ModuleLocomotorPostProcessBase>(mover, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET);
    const s32 offsetKind = KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET;

    // Flag 1 asks for the end of the spline, x = 8, and flag 0 for its start, x = 0. Point indexes
    // start at 0: index 1 is (4,5,6), whose y of 5 lands in slot 3, and index 2 equals the count
    // and is refused. The switches show in the transition's end value, 0 for off and 1 for on.
    // Path has no post-process, so switching it answers 0.
    Run({
        {"GetSplinePosition", {Id(path), 1, F(9), F(9), F(9)}, 1, [&] { EXPECT_EQ(OutFloat(2), 8.0f); }},
        {"GetSplinePosition", {Id(path), 0, F(9), F(9), F(9)}, 1, [&] { EXPECT_EQ(OutFloat(2), 0.0f); }},
        {"GetPointListCount", {Id(list)}, 2, nullptr},
        {"GetPointListPoint", {Id(list), 1, F(9), F(9), F(9)}, 1, [&] { EXPECT_EQ(OutFloat(3), 5.0f); }},
        {"GetPointListPoint", {Id(list), 2, F(9), F(9), F(9)}, 0, nullptr},
        {"LocoPostProTurnOff",
         {Id(mover), offsetKind, 0},
         1,
         [&] { EXPECT_EQ(post.m_OnOffTransition.GetEnd(), 0.0f); }},
        {"LocoPostProTurnOn",
         {Id(mover), offsetKind, 300},
         1,
         [&]
         {
             EXPECT_EQ(post.m_OnOffTransition.GetEnd(), 1.0f);
             EXPECT_EQ(post.m_OnOffTransition.m_Duration, 300);
         }},
        {"LocoPostProTurnOn", {Id(path), offsetKind, 300}, 0, nullptr},
    });
}

// The collision modules are real but have no physics body behind them. The natives still answer 1,
// and the checks show that nothing changed.
TEST_F(RealModuleNativesTest, CollisionBodiesTakeTheCommandsWithoutABody)
{
    const u32 crate = Make("Crate", {new BlueprintModuleCollideBox()});
    const u32 rubble = Make("Rubble", {new BlueprintModuleCollideAggregateSeparable()});
    EntityOf(crate).SetPosition(cVector(1.0f, 2.0f, 3.0f, 1.0f), nullptr, true);
    ASSERT_TRUE(Reached<Script::ICollideView>(crate, KindOf::KINDOF_COLLIDE));
    ASSERT_TRUE(Reached<Script::ICollideView>(rubble, KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE));
    // The natives ask for the general collision kind; the test uses the narrower box kind to get
    // the class with the state it wants to read.
    const auto& box = Module<ModuleCollideBox>(crate, KindOf::KINDOF_COLLIDE_BOX);
    const auto& pieces =
        Module<ModuleCollideAggregateSeparable>(rubble, KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE);
    const s32 c = Id(crate);
    // Shared by four rows. It runs again after each, so a command that moved the crate or changed
    // its static state would be reported at its own row.
    const auto unmoved = [&]
    {
        EXPECT_FALSE(box.GetStaticState());
        EXPECT_EQ(EntityOf(crate).GetPosition().y, 2.0f);
    };

    Run({
        {"ApplyImpulse", {c, F(3), F(0), F(1), F(0)}, 1, unmoved},
        {"SetLinearVelocity", {c, F(2), F(1), F(0), F(0)}, 1, unmoved},
        {"SetAngularVelocity", {c, F(0), F(1), F(0)}, 1, unmoved},
        {"SetStaticState", {c, 1}, 1, unmoved},
        {"SplitAggregateCollision", {Id(rubble)}, 1, [&] { EXPECT_FALSE(pieces.m_BodiesSplit); }},
        {"ApplyImpulse", {kMissing, F(3), F(0), F(1), F(0)}, 1, nullptr},
    });
}

TEST_F(RealModuleNativesTest, ContainersAndBones)
{
    // Two sorts of container: Carrier holds entities in a plain list, Hand ties each one to a
    // bone. Walker has just a locomotor and Crate just a collision box, so a search by kind tells
    // them apart.
    const u32 carrier = Make("Carrier", {new BlueprintModuleContainGeneric()});
    const u32 hand = Make("Hand", {new BlueprintModuleContainAtBone(), new BlueprintModuleAnimateGeneric()});
    const u32 walker = Make("Walker", {new BlueprintModuleLocomotorGeneric()});
    const u32 crate = Make("Crate", {new BlueprintModuleCollideBox()});
    ASSERT_TRUE(Reached<Script::IContainGenericView>(carrier, KindOf::KINDOF_CONTAIN));
    ASSERT_TRUE(Reached<Script::IContainGenericView>(hand, KindOf::KINDOF_CONTAIN));
    const auto& generic = Module<ModuleContainGeneric>(carrier, KindOf::KINDOF_CONTAIN);
    const auto& bones = Module<ModuleContainAtBone>(hand, KindOf::KINDOF_CONTAIN_AT_BONE);
    const s32 c = Id(carrier);
    const s32 h = Id(hand);

    // Walker goes into Carrier first and Crate second. The search for a collision kind passes over
    // Walker and finds Crate; the search for an animated entity finds none, answers 0 and leaves
    // the slot at -7. Walker is then released, which makes a second release answer 0, and goes on
    // to be held by Hand.
    Run({
        {"ContainEntity",
         {c, Id(walker), F(0), F(2), F(0)},
         1,
         [&] { EXPECT_EQ(EntityOf(walker).GetIsContained(), CONTAINED_BY_ENTITY); }},
        {"ContainEntity",
         {c, Id(crate), F(0), F(0), F(0)},
         1,
         [&] { EXPECT_EQ(generic.GetNumberContainedEntites(), 2u); }},
        // The first match in the container's order wins.
        {"GetFirstContainedEntityWithKindOf",
         {c, KindOf::KINDOF_COLLIDE, -1},
         1,
         [&] { EXPECT_EQ(Out(2), Id(crate)); }},
        {"GetFirstContainedEntityWithKindOf",
         {c, KindOf::KINDOF_ANIMATE, -7},
         0,
         [&] { EXPECT_EQ(Out(2), -7); }},
        {"ReleaseMeFromContainer",
         {Id(walker)},
         1,
         [&]
         {
             EXPECT_EQ(EntityOf(walker).GetIsContained(), NOT_CONTAINED);
             // The count is checked with ASSERT because the next line reads element 0. Crate was
             // second and has moved up to index 0, so the list closes its gap.
             ASSERT_EQ(generic.GetNumberContainedEntites(), 1u);
             EXPECT_EQ(generic.GetContainedEntityID(0u), crate);
         }},
        {"ReleaseMeFromContainer", {Id(walker)}, 0, nullptr},
        // No character: the bone is unknown and the entity is held at bone -1.
        {"ContainEntityAtBone",
         {h, Id(walker), Text("Wrist")},
         1,
         [&]
         {
             // An ASSERT again, since an empty list has no element 0 to read. It leaves this
             // check, not the table.
             ASSERT_EQ(bones.GetBonePairs().size(), 1u);
             EXPECT_EQ(bones.GetBonePairs()[0]->m_BoneId.m_Index, -1);
             EXPECT_EQ(EntityOf(walker).GetIsContained(), CONTAINED_BY_BONE);
         }},
        {"GetFirstContainedEntityWithKindOf",
         {h, KindOf::KINDOF_LOCOMOTOR, -1},
         1,
         [&] { EXPECT_EQ(Out(2), Id(walker)); }},
        {"ReleaseMeFromContainer",
         {Id(walker)},
         1,
         [&]
         {
             EXPECT_TRUE(bones.GetBonePairs().empty());
             EXPECT_EQ(EntityOf(walker).GetIsContained(), NOT_CONTAINED);
         }},
        {"GetFirstContainedEntityWithKindOf", {h, KindOf::KINDOF_LOCOMOTOR, -1}, 0, nullptr},
    });
    // Crate is still inside, so index 1 is the first one past the end. The second index has its
    // top bit set and would be negative as a signed number, so it would slip past a signed
    // comparison with the count.
    EXPECT_EQ(generic.GetContainedEntityID(1u), kNoEntity);
    EXPECT_EQ(generic.GetContainedEntityID(0x80000000u), kNoEntity);
}

TEST_F(RealModuleNativesTest, AnimationWithoutACharacter)
{
    const u32 puppet = Make("Puppet", {new BlueprintModuleAnimateGeneric()});
    // Making this entity also stores the blueprint called Prop, which SpawnFromBone looks up by
    // the hash of its name.
    const u32 prop = Make("Prop", {new BlueprintModuleLocomotorGeneric()});
    // The height of the spawn check: with no character the bone adds nothing, so the new entity
    // has to appear at z = 6.
    EntityOf(puppet).SetPosition(cVector(0.0f, 0.0f, 6.0f, 1.0f), nullptr, true);
    ASSERT_TRUE(Reached<Script::IAnimateView>(puppet, KindOf::KINDOF_ANIMATE));
    const auto& animate = Module<ModuleAnimateGeneric>(puppet, KindOf::KINDOF_ANIMATE);
    const s32 a = Id(puppet);

    // The getters write their value to slot 1 and use the answer for success. Without a character
    // the frame queries still succeed and give -1. For an unknown entity GetAnimSpeed answers 0
    // and the slot keeps 3, while SetAnimSpeed answers 1.
    Run({
        {"SetAnimSpeed", {a, F(0.5f)}, 1, [&] { EXPECT_EQ(animate.m_AnimSpeed, 0.5f); }},
        {"GetAnimSpeed", {a}, 1, [&] { EXPECT_EQ(OutFloat(1), 0.5f); }},
        {"ResetAnimSpeed", {a}, 1, [&] { EXPECT_EQ(animate.m_AnimSpeed, 1.0f); }},
        {"SetAnimScale", {a, F(2)}, 1, [&] { EXPECT_EQ(animate.m_Scale, 2.0f); }},
        {"GetAnimScale", {a}, 1, [&] { EXPECT_EQ(OutFloat(1), 2.0f); }},
        {"PauseAnimation", {a}, 1, [&] { EXPECT_TRUE(animate.IsPaused()); }},
        {"UnpauseAnimation", {a}, 1, [&] { EXPECT_FALSE(animate.IsPaused()); }},
        {"GetNumAnimFrames", {a}, 1, [&] { EXPECT_EQ(OutFloat(1), -1.0f); }},
        {"GetCurrentAnimFrameNumber", {a}, 1, [&] { EXPECT_EQ(OutFloat(1), -1.0f); }},
        {"GetAnimFPS", {a}, 1, [&] { EXPECT_EQ(OutFloat(1), 59.94f); }},
        {"RestartAnimation", {a}, 1, [&] { EXPECT_EQ(animate.GetCurrentAnimation(), -1); }},
        // Nothing plays, so nothing is left to finish.
        {"IsAnimationComplete", {a}, 1, nullptr},
        {"IsTransitionComplete", {a}, 1, nullptr},
        {"IsTransitionLastFrame", {a}, 0, nullptr},
        {"IsCurrentAnimationNamed", {a, Text("Idle")}, 0, nullptr},
        {"SetAnimationState",
         {a, Text("Idle")},
         1,
         [&] {
             EXPECT_STREQ(animate.GetCurrentAnimationName(), "Idle") << "kept until the animations are ready";
         }},
        // An unknown bone is the identity: the spawn stands at the entity.
        {"SpawnFromBone",
         {Id(ELFHASH::BuildHash("Prop")), -1, a, Text("Hand")},
         1,
         [&]
         {
             // The id of the new entity comes back in slot 1, which went in as -1. The ASSERT
             // guards the reads below, and the comparison with prop shows that a second entity was
             // made and the first was not reused.
             const Entity* made = m_Manager->FindEntity(static_cast<u32>(Out(1)));
             ASSERT_NE(made, nullptr);
             EXPECT_NE(made->GetId(), prop);
             EXPECT_EQ(made->GetPosition().z, 6.0f);
         }},
        {"GetAnimSpeed", {kMissing, F(3)}, 0, [&] { EXPECT_EQ(OutFloat(1), 3.0f); }},
        {"SetAnimSpeed", {kMissing, F(3)}, 1, nullptr},
    });
}

// The state natives find the animated material by its variable name or its
// seed; a script's integer is its value bit for bit.
TEST_F(RealModuleNativesTest, AnimatedMaterialState)
{
    auto* blueprint = static_cast<BlueprintModuleVraner*>(BlueprintModuleVraner::Construct());
    // Name, seed and value are set on the blueprint before Make, and the module created from it
    // starts with them.
    blueprint->m_VarName = "Glow";
    blueprint->m_Seed = 2;
    blueprint->m_Value = 3;
    const u32 sign = Make("Sign", {blueprint});
    const auto& vraner = Module<ModuleVraner>(sign, KindOf::KINDOF_VRANER);
    const s32 v = Id(sign);

    // The module keeps its value unsigned, so -2 is held as 0xFFFFFFFE and comes back as -2. A
    // name that matches no material answers -1.
    Run({
        {"VranerGetState", {v, Text("Glow")}, 3, nullptr},
        {"VranerSetStateWithSeed", {v, 2, -2}, 1, [&] { EXPECT_EQ(vraner.GetVranerValue(), 0xFFFFFFFEu); }},
        {"VranerGetStateWithSeed", {v, 2}, -2, nullptr},
        {"VranerGetState", {v, Text("Dim")}, -1, nullptr},
    });
}

TEST_F(RealModuleNativesTest, KillTakesABodysHealth)
{
    auto* blueprint = new BlueprintModuleBodyGeneric();
    // The health has to be above zero at the start, or IsAlive would answer 0 before the kill and
    // the rows would show no change.
    blueprint->m_InitialHealth = 40.0f;
    const u32 soldier = Make("Soldier", {blueprint});
    ASSERT_TRUE(Reached<Script::IBodyControlView>(soldier, KindOf::KINDOF_BODY));
    const auto& body = Module<ModuleBodyGeneric>(soldier, KindOf::KINDOF_BODY_GENERIC);

    // IsAlive is asked on both sides of the kill. One call takes the health from 40 to 0 and sets
    // the destroyed state with no update between. Kill answers 1 for an unknown entity too, so its
    // answer does not prove that something died.
    Run({
        {"IsAlive", {Id(soldier)}, 1, nullptr},
        {"Kill",
         {Id(soldier)},
         1,
         [&]
         {
             EXPECT_EQ(body.GetCurrentHealth(), 0.0f);
             EXPECT_EQ(body.GetDamageState(), BodyDamageState::BDS_DESTROYED);
         }},
        {"IsAlive", {Id(soldier)}, 0, nullptr},
        {"Kill", {kMissing}, 1, nullptr},
    });
}

} // namespace
