// The render framework: its application and game start-up and its frame
// update.
//
// AppInit (during the runtime's render start-up) clears the camera slots, then
// pre-initialises every module
// that exists, sorted, with the global allocator, and empties the asset
// manager's record list (through the step the streaming layer above gives it,
// SetAssetListInit). GameInit (from the main
// loop's start-up) runs the module initialisation pass and then puts the
// bridge in place that turns the tick and render messages into module passes.
// Update is one rendered frame: the views are built (the main view from the
// camera of selection 0, when it has a sample), every module's render
// update runs once and every module's render once per view. The aspects decide
// the render step's regions. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "renderframework/RenderScene.h"

class cRenderFrameWork
{
public:
    static cRenderFrameWork* GetMe();

    bool AppInit(long argc, char** argv);
    // The step of AppInit that empties the asset manager's record list; the
    // list belongs to the streaming layer, which stands above the framework.
    static void SetAssetListInit(void (*init)()) { s_pAssetListInit = init; }
    void GameInit();
    void Update();

    // The aspect the scene is rendered at (4:3).
    f32 GetRenderAspect() const { return 4.0f / 3.0f; }
    // The television's aspect: 16:9 with the console's widescreen setting, else
    // 4:3.
    f32 GetDisplayAspect() const;

    void SetRenderClock(const cTime& time) { mRenderClock = time; }
    void SetGameRenderClock(const cTime& time) { mGameRenderClock = time; }
    const cTime& GetRenderClock() const { return mRenderClock; }
    const cTime& GetGameRenderClock() const { return mGameRenderClock; }
    const sRenderScene& GetScene() const { return mScene; }
    bool IsGameInitDone() const { return mbGameInitDone; }

private:
    cRenderFrameWork() = default;
    void BuildViews();

    sRenderScene mScene{};
    sCameraUpdate mViewRecords[sRenderScene::kMaxViews] = {}; // the camera records the views were built from
    cTime mRenderClock;
    cTime mGameRenderClock;
    static inline void (*s_pAssetListInit)() = nullptr;
    bool mbAppInitDone = false;
    bool mbGameInitDone = false;
};
