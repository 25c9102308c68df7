// Presses that reach the game as a person's do: through the remote library's
// twin, the input package and the input module's step, so the records, their
// edge flags and the buttons-only switch in play are the program's own.
//
// The helper starts the module it is given on a clean library with the
// stepped clock, connects remotes 0 .. count - 1 and puts player p on remote
// p; each Step moves the platform clock 40 ms on (eight samples) and steps the
// module. Slots name the buttons as the slot table does (8 left ... 18 HOME).
#pragma once

#include <initializer_list>

#include <gtest/gtest.h>

#include "input/InputManManager.h"
#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

namespace WPADTest
{

class RemotePresses
{
public:
    static constexpr u32 kStepMs = 40;

    RemotePresses(Jx::Input::InputManManager& input, u32 remotes) : m_Input(input)
    {
        OSUseSteppedClock(true);
        WPADHostReset();
        m_bStarted = m_Input.Init() == eCALL_SUCCESS;
        EXPECT_TRUE(m_bStarted) << "the remote library's twin did not come up";
        for (u32 r = 0; r < remotes && r < Jx::Input::InputManManager::kControllerCount; ++r)
            WPADHostConnect(static_cast<s32>(r));
        // The connections, their notices and the buttons-only switch.
        Step(3);
        for (u32 r = 0; r < remotes && r < Jx::Input::InputManManager::kControllerCount; ++r)
            EXPECT_TRUE(m_Input.SetPlayerToControllerMap(static_cast<s32>(r), static_cast<s32>(r)));
    }
    ~RemotePresses()
    {
        if (m_bStarted)
            static_cast<void>(m_Input.DeInit());
        WPADHostReset();
        OSUseSteppedClock(false);
    }
    RemotePresses(const RemotePresses&) = delete;
    RemotePresses& operator=(const RemotePresses&) = delete;

    // The button of a slot of the slot table (0 for a slot that is no button).
    static u16 ButtonOfSlot(u32 slot)
    {
        static constexpr u16 kButtons[] = {WPAD_BUTTON_LEFT, WPAD_BUTTON_UP,    WPAD_BUTTON_RIGHT,
                                           WPAD_BUTTON_DOWN, WPAD_BUTTON_MINUS, WPAD_BUTTON_PLUS,
                                           WPAD_BUTTON_1,    WPAD_BUTTON_2,     WPAD_BUTTON_A,
                                           WPAD_BUTTON_B,    WPAD_BUTTON_HOME};
        return slot >= 8 && slot <= 18 ? kButtons[slot - 8] : 0;
    }
    static u16 ButtonsOfSlots(std::initializer_list<u32> slots)
    {
        u16 buttons = 0;
        for (u32 slot : slots)
            buttons = static_cast<u16>(buttons | ButtonOfSlot(slot));
        return buttons;
    }

    void Press(u32 remote, u16 buttons) { WPADHostPress(static_cast<s32>(remote), buttons); }
    void Release(u32 remote, u16 buttons) { WPADHostRelease(static_cast<s32>(remote), buttons); }
    // The remotes sample on through n steps of 40 ms, the module stepping
    // after each.
    void Step(u32 n = 1)
    {
        for (u32 i = 0; i < n; ++i)
        {
            OSAdvanceClock(OSMillisecondsToTicks(kStepMs));
            m_NowMs += kStepMs;
            static_cast<void>(m_Input.SimUpdate(cTime::FromMs(m_NowMs)));
        }
    }
    // This step's buttons of a remote: those pressed turn on now (a step with
    // them released comes first when they were down), those held are down
    // from before (a step with them down comes first when they were up), the
    // rest are up.
    void Buttons(u32 remote, u16 pressed, u16 held)
    {
        const u16 down = m_Down[remote % 4];
        const u16 first = static_cast<u16>(held | (down & ~pressed & held));
        if ((down & pressed) != 0 || (held & ~down) != 0 || (down & ~(pressed | held)) != 0)
        {
            Release(remote, static_cast<u16>(~first));
            Press(remote, first);
            Step();
        }
        Release(remote, static_cast<u16>(~(pressed | held)));
        Press(remote, static_cast<u16>(pressed | held));
        Step();
        m_Down[remote % 4] = static_cast<u16>(pressed | held);
    }

private:
    Jx::Input::InputManManager& m_Input;
    bool m_bStarted = false;
    u32 m_NowMs = 0;
    u16 m_Down[4] = {};
};

} // namespace WPADTest
