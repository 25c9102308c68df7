// Two small adapters over the heaps: the leftist allocator, which sends every
// request to the graphics heap, and the allocator that fixed-capacity
// containers fall back on when they outgrow their storage (the global heap).
#pragma once

#include "foundation/memory/Allocator.h"

class cLeftismAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    // Name, flags and alignment are ignored: blocks come from the graphics heap
    // under "GenericAlloc", 32-byte aligned.
    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return 0; }
    int Release() override { return 0; }
};

// The one instance, built before main.
extern cLeftismAllocator g_LeftismAllocator;

class jxstl_overflow_error_allocator
{
public:
    explicit jxstl_overflow_error_allocator(const char* /*name*/ = nullptr) {}
    // Global heap, default alignment 16; the alignment arguments are not used.
    void* allocate(std::size_t size, int flags = 0);
    void* allocate(std::size_t size, std::size_t alignment, std::size_t offset, int flags = 0);
    void deallocate(void* block, std::size_t size);
};
