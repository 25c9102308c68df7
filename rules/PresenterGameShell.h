// The game shell around a game of the board game: the launcher's end-of-game
// flags, the quit back to the front end, and the player profile slots that
// receive statistics and store money.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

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
    [[nodiscard]] virtual s64 GetElapsedGameMilliseconds() const = 0;
    // Profile slots by index.
    virtual void AddProfileStats(u32 slot, const sTQProfileGameStats& stats) = 0;
    virtual void DepositTenuraMoney(u32 slot, s32 amount) = 0;
    virtual void ClearSaveSlot(s32 index) = 0;
};

} // namespace Tenz
