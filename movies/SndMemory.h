// The stream sound library's memory: zeroed blocks from the global heap, each
// kept in one of the library's memory records, and an optional cap on the
// bytes the library holds at once.
//
// Any thread; the records are guarded by the library's critical section.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 kSndMemRecords = 64;

// A zeroed block of size bytes aligned to 16; null for size 0, when every
// record is taken, past the cap, or when the heap is full.
[[nodiscard]] void* SNDMEMI_allocz(u32 size, const char* name);
// Frees a block of SNDMEMI_allocz; null and unknown blocks are ignored.
void SNDMEMI_free(void* block);
// Caps the bytes held at once (0: no cap); answers the previous cap. Blocks
// already held stay.
u32 SNDMEMI_constrain(u32 limit);
[[nodiscard]] u32 SNDMEMI_bytesinuse();

namespace Snd::Util
{
// Copies size bytes: whole words while both ends are word-aligned, the rest
// byte by byte. The ranges must not overlap.
void MemCpy(void* destination, const void* source, u32 size);
} // namespace Snd::Util
