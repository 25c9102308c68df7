// The game's side of the UI movies: a module that feeds the heads-up display
// and formats money for it, knows the human client its screens act for, and
// follows the current player's moves (a non-modal note in the game message
// box; the deed of the square reached, which the heads-up display shows once
// it exists). Created with the game's own services; the screens come with the
// game UI. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "rules/PresenterUIManager.h"

namespace Tenz
{
class cTQCPlayerClient;
}

namespace Entities
{

class ManagerTenuraKyv final : public iModule,
                               public BasicSingleton<ManagerTenuraKyv>,
                               public Tenz::iTQPresenterUIManager
{
public:
    static constexpr s32 kNoDeed = -1;

    ManagerTenuraKyv() : BasicSingleton<ManagerTenuraKyv>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraKyv"; }

    // The human client the accounts and trade screens act for.
    void RegisterTQCPlayerClient(Tenz::cTQCPlayerClient* client) { m_pPlayerClient = client; }
    [[nodiscard]] Tenz::cTQCPlayerClient* GetRegisteredTQCPlayerClient() const { return m_pPlayerClient; }

    void ProcessBeginPlayerMove(const Tenz::cTQPlayerState* current) override;
    void ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* current) override;
    // The square whose deed the display was last asked to show.
    [[nodiscard]] s32 GetDeedShown() const { return m_DeedShown; }
    // The display's deed goes (a throw of the dice hides it).
    void HideDeed() { m_DeedShown = kNoDeed; }

private:
    Tenz::cTQCPlayerClient* m_pPlayerClient = nullptr;
    s32 m_DeedShown = kNoDeed;
};

} // namespace Entities
