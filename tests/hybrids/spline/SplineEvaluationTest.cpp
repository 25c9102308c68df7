// Evaluating splines, ribbons and non-uniform splines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "entities/SplineNodeMatrix.h"
#include "hybrids/spline/Spline.h"

namespace
{

// A polyline of main points whose controls sit at the thirds of each segment,
// so every segment is a straight line evaluated at even speed.
void BuildStraight(Spline& spline, const std::vector<cVector>& points)
{
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const cVector& p = points[i];
        // A third of the way towards each neighbour: between points at x 0 and 3 the controls fall
        // at 1 and 2, and the cubic over 0, 1, 2, 3 reduces to x = 3t. The first and last points
        // lack one neighbour and use their own position, which also keeps the index inside the
        // vector.
        const cVector before = i > 0 ? p + (points[i - 1] - p) * (1.0f / 3.0f) : p;
        const cVector after = i + 1 < n ? p + (points[i + 1] - p) * (1.0f / 3.0f) : p;
        // The caller deletes none of the nodes it hands over here.
        spline.AddPoint(new SplineNodeVector(p));
        spline.AddInControl(new SplineNodeVector(before));
        spline.AddOutControl(new SplineNodeVector(after));
    }
    // Comes after the last node is added and before the spline is evaluated; the tests that add
    // nodes by hand keep the same order.
    spline.FooBalicious();
}

cVector At(const Spline& spline, float t, bool remap = true)
{
    // Starts far from the points used in these tests, so an evaluation that writes nothing shows
    // up as -99 instead of passing for a real 0.
    SplineNodeVector out(cVector(-99.0f, -99.0f, -99.0f, 0.0f));
    cVector orient;
    spline.GetSplinePos(t, out, orient, false, remap);
    return out.point;
}

// One polyline and the share of its length that each segment should get, so shares is one shorter
// than xs. For x = 0, 2, 3, 3, 7 the lengths are 2, 1, 0 and 4 out of 7, and the repeated point
// yields a share of 0.
struct ShareCase
{
    std::vector<float> xs; // main points along x
    std::vector<float> shares;
};

TEST(SplineShares, FourEntriesASegmentAndSharesThatSumToOne)
{
    const std::vector<ShareCase> cases = {
        {{0, 1}, {1}},
        {{0, 1, 4}, {0.25f, 0.75f}},
        {{0, 2, 3, 3, 7}, {2.0f / 7, 1.0f / 7, 0, 4.0f / 7}},
        // quirk mended: coinciding points got shares of 0; now equal shares.
        {{5, 5, 5}, {0.5f, 0.5f}},
    };
    for (const ShareCase& c : cases)
    {
        Spline spline;
        std::vector<cVector> points;
        for (float x : c.xs)
            points.emplace_back(x, 0.0f, 0.0f, 0.0f);
        BuildStraight(spline, points);
        EXPECT_EQ(spline.m_PointsVec.size(), 4 * (c.xs.size() - 1));
        // Has to be an ASSERT: the loop below indexes both vectors with the same i, and a length
        // mismatch would read past the end of m_PcntVec.
        ASSERT_EQ(spline.m_PcntVec.size(), c.shares.size());
        float sum = 0.0f;
        for (std::size_t i = 0; i < c.shares.size(); ++i)
        {
            EXPECT_FLOAT_EQ(spline.m_PcntVec[i], c.shares[i]) << c.xs.size() << " points, share " << i;
            sum += spline.m_PcntVec[i];
        }
        EXPECT_FLOAT_EQ(sum, 1.0f);
        // Just below 1 the summed shares may round either way; the remapped value must still not
        // pass 1.
        EXPECT_EQ(spline.RemapT(0.999999f) <= 1.0f, true);
    }
}

// The lengths 1 and 3 give shares 0.25 and 0.75, while in the remapped parameter each of the two
// segments takes up half. An input of 0.625 is (0.625 - 0.25) / 0.75 = 0.5 into segment 1, hence
// (1 + 0.5) / 2 = 0.75. Inputs outside 0 to 1 are clamped, and NaN counts as 0.
TEST(SplineRemap, ChordSharesMapToSegments)
{
    Spline spline;
    BuildStraight(spline, {{0, 0, 0, 0}, {1, 0, 0, 0}, {4, 0, 0, 0}});
    struct Case
    {
        float in;
        float remapped;
    };
    for (const Case c : {Case{0.25f, 0.5f}, Case{0.625f, 0.75f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f},
                         Case{2.0f, 1.0f}, Case{-0.5f, 0.0f}, Case{std::nanf(""), 0.0f}})
        EXPECT_FLOAT_EQ(spline.RemapT(c.in), c.remapped) << c.in;
    // The way back from segment units (0 to 2 here) to the length-based parameter: 1.5 is all of
    // share 0 plus half of share 1, 0.25 + 0.375 = 0.625.
    EXPECT_FLOAT_EQ(spline.GetTFromSegment(1.0f), 0.25f);
    EXPECT_FLOAT_EQ(spline.GetTFromSegment(1.5f), 0.625f);
    EXPECT_FLOAT_EQ(spline.GetTFromSegment(2.0f), 1.0f);
    // Node 1 of 2 segments sits at 1 / 2. With the flag set that 0.5 goes through the remap as
    // well: a third into segment 1, so (1 + 1/3) / 2 = 2/3.
    EXPECT_FLOAT_EQ(spline.GetTForNode(1, false), 0.5f);
    EXPECT_FLOAT_EQ(spline.GetTForNode(1, true), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(spline.GetSegment(0.25f, true), 1.0f);
    EXPECT_FLOAT_EQ(spline.GetSegment(0.25f, false), 0.5f);
    // Remapped evaluation walks the chord evenly.
    EXPECT_NEAR(At(spline, 0.5f).x, 2.0f, 1e-5f);
}

TEST(SplineEvaluation, EndsDirectionsAndTheEmptySpline)
{
    Spline spline;
    spline.AddPoint(new SplineNodeVector(cVector(1, 2, 3, 0)));
    // The first node's in control and the last node's out control border no segment, so their
    // zeros must not affect the curve.
    spline.AddInControl(new SplineNodeVector(cVector(0, 0, 0, 0)));
    spline.AddOutControl(new SplineNodeVector(cVector(2, 4, 3, 0)));
    spline.AddPoint(new SplineNodeVector(cVector(7, 5, 1, 0)));
    spline.AddInControl(new SplineNodeVector(cVector(5, 5, 2, 0)));
    spline.AddOutControl(new SplineNodeVector(cVector(0, 0, 0, 0)));
    spline.FooBalicious();
    // Compared exactly, not within a tolerance: the end parameter has to give the last main point
    // itself.
    const cVector end = At(spline, 1.0f);
    EXPECT_EQ(end.x, 7.0f);
    EXPECT_EQ(end.y, 5.0f);
    EXPECT_EQ(end.z, 1.0f);
    const cVector start = At(spline, -3.0f);
    EXPECT_EQ(start.x, 1.0f) << "below 0 counts as 0";
    SplineNodeVector out(cVector(0, 0, 0, 0));
    cVector direction;
    spline.GetSplinePosFromSegment(out, direction, true, 0.0f);
    // The derivative of a cubic Bezier at its start is three times the step from the main point to
    // its out control, here (3, 6, 0). It is not normalised.
    EXPECT_FLOAT_EQ(direction.x, 3.0f * (2 - 1));
    EXPECT_FLOAT_EQ(direction.y, 3.0f * (4 - 2));
    EXPECT_FLOAT_EQ(direction.z, 0.0f);
    cVector fast(0, 0, 0, 0);
    spline.GetSplinePosFast(1.0f, fast);
    EXPECT_EQ(fast.x, 7.0f);
    EXPECT_EQ(spline.GetType(), SPLINE_NODE_VECTOR);

    // An empty spline (and one of a single point) leaves the outputs alone.
    for (int points = 0; points < 2; ++points)
    {
        Spline empty;
        if (points == 1)
            BuildStraight(empty, {{3, 3, 3, 0}});
        // Each output gets its own marker value, so a failure shows which one was overwritten.
        SplineNodeVector untouched(cVector(-1, -1, -1, -1));
        cVector orient(-2, -2, -2, -2);
        float segment = -3.0f;
        empty.GetSplinePosAndSegment(0.5f, untouched, orient, true, segment, true, false);
        EXPECT_EQ(untouched.point.x, -1.0f);
        EXPECT_EQ(orient.x, -2.0f);
        EXPECT_EQ(segment, -3.0f);
        cVector fastOut(-4, -4, -4, -4);
        empty.GetSplinePosFast(0.5f, fastOut);
        EXPECT_EQ(fastOut.x, -4.0f);
        // Without segments a node's parameter is 0, as its segment is.
        for (const bool remap : {false, true})
            for (const s32 node : {0, 1})
                EXPECT_EQ(empty.GetTForNode(node, remap), 0.0f) << points << " " << node << " " << remap;
        EXPECT_EQ(empty.GetSegment(0.5f, false), 0.0f);
    }
    EXPECT_EQ(Spline().GetType(), SPLINE_NODE_NONE);
}

TEST(SplineEvaluation, AMissingControlCountsAsItsMainPoint)
{
    Spline spline;
    spline.AddPoint(new SplineNodeVector(cVector(0, 0, 0, 0)));
    spline.AddPoint(new SplineNodeVector(cVector(3, 0, 0, 0)));
    spline.FooBalicious(); // no controls at all
    EXPECT_EQ(spline.m_PointsVec[1], nullptr);
    // With the missing controls taken as 0 and 3, the midpoint is (0 + 3 * 0 + 3 * 3 + 3) / 8 =
    // 1.5. Reading them as the origin would give 0.375.
    const cVector middle = At(spline, 0.5f, false);
    EXPECT_FLOAT_EQ(middle.x, 1.5f);
}

TEST(SplineEvaluation, AMatrixOutNodeReceivesThePositionAndTheSegment)
{
    Spline spline;
    BuildStraight(spline, {{0, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 4, 1}});
    cMatrix matrix;
    matrix.BuildIdentity();
    Entities::SplineNodeMatrix out(matrix, 60.0f, 1.0f, 0.0f, 0, 0, 0);
    cVector orient;
    float segment = 0.0f;
    // Without remapping, 0.5 of two segments is exactly segment 1, the corner at (2, 0, 0). The
    // lengths 2 and 4 differ, so a remapped 0.5 would land at segment 1.25 instead.
    spline.GetSplinePosAndSegment(0.5f, out, orient, false, segment, false, false);
    EXPECT_FLOAT_EQ(segment, 1.0f);
    EXPECT_FLOAT_EQ(out.m_pMat->wa.x, 2.0f);
    EXPECT_FLOAT_EQ(out.m_pMat->wa.z, 0.0f);
    EXPECT_FLOAT_EQ(out.m_pMat->xa.x, 1.0f) << "only the translation changes";

    // quirk: a point node's blend between two nodes does nothing.
    SplineNodeVector point(cVector(5, 6, 7, 0));
    point.Lerp(SplineNodeVector(cVector(0, 0, 0, 0)), SplineNodeVector(cVector(1, 1, 1, 0)), 0.5f, true);
    EXPECT_EQ(point.point, cVector(5, 6, 7, 0));
}

TEST(SplineClosest, NearestPointsOfASplineAndOfARibbon)
{
    Spline spline;
    BuildStraight(spline, {{0, 0, 0, 0}, {10, 0, 0, 0}});
    // The distances to the main points are about 3.6 and 7.3, so the search refines around point
    // 0.
    const SplineDistanceData d = spline.GetClosestPoint(cVector(3.0f, 2.0f, 0.0f, 0.0f));
    // Main point 0 wins; the tenths of segment 0 up to 0.4 refine it to x = 3.
    EXPECT_NEAR(d.closestPoint.x, 3.0f, 1e-4f);
    EXPECT_NEAR(d.distance, 2.0f, 1e-4f);
    EXPECT_NEAR(d.segment, 0.3f, 1e-5f);

    // A ribbon tries side A, then side B, at each index.
    Ribbon ribbon;
    BuildStraight(ribbon.m_SplineA, {{0, 0, 0, 0}, {10, 0, 0, 0}});
    BuildStraight(ribbon.m_SplineB, {{0, 0, 2, 0}, {10, 0, 2, 0}});
    // At index 1 side A is about 1.96 away and side B about 0.51. Only z tells the sides apart in
    // the result: 0 on A, 2 on B.
    const SplineDistanceData b = ribbon.GetClosestPoint(cVector(10.5f, 0.0f, 1.9f, 0.0f));
    EXPECT_FLOAT_EQ(b.segment, 1.0f);
    EXPECT_FLOAT_EQ(b.closestPoint.z, 2.0f) << "B's point 1 was nearer";
    const SplineDistanceData a = ribbon.GetClosestPoint(cVector(-0.5f, 0.0f, 0.1f, 0.0f));
    EXPECT_FLOAT_EQ(a.closestPoint.z, 0.0f);
}

TEST(SplineTether, SamplesAFilterAndVerticalOffsetsCountingTwice)
{
    Spline line;
    BuildStraight(line, {{0, 0, 0, 0}, {10, 0, 0, 0}});
    EXPECT_FLOAT_EQ(line.GetTetheredSplineT(cVector(0, 0, 0, 0), 0.25f, 0.0f), 0.0f);
    // The samples are read only after a first query has been made. Each keeps its own parameter in
    // w, i / 36, so the last one stays short of 1.
    ASSERT_EQ(line.m_TetherRefVec.size(), 36u);
    for (std::size_t i = 0; i < 36; ++i)
        EXPECT_NEAR(line.m_TetherRefVec[i].w, static_cast<float>(i) / 36.0f, 1e-5f) << i;
    const float t = line.GetTetheredSplineT(cVector(1.0f, 0, 0, 0), 0.25f, 0.0f);
    // 0.1 lies between samples 3 and 4 (0.083 and 0.111), so the result is finer than the sample
    // spacing.
    EXPECT_NEAR(t, 0.1f, 1e-5f);
    // A last argument of 0.5 is the value to filter from: the result goes a quarter of the way
    // from 0.5 to 0.1, giving 0.5 - 0.25 * 0.4 = 0.4. With 0 there, as above, the found value
    // comes back unfiltered.
    EXPECT_NEAR(line.GetTetheredSplineT(cVector(1.0f, 0, 0, 0), 0.25f, 0.5f), 0.4f, 1e-5f);

    // Nearer to the low side by the straight distance (1 below), nearer to the
    // high side (1.5 across) once the vertical offset counts twice.
    Spline bend;
    BuildStraight(bend, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 1, 1.5f, 0}, {0, 1, 1.5f, 0}});
    // The low side ends before 0.5 and the high side starts after it, whether the parameter counts
    // length or segments, so this comparison alone tells which side won.
    EXPECT_GT(bend.GetTetheredSplineT(cVector(5.0f, 1.0f, 0.0f, 0.0f), 1.0f, 0.0f), 0.5f);
}

TEST(NonUniformSplines, NodesTangentsAndTheHeap)
{
    NonUniformSpline spline;
    cQuat identity;
    identity.BuildIdentity();
    EXPECT_EQ(spline.GetPosition(0.5f).x, 0.0f);
    spline.AddNode(cVector(0, 0, 0, 0), identity);
    EXPECT_EQ(spline.GetPosition(0.5f).x, 0.0f);
    spline.AddNode(cVector(4, 0, 0, 0), identity);
    EXPECT_FLOAT_EQ(spline.GetPosition(0.25f).x, 1.0f);
    spline.AddNode(cVector(4, 0, 4, 0), identity);
    EXPECT_FLOAT_EQ(spline.GetMaxDistance(), 8.0f);
    // A parameter above 1 is held at the last node.
    const cVector end = spline.GetPosition(3.0f);
    EXPECT_FLOAT_EQ(end.x, 4.0f);
    EXPECT_FLOAT_EQ(end.z, 4.0f);
    // Callers must not index with this result unchecked. Below the end it is the node already
    // passed: 0.75 of length 8 is 6, beyond node 1 at 4 but short of node 2 at 8.
    EXPECT_EQ(spline.GetCurrentNode(1.0f), 3) << "the node count, not the last index";
    EXPECT_EQ(spline.GetCurrentNode(0.0f), 0);
    EXPECT_EQ(spline.GetCurrentNode(0.75f), 1);

    // Starts at 3 because three nodes are already in, so the loop fills the inline storage exactly
    // and the next AddNode is the one that moves to the heap.
    for (u32 i = 3; i < NonUniformSpline::kInlineNodes; ++i)
        spline.AddNode(cVector(4, 0, 4.0f + static_cast<float>(i), 0), identity);
    EXPECT_FALSE(spline.IsOnHeap());
    const cVector before = spline.GetPosition(0.3f);
    spline.AddNode(cVector(4, 0, 100, 0), identity);
    EXPECT_TRUE(spline.IsOnHeap()) << "the 41st node";
    EXPECT_EQ(spline.GetNodeCount(), 41u);
    // A node added while the storage was inline must keep its value after the move.
    EXPECT_FLOAT_EQ(spline.GetNode(1).m_Position.x, 4.0f);
    EXPECT_TRUE(std::isfinite(before.x));
    // Clearing also returns the spline to inline storage, besides dropping the nodes.
    spline.Clear();
    EXPECT_FALSE(spline.IsOnHeap());
    EXPECT_EQ(spline.GetNodeCount(), 0u);
}

// quirk: a smoothed spline moves its nodes a little on every evaluation, so no
// test compares an evaluation with a repeated one.
TEST(NonUniformSplines, RepeatedNodesAndBadParametersStayFinite)
{
    for (int smooth = 0; smooth < 2; ++smooth)
    {
        SmoothNonUniformSpline smoothed;
        NonUniformSpline plain;
        NonUniformSpline& spline = smooth ? static_cast<NonUniformSpline&>(smoothed) : plain;
        cQuat identity;
        identity.BuildIdentity();
        // The gaps between these nodes are 0, 2, 0 and 3. Dividing by a zero gap, or by its length
        // when normalising a tangent, would spread NaN or infinity into the results.
        for (const cVector& p : {cVector(0, 0, 0, 0), cVector(0, 0, 0, 0), cVector(2, 0, 0, 0),
                                 cVector(2, 0, 0, 0), cVector(2, 3, 0, 0)})
            spline.AddNode(p, identity);
        // NaN fails every ordered comparison, so a plain clamp can let it through; it is tried
        // along with infinity.
        for (float t : {0.0f, 0.1f, 0.5f, 0.99f, 1.0f, std::nanf(""), std::numeric_limits<float>::infinity()})
        {
            const cVector p = spline.GetPosition(t);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << smooth << " " << t;
            const cQuat q = spline.GetOrient(t);
            EXPECT_TRUE(std::isfinite(q.w)) << smooth << " " << t;
        }
    }
    cVector out(5, 5, 5, 9);
    GetPointOnHermiteCurve(cVector(0, 0, 0, 0), cVector(1, 0, 0, 0), cVector(0, 0, 0, 0), cVector(0, 0, 0, 0),
                           0.5f, out);
    // With zero tangents only the end position contributes: 3 * 0.25 - 2 * 0.125 = 0.5 of it.
    EXPECT_FLOAT_EQ(out.x, 0.5f);
    EXPECT_EQ(out.w, 9.0f) << "w is left as it was";
}

} // namespace
