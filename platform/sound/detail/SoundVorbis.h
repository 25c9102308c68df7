// A Vorbis stream read from bytes in memory, decoded to 16-bit interleaved
// frames. Refuses a stream whose header cannot be read; a stream that fails
// later answers an error from Read.
#pragma once

#include <memory>
#include <string>

#include "platform/os/OSTypes.h"

namespace SoundDetail
{

class VorbisStream
{
public:
    VorbisStream();
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    [[nodiscard]] bool Open(const u8* data, u32 size, std::string* why);
    [[nodiscard]] u32 Rate() const { return m_Rate; }
    [[nodiscard]] u32 Channels() const { return m_Channels; }
    // Frames the stream says it holds (-1 when it cannot tell).
    [[nodiscard]] s64 TotalFrames() const { return m_Total; }
    // Decodes up to frames frames into out (frames x channels samples):
    // the frames decoded, 0 at the end, -1 when the stream fails.
    s32 Read(s16* out, u32 frames);
    [[nodiscard]] bool Rewind();
    // The same bytes now lie at data: reading goes on from there, where it was.
    void MoveTo(const u8* data);

    // The decoder and the bytes it reads (the reader callbacks' too).
    struct State;

private:
    std::unique_ptr<State> m_pState;
    u32 m_Rate = 0;
    u32 m_Channels = 0;
    s64 m_Total = -1;
};

} // namespace SoundDetail
