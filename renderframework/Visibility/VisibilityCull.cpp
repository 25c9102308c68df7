#include <cmath>

#include "renderframework/RenderFrameWork.h"
#include "renderframework/Visibility/VisibilityModule.h"

namespace Visibility
{

bool bcullenable = true;
bool gTeleportalsEnable = true;
bool gCullClipSpace = true;

const Level* CVisibilityCull::mLevel = nullptr;
CellMask CVisibilityCull::mvisiblecells;
sRenderView CVisibilityCull::mTeleportalView[kMaxViews];
u32 CVisibilityCull::mNumVisibleTeleportalViews = 1;
u8 CVisibilityCull::mCellToTeleportalViewIndex[CellMask::kBits] = {};
cMatrix CVisibilityCull::mTeleportalTransform[kMaxViews];
cMatrix CVisibilityCull::mTeleportalTransformInverse[kMaxViews];
CVisibilityCull::CellClipBox CVisibilityCull::mCellClipBoxes[kMaxClipBoxes];
u32 CVisibilityCull::mNumCellClipBoxes = 0;
u8 CVisibilityCull::mCellToClipIndex[CellMask::kBits] = {};

namespace
{
constexpr f32 kSideTolerance = 0.00001f;
constexpr f32 kParallel = 0.00001f;
constexpr u32 kMaxOccluderPoints = 8;

struct Vector2
{
    f32 x;
    f32 y;
};

Vector2 Flatten(const cVector& v, u32 axis)
{
    switch (axis)
    {
    case 0:
        return {v.y, v.z};
    case 1:
        return {v.x, v.z};
    default:
        return {v.x, v.y};
    }
}

f32 CrossZ(const Vector2& a, const Vector2& b)
{
    return a.x * b.y - a.y * b.x;
}

f32 Distance(const cPlane& plane, const cVector& p)
{
    return plane.normal % p + plane.offset;
}

// The outcode of a corner against the camera's side and near planes.
u32 Outcode(const cCamera& cam, const cVector& p)
{
    u32 code = 0;
    code |= Distance(cam.mRight, p) < -kSideTolerance ? 1u : 0u;
    code |= Distance(cam.mLeft, p) < -kSideTolerance ? 2u : 0u;
    code |= Distance(cam.mTop, p) < -kSideTolerance ? 4u : 0u;
    code |= Distance(cam.mBottom, p) < -kSideTolerance ? 8u : 0u;
    code |= Distance(cam.mFront, p) < -cam.mNear ? 16u : 0u;
    return code;
}

SBoundingBox Empty()
{
    SBoundingBox b;
    b.Min.Set(1.0f, 1.0f, 1.0f, 1.0f);
    b.Max.Set(-1.0f, -1.0f, -1.0f, -1.0f);
    return b;
}

void Grow(SBoundingBox& b, const cVector& p)
{
    b.Min.x = p.x < b.Min.x ? p.x : b.Min.x;
    b.Min.y = p.y < b.Min.y ? p.y : b.Min.y;
    b.Max.x = p.x > b.Max.x ? p.x : b.Max.x;
    b.Max.y = p.y > b.Max.y ? p.y : b.Max.y;
}

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}
} // namespace

bool SBoundingBox::Intersection2D(const SBoundingBox& other, SBoundingBox& out) const
{
    out = *this;
    out.Min.x = Min.x > other.Min.x ? Min.x : other.Min.x;
    out.Min.y = Min.y > other.Min.y ? Min.y : other.Min.y;
    out.Max.x = Max.x < other.Max.x ? Max.x : other.Max.x;
    out.Max.y = Max.y < other.Max.y ? Max.y : other.Max.y;
    return out.Min.x <= out.Max.x && out.Min.y <= out.Max.y;
}

bool GenerateClipBox(const sRenderView& view, const Portal& portal, bool& made, SBoundingBox& box)
{
    box = Empty();
    made = false;
    const cCamera& cam = view.mCam;
    u32 all = ~0u;
    u32 any = 0;
    for (u32 i = 0; i < portal.NumVertices(); ++i)
    {
        const u32 code = Outcode(cam, portal.Vertex(i));
        all &= code;
        any |= code;
    }
    if ((any & 16u) != 0)
    {
        // Straddling the near plane: seen without a box, unless every corner
        // is behind it or all share a side.
        return (all & 16u) == 0 && (all & 15u) == 0;
    }
    for (u32 i = 0; i < portal.NumVertices(); ++i)
    {
        Grow(box, view.mCullMat.ApplyPers(portal.Vertex(i)));
    }
    made = true;
    return true;
}

bool GenerateClipBoxWorldSpace(const sRenderView& view, const Portal& portal, bool& made, SBoundingBox& box)
{
    box = Empty();
    made = false;
    const cCamera& cam = view.mCam;
    const cPlane* sides[4] = {&cam.mLeft, &cam.mRight, &cam.mTop, &cam.mBottom};
    u32 all = ~0u;
    const u32 n = portal.NumVertices();
    for (u32 i = 0; i < n; ++i)
    {
        const cVector p = portal.Vertex(i);
        u32 code = 0;
        for (u32 s = 0; s < 4; ++s)
        {
            code |= Distance(*sides[s], p) < -kSideTolerance ? 1u << s : 0u;
        }
        code |= Distance(cam.mFront, p) < -kSideTolerance ? 16u : 0u;
        all &= code;
    }
    if (all != 0)
    {
        return false;
    }
    u32 edges = 0;
    for (u32 i = 0; i < n; ++i)
    {
        cVector a = portal.Vertex(i);
        cVector b = portal.Vertex((i + 1) % n);
        bool kept = true;
        for (u32 s = 0; s < 4 && kept; ++s)
        {
            const f32 da = Distance(*sides[s], a);
            const f32 db = Distance(*sides[s], b);
            if (da < 0.0f && db < 0.0f)
            {
                kept = false;
            }
            else if (da < 0.0f || db < 0.0f)
            {
                const cVector cut = a + (b - a) * (da / (da - db));
                (da < 0.0f ? a : b) = cut;
            }
        }
        if (!kept)
        {
            continue;
        }
        ++edges;
        Grow(box, view.mCullMat.ApplyPers(a));
        Grow(box, view.mCullMat.ApplyPers(b));
    }
    made = edges > 1;
    return true;
}

bool PortalHiddenByOccluders(const cVector& eye, const Portal& portal, const Occluder* occluders, u32 count)
{
    for (u32 o = 0; occluders != nullptr && o < count; ++o)
    {
        const Occluder& occ = occluders[o];
        const cVector plane = occ.PlaneOf();
        const f32 dE = plane % eye + plane.w;
        const u32 axis = occ.ProjectionAxis();
        const Vector2 e2 = Flatten(eye, axis);
        Vector2 points[kMaxOccluderPoints];
        u32 stored = 0;
        bool candidate = true;
        for (u32 i = 0; i < portal.NumVertices() && candidate; ++i)
        {
            const cVector toCorner = eye - portal.Vertex(i);
            const f32 d = plane % toCorner;
            if (std::fabs(d) <= kParallel)
            {
                continue;
            }
            const f32 t = dE / d;
            if (t < 0.0f || t > 1.0f || stored == kMaxOccluderPoints)
            {
                candidate = false;
                break;
            }
            const Vector2 c2 = Flatten(toCorner, axis);
            points[stored++] = {e2.x - t * c2.x, e2.y - t * c2.y};
        }
        // decision: an occluder that kept no point (the eye in its plane)
        // hides nothing.
        if (!candidate || stored == 0 || occ.NumVertices() == 0)
        {
            continue;
        }
        bool inside = true;
        const u32 corners = occ.NumVertices();
        for (u32 i = 0; i < corners && inside; ++i)
        {
            const u32 j = (i + 1) % corners;
            const Vector2 edge{occ.X(j) - occ.X(i), occ.Y(j) - occ.Y(i)};
            for (u32 k = 0; k < stored && inside; ++k)
            {
                const Vector2 rel{points[k].x - occ.X(i), points[k].y - occ.Y(i)};
                inside = CrossZ(edge, rel) >= 0.0f;
            }
        }
        if (inside)
        {
            return true;
        }
    }
    return false;
}

void CVisibilityCull::ComputeVisibleCellMask(const Level* level, const sRenderView& view, s32 cell)
{
    mTeleportalView[0] = view;
    mTeleportalTransform[0] = Identity();
    mTeleportalTransformInverse[0] = Identity();
    mNumVisibleTeleportalViews = 1;
    for (u8& v : mCellToTeleportalViewIndex)
    {
        v = 0;
    }
    mvisiblecells = CellMask{};
    mLevel = level;
    // decision: cells from 128 are no cell (their tables hold 128 entries).
    if (!bcullenable || level == nullptr || cell < 0 || static_cast<u32>(cell) >= level->NumCells() ||
        cell >= CellMask::kBits)
    {
        return;
    }
    mNumCellClipBoxes = 0;
    for (u8& c : mCellToClipIndex)
    {
        c = 255;
    }
    SBoundingBox full;
    full.Min.Set(-1.0f, -1.0f, 0.0f, 0.0f);
    full.Max.Set(1.0f, 1.0f, 0.0f, 0.0f);
    Visit(mTeleportalView[0], cell, full, 0);
    for (u32 v = 1; v < mNumVisibleTeleportalViews; ++v)
    {
        mTeleportalTransformInverse[v] = mTeleportalTransform[v].Invert4x3();
    }
    // quirk: each cell box's scale-and-offset matrix is made and nothing
    // reads it.
    for (u32 b = 0; b < mNumCellClipBoxes; ++b)
    {
        const SBoundingBox& box = mCellClipBoxes[b].mBox;
        cMatrix m = Identity();
        const f32 w = box.Max.x - box.Min.x;
        const f32 h = box.Max.y - box.Min.y;
        if (w > 0.0f && h > 0.0f)
        {
            m.xa.x = 2.0f / w;
            m.ya.y = 2.0f / h;
            m.wa.x = -(box.Min.x + box.Max.x) / w;
            m.wa.y = -(box.Min.y + box.Max.y) / h;
        }
        (void)m;
    }
}

void CVisibilityCull::AddCellClipBox(s32 cell, const SBoundingBox& box)
{
    u8& index = mCellToClipIndex[cell];
    if (index != 255)
    {
        SBoundingBox& b = mCellClipBoxes[index].mBox;
        Grow(b, box.Min);
        Grow(b, box.Max);
        return;
    }
    if (mNumCellClipBoxes < kMaxClipBoxes)
    {
        index = static_cast<u8>(mNumCellClipBoxes);
        mCellClipBoxes[mNumCellClipBoxes++] = {cell, box};
    }
}

void CVisibilityCull::Visit(const sRenderView& view, s32 cell, const SBoundingBox& clip, u32 depth)
{
    if (depth >= kMaxDepth || cell < 0 || cell >= CellMask::kBits)
    {
        return;
    }
    mvisiblecells.SetBit(cell);
    AddCellClipBox(cell, clip);
    mCellToTeleportalViewIndex[cell] = static_cast<u8>(&view - mTeleportalView);
    const CellMask atEntry = mvisiblecells;
    const Cell& c = mLevel->Cells()[cell];
    for (u32 p = 0; p < c.NumPortals(); ++p)
    {
        Traverse(view, c, clip, atEntry, c.GetPortal(p), nullptr, depth);
    }
    for (u32 t = 0; gTeleportalsEnable && t < c.NumTeleportals(); ++t)
    {
        const Teleportal& tp = c.GetTeleportal(t);
        Traverse(view, c, clip, atEntry, tp.AsPortal(), &tp, depth);
    }
}

void CVisibilityCull::Traverse(const sRenderView& view, const Cell& cell, const SBoundingBox& clip,
                               const CellMask& visibleAtEntry, const Portal& portal,
                               const Teleportal* teleportal, u32 depth)
{
    if (portal.NumVertices() == 0 || portal.IsClosed())
    {
        return;
    }
    const s32 next = mLevel->CellIndex(portal.ConnectedCell());
    if (visibleAtEntry.GetBit(next))
    {
        return;
    }
    const sRenderView* through = &view;
    bool newView = false;
    if (teleportal != nullptr && mNumVisibleTeleportalViews < kMaxViews)
    {
        const u32 v = mNumVisibleTeleportalViews;
        sRenderView& out = mTeleportalView[v];
        out = view;
        const cCamera& cam = view.mCam;
        cMatrix frame;
        frame.xa = cam.mSide;
        frame.xa.w = 0.0f;
        frame.ya = cam.mUp;
        frame.ya.w = 0.0f;
        frame.za = cam.mDir;
        frame.za.w = 0.0f;
        frame.wa = cam.mPos;
        frame.wa.w = 1.0f;
        const cMatrix moved = frame * teleportal->GetTransformToSisterTeleportal();
        out.mCam.mSide = moved.xa;
        out.mCam.mUp = moved.ya;
        out.mCam.mDir = moved.za;
        out.mCam.mPos = moved.wa;
        out.mCam.Update();
        cRenderFrameWork::GetMe()->ViewInit(out, PERSPECTIVE);
        const u32 from = static_cast<u32>(&view - mTeleportalView);
        mTeleportalTransform[v].Mul(mTeleportalTransform[from < kMaxViews ? from : 0],
                                    teleportal->GetTransformToSisterTeleportal());
        through = &out;
        newView = true;
    }
    if (PortalHiddenByOccluders(view.mCam.mPos, portal, cell.Occluders(), cell.NumOccluders()))
    {
        return;
    }
    bool made = false;
    SBoundingBox box;
    const bool seen = gCullClipSpace ? GenerateClipBox(view, portal, made, box)
                                     : GenerateClipBoxWorldSpace(view, portal, made, box);
    if (!seen)
    {
        return;
    }
    if (newView)
    {
        ++mNumVisibleTeleportalViews;
    }
    SBoundingBox narrowed = clip;
    if (made && !clip.Intersection2D(box, narrowed))
    {
        return;
    }
    Visit(*through, next, narrowed, depth + 1);
}

sRenderView* CVisibilityCull::GetTeleportalViewForCell(sRenderView& view, s32 cell)
{
    if (view.mWorldIndex != mTeleportalView[0].mWorldIndex)
    {
        return &view;
    }
    if (cell < 0 || cell >= CellMask::kBits || mLevel == nullptr ||
        mCellToTeleportalViewIndex[cell] >= mNumVisibleTeleportalViews)
    {
        return &mTeleportalView[0];
    }
    return &mTeleportalView[mCellToTeleportalViewIndex[cell]];
}

cMatrix CVisibilityCull::GetTeleportalTransformFromCellToCell(s32 from, s32 to)
{
    if (mLevel == nullptr || from < 0 || to < 0 || from >= CellMask::kBits || to >= CellMask::kBits ||
        mCellToTeleportalViewIndex[from] >= mNumVisibleTeleportalViews ||
        mCellToTeleportalViewIndex[to] >= mNumVisibleTeleportalViews)
    {
        return Identity();
    }
    cMatrix m;
    m.Mul(mTeleportalTransformInverse[mCellToTeleportalViewIndex[from]],
          mTeleportalTransform[mCellToTeleportalViewIndex[to]]);
    return m;
}

void CVisibilityCull::RecursiveComputeCellMaskFromOBB(const Level& level, const cMatrix& box,
                                                      const cVector& halfExtents, s32 cell, CellMask& mask)
{
    if (cell < 0 || static_cast<u32>(cell) >= level.NumCells() || cell >= CellMask::kBits ||
        mask.IsBitSet(cell))
    {
        return;
    }
    const Cell& c = level.Cells()[cell];
    if (!c.IntersectOBB(box, halfExtents))
    {
        return;
    }
    mask.SetBit(cell);
    // quirk: portal flags are not looked at.
    for (u32 p = 0; p < c.NumPortals(); ++p)
    {
        const Portal& portal = c.GetPortal(p);
        if (portal.NumVertices() != 0)
        {
            RecursiveComputeCellMaskFromOBB(level, box, halfExtents, level.CellIndex(portal.ConnectedCell()),
                                            mask);
        }
    }
    for (u32 t = 0; t < c.NumTeleportals(); ++t)
    {
        const Portal& portal = c.GetTeleportal(t).AsPortal();
        if (portal.NumVertices() != 0)
        {
            RecursiveComputeCellMaskFromOBB(level, box, halfExtents, level.CellIndex(portal.ConnectedCell()),
                                            mask);
        }
    }
}

} // namespace Visibility
