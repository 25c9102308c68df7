/*
 * Drives the global action manager and the scene event manager by hand, frame by frame, on a clock
 * the tests set themselves. An event triggered on the scene manager may start an action and raise
 * a wait; the action manager's update ends the action, and the scene manager's next update lowers
 * the wait and reports to the rules. The rules recorder and the scene log catch these reports, so
 * a test counts them instead of watching a screen. The managers, the camera and the message box
 * are globals shared by the tests, so the fixture resets them before each test and detaches its
 * own objects afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "game/TQAction.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQPropertyActions.h"
#include "game/TQTurnActions.h"
#include "input/InputManManager.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;

namespace
{

// An action that counts its calls; it finishes only when told to.
class CountingAction final : public cTQAction
{
public:
    int inits = 0;
    int updates = 0;
    int triggers = 0;
    int deinits = 0;
    int field = 0;
    // Plain function pointers, so a hook can be a lambda without captures only; a test that needs
    // outside data in one goes through a static.
    void (*onInit)(CountingAction&) = nullptr;
    void (*onUpdate)(CountingAction&) = nullptr;

    void Init() override
    {
        ++inits;
        if (onInit != nullptr)
            onInit(*this);
    }
    void Update(const cTime&) override
    {
        ++updates;
        if (onUpdate != nullptr)
            onUpdate(*this);
    }
    void Trigger() override { ++triggers; }
    void Deinit() override { ++deinits; }
};

// The game clock of the active timeline, stepped by the tests and put back.
class SceneClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept whole before anything moves the clock; TearDown writes its ticks back, so a time
        // such as three hours does not leak into the next test.
        saved = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
        // The action manager outlives each test: an action left in a slot would make a later
        // SetAction find less room.
        gTQActionManager.CancelCurrentAction();
        // No board world: a token move has no token to carry.
        cTQGameSceneBoard::GetSingleton()->SetEntities(nullptr);
        gTQGameSceneMessageBox.SetKyvTrigger(nullptr);
        static_cast<void>(gTQGameSceneMessageBox.Init(eTQGM_Classic));
        // The scene manager is handed the addresses of this fixture's rules and state, which die
        // with the test; hence the Deinit in TearDown.
        cTQGameSceneManager::m_Manager.Init(&rules, &game.state);
        cTQGameSceneManager::m_Manager.SetBoard(&board);
        gTQGameSceneCamera.Init(0);
        gTQGameSceneCamera.SetBoard(&board);
    }
    void TearDown() override
    {
        gTQActionManager.CancelCurrentAction();
        // The manager and the camera must let go of the board while it still exists: both are
        // globals, the board is a member of the fixture.
        cTQGameSceneManager::m_Manager.SetBoard(nullptr);
        cTQGameSceneManager::m_Manager.Deinit();
        gTQGameSceneCamera.SetBoard(nullptr);
        SetClock(saved.m_Ticks);
    }
    // Sets an absolute time in ticks, not a step; to advance, add to Now().m_Ticks.
    static void SetClock(s32 ticks)
    {
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(static_cast<u32>(ticks));
    }
    static cTime Now() { return KESTRA::Clocks::GetActiveGameClock(); }
    // One board frame: the action manager, then the scene manager.
    static void Frame()
    {
        // The order matters: an action that ends in this update is seen by the scene manager in
        // the same frame. Swapped, the end-of-round report would come one frame later.
        gTQActionManager.Update(Now());
        cTQGameSceneManager::m_Manager.Update();
    }
    // Counts the log lines equal to the whole text, not those that contain it, since the fixture
    // was built.
    int Count(const char* line) const
    {
        int n = 0;
        for (const std::string& l : log.lines)
            n += l == line ? 1 : 0;
        return n;
    }

    cTime saved;
    // Declared first: they outlive the cancel in TearDown.
    CountingAction a, b, c;
    SceneLogTest::Recorder log;
    StateTest::Game game;
    Tenz::Test::RecordingRules rules;
    cTQGameScene board; // the board the events move
};

using ActionManager = SceneClock;

// The manager has two slots: a and b fill them and c is refused. Setting a again still answers
// true although both slots are taken, because it is already running.
TEST_F(ActionManager, ThirdActionIsNeverStarted)
{
    EXPECT_TRUE(gTQActionManager.SetAction(&a));
    EXPECT_TRUE(gTQActionManager.SetAction(&b));
    // quirk: dropped without a word; the caller hears of it.
    EXPECT_FALSE(gTQActionManager.SetAction(&c));
    EXPECT_EQ(c.inits, 0);
    EXPECT_FALSE(gTQActionManager.IsActionActive(&c));
    // Set again while it runs: not restarted.
    EXPECT_TRUE(gTQActionManager.SetAction(&a));
    EXPECT_EQ(a.inits, 1);
}

// A finish time of 0 does not end the action inside SetAction. The next pass still calls Update
// once and then Deinit, even though the clock has not moved.
TEST_F(ActionManager, FinishAtZeroEndsInTheFirstUpdate)
{
    a.onInit = [](CountingAction& self) { self.SetFinished(0.0f); };
    ASSERT_TRUE(gTQActionManager.SetAction(&a));
    EXPECT_EQ(a.deinits, 0);
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(a.deinits, 1);
    EXPECT_FALSE(gTQActionManager.IsActive());
}

TEST_F(ActionManager, CancelKeepsFieldsAndSkipsDeinit)
{
    a.onInit = [](CountingAction& self)
    {
        self.field = 7;
        self.SetTrigger(5.0f);
    };
    ASSERT_TRUE(gTQActionManager.SetAction(&a));
    gTQActionManager.CancelCurrentAction();
    // quirk: no Deinit on cancel.
    EXPECT_EQ(a.deinits, 0);
    EXPECT_EQ(a.field, 7);
    // Cancel disarms the pending trigger but leaves the action's own fields as they were, so an
    // action that is used again must reset them in its Init.
    EXPECT_FALSE(a.mTrigger.active);
    EXPECT_FALSE(gTQActionManager.IsActive());
}

TEST_F(ActionManager, ActionStartedIntoSlotOneRunsThatPass)
{
    // The hook cannot capture b, and b is a new object in each test run, so the static pointer is
    // set again before use.
    static CountingAction* second;
    second = &b;
    a.onUpdate = [](CountingAction&) { static_cast<void>(gTQActionManager.SetAction(second)); };
    ASSERT_TRUE(gTQActionManager.SetAction(&a));
    // One pass visits slot 0 and then slot 1. The update of a puts b into slot 1 before the pass
    // gets there, so b has its Init and its first Update in the same call.
    gTQActionManager.Update(Now());
    EXPECT_EQ(b.inits, 1);
    EXPECT_EQ(b.updates, 1);
}

TEST_F(ActionManager, TriggersFireOnceAndFinishesEnd)
{
    // Half a second is 2000 ticks, at 4000 ticks a second. Set at 1000, the trigger is due at
    // 3000: the pass at 2999 does nothing, the first at 3000 fires, and the second at 3000 does
    // not fire again.
    SetClock(1000);
    a.onInit = [](CountingAction& self) { self.SetTrigger(0.5f); };
    ASSERT_TRUE(gTQActionManager.SetAction(&a));
    SetClock(1000 + 1999);
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.triggers, 0);
    SetClock(1000 + 2000);
    gTQActionManager.Update(Now());
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.triggers, 1);
    // A polled function fires once it answers true; a polled finish ends.
    static bool ready;
    ready = false;
    // An action whose timed trigger has fired can be armed again, here with a function. The pass
    // that gets false leaves the count at 1, the next gets true and raises it to 2.
    a.SetTrigger([] { return ready; });
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.triggers, 1);
    ready = true;
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.triggers, 2);
    // The wait function answers true at its first poll here, so a single pass ends the action.
    a.SetFinished(cTQAction::CameraWaitCallback);
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.deinits, 1);
}

// 3 h and one tick of game time: as seconds in a float the clock is off by
// about a millisecond; in ticks the trigger is exact.
TEST_F(ActionManager, TriggerAfterHoursIsExactToTheTick)
{
    // That is 43,200,001 ticks, well within an s32. The odd tick at the end is what a float of
    // seconds would lose.
    const s32 start = 3 * 3600 * cTime::kTicksPerSecond + 1;
    SetClock(start);
    a.onInit = [](CountingAction& self) { self.SetTrigger(1.0f); };
    ASSERT_TRUE(gTQActionManager.SetAction(&a));
    SetClock(start + cTime::kTicksPerSecond - 1);
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.triggers, 0);
    SetClock(start + cTime::kTicksPerSecond);
    gTQActionManager.Update(Now());
    EXPECT_EQ(a.triggers, 1);
}

TEST_F(ActionManager, ButtonCodesAndTheDialog)
{
    Jx::Input::InputManManager input;
    auto& player = game.Player(0);
    const s32 controller = input.GetControllerIndexFromPlayerIndex(player.GetPlayerID());
    // A negative index means no controller; cast to u32 below, it would become a huge one.
    ASSERT_GE(controller, 0);
    struct Row
    {
        u32 slot;
        bool pressedNow;
        s32 press;
        s32 held;
    };
    // Code 0 is a real button (slot 14) and 6 means none. Slot 14 held but not newly pressed gives
    // press 6 and held 0; slot 3 gives 6 both ways. Slots 9 to 11 answer their own number, but
    // slot 8 answers 12, so slot and code must not be mixed up.
    const Row rows[] = {{14, true, 0, 0},  {9, true, 9, 9},   {11, true, 11, 11}, {10, true, 10, 10},
                        {8, true, 12, 12}, {14, false, 6, 0}, {3, true, 6, 6}};
    for (const Row& row : rows)
    {
        Jx::Input::ControllerState state;
        state.mState[row.slot] = 1.0f;
        state.mChangedOn[row.slot] = row.pressedNow;
        input.SetControllerState(static_cast<u32>(controller), state);
        EXPECT_EQ(cTQAction::GetPlayerButtonPress(&player), row.press) << row.slot;
        EXPECT_EQ(cTQAction::GetPlayerButtonState(&player), row.held) << row.slot;
    }
    Jx::Input::ControllerState accept;
    accept.mState[14] = 1.0f;
    accept.mChangedOn[14] = true;
    input.SetControllerState(static_cast<u32>(controller), accept);
    gTQGameSceneMessageBox = cTQGameSceneMessageBox(); // a modal dialog, not an earlier test's message
    gTQGameSceneMessageBox.ShowingDialog(true);
    // The accept press is still in the input state; the dialog hides it. Once the dialog is gone
    // the same press answers 0 again.
    EXPECT_EQ(cTQAction::GetPlayerButtonPress(&player), 6);
    gTQGameSceneMessageBox.ShowingDialog(false);
    gTQGameSceneMessageBox.Update(); // the dialog of the last frame is gone too
    EXPECT_EQ(cTQAction::GetPlayerButtonPress(&player), 0);
}

using SceneEvents = SceneClock;

// The wait falls only when the action has ended and the scene manager updates after it. The event
// is then cleared, so a further frame does not report the round's end twice. The begin of tile
// processing waits the same way but leaves the count at 1.
TEST_F(SceneEvents, EndTileProcessingReportsEndRoundInTheFirstFrame)
{
    auto& manager = cTQGameSceneManager::m_Manager;
    manager.TriggerEvent(eTQE_EndTileProcessing, &game.Player(0), game.state.GetTile(5), false, false);
    EXPECT_TRUE(manager.IsBusy());
    manager.Update(); // before the actions: still waiting
    EXPECT_EQ(rules.endRounds, 0);
    Frame();
    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(rules.endRounds, 1);
    // eTQE_NumEvents stands for no current event.
    EXPECT_EQ(manager.m_eCurrentEvent, eTQE_NumEvents);
    EXPECT_EQ(manager.m_pEventPlayer, nullptr);
    Frame();
    EXPECT_EQ(rules.endRounds, 1);

    manager.TriggerEvent(eTQE_BeginTileProcessing, &game.Player(0), game.state.GetTile(5), false, false);
    EXPECT_TRUE(manager.IsBusy());
    Frame();
    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(rules.endRounds, 1);
}

TEST_F(SceneEvents, Table)
{
    auto& manager = cTQGameSceneManager::m_Manager;
    cTQTile* property = game.state.GetTile(1);
    cTQTile* chance = nullptr;
    // Takes the first square of type eTT_Skellan, to have one that is not a property; the loop
    // stops at the first match and leaves null if there is none.
    for (s32 i = 0; i < 40 && chance == nullptr; ++i)
        chance = game.state.GetTile(i)->GetType() == eTT_Skellan ? game.state.GetTile(i) : nullptr;
    ASSERT_EQ(property->GetType(), eTT_Property);
    ASSERT_NE(chance, nullptr);
    struct Row
    {
        eTQEvent event;
        cTQPlayerState* player;
        cTQTile* tile;
        bool busyAfterTrigger;
        bool busyAfterFrame;
    };
    const Row rows[] = {
        {eTQE_BeginGame, &game.Player(0), nullptr, false, false},
        {eTQE_MoveToken, &game.Player(0), property, false, false},
        // The celebrations that last wait on after the first frame.
        {eTQE_PropertyTransferred, &game.Player(0), property, true, true},
        {eTQE_TenuraFormed, game.state.GetBanker(), property, false, false},
        // Off a property square there is nothing to celebrate: no wait.
        {eTQE_TenuraFormed, &game.Player(0), chance, false, false},
        {eTQE_TenuraFormed, &game.Player(0), property, true, true},
        {eTQE_HouseOrHotelBuilt, &game.Player(0), chance, false, false},
        {eTQE_HouseOrHotelBuilt, &game.Player(0), property, true, false},
        {eTQE_MoveMrTenz, &game.Player(0), nullptr, false, false},
        {eTQE_StartAuction, &game.Player(0), nullptr, false, false},
        {eTQE_TolvaneChest, &game.Player(0), chance, true, false},
        {eTQE_Bankrupt, &game.Player(0), nullptr, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.event));
        // The rows share one manager and one game state, so each must be run down to idle before
        // the next one triggers.
        manager.TriggerEvent(row.event, row.player, row.tile, false, false);
        EXPECT_EQ(manager.IsBusy(), row.busyAfterTrigger);
        Frame();
        EXPECT_EQ(manager.IsBusy(), row.busyAfterFrame);
        // Each ends within ten seconds of frames.
        for (int frame = 0; frame < 250 && (gTQActionManager.IsActive() || manager.IsBusy()); ++frame)
        {
            // 160 ticks are 40 ms, so 250 frames make 40,000 ticks, the ten seconds.
            SetClock(Now().m_Ticks + 160);
            Frame();
        }
        EXPECT_FALSE(manager.IsBusy());
        EXPECT_FALSE(gTQActionManager.IsActive());
    }
    // These counts cover the whole table: one report of each kind over twelve rows, and no end of
    // round, since no row ends tile processing.
    EXPECT_EQ(Count("scene report continue-from-front-end"), 1);
    EXPECT_EQ(Count("scene report token-move-finished"), 1);
    EXPECT_EQ(rules.endRounds, 0);
}

TEST_F(SceneEvents, SecondEventReplacesTheFirstAndTheShortFormIsCleared)
{
    auto& manager = cTQGameSceneManager::m_Manager;
    manager.TriggerEvent(eTQE_EndTileProcessing, &game.Player(0), nullptr, false, false);
    // quirk: one flag; the end of tile processing gets no report.
    manager.TriggerEvent(eTQE_BeginTileProcessing, &game.Player(1), nullptr, false, false);
    EXPECT_EQ(manager.m_eCurrentEvent, eTQE_BeginTileProcessing);
    EXPECT_EQ(manager.m_pEventPlayer, &game.Player(1));
    Frame();
    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(rules.endRounds, 0);

    // The short form takes a player number instead of pointers and raises no wait. The scene
    // manager's next update clears the event without any pass of the actions.
    manager.TriggerEvent(eTQE_HighlightPlayer, 1, 0, 0);
    EXPECT_EQ(manager.m_eCurrentEvent, eTQE_HighlightPlayer);
    EXPECT_FALSE(manager.IsBusy());
    manager.Update();
    EXPECT_EQ(manager.m_eCurrentEvent, eTQE_NumEvents);
    EXPECT_EQ(rules.endRounds, 0);
}

// Both slots held by actions that do not end: a waiting event whose action
// finds no slot would hold the rules for ever; its wait ends at once.
TEST_F(SceneEvents, RefusedActionLowersTheWait)
{
    ASSERT_TRUE(gTQActionManager.SetAction(&a));
    ASSERT_TRUE(gTQActionManager.SetAction(&b));
    auto& manager = cTQGameSceneManager::m_Manager;
    manager.TriggerEvent(eTQE_EndTileProcessing, &game.Player(0), nullptr, false, false);
    // SetAction refused the event's action, so the wait is already down after the trigger. The
    // report is not lost: the next frame still tells the rules that the round ended.
    EXPECT_FALSE(manager.IsBusy());
    Frame();
    EXPECT_EQ(rules.endRounds, 1);
    EXPECT_FALSE(gTQActionManager.IsActionActive(&gEndTileProcessedAction));
}

TEST_F(SceneEvents, CameraScreensAndTheOverhead)
{
    gTQGameSceneCamera.SwitchToScreen(1);
    EXPECT_EQ(Count("scene camera overhead"), 1);
    gTQGameSceneCamera.SwitchToScreen(1); // already shown: nothing
    gTQGameSceneCamera.SwitchToScreen(3); // no camera change
    EXPECT_EQ(Count("scene camera overhead"), 1);
    // Screen 3 is stored as the current one although it logs no camera change, so the stored
    // screen does not tell where the camera was last sent.
    EXPECT_EQ(gTQGameSceneCamera.m_eCurrentScreen, 3u);
    cTQGameSceneManager::m_Manager.TriggerEvent(eTQE_BeginRound, &game.Player(0), nullptr, false, false);
    EXPECT_EQ(Count("scene camera overhead"), 2);
}

} // namespace
