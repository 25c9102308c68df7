// The save storage's questions and notices on the system popups' screen,
// where a movie shows it: the person's answer goes back to the library, a
// question the library shows on every pass stays one popup, and the start
// lets the main loop run while a person answers. Without the screen's movie
// the program answers. The scene and the UI movie runtime are this
// program's own: the program started in the start-up tests holds its scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "game/TQGameSceneMessageBox.h"
#include "input/InputManManager.h"
#include "startup/StorageServices.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/startup/StorageGameInUse.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/UIScreenManager.h"

namespace
{

// The UI trigger entity's part the system popups need: the message box's
// popup goes to the entities as the opening and closing messages.
class PopupTrigger final : public Tenz::iTQKyvTriggerView
{
public:
    explicit PopupTrigger(Entities::ManagerEntity& entities) : m_Entities(entities)
    {
        Tenz::gTQGameSceneMessageBox.SetKyvTrigger(this);
    }
    ~PopupTrigger() { Tenz::gTQGameSceneMessageBox.SetKyvTrigger(nullptr); }
    PopupTrigger(const PopupTrigger&) = delete;
    PopupTrigger& operator=(const PopupTrigger&) = delete;

    bool IsKyvScreenActive() const override { return false; }
    void LaunchScreen(const Entities::TenuraUIMessage&) override {}
    void StartTRCPopup(const Entities::KyvStartPopupData& popup) override
    {
        static_cast<void>(m_Entities.BroadcastMessage(
            Entities::MessageGeneric<Entities::KyvStartPopupData,
                                     Entities::KilnorMessage::MESSAGE_TRC_POPUP_STARTSCREEN>(popup),
            Entities::kNoEntity));
    }
    void CloseTRCPopup() override
    {
        static_cast<void>(m_Entities.BroadcastMessage(
            Entities::MessageGenericNoData<Entities::KilnorMessage::MESSAGE_TRC_POPUP_CLOSESCREEN>(),
            Entities::kNoEntity));
    }

private:
    Entities::ManagerEntity& m_Entities;
};

// The system popups' entity and a small popup movie: its OpenScreen reports
// it ready, its EnterPressed picks the second button, its CloseScreen reports
// it closed.
class StoragePopupScreen : public UiHostTest::WithUiHost<EntityTest::World>
{
protected:
    using Popup = Entities::ModuleTRCPopup;

    void SetUp() override
    {
        WithUiHost<EntityTest::World>::SetUp();
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        auto blueprint =
            std::make_unique<Entities::Blueprint>(SmallString("Popups", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new Entities::BlueprintModuleTRCPopup());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Popups", "Popups"), Entities::kNoEntity);
        m_Trigger = std::make_unique<PopupTrigger>(*m_Manager);
        const auto call = [](const char* native, const char* argument = nullptr)
        {
            if (argument == nullptr)
                return UiHostTest::CallNative("UITrcPopup", native);
            return UiHostTest::CallNative("UITrcPopup", native, {argument});
        };
        UiHostTest::PlayScriptMovie("popups",
                                    "DefineFunction \"OpenScreen\" {\n" + call("ScreenIsReady") + "}\n" +
                                        "DefineFunction \"EnterPressed\" {\n" +
                                        call("PopupButtonPressed", "1") + "}\n" +
                                        "DefineFunction \"CloseScreen\" {\n" + call("ScreenIsClosed") + "}\n",
                                    &Mirel::UI::UITrcPopup::RegisterExtension);
        Mirel::UI::UIScreenManager::BindScreenMovie(Popup::kScreenId, "_level0");
        QXS::StartUp::InstallStorageServices();
        m_Host = StorageTasks::GetStorageGame();
        ASSERT_NE(m_Host, nullptr);
    }
    void TearDown() override
    {
        m_Host->ClearPopup();
        StorageTasks::SetStorageGame(nullptr);
        Mirel::UI::UIScreenManager::BindScreenMovie(Popup::kScreenId, nullptr);
        m_Trigger.reset();
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        WithUiHost<EntityTest::World>::TearDown();
    }
    static Popup& Screen() { return *Popup::GetModule(); }
    void Show(const char16_t* message, const char16_t* button0, const char16_t* button1)
    {
        m_Host->DisplayPopup(message, button0, button1, -1,
                             Callback1<long>([](void* context, long result)
                                             { static_cast<std::vector<long>*>(context)->push_back(result); },
                                             &m_Answers));
    }
    // The person presses the accept button on the next update.
    void PressAccept()
    {
        Jx::Input::ControllerState state;
        state.mState[Popup::INPUT_ACCEPT] = 1.0f;
        state.mChangedOn[Popup::INPUT_ACCEPT] = true;
        m_Input.SetControllerState(0, state);
        static_cast<void>(Screen().Update(cTime::FromMs(100)));
    }

    std::unique_ptr<PopupTrigger> m_Trigger;
    Jx::Input::InputManManager m_Input;
    StorageTasks::IStorageGame* m_Host = nullptr;
    std::vector<long> m_Answers;
};

// A question the library asks on every pass while it is up stays the one
// popup; the program does not answer it, the person does.
TEST_F(StoragePopupScreen, AQuestionWaitsOnTheScreenForThePersonsAnswer)
{
    testing::internal::CaptureStderr();
    SceneLogTest::Recorder log{false};
    Show(u"T_Damaged", u"T_Continue", u"T_Delete");
    ASSERT_TRUE(Screen().IsShownOnScreen());
    Show(u"T_Damaged", u"T_Continue", u"T_Delete"); // the next pass
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Popup::kScreenId),
              (std::vector<std::string>{"SetPopupData 2 T_Damaged T_Continue T_Delete X", "OpenScreen"}));
    QXS::StartUp::AnswerStorageQuestion();
    EXPECT_TRUE(m_Answers.empty()) << "neither replaced with button 0 nor answered by the program";
    EXPECT_TRUE(Screen().m_IsActive);
    static_cast<void>(Screen().Update(cTime::FromMs(0)));
    PressAccept();
    EXPECT_EQ(m_Answers, std::vector<long>{1});
    EXPECT_FALSE(Screen().m_IsActive);
    QXS::StartUp::AnswerStorageQuestion();
    EXPECT_EQ(m_Answers.size(), 1u);

    // A notice of one button waits for its press too; a question replacing
    // it leaves it unanswered.
    Show(u"T_Saved", u"T_Ok", nullptr);
    EXPECT_TRUE(Screen().m_IsActive) << "not acknowledged by the program";
    Show(u"T_Retry", u"T_No", u"T_Yes");
    EXPECT_EQ(m_Answers.size(), 1u);
    EXPECT_EQ(Screen().m_NumButtons, 2u);
    static_cast<void>(Screen().Update(cTime::FromMs(0)));
    PressAccept();
    EXPECT_EQ(m_Answers, (std::vector<long>{1, 1}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "storage: system popup \"T_Damaged\" (2 buttons)\n"
                                                      "storage: system popup \"T_Saved\" (1 buttons)\n"
                                                      "storage: system popup \"T_Retry\" (2 buttons)\n");
}

// A question the screen drops unanswered (here its movie reports closed
// unasked) is shown again on the next pass: the library asks once and waits.
TEST_F(StoragePopupScreen, AQuestionTheScreenDropsIsShownAgain)
{
    testing::internal::CaptureStderr();
    SceneLogTest::Recorder log{false};
    Show(u"T_Damaged", u"T_Continue", u"T_Delete");
    Screen().ScreenIsClosed();
    ASSERT_FALSE(Screen().IsShownOnScreen());
    log.lines.clear();
    QXS::StartUp::AnswerStorageQuestion();
    EXPECT_TRUE(Screen().IsShownOnScreen());
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Popup::kScreenId),
              (std::vector<std::string>{"SetPopupData 2 T_Damaged T_Continue T_Delete X", "OpenScreen"}));
    EXPECT_TRUE(m_Answers.empty()) << "not answered by the program";
    static_cast<void>(Screen().Update(cTime::FromMs(0)));
    PressAccept();
    EXPECT_EQ(m_Answers, std::vector<long>{1});
    static_cast<void>(testing::internal::GetCapturedStderr());
}

// The library's disc icon is the screen's: shown, with the answer that it
// is, and faded.
TEST_F(StoragePopupScreen, TheDiscIconIsTheScreens)
{
    SceneLogTest::Recorder log{false};
    EXPECT_TRUE(m_Host->ShowDiskIcon());
    m_Host->FadeDiskIcon();
    EXPECT_EQ(UiTest::ScreenCalls(log.lines, Popup::kScreenId),
              (std::vector<std::string>{"ShowDiskIcon", "FadeDiskIcon"}));
}

// The start's storage steps stop while a person is to answer on the screen:
// the main loop runs the screen, and the tasks go on with the game's ticks.
TEST_F(StoragePopupScreen, TheStartLetsTheMainLoopRunWhileAPersonAnswers)
{
    NStorage::VrelmcGame game;
    const StartUpTest::StorageGameInUse storage(game);
    (void)StorageTasks::TaskHandler::GetSingleton()->Init();
    ASSERT_TRUE(StorageTasks::gEventHandler.RunCommandString("Storage.Bootup"));
    EXPECT_TRUE(QXS::StartUp::StepStorageStart());
    testing::internal::CaptureStderr();
    Show(u"T_Damaged", u"T_Continue", u"T_Delete");
    static_cast<void>(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(QXS::StartUp::StepStorageStart());
    (void)StorageTasks::TaskHandler::GetSingleton()->Init();
}

// Where no movie is bound to the screen the popup cannot be shown: the
// program answers the question itself, as it does with no popup module.
TEST_F(StoragePopupScreen, WithoutTheScreensMovieTheProgramAnswers)
{
    Mirel::UI::UIScreenManager::BindScreenMovie(Popup::kScreenId, nullptr);
    testing::internal::CaptureStderr();
    Show(u"T_Damaged", u"T_Continue", u"T_Delete");
    EXPECT_FALSE(Screen().IsShownOnScreen());
    QXS::StartUp::AnswerStorageQuestion();
    EXPECT_EQ(m_Answers, std::vector<long>{1});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "storage: system popup \"T_Damaged\" (2 buttons)\n"
              "storage: no popup screen asks \"T_Damaged\": answered \"T_Delete\"\n");
}

} // namespace
