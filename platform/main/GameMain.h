// The game's entry point. The host's main() (HostMain.cpp) hands the process's
// arguments to it; the game defines it.
#pragma once

int GameMain(int argc, char** argv);
