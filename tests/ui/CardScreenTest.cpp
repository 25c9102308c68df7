// The card screen: the rules engine's card through the screen's movie (its
// container streamed in), a computer's card closing by itself, the online
// drawer's mark, and without the movie the card up for its minimum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "game/Tenura.h"
#include "tests/ui/HudWorld.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tests/ui/UiTick.h"
#include "tests/ui/UixWriter.h"
#include "ui/KyvManager.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleSkellanCard.h"
#include "ui/ScreenObjects.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{

using Entities::CardScreenPresenter;
using Entities::ModuleSkellanCard;
using Mirel::Kyv::KyvUiHost;
using Mirel::UI::UIScreenManager;

// Runs the presenter, the module and, when a test streams it in, a real movie on a clock that only
// Frame moves. The log shows what was sent to the screen and the trace lines show what the movie
// ran, so a call that never reached the movie can be told from one that did.
class CardScreen : public UiHostTest::WithUiHost<UiTest::HudWorld>
{
protected:
    void SetUp() override
    {
        WithUiHost<UiTest::HudWorld>::SetUp();
        BoardEntities::PlaceOne(*m_Manager, "Card", new Entities::BlueprintModuleSkellanCard());
        ASSERT_NE(ModuleSkellanCard::GetModule(), nullptr);
        // The presenter is a singleton, so a card left up by earlier work is taken down first.
        // Frame(0) then sets the game clock to m_Now without letting time pass.
        Presenter().HideCard();
        Frame(0);
    }
    void TearDown() override
    {
        // What outlasts a test is put back here: the presenter's card, the multiplayer mode that
        // the online test changes, the screen list and the static game clock.
        Presenter().HideCard();
        Tenura::GetSingleton()->m_MultiplayerMode = Tenura::eMultiplayerMode::LOCAL;
        UIScreenManager::ResetScreenList();
        WithUiHost<UiTest::HudWorld>::TearDown();
        KESTRA::Clocks::m_GameClock[0] = cTime();
    }
    static CardScreenPresenter& Presenter() { return *CardScreenPresenter::GetSingleton(); }
    static ModuleSkellanCard& Module() { return *ModuleSkellanCard::GetModule(); }

    // The card's movie streamed in: each of its functions traces its name,
    // its "CloseScreen" reports the screen closed at once and its "Click"
    // plays UI sound 7.
    static void StreamMovie()
    {
        std::string script;
        for (const char* function : {"SetCardPlayer", "SetCard", "OpenScreen"})
            script +=
                std::string("DefineFunction \"") + function + "\" {\n Push \"" + function + "\"\n Trace\n}\n";
        // The native is called inside CloseScreen itself, so the screen is already reported closed
        // when the call returns. Tests can check the result without another frame.
        script += "DefineFunction \"CloseScreen\" {\n Push \"CloseScreen\"\n Trace\n" +
                  UiHostTest::CallNative("UISkellanCard", "ScreenIsClosed") + "}\n";
        script += "DefineFunction \"Click\" {\n" +
                  UiHostTest::CallNative("UISkellanCard", "PlaySound", {"7"}) + "}\n";
        KyvAsm::Movie movie = KyvAsm::NewMovie(1);
        // One frame holds the whole script: it defines the functions and stops, and they run only
        // when they are called.
        movie.characters[0].frames = {{KyvAsm::Control::DoAction(script + "Stop\nEnd\n")}};
        UixWriter::Data image, constants;
        std::string error;
        ASSERT_TRUE(KyvAsm::WriteMovie(movie, image, constants, &error)) << error;
        // The host is started and the native object registered before the container is added, as
        // the movie's functions call that object.
        ASSERT_TRUE(KyvUiHost::Start());
        ASSERT_TRUE(Mirel::UI::UISkellanCard::RegisterExtension());
        // The container carries the name of screen 6, the card's screen, with the movie's image,
        // its constants and an empty set of units.
        UixWriter::Data file =
            UixWriter::Join({UixWriter::Header(UIScreenManager::GetScreenNameFromScreenEnum(6)),
                             UixWriter::Chunk("apti", image), UixWriter::Chunk("cons", constants),
                             UixWriter::Chunk("rubi", KyvUnits::WriteUnits({}))});
        ASSERT_TRUE(KyvUiHost::AddContainer(file));
        UiTest::OpenThroughHost("_level9");
        ASSERT_TRUE(ModuleSkellanCard::HasMovie());
        // Whatever was traced while opening is dropped, so MovieTraces starts empty for the test.
        UiHostTest::TraceLines().clear();
    }

    // The game clock moves on by ms; the module and the screen take the frame.
    u32 Frame(u32 ms)
    {
        m_Now += ms;
        KESTRA::Clocks::m_GameClock[0] = cTime::FromMs(m_Now);
        // The module can be gone while the presenter stays, as after the manager is reset. When it
        // is there, it takes the frame first, and both see the same time.
        if (ModuleSkellanCard* card = ModuleSkellanCard::GetModule())
            static_cast<void>(card->Update(KESTRA::Clocks::m_GameClock[0]));
        Presenter().Step(m_Now);
        return m_Now;
    }
    void Draw(Tenz::eTQCardViewer viewer, u32 player = 1)
    {
        // SetupCard gives the card's content and viewer, and ShowCard then puts it up for the
        // player. The viewer decides how the card may end: a person's press or a computer's
        // countdown.
        Presenter().SetupCard(7, 1, viewer, "T_Card7", {Tenz::Locale::IntParam(50)});
        Presenter().ShowCard(player, 7, 50);
    }
    std::vector<std::string> CardCalls(const std::string& start = "") const
    {
        // An empty start returns every call made to the card's screen; otherwise only those that
        // begin with it.
        return UiTest::ScreenCalls(m_Log.lines, ModuleSkellanCard::kScreenId, start);
    }
    static std::vector<std::string> MovieTraces()
    {
        std::vector<std::string> out;
        for (const std::string& line : UiHostTest::TraceLines())
            if (line.rfind("KyvTrace: ", 0) == 0)
                out.push_back(line.substr(10));
        return out;
    }

    u32 m_Now = 1000;
};

TEST_F(CardScreen, APersonsCardStaysOnTheMovieUntilTheMovieReportsItClosed)
{
    StreamMovie();
    Clear();
    Draw(Tenz::eTQCardViewer_LocalHuman);
    EXPECT_EQ(CardCalls(),
              (std::vector<std::string>{"SetCardPlayer 0", "SetCard 1 7 T_Card7", "OpenScreen"}));
    EXPECT_EQ(MovieTraces(), (std::vector<std::string>{"SetCardPlayer", "SetCard", "OpenScreen"}));
    EXPECT_TRUE(Module().m_IsActive);
    // No minimum and no countdown: the person's press ends it.
    EXPECT_EQ(Presenter().NextOwnWork(m_Now), Tenz::kNoWork);
    EXPECT_EQ(Presenter().NextWork(m_Now), Tenz::kNoWork);
    // Twenty seconds is well past the five after which a computer's card would close.
    Frame(20000);
    EXPECT_FALSE(Presenter().IsCardDismissed(1));
    // IsKyvScreenActive says that a card is up, while m_IsActive says that it is open on the
    // movie. The two part when the movie closes first or was never there.
    EXPECT_TRUE(Module().IsKyvScreenActive());
    EXPECT_EQ(MovieTraces().size(), 3u) << "nothing closes it";

    // The movie closes: the deed goes, the card is dismissed at once.
    Clear();
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionNoArg(6, "Click"));
    EXPECT_TRUE(Logged("ui sound 7"));
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionNoArg(6, "CloseScreen"));
    EXPECT_FALSE(Module().m_IsActive);
    EXPECT_TRUE(Called("HidePropertyDeed"));
    EXPECT_TRUE(Logged("ui screen 6 closed"));
    // The card was drawn for player 1, so asking for player 2 must give false even though the card
    // is closed.
    EXPECT_FALSE(Presenter().IsCardDismissed(2)) << "only the drawer's card";
    EXPECT_TRUE(Presenter().IsCardDismissed(1));
    // Work due at m_Now means that the rules can go on at once, where before there was kNoWork.
    EXPECT_EQ(Presenter().NextWork(m_Now), m_Now);
    Clear();
    // Takes down a card whose screen has closed: no second CloseScreen is sent, but the card stops
    // counting as up.
    Presenter().HideCard();
    EXPECT_TRUE(CardCalls().empty()) << "closed already";
    EXPECT_FALSE(Module().IsKyvScreenActive());
}

TEST_F(CardScreen, AComputersCardClosesOnceFiveSecondsAfterItOpened)
{
    StreamMovie();
    const u32 opened = m_Now;
    Draw(Tenz::eTQCardViewer_AI);
    // The countdown must be exceeded, not just reached. Opened at 1000, the card is still open at
    // 6000 and closes at 6001.
    EXPECT_EQ(Presenter().NextWork(m_Now), opened + 5001);
    Frame(5000);
    EXPECT_TRUE(Module().m_IsActive);
    EXPECT_EQ(MovieTraces(), (std::vector<std::string>{"SetCardPlayer", "SetCard", "OpenScreen"}));
    Frame(1);
    EXPECT_EQ(MovieTraces().back(), "CloseScreen");
    EXPECT_FALSE(Module().m_IsActive) << "the movie reported it closed";
    EXPECT_TRUE(Presenter().IsCardDismissed(1));
    Frame(10000);
    // The four traces are the three that opened the card and one CloseScreen.
    EXPECT_EQ(MovieTraces().size(), 4u) << "closed once";

    // A person's card drawn over a computer's still counting down: the
    // countdown goes with the computer's card.
    Presenter().HideCard();
    // This card is drawn at 16001 and would close at 21002. The person's card replaces it at
    // 17001, and the frame after that runs to 27001, so a countdown left over would have closed
    // it.
    Draw(Tenz::eTQCardViewer_AI);
    Frame(1000);
    Draw(Tenz::eTQCardViewer_LocalHuman);
    Frame(10000);
    EXPECT_TRUE(Module().m_IsActive);
    EXPECT_NE(MovieTraces().back(), "CloseScreen");
    // The rules engine takes it down.
    Clear();
    Presenter().HideCard();
    EXPECT_EQ(CardCalls(), std::vector<std::string>{"CloseScreen"});
    EXPECT_FALSE(Module().m_IsActive);
}

// The card's screen closes under a card (a script closing every screen): no
// press and no countdown can end it on the movie, so it waits out the
// minimum as without the movie.
TEST_F(CardScreen, ACardWhoseMovieWentIsDismissedAfterItsMinimum)
{
    StreamMovie();
    const u32 shown = m_Now;
    Draw(Tenz::eTQCardViewer_LocalHuman);
    Frame(1000);
    UIScreenManager::CloseAllScreens(false);
    ASSERT_FALSE(ModuleSkellanCard::HasMovie());
    // One frame lets the presenter notice that the movie is gone, one millisecond after the
    // screens closed at 2000.
    Frame(1);
    EXPECT_FALSE(Presenter().IsCardDismissed(1));
    // The minimum counts from when the card was shown, not from when its movie went.
    EXPECT_EQ(Presenter().NextOwnWork(m_Now), shown + CardScreenPresenter::kMinimumShownMs);
    // 1001 ms have already passed, so this frame ends exactly at shown plus the minimum, which is
    // enough. The minimum must be longer than 1001 ms, or the unsigned subtraction would wrap
    // round.
    Frame(CardScreenPresenter::kMinimumShownMs - 1001);
    EXPECT_TRUE(Presenter().IsCardDismissed(1));
    EXPECT_EQ(Presenter().NextWork(m_Now), m_Now) << "the rules read the dismissal next";
    Presenter().HideCard();
    EXPECT_FALSE(Module().IsKyvScreenActive());
}

TEST_F(CardScreen, OnlineTheMovieIsToldWhenThisConsolesPersonDidNotDrawTheCard)
{
    StreamMovie();
    const struct
    {
        bool online;
        Tenz::eTQCardViewer viewer;
        const char* call;
    } cases[] = {
        {true, Tenz::eTQCardViewer_NonLocalHuman, "SetCardPlayer 1"},
        {true, Tenz::eTQCardViewer_AI, "SetCardPlayer 1"},
        {true, Tenz::eTQCardViewer_LocalHuman, "SetCardPlayer 0"},
        {false, Tenz::eTQCardViewer_NonLocalHuman, "SetCardPlayer 0"},
    };
    // The mark is 1 only when the game is online and the viewer is not the local person; a
    // computer's card counts as someone else's. The last row has the same viewer as the first, so
    // only the mode makes the difference.
    for (const auto& c : cases)
    {
        Tenura::GetSingleton()->m_MultiplayerMode =
            c.online ? Tenura::eMultiplayerMode::ONLINE : Tenura::eMultiplayerMode::LOCAL;
        Clear();
        Draw(c.viewer);
        // The filter leaves out the "SetCard" call, which is shorter than the prefix asked for.
        EXPECT_EQ(CardCalls("SetCardPlayer"), std::vector<std::string>{c.call}) << c.online << c.viewer;
        Presenter().HideCard();
    }
}

TEST_F(CardScreen, WithoutTheMovieTheCardIsDismissedAfterItsMinimum)
{
    Clear();
    Draw(Tenz::eTQCardViewer_LocalHuman);
    EXPECT_TRUE(CardCalls().empty()) << "nothing goes to a screen without its movie";
    EXPECT_FALSE(Module().m_IsActive);
    EXPECT_TRUE(Module().IsKyvScreenActive()) << "the card is up all the same";
    EXPECT_EQ(Presenter().NextOwnWork(m_Now), m_Now + CardScreenPresenter::kMinimumShownMs);
    // The minimum is reached, not exceeded: one millisecond short the card stays, and at the full
    // time it is dismissed.
    Frame(CardScreenPresenter::kMinimumShownMs - 1);
    EXPECT_FALSE(Presenter().IsCardDismissed(1));
    Frame(1);
    EXPECT_TRUE(Presenter().IsCardDismissed(1));
    Presenter().HideCard();
    EXPECT_FALSE(Module().IsKyvScreenActive());
    EXPECT_TRUE(CardCalls().empty());

    // The movie's report without the module still closes the screen for the
    // UI manager.
    StreamMovie();
    // The manager takes the module with it while the movie stays open, so the report from
    // CloseScreen finds no module to tell.
    m_Manager.reset();
    ASSERT_EQ(ModuleSkellanCard::GetModule(), nullptr);
    Clear();
    EXPECT_TRUE(UIScreenManager::CallKyvFunctionNoArg(6, "CloseScreen"));
    EXPECT_EQ(MovieTraces(), std::vector<std::string>{"CloseScreen"});
    EXPECT_TRUE(Logged("ui screen 6 closed"));
}

// The game's movie service gives the card movie its object each time it
// starts the runtime.
TEST(CardScreenObject, TheMovieServiceRegistersItAsItStarts)
{
    UiHostTest::Start();
    // Each pass makes its own KyvManager, which is destroyed at the end of the pass. The second
    // start therefore shows that the registration is made again and not only once.
    for (int start = 0; start < 2; ++start)
    {
        Mirel::Kyv::KyvManager movies(nullptr, Mirel::Kyv::KyvManager::GameOptions());
        // Handed over before the service starts, since the objects are registered as it starts.
        movies.SetObjectRegistrations(Mirel::UI::ScreenObjectRegistrations());
        ASSERT_TRUE(movies.StartKyvService());
        const JxStringC name("UISkellanCard");
        KyvValue* object = gpGlobalExtensionObject->GetNativeHashVirtual()->Lookup(&name);
        // The cast gives null both when nothing is registered under the name and when the object
        // is of another type, so one check covers both.
        EXPECT_NE(dynamic_cast<Mirel::UI::UISkellanCard*>(object), nullptr) << "start " << start;
    }
    UiHostTest::Stop();
}

} // namespace
