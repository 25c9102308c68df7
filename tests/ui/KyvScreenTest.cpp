/*
 * Checks the UI's step queues, the screens that open and close through them, and the script
 * objects through which movies drive those screens. Steps and screens write what happens to them
 * into one shared log, and the tests advance the tick and compare the log with the expected order.
 * A screen's Open and Close queue steps, so much of their effect shows after a later tick, and a
 * screen with a movie also waits for a load report. The script tests run small assembled movies
 * against the same screens and read the answers from the trace lines. The log outlives a test, so
 * the fixtures clear it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tests/ui/UiTick.h"
#include "ui/KyvListener.h"
#include "ui/KyvScreen.h"
#include "ui/KyvScreenObject.h"
#include "ui/KyvSequence.h"
#include "ui/UIScreenManager.h"
#include "uiruntime/KyvRuntime.h"

namespace
{

using namespace Mirel::Kyv;
using UiTest::UiTick;

// A function with its own static, so the static step callbacks and the screens can reach the log
// without being handed it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// A step that logs its name and answers its status.
struct Step
{
    std::string name;
    // May be changed while the step is queued: the queue holds the step's address, and Run reads
    // the status at each call.
    eKyvSequenceStatus status;
    // The instance is the pointer given to AddToSequence, so the Step must live as long as it is
    // queued. The count says how often this entry was run before: a waiting step logs w:0, w:1,
    // w:2.
    static eKyvSequenceStatus Run(void* instance, u32 count, void*)
    {
        auto* self = static_cast<Step*>(instance);
        Log().push_back(self->name + ":" + std::to_string(count));
        return self->status;
    }
};

class KyvSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override { Log().clear(); }
    void Add(KyvSequence& sequence, Step& step)
    {
        // A failed assertion here leaves this helper only; the calling test goes on with the step
        // missing.
        ASSERT_TRUE(sequence.AddToSequence(&step, &Step::Run, nullptr));
    }
    // The steps run in each of ticks ticks, one string per tick.
    std::vector<std::string> Ticks(int ticks)
    {
        std::vector<std::string> out;
        for (int i = 0; i < ticks; ++i)
        {
            // Emptied before each tick, so a string holds one tick's steps. Whatever was logged
            // before the call is lost.
            Log().clear();
            UiTick();
            std::string line;
            // Steps of one tick are joined with a blank, as in "b:0 c:0"; a tick in which none ran
            // gives an empty string.
            for (const std::string& s : Log())
                line += (line.empty() ? "" : " ") + s;
            out.push_back(line);
        }
        return out;
    }
};

// COMPLETE ends the tick after the step, COMPLETEANDCONTINUE goes on to the next step in the same
// tick. So a has the first tick to itself, b and c share the second, and the third finds the queue
// empty and unlinked.
TEST_F(KyvSequenceTest, StepsWaitCompleteOrContinueAndTheQueueUnlinksWhenEmpty)
{
    KyvSequence sequence("test", 2);
    Step a{"a", KYVSEQUENCE_COMPLETE}, b{"b", KYVSEQUENCE_COMPLETEANDCONTINUE}, c{"c", KYVSEQUENCE_COMPLETE};
    Add(sequence, a);
    Add(sequence, b);
    Add(sequence, c); // past the first size: the queue grows
    EXPECT_TRUE(sequence.IsLinked(KyvTickMessage()));
    EXPECT_EQ(Ticks(3), (std::vector<std::string>{"a:0", "b:0 c:0", ""}));
    EXPECT_FALSE(sequence.IsLinked(KyvTickMessage()));

    // A waiting step keeps its place at the front, and a behind it does not run.
    Step w{"w", KYVSEQUENCE_WAIT};
    Add(sequence, w);
    Add(sequence, a);
    EXPECT_EQ(Ticks(2), (std::vector<std::string>{"w:0", "w:1"}));
    // Reaches the queued step through its address. The count goes on at 2, and a follows within
    // the same tick.
    w.status = KYVSEQUENCE_COMPLETEANDCONTINUE;
    EXPECT_EQ(Ticks(1), (std::vector<std::string>{"w:2 a:0"}));
    // A size of 0 asks for the default capacity, not for an empty queue.
    EXPECT_EQ(KyvSequence("default", 0).GetCapacity(), KyvSequence::kDefaultSize);
}

// Covers a step that changes the queue it is being run from.
TEST_F(KyvSequenceTest, AStepThatDropsItsOwnQueueEndsTheTickAndWhatItQueuesRunsNext)
{
    KyvSequence sequence("dropping", 4);
    Step after{"after", KYVSEQUENCE_COMPLETE}, stale{"stale", KYVSEQUENCE_COMPLETE};
    struct Dropper
    {
        KyvSequence& sequence;
        Step& next;
        static eKyvSequenceStatus Run(void* instance, u32, void*)
        {
            auto* self = static_cast<Dropper*>(instance);
            Log().push_back("drop");
            // Removes the running step's own entry along with stale. The step queued next is
            // therefore a new front entry, and the status returned below must not be applied to
            // it.
            self->sequence.Clear();
            static_cast<void>(self->sequence.AddToSequence(&self->next, &Step::Run, nullptr));
            // Would normally run the next step at once. After a Clear the tick ends instead, so
            // "after" runs in the second tick, still with count 0.
            return KYVSEQUENCE_COMPLETEANDCONTINUE;
        }
    } dropper{sequence, after};
    ASSERT_TRUE(sequence.AddToSequence(&dropper, &Dropper::Run, nullptr));
    Add(sequence, stale);
    EXPECT_EQ(Ticks(3), (std::vector<std::string>{"drop", "after:0", ""}));
    EXPECT_TRUE(sequence.IsEmpty());
    EXPECT_FALSE(sequence.IsLinked(KyvTickMessage()));
}

TEST_F(KyvSequenceTest, DelaysHoldForFramesPlusOneAndForSecondsOfTheGameClock)
{
    KyvSequence sequence("delays", 8);
    Step after{"after", KYVSEQUENCE_COMPLETE};
    ASSERT_TRUE(sequence.AddFramesDelay(2));
    ASSERT_TRUE(sequence.AddTrace("between"));
    Add(sequence, after);
    // The delay of 2 and the trace take three ticks between them. The trace step leaves no mark in
    // this log, so those ticks read as empty.
    EXPECT_EQ(Ticks(4), (std::vector<std::string>{"", "", "", "after:0"}));

    cTime& clock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
    // The game clock is global, so its value is kept and put back at the end for the tests that
    // follow.
    const cTime saved = clock;
    clock = cTime::FromMs(10000);
    ASSERT_TRUE(sequence.AddSecondsDelay(2));
    Add(sequence, after);
    EXPECT_EQ(Ticks(1), std::vector<std::string>{""});
    // The delay starts at its first poll, not when it is queued: 10000 ms is noted here and the
    // end is 10000 + 2 * 1000 = 12000.
    EXPECT_EQ(sequence.GetTimeLastCalled(), 10000u);
    // One millisecond short still waits; reaching 12000 exactly is enough.
    clock = cTime::FromMs(11999);
    EXPECT_EQ(Ticks(1), std::vector<std::string>{""});
    clock = cTime::FromMs(12000);
    EXPECT_EQ(Ticks(1), std::vector<std::string>{"after:0"});
    // The noted time is cleared once the delay is over, so a later delay cannot start from an old
    // one.
    EXPECT_EQ(sequence.GetTimeLastCalled(), KyvSequence::kNoTime);
    clock = saved;
}

TEST_F(KyvSequenceTest, AStallWaitsForItsReleaseAndACancelLetsQueuedStallsPass)
{
    KyvSequence sequence("stall", 8);
    Step after{"after", KYVSEQUENCE_COMPLETE};
    ASSERT_TRUE(sequence.AddStall());
    Add(sequence, after);
    EXPECT_EQ(Ticks(2), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(sequence.IsStalled());
    // Releasing runs no step by itself; the queue moves on at the next tick.
    sequence.ReleaseStall();
    EXPECT_EQ(Ticks(1), std::vector<std::string>{"after:0"});

    // Cancelled before its first poll, a stall does not wait at all.
    ASSERT_TRUE(sequence.AddStall());
    Add(sequence, after);
    // The stall has not been polled yet, so the cancel has to reach entries that are still queued,
    // not just one that is already waiting.
    sequence.CancelStalls();
    EXPECT_EQ(Ticks(1), std::vector<std::string>{"after:0"});
}

TEST_F(KyvSequenceTest, SyncPointsHoldEachSideUntilTheOtherArrives)
{
    // WaitFor: the waiting side stops; the other goes on regardless.
    {
        KyvSequence parent("parent", 4), child("child", 4);
        Step p{"p", KYVSEQUENCE_COMPLETEANDCONTINUE}, c{"c", KYVSEQUENCE_COMPLETE};
        Add(child, c);
        Add(child, c);
        // Called after the two c steps are queued, so the child's sync point lies behind them.
        // Moving the call up would let p run earlier.
        parent.WaitFor(child);
        Add(parent, p);
        // Which sequence runs first in a tick is the bus's order: p comes in
        // the tick the child reaches its sync point or in the next.
        const std::vector<std::string> ticks = Ticks(4);
        EXPECT_EQ(ticks[0], "c:0");
        EXPECT_EQ(ticks[1], "c:0");
        // Adding the two strings accepts p in either tick but still requires it exactly once.
        EXPECT_EQ(ticks[2] + ticks[3], "p:0");
        EXPECT_TRUE(parent.IsEmpty());
        EXPECT_TRUE(child.IsEmpty());
    }
    // Synchronize: whichever comes first waits for the other.
    {
        KyvSequence one("one", 4), two("two", 4);
        Step a{"a", KYVSEQUENCE_COMPLETE}, b{"b", KYVSEQUENCE_COMPLETEANDCONTINUE};
        Add(two, a);
        Add(two, a);
        // Puts a sync point into both queues: at the front of one, and behind the two a steps of
        // two.
        one.Synchronize(two);
        Add(one, b);
        Add(two, b);
        const std::vector<std::string> ticks = Ticks(4);
        EXPECT_EQ(ticks[0], "a:0") << "one waits at its sync point";
        EXPECT_EQ(ticks[1], "a:0");
        // The missing blank matters: the b steps must fall into separate ticks, since two in one
        // tick would be joined as "b:0 b:0".
        EXPECT_EQ(ticks[2] + ticks[3], "b:0b:0");
        EXPECT_TRUE(one.IsEmpty());
        EXPECT_TRUE(two.IsEmpty());
    }
    // A side that goes away lets the other pass.
    {
        KyvSequence waiting("waiting", 4);
        Step w{"w", KYVSEQUENCE_COMPLETE};
        {
            auto gone = std::make_unique<KyvSequence>("gone", 4);
            // Never completes, so its queue cannot reach the sync point. What frees the other side
            // is the queue's destruction at the end of the block.
            Step never{"never", KYVSEQUENCE_WAIT};
            Add(*gone, never);
            waiting.Synchronize(*gone);
            Add(waiting, w);
            EXPECT_EQ(Ticks(1)[0], "never:0");
        }
        EXPECT_EQ(Ticks(1), std::vector<std::string>{"w:0"});
    }
}

// A screen that logs its notifications.
class LoggingScreen final : public KyvScreen
{
public:
    LoggingScreen(const char* name, const char* movie) : KyvScreen(name, 0, 32, PRIORITY_POPUP)
    {
        // An empty movie name makes a screen with nothing to load, which therefore does not stall
        // when it opens.
        SetScreen(movie);
        // The listener takes all controllers and events, so a missing input line means that input
        // was disabled and not filtered out.
        GetListener().SetAllControllers(true);
        GetListener().SetAllEvents(true);
    }
    void OnShowComplete() override { Log().push_back(std::string(GetName()) + " shown"); }
    void OnHideComplete() override { Log().push_back(std::string(GetName()) + " hidden"); }
    void OnPlaySound(const char* sound) override
    {
        Log().push_back(std::string(GetName()) + " sound " + sound);
    }
    void HandleInput(eUIController, eUIEvent event) override
    {
        Log().push_back(std::string(GetName()) + " input " + std::to_string(event));
    }
    // Adds a step to the close without writing to this log, so the expected logs show just the
    // hidden line for a close.
    void BuildCustomCloseScreenSequence() override { static_cast<void>(GetSequence().AddTrace("custom")); }
};

class KyvScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { Log().clear(); }
    // Queues the event and delivers it at once, so input needs no UiTick to arrive.
    void Press(eUIEvent event)
    {
        ASSERT_TRUE(m_Listeners.QueueEvent({UI_CONTROLLER_ONE, event, UI_BTN_STATE_PRESSED}));
        m_Listeners.ExecuteInput();
    }
    // Belongs to the fixture, so it is destroyed after the screens that a test body declares.
    KyvListenerManager m_Listeners;
};

TEST_F(KyvScreenTest, AScreenShowsOnceItsMovieLoadedAndTakesInputOnlyBetweenShowAndClose)
{
    // The extension is cut from the name: "menu.kyv" answers as "menu".
    LoggingScreen screen("menu.kyv", "menu");
    EXPECT_STREQ(screen.GetName(), "menu");
    screen.Close(2); // hidden: nothing
    EXPECT_TRUE(screen.GetSequence().IsEmpty());

    screen.Open(nullptr, "_level3");
    // The state changes inside Open, while the shown notification waits for the steps. Visible
    // does not yet mean ready for input.
    EXPECT_EQ(screen.GetState(), KyvScreen::STATE_VISIBLE);
    EXPECT_EQ(m_Listeners.GetListenerCount(), 1u);
    // The step count is compared because a second Open on a visible screen must queue nothing and
    // leave the path alone.
    const u32 steps = screen.GetSequence().GetStepCount();
    screen.Open(nullptr, "_level4"); // visible: nothing
    EXPECT_EQ(screen.GetSequence().GetStepCount(), steps);

    UiTick();
    EXPECT_STREQ(screen.GetPath(), "_level3");
    Press(UI_EVENT_ACCEPT);
    UiTick();
    EXPECT_TRUE(Log().empty()) << "stalled until the movie reports, input disabled";
    // Reports find their screen by path. The unknown one returns null and releases nothing; the
    // matching one lets the stalled steps go on at the next tick.
    EXPECT_EQ(KyvScreen::OnLoadComplete("_level9"), nullptr);
    EXPECT_EQ(KyvScreen::OnLoadComplete("_level3"), &screen);
    UiTick();
    Press(UI_EVENT_ACCEPT);
    EXPECT_EQ(KyvScreen::OnPlaySoundRequest("_level3", "click"), &screen);
    EXPECT_EQ(Log(), (std::vector<std::string>{"menu shown", "menu input 6", "menu sound click"}));

    Log().clear();
    // Input is cut off inside Close, before any of the close steps has run.
    screen.Close(2);
    Press(UI_EVENT_ACCEPT);
    EXPECT_TRUE(Log().empty()) << "no input from the close on";
    UiTick();
    EXPECT_EQ(Log(), std::vector<std::string>{"menu hidden"});
    EXPECT_STREQ(screen.GetPath(), "");
    EXPECT_EQ(m_Listeners.GetListenerCount(), 0u);
    // The disables made while opening and closing must balance, or the screen would come back deaf
    // at its next Open.
    EXPECT_EQ(screen.GetListener().GetDisableCount(), 0u);
    EXPECT_TRUE(screen.GetSequence().IsEmpty());
}

TEST_F(KyvScreenTest, AScreenWithoutAMovieShowsAtTheFirstTickAndAnEarlyCloseDoesNotHang)
{
    LoggingScreen plain("plain", "");
    plain.Open(nullptr, "_level1");
    UiTick();
    EXPECT_EQ(Log(), std::vector<std::string>{"plain shown"});
    EXPECT_STREQ(plain.GetPath(), "") << "no movie, no path";

    // Closed before its movie could report: the close steps still run.
    Log().clear();
    LoggingScreen early("early", "early");
    early.Open(nullptr, "_level2");
    // No load report will come, so Close has to get the pending stall out of the way. The steps of
    // Open still run first, which is why "shown" comes before "hidden" in the same tick.
    early.Close(2);
    UiTick();
    EXPECT_EQ(Log(), (std::vector<std::string>{"early shown", "early hidden"}));
    EXPECT_TRUE(early.GetSequence().IsEmpty());
    EXPECT_EQ(early.GetListener().GetDisableCount(), 0u);
}

TEST_F(KyvScreenTest, CloseAndOpenPassesPredecessorAndControllersAndBackReturns)
{
    LoggingScreen first("first", ""), second("second", "");
    // The names match in any case, and the bits add up: save_flow is 1 and inherit_controller 4,
    // together 5. Unknown names and null give 0.
    EXPECT_EQ(KyvScreen::CloseAndOpenFlags("Save_Flow,INHERIT_controller"), 5u);
    EXPECT_EQ(KyvScreen::CloseAndOpenFlags("save_flow"), 1u);
    EXPECT_EQ(KyvScreen::CloseAndOpenFlags("other"), 0u);
    EXPECT_EQ(KyvScreen::CloseAndOpenFlags(nullptr), 0u);

    first.Open(nullptr, "first");
    UiTick();
    first.GetListener().SetControllerMask(0x3);
    // Saving the flow makes first the predecessor of second, and inheriting copies the mask 0x3.
    // The names are separated by a blank here and by a comma above.
    first.CloseAndOpen(&second, KyvScreen::CloseAndOpenFlags("Save_Flow INHERIT_controller"));
    EXPECT_EQ(first.GetState(), KyvScreen::STATE_HIDDEN);
    EXPECT_EQ(second.GetPredecessor(), &first);
    EXPECT_EQ(second.GetListener().GetControllerMask(), 0x3u);
    // A predecessor that is set is not replaced, so the way back stays the one recorded first.
    second.SetPredecessor(&second); // one is set already
    EXPECT_EQ(second.GetPredecessor(), &first);

    second.Open(nullptr, "second");
    UiTick();
    // Going back uses the predecessor up; a second Back would find none.
    second.Back(); // closes, and forgets the predecessor it went back to
    EXPECT_EQ(second.GetState(), KyvScreen::STATE_HIDDEN);
    EXPECT_FALSE(second.HasPredecessor());

    // Without a predecessor Back closes with the unload.
    first.Open(nullptr, "first");
    UiTick();
    Log().clear();
    first.Back();
    UiTick();
    EXPECT_EQ(Log(), std::vector<std::string>{"first hidden"});
}

TEST_F(KyvScreenTest, AParentWaitsForItsChildsCloseStepsAndChildrenTakeTheParentsPath)
{
    LoggingScreen parent("parent", "parent"), child("child", "child");
    parent.Open(nullptr, "_level0");
    UiTick();
    // Lets the parent finish opening, so that its queue is empty before the child comes in.
    static_cast<void>(KyvScreen::OnLoadComplete("_level0"));
    UiTick();
    child.Open(&parent, "child");
    UiTick();
    // The child's path is the parent's path, a dot and the name given to Open, so the parent needs
    // its path first.
    EXPECT_STREQ(child.GetPath(), "_level0.child");
    EXPECT_EQ(KyvScreen::OnLoadComplete("_level0.child"), &child);
    UiTick();

    Log().clear();
    // Makes sure that whatever holds the parent below comes from the child's close.
    ASSERT_TRUE(parent.GetSequence().IsEmpty());
    child.Close(2);
    Step after{"parent goes on", KYVSEQUENCE_COMPLETE};
    // Queued after the close, so it stands behind the point at which the parent waits for the
    // child.
    ASSERT_TRUE(parent.GetSequence().AddToSequence(&after, &Step::Run, nullptr));
    EXPECT_EQ(child.GetParent(), nullptr);
    // Two ticks, because which of the two queues runs first within a tick is not fixed.
    UiTick();
    UiTick();
    EXPECT_EQ(Log(), (std::vector<std::string>{"child hidden", "parent goes on:0"}));
    EXPECT_TRUE(parent.GetSequence().IsEmpty());
}

TEST_F(KyvScreenTest, TheActiveCountOnlyGrowsAndTheRegistryHoldsAHundredAndTwentyEight)
{
    // Static because lambdas passed as plain function pointers cannot capture a local.
    static bool s_On = false;
    KyvScreen::SetUiSwitch([] { s_On = true; }, [] { s_On = false; });
    // The count is shared by the whole process and may have been raised already, so the checks are
    // relative to it.
    const u32 before = KyvScreen::GetActiveCount();
    const bool first = KyvScreen::ActivateKyv();
    EXPECT_EQ(first, before == 0);
    EXPECT_TRUE(s_On);
    EXPECT_FALSE(KyvScreen::ActivateKyv());
    EXPECT_EQ(KyvScreen::GetActiveCount(), before + 2);
    // Deactivating does not lower the count, and the switch stays on.
    EXPECT_FALSE(KyvScreen::DeactivateKyv()) << "once activated the screens keep the UI on";
    EXPECT_TRUE(s_On);
    s_On = false; // the manager switched off by itself (the home-button menu)
    // False means that this was not the first activation; the switch-on callback is called all the
    // same.
    EXPECT_FALSE(KyvScreen::ActivateKyv());
    EXPECT_TRUE(s_On) << "the next screen's activation switches it on again";
    // Takes the callbacks out again, so they are not called from later tests.
    KyvScreen::SetUiSwitch(nullptr, nullptr);

    std::vector<std::unique_ptr<LoggingScreen>> screens;
    // Fills whatever room is left, however many screens exist already. The next screen still opens
    // and closes, but lookups by path do not find it.
    while (KyvScreen::GetScreenCount() < KyvScreen::kMaxScreens)
        screens.push_back(std::make_unique<LoggingScreen>("filler", ""));
    LoggingScreen unlisted("unlisted", "unlisted");
    unlisted.Open(nullptr, "_level7");
    UiTick();
    EXPECT_EQ(KyvScreen::OnLoadComplete("_level7"), nullptr) << "scripts cannot find it";
    unlisted.Close(2);
    UiTick();
    screens.clear();
    // Destroyed screens give their places in the registry back.
    EXPECT_LT(KyvScreen::GetScreenCount(), KyvScreen::kMaxScreens);
}

// The screens' methods as the movies call them.
class KyvScreenScripts : public UiHostTest::WithUiHost<KyvScreenTest>
{
protected:
    void SetUp() override
    {
        WithUiHost<KyvScreenTest>::SetUp();
        Mirel::UI::UIScreenManager::ResetScreenList();
    }
    void Run(const char* function)
    {
        // Cleared first, so the lines read afterwards come from this one call.
        UiHostTest::TraceLines().clear();
        char result[kKyvCallFunctionResultSize];
        KyvCallFunction(function, result, "_level0", 0);
    }
    // arguments: assembler lines that push them, the last first.
    static std::string Method(const char* object, const char* method, const std::string& arguments, int count)
    {
        return arguments + "Push " + std::to_string(count) + " \"" + object + "\"\nGetVariable\nPush \"" +
               method + "\"\nCallMethod\nTrace\n";
    }
};

TEST_F(KyvScreenScripts, TheMoviesDriveTheFlowThroughTheScreensObjects)
{
    LoggingScreen first("scriptfirst", ""), second("scriptsecond", "");
    first.GetListener().SetControllerMask(0x5);
    // In Swap the flags are pushed before the screen because the last argument goes first;
    // GetVariable turns just the top entry, "scriptsecond", into an object.
    const std::string script =
        "DefineFunction \"Swap\" {\n" +
        Method("scriptfirst", "CloseAndOpen",
               "Push \"Inherit_Controller;SAVE_flow\" \"scriptsecond\"\nGetVariable\n", 2) +
        Method("scriptsecond", "HasPredecessor", "", 0) + "}\n" + "DefineFunction \"Odd\" {\n" +
        Method("scriptfirst", "CloseAndOpen", "Push 5\n", 1) +
        Method("scriptfirst", "SetPredecessor", "Push \"x\"\n", 1) +
        Method("scriptfirst", "HasPredecessor", "", 0) + "}\n" + "DefineFunction \"Loaded\" {\n" +
        Method("scriptfirst", "LoadComplete", "Push \"_level9\"\n", 1) + "}\n" +
        "DefineFunction \"Shut\" {\n" + Method("scriptsecond", "Close", "", 0) + "}\n";
    // The screens must exist by now: the callback registers their script objects and expects at
    // least two.
    UiHostTest::PlayScriptMovie("screens", script,
                                [] { return KyvScreenObject::RegisterScreenObjects() >= 2; });
    first.Open(nullptr, "first");
    second.Open(nullptr, "second");
    UiTick();

    // Passes a number and a string where a screen belongs. The calls return undefined, the first
    // screen stays open, and no predecessor is set.
    Run("Odd"); // no screen given: nothing
    EXPECT_EQ(first.GetState(), KyvScreen::STATE_VISIBLE);
    EXPECT_EQ(UiHostTest::TraceLines(),
              (std::vector<std::string>{"KyvTrace: undefined", "KyvTrace: undefined", "KyvTrace: false"}));

    Run("Swap");
    EXPECT_EQ(first.GetState(), KyvScreen::STATE_HIDDEN);
    EXPECT_EQ(second.GetPredecessor(), &first);
    EXPECT_EQ(second.GetListener().GetControllerMask(), 0x5u);
    // The last line is the answer of HasPredecessor, which the script asks after the swap.
    EXPECT_EQ(UiHostTest::TraceLines().back(), "KyvTrace: true");

    Run("Loaded");
    EXPECT_EQ(UiHostTest::TraceLines(), std::vector<std::string>{"KyvTrace: undefined"}) << "no screen there";
    Run("Shut");
    EXPECT_EQ(second.GetState(), KyvScreen::STATE_HIDDEN);

    Mirel::Kyv::KyvUiHost::Stop();
    EXPECT_EQ(KyvScreenObject::GetObjectCount(), 0u) << "the objects go with the runtime";
}

TEST_F(KyvScreenScripts, OnlyACloseThatUnloadsTakesTheMovieOffItsLevel)
{
    UiHostTest::PlayScriptMovie("levels", "DefineFunction \"Here\" {\nPush \"here\"\nTrace\n}\n",
                                [] { return true; });
    LoggingScreen screen("leveled", "levels");
    // Three frames of 33 ms give the runtime time to carry out a load or an unload.
    const auto update = []
    {
        for (int i = 0; i < 3; ++i)
            Mirel::Kyv::KyvUiHost::Update(33);
    };
    // Whether the movie on _level2 answers.
    const auto answers = []
    {
        // Old lines must go first, or an earlier "here" would count as an answer from a level that
        // has become empty.
        UiHostTest::TraceLines().clear();
        char result[kKyvCallFunctionResultSize];
        KyvCallFunction("Here", result, "_level2", 0);
        return UiHostTest::TraceLines() == std::vector<std::string>{"KyvTrace: here"};
    };
    // The full way to an open screen: a tick runs the opening steps, the runtime loads the movie,
    // the report ends the stall and a last tick finishes. Without the report the screen would stay
    // stalled.
    const auto show = [&]
    {
        screen.Open(nullptr, "_level2");
        UiTick();
        update();
        static_cast<void>(KyvScreen::OnLoadComplete("_level2"));
        UiTick();
    };
    const auto close = [&](u32 flags)
    {
        screen.Close(flags);
        UiTick();
        update();
        // The path is given up by either kind of close, so it cannot tell whether the movie is
        // still loaded; that takes answers().
        EXPECT_STREQ(screen.GetPath(), "");
    };
    EXPECT_FALSE(answers());
    show();
    ASSERT_TRUE(answers());
    close(KyvScreen::kCloseKeepPredecessor);
    EXPECT_TRUE(answers()) << "kept on its level";
    // Opens again on a level that still holds the movie, so the unloading close starts from a
    // shown screen as well.
    show();
    close(KyvScreen::kCloseUnload);
    EXPECT_FALSE(answers());
}

} // namespace
