// The scene system: one frame of layers handed to the graphics processor.
//
// Begin starts a frame (false: the renderer cannot start one and the frame is
// lost), End submits it. Headless nothing is drawn; the frames are counted and
// GetID advances once per submitted frame. A test can make Begin refuse.
// Main thread only, except the frame counter and the three flags below,
// which the disc-error thread shares.
#pragma once

#include <atomic>

#include "platform/os/OSTypes.h"

class Scene
{
public:
    enum SHADERTYPE : s32
    {
        SHADERTYPE_MSAA_DS = 21, // the multisample resolve
    };

    enum eAntiAlias : s32
    {
        ANTIALIAS_NONE = 0,
        ANTIALIAS_MSAA_2X = 1,
        ANTIALIAS_MSAA_4X = 2,
    };

    // Renders a frame every `rate` display refreshes when enabled.
    static void SetMaxDisplayRate(bool enable, int rate);
    static bool MaxDisplayRate_Enable;
    static s32 MaxDisplayRate;

    static s32 s_AntiAlias;
    static s32 s_LastAntiAlias;

    static bool Begin();
    static void End(bool);
    // Waits for the frame being drawn (and with true its flip); nothing is in
    // flight headless.
    static void WaitRender(bool);
    static u32 GetPixelShaderHandle(SHADERTYPE type, unsigned long);
    static void AddResolvePrimitive(short material);
    // Frames submitted so far.
    static u32 GetID();

    // Called each time a finished frame is about to go to the display (with its
    // argument); null for none.
    using PreFlipCallbackFn = void (*)(void* arg);
    static PreFlipCallbackFn msPreFlipCallback;
    static void* msPreFlipCallbackArg;

    // The disc-error thread reads these and sets error_handler_active while
    // the main thread begins and ends frames.
    static std::atomic<bool> init;
    static std::atomic<bool> in_scene;
    static std::atomic<bool> error_handler_active;

    // Test knobs and counters.
    static void TestRefuseBegin(bool refuse);
    static u32 GetBeginCount();
    static u32 GetResolveCount();
};
