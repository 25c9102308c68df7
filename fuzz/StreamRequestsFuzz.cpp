// Drives the chunked stream reader with a script of requests and consumer
// steps over memory blocks cut from the input: requests queued and cancelled,
// chunks taken from both taps and held, released in any order (and twice),
// the stream killed, the greedy level moved. After every step the chunks a
// consumer holds must be unchanged (the reader never reads over them) and lie
// inside the ring; at the end, with everything released, the stream must come
// to rest.
//
// Input: one byte of set-up (ring size), a script of N op bytes with their
// arguments (N from the second byte), then the bytes the requests cut their
// memory blocks from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "filesys/ChunkStream.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "fuzz/FuzzInput.h"

namespace
{

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Held
{
    int tap = 0;
    STREAMCHUNKHDR* chunk = nullptr;
    uint32_t size = 0;
    uint32_t hash = 0;
};

uint32_t Hash(const uint8_t* p, uint32_t n)
{
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

constexpr int kMaxHeld = 24;
constexpr int kMaxIds = 16;

class Run
{
public:
    Run(uint8_t* ring, int ringSize) : m_pRing(ring), m_RingSize(ringSize) {}

    bool Create()
    {
        m_Video = STREAM_create(3, 3, 2, m_pRing, m_RingSize);
        if (m_Video == 0)
            return false;
        Check(STREAM_setfilter(m_Video, 1, 0xFF, 0x4D, 1) == 1);
        Check(STREAM_setfilter(m_Video, 2, 0xFFFF, 0x4353, 2) == 1);
        Check(STREAM_setfilter(m_Video, 3, 0, 0, -2) == 1);
        m_Taps[0] = m_Video;
        m_Taps[1] = STREAM_taphandle(m_Video, 2);
        Check(m_Taps[1] != 0);
        return true;
    }

    void Queue(uint8_t* block, uint32_t size, uint32_t terminator)
    {
        if (size == 0)
            return;
        const int id = STREAM_queuemem(m_Video, block, int(size), int(terminator));
        if (id != 0)
            m_Ids[m_IdCount++ % kMaxIds] = id;
    }

    void Take(int which)
    {
        if (m_HeldCount == kMaxHeld)
            return;
        STREAMCHUNKHDR* c = STREAM_get(m_Taps[which]);
        if (c == nullptr)
            return;
        const auto* p = reinterpret_cast<const uint8_t*>(c);
        const uint32_t type = Bytes::LoadLE32(p);
        const uint32_t size = Bytes::LoadLE32(p + 4);
        // A chunk handed out is a whole chunk of the ring, tap bits cleared.
        Check(type != kStreamWrapChunk && type != kStreamReleasedChunk);
        Check(size >= 8 && size <= 0x00FFFFFFu);
        Check(p >= m_pRing && p + size <= m_pRing + m_RingSize);
        m_Held[m_HeldCount++] = Held{which, c, size, Hash(p, size)};
    }

    void Release(uint32_t k, bool twice)
    {
        if (m_HeldCount == 0)
            return;
        k %= uint32_t(m_HeldCount);
        const Held h = m_Held[k];
        m_Held[k] = m_Held[--m_HeldCount];
        // A release that ends a stall reads on at once, maybe into this
        // chunk's space: only a release without a stall must refuse a second.
        const bool stalled = STREAM_state(m_Video) == STREAM_STATE_STALLED;
        Check(STREAM_release(m_Taps[h.tap], h.chunk) == 0);
        if (twice && !stalled)
            Check(STREAM_release(m_Taps[h.tap], h.chunk) == -2);
    }

    void Cancel(uint32_t k)
    {
        if (m_IdCount != 0)
            STREAM_cancelrequest(m_Video, m_Ids[k % uint32_t(m_IdCount < kMaxIds ? m_IdCount : kMaxIds)]);
    }

    void Kill()
    {
        STREAM_kill(m_Video);
        // What a consumer holds is the stream's again: given up unreleased.
        m_HeldCount = 0;
    }

    void Greedy(int level) { STREAM_setgreedylevel(m_Video, level); }

    // The chunks held are as they were handed out, and every count is sane.
    void Verify() const
    {
        for (int i = 0; i < m_HeldCount; ++i)
        {
            const Held& h = m_Held[i];
            Check(Hash(reinterpret_cast<const uint8_t*>(h.chunk), h.size) == h.hash);
        }
        Check(STREAM_gettable(m_Taps[0]) >= 0 && STREAM_gettable(m_Taps[1]) >= 0);
        Check(STREAM_gettable(m_Taps[0]) <= m_RingSize && STREAM_gettable(m_Taps[1]) <= m_RingSize);
    }

    // Releases what is held and takes and releases everything else: memory
    // requests read at once, so the stream must end idle.
    void Drain()
    {
        while (m_HeldCount != 0)
            Release(0, false);
        for (int guard = 0; guard < 1000000; ++guard)
        {
            bool any = false;
            for (int t : m_Taps)
            {
                if (STREAMCHUNKHDR* c = STREAM_get(t))
                {
                    Check(STREAM_release(t, c) == 0);
                    any = true;
                }
            }
            if (!any)
                break;
        }
        Check(STREAM_state(m_Video) == STREAM_STATE_IDLE);
        Check(STREAM_isendofstream(m_Taps[0]) && STREAM_isendofstream(m_Taps[1]));
    }

    void Destroy() { STREAM_destroy(m_Video); }

private:
    uint8_t* m_pRing;
    int m_RingSize;
    int m_Video = 0;
    int m_Taps[2] = {};
    Held m_Held[kMaxHeld];
    int m_HeldCount = 0;
    int m_Ids[kMaxIds] = {};
    int m_IdCount = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 18))
        return 0;
    FuzzInput in(data, size);
    const uint8_t setup = in.Byte();
    const uint32_t ops = in.Byte();
    // Each op takes at most 5 bytes; the rest are the blocks' bytes.
    const size_t scriptEnd = 2 + size_t(ops) * 5 < size ? 2 + size_t(ops) * 5 : size;
    const uint8_t* pool = data + scriptEnd;
    const uint32_t poolSize = uint32_t(size - scriptEnd);

    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    // The smallest ring (one 2,048-byte block, many wraps and stalls) up to four
    // times as much.
    const int overhead =
        kStreamHeaderBytes + 32 + 3 * kStreamRequestBytes + 3 * kStreamFilterBytes + 2 * kStreamTapBytes + 64;
    const int ringSize = overhead + kStreamMinRingBytes * (1 + (setup & 3));
    auto* ring = static_cast<uint8_t*>(heap.Alloc(u32(ringSize), "fuzz ring", 0, 128, 0));
    auto* blocks = static_cast<uint8_t*>(heap.Alloc(poolSize + 8, "fuzz blocks", 0, 32, 0));
    if (ring == nullptr || blocks == nullptr)
        return 0;
    std::memcpy(blocks, pool, poolSize);

    Run run(ring, ringSize);
    if (run.Create())
    {
        FuzzInput script(data + 2, scriptEnd - 2);
        for (uint32_t i = 0; i < ops && script.More(); ++i)
        {
            const uint8_t op = script.Byte();
            switch (op % 8)
            {
            case 0:
            case 1:
            {
                // A block cut from the pool, ended by type 0 or 0xFF.
                const uint32_t from =
                    poolSize != 0 ? ((uint32_t(script.Byte()) << 8 | script.Byte()) % poolSize) : 0;
                const uint32_t length = uint32_t(script.Byte()) << 8 | script.Byte();
                const uint32_t n = poolSize - from < length ? poolSize - from : length;
                run.Queue(blocks + from, n, (op & 8) != 0 ? 0xFFu : 0u);
                break;
            }
            case 2:
            case 3:
                run.Take(op & 1);
                break;
            case 4:
                run.Release(script.Byte(), (op & 8) != 0);
                break;
            case 5:
                run.Cancel(script.Byte());
                break;
            case 6:
                if ((op & 0xF0) == 0xF0)
                    run.Kill();
                else
                    run.Greedy(int(script.Byte()) * 64);
                break;
            default:
                run.Take(0);
                run.Take(1);
                break;
            }
            run.Verify();
        }
        run.Drain();
        run.Destroy();
    }
    heap.Free(blocks, 0);
    heap.Free(ring, 0);
    return 0;
}
