// A fixed-size block allocator over a bitmap of free blocks.
//
// Init takes blockCount blocks of blockSize bytes (rounded up to 16) as one
// allocation from the given allocator; Alloc hands out the lowest free block of
// the first bitmap word with one, searching from the word its last block came
// from and wrapping after the last (null when all are in use); DeAlloc returns
// one. DeAlloc of a pointer that is
// not one of the blocks handed out is refused (it returns false and changes
// nothing). Not locked: one thread owns it.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cTarskBlockAlloc final
{
public:
    cTarskBlockAlloc() = default;
    ~cTarskBlockAlloc() { DeInit(); }

    cTarskBlockAlloc(const cTarskBlockAlloc&) = delete;
    cTarskBlockAlloc& operator=(const cTarskBlockAlloc&) = delete;

    // False when the allocator gives no memory or the sizes are 0 (the
    // allocator is then left empty); a set-up allocator is released first.
    bool Init(Jx::Allocator::ITaggedAllocator* allocator, unsigned long blockSize, unsigned long blockCount);
    void DeInit();

    [[nodiscard]] void* Alloc();
    bool DeAlloc(void* block);

    u32 GetBlockSize() const { return mBlockSize; }
    u32 GetBlockCount() const { return mBlockCount; }
    u32 GetUsedCount() const { return mUsedCount; }

private:
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    u8* mpBlocks = nullptr;
    u32* mpFreeBits = nullptr; // bit set: block free
    u32 mBlockSize = 0;
    u32 mBlockCount = 0;
    u32 mUsedCount = 0;
    u32 mWordLast = 0; // bitmap word of the last block handed out
    u32 mAllocSize = 0;
};
