// The game's side of the UI movies: a module that feeds the heads-up display
// and formats money for it, and knows the human client its screens act
// for. Created with the game's own services; the screens
// come with the game UI. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Tenz
{
class cTQCPlayerClient;
}

namespace Entities
{

class ManagerTenuraKyv final : public iModule, public BasicSingleton<ManagerTenuraKyv>
{
public:
    ManagerTenuraKyv() : BasicSingleton<ManagerTenuraKyv>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraKyv"; }

    // The human client the accounts and trade screens act for.
    void RegisterTQCPlayerClient(Tenz::cTQCPlayerClient* client) { m_pPlayerClient = client; }
    [[nodiscard]] Tenz::cTQCPlayerClient* GetRegisteredTQCPlayerClient() const { return m_pPlayerClient; }

private:
    Tenz::cTQCPlayerClient* m_pPlayerClient = nullptr;
};

} // namespace Entities
