// The input module through the remote library's twin: records and their edge
// flags, the pause and menu holds, the player map, histories, rumble, battery
// icons, the connection window and the pointer kept off in play.
#include <cmath>
#include <string>
#include <vector>

#include "input/InputMan/InputMan.h"
#include "input/InputManManager.h"
#include "input/InputNeighbours.h"
#include "tests/platform/wpad/WPADTwin.h"

namespace
{
using namespace WPADTest;
using Jx::Input::ControllerState;
using Jx::Input::IInputNeighbours;
using Jx::Input::InputManManager;

constexpr u32 kSlotA = 16;
constexpr u32 kSlotB = 17;
constexpr u32 kStepMs = 40;

// The game around the module, with chosen answers and a log of what it was told.
class Game final : public IInputNeighbours
{
public:
    void ControllerChanged(const Jx::Input::DeviceInfo& info, bool available) override
    {
        mLog.push_back("changed " + std::to_string(info.mDeviceType) + " " + std::to_string(info.mnIndex) +
                       (available ? " on" : " off"));
    }
    PauseScreen GetPauseScreen() const override { return mPause; }
    bool InSystemMenu() const override { return mbSystemMenu; }
    bool InHomeButtonMenu() const override { return mbHomeMenu; }
    bool ControllerOverride() const override { return mbOverride; }
    bool WantsBatteryChecks() const override { return mbBattery; }
    bool HasBatteryPopup() const override { return mbBattery; }
    void ShowLowBatteryIcon(u32 c, bool critical) override
    {
        mLog.push_back((critical ? "critical " : "low ") + std::to_string(c));
    }
    void HideLowBatteryIcon(u32 c) override { mLog.push_back("hide " + std::to_string(c)); }
    bool HasGameState() const override { return mbGameState; }
    s32 GetPlayerType(s32 player) const override { return player == 0 ? mPlayer0Type : -1; }

    std::vector<std::string> mLog;
    PauseScreen mPause = PauseScreen::kNone;
    bool mbSystemMenu = false;
    bool mbHomeMenu = false;
    bool mbOverride = false;
    bool mbBattery = false;
    bool mbGameState = false;
    s32 mPlayer0Type = 0;
};

class Module : public Twin
{
protected:
    void SetUp() override
    {
        Twin::SetUp();
        Jx::Input::SetInputNeighbours(&mGame);
        ASSERT_EQ(mInput.Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        mInput.DeInit();
        Jx::Input::SetInputNeighbours(nullptr);
        Twin::TearDown();
    }
    // One 40 ms step: the remotes sample on, then the module steps.
    void Step(u32 n = 1)
    {
        for (u32 i = 0; i < n; ++i)
        {
            Samples(kStepMs * kWPADSampleRate / 1000);
            mNow += kStepMs;
            mInput.SimUpdate(cTime::FromMs(mNow));
        }
    }
    void Connect(s32 chan)
    {
        WPADHostConnect(chan);
        Step(2);
    }
    // Slot k of controller c's live record: value, pressed, released.
    std::string Read(u32 k, u32 c = 0) const
    {
        const ControllerState& s = mInput.GetControllerState(c);
        return std::to_string(static_cast<int>(s.mState[k])) + (s.mChangedOn[k] ? "+" : "") +
               (s.mChangedOff[k] ? "-" : "");
    }
    std::vector<std::string> Calls(const char* prefix)
    {
        std::vector<std::string> out;
        for (u32 i = 0; i < WPADHostCallLogSize(); ++i)
            if (std::string(WPADHostCallLogLine(i)).rfind(prefix, 0) == 0)
                out.emplace_back(WPADHostCallLogLine(i));
        return out;
    }

    Game mGame;
    InputManManager mInput;
    u32 mNow = 0;
};

TEST_F(Module, ButtonEdgesAcrossStepsAndTheSystemMenu)
{
    Connect(0);
    // Per step: what happens first, then A's record (value, + pressed, - released).
    struct Row
    {
        const char* what;
        const char* expected;
    };
    const Row rows[] = {
        {"press", "1+"},
        {"", "1"},
        {"release", "0-"},
        {"", "0"},
        {"press", "1+"},
        {"menu", "0-"},
        {"", "0"},
        {"unmenu", "1+"},
        {"", "1"},
        {"release", "0-"},
        // quirk: the pause screen zeroes the live values and leaves their flags;
        // the pause record took the press against the same previous values.
        {"pause", "0-"},
        {"press", "0-"},
        {"unpause", "1"},
        {"release", "0-"},
    };
    for (const Row& row : rows)
    {
        const std::string what = row.what;
        if (what == "press")
            WPADHostPress(0, WPAD_BUTTON_A);
        else if (what == "release")
            WPADHostRelease(0, WPAD_BUTTON_A);
        else if (what == "menu" || what == "unmenu")
            mGame.mbSystemMenu = what == "menu";
        else if (what == "pause")
            mGame.mPause = IInputNeighbours::PauseScreen::kActive;
        else if (what == "unpause")
            mGame.mPause = IInputNeighbours::PauseScreen::kInactive;
        Step();
        EXPECT_EQ(Read(kSlotA), row.expected) << "after " << what;
    }
}

// A step in which one button moves gives no edge to another held throughout.
TEST_F(Module, AHeldButtonHasNoEdgeWhileAnotherMoves)
{
    Connect(0);
    WPADHostPress(0, WPAD_BUTTON_A);
    Step();
    WPADHostPress(0, WPAD_BUTTON_B);
    Step();
    EXPECT_EQ(Read(kSlotA) + " " + Read(kSlotB), "1 1+");
    WPADHostRelease(0, WPAD_BUTTON_A);
    Step();
    EXPECT_EQ(Read(kSlotA) + " " + Read(kSlotB), "0- 1");
}

TEST_F(Module, ThePauseScreenTakesTheValuesAndTheLiveRecordKeepsItsFlags)
{
    Connect(0);
    WPADHostPress(0, WPAD_BUTTON_A);
    Step();
    ASSERT_EQ(Read(kSlotA), "1+");
    mGame.mPause = IInputNeighbours::PauseScreen::kActive;
    Step();
    // quirk: the live value reads zero, its flag still says pressed.
    EXPECT_EQ(Read(kSlotA), "0+");
    // The pause record's flags run against the same previous values: held.
    EXPECT_EQ(mInput.GetPauseControllerState(0).mState[kSlotA], 1.0f);
    EXPECT_FALSE(mInput.GetPauseControllerState(0).mChangedOn[kSlotA]);
    mGame.mPause = IInputNeighbours::PauseScreen::kInactive;
    Step();
    EXPECT_EQ(mInput.GetPauseControllerState(0).mState[kSlotA], 0.0f);
    EXPECT_EQ(Read(kSlotA), "1");
}

TEST_F(Module, IndicesOutOfRange)
{
    // quirk: any index of 4 or more reads controller 3, -1 too.
    EXPECT_EQ(&mInput.GetControllerState(static_cast<u32>(-1)), &mInput.GetControllerState(3));
    EXPECT_EQ(&mInput.GetControllerState(7), &mInput.GetControllerState(3));
    EXPECT_EQ(&mInput.GetPauseControllerState(9), &mInput.GetPauseControllerState(3));
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(4), -1);
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(-1), -1);
    EXPECT_FALSE(mInput.DoRumble(4, 1.0f, 1.0f));
    EXPECT_FALSE(mInput.DoRumble(-1, 1.0f, 1.0f));
    f32 x = 0, y = 0;
    EXPECT_FALSE(mInput.GetPointerPosition(4, x, y));
    EXPECT_FALSE(mInput.ShouldWePauseInputDueToDeviceChangeFunc(4));
    InputManManager::SetActiveControllerIndex(5);
    EXPECT_EQ(InputManManager::mActiveController, 0);
    EXPECT_EQ(InputManManager::DeadBand(0.5f, 0.2f), 0.375f);
    EXPECT_EQ(InputManManager::DeadBand(-0.5f, 0.2f), -0.375f);
    EXPECT_EQ(InputManManager::DeadBand(0.19f, 0.2f), 0.0f);
}

TEST_F(Module, ThePlayerMapStartsOnControllerZeroAndTakesOnlyConnectedControllers)
{
    for (s32 p = 0; p < 4; ++p)
        EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(p), 0);
    EXPECT_FALSE(mInput.SetPlayerToControllerMap(0, 2)) << "controller 2 is not connected";
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(0), 0);
    EXPECT_TRUE(mInput.SetPlayerToControllerMapProfileGame(1, 2));
    EXPECT_FALSE(mInput.SetPlayerToControllerMapProfileGame(4, 2));
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(1), 2);
    EXPECT_EQ(mInput.GetPlayerIndexFromControllerIndex(2), 1);
    EXPECT_EQ(mInput.GetPlayerIndexFromControllerIndex(3), -1);
    Connect(3);
    EXPECT_TRUE(mInput.SetPlayerToControllerMap(0, 3));
    EXPECT_FALSE(mInput.SetPlayerToControllerMap(4, 3));
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(0), 3);
    // The save system's override puts every player on the active controller.
    InputManManager::SetActiveControllerIndex(2);
    mGame.mbOverride = true;
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(0), 2);
    EXPECT_EQ(mInput.GetControllerIndexFromPlayerIndex(9), 2);
}

TEST_F(Module, HistoriesHoldTheNewestFirst)
{
    // The HOME menu keeps the remote on the pointer format, which carries the
    // accelerations (in play the records are buttons only).
    mGame.mbHomeMenu = true;
    Connect(1);
    auto accel = [](s32 x)
    {
        WPADHostEvent e;
        e.mKind = WPAD_EV_ACCEL;
        e.mRemote = 1;
        e.mArgs[0] = x; // 100 counts a g
        WPADHostPost(e);
    };
    accel(-100);
    Step();
    // Stored as (-x, -z, y): x of -1 g reads +1.
    const Jx::Input::cVector* history = mInput.GetAccelHistory(1, 0);
    EXPECT_FLOAT_EQ(history[0].x(), 1.0f);
    EXPECT_FLOAT_EQ(history[1].x(), 0.0f);
    EXPECT_FLOAT_EQ(mInput.GetControllerState(1).mState[24], 1.0f);
    for (s32 i = 1; i < 64; ++i)
    {
        accel(-100 - i);
        Step();
    }
    EXPECT_FLOAT_EQ(history[0].x(), 1.63f);
    EXPECT_FLOAT_EQ(history[63].x(), 1.0f);
    // A held reading moves in step by step until it fills the history; the
    // next reading goes in ahead of it.
    for (s32 i = 0; i < 30; ++i)
        Step();
    EXPECT_FLOAT_EQ(history[30].x(), 1.63f);
    EXPECT_FLOAT_EQ(history[31].x(), 1.62f);
    for (s32 i = 0; i < 40; ++i)
        Step();
    EXPECT_FLOAT_EQ(history[63].x(), 1.63f);
    accel(-200);
    Step();
    EXPECT_FLOAT_EQ(history[0].x(), 2.0f);
    EXPECT_FLOAT_EQ(history[1].x(), 1.63f);
    EXPECT_FLOAT_EQ(history[63].x(), 1.63f);
    EXPECT_EQ(mInput.GetAccelHistory(1, 7), history) << "any other history is the remote's";
    EXPECT_NE(mInput.GetAccelHistory(1, 1), history);
}

TEST_F(Module, BatteryIconsFollowThePlayersOnTheController)
{
    struct Row
    {
        bool gameState;
        s32 playerType; // of player 0 (on controller 0)
        bool mapped;    // a player is on controller 0
        s32 level;      // the battery level the remote reports
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {false, 1, true, 1, {"low 0"}}, {false, 1, false, 1, {"low 0"}},
        {true, 0, true, 1, {"low 0"}},  {true, 0, true, 0, {"critical 0"}},
        {true, 0, true, 4, {"hide 0"}}, {true, 1, true, 1, {}},
        {true, 0, false, 1, {}},        {true, -1, true, 1, {"low 0"}},
    };
    Connect(0);
    mGame.mbBattery = true;
    for (const Row& row : rows)
    {
        mGame.mbGameState = row.gameState;
        mGame.mPlayer0Type = row.playerType;
        for (s32 p = 0; p < 4; ++p)
            mInput.SetPlayerToControllerMapProfileGame(p, row.mapped ? 0 : 1);
        WPADHostEvent e;
        e.mKind = WPAD_EV_BATTERY;
        e.mArgs[0] = row.level;
        WPADHostPost(e);
        // Through one check phase of a second (the answer comes a sample after
        // the first query); as it ends every icon is hidden.
        while (!mInput.IsCheckingBatteries())
            Step();
        mGame.mLog.clear();
        while (mInput.IsCheckingBatteries())
            Step();
        ASSERT_GE(mGame.mLog.size(), 4u);
        EXPECT_EQ(mGame.mLog.back(), "hide 3");
        mGame.mLog.resize(mGame.mLog.size() - 4);
        std::vector<std::string> seen;
        for (const std::string& line : mGame.mLog)
            if (seen.empty() || seen.back() != line)
                seen.push_back(line);
        EXPECT_EQ(seen, row.expected) << "game " << row.gameState << " type " << row.playerType << " mapped "
                                      << row.mapped << " level " << row.level;
    }
}

TEST_F(Module, BatteryChecksRunASecondInEveryFour)
{
    // From the first step: a check phase of 1 s (25 steps of 40 ms), then a
    // pause of 3 s (75 steps), over and over.
    std::vector<u32> runs{0};
    bool checking = true;
    Step();
    ASSERT_TRUE(mInput.IsCheckingBatteries());
    for (u32 i = 0; i < 300; ++i)
    {
        if (mInput.IsCheckingBatteries() != checking)
        {
            checking = !checking;
            runs.push_back(0);
        }
        ++runs.back();
        Step();
    }
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ((std::vector<u32>{runs[0], runs[1], runs[2], runs[3]}), (std::vector<u32>{25, 75, 25, 75}));
}

TEST_F(Module, AConnectionOpensASixtyMillisecondWindow)
{
    // The four reports of registering set every bit at the first step; the
    // windows run only for connected controllers, so none closes yet.
    Step(3);
    for (u32 c = 0; c < 4; ++c)
        EXPECT_TRUE(mInput.ShouldWePauseInputDueToDeviceChangeFunc(c));
    WPADHostConnect(2);
    std::vector<bool> window;
    for (int i = 0; i < 4; ++i)
    {
        Step();
        window.push_back(mInput.ShouldWePauseInputDueToDeviceChangeFunc(2));
    }
    // Set at the step that took the notice, and the next; gone at the one after.
    EXPECT_EQ(window, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(mGame.mLog.back(), "changed 2 2 on") << "the mouse's notice replaced the remote's";
    // quirk: a controller lost inside its window keeps the bit until it is back.
    WPADHostDisconnect(2);
    Step(4);
    EXPECT_TRUE(mInput.ShouldWePauseInputDueToDeviceChangeFunc(2));
    WPADHostConnect(2);
    Step(4);
    EXPECT_FALSE(mInput.ShouldWePauseInputDueToDeviceChangeFunc(2));
}

TEST_F(Module, InPlayTheRemotesGiveButtonsOnlyAndAttachmentsReadAsARemote)
{
    WPADHostLogCalls(true);
    Connect(0);
    Step(2);
    const std::vector<std::string> formats = Calls("WPADSetDataFormat");
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back(), "WPADSetDataFormat(0, 0) = 0");
    EXPECT_FALSE(WPADIsDpdEnabled(0));
    // A nunchuk with its stick pushed, negotiated and read by the package
    // between two steps; the game's next step reads it as a plain remote, and
    // the stick's slot keeps the value it had.
    WPADHostEvent stick;
    stick.mKind = WPAD_EV_STICK;
    stick.mArgs[0] = 75;
    WPADHostPost(stick);
    WPADHostAttach(0, WPAD_DEV_NUNCHUK);
    Jx::Input::Controller& controller = *static_cast<Jx::Input::Controller*>(
        Jx::Input::gInputMan.GetDevice(Jx::Input::kDeviceTypeController, 0));
    for (int i = 0; i < 40 && controller.GetInputValue(2000, false) == 0.0f; ++i)
    {
        Samples(1);
        Jx::Input::gInputMan.PollDevices();
    }
    ASSERT_EQ(controller.GetControllerType(), Jx::Input::Controller::kTypeNunchuk);
    Step();
    EXPECT_EQ(controller.GetControllerType(), Jx::Input::Controller::kTypeRemote);
    EXPECT_FLOAT_EQ(mInput.GetControllerState(0).mState[0], 0.9999975f);
    stick.mArgs[0] = 0;
    WPADHostPost(stick);
    Step(5);
    EXPECT_EQ(controller.GetControllerType(), Jx::Input::Controller::kTypeRemote);
    // quirk: a forced plain remote keeps the attachment's slots.
    EXPECT_FLOAT_EQ(mInput.GetControllerState(0).mState[0], 0.9999975f);
    EXPECT_EQ(Calls("WPADSetDataFormat").back(), "WPADSetDataFormat(0, 0) = 0");
    // The HOME menu puts the pointer back.
    mGame.mbHomeMenu = true;
    Step(2);
    EXPECT_EQ(Calls("WPADSetDataFormat").back(), "WPADSetDataFormat(0, 2) = 0");
    EXPECT_TRUE(WPADIsDpdEnabled(0));
}

TEST_F(Module, RumbleRunsForItsSeconds)
{
    Connect(1);
    Step();
    EXPECT_TRUE(mInput.DoRumble(1, 0.25f, 1.0f));
    EXPECT_TRUE(WPADHostMotorOn(1));
    Step(6); // 0.24 s
    EXPECT_TRUE(WPADHostMotorOn(1));
    Step();
    EXPECT_FALSE(WPADHostMotorOn(1));
    EXPECT_EQ(mInput.GetRumbleSecondsLeft(1), 0.0f);
    // quirk: no seconds is a rumble no timer stops; stopping all leaves timers.
    EXPECT_TRUE(mInput.DoRumble(1, 0.0f, 1.0f));
    Step(50);
    EXPECT_TRUE(WPADHostMotorOn(1));
    EXPECT_TRUE(mInput.DoRumble(2, 1.0f, 1.0f));
    mInput.StopAllRumble();
    EXPECT_FALSE(WPADHostMotorOn(1));
    EXPECT_FLOAT_EQ(mInput.GetRumbleSecondsLeft(2), 1.0f);
}

// Times that are not finite: not a number ends at the next step, infinity is
// the rumble no timer stops; neither keeps asking for steps.
TEST_F(Module, RumbleTimesThatAreNotFinite)
{
    Connect(1);
    Step();
    EXPECT_TRUE(mInput.DoRumble(1, NAN, 1.0f));
    EXPECT_TRUE(WPADHostMotorOn(1));
    Step(2);
    EXPECT_FALSE(WPADHostMotorOn(1));
    EXPECT_EQ(mInput.GetRumbleSecondsLeft(1), 0.0f);
    Step(2);
    EXPECT_FALSE(mInput.WantsNextStep());
    EXPECT_TRUE(mInput.DoRumble(1, INFINITY, 1.0f));
    Step(50);
    EXPECT_TRUE(WPADHostMotorOn(1));
    EXPECT_FALSE(mInput.WantsNextStep());
    cTime at;
    EXPECT_FALSE(mInput.NextOwnWork(at));
    mInput.StopAllRumble();
}

// The library stops a lost remote's motor: once back, the next rumble asked
// reaches it, whatever its strength.
TEST_F(Module, ARemoteBackFromADisconnectionRumblesAgain)
{
    Connect(1);
    Step();
    EXPECT_TRUE(mInput.DoRumble(1, 0.0f, 1.0f));
    EXPECT_TRUE(WPADHostMotorOn(1));
    WPADHostDisconnect(1);
    Step();
    EXPECT_FALSE(WPADHostMotorOn(1));
    EXPECT_EQ(mInput.GetRumbleStrength(1), 0.0f) << "the unit knows its motor is off";
    Connect(1);
    Step();
    EXPECT_TRUE(mInput.DoRumble(1, 0.0f, 1.0f));
    EXPECT_TRUE(WPADHostMotorOn(1));
    mInput.StopAllRumble();
}

// The library starts again with every motor off, and so do the rumble units:
// the first rumble asked after a restart reaches the remote.
TEST_F(Module, ARestartedPackageRumblesFromOff)
{
    Connect(1);
    Step();
    EXPECT_TRUE(mInput.DoRumble(1, 0.0f, 1.0f));
    EXPECT_TRUE(WPADHostMotorOn(1));
    mInput.DeInit();
    ASSERT_EQ(mInput.Init(), eCALL_SUCCESS);
    Connect(1);
    Step();
    EXPECT_FALSE(WPADHostMotorOn(1));
    EXPECT_EQ(mInput.GetRumbleStrength(1), 0.0f) << "the unit knows its motor is off";
    EXPECT_TRUE(mInput.DoRumble(1, 0.0f, 1.0f));
    EXPECT_TRUE(WPADHostMotorOn(1));
    mInput.StopAllRumble();
}

TEST_F(Module, NextWorkComesFromNoticesOpenWindowsAndTimedRumbles)
{
    const auto next = [this]() -> s32
    {
        cTime at;
        return mInput.NextOwnWork(at) ? at.ToMs() : -1;
    };
    // The four notices of registering wait for the first step.
    EXPECT_EQ(next(), 0);
    Step(3);
    // The windows they opened run only for connected controllers: none here.
    EXPECT_EQ(next(), -1);
    WPADHostConnect(2);
    Step();
    // The connection's window closes at the first step under 10 ms before
    // its end.
    EXPECT_EQ(next(), static_cast<s32>(mNow) + InputManManager::kDeviceChangeWindowMs - 9);
    Step(3);
    EXPECT_EQ(next(), -1);
    // A timed rumble: a tick past its seconds; one with no seconds never ends.
    ASSERT_TRUE(mInput.DoRumble(2, 0.25f, 1.0f));
    EXPECT_EQ(next(), static_cast<s32>(mNow) + 250);
    Step(7);
    EXPECT_EQ(next(), -1);
    ASSERT_TRUE(mInput.DoRumble(2, 0.0f, 1.0f));
    EXPECT_EQ(next(), -1);
}

} // namespace
