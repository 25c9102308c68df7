/*
 * Checks the natives that steer locomotor post-processing and those that put entities into
 * containers and take them out. Most rows expect a message to the entity, while some expect a
 * direct call on a module found by its kind, and these return 0 when no such module exists.
 * Containment is set up from both sides, as the container's list of ids and as the container
 * recorded on the contained entity, since different natives start from different ends. The last
 * test looks at the matrix the contained entity ends up with.
 */
#include <gtest/gtest.h>

#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class ContainNatives : public ActionWorld
{
};

TEST_F(ContainNatives, PostProcessTable)
{
    // Natives that only send a message succeed on Walker, whose one module is a plain locomotor.
    // LocoPostProBoilCycleRandomness looks for a boil module instead and returns 0 here.
    const s32 w = static_cast<s32>(Make("Walker", {{{KindOf::KINDOF_LOCOMOTOR}}}));
    // The module starts inactive, so the TurnOn row shows that the lookup also finds inactive
    // modules. It carries two kinds, and either one finds it: TurnOn asks for the boil kind,
    // TurnOff for the general one. Asking for the orient kind, which it lacks, gives 0.
    const s32 boil = static_cast<s32>(
        Make("Boiler",
             {{{KindOf::KINDOF_LOCOMOTOR_POSTPROCESS, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_BOIL}, false}}));
    const s32 missing = 0x1234567;
    // Releasing the orient target sends the same msg132 as changing it, with entity FFFFFFFF. The
    // boil records print the axis as a number, 1 for AXIS_Y and 2 for AXIS_Z.
    Run({
        {"LocoPostProcessOrientChangeTarget", {w, 0x77, 300}, 1, {}, {"Walker msg132 Entity 77 300"}},
        {"LocoPostProcessOrientReleaseTarget", {w, 300}, 1, {}, {"Walker msg132 Entity FFFFFFFF 300"}},
        {"LocoPostProcessOrientChangeTargetWithOffset",
         {w, 0x77, F(1), F(2), F(3), 150},
         1,
         {},
         {"Walker msg132 Entity 77 150", "Walker msg133 Offset(1,2,3,0) 0 0 0"}},
        {"LocoPostProBoilChangeRadius", {w, Entities::AXIS_Y, F(0.5f)}, 1, {}, {"Walker msg144 Boil 1 0.5"}},
        {"LocoPostProBoilChangeSeconds", {w, Entities::AXIS_Z, F(2)}, 1, {}, {"Walker msg145 Boil 2 2"}},
        {"LocoPostProBoilChangeSeconds", {missing, Entities::AXIS_Z, F(2)}, 0},
        {"LocoPostProBoilCycleRandomness", {boil, F(0.25f)}, 1, {}, {"Boiler SetCycleRandomness 0.25"}},
        {"LocoPostProBoilCycleRandomness", {w, F(0.25f)}, 0},
        {"LocoPostProTurnOn",
         {boil, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_BOIL, 100},
         1,
         {},
         {"Boiler TurnOn 100"}},
        {"LocoPostProTurnOff",
         {boil, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS, 50},
         1,
         {},
         {"Boiler TurnOff 50"}},
        {"LocoPostProTurnOff", {boil, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT, 50}, 0},
        {"LocoPostProDPDSetMaxYaw", {w, F(30), 100}, 1, {}, {"Walker msg148 ChangeFloat 30 100"}},
        {"LocoPostProDPDResetYaw", {w, 100}, 1, {}, {"Walker msg149 ChangeFloat 0 100"}},
        {"LocoPostProDPDSetMaxPitch", {w, F(20), 200}, 1, {}, {"Walker msg150 ChangeFloat 20 200"}},
        {"LocoPostProDPDResetPitch", {w, 200}, 1, {}, {"Walker msg151 ChangeFloat 0 200"}},
        {"LocoPostProDPDSetMaxSpeed", {w, F(4)}, 1, {}, {"Walker msg152 f 4"}},
        {"LocoPostProDPDResetSpeed", {w}, 1, {}, {"Walker msg153 -"}},
        {"LocoPostProDPDResetSpeed", {missing}, 0},
    });
}

TEST_F(ContainNatives, ContainmentTable)
{
    // The box: its container and animation modules and a locomotor.
    const u32 boxId =
        Make("Box", {{{KindOf::KINDOF_CONTAIN}}, {{KindOf::KINDOF_ANIMATE}}, {{KindOf::KINDOF_LOCOMOTOR}}},
             cVector(10, 0, 0, 1));
    const s32 box = static_cast<s32>(boxId);
    // Toy minus Box is (2,1,0), the offset ContainEntityRelative must work out for itself. Its
    // record has w = 1, where the natives given an explicit offset send w = 0.
    const s32 toy = static_cast<s32>(Make("Toy", {}, cVector(12, 1, 0, 1)));
    const s32 ball = static_cast<s32>(Make("Ball", {{{KindOf::KINDOF_BODY}}}));
    // A container without an animation module. ContainEntityAtBone returns 0 for it, unlike Box,
    // where a bone name that is not found still sends the message.
    const s32 crate = static_cast<s32>(Make("Crate", {{{KindOf::KINDOF_CONTAIN}}}));
    const s32 missing = 0x1234567;
    // Index 1 is the animation module, the second in the list given to Make; the bone lookup is
    // answered there.
    AnswersOf(boxId, 1).bones = {{"Lid", 3}};
    // The order matters for the search by kind: Toy has no body module and the second id finds no
    // entity, so both must be passed over before Ball is returned.
    AnswersOf(boxId).contained = {static_cast<u32>(toy), static_cast<u32>(missing), static_cast<u32>(ball)};
    // ReleaseMeFromContainer starts from the contained entity and needs this mark. Ball is in
    // Box's list but has no such mark, so releasing it returns 0.
    EntityOf(static_cast<u32>(toy)).SetIsContained(Entities::CONTAINED_BY_ENTITY, boxId);

    // Each message reaches the box's three modules.
    const auto three = [](const std::string& line) { return std::vector<std::string>{line, line, line}; };
    Run({
        {"ContainEntity",
         {box, toy, F(0), F(1), F(0)},
         1,
         {},
         three("Box msg168 Contain(0,1,0,0) " + StandInModule::Hex(static_cast<u32>(toy)))},
        {"ContainEntityRelative",
         {box, toy},
         1,
         {},
         three("Box msg168 Contain(2,1,0,1) " + StandInModule::Hex(static_cast<u32>(toy)))},
        {"ContainEntityRelative", {box, missing}, 0},
        {"ContainEntityWithContainerOrientation",
         {box, toy, F(0), F(0), F(1)},
         1,
         {},
         three("Box msg168 Contain(0,0,1,0) " + StandInModule::Hex(static_cast<u32>(toy)))},
        {"ContainEntityWithContainerOrientation", {missing, toy, F(0), F(0), F(1)}, 0},
        {"ContainEntityAtBone",
         {box, toy, Lit("Lid")},
         1,
         {},
         three("Box msg171 Bone 3 " + StandInModule::Hex(static_cast<u32>(toy)))},
        // An unknown bone still sends 171, with bone -1.
        {"ContainEntityAtBone",
         {box, toy, Lit("Tail")},
         1,
         {},
         three("Box msg171 Bone -1 " + StandInModule::Hex(static_cast<u32>(toy)))},
        {"ContainEntityAtBone", {crate, toy, Lit("Lid")}, 0},
        {"ContainRelease", {box}, 1, {}, three("Box msg164 -")},
        {"ContainReleaseEntity",
         {box, toy},
         1,
         {},
         three("Box msg165 u " + StandInModule::Hex(static_cast<u32>(toy)))},
        {"DestroyContainedEntities", {box}, 1, {}, three("Box msg170 -")},
        {"ReleaseMeFromContainer",
         {toy},
         1,
         {},
         {"Box OnReleaseFromContainer " + StandInModule::Hex(static_cast<u32>(toy))}},
        {"ReleaseMeFromContainer", {ball}, 0}, // not contained: nothing is sent
        {"ReleaseMeFromContainer", {missing}, 0},
        // The first entity of the kind in the container's order; missing ids
        // are passed over.
        {"GetFirstContainedEntityWithKindOf", {box, KindOf::KINDOF_BODY, 9}, 1, {{2, ball}}},
        {"GetFirstContainedEntityWithKindOf", {box, KindOf::KINDOF_TIMER, 9}, 0, {{2, 9}}},
        {"GetFirstContainedEntityWithKindOf", {crate, KindOf::KINDOF_BODY, 9}, 0, {{2, 9}}}, // empty
        {"GetFirstContainedEntityWithKindOf", {toy, KindOf::KINDOF_BODY, 9}, 0, {{2, 9}}},
        {"SetUseContainOffsetLock", {box, 1}, 1, {}, {"Box SetUseContainOffsetLockFlag 1"}},
        {"SetUseContainOffsetLock", {toy, 1}, 0},
    });
}

// The contained entity keeps its place and takes the container's orientation.
TEST_F(ContainNatives, ContainerOrientationKeepsThePlace)
{
    // Neither entity has a module here, so the matrix checked below is the work of the native
    // alone and not of a container module.
    const u32 box = Make("Box", {}, cVector(10, 0, 0, 1));
    const u32 toy = Make("Toy", {}, cVector(12, 1, 0, 1));
    cMatrix turned;
    turned.BuildIdentity();
    turned.BuildRotateY(1.0f);
    // The translation is set after the rotation is built, so the turned box still stands at
    // (10,0,0).
    turned.SetTrans(10, 0, 0);
    EntityOf(box).SetWorldMatrix(turned, nullptr, true);
    // The offset is zero, so nothing in the arguments could account for a change of place.
    EXPECT_EQ(Call("ContainEntityWithContainerOrientation",
                   {static_cast<s32>(box), static_cast<s32>(toy), F(0), F(0), F(0)}),
              1);
    const cMatrix& m = EntityOf(toy).GetWorldMatrix();
    // Row wa holds the position and xa the x axis. Copying the box's whole matrix would leave
    // (10,0,0) here.
    EXPECT_EQ(V(m.wa), V(cVector(12, 1, 0, 1)));
    EXPECT_EQ(V(m.xa), V(turned.xa));
}

} // namespace
} // namespace ActionTest
