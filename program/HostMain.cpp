#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "platform/wpad/WPADHost.h"
#include "startup/StartUp.h"

int main(int argc, char** argv)
{
    // A host setting the program does not understand stops it before it starts.
    if (!OSCheckHostSettings())
    {
        return 2;
    }
    // So does a game setting it does not understand.
    if (!QXS::StartUp::CheckGameSettings())
    {
        return 2;
    }
    // So does an input script that cannot be read (one line says where).
    if (!WPADHostLoadSettings())
    {
        return 2;
    }
    // The main thread passes the suspend gate at every main-loop pass and wait
    // loop: the disc-error thread that suspends it waits until it stands there.
    OSSetThreadGated(OSGetCurrentThread(), true);
    return GameMain(argc, argv);
}
