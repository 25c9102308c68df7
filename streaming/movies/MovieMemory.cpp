/*
 * Sends movie allocations to the graphics allocator through two reassignable function pointers, so
 * a block taken through one must go back through its partner.
 */
#include "streaming/movies/MovieMemory.h"

#include "foundation/memory/GraphicsAllocator.h"

namespace KESTRA::FMV
{

AllocMemFn AllocMemFunc = &AllocMem;
FreeMemFn FreeMemFunc = &FreeMem;

void* AllocMem(const char* name, u32 size, u32 alignment, s32 /*arg0*/, s32 /*arg1*/)
{
    return GraphicsAllocator::GetSingleton().Alloc(size, name, 0, alignment, 0);
}

void FreeMem(void* block)
{
    GraphicsAllocator::GetSingleton().Free(block, 0);
}

} // namespace KESTRA::FMV
