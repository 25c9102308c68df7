#include "ui/ModuleAuction.h"

#include "game/TQSceneCallbacks.h"
#include "game/TQSceneLog.h"

namespace Entities
{

ModuleAuction& ModuleAuction::Instance()
{
    static ModuleAuction s_Screen;
    return s_Screen;
}

ModuleAuction* ModuleAuction::GetModule()
{
    ModuleAuction& screen = Instance();
    return screen.m_bOpen ? &screen : nullptr;
}

ModuleAuction* ModuleAuction::OpenAuctionScreen()
{
    ModuleAuction& screen = Instance();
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
    ModuleAuction& screen = Instance();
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
    SceneLog::Write("auction-screen start players %u first %u tile %u mortgaging %d", static_cast<unsigned>(numPlayers),
                    static_cast<unsigned>(startPlayer), static_cast<unsigned>(tile), mortgagingAllowed ? 1 : 0);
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
    SceneLog::Write("auction-screen winner %u amount %u", static_cast<unsigned>(player), static_cast<unsigned>(amount));
    m_IsAuctionEnd = true;
    m_WinnerShownUntil = m_Now + kWinnerShownMs;
}

bool ModuleAuction::IsActive() const
{
    return m_bOpen && m_IsActive;
}

void ModuleAuction::Update(u32 nowMs)
{
    m_Now = nowMs;
    if (!m_bOpen || !m_IsAuctionEnd)
        return;
    const u32 left = m_WinnerShownUntil > nowMs ? m_WinnerShownUntil - nowMs : 0;
    if (left >= kCloseBelowMs)
        return;
    CloseAuctionScreen();
    m_IsAuctionEnd = false;
    if (m_pCallbacks != nullptr)
        m_pCallbacks->EndAuction();
}

} // namespace Entities
