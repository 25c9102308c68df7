// Building, finalising and copying splines, ribbons and splatter points.
#include <gtest/gtest.h>

#include "hybrids/spline/Spline.h"

namespace
{

// Builds small splines, ribbons and splatter-point sets and checks what finalising and copying
// leave in them. Build adds the nodes and then calls FooBalicious, so the expected lists, shares
// and distance follow from main points at x = 0, 1 and 4. The copy tests clear the source before
// the last reads, so a copy that still leaned on the source's data would show.
SplineNodeBase* Node(float x, float y = 0.0f)
{
    return new SplineNodeVector(cVector(x, y, 0.0f, 1.0f));
}

// Main points at x = 0, 1 and 4, each with its two controls.
void Build(Spline& spline)
{
    for (float x : {0.0f, 1.0f, 4.0f})
    {
        // The order sets the control indices: point i has its incoming control at 2i and its
        // outgoing one at 2i + 1.
        spline.AddPoint(Node(x));
        spline.AddInControl(Node(x, -1.0f));
        spline.AddOutControl(Node(x, 1.0f));
    }
    spline.FooBalicious();
}

float X(const SplineNodeBase* node)
{
    cVector p;
    node->GetPosition(p);
    return p.x;
}

TEST(Spline, FinalisingListsFourEntriesPerSegmentAndChordShares)
{
    Spline spline;
    spline.FooBalicious(); // nothing with no points
    EXPECT_TRUE(spline.m_PointsVec.empty());
    Build(spline);
    ASSERT_EQ(spline.m_PointsVec.size(), 8u);
    // Segment 1: main point 1, its outgoing control (3), point 2's incoming control (4), main point 2.
    EXPECT_EQ(spline.m_PointsVec[4], spline.m_SplineVec[1]);
    EXPECT_EQ(spline.m_PointsVec[5], spline.m_ControlVec[3]);
    EXPECT_EQ(spline.m_PointsVec[6], spline.m_ControlVec[4]);
    EXPECT_EQ(spline.m_PointsVec[7], spline.m_SplineVec[2]);
    ASSERT_EQ(spline.m_PcntVec.size(), 2u);
    // The straight chords are 1 and 3 long, so their shares of the total 4 are 1/4 and 3/4; the
    // controls at y = -1 and 1 add nothing.
    EXPECT_FLOAT_EQ(spline.m_PcntVec[0], 0.25f);
    EXPECT_FLOAT_EQ(spline.m_PcntVec[1], 0.75f);
    EXPECT_FLOAT_EQ(spline.GetSplineDistance(), 4.0f);
    EXPECT_FLOAT_EQ(spline.GetCenterOfMass().x, 0.5f);
    spline.FooBalicious(); // finalising again lists the same entries
    EXPECT_EQ(spline.m_PointsVec.size(), 8u);
}

TEST(Spline, CopiesOwnTheirNodes)
{
    Ribbon ribbon;
    Build(ribbon.m_SplineA);
    Ribbon copy;
    copy = ribbon;
    ASSERT_EQ(copy.GetSpline(RIBBON_SPLINE_A)->GetCountSplinePoints(), 3u);
    EXPECT_EQ(copy.GetSpline(RIBBON_SPLINE_B)->GetCountSplinePoints(), 0u);
    EXPECT_EQ(copy.GetSpline(2), nullptr);
    EXPECT_NE(copy.m_SplineA.m_SplineVec[2], ribbon.m_SplineA.m_SplineVec[2]);
    EXPECT_EQ(X(copy.m_SplineA.m_SplineVec[2]), 4.0f);
    EXPECT_EQ(copy.m_SplineA.m_PointsVec.size(), 8u);
    // The copied list must point at the copy's own nodes, not at those the ribbon clears next.
    EXPECT_EQ(copy.m_SplineA.m_PointsVec[7], copy.m_SplineA.m_SplineVec[2]);
    ribbon.m_SplineA.Clear(); // the copy's nodes stay
    EXPECT_EQ(X(copy.m_SplineA.m_SplineVec[1]), 1.0f);
}

TEST(SplatterPoints, PointsHoldTheirOwnDataAndCopiesAreDeep)
{
    SplatterPoints points;
    points.AddSplatterPoint(
        new SplatterPoint(cVector(1, 2, 3, 1), cVector(0, 1, 0, 0), std::vector<s32>{4, 7}));
    // An empty neighbour list must survive copying as a null pointer.
    points.AddSplatterPoint(new SplatterPoint(cVector(0, 0, 0, 1), cVector(0, 0, 1, 0), {}));
    SplatterPoints copy(points);
    points.Clear();
    ASSERT_EQ(copy.m_SplatterPointsVec.size(), 2u);
    EXPECT_EQ(copy.m_SplatterPointsVec[0]->m_pPosition->y, 2.0f);
    ASSERT_EQ(copy.m_SplatterPointsVec[0]->m_NeighborCount, 2);
    EXPECT_EQ(copy.m_SplatterPointsVec[0]->m_pNeighbor[1], 7);
    EXPECT_EQ(copy.m_SplatterPointsVec[1]->m_pNeighbor, nullptr);
}

} // namespace
