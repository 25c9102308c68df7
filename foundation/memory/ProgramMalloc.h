// The program's own allocation hooks. On the console they are the program's
// malloc and free; on the host the C library's malloc and free stay the host's,
// so the hooks have private names. They serve the general heap's core growth,
// the movie decoder glue and the debug allocator, from the graphics heap.
#pragma once

#include "platform/os/OSTypes.h"

// A block of size bytes from the graphics heap, named "GenericAlloc"; null when
// the heap cannot hold it.
void* KESTRA_malloc(u32 size);
// Frees a block of KESTRA_malloc (null is ignored).
void KESTRA_free(void* block);
