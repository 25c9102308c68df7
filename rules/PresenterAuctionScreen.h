// The auction screen: shows a running auction from the announcements and calls
// the simulator's EndAuction when it closes after showing the winner.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterAuctionScreen
{
public:
    virtual ~iTQPresenterAuctionScreen() = default;

    virtual void StartAuction(u32 numPlayers, u32 startPlayer, u32 tile, bool mortgagingAllowed) = 0;
    virtual void NewBid(u32 player, u32 amount, u32 direction) = 0;
    virtual void UpdateTimer(u32 seconds) = 0;
    virtual void StartTimer() = 0;
    virtual void WinningBid(u32 player, u32 amount) = 0;
    [[nodiscard]] virtual bool IsActive() const = 0;
    [[nodiscard]] virtual bool IsAuctionEnd() const = 0;
};

} // namespace Tenz
