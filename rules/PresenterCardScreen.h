// The card screen: shows the drawn card; the simulator asks when it may go on.
// The screen keeps a card up for at least 3000 ms.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterCardScreen
{
public:
    virtual ~iTQPresenterCardScreen() = default;

    virtual void ShowCard(u32 player, u8 cardId, s32 displayedAmount) = 0;
    // True once the card's minimum time is over and the viewer dismissed it.
    [[nodiscard]] virtual bool IsCardDismissed(u32 player) const = 0;
    virtual void HideCard() = 0;
};

} // namespace Tenz
