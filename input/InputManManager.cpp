/*
 * Runs the game's controllers one step at a time on top of gInputMan. SimUpdate polls the package,
 * takes the device notices its callback has left, reads the controllers into their records, and
 * then derives edges, rumble, acceleration histories, battery icons and pointer mode from them.
 * The game's own state (pause screen, menus, popups, players) comes in through the installed
 * neighbours, or neutral ones when none are set. WantsNextStep and NextOwnWork tell the caller
 * whether and when another step has work to do. The last part maps players to controllers.
 */
#include "input/InputManManager.h"
#include "input/RemoteSpeaker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "input/InputMan/InputMan.h"
#include "input/InputNeighbours.h"
#include "platform/os/OSInterrupt.h"
#include "platform/wpad/WPAD.h"

namespace Jx::Input
{

namespace
{
// Answers whenever nothing is installed, so callers of InputNeighbours never have to test for
// null.
IInputNeighbours gNeutralNeighbours;
// Installed by start-up on the main thread; the reset check also asks from
// the disc-error thread.
std::atomic<IInputNeighbours*> gpNeighbours{nullptr};

Controller* ControllerDevice(u32 controller)
{
    return gInputMan.GetController(controller);
}

// The attachment codes the game reads as a plain remote.
bool IsAttachment(u32 type)
{
    return type == Controller::kTypeNunchuk || type == Controller::kTypeClassic || type == 3 ||
           type == Controller::kTypeUnsupported;
}
} // namespace

IInputNeighbours& InputNeighbours()
{
    // The acquire pairs with the release half of the exchange in SetInputNeighbours: a thread that
    // sees the new pointer also sees the object behind it fully built.
    IInputNeighbours* installed = gpNeighbours.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : gNeutralNeighbours;
}

// Hands back the previous neighbours so that the caller can put them back later. Null returns to
// the neutral ones. Only the pointer is kept, so the object must outlive its installation.
IInputNeighbours* SetInputNeighbours(IInputNeighbours* neighbours)
{
    return gpNeighbours.exchange(neighbours, std::memory_order_acq_rel);
}

// Stands in for every player's controller while the neighbours report a controller override; see
// GetControllerIndexFromPlayerIndex.
s32 InputManManager::mActiveController = 0;

InputManManager::~InputManManager()
{
    if (m_bActive)
        static_cast<void>(DeInit());
}

// On failure m_bActive stays false and SimUpdate then does nothing but run the rumble timers and
// note the time.
eCallResult InputManManager::Init()
{
    mActiveController = 0;
    m_LastTime = cTime();
    if (!gInputMan.Init(Jx::Allocator::ICoreAllocator::GetDefaultAllocator()))
    {
        m_bActive = false;
        return eCALL_FAILURE;
    }
    SetInputMan(&gInputMan);
    gInputMan.mbEnableBatteryCheck = true;
    // Registering reports each controller once: four notices wait for the
    // first step.
    gInputMan.RegisterDeviceChangeCallback(&InputManManager::DeviceNotifyFunc, false, nullptr);
    gInputMan.RegisterInputSuspensionCallback(&InputManManager::InputSuspensionFunc, false, nullptr);
    gInputMan.RegisterEventCallback(kDeviceTypeAny, &InputManManager::InputEventFunc, nullptr);
    m_NumActiveControllers = 0;
    for (u32 c = 0; c < kControllerCount; ++c)
    {
        if (ControllerConnected(c))
            ++m_NumActiveControllers;
        // The last values start at zero along with the record, so a button already held at the
        // first reading counts as turned on there.
        m_States[c] = ControllerState();
        std::fill(std::begin(m_LastState[c]), std::end(m_LastState[c]), 0.0f);
        for (u32 h = 0; h < 2; ++h)
        {
            std::fill(std::begin(m_AccelHistory[h][c]), std::end(m_AccelHistory[h][c]), cVector());
            // The history was just filled with one value, and a full count says so;
            // UpdateAccelHistory may then skip equal samples from the start.
            m_AccelSame[h][c] = kAccelHistorySize;
        }
        m_RumbleTimer[c] = 0.0f;
        m_DeviceChangeEvent[c] = false;
    }
    m_bActive = true;
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    return eCALL_SUCCESS;
}

// A repeated call finds m_bActive false and only returns success, which lets the destructor follow
// an explicit DeInit.
eCallResult InputManManager::DeInit()
{
    if (m_bActive)
    {
        gInputMan.RegisterDeviceChangeCallback(nullptr, false, nullptr);
        gInputMan.Shutdown();
    }
    m_bActive = false;
    return eCALL_SUCCESS;
}

eCallResult InputManManager::SimUpdate(const cTime& now)
{
    // Set before the notices are taken, because DeviceChangeFunc stamps the start of its window
    // with m_Now.
    m_Now = now;
    // Cleared once per step, before the controllers; UpdateEdges then only ever adds to it.
    m_bChangedLastStep = false;
    IInputNeighbours::PauseScreen screen{};
    if (m_bActive)
    {
        gInputMan.PollDevices();
        for (u32 c = 0; c < kControllerCount; ++c)
            TakeNotification(c);
        // Every controller's reading at once, under one lock: nothing below
        // changes a controller's slots before its reading is taken.
        screen = InputNeighbours().GetPauseScreen();
        // The same screen value picks the record here and again in SetControllerStateFromDevice.
        // Asking the neighbours twice could fill one record and work out the edges of another.
        f32* readings[kControllerCount] = {};
        for (u32 c = 0; c < kControllerCount; ++c)
            readings[c] = ReadingRecord(c, screen).mState;
        gInputMan.GetControllerStates(readings);
    }
    for (u32 c = 0; c < kControllerCount; ++c)
    {
        if (m_bActive)
            SetControllerStateFromDevice(c, screen);
        // Outside the active test on purpose of the loop's order: a timer still runs down while
        // the package is not active, and the rest of the body is then skipped.
        UpdateRumble(now, c);
        if (!m_bActive)
            continue;
        // The histories sample m_States, so they come after the reading has been settled. While
        // the pause screen is shown they take in zeros.
        UpdateAccelHistory(c, 0);
        UpdateAccelHistory(c, 1);
        if (m_CheckBatteries)
            UpdateBatteryStatus(c);
        if (ControllerConnected(c))
        {
            KeepPointerMode(c);
            UpdateDeviceChangeWindow(now, c);
        }
    }
    if (m_bActive)
    {
        // Comes after the loop so that every controller sees the same m_CheckBatteries within a
        // step.
        UpdateBatteryPhase(now);
        gRemoteSpeaker.Update(static_cast<u32>(now.ToMs()));
    }
    // Last, since UpdateRumble measures the step's length from the old value.
    m_LastTime = now;
    return eCALL_SUCCESS;
}

// Takes the record as given, edge flags included, and adds one sample to each history. m_LastState
// is left alone, so the next device reading is still compared with the last device reading.
void InputManManager::SetControllerState(u32 controller, const ControllerState& state)
{
    if (controller >= kControllerCount)
        return;
    m_States[controller] = state;
    UpdateAccelHistory(controller, 0);
    UpdateAccelHistory(controller, 1);
}

// Expects the reading to be in the record already. It blanks the record not in use, blanks the
// reading too when a menu or popup holds the game, and only then works out the edges.
void InputManManager::SetControllerStateFromDevice(u32 c, IInputNeighbours::PauseScreen screen)
{
    IInputNeighbours& game = InputNeighbours();
    ControllerState* destination = &ReadingRecord(c, screen);
    switch (screen)
    {
    case IInputNeighbours::PauseScreen::kActive:
        // quirk: the live values read zero while the pause screen is shown, but
        // their edge flags keep what they last said; readers test both.
        std::fill(std::begin(m_States[c].mState), std::end(m_States[c].mState), 0.0f);
        break;
    case IInputNeighbours::PauseScreen::kInactive:
        std::fill(std::begin(m_PauseStates[c].mState), std::end(m_PauseStates[c].mState), 0.0f);
        break;
    case IInputNeighbours::PauseScreen::kNone:
        break;
    }
    // Zeroing before UpdateEdges makes a held button turn off when the menu opens and turn on
    // again if it is still held when the menu closes. After UpdateEdges the flags would contradict
    // the values.
    if (game.InSystemMenu() || game.ControllerPopupHoldsGame())
        std::fill(std::begin(destination->mState), std::end(destination->mState), 0.0f);
    UpdateEdges(c, *destination);
    if (Trace::Enabled(Trace::kInput))
        TraceEdges(c, *destination);
}

void InputManManager::TraceEdges(u32 c, const ControllerState& state)
{
    // "controller 0 on 14 16 off 8": the slots that turned on and off this step.
    char line[400];
    u32 at = 0;
    bool any = false;
    for (const bool on : {true, false})
    {
        bool named = false;
        // Each pass writes at most 15 characters, \" off\" plus a space and ten digits, and a
        // terminator. Stopping with 16 bytes or fewer left means snprintf never truncates, so its
        // return value can be added to the position.
        for (u32 k = 0; k + 1 < ControllerState::kNumSlots && at + 16 < sizeof line; ++k)
        {
            if ((on ? state.mChangedOn[k] : state.mChangedOff[k]) == false)
                continue;
            if (!named)
                at += static_cast<u32>(std::snprintf(line + at, sizeof line - at, " %s", on ? "on" : "off"));
            named = any = true;
            at += static_cast<u32>(std::snprintf(line + at, sizeof line - at, " %u", k));
        }
    }
    if (any)
        Trace::Line(Trace::kInput, "controller %u%s", c, line);
}

// An edge is a slot going between zero and non-zero, and its flag lives for one step. The last
// values are kept per controller, not per record, so a button held while the pause screen opens
// gives no new edge there.
void InputManManager::UpdateEdges(u32 c, ControllerState& state)
{
    constexpr u32 kEdgeSlots = ControllerState::kNumSlots - 1;
    // CopySlots below works in the package's slot count; the two must agree or part of the last
    // reading would go stale.
    static_assert(kEdgeSlots == Controller::kNumSlots);
    f32* last = m_LastState[c];
    std::fill_n(state.mChangedOn, kEdgeSlots, false);
    std::fill_n(state.mChangedOff, kEdgeSlots, false);
    // Most steps read what the last one did: no slot turns on or off.
    if (std::memcmp(state.mState, last, sizeof(f32) * kEdgeSlots) == 0)
        return;
    // The rest change in a few slots: only a slot whose value moved can turn
    // on or off, so two slots whose bits both stayed are passed over at once
    // (the pair past the last edge slot reads the record's spare slot). Then
    // the reading becomes the last one.
    static_assert(ControllerState::kNumSlots % 2 == 0 && kEdgeSlots < ControllerState::kNumSlots);
    bool changed = false;
    for (u32 pair = 0; pair < kEdgeSlots; pair += 2)
    {
        u64 now = 0;
        u64 before = 0;
        std::memcpy(&now, state.mState + pair, sizeof now);
        std::memcpy(&before, last + pair, sizeof before);
        if (now == before)
            continue;
        for (u32 k = pair; k < pair + 2 && k < kEdgeSlots; ++k)
        {
            // The bits may differ while the values do not, as with 0.0 and -0.0; that is no
            // change. The bound on k also keeps the spare slot from ever getting an edge.
            if (state.mState[k] == last[k])
                continue;
            // Going from 0.3 to 0.7 sets neither flag and does not count as a change; going from
            // 0.3 to 0 sets mChangedOff.
            const bool on = state.mState[k] != 0.0f;
            const bool was = last[k] != 0.0f;
            state.mChangedOn[k] = on && !was;
            state.mChangedOff[k] = was && !on;
            changed = changed || on != was;
        }
    }
    Controller::CopySlots(last, state.mState);
    // Joined with the earlier value, or a quiet controller would wipe out the change of one
    // handled before it in the same step.
    m_bChangedLastStep = m_bChangedLastStep || changed;
}

// Only records the notice; the work waits for TakeNotification in the step. Each controller has
// one place for it, so of several notices between two steps the latest alone is acted on.
void InputManManager::DeviceNotifyFunc(Device* device, bool available, void* context)
{
    InputManManager* self = GetSingleton();
    if (device == nullptr || self == nullptr)
        return;
    DeviceInfo info;
    device->GetDeviceInfo(info);
    if (info.mnIndex >= kControllerCount)
        return;
    // The package calls from its callbacks under the interrupt lock; the step
    // takes the notice under it too, and the pending flag is set last.
    const bool level = OSDisableInterrupts();
    ControllerNotification& n = self->m_ControllerNotifications[info.mnIndex];
    n.pDevice = device;
    n.bAvailable = available;
    n.pContext = context;
    n.bHasChanged.store(true, std::memory_order_release);
    OSRestoreInterrupts(level);
}

void InputManManager::TakeNotification(u32 c)
{
    ControllerNotification& n = m_ControllerNotifications[c];
    // A look without the lock, as most steps find nothing pending.
    if (!n.bHasChanged.load(std::memory_order_acquire))
        return;
    const bool level = OSDisableInterrupts();
    // Clearing the flag and copying the fields under one lock keeps them together: a notice that
    // arrives afterwards sets the flag again and is taken next step. The lock is released before
    // DeviceChangeFunc, which calls into the game and WPAD.
    n.bHasChanged.store(false, std::memory_order_relaxed);
    Device* device = n.pDevice;
    const bool available = n.bAvailable;
    OSRestoreInterrupts(level);
    if (device != nullptr)
        DeviceChangeFunc(device, available);
}

void InputManManager::DeviceChangeFunc(Device* device, bool available)
{
    IInputNeighbours& game = InputNeighbours();
    DeviceInfo info;
    device->GetDeviceInfo(info);
    // The game hears of every device, even one whose type or index the code below passes over.
    game.ControllerChanged(info, available);
    if (info.mnIndex < kControllerCount)
    {
        // A further notice inside the window starts its full length again.
        m_DeviceChangeEvent[info.mnIndex] = true;
        m_DeviceTimerRunning[info.mnIndex] = true;
        m_DeviceTimerLeftMs[info.mnIndex] = kDeviceChangeWindowMs;
        m_DeviceTimerLast[info.mnIndex] = m_Now;
    }
    // The cast below holds only for the controller type, so this test must stay ahead of it.
    if (info.mDeviceType != kDeviceTypeController || info.mnIndex >= kControllerCount)
        return;
    Controller* controller = static_cast<Controller*>(device);
    const s32 chan = static_cast<s32>(info.mnIndex);
    const bool attachment = IsAttachment(controller->GetControllerType());
    // Outside the home button menu an attachment or a running pointer is put back to plain
    // buttons. Inside it only an attachment needs work, to get the pointer format; a plain remote
    // with its pointer on is already as the menu wants it.
    if (attachment || WPADIsDpdEnabled(chan))
    {
        if (!game.InHomeButtonMenu())
        {
            WPADControlDpd(chan, WPAD_DPD_OFF, nullptr);
            WPADSetDataFormat(chan, WPAD_FMT_BUTTONS);
            controller->SetControllerType(Controller::kTypeRemote);
        }
        else if (attachment)
        {
            WPADControlDpd(chan, WPAD_DPD_EXPANDED, nullptr);
            WPADSetDataFormat(chan, WPAD_FMT_CORE);
            controller->SetControllerType(Controller::kTypeRemote);
        }
    }
}

// Compares the pointer's state with what the menu needs and calls WPAD only when they disagree.
// SimUpdate asks for connected controllers only, which is why the device is used here without a
// null test.
void InputManManager::KeepPointerMode(u32 c)
{
    Controller* controller = ControllerDevice(c);
    const s32 chan = static_cast<s32>(c);
    const bool pointer = WPADIsDpdEnabled(chan);
    const bool menu = InputNeighbours().InHomeButtonMenu();
    if (pointer && !menu)
    {
        controller->SetControllerType(Controller::kTypeRemote);
        WPADControlDpd(chan, WPAD_DPD_OFF, nullptr);
        WPADSetDataFormat(chan, WPAD_FMT_BUTTONS);
    }
    else if (!pointer && menu)
    {
        controller->SetControllerType(Controller::kTypeRemote);
        WPADControlDpd(chan, WPAD_DPD_EXPANDED, nullptr);
        WPADSetDataFormat(chan, WPAD_FMT_CORE);
    }
}

void InputManManager::UpdateDeviceChangeWindow(const cTime& now, u32 c)
{
    // quirk: the window runs only while the controller is connected, so the
    // bit of a controller lost inside it stays set until it comes back.
    if (m_DeviceChangeEvent[c] && m_DeviceTimerRunning[c])
    {
        // Only the time since the previous look is taken off, so the time spent disconnected is
        // charged in one piece at the first step after the controller returns.
        m_DeviceTimerLeftMs[c] -= (now - m_DeviceTimerLast[c]).ToMs();
        m_DeviceTimerLast[c] = now;
        // With 25 ms left, a step 16 ms later leaves 9 and closes the window. EarliestOwnWork
        // subtracts 9 to match this limit, so the two must change together.
        if (m_DeviceTimerLeftMs[c] < 10)
        {
            m_DeviceTimerRunning[c] = false;
            m_DeviceChangeEvent[c] = false;
        }
    }
    else if (!m_DeviceTimerRunning[c])
    {
        m_DeviceTimerLeftMs[c] = 0;
        m_DeviceChangeEvent[c] = false;
    }
}

void InputManManager::UpdateRumble(const cTime& now, u32 c)
{
    // Exactly zero means that no timer runs, which is also how DoRumble stores an endless rumble.
    if (m_RumbleTimer[c] == 0.0f)
        return;
    m_RumbleTimer[c] -= now.GetTimeDiffSeconds(m_LastTime);
    if (m_RumbleTimer[c] <= 0.0f)
    {
        // The timer is cleared even when the device has no feedback any more; otherwise
        // WantsNextStep would go on asking for steps.
        if (Feedback* feedback = gInputMan.GetDeviceFeedback(kDeviceTypeController, c))
            feedback->SetState(0, 0.0f);
        m_RumbleTimer[c] = 0.0f;
    }
}

void InputManManager::UpdateAccelHistory(u32 c, u32 which)
{
    const u32 h = which == 1 ? 1 : 0;
    cVector* history = m_AccelHistory[h][c];
    // The first of three neighbouring slots: 24 to 26 for history 0, 33 to 35 for history 1.
    const u32 slot = h == 0 ? 24 : 33;
    const ControllerState& state = m_States[c];
    cVector sample;
    sample.Set(state.mState[slot], state.mState[slot + 1], state.mState[slot + 2]);
    // A history that holds one sample throughout takes that sample again
    // unchanged: the shift would move equal bits.
    u8& same = m_AccelSame[h][c];
    // Compared bit by bit with the newest sample. The count in same says how many entries from the
    // front are equal; at kAccelHistorySize the whole history is.
    const bool repeat = std::memcmp(&sample, &history[0], sizeof(cVector)) == 0;
    if (repeat && same == kAccelHistorySize)
        return;
    // The ranges overlap towards higher indices, so the copy has to run from the back; a forward
    // copy would spread the first entry over all. The oldest sample drops out.
    std::copy_backward(history, history + kAccelHistorySize - 1, history + kAccelHistorySize);
    history[0] = sample;
    // A different sample starts the count at 1. The early return above keeps it from passing
    // kAccelHistorySize.
    same = repeat ? static_cast<u8>(same + 1) : 1;
}

void InputManManager::UpdateBatteryStatus(u32 c)
{
    IInputNeighbours& game = InputNeighbours();
    if (!game.WantsBatteryChecks() || !m_CheckBatteries)
        return;
    // The query goes out before the connection and popup tests, so it does not depend on whether
    // an icon can be shown.
    gInputMan.QueryBatteryStatus(static_cast<s32>(c));
    if (!ControllerConnected(c) || !game.HasBatteryPopup())
        return;
    if (game.HasGameState())
    {
        // Only a person's controller shows it: a computer player's, or one no
        // player is on, shows nothing.
        const s32 player = GetPlayerIndexFromControllerIndex(static_cast<s32>(c));
        if (player < 0)
            return;
        const s32 type = game.GetPlayerType(player);
        // Only a type above 0 stops here; 0 and negative values go on to the icon.
        if (type >= 0 && type != 0)
            return;
    }
    switch (ControllerDevice(c)->GetBatteryStatus())
    {
    case kBatteryStatusLow:
        game.ShowLowBatteryIcon(c, false);
        break;
    case kBatteryStatusCritical:
        game.ShowLowBatteryIcon(c, true);
        break;
    case kBatteryStatusOK:
        game.HideLowBatteryIcon(c);
        break;
    // Leaves the icon as it is, shown or hidden, until a known status comes in.
    case kBatteryStatusUnknown:
        break;
    }
}

// Switches between a checking phase and a pause. The first call finds no phase started and begins
// one at once.
void InputManManager::UpdateBatteryPhase(const cTime& now)
{
    if (m_BatteryPhaseStarted && (m_BatteryPhaseEnd - now).m_Ticks > 0)
        return;
    IInputNeighbours& game = InputNeighbours();
    // The checking phase is ending: its icons go now, because UpdateBatteryStatus is not called
    // during the pause and could not hide them.
    if (m_CheckBatteries && game.HasBatteryPopup())
        for (u32 c = 0; c < kControllerCount; ++c)
            game.HideLowBatteryIcon(c);
    // m_CheckBatteries still describes the phase that ends, so true picks the length of the pause
    // that follows. It must be flipped after this line.
    const f32 length = m_CheckBatteries ? kBatteryPauseSeconds : kBatteryCheckSeconds;
    m_BatteryPhaseEnd = now + cTime(length, nullptr);
    m_BatteryPhaseStarted = true;
    m_CheckBatteries = !m_CheckBatteries;
}

bool InputManManager::WantsNextStep() const
{
    if (!m_bActive)
        return false;
    // Edge flags are cleared only by the next UpdateEdges, so a step that set some needs one more
    // after it.
    if (m_bChangedLastStep)
        return true;
    // Tests for any non-zero timer, unlike NextOwnWork: a timer set to -1 by DoRumble also needs a
    // step to stop it. A device window counts only while connected, as it does not run otherwise.
    for (u32 c = 0; c < kControllerCount; ++c)
        if (m_RumbleTimer[c] != 0.0f || (m_DeviceTimerRunning[c] && ControllerConnected(c)) ||
            m_ControllerNotifications[c].bHasChanged.load(std::memory_order_acquire))
            return true;
    return false;
}

// Writes the time to at only when it returns true; the caller's value is otherwise untouched.
bool InputManManager::NextOwnWork(cTime& at) const
{
    if (!m_bActive)
        return false;
    // Most questions find no notice, open window or rumble at all: a look at
    // each controller's three before any time is worked out.
    bool maybe = false;
    for (u32 c = 0; c < kControllerCount; ++c)
        maybe = maybe || m_ControllerNotifications[c].bHasChanged.load(std::memory_order_acquire) ||
                (m_DeviceTimerRunning[c] && ControllerConnected(c)) || m_RumbleTimer[c] > 0.0f;
    return maybe && EarliestOwnWork(at);
}

bool InputManManager::EarliestOwnWork(cTime& at) const
{
    bool any = false;
    const auto earlier = [&](const cTime& t)
    {
        // The first candidate is taken whatever at holds, since that is still the caller's value;
        // later ones must be earlier to replace it.
        if (!any || (t - at).m_Ticks < 0)
            at = t;
        any = true;
    };
    for (u32 c = 0; c < kControllerCount; ++c)
    {
        // A waiting notice is due already, which the time of the last step expresses.
        if (m_ControllerNotifications[c].bHasChanged.load(std::memory_order_acquire))
            earlier(m_LastTime);
        // The window closes at the first step under 10 ms before its end.
        if (m_DeviceTimerRunning[c] && ControllerConnected(c))
            earlier(m_DeviceTimerLast[c] +
                    cTime::FromMs(static_cast<u32>(std::max(m_DeviceTimerLeftMs[c] - 9, 0))));
        // A tick past the truncated seconds, so that the step there stops it.
        if (m_RumbleTimer[c] > 0.0f)
            earlier(m_LastTime + cTime(m_RumbleTimer[c], nullptr) + cTime(1u));
    }
    return any;
}

bool InputManManager::IsControllerConnected(s32 controller) const
{
    // Negative and too large indices count as not connected; SetPlayerToControllerMap leans on
    // this to turn them away.
    if (controller < 0 || controller >= static_cast<s32>(kControllerCount) || !m_bActive)
        return false;
    // The controller's own answer, not the device's: asked for every
    // controller at each next-work question, it needs no virtual call.
    const Controller* device = ControllerDevice(static_cast<u32>(controller));
    return device != nullptr && device->IsAvailable();
}

// Reads the live record, so the position is zero while the pause screen is shown. On a bad index x
// and y are left unchanged.
bool InputManManager::GetPointerPosition(u32 controller, f32& x, f32& y) const
{
    if (controller >= kControllerCount)
        return false;
    const ControllerState& state = m_States[controller];
    x = state.mState[2];
    y = state.mState[3];
    return true;
}

f32 InputManManager::GetPointerRotation(u32 controller) const
{
    const Controller* device = controller < kControllerCount ? ControllerDevice(controller) : nullptr;
    if (device == nullptr)
        return 0.0f;
    // Before the package runs the record is the only pointer there is.
    return m_bActive ? device->GetInputValue(Controller::kFirstInputId + 5, false)
                     : m_States[controller].mState[5];
}

// The newest sample comes first. The pointer leads into the manager's own array, whose contents
// shift as later samples arrive.
const cVector* InputManManager::GetAccelHistory(u32 controller, u32 which) const
{
    return m_AccelHistory[which == 1 ? 1 : 0][Clamp(controller)];
}

// A new call replaces the running timer, so the latest duration counts. A negative index or a
// controller without feedback changes nothing and returns false.
bool InputManManager::DoRumble(s32 controller, f32 seconds, f32 strength)
{
    Feedback* feedback =
        controller >= 0 ? gInputMan.GetDeviceFeedback(kDeviceTypeController, static_cast<u32>(controller))
                        : nullptr;
    if (feedback == nullptr)
        return false;
    // quirk: 0 seconds starts a rumble no timer stops (as does an infinite
    // time); a time that is not a number ends at the next step, as one of 0
    // or less past does.
    m_RumbleTimer[controller] =
        std::isnan(seconds) ? -1.0f : (std::isinf(seconds) && seconds > 0.0f ? 0.0f : seconds);
    feedback->SetState(0, strength);
    return true;
}

// Leaves the timers alone; one still running goes on to its end and sets the strength to zero once
// more.
void InputManManager::StopAllRumble()
{
    for (u32 c = 0; c < kControllerCount; ++c)
        if (Feedback* feedback = gInputMan.GetDeviceFeedback(kDeviceTypeController, c))
            feedback->SetState(0, 0.0f);
}

f32 InputManManager::GetRumbleStrength(u32 controller) const
{
    const Feedback* feedback = gInputMan.GetDeviceFeedback(kDeviceTypeController, controller);
    return feedback != nullptr ? feedback->GetStrength() : 0.0f;
}

// Cuts out the band and stretches the rest so that the result starts from 0 at its edge and still
// reaches 1. With a band of 0.2, 0.1 gives 0, 0.6 gives 0.5, -0.6 gives -0.5 and 1 gives 1. The
// band must stay below 1, or the divisor reaches zero.
f32 InputManManager::DeadBand(f32 value, f32 band)
{
    if (-band < value && value < band)
        return 0.0f;
    return value >= 0.0f ? (value - band) / (1.0f - band) : (value + band) / (1.0f - band);
}

void InputManManager::ConstructHBMControllerData(HBMControllerData& data)
{
    gInputMan.ConstructHBMControllerData(data);
}

s32 InputManManager::GetControllerIndexFromPlayerIndex(s32 player) const
{
    // Comes before the range test, so under the override even an invalid player gets the active
    // controller.
    if (InputNeighbours().ControllerOverride())
        return mActiveController;
    if (player < 0 || player >= static_cast<s32>(kControllerCount))
        return -1;
    return m_PlayerToControllerMapping[player];
}

// Searches the map backwards; when two players share a controller the lower player index is
// returned.
s32 InputManManager::GetPlayerIndexFromControllerIndex(s32 controller) const
{
    for (s32 p = 0; p < static_cast<s32>(kControllerCount); ++p)
        if (m_PlayerToControllerMapping[p] == controller)
            return p;
    return -1;
}

// Refuses a controller that is not connected and keeps the old mapping then. Another player
// already on the same controller is not moved off it.
bool InputManManager::SetPlayerToControllerMap(s32 player, s32 controller)
{
    if (player < 0 || player >= static_cast<s32>(kControllerCount) || !IsControllerConnected(controller))
        return false;
    m_PlayerToControllerMapping[player] = controller;
    return true;
}

// Stores the controller without asking whether it is connected, so unlike SetPlayerToControllerMap
// it can also record one that is absent.
bool InputManManager::SetPlayerToControllerMapProfileGame(s32 player, s32 controller)
{
    if (player < 0 || player >= static_cast<s32>(kControllerCount))
        return false;
    m_PlayerToControllerMapping[player] = controller;
    return true;
}

} // namespace Jx::Input
