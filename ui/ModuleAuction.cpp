#include "ui/ModuleAuction.h"

#include <algorithm>

#include "foundation/core/SceneLog.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/Money.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"

namespace Entities
{

constinit ModuleAuction ModuleAuction::s_Screen;

ModuleAuction* ModuleAuction::OpenAuctionScreen()
{
    ModuleAuction& screen = *GetSingleton();
    screen.m_IsActive = true;
    screen.m_IsAuctionEnd = false;
    screen.m_LastBid = AuctionBidData();
    screen.m_WinnerShownUntil = 0;
    screen.m_bOpen = true;
    SceneLog::Write("auction-screen open");
    return &screen;
}

void ModuleAuction::CloseAuctionScreen()
{
    ModuleAuction& screen = *GetSingleton();
    if (screen.m_bOpen)
        SceneLog::Write("auction-screen close");
    screen.m_bOpen = false;
    screen.m_IsActive = false;
}

void ModuleAuction::ReceiveBid(const AuctionBidData& bid)
{
    m_LastBid = bid;
    SceneLog::Write("auction-screen input player %d bid %d direction %d", static_cast<int>(bid.m_Player),
                    static_cast<int>(bid.m_Bid), static_cast<int>(bid.m_SliderDirection));
}

void ModuleAuction::StartAuction(u32 numPlayers, u32 startPlayer, u32 tile, bool mortgagingAllowed)
{
    OpenAuctionScreen();
    m_NumPlayers = numPlayers;
    m_Tile = tile;
    SceneLog::Write("auction-screen start players %u first %u tile %u mortgaging %d",
                    static_cast<unsigned>(numPlayers), static_cast<unsigned>(startPlayer),
                    static_cast<unsigned>(tile), mortgagingAllowed ? 1 : 0);
}

void ModuleAuction::NewBid(u32 player, u32 amount, u32 direction)
{
    SceneLog::Write("auction-screen bid player %u amount %u direction %u", static_cast<unsigned>(player),
                    static_cast<unsigned>(amount), static_cast<unsigned>(direction));
}

void ModuleAuction::UpdateTimer(u32 seconds)
{
    SceneLog::Write("auction-screen clock %u", static_cast<unsigned>(seconds));
}

void ModuleAuction::StartTimer()
{
    SceneLog::Write("auction-screen clock-started");
}

void ModuleAuction::WinningBid(u32 player, u32 amount)
{
    SceneLog::Write("auction-screen winner %u amount %u", static_cast<unsigned>(player),
                    static_cast<unsigned>(amount));
    m_IsAuctionEnd = true;
    m_WinnerShownUntil = m_Now + kWinnerShownMs;
    if (m_pGameState == nullptr || player >= m_NumPlayers || player >= m_pGameState->GetNumPlayers())
        return;
    Tenz::cTQPlayerState* winner = m_pGameState->GetPlayer(static_cast<s32>(player));
    if (winner == nullptr)
        return;
    ++winner->m_MetricsNumberAuctionsWon;
    const s32 propertyId = m_pGameState->GetPropertyID(static_cast<s32>(m_Tile));
    const cTQPropertyTile* property = m_pGameState->GetProperty(propertyId);
    if (property == nullptr)
        return;
    const s64 difference = static_cast<s64>(amount) - property->m_Value;
    if (difference > 0)
        winner->MetricsUpdateAmountOverpaidInAuction(propertyId, Tenz::SaturateS32(difference));
    else if (difference < 0)
        winner->MetricsUpdateBestBargainInAuction(propertyId, Tenz::SaturateS32(-difference));
}

void ModuleAuction::UpdateEnded(u32 nowMs)
{
    const u32 left = m_WinnerShownUntil > nowMs ? m_WinnerShownUntil - nowMs : 0;
    if (left >= kCloseBelowMs)
        return;
    CloseAuctionScreen();
    m_IsAuctionEnd = false;
    if (m_pCallbacks != nullptr)
        m_pCallbacks->EndAuction();
}

} // namespace Entities
