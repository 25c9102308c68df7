// Plays the demo movies through the UI host: kyv-view's and the picture
// goldens' shared steps.
#pragma once

#include "tools/writers/KyvDemoMovies.h"

namespace KyvDemo
{

// Registers the demo's movie and unit set with the UI host under its name.
[[nodiscard]] bool Register(const Demo& demo);
// Starts the UI host on the demo's stage, loads it on level 0 and steps one
// frame, then links its script masks; false when any step fails.
[[nodiscard]] bool Start(const Demo& demo);
// One scene frame of the UI host's movies on a region over the whole screen,
// cleared to black; false when the scene could not begin one. id, when given,
// is the frame's.
bool DrawFrame(u32* id = nullptr);

} // namespace KyvDemo
