// The memory-card glue: a module that turns the game's save and load requests
// into save-storage commands. Created with the game's own services; Initialize
// does nothing. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerTenuraVrelMemCard final : public iModule, public BasicSingleton<ManagerTenuraVrelMemCard>
{
public:
    ManagerTenuraVrelMemCard() : BasicSingleton<ManagerTenuraVrelMemCard>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraVrelMemCard"; }
    void Initialize() {}
    bool IsSavingGameData() const { return false; }

    s32 m_LoadProfileGame = -1; // -1: no profile game loaded
};

} // namespace Entities
