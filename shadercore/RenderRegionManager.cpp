/*
 * Keeps up to eight named regions per frame and packs those that are not sub-regions into one
 * shared area. Create claims a slot, fills in its record, builds its default matrices and then has
 * SetupSurfaceData place it and attach surfaces. A bit mask decides which slots are live, so
 * lookups and setters go through it, and ResetForFrame drops the regions by clearing it. The
 * projection setters write per-handle arrays, including one matrix per anti-alias tile. The
 * rectangle allocator at the end must have had Init called before a region can be placed, and its
 * lists are separate from the region mask.
 */
#include "shadercore/RenderRegionManager.h"

#include <cmath>
#include <cstring>

#include "platform/os/OS.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/Scene.h"

RenderRegion RenderRegionManager::RenderRegionList[RenderRegionManager::kMaxRegions] = {};
// Bit n set means slot n of RenderRegionList and row n of each matrix array belong to a region of
// this frame. A clear bit leaves old contents in place, so test the bit before reading them.
u32 RenderRegionManager::RenderRegions_InUseMask = 0;
// Slots set here are passed over by Create but do not count as in use, so GetRegion still answers
// null for them.
u32 RenderRegionManager::RenderRegions_ReservedMask = 0;
u32 RenderRegionManager::RenderRegions_In_Scene = 0;
long RenderRegionManager::active_RenderRegion = -1;
u8 RenderRegionManager::active_RenderRegion_mmask = 0;
// Computed when a region is activated. A later change to the global bias or to the region's Qvalue
// shows here only after the region is activated again.
f32 RenderRegionManager::active_RenderRegion_Qvalue = 0.0f;
f32 RenderRegionManager::ProjectionMatrix[RenderRegionManager::kMaxRegions][4][4] = {};
u32 RenderRegionManager::ProjectionMatrixType[RenderRegionManager::kMaxRegions] = {};
f32 RenderRegionManager::TiledProjectionMatrix[RenderRegionManager::kMaxRegions][4][4][4] = {};
f32 RenderRegionManager::Screen2DMatrix[RenderRegionManager::kMaxRegions][4][4] = {};
u8* RenderRegionManager::Screen2DMatrixRefs[RenderRegionManager::kMaxRegions] = {};
f32 RenderRegionManager::TiledScreen2DMatrix[RenderRegionManager::kMaxRegions][4][4][4] = {};
f32 RenderRegionManager::RenderViewProj[RenderRegionManager::kMaxRegions][4][4] = {};
f32 RenderRegionManager::ScreenCull[RenderRegionManager::kMaxRegions][4][4] = {};
f32 RenderRegionManager::ScissorCull[RenderRegionManager::kMaxRegions][4][4] = {};
f32 RenderRegionManager::ScreenTileCull[RenderRegionManager::kMaxRegions][4][4][4] = {};
f32 RenderRegionManager::Copy_YScale = 1.0f;
f32 gHackMovieWideScale = 1.0f;

// The first NumFreeRectangles entries are live and do not overlap one another. Pointers from Find
// lead into this list, so they go stale once Alloc or Init changes it.
S_RECT SimpleRectangleManager::FreeRectangleList[SimpleRectangleManager::kMaxRectangles] = {};
S_RECT SimpleRectangleManager::UsedRectangleList[SimpleRectangleManager::kMaxRectangles] = {};
u32 SimpleRectangleManager::NumFreeRectangles = 0;
u32 SimpleRectangleManager::NumUsedRectangles = 0;

namespace
{
bool InUseBit(long handle)
{
    // The range test comes first because shifting by a negative or too large count is undefined;
    // it also lets callers pass -1 freely.
    return handle >= 0 && handle < RenderRegionManager::kMaxRegions &&
           (RenderRegionManager::RenderRegions_InUseMask & (1u << handle)) != 0;
}

// Answers the smallest k for which 2 to the k is at least n: 640 gives 10, 512 gives 9, and 1 or
// less gives 0. Stopping at 31 keeps the shift within the range of s32.
u8 Log2Up(s32 n)
{
    u8 k = 0;
    while (k < 31 && (s32{1} << k) < n)
    {
        ++k;
    }
    return k;
}

// The tiles a frame is drawn in, by the anti-alias mode: one; two side by
// side at full height; two by two. Tile t is (t % nx, t / nx), the top left
// first. The perspective, orthographic and 2-D tile matrices all follow it.
void TileGrid(int& nx, int& ny)
{
    const s32 mode = Scene::s_AntiAlias;
    nx = mode == Scene::ANTIALIAS_MSAA_2X || mode == Scene::ANTIALIAS_MSAA_4X ? 2 : 1;
    ny = mode == Scene::ANTIALIAS_MSAA_4X ? 2 : 1;
}

// The tile matrices of a projection: each makes what falls in its tile of
// the screen fill the whole viewport (x' = nx x + (nx - 1 - 2 tx) w and
// y' = ny y + (2 ty + 1 - ny) w in clip space). Tiles past the grid keep the
// whole projection.
void TilesOf(const f32 full[4][4], f32 tiles[4][4][4])
{
    // Works on the x and y rows only, adding a multiple of the w row, so the shift still holds
    // after the perspective divide. With two tiles across, tile 0 has bx = 1 and x' = 2x + w,
    // which takes x from -w..0 to -w..w; tile 1 has bx = -1 and does the same for 0..w.
    int nx = 1, ny = 1;
    TileGrid(nx, ny);
    for (int t = 0; t < 4; ++t)
    {
        std::memcpy(tiles[t], full, sizeof(tiles[t]));
        if (t >= nx * ny)
        {
            continue;
        }
        const f32 bx = static_cast<f32>(nx - 1 - 2 * (t % nx));
        // The sign is opposite to bx because clip y points up while tiles count downwards. With
        // two rows, the top one gets -1, so y from 0 to w becomes -w to w.
        const f32 by = static_cast<f32>(2 * (t / nx) + 1 - ny);
        for (int c = 0; c < 4; ++c)
        {
            tiles[t][0][c] = static_cast<f32>(nx) * full[0][c] + bx * full[3][c];
            tiles[t][1][c] = static_cast<f32>(ny) * full[1][c] + by * full[3][c];
        }
    }
}

void ToMatrix(cMatrix& out, const f32 m[4][4], bool transpose)
{
    // With transpose set, row r of the result is column r of the input, which turns the stored
    // column-vector form into the row-vector form handed back to callers.
    for (int r = 0; r < 4; ++r)
    {
        out[r].Set(transpose ? m[0][r] : m[r][0], transpose ? m[1][r] : m[r][1],
                   transpose ? m[2][r] : m[r][2], transpose ? m[3][r] : m[r][3]);
    }
}

void FromMatrix(f32 out[4][4], const cMatrix& m)
{
    for (int r = 0; r < 4; ++r)
    {
        out[r][0] = m[r].x;
        out[r][1] = m[r].y;
        out[r][2] = m[r].z;
        out[r][3] = m[r].w;
    }
}

// The two quads that put a tiled region's tiles together: the left half (or
// the whole width) and, for two tiles across, the right half.
void BuildResolveQuads(RenderRegion& r)
{
    // Reads the virtual size and flags, so Create must have set them before SetupSurfaceData runs.
    // Copy_YScale is read here as well, so changing it later leaves quads already built as they
    // are.
    const f32 vw = static_cast<f32>(r.VirtualWidth);
    const f32 vh = static_cast<f32>(r.VirtualHeight);
    const f32 h = vh * RenderRegionManager::Copy_YScale;
    // Centres the scaled height: a virtual height of 480 at a scale of 0.5 gives h = 240 and y0 =
    // 120, leaving equal bands above and below.
    const f32 y0 = (vh - h) * 0.5f;
    // Two tiles across need a quad each: a virtual width of 640 gives 0 to 320 and 320 to 640.
    // Without the flag, the first quad spans the full width and the second pointer stays null.
    const bool halves = (r.m_dFlags & 0x400u) != 0;
    const u32 colour = PS2_To_GXColor(0x80808080u);
    for (u32 q = 0; q < 2; ++q)
    {
        r.MSAAresolve_primitive[q] = nullptr;
        if (q == 1 && !halves)
        {
            break;
        }
        const f32 x0 = q == 0 ? 0.0f : vw * 0.5f;
        const f32 x1 = halves && q == 0 ? vw * 0.5f : vw;
        PRIM_VERTEX v[4] = {};
        const f32 xs[4] = {x0, x1, x1, x0};
        const f32 ys[4] = {y0, y0, y0 + h, y0 + h};
        // Both quads run through the same full coordinate range, so each half of the screen shows
        // a whole tile image rather than half of one.
        const s16 us[4] = {0, 4096, 4096, 0};
        const s16 vs[4] = {0, 0, 4096, 4096};
        for (u32 i = 0; i < 4; ++i)
        {
            v[i].Set_XYZ_32(xs[i], ys[i], -1.0f);
            v[i].Set_UV_16(us[i], vs[i], 0);
            v[i].colour.rgba32 = colour;
        }
        PRIMITIVE_BUILDER builder;
        builder.Begin(0x1A, 0, PBT_DYNAMIC);
        builder.AddQuad(v);
        r.MSAAresolve_primitive[q] = builder.End();
    }
}
} // namespace

// Regions.

RenderRegion* RenderRegionManager::InUse(long handle, const char* what)
{
    // The setters' common gate: it traces the setter's name with the bad handle and answers null,
    // so the setter can skip its write. GetRegion makes the same test silently.
    if (!InUseBit(handle))
    {
        PlatformTrace("RenderRegionManager::%s - region %ld not in use\n", what, handle);
        return nullptr;
    }
    return &RenderRegionList[handle];
}

long RenderRegionManager::GetRegionHandle(const char* aRegionName)
{
    if (aRegionName == nullptr)
    {
        return -1;
    }
    // Checks the in-use bit before the name, because slots from earlier frames still hold their
    // old names.
    for (s32 i = 0; i < kMaxRegions; ++i)
    {
        if (InUseBit(i) && std::strncmp(RenderRegionList[i].m_Name, aRegionName, kNameSize - 1) == 0)
        {
            return i;
        }
    }
    return -1;
}

// The steps depend on their order: check the arguments, look up the name, claim a slot, fill in
// the record, build the matrices, then attach surfaces. For a name already made this frame the
// existing handle comes back and the other arguments have no effect on it.
long RenderRegionManager::Create(const char* aRegionName, long x, long y, long Width, long Height,
                                 unsigned long flags, long parent, unsigned long PSM, unsigned long zPSM,
                                 long virtualwidth, long virtualheight)
{
    // A negative size counts as zero.
    Width = Width < 0 ? 0 : Width;
    Height = Height < 0 ? 0 : Height;
    // The upper limit of 0x7FFF lets the size fit the 16-bit fields of S_RECT. These checks
    // precede the name lookup, so a bad size answers -1 even when the region exists.
    if (aRegionName == nullptr || *aRegionName == '\0' || std::strlen(aRegionName) > kNameSize - 1 ||
        Width == 0 || Height == 0 || Width > 0x7FFF || Height > 0x7FFF)
    {
        return -1;
    }
    const long found = GetRegionHandle(aRegionName);
    if (found >= 0)
    {
        return found;
    }
    // Either bit, 0x1 or 0x1000, makes a sub-region that needs a live parent and shares its
    // surfaces. Of the two, 0x1 alone also takes over the parent's virtual scale below.
    const bool sub = (flags & 0x1001u) != 0;
    if (sub && !InUseBit(parent))
    {
        PlatformTrace("RenderRegionManager::Create - invalid parent %ld\n", parent);
        return -1;
    }
    long handle = -1;
    const u32 taken = RenderRegions_InUseMask | RenderRegions_ReservedMask;
    for (s32 i = 0; handle < 0 && i < kMaxRegions; ++i)
    {
        if ((taken & (1u << i)) == 0)
        {
            handle = i;
        }
    }
    if (handle < 0)
    {
        OSPanic("RenderRegionManager", __LINE__,
                "RenderRegionManager::AllocateRegionHandle - FATAL out of regions\n");
    }
    ++RenderRegions_In_Scene;
    // The bit must be set before the matrix calls further down, since they ignore a handle that is
    // not in use.
    RenderRegions_InUseMask |= 1u << handle;

    RenderRegion& r = RenderRegionList[handle];
    // The slot may hold a region of an earlier frame, so everything is zeroed, including Qvalue
    // and the parent pointer. The zero fill also leaves the last byte of m_Name as the terminator
    // after the copy of at most 64 characters.
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    std::strncpy(r.m_Name, aRegionName, kNameSize - 1);
    r.x = static_cast<s32>(x);
    r.y = static_cast<s32>(y);
    r.Width = static_cast<s32>(Width);
    r.Height = static_cast<s32>(Height);
    r.p2w = Log2Up(r.Width);
    r.p2h = Log2Up(r.Height);
    // Keeps the 20 bits that the m_dFlags bit field can hold.
    r.m_dFlags = static_cast<u32>(flags) & 0xFFFFFu;
    r.fog_enable = false;
    r.fog_type = RR_FT_LINEAR;
    r.fog_near = 0.0f;
    r.fog_far = 100.0f;
    r.fog_colour = 0xFFFFFFFFu;
    // An explicit virtual size wins over one taken from the parent. The scale is real size over
    // virtual size: 320 pixels for 640 virtual units give 0.5.
    if ((flags & 0x20u) != 0 && virtualwidth > 0 && virtualheight > 0)
    {
        r.VirtualWidth = static_cast<s32>(virtualwidth);
        r.VirtualHeight = static_cast<s32>(virtualheight);
        r.Virtual_xs = static_cast<f32>(Width) / static_cast<f32>(virtualwidth);
        r.Virtual_ys = static_cast<f32>(Height) / static_cast<f32>(virtualheight);
    }
    else if ((flags & 0x1u) != 0)
    {
        const RenderRegion& p = RenderRegionList[parent];
        r.Virtual_xs = p.Virtual_xs;
        r.Virtual_ys = p.Virtual_ys;
        // Divides by the parent's scale so that one virtual unit covers as many pixels in both:
        // with a scale of 0.5, a sub-region 160 pixels wide is 320 units wide. A fraction is cut
        // off.
        r.VirtualWidth = static_cast<s32>(static_cast<f32>(Width) / p.Virtual_xs);
        r.VirtualHeight = static_cast<s32>(static_cast<f32>(Height) / p.Virtual_ys);
    }
    else
    {
        r.VirtualWidth = static_cast<s32>(Width);
        r.VirtualHeight = static_cast<s32>(Height);
        r.Virtual_xs = 1.0f;
        r.Virtual_ys = 1.0f;
    }
    r.m_Col = 0;
    r.m_ZClearValue = 1.0f;
    r.RenderCopyTarget_rgba = 0x80808080u;
    // Needs the virtual size set above, as does the orthographic projection that follows.
    SetScreen2DMatrix(handle);
    // The default projection covers the virtual size, as the 2D matrix does.
    (void)SetOrthographicProjection(handle, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    (void)SetZoom(handle, 1.0f);
    // Comes last because it reads the name, flags, size and virtual size from the record.
    r.SetupSurfaceData(static_cast<u32>(PSM), static_cast<u32>(zPSM),
                       sub ? &RenderRegionList[parent] : nullptr);
    return handle;
}

bool RenderRegionManager::HasRoomApart(s32 w, s32 h)
{
    // Only the corner of the answer is the request's; its width and height are those of the whole
    // free rectangle. The overlap test below therefore uses w and h.
    const S_RECT* spot = SimpleRectangleManager::Find(w, h);
    if (spot == nullptr)
    {
        return false;
    }
    for (long i = 0; i < kMaxRegions; ++i)
    {
        const S_RECT r = GetRect(i);
        // Edges that merely touch do not overlap: a region covering x from 0 to 320 leaves a spot
        // at x = 320 clear. Slots not in use answer an empty rectangle and are skipped by the size
        // test.
        if (r.width > 0 && r.height > 0 && spot->x < r.x + r.width && r.x < spot->x + w &&
            spot->y < r.y + r.height && r.y < spot->y + h)
        {
            return false;
        }
    }
    return true;
}

// A sub-region is shifted by its parent's position and copies the parent's surface pointers and
// addresses, taking no rectangle of its own. Other regions ask the allocator for a place and
// RenderSurfaceManager for surfaces. The parent must be fully set up first, as its values are
// copied at this moment.
void RenderRegion::SetupSurfaceData(u32 aPSM, u32 azPSM, RenderRegion* aParent_Region)
{
    memory_address = nullptr;
    const bool sub = (m_dFlags & 0x1001u) != 0 && aParent_Region != nullptr;
    if (sub)
    {
        x += aParent_Region->x;
        y += aParent_Region->y;
        // The format follows the parent's unless flag 0x40 forces 1 or the request swaps between 6
        // and 7. Any other requested format is ignored, for instance 6 under a parent of 1 stays
        // 1.
        if ((m_dFlags & 0x40u) != 0)
        {
            PSM = 1;
        }
        else if ((aPSM == 6 && aParent_Region->PSM == 7) || (aPSM == 7 && aParent_Region->PSM == 6))
        {
            PSM = aPSM;
        }
        else
        {
            PSM = aParent_Region->PSM;
        }
        zPSM = aParent_Region->zPSM;
        pSurfaceInfoMSAA = aParent_Region->pSurfaceInfoMSAA;
        pSurfaceInfo = aParent_Region->pSurfaceInfo;
        memory_address = aParent_Region->memory_address;
        overlay_memory_address = aParent_Region->overlay_memory_address;
        overlaysave_memory_address = aParent_Region->overlaysave_memory_address;
        parent_region = aParent_Region;
        return;
    }
    if (x != 0 || y != 0)
    {
        PlatformTrace("RenderRegionManager:: WARNING non ZERO X or Y is only allowed on a sub-region - your "
                      "region probably won't work\n");
    }
    // A successful placement replaces the x and y passed to Create. On failure the region keeps
    // them, is still given surfaces and stays in use, so its rectangle counts in HasRoomApart.
    if (const S_RECT* rect = SimpleRectangleManager::Alloc(Width, Height))
    {
        x = rect->x;
        y = rect->y;
    }
    else
    {
        PlatformTrace("RenderRegionManager:: WARNING allocation of the region FAILED\n");
    }
    PSM = aPSM;
    // Both 0 and kNoDepth end up as kNoDepth, so one comparison tells whether there is depth. 48
    // and 49 become 6, and other values pass unchanged.
    zPSM = azPSM == 0 || azPSM == RenderRegion::kNoDepth ? RenderRegion::kNoDepth
           : azPSM == 48 || azPSM == 49                  ? 6u
                                                         : azPSM;
    parent_region = nullptr;
    pSurfaceInfoMSAA = nullptr;
    MSAAresolve_primitive[0] = MSAAresolve_primitive[1] = nullptr;
    if ((m_dFlags & 0xC00u) != 0)
    {
        pSurfaceInfoMSAA = RenderSurfaceManager::AddEntry(m_Name, m_dFlags, Width, Height, PSM, zPSM);
        BuildResolveQuads(*this);
    }
    pSurfaceInfo = RenderSurfaceManager::AddEntry(m_Name, m_dFlags, Width, Height, PSM, zPSM);
    memory_address = pSurfaceInfo->m_pColourBufferMem;
    overlay_memory_address = pSurfaceInfo->m_pOverlayAddress;
    overlaysave_memory_address = pSurfaceInfo->m_pOverlaySaveAddress;
}

void RenderRegionManager::ResetForFrame()
{
    // Clearing the mask is enough to retire the regions; their records and matrices stay until
    // Create reuses the slot. The reserved mask and the rectangle lists are untouched, and the
    // latter are emptied by SimpleRectangleManager::Init.
    RenderRegions_InUseMask = 0;
    RenderRegions_In_Scene = 0;
    active_RenderRegion = -1;
    active_RenderRegion_mmask = 0;
}

void RenderRegionManager::SetActiveRenderRegion(long handle)
{
    if (!InUseBit(handle))
    {
        OSPanic(
            "RenderRegionManager", __LINE__,
            "RenderRegionManager::SetActiveRenderRegion - attempt to activate region that is not in use\n");
    }
    active_RenderRegion = handle;
    // The handle as a single bit: handle 3 gives 8. Eight regions just fill the u8, so raising
    // kMaxRegions means widening this mask too.
    active_RenderRegion_mmask = static_cast<u8>(1u << handle);
    active_RenderRegion_Qvalue = EngineMaterialManager::GlobalQBias + RenderRegionList[handle].Qvalue;
}

const RenderRegion* RenderRegionManager::GetRegion(long handle)
{
    return InUseBit(handle) ? &RenderRegionList[handle] : nullptr;
}

S_RECT RenderRegionManager::GetRect(long handle)
{
    const RenderRegion* r = GetRegion(handle);
    if (r == nullptr)
    {
        return S_RECT{0, 0, 0, 0};
    }
    return S_RECT{static_cast<s16>(r->x), static_cast<s16>(r->y), static_cast<s16>(r->Width),
                  static_cast<s16>(r->Height)};
}

// Setters.

void RenderRegionManager::SetClearColour(long handle, unsigned long colour)
{
    if (RenderRegion* r = InUse(handle, "SetClearColour"))
    {
        r->m_Col = static_cast<u32>(colour);
    }
}

void RenderRegionManager::SetCopyRGBA(long handle, unsigned long mask)
{
    if (RenderRegion* r = InUse(handle, "SetCopyRGBA"))
    {
        r->RenderCopyTarget_rgba = static_cast<u32>(mask);
    }
}

void RenderRegionManager::SetFogEnable(long handle, bool on)
{
    if (RenderRegion* r = InUse(handle, "SetFogEnable"))
    {
        r->fog_enable = on;
    }
}

void RenderRegionManager::SetFogParams(long handle, FogType type, f32 fog_near, f32 fog_far, f32 near_clip,
                                       f32 far_clip, u32 colour)
{
    if (RenderRegion* r = InUse(handle, "SetFogParams"))
    {
        // Stores the parameters without turning fog on; that is left to SetFogEnable, and Create
        // starts each region with fog off.
        r->fog_type = type;
        r->fog_near = fog_near;
        r->fog_far = fog_far;
        r->fog_near_clip = near_clip;
        r->fog_far_clip = far_clip;
        r->fog_colour = colour;
    }
}

bool RenderRegionManager::SetZoom(long, f32)
{
    return true;
}

// Projections.

void RenderRegionManager::OrthographicProjection(f32 out[4][4], f32 w, f32 h, f32 zs, f32 l, f32 t)
{
    // Takes x from l to l + w onto -s to s, and y from t to t + h onto 1 down to -1. For w = 640
    // and l = 0 at scale 1, x = 0 gives -1 and x = 640 gives 1. Depth becomes -zs z / 2 - 0.5, so
    // with zs = -1 a z of -1 lands at -1 and a z of 1 at 0. Neither w nor h may be zero.
    const f32 s = gHackMovieWideScale;
    const f32 m[4][4] = {{2.0f * s / w, 0, 0, -s * (2.0f * l + w) / w},
                         {0, -2.0f / h, 0, (2.0f * t + h) / h},
                         {0, 0, -zs / 2.0f, -0.5f},
                         {0, 0, 0, 1}};
    std::memcpy(out, m, sizeof(m));
}

cMatrix RenderRegionManager::SetOrthographicProjection(long handle, f32 xscale, f32 yscale, f32 zscale,
                                                       f32 xoffset, f32 yoffset, f32)
{
    cMatrix answer;
    // The identity is what a caller gets for a handle not in use.
    answer.BuildIdentity();
    RenderRegion* r = InUse(handle, "SetOrthographicProjection");
    if (r == nullptr)
    {
        return answer;
    }
    const f32 vw = static_cast<f32>(r->VirtualWidth);
    const f32 vh = static_cast<f32>(r->VirtualHeight);
    // Subtracting half the virtual size puts the origin in the middle: at scale 1 and offset 0, a
    // width of 640 covers -320 to 320.
    OrthographicProjection(ProjectionMatrix[handle], xscale * vw, yscale * vh, zscale, xoffset - vw / 2.0f,
                           yoffset - vh / 2.0f);
    ProjectionMatrixType[handle] = 0;
    TilesOf(ProjectionMatrix[handle], TiledProjectionMatrix[handle]);
    ToMatrix(answer, ProjectionMatrix[handle], true);
    return answer;
}

cMatrix RenderRegionManager::SetPerspectiveProjection(long handle, f32 fov, f32 aspect, f32, f32,
                                                      f32 fNearPlane, f32 fFarPlane)
{
    // Half the vertical field of view, in radians, gives the half height of the view at distance
    // 1; 90 degrees gives 1. The near and far planes must differ, or depth below is zero and a and
    // b divide by it.
    const f32 t = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    const f32 depth = fFarPlane - fNearPlane;
    const f32 a = -fNearPlane / depth;
    const f32 b = -fFarPlane * fNearPlane / depth;
    const f32 answered[4][4] = {
        {1.0f / (aspect * t), 0, 0, 0}, {0, 1.0f / t, 0, 0}, {0, 0, a, 1.0f}, {0, 0, b, 0}};
    cMatrix answer;
    ToMatrix(answer, answered, false);
    // The answer does not depend on the region, so it is returned even when there is nowhere to
    // store it.
    if (!InUseBit(handle))
    {
        PlatformTrace("RenderRegionManager::SetPerspectiveProjection - region %ld not in use\n", handle);
        return answer;
    }
    f32(&stored)[4][4] = ProjectionMatrix[handle];
    std::memcpy(stored, answered, sizeof(stored));
    // Both entries off the diagonal are replaced, so the stored form takes w from -z and is not a
    // bare transpose of the answer. Depth runs from -1 at the near plane to 0 at the far one:
    // planes 1 and 101 give a = -0.01 and b = -1.01, so z = -1 yields 0.01 - 1.01 = -1 with w = 1,
    // and z = -101 yields 0.
    stored[2][3] = b;
    stored[3][2] = -1.0f;
    ProjectionMatrixType[handle] = 1;
    int nx = 1, ny = 1;
    TileGrid(nx, ny);
    const f32 tw = 2.0f * t * aspect / static_cast<f32>(nx);
    const f32 th = 2.0f * t / static_cast<f32>(ny);
    for (int ty = 0; ty < ny; ++ty)
    {
        for (int tx = 0; tx < nx; ++tx)
        {
            // Each tile is an off-centre frustum through its own window at distance 1. With t = 1,
            // aspect 1 and two tiles across, tile 0 spans -1 to 0, giving a scale of 2 and an
            // offset of -1, the same as TilesOf would make. Only the tiles of the current grid are
            // written.
            const f32 l = static_cast<f32>(tx) * tw - t * aspect;
            const f32 rr = l + tw;
            const f32 top = t - static_cast<f32>(ty) * th;
            const f32 bottom = top - th;
            f32(&tile)[4][4] = TiledProjectionMatrix[handle][ty * nx + tx];
            std::memcpy(tile, stored, sizeof(tile));
            tile[0][0] = 2.0f / (rr - l);
            tile[0][2] = (rr + l) / (rr - l);
            tile[1][1] = 2.0f / (top - bottom);
            tile[1][2] = (top + bottom) / (top - bottom);
        }
    }
    return answer;
}

void RenderRegionManager::SetScreen2DMatrix(long handle)
{
    const RenderRegion* r = GetRegion(handle);
    if (r == nullptr)
    {
        return;
    }
    const f32 vw = static_cast<f32>(r->VirtualWidth);
    const f32 vh = static_cast<f32>(r->VirtualHeight);
    OrthographicProjection(Screen2DMatrix[handle], vw, vh, -1.0f, 0.0f, 0.0f);
    // The frame copy is made only inside a scene. It holds the matrix as built here, so this must
    // run after OrthographicProjection has filled it.
    Screen2DMatrixRefs[handle] = Scene::in_scene.load() ? Scene::Add_Matrix(Screen2DMatrix[handle]) : nullptr;
    // The 2-D tiles cover what the 3-D tiles do (two tiles: the left and the
    // right half at full height), so that a tiled frame draws the whole
    // virtual screen once.
    TilesOf(Screen2DMatrix[handle], TiledScreen2DMatrix[handle]);
}

const f32 (*RenderRegionManager::GetScreen2DMatrix(long handle))[4]
{
    return GetRegion(handle) != nullptr ? Screen2DMatrix[handle] : nullptr;
}

void RenderRegionManager::SetCulling_Params(long handle, const f32 viewProj[4][4], const f32 screen[4][4],
                                            const f32 scissor[4][4], const f32 (*tiled)[4][4])
{
    // A null matrix is refused just like a bad handle, before anything is stored, so the three
    // main matrices change together or not at all.
    const RenderRegion* r = GetRegion(handle);
    if (r == nullptr || viewProj == nullptr || screen == nullptr || scissor == nullptr)
    {
        PlatformTrace("RenderRegionManager::SetCulling_Params - region %ld not in use\n", handle);
        return;
    }
    std::memcpy(RenderViewProj[handle], viewProj, sizeof(RenderViewProj[handle]));
    std::memcpy(ScreenCull[handle], screen, sizeof(ScreenCull[handle]));
    std::memcpy(ScissorCull[handle], scissor, sizeof(ScissorCull[handle]));
    // The tile count comes from the region's own flags, with 0x800 tested first, and not from the
    // current anti-alias mode. An untiled region, or a null tiled pointer, leaves the tile
    // matrices as they were.
    const u32 tiles = (r->m_dFlags & 0x800u) != 0 ? 4u : (r->m_dFlags & 0x400u) != 0 ? 2u : 0u;
    for (u32 t = 0; t < tiles && tiled != nullptr; ++t)
    {
        std::memcpy(ScreenTileCull[handle][t], tiled[t], sizeof(ScreenTileCull[handle][t]));
    }
}

void RenderRegionManager::SetCulling_Params(long handle, const cMatrix& viewProj, const cMatrix& screen,
                                            const cMatrix& scissor, const cMatrix* tiled)
{
    f32 v[4][4], s[4][4], c[4][4], t[4][4][4];
    FromMatrix(v, viewProj);
    FromMatrix(s, screen);
    FromMatrix(c, scissor);
    // Four matrices are read whenever tiled is given, even for a region of two tiles, so the
    // caller's array must hold four.
    for (int i = 0; i < 4 && tiled != nullptr; ++i)
    {
        FromMatrix(t[i], tiled[i]);
    }
    SetCulling_Params(handle, v, s, c, tiled != nullptr ? t : nullptr);
}

// The rectangle allocator. The free list keeps its order: the first fit is
// taken in list order.

void SimpleRectangleManager::RemoveFree(u32 index)
{
    // Moves later entries down by one instead of swapping in the last, which keeps the first-fit
    // order. The index must be below NumFreeRectangles, and indexes after it change.
    for (u32 k = index + 1; k < NumFreeRectangles; ++k)
    {
        FreeRectangleList[k - 1] = FreeRectangleList[k];
    }
    --NumFreeRectangles;
}

void SimpleRectangleManager::Init(s32 width, s32 height)
{
    // The whole area becomes one free rectangle, and resetting the counts is enough to forget the
    // old entries. The size must fit in 16 bits.
    FreeRectangleList[0] = S_RECT{0, 0, static_cast<s16>(width), static_cast<s16>(height)};
    NumFreeRectangles = 1;
    NumUsedRectangles = 0;
}

u32 SimpleRectangleManager::FirstFit(s32 width, s32 height)
{
    u32 i = width > 0 && height > 0 ? 0 : NumFreeRectangles; // an empty request fits nowhere
    while (i < NumFreeRectangles &&
           (FreeRectangleList[i].width < width || FreeRectangleList[i].height < height))
    {
        ++i;
    }
    return i;
}

u32 SimpleRectangleManager::Placement(s32 width, s32 height)
{
    const u32 i = FirstFit(width, height);
    if (i == NumFreeRectangles)
    {
        return NumFreeRectangles;
    }
    const S_RECT& f = FreeRectangleList[i];
    // When neither side matches, cutting leaves two pieces: one reuses the slot and the other
    // needs a new one. A match on either side leaves at most one piece, so a full free list is
    // then no obstacle.
    const bool splits = f.width != width && f.height != height;
    // A full list would lose the rest of the area: refused as a failed fit.
    return NumUsedRectangles == kMaxRectangles || (splits && NumFreeRectangles == kMaxRectangles)
               ? NumFreeRectangles
               : i;
}

const S_RECT* SimpleRectangleManager::Find(s32 width, s32 height)
{
    const u32 i = Placement(width, height);
    return i < NumFreeRectangles ? &FreeRectangleList[i] : nullptr;
}

// Cuts the request from the top-left corner of the rectangle Placement chose and records it as
// used. Find shares that choice, so it predicts this result as long as the lists do not change in
// between.
const S_RECT* SimpleRectangleManager::Alloc(s32 width, s32 height)
{
    const u32 i = Placement(width, height);
    if (i == NumFreeRectangles)
    {
        PlatformTrace("SimpleRectangleManager:: WARNING allocation of the rectangle FAILED\n");
        Dump();
        return nullptr;
    }
    S_RECT* f = &FreeRectangleList[i];
    const s16 w = static_cast<s16>(width);
    const s16 h = static_cast<s16>(height);
    S_RECT& used = UsedRectangleList[NumUsedRectangles++];
    used = S_RECT{f->x, f->y, w, h};
    // A request of the full height takes a strip off the left. An exact fit also comes this way
    // and leaves a width of 0, which is removed further down.
    if (f->height == h)
    {
        f->x = static_cast<s16>(f->x + w);
        f->width = static_cast<s16>(f->width - w);
    }
    else if (f->width == w)
    {
        f->y = static_cast<s16>(f->y + h);
        f->height = static_cast<s16>(f->height - h);
    }
    else if (s32{f->width} * (f->height - h) < s32{f->height} * (f->width - w))
    {
        FreeRectangleList[NumFreeRectangles++] =
            S_RECT{f->x, static_cast<s16>(f->y + h), w, static_cast<s16>(f->height - h)};
        f->x = static_cast<s16>(f->x + w);
        f->width = static_cast<s16>(f->width - w);
    }
    else
    {
        FreeRectangleList[NumFreeRectangles++] =
            S_RECT{static_cast<s16>(f->x + w), f->y, static_cast<s16>(f->width - w), h};
        f->y = static_cast<s16>(f->y + h);
        f->height = static_cast<s16>(f->height - h);
    }
    if (f->width == 0 || f->height == 0)
    {
        RemoveFree(i);
    }
    // The merge may shift the free list, so f must not be used after it. The answer points into
    // the used list, which the merge does not touch.
    MergeFreeRectangleList();
    return &used;
}

// Joins free rectangles that share a complete edge, so that larger requests can fit again. After
// 256 × 256 and then 384 × 256 are taken from 640 × 528, the pieces at (0, 256) and (256, 256),
// both 272 high, become one of 640 × 272.
void SimpleRectangleManager::MergeFreeRectangleList()
{
    bool merged = true;
    while (merged)
    {
        merged = false;
        // Both orders of a pair are tried, since the test only looks for b to the right of a or
        // below it. RemoveFree shifts the indexes, so the search starts over after each merge; it
        // ends because every merge shortens the list by one.
        for (u32 i = 0; i < NumFreeRectangles && !merged; ++i)
        {
            for (u32 j = 0; j < NumFreeRectangles && !merged; ++j)
            {
                S_RECT& a = FreeRectangleList[i];
                const S_RECT& b = FreeRectangleList[j];
                if (i == j)
                {
                    continue;
                }
                if (a.y == b.y && a.height == b.height && a.x + a.width == b.x)
                {
                    a.width = static_cast<s16>(a.width + b.width);
                    merged = true;
                }
                else if (a.x == b.x && a.width == b.width && a.y + a.height == b.y)
                {
                    a.height = static_cast<s16>(a.height + b.height);
                    merged = true;
                }
                if (merged)
                {
                    RemoveFree(j);
                }
            }
        }
    }
}

void SimpleRectangleManager::Dump()
{
    for (u32 i = 0; i < NumUsedRectangles; ++i)
    {
        const S_RECT& r = UsedRectangleList[i];
        // Prints two corners, not a corner and a size; the second lies just past the rectangle.
        PlatformTrace("SimpleRectangleManager:: used(%d,%d),(%d,%d)\n", r.x, r.y, r.x + r.width,
                      r.y + r.height);
    }
    for (u32 i = 0; i < NumFreeRectangles; ++i)
    {
        const S_RECT& r = FreeRectangleList[i];
        PlatformTrace("SimpleRectangleManager:: free(%d,%d),(%d,%d)\n", r.x, r.y, r.x + r.width,
                      r.y + r.height);
    }
}
