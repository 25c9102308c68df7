#include "game/world/ManagerTenuraKyv.h"

#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"

namespace Entities
{

ManagerTenuraKyv::ManagerTenuraKyv() : BasicSingleton<ManagerTenuraKyv>(this)
{
    for (s32& state : m_ScreenState)
        state = UISCREENSTATE_CLOSED;
}

void ManagerTenuraKyv::ProcessBeginPlayerMove(const Tenz::cTQPlayerState* current)
{
    const cTQTile* tile = current != nullptr ? current->GetCurrentTile() : nullptr;
    if (tile == nullptr)
        return;
    Tenz::gTQGameSceneMessageBox.DisplayMessagePopup(
        "T_CurrentPlayerMovingTo",
        {Tenz::Locale::StringParam(current->GetName()), Tenz::Locale::StringParam(tile->GetName())}, true);
}

void ManagerTenuraKyv::ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* current)
{
    const cTQTile* tile = current != nullptr ? current->GetCurrentTile() : nullptr;
    if (tile == nullptr)
        return;
    m_DeedShown = static_cast<s32>(tile->GetTileID());
    SceneLog::Write("hud deed %d", static_cast<int>(m_DeedShown));
}

bool ManagerTenuraKyv::SetLastButtonPressed(s32 button)
{
    if (button <= kNoButtonOnStack || button >= kButtonTotal)
        return false;
    m_ButtonPresses.push_front(button);
    if (m_ButtonPresses.size() > kMaxQueuedButtons)
        m_ButtonPresses.pop_back();
    return true;
}

s32 ManagerTenuraKyv::GetLastButtonPressed() const
{
    return m_ButtonPresses.empty() ? kButtonTotal : m_ButtonPresses.front();
}

s32 ManagerTenuraKyv::GetLastButtonPressAndClearQueue()
{
    const s32 button = GetLastButtonPressed();
    m_ButtonPresses.clear();
    return button;
}

bool ManagerTenuraKyv::IsLastButtonPressClearQueue(s32 button)
{
    if (GetLastButtonPressed() != button)
        return false;
    m_ButtonPresses.clear();
    return true;
}

bool ManagerTenuraKyv::RegisterScreenModule(s32 screen, ModuleBase* module)
{
    if (screen < 0 || screen >= kMaxScreens)
        return false;
    const bool wasEmpty = s_ScreenModules[screen] == nullptr;
    s_ScreenModules[screen] = module;
    return wasEmpty;
}

bool ManagerTenuraKyv::DeregisterScreenModule(s32 screen)
{
    if (screen < 0 || screen >= kMaxScreens)
        return false;
    const bool held = s_ScreenModules[screen] != nullptr;
    s_ScreenModules[screen] = nullptr;
    return held;
}

bool ManagerTenuraKyv::SetUiScreenState(s32 screen, s32 state)
{
    if (screen < 0 || screen >= kStatedScreens || state < UISCREENSTATE_OPENED ||
        state > UISCREENSTATE_CLOSED)
        return false;
    m_ScreenState[screen] = state;
    return true;
}

s32 ManagerTenuraKyv::GetUiScreenState(s32 screen) const
{
    return screen >= 0 && screen < kStatedScreens ? m_ScreenState[screen] : UISCREENSTATE_INVALID;
}

bool ManagerTenuraKyv::HasUiScreenClosed(s32 screen) const
{
    return screen >= kStatedScreens || GetUiScreenState(screen) == UISCREENSTATE_CLOSED;
}

bool ManagerTenuraKyv::CallOpenScreen(s32 screen)
{
    if (screen < 0 || screen >= kStatedScreens || s_ScreenMovieCall == nullptr)
        return false;
    if (!s_ScreenMovieCall(screen, "OpenScreen"))
        return false;
    m_ScreenState[screen] = UISCREENSTATE_OPENED;
    return true;
}

bool ManagerTenuraKyv::CallCloseScreen(s32 screen)
{
    if (screen < 0 || screen >= kStatedScreens)
        return false;
    m_ScreenState[screen] = UISCREENSTATE_PENDING_CLOSE;
    return s_ScreenMovieCall != nullptr && s_ScreenMovieCall(screen, "CloseScreen");
}

namespace
{
// The in-game menu states: pausing and its options are not front-end menus.
bool IsUnstackedMenuState(s32 state)
{
    return state == 6 || state == 17;
}
} // namespace

void ManagerTenuraKyv::PushMenuState(s32 state)
{
    if (IsUnstackedMenuState(state) || (!m_MenuStack.empty() && m_MenuStack.back() == state))
        return;
    if (state >= 0 && state < kNoMenuState)
        m_MenuStack.push_back(state);
}

bool ManagerTenuraKyv::IsCorruptPersonaDatabase()
{
    const ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    m_IsPersonaDatabaseCorrupt = avatars != nullptr && avatars->IsPersonaDatabaseCorrupt();
    return m_IsPersonaDatabaseCorrupt;
}

s32 ManagerTenuraKyv::PopMenuState(s32 state)
{
    if (IsUnstackedMenuState(state))
        return kNoMenuState;
    if (m_MenuStack.empty())
        return kNoMenuState;
    m_PreviousMenuState = m_MenuStack.back();
    m_MenuStack.pop_back();
    return m_PreviousMenuState;
}

} // namespace Entities
