// The headquarters towers: a module that builds and demolishes the players'
// towers in the board scene. Created with the game's own services; the towers
// come with the game services. Without a picture a bankruptcy scene has
// nothing to show: it ends at the next Update, which calls the simulator's
// BankruptPlayer. Main thread only.
#pragma once

#include "foundation/core/SceneLog.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "game/TenuraSession.h"
#include "rules/PresenterTowerManager.h"
#include "rules/TQSceneCallbacks.h"

namespace Entities
{

class ManagerHQTowers final : public iModule,
                              public BasicSingleton<ManagerHQTowers>,
                              public Tenz::iTQPresenterTowerManager,
                              public iTenuraSessionScreen
{
public:
    ManagerHQTowers() : BasicSingleton<ManagerHQTowers>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerHQTowers"; }
    void Initialize()
    {
        mIsEnableTowerScene = false;
        m_PendingPayer = -1;
    }

    // The rules engine to call back (not owned).
    void Bind(Tenz::iTQSceneCallbacks* callbacks) { m_pCallbacks = callbacks; }

    void StartBankruptcy(u32 payer, s32 payee) override
    {
        SceneLog::Write("towers bankruptcy player %u to %d", static_cast<unsigned>(payer),
                        static_cast<int>(payee));
        m_PendingPayer = static_cast<s32>(payer);
        m_PendingPayee = payee;
    }
    void TransferOwnership(s32 property, s32 newOwner) override
    {
        SceneLog::Write("towers transfer %d to %d", static_cast<int>(property), static_cast<int>(newOwner));
    }
    [[nodiscard]] bool IsTowerSceneEnabled() const override { return mIsEnableTowerScene; }
    [[nodiscard]] bool IsBankruptcyShowing() const { return m_PendingPayer >= 0; }

    // The game's session steps the towers after the screens: a bankruptcy
    // scene started ends at the next step.
    void Step(u32) override { UpdateScene(); }
    [[nodiscard]] u32 NextWork(u32 nowMs) const override
    {
        return m_PendingPayer >= 0 ? nowMs : Tenz::kNoWork;
    }

    // Once a frame: a bankruptcy scene started earlier ends.
    void UpdateScene()
    {
        if (m_PendingPayer < 0)
            return;
        const s32 payer = m_PendingPayer;
        m_PendingPayer = -1;
        if (m_pCallbacks != nullptr)
            m_pCallbacks->BankruptPlayer(payer, m_PendingPayee);
    }

    bool mIsEnableTowerScene = false;
    // The players flagged bankrupt this round, and whether the towers' cameo
    // plays (set by the scripts).
    bool mBankruptPlayer[4] = {};
    bool mInTowerCameo = false;
    // The towers' heights are not built: every tower is 0 high and never
    // changes.
    [[nodiscard]] s32 TallestTowerHeight() const { return 0; }
    [[nodiscard]] s32 TowerHeight(s32) const { return 0; }
    [[nodiscard]] s32 TowerValueChange(s32) const { return 0; }

private:
    Tenz::iTQSceneCallbacks* m_pCallbacks = nullptr;
    s32 m_PendingPayer = -1;
    s32 m_PendingPayee = -1;
};

} // namespace Entities
