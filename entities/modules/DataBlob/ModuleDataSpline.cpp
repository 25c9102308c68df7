/*
 * Answers position queries on an entity's curve in world space, hands out stored points within
 * bounds and lets scripts read a few attributes by number. An evaluation runs in two steps: the
 * spline copied at construction writes its local answer, then the entity's current world matrix
 * moves it, so the copy itself never changes when the entity does. Script reads check the table
 * hash first and pass a foreign table on to ModuleBase. The attribute and type tables reach their
 * user through DataPathModuleTypes.
 */
#include "entities/modules/DataBlob/ModuleDataSpline.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/ModuleTypes.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleDataSpline, ModuleDataSpline)
KILNOR_MODULE_FACTORY(BlueprintModuleDataPointList, ModuleDataPointList)
KILNOR_MODULE_FACTORY(BlueprintModuleDataRibbon, ModuleDataRibbon)

namespace
{

// Turns a direction by the matrix axes only: translation is left out and w becomes 0, since a
// direction has no place. Any scale in the axes stays in the result, as nothing normalises it.
// With xa = (0, 2, 0) and v = (3, 0, 0) the answer is (0, 6, 0).
cVector Rotate(const cMatrix& m, const cVector& v)
{
    cVector out = m.xa * v.x + m.ya * v.y + m.za * v.z;
    out.w = 0.0f;
    return out;
}

// A data module's debug rows: its Get table answers them at these ids.
bool DebugAnswer(s32 id, s32 drawId, bool draw, u32 colour, s32& out)
{
    // Two consecutive ids belong to the caller: with drawId 2, id 2 gives the flag as 0 or 1 and
    // id 3 the colour. Any other id returns false and leaves out as it was. The colour keeps its
    // bits but may read as negative: 0xFF0000FF comes out as -16776961.
    if (id == drawId)
        out = draw ? 1 : 0;
    else if (id == drawId + 1)
        out = static_cast<s32>(colour);
    else
        return false;
    return true;
}

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsPointList[] = {
    KILNOR_BASE_ROWS(BlueprintModuleDataPointList),
    KILNOR_ROW(BlueprintModuleDataPointList, "PointList", m_PointList, "cVector*"),
    KILNOR_ROW(BlueprintModuleDataPointList, "PointListSizeInBytes", m_PointListSizeInBytes, "U32"),
    KILNOR_ROW(BlueprintModuleDataPointList, "DebugDraw", m_DebugDraw, "bool"),
    KILNOR_ROW(BlueprintModuleDataPointList, "DebugColor", m_DebugColor, "U32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsRibbon[] = {
    KILNOR_BASE_ROWS(BlueprintModuleDataRibbon),
    KILNOR_ROW(BlueprintModuleDataRibbon, "Ribbon", m_Ribbon, "Ribbon"),
    KILNOR_ROW(BlueprintModuleDataRibbon, "DebugDraw", m_DebugDraw, "bool"),
    KILNOR_ROW(BlueprintModuleDataRibbon, "DebugColor", m_DebugColor, "U32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsSpline[] = {
    KILNOR_BASE_ROWS(BlueprintModuleDataSpline),
    KILNOR_ROW(BlueprintModuleDataSpline, "Spline", m_Spline, "Spline"),
    KILNOR_ROW(BlueprintModuleDataSpline, "MatrixSpline", m_MatrixSpline, "Spline"),
    KILNOR_ROW(BlueprintModuleDataSpline, "DebugDraw", m_DebugDraw, "bool"),
    KILNOR_ROW(BlueprintModuleDataSpline, "DebugColor", m_DebugColor, "U32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoPointList;
InfoBlueprintModule s_InfoRibbon;
InfoBlueprintModule s_InfoSpline;

const Registration::ModuleTypeRow kDataPathTypes[] = {
    {1, 2, "BlueprintModuleDataPointList", &s_InfoPointList, &BlueprintModuleDataPointList::Construct,
     nullptr, s_VarsPointList},
    {3, 2, "BlueprintModuleDataRibbon", &s_InfoRibbon, &BlueprintModuleDataRibbon::Construct, nullptr,
     s_VarsRibbon},
    {4, 2, "BlueprintModuleDataSpline", &s_InfoSpline, &BlueprintModuleDataSpline::Construct, nullptr,
     s_VarsSpline},
};

} // namespace

std::span<const Registration::ModuleTypeRow> DataPathModuleTypes()
{
    return kDataPathTypes;
}

// A deep copy rather than one sharing the blueprint's nodes: the module then
// never reads blueprint data freed by an unload.
ModuleDataSpline::ModuleDataSpline(BlueprintModuleDataSpline* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity),
      m_SplineCopy(blueprint->m_Spline.GetCountSplinePoints() > 0 ? blueprint->m_Spline
                                                                  : blueprint->m_MatrixSpline)
{
    // Both are measured on the copy, so they fit whichever of the two curves was chosen; scale in
    // the entity's matrix does not enter the length.
    m_SplineDist = m_SplineCopy.GetSplineDistance();
    m_CenterOfMass = m_SplineCopy.GetCenterOfMass();
}

// Expects a node still in local space: a second call on the same node would apply the matrix
// twice. The direction is turned only when calcOrient asked for one; otherwise it stays as the
// spline left it.
void ModuleDataSpline::ToWorld(SplineNodeBase& node, cVector& direction, bool calcOrient) const
{
    const cMatrix& world = m_Entity.GetWorldMatrix();
    cVector position;
    node.GetPosition(position);
    cVector moved = world.Apply(position);
    moved.w = 1.0f;
    node.SetPosition(moved);
    if (calcOrient)
        direction = Rotate(world, direction);
}

void ModuleDataSpline::GetSplinePosFast(f32 t, cVector& out) const
{
    cVector local = out;
    m_SplineCopy.GetSplinePosFast(t, local);
    out = m_Entity.GetWorldMatrix().Apply(local);
}

void ModuleDataSpline::GetSplinePos(f32 t, SplineNodeBase& node, cVector& direction, bool calcOrient,
                                    bool remap) const
{
    m_SplineCopy.GetSplinePos(t, node, direction, calcOrient, remap);
    ToWorld(node, direction, calcOrient);
}

void ModuleDataSpline::GetSplinePosAndSegment(f32 t, SplineNodeBase& node, cVector& direction,
                                              bool calcOrient, f32& segment, bool remap, bool bForeward) const
{
    m_SplineCopy.GetSplinePosAndSegment(t, node, direction, calcOrient, segment, remap, bForeward);
    ToWorld(node, direction, calcOrient);
}

bool ModuleDataSpline::GetSplineNode(u32 index, cVector& position) const
{
    // An empty spline has no valid index, so this fails for 0 too and leaves position untouched.
    // The answer does not pass through ToWorld and stays in local space.
    if (index >= m_SplineCopy.GetCountSplinePoints())
        return false;
    m_SplineCopy.GetSplineNode(index, position);
    return true;
}

bool ModuleDataSpline::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleDataSplineGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const auto& b = *static_cast<const BlueprintModuleDataSpline*>(m_pBlueprint);
    return DebugAnswer(variableEnumAttributeId, 2, b.m_DebugDraw, b.m_DebugColor, kilnishParam);
}

bool ModuleDataSpline::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32 kilnishParam)
{
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

// A point takes 16 bytes and the division rounds down, so a partial point at the end is dropped:
// 40 bytes over an array of 5 give min(5, 2) = 2.
s32 ModuleDataPointList::GetPointListCount() const
{
    const BlueprintModuleDataPointList& b = Data();
    // A byte count past the array counts only the array's points.
    return static_cast<s32>(std::min(b.m_PointList.GetCount(), b.m_PointListSizeInBytes / 16u));
}

const cVector* ModuleDataPointList::GetPoint(s32 index) const
{
    // Rejects every index when the count is 0. The pointer leads into the blueprint's own array,
    // so it holds only as long as that data does.
    if (index < 0 || index >= GetPointListCount())
        return nullptr;
    return Data().m_PointList.GetData() + index;
}

bool ModuleDataPointList::GetPoint(s32 index, cVector& point) const
{
    const cVector* stored = GetPoint(index);
    if (stored == nullptr)
        return false;
    point = *stored;
    return true;
}

bool ModuleDataPointList::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleDataPointListGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleDataPointList& b = Data();
    // Ids follow the order of the table's own rows: 1 is the byte size as stored, not cut to the
    // array, then 2 and 3 are the debug pair. Id 0, the point array, has no answer.
    if (variableEnumAttributeId == 1)
    {
        kilnishParam = static_cast<s32>(b.m_PointListSizeInBytes);
        return true;
    }
    return DebugAnswer(variableEnumAttributeId, 2, b.m_DebugDraw, b.m_DebugColor, kilnishParam);
}

bool ModuleDataPointList::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleDataRibbon::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleDataRibbonGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const auto& b = *static_cast<const BlueprintModuleDataRibbon*>(m_pBlueprint);
    // The ribbon has one row before its debug pair, so the pair starts at 1 where the spline and
    // the point list start at 2.
    return DebugAnswer(variableEnumAttributeId, 1, b.m_DebugDraw, b.m_DebugColor, kilnishParam);
}

bool ModuleDataRibbon::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32 kilnishParam)
{
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities
