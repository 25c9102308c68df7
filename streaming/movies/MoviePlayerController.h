// The game's entry point for full-motion video and the table of the movies it
// knows by name.
//
// The controller holds the streamed movie player while a movie is started.
// Movie playback comes with the movie player; until then no movie is ever
// started, so Pause and UnPause do nothing and IsPaused answers false. The
// name table maps a movie name to its default arguments; Initialise enters
// every named element of the game's list (the table points into the list, which
// must stay alive). Main thread only, except Pause and UnPause, which the
// disc-error handling reaches on the main thread's safe points.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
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

class CMoviePlayerController : public Singleton<CMoviePlayerController>
{
public:
    CMoviePlayerController() : Singleton<CMoviePlayerController>(this) {}
    ~CMoviePlayerController() = default;

    void Initialise() { m_FullScreen = true; }
    bool HasMoviePlayer() const { return m_pMoviePlayer != nullptr; }
    void Pause() {}
    void UnPause() {}
    bool IsPaused() const { return false; }

private:
    void* m_pMoviePlayer = nullptr;
    bool m_FullScreen = true;
    s32 m_OldAntiAliasMode = 0;
};

} // namespace KESTRA::FMV

namespace KESTRA
{

// Movies that arrive as "MEM" assets, to be played from memory (none in this
// game). Eight records.
class FMVDataManager : public Singleton<FMVDataManager>
{
public:
    static constexpr u32 kAssetCount = 8;

    struct FMVAsset
    {
        void* m_pAsset = nullptr;
        u32 m_AssetSize = 0;
        char m_Name[33] = {};
    };

    FMVDataManager() : Singleton<FMVDataManager>(this) {}
    ~FMVDataManager() = default;

    // The asset of that name, or null.
    const FMVAsset* GetAsset(const char* name) const;

private:
    FMVAsset m_Asset[kAssetCount];
};

} // namespace KESTRA
