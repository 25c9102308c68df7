/*
 * Loads a file as a chain of callbacks with one file operation in flight at a time. Each step
 * collects its operation's result and issues the next through Chain, which records the operation
 * in mOp; a failure after the open goes to CloseFile, and Finish ends the chain by setting mOp to
 * 0. ASYNCFILE_release waits for that 0, so mOp must not become 0 while a step is still to come.
 * Records move between the free queue and one load at a time, and the mutex covers both the queue
 * and mOp.
 */
#include "filesys/AsyncFile.h"

#include <climits>

#include "filesys/FileSys.h"
#include "filesys/VrelThread.h"
#include "foundation/memory/GlobalAllocator.h"

namespace
{

constexpr int kMaxRecords = 256; // the record index is the id's low byte
constexpr int kIdStep = 256;
constexpr int kOpenPrio = 100;
constexpr int kReadPrio = 99;
void* const kBufferWanted = reinterpret_cast<void*>(1); // allocate a buffer of the file's size

REQUESTSTRUCTtag* request = nullptr;
int numrequests = 0;
struct
{
    REQUESTSTRUCTtag* mpHead = nullptr;
    REQUESTSTRUCTtag* mpTail = nullptr;
} freequeue;
// Starting at 256 keeps an id from being 0, which means failure, even for record 0.
int requestidcounter = kIdStep;
VrelSystem::Mutex mutex;

class Lock
{
public:
    Lock() { mutex.Lock(); }
    ~Lock() { mutex.Unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

Jx::Allocator::IAllocator* FileAllocator()
{
    return gFileSysOpts.allocator != nullptr ? gFileSysOpts.allocator
                                             : &KESTRA::GlobalAllocator::GetSingleton();
}

bool HasBuffer(const REQUESTSTRUCTtag& r)
{
    return r.mpBuffer != nullptr && r.mpBuffer != kBufferWanted;
}

// Under the mutex.
void ReleaseRecord(REQUESTSTRUCTtag* r)
{
    // An aborted load hands its buffer to no one, so it is freed here. By the time a real buffer
    // exists, mFlags holds the file size, which is the size to free. Otherwise the buffer is left
    // alone, as it now belongs to the caller.
    if (r->mbAbort && HasBuffer(*r))
    {
        FileAllocator()->Free(r->mpBuffer, static_cast<u32>(r->mFlags));
        r->mpBuffer = nullptr;
    }
    // Dropping the counter makes the old id stale: 513 becomes 1, so a second release of 513 finds
    // no match.
    r->mId &= 0xFF;
    r->mpNext = nullptr;
    if (freequeue.mpTail != nullptr)
        freequeue.mpTail->mpNext = r;
    else
        freequeue.mpHead = r;
    freequeue.mpTail = r;
}

void Finish(REQUESTSTRUCTtag* r)
{
    void (*done)(int) = nullptr;
    int id = 0;
    {
        Lock lock;
        r->mOp = 0;
        if (r->mbAbort)
        {
            // Exactly one side returns an aborted record: the waiting ASYNCFILE_release if it has
            // already marked it, otherwise this call.
            if (!r->mbReleased)
                ReleaseRecord(r);
            return;
        }
        // Copied under the lock, because once mOp is 0 and the lock is dropped, a waiting release
        // may recycle the record. The callback runs outside the lock so that it can call functions
        // that take it.
        done = r->mpDone;
        id = r->mId;
    }
    if (done != nullptr)
        done(id);
}

void OpenStep(int id, int status, void* user);
void SizeStep(int id, int status, void* user);
void ReadStep(int id, int status, void* user);
void CloseStep(int id, int status, void* user);

// Hands the request on to operation op (0: none could be issued).
bool Chain(REQUESTSTRUCTtag* r, int op, FILESYSCALLBACK step)
{
    if (op == 0)
        return false;
    {
        // Must come before the callback is hooked up. The step can run on a worker at once and
        // store the next operation, which a later write here would replace with the old one.
        Lock lock;
        r->mOp = op;
    }
    FILESYS_callbackop(op, step);
    return true;
}

void CloseFile(REQUESTSTRUCTtag* r)
{
    if (!Chain(r, FILESYS_close(r->mFile, kReadPrio, r), &CloseStep))
        Finish(r);
}

void ReadNext(REQUESTSTRUCTtag* r)
{
    const int slice = gFileSysOpts.LargeReadSliceSize;
    // With a slice of 1000, a file of 2500 bytes is read as 1000, 1000 and 500, and the short
    // piece ends the load. A file of 2000 needs one more request of 0 bytes, since two full pieces
    // don't show the end.
    const int left = r->mFlags - r->mOffset;
    const int piece = left < slice ? left : slice;
    if (!Chain(r, FILESYS_read(r->mFile, r->mOffset, r->mpWrite, piece, kReadPrio, r), &ReadStep))
        CloseFile(r);
}

void OpenStep(int id, int /*status*/, void* user)
{
    REQUESTSTRUCTtag* r = static_cast<REQUESTSTRUCTtag*>(user);
    r->mFile = FILESYS_completeop(id);
    if (r->mFile == 0)
        Finish(r);
    else if (r->mbAbort)
        CloseFile(r);
    else if (r->mpBuffer == kBufferWanted && !Chain(r, FILESYS_size(r->mFile, kOpenPrio, r), &SizeStep))
        CloseFile(r);
}

void SizeStep(int id, int /*status*/, void* user)
{
    REQUESTSTRUCTtag* r = static_cast<REQUESTSTRUCTtag*>(user);
    const unsigned long long size = FILESYS_completeop64(id);
    // Saved first, because mFlags is reused for the file size below.
    const int flags = r->mFlags;
    // Clears the marker, so the early exits leave a null buffer and not the address 1.
    r->mpBuffer = nullptr;
    if (size == 0 || size > INT_MAX)
    {
        // Nothing to hold, or more than a request can count.
        CloseFile(r);
        return;
    }
    r->mFlags = static_cast<int>(size);
    // The tags form a list, each pointing to the one before it, so all three have to live until
    // Alloc returns; name is the head.
    const Jx::TagValuePair heapEnd(Jx::kTagFlags, (flags & ASYNCFILE_HIGH_HEAP) != 0 ? 1u : 0u);
    const Jx::TagValuePair alignment(
        Jx::kTagAlignment,
        (flags & ASYNCFILE_ALIGNED) != 0 ? static_cast<u32>(gFileSysOpts.AllocAlignBoundary) : 0u, &heapEnd);
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("ASYNCFILE BUF"), &alignment);
    r->mpBuffer = FileAllocator()->Alloc(static_cast<u32>(size), name);
    if (r->mpBuffer == nullptr)
    {
        CloseFile(r);
        return;
    }
    r->mpWrite = static_cast<u8*>(r->mpBuffer);
    ReadNext(r);
}

void ReadStep(int id, int /*status*/, void* user)
{
    REQUESTSTRUCTtag* r = static_cast<REQUESTSTRUCTtag*>(user);
    const int got = FILESYS_completeop(id);
    // Counts the bytes that really arrived, so a read that ends early reports less than the file
    // size.
    r->mLoaded += got;
    r->mpWrite += got;
    if (got < gFileSysOpts.LargeReadSliceSize || r->mbAbort)
    {
        CloseFile(r);
        return;
    }
    r->mOffset += got;
    ReadNext(r);
}

void CloseStep(int id, int /*status*/, void* user)
{
    (void)FILESYS_completeop(id);
    Finish(static_cast<REQUESTSTRUCTtag*>(user));
}

} // namespace

void ASYNCFILE_setpool(REQUESTSTRUCTtag* records, int count)
{
    Lock lock;
    if (records == nullptr || count < 0)
        count = 0;
    count = count < kMaxRecords ? count : kMaxRecords;
    request = records;
    numrequests = count;
    freequeue.mpHead = freequeue.mpTail = nullptr;
    for (int i = 0; i < count; ++i)
    {
        records[i] = REQUESTSTRUCTtag{};
        records[i].mId = i;
        // Queues the records in index order. Their ids are now 0 to 255, which no running load
        // uses.
        ReleaseRecord(&records[i]);
    }
}

int ASYNCFILE_load(const char* name, int flags)
{
    REQUESTSTRUCTtag* r;
    int id;
    {
        Lock lock;
        r = freequeue.mpHead;
        if (r == nullptr)
            return 0;
        freequeue.mpHead = r->mpNext;
        if (freequeue.mpHead == nullptr)
            freequeue.mpTail = nullptr;
        const int index = r->mId & 0xFF;
        *r = REQUESTSTRUCTtag{};
        // The counter is a multiple of 256, so its low byte is free for the index: 256 | 3 gives
        // 259.
        r->mId = id = requestidcounter | index;
        // Goes back to 256 before the addition could overflow: after 2147483392 the next value is
        // 256.
        requestidcounter = requestidcounter > INT_MAX - kIdStep ? kIdStep : requestidcounter + kIdStep;
        r->mpBuffer = kBufferWanted;
        r->mFlags = flags;
    }
    const int op = FILESYS_open(name, 1, kOpenPrio, r);
    if (!Chain(r, op, &OpenStep))
    {
        // No operation was issued, so no step will ever return the record; it has to be done here.
        Lock lock;
        ReleaseRecord(r);
        return 0;
    }
    return id;
}

int ASYNCFILE_release(int id, void** data, int* size)
{
    REQUESTSTRUCTtag* r = nullptr;
    {
        Lock lock;
        const int index = id & 0xFF;
        if (id == 0 || index >= numrequests || request[index].mId != id)
            return -1;
        r = &request[index];
        // Tells Finish to leave the record to this call.
        r->mbReleased = true;
    }
    for (;;)
    {
        int op;
        {
            Lock lock;
            // Read again each round, because the chain puts a new operation here as it advances
            // and one wait covers just one of them.
            op = r->mOp;
        }
        if (op == 0)
            break;
        // A finished operation whose step has not yet handed on answers at
        // once; give the worker the processor before looking again.
        (void)FILESYS_waitop(op);
        THREAD_yield(0);
    }
    Lock lock;
    const bool aborted = r->mbAbort;
    if (data != nullptr)
        *data = aborted || !HasBuffer(*r) ? nullptr : r->mpBuffer;
    if (size != nullptr)
        *size = aborted ? 0 : r->mLoaded;
    ReleaseRecord(r);
    return aborted ? -1 : 1;
}
