// The input package's manager: a module that reads the four remotes into one
// state record per controller each frame, with rumble.
//
// Created and initialised with the game services. Init starts the input
// package (gInputMan, over the remote library) and answers eCALL_FAILURE when it
// does not start; each step polls it, so the remotes are sampled. The game
// does not read them yet: every controller reads as nothing pressed, unless a
// caller feeds a state record through SetControllerState (a scripted seat does,
// in place of the remote). Player p uses controller p until
// SetPlayerToControllerMap says otherwise. The pointer and its roll read as
// the record's pointer slots (2, 3 and 5); each record fed pushes its remote
// (24-26) and extension (33-35) accelerations onto the controller's two
// histories, newest first. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "input/InputMan/Controller.h"

namespace Jx::Input
{

// One controller's inputs on this frame: a value per slot (non-zero while
// held; slots 0 and 1 are the stick, -1 to 1) and whether the slot turned on or
// off on this frame.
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
    // The controller that last gave input (the pointer's roll is its).
    static s32 mActiveController;

    InputManManager() : BasicSingleton<InputManManager>(this) {}

    const char* GetpModuleName() const override { return "Jx::Input::InputManManager"; }
    eCallResult Init() override;
    eCallResult SimUpdate(const cTime& time) override;

    // Rumble of the four remotes off.
    void StopAllRumble();
    bool IsRumbling(u32 controller) const { return controller < kControllerCount && m_Rumble[controller]; }
    // Starts the controller's rumble; false for a controller outside 0-3.
    bool DoRumble(s32 controller, f32 strength, f32 seconds);
    [[nodiscard]] f32 GetLastRumbleStrength(u32 controller) const
    {
        return controller < kControllerCount ? m_RumbleStrength[controller] : 0.0f;
    }

    // The state record of controller c (above 3: the last one).
    [[nodiscard]] const ControllerState& GetControllerState(u32 controller) const
    {
        return m_States[controller < kControllerCount ? controller : kControllerCount - 1];
    }
    // Replaces the state of controller c for this frame (ignored above 3).
    void SetControllerState(u32 controller, const ControllerState& state);
    // The controller of a player seat (0-3), -1 when none or out of range.
    [[nodiscard]] s32 GetControllerIndexFromPlayerIndex(s32 player) const;
    void SetPlayerToControllerMap(s32 player, s32 controller);
    // Whether the controller's remote is connected (false outside 0-3).
    [[nodiscard]] bool IsControllerConnected(s32 controller) const;
    // The pointer of controller c (above 3: the last one).
    void GetPointerPosition(u32 controller, f32& x, f32& y) const;
    [[nodiscard]] f32 GetPointerRotation(u32 controller) const
    {
        return GetControllerState(controller).mState[5];
    }
    // The 64 accelerations of controller c, newest first: the extension's for
    // which 1, the remote's for any other value (above 3: the last one).
    [[nodiscard]] const cVector* GetAccelHistory(u32 controller, u32 which) const;

private:
    bool m_Rumble[kControllerCount] = {};
    f32 m_RumbleStrength[kControllerCount] = {};
    ControllerState m_States[kControllerCount];
    cVector m_AccelHistory[2][kControllerCount][kAccelHistorySize];
    s32 m_PlayerController[kControllerCount] = {0, 1, 2, 3};
    bool m_bStarted = false;
};

} // namespace Jx::Input
