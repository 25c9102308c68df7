// The screens' module base and the module that streams a screen's movie in
// and out: registration with the UI manager, the screen states, the event
// policies, and the load and close sequence over the real event slot with a
// small movie standing for the screen's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entities/Message.h"
#include "foundation/core/ElfHash.h"
#include "game/world/ManagerTenuraKyv.h"
#include "streaming/YXEventSlotManager.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/streaming/RecordingPolicyManager.h"
#include "tests/streaming/StreamTestSupport.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/ModuleKyvScreenBase.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;

// Script data tables are named by the ELF hash of their name, passed here as a signed value.
s32 Hash(const char* name)
{
    return static_cast<s32>(ELFHASH::BuildHash(name));
}

// A module of the base's own blueprint on a bare entity.
struct BaseModule
{
    // The module is made from the blueprint and the entity, so both are declared before it.
    // Members are destroyed in reverse order, so the module also goes first, while the two it was
    // made from still exist.
    BlueprintModuleKyvScreenBase blueprint;
    Entity entity{SmallString("Screen", SmallString::STRING_STATIC), 0, nullptr, 0};
    std::unique_ptr<ModuleKyvScreenBase> module{
        static_cast<ModuleKyvScreenBase*>(blueprint.InstantiateModule(entity))};
};

TEST(ScreenModuleBase, ARegisteredModuleLeavesOnlyItsOwnSlotWhenItGoes)
{
    // Held by pointer so the test can choose the moment each module is destroyed.
    auto first = std::make_unique<BaseModule>();
    EXPECT_EQ(first->module->GetUiScreen(), ModuleKyvScreenBase::kNoScreen);
    first->module->SetUiScreen(13);
    EXPECT_EQ(ManagerTenuraKyv::GetScreenModule(13), first->module.get());

    // A newer module of the same screen takes the slot; the older one going
    // leaves it.
    auto second = std::make_unique<BaseModule>();
    second->module->SetUiScreen(13);
    // The slot now holds the second module, so the first one's destruction must check who owns the
    // slot before clearing it. Clearing by screen number alone would drop the live module.
    first.reset();
    EXPECT_EQ(ManagerTenuraKyv::GetScreenModule(13), second->module.get());
    second.reset();
    EXPECT_EQ(ManagerTenuraKyv::GetScreenModule(13), nullptr);

    // A module that never named a screen touches no slot.
    BaseModule unnamed;
    // Registered straight through the manager, so the module itself still has kNoScreen and its
    // destruction does not clear slot 0. The pointer left there is only compared with null, never
    // followed, and is then removed by hand. The second removal finds the slot empty and returns
    // false.
    ManagerTenuraKyv::RegisterScreenModule(0, unnamed.module.get());
    unnamed.module.reset();
    EXPECT_NE(ManagerTenuraKyv::GetScreenModule(0), nullptr);
    EXPECT_TRUE(ManagerTenuraKyv::DeregisterScreenModule(0));
    EXPECT_FALSE(ManagerTenuraKyv::DeregisterScreenModule(0));
    EXPECT_FALSE(ManagerTenuraKyv::RegisterScreenModule(ManagerTenuraKyv::kMaxScreens, nullptr));
}

TEST(ScreenModuleBase, TheBaseSleepsHandlesNothingAndKeepsNoScriptData)
{
    BaseModule base;
    EXPECT_EQ(base.module->Update(cTime(0u)), -1);
    EXPECT_TRUE(base.module->HandleMessage(MessageDataDrivenNoData(1), 0));
    // A marker value: it must still be 7 after the refused read, which shows that a failed get
    // leaves its output alone.
    s32 value = 7;
    EXPECT_FALSE(base.module->GetKilnishModuleData(Hash("ModuleKyvScreenBaseGet"), 0, value));
    EXPECT_TRUE(base.module->SetKilnishModuleData(Hash("ModuleKyvScreenBaseSet"), 0, 1));
    EXPECT_EQ(value, 7);
    // Other tables go on to the module base.
    EXPECT_TRUE(base.module->GetKilnishModuleData(Hash("ModuleBaseGet"), 1, value));
}

TEST(ScreenModuleBase, TheUiManagerKeepsEachScreensStateAndOpensAndClosesThroughTheMovie)
{
    UIScreenManager::InstallScreenCalls();
    SceneLogTest::Recorder log{false};
    ManagerTenuraKyv manager;
    for (s32 screen : {0, 13, 55})
        EXPECT_EQ(manager.GetUiScreenState(screen), ManagerTenuraKyv::UISCREENSTATE_CLOSED) << screen;
    // 55 is the last screen with a state, so 56 and -1 read as invalid rather than closed.
    EXPECT_EQ(manager.GetUiScreenState(56), ManagerTenuraKyv::UISCREENSTATE_INVALID);
    EXPECT_EQ(manager.GetUiScreenState(-1), ManagerTenuraKyv::UISCREENSTATE_INVALID);
    // A screen out of range counts as closed although its state is INVALID, so waiting for such a
    // screen to close ends at once.
    EXPECT_TRUE(manager.HasUiScreenClosed(56));

    // No movie shows: the open is refused and the screen stays closed; a
    // close still waits for the movie's report.
    EXPECT_FALSE(manager.CallOpenScreen(13));
    EXPECT_EQ(manager.GetUiScreenState(13), ManagerTenuraKyv::UISCREENSTATE_CLOSED);
    EXPECT_FALSE(manager.CallCloseScreen(13));
    EXPECT_EQ(manager.GetUiScreenState(13), ManagerTenuraKyv::UISCREENSTATE_PENDING_CLOSE);
    // Ends the pending close by hand, as no movie is there to report it. Without this, screen 13
    // would enter the second half of the test still in PENDING_CLOSE.
    UIScreenManager::SetUiScreenFinishedClosing(13);

    UiHostTest::Start();
    ASSERT_TRUE(Mirel::Kyv::KyvUiHost::Start());
    UIScreenManager::BindScreenMovie(13, "_level0");
    // Drops what was logged so far, the refused calls included, so the list compared below holds
    // just one open and one close.
    log.lines.clear();
    EXPECT_TRUE(manager.CallOpenScreen(13));
    EXPECT_EQ(manager.GetUiScreenState(13), ManagerTenuraKyv::UISCREENSTATE_OPENED);
    EXPECT_FALSE(manager.HasUiScreenClosed(13));
    EXPECT_TRUE(manager.CallCloseScreen(13));
    // A successful close call only moves the screen to PENDING_CLOSE. It counts as closed once
    // SetUiScreenFinishedClosing is called for it.
    EXPECT_EQ(manager.GetUiScreenState(13), ManagerTenuraKyv::UISCREENSTATE_PENDING_CLOSE);
    // The movie's report of its close ends it.
    UIScreenManager::SetUiScreenFinishedClosing(13);
    EXPECT_TRUE(manager.HasUiScreenClosed(13));
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, 13), (std::vector<std::string>{"OpenScreen", "CloseScreen"}));
    // The binding is static and would outlive this test, so it is removed before the host that
    // runs the movie stops.
    UIScreenManager::BindScreenMovie(13, nullptr);
    Mirel::Kyv::KyvUiHost::Stop();
    UiHostTest::Stop();

    EXPECT_FALSE(manager.CallOpenScreen(56));
    EXPECT_FALSE(manager.CallCloseScreen(56));
    EXPECT_FALSE(manager.SetUiScreenState(56, ManagerTenuraKyv::UISCREENSTATE_OPENED));
    // Neither 3 nor INVALID can be stored as a state. Both are refused and screen 13 keeps the
    // CLOSED it had.
    EXPECT_FALSE(manager.SetUiScreenState(13, 3));
    EXPECT_FALSE(manager.SetUiScreenState(13, ManagerTenuraKyv::UISCREENSTATE_INVALID));
    EXPECT_TRUE(manager.HasUiScreenClosed(13));
}

TEST(ScreenModuleBase, TheMenuStackKeepsEachStateOnceOnTopAndNeverTheInGameOnes)
{
    ManagerTenuraKyv manager;
    EXPECT_EQ(manager.GetCurrentMenuState(), 0);
    EXPECT_EQ(manager.GetPreviousMenuStackState(), ManagerTenuraKyv::kNoMenuState);
    // Of these six pushes two stay: 3 goes in, the second 3 is already on top, 6, 17 and 29 are
    // refused as in-game states, and 5 goes on top. The stack is then 3, 5.
    for (s32 state : {3, 3, 6, 17, 29, 5})
        manager.PushMenuState(state);
    EXPECT_EQ(manager.GetMenuStackSize(), 2u);
    // Popping with an in-game state returns kNoMenuState and takes nothing off, which is why the
    // next pop still finds 5.
    EXPECT_EQ(manager.PopMenuState(17), ManagerTenuraKyv::kNoMenuState);
    EXPECT_EQ(manager.PopMenuState(0), 5) << "the argument need not match the top";
    // This is the state popped last, 5, and not the 3 that is now on top.
    EXPECT_EQ(manager.GetPreviousMenuStackState(), 5);
    EXPECT_EQ(manager.PopMenuState(3), 3);
    EXPECT_EQ(manager.PopMenuState(3), ManagerTenuraKyv::kNoMenuState);
    manager.PushMenuState(2);
    manager.ClearMenuStackStack();
    EXPECT_EQ(manager.GetMenuStackSize(), 0u);
    // Clearing leaves no previous state either, although 5 and 3 were popped earlier.
    EXPECT_EQ(manager.GetPreviousMenuStackState(), ManagerTenuraKyv::kNoMenuState);
}

TEST(ScreenModuleBase, CallsGoToTheModulesScreen)
{
    SceneLogTest::Recorder log{false};
    BaseModule base;
    base.module->SetUiScreen(16);
    base.module->CallKyvFunctionNoArg("Refresh");
    // The call is logged under the screen the module was given, though the test binds no movie to
    // it.
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, 16), (std::vector<std::string>{"Refresh"}));
    EXPECT_FALSE(base.module->IsScreenShowing()); // no UI manager
}

TEST(ScreenEventPolicies, OnePolicyPerScreenBuiltDisabledInTheUiTrackers)
{
    KyvEventPolicyManager* policies = KyvEventPolicyManager::It();
    for (u32 screen = 0; screen < KyvEventPolicyManager::kNumPolicies; ++screen)
    {
        // Asserted rather than expected, since the next line goes through the pointer.
        ASSERT_NE(policies->GetPolicy(screen), nullptr);
        EXPECT_FALSE(policies->GetPolicy(screen)->IsEnabled()) << screen;
    }
    // Policies run from 0 to 56, so 57 is the first index without one. The second value is what -1
    // becomes as an unsigned index.
    EXPECT_EQ(policies->GetPolicy(57), nullptr);
    EXPECT_EQ(policies->GetPolicy(0xFFFFFFFFu), nullptr);

    policies->Register();
    // Registration is one to one: the policy of screen n sits in tracker n.
    VOQ::PolicyTracker* trackers = YXEventSlotManager::It()->GetPolicies();
    for (u32 screen = 0; screen < KyvEventPolicyManager::kNumPolicies; ++screen)
        EXPECT_EQ(trackers[screen].mPolicy, policies->GetPolicy(screen));
    // The slot manager is shared by all tests, so the UI trackers are emptied again, up to but not
    // including the background one.
    for (s32 tracker = 0; tracker < YXEventSlotManager::kBackgroundTracker; ++tracker)
        EXPECT_TRUE(YXEventSlotManager::It()->SetPolicy(tracker, nullptr));
}

TEST(ScreenEventPolicies, APolicyAsksForItsStreamAtTheGroupsPriorityAndCutsLongNames)
{
    KyvEventPolicy policy;
    StreamTest::RecordingPolicyManager manager;
    policy.AllocateSlots(&manager);
    EXPECT_TRUE(manager.m_Asked.empty()) << "no stream named yet";

    policy.SetSlot("Events/MENU_Main.str");
    policy.AllocateSlots(&manager);
    ASSERT_EQ(manager.m_Asked.size(), 1u);
    EXPECT_EQ(manager.m_Asked[0].hash, VOQ::FileName("Events/MENU_Main.str").mHashCode);
    EXPECT_EQ(manager.m_Asked[0].priority, VOQ::kDefaultPriority);

    // Longer than the name buffer: kStreamNameSize - 1 characters are kept and the last place is
    // left for the terminator. A null name further down empties the buffer.
    const std::string longName(100, 'x');
    policy.SetSlot(longName.c_str());
    EXPECT_EQ(std::string(policy.m_StreamName), longName.substr(0, KyvEventPolicy::kStreamNameSize - 1));
    policy.SetSlot(nullptr);
    EXPECT_STREQ(policy.m_StreamName, "");
}

// A streaming module of a screen on a bare entity.
struct StreamModule
{
    explicit StreamModule(u32 screen)
    {
        // The order matters: the blueprint must know the screen before a module is made from it,
        // and LoadPostProcess runs on the finished module. After these steps the tests find the
        // screen and m_StreamName filled in.
        blueprint.m_ScreenID = screen;
        module.reset(static_cast<ModuleKYVScreen*>(blueprint.InstantiateModule(entity)));
        module->LoadPostProcess();
    }
    BlueprintModuleKYVScreen blueprint;
    Entity entity{SmallString("Stream", SmallString::STRING_STATIC), 0, nullptr, 0};
    std::unique_ptr<ModuleKYVScreen> module;
};

TEST(ScreenStream, ScreensWithoutAPolicyOrAStreamDoNothingAndCountAsUnloaded)
{
    // 57 is just past the last policy, and kNoScreen names no screen at all.
    for (u32 screen : {57u, BlueprintModuleKYVScreen::kNoScreen})
    {
        StreamModule stream(screen);
        EXPECT_STREQ(stream.module->m_StreamName, "") << screen;
        stream.module->Activate(false);
        EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_UNLOADED) << screen;
        EXPECT_FALSE(stream.module->IsLoaded()) << screen;
        EXPECT_TRUE(stream.module->IsUnloaded()) << screen;
        stream.module->Deactivate();
        EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_UNLOADED) << screen;
    }
    // The table's end (56) has a policy but no movie to stream.
    StreamModule end(56);
    end.module->Activate(false);
    EXPECT_FALSE(KyvEventPolicyManager::It()->GetPolicy(56)->IsEnabled());
    EXPECT_EQ(end.module->m_State, KYVSTREAM_STATE_UNLOADED);
}

TEST(ScreenStream, DeactivatingAScreenNeverStreamedChangesNothing)
{
    StreamModule stream(13);
    // Forced by hand with no Activate behind it. Deactivate therefore cannot go by m_State alone,
    // or it would move on to START_WAIT_TO_CLOSE here.
    stream.module->m_State = KYVSTREAM_STATE_LOADED;
    stream.module->Deactivate();
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_LOADED);
}

TEST(ScreenStream, TheScreenIdIsTheModulesScriptData)
{
    StreamModule stream(16);
    s32 value = 0;
    EXPECT_TRUE(stream.module->GetKilnishModuleData(Hash("ModuleKYVScreenGet"), 0, value));
    EXPECT_EQ(value, 16);
    value = 7;
    EXPECT_FALSE(stream.module->GetKilnishModuleData(Hash("ModuleKYVScreenGet"), 1, value));
    EXPECT_EQ(value, 7);
    // The set is accepted as handled but changes nothing: the screen stays 16, so scripts can read
    // the id and not replace it.
    EXPECT_TRUE(stream.module->SetKilnishModuleData(Hash("ModuleKYVScreenSet"), 0, 3));
    EXPECT_EQ(stream.module->GetScreen(), 16u);
    EXPECT_FALSE(stream.module->HandleMessage(MessageDataDrivenNoData(1), 0));
    // Returns 0 where the base returns -1 to sleep. The close sequence advances inside Update, so
    // this module has to keep being updated.
    EXPECT_EQ(stream.module->Update(cTime(0u)), 0);
}

// The event slot over a test disc, the UI policies in its trackers, and the
// movie runtime for the screen's movie.
class ScreenStreamLoads : public UiHostTest::WithUiHost<::testing::Test>
{
protected:
    void SetUp() override
    {
        WithUiHost<::testing::Test>::SetUp();
        StreamTest::EnsureGameSlots();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        events = YXEventSlotManager::It();
        events->Init();
        KyvEventPolicyManager::It()->Register();
        // The screens' stream bundles, empty.
        for (const char* name : {"MENU_Main", "MENU_Popup", "MENU_Profile"})
            disc.Write(std::string("Events/") + name + ".rpk",
                       StreamTest::PackLiteral(StreamTest::Container({})));
    }
    void TearDown() override
    {
        for (u32 screen : {4u, 13u})
            UIScreenManager::BindScreenMovie(static_cast<s32>(screen), nullptr);
        // The order counts: slots are unloaded, trackers emptied and policies disabled first, then
        // the remaining stream work is run out, and only then is the slot manager shut down.
        events->UnloadAllEventSlots();
        for (s32 tracker = 0; tracker < YXEventSlotManager::kBackgroundTracker; ++tracker)
            EXPECT_TRUE(events->SetPolicy(tracker, nullptr));
        // The policies are shared too. One left enabled would ask for its stream in the next test
        // and fail the check that policies start disabled.
        for (KyvEventPolicy& policy : KyvEventPolicyManager::It()->m_KyvPolicies)
            policy.Enable(false);
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
        events->UnInit();
        WithUiHost<::testing::Test>::TearDown();
    }
    // One call carries an enabled policy to loaded, or a disabled one to unloaded. The ASSERT
    // inside leaves only this helper on failure; the calling test goes on.
    void Stream()
    {
        events->Process();
        StreamTest::LoadUpdate();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
    }
    // The screen's movie shows (its open sequence ended).
    static void Show(u32 screen)
    {
        UiHostTest::PlayScriptMovie("screen", "", [] { return true; });
        UIScreenManager::BindScreenMovie(static_cast<s32>(screen), "_level0");
    }

    TestDisc disc;
    VoqStack files{false};
    YXEventSlotManager* events = nullptr;
};

TEST_F(ScreenStreamLoads, AScreenStreamsInOpensAndAfterItsCloseStreamsOutOverThreeUpdates)
{
    StreamModule stream(13);
    EXPECT_STREQ(stream.module->m_StreamName, "Events/MENU_Main.str");
    KyvEventPolicy* policy = KyvEventPolicyManager::It()->GetPolicy(13);

    stream.module->Activate(false);
    EXPECT_TRUE(policy->IsEnabled());
    EXPECT_STREQ(policy->m_StreamName, "Events/MENU_Main.str");
    // LOADED here means only that the stream was asked for. IsLoaded also needs the policy's
    // stream to be in and the screen to be showing, which the next checks add one at a time.
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_LOADED);
    EXPECT_FALSE(stream.module->IsLoaded()) << "asked for, not there yet";
    Stream();
    EXPECT_TRUE(policy->IsLoaded());
    EXPECT_FALSE(stream.module->IsLoaded()) << "the stream is there, the screen not yet shown";
    Show(13);
    EXPECT_TRUE(stream.module->IsLoaded());
    EXPECT_FALSE(stream.module->IsUnloaded());

    // Activated again: the request stands as it was.
    policy->SetSlot("Events/Other.str");
    stream.module->Activate(false);
    EXPECT_STREQ(policy->m_StreamName, "Events/Other.str");
    // Puts the module's own name back so the rest of the test runs on the stream that was really
    // loaded.
    policy->SetSlot(stream.module->m_StreamName);

    stream.module->Deactivate();
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_START_WAIT_TO_CLOSE);
    EXPECT_FALSE(UIScreenManager::IsScreenShowing(13)) << "the close hides the movie";
    // Activating during the close starts no new load.
    stream.module->Activate(false);
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_START_WAIT_TO_CLOSE);

    // One state per update: the first update starts the wait, the second finds the screen no
    // longer showing, and the third disables the policy and ends in UNLOADED.
    const KYVStream_State expected[] = {KYVSTREAM_STATE_AWAITING_CLOSE, KYVSTREAM_STATE_CLOSING,
                                        KYVSTREAM_STATE_UNLOADED};
    for (KYVStream_State state : expected)
    {
        EXPECT_FALSE(stream.module->IsUnloaded()) << state;
        EXPECT_EQ(stream.module->Update(cTime(0u)), 0);
        EXPECT_EQ(stream.module->m_State, state);
    }
    EXPECT_FALSE(policy->IsEnabled());
    // Disabling the policy does not drop the stream by itself; the event slot lets it go on its
    // next pass.
    Stream();
    EXPECT_FALSE(policy->IsLoaded());
    EXPECT_TRUE(stream.module->IsUnloaded());
}

TEST_F(ScreenStreamLoads, TheCloseWaitsForTheScreenToStopShowing)
{
    // The menu popup closes only when forced, so its movie stays up.
    StreamModule stream(4);
    stream.module->Activate(false);
    Stream();
    Show(4);
    ASSERT_TRUE(stream.module->IsLoaded());
    stream.module->Deactivate();
    // One update more than screen 13 needs for its whole close. The first reaches AWAITING_CLOSE
    // and the other three stay there, because the movie still shows.
    for (int update = 0; update < 4; ++update)
        static_cast<void>(stream.module->Update(cTime(0u)));
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_AWAITING_CLOSE);
    // The policy stays enabled while waiting, so the stream is not pulled from under a screen that
    // is still up.
    EXPECT_TRUE(KyvEventPolicyManager::It()->GetPolicy(4)->IsEnabled());

    EXPECT_TRUE(UIScreenManager::CloseSelectedScreen(4, true));
    static_cast<void>(stream.module->Update(cTime(0u)));
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_CLOSING);
    static_cast<void>(stream.module->Update(cTime(0u)));
    EXPECT_EQ(stream.module->m_State, KYVSTREAM_STATE_UNLOADED);
}

TEST_F(ScreenStreamLoads, TheKeyboardAndThePopupsCloseOnlyWhenForced)
{
    const struct
    {
        s32 screen;
        bool closesUnforced;
    } cases[] = {{2, false}, {4, false}, {19, false}, {13, true}, {17, true}};
    Show(13);
    for (const auto& c : cases)
    {
        UIScreenManager::BindScreenMovie(c.screen, "_level0");
        ASSERT_TRUE(UIScreenManager::IsScreenShowing(c.screen)) << c.screen;
        // Returns true even for the screens that stay up, so the result says the screen is known,
        // not that it closed. Only IsScreenShowing tells that.
        EXPECT_TRUE(UIScreenManager::CloseSelectedScreen(c.screen, false)) << c.screen;
        EXPECT_EQ(UIScreenManager::IsScreenShowing(c.screen), !c.closesUnforced) << c.screen;
        EXPECT_TRUE(UIScreenManager::CloseSelectedScreen(c.screen, true)) << c.screen;
        EXPECT_FALSE(UIScreenManager::IsScreenShowing(c.screen)) << c.screen;
    }
    EXPECT_FALSE(UIScreenManager::CloseSelectedScreen(UIScreenManager::kScreenRows, true));
}

TEST_F(ScreenStreamLoads, AModuleGoingUnloadsItsStream)
{
    {
        // The inner scope destroys the module with its stream loaded and no Deactivate called, so
        // the destructor alone has to disable the policy.
        StreamModule stream(13);
        stream.module->Activate(false);
        Stream();
    }
    KyvEventPolicy* policy = KyvEventPolicyManager::It()->GetPolicy(13);
    EXPECT_FALSE(policy->IsEnabled());
    Stream();
    EXPECT_FALSE(policy->IsLoaded());
}

TEST_F(ScreenStreamLoads, AScreenWithoutAScreenObjectStreamsInButNeverCountsAsLoaded)
{
    StreamModule stream(21);
    EXPECT_STREQ(stream.module->m_StreamName, "Events/MENU_Profile.str");
    stream.module->Activate(false);
    Stream();
    // Even with the stream in and a movie bound, IsLoaded stays false, because this screen has no
    // screen object to count as showing.
    Show(21);
    EXPECT_TRUE(KyvEventPolicyManager::It()->GetPolicy(21)->IsLoaded());
    EXPECT_FALSE(stream.module->IsLoaded());
    // TearDown unbinds only screens 4 and 13, so this test removes its own binding.
    UIScreenManager::BindScreenMovie(21, nullptr);
}

TEST_F(ScreenStreamLoads, TheBaseCountsItsScreenShowingWhenOpenedAndItsMovieShows)
{
    ManagerTenuraKyv manager;
    BaseModule base;
    base.module->SetUiScreen(13);
    Show(13);
    // The manager exists and the movie shows, so the missing open state is the only reason for
    // false. Below, a pending close and then a lost movie each turn the answer back to false.
    EXPECT_FALSE(base.module->IsScreenShowing()) << "not opened";
    EXPECT_TRUE(manager.SetUiScreenStateOpen(13));
    EXPECT_TRUE(base.module->IsScreenShowing());
    EXPECT_TRUE(manager.SetUiScreenPendingClose(13));
    EXPECT_FALSE(base.module->IsScreenShowing());
    EXPECT_TRUE(manager.SetUiScreenStateOpen(13));
    UIScreenManager::BindScreenMovie(13, nullptr);
    EXPECT_FALSE(base.module->IsScreenShowing()) << "the movie is gone";
}

} // namespace
