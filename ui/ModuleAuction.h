// The auction screen: shown while a property is auctioned, it tells the
// bidders' sliders, the clock and the winner, and ends the auction for the
// rules engine. Without its movie the screen keeps what the rules engine reads
// of it and writes each call to the scene log; its clocks stay: 5000 ms after
// the winning bid it counts down and, once less than 2000 ms are left, closes
// and calls EndAuction. The winning bid counts the winner's auctions won and
// his overpayment or bargain against the property's price.
//
// GetModule answers the screen while one is open (none otherwise): an auction's
// start opens it and CloseAuctionScreen closes it. One screen; main thread only.
#pragma once

#include "game/TenuraSession.h"
#include "rules/PresenterAuctionScreen.h"

namespace Tenz
{
class iTQSceneCallbacks;
}

namespace Entities
{

// A bidder's slider input sent to the screen (message 56).
struct AuctionBidData
{
    s32 m_Player = 0;
    s32 m_Bid = 0;
    s32 m_SliderDirection = 0;
};

class ModuleAuction final : public Tenz::iTQPresenterAuctionScreen, public iTenuraSessionScreen
{
public:
    static constexpr u32 kWinnerShownMs = 5000;
    static constexpr u32 kCloseBelowMs = 2000;

    // The one screen, open or not (the presenter hands this to the simulator).
    [[nodiscard]] static ModuleAuction* GetSingleton() { return &s_Screen; }
    [[nodiscard]] static ModuleAuction* GetModule() { return s_Screen.m_bOpen ? &s_Screen : nullptr; }
    // Opens the screen (active, not ended) and answers it.
    static ModuleAuction* OpenAuctionScreen();
    static void CloseAuctionScreen();

    // The rules engine to call back (not owned).
    void Bind(Tenz::iTQSceneCallbacks* callbacks) { m_pCallbacks = callbacks; }
    // One frame at game time nowMs.
    void Update(u32 nowMs)
    {
        m_Now = nowMs;
        if (m_bOpen && m_IsAuctionEnd)
            UpdateEnded(nowMs);
    }
    // The game's session steps the screen after the scene and takes it down.
    void Step(u32 nowMs) override { Update(nowMs); }
    void Close() override { CloseAuctionScreen(); }
    // The frame that closes the winner's display and ends the auction (the
    // rules are called back then); kNoWork while no winner is shown.
    [[nodiscard]] u32 NextWork(u32 nowMs) const override
    {
        if (!m_bOpen || !m_IsAuctionEnd)
            return Tenz::kNoWork;
        const u32 closesAt = m_WinnerShownUntil > kCloseBelowMs ? m_WinnerShownUntil - kCloseBelowMs + 1 : 0;
        return closesAt > nowMs ? closesAt : nowMs;
    }

    // A bidder's input; the last one is kept.
    void ReceiveBid(const AuctionBidData& bid);
    [[nodiscard]] const AuctionBidData& GetLastBid() const { return m_LastBid; }

    void SetGameState(Tenz::cTQGameState* gameState) override { m_pGameState = gameState; }
    void StartAuction(u32 numPlayers, u32 startPlayer, u32 tile, bool mortgagingAllowed) override;
    void NewBid(u32 player, u32 amount, u32 direction) override;
    void UpdateTimer(u32 seconds) override;
    void StartTimer() override;
    void WinningBid(u32 player, u32 amount) override;
    [[nodiscard]] bool IsActive() const override { return m_bOpen && m_IsActive; }
    [[nodiscard]] bool IsAuctionEnd() const override { return m_IsAuctionEnd; }

    bool m_IsActive = false;
    bool m_IsAuctionEnd = false;

private:
    // The frame of an open screen after the winning bid: closes it once the
    // winner has been shown long enough.
    void UpdateEnded(u32 nowMs);

    static ModuleAuction s_Screen;

    AuctionBidData m_LastBid;
    Tenz::iTQSceneCallbacks* m_pCallbacks = nullptr;
    u32 m_Now = 0;
    u32 m_WinnerShownUntil = 0;
    bool m_bOpen = false;
    Tenz::cTQGameState* m_pGameState = nullptr;
    u32 m_NumPlayers = 0;
    u32 m_Tile = 0; // the square auctioned
};

} // namespace Entities
