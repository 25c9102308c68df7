// The flash driver: the save library's only contact with storage, through the
// console's flash calls (platform/nand).
//
// Library files are plain files in the title's home directory. Each starts with
// an 8-byte prefix {file size, user data size} (big-endian); positions callers
// see start after it. Files are read and written in whole 16384-byte sectors
// through one sector buffer that every open file shares: the flows never keep
// two files' buffered data at once (asserted). At most three files are open.
// Writing is one flash transaction from the open to the close: a write that
// fails, a flush that fails and a file closed short of its declared size are
// abandoned, so the old file stays, and the close says so.
//
// Results are ICardResult. Storage that was taken out (the stand-in's
// NAND_RESULT_NO_STORAGE) is CR_NOCARD wherever it is met; damaged storage is
// CR_DAMAGED. Only the library's task thread calls the driver, one
// operation at a time; the banner writer and the space check reach the flash
// calls directly.
#pragma once

#include "platform/nand/NAND.h"
#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcTypes.h"

namespace Vrelmc
{

enum ICardResult : int
{
    CR_SUCCESS = 0,
    CR_BUSY = 1,
    CR_WRONGDEVICE = 2,
    CR_NOCARD = 3,
    CR_NOFILE = 4,
    CR_DAMAGED = 5,
    CR_CORRUPT = 6,
    CR_FILE_EXIST = 7,
    CR_ENTRY_FULL = 8,
    CR_INSUFFICIENT_SPACE = 9,
    CR_NOPERM = 10,
    CR_RANGE_ERROR = 11,
    CR_NAMETOOLONG = 12,
    CR_ENCODINGERROR = 13,
    CR_CANCELLED = 14,
    CR_ERROR = 15,
    CR_OTHERERROR = 16,
};

enum FileOpenMode : int
{
    FOM_UNKNOWN = 0,
    FOM_READ = 1,
    FOM_WRITE = 2,
    FOM_READ_WRITE = 3,
    FOM_CREATE = 512, // open for writing, creating the file when missing
};

enum SeekFrom : int
{
    SF_SET = 0,
    SF_CUR = 1,
    SF_END = 2,
};

enum FileAttribute : int
{
    FA_NONE = 0,
    FA_PUBLIC = 4,
    FA_COPY_PROTECTED = 8,
    FA_NO_MOVE = 16,
    FA_COMPANY = 64,
};

enum REVFilePermission : int
{
    OWNER_RW = 0,
    GROUP_RW = 1,
    OTHER_RW = 2,
};

// The platform's permission bits: 0x30, 0x3C, 0x3F; 0 for anything else.
u8 ConvertNANDPermission(int permission);

// The prefix of every library file.
struct REVFileHeader
{
    static constexpr u32 kSize = 8;
    u32 mFileSize = 0;
    u32 mUserDataSize = 0;

    void Init(u32 userDataSize, u32 userDataOffset)
    {
        mUserDataSize = userDataSize;
        mFileSize = userDataSize + userDataOffset + kSize;
    }
};

class OpenFileDescriptor
{
public:
    int fileNumber = 0;
};

class CmnFileDescriptor : public OpenFileDescriptor
{
public:
    static constexpr u32 kSignature = 0x464C4553; // "FLES"

    CmnFileDescriptor() = default;
    virtual ~CmnFileDescriptor() = default;
    virtual void Clear();
    virtual void Init(const CardID& card, const FileInfo& info, FileOpenMode mode);

    u32 mSignature = kSignature;
    CardID mCardID;
    FileInfo mFileInfo;
    FileOpenMode mMode = FOM_READ;
    bool mOpen = false;
};

class REVFileDescriptor final : public CmnFileDescriptor
{
public:
    REVFileDescriptor() { Clear(); }
    void Clear() override;
    void Init(const CardID& card, const FileInfo& info, FileOpenMode mode) override;

    NANDFileInfo mRevFileInfo;
    NANDStatus mRevFileStat;
    u32 length = 0;            // the file's length on flash
    int mBufferOffset = 0;     // position inside the sector buffer
    int mFileSectorOffset = 0; // reading: just after the buffered sector; writing: its start
    REVFileHeader mFileHeader;
    int mNeedFlush = 0;
    int mErrorCode = 0;
    bool readNextSector = true;
    bool mWriteSystemData = false;
    u32 mWriteEnd = 0; // one past the last byte taken, prefix included
};

// One file a scan found.
struct FindInfoStruct
{
    CardID cardID;
    char* fileName = nullptr; // inside the scan's listing, valid until the scan ends
    int fileSize = 0;         // the whole length on flash
    u32 userDataOffset = 0;
    int time = 0;
    int fileID = 0;

    void Clear()
    {
        const CardID card = cardID;
        *this = FindInfoStruct{};
        cardID = card;
    }
};

class DeviceDriver
{
public:
    virtual ~DeviceDriver() = default;
};

class REVDriver final : public DeviceDriver
{
public:
    static constexpr int MEMCARD_SECTOR_SIZE = 16384;
    static constexpr int kMaxOpenFiles = 3;
    static constexpr u32 kListingSlot = 13;

    explicit REVDriver(const SystemInterface* system);
    ~REVDriver() override;
    REVDriver(const REVDriver&) = delete;
    REVDriver& operator=(const REVDriver&) = delete;

    // Flash blocks of a file of the description's byte size: (size + 8 +
    // 16383) / 16384; the user-data offset it points to becomes 0.
    u32 GetFileBlocks(const CardID& card, const FileInfo* info, unsigned* userDataOffset);

    ICardResult OpenFile(const CardID& card, const FileInfo* info, FileOpenMode mode,
                         OpenFileDescriptor** handle);
    // written: the bytes taken (in the buffer or on flash), not the request.
    ICardResult WriteFile(OpenFileDescriptor* handle, const void* data, int size, int* written);
    ICardResult FlushWriteBuffer(OpenFileDescriptor* handle);
    ICardResult ReadFile(OpenFileDescriptor* handle, void* data, int size, int* read);
    ICardResult Seek(OpenFileDescriptor* handle, int offset, SeekFrom from);
    ICardResult CloseFile(OpenFileDescriptor* handle);
    // The length on flash an open file had when it was opened; 0 for a
    // handle that is not open.
    u32 GetFileLength(OpenFileDescriptor* handle);
    ICardResult DeleteFile(const CardID& card, const FileInfo* info);
    ICardResult SetAttributes(const CardID& card, const char* fileName, FileAttribute attribute);
    // A scan for pattern begins, or a load of that file is coming: a pattern
    // that is a file name (no wildcard or operator) has storage start reading
    // that file at once, before the listing; it changes no answer. It touches
    // nothing of the driver's own, so the game's thread may call it while
    // the task thread steps.
    void ExpectFile(const char* pattern);
    // That scan ended without the file: storage lets go of what it opened for it.
    void ForgetExpectedFile();
    ICardResult FindFirst(const CardID& card, FindInfoStruct* findInfo);
    ICardResult FindNext();
    ICardResult GetFreeCardSpace(const CardID& card, int* freeBlocks, int* freeFiles);
    // False when something does not fit or the platform could not answer; in
    // the latter case no flag is cleared and failure holds the platform's
    // error as the free-space query maps its own, else CR_SUCCESS.
    bool IsSufficientSpace(u32 blocks, u32 files, bool* enoughSBlock, bool* enoughSFile, bool* enoughHBlock,
                           bool* enoughHFile, ICardResult* failure);
    ICardResult Unmount(const CardID& card);

    // Tests: the next operation answers result and does nothing else.
    void TestForceNextResult(ICardResult result)
    {
        mForced = true;
        mForcedResult = result;
    }

    const char* GetHomePath() const { return mHomePath; }
    int GetSectorSize() const { return mSectorSize; }
    bool HasSectorBuffer() const { return mpIOBuffer != nullptr; }

    static bool mMounted;
    static bool mIsCardPresent;
    static bool mWasCardPresent;

private:
    REVFileDescriptor* Record(OpenFileDescriptor* handle);
    REVFileDescriptor* FindFreeFileDescriptor();
    ICardResult WriteHeaderData(REVFileDescriptor* file);
    ICardResult WriteSector(REVFileDescriptor* file);
    void CloseRecord(REVFileDescriptor* file);
    // Gives a write record's transaction up (nothing of it commits) and frees the record.
    void AbandonRecord(REVFileDescriptor* file);
    void FreeListing();
    void ClaimBuffer(REVFileDescriptor* file);

    FindInfoStruct* mpFindInfo = nullptr;
    REVFileDescriptor mFileDescriptors[kMaxOpenFiles];
    int mSectorSize = MEMCARD_SECTOR_SIZE;
    Jx::Allocator::IAllocator* mAllocator = nullptr;
    u8* mpIOBuffer = nullptr;
    CardID mMountedCardID;
    char* buf = nullptr; // the scan's listing
    u32 mListingSize = 0;
    char* mpCurrFileNamePtr = nullptr;
    u32 currFileIndex = 0;
    u32 numFiles = 0;
    char mHomePath[kNANDHomeDirSize] = {};
    REVFileDescriptor* mpBufferOwner = nullptr;
    bool mForced = false;
    ICardResult mForcedResult = CR_SUCCESS;

    bool Forced(ICardResult& result)
    {
        if (!mForced)
            return false;
        mForced = false;
        result = mForcedResult;
        return true;
    }
};

// Counts the flash blocks a set of files needs.
class BlockCalculator
{
public:
    virtual void Clear() = 0;
    virtual u32 GetResult() = 0;
    virtual void SetFileInfo(const CardID& card, const FileInfo& info) = 0;
    virtual ~BlockCalculator() = default;
};

class BlockCalculatorImp final : public BlockCalculator
{
public:
    BlockCalculatorImp() { Clear(); }
    void Clear() override;
    u32 GetResult() override { return mBlockCount; }
    void SetFileInfo(const CardID& card, const FileInfo& info) override;
    void SetDriver(REVDriver* driver, u32 blockSize)
    {
        mDriver = driver;
        mBlockSize = blockSize;
    }

    REVDriver* mDriver = nullptr;
    u32 mBlockCount = 0;
    u32 mFileCount = 0;
    u32 mBlockSize = 0;
    bool mFileInfoSet = false;
};

} // namespace Vrelmc
