/*
 * Decodes Vorbis from memory by giving vorbisfile read, seek and tell callbacks over a byte range.
 * Open must succeed before Read or Rewind can work; the bytes stay the caller's and must remain
 * valid while the stream is used. The State is on the heap, so the address held by the decoder
 * stays fixed.
 */
#include "platform/sound/detail/SoundVorbis.h"

#include <cstring>

#include <vorbis/vorbisfile.h>

namespace SoundDetail
{

struct VorbisStream::State
{
    OggVorbis_File file{};
    bool open = false;
    bool failed = false; // a hole or a damaged packet: the stream is over
    const u8* data = nullptr;
    u32 size = 0;
    u32 pos = 0;
};

namespace
{

// Works like fread: it copies what is left at most, and 0 tells the decoder the data has ended.
size_t ReadBytes(void* out, size_t size, size_t count, void* source)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    const size_t want = size * count;
    const size_t left = s->size - s->pos;
    const size_t n = want < left ? want : left;
    std::memcpy(out, s->data + s->pos, n);
    s->pos += static_cast<u32>(n);
    return size != 0 ? n / size : 0;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<VorbisStream::State*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = s->pos;
    else if (whence == SEEK_END)
        base = s->size;
    // The end itself is a valid position; a target outside the bytes returns -1 and leaves pos
    // alone.
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > s->size)
        return -1;
    s->pos = static_cast<u32>(to);
    return 0;
}

long TellBytes(void* source)
{
    return static_cast<long>(static_cast<VorbisStream::State*>(source)->pos);
}

} // namespace

VorbisStream::VorbisStream() : m_pState(std::make_unique<State>()) {}

VorbisStream::~VorbisStream()
{
    if (m_pState->open)
        ov_clear(&m_pState->file);
}

bool VorbisStream::Open(const u8* data, u32 size, std::string* why)
{
    State& s = *m_pState;
    s.data = data;
    s.size = size;
    s.pos = 0;
    // No close callback, since the bytes are not owned here.
    const ov_callbacks callbacks = {&ReadBytes, &SeekBytes, nullptr, &TellBytes};
    if (ov_open_callbacks(&s, &s.file, nullptr, 0, callbacks) != 0)
    {
        *why = "not a Vorbis stream";
        return false;
    }
    // Set before the header checks, so that the destructor clears the decoder even when they
    // refuse the stream.
    s.open = true;
    const vorbis_info* info = ov_info(&s.file, -1);
    if (info == nullptr || info->channels < 1 || info->rate <= 0)
    {
        *why = "Vorbis stream without a usable header";
        return false;
    }
    m_Rate = static_cast<u32>(info->rate);
    m_Channels = static_cast<u32>(info->channels);
    const ogg_int64_t total = ov_pcm_total(&s.file, -1);
    m_Total = total >= 0 ? total : -1;
    return true;
}

s32 VorbisStream::Read(s16* out, u32 frames)
{
    State& s = *m_pState;
    if (!s.open || s.failed)
        return -1;
    const u32 frameBytes = m_Channels * 2;
    u32 done = 0;
    // ov_read may return less than asked for, so it is called until the request is filled or the
    // stream ends.
    while (done < frames)
    {
        int section = 0;
        const long got = ov_read(&s.file, reinterpret_cast<char*>(out + done * m_Channels),
                                 static_cast<int>((frames - done) * frameBytes), 0, 2, 1, &section);
        if (got == 0)
            break;
        if (got < 0)
        {
            // Frames decoded before the damage are still handed out; the next Read then answers
            // -1.
            s.failed = true;
            return done != 0 ? static_cast<s32>(done) : -1;
        }
        // A chained stream that changes its format mid-way is a failure.
        const vorbis_info* info = ov_info(&s.file, section);
        if (info == nullptr || static_cast<u32>(info->channels) != m_Channels)
            return -1;
        // Bytes to frames: 4,096 bytes of stereo are 1,024 frames.
        done += static_cast<u32>(got) / frameBytes;
    }
    return static_cast<s32>(done);
}

bool VorbisStream::Rewind()
{
    return m_pState->open && !m_pState->failed && ov_pcm_seek(&m_pState->file, 0) == 0;
}

// Only the base pointer changes. pos and size stay, so the new place must hold the same bytes in
// full.
void VorbisStream::MoveTo(const u8* data)
{
    m_pState->data = data;
}

} // namespace SoundDetail
