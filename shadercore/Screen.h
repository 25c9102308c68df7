// The display: the television mode, the external frame buffer and the screen
// size, aspect and refresh rate the rest of the program reads.
//
// Open chooses the mode from the console's settings (SetDispEnv), takes one
// external frame buffer from the given allocator, brings the graphics library
// up on a start-up FIFO (given back afterwards), clears the picture to black
// and shows it. Main thread, during start-up; read by every thread after.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/gx/GX.h"
#include "platform/os/OSTypes.h"

class Screen
{
public:
    enum eTvSystemType : s32
    {
        eTVSYSTEM_PAL = 0,
        eTVSYSTEM_NTSC = 1,
        eTVSYSTEM_PAL60 = 2,
    };
    enum eTvAspectType : s32
    {
        eTVASPECT_4_3 = 0,
        eTVASPECT_16_9 = 1,
    };

    // Only the formats and the allocator are used. Out of memory stops the
    // program. Answers 0.
    static s32 Open(unsigned long width, unsigned long height, unsigned long PSM, unsigned long zPSM,
                    eTvSystemType tvSystem, bool, bool, short, bool, Jx::Allocator::ITaggedAllocator* mem);
    static bool IsOpen() { return FrameBuffer1 != nullptr; }
    // Chooses and applies the television mode.
    static void SetDispEnv(s32 ignored);
    static bool GetIsProgressive();
    static void WaitVSync();

    // Checks the reset button during the long wait into progressive output;
    // start-up installs it (null: none).
    static void (*s_pResetCheck)();

    static GXRenderModeObj rmodeobj;
    static GXRenderModeObj* rmode;
    static eTvSystemType m_TVSystemType;
    static s32 m_TVAspectType;
    static f32 m_TVSystemRefreshRate;
    static u16 current_ScreenWidth;
    static u16 current_ScreenHeight;
    static f32 current_ScreenAspect;
    static u16 current_PSM;
    static u16 current_zPSM;
    static s32 current_InterlaceMode;
    static void* FrameBuffer1;
    static void* FrameBuffer2;
    static void* CurrentBuffer;
    static u32 current_fbSize;
};

// The model culling distance the render framework reads.
extern f32 g_CullingDistance;

namespace KESTRA::System
{
// 1 when the screen's TV aspect is wide (16:9), else 0.
[[nodiscard]] int GetScreenAspectRatio();
} // namespace KESTRA::System
