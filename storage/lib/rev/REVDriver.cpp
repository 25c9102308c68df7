#include "storage/lib/rev/REVDriver.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "storage/lib/rev/VrelmcMemory.h"

namespace Vrelmc
{

namespace
{

constexpr int kSector = REVDriver::MEMCARD_SECTOR_SIZE;
constexpr const char kBannerName[] = "banner.bin";

ICardResult MapOpen(s32 result)
{
    switch (result)
    {
    case NAND_RESULT_OK:
        return CR_SUCCESS;
    case NAND_RESULT_NO_STORAGE:
        return CR_NOCARD;
    case NAND_RESULT_NO_FILE:
        return CR_NOFILE;
    case NAND_RESULT_CORRUPT:
        return CR_DAMAGED;
    case NAND_RESULT_DATA:
    case NAND_RESULT_AUTH:
        return CR_CORRUPT;
    default:
        return CR_ERROR;
    }
}

// A call's result: the storage damaged or taken out, or another failure.
ICardResult MapPlain(s32 result)
{
    switch (result)
    {
    case NAND_RESULT_OK:
        return CR_SUCCESS;
    case NAND_RESULT_CORRUPT:
        return CR_DAMAGED;
    case NAND_RESULT_NO_STORAGE:
        return CR_NOCARD;
    default:
        return CR_ERROR;
    }
}

// A call that tells only storage taken out from any other failure.
ICardResult MapNoCard(s32 result)
{
    return result == NAND_RESULT_OK ? CR_SUCCESS : result == NAND_RESULT_NO_STORAGE ? CR_NOCARD : CR_ERROR;
}

// A delete's result: as an open's, except that data that cannot be read or
// authenticated is no reason to call the delete's file corrupt.
ICardResult MapDelete(s32 result)
{
    return result == NAND_RESULT_DATA || result == NAND_RESULT_AUTH ? CR_ERROR : MapOpen(result);
}

// A sector transfer that moved fewer bytes than a sector.
ICardResult MapShortWrite(s32 result)
{
    return result < 0 ? MapPlain(result) : CR_ERROR;
}

// A sector read that came back short: with a count it is a file that ends
// early, damaged data rather than a failing flash.
ICardResult MapShortRead(s32 result)
{
    if (result >= 0)
        return CR_CORRUPT;
    switch (result)
    {
    case NAND_RESULT_NO_STORAGE:
        return CR_NOCARD;
    case NAND_RESULT_DATA:
    case NAND_RESULT_AUTH:
        return CR_CORRUPT;
    case NAND_RESULT_CORRUPT:
        return CR_DAMAGED;
    default:
        return CR_ERROR;
    }
}

// An open's answer about one name that says nothing of the storage: the file
// is gone, its name is none the flash holds, or its data cannot be a console
// file's.
bool IsTheFilesOwnFault(s32 result)
{
    return result == NAND_RESULT_NO_FILE || result == NAND_RESULT_DATA || result == NAND_RESULT_AUTH ||
           result == NAND_RESULT_INVALID_NAME;
}

} // namespace

bool REVDriver::mMounted = false;
bool REVDriver::mIsCardPresent = false;
bool REVDriver::mWasCardPresent = false;

u8 ConvertNANDPermission(int permission)
{
    switch (permission)
    {
    case OWNER_RW:
        return 0x30;
    case GROUP_RW:
        return 0x3C;
    case OTHER_RW:
        return 0x3F;
    default:
        return 0;
    }
}

void CmnFileDescriptor::Clear()
{
    mFileInfo = FileInfo{};
    mMode = FOM_READ;
    mOpen = false;
}

void CmnFileDescriptor::Init(const CardID& card, const FileInfo& info, FileOpenMode mode)
{
    mCardID = card;
    mFileInfo = info;
    mMode = mode;
    mOpen = false;
}

void REVFileDescriptor::Clear()
{
    CmnFileDescriptor::Clear();
    fileNumber = 0;
    mRevFileInfo = NANDFileInfo{};
    mRevFileStat = NANDStatus{};
    length = 0;
    mBufferOffset = 0;
    mFileSectorOffset = 0;
    mFileHeader = REVFileHeader{};
    mNeedFlush = 0;
    mErrorCode = 0;
    mWriteSystemData = false;
    readNextSector = true;
    mWriteEnd = 0;
}

void REVFileDescriptor::Init(const CardID& card, const FileInfo& info, FileOpenMode mode)
{
    Clear();
    CmnFileDescriptor::Init(card, info, mode);
}

REVDriver::REVDriver(const SystemInterface* system)
{
    NANDInit();
    NANDGetHomeDir(mHomePath);
    mHomePath[sizeof mHomePath - 1] = 0;
    NANDChangeDir(mHomePath);
    mAllocator = system != nullptr ? system->mAllocator : nullptr;
    mMounted = mIsCardPresent = mWasCardPresent = false;
    mpIOBuffer = static_cast<u8*>(AllocateMemSize("Memcard I/O Buffer", kSector, 32));
    if (mpIOBuffer != nullptr)
    {
        std::memset(mpIOBuffer, 0, kSector);
    }
}

REVDriver::~REVDriver()
{
    // A file still open for writing was never finished: nothing of it commits.
    for (REVFileDescriptor& file : mFileDescriptors)
    {
        if (file.mOpen && (file.mMode & FOM_CREATE) != 0)
        {
            AbandonRecord(&file);
        }
        else if (file.mOpen)
        {
            CloseRecord(&file);
        }
    }
    FreeListing();
    FreeMemSize(mpIOBuffer, kSector);
}

REVFileDescriptor* REVDriver::Record(OpenFileDescriptor* handle)
{
    for (REVFileDescriptor& file : mFileDescriptors)
    {
        if (handle == &file && file.mOpen)
        {
            return &file;
        }
    }
    return nullptr;
}

u32 REVDriver::GetFileLength(OpenFileDescriptor* handle)
{
    const REVFileDescriptor* file = Record(handle);
    return file != nullptr ? file->length : 0;
}

REVFileDescriptor* REVDriver::FindFreeFileDescriptor()
{
    for (REVFileDescriptor& file : mFileDescriptors)
    {
        if (!file.mOpen)
        {
            return &file;
        }
    }
    return nullptr;
}

void REVDriver::ClaimBuffer(REVFileDescriptor* file)
{
    // The flows never keep two files' unwritten bytes in the one buffer.
    assert((mpBufferOwner == nullptr || mpBufferOwner == file || !mpBufferOwner->mOpen ||
            mpBufferOwner->mNeedFlush == 0) &&
           "two files with buffered data");
    mpBufferOwner = file;
}

void REVDriver::CloseRecord(REVFileDescriptor* file)
{
    NANDClose(&file->mRevFileInfo);
    file->mOpen = false;
    file->mNeedFlush = 0;
}

void REVDriver::AbandonRecord(REVFileDescriptor* file)
{
    (void)NANDHostAbandon(&file->mRevFileInfo);
    file->mOpen = false;
    file->mNeedFlush = 0;
}

u32 REVDriver::GetFileBlocks(const CardID&, const FileInfo* info, unsigned* userDataOffset)
{
    if (userDataOffset != nullptr)
    {
        *userDataOffset = 0;
    }
    const s64 size = info != nullptr ? std::max(info->fileByteSize, 0) : 0;
    return static_cast<u32>((size + REVFileHeader::kSize + kSector - 1) / kSector);
}

ICardResult REVDriver::OpenFile(const CardID& card, const FileInfo* info, FileOpenMode mode,
                                OpenFileDescriptor** handle)
{
    if (ICardResult forced; Forced(forced))
    {
        if (handle != nullptr)
        {
            *handle = nullptr;
        }
        return forced;
    }
    REVFileDescriptor* file = FindFreeFileDescriptor();
    if (file == nullptr || info == nullptr || info->fileName == nullptr || mpIOBuffer == nullptr)
    {
        return CR_ERROR;
    }
    if (handle != nullptr)
    {
        *handle = nullptr;
    }
    file->Init(card, *info, mode);
    const char* name = info->fileName;
    s32 opened = NAND_RESULT_OK;
    const bool create = (mode & FOM_CREATE) != 0;
    if (create)
    {
        if (info->fileByteSize < 0)
        {
            return CR_ERROR;
        }
        file->mFileHeader.Init(static_cast<u32>(info->fileByteSize), 0);
        const s32 status = NANDGetStatus(name, &file->mRevFileStat);
        if (status == NAND_RESULT_NO_FILE)
        {
            const s32 made = NANDCreate(name, ConvertNANDPermission(info->filePermission), 0);
            if (made == NAND_RESULT_INVALID_NAME && std::strlen(name) > 64)
            {
                return CR_NAMETOOLONG;
            }
            if (made != NAND_RESULT_OK)
            {
                return MapPlain(made);
            }
        }
        else if (status != NAND_RESULT_OK)
        {
            return MapPlain(status);
        }
        // An existing file is overwritten; the flash transaction keeps the old
        // one whole until the close commits.
        opened = NANDOpen(name, &file->mRevFileInfo, NAND_ACCESS_RW);
    }
    else
    {
        opened = NANDOpen(name, &file->mRevFileInfo, NAND_ACCESS_READ);
    }
    const ICardResult result = MapOpen(opened);
    if (result != CR_SUCCESS)
    {
        return result;
    }
    file->mOpen = true;
    // A length the flash did not give is never trusted: the open fails with
    // the flash's answer and leaves no record behind; a save's transaction is
    // given up, so the old file stays whole.
    const auto giveUp = [&](s32 failed)
    {
        if (create)
            AbandonRecord(file);
        else
            CloseRecord(file);
        return MapPlain(failed);
    };
    if (const s32 measured = NANDGetLength(&file->mRevFileInfo, &file->length); measured != NAND_RESULT_OK)
    {
        return giveUp(measured);
    }
    if (create && file->length > GetFileBlocks(card, info, nullptr) * kSector)
    {
        // The writes never shorten a file, and a longer one's tail would make
        // every later load refuse this save: the transaction starts from an
        // empty file instead, and the old one stays whole until the close.
        if (const s32 emptied = NANDHostEmpty(&file->mRevFileInfo); emptied != NAND_RESULT_OK)
        {
            return giveUp(emptied);
        }
        if (const s32 measured = NANDGetLength(&file->mRevFileInfo, &file->length);
            measured != NAND_RESULT_OK)
        {
            return giveUp(measured);
        }
    }
    if (handle != nullptr)
    {
        *handle = file;
    }
    file->mWriteSystemData = true;
    if (create)
    {
        // The padding after the data is zeros, not what the shared buffer held.
        ClaimBuffer(file);
        std::memset(mpIOBuffer, 0, kSector);
        if (WriteHeaderData(file) != CR_SUCCESS)
        {
            AbandonRecord(file);
            if (handle != nullptr)
            {
                *handle = nullptr;
            }
            return CR_ERROR;
        }
        return CR_SUCCESS;
    }
    // Reading: the prefix first; a failed read closes the file itself. A file
    // too short to hold the prefix answers as the empty one does: the read
    // would run past its end (the file's fault, not the storage's).
    u8 prefix[REVFileHeader::kSize] = {};
    int read = 0;
    const ICardResult prefixResult = file->length < REVFileHeader::kSize
                                         ? CR_RANGE_ERROR
                                         : ReadFile(file, prefix, REVFileHeader::kSize, &read);
    if (prefixResult == CR_SUCCESS && read == static_cast<int>(REVFileHeader::kSize))
    {
        file->mFileHeader.mFileSize = Bytes::LoadBE32(prefix);
        file->mFileHeader.mUserDataSize = Bytes::LoadBE32(prefix + 4);
        return CR_SUCCESS;
    }
    // A failed open leaves no record behind, whatever closed it.
    if (file->mOpen)
    {
        CloseRecord(file);
    }
    if (handle != nullptr)
    {
        *handle = nullptr;
    }
    return prefixResult == CR_SUCCESS ? CR_RANGE_ERROR : prefixResult;
}

ICardResult REVDriver::WriteHeaderData(REVFileDescriptor* file)
{
    u8 prefix[REVFileHeader::kSize];
    Bytes::StoreBE32(prefix, file->mFileHeader.mFileSize);
    Bytes::StoreBE32(prefix + 4, file->mFileHeader.mUserDataSize);
    return WriteFile(file, prefix, REVFileHeader::kSize, nullptr) == CR_SUCCESS ? CR_SUCCESS : CR_ERROR;
}

ICardResult REVDriver::WriteSector(REVFileDescriptor* file)
{
    const s32 at = NANDSeek(&file->mRevFileInfo, file->mFileSectorOffset, NAND_SEEK_SET);
    if (at != file->mFileSectorOffset)
    {
        return at < 0 ? MapPlain(at) : CR_ERROR;
    }
    const s32 written = NANDWrite(&file->mRevFileInfo, mpIOBuffer, kSector);
    if (written != kSector)
    {
        file->mErrorCode = written;
        return MapShortWrite(written);
    }
    return CR_SUCCESS;
}

ICardResult REVDriver::WriteFile(OpenFileDescriptor* handle, const void* data, int size, int* written)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    REVFileDescriptor* file = Record(handle);
    if (written != nullptr)
    {
        *written = 0;
    }
    if (file == nullptr || (file->mMode & FOM_CREATE) == 0 || size < 0 || (data == nullptr && size > 0))
    {
        return CR_ERROR;
    }
    ClaimBuffer(file);
    // A file takes no bytes past the size it was opened with.
    const s64 position = s64{file->mFileSectorOffset} + file->mBufferOffset;
    const s64 room = std::max<s64>(0, s64{file->mFileHeader.mFileSize} - position);
    const int take = static_cast<int>(std::min<s64>(size, room));
    const u8* from = static_cast<const u8*>(data);
    int onFlash = 0;  // bytes of this call in sectors written
    int inBuffer = 0; // bytes of this call still in the buffer
    ICardResult result = CR_SUCCESS;
    for (int left = take; left > 0;)
    {
        const int n = std::min(left, kSector - file->mBufferOffset);
        std::memcpy(mpIOBuffer + file->mBufferOffset, from, static_cast<std::size_t>(n));
        from += n;
        left -= n;
        inBuffer += n;
        file->mBufferOffset += n;
        file->mNeedFlush = 1;
        if (file->mBufferOffset < kSector)
        {
            continue;
        }
        assert(file->mFileSectorOffset >= 0 && "a write sector before the file's start");
        result = WriteSector(file);
        if (result != CR_SUCCESS)
        {
            inBuffer = 0;
            break;
        }
        onFlash += inBuffer;
        inBuffer = 0;
        file->mNeedFlush = 0;
        file->mFileSectorOffset += kSector;
        file->mBufferOffset = 0;
        std::memset(mpIOBuffer, 0, kSector);
    }
    const int taken = onFlash + inBuffer;
    file->mWriteEnd = std::max<u32>(file->mWriteEnd, static_cast<u32>(position + taken));
    if (written != nullptr)
    {
        *written = taken;
    }
    if (result == CR_SUCCESS && take < size)
    {
        result = CR_RANGE_ERROR;
    }
    return result;
}

ICardResult REVDriver::FlushWriteBuffer(OpenFileDescriptor* handle)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    REVFileDescriptor* file = Record(handle);
    if (file == nullptr)
    {
        return CR_ERROR;
    }
    ICardResult result = CR_SUCCESS;
    if (file->mBufferOffset > 0)
    {
        ClaimBuffer(file);
        result = WriteSector(file);
    }
    file->mNeedFlush = 0;
    return result;
}

ICardResult REVDriver::ReadFile(OpenFileDescriptor* handle, void* data, int size, int* read)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    REVFileDescriptor* file = Record(handle);
    if (read != nullptr)
    {
        *read = 0;
    }
    if (file == nullptr || size < 0)
    {
        return CR_ERROR;
    }
    if (file->mNeedFlush)
    {
        const ICardResult flushed = FlushWriteBuffer(file);
        if (flushed != CR_SUCCESS)
        {
            return flushed;
        }
    }
    ClaimBuffer(file);
    const s64 base = file->mFileSectorOffset == 0 ? 0 : s64{file->mFileSectorOffset} - kSector;
    u8* into = static_cast<u8*>(data);
    int delivered = 0;
    ICardResult result = CR_SUCCESS;
    while (delivered < size)
    {
        const s64 at = base + file->mBufferOffset;
        if (at < 0 || at >= s64{file->length})
        {
            CloseRecord(file);
            result = CR_RANGE_ERROR;
            break;
        }
        if (file->readNextSector)
        {
            const s32 sought = NANDSeek(&file->mRevFileInfo, file->mFileSectorOffset, NAND_SEEK_SET);
            if (sought != file->mFileSectorOffset)
            {
                result = sought < 0 ? MapPlain(sought) : CR_ERROR;
                break;
            }
            const s32 got = NANDRead(&file->mRevFileInfo, mpIOBuffer, kSector);
            if (got != kSector)
            {
                file->mErrorCode = got;
                CloseRecord(file);
                result = MapShortRead(got);
                break;
            }
            file->readNextSector = false;
            file->mFileSectorOffset += kSector;
        }
        const int n = std::min(size - delivered, kSector - file->mBufferOffset);
        if (into != nullptr)
        {
            std::memcpy(into + delivered, mpIOBuffer + file->mBufferOffset, static_cast<std::size_t>(n));
        }
        delivered += n;
        file->mBufferOffset += n;
        if (file->mBufferOffset >= kSector)
        {
            file->readNextSector = true;
            file->mBufferOffset = 0;
        }
    }
    if (read != nullptr)
    {
        *read = delivered;
    }
    return result;
}

ICardResult REVDriver::Seek(OpenFileDescriptor* handle, int offset, SeekFrom from)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    REVFileDescriptor* file = Record(handle);
    if (file == nullptr)
    {
        return CR_ERROR;
    }
    if (file->mNeedFlush)
    {
        const ICardResult flushed = FlushWriteBuffer(file);
        if (flushed != CR_SUCCESS)
        {
            return flushed;
        }
    }
    s64 target = 0;
    switch (from)
    {
    case SF_SET:
        target = s64{offset} + REVFileHeader::kSize;
        break;
    case SF_CUR:
        target = s64{offset} + file->mFileSectorOffset + file->mBufferOffset - kSector;
        break;
    case SF_END:
        target = s64{file->mFileHeader.mFileSize} - offset;
        break;
    default:
        return CR_ERROR;
    }
    if (target < 0 || target >= s64{file->length})
    {
        return CR_RANGE_ERROR;
    }
    file->mFileSectorOffset = static_cast<int>(target - target % kSector);
    file->mBufferOffset = static_cast<int>(target % kSector);
    file->readNextSector = true;
    const s32 at = NANDSeek(&file->mRevFileInfo, file->mFileSectorOffset, NAND_SEEK_SET);
    if (at != file->mFileSectorOffset)
    {
        return at < 0 ? MapPlain(at) : CR_ERROR;
    }
    return CR_SUCCESS;
}

ICardResult REVDriver::CloseFile(OpenFileDescriptor* handle)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    REVFileDescriptor* file = Record(handle);
    if (file == nullptr)
    {
        return CR_ERROR;
    }
    if ((file->mMode & FOM_CREATE) != 0)
    {
        // The last sector's flush is the close's own result; a file that did
        // not get every byte it declared is never committed.
        ICardResult result = FlushWriteBuffer(file);
        if (result == CR_SUCCESS && file->mWriteEnd < file->mFileHeader.mFileSize)
        {
            result = CR_ERROR;
        }
        if (result != CR_SUCCESS)
        {
            AbandonRecord(file);
            return result;
        }
    }
    const s32 closed = NANDClose(&file->mRevFileInfo);
    file->mOpen = false;
    file->mNeedFlush = 0;
    return MapPlain(closed);
}

ICardResult REVDriver::DeleteFile(const CardID&, const FileInfo* info)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    if (info == nullptr || info->fileName == nullptr)
    {
        return CR_ERROR;
    }
    const ICardResult result = MapDelete(NANDDelete(info->fileName));
    // The banner goes with the last save.
    u32 entries = 0;
    if (NANDReadDir(mHomePath, nullptr, &entries) == NAND_RESULT_OK && entries == 1)
    {
        NANDDelete(kBannerName);
    }
    return result;
}

ICardResult REVDriver::SetAttributes(const CardID&, const char* fileName, FileAttribute attribute)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    NANDStatus status;
    const s32 found = NANDGetStatus(fileName, &status);
    if (found != NAND_RESULT_OK)
    {
        return MapNoCard(found);
    }
    status.attribute = static_cast<u8>(attribute);
    const s32 set = NANDSetStatus(fileName, &status);
    return MapNoCard(set);
}

void REVDriver::FreeListing()
{
    if (buf != nullptr)
    {
        FreeMemSize(buf, static_cast<int>(mListingSize));
        buf = nullptr;
    }
    mListingSize = 0;
    mpCurrFileNamePtr = nullptr;
    numFiles = 0;
}

void REVDriver::ExpectFile(const char* pattern)
{
    // Every character of a wildcard or an operator is one no flash name
    // holds, so the stand-in takes only a plain name.
    NANDHostReadAhead(pattern);
}

void REVDriver::ForgetExpectedFile()
{
    NANDHostForgetReadAhead();
}

ICardResult REVDriver::FindFirst(const CardID&, FindInfoStruct* findInfo)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    FreeListing();
    mpFindInfo = findInfo;
    if (mpFindInfo != nullptr)
    {
        mpFindInfo->Clear();
    }
    currFileIndex = 0;
    u32 count = 0;
    const s32 counted = NANDReadDir(mHomePath, nullptr, &count);
    if (counted != NAND_RESULT_OK)
    {
        return MapPlain(counted);
    }
    if (count > 0)
    {
        const u64 size = u64{count} * kListingSlot;
        if (size > 0x7FFFFFFF)
        {
            return CR_ERROR;
        }
        buf = static_cast<char*>(AllocateMemSize("NANDReadDir Buffer", static_cast<int>(size), 32));
        if (buf == nullptr)
        {
            return CR_ERROR;
        }
        mListingSize = static_cast<u32>(size);
        std::memset(buf, 0, mListingSize);
        u32 listed = count;
        const s32 read = NANDReadDir(mHomePath, buf, &listed);
        if (read != NAND_RESULT_OK)
        {
            // The names' reading fails as the count's would.
            FreeListing();
            return MapPlain(read);
        }
        buf[mListingSize - 1] = 0;
        numFiles = std::min(listed, count);
        mpCurrFileNamePtr = buf;
    }
    return FindNext();
}

ICardResult REVDriver::FindNext()
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    while (mpCurrFileNamePtr != nullptr && currFileIndex < numFiles)
    {
        // Every name ends inside the listing: its last byte is 0.
        char* name = mpCurrFileNamePtr;
        const std::size_t left = static_cast<std::size_t>(buf + mListingSize - name);
        const std::size_t length = strnlen(name, left);
        ++currFileIndex;
        mpCurrFileNamePtr = length + 1 < left ? name + length + 1 : nullptr;
        // quirk: every name beginning "banner.bin" is skipped, not only the
        // banner; it is skipped by its name, before anything opens it.
        if (length == 0 || std::strncmp(name, kBannerName, 10) == 0)
        {
            continue;
        }
        // A file that is gone or is no console file is passed over (its
        // length, when it is longer than a console file could be, is 0); a
        // storage that cannot say ends the scan with its failure, so that a
        // save is never taken for missing or, with a length of 0, damaged.
        NANDFileInfo probe;
        if (const s32 opened = NANDOpen(name, &probe, NAND_ACCESS_READ); opened != NAND_RESULT_OK)
        {
            if (IsTheFilesOwnFault(opened))
            {
                continue;
            }
            FreeListing();
            return MapPlain(opened);
        }
        u32 size = 0;
        const s32 measured = NANDGetLength(&probe, &size);
        NANDClose(&probe);
        if (measured != NAND_RESULT_OK && measured != NAND_RESULT_DATA)
        {
            FreeListing();
            return MapPlain(measured);
        }
        if (mpFindInfo != nullptr)
        {
            mpFindInfo->fileName = name;
            mpFindInfo->fileSize = measured == NAND_RESULT_OK ? static_cast<int>(size) : 0;
            mpFindInfo->userDataOffset = 0;
            mpFindInfo->time = 0;
        }
        return CR_SUCCESS;
    }
    FreeListing();
    return CR_NOFILE;
}

ICardResult REVDriver::GetFreeCardSpace(const CardID&, int* freeBlocks, int* freeFiles)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    u32 blocks = 0, files = 0;
    const s32 area = NANDGetAvailableArea(&blocks, &files);
    if (area != NAND_RESULT_OK)
    {
        return MapNoCard(area);
    }
    if (freeBlocks != nullptr)
    {
        *freeBlocks = static_cast<int>(std::min<u32>(blocks, 0x7FFFFFFF));
    }
    if (freeFiles != nullptr)
    {
        *freeFiles = static_cast<int>(std::min<u32>(files, 0x7FFFFFFF));
    }
    return CR_SUCCESS;
}

bool REVDriver::IsSufficientSpace(u32 blocks, u32 files, bool* enoughSBlock, bool* enoughSFile,
                                  bool* enoughHBlock, bool* enoughHFile, ICardResult* failure)
{
    *failure = CR_SUCCESS;
    if (blocks == 0 && files == 0)
    {
        return true;
    }
    *enoughSBlock = *enoughSFile = *enoughHBlock = *enoughHFile = true;
    u32 answer = 0;
    if (const s32 checked = NANDCheck(blocks, files, &answer); checked != NAND_RESULT_OK)
    {
        // No answer: no limit is known short, and the failure says why.
        *failure = MapNoCard(checked);
        return false;
    }
    if (answer == 0)
    {
        return true;
    }
    if (answer & NAND_CHECK_HOME_BLOCKS)
        *enoughHBlock = false;
    if (answer & NAND_CHECK_HOME_FILES)
        *enoughHFile = false;
    if (answer & NAND_CHECK_SYSTEM_BLOCKS)
        *enoughSBlock = false;
    if (answer & NAND_CHECK_SYSTEM_FILES)
        *enoughSFile = false;
    return false;
}

ICardResult REVDriver::Unmount(const CardID&)
{
    if (ICardResult forced; Forced(forced))
    {
        return forced;
    }
    if (mMounted)
    {
        mMounted = false;
        mIsCardPresent = false;
        mWasCardPresent = true;
    }
    return CR_SUCCESS;
}

void BlockCalculatorImp::Clear()
{
    mBlockCount = 0;
    mFileCount = 0;
    mFileInfoSet = false;
}

void BlockCalculatorImp::SetFileInfo(const CardID& card, const FileInfo& info)
{
    if (mDriver != nullptr)
    {
        mBlockCount += mDriver->GetFileBlocks(card, &info, nullptr);
    }
    ++mFileCount;
    mFileInfoSet = true;
}

} // namespace Vrelmc
