// The online screens: the test login (its address check, a whole login
// through the keyboard and the invalid-address popup, leaving it, the
// password kept out of every movie call) and the lobby (its list while open,
// joining, creating and its answer to the opener), and their movies'
// natives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/KyvOnlineMessages.h"
#include "game/world/ManagerTenuraKyv.h"
#include "tests/ui/OnlineWorld.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleOnlineLobby.h"
#include "ui/ModuleTestOnline.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;

// A world with the two screens' entity, an entity that records what the
// screens send it and a keyboard entity that records its requests.
class OnlineScreens : public UiTest::OnlineWorld
{
protected:
    // One blueprint carries both modules, so a single entity, m_Screens, hosts the login and the
    // lobby. The two module asserts come before any test body because Login() and Lobby()
    // dereference GetModule() without a check.
    void SetUp() override
    {
        OnlineWorld::SetUp();
        auto blueprint = std::make_unique<Blueprint>(SmallString("Online", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleTestOnline());
        blueprint->AddBlueprintModule(new BlueprintModuleOnlineLobby());
        Blueprints().AddBlueprint(std::move(blueprint));
        m_Screens = Create("Online", "Online");
        ASSERT_NE(m_Screens, kNoEntity);
        ASSERT_NE(ModuleTestOnline::GetModule(), nullptr);
        ASSERT_NE(ModuleOnlineLobby::GetModule(), nullptr);

        // The parent stands for the screens' opener. It is a separate entity, so a test can start
        // a screen with m_Parent to have the answers recorded, or with kNoEntity to have nobody
        // answered.
        EntityTest::ModuleScript parent;
        parent.name = "Parent";
        parent.messageIds = {KilnorMessage::MESSAGE_KYV_ONLINE_RETURN,
                             KilnorMessage::MESSAGE_KYV_ONLINELOBBY_RETURN,
                             KilnorMessage::MESSAGE_KYV_POPUP_STARTSCREEN};
        // The handler asks for the three payload types in turn. A type that does not match the
        // message gives null and its branch is skipped, so one handler can fill three separate
        // records. It captures this, so the entity must be gone before the fixture's vectors are.
        parent.onMessage = [this](const Message& message, Entity&)
        {
            if (const KyvOnlineData* login = GetPayload<KyvOnlineData>(message))
                m_Logins.push_back(*login);
            if (const KyvReturnData* lobby = GetPayload<KyvReturnData>(message))
                m_LobbyAnswers.push_back(lobby->mReturnValue);
            if (const KyvStartPopupData* popup = GetPayload<KyvStartPopupData>(message))
                m_Popups.push_back(*popup);
        };
        AddBlueprint("Parent", {parent});
        m_Parent = Create("Parent", "Parent");
        ASSERT_NE(m_Parent, kNoEntity);
    }
    void TearDown() override
    {
        // The manager goes first: its entities take the modules with them, which the two null
        // checks below confirm, and the scripts that write into this fixture can no longer run. A
        // module left registered here would be found by the next test.
        m_Manager.reset();
        EXPECT_EQ(ModuleTestOnline::GetModule(), nullptr);
        EXPECT_EQ(ModuleOnlineLobby::GetModule(), nullptr);
        // The reticle switch is static and outlives the fixture, so it is turned off here for
        // whichever test runs next.
        UIScreenManager::EnableKyvReticle(false);
        OnlineWorld::TearDown();
    }
    // Kept out of SetUp so that a login can also be tested with no keyboard in the world. Call it
    // before the press whose request is to be recorded. The entity records requests and sends
    // nothing back; the test plays the answer itself with Type().
    void AddKeyboard()
    {
        EntityTest::ModuleScript keyboard;
        keyboard.name = "Keyboard";
        keyboard.kinds = {KindOf::KINDOF_MENUKEYBOARD};
        keyboard.messageIds = {KilnorMessage::MESSAGE_KYV_KEYBOARD_STARTSCREEN};
        keyboard.onMessage = [this](const Message& message, Entity&)
        {
            if (const KyvStartScreenData* request = GetPayload<KyvStartScreenData>(message))
                m_KeyboardRequests.push_back(request->mParentEntityId);
        };
        AddBlueprint("Keyboard", {keyboard});
        ASSERT_NE(Create("Keyboard", "Keyboard"), kNoEntity);
    }
    // The payload's one value is the entity to answer when the login ends; kNoEntity means that
    // nobody is told.
    void StartLogin(u32 parent)
    {
        Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINE_STARTSCREEN>({parent});
    }
    // Plays the keyboard's answer. It is a broadcast, so it reaches the login whether or not
    // AddKeyboard() was called. Passing KYVRETURNVALUE_ABORTED plays a keyboard that was left,
    // whatever text comes with it.
    void Type(const std::string& text, KyvReturnValue how = KYVRETURNVALUE_EXITED_OK)
    {
        Broadcast<KyvKeyboardData, KilnorMessage::MESSAGE_KYV_KEYBOARD_RETURN>({text, how});
    }
    // The number is the place of the chosen button in the popup: for the invalid-address popup, 0
    // enters the address again and 1 gives up the entry.
    void AnswerPopup(s32 button)
    {
        Broadcast<KyvPopupData, KilnorMessage::MESSAGE_KYV_POPUP_RETURN>({button});
    }
    // Both references hold from the end of SetUp until TearDown resets the manager.
    static ModuleTestOnline& Login() { return *ModuleTestOnline::GetModule(); }
    static ModuleOnlineLobby& Lobby() { return *ModuleOnlineLobby::GetModule(); }

    u32 m_Screens = kNoEntity;
    u32 m_Parent = kNoEntity;
    // Answers are appended in order of arrival, so a size check also catches an opener that was
    // answered twice.
    std::vector<KyvOnlineData> m_Logins;
    std::vector<KyvReturnValue> m_LobbyAnswers;
    std::vector<KyvStartPopupData> m_Popups;
    // Holds the parent id named in each request, which shows that the login asks in the name of
    // its own entity and not of its opener.
    std::vector<u32> m_KeyboardRequests;
};

TEST(TestOnlineAddress, OnlyOneAtAndOneDotInTheirPlacesMakeAnAddress)
{
    struct Case
    {
        const char* address;
        bool valid;
    };
    for (const Case c :
         {Case{"a@b.c", true}, Case{"someone@host.org", true}, Case{"", false}, Case{"@b.c", false},
          Case{"a@@b.c", false}, Case{"a@b@c.d", false}, Case{"a@.bc", false}, Case{"a@b.", false},
          Case{"a.b@c.d", false}, Case{"a.b@cd", false}, Case{"ab.cd", false}, Case{"a@bcd", false}})
        EXPECT_EQ(ModuleTestOnline::EmailAddressVerified(c.address), c.valid) << c.address;
}

// The password is typed, a bad address is refused through the popup and
// typed again, and connect hands both texts to the opener. The movie only
// ever gets the password's mask, and no line of the log holds it.
TEST_F(OnlineScreens, ALoginCollectsBothTextsAndHandsThemToItsOpener)
{
    AddKeyboard();
    constexpr s32 kScreen = ModuleTestOnline::kScreenId;
    // Turned off before the start, so the later checks can see both changes: on while the login is
    // up, then back to off.
    UIScreenManager::EnableKyvReticle(false);
    StartLogin(m_Parent);
    // CallsOf() empties the log after reading it, so each such check sees just the calls made
    // since the one before. No text is sent on this first opening because both are still empty,
    // and without them connect stays hidden.
    EXPECT_EQ(CallsOf(kScreen), (Calls{"OpenScreen", "HideConnectButtons"}));
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_AWAITING_BUTTON_PRESS);
    EXPECT_TRUE(UIScreenManager::IsKyvReticleEnabled());

    // Choosing a text closes the movie first and then hands over to the keyboard. The state
    // remembers which of the two texts the next answer is for.
    Login().ButtonPressed(ModuleTestOnline::BUTTON_PASSWORD);
    EXPECT_EQ(CallsOf(kScreen), Calls{"CloseScreen"});
    EXPECT_EQ(m_KeyboardRequests, std::vector<u32>{m_Screens});
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_ENTERING_PASSWORD);
    // A second start while the login is up changes nothing.
    StartLogin(kNoEntity);
    // Nor do presses while the keyboard is up: the text typed stays the
    // password (else it could be taken for the address and shown as it is).
    for (const s32 button : {ModuleTestOnline::BUTTON_EMAIL, ModuleTestOnline::BUTTON_CONNECT})
        Login().ButtonPressed(button);
    EXPECT_EQ(CallsOf(kScreen), Calls{});
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_ENTERING_PASSWORD);
    EXPECT_TRUE(m_Logins.empty());
    // Eight characters typed give eight asterisks. The connect buttons stay hidden because the
    // address is still missing.
    Type("hunter22");
    EXPECT_EQ(CallsOf(kScreen), (Calls{"OpenScreen", "SetPasswordText ********", "HideConnectButtons"}));

    Login().ButtonPressed(ModuleTestOnline::BUTTON_EMAIL);
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_ENTERING_EMAIL_ADDRESS);
    // This text has two dots and no at sign, so the address check refuses it. The login then waits
    // on the popup with its movie closed.
    Type("someone.at.host");
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_INVALID_EMAIL_ADDRESS);
    EXPECT_TRUE(Login().m_EmailAddress.empty()) << "a bad address is never kept";
    ASSERT_EQ(m_Popups.size(), 1u);
    EXPECT_EQ(m_Popups[0].mParentEntityId, m_Screens);
    EXPECT_EQ(m_Popups[0].mNumButtons, 2u);
    EXPECT_EQ(m_Popups[0].mMessage, "Invalid Email Address");
    EXPECT_EQ(m_Popups[0].mButton0Text, "Re-Enter Email Address");
    EXPECT_EQ(m_Popups[0].mButton1Text, "Abort Email Entry");
    // The popup has room for a third button; with two in use, that one is marked as none.
    EXPECT_EQ(m_Popups[0].mButton2ReturnValue, kKyvTenuraButtonNone);
    // Drops the calls logged so far, so the next look covers the popup's answer alone.
    CallsOf(kScreen);
    AnswerPopup(0);
    EXPECT_EQ(CallsOf(kScreen), Calls{}) << "the screen is still closed";
    // Three requests by now: the password, the first address, and the second try that button 0
    // asks for directly, without going through the screen.
    EXPECT_EQ(m_KeyboardRequests.size(), 3u);
    // The password outlived the refused address, so with a good one both texts are present and the
    // connect buttons are shown for the first time.
    Type("someone@host.org");
    EXPECT_EQ(CallsOf(kScreen), (Calls{"OpenScreen", "SetPasswordText ********",
                                       "SetEmailText someone@host.org", "ShowConnectButtons"}));

    Login().ButtonPressed(ModuleTestOnline::BUTTON_CONNECT);
    EXPECT_EQ(CallsOf(kScreen), Calls{"CloseScreen"});
    ASSERT_EQ(m_Logins.size(), 1u);
    EXPECT_EQ(m_Logins[0].mEmailAddress, "someone@host.org");
    EXPECT_EQ(m_Logins[0].mPassword, "hunter22");
    EXPECT_EQ(m_Logins[0].mReturnValue, KYVRETURNVALUE_EXITED_OK);
    // Besides the message to the opener, the choice goes into the UI manager's button queue.
    // Reading it this way also empties the queue.
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleTestOnline::kConnectOnlineTest);
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_INACTIVE);
    EXPECT_FALSE(Login().m_ScreenCanceled);
    EXPECT_FALSE(UIScreenManager::IsKyvReticleEnabled()) << "the reticle goes back as it was";
    EXPECT_TRUE(Login().m_Password.empty()) << "the module keeps no copy once it has handed it on";
    for (const std::string& line : m_Log.lines)
        EXPECT_EQ(line.find("hunter22"), std::string::npos) << line;
}

// Abort answers the opener and queues its own button; an opener -1 hears
// nothing. The popup's second choice goes back to the screen; a keyboard
// left without a text brings the screen back as it was; presses while the
// screen is closed and answers nobody asked for change nothing.
TEST_F(OnlineScreens, TheLoginIsLeftOrReturnedToOnEveryWay)
{
    // No keyboard is added in this test, so the login's state has to advance without anyone
    // recording its requests.
    constexpr s32 kScreen = ModuleTestOnline::kScreenId;
    for (const u32 opener : {m_Parent, kNoEntity})
    {
        // The first round leaves an answer from the parent here; the second round, with no opener,
        // expects none.
        m_Logins.clear();
        // On before the start, the opposite of the test above, so the check after the abort shows
        // that the earlier value is restored and not simply switched off.
        UIScreenManager::EnableKyvReticle(true);
        StartLogin(opener);
        Login().ButtonPressed(ModuleTestOnline::BUTTON_EMAIL);
        EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_ENTERING_EMAIL_ADDRESS)
            << "no keyboard: no request";
        // "nobody@" would fail the address check. Ending up at the buttons and not at the popup
        // shows that the text of a keyboard that was left is not even looked at.
        Type("nobody@", KYVRETURNVALUE_ABORTED);
        EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_AWAITING_BUTTON_PRESS);
        Login().ButtonPressed(ModuleTestOnline::BUTTON_EMAIL);
        Type("a@b.c");
        AnswerPopup(0);
        EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_AWAITING_BUTTON_PRESS) << "no popup was asked";
        Login().ButtonPressed(ModuleTestOnline::BUTTON_EMAIL);
        Type("a@b");
        CallsOf(kScreen);
        AnswerPopup(1);
        EXPECT_EQ(CallsOf(kScreen), (Calls{"OpenScreen", "SetEmailText a@b.c", "HideConnectButtons"}));
        EXPECT_EQ(Login().m_EmailAddress, "a@b.c");

        // Abort still sends the address collected so far; the opener has to go by mReturnValue to
        // tell this answer from a finished login.
        Login().ButtonPressed(ModuleTestOnline::BUTTON_ABORT);
        EXPECT_TRUE(Login().m_ScreenCanceled);
        EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleTestOnline::kAbortOnlineTest);
        EXPECT_TRUE(UIScreenManager::IsKyvReticleEnabled());
        if (opener == kNoEntity)
            EXPECT_TRUE(m_Logins.empty());
        else
        {
            ASSERT_EQ(m_Logins.size(), 1u);
            EXPECT_EQ(m_Logins[0].mEmailAddress, "a@b.c");
            EXPECT_EQ(m_Logins[0].mReturnValue, KYVRETURNVALUE_ABORTED);
        }
        CallsOf(kScreen);
        // The buttons are pressed by bare number here, with the login inactive, and none of them
        // may reopen the screen or queue anything.
        for (const s32 button : {0, 1, 2, 3})
            Login().ButtonPressed(button);
        // This address would pass the check, so its being ignored can come from nothing but the
        // login's state. An emptied button queue reads as kButtonTotal.
        Type("late@answer.com");
        EXPECT_EQ(CallsOf(kScreen), Calls{});
        EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    }
    // A new login starts with empty texts.
    StartLogin(kNoEntity);
    // A SetEmailText call would show up here if the address from the last round had been carried
    // over.
    EXPECT_EQ(CallsOf(kScreen), (Calls{"OpenScreen", "HideConnectButtons"}));
    EXPECT_TRUE(Login().m_EmailAddress.empty());
}

// The lobby shows the list while open; joining keeps the game, queues its
// button and answers the opener; a start while open only records the new
// opener; creating queues its own button.
TEST_F(OnlineScreens, TheLobbyListsGamesWhileOpenAndReportsTheChoice)
{
    constexpr s32 kScreen = ModuleOnlineLobby::kScreenId;
    // Sends the messages in the order clear, one game, init; an open lobby turns them one for one
    // into RemoveGames, SetAvailableGame and InitGameList. The game's fields reach the movie as
    // index, name, players and id: "2 Four corners 3 77".
    const auto sendLists = [this]
    {
        static_cast<void>(m_Manager->BroadcastMessage(
            MessageGenericNoData<KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST>(), kNoEntity));
        KyvOnlineLobbyGameData game;
        game.mIndex = 2;
        game.mGameName = "Four corners";
        game.mNumPlayers = 3;
        game.mGameId = 77;
        Broadcast<KyvOnlineLobbyGameData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES>(game);
        static_cast<void>(m_Manager->BroadcastMessage(
            MessageGenericNoData<KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST>(), kNoEntity));
    };
    sendLists();
    EXPECT_EQ(CallsOf(kScreen), Calls{}) << "a closed lobby ignores the lists";

    Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({kNoEntity});
    EXPECT_TRUE(Lobby().IsActive());
    sendLists();
    EXPECT_EQ(CallsOf(kScreen),
              (Calls{"OpenScreen", "RemoveGames", "SetAvailableGame 2 Four corners 3 77", "InitGameList"}));
    // The lobby was opened with no opener. The single answer expected further down can therefore
    // arrive only if this second start replaced it with m_Parent.
    Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({m_Parent});
    EXPECT_EQ(CallsOf(kScreen), Calls{}) << "open already";
    Lobby().JoinGameSelected(2, "Four corners", 3, 77);
    EXPECT_EQ(CallsOf(kScreen), Calls{"CloseScreen"});
    EXPECT_FALSE(Lobby().IsActive());
    // The selection outlives the closing of the screen, so it can still be read after the queued
    // button is seen.
    EXPECT_EQ(Lobby().m_GameIndexSelected, 2u);
    EXPECT_EQ(Lobby().m_GameNameSelected, "Four corners");
    EXPECT_EQ(Lobby().m_NumPlayersSelected, 3u);
    EXPECT_EQ(Lobby().m_GameIdSelected, 77);
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleOnlineLobby::kLobbyConnectGame);
    EXPECT_EQ(m_LobbyAnswers, std::vector<KyvReturnValue>{KYVRETURNVALUE_EXITED_OK});
    EXPECT_EQ(Lobby().m_ParentEntityId, kNoEntity);

    // Started by the scripts (opener -1): the choice queues its button and
    // nobody is answered; a new start forgets the last choice.
    Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({kNoEntity});
    // A game id of -1 stands for no choice; the 77 from the join above must not show through in a
    // new session.
    EXPECT_EQ(Lobby().m_GameIdSelected, -1);
    EXPECT_TRUE(Lobby().m_GameNameSelected.empty());
    Lobby().CreateGameSelected();
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleOnlineLobby::kLobbyCreateGame);
    // A name from the movie is kept to its bound.
    Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({kNoEntity});
    // Of the 2000 characters, the first kOnlineTextBytes are kept; a longer name is cut and the
    // join still goes through.
    Lobby().JoinGameSelected(1, std::string(2000, 'n'), 4, 3);
    EXPECT_EQ(Lobby().m_GameNameSelected, std::string(kOnlineTextBytes, 'n'));
    // Drops the join's button. Together with the last check of the test, this also shows that
    // ExitScreen() queues no button of its own.
    m_Kyv.ClearButtonQueue();
    Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({kNoEntity});
    Lobby().ExitScreen();
    // Still the one answer from the first join: the three sessions since then had no opener.
    EXPECT_EQ(m_LobbyAnswers.size(), 1u);
    // Closed: the choices change nothing.
    CallsOf(kScreen);
    Lobby().JoinGameSelected(5, "Late", 2, 9);
    Lobby().CreateGameSelected();
    Lobby().ExitScreen();
    EXPECT_EQ(CallsOf(kScreen), Calls{});
    // The start before ExitScreen() set the id to -1, and the late join with id 9 has not
    // overwritten it.
    EXPECT_EQ(Lobby().m_GameIdSelected, -1);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
}

// Small movies press the screens' buttons through their natives.
class OnlineScreensMovie : public UiHostTest::WithUiHost<OnlineScreens>
{
protected:
    // The bindings are static and name a movie that the host is about to take down, so they are
    // cleared before the base class runs. Both are cleared, though each test binds just one.
    void TearDown() override
    {
        UIScreenManager::BindScreenMovie(ModuleTestOnline::kScreenId, nullptr);
        UIScreenManager::BindScreenMovie(ModuleOnlineLobby::kScreenId, nullptr);
        WithUiHost<OnlineScreens>::TearDown();
    }
};

// Takes the whole way round: the test calls a function in the movie, the movie calls the native,
// and the native presses the button on the module.
TEST_F(OnlineScreensMovie, TheLoginsButtonsReachTheModule)
{
    const auto call = [](const char* native) { return UiHostTest::CallNative("UITestOnline", native); };
    UiHostTest::PlayScriptMovie("test-online",
                                "DefineFunction \"Password\" {\n" + call("PasswordButtonPressed") + "}\n" +
                                    "DefineFunction \"Abort\" {\n" + call("AbortButtonPressed") + "}\n",
                                &Mirel::UI::UITestOnline::RegisterExtension);
    // The functions are defined in the movie at _level0, so the screen has to be bound to that
    // path before the test can call them by name.
    UIScreenManager::BindScreenMovie(ModuleTestOnline::kScreenId, "_level0");
    StartLogin(m_Parent);
    UIScreenManager::CallKyvFunctionNoArg(ModuleTestOnline::kScreenId, "Password");
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_ENTERING_PASSWORD);
    // Brings the login back from the keyboard. Without this the abort press would be ignored, as
    // presses are while a text is being entered.
    Type("", KYVRETURNVALUE_ABORTED);
    UIScreenManager::CallKyvFunctionNoArg(ModuleTestOnline::kScreenId, "Abort");
    EXPECT_EQ(Login().m_CurrentState, TESTONLINESTATE_INACTIVE);
    ASSERT_EQ(m_Logins.size(), 1u);
    EXPECT_EQ(m_Logins[0].mReturnValue, KYVRETURNVALUE_ABORTED);
}

TEST_F(OnlineScreensMovie, TheLobbysGameChoiceCarriesItsName)
{
    // The arguments are pasted into the script as source text, which is why the name carries its
    // own quotes. The three numbers differ, so an exchanged pair would show in the checks below.
    UiHostTest::PlayScriptMovie(
        "online-lobby",
        "DefineFunction \"Join\" {\n" +
            UiHostTest::CallNative("UIOnlineLobby", "GameSelected", {"4", "\"Rainy day\"", "2", "31"}) +
            "}\n",
        &Mirel::UI::UIOnlineLobby::RegisterExtension);
    UIScreenManager::BindScreenMovie(ModuleOnlineLobby::kScreenId, "_level0");
    // Has to come before the call: a closed lobby ignores a join.
    Broadcast<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_STARTSCREEN>({m_Parent});
    UIScreenManager::CallKyvFunctionNoArg(ModuleOnlineLobby::kScreenId, "Join");
    EXPECT_FALSE(Lobby().IsActive());
    EXPECT_EQ(Lobby().m_GameIndexSelected, 4u);
    EXPECT_EQ(Lobby().m_GameNameSelected, "Rainy day");
    EXPECT_EQ(Lobby().m_NumPlayersSelected, 2u);
    EXPECT_EQ(Lobby().m_GameIdSelected, 31);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ModuleOnlineLobby::kLobbyConnectGame);
}

} // namespace
