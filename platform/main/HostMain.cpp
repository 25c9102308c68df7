#include "platform/main/GameMain.h"

int main(int argc, char** argv)
{
    return GameMain(argc, argv);
}
