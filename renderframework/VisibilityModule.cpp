/*
 * Answers the cell queries with nothing: an empty mask for the box and the point, and -1 for the
 * search, whatever the caller passes in.
 */
#include "renderframework/VisibilityModule.h"

namespace Visibility
{

VisibilityModule VisibilityModule::s_Singleton;

VisibilityModule* VisibilityModule::GetSingleton()
{
    return &s_Singleton;
}

CellMask VisibilityModule::CellMaskFromOBBox(const cMatrix&, const cVector&, const CellMask&)
{
    return CellMask{};
}

CellMask VisibilityModule::CellMaskFromPoint(const CellMask&, const cVector&)
{
    return CellMask{};
}

s32 VisibilityModule::CellFromCellMaskContainingPoint(const CellMask&, const cVector&)
{
    return -1;
}

} // namespace Visibility
