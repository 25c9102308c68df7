// The console's disc library, over a host folder that holds the extracted disc.
//
// The disc folder comes from the host setting TENURA_DISC (default "./disc") at
// DVDInit; a test mounts a folder of its own with DVDTestSetDiscRoot. Mounting
// builds an index of every regular file under the folder, keyed by its path
// relative to the folder in lower case with '/' separators, so look-ups ignore
// case. A path is a relative path inside the disc: a leading '/', any '\\' or
// ':', and ".." or "." components are refused, so no name reaches outside the
// folder. Symbolic links are not followed.
//
// Reads run asynchronously on the host drive thread in disc-priority order
// (0 first, equal priorities in the order issued) and call their callback
// there. A read issued to an idle drive (nothing queued or reading, no error
// armed or active, not held) runs on the issuing thread instead, and its
// callback there before DVDReadAsyncPrio returns. As on the console, the drive
// transfers only to 32-byte aligned memory, in lengths that are multiples of
// 32, from file positions that are multiples of 32; a read may run up to 31
// bytes past the end of the file (a length rounded up to 32), and then only the
// real bytes are delivered. Any other read is refused (false, nothing queued).
//
// Drive states follow the console's numbering. The test interface injects an
// error state at a chosen read: the drive stops in that state before the read
// and goes on only when the error is cleared (a fatal error never clears by
// polling).
#pragma once

#include <vector>

#include "platform/os/OSTypes.h"

struct DVDFileInfo;
using DVDCallback = void (*)(s32 result, DVDFileInfo* fileInfo);

// Drive states (DVDGetDriveStatus).
enum : s32
{
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0, // idle
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2,
    DVD_STATE_COVER_CLOSED = 3,
    DVD_STATE_NO_DISK = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISK = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING = 8,
    DVD_STATE_IGNORED = 9,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11,
};

// Results passed to read callbacks (bytes transferred when not negative).
enum : s32
{
    DVD_RESULT_FATAL_ERROR = -1,
    DVD_RESULT_CANCELED = -3,
};

inline constexpr u32 kDVDAlign = 32;
inline constexpr s32 kDVDNoEntry = -1;

// The disc's identification; gameName is the host setting TENURA_GAMECODE
// (default "SK4E").
struct DVDDiskID
{
    char gameName[4];
    char company[2];
    u8 diskNumber;
    u8 gameVersion;
    u8 streaming;
    u8 streamingBufSize;
    u8 padding[22];
};

// An open disc file. startAddr and length are the console's fields; the rest is
// the host's.
struct DVDFileInfo
{
    u32 startAddr = 0; // the entry's position in the disc's file order
    u32 length = 0;    // the file's size in bytes
    DVDCallback callback = nullptr;
    s32 m_Entry = kDVDNoEntry;
    int m_Fd = -1;
};

// Mounts the disc folder of the host setting and starts the drive thread; later
// calls do nothing.
void DVDInit();
// The entry number of a disc path, or -1 when the disc holds no such file or the
// path is refused.
s32 DVDConvertPathToEntrynum(const char* path);
// True when a path passes the disc's rules (relative, no '\\' or ':', no "."
// or ".." component, not empty), whether the disc holds it or not.
bool DVDIsDiscPath(const char* path);
[[nodiscard]] bool DVDFastOpen(s32 entry, DVDFileInfo* fileInfo);
[[nodiscard]] bool DVDOpen(const char* path, DVDFileInfo* fileInfo);
bool DVDClose(DVDFileInfo* fileInfo);
// Queues a read of length bytes at offset into addr; callback(result, fileInfo)
// runs on the drive thread when it is done (or on the caller, for a read made
// at once by an idle drive). prio 0..3, 0 first.
[[nodiscard]] bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset,
                                    DVDCallback callback, s32 prio);
s32 DVDGetDriveStatus();
const DVDDiskID* DVDGetCurrentDiskID();

// ---- Test interface -----------------------------------------------------

// One transfer the drive made (or refused).
struct DVDTransfer
{
    s32 m_Entry;
    u32 m_Offset;
    u32 m_Length;
    u32 m_Delivered; // real bytes delivered (0 when refused)
    const void* m_pDestination;
    s32 m_Prio;
    bool m_bRefused;
};

// Mounts another folder (the index is built anew; files already open stay
// open) and clears injected errors. False when the folder does not exist: the
// drive then reports no disc.
bool DVDTestSetDiscRoot(const char* path);
// The folder mounted now ("" before DVDInit).
const char* DVDTestGetDiscRoot();
// Records every transfer from now on (and clears the log), or stops recording.
void DVDTestSetLogging(bool enabled);
std::vector<DVDTransfer> DVDTestGetTransfers();
void DVDTestClearTransfers();
// The drive stops in state before the read that is atRead reads from now (0 =
// the next one) and stays there until DVDTestClearError, or, when
// clearAfterPolls is not 0, until DVDGetDriveStatus has reported it that many
// times (never for DVD_STATE_FATAL_ERROR).
void DVDTestInjectError(s32 state, u32 atRead, u32 clearAfterPolls);
void DVDTestClearError();
// Reads the drive has started since the disc was mounted.
u32 DVDTestReadCount();
// While held, the drive stops before each read until released (the state stays
// busy); lets tests queue requests behind a read in progress.
void DVDTestHoldDrive(bool hold);
// True while the drive thread waits at the hold with a read in hand.
bool DVDTestIsDriveHeld();
// Blocks until the drive stands before a read, held or in an injected error.
void DVDTestWaitStopped();
