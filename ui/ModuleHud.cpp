#include "ui/ModuleHud.h"

#include "foundation/core/SceneLog.h"
#include "ui/ModuleHudTrade.h"

namespace Entities
{

ModuleHud* ModuleHud::GetSingleton()
{
    static ModuleHud s_Hud;
    return &s_Hud;
}

void ModuleHud::SetHudMenuButtons(s32 amount, Tenz::eTQAuctionButton auction)
{
    m_MenuAmount = amount;
    m_AuctionButton = auction;
    SceneLog::Write("hud menu-buttons amount %d auction %d", static_cast<int>(amount),
                    static_cast<int>(auction));
}

void ModuleHud::ActivateOverlay()
{
    m_OverlayActive = true;
    SceneLog::Write("hud overlay");
}

void ModuleHud::DeactivateOverlay()
{
    if (m_OverlayActive)
        SceneLog::Write("hud overlay off");
    m_OverlayActive = false;
}

bool ModuleHud::IsTradeScreenShowing() const
{
    const ModuleHudTrade* trade = ModuleHudTrade::GetModule();
    return m_TradeScreenShowing || (trade != nullptr && trade->IsShowing());
}

void ModuleHud::HideMenu()
{
    SceneLog::Write("hud menu hidden");
}

void ModuleHud::ShowMessagePopup(const char* text, u32 autoDismissSeconds)
{
    m_MessagePopup = text != nullptr ? text : "";
    m_MessagePopupSeconds = autoDismissSeconds;
    SceneLog::Write("hud message-popup \"%s\" %u", m_MessagePopup.c_str(),
                    static_cast<unsigned>(autoDismissSeconds));
}

void ModuleHud::PressMenuPopupButton(s32 button)
{
    if (!m_MenuPopupActive)
        return;
    m_MenuPopupActive = false;
    m_LastPopupButton = button;
    SceneLog::Write("hud menu-popup button %d", static_cast<int>(button));
}

} // namespace Entities
