// Plays arbitrary bytes as the "SC" audio chunks of a stream through a stream
// sound channel: the chunks are queued from memory (a heap block of exactly
// their bytes, so AddressSanitizer sees any read past it) and the channel's
// service, the platform's played-frames reports, hold changes, status
// queries and purges run in the order the input gives. Every packet the
// channel keeps must point inside the stream's ring, and once the channel is
// destroyed no chunk may stay held.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filesys/ChunkStream.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "fuzz/FuzzCheck.h"
#include "movies/SndStream.h"

namespace
{

constexpr u32 kStreamBytes = 0x10000;

void* Alloc(const char* name, u32 size)
{
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name, 0, 32, 0);
}

void Free(void* block)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}

// A tagged header list: a few tags the reader knows or not, with lengths that
// may leave the chunk, and usually its end marker.
void AddHeader(FuzzedDataProvider& in, std::vector<u8>& out)
{
    static const u8 kTags[] = {0x82, 0x84, 0xA0, 0x85, 0x8A, 0x8C, 0x14, 0xFC, 0xFD, 0xFE, 0x80, 0x90};
    if (in.ConsumeBool())
    {
        out.insert(out.end(), {'G', 'S', 'T', 'R', 0, 0, 0, 0});
    }
    else
    {
        out.insert(out.end(), {'P', 'T', 0, 0});
    }
    for (u32 n = in.ConsumeIntegralInRange<u32>(0, 6); n > 0; --n)
    {
        out.push_back(in.PickValueInArray(kTags));
        const u8 length = in.ConsumeIntegralInRange<u8>(0, 9);
        out.push_back(length);
        for (u8 i = 0; i < length; ++i)
            out.push_back(in.ConsumeIntegral<u8>());
    }
    if (in.ConsumeProbability<float>() < 0.9f)
        out.push_back(0xFF);
}

// An "SCDl" payload: a sample count, one offset per channel, then data.
void AddData(FuzzedDataProvider& in, std::vector<u8>& out)
{
    const std::size_t at = out.size();
    const u32 channels = in.ConsumeIntegralInRange<u32>(0, 3);
    out.resize(at + 4 + 4 * channels);
    Bytes::StoreBE32(&out[at], in.ConsumeIntegralInRange<u32>(0, 4000));
    for (u32 i = 0; i < channels; ++i)
        Bytes::StoreBE32(&out[at + 4 + 4 * i], in.ConsumeIntegralInRange<u32>(0, 40));
    out.resize(out.size() + in.ConsumeIntegralInRange<u32>(0, 32), 0x5A);
}

// Chunks of the sound tap's types with shaped payloads, or the raw bytes.
std::vector<u8> MakeStream(FuzzedDataProvider& in)
{
    if (in.ConsumeBool())
        return in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 4096));
    static const char* const kTypes[] = {"SCHl", "SCDl", "SCEl", "SCxx", "MV0K"};
    std::vector<u8> out;
    for (u32 n = in.ConsumeIntegralInRange<u32>(1, 24); n > 0 && in.remaining_bytes() > 0; --n)
    {
        const std::size_t at = out.size();
        const char* type = in.PickValueInArray(kTypes);
        out.resize(at + 8);
        std::memcpy(&out[at], type, 4);
        if (std::strcmp(type, "SCHl") == 0)
            AddHeader(in, out);
        else if (std::strcmp(type, "SCDl") == 0)
            AddData(in, out);
        else
            out.resize(out.size() + in.ConsumeIntegralInRange<u32>(0, 16));
        u32 size = static_cast<u32>(out.size() - at);
        if (in.ConsumeProbability<float>() < 0.1f)
            size = in.ConsumeIntegral<u32>(); // a damaged size field
        Bytes::StoreLE32(&out[at + 4], size);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    FuzzedDataProvider in(data, size);
    SNDVOICEI_reset();
    const s32 packets = in.ConsumeIntegralInRange<s32>(2, 12);
    const s32 requests = in.ConsumeIntegralInRange<s32>(1, 3);
    const std::vector<u8> bytes = MakeStream(in);

    void* streamMemory = Alloc("stream", kStreamBytes);
    const int stream = STREAM_create(2, 2, 1, streamMemory, int(kStreamBytes));
    FUZZ_CHECK(stream != 0);
    FUZZ_CHECK(STREAM_setfilter(stream, 1, 0xFFFF, 0x4353, 1) == 1);
    FUZZ_CHECK(STREAM_setfilter(stream, 2, 0, 0, -2) == 1);
    void* audio = Alloc("audio", bytes.empty() ? 1u : u32(bytes.size()));
    if (!bytes.empty())
        std::memcpy(audio, bytes.data(), bytes.size());

    const s32 channelBytes = SNDSTRM_overheadtap(requests, packets);
    std::vector<u64> memory(std::size_t(channelBytes) / 8 + 1, 0);
    const s32 channel = SNDSTRM_createtap(stream, nullptr, requests, packets, memory.data(), channelBytes);
    FUZZ_CHECK(channel >= 0);

    std::vector<s32> handles;
    const auto queue = [&]
    {
        // A size of 0 would ask the stream to walk to a terminator chunk.
        const int id = bytes.empty() ? 0 : STREAM_queuemem(stream, audio, int(bytes.size()), 0);
        if (id != 0)
        {
            const s32 handle = SNDSTRM_queuerequestid(channel, in.ConsumeIntegralInRange<s32>(-1, 200), id);
            if (handle >= 0)
                handles.push_back(handle);
        }
    };
    queue();

    const u8* const ring = static_cast<const u8*>(streamMemory);
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step)
    {
        switch (in.ConsumeIntegralInRange<int>(0, 7))
        {
        case 0:
        case 1:
        case 2:
            SNDSTRMI_service(channel);
            break;
        case 3:
            if (SNDPKTPLAY* player = SNDSTRMI_packetplayer(channel))
                SNDPKTPLAY_played(player, in.ConsumeIntegralInRange<u32>(0, 5000));
            break;
        case 4:
            if (!handles.empty())
                (void)SNDSTRM_modifyhold(
                    handles[in.ConsumeIntegralInRange<std::size_t>(0, handles.size() - 1)],
                    in.ConsumeIntegralInRange<s32>(-1, 200));
            break;
        case 5:
        {
            SNDSTREAMSTATUS status{};
            FUZZ_CHECK(SNDSTRM_status(channel, &status) == 0);
            for (const s32 handle : handles)
            {
                SNDREQUESTSTATUS request{};
                (void)SNDSTRM_requeststatus(handle, &request);
            }
            break;
        }
        case 6:
            queue();
            break;
        default:
            if (in.ConsumeProbability<float>() < 0.2f)
            {
                FUZZ_CHECK(SNDSTRM_purge(channel) == 0);
                handles.clear();
            }
            else
            {
                (void)SNDSTRM_pitchmult(channel, in.ConsumeIntegralInRange<s32>(-10, 20000));
            }
            break;
        }
        // Every packet points into its chunk, inside the stream's ring.
        const SNDPKTPLAY* player = SNDSTRMI_packetplayer(channel);
        FUZZ_CHECK(player != nullptr && player->used >= 0 && player->used < player->slots);
        for (s32 i = 0; i < player->used; ++i)
        {
            const SNDPACKET& packet = player->ring[(player->head + i) % player->slots];
            const u8* chunk = reinterpret_cast<const u8*>(packet.chunk);
            FUZZ_CHECK(chunk >= ring && chunk + 8 <= ring + kStreamBytes);
            const u32 chunkSize = Bytes::LoadLE32(chunk + 4) & 0x00FFFFFFu;
            for (s32 c = 0; c < player->channels; ++c)
            {
                const u8* at = static_cast<const u8*>(packet.data[c]);
                FUZZ_CHECK(at >= chunk + 8 && at < chunk + chunkSize);
            }
        }
    }

    FUZZ_CHECK(SNDSTRM_destroy(channel) == 0);
    FUZZ_CHECK(SNDSTRMI_numcreated() == 0);
    STREAM_destroy(stream);
    Free(audio);
    Free(streamMemory);
    SNDVOICEI_reset();
    return 0;
}
