// Containers carrying moving entities, on the stepped clock.
#include <gtest/gtest.h>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "tests/entities/modules/Interaction/InteractionSupport.h"

namespace
{

using namespace InteractionTest;

// Fixture for containers and what they carry. Following takes two steps, since the container hands
// its matrix over in one and the carried entity's locomotor applies it in the next, so tests step
// twice before reading a position. Riders record their release message in m_Received; a Crate has
// no modules at all.
class ContainTest : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        auto* locked = new BlueprintModuleLocomotorGeneric();
        locked->m_UseContainOffsetLock = true;
        AddBlueprint("Rider",
                     {locked, new RecorderBlueprint({KilnorMessage::MESSAGE_JUST_RELEASED_FROM_CONTAINER},
                                                    m_Received)});
        AddBlueprint("Free", {new BlueprintModuleLocomotorGeneric()});
        AddBlueprint("Crate", {});
    }
    // Makes a new blueprint per call, so the activation flag of one container does not affect
    // another. Both variants are found under KINDOF_CONTAIN, which lets Contain serve either.
    u32 Container(bool active = true, bool atBone = false)
    {
        BlueprintModuleContainGeneric* blueprint =
            atBone ? new BlueprintModuleContainAtBone() : new BlueprintModuleContainGeneric();
        blueprint->m_InitialActivated = active;
        const std::string name = "Carrier" + std::to_string(++m_Count);
        AddBlueprint(name.c_str(), {blueprint});
        return Create(name.c_str(), (name + "_A").c_str());
    }
    // Dereferences the lookup without a check, so id must belong to an entity made by Container. A
    // downcast of the result to ModuleContainAtBone is valid only if atBone was true.
    ModuleContainGeneric& Contain(u32 id)
    {
        return *ModuleOf<ModuleContainGeneric>(id, KindOf::KINDOF_CONTAIN);
    }
    // Goes through the message path, which an inactive container ignores. Tests that must fill
    // such a container, or need a release time, call OnAddToContainer directly.
    void Contain168(u32 container, u32 entity, const cVector& offset)
    {
        m_Manager->SendMessageToEntity(
            container,
            MessageGeneric<ContainOffsetData, KilnorMessage::MESSAGE_CONTAIN_ENTITY>(
                ContainOffsetData{offset, entity}),
            kNoEntity);
    }
    // Turns the container a quarter about z and moves it.
    void Place(u32 id, const cVector& at)
    {
        cMatrix m;
        m.BuildIdentity();
        // The container's x axis now points along world y and its y axis along world -x, so an
        // offset of (0, 2, 0) ends up at (-2, 0, 0) from the container. The fourth component is 0
        // because these are directions, which a translation must not move.
        m.xa = cVector(0, 1, 0, 0);
        m.ya = cVector(-1, 0, 0, 0);
        m.SetTrans(at);
        EntityOf(id).SetWorldMatrix(m, nullptr, false);
    }
    std::vector<Received> m_Received;
    s32 m_Count = 0;
};

// The container is moved three times after a single containment, so the offset has to be applied
// to its current matrix each time. At x = 5 the rider stands at 5 - 2 = 3.
TEST_F(ContainTest, AnOffsetFollowsTheContainersAxesEveryFrame)
{
    const u32 carrier = Container();
    const u32 rider = Create("Rider", "Rider1");
    Contain168(carrier, rider, cVector(0, 2, 0));
    ASSERT_EQ(Contain(carrier).GetNumberContainedEntites(), 1u);
    EXPECT_EQ(EntityOf(rider).GetIsContained(), CONTAINED_BY_ENTITY);
    for (f32 x : {1.0f, 5.0f, 9.0f})
    {
        Place(carrier, cVector(x, 0, 0));
        Step(); // contain hands the matrix over
        Step(); // the locomotor places the entity
        const cVector& at = EntityOf(rider).GetPosition();
        EXPECT_FLOAT_EQ(at.x, x - 2.0f); // the container's y axis points along -x
        EXPECT_FLOAT_EQ(at.y, 0.0f);
        // The rider takes over the container's rotation as well as its place: its own x axis
        // points along world y.
        EXPECT_FLOAT_EQ(EntityOf(rider).GetWorldMatrix().xa.y, 1.0f);
    }
}

TEST_F(ContainTest, AReleaseTimeReleasesOnTheFirstUpdatePastIt)
{
    const u32 carrier = Container();
    const u32 rider = Create("Rider", "Rider1");
    // Gives the container a last update time before the rider is added, since the release time is
    // counted from there.
    Step();
    Contain(carrier).OnAddToContainer(rider, nullptr, 1.5f, false);
    // The containment time is the container's last update; with 40-ms steps the
    // 38th update after it (1.52 s) is the first past 1.5 s.
    s32 steps = 0;
    // The limit of 100 ends the loop if the release never happens, so the test fails instead of
    // hanging.
    while (Contain(carrier).IsContainingEntities() && steps < 100)
    {
        Step();
        ++steps;
    }
    // After 37 steps only 37 * 0.04 = 1.48 s have passed, which is not yet beyond 1.5 s.
    EXPECT_EQ(steps, 38);
    // Comparing the whole list also proves that the message arrived exactly once.
    EXPECT_EQ(Receivers(m_Received, KilnorMessage::MESSAGE_JUST_RELEASED_FROM_CONTAINER),
              std::vector<u32>{rider});
    EXPECT_EQ(m_Received[0].sender, carrier);
    EXPECT_EQ(EntityOf(rider).GetIsContained(), NOT_CONTAINED);
    EXPECT_EQ(EntityOf(rider).GetContainerId(), kNoEntity);
}

// The second containment updates the existing pair: the new offset replaces the transform, and the
// pending release at 1.5 s is cancelled, shown by a release time of -1, the value for no timed
// release.
TEST_F(ContainTest, ContainingAgainResetsWithoutASecondPair)
{
    const u32 carrier = Container();
    const u32 rider = Create("Rider", "Rider1");
    Contain(carrier).OnAddToContainer(rider, nullptr, 1.5f, false);
    Contain168(carrier, rider, cVector(0, 3, 0));
    ASSERT_EQ(Contain(carrier).GetNumberContainedEntites(), 1u);
    cMatrix transform;
    ASSERT_TRUE(Contain(carrier).GetContainedEntityTransform(0, transform));
    EXPECT_EQ(transform.wa.y, 3.0f);
    EXPECT_EQ(Contain(carrier).GetPair(rider)->releaseTime, -1.0f);
}

TEST_F(ContainTest, ADeactivatedContainerIgnoresMessagesAndHoldsItsPairsStill)
{
    // Inactive and of the bone kind, so that one container can hold a generic and a bone pair side
    // by side.
    const u32 carrier = Container(false, true);
    const u32 rider = Create("Rider", "Rider1");
    const u32 other = Create("Rider", "Rider2");
    Contain168(carrier, rider, cVector(0, 2, 0));
    EXPECT_EQ(Contain(carrier).GetNumberContainedEntites(), 0u);
    // Held without messages: one generic pair, one bone pair.
    Contain(carrier).OnAddToContainer(rider, nullptr, -1.0f, false);
    auto& bones = static_cast<ModuleContainAtBone&>(Contain(carrier));
    bones.OnAddToContainer(&EntityOf(other), BoneIdentifier{false, 0}, nullptr);
    Place(carrier, cVector(4, 0, 0));
    Step();
    Step();
    EXPECT_EQ(EntityOf(rider).GetPosition().x, 0.0f);       // the generic pair is not moved
    EXPECT_FLOAT_EQ(EntityOf(other).GetPosition().x, 4.0f); // the bone pair follows (identity bone)
}

TEST_F(ContainTest, ABoneContainerCountsBothListsBonePairsFirst)
{
    const u32 carrier = Container(true, true);
    const u32 a = Create("Rider", "A");
    const u32 b = Create("Rider", "B");
    const u32 c = Create("Rider", "C");
    auto& bones = static_cast<ModuleContainAtBone&>(Contain(carrier));
    m_Manager->SendMessageToEntity(
        carrier,
        MessageGeneric<ContainAtBoneData, KilnorMessage::MESSAGE_CONTAIN_ATBONE_ENTITY>(
            ContainAtBoneData{0, a}),
        kNoEntity);
    Contain168(carrier, b, cVector(0, 0, 0));
    Contain168(carrier, c, cVector(0, 0, 0));
    // The count covers both lists, and one index runs through them in turn: the bone pair a at 0,
    // then the generic pairs b and c at 1 and 2. Index 3 is past the end and is answered with
    // false.
    EXPECT_EQ(bones.GetNumberContainedEntites(), 3u);
    const u32 expected[] = {a, b, c};
    for (s32 i = 0; i < 3; ++i)
    {
        u32 id = 0;
        EXPECT_TRUE(bones.GetContainedEntityID(i, id));
        EXPECT_EQ(id, expected[i]);
    }
    u32 id = 0;
    EXPECT_FALSE(bones.GetContainedEntityID(3, id));
    EXPECT_EQ(EntityOf(a).GetIsContained(), CONTAINED_BY_BONE);
}

// Containment does not depend on a locomotor, but following does. A rider in the same place would
// have moved to x = 6 - 2 = 4, while the crate stays at 0.
TEST_F(ContainTest, WithoutALocomotorAnEntityStaysListedAndUnmoved)
{
    const u32 carrier = Container();
    const u32 crate = Create("Crate", "Crate1");
    Contain168(carrier, crate, cVector(0, 2, 0));
    Place(carrier, cVector(6, 0, 0));
    Step();
    Step();
    EXPECT_EQ(Contain(carrier).GetNumberContainedEntites(), 1u);
    EXPECT_EQ(EntityOf(crate).GetPosition().x, 0.0f);
}

TEST_F(ContainTest, AReleaseThatEmptiesTheListMidWalkAndADeletedEntity)
{
    // Has to exist before the Jumper blueprint, because the reaction below captures this id by
    // value.
    const u32 carrier = Container();
    // The first rider's release message releases everything else from inside the walk.
    AddBlueprint("Jumper", {new BlueprintModuleLocomotorGeneric(),
                            new RecorderBlueprint(
                                {KilnorMessage::MESSAGE_JUST_RELEASED_FROM_CONTAINER}, m_Received, {},
                                [this, carrier](const Message&, Entity&)
                                {
                                    m_Manager->SendMessageToEntity(
                                        carrier,
                                        MessageGenericNoData<KilnorMessage::MESSAGE_CONTAIN_RELEASE>(),
                                        kNoEntity);
                                })});
    const u32 jumper = Create("Jumper", "Jumper1");
    const u32 second = Create("Rider", "Rider2");
    const u32 doomed = Create("Rider", "Rider3");
    // A release time of 0.01 s is shorter than one 40-ms step, so the jumper is let go while the
    // container walks its list, and its reaction then empties that same list. The second rider has
    // no release time, so only this nested message can free it.
    Contain(carrier).OnAddToContainer(jumper, nullptr, 0.01f, false);
    Contain(carrier).OnAddToContainer(second, nullptr, -1.0f, false);
    Contain(carrier).OnAddToContainer(doomed, nullptr, -1.0f, false);
    // Nothing has released this entity from the container before it is deleted, so the walk also
    // has to cope with its pair.
    m_Manager->DeleteEntity(doomed, false, false);
    Step();
    Step();
    EXPECT_FALSE(Contain(carrier).IsContainingEntities());
    EXPECT_EQ(EntityOf(second).GetIsContained(), NOT_CONTAINED);
}

TEST_F(ContainTest, DataDrivenContainmentMessagesAreIgnored)
{
    const u32 carrier = Container(true, true);
    const u32 rider = Create("Rider", "Rider1");
    // One rider is already held, so a message wrongly taken as a release would show as 0 and one
    // taken as a new containment as 2.
    Contain(carrier).OnAddToContainer(rider, nullptr, -1.0f, false);
    for (s32 id : {165, 167, 168, 169, 171})
        m_Manager->SendMessageToEntity(carrier, MessageDataDrivenNoData(id), kNoEntity);
    EXPECT_EQ(Contain(carrier).GetNumberContainedEntites(), 1u);
}

} // namespace
