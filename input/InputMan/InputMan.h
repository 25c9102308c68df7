// The input package: four remotes through the console's remote library, their
// rumble units, and keyboard and mouse devices that only complete the device
// interface (no hardware stands behind them here).
//
// The game has one manager, gInputMan, built before the program starts and
// driven from its input module: Init at start-up, PollDevices once a step,
// GetDevice / GetDeviceFeedback for the controllers and rumble units. The
// remote library calls the manager's connection, attachment, pointer-mode,
// sync and battery callbacks under the interrupt lock; they may report to the
// one device-change listener from there, so a listener only records what it is
// told. Everything else runs on the main thread.
//
// Init answers false when the remote library does not come up within one
// second of platform time. A controller whose sampling ring cannot be
// allocated stays without a remote: its connection is reported unavailable and
// nothing samples.
#pragma once

#include "foundation/memory/Allocator.h"
#include "input/InputMan/Controller.h"
#include "input/InputMan/Device.h"
#include "input/InputMan/Feedback.h"
#include "platform/os/OSTypes.h"
#include "platform/wpad/KPAD.h"

namespace Jx::Input
{

class InputMan;
struct Event;

// Stub devices: nothing sets their state on this console.
class Keyboard final : public Device
{
public:
    void GetDeviceInfo(DeviceInfo& info) const override;
    bool IsAvailable() const override { return false; }
    bool IsKeyDown(u32 key, u32 modifiers) const;
    bool IsToggleKeySet(u32 key) const;
    u32 GetModifierMask() const { return mModifierMask; }
    bool GetState(bool keys[256]) const;
    void Reset();
    void GetLocale(char16_t* out) const;

private:
    friend class InputMan;
    InputMan* mpInputMan = nullptr;
    u32 mnIndex = 0;
    bool mbAvailable = false;
    u32 mModifierMask = 0;
    u64 mKeyBitset[4] = {};
};

class Mouse final : public Device
{
public:
    void GetDeviceInfo(DeviceInfo& info) const override;
    bool IsAvailable() const override { return mbAvailable; }
    void GetRange(s32& xMin, s32& yMin, s32& xMax, s32& yMax) const;
    void SetRange(s32 xMin, s32 yMin, s32 xMax, s32 yMax);
    bool GetPosition(s32& x, s32& y) const;
    // quirk: with no range ever set (all four limits 0) every position ends at
    // (-1, -1): the upper limit is applied after the lower one.
    bool SetPosition(s32 x, s32 y, bool relative);
    bool IsButtonDown(u32 id) const;
    bool GetState(bool buttons[5]) const;
    void Reset();

private:
    friend class InputMan;
    InputMan* mpInputMan = nullptr;
    u32 mnIndex = 0;
    bool mbAvailable = false;
    s32 mXMin = 0, mYMin = 0, mXMax = 0, mYMax = 0;
    s32 mX = 0, mY = 0;
};

// Final scale, offset and clamp of the pointer.
struct DPDParameters
{
    f32 mfDPDMinX = -65536.0f;
    f32 mfDPDMinY = -65536.0f;
    f32 mfDPDMaxX = 65536.0f;
    f32 mfDPDMaxY = 65536.0f;
    f32 mfDPDScaleX = 640.0f;
    f32 mfDPDScaleY = 400.0f;
    f32 mfDPDTranslationX = 0.0f;
    f32 mfDPDTranslationY = 0.0f;
};

using DeviceChangeCallback = void (*)(Device* device, bool available, void* context);
using InputSuspensionCallback = void (*)(bool suspended, void* context);
using PollCompletionCallback = void (*)(InputMan* manager, void* context);
using EventCallback = void (*)(const Event* event, void* context);

class InputMan
{
public:
    static constexpr u32 kDeviceCount = 4;

    InputMan();
    virtual ~InputMan();
    InputMan(const InputMan&) = delete;
    InputMan& operator=(const InputMan&) = delete;

    virtual bool Init(Jx::Allocator::ICoreAllocator* allocator);
    virtual bool Shutdown();

    void SetOption(s32 id, f32 value);
    Device* GetDevice(DeviceType type, u32 index);
    // The controller device at index (GetDevice's for kDeviceTypeController),
    // inline for the manager's questions each frame; null past the last.
    Controller* GetController(u32 index) { return index < kDeviceCount ? &mController[index] : nullptr; }
    Feedback* GetDeviceFeedback(DeviceType type, u32 index);
    DeviceChangeCallback RegisterDeviceChangeCallback(DeviceChangeCallback callback, bool, void* context);
    // quirk: the suspension, poll-completion and event callbacks are stored and
    // answered, never called: the package makes no such events here.
    InputSuspensionCallback RegisterInputSuspensionCallback(InputSuspensionCallback callback, bool,
                                                            void* context);
    EventCallback RegisterEventCallback(u32 deviceTypeMask, EventCallback callback, void* context);
    PollCompletionCallback RegisterPollCompletionCallback(PollCompletionCallback callback, void* context);
    void PollDevices();
    // Copies each controller's 67 slots into the array given for it, all
    // under one hold of the interrupt lock: a step's readings cost one lock,
    // not one a controller (as GetState's would, unscaled).
    void GetControllerStates(f32* const (&states)[kDeviceCount]) const;
    void QueryBatteryStatus(s32 channel);
    void ConstructHBMControllerData(HBMControllerData& data);

    // The pointer smoothing weight of a channel moves one step towards rest or
    // motion.
    void OnInsideDeadZone(u32 channel);
    void OnOutsideDeadZone(u32 channel);
    f32 GetWeightForRunningAvg(u32 channel) const
    {
        return channel < kDeviceCount ? mWeightForRunningAvgInstances[channel] : 0.0f;
    }

    static InputMan* mpInstance;

    bool mbInitialized = false;
    u8 mFakeControllerCount = 0;
    bool mbFakeControllerEnumerated = false;
    f32 mfNoiseThreshold = 0.02f;
    f32 mfBinaryThreshold = 0.5f;
    f32 mfAutomaticPollingRateMS = 0.0f;
    s32 mnLogLevel = 0;
    f32 mfNunchukStickMultiplier = 1.0f;
    f32 mfClassicStickMultiplier = 1.0f;
    bool mbIgnoreStickDeadZone = true;
    bool mbEnableBatteryCheck = false;
    bool mbSensorBarAbove = false;
    bool mbDisableInterrupts = true;
    bool mbKPADCoordinates = true;
    bool mbBalanceBoardWeight = false;
    Jx::Allocator::ICoreAllocator* mpCoreAllocatorMEM2 = nullptr;
    DPDParameters mDPDParameters;
    f32 mWeightForRunningAvgEnterDeadZone = 0.05f;
    f32 mWeightForRunningAvgExitDeadZone = 0.29f;
    f32 mWeightForRunningAvgEnterAcc = 0.001f;
    f32 mWeightForRunningAvgExitAcc = 0.037f;

private:
    friend class Controller;

    static void ConnectCallback(s32 channel, s32 reason);
    static void ExtensionCallback(s32 channel, s32 type);
    // The answer to a pointer-mode request for an attachment (0 the remote
    // alone, 1 the nunchuk, 2 the classic): the mode off first, or the
    // attachment's own mode.
    template <u32 Type, bool On> static void ModeCallback(s32 channel, s32 result)
    {
        InputMan* m = mpInstance;
        if (m == nullptr || channel < 0 || channel >= static_cast<s32>(kDeviceCount))
            return;
        if (On)
            m->OnModeOn(channel, result, Type);
        else
            m->OnModeOff(channel, result, Type);
    }
    static void BatteryCallback(s32 channel, s32 result);
    static void* AllocHook(u32 size);
    static u8 FreeHook(void* block);

    void OnConnect(s32 channel, s32 reason);
    void OnExtension(s32 channel, s32 type);
    void Negotiate(s32 channel, u32 type);
    void OnModeOff(s32 channel, s32 result, u32 type);
    void OnModeOn(s32 channel, s32 result, u32 type);
    void ReportChange(Device* device, bool available);
    // Hands the controller's ring to the library, read from its start.
    static void StartSampling(s32 channel, Controller& c);

    Controller mController[kDeviceCount];
    Keyboard mKeyboard[kDeviceCount];
    Mouse mMouse[kDeviceCount];
    Feedback mFeedback[kDeviceCount];
    f32 mWeightForRunningAvgInstances[kDeviceCount] = {};
    DeviceChangeCallback mpDeviceChangeCallback = nullptr;
    void* mpDeviceChangeCallbackContext = nullptr;
    InputSuspensionCallback mpInputSuspensionCallback = nullptr;
    void* mpInputSuspensionCallbackContext = nullptr;
    bool mbInputSuspended = false;
    PollCompletionCallback mpPollCompletionCallback = nullptr;
    void* mpPollCompletionCallbackContext = nullptr;
    EventCallback mpEventCallback = nullptr;
    void* mpEventCallbackContext = nullptr;
    u32 mnEventCallbackDeviceTypeMask = 0;
    KPADStatus mHBMStatus[kDeviceCount] = {};
    u16 mHBMPrevButtons[kDeviceCount] = {};
};

// The game's manager.
extern InputMan gInputMan;
InputMan* GetInputMan();
// Returns the pointer it replaces.
InputMan* SetInputMan(InputMan* manager);

} // namespace Jx::Input
