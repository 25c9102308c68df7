// The game's entry point for full-motion video and the table of the movies it
// knows by name.
//
// Play turns a movie name into a file: "Movies/<language>/<name>.vp6" when the
// request asks for localised data and that file exists, else
// "Movies/Neutral/<name>.vp6"; a movie in memory ("MEM" asset) is found by
// "<name>.mem" in the movie data manager. The controller starts the one
// streamed movie player (SMPlayer.h) and renders full-screen movies as a screen
// quad; movies that are not full-screen are reached through their material.
// Only one movie at a time: a Play while one is started is ignored. Skipping a
// movie is the caller's Stop; Update stops a movie that has ended.
//
// The name table maps a movie name to its default arguments; Initialise enters
// every named element of the game's list (the table points into the list, which
// must stay alive). Main thread only, except Pause and UnPause, which the
// disc-error handling reaches on the main thread's safe points.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "movies/FMVDataManager.h"
#include "movies/SMPlayer.h"
#include "platform/os/OSTypes.h"

namespace KESTRA::FMV
{

struct SFMVDefaultArgs
{
    const char* m_pAudioFileName = nullptr; // a separate audio file, or none
    bool m_bLocalised = false;              // look in the language folder first
    bool m_bStreamFromMem = false;          // the movie is a "MEM" asset
};

struct SFMVideoToArgsMap
{
    const char* m_pVideoFileName = nullptr;
    SFMVDefaultArgs m_DefaultArgs;
};

using FMVideoToArgsList = std::vector<SFMVideoToArgsMap>;

// Enters every named element of the list; false for a null list.
bool Initialise(FMVideoToArgsList* list);
// The default arguments of a movie, or null when the name is not entered.
const SFMVDefaultArgs* FindDefaultArgs(const char* movieName);
// Movies entered so far.
u32 GetKnownMovieCount();

// A play request. The constructor sets the defaults (no separate audio,
// localised data asked for, streamed, full-screen over the active render
// region, sorted by material); a movie in the name table takes its audio name,
// memory flag and localised flag from there.
struct SPlayMovieInfo
{
    SPlayMovieInfo(const char* movieName, const char* renderGroup, short renderLayerIndex);

    const char* pParamMovieName = nullptr;
    const char* pAudioStreamName = nullptr;
    const char* pSubtitleName = nullptr; // not used
    bool bCheckForLocalisedData = true;
    bool bStreamFromMem = false;
    bool bFullScreen = true;
    const char* pRenderGroup = nullptr;
    short iRenderLayerIndex = 0;
    bool bLocalisedInterleavedAudio = false; // not used
    bool bSortByMaterial = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class CMoviePlayerController : public Singleton<CMoviePlayerController>
{
public:
    CMoviePlayerController() : Singleton<CMoviePlayerController>(this) {}
    ~CMoviePlayerController() = default;

    // Installs the package's allocation functions and saves the anti-aliasing
    // mode.
    void Initialise();
    void Play(SPlayMovieInfo& info, iAV_PLAYER_ExternalAudioSync* sync);
    // Stops and forgets a started movie (the skip); nothing when none is.
    void Stop();
    // Forwarded to the started movie; nothing (and false) without one.
    void Pause();
    void UnPause();
    [[nodiscard]] bool IsPaused();
    // While a movie plays: the video driver's colour (0x80 per channel = full
    // intensity).
    void SetColour(u32 colour);
    [[nodiscard]] bool IsStarted() const { return m_pMoviePlayer != nullptr; }
    [[nodiscard]] bool HasMoviePlayer() const { return IsStarted(); }
    [[nodiscard]] short GetMovieMaterialHandle() const;
    // Render updates since the start while a movie plays, else -1.
    [[nodiscard]] s32 GetCurrentlyPlayingFrameNumber() const;
    // Per frame: a started movie that no longer plays is stopped.
    void Update();
    // Per render: the movie's render update and, full-screen, its quad.
    void RenderUpdate();

    // "<name>.mem" or "<name>.vp6", cut to the buffer; false for no buffer or
    // name.
    static bool GetMovieName(bool fromMemory, const char* name, char* buffer, u32 size);

    [[nodiscard]] bool IsFullScreen() const { return m_FullScreen; }

    // Told of each playback: 0 when one is attempted (also one refused), 1 when
    // the player takes the movie and begins preparing it, 2 when it plays.
    using PlaybackAttemptedCallback = void (*)(s32 kind);
    PlaybackAttemptedCallback m_PlaybackAttemptedCallback = nullptr;

private:
    void TellPlayback(s32 kind) const
    {
        if (m_PlaybackAttemptedCallback != nullptr)
            m_PlaybackAttemptedCallback(kind);
    }

    QVLT::SMPlayer* m_pMoviePlayer = nullptr;
    bool m_FullScreen = true;
    s32 m_OldAntiAliasMode = 0;
};

} // namespace KESTRA::FMV
