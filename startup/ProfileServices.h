// The player profile's connections, installed once by start-up: the questions
// the profile asks of the game shell, the save manager, the language, the
// string tables, the clock and the unlock manager (TenuraProfileHooks); the
// save manager the game module saves through (the memory-card manager and the
// profile's save/load task); and the body the save/load task writes and reads
// (the profile manager's). BootReadProfile runs the task's boot read once the
// game services exist. Main thread only.
#pragma once

namespace QXS::StartUp
{

void InstallProfileServices();
void BootReadProfile();

} // namespace QXS::StartUp
