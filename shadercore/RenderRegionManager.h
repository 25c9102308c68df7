// The render regions: named rectangles of the frame buffer that layers draw
// into, made fresh every frame (the scene's Begin frees them all). Create
// answers the handle of a region of that name made this frame, or sets up the
// lowest free one; no name, a name over 64 characters, a zero size or an
// invalid parent answer -1, and a ninth region stops the program. Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"

struct PrimitiveDmaList; // Scene.h

class RenderRegionManager
{
public:
    static constexpr s32 kMaxRegions = 8;
    static constexpr u32 kNameSize = 65;

    struct Region
    {
        char mName[kNameSize];
        s32 x;
        s32 y;
        s32 Width;
        s32 Height;
        u32 mFlags;
        s32 mParent;
        u32 mColourFormat;
        u32 mDepthFormat;
        s32 mVirtualWidth;
        s32 mVirtualHeight;
        u32 mClearColour;
        u32 RenderCopyTarget_rgba;
        f32 Virtual_xs;
        f32 Virtual_ys;
        bool mUsed;
    };

    static long Create(const char* name, long x, long y, long width, long height, unsigned long flags,
                       long parent, unsigned long colourFormat, unsigned long depthFormat, long virtualWidth,
                       long virtualHeight);
    static void SetClearColour(long region, unsigned long colour);
    static void SetActiveRenderRegion(long region);
    // Null for an index outside the table or a free region.
    static const Region* GetRegion(long region);
    static long Find(const char* name);
    // Regions set up by Create so far (diagnostics).
    static u32 GetCreateCount();

    // Frees every region (the scene's Begin).
    static void ResetForFrame();
    static void SetCopyRGBA(long region, unsigned long mask);
    // The region's 2D projection over its virtual size (null for an unused
    // handle).
    static const f32 (*GetScreen2DMatrix(long region))[4];
    // The processor's orthographic projection over w × h from (l, t), screen
    // y down, scaled across by gHackMovieWideScale.
    static void OrthographicProjection(f32 out[4][4], f32 w, f32 h, f32 zs, f32 l, f32 t);

    // Stores the region's culling matrices (rows, 4 × 4): the view-projection,
    // the screen and scissor culling matrices and, for a region drawn in two
    // (0x400) or four (0x800) tiles, the first two or all four tile matrices.
    // A handle not in use this frame is ignored (traced).
    static void SetCulling_Params(long region, const f32 viewProj[4][4], const f32 screen[4][4],
                                  const f32 scissor[4][4], const f32 (*tiled)[4][4]);

    static f32 RenderViewProj[kMaxRegions][4][4];
    static f32 ScreenCull[kMaxRegions][4][4];
    static f32 ScissorCull[kMaxRegions][4][4];
    static f32 ScreenTileCull[kMaxRegions][4][4][4];

    static f32 Copy_YScale;
    static long active_RenderRegion;
    // One material-list table per region (the scene's submission fills them).
    static PrimitiveDmaList PrimitiveList_list[kMaxRegions];

private:
    static Region s_Regions[kMaxRegions];
    static f32 s_Screen2D[kMaxRegions][4][4];
};

// The horizontal scale of every orthographic projection (1.0; the render
// framework narrows it for a 4:3 area inside 16:9).
extern f32 gHackMovieWideScale;
