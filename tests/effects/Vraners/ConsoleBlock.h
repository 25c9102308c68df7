// Image bytes copied into console memory for the animated-material tests and
// fuzz targets.
#pragma once

#include <cstring>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSTypes.h"

namespace VranerTest
{

// Bytes copied into console memory; freed with the object.
class Block
{
public:
    explicit Block(const std::vector<u8>& bytes) : mSize(static_cast<u32>(bytes.size()))
    {
        mData = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(
            mSize == 0 ? 4 : mSize, "vraner test block", 0, 16, 0));
        if (mSize != 0)
            std::memcpy(mData, bytes.data(), mSize);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { KESTRA::GlobalAllocator::GetSingleton().Free(mData, mSize == 0 ? 4 : mSize); }
    u8* data() const { return mData; }
    u32 size() const { return mSize; }
    std::vector<u8> bytes() const { return {mData, mData + mSize}; }

private:
    u32 mSize;
    u8* mData = nullptr;
};

} // namespace VranerTest
