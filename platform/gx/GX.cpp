/*
 * Keeps one value per token in four atomic slots; other tokens read 0.
 */
#include "platform/gx/GX.h"

#include <atomic>

namespace
{
std::atomic<u32> s_Misc[4];
}

void GXSetMisc(u32 token, u32 value)
{
    if (token < 4)
    {
        s_Misc[token].store(value);
    }
}

u32 GXGetMisc(u32 token)
{
    return token < 4 ? s_Misc[token].load() : 0u;
}
