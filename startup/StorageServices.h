// The save storage's connections to the game, installed once by start-up: the
// locale and its texts, the message box's system popup, the current profile,
// the memory-card manager's switches and the game flow (StorageTasks's
// IStorageGame), and the memory-card interface's texts and chapter.
// StartStorage, once the game services exist, queues the commands that
// initialise the interface and check the flash for the save. Main thread
// only.
#pragma once

namespace QXS::StartUp
{

void InstallStorageServices();
void StartStorage();

} // namespace QXS::StartUp
