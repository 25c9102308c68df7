// A pool of equal-sized blocks, as a framework service sees one: the pool keeps
// its blocks in memory taken from a tagged allocator at Init and hands them out
// one at a time. The framework declares what it needs of a pool here; the pool
// itself belongs to the library that provides it (start-up installs it).
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class iBlockAllocator
{
public:
    // False when the allocator gives no memory or the sizes are 0; a pool that
    // was set up is released first.
    virtual bool Init(Jx::Allocator::ITaggedAllocator* allocator, unsigned long blockSize,
                      unsigned long blockCount) = 0;
    virtual void DeInit() = 0;
    // A free block, or null when all are in use.
    [[nodiscard]] virtual void* Alloc() = 0;
    // False (and nothing changes) for a pointer that is not a block handed out.
    virtual bool DeAlloc(void* block) = 0;
    virtual u32 GetUsedCount() const = 0;

protected:
    ~iBlockAllocator() = default;
};
