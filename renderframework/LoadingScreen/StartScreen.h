// The start screen: the loading screen the program's main sets up while the
// disc and the file system start. Switched on, Update renders a frame of its
// own (its own camera and view into the "fullscreen" region) before the main
// loop exists, and nothing while the last frame is still being drawn or the
// scene refuses one. The dots count on with the clock given to Update(time).
//
// What it shows: one to three square dots (the count going round: 1, 2, 3,
// 1 ...) in the lower right of the region, in the dot colour, fading in over the
// first second of the clock given to Update(time). Until the screen is
// switched off for good, its module draws them into the frames of the main
// loop too, so a program that has nothing else to show yet shows them.
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "renderframework/RenderScene.h"

extern u32 gStartScreenDotColour;  // 0x80808080: mid grey, opaque
extern float gStartScreenDotSpeed; // dots per second

class cStartScreen
{
public:
    static cStartScreen* GetSingleton();

    void AppInit();
    // One frame when the screen is active and the scene can start one.
    void Update();
    // One dot more, then Update().
    void Next();
    void Update(const cTime& time);
    // The draw step: the dots, into the active render region (nothing
    // before the first timed update or once switched off).
    void Render();
    // 0 switches the screen off for good.
    void SetActiveFlag(unsigned long flag);

    bool IsBuilt() const { return mbBuilt; }
    // Frames rendered by the screen itself.
    u32 GetFramesRendered() const { return mFramesRendered; }

    sRenderView mView;
    sCameraUpdate mCam{};
    u32 mDotCount = 0;
    u32 mDotFirst = 0;
    u32 mActiveFlag = 0;
    u32 mColour = 0;
    u32 mTransitionedFlag = 0;
    short mMaterial = -1;
    cTime mTimeFirst;
    bool mGameStatePaused = false;

    // Dots shown: the count going round 1, 2, 3.
    static constexpr u32 kShownDots = 3;
    // Seconds over which the dots fade in.
    static constexpr float kFadeInSeconds = 1.0f;

private:
    float mFadeIn = 0.0f; // 0 (not shown) to 1 (full colour)
    bool mbBuilt = false;
    u32 mFramesRendered = 0;
};

// The boot-screen hook before every message: a boot screen would advance here
// during long loads; there is none.
inline void ExtBSShowNextScreen() {}
