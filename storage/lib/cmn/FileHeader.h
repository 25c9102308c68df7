// The save container's 28-byte header and the rules by which a load accepts a
// file.
//
// On flash a save is the driver's 8-byte prefix, this header, the user header
// (H bytes) and the user body (B bytes), padded to whole 16384-byte sectors.
// The header holds "MC02", the file's whole length on flash, H, B and the CRCs
// (Crc32) of the user header, the user body and its own first 24 bytes. It is
// written and read field by field, big-endian; the file is untrusted, so the
// sizes it declares are used only after the tests here, and only within the
// buffers the caller has.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

namespace VrelmcIface
{

inline constexpr u32 kFileHeaderVersion = 0x4D433032; // "MC02"
inline constexpr u32 kFileHeaderSize = 28;

struct FileHeader
{
    u32 mFileHeaderVersion = 0;
    u32 mFileSize = 0; // the file's length on flash, prefix and padding included
    u32 mUserHeaderSize = 0;
    u32 mUserBodySize = 0;
    u32 mUserHeaderSignature = 0;
    u32 mUserBodySignature = 0;
    u32 mFileHeaderSignature = 0; // Crc32 of the header's first 24 bytes

    void Clear();
    // The version, the given fields and a header signature of 0; the caller
    // signs the header afterwards (Sign).
    void Init(u32 userHeaderSize, u32 userBodySize, u32 fileSize, u32 headerSignature, u32 bodySignature);
    // The signature of the first 24 bytes as they stand in the file.
    u32 CalcHeaderSignature() const;
    void Sign() { mFileHeaderSignature = CalcHeaderSignature(); }

    // The 28 bytes as the file holds them.
    void Write(u8 (&out)[kFileHeaderSize]) const;
    // Reads the fields from the first 28 bytes; false (the header cleared)
    // when fewer are given.
    bool Read(std::span<const u8> bytes);
};

// A header read from a file of flashLength bytes is valid when it states that
// length, its version is "MC02" and its own signature matches.
bool IsFileHeaderValid(const FileHeader& header, u32 flashLength);

// The data check after the parts were read: a valid header and, for each part
// whose buffer is given, a size that fits its buffer and a matching signature.
bool IsLoadedDataValid(const FileHeader& header, u32 flashLength, const void* userHeader,
                       u32 userHeaderCapacity, const void* userBody, u32 userBodyCapacity);

} // namespace VrelmcIface
