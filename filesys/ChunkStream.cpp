/*
 * Queued requests, each a file or a block of memory, are streamed through one ring buffer and
 * handed to consumers as whole chunks. StartNextRequest makes a request current, RestartStream
 * finds room and reads a block, and ReadCallback parses the chunks, routes them to taps by filter
 * and asks for more. Consumers take chunks with STREAM_get and give them back with STREAM_release,
 * which restarts a stream that stalled for lack of room. Header, records and ring share one
 * caller-supplied block linked by console addresses, guarded by the stream's mutex.
 */
#include "filesys/ChunkStream.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "filesys/FileSys.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSThread.h"

namespace Jx::Endian
{
// Builds the value from single bytes, so p needs no alignment and the host's byte order does not
// matter. Bytes 34 12 with width 2 give 0x12 first, then 0x1234. A width outside 1 to 4 gives 0.
u32 little_get(const void* p, long width)
{
    if (width < 1 || width > 4)
        return 0;
    const u8* b = static_cast<const u8*>(p);
    u32 v = 0;
    for (long i = width - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}
} // namespace Jx::Endian

namespace
{

// A request goes from QUEUED to READING when it becomes current, and to DONE at its terminator,
// the end of its data or an error. DONE and CANCELLED records stay listed until the read pointer
// has left their data.
enum : s32
{
    REQ_FREE = 0,
    REQ_QUEUED = 1,
    REQ_READING = 2,
    REQ_DONE = 3,
    REQ_CANCELLED = 4,
};

enum : s32
{
    KIND_FILE = 0,
    KIND_MEMORY = 1,
};

// Two bytes shorter than the stream's own name buffer, so a whole request name can be copied there
// and still be followed by a terminator.
constexpr int kRequestNameBytes = 254;
constexpr int kStreamNameBytes = 256;
// A chunk's second word holds its size in the low 24 bits and, once parsed, its tap number in the
// top 8.
constexpr u32 kSizeMask = 0x00FFFFFFu;

// Every link is a console address (0: none).
struct REQUESTSTRUCTtag
{
    s32 m_Id;
    s32 m_State;
    u32 m_Older;
    // Also links the free list while the record is free.
    u32 m_Newer;
    s32 m_Kind;
    char m_Name[kRequestNameBytes];
    // Moves forward with each copied piece, so it points at the bytes not yet copied.
    u32 m_Memory;
    s32 m_Offset; // file offset, or memory size
    u32 m_Terminator;
    // Parse position at which this request's data begins in the ring. It follows the data when a
    // wrap moves it.
    u32 m_Start;
};
static_assert(sizeof(REQUESTSTRUCTtag) == kStreamRequestBytes);

// A chunk matches when its type masked with m_Mask equals m_Value. A tap below 1 means the chunk
// is released as soon as it is parsed.
struct FILTERtag
{
    u32 m_Mask;
    u32 m_Value;
    s32 m_Tap;
};
static_assert(sizeof(FILTERtag) == kStreamFilterBytes);

// The console address of this record is the handle given to callers; m_Header leads from it back
// to the stream.
struct TAPSTRUCTtag
{
    u32 m_Header;
    s32 m_Number;
    // Bytes, not chunks, parsed for this tap and not yet taken.
    s32 m_Pending;
    // The first chunk waiting for this tap, 0 when none is.
    u32 m_Next;
};
static_assert(sizeof(TAPSTRUCTtag) == kStreamTapBytes);

struct STREAMHEADERtag
{
    u32 m_Signature;
    u32 m_IdCounter;
    VrelSystem::Mutex m_Mutex;
    u32 m_Requests;
    s32 m_RequestCount;
    u32 m_Filters;
    s32 m_FilterCount;
    u32 m_Taps;
    s32 m_TapCount;
    u32 m_DataStart;
    // Where the ring continues after a wrap marker: the data start, or up to 31 bytes past it to
    // align a file read.
    u32 m_WrapStart;
    u32 m_DataEnd;
    s32 m_State;
    s32 m_NormalPriority;
    s32 m_GreedyPriority;
    s32 m_GreedyLevel;
    s32 m_Greedy;
    // Bytes routed to taps and not yet released, including chunks a consumer has taken. It is
    // compared with the greedy level.
    s32 m_BytesBuffered;
    // In ring order the read pointer comes first (oldest chunk not reclaimed), then the parse
    // pointer (first byte not yet parsed), then the fill pointer (end of the bytes read in).
    u32 m_Read;
    u32 m_Parse;
    u32 m_Fill;
    u32 m_Oldest;
    // Stays on a finished request until that record is freed, so that the next one can be found
    // through its newer link.
    u32 m_Current;
    u32 m_Newest;
    u32 m_FreeList;
    char m_Name[kStreamNameBytes];
    s32 m_File;
    s32 m_Position;
    s32 m_Asked;
    // The operation in flight, kept so that its priority can be raised; 0 when there is none.
    s32 m_LastOp;
    s32 m_BlockSize;
};
// The host header is 4 bytes larger than the console's (its mutex is 8-byte
// aligned); the records follow it, while the ring and block sizes are computed
// from the console's record sizes.
constexpr u32 kHostHeaderBytes = (sizeof(STREAMHEADERtag) + 7u) & ~7u;
static_assert(kHostHeaderBytes <= kStreamHeaderBytes + 4);

u8* Host(u32 address)
{
    return static_cast<u8*>(OSConsoleToHost(address));
}

template <typename T> T* At(u32 address)
{
    return address != 0 ? reinterpret_cast<T*>(Host(address)) : nullptr;
}

u32 Addr(const void* p)
{
    return p != nullptr ? OSHostToConsole(p) : 0;
}

u32 ChunkType(u32 at)
{
    return Bytes::LoadLE32(Host(at));
}

u32 ChunkRawSize(u32 at)
{
    return Bytes::LoadLE32(Host(at) + 4);
}

// A raw word of 0x02000040 is a chunk of 64 bytes for tap 2.
u32 ChunkSize(u32 at)
{
    return ChunkRawSize(at) & kSizeMask;
}

int ChunkTap(u32 at)
{
    return static_cast<int>(ChunkRawSize(at) >> 24);
}

// Replaces the whole size word, so passing a plain size also clears the tap number.
void SetChunk(u32 at, u32 type, u32 rawSize)
{
    Bytes::StoreLE32(Host(at), type);
    Bytes::StoreLE32(Host(at) + 4, rawSize);
}

u32 Align32(u32 v)
{
    return (v + 31u) & ~31u;
}

// Guards nest: ReadCallback holds one while it calls RestartStream, which takes another. The mutex
// must therefore be lockable again by the thread that owns it.
class Guard
{
public:
    explicit Guard(STREAMHEADERtag* h) : m_H(h) { m_H->m_Mutex.Lock(); }
    ~Guard() { m_H->m_Mutex.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    STREAMHEADERtag* m_H;
};

// Checks range and alignment before the address is used, so a bad handle gives null instead of a
// stray access.
TAPSTRUCTtag* TapOf(int handle)
{
    const u32 address = static_cast<u32>(handle);
    if (handle == 0 || !OSIsConsoleRange(address, sizeof(TAPSTRUCTtag)) || (address & 3u) != 0)
        return nullptr;
    return At<TAPSTRUCTtag>(address);
}

// Accepts the handle of any tap of the stream. STREAM_create writes the signature last and
// STREAM_destroy clears it first, so a stream outside that span is refused here.
STREAMHEADERtag* HeaderOf(int handle)
{
    TAPSTRUCTtag* tap = TapOf(handle);
    if (tap == nullptr || !OSIsConsoleRange(tap->m_Header, sizeof(STREAMHEADERtag)) ||
        (tap->m_Header & 7u) != 0)
        return nullptr;
    STREAMHEADERtag* h = At<STREAMHEADERtag>(tap->m_Header);
    return h->m_Signature == kStreamSignature ? h : nullptr;
}

TAPSTRUCTtag* Tap(STREAMHEADERtag* h, int number)
{
    return At<TAPSTRUCTtag>(h->m_Taps) + (number - 1);
}

REQUESTSTRUCTtag* Req(u32 address)
{
    return At<REQUESTSTRUCTtag>(address);
}

void RestartStream(STREAMHEADERtag* h, int priority);
void StartNextRequest(STREAMHEADERtag* h, int priority);
void ReadCallback(int id, int status, void* user);

// The chunk after the one at `at` (a wrap marker leads to the wrap start).
u32 NextChunk(STREAMHEADERtag* h, u32 at)
{
    if (ChunkType(at) == kStreamWrapChunk)
        return h->m_WrapStart;
    return at + ChunkSize(at);
}

void CompleteOnly(int id, int, void*)
{
    (void)FILESYS_completeop(id);
}

// Only a change from off to on touches the operation in flight. Switching off leaves its priority
// alone and affects later operations.
void SetGreedyState(STREAMHEADERtag* h, int greedy)
{
    const bool raise = greedy != 0 && h->m_Greedy == 0;
    h->m_Greedy = greedy != 0 ? 1 : 0;
    if (raise && h->m_State == STREAM_STATE_READING && h->m_LastOp != 0)
        FILESYS_priorityop(h->m_LastOp, h->m_GreedyPriority);
}

// Turns greedy on only when the count crosses the level downwards. With level 1000, going from
// 1200 to 900 switches it on; going on to 800 changes nothing, so a state set by hand in between
// stays.
void DecBufferUsage(STREAMHEADERtag* h, int size)
{
    const int before = h->m_BytesBuffered;
    h->m_BytesBuffered -= size;
    if (before >= h->m_GreedyLevel && h->m_BytesBuffered < h->m_GreedyLevel)
        SetGreedyState(h, 1);
}

// Unlinks the record from any place in the list. The newer link is then reused for the free list,
// so a caller walking the list must fetch its next record afresh.
void FreeRequest(STREAMHEADERtag* h, REQUESTSTRUCTtag* r)
{
    const u32 at = Addr(r);
    REQUESTSTRUCTtag* older = Req(r->m_Older);
    REQUESTSTRUCTtag* newer = Req(r->m_Newer);
    if (older != nullptr)
        older->m_Newer = r->m_Newer;
    else
        h->m_Oldest = r->m_Newer;
    if (newer != nullptr)
        newer->m_Older = r->m_Older;
    else
        h->m_Newest = r->m_Older;
    if (h->m_Current == at)
        h->m_Current = 0;
    r->m_State = REQ_FREE;
    r->m_Older = 0;
    r->m_Newer = h->m_FreeList;
    h->m_FreeList = at;
}

// The end of a started request's data: the start of the next started request,
// or the parse pointer.
u32 RequestEnd(STREAMHEADERtag* h, const REQUESTSTRUCTtag* r)
{
    const REQUESTSTRUCTtag* newer = Req(r->m_Newer);
    // A queued request has no start position yet, so the data of the one before it runs up to the
    // parse pointer.
    if (newer != nullptr && newer->m_State != REQ_QUEUED)
        return newer->m_Start;
    return h->m_Parse;
}

// True when position p lies in the ring range [a, b) (which may run over a wrap).
bool InRange(u32 a, u32 b, u32 p)
{
    // Equal ends mean an empty range, so a request that produced no data counts as passed at once.
    if (a == b)
        return false;
    if (a < b)
        return p >= a && p < b;
    // With a = 900 and b = 200 the range wraps: 950 and 100 are inside, 500 is not.
    return p >= a || p < b;
}

// Frees from the oldest end and stops at the first request that is unfinished or whose data still
// holds the read pointer, so records leave in the order they were queued.
void FreeFinishedRequests(STREAMHEADERtag* h)
{
    for (;;)
    {
        REQUESTSTRUCTtag* r = Req(h->m_Oldest);
        if (r == nullptr || (r->m_State != REQ_DONE && r->m_State != REQ_CANCELLED))
            return;
        if (h->m_Current == Addr(r) && r->m_State == REQ_CANCELLED && h->m_State == STREAM_STATE_READING)
            return; // its read is still in flight
        if (InRange(r->m_Start, RequestEnd(h, r), h->m_Read))
            return;
        FreeRequest(h, r);
    }
}

// Stops at the first chunk that is waiting or held. If B is released before A, the space of both
// comes back only when A is released too.
void AdvanceRead(STREAMHEADERtag* h)
{
    while (h->m_Read != h->m_Parse)
    {
        const u32 type = ChunkType(h->m_Read);
        if (type == kStreamWrapChunk)
            h->m_Read = h->m_WrapStart;
        else if (type == kStreamReleasedChunk)
            h->m_Read += ChunkSize(h->m_Read);
        else
            return;
    }
}

// Ends the current request where its parse stands (its unparsed bytes are
// dropped) and starts the next one.
void EndRequest(STREAMHEADERtag* h, REQUESTSTRUCTtag* r)
{
    // A cancelled request keeps its state.
    if (r->m_State == REQ_READING)
        r->m_State = REQ_DONE;
    StartNextRequest(h, h->m_GreedyPriority);
}

// Makes room for one block and starts the read. Without room the stream stalls until a release or
// a cancel, or the request ends if nothing is held that could be released.
void RestartStream(STREAMHEADERtag* h, int priority)
{
    Guard guard(h);
    REQUESTSTRUCTtag* r = Req(h->m_Current);
    // The read pointer must advance first, because freeing a request depends on where it stands.
    AdvanceRead(h);
    FreeFinishedRequests(h);
    // Fetched again, since the call above may have freed the current request.
    r = Req(h->m_Current);
    if (r == nullptr)
    {
        h->m_State = STREAM_STATE_IDLE;
        return;
    }
    const bool file = r->m_Kind == KIND_FILE;
    const s64 block = h->m_BlockSize;
    s64 usable = 0;
    if (h->m_Fill < h->m_Read)
    {
        // The fill pointer has wrapped and must stay behind the read pointer; if the two met, a
        // full ring would look unwrapped. With read at 5000 and fill at 3000, 1967 bytes are
        // usable.
        usable = s64(h->m_Read) - s64(h->m_Fill) - 33;
    }
    else
    {
        // Keeps 32 bytes before the end, so that a wrap marker still fits at the parse pointer.
        usable = s64(h->m_DataEnd) - s64(h->m_Fill) - 32;
        if (usable < block)
        {
            // The unparsed start of a chunk has to move to the front with the wrap, because
            // consumers receive each chunk as one contiguous piece. For a file, 32 bytes of the
            // front are set aside for the alignment shift.
            const s64 partial = s64(h->m_Fill) - s64(h->m_Parse);
            const s64 front = s64(h->m_Read) - s64(h->m_WrapStart) - (file ? 32 : 0);
            if (partial < 0 || front < partial + 1)
            {
                if (h->m_Read == h->m_Parse)
                {
                    // Nothing is held by a consumer, so no release can ever make
                    // room: the chunk does not fit the ring.
                    EndRequest(h, r);
                    return;
                }
                h->m_State = STREAM_STATE_STALLED;
                return;
            }
            // Puts the fill pointer on a 32-byte boundary for the next file read: 20 leftover
            // bytes are shifted by 12 and end at data start + 32. Memory copies need no shift.
            const u32 shift = file ? (32u - u32(partial % 32)) % 32u : 0u;
            const u32 to = h->m_DataStart + shift;
            const u32 from = h->m_Parse;
            const bool readOnMarker = h->m_Read == from;
            // Must come before the marker is written, since the marker overwrites the first 8
            // bytes of the old place.
            std::memmove(Host(to), Host(from), static_cast<std::size_t>(partial));
            if (r->m_Start == from)
                r->m_Start = to;
            h->m_WrapStart = to;
            SetChunk(from, kStreamWrapChunk, 8);
            h->m_Parse = to;
            h->m_Fill = to + u32(partial);
            // With nothing held, the read pointer moves along. Left on the marker, it would limit
            // the room counted below although no chunk is in the way.
            if (readOnMarker)
                h->m_Read = to;
            usable = h->m_Fill < h->m_Read ? s64(h->m_Read) - s64(h->m_Fill) - 33
                                           : s64(h->m_DataEnd) - s64(h->m_Fill) - 32;
        }
    }
    // Applies to memory requests too: they wait for a whole block of room even when fewer bytes
    // are left.
    if (usable < block)
    {
        if (h->m_Read == h->m_Parse)
        {
            EndRequest(h, r);
            return;
        }
        h->m_State = STREAM_STATE_STALLED;
        return;
    }
    h->m_State = STREAM_STATE_READING;
    if (!file)
    {
        // For a memory request m_Offset is the total size. A copy may exceed one block: with 10000
        // bytes left and 6000 usable, 6000 are copied now and the rest later.
        const s64 left = s64(r->m_Offset) - s64(h->m_Position);
        const s64 n = usable < left ? usable : left;
        if (n > 0)
            std::memcpy(Host(h->m_Fill), Host(r->m_Memory), static_cast<std::size_t>(n));
        r->m_Memory += u32(n);
        h->m_Asked = static_cast<s32>(n);
        // Id 0 says there is no operation to complete. The callback parses what was copied and
        // calls back here until the data ends or the ring stalls.
        ReadCallback(0, FILESYS_STATUS_DONE, h);
        return;
    }
    // Asks for a full block even near the end of the file; a shorter result is how the end is
    // recognised.
    h->m_Asked = h->m_BlockSize;
    const int op = FILESYS_read(h->m_File, h->m_Position, Host(h->m_Fill), h->m_BlockSize, priority, h);
    h->m_LastOp = op;
    if (op == 0)
    {
        EndRequest(h, r);
        return;
    }
    FILESYS_callbackop(op, &ReadCallback);
}

// Filters are tried in index order and the first match wins, so special filters belong before
// general ones.
int TapForType(STREAMHEADERtag* h, u32 type)
{
    const FILTERtag* f = At<FILTERtag>(h->m_Filters);
    for (int i = 0; i < h->m_FilterCount; ++i)
    {
        if ((type & f[i].m_Mask) == f[i].m_Value)
            return f[i].m_Tap;
    }
    return -2;
}

// Lengthens the chunk at `at` so that the next chunk starts 32-byte aligned,
// unless that would leave no room for a wrap marker before the end.
u32 AlignedChunkSize(STREAMHEADERtag* h, u32 at, u32 size)
{
    // A 20-byte chunk at 1000 ends at 1020; the next boundary is 1024, so its size becomes 24.
    const u32 end = Align32(at + size);
    if (end + 32 > h->m_DataEnd)
        return size;
    return end - at;
}

// Completes a read, parses every whole chunk it brought, then continues or ends the request. It
// also runs directly, with id 0, after a memory copy.
void ReadCallback(int id, int /*status*/, void* user)
{
    STREAMHEADERtag* h = static_cast<STREAMHEADERtag*>(user);
    Guard guard(h);
    REQUESTSTRUCTtag* r = Req(h->m_Current);
    s64 got = 0;
    bool exhausted = false;
    if (id != 0)
    {
        got = static_cast<s64>(FILESYS_completeop64(id));
        if (id == h->m_LastOp)
            h->m_LastOp = 0;
        // An error or an impossible count is taken as no data, which ends the request as a short
        // read does.
        if (got < 0 || got > h->m_Asked)
            got = 0;
        exhausted = got < h->m_BlockSize;
    }
    else
    {
        got = h->m_Asked;
    }
    // Without a current request the bytes are dropped: the fill pointer has not moved over them.
    if (r == nullptr)
    {
        StartNextRequest(h, h->m_GreedyPriority);
        return;
    }
    h->m_Position += static_cast<s32>(got);
    h->m_Fill += u32(got);
    if (r->m_Kind == KIND_MEMORY && h->m_Position >= r->m_Offset)
        exhausted = true;
    bool terminated = false;
    // A chunk header takes 8 bytes, so fewer than that wait for the next read. A cancelled request
    // is not parsed at all.
    while (r->m_State != REQ_CANCELLED && s64(h->m_Fill) - s64(h->m_Parse) >= 8)
    {
        const u32 at = h->m_Parse;
        const u32 raw = ChunkRawSize(at);
        u32 type = ChunkType(at);
        u32 size = raw;
        // A size below 8 cannot be a chunk, and a value in the top byte would clash with the tap
        // number. The chunk is replaced by an 8-byte terminator, which is routed through the
        // filters like a real one.
        if (raw > kSizeMask || raw < 8)
        {
            // A damaged chunk ends the request.
            type = r->m_Terminator;
            size = 8;
            SetChunk(at, type, size);
        }
        // An incomplete chunk stays between the parse and fill pointers until a later read
        // completes it.
        if (s64(at) + s64(size) > s64(h->m_Fill))
            break;
        const bool isTerminator = type == r->m_Terminator;
        // The terminator is padded so that the next request starts aligned. Eight bytes at 0x1048
        // end at 0x1050 and grow to 24, up to 0x1060. This may pass the fill pointer, which
        // StartNextRequest sets to the parse pointer.
        if (isTerminator)
        {
            size = AlignedChunkSize(h, at, size);
            SetChunk(at, type, size);
        }
        const int tap = TapForType(h, type);
        if (tap >= 1 && tap <= h->m_TapCount)
        {
            SetChunk(at, type, size | (u32(tap) << 24));
            TAPSTRUCTtag* t = Tap(h, tap);
            // The tap had nothing waiting, so this chunk is the next one to hand out.
            if (t->m_Pending == 0 || t->m_Next == 0)
                t->m_Next = at;
            t->m_Pending += static_cast<s32>(size);
            const int before = h->m_BytesBuffered;
            h->m_BytesBuffered += static_cast<s32>(size);
            if (before < h->m_GreedyLevel && h->m_BytesBuffered >= h->m_GreedyLevel)
                h->m_Greedy = 0;
        }
        else
        {
            // A chunk without a tap is released on the spot and is not counted as buffered; the
            // read pointer steps over it later.
            SetChunk(at, kStreamReleasedChunk, size);
        }
        h->m_Parse = at + size;
        // Bytes read beyond the terminator are not parsed; the next request starts at the parse
        // pointer and overwrites them.
        if (isTerminator)
        {
            terminated = true;
            break;
        }
    }
    // The request was cancelled while its read was in flight, so the stream moves on here.
    if (r->m_State == REQ_CANCELLED)
    {
        StartNextRequest(h, h->m_GreedyPriority);
        return;
    }
    if (!exhausted && !terminated)
    {
        RestartStream(h, h->m_GreedyPriority - 1);
        return;
    }
    r->m_State = REQ_DONE;
    StartNextRequest(h, h->m_GreedyPriority);
}

// Runs when an open ends; a handle of 0 means it failed, and the stream goes on with the next
// request.
void OpenCallback(int id, int /*status*/, void* user)
{
    STREAMHEADERtag* h = static_cast<STREAMHEADERtag*>(user);
    Guard guard(h);
    const int file = FILESYS_completeop(id);
    if (id == h->m_LastOp)
        h->m_LastOp = 0;
    REQUESTSTRUCTtag* r = Req(h->m_Current);
    if (file == 0 || r == nullptr)
    {
        // The file did open, but no request wants it any more, so it is closed without waiting.
        if (file != 0)
        {
            const int op = FILESYS_close(file, h->m_GreedyPriority, nullptr);
            if (op != 0)
                FILESYS_callbackop(op, &CompleteOnly);
        }
        h->m_Name[0] = '\0';
        h->m_File = 0;
        // The request is dropped: it holds no data and is freed behind the
        // read pointer.
        if (r != nullptr)
            EndRequest(h, r);
        else
            StartNextRequest(h, h->m_GreedyPriority);
        return;
    }
    h->m_File = file;
    // Remembers which file is open, so that a following request for the same name can skip the
    // close and the open.
    std::memcpy(h->m_Name, r->m_Name, sizeof r->m_Name);
    h->m_Name[kRequestNameBytes] = '\0';
    // The file stays open for the next request, which may name it again.
    if (r->m_State == REQ_CANCELLED)
    {
        StartNextRequest(h, h->m_GreedyPriority);
        return;
    }
    RestartStream(h, h->m_GreedyPriority);
}

// Expects the previous file to be closed already. If the open cannot start, the request ends and
// the next is tried.
void OpenFile(STREAMHEADERtag* h, const char* name, int priority)
{
    const int op = FILESYS_open(name, 1, priority, h);
    h->m_LastOp = op;
    if (op == 0)
    {
        h->m_Name[0] = '\0';
        EndRequest(h, Req(h->m_Current));
        return;
    }
    FILESYS_callbackop(op, &OpenCallback);
}

void CloseCallback(int id, int /*status*/, void* user)
{
    STREAMHEADERtag* h = static_cast<STREAMHEADERtag*>(user);
    Guard guard(h);
    (void)FILESYS_completeop(id);
    if (id == h->m_LastOp)
        h->m_LastOp = 0;
    h->m_File = 0;
    h->m_Name[0] = '\0';
    REQUESTSTRUCTtag* r = Req(h->m_Current);
    // The request may have been cancelled during the close; its file is then not opened.
    if (r == nullptr || r->m_State == REQ_CANCELLED)
    {
        StartNextRequest(h, h->m_GreedyPriority);
        return;
    }
    OpenFile(h, r->m_Name, h->m_GreedyPriority);
}

// Picks the next queued request and gets its data flowing: at once for memory or a file already
// open, otherwise through a close and an open whose callbacks continue the work.
void StartNextRequest(STREAMHEADERtag* h, int priority)
{
    Guard guard(h);
    REQUESTSTRUCTtag* r = Req(h->m_Current);
    if (r == nullptr)
    {
        // The last current record has been freed, so the search starts at the oldest request.
        r = Req(h->m_Oldest);
        while (r != nullptr && r->m_State != REQ_QUEUED)
            r = Req(r->m_Newer);
    }
    else if (r->m_State != REQ_QUEUED)
    {
        r = Req(r->m_Newer);
    }
    if (r == nullptr)
    {
        h->m_State = STREAM_STATE_IDLE;
        return;
    }
    h->m_Current = Addr(r);
    h->m_State = STREAM_STATE_READING;
    r->m_Start = h->m_Parse;
    r->m_State = REQ_READING;
    // Drops the previous request's unparsed bytes, or catches up when a padded terminator moved
    // the parse pointer past the fill pointer.
    h->m_Fill = h->m_Parse;
    if (r->m_Kind == KIND_MEMORY)
    {
        h->m_Position = 0;
        RestartStream(h, priority);
        return;
    }
    h->m_Position = r->m_Offset;
    if (h->m_File != 0 && std::strncmp(r->m_Name, h->m_Name, kRequestNameBytes) == 0)
    {
        RestartStream(h, priority);
        return;
    }
    if (h->m_File != 0)
    {
        const int op = FILESYS_close(h->m_File, h->m_GreedyPriority, h);
        h->m_LastOp = op;
        if (op != 0)
        {
            FILESYS_callbackop(op, &CloseCallback);
            return;
        }
        h->m_File = 0;
    }
    OpenFile(h, r->m_Name, priority);
}

REQUESTSTRUCTtag* NewRequest(STREAMHEADERtag* h)
{
    REQUESTSTRUCTtag* r = Req(h->m_FreeList);
    if (r == nullptr)
        return nullptr;
    // The link has to be read before the record is cleared below.
    h->m_FreeList = r->m_Newer;
    const int index = static_cast<int>(r - At<REQUESTSTRUCTtag>(h->m_Requests));
    // The counter moves in steps of 256 and the record index, at most 255, fills the low byte. The
    // first request in record 0 gets id 256, the next in record 1 gets 513. A reused record thus
    // gets a new id, and 0 stays free to mean failure.
    h->m_IdCounter = h->m_IdCounter >= 0xFFFFFF00u ? 256u : h->m_IdCounter + 256u;
    std::memset(r, 0, sizeof *r);
    r->m_Id = static_cast<s32>(h->m_IdCounter + u32(index));
    return r;
}

int Queue(STREAMHEADERtag* h, REQUESTSTRUCTtag* r)
{
    r->m_State = REQ_QUEUED;
    r->m_Older = h->m_Newest;
    r->m_Newer = 0;
    if (REQUESTSTRUCTtag* newest = Req(h->m_Newest))
        newest->m_Newer = Addr(r);
    else
        h->m_Oldest = Addr(r);
    h->m_Newest = Addr(r);
    // Copied now, because starting the request may run it to its end and free the record.
    const int id = r->m_Id;
    // A busy or stalled stream reaches the new request by itself once the earlier ones are done.
    if (h->m_State == STREAM_STATE_IDLE)
    {
        h->m_State = STREAM_STATE_READING;
        const int priority = r->m_Kind == KIND_MEMORY ? 0
                             : h->m_Greedy != 0       ? h->m_GreedyPriority
                                                      : h->m_NormalPriority;
        StartNextRequest(h, priority);
    }
    return id;
}

// Marks every chunk of [from, to) released and takes it away from its tap.
void ReleaseRange(STREAMHEADERtag* h, u32 from, u32 to)
{
    // Indexed by tap number, 1 to 16, the most STREAM_create allows.
    bool nextGone[17] = {};
    for (u32 at = from; at != to && at != h->m_Parse; at = NextChunk(h, at))
    {
        const u32 type = ChunkType(at);
        if (type == kStreamWrapChunk || type == kStreamReleasedChunk)
            continue;
        // Chunks a consumer has taken stay its own until it releases them.
        const int tap = ChunkTap(at);
        const u32 size = ChunkSize(at);
        if (tap < 1 || tap > h->m_TapCount)
            continue;
        TAPSTRUCTtag* t = Tap(h, tap);
        t->m_Pending -= static_cast<s32>(size);
        if (t->m_Next == at)
            nextGone[tap] = true;
        DecBufferUsage(h, static_cast<int>(size));
        SetChunk(at, kStreamReleasedChunk, size);
    }
    for (int tap = 1; tap <= h->m_TapCount; ++tap)
    {
        if (!nextGone[tap])
            continue;
        TAPSTRUCTtag* t = Tap(h, tap);
        t->m_Next = 0;
        // Chunks inside the range are released by now, so the tap's next one can only lie from
        // `to` onwards.
        for (u32 at = to; at != h->m_Parse; at = NextChunk(h, at))
        {
            if (ChunkType(at) != kStreamWrapChunk && ChunkTap(at) == tap)
            {
                t->m_Next = at;
                break;
            }
        }
    }
}

} // namespace

int STREAM_ringbytes(int requests, int filters, int taps, int size)
{
    return size - (kStreamHeaderBytes + 32) - kStreamRequestBytes * requests - kStreamFilterBytes * filters -
           kStreamTapBytes * taps;
}

// A quarter of the largest power of two within the ring, but at least 2048. A ring of 100000 bytes
// gives 65536 and so blocks of 16384.
int STREAM_blocksize(int ringBytes)
{
    int log2 = 0;
    while (ringBytes > 1 && (ringBytes >> (log2 + 1)) != 0)
        ++log2;
    if (log2 < 13)
        log2 = 13;
    return 1 << (log2 - 2);
}

// Lays out header, requests, filters, taps and ring in the caller's block and returns the handle
// of tap 1, which also serves as the stream handle. Returns 0 for bad counts, too small a ring, or
// memory that is misaligned or outside console memory.
int STREAM_create(int requests, int filters, int taps, void* memory, int size)
{
    if (requests < 2 || requests > 256 || filters < 1 || filters > 16 || taps < 1 || taps > filters)
        return 0;
    const int ring = STREAM_ringbytes(requests, filters, taps, size);
    if (ring < kStreamMinRingBytes || memory == nullptr)
        return 0;
    if ((reinterpret_cast<std::uintptr_t>(memory) & 7u) != 0 ||
        !OSIsHostInConsoleMemory(memory, static_cast<std::size_t>(size)))
        return 0;
    u8* base = static_cast<u8*>(memory);
    std::memset(base, 0, kHostHeaderBytes);
    STREAMHEADERtag* h = new (base) STREAMHEADERtag{};
    const u32 start = Addr(base);
    h->m_Requests = start + kHostHeaderBytes;
    h->m_RequestCount = requests;
    h->m_Filters = h->m_Requests + u32(kStreamRequestBytes * requests);
    h->m_FilterCount = filters;
    h->m_Taps = h->m_Filters + u32(kStreamFilterBytes * filters);
    h->m_TapCount = taps;
    h->m_DataStart = Align32(h->m_Taps + u32(kStreamTapBytes * taps)) + 32;
    h->m_WrapStart = h->m_DataStart;
    h->m_DataEnd = start + u32(size);
    h->m_State = STREAM_STATE_IDLE;
    h->m_NormalPriority = 150;
    h->m_GreedyPriority = 50;
    h->m_Read = h->m_Parse = h->m_Fill = h->m_DataStart;
    h->m_BlockSize = STREAM_blocksize(ring);
    h->m_Mutex.Create();
    REQUESTSTRUCTtag* reqs = At<REQUESTSTRUCTtag>(h->m_Requests);
    std::memset(reqs, 0, sizeof(REQUESTSTRUCTtag) * std::size_t(requests));
    // Built backwards, so record 0 is the first to be handed out.
    for (int i = requests - 1; i >= 0; --i)
    {
        reqs[i].m_Newer = h->m_FreeList;
        h->m_FreeList = Addr(&reqs[i]);
    }
    FILTERtag* f = At<FILTERtag>(h->m_Filters);
    // Mask 0 and value 0 match every type, so until filters are set all chunks go to tap 1.
    for (int i = 0; i < filters; ++i)
        f[i] = FILTERtag{0, 0, 1};
    TAPSTRUCTtag* t = At<TAPSTRUCTtag>(h->m_Taps);
    for (int i = 0; i < taps; ++i)
        t[i] = TAPSTRUCTtag{start, i + 1, 0, 0};
    h->m_Signature = kStreamSignature;
    return static_cast<int>(h->m_Taps);
}

void STREAM_destroy(int stream)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return;
    STREAM_kill(stream);
    // A read in flight ends first (its callback sets the state under the
    // stream's lock); a disc error may hold it, and this wait is where the error
    // handler may hold the main thread meanwhile.
    int file = 0;
    for (;;)
    {
        {
            // The lock is held just for the check. The callback that ends the read needs it, so it
            // must be free while this thread yields.
            Guard guard(h);
            if (h->m_State != STREAM_STATE_READING)
            {
                file = h->m_File;
                h->m_File = 0;
                break;
            }
        }
        SYNCTASK_run();
        OSCheckSuspend();
        OSYieldThread();
    }
    // Cleared before the mutex goes, so that a later call with an old handle is turned away before
    // it tries to lock.
    h->m_Signature = 0;
    h->m_Mutex.Destroy();
    if (file != 0)
    {
        (void)FILESYS_closesync(file, 100);
    }
}

int STREAM_setfilter(int stream, int index, int mask, int value, int tap)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return 0;
    Guard guard(h);
    // Filters change only while the stream is idle, so the chunks of one request are not routed by
    // two different sets.
    if (index < 1 || index > h->m_FilterCount || h->m_State != STREAM_STATE_IDLE)
        return 0;
    // The last filter has to keep matching everything, as the catch-all for types no earlier
    // filter takes.
    if (index == h->m_FilterCount && (mask != 0 || value != 0))
        return 0;
    // Tap 0 is refused because a zero in the size word marks a chunk already taken; -1 and -2
    // discard matching chunks.
    if (tap == 0 || tap < -2 || tap > h->m_TapCount)
        return 0;
    At<FILTERtag>(h->m_Filters)[index - 1] = FILTERtag{u32(mask), u32(value), tap};
    return 1;
}

void STREAM_setpriority(int stream, int normal, int greedy)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return;
    Guard guard(h);
    // Takes effect with the next operation; one in flight keeps its priority.
    h->m_NormalPriority = normal;
    h->m_GreedyPriority = greedy;
}

void STREAM_setgreedylevel(int stream, int level)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return;
    Guard guard(h);
    // Compares the same byte count with the old and the new level and acts only if the side
    // changes. With 500 bytes buffered, raising the level from 400 to 800 turns greedy on.
    const bool before = h->m_BytesBuffered < h->m_GreedyLevel;
    h->m_GreedyLevel = level;
    const bool after = h->m_BytesBuffered < level;
    if (before != after)
        SetGreedyState(h, after ? 1 : 0);
}

void STREAM_setgreedystate(int stream, int greedy)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return;
    Guard guard(h);
    SetGreedyState(h, greedy);
}

int STREAM_taphandle(int stream, int tap)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr || tap < 1 || tap > h->m_TapCount)
        return 0;
    return static_cast<int>(Addr(Tap(h, tap)));
}

// Returns the request id, or 0 for a bad handle, a name over 253 characters or no free record. The
// id says only that the request is queued; a failed open later just ends it.
int STREAM_queuefile(int stream, const char* name, int offset, int terminator)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr || name == nullptr || std::strlen(name) >= std::size_t(kRequestNameBytes))
        return 0;
    Guard guard(h);
    REQUESTSTRUCTtag* r = NewRequest(h);
    if (r == nullptr)
        return 0;
    r->m_Kind = KIND_FILE;
    std::strncpy(r->m_Name, name, sizeof r->m_Name - 1);
    r->m_Offset = offset;
    r->m_Terminator = u32(terminator);
    return Queue(h, r);
}

// The data is copied as the ring gets room, so the caller must keep it in place until then. Size 0
// means the length is found by walking the chunks.
int STREAM_queuemem(int stream, void* data, int size, int terminator)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr || data == nullptr || size < 0)
        return 0;
    const u32 address = Addr(data);
    if (size > 0 && !OSIsConsoleRange(address, u32(size)))
        return 0;
    if (size == 0)
    {
        // Walk to the first terminator chunk, never past a damaged chunk or the
        // end of console memory.
        u32 at = address;
        for (;;)
        {
            if (!OSIsConsoleRange(at, 8))
                break;
            const u32 type = ChunkType(at);
            const u32 raw = ChunkRawSize(at);
            if (raw < 8 || raw > kSizeMask || !OSIsConsoleRange(at, raw) ||
                s64(at) + raw - address > 0x7FFFFFFF)
                break;
            at += raw;
            if (type == u32(terminator))
                break;
        }
        // Counts the chunks walked, terminator included: sizes 16, 24 and a terminator of 8 give
        // 48. Stopping at a damaged first chunk leaves 0, which is refused.
        size = static_cast<int>(at - address);
        if (size == 0)
            return 0;
    }
    Guard guard(h);
    REQUESTSTRUCTtag* r = NewRequest(h);
    if (r == nullptr)
        return 0;
    r->m_Kind = KIND_MEMORY;
    r->m_Memory = address;
    r->m_Offset = size;
    r->m_Terminator = u32(terminator);
    return Queue(h, r);
}

// Hands out the tap's next chunk in place, without copying, or null when none waits. The chunk
// stays in the ring and in the buffered count until STREAM_release.
STREAMCHUNKHDR* STREAM_get(int tap)
{
    STREAMHEADERtag* h = HeaderOf(tap);
    if (h == nullptr)
        return nullptr;
    Guard guard(h);
    TAPSTRUCTtag* t = TapOf(tap);
    if (t->m_Pending <= 0 || t->m_Next == 0)
        return nullptr;
    const u32 at = t->m_Next;
    const u32 size = ChunkSize(at);
    // Clears the tap number, which marks the chunk as taken and leaves the consumer a plain size.
    SetChunk(at, ChunkType(at), size);
    t->m_Pending -= static_cast<s32>(size);
    t->m_Next = 0;
    if (t->m_Pending > 0)
    {
        for (u32 p = NextChunk(h, at); p != h->m_Parse; p = NextChunk(h, p))
        {
            if (ChunkType(p) != kStreamWrapChunk && ChunkTap(p) == t->m_Number)
            {
                t->m_Next = p;
                break;
            }
        }
    }
    return At<STREAMCHUNKHDR>(at);
}

// Expects a chunk obtained from STREAM_get, as the tap's pending bytes are not reduced here.
// Chunks may come back in any order. Returns -1 for a bad handle, -2 if already released,
// otherwise 0, even for an address outside the ring.
int STREAM_release(int tap, STREAMCHUNKHDR* chunk)
{
    STREAMHEADERtag* h = HeaderOf(tap);
    if (h == nullptr)
        return -1;
    Guard guard(h);
    const u32 at = Addr(chunk);
    if (chunk == nullptr || at < h->m_WrapStart || at > h->m_DataEnd - 8)
        return 0;
    if (ChunkType(at) == kStreamReleasedChunk)
        return -2;
    const u32 size = ChunkSize(at);
    SetChunk(at, kStreamReleasedChunk, size);
    DecBufferUsage(h, static_cast<int>(size));
    // A stalled stream has no read in flight whose callback could continue it, so the release has
    // to. While reading, the space is picked up by the next RestartStream.
    if (h->m_State == STREAM_STATE_STALLED)
    {
        h->m_State = STREAM_STATE_READING;
        RestartStream(h, h->m_Greedy != 0 ? h->m_GreedyPriority : h->m_NormalPriority);
    }
    return 0;
}

int STREAM_gettable(int tap)
{
    STREAMHEADERtag* h = HeaderOf(tap);
    if (h == nullptr)
        return 0;
    Guard guard(h);
    return TapOf(tap)->m_Pending;
}

int STREAM_state(int stream)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return 0;
    Guard guard(h);
    return h->m_State;
}

// Chunks taken but not yet released do not count, and a stream that was never given a request also
// reports true.
bool STREAM_isendofstream(int tap)
{
    STREAMHEADERtag* h = HeaderOf(tap);
    if (h == nullptr)
        return false;
    Guard guard(h);
    return h->m_State == STREAM_STATE_IDLE && TapOf(tap)->m_Pending == 0;
}

int STREAM_buffersize(int stream)
{
    // Read without the lock, since these bounds do not change after creation.
    STREAMHEADERtag* h = HeaderOf(stream);
    return h != nullptr ? static_cast<int>(h->m_DataEnd - h->m_DataStart) : 0;
}

int STREAM_blocksizeof(int stream)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    return h != nullptr ? h->m_BlockSize : 0;
}

void STREAM_cancelrequest(int stream, int id)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr || id == 0)
        return;
    Guard guard(h);
    REQUESTSTRUCTtag* r = Req(h->m_Oldest);
    while (r != nullptr && r->m_Id != id)
        r = Req(r->m_Newer);
    if (r == nullptr)
        return;
    // Not started yet, so it holds no data and no operation, and can simply be unlinked.
    if (r->m_State == REQ_QUEUED)
    {
        FreeRequest(h, r);
        return;
    }
    if (r->m_State != REQ_READING && r->m_State != REQ_DONE)
        return;
    r->m_State = REQ_CANCELLED;
    // The front part of the oldest request may already be reclaimed and overwritten, so its walk
    // starts at the read pointer.
    const u32 from = h->m_Oldest == Addr(r) ? h->m_Read : r->m_Start;
    ReleaseRange(h, from, RequestEnd(h, r));
    // With a read in flight, ReadCallback notices the cancel. A stalled stream is moved on here:
    // to the next request if the current one was cancelled, otherwise to another try with the room
    // just gained.
    if (h->m_State == STREAM_STATE_STALLED)
    {
        h->m_State = STREAM_STATE_READING;
        if (h->m_Current == Addr(r))
            StartNextRequest(h, h->m_GreedyPriority);
        else
            RestartStream(h, h->m_Greedy != 0 ? h->m_GreedyPriority : h->m_NormalPriority);
    }
}

// Drops all requests and data. Chunks that consumers still hold are released as well, so their
// pointers must not be used afterwards.
void STREAM_kill(int stream)
{
    STREAMHEADERtag* h = HeaderOf(stream);
    if (h == nullptr)
        return;
    Guard guard(h);
    while (REQUESTSTRUCTtag* newest = Req(h->m_Newest))
    {
        if (newest->m_State != REQ_QUEUED)
            break;
        FreeRequest(h, newest);
    }
    REQUESTSTRUCTtag* current = Req(h->m_Current);
    if (current != nullptr)
    {
        // Takes the head afresh each time, because FreeRequest reuses the link.
        while (Req(h->m_Oldest) != nullptr && h->m_Oldest != h->m_Current)
            FreeRequest(h, Req(h->m_Oldest));
        current->m_State = REQ_CANCELLED;
    }
    for (int tap = 1; tap <= h->m_TapCount; ++tap)
    {
        Tap(h, tap)->m_Pending = 0;
        Tap(h, tap)->m_Next = 0;
    }
    // Brings the count to zero through the usual path, so greedy turns on if the level is crossed.
    DecBufferUsage(h, h->m_BytesBuffered);
    u32 last = 0;
    for (u32 at = h->m_Read; at != h->m_Parse; at = NextChunk(h, at))
    {
        if (ChunkType(at) == kStreamWrapChunk)
            continue;
        SetChunk(at, kStreamReleasedChunk, ChunkSize(at));
        last = at;
    }
    // No callback will come for a stalled stream, so it is made idle here; one still reading is
    // finished by its callback.
    if (h->m_State == STREAM_STATE_STALLED)
    {
        h->m_State = STREAM_STATE_IDLE;
        // Nothing has been parsed since the wrap, so the ring can start over from its beginning.
        if (h->m_Parse == h->m_WrapStart)
        {
            h->m_Read = h->m_Parse = h->m_Fill = h->m_WrapStart = h->m_DataStart;
        }
        else if (last != 0)
        {
            // Stretches the last chunk so that the parse pointer, where the next request will
            // start, is aligned again.
            const u32 size = AlignedChunkSize(h, last, ChunkSize(last));
            SetChunk(last, kStreamReleasedChunk, size);
            h->m_Parse = last + size;
        }
        if (current != nullptr && current->m_State == REQ_CANCELLED)
            FreeRequest(h, current);
    }
}
