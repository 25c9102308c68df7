// The heads-up display without its movie: the accounts overlay, its menu buttons,
// the trade screen over it and the menu popup are states that the screen's
// callers (and tests) open and close; each call is written to the scene log.
// One display; main thread only.
#pragma once

#include <string>

#include "rules/PresenterHud.h"

namespace Entities
{

class ModuleHud final : public Tenz::iTQPresenterHud
{
public:
    [[nodiscard]] static ModuleHud* GetSingleton();

    void SetHudMenuButtons(s32 amount, Tenz::eTQAuctionButton auction) override;
    void ActivateOverlay() override;
    void DeactivateOverlay();
    // The turn menu's buttons are put away.
    void HideMenu();
    // Shown by a caller, or the trade screen is open.
    [[nodiscard]] bool IsTradeScreenShowing() const override;
    void PressMenuPopupButton(s32 button) override;

    // The screens the overlay leads to: a trade screen and a menu popup.
    void ShowTradeScreen(bool showing) { m_TradeScreenShowing = showing; }
    void ShowMenuPopup() { m_MenuPopupActive = true; }
    // An information message that closes by itself after the seconds given
    // (the latest replaces any earlier one).
    void ShowMessagePopup(const char* text, u32 autoDismissSeconds);
    // Back to the state after construction.
    void Reset() { *this = ModuleHud(); }

    bool m_OverlayActive = false;
    bool m_TradeScreenShowing = false;
    bool m_MenuPopupActive = false;
    s32 m_MenuAmount = 0;
    Tenz::eTQAuctionButton m_AuctionButton = Tenz::eTQAuctionButton_None;
    s32 m_LastPopupButton = -1; // the button that last answered the menu popup
    std::string m_MessagePopup; // the last information message
    u32 m_MessagePopupSeconds = 0;
};

} // namespace Entities
