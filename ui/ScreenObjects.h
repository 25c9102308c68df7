// The game screens' movie-side objects, one for each screen whose movie calls
// into the game, in the order the movie service registers them as the
// runtime starts (the UI screen manager gives the service this list).
#pragma once

#include <span>

#include "ui/KyvManager.h"

namespace Mirel::UI
{

[[nodiscard]] std::span<const Kyv::KyvObjectRegistration> ScreenObjectRegistrations();

} // namespace Mirel::UI
