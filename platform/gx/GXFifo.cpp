// FIFO objects, the command writer, execution and the sync markers.
#include <bit>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/gx/GXHost.h"
#include "platform/gx/detail/GXInternal.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"

namespace GXDetail
{
// GXSetDrawSync and others hold this lock while they call WriteBytes, which locks it again, so it
// must allow re-entry on the same thread.
constinit ProcessorLock g_Lock;
// Raised and lowered by GXHostHold on its own thread, so holds may nest.
constinit thread_local u32 t_HoldDepth = 0;
GXHostCounters g_Counters{};
bool g_bRecordOnly = false;
GXHostRecorder g_Recorder = nullptr;
void* g_pRecorderContext = nullptr;

namespace
{
constexpr u32 kFifoMagic = 0x47584649; // "GXFI"

GXFifoObj s_InitFifo;
Fifo* s_pCpu = nullptr;
Fifo* s_pGp = nullptr;
// A nested RunGp on the same thread gets through the re-entrant lock; this flag is what turns it
// back, so commands are never executed inside one another.
bool s_bRunning = false;
bool s_bStalled = false;
// Atomic because GXReadDrawSync reads it without taking the lock.
std::atomic<u16> s_LastToken{0};
std::atomic<GXDrawSyncCallback> s_DrawSync{nullptr};
std::atomic<GXDrawDoneCallback> s_DrawDone{nullptr};
std::atomic<u32> s_DrawDonesPassed{0};

Fifo* Of(GXFifoObj* obj)
{
    // The Fifo lives inside the caller's own object, so that object must outlive its use as s_pCpu
    // or s_pGp.
    return reinterpret_cast<Fifo*>(obj->mData);
}

const Fifo* Of(const GXFifoObj* obj)
{
    return reinterpret_cast<const Fifo*>(obj->mData);
}

bool Valid(const Fifo* f)
{
    // GXInitFifoBase zeroes the object and sets the magic number last, so a block it refused stays
    // invalid here.
    return f != nullptr && f->mMagic == kFifoMagic && f->mSize != 0;
}

// The ring in host memory (the last ring asked for is kept: the translation
// is a function of its place and size alone). Under the processor lock.
u32 s_RingBase = 0;
u32 s_RingSize = 0;
u8* s_pRingHost = nullptr;

[[gnu::noinline]] u8* TranslateRing(const Fifo* f)
{
    s_pRingHost = TranslateWritable(f->mBase, f->mSize);
    s_RingBase = f->mBase;
    s_RingSize = f->mSize;
    return s_pRingHost;
}

// Whether f is the ring kept.
inline bool RingKept(const Fifo* f)
{
    // A failed translation leaves s_pRingHost null, which never counts as kept, so the lookup is
    // tried again at the next use.
    return s_pRingHost != nullptr && f->mBase == s_RingBase && f->mSize == s_RingSize;
}

inline u8* RingHost(const Fifo* f)
{
    if (!RingKept(f))
    {
        return TranslateRing(f);
    }
    return s_pRingHost;
}

void RunGp();

// Makes what was written visible to the reader.
void Publish(Fifo* f)
{
    // Written bytes are counted twice over: mPendingCount holds those the reader may not see yet,
    // mCount those it may. mPending runs ahead of mWrite until this line brings them level.
    f->mWrite = f->mPending;
    f->mCount += f->mPendingCount;
    f->mPendingCount = 0;
}

void PublishAndRun()
{
    if (Valid(s_pCpu))
    {
        Publish(s_pCpu);
        // A FIFO that only the CPU side is attached to is published but not executed; its bytes
        // wait until GXSetGPFifo selects it.
        if (s_pCpu == s_pGp)
        {
            RunGp();
        }
    }
}

void DeliverDrawSync(void*, u32 token)
{
    // Loaded once, so a callback cleared by another thread between the test and the call cannot
    // leave a null call. The callback used is the one set at delivery, not when the marker was
    // passed.
    if (GXDrawSyncCallback cb = s_DrawSync.load())
    {
        cb(static_cast<u16>(token));
    }
}

void DeliverDrawDone(void*, u32)
{
    if (GXDrawDoneCallback cb = s_DrawDone.load())
    {
        cb();
    }
}

void RunGp()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    if (s_bRunning || s_bStalled)
    {
        return;
    }
    s_bRunning = true;
    g_bHandOffs = true;
    for (;;)
    {
        Fifo* f = s_pGp;
        if (!Valid(f) || f->mCount == 0)
        {
            break;
        }
        const u8* host = RingHost(f);
        if (host == nullptr)
        {
            break;
        }
        // The reader works on copies of the position and count; the FIFO itself moves only once a
        // command has been executed whole.
        Reader r{host, f->mSize, f->mRead, f->mCount, f->mBase};
        const Step step = ExecuteOne(r, false);
        // The last command is cut short. Since mRead has not moved, a later run starts it again
        // from its first byte when the rest has been published.
        if (step == Step::NeedMore)
        {
            break;
        }
        if (step == Step::Stop)
        {
            // The stream cannot be followed past this point, so everything published is thrown
            // away. The next pass then finds a count of 0 and leaves the loop.
            Trace("fifo run at 0x%08X ends: %u bytes dropped", f->mBase + f->mRead, f->mCount);
            f->mRead = f->mWrite;
            f->mCount = 0;
            continue;
        }
        f->mRead = r.mPos;
        f->mCount = r.mAvail;
    }
    // This must come before g_bHandOffs is cleared: HandOffBatches returns at once when the flag
    // is off, which would leave full batches and texture copies waiting in the queue.
    FinishHandedOff();
    g_bHandOffs = false;
    s_bRunning = false;
}

} // namespace

bool TraceOn()
{
    // Looked up once per process; a later change to the trace setting is not noticed.
    static const bool s_bOn = OSHostTraceHas("gx");
    return s_bOn;
}

void Trace(const char* fmt, ...)
{
    if (!TraceOn())
    {
        return;
    }
    char line[256];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 255 characters and the terminator.
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    std::fprintf(stderr, "gx: %s\n", line);
}

const u8* Translate(u32 address, u32 size)
{
    const u8* p = TranslateWritable(address, size);
    if (p != nullptr)
    {
        // A texture copy still queued may be going to write these bytes, so a reader waits for it.
        // TranslateWritable leaves this wait out.
        WaitForCopyInto(p, size);
    }
    return p;
}

u8* TranslateWritable(u32 address, u32 size)
{
    if (address < kOSConsoleMemBase)
    {
        address += kOSConsoleMemBase; // the processor's view
    }
    // A null result covers an empty block as well as one that leaves console memory, so callers
    // need one test for both.
    if (size == 0 || !OSIsConsoleRange(address, size))
    {
        return nullptr;
    }
    return static_cast<u8*>(OSConsoleToHost(address));
}

u32 ProcessorAddress(const void* p)
{
    if (p == nullptr || !OSIsHostInConsoleMemory(p, 1))
    {
        // ~0u marks a pointer outside console memory; callers that care must test for it before
        // adding the base.
        return ~0u;
    }
    return OSHostToConsole(p) - kOSConsoleMemBase;
}

void WriteBytes(const u8* bytes, u32 size)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    WriteBytesHeld(bytes, size);
}

namespace
{
// The bytes into the ring: one copy when they fit before the ring's end, else
// byte by byte round it, running the processor when it reads this ring and
// the ring is full, dropping and counting what still does not fit; the
// processor runs once the ring is past its high-water mark.
[[gnu::noinline]] void WriteBytesRing(Fifo* f, u8* host, const u8* bytes, u32 size)
{
    // The first test is strict, so a write that would fill the ring exactly takes the loop. With a
    // 64-byte ring, mPending 60 and 8 bytes to write, the second test fails (68 > 64) and the loop
    // puts four bytes at 60..63 and four at 0..3.
    if (f->mCount + f->mPendingCount + size < f->mSize && f->mPending + size <= f->mSize)
    {
        std::memcpy(host + f->mPending, bytes, size);
        f->mPending = f->mPending + size == f->mSize ? 0 : f->mPending + size;
        f->mPendingCount += size;
        size = 0;
    }
    for (u32 i = 0; i < size; ++i)
    {
        // Unpublished bytes take up room too, so they are published first to let the processor
        // consume them.
        if (f->mCount + f->mPendingCount >= f->mSize && f == s_pGp)
        {
            Publish(f);
            RunGp();
        }
        // Still full: another FIFO is being read, the processor is stalled or already running, or
        // a command larger than the ring is incomplete. The byte is dropped and the loop goes on,
        // so later bytes may still fit.
        if (f->mCount + f->mPendingCount >= f->mSize)
        {
            ++f->mOverflows;
            ++g_Counters.mFifoOverflow;
            // Traced for the first byte lost only; the counters go on rising.
            if (f->mOverflows == 1)
            {
                Trace("fifo at 0x%08X full: bytes dropped", f->mBase);
            }
            continue;
        }
        host[f->mPending] = bytes[i];
        f->mPending = f->mPending + 1 == f->mSize ? 0 : f->mPending + 1;
        ++f->mPendingCount;
    }
    // Below the mark bytes stay pending, so many small writes share one run of the processor.
    if (f->mCount + f->mPendingCount >= f->mHiWater && f == s_pGp)
    {
        Publish(f);
        RunGp();
    }
}

// The first write to a ring since another was written: its place in host
// memory looked up, then written as every write is.
[[gnu::noinline]] void WriteBytesToNewRing(Fifo* f, const u8* bytes, u32 size)
{
    u8* const host = TranslateRing(f);
    if (host == nullptr)
    {
        g_Counters.mNoFifo += size;
        return;
    }
    WriteBytesRing(f, host, bytes, size);
}
} // namespace

// With no write FIFO the bytes are only counted; the ring's writer is a step
// of its own, so that this way keeps nothing aside.
void WriteBytesHeld(const u8* bytes, u32 size)
{
    // The caller must hold g_Lock, as the FIFO's fields and the kept ring are changed without
    // taking it here.
    Fifo* const f = s_pCpu;
    if (!Valid(f))
    {
        g_Counters.mNoFifo += size;
        return;
    }
    if (!RingKept(f))
    {
        WriteBytesToNewRing(f, bytes, size);
        return;
    }
    WriteBytesRing(f, s_pRingHost, bytes, size);
}

namespace
{
static_assert(std::endian::native == std::endian::little, "a command word's first byte is its lowest");

// A command given in words, through memory: the general way.
[[gnu::noinline]] void WriteCommandBytes(u64 head, u64 tail, u32 size)
{
    // The buffer bounds size at 16 bytes.
    u8 bytes[16];
    std::memcpy(bytes, &head, 8);
    std::memcpy(bytes + 8, &tail, 8);
    WriteBytesHeld(bytes, size);
}
} // namespace

void WriteCommandHeld(u64 head, u64 tail, u32 size)
{
    Fifo* const f = s_pCpu;
    if (!Valid(f))
    {
        g_Counters.mNoFifo += size;
        return;
    }
    // Counted as if the command were already in, so the limits below are tested before anything is
    // stored.
    const u32 queued = f->mCount + f->mPendingCount + size;
    // As the ring's writer would copy it in one step, but never to the ring's
    // last byte (the write place would wrap) and never to a run.
    if (!RingKept(f) || size - 4 > 11 || queued >= f->mSize || f->mPending + size >= f->mSize ||
        (queued >= f->mHiWater && f == s_pGp))
    {
        WriteCommandBytes(head, tail, size);
        return;
    }
    // Two stores of the command's first and last bytes, which overlap when it
    // is shorter than twice their width.
    u8* const to = s_pRingHost + f->mPending;
    if (size <= 8)
    {
        // For 5 bytes, first holds bytes 0..3 and last is head >> 8, bytes 1..4, stored at to + 1.
        // Sizes below 4 would shift by a negative amount; size - 4 wraps for them above, which
        // sends them the general way.
        const u32 first = static_cast<u32>(head);
        const u32 last = static_cast<u32>(head >> (8 * (size - 4)));
        std::memcpy(to, &first, 4);
        std::memcpy(to + size - 4, &last, 4);
    }
    else
    {
        // For 9 bytes, last is head >> 8 with tail's first byte on top: bytes 1..8, stored at to +
        // 1. Sizes 8 and 16 would each need a shift by 64, which is undefined; 8 takes the branch
        // above and 16 the general way.
        const u64 last = head >> (8 * (size - 8)) | tail << (8 * (16 - size));
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &last, 8);
    }
    // No wrap is needed: the test above kept the end of the command short of the ring's end.
    f->mPending += size;
    f->mPendingCount += size;
}

void Write16(u16 v)
{
    // The stream is big-endian whatever the host: 0x1234 goes out as 0x12, 0x34.
    const u8 b[2] = {u8(v >> 8), u8(v)};
    WriteBytes(b, 2);
}

void Write32(u32 v)
{
    const u8 b[4] = {u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
    WriteBytes(b, 4);
}

void OnDrawSync(u16 token)
{
    ++g_Counters.mTokens;
    // Stored before the interrupt is raised, so a callback that calls GXReadDrawSync finds this
    // token or a later one.
    s_LastToken.store(token);
    OSRaiseInterrupt(&DeliverDrawSync, nullptr, token);
}

void OnDrawDone()
{
    ++g_Counters.mDrawDones;
    // GXDrawDone compares this count before and after its flush to learn whether its marker was
    // reached.
    s_DrawDonesPassed.fetch_add(1);
    OSRaiseInterrupt(&DeliverDrawDone, nullptr, 0);
}

void ResetFifos()
{
    // The FIFO objects themselves are left as they are; only the links to them go.
    // s_DrawDonesPassed keeps counting, since it is only compared with its own earlier value.
    s_pCpu = nullptr;
    s_pGp = nullptr;
    s_bStalled = false;
    s_LastToken.store(0);
    s_DrawSync.store(nullptr);
    s_DrawDone.store(nullptr);
}
} // namespace GXDetail

using namespace GXDetail;

GXHostHold::GXHostHold()
{
    g_Lock.lock();
    ++t_HoldDepth;
}

GXHostHold::~GXHostHold()
{
    // The reverse of the constructor's order, so the depth is changed only while the lock is held.
    --t_HoldDepth;
    g_Lock.unlock();
}

void GXInitFifoBase(GXFifoObj* fifo, void* base, u32 size)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // Clears the magic number too, so if the block is refused below the object cannot be attached.
    std::memset(fifo, 0, sizeof *fifo);
    Fifo* f = Of(fifo);
    const u32 address = ProcessorAddress(base);
    if (address == ~0u || size < 64 || TranslateWritable(address, size) == nullptr)
    {
        Trace("fifo over a block outside console memory refused");
        ++g_Counters.mBadAddress;
        return;
    }
    f->mBase = address + kOSConsoleMemBase;
    f->mSize = size;
    // A ring smaller than 16 KB makes the subtraction wrap to a huge value, and the mark becomes
    // the ring's size: 8192 gives 8192, while 65536 gives 49152.
    f->mHiWater = size - 16 * 1024 > size ? size : size - 16 * 1024;
    f->mLoWater = size / 2;
    f->mMagic = kFifoMagic;
}

void GXInitFifoPtrs(GXFifoObj* fifo, void* readPtr, void* writePtr)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    Fifo* f = Of(fifo);
    if (!Valid(f))
    {
        return;
    }
    // A pointer below the ring's base wraps to a large offset, so the single comparison with mSize
    // below rejects both sides and falls back to 0.
    const u32 r = ProcessorAddress(readPtr) + kOSConsoleMemBase - f->mBase;
    const u32 w = ProcessorAddress(writePtr) + kOSConsoleMemBase - f->mBase;
    f->mRead = r < f->mSize ? r : 0;
    f->mWrite = w < f->mSize ? w : 0;
    f->mPending = f->mWrite;
    // Equal pointers mean an empty ring, not a full one. In a 64-byte ring, read 48 and write 16
    // give 64 - 48 + 16 = 32 bytes.
    f->mCount = f->mWrite >= f->mRead ? f->mWrite - f->mRead : f->mSize - f->mRead + f->mWrite;
    f->mPendingCount = 0;
}

void GXInitFifoLimits(GXFifoObj* fifo, u32 hiWaterMark, u32 loWaterMark)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    Fifo* f = Of(fifo);
    if (Valid(f))
    {
        // A mark of 0 makes the processor run after every write to the ring it reads; one equal to
        // the size makes it run only when the ring is full.
        f->mHiWater = hiWaterMark < f->mSize ? hiWaterMark : f->mSize;
        f->mLoWater = loWaterMark < f->mSize ? loWaterMark : f->mSize;
    }
}

void GXSetCPUFifo(GXFifoObj* fifo)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    if (Valid(s_pCpu))
    {
        // Publish is only reached through the attached FIFO, so bytes still pending in the old one
        // would otherwise stay hidden from the reader after the switch.
        Publish(s_pCpu);
    }
    // A null or uninitialised object detaches the writer; bytes written from then on only raise
    // mNoFifo.
    s_pCpu = fifo && Valid(Of(fifo)) ? Of(fifo) : nullptr;
}

void GXSetGPFifo(GXFifoObj* fifo)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_pGp = fifo && Valid(Of(fifo)) ? Of(fifo) : nullptr;
    // The FIFO may already hold published commands, so they are executed here, before the call
    // returns.
    RunGp();
}

void GXGetCPUFifo(GXFifoObj* fifo)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // The caller gets a copy of the current state that does not follow later writes. Passing the
    // attached object itself copies nothing, and with no FIFO attached the caller's object is left
    // unchanged.
    if (fifo && s_pCpu && Of(fifo) != s_pCpu)
    {
        std::memcpy(fifo->mData, s_pCpu, sizeof(Fifo));
    }
}

void GXGetGPFifo(GXFifoObj* fifo)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    if (fifo && s_pGp && Of(fifo) != s_pGp)
    {
        std::memcpy(fifo->mData, s_pGp, sizeof(Fifo));
    }
}

void* GXGetFifoBase(const GXFifoObj* fifo)
{
    const Fifo* f = Of(fifo);
    return Valid(f) ? OSConsoleToHost(f->mBase) : nullptr;
}

u32 GXGetFifoSize(const GXFifoObj* fifo)
{
    return Valid(Of(fifo)) ? Of(fifo)->mSize : 0;
}

// The write pointer returned is the pending one, so it includes bytes not yet flushed, in step
// with GXGetFifoCount.
void GXGetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    const Fifo* f = Of(fifo);
    if (!Valid(f))
    {
        *readPtr = *writePtr = nullptr;
        return;
    }
    *readPtr = OSConsoleToHost(f->mBase + f->mRead);
    *writePtr = OSConsoleToHost(f->mBase + f->mPending);
}

u32 GXGetFifoCount(const GXFifoObj* fifo)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    const Fifo* f = Of(fifo);
    return Valid(f) ? f->mCount + f->mPendingCount : 0;
}

u32 GXGetFifoOverflows(const GXFifoObj* fifo)
{
    return Valid(Of(fifo)) ? Of(fifo)->mOverflows : 0;
}

void GXFlush()
{
    OSHostLogCall("GXFlush");
    std::lock_guard<ProcessorLock> lock(g_Lock);
    PublishAndRun();
}

void GXSetDrawSync(u16 token)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // Sent in one write so that the marker's bytes stay together. It is only queued: the token is
    // recorded when the processor reaches it, after a flush or at the high-water mark.
    const u8 b[3] = {GXCmd::kDrawSync, u8(token >> 8), u8(token)};
    WriteBytes(b, 3);
}

u16 GXReadDrawSync()
{
    return s_LastToken.load();
}

void GXSetDrawDone()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    Write8(GXCmd::kDrawDone);
    // Flushed at once, so where the processor reads this FIFO and is not stalled the marker is
    // passed before the call returns.
    PublishAndRun();
}

void GXDrawDone()
{
    const u32 before = s_DrawDonesPassed.load();
    GXSetDrawDone();
    // Commands run on the calling thread inside the flush, so a marker not passed by now would not
    // be passed by waiting; the call reports it and returns instead of blocking.
    if (s_DrawDonesPassed.load() == before)
    {
        Trace("GXDrawDone: the processor is not reading this FIFO; not waiting");
    }
}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback)
{
    OSHostLogCall("GXSetDrawSyncCallback(%s)", callback != nullptr ? "callback" : "null");
    return s_DrawSync.exchange(callback);
}

void GXWaitDrawDone()
{
    // The processor runs what was published as it is flushed: every marker
    // written has been passed by the time the flush returns.
    OSHostLogCall("GXWaitDrawDone");
    std::lock_guard<ProcessorLock> lock(g_Lock);
    PublishAndRun();
}

namespace
{
std::atomic<GXBreakPtCallback> s_BreakPt{nullptr};
} // namespace

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback)
{
    OSHostLogCall("GXSetBreakPtCallback(%s)", callback != nullptr ? "callback" : "null");
    return s_BreakPt.exchange(callback);
}

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback)
{
    return s_DrawDone.exchange(callback);
}

void GXAbortFrame()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    if (Valid(s_pGp))
    {
        // Publishing first brings mWrite up to mPending, so unflushed bytes are discarded with the
        // rest. When the CPU writes another FIFO, that one is not touched.
        if (s_pGp == s_pCpu)
        {
            Publish(s_pGp);
        }
        s_pGp->mRead = s_pGp->mWrite;
        s_pGp->mCount = 0;
    }
}

void GXPixModeSync()
{
    WriteBP(GXBP::kPixModeSync, 0);
}

void GXInvalidateVtxCache()
{
    Write8(GXCmd::kInvalidateVtx);
}

void GXInvalidateTexAll()
{
    WriteBP(GXBP::kTexInvalidate, 0);
}

void GXCallDisplayList(const void* list, u32 size)
{
    // Held across the three writes so that another thread cannot put its bytes between the
    // command, the address and the size.
    std::lock_guard<ProcessorLock> lock(g_Lock);
    const u32 address = ProcessorAddress(list);
    Write8(GXCmd::kCallList);
    Write32(address);
    Write32(size);
}

namespace GXDetail
{
void WriteDefaultState();
}

GXFifoObj* GXInit(void* base, u32 size)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // First, because the reset detaches the FIFOs that the calls below attach.
    GXHostReset();
    // TENURA_NO_DRAW: the processor keeps its state and draws nothing (a run
    // that watches the game and not its pictures).
    g_bRecordOnly = OSHostSettingOn("TENURA_NO_DRAW");
    GXInitFifoBase(&s_InitFifo, base, size);
    GXSetCPUFifo(&s_InitFifo);
    GXSetGPFifo(&s_InitFifo);
    // Written through the FIFO like any other commands, so both ends must be attached before this.
    WriteDefaultState();
    return &s_InitFifo;
}

GXHostCounters GXHostGetCounters()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    return g_Counters;
}

void GXHostResetCounters()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    g_Counters = GXHostCounters{};
}

void GXHostSetRecorder(GXHostRecorder recorder, void* context)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // Function and context change under one lock, so a running processor never pairs one recorder
    // with another's context.
    g_Recorder = recorder;
    g_pRecorderContext = context;
}

void GXHostSetRecordOnly(bool recordOnly)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    g_bRecordOnly = recordOnly;
}

void GXHostSetStalled(bool stalled)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_bStalled = stalled;
    // Publishing goes on during a stall, so what has gathered is executed as soon as it ends.
    if (!stalled)
    {
        RunGp();
    }
}

void GXHostWriteFifo(const u8* bytes, u32 size)
{
    GXDetail::WriteBytes(bytes, size);
}
