/*
 * Runs scene actions in the manager's two slots and fires the single trigger each one carries. Per
 * frame the manager calls an action's Update, then UpdateTrigger; a false answer from the latter
 * leads to Deinit and an empty slot. Since an action has one trigger, arming a new one replaces
 * the old, and a chain of steps is made by arming the next from inside Trigger. NextDue reads the
 * same trigger fields to tell how long the updates can wait without missing anything.
 */
#include "game/TQAction.h"

#include "foundation/loop/Clocks.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQTicks.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "rules/state/TQBasePlayer.h"

namespace Tenz
{

cTQActionManager gTQActionManager;

namespace
{
// Ticks of the active game clock, seconds from now: the offset is truncated
// once and added to the tick count, so no precision goes with a large clock.
cTime TicksFromNow(f32 seconds)
{
    // At 4000 ticks a second, 0.5 gives 2000; going through s64 lets a negative offset wrap to a
    // time already past.
    const s64 offset = static_cast<s64>(static_cast<f64>(seconds) * cTime::kTicksPerSecond);
    return KESTRA::Clocks::GetActiveGameClock() + cTime(static_cast<u32>(offset));
}

// The controller slots read, in order, and the codes they give.
constexpr struct
{
    u32 slot;
    s32 code;
} kButtonCodes[] = {{14, 0}, {9, 9}, {11, 11}, {10, 10}, {8, 12}};
constexpr s32 kNoInput = 6;
} // namespace

bool cTQAction::UpdateTrigger(const cTime& time)
{
    if (!mTrigger.active)
        return true;
    switch (mTrigger.state)
    {
    case TIME:
        if (!HasCome(mTrigger.triggerOnTime, time))
            return true;
        // Disarmed before the call, not after, so that a SetTrigger or SetFinished made inside
        // Trigger stays armed.
        mTrigger.active = false;
        Trigger();
        return true;
    case FUNC:
        if (mTrigger.pFunc == nullptr || !mTrigger.pFunc())
            return true;
        mTrigger.active = false;
        Trigger();
        return true;
    case FINISH:
    {
        // A function takes precedence over the time, so SetFinished with seconds has to clear
        // pFunc.
        const bool done =
            mTrigger.pFunc != nullptr ? mTrigger.pFunc() : HasCome(mTrigger.triggerOnTime, time);
        if (!done)
            return true;
        mTrigger.active = false;
        return false;
    }
    }
    return true;
}

void cTQAction::SetTrigger(f32 seconds)
{
    mTrigger.active = true;
    mTrigger.state = TIME;
    mTrigger.pFunc = nullptr;
    mTrigger.triggerOnTime = TicksFromNow(seconds);
}

void cTQAction::SetTrigger(TriggerFunction function)
{
    mTrigger.active = true;
    mTrigger.state = FUNC;
    mTrigger.pFunc = function;
}

void cTQAction::SetFinished(f32 seconds)
{
    mTrigger.active = true;
    mTrigger.state = FINISH;
    mTrigger.pFunc = nullptr;
    mTrigger.triggerOnTime = TicksFromNow(seconds);
}

void cTQAction::SetFinished(TriggerFunction function)
{
    mTrigger.active = true;
    mTrigger.state = FINISH;
    mTrigger.pFunc = function;
}

bool cTQAction::CameraWaitCallback()
{
    return true;
}

bool cTQAction::FadeCallBack()
{
    return !FE::gFadeScreen.IsFading();
}

bool cTQAction::PopupWaitCallback()
{
    return !gTQGameSceneMessageBox.m_bPausedForMessage || gTQGameSceneMessageBox.m_bNonModal;
}

s32 cTQAction::ReadButtons(const cTQBasePlayer* player, bool pressedThisFrame)
{
    if (gTQGameSceneMessageBox.IsShowingDialog() || player == nullptr)
        return kNoInput;
    const auto* input = Jx::Input::InputManManager::GetSingleton();
    const s32 controller =
        input != nullptr ? input->GetControllerIndexFromPlayerIndex(player->GetPlayerID()) : -1;
    if (controller < 0)
        return kNoInput;
    const Jx::Input::ControllerState& state = input->GetControllerState(static_cast<u32>(controller));
    // The first table entry that matches wins, so slot 14 beats the directions when several are
    // down in one frame.
    for (const auto& button : kButtonCodes)
    {
        if (state.mState[button.slot] != 0.0f && (!pressedThisFrame || state.mChangedOn[button.slot]))
            return button.code;
    }
    return kNoInput;
}

s32 cTQAction::GetPlayerButtonPress(const cTQBasePlayer* player)
{
    return ReadButtons(player, true);
}

s32 cTQAction::GetPlayerButtonState(const cTQBasePlayer* player)
{
    return ReadButtons(player, false);
}

bool cTQAction::GetArmedTime(cTime& out) const
{
    // FUNC is tested too, since a FUNC trigger with a null function is armed but has no time to
    // report.
    if (!mTrigger.active || mTrigger.pFunc != nullptr || mTrigger.state == FUNC)
        return false;
    out = mTrigger.triggerOnTime;
    return true;
}

bool cTQActionManager::SetAction(cTQAction* action)
{
    if (action == nullptr)
        return false;
    if (IsActionActive(action))
        return true;
    for (cTQAction*& slot : mpCurrentAction)
    {
        if (slot != nullptr)
            continue;
        slot = action;
        // The slot is filled and the old trigger cleared before Init, so Init can arm a trigger of
        // its own or start a second action in the other slot.
        action->mTrigger.active = false;
        action->Init();
        return true;
    }
    // quirk: a third action is dropped without a word; the caller hears of it.
    return false;
}

void cTQActionManager::Update(const cTime& time)
{
    for (cTQAction*& slot : mpCurrentAction)
    {
        cTQAction* action = slot;
        if (action == nullptr)
            continue;
        action->Update(time);
        if (!action->UpdateTrigger(time))
        {
            m_pEnding = action;
            action->Deinit();
            m_pEnding = nullptr;
            // Freed only after Deinit, so an action started from within Deinit finds this slot
            // taken and goes to the other one if that is free.
            slot = nullptr;
        }
    }
}

void cTQActionManager::Render(const void* scene, const cTime& time)
{
    for (cTQAction* action : mpCurrentAction)
    {
        if (action != nullptr)
            action->Render(scene, time);
    }
}

void cTQActionManager::CancelCurrentAction()
{
    // quirk: no Deinit; the actions keep their fields until their next Init.
    for (cTQAction*& slot : mpCurrentAction)
    {
        if (slot != nullptr)
            slot->mTrigger.active = false;
        slot = nullptr;
    }
}

// With now at 8000, an action armed for 10000 gives 10000 alone, but 8000 once the other slot
// polls a function. Times already past are raised to now, and out is left untouched when the
// answer is false.
bool cTQActionManager::NextDue(const cTime& now, cTime& out) const
{
    bool any = false;
    for (const cTQAction* action : mpCurrentAction)
    {
        if (action == nullptr)
            continue;
        cTime due;
        if (action->GetArmedTime(due))
            due = HasCome(due, now) ? now : due;
        else if (action->mTrigger.active || !action->NextUpdate(now, due))
        {
            // A polled function is looked at every frame; an action that
            // waits for nothing of its own time adds nothing.
            if (!action->mTrigger.active)
                continue;
            due = now;
        }
        else if (HasCome(due, now))
            due = now;
        if (!any || IsBefore(due, out))
            out = due;
        any = true;
    }
    return any;
}

} // namespace Tenz
