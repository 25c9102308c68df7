/*
 * Evaluates curves through placed nodes. A Spline joins its main nodes by cubic Bezier segments:
 * FooBalicious flattens main and control nodes into m_PointsVec, four entries a segment, and
 * derives the length shares that RemapT uses to turn a fraction of the length into a segment
 * parameter. It must run after the nodes change and before a position is asked for.
 * NonUniformSpline instead stores the distance between neighbours as nodes are added and builds
 * Hermite velocities when first needed. Ribbon searches a pair of splines, and SplatterPoints owns
 * a set of points with their neighbours.
 */
#include "hybrids/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/core/FloatToInt.h"
#include "foundation/memory/GlobalOperators.h"

namespace
{
// Straight-line distance between two nodes, leaving out w. Neither may be null.
float Distance(const SplineNodeBase* a, const SplineNodeBase* b)
{
    cVector pa;
    cVector pb;
    a->GetPosition(pa);
    b->GetPosition(pb);
    const float dx = pa.x - pb.x;
    const float dy = pa.y - pb.y;
    const float dz = pa.z - pb.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Appends deep copies that belong to the target list. A null entry stays null, so that indices
// keep their meaning.
void CloneNodes(const std::vector<SplineNodeBase*>& from, std::vector<SplineNodeBase*>& to)
{
    to.reserve(from.size());
    for (const SplineNodeBase* node : from)
        to.push_back(node != nullptr ? node->Clone() : nullptr);
}

// A parameter that is not finite counts as 0.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

float Length(const cVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The weights sum to 1, and the curve meets p[0] at u = 0 and p[3] at u = 1. At u = 0.5 they are
// 0.125, 0.375, 0.375 and 0.125.
cVector Bezier(const cVector (&p)[4], float u)
{
    const float v = 1.0f - u;
    const float a = v * v * v;
    const float b = 3.0f * u * v * v;
    const float c = 3.0f * u * u * v;
    const float d = u * u * u;
    return cVector(
        a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
        a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z, a * p[0].w + b * p[1].w + c * p[2].w + d * p[3].w);
}

// The segment and Bezier parameter of segment parameter s over count segments.
void SplitSegment(float s, u32 count, u32& k, float& u)
{
    // With 4 segments, 2.25 becomes segment 2 at u = 0.25, and 4 becomes segment 3 at u = 1. The
    // count must be at least 1, or count - 1 wraps round.
    s = Finite(s);
    if (s < 0.0f)
        s = 0.0f;
    const s32 whole = FloatToS32(s);
    // Compared as unsigned, so a negative conversion result would also land at the end of the
    // curve and not index before the first segment.
    if (static_cast<u32>(whole) >= count)
    {
        k = count - 1;
        u = 1.0f;
        return;
    }
    k = static_cast<u32>(whole);
    u = s - static_cast<float>(whole);
}
} // namespace

SplineNodeBase* SplineNodeVector::Clone() const
{
    return new ("Entities::SplineNodeVector") SplineNodeVector(point);
}

void Spline::Clear()
{
    // A spline filled by CopyFrom only borrows its nodes, and deleting them here would free them
    // under their owner. m_PointsVec needs no deletion of its own, since it repeats pointers from
    // the two node lists.
    if (!m_Copy)
    {
        for (SplineNodeBase* node : m_SplineVec)
            delete node;
        for (SplineNodeBase* node : m_ControlVec)
            delete node;
    }
    m_SplineVec.clear();
    m_ControlVec.clear();
    m_PointsVec.clear();
    m_PcntVec.clear();
    m_PcntSums.clear();
    m_TetherRefVec.clear();
    // Whatever is added from here on is owned again.
    m_Copy = false;
}

// Makes a deep copy that owns its nodes, even when the source only borrows them.
Spline& Spline::operator=(const Spline& other)
{
    // Clear would otherwise destroy the nodes about to be cloned.
    if (this == &other)
        return *this;
    Clear();
    CloneNodes(other.m_SplineVec, m_SplineVec);
    CloneNodes(other.m_ControlVec, m_ControlVec);
    m_TetherRefVec = other.m_TetherRefVec;
    m_CenterOfMass = other.m_CenterOfMass;
    // The source's flattened list points at the source's nodes, so it is rebuilt over the clones,
    // and only if the source had been built.
    if (!other.m_PointsVec.empty())
        FooBalicious();
    return *this;
}

// Lays out segment k as main node k, control 2k + 1, control 2k + 2, main node k + 1. Three main
// nodes S and their controls C give S0 C1 C2 S1, S1 C3 C4 S2; inner main nodes appear twice, and
// control 0 is not used. The main nodes must not be null once there are two or more, because their
// distances are measured.
void Spline::FooBalicious()
{
    const std::size_t n = m_SplineVec.size();
    if (n == 0)
        return;
    m_SplineVec.shrink_to_fit();
    m_ControlVec.shrink_to_fit();
    m_PointsVec.clear();
    m_PcntVec.clear();
    m_PcntSums.clear();
    m_PointsVec.reserve(4 * (n - 1));
    // A control that is not there becomes null, which SegmentPoints replaces by the neighbouring
    // main node.
    auto control = [this](std::size_t i) { return i < m_ControlVec.size() ? m_ControlVec[i] : nullptr; };
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i > 0)
        {
            m_PointsVec.push_back(control(2 * i));
            m_PointsVec.push_back(m_SplineVec[i]);
        }
        if (i + 1 < n)
        {
            m_PointsVec.push_back(m_SplineVec[i]);
            m_PointsVec.push_back(control(2 * i + 1));
        }
    }
    if (n < 2)
        return;
    // The call also refreshes m_CenterOfMass.
    const float length = GetSplineDistance();
    // Main points that all coincide (or lie too far apart to measure) get
    // equal shares, so that the shares still sum to 1.
    const bool measured = length > 0.0f && std::isfinite(length);
    for (std::size_t i = 1; i < n; ++i)
    {
        // A share is the straight distance between two main nodes over the sum of these distances,
        // not the arc length: distances 1 and 3 give 0.25 and 0.75.
        m_PcntVec.push_back(measured ? Distance(m_SplineVec[i], m_SplineVec[i - 1]) / length
                                     : 1.0f / static_cast<float>(n - 1));
    }
    // RemapT searches the running sums, so they must be renewed whenever the shares change.
    SumShares();
}

// Makes a shallow copy that shares the other spline's nodes. The other must keep its nodes for as
// long as this copy is used.
void Spline::CopyFrom(const Spline& other)
{
    if (this == &other)
        return;
    Clear();
    m_SplineVec = other.m_SplineVec;
    m_ControlVec = other.m_ControlVec;
    m_PointsVec = other.m_PointsVec;
    m_PcntVec = other.m_PcntVec;
    m_PcntSums = other.m_PcntSums;
    m_TetherRefVec = other.m_TetherRefVec;
    m_CenterOfMass = other.m_CenterOfMass;
    // Set last, because Clear resets the flag; Clear itself still needs the old value to decide
    // whether the former nodes are to be deleted.
    m_Copy = true;
}

// Leaves out untouched for an index past the end or a null node, so callers set a default first.
void Spline::GetSplineNode(u32 i, cVector& out) const
{
    if (i < m_SplineVec.size() && m_SplineVec[i] != nullptr)
        m_SplineVec[i]->GetPosition(out);
}

// The first main node speaks for the whole spline.
SplineNodeType Spline::GetType() const
{
    return !m_SplineVec.empty() && m_SplineVec[0] != nullptr ? m_SplineVec[0]->GetType() : SPLINE_NODE_NONE;
}

// Without remap, t = 0.5 over 4 segments is 2.0, whatever the segments' lengths. That path is not
// clamped here; SplitSegment limits the result later.
float Spline::GetSegment(float t, bool remap) const
{
    return (remap ? RemapT(t) : Finite(t)) * static_cast<float>(GetSegmentCount());
}

void Spline::SumShares()
{
    m_PcntSums.resize(m_PcntVec.size() + 1);
    float lo = 0.0f;
    for (std::size_t j = 0; j < m_PcntVec.size(); ++j)
    {
        m_PcntSums[j] = lo;
        lo += m_PcntVec[j];
    }
    m_PcntSums[m_PcntVec.size()] = lo;
}

// Turns a fraction of the length into the parameter in which each segment takes an equal part.
// With shares 0.25 and 0.75, t = 0.5 lies a third into the second segment, so the result is 0.5 +
// 0.333 / 2 = 0.667.
float Spline::RemapT(float t) const
{
    t = Finite(t);
    if (t >= 1.0f)
        return 1.0f;
    if (t <= 0.0f)
        return 0.0f;
    const std::size_t count = m_PcntVec.size();
    // Sums that do not fit the shares, as on a spline not yet built, answer the end.
    if (m_PcntSums.size() != count + 1)
        return 1.0f;
    // The first segment j whose share ends past t (so lo_j <= t < hi_j).
    const auto end = std::upper_bound(m_PcntSums.begin() + 1, m_PcntSums.end(), t);
    if (end == m_PcntSums.end())
        return 1.0f; // the shares' rounding left t past the last one: the end
    const std::size_t j = static_cast<std::size_t>(end - m_PcntSums.begin()) - 1;
    const float lo = m_PcntSums[j];
    const float hi = *end;
    const float segments = static_cast<float>(GetSegmentCount());
    // The division is defined because hi is greater than t and lo is not; a segment with a share
    // of zero is never chosen.
    return static_cast<float>(j) / segments + ((t - lo) / (hi - lo)) / segments;
}

// The inverse of RemapT, starting from a segment parameter. With shares 0.25 and 0.75, segment
// 1.333 gives 0.25 + 0.75 * 0.333 = 0.5.
float Spline::GetTFromSegment(float segment) const
{
    const u32 count = static_cast<u32>(m_PcntVec.size());
    if (count == 0)
        return 0.0f;
    const float segments = static_cast<float>(count);
    float v = Finite(segment) / segments;
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    float before = 0.0f;
    for (u32 j = 0; j < count; ++j)
    {
        if (static_cast<float>(j) / segments <= v && v < static_cast<float>(j + 1) / segments)
            return before + m_PcntVec[j] * (v * segments - static_cast<float>(j));
        before += m_PcntVec[j];
    }
    // Reached for v = 1, which lies in no half-open interval above; the result is then the sum of
    // all shares.
    return before;
}

float Spline::GetTForNode(s32 i, bool remap) const
{
    // Without segments every node sits at 0 (not 0 / 0).
    const u32 count = GetSegmentCount();
    if (count == 0)
        return 0.0f;
    const float t = static_cast<float>(i) / static_cast<float>(count);
    return remap ? RemapT(t) : t;
}

// Collects the four Bezier points of segment k, which must be a built segment. A null end node
// counts as the origin.
void Spline::SegmentPoints(u32 k, cVector (&p)[4]) const
{
    const SplineNodeBase* const* e = &m_PointsVec[4 * k];
    const SplineNodeBase* first = e[0];
    const SplineNodeBase* last = e[3];
    p[0] = p[1] = p[2] = p[3] = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (first != nullptr)
        first->GetPosition(p[0]);
    if (last != nullptr)
        last->GetPosition(p[3]);
    // The inner points start on the ends and are then overwritten by the controls that exist. A
    // segment without controls is thus a straight line, passed slowly near both ends.
    p[1] = p[0];
    p[2] = p[3];
    if (e[1] != nullptr)
        e[1]->GetPosition(p[1]);
    if (e[2] != nullptr)
        e[2]->GetPosition(p[2]);
}

void Spline::GetSplinePos(float t, SplineNodeBase& out, cVector& outOrient, bool calcOrient, bool remap) const
{
    float segment = 0.0f;
    GetSplinePosAndSegment(t, out, outOrient, calcOrient, segment, remap, false);
}

void Spline::GetSplinePosAndSegment(float t, SplineNodeBase& out, cVector& outOrient, bool calcOrient,
                                    float& outSegment, bool remap, bool bForeward) const
{
    // The parameter is limited before the remap. Without segments no output is written, so callers
    // must set their own defaults.
    t = Finite(t);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    if (GetSegmentCount() == 0)
        return;
    outSegment = GetSegment(t, remap);
    GetSplinePosLocalized(out, outOrient, calcOrient, outSegment, bForeward);
}

// Takes a segment parameter directly, such as the outSegment of an earlier call, so no length
// remap applies.
void Spline::GetSplinePosFromSegment(SplineNodeBase& out, cVector& outOrient, bool calcOrient,
                                     float segmentF) const
{
    GetSplinePosLocalized(out, outOrient, calcOrient, segmentF, false);
}

void Spline::GetSplinePosLocalized(SplineNodeBase& out, cVector& outOrient, bool calcOrient, float segmentF,
                                   bool bForeward) const
{
    const u32 count = GetSegmentCount();
    if (m_SplineVec.empty() || count == 0)
        return;
    u32 k = 0;
    float u = 0.0f;
    SplitSegment(segmentF, count, k, u);
    cVector p[4];
    SegmentPoints(k, p);
    // The position is written before Lerp is called on the same node, and Lerp is left out when
    // either end node is null.
    out.SetPosition(Bezier(p, u));
    const SplineNodeBase* from = m_PointsVec[4 * k];
    const SplineNodeBase* to = m_PointsVec[4 * k + 3];
    if (from != nullptr && to != nullptr)
        out.Lerp(*from, *to, u, bForeward);
    if (calcOrient)
    {
        // The derivative of the Bezier polynomial by u, not normalised. At u = 0 it is 3 * (p[1] -
        // p[0]), so a missing first control gives a zero vector there, and a caller that needs a
        // direction must allow for that.
        const float v = 1.0f - u;
        const float a = -3.0f * v * v;
        const float b = 3.0f * v * v - 6.0f * u * v;
        const float c = 6.0f * u * v - 3.0f * u * u;
        const float d = 3.0f * u * u;
        outOrient = cVector(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
                            a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z,
                            a * p[0].w + b * p[1].w + c * p[2].w + d * p[3].w);
    }
}

// Gives the position alone and skips the length remap, so equal steps of t cover more ground on
// longer segments. With 4 segments, t = 0.3 is segment 1 at u = 0.2.
void Spline::GetSplinePosFast(float t, cVector& out) const
{
    const u32 count = GetSegmentCount();
    if (count == 0)
        return;
    u32 k = 0;
    float u = 0.0f;
    SplitSegment(Finite(t) * static_cast<float>(count), count, k, u);
    cVector p[4];
    SegmentPoints(k, p);
    out = Bezier(p, u);
}

// Takes the nearest main node first, then samples the curve half a segment to each side in steps
// of 0.1. The answer is the best sample, not an exact minimum, and the node stays the answer when
// no sample is nearer. Around node 3 the samples run from 2.5 up to 3.5.
SplineDistanceData Spline::GetClosestPoint(const cVector& point) const
{
    SplineDistanceData best;
    for (u32 i = 0; i < m_SplineVec.size(); ++i)
    {
        cVector p(0.0f, 0.0f, 0.0f, 0.0f);
        GetSplineNode(i, p);
        const float d = Length(p - point);
        if (d < best.distance)
            best = {static_cast<float>(i), d, p};
    }
    if (GetSegmentCount() == 0)
        return best;
    const float s = best.segment;
    // Node 0 has no curve before it. Samples past the last node need no such case, because
    // SplitSegment holds them at the end.
    const float lo = FloatToS32(s) == 0 ? 0.0f : s - 0.5f;
    const float hi = s + 0.5f;
    SplineNodeVector probe(point);
    cVector unused;
    for (float x = lo; x < hi; x += 0.1f)
    {
        GetSplinePosLocalized(probe, unused, false, x, false);
        const float d = Length(probe.point - point);
        if (d < best.distance)
            best = {x, d, probe.point};
    }
    return best;
}

// Samples the curve for GetTetheredSplineT at even steps of the length-remapped t, and keeps that
// t in w. Nine samples for each of the four entries make 36 a segment: two segments give 72
// samples and a step of 1/72.
void Spline::FillTetherRefVec()
{
    m_TetherRefVec.clear();
    const u32 samples = 9 * static_cast<u32>(m_PointsVec.size());
    if (samples == 0)
        return;
    m_TetherRefVec.reserve(samples);
    const float step = 1.0f / static_cast<float>(samples);
    SplineNodeVector node(cVector(0.0f, 0.0f, 0.0f, 0.0f));
    cVector unused;
    for (float t = 0.0f; t < 1.0f; t += step)
    {
        GetSplinePos(t, node, unused, false, true);
        m_TetherRefVec.push_back(cVector(node.point.x, node.point.y, node.point.z, t));
    }
}

// Finds the t of the curve point near pos in two passes over the sample table, then blends it with
// the previous result. The table is filled on first use and reused afterwards.
float Spline::GetTetheredSplineT(const cVector& pos, float filterValue, float lastTetheredT)
{
    if (m_TetherRefVec.empty())
        FillTetherRefVec();
    const std::vector<cVector>& r = m_TetherRefVec;
    const std::size_t m = r.size();
    // Vertical offsets count twice.
    auto distance = [&pos](const cVector& q)
    {
        const float dx = q.x - pos.x;
        const float dy = 2.0f * (q.y - pos.y);
        const float dz = q.z - pos.z;
        return dx * dx + dy * dy + dz * dz;
    };
    float best = std::numeric_limits<float>::max();
    std::size_t coarse = 0;
    // The coarse pass measures against chords over nine samples, the last one cut short at the
    // table's end.
    for (std::size_t i = 0; i + 1 < m; i += 9)
    {
        const std::size_t j = i + 9 < m - 1 ? i + 9 : m - 1;
        const float d = distance(NearestPointOnLineSegment(r[i], r[j], pos));
        if (d < best)
        {
            best = d;
            coarse = i;
        }
    }
    // The fine pass looks at the eight sample steps after the coarse winner,
    // as the game does (a coarse step spans nine).
    constexpr std::size_t kFineSteps = 8;
    // The minimum starts afresh, because a coarse chord may pass closer to pos than any fine step
    // does, and would then shut them all out.
    best = std::numeric_limits<float>::max();
    bool found = false;
    cVector q, a, b;
    for (std::size_t k = coarse; k < coarse + kFineSteps && k + 1 < m; ++k)
    {
        const cVector nearest = NearestPointOnLineSegment(r[k], r[k + 1], pos);
        const float d = distance(nearest);
        if (d < best)
        {
            best = d;
            q = nearest;
            a = r[k];
            b = r[k + 1];
            found = true;
        }
    }
    float newT = 0.0f;
    if (found)
    {
        const float span = Length(b - a);
        // The position between the two samples gives the weight for their t values; two samples at
        // the same place answer the first one's t.
        const float f = span > 0.0f ? Length(q - a) / span : 0.0f;
        newT = a.w * (1.0f - f) + b.w * f;
    }
    // A previous value of 0 or less means no history, and the new t is taken whole. Otherwise
    // filterValue is the new value's weight: previous 0.4, new 0.8 and filter 0.25 give 0.3 + 0.2
    // = 0.5.
    return lastTetheredT > 0.0f ? lastTetheredT * (1.0f - filterValue) + newT * filterValue : newT;
}

// Compares the nodes of both splines pair by pair, then refines by sampling spline A around the
// winning index. The segment answered does not tell which of the two splines the point is on.
SplineDistanceData Ribbon::GetClosestPoint(const cVector& point) const
{
    SplineDistanceData best;
    for (u32 i = 0; i < m_SplineA.GetCountSplinePoints(); ++i)
    {
        cVector a(0.0f, 0.0f, 0.0f, 0.0f);
        m_SplineA.GetSplineNode(i, a);
        const float da = Length(a - point);
        if (da < best.distance)
            best = {static_cast<float>(i), da, a};
        if (i < m_SplineB.GetCountSplinePoints())
        {
            cVector b(0.0f, 0.0f, 0.0f, 0.0f);
            m_SplineB.GetSplineNode(i, b);
            const float db = Length(b - point);
            if (db < best.distance)
                best = {static_cast<float>(i), db, b};
        }
    }
    if (m_SplineA.GetSegmentCount() == 0)
        return best;
    const float s = best.segment;
    const float lo = FloatToS32(s) == 0 ? 0.0f : s - 0.5f;
    SplineNodeVector probe(point);
    cVector unused;
    for (float x = lo; x < s + 0.5f; x += 0.1f)
    {
        m_SplineA.GetSplinePosLocalized(probe, unused, false, x, false);
        const float d = Length(probe.point - point);
        if (d < best.distance)
            best = {x, d, probe.point};
    }
    return best;
}

// The velocities are per unit of u, so a caller with velocities per distance must scale them by
// the segment's length. At u = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125. The w of out is not
// written.
void GetPointOnHermiteCurve(const cVector& p0, const cVector& p1, const cVector& v0, const cVector& v1,
                            float u, cVector& out)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h0 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h1 = -2.0f * u3 + 3.0f * u2;
    const float h2 = u3 - 2.0f * u2 + u;
    const float h3 = u3 - u2;
    out.x = h0 * p0.x + h1 * p1.x + h2 * v0.x + h3 * v1.x;
    out.y = h0 * p0.y + h1 * p1.y + h2 * v0.y + h3 * v1.y;
    out.z = h0 * p0.z + h1 * p1.z + h2 * v0.z + h3 * v1.z;
}

// ---- non-uniform splines --------------------------------------------------------------

void NonUniformSpline::AddNode(const cVector& position, const cQuat& orient)
{
    // Once the inline array is full its nodes move to the heap, and from then on m_Heap is not
    // empty and takes each new node until Clear.
    if (m_Count == kInlineNodes)
        m_Heap.assign(m_Inline, m_Inline + kInlineNodes);
    SplineData* nodes = Nodes();
    if (m_Count == 0)
    {
        m_MaxDistance = 0.0f;
    }
    else
    {
        SplineData& last = nodes[m_Count - 1];
        // A node's m_Distance is the length to the node after it, so it becomes known only now,
        // and the last node's stays 0. Nodes at x = 0, 3 and 7 hold 3, 4 and 0, with m_MaxDistance
        // 7.
        last.m_Distance = Length(last.m_Position - position);
        m_MaxDistance += last.m_Distance;
    }
    SplineData node;
    node.m_Position = position;
    node.m_Velocity = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    node.m_Orient = orient;
    node.m_Distance = 0.0f;
    if (m_Heap.empty())
        m_Inline[m_Count] = node;
    else
        m_Heap.push_back(node);
    ++m_Count;
    m_NeedsRebuild = true;
}

void NonUniformSpline::Clear()
{
    m_Heap.clear();
    m_Count = 0;
    m_MaxDistance = 0.0f;
    m_NeedsRebuild = false;
}

namespace
{
cVector Normalised(const cVector& v)
{
    return v * v.RecipLength();
}
// Segments too short to divide by count as of zero length.
// A non-uniform spline's parameter: above 1 counts as 1; below 0 (which
// would extrapolate the cubics without bound) and not finite as 0.
float ClampUnit(float t)
{
    t = Finite(t);
    return t > 1.0f ? 1.0f : (t < 0.0f ? 0.0f : t);
}
bool HasLength(float d)
{
    return d * d > kMathEpsilon;
}
// (to - from) / d, or nothing for a segment of zero length.
cVector PerDistance(const cVector& from, const cVector& to, float d)
{
    return HasLength(d) ? (to - from) * (1.0f / d) : cVector(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

// The velocity at node i that leaves the segment to node i + 1 without curvature at its start,
// given the velocity at the far end. Node i + 1 must exist. Over a distance of 4 covered straight,
// with a far velocity of 1 along it, the result is (3 * 1 - 1) / 2 = 1.
cVector NonUniformSpline::GetStartVelocity(s32 i) const
{
    const SplineData* n = Nodes();
    return (PerDistance(n[i].m_Position, n[i + 1].m_Position, n[i].m_Distance) * 3.0f - n[i + 1].m_Velocity) *
           0.5f;
}

// The mirror image for the segment that ends at node i, so node i - 1 must exist.
cVector NonUniformSpline::GetEndVelocity(s32 i) const
{
    const SplineData* n = Nodes();
    return (PerDistance(n[i - 1].m_Position, n[i].m_Position, n[i - 1].m_Distance) * 3.0f -
            n[i - 1].m_Velocity) *
           0.5f;
}

void NonUniformSpline::BuildSpline()
{
    if (!m_NeedsRebuild || m_Count < 2)
        return;
    SplineData* n = Nodes();
    for (u32 i = 1; i + 1 < m_Count; ++i)
    {
        // The sum of the unit directions into and out of the node, made unit length again. At a
        // corner from +x to +y this is about (0.707, 0.707).
        n[i].m_Velocity = Normalised(Normalised(n[i + 1].m_Position - n[i].m_Position) -
                                     Normalised(n[i - 1].m_Position - n[i].m_Position));
    }
    // The end velocities are derived from their neighbours' velocities, so the inner nodes must be
    // finished first.
    n[0].m_Velocity = GetStartVelocity(0);
    n[m_Count - 1].m_Velocity = GetEndVelocity(static_cast<s32>(m_Count) - 1);
    m_NeedsRebuild = false;
}

// Finds the segment that holds the distance t * m_MaxDistance. Needs at least two nodes. With
// distances 3 and 4, t = 0.5 aims at 3.5, which is segment 1 at u = 0.5 / 4 = 0.125.
void NonUniformSpline::FindSegment(float t, u32& i, float& u) const
{
    const SplineData* n = Nodes();
    const float target = t * m_MaxDistance;
    float before = 0.0f;
    // The loop stops short of the last segment, which is taken by default, so i + 1 is a valid
    // node even when rounding puts the target past the end.
    for (i = 0; i + 2 < m_Count; ++i)
    {
        // Zero-length segments are stepped over.
        if (HasLength(n[i].m_Distance) && before + n[i].m_Distance >= target)
            break;
        before += n[i].m_Distance;
    }
    u = HasLength(n[i].m_Distance) ? (target - before) / n[i].m_Distance : 0.0f;
}

cVector NonUniformSpline::GetPosition(float t)
{
    t = ClampUnit(t);
    const SplineData* n = Nodes();
    if (m_Count == 0)
        return cVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_Count == 1)
        return n[0].m_Position;
    // Two nodes make a straight line, which needs no velocities.
    if (m_Count == 2)
        return n[0].m_Position + (n[1].m_Position - n[0].m_Position) * t;
    BuildSpline();
    n = Nodes();
    u32 i = 0;
    float u = 0.0f;
    FindSegment(t, i, u);
    cVector out(0.0f, 0.0f, 0.0f, 0.0f);
    // Velocities are stored per unit of distance; multiplying by the segment's length turns them
    // into the per-u tangents the Hermite form takes.
    GetPointOnHermiteCurve(n[i].m_Position, n[i + 1].m_Position, n[i].m_Velocity * n[i].m_Distance,
                           n[i + 1].m_Velocity * n[i].m_Distance, u, out);
    return out;
}

cQuat NonUniformSpline::GetOrient(float t)
{
    t = ClampUnit(t);
    const SplineData* n = Nodes();
    cQuat q;
    if (m_Count == 0)
    {
        q.BuildIdentity();
        return q;
    }
    if (m_Count == 1)
        return n[0].m_Orient;
    if (m_Count == 2)
    {
        q.Slerp(n[0].m_Orient, n[1].m_Orient, t);
        return q;
    }
    BuildSpline();
    n = Nodes();
    u32 i = 0;
    float u = 0.0f;
    // The same search as in GetPosition, so the orientation belongs to the position at the same t.
    FindSegment(t, i, u);
    q.Slerp(n[i].m_Orient, n[i + 1].m_Orient, u);
    return q;
}

// Answers the index of the node that starts the segment at t. At t = 1 it answers the node count,
// one past the last index, so the result must be checked before it is used as an index.
s32 NonUniformSpline::GetCurrentNode(float t)
{
    t = ClampUnit(t);
    if (t == 0.0f)
        return 0;
    if (t == 1.0f)
        return static_cast<s32>(m_Count);
    if (m_Count < 3)
        return 0;
    BuildSpline();
    u32 i = 0;
    float u = 0.0f;
    FindSegment(t, i, u);
    return static_cast<s32>(i);
}

void SmoothNonUniformSpline::BuildSpline()
{
    NonUniformSpline::BuildSpline();
    for (int pass = 0; pass < 3; ++pass)
        Smooth();
}

void SmoothNonUniformSpline::Smooth()
{
    if (m_Count < 2)
        return;
    SplineData* n = Nodes();
    // The new velocities are gathered apart, so that each is computed from the old ones of its
    // neighbours and the result does not depend on the order of the nodes.
    std::vector<cVector> updated(m_Count);
    updated[0] = GetStartVelocity(0);
    for (u32 i = 1; i + 1 < m_Count; ++i)
    {
        const float before = n[i - 1].m_Distance;
        const float after = n[i].m_Distance;
        const float total = before + after;
        // Blends the velocities the two adjoining segments ask for, the shorter segment counting
        // more. With 1 before and 3 after, the segment before gets weight 3/4 and the one after
        // 1/4.
        updated[i] = HasLength(total) ? (GetStartVelocity(static_cast<s32>(i)) * before +
                                         GetEndVelocity(static_cast<s32>(i)) * after) *
                                            (1.0f / total)
                                      : cVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
    updated[m_Count - 1] = GetEndVelocity(static_cast<s32>(m_Count) - 1);
    for (u32 i = 0; i < m_Count; ++i)
        n[i].m_Velocity = updated[i];
}

// Sums the straight distances between neighbouring main nodes and sets m_CenterOfMass on the way;
// with fewer than two nodes that stays as it was.
float Spline::GetSplineDistance()
{
    const std::size_t n = m_SplineVec.size();
    float total = 0.0f;
    cVector sum(0.0f, 0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        total += Distance(m_SplineVec[i], m_SplineVec[i + 1]);
        cVector p;
        m_SplineVec[i]->GetPosition(p);
        sum.x += p.x, sum.y += p.y, sum.z += p.z, sum.w += p.w;
    }
    if (n >= 2)
    {
        const float count = static_cast<float>(n - 1);
        m_CenterOfMass = cVector(sum.x / count, sum.y / count, sum.z / count, sum.w / count);
    }
    return total;
}

// The public pointers refer to this object's own members, so copying them member by member would
// leave them aimed at the source.
SplatterPoint::SplatterPoint(const cVector& position, const cVector& normal, std::vector<s32> neighbors)
    : m_pPosition(&m_Position), m_pNormal(&m_Normal), m_NeighborCount(static_cast<s32>(neighbors.size())),
      m_pNeighbor(nullptr), m_Position(position), m_Normal(normal), m_Neighbors(std::move(neighbors))
{
    // Set in the body, when m_Neighbors holds its final storage; an empty list gives a null
    // pointer and a count of 0.
    m_pNeighbor = m_Neighbors.empty() ? nullptr : m_Neighbors.data();
}

// The set owns its points, so they are deleted before the list is emptied.
void SplatterPoints::Clear()
{
    for (SplatterPoint* point : m_SplatterPointsVec)
        delete point;
    m_SplatterPointsVec.clear();
}

SplatterPoints& SplatterPoints::operator=(const SplatterPoints& other)
{
    if (this == &other)
        return *this;
    Clear();
    m_SplatterPointsVec.reserve(other.m_SplatterPointsVec.size());
    for (const SplatterPoint* point : other.m_SplatterPointsVec)
    {
        // Each point is built anew from the values behind the source's pointers, which gives it
        // pointers to its own storage. The source must hold no null point.
        m_SplatterPointsVec.push_back(new ("Entities::SplatterPoint") SplatterPoint(
            *point->m_pPosition, *point->m_pNormal,
            std::vector<s32>(point->m_pNeighbor, point->m_pNeighbor + point->m_NeighborCount)));
    }
    return *this;
}
