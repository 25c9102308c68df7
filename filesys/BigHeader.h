// Archive headers: the table of members at the front of a BIG archive file.
//
// An archive starts with a header that holds a directory of members (offset,
// size, NUL-terminated name); member data lies anywhere in the file. Four header
// forms exist, told apart by their first bytes: compact (0xC0FB, 3-byte fields),
// full ("BIGF", or "Shp" and any byte, 4-byte fields) and numbered ("BIG" and a
// digit d: d-byte offsets, min(d, 4)-byte sizes). The last 8 bytes of a header
// may be a footer: a letter, three digits and a u32. All numbers are big-endian.
//
// Headers come from the disc and are untrusted. Every routine here is told how
// many bytes it may read (`available`) and never reads past them or past the
// header's own stated size, whichever is smaller; an entry that does not fit is
// not an entry. BIG_checkheader is the gate before a header is trusted: it
// accepts a header only when every entry lies inside it, every name ends in a
// NUL, and every member lies inside the archive file. The routines are pure
// functions on memory and may run on any thread.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Endian
{

// Unsigned big-endian value of 1 to 4 bytes at p; any other width gives 0.
[[nodiscard]] u32 big_get(const void* p, long width);
// Big-endian value of width bytes at p accumulated into 64 bits (the low 64
// bits when width exceeds 8); width 0 or less gives 0.
[[nodiscard]] u64 big_get64(const void* p, long width);

} // namespace Jx::Endian

enum eBigHeaderKind : int
{
    kBigNotArchive = 0,
    kBigCompact = 1,
    kBigFull = 2,
    kBigNumbered = 3,
};

// Why BIG_checkheader refused a header, or the archive file system refused an
// archive.
enum class eBigStatus : u8
{
    kOk = 0,
    kTooShort,         // fewer bytes than the magic and the header size need
    kUnknownMagic,     // none of the four forms
    kBadFieldWidth,    // numbered form whose fourth byte is not a digit
    kHeaderTooSmall,   // stated size below 8 bytes or below the directory start (plus footer)
    kHeaderPastFile,   // stated size larger than the archive file
    kHeaderIncomplete, // fewer bytes available than the stated size
    kEntryPastHeader,  // an entry's fields or name run past the directory end
    kMemberPastFile,   // a member's offset plus size runs past the end of the file
    // Registration outcomes of the archive file system.
    kNoFreeRecord, // every archive record is taken
    kPathTooLong,  // the path does not fit the record
    kOpenFailed,   // the archive file could not be opened
    kShortRead,    // the file delivered fewer header bytes than it holds
    kNoMemory,     // no memory for the header copy
};

[[nodiscard]] const char* BIG_statusname(eBigStatus status);

// 1 compact, 2 full, 3 numbered, 0 not an archive (or fewer than 4 bytes).
[[nodiscard]] int BIG_typeofheader(const void* header, u32 available);
// The stated header size, 0 when not an archive or when the size field lies
// beyond available.
[[nodiscard]] u32 BIG_sizeofheader(const void* header, u32 available);
// 8 when the header has a footer (filling the non-null outputs with its
// three-digit number and its u32), else 0.
int BIG_debuginfo(const void* header, u32 available, int* number, unsigned int* value);
// With a name: the first member whose name matches without regard to ASCII case
// ('/' and '\\' differ). With a null name: member number index (0-based).
// Returns the member's name inside the header and fills the non-null outputs
// with its offset and size (the offset in 32 bits), or null and 0.
const char* BIG_locateentryz(const void* header, u32 available, const char* name, int index, int* offset,
                             int* size);

// One member with its full-width offset.
struct BigEntry
{
    const char* mpName = nullptr;
    u64 mOffset = 0;
    u64 mSize = 0;
    u32 mAt = 0; // where the entry starts in the header (a cursor of BIG_nextentry)
};

// The same searches with 64-bit results; false (and out cleared) when nothing
// is found.
[[nodiscard]] bool BIG_findentry(const void* header, u32 available, const char* name, BigEntry& out);
[[nodiscard]] bool BIG_entryat(const void* header, u32 available, int index, BigEntry& out);

// Iterates the directory in order: cursor 0 starts at the first entry; each
// call fills out with the entry at the cursor and moves the cursor past it.
// False at the end of the directory or at an entry that does not fit. A cursor
// is an entry's offset in the header; pass only ones an earlier call gave.
[[nodiscard]] bool BIG_nextentry(const void* header, u32 available, u32& cursor, BigEntry& out);

// Name comparison and hashing as the directory search sees names (ASCII case
// folded, every other byte as it is).
[[nodiscard]] bool BIG_namesmatch(const char* a, const char* b);
[[nodiscard]] u32 BIG_namehash(const char* name);

// Accepts a header of an archive file of fileSize bytes whose first available
// bytes are in memory (all of the header must be), or says why not.
[[nodiscard]] eBigStatus BIG_checkheader(const void* header, u32 available, u64 fileSize);
