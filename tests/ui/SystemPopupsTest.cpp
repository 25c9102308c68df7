// The system popups' screen: the modal popup opened, replaced, polled from the
// current player's controller on the stepped clock and answered (by the
// module's calls and by a small movie through its natives), its icons, and the
// notices of remotes that went away, with the pauses they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Jx::Input::ControllerState;
using Mirel::UI::UIScreenManager;
using Popup = ModuleTRCPopup;

constexpr s32 kScreen = ModuleTRCPopup::kScreenId;

class SystemPopups : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        auto blueprint = std::make_unique<Blueprint>(SmallString("Popups", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleTRCPopup());
        blueprint->AddBlueprintModule(new BlueprintModuleControllerChangedPopup());
        Blueprints().AddBlueprint(std::move(blueprint));
        m_Popups = Create("Popups", "Popups");
        ASSERT_NE(m_Popups, kNoEntity);
        ASSERT_NE(ModuleTRCPopup::GetModule(), nullptr);
        ASSERT_NE(ModuleControllerChangedPopup::GetModule(), nullptr);
    }
    void TearDown() override
    {
        m_Manager.reset();
        EXPECT_EQ(ModuleTRCPopup::GetModule(), nullptr);
        EXPECT_EQ(ModuleControllerChangedPopup::GetModule(), nullptr);
        EXPECT_TRUE(UIScreenManager::b_enableKyvInput) << "the movies have their input back";
        UIScreenManager::b_enableKyvInput = true;
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        World::TearDown();
    }
    static ModuleTRCPopup& Screen() { return *ModuleTRCPopup::GetModule(); }
    static ModuleControllerChangedPopup& Notices() { return *ModuleControllerChangedPopup::GetModule(); }

    void Open(u32 buttons, s32 value0, s32 value1, s32 value2, u32 parent = Popup::kNoParent)
    {
        MessageGeneric<KyvStartPopupData, KilnorMessage::MESSAGE_TRC_POPUP_STARTSCREEN> start;
        start.m_Data.mParentEntityId = parent;
        start.m_Data.mNumButtons = buttons;
        start.m_Data.mMessage = "T_Question";
        start.m_Data.mButton0Text = "T_No";
        start.m_Data.mButton1Text = "T_Yes";
        start.m_Data.mButton2Text = "X";
        start.m_Data.mButton0ReturnValue = value0;
        start.m_Data.mButton1ReturnValue = value1;
        start.m_Data.mButton2ReturnValue = value2;
        static_cast<void>(m_Manager->BroadcastMessage(start, kNoEntity));
    }
    // An entity that counts the popup's answers, by index.
    u32 AddParent()
    {
        EntityTest::ModuleScript parent;
        parent.name = "Parent";
        parent.messageIds = {KilnorMessage::MESSAGE_TRC_POPUP_RETURN};
        parent.onMessage = [this](const Message& message, Entity&)
        { m_Answers.push_back(GetPayload<KyvPopupData>(message)->mButtonId); };
        AddBlueprint("Parent", {parent});
        return Create("Parent", "Parent");
    }
    // The current player's controller (player 0 on controller 0) for the next
    // update: slots turned on now, the stick's vertical value.
    void Hold(std::initializer_list<u32> pressed, f32 y = 0.0f)
    {
        ControllerState state;
        for (const u32 slot : pressed)
        {
            state.mState[slot] = 1.0f;
            state.mChangedOn[slot] = true;
        }
        state.mState[Popup::INPUT_STICK_Y] = y;
        m_Input.SetControllerState(0, state);
    }
    void Frame(u32 ms) { static_cast<void>(Screen().Update(cTime::FromMs(ms))); }
    std::vector<std::string> Calls() const { return UiTest::ScreenCalls(m_Log.lines, kScreen); }
    // Remote k went away (available false) or came back; whether the module
    // took the report.
    bool Remote(u32 k, bool available)
    {
        ControllerChangedData change;
        change.m_DeviceInfo.mnIndex = k;
        change.m_Available = available;
        return Notices().HandleMessage(
            MessageGeneric<ControllerChangedData, KilnorMessage::MESSAGE_CONTROLLER_CHANGED_STARTSCREEN>(
                change),
            kNoEntity);
    }
    template <s32 Id> void Send()
    {
        static_cast<void>(m_Manager->BroadcastMessage(MessageGenericNoData<Id>(), kNoEntity));
    }

    u32 m_Popups = kNoEntity;
    ManagerTenuraKyv m_Kyv;
    Jx::Input::InputManManager m_Input;
    SceneLogTest::Recorder m_Log{false};
    std::vector<s32> m_Answers;
};

TEST_F(SystemPopups, OpeningFillsTheMovieAndTakesTheMoviesInput)
{
    struct Case
    {
        u32 buttons;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {2, {"SetPopupData 2 T_Question T_No T_Yes X", "OpenScreen"}},
        {0, {"SetPopupData 0 T_Question T_No T_Yes X", "OpenScreen"}},
        // More buttons than the screen has: the movie opens without its texts.
        {4, {"OpenScreen"}},
    };
    for (const Case& c : cases)
    {
        Screen().ScreenIsClosed();
        m_Log.lines.clear();
        Open(c.buttons, 41, 13, kKyvTenuraButtonNone);
        EXPECT_EQ(Calls(), c.calls) << c.buttons;
        EXPECT_TRUE(Screen().m_IsActive);
        EXPECT_TRUE(Screen().m_ScreenIsVisible);
        EXPECT_EQ(Screen().m_buttonID, Popup::kNoButton);
        EXPECT_FALSE(UIScreenManager::b_enableKyvInput);
    }
    // Closing by message: no answer, the movie closes, and once it reports
    // closed the movies have their input again.
    m_Log.lines.clear();
    static_cast<void>(m_Manager->BroadcastMessage(
        MessageGenericNoData<KilnorMessage::MESSAGE_TRC_POPUP_CLOSESCREEN>(), kNoEntity));
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseScreen"});
    EXPECT_FALSE(Screen().m_IsActive);
    EXPECT_FALSE(UIScreenManager::b_enableKyvInput);
    Screen().ScreenIsClosed();
    EXPECT_TRUE(UIScreenManager::b_enableKyvInput);
    EXPECT_FALSE(Screen().m_ScreenIsVisible);

    // The popup gone while its movie is up gives the movies their input back.
    Open(1, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone);
    ASSERT_TRUE(m_Manager->DeleteEntity(m_Popups, false, false));
    EXPECT_EQ(ModuleTRCPopup::GetModule(), nullptr);
    EXPECT_TRUE(UIScreenManager::b_enableKyvInput);
}

// A second popup replaces the first: one with buttons is answered with button
// 0 first, a notice without buttons is closed unanswered.
TEST_F(SystemPopups, ASecondPopupFinishesTheFirstAndAlwaysOpens)
{
    const u32 parent = AddParent();
    ASSERT_NE(parent, kNoEntity);
    Open(2, 41, 13, kKyvTenuraButtonNone, parent);
    Open(1, 12, kKyvTenuraButtonNone, kKyvTenuraButtonNone, parent);
    EXPECT_EQ(m_Answers, std::vector<s32>{0});
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), 41) << "the first popup's button 0";
    EXPECT_TRUE(Screen().m_IsActive) << "the second is up";
    EXPECT_EQ(Screen().m_NumButtons, 1u);

    Open(0, 12, 12, 12, parent);
    m_Kyv.ClearButtonQueue();
    m_Answers.clear();
    m_Log.lines.clear();
    Open(2, 41, 13, kKyvTenuraButtonNone, parent);
    EXPECT_TRUE(m_Answers.empty());
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CloseScreen", "SetPopupData 2 T_Question T_No T_Yes X",
                                                 "OpenScreen"}));

    // The movie reports each close late, after the next popup opened: those
    // reports leave the popup up, and the report of its own close ends it.
    for (int late = 0; late < 3; ++late)
        Screen().ScreenIsClosed();
    EXPECT_TRUE(Screen().m_IsActive);
    EXPECT_TRUE(Screen().m_ScreenIsVisible);
    Screen().PopupButtonPressed(1);
    Screen().ScreenIsClosed();
    EXPECT_FALSE(Screen().m_ScreenIsVisible);
    EXPECT_TRUE(UIScreenManager::b_enableKyvInput);
}

// The movie's answer reaches the parent, the scripts and the message box,
// each once; a button the popup does not have, or an answer with none up,
// does nothing.
TEST_F(SystemPopups, AnAnswerIsDeliveredOnceAndOnlyForAButtonThePopupHas)
{
    const u32 parent = AddParent();
    ASSERT_NE(parent, kNoEntity);
    std::vector<s32> boxAnswers;
    static std::vector<s32>* s_BoxAnswers = nullptr;
    s_BoxAnswers = &boxAnswers;
    Tenz::gTQGameSceneMessageBox.m_TRCPopup.OnCloseResponseCallBack = {
        [](void*, s32 button) { s_BoxAnswers->push_back(button); }, nullptr};

    Open(2, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone, parent);
    for (const s32 bad : {2, 3, -1, 64})
    {
        Screen().PopupButtonPressed(bad);
        EXPECT_TRUE(Screen().m_IsActive) << bad;
    }
    EXPECT_TRUE(m_Answers.empty());
    m_Log.lines.clear();
    Screen().PopupButtonPressed(0);
    EXPECT_EQ(m_Answers, std::vector<s32>{0});
    EXPECT_EQ(boxAnswers, std::vector<s32>{0});
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), 41);
    EXPECT_EQ(Screen().m_buttonID, 0u);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseScreen"});
    Screen().PopupButtonPressed(0);
    EXPECT_EQ(m_Answers.size(), 1u) << "no popup is up";

    // A button without a return value answers the parent alone.
    Screen().ScreenIsClosed();
    Open(2, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone, parent);
    Screen().PopupButtonPressed(1);
    EXPECT_EQ(m_Answers, (std::vector<s32>{0, 1}));
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    Screen().ScreenIsClosed();
    s_BoxAnswers = nullptr;
}

// Polling waits for the movie's ready; a held stick steps at most every
// 500 ms, the buttons at once; enter stops polling until the next popup.
TEST_F(SystemPopups, TheStickStepsEveryHalfSecondAndEnterStopsPolling)
{
    Open(2, 41, 13, kKyvTenuraButtonNone);
    Frame(1000); // the stick time is taken now
    Hold({Popup::INPUT_UP});
    m_Log.lines.clear();
    Frame(1010);
    EXPECT_TRUE(Calls().empty()) << "the movie is not ready";
    Screen().ScreenIsReady();
    struct Step
    {
        u32 ms;
        std::initializer_list<u32> pressed;
        f32 y;
        const char* call; // null: none
    };
    const Step steps[] = {
        {1400, {}, 0.9f, nullptr},                          // 400 ms since opening
        {1501, {}, 0.9f, "UpPressed"},                      // past 500 ms
        {1900, {}, -0.9f, nullptr},                         // 399 ms later
        {2002, {}, -0.9f, "DownPressed"},                   // 501 ms later
        {2003, {Popup::INPUT_UP}, 0.0f, "UpPressed"},       // a button at once
        {2004, {}, 0.15f, nullptr},                         // inside the dead band
        {2600, {Popup::INPUT_DOWN}, 0.0f, "DownPressed"},   //
        {2601, {Popup::INPUT_ACCEPT}, 0.9f, "EnterPressed"} // enter before the stick
    };
    for (const Step& s : steps)
    {
        Hold(s.pressed, s.y);
        m_Log.lines.clear();
        Frame(s.ms);
        if (s.call == nullptr)
            EXPECT_TRUE(Calls().empty()) << s.ms;
        else
            EXPECT_EQ(Calls(), std::vector<std::string>{s.call}) << s.ms;
    }
    EXPECT_FALSE(Screen().m_OkToPoll);
    Hold({Popup::INPUT_UP});
    m_Log.lines.clear();
    Frame(5000);
    EXPECT_TRUE(Calls().empty()) << "nothing is read after enter";

    // A popup without buttons reads nothing.
    Screen().PopupButtonPressed(0);
    Screen().ScreenIsClosed();
    Open(0, 41, 13, kKyvTenuraButtonNone);
    Screen().ScreenIsReady();
    Frame(6000);
    Hold({Popup::INPUT_ACCEPT});
    m_Log.lines.clear();
    Frame(7000);
    EXPECT_TRUE(Calls().empty());
    Screen().CloseKyvScreen();
    Screen().ScreenIsClosed();
}

TEST_F(SystemPopups, TheIconsAreTheMoviesCalls)
{
    Screen().ShowDiskIcon();
    Screen().FadeDiskIcon();
    Screen().ShowLowBatteryIcon(2, false);
    Screen().ShowLowBatteryIcon(3, true);
    Screen().HideLowBatteryIcon(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShowDiskIcon", "FadeDiskIcon", "ShowLowBattery 2 0",
                                                 "ShowLowBattery 3 1", "HideLowBattery 1"}));
}

// The remotes of a game of a person and three computers: only the person's
// matters; with two people both do, each pausing the game once, and the game
// resumes when the last returns.
TEST_F(SystemPopups, ARemoteThatMattersShowsItsNoticeAndPausesUntilItReturns)
{
    UiTest::GameWithoutABoard game;
    ASSERT_TRUE(game.started);
    for (s32 p = 0; p < 4; ++p)
        ASSERT_TRUE(m_Input.SetPlayerToControllerMapProfileGame(p, p));
    for (s32 p = 0; p < 4; ++p)
        UiTest::Player(p).m_CurrentPlayerStatus = ePS_OnBoard;
    ManagerTenuraGameLauncher launcher;
    EXPECT_FALSE(Remote(0, false)) << "before the title screen the report is not taken";
    launcher.m_PassedTitleScreen = true;

    EXPECT_TRUE(Remote(1, false));
    EXPECT_TRUE(Notices().m_ControllerConnectedFlags.none()) << "a computer's remote";
    UiTest::Player(1).SetPlayerType(Tenz::ePT_Human);
    m_Log.lines.clear();
    EXPECT_TRUE(Remote(0, false));
    EXPECT_TRUE(Remote(1, false));
    EXPECT_TRUE(Remote(1, false)) << "a second report changes nothing";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShowDisconnectPopup 0 ", "ShowDisconnectPopup 1 "}));
    EXPECT_TRUE(m_Manager->GamePaused());
    EXPECT_TRUE(Notices().m_HaveWePausedGame);

    m_Log.lines.clear();
    EXPECT_TRUE(Remote(0, true));
    EXPECT_EQ(Calls(), std::vector<std::string>{"RemoveDisconnectPopup 0"});
    EXPECT_TRUE(m_Manager->GamePaused()) << "the second remote is still away";
    EXPECT_TRUE(Notices().m_HaveWePausedGame);
    EXPECT_TRUE(Remote(0, true));
    EXPECT_TRUE(Remote(1, true));
    EXPECT_FALSE(m_Manager->GamePaused());
    EXPECT_FALSE(Notices().m_HaveWePausedGame);

    // A remote back before its notice could pause takes back no pause: the
    // game another notice holds stays paused.
    EXPECT_TRUE(Remote(0, false));
    Send<KilnorMessage::MESSAGE_STARTLOADINGSCREEN>();
    EXPECT_TRUE(Remote(1, false));
    EXPECT_TRUE(Remote(1, true));
    EXPECT_TRUE(m_Manager->GamePaused());
    EXPECT_TRUE(Remote(0, true));
    EXPECT_FALSE(m_Manager->GamePaused());
    Send<KilnorMessage::MESSAGE_STOPLOADINGSCREEN>();
    Notices().m_PastIntroInGame = true;

    // A bankrupt person's remote does not matter.
    UiTest::Player(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    EXPECT_TRUE(Remote(1, false));
    EXPECT_TRUE(Notices().m_ControllerConnectedFlags.none());

    // The module gone while its notice holds the game leaves it running.
    EXPECT_TRUE(Remote(0, false));
    ASSERT_TRUE(m_Manager->GamePaused());
    ASSERT_TRUE(m_Manager->DeleteEntity(m_Popups, false, false));
    EXPECT_FALSE(m_Manager->GamePaused());
}

// A remote removed while loading shows its notice only after 31 update frames
// of play; online it shows at once and never pauses. Outside a game only the
// active controller matters.
TEST_F(SystemPopups, ANoticeWaitsForPlayAndOnlineNeverPauses)
{
    ManagerTenuraGameLauncher launcher;
    launcher.m_PassedTitleScreen = true;
    for (s32 p = 0; p < 4; ++p)
        ASSERT_TRUE(m_Input.SetPlayerToControllerMapProfileGame(p, p));
    Jx::Input::InputManManager::SetActiveControllerIndex(2);
    EXPECT_TRUE(Remote(1, false));
    EXPECT_TRUE(Notices().m_ControllerConnectedFlags.none()) << "not the active controller";

    Send<KilnorMessage::MESSAGE_STARTLOADINGSCREEN>();
    EXPECT_TRUE(Remote(2, false));
    EXPECT_TRUE(Notices().m_QueuePauseControllerFlags[2]);
    for (int i = 0; i < 40; ++i)
        Step(40);
    EXPECT_TRUE(Calls().empty()) << "still loading";
    Send<KilnorMessage::MESSAGE_STOPLOADINGSCREEN>();
    for (int i = 0; i < 31; ++i)
        Step(40);
    EXPECT_TRUE(Calls().empty()) << "31 frames: past the intro, shown on the next";
    EXPECT_TRUE(Notices().m_PastIntroInGame);
    Step(40);
    EXPECT_EQ(Calls(), std::vector<std::string>{"ShowDisconnectPopup 2 "});
    EXPECT_TRUE(m_Manager->GamePaused());
    EXPECT_TRUE(Notices().m_QueuePauseControllerFlags.none());
    EXPECT_TRUE(Remote(2, true));
    EXPECT_FALSE(m_Manager->GamePaused());

    UiTest::GameWithoutABoard game;
    ASSERT_TRUE(game.started);
    UiTest::Player(0).m_CurrentPlayerStatus = ePS_OnBoard;
    Tenura::GetSingleton()->SetUiMultiplayerMode(Script::MultiplayerMode::ONLINE);
    Send<KilnorMessage::MESSAGE_PAUSESIMULATION>();
    m_Log.lines.clear();
    EXPECT_TRUE(Remote(0, false));
    EXPECT_EQ(Calls(), std::vector<std::string>{"ShowDisconnectPopup 0 "});
    EXPECT_FALSE(m_Manager->GamePaused());
    EXPECT_TRUE(Remote(0, true));
    EXPECT_FALSE(m_Manager->GamePaused());
    Tenura::GetSingleton()->SetUiMultiplayerMode(Script::MultiplayerMode::LOCAL);
    Jx::Input::InputManManager::SetActiveControllerIndex(0);
}

// A small popup movie: its OpenScreen reports ready, its EnterPressed answers
// the second button, and its CloseScreen reports the screen closed. The
// answer reaches the message box, which hands it on to the save system.
class SystemPopupsMovie : public UiHostTest::WithUiHost<SystemPopups>
{
protected:
    void TearDown() override
    {
        UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<SystemPopups>::TearDown();
    }
    void Play(const std::string& script)
    {
        UiHostTest::PlayScriptMovie("popups", script, &Mirel::UI::UITrcPopup::RegisterExtension);
        UIScreenManager::BindScreenMovie(kScreen, "_level0");
    }
    static std::string CallNative(const char* native, std::initializer_list<const char*> arguments = {})
    {
        return UiHostTest::CallNative("UITrcPopup", native, arguments);
    }
};

TEST_F(SystemPopupsMovie, TheMovieIsReadyAnswersAndClosesThroughItsNatives)
{
    Play("DefineFunction \"OpenScreen\" {\n" + CallNative("ScreenIsReady") + "}\n" +
         "DefineFunction \"EnterPressed\" {\n" + CallNative("PopupButtonPressed", {"1"}) + "}\n" +
         "DefineFunction \"CloseScreen\" {\n" + CallNative("ScreenIsClosed") + "}\n");
    static s32 s_Answer = -1;
    Tenz::cTQGameSceneMessageBox::TRCPopup question;
    question.pMessage = u"T_Damaged";
    question.pButton0Message = u"T_Keep";
    question.pButton1Message = u"T_Delete";
    question.OnCloseResponseCallBack = {[](void*, s32 button) { s_Answer = button; }, nullptr};
    Tenz::gTQGameSceneMessageBox.m_TRCPopup = question;
    Open(2, Tenz::POPUP_TRC_NO, Tenz::POPUP_TRC_YES, Tenz::POPUP_TRC_INVALID);
    EXPECT_TRUE(Screen().m_OkToPoll) << "the movie's OpenScreen reported it ready";
    EXPECT_TRUE(Screen().IsShownOnScreen());
    Frame(0);
    Hold({Popup::INPUT_ACCEPT});
    Frame(100);
    EXPECT_EQ(s_Answer, 1);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), Tenz::POPUP_TRC_YES);
    EXPECT_FALSE(Screen().m_IsActive);
    EXPECT_FALSE(Screen().m_ScreenIsVisible) << "closed by the movie";
    EXPECT_TRUE(UIScreenManager::b_enableKyvInput);
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kScreen, "EnterPressed"));
}

TEST_F(SystemPopupsMovie, AMovieAnsweringButtonsThePopupLacksChangesNothing)
{
    Play("DefineFunction \"OpenScreen\" {\n" + CallNative("PopupButtonPressed", {"\"many\""}) +
         CallNative("PopupButtonPressed", {"5"}) + CallNative("PopupButtonPressed", {"-1"}) +
         CallNative("ScreenIsReady") + "}\n" + CallNative("PopupButtonPressed", {"0"}));
    Open(1, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone);
    EXPECT_TRUE(Screen().m_IsActive);
    EXPECT_TRUE(Screen().m_OkToPoll);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    Screen().CloseKyvScreen();
    Screen().ScreenIsClosed();
}

} // namespace
