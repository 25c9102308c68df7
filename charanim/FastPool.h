// A pool of equal blocks cut from one memory region: allocation and freeing
// are a push and a pop of a free list threaded through the free blocks. When
// the pool is empty an optional failure handler may hand out a block from
// elsewhere, and takes back what lies outside the region. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace PELK::Framework
{

class FastPool;

// What a pool falls back on.
class MemFailureHandler
{
public:
    virtual ~MemFailureHandler() = default;
    // A block for an empty pool, or null.
    virtual void* Allocate(unsigned long entrySize, unsigned long align, FastPool* pool) = 0;
    // Takes back a block that does not lie in the pool's region.
    virtual void Free(void* block) { (void)block; }
};

namespace Address
{
// v rounded up to a multiple of a (a power of two; 0 leaves v as it is).
unsigned long AlignSizeOrOffset(unsigned long v, unsigned long a);
} // namespace Address

// The room one entry takes: its size rounded up to its alignment, at least 4.
unsigned long CalcActualEntrySize(unsigned long size, unsigned long align);

class FastPool
{
public:
    // The region is cut into as many blocks as fit, from its start; a block is
    // at least a pointer long. The pool does not own the region.
    FastPool(void* region, unsigned long memSize, unsigned long entrySize, unsigned long align);
    ~FastPool();
    FastPool(const FastPool&) = delete;
    FastPool& operator=(const FastPool&) = delete;

    // The last block freed (the region's last block first); the failure
    // handler's block, or null, when none is free.
    void* Alloc();
    // Gives a block back. A block outside the region goes to the failure
    // handler (without one it is ignored), as does nothing for null; a
    // pointer into the region that is not a block's start, or a block already
    // free, is ignored.
    void Free(void* block);
    void SetFailureHandler(MemFailureHandler* handler) { m_pFailureHandler = handler; }

    unsigned long NumFree() const { return m_numFreeInPool; }
    unsigned long BlockSize() const { return m_blockSize; }

private:
    bool InRegion(const void* block) const;
    bool IsFree(const void* block) const;

    void* m_pRegion;
    unsigned long m_memSize;
    void* m_pFreeList = nullptr;
    unsigned long m_clientEntrySize;
    unsigned long m_clientAlign;
    unsigned long m_blockSize = 0;
    unsigned long m_numFreeInPool = 0;
    MemFailureHandler* m_pFailureHandler = nullptr;
};

} // namespace PELK::Framework
