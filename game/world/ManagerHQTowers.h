// The headquarters towers: a game service that finds the players' tower
// entities (kind HQ-tower entity, each with a tower module whose seed names
// its player), ranks the players by total worth and drives the towers as a
// group for the towers' cut scene, which the scripts play. Players are 0 to
// the bound game's player count - 1 (none without a game).
//
// Bankruptcies: while the level has towers the scene is on, and the rules
// engine marks a bankrupt player for it (SetBankruptPlayer) instead of
// bankrupting at once; the scripts carry the marks out (BankruptPlayer).
// Without towers a bankruptcy scene has nothing to show: it ends at the next
// step, which calls the rules engine's BankruptPlayer. Main thread only.
#pragma once

#include <vector>

#include "foundation/core/SceneLog.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "game/TenuraSession.h"
#include "rules/PresenterTowerManager.h"
#include "rules/TQSceneCallbacks.h"

namespace Tenz
{
class cTQGameState;
class cTQPlayerState;
} // namespace Tenz

namespace Entities
{

class Entity;
class ModuleHQTower;

class ManagerHQTowers final : public iModule,
                              public BasicSingleton<ManagerHQTowers>,
                              public Tenz::iTQPresenterTowerManager,
                              public iTenuraSessionScreen
{
public:
    ManagerHQTowers() : BasicSingleton<ManagerHQTowers>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerHQTowers"; }
    void Initialize();

    // The rules engine to call back (not owned).
    void Bind(Tenz::iTQSceneCallbacks* callbacks) { m_pCallbacks = callbacks; }
    // The running game (null when it ends; not owned).
    void BindGame(Tenz::cTQGameState* state) { m_pGameState = state; }

    // The presenter's side: a bankruptcy or forfeit marks the player.
    void StartBankruptcy(u32 payer, s32 payee) override;
    void TransferOwnership(s32 property, s32 newOwner) override
    {
        SceneLog::Write("towers transfer %d to %d", static_cast<int>(property), static_cast<int>(newOwner));
    }
    [[nodiscard]] bool IsTowerSceneEnabled() const override
    {
        return mIsEnableTowerScene && !m_HQTowerEntitiesIDList.empty();
    }
    [[nodiscard]] bool IsBankruptcyShowing() const { return m_PendingPayer >= 0; }

    // The game's session steps the towers after the screens: a bankruptcy
    // scene with no towers to show ends at the next step.
    void Step(u32) override { UpdateScene(); }
    [[nodiscard]] u32 NextWork(u32 nowMs) const override
    {
        return m_PendingPayer >= 0 ? nowMs : Tenz::kNoWork;
    }
    void UpdateScene();

    // When a game starts: find the towers, show those of the players in the
    // game with their tops at the towers' bones, and set each tower from its
    // player's worth.
    void SetupHQs();
    void DetermineChangeSignificance();
    void ClearSignificantChange();
    [[nodiscard]] bool IsChangeSignificant() const { return mIsEnableTowerScene && mIsChangeSignificant; }
    void StartAllAnimationSequences();
    void StartAnimationSequence(s32 player);
    void StartNetWorthPiP() { mStartThePiPs = true; }
    [[nodiscard]] bool PlayerIsInLead(s32 player) const;
    [[nodiscard]] bool PlayerIsInLast(s32 player) const;
    [[nodiscard]] bool PlayerSharesHeight(s32 player) const;
    void ShowHQEntities(s32 player, bool show);
    [[nodiscard]] s32 GetNumberOfPlayers() const;
    [[nodiscard]] Entity* FindTowerEntity(s32 player) const;
    [[nodiscard]] Entity* FindTowerTopEntity(s32 player) const;
    [[nodiscard]] Entity* FindTokenEntity(s32 player) const;
    [[nodiscard]] ModuleHQTower* FindTower(s32 player) const;
    [[nodiscard]] s32 TallestTowerHeight() const;
    [[nodiscard]] s32 TowerHeight(s32 player) const;
    [[nodiscard]] s32 TowerValueChange(s32 player) const;
    // A player 0-3 who forfeits or goes bankrupt, and the creditor (-1 the bank).
    void SetBankruptPlayer(s32 player, s32 creditor);
    // True for a player 0-3 marked by SetBankruptPlayer this round.
    [[nodiscard]] bool IsMarkedBankrupt(s32 player) const;
    // Carries out the marked bankruptcies.
    void BankruptPlayer();
    void SetHQAvatarAnimations();
    bool SetHQVraners(Entity* tower, bool useCurrentHeight);

    // The bound game's player, or null.
    [[nodiscard]] Tenz::cTQPlayerState* GetPlayer(s32 player) const;
    [[nodiscard]] Tenz::cTQGameState* GetGameState() const { return m_pGameState; }

    bool mIsEnableTowerScene = true;
    bool mIsChangeSignificant = false;
    bool mProcessedFirstMoneyTransfer = false;
    bool mStartThePiPs = false;
    // Set by the scripts while the towers' cut scene plays.
    bool mInTowerCameo = false;
    bool mBankruptPlayer[4] = {};
    s32 mBankruptingPlayer = -1;
    std::vector<u32> m_HQTowerEntitiesIDList;

private:
    void BuildListOfHQTowers();
    [[nodiscard]] s32 RankHolder(bool most) const;

    Tenz::iTQSceneCallbacks* m_pCallbacks = nullptr;
    Tenz::cTQGameState* m_pGameState = nullptr;
    s32 m_PendingPayer = -1;
    s32 m_PendingPayee = -1;
};

} // namespace Entities
