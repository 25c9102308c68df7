// The save library's allocation hooks: every allocation of the library (the
// core, the driver's sector buffer and listings, the interface objects, the
// task manager's arrays, the banner record) goes through the one allocator the
// game hands over, with an alignment and a name tag. A null answer is a failed
// request, never a crash: each caller fails what it was doing.
#pragma once

#include "foundation/memory/Allocator.h"

namespace Vrelmc
{

extern Jx::Allocator::IAllocator* gAllocator;

void SetMemAllocator(Jx::Allocator::IAllocator* allocator);
// size bytes aligned to alignment, tagged with name; null without an allocator
// or when it has no room. The last two arguments are not used.
void* AllocateMemSize(const char* name, int size, int alignment, int = 0, int = 0);
void FreeMemSize(void* block, int size);

} // namespace Vrelmc
