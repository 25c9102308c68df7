// The render regions: named rectangles of the frame buffer that layers draw
// into. Create looks a name up and reuses its region, or takes a free one, and
// sets it up; the table holds kMaxRegions regions (Create answers -1 when it is
// full or the name is empty). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class RenderRegionManager
{
public:
    static constexpr s32 kMaxRegions = 16;
    static constexpr u32 kNameSize = 32;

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

    static f32 Copy_YScale;
    static long active_RenderRegion;

private:
    static Region s_Regions[kMaxRegions];
};
