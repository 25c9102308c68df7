/*
 * Converts the save container's header between its fields and its 28 big-endian bytes, and decides
 * whether a loaded file can be accepted. A writer calls Init and then Sign; a reader calls Read,
 * then IsFileHeaderValid before using the sizes, and IsLoadedDataValid once the parts are in
 * memory.
 */
#include "storage/lib/cmn/FileHeader.h"

#include "foundation/core/ByteReader.h"
#include "storage/lib/cmn/VrelmcUtils.h"

namespace VrelmcIface
{

void FileHeader::Clear()
{
    *this = FileHeader{};
}

void FileHeader::Init(u32 userHeaderSize, u32 userBodySize, u32 fileSize, u32 headerSignature,
                      u32 bodySignature)
{
    mFileHeaderVersion = kFileHeaderVersion;
    mFileSize = fileSize;
    mUserHeaderSize = userHeaderSize;
    mUserBodySize = userBodySize;
    mUserHeaderSignature = headerSignature;
    mUserBodySignature = bodySignature;
    mFileHeaderSignature = 0;
}

void FileHeader::Write(u8 (&out)[kFileHeaderSize]) const
{
    const u32 fields[] = {mFileHeaderVersion,   mFileSize,          mUserHeaderSize,     mUserBodySize,
                          mUserHeaderSignature, mUserBodySignature, mFileHeaderSignature};
    for (u32 i = 0; i < 7; ++i)
    {
        Bytes::StoreBE32(out + 4 * i, fields[i]);
    }
}

bool FileHeader::Read(std::span<const u8> bytes)
{
    Bytes::ByteReader reader(bytes);
    mFileHeaderVersion = reader.be32();
    mFileSize = reader.be32();
    mUserHeaderSize = reader.be32();
    mUserBodySize = reader.be32();
    mUserHeaderSignature = reader.be32();
    mUserBodySignature = reader.be32();
    mFileHeaderSignature = reader.be32();
    // A short input is noticed here, after all seven reads; clearing keeps half-read fields from
    // being used.
    if (!reader.ok())
    {
        Clear();
        return false;
    }
    return true;
}

u32 FileHeader::CalcHeaderSignature() const
{
    u8 bytes[kFileHeaderSize];
    Write(bytes);
    // The CRC runs over the stored byte form, not the struct in memory, and stops after six
    // fields, so the signature does not cover itself.
    return VrelmcUtils::Crc32(bytes, 24);
}

bool IsFileHeaderValid(const FileHeader& header, u32 flashLength)
{
    return header.mFileSize == flashLength && header.mFileHeaderVersion == kFileHeaderVersion &&
           header.CalcHeaderSignature() == header.mFileHeaderSignature;
}

bool IsLoadedDataValid(const FileHeader& header, u32 flashLength, const void* userHeader,
                       u32 userHeaderCapacity, const void* userBody, u32 userBodyCapacity)
{
    if (!IsFileHeaderValid(header, flashLength))
    {
        return false;
    }
    auto partGood = [](const void* data, u32 capacity, u32 size, u32 signature)
    {
        // A null buffer means that part was not asked for, so it cannot fail the check.
        if (data == nullptr)
        {
            return true;
        }
        // The size tests must come before the CRC, which reads that many bytes: a declared size of
        // 0x6001 against a 0x6000 buffer fails with nothing read. The second limit keeps the cast
        // to int from going negative.
        return size <= capacity && size <= 0x7FFFFFFFu &&
               VrelmcUtils::Crc32(data, static_cast<int>(size)) == signature;
    };
    return partGood(userHeader, userHeaderCapacity, header.mUserHeaderSize, header.mUserHeaderSignature) &&
           partGood(userBody, userBodyCapacity, header.mUserBodySize, header.mUserBodySignature);
}

} // namespace VrelmcIface
