// The game shell around a game of the board game: the launcher's end-of-game
// flags, the quit back to the front end, the player profile slots that
// receive statistics and store money, the saving of the game and the profile,
// the game's set-up record, the seats' controllers and the handing of a seat
// to the computer.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

struct cTQBoardSaveData;

// The statistics a game (or a save during one) adds to a profile slot. Each
// pair holds the game's best (raised into the slot's most) and the amount
// since the profile last took them (added to the slot's total).
struct sTQProfileGameStats
{
    enum ePair : s32
    {
        eHotels,
        eHouses,
        eProperties,
        eTenuries,
        eJailStays,
        ePassedGo,
        eTaxesPaid,
        eDoublesRolled,
        eNumPairs,
    };
    s32 m_Most[eNumPairs] = {};
    s32 m_Total[eNumPairs] = {};
    s32 m_OnlineAuctionWins = 0;
    s32 m_Place = -1; // -1: a save during the game; else 0 = winner
    s32 m_Wealth = 0;
    s32 m_LargestWinCash = 0;
    s32 m_TotalTenuraMoney = 0;
    // Player 0 only: one game, its rank and minutes, a win or a loss.
    bool m_bCountsGame = false;
    s32 m_Rank = 0;
    s32 m_Minutes = 0;
    s32 m_Wins = 0;
    s32 m_Losses = 0;
    s32 m_OnlineWins = 0; // online games only
};

// What a profile slot has gathered over its lifetime.
struct sTQProfileTotals
{
    s32 m_Houses = 0;
    s32 m_Wins = 0;
    s32 m_OnlineWins = 0;
};

class iTQPresenterGameShell
{
public:
    virtual ~iTQPresenterGameShell() = default;

    [[nodiscard]] virtual bool PayWinners() const = 0;
    [[nodiscard]] virtual bool ShowGameSummary() const = 0;
    virtual void EnableGameSummary() = 0;
    virtual void QuitGame() = 0;
    [[nodiscard]] virtual bool IsProfileGameLoaded() const = 0;
    // The game is played online (else at one console).
    [[nodiscard]] virtual bool IsOnlineGame() const = 0;
    [[nodiscard]] virtual s64 GetElapsedGameMilliseconds() const = 0;
    // Profile slots by index.
    virtual void AddProfileStats(u32 slot, const sTQProfileGameStats& stats) = 0;
    virtual void DepositTenuraMoney(u32 slot, s32 amount) = 0;
    virtual void ClearSaveSlot(s32 index) = 0;
    // False for a slot that holds no profile.
    [[nodiscard]] virtual bool GetProfileTotals(u32 slot, sTQProfileTotals& totals) const = 0;

    // Saving. The board is saved at the start of a new game while the save
    // manager saves game data; the profile is saved at each turn while storage
    // operations are on; a save left pending is started when a game ends.
    [[nodiscard]] virtual bool IsSavingGameData() const = 0;
    virtual void SaveGameData() = 0;
    [[nodiscard]] virtual bool IsStorageOperationsEnabled() const = 0;
    virtual void SaveProfile(bool endGame) = 0;
    virtual void ActivateIfSaving() = 0;
    // The current profile's saved game index, -1 when none.
    [[nodiscard]] virtual s32 GetSaveGameIndex() const = 0;
    // The current profile slot's board save record: the player who won the start
    // roll. False (and no write) when the slot has no record.
    [[nodiscard]] virtual bool GetSavedStartingPlayer(s32& player) const = 0;
    virtual void SetSavedStartingPlayer(s32 player) = 0;
    // The current profile slot's board save record of the running game, none
    // when the slot holds none. It is read as stored data.
    [[nodiscard]] virtual const cTQBoardSaveData* GetProfileSaveData() const { return nullptr; }

    // The game's set-up record: a seat's type (-1 empty, 0 human, 1-3 computer).
    virtual void SetProfilePlayerType(u32 seat, s32 type) = 0;
    // Controllers by seat (-1: none).
    [[nodiscard]] virtual s32 GetControllerIndexFromPlayerIndex(s32 player) const = 0;
    virtual void SetPlayerToControllerMap(s32 player, s32 controller) = 0;
    // Hands a person's seat to a computer client; the seat's player type
    // becomes computer when a client takes it.
    virtual void ReplaceWithAiPlayer(u32 player, bool keepSimulator) = 0;
    // Every other seat is played by a hard computer client.
    [[nodiscard]] virtual bool AllOtherPlayersHardAI(u32 player) const = 0;
};

} // namespace Tenz
