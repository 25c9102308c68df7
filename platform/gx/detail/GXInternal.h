// The processor stand-in's insides, shared by its source files.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/gx/GX.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSFloatToInt.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"

namespace GXDetail
{
// Every float-to-integer conversion goes through FloatToS32.
constexpr s32 ToS32(float f)
{
    return FloatToS32(f);
}

inline float BitsToFloat(u32 v)
{
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

inline u32 FloatToBits(float f)
{
    u32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

inline u16 Be16(const u8* p)
{
    return static_cast<u16>((p[0] << 8) | p[1]);
}

inline u32 Be32(const u8* p)
{
    return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3];
}

// Host memory of [address, address + size) for a console or processor
// address, or null when the range is not inside the arenas. Translate is for
// reads: a copy into the range still with the drawing threads is waited for.
const u8* Translate(u32 address, u32 size);
u8* TranslateWritable(u32 address, u32 size);
// The processor address (console − 0x80000000) of a console-memory pointer,
// or ~0 for a host pointer outside it.
u32 ProcessorAddress(const void* p);

// The FIFO object's fields inside its 128 bytes.
struct Fifo
{
    u32 mBase; // console address
    u32 mSize;
    u32 mHiWater;
    u32 mLoWater;
    u32 mRead;    // offsets from mBase
    u32 mWrite;   // published
    u32 mPending; // written, not yet published (GXFlush publishes)
    u32 mCount;   // published bytes not yet read
    u32 mPendingCount;
    u32 mOverflows;
    u32 mMagic;
};
static_assert(sizeof(Fifo) <= sizeof(GXFifoObj));

// Everything the decoder keeps. Guarded by the processor lock.
struct State
{
    u32 cp[256];
    u32 bp[256];
    u32 xf[GXXF::kSize];
    u16 tlut[16][16384]; // palette slots, entries as loaded (big-endian values)
    u32 tlutFormat[16];
};

// The processor lock is the platform's own recursive mutex, so that in
// lockstep a thread waiting for it counts as blocked: the drawing thread that
// holds it can still take its turns (waiting for its workers, say) while
// another thread waits to call in.
class ProcessorLock
{
public:
    void lock() { OSLockMutex(&m_Mutex); }
    void unlock() { OSUnlockMutex(&m_Mutex); }
    bool try_lock() { return OSTryLockMutex(&m_Mutex); }

private:
    OSMutex m_Mutex;
};
extern ProcessorLock g_Lock; // the processor: decoding, state, frame buffer
// How many GXHostHold scopes this thread is inside: while any is, the thread
// holds g_Lock.
extern constinit thread_local u32 t_HoldDepth;
// The processor lock as the register writers take it: taken already on a
// thread inside a GXHostHold, so a run of writes there locks once.
class RegisterLock
{
public:
    RegisterLock() : m_bTaken(t_HoldDepth == 0)
    {
        if (m_bTaken)
        {
            g_Lock.lock();
        }
    }
    ~RegisterLock()
    {
        if (m_bTaken)
        {
            g_Lock.unlock();
        }
    }
    RegisterLock(const RegisterLock&) = delete;
    RegisterLock& operator=(const RegisterLock&) = delete;

private:
    bool m_bTaken;
};
extern State* g_pState;
// Bumped by every write to the state's bp or xf registers: while it stands,
// the state a triangle's snapshot holds is the state as it was.
extern u64 g_StateWrites;
extern GXHostCounters g_Counters;
extern bool g_bRecordOnly;
extern bool g_bGeneralPaths; // no fast paths (GXHostSetGeneralPaths)
extern GXHostRecorder g_Recorder;
extern void* g_pRecorderContext;

bool TraceOn();
void Trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The command writer: appends to the current write FIFO. The Held forms are
// for callers that already hold the processor lock.
void WriteBytes(const u8* bytes, u32 size);
void WriteBytesHeld(const u8* bytes, u32 size);
// A command of 4 to 16 bytes (16 always the general way) given in two words, its first byte the lowest of
// head and its ninth the lowest of tail: written as WriteBytesHeld writes it,
// without the bytes going through memory first.
void WriteCommandHeld(u64 head, u64 tail, u32 size);
inline void Write8(u8 v)
{
    WriteBytes(&v, 1);
}
void Write16(u16 v);
void Write32(u32 v);
void WriteCP(u8 reg, u32 value);
void WriteBP(u8 reg, u32 value);
void WriteXF(u16 address, const u32* words, u32 count);
void WriteXF1(u16 address, u32 word);
void WriteXFFloats(u16 address, const float* values, u32 count);

// Shadow of the registers as written (for calls that change part of one).
extern u32 g_ShadowBP[256];
extern u32 g_ShadowCP[256];
extern u32 g_ShadowXF[GXXF::kSize];
void WriteBPMasked(u8 reg, u32 value, u32 mask);

// Reads commands from a ring or a plain list.
struct Reader
{
    const u8* mBase;
    u32 mSize; // ring size (a plain list: its size)
    u32 mPos;
    u32 mAvail;
    u32 mAddress; // console address of mBase (traces)

    bool Have(u32 n) const { return mAvail >= n; }
    u8 Peek(u32 at) const
    {
        u32 p = mPos + at;
        if (p >= mSize)
        {
            p -= mSize;
        }
        return mBase[p];
    }
    u8 U8()
    {
        const u8 v = mBase[mPos];
        mPos = mPos + 1 == mSize ? 0 : mPos + 1;
        --mAvail;
        return v;
    }
    // U16 and U32 read in place, unless their bytes reach the ring's end.
    u16 U16()
    {
        if (mPos + 2 < mSize)
        {
            const u16 v = Be16(mBase + mPos);
            mPos += 2;
            mAvail -= 2;
            return v;
        }
        const u16 hi = U8();
        return static_cast<u16>((hi << 8) | U8());
    }
    u32 U32()
    {
        if (mPos + 4 < mSize)
        {
            const u32 v = Be32(mBase + mPos);
            mPos += 4;
            mAvail -= 4;
            return v;
        }
        const u32 hi = U16();
        return (hi << 16) | U16();
    }
    void Skip(u32 n)
    {
        mPos += n;
        while (mPos >= mSize && mSize != 0)
        {
            mPos -= mSize;
        }
        mAvail -= n;
    }
};

enum class Step
{
    Done,     // one command executed (or refused and skipped)
    NeedMore, // the command is not all there yet
    Stop,     // unknown command: the list or run ends here
};

// Executes one command at the reader. inCall: the reader is a called list.
Step ExecuteOne(Reader& r, bool inCall);
// Runs a whole called or model list.
void ExecuteList(u32 address, u32 size, bool inCall);

// Marker effects (fifo.cpp).
void OnDrawSync(u16 token);
void OnDrawDone();

// The rasteriser (raster.cpp).
struct Vertex
{
    float clip[4];      // after projection
    float colour[2][4]; // 0..255
    float tex[8][3];
};
void ResetRaster();
// cull: whether the cull mode applies (lines' and points' triangles: no).
void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool cull = true);
// Widths and sizes from the line-and-point register.
void DrawLine(const Vertex& a, const Vertex& b);
void DrawPoint(const Vertex& a);
// Waits for every queued triangle (before copies, reads and markers).
void FinishDrawing();
// Set while the processor runs commands: full batches of queued triangles
// are then handed to the drawing workers as they fill, and drawn while it
// goes on; it waits for them (FinishHandedOff) before it returns.
extern bool g_bHandOffs;
// Hands the full batches still waiting to the workers, one after another,
// and waits for them (FinishDrawing does too).
void FinishHandedOff();
// Triangles made aside: while a thread has one set (SetMadeTriangles), the
// triangles its DrawTriangle, DrawLine and DrawPoint calls make go into
// slots [mFirst, mFirst + mCapacity) of a scratch table instead of the queue,
// so that threads can make the triangles of separate draws at once; this
// thread then queues them in draw order (QueueMadeTriangles), as though they
// had been made there.
struct MadeTriangles
{
    u32 mFirst, mCapacity;
    u32 mCount;           // made
    u32 mBadGeometry;     // dropped at set-up for coordinates past the guard band
    bool mLeadingNothing; // a set-up that made nothing came before the first
    bool mOverflow;       // more than mCapacity: make the draw again in place
    u32 mAt;              // QueueMadeTogether: the first one's place after the run's first
};
// At least `slots` scratch slots (this thread, before any thread uses them).
void ReserveMadeTriangles(u32 slots);
// The calling thread's table, or null for the queue.
void SetMadeTriangles(MadeTriangles* made);
void QueueMadeTriangles(const MadeTriangles& made);
// Queues the `total` triangles of draws 0 .. draws - 1 (made(k), none over,
// each's mAt set) on the drawing threads at once, when they fit in the queue
// with room to spare; false: nothing done.
bool QueueMadeTogether(u32 draws, u32 total, const MadeTriangles& (*made)(u32 draw));
// Runs job(context) on the calling thread and on the drawing workers at once
// and returns when every one that started it has returned (a fork and join
// under the processor lock). The job shares out its work itself, so that the
// caller's call returns only once all of it is taken: a worker that wakes
// after that does not start it.
void RunParallel(void (*job)(void*), void* context);
// f(begin, end) over [0, rows) in chunks of at most `chunk` rows shared out
// among the drawing threads; one chunk or less runs on the caller alone.
// More than one makes at least kRowPieces pieces (fewer rows each), so that
// the threads end close together.
inline constexpr u32 kRowPieces = 32;
// The rows a job takes at a time: all at once when they fit one chunk, else
// at least kRowPieces pieces.
inline u32 RowChunk(u32 rows, u32 chunk)
{
    const u32 piece = rows / kRowPieces;
    return rows <= chunk ? rows : piece == 0 ? 1 : (piece < chunk ? piece : chunk);
}
template <typename F> void ParallelRows(u32 rows, u32 chunk, const F& f)
{
    if (rows <= chunk)
    {
        if (rows != 0)
        {
            f(0u, rows);
        }
        return;
    }
    chunk = RowChunk(rows, chunk);
    struct Context
    {
        const F* mF;
        u32 mRows, mChunk;
        std::atomic<u32> mNext;
    };
    Context context{&f, rows, chunk, {0}};
    RunParallel(
        [](void* p)
        {
            Context& c = *static_cast<Context*>(p);
            for (;;)
            {
                const u32 begin = c.mNext.fetch_add(c.mChunk);
                if (begin >= c.mRows)
                {
                    return;
                }
                (*c.mF)(begin, begin + c.mChunk < c.mRows ? begin + c.mChunk : c.mRows);
            }
        },
        &context);
}
// The calling thread's drawing slot: 1 + a worker's index for a worker, 0
// for any other thread (the one running commands: it holds the processor, so
// no two use slot 0 at once).
u32 ThreadSlot();
// The calling thread's zeroed block of `bytes` in slots (by thread slot), made
// on its first use; null past the first kMaxThreadBlocks threads or without
// memory.
constexpr u32 kMaxThreadBlocks = 64;
void* ThreadBlock(void* (&slots)[kMaxThreadBlocks], size_t bytes);

// Copies (copy.cpp).
void ExecuteCopy(u32 control);
void ClearEfb(u32 left, u32 top, u32 width, u32 height);
// A texture copy worked out from the state as its command runs and done
// later, after the triangles queued before it, by the drawing threads
// (CopyWithDrawing): its destination, the frame-buffer rectangle it reads
// (and clears), its lines of blocks as they are shared out, and the slot its
// work is kept in.
struct LaterCopy
{
    const u8* mOut;
    u32 mBytes, mLines, mChunk, mSlot;
    u32 mSource[4]; // left, top, right, bottom (pixels, the last two past the end)
};
// Copies waiting in the queue at most, and slots for them and the one with
// the drawing threads.
inline constexpr u32 kMaxLaterCopies = 16;
inline constexpr u32 kLaterCopySlots = kMaxLaterCopies + 1;
// Works out the later copy into `slot`; false (nothing done) for a copy that
// is done as it comes: a display copy, repeats on, a destination outside
// console memory, or a clear not made line by line.
bool PlanLaterCopy(u32 control, u32 slot, LaterCopy& later);
void LaterCopyLines(const LaterCopy& later, u32 begin, u32 end);
// Queues the texture copy `control` after the triangles queued before it:
// the drawing threads draw those, then copy, while the processor goes on (it
// waits for them before it draws or copies as it comes, or reads what the
// copy writes); false: the copy is for the caller to do as it comes.
bool CopyWithDrawing(u32 control);
// Copies queued or with the drawing threads (CopyWithDrawing): a read of
// console memory by the processor while there are any waits for those whose
// destination overlaps [at, at + size). The processor reads console memory
// for every indexed attribute of every vertex, so a read outside the span
// their destinations lie in (empty while there are none) goes straight on.
extern u32 g_LaterCopies;
struct LaterSpan
{
    uintptr_t mBegin = 0, mEnd = 0;
    // Widens the span to hold [at, at + bytes); an empty span becomes it.
    void Add(const u8* at, u32 bytes)
    {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(at);
        if (mBegin == mEnd)
        {
            mBegin = begin;
            mEnd = begin + bytes;
            return;
        }
        mBegin = std::min(mBegin, begin);
        mEnd = std::max(mEnd, begin + bytes);
    }
};
extern LaterSpan g_LaterSpan;
void WaitForCopyOverlapping(const u8* at, u32 size);
// Whether a copy still waiting may write into [at, at + size).
inline bool LaterCopyMayWrite(const u8* at, u32 size)
{
    const uintptr_t begin = reinterpret_cast<uintptr_t>(at);
    return begin < g_LaterSpan.mEnd && g_LaterSpan.mBegin < begin + size;
}
inline void WaitForCopyInto(const u8* at, u32 size)
{
    if (LaterCopyMayWrite(at, size))
    {
        WaitForCopyOverlapping(at, size);
    }
}

// Frame buffer.
inline constexpr u32 kEfbW = kGXEfbWidth;
inline constexpr u32 kEfbH = kGXEfbHeight;
extern u32* g_pEfbColour; // 0xRRGGBBAA
extern u32* g_pEfbDepth;

// Textures (texture.cpp): the texel of a map at integer coordinates, as
// 0xRRGGBBAA; wrap applied by the caller.
struct TexMap
{
    const u8* mImage;
    u32 mImageBytes;
    u32 mWidth, mHeight;
    u32 mFormat;
    const u16* mTlut;
    u32 mTlutFormat;
};
u32 FetchTexel(const TexMap& map, u32 x, u32 y);
// FetchTexel of every texel of line y, into out[0, width).
void DecodeRow(const TexMap& map, u32 y, u32* out);
// Whether DecodeRow takes a whole line at once (a fast path of its own for
// the map's format) rather than texel by texel.
bool DecodesByLines(const TexMap& map);
u32 TexBytes(u32 width, u32 height, u32 format);

// Repeated work (repeat.cpp). A run of triangles or a copy that does exactly
// what one before it did (the same frame-buffer contents, commands and state,
// every byte it reads the same) is given that one's results instead of being
// done again. The frame buffer is the stand-in's own memory, so its contents
// can be named: every change to them goes through the calls below.
extern bool g_bRepeats; // GXHostSetRepeats
// The name of what the frame buffer holds, or 0 when it is unnamed.
u64 EfbName();
// Makes the buffers hold what the name says: before anything reads or
// writes g_pEfbColour or g_pEfbDepth.
void EfbLive();
// Names what the buffers hold (an equal picture kept before gives its name),
// keeping a copy; 0 when no host memory is left for one.
u64 KeepEfb();
// After work that was done changed the buffers: keep names the result, else
// it is unnamed.
void EfbChanged(bool keep);
// Work repeated: the frame buffer holds what `name` names from now on; false
// (nothing changed) when that picture is no longer kept.
bool EfbBecomes(u64 name);

// Ranges of memory as some work read or left them, kept to compare with
// later. Plain data: a table of them lives for the process.
struct KeptBytes
{
    struct Range
    {
        const u8* mAt;
        u32 mSize;
    };
    Range* mRanges = nullptr;
    u32 mRangeCount = 0, mRangeCapacity = 0;
    u8* mBytes = nullptr;
    size_t mUsed = 0, mCapacity = 0;

    void Clear()
    {
        mRangeCount = 0;
        mUsed = 0;
    }
    // Keeps [at, at + size) as it is now (a range kept already is not kept
    // twice); false when no host memory is left.
    bool Add(const void* at, u32 size);
    // Every range holds the bytes it held when kept.
    bool Same() const;
};
} // namespace GXDetail
