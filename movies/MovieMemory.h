// The movie package's memory hooks. The movie controller installs its
// allocation functions here; the in-memory shape library allocates through the
// same pair. Both forward to the streamed movie player's pair: named blocks of
// the first render heap (null before the render heaps exist).
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA::FMV
{

// (name, size, alignment, two further integers) -> block, null when out of memory.
using AllocMemFn = void* (*)(const char* name, u32 size, u32 alignment, s32 arg0, s32 arg1);
using FreeMemFn = void (*)(void* block);

void* AllocMem(const char* name, u32 size, u32 alignment, s32 arg0, s32 arg1);
void FreeMem(void* block);

extern AllocMemFn AllocMemFunc;
extern FreeMemFn FreeMemFunc;

} // namespace KESTRA::FMV
