// The portal and cell visibility: the module that owns the current level
// (a static render module at priority -10, so it runs ahead of the other
// render modules) and the cull it runs at each render update, walking the
// portal graph out from the camera's cell. Without a level every query
// answers "nothing" (32767 for a cell, -1 for a zone, null, an empty mask).
// Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Visibility/VisibilityLevel.h"
#include "streaming/ZoneVisibility.h"

namespace Visibility
{

// Settings (constants of the configuration).
extern bool bcullenable;        // culling on; off: no visible mask, no cull
extern bool gTeleportalsEnable; // teleporting portals traversed
extern bool gCullClipSpace;     // portal boxes in clip space, else the world-space variant

struct SBoundingBox
{
    cVector Min;
    cVector Max;
    bool Intersection2D(const SBoundingBox& other, SBoundingBox& out) const;
};

class CVisibilityCull
{
public:
    static constexpr u32 kMaxViews = 8;
    static constexpr u32 kMaxDepth = 5;
    static constexpr u32 kMaxClipBoxes = 8;

    // Forgets the last cull's cells (a frame without a full view sees none).
    static void Clear() { mvisiblecells = CellMask{}; }
    // The cull from the camera's cell.
    static void ComputeVisibleCellMask(const Level* level, const sRenderView& view, s32 cell);
    // The cells the last cull found; null when culling is off.
    static const CellMask* GetVisibleCellMask() { return bcullenable ? &mvisiblecells : nullptr; }
    // The view to draw the cell with: the view itself in another world; else
    // the view through which the cell was reached (entry 0, the culled view's
    // copy, when none).
    static sRenderView* GetTeleportalViewForCell(sRenderView& view, s32 cell);
    static cMatrix GetTeleportalTransformFromCellToCell(s32 from, s32 to);
    // quirk: no cell has a matrix of its own.
    static const cMatrix* GetMatrixForCell(const CellMask&) { return nullptr; }
    static u32 GetNumVisibleTeleportalViews() { return mNumVisibleTeleportalViews; }
    static sRenderView& GetTeleportalView(u32 i) { return mTeleportalView[i < kMaxViews ? i : 0]; }
    static u32 GetNumCellClipBoxes() { return mNumCellClipBoxes; }

    // The flood of the oriented-box query (portal flags not looked at).
    static void RecursiveComputeCellMaskFromOBB(const Level& level, const cMatrix& box,
                                                const cVector& halfExtents, s32 cell, CellMask& mask);

private:
    static void Visit(const sRenderView& view, s32 cell, const SBoundingBox& clip, u32 depth);
    static void Traverse(const sRenderView& view, const Cell& cell, const SBoundingBox& clip,
                         const CellMask& visibleAtEntry, const Portal& portal, const Teleportal* teleportal,
                         u32 depth);
    static void AddCellClipBox(s32 cell, const SBoundingBox& box);

    static const Level* mLevel;
    static CellMask mvisiblecells;
    static sRenderView mTeleportalView[kMaxViews];
    static u32 mNumVisibleTeleportalViews;
    static u8 mCellToTeleportalViewIndex[CellMask::kBits];
    static cMatrix mTeleportalTransform[kMaxViews];
    static cMatrix mTeleportalTransformInverse[kMaxViews];
    struct CellClipBox
    {
        s32 mCell;
        SBoundingBox mBox;
    };
    static CellClipBox mCellClipBoxes[kMaxClipBoxes];
    static u32 mNumCellClipBoxes;
    static u8 mCellToClipIndex[CellMask::kBits];
};

// The portal's box in the view's clip space: false when it cannot be seen;
// `made` false when it straddles the near plane (seen, no box).
bool GenerateClipBox(const sRenderView& view, const Portal& portal, bool& made, SBoundingBox& box);
// The same by clipping the polygon's edges to the side planes in world space.
bool GenerateClipBoxWorldSpace(const sRenderView& view, const Portal& portal, bool& made, SBoundingBox& box);
// True when an occluder of the cell hides the portal from the view's eye.
bool PortalHiddenByOccluders(const cVector& eye, const Portal& portal, const Occluder* occluders, u32 count);

class VisibilityModule final : public iModule
{
public:
    static VisibilityModule* GetSingleton();

    const char* GetpModuleName() const override { return "VisibilityModule"; }
    s32 GetPriority() const override { return -10; }
    eCallResult RenderUpdate(sRenderScene& scene, const cTime& time) override;

    static void SetLevel(Level* level);
    static Level* GetLevel() { return s_Singleton.mLevel; }
    static bool IsLevelLoaded() { return s_Singleton.mLevel != nullptr; }

    static s32 CellFromPoint(const cVector& p);
    static s32 CellFromPoint(const cVector& p, s32 hint);
    static s32 CellFromCameraPosition(const cVector& p, s32 hint) { return CellFromPoint(p, hint); }
    // quirk: the search stops at the first mask cell past the level's count.
    static s32 CellFromCellMaskContainingPoint(const CellMask& mask, const cVector& point);
    static CellMask CellMaskFromPoint(const CellMask& mask, const cVector& point);
    static CellMask CellMaskFromSphere(const cVector& sphere);
    static CellMask CellMaskFromOBBox(const cMatrix& box, const cVector& extents, const CellMask& hint);
    static s32 ZoneFromPoint(const cVector& p);
    static const Zone* FindZone(const cVector& p);
    static const Zone* FindZone(const char* name);
    static s32 FindZoneIndex(const char* name);
    // The cell whose name from its ninth character on is `name`.
    static const Cell* FindCell(const char* name);
    static const Cell* FindCellInZone(const Zone* zone, const cVector& p);
    static Zone* DynamicCastToZone(const void* pointer);
    static const CellMask* GetVisibleCellMask() { return CVisibilityCull::GetVisibleCellMask(); }

    // Streaming's view of the visibility (installed by start-up).
    static VOQ::iZoneVisibility* GetZoneVisibility();
    // The current level's zones, for the game flow; -1 without a level.
    static s32 GetZoneCount();
    // Levels refused so far.
    static u32 GetRefusedCount() { return s_Refused; }
    static u32 s_Refused;

private:
    VisibilityModule() = default;
    static VisibilityModule s_Singleton;
    Level* mLevel = nullptr;
    CellMask mResidentCells; // not used
};

} // namespace Visibility
