#include "filesys/Voq.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "filesys/BigHeader.h"
#include "filesys/FileSys.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"

namespace
{

constexpr int kPrio = 100;
constexpr unsigned int kOpenMode = 0x11;
constexpr int kRootSize = 256;

int mOpHandle = 0;
char sFileRoot[kRootSize] = {};
DiscType sDiscType = DiscType_Unknown;
Location sLocation = Location_Disc;
unsigned int sConfigurationFlags = 0;
void* sBigVFSBuffer = nullptr;
VrelFile::BigVFS* sBigVFS = nullptr;
int sBigVFSID = -1;

// File handles travel as pointers here and as ints in the file system.
void* ToPointer(int handle)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<u32>(handle)));
}
int ToHandle(void* handle)
{
    return static_cast<int>(static_cast<u32>(reinterpret_cast<std::uintptr_t>(handle)));
}

// Waits for the current operation. True when it is done; a failed or cancelled
// one is completed (its record goes back to the pool) and gives false, as does
// an id the file system does not know, which no wait would ever finish.
bool WaitCurrent()
{
    for (;;)
    {
        const int status = FILESYS_opstatus(mOpHandle);
        if (status == FILESYS_STATUS_DONE)
            return true;
        if (status < 0)
        {
            if (status != FILESYS_STATUS_UNKNOWN)
                (void)FILESYS_completeop64(mOpHandle);
            return false;
        }
        THREAD_yield(0);
        SYNCTASK_run();
        OSCheckSuspend();
    }
}

} // namespace

void VOQ_init(const char* root, unsigned int flags, Location location, DiscType discType, void* bigVfsBuffer)
{
    sLocation = location;
    sConfigurationFlags = flags;
    sDiscType = discType;
    std::snprintf(sFileRoot, sizeof(sFileRoot), "%s", root != nullptr ? root : "");
    mOpHandle = 0;
    sBigVFSBuffer = nullptr;
    sBigVFS = nullptr;
    sBigVFSID = -1;

    THREAD_init();
    (void)TIMER_init(100);

    FILESYSOPTS opts;
    opts.size = kFileSysOptsSize;
    (void)FILE_getopts(&opts);
    opts.allocator = &KESTRA::GlobalAllocator::GetSingleton();
    opts.MaxOpenFiles = 16;
    opts.MaxFileOps = 256;
    opts.nSearchLocs = 4;
    opts.ThreadStackSize = 16384;
    (void)FILE_setopts(&opts);
    (void)FILE_init(nullptr, 0);

    if ((flags & VOQ_FLAG_BIGVFS) != 0)
    {
        sBigVFSBuffer = bigVfsBuffer;
        if (bigVfsBuffer != nullptr)
            sBigVFS = VrelFile::BigVFS::Create(kVoqMaxArchives, kVoqMaxArchiveMembers, bigVfsBuffer);
        if (sBigVFS != nullptr)
        {
            sBigVFSID = VrelFile::AddDevice(sBigVFS, 0);
            VrelFile::AddSearchLocation("bf:", true);
        }
    }
}

int VOQ_getbigvfssize()
{
    return VrelFile::BigVFS::GetInstanceSize(kVoqMaxArchives, kVoqMaxArchiveMembers);
}

bool VOQ_usingbigvfs()
{
    return (sConfigurationFlags & VOQ_FLAG_BIGVFS) != 0;
}

int VOQ_addbigfile(const char* name, bool flag)
{
    if (sBigVFS == nullptr || name == nullptr)
        return -1;
    char path[kRootSize * 2];
    // quirk: the root is joined with a backslash, as the console's paths are;
    // the root is always empty in this program.
    const int length = sFileRoot[0] != 0 ? std::snprintf(path, sizeof(path), "%s\\%s", sFileRoot, name)
                                         : std::snprintf(path, sizeof(path), "%s", name);
    if (length < 0 || length >= static_cast<int>(sizeof(path)))
        return -1;
    const int id = sBigVFS->AddArchiveFromFile(path, flag ? 0x100 : 0);
    if (id < 0 && sBigVFS->GetLastStatus() != eBigStatus::kOpenFailed)
    {
        // A damaged or unplaceable archive costs that archive: say which and why.
        OSReport("%s: %s; the archive is not mounted\n", name, BIG_statusname(sBigVFS->GetLastStatus()));
    }
    return id;
}

DiscType VOQ_getdisctype()
{
    return sDiscType;
}

VrelFile::BigVFS* VOQ_getbigvfs()
{
    return sBigVFS;
}

int VOQ_open(const char* name)
{
    return mOpHandle = FILESYS_open(name, kOpenMode, kPrio, nullptr);
}

int VOQ_close(void* handle)
{
    return mOpHandle = FILESYS_close(ToHandle(handle), kPrio, nullptr);
}

int VOQ_read(void* handle, int offset, void* buffer, int size)
{
    return mOpHandle = FILESYS_read(ToHandle(handle), offset, buffer, size, kPrio, nullptr);
}

int VOQ_startfilesizeop(void* handle)
{
    return mOpHandle = FILESYS_size(ToHandle(handle), kPrio, nullptr);
}

int VOQ_getstatus()
{
    return FILESYS_opstatus(mOpHandle);
}

void* VOQ_gethandle()
{
    return ToPointer(FILESYS_completeop(mOpHandle));
}

int VOQ_getsize()
{
    return FILESYS_completeop(mOpHandle);
}

int VOQ_closed()
{
    return FILESYS_completeop(mOpHandle);
}

bool VOQ_SYNC_exists(const char* name)
{
    return FILESYS_existssync(name, kPrio);
}

void* VOQ_SYNC_open(const char* name)
{
    (void)VOQ_open(name);
    return WaitCurrent() ? VOQ_gethandle() : nullptr;
}

bool VOQ_SYNC_close(void* handle)
{
    (void)VOQ_close(handle);
    return WaitCurrent() && VOQ_closed() == 1;
}

int VOQ_SYNC_read(void* handle, int offset, void* buffer, int size)
{
    (void)VOQ_read(handle, offset, buffer, size);
    if (!WaitCurrent())
        return 0;
    // quirk: a short read still answers 1; callers that need the count use the
    // asynchronous read.
    (void)FILESYS_completeop(mOpHandle);
    return 1;
}

int VOQ_SYNC_getsize(void* handle)
{
    (void)VOQ_startfilesizeop(handle);
    return WaitCurrent() ? VOQ_getsize() : 0;
}
