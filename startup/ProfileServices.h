// The player profile's connections, installed once by start-up: the questions
// the profile asks of the game shell, the save manager, the language, the
// string tables, the clock and the unlock manager (TenuraProfileHooks); the
// save manager the game module saves through (the memory-card manager and the
// save/load sequence); and the save storage's connections (StorageServices.h).
// Main thread only.
#pragma once

namespace QXS::StartUp
{

void InstallProfileServices();

} // namespace QXS::StartUp
