#include "input/InputManManager.h"

#include "input/InputMan/InputMan.h"

namespace Jx::Input
{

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
    if (controller < kControllerCount)
        m_States[controller] = state;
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
