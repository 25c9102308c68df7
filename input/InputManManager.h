// The input package's manager: a module that turns the four remotes into one
// state record per controller each step, and the game's services around them
// (the player map, rumble with a duration, battery icons, the pointer,
// acceleration histories, connection notices).
//
// Init starts the input package (gInputMan over the remote library); when it
// does not start, Init answers eCALL_FAILURE and the records are left alone.
// Each step then polls the remotes, takes the connection notices the package
// left, and for each controller copies its 67 values into its record with an
// edge flag per value against the previous step (a button is pressed on a step
// when it reads non-zero with mChangedOn set). While the pause screen is shown
// the values go to the pause records instead and the live values read zero;
// while a system menu is up, or the controller-changed popup holds the game,
// they all read zero, so a button held across a menu is released as it opens
// and pressed again as it closes.
//
// Trace channel "input" names the slots that turned on and off at each step.
//
// In play the remotes are buttons only: a connected remote is switched to
// pointer mode 0 and data format 0, and every attachment is read as a plain
// remote (its slots keep the last values they had). The HOME menu switches them
// back to the pointer. A connection change opens a 60 ms window in which the
// HOME menu holds input back.
//
// Before the package runs (the table program, tests without remotes) a caller
// may write a record itself with SetControllerState(c, state); once the package
// runs each step's records come from the remotes. Main thread only, except
// DeviceNotifyFunc (the package's callbacks, under the interrupt lock).
#pragma once

#include <atomic>

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "input/InputMan/Controller.h"
#include "input/InputNeighbours.h"
#include "platform/wpad/KPAD.h"

namespace Jx::Input
{

class Device;
struct Event;

// One controller's inputs on this step: a value per slot (non-zero while held;
// slots 0 and 1 are the stick, -1 to 1) and whether the slot turned on or off
// on this step. Slot 67 is never written.
struct ControllerState
{
    static constexpr u32 kNumSlots = 68;

    f32 mState[kNumSlots] = {};
    bool mChangedOn[kNumSlots] = {};
    bool mChangedOff[kNumSlots] = {};
};

class InputManManager final : public iModule, public BasicSingleton<InputManManager>
{
public:
    static constexpr u32 kControllerCount = 4;
    static constexpr u32 kAccelHistorySize = 64;
    static constexpr s32 kDeviceChangeWindowMs = 60;
    static constexpr f32 kBatteryCheckSeconds = 1.0f;
    static constexpr f32 kBatteryPauseSeconds = 3.0f;
    // The controller that drives single-controller menus (0-3).
    static s32 mActiveController;

    InputManManager() : BasicSingleton<InputManManager>(this) {}
    ~InputManManager() override;

    const char* GetpModuleName() const override { return "InputManManager"; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;

    [[nodiscard]] bool IsActive() const { return m_bActive; }

    // Live record of controller c; any c of 4 or more (-1 too) reads controller 3.
    [[nodiscard]] const ControllerState& GetControllerState(u32 controller) const
    {
        return m_States[Clamp(controller)];
    }
    [[nodiscard]] const ControllerState& GetPauseControllerState(u32 controller) const
    {
        return m_PauseStates[Clamp(controller)];
    }
    // Writes controller c's record for this step (ignored above 3, and once the
    // package runs the next step overwrites it); pushes its accelerations onto
    // the histories.
    void SetControllerState(u32 controller, const ControllerState& state);
    // The same for controller c's pause record (what the pause screen reads).
    void SetPauseControllerState(u32 controller, const ControllerState& state)
    {
        if (controller < kControllerCount)
            m_PauseStates[controller] = state;
    }

    // Whether the controller's remote is connected (false outside 0-3).
    [[nodiscard]] bool IsControllerConnected(s32 controller) const;
    [[nodiscard]] bool ControllerConnected(u32 controller) const
    {
        return controller < kControllerCount && IsControllerConnected(static_cast<s32>(controller));
    }
    // The controller of player p: the active controller while the save system
    // overrides the map; -1 for p outside 0-3.
    [[nodiscard]] s32 GetControllerIndexFromPlayerIndex(s32 player) const;
    // The first player on controller c, -1 when none.
    [[nodiscard]] s32 GetPlayerIndexFromControllerIndex(s32 controller) const;
    // Puts player p on controller c: false for p outside 0-3 or a controller
    // that is not connected. The profile-game form (a restored game) skips the
    // connection check.
    bool SetPlayerToControllerMap(s32 player, s32 controller);
    bool SetPlayerToControllerMapProfileGame(s32 player, s32 controller);
    static void SetActiveControllerIndex(u32 controller)
    {
        if (controller < kControllerCount)
            mActiveController = static_cast<s32>(controller);
    }
    static bool IsActiveControllerAssigned() { return true; }

    // The pointer of controller c from its record (slots 2, 3); false for no device.
    bool GetPointerPosition(u32 controller, f32& x, f32& y) const;
    // The pointer's roll read from the remote itself (slot 5); 0 for no device.
    [[nodiscard]] f32 GetPointerRotation(u32 controller) const;
    // The 64 accelerations of controller c, newest first: the extension's for
    // which 1, the remote's for any other value (above 3: the last one).
    [[nodiscard]] const cVector* GetAccelHistory(u32 controller, u32 which) const;

    // Rumbles controller c at the strength for the seconds (0 or infinite:
    // until stopped; not a number: ends at the next step); false for a
    // controller outside 0-3.
    bool DoRumble(s32 controller, f32 seconds, f32 strength);
    // Every rumble off (the timers run on).
    void StopAllRumble();
    // The strength controller c's rumble unit was last set to.
    [[nodiscard]] f32 GetRumbleStrength(u32 controller) const;
    [[nodiscard]] f32 GetRumbleSecondsLeft(u32 controller) const
    {
        return controller < kControllerCount ? m_RumbleTimer[controller] : 0.0f;
    }

    // 0 inside (-band, band), else the rest scaled back to 0..1.
    static f32 DeadBand(f32 value, f32 band);
    void ConstructHBMControllerData(HBMControllerData& data);
    // Controller c's connection changed less than 60 ms ago (false above 3).
    [[nodiscard]] bool ShouldWePauseInputDueToDeviceChangeFunc(u32 controller) const
    {
        return controller < kControllerCount && m_DeviceChangeEvent[controller];
    }
    [[nodiscard]] bool IsCheckingBatteries() const { return m_CheckBatteries; }
    // Whether the next step has work of its own: the last step saw a value
    // turn on or off, a connection notice waits or its window is open, or a
    // rumble timer runs. Otherwise only the remotes' next event can change a
    // record.
    [[nodiscard]] bool WantsNextStep() const;
    // The earliest time at which the module has work of its own without new
    // input from the remotes: the last step's time while a connection notice
    // waits, else the end of a connection window or of a timed rumble; false
    // when there is none. The step after a change is not among them: it only
    // clears edge flags, which a reader sees once the module steps before it.
    [[nodiscard]] bool NextOwnWork(cTime& at) const;
    // Whether the last step saw a value turn on or off.
    [[nodiscard]] bool ChangedLastStep() const { return m_bActive && m_bChangedLastStep; }

    // The package's callbacks.
    static void DeviceNotifyFunc(Device* device, bool available, void* context);
    static void InputSuspensionFunc(bool, void*) {}
    static void InputEventFunc(const Event*, void*) {}

private:
    struct ControllerNotification
    {
        Device* pDevice = nullptr;
        bool bAvailable = false;
        void* pContext = nullptr;
        std::atomic<bool> bHasChanged{false};
    };

    static u32 Clamp(u32 controller)
    {
        return controller < kControllerCount ? controller : kControllerCount - 1;
    }
    void TakeNotification(u32 controller);
    void DeviceChangeFunc(Device* device, bool available);
    // The record controller c's reading goes to while the pause screen is as
    // given: the pause screen's own while it is shown, else the live one.
    [[nodiscard]] ControllerState& ReadingRecord(u32 controller, IInputNeighbours::PauseScreen screen)
    {
        return screen == IInputNeighbours::PauseScreen::kActive ? m_PauseStates[controller]
                                                                : m_States[controller];
    }
    // The step's reading of controller c, already copied into its record
    // (ReadingRecord): the other record cleared, a held game's reading
    // cleared, then the edges.
    void SetControllerStateFromDevice(u32 controller, IInputNeighbours::PauseScreen screen);
    void UpdateEdges(u32 controller, ControllerState& state);
    static void TraceEdges(u32 controller, const ControllerState& state);
    // NextOwnWork's times, once a controller has a notice, window or rumble.
    [[nodiscard]] bool EarliestOwnWork(cTime& at) const;
    void UpdateRumble(const cTime& now, u32 controller);
    void UpdateAccelHistory(u32 controller, u32 which);
    void UpdateBatteryStatus(u32 controller);
    void KeepPointerMode(u32 controller);
    void UpdateDeviceChangeWindow(const cTime& now, u32 controller);
    void UpdateBatteryPhase(const cTime& now);

    bool m_bActive = false;
    bool m_bChangedLastStep = false;
    u32 m_NumActiveControllers = 0;
    cTime m_LastTime;
    cTime m_Now; // the step under way
    ControllerState m_States[kControllerCount];
    ControllerState m_PauseStates[kControllerCount];
    f32 m_LastState[kControllerCount][ControllerState::kNumSlots] = {};
    f32 m_RumbleTimer[kControllerCount] = {};
    cVector m_AccelHistory[2][kControllerCount][kAccelHistorySize];
    // How many entries from the newest hold the newest one's bits (at least).
    u8 m_AccelSame[2][kControllerCount] = {};
    static_assert(kAccelHistorySize <= 0xff);
    s32 m_PlayerToControllerMapping[kControllerCount] = {};
    bool m_CheckBatteries = false;
    bool m_BatteryPhaseStarted = false;
    cTime m_BatteryPhaseEnd;
    ControllerNotification m_ControllerNotifications[kControllerCount];
    bool m_DeviceChangeEvent[kControllerCount] = {};
    bool m_DeviceTimerRunning[kControllerCount] = {};
    s32 m_DeviceTimerLeftMs[kControllerCount] = {};
    cTime m_DeviceTimerLast[kControllerCount];
};

} // namespace Jx::Input
