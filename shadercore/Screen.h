// The display: frame buffers, television system and screen size.
//
// Open sets the video interface to the television system, takes two external
// frame buffers (16 bits a pixel) from the given allocator and publishes the
// size and refresh rate the render step and the clock dispatcher read. Headless
// nothing is shown; the frames are counted by the scene. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class Screen
{
public:
    enum eTvSystemType : s32
    {
        eTVSYSTEM_PAL = 0,
        eTVSYSTEM_NTSC = 1,
    };

    // False when the allocator cannot hold the frame buffers (the display then
    // stays closed).
    static bool Open(unsigned long width, unsigned long height, unsigned long, unsigned long,
                     eTvSystemType tvSystem, bool, bool, short, bool,
                     Jx::Allocator::ITaggedAllocator* allocator);
    static bool IsOpen() { return s_pFrameBuffers[0] != nullptr; }

    // 59.94 for NTSC and 60 Hz PAL, 50 for 50 Hz PAL.
    static f32 m_TVSystemRefreshRate;
    static u16 current_ScreenWidth;
    static u16 current_ScreenHeight;
    // 1: the console's widescreen setting, 0: standard.
    static s32 m_TVAspectType;
    static eTvSystemType m_TVSystem;

    static void* s_pFrameBuffers[2];
};
