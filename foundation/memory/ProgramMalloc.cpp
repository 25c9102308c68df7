/*
 * Forwards the program's allocation hooks to the graphics heap, with one fixed name and a free
 * size of 0.
 */
#include "foundation/memory/ProgramMalloc.h"

#include "foundation/memory/Allocator.h"
#include "foundation/memory/GraphicsAllocator.h"

void* KESTRA_malloc(u32 size)
{
    const Jx::TagValuePair name(Jx::kTagName, "GenericAlloc");
    return KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, name);
}

void KESTRA_free(void* block)
{
    KESTRA::GraphicsAllocator::GetSingleton().Free(block, 0);
}
