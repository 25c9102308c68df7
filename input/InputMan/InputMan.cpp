/*
 * Ties the remotes, the mice and keyboards built on top of them, and the rumble units into one
 * manager that the game polls. Init brings the remote library up and gives each controller its
 * place. From then on the library's callbacks drive the state: a connection starts plain sampling,
 * and an attachment report starts a negotiation of pointer mode, data format and ring that ends in
 * OnModeOn. PollDevices then updates the controllers and passes their pointer and availability on
 * to the mice. Callbacks and readers share the controllers, so the readers here take the interrupt
 * lock when mbDisableInterrupts is set.
 */
#include "input/InputMan/InputMan.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "input/InputMan/InterruptGuard.h"
#include "platform/os/OSFloatToInt.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"

namespace Jx::Input
{

// The library's hooks and callbacks carry no context pointer, so the static functions below find
// their manager here. The constructor sets it, and the manager built last wins.
InputMan* InputMan::mpInstance = nullptr;
InputMan gInputMan;

namespace
{
// The manager handed out to the game, kept apart from mpInstance: it stays null until SetInputMan
// is called, even though gInputMan already exists.
InputMan* s_pInputMan = nullptr;

// How long Init waits for the remote library to come up.
constexpr OSTime kReadyWait = OSSecondsToTicks(1);

// The pointer mode and data format each attachment is read in.
struct Target
{
    u32 mMode;
    u32 mFormat;
};
// Indexed by attachment code: 0 remote, 1 nunchuk, 2 classic. OnExtension lets no other code
// through to Negotiate, so the index needs no check there.
constexpr Target kTargets[3] = {
    {WPAD_DPD_EXPANDED, WPAD_FMT_CORE},
    {WPAD_DPD_STANDARD, WPAD_FMT_NUNCHUK},
    {WPAD_DPD_STANDARD, WPAD_FMT_CLASSIC},
};

void SyncDeviceCallback(s32 result, s32)
{
    if (result == WPAD_ERR_NONE)
        WPADStartSyncDevice();
}

void SimpleSyncCallback(s32 result, s32)
{
    if (result == WPAD_ERR_NONE)
        WPADStartSimpleSync();
}

void ClearDeviceCallback(s32 result)
{
    if (result == WPAD_ERR_NONE)
        WPADStartClearDevice();
}

// The sign is tested first, because the callbacks use the channel as an array index right after
// this.
bool ValidChannel(s32 channel)
{
    return channel >= 0 && channel < static_cast<s32>(InputMan::kDeviceCount);
}

// Widens byte by byte and ends with a zero; the caller provides the room. "Keyboard" takes 9 of a
// description's 64 characters, and what follows the zero is left as it was. Meant for plain ASCII,
// since each char is simply cast.
void CopyText(char16_t* out, const char* text)
{
    u32 i = 0;
    for (; text[i] != '\0'; ++i)
        out[i] = static_cast<char16_t>(text[i]);
    out[i] = 0;
}
} // namespace

InputMan* GetInputMan()
{
    return s_pInputMan;
}

// Hands back the manager set before, so a caller can put it back later. Nothing is created or
// destroyed here.
InputMan* SetInputMan(InputMan* manager)
{
    return std::exchange(s_pInputMan, manager);
}

void Keyboard::GetDeviceInfo(DeviceInfo& info) const
{
    info.mDeviceType = kDeviceTypeKeyboard;
    info.mnSubType = 0;
    info.mnIndex = mnIndex;
    CopyText(info.mDescription, "Keyboard");
}

// The bitset holds 64 keys per word: key 65 is bit 1 of word 1. Passing 1023 as modifiers accepts
// the key whatever modifiers are held.
bool Keyboard::IsKeyDown(u32 key, u32 modifiers) const
{
    if (key >= 256 || (mKeyBitset[key / 64] & (u64{1} << (key % 64))) == 0)
        return false;
    return modifiers == 1023 || (modifiers & 0x17) == mModifierMask;
}

// Toggle states live in the modifier mask, not in the key bitset, so a key can be toggled on while
// it is up. Keys other than these three have no toggle and answer false.
bool Keyboard::IsToggleKeySet(u32 key) const
{
    switch (key)
    {
    case 20:
        return (mModifierMask & 0x20) != 0;
    case 144:
        return (mModifierMask & 0x40) != 0;
    case 145:
        return (mModifierMask & 0x80) != 0;
    default:
        return false;
    }
}

bool Keyboard::GetState(bool keys[256]) const
{
    // The 64-bit one matters: key 200 is bit 8 of word 3, but key 63 needs a shift by 63, which a
    // 32-bit one could not take.
    for (u32 k = 0; k < 256; ++k)
        keys[k] = (mKeyBitset[k / 64] & (u64{1} << (k % 64))) != 0;
    return true;
}

void Keyboard::Reset()
{
    mModifierMask = 0;
    std::memset(mKeyBitset, 0, sizeof mKeyBitset);
}

void Keyboard::GetLocale(char16_t* out) const
{
    CopyText(out, "en-us");
}

void Mouse::GetDeviceInfo(DeviceInfo& info) const
{
    info.mDeviceType = kDeviceTypeMouse;
    info.mnSubType = 0;
    info.mnIndex = mnIndex;
    CopyText(info.mDescription, "Mouse");
}

void Mouse::GetRange(s32& xMin, s32& yMin, s32& xMax, s32& yMax) const
{
    xMin = mXMin;
    yMin = mYMin;
    xMax = mXMax;
    yMax = mYMax;
}

// The minimum belongs to the range, the maximum does not. The present position is not moved; the
// next SetPosition brings it inside.
void Mouse::SetRange(s32 xMin, s32 yMin, s32 xMax, s32 yMax)
{
    mXMin = xMin;
    mYMin = yMin;
    mXMax = xMax;
    mYMax = yMax;
}

bool Mouse::GetPosition(s32& x, s32& y) const
{
    x = mX;
    y = mY;
    return true;
}

// Clamps to the range with the maximum excluded: in a range of 0 to 640, x = 700 ends at 639. The
// upper clamp runs last, so it decides when the range is empty. PollDevices sets an absolute
// position each poll, which replaces whatever was set in between.
bool Mouse::SetPosition(s32 x, s32 y, bool relative)
{
    mX = relative ? mX + x : x;
    mY = relative ? mY + y : y;
    if (mX < mXMin)
        mX = mXMin;
    if (mY < mYMin)
        mY = mYMin;
    if (mX >= mXMax)
        mX = mXMax - 1;
    if (mY >= mYMax)
        mY = mYMax - 1;
    return true;
}

// The mouse made from a remote's pointer has a position but no buttons; GetState asks here for ids
// 1000 to 1004 and so reports five released buttons.
bool Mouse::IsButtonDown(u32) const
{
    return false;
}

bool Mouse::GetState(bool buttons[5]) const
{
    for (u32 i = 0; i < 5; ++i)
        buttons[i] = IsButtonDown(1000 + i);
    return true;
}

void Mouse::Reset()
{
    mX = (mXMin + mXMax) / 2;
    mY = (mYMin + mYMax) / 2;
}

InputMan::InputMan()
{
    mpInstance = this;
}

// Shutdown runs while mpInstance still points here, because blocks given back on the way go
// through FreeHook, which finds the allocator by it. The pointer is cleared only if no later
// manager has taken it over.
InputMan::~InputMan()
{
    Shutdown();
    if (mpInstance == this)
        mpInstance = nullptr;
}

// Gives the library memory from the manager's allocator. Null, the library's sign of a failed
// allocation, also covers a missing manager or allocator.
void* InputMan::AllocHook(u32 size)
{
    InputMan* m = mpInstance;
    if (m == nullptr || m->mpCoreAllocatorMEM2 == nullptr)
        return nullptr;
    return m->mpCoreAllocatorMEM2->Alloc(size, "Controller", 0, 0, 0);
}

// Answers 1 even when there was no allocator to give the block back to.
u8 InputMan::FreeHook(void* block)
{
    InputMan* m = mpInstance;
    if (m != nullptr && m->mpCoreAllocatorMEM2 != nullptr)
        m->mpCoreAllocatorMEM2->Free(block, 0);
    return 1;
}

// A second call while running answers true and keeps the first allocator. After a failure the flag
// is down again, so Init can be retried.
bool InputMan::Init(Jx::Allocator::ICoreAllocator* allocator)
{
    if (mbInitialized)
        return true;
    mbInitialized = true;
    // Must be set before the library starts, since AllocHook takes its memory from here.
    mpCoreAllocatorMEM2 = allocator;
    WPADRegisterAllocator(&AllocHook, &FreeHook);
    WPADInit();
    // The remote library comes up at once on this console; one that does not
    // within a second is a failure the caller handles. The wait is also
    // bounded by its looks (a second's worth of one a millisecond on a real
    // clock): a stepped clock nobody moves on would never end a wait on time
    // alone, so there it only yields.
    const OSTime start = OSGetTime();
    for (OSTime looks = 0; WPADGetStatus() != WPAD_STATE_ENABLED; ++looks)
    {
        if (OSGetTime() - start >= kReadyWait || looks >= kReadyWait / OSMillisecondsToTicks(1))
        {
            WPADShutdown();
            mbInitialized = false;
            return false;
        }
        if (OSIsClockStepped())
            OSYieldThread();
        else
            OSSleepTicks(OSMillisecondsToTicks(1));
    }
    for (u32 i = 0; i < kDeviceCount; ++i)
    {
        mWeightForRunningAvgInstances[i] = mWeightForRunningAvgEnterDeadZone;
        mFeedback[i].SetIndex(static_cast<u16>(i));
        mFeedback[i].MotorStopped(); // the library starts with every motor off
        // The back pointer and index go in before Init, whose reset touches availability, and that
        // depends on the manager's fake count. Init's answer is dropped on purpose of nothing
        // else: a controller without a ring has a null mpStatusIn, which the callbacks below test.
        mController[i].mpInputMan = this;
        mController[i].mnIndex = i;
        mController[i].Init();
    }
    WPADSetSyncDeviceCallback(&SyncDeviceCallback);
    WPADSetSimpleSyncCallback(&SimpleSyncCallback);
    WPADSetClearDeviceCallback(&ClearDeviceCallback);
    mbSensorBarAbove = WPADGetSensorBarPosition() == 1;
    for (u32 i = 0; i < kDeviceCount; ++i)
    {
        mMouse[i].mpInputMan = this;
        mMouse[i].mnIndex = i;
        mMouse[i].mbAvailable = false;
    }
    return true;
}

// Does nothing when not running, so the destructor may follow an explicit call. The controllers go
// first, while the library is still up.
bool InputMan::Shutdown()
{
    if (!mbInitialized)
        return true;
    for (Controller& c : mController)
        c.Shutdown();
    WPADShutdown();
    // A package shut down can be started again.
    mbInitialized = false;
    return true;
}

void InputMan::SetOption(s32 id, f32 value)
{
    const auto unit = [](f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    // A value that is not finite counts as 0. Users that narrow to a byte keep the low 8 bits, so
    // a fake count of 258 becomes 2.
    const auto whole = [](f32 v) { return std::isfinite(v) ? FloatToS32(v) : 0; };
    switch (id)
    {
    case 1:
        mfNoiseThreshold = unit(value);
        break;
    case 2:
        mfBinaryThreshold = unit(value);
        break;
    case 3:
        mbIgnoreStickDeadZone = value != 0.0f;
        break;
    case 4:
        mfAutomaticPollingRateMS = value;
        break;
    case 5:
        mnLogLevel = static_cast<s32>(whole(value));
        break;
    case 7:
        WPADSetAutoSleepTime(static_cast<u8>(whole(value)));
        break;
    case 8:
        mbDisableInterrupts = value != 0.0f;
        break;
    case 9:
        mbKPADCoordinates = value != 0.0f;
        break;
    case 10:
    {
        // Availability reads the count beside what the remote callbacks write.
        InterruptGuard guard(mbDisableInterrupts);
        mFakeControllerCount = static_cast<u8>(whole(value));
        // IsAvailable answers from a stored flag, so a new count has no effect on a controller
        // until its flag is worked out again.
        for (Controller& c : mController)
            c.NoteAvailability();
        break;
    }
    case 11:
        mbBalanceBoardWeight = value != 0.0f;
        break;
    default:
        break;
    }
}

// The type must be a single device type: a mask such as kDeviceTypeAny gives null. The device
// belongs to the manager.
Device* InputMan::GetDevice(DeviceType type, u32 index)
{
    if (index >= kDeviceCount)
        return nullptr;
    switch (type)
    {
    case kDeviceTypeController:
        return &mController[index];
    case kDeviceTypeKeyboard:
        return &mKeyboard[index];
    case kDeviceTypeMouse:
        return &mMouse[index];
    default:
        return nullptr;
    }
}

Feedback* InputMan::GetDeviceFeedback(DeviceType type, u32 index)
{
    return type == kDeviceTypeController && index < kDeviceCount ? &mFeedback[index] : nullptr;
}

// A new listener is told the present state of each controller at once, so it need not ask for what
// happened before it registered. Those calls run inside the guard, so the listener should be
// short. A null callback ends the reports.
DeviceChangeCallback InputMan::RegisterDeviceChangeCallback(DeviceChangeCallback callback, bool,
                                                            void* context)
{
    // The remote callbacks read the listener and its context under the
    // interrupt lock; the first reports come under it as theirs do.
    InterruptGuard guard(mbDisableInterrupts);
    const DeviceChangeCallback previous = mpDeviceChangeCallback;
    mpDeviceChangeCallback = callback;
    mpDeviceChangeCallbackContext = context;
    if (callback != nullptr)
    {
        for (Controller& c : mController)
            callback(&c, c.IsAvailable(), context);
    }
    return previous;
}

// The previous callback is returned but its context is not; a caller who wants to restore the pair
// must keep the context itself.
InputSuspensionCallback InputMan::RegisterInputSuspensionCallback(InputSuspensionCallback callback, bool,
                                                                  void* context)
{
    mpInputSuspensionCallbackContext = context;
    return std::exchange(mpInputSuspensionCallback, callback);
}

EventCallback InputMan::RegisterEventCallback(u32 deviceTypeMask, EventCallback callback, void* context)
{
    mnEventCallbackDeviceTypeMask = deviceTypeMask;
    mpEventCallbackContext = context;
    return std::exchange(mpEventCallback, callback);
}

PollCompletionCallback InputMan::RegisterPollCompletionCallback(PollCompletionCallback callback,
                                                                void* context)
{
    mpPollCompletionCallbackContext = context;
    return std::exchange(mpPollCompletionCallback, callback);
}

// The listener runs wherever the change was noticed: inside a library callback for connections and
// attachments, or inside PollDevices for fake controllers.
void InputMan::ReportChange(Device* device, bool available)
{
    if (mpDeviceChangeCallback != nullptr)
        mpDeviceChangeCallback(device, available, mpDeviceChangeCallbackContext);
}

void InputMan::ConnectCallback(s32 channel, s32 reason)
{
    if (InputMan* m = mpInstance; m != nullptr && ValidChannel(channel))
        m->OnConnect(channel, reason);
}

// A new remote starts as a bare one, in expanded pointer mode and core format; an attachment is
// handled when ExtensionCallback reports it. The format is asked for before sampling starts, so
// the ring is set up for core records.
void InputMan::OnConnect(s32 channel, s32 reason)
{
    Controller& c = mController[channel];
    const bool connected = reason == WPAD_CONNECTED;
    if (connected && c.mpStatusIn != nullptr)
    {
        c.mControllerType = Controller::kTypeRemote;
        c.NoteAvailability();
        WPADSetExtensionCallback(channel, &ExtensionCallback);
        WPADGetAddress(channel, c.mMACAddress);
        WPADControlDpd(channel, WPAD_DPD_EXPANDED, nullptr);
        WPADSetDataFormat(channel, WPAD_FMT_CORE);
        StartSampling(channel, c);
        WPADGetAccGravityUnit(channel, 0, &c.mRemoteGravity);
        c.mbAsyncInited = true;
        // Raised after mbAsyncInited, with release order, because the controller's update looks at
        // this flag without the lock and skips its work while it is down.
        c.mbMayHaveWork.store(true, std::memory_order_release);
    }
    else if (reason == WPAD_DISCONNECTED)
    {
        c.Reset(Controller::kTypeNone);
        // A count rather than a flag: a remote that goes and comes back between two polls still
        // shows as a change, and PollDevices then resets its rumble unit.
        c.mnDisconnections.fetch_add(1, std::memory_order_release);
    }
    // Without a ring the remote is there but cannot be read: unavailable.
    const bool available = connected && c.mpStatusIn != nullptr;
    ReportChange(&c, available);
    Mouse& mouse = mMouse[channel];
    // The mouse follows its controller but is reported only on a change, whereas the controller is
    // reported at each connection event.
    if (mouse.mbAvailable != available)
    {
        mouse.mbAvailable = available;
        ReportChange(&mouse, available);
    }
}

void InputMan::StartSampling(s32 channel, Controller& c)
{
    // The library starts the ring again (its newest index 0, the first sample
    // to record 1), so the controller takes it from there: what the ring held
    // is the old format's, and a mode granted late, after an attachment that
    // already sampled, would otherwise be read as new samples at the new
    // stride.
    WPADSetAutoSamplingBuf(channel, c.mpStatusIn, Controller::mRingBufferSize);
    // Not only after a reset: a late grant finds the index moved on, the library's back at 0.
    c.mAsyncLastIdx = 0;
}

void InputMan::ExtensionCallback(s32 channel, s32 type)
{
    if (InputMan* m = mpInstance; m != nullptr && ValidChannel(channel))
        m->OnExtension(channel, type);
}

// Each report resets the controller first, keeping its type code, so the old attachment's state is
// gone before a new one is negotiated. While the attachment is still being identified there is
// nothing to negotiate yet.
void InputMan::OnExtension(s32 channel, s32 type)
{
    Controller& c = mController[channel];
    if (c.mpStatusIn == nullptr)
        return;
    c.Reset(c.mControllerType);
    if (type == WPAD_DEV_IDENTIFYING)
        return;
    if (type >= WPAD_DEV_CORE && type <= WPAD_DEV_CLASSIC)
    {
        Negotiate(channel, static_cast<u32>(type));
        return;
    }
    // An attachment outside the three known ones starts no negotiation, but the remote itself is
    // still there and is reported as present.
    c.mControllerType = Controller::kTypeUnsupported;
    c.NoteAvailability();
    c.mbAsyncInited = true;
    c.mbMayHaveWork.store(true, std::memory_order_release);
    ReportChange(&c, true);
}

// Starts a chain of asynchronous steps. Going from core to nunchuk, the format differs, so the
// pointer is turned off, OnModeOff asks for standard mode, and OnModeOn sets the nunchuk format
// and restarts the ring. With the format already right, the first step is skipped. The callback
// receives just channel and result, so the type travels as a template argument.
void InputMan::Negotiate(s32 channel, u32 type)
{
    static constexpr WPADCallback kOff[3] = {&ModeCallback<0, false>, &ModeCallback<1, false>,
                                             &ModeCallback<2, false>};
    static constexpr WPADCallback kOn[3] = {&ModeCallback<0, true>, &ModeCallback<1, true>,
                                            &ModeCallback<2, true>};
    const Target& target = kTargets[type];
    if (WPADGetDataFormat(channel) == target.mFormat)
        WPADControlDpd(channel, target.mMode, kOn[type]);
    else
        WPADControlDpd(channel, WPAD_DPD_OFF, kOff[type]);
}

void InputMan::OnModeOff(s32 channel, s32 result, u32 type)
{
    static constexpr WPADCallback kOn[3] = {&ModeCallback<0, true>, &ModeCallback<1, true>,
                                            &ModeCallback<2, true>};
    // If turning off failed, the chain ends here and the controller keeps its present type.
    if (result == WPAD_ERR_NONE)
        WPADControlDpd(channel, kTargets[type].mMode, kOn[type]);
}

void InputMan::OnModeOn(s32 channel, s32 result, u32 type)
{
    Controller& c = mController[channel];
    // A busy library is no failure: the wanted mode is noted per attachment, and mbMayHaveWork
    // keeps the controller's update from passing it over.
    if (result == WPAD_ERR_BUSY)
    {
        (type == 0 ? c.mbWantsCoreDPDExp : (type == 1 ? c.mbWantsNunchukDPDStd : c.mbWantsClassicDPDStd)) =
            true;
        c.mbMayHaveWork.store(true, std::memory_order_release);
        return;
    }
    if (result != WPAD_ERR_NONE || c.mpStatusIn == nullptr)
        return;
    // From here the order counts: the format, then a ring restarted for that format, then the
    // gravity units. The type is set after them, so it names an attachment whose set-up has been
    // done.
    WPADSetDataFormat(channel, kTargets[type].mFormat);
    StartSampling(channel, c);
    WPADGetAccGravityUnit(channel, 0, &c.mRemoteGravity);
    // The nunchuk has an accelerometer of its own with its own gravity unit; the classic has none,
    // so it needs just the remote's.
    if (type == Controller::kTypeNunchuk)
        WPADGetAccGravityUnit(channel, 1, &c.mNunchuckGravity);
    c.mbAsyncInited = true;
    c.mbMayHaveWork.store(true, std::memory_order_release);
    c.mControllerType = type;
    c.NoteAvailability();
    ReportChange(&c, true);
}

void InputMan::PollDevices()
{
    // Fake controllers are announced once, at the first poll, and no more of them than there are
    // devices. A count changed later alters availability but is not announced here.
    if (!mbFakeControllerEnumerated)
    {
        mbFakeControllerEnumerated = true;
        for (u32 i = 0; i < mFakeControllerCount && i < kDeviceCount; ++i)
            ReportChange(&mController[i], true);
    }
    // Updated before the loop below, so the mice get this poll's pointer and not the last one's.
    for (Controller& c : mController)
        c.Update();
    for (u32 i = 0; i < kDeviceCount; ++i)
    {
        mFeedback[i].FollowDisconnections(mController[i].mnDisconnections.load(std::memory_order_acquire));
        // Copied without a report; OnConnect is where a mouse's change is reported.
        mMouse[i].mbAvailable = mController[i].IsAvailable();
        const cVector& pos = mController[i].mLastValidDPDPos;
        // Truncates toward zero, 3.9 to 3, and turns a value that is not finite into 0, since
        // converting one to an integer is undefined.
        mMouse[i].SetPosition(static_cast<s32>(std::isfinite(pos.x()) ? std::trunc(pos.x()) : 0.0f),
                              static_cast<s32>(std::isfinite(pos.y()) ? std::trunc(pos.y()) : 0.0f), false);
    }
}

// One guard covers the whole loop, so the copies of the different remotes belong to the same
// moment. Each pointer needs room for 67 floats, and the values are raw, without the binary
// threshold.
void InputMan::GetControllerStates(f32* const (&states)[kDeviceCount]) const
{
    InterruptGuard guard(mbDisableInterrupts);
    for (u32 i = 0; i < kDeviceCount; ++i)
        Controller::CopySlots(states[i], mController[i].mState);
}

void InputMan::QueryBatteryStatus(s32 channel)
{
    if (!mbEnableBatteryCheck || !ValidChannel(channel))
        return;
    InterruptGuard guard(mbDisableInterrupts);
    // The answer arrives later, so the library is given a buffer inside the controller, which
    // outlives this call; BatteryCallback reads it there.
    WPADGetInfoAsync(channel, &mController[channel].mPadInfo, &BatteryCallback);
}

void InputMan::BatteryCallback(s32 channel, s32 result)
{
    InputMan* m = mpInstance;
    if (m == nullptr || !ValidChannel(channel) || result != WPAD_ERR_NONE)
        return;
    Controller& c = m->mController[channel];
    const u8 battery = c.mPadInfo.battery;
    // Level 0 is critical, 1 is low and anything higher is OK. A failed query returned above,
    // leaving the last known status.
    c.mBatteryStatus =
        battery == 1 ? kBatteryStatusLow : (battery == 0 ? kBatteryStatusCritical : kBatteryStatusOK);
}

// Fills the home-button menu's view of the remotes. The entries point into mHBMStatus, so they
// hold until the next call overwrites them.
void InputMan::ConstructHBMControllerData(HBMControllerData& data)
{
    for (u32 i = 0; i < kDeviceCount; ++i)
    {
        HBMKPadData& entry = data.consoleCon[i];
        Controller& c = mController[i];
        if (!c.IsAvailable())
        {
            entry.kpad = nullptr;
            entry.use_devtype = 0;
            continue;
        }
        KPADStatus& k = mHBMStatus[i];
        k = KPADStatus{};
        entry.kpad = &k;
        // Each call moves the smoothing weight one step toward its exit value, as pointer movement
        // does.
        OnOutsideDeadZone(i);
        const u16 cur = c.mStatusOut.Button();
        const u16 prev = mHBMPrevButtons[i];
        // Edges are taken against the previous call. With prev 0011 and cur 0110, hold is 0010,
        // trig 0100 and release 0001; a button just pressed is in trig now and in hold from the
        // next call on.
        k.hold = cur & prev;
        k.trig = (cur ^ prev) & cur;
        k.release = (cur ^ prev) & prev;
        mHBMPrevButtons[i] = cur;
        k.pos = KPADVec2D{c.GetInputValue(2002, false), c.GetInputValue(2003, false)};
        Controller::DPDRollToHorizon(c.mDPDRoll, k.horizon);
        k.dist = c.mLastValidDPDDist;
        k.dev_type = static_cast<u8>(c.mControllerType);
        k.wpad_err = c.mStatusOut.Err();
        // The number of points seen serves as the flag, so 0 means no valid pointer.
        k.dpd_valid_fg = static_cast<s8>(c.mDPDNumPoints);
        k.data_format = static_cast<u8>(WPADGetDataFormat(static_cast<s32>(i)));
    }
}

// Lowers the channel's weight by one step, never past the enter value. With bounds of 0.25 and 1
// and a step of 0.5, it would go 1, 0.5, 0.25. The clamp stores the bound itself, which is why the
// exact comparison above it works as the stop.
void InputMan::OnInsideDeadZone(u32 channel)
{
    if (channel >= kDeviceCount)
        return;
    f32& w = mWeightForRunningAvgInstances[channel];
    if (w == mWeightForRunningAvgEnterDeadZone)
        return;
    w = w - mWeightForRunningAvgEnterAcc;
    w = w < mWeightForRunningAvgEnterDeadZone
            ? mWeightForRunningAvgEnterDeadZone
            : (w > mWeightForRunningAvgExitDeadZone ? mWeightForRunningAvgExitDeadZone : w);
    mController[channel].SetWeightForRunningAvg(w);
}

// The counterpart of OnInsideDeadZone on the same stored weight: a pointer that starts moving
// halfway through the descent climbs from where the weight stands, without a jump.
void InputMan::OnOutsideDeadZone(u32 channel)
{
    if (channel >= kDeviceCount)
        return;
    f32& w = mWeightForRunningAvgInstances[channel];
    if (w == mWeightForRunningAvgExitDeadZone)
        return;
    w = w + mWeightForRunningAvgExitAcc;
    w = w < mWeightForRunningAvgEnterDeadZone
            ? mWeightForRunningAvgEnterDeadZone
            : (w > mWeightForRunningAvgExitDeadZone ? mWeightForRunningAvgExitDeadZone : w);
    mController[channel].SetWeightForRunningAvg(w);
}

} // namespace Jx::Input
