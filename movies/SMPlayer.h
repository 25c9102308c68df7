// The streamed movie player: the one player the movie controller starts. It
// owns the movie player (AvPlayer.h) and the video driver (VideoDriver.h) of
// the movie being shown, and is polled once per render.
//
// Process presents the previous picture (or draws it again) and then waits,
// running the due system tasks and yielding 1 ms at a time, until the next
// picture is due: while a movie plays it paces the whole render loop to the
// movie's frame rate. A full-screen start switches off the model instances
// (and, for the credits background, the skins and effects) and, except for the
// credits background, renders at every display refresh; Stop puts the pacing
// back and enables the three modules again.
//
// The wait passes the main thread's safe point on every step (start-up hands
// it in: the disc-error handling's pause requests and its suspend gate; without
// one, only the gate), so a disc error pauses the movie while it waits.
//
// Main thread only, except Pause and UnPause, which the movie player guards.
// Memory comes from QVLT::qvlt_sys; the player's own pair allocates from the
// render heap.
#pragma once

#include "movies/AvPlayer.h"
#include "movies/VideoDriver.h"
#include "platform/os/CPUTimer.h"
#include "platform/os/OSTypes.h"

namespace QVLT
{

inline constexpr u32 kMoviePathSize = 256;
inline constexpr int kMovieVideoBufferSize = 0x140000;
inline constexpr int kMovieAudioBufferSize = 0x32000;

// What the controller hands the player.
struct SPlayBackConfig
{
    struct MEMORY
    {
        void* pData = nullptr;
        u32 size = 0;
    };

    AV_PLAYER::LOAD_ENUM loadMode = AV_PLAYER::STREAM;
    char videoFile[kMoviePathSize] = {};
    MEMORY Memory;
    char audioFile[kMoviePathSize] = {}; // empty: no separate audio
    VD_TEXTURE_FORMAT texformat = VD_ARGB_8888;
    const char* subtitleFile = nullptr;
    s32 subtitlestatus = 0;
    const char* pRenderGroup = nullptr;
    short iRenderLayerIndex = 0;
    bool bFullScreen = true;
    bool bSortByMaterial = true;
    iAV_PLAYER_ExternalAudioSync* pExternalAudioSync = nullptr;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class SMPlayer
{
public:
    SMPlayer();
    ~SMPlayer();
    SMPlayer(const SMPlayer&) = delete;
    SMPlayer& operator=(const SMPlayer&) = delete;

    // True when the movie plays; false when it could not start (no first
    // picture, no memory), after which the caller stops the player.
    [[nodiscard]] bool Play(const SPlayBackConfig& config);
    // One render update: 0 when the movie no longer plays (the player is then
    // stopped), else 1.
    int Process();
    // Draws the full-screen quad over the movie rectangle.
    void RenderUpdate();
    void Render(const VD_CORNER& corner1, const VD_CORNER& corner2, const VD_CORNER& corner3,
                const VD_CORNER& corner4);
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool IsPaused();
    // The video driver's colour while a movie has one.
    void SetColour(u32 colour);

    [[nodiscard]] bool IsMoviePlaying() const { return mIsMoviePlaying; }
    [[nodiscard]] s32 GetFrames() const { return frames; }
    [[nodiscard]] AV_PLAYER* GetAVPlayer() const { return mAVPlayer; }
    [[nodiscard]] FRAME* GetCurFrame() const { return mCurFrame; }
    [[nodiscard]] bool IsReDraw() const { return reDraw; }
    // The last Process and the last decode, timed on the cycle counter; both
    // cleared at each start.
    [[nodiscard]] const CPUTimer& GetFrameTimer() const { return frameTimer; }
    [[nodiscard]] const CPUTimer& GetDecodeTimer() const { return decodeTimer; }

    static VIDEO_DRIVER* mVD;
    static short movieMaterialHandle;

    using SafePointFn = void (*)();
    // The main thread's safe point, run on each step of the wait; null for the
    // suspend gate alone.
    static void SetMainThreadSafePoint(SafePointFn safePoint) { s_SafePoint = safePoint; }

private:
    AV_PLAYER* mAVPlayer = nullptr;
    FRAME* mCurFrame = nullptr;
    SHADERCORESUBTITLE mVDs;
    bool reDraw = false;
    bool mIsMoviePlaying = false;
    bool mFullScreenStart = false;
    bool mOldMaxDisplayRateEnable = false;
    s32 mOldMaxDisplayRate = 1;
    s32 frames = 0;
    CPUTimer frameTimer;
    CPUTimer decodeTimer;
    static inline SafePointFn s_SafePoint = nullptr;
};

extern SMPlayer gSMPlayer;

// The movie rectangle of the movie being shown.
extern float minX, minY, maxX, maxY;

// Named blocks from the render heap with the given alignment (null before the
// render heaps exist or when it is full).
void* MoviePlayer_AllocMemFunc(const char* name, u32 size, u32 alignment, s32 arg0, s32 arg1);
void MoviePlayer_FreeMemFunc(void* block);

// Two display refreshes in whole milliseconds: 33 at 60 Hz, 40 at 50 Hz.
[[nodiscard]] s32 MovieLatencyMs(float refreshRate);

} // namespace QVLT
