#include "platform/dvd/DVD.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/os/HostAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSThread.h"

namespace
{

struct DiscEntry
{
    HostString m_HostPath;
    HostString m_DiscPath;
    // The open refusal's line has been printed.
    bool m_bReported = false;
};

// A name of the folder that is not a disc file, and why; looking it up as a
// file prints the reason once.
struct Refusal
{
    const char* m_pWhy;
    HostString m_DiscPath;
    bool m_bReported = false;
};

// The largest file a disc holds.
constexpr off_t kMaxDiscFileSize = 0x7FFFFFE0;

struct Command
{
    DVDFileInfo* m_pInfo;
    void* m_pAddr;
    u32 m_Length;
    u32 m_Offset;
    DVDCallback m_pCallback;
    s32 m_Prio;
    u64 m_Sequence;
};

// Longest transfer log a test can collect; later transfers are not recorded.
constexpr std::size_t kMaxLoggedTransfers = 1u << 20;

// The drive's state, guarded by m_Lock; m_Changed is signalled on every change
// the drive thread or a waiting test may care about. It is built in place and
// never destroyed, so the drive thread may outlive static destruction at exit.
struct DriveState
{
    OSMutex m_Lock;
    OSCond m_Changed;
    bool m_bInited = false;
    bool m_bMounted = false;
    // The index lives in host memory: a disc folder of any size fits.
    HostString m_Root;
    HostVector<DiscEntry> m_Entries;
    HostStringMap<s32> m_Index;
    HostStringMap<Refusal> m_Refused;

    HostVector<Command> m_Queue; // sorted by (prio, sequence)
    u64 m_NextSequence = 0;
    bool m_bReading = false;
    u32 m_ReadCount = 0;

    bool m_bErrorArmed = false;
    u32 m_ErrorAtRead = 0;
    s32 m_ErrorState = DVD_STATE_END;
    u32 m_ErrorClearAfterPolls = 0;
    bool m_bErrorActive = false;
    u32 m_ErrorPolls = 0;
    bool m_bIoFatal = false;

    bool m_bHold = false;
    bool m_bHeld = false;

    bool m_bLogging = false;
    HostVector<DVDTransfer> m_Log;

    OSThread m_DriveThread;
    DVDDiskID m_DiskId{};
    bool m_bDiskIdSet = false;

    // The drive state as DVDGetDriveStatus reports it, published whenever the
    // lock is let go, so that a status query needs no lock; kAskLocked while an
    // injected error is active (its polls are counted under the lock).
    static constexpr s32 kAskLocked = -0x7FFFFFFF;
    std::atomic<s32> m_Published{DVD_STATE_NO_DISK};

    DriveState()
    {
        OSInitMutex(&m_Lock);
        OSInitCond(&m_Changed);
    }

    // Lock held.
    void Publish()
    {
        s32 status = DVD_STATE_END;
        if (!m_bMounted)
            status = DVD_STATE_NO_DISK;
        else if (m_bIoFatal)
            status = DVD_STATE_FATAL_ERROR;
        else if (m_bErrorActive)
            status = kAskLocked;
        else if (m_bReading || !m_Queue.empty())
            status = DVD_STATE_BUSY;
        m_Published.store(status, std::memory_order_release);
    }
    // Waits on the change signal (lock held), the state published first.
    void Wait()
    {
        Publish();
        OSWaitCond(&m_Changed, &m_Lock);
    }
};

DriveState& Drive()
{
    static OSLasting<DriveState> s_Drive;
    return *s_Drive;
}

struct Locked
{
    Locked() : m_Drive(Drive()) { OSLockMutex(&m_Drive.m_Lock); }
    ~Locked()
    {
        if (m_bHeld)
        {
            m_Drive.Publish();
            OSUnlockMutex(&m_Drive.m_Lock);
        }
    }
    void Release()
    {
        m_bHeld = false;
        m_Drive.Publish();
        OSUnlockMutex(&m_Drive.m_Lock);
    }
    DriveState& m_Drive;
    bool m_bHeld = true;
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The index key of a disc path, or false when the path is refused.
bool MakeKey(const char* path, HostString& key)
{
    if (path == nullptr || path[0] == '\0' || path[0] == '/')
    {
        return false;
    }
    key.clear();
    const char* component = path;
    for (const char* p = path;; ++p)
    {
        const char c = *p;
        if (c == '\\' || c == ':')
        {
            return false;
        }
        if (c == '/' || c == '\0')
        {
            const std::size_t len = static_cast<std::size_t>(p - component);
            if (len == 0 || (len == 1 && component[0] == '.') ||
                (len == 2 && component[0] == '.' && component[1] == '.'))
            {
                return false;
            }
            if (c == '\0')
            {
                break;
            }
            component = p + 1;
        }
        key.push_back(LowerAscii(c));
    }
    return true;
}

// What a walk of the disc folder finds: files (disc path, host path), and the
// names it does not take as files, with the reason.
struct Found
{
    HostVector<std::pair<HostString, HostString>> m_Files;
    HostVector<std::pair<HostString, const char*>> m_Refused;
    // Real paths of the folders walked, so that a link cannot lead round.
    HostVector<HostString> m_Folders;
};

// Whether a real path lies inside the real root folder.
bool Inside(const HostString& root, const char* path)
{
    const std::size_t n = root.size();
    return std::strncmp(path, root.c_str(), n) == 0 && (path[n] == '/' || path[n] == '\0');
}

// Links are followed while they lead to a file or a folder inside the disc
// folder (the index then holds the real path); a link that leads out of it, or
// to nothing, is not.
void Walk(const HostString& root, const HostString& hostDir, const HostString& relative, Found& found)
{
    found.m_Folders.push_back(hostDir);
    DIR* dir = opendir(hostDir.c_str());
    if (dir == nullptr)
    {
        return;
    }
    HostVector<HostString> names;
    while (const dirent* e = readdir(dir))
    {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        {
            names.emplace_back(e->d_name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const HostString& name : names)
    {
        HostString host = hostDir + "/" + name;
        struct stat st;
        if (lstat(host.c_str(), &st) != 0)
        {
            continue;
        }
        const HostString rel = relative.empty() ? name : relative + "/" + name;
        if (S_ISLNK(st.st_mode))
        {
            char target[PATH_MAX];
            if (realpath(host.c_str(), target) == nullptr || stat(target, &st) != 0)
            {
                found.m_Refused.emplace_back(rel, "a link to nothing");
                continue;
            }
            if (!Inside(root, target))
            {
                found.m_Refused.emplace_back(rel, "a link that leads out of the disc folder (links are "
                                                  "followed only inside it)");
                continue;
            }
            host = target;
        }
        if (S_ISDIR(st.st_mode))
        {
            found.m_Refused.emplace_back(rel, "a folder, not a file");
            if (std::find(found.m_Folders.begin(), found.m_Folders.end(), host) == found.m_Folders.end())
            {
                Walk(root, host, rel, found);
            }
        }
        else if (S_ISREG(st.st_mode))
        {
            found.m_Files.emplace_back(rel, host);
        }
        else
        {
            found.m_Refused.emplace_back(rel, "not a regular file");
        }
    }
}

// Builds the index of the folder; lock held.
bool Mount(const char* folder)
{
    Drive().m_Entries.clear();
    Drive().m_Index.clear();
    Drive().m_Refused.clear();
    Drive().m_bErrorArmed = false;
    Drive().m_bErrorActive = false;
    Drive().m_bIoFatal = false;
    Drive().m_ReadCount = 0;
    Drive().m_Root = folder ? folder : "";
    char resolved[PATH_MAX];
    struct stat st;
    if (folder == nullptr || realpath(folder, resolved) == nullptr || stat(resolved, &st) != 0 ||
        !S_ISDIR(st.st_mode))
    {
        Drive().m_bMounted = false;
        OSReport("DVD: no disc: folder \"%s\" not found\n", Drive().m_Root.c_str());
        return false;
    }
    Drive().m_Root = resolved;
    Found found;
    Walk(Drive().m_Root, Drive().m_Root, "", found);
    for (const auto& [rel, host] : found.m_Files)
    {
        HostString key;
        if (!MakeKey(rel.c_str(), key))
        {
            continue; // a host name the disc could not hold (':' or '\\')
        }
        if (Drive().m_Index.count(key) != 0)
        {
            OSReport("DVD: \"%s\" differs from another disc file only in case; ignored\n", rel.c_str());
            continue;
        }
        Drive().m_Index.emplace(key, static_cast<s32>(Drive().m_Entries.size()));
        Drive().m_Entries.push_back(DiscEntry{host, rel});
    }
    for (const auto& [rel, why] : found.m_Refused)
    {
        HostString key;
        if (MakeKey(rel.c_str(), key) && Drive().m_Index.count(key) == 0)
        {
            Drive().m_Refused.emplace(key, Refusal{why, rel});
        }
    }
    Drive().m_bMounted = true;
    return true;
}

void Log(const Command& c, u32 delivered, bool refused)
{
    DriveState& d = Drive();
    if (d.m_bLogging && d.m_Log.size() < kMaxLoggedTransfers)
    {
        d.m_Log.push_back(DVDTransfer{c.m_pInfo ? c.m_pInfo->m_Entry : kDVDNoEntry, c.m_Offset, c.m_Length,
                                      delivered, c.m_pAddr, c.m_Prio, refused});
    }
}

// Transfers the command's bytes (no lock held) and reports the end of the read:
// the log, a failure, the drive idle again, then the callback on this thread.
void Transfer(const Command& c, bool onDriveThread)
{
    DriveState& d = Drive();
    // The file's size may have changed since it was opened; deliver what is there.
    u32 delivered = 0;
    bool failed = false;
    u8* dst = static_cast<u8*>(c.m_pAddr);
    while (delivered < c.m_Length)
    {
        const ssize_t got = pread(c.m_pInfo->m_Fd, dst + delivered, c.m_Length - delivered,
                                  static_cast<off_t>(c.m_Offset) + delivered);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            failed = true;
            break;
        }
        if (got == 0)
        {
            break;
        }
        delivered += static_cast<u32>(got);
    }
    {
        Locked lock;
        Log(c, delivered, false);
        if (failed)
        {
            OSReport("DVD: read of entry %d at %u failed: %s\n", static_cast<int>(c.m_pInfo->m_Entry),
                     c.m_Offset, std::strerror(errno));
            d.m_bIoFatal = true;
        }
        d.m_bReading = false;
        // The drive thread waits for the end of a read made elsewhere only
        // when something is queued behind it.
        if (onDriveThread || !d.m_Queue.empty())
        {
            OSSignalCond(&d.m_Changed);
        }
    }
    if (c.m_pCallback)
    {
        c.m_pCallback(failed ? DVD_RESULT_FATAL_ERROR : static_cast<s32>(delivered), c.m_pInfo);
    }
}

void* DriveThread(void*)
{
    for (;;)
    {
        Command c;
        {
            Locked lock;
            // A read made on its issuing thread runs to its end first.
            while (Drive().m_Queue.empty() || Drive().m_bReading)
            {
                Drive().Wait();
            }
            c = Drive().m_Queue.front();
            Drive().m_Queue.erase(Drive().m_Queue.begin());
            Drive().m_bReading = true;
            const u32 readIndex = Drive().m_ReadCount++;
            if (Drive().m_bErrorArmed && readIndex == Drive().m_ErrorAtRead)
            {
                Drive().m_bErrorArmed = false;
                Drive().m_bErrorActive = true;
                Drive().m_ErrorPolls = 0;
                OSSignalCond(&Drive().m_Changed);
            }
            while (Drive().m_bErrorActive || Drive().m_bHold)
            {
                Drive().m_bHeld = Drive().m_bHold && !Drive().m_bErrorActive;
                OSSignalCond(&Drive().m_Changed);
                Drive().Wait();
            }
            Drive().m_bHeld = false;
        }
        Transfer(c, true);
    }
    return nullptr;
}

void StartDrive()
{
    if (!OSCreateThread(&Drive().m_DriveThread, &DriveThread, nullptr, nullptr, 16384, 8, 1))
    {
        OSPanic(__FILE__, __LINE__, "DVD: cannot start the drive thread");
    }
    OSResumeThread(&Drive().m_DriveThread);
}

void FillDiskId()
{
    if (Drive().m_bDiskIdSet)
    {
        return;
    }
    std::memset(&Drive().m_DiskId, 0, sizeof(Drive().m_DiskId));
    const char* code = OSGetHostSetting("TENURA_GAMECODE");
    if (code == nullptr || code[0] == '\0')
    {
        code = "SK4E";
    }
    for (int i = 0; i < 4 && code[i] != '\0'; ++i)
    {
        Drive().m_DiskId.gameName[i] = code[i];
    }
    Drive().m_DiskId.company[0] = '0';
    Drive().m_DiskId.company[1] = '0';
    Drive().m_bDiskIdSet = true;
}

// One line the first time a file cannot be opened, with why; answers false.
bool RefuseOpen(s32 entry, const char* why)
{
    HostString path;
    {
        Locked lock;
        if (static_cast<std::size_t>(entry) >= Drive().m_Entries.size())
        {
            return false;
        }
        DiscEntry& e = Drive().m_Entries[static_cast<std::size_t>(entry)];
        if (e.m_bReported)
        {
            return false;
        }
        e.m_bReported = true;
        path = e.m_DiscPath;
    }
    OSReport("DVD: \"%s\" %s; it is not read\n", path.c_str(), why);
    return false;
}

} // namespace

void DVDInit()
{
    Locked lock;
    if (Drive().m_bInited)
    {
        return;
    }
    Drive().m_bInited = true;
    FillDiskId();
    const char* folder = OSGetHostSetting("TENURA_DISC");
    Mount(folder && folder[0] != '\0' ? folder : "./disc");
    StartDrive();
}

bool DVDIsDiscPath(const char* path)
{
    HostString key;
    return MakeKey(path, key);
}

s32 DVDConvertPathToEntrynum(const char* path)
{
    HostString key;
    if (!MakeKey(path, key))
    {
        return kDVDNoEntry;
    }
    Locked lock;
    const auto it = Drive().m_Index.find(key);
    if (it != Drive().m_Index.end())
    {
        return it->second;
    }
    const auto refused = Drive().m_Refused.find(key);
    if (refused != Drive().m_Refused.end() && !refused->second.m_bReported)
    {
        refused->second.m_bReported = true;
        OSReport("DVD: \"%s\" is %s; it is not read\n", refused->second.m_DiscPath.c_str(),
                 refused->second.m_pWhy);
    }
    return kDVDNoEntry;
}

bool DVDFastOpen(s32 entry, DVDFileInfo* fileInfo)
{
    if (fileInfo == nullptr)
    {
        return false;
    }
    HostString host;
    {
        Locked lock;
        if (!Drive().m_bMounted || entry < 0 || static_cast<std::size_t>(entry) >= Drive().m_Entries.size())
        {
            return false;
        }
        host = Drive().m_Entries[static_cast<std::size_t>(entry)].m_HostPath;
    }
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
    {
        char why[160];
        std::snprintf(why, sizeof why, "cannot be opened (%s)", std::strerror(errno));
        return RefuseOpen(entry, why);
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return RefuseOpen(entry, "is no longer a regular file");
    }
    if (st.st_size > kMaxDiscFileSize)
    {
        close(fd);
        char why[160];
        std::snprintf(why, sizeof why, "is %lld bytes, more than the %lld a disc file can hold",
                      static_cast<long long>(st.st_size), static_cast<long long>(kMaxDiscFileSize));
        return RefuseOpen(entry, why);
    }
    fileInfo->startAddr = static_cast<u32>(entry);
    fileInfo->length = static_cast<u32>(st.st_size);
    fileInfo->callback = nullptr;
    fileInfo->m_Entry = entry;
    fileInfo->m_Fd = fd;
    return true;
}

bool DVDOpen(const char* path, DVDFileInfo* fileInfo)
{
    const s32 entry = DVDConvertPathToEntrynum(path);
    return entry != kDVDNoEntry && DVDFastOpen(entry, fileInfo);
}

bool DVDClose(DVDFileInfo* fileInfo)
{
    if (fileInfo == nullptr || fileInfo->m_Fd < 0)
    {
        return false;
    }
    close(fileInfo->m_Fd);
    fileInfo->m_Fd = -1;
    fileInfo->m_Entry = kDVDNoEntry;
    return true;
}

bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback,
                      s32 prio)
{
    DriveState& d = Drive();
    Command c{fileInfo, addr, static_cast<u32>(length), static_cast<u32>(offset), callback, prio, 0};
    const bool open = fileInfo != nullptr && fileInfo->m_Fd >= 0;
    const u64 fileEnd = open ? ((u64{fileInfo->length} + kDVDAlign - 1) & ~u64{kDVDAlign - 1}) : 0;
    const bool ok = open && addr != nullptr && length > 0 && offset >= 0 &&
                    (reinterpret_cast<std::uintptr_t>(addr) % kDVDAlign) == 0 && (length % kDVDAlign) == 0 &&
                    (offset % kDVDAlign) == 0 && u64(u32(offset)) + u32(length) <= fileEnd && prio >= 0 &&
                    prio <= 3;
    Locked lock;
    if (!ok)
    {
        OSReport("DVD: read refused (address %p, length %d, offset %d, prio %d)\n", addr,
                 static_cast<int>(length), static_cast<int>(offset), static_cast<int>(prio));
        Log(c, 0, true);
        return false;
    }
    if (!d.m_bInited)
    {
        d.m_bInited = true;
        FillDiskId();
        StartDrive();
    }
    c.m_Sequence = d.m_NextSequence++;
    if (d.m_Queue.empty() && !d.m_bReading && !d.m_bErrorArmed && !d.m_bErrorActive && !d.m_bHold)
    {
        // An idle drive with nothing to stop it: the read runs here and now, and
        // its callback on this thread before the call returns.
        d.m_bReading = true;
        ++d.m_ReadCount;
        lock.Release();
        Transfer(c, false);
        return true;
    }
    auto at =
        std::upper_bound(d.m_Queue.begin(), d.m_Queue.end(), c,
                         [](const Command& a, const Command& b) {
                             return a.m_Prio != b.m_Prio ? a.m_Prio < b.m_Prio : a.m_Sequence < b.m_Sequence;
                         });
    d.m_Queue.insert(at, c);
    OSSignalCond(&d.m_Changed);
    return true;
}

s32 DVDGetDriveStatus()
{
    const s32 published = Drive().m_Published.load(std::memory_order_acquire);
    if (published != DriveState::kAskLocked)
    {
        return published;
    }
    Locked lock;
    if (!Drive().m_bMounted)
    {
        return DVD_STATE_NO_DISK;
    }
    if (Drive().m_bIoFatal)
    {
        return DVD_STATE_FATAL_ERROR;
    }
    if (Drive().m_bErrorActive)
    {
        const s32 state = Drive().m_ErrorState;
        ++Drive().m_ErrorPolls;
        if (state != DVD_STATE_FATAL_ERROR && Drive().m_ErrorClearAfterPolls != 0 &&
            Drive().m_ErrorPolls >= Drive().m_ErrorClearAfterPolls)
        {
            Drive().m_bErrorActive = false;
            OSSignalCond(&Drive().m_Changed);
        }
        return state;
    }
    return (Drive().m_bReading || !Drive().m_Queue.empty()) ? DVD_STATE_BUSY : DVD_STATE_END;
}

const DVDDiskID* DVDGetCurrentDiskID()
{
    Locked lock;
    FillDiskId();
    return &Drive().m_DiskId;
}

bool DVDTestSetDiscRoot(const char* path)
{
    DVDInit();
    Locked lock;
    const bool mounted = Mount(path);
    OSSignalCond(&Drive().m_Changed);
    return mounted;
}

const char* DVDTestGetDiscRoot()
{
    Locked lock;
    // The text stays valid until the next mount.
    return Drive().m_Root.c_str();
}

void DVDTestSetLogging(bool enabled)
{
    Locked lock;
    Drive().m_bLogging = enabled;
    Drive().m_Log.clear();
}

std::vector<DVDTransfer> DVDTestGetTransfers()
{
    Locked lock;
    return std::vector<DVDTransfer>(Drive().m_Log.begin(), Drive().m_Log.end());
}

void DVDTestClearTransfers()
{
    Locked lock;
    Drive().m_Log.clear();
}

void DVDTestInjectError(s32 state, u32 atRead, u32 clearAfterPolls)
{
    Locked lock;
    Drive().m_bErrorArmed = true;
    Drive().m_ErrorAtRead = Drive().m_ReadCount + atRead;
    Drive().m_ErrorState = state;
    Drive().m_ErrorClearAfterPolls = clearAfterPolls;
}

void DVDTestClearError()
{
    Locked lock;
    Drive().m_bErrorArmed = false;
    Drive().m_bErrorActive = false;
    Drive().m_bIoFatal = false;
    OSSignalCond(&Drive().m_Changed);
}

u32 DVDTestReadCount()
{
    Locked lock;
    return Drive().m_ReadCount;
}

void DVDTestHoldDrive(bool hold)
{
    Locked lock;
    Drive().m_bHold = hold;
    OSSignalCond(&Drive().m_Changed);
}

bool DVDTestIsDriveHeld()
{
    Locked lock;
    return Drive().m_bHeld;
}

void DVDTestWaitStopped()
{
    Locked lock;
    while (!Drive().m_bHeld && !Drive().m_bErrorActive)
    {
        Drive().Wait();
    }
}
