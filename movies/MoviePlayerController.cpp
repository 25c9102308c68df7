/*
 * Turns a movie name into a file path or a block of memory, fills a playback configuration and
 * drives the shared gSMPlayer with it. m_pMoviePlayer doubles as the started flag: Play sets it,
 * Stop clears it, and the forwarding methods do nothing while it is null. After Play, RenderUpdate
 * advances and draws the movie, and Update stops it once it no longer plays. The name table is
 * filled separately and read when an SPlayMovieInfo is constructed, so it has to be filled before
 * requests are built.
 */
#include "movies/MoviePlayerController.h"

#include <cstdio>
#include <cstring>

#include "filesys/FileSys.h"
#include "movies/MovieMemory.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "text/Locale.h"

namespace KESTRA::FMV
{
namespace
{
constexpr u32 kMaxKnownMovies = 32;
const SFMVideoToArgsMap* s_Known[kMaxKnownMovies] = {};
u32 s_KnownCount = 0;
} // namespace

bool Initialise(FMVideoToArgsList* list)
{
    if (list == nullptr)
    {
        return false;
    }
    // The table keeps pointers to the list's elements, so growing or clearing the vector
    // afterwards would leave them dangling.
    for (const SFMVideoToArgsMap& entry : *list)
    {
        // Names already entered are skipped, so the first of two equal names keeps its arguments,
        // also across several calls.
        if (entry.m_pVideoFileName == nullptr || FindDefaultArgs(entry.m_pVideoFileName) != nullptr)
        {
            continue;
        }
        // Once 32 entries are held, further ones are ignored and the function still returns true.
        if (s_KnownCount < kMaxKnownMovies)
        {
            s_Known[s_KnownCount++] = &entry;
        }
    }
    return true;
}

const SFMVDefaultArgs* FindDefaultArgs(const char* movieName)
{
    if (movieName == nullptr)
    {
        return nullptr;
    }
    for (u32 i = 0; i < s_KnownCount; ++i)
    {
        if (std::strcmp(s_Known[i]->m_pVideoFileName, movieName) == 0)
        {
            return &s_Known[i]->m_DefaultArgs;
        }
    }
    return nullptr;
}

u32 GetKnownMovieCount()
{
    return s_KnownCount;
}

namespace
{
constexpr int kExistsPriority = 100;

const char* LanguageCode()
{
    Modules::Locale* locale = Modules::Locale::GetSingleton();
    return locale != nullptr ? locale->Language()->Get() : nullptr;
}

// "Movies<folder>/<directory>/<name>"; an empty path (no file) when it does not
// fit, so a cut path never opens another file.
bool FormatMoviePath(char* out, u32 size, const char* folder, const char* directory, const char* name)
{
    const int n = std::snprintf(out, size, "Movies%s/%s/%s", folder, directory, name);
    // snprintf returns the length it needed without the terminator: with size 256, 255 characters
    // fit and 256 are refused.
    if (n < 0 || static_cast<u32>(n) >= size)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

// "Movies[/Audio]/<language>/<name>" when localised data is asked for and that
// file exists, else the same under "Neutral".
void MoviePath(char* out, u32 size, const char* folder, bool localised, const char* name)
{
    const char* language = localised ? LanguageCode() : nullptr;
    // The file system is asked last, once a language is known and its path has fitted the buffer.
    if (language != nullptr && language[0] != '\0' && FormatMoviePath(out, size, folder, language, name) &&
        FILESYS_existssync(out, kExistsPriority))
    {
        return;
    }
    (void)FormatMoviePath(out, size, folder, "Neutral", name);
}
} // namespace

SPlayMovieInfo::SPlayMovieInfo(const char* movieName, const char* renderGroup, short renderLayerIndex)
    : pParamMovieName(movieName), pRenderGroup(renderGroup), iRenderLayerIndex(renderLayerIndex)
{
    // When GetRegion finds no region, the rectangle stays empty at 0, 0, 0, 0.
    if (const RenderRegionManager::Region* region =
            RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion))
    {
        maxX = static_cast<float>(region->Width);
        maxY = static_cast<float>(region->Height);
    }
    // Table defaults are copied here, so fields the caller changes after construction win over
    // them.
    if (const SFMVDefaultArgs* defaults = FindDefaultArgs(movieName))
    {
        pAudioStreamName = defaults->m_pAudioFileName;
        bStreamFromMem = defaults->m_bStreamFromMem;
        bCheckForLocalisedData = defaults->m_bLocalised;
    }
}

void CMoviePlayerController::Initialise()
{
    QVLT::qvlt_sys.AllocMemFunc = AllocMemFunc;
    QVLT::qvlt_sys.FreeMemFunc = FreeMemFunc;
    m_OldAntiAliasMode = Scene::s_AntiAlias;
}

bool CMoviePlayerController::GetMovieName(bool fromMemory, const char* name, char* buffer, u32 size)
{
    if (name == nullptr || buffer == nullptr || size == 0)
    {
        return false;
    }
    std::snprintf(buffer, size, fromMemory ? "%s.mem" : "%s.vp6", name);
    return true;
}

void CMoviePlayerController::Play(SPlayMovieInfo& info, iAV_PLAYER_ExternalAudioSync* sync)
{
    TellPlayback(0);
    // A request without a name or during a started movie leaves the controller's state untouched,
    // m_FullScreen included.
    if (info.pParamMovieName == nullptr || IsStarted())
    {
        return;
    }
    m_FullScreen = info.bFullScreen;
    char fileName[QVLT::kMoviePathSize];
    (void)GetMovieName(info.bStreamFromMem, info.pParamMovieName, fileName, sizeof(fileName));
    // Set before the steps that can fail, because Stop does nothing while this is null and the
    // failure paths below rely on Stop to clean up.
    m_pMoviePlayer = &QVLT::gSMPlayer;

    QVLT::SPlayBackConfig config;
    config.minX = info.minX;
    config.minY = info.minY;
    config.maxX = info.maxX;
    config.maxY = info.maxY;
    config.bFullScreen = info.bFullScreen;
    config.pRenderGroup = info.pRenderGroup;
    config.iRenderLayerIndex = info.iRenderLayerIndex;
    config.bSortByMaterial = info.bSortByMaterial;
    config.texformat = QVLT::VD_ARGB_8888;
    config.subtitleFile = nullptr;
    config.pExternalAudioSync = sync;
    bool haveVideo = true;
    if (info.bStreamFromMem)
    {
        config.loadMode = QVLT::AV_PLAYER::FROM_MEM;
        const FMVDataManager* memory = FMVDataManager::GetSingleton();
        haveVideo = memory != nullptr &&
                    memory->GetAsset(fileName, &config.Memory.pData, &config.Memory.size) &&
                    config.Memory.pData != nullptr;
    }
    else
    {
        config.loadMode = QVLT::AV_PLAYER::STREAM;
        MoviePath(config.videoFile, sizeof(config.videoFile), "", info.bCheckForLocalisedData, fileName);
        if (info.pAudioStreamName != nullptr)
        {
            MoviePath(config.audioFile, sizeof(config.audioFile), "/Audio", info.bCheckForLocalisedData,
                      info.pAudioStreamName);
        }
    }
    if (!haveVideo)
    {
        Stop();
        return;
    }
    if (info.bFullScreen)
    {
        // Saved and changed before the player starts, so Stop can put the mode back even when the
        // start fails.
        m_OldAntiAliasMode = Scene::s_AntiAlias;
        Scene::s_AntiAlias = Scene::ANTIALIAS_NONE;
    }
    if (!m_pMoviePlayer->Play(config))
    {
        Stop();
        return;
    }
    TellPlayback(1);
    if (m_pMoviePlayer->IsMoviePlaying())
    {
        TellPlayback(2);
    }
}

void CMoviePlayerController::Stop()
{
    if (!IsStarted())
    {
        return;
    }
    if (m_FullScreen)
    {
        Scene::s_AntiAlias = m_OldAntiAliasMode;
    }
    m_pMoviePlayer->Stop();
    m_pMoviePlayer = nullptr;
}

void CMoviePlayerController::Pause()
{
    if (IsStarted())
    {
        m_pMoviePlayer->Pause();
    }
}

void CMoviePlayerController::UnPause()
{
    if (IsStarted())
    {
        m_pMoviePlayer->UnPause();
    }
}

void CMoviePlayerController::SetColour(u32 colour)
{
    if (IsStarted())
    {
        m_pMoviePlayer->SetColour(colour);
    }
}

bool CMoviePlayerController::IsPaused()
{
    return IsStarted() && m_pMoviePlayer->IsPaused();
}

short CMoviePlayerController::GetMovieMaterialHandle() const
{
    return QVLT::SMPlayer::movieMaterialHandle;
}

s32 CMoviePlayerController::GetCurrentlyPlayingFrameNumber() const
{
    return IsStarted() && m_pMoviePlayer->IsMoviePlaying() ? m_pMoviePlayer->GetFrames() : -1;
}

void CMoviePlayerController::Update()
{
    // SMPlayer::Process clears its playing flag when the frames run out; this call then frees the
    // player and driver and restores the display settings.
    if (IsStarted() && !m_pMoviePlayer->IsMoviePlaying())
    {
        Stop();
    }
}

void CMoviePlayerController::RenderUpdate()
{
    const long region = RenderRegionManager::active_RenderRegion;
    // Sampled once before Process, which can end the movie during this update.
    const bool playing = IsStarted() && m_pMoviePlayer->IsMoviePlaying();
    // A full-screen movie is 4:3: on a wider render it draws in a centred
    // 4:3 region of the active one.
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    if (m_FullScreen && playing && framework->GetRenderAspect() != cRenderFrameWork::dASPECT_NORMAL)
    {
        const long movieRegion = framework->Create4x3RegionFor16x9(region, nullptr, nullptr);
        // On a negative result the active region stays in use and the movie draws there.
        if (movieRegion >= 0)
        {
            RenderRegionManager::SetActiveRenderRegion(movieRegion);
        }
    }
    if (playing)
    {
        (void)m_pMoviePlayer->Process();
    }
    if (m_FullScreen)
    {
        // Runs also without a playing movie: with no driver, Render resets the material handle to
        // the invalid value.
        QVLT::gSMPlayer.RenderUpdate();
        // Restored even when no 4:3 region was set, so later rendering finds the region it started
        // with.
        RenderRegionManager::SetActiveRenderRegion(region);
    }
}

} // namespace KESTRA::FMV
