/*
 * Plays movie audio by queueing an existing request, by its id, on a sound stream that reads a tap
 * of the movie's data stream. The constructor sets up buffer, stream and request in turn; a handle
 * still at -1 shows where that stopped, and StartSound and SetSpeed then do nothing. The two
 * queries ask the library afresh on each call.
 */
#include "movies/AudioPlayer.h"

#include "movies/MovieDecoder.h"
#include "movies/SndStream.h"
#include "platform/os/OS.h"

namespace QVLT
{

AUDIO_PLAYER::AUDIO_PLAYER(int audioTap, int requestId)
{
    if (!Snd::System::IsInited())
        OSPanic(__FILE__, __LINE__, "QVLT::AUDIO_PLAYER: the sound library is not initialised\n");
    SNDPLAYOPTS options;
    SNDplaysetdef(&options);
    const s32 size = SNDSTRM_overheadtap(kAudioRequests, kAudioPackets);
    m_audiobuff = SysAlloc("QVLT::AV::audiobuff", static_cast<u32>(size), 32);
    if (m_audiobuff != nullptr)
    {
        m_sndstreamhandle =
            SNDSTRM_createtap(audioTap, &options, kAudioRequests, kAudioPackets, m_audiobuff, size);
        if (m_sndstreamhandle >= 0)
            m_sndrequesthandle = SNDSTRM_queuerequestid(m_sndstreamhandle, -1, requestId);
    }
    m_speed = 1.0f;
}

AUDIO_PLAYER::~AUDIO_PLAYER()
{
    if (m_audiobuff == nullptr)
        return;
    // The stream was created on m_audiobuff, so it must be destroyed before the buffer is freed.
    if (m_sndstreamhandle >= 0)
        (void)SNDSTRM_destroy(m_sndstreamhandle);
    SysFree(m_audiobuff);
    m_audiobuff = nullptr;
}

void AUDIO_PLAYER::StartSound()
{
    if (m_sndrequesthandle < 0)
        return;
    SNDSYS_entercritical();
    (void)SNDSTRM_modifyhold(m_sndrequesthandle, 0);
    SNDSYS_leavecritical();
}

void AUDIO_PLAYER::SetSpeed(s32 speed)
{
    if (m_sndstreamhandle < 0)
        return;
    // The cap of 16384 is 16384 / 4096 = 4 times normal pitch; 0, which a pause sends, passes
    // through.
    SNDSYS_entercritical();
    (void)SNDSTRM_pitchmult(m_sndstreamhandle, speed > 16384 ? 16384 : speed);
    SNDSYS_leavecritical();
}

bool AUDIO_PLAYER::IsAudioFinished()
{
    SNDSTREAMSTATUS stream{};
    SNDREQUESTSTATUS request{};
    SNDSYS_entercritical();
    // The second query needs the request id the first one fills in, so it runs only after a
    // success. If either fails, the audio counts as not finished.
    const bool known = SNDSTRM_status(m_sndstreamhandle, &stream) >= 0 &&
                       SNDSTRM_requeststatus(stream.currentrequest, &request) >= 0;
    SNDSYS_leavecritical();
    return known && request.timetoend == 0;
}

bool AUDIO_PLAYER::GetPlayedTime(s32* ms)
{
    SNDSTREAMSTATUS stream{};
    SNDREQUESTSTATUS request{};
    SNDSYS_entercritical();
    const bool known = SNDSTRM_status(m_sndstreamhandle, &stream) >= 0 &&
                       SNDSTRM_requeststatus(stream.currentrequest, &request) >= 0;
    SNDSYS_leavecritical();
    *ms = known ? request.currenttime : 0;
    return known;
}

} // namespace QVLT
