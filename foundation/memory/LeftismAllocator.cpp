/*
 * Forwards two allocator interfaces to the existing heaps and keeps no state of its own. Each
 * block must go back through the adapter that gave it, or at least to the same heap, because both
 * heaps stop the program on a foreign address.
 */
#include "foundation/memory/LeftismAllocator.h"

#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/GraphicsAllocator.h"

cLeftismAllocator g_LeftismAllocator;

namespace
{
void* GenericAlloc(u32 size)
{
    const Jx::TagValuePair name(Jx::kTagName, "GenericAlloc");
    return KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, name);
}

// The size is capped before it is narrowed to 32 bits. With a 64-bit size_t, a plain cast would
// turn 0x100000010 into 16 and return a block far too small.
void* OverflowAlloc(std::size_t size)
{
    const Jx::TagValuePair name(Jx::kTagName, "jxstl_overflow_error_allocator");
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(
        size > 0x7FFFFFF0u ? 0x7FFFFFF0u : static_cast<u32>(size), name);
}
} // namespace

void* cLeftismAllocator::Alloc(u32 size, const char*, u32)
{
    return GenericAlloc(size);
}
void* cLeftismAllocator::Alloc(u32 size, const char*, u32, u32, u32)
{
    return GenericAlloc(size);
}
void* cLeftismAllocator::Alloc(u32 size, const Jx::TagValuePair&)
{
    return GenericAlloc(size);
}
void cLeftismAllocator::Free(void* block, u32 size)
{
    KESTRA::GraphicsAllocator::GetSingleton().Free(block, size);
}

void* jxstl_overflow_error_allocator::allocate(std::size_t size, int)
{
    return OverflowAlloc(size);
}
void* jxstl_overflow_error_allocator::allocate(std::size_t size, std::size_t, std::size_t, int)
{
    return OverflowAlloc(size);
}
void jxstl_overflow_error_allocator::deallocate(void* block, std::size_t)
{
    KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
}
