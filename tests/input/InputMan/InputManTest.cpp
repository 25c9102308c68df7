// The input package through the remote library's twin: connections and
// attachment negotiation, the slot table, availability, the home-button
// menu's records and the faults mended on the way.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "input/InputMan/InputMan.h"
#include "platform/os/OSInterrupt.h"
#include "platform/sc/SC.h"
#include "tests/platform/wpad/WPADTwin.h"

namespace
{
using namespace WPADTest;
using Jx::Input::Controller;
using Jx::Input::InputMan;

// Hands out aligned host blocks and notes every request.
class RecordingAllocator final : public Jx::Allocator::ICoreAllocator
{
public:
    std::vector<std::string> mCalls;
    bool mbRefuseRings = false;

    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 0, 0); }
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 offset) override
    {
        mCalls.push_back(std::to_string(size) + " " + name + " " + std::to_string(flags) + " " +
                         std::to_string(align) + " " + std::to_string(offset));
        if (mbRefuseRings && flags == 1)
            return nullptr;
        return std::aligned_alloc(32, (size + 31) / 32 * 32);
    }
    void Free(void* block, u32) override { std::free(block); }
};

std::vector<std::string> s_Reports;

void OnDeviceChange(Jx::Input::Device* device, bool available, void*)
{
    Jx::Input::DeviceInfo info;
    device->GetDeviceInfo(info);
    const char* kind = info.mDeviceType == Jx::Input::kDeviceTypeMouse ? "mouse" : "controller";
    s_Reports.push_back(std::string(kind) + " " + std::to_string(info.mnIndex) +
                        (available ? " on" : " off") + (OSInterruptsDisabledHere() ? "" : " (unlocked)"));
}

class Package : public Twin
{
protected:
    void SetUp() override
    {
        Twin::SetUp();
        s_Reports.clear();
    }
    void TearDown() override
    {
        mMan.Shutdown();
        Twin::TearDown();
    }

    void Start()
    {
        ASSERT_TRUE(mMan.Init(&mAlloc));
        mMan.RegisterDeviceChangeCallback(&OnDeviceChange, false, nullptr);
        s_Reports.clear();
    }
    // Platform time moves n samples on, a sample at a time, then the package
    // polls.
    void Poll(s64 n = 1)
    {
        for (s64 i = 0; i < n; ++i)
            Samples(1);
        mMan.PollDevices();
    }
    Controller& C(u32 i)
    {
        return *static_cast<Controller*>(mMan.GetDevice(Jx::Input::kDeviceTypeController, i));
    }
    f32 Slot(u32 k, u32 i = 0) { return C(i).GetInputValue(2000 + k, false); }
    void Connect(u32 i = 0)
    {
        WPADHostConnect(static_cast<s32>(i));
        Poll(3);
    }
    void Post(WPADHostEventKind kind, std::initializer_list<s32> args, s8 remote = 0)
    {
        WPADHostEvent e;
        e.mKind = kind;
        e.mRemote = remote;
        u32 i = 0;
        for (s32 a : args)
            e.mArgs[i++] = a;
        WPADHostPost(e);
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> log;
        for (u32 i = 0; i < WPADHostCallLogSize(); ++i)
            log.emplace_back(WPADHostCallLogLine(i));
        return log;
    }

    RecordingAllocator mAlloc;
    InputMan mMan;
};

TEST_F(Package, InitTakesFourRingsAndConnectsRemotesAtTheirFormatsStride)
{
    Start();
    // The library's work area, then a ring of 6,480 bytes per channel.
    const std::vector<std::string> expected = {"1024 Controller 0 0 0", "6480 Controller 1 32 0",
                                               "6480 Controller 1 32 0", "6480 Controller 1 32 0",
                                               "6480 Controller 1 32 0"};
    EXPECT_EQ(mAlloc.mCalls, expected);
    EXPECT_FALSE(C(0).IsAvailable());
    WPADHostLogCalls(true);
    Connect();
    EXPECT_TRUE(C(0).IsAvailable());
    EXPECT_EQ(s_Reports, (std::vector<std::string>{"controller 0 on", "mouse 0 on"}));
    const std::vector<std::string> connected = {"WPADControlDpd(0, 3)", "WPADSetDataFormat(0, 2) = 0",
                                                "WPADSetAutoSamplingBuf(0, ring, 120)",
                                                "WPADGetAccGravityUnit(0, 0)"};
    EXPECT_EQ(Log(), connected);
    WPADHostPress(0, WPAD_BUTTON_A);
    Poll();
    // Input ids 2000 + slot; outside 2000..2066 nothing.
    EXPECT_EQ(Slot(16), 1.0f);
    f32 state[68];
    state[67] = 42.0f;
    EXPECT_TRUE(C(0).GetState(state, false));
    for (u32 k = 0; k < 67; ++k)
        EXPECT_EQ(state[k], C(0).GetInputValue(2000 + k, false)) << k;
    EXPECT_EQ(state[67], 42.0f) << "the caller's 68th element is left alone";
    EXPECT_EQ(C(0).GetInputValue(1999, false), 0.0f);
    EXPECT_EQ(C(0).GetInputValue(2067, false), 0.0f);
    EXPECT_EQ(C(0).GetInputValue(2066, false), 0.0f);
    // The newest record sits at its index times the format's stride.
    const u32 latest = WPADGetLatestIndexInBuf(0);
    EXPECT_EQ(BEU16(C(0).GetRing() + latest * 42), WPAD_BUTTON_A);

    WPADHostAttach(0, WPAD_DEV_NUNCHUK);
    Poll(4);
    ASSERT_EQ(C(0).GetControllerType(), Controller::kTypeNunchuk);
    Poll(2);
    EXPECT_EQ(BEU16(C(0).GetRing() + WPADGetLatestIndexInBuf(0) * 50), WPAD_BUTTON_A);
    WPADHostDisconnect(0);
    Poll();
    EXPECT_FALSE(C(0).IsAvailable());
    EXPECT_EQ(s_Reports.back(), "mouse 0 off");
}

struct AttachCase
{
    const char* mName;
    s32 mAttach;
    std::vector<s32> mAnswers; // pointer-mode answers after the connection
    u32 mType;
    bool mbSampling;
    std::vector<std::string> mReports;
    std::vector<std::string> mModes; // pointer-mode requests after the connection
};

TEST_F(Package, AttachmentsNegotiateThePointerModeAndFormat)
{
    const AttachCase cases[] = {
        {"a nunchuk: pointer off, then standard",
         WPAD_DEV_NUNCHUK,
         {},
         1,
         true,
         {"controller 0 on"},
         {"WPADControlDpd(0, 0)", "WPADControlDpd(0, 1)"}},
        {"the remote alone again: the format matches, straight on",
         WPAD_DEV_CORE,
         {},
         0,
         true,
         {"controller 0 on"},
         {"WPADControlDpd(0, 3)"}},
        {"busy, then done at the next update",
         WPAD_DEV_CLASSIC,
         {0, WPAD_ERR_BUSY},
         2,
         true,
         {"controller 0 on"},
         {"WPADControlDpd(0, 0)", "WPADControlDpd(0, 1)", "WPADControlDpd(0, 1)"}},
        {"an error answer leaves it unconfigured",
         WPAD_DEV_NUNCHUK,
         {0, WPAD_ERR_NO_CONTROLLER},
         0,
         false,
         {},
         {"WPADControlDpd(0, 0)", "WPADControlDpd(0, 1)"}},
        {"the off answer fails: nothing more",
         WPAD_DEV_NUNCHUK,
         {WPAD_ERR_TRANSFER},
         0,
         false,
         {},
         {"WPADControlDpd(0, 0)"}},
        {"another kind: 252, sampling, reported", WPAD_DEV_OTHER, {}, 252, false, {"controller 0 on"}, {}},
    };
    for (const AttachCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mMan.Shutdown();
        WPADHostReset();
        mMan.mbInitialized = false;
        Start();
        Connect();
        WPADHostPress(0, WPAD_BUTTON_B);
        Poll();
        ASSERT_EQ(Slot(17), 1.0f);
        s_Reports.clear();
        for (s32 a : c.mAnswers)
            WPADHostQueueDpdAnswer(a);
        WPADHostLogCalls(true);
        WPADHostAttach(0, c.mAttach);
        for (int i = 0; i < 6; ++i)
            Poll();
        std::vector<std::string> modes;
        for (const std::string& line : Log())
            if (line.rfind("WPADControlDpd", 0) == 0)
                modes.push_back(line);
        EXPECT_EQ(modes, c.mModes);
        EXPECT_EQ(C(0).GetControllerType(), c.mType);
        EXPECT_TRUE(C(0).IsAvailable()) << "a reset keeps a good empty sample";
        EXPECT_EQ(s_Reports, c.mReports);
        // Sampling shows the held button again; the reset cleared it.
        EXPECT_EQ(Slot(17), c.mbSampling ? 1.0f : 0.0f);
        WPADHostLogCalls(false);
        WPADHostClearCallLog();
    }
}

struct SlotCase
{
    const char* mName;
    s32 mAttach;
    WPADHostEventKind mKind;
    std::vector<s32> mArgs;
    std::vector<std::pair<u32, f32>> mSlots;
};

// A pointer mode granted after an attachment change restarts the remote's
// ring: the controller takes it from its new start, never the old ring's
// records (at the old stride) as the newest samples. Here the nunchuk's
// request is busy, the remote reports another kind before the repeat is
// answered, and the package polls between samples.
TEST_F(Package, ARingStartedAgainIsReadFromItsNewStart)
{
    Start();
    Connect();
    WPADHostPress(0, WPAD_BUTTON_A);
    Poll();
    WPADHostQueueDpdAnswer(WPAD_ERR_NONE);
    WPADHostQueueDpdAnswer(WPAD_ERR_BUSY);
    WPADHostLogCalls(true);
    WPADHostAttach(0, WPAD_DEV_NUNCHUK);
    // Identifying, the nunchuk, the pointer off, then on: busy.
    for (int i = 0; i < 20 && Log().size() < 2; ++i)
        Samples(1);
    ASSERT_EQ(Log(), (std::vector<std::string>{"WPADControlDpd(0, 0)", "WPADControlDpd(0, 1)"}));
    WPADHostAttach(0, WPAD_DEV_OTHER);
    for (int i = 0; i < 20 && C(0).GetControllerType() != Controller::kTypeUnsupported; ++i)
        Samples(1);
    ASSERT_EQ(C(0).GetControllerType(), Controller::kTypeUnsupported);
    Samples(Controller::mRingBufferSize); // the whole ring written at the remote's stride
    mMan.PollDevices();                   // asks for the nunchuk's mode again
    mMan.PollDevices();                   // drains the ring as it stands
    ASSERT_EQ(Log().size(), 3u);
    Samples(1); // the repeat is granted: the ring starts again
    ASSERT_EQ(C(0).GetControllerType(), Controller::kTypeNunchuk);
    const auto noTail = [&](const char* when)
    {
        for (const u32 k : {0u, 1u, 33u, 34u, 35u})
            EXPECT_EQ(Slot(k), 0.0f) << when << ": slot " << k << ", but no record has a nunchuk tail";
    };
    mMan.PollDevices(); // no sample since: nothing to read
    noTail("before a sample");
    Poll(2);
    noTail("after two");
    EXPECT_EQ(Slot(16), 1.0f) << "A is still held";
    EXPECT_EQ(Slot(25), -1.0f) << "the remote at rest";
}

TEST_F(Package, RecordsFillTheSlotTable)
{
    const f32 halfPi = 1.5707964f;
    const SlotCase cases[] = {
        {"remote at rest",
         WPAD_DEV_CORE,
         WPAD_EV_ACCEL,
         {0, 0, 100},
         {{24, 0}, {25, -1}, {26, 0}, {27, 0}, {29, 0}}},
        {"remote on its side",
         WPAD_DEV_CORE,
         WPAD_EV_ACCEL,
         {-50, 0, 0},
         {{24, 0.5f}, {25, 0}, {26, 0}, {27, 0}, {29, -halfPi}}},
        {"the 0.01 rule: both within",
         WPAD_DEV_CORE,
         WPAD_EV_ACCEL,
         {0, 1, 1},
         {{26, 0.01f}, {27, 0}, {29, 0}}},
        {"the 0.01 rule: one past",
         WPAD_DEV_CORE,
         WPAD_EV_ACCEL,
         {0, 1, 2},
         {{27, -std::atan2(0.01f, 0.02f)}, {29, 0}}},
        {"pointing down",
         WPAD_DEV_CORE,
         WPAD_EV_ACCEL,
         {50, 0, -50},
         {{24, -0.5f}, {25, 0.5f}, {26, 0}, {27, -3.1415927f}, {29, halfPi}}},
        {"nunchuk stick clamped to 75", WPAD_DEV_NUNCHUK, WPAD_EV_STICK, {100, 0}, {{0, 0.9999975f}, {1, 0}}},
        {"nunchuk stick inside", WPAD_DEV_NUNCHUK, WPAD_EV_STICK, {0, -30}, {{0, 0}, {1, -30 * 0.0133333f}}},
        {"nunchuk acceleration",
         WPAD_DEV_NUNCHUK,
         WPAD_EV_NUNCHUK_ACCEL,
         {0, -100, 0},
         {{33, 0}, {34, 0}, {35, -1}, {36, halfPi}, {38, 0}, {25, -1}}},
        {"classic sticks, the left one clamped to 322",
         WPAD_DEV_CLASSIC,
         WPAD_EV_CLASSIC_STICKS,
         {400, 0, 0, -161},
         {{57, 322 * 0.00310559f}, {58, 0}, {59, 0}, {60, -161 * 0.00310559f}}},
        {"classic triggers",
         WPAD_DEV_CLASSIC,
         WPAD_EV_TRIGGERS,
         {255, 0},
         {{61, 255 * 0.003921569f}, {62, 0}}},
    };
    for (const SlotCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mMan.Shutdown();
        WPADHostReset();
        mMan.mbInitialized = false;
        Start();
        Connect();
        if (c.mAttach != WPAD_DEV_CORE)
        {
            WPADHostAttach(0, c.mAttach);
            Poll(6);
        }
        WPADHostEvent e;
        e.mKind = c.mKind;
        for (u32 i = 0; i < c.mArgs.size(); ++i)
            e.mArgs[i] = c.mArgs[i];
        WPADHostPost(e);
        Poll(2);
        for (const auto& [slot, value] : c.mSlots)
            EXPECT_FLOAT_EQ(Slot(slot), value) << "slot " << slot;
    }
    EXPECT_FLOAT_EQ(Slot(61), 1.0000001f) << "a trigger of 255";
}

struct ButtonCase
{
    s32 mAttach;
    u16 mBit;
    bool mbClassic;
    u32 mSlot;
};

TEST_F(Package, EachButtonBitHasItsSlot)
{
    const ButtonCase cases[] = {
        {0, WPAD_BUTTON_LEFT, false, 8},    {0, WPAD_BUTTON_UP, false, 9},
        {0, WPAD_BUTTON_RIGHT, false, 10},  {0, WPAD_BUTTON_DOWN, false, 11},
        {0, WPAD_BUTTON_MINUS, false, 12},  {0, WPAD_BUTTON_PLUS, false, 13},
        {0, WPAD_BUTTON_1, false, 14},      {0, WPAD_BUTTON_2, false, 15},
        {0, WPAD_BUTTON_A, false, 16},      {0, WPAD_BUTTON_B, false, 17},
        {0, WPAD_BUTTON_HOME, false, 18},   {1, WPAD_BUTTON_C, false, 19},
        {1, WPAD_BUTTON_Z, false, 20},      {2, WPAD_CL_BUTTON_LEFT, true, 42},
        {2, WPAD_CL_BUTTON_UP, true, 43},   {2, WPAD_CL_BUTTON_RIGHT, true, 44},
        {2, WPAD_CL_BUTTON_DOWN, true, 45}, {2, WPAD_CL_BUTTON_MINUS, true, 46},
        {2, WPAD_CL_BUTTON_PLUS, true, 47}, {2, WPAD_CL_BUTTON_X, true, 48},
        {2, WPAD_CL_BUTTON_Y, true, 49},    {2, WPAD_CL_BUTTON_A, true, 50},
        {2, WPAD_CL_BUTTON_B, true, 51},    {2, WPAD_CL_BUTTON_HOME, true, 52},
        {2, WPAD_CL_TRIGGER_L, true, 53},   {2, WPAD_CL_TRIGGER_R, true, 54},
        {2, WPAD_CL_TRIGGER_ZR, true, 55},  {2, WPAD_CL_TRIGGER_ZL, true, 56},
    };
    Start();
    for (s32 attach : {0, 1, 2})
    {
        WPADHostDisconnect(0);
        Poll();
        Connect();
        if (attach != 0)
        {
            WPADHostAttach(0, attach);
            Poll(6);
        }
        for (const ButtonCase& c : cases)
        {
            if (c.mAttach != attach)
                continue;
            SCOPED_TRACE(testing::Message() << "slot " << c.mSlot);
            WPADHostEvent e;
            e.mKind = WPAD_EV_DOWN;
            (c.mbClassic ? e.mClassicButtons : e.mButtons) = c.mBit;
            WPADHostPost(e);
            Poll();
            f32 state[67];
            C(0).GetState(state, false);
            for (u32 k = 8; k < 57; ++k)
            {
                if (k <= 20 || k >= 42)
                {
                    EXPECT_EQ(state[k], k == c.mSlot ? 1.0f : 0.0f) << "slot " << k;
                }
            }
            e.mKind = WPAD_EV_UP;
            WPADHostPost(e);
            Poll();
            EXPECT_EQ(Slot(c.mSlot), 0.0f);
        }
    }
}

TEST_F(Package, UpdateDrainsTheRingInOrder)
{
    Start();
    Connect();
    // No new sample: nothing changes, even with an event waiting.
    WPADHostPress(0, WPAD_BUTTON_A);
    mMan.PollDevices();
    EXPECT_EQ(Slot(16), 0.0f);
    Poll();
    EXPECT_EQ(Slot(16), 1.0f);
    // Walk the ring up to 118, then let three samples wrap it: 119, 0, 1.
    while (WPADGetLatestIndexInBuf(0) != 118)
        Poll();
    Post(WPAD_EV_ACCEL, {-50, 0, 0});
    Samples(1);
    WPADHostRelease(0, WPAD_BUTTON_A);
    Poll(2);
    EXPECT_EQ(WPADGetLatestIndexInBuf(0), 1u);
    EXPECT_EQ(Slot(16), 0.0f) << "the newest sample counts";
    EXPECT_FLOAT_EQ(Slot(24), 0.5f);

    // An error sample as the newest: the slots stay and availability holds.
    WPADHostPress(0, WPAD_BUTTON_B);
    Post(WPAD_EV_ERROR, {-1});
    Poll();
    EXPECT_EQ(Slot(17), 0.0f);
    EXPECT_TRUE(C(0).IsAvailable());
    Post(WPAD_EV_ERROR, {0});
    Poll();
    EXPECT_EQ(Slot(17), 1.0f);

    // A bad newest index from the library is no sample.
    WPADHostRelease(0, WPAD_BUTTON_B);
    WPADHostSetBadLatestIndex(120);
    Poll();
    EXPECT_EQ(Slot(17), 1.0f);
    WPADHostSetBadLatestIndex(-1);
    Poll();
    EXPECT_EQ(Slot(17), 0.0f);

    // quirk: a press and a release between two polls is lost.
    WPADHostPress(0, WPAD_BUTTON_1);
    Samples(1);
    WPADHostRelease(0, WPAD_BUTTON_1);
    Poll(1);
    EXPECT_EQ(Slot(14), 0.0f);

    // All-or-nothing reads by the threshold.
    Post(WPAD_EV_ACCEL, {49, 50, 0});
    Poll();
    f32 binary[67];
    C(0).GetState(binary, true);
    EXPECT_EQ(binary[24], 0.0f) << "-0.49";
    EXPECT_EQ(binary[26], 1.0f) << "0.5";
    EXPECT_EQ(C(0).GetInputValue(2024, true), 0.0f);
}

TEST_F(Package, AvailabilityFollowsConnectionsAndTheFakeCount)
{
    mMan.SetOption(10, 2.0f);
    Start();
    EXPECT_TRUE(C(1).IsAvailable()) << "below the fake count";
    EXPECT_FALSE(C(2).IsAvailable());
    mMan.PollDevices();
    // Announced once, by the first poll on the calling thread.
    EXPECT_EQ(s_Reports,
              (std::vector<std::string>{"controller 0 on (unlocked)", "controller 1 on (unlocked)"}));
    mMan.PollDevices();
    EXPECT_EQ(s_Reports.size(), 2u);
    s_Reports.clear();
    Connect(3);
    EXPECT_TRUE(C(3).IsAvailable());
    WPADHostDisconnect(3);
    Poll();
    EXPECT_FALSE(C(3).IsAvailable());
    EXPECT_EQ(s_Reports,
              (std::vector<std::string>{"controller 3 on", "mouse 3 on", "controller 3 off", "mouse 3 off"}));
    Jx::Input::DeviceInfo info;
    C(3).GetDeviceInfo(info);
    EXPECT_EQ(info.mnSubType, 7);
    EXPECT_EQ(mMan.GetDevice(Jx::Input::kDeviceTypeController, 4), nullptr);
    EXPECT_EQ(mMan.GetDevice(Jx::Input::kDeviceTypeAny, 0), nullptr);
    EXPECT_EQ(mMan.GetDeviceFeedback(Jx::Input::kDeviceTypeController, 3)->GetIndex(), 3);
    EXPECT_EQ(mMan.GetDeviceFeedback(Jx::Input::kDeviceTypeMouse, 0), nullptr);
}

TEST_F(Package, WholeNumberOptionsTruncateAnyValue)
{
    // Truncated as a cast would; beyond the 32-bit range the range's end.
    struct OptionCase
    {
        f32 mValue;
        s32 mLogLevel;
        u8 mFakeCount;
    };
    const OptionCase cases[] = {{2.9f, 2, 2},
                                {-1.5f, -1, 255},
                                {300.0f, 300, 44},
                                {1e30f, 2147483647, 255},
                                {-1e30f, -2147483647 - 1, 0},
                                {NAN, 0, 0}};
    for (const OptionCase& c : cases)
    {
        mMan.SetOption(5, c.mValue);
        mMan.SetOption(10, c.mValue);
        EXPECT_EQ(mMan.mnLogLevel, c.mLogLevel) << c.mValue;
        EXPECT_EQ(mMan.mFakeControllerCount, c.mFakeCount) << c.mValue;
    }
}

TEST_F(Package, HomeMenuRecordsCarryButtonEdgesAndRaiseTheWeight)
{
    Start();
    Connect(1);
    WPADHostPress(1, WPAD_BUTTON_A);
    Poll();
    HBMControllerData data{};
    mMan.ConstructHBMControllerData(data);
    EXPECT_EQ(data.consoleCon[0].kpad, nullptr);
    EXPECT_EQ(data.consoleCon[0].use_devtype, 0u);
    ASSERT_NE(data.consoleCon[1].kpad, nullptr);
    const KPADStatus first = *data.consoleCon[1].kpad;
    EXPECT_EQ(first.trig, WPAD_BUTTON_A);
    EXPECT_EQ(first.hold, 0u);
    EXPECT_EQ(first.data_format, WPAD_FMT_CORE);
    EXPECT_EQ(first.horizon.x, 1.0f);
    EXPECT_FLOAT_EQ(mMan.GetWeightForRunningAvg(1), 0.05f + 0.037f);
    mMan.ConstructHBMControllerData(data);
    EXPECT_EQ(data.consoleCon[1].kpad->trig, 0u);
    EXPECT_EQ(data.consoleCon[1].kpad->hold, WPAD_BUTTON_A);
    EXPECT_FLOAT_EQ(mMan.GetWeightForRunningAvg(1), 0.05f + 2 * 0.037f);
    WPADHostRelease(1, WPAD_BUTTON_A);
    Poll();
    mMan.ConstructHBMControllerData(data);
    EXPECT_EQ(data.consoleCon[1].kpad->release, WPAD_BUTTON_A);
    EXPECT_EQ(data.consoleCon[1].kpad->hold, 0u);
    for (int i = 0; i < 10; ++i)
        mMan.ConstructHBMControllerData(data);
    EXPECT_FLOAT_EQ(mMan.GetWeightForRunningAvg(1), 0.29f) << "held at the top";
}

TEST_F(Package, BatteryAnswersSetTheStatusAndFailuresChangeNothing)
{
    Start();
    Connect();
    mMan.QueryBatteryStatus(0);
    Poll();
    EXPECT_EQ(C(0).GetBatteryStatus(), Jx::Input::kBatteryStatusUnknown) << "the check is off until enabled";
    mMan.mbEnableBatteryCheck = true;
    const std::pair<s32, Jx::Input::eBatteryStatus> levels[] = {{4, Jx::Input::kBatteryStatusOK},
                                                                {1, Jx::Input::kBatteryStatusLow},
                                                                {0, Jx::Input::kBatteryStatusCritical}};
    for (const auto& [level, status] : levels)
    {
        Post(WPAD_EV_BATTERY, {level});
        Poll();
        mMan.QueryBatteryStatus(0);
        Poll();
        EXPECT_EQ(C(0).GetBatteryStatus(), status) << level;
    }
    WPADHostSetBatteryAnswerFails(true);
    Post(WPAD_EV_BATTERY, {4});
    Poll();
    mMan.QueryBatteryStatus(0);
    Poll();
    EXPECT_EQ(C(0).GetBatteryStatus(), Jx::Input::kBatteryStatusCritical);
}

TEST_F(Package, ZeroGravityReadsZeroNeverNaN)
{
    WPADHostSetZeroGravity(true);
    Start();
    Connect();
    Post(WPAD_EV_ACCEL, {10, 20, 30});
    Poll();
    for (u32 k = 24; k <= 38; ++k)
        EXPECT_EQ(Slot(k), 0.0f) << "slot " << k;
    // An unsupported attachment forced to a plain remote keeps no gravity.
    WPADHostSetZeroGravity(false);
    WPADHostAttach(0, WPAD_DEV_OTHER);
    Poll(3);
    ASSERT_EQ(C(0).GetControllerType(), Controller::kTypeUnsupported);
    C(0).SetControllerType(Controller::kTypeRemote);
    Poll(2);
    for (u32 k = 24; k <= 38; ++k)
        EXPECT_FALSE(std::isnan(Slot(k))) << "slot " << k;
    EXPECT_EQ(Slot(24), 0.0f);
}

// The fake count, a forced type and the listener are written, and a
// controller's attachment and battery read, on the game's thread while the
// remote callbacks, on the thread that moves the clock, write and read the
// same controllers under the interrupt lock: the game takes it too. The two
// threads meet through nothing else (the flag is relaxed), so the thread
// sanitizer reports an access that does not hold the lock. One access a
// round: a later one's lock would order an earlier one.
TEST_F(Package, TheGameHoldsTheLockTheCallbacksWriteUnder)
{
    Start();
    Connect(1);
    const auto round = [&](auto write, auto remote)
    {
        std::atomic<bool> written{false};
        std::thread mover(
            [&]
            {
                while (!written.load(std::memory_order_relaxed))
                    std::this_thread::yield();
                remote();
                Samples(3);
            });
        write();
        written.store(true, std::memory_order_relaxed);
        mover.join();
    };
    round([&] { mMan.SetOption(10, 1.0f); }, [] { WPADHostDisconnect(1); });
    EXPECT_TRUE(C(0).IsAvailable()) << "below the fake count";
    EXPECT_FALSE(C(1).IsAvailable()) << "disconnected";
    round([&] { C(2).SetControllerType(Controller::kTypeRemote); }, [] { WPADHostConnect(2); });
    EXPECT_TRUE(C(2).IsAvailable());
    EXPECT_EQ(C(2).GetControllerType(), Controller::kTypeRemote);
    // What the game reads of a controller the callbacks write: its attachment
    // (a connection's), its battery (an answer's).
    round([&] { EXPECT_EQ(C(3).GetControllerType(), Controller::kTypeNone); }, [] { WPADHostConnect(3); });
    mMan.mbEnableBatteryCheck = true;
    mMan.QueryBatteryStatus(3);
    round([&] { EXPECT_EQ(C(3).GetBatteryStatus(), Jx::Input::kBatteryStatusUnknown); }, [] {});
    EXPECT_EQ(C(3).GetBatteryStatus(), Jx::Input::kBatteryStatusOK);
    // The device description carries the attachment too.
    Jx::Input::DeviceInfo info;
    round([&] { C(3).GetDeviceInfo(info); },
          []
          {
              WPADHostDisconnect(3);
              WPADHostConnect(3);
          });
    EXPECT_EQ(info.mnSubType, 7) << "a plain remote";
    // The listener and its context are what a connection's callback reads;
    // the four reports a registration makes come under the same lock.
    s_Reports.clear();
    round([&] { mMan.RegisterDeviceChangeCallback(&OnDeviceChange, false, &mAlloc); },
          [] { WPADHostDisconnect(2); });
    ASSERT_GE(s_Reports.size(), 4u);
    for (const std::string& report : s_Reports)
        EXPECT_EQ(report.find("unlocked"), std::string::npos) << report;
    mMan.SetOption(10, 0.0f);
    EXPECT_FALSE(C(0).IsAvailable());
}

TEST_F(Package, InitGivesUpAfterASecondWithoutTheLibrary)
{
    WPADHostSetStatusNeverReady(true);
    std::atomic<int> result{-1};
    std::thread init([&] { result = mMan.Init(&mAlloc) ? 1 : 0; });
    // The wait ends by platform time or by its looks, whichever comes first:
    // move the clock on until Init answers.
    while (result.load() < 0)
        OSAdvanceClock(OSMillisecondsToTicks(100));
    init.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLED) << "the library is shut down again";

    // On a stepped clock nobody moves on, the wait ends by its looks.
    const OSTime before = OSGetTime();
    EXPECT_FALSE(mMan.Init(&mAlloc));
    EXPECT_EQ(OSGetTime(), before);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLED);
}

TEST_F(Package, WithoutARingAControllerStaysUnavailable)
{
    mAlloc.mbRefuseRings = true;
    Start();
    WPADHostLogCalls(true);
    Connect();
    EXPECT_EQ(C(0).GetControllerType(), Controller::kTypeNone);
    EXPECT_FALSE(C(0).IsAvailable());
    EXPECT_EQ(s_Reports, (std::vector<std::string>{"controller 0 off"}));
    for (const std::string& line : Log())
        EXPECT_EQ(line.find("WPADSetAutoSamplingBuf"), std::string::npos) << line;
}

TEST_F(Package, StubDevicesAndInertCallbacks)
{
    Start();
    Jx::Input::Mouse& mouse = *static_cast<Jx::Input::Mouse*>(mMan.GetDevice(Jx::Input::kDeviceTypeMouse, 2));
    s32 x = 0, y = 0;
    // quirk: no range ever set, so every position ends at (-1, -1).
    mouse.SetPosition(5, 7, false);
    mouse.GetPosition(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    mouse.SetRange(0, 0, 640, 480);
    mouse.SetPosition(700, -3, false);
    mouse.GetPosition(x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    mouse.Reset();
    mouse.GetPosition(x, y);
    EXPECT_EQ(x, 320);
    Jx::Input::Keyboard& keys =
        *static_cast<Jx::Input::Keyboard*>(mMan.GetDevice(Jx::Input::kDeviceTypeKeyboard, 0));
    EXPECT_FALSE(keys.IsAvailable());
    EXPECT_FALSE(keys.IsKeyDown(65, 1023));
    char16_t locale[8] = {};
    keys.GetLocale(locale);
    EXPECT_EQ(std::u16string(locale), u"en-us");

    // quirk: these callbacks are kept and answered, never called.
    static int s_Called = 0;
    const Jx::Input::InputSuspensionCallback suspend = [](bool, void*) { ++s_Called; };
    const Jx::Input::PollCompletionCallback polled = [](InputMan*, void*) { ++s_Called; };
    const Jx::Input::EventCallback event = [](const Jx::Input::Event*, void*) { ++s_Called; };
    EXPECT_EQ(mMan.RegisterInputSuspensionCallback(suspend, false, nullptr), nullptr);
    EXPECT_EQ(mMan.RegisterInputSuspensionCallback(suspend, false, nullptr), suspend);
    EXPECT_EQ(mMan.RegisterPollCompletionCallback(polled, nullptr), nullptr);
    EXPECT_EQ(mMan.RegisterEventCallback(7, event, nullptr), nullptr);
    EXPECT_EQ(mMan.RegisterEventCallback(7, event, nullptr), event);
    Connect();
    WPADHostDisconnect(0);
    Poll(2);
    EXPECT_EQ(s_Called, 0);
}

TEST_F(Package, TheManagerIsReachedThroughTheProcessPointer)
{
    InputMan* before = Jx::Input::SetInputMan(&mMan);
    EXPECT_EQ(Jx::Input::GetInputMan(), &mMan);
    EXPECT_EQ(Jx::Input::SetInputMan(before), &mMan);
    EXPECT_EQ(InputMan::mpInstance, &mMan) << "the newest manager answers the library's callbacks";
}

} // namespace

namespace
{
// The HOME menu's horizon from a roll: a piecewise-linear (cos, -sin), and a
// roll that is not finite reads as level.
TEST(Horizon, FollowsTheRollByQuarterTurns)
{
    struct Case
    {
        f32 roll;
        f32 x, y;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},       {0.785398f, 0.5f, -0.5f},    {-0.785398f, 0.5f, 0.5f},
        {1.570796f, 0.0f, -1.0f}, {3.141592f, -1.0f, 0.0f},    {-1.570796f, 0.0f, 1.0f},
        {6.283185f, 1.0f, 0.0f},  {std::nanf(""), 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        KPADVec2D horizon;
        Controller::DPDRollToHorizon(c.roll, horizon);
        EXPECT_NEAR(horizon.x, c.x, 1e-5f) << c.roll;
        EXPECT_NEAR(horizon.y, c.y, 1e-5f) << c.roll;
    }
}
} // namespace

// The pointer through the twin: points in the camera give the pointer slots,
// filtered, at the poll's three newest samples.
class Pointer : public Package
{
protected:
    void Points(std::initializer_list<std::array<s32, 3>> points)
    {
        WPADHostEvent e;
        e.mKind = WPAD_EV_POINTS;
        for (const auto& p : points)
        {
            for (u32 j = 0; j < 3; ++j)
                e.mArgs[e.mCount * 3 + j] = p[j];
            ++e.mCount;
        }
        WPADHostPost(e);
    }
    // Polls of eight samples (a 40-ms step) until the pointer has settled.
    void Settle(u32 polls = 120)
    {
        for (u32 i = 0; i < polls; ++i)
            Poll(8);
    }
};

TEST_F(Pointer, TwoPointsGiveDistanceAndRollAndTheBarPlacesThePointer)
{
    Start();
    Connect();
    // 100 camera units apart: distance 333.4515 / 100; level: roll 0; centred
    // with the bar below the screen: the pointer at the centre.
    Points({{462, 384, 8}, {562, 384, 8}});
    Settle();
    EXPECT_NEAR(Slot(4), 3.334515f, 1e-5f);
    EXPECT_EQ(Slot(5), 0.0f);
    EXPECT_NEAR(Slot(2), 0.0f, 1e-3f);
    EXPECT_NEAR(Slot(3), 0.0f, 1e-3f);
    // At the camera's left edge x is 1.95 * 640.
    Points({{0, 300, 8}, {0, 300, 8}});
    Settle();
    EXPECT_NEAR(Slot(2), 1248.0f, 0.25f);
    EXPECT_EQ(Slot(4), -1.0f) << "points on top of each other have no distance";
    EXPECT_EQ(Slot(5), 0.0f) << "nor a roll";
    // Point 0 to the right of point 1 (dx < 0): the difference is turned round
    // before the angle, so the roll is the same as the other way.
    Points({{600, 400, 8}, {400, 300, 8}});
    Settle(4);
    const f32 roll = Slot(5);
    Points({{400, 300, 8}, {600, 400, 8}});
    Settle(4);
    EXPECT_FLOAT_EQ(roll, std::atan2(100.0f, 200.0f));
    EXPECT_FLOAT_EQ(Slot(5), roll);

    // With the bar above the screen a centred pair reads y = -0.4 * 400.
    mMan.Shutdown();
    WPADHostReset();
    SCHostSetWpadSensorBarPosition(1);
    Start();
    Connect();
    Points({{462, 384, 8}, {562, 384, 8}});
    Settle();
    SCHostSetWpadSensorBarPosition(0);
    // The last small difference fades slowly through the low-pass step.
    EXPECT_NEAR(Slot(2), 0.0f, 0.25f);
    EXPECT_NEAR(Slot(3), -160.0f, 0.25f);
}

TEST_F(Pointer, TheMouseSettlesOnItsTargetAtTheCentreAndTheCorners)
{
    Start();
    Connect();
    // One camera unit is 2.44 pointer units across and 2.03 down; the twin
    // rounds the camera points to whole units.
    const std::array<s32, 2> targets[] = {{0, 0}, {-600, -380}, {600, -380}, {-600, 380}, {600, 380}, {0, 0}};
    for (const auto& t : targets)
    {
        WPADHostPointer(0, t[0], t[1]);
        Settle();
        EXPECT_NEAR(Slot(2), static_cast<f32>(t[0]), 2.5f) << t[0] << ", " << t[1];
        EXPECT_NEAR(Slot(3), static_cast<f32>(t[1]), 2.5f) << t[0] << ", " << t[1];
        // The position the mouse device and the rest detector see, which runs
        // ahead of the measured one while it moves, comes to rest there too.
        const Jx::Input::cVector& ahead = C(0).GetLastValidDPDPos();
        EXPECT_NEAR(ahead.x(), static_cast<f32>(t[0]), 2.5f) << t[0] << ", " << t[1];
        EXPECT_NEAR(ahead.y(), static_cast<f32>(t[1]), 2.5f) << t[0] << ", " << t[1];
        EXPECT_TRUE(C(0).IsPointerAtRest()) << t[0] << ", " << t[1];
    }
}

TEST_F(Pointer, FewerThanThreeNewSamplesRepeatThePointer)
{
    Start();
    Connect();
    WPADHostPointer(0, 200, 100);
    Settle();
    const Jx::Input::cVector before = C(0).GetLastValidDPDPos();
    const f32 roll = Slot(5);
    WPADHostPointer(0, -300, -200);
    WPADHostPress(0, WPAD_BUTTON_A);
    Poll(2);
    EXPECT_EQ(Slot(16), 1.0f) << "the buttons follow";
    EXPECT_EQ(Slot(2), before.x());
    EXPECT_EQ(Slot(3), before.y());
    EXPECT_EQ(Slot(5), roll);
    Poll(3);
    EXPECT_LT(Slot(2), before.x()) << "three new samples move it";
}

TEST_F(Pointer, ALostPointIsRebuiltFromTheLastSpacing)
{
    Start();
    Connect();
    Points({{400, 300, 8}, {600, 300, 8}});
    Settle();
    const f32 x = Slot(2), y = Slot(3);
    // Point 1 lost, then point 0 lost: the other is put back 200 units away,
    // so the midpoint (and the pointer) stays where it was.
    for (const auto& seen :
         {std::array<s32, 6>{400, 300, 8, 0, 0, 0}, std::array<s32, 6>{0, 0, 0, 600, 300, 8}})
    {
        Points({{seen[0], seen[1], seen[2]}, {seen[3], seen[4], seen[5]}});
        Settle(8);
        EXPECT_EQ(C(0).GetDPDNumPoints(), 1);
        EXPECT_NEAR(Slot(2), x, 1e-3f);
        EXPECT_NEAR(Slot(3), y, 1e-3f);
        EXPECT_EQ(Slot(4), -1.0f) << "one point: no distance";
    }
    // Points too large or outside the picture are not seen; with none the
    // pointer keeps the last pair.
    Points({{400, 300, 51}, {1025, 300, 8}});
    Settle(8);
    EXPECT_EQ(C(0).GetDPDNumPoints(), 0);
    EXPECT_NEAR(Slot(2), x, 1e-3f);
}

TEST_F(Pointer, MovingLightensTheSmoothingAndRestingBringsItBack)
{
    Start();
    Connect();
    WPADHostPointer(0, 0, 0);
    Settle();
    ASSERT_EQ(mMan.GetWeightForRunningAvg(0), 0.05f);
    // Moving: the first step leaves the dead zone, each later one is outside:
    // seven of them take the weight from 0.05 to 0.29.
    s32 x = 0;
    const auto step = [&]()
    {
        x = x == 0 ? 300 : 0;
        WPADHostPointer(0, x, 0);
        Poll(8);
    };
    step();
    EXPECT_FALSE(C(0).IsPointerAtRest());
    for (s32 i = 0; i < 6; ++i)
        step();
    EXPECT_LT(mMan.GetWeightForRunningAvg(0), 0.29f);
    step();
    EXPECT_EQ(mMan.GetWeightForRunningAvg(0), 0.29f);
    EXPECT_EQ(C(0).GetPointerWeight(), 0.29f) << "the averages are told";
    // Resting: once it is inside again each step takes 0.001 off; in single
    // precision the 241st reaches 0.05 (the last one clamps).
    u32 polls = 0;
    while (!C(0).IsPointerAtRest() && polls++ < 200)
        Poll(8);
    ASSERT_TRUE(C(0).IsPointerAtRest());
    for (u32 i = 0; i < 240; ++i)
        Poll(8);
    EXPECT_GT(mMan.GetWeightForRunningAvg(0), 0.05f);
    Poll(8);
    EXPECT_EQ(mMan.GetWeightForRunningAvg(0), 0.05f);
    EXPECT_EQ(C(0).GetPointerWeight(), 0.05f);
}
