/*
 * Passes the library's memory requests to one shared allocator pointer; until it is set,
 * allocating gives null and freeing does nothing.
 */
#include "storage/lib/rev/VrelmcMemory.h"

namespace Vrelmc
{

Jx::Allocator::IAllocator* gAllocator = nullptr;

void SetMemAllocator(Jx::Allocator::IAllocator* allocator)
{
    gAllocator = allocator;
}

void* AllocateMemSize(const char* name, int size, int alignment, int, int)
{
    // Cast to u32, a size of -1 would ask for 4294967295 bytes.
    if (gAllocator == nullptr || size < 0)
    {
        return nullptr;
    }
    const Jx::TagValuePair nameTag(Jx::kTagName, static_cast<const void*>(name));
    const Jx::TagValuePair tags(Jx::kTagAlignment, static_cast<u32>(alignment), &nameTag);
    return gAllocator->Alloc(static_cast<u32>(size), tags);
}

void FreeMemSize(void* block, int size)
{
    if (gAllocator != nullptr && block != nullptr)
    {
        gAllocator->Free(block, static_cast<u32>(size));
    }
}

} // namespace Vrelmc
