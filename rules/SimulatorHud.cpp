// The heads-up display refresh, the profile statistics and the avatars'
// reaction to a square.
#include "rules/Simulator.h"

namespace Tenz
{

namespace
{
constexpr s32 kBoardSize = static_cast<s32>(cTQGameState::kNumTiles);
// The profile slot that receives every player's statistics and prizes.
constexpr u32 kStatsProfileSlot = 0;
} // namespace

void cTQCSimulator::UpdateCurrentPlayerHud(u32 player)
{
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (scene == nullptr || !scene->HasHud() || p == nullptr)
        return;
    scene->UpdateHud(player, p->GetMoney(), p->GetTotalWorth());
}

// Adds one seat's counts to the profile and then clears them. A place of -1 means there is no
// final placing: the running counts are stored, but no wealth, win or loss. Place 0 is the winner.
void cTQCSimulator::UpdatePlayerProfileStats(u32 player, s32 place, s32 totalMoney)
{
    cTQPlayerState* p = GetPlayerByGlobalID(player);
    iTQPresenterGameShell* shell = m_Presenter.m_pGameShell;
    const bool online = shell != nullptr && shell->IsOnlineGame();
    // In an online game only local players are recorded here. Without a shell the game counts as
    // offline.
    if (p == nullptr || (online && !IsPlayerLocal(player)))
        return;
    sTQProfileGameStats stats;
    using S = sTQProfileGameStats;
    // The position in this array is the index into m_Total and m_Most, so the order must match
    // that of sTQProfileGameStats. Each metric is a pair: [0] feeds the highest value, [1] the
    // running total.
    const s32* pairs[S::eNumPairs] = {
        p->m_MetricsNumberHotelsBuilt, p->m_MetricsNumberHousesBuilt,        p->m_MetricsNumberProperties,
        p->m_MetricsNumberTenuries,    p->m_MetricsNumberTimesInJail,        p->m_MetricsTimesPassedGo,
        p->m_MetricsAmountPaidInTaxes, p->m_MetricsNumberTimesRolledDoubles,
    };
    for (s32 i = 0; i < S::eNumPairs; ++i)
    {
        stats.m_Total[i] = pairs[i][1];
        stats.m_Most[i] = pairs[i][0];
    }
    stats.m_OnlineAuctionWins = p->m_MetricsOnlineAuctionWins[1];
    stats.m_Place = place;
    if (place != -1)
    {
        stats.m_Wealth = p->GetTotalWorth();
        stats.m_LargestWinCash = p->m_MetricsHighestCashOnHand;
        stats.m_TotalTenuraMoney = totalMoney;
        // All seats share one profile slot, so seat 0 alone counts the game, its rank and its
        // minutes. Otherwise three people at one console would record three games.
        if (player == 0)
        {
            stats.m_bCountsGame = true;
            stats.m_Rank = p->m_onlineRank;
            stats.m_Minutes =
                m_Presenter.m_pGameShell != nullptr
                    ? static_cast<s32>(m_Presenter.m_pGameShell->GetElapsedGameMilliseconds() / 60000)
                    : 0;
        }
    }
    // Wins and losses follow seat 0 for the same reason: place 0 is a win, a later place a loss,
    // and -1 neither.
    if (player == 0 && place == 0)
    {
        stats.m_Wins = 1;
        stats.m_OnlineWins = online ? 1 : 0;
    }
    else if (player == 0 && place != -1)
    {
        stats.m_Losses = 1;
    }
    // quirk: the statistics of every seat go to profile slot 0; the stored
    // profile data has no map from seats to slots.
    if (shell != nullptr)
        shell->AddProfileStats(kStatsProfileSlot, stats);
    // Ten wins earn an achievement: ten online wins online, else ten at the console.
    sTQProfileTotals totals;
    // The totals are read after the addition above, so the win just made is included: nine earlier
    // wins plus this one pass the "> 9" test.
    if (stats.m_Wins != 0 && shell != nullptr && m_Presenter.m_pScene != nullptr &&
        shell->GetProfileTotals(kStatsProfileSlot, totals))
    {
        // Console wins are the total less the online ones: 15 wins with 6 online leave 9, one
        // short.
        if (online && totals.m_OnlineWins > 9)
            m_Presenter.m_pScene->TriggerAchievement(player, 39);
        else if (!online && totals.m_Wins - totals.m_OnlineWins > 9)
            m_Presenter.m_pScene->TriggerAchievement(player, 3);
    }
    // Keeps a later call from adding the same counts a second time.
    p->ClearSavedMetrics();
}

// Picks the avatar's mood for a square. Own or unowned property and squares 0, 10 and 20 give
// "Happy"; squares 4, 30 and 38 give "Sad"; other squares without property give "Thinking". On
// another player's property the rent decides.
void cTQCSimulator::DetermineGoodBadAnimation(s32 square, u32 player)
{
    iTQPresenterGameScene* scene = m_Presenter.m_pScene;
    const cTQPlayerState* p = GetPlayerByGlobalID(player);
    if (scene == nullptr || p == nullptr)
        return;
    // Takes off one lap, so kBoardSize + 4 becomes 4. Callers may pass a square up to one lap
    // ahead.
    if (square >= kBoardSize)
        square -= kBoardSize;
    const cTQTile* tile = m_pGameState->GetTile(square);
    const char* animation = "Thinking";
    const cTQPropertyTile* property = tile != nullptr && tile->GetType() == eTT_Property
                                          ? static_cast<const cTQPropertyTile*>(tile)
                                          : nullptr;
    const cTQPlayerState* owner = property != nullptr ? property->GetOwner() : nullptr;
    // Property counts as unowned with no owner at all or with the banker as owner.
    const bool unowned = property != nullptr && (owner == nullptr || owner == m_pGameState->GetBanker());
    if ((property != nullptr && owner == p) || unowned || square == 0 || square == 10 || square == 20)
        animation = "Happy";
    else if (property == nullptr)
        animation = (square == 4 || square == 30 || square == 38) ? "Sad" : "Thinking";
    else
        animation = property->GetRent(p->m_iDieValue) >= m_MinDangerPayment ? "Sad" : "Happy";
    scene->PlayAvatarAnimation(static_cast<s32>(player), animation);
}

} // namespace Tenz
