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

    ManagerTenuraKyv() : BasicSingleton<ManagerTenuraKyv>(this) {}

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

    // The front end's menu stack (TenuraMainMenuState values, bottom first).
    // Push puts a state below kMenuStateNone on top unless it is on top
    // already; Pop takes the top off, keeps it as the previous state and
    // answers it (kMenuStateNone for an empty stack). The pre-game landing
    // menus (6 and 17) are never pushed or popped. The menu background's
    // title, which follows the top, is not built.
    static constexpr s32 kMenuStateEnterRulesetName = 28;
    static constexpr s32 kMenuStateNone = 29;
    void PushMenuState(s32 state);
    s32 PopMenuState(s32 state);
    [[nodiscard]] s32 GetTopMenuState() const
    {
        return m_MenuStack.empty() ? kMenuStateNone : m_MenuStack.back();
    }
    [[nodiscard]] s32 GetPreviousMenuState() const { return m_PreviousMenuState; }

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

    // The module that runs UI screen id (0 to kMaxScreens - 1), null for none
    // or another id. A screen's module sets itself on creation and clears its
    // entry when it goes.
    static constexpr s32 kMaxScreens = 64;
    static void SetScreenModule(s32 screen, ModuleBase* module)
    {
        if (screen >= 0 && screen < kMaxScreens)
            s_ScreenModules[screen] = module;
    }
    [[nodiscard]] static ModuleBase* GetScreenModule(s32 screen)
    {
        return screen >= 0 && screen < kMaxScreens ? s_ScreenModules[screen] : nullptr;
    }

private:
    std::vector<s32> m_MenuStack;
    s32 m_PreviousMenuState = kMenuStateNone;
    Tenz::cTQCPlayerClient* m_pPlayerClient = nullptr;
    std::deque<s32> m_ButtonPresses; // newest first
    s32 m_DeedShown = kNoDeed;
    static inline ModuleBase* s_ScreenModules[kMaxScreens] = {};
};

} // namespace Entities
