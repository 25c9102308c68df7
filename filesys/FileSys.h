// The asynchronous file system: the lowest file layer of the program.
//
// Every request (exists, open, close, read, large read, size) becomes an
// operation queued on the device that owns the file; one worker thread per
// device runs its queue in priority order (a smaller value runs earlier; equal
// priorities run in the order issued). A name "dev:rest" goes to the device
// "dev:" (prefixes match without regard to case), a name starting with '/' or
// '\\' to the device of the first search location, and any other name to the
// search device (slot 0), which tries each search location in order as
// "location/name".
//
// A request returns an operation id, sequence x 256 + device slot (the sequence
// is shared by every device, runs 1..65535 and wraps to 1; 0 is never issued
// and means "no operation": the pools were exhausted or the handle was not an
// open file). Callers poll FILESYS_opstatus or wait with FILESYS_waitop and
// then complete every finished operation exactly once with FILESYS_completeop
// to collect its result and return its record to the pool.
//
// Callbacks run on the device worker (or, for FILESYS_callbackop on a finished
// operation, on the caller with the device's lock held); they may only record
// results or issue further requests. All records come from fixed pools built
// by FILE_init from the options' allocator; nothing is allocated per request
// except the private copy of a file name.
//
// File handles are the console addresses of their records carried in an int
// (negative as an int; 0 means none).
#pragma once

#include "filesys/DeviceDriver.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

// Operation status.
enum : int
{
    FILESYS_STATUS_PENDING = 0,    // queued or executing
    FILESYS_STATUS_DONE = 1,       // finished; complete it for the result
    FILESYS_STATUS_CANCELLED = -1, // cancelled; complete it to free it
    FILESYS_STATUS_FAILED = -2,    // an open found no file
    FILESYS_STATUS_UNKNOWN = -3,   // the id names no operation
};

// Open mode bits the file system itself reads; the rest go to the driver.
inline constexpr unsigned int FILESYS_OPEN_PROBE = 0x10000; // close at once, result 1
inline constexpr unsigned int FILESYS_EXISTS_MODE = 0x30001;

// Priorities are 0..255; values outside are clamped.
inline constexpr int FILESYS_PRIORITY_MAX = 255;

// Completion callback: (operation id, status, user data of the request).
using FILESYSCALLBACK = void (*)(int id, int status, void* user);

// The options. The console record is 52 bytes of 32-bit fields; `size` counts
// those bytes, so a caller that declares a smaller size sets only the fields
// that lie wholly within it.
struct FILESYSOPTS
{
    u32 size = 52;
    Jx::Allocator::IAllocator* allocator = nullptr; // null: the global allocator
    s32 MaxOpenFiles = 8;
    s32 MaxFileOps = 128;
    s32 nSearchLocs = 2;
    s32 nSearchPathLength = 1024;
    s32 MaxDevices = 3;
    s32 ThreadStackSize = 4096;
    u32 (*decompresssize)(const void* data) = nullptr;       // carried, not used
    s32 (*decompress)(const void* src, void* dst) = nullptr; // carried, not used
    s32 LargeReadSliceSize = 32768;
    s32 AllocAlignBoundary = 128;
    s32 mErrorRetryCount = 0; // carried, not used
};

inline constexpr u32 kFileSysOptsSize = 52;

// The current options, and the allocation option {alignment: AllocAlignBoundary}
// that users of the layer pass to their allocators.
extern FILESYSOPTS gFileSysOpts;
extern Jx::TagValuePair FileAlignTvp;

struct FILEDEVICE;

// An open file.
struct FILESYSHANDLE
{
    FILESYSHANDLE* m_pNext = nullptr;
    FILESYSHANDLE* m_pOwner = nullptr; // itself, or the open file that contains it
    long m_DriverHandle = -1;
    FILEDEVICE* m_pDevice = nullptr; // the device whose worker runs its operations
    VrelFile::DeviceDriver* m_pDriver = nullptr;
    u64 m_Size = 0;
    // Written by the worker at each read step: on a cache line apart from the
    // fields requests read.
    alignas(64) u64 m_Position = 0;
};

// Set-up. Each returns 1.
int FILE_getopts(FILESYSOPTS* opts); // caller sets opts->size first
int FILE_setopts(const FILESYSOPTS* opts);
// Bytes of state memory the current options need, as the console counts them:
// MaxDevices x 985 + nSearchLocs x 4 + MaxOpenFiles x 40 + MaxFileOps x 64 +
// nSearchPathLength + 180.
int FILE_overhead();
// Bytes FILE_init needs on this host for the current options (the host's
// records are larger than the console's).
int FILE_hostoverhead();
// Builds the state in memory (console memory of at least FILE_hostoverhead()
// bytes), or, for null memory, in a block from the options' allocator named
// "File System". Adds "null:" (slot 0) and "dvd:" (slot 1), sets the search
// path "dvd:" and starts its device. Returns 1, or 0 when the memory is
// unusable or the options are out of range.
int FILE_init(void* memory, int size);
// Removes every device, frees what FILE_init allocated. Every operation must
// have been completed first.
void FILE_restore();
bool FILE_isinited();
// The allocator of the layer: the options' allocator, or the global one.
Jx::Allocator::IAllocator* FILE_getallocator();

// The device that owns name, or null.
FILEDEVICE* FILE_nametodevice(const char* name);
VrelFile::DeviceDriver* FILE_devicedriver(const FILEDEVICE* device);
int FILE_deviceslot(const FILEDEVICE* device);

namespace VrelFile
{
// Flag of AddDevice: the device has no worker of its own; its operations run on
// the worker of slot 0.
inline constexpr unsigned int kDeviceNoOwnWorker = 1;

// Registers a driver (not started yet); returns its device slot, or -1 when
// every device record is in use.
int AddDevice(DeviceDriver* driver, unsigned int flags);
// Stops the device's worker and releases it; its operations must be complete.
void RemoveDevice(unsigned int slot);
// Replaces the search locations by the ';'-separated list (a trailing '/' or
// '\\' of each location is dropped; at most nSearchLocs locations and
// nSearchPathLength - 1 characters are kept).
void SetSearchPath(const char* path);
// Puts one location in front of (first) or behind the current list.
void AddSearchLocation(const char* location, bool first);
// The search location at index, or null.
const char* GetSearchLocation(int index);
// The driver's physical location of an open file and its size, at once. False
// (outputs untouched) when handle is not an open file.
bool GetInfoFastByHandle(int handle, unsigned long long& location, unsigned long long& size);
// The record of an open file's handle, or null.
FILESYSHANDLE* HandleFromInt(int handle);
} // namespace VrelFile

// Asynchronous requests: each returns the operation id (0: none issued).
int FILESYS_exists(const char* name, int prio, void* user);
int FILESYS_open(const char* name, unsigned int mode, int prio, void* user);
int FILESYS_close(int handle, int prio, void* user);
int FILESYS_read(int handle, int offset, void* buffer, int size, int prio, void* user);
int FILESYS_readlarge(int handle, unsigned long long offset, void* buffer, unsigned long long size, int prio,
                      void* user);
int FILESYS_size(int handle, int prio, void* user);

// Control.
int FILESYS_opstatus(int id);
// Whether any device's worker has an operation queued or executing: the disc
// has work in hand that the caller's passes may be waiting on.
bool FILESYS_busy();
// Waits until the operation is no longer queued or executing and returns its
// status; -3 at once for id 0 or a device that is not running. A wait that
// finds the operation pending ends once its callback has run. The waiter spins
// a bounded while and then sleeps until the operation finishes; on the initial
// thread it runs the periodic system tasks and passes the suspend gate at
// least every millisecond meanwhile.
int FILESYS_waitop(int id);
// The result of a finished operation (exists 1/0, open the handle or 0, close
// 1, reads the bytes read, size the file size); the record returns to the pool.
// Only for a finished operation (status non-zero): 0 for any other id.
unsigned long long FILESYS_completeop64(int id);
int FILESYS_completeop(int id);
// Pending: replaces the callback. Finished: calls fn(id, status, user) at once
// on the calling thread, with the device lock held.
void FILESYS_callbackop(int id, FILESYSCALLBACK fn);
// A still-queued operation is queued again at the new priority.
void FILESYS_priorityop(int id, int prio);
// Cancels an operation that is queued or executing (a close cannot be
// cancelled): a queued one moves at once to the done list and its callback gets
// -1; an executing one finishes its current step (no further slice of a large
// read) and then reports -1. Its status is -1 from then on; it still has to be
// completed (a cancelled open that had opened its file closes it again).
void FILESYS_cancelop(int id);

// Synchronous wrappers (issue, wait, complete).
int FILESYS_opensync(const char* name, unsigned int mode, int prio); // handle or 0
int FILESYS_readsync(int handle, int offset, void* buffer, int size, int prio);
bool FILESYS_closesync(int handle, int prio);
bool FILESYS_existssync(const char* name, int prio);
