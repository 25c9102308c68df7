// Curves read from blueprint data: splines of nodes with incoming and outgoing
// control points, ribbons (two splines bounding a path) and splatter points.
//
// This is their data half: building, finalising, copying and destruction.
// A spline owns its main and control nodes (handed over with AddPoint and the
// control calls) and deletes them when destroyed; copies are deep, each node
// cloned, so a copy and its source are destroyed independently. Evaluation and
// look-ups come with the curve users. Main thread only.
#pragma once

#include <vector>

#include "foundation/math/Matrix.h"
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
    void Lerp(const SplineNodeBase&, const SplineNodeBase&, float, bool) override {}
    void SetPosition(const cVector& position) override { point = position; }
    [[nodiscard]] SplineNodeType GetType() const override { return SPLINE_NODE_VECTOR; }
    [[nodiscard]] SplineNodeBase* Clone() const override;

    alignas(16) cVector point;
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
    // segments' shares of the chord length. Nothing with no main points.
    void FooBalicious();
    // Deletes the nodes it owns and empties every list.
    void Clear();

    [[nodiscard]] u32 GetCountSplinePoints() const { return static_cast<u32>(m_SplineVec.size()); }
    // The sum of the straight distances between consecutive main points; sets
    // the centre of mass to the mean of all main points but the last.
    float GetSplineDistance();
    [[nodiscard]] const cVector& GetCenterOfMass() const { return m_CenterOfMass; }

    std::vector<SplineNodeBase*> m_SplineVec;
    bool m_Copy = false;
    std::vector<SplineNodeBase*> m_ControlVec;
    std::vector<SplineNodeBase*> m_PointsVec;
    std::vector<float> m_PcntVec;
    std::vector<cVector> m_TetherRefVec;
    cVector m_CenterOfMass{0.0f, 0.0f, 0.0f, 0.0f};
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

    Spline m_SplineA;
    Spline m_SplineB;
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
