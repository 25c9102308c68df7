// SDBM hashes of names and memory blocks.
//
// h = h * 65599 + byte over unsigned bytes, wrapping at 32 bits, starting from 0.
// The string form folds ASCII 'A'-'Z' to lower case so that names compare
// without regard to case; the memory form hashes the bytes as they are.
#pragma once

#include "platform/os/OSTypes.h"

namespace PELK::Common
{

// ch + 32 for 'A'..'Z', otherwise ch unchanged (no locale).
constexpr int TOLOWER(int ch)
{
    return (ch >= 65 && ch <= 90) ? ch + 32 : ch;
}

// 0 for a null name.
[[nodiscard]] u32 HashString_SDBM(const char* name);

// 0 for null data or a length of 0 or less.
[[nodiscard]] u32 HashMem_SDBM(const void* data, int length);

} // namespace PELK::Common
