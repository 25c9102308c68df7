// The game's world as the program gives it to the top-level game module: the
// board data of the board world, the house rules (the default rule set until
// profiles hold one), the headless board scene and screens as the simulator's
// presenter (the board scene module steps the scene), and the game-state
// manager's state. Start-up installs it once, and with it the game shell and
// the world services that the script natives reach (the program has no shut-down
// that would take them away again). Main thread only.
#pragma once

namespace QXS::StartUp
{

void InstallTenuraWorld();

} // namespace QXS::StartUp
