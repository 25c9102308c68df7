#include "input/InputManManager.h"

#include <algorithm>

#include "input/InputMan/InputMan.h"

namespace Jx::Input
{

s32 InputManManager::mActiveController = 0;

eCallResult InputManManager::Init()
{
    m_bStarted = gInputMan.Init(Jx::Allocator::ICoreAllocator::GetDefaultAllocator());
    if (!m_bStarted)
        return eCALL_FAILURE;
    SetInputMan(&gInputMan);
    gInputMan.mbEnableBatteryCheck = true;
    return eCALL_SUCCESS;
}

eCallResult InputManManager::SimUpdate(const cTime&)
{
    if (m_bStarted)
        gInputMan.PollDevices();
    return eCALL_SUCCESS;
}

void InputManManager::StopAllRumble()
{
    for (bool& rumble : m_Rumble)
    {
        rumble = false;
    }
}

bool InputManManager::DoRumble(s32 controller, f32 strength, f32 seconds)
{
    if (controller < 0 || controller >= static_cast<s32>(kControllerCount) || seconds <= 0.0f)
        return false;
    m_Rumble[controller] = true;
    m_RumbleStrength[controller] = strength;
    return true;
}

void InputManManager::SetControllerState(u32 controller, const ControllerState& state)
{
    if (controller >= kControllerCount)
        return;
    m_States[controller] = state;
    for (u32 which = 0; which < 2; ++which)
    {
        cVector* history = m_AccelHistory[which][controller];
        std::copy_backward(history, history + kAccelHistorySize - 1, history + kAccelHistorySize);
        const u32 slot = which == 0 ? 24 : 33;
        history[0].Set(state.mState[slot], state.mState[slot + 1], state.mState[slot + 2]);
    }
}

bool InputManManager::IsControllerConnected(s32 controller) const
{
    if (controller < 0 || controller >= static_cast<s32>(kControllerCount) || !m_bStarted)
        return false;
    const Device* device = gInputMan.GetDevice(kDeviceTypeController, static_cast<u32>(controller));
    return device != nullptr && device->IsAvailable();
}

void InputManManager::GetPointerPosition(u32 controller, f32& x, f32& y) const
{
    const ControllerState& state = GetControllerState(controller);
    x = state.mState[2];
    y = state.mState[3];
}

const cVector* InputManManager::GetAccelHistory(u32 controller, u32 which) const
{
    return m_AccelHistory[which == 1 ? 1 : 0]
                         [controller < kControllerCount ? controller : kControllerCount - 1];
}

s32 InputManManager::GetControllerIndexFromPlayerIndex(s32 player) const
{
    if (player < 0 || player >= static_cast<s32>(kControllerCount))
        return -1;
    return m_PlayerController[player];
}

void InputManManager::SetPlayerToControllerMap(s32 player, s32 controller)
{
    if (player >= 0 && player < static_cast<s32>(kControllerCount))
        m_PlayerController[player] = controller;
}

} // namespace Jx::Input
