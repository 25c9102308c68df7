// Curves read from blueprint data: splines of nodes with incoming and outgoing
// control points, ribbons (two splines bounding a path) and splatter points.
//
// A spline is a piecewise cubic Bezier curve through its main points, with an
// incoming and an outgoing control point per main point. Its parameter t runs
// from 0 to 1; the segment parameter s from 0 to the segment count S, its
// integer part the segment and its fraction the Bezier parameter. Uniform
// look-ups take s = t S; remapped ones first turn t into a uniform value so
// that equal steps of t cover equal shares of the chord length.
//
// A spline owns its main and control nodes (handed over with AddPoint and the
// control calls) and deletes them when destroyed; assignment copies deeply,
// each node cloned, so a copy and its source are destroyed independently
// (CopyFrom instead shares the nodes and must not outlive its source). A
// missing control point counts as its main point. An empty spline evaluates to
// nothing: outputs are left as the caller set them. A t or segment parameter
// that is not finite counts as 0. Main thread only.
#pragma once

#include <vector>

#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

enum SplineNodeType : s32
{
    SPLINE_NODE_NONE = 0,
    SPLINE_NODE_VECTOR = 1,
    SPLINE_NODE_MATRIX = 2,
};

class SplineNodeBase
{
public:
    virtual void GetMatrix(cMatrix& out) const = 0;
    virtual void GetPosition(cVector& out) const = 0;
    virtual void Lerp(const SplineNodeBase& a, const SplineNodeBase& b, float u, bool flag) = 0;
    virtual void SetPosition(const cVector& position) = 0;
    [[nodiscard]] virtual SplineNodeType GetType() const = 0;
    // A new node equal to this one (its own copy of what it owns).
    [[nodiscard]] virtual SplineNodeBase* Clone() const = 0;
    virtual ~SplineNodeBase() = default;

protected:
    SplineNodeBase() = default;
    SplineNodeBase(const SplineNodeBase&) = default;
    SplineNodeBase& operator=(const SplineNodeBase&) = default;
};

class SplineNodeVector final : public SplineNodeBase
{
public:
    explicit SplineNodeVector(const cVector& position) : point(position) {}

    // The point into the translation row (w = 1); the other rows stay.
    void GetMatrix(cMatrix& out) const override
    {
        out.wa = point;
        out.wa.w = 1.0f;
    }
    void GetPosition(cVector& out) const override { out = point; }
    // quirk: a point carries no orientation, so there is nothing to blend.
    void Lerp(const SplineNodeBase&, const SplineNodeBase&, float, bool) override {}
    void SetPosition(const cVector& position) override { point = position; }
    [[nodiscard]] SplineNodeType GetType() const override { return SPLINE_NODE_VECTOR; }
    [[nodiscard]] SplineNodeBase* Clone() const override;

    alignas(16) cVector point;
};

// The answer of a nearest-point search.
struct SplineDistanceData
{
    float segment = 0.0f; // the segment parameter of the point
    float distance = 1.0e12f;
    cVector closestPoint{0.0f, 0.0f, 0.0f, 0.0f};
};

class Spline
{
public:
    Spline() = default;
    // Deep copies: every node cloned; the copy owns its nodes (m_Copy false).
    Spline(const Spline& other) { *this = other; }
    Spline& operator=(const Spline& other);
    ~Spline() { Clear(); }

    // A builder adds, for each main point in order, the point, its incoming
    // control and its outgoing control, then calls FooBalicious.
    void AddPoint(SplineNodeBase* node) { m_SplineVec.push_back(node); }
    void AddInControl(SplineNodeBase* node) { m_ControlVec.push_back(node); }
    void AddOutControl(SplineNodeBase* node) { m_ControlVec.push_back(node); }
    // Finalises: four node entries per segment (main point j, its outgoing
    // control, the next point's incoming control, main point j + 1) and the
    // segments' shares of the chord length (equal shares when the main points
    // all coincide). Nothing with no main points.
    void FooBalicious();
    // Deletes the nodes it owns and empties every list.
    void Clear();
    // Takes every member of other, sharing its nodes (m_Copy set).
    void CopyFrom(const Spline& other);

    [[nodiscard]] u32 GetCountSplinePoints() const { return static_cast<u32>(m_SplineVec.size()); }
    [[nodiscard]] u32 GetSegmentCount() const { return static_cast<u32>(m_PointsVec.size() / 4); }
    // The position of main point i; out untouched for an index past the end.
    void GetSplineNode(u32 i, cVector& out) const;
    // The first main point's type; none for an empty spline.
    [[nodiscard]] SplineNodeType GetType() const;
    // The sum of the straight distances between consecutive main points; sets
    // the centre of mass to the mean of all main points but the last.
    float GetSplineDistance();
    [[nodiscard]] const cVector& GetCenterOfMass() const { return m_CenterOfMass; }

    // s for t (remapped or uniform); 0 without segments.
    [[nodiscard]] float GetSegment(float t, bool remap) const;
    // The uniform value of t: 1 from 1 on (and past the last share), 0 below 0.
    [[nodiscard]] float RemapT(float t) const;
    // The t of a segment parameter (the inverse of the remapping).
    [[nodiscard]] float GetTFromSegment(float segment) const;
    // Node i's t: i over the segment count (remapped when asked); 0 without
    // segments.
    [[nodiscard]] float GetTForNode(s32 i, bool remap) const;

    // The point at t (clamped to 0..1) into out (then out's Lerp between the
    // segment's end nodes), and the direction of travel when asked.
    void GetSplinePos(float t, SplineNodeBase& out, cVector& outOrient, bool calcOrient, bool remap) const;
    void GetSplinePosAndSegment(float t, SplineNodeBase& out, cVector& outOrient, bool calcOrient,
                                float& outSegment, bool remap, bool bForeward) const;
    void GetSplinePosFromSegment(SplineNodeBase& out, cVector& outOrient, bool calcOrient,
                                 float segmentF) const;
    // The point at segment parameter segmentF (past the end: the end point).
    void GetSplinePosLocalized(SplineNodeBase& out, cVector& outOrient, bool calcOrient, float segmentF,
                               bool bForeward) const;
    // The Bezier position alone at the uniform t.
    void GetSplinePosFast(float t, cVector& out) const;

    // The nearest main point, refined in steps of 0.1 of a segment around it.
    [[nodiscard]] SplineDistanceData GetClosestPoint(const cVector& point) const;
    // The parameter nearest to pos over the tether samples (made on the first
    // call, 36 a segment), vertical offsets counting twice, blended with the
    // last answer by filterValue when that is above 0.
    float GetTetheredSplineT(const cVector& pos, float filterValue, float lastTetheredT);
    void DebugDraw() const {}

    std::vector<SplineNodeBase*> m_SplineVec;
    bool m_Copy = false;
    std::vector<SplineNodeBase*> m_ControlVec;
    std::vector<SplineNodeBase*> m_PointsVec;
    std::vector<float> m_PcntVec;
    std::vector<cVector> m_TetherRefVec;
    cVector m_CenterOfMass{0.0f, 0.0f, 0.0f, 0.0f};

private:
    // The four positions of segment k (a missing control counts as its main point).
    void SegmentPoints(u32 k, cVector (&p)[4]) const;
    void FillTetherRefVec();
    // The running sums of the shares (m_PcntSums[j] the sum of the shares
    // before segment j), so that remapping searches instead of walking.
    void SumShares();
    std::vector<float> m_PcntSums;
};

enum RibbonSpline : s32
{
    RIBBON_SPLINE_A = 0,
    RIBBON_SPLINE_B = 1,
};

class Ribbon
{
public:
    [[nodiscard]] Spline* GetSpline(s32 which)
    {
        return which == RIBBON_SPLINE_A ? &m_SplineA : which == RIBBON_SPLINE_B ? &m_SplineB : nullptr;
    }
    [[nodiscard]] const Spline* GetSpline(s32 which) const
    {
        return const_cast<Ribbon*>(this)->GetSpline(which);
    }
    // The nearest main point of either side (A before B at each index), then
    // refined along spline A.
    [[nodiscard]] SplineDistanceData GetClosestPoint(const cVector& point) const;
    void DebugDraw() const {}

    Spline m_SplineA;
    Spline m_SplineB;
};

// The cubic Hermite point from p0 to p1 with tangents v0 and v1; out's w is
// left as it was.
void GetPointOnHermiteCurve(const cVector& p0, const cVector& p1, const cVector& v0, const cVector& v1,
                            float u, cVector& out);

// One node of a non-uniform spline.
struct SplineData
{
    cVector m_Position;
    cVector m_Velocity; // the tangent
    cQuat m_Orient;
    float m_Distance = 0.0f; // straight distance to the next node
};

// A curve through positioned and oriented nodes, evaluated by the accumulated
// straight distance between them with cubic Hermite segments, the tangents
// derived from the neighbours; orientations interpolate spherically. Room for
// 40 nodes inside the object, further nodes move all to the heap. Segments of
// zero length are stepped over, and their tangent terms count as zero.
class NonUniformSpline
{
public:
    static constexpr u32 kInlineNodes = 40;

    NonUniformSpline() = default;
    virtual ~NonUniformSpline() = default;

    void AddNode(const cVector& position, const cQuat& orient);
    void Clear();
    // The tangents, when a node was added since the last build.
    virtual void BuildSpline();

    // t above 1 counts as 1, below 0 as 0.
    [[nodiscard]] cVector GetPosition(float t);
    [[nodiscard]] cQuat GetOrient(float t);
    // The node the segment of t starts at; 0 at t = 0, the node count at t = 1.
    [[nodiscard]] s32 GetCurrentNode(float t);
    [[nodiscard]] cVector GetStartVelocity(s32 i) const;
    [[nodiscard]] cVector GetEndVelocity(s32 i) const;

    [[nodiscard]] u32 GetNodeCount() const { return m_Count; }
    [[nodiscard]] const SplineData& GetNode(u32 i) const { return Nodes()[i]; }
    [[nodiscard]] bool IsOnHeap() const { return !m_Heap.empty(); }
    [[nodiscard]] float GetMaxDistance() const { return m_MaxDistance; }

protected:
    [[nodiscard]] SplineData* Nodes() { return m_Heap.empty() ? m_Inline : m_Heap.data(); }
    [[nodiscard]] const SplineData* Nodes() const { return m_Heap.empty() ? m_Inline : m_Heap.data(); }
    // The segment of t: its first node and the fraction along it.
    void FindSegment(float t, u32& i, float& u) const;

    SplineData m_Inline[kInlineNodes];
    std::vector<SplineData> m_Heap;
    u32 m_Count = 0;
    float m_MaxDistance = 0.0f;
    bool m_NeedsRebuild = false;
};

// The non-uniform spline whose tangents are relaxed by three smoothing passes
// after every build.
class SmoothNonUniformSpline final : public NonUniformSpline
{
public:
    // quirk: the three passes run on every call, also when nothing needed
    // rebuilding, so repeated evaluations at one t drift slightly.
    void BuildSpline() override;
    // Every new tangent from the tangents as they were before the pass.
    void Smooth();
};

// One scattered point: a position, a normal and the indices of its neighbours,
// all held by the point itself.
class SplatterPoint
{
public:
    SplatterPoint(const cVector& position, const cVector& normal, std::vector<s32> neighbors);
    SplatterPoint(const SplatterPoint&) = delete;
    SplatterPoint& operator=(const SplatterPoint&) = delete;

    const cVector* m_pPosition;
    const cVector* m_pNormal;
    s32 m_NeighborCount;
    const s32* m_pNeighbor;

private:
    cVector m_Position;
    cVector m_Normal;
    std::vector<s32> m_Neighbors;
};

class SplatterPoints
{
public:
    SplatterPoints() = default;
    // Deep copies: every point copied.
    SplatterPoints(const SplatterPoints& other) { *this = other; }
    SplatterPoints& operator=(const SplatterPoints& other);
    ~SplatterPoints() { Clear(); }

    // Appends; the list owns the point.
    void AddSplatterPoint(SplatterPoint* point) { m_SplatterPointsVec.push_back(point); }
    void Clear();

    std::vector<SplatterPoint*> m_SplatterPointsVec;
};
