// The live state of one game: the game state machine, the current player and
// round, the free-parking pot, the house rules in force and the two card decks.
//
// The game state machine moves only through SetState, and a move completes
// lazily: SetState enters TRANSITIONING_TO_NEXT_STATE, and the next reader of the
// state (GetCurrentState) completes the move at once when the new state has no
// sub-machine, else once its sub-machine reports done. On completion the host's
// script "OnGameStateEnter" runs with the new state as its argument, when the
// host knows it.
//
// The rule set belongs to the player profile; the state keeps a pointer to it
// for the game. Before Initialise there is none and the building questions of the
// squares answer false. Main thread only.
#pragma once

#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQSubStateMachine.h"

namespace Tenz
{

class cTQCGameState final : public cTQGameState
{
public:
    static constexpr const char* kStateEnterScriptName = "OnGameStateEnter";

    eTQCState::eTQCState m_State = eTQCState::BEGIN_GAME;
    eTQCState::eTQCState m_NextState = eTQCState::NO_NEXT_STATE;
    eTQCState::eTQCState m_LastState = eTQCState::BEGIN_GAME;
    s32 m_TransitionScriptId = -1;
    s32 m_StateEnterScriptId = -1;
    eTQCGameMode m_GameMode = eTQC_Classic;
    s32 m_CurrentPlayer = 0;
    u32 m_uTurnHistoryCount = 0;
    const cTQCard* m_pActiveCard = nullptr;
    s32 mCardDisplayStartTime = 0;
    bool m_bSynchronousPlay = false;
    s32 m_CurrentTurnIndex = 0; // rounds played
    s32 m_TaxBucket = 0;        // the free-parking pot
    const cTenuraProfile::ClassicRuleSet* m_pRuleSet = nullptr;
    cTQCCardDeck m_SkellanCards;
    cTQCCardDeck m_TolvaneChestCards;
    iTQSubStateMachine* m_SubStateMachines[eTQCState::NUM_STATES] = {};

    cTQCGameState();

    // Starts a new game with the seats of the set-up and the rule set: round,
    // current player and pot 0; each seat reset with its name and token, given
    // the start cash and placed on the start square; every property's hotel
    // level from the rule set. The properties keep the ownership Load gave them.
    // False (nothing changed) without a rule set.
    [[nodiscard]] bool Initialise(const cTenuraProfile::LoadData& loadData,
                                  const cTenuraProfile::ClassicRuleSet* ruleSet);
    // Starts a game from a board save record (a new game's record, or a saved
    // game's when continuing): round, current player and pot 0; each seat reset
    // with its name and token, then restored from the record and placed on its
    // saved square (none for -1); every property's hotel level from the rule
    // set; ownership, mortgages and buildings, the current player, the round,
    // the started flag and both decks from the record. Continuing a saved game
    // also takes the saved pot. False, nothing changed, without a rule set or a
    // record, or when the record does not fit this game (FitsGame).
    [[nodiscard]] bool Initialise(const cTenuraProfile::LoadData& loadData,
                                  const cTQBoardSaveData* saveRecord,
                                  const cTenuraProfile::ClassicRuleSet* ruleSet, bool continuingSave);

    [[nodiscard]] s32 GetType() const override { return 0; }
    // Ends the game: not started, every sub-machine binding released, every seat's
    // Deinit.
    void Deinit() override;
    // Completes a pending transition when it can, then answers the state.
    [[nodiscard]] eTQCState::eTQCState GetCurrentState() override
    {
        if (m_State == eTQCState::TRANSITIONING_TO_NEXT_STATE)
            CheckForStateTransitions();
        return m_State;
    }
    [[nodiscard]] eTQCState::eTQCState GetPreviousState() const override { return m_LastState; }
    [[nodiscard]] eTQCState::eTQCState GetNextState() const override { return m_NextState; }
    // Starts the move to state; false (nothing changed) for a value outside the
    // game states.
    bool SetState(s32 state) override;
    void SetGameMode(eTQCGameMode mode) override { m_GameMode = mode; }
    [[nodiscard]] eTQCGameMode GetGameMode() const override { return m_GameMode; }
    // Files the card in the deck its blueprint names: the Tolvane Chest deck for
    // deck type 0, the Skellan deck for any other.
    bool RegisterCard(const sTQCardData& card) override;
    [[nodiscard]] bool UseWealthForScore() const override { return false; }
    // The two dice and their total; with a speed die also the speed die (the total
    // stays the two dice); the four-dice form does nothing. False for an unknown
    // player.
    bool SetPlayerDice(s32 player, s32 d1, s32 d2) override;
    bool SetPlayerDice(s32 player, s32 d1, s32 d2, s32 speed) override;
    bool SetPlayerDice(s32 player, s32 d1, s32 d2, s32 d3, s32 d4) override;
    void SetSynchronousPlay(bool flag) override { m_bSynchronousPlay = flag; }
    [[nodiscard]] bool IsInTradeState() const override { return false; }
    [[nodiscard]] const cTQCard* GetActiveCard() const override { return m_pActiveCard; }
    // The rule set's round limit (-1 unlimited, also without a rule set).
    [[nodiscard]] s32 GetNumRoundsInGame() const override;
    [[nodiscard]] s32 GetCurrentTurnIndex() const override { return m_CurrentTurnIndex; }
    // The current player's square.
    [[nodiscard]] cTQTile* GetCurrentlyProcessingTile() const override;
    [[nodiscard]] s32 GetCurrentPlayerIdx() const override { return m_CurrentPlayer; }
    [[nodiscard]] s32 GetTolvaneChestPlayerIdx() const override { return m_CurrentPlayer; }
    [[nodiscard]] const cTenuraProfile::ClassicRuleSet* GetRuleSet() const override { return m_pRuleSet; }
    // Shuffle the decks with a fresh seed.
    void CreateSkellanCards() override { m_SkellanCards.ShuffleDeck(cTQCCardDeck::kFreshSeed); }
    void CreateChestCards() override { m_TolvaneChestCards.ShuffleDeck(cTQCCardDeck::kFreshSeed); }
    // Re-creates the start square with its award of 200; true.
    bool CustomLoad() override;
    // The turn, the players, the properties, both decks and the free-parking
    // pot go into the record (none: nothing).
    void SaveGame(cTQBoardSaveData* record) override;
    [[nodiscard]] bool IsTransitioning() const override
    {
        return m_State == eTQCState::TRANSITIONING_TO_NEXT_STATE;
    }

    // Binds a sub-machine to a game state (0-19) whose binding is empty; false
    // otherwise, an existing binding being kept.
    bool RegisterSubMachineForState(s32 state, iTQSubStateMachine* machine);
    // Drops every binding of the machine, the game's and every player's.
    void UnregisterSubMachine(const iTQSubStateMachine* machine);
    // The first property square after tileIndex (wrapping from 39 to 0) of that
    // type; none for an unknown square or when no square of the type exists.
    [[nodiscard]] cTQPropertyTile* GetNearestPropertyOfType(s32 tileIndex, ePropertyType type) const;
    // How far the game has come, in [0, 1]; outLeader gets the id of the leading
    // player (-1 when none).
    [[nodiscard]] f32 GetGameCompletedProportion(s32& outLeader, s32 playerId) const;

    // The cards each deck holds (0-16).
    [[nodiscard]] s32 GetMaxNumSkellanCards() const { return m_SkellanCards.GetNumCards(); }
    [[nodiscard]] s32 GetMaxNumTolvaneChestCards() const { return m_TolvaneChestCards.GetNumCards(); }
    // Asks the host to show every seat's token on the seat's current square.
    void ActivateTokens();

    [[nodiscard]] cTQCCardDeck& GetSkellanCards() { return m_SkellanCards; }
    [[nodiscard]] cTQCCardDeck& GetTolvaneChestCards() { return m_TolvaneChestCards; }

private:
    // Seat i created and named from the profile's load data.
    cTQPlayerState& CreateSeat(u32 i, const cTenuraProfile::LoadData& loadData);
    void CheckForStateTransitions();
};

} // namespace Tenz
