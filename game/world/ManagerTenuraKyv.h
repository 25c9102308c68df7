// The game's side of the UI movies: a module that feeds the heads-up display
// and formats money for it, knows the human client its screens act for, and
// follows the current player's moves (a non-modal note in the game message
// box; the deed of the square reached, which the heads-up display shows once
// it exists); it also keeps the queue of UI button presses that the screens
// push and the front end's flow scripts poll. Created with the game's own
// services; the screens come with the game UI. Main thread only.
#pragma once

#include <deque>
#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "rules/PresenterUIManager.h"

namespace Tenz
{
class cTQCPlayerClient;
}

namespace Entities
{

class ModuleBase;

class ManagerTenuraKyv final : public iModule,
                               public BasicSingleton<ManagerTenuraKyv>,
                               public Tenz::iTQPresenterUIManager
{
public:
    static constexpr s32 kNoDeed = -1;
    // The button ids of the queue; 0 and kButtonTotal are no button.
    static constexpr s32 kNoButtonOnStack = 0;
    static constexpr s32 kSavedGameCancelButton = 42;
    static constexpr s32 kSavedGameSlotSelectedButton = 43;
    static constexpr s32 kButtonTotal = 64;
    // The queue keeps this many presses; an older one is dropped.
    static constexpr u32 kMaxQueuedButtons = 16;

    ManagerTenuraKyv();

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraKyv"; }

    // The human client the accounts and trade screens act for.
    void RegisterTQCPlayerClient(Tenz::cTQCPlayerClient* client) { m_pPlayerClient = client; }
    [[nodiscard]] Tenz::cTQCPlayerClient* GetRegisteredTQCPlayerClient() const { return m_pPlayerClient; }

    void ProcessBeginPlayerMove(const Tenz::cTQPlayerState* current) override;
    void ProcessPlayerReachedDestination(const Tenz::cTQPlayerState* current) override;
    // The square whose deed the display was last asked to show.
    [[nodiscard]] s32 GetDeedShown() const { return m_DeedShown; }
    // The display's deed goes (a throw of the dice hides it).
    void HideDeed() { m_DeedShown = kNoDeed; }

    // The button goes to the front of the queue; 0 and ids of kButtonTotal or
    // more are refused (false).
    bool SetLastButtonPressed(s32 button);
    // The newest button, kButtonTotal when the queue is empty.
    [[nodiscard]] s32 GetLastButtonPressed() const;
    [[nodiscard]] s32 GetLastButtonPressAndClearQueue();
    // When the newest button is this one the queue is emptied and the answer
    // is true; otherwise nothing changes.
    bool IsLastButtonPressClearQueue(s32 button);
    void ClearButtonQueue() { m_ButtonPresses.clear(); }

    // The front end's menu states, a stack the menus push and pop as the
    // player goes deeper and comes back (the menu background's title is not
    // built from it yet). The two in-game menu states are never stacked.
    static constexpr s32 kNoMenuState = 29;
    static constexpr s32 kGameSetupRulesMenu = 4;
    static constexpr s32 kOnlineGameSetupRulesMenu = 19;
    static constexpr s32 kEnterRulesetNameMenu = 28;
    // A state equal to the top is not pushed again; a state of kNoMenuState
    // or more is not pushed.
    void PushMenuState(s32 state);
    // The top (kNoMenuState when empty), which becomes the previous state.
    s32 PopMenuState(s32 state);
    // The top, 0 when empty.
    [[nodiscard]] s32 GetCurrentMenuState() const { return m_MenuStack.empty() ? 0 : m_MenuStack.back(); }
    [[nodiscard]] s32 GetPreviousMenuStackState() const { return m_PreviousMenuState; }
    [[nodiscard]] u32 GetMenuStackSize() const { return static_cast<u32>(m_MenuStack.size()); }
    void ClearMenuStackStack()
    {
        m_PreviousMenuState = kNoMenuState;
        m_MenuStack.clear();
    }

    // The main menu's two remembered list positions (0: the main list, 1:
    // the online sub-menu), both 0 at first. Another index stores nothing
    // and reads 0.
    static constexpr u32 kLastButtonIndexes = 2;
    void SetLastButtonIndex(u32 index, u32 value)
    {
        if (index < kLastButtonIndexes)
            m_LastButtonIndex[index] = value;
    }
    [[nodiscard]] u32 GetLastButtonIndex(u32 index) const
    {
        return index < kLastButtonIndexes ? m_LastButtonIndex[index] : 0;
    }

    // The screen modules, one slot per UI screen id (0 to kMaxScreens - 1).
    // The slots outlive the manager: a screen's module registers itself on
    // creation and goes from its slot when it goes. Ids outside the slots are
    // refused.
    static constexpr s32 kMaxScreens = 64;
    // True when the slot was empty; the module is stored either way.
    static bool RegisterScreenModule(s32 screen, ModuleBase* module);
    // Empties the slot; whether it held a module.
    static bool DeregisterScreenModule(s32 screen);
    [[nodiscard]] static ModuleBase* GetScreenModule(s32 screen)
    {
        return screen >= 0 && screen < kMaxScreens ? s_ScreenModules[screen] : nullptr;
    }

    // Each screen's state, for ids 0 to kStatedScreens - 1: closed at the
    // manager's construction, opened when its movie is told to open, pending
    // close when told to close, closed when the movie reports its close
    // animation ended.
    enum UiScreenStateType : s32
    {
        UISCREENSTATE_INVALID = -1,
        UISCREENSTATE_OPENED = 0,
        UISCREENSTATE_PENDING_CLOSE = 1,
        UISCREENSTATE_CLOSED = 2,
    };
    static constexpr s32 kStatedScreens = 56;
    // False for an id or state outside the table.
    bool SetUiScreenState(s32 screen, s32 state);
    bool SetUiScreenStateOpen(s32 screen) { return SetUiScreenState(screen, UISCREENSTATE_OPENED); }
    bool SetUiScreenPendingClose(s32 screen) { return SetUiScreenState(screen, UISCREENSTATE_PENDING_CLOSE); }
    bool SetUiScreenFinishedClosing(s32 screen) { return SetUiScreenState(screen, UISCREENSTATE_CLOSED); }
    // UISCREENSTATE_INVALID outside the table.
    [[nodiscard]] s32 GetUiScreenState(s32 screen) const;
    // Also true for an id past the table.
    [[nodiscard]] bool HasUiScreenClosed(s32 screen) const;

    // How the manager calls a screen's movie function without arguments: the
    // UI screen layer installs it (it sits above the game). Answers whether
    // the call was made.
    using ScreenMovieCall = bool (*)(s32 screen, const char* function);
    static void SetScreenMovieCall(ScreenMovieCall call) { s_ScreenMovieCall = call; }
    // "OpenScreen" to the screen's movie; the screen counts as opened when
    // the call was made. False outside the table or without the UI layer.
    bool CallOpenScreen(s32 screen);
    // "CloseScreen" to the screen's movie; the screen is pending close
    // whether or not the call was made. False outside the table or without
    // the UI layer.
    bool CallCloseScreen(s32 screen);

    // A headquarters sequence is playing (the flow scripts say so; the
    // script native also clears the heads-up display's deed and overlay).
    void InHQSequence(bool on) { m_InHQSequence = on; }
    [[nodiscard]] bool IsInHQSequence() const { return m_InHQSequence; }
    // Asks the avatar renderer whether the console's avatar database is
    // damaged and keeps the answer (false without the renderer).
    bool IsCorruptPersonaDatabase();

private:
    Tenz::cTQCPlayerClient* m_pPlayerClient = nullptr;
    std::deque<s32> m_ButtonPresses; // newest first
    s32 m_DeedShown = kNoDeed;
    s32 m_ScreenState[kStatedScreens];
    u32 m_LastButtonIndex[kLastButtonIndexes] = {};
    std::vector<s32> m_MenuStack; // bottom first
    s32 m_PreviousMenuState = kNoMenuState;
    bool m_InHQSequence = false;
    bool m_IsPersonaDatabaseCorrupt = false;
    static inline ModuleBase* s_ScreenModules[kMaxScreens] = {};
    static inline ScreenMovieCall s_ScreenMovieCall = nullptr;
};

} // namespace Entities
