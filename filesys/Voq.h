// The streaming file interface: the plain functions through which start-up sets
// up the whole file layer and through which the streaming system does its file
// work.
//
// VOQ_init starts the platform runtime and the file system with this program's
// limits and, when archives are in use, the archive file system "bf:" in front
// of the disc in the search path. The asynchronous calls share one current
// operation (the last one issued): they serve one user at a time, polling from
// the main thread. The VOQ_SYNC_ calls wait for their own operation on the
// calling thread, keeping the periodic system tasks running.
//
// File handles are the file system's handles carried in a pointer (null none).
#pragma once

#include "filesys/BigVFS.h"
#include "platform/os/OSTypes.h"

enum DiscType
{
    DiscType_Unknown = 0,
    DiscType_CD = 1,
    DiscType_DVD = 2,
};

enum Location
{
    Location_Host = 0,
    Location_Disc = 1,
};

// VOQ_init flags.
inline constexpr unsigned int VOQ_FLAG_BIGVFS = 1; // use the archive file system

// The archive file system's limits.
inline constexpr int kVoqMaxArchives = 8;
inline constexpr int kVoqMaxArchiveMembers = 16;

// Runs once at start-up. bigVfsBuffer: VOQ_getbigvfssize() bytes (8-aligned)
// when flags has VOQ_FLAG_BIGVFS, else unused.
void VOQ_init(const char* root, unsigned int flags, Location location, DiscType discType, void* bigVfsBuffer);
// Bytes of the archive file system's block: 2,904.
[[nodiscard]] int VOQ_getbigvfssize();
[[nodiscard]] bool VOQ_usingbigvfs();
// Registers the archive (root + "\\" + name, or name when the root is empty);
// the archive id, or -1 (no archive file system, all 8 records taken, or the
// archive refused). An archive that is there but refused gets one host line
// with its name and the reason; a missing one is silent.
int VOQ_addbigfile(const char* name, bool flag);
[[nodiscard]] DiscType VOQ_getdisctype();
// The archive file system, or null when it is not in use.
VrelFile::BigVFS* VOQ_getbigvfs();

// Asynchronous: each makes its operation the current one and returns its id
// (0 when none could be issued).
int VOQ_open(const char* name);
int VOQ_close(void* handle);
int VOQ_read(void* handle, int offset, void* buffer, int size);
int VOQ_startfilesizeop(void* handle);
// The status of the current operation (0 pending, 1 done, -1 cancelled, -2
// failed, -3 unknown).
int VOQ_getstatus();
// Each completes the current operation once it has ended (status other than
// 0), so its record goes back to the file system's pool, and returns its
// result: the handle of an open, the size of a size query or the bytes of a
// read, 1 for a close (meaningful only for status 1).
void* VOQ_gethandle();
int VOQ_getsize();
int VOQ_closed();

// Synchronous: each issues its request at priority 100 and waits for it.
bool VOQ_SYNC_exists(const char* name);
void* VOQ_SYNC_open(const char* name);                               // the handle, or null
bool VOQ_SYNC_close(void* handle);                                   // true when closed
int VOQ_SYNC_read(void* handle, int offset, void* buffer, int size); // 1, or 0 on failure
int VOQ_SYNC_getsize(void* handle);                                  // the size, or 0
