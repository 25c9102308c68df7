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

[[nodiscard]] constexpr u32 BuildHash(const char* name, char stop = 0, u32 seed = 0)
{
    const s32 stopChar = static_cast<signed char>(stop);
    u32 h = seed;
    for (; *name != 0; ++name)
    {
        s32 c = static_cast<signed char>(*name);
        if (c == stopChar)
            break;
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        h = (h << 4) + static_cast<u32>(c);
        const u32 g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

} // namespace ELFHASH
