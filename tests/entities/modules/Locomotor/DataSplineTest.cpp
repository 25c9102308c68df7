// The spline, point-list and ribbon data modules.
#include <gtest/gtest.h>

#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

class DataTest : public LocomotorWorld
{
};

TEST_F(DataTest, AnEmptySplineWithAMatrixSplineCopiesTheMatrixSpline)
{
    auto* blueprint = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
    // The segments are 5 long (a 3-4-5 triangle) and 4 long, which gives the total of 9 expected
    // below. The mean x of the first two points is 1.5; with the last point counted it would be 2.
    BuildMatrixPolyline(blueprint->m_MatrixSpline,
                        {{cVector(0, 0, 0)}, {cVector(3, 0, 4)}, {cVector(3, 0, 8)}});
    const u32 id = Make("Matrix", {blueprint});
    auto& spline = Loco<ModuleDataSpline>(id, KindOf::KINDOF_SPLINE);
    EXPECT_EQ(spline.GetCountSplinePoints(), 3u);
    EXPECT_EQ(spline.GetSplinePointer()->GetType(), SPLINE_NODE_MATRIX);
    EXPECT_FLOAT_EQ(spline.GetSplineDist(), 9.0f);
    EXPECT_FLOAT_EQ(spline.GetCenterOfMass().x, 1.5f) << "the mean of all points but the last";
    // Comparing the node pointers shows that the nodes were copied. With shared nodes, a change
    // made through one entity would reach the blueprint and whatever else is built from it.
    EXPECT_NE(spline.GetSplinePointer()->m_SplineVec[0], blueprint->m_MatrixSpline.m_SplineVec[0])
        << "the module's own nodes";
}

TEST_F(DataTest, PositionsAreWorldClosestPointsLocal)
{
    // The points are given relative to the entity, which stands at z = 5. A z of 5 in an answer
    // therefore means world coordinates, and 0 means the spline's own.
    const u32 id = SplineEntity("Moved", {cVector(0, 0, 0), cVector(10, 0, 0)}, cVector(0, 0, 5));
    auto& spline = Loco<ModuleDataSpline>(id, KindOf::KINDOF_SPLINE);
    SplineNodeVector node(cVector(0, 0, 0));
    cVector direction(0, 0, 0);
    spline.GetSplinePos(0.5f, node, direction, true, true);
    EXPECT_FLOAT_EQ(node.point.x, 5.0f);
    EXPECT_FLOAT_EQ(node.point.z, 5.0f) << "moved with the entity";
    // A direction has w = 0, so that the entity's translation does not get added to it.
    EXPECT_EQ(direction.w, 0.0f);
    EXPECT_GT(direction.x, 0.0f);
    cVector fast(0, 0, 0);
    spline.GetSplinePosFast(1.0f, fast);
    EXPECT_FLOAT_EQ(fast.z, 5.0f);
    // quirk: the search takes and answers the spline's own coordinates.
    const SplineDistanceData closest = spline.GetClosestPoint(cVector(10, 0, 0));
    // In world coordinates the nearest point would be (10, 0, 5) and the distance 5, so the zero
    // tells the two apart.
    EXPECT_FLOAT_EQ(closest.distance, 0.0f);
    EXPECT_FLOAT_EQ(closest.closestPoint.z, 0.0f);
}

struct PointListCase
{
    u32 points;
    // This size is independent of the points really stored and may claim fewer or far more than
    // there are.
    u32 bytes;
    s32 count;
};

class PointLists : public DataTest, public ::testing::WithParamInterface<PointListCase>
{
};

// A point takes 16 bytes and a partial one does not count: 47 bytes give 2. A size of 160 claims
// 10 points but is held to the 3 stored, and 0xFFFFFFF0 is held to 2 in the same way.
TEST_P(PointLists, TheCountIsTheSmallerOfBytesOver16AndThePoints)
{
    auto* blueprint = static_cast<BlueprintModuleDataPointList*>(BlueprintModuleDataPointList::Construct());
    std::vector<cVector> points;
    // Each point carries its own index as x, so a point read back shows which one it is.
    for (u32 i = 0; i < GetParam().points; ++i)
        points.emplace_back(static_cast<f32>(i), 1.0f, 2.0f, 0.0f);
    ASSERT_TRUE(blueprint->m_PointList.Assign(points.data(), static_cast<u32>(points.size())));
    // The size is written after Assign so that the case's value is the one that stands.
    blueprint->m_PointListSizeInBytes = GetParam().bytes;
    // The entity is placed at x = 50 so that points moved into the world would show up as x values
    // of 50 and more.
    const u32 id = Make("Points", {blueprint}, cVector(50, 0, 0));
    auto& list = Loco<ModuleDataPointList>(id, KindOf::KINDOF_POINTLIST);
    const s32 count = GetParam().count;
    EXPECT_EQ(list.GetPointListCount(), count);
    // Valid indices run from 0 to count - 1. In the empty case this asks for index 0, which must
    // be null as well.
    EXPECT_EQ(list.GetPoint(count), nullptr);
    EXPECT_EQ(list.GetPoint(-1), nullptr);
    // With no points the last index would be -1, so there is nothing to dereference.
    if (count > 0)
    {
        EXPECT_EQ(list.GetPoint(count - 1)->x, static_cast<f32>(count - 1)) << "as stored, not moved";
    }
    s32 bytes = 0;
    const char* get = "ModuleDataPointListGet";
    ASSERT_TRUE(EntityOf(id).GetKilnishModuleData(Hash(get), Index(get, "PointListSizeInBytes"), bytes, 0,
                                                  false, false));
    // Scripts read the size as it was authored, not cut down to the stored points. As an s32 the
    // largest case reads as -16, hence the cast on the expected side.
    EXPECT_EQ(bytes, static_cast<s32>(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PointLists,
                         ::testing::Values(PointListCase{3, 48, 3}, PointListCase{3, 47, 2},
                                           PointListCase{3, 160, 3}, PointListCase{0, 0, 0},
                                           PointListCase{2, 0xFFFFFFF0u, 2}));

TEST_F(DataTest, TheDebugRowsAnswerThroughTheRegistry)
{
    auto* ribbon = static_cast<BlueprintModuleDataRibbon*>(BlueprintModuleDataRibbon::Construct());
    ribbon->m_DebugColor = 0x11223344u;
    const u32 r = Make("Road", {ribbon});
    s32 value = 0;
    ASSERT_TRUE(EntityOf(r).GetKilnishModuleData(
        Hash("ModuleDataRibbonGet"), Index("ModuleDataRibbonGet", "DebugColor"), value, 0, false, false));
    EXPECT_EQ(value, 0x11223344);
    const u32 s = SplineEntity("Line", {cVector(0, 0, 0), cVector(1, 0, 0)});
    ASSERT_TRUE(EntityOf(s).GetKilnishModuleData(
        Hash("ModuleDataSplineGet"), Index("ModuleDataSplineGet", "DebugColor"), value, 0, false, false));
    // The top bit of this colour is set, so the s32 is negative and has to be cast back before it
    // is compared.
    EXPECT_EQ(static_cast<u32>(value), 0xFF0000FFu);
    EXPECT_FALSE(EntityOf(s).GetKilnishModuleData(
        Hash("ModuleDataSplineGet"), Index("ModuleDataSplineGet", "Spline"), value, 0, false, false));
}

TEST(SplineNodeMatrixTest, WaitsInWholeMillisecondsAndANodeWithoutMatrixStaysUntouched)
{
    // The wait is passed in seconds and kept in whole milliseconds, with the fraction cut off: 1.5
    // s becomes 1500, and 0.0015 s, or 1.5 ms, becomes 1 and not 2.
    const SplineNodeMatrix a(nullptr, 60.0f, 1.0f, 1.5f, 0, 0, 0);
    const SplineNodeMatrix b(nullptr, 60.0f, 1.0f, 0.0015f, 0, 0, 0);
    EXPECT_EQ(a.m_WaitTimeMsecs, 1500);
    EXPECT_EQ(b.m_WaitTimeMsecs, 1);
    SplineNodeMatrix empty;
    EXPECT_EQ(empty.m_pMat, nullptr);
    EXPECT_EQ(empty.m_FOV, 60.0f);
    EXPECT_EQ(empty.m_EvalScript, 0xFFFFFFFFu);
    empty.SetPosition(cVector(1, 2, 3));
    cMatrix out;
    // The identity gives the output a known content. If GetMatrix wrote the position set above, x
    // would be 1 and not 0.
    out.BuildIdentity();
    empty.GetMatrix(out);
    EXPECT_EQ(out.wa.x, 0.0f);
    ASSERT_NE(SplineNodeMatrix::staticNode.m_pMat, nullptr) << "the shared node owns its matrix";
}

TEST(SplineNodeMatrixTest, LerpBlendsRailDataAndRotationAndKeepsItsPosition)
{
    cMatrix from;
    from.BuildIdentity();
    cMatrix to;
    to.BuildIdentity();
    to.BuildRotateY(1.0f);
    to.SetTrans(cVector(9, 9, 9));
    const SplineNodeMatrix a(from, 40.0f, 1.0f, 1.0f, 11, 21, 31);
    const SplineNodeMatrix b(to, 80.0f, 3.0f, 2.0f, 12, 22, 32);
    SplineNodeMatrix node;
    // A default node has no matrix. Without this call the position and the blended rotation would
    // have no place to go, and the checks through m_pMat would dereference null.
    node.AllocateMatrix();
    node.SetPosition(cVector(5, 0, 0));
    // Half way, the view angle is (40 + 80) / 2 = 60 and the speed (1 + 3) / 2 = 2. The position
    // must stay at x = 5, although the inputs lie at 0 and 9.
    node.Lerp(a, b, 0.5f, true);
    EXPECT_FLOAT_EQ(node.m_FOV, 60.0f);
    EXPECT_FLOAT_EQ(node.m_LocoSpeed, 2.0f);
    EXPECT_EQ(node.m_EvalScript, 11u) << "forward before the end: from a";
    EXPECT_EQ(node.m_pMat->wa.x, 5.0f);
    EXPECT_EQ(node.m_pMat->wa.w, 1.0f);
    cMatrix half;
    half.BuildIdentity();
    half.BuildRotateY(0.5f);
    // The blend must turn by half the angle. Averaging the axes without normalising them would
    // give a size of about 0.42 here instead of sin(0.5), about 0.48, well outside the tolerance.
    EXPECT_NEAR(node.m_pMat->xa.z, half.xa.z, 1e-3f);
    node.Lerp(a, b, 0.5f, false);
    EXPECT_EQ(node.m_ScriptEntParam, 32u) << "backward past the start: from b";
    // At 0 a backward move has arrived at a, so the script data switches from b's 32 to a's 31.
    node.Lerp(a, b, 0.0f, false);
    EXPECT_EQ(node.m_ScriptEntParam, 31u);
}

} // namespace
