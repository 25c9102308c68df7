// Start-up's side of the entity framework's upward calls: the pause host over
// the game-flow controller, the game's pause flag, the pads' rumble, the game's
// audio events, the movie player, the entity input layer and the animation
// event that lets the dice go, and the script manager as the script host.
// InstallEntityHosts installs both (each service looked up at the call, so a
// missing one is skipped). Main thread only.
#pragma once

namespace KESTRA
{

void InstallEntityHosts();

} // namespace KESTRA
