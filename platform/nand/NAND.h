// The console's flash file library, over a host folder.
//
// The flash folder is the host setting TENURA_FLASH; unset, it is
// $XDG_DATA_HOME/tenura/flash, else $HOME/.local/share/tenura/flash, else
// ./flash, so saves outlive build trees. NANDInit creates it (mode 0700) and
// takes an exclusive lock on its ".lock": one program per folder. A folder that
// cannot be made, written or locked costs only saving: one line, then every
// call answers NAND_RESULT_CORRUPT (the game shows damaged storage).
//
// The title's home directory is the folder itself. Names are at most 12
// characters of A-Z a-z 0-9 . _ - without a leading dot; any other name answers
// NAND_RESULT_INVALID_NAME and reaches no host path. Listings hold only
// committed regular files with good names, in byte order; links, other file
// kinds and the stand-in's own entries (.staging/, .backup/, .trash/, .lock) are
// never listed or opened.
//
// Writing is a transaction: NANDOpen with write access copies the current file
// into .staging/ (NANDHostEmpty starts it over empty) and every write goes
// there; NANDClose commits (the staged file synced, the old file hard-linked
// into .backup/, the staged file renamed over it, the folder synced), so after
// a crash or power cut a reader finds the old file or the new one, never a mix.
// A transaction in which anything failed, or that NANDHostAbandon ends, is
// removed and the old file stays byte for byte; its close answers
// NAND_RESULT_CORRUPT for a storage fault and another negative code otherwise,
// never NAND_RESULT_OK. A name made with NANDCreate stays pending (unlisted,
// NANDGetStatus answers OK) until its first commit. NANDDelete moves the file
// into .trash/ (the last 16 deleted files are kept there).
//
// Space answers come from fixed quotas over the committed, listed files, counted
// in 16384-byte blocks.
//
// TENURA_FLASH_FAULT takes a comma list of faults for a person or a test bar:
// full, missing, damaged, write-fail@N, power-cut@N (see NAND.cpp).
// TENURA_TRACE=flash writes a line per commit, abandon and refused name.
//
// Every call may come from any thread; the stand-in holds one lock per call.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

// Results. 0 and the codes the console's callers tell apart, then our own.
enum : s32
{
    NAND_RESULT_OK = 0,
    NAND_RESULT_REFUSED = -1,      // ours: the handle or argument does not allow the call
    NAND_RESULT_BUSY = -2,         // ours: the name is in a transaction, or every handle is in use
    NAND_RESULT_CORRUPT = -4,      // the storage is damaged
    NAND_RESULT_DATA = -5,         // the file's data cannot be read as a console file
    NAND_RESULT_EXISTS = -6,       // ours: NANDCreate of a name that exists
    NAND_RESULT_INVALID_NAME = -8, // a name the console cannot hold
    NAND_RESULT_NO_SPACE = -9,     // ours: the host's storage is full, or no free block is left
    NAND_RESULT_NO_FOLDER = -10,   // ours: the flash folder went away under the program
    NAND_RESULT_NO_FILE = -12,     // no such file
    NAND_RESULT_NO_STORAGE = -16,  // ours: the storage was taken out (NANDTestRemoveStorage)
    NAND_RESULT_AUTH = -15,        // the file failed its authentication
    NAND_RESULT_HOST = -64,        // ours: another host failure
};

// NANDOpen access.
enum : u8
{
    NAND_ACCESS_READ = 1,
    NAND_ACCESS_WRITE = 2,
    NAND_ACCESS_RW = 3,
};

// NANDSeek origins.
enum : s32
{
    NAND_SEEK_SET = 0,
    NAND_SEEK_CUR = 1,
    NAND_SEEK_END = 2,
};

// NANDCheck answer bits: what does not fit.
enum : u32
{
    NAND_CHECK_HOME_BLOCKS = 1,
    NAND_CHECK_HOME_FILES = 2,
    NAND_CHECK_SYSTEM_BLOCKS = 4,
    NAND_CHECK_SYSTEM_FILES = 8,
};

inline constexpr u32 kNANDBlockSize = 16384;
inline constexpr u32 kNANDMaxName = 12;
inline constexpr u32 kNANDHomeDirSize = 64;

// An open file, owned by the caller; the stand-in keeps the rest.
struct NANDFileInfo
{
    s32 m_Handle = 0; // 0 when not open
};

struct NANDStatus
{
    u32 ownerId = 0;
    u16 groupId = 0;
    u8 attribute = 0;
    u8 permission = 0;
};

// The banner record, as "banner.bin" holds it: a 160-byte head of ours (a
// big-endian flag word and icon-speed half word, 26 zero bytes, then the two
// comments as 32 big-endian UTF-16 units each, zero-filled), the banner picture
// and up to eight icon frames (RGB5A3, as loaded).
struct NANDBanner
{
    u8 flag[4];
    u8 iconSpeed[2];
    u8 reserved[26];
    u8 comment[2][64];
    u8 bannerTexture[24576];
    u8 iconTexture[8][4608];
};
static_assert(sizeof(NANDBanner) == 61600);
inline constexpr u32 kNANDBannerHeadSize = 160;

s32 NANDInit();
// The home directory's text (fewer than 64 characters).
s32 NANDGetHomeDir(char* path);
// Takes only the home directory's text (NAND_RESULT_NO_FILE otherwise).
s32 NANDChangeDir(const char* path);
s32 NANDCreate(const char* name, u8 permission, u8 attributes);
s32 NANDOpen(const char* name, NANDFileInfo* info, u8 access);
s32 NANDClose(NANDFileInfo* info);
// Bytes moved, or a negative result.
s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length);
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length);
// The new position, or a negative result.
s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 origin);
s32 NANDGetLength(NANDFileInfo* info, u32* length);
s32 NANDGetStatus(const char* name, NANDStatus* status);
s32 NANDSetStatus(const char* name, const NANDStatus* status);
s32 NANDDelete(const char* name);
// path is the home directory's text (or "."). Without names, count is set to
// the number of entries; with names, at most count names are written one after
// another, each ended by a 0 byte (at most 13 bytes each), and count is set to
// the number written.
s32 NANDReadDir(const char* path, char* names, u32* count);
// answer: the NAND_CHECK_ bits of what blocks more blocks and files would not
// fit, 0 when they fit.
s32 NANDCheck(u32 blocks, u32 files, u32* answer);
// Free blocks and files of the system area.
s32 NANDGetAvailableArea(u32* blocks, u32* files);
// Zeroes the record, then sets its flag and comments (at most 31 units each);
// the icon speed is 0.
void NANDInitBanner(NANDBanner* banner, u32 flag, const char16_t* comment1, const char16_t* comment2);
u16 NANDBannerGetIconSpeed(const NANDBanner* banner);
void NANDBannerSetIconSpeed(NANDBanner* banner, u16 speed);

// ---- Host only ------------------------------------------------------------

// Ends a write transaction without committing it (a read handle is closed):
// the staged file is removed and the old file stays. NAND_RESULT_OK, or
// NAND_RESULT_REFUSED for a handle that is not open.
s32 NANDHostAbandon(NANDFileInfo* info);
// A write transaction starts over from an empty file (the copy of the current
// content and what was written are dropped, the position is 0), so the file it
// commits may be shorter than the one it replaces; the old file stays whole
// until then. NAND_RESULT_OK, NAND_RESULT_REFUSED for a handle that is not a
// write transaction, or the transaction's failure (which its close answers).
s32 NANDHostEmpty(NANDFileInfo* info);

// A search that names one file is about to look for it: the host's storage is
// asked for the file's first bytes at once (before the listing that precedes
// the search's open, which then finds them read or on their way), and the
// file is kept open for a read open of that name within the next millisecond,
// which takes it over. A commit or delete of the name, another such call for a
// name, the storage taken out and a shutdown let it go. It answers nothing and
// counts as no call (no knob fires, no log line); a missing file, a folder the
// stand-in cannot use and file operations that read nothing ahead (the
// simulated storage) do nothing, and a name the console cannot hold (a search's
// pattern) leaves a file opened ahead as it is, for its own name's open.
void NANDHostReadAhead(const char* name);
// The search that made the last NANDHostReadAhead ended without its file: the
// file opened ahead, if any, is let go at once. It is no call either.
void NANDHostForgetReadAhead();

// Reads TENURA_FLASH_FAULT as NANDInit does, saying its unknown words, without
// turning any fault on: the program calls it at start-up, so a run that ends
// before the flash starts hears of them too. NANDInit reading the same value
// says nothing again.
void NANDHostCheckSettings();

// Forgets everything the program held, as if it ended here: handles are
// dropped uncommitted (their staged files stay behind for the next NANDInit to
// remove), pending names and the skipped entries already said are forgotten
// and the lock is released. The next NANDInit starts afresh. Tests use it for
// a reboot.
void NANDHostShutdown();

namespace NANDHost
{
class FileOps;
}
// The file operations the stand-in runs over (null: the host's POSIX calls).
// Implies NANDHostShutdown.
void NANDHostUseFileOps(NANDHost::FileOps* ops);

// ---- Test interface -------------------------------------------------------

// The folder NANDInit uses from now (null: the host setting again).
void NANDTestSetFolder(const char* path);
// The folder in use (after NANDInit).
std::string NANDTestGetFolder();

// Call kinds for NANDTestFailCall.
enum class NANDCall : u8
{
    GetStatus,
    SetStatus,
    Create,
    Open,
    Close,
    Read,
    Write,
    Seek,
    GetLength,
    Delete,
    ReadDir,
    Check,
    GetAvailableArea,
    kCount,
};
// The nth call of that kind from now (1 = the next) answers result and does
// nothing else; a failed write or close ends its transaction uncommitted.
void NANDTestFailCall(NANDCall call, u32 nth, s32 result);
// The nth NANDWrite from now moves only half its bytes, as a storage fault.
void NANDTestShortWrite(u32 nth);
// A commit step that fails with the host error number (EIO, ENOSPC, ENOENT ...)
// in every commit until cleared with 0.
enum class NANDCommitStep : u8
{
    SyncFile,
    Rename,
    SyncFolder,
    kCount,
};
void NANDTestFailCommitStep(NANDCommitStep step, int hostError);
// The storage taken out (true) or put back (false). While it is out every call
// on a name, a listing or the space answers NAND_RESULT_NO_STORAGE, as do the
// calls on a handle opened before it went; a write transaction it interrupts
// never commits (its close answers NAND_RESULT_NO_STORAGE and the old file
// stays). Handles opened before it went stay unusable once it is back.
void NANDTestRemoveStorage(bool removed);
// Bits ORed into every NANDCheck answer.
void NANDTestSetCheckBits(u32 bits);
struct NANDQuotas
{
    u32 homeBlocks = 256;
    u32 homeFiles = 32;
    u32 systemBlocks = 8192;
    u32 systemFiles = 4096;
};
void NANDTestSetQuotas(const NANDQuotas& quotas);
NANDQuotas NANDTestGetQuotas();
// Every knob above back to its default.
void NANDTestClearFaults();
// Records one line per call from now ("NANDOpen VORLAINE0 3 = 0"), or stops;
// turning it on clears the log.
void NANDTestSetCallLog(bool on);
std::vector<std::string> NANDTestCallLog();
