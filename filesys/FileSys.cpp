/*
 * Runs file requests asynchronously. A request takes a record from a fixed pool, gets an id made
 * of a sequence number and a device slot, and is sorted by priority into the queue of a device,
 * whose worker thread executes it through the device's driver and then calls its callback. The
 * caller keeps the id, waits or polls with it, and collects the result with a completion call,
 * which also gives the record back; until then the record stays out of the pool. Names without a
 * device prefix go to the device in slot 0, whose worker tries the search locations in turn.
 * FILE_init has to come first, since it places the pools, the devices and the search path in one
 * block of memory.
 */
#include "filesys/FileSys.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "filesys/RevDvdFileDeviceDriver.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSWord.h"

FILESYSOPTS gFileSysOpts;
Jx::TagValuePair FileAlignTvp(Jx::kTagAlignment, 128u);

namespace
{

// Added first by FILE_init, so it takes slot 0, the slot that OpenStep treats as a search through
// the locations.
VrelFile::NullFileDriver gNullFileDevice;

// Longest file name a request takes, and longest "location/name" path the
// search device builds; longer ones are not found.
constexpr std::size_t kMaxNameLength = 1023;
constexpr std::size_t kMaxSearchPath = 1024;
constexpr int kMaxPrefixLength = 15;
// Sixteen bits of sequence above eight bits of slot keep an id below 2^24: a positive int that can
// never carry kFinishedBit.
constexpr u32 kMaxSequence = 65535;

// Tells which place holds an operation: the queue, m_pCurrent or the done list. It changes under
// the device lock together with that place; a read that needs another step goes from Executing
// back to Queued.
enum class OpState : u8
{
    Queued,
    Executing,
    Done,
};

struct OpSlot;

// Stands in where no callback was given. The worker takes a null callback to mean that the
// operation has not finished, so m_pCallback must not become null, or waiters would not be
// released.
void iDefaultFilesysCallbackFunc(int, int, void*) {}

} // namespace

// One request, built inside an OpSlot. The worker calls Exec without the device lock; the thread
// that collects the result calls Complete after the operation has left the done list, and the
// record is freed right after it.
struct FILEOPERATION
{
    virtual ~FILEOPERATION() = default;
    // May leave m_Status pending, which makes the worker queue the operation again for a further
    // step.
    virtual void Exec() = 0;
    virtual u64 Complete() = 0;
    // True when the operation was taken off its queue and must be called back
    // with -1 by the caller (device lock held on entry).
    virtual bool Cancel();

    FILEOPERATION* m_pNext = nullptr;
    u32 m_Id = 0;
    // Set under the device lock, also while Exec runs. The worker looks at it again after Exec and
    // then ends the operation as cancelled, whatever status Exec left.
    u8 m_Cancelled = 0;
    s8 m_Status = FILESYS_STATUS_PENDING;
    u8 m_Priority = 0;
    FILESYSHANDLE* m_pHandle = nullptr;
    void* m_pUser = nullptr;
    FILESYSCALLBACK m_pCallback = &iDefaultFilesysCallbackFunc;
    u64 m_Value1 = 0;          // read offset, open mode, or the result
    u64 m_Value2 = 0;          // bytes still to read
    void* m_pBuffer = nullptr; // read destination, or the private name copy
    // Bytes read over all steps so far; it becomes the result of a read.
    u64 m_Total = 0;

    OpState m_State = OpState::Queued;
    // The way back from the operation to its record, needed for the completion word and for
    // freeing.
    OpSlot* m_pSlot = nullptr;
    // Differs from the device named in the id when that one has no worker of its own; it is slot 0
    // then.
    FILEDEVICE* m_pQueueDevice = nullptr; // the device whose queue runs it
};

namespace
{

// A singly linked queue threaded through the elements' m_pNext.
template <class T> struct LinkedQueue
{
    // Both ends are null when the queue is empty. As the link sits in the element, an element can
    // be in one queue at a time and has to be removed from one before it enters another.
    T* m_pHead = nullptr;
    T* m_pTail = nullptr;
    int m_Count = 0;

    T* PopFront()
    {
        T* e = m_pHead;
        if (e)
        {
            m_pHead = e->m_pNext;
            if (!m_pHead)
                m_pTail = nullptr;
            e->m_pNext = nullptr;
            --m_Count;
        }
        return e;
    }
    void PushFront(T* e)
    {
        e->m_pNext = m_pHead;
        m_pHead = e;
        if (!m_pTail)
            m_pTail = e;
        ++m_Count;
    }
    void PushBack(T* e)
    {
        e->m_pNext = nullptr;
        (m_pTail ? m_pTail->m_pNext : m_pHead) = e;
        m_pTail = e;
        ++m_Count;
    }
    // A null prev means the front, which is what AddToQueue passes when no queued operation sorts
    // before the new one.
    void InsertAfter(T* prev, T* e)
    {
        if (!prev)
        {
            PushFront(e);
            return;
        }
        e->m_pNext = prev->m_pNext;
        prev->m_pNext = e;
        if (m_pTail == prev)
            m_pTail = e;
        ++m_Count;
    }
    // Walks from the head, since the links run one way only; the previous element is needed to
    // close the gap and to move the tail back when the last one goes. False when the element is
    // not in this queue.
    bool Remove(T* e)
    {
        T* prev = nullptr;
        for (T* p = m_pHead; p; prev = p, p = p->m_pNext)
        {
            if (p == e)
            {
                (prev ? prev->m_pNext : m_pHead) = p->m_pNext;
                if (m_pTail == p)
                    m_pTail = prev;
                p->m_pNext = nullptr;
                --m_Count;
                return true;
            }
        }
        return false;
    }
};

// The search by id is linear, so it costs as much as the list is long and needs the device lock.
struct OpList : LinkedQueue<FILEOPERATION>
{
    FILEOPERATION* Find(u32 id) const
    {
        for (FILEOPERATION* p = m_pHead; p; p = p->m_pNext)
        {
            if (p->m_Id == id)
                return p;
        }
        return nullptr;
    }
};

// A record of the pool. Its completion word outlives the operations built in
// it: it holds the id of the last operation issued from the slot, with
// kFinishedBit once that operation finished and its callback ran. Waiters
// watch it without the device lock; a slot used again for another operation
// holds another id, which ends their wait as well.
struct alignas(64) OpSlot
{
    // Kept outside m_Storage, because the operation built there is already destroyed when the
    // record is linked into the free list.
    OpSlot* m_pNextFree = nullptr;
    OSWord m_Completion;
    // The operation's fields, which its worker writes while a waiter watches
    // the word, start on the next cache line.
    alignas(64) unsigned char m_Storage[sizeof(FILEOPERATION)];
};

// Lies above the 24 bits an id uses. The request with sequence 1 on slot 1 has id 0x101, and its
// word reads 0x80000101 once it is finished.
constexpr u32 kFinishedBit = 0x80000000u;

struct LockGuard
{
    explicit LockGuard(OSMutex* m) : m_pMutex(m) { OSLockMutex(m_pMutex); }
    ~LockGuard() { OSUnlockMutex(m_pMutex); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    OSMutex* m_pMutex;
};

} // namespace

// Callers and the worker both write the locked fields and the two signals,
// each on a cache line of its own, apart from the fields callers only read.
struct alignas(64) FILEDEVICE
{
    FILEDEVICE* m_pNext = nullptr;
    // Set by the worker itself, or by StartDevice for a device without one. Submit refuses
    // requests while the queue's device is not running.
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStop{false};
    // The operation taken off the queue, kept here during Exec so that it can still be found by id
    // and counts as busy.
    alignas(64) FILEOPERATION* m_pCurrent = nullptr;
    OpList m_Queue;
    OpList m_Done;
    OSMutex m_Mutex; // queue, done list and current operation
    // Wakes the worker: set after a request is queued or moved, and when the device is removed.
    alignas(64) SIGNAL m_Work;
    alignas(64) THREAD m_Thread;
    void* m_pStack = nullptr;
    // Set once by the starting worker, which ends the wait in StartDevice, and later as operations
    // finish.
    alignas(64) SIGNAL m_Progress;
    // The worker leaves operations with a larger priority number in the queue. StartDevice sets
    // 255, the largest u8, which lets every priority through.
    alignas(64) u8 m_Ceiling = 255;
    bool m_bNoOwnWorker = false;
    VrelFile::DeviceDriver* m_pDriver = nullptr;
    // Index in the device array and low byte of the ids of requests made for this device, so it
    // stays the same when the record is used for another driver.
    int m_Slot = 0;
    std::atomic<bool> m_bActive{false};

    FILEDEVICE()
    {
        OSInitMutex(&m_Mutex);
        SIGNAL_create(&m_Work);
        SIGNAL_create(&m_Progress);
    }
};

namespace
{

using DeviceList = LinkedQueue<FILEDEVICE>;

// The whole state of the file system, placed at the start of the memory block; the arrays it
// points to follow in the same block, in the order ComputeLayout gives.
struct FileSysInfo
{
    OpSlot* m_pFreeOpHead = nullptr;
    OpSlot* m_pFreeOpTail = nullptr;
    int m_FreeOpCount = 0;
    OSMutex m_OpPoolMutex; // free operations, device lists; held while a device starts

    FILESYSHANDLE* m_pFreeHandleHead = nullptr;
    FILESYSHANDLE* m_pFreeHandleTail = nullptr;
    int m_FreeHandleCount = 0;
    OSMutex m_HandlePoolMutex;

    std::atomic<u32> m_NextSequence{1}; // drawn without a lock

    DeviceList m_FreeDevices;
    DeviceList m_ActiveDevices;

    char** m_ppLocations = nullptr;
    char* m_pPath = nullptr;
    OpSlot* m_pOps = nullptr;
    FILESYSHANDLE* m_pHandles = nullptr;
    FILEDEVICE* m_pDevices = nullptr;
    // The record of each recent sequence number (by its low bits), so that a
    // waiter finds its operation's completion word without the device lock;
    // the word tells whether the entry still names that operation.
    std::atomic<OpSlot*>* m_pSlotOfSequence = nullptr;
    // Table size minus one. As the size is a power of two, the AND with a sequence number gives
    // its entry.
    u32 m_SequenceMask = 0;

    int m_nOps = 0;
    int m_nHandles = 0;
    int m_nLocations = 0;
    int m_PathLength = 0;
    int m_nDevices = 0;
    u64 m_SliceSize = 0;
    u32 m_StackSize = 0;
    Jx::Allocator::IAllocator* m_pAllocator = nullptr;
    // Null when the caller supplied the memory; FILE_restore then frees nothing.
    void* m_pOwnedMemory = nullptr;
    u32 m_OwnedSize = 0;
    // Guards the text as well as the pointers into it, because SetSearchPath rewrites both in
    // place.
    OSMutex m_SearchMutex; // the search locations and their text
};

FileSysInfo* gpFileSysInfo = nullptr;
std::atomic<bool> s_bInited{false};

struct Counts
{
    int m_nOps, m_nHandles, m_nLocations, m_PathLength, m_nDevices;
};

// Byte offsets from the aligned start of the block, one for each part, and the total size.
struct Layout
{
    std::size_t m_Info, m_Locations, m_Path, m_Ops, m_Handles, m_Devices, m_SlotTable, m_Total;
};

// Entries of the sequence table: a power of two of at least twice the records,
// at most one per sequence number.
std::size_t SlotTableSize(int nOps)
{
    // For 100 records the loop doubles up to 128, which is below 200, and stops at 256. The spare
    // entries let a sequence number stay findable for longer before a later one with the same low
    // bits overwrites it.
    std::size_t n = 2;
    while (n < 2 * std::size_t(nOps) && n < (std::size_t(kMaxSequence) + 1))
        n *= 2;
    return n;
}

constexpr std::size_t AlignUp(std::size_t v, std::size_t a)
{
    // Works for powers of two only, as the mask a - 1 has to be all ones: 70 aligned to 64 is 133
    // with the low six bits cleared, 128.
    return (v + a - 1) & ~(a - 1);
}

// Lays the parts out one after another, rounding each start up to its type's alignment; the path
// text is plain characters and needs none. FILE_hostoverhead and FILE_init both take their size
// from here, so the size reported is the size required.
Layout ComputeLayout(const Counts& c)
{
    Layout l{};
    l.m_Info = 0;
    l.m_Locations = AlignUp(sizeof(FileSysInfo), alignof(char*));
    l.m_Path = l.m_Locations + sizeof(char*) * std::size_t(c.m_nLocations);
    l.m_Ops = AlignUp(l.m_Path + std::size_t(c.m_PathLength), alignof(OpSlot));
    l.m_Handles = AlignUp(l.m_Ops + sizeof(OpSlot) * std::size_t(c.m_nOps), alignof(FILESYSHANDLE));
    l.m_Devices =
        AlignUp(l.m_Handles + sizeof(FILESYSHANDLE) * std::size_t(c.m_nHandles), alignof(FILEDEVICE));
    l.m_SlotTable =
        AlignUp(l.m_Devices + sizeof(FILEDEVICE) * std::size_t(c.m_nDevices), alignof(std::atomic<OpSlot*>));
    l.m_Total = l.m_SlotTable + sizeof(std::atomic<OpSlot*>) * SlotTableSize(c.m_nOps);
    return l;
}

constexpr std::size_t kBaseAlign = 64; // the records' cache-line alignment

// Fills c and tells whether the options can be used. Handles may be 0, but at least two devices
// are needed because FILE_init adds two, and at most 256 because the slot has one byte in an id.
// The upper limits also keep the size sums small.
bool CountsFromOptions(Counts& c)
{
    const FILESYSOPTS& o = gFileSysOpts;
    c = Counts{o.MaxFileOps, o.MaxOpenFiles, o.nSearchLocs, o.nSearchPathLength, o.MaxDevices};
    constexpr int kLimit = 1 << 20;
    return c.m_nOps >= 1 && c.m_nOps <= kLimit && c.m_nHandles >= 0 && c.m_nHandles <= kLimit &&
           c.m_nLocations >= 1 && c.m_nLocations <= kLimit && c.m_PathLength >= 2 &&
           c.m_PathLength <= kLimit && c.m_nDevices >= 2 && c.m_nDevices <= 256 &&
           o.LargeReadSliceSize >= 1 && o.ThreadStackSize >= 0;
}

u8 ClampPriority(int prio)
{
    return static_cast<u8>(prio < 0 ? 0 : (prio > FILESYS_PRIORITY_MAX ? FILESYS_PRIORITY_MAX : prio));
}

// While the system runs this is the allocator noted by FILE_init, so blocks go back to where they
// came from even if FILE_setopts has named another one since.
Jx::Allocator::IAllocator* Allocator()
{
    return gpFileSysInfo ? gpFileSysInfo->m_pAllocator : FILE_getallocator();
}

void* AllocFromLayer(u32 size, const char* name, u32 align, u32 flags)
{
    // Built last to first, because each pair takes the address of the one before it; Alloc is
    // given the name pair at the front of the chain.
    const Jx::TagValuePair flagsTvp(Jx::kTagFlags, flags);
    const Jx::TagValuePair alignTvp(Jx::kTagAlignment, align, &flagsTvp);
    const Jx::TagValuePair nameTvp(Jx::kTagName, static_cast<const void*>(name), &alignTvp);
    return Allocator()->Alloc(size, nameTvp);
}

void FreeToLayer(void* block, u32 size)
{
    if (block)
    {
        Allocator()->Free(block, size);
    }
}

// ---- handles ------------------------------------------------------------

int IntFromHandle(const FILESYSHANDLE* h)
{
    // The number given to callers is the record's console address, with 0 for no handle.
    // VrelFile::HandleFromInt turns it back and checks it.
    return h ? static_cast<int>(OSHostToConsole(h)) : 0;
}

// Null when every handle record is in use; OpenStep then closes the file again and the open fails.
FILESYSHANDLE* TakeHandle()
{
    FileSysInfo* fs = gpFileSysInfo;
    LockGuard lock(&fs->m_HandlePoolMutex);
    FILESYSHANDLE* h = fs->m_pFreeHandleHead;
    if (h)
    {
        fs->m_pFreeHandleHead = h->m_pNext;
        if (!fs->m_pFreeHandleHead)
            fs->m_pFreeHandleTail = nullptr;
        --fs->m_FreeHandleCount;
        h->m_pNext = nullptr;
    }
    return h;
}

// The reset clears m_pDriver, by which HandleFromInt tells an open record from a free one. The
// record goes to the tail, so its number is handed out again only after the records already
// waiting in the list.
void ReleaseHandle(FILESYSHANDLE* h)
{
    FileSysInfo* fs = gpFileSysInfo;
    LockGuard lock(&fs->m_HandlePoolMutex);
    *h = FILESYSHANDLE{};
    (fs->m_pFreeHandleTail ? fs->m_pFreeHandleTail->m_pNext : fs->m_pFreeHandleHead) = h;
    fs->m_pFreeHandleTail = h;
    ++fs->m_FreeHandleCount;
}

// Opens and closes of a driver both run between LockOpen and UnlockOpen.
void DriverClose(VrelFile::DeviceDriver* driver, long driverHandle)
{
    driver->LockOpen();
    driver->Close(driverHandle);
    driver->UnlockOpen();
}

// Closes the file of an open handle and returns the record to the pool.
void CloseHandle(FILESYSHANDLE* h)
{
    // Skips null and a record already back in the pool, which a second release would link into the
    // free list again. The driver closes first, since the release wipes the two fields it needs.
    if (h && h->m_pDriver)
    {
        DriverClose(h->m_pDriver, h->m_DriverHandle);
        ReleaseHandle(h);
    }
}

// ---- devices ------------------------------------------------------------

FILEDEVICE* DeviceOfSlot(u32 slot)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!fs || slot >= u32(fs->m_nDevices))
    {
        return nullptr;
    }
    // A slot with no driver added, or whose device is being removed, counts as no device.
    FILEDEVICE* d = &fs->m_pDevices[slot];
    return d->m_bActive ? d : nullptr;
}

// The device whose worker runs the operations of d.
FILEDEVICE* QueueDevice(FILEDEVICE* d)
{
    if (d && d->m_bNoOwnWorker)
    {
        return DeviceOfSlot(0);
    }
    return d;
}

FILEDEVICE* QueueDeviceOfId(int id)
{
    // 0 is what a refused request returns, so it names no operation, although its low byte would
    // point to slot 0.
    if (id == 0)
    {
        return nullptr;
    }
    return QueueDevice(DeviceOfSlot(u32(id) & 0xFFu));
}

int ThreadProc(void* arg);

// Initialises the driver and starts the worker on first use; calls for a running device return at
// once. On return the device is either running or, when the thread could not be made, put back as
// it was, and Submit then refuses the request.
void StartDevice(FILEDEVICE* d)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!d || d->m_bRunning.load())
    {
        return;
    }
    LockGuard lock(&fs->m_OpPoolMutex);
    // Looked at again under the lock: another thread may have started or removed the device
    // between the first look and here.
    if (d->m_bRunning.load() || !d->m_bActive)
    {
        return;
    }
    // Only the driver is initialised here. The operations run on the worker of slot 0, which
    // NewOperation starts separately.
    if (d->m_bNoOwnWorker)
    {
        d->m_bRunning = true;
        d->m_pDriver->Init();
        return;
    }
    // Made anew each time, because RemoveDevice destroys both signals when it stops a worker and
    // the record may serve another driver later.
    SIGNAL_create(&d->m_Work);
    SIGNAL_create(&d->m_Progress);
    d->m_Ceiling = 255;
    d->m_bStop = false;
    // Before the thread exists, so that the worker's first operation finds the driver initialised.
    d->m_pDriver->Init();
    d->m_pStack = fs->m_StackSize ? AllocFromLayer(fs->m_StackSize, "File System", 32, 1) : nullptr;
    if (!THREAD_create(&d->m_Thread, &ThreadProc, d, d->m_pStack, int(fs->m_StackSize), 1))
    {
        OSReport("File System: cannot start the worker of \"%s\"\n", d->m_pDriver->GetName());
        // Takes back the stack and the driver's Init. m_bRunning is still false, so a later
        // request tries the start again.
        FreeToLayer(d->m_pStack, fs->m_StackSize);
        d->m_pStack = nullptr;
        d->m_pDriver->Restore();
        return;
    }
    // Waits until the worker has set m_bRunning; without this the Submit that follows could still
    // see false and refuse the request.
    SIGNAL_wait(&d->m_Progress);
}

// Inserts by key priority x 2^24 + sequence x 2^8 (unsigned), after every
// operation whose key is not greater. Device lock held.
void AddToQueue(FILEDEVICE* q, FILEOPERATION* op)
{
    // quirk: after the sequence wraps from 65535 to 1, new operations sort ahead
    // of older ones of the same priority; the key is the console's.
    const u32 key = (u32(op->m_Priority) << 24) | (op->m_Id & 0x00FFFF00u);
    // The slot byte is masked out of the key, and the smaller key runs first: priority 1 with
    // sequence 5 gives 0x01000500 and goes ahead of priority 2 with sequence 3, 0x02000300.
    FILEOPERATION* prev = nullptr;
    for (FILEOPERATION* p = q->m_Queue.m_pHead; p; p = p->m_pNext)
    {
        const u32 k = (u32(p->m_Priority) << 24) | (p->m_Id & 0x00FFFF00u);
        if (k > key)
            break;
        prev = p;
    }
    q->m_Queue.InsertAfter(prev, op);
    // Needed for a read coming back from Executing: only a queued operation can be taken out by a
    // cancel or moved by a new priority.
    op->m_State = OpState::Queued;
}

// The operation id, issued from slot, finished and its callback ran: its
// waiters go on.
void Finished(FILEDEVICE* q, OpSlot* slot, u32 id)
{
    (void)OSCompareExchangeWord(&slot->m_Completion, id, id | kFinishedBit);
    // Nearly always still pending since the last operation (nobody takes it
    // but a starter): a look costs less than a dropped set.
    if (OSLoadWord(&q->m_Progress.m_Word) == 0)
    {
        SIGNAL_set(&q->m_Progress);
    }
}

// The worker of one device. Each round takes the head of the queue, runs one step of it without
// the lock, and either files it as done and calls back or queues it again.
int ThreadProc(void* arg)
{
    FILEDEVICE* d = static_cast<FILEDEVICE*>(arg);
    // Set before the signal, since StartDevice returns on the signal and its caller then tests the
    // flag.
    d->m_bRunning = true;
    SIGNAL_set(&d->m_Progress);
    // The queue was empty when the last operation was put on the done list:
    // wait for work before looking again.
    bool idle = false;
    // Looked at once a round, so a step already in Exec runs to its end before the worker stops.
    while (!d->m_bStop.load())
    {
        FILEOPERATION* op = nullptr;
        bool cancelled = false;
        // Spares a lock round when the queue was just seen empty. A request added since then has
        // set m_Work, so the wait below returns at once.
        if (!idle)
        {
            LockGuard lock(&d->m_Mutex);
            d->m_pCurrent = nullptr;
            FILEOPERATION* head = d->m_Queue.m_pHead;
            // The head has the smallest priority number, so when it is above the ceiling nothing
            // behind it can run either.
            if (head && head->m_Priority <= d->m_Ceiling)
            {
                op = d->m_Queue.PopFront();
                op->m_State = OpState::Executing;
                // Set under the same lock as the pop, so a search by id never finds the operation
                // in neither place.
                d->m_pCurrent = op;
                cancelled = op->m_Cancelled != 0;
            }
        }
        if (!op)
        {
            SIGNAL_wait(&d->m_Work);
            idle = false;
            continue;
        }
        if (!cancelled)
        {
            // Runs without the device lock, so other threads can queue, cancel and ask for status
            // during a slow driver call.
            op->Exec();
        }
        FILESYSCALLBACK callback = nullptr;
        int id = 0;
        int status = 0;
        void* user = nullptr;
        OpSlot* slot = nullptr;
        {
            LockGuard lock(&d->m_Mutex);
            d->m_pCurrent = nullptr;
            // A cancel that arrived during Exec ends the operation here, even a read with bytes
            // left.
            if (op->m_Status != FILESYS_STATUS_PENDING || op->m_Cancelled)
            {
                d->m_Done.PushFront(op);
                op->m_State = OpState::Done;
                // Everything the callback needs is copied under the lock: once the operation is on
                // the done list, another thread may collect it and free the record.
                slot = op->m_pSlot;
                callback = op->m_pCallback;
                id = int(op->m_Id);
                status = op->m_Cancelled ? int(FILESYS_STATUS_CANCELLED) : int(op->m_Status);
                user = op->m_pUser;
            }
            else
            {
                // The next step of a read: same id and priority, so it stays
                // ahead of later requests of its priority.
                AddToQueue(d, op);
            }
            idle = d->m_Queue.m_pHead == nullptr;
        }
        if (callback)
        {
            // Called on the worker's thread with no lock held. The queue stands still until it
            // returns.
            callback(id, status, user);
            // After the callback, so a waiter goes on only when the callback is over. If the
            // callback collected the operation and the record was issued again, the word holds
            // another id and the exchange leaves it alone.
            Finished(d, slot, u32(id));
        }
    }
    d->m_bRunning = false;
    return 0;
}

// ---- operations ---------------------------------------------------------

u32 NextSequence()
{
    // Gives the current number and moves the counter on; a failed exchange reloads seq and tries
    // again. After 65535 comes 1, not 0, so an id is never 0, the value that means failure.
    FileSysInfo* fs = gpFileSysInfo;
    u32 seq = fs->m_NextSequence.load(std::memory_order_relaxed);
    while (!fs->m_NextSequence.compare_exchange_weak(seq, seq >= kMaxSequence ? 1 : seq + 1,
                                                     std::memory_order_relaxed))
    {
    }
    return seq;
}

void FreeOperation(FILEOPERATION* op)
{
    FileSysInfo* fs = gpFileSysInfo;
    // Read before the destructor call, because the operation's fields are gone after it. The
    // completion word is left as it is, so a late waiter still sees the finished id.
    OpSlot* slot = op->m_pSlot;
    op->~FILEOPERATION();
    // Back at the front: the next request takes the record whose lines this
    // thread has just read.
    LockGuard lock(&fs->m_OpPoolMutex);
    slot->m_pNextFree = fs->m_pFreeOpHead;
    fs->m_pFreeOpHead = slot;
    if (!fs->m_pFreeOpTail)
        fs->m_pFreeOpTail = slot;
    ++fs->m_FreeOpCount;
}

// The request outlives the caller's string, so it works on a copy of its own. A name of 1023
// characters is taken; with 1024 the answer is null, as when the allocation fails. The terminator
// is included in the copy.
char* CopyName(const char* name)
{
    const std::size_t len = strnlen(name, kMaxNameLength + 1);
    if (len > kMaxNameLength)
    {
        return nullptr;
    }
    char* copy = static_cast<char*>(AllocFromLayer(u32(len + 1), name, 0, 1));
    if (copy)
    {
        std::memcpy(copy, name, len + 1);
    }
    return copy;
}

void FreeName(FILEOPERATION* op)
{
    if (op->m_pBuffer)
    {
        FreeToLayer(op->m_pBuffer, 0);
        // Cleared so that a second call frees nothing.
        op->m_pBuffer = nullptr;
    }
}

// The opening steps shared by open and exists. Returns the handle, or null with
// found telling whether a probe found the file.
FILESYSHANDLE* OpenStep(FILEOPERATION* op, unsigned int mode, bool& found)
{
    FileSysInfo* fs = gpFileSysInfo;
    const char* name = static_cast<const char*>(op->m_pBuffer);
    found = false;
    long container = -1;
    long driverHandle = -1;
    FILEDEVICE* opened = nullptr;
    const u32 slot = op->m_Id & 0xFFu;
    // The low byte of the id is the slot the name was resolved to. In slot 0 the locations are
    // tried in order and the first one that opens the file wins: location "dvd:" and name "a.bin"
    // give "dvd:/a.bin".
    if (slot == 0)
    {
        for (int i = 0; i < fs->m_nLocations; ++i)
        {
            char path[kMaxSearchPath];
            int n = 0;
            {
                // Held only while the path is built, so a slow open does not block a change of the
                // search path.
                LockGuard lock(&fs->m_SearchMutex);
                const char* location = fs->m_ppLocations[i];
                // Locations are filled from the front, so the first unused one ends the search. An
                // empty piece between two semicolons ends it as well.
                if (!location || location[0] == '\0')
                {
                    break;
                }
                n = std::snprintf(path, sizeof(path), "%s/%s", location, name);
            }
            if (n < 0 || std::size_t(n) >= sizeof(path))
            {
                continue; // the path does not fit: not found at this location
            }
            FILEDEVICE* d = FILE_nametodevice(path);
            // A location without a device prefix resolves to slot 0, the search itself, and is
            // passed over.
            if (!d || d->m_Slot == 0)
            {
                continue;
            }
            // The request started slot 0 only; the device found by the search may not have had its
            // driver initialised yet.
            StartDevice(d);
            // Reset for each location, so a value left by a failed open is not taken for this
            // file's container.
            container = -1;
            d->m_pDriver->LockOpen();
            driverHandle = d->m_pDriver->Open(path, int(mode), &container);
            d->m_pDriver->UnlockOpen();
            if (driverHandle != -1)
            {
                opened = d;
                break;
            }
        }
    }
    else if (FILEDEVICE* d = DeviceOfSlot(slot))
    {
        d->m_pDriver->LockOpen();
        driverHandle = d->m_pDriver->Open(name, int(mode), &container);
        d->m_pDriver->UnlockOpen();
        if (driverHandle != -1)
        {
            opened = d;
        }
    }
    if (!opened)
    {
        return nullptr;
    }
    VrelFile::DeviceDriver* driver = opened->m_pDriver;
    // A probe only asks whether the file opens: it is closed again, and null comes back with found
    // set.
    if (mode & FILESYS_OPEN_PROBE)
    {
        DriverClose(driver, driverHandle);
        found = true;
        return nullptr;
    }
    FILESYSHANDLE* h = TakeHandle();
    if (!h)
    {
        // The driver has opened the file but no record is left to hold it, so it is closed again
        // and found stays false.
        DriverClose(driver, driverHandle);
        return nullptr;
    }
    found = true;
    h->m_DriverHandle = driverHandle;
    h->m_pDevice = opened;
    h->m_pDriver = driver;
    // Asked once, at the open; size requests later answer from the record without the driver.
    h->m_Size = driver->Getsize(driverHandle);
    h->m_Position = 0;
    // A file is its own owner unless the driver named a container for it.
    h->m_pOwner = h;
    if (container != -1)
    {
        FILESYSHANDLE* owner = VrelFile::HandleFromInt(int(container));
        if (owner)
        {
            h->m_pOwner = owner;
            // Requests on the handle are now queued on the device that holds the container, while
            // m_pDriver stays the driver that opened the file.
            h->m_pDevice = owner->m_pDevice;
        }
        else
        {
            OSReport("File System: \"%s\" names a container that is not an open file\n", driver->GetName());
        }
    }
    return h;
}

// The answer is in the value, not in the status: a missing file also ends as done, with 0.
struct ExistOperation final : FILEOPERATION
{
    void Exec() override
    {
        bool found = false;
        OpenStep(this, FILESYS_EXISTS_MODE, found);
        m_Value1 = found ? 1 : 0;
        m_Status = FILESYS_STATUS_DONE;
    }
    u64 Complete() override
    {
        FreeName(this);
        return m_Value1;
    }
};

// m_Value1 carries the mode in and the result out: the handle's number, 1 for a probe that found
// its file, 0 for a failure.
struct OpenOperation final : FILEOPERATION
{
    void Exec() override
    {
        const unsigned int mode = unsigned(m_Value1);
        bool found = false;
        m_pHandle = OpenStep(this, mode, found);
        if (!found)
        {
            m_Value1 = 0;
            m_Status = FILESYS_STATUS_FAILED;
            return;
        }
        m_Value1 = m_pHandle ? u64(u32(IntFromHandle(m_pHandle))) : 1;
        m_Status = FILESYS_STATUS_DONE;
    }
    u64 Complete() override
    {
        FreeName(this);
        // The open may have gone through before the cancel was seen. The caller is told 0 and has
        // no number to close, so the file is closed here.
        if (m_Cancelled)
        {
            CloseHandle(m_pHandle);
            m_pHandle = nullptr;
            return 0;
        }
        return m_Value1;
    }
};

// Exec does nothing; the file is closed in Complete, by the thread that collects the result. The
// handle therefore stays open until then, and the operation cannot be cancelled, so that the close
// is not lost.
struct CloseOperation final : FILEOPERATION
{
    void Exec() override { m_Status = FILESYS_STATUS_DONE; }
    u64 Complete() override
    {
        CloseHandle(m_pHandle);
        return 1;
    }
    bool Cancel() override { return false; }
};

// Reads one piece per step and stays pending while bytes are left, so a more urgent request can
// run between two pieces. m_Value1, m_Value2 and m_pBuffer move on with each piece and say where
// the next one starts.
struct ReadOperation : FILEOPERATION
{
    virtual u64 PieceLimit(u64 remaining) const { return remaining; }

    void Exec() override
    {
        FILESYSHANDLE* h = m_pHandle;
        FILESYSHANDLE* owner = h->m_pOwner;
        VrelFile::DeviceDriver* driver = h->m_pDriver;
        // Done anew for each step, because another request on the same file may have run since the
        // last one. The owner's driver and handle go along, for files that lie inside a container.
        const u64 position =
            driver->Seek(h->m_DriverHandle, m_Value1, 0, owner->m_pDriver, owner->m_DriverHandle);
        owner->m_Position = position;
        u64 piece = PieceLimit(m_Value2);
        const long optimal = driver->GetOptimalReadSize(long(position), owner);
        // The driver may ask for smaller pieces, so even a plain read can take several steps; 0 or
        // less sets no limit.
        if (optimal > 0 && u64(optimal) < piece)
        {
            piece = u64(optimal);
        }
        // A read of 0 bytes does not call the driver's Read and ends at once with 0.
        u64 got =
            piece ? driver->Read(h->m_DriverHandle, m_pBuffer, piece, owner->m_pDriver, owner->m_DriverHandle)
                  : 0;
        // Keeps the unsigned count of remaining bytes from wrapping below zero.
        if (got > piece)
        {
            got = piece;
        }
        m_Value2 -= got;
        m_Value1 += got;
        m_Total += got;
        m_pBuffer = static_cast<u8*>(m_pBuffer) + got;
        // A piece that came back short also ends the read, for example at the end of the file. The
        // status is done all the same; only the total shows that bytes are lacking.
        if (m_Value2 == 0 || got != piece)
        {
            m_Status = FILESYS_STATUS_DONE;
        }
    }
    u64 Complete() override { return m_Total; }
};

// With a slice of 4096, a read of 10000 bytes takes pieces of 4096, 4096 and 1808, unless the
// driver asks for smaller ones.
struct ReadLargeOperation final : ReadOperation
{
    u64 PieceLimit(u64 remaining) const override
    {
        const u64 slice = gpFileSysInfo->m_SliceSize;
        return remaining < slice ? remaining : slice;
    }
};

struct SizeOperation final : FILEOPERATION
{
    void Exec() override
    {
        m_Value1 = m_pHandle->m_Size;
        m_Status = FILESYS_STATUS_DONE;
    }
    u64 Complete() override { return m_Value1; }
};

// The storage is sized for the base class, so a kind of operation that adds fields of its own
// stops the build here.
static_assert(sizeof(ExistOperation) <= sizeof(OpSlot::m_Storage));
static_assert(sizeof(OpenOperation) <= sizeof(OpSlot::m_Storage));
static_assert(sizeof(CloseOperation) <= sizeof(OpSlot::m_Storage));
static_assert(sizeof(ReadLargeOperation) <= sizeof(OpSlot::m_Storage));
static_assert(sizeof(SizeOperation) <= sizeof(OpSlot::m_Storage));

// Takes a record, starts the device and builds the operation; null when the
// pool is empty.
template <class Kind> Kind* NewOperation(FILEDEVICE* device, int prio, void* user)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!fs || !device)
    {
        return nullptr;
    }
    OpSlot* slot = nullptr;
    {
        LockGuard lock(&fs->m_OpPoolMutex);
        slot = fs->m_pFreeOpHead;
        if (slot)
        {
            fs->m_pFreeOpHead = slot->m_pNextFree;
            if (!fs->m_pFreeOpHead)
                fs->m_pFreeOpTail = nullptr;
            --fs->m_FreeOpCount;
        }
    }
    if (!slot)
    {
        return nullptr;
    }
    // Both are started: the named device for its driver, the queue's device for the worker that
    // will run the operation. When they are the same, the second call returns at once.
    FILEDEVICE* queue = QueueDevice(device);
    StartDevice(device);
    StartDevice(queue);
    Kind* op = new (slot->m_Storage) Kind();
    op->m_pSlot = slot;
    op->m_Priority = ClampPriority(prio);
    op->m_pUser = user;
    op->m_pQueueDevice = queue;
    const u32 sequence = NextSequence();
    // Sequence 3 on slot 1 gives 0x301. The slot is that of the device asked for, not of the
    // queue's; QueueDeviceOfId finds the queue from it again.
    op->m_Id = (sequence << 8) | u32(device->m_Slot);
    // Replaces the id of the record's last operation, which also ends the wait of a thread still
    // watching that one.
    OSStoreWord(&slot->m_Completion, op->m_Id);
    fs->m_pSlotOfSequence[sequence & fs->m_SequenceMask].store(slot, std::memory_order_relaxed);
    return op;
}

// Queues the operation; 0 (and the record freed) when its device did not start.
int Submit(FILEOPERATION* op, bool ownsName)
{
    FILEDEVICE* q = op->m_pQueueDevice;
    // ownsName tells whether m_pBuffer is a private name copy to free here; for a read it is the
    // caller's memory and must be left alone.
    if (!q || !q->m_bRunning.load())
    {
        if (ownsName)
        {
            FreeName(op);
        }
        FreeOperation(op);
        return 0;
    }
    // Copied before the operation is queued: from then on the worker may finish it and a callback
    // may collect it, so op is not touched again.
    const int id = int(op->m_Id);
    {
        LockGuard lock(&q->m_Mutex);
        AddToQueue(q, op);
    }
    SIGNAL_set(&q->m_Work);
    return id;
}

// Shared by open and exists. Returns the id, or 0 when the system is not up, the name is null, too
// long or of an unknown device, or no record is free.
template <class Kind> int NamedRequest(const char* name, u64 mode, int prio, void* user)
{
    if (!s_bInited.load() || !name)
    {
        return 0;
    }
    Kind* op = NewOperation<Kind>(FILE_nametodevice(name), prio, user);
    if (!op)
    {
        return 0;
    }
    op->m_Value1 = mode;
    op->m_pBuffer = CopyName(name);
    if (!op->m_pBuffer)
    {
        FreeOperation(op);
        return 0;
    }
    return Submit(op, true);
}

// Checks the handle and builds the operation without queueing it, so the caller can fill in the
// remaining fields before Submit makes it visible to the worker.
template <class Kind> Kind* HandleRequest(int handle, int prio, void* user)
{
    if (!s_bInited.load())
    {
        return nullptr;
    }
    FILESYSHANDLE* h = VrelFile::HandleFromInt(handle);
    if (!h)
    {
        return nullptr;
    }
    Kind* op = NewOperation<Kind>(h->m_pDevice, prio, user);
    if (op)
    {
        op->m_pHandle = h;
    }
    return op;
}

// The operation with the id on its queue device (lock held), or null.
FILEOPERATION* FindOperation(FILEDEVICE* q, u32 id)
{
    // Looks at the running operation, then the queue, then the done list. An operation already
    // collected is in none of them and gives null.
    if (q->m_pCurrent && q->m_pCurrent->m_Id == id)
    {
        return q->m_pCurrent;
    }
    if (FILEOPERATION* op = q->m_Queue.Find(id))
    {
        return op;
    }
    return q->m_Done.Find(id);
}

bool IsPending(const FILEOPERATION* op)
{
    // False for null, so callers can test the result of a search directly.
    return op && op->m_State != OpState::Done;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Compares n characters without regard to case and wants b to end right there, so "dvd:" does not
// match a longer name that merely begins like it.
bool SamePrefix(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return b[n] == '\0';
}

// The length includes the colon, so a driver's name has to end with its colon to be found.
FILEDEVICE* DeviceOfPrefix(const char* prefix, std::size_t len)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (len == 0 || len > std::size_t(kMaxPrefixLength))
    {
        return nullptr;
    }
    LockGuard lock(&fs->m_OpPoolMutex);
    for (FILEDEVICE* d = fs->m_ActiveDevices.m_pHead; d; d = d->m_pNext)
    {
        if (SamePrefix(prefix, d->m_pDriver->GetName(), len))
        {
            return d;
        }
    }
    return nullptr;
}

// Copies field i (in the console record's order) of the options.
void CopyOption(FILESYSOPTS& dst, const FILESYSOPTS& src, int i)
{
    // Field i takes bytes 4 * i to 4 * i + 3 of the console's record; the callers decide by that
    // which fields a record of a given size contains.
    switch (i)
    {
    case 0:
        dst.size = src.size;
        break;
    case 1:
        dst.allocator = src.allocator;
        break;
    case 2:
        dst.MaxOpenFiles = src.MaxOpenFiles;
        break;
    case 3:
        dst.MaxFileOps = src.MaxFileOps;
        break;
    case 4:
        dst.nSearchLocs = src.nSearchLocs;
        break;
    case 5:
        dst.nSearchPathLength = src.nSearchPathLength;
        break;
    case 6:
        dst.MaxDevices = src.MaxDevices;
        break;
    case 7:
        dst.ThreadStackSize = src.ThreadStackSize;
        break;
    case 8:
        dst.decompresssize = src.decompresssize;
        break;
    case 9:
        dst.decompress = src.decompress;
        break;
    case 10:
        dst.LargeReadSliceSize = src.LargeReadSliceSize;
        break;
    case 11:
        dst.AllocAlignBoundary = src.AllocAlignBoundary;
        break;
    case 12:
        dst.mErrorRetryCount = src.mErrorRetryCount;
        break;
    default:
        break;
    }
}

constexpr int kOptionFields = int(kFileSysOptsSize / 4);

} // namespace

bool FILEOPERATION::Cancel()
{
    // The flag is set even when the operation is already executing. The answer is false then, and
    // the worker does the callback with the cancelled status after Exec.
    m_Cancelled = 1;
    FILEDEVICE* q = m_pQueueDevice;
    if (m_State == OpState::Queued && q->m_Queue.Remove(this))
    {
        q->m_Done.PushFront(this);
        m_State = OpState::Done;
        return true;
    }
    return false;
}

// ---- set-up -------------------------------------------------------------

int FILE_getopts(FILESYSOPTS* opts)
{
    if (!opts)
    {
        return 1;
    }
    // Read first, as the clearing and the copy of field 0 below overwrite it.
    const u32 size = opts->size;
    if (size > kFileSysOptsSize)
    {
        // The caller's record runs on past the known fields: zero its tail.
        std::memset(reinterpret_cast<u8*>(opts) + sizeof(FILESYSOPTS), 0, size - kFileSysOptsSize);
        std::memset(static_cast<void*>(opts), 0, sizeof(FILESYSOPTS));
    }
    for (int i = 0; i < kOptionFields; ++i)
    {
        // Only fields that fit whole are written: a size of 12 gets fields 0, 1 and 2, and the
        // rest of the caller's memory is left alone.
        if (u32(i + 1) * 4 <= size)
        {
            CopyOption(*opts, gFileSysOpts, i);
        }
    }
    return 1;
}

// Replaces all options at once. Fields beyond opts->size become zero and do not keep their old
// value: a size of 8 sets the size and the allocator and clears the rest. A system already running
// keeps the counts it was started with.
int FILE_setopts(const FILESYSOPTS* opts)
{
    if (!opts)
    {
        return 1;
    }
    FILESYSOPTS next;
    next.size = 0;
    FILESYSOPTS zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof(zero));
    for (int i = 0; i < kOptionFields; ++i)
    {
        CopyOption(next, u32(i + 1) * 4 <= opts->size ? *opts : zero, i);
    }
    gFileSysOpts = next;
    FileAlignTvp = Jx::TagValuePair(Jx::kTagAlignment, u32(gFileSysOpts.AllocAlignBoundary));
    return 1;
}

int FILE_overhead()
{
    // A fixed sum over the options. The memory FILE_init asks for is larger bookkeeping of its own
    // and comes from FILE_hostoverhead.
    const FILESYSOPTS& o = gFileSysOpts;
    return o.MaxDevices * 985 + o.nSearchLocs * 4 + o.MaxOpenFiles * 40 + o.MaxFileOps * 64 +
           o.nSearchPathLength + 180;
}

// The least size of a block passed to FILE_init, with room to move its start up to a 64-byte
// boundary; 0 when the options are out of range.
int FILE_hostoverhead()
{
    Counts c;
    if (!CountsFromOptions(c))
    {
        return 0;
    }
    return int(ComputeLayout(c).m_Total + kBaseAlign);
}

Jx::Allocator::IAllocator* FILE_getallocator()
{
    if (gFileSysOpts.allocator)
    {
        return gFileSysOpts.allocator;
    }
    return KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
}

bool FILE_isinited()
{
    return s_bInited.load();
}

// Builds everything in one block, the caller's or, for null, one it allocates. Returns 1 when the
// system is up, also when it was up before, and 0 for unusable options or memory.
int FILE_init(void* memory, int size)
{
    if (s_bInited.load())
    {
        return 1;
    }
    Counts c;
    if (!CountsFromOptions(c))
    {
        OSReport("File System: options out of range\n");
        return 0;
    }
    const Layout layout = ComputeLayout(c);
    const std::size_t need = layout.m_Total + kBaseAlign;
    Jx::Allocator::IAllocator* allocator = FILE_getallocator();
    void* owned = nullptr;
    if (!memory)
    {
        const Jx::TagValuePair nameTvp(Jx::kTagName, static_cast<const void*>("File System"));
        owned = allocator->Alloc(u32(need), nameTvp);
        memory = owned;
        size = int(need);
    }
    // The block must lie in console memory because handles are given out as 32-bit console
    // addresses of records inside it.
    if (!memory || size < 0 || std::size_t(size) < need || !OSIsHostInConsoleMemory(memory, need))
    {
        OSReport("File System: state memory unusable (%d bytes given, %d needed)\n", size, int(need));
        if (owned)
        {
            allocator->Free(owned, u32(need));
        }
        return 0;
    }
    std::memset(memory, 0, need);
    // A block at 0x1010 starts being used at 0x1040; the kBaseAlign bytes added to need cover the
    // bytes skipped.
    u8* base = reinterpret_cast<u8*>(AlignUp(reinterpret_cast<std::uintptr_t>(memory), kBaseAlign));
    FileSysInfo* fs = new (base + layout.m_Info) FileSysInfo();
    OSInitMutex(&fs->m_OpPoolMutex);
    OSInitMutex(&fs->m_HandlePoolMutex);
    OSInitMutex(&fs->m_SearchMutex);
    fs->m_ppLocations = reinterpret_cast<char**>(base + layout.m_Locations);
    fs->m_pPath = reinterpret_cast<char*>(base + layout.m_Path);
    fs->m_pOps = reinterpret_cast<OpSlot*>(base + layout.m_Ops);
    fs->m_pHandles = reinterpret_cast<FILESYSHANDLE*>(base + layout.m_Handles);
    fs->m_pDevices = reinterpret_cast<FILEDEVICE*>(base + layout.m_Devices);
    const std::size_t tableSize = SlotTableSize(c.m_nOps);
    fs->m_pSlotOfSequence = reinterpret_cast<std::atomic<OpSlot*>*>(base + layout.m_SlotTable);
    for (std::size_t i = 0; i < tableSize; ++i)
    {
        new (&fs->m_pSlotOfSequence[i]) std::atomic<OpSlot*>(nullptr);
    }
    fs->m_SequenceMask = u32(tableSize - 1);
    fs->m_nOps = c.m_nOps;
    fs->m_nHandles = c.m_nHandles;
    fs->m_nLocations = c.m_nLocations;
    fs->m_PathLength = c.m_PathLength;
    fs->m_nDevices = c.m_nDevices;
    fs->m_SliceSize = u64(gFileSysOpts.LargeReadSliceSize);
    fs->m_StackSize = u32(gFileSysOpts.ThreadStackSize);
    fs->m_pAllocator = allocator;
    fs->m_pOwnedMemory = owned;
    fs->m_OwnedSize = u32(need);
    for (int i = 0; i < c.m_nLocations; ++i)
    {
        fs->m_ppLocations[i] = nullptr;
    }
    for (int i = 0; i < c.m_nOps; ++i)
    {
        OpSlot* slot = new (&fs->m_pOps[i]) OpSlot();
        (fs->m_pFreeOpTail ? fs->m_pFreeOpTail->m_pNextFree : fs->m_pFreeOpHead) = slot;
        fs->m_pFreeOpTail = slot;
        ++fs->m_FreeOpCount;
    }
    for (int i = 0; i < c.m_nHandles; ++i)
    {
        FILESYSHANDLE* h = new (&fs->m_pHandles[i]) FILESYSHANDLE();
        (fs->m_pFreeHandleTail ? fs->m_pFreeHandleTail->m_pNext : fs->m_pFreeHandleHead) = h;
        fs->m_pFreeHandleTail = h;
        ++fs->m_FreeHandleCount;
    }
    for (int i = 0; i < c.m_nDevices; ++i)
    {
        // Put into the free list in index order, so the first device added gets slot 0 and the
        // second slot 1.
        FILEDEVICE* d = new (&fs->m_pDevices[i]) FILEDEVICE();
        d->m_Slot = i;
        fs->m_FreeDevices.PushBack(d);
    }
    fs->m_NextSequence.store(1, std::memory_order_relaxed);
    // Set before the calls below, which do nothing while the system counts as not initialised.
    gpFileSysInfo = fs;
    s_bInited = true;
    // The order matters: slot 0 has to go to the null driver, as names without a prefix are sent
    // there.
    VrelFile::AddDevice(&gNullFileDevice, 0);
    VrelFile::AddDevice(&gRevDvdFileDevice, 0);
    VrelFile::SetSearchPath("dvd:");
    if (const char* first = VrelFile::GetSearchLocation(0))
    {
        // Starts the device of the first search location now; other devices start with their first
        // request.
        StartDevice(FILE_nametodevice(first));
    }
    SYSTEM_addexit(&FILE_restore);
    return 1;
}

void FILE_restore()
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs)
    {
        return;
    }
    // RemoveDevice takes the head off the active list, so the loop ends when the last device is
    // stopped.
    while (FILEDEVICE* d = fs->m_ActiveDevices.m_pHead)
    {
        VrelFile::RemoveDevice(unsigned(d->m_Slot));
    }
    for (int i = 0; i < fs->m_nDevices; ++i)
    {
        fs->m_pDevices[i].~FILEDEVICE();
    }
    s_bInited = false;
    // These are copied out because they lie inside the block about to be freed.
    void* owned = fs->m_pOwnedMemory;
    const u32 ownedSize = fs->m_OwnedSize;
    Jx::Allocator::IAllocator* allocator = fs->m_pAllocator;
    fs->~FileSysInfo();
    gpFileSysInfo = nullptr;
    if (owned)
    {
        allocator->Free(owned, ownedSize);
    }
}

FILEDEVICE* FILE_nametodevice(const char* name)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs || !name)
    {
        return nullptr;
    }
    // "dvd:/x" goes to the device with that prefix, "/x" to the device of the first search
    // location, and "x" to slot 0, which searches.
    if (const char* colon = std::strchr(name, ':'))
    {
        return DeviceOfPrefix(name, std::size_t(colon - name) + 1);
    }
    if (name[0] == '/' || name[0] == '\\')
    {
        // Copied so that the search lock is released before DeviceOfPrefix takes the pool lock,
        // and the text cannot change under the comparison.
        char prefix[kMaxPrefixLength + 1] = {};
        std::size_t len = 0;
        {
            LockGuard lock(&fs->m_SearchMutex);
            const char* first = fs->m_ppLocations[0];
            const char* colon = first ? std::strchr(first, ':') : nullptr;
            if (!colon || std::size_t(colon - first) + 1 > std::size_t(kMaxPrefixLength))
            {
                return nullptr;
            }
            len = std::size_t(colon - first) + 1;
            std::memcpy(prefix, first, len);
        }
        return DeviceOfPrefix(prefix, len);
    }
    return DeviceOfSlot(0);
}

VrelFile::DeviceDriver* FILE_devicedriver(const FILEDEVICE* device)
{
    return device ? device->m_pDriver : nullptr;
}

int FILE_deviceslot(const FILEDEVICE* device)
{
    return device ? device->m_Slot : -1;
}

// ---- devices and search path --------------------------------------------

namespace VrelFile
{

// Only records the driver; its Init runs when the device is first started. Returns the slot, or -1
// when no device record is free.
int AddDevice(DeviceDriver* driver, unsigned int flags)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs || !driver)
    {
        return -1;
    }
    LockGuard lock(&fs->m_OpPoolMutex);
    FILEDEVICE* d = fs->m_FreeDevices.PopFront();
    if (!d)
    {
        return -1;
    }
    d->m_pDriver = driver;
    d->m_bNoOwnWorker = (flags & kDeviceNoOwnWorker) != 0;
    d->m_bRunning = false;
    d->m_bActive = true;
    fs->m_ActiveDevices.PushBack(d);
    return d->m_Slot;
}

// The order is what keeps the record consistent: make the device unfindable, stop its worker,
// restore the driver, and only then offer the record for another driver.
void RemoveDevice(unsigned int slot)
{
    FileSysInfo* fs = gpFileSysInfo;
    FILEDEVICE* d = DeviceOfSlot(slot);
    if (!d)
    {
        return;
    }
    {
        LockGuard lock(&fs->m_OpPoolMutex);
        fs->m_ActiveDevices.Remove(d);
        // From here DeviceOfSlot and StartDevice turn the device down, so no new request can start
        // it again.
        d->m_bActive = false;
    }
    const bool running = d->m_bRunning.load();
    if (running && !d->m_bNoOwnWorker)
    {
        // Set before the signal, so that a worker woken by it finds the flag.
        d->m_bStop = true;
        SIGNAL_set(&d->m_Work);
        THREAD_waitexit(&d->m_Thread, 0);
        SIGNAL_set(&d->m_Progress);
        SIGNAL_destroy(&d->m_Progress);
        SIGNAL_destroy(&d->m_Work);
        // Freed only after the wait for the thread's exit, as the worker runs on this stack.
        FreeToLayer(d->m_pStack, fs->m_StackSize);
        d->m_pStack = nullptr;
    }
    // Init runs only in StartDevice, so a device never started has nothing to restore.
    if (running)
    {
        d->m_pDriver->Restore();
    }
    d->m_bRunning = false;
    LockGuard lock(&fs->m_OpPoolMutex);
    d->m_pDriver = nullptr;
    fs->m_FreeDevices.PushBack(d);
}

// Cuts a copy of the text in place at the semicolons: "dvd:/data/;dvd:" gives the locations
// "dvd:/data" and "dvd:". Null leaves no location, and names without a prefix are then not found.
void SetSearchPath(const char* path)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs)
    {
        return;
    }
    LockGuard lock(&fs->m_SearchMutex);
    std::memset(fs->m_pPath, 0, std::size_t(fs->m_PathLength));
    for (int i = 0; i < fs->m_nLocations; ++i)
    {
        fs->m_ppLocations[i] = nullptr;
    }
    if (!path)
    {
        return;
    }
    // Text that does not fit is cut off. The last byte stays 0 from the clearing above, so the
    // copy is terminated in any case.
    std::strncpy(fs->m_pPath, path, std::size_t(fs->m_PathLength) - 1);
    auto trim = [](char* location)
    {
        const std::size_t len = std::strlen(location);
        // One closing slash is dropped, because OpenStep puts its own between the location and the
        // name.
        if (len > 0 && (location[len - 1] == '/' || location[len - 1] == '\\'))
        {
            location[len - 1] = '\0';
        }
    };
    int count = 1;
    fs->m_ppLocations[0] = fs->m_pPath;
    for (char* p = fs->m_pPath; *p; ++p)
    {
        if (*p != ';')
        {
            continue;
        }
        *p = '\0';
        // Possible only now that the semicolon has become the terminator; before, the length would
        // have run on into the next location.
        trim(fs->m_ppLocations[count - 1]);
        if (count == fs->m_nLocations)
        {
            return; // the locations beyond the last slot are dropped
        }
        fs->m_ppLocations[count++] = p + 1;
    }
    // The last location has no semicolon after it, so the loop did not trim it.
    trim(fs->m_ppLocations[count - 1]);
}

void AddSearchLocation(const char* location, bool first)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs || !location)
    {
        return;
    }
    // The locations are gathered into a string of their own, because SetSearchPath clears the text
    // they point into.
    std::string text;
    {
        LockGuard lock(&fs->m_SearchMutex);
        for (int i = 0; i < fs->m_nLocations && fs->m_ppLocations[i]; ++i)
        {
            if (!text.empty())
                text += ';';
            text += fs->m_ppLocations[i];
        }
    }
    // Joining with a semicolon here would make an empty first location, and the search ends at an
    // empty one.
    if (text.empty())
    {
        text = location;
    }
    else if (first)
    {
        text = std::string(location) + ";" + text;
    }
    else
    {
        text = text + ";" + location;
    }
    SetSearchPath(text.c_str());
}

const char* GetSearchLocation(int index)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs || index < 0 || index >= fs->m_nLocations)
    {
        return nullptr;
    }
    LockGuard lock(&fs->m_SearchMutex);
    // Points into the shared text, so it holds only until the search path is next set.
    return fs->m_ppLocations[index];
}

// Answers on the calling thread without a queued request. When the handle is not open it returns
// false and leaves both outputs untouched.
bool GetInfoFastByHandle(int handle, unsigned long long& location, unsigned long long& size)
{
    FILESYSHANDLE* h = HandleFromInt(handle);
    if (!h)
    {
        return false;
    }
    location = h->m_pDriver->QueryLocation(h->m_DriverHandle);
    size = h->m_Size;
    return true;
}

// Accepts a number only if it is the address of a record in the pool and that record is open, so a
// caller's stray value gives null and not a wild pointer.
FILESYSHANDLE* HandleFromInt(int handle)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!s_bInited.load() || !fs || handle == 0 || fs->m_nHandles == 0)
    {
        return nullptr;
    }
    const u32 address = u32(handle);
    const u32 first = OSHostToConsole(fs->m_pHandles);
    // Tested before the subtraction, which would wrap round for a smaller address.
    if (address < first)
    {
        return nullptr;
    }
    const u32 offset = address - first;
    if (offset % sizeof(FILESYSHANDLE) != 0 || offset / sizeof(FILESYSHANDLE) >= u32(fs->m_nHandles))
    {
        return nullptr;
    }
    FILESYSHANDLE* h = &fs->m_pHandles[offset / sizeof(FILESYSHANDLE)];
    return h->m_pDriver ? h : nullptr;
}

} // namespace VrelFile

// ---- requests -----------------------------------------------------------

int FILESYS_exists(const char* name, int prio, void* user)
{
    return NamedRequest<ExistOperation>(name, FILESYS_EXISTS_MODE, prio, user);
}

int FILESYS_open(const char* name, unsigned int mode, int prio, void* user)
{
    return NamedRequest<OpenOperation>(name, mode, prio, user);
}

int FILESYS_close(int handle, int prio, void* user)
{
    CloseOperation* op = HandleRequest<CloseOperation>(handle, prio, user);
    return op ? Submit(op, false) : 0;
}

int FILESYS_read(int handle, int offset, void* buffer, int size, int prio, void* user)
{
    // A null buffer is accepted for a read of 0 bytes only. The buffer is the caller's and has to
    // stay valid until the read has finished.
    if (offset < 0 || size < 0 || (!buffer && size > 0))
    {
        return 0;
    }
    ReadOperation* op = HandleRequest<ReadOperation>(handle, prio, user);
    if (!op)
    {
        return 0;
    }
    op->m_Value1 = u64(offset);
    op->m_Value2 = u64(size);
    op->m_pBuffer = buffer;
    return Submit(op, false);
}

int FILESYS_readlarge(int handle, unsigned long long offset, void* buffer, unsigned long long size, int prio,
                      void* user)
{
    if (!buffer && size > 0)
    {
        return 0;
    }
    ReadLargeOperation* op = HandleRequest<ReadLargeOperation>(handle, prio, user);
    if (!op)
    {
        return 0;
    }
    op->m_Value1 = offset;
    op->m_Value2 = size;
    op->m_pBuffer = buffer;
    return Submit(op, false);
}

int FILESYS_size(int handle, int prio, void* user)
{
    SizeOperation* op = HandleRequest<SizeOperation>(handle, prio, user);
    return op ? Submit(op, false) : 0;
}

// ---- control ------------------------------------------------------------

int FILESYS_opstatus(int id)
{
    FILEDEVICE* q = QueueDeviceOfId(id);
    if (!q)
    {
        return FILESYS_STATUS_UNKNOWN;
    }
    LockGuard lock(&q->m_Mutex);
    const FILEOPERATION* op = FindOperation(q, u32(id));
    if (!op)
    {
        return FILESYS_STATUS_UNKNOWN;
    }
    // Reported as soon as the cancel is noted, even if the worker is still in the operation's
    // Exec.
    if (op->m_Cancelled)
    {
        return FILESYS_STATUS_CANCELLED;
    }
    return IsPending(op) ? int(FILESYS_STATUS_PENDING) : int(op->m_Status);
}

bool FILESYS_busy()
{
    FileSysInfo* fs = gpFileSysInfo;
    if (!fs)
    {
        return false;
    }
    for (s32 slot = 0; slot < fs->m_nDevices; ++slot)
    {
        FILEDEVICE* d = DeviceOfSlot(u32(slot));
        if (!d)
        {
            continue;
        }
        LockGuard lock(&d->m_Mutex);
        // Finished operations that nobody has collected do not count as busy. Each device is
        // locked by itself, so the answer is not one moment's picture of all of them.
        if (d->m_pCurrent || d->m_Queue.m_pHead)
        {
            return true;
        }
    }
    return false;
}

namespace
{

// The completion word to wait on for a pending operation, or null when the
// operation has finished or is unknown.
OSWord* PendingCompletion(FILEDEVICE* q, u32 id)
{
    FileSysInfo* fs = gpFileSysInfo;
    if (OpSlot* slot = fs->m_pSlotOfSequence[(id >> 8) & fs->m_SequenceMask].load(std::memory_order_relaxed))
    {
        const u32 now = OSLoadWord(&slot->m_Completion);
        // The usual case, settled without the device lock: the word still holds the plain id, so
        // the operation is pending.
        if (now == id)
        {
            return &slot->m_Completion;
        }
        if (now == (id | kFinishedBit))
        {
            return nullptr;
        }
    }
    // Not the operation recorded last for its sequence: look it up.
    LockGuard lock(&q->m_Mutex);
    const FILEOPERATION* op = FindOperation(q, id);
    return IsPending(op) ? &op->m_pSlot->m_Completion : nullptr;
}

} // namespace

// Waits for the end of the operation and returns its status; the result still has to be collected.
// Calling it from a callback for another request of the same worker would wait on the very thread
// it blocks.
int FILESYS_waitop(int id)
{
    FILEDEVICE* q = QueueDeviceOfId(id);
    if (!q || !q->m_bRunning.load())
    {
        return FILESYS_STATUS_UNKNOWN;
    }
    OSWord* completion = PendingCompletion(q, u32(id));
    const u32 pending = u32(id);
    if (completion && THREAD_iscurrent(nullptr))
    {
        // The initial thread keeps running the periodic system tasks and
        // passing the suspend gate at least every millisecond; a completion
        // ends its wait at once.
        while (OSLoadWord(completion) == pending)
        {
            SYNCTASK_run();
            OSCheckSuspend();
            (void)OSWaitWordUntil(completion, pending, OSGetTime() + OSMillisecondsToTicks(1));
        }
    }
    else if (completion)
    {
        (void)OSWaitWord(completion, pending);
    }
    // If another thread has collected the operation by now, the status is unknown.
    return FILESYS_opstatus(id);
}

unsigned long long FILESYS_completeop64(int id)
{
    FILEDEVICE* q = QueueDeviceOfId(id);
    if (!q)
    {
        return 0;
    }
    FILEOPERATION* op = nullptr;
    {
        LockGuard lock(&q->m_Mutex);
        op = FindOperation(q, u32(id));
        // 0 also stands for an unknown or unfinished operation, so a caller that must tell this
        // from a result of 0 asks for the status first.
        if (!op || IsPending(op))
        {
            return 0;
        }
        // Taken off the list under the lock, so of two threads collecting the same id only one
        // gets the operation and frees it.
        q->m_Done.Remove(op);
    }
    // Outside the lock, because completing a close calls the driver.
    const u64 result = op->Complete();
    FreeOperation(op);
    return result;
}

int FILESYS_completeop(int id)
{
    return int(u32(FILESYS_completeop64(id)));
}

void FILESYS_callbackop(int id, FILESYSCALLBACK fn)
{
    FILEDEVICE* q = QueueDeviceOfId(id);
    if (!q)
    {
        return;
    }
    // The device lock stays held while a finished operation's callback runs; the
    // lock is recursive, so the callback may issue requests on this device.
    LockGuard lock(&q->m_Mutex);
    FILEOPERATION* op = FindOperation(q, u32(id));
    if (!op)
    {
        return;
    }
    // The worker picks up the callback under this same lock when it files the operation as done,
    // so a callback set here is either in time for the worker or called below by this thread.
    if (IsPending(op))
    {
        op->m_pCallback = fn ? fn : &iDefaultFilesysCallbackFunc;
        return;
    }
    if (fn)
    {
        // quirk: a cancelled operation reports its stored status here, not -1,
        // as the console does.
        fn(id, op->m_Status, op->m_pUser);
    }
}

void FILESYS_priorityop(int id, int prio)
{
    FILEDEVICE* q = QueueDeviceOfId(id);
    if (!q)
    {
        return;
    }
    {
        LockGuard lock(&q->m_Mutex);
        FILEOPERATION* op = FindOperation(q, u32(id));
        // Only a queued operation can be moved. It has to leave the queue before its priority
        // changes, as its place depends on the key.
        if (!op || op->m_State != OpState::Queued || !q->m_Queue.Remove(op))
        {
            return;
        }
        op->m_Priority = ClampPriority(prio);
        AddToQueue(q, op);
    }
    SIGNAL_set(&q->m_Work);
}

void FILESYS_cancelop(int id)
{
    FILEDEVICE* q = QueueDeviceOfId(id);
    if (!q)
    {
        return;
    }
    FILESYSCALLBACK callback = nullptr;
    void* user = nullptr;
    OpSlot* slot = nullptr;
    {
        LockGuard lock(&q->m_Mutex);
        FILEOPERATION* op = FindOperation(q, u32(id));
        // An operation already finished is left alone. For one that is executing, Cancel has set
        // the flag and the worker calls back, so nothing more is done here.
        if (!IsPending(op) || !op->Cancel())
        {
            return;
        }
        callback = op->m_pCallback;
        user = op->m_pUser;
        slot = op->m_pSlot;
    }
    // For an operation taken off the queue the callback runs on this thread, after the lock is
    // released. The record still has to be collected with FILESYS_completeop.
    callback(id, FILESYS_STATUS_CANCELLED, user);
    Finished(q, slot, u32(id));
}

// ---- synchronous wrappers -----------------------------------------------

int FILESYS_opensync(const char* name, unsigned int mode, int prio)
{
    // Open, wait, collect: the completion call is needed even after a failure, since it frees the
    // record and the name copy. The same pattern serves the other wrappers.
    const int id = FILESYS_open(name, mode, prio, nullptr);
    if (id == 0)
    {
        return 0;
    }
    FILESYS_waitop(id);
    return FILESYS_completeop(id);
}

int FILESYS_readsync(int handle, int offset, void* buffer, int size, int prio)
{
    if (offset < 0 || size < 0)
    {
        return 0;
    }
    // Goes through the large read, so a long read is split into slices and more urgent requests
    // can come between. A null buffer with a size above 0 is refused there.
    const int id = FILESYS_readlarge(handle, u64(offset), buffer, u64(size), prio, nullptr);
    if (id == 0)
    {
        return 0;
    }
    FILESYS_waitop(id);
    return FILESYS_completeop(id);
}

bool FILESYS_closesync(int handle, int prio)
{
    const int id = FILESYS_close(handle, prio, nullptr);
    if (id == 0)
    {
        return false;
    }
    FILESYS_waitop(id);
    // This call does the actual closing, on the calling thread, as a close operation's work is in
    // its Complete.
    return FILESYS_completeop(id) != 0;
}

bool FILESYS_existssync(const char* name, int prio)
{
    const int id = FILESYS_exists(name, prio, nullptr);
    if (id == 0)
    {
        return false;
    }
    FILESYS_waitop(id);
    return FILESYS_completeop(id) != 0;
}
