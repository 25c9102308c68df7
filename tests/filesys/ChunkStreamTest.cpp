/*
 * Exercises chunk streams, which read typed chunks from memory or disc files into a ring and hand
 * them out through taps. ChunkWriter builds the input, a ConsoleBlock holds the ring or the data,
 * and Drain takes chunks with STREAM_get, checks them and gives them back with STREAM_release
 * until the tap's stream ends. Releasing is what makes room in a full ring, so a request larger
 * than the ring moves on only while a test drains it. The caller owns the ring memory and the
 * queued data, and both must outlive their use by the stream.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "filesys/ChunkStream.h"
#include "filesys/FileSys.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSThread.h"
#include "tests/filesys/FileSysTestSupport.h"

namespace
{

// Writes little-endian chunks {type, size including the header, payload}.
class ChunkWriter
{
public:
    // A chunk whose payload is `payload` bytes of a pattern seeded by `seed`.
    ChunkWriter& Add(u32 type, u32 payload, u8 seed)
    {
        const std::size_t at = m_Bytes.size();
        m_Bytes.resize(at + 8 + payload);
        Bytes::StoreLE32(&m_Bytes[at], type);
        Bytes::StoreLE32(&m_Bytes[at + 4], payload + 8);
        // The first payload byte equals the seed, and each later one adds 7 modulo 256. Drain can
        // therefore rebuild the whole pattern from the chunk itself: seed 1 gives 1, 8, 15 and so
        // on.
        for (u32 i = 0; i < payload; ++i)
            m_Bytes[at + 8 + i] = static_cast<u8>(seed + i * 7);
        return *this;
    }
    // A header with a raw size field and no payload.
    ChunkWriter& Raw(u32 type, u32 rawSize)
    {
        // The size is stored as given, without adding the header's 8 bytes, so a test can write
        // sizes that Add never produces.
        const std::size_t at = m_Bytes.size();
        m_Bytes.resize(at + 8);
        Bytes::StoreLE32(&m_Bytes[at], type);
        Bytes::StoreLE32(&m_Bytes[at + 4], rawSize);
        return *this;
    }
    const std::vector<u8>& Bytes() const { return m_Bytes; }

private:
    std::vector<u8> m_Bytes;
};

constexpr u32 kTypeA = 0x6468564Du; // "MVhd"
constexpr u32 kTypeB = 0x6C484353u; // "SCHl"
constexpr u32 kTypeC = 0x4B30564Du; // "MV0K"

// Console memory from the global heap.
class ConsoleBlock
{
public:
    explicit ConsoleBlock(std::size_t size)
    {
        m_p = KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(size), "test", 0, 128, 0);
        // The fill keeps a stream from finding its block zeroed by luck.
        std::memset(m_p, 0xCD, size);
    }
    ~ConsoleBlock() { KESTRA::GlobalAllocator::GetSingleton().Free(m_p, 0); }
    ConsoleBlock(const ConsoleBlock&) = delete;
    ConsoleBlock& operator=(const ConsoleBlock&) = delete;
    void* Get() const { return m_p; }
    u8* Bytes() const { return static_cast<u8*>(m_p); }

private:
    void* m_p = nullptr;
};

// A block size that leaves the smallest ring for that many requests and one
// filter and tap.
int SmallBlock(int requests)
{
    // 428 bytes are fixed, each request takes 292, and the last 28 are 12 for a filter and 16 for
    // a tap. Two requests give 6144 + 428 + 584 + 28 = 7184 bytes, and one byte less is refused in
    // the size table below.
    return 6144 + 428 + 292 * requests + 28;
}

struct Got
{
    u32 m_Type;
    u32 m_Size;
    u8 m_First;
    bool operator==(const Got&) const = default;
};

Got Read(const STREAMCHUNKHDR* c)
{
    const u8* p = reinterpret_cast<const u8*>(c);
    const u32 size = Bytes::LoadLE32(p + 4);
    // A chunk of 8 bytes or less has no payload, so its first byte is reported as 0 instead of
    // reading past the header.
    return Got{Bytes::LoadLE32(p), size, size > 8 ? p[8] : u8(0)};
}

// Takes and releases every chunk of the tap until the stream ends, checking
// each payload against the writer's pattern. A look that finds nothing while
// the disc's threads still have a read in hand is not counted against the
// bound: a loaded machine may keep them from the processor for any time.
std::vector<Got> Drain(int tap, bool* payloadsOk = nullptr)
{
    std::vector<Got> out;
    bool ok = true;
    // When the bound runs out the loop just ends. A stream that hangs then shows up as missing
    // chunks in the caller's comparison, not as a test that never returns.
    for (int spins = 0; spins < 200000;)
    {
        STREAMCHUNKHDR* c = STREAM_get(tap);
        if (c == nullptr)
        {
            // Asked only after a get found nothing, so chunks still waiting in the tap are not
            // lost to an early end.
            if (STREAM_isendofstream(tap))
                break;
            if (!FILESYS_busy())
                ++spins;
            OSYieldThread();
            continue;
        }
        ++spins;
        const Got g = Read(c);
        const u8* p = reinterpret_cast<const u8*>(c);
        // The length is the low 24 bits of the size field. A 28-byte chunk with seed 1 is checked
        // from p[8] = 1 to p[27] = 1 + 19 * 7 = 134.
        for (u32 i = 8; i < (g.m_Size & 0xFFFFFF) && ok; ++i)
            ok = p[i] == static_cast<u8>(g.m_First + (i - 8) * 7);
        out.push_back(g);
        // The release comes last because the ring may reuse the chunk's bytes afterwards; what the
        // caller needs is already copied into g.
        EXPECT_EQ(STREAM_release(tap, c), 0);
    }
    if (payloadsOk != nullptr)
        *payloadsOk = ok;
    return out;
}

struct SizeCase
{
    int m_Requests, m_Filters, m_Taps, m_Size;
    int m_Ring, m_Block; // block 0: refused
};

class ChunkStreamSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ChunkStreamSizes, RingAndBlockFollowTheRecords)
{
    const SizeCase c = GetParam();
    ConsoleBlock memory(static_cast<std::size_t>(c.m_Size));
    // The ring size is plain arithmetic on the block, and it is expected even for settings that
    // STREAM_create refuses. For 2 requests, 3 filters and 2 taps, 1310720 - 428 - 584 - 36 - 32 =
    // 1309640.
    EXPECT_EQ(STREAM_ringbytes(c.m_Requests, c.m_Filters, c.m_Taps, c.m_Size), c.m_Ring);
    const int stream = STREAM_create(c.m_Requests, c.m_Filters, c.m_Taps, memory.Get(), c.m_Size);
    if (c.m_Block == 0)
    {
        EXPECT_EQ(stream, 0);
        return;
    }
    ASSERT_NE(stream, 0);
    EXPECT_EQ(STREAM_blocksizeof(stream), c.m_Block);
    // The usable buffer may be up to 32 bytes smaller than the computed ring.
    EXPECT_GE(STREAM_buffersize(stream), c.m_Ring - 32);
    EXPECT_EQ(STREAM_state(stream), STREAM_STATE_IDLE);
    STREAM_destroy(stream);
    EXPECT_EQ(STREAM_state(stream), 0);
}

// The rows with block 0 are refused: a ring of 6143 bytes, a single request, 257 requests, 17
// filters, and three taps over two filters. Apart from the first, their rings are far above the
// 6144-byte minimum, so it is the counts that are refused.
INSTANTIATE_TEST_SUITE_P(Table, ChunkStreamSizes,
                         ::testing::Values(SizeCase{2, 3, 2, 0x140000, 1309640, 262144},
                                           SizeCase{2, 2, 1, 0x140000, 1309668, 262144},
                                           SizeCase{2, 2, 1, 0x32000, 203748, 32768},
                                           SizeCase{2, 1, 1, 6144 + 428 + 584 + 28, 6144, 2048},
                                           SizeCase{2, 1, 1, 6143 + 428 + 584 + 28, 6143, 0},
                                           SizeCase{1, 1, 1, 0x10000, 65536 - 748, 0},
                                           SizeCase{257, 1, 1, 0x100000, 1048576 - 428 - 292 * 257 - 28, 0},
                                           SizeCase{2, 17, 1, 0x10000, 65536 - 428 - 584 - 204 - 16, 0},
                                           SizeCase{2, 2, 3, 0x10000, 65536 - 428 - 584 - 24 - 48, 0}));

class ChunkStreamMemory : public ::testing::Test
{
protected:
    ConsoleBlock m_Memory{0x8000};
    // Copies the writer's bytes into console memory.
    void* Place(const ChunkWriter& w)
    {
        m_Data.emplace_back(std::make_unique<ConsoleBlock>(w.Bytes().size() + 64));
        std::memcpy(m_Data.back()->Get(), w.Bytes().data(), w.Bytes().size());
        return m_Data.back()->Get();
    }
    // Each block is held by pointer, so the address given to STREAM_queuemem stays good while the
    // vector grows. The blocks live until the fixture goes, after the test has destroyed its
    // stream.
    std::vector<std::unique_ptr<ConsoleBlock>> m_Data;
};

TEST_F(ChunkStreamMemory, FiltersRouteChunksToTapsAndDiscardTheRest)
{
    const int s = STREAM_create(2, 3, 2, m_Memory.Get(), 0x8000);
    ASSERT_NE(s, 0);
    // A filter compares the masked type with a value. kTypeA and kTypeC both end in the byte 0x4D
    // and go to tap 1, kTypeB ends in 0x4353 and goes to tap 2, and the zero mask of filter 3
    // matches whatever is left, here 0x12345678, and drops it.
    ASSERT_EQ(STREAM_setfilter(s, 1, 0xFF, 0x4D, 1), 1);
    ASSERT_EQ(STREAM_setfilter(s, 2, 0xFFFF, 0x4353, 2), 1);
    ASSERT_EQ(STREAM_setfilter(s, 3, 0, 0, -2), 1);
    // Refused settings.
    EXPECT_EQ(STREAM_setfilter(s, 3, 0xFF, 0, -2), 0);
    // The stream has three filters and two taps, so filter 4 and tap 3 are out of range, as are
    // tap 0 and -3.
    EXPECT_EQ(STREAM_setfilter(s, 4, 0, 0, 1), 0);
    EXPECT_EQ(STREAM_setfilter(s, 1, 0, 0, 0), 0);
    EXPECT_EQ(STREAM_setfilter(s, 1, 0, 0, 3), 0);
    EXPECT_EQ(STREAM_setfilter(s, 1, 0, 0, -3), 0);

    ChunkWriter w;
    w.Add(kTypeA, 20, 1).Add(kTypeB, 30, 2).Add(0x12345678u, 10, 3).Add(kTypeC, 40, 4).Add(kTypeB, 5, 5);
    const int id = STREAM_queuemem(s, Place(w), static_cast<int>(w.Bytes().size()), 0);
    EXPECT_EQ(id, 256);
    const int audio = STREAM_taphandle(s, 2);
    ASSERT_NE(audio, 0);
    EXPECT_EQ(STREAM_taphandle(s, 3), 0);
    // The two kTypeB chunks count with their headers, 30 + 8 and 5 + 8. They are in the tap before
    // any get, so queueing memory already sorts the chunks that fit.
    EXPECT_EQ(STREAM_gettable(audio), 38 + 13);
    // The stream's own handle serves as its first tap.
    EXPECT_EQ(Drain(s), (std::vector<Got>{{kTypeA, 28, 1}, {kTypeC, 48, 4}}));
    EXPECT_EQ(Drain(audio), (std::vector<Got>{{kTypeB, 38, 2}, {kTypeB, 13, 5}}));
    EXPECT_EQ(STREAM_setfilter(s, 1, 0, 0, 1), 1); // idle again
    STREAM_destroy(s);
}

TEST_F(ChunkStreamMemory, TwoDiscardFiltersDropEveryChunk)
{
    const int s = STREAM_create(2, 2, 1, m_Memory.Get(), 0x8000);
    // Here -1 drops what a mask matches, and -2 with a zero mask drops the rest. With nothing left
    // to hand out, the stream is at its end straight after queueing.
    ASSERT_EQ(STREAM_setfilter(s, 1, 0xFFFF, 0x4353, -1), 1);
    ASSERT_EQ(STREAM_setfilter(s, 2, 0, 0, -2), 1);
    ChunkWriter w;
    w.Add(kTypeB, 20, 1).Add(kTypeA, 20, 2);
    ASSERT_NE(STREAM_queuemem(s, Place(w), static_cast<int>(w.Bytes().size()), 0), 0);
    EXPECT_TRUE(STREAM_isendofstream(s));
    EXPECT_EQ(STREAM_get(s), nullptr);
    STREAM_destroy(s);
}

TEST_F(ChunkStreamMemory, SizeZeroCoversUpToTheFirstTerminatorAndIdsCount)
{
    const int s = STREAM_create(2, 1, 1, m_Memory.Get(), 0x8000);
    ChunkWriter w;
    // The first chunk takes bytes 0 to 23 and the terminator starts at 24. Its 16 bytes would end
    // at 40; lengthened to end at 64, it reads as 40 bytes. The kTypeC chunk behind it must not
    // appear.
    w.Add(kTypeA, 16, 1).Add(0, 8, 2).Add(kTypeC, 16, 3);
    void* data = Place(w);
    ASSERT_EQ(STREAM_queuemem(s, data, 0, 0), 256);
    const std::vector<Got> got = Drain(s);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Got{kTypeA, 24, 1}));
    EXPECT_EQ(got[1].m_Type, 0u); // the terminator, lengthened to the next 32 bytes
    EXPECT_EQ(got[1].m_Size, 40u);
    // The second request gets the next counter step plus its record index.
    EXPECT_EQ(STREAM_queuemem(s, data, 0, 0) & 0xFF00, 0x200);
    EXPECT_EQ(Drain(s).size(), 2u);
    STREAM_destroy(s);
}

TEST_F(ChunkStreamMemory, ChunksWrapAroundTheRingInOrder)
{
    const int size = SmallBlock(2);
    ConsoleBlock ring(static_cast<std::size_t>(size));
    const int s = STREAM_create(2, 1, 1, ring.Get(), size);
    ASSERT_NE(s, 0);
    ChunkWriter w;
    std::vector<Got> expected;
    for (int i = 0; i < 40; ++i)
    {
        // The sizes vary so that chunks meet the ring's end at different places. The 40 chunks
        // come to 18180 bytes, about three times the 6144-byte ring, so the stream must stall
        // until Drain releases some.
        const u32 payload = 200u + u32(i * 37 % 500);
        w.Add(kTypeC, payload, static_cast<u8>(i));
        expected.push_back(Got{kTypeC, payload + 8, static_cast<u8>(i)});
    }
    ASSERT_NE(STREAM_queuemem(s, Place(w), static_cast<int>(w.Bytes().size()), 0), 0);
    EXPECT_EQ(STREAM_state(s), STREAM_STATE_STALLED);
    bool ok = false;
    EXPECT_EQ(Drain(s, &ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STREAM_state(s), STREAM_STATE_IDLE);
    STREAM_destroy(s);
}

TEST_F(ChunkStreamMemory, ReleasingTwiceAnswersMinusTwoAndBadHandlesDoNothing)
{
    const int s = STREAM_create(2, 1, 1, m_Memory.Get(), 0x8000);
    ChunkWriter w;
    w.Add(kTypeA, 16, 1);
    ASSERT_NE(STREAM_queuemem(s, Place(w), static_cast<int>(w.Bytes().size()), 0), 0);
    STREAMCHUNKHDR* c = STREAM_get(s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(STREAM_release(s, c), 0);
    EXPECT_EQ(STREAM_release(s, c), -2);
    STREAM_destroy(s);
    // The handle is dead from here on, and each call must turn it down. The chunk pointer still
    // lies in m_Memory, which the fixture owns.
    EXPECT_EQ(STREAM_get(s), nullptr);
    EXPECT_NE(STREAM_release(s, c), 0);
    EXPECT_EQ(STREAM_queuemem(s, c, 16, 0), 0);
    EXPECT_EQ(STREAM_get(0), nullptr);
    EXPECT_EQ(STREAM_gettable(0), 0);
}

struct DamageCase
{
    const char* m_Name;
    u32 m_RawSize;
};

class ChunkStreamDamage : public ChunkStreamMemory, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(ChunkStreamDamage, ADamagedChunkEndsTheRequestWithoutHanging)
{
    const int size = SmallBlock(2);
    ConsoleBlock ring(static_cast<std::size_t>(size));
    const int s = STREAM_create(2, 1, 1, ring.Get(), size);
    ChunkWriter w;
    w.Add(kTypeA, 16, 1).Raw(kTypeC, GetParam().m_RawSize).Add(kTypeA, 16, 2);
    std::vector<u8> bytes = w.Bytes();
    // The 7000-byte case claims more than the ring's 6144 bytes but fits in the data that follows,
    // so the ring's size is what it breaks, not the end of the request.
    bytes.resize(bytes.size() + 8000, 0x11); // what an oversized chunk would claim
    ChunkWriter tail;
    tail.Add(kTypeA, 16, 9);
    ConsoleBlock second(64);
    std::memcpy(second.Get(), tail.Bytes().data(), tail.Bytes().size());
    ConsoleBlock data(bytes.size());
    std::memcpy(data.Get(), bytes.data(), bytes.size());
    ASSERT_NE(STREAM_queuemem(s, data.Get(), static_cast<int>(bytes.size()), 0), 0);
    ASSERT_NE(STREAM_queuemem(s, second.Get(), static_cast<int>(tail.Bytes().size()), 0), 0);
    const std::vector<Got> got = Drain(s);
    // Only the first and last chunks are fixed, since the cases may differ in what comes between.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front(), (Got{kTypeA, 24, 1}));
    EXPECT_EQ(got.back(), (Got{kTypeA, 24, 9})); // the next request still runs
    EXPECT_EQ(STREAM_state(s), STREAM_STATE_IDLE);
    STREAM_destroy(s);
}

// Sizes 0 and 5 are less than the 8-byte header. The low 24 bits of 0x01000010 are 16, a
// believable size, so that chunk is caught only if the top byte is looked at too.
INSTANTIATE_TEST_SUITE_P(Table, ChunkStreamDamage,
                         ::testing::Values(DamageCase{"SizeZero", 0}, DamageCase{"SmallerThanHeader", 5},
                                           DamageCase{"AboveTheSizeField", 0x01000010u},
                                           DamageCase{"LargerThanTheRing", 7000}),
                         [](const ::testing::TestParamInfo<DamageCase>& i)
                         { return std::string(i.param.m_Name); });

TEST_F(ChunkStreamMemory, CancelTakesARequestsChunksAwayAndTheNextOneRuns)
{
    const int size = SmallBlock(2);
    ConsoleBlock ring(static_cast<std::size_t>(size));
    const int s = STREAM_create(2, 1, 1, ring.Get(), size);
    ChunkWriter first;
    // 30 chunks of 408 bytes make 12240, about twice the ring. The stall asserted below means part
    // of the request is buffered and part is still unread when it is cancelled.
    for (int i = 0; i < 30; ++i)
        first.Add(kTypeA, 400, 1);
    ChunkWriter second;
    second.Add(kTypeC, 100, 7).Add(kTypeC, 100, 8);
    const int a = STREAM_queuemem(s, Place(first), static_cast<int>(first.Bytes().size()), 0);
    const int b = STREAM_queuemem(s, Place(second), static_cast<int>(second.Bytes().size()), 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_EQ(STREAM_state(s), STREAM_STATE_STALLED);
    // The second request waits for the first.
    STREAMCHUNKHDR* c = STREAM_get(s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Read(c).m_Type, kTypeA);
    STREAM_cancelrequest(s, a);
    // A chunk taken before the cancel still belongs to the caller and must be given back as usual.
    EXPECT_EQ(STREAM_release(s, c), 0);
    EXPECT_EQ(Drain(s), (std::vector<Got>{{kTypeC, 108, 7}, {kTypeC, 108, 8}}));
    STREAM_destroy(s);
}

TEST_F(ChunkStreamMemory, KillDropsEverythingAndTheStreamTakesNewRequests)
{
    const int size = SmallBlock(3);
    ConsoleBlock ring(static_cast<std::size_t>(size));
    const int s = STREAM_create(3, 1, 1, ring.Get(), size);
    ChunkWriter big;
    for (int i = 0; i < 30; ++i)
        big.Add(kTypeA, 400, 1);
    void* data = Place(big);
    ASSERT_NE(STREAM_queuemem(s, data, static_cast<int>(big.Bytes().size()), 0), 0);
    // Both requests read the same data. The first alone overfills the ring, so the kill meets one
    // request half read and another not yet started.
    ASSERT_NE(STREAM_queuemem(s, data, static_cast<int>(big.Bytes().size()), 0), 0);
    ASSERT_EQ(STREAM_state(s), STREAM_STATE_STALLED);
    STREAM_kill(s);
    EXPECT_EQ(STREAM_state(s), STREAM_STATE_IDLE);
    EXPECT_EQ(STREAM_gettable(s), 0);
    EXPECT_TRUE(STREAM_isendofstream(s));
    ChunkWriter small;
    small.Add(kTypeC, 50, 3);
    ASSERT_NE(STREAM_queuemem(s, Place(small), static_cast<int>(small.Bytes().size()), 0), 0);
    EXPECT_EQ(Drain(s), (std::vector<Got>{{kTypeC, 58, 3}}));
    STREAM_destroy(s);
}

TEST_F(ChunkStreamMemory, GreedyFlagFollowsTheBufferedBytes)
{
    const int s = STREAM_create(2, 1, 1, m_Memory.Get(), 0x8000);
    STREAM_setgreedylevel(s, 100); // 0 buffered < 100: greedy
    ChunkWriter w;
    w.Add(kTypeA, 200, 1).Add(kTypeA, 8, 2);
    ASSERT_NE(STREAM_queuemem(s, Place(w), static_cast<int>(w.Bytes().size()), 0), 0);
    // 208 + 16 bytes with headers, which takes the buffered amount past the level of 100.
    EXPECT_EQ(STREAM_gettable(s), 224);
    EXPECT_EQ(Drain(s).size(), 2u);
    STREAM_destroy(s);
}

class ChunkStreamFile : public FileSysTest
{
protected:
    // A stream of three requests over a small ring; the chunks are on the disc
    // as Movies/clip.vp6.
    int ClipStream(const ChunkWriter& w)
    {
        m_Disc.Add("Movies/clip.vp6", w.Bytes());
        // An ASSERT cannot be used in a function that returns a value, so the callers check the
        // handle again themselves.
        EXPECT_TRUE(m_Disc.Mount());
        const int s = STREAM_create(3, 1, 1, m_Ring.Get(), SmallBlock(3));
        EXPECT_NE(s, 0);
        return s;
    }

    ConsoleBlock m_Ring{static_cast<std::size_t>(SmallBlock(3))};
};

TEST_F(ChunkStreamFile, FilesStreamInBlocksAndAMissingFileIsSkipped)
{
    ChunkWriter w;
    std::vector<Got> expected;
    for (int i = 0; i < 60; ++i)
    {
        const u32 payload = 100u + u32(i * 53 % 700);
        w.Add(i % 3 == 0 ? kTypeC : kTypeA, payload, static_cast<u8>(i));
        expected.push_back(Got{i % 3 == 0 ? kTypeC : kTypeA, payload + 8, static_cast<u8>(i)});
    }
    const int s = ClipStream(w);
    ASSERT_NE(s, 0);
    // Queueing a name does not need the file to exist: the request gets an id and then yields no
    // chunks. A name of 300 characters is refused at once, as the last check shows.
    ASSERT_NE(STREAM_queuefile(s, "Movies/missing.vp6", 0, 0), 0);
    ASSERT_NE(STREAM_queuefile(s, "Movies/clip.vp6", 0, 0), 0);
    bool ok = false;
    EXPECT_EQ(Drain(s, &ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STREAM_queuefile(s, std::string(300, 'a').c_str(), 0, 0), 0);
    STREAM_destroy(s);
}

// The disc-error thread holds the main thread where it waits for the disc. A
// stream destroyed while its last read waits behind a stopped drive (a movie
// stopped as the cover opens) is such a wait: the main thread stops there and
// the error can be shown at once, not only once the drive is back.
TEST_F(ChunkStreamFile, DestroyWaitingForAHeldReadLetsTheMainThreadBeHeld)
{
    ChunkWriter w;
    for (int i = 0; i < 8; ++i)
        w.Add(kTypeA, 600, static_cast<u8>(i));
    const int s = ClipStream(w);
    ASSERT_NE(s, 0);
    // The drive is held before the file is queued, so the read cannot finish before STREAM_destroy
    // has to wait for it.
    DVDTestHoldDrive(true);
    ASSERT_NE(STREAM_queuefile(s, "Movies/clip.vp6", 0, 0), 0);
    DVDTestWaitStopped(); // the stream's read stands before the drive

    // The main thread's passes through the destroy's wait, counted by a system
    // task (they run on the initial thread only).
    THREAD_init();
    // Static because the task's lambda has no captures and the local struct cannot reach the
    // function's automatic variables. It is set to 0 separately, as a repeated run would find the
    // old count.
    static std::atomic<int> s_Passes;
    s_Passes = 0;
    const int task = SYNCTASK_add([](void*, int) { ++s_Passes; }, nullptr, 0);
    ASSERT_GE(task, 0);
    struct Holder
    {
        OSThread* main = OSGetCurrentThread();
        std::atomic<bool> parked{false};
        static void* Run(void* arg)
        {
            auto* self = static_cast<Holder*>(arg);
            // Held at its gate, or a thousand passes of the wait without one.
            while (!OSIsThreadParked(self->main) && s_Passes < 1000)
                OSYieldThread();
            // Noted before the resume below, which would undo it. If the main thread was never
            // parked, the thousand passes end the wait and the test fails instead of hanging.
            self->parked = OSIsThreadParked(self->main);
            // The drive goes first, so the read can finish and the destroy's wait can end once the
            // main thread runs again.
            DVDTestHoldDrive(false);
            OSResumeThread(self->main);
            return nullptr;
        }
    } holder;
    // The gate must be on before the suspend. The main thread is suspending itself and still has
    // to start the thread that will resume it.
    OSSetThreadGated(holder.main, true);
    (void)OSSuspendThread(holder.main); // as the error thread asks; the main thread stops at its next gate
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, &Holder::Run, &holder, nullptr, 64 * 1024, 16, 0));
    OSResumeThread(&thread);
    STREAM_destroy(s);
    // The thread uses holder, which lives on this stack, so it must have ended before the function
    // returns.
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    SYNCTASK_remove(task);
    OSSetThreadGated(holder.main, false);
    EXPECT_TRUE(holder.parked);
    EXPECT_FALSE(OSIsThreadSuspended(holder.main));
}

} // namespace
