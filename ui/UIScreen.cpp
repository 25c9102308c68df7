#include "ui/UIScreen.h"

#include "ui/KyvUiHost.h"
#include "ui/UIScreenManager.h"

namespace Mirel::UI
{

UIScreen::UIScreen(u32 screenID) : m_screenID(screenID)
{
    static_cast<void>(UIScreenManager::RegisterKyvScreenClass(screenID, this));
}

void UIScreen::Open(UIScreen*, const char* level)
{
    if (level == nullptr || level[0] == 0)
        return;
    if (const char* name = UIScreenManager::GetScreenNameFromScreenEnum(static_cast<s32>(m_screenID)))
        Kyv::KyvUiHost::Load(name, level);
    ShowAt(level);
}

void UIScreen::ShowAt(const char* path)
{
    m_Path = std::string(path != nullptr ? path : "").substr(0, kMaxPath);
    OnShowComplete();
}

void UIScreen::Close(u32)
{
    m_Path.clear();
    OnHideComplete();
}

void UIScreen::OnShowComplete()
{
    m_IsShowing = true;
    m_IsOpened = true;
}

void UIScreen::OnHideComplete()
{
    m_IsShowing = false;
}

void UIScreen::OnCloseChild(UIScreen*)
{
    m_IsOpened = false;
}

void UIScreen::HandleInput(u32, u32) {}

} // namespace Mirel::UI
