// The path locomotor on the stepped clock: snapping to the start, walking the
// points, the turns back at the ends and lists that are short or gone.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/modules/Locomotor/ModuleLocomotorPath.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

class PathTest : public LocomotorWorld
{
protected:
    u32 PointList(const char* name, const std::vector<cVector>& points)
    {
        auto* list = static_cast<BlueprintModuleDataPointList*>(BlueprintModuleDataPointList::Construct());
        EXPECT_TRUE(list->m_PointList.Assign(points.data(), static_cast<u32>(points.size())));
        list->m_PointListSizeInBytes = static_cast<u32>(points.size() * sizeof(cVector));
        return Make(name, {list});
    }
    u32 Walker(const char* name, u32 listId, bool upright = false, const cVector& at = cVector(7, 0, 7))
    {
        auto* blueprint =
            static_cast<BlueprintModuleLocomotorPath*>(BlueprintModuleLocomotorPath::Construct());
        blueprint->m_DefaultPointListId = listId;
        blueprint->m_OrientUpright = upright;
        return Make(name, {blueprint}, at);
    }
    ModuleLocomotorPath& Path(u32 id) { return Loco<ModuleLocomotorPath>(id, KindOf::KINDOF_LOCOMOTOR_PATH); }
};

TEST_F(PathTest, TheWalkStartsOnTheFirstPointFacingTheSecond)
{
    const u32 list = PointList("Points", {cVector(1, 0, 0), cVector(1, 0, 10), cVector(5, 0, 10)});
    const u32 id = Walker("Walker", list);
    Step();
    const cMatrix& world = EntityOf(id).GetWorldMatrix();
    EXPECT_EQ(world.wa, cVector(1, 0, 0));
    EXPECT_NEAR(world.za.z, 1.0f, 1e-5f);
    ModuleLocomotorPath& path = Path(id);
    EXPECT_EQ(path.m_NodeIndex, 1);
    // Facing point 1 already, the turn is done at once and the move requested;
    // nothing carries the move out, so the walker waits there.
    EXPECT_EQ(path.m_State, PMS_MOVING);
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(path.m_NodeIndex, 1);
    EXPECT_EQ(EntityOf(id).GetPosition(), cVector(1, 0, 0));
}

TEST_F(PathTest, AWalkerNotFacingItsNextPointStaysTurning)
{
    const u32 list = PointList("Points", {cVector(0, 0, 0), cVector(0, 0, 0.05f), cVector(10, 0, 0.05f)});
    const u32 id = Walker("Walker", list);
    Step(); // reaches point 1 (within 0.1), then faces point 2 at a right angle
    Step();
    Step();
    ModuleLocomotorPath& path = Path(id);
    EXPECT_EQ(path.m_NodeIndex, 2);
    EXPECT_EQ(path.m_State, PMS_TURNING);
    EXPECT_EQ(path.m_Target.wa, cVector(10, 0, 0.05f));
}

TEST_F(PathTest, AtTheEndOfTheListTheWalkTurnsBack)
{
    // Points closer than the reach distance: each is reached where it is faced.
    const u32 list = PointList("Points", {cVector(0, 0, 0), cVector(0, 0, 0.02f), cVector(0, 0, 0.04f)});
    const u32 id = Walker("Walker", list);
    ModuleLocomotorPath& path = Path(id);
    std::vector<s32> nodes;
    for (int i = 0; i < 10; ++i)
    {
        Step();
        nodes.push_back(path.m_NodeIndex);
    }
    // Each point takes two updates (faced and the move requested, then seen
    // reached): forward over 1 and 2, past the end (3) to turn, then back.
    const std::vector<s32> expected = {1, 1, 2, 2, 3, 2, 2, 1, 1, 0};
    EXPECT_EQ(nodes, expected);
}

TEST_F(PathTest, ShortMissingOrDeletedListsLeaveTheWalkerSafe)
{
    // One point: the start keeps the walker's heading.
    const u32 single = PointList("Single", {cVector(3, 0, 3)});
    const u32 one = Walker("One", single);
    Step();
    EXPECT_EQ(EntityOf(one).GetPosition(), cVector(3, 0, 3));
    EXPECT_EQ(EntityOf(one).GetDirection(), cVector(0, 0, 1, 0));

    // No list entity: nothing moves.
    const u32 none = Walker("None", kNoEntity);
    Step();
    EXPECT_EQ(EntityOf(none).GetPosition(), cVector(7, 0, 7));
    EXPECT_EQ(Path(none).m_NodeIndex, -1);

    // The list deleted under a walk: the walker stands where it was.
    const u32 list = PointList("Points", {cVector(1, 0, 0), cVector(1, 0, 10)});
    const u32 walker = Walker("Walker", list);
    Step();
    EntityOf(list).FlagForDeletion(true, 0);
    Step();
    Step();
    EXPECT_EQ(Path(walker).m_pDataPointModule, nullptr);
    EXPECT_EQ(EntityOf(walker).GetPosition(), cVector(1, 0, 0));
}

TEST_F(PathTest, ScriptsReadTheSpeedAndTheBlueprintAndSetOnlyTheSpeed)
{
    const u32 id = Walker("Walker", kNoEntity, true);
    ModuleLocomotorPath& path = Path(id);
    const s32 get = Hash("ModuleLocomotorPathGet");
    const s32 set = Hash("ModuleLocomotorPathSet");
    EXPECT_TRUE(path.SetKilnishModuleData(set, 0, FloatBits(2.5f)));
    EXPECT_FALSE(path.SetKilnishModuleData(set, 1, 0));
    s32 value = 0;
    ASSERT_TRUE(path.GetKilnishModuleData(get, 0, value));
    EXPECT_EQ(BitsFloat(value), 2.5f);
    ASSERT_TRUE(path.GetKilnishModuleData(get, 4, value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(path.GetKilnishModuleData(get, 5, value));
    // The generic locomotor's table is still reached.
    ASSERT_TRUE(path.GetKilnishModuleData(Hash("ModuleLocomotorGenericGet"), 2, value));
    EXPECT_EQ(value, DRIVE_NONE);
}

} // namespace
