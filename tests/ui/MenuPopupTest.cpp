// The menu popup: its movie calls and the reticle, its answers (the parent's
// message, the button id queued for the front end's scripts and the message
// box, each once a popup), and a small movie answering through its natives.
#include <gtest/gtest.h>

#include <functional>

#include "entities/KilnorMessage.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvScreenModules.h"
#include "ui/KyvUiHost.h"
#include "ui/UIScreenManager.h"

using namespace Entities;
using UiTest::GameWithoutABoard;

namespace
{

class MenuPopup : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        auto blueprint = std::make_unique<Blueprint>(SmallString("MenuPopup", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleMenuPopup());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("MenuPopup", "MenuPopup"), kNoEntity);
        ASSERT_NE(ModuleMenuPopup::GetModule(), nullptr);
    }
    void TearDown() override
    {
        Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = 0;
        m_Manager.reset();
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        World::TearDown();
    }
    void Open(u32 buttons, s32 value0, s32 value1, s32 value2, u32 parent = kNoEntity)
    {
        MessageGeneric<KyvStartPopupData, KilnorMessage::MESSAGE_KYV_POPUP_STARTSCREEN> start;
        start.m_Data.mParentEntityId = parent;
        start.m_Data.mNumButtons = buttons;
        start.m_Data.mMessage = "T_Question";
        start.m_Data.mButton0ReturnValue = value0;
        start.m_Data.mButton1ReturnValue = value1;
        start.m_Data.mButton2ReturnValue = value2;
        static_cast<void>(m_Manager->BroadcastMessage(start, kNoEntity));
        ASSERT_TRUE(Popup().IsActive());
    }
    static ModuleMenuPopup& Popup() { return *ModuleMenuPopup::GetModule(); }
    // From now on the game message box counts the presses it is told of.
    static int& CountMessageBoxPresses()
    {
        static int s_Presses = 0;
        s_Presses = 0;
        Tenz::gTQGameSceneMessageBox.m_TRCPopup.OnClosingResponseCallBack = [](s32)
        {
            ++s_Presses;
            return true;
        };
        return s_Presses;
    }
    // An entity that hears the popup's answers; its id.
    u32 AddParent(std::function<void(const Message&)> onAnswer)
    {
        EntityTest::ModuleScript parent;
        parent.name = "Parent";
        parent.messageIds = {KilnorMessage::MESSAGE_KYV_POPUP_RETURN};
        parent.onMessage = [onAnswer](const Message& message, Entity&) { onAnswer(message); };
        AddBlueprint("Parent", {parent});
        return Create("Parent", "Parent");
    }

    ManagerTenuraKyv m_Kyv;
};

TEST_F(MenuPopup, AButtonWithAReturnValueQueuesItForTheScriptsOnce)
{
    struct Case
    {
        s32 pressed;
        s32 queued; // the queue's newest after the press (64: nothing)
    };
    for (const Case c : {Case{0, 41}, Case{1, ManagerTenuraKyv::kButtonTotal}, Case{2, 13},
                         Case{3, ManagerTenuraKyv::kButtonTotal}, Case{-1, ManagerTenuraKyv::kButtonTotal}})
    {
        m_Kyv.ClearButtonQueue();
        Open(3, 41, kKyvTenuraButtonNone, 13);
        Popup().PopUpButtonPressed(c.pressed);
        EXPECT_FALSE(Popup().IsActive()) << c.pressed;
        EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), c.queued) << c.pressed;
        // The movie reporting the press again queues nothing more.
        Popup().PopUpButtonPressed(c.pressed);
        EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << c.pressed;
    }
}

TEST_F(MenuPopup, ANewPopupAnswersTheOneUpWithItsFirstButton)
{
    Open(2, 41, 13, kKyvTenuraButtonNone);
    Open(1, 12, kKyvTenuraButtonNone, kKyvTenuraButtonNone);
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), 41) << "the first popup's button 0";
    Popup().PopUpButtonPressed(0);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), 12);
    // An information popup (no buttons) is closed without an answer.
    m_Kyv.ClearButtonQueue();
    Open(0, 41, 41, 41);
    Open(1, kKyvTenuraButtonNone, kKyvTenuraButtonNone, kKyvTenuraButtonNone);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
}

// Every answer tells the decision timer the current player has decided, a
// button without a return value too; a popup closed unanswered tells nothing.
TEST_F(MenuPopup, AnAnswerHidesTheCurrentPlayersDecisionTimer)
{
    std::vector<DecisionTimerData> hides;
    EntityTest::ModuleScript listener;
    listener.name = "TimerListener";
    listener.messageIds = {KilnorMessage::MESSAGE_HIDE_DECISION_TIMER};
    listener.onMessage = [&hides](const Message& message, Entity&)
    {
        if (const DecisionTimerData* data = GetPayload<DecisionTimerData>(message))
            hides.push_back(*data);
    };
    AddBlueprint("TimerListener", {listener});
    ASSERT_NE(Create("TimerListener", "TimerListener"), kNoEntity);

    struct Case
    {
        s32 current;
        s32 pressed;
    };
    for (const Case c : {Case{2, 0}, Case{0, 1}, Case{3, 2}})
    {
        hides.clear();
        Mirel::UI::UIScreenManager::m_CurrentPlayerIndex = c.current;
        Open(3, 41, kKyvTenuraButtonNone, 13);
        Popup().PopUpButtonPressed(c.pressed);
        ASSERT_EQ(hides.size(), 1u) << c.pressed;
        EXPECT_EQ(hides[0].m_TransactionType,
                  static_cast<u32>(TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT));
        EXPECT_EQ(hides[0].m_PlayerId, c.current);
        EXPECT_EQ(hides[0].m_pClient, nullptr);
        Popup().PopUpButtonPressed(c.pressed);
        EXPECT_EQ(hides.size(), 1u) << "no popup is up: nothing is answered";
    }
    hides.clear();
    Open(1, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone);
    Popup().CloseKyvScreen();
    EXPECT_TRUE(hides.empty());
}

// A popup shown while a computer has the on-screen control closes by itself,
// unanswered, once 3 s of game time have passed; a person's stays up, and so
// does one shown with no player in control.
TEST_F(MenuPopup, AComputersPopupClosesUnansweredThreeSecondsAfterItOpened)
{
    GameWithoutABoard game;
    ASSERT_TRUE(game.started);
    const int& messageBoxPresses = CountMessageBoxPresses();
    int answers = 0;
    const u32 parentId = AddParent([&answers](const Message&) { ++answers; });
    ASSERT_NE(parentId, kNoEntity);

    struct Case
    {
        s32 inControl;
        bool closes;
    };
    for (const Case c : {Case{1, true}, Case{3, true}, Case{0, false}, Case{-1, false}})
    {
        Mirel::UI::UIScreenManager::GetPresenter()->SetCurrentPlayer(c.inControl);
        Open(2, 41, 13, kKyvTenuraButtonNone, parentId);
        for (int i = 0; i < 75; ++i) // 3000 ms: 2 s of the 5 still left
            Step(40);
        EXPECT_TRUE(Popup().IsActive()) << c.inControl;
        Step(40);
        Step(40);
        EXPECT_EQ(Popup().IsActive(), !c.closes) << c.inControl;
        EXPECT_EQ(answers, 0) << c.inControl;
        EXPECT_EQ(messageBoxPresses, 0) << c.inControl;
        EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << c.inControl;
        Popup().CloseKyvScreen();
    }
    // A computer's popup answered in time leaves no countdown behind: the
    // person's popup after it stays up.
    Mirel::UI::UIScreenManager::GetPresenter()->SetCurrentPlayer(2);
    Open(1, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone, parentId);
    Step(40);
    Popup().PopUpButtonPressed(0);
    Mirel::UI::UIScreenManager::GetPresenter()->SetCurrentPlayer(0);
    Open(1, 41, kKyvTenuraButtonNone, kKyvTenuraButtonNone, parentId);
    for (int i = 0; i < 150; ++i)
        Step(40);
    EXPECT_TRUE(Popup().IsActive());
}

// The parent's answer may press the popup's button again before the first
// press has finished (its handler runs inside the press): the button's value
// is still delivered once, to the scripts and to the message box.
TEST_F(MenuPopup, APressFromInsideTheParentsAnswerDeliversTheButtonOnce)
{
    const int& messageBoxPresses = CountMessageBoxPresses();
    int answers = 0;
    const u32 parentId = AddParent(
        [&answers](const Message& message)
        {
            if (++answers == 1)
                Popup().PopUpButtonPressed(GetPayload<KyvPopupData>(message)->mButtonId);
        });
    ASSERT_NE(parentId, kNoEntity);

    Open(2, 41, 13, kKyvTenuraButtonNone, parentId);
    Popup().PopUpButtonPressed(1);
    EXPECT_FALSE(Popup().IsActive());
    EXPECT_EQ(answers, 2) << "the parent hears both presses";
    EXPECT_EQ(messageBoxPresses, 1);
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), 13);
}

// The movie is filled and opened, a waiting popup shows its connecting
// animation once, and the reticle is on while the popup is up, however the
// popup then goes: answered, closed or closed by its movie.
TEST_F(MenuPopup, OpeningFillsTheMovieAndTheReticleGoesBackAsItWas)
{
    SceneLogTest::Recorder log{false};
    const auto calls = [&log]
    {
        std::vector<std::string> out = UiTest::ScreenCalls(log.lines, ModuleMenuPopup::kScreenId);
        log.lines.clear();
        return out;
    };
    enum class Ending
    {
        Answer,
        Close,
        MovieClosed
    };
    for (const Ending ending : {Ending::Answer, Ending::Close, Ending::MovieClosed})
        for (const bool reticleBefore : {false, true})
        {
            Mirel::UI::UIScreenManager::EnableKyvReticle(reticleBefore);
            Popup().m_IsWaitingType = true;
            Open(2, 41, 13, kKyvTenuraButtonNone);
            EXPECT_EQ(calls(), (std::vector<std::string>{"SetPopupData 2 T_Question   ", "SetConnecting 1",
                                                         "OpenScreen"}));
            EXPECT_FALSE(Popup().m_IsWaitingType) << "a waiting popup is one popup";
            EXPECT_TRUE(Mirel::UI::UIScreenManager::IsKyvReticleEnabled());
            if (ending == Ending::Answer)
                Popup().PopUpButtonPressed(1);
            else if (ending == Ending::Close)
                Popup().CloseKyvScreen();
            else
                Popup().ScreenIsClosed();
            EXPECT_EQ(calls(), ending == Ending::MovieClosed ? std::vector<std::string>{}
                                                             : std::vector<std::string>{"CloseScreen"});
            EXPECT_EQ(Mirel::UI::UIScreenManager::IsKyvReticleEnabled(), reticleBefore)
                << static_cast<int>(ending);
        }
    // More buttons than the movie has: opened without its texts.
    Open(4, 41, 13, kKyvTenuraButtonNone);
    EXPECT_EQ(calls(), std::vector<std::string>{"OpenScreen"});
    Popup().CloseKyvScreen();
    Mirel::UI::UIScreenManager::EnableKyvReticle(false);
}

// A small menu popup movie: its "Answer" presses the second button through
// the native, and its CloseScreen reports the screen closed.
class MenuPopupMovie : public UiHostTest::WithUiHost<MenuPopup>
{
protected:
    void TearDown() override
    {
        Mirel::UI::UIScreenManager::BindScreenMovie(ModuleMenuPopup::kScreenId, nullptr);
        WithUiHost<MenuPopup>::TearDown();
    }
};

TEST_F(MenuPopupMovie, TheMovieAnswersAndClosesTheScreenThroughItsNatives)
{
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuPopup", native, arguments); };
    UiHostTest::PlayScriptMovie("menu-popup",
                                "DefineFunction \"Answer\" {\n" + call("PopUpButtonPressed", {"1"}) + "}\n" +
                                    "DefineFunction \"Odd\" {\n" + call("PopUpButtonPressed", {"\"x\""}) +
                                    "}\n" + "DefineFunction \"CloseScreen\" {\n" + call("ScreenIsClosed") +
                                    "}\n",
                                &Mirel::UI::UIMenuPopup::RegisterExtension);
    Mirel::UI::UIScreenManager::BindScreenMovie(ModuleMenuPopup::kScreenId, "_level0");
    int answers = 0;
    const u32 parentId =
        AddParent([&answers](const Message& message)
                  { answers += GetPayload<KyvPopupData>(message)->mButtonId == 1 ? 1 : 100; });
    ASSERT_NE(parentId, kNoEntity);
    Open(2, 41, 13, kKyvTenuraButtonNone, parentId);
    Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(ModuleMenuPopup::kScreenId, "Answer");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), 13);
    EXPECT_FALSE(Popup().IsActive());

    // The movie closing the screen by itself ends the popup, unanswered.
    Open(2, 41, 13, kKyvTenuraButtonNone, parentId);
    Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(ModuleMenuPopup::kScreenId, "CloseScreen");
    EXPECT_FALSE(Popup().IsActive());
    Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(ModuleMenuPopup::kScreenId, "Answer");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    Mirel::UI::UIScreenManager::EnableKyvReticle(false);
}

} // namespace
