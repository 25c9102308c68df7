// The game's world as the program gives it to the top-level game module: the
// board data of the board world, the launcher's seats, the game-state
// manager's state and the services of the game's session
// (GameSessionServices.h). Start-up installs it once, and with it the
// presenters the clients and the simulator reach, the game shell and the world
// services that the script natives reach (the program has no shut-down that
// would take them away again). Main thread only.
#pragma once

namespace QXS::StartUp
{

void InstallTenuraWorld();

} // namespace QXS::StartUp
