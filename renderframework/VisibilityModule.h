// The portal and cell visibility module: a static render module at priority
// -10, so it runs ahead of the other render modules. Its queries answer for
// the current visibility level; no level is loaded yet, so every cell mask is
// empty, no view sees through a portal and no pointer is a zone.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "streaming/ZoneVisibility.h"

namespace Visibility
{

class VisibilityModule final : public iModule
{
public:
    static VisibilityModule* GetSingleton();

    const char* GetpModuleName() const override { return "VisibilityModule"; }
    s32 GetPriority() const override { return -10; }

    static bool IsLevelLoaded() { return false; }
    // The cells an oriented box (matrix, half extents) touches.
    static CellMask CellMaskFromOBBox(const cMatrix& box, const cVector& extents, const CellMask& hint);
    // The cells of the mask that hold the point.
    static CellMask CellMaskFromPoint(const CellMask& mask, const cVector& point);
    // The first cell of the mask that holds the point; -1 when none.
    static s32 CellFromCellMaskContainingPoint(const CellMask& mask, const cVector& point);
    // The cells the last full view sees; null without a level.
    static const CellMask* GetVisibleCellMask() { return nullptr; }
    static Zone* DynamicCastToZone(const void*) { return nullptr; }

private:
    VisibilityModule() = default;
    static VisibilityModule s_Singleton;
};

class CVisibilityCull
{
public:
    // The view that sees the cell through a teleporting portal; null when the
    // cell is seen in the view itself.
    static sRenderView* GetTeleportalViewForCell(s32) { return nullptr; }
};

} // namespace Visibility
