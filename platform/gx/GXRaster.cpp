// The software rasteriser: triangle set-up, a fixed tile grid over worker
// threads, the texture environment in integers and the pixel unit.
//
// A pixel depends only on its triangle's set-up and its position: edge
// functions are evaluated exactly in integers at the pixel's centre and every
// attribute from its plane at that position, so the output is the same on any
// thread count. Triangles are queued with a copy of the pixel state and drawn at
// the next barrier (a copy, a marker, a read of the frame buffer, a full queue).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/gx/detail/GXInternal.h"
#include "platform/os/HostAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSThread.h"

// The lane vectors further down never cross a call the platform ABI governs
// (every function taking or returning one is internal to this file), so the
// note that wide vectors pass differently with and without AVX does not apply.
// (GCC's is switched off for the library as a whole.)
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#endif

namespace GXDetail
{
u32* g_pEfbColour = nullptr;
u32* g_pEfbDepth = nullptr;

namespace
{
// The calling thread's place among the drawing threads: worker i's is i + 1
// (set as it starts); every other thread's is 0, which only the thread
// holding the processor uses, one at a time.
thread_local u32 t_Home = 0;
} // namespace

u32 ThreadSlot()
{
    return t_Home;
}

void* ThreadBlock(void* (&slots)[kMaxThreadBlocks], size_t bytes)
{
    const u32 slot = ThreadSlot();
    if (slot >= kMaxThreadBlocks)
    {
        return nullptr;
    }
    if (slots[slot] == nullptr)
    {
        slots[slot] = std::calloc(1, bytes);
    }
    return slots[slot];
}

bool g_bGeneralPaths = false;
u32 g_LaterCopies = 0;
LaterSpan g_LaterSpan;

// Hands the queued batch to the workers once it is full (the hand-offs'
// section below).
void HandOffFullBatch();
// Hands every full batch waiting in the queue to the workers, one after
// another.
void HandOffWaiting();
// Moves the queue's triangles and snapshots to the front of a buffer.
void MoveRestToFront();
// Hands off the waiting full batches, then moves the rest to a buffer's front
// when the queue (or snapshot table) whose start is given no longer begins
// there: the start is read after the hand-off, which moves it.
void MakeRoom(const u32& start);

namespace
{
constexpr u32 kTile = 32;
constexpr u32 kTilesX = (kEfbW + kTile - 1) / kTile;
constexpr u32 kTilesY = (kEfbH + kTile - 1) / kTile;
constexpr u32 kMaxQueued = 4096;
constexpr u32 kMaxSnapshots = 64;
constexpr s32 kGuard = 8192; // pixels either side of the frame buffer

struct Snapshot
{
    u32 bp[256];
    u32 xfFog[5];
};

struct Plane
{
    float a, b, c; // value = a·x + b·y + c at the pixel centre
    float At(float x, float y) const { return a * x + b * y + c; }
};

struct Triangle
{
    s64 x[3], y[3]; // 28.4 fixed point
    s64 area2;
    bool topLeft[3];
    s32 minX, minY, maxX, maxY; // screen pixels
    Plane invW, z;
    Plane colour[2][4]; // over w
    Plane tex[8][3];    // over w
    u32 snapshot;
};

// The batch being filled: the triangles queued and the state they were set
// up in.
Snapshot* s_pSnapshots = nullptr;
Triangle* s_pQueue = nullptr;
// By queued triangle: 0 its planes hold corner values, 1 being worked out,
// 2 planes. Each on a line of its own: the tiles read a triangle's state
// while the first of them to draw a neighbour writes the neighbour's. (The
// triangles themselves stay packed: neighbours share a line at each end, and
// putting each on lines of its own measured no faster, nor did packed
// states.)
struct alignas(64) PlaneState : std::atomic<u8>
{
};
PlaneState* s_pPlaneState = nullptr;
// The queue is [s_QueueStart, s_Queued) of these buffers, its snapshots
// [s_SnapshotStart, s_Snapshots), numbered from the table's front: batches
// handed off from it leave from its front where they lie (HandOffBatches),
// and what is left moves to the front of a buffer only once the queue or its
// table reaches the end (MoveRestToFront). Empty, all four are 0.
u32 s_QueueStart = 0;
u32 s_Queued = 0;
u32 s_SnapshotStart = 0;
u32 s_Snapshots = 0;
// The other batch's buffers: the queue goes on in these when it empties, or
// moves to a buffer's front, while the workers hold a batch in the current
// ones (HandOffBatches, MoveRestToFront).
Snapshot* s_pSpareSnapshots = nullptr;
Triangle* s_pSpareQueue = nullptr;
PlaneState* s_pSparePlaneState = nullptr;
PlaneState s_PlaneStates[2][kMaxQueued];

// A run of queued triangles (a whole batch, or part of one), its snapshots
// and the triangles' plane states; the triangles' snapshot numbers count from
// mSnapshots. A line of its own: every tile of a run being drawn reads it
// (RunState), and nothing beside it may be written meanwhile.
struct alignas(64) Shading
{
    const Snapshot* mSnapshots;
    Triangle* mQueue;
    PlaneState* mPlaneState;
    u32 mQueued, mSnapshotCount;
};

constexpr size_t kEfbAlign = 4096;
static_assert(kEfbW * 4 % 64 == 0 && kTile * 4 % 64 == 0, "a tile's rows start on a cache line");
constexpr size_t kEfbBytes = (size_t{kEfbW} * kEfbH * 4 + kEfbAlign - 1) / kEfbAlign * kEfbAlign;

void EnsureBuffers()
{
    if (g_pEfbColour == nullptr)
    {
        // Page-aligned, so that a tile's rows start on cache lines of their
        // own: tiles drawn by different threads share no line.
        g_pEfbColour = static_cast<u32*>(std::aligned_alloc(kEfbAlign, kEfbBytes));
        g_pEfbDepth = static_cast<u32*>(std::aligned_alloc(kEfbAlign, kEfbBytes));
        s_pSnapshots = static_cast<Snapshot*>(std::calloc(kMaxSnapshots, sizeof(Snapshot)));
        s_pQueue = static_cast<Triangle*>(std::calloc(kMaxQueued, sizeof(Triangle)));
        s_pSpareSnapshots = static_cast<Snapshot*>(std::calloc(kMaxSnapshots, sizeof(Snapshot)));
        s_pSpareQueue = static_cast<Triangle*>(std::calloc(kMaxQueued, sizeof(Triangle)));
        s_pPlaneState = s_PlaneStates[0];
        s_pSparePlaneState = s_PlaneStates[1];
        if (!g_pEfbColour || !g_pEfbDepth || !s_pSnapshots || !s_pQueue || !s_pSpareSnapshots ||
            !s_pSpareQueue)
        {
            OSPanic("GX", __LINE__, "host memory ran out for the frame buffer and triangle queue");
        }
        std::memset(g_pEfbColour, 0, kEfbBytes);
        for (u32 i = 0; i < kEfbW * kEfbH; ++i)
        {
            g_pEfbDepth[i] = 0xFFFFFF;
        }
    }
}

// ---- workers --------------------------------------------------------------------

// The workers are platform threads and wait on platform conditions, so that in
// lockstep they count as every other thread does: the clock stands still while
// any of them draws.
constexpr u32 kMaxWorkers = 256;
struct Pool
{
    OSMutex mLock;
    OSCond mDone;
    // Each worker sleeps on its own condition, so that a job wakes only the
    // workers taking part, and the caller only the first kWakers of them,
    // which wake the others (WakeHelpers).
    OSCond mWake[kMaxWorkers];
    u32 mThreads = 0; // workers besides the caller
    // Changed under mLock; read without it while a thread spins.
    std::atomic<u64> mGeneration{0};
    // Who is inside the generation's job: its generation's low bits above
    // kEntryClosed, and below it the workers that went in. The caller closes
    // it once the job's work is all taken and waits only for those inside: a
    // worker that wakes later has nothing left to do and stays out.
    std::atomic<u64> mEntry{0};
    std::atomic<u32> mLeft{0};     // workers done with this generation's job
    u32 mActive = 0;               // workers taking part in this generation
    void (*mJob)(void*) = nullptr; // what this generation runs
    void* mContext = nullptr;
    Pool()
    {
        OSInitMutex(&mLock);
        OSInitCond(&mDone);
        for (OSCond& wake : mWake)
        {
            OSInitCond(&wake);
        }
    }
};
// Never destroyed: the workers wait on it until the process ends.
OSLasting<Pool> s_PoolHeld;
Pool& s_Pool = *s_PoolHeld;
OSThread* s_pWorkerThreads = nullptr; // kMaxWorkers records, made once
u32 s_WantThreads = 0;

constexpr u64 kEntryClosed = u64{1} << 31;
constexpr u64 kEntryCount = kEntryClosed - 1;

// A worker goes into the job of `generation` while it is open.
bool EnterJob(u64 generation)
{
    u64 entry = s_Pool.mEntry.load(std::memory_order_acquire);
    for (;;)
    {
        if ((entry >> 32) != (generation & 0xFFFFFFFFu) || (entry & kEntryClosed) != 0)
        {
            return false;
        }
        if (s_Pool.mEntry.compare_exchange_weak(entry, entry + 1, std::memory_order_acq_rel))
        {
            return true;
        }
    }
}

// In lockstep the caller waits for every worker it woke, as it once did for
// every job, so that a lockstep run's joins stay where they always were: a
// worker woken late is not left on its way back while the main thread waits
// for the others to block.
bool WaitForEveryWorker()
{
    static const bool s_bLockstep = OSHostSettingOn("TENURA_LOCKSTEP");
    return s_bLockstep;
}

// A worker is done with the job it went into (one of `active`); the last one
// out of a closed job, or in lockstep the last of all, tells the caller.
// Outside lockstep the workers are not counted: the caller waits only for
// those inside, and a count taken late could fall into the next job's.
void LeaveJob(u32 active)
{
    const u64 entry = s_Pool.mEntry.fetch_sub(1, std::memory_order_acq_rel) - 1;
    const bool lastInside = (entry & kEntryClosed) != 0 && (entry & kEntryCount) == 0;
    const bool lastOfAll =
        WaitForEveryWorker() && s_Pool.mLeft.fetch_add(1, std::memory_order_acq_rel) + 1 == active;
    if (lastInside || lastOfAll)
    {
        OSLockMutex(&s_Pool.mLock);
        OSSignalCond(&s_Pool.mDone);
        OSUnlockMutex(&s_Pool.mLock);
    }
}

// Watches while(): true a short while (some tens of microseconds), so that a
// wake-up that comes soon needs no sleep.
template <typename F> void SpinWhile(const F& condition)
{
    for (u32 i = 0; i < 1024 && condition(); ++i)
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// The caller wakes the first kWakers workers of a job and each of them the
// others, so that the caller pays for two wake-ups rather than one a worker
// (on a virtual machine each costs the waker some microseconds). Two, so that
// one waker kept from the processor on a busy host does not keep the others
// asleep; a worker woken twice wakes once. A chain of wakes, each worker
// waking the next, would start the last workers too late. In lockstep the
// caller wakes every worker itself, as it always did.
constexpr u32 kWakers = 2;

// Worker `index` goes into a job of `active` workers.
void WakeHelpers(u32 index, u32 active)
{
    if (WaitForEveryWorker() || index >= kWakers)
    {
        return;
    }
    // The two go opposite ways, so that with both running the last workers
    // start as soon as the first.
    for (u32 k = kWakers; k < active; ++k)
    {
        OSSignalCond(&s_Pool.mWake[index == 0 ? k : active - 1 - (k - kWakers)]);
    }
}

void* Worker(void* argument)
{
    const u32 index = static_cast<u32>(reinterpret_cast<uintptr_t>(argument));
    t_Home = index + 1;
    u64 seen = 0;
    for (;;)
    {
        OSLockMutex(&s_Pool.mLock);
        while (s_Pool.mGeneration == seen)
        {
            OSWaitCond(&s_Pool.mWake[index], &s_Pool.mLock);
        }
        seen = s_Pool.mGeneration;
        const u32 active = s_Pool.mActive;
        const bool takesPart = index < active;
        void (*job)(void*) = s_Pool.mJob;
        void* context = s_Pool.mContext;
        OSUnlockMutex(&s_Pool.mLock);
        if (!takesPart || !EnterJob(seen))
        {
            continue;
        }
        WakeHelpers(index, active);
        job(context);
        LeaveJob(active);
        // Runs of a frame tend to follow each other closely (the tiles, then
        // a copy): a worker watches a moment for the next before it sleeps.
        SpinWhile([&] { return s_Pool.mGeneration.load(std::memory_order_acquire) == seen; });
    }
}

u32 ThreadsWanted()
{
    if (s_WantThreads != 0)
    {
        return s_WantThreads;
    }
    const char* text = OSGetHostSetting("TENURA_GX_THREADS");
    if (text != nullptr && *text != '\0')
    {
        char* end = nullptr;
        const unsigned long v = *text >= '0' && *text <= '9' ? std::strtoul(text, &end, 10) : 0;
        if (end != nullptr && *end == '\0' && v >= 1 && v <= kMaxWorkers)
        {
            return static_cast<u32>(v);
        }
        // Said once for each value the setting takes.
        static HostString s_Said;
        if (s_Said != text)
        {
            s_Said = text;
            OSReport(
                "TENURA_GX_THREADS=%s: the rasteriser threads must be a whole number from 1 to %u; every "
                "core is used\n",
                OSHostShownValue(text).text, kMaxWorkers);
        }
    }
    const u32 cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : (cores > kMaxWorkers ? kMaxWorkers : cores);
}

// Starts workers until there are total − 1 of them; a thread the host refuses
// leaves fewer (the caller draws the rest).
void StartWorkers(u32 total)
{
    OSLockMutex(&s_Pool.mLock);
    if (s_pWorkerThreads == nullptr)
    {
        s_pWorkerThreads = new OSThread[kMaxWorkers];
    }
    while (s_Pool.mThreads + 1 < total && s_Pool.mThreads < kMaxWorkers)
    {
        OSThread* thread = &s_pWorkerThreads[s_Pool.mThreads];
        void* argument = reinterpret_cast<void*>(static_cast<uintptr_t>(s_Pool.mThreads));
        if (!OSCreateThread(thread, &Worker, argument, nullptr, 64 * 1024, 16, 0))
        {
            break;
        }
        // A worker draws the bands it is handed and the drawing thread waits
        // for them all, so when it runs changes nothing.
        OSSetThreadRunsBesideMain(thread, true);
        OSResumeThread(thread);
        ++s_Pool.mThreads;
    }
    OSUnlockMutex(&s_Pool.mLock);
}

// ---- texture environment -----------------------------------------------------

struct Rgba
{
    s32 c[4];
};

s32 Clamp(s32 v, s32 lo, s32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

u32 Wrap(s32 v, u32 size, u32 mode)
{
    const s32 n = static_cast<s32>(size);
    if (mode == GX_REPEAT)
    {
        if ((size & (size - 1)) == 0)
        {
            return static_cast<u32>(v) & (size - 1);
        }
        const s32 m = v % n;
        return static_cast<u32>(m < 0 ? m + n : m);
    }
    if (mode == GX_MIRROR)
    {
        s32 m = v % (2 * n);
        m = m < 0 ? m + 2 * n : m;
        return static_cast<u32>(m < n ? m : 2 * n - 1 - m);
    }
    return static_cast<u32>(Clamp(v, 0, n - 1));
}

// ToS32(std::floor(f)) without the library call: where truncation went up (a
// negative fraction) the floor is one less; saturated ends stay.
s32 FloorToS32(float f)
{
    const s32 t = ToS32(f);
    return static_cast<float>(t) > f && t != -2147483647 - 1 ? t - 1 : t;
}

Rgba Unpack(u32 rgba)
{
    return Rgba{{s32(rgba >> 24), s32((rgba >> 16) & 255), s32((rgba >> 8) & 255), s32(rgba & 255)}};
}

struct MapInfo
{
    TexMap level[11];
    s32 decoded[11]; // the level's entry in the decoded-texture table, or -1
    bool lodMatters; // false: every LOD samples level 0 with the magnification filter
    u32 levels;
    u32 wrapS, wrapT, minFilter, magFilter;
    s32 lodBias;        // 1/32
    s32 minLod, maxLod; // 1/16
};

void ReadMap(const Snapshot& s, u32 map, MapInfo& mi)
{
    const u32* r = &s.bp[GXBP::kTexMap + map * 8];
    const u32 mode0 = r[GXBP::kTexMode0];
    const u32 image0 = r[GXBP::kTexImage0];
    mi.wrapS = mode0 & 3;
    mi.wrapT = (mode0 >> 2) & 3;
    mi.magFilter = (mode0 >> 4) & 1;
    mi.minFilter = (mode0 >> 5) & 7;
    mi.lodBias = static_cast<s32>((mode0 >> 9) & 0x3FF);
    if (mi.lodBias >= 512)
    {
        mi.lodBias -= 1024;
    }
    mi.minLod = static_cast<s32>(r[GXBP::kTexMode1] & 255);
    mi.maxLod = static_cast<s32>((r[GXBP::kTexMode1] >> 8) & 255);
    const u32 w = (image0 & 0x3FF) + 1, h = ((image0 >> 10) & 0x3FF) + 1, format = (image0 >> 20) & 15;
    const u32 tlut = r[GXBP::kTexTlut] & 15;
    u32 address = r[GXBP::kTexImage3] << 5;
    const bool mip = mi.minFilter >= GX_NEAR_MIP_NEAR;
    const u32 wantLevels = mip ? static_cast<u32>(mi.maxLod + 15) / 16 + 1 : 1;
    mi.levels = 0;
    u32 lw = w, lh = h;
    for (u32 l = 0; l < wantLevels && l < 11; ++l)
    {
        const u32 bytes = TexBytes(lw, lh, format);
        TexMap& t = mi.level[l];
        // Read as the run is prepared, after every copy before it is done:
        // a copy waiting in the queue comes after it.
        t.mImage = TranslateWritable(address, bytes);
        t.mImageBytes = bytes;
        t.mWidth = lw;
        t.mHeight = lh;
        t.mFormat = format;
        t.mTlut = g_pState->tlut[tlut];
        t.mTlutFormat = g_pState->tlutFormat[tlut];
        if (t.mImage == nullptr)
        {
            break;
        }
        ++mi.levels;
        address += bytes;
        if (lw == 1 && lh == 1)
        {
            break;
        }
        lw = lw > 1 ? lw / 2 : 1;
        lh = lh > 1 ? lh / 2 : 1;
    }
}

// What is the same over a decoded level's texels: the texels of its edge
// (the first and last rows and columns), and every texel's colour with the
// alpha left out.
struct TexelFacts
{
    u32 mEdge;   // every edge texel, where mEdgeSame
    u32 mColour; // every texel's colour (alpha 0), where mColourSame
    bool mEdgeSame, mColourSame;
};

TexelFacts FactsOf(const u32* texels, u32 width, u32 height)
{
    const u32 first = texels[0];
    u32 edge = 0, other = 0;
    for (u32 x = 0; x < width; ++x)
    {
        edge |= (texels[x] ^ first) | (texels[(height - 1) * width + x] ^ first);
    }
    for (u32 y = 0; y < height; ++y)
    {
        edge |= (texels[y * width] ^ first) | (texels[y * width + width - 1] ^ first);
    }
    for (u32 i = 0; i < width * height; ++i)
    {
        other |= texels[i] ^ first;
    }
    return TexelFacts{first, first & 0xFFFFFF00u, edge == 0, (other & 0xFFFFFF00u) == 0};
}

// A map as one tile's shading reads it: the levels decoded to 0xRRGGBBAA rows
// where the table holds them (null: read the texels in place).
struct MapView
{
    const MapInfo* mInfo;
    const u32* mLinear[11];

    u32 Texel(u32 level, u32 x, u32 y) const
    {
        const u32* lin = mLinear[level];
        return lin ? lin[y * mInfo->level[level].mWidth + x] : FetchTexel(mInfo->level[level], x, y);
    }
};

// The nearest texel's packed colour.
[[gnu::always_inline]] inline u32 NearTexel(const MapView& view, u32 level, float u, float v)
{
    const MapInfo& mi = *view.mInfo;
    const TexMap& t = mi.level[level];
    const s32 x = FloorToS32(u * static_cast<float>(t.mWidth)),
              y = FloorToS32(v * static_cast<float>(t.mHeight));
    return view.Texel(level, Wrap(x, t.mWidth, mi.wrapS), Wrap(y, t.mHeight, mi.wrapT));
}

// The bilinear mix of the four texels around (u, v), packed. Each channel is
// (top · (256 − ay) + bottom · ay + 32768) >> 16 with top and bottom the rows'
// mixes by ax; two channels share a 64-bit word, 32 bits apart, where no
// channel's products reach the other's.
// The first texel's position and the weights of a bilinear sample before
// wrapping: a function of (u, v) and the level's size alone.
struct Footprint
{
    s32 x0 = 0, y0 = 0;
    u64 ax = 0, ay = 0;

    Footprint() = default;
    Footprint(const TexMap& t, float u, float v)
    {
        const float fu = u * static_cast<float>(t.mWidth), fv = v * static_cast<float>(t.mHeight);
        // Half a texel back; at a saturated floor this wraps round instead of
        // overflowing (the texels of coordinates that large are arbitrary).
        const s32 uf = s32(u32(FloorToS32(fu * 256.0f)) - 128u),
                  vf = s32(u32(FloorToS32(fv * 256.0f)) - 128u);
        x0 = uf >> 8;
        y0 = vf >> 8;
        ax = u64(uf & 255);
        ay = u64(vf & 255);
    }
};

[[gnu::always_inline]] inline u32 LinearTexel(const MapView& view, u32 level, const Footprint& f)
{
    const MapInfo& mi = *view.mInfo;
    const TexMap& t = mi.level[level];
    const u32 xs[2] = {Wrap(f.x0, t.mWidth, mi.wrapS), Wrap(f.x0 + 1, t.mWidth, mi.wrapS)};
    const u32 ys[2] = {Wrap(f.y0, t.mHeight, mi.wrapT), Wrap(f.y0 + 1, t.mHeight, mi.wrapT)};
    const u32 a = view.Texel(level, xs[0], ys[0]), b = view.Texel(level, xs[1], ys[0]);
    const u32 c = view.Texel(level, xs[0], ys[1]), d = view.Texel(level, xs[1], ys[1]);
    const u64 ax = f.ax, ay = f.ay;
    auto rb = [](u32 x) { return u64(x >> 24) | u64((x >> 8) & 255) << 32; };
    auto ga = [](u32 x) { return u64((x >> 16) & 255) | u64(x & 255) << 32; };
    constexpr u64 kHalf = 32768 | u64{32768} << 32;
    const u64 mixRB =
        (rb(a) * (256 - ax) + rb(b) * ax) * (256 - ay) + (rb(c) * (256 - ax) + rb(d) * ax) * ay + kHalf;
    const u64 mixGA =
        (ga(a) * (256 - ax) + ga(b) * ax) * (256 - ay) + (ga(c) * (256 - ax) + ga(d) * ax) * ay + kHalf;
    return u32((mixRB >> 16) & 255) << 24 | u32((mixGA >> 16) & 255) << 16 | u32((mixRB >> 48) & 255) << 8 |
           u32((mixGA >> 48) & 255);
}

[[gnu::always_inline]] inline Rgba SampleLevel(const MapView& view, u32 level, float u, float v, bool linear)
{
    if (!linear)
    {
        return Unpack(NearTexel(view, level, u, v));
    }
    return Unpack(LinearTexel(view, level, Footprint(view.mInfo->level[level], u, v)));
}

// lod in 1/256 units.
Rgba Sample(const MapView& view, float u, float v, s32 lod256)
{
    const MapInfo& mi = *view.mInfo;
    if (mi.levels == 0)
    {
        return Rgba{{0, 0, 0, 255}};
    }
    lod256 += mi.lodBias * 8;
    lod256 = Clamp(lod256, mi.minLod * 16, mi.maxLod * 16);
    if (lod256 <= 0)
    {
        return SampleLevel(view, 0, u, v, mi.magFilter == GX_LINEAR);
    }
    const u32 f = mi.minFilter;
    const bool linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (f == GX_NEAR || f == GX_LINEAR)
    {
        return SampleLevel(view, 0, u, v, linear);
    }
    const u32 last = mi.levels - 1;
    if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR)
    {
        const u32 level = static_cast<u32>((lod256 + 128) >> 8);
        return SampleLevel(view, level > last ? last : level, u, v, linear);
    }
    const u32 l0 = static_cast<u32>(lod256 >> 8);
    const s32 w = lod256 & 255;
    const u32 a = l0 > last ? last : l0, b = l0 + 1 > last ? last : l0 + 1;
    const Rgba ta = SampleLevel(view, a, u, v, linear), tb = SampleLevel(view, b, u, v, linear);
    Rgba out;
    for (u32 i = 0; i < 4; ++i)
    {
        out.c[i] = (ta.c[i] * (256 - w) + tb.c[i] * w + 128) >> 8;
    }
    return out;
}

s32 Konst(const Snapshot& s, u32 sel, u32 channel)
{
    static constexpr s32 kFractions[8] = {255, 223, 191, 159, 127, 95, 63, 31};
    if (sel < 8)
    {
        return kFractions[sel];
    }
    auto k = [&](u32 id, u32 ch)
    {
        const u32 ra = s.bp[GXBP::kKonstRA + 2 * id], bg = s.bp[GXBP::kKonstBG + 2 * id];
        const u32 v = ch == 0   ? ra & 0x7FF
                      : ch == 1 ? (bg >> 12) & 0x7FF
                      : ch == 2 ? bg & 0x7FF
                                : (ra >> 12) & 0x7FF;
        return static_cast<s32>(v & 255);
    };
    if (sel >= 0x0C && sel <= 0x0F)
    {
        return k(sel - 0x0C, channel);
    }
    if (sel >= 0x10)
    {
        return k(sel & 3, (sel - 0x10) >> 2);
    }
    return 0;
}

struct Swap
{
    u32 map[4];
};

Swap SwapTable(const Snapshot& s, u32 t)
{
    const u32 v = s.bp[GXBP::kSwapTable + t];
    return Swap{{v & 3, (v >> 2) & 3, (v >> 4) & 3, (v >> 6) & 3}};
}

Rgba Swapped(const Rgba& in, const Swap& sw)
{
    return Rgba{{in.c[sw.map[0]], in.c[sw.map[1]], in.c[sw.map[2]], in.c[sw.map[3]]}};
}

bool CompareOp(const s32 a[4], const s32 b[4], u32 mode, bool eq, u32 channel)
{
    auto pack = [](const s32 v[4], u32 n)
    {
        u32 x = 0;
        for (u32 i = 0; i < n; ++i)
        {
            x |= u32(v[i] & 255) << (8 * i);
        }
        return x;
    };
    u32 x, y;
    switch (mode)
    {
    case 0:
        x = pack(a, 1), y = pack(b, 1);
        break;
    case 1:
        x = pack(a, 2), y = pack(b, 2);
        break;
    case 2:
        x = pack(a, 3), y = pack(b, 3);
        break;
    default:
        x = u32(a[channel] & 255), y = u32(b[channel] & 255);
        break;
    }
    return eq ? x == y : x > y;
}

// A compare of a against ref, for one value (a bool) or lane by lane (a
// mask).
template <typename T> [[gnu::always_inline]] inline auto CompareBy(u32 comp, const T& a, const T& ref)
{
    switch (comp)
    {
    case GX_NEVER:
        return a != a;
    case GX_LESS:
        return a < ref;
    case GX_EQUAL:
        return a == ref;
    case GX_LEQUAL:
        return a <= ref;
    case GX_GREATER:
        return a > ref;
    case GX_NEQUAL:
        return a != ref;
    case GX_GEQUAL:
        return a >= ref;
    default:
        return a == a;
    }
}

bool AlphaTest(u32 comp, s32 a, s32 ref)
{
    return CompareBy(comp, a, ref);
}

struct PixelInputs
{
    Rgba ras[2];
    float s[8], t[8];
    s32 lod[8]; // 1/256 per coordinate and map (stage order decides)
};

// The registers' values at the first stage (signed 11-bit channels).
void InitialRegisters(const Snapshot& s, s32 regs[4][4])
{
    for (u32 r = 0; r < 4; ++r)
    {
        const u32 ra = s.bp[GXBP::kTevRegRA + 2 * r], bg = s.bp[GXBP::kTevRegBG + 2 * r];
        auto sx = [](u32 v)
        {
            v &= 0x7FF;
            return v >= 0x400 ? s32(v) - 0x800 : s32(v);
        };
        regs[r][0] = sx(ra);
        regs[r][3] = sx(ra >> 12);
        regs[r][2] = sx(bg);
        regs[r][1] = sx(bg >> 12);
    }
}

// One stage as decoded once per draw. The stage's arguments read a bank of
// 4-channel values: the four registers, the texture colour, the raster colour,
// the stage's constant, zero, one and one half; each argument is a flat index
// per channel (an alpha argument reads channel 3).
enum : u8
{
    kBankTex = 16,
    kBankRas = 20,
    kBankKonst = 24,
    kBankZero = 28,
    kBankOne = 32,
    kBankHalf = 36,
    kBankSize = 40,
    // The lanes' bank goes on with the raster colours by colour and channel
    // (unswapped), then each stage's constant, then each stage's texture
    // colour (so that one stage's arithmetic can run on into the next's).
    kLaneRas = 40,
    kLaneKonst = 48,
    kLaneTex = kLaneKonst + 16 * 4,
    kLaneBankSize = kLaneTex + 16 * 4,
};

struct StageInfo
{
    u32 cbits, abits, ind;
    u8 map, coord, chan;
    bool texOn, indirect, texSwapIdentity;
    Swap rasSwap, texSwap;
    u8 arg[4][4]; // a, b, c, d by channel
    s32 konst[4];
    // Each channel's arithmetic (colour in 0..2, alpha in 3): out =
    // ((d·256 ± lerp + bias) scaled + 128) >> 8, clamped to [lo, hi].
    bool compare; // a channel compares instead
    s32 sign[4];  // +1 add, −1 subtract
    s32 bias[4];  // 0, +½ or −½ in 1/256
    s32 mul[4];   // 1, 2 or 4; 0: halve
    s32 lo[4], hi[4];
};

u8 ColourArgIndex(u32 arg, u32 ch)
{
    switch (arg)
    {
    case GX_CC_CPREV:
    case GX_CC_C0:
    case GX_CC_C1:
    case GX_CC_C2:
        return u8(arg * 2 + ch);
    case GX_CC_APREV:
    case GX_CC_A0:
    case GX_CC_A1:
    case GX_CC_A2:
        return u8((arg - 1) * 2 + 3);
    case GX_CC_TEXC:
        return u8(kBankTex + ch);
    case GX_CC_TEXA:
        return kBankTex + 3;
    case GX_CC_RASC:
        return u8(kBankRas + ch);
    case GX_CC_RASA:
        return kBankRas + 3;
    case GX_CC_ONE:
        return kBankOne;
    case GX_CC_HALF:
        return kBankHalf;
    case GX_CC_KONST:
        return u8(kBankKonst + ch);
    default:
        return kBankZero;
    }
}

u8 AlphaArgIndex(u32 arg)
{
    switch (arg)
    {
    case GX_CA_APREV:
    case GX_CA_A0:
    case GX_CA_A1:
    case GX_CA_A2:
        return u8(arg * 4 + 3);
    case GX_CA_TEXA:
        return kBankTex + 3;
    case GX_CA_RASA:
        return kBankRas + 3;
    case GX_CA_KONST:
        return kBankKonst + 3;
    default:
        return kBankZero;
    }
}

void DecodeStage(const Snapshot& s, u32 st, StageInfo& g)
{
    const u32 order = (s.bp[GXBP::kTevOrder + st / 2] >> (12 * (st & 1))) & 0xFFF;
    g.map = u8(order & 7);
    g.coord = u8((order >> 3) & 7);
    g.texOn = (order >> 6) & 1;
    g.chan = u8((order >> 7) & 7);
    g.cbits = s.bp[GXBP::kTevColour + 2 * st];
    g.abits = s.bp[GXBP::kTevAlpha + 2 * st];
    g.ind = s.bp[GXBP::kIndCmd + st];
    const u32 indMtx = (g.ind >> 9) & 15;
    g.indirect = indMtx >= GX_ITM_0 && indMtx <= GX_ITM_2;
    g.rasSwap = SwapTable(s, g.abits & 3);
    g.texSwap = SwapTable(s, (g.abits >> 2) & 3);
    g.texSwapIdentity =
        g.texSwap.map[0] == 0 && g.texSwap.map[1] == 1 && g.texSwap.map[2] == 2 && g.texSwap.map[3] == 3;
    for (u32 k = 0; k < 4; ++k)
    {
        const u32 shift = 12 - 4 * k;
        for (u32 ch = 0; ch < 3; ++ch)
        {
            g.arg[k][ch] = ColourArgIndex((g.cbits >> shift) & 15, ch);
        }
        g.arg[k][3] = AlphaArgIndex((g.abits >> (13 - 3 * k)) & 7);
    }
    const u32 ksel = (s.bp[GXBP::kTevKSel + st / 2] >> (10 * (st & 1))) & 0x3FF;
    for (u32 ch = 0; ch < 3; ++ch)
    {
        g.konst[ch] = Konst(s, ksel & 31, ch);
    }
    g.konst[3] = Konst(s, (ksel >> 5) & 31, 3);
    g.compare = false;
    for (u32 ch = 0; ch < 4; ++ch)
    {
        const u32 bits = ch < 3 ? g.cbits : g.abits;
        const u32 bias = (bits >> 16) & 3, scale = (bits >> 20) & 3;
        g.compare = g.compare || bias == 3;
        g.sign[ch] = (bits >> 18) & 1 ? -1 : 1;
        g.bias[ch] = bias == GX_TB_ADDHALF ? 128 * 256 : bias == GX_TB_SUBHALF ? -128 * 256 : 0;
        g.mul[ch] = scale == GX_CS_SCALE_2 ? 2 : scale == GX_CS_SCALE_4 ? 4 : scale == GX_CS_DIVIDE_2 ? 0 : 1;
        const bool clamp = (bits >> 19) & 1;
        g.lo[ch] = clamp ? 0 : -1024;
        g.hi[ch] = clamp ? 255 : 1023;
    }
}

// The offset an indirect stage adds to a texture coordinate.
void IndirectOffset(const Snapshot& s, const StageInfo& g, const MapView* maps, const bool* mapRead,
                    const PixelInputs& in, float& u, float& v)
{
    const u32 ind = g.ind;
    const u32 mtx = (ind >> 9) & 15;
    if (mtx < GX_ITM_0 || mtx > GX_ITM_2)
    {
        return;
    }
    const u32 indStage = ind & 3;
    const u32 iorder = (s.bp[GXBP::kIndOrder] >> (6 * indStage)) & 63;
    const u32 imap = iorder & 7, icoord = (iorder >> 3) & 7;
    if (!mapRead[imap])
    {
        return;
    }
    const Rgba it = Sample(maps[imap], in.s[icoord], in.t[icoord], in.lod[icoord]);
    s32 off[3] = {it.c[3], it.c[2], it.c[1]};
    const u32 bias = (ind >> 4) & 7;
    for (u32 i = 0; i < 3; ++i)
    {
        if (bias & (1u << i))
        {
            off[i] -= 128;
        }
    }
    s32 m[2][3];
    u32 scale = 0;
    for (u32 c = 0; c < 3; ++c)
    {
        const u32 w = s.bp[GXBP::kIndMtx + (mtx - 1) * 3 + c];
        auto sx = [](u32 bits)
        {
            bits &= 0x7FF;
            return bits >= 0x400 ? s32(bits) - 0x800 : s32(bits);
        };
        m[0][c] = sx(w);
        m[1][c] = sx(w >> 11);
        scale |= ((w >> 22) & 3) << (2 * c);
    }
    const s32 e = static_cast<s32>(scale) - 17;
    const float k = std::ldexp(1.0f, e) / 1024.0f;
    const TexMap& t0 = maps[g.map].mInfo->level[0];
    const float ds = float(m[0][0] * off[0] + m[0][1] * off[1] + m[0][2] * off[2]) * k;
    const float dt = float(m[1][0] * off[0] + m[1][1] * off[1] + m[1][2] * off[2]) * k;
    u += ds / float(t0.mWidth ? t0.mWidth : 1);
    v += dt / float(t0.mHeight ? t0.mHeight : 1);
}

u32 Pack(const Rgba& c)
{
    return u32(c.c[0]) << 24 | u32(c.c[1]) << 16 | u32(c.c[2]) << 8 | u32(c.c[3]);
}

// The footprint last worked out: stages sampling the same coordinate from
// maps of one size share it.
struct FootprintCache
{
    const TexMap* mLast = nullptr;
    float mU = 0.0f, mV = 0.0f;
    Footprint mFootprint{};
};

// The texture colour a stage reads (swapped, packed); white where it reads
// no texture. Sampling never depends on the registers.
u32 SampleStage(const Snapshot& s, const StageInfo& g, const MapView* maps, const bool* mapRead,
                const PixelInputs& in, FootprintCache& cache)
{
    if (!g.texOn || !mapRead[g.map])
    {
        return 0xFFFFFFFFu;
    }
    float u = in.s[g.coord], v = in.t[g.coord];
    const MapView& view = maps[g.map];
    if (g.indirect)
    {
        IndirectOffset(s, g, maps, mapRead, in, u, v);
    }
    else if (!view.mInfo->lodMatters)
    {
        const MapInfo& mi = *view.mInfo;
        // Level 0 packed, swapped only when the table is not the identity.
        u32 texel = 0x000000FFu;
        if (mi.levels != 0 && mi.magFilter == GX_LINEAR)
        {
            const TexMap& t = mi.level[0];
            if (cache.mLast == nullptr || u != cache.mU || v != cache.mV || cache.mLast->mWidth != t.mWidth ||
                cache.mLast->mHeight != t.mHeight)
            {
                cache.mFootprint = Footprint(t, u, v);
                cache.mLast = &t;
                cache.mU = u;
                cache.mV = v;
            }
            texel = LinearTexel(view, 0, cache.mFootprint);
        }
        else if (mi.levels != 0)
        {
            texel = NearTexel(view, 0, u, v);
        }
        return g.texSwapIdentity ? texel : Pack(Swapped(Unpack(texel), g.texSwap));
    }
    return Pack(Swapped(Sample(view, u, v, in.lod[g.coord]), g.texSwap));
}

void SampleStages(const Snapshot& s, const StageInfo* stageInfo, u32 stages, const MapView* maps,
                  const bool* mapRead, const PixelInputs& in, u32* texels)
{
    FootprintCache cache;
    for (u32 st = 0; st < stages; ++st)
    {
        texels[st] = SampleStage(s, stageInfo[st], maps, mapRead, in, cache);
    }
}

// Runs the stages' arithmetic from the initial registers on the sampled
// texture colours and the raster colours; returns the final colour (clamped
// 0..255).
Rgba CombineStages(const StageInfo* stageInfo, u32 stages, const u32* texels, const PixelInputs& in,
                   const s32 initial[4][4])
{
    s32 bank[kBankSize];
    std::memcpy(bank, initial, 16 * sizeof(s32));
    for (u32 i = 0; i < 4; ++i)
    {
        bank[kBankZero + i] = 0;
        bank[kBankOne + i] = 255;
        bank[kBankHalf + i] = 128;
    }
    for (u32 st = 0; st < stages; ++st)
    {
        const StageInfo& g = stageInfo[st];
        const u32 tex = texels[st];
        bank[kBankTex] = s32(tex >> 24);
        bank[kBankTex + 1] = s32((tex >> 16) & 255);
        bank[kBankTex + 2] = s32((tex >> 8) & 255);
        bank[kBankTex + 3] = s32(tex & 255);
        if (g.chan < 2)
        {
            const Rgba ras = Swapped(in.ras[g.chan], g.rasSwap);
            std::memcpy(&bank[kBankRas], ras.c, sizeof ras.c);
        }
        else
        {
            bank[kBankRas] = bank[kBankRas + 1] = bank[kBankRas + 2] = bank[kBankRas + 3] = 0;
        }
        std::memcpy(&bank[kBankKonst], g.konst, sizeof g.konst);
        s32 ca[4], cb[4], cc[4], cd[4];
        for (u32 ch = 0; ch < 4; ++ch)
        {
            ca[ch] = bank[g.arg[0][ch]];
            cb[ch] = bank[g.arg[1][ch]];
            cc[ch] = bank[g.arg[2][ch]];
            cd[ch] = bank[g.arg[3][ch]];
        }
        s32 out[4];
        for (u32 ch = 0; ch < 4; ++ch)
        {
            // 8-bit a, b, c and a signed d; weights 0 and 255 select a and b
            // exactly, 128 is one half.
            const s32 a = ca[ch] & 255, b = cb[ch] & 255, c = cc[ch] & 255;
            const s32 cw = c + (c == 255);
            const s32 lerp = a * (256 - cw) + b * cw;
            s32 v = cd[ch] * 256 + g.sign[ch] * lerp + g.bias[ch];
            v = g.mul[ch] == 0 ? v / 2 : v * g.mul[ch];
            out[ch] = (v + 128) >> 8;
        }
        if (g.compare)
        {
            for (u32 ch = 0; ch < 4; ++ch)
            {
                const u32 bits = ch < 3 ? g.cbits : g.abits;
                if (((bits >> 16) & 3) == 3)
                {
                    const bool yes = CompareOp(ca, cb, (bits >> 20) & 3, (bits >> 18) & 1, ch);
                    out[ch] = cd[ch] + (yes ? (cc[ch] & 255) : 0);
                }
            }
        }
        for (u32 ch = 0; ch < 4; ++ch)
        {
            out[ch] = out[ch] < g.lo[ch] ? g.lo[ch] : (out[ch] > g.hi[ch] ? g.hi[ch] : out[ch]);
        }
        const u32 cdest = (g.cbits >> 22) & 3, adest = (g.abits >> 22) & 3;
        bank[cdest * 4] = out[0];
        bank[cdest * 4 + 1] = out[1];
        bank[cdest * 4 + 2] = out[2];
        bank[adest * 4 + 3] = out[3];
        if (st + 1 == stages)
        {
            return Rgba{{Clamp(bank[cdest * 4], 0, 255), Clamp(bank[cdest * 4 + 1], 0, 255),
                         Clamp(bank[cdest * 4 + 2], 0, 255), Clamp(bank[adest * 4 + 3], 0, 255)}};
        }
    }
    return Rgba{{0, 0, 0, 0}};
}

Rgba RunTev(const Snapshot& s, const StageInfo* stageInfo, u32 stages, const MapView* maps,
            const bool* mapRead, const PixelInputs& in, const s32 initial[4][4])
{
    u32 texels[16];
    SampleStages(s, stageInfo, stages, maps, mapRead, in, texels);
    return CombineStages(stageInfo, stages, texels, in, initial);
}

bool DepthTest(u32 func, u32 z, u32 stored)
{
    return AlphaTest(func, static_cast<s32>(z), static_cast<s32>(stored));
}

// A blend factor of channel ch, for one pixel (T s32) or a row of lanes.
template <typename T>
[[gnu::always_inline]] inline T BlendFactor(u32 f, bool isSrc, const T src[4], const T dst[4], u32 ch)
{
    switch (f)
    {
    case GX_BL_ZERO:
        return T{};
    case GX_BL_ONE:
        return T{} + 255;
    case GX_BL_SRCCLR:
        return isSrc ? dst[ch] : src[ch];
    case GX_BL_INVSRCCLR:
        return 255 - (isSrc ? dst[ch] : src[ch]);
    case GX_BL_SRCALPHA:
        return src[3];
    case GX_BL_INVSRCALPHA:
        return 255 - src[3];
    case GX_BL_DSTALPHA:
        return dst[3];
    default:
        return 255 - dst[3];
    }
}

u8 Logic(u32 op, u32 s, u32 d)
{
    u32 v = 0;
    switch (op)
    {
    case GX_LO_CLEAR:
        v = 0;
        break;
    case GX_LO_AND:
        v = s & d;
        break;
    case GX_LO_REVAND:
        v = s & ~d;
        break;
    case GX_LO_COPY:
        v = s;
        break;
    case GX_LO_INVAND:
        v = ~s & d;
        break;
    case GX_LO_NOOP:
        v = d;
        break;
    case GX_LO_XOR:
        v = s ^ d;
        break;
    case GX_LO_OR:
        v = s | d;
        break;
    case GX_LO_NOR:
        v = ~(s | d);
        break;
    case GX_LO_EQUIV:
        v = ~(s ^ d);
        break;
    case GX_LO_INV:
        v = ~d;
        break;
    case GX_LO_REVOR:
        v = s | ~d;
        break;
    case GX_LO_INVCOPY:
        v = ~s;
        break;
    case GX_LO_INVOR:
        v = ~s | d;
        break;
    case GX_LO_NAND:
        v = ~(s & d);
        break;
    default:
        v = 255;
        break;
    }
    return static_cast<u8>(v);
}

float FogFactor(const Snapshot& s, float eyeZ, u32 z24)
{
    const u32 type = s.xfFog[0];
    if (type == GX_FOG_NONE)
    {
        return 0.0f;
    }
    const float start = BitsToFloat(s.xfFog[1]), end = BitsToFloat(s.xfFog[2]);
    const float nearZ = BitsToFloat(s.xfFog[3]), farZ = BitsToFloat(s.xfFog[4]);
    const float ze = type >= GX_FOG_ORTHO_LIN ? nearZ + (farZ - nearZ) * (float(z24) / 16777215.0f) : eyeZ;
    float f = end != start ? (ze - start) / (end - start) : 1.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    switch (type & 7)
    {
    case 4:
        f = 1.0f - std::exp2(-8.0f * f);
        break;
    case 5:
        f = 1.0f - std::exp2(-8.0f * f * f);
        break;
    case 6:
        f = std::exp2(-8.0f * (1.0f - f));
        break;
    case 7:
        f = std::exp2(-8.0f * (1.0f - f) * (1.0f - f));
        break;
    default:
        break;
    }
    return f;
}

// ---- a drawing run's preparation ---------------------------------------------

// One channel of a stage for the lanes: out = ((d·256 ± lerp + bias) <<
// up, rounded towards zero >> down, + 128) >> 8, clamped to [lo, hi], where
// lerp = a·(256 − c') + b·c' over the low bytes of a, b and c (c' = c, or
// 256 for 255); `form` says which parts of the lerp are known to vanish.
enum LaneForm : u8
{
    // Added, unbiased, unscaled or scaled up, whole:
    kCopyD,     // d alone (a and b, or a and c, are zero)
    kAddBD,     // d + b (c is one; a stands for b where c is zero)
    kMulBC,     // b·c' (a and d are zero)
    kMulBCAddD, // d + b·c' (a is zero)
    kLerpAB,    // the lerp alone (d is zero)

    // The same two unscaled, under a clamp (either keeps 0..255) they never
    // reach: b·c' and the lerp stay within 0..255 · 256.
    kMulBCWithin,
    kLerpABWithin,

    // In general, with what vanishes of the lerp:
    kLerpNone, // a and b, or a and c, are zero: the lerp is 0
    kLerpB,    // a is zero: b·c'
    kLerpBAll, // c is one: b·256
    kLerpAAll, // c is zero: a·256
    kLerpFull,
};

struct LaneOp
{
    u8 a, b, c, d, dest;
    LaneForm form;
    u8 up, down;
    s32 sign, bias, lo, hi;
};

// Consecutive lane channels of one form, across stages: worked out by one
// case of the arithmetic.
struct LaneStretch
{
    LaneForm form;
    u8 first, count; // in Prepared's laneOp
};

// What a snapshot's pixels need, decoded once before the tiles run.
struct Prepared
{
    s32 offX, offY;
    s32 scissor[4]; // left, top, right, bottom (screen pixels, inclusive)
    bool zOn, zUpdate, zEarly, anyMap, lodNeeded;
    bool chanUsed[2];
    bool mapRead[8];
    // By stage: whether an argument of its combiner reads its texture colour;
    // by map: whether such a stage or an indirect offset reads the map. A
    // texture nothing reads is neither decoded nor sampled.
    bool texRead[16];
    bool mapSampled[8];
    u32 zFunc, pixFmt, blend, acmp, dstAlpha, fogType, fogColour;
    u32 stages, usedGens;
    u32 coordMap[8];
    MapInfo maps[8];
    s32 initialRegs[4][4];
    StageInfo stage[16];
    bool alphaPass[256]; // the alpha compare by the stages' alpha
    bool alphaAlways;    // every alpha passes
    bool overwrites;     // no depth test, and a written pixel's stored colour is the new one alone
    // A depth test that passes where the depth is the stored one, with depth
    // writes, every alpha passing and a written pixel's stored colour the new
    // one alone: the depth test alone decides where the triangle writes, and
    // of such triangles the last whose depth is the one left at a pixel shows
    // there. Set only where a pixel costs enough to shade (textures, more
    // than one stage) that drawing the depths first pays (ShowInTile).
    bool depthDecides;
    bool dither; // dithered to the 6-bit format
    // For the lanes' stages (LaneStages): by stage, the channels whose
    // results something reads and what its arguments read (bit 0 texture, 1
    // raster, 2 constant); the registers a stage reads before one writes them;
    // by colour, the raster channels a stage reads.
    u8 laneLive[16];
    u8 laneReads[16];
    u32 laneRegsRead;
    u8 rasRead[2];
    // The lanes' stages worked out once for the run (LaneStages): the live
    // channels' arithmetic, stage by stage in channel order (a stage's from
    // laneFirst, laneOps of them), and the same as stretches of one form
    // (none where a stage compares: its stage is worked out on its own).
    LaneOp laneOp[16 * 4];
    u8 laneFirst[16];
    u8 laneOps[16];
    LaneStretch laneStretch[16 * 4];
    u8 laneStretches;
};

// Texture levels decoded to rows of 0xRRGGBBAA for the run. Tiles add the
// pixels they may sample a level for; once those reach a quarter of its
// texels, the next tile starts decoding it, and every tile that wants it
// meanwhile decodes rows of it too, until all are done. Until then, tiles
// read the texels in place, which gives the same values.
//
// A level decoded without a palette keeps the bytes it was decoded from. A
// later run of the same drawing state that finds the same level at the same
// place, every byte still as it was, takes its texels and facts as they are
// (ReusedEntry), however those bytes came to be: a write, a copy or a load
// that changed any of them decodes the level again.
struct Decoded
{
    TexMap mMap;
    std::atomic<u32> mState;  // 0 not yet, 1 being decoded, 2 ready
    std::atomic<u64> mDemand; // pixels
    std::atomic<u32> mNextRow, mRowsDone;
    u32* mTexels;
    u32 mCapacity;     // texels
    TexelFacts mFacts; // once ready
    KeptBytes mSource; // once ready
    bool mReusable;    // mSource holds every byte mTexels came from
};
constexpr u32 kMaxDecoded = 64;
constexpr u32 kMaxDecodedTexels = 512 * 512;
constexpr u32 kTiles = kTilesX * kTilesY;

// Each thread starts on its own share of the tiles, the same share every
// run, so a tile's frame-buffer lines tend to stay in one core's cache: it
// works from the front of its share, and a thread that finishes its own takes
// tiles from the back of the others', so that the front of a share stays with
// its thread from run to run. Which thread draws a tile never changes its
// pixels.
struct alignas(64) Share
{
    // The tiles left: the next in the low half, the end in the high half.
    std::atomic<u64> mLeft;
};
constexpr u32 kMaxShares = 64;

// One drawing run as its tiles draw it: its triangles and their state, what
// the state decodes to, the tiles each triangle touches and how those are
// shared out, and the texture copy after it. Set before the tiles start and
// left alone until they are done. Two runs can be drawn at once: the one in
// order, and one drawn early beside it (HandOffBatches).
struct RunState
{
    Shading mShading{};
    Prepared* mPrepared = nullptr; // kMaxSnapshots
    u16* mBins = nullptr;          // kMaxQueued triangle numbers a tile, in draw order
    u32 mBinCount[kTiles] = {};
    u32 mDecodedCount = 0;
    u32 mDecodedSlots = 0; // the slots earlier runs filled, ReusedEntry's to take
    Decoded mDecoded[kMaxDecoded];
    Share mShares[kMaxShares];
    u32 mShareCount = 1;
    // The tiles the run's triangles touch, in order: the shares split these.
    u16 mTouched[kTiles] = {};
    u32 mTouchedCount = 0;
    // A texture copy follows the run (CopyWithDrawing): the tiles count
    // themselves done, and once all are, the threads share out its lines.
    bool mCopyAfter = false;
    LaterCopy mLater{};
    alignas(64) std::atomic<u32> mTilesDone{0};
    std::atomic<u32> mCopyNext{0};
};
constexpr u32 kInOrder = 0, kEarly = 1;
RunState s_RunStates[2];

void EnsureRunBuffers(RunState& run)
{
    if (run.mPrepared == nullptr)
    {
        run.mPrepared = static_cast<Prepared*>(std::calloc(kMaxSnapshots, sizeof(Prepared)));
        run.mBins = static_cast<u16*>(std::calloc(size_t{kTiles} * kMaxQueued, sizeof(u16)));
        if (!run.mPrepared || !run.mBins)
        {
            OSPanic("GX", __LINE__, "host memory ran out for the rasteriser's tile bins");
        }
    }
}

bool LodMatters(const MapInfo& mi)
{
    if (mi.levels == 0 || (mi.minLod == 0 && mi.maxLod == 0))
    {
        return false; // clamped to 0: always the magnification filter
    }
    const bool plain = mi.minFilter == GX_NEAR || mi.minFilter == GX_LINEAR;
    return !plain || (mi.minFilter == GX_LINEAR) != (mi.magFilter == GX_LINEAR);
}

bool SameLevel(const TexMap& k, const TexMap& t)
{
    return k.mImage == t.mImage && k.mImageBytes == t.mImageBytes && k.mWidth == t.mWidth &&
           k.mHeight == t.mHeight && k.mFormat == t.mFormat && k.mTlut == t.mTlut &&
           k.mTlutFormat == t.mTlutFormat;
}

bool HasPalette(const TexMap& t)
{
    const u32 format = t.mFormat & 15;
    return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
}

// The slot an earlier run decoded level t into, moved to the run's next one,
// where its bytes are still those it was decoded from; -1 if none is.
s32 ReusedEntry(RunState& run, const TexMap& t)
{
    const u32 next = run.mDecodedCount;
    for (u32 i = next; i < run.mDecodedSlots; ++i)
    {
        Decoded& d = run.mDecoded[i];
        if (!d.mReusable || !SameLevel(d.mMap, t) || !d.mSource.Same())
        {
            continue;
        }
        if (i != next)
        {
            // Only ready slots move, and no tile is drawing: the two swap
            // whole.
            Decoded& o = run.mDecoded[next];
            const u32 state = o.mState.load(std::memory_order_relaxed);
            std::swap(d.mMap, o.mMap);
            std::swap(d.mTexels, o.mTexels);
            std::swap(d.mCapacity, o.mCapacity);
            std::swap(d.mFacts, o.mFacts);
            std::swap(d.mSource, o.mSource);
            std::swap(d.mReusable, o.mReusable);
            d.mState.store(state, std::memory_order_relaxed);
            o.mState.store(2, std::memory_order_relaxed);
        }
        return s32(run.mDecodedCount++);
    }
    return -1;
}

s32 DecodedEntry(RunState& run, const TexMap& t)
{
    if (t.mImage == nullptr || u64{t.mWidth} * t.mHeight > kMaxDecodedTexels)
    {
        return -1;
    }
    // A palette slot's entries stay as they are for the run (a load that
    // changes them draws the queued triangles first): its address names them.
    for (u32 i = 0; i < run.mDecodedCount; ++i)
    {
        if (SameLevel(run.mDecoded[i].mMap, t))
        {
            return s32(i);
        }
    }
    if (run.mDecodedCount == kMaxDecoded)
    {
        return -1;
    }
    const s32 reused = ReusedEntry(run, t);
    if (reused >= 0)
    {
        return reused;
    }
    Decoded& d = run.mDecoded[run.mDecodedCount];
    const u32 texels = t.mWidth * t.mHeight;
    if (d.mCapacity < texels)
    {
        u32* grown = static_cast<u32*>(std::realloc(d.mTexels, size_t{texels} * 4));
        if (grown == nullptr)
        {
            return -1;
        }
        d.mTexels = grown;
        d.mCapacity = texels;
    }
    d.mMap = t;
    d.mReusable = false;
    d.mState.store(0, std::memory_order_relaxed);
    d.mDemand.store(0, std::memory_order_relaxed);
    d.mNextRow.store(0, std::memory_order_relaxed);
    d.mRowsDone.store(0, std::memory_order_relaxed);
    run.mDecodedSlots = std::max(run.mDecodedSlots, run.mDecodedCount + 1);
    return s32(run.mDecodedCount++);
}

// pixels: how many a tile may sample the level for.
const u32* DecodedTexels(RunState& run, s32 entry, u32 pixels)
{
    if (entry < 0)
    {
        return nullptr;
    }
    Decoded& d = run.mDecoded[entry];
    u32 state = d.mState.load(std::memory_order_acquire);
    if (state == 2)
    {
        return d.mTexels;
    }
    // A level DecodeRow takes a line at a time is worth decoding for fewer
    // pixels.
    const u64 demand = d.mDemand.fetch_add(pixels, std::memory_order_relaxed) + pixels;
    const u64 share = DecodesByLines(d.mMap) ? 32 : 4;
    if (demand * share < u64{d.mMap.mWidth} * d.mMap.mHeight)
    {
        return nullptr;
    }
    if (state == 0 && d.mState.compare_exchange_strong(state, 1, std::memory_order_acquire))
    {
        state = 1;
    }
    if (state != 1)
    {
        return state == 2 ? d.mTexels : nullptr;
    }
    // Rows are shared out among the tiles that want them; the last waits the
    // moment the others take to finish theirs.
    const TexMap& t = d.mMap;
    for (;;)
    {
        const u32 y = d.mNextRow.fetch_add(1, std::memory_order_relaxed);
        if (y >= t.mHeight)
        {
            break;
        }
        DecodeRow(t, y, d.mTexels + y * t.mWidth);
        if (d.mRowsDone.fetch_add(1, std::memory_order_acq_rel) + 1 == t.mHeight)
        {
            d.mFacts = FactsOf(d.mTexels, t.mWidth, t.mHeight);
            d.mSource.Clear();
            d.mReusable = !HasPalette(t) && d.mSource.Add(t.mImage, t.mImageBytes);
            d.mState.store(2, std::memory_order_release);
        }
    }
    while (d.mState.load(std::memory_order_acquire) != 2)
    {
        std::this_thread::yield();
    }
    return d.mTexels;
}

s32 Sx12(u32 v)
{
    v &= 0xFFF;
    return v >= 0x800 ? s32(v) - 0x1000 : s32(v);
}

bool AlphaPasses(u32 acmp, s32 a)
{
    const bool a0 = AlphaTest((acmp >> 16) & 7, a, s32(acmp & 255));
    const bool a1 = AlphaTest((acmp >> 19) & 7, a, s32((acmp >> 8) & 255));
    const u32 aop = (acmp >> 22) & 3;
    return aop == GX_AOP_AND   ? (a0 && a1)
           : aop == GX_AOP_OR  ? (a0 || a1)
           : aop == GX_AOP_XOR ? (a0 != a1)
                               : (a0 == a1);
}

// The alpha compare by the stages' alpha, and whether every alpha passes.
struct AlphaTable
{
    bool pass[256];
    bool always;
};

// The table of compare word acmp. The snapshots of a run mostly share their
// compare, so the last table made is kept for the word it was made from (each
// thread that prepares runs keeps its own).
const AlphaTable& AlphaTableOf(u32 acmp)
{
    thread_local AlphaTable t_Table;
    thread_local u32 t_For = 0;
    thread_local bool t_bMade = false;
    if (t_bMade && t_For == acmp)
    {
        return t_Table;
    }
    t_Table.always = true;
    for (s32 a = 0; a < 256; ++a)
    {
        t_Table.pass[a] = AlphaPasses(acmp, a);
        t_Table.always = t_Table.always && t_Table.pass[a];
    }
    t_For = acmp;
    t_bMade = true;
    return t_Table;
}

// What the lanes' stages read and keep (Prepared's lane fields). Which
// channels of each stage matter: the last stage's colour, its alpha where the
// alpha test, blending or the 6-bit format reads it, and what a later stage
// reads before it is written again. A compare reads across channels: all of
// its stage's matter, with all their arguments. A stage reads only its live
// channels' arguments and writes only its live channels.
void LaneStages(Prepared& p)
{
    const bool alpha = !p.alphaAlways || (p.blend & 3) != 0 || p.pixFmt == GX_PF_RGBA6_Z24;
    u32 needed = 0; // bank registers read later
    for (u32 st = p.stages; st-- > 0;)
    {
        const StageInfo& g = p.stage[st];
        const u32 cdest = (g.cbits >> 22) & 3, adest = (g.abits >> 22) & 3;
        u8 channels = 0;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            const u32 dest = (ch < 3 ? cdest : adest) * 4 + ch;
            const bool used = st + 1 == p.stages ? ch < 3 || alpha : ((needed >> dest) & 1) != 0;
            channels |= used || g.compare ? u8(1u << ch) : 0;
            needed &= ~(1u << dest);
        }
        for (u32 ch = 0; ch < 4; ++ch)
        {
            for (u32 k = 0; k < 4 && ((channels >> ch) & 1); ++k)
            {
                needed |= g.arg[k][ch] < kBankTex ? 1u << g.arg[k][ch] : 0;
            }
        }
        p.laneLive[st] = channels;
    }
    p.laneRegsRead = 0;
    p.rasRead[0] = p.rasRead[1] = g_bGeneralPaths ? 0xF : 0; // the general ways work out every one
    u32 written = 0;
    for (u32 st = 0; st < p.stages; ++st)
    {
        const StageInfo& g = p.stage[st];
        u8 reads = 0;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            for (u32 k = 0; k < 4; ++k)
            {
                const u8 index = g.arg[k][ch];
                const bool live = (p.laneLive[st] >> ch) & 1;
                p.laneRegsRead |= live && index < kBankTex && !((written >> index) & 1) ? 1u << index : 0;
                p.rasRead[g.chan & 1] |= live && g.chan < 2 && index >= kBankRas && index < kBankKonst
                                             ? u8(1u << g.rasSwap.map[index - kBankRas])
                                             : 0;
                reads |= index >= kBankTex && index < kBankRas      ? 1
                         : index >= kBankRas && index < kBankKonst  ? 2
                         : index >= kBankKonst && index < kBankZero ? 4
                                                                    : 0;
            }
        }
        const u32 cdest = (g.cbits >> 22) & 3, adest = (g.abits >> 22) & 3;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            written |= ((p.laneLive[st] >> ch) & 1) ? 1u << ((ch < 3 ? cdest : adest) * 4 + ch) : 0;
        }
        p.laneReads[st] = reads;
    }
    // The registers known to hold 0..255 (any holds −1024..1023): a channel
    // that passes a register on to itself through a clamp that keeps it is
    // left out.
    u32 narrow = 0;
    for (u32 i = 0; i < 16; ++i)
    {
        narrow |= p.initialRegs[i / 4][i % 4] >= 0 && p.initialRegs[i / 4][i % 4] <= 255 ? 1u << i : 0;
    }
    u32 total = 0;
    bool compares = false;
    for (u32 st = 0; st < p.stages; ++st)
    {
        const StageInfo& g = p.stage[st];
        compares = compares || g.compare;
        u32 n = 0;
        p.laneFirst[st] = u8(total);
        for (u32 ch = 0; ch < 4; ++ch)
        {
            if (!((p.laneLive[st] >> ch) & 1))
            {
                continue;
            }
            LaneOp& o = p.laneOp[total + n++];
            o.a = g.arg[0][ch];
            o.b = g.arg[1][ch];
            o.c = g.arg[2][ch];
            o.d = g.arg[3][ch];
            o.dest = u8(((ch < 3 ? g.cbits : g.abits) >> 22 & 3) * 4 + ch);
            o.form = o.a == kBankZero && (o.b == kBankZero || o.c == kBankZero) ? kLerpNone
                     : o.c == kBankOne                                          ? kLerpBAll
                     : o.c == kBankZero                                         ? kLerpAAll
                     : o.a == kBankZero                                         ? kLerpB
                                                                                : kLerpFull;
            o.sign = g.sign[ch];
            if (g.sign[ch] > 0 && g.bias[ch] == 0 && g.mul[ch] != 0)
            {
                if (o.form == kLerpAAll)
                {
                    o.b = o.a;
                }
                o.form = o.form == kLerpNone                          ? kCopyD
                         : o.form == kLerpBAll || o.form == kLerpAAll ? kAddBD
                         : o.form == kLerpB ? (o.d == kBankZero ? kMulBC : kMulBCAddD)
                         : o.d == kBankZero ? kLerpAB
                                            : kLerpFull;
            }
            o.up = g.mul[ch] == 2 ? 1 : g.mul[ch] == 4 ? 2 : 0;
            o.down = g.mul[ch] == 0 ? 1 : 0;
            o.bias = g.bias[ch];
            o.lo = g.lo[ch];
            o.hi = g.hi[ch];
            // The lanes read a raster channel from the row's colours, swapped
            // here, and a texture colour and a constant from the stage's own.
            for (u8* index : {&o.a, &o.b, &o.c, &o.d})
            {
                if (*index >= kBankTex && *index < kBankRas)
                {
                    *index = u8(kLaneTex + st * 4 + (*index - kBankTex));
                }
                else if (*index >= kBankRas && *index < kBankKonst)
                {
                    *index = g.chan < 2 ? u8(kLaneRas + g.chan * 4 + g.rasSwap.map[*index - kBankRas])
                                        : u8(kBankZero);
                }
                else if (*index >= kBankKonst && *index < kBankZero)
                {
                    *index = u8(kLaneKonst + st * 4 + (*index - kBankKonst));
                }
            }
            if (o.up == 0 && o.lo <= 0 && o.hi >= 255)
            {
                o.form = o.form == kMulBC ? kMulBCWithin : o.form == kLerpAB ? kLerpABWithin : o.form;
            }
            if (!g.compare && o.form == kCopyD && o.d == o.dest && o.up == 0 &&
                (o.lo != 0 || ((narrow >> o.d) & 1)))
            {
                --n;
                continue;
            }
            narrow = o.lo == 0 ? narrow | 1u << o.dest : narrow & ~(1u << o.dest);
        }
        p.laneOps[st] = u8(n);
        total += n;
    }
    p.laneStretches = 0;
    for (u32 i = 0; i < total && !compares; ++i)
    {
        LaneStretch* last = p.laneStretches != 0 ? &p.laneStretch[p.laneStretches - 1] : nullptr;
        if (last != nullptr && last->form == p.laneOp[i].form)
        {
            ++last->count;
        }
        else
        {
            p.laneStretch[p.laneStretches++] = LaneStretch{p.laneOp[i].form, u8(i), 1};
        }
    }
}

// The scissor box (left, top, right, bottom, inclusive, in screen pixels)
// and the offset a snapshot draws with.
void ScissorOf(const Snapshot& s, s32 scissor[4], s32& offX, s32& offY)
{
    const u32 tl = s.bp[GXBP::kScissorTL], br = s.bp[GXBP::kScissorBR], off = s.bp[GXBP::kScissorOffset];
    offX = Sx12(off);
    offY = Sx12(off >> 12);
    scissor[0] = s32(tl & 0xFFF);
    scissor[1] = s32((tl >> 12) & 0xFFF);
    scissor[2] = s32(br & 0xFFF);
    scissor[3] = s32((br >> 12) & 0xFFF);
}

void Prepare(RunState& run, const Snapshot& s, Prepared& p)
{
    ScissorOf(s, p.scissor, p.offX, p.offY);
    const u32 zmode = s.bp[GXBP::kZMode];
    p.zOn = zmode & 1;
    p.zUpdate = (zmode >> 4) & 1;
    p.zFunc = (zmode >> 1) & 7;
    const u32 pmode = s.bp[GXBP::kPixelMode];
    p.pixFmt = pmode & 7;
    p.zEarly = (pmode >> 6) & 1;
    p.blend = s.bp[GXBP::kBlend];
    p.acmp = s.bp[GXBP::kAlphaCompare];
    p.dstAlpha = s.bp[GXBP::kDstAlpha];
    p.fogColour = s.bp[GXBP::kFogColour];
    p.fogType = s.xfFog[0];
    const u32 gens = s.bp[GXBP::kGenMode] & 15;
    p.stages = ((s.bp[GXBP::kGenMode] >> 10) & 15) + 1;
    for (u32 m = 0; m < 8; ++m)
    {
        p.mapRead[m] = false;
        p.coordMap[m] = 0;
    }
    p.chanUsed[0] = p.chanUsed[1] = false;
    for (u32 st = 0; st < p.stages; ++st)
    {
        StageInfo& g = p.stage[st];
        DecodeStage(s, st, g);
        p.mapRead[g.map] = p.mapRead[g.map] || g.texOn;
        if (g.chan < 2)
        {
            p.chanUsed[g.chan] = true;
        }
    }
    for (u32 m = 0; m < 8; ++m)
    {
        p.mapSampled[m] = g_bGeneralPaths && p.mapRead[m];
    }
    for (u32 st = 0; st < p.stages; ++st)
    {
        const StageInfo& g = p.stage[st];
        bool read = g_bGeneralPaths;
        for (u32 k = 0; k < 16 && !read; ++k)
        {
            read = g.arg[k / 4][k % 4] >= kBankTex && g.arg[k / 4][k % 4] < kBankRas;
        }
        p.texRead[st] = read && g.texOn;
        p.mapSampled[g.map] = p.mapSampled[g.map] || p.texRead[st];
    }
    for (u32 i = 0; i < 4; ++i)
    {
        const u32 m = (s.bp[GXBP::kIndOrder] >> (6 * i)) & 7;
        const bool indirect = i < ((s.bp[GXBP::kGenMode] >> 16) & 7);
        p.mapRead[m] |= indirect;
        p.mapSampled[m] |= indirect;
    }
    // Which map each coordinate's LOD is for: the first stage using the pair.
    for (u32 st = p.stages; st-- > 0;)
    {
        p.coordMap[p.stage[st].coord] = p.stage[st].map;
    }
    p.anyMap = false;
    p.lodNeeded = false;
    for (u32 m = 0; m < 8; ++m)
    {
        MapInfo& mi = p.maps[m];
        std::memset(&mi, 0, sizeof mi);
        if (p.mapRead[m])
        {
            ReadMap(s, m, mi);
            p.anyMap = true;
            mi.lodMatters = LodMatters(mi);
            p.lodNeeded = p.lodNeeded || mi.lodMatters;
            for (u32 l = 0; l < mi.levels; ++l)
            {
                mi.decoded[l] = DecodedEntry(run, mi.level[l]);
            }
        }
    }
    // Coordinates nothing reads are not computed; the coordinates stop at 8.
    p.usedGens = p.anyMap ? (gens < 8 ? gens : 8) : 0;
    InitialRegisters(s, p.initialRegs);
    const AlphaTable& alpha = AlphaTableOf(p.acmp);
    std::memcpy(p.alphaPass, alpha.pass, sizeof p.alphaPass);
    p.alphaAlways = alpha.always;
    const bool colourUpdate = (p.blend >> 3) & 1, alphaUpdate = (p.blend >> 4) & 1;
    p.dither = ((p.blend >> 2) & 1) && p.pixFmt == GX_PF_RGBA6_Z24;
    const bool replaces = (p.blend & 3) == 0 && colourUpdate && (p.pixFmt != GX_PF_RGBA6_Z24 || alphaUpdate);
    p.overwrites = !p.zOn && replaces;
    const bool passesEqual =
        p.zFunc == GX_LEQUAL || p.zFunc == GX_GEQUAL || p.zFunc == GX_EQUAL || p.zFunc == GX_ALWAYS;
    p.depthDecides =
        p.zOn && p.zUpdate && passesEqual && p.alphaAlways && replaces && p.anyMap && p.stages > 1;
    LaneStages(p);
}

// The triangle's pixels inside the frame buffer and the scissor, in frame
// buffer coordinates; false when there are none.
bool EfbRect(const s32 scissor[4], s32 offX, s32 offY, const Triangle& tri, s32 r[4])
{
    const s32 x0 = std::max(tri.minX, scissor[0]), y0 = std::max(tri.minY, scissor[1]);
    const s32 x1 = std::min(tri.maxX, scissor[2]), y1 = std::min(tri.maxY, scissor[3]);
    r[0] = std::max(x0 - offX, 0);
    r[1] = std::max(y0 - offY, 0);
    r[2] = std::min(x1 - offX, s32(kEfbW) - 1);
    r[3] = std::min(y1 - offY, s32(kEfbH) - 1);
    return r[0] <= r[2] && r[1] <= r[3];
}

bool EfbRect(const Prepared& p, const Triangle& tri, s32 r[4])
{
    return EfbRect(p.scissor, p.offX, p.offY, tri, r);
}

// Decodes the run's snapshots, sorts the queued triangles into the tiles they
// touch, in draw order, and shares those tiles out.
void SplitTiles(RunState& run, u32 threads);

void PrepareRun(RunState& state, const Shading& run, u32 threads)
{
    EnsureRunBuffers(state);
    state.mShading = run;
    state.mDecodedCount = 0;
    for (u32 i = 0; i < run.mSnapshotCount; ++i)
    {
        Prepare(state, run.mSnapshots[i], state.mPrepared[i]);
    }
    std::memset(state.mBinCount, 0, sizeof state.mBinCount);
    for (u32 i = 0; i < run.mQueued; ++i)
    {
        s32 r[4];
        if (!EfbRect(state.mPrepared[run.mQueue[i].snapshot], run.mQueue[i], r))
        {
            continue;
        }
        for (u32 ty = u32(r[1]) / kTile; ty <= u32(r[3]) / kTile; ++ty)
        {
            for (u32 tx = u32(r[0]) / kTile; tx <= u32(r[2]) / kTile; ++tx)
            {
                const u32 tile = ty * kTilesX + tx;
                state.mBins[tile * kMaxQueued + state.mBinCount[tile]++] = u16(i);
            }
        }
    }
    SplitTiles(state, threads > 1 ? std::min(s_Pool.mThreads, threads - 1) + 1 : 1);
}

// ---- pixels ------------------------------------------------------------------------

bool IsConstant(const Plane& pl)
{
    return pl.a == 0.0f && pl.b == 0.0f;
}

// A constant plane's value at any pixel centre (x, y > 0): a·x and b·y are
// zeros of a's and b's signs.
float ConstantValue(const Plane& pl)
{
    return (pl.a + pl.b) + pl.c;
}

// The destination-alpha override and the pixel format's precision, then the
// write as (stored & keep) | value under the colour and alpha updates.
// With dither on, a colour channel cut to 6 bits first gains the ordered
// 4 × 4 matrix's entry at the pixel's frame-buffer position, in sixteenths of
// a 6-bit step; alpha is cut plainly.
constexpr s32 kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

[[gnu::always_inline]] inline void WriteMasks(const Prepared& p, Rgba out, u32 ex, u32 ey, u32& keep,
                                              u32& value)
{
    if ((p.dstAlpha >> 8) & 1)
    {
        out.c[3] = s32(p.dstAlpha & 255);
    }
    const bool six = p.pixFmt == GX_PF_RGBA6_Z24;
    if (six)
    {
        const s32 d = p.dither ? kDither[ey & 3][ex & 3] : 0;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            const s32 v = ch < 3 ? std::min((out.c[ch] * 4 + d) >> 4, 63) : out.c[ch] >> 2;
            out.c[ch] = (v << 2) | (v >> 4);
        }
    }
    keep = ~0u;
    value = 0;
    if ((p.blend >> 3) & 1)
    {
        keep = 0xFFu;
        value = u32(out.c[0]) << 24 | u32(out.c[1]) << 16 | u32(out.c[2]) << 8;
    }
    if (((p.blend >> 4) & 1) && six)
    {
        keep &= ~0xFFu;
        value |= u32(out.c[3]);
    }
    else if (!six)
    {
        keep &= ~0xFFu;
        value |= 0xFFu;
    }
}

// Fog, blend or logic operation against the stored colour.
Rgba Finish(const Prepared& p, const Snapshot& s, Rgba c, float eyeZ, u32 z, u32 stored)
{
    if (p.fogType != GX_FOG_NONE)
    {
        const float f = FogFactor(s, eyeZ, z);
        if (f > 0.0f)
        {
            const s32 fw = Clamp(ToS32(f * 256.0f), 0, 256);
            const s32 fc[3] = {s32(p.fogColour >> 16), s32((p.fogColour >> 8) & 255), s32(p.fogColour & 255)};
            for (u32 ch = 0; ch < 3; ++ch)
            {
                c.c[ch] = (c.c[ch] * (256 - fw) + fc[ch] * fw + 128) >> 8;
            }
        }
    }
    const u32 blend = p.blend;
    if ((blend & 3) == 0)
    {
        return c;
    }
    const Rgba dst = Unpack(stored);
    Rgba out = c;
    if (blend & 1)
    {
        const bool subtract = (blend >> 11) & 1;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            if (subtract)
            {
                out.c[ch] = Clamp(dst.c[ch] - c.c[ch], 0, 255);
                continue;
            }
            const s32 sf = BlendFactor((blend >> 8) & 7, true, c.c, dst.c, ch);
            const s32 df = BlendFactor((blend >> 5) & 7, false, c.c, dst.c, ch);
            out.c[ch] = Clamp((c.c[ch] * sf + dst.c[ch] * df + 127) / 255, 0, 255);
        }
    }
    else
    {
        for (u32 ch = 0; ch < 4; ++ch)
        {
            out.c[ch] = Logic((blend >> 12) & 15, u32(c.c[ch]), u32(dst.c[ch]));
        }
    }
    return out;
}

// Integer edge functions stepped across the tile: the value at a pixel centre
// is exact, so stepping gives what evaluating there would.
struct Edges
{
    s64 at[3];    // at the rectangle's first pixel
    s64 stepX[3]; // a pixel to the right
    s64 stepY[3]; // a pixel down
    s64 bias[3];  // 1 on a top or left edge: covered when value + bias > 0

    void Setup(const Triangle& tri, s32 x0, s32 y0)
    {
        const s64 cx = s64(x0) * 16 + 8, cy = s64(y0) * 16 + 8;
        for (u32 e = 0; e < 3; ++e)
        {
            const u32 f = (e + 1) % 3;
            const s64 dx = tri.x[f] - tri.x[e], dy = tri.y[f] - tri.y[e];
            at[e] = dx * (cy - tri.y[e]) - dy * (cx - tri.x[e]);
            stepX[e] = -dy * 16;
            stepY[e] = dx * 16;
            bias[e] = tri.topLeft[e] ? 1 : 0;
        }
    }
    bool Inside(s64 dx, s64 dy) const
    {
        for (u32 e = 0; e < 3; ++e)
        {
            if (at[e] + dx * stepX[e] + dy * stepY[e] + bias[e] <= 0)
            {
                return false;
            }
        }
        return true;
    }
    // Whether one edge has the whole rectangle [0, w] × [0, h] outside.
    bool Outside(s64 w, s64 h) const
    {
        for (u32 e = 0; e < 3; ++e)
        {
            const s64 v = at[e] + bias[e];
            const s64 most = v + std::max<s64>(0, w * stepX[e]) + std::max<s64>(0, h * stepY[e]);
            if (most <= 0)
            {
                return true;
            }
        }
        return false;
    }
    // Covered pixels of row dy from dx = 0 to last, as bits from bit `first`:
    // each edge's value is linear along the row, so its covered pixels are
    // one run whose ends integer division gives exactly.
    u64 Row(s64 dy, s32 last, u32 first) const
    {
        s64 lo, hi;
        if (!Span(dy, last, lo, hi))
        {
            return 0;
        }
        const u64 run = (u64{1} << (hi - lo + 1)) - 1;
        return run << (u32(lo) + first);
    }
    // The covered run [lo, hi] of row dy within [0, last]; false when empty.
    bool Span(s64 dy, s32 last, s64& lo, s64& hi) const
    {
        lo = 0;
        hi = last;
        for (u32 e = 0; e < 3 && lo <= hi; ++e)
        {
            const s64 v = at[e] + dy * stepY[e] + bias[e], sx = stepX[e];
            if (sx == 0)
            {
                if (v <= 0)
                {
                    return false;
                }
            }
            else if (sx > 0) // v + dx·sx > 0 from dx = ⌊−v / sx⌋ + 1
            {
                lo = std::max(lo, FloorDiv(-v, sx) + 1);
            }
            else // v − dx·t > 0 up to dx = ⌈v / t⌉ − 1
            {
                hi = std::min(hi, -FloorDiv(-v, -sx) - 1);
            }
        }
        return lo <= hi;
    }
    static s64 FloorDiv(s64 a, s64 b) // b > 0
    {
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }
};

// Edges::Span row after row from dy = 0 down, without a division a row: each
// sloped edge carries ⌊−v / |stepX|⌋ as a quotient and a remainder in
// [0, |stepX|), and a row's step adds a fixed quotient and remainder to them.
// Edges with stepX > 0 bound a run on the left, those with stepX < 0 on the
// right; a level edge (stepX = 0) keeps or empties a whole row.
class RowSpans
{
public:
    RowSpans(const Edges& edges, s32 last) : mLast(last)
    {
        for (u32 e = 0; e < 3; ++e)
        {
            const s64 sx = edges.stepX[e];
            const s64 neg = -(edges.at[e] + edges.bias[e]), negStep = -edges.stepY[e];
            if (sx == 0)
            {
                mLevel[mLevels] = neg;
                mLevelStep[mLevels++] = negStep;
                continue;
            }
            Sloped& k = mSloped[mSlopedCount++];
            k.left = sx > 0;
            k.divisor = sx > 0 ? sx : -sx;
            k.quot = Edges::FloorDiv(neg, k.divisor);
            k.rem = neg - k.quot * k.divisor;
            k.quotStep = Edges::FloorDiv(negStep, k.divisor);
            k.remStep = negStep - k.quotStep * k.divisor;
        }
    }
    // The covered run [lo, hi] of this row within [0, last] (false when
    // empty), then moves to the next row.
    bool Next(s64& lo, s64& hi)
    {
        lo = 0;
        hi = mLast;
        bool some = true;
        for (u32 e = 0; e < mLevels; ++e)
        {
            some = some && mLevel[e] < 0; // v > 0 along the whole row
            mLevel[e] += mLevelStep[e];
        }
        for (u32 e = 0; e < mSlopedCount; ++e)
        {
            Sloped& k = mSloped[e];
            if (k.left)
            {
                lo = std::max(lo, k.quot + 1);
            }
            else
            {
                hi = std::min(hi, -k.quot - 1);
            }
            k.quot += k.quotStep;
            k.rem += k.remStep;
            if (k.rem >= k.divisor)
            {
                k.rem -= k.divisor;
                ++k.quot;
            }
        }
        return some && lo <= hi;
    }

private:
    struct Sloped
    {
        s64 quot, rem, quotStep, remStep, divisor;
        bool left;
    };
    Sloped mSloped[3];
    s64 mLevel[3], mLevelStep[3];
    u32 mSlopedCount = 0, mLevels = 0;
    s32 mLast;
};

// ---- eight pixels at once --------------------------------------------------------
//
// A row of up to eight pixels is shaded together: each lane does what one
// pixel's shading does, in the compiler's vector types (the machine's SIMD
// where it has it, plain code where not). Integer steps are exact and every
// float step is the same single operation in the same order as one pixel's,
// so a lane's result is that pixel's, bit for bit. Where a value leaves the
// range the vector steps handle exactly (or a stage needs what they do not
// do), the lanes go the one-pixel way.
constexpr u32 kLanes = 8;
typedef float VF __attribute__((vector_size(32)));
typedef s32 VS __attribute__((vector_size(32)));
typedef u32 VU __attribute__((vector_size(32)));

// Every lane v. For GCC, lane 0 dealt to all: the plain form, made inside a
// helper, comes out lane by lane (four inserts and a join) in the wider
// vector unit's version, where this is one broadcast.
[[gnu::always_inline]] inline VS Splat(s32 v)
{
#if defined(__clang__)
    return VS{v, v, v, v, v, v, v, v};
#else
    return __builtin_shuffle(VS{v}, VS{});
#endif
}

[[gnu::always_inline]] inline VF SplatF(float v)
{
#if defined(__clang__)
    return VF{v, v, v, v, v, v, v, v};
#else
    return __builtin_shuffle(VF{v}, VS{});
#endif
}

// mask ? a : b, lane by lane (a mask lane is all ones or zero).
[[gnu::always_inline]] inline VS Select(const VS& mask, const VS& a, const VS& b)
{
    return (a & mask) | (b & ~mask);
}

// The larger and the smaller of a and b, lane by lane.
[[gnu::always_inline]] inline VS MaxLanes(const VS& a, const VS& b)
{
#if defined(__clang__)
    return __builtin_elementwise_max(a, b);
#else
    return a > b ? a : b;
#endif
}

[[gnu::always_inline]] inline VS MinLanes(const VS& a, const VS& b)
{
#if defined(__clang__)
    return __builtin_elementwise_min(a, b);
#else
    return a < b ? a : b;
#endif
}

[[gnu::always_inline]] inline VF SelectF(const VS& mask, const VF& a, const VF& b)
{
    return (VF)Select(mask, (VS)a, (VS)b);
}

// The mask's four 64-bit words with each pair's halves swapped: a mask
// folded with it in the vector unit leaves two words to take out of it, not
// four.
typedef u64 VW __attribute__((vector_size(32)));
[[gnu::always_inline]] inline VW SwappedHalves(const VW& w)
{
#if defined(__clang__)
    return __builtin_shufflevector(w, w, 2, 3, 0, 1);
#else
    return __builtin_shuffle(w, VW{2, 3, 0, 1});
#endif
}

[[gnu::always_inline]] inline bool AllLanes(const VS& mask)
{
    const VW w = (VW)mask;
    const VW folded = w & SwappedHalves(w);
    return (folded[0] & folded[1]) == ~u64{0};
}

// Bit l set where lane l of the mask is set: each lane's bit, two lanes to
// a word, gathered.
[[gnu::always_inline]] inline u32 LaneBits(const VS& mask)
{
    const VW w = (VW)(mask & VS{1, 2, 4, 8, 16, 32, 64, 128});
    const VW folded = w | SwappedHalves(w);
    const u64 all = folded[0] | folded[1];
    return u32(all) | u32(all >> 32);
}

// The lanes' x + 0.5 and y + 0.5 (pixel centres) from the row's first pixel.
[[gnu::always_inline]] inline VF LaneCentres(s32 x0)
{
    const VS x = Splat(x0) + VS{0, 1, 2, 3, 4, 5, 6, 7};
    return __builtin_convertvector(x, VF) + 0.5f;
}

[[gnu::always_inline]] inline VF PlaneAt(const Plane& pl, const VF& x, float y)
{
    return pl.a * x + pl.b * y + pl.c;
}

// FloorToS32 of every lane, where every lane is a number of magnitude below
// 2^30 (then truncation cannot saturate); false otherwise.
[[gnu::always_inline]] inline bool FloorLanes(const VF& f, VS& out)
{
    if (!AllLanes((f > -1073741824.0f) & (f < 1073741824.0f)))
    {
        return false;
    }
    const VS t = __builtin_convertvector(f, VS);
    out = t + (__builtin_convertvector(t, VF) > f); // a true lane is −1
    return true;
}

// Clamp(ToS32(f), lo, hi) of every lane, for 0 ≤ lo ≤ hi < 2^24: a NaN is 0,
// then the float is clamped before it is truncated, which gives the same. A
// NaN fails the first comparison, so it takes lo, as 0 clamped does: two
// compares and their selects, one compare fewer than a clamp after a NaN test.
[[gnu::always_inline]] inline VF ClampLanesF(const VF& value, float lo, float hi)
{
#if defined(__clang__)
    const VF f = SelectF(value > lo, value, SplatF(lo));
    return SelectF(f < hi, f, SplatF(hi));
#else
    const VF f = value > lo ? value : SplatF(lo);
    return f < hi ? f : SplatF(hi);
#endif
}

[[gnu::always_inline]] inline VS ClampLanes(const VF& value, s32 lo, s32 hi)
{
    return __builtin_convertvector(ClampLanesF(value, float(lo), float(hi)), VS);
}

// A texture map the lanes sample themselves: level 0 decoded, wrapped by a
// mask, a mirror of a power-of-two size or a clamp.
enum : u8
{
    kWrapClampLanes,
    kWrapMaskLanes,
    kWrapMirrorLanes,
};

struct LaneMap
{
    const u32* mTexels;
    s32 mWidth, mHeight;
    float mFWidth, mFHeight;
    u8 mWrapS, mWrapT;
    bool mLinear;
    TexelFacts mFacts;
};

// How a stage's texture colour is found for a row.
enum : u8
{
    kStageWhite,    // reads no texture
    kStageConstant, // a map without levels
    kStageLanes,    // the lanes sample it
    kStagePixels,   // one pixel at a time
};

struct StagePlan
{
    u8 mKind;
    u32 mConstant;
    LaneMap mMap;
};

u8 LaneWrap(u32 mode, u32 size)
{
    const bool power = (size & (size - 1)) == 0;
    if (mode == GX_REPEAT)
    {
        return power ? kWrapMaskLanes : 0xFF;
    }
    if (mode == GX_MIRROR)
    {
        return power ? kWrapMirrorLanes : 0xFF;
    }
    return kWrapClampLanes;
}

StagePlan PlanStage(const RunState& run, u32 st, const Prepared& p, const MapView* maps)
{
    const StageInfo& g = p.stage[st];
    StagePlan plan{};
    if (!g.texOn || !p.mapRead[g.map] || !p.texRead[st])
    {
        plan.mKind = kStageWhite;
        return plan;
    }
    const MapInfo& mi = p.maps[g.map];
    plan.mKind = kStagePixels;
    if (g.indirect || mi.lodMatters)
    {
        return plan;
    }
    if (mi.levels == 0)
    {
        plan.mKind = kStageConstant;
        plan.mConstant = g.texSwapIdentity ? 0x000000FFu : Pack(Swapped(Unpack(0x000000FFu), g.texSwap));
        return plan;
    }
    const TexMap& t = mi.level[0];
    const u8 ws = LaneWrap(mi.wrapS, t.mWidth), wt = LaneWrap(mi.wrapT, t.mHeight);
    if (maps[g.map].mLinear[0] == nullptr || ws == 0xFF || wt == 0xFF)
    {
        return plan;
    }
    plan.mKind = kStageLanes;
    plan.mMap = LaneMap{maps[g.map].mLinear[0],
                        s32(t.mWidth),
                        s32(t.mHeight),
                        static_cast<float>(t.mWidth),
                        static_cast<float>(t.mHeight),
                        ws,
                        wt,
                        mi.magFilter == GX_LINEAR,
                        run.mDecoded[mi.decoded[0]].mFacts};
    if (g_bGeneralPaths)
    {
        // The general ways sample every lane.
        plan.mMap.mFacts.mEdgeSame = plan.mMap.mFacts.mColourSame = false;
    }
    return plan;
}

[[gnu::always_inline]] inline VS WrapLanes(const VS& v, s32 size, u8 mode)
{
    if (mode == kWrapMaskLanes)
    {
        return v & (size - 1);
    }
    if (mode == kWrapMirrorLanes)
    {
        const VS m = v & (2 * size - 1);
        return Select(m < size, m, (2 * size - 1) - m);
    }
    return MinLanes(MaxLanes(v, Splat(0)), Splat(size - 1));
}

// Lane l's mask is all ones where bit l of `bits` is set.
[[gnu::always_inline]] inline VS LaneMask(u32 bits)
{
    return (Splat(s32(bits)) >> VS{0, 1, 2, 3, 4, 5, 6, 7} & 1) * -1;
}

// The lanes' texels at wrapped x and the starts of wrapped rows y.
[[gnu::always_inline]] inline VU GatherLanes(const LaneMap& m, const VS& x, const VS& rowStart)
{
    const VS at = rowStart + x;
    VU out;
    // Lanes on consecutive texels of one line (a texel a pixel) read them at once.
    if (!g_bGeneralPaths && AllLanes(at == at[0] + VS{0, 1, 2, 3, 4, 5, 6, 7}))
    {
        std::memcpy(&out, m.mTexels + at[0], sizeof out);
        return out;
    }
    for (u32 l = 0; l < kLanes; ++l)
    {
        out[l] = m.mTexels[at[l]];
    }
    return out;
}

// The lanes' texels at wrapped x0 and at x1 of the same rows: where x1 is
// x0 + 1 and the lanes step two texels along one line (a picture drawn at
// half its width), the sixteen texels are read at once and dealt out.
[[gnu::always_inline]] inline void GatherPairLanes(const LaneMap& m, const VS& x0, const VS& x1,
                                                   const VS& rowStart, VU& first, VU& second)
{
    const VS at = rowStart + x0;
    if (!g_bGeneralPaths && AllLanes((x1 == x0 + 1) & (at == at[0] + VS{0, 2, 4, 6, 8, 10, 12, 14})))
    {
        VU lo, hi;
        std::memcpy(&lo, m.mTexels + at[0], sizeof lo);
        std::memcpy(&hi, m.mTexels + at[0] + kLanes, sizeof hi);
#if defined(__clang__)
        first = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
        second = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
#else
        first = __builtin_shuffle(lo, hi, VU{0, 2, 4, 6, 8, 10, 12, 14});
        second = __builtin_shuffle(lo, hi, VU{1, 3, 5, 7, 9, 11, 13, 15});
#endif
        return;
    }
    first = GatherLanes(m, x0, rowStart);
    second = GatherLanes(m, x1, rowStart);
}

// The first texel and weights of the lanes' bilinear samples (Footprint's).
struct LaneFootprint
{
    VS x0, y0, ax, ay;
};

[[gnu::always_inline]] inline bool LaneFootprintAt(const LaneMap& m, const VF& u, const VF& v,
                                                   LaneFootprint& f)
{
    const VF fu = u * m.mFWidth, fv = v * m.mFHeight;
    VS uf, vf;
    if (!FloorLanes(fu * 256.0f, uf) || !FloorLanes(fv * 256.0f, vf))
    {
        return false;
    }
    uf -= 128;
    vf -= 128;
    f.x0 = uf >> 8;
    f.y0 = vf >> 8;
    f.ax = uf & 255;
    f.ay = vf & 255;
    return true;
}

// LinearTexel's mix, lane by lane, a channel at a time.
[[gnu::always_inline]] inline VU LinearLanes(const LaneMap& m, const LaneFootprint& f, u32 live)
{
    const VS x0 = WrapLanes(f.x0, m.mWidth, m.mWrapS), x1 = WrapLanes(f.x0 + 1, m.mWidth, m.mWrapS);
    const VS y0 = WrapLanes(f.y0, m.mHeight, m.mWrapT) * m.mWidth;
    const VS y1 = WrapLanes(f.y0 + 1, m.mHeight, m.mWrapT) * m.mWidth;
    // Where a clamp makes both columns or both rows one, or the weight of
    // the second is zero in every lane whose pixel is drawn (a sample at
    // texel centres), the first one's texels stand for both.
    const bool weightless = !g_bGeneralPaths;
    const VS dead = weightless ? ~LaneMask(live) : Splat(0);
    // A lane whose two columns are one edge column, or whose two rows are one
    // edge row, mixes edge texels alone (whatever the wrap): where those are
    // one value, that is its sample.
    if (m.mFacts.mEdgeSame)
    {
        const VS column = (x0 == x1) & ((x0 == 0) | (x0 == m.mWidth - 1));
        const VS row = (y0 == y1) & ((y0 == 0) | (y0 == (m.mHeight - 1) * m.mWidth));
        if (AllLanes(column | row | dead))
        {
            return VU{} + m.mFacts.mEdge;
        }
    }
    const bool oneColumn = AllLanes(x0 == x1) || (weightless && AllLanes((x0 == x1) | (f.ax == 0) | dead));
    const bool oneRow = AllLanes(y0 == y1) || (weightless && AllLanes((y0 == y1) | (f.ay == 0) | dead));
    VU a, b, c, d;
    if (oneColumn)
    {
        a = b = GatherLanes(m, x0, y0);
        c = d = oneRow ? a : GatherLanes(m, x0, y1);
    }
    else
    {
        GatherPairLanes(m, x0, x1, y0, a, b);
        if (oneRow)
        {
            c = a;
            d = b;
        }
        else
        {
            GatherPairLanes(m, x0, x1, y1, c, d);
        }
    }
    const VU ax = (VU)f.ax, ay = (VU)f.ay, bx = 256 - ax, by = 256 - ay;
    // Where every texel has one colour, the mix keeps it: only alpha mixes.
    if (m.mFacts.mColourSame)
    {
        const VU top = (a & 255) * bx + (b & 255) * ax, bottom = (c & 255) * bx + (d & 255) * ax;
        return m.mFacts.mColour | ((top * by + bottom * ay + 32768) >> 16);
    }
    // The mix along x of two channels at once, 16 bits apart: each is at
    // most 255 × 256, so neither reaches the other.
    constexpr u32 kEven = 0x00FF00FF;
    const VU top0 = (a & kEven) * bx + (b & kEven) * ax;
    const VU top1 = ((a >> 8) & kEven) * bx + ((b >> 8) & kEven) * ax;
    const VU bottom0 = (c & kEven) * bx + (d & kEven) * ax;
    const VU bottom1 = ((c >> 8) & kEven) * bx + ((d >> 8) & kEven) * ax;
    VU out = VU{};
    for (u32 shift = 0; shift < 32; shift += 8)
    {
        const VU& tops = (shift & 8) ? top1 : top0;
        const VU& bottoms = (shift & 8) ? bottom1 : bottom0;
        const u32 field = shift & 16;
        const VU top = (tops >> field) & 0xFFFF, bottom = (bottoms >> field) & 0xFFFF;
        out |= ((top * by + bottom * ay + 32768) >> 16) << shift;
    }
    return out;
}

// NearTexel, lane by lane.
[[gnu::always_inline]] inline bool NearLanes(const LaneMap& m, const VF& u, const VF& v, VU& out)
{
    VS x, y;
    if (!FloorLanes(u * m.mFWidth, x) || !FloorLanes(v * m.mFHeight, y))
    {
        return false;
    }
    out = GatherLanes(m, WrapLanes(x, m.mWidth, m.mWrapS), WrapLanes(y, m.mHeight, m.mWrapT) * m.mWidth);
    return true;
}

[[gnu::always_inline]] inline VU SwapLanes(const VU& texel, const Swap& sw)
{
    VU out = VU{};
    for (u32 k = 0; k < 4; ++k)
    {
        out |= ((texel >> (24 - 8 * sw.map[k])) & 255) << (24 - 8 * k);
    }
    return out;
}

// What a row's lanes bring to the stages.
struct LaneInputs
{
    VF s[8], t[8]; // texture coordinates by generator
    VS lod[8];     // 1/256, by generator (0 where no map's LOD matters)
    VF qw;
    VS ras[2][4]; // raster colours by channel
};

// One lane as one pixel's inputs: the coordinates of the first `gens`
// generators (the others zero), their LODs where `lods` (else zero).
void LaneAsPixel(const LaneInputs& in, u32 lane, u32 gens, bool lods, PixelInputs& out)
{
    for (u32 t = 0; t < 8; ++t)
    {
        out.s[t] = t < gens ? in.s[t][lane] : 0.0f;
        out.t[t] = t < gens ? in.t[t][lane] : 0.0f;
        out.lod[t] = t < gens && lods ? in.lod[t][lane] : 0;
    }
    for (u32 c = 0; c < 2; ++c)
    {
        for (u32 ch = 0; ch < 4; ++ch)
        {
            out.ras[c].c[ch] = in.ras[c][ch][lane];
        }
    }
}

// CombineStages for rows of lanes: its bank, with what is the same for every
// row of a triangle (the constants, and the raster colours where they are
// constant) filled once.
struct LaneCombiner
{
    VS bank[kLaneBankSize];
    VS initial[16];  // the registers at the first stage
    u32 regsRead;    // reset for each row (Prepared's laneRegsRead)
    const u8* reads; // by stage (Prepared's)
    const u8* live;  // by stage (Prepared's)
    bool rasConst;

    void Setup(const Prepared& p, bool constantRaster, const Rgba* ras)
    {
        rasConst = constantRaster;
        regsRead = p.laneRegsRead;
        live = p.laneLive;
        reads = p.laneReads;
        // Only what a row reads is filled: the registers read before a stage
        // writes them (again at each row) and those the last stage's result
        // takes, and the constants of the stages that read them.
        const StageInfo& last = p.stage[p.stages - 1];
        u32 held = regsRead;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            held |= 1u << ((ch < 3 ? (last.cbits >> 22) & 3 : (last.abits >> 22) & 3) * 4 + ch);
        }
        for (u32 bits = held; bits != 0; bits &= bits - 1)
        {
            const u32 i = u32(__builtin_ctz(bits));
            bank[i] = Splat(p.initialRegs[i / 4][i % 4]);
            initial[i] = bank[i];
        }
        for (u32 i = 0; i < 4; ++i)
        {
            bank[kBankZero + i] = Splat(0);
            bank[kBankOne + i] = Splat(255);
            bank[kBankHalf + i] = Splat(128);
        }
        for (u32 st = 0; st < p.stages; ++st)
        {
            for (u32 k = 0; k < 4 && (reads[st] & 4); ++k)
            {
                bank[kLaneKonst + st * 4 + k] = Splat(p.stage[st].konst[k]);
            }
        }
        // The raster colours: the constant ones, else zero where no row
        // writes them (as in a row's inputs).
        for (u32 c = 0; c < 2; ++c)
        {
            for (u32 ch = 0; ch < 4; ++ch)
            {
                bank[kLaneRas + c * 4 + ch] = Splat(rasConst ? ras[c].c[ch] : 0);
            }
        }
    }

    // The final colours' channels (0..255) of a row.
    [[gnu::always_inline]] inline void Run(const Prepared& p, const VU* texels, const LaneInputs& in,
                                           VS out[4])
    {
        for (u32 bits = regsRead; bits != 0; bits &= bits - 1)
        {
            const u32 i = u32(__builtin_ctz(bits));
            bank[i] = initial[i];
        }
        for (u32 c = 0; c < 2 && !rasConst; ++c)
        {
            for (u32 bits = p.rasRead[c]; bits != 0; bits &= bits - 1)
            {
                const u32 ch = u32(__builtin_ctz(bits));
                bank[kLaneRas + c * 4 + ch] = in.ras[c][ch];
            }
        }
        // All four channels of a stage's texture, one or more of them read.
        for (u32 st = 0; st < p.stages; ++st)
        {
            for (u32 k = 0; k < 4 && (reads[st] & 1); ++k)
            {
                bank[kLaneTex + st * 4 + k] = (VS)((texels[st] >> (24 - 8 * k)) & 255);
            }
        }
        if (!g_bGeneralPaths && p.laneStretches != 0)
        {
            for (u32 i = 0; i < p.laneStretches; ++i)
            {
                Ops(p.laneStretch[i], p.laneOp);
            }
            Last(p.stage[p.stages - 1], out);
            return;
        }
        for (u32 st = 0; st < p.stages; ++st)
        {
            const StageInfo& g = p.stage[st];
            if (g_bGeneralPaths || g.compare)
            {
                // The stage's arguments as they name them, from the row's inputs
                // and the stage itself.
                for (u32 k = 0; k < 4 && (reads[st] & 2); ++k)
                {
                    bank[kBankRas + k] = g.chan < 2 ? in.ras[g.chan][g.rasSwap.map[k]] : Splat(0);
                }
                for (u32 k = 0; k < 4 && (reads[st] & 4); ++k)
                {
                    bank[kBankKonst + k] = Splat(g.konst[k]);
                }
                for (u32 k = 0; k < 4 && (reads[st] & 1); ++k)
                {
                    bank[kBankTex + k] = bank[kLaneTex + st * 4 + k];
                }
                Stage(g, st, st + 1 == p.stages, out);
            }
            else
            {
                for (u32 i = p.laneFirst[st]; i < p.laneFirst[st] + p.laneOps[st]; ++i)
                {
                    Ops(LaneStretch{p.laneOp[i].form, u8(i), 1}, p.laneOp);
                }
                if (st + 1 == p.stages)
                {
                    Last(g, out);
                }
            }
        }
    }

    // A stretch of channels as worked out for the run. Each channel reads
    // only its own channel and the alpha of the registers and writes only its
    // own, and a stage's alpha comes last: results go straight to the bank.
    [[gnu::always_inline]] inline void Ops(const LaneStretch& stretch, const LaneOp* all)
    {
        const LaneOp* const ops = all + stretch.first;
        const u32 n = stretch.count;
        // What the lerp's general forms share: d·256 ± lerp, biased, scaled,
        // rounded and clamped.
        auto finish = [&](const LaneOp& o, const VS& lerp) __attribute__((always_inline))
        {
            VS x = bank[o.d] * 256;
            x = o.sign < 0 ? x - lerp : x + lerp;
            x = ((x + o.bias) << o.up) + ((x + o.bias) >> 31 & s32{o.down}); // halving rounds towards zero
            x = x >> o.down;
            bank[o.dest] = MinLanes(MaxLanes((x + 128) >> 8, Splat(o.lo)), Splat(o.hi));
        };
        switch (stretch.form)
        {
        case kCopyD:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                bank[o.dest] = MinLanes(MaxLanes(bank[o.d] << o.up, Splat(o.lo)), Splat(o.hi));
            }
            return;
        case kAddBD:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                bank[o.dest] =
                    MinLanes(MaxLanes((bank[o.d] + (bank[o.b] & 255)) << o.up, Splat(o.lo)), Splat(o.hi));
            }
            return;
        case kMulBC:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS c = bank[o.c] & 255;
                const VS v = ((((bank[o.b] & 255) * (c - (c == 255))) << o.up) + 128) >> 8;
                bank[o.dest] = MinLanes(MaxLanes(v, Splat(o.lo)), Splat(o.hi));
            }
            return;
        case kMulBCAddD:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS c = bank[o.c] & 255;
                const VS v = (((bank[o.d] * 256 + (bank[o.b] & 255) * (c - (c == 255))) << o.up) + 128) >> 8;
                bank[o.dest] = MinLanes(MaxLanes(v, Splat(o.lo)), Splat(o.hi));
            }
            return;
        case kLerpAB:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS a = bank[o.a] & 255, b = bank[o.b] & 255, c = bank[o.c] & 255;
                const VS v = ((((a << 8) + (b - a) * (c - (c == 255))) << o.up) + 128) >> 8;
                bank[o.dest] = MinLanes(MaxLanes(v, Splat(o.lo)), Splat(o.hi));
            }
            return;
        // kMulBC and kLerpAB unscaled with no clamp: keep each pair in step.
        case kMulBCWithin:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS c = bank[o.c] & 255;
                bank[o.dest] = ((bank[o.b] & 255) * (c - (c == 255)) + 128) >> 8;
            }
            return;
        case kLerpABWithin:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS a = bank[o.a] & 255, b = bank[o.b] & 255, c = bank[o.c] & 255;
                bank[o.dest] = ((a << 8) + (b - a) * (c - (c == 255)) + 128) >> 8;
            }
            return;
        case kLerpNone:
            for (u32 i = 0; i < n; ++i)
            {
                finish(ops[i], Splat(0));
            }
            return;
        case kLerpB:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS c = bank[o.c] & 255;
                finish(o, (bank[o.b] & 255) * (c - (c == 255)));
            }
            return;
        case kLerpBAll:
            for (u32 i = 0; i < n; ++i)
            {
                finish(ops[i], (bank[ops[i].b] & 255) << 8);
            }
            return;
        case kLerpAAll:
            for (u32 i = 0; i < n; ++i)
            {
                finish(ops[i], (bank[ops[i].a] & 255) << 8);
            }
            return;
        default:
            for (u32 i = 0; i < n; ++i)
            {
                const LaneOp& o = ops[i];
                const VS a = bank[o.a] & 255, b = bank[o.b] & 255, c = bank[o.c] & 255;
                finish(o, (a << 8) + (b - a) * (c - (c == 255)));
            }
            return;
        }
    }

    // The final colours from the last stage's registers.
    [[gnu::always_inline]] inline void Last(const StageInfo& g, VS out[4])
    {
        const u32 cdest = (g.cbits >> 22) & 3, adest = (g.abits >> 22) & 3;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            const VS x = bank[(ch < 3 ? cdest : adest) * 4 + ch];
            out[ch] = MinLanes(MaxLanes(x, Splat(0)), Splat(255));
        }
    }

    [[gnu::always_inline]] inline void Stage(const StageInfo& g, u32 st, bool last, VS out[4])
    {
        VS ca[4], cb[4], cc[4], cd[4], v[4];
        for (u32 ch = 0; ch < 4; ++ch)
        {
            if (!((live[st] >> ch) & 1))
            {
                continue;
            }
            ca[ch] = bank[g.arg[0][ch]];
            cb[ch] = bank[g.arg[1][ch]];
            cc[ch] = bank[g.arg[2][ch]];
            cd[ch] = bank[g.arg[3][ch]];
            const VS a = ca[ch] & 255, b = cb[ch] & 255, c = cc[ch] & 255;
            const VS cw = c - (c == 255);            // a true lane is −1
            const VS lerp = (a << 8) + (b - a) * cw; // a · (256 − cw) + b · cw
            VS x = g.sign[ch] < 0 ? cd[ch] * 256 - lerp : cd[ch] * 256 + lerp;
            if (g.bias[ch] != 0)
            {
                x = g.bias[ch] > 0 ? x + 128 * 256 : x - 128 * 256;
            }
            switch (g.mul[ch])
            {
            case 0:
                x = (x + ((x >> 31) & 1)) >> 1; // halved towards zero
                break;
            case 2:
                x = x + x;
                break;
            case 4:
                x = x * 4;
                break;
            default:
                break;
            }
            v[ch] = (x + 128) >> 8;
        }
        if (g.compare)
        {
            for (u32 l = 0; l < kLanes; ++l)
            {
                s32 la[4], lb[4];
                for (u32 ch = 0; ch < 4; ++ch)
                {
                    la[ch] = ca[ch][l];
                    lb[ch] = cb[ch][l];
                }
                for (u32 ch = 0; ch < 4; ++ch)
                {
                    const u32 bits = ch < 3 ? g.cbits : g.abits;
                    if (((bits >> 16) & 3) == 3)
                    {
                        const bool yes = CompareOp(la, lb, (bits >> 20) & 3, (bits >> 18) & 1, ch);
                        v[ch][l] = cd[ch][l] + (yes ? (cc[ch][l] & 255) : 0);
                    }
                }
            }
        }
        const u32 cdest = (g.cbits >> 22) & 3, adest = (g.abits >> 22) & 3;
        for (u32 ch = 0; ch < 4; ++ch)
        {
            if (!((live[st] >> ch) & 1))
            {
                continue;
            }
            // Clamped to 0..255 or to the registers' −1024..1023.
            const bool clamp = g.lo[ch] == 0;
            bank[(ch < 3 ? cdest : adest) * 4 + ch] =
                clamp ? MinLanes(MaxLanes(v[ch], Splat(0)), Splat(255))
                      : MinLanes(MaxLanes(v[ch], Splat(-1024)), Splat(1023));
        }
        if (last)
        {
            Last(g, out);
        }
    }
};

// A triangle's pixels in a tile: the tile's frame-buffer rectangle, and the
// triangle's rectangle there in screen coordinates, clipped by the scissor,
// with its edges from that rectangle's first pixel.
struct TileCover
{
    s32 ex0, ey0, ex1, ey1;
    s32 x0, y0, x1, y1, w, h;
    s32 qx0, qy0; // the first 2 x 2 quad's
    u32 first;    // x0 - qx0
    bool full;    // every pixel of the rectangle covered
    u64 fullRow;
    Edges edges;

    // False when no pixel of the triangle lies in the tile.
    bool Setup(const Prepared& p, const Triangle& tri, u32 tileX, u32 tileY)
    {
        ex0 = static_cast<s32>(tileX * kTile);
        ey0 = static_cast<s32>(tileY * kTile);
        ex1 = std::min(ex0 + s32(kTile) - 1, s32(kEfbW) - 1);
        ey1 = std::min(ey0 + s32(kTile) - 1, s32(kEfbH) - 1);
        x0 = std::max(ex0 + p.offX, std::max(tri.minX, p.scissor[0]));
        y0 = std::max(ey0 + p.offY, std::max(tri.minY, p.scissor[1]));
        x1 = std::min(ex1 + p.offX, std::min(tri.maxX, p.scissor[2]));
        y1 = std::min(ey1 + p.offY, std::min(tri.maxY, p.scissor[3]));
        if (x0 > x1 || y0 > y1)
        {
            return false;
        }
        edges.Setup(tri, x0, y0);
        w = x1 - x0;
        h = y1 - y0;
        if (edges.Outside(w, h))
        {
            return false;
        }
        full = edges.Inside(0, 0) && edges.Inside(w, 0) && edges.Inside(0, h) && edges.Inside(w, h);
        qx0 = x0 & ~1;
        qy0 = y0 & ~1;
        first = u32(x0 - qx0);
        fullRow = ((u64{1} << (w + 1)) - 1) << first;
        return true;
    }
    // The covered pixels of row py, bit b for column qx0 + b.
    u64 Row(s32 py) const
    {
        if (py < y0 || py > y1)
        {
            return 0;
        }
        return full ? fullRow : edges.Row(py - y0, w, first);
    }
    // Whether a row's eight pixels from column bx lie in the tile.
    bool InTile(const Prepared& p, s32 bx) const
    {
        const s32 column = bx - p.offX - ex0; // of lane 0
        return column >= 0 && column + s32(kLanes) - 1 <= ex1 - ex0;
    }
};

// The most triangles of a tile's run drawn by ShowInTile at once.
constexpr u32 kMaxShown = 64;

// A pixel's place in the frame buffer.
[[gnu::always_inline]] inline u32 EfbAt(const Prepared& p, s32 px, s32 py)
{
    return u32(py - p.offY) * kEfbW + u32(px - p.offX);
}

// The depths of row py's lanes from column bx: each Clamp(ToS32(z.At(x, y)),
// 0, 0xFFFFFF), the same single steps in the same order as one pixel's.
[[gnu::always_inline]] inline VU LaneDepths(const Triangle& tri, s32 bx, float fy)
{
    return (VU)ClampLanes(PlaneAt(tri.z, LaneCentres(bx), fy), 0, 0xFFFFFF);
}

// The stored depths of a row's lanes from `at`: the whole row where it lies
// in the tile, else the lanes of `live` alone (the others may be another
// thread's).
[[gnu::always_inline]] inline VU StoredDepths(u32 at, u32 live, bool inTile)
{
    VU stored = VU{};
    if (inTile)
    {
        std::memcpy(&stored, g_pEfbDepth + at, sizeof stored);
        return stored;
    }
    for (u32 l = 0; l < kLanes; ++l)
    {
        stored[l] = (live >> l) & 1 ? g_pEfbDepth[at + l] : 0u;
    }
    return stored;
}

// done: null, or the tile's rows of pixels a later triangle has already
// written (bit x of row y); those are skipped and the ones written are added.
// shown: the tile's depth tests and depth writes are done (ShowInTile): the
// pixels drawn are those whose depth is the one left, and no depth is
// written.
// Made for the wider vector unit where the machine has one, else for the
// plain instruction set; the two give the same pixels. (Clang checks the
// vector calls' conventions before it inlines, so there it is made once; the
// thread checker's runtime is not up yet when the loader picks a version, so
// under it too.)
#if defined(__clang__) || defined(TENURA_TSAN) || defined(__SANITIZE_THREAD__)
#define GX_WIDE_AND_PLAIN
#else
#define GX_WIDE_AND_PLAIN [[gnu::target_clones("avx2", "default")]]
#endif
// The lanes of `live` whose alpha passes the alpha compare.
[[gnu::always_inline]] inline u32 AlphaLanes(const Prepared& p, const VS& alpha, u32 live)
{
    if (p.alphaAlways)
    {
        return live;
    }
    u32 pass = 0;
    for (u32 l = 0; l < kLanes; ++l)
    {
        pass |= ((live >> l) & 1) && p.alphaPass[alpha[l]] ? 1u << l : 0u;
    }
    return pass;
}

// Writes the lanes of `lanes` of a row from `at`: the whole row at once where
// all are written or the row lies in the tile (the others then keep what they
// hold), else lane by lane (the others may be another thread's).
[[gnu::always_inline]] inline void WriteLanes(u32* at, const VU& value, u32 lanes, bool inTile)
{
    if (lanes == 0xFF)
    {
        std::memcpy(at, &value, sizeof value);
        return;
    }
    if (inTile)
    {
        VU stored;
        std::memcpy(&stored, at, sizeof stored);
        stored = (VU)Select(LaneMask(lanes), (VS)value, (VS)stored);
        std::memcpy(at, &stored, sizeof stored);
        return;
    }
    for (u32 l = 0; l < kLanes; ++l)
    {
        if ((lanes >> l) & 1)
        {
            at[l] = value[l];
        }
    }
}

// x / 255 for 0 <= x < 131070 (a blend's sum of two products of bytes, with
// its rounding, reaches 2 * 255 * 255 + 127), in shifts and adds.
template <typename T> [[gnu::always_inline]] constexpr T DivideBy255(const T& x)
{
    const T t = x + 1;
    return (t + (t >> 8) + (t >> 16)) >> 8;
}
constexpr bool DividesBy255()
{
    for (s32 x = 0; x <= 2 * 255 * 255 + 127; ++x)
    {
        if (DivideBy255(x) != x / 255)
        {
            return false;
        }
    }
    return true;
}
static_assert(DividesBy255(), "a blend's sums divide by 255 in shifts");

// The blend of the lanes' colours over the stored ones from frame-buffer
// place `at` on (format alpha, no fog or dither), written where a lane is
// live and its alpha passes, as Finish and WriteMasks write one pixel: the
// lanes written. Unless the row lies in the tile, only those lanes are read:
// the others may lie in another thread's tile or before the frame buffer
// (`at` then wraps).
[[gnu::always_inline]] inline u32 BlendLanes(const Prepared& p, const VS colour[4], u32 live, u32 at,
                                             bool inTile)
{
    const u32 pass = AlphaLanes(p, colour[3], live);
    if (pass == 0)
    {
        return 0;
    }
    VU stored{};
    if (pass == 0xFF || inTile)
    {
        std::memcpy(&stored, g_pEfbColour + at, sizeof stored);
    }
    else
    {
        for (u32 l = 0; l < kLanes; ++l)
        {
            stored[l] = (pass >> l) & 1 ? g_pEfbColour[at + l] : 0u;
        }
    }
    const VS dst[4] = {(VS)(stored >> 24), (VS)((stored >> 16) & 255), (VS)((stored >> 8) & 255),
                       (VS)(stored & 255)};
    const u32 blend = p.blend;
    VU value = VU{} + 0xFFu; // the format's alpha
    if ((blend >> 3) & 1)
    {
        const bool subtract = (blend >> 11) & 1;
        const u32 sMode = (blend >> 8) & 7, dMode = (blend >> 5) & 7;
        for (u32 ch = 0; ch < 3; ++ch)
        {
            VS out;
            if (subtract)
            {
                out = dst[ch] - colour[ch];
            }
            else
            {
                const VS sf = BlendFactor(sMode, true, colour, dst, ch);
                const VS df = BlendFactor(dMode, false, colour, dst, ch);
                out = DivideBy255(colour[ch] * sf + dst[ch] * df + 127);
            }
            value |= (VU)MinLanes(MaxLanes(out, Splat(0)), Splat(255)) << (24 - 8 * ch);
        }
    }
    else
    {
        value |= stored & 0xFFFFFF00u; // the colour kept
    }
    WriteLanes(g_pEfbColour + at, value, pass, inTile);
    return pass;
}

GX_WIDE_AND_PLAIN void ShadeTriangleInTile(RunState& run, const Triangle& tri, u32 tileX, u32 tileY,
                                           u32* done, bool shown = false)
{
    const Prepared& p = run.mPrepared[tri.snapshot];
    const Snapshot& s = run.mShading.mSnapshots[tri.snapshot];
    TileCover cover;
    if (!cover.Setup(p, tri, tileX, tileY))
    {
        return;
    }
    const s32 ex0 = cover.ex0, ey0 = cover.ey0;
    const s32 x0 = cover.x0, y0 = cover.y0, x1 = cover.x1, y1 = cover.y1, w = cover.w, h = cover.h;
    const s32 qx0 = cover.qx0, qy0 = cover.qy0;
    const bool full = cover.full;
    const Edges& edges = cover.edges;
    auto rowMask = [&](s32 py) { return cover.Row(py); };
    auto efb = [&](s32 px, s32 py) { return EfbAt(p, px, py); };
    // Tile-local positions for the done rows.
    auto doneRow = [&](s32 py) -> u32& { return done[py - p.offY - ey0]; };
    const s32 doneShift = qx0 - p.offX - ex0; // bit b of a row mask is tile column b + doneShift
    auto coverage = [&](s32 py) -> u64
    {
        const u64 m = rowMask(py);
        if (done == nullptr || m == 0)
        {
            return m;
        }
        const u64 d = doneRow(py);
        return m & ~(doneShift >= 0 ? d >> doneShift : d << -doneShift);
    };
    // Every pixel of the rectangle written already by a later triangle:
    // nothing of this one shows.
    if (done != nullptr)
    {
        const s32 column = x0 - p.offX - ex0; // of x0
        const u32 span = u32(((u64{1} << (w + 1)) - 1) << column);
        u32 all = span;
        for (s32 py = y0; py <= y1 && all == span; ++py)
        {
            all &= doneRow(py);
        }
        if (all == span)
        {
            return;
        }
    }

    // Per-pixel values that are the same everywhere on the triangle.
    const bool wConst = IsConstant(tri.invW);
    const float wValue = ConstantValue(tri.invW);
    bool colourConst = wConst;
    float colourValue[2][4] = {};
    for (u32 c = 0; c < 2; ++c)
    {
        for (u32 ch = 0; ch < 4 && p.chanUsed[c]; ++ch)
        {
            colourConst = colourConst && IsConstant(tri.colour[c][ch]);
            colourValue[c][ch] = ConstantValue(tri.colour[c][ch]);
        }
    }
    const bool needZ = p.zOn || p.fogType != GX_FOG_NONE;
    const float qwConst = wValue != 0.0f ? 1.0f / wValue : 0.0f;
    auto qwAt = [&](float fx, float fy)
    {
        if (wConst)
        {
            return qwConst;
        }
        const float iw = tri.invW.At(fx, fy);
        return iw != 0.0f ? 1.0f / iw : 0.0f;
    };
    // Only the raster colours are read here: with no map (the one path
    // that runs the stages on `in`) nothing samples its coordinates.
    PixelInputs in;
    in.ras[0] = in.ras[1] = Rgba{};
    auto rasAt = [&](float fx, float fy, float qw)
    {
        for (u32 c = 0; c < 2; ++c)
        {
            for (u32 ch = 0; ch < 4 && p.chanUsed[c]; ++ch)
            {
                const float v = (colourConst ? colourValue[c][ch] : tri.colour[c][ch].At(fx, fy)) * qw;
                in.ras[c].c[ch] = Clamp(ToS32(v + 0.5f), 0, 255);
            }
        }
    };

    // Nothing per pixel: one colour for every covered pixel, and one depth
    // where a flat triangle's depth test always passes, written a tile's row
    // of lanes at a time (the general ways shade such triangles as any other).
    const bool flatZ =
        p.zOn && p.zFunc == GX_ALWAYS && p.fogType == GX_FOG_NONE && IsConstant(tri.z) && done == nullptr;
    if (!p.anyMap && colourConst && (!needZ || flatZ) && (p.blend & 3) == 0 && !g_bGeneralPaths)
    {
        const u32 zValue = u32(Clamp(ToS32(ConstantValue(tri.z)), 0, 0xFFFFFF));
        const bool zFill = needZ && p.zUpdate;
        rasAt(1.0f, 1.0f, qwAt(1.0f, 1.0f));
        const Rgba c = RunTev(s, p.stage, p.stages, nullptr, p.mapRead, in, p.initialRegs);
        if (!AlphaPasses(p.acmp, c.c[3]))
        {
            return;
        }
        u32 keep, value;
        WriteMasks(p, c, 0, 0, keep, value);
        // Dithered, the colour written repeats every four pixels across and
        // down, by frame-buffer position.
        u32 dithered[4][4] = {};
        for (u32 dy = 0; dy < 4 && p.dither; ++dy)
        {
            for (u32 dx = 0; dx < 4; ++dx)
            {
                WriteMasks(p, c, dx, dy, keep, dithered[dy][dx]);
            }
        }
        // The colour written by lane, by frame-buffer row: a tile starts on
        // a multiple of the pattern's four columns.
        static_assert(kTile == 4 * kLanes && kEfbW % kTile == 0,
                      "a tile's rows are four whole rows of lanes");
        VU rowValue[4];
        for (u32 dy = 0; dy < 4; ++dy)
        {
            rowValue[dy] = VU{} + value;
            for (u32 l = 0; l < kLanes && p.dither; ++l)
            {
                rowValue[dy][l] = dithered[dy][l & 3];
            }
        }
        const s32 column = x0 - p.offX - ex0; // tile column of x0
        const u32 fullSpan = u32(((u64{1} << (w + 1)) - 1) << column);
        RowSpans spans(edges, w);
        for (s32 py = y0; py <= y1; ++py)
        {
            s64 lo = 0, hi = w;
            u32 span = fullSpan; // bit b: tile column b
            if (!full)
            {
                if (!spans.Next(lo, hi))
                {
                    continue;
                }
                span = u32(((u64{1} << (hi - lo + 1)) - 1) << (lo + column));
            }
            if (done != nullptr)
            {
                u32& d = doneRow(py);
                const u32 left = span & ~d;
                d |= span;
                span = left;
            }
            if (zFill) // never with done rows (flatZ)
            {
                u32* depth = g_pEfbDepth + efb(x0, py);
                std::fill(depth + lo, depth + hi + 1, zValue);
            }
            // The tile's four rows of lanes, those the span touches written.
            u32* tileRow = g_pEfbColour + u32(py - p.offY) * kEfbW + u32(ex0);
            const VU lanes = rowValue[u32(py - p.offY) & 3];
            const bool replace = keep == 0;
            for (u32 at = 0; at < kTile; at += kLanes)
            {
                const u32 write = (span >> at) & 255;
                if (write == 255 && replace)
                {
                    std::memcpy(tileRow + at, &lanes, sizeof lanes);
                }
                else if (write != 0)
                {
                    VU stored;
                    std::memcpy(&stored, tileRow + at, sizeof stored);
                    stored = (VU)Select(LaneMask(write), (VS)((stored & keep) | lanes), (VS)stored);
                    std::memcpy(tileRow + at, &stored, sizeof stored);
                }
            }
        }
        return;
    }

    MapView maps[8];
    for (u32 m = 0; m < 8; ++m)
    {
        maps[m].mInfo = &p.maps[m];
        for (u32 l = 0; l < 11; ++l)
        {
            maps[m].mLinear[l] = l < p.maps[m].levels && p.mapSampled[m]
                                     ? DecodedTexels(run, p.maps[m].decoded[l], u32((w + 1) * (h + 1)))
                                     : nullptr;
        }
    }
    // Texture coordinates: planes over w, then over q. Where w and q are the
    // same everywhere, q is too; a factor or divisor of exactly 1 is skipped.
    bool texConst[8][3];
    float texValue[8][3];
    bool qConst[8];
    float qValue[8];
    for (u32 t = 0; t < p.usedGens; ++t)
    {
        for (u32 k = 0; k < 3; ++k)
        {
            texConst[t][k] = IsConstant(tri.tex[t][k]);
            texValue[t][k] = ConstantValue(tri.tex[t][k]);
        }
        qConst[t] = wConst && texConst[t][2];
        const float q = texValue[t][2] * qwConst;
        qValue[t] = q != 0.0f ? q : 1.0f;
    }
    const bool qwOne = wConst && qwConst == 1.0f;
    if (colourConst)
    {
        rasAt(1.0f, 1.0f, qwConst);
    }
    StagePlan plans[16];
    bool anyPixelStage = false;
    for (u32 st = 0; st < p.stages; ++st)
    {
        plans[st] = PlanStage(run, st, p, maps);
        anyPixelStage = anyPixelStage || plans[st].mKind == kStagePixels;
    }
    // The usual case of a write: the colour over the stored one, nothing else.
    const bool plain = p.fogType == GX_FOG_NONE && (p.blend & 3) == 0;
    // A depth test that always passes leaves it so, with the depth written
    // where the colour is.
    const bool zAlways = !p.zOn || (p.zFunc == GX_ALWAYS && !g_bGeneralPaths);
    // 8-bit channels with the format's alpha (and so no dither, which only
    // the 6-bit format has).
    const bool eightBit = p.pixFmt != GX_PF_RGBA6_Z24 && !((p.dstAlpha >> 8) & 1);
    // With the depth test done before shading, the lanes left have passed it.
    const bool zDone = zAlways || shown || (p.zEarly && !g_bGeneralPaths);
    const bool simpleWrite = plain && zDone && eightBit && ((p.blend >> 3) & 1);
    const bool writeZ = p.zOn && p.zUpdate && !shown;
    // The depth test before shading; once the depths are drawn, whether the
    // depth is the one left.
    const bool zFirst = p.zOn && (p.zEarly || shown);
    const u32 zFunc = shown ? u32{GX_EQUAL} : p.zFunc;
    // A blend (no fog, 8-bit channels, the depth test done before shading or
    // passing always): the lanes blend together, each lane with the integer
    // steps one pixel's blend takes.
    const bool laneBlend =
        !g_bGeneralPaths && p.fogType == GX_FOG_NONE && (p.blend & 1) != 0 && zDone && eightBit;
    LaneCombiner combiner;
    combiner.Setup(p, colourConst, in.ras);
    // A row's inputs are what rowInputs writes before the row is shaded and
    // what is set here: the raster colours it does not write (zero, as one
    // pixel's, or the constant ones) and the coordinates of a generator past
    // the used ones that a stage's lanes read (zero). Clearing all of both
    // rows (2 KB) cost more than many a triangle's pixels in a tile; what
    // else reads a lane (LaneAsPixel) reads only what is written.
    LaneInputs rows[2];
    for (u32 r = 0; r < 2; ++r)
    {
        for (u32 c = 0; c < 2; ++c)
        {
            for (u32 ch = 0; ch < 4; ++ch)
            {
                rows[r].ras[c][ch] = Splat(colourConst ? in.ras[c].c[ch] : 0);
            }
        }
        for (u32 st = 0; st < p.stages; ++st)
        {
            const u32 t = p.stage[st].coord;
            if (plans[st].mKind == kStageLanes && t >= p.usedGens)
            {
                rows[r].s[t] = rows[r].t[t] = SplatF(0.0f);
            }
        }
    }
    auto rowInputs = [&](LaneInputs & li, const VF& fx, float fy) __attribute__((always_inline))
    {
        if (wConst)
        {
            li.qw = SplatF(qwConst);
        }
        else
        {
            const VF iw = PlaneAt(tri.invW, fx, fy);
            const VS some = iw != 0.0f;
            li.qw = SelectF(some, 1.0f / SelectF(some, iw, SplatF(1.0f)), SplatF(0.0f));
        }
        for (u32 t = 0; t < p.usedGens; ++t)
        {
            VF su = texConst[t][0] ? SplatF(texValue[t][0]) : PlaneAt(tri.tex[t][0], fx, fy);
            VF tv = texConst[t][1] ? SplatF(texValue[t][1]) : PlaneAt(tri.tex[t][1], fx, fy);
            if (!qwOne)
            {
                su = su * li.qw;
                tv = tv * li.qw;
            }
            if (!qConst[t])
            {
                // A divisor of 1 leaves a value as it is.
                VF q = (texConst[t][2] ? SplatF(texValue[t][2]) : PlaneAt(tri.tex[t][2], fx, fy)) * li.qw;
                q = SelectF(q != 0.0f, q, SplatF(1.0f));
                su = su / q;
                tv = tv / q;
            }
            else if (qValue[t] != 1.0f)
            {
                su = su / qValue[t];
                tv = tv / qValue[t];
            }
            li.s[t] = su;
            li.t[t] = tv;
        }
        for (u32 c = 0; c < 2 && !colourConst; ++c)
        {
            for (u32 ch = 0; ch < 4 && p.chanUsed[c]; ++ch)
            {
                if ((p.rasRead[c] >> ch) & 1) // the others stay 0, read by nothing
                {
                    li.ras[c][ch] = ClampLanes(PlaneAt(tri.colour[c][ch], fx, fy) * li.qw + 0.5f, 0, 255);
                }
            }
        }
    };
    // The LOD of each covered quad of the two rows (lanes 2k and 2k + 1).
    auto quadLods = [&](u32 quads)
    {
        for (u32 t = 0; t < p.usedGens; ++t)
        {
            const TexMap& l0 = p.maps[p.coordMap[t]].level[0];
            const float tw = float(l0.mWidth), th = float(l0.mHeight);
            for (u32 k = 0; k < kLanes / 2; ++k)
            {
                if (!((quads >> (2 * k)) & 3))
                {
                    continue;
                }
                const u32 l = 2 * k;
                const float dudx = (rows[0].s[t][l + 1] - rows[0].s[t][l]) * tw;
                const float dvdx = (rows[0].t[t][l + 1] - rows[0].t[t][l]) * th;
                const float dudy = (rows[1].s[t][l] - rows[0].s[t][l]) * tw;
                const float dvdy = (rows[1].t[t][l] - rows[0].t[t][l]) * th;
                const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
                const s32 lod = rho2 > 0.0f ? ToS32(std::log2(rho2) * 128.0f) : -2560;
                rows[0].lod[t][l] = rows[0].lod[t][l + 1] = rows[1].lod[t][l] = rows[1].lod[t][l + 1] = lod;
            }
        }
    };
    auto inTile = [&](s32 bx) { return cover.InTile(p, bx); };
    // The depths of row py's lanes from column bx; with the depth test before
    // shading, the lanes of `live` that fail it are dropped.
    auto depthRow = [&](u32 & live, s32 bx, s32 py) __attribute__((always_inline))
    {
        const float fy = float(py) + 0.5f;
        // Each lane's depth is Clamp(ToS32(tri.z.At(x, y)), 0, 0xFFFFFF), the
        // same single steps in the same order as one pixel's.
        VU z = VU{};
        if (g_bGeneralPaths)
        {
            for (u32 l = 0; l < kLanes && needZ; ++l)
            {
                z[l] = static_cast<u32>(Clamp(ToS32(tri.z.At(float(bx + s32(l)) + 0.5f, fy)), 0, 0xFFFFFF));
            }
            for (u32 l = 0; l < kLanes && zFirst; ++l)
            {
                if (((live >> l) & 1) && !DepthTest(zFunc, z[l], g_pEfbDepth[efb(bx + s32(l), py)]))
                {
                    live &= ~(1u << l);
                }
            }
            return z;
        }
        if (needZ)
        {
            z = LaneDepths(tri, bx, fy);
        }
        if (zFirst)
        {
            const VU stored = StoredDepths(efb(bx, py), live, inTile(bx));
            live &= LaneBits(CompareBy(zFunc, (VS)z, (VS)stored)); // depths of 24 bits
        }
        return z;
    };
    // Shades the lanes of `live` (past the early depth test) in row py from
    // column bx, of depths z.
    auto shadeRow = [&](const LaneInputs& li, u32 live, const VU& z, s32 bx, s32 py)
        __attribute__((always_inline))
    {
        PixelInputs pixels[kLanes];
        bool pixelsReady = false;
        VU texels[16];
        LaneFootprint footprint{};
        const LaneMap* footprintMap = nullptr;
        u32 footprintCoord = 0;
        bool footprintOk = false;
        for (u32 st = 0; st < p.stages; ++st)
        {
            const StagePlan& plan = plans[st];
            const StageInfo& g = p.stage[st];
            if (plan.mKind == kStageWhite || plan.mKind == kStageConstant)
            {
                texels[st] = VU{} + (plan.mKind == kStageWhite ? 0xFFFFFFFFu : plan.mConstant);
                continue;
            }
            bool ok = false;
            if (plan.mKind == kStageLanes)
            {
                const LaneMap& m = plan.mMap;
                if (m.mLinear)
                {
                    if (footprintMap == nullptr || footprintCoord != g.coord ||
                        footprintMap->mWidth != m.mWidth || footprintMap->mHeight != m.mHeight)
                    {
                        footprintOk = LaneFootprintAt(m, li.s[g.coord], li.t[g.coord], footprint);
                        footprintMap = &m;
                        footprintCoord = g.coord;
                    }
                    ok = footprintOk;
                    if (ok)
                    {
                        texels[st] = LinearLanes(m, footprint, live);
                    }
                }
                else
                {
                    ok = NearLanes(m, li.s[g.coord], li.t[g.coord], texels[st]);
                }
                if (ok && !g.texSwapIdentity)
                {
                    texels[st] = SwapLanes(texels[st], g.texSwap);
                }
            }
            if (!ok)
            {
                // One pixel at a time.
                if (!pixelsReady)
                {
                    for (u32 l = 0; l < kLanes; ++l)
                    {
                        if ((live >> l) & 1)
                        {
                            LaneAsPixel(li, l, p.usedGens, p.lodNeeded, pixels[l]);
                        }
                    }
                    pixelsReady = true;
                }
                for (u32 l = 0; l < kLanes; ++l)
                {
                    if ((live >> l) & 1)
                    {
                        FootprintCache cache;
                        texels[st][l] = SampleStage(s, g, maps, p.mapRead, pixels[l], cache);
                    }
                }
            }
        }
        VS colour[4];
        combiner.Run(p, texels, li, colour);
        u32 written = 0;
        if (simpleWrite)
        {
            const VU packed = (VU)colour[0] << 24 | (VU)colour[1] << 16 | (VU)colour[2] << 8 | 0xFF;
            written = AlphaLanes(p, colour[3], live);
            if (written != 0)
            {
                WriteLanes(g_pEfbColour + efb(bx, py), packed, written, inTile(bx));
            }
            if (written != 0 && writeZ)
            {
                WriteLanes(g_pEfbDepth + efb(bx, py), z, written, inTile(bx));
            }
        }
        else if (laneBlend)
        {
            written = BlendLanes(p, colour, live, efb(bx, py), inTile(bx));
            if (written != 0 && writeZ)
            {
                WriteLanes(g_pEfbDepth + efb(bx, py), z, written, inTile(bx));
            }
        }
        else
        {
            for (u32 l = 0; l < kLanes; ++l)
            {
                if (!((live >> l) & 1))
                {
                    continue;
                }
                const Rgba c{{colour[0][l], colour[1][l], colour[2][l], colour[3][l]}};
                if (!p.alphaPass[c.c[3]])
                {
                    continue;
                }
                const s32 px = bx + s32(l);
                const u32 at = efb(px, py);
                if (p.zOn && !p.zEarly && !shown && !DepthTest(p.zFunc, z[l], g_pEfbDepth[at]))
                {
                    continue;
                }
                u32 keep, value;
                WriteMasks(p, plain ? c : Finish(p, s, c, li.qw[l], z[l], g_pEfbColour[at]), u32(px - p.offX),
                           u32(py - p.offY), keep, value);
                g_pEfbColour[at] = (g_pEfbColour[at] & keep) | value;
                if (writeZ)
                {
                    g_pEfbDepth[at] = z[l];
                }
                written |= 1u << l;
            }
        }
        if (done != nullptr && written != 0)
        {
            const s32 column = bx - p.offX - ex0; // of lane 0
            doneRow(py) |= column >= 0 ? written << column : written >> -column;
        }
    };

    for (s32 qy = qy0; qy <= y1; qy += 2)
    {
        const u64 m0 = coverage(qy), m1 = coverage(qy + 1);
        if ((m0 | m1) == 0)
        {
            continue;
        }
        for (u32 bit = 0; qx0 + s32(bit) <= x1; bit += kLanes)
        {
            const u32 cov[2] = {u32((m0 >> bit) & 255), u32((m1 >> bit) & 255)};
            if ((cov[0] | cov[1]) == 0)
            {
                continue;
            }
            const s32 bx = qx0 + s32(bit);
            // The depth test first: a row it leaves empty needs no inputs
            // (unless the LODs need the row).
            u32 live[2] = {cov[0], cov[1]};
            VU z[2] = {};
            for (u32 r = 0; r < 2; ++r)
            {
                if (cov[r] != 0)
                {
                    z[r] = depthRow(live[r], bx, qy + s32(r));
                }
            }
            if ((live[0] | live[1]) == 0 && !p.lodNeeded)
            {
                continue;
            }
            const VF fx = LaneCentres(bx);
            for (u32 r = 0; r < 2; ++r)
            {
                if (live[r] != 0 || p.lodNeeded)
                {
                    rowInputs(rows[r], fx, float(qy + s32(r)) + 0.5f);
                }
            }
            if (p.lodNeeded)
            {
                quadLods(cov[0] | cov[1]);
            }
            for (u32 r = 0; r < 2; ++r)
            {
                if (live[r] != 0)
                {
                    shadeRow(rows[r], live[r], z[r], bx, qy + s32(r));
                }
            }
        }
    }
}

void SetupPlanes(Triangle& tri, const Snapshot* snapshots);

// Queued triangle i with its planes: the first tile to draw it works them
// out; a tile that finds another thread at it waits the moment that takes.
const Triangle& WithPlanes(const Shading& run, u32 i)
{
    std::atomic<u8>& state = run.mPlaneState[i];
    if (state.load(std::memory_order_acquire) != 2)
    {
        u8 expected = 0;
        if (state.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        {
            SetupPlanes(run.mQueue[i], run.mSnapshots);
            state.store(2, std::memory_order_release);
        }
        while (state.load(std::memory_order_acquire) != 2)
        {
            std::this_thread::yield();
        }
    }
    return run.mQueue[i];
}

void SplitTiles(RunState& run, u32 threads)
{
    run.mShareCount = threads < 1 ? 1 : (threads > kMaxShares ? kMaxShares : threads);
    u32 touched = 0;
    for (u32 tile = 0; tile < kTiles; ++tile)
    {
        run.mTouched[touched] = u16(tile);
        touched += run.mBinCount[tile] != 0 ? 1 : 0;
    }
    run.mTouchedCount = touched;
    for (u32 i = 0; i < run.mShareCount; ++i)
    {
        const u64 next = i * touched / run.mShareCount, end = (i + 1) * touched / run.mShareCount;
        run.mShares[i].mLeft.store(end << 32 | next, std::memory_order_relaxed);
    }
}

// The next tile of a share: from its front for its own thread, from its back
// for the others; false once none is left.
bool TakeTile(Share& share, bool own, u32& tile)
{
    u64 left = share.mLeft.load(std::memory_order_relaxed);
    for (;;)
    {
        const u32 next = u32(left), end = u32(left >> 32);
        if (next >= end)
        {
            return false;
        }
        const u64 after = own ? left + 1 : (u64{end - 1} << 32 | next);
        // Released: whoever sees the share empty sees this thread inside the
        // job (HandedOffDone).
        if (share.mLeft.compare_exchange_weak(left, after, std::memory_order_release,
                                              std::memory_order_relaxed))
        {
            tile = own ? next : end - 1;
            return true;
        }
    }
}

// The first of a tile's two passes over a run of triangles the depth test
// alone decides: a triangle's depth test and depth writes; whether it passes
// anywhere.
GX_WIDE_AND_PLAIN bool DepthsInTile(RunState& run, const Triangle& tri, u32 tileX, u32 tileY)
{
    const Prepared& p = run.mPrepared[tri.snapshot];
    TileCover cover;
    if (!cover.Setup(p, tri, tileX, tileY))
    {
        return false;
    }
    bool passed = false;
    for (s32 py = cover.y0; py <= cover.y1; ++py)
    {
        const u64 row = cover.Row(py);
        if (row == 0)
        {
            continue;
        }
        const float fy = float(py) + 0.5f;
        for (u32 bit = 0; cover.qx0 + s32(bit) <= cover.x1; bit += kLanes)
        {
            u32 live = u32((row >> bit) & 255);
            if (live == 0)
            {
                continue;
            }
            const s32 bx = cover.qx0 + s32(bit);
            const u32 efb = EfbAt(p, bx, py);
            const bool inTile = cover.InTile(p, bx);
            const VU z = LaneDepths(tri, bx, fy);
            live &= LaneBits(CompareBy(p.zFunc, (VS)z, (VS)StoredDepths(efb, live, inTile)));
            if (live != 0)
            {
                WriteLanes(g_pEfbDepth + efb, z, live, inTile);
                passed = true;
            }
        }
    }
    return passed;
}

// Draws `count` triangles of a tile's bin that the depth test alone decides
// as drawing them in order would: their depth tests and depth writes first,
// in order; then each, in order, shaded where its depth is the one left (a
// later one of the same depth drawing over it), and not at all where it
// passed nowhere. Each pixel is shaded for the triangles that show there
// (one, but for ties), not for every one that passed there on the way.
void ShowInTile(RunState& run, const u16* bin, u32 count, u32 tx, u32 ty)
{
    const Triangle* tris[kMaxShown];
    u64 passed = 0;
    for (u32 i = 0; i < count; ++i)
    {
        tris[i] = &WithPlanes(run.mShading, bin[i]);
        passed |= u64{DepthsInTile(run, *tris[i], tx, ty)} << i;
    }
    for (u32 i = 0; i < count; ++i)
    {
        if ((passed >> i) & 1)
        {
            ShadeTriangleInTile(run, *tris[i], tx, ty, nullptr, true);
        }
    }
}

void RunTiles(RunState& run)
{
    // The share a thread starts on: the thread that runs commands the first,
    // a worker the one after its index.
    const u32 home = ThreadSlot() % run.mShareCount;
    for (u32 k = 0; k < run.mShareCount; ++k)
    {
        Share& share = run.mShares[(home + k) % run.mShareCount];
        u32 slot = 0;
        while (TakeTile(share, k == 0, slot))
        {
            const u32 tile = run.mTouched[slot];
            const u32 tx = tile % kTilesX, ty = tile / kTilesX;
            const u16* bin = run.mBins + size_t{tile} * kMaxQueued;
            // The last run of triangles that overwrite what they write is
            // drawn last first: a pixel keeps the first colour written.
            const u32 count = run.mBinCount[tile];
            u32 start = count;
            while (start > 0 && run.mPrepared[run.mShading.mQueue[bin[start - 1]].snapshot].overwrites)
            {
                --start;
            }
            start = count - start < 2 ? count : start;
            for (u32 i = 0; i < start;)
            {
                // A run of triangles the depth test alone decides: their
                // depths first, then each shaded where it shows.
                u32 end = i;
                while (end < start && end - i < kMaxShown && !g_bGeneralPaths &&
                       run.mPrepared[run.mShading.mQueue[bin[end]].snapshot].depthDecides)
                {
                    ++end;
                }
                if (end - i >= 2)
                {
                    ShowInTile(run, bin + i, end - i, tx, ty);
                    i = end;
                    continue;
                }
                ShadeTriangleInTile(run, WithPlanes(run.mShading, bin[i]), tx, ty, nullptr);
                ++i;
            }
            u32 done[kTile] = {};
            for (u32 i = count; i-- > start;)
            {
                ShadeTriangleInTile(run, WithPlanes(run.mShading, bin[i]), tx, ty, done);
            }
            if (run.mCopyAfter)
            {
                // Released: whoever counts them all sees the tiles' pixels.
                run.mTilesDone.fetch_add(1, std::memory_order_acq_rel);
            }
        }
    }
}

// The lines of the copy that follows the run, once every tile is drawn. The
// thread that draws the last tile copies; the others watch a moment for it
// and help, or leave it to that one (a thread kept from the processor while
// it waits would keep the job open).
void CopyAfterTiles(RunState& run)
{
    if (!run.mCopyAfter)
    {
        return;
    }
    const auto drawing = [&run]
    { return run.mTilesDone.load(std::memory_order_acquire) != run.mTouchedCount; };
    SpinWhile(drawing);
    if (drawing())
    {
        return;
    }
    const LaterCopy& later = run.mLater;
    for (;;)
    {
        const u32 begin = run.mCopyNext.fetch_add(later.mChunk, std::memory_order_relaxed);
        if (begin >= later.mLines)
        {
            return;
        }
        LaterCopyLines(later, begin, std::min(begin + later.mChunk, later.mLines));
    }
}

// The state writes counted when the last snapshot was found or made.
u64 s_SnapshotWrites = 0;

// Whether the queue (or the snapshot table) is full with no full batch
// waiting in it. Full batches wait while the workers are at the one before;
// they are handed off first, as one drawing thread would have drawn them by
// now, so that only what that thread would hold is then drawn short and runs
// end where they do on any number of threads.
bool QueueFull()
{
    if (s_Queued == kMaxQueued)
    {
        MakeRoom(s_QueueStart);
    }
    return s_Queued == kMaxQueued;
}

bool SnapshotsFull()
{
    if (s_Snapshots == kMaxSnapshots)
    {
        MakeRoom(s_SnapshotStart);
    }
    return s_Snapshots == kMaxSnapshots;
}

u32 TakeSnapshot()
{
    const State& st = *g_pState;
    if (s_Snapshots > s_SnapshotStart)
    {
        if (s_SnapshotWrites == g_StateWrites)
        {
            return s_Snapshots - 1; // nothing written since
        }
        const Snapshot& last = s_pSnapshots[s_Snapshots - 1];
        if (std::memcmp(last.bp, st.bp, sizeof last.bp) == 0 &&
            std::memcmp(last.xfFog, &st.xf[GXXF::kFog], sizeof last.xfFog) == 0)
        {
            s_SnapshotWrites = g_StateWrites;
            return s_Snapshots - 1;
        }
    }
    if (SnapshotsFull())
    {
        FinishDrawing();
    }
    Snapshot& n = s_pSnapshots[s_Snapshots];
    std::memcpy(n.bp, st.bp, sizeof n.bp);
    std::memcpy(n.xfFog, &st.xf[GXXF::kFog], sizeof n.xfFog);
    s_SnapshotWrites = g_StateWrites;
    return s_Snapshots++;
}

// A queued triangle's corner values made planes, in pixel units.
void SetupPlanes(Triangle& tri, const Snapshot* snapshots)
{
    const double x0 = double(tri.x[0]) / 16, y0 = double(tri.y[0]) / 16;
    const double x1 = double(tri.x[1]) / 16, y1 = double(tri.y[1]) / 16;
    const double x2 = double(tri.x[2]) / 16, y2 = double(tri.y[2]) / 16;
    const double det = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    auto plane = [&](Plane& pl)
    {
        const float f0 = pl.a, f1 = pl.b, f2 = pl.c;
        const double da = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / det;
        const double db = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / det;
        pl = Plane{float(da), float(db), float(f0 - da * x0 - db * y0)};
    };
    plane(tri.invW);
    plane(tri.z);
    for (auto& channels : tri.colour)
    {
        for (Plane& pl : channels)
        {
            plane(pl);
        }
    }
    const u32 gens = snapshots[tri.snapshot].bp[GXBP::kGenMode] & 15;
    for (u32 t = 0; t < gens && t < 8; ++t)
    {
        for (Plane& pl : tri.tex[t])
        {
            plane(pl);
        }
    }
}

float PlaneDot(const float plane[4], const Vertex& v)
{
    return plane[0] * v.clip[0] + plane[1] * v.clip[1] + plane[2] * v.clip[2] + plane[3] * v.clip[3];
}

// Every value of a vertex from a towards b by t.
Vertex Lerp(const Vertex& a, const Vertex& b, float t)
{
    Vertex v;
    const float* pa = reinterpret_cast<const float*>(&a);
    const float* pb = reinterpret_cast<const float*>(&b);
    float* pv = reinterpret_cast<float*>(&v);
    for (u32 k = 0; k < sizeof(Vertex) / sizeof(float); ++k)
    {
        pv[k] = pa[k] + (pb[k] - pa[k]) * t;
    }
    return v;
}

// Clips a polygon in clip space against one plane (dot ≥ 0).
u32 ClipPlane(const Vertex* in, u32 n, Vertex* out, const float plane[4])
{
    u32 m = 0;
    for (u32 i = 0; i < n; ++i)
    {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % n];
        const float da = PlaneDot(plane, a), db = PlaneDot(plane, b);
        if (da >= 0.0f)
        {
            out[m++] = a;
        }
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            out[m++] = Lerp(a, b, da / (da - db));
        }
    }
    return m;
}

// Counts the triangle in the queue's next place (tri is that place).
void Queue(Triangle& tri)
{
    tri.snapshot = TakeSnapshot(); // a full table may move the queue on
    if (&s_pQueue[s_Queued] != &tri)
    {
        s_pQueue[s_Queued] = tri;
    }
    s_pPlaneState[s_Queued].store(0, std::memory_order_relaxed);
    ++s_Queued;
    HandOffFullBatch();
}

Triangle* s_pMade = nullptr;
bool* s_pMadeThenNothing = nullptr; // by slot: a set-up that made nothing came next
u32 s_MadeSlots = 0;
thread_local MadeTriangles* t_pMade = nullptr;

// cull: false for the triangles of lines and points, which face either way.
void SetupTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool cull)
{
    const State& st = *g_pState;
    const Vertex* v[3] = {&a, &b, &c};
    float sx[3], sy[3], sz[3], iw[3];
    const float vsx = BitsToFloat(st.xf[GXXF::kViewport]), vsy = BitsToFloat(st.xf[GXXF::kViewport + 1]);
    const float vsz = BitsToFloat(st.xf[GXXF::kViewport + 2]), vox = BitsToFloat(st.xf[GXXF::kViewport + 3]);
    const float voy = BitsToFloat(st.xf[GXXF::kViewport + 4]), voz = BitsToFloat(st.xf[GXXF::kViewport + 5]);
    // Made in the queue's next place (or the thread's next scratch slot),
    // which counts once it is complete.
    MadeTriangles* const made = t_pMade;
    Triangle* place;
    if (made != nullptr)
    {
        if (made->mCount == made->mCapacity)
        {
            made->mOverflow = true;
            return;
        }
        place = &s_pMade[made->mFirst + made->mCount];
        s_pMadeThenNothing[made->mFirst + made->mCount] = false;
    }
    else
    {
        if (QueueFull())
        {
            FinishDrawing();
        }
        place = &s_pQueue[s_Queued];
    }
    // A set-up that makes nothing still draws a full queue first.
    auto nothing = [made]
    {
        if (made != nullptr)
        {
            if (made->mCount == 0)
            {
                made->mLeadingNothing = true;
            }
            else
            {
                s_pMadeThenNothing[made->mFirst + made->mCount - 1] = true;
            }
        }
    };
    Triangle& tri = *place;
    for (u32 i = 0; i < 3; ++i)
    {
        const float w = v[i]->clip[3];
        iw[i] = 1.0f / w;
        sx[i] = vox + vsx * v[i]->clip[0] * iw[i];
        sy[i] = voy + vsy * v[i]->clip[1] * iw[i];
        sz[i] = voz + vsz * v[i]->clip[2] * iw[i];
        const s32 fx = ToS32(std::floor(sx[i] * 16.0f + 0.5f)), fy = ToS32(std::floor(sy[i] * 16.0f + 0.5f));
        if (fx < -kGuard * 16 || fx > kGuard * 16 || fy < -kGuard * 16 || fy > kGuard * 16 ||
            !(sz[i] == sz[i]))
        {
            if (made != nullptr)
            {
                ++made->mBadGeometry;
            }
            else
            {
                ++g_Counters.mBadGeometry;
            }
            nothing();
            return;
        }
        tri.x[i] = fx;
        tri.y[i] = fy;
    }
    tri.area2 = (tri.x[1] - tri.x[0]) * (tri.y[2] - tri.y[0]) - (tri.y[1] - tri.y[0]) * (tri.x[2] - tri.x[0]);
    if (tri.area2 == 0)
    {
        nothing();
        return;
    }
    const u32 cullMode = cull ? (st.bp[GXBP::kGenMode] >> 14) & 3 : GX_CULL_NONE;
    const bool front = tri.area2 > 0;
    if (cullMode == GX_CULL_ALL || (cullMode == GX_CULL_BACK && !front) ||
        (cullMode == GX_CULL_FRONT && front))
    {
        nothing();
        return;
    }
    u32 order[3] = {0, 1, 2};
    if (!front)
    {
        order[1] = 2;
        order[2] = 1;
        std::swap(tri.x[1], tri.x[2]);
        std::swap(tri.y[1], tri.y[2]);
        tri.area2 = -tri.area2;
    }
    for (u32 e = 0; e < 3; ++e)
    {
        const u32 f = (e + 1) % 3;
        const s64 dx = tri.x[f] - tri.x[e], dy = tri.y[f] - tri.y[e];
        tri.topLeft[e] = dy < 0 || (dy == 0 && dx > 0);
    }
    s64 minX = std::min({tri.x[0], tri.x[1], tri.x[2]}), maxX = std::max({tri.x[0], tri.x[1], tri.x[2]});
    s64 minY = std::min({tri.y[0], tri.y[1], tri.y[2]}), maxY = std::max({tri.y[0], tri.y[1], tri.y[2]});
    tri.minX = static_cast<s32>((minX - 8) >> 4);
    tri.maxX = static_cast<s32>((maxX + 8) >> 4);
    tri.minY = static_cast<s32>((minY - 8) >> 4);
    tri.maxY = static_cast<s32>((maxY + 8) >> 4);
    // The attribute planes are worked out on the drawing threads when the
    // queue runs (WithPlanes); until then each holds its corners' values.
    auto corners = [](float f0, float f1, float f2) { return Plane{f0, f1, f2}; };
    const Vertex* o[3] = {v[order[0]], v[order[1]], v[order[2]]};
    const float ow[3] = {iw[order[0]], iw[order[1]], iw[order[2]]};
    tri.invW = corners(ow[0], ow[1], ow[2]);
    tri.z = corners(sz[order[0]], sz[order[1]], sz[order[2]]);
    for (u32 k = 0; k < 2; ++k)
    {
        for (u32 ch = 0; ch < 4; ++ch)
        {
            tri.colour[k][ch] = corners(o[0]->colour[k][ch] * ow[0], o[1]->colour[k][ch] * ow[1],
                                        o[2]->colour[k][ch] * ow[2]);
        }
    }
    const u32 gens = st.bp[GXBP::kGenMode] & 15;
    for (u32 t = 0; t < 8; ++t)
    {
        for (u32 k = 0; k < 3; ++k)
        {
            tri.tex[t][k] =
                t < gens ? corners(o[0]->tex[t][k] * ow[0], o[1]->tex[t][k] * ow[1], o[2]->tex[t][k] * ow[2])
                         : Plane{0.0f, 0.0f, 0.0f};
        }
    }
    if (made != nullptr)
    {
        ++made->mCount;
        return;
    }
    Queue(tri);
}

// Clipping: the depth range, then a guard band.
constexpr float kBand = 16.0f;
constexpr float kPlanes[6][4] = {{0, 0, -1, 0},     {0, 0, 1, 1},     {1, 0, 0, kBand},
                                 {-1, 0, 0, kBand}, {0, 1, 0, kBand}, {0, -1, 0, kBand}};

void Viewport(float& sx, float& sy)
{
    sx = BitsToFloat(g_pState->xf[GXXF::kViewport]);
    sy = BitsToFloat(g_pState->xf[GXXF::kViewport + 1]);
}

// v moved by (dx, dy) screen pixels, in clip space.
Vertex Moved(const Vertex& v, float dx, float dy, float vsx, float vsy)
{
    Vertex o = v;
    o.clip[0] += dx * v.clip[3] / vsx;
    o.clip[1] += dy * v.clip[3] / vsy;
    return o;
}

// The two triangles of the quad a, b, c, d (in order round it).
void DrawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    DrawTriangle(a, b, c, false);
    DrawTriangle(a, c, d, false);
}
} // namespace

void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool cull)
{
    EnsureBuffers();
    const Vertex* corners[3] = {&a, &b, &c};
    bool inside = true;
    for (const auto& p : kPlanes)
    {
        for (u32 i = 0; i < 3 && inside; ++i)
        {
            const float* q = corners[i]->clip;
            inside = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3] >= 0.0f;
        }
    }
    const bool wPositive = a.clip[3] > 0.0f && b.clip[3] > 0.0f && c.clip[3] > 0.0f;
    if (inside && wPositive)
    {
        SetupTriangle(a, b, c, cull);
        return;
    }
    Vertex poly[2][16];
    poly[0][0] = a;
    poly[0][1] = b;
    poly[0][2] = c;
    u32 n = 3, cur = 0;
    for (const auto& p : kPlanes)
    {
        n = ClipPlane(poly[cur], n, poly[1 - cur], p);
        cur = 1 - cur;
        if (n < 3)
        {
            return;
        }
    }
    for (u32 i = 1; i + 1 < n; ++i)
    {
        if (poly[cur][0].clip[3] > 0.0f && poly[cur][i].clip[3] > 0.0f && poly[cur][i + 1].clip[3] > 0.0f)
        {
            SetupTriangle(poly[cur][0], poly[cur][i], poly[cur][i + 1], cull);
        }
    }
}

void ReserveMadeTriangles(u32 slots)
{
    EnsureBuffers();
    if (slots <= s_MadeSlots)
    {
        return;
    }
    std::free(s_pMade);
    std::free(s_pMadeThenNothing);
    s_pMade = static_cast<Triangle*>(std::calloc(slots, sizeof(Triangle)));
    s_pMadeThenNothing = static_cast<bool*>(std::calloc(slots, sizeof(bool)));
    if (!s_pMade || !s_pMadeThenNothing)
    {
        OSPanic("GX", __LINE__, "host memory ran out for %u triangle slots", slots);
    }
    s_MadeSlots = slots;
}

void SetMadeTriangles(MadeTriangles* made)
{
    t_pMade = made;
}

// The bytes of a made triangle worth copying: the state stands through a
// run, and no triangle of it reads the coordinate planes past the generators
// there are.
size_t MadeBytes()
{
    const u32 gens = std::min(g_pState->bp[GXBP::kGenMode] & 15, 8u);
    return offsetof(Triangle, tex) + gens * sizeof(Triangle::tex[0]);
}

bool QueueMadeTogether(u32 draws, u32 total, const MadeTriangles& (*made)(u32 draw))
{
    // Room to spare: no set-up of the run, made or not, finds the queue full.
    if (s_Queued + total >= kMaxQueued)
    {
        MakeRoom(s_QueueStart);
        if (s_Queued + total >= kMaxQueued)
        {
            return false;
        }
    }
    u32 bad = 0;
    for (u32 k = 0; k < draws; ++k)
    {
        bad += made(k).mBadGeometry;
    }
    g_Counters.mBadGeometry += bad;
    if (total == 0)
    {
        return true;
    }
    // Nothing is written in between, so every triangle of the run takes the
    // snapshot the first takes (which draws the queue first if the table is
    // full).
    const u32 snapshot = TakeSnapshot();
    const u32 base = s_Queued;
    const size_t bytes = MadeBytes();
    ParallelRows(draws, 16,
                 [&](u32 begin, u32 end)
                 {
                     for (u32 k = begin; k < end; ++k)
                     {
                         const MadeTriangles& m = made(k);
                         for (u32 i = 0; i < m.mCount; ++i)
                         {
                             Triangle& tri = s_pQueue[base + m.mAt + i];
                             std::memcpy(&tri, &s_pMade[m.mFirst + i], bytes);
                             tri.snapshot = snapshot;
                             s_pPlaneState[base + m.mAt + i].store(0, std::memory_order_relaxed);
                         }
                     }
                 });
    s_Queued += total;
    HandOffFullBatch();
    return true;
}

void QueueMadeTriangles(const MadeTriangles& made)
{
    if (made.mLeadingNothing && QueueFull())
    {
        FinishDrawing();
    }
    const size_t bytes = MadeBytes();
    for (u32 i = made.mFirst; i < made.mFirst + made.mCount; ++i)
    {
        if (QueueFull())
        {
            FinishDrawing();
        }
        Triangle& tri = s_pQueue[s_Queued];
        std::memcpy(&tri, &s_pMade[i], bytes);
        Queue(tri);
        if (s_pMadeThenNothing[i] && QueueFull())
        {
            FinishDrawing();
        }
    }
    g_Counters.mBadGeometry += made.mBadGeometry;
}

// A line is the quad of its end points moved half its width either way along
// the minor axis (y for a line at least as wide as it is tall, else x); a
// point is the square of its size centred on it. Widths and sizes are in
// sixths of a pixel. Their pixels are those of the two triangles.
void DrawLine(const Vertex& a, const Vertex& b)
{
    EnsureBuffers();
    const u32 width = g_pState->bp[GXBP::kLinePoint] & 255;
    float vsx, vsy;
    Viewport(vsx, vsy);
    if (width == 0 || vsx == 0.0f || vsy == 0.0f)
    {
        return;
    }
    Vertex p = a, q = b;
    for (u32 i = 0; i < 2; ++i) // the depth range
    {
        const float dp = PlaneDot(kPlanes[i], p), dq = PlaneDot(kPlanes[i], q);
        if (dp < 0.0f && dq < 0.0f)
        {
            return;
        }
        if (dp < 0.0f)
        {
            p = Lerp(p, q, dp / (dp - dq));
        }
        else if (dq < 0.0f)
        {
            q = Lerp(q, p, dq / (dq - dp));
        }
    }
    if (!(p.clip[3] > 0.0f && q.clip[3] > 0.0f))
    {
        return;
    }
    const float dx = vsx * (q.clip[0] / q.clip[3] - p.clip[0] / p.clip[3]);
    const float dy = vsy * (q.clip[1] / q.clip[3] - p.clip[1] / p.clip[3]);
    const float h = float(width) / 12.0f;
    const bool wide = std::fabs(dx) >= std::fabs(dy);
    const float mx = wide ? 0.0f : h, my = wide ? h : 0.0f;
    DrawQuad(Moved(p, -mx, -my, vsx, vsy), Moved(p, mx, my, vsx, vsy), Moved(q, mx, my, vsx, vsy),
             Moved(q, -mx, -my, vsx, vsy));
}

void DrawPoint(const Vertex& a)
{
    EnsureBuffers();
    const u32 size = (g_pState->bp[GXBP::kLinePoint] >> 8) & 255;
    float vsx, vsy;
    Viewport(vsx, vsy);
    if (size == 0 || vsx == 0.0f || vsy == 0.0f || !(a.clip[3] > 0.0f) || PlaneDot(kPlanes[0], a) < 0.0f ||
        PlaneDot(kPlanes[1], a) < 0.0f)
    {
        return;
    }
    const float h = float(size) / 12.0f;
    DrawQuad(Moved(a, -h, -h, vsx, vsy), Moved(a, h, -h, vsx, vsy), Moved(a, h, h, vsx, vsy),
             Moved(a, -h, h, vsx, vsy));
}

u32 ParallelThreads()
{
    const u32 threads = ThreadsWanted();
    StartWorkers(threads);
    return threads > 1 ? std::min(s_Pool.mThreads, threads - 1) + 1 : 1;
}

// Hands job(context) to `threads` − 1 workers (started already).
void StartWorkersOn(void (*job)(void*), void* context, u32 threads)
{
    OSLockMutex(&s_Pool.mLock);
    s_Pool.mActive = threads - 1;
    s_Pool.mJob = job;
    s_Pool.mContext = context;
    const u64 generation = s_Pool.mGeneration.load(std::memory_order_relaxed) + 1;
    s_Pool.mEntry.store((generation & 0xFFFFFFFFu) << 32, std::memory_order_relaxed);
    s_Pool.mLeft.store(0, std::memory_order_relaxed);
    s_Pool.mGeneration.store(generation, std::memory_order_release);
    const u32 woken = WaitForEveryWorker() ? s_Pool.mThreads : std::min(kWakers, threads - 1);
    for (u32 i = 0; i < woken; ++i)
    {
        OSSignalCond(&s_Pool.mWake[i]);
    }
    OSUnlockMutex(&s_Pool.mLock);
}

// Once all the last job's work is taken: closes it and waits for the workers
// that went into it.
void WaitForWorkers()
{
    const auto inside = [] { return (s_Pool.mEntry.load(std::memory_order_acquire) & kEntryCount) != 0; };
    const auto waiting = [&inside] {
        return WaitForEveryWorker() ? s_Pool.mLeft.load(std::memory_order_acquire) != s_Pool.mActive
                                    : inside();
    };
    if (!WaitForEveryWorker())
    {
        s_Pool.mEntry.fetch_or(kEntryClosed, std::memory_order_acq_rel);
    }
    SpinWhile(waiting);
    OSLockMutex(&s_Pool.mLock);
    while (waiting())
    {
        OSWaitCond(&s_Pool.mDone, &s_Pool.mLock);
    }
    OSUnlockMutex(&s_Pool.mLock);
}

// A batch of triangles is with the workers (HandOffFullBatch).
bool s_bHandedOff = false;

void RunParallel(void (*job)(void*), void* context)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // While the workers shade a batch handed off (or copies wait for them),
    // the caller does the job alone: it shares out its work itself.
    const u32 threads = s_bHandedOff || g_LaterCopies != 0 ? 1 : ParallelThreads();
    if (threads == 1)
    {
        job(context);
        return;
    }
    StartWorkersOn(job, context, threads);
    job(context);
    WaitForWorkers();
}

// ---- repeated runs --------------------------------------------------------------

// A run drawn before: what it started from, its triangles and their state,
// the texture and palette bytes it read, and what it left.
struct RunRecord
{
    u64 mBefore = 0, mAfter = 0; // frame-buffer pictures; mBefore 0: no record
    u64 mUsed = 0;
    u32 mQueued = 0, mSnapshots = 0, mCapacity = 0;
    Triangle* mQueue = nullptr;
    Snapshot* mSnapshotTable = nullptr; // kMaxSnapshots
    KeptBytes mRead;
};
constexpr u32 kRunRecords = 8;
RunRecord s_Runs[kRunRecords];
u64 s_RunClock = 0;
// Work of runs not recorded: a run is recorded the second time its work is
// seen, so that a picture that changes every frame costs no records.
constexpr u32 kSeenRuns = 32;
u64 s_Seen[kSeenRuns];
u32 s_SeenNext = 0;
// A run reading more than this is not recorded.
constexpr size_t kMaxRecordedRead = size_t{4} << 20;

template <typename T> bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Equal as drawn: the corner values (planes before set-up), each field alone
// so that padding never matters, and the coordinate planes shading reads.
bool SameTriangle(const Triangle& a, const Triangle& b, const Snapshot* snapshots)
{
    if (!(SameBytes(a.x, b.x) && SameBytes(a.y, b.y) && a.area2 == b.area2 &&
          SameBytes(a.topLeft, b.topLeft) && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX &&
          a.maxY == b.maxY && SameBytes(a.invW, b.invW) && SameBytes(a.z, b.z) &&
          SameBytes(a.colour, b.colour) && a.snapshot == b.snapshot))
    {
        return false;
    }
    const u32 gens = snapshots[a.snapshot].bp[GXBP::kGenMode] & 15;
    return std::memcmp(a.tex, b.tex, sizeof a.tex[0] * (gens < 8 ? gens : 8)) == 0;
}

// The queued run's work in a word, to tell runs seen before (a match is
// checked in full).
u64 RunWork(const Shading& run)
{
    u64 h = 14695981039346656037ull;
    auto mix = [&](u64 v) { h = (h ^ v) * 1099511628211ull; };
    mix(run.mQueued);
    mix(run.mSnapshotCount);
    for (u32 i = 0; i < run.mSnapshotCount; ++i)
    {
        for (u32 v : run.mSnapshots[i].bp)
        {
            mix(v);
        }
    }
    for (u32 i = 0; i < run.mQueued && i < 256; ++i)
    {
        const Triangle& t = run.mQueue[i];
        mix(u64(t.x[0]) ^ u64(t.y[1]) << 20 ^ u64(t.x[2]) << 40);
        mix(u64(t.y[0]) ^ u64(t.x[1]) << 20 ^ u64(t.y[2]) << 40);
        mix(u64(u32(t.minX)) << 32 | u32(t.maxY));
    }
    return h;
}

// Keeps what the prepared run reads: every level of every map a combiner
// argument or an indirect stage samples (the others are never read), and a
// colour-indexed level's palette slot.
bool KeepReads(KeptBytes& read, const RunState& run)
{
    read.Clear();
    for (u32 i = 0; i < run.mShading.mSnapshotCount; ++i)
    {
        const Prepared& p = run.mPrepared[i];
        for (u32 m = 0; m < 8; ++m)
        {
            for (u32 l = 0; p.mapSampled[m] && l < p.maps[m].levels; ++l)
            {
                const TexMap& t = p.maps[m].level[l];
                if (!read.Add(t.mImage, t.mImageBytes))
                {
                    return false;
                }
                if (HasPalette(t))
                {
                    const u32 slot = u32((t.mTlut - g_pState->tlut[0]) / 16384);
                    if (!read.Add(g_pState->tlut[slot], sizeof g_pState->tlut[slot]) ||
                        !read.Add(&g_pState->tlutFormat[slot], sizeof g_pState->tlutFormat[slot]))
                    {
                        return false;
                    }
                }
            }
        }
        if (read.mUsed > kMaxRecordedRead)
        {
            return false;
        }
    }
    return true;
}

// A record of the queued (prepared) run on what the frame buffer holds now:
// the frame buffer then holds what it left.
bool RunRepeats(const Shading& run)
{
    const u64 before = EfbName();
    if (!g_bRepeats || before == 0)
    {
        return false;
    }
    for (RunRecord& r : s_Runs)
    {
        if (r.mBefore != before || r.mQueued != run.mQueued || r.mSnapshots != run.mSnapshotCount ||
            std::memcmp(r.mSnapshotTable, run.mSnapshots, run.mSnapshotCount * sizeof(Snapshot)) != 0)
        {
            continue;
        }
        bool same = true;
        for (u32 i = 0; i < run.mQueued && same; ++i)
        {
            same = SameTriangle(r.mQueue[i], run.mQueue[i], run.mSnapshots);
        }
        if (same && r.mRead.Same() && EfbBecomes(r.mAfter))
        {
            r.mUsed = ++s_RunClock;
            ++g_Counters.mRepeats;
            return true;
        }
    }
    return false;
}

// Starts a record of the queued (prepared) run before it is drawn, when its
// work was seen before; null: not recorded.
RunRecord* RecordRun(const RunState& state)
{
    const Shading& run = state.mShading;
    if (!g_bRepeats)
    {
        return nullptr;
    }
    const u64 work = RunWork(run);
    if (std::find(std::begin(s_Seen), std::end(s_Seen), work) == std::end(s_Seen))
    {
        s_Seen[s_SeenNext] = work;
        s_SeenNext = (s_SeenNext + 1) % kSeenRuns;
        return nullptr;
    }
    RunRecord* r = &s_Runs[0];
    for (RunRecord& other : s_Runs)
    {
        r = other.mUsed < r->mUsed ? &other : r;
    }
    r->mBefore = 0;
    if (r->mSnapshotTable == nullptr)
    {
        r->mSnapshotTable = static_cast<Snapshot*>(std::malloc(kMaxSnapshots * sizeof(Snapshot)));
    }
    if (r->mCapacity < run.mQueued)
    {
        std::free(r->mQueue);
        r->mQueue = static_cast<Triangle*>(std::malloc(run.mQueued * sizeof(Triangle)));
        r->mCapacity = r->mQueue != nullptr ? run.mQueued : 0;
    }
    if (r->mSnapshotTable == nullptr || r->mQueue == nullptr || !KeepReads(r->mRead, state))
    {
        return nullptr;
    }
    const u64 before = KeepEfb();
    if (before == 0)
    {
        return nullptr;
    }
    std::copy_n(run.mQueue, run.mQueued, r->mQueue);
    std::memcpy(r->mSnapshotTable, run.mSnapshots, run.mSnapshotCount * sizeof(Snapshot));
    r->mQueued = run.mQueued;
    r->mSnapshots = run.mSnapshotCount;
    r->mBefore = before;
    r->mUsed = ++s_RunClock;
    return r;
}

// After a run was drawn: the frame buffer's name, and the run's record when
// one was started.
void RunDrawn(RunRecord* record)
{
    EfbChanged(record != nullptr);
    if (record != nullptr)
    {
        record->mAfter = EfbName();
        record->mBefore = record->mAfter != 0 ? record->mBefore : 0;
    }
}

// ---- batches handed off ---------------------------------------------------------

// Draws the queued triangles here and now, with the workers.
void DrawQueued();

// While the processor runs commands, every kHandOff triangles queued, and the
// triangles queued before a texture copy (CopyWithDrawing), are handed to the
// workers as a run of their own and shaded while it sets up the next. A run
// drawn there gives the pixels the longer run would (each tile draws its
// triangles in order, as it does wherever drawing is waited for); it reads
// textures and palettes as they were at its commands, since every other
// command that changes them waits for drawing and a run is prepared only
// once the job before it, copy and all, is joined (or beside a run drawn
// early, which has no copy); and the processor waits for the batch before it
// returns to the caller. With
// one drawing thread a batch is drawn where it would be handed off, so runs
// end at the same places on any number of threads.
constexpr u32 kHandOff = 256;
bool g_bHandOffs = false;
RunRecord* s_pHandedOffRecord = nullptr;
// The run with the workers while s_bHandedOff.
RunState* s_pWithWorkers = nullptr;

// The workers' job for a run handed off: its tiles, then its copy.
void DrawHandedOff(void* state)
{
    RunState& run = *static_cast<RunState*>(state);
    RunTiles(run);
    CopyAfterTiles(run);
}

void HandOffRun(RunState& state, u32 threads)
{
    s_pWithWorkers = &state;
    StartWorkersOn(&DrawHandedOff, &state, threads);
    s_bHandedOff = true;
}

// Draws `run` with the workers; with handOff and more than one drawing
// thread, hands it to them instead and returns while they shade it
// (s_bHandedOff). While the workers have a run drawn early, it is drawn here
// alone.
void DrawRun(const Shading& run, bool handOff)
{
    RunState& state = s_RunStates[kInOrder];
    const u32 threads = ParallelThreads();
    PrepareRun(state, run, threads);
    if (RunRepeats(run))
    {
        return;
    }
    RunRecord* const record = RecordRun(state);
    EfbLive();
    if (handOff && threads > 1 && !s_bHandedOff)
    {
        s_pHandedOffRecord = record;
        HandOffRun(state, threads);
        return;
    }
    RunParallel([](void*) { RunTiles(s_RunStates[kInOrder]); }, nullptr);
    RunDrawn(record);
}

// Draws (or hands off) the `count` queued triangles from `at` as a run over
// the snapshots [first, end), their snapshot numbers counted from first's.
void DrawBatch(u32 at, u32 count, u32 first, u32 end, bool handOff)
{
    for (u32 i = at; i < at + count && first != 0; ++i)
    {
        s_pQueue[i].snapshot -= first;
    }
    DrawRun(Shading{s_pSnapshots + first, s_pQueue + at, s_pPlaneState + at, count, end - first}, handOff);
}

// Whether the workers are through the run handed off (true when none is):
// every tile taken, and then no worker inside the job (a tile is taken only
// from inside). Asked as each triangle is queued: a worker inside says no
// without a look at the shares, whose lines the workers keep changing.
bool HandedOffDone()
{
    if (!s_bHandedOff)
    {
        return true;
    }
    const auto inside = [] { return (s_Pool.mEntry.load(std::memory_order_acquire) & kEntryCount) != 0; };
    if (inside())
    {
        return false;
    }
    const RunState& run = *s_pWithWorkers;
    for (u32 i = 0; i < run.mShareCount; ++i)
    {
        const u64 left = run.mShares[i].mLeft.load(std::memory_order_acquire);
        if (u32(left) < u32(left >> 32))
        {
            return false;
        }
    }
    return !inside();
}

// The span of the copies still waiting in the queue (LaterSpan).
void SpanWaitingCopies();

// The copy after `run` is done.
void LaterCopyFinished(RunState& run)
{
    run.mCopyAfter = false;
    --g_LaterCopies;
    SpanWaitingCopies();
}

// Waits for the run with the workers, taking what tiles are left.
void JoinHandedOff()
{
    if (!s_bHandedOff)
    {
        return;
    }
    RunState& run = *s_pWithWorkers;
    RunTiles(run); // what tiles are left
    CopyAfterTiles(run);
    WaitForWorkers();
    s_bHandedOff = false;
    s_pWithWorkers = nullptr;
    RunDrawn(s_pHandedOffRecord);
    s_pHandedOffRecord = nullptr;
    if (run.mCopyAfter)
    {
        LaterCopyFinished(run);
    }
}

// The copies waiting in the queue, in order (CopyWithDrawing): each at the
// place in the queue where the run before it ends.
struct WaitingCopy
{
    u32 mAt;
    LaterCopy mCopy;
};
WaitingCopy s_Copies[kMaxLaterCopies];
u32 s_CopyFirst = 0, s_CopyCount = 0;
u32 s_CopySlot = 0; // the next copy's slot

void SpanWaitingCopies()
{
    LaterSpan span;
    for (u32 k = 0; k < s_CopyCount; ++k)
    {
        const LaterCopy& c = s_Copies[(s_CopyFirst + k) % kMaxLaterCopies].mCopy;
        span.Add(c.mOut, c.mBytes);
    }
    g_LaterSpan = span;
}

// Whether the run from `at` waits in the queue whole: a full batch, or the
// triangles before a copy.
bool RunWaits(u32 at)
{
    return s_Queued - at >= kHandOff || (s_CopyCount != 0 && s_Copies[s_CopyFirst].mAt - at < kHandOff);
}

// ---- runs drawn early -------------------------------------------------------------
//
// A run before a copy covers few tiles, and the next such run redraws them
// after the copy reads them: a chain of them would keep most workers idle,
// and the full batches queued behind it waiting. So when the run before a
// copy is handed off, the full batches waiting after it that need nothing
// still pending before them are drawn early, as one run with the workers,
// while the runs ahead of them are drawn here, each with its copy as it
// comes; the queue's walk then passes over them. A batch needs nothing
// pending when none of its tiles is a tile a run before it draws or a copy
// before it reads (and clears), and none of the texture levels it samples
// overlaps where such a copy writes: then no pixel or texel it reads or
// writes is one those change, and its pixels are the ones drawn in order.
// Repeats keep names of whole pictures, so with repeats on nothing is drawn
// early; nor in lockstep, where the joins stay where they always were.

// A run drawn early: whole batches from mAt, its triangles' snapshot numbers
// counted from mFirstSnapshot's.
struct EarlyRun
{
    u32 mAt, mCount, mFirstSnapshot;
};
constexpr u32 kMaxEarly = 4;
EarlyRun s_Early[kMaxEarly];
u32 s_EarlyCount = 0;
// A batch found to sample what a copy before it writes: not looked at again
// (its place is forgotten when the queue starts again).
u32 s_RefusedAt = ~0u;

EarlyRun* EarlyAt(u32 at)
{
    for (u32 i = 0; i < s_EarlyCount; ++i)
    {
        if (s_Early[i].mAt == at)
        {
            return &s_Early[i];
        }
    }
    return nullptr;
}

void DropEarly(EarlyRun* early)
{
    *early = s_Early[--s_EarlyCount];
}

// Whether the early run from `at` is the one with the workers.
bool EarlyWithWorkers(u32 at)
{
    return s_bHandedOff && s_pWithWorkers == &s_RunStates[kEarly] &&
           s_RunStates[kEarly].mShading.mQueue == s_pQueue + at;
}

// f(tile) for every tile one of the queued triangles [at, at + count) touches
// (the snapshots as queued), until f says false; false then.
template <typename F> bool EachTile(u32 at, u32 count, const F& f)
{
    u32 scissorOf = ~0u;
    s32 scissor[4] = {}, offX = 0, offY = 0;
    for (u32 i = at; i < at + count; ++i)
    {
        const Triangle& tri = s_pQueue[i];
        if (tri.snapshot != scissorOf)
        {
            scissorOf = tri.snapshot;
            ScissorOf(s_pSnapshots[tri.snapshot], scissor, offX, offY);
        }
        s32 r[4];
        if (!EfbRect(scissor, offX, offY, tri, r))
        {
            continue;
        }
        for (u32 ty = u32(r[1]) / kTile; ty <= u32(r[3]) / kTile; ++ty)
        {
            for (u32 tx = u32(r[0]) / kTile; tx <= u32(r[2]) / kTile; ++tx)
            {
                if (!f(ty * kTilesX + tx))
                {
                    return false;
                }
            }
        }
    }
    return true;
}

void MarkSource(const LaterCopy& copy, bool* tiles)
{
    const u32* r = copy.mSource;
    for (u32 ty = r[1] / kTile; r[3] > r[1] && ty <= (r[3] - 1) / kTile; ++ty)
    {
        for (u32 tx = r[0] / kTile; r[2] > r[0] && tx <= (r[2] - 1) / kTile; ++tx)
        {
            tiles[ty * kTilesX + tx] = true;
        }
    }
}

// Whether the queued snapshots [first, end) sample a texture level one of
// the copies writes into (worked out in the early run's state, unused while
// nothing is with the workers).
bool SamplesCopies(u32 first, u32 end, const LaterCopy* const* copies, u32 copyCount)
{
    RunState& scratch = s_RunStates[kEarly];
    EnsureRunBuffers(scratch);
    for (u32 i = first; i < end; ++i)
    {
        scratch.mDecodedCount = 0;
        Prepared& p = scratch.mPrepared[0];
        Prepare(scratch, s_pSnapshots[i], p);
        for (u32 m = 0; m < 8; ++m)
        {
            for (u32 l = 0; p.mapRead[m] && l < p.maps[m].levels; ++l)
            {
                const TexMap& t = p.maps[m].level[l];
                for (u32 k = 0; k < copyCount && t.mImage != nullptr; ++k)
                {
                    if (t.mImage < copies[k]->mOut + copies[k]->mBytes &&
                        copies[k]->mOut < t.mImage + t.mImageBytes)
                    {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// As the run in order [at, at + count) before its copy is handed off (run):
// draws early, with the workers, the full batches after it that need nothing
// pending (contiguous ones as one run); false when there are none.
bool DrawEarly(u32 at, u32 count, const RunState& run, u32 threads)
{
    if (g_bRepeats || WaitForEveryWorker() || threads < 2 || s_EarlyCount == kMaxEarly || !run.mCopyAfter)
    {
        return false;
    }
    bool pending[kTiles] = {};
    const auto mark = [&pending](u32 tile)
    {
        pending[tile] = true;
        return true;
    };
    const LaterCopy* copies[kMaxLaterCopies + 1];
    u32 copyCount = 0;
    EachTile(at, count, mark);
    MarkSource(run.mLater, pending);
    copies[copyCount++] = &run.mLater;
    u32 next = s_CopyFirst, left = s_CopyCount; // the copies waiting
    u32 from = 0, batches = 0;
    for (u32 pos = at + count;;)
    {
        if (const EarlyRun* early = EarlyAt(pos))
        {
            if (batches != 0)
            {
                break;
            }
            pos += early->mCount; // drawn already
            continue;
        }
        const bool copyAfter = left != 0 && s_Copies[next].mAt - pos < kHandOff;
        if (!copyAfter && s_Queued - pos < kHandOff)
        {
            break; // not waiting whole
        }
        const u32 n = copyAfter ? s_Copies[next].mAt - pos : kHandOff;
        bool early = !copyAfter && pos != s_RefusedAt &&
                     EachTile(pos, n, [&pending](u32 tile) { return !pending[tile]; });
        if (early &&
            SamplesCopies(s_pQueue[pos].snapshot, s_pQueue[pos + n - 1].snapshot + 1, copies, copyCount))
        {
            s_RefusedAt = pos;
            early = false;
        }
        if (early)
        {
            from = batches == 0 ? pos : from;
            ++batches;
            pos += n;
            continue;
        }
        if (batches != 0)
        {
            break;
        }
        EachTile(pos, n, mark);
        if (copyAfter)
        {
            MarkSource(s_Copies[next].mCopy, pending);
            copies[copyCount++] = &s_Copies[next].mCopy;
            next = (next + 1) % kMaxLaterCopies;
            --left;
        }
        pos += n;
    }
    if (batches == 0)
    {
        return false;
    }
    const u32 total = batches * kHandOff;
    const u32 first = s_pQueue[from].snapshot, end = s_pQueue[from + total - 1].snapshot + 1;
    s_Early[s_EarlyCount++] = EarlyRun{from, total, first};
    for (u32 i = from; i < from + total; ++i)
    {
        s_pQueue[i].snapshot -= first;
    }
    RunState& state = s_RunStates[kEarly];
    PrepareRun(state,
               Shading{s_pSnapshots + first, s_pQueue + from, s_pPlaneState + from, total, end - first},
               threads);
    state.mCopyAfter = false;
    EfbLive();
    HandOffRun(state, threads);
    return true;
}

// Runs end every kHandOff triangles however they were queued (one at a time,
// or a run of draws at once), or at the next waiting copy. Each batch is handed off where it lies in the
// queue, its snapshot numbers counted from its first triangle's (the table
// one drawing thread would have made for it); the triangles past it stay
// where they are and are the queue from then on, so a hand-off copies
// nothing.
//
// While the workers are still at the batch before, the full ones wait in the
// queue and the processor goes on: it hands the next to the workers once they
// are through, rather than drawing what they have left itself (in lockstep,
// where the joins stay where they always were, it waits for them at once).
// all: every full batch and every run before a waiting copy now, each after
// the one before (the batches still waiting before the processor waits for
// drawing). While the workers have a run drawn early, the runs before it are
// drawn here.
void HandOffBatches(bool all)
{
    if (!g_bHandOffs || !RunWaits(s_QueueStart))
    {
        return;
    }
    const bool queueAfter = !all && !WaitForEveryWorker();
    if (queueAfter && !HandedOffDone())
    {
        return;
    }
    Triangle* const queue = s_pQueue;
    RunState& run = s_RunStates[kInOrder];
    u32 at = s_QueueStart;
    while (RunWaits(at))
    {
        if (EarlyRun* early = EarlyAt(at))
        {
            if (EarlyWithWorkers(at))
            {
                if (queueAfter && !HandedOffDone())
                {
                    break;
                }
                JoinHandedOff();
            }
            at += early->mCount;
            DropEarly(early);
            continue;
        }
        // Beside a run drawn early: drawn here, unless the workers are
        // through it.
        const bool beside = s_bHandedOff && s_pWithWorkers == &s_RunStates[kEarly] && !HandedOffDone();
        if (!beside)
        {
            JoinHandedOff();
        }
        u32 count = kHandOff;
        if (s_CopyCount != 0 && s_Copies[s_CopyFirst].mAt - at < kHandOff)
        {
            // The run before a copy, and the copy after it.
            const WaitingCopy& copy = s_Copies[s_CopyFirst];
            count = copy.mAt - at;
            run.mLater = copy.mCopy;
            run.mCopyAfter = true;
            run.mTilesDone.store(0, std::memory_order_relaxed);
            run.mCopyNext.store(0, std::memory_order_relaxed);
            s_CopyFirst = (s_CopyFirst + 1) % kMaxLaterCopies;
            --s_CopyCount;
        }
        const u32 first = queue[at].snapshot, end = queue[at + count - 1].snapshot + 1;
        if (!beside)
        {
            DrawEarly(at, count, run, ParallelThreads());
        }
        DrawBatch(at, count, first, end, true);
        if (run.mCopyAfter && s_pWithWorkers != &run)
        {
            // Drawn here: the copy follows at once.
            LaterCopyLines(run.mLater, 0, run.mLater.mLines);
            LaterCopyFinished(run);
        }
        at += count;
        if (queueAfter && s_pWithWorkers == &run)
        {
            break;
        }
    }
    if (at != s_Queued)
    {
        s_QueueStart = at;
        const EarlyRun* early = EarlyAt(at);
        s_SnapshotStart = early != nullptr ? early->mFirstSnapshot : queue[at].snapshot;
        return;
    }
    // Nothing left: the queue starts again at the front of the other buffers
    // while the workers have the last batch (or of these when it was drawn
    // here).
    if (s_bHandedOff)
    {
        std::swap(s_pQueue, s_pSpareQueue);
        std::swap(s_pSnapshots, s_pSpareSnapshots);
        std::swap(s_pPlaneState, s_pSparePlaneState);
    }
    s_QueueStart = s_Queued = 0;
    s_SnapshotStart = s_Snapshots = 0;
    s_RefusedAt = ~0u;
}

// Into the other buffers while the workers have a batch: it lies in these,
// before the queue's start (a batch is handed off only after the one before is
// joined, and from the buffers the queue is in; the queue starts again in the
// other buffers only when nothing is left, at the front). No run drawn early
// lies in the queue: every waiting run was handed off first (MakeRoom).
void MoveRestToFront()
{
    Triangle* const queue = s_pQueue;
    Snapshot* const snapshots = s_pSnapshots;
    const u32 rest = s_Queued - s_QueueStart, carried = s_Snapshots - s_SnapshotStart;
    if (s_bHandedOff)
    {
        std::swap(s_pQueue, s_pSpareQueue);
        std::swap(s_pSnapshots, s_pSpareSnapshots);
        std::swap(s_pPlaneState, s_pSparePlaneState);
    }
    std::memmove(s_pQueue, queue + s_QueueStart, size_t{rest} * sizeof(Triangle));
    std::memmove(s_pSnapshots, snapshots + s_SnapshotStart, size_t{carried} * sizeof(Snapshot));
    for (u32 i = 0; i < rest; ++i)
    {
        s_pQueue[i].snapshot -= s_SnapshotStart;
        s_pPlaneState[i].store(0, std::memory_order_relaxed);
    }
    s_QueueStart = 0;
    s_Queued = rest;
    s_SnapshotStart = 0;
    s_Snapshots = carried;
    s_RefusedAt = ~0u;
}

void HandOffFullBatch()
{
    HandOffBatches(false);
}

void HandOffWaiting()
{
    HandOffBatches(true);
}

void MakeRoom(const u32& start)
{
    HandOffWaiting();
    if (start != 0)
    {
        MoveRestToFront();
    }
}

void FinishHandedOff()
{
    HandOffWaiting();
    JoinHandedOff();
}

// While the processor runs commands (outside lockstep, with more than one
// drawing thread), a texture copy waits in the queue after the triangles
// queued before it: they are a run of their own, as FinishDrawing would draw
// them, handed to the workers with the copy as one job (HandOffBatches), and
// the processor goes on to the commands after it (a copy's run is short:
// most of it would otherwise be the processor waiting). Every later run, copy
// done as it comes, wait for drawing or read of the frame buffer comes after
// it, as it does after a batch; a read of console memory a copy writes waits
// for it too (WaitForCopyInto). The pixels and the copy's bytes are those the
// copy made as it came: its run ends where one thread ends it, and the copy
// is worked out from the state its command saw.
bool CopyWithDrawing(u32 control)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    if (!g_bHandOffs || WaitForEveryWorker() || s_CopyCount == kMaxLaterCopies || ParallelThreads() < 2)
    {
        return false;
    }
    // The run before the copy: past the last copy's place (or the queue's
    // start) and the full batches after it. None: the copy is done as it
    // comes.
    const u32 from =
        s_CopyCount != 0 ? s_Copies[(s_CopyFirst + s_CopyCount - 1) % kMaxLaterCopies].mAt : s_QueueStart;
    if ((s_Queued - from) % kHandOff == 0)
    {
        return false;
    }
    WaitingCopy& copy = s_Copies[(s_CopyFirst + s_CopyCount) % kMaxLaterCopies];
    if (!PlanLaterCopy(control, s_CopySlot, copy.mCopy))
    {
        return false;
    }
    s_CopySlot = (s_CopySlot + 1) % kLaterCopySlots;
    copy.mAt = s_Queued;
    ++s_CopyCount;
    ++g_LaterCopies;
    // The copy with the drawing threads, if any, lies inside the span already.
    if (g_LaterCopies == 1)
    {
        g_LaterSpan = LaterSpan{};
    }
    g_LaterSpan.Add(copy.mCopy.mOut, copy.mCopy.mBytes);
    HandOffFullBatch();
    return true;
}

void WaitForCopyOverlapping(const u8* at, u32 size)
{
    auto overlaps = [&](const LaterCopy& c) { return at < c.mOut + c.mBytes && c.mOut < at + size; };
    bool wait = s_bHandedOff && s_pWithWorkers->mCopyAfter && overlaps(s_pWithWorkers->mLater);
    for (u32 k = 0; k < s_CopyCount && !wait; ++k)
    {
        wait = overlaps(s_Copies[(s_CopyFirst + k) % kMaxLaterCopies].mCopy);
    }
    if (wait)
    {
        FinishHandedOff();
    }
}

void FinishDrawing()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    FinishHandedOff();
    DrawQueued();
}

void DrawQueued()
{
    if (s_Queued != s_QueueStart)
    {
        DrawBatch(s_QueueStart, s_Queued - s_QueueStart, s_SnapshotStart, s_Snapshots, false);
    }
    s_QueueStart = s_Queued = 0;
    s_SnapshotStart = s_Snapshots = 0;
    s_RefusedAt = ~0u;
}

void ResetRaster()
{
    EnsureBuffers();
    FinishDrawing();
    EfbChanged(false); // all of it written below
    // The first depth row of a run is filled and copied to the others: copies
    // cost less than a fill loop (far less in an instrumented build).
    ParallelRows(kEfbH, 64,
                 [](u32 begin, u32 end)
                 {
                     std::memset(g_pEfbColour + begin * kEfbW, 0, (end - begin) * kEfbW * sizeof(u32));
                     u32* const first = g_pEfbDepth + begin * kEfbW;
                     std::fill(first, first + kEfbW, 0xFFFFFFu);
                     for (u32 y = begin + 1; y < end; ++y)
                         std::memcpy(g_pEfbDepth + y * kEfbW, first, kEfbW * sizeof(u32));
                 });
}
} // namespace GXDetail

using namespace GXDetail;

void GXHostSetThreads(u32 threads)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    FinishDrawing();
    s_WantThreads = threads;
}

u32 GXHostGetThreads()
{
    return ThreadsWanted();
}

void GXHostSetGeneralPaths(bool general)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    FinishDrawing();
    g_bGeneralPaths = general;
}

u32 GXHostPeekColour(u32 x, u32 y)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    EfbLive();
    return x < kEfbW && y < kEfbH ? g_pEfbColour[y * kEfbW + x] : 0;
}

u32 GXHostPeekDepth(u32 x, u32 y)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    EfbLive();
    return x < kEfbW && y < kEfbH ? g_pEfbDepth[y * kEfbW + x] : 0;
}

void GXHostPokeColour(u32 x, u32 y, u32 rgba)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    EfbLive();
    if (x < kEfbW && y < kEfbH)
    {
        g_pEfbColour[y * kEfbW + x] = rgba;
        EfbChanged(false);
    }
}

void GXHostPokeDepth(u32 x, u32 y, u32 depth)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    EnsureBuffers();
    FinishDrawing();
    EfbLive();
    if (x < kEfbW && y < kEfbH)
    {
        g_pEfbDepth[y * kEfbW + x] = depth & 0xFFFFFF;
        EfbChanged(false);
    }
}
