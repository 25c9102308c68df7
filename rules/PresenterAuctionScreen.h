// The auction screen: shows a running auction from the announcements and calls
// the simulator's EndAuction when it closes after showing the winner. It keeps
// the bidders' auction statistics (auctions won, overpayments and bargains), so
// it is told the game before each auction.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class cTQGameState;

class iTQPresenterAuctionScreen
{
public:
    virtual ~iTQPresenterAuctionScreen() = default;

    // The game whose players the statistics go to (not owned; none: no statistics).
    virtual void SetGameState(cTQGameState* gameState) = 0;
    virtual void StartAuction(u32 numPlayers, u32 startPlayer, u32 tile, bool mortgagingAllowed) = 0;
    virtual void NewBid(u32 player, u32 amount, u32 direction) = 0;
    virtual void UpdateTimer(u32 seconds) = 0;
    virtual void StartTimer() = 0;
    virtual void WinningBid(u32 player, u32 amount) = 0;
    [[nodiscard]] virtual bool IsActive() const = 0;
    [[nodiscard]] virtual bool IsAuctionEnd() const = 0;
};

} // namespace Tenz
