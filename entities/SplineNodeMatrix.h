// A rail spline's main node: a matrix with the rail data of its point (field of
// view, speed, wait, the script to run when a rail reaches it, the spline to
// branch to and the script's entity).
//
// Nodes read from blueprint files own their matrix (m_OwnsMatrix): the file
// image is big-endian and may move, so nothing points into it. A node made over
// a matrix it does not own leaves that matrix to its owner. A node without a
// matrix (the default) is never evaluated into: its matrix operations do
// nothing until SetMatrix or AllocateMatrix gives it one. Lerp carries the rail
// data and the orientation along a spline: field of view and speed blend
// linearly, the rotation spherically, the node keeps its own translation.
// staticNode is the rails' shared evaluation node (over a matrix of its own in
// static storage). Main thread only.
#pragma once

#include "foundation/core/FloatToInt.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "foundation/memory/GlobalOperators.h"
#include "hybrids/spline/Spline.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class SplineNodeMatrix final : public SplineNodeBase
{
public:
    static SplineNodeMatrix staticNode;

    // No matrix; field of view 60, speed and wait 0, no script, branch or entity.
    SplineNodeMatrix() = default;
    // Keeps the pointer (not owned); the wait in whole milliseconds (seconds x
    // 1000 truncated, saturated).
    SplineNodeMatrix(cMatrix* matrix, float fov, float locoSpeed, float waitSeconds, u32 evalScript,
                     u32 branchingSpline, u32 scriptEntParam)
        : m_pMat(matrix), m_FOV(fov), m_LocoSpeed(locoSpeed),
          m_WaitTimeMsecs(FloatToS32(waitSeconds * 1000.0f)), m_EvalScript(evalScript),
          m_BranchingSpline(branchingSpline), m_ScriptEntParam(scriptEntParam)
    {
    }
    // The same over its own copy of the matrix.
    SplineNodeMatrix(const cMatrix& matrix, float fov, float locoSpeed, float waitSeconds, u32 evalScript,
                     u32 branchingSpline, u32 scriptEntParam)
        : SplineNodeMatrix(nullptr, fov, locoSpeed, waitSeconds, evalScript, branchingSpline, scriptEntParam)
    {
        SetMatrix(matrix);
    }
    SplineNodeMatrix(const SplineNodeMatrix&) = delete;
    SplineNodeMatrix& operator=(const SplineNodeMatrix&) = delete;
    ~SplineNodeMatrix() override
    {
        if (m_OwnsMatrix)
            delete m_pMat;
    }

    void GetMatrix(cMatrix& out) const override
    {
        if (m_pMat != nullptr)
            out = *m_pMat;
    }
    void GetPosition(cVector& out) const override
    {
        if (m_pMat != nullptr)
            out = m_pMat->wa;
    }
    void Lerp(const SplineNodeBase& a, const SplineNodeBase& b, float t, bool bForeward) override
    {
        const auto* from = dynamic_cast<const SplineNodeMatrix*>(&a);
        const auto* to = dynamic_cast<const SplineNodeMatrix*>(&b);
        if (from == nullptr || to == nullptr || m_pMat == nullptr || from->m_pMat == nullptr ||
            to->m_pMat == nullptr)
            return;
        m_FOV = from->m_FOV + (to->m_FOV - from->m_FOV) * t;
        m_LocoSpeed = from->m_LocoSpeed + (to->m_LocoSpeed - from->m_LocoSpeed) * t;
        const SplineNodeMatrix& data = (bForeward && t < 1.0f) || (!bForeward && t == 0.0f) ? *from : *to;
        m_WaitTimeMsecs = data.m_WaitTimeMsecs;
        m_EvalScript = data.m_EvalScript;
        m_BranchingSpline = data.m_BranchingSpline;
        m_ScriptEntParam = data.m_ScriptEntParam;
        const cVector position = m_pMat->wa;
        cQuat q0;
        cQuat q1;
        q0.FromMatrix(*from->m_pMat);
        q1.FromMatrix(*to->m_pMat);
        cQuat q;
        q.Slerp(q0, q1, t);
        q.ToMatrix(*m_pMat);
        m_pMat->SetTrans(position);
    }
    // The translation, fourth component 1.
    void SetPosition(const cVector& position) override
    {
        if (m_pMat != nullptr)
            m_pMat->SetTrans(position);
    }
    [[nodiscard]] SplineNodeType GetType() const override { return SPLINE_NODE_MATRIX; }
    // Copies into the node's matrix, first giving it its own when it has none.
    void SetMatrix(const cMatrix& matrix)
    {
        AllocateMatrix();
        *m_pMat = matrix;
    }
    // Gives the node its own identity matrix, once.
    void AllocateMatrix()
    {
        if (m_pMat != nullptr)
            return;
        m_pMat = new ("cMatrix") cMatrix;
        m_pMat->BuildIdentity();
        m_OwnsMatrix = true;
    }
    // Always over its own copy of the matrix (none for a node without).
    [[nodiscard]] SplineNodeBase* Clone() const override
    {
        auto* clone = new ("Entities::SplineNodeMatrix") SplineNodeMatrix(
            nullptr, m_FOV, m_LocoSpeed, 0.0f, m_EvalScript, m_BranchingSpline, m_ScriptEntParam);
        clone->m_WaitTimeMsecs = m_WaitTimeMsecs;
        if (m_pMat != nullptr)
            clone->SetMatrix(*m_pMat);
        return clone;
    }

    cMatrix* m_pMat = nullptr;
    float m_FOV = 60.0f;
    float m_LocoSpeed = 0.0f;
    s32 m_WaitTimeMsecs = 0;
    u32 m_EvalScript = 0xFFFFFFFFu;
    u32 m_BranchingSpline = 0xFFFFFFFFu;
    u32 m_ScriptEntParam = 0xFFFFFFFFu;
    bool m_OwnsMatrix = false;
};

// The shared node's own matrix: static storage, so that making it takes
// nothing from the heap before the program starts.
inline cMatrix g_SplineNodeMatrixStaticMatrix;
inline SplineNodeMatrix SplineNodeMatrix::staticNode{
    &g_SplineNodeMatrixStaticMatrix, 60.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

} // namespace Entities
