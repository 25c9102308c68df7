// The auction screen on the classic board: what it tells its movie as an
// auction starts, moves and ends, with and without the movie there; the
// meters between the rules engine's bids, against the rules engine's own
// auction rules (slide rate, jumps, ceilings); the high bidder; the clock;
// the closing wait; and the movie's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "foundation/loop/Clocks.h"
#include "game/GameState.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraAudio.h"
#include "platform/sound/SoundEngine.h"
#include "rules/DealerAuctionHandler.h"
#include "rules/Simulator.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/KyvTriggerStandIn.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleAuction.h"
#include "ui/MoneyText.h"
#include "ui/UIScreenManager.h"

namespace
{

using Entities::ModuleAuction;
using Mirel::UI::UIScreenManager;
namespace A = AuctionSupportClasses;

constexpr u32 kSquare = 6;   // a light-blue street
constexpr s32 kDearest = 39; // the dearest street

using UiTest::Money;

class AuctionScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Game.initialised);
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        SetClock(0);
        Screen().SetGameState(&m_Game.state);
        Screen().Bind(&m_Rules);
        m_Value = static_cast<u32>(m_Game.OnSquare(kSquare).m_Value);
    }
    void TearDown() override
    {
        ModuleAuction::CloseAuctionScreen();
        Screen().SetGameState(nullptr);
        Screen().Bind(nullptr);
        GameState::m_Paused = false;
    }
    static ModuleAuction& Screen() { return *ModuleAuction::GetSingleton(); }
    static void SetClock(u32 ms)
    {
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(static_cast<u64>(ms) * 4);
    }
    void Step(u32 ms)
    {
        SetClock(ms);
        Screen().Update(ms);
    }
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, ModuleAuction::kScreenId, start);
    }
    bool Called(const std::string& call) const
    {
        return UiTest::ScreenCalled(m_Log.lines, ModuleAuction::kScreenId, call);
    }
    bool Logged(const std::string& line) const
    {
        return std::find(m_Log.lines.begin(), m_Log.lines.end(), line) != m_Log.lines.end();
    }
    std::string Slider(u32 bidder, u32 amount, u32 percent) const
    {
        return "UpdateSlider " + std::to_string(bidder) + " " + Money(amount) + " " + std::to_string(percent);
    }

    StateTest::Game m_Game{0};
    Tenz::Test::RecordingRules m_Rules;
    SceneLogTest::Recorder m_Log{false};
    u32 m_Value = 0;
};

TEST_F(AuctionScreen, WithoutItsMovieTheScreenIsActiveAtOnceShowsTheBidsAndIsCleanedUpAsItCloses)
{
    Step(1000);
    Screen().StartAuction(4, 2, kSquare, false);
    const std::vector<std::string> start = Calls();
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(start[0].rfind("SetPropertyData 6 " + Money(m_Value) + " ", 0), 0u) << start[0];
    EXPECT_EQ(start[1], "SetNumberPlayers 4");
    EXPECT_EQ(start[2], "SetPlayerData 0 1 2 3");
    EXPECT_EQ(start[3], "OpenScreen");
    EXPECT_TRUE(Logged("ui sound 3"));
    EXPECT_TRUE(Screen().IsActive()) << "no movie to wait for";
    EXPECT_FALSE(Screen().m_IsActive);
    EXPECT_EQ(Screen().m_HighBidHolder, 2u);

    // The rules engine's bids: shown once each, a meter held at 250 per cent.
    m_Log.lines.clear();
    Screen().NewBid(1, m_Value / 2, A::UP);
    Screen().NewBid(1, m_Value / 2, A::UP);
    Screen().NewBid(3, m_Value * 3, A::STOP);
    Screen().NewBid(7, 10, A::UP);
    EXPECT_EQ(Calls(), (std::vector<std::string>{Slider(1, m_Value / 2, 50), Slider(3, m_Value * 3, 250)}));
    // Without the movie there is no clock and no animation between bids.
    m_Log.lines.clear();
    Screen().UpdateTimer(12);
    Step(2000);
    EXPECT_TRUE(Calls().empty());

    Screen().WinningBid(3, m_Value * 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"PlayWinningBid 3"}));
    EXPECT_FALSE(Logged("board avatar-animation player 0 Idle 1")) << "no screen, no reactions";
    m_Log.lines.clear();
    Step(4999);
    EXPECT_EQ(m_Rules.endAuctions, 0);
    Step(5001);
    EXPECT_EQ(m_Rules.endAuctions, 1);
    EXPECT_EQ(ModuleAuction::GetModule(), nullptr);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"HideTimer", "CloseScreen", Slider(0, 0, 0), Slider(1, 0, 0),
                                        Slider(2, 0, 0), Slider(3, 0, 0), "UpdatePropertyLine -1000"}));
    EXPECT_FALSE(Screen().IsAuctionEnd());
    EXPECT_TRUE(Screen().m_IsFirstTimerUpdate);
}

TEST_F(AuctionScreen, AMeterOfAPropertyOfNoValueStaysAtNothing)
{
    Screen().m_TileBuyValue = 200;
    EXPECT_EQ(Screen().ConvertCashToPercentile(100), 50u);
    EXPECT_EQ(Screen().ConvertCashToPercentile(499), 249u);
    EXPECT_EQ(Screen().ConvertCashToPercentile(0xFFFFFFFFu), 250u);
    // A value whose limit is past the 32-bit range.
    Screen().m_TileBuyValue = 2000000000;
    EXPECT_EQ(Screen().ConvertCashToPercentile(4000000000u), 200u);
    EXPECT_EQ(Screen().ConvertCashToPercentile(0xFFFFFFFFu), 214u);
    Screen().m_TileBuyValue = 0;
    EXPECT_EQ(Screen().ConvertCashToPercentile(1000), 0u);
}

// The game shell in game while it lives (its simulator answered).
struct InGame
{
    InGame() : was(Tenura::GetSingleton()->GetState()) { Tenura::GetSingleton()->SetState(Tenura::IN_GAME); }
    ~InGame() { Tenura::GetSingleton()->SetState(was); }
    InGame(const InGame&) = delete;
    InGame& operator=(const InGame&) = delete;
    Tenura::State was;
};

// The screen with its movie there: the movie's reports count.
class AuctionMovie : public UiHostTest::WithUiHost<AuctionScreen>
{
protected:
    void TearDown() override
    {
        UIScreenManager::BindScreenMovie(ModuleAuction::kScreenId, nullptr);
        // No winner's message held over into the next test.
        Tenz::gTQGameSceneMessageBox = Tenz::cTQGameSceneMessageBox();
        WithUiHost<AuctionScreen>::TearDown();
    }
    // A movie that runs script (assembler lines) once loaded; the screen's
    // movie from then on.
    static void Play(const std::string& script)
    {
        UiHostTest::PlayScriptMovie("auction", script, &Mirel::UI::UIAuction::RegisterExtension);
        UIScreenManager::BindScreenMovie(ModuleAuction::kScreenId, "_level0");
    }
    static std::string Native(const char* native, std::initializer_list<const char*> arguments = {})
    {
        return UiHostTest::CallNative("UIAuction", native, arguments);
    }
};

TEST_F(AuctionMovie, TheMetersSlideBetweenBidsWithinWhatEachBidderCanPayAndTiesKeepTheHighBid)
{
    // The game shell's simulator names the active player (seat 0); the
    // winner's game message and the end voice are recorded.
    UiTest::GameWithoutABoard shell;
    ASSERT_TRUE(shell.started);
    const InGame inGame;
    ASSERT_NE(Tenura::GetSingleton()->GetSimulator(), nullptr);
    Tenura::GetSingleton()->GetSimulator()->SetPlayerActive(0, true);
    GameTest::KyvTriggerStandIn messages;
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    auto sound = std::make_unique<MirelAudioManager>();
    ASSERT_EQ(sound->Init(), eCALL_SUCCESS);
    Entities::ManagerTenuraAudio audio;
    ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
    audio.AddAudioEventMapping(TenuraAudioEvent::MR_TENURA_AUCTION_OVER, "AuctionOver");

    Play("");
    m_Game.Give(2, kDearest);
    m_Game.Player(0).m_Money = 1000;
    m_Game.Player(1).m_Money = 30;
    m_Game.Player(2).m_Money = 1000;
    m_Game.Player(3).m_Money = 1000;
    Step(0);
    Screen().StartAuction(4, 3, kSquare, true);
    EXPECT_FALSE(Screen().IsActive()) << "the movie is not ready yet";
    EXPECT_TRUE(Logged("board avatar-animation player 3 Idle 1"));
    Screen().InitAuctionScreen();
    EXPECT_TRUE(Screen().IsActive());
    // With mortgaging allowed a bidder can pay what his property raises too.
    EXPECT_EQ(Screen().m_AuctionHandler.m_CeilingBidAmount[1], 30u);
    EXPECT_EQ(Screen().m_AuctionHandler.m_CeilingBidAmount[2],
              1000u + static_cast<u32>(m_Game.OnSquare(kDearest).m_MortgageValue));

    // All at nothing: the starting bidder holds the high bid.
    m_Log.lines.clear();
    Step(40);
    EXPECT_EQ(Calls("UpdateHighBid"), (std::vector<std::string>{"UpdateHighBid 3"}));
    EXPECT_EQ(Calls("UpdateSlider").size(), 4u) << "each meter from nothing";

    // Bidder 0 slides up, bidder 1 too but only to what he has, bidder 2
    // jumps by 10.
    Screen().NewBid(0, 0, A::UP);
    Screen().NewBid(1, 0, A::UP);
    Screen().NewBid(2, 0, A::JUMP_UP);
    EXPECT_TRUE(Screen().m_IsBidSFXPlaying[0] == false) << "sounds follow the frames";
    m_Log.lines.clear();
    Step(1040);
    EXPECT_TRUE(Screen().m_IsBidSFXPlaying[0]);
    EXPECT_FALSE(Screen().m_IsBidSFXPlaying[2]) << "a jump stops";
    EXPECT_TRUE(Called(Slider(0, 20, 20 * 100 / m_Value)));
    EXPECT_TRUE(Called(Slider(1, 20, 20 * 100 / m_Value)));
    EXPECT_EQ(Calls("UpdateHighBid"), (std::vector<std::string>{"UpdateHighBid 0"}))
        << "the first of equal bids above the holder's";
    m_Log.lines.clear();
    Step(3040);
    EXPECT_TRUE(Called(Slider(0, 60, 60 * 100 / m_Value)));
    EXPECT_TRUE(Called(Slider(1, 30, 30 * 100 / m_Value))) << "held to the bidder's money";
    // Bidder 2 jumps to the same 60: the high bid stays with bidder 0.
    Screen().NewBid(2, 50, A::JUMP_UP);
    Screen().NewBid(0, 60, A::STOP);
    m_Log.lines.clear();
    Step(3080);
    EXPECT_EQ(Calls("UpdateHighBid"), (std::vector<std::string>{"UpdateHighBid 0"}));
    EXPECT_FALSE(Screen().m_IsBidSFXPlaying[0]);

    // The paused screen holds the meters' sounds off until it is let go.
    Screen().NewBid(3, 0, A::UP);
    Screen().PauseAudio(true);
    Step(3120);
    EXPECT_FALSE(Screen().m_IsBidSFXPlaying[3]);
    Screen().PauseAudio(false);
    Step(3160);
    EXPECT_TRUE(Screen().m_IsBidSFXPlaying[3]);

    // The clock shows from its first second; the last five are marked.
    m_Log.lines.clear();
    Screen().UpdateTimer(12);
    Screen().UpdateTimer(5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UpdateTime 12", "ShowTimer", "UpdateTime 5"}));
    EXPECT_TRUE(Screen().m_HasStartedFiveSecondLeftAudio);

    // The winner, told twice; the screen waits while the game is paused.
    Screen().WinningBid(0, 60);
    EXPECT_FALSE(Screen().m_IsBidSFXPlaying[3]) << "every meter stops";
    EXPECT_EQ(Screen().m_WinnerIndex, 0);
    EXPECT_EQ(messages.Launched(), 1);
    EXPECT_EQ(Tenz::gTQGameSceneMessageBox.m_pMessageFocusPlayer, &m_Game.Player(0))
        << "the winner's game message";
    Screen().WinningBid(0, 60);
    EXPECT_EQ(SNDTestCountPosts("AuctionOver"), 1u) << "the end voice once an auction";
    GameState::m_Paused = true;
    Step(9000);
    EXPECT_EQ(m_Rules.endAuctions, 0);
    GameState::m_Paused = false;
    Step(9040);
    EXPECT_EQ(m_Rules.endAuctions, 1);
    EXPECT_TRUE(Called("CloseScreen"));
    EXPECT_TRUE(Logged("board avatar-animation player 0 Happy 1")) << "the winner is the active player";
    EXPECT_FALSE(Called("UpdatePropertyLine -1000")) << "the movie reports its closing";
    Screen().AuctionEndScreenCleanUp();
    EXPECT_FALSE(Screen().m_IsActive);
}

TEST_F(AuctionMovie, TheMoviesReportsCountOnlyAtTheirPlace)
{
    Screen().StartAuction(2, 0, kSquare, false);
    // Ready twice and closed while the auction runs: the second ready and
    // the early close change nothing.
    Play(Native("ScreenIsReady") + Native("ScreenIsReady") + Native("ScreenIsClosed") +
         Native("PlaySound", {"9"}));
    EXPECT_TRUE(Screen().m_IsActive);
    EXPECT_TRUE(Screen().IsActive());
    EXPECT_EQ(ModuleAuction::GetModule(), &Screen());
    EXPECT_EQ(std::count(m_Log.lines.begin(), m_Log.lines.end(), "kyv 7 UpdatePropertyLine 100"), 1);
    EXPECT_TRUE(Logged("ui sound 9"));
    EXPECT_TRUE(Logged("ui screen 7 closed"));
}

} // namespace
