/*
 * Serves file reads from the disc using a fixed pool of handles and one shared read record. Init
 * builds the pool and the message queue and must run before any Open or Read; Open takes a handle
 * from the head of the free list and Close returns it to the tail. Read splits a request into
 * phases, issues one transfer at a time, and sleeps in WaitStep until the completion callback
 * posts. Each transfer that is issued brings one post and each loop turn consumes one, which keeps
 * the queue in step between reads.
 */
#include "filesys/RevDvdFileDeviceDriver.h"

#include <cstring>
#include <new>

#include "filesys/FileSys.h"
#include "filesys/VrelThread.h"
#include "platform/os/OS.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSThread.h"

RevDvdFileDeviceDriver gRevDvdFileDevice;

namespace
{

constexpr u32 kAlign = 32;

constexpr std::uintptr_t RoundDown(std::uintptr_t v)
{
    // Masking works because kAlign is a power of two: 33 rounds down to 32 and up to 64, while 64
    // stays 64 both ways.
    return v & ~std::uintptr_t(kAlign - 1);
}
constexpr std::uintptr_t RoundUp(std::uintptr_t v)
{
    return (v + kAlign - 1) & ~std::uintptr_t(kAlign - 1);
}

// The read in progress; reads never overlap (only the "dvd:" worker reads).
struct CurrentRead
{
    // 1: a request under 32 bytes, through the bounce buffer. 2: the head up to the next aligned
    // position. 3: a direct transfer. 4: a piece through the bounce buffer. 5: finished.
    int m_Phase;
    u8* m_pDest;
    u32 m_Position;
    u32 m_Size;
    std::uintptr_t m_DestDown, m_DestUp;
    std::uintptr_t m_DestEnd, m_DestEndDown;
    u32 m_PositionDown, m_PositionUp;
    u32 m_FileEnd, m_FileEndDown;
    u32 m_Misalign;
    u32 m_ToBoundary;
    u32 m_Result;
    u32 m_Direct; // bytes of the direct transfer in flight
    // The thread in Read, and the steps it posted to itself: a read the idle
    // drive made at once calls back on this thread, which then needs no trip
    // through the message queue.
    const OSThread* m_pReader;
    u32 m_LocalPosts;
    alignas(32) u8 m_Bounce[RevDvdFileDeviceDriver::kBounceSize];
};

CurrentRead gCurRead;
// Built in place and never destroyed, like every record a thread may wait on.
OSMessageQueue& ReadFileThreadMsgQ()
{
    static OSLasting<OSMessageQueue> s_Queue;
    return *s_Queue;
}
void* ReadFileThreadMsgData[32];

void Post()
{
    // The local count needs no lock, because only the reading thread ever changes it; a post from
    // another thread goes through the queue and wakes the reader.
    if (gCurRead.m_pReader == OSGetCurrentThread())
    {
        ++gCurRead.m_LocalPosts;
        return;
    }
    OSSendMessage(&ReadFileThreadMsgQ(), reinterpret_cast<void*>(1), OS_MESSAGE_BLOCK);
}

// Waits for the next step of the read in progress.
void WaitStep()
{
    if (gCurRead.m_LocalPosts != 0)
    {
        --gCurRead.m_LocalPosts;
        return;
    }
    OSReceiveMessage(&ReadFileThreadMsgQ(), nullptr, OS_MESSAGE_BLOCK);
}

void AyncDVDCallback(s32, DVDFileInfo*)
{
    // Only signals. Copying and choosing the next phase stay in Read, on the reading thread.
    Post();
}

void DCInvalidateRange(void*, u32) {}

// Issues one disc read; false when the drive refused it.
bool DiscRead(DvdFileHandle* h, void* buffer, u32 length, u32 position)
{
    return DVDReadAsyncPrio(&h->m_FileInfo, buffer, s32(length), s32(position), &AyncDVDCallback,
                            RevDvdFileDeviceDriver::kDiscPriority);
}

// Starts phase 3 or 4 (or ends the read) once the position is aligned.
bool NextPhase(DvdFileHandle* h)
{
    CurrentRead& r = gCurRead;
    const std::uintptr_t dest = reinterpret_cast<std::uintptr_t>(r.m_pDest);
    // Direct transfer needs the destination to reach alignment together with the position. For
    // destination 0x1004, position 100 and size 200, the head delivers 28 bytes and the
    // destination becomes 0x1020, equal to m_DestUp. Then 160 bytes go directly, up to 0x10C0, and
    // 12 remain for phase 4. If the two are misaligned differently, equality is never met and the
    // whole rest goes through the bounce buffer.
    if (dest == r.m_DestUp && dest < r.m_DestEndDown)
    {
        r.m_Phase = 3;
        r.m_Direct = u32(r.m_DestEndDown - dest);
        return DiscRead(h, r.m_pDest, r.m_Direct, r.m_Position);
    }
    if (dest < r.m_DestEnd)
    {
        r.m_Phase = 4;
        // The transfer is rounded up but Read copies only what was asked for. With 20010 bytes
        // left, the first turn moves 16384; the second reads 3648 and copies 3626. The cap is a
        // multiple of 32, so the position stays aligned between turns.
        std::uintptr_t n = RoundUp(r.m_DestEnd - dest);
        if (n > RevDvdFileDeviceDriver::kBounceSize)
            n = RevDvdFileDeviceDriver::kBounceSize;
        return DiscRead(h, r.m_Bounce, u32(n), r.m_Position);
    }
    r.m_Phase = 5;
    // No transfer is in flight, so the step is posted by hand; otherwise Read would wait for a
    // callback that never comes.
    Post();
    return true;
}

} // namespace

int RevDvdFileDeviceDriver::Init()
{
    DVDInit();
    OSInitMessageQueue(&ReadFileThreadMsgQ(), ReadFileThreadMsgData, 32);
    const int count = gFileSysOpts.MaxOpenFiles > 0 ? gFileSysOpts.MaxOpenFiles : 0;
    m_pHandles = nullptr;
    m_HandleCount = 0;
    m_pFreeHead = m_pFreeTail = nullptr;
    m_FreeCount = 0;
    // No handles is a valid setup: Init succeeds and every Open then fails on the empty free list.
    if (count == 0)
    {
        return 1;
    }
    const Jx::TagValuePair flags(Jx::kTagFlags, 1u);
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("DVD File Handles"), &flags);
    void* block = FILE_getallocator()->Alloc(u32(sizeof(DvdFileHandle) * std::size_t(count)), name);
    if (!block)
    {
        return 0;
    }
    std::memset(block, 0, sizeof(DvdFileHandle) * std::size_t(count));
    m_pHandles = static_cast<DvdFileHandle*>(block);
    m_HandleCount = count;
    for (int i = 0; i < count; ++i)
    {
        DvdFileHandle* h = new (&m_pHandles[i]) DvdFileHandle();
        (m_pFreeTail ? m_pFreeTail->m_pNext : m_pFreeHead) = h;
        m_pFreeTail = h;
        ++m_FreeCount;
    }
    return 1;
}

void RevDvdFileDeviceDriver::Restore()
{
    if (m_pHandles)
    {
        // The size is rebuilt from m_HandleCount and so matches the allocation; the count must not
        // be cleared before this call. Afterwards HandleOf refuses every old handle because
        // m_pHandles is null.
        FILE_getallocator()->Free(m_pHandles, u32(sizeof(DvdFileHandle) * std::size_t(m_HandleCount)));
    }
    m_pHandles = nullptr;
    m_HandleCount = 0;
    m_pFreeHead = m_pFreeTail = nullptr;
    m_FreeCount = 0;
}

DvdFileHandle* RevDvdFileDeviceDriver::HandleOf(long handle) const
{
    if (!m_pHandles || handle == 0 || handle == -1)
    {
        return nullptr;
    }
    const auto address = std::uintptr_t(handle);
    const auto first = reinterpret_cast<std::uintptr_t>(m_pHandles);
    // Accepts only the exact start of a slot in the pool, so an arbitrary number is rejected
    // before it is dereferenced. The in-use test below then turns away closed handles, which makes
    // a second Close harmless to the free list until the slot is reused.
    if (address < first || (address - first) % sizeof(DvdFileHandle) != 0 ||
        (address - first) / sizeof(DvdFileHandle) >= std::size_t(m_HandleCount))
    {
        return nullptr;
    }
    DvdFileHandle* h = reinterpret_cast<DvdFileHandle*>(address);
    return h->m_bInUse ? h : nullptr;
}

int RevDvdFileDeviceDriver::FreeHandleCount() const
{
    return m_FreeCount;
}

long RevDvdFileDeviceDriver::Open(const char* name, int, long*)
{
    if (!name)
    {
        return -1;
    }
    const std::size_t len = strnlen(name, kMaxPathLength + 1);
    if (len > std::size_t(kMaxPathLength))
    {
        return -1;
    }
    DvdFileHandle* h = m_pFreeHead;
    if (!h)
    {
        return -1;
    }
    m_pFreeHead = h->m_pNext;
    if (!m_pFreeHead)
        m_pFreeTail = nullptr;
    --m_FreeCount;
    h->m_pNext = nullptr;
    // Must be set before the disc lookup: a failed lookup gives the slot back through Close, which
    // ignores handles not in use.
    h->m_bInUse = true;

    char path[kMaxPathLength + 1];
    // Runs to len inclusive to copy the terminator. A name such as DVD:\data\x.big becomes
    // DVD:/data/x.big here and data/x.big after the prefix and one slash are skipped.
    for (std::size_t i = 0; i <= len; ++i)
    {
        path[i] = name[i] == '\\' ? '/' : name[i];
    }
    const char* rest = path;
    // The file system matches device prefixes without regard to case and puts a
    // '/' between a search location and the name; skip both only when present.
    if (len >= 4 && (rest[0] == 'd' || rest[0] == 'D') && (rest[1] == 'v' || rest[1] == 'V') &&
        (rest[2] == 'd' || rest[2] == 'D') && rest[3] == ':')
    {
        rest += 4;
    }
    if (rest[0] == '/')
    {
        ++rest;
    }
    const s32 entry = DVDConvertPathToEntrynum(rest);
    if (entry == kDVDNoEntry || !DVDFastOpen(entry, &h->m_FileInfo))
    {
        Close(reinterpret_cast<long>(h));
        return -1;
    }
    h->m_Position = 0;
    h->m_Size = h->m_FileInfo.length;
    return reinterpret_cast<long>(h);
}

void RevDvdFileDeviceDriver::Close(long handle)
{
    DvdFileHandle* h = HandleOf(handle);
    if (!h)
    {
        return;
    }
    if (h->m_FileInfo.m_Fd >= 0)
    {
        DVDClose(&h->m_FileInfo);
    }
    *h = DvdFileHandle();
    (m_pFreeTail ? m_pFreeTail->m_pNext : m_pFreeHead) = h;
    // Appending at the tail means the slot freed longest ago is reused first.
    m_pFreeTail = h;
    ++m_FreeCount;
}

unsigned long RevDvdFileDeviceDriver::Read(long handle, void* buffer, unsigned long size,
                                           VrelFile::DeviceDriver*, long)
{
    DvdFileHandle* h = HandleOf(handle);
    if (!h || (!buffer && size > 0))
    {
        return 0;
    }
    CurrentRead& r = gCurRead;
    // Seek may leave the position past the end, so this is tested before the subtraction below,
    // which would wrap. With 100 bytes in the file and position 90, a request for 50 is cut to 10.
    if (h->m_Position >= h->m_Size)
    {
        size = 0;
    }
    else if (size > h->m_Size - h->m_Position)
    {
        size = h->m_Size - h->m_Position;
    }
    r.m_pDest = static_cast<u8*>(buffer);
    r.m_Position = h->m_Position;
    r.m_Size = u32(size);
    const auto dest = reinterpret_cast<std::uintptr_t>(buffer);
    r.m_DestDown = RoundDown(dest);
    r.m_DestUp = RoundUp(dest);
    r.m_DestEnd = dest + size;
    r.m_DestEndDown = RoundDown(r.m_DestEnd);
    r.m_PositionDown = u32(RoundDown(r.m_Position));
    r.m_PositionUp = u32(RoundUp(r.m_Position));
    r.m_FileEnd = r.m_Position + r.m_Size;
    r.m_FileEndDown = u32(RoundDown(r.m_FileEnd));
    r.m_Misalign = r.m_Position & (kAlign - 1);
    r.m_ToBoundary = kAlign - r.m_Misalign;
    r.m_Result = 0;
    // Has to be in place before the first transfer or post, since Post compares against it to
    // choose between the local count and the queue.
    r.m_pReader = OSGetCurrentThread();
    r.m_LocalPosts = 0;

    bool issued = true;
    if (r.m_Size == 0)
    {
        r.m_Phase = 5;
        Post();
    }
    else if (r.m_Size < kAlign)
    {
        r.m_Phase = 1;
        // Covers the request from the aligned position below it: position 30 and size 10 read 64
        // bytes from 0, and the 10 bytes are copied from offset 30. The largest case also needs 64
        // bytes.
        issued = DiscRead(h, r.m_Bounce, u32(RoundUp(r.m_FileEnd - r.m_PositionDown)), r.m_PositionDown);
    }
    else if (r.m_Misalign != 0)
    {
        r.m_Phase = 2;
        issued = DiscRead(h, r.m_Bounce, kAlign, r.m_PositionDown);
    }
    else
    {
        issued = NextPhase(h);
    }

    while (issued)
    {
        WaitStep();
        u32 n = 0;
        switch (r.m_Phase)
        {
        case 1:
            std::memcpy(r.m_pDest, r.m_Bounce + r.m_Misalign, r.m_Size);
            r.m_Result = r.m_Size;
            r.m_Phase = 5;
            Post();
            continue;
        case 2:
            n = r.m_ToBoundary;
            std::memcpy(r.m_pDest, r.m_Bounce + r.m_Misalign, n);
            break;
        case 3:
            n = r.m_Direct;
            DCInvalidateRange(r.m_pDest, n);
            break;
        case 4:
            n = u32(r.m_DestEnd - reinterpret_cast<std::uintptr_t>(r.m_pDest));
            if (n > kBounceSize)
                n = kBounceSize;
            std::memcpy(r.m_pDest, r.m_Bounce, n);
            break;
        default:
            break;
        }
        if (r.m_Phase == 5)
        {
            break;
        }
        r.m_Position += n;
        r.m_pDest += n;
        r.m_Result += n;
        issued = NextPhase(h);
    }
    if (!issued)
    {
        // A refused transfer ends the loop without waiting; the pieces already delivered still
        // count in the result.
        OSReport("dvd: the drive refused a read at %u; %u bytes delivered\n", r.m_Position, r.m_Result);
    }

    // Hold the read until the drive is healthy again (the disc-error handler
    // resolves cover open, no disc, wrong disc and the rest meanwhile).
    for (;;)
    {
        const s32 status = DVDGetDriveStatus();
        if (status == DVD_STATE_END || status == DVD_STATE_BUSY || status == DVD_STATE_PAUSING)
        {
            break;
        }
        THREAD_yield(100);
    }
    r.m_pReader = nullptr;
    // Advances by the bytes delivered, so the next Read continues right after them.
    h->m_Position += r.m_Result;
    return r.m_Result;
}

unsigned long long RevDvdFileDeviceDriver::Seek(long handle, unsigned long long offset, int whence,
                                                VrelFile::DeviceDriver*, long)
{
    DvdFileHandle* h = HandleOf(handle);
    if (!h)
    {
        return offset;
    }
    switch (whence)
    {
    case 0:
        h->m_Position = u32(offset);
        break;
    case 1:
        // The 32-bit sum wraps, which lets a negative offset passed as unsigned move backwards:
        // position 100 with -20 gives 80.
        h->m_Position += u32(offset);
        break;
    case 2:
        // The offset counts back from the end: 10 in a file of 100 bytes gives position 90.
        h->m_Position = u32(Getsize(handle) - offset);
        break;
    default:
        break;
    }
    return offset;
}

unsigned long long RevDvdFileDeviceDriver::Getsize(long handle)
{
    const DvdFileHandle* h = HandleOf(handle);
    return h ? h->m_Size : 0;
}

unsigned long long RevDvdFileDeviceDriver::QueryLocation(long)
{
    return 0;
}
