#include "foundation/startup/StartUp.h"

int main(int argc, char** argv)
{
    return GameMain(argc, argv);
}
