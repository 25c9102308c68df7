/*
 * Plays a hop as a fraction of its path. On each free step DoUpdateLocomotor has ComputeConstantT
 * advance m_CurrentT, turns the fraction into a matrix on the spline and makes it the locomotor
 * world matrix; when GetRelativeT has noted the end, DoEndHop replaces that matrix with the
 * landing. The time stamps tie the steps together: m_NowTime must be set before the advance and
 * m_LastUpdateTime after it.
 */
#include "entities/modules/Locomotor/ModuleLocomotorHop.h"

#include <cmath>

#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorHop, ModuleLocomotorHop)

namespace
{
constexpr u32 kNodeCount = 9;
} // namespace

ModuleLocomotorHop::ModuleLocomotorHop(BlueprintModuleLocomotorHop* blueprint, Entity& entity)
    : ModuleLocomotorGeneric(blueprint, entity), m_LastUpdateTime(0u), m_NowTime(0u)
{
    m_MatrixNodePointerList.reserve(kNodeCount);
    for (u32 i = 0; i < kNodeCount; ++i)
    {
        auto* node = new ("Entities::SplineNodeMatrix") SplineNodeMatrix();
        node->AllocateMatrix();
        m_MatrixNodePointerList.push_back(node);
        // The order in, point, out puts the points at indices 1, 4 and 7, which kFirstPoint,
        // kMiddlePoint and kLastPoint depend on.
        switch (i % 3)
        {
        case 0:
            m_Spline.AddInControl(node);
            break;
        case 1:
            m_Spline.AddPoint(node);
            break;
        default:
            m_Spline.AddOutControl(node);
            break;
        }
    }
    m_Spline.FooBalicious();
}

ModuleLocomotorHop::~ModuleLocomotorHop()
{
    // Drops only the pointers; m_Spline owns the nodes, so deleting them here would free them
    // twice.
    m_MatrixNodePointerList.clear();
}

void ModuleLocomotorHop::DoUpdateLocomotor(const cTime& now)
{
    if (IsActivated() && m_IsHopping)
    {
        m_NowTime = now;
        cMatrix m;
        ComputeCurrentSplineMatrix(ComputeConstantT(), m);
        SetWorldMatrix(m);
        if (m_IsAtEndOfHop)
            DoEndHop();
    }
    // Recorded on idle steps too, so a hop's first advance covers one step and not the idle time
    // before it. Contained steps do not come through here, so their time counts toward the next
    // advance.
    m_LastUpdateTime = now;
    // quirk: the generic update then measures a step of 0 ms, so the
    // velocity of the entity reads zero.
    m_PreviousFrame = now;
}

f32 ModuleLocomotorHop::ComputeConstantT()
{
    if (std::fabs(m_HopSpeed) > 1.0e-7f)
    {
        // The whole duration in milliseconds: 3 units at 2 units per second take 1500 ms, so a
        // step of 30 ms adds 0.02. With a speed near zero or a distance of zero, m_CurrentT does
        // not advance.
        const f32 total = (m_TotalPathDistance / m_HopSpeed) * 1000.0f;
        const s32 elapsed = (m_NowTime - m_LastUpdateTime).m_Ticks >> 2;
        if (total != 0.0f && std::isfinite(total))
            m_CurrentT += static_cast<f32>(elapsed) / total;
    }
    return GetRelativeT();
}

f32 ModuleLocomotorHop::GetRelativeT()
{
    m_IsAtEndOfHop = false;
    f32 t = m_CurrentT;
    if (t >= 1.0f)
    {
        m_IsAtEndOfHop = true;
        t = 1.0f;
    }
    // The negated test also turns NaN into 0. Only the returned value is held to the range;
    // m_CurrentT itself may go past 1.
    if (!(t >= 0.0f))
        t = 0.0f;
    return t;
}

void ModuleLocomotorHop::ComputeCurrentSplineMatrix(f32 t, cMatrix& out) const
{
    cVector orient;
    f32 segment = -1.0f;
    m_Spline.GetSplinePosAndSegment(t, SplineNodeMatrix::staticNode, orient, false, segment, true, true);
    // staticNode is a shared scratch node, so its matrix is copied out before another evaluation
    // can overwrite it.
    SplineNodeMatrix::staticNode.GetMatrix(out);
}

void ModuleLocomotorHop::DoEndHop()
{
    cVector a;
    cVector b;
    m_MatrixNodePointerList[kFirstPoint]->GetPosition(a);
    m_MatrixNodePointerList[kLastPoint]->GetPosition(b);
    // Seeded with the last matrix on the spline, since the result of SafeLookAt is ignored.
    cMatrix landing = GetLocomotorWorld();
    (void)SafeLookAt(a, b, m_FinalNormal, landing);
    // Set after the look-at, so the entity ends on the last point whatever translation that call
    // wrote.
    landing.SetTrans(b);
    SetWorldMatrix(landing);
    // m_CurrentT stays at 1 or more, so a new hop has to reset it or it would end on its first
    // step.
    m_IsHopping = false;
}

bool ModuleLocomotorHop::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorHopGet");
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorHopSet");
    // The hop has no writable attributes, so its set table is refused here instead of being passed
    // to the base.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorGeneric::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    const auto& b = *static_cast<const BlueprintModuleLocomotorHop*>(m_pBlueprint);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = FloatBits(b.m_HopHeight);
        return true;
    case 1:
        kilnishParam = FloatBits(b.m_HopHeightMax);
        return true;
    case 2:
        kilnishParam = b.m_DebugDrawHopInfo ? 1 : 0;
        return true;
    case 3:
        kilnishParam = b.m_DebugDrawSpline ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorHop::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32 kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorHopGet");
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorHopSet");
    if (IsTable(variableEnumTypeHash, kSet) || IsTable(variableEnumTypeHash, kGet))
        return false;
    return ModuleLocomotorGeneric::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                        kilnishParam);
}

} // namespace Entities
