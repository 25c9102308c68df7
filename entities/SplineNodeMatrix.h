// A rail spline's main node: a matrix with the rail data of its point (field of
// view, speed, wait, the script to evaluate, the spline to branch to and the
// script's entity).
//
// Nodes read from blueprint files own their matrix (m_OwnsMatrix): the file
// image is big-endian and may move, so nothing points into it. A node made
// over a matrix it does not own leaves that matrix to its owner. Lerp, which
// carries orientation along a rail, comes with the rail locomotors: until then
// it leaves the node as it is. Main thread only.
#pragma once

#include "foundation/core/FloatToInt.h"
#include "foundation/memory/GlobalOperators.h"
#include "hybrids/spline/Spline.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class SplineNodeMatrix final : public SplineNodeBase
{
public:
    // Keeps the pointer (not owned); the wait in whole milliseconds (seconds x
    // 1000 truncated, saturated).
    SplineNodeMatrix(cMatrix* matrix, float fieldOfView, float locomotionSpeed, float waitSeconds,
                     u32 evalScript, u32 branchingSpline, u32 scriptEntityParam)
        : m_pMatrix(matrix), m_FieldOfView(fieldOfView), m_LocomotionSpeed(locomotionSpeed),
          m_WaitTimeMsecs(FloatToS32(waitSeconds * 1000.0f)), m_EvalScript(evalScript),
          m_BranchingSpline(branchingSpline), m_ScriptEntParam(scriptEntityParam)
    {
    }
    // The same over its own copy of the matrix.
    SplineNodeMatrix(const cMatrix& matrix, float fieldOfView, float locomotionSpeed, float waitSeconds,
                     u32 evalScript, u32 branchingSpline, u32 scriptEntityParam)
        : SplineNodeMatrix(new ("Entities::SplineNodeMatrix") cMatrix(matrix), fieldOfView, locomotionSpeed,
                           waitSeconds, evalScript, branchingSpline, scriptEntityParam)
    {
        m_OwnsMatrix = true;
    }
    SplineNodeMatrix(const SplineNodeMatrix&) = delete;
    SplineNodeMatrix& operator=(const SplineNodeMatrix&) = delete;
    ~SplineNodeMatrix() override
    {
        if (m_OwnsMatrix)
            delete m_pMatrix;
    }

    void GetMatrix(cMatrix& out) const override
    {
        if (m_pMatrix != nullptr)
            out = *m_pMatrix;
    }
    void GetPosition(cVector& out) const override
    {
        if (m_pMatrix != nullptr)
            out = m_pMatrix->wa;
    }
    void Lerp(const SplineNodeBase&, const SplineNodeBase&, float, bool) override {}
    void SetPosition(const cVector& position) override
    {
        if (m_pMatrix != nullptr)
            m_pMatrix->wa = position;
    }
    [[nodiscard]] SplineNodeType GetType() const override { return SPLINE_NODE_MATRIX; }
    // Always over its own copy of the matrix.
    [[nodiscard]] SplineNodeBase* Clone() const override
    {
        cMatrix matrix;
        matrix.BuildIdentity();
        GetMatrix(matrix);
        auto* clone = new ("Entities::SplineNodeMatrix")
            SplineNodeMatrix(matrix, m_FieldOfView, m_LocomotionSpeed, 0.0f, m_EvalScript, m_BranchingSpline,
                             m_ScriptEntParam);
        clone->m_WaitTimeMsecs = m_WaitTimeMsecs;
        return clone;
    }

    cMatrix* m_pMatrix;
    bool m_OwnsMatrix = false;
    float m_FieldOfView;
    float m_LocomotionSpeed;
    s32 m_WaitTimeMsecs;
    u32 m_EvalScript;
    u32 m_BranchingSpline;
    u32 m_ScriptEntParam;
};

} // namespace Entities
