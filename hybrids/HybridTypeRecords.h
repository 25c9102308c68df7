// The type records of the hybrid and plugin classes of this library, in the
// game units' order: InstallHybridTypes hands them to the start-up registration
// (run before Registration::RegisterAll; start-up and tests do). The game's own
// board types come from game/.
#pragma once

void InstallHybridTypes();
