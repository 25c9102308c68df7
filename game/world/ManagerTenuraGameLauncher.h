// The game launcher: a module that sets up a board game from the set-up screens
// and loads the token and board packs. Created with the game's own services;
// games come with the game services. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerTenuraGameLauncher final : public iModule, public BasicSingleton<ManagerTenuraGameLauncher>
{
public:
    ManagerTenuraGameLauncher() : BasicSingleton<ManagerTenuraGameLauncher>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraGameLauncher"; }

    // Whether the game being set up is an online game (set by the set-up
    // scripts).
    bool m_IsOnlineGame = false;
};

} // namespace Entities
