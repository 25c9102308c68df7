// The archive file system: the device "bf:", which presents the members of
// registered archives as files.
//
// Each registered archive keeps its header in memory and its own file open on
// the device that holds it (the disc). A member is found by a case-insensitive
// search of the directories in registration order (the first archive holding
// the name wins), or, for "archive|member", of the one archive registered under
// exactly that path. Opening a member hands the archive's file handle back as
// the container, so the file system runs every read of a member on the
// archive's device worker; reads go through the archive's handle and never pass
// the member's end. One remembered position per archive lets consecutive reads
// skip the seek; it is valid because all reads of an archive run on that one
// worker, each after its seek.
//
// Everything lives in one caller-supplied block of GetInstanceSize bytes: the
// driver, then the archive records, then the member records. Archives are never
// removed. Each archive also gets a hash index of its member names ("BF Index",
// 12 to 24 bytes a member), so a look-up costs the same for 100 members as for
// 10,000; it answers exactly as the directory search in order would (the first
// of equal names, '/' and '\\' distinct), and without the memory for it the
// directory is searched in order. Headers are checked whole before they are kept (every entry and name
// inside the header, every member inside the file); a header that fails is
// refused with a status and its record stays free.
//
// Threads: registration runs on the caller's thread and waits for file-system
// operations; Open and Close run on device workers under the driver's open
// lock, which registration also takes to publish a new archive.
#pragma once

#include "filesys/BigHeader.h"
#include "filesys/DeviceDriver.h"
#include "platform/os/OSTypes.h"

namespace VrelFile
{

// An archive record (288 bytes).
struct BigFileStruct
{
    s16 mPrev = -1; // list link: record indices, -1 none
    s16 mNext = -1;
    s32 mFileHandle = 0; // the archive file's handle in the file system (0 none)
    u32 mHeader = 0;     // console address of the header copy
    u32 mIndex = 0;      // console address of the name index, 0 none
    char mPath[256] = {};
    u64 mLocation = 0; // physical location of the archive file
    u64 mPosition = 0; // where the reads of this archive left its file
};
static_assert(sizeof(BigFileStruct) == 288);

// An open member (32 bytes).
struct MemberFileStruct
{
    s32 mPrev = -1;
    s32 mNext = -1;
    s32 mArchive = -1; // archive record index, -1 when the record is free
    u32 mUnused = 0;
    u64 mOffset = 0;
    u64 mSize = 0;
};
static_assert(sizeof(MemberFileStruct) == 32);

class BigVFS : public DeviceDriver
{
public:
    // Bytes of the block Create needs: maxArchives x 288 + maxMembers x 32 + 88
    // (0 for negative counts).
    [[nodiscard]] static int GetInstanceSize(int maxArchives, int maxMembers);
    // Builds the driver "bf:" in memory (GetInstanceSize bytes, 8-byte
    // aligned) with every record free. Null for null or misaligned memory or
    // counts outside 0..32767.
    [[nodiscard]] static BigVFS* Create(int maxArchives, int maxMembers, void* memory);

    // Registers the archive file at path (opened through the file system, so a
    // bare name follows the search path). flags bit 8 (0x100): the header copy
    // takes allocation flags 4. Returns the archive id (its record index), or -1
    // with the reason in GetLastStatus().
    [[nodiscard]] virtual int AddArchiveFromFile(const char* path, int flags) = 0;
    // Why the last registration was refused (kOk after a success).
    virtual eBigStatus GetLastStatus() const = 0;
    // The registered path of an archive id, or null.
    virtual const char* GetArchivePath(int id) const = 0;

protected:
    BigVFS() : DeviceDriver("bf:") {}
};

} // namespace VrelFile
