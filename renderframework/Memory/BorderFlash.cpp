/*
 * Reports a failure's name and two colour codes, then halts the program; with stop false it does
 * neither.
 */
#include "renderframework/Memory/BorderFlash.h"

#include "platform/os/OS.h"

namespace BorderFlash
{

void FlashColours(u32 colour1, u32 colour2, bool stop, const char* what)
{
    if (!stop)
    {
        return;
    }
    OSReport("BorderFlash: %s (0x%08X 0x%08X); the program stops\n",
             what != nullptr ? what : "start-up failed", colour1, colour2);
    OSHaltProgram();
}

} // namespace BorderFlash
