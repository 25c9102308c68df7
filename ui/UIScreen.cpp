/*
 * Ties a KyvScreen to its table row: the constructor takes name and sizes from the table and
 * registers itself there. The show, hide and child-close callbacks then keep the two state flags.
 */
#include "ui/UIScreen.h"

#include <string>

#include "ui/UIScreenManager.h"

namespace Mirel::UI
{

UIScreen::UIScreen(u32 screenID)
    : Kyv::KyvScreen(
          UIScreenManager::GetScreenNameFromScreenEnum(static_cast<s32>(screenID)),
          static_cast<long>(UIScreenManager::GetScreenSizeFromScreenEnum(static_cast<s32>(screenID))),
          UIScreenManager::GetScreenSequenceSizeFromScreenEnum(static_cast<s32>(screenID)),
          Kyv::PRIORITY_SCREEN),
      m_screenID(screenID)
{
    SetScreen(UIScreenManager::GetScreenNameFromScreenEnum(static_cast<s32>(screenID)));
    GetListener().SetAllEvents(true);
    GetListener().SetAllControllers(true);
    static_cast<void>(UIScreenManager::RegisterKyvScreenClass(screenID, this));
}

void UIScreen::ShowAt(const char* path)
{
    // A null path becomes an empty one, which HasScreenMovie takes as no movie.
    KyvScreen::ShowAt(std::string(path != nullptr ? path : "").substr(0, kMaxPath).c_str());
}

void UIScreen::OnShowComplete()
{
    m_IsShowing = true;
    m_IsOpened = true;
}

void UIScreen::OnHideComplete()
{
    // m_IsOpened stays as it is here; OnCloseChild is what clears it.
    m_IsShowing = false;
}

void UIScreen::OnCloseChild(Kyv::KyvScreen*)
{
    m_IsOpened = false;
}

void UIScreen::HandleInput(Kyv::eUIController, Kyv::eUIEvent) {}

} // namespace Mirel::UI
