// Whether a range of console memory may be read as something a heap holds.
//
// Every heap lives inside the console arenas, and a console address read from
// data is checked against the arenas only. In the sanitizer build the heaps
// mark their free chunks and headers, so there a walk over addresses it was
// given can also refuse a range a heap keeps free (a dangling or made-up
// address); without the sanitizer every range inside the arenas is held.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA
{
[[nodiscard]] bool HeapRangeHeld(const void* p, u32 bytes);
} // namespace KESTRA
