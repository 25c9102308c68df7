// The game's world with the headless board scene and screens: the scene manager
// (bound to the running simulator, stepped by the board scene module), the message
// box and the top-level game module as the simulator's presenter; the house rules
// are the default rule set until profiles hold one. The board data and the
// game-state manager's state come from the program (functions it gives).
// Main thread only.
#pragma once

#include <memory>

#include "game/TQGameSceneManager.h"
#include "game/Tenura.h"
#include "rules/TQSceneCallbacks.h"

class TenuraHeadlessWorld final : public iTenuraWorld
{
public:
    using BoardLoader = bool (*)(Tenz::cTQCGameState& gameState);
    using GameStateQuery = s32 (*)();

    TenuraHeadlessWorld(BoardLoader loader, GameStateQuery query);
    // The board scene is left with no scene to step.
    ~TenuraHeadlessWorld() { OnGameTornDown(); }
    TenuraHeadlessWorld(const TenuraHeadlessWorld&) = delete;
    TenuraHeadlessWorld& operator=(const TenuraHeadlessWorld&) = delete;

    bool LoadBoard(Tenz::cTQCGameState& gameState) override;
    const cTenuraProfile::ClassicRuleSet* GetRuleSet() override { return &m_Rules; }
    void ConfigureSimulator(Tenz::cTQCSimulator& simulator) override;
    void OnGameTornDown() override;
    s32 GetGameStateManagerState() const override { return m_pQuery != nullptr ? m_pQuery() : 0; }

    // The scene of the running game (null outside one).
    [[nodiscard]] Tenz::cTQGameSceneManager* GetScene() const { return m_Scene.get(); }

private:
    // The scene's calls back into the simulator of the running game.
    class SceneCallbacks final : public Tenz::iTQSceneCallbacks
    {
    public:
        void DiceRollFinished(s32 player, s32 numDice, s32* faces) override;
        void SendDiceStopMessage(s32 player) override;
        s32 GetActivePlayerID() override;
        void EndRound() override;
        void EndAuction() override;
        void BankruptPlayer(s32 payer, s32 payee) override;
        Tenz::cTQCSimulator* m_pSim = nullptr;
    };

    BoardLoader m_pLoader;
    GameStateQuery m_pQuery;
    cTenuraProfile::ClassicRuleSet m_Rules;
    Tenz::cTQCGameState* m_pState = nullptr;
    SceneCallbacks m_Callbacks;
    std::unique_ptr<Tenz::cTQGameSceneManager> m_Scene;
};
