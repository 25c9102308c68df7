// The game screens' blueprint module types (the screen base, the screen
// stream, the main menu, the pre-game landing screen, the game set-up menu,
// the store, the pause screen, the trade screen, the property-management
// screen, the decision timer, the menu popup, the system popups, the deed
// viewer, the headquarters display, the bonus-die, card, auction and game
// summary screens) as rows for the start-up registration; InstallScreenModuleTypes hands them to it
// (before Registration::RegisterAll; a second call adds nothing).
#pragma once

#include <span>

#include "registration/RegistrationTables.h"

namespace Entities
{

std::span<const Registration::ModuleTypeRow> ScreenModuleTypes();
void InstallScreenModuleTypes();

} // namespace Entities
