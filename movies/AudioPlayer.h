// The movie audio player: plays a movie's "SC" audio chunks through a stream
// channel of the stream sound library, on the movie stream's audio tap and
// its already-queued request, held until StartSound.
//
// The library is never started in this program, so the movie player never
// makes one (it plays every movie with sound off); making one while the
// library is not initialised stops the program. Main thread; the library calls
// are made inside its critical section. Memory comes from QVLT::qvlt_sys.
#pragma once

#include "platform/os/OSTypes.h"

namespace QVLT
{

inline constexpr s32 kAudioRequests = 1;
inline constexpr s32 kAudioPackets = 30;

class AUDIO_PLAYER
{
public:
    AUDIO_PLAYER(int audioTap, int requestId);
    ~AUDIO_PLAYER();
    AUDIO_PLAYER(const AUDIO_PLAYER&) = delete;
    AUDIO_PLAYER& operator=(const AUDIO_PLAYER&) = delete;

    // Releases the hold: playback begins as data arrives.
    void StartSound();
    // Pitch multiplier in 1/4096 units (clamped to 16384).
    void SetSpeed(s32 speed);
    [[nodiscard]] bool IsAudioFinished();
    // ms played of the current request; false when the library cannot tell.
    [[nodiscard]] bool GetPlayedTime(s32* ms);

    float m_speed = 1.0f;
    void* m_audiobuff = nullptr;
    s32 m_sndstreamhandle = -1;
    s32 m_sndrequesthandle = -1;
};

} // namespace QVLT
