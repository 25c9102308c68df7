// The heads-up display as the accounts step uses it: the board-view overlay in
// which a person builds, sells, mortgages and trades, its menu buttons, the
// trade screen over it and the menu popup.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

// The overlay's auction button.
enum eTQAuctionButton : s32
{
    eTQAuctionButton_None = 0,
    eTQAuctionButton_Active = 1,     // a purchase to pay for
    eTQAuctionButton_PayOffDebt = 2, // the cash covers the debt
};

class iTQPresenterHud
{
public:
    virtual ~iTQPresenterHud() = default;

    // The menu buttons for a debt of amount (0: none).
    virtual void SetHudMenuButtons(s32 amount, eTQAuctionButton auction) = 0;
    // Opens the board-view overlay.
    virtual void ActivateOverlay() = 0;
    [[nodiscard]] virtual bool IsTradeScreenShowing() const = 0;
    // Answers an active menu popup with that button; none active: nothing.
    virtual void PressMenuPopupButton(s32 button) = 0;
};

} // namespace Tenz
