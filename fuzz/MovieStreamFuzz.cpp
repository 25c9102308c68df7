// Feeds arbitrary bytes as a movie stream held in memory through the chunked
// stream reader with the movie player's interleaved filters, and drains both
// taps the way the player does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filesys/ChunkStream.h"
#include "foundation/memory/GlobalAllocator.h"

namespace
{

// The walk's own rule over the bytes alone: chunks of at least eight bytes
// (little-endian type, then size in the low 24 bits' range), ending at one of
// type 0 that lies wholly inside.
bool EndsAtTerminator(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (size - at >= 8)
    {
        const auto le32 = [&](size_t i)
        {
            return uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                   uint32_t(data[i + 3]) << 24;
        };
        const uint32_t type = le32(at);
        const uint32_t raw = le32(at + 4);
        if (raw < 8 || raw > 0x00FFFFFFu || raw > size - at)
            return false;
        if (type == 0)
            return true;
        at += raw;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    constexpr int kRing = 16384;
    void* ring = heap.Alloc(kRing, "fuzz ring", 0, 128, 0);
    void* movie = heap.Alloc(static_cast<u32>(size), "fuzz movie", 0, 32, 0);
    if (ring == nullptr || movie == nullptr)
        return 0;
    std::memcpy(movie, data, size);
    const int video = STREAM_create(2, 3, 2, ring, kRing);
    (void)STREAM_setfilter(video, 1, 0xFF, 0x4D, 1);
    (void)STREAM_setfilter(video, 2, 0xFFFF, 0x4353, 2);
    (void)STREAM_setfilter(video, 3, 0, 0, -2);
    const int audio = STREAM_taphandle(video, 2);
    // The first byte picks size-0 (walk to the terminator) or the whole block.
    // A size-0 caller promises a terminator chunk inside its data (the walk
    // stops only there, at a damaged chunk or the end of console memory), so
    // the walk is asked for only when the bytes keep that promise.
    const bool walk = (data[0] & 1) != 0 && EndsAtTerminator(data, size);
    (void)STREAM_queuemem(video, movie, walk ? 0 : static_cast<int>(size), 0);
    for (int guard = 0; guard < 100000; ++guard)
    {
        STREAMCHUNKHDR* v = STREAM_get(video);
        STREAMCHUNKHDR* a = STREAM_get(audio);
        if (v != nullptr)
            (void)STREAM_release(video, v);
        if (a != nullptr)
            (void)STREAM_release(audio, a);
        if (v == nullptr && a == nullptr)
            break;
    }
    STREAM_destroy(video);
    heap.Free(movie, 0);
    heap.Free(ring, 0);
    return 0;
}
