/*
 * Keeps the last register value written so it reads back unchanged.
 */
#include "platform/os/OSFastCast.h"

#include <atomic>

namespace
{
std::atomic<u32> s_Fpscr{0};
}

void PPCMtfpscr(u32 value)
{
    s_Fpscr.store(value);
}

u32 PPCMffpscr()
{
    return s_Fpscr.load();
}

void OSInitFastCast() {}
