/*
 * Supplies the allocate and free pair that the movie controller installs, passing the arguments
 * unchanged to the streamed player's functions.
 */
#include "movies/MovieMemory.h"

#include "movies/SMPlayer.h"

namespace KESTRA::FMV
{

AllocMemFn AllocMemFunc = &AllocMem;
FreeMemFn FreeMemFunc = &FreeMem;

void* AllocMem(const char* name, u32 size, u32 alignment, s32 arg0, s32 arg1)
{
    return QVLT::MoviePlayer_AllocMemFunc(name, size, alignment, arg0, arg1);
}

void FreeMem(void* block)
{
    QVLT::MoviePlayer_FreeMemFunc(block);
}

} // namespace KESTRA::FMV
