// The render regions: named rectangles of the frame-buffer area that layers
// draw into, made fresh every frame (the scene's Begin frees them all). Each
// has its own projection, screen-space 2D matrix, culling matrices, fog, clear
// colour and copy mask. Off-screen regions are packed into the 640 × 528 area
// by SimpleRectangleManager and take their memory from RenderSurfaceManager.
//
// Create answers the handle of a region of that name made this frame, or sets
// up the lowest free one; no name, a name over 64 characters, a zero size or
// an invalid parent answer -1, and a ninth region stops the program. Setters
// given a handle not in use this frame ignore it (traced); activating one
// stops the program. Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"
#include "shadercore/Rect.h"

struct PrimitiveDmaList; // Scene.h
struct sRenderSurfaceEntry;

enum FogType : u32
{
    RR_FT_LINEAR = 0,
    RR_FT_EXP = 1,
    RR_FT_EXP2 = 2,
    RR_FT_INVEXP = 3,
    RR_FT_INVEXP2 = 4,
};

struct RenderRegion
{
    static constexpr u32 kNameSize = 65;
    static constexpr u32 kNoDepth = 0xFFFFFFFFu;

    s32 x, y; // in the frame-buffer area (a sub-region's include its parent's)
    s32 Width, Height;
    f32 Qvalue; // depth bias added to the global bias while active
    u32 PSM, zPSM;
    sRenderSurfaceEntry* pSurfaceInfoMSAA;
    sRenderSurfaceEntry* pSurfaceInfo;
    const unsigned long* MSAAresolve_primitive[2];
    void* memory_address;
    void* overlay_memory_address;
    void* overlaysave_memory_address;
    u8 p2w, p2h; // log2 of the size, rounded up
    u32 m_dFlags : 20;
    u32 m_Refcount : 12;
    u32 m_Col; // clear colour
    f32 m_ZClearValue;
    s32 VirtualWidth, VirtualHeight;
    u32 RenderCopyTarget_rgba; // 0xAABBGGRR, 0x80 leaves a channel as it is
    f32 Virtual_xs, Virtual_ys;
    f32 zoom;
    RenderRegion* parent_region;
    bool fog_enable;
    FogType fog_type;
    f32 fog_near, fog_far, fog_near_clip, fog_far_clip;
    u32 fog_colour;
    char m_Name[kNameSize];

    // Places the region (sub-regions in their parent, others by the rectangle
    // allocator) and gives it its surfaces (from Create).
    void SetupSurfaceData(u32 aPSM, u32 azPSM, RenderRegion* aParent_Region);
};

// First-fit rectangles in the frame-buffer area: 16 free and 16 used at most.
class SimpleRectangleManager
{
public:
    static constexpr u32 kMaxRectangles = 16;

    static void Init(s32 width, s32 height);
    // The placed rectangle, or null (traced with the lists) when nothing fits
    // or a list is full.
    static const S_RECT* Alloc(s32 width, s32 height);

    static S_RECT FreeRectangleList[kMaxRectangles];
    static S_RECT UsedRectangleList[kMaxRectangles];
    static u32 NumFreeRectangles;
    static u32 NumUsedRectangles;

private:
    friend class RenderRegionManager;

    // The free rectangle whose top-left corner Alloc would give the request,
    // or null where Alloc would refuse it; nothing is taken.
    static const S_RECT* Find(s32 width, s32 height);
    // The index of the free rectangle Alloc takes for the request, or
    // NumFreeRectangles where it refuses it: nothing fits, the used list is
    // full, or the split's remainder finds the free list full.
    static u32 Placement(s32 width, s32 height);
    // The index of the first free rectangle that holds the request
    // (NumFreeRectangles for none).
    static u32 FirstFit(s32 width, s32 height);
    static void MergeFreeRectangleList();
    static void RemoveFree(u32 index);
    static void Dump();
};

class RenderRegionManager
{
public:
    using Region = RenderRegion;
    static constexpr s32 kMaxRegions = 8;
    static constexpr u32 kNameSize = RenderRegion::kNameSize;
    static constexpr long INVALID_RENDERREGION_HANDLE = -1;

    static long Create(const char* aRegionName, long x, long y, long Width, long Height, unsigned long flags,
                       long parent, unsigned long PSM, unsigned long zPSM, long virtualwidth,
                       long virtualheight);
    // Whether a region of w × h made now would get a place of its own in the
    // frame-buffer area: the allocator has room for it, and that place lies
    // clear of every region of the frame (one kept where its own allocation
    // failed among them). Without one it would be kept over other pixels.
    static bool HasRoomApart(s32 w, s32 h);
    // The handle of the region of that name made this frame, or -1.
    static long GetRegionHandle(const char* aRegionName);
    static void SetActiveRenderRegion(long handle);
    // Null for a handle not in use this frame.
    static const RenderRegion* GetRegion(long handle);
    // x, y, Width, Height (zeros for a handle not in use).
    static S_RECT GetRect(long handle);

    static void SetClearColour(long handle, unsigned long colour);
    static void SetCopyRGBA(long handle, unsigned long mask);
    static void SetFogEnable(long handle, bool on);
    static void SetFogParams(long handle, FogType type, f32 fog_near, f32 fog_far, f32 near_clip,
                             f32 far_clip, u32 colour);
    // Zoom is not used: answers true.
    static bool SetZoom(long handle, f32 zoom);

    // Both projections answer the engine's row-vector form and store its
    // transpose, the processor's form, for the region.
    // Perspective: fov in degrees; the stored form has row 3 = (0, 0, -1, 0)
    // and one tile matrix per anti-alias tile (1, 2 across, or 2 × 2).
    static cMatrix SetPerspectiveProjection(long handle, f32 fov, f32 aspect, f32, f32, f32 fNearPlane,
                                            f32 fFarPlane);
    // Orthographic: over the scaled virtual size, centred on the offsets,
    // with tile matrices of the same tiles.
    static cMatrix SetOrthographicProjection(long handle, f32 xscale, f32 yscale, f32 zscale, f32 xoffset,
                                             f32 yoffset, f32);
    // The 2D projection and its tile matrices, tiled as the perspective ones.
    static void SetScreen2DMatrix(long handle);
    // The region's 2D projection over its virtual size (null for a handle not
    // in use).
    static const f32 (*GetScreen2DMatrix(long handle))[4];
    // The processor's orthographic projection over w × h from (l, t), screen
    // y down, scaled across by gHackMovieWideScale.
    static void OrthographicProjection(f32 out[4][4], f32 w, f32 h, f32 zs, f32 l, f32 t);

    // Stores the region's culling matrices (rows, 4 × 4): the view-projection,
    // the screen and scissor culling matrices and, for a region drawn in two
    // (0x400) or four (0x800) tiles, the first two or all four tile matrices.
    static void SetCulling_Params(long handle, const f32 viewProj[4][4], const f32 screen[4][4],
                                  const f32 scissor[4][4], const f32 (*tiled)[4][4]);
    static void SetCulling_Params(long handle, const cMatrix& viewProj, const cMatrix& screen,
                                  const cMatrix& scissor, const cMatrix* tiled);

    // Frees every region (the scene's Begin).
    static void ResetForFrame();

    static RenderRegion RenderRegionList[kMaxRegions];
    static u32 RenderRegions_InUseMask;
    static u32 RenderRegions_ReservedMask;
    static u32 RenderRegions_In_Scene;
    static long active_RenderRegion;
    static u8 active_RenderRegion_mmask;
    static f32 active_RenderRegion_Qvalue;

    static f32 ProjectionMatrix[kMaxRegions][4][4];
    static u32 ProjectionMatrixType[kMaxRegions]; // 0 orthographic, 1 perspective
    static f32 TiledProjectionMatrix[kMaxRegions][4][4][4];
    static f32 Screen2DMatrix[kMaxRegions][4][4];
    static u8* Screen2DMatrixRefs[kMaxRegions]; // frame copies (null outside a frame)
    static f32 TiledScreen2DMatrix[kMaxRegions][4][4][4];
    static f32 RenderViewProj[kMaxRegions][4][4];
    static f32 ScreenCull[kMaxRegions][4][4];
    static f32 ScissorCull[kMaxRegions][4][4];
    static f32 ScreenTileCull[kMaxRegions][4][4][4];

    static f32 Copy_YScale;
    // One material-list table per region (the scene's submission fills them).
    static PrimitiveDmaList PrimitiveList_list[kMaxRegions];

private:
    static RenderRegion* InUse(long handle, const char* what);
};

// The horizontal scale of every orthographic projection (1.0; the render
// framework narrows it for a 4:3 area inside 16:9).
extern f32 gHackMovieWideScale;
