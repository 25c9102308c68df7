// The words the general heap keeps inside the memory it manages.
//
// Every address here is a 32-bit console address (never a host pointer), so the
// layouts and sizes are those of the console: a 16-byte chunk header and a
// 32-byte core-block header. The words are in host byte order; they are the
// heap's own bookkeeping, not data images.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Allocator::detail
{

// Header of every chunk, free or in use. A block starts 16 bytes into its chunk;
// an in-use chunk lends the mnPriorSize word of its successor to its user.
struct HeapChunk
{
    u32 mnPriorSize; // size of the previous chunk, valid while that one is free
    u32 mnSize;      // chunk size | flags (see GeneralAllocator.cpp)
    u32 mpPrevChunk; // free-list links, free chunks only
    u32 mpNextChunk;
};
static_assert(sizeof(HeapChunk) == 16);

// A free chunk of a large bin (512 bytes or more) also keeps, in its first two
// data words, a ring over the first chunk of each distinct size in its bin, from
// larger to smaller. Every other chunk of the bin, and every chunk of 512 bytes
// or more in the unsorted bin, has 0 there.
struct HeapLargeChunk : HeapChunk
{
    u32 mpNextSize; // first chunk of the next smaller size (ring)
    u32 mpPrevSize; // first chunk of the next larger size (ring)
};
static_assert(sizeof(HeapLargeChunk) == 24);

// Written at the start of every block of raw memory the heap manages.
struct HeapCoreBlock
{
    u32 mpCore; // first chunk
    u32 mnSize; // bytes managed
    u32 mnReservedSize;
    bool mbMMappedMemory;
    bool mbShouldFree;           // may be released while the heap lives (trimming)
    bool mbShouldFreeOnShutdown; // released by Shutdown
    bool mbShouldTrim;
    u32 mpCoreFreeFunction; // the heap's id of the (hook, context) pair; 0 = the program's free
    u32 mpCoreFreeFunctionContext;
    u32 mpPrevCoreBlock; // circular list headed by the allocator's mHeadCoreBlock
    u32 mpNextCoreBlock;
};
static_assert(sizeof(HeapCoreBlock) == 32);

} // namespace Jx::Allocator::detail
