// Feeds arbitrary bytes as a movie stream held in memory through the chunked
// stream reader with the movie player's interleaved filters, and drains both
// taps the way the player does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filesys/ChunkStream.h"
#include "foundation/memory/GlobalAllocator.h"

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
    (void)STREAM_queuemem(video, movie, (data[0] & 1) != 0 ? 0 : static_cast<int>(size), 0);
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
