// Start-up and shutdown of the runtime-wide values (called by the runtime's
// update start-up, update shutdown and common shutdown, in that order of life).
#pragma once

// False when the pools cannot hold the singletons and global objects.
bool KyvValueInitialize();
void KyvValueShutdown(int bQuiet);
void KyvValueShutdownRemaining();
