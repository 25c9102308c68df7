/*
 * Runs one movie at a time on a decoding player and a video driver, both allocated through
 * qvlt_sys. Play builds the player, fetches the first frame and creates the driver from it;
 * Process, called per render, draws the current frame and decodes the next; RenderUpdate puts the
 * picture on screen as a quad. mCurFrame, reDraw and mIsMoviePlaying carry the state from one
 * Process to the next. A failed Play leaves its partly built objects in place, so the caller must
 * follow it with Stop, which also undoes the full-screen changes to modules and pacing.
 */
#include "movies/SMPlayer.h"

#include <cstring>

#include "effects/TarskModule.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSThread.h"
#include "renderframework/HeapManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

namespace QVLT
{

VIDEO_DRIVER* SMPlayer::mVD = nullptr;
short SMPlayer::movieMaterialHandle = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
float minX = 0, minY = 0, maxX = 0, maxY = 0;

// The controller installs its own pair when it is initialised, which is always
// later than this, so the order of the two static objects does not matter.
SMPlayer gSMPlayer;

namespace
{

void SetModuleDisabled(iModule* module, bool disabled)
{
    if (module == nullptr)
        return;
    module->mIsModuleDisabled = disabled;
    module->ModuleEnableStateChanged();
}

KESTRA::LocalAllocator* RenderHeap()
{
    KESTRA::LocalAllocator* heap = cHeapManager::Singleton.GetHeap(cHeapManager::kRenderHeap);
    // A heap that exists but is not yet initialised counts as none.
    return heap != nullptr && heap->IsInitialised() ? heap : nullptr;
}

} // namespace

void* MoviePlayer_AllocMemFunc(const char* name, u32 size, u32 alignment, s32 /*arg0*/, s32 /*arg1*/)
{
    KESTRA::LocalAllocator* heap = RenderHeap();
    return heap != nullptr ? heap->Alloc(size, name, 0, alignment, 0) : nullptr;
}

void MoviePlayer_FreeMemFunc(void* block)
{
    if (KESTRA::LocalAllocator* heap = RenderHeap(); heap != nullptr && block != nullptr)
        heap->Free(block, 0);
}

s32 MovieLatencyMs(float refreshRate)
{
    // Written as a negation so that NaN is caught along with zero and negative rates before the
    // division.
    if (!(refreshRate > 0.0f))
        return 0;
    return FloatToS32(2.0f * 1000.0f * (1.0f / refreshRate));
}

SMPlayer::SMPlayer()
{
    qvlt_sys.AllocMemFunc = &MoviePlayer_AllocMemFunc;
    qvlt_sys.FreeMemFunc = &MoviePlayer_FreeMemFunc;
}

// quirk: a movie still shown when the program ends is left to the process's
// end; the modules it would enable again may already be gone.
SMPlayer::~SMPlayer() = default;

bool SMPlayer::Play(const SPlayBackConfig& config)
{
    mIsMoviePlaying = false;
    reDraw = false;
    frames = 0;
    frameTimer.Reset();
    decodeTimer.Reset();
    mCurFrame = nullptr;
    mFullScreenStart = false;
    minX = config.minX;
    minY = config.minY;
    maxX = config.maxX;
    maxY = config.maxY;

    // A movie in memory gets no audio buffer and plays with sound off; the external sync is handed
    // on solely in the streamed branch without a separate audio file.
    if (config.loadMode == AV_PLAYER::FROM_MEM)
    {
        mAVPlayer = SysNew<AV_PLAYER>("QVLT::Dynamic::AV_PLAYER", config.Memory.pData,
                                      static_cast<int>(config.Memory.size), kMovieVideoBufferSize, nullptr, 0,
                                      0, AV_PLAYER::FROM_MEM, AV_PLAYER::SOUND_OFF);
    }
    else if (config.audioFile[0] != '\0')
    {
        mAVPlayer =
            SysNew<AV_PLAYER>("QVLT::Dynamic::AV_PLAYER", config.videoFile, kMovieVideoBufferSize,
                              config.audioFile, kMovieAudioBufferSize, config.loadMode, AV_PLAYER::SOUND_ON);
    }
    else
    {
        mAVPlayer = SysNew<AV_PLAYER>("QVLT::Dynamic::AV_PLAYER", config.videoFile, kMovieVideoBufferSize,
                                      config.loadMode, AV_PLAYER::SOUND_ON, config.pExternalAudioSync);
    }
    if (mAVPlayer == nullptr)
        return false;

    mCurFrame = mAVPlayer->GetFirstFrame(1, MovieLatencyMs(Screen::m_TVSystemRefreshRate));
    if (mCurFrame == nullptr)
        return false;

    // The clock stands still while the driver is made.
    mAVPlayer->Pause();
    mVD = SHADERCORE_VD_create(mAVPlayer->GetDecoder(), mCurFrame, config.pRenderGroup,
                               config.iRenderLayerIndex, config.texformat, config.bSortByMaterial);
    if (mVD == nullptr)
    {
        // Without a driver there is nothing to show the pictures with.
        mAVPlayer->UnPause();
        return false;
    }
    movieMaterialHandle = mVD->GetMaterialHandle();

    if (config.bFullScreen)
    {
        mFullScreenStart = true;
        // The pacing is saved before the change below, and mFullScreenStart tells Stop that there
        // are values to put back.
        mOldMaxDisplayRateEnable = Scene::MaxDisplayRate_Enable;
        mOldMaxDisplayRate = Scene::MaxDisplayRate;
        SetModuleDisabled(cModelInstanceManager::GetSingleton(), true);
        // The text may match anywhere in the path; the controller leaves videoFile empty for a
        // movie in memory, which therefore takes the other branch.
        if (std::strstr(config.videoFile, "CreditsBack") != nullptr)
        {
            SetModuleDisabled(cModelSkinManager::GetSingleton(), true);
            SetModuleDisabled(cTarskModule::GetSingleton(), true);
        }
        else
        {
            // At 60 Hz the value passed is 1/60, about 0.0167: one refresh per render.
            KESTRA::Clocks::Dispatcher::SetRenderRate(1.0f / Screen::m_TVSystemRefreshRate);
            Scene::SetMaxDisplayRate(false, 1);
        }
    }
    mAVPlayer->UnPause();
    mIsMoviePlaying = true;
    return true;
}

int SMPlayer::Process()
{
    frameTimer.Start();
    // The end of a movie clears the flag in one call, and this check stops the player if Process
    // is called again.
    if (!mIsMoviePlaying || mAVPlayer == nullptr || mVD == nullptr)
    {
        Stop();
        return 0;
    }

    if (reDraw)
    {
        mVD->ReDraw();
    }
    else if (mCurFrame != nullptr)
    {
        AV_SUBTITLE* subtitle = mAVPlayer->GetSubtitle();
        if (subtitle != mVDs.GetCurrentSubtitle())
            mVDs.SetCurrentSubtitle(subtitle);
        mVD->Draw(mCurFrame);
    }

    if (mAVPlayer->IsPaused())
    {
        reDraw = true;
    }
    else if (!mAVPlayer->IsAudioStarted() && !mAVPlayer->IsAudioFinished())
    {
        (void)mAVPlayer->IsTimeForDecode();
        // Audio that has neither started nor finished holds the movie on its current frame.
        reDraw = true;
    }
    else if (mCurFrame == nullptr)
    {
        reDraw = true;
        mIsMoviePlaying = false;
    }
    else
    {
        // The old picture must be finished before the decode, as decoded frames publish through
        // the one shared shape.
        mVD->CompleteDraw();
        decodeTimer.Start();
        mCurFrame = mAVPlayer->GetFrame(mAVPlayer->GetGoalFrame());
        decodeTimer.Stop();
        if (mCurFrame == nullptr)
            mIsMoviePlaying = false;
        // Waits until the next decode is due; a pause or audio that is not running ends the wait
        // early, so the loop cannot hang on a clock that stands still.
        while (!mAVPlayer->IsTimeForDecode() && !mAVPlayer->IsPaused() && mAVPlayer->IsAudioStarted())
        {
            SYNCTASK_run();
            if (s_SafePoint != nullptr)
                s_SafePoint();
            else
                OSCheckSuspend();
            // The safe point may have paused the movie, so the check is repeated before yielding
            // another millisecond.
            if (mAVPlayer->IsPaused())
                break;
            THREAD_yield(1);
        }
        reDraw = false;
    }
    ++frames;
    frameTimer.Stop();
    return 1;
}

void SMPlayer::RenderUpdate()
{
    // For a rectangle from 0, 0 to 640, 480 the corners run (0, 480), (0, 0), (640, 0), (640,
    // 480).
    Render(VD_CORNER{minX, maxY}, VD_CORNER{minX, minY}, VD_CORNER{maxX, minY}, VD_CORNER{maxX, maxY});
}

void SMPlayer::Render(const VD_CORNER& corner1, const VD_CORNER& corner2, const VD_CORNER& corner3,
                      const VD_CORNER& corner4)
{
    if (mVD != nullptr)
    {
        mVD->Render(corner1, corner2, corner3, corner4);
        movieMaterialHandle = mVD->GetMaterialHandle();
    }
    else
    {
        movieMaterialHandle = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
}

// The steps accept an empty or partly built player, so Stop may follow a failed Play or an earlier
// Stop.
void SMPlayer::Stop()
{
    // The driver goes first: it unregisters the pre-flip upload before the
    // decoder's picture buffer is freed with the player.
    Scene::WaitRender(true);
    if (!qvlt_sys.m_VideoMemoryLock)
    {
        SysDelete(mVD);
        mVD = nullptr;
    }
    SysDelete(mAVPlayer);
    mAVPlayer = nullptr;
    mCurFrame = nullptr;
    mIsMoviePlaying = false;
    movieMaterialHandle = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    if (mFullScreenStart)
    {
        mFullScreenStart = false;
        // SetMaxDisplayRate comes first because the render rate is worked out from
        // Scene::MaxDisplayRate: 2 at 60 Hz gives about 0.033.
        Scene::SetMaxDisplayRate(mOldMaxDisplayRateEnable, mOldMaxDisplayRate);
        KESTRA::Clocks::Dispatcher::SetRenderRate(static_cast<f32>(Scene::MaxDisplayRate) /
                                                  Screen::m_TVSystemRefreshRate);
    }
    // Runs on each stop, also when the movie was not full-screen or had switched off just the
    // model instances.
    SetModuleDisabled(cTarskModule::GetSingleton(), false);
    SetModuleDisabled(cModelSkinManager::GetSingleton(), false);
    SetModuleDisabled(cModelInstanceManager::GetSingleton(), false);
}

void SMPlayer::Pause()
{
    if (mAVPlayer != nullptr)
        mAVPlayer->Pause();
}

void SMPlayer::UnPause()
{
    if (mAVPlayer != nullptr)
        mAVPlayer->UnPause();
}

bool SMPlayer::IsPaused()
{
    return mAVPlayer != nullptr && mAVPlayer->IsPaused();
}

void SMPlayer::SetColour(u32 colour)
{
    if (mVD != nullptr)
        mVD->SetColour(colour);
}

} // namespace QVLT
