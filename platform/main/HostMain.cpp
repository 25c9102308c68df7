#include "platform/main/GameMain.h"
#include "platform/os/OSHost.h"

int main(int argc, char** argv)
{
    // A host setting the program does not understand stops it before it starts.
    if (!OSCheckHostSettings())
    {
        return 2;
    }
    return GameMain(argc, argv);
}
