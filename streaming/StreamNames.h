// The streaming system's names: slot-group ids and file names, hashed with
// djb2 (start 5381; each byte, taken as a signed 8-bit value, added to hash x 33,
// modulo 2^32). An empty or absent text hashes to 0, and 0 means no file. File
// names are normalised first: leading separators skipped, lower case, every run
// of '/' and '\\' one '/', at most 126 characters.
#pragma once

#include "platform/os/OSTypes.h"

namespace VOQ
{

// djb2 over the text; 0 for null or "".
u32 HashName(const char* text);

enum StreamSubType : s32
{
    eSST_INVALID = -1,
    eSST_NORMAL = 0,
    eSST_LOCALISED = 1,
    eSST_SHADER = 2,
};

struct SlotGroupId
{
    u32 mGroupID = 0;

    SlotGroupId() = default;
    explicit SlotGroupId(const char* name) : mGroupID(HashName(name)) {}
    friend bool operator==(const SlotGroupId&, const SlotGroupId&) = default;
};

struct FileNameHash
{
    u32 mHashCode = 0;

    friend bool operator==(const FileNameHash&, const FileNameHash&) = default;
};

struct FileName : FileNameHash
{
    static constexpr u32 kSize = 127;
    char mFileName[kSize] = {};

    FileName() = default;
    explicit FileName(const char* path);
};

struct SlotId
{
    s32 mSlotIDValue = -1;
};

struct StreamBufferId
{
    s32 mStreamIndex = -1;
};

} // namespace VOQ
