/*
 * Plays a movie by feeding tagged stream chunks to a decoder and choosing frames from a
 * millisecond clock that is nudged toward the audio. The constructors go through Init, which opens
 * the streams and starts loading; GetFirstFrame must follow, as it creates the audio player, the
 * decoder and the timer and sets the clock's zero point. After that, IsTimeForDecode computes the
 * goal frame and GetFrame decodes one. The decoder pulls its data through the static callbacks.
 * Pausing moves the same clock reference that the audio correction moves, so both do it under
 * m_Mutex.
 */
#include "movies/AvPlayer.h"

#include <cstdint>

#include "filesys/AsyncFile.h"
#include "filesys/ChunkStream.h"
#include "filesys/FileSys.h"
#include "filesys/VrelSystem.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "movies/AudioPlayer.h"
#include "movies/AvSubtitle.h"
#include "movies/SndSystem.h"
#include "movies/Vp6Codec.h"
#include "platform/os/OSThread.h"

namespace QVLT
{

namespace
{

u32 NowMs()
{
    return KESTRA::Clocks::Time::GetTime();
}

// Video stream filters: first tag byte "M" to tap 1, catch-all discarded.
constexpr int kFilterMaskM = 0xFF;
constexpr int kFilterValueM = 0x4D;
// Audio: first two tag bytes "SC".
constexpr int kFilterMaskSC = 0xFFFF;
// 'S' (0x53) sits in the low byte and 'C' (0x43) above it: the two tag bytes form a little-endian
// value.
constexpr int kFilterValueSC = 0x4353;

} // namespace

u32 geti(const void* p, int n)
{
    return Jx::Endian::little_get(p, n);
}

void AV_MS_TIMER::Update()
{
    m_LastMs = NowMs();
}

AV_PLAYER::AV_PLAYER(const char* videoFile, int videoBufferSize, LOAD_ENUM loadMode, SOUND_ENUM soundMode,
                     iAV_PLAYER_ExternalAudioSync* externalAudioSync)
{
    Init(videoFile, 0, videoBufferSize, 0, nullptr, 0, 0, 0, loadMode, soundMode, externalAudioSync);
}

AV_PLAYER::AV_PLAYER(const char* videoFile, int videoBufferSize, const char* audioFile, int audioBufferSize,
                     LOAD_ENUM loadMode, SOUND_ENUM soundMode)
{
    Init(videoFile, 0, videoBufferSize, 0, audioFile, 0, audioBufferSize, 0, loadMode, soundMode, nullptr);
}

AV_PLAYER::AV_PLAYER(void* videoData, int videoDataSize, int videoBufferSize, void* audioData,
                     int audioDataSize, int audioBufferSize, LOAD_ENUM loadMode, SOUND_ENUM soundMode)
{
    Init(videoData, videoDataSize, videoBufferSize, 0, audioData, audioDataSize, audioBufferSize, 0, loadMode,
         soundMode, nullptr);
}

// Rounds the block up to a 128-byte boundary: 0x1010 + 0x7F = 0x108F, masked to 0x1080. That skips
// at most 127 bytes, so the 128 extra bytes keep the full size usable. The raw pointer goes out
// through unaligned because that is the one to free. A size of zero or less, or a failed
// allocation, leaves both pointers null.
void* AV_PLAYER::AllocStreamBuffer(const char* name, int size, void** unaligned)
{
    *unaligned = size > 0 ? SysAlloc(name, u32(size) + 128u, 0) : nullptr;
    if (*unaligned == nullptr)
        return nullptr;
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(*unaligned);
    return reinterpret_cast<void*>((p + 127u) & ~std::uintptr_t(127u));
}

void AV_PLAYER::Init(const void* video, int videoSize, int videoBufferSize, int videoOffset,
                     const void* audio, int audioSize, int audioBufferSize, int audioOffset,
                     LOAD_ENUM loadMode, SOUND_ENUM requestedSoundMode,
                     iAV_PLAYER_ExternalAudioSync* externalAudioSync)
{
    // Without a running sound library the movie is forced silent here, so GetFirstFrame never
    // constructs an AUDIO_PLAYER, whose constructor would panic.
    const SOUND_ENUM soundMode = Snd::System::IsInited() ? requestedSoundMode : SOUND_OFF;
    m_LoadMode = loadMode;
    m_SndMode = soundMode;
    m_VideoFileName = video;
    m_AudioFileName = audio;
    m_VideoDataSize = videoSize;
    m_AudioDataSize = audioSize;
    m_ExternalAudioSync = externalAudioSync;
    // Tells separate audio from audio interleaved with the video; the destructor and GetFirstFrame
    // rely on it to know whether m_AudioStream is a stream of its own.
    m_SndFromDifferentFile = audio != nullptr;
    if (qvlt_sys.AllocMemFunc == nullptr || qvlt_sys.FreeMemFunc == nullptr)
        VREL_abortmessage("QVLT: no memory functions installed\n");

    const int soundTap = soundMode == SOUND_ON ? 1 : -1;
    m_VideoStreamBuff =
        AllocStreamBuffer("QVLT::AV::VideoStreamBuffer", videoBufferSize, &m_VideoStreamBuff_ua);
    if (m_SndFromDifferentFile)
    {
        m_AudioStreambuff =
            AllocStreamBuffer("QVLT::AV::AudioStreamBuffer", audioBufferSize, &m_AudioStreambuff_ua);
        m_VideoStream =
            m_VideoStreamBuff != nullptr ? STREAM_create(2, 2, 1, m_VideoStreamBuff, videoBufferSize) : 0;
        m_AudioStream =
            m_AudioStreambuff != nullptr ? STREAM_create(2, 2, 1, m_AudioStreambuff, audioBufferSize) : 0;
        STREAM_setpriority(m_VideoStream, kMovieNormalPriority, kMovieGreedyPriority);
        STREAM_setpriority(m_AudioStream, kMovieNormalPriority, kMovieGreedyPriority);
        (void)STREAM_setfilter(m_VideoStream, 1, kFilterMaskM, kFilterValueM, 1);
        (void)STREAM_setfilter(m_VideoStream, 2, 0, 0, -2);
        (void)STREAM_setfilter(m_AudioStream, 1, kFilterMaskSC, kFilterValueSC, soundTap);
        (void)STREAM_setfilter(m_AudioStream, 2, 0, 0, -2);
        switch (loadMode)
        {
        // The loads only start here. No request is queued until GetFirstFrame collects the
        // finished blocks.
        case PRELOAD:
            m_AyncAudioFileHandle = ASYNCFILE_load(static_cast<const char*>(audio), qvlt_sys.m_DefaultMemDir);
            m_AyncVideoFileHandle = ASYNCFILE_load(static_cast<const char*>(video), qvlt_sys.m_DefaultMemDir);
            break;
        // The caller's blocks are queued as they are and stay the caller's: the destructor frees
        // only the preloaded blocks that GetFirstFrame collected.
        case FROM_MEM:
            m_AudioStreamRequestID = STREAM_queuemem(m_AudioStream, const_cast<void*>(audio), audioSize, 0);
            m_VideoStreamRequestID = STREAM_queuemem(m_VideoStream, const_cast<void*>(video), videoSize, 0);
            break;
        case STREAM:
        default:
            m_AudioStreamRequestID =
                STREAM_queuefile(m_AudioStream, static_cast<const char*>(audio), audioOffset, 0);
            m_VideoStreamRequestID =
                STREAM_queuefile(m_VideoStream, static_cast<const char*>(video), videoOffset, 0);
            break;
        }
        return;
    }
    // One stream carries both kinds of chunk here: tap 1 takes video, tap 2 audio, and the
    // catch-all moves to tap 3.
    m_VideoStream =
        m_VideoStreamBuff != nullptr ? STREAM_create(2, 3, 2, m_VideoStreamBuff, videoBufferSize) : 0;
    m_AudioStream = 0;
    if (soundMode == SOUND_ON)
    {
        m_AudioStream = STREAM_taphandle(m_VideoStream, 2);
        STREAM_setpriority(m_AudioStream, kMovieNormalPriority, kMovieGreedyPriority);
    }
    STREAM_setpriority(m_VideoStream, kMovieNormalPriority, kMovieGreedyPriority);
    (void)STREAM_setfilter(m_VideoStream, 1, kFilterMaskM, kFilterValueM, 1);
    (void)STREAM_setfilter(m_VideoStream, 3, 0, 0, -2);
    (void)STREAM_setfilter(m_VideoStream, 2, kFilterMaskSC, kFilterValueSC, soundMode == SOUND_ON ? 2 : -1);
    switch (loadMode)
    {
    case PRELOAD:
        m_AyncVideoFileHandle = ASYNCFILE_load(static_cast<const char*>(video), qvlt_sys.m_DefaultMemDir);
        break;
    case FROM_MEM:
        m_VideoStreamRequestID = STREAM_queuemem(m_VideoStream, const_cast<void*>(video), videoSize, 0);
        break;
    case STREAM:
    default:
        m_VideoStreamRequestID =
            STREAM_queuefile(m_VideoStream, static_cast<const char*>(video), videoOffset, 0);
        break;
    }
}

// Tears down users before what they use: the decoder hands chunks back to m_VideoStream and the
// audio player reads from a stream tap, so both go before the streams, and the streams go before
// the memory behind them.
AV_PLAYER::~AV_PLAYER()
{
    SysDelete(m_pdecoder);
    m_pdecoder = nullptr;
    SysDelete(m_ap);
    m_ap = nullptr;
    SysDelete(m_MSTimer);
    m_MSTimer = nullptr;
    STREAM_destroy(m_VideoStream);
    // With interleaved audio, m_AudioStream is just a tap handle of the video stream and goes away
    // with it.
    if (m_SndFromDifferentFile)
        STREAM_destroy(m_AudioStream);
    // Preloaded blocks came from the file system's loader, so they return to its allocator and not
    // to SysFree.
    if (Jx::Allocator::IAllocator* allocator = FILE_getallocator())
    {
        if (m_VideoData != nullptr)
            allocator->Free(m_VideoData, 0);
        if (m_AudioData != nullptr)
            allocator->Free(m_AudioData, 0);
    }
    // Frees the raw pointers; the aligned ones may lie up to 127 bytes into the block.
    SysFree(m_VideoStreamBuff_ua);
    SysFree(m_AudioStreambuff_ua);
    m_Mutex.Destroy();
}

FRAME* AV_PLAYER::GetFirstFrame(u32 maxFramesOutstanding, s32 videoLatencyInMs)
{
    if (m_AudioStream != 0)
        STREAM_setpriority(m_AudioStream, kMoviePlayNormalPriority, kMoviePlayGreedyPriority);
    STREAM_setpriority(m_VideoStream, kMoviePlayNormalPriority, kMoviePlayGreedyPriority);
    if (m_LoadMode == PRELOAD)
    {
        int size = 0;
        void* data = nullptr;
        if (m_SndFromDifferentFile && ASYNCFILE_release(m_AyncAudioFileHandle, &data, &size) == 1 &&
            data != nullptr)
        {
            m_AudioData = data;
            m_AudioStreamRequestID = STREAM_queuemem(m_AudioStream, data, size, 0);
        }
        // Cleared so that the audio block cannot be taken for the video one if the next release
        // leaves data unset.
        data = nullptr;
        if (ASYNCFILE_release(m_AyncVideoFileHandle, &data, &size) == 1 && data != nullptr)
        {
            m_VideoData = data;
            m_VideoStreamRequestID = STREAM_queuemem(m_VideoStream, data, size, 0);
        }
    }
    // Interleaved audio arrives with the video's request, so the audio player must be given that
    // id.
    if (!m_SndFromDifferentFile && m_AudioStream != 0)
        m_AudioStreamRequestID = m_VideoStreamRequestID;
    m_trackingaudio = 0;
    if (m_SndMode == SOUND_ON)
    {
        m_ap = SysNew<AUDIO_PLAYER>("QVLT::AUDIO_PLAYER", m_AudioStream, m_AudioStreamRequestID);
        // The audio clock is followed only if a sound stream really exists; otherwise frames run
        // on the system clock alone.
        m_trackingaudio = m_ap != nullptr && m_ap->m_sndstreamhandle >= 0 ? 1 : 0;
    }

    m_data_streamer.m_Streamer = this;
    CODEC_IDATA idata;
    idata.m_Streamer = &m_data_streamer;
    idata.m_GetDataFunc = &StaticGetQVLTChunk;
    idata.m_ReleaseDataFunc = &StaticReleaseQVLTChunk;
    idata.m_MaxFramesOutstanding = maxFramesOutstanding;
    m_pdecoder = SysNew<DECODER>("QVLT::DECODER", &idata);
    // Frame 0 is decoded before the clock reference is taken, so the wait for the first data does
    // not count as playing time.
    m_CurQVLTFrame = m_pdecoder != nullptr ? m_pdecoder->GetFrame(0) : nullptr;

    // Pause and UnPause may come from another thread, and they read the timer, the reference and
    // the count set up here.
    m_Mutex.Lock();
    m_MSTimer = SysNew<AV_MS_TIMER>("QVLT::AV_MS_TIMER");
    m_refms = NowMs();
    // A pause asked before the start holds the clock from the start on: its
    // un-pause adds only the time since now.
    const bool paused = m_PausedRefCounter != 0;
    if (paused)
        m_pausems = m_refms;
    m_oldaudiotime = 0;
    m_filterederror = 0;
    m_VideoLatencyInMs = videoLatencyInMs;
    // With an external sync the sound stays on hold, since that source supplies the audio time.
    if (m_ExternalAudioSync == nullptr && m_ap != nullptr)
        m_ap->StartSound();
    SetSpeed(paused ? 0 : 4096);
    m_Mutex.Unlock();
    return m_CurQVLTFrame;
}

// The decoder knows only the STREAMER; its m_Streamer field, set in GetFirstFrame, leads back to
// the player.
void AV_PLAYER::StaticGetQVLTChunk(DECODER* decoder, STREAMER* streamer, CHUNK** chunk)
{
    static_cast<AV_PLAYER*>(streamer->m_Streamer)->GetQVLTChunk(decoder, chunk);
}

void AV_PLAYER::StaticReleaseQVLTChunk(DECODER* /*decoder*/, STREAMER* streamer, CHUNK* chunk)
{
    if (chunk == nullptr)
        return;
    AV_PLAYER* player = static_cast<AV_PLAYER*>(streamer->m_Streamer);
    (void)STREAM_release(player->m_VideoStream, static_cast<STREAMCHUNKHDR*>(chunk->m_UserChunkData));
}

// Waits until a codec chunk arrives or the stream ends; at the end, out stays null. Chunks with
// other tags are released at once, while a returned chunk is held until the decoder calls
// StaticReleaseQVLTChunk.
void AV_PLAYER::GetQVLTChunk(DECODER* decoder, CHUNK** out)
{
    *out = nullptr;
    for (;;)
    {
        STREAMCHUNKHDR* c = STREAM_get(m_VideoStream);
        SYNCTASK_run();
        if (c != nullptr)
        {
            const u8* bytes = reinterpret_cast<const u8*>(c);
            const u32 tag = Bytes::LoadBE32(bytes);
            const bool header = VP6_CODEC_is_head_chunk_for_codec(tag);
            if (header || VP6_CODEC_is_chunk_for_codec(tag))
            {
                // Two descriptors are used in turn, so the one handed out last survives one more
                // call and is overwritten by the call after that.
                m_CurChunk ^= 1;
                CHUNK& chunk = m_ChunkPool[m_CurChunk];
                chunk.m_UserChunkData = c;
                chunk.m_DataToDecode = bytes;
                // The size is the low 24 bits of the little-endian word at byte 4: bytes 00 10 00
                // 80 read as 0x80001000 and give 0x1000, or 4096.
                chunk.m_DataToDecodeSize = Bytes::LoadLE32(bytes + 4) & 0x00FFFFFFu;
                *out = &chunk;
                // The codec is chosen once, at the first header chunk. If it is refused it is
                // freed, and the chunk is still returned.
                if (decoder != nullptr && decoder->GetCodec() == nullptr && header)
                {
                    CODEC* codec = VP6_CODEC_create();
                    if (codec != nullptr && decoder->ChooseCodec(codec, &chunk) != kCodecAccepted)
                        decoder->FreeChosenCodec();
                }
                return;
            }
            (void)STREAM_release(m_VideoStream, c);
            continue;
        }
        if (m_VideoStream == 0 || STREAM_isendofstream(m_VideoStream))
            return;
        OSYieldThread();
    }
}

u32 AV_PLAYER::SyncedAudioTime()
{
    // The clock reference is read and moved under the pause lock, so a pause
    // or an un-pause asked from another thread lands wholly before or wholly
    // after this reading, and neither side loses the other's change.
    m_Mutex.Lock();
    if (m_MSTimer != nullptr)
        m_MSTimer->Update();
    const u32 now = NowMs();
    u32 elapsed = now - m_refms;
    s32 audioTime = 0;
    if (m_ExternalAudioSync != nullptr)
    {
        audioTime = m_ExternalAudioSync->GetAudioTime();
        // An audio time of 0 means the external sound has not started, so the clock is held at
        // zero until it does.
        if (audioTime == 0)
        {
            m_refms = now;
            elapsed = 0;
        }
    }
    else if (m_trackingaudio != 0 && m_ap != nullptr)
    {
        s32 played = 0;
        SNDSYS_entercritical();
        // Subtracting the latency can go below zero at the start: 20 ms played less 50 gives -30,
        // which the comparison with m_oldaudiotime below ignores.
        if (m_ap->GetPlayedTime(&played))
            audioTime = played - SNDPROFILE_outputlatency();
        SNDSYS_leavecritical();
    }
    // Only a newly advanced audio time counts, so a position read twice does not add its error
    // twice.
    if ((m_trackingaudio != 0 || m_ExternalAudioSync != nullptr) && audioTime > m_oldaudiotime)
    {
        m_oldaudiotime = audioTime;
        // A leaky sum: a steady error of d ms settles near 8 * d, so the limit of 264 trips only
        // for a lasting error above 33 ms, or at once for a single large one. With audio 400 ms
        // ahead the sum is 400, the reference moves back 50 ms, and elapsed grows by 50 so the
        // video catches up. Audio behind moves it the other way.
        m_filterederror = m_filterederror - m_filterederror / 8 + (audioTime - static_cast<s32>(elapsed));
        if (m_filterederror > 264 || m_filterederror < -264)
        {
            m_refms -= static_cast<u32>(m_filterederror / 8);
            m_filterederror = 0;
            elapsed = now - m_refms;
        }
    }
    m_Mutex.Unlock();
    return elapsed;
}

// At 30 frames per second, 510 ms give a goal of 15.3, so a frame is due while m_CurFrame is 15 or
// less. Without a decoder the rate and the goal are 0 and nothing is ever due. Each call may also
// correct the clock.
bool AV_PLAYER::IsTimeForDecode()
{
    const float fps = m_pdecoder != nullptr ? m_pdecoder->GetFrameRate() : 0.0f;
    const u32 ms = SyncedAudioTime() + static_cast<u32>(m_VideoLatencyInMs);
    m_GoalFrame = static_cast<float>(ms) * static_cast<float>(0.001 * fps);
    return m_GoalFrame > static_cast<float>(m_CurFrame);
}

FRAME* AV_PLAYER::GetFrame(float goal)
{
    m_GoalFrame = goal;
    const s32 whole = FloatToS32(goal);
    const unsigned long target = whole > 0 ? static_cast<unsigned long>(whole) : 0ul;
    m_CurQVLTFrame = m_pdecoder != nullptr ? m_pdecoder->GetFrame(target) : nullptr;
    // Stores the number the decoder reports, not the one asked for; the next IsTimeForDecode
    // compares against it.
    m_CurFrame = m_pdecoder != nullptr ? static_cast<u32>(m_pdecoder->GetCurrentFrameNumber()) : 0;
    return m_CurQVLTFrame;
}

AV_SUBTITLE* AV_PLAYER::GetSubtitle()
{
    // No subtitle array is ever attached in this system.
    if (m_SubtitleArray == nullptr)
        return nullptr;
    const s32 goal = FloatToS32(m_GoalFrame);
    // Without a decoded frame the lookup uses the goal frame, held to 0 or above.
    const u32 frame = m_CurQVLTFrame != nullptr ? m_CurFrame : static_cast<u32>(goal > 0 ? goal : 0);
    return const_cast<AV_SUBTITLE*>(m_SubtitleArray->FindSubtitle(frame));
}

bool AV_PLAYER::IsAudioStarted()
{
    return m_ExternalAudioSync == nullptr || m_ExternalAudioSync->GetAudioTime() != 0;
}

bool AV_PLAYER::IsAudioFinished()
{
    if (m_ExternalAudioSync != nullptr)
        return m_ExternalAudioSync->IsAudioFinished();
    // A movie without an audio player counts as finished, so waiting for its sound ends at once.
    return m_ap == nullptr || m_ap->IsAudioFinished();
}

// Takes no lock itself, as Pause, UnPause and GetFirstFrame call it with m_Mutex held. It leaves
// m_refms alone; UnPause makes up for the paused time.
void AV_PLAYER::SetSpeed(s32 speed)
{
    if (speed > 16384)
        speed = 16384;
    if (m_ExternalAudioSync == nullptr && m_ap != nullptr)
        m_ap->SetSpeed(speed);
    if (m_MSTimer != nullptr)
    {
        m_MSTimer->Update();
        m_MSTimer->SetSpeed(speed);
    }
}

void AV_PLAYER::Pause()
{
    m_Mutex.Lock();
    if (m_PausedRefCounter == 0)
    {
        // Only the first of nested pauses stamps the time. Before GetFirstFrame there is no timer,
        // and the 0 stored here is replaced when playback starts.
        m_pausems = m_MSTimer != nullptr ? NowMs() : 0;
        SetSpeed(0);
    }
    ++m_PausedRefCounter;
    m_Mutex.Unlock();
}

void AV_PLAYER::UnPause()
{
    m_Mutex.Lock();
    if (m_PausedRefCounter != 0 && --m_PausedRefCounter == 0)
    {
        // Shifts the reference by the length of the pause: with reference 1000, paused at 3000 and
        // resumed at 5000, it becomes 3000, so elapsed is 2000 again. Only the last UnPause does
        // this, and a surplus one is ignored.
        m_refms += NowMs() - m_pausems;
        SetSpeed(4096);
    }
    m_Mutex.Unlock();
}

bool AV_PLAYER::IsPaused()
{
    m_Mutex.Lock();
    const bool paused = m_PausedRefCounter != 0;
    m_Mutex.Unlock();
    return paused;
}

} // namespace QVLT
