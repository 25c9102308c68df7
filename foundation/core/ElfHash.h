// The 32-bit name hash stored in data files for entity, module-type, attribute,
// enum and script names.
//
// The ELF object-file hash over the name's bytes read as signed characters, with
// A-Z folded to lower case, so a name and its upper-case form hash alike. Bytes
// 0x80-0xFF enter sign-extended. The hash ends at the terminating zero or at the
// stop character (which is not hashed) and starts from a seed, so a non-zero seed
// continues the hash of an earlier part. Whole names use stop 0 and seed 0. Every
// stored hash depends on this exact definition. name must not be null.
#pragma once

#include "platform/os/OSTypes.h"

namespace ELFHASH
{

// The hash h continued by one byte of a name.
[[nodiscard]] constexpr u32 HashStep(u32 h, char byte)
{
    s32 c = static_cast<signed char>(byte);
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    h = (h << 4) + static_cast<u32>(c);
    const u32 g = h & 0xF0000000u;
    if (g != 0)
        h ^= g >> 24;
    return h & ~g;
}

[[nodiscard]] constexpr u32 BuildHash(const char* name, char stop = 0, u32 seed = 0)
{
    u32 h = seed;
    for (; *name != 0 && *name != stop; ++name)
        h = HashStep(h, *name);
    return h;
}

} // namespace ELFHASH
