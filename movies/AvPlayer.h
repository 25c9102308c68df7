// The movie player: plays one full-motion-video movie from its chunked stream
// (read from the disc while playing, from a file loaded into memory first, or
// from a block already in memory), hands the video chunks to the decoder, keeps
// a playback clock in milliseconds and answers when the next picture is due.
//
// Movie sound is never heard: a player asked for sound plays with sound off
// while the stream sound library is not initialised, and nothing in this
// system initialises it; "SC" audio chunks are then discarded by the stream
// reader and the clock runs on the console's millisecond clock alone (or on an
// external audio clock when one is given). With sound on, the movie audio
// player (AudioPlayer.h) plays them and the clock follows its position.
//
// Main thread only, except Pause, UnPause and IsPaused, which take the
// player's mutex; the clock's readings take it too, so that a pause or an
// un-pause from another thread is counted whole.
// Memory comes from QVLT::qvlt_sys; a player made without its allocation
// functions stops the program.
#pragma once

#include "filesys/VrelThread.h"
#include "movies/MovieDecoder.h"
#include "platform/os/OSTypes.h"

class iAV_PLAYER_ExternalAudioSync
{
public:
    virtual s32 GetAudioTime() = 0; // ms, 0 while the audio has not started
    virtual bool IsAudioFinished() = 0;

protected:
    ~iAV_PLAYER_ExternalAudioSync() = default;
};

namespace QVLT
{

struct AV_SUBTITLE;
class AV_SUBTITLE_ARRAY;
class AUDIO_PLAYER;

// The player's millisecond timer: it only carries the speed.
struct AV_MS_TIMER
{
    u32 m_LastMs = 0;
    s32 m_Speed = 4096;
    void Update();
    void SetSpeed(s32 speed) { m_Speed = speed; }
};

// The read priorities of the player's streams (smaller runs earlier).
inline constexpr int kMovieNormalPriority = 152;
inline constexpr int kMovieGreedyPriority = 52;
inline constexpr int kMoviePlayNormalPriority = 151;
inline constexpr int kMoviePlayGreedyPriority = 51;

class AV_PLAYER
{
public:
    enum LOAD_ENUM : int
    {
        STREAM = 0,
        PRELOAD = 1,
        FROM_MEM = 2,
    };
    enum SOUND_ENUM : int
    {
        SOUND_ON = 0,
        SOUND_OFF = 1,
    };

    AV_PLAYER(const char* videoFile, int videoBufferSize, LOAD_ENUM loadMode, SOUND_ENUM soundMode,
              iAV_PLAYER_ExternalAudioSync* externalAudioSync);
    AV_PLAYER(const char* videoFile, int videoBufferSize, const char* audioFile, int audioBufferSize,
              LOAD_ENUM loadMode, SOUND_ENUM soundMode);
    AV_PLAYER(void* videoData, int videoDataSize, int videoBufferSize, void* audioData, int audioDataSize,
              int audioBufferSize, LOAD_ENUM loadMode, SOUND_ENUM soundMode);
    ~AV_PLAYER();
    AV_PLAYER(const AV_PLAYER&) = delete;
    AV_PLAYER& operator=(const AV_PLAYER&) = delete;

    FRAME* GetFirstFrame(u32 maxFramesOutstanding, s32 videoLatencyInMs);
    bool IsTimeForDecode();
    FRAME* GetFrame(float goal);
    AV_SUBTITLE* GetSubtitle();
    bool IsAudioStarted();
    bool IsAudioFinished();
    u32 SyncedAudioTime();
    void SetSpeed(s32 speed);
    void Pause();
    void UnPause();
    bool IsPaused();

    DECODER* GetDecoder() const { return m_pdecoder; }
    u32 GetCurFrame() const { return m_CurFrame; }
    float GetGoalFrame() const { return m_GoalFrame; }
    int GetVideoStream() const { return m_VideoStream; }
    int GetAudioStream() const { return m_AudioStream; }
    s32 GetFilteredError() const { return m_filterederror; }
    SOUND_ENUM GetSoundMode() const { return m_SndMode; }
    AUDIO_PLAYER* GetAudioPlayer() const { return m_ap; }

    static void StaticGetQVLTChunk(DECODER* decoder, STREAMER* streamer, CHUNK** chunk);
    static void StaticReleaseQVLTChunk(DECODER* decoder, STREAMER* streamer, CHUNK* chunk);

private:
    void Init(const void* video, int videoSize, int videoBufferSize, int videoOffset, const void* audio,
              int audioSize, int audioBufferSize, int audioOffset, LOAD_ENUM loadMode, SOUND_ENUM soundMode,
              iAV_PLAYER_ExternalAudioSync* externalAudioSync);
    void GetQVLTChunk(DECODER* decoder, CHUNK** chunk);
    static void* AllocStreamBuffer(const char* name, int size, void** unaligned);

    AUDIO_PLAYER* m_ap = nullptr; // the movie audio player, or none
    void* m_VideoStreamBuff = nullptr;
    void* m_AudioStreambuff = nullptr;
    void* m_VideoStreamBuff_ua = nullptr;
    void* m_AudioStreambuff_ua = nullptr;
    const void* m_VideoFileName = nullptr;
    const void* m_AudioFileName = nullptr;
    bool m_SndFromDifferentFile = false;
    LOAD_ENUM m_LoadMode = STREAM;
    SOUND_ENUM m_SndMode = SOUND_OFF;
    void* m_VideoData = nullptr;
    int m_AyncVideoFileHandle = 0;
    void* m_AudioData = nullptr;
    int m_AyncAudioFileHandle = 0;
    int m_VideoStream = 0;
    int m_AudioStream = 0;
    int m_VideoStreamRequestID = 0;
    int m_AudioStreamRequestID = 0;
    iAV_PLAYER_ExternalAudioSync* m_ExternalAudioSync = nullptr;
    s32 m_VideoLatencyInMs = 0;
    u32 m_CurFrame = 0;
    float m_GoalFrame = 0.0f;
    u32 m_pausems = 0;
    u32 m_refms = 0;
    s32 m_oldaudiotime = 0;
    s32 m_trackingaudio = 0;
    s32 m_filterederror = 0;
    AV_MS_TIMER* m_MSTimer = nullptr;
    STREAMER m_data_streamer;
    DECODER* m_pdecoder = nullptr;
    AV_SUBTITLE_ARRAY* m_SubtitleArray = nullptr;
    FRAME* m_CurQVLTFrame = nullptr;
    CHUNK m_ChunkPool[2];
    int m_CurChunk = 0;
    u32 m_PausedRefCounter = 0;
    VrelSystem::Mutex m_Mutex;
    int m_VideoDataSize = 0;
    int m_AudioDataSize = 0;
};

// Unsigned little-endian number of n = 1..4 bytes (0 for other n).
[[nodiscard]] u32 geti(const void* p, int n);

} // namespace QVLT
