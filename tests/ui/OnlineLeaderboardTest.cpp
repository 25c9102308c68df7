// The online browser and the online leaderboard: the browser's rows with
// their four seats, its re-listing and its choices; the leaderboard's wait for
// a table and the player's line, the player's own row in the tenth place,
// the arrow, the values by category, the profile page, and their movies'
// natives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/KyvOnlineMessages.h"
#include "game/world/ManagerTenuraKyv.h"
#include "tests/ui/OnlineWorld.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleOnlineBrowser.h"
#include "ui/ModuleOnlineLeaderboard.h"
#include "ui/MoneyText.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;
using Board = ModuleOnlineLeaderboard;

// Each UTF-16 unit is cut down to one char until the terminating 0. A money sign outside ASCII
// loses its upper bits, so texts are comparable only when both sides were narrowed alike.
std::string Ascii(const MoneyText& text)
{
    std::string out;
    for (const char16_t* c = text.text; *c != 0; ++c)
        out += static_cast<char>(*c);
    return out;
}

// One world entity carries both screens, and the helpers broadcast the messages the online side
// would send: lobby games, table rows, the player's line and single statistics. Tests then compare
// the calls each screen made to its movie. CallsOf hands over the calls since it was last asked
// and forgets them, so a bare CallsOf in a test only throws away what came before.
class OnlineBoards : public UiTest::OnlineWorld
{
protected:
    void SetUp() override
    {
        OnlineWorld::SetUp();
        auto blueprint = std::make_unique<Blueprint>(SmallString("Boards", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleOnlineBrowser());
        blueprint->AddBlueprintModule(new BlueprintModuleOnlineLeaderboard());
        Blueprints().AddBlueprint(std::move(blueprint));
        // Creating the entity creates both modules, which the tests then reach through their
        // static GetModule.
        ASSERT_NE(Create("Boards", "Boards"), kNoEntity);
        ASSERT_NE(ModuleOnlineBrowser::GetModule(), nullptr);
        ASSERT_NE(ModuleOnlineLeaderboard::GetModule(), nullptr);
    }
    void TearDown() override
    {
        // Destroying the manager destroys the entity and its modules. Both static pointers must be
        // null afterwards, or the next test would reach a dead module.
        m_Manager.reset();
        EXPECT_EQ(ModuleOnlineBrowser::GetModule(), nullptr);
        EXPECT_EQ(ModuleOnlineLeaderboard::GetModule(), nullptr);
        OnlineWorld::TearDown();
    }
    void Game(const char* name, u32 players)
    {
        KyvOnlineLobbyGameData game;
        game.mGameName = name;
        game.mBoardName = "Classic";
        game.mRulesetName = "House";
        game.mNumPlayers = players;
        Broadcast<KyvOnlineLobbyGameData, KilnorMessage::MESSAGE_KYV_ONLINELOBBY_SETAVAILABLEGAMES>(game);
    }
    // Each value follows from the rank, so a row can be recognised wherever it lands: rank 7 gives
    // id 1007, name "P7" and value "700". The first field marks the last row of the table.
    void Row(u32 rank, bool last = false)
    {
        Broadcast<KyvOnlineLeaderboardData, KilnorMessage::MESSAGE_KYV_LEADERBOARD_DATA>(
            {last ? 1u : 0u, 1000 + rank, rank, "P" + std::to_string(rank), std::to_string(rank * 100)});
    }
    // The id 42 lies outside the 1000 + rank of the table's rows, and each figure differs from the
    // others, so a test can tell which one was picked.
    void Player(u32 rank)
    {
        KyvOnlineLeaderboardPlayerData player;
        player.mId = 42;
        player.mRank = rank;
        player.mName = "Me";
        player.mRankValue = "7";
        player.mTenuraMoney = "100000";
        player.mHotels = "3";
        player.mTenuries = "2";
        player.mJailStays = "1";
        player.mWinWealth = "5000";
        Broadcast<KyvOnlineLeaderboardPlayerData, KilnorMessage::MESSAGE_KYV_PLAYERLEADERBOARD_DATA>(player);
    }
    void Stat(s32 index, const std::string& value)
    {
        Broadcast<KyvOnlineStatData, KilnorMessage::MESSAGE_KYV_ONLINESTAT_DATA>({index, value});
    }
    static ModuleOnlineBrowser& Browser() { return *ModuleOnlineBrowser::GetModule(); }
    static Board& Leaderboard() { return *Board::GetModule(); }
    // The leaderboard set up and asked for its first table.
    void OpenLeaderboard()
    {
        Leaderboard().InitialOnlineLeaderboardSetup();
        // The request for a table is made in the step and not in the setup, so both are needed
        // before rows are sent.
        Step();
        CallsOf(Board::kScreenId);
    }
};

TEST_F(OnlineBoards, TheBrowserListsEachGameWithFourSeatsWhileOpen)
{
    constexpr s32 kScreen = ModuleOnlineBrowser::kScreenId;
    Game("Early", 2);
    EXPECT_EQ(CallsOf(kScreen), Calls{}) << "a closed browser ignores the lists";
    Browser().InitialOnlineBrowserSetup();
    // The list arrives between a clear and an init message. The games in between are collected,
    // and the expected calls show them sent together, closed by InitAssetList.
    Broadcast<KilnorMessage::MESSAGE_KYV_ONLINELOBBY_CLEARGAMELIST>();
    Game("Duo", 2);
    Game("Crowd", 6);
    Game("Empty", 0);
    Broadcast<KilnorMessage::MESSAGE_KYV_ONLINELOBBY_INITGAMELIST>();
    // The last four figures are the seats, 1 for a taken one: 2 players give 1 1 0 0, 6 players
    // fill all four and no more, 0 players leave them empty.
    const Calls rows = {"SetAssetData Duo Classic House 1 1 0 0", "SetAssetData Crowd Classic House 1 1 1 1",
                        "SetAssetData Empty Classic House 0 0 0 0"};
    Calls expected = {"PlayerProfile PlayerName IconString 1 9999", "ResetCategory"};
    expected.insert(expected.end(), rows.begin(), rows.end());
    expected.push_back("InitAssetList");
    EXPECT_EQ(CallsOf(kScreen), expected);

    // A new category sends the same rows in the order they came.
    Browser().UpdateCategory(TENURURA_KYV_BROWSER_SORT_CATEGORY_SEATCOUNT);
    expected = {"ResetCategory"};
    expected.insert(expected.end(), rows.begin(), rows.end());
    expected.push_back("InitAssetList");
    EXPECT_EQ(CallsOf(kScreen), expected);

    // A choice closes the browser, empties its list and queues its button, so the late game after
    // it is ignored like the early one was.
    Browser().ItemSelected(1);
    EXPECT_FALSE(Browser().m_IsActive);
    EXPECT_TRUE(Browser().m_LobbyData.empty());
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleOnlineBrowser::kGameSelected);
    Game("Late", 1);
    EXPECT_TRUE(Browser().m_LobbyData.empty());

    // The list is bounded; leaving queues the cancel once.
    Browser().InitialOnlineBrowserSetup();
    for (size_t i = 0; i < ModuleOnlineBrowser::kMaxGames + 5; ++i)
        Game("Many", 4);
    // Five games more than the limit were sent; those past it are dropped.
    EXPECT_EQ(Browser().m_LobbyData.size(), ModuleOnlineBrowser::kMaxGames);
    Browser().ExitScreen();
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleOnlineBrowser::kCancelPressed);
    // The browser is closed by now, so neither a second exit nor a choice queues anything. The
    // line before took the first cancel out of the queue, which leaves kButtonTotal, the answer
    // for an empty one.
    Browser().ExitScreen();
    Browser().ItemSelected(0);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
}

// Without data the unranked player and an empty table stay, and the screen
// asks once.
TEST_F(OnlineBoards, WithoutDataTheLeaderboardShowsTheUnrankedPlayer)
{
    constexpr s32 kScreen = Board::kScreenId;
    Step();
    EXPECT_EQ(CallsOf(kScreen), Calls{}) << "hidden: nothing";
    Leaderboard().InitialOnlineLeaderboardSetup();
    // The setup fills the player's line with placeholders at once, before any message has come.
    EXPECT_EQ(CallsOf(kScreen), Calls{"SetPlayerStats T_UnrankedPlayer 0 0 T_Unranked 0 0 0 0 0"});
    for (int i = 0; i < 5; ++i)
        Step();
    // Five steps and still one ResetCategory: while m_waitingForRowData is set the request is not
    // repeated. The arrow's -1 means it points at no row.
    EXPECT_EQ(CallsOf(kScreen), (Calls{"ResetCategory", "UpdatePlayerArrow -1"}));
    EXPECT_TRUE(Leaderboard().m_waitingForRowData);
    EXPECT_FALSE(Leaderboard().m_dataInitialized);
}

// A player ranked below the table takes the tenth row; one ranked inside it
// leaves the table's own; rows past the tenth are dropped.
TEST_F(OnlineBoards, TheTenthRowIsThePlayersWhenRankedBelowTheTable)
{
    constexpr s32 kScreen = Board::kScreenId;
    struct Case
    {
        u32 rank;
        const char* arrow;
        std::string tenth;
        u32 tenthId;
    };
    // The ranks lie below the table, on its last row and inside it. The arrow counts from 0 and
    // stops at the tenth row: rank 3 gives 2, rank 10 gives 9, and rank 25 gives 9 as well.
    for (const Case& c :
         {Case{25, "UpdatePlayerArrow 9", "SetAssetData 25 Me 7", 42},
          Case{10, "UpdatePlayerArrow 9", "SetAssetData 10 P10 " + Ascii(FormatNumber(1000)), 1010},
          Case{3, "UpdatePlayerArrow 2", "SetAssetData 10 P10 " + Ascii(FormatNumber(1000)), 1010}})
    {
        OpenLeaderboard();
        // The player's line comes before the rows, so the screen knows the rank by the time the
        // tenth row arrives.
        Player(c.rank);
        const Calls player = CallsOf(kScreen);
        ASSERT_EQ(player.size(), 2u) << c.rank;
        // Two money formats meet in one line: the player's game money goes through
        // FormatGameMoney, the winning wealth through FormatMoney.
        EXPECT_EQ(player[0], "SetPlayerStats Me 4 " + std::to_string(c.rank) + " 7 " +
                                 Ascii(FormatGameMoney(100000)) + " 3 2 1 " + Ascii(FormatMoney(5000)));
        EXPECT_EQ(player[1], c.arrow);
        // Twelve rows are sent and ten come out. The end mark sits on the twelfth, a row that is
        // itself dropped.
        for (u32 rank = 1; rank <= 12; ++rank)
            Row(rank, rank == 12);
        const Calls rows = CallsOf(kScreen);
        ASSERT_EQ(rows.size(), 10u) << c.rank;
        EXPECT_EQ(rows[0], "SetAssetData 1 P1 100");
        EXPECT_EQ(rows[8], "SetAssetData 9 P9 900");
        EXPECT_EQ(rows[9], c.tenth);
        // The id has to change together with the text: 42 is the player's, 1010 the table's own
        // tenth, so choosing that row reaches the right person.
        EXPECT_EQ(Leaderboard().m_ids[9], c.tenthId);
        // The rows only fill the table; the next step shows it and marks the data as complete.
        Step();
        EXPECT_EQ(CallsOf(kScreen), (Calls{"RemoveAssets", "InitAssetList", "InitPlayerStats"}));
        EXPECT_TRUE(Leaderboard().m_dataInitialized);
        Step();
        EXPECT_EQ(CallsOf(kScreen), Calls{}) << "shown: nothing more is asked";
        // Hides the board again, so that the next rank starts from a fresh setup.
        Leaderboard().ExitScreen();
    }
}

// A short table completes at its last row once the player's line is in, or
// at once while the player's rank is unknown; a change of category while
// waiting starts the wait again, and the values follow the category.
TEST_F(OnlineBoards, AShortTableCompletesAtItsLastRow)
{
    constexpr s32 kScreen = Board::kScreenId;
    OpenLeaderboard();
    Row(1);
    Row(2, true);
    CallsOf(kScreen);
    // No player's line has come, so the table is shown without the closing InitPlayerStats that
    // the later, full case has.
    Step();
    EXPECT_EQ(CallsOf(kScreen), (Calls{"RemoveAssets", "InitAssetList"})) << "rank unknown";

    Leaderboard().UpdateCategory(Board::kMoneyCategory);
    EXPECT_EQ(CallsOf(kScreen), (Calls{"ResetCategory", "UpdatePlayerArrow -1"}));
    Row(1);
    Player(2);
    Row(2, true);
    // All the answers for the money category are in, but no step has shown them yet. The new time
    // frame discards them: the entries go back to 0 and the wait begins again.
    Leaderboard().ChangeTimeFrame(0);
    EXPECT_EQ(Leaderboard().m_timeFrame, 0);
    EXPECT_EQ(Leaderboard().m_numEntries, 0);
    EXPECT_FALSE(Leaderboard().m_rowDataSet) << "a new request waits for its own rows";
    CallsOf(kScreen);
    Player(0);
    // A single row of rank 7 marked as the last is a whole table. Its 700 is written as game
    // money, because the change of time frame kept the money category.
    Row(7, true);
    EXPECT_EQ(CallsOf(kScreen).back(), "SetAssetData 7 P7 " + Ascii(FormatGameMoney(700)))
        << "a rank of 0 leaves the arrow; money in the game's sign";
    Step();
    EXPECT_EQ(CallsOf(kScreen), (Calls{"RemoveAssets", "InitAssetList", "InitPlayerStats"}));
    EXPECT_EQ(Leaderboard().m_playerWinnings, "100000") << "the money category's value";
    // Each category's value of the player's line (any other: the winning
    // wealth).
    using Value = std::pair<s32, const char*>;
    // Player sends a different text for each figure: 7 is the rank value, 3 the hotels, 2 the
    // tenuries, 1 the jail stays and 5000 the winning wealth. The numbers -1 and 9 check the
    // fallback on both sides of the known categories.
    for (const auto& [category, value] : {Value{0, "7"}, Value{2, "3"}, Value{3, "2"}, Value{4, "1"},
                                          Value{5, "5000"}, Value{-1, "5000"}, Value{9, "5000"}})
    {
        Leaderboard().UpdateCategory(category);
        // The value is picked when the line arrives, so the line is sent again after each change
        // of category.
        Player(2);
        EXPECT_EQ(Leaderboard().m_playerWinnings, value) << category;
    }

    struct Case
    {
        const char* text;
        Board::ValueType type;
        std::string shown;
    };
    // Values arrive as text. Text without a number and empty text count as 0, and a number too
    // large for 32 signed bits is held at 0x7FFFFFFF and does not wrap.
    for (const Case& c : {Case{"1500", Board::NOT_MONEY, Ascii(FormatNumber(1500))},
                          Case{"1500", Board::CURRENCY_MONEY, Ascii(FormatMoney(1500))},
                          Case{"-20", Board::TENURA_MONEY, Ascii(FormatGameMoney(-20))},
                          Case{"pots", Board::NOT_MONEY, "0"}, Case{"", Board::NOT_MONEY, "0"},
                          Case{"99999999999999999999", Board::NOT_MONEY, Ascii(FormatNumber(0x7FFFFFFF))}})
    {
        const std::u16string shown = Board::FormatValue(c.text, c.type);
        // Narrowed unit by unit just as Ascii does it, so a money sign looks the same on both
        // sides.
        EXPECT_EQ(std::string(shown.begin(), shown.end()), c.shown) << c.text;
    }
}

// The last statistic fills the profile page; an index out of range is
// dropped.
TEST_F(OnlineBoards, TheLastStatisticFillsTheProfilePage)
{
    constexpr s32 kScreen = Board::kScreenId;
    // The valid indices run from 0 to 27, so these are the nearest ones outside on either side.
    // Were they counted as received, the page could come before its data is complete.
    Stat(-1, "9");
    Stat(28, "9");
    // The value is ten times the index, so a printed number names its statistic: 150 is statistic
    // 15. The loop stops before the last one, and the page must still be unsent.
    for (s32 stat = 0; stat < Board::kStats - 1; ++stat)
        Stat(stat, std::to_string(stat * 10));
    EXPECT_EQ(CallsOf(kScreen), Calls{});
    Stat(27, "270");
    const Calls page = CallsOf(kScreen);
    // Twelve lines, numbered 0 to 11, and the closing ShowProfileStats.
    ASSERT_EQ(page.size(), 13u);
    EXPECT_EQ(page[0], "SetProfileStats 0 0 - 20 0");
    EXPECT_EQ(page[1], "SetProfileStats 1 " + Ascii(FormatGameMoney(150)) + " 0");
    EXPECT_EQ(page[2], "SetProfileStats 2 200 60");
    EXPECT_EQ(page[8], "SetProfileStats 8 270 140");
    EXPECT_EQ(page[9], "SetProfileStats 9 " + Ascii(FormatMoney(250)) + " " + Ascii(FormatMoney(110)));
    EXPECT_EQ(page[11], "SetProfileStats 11 260 130");
    EXPECT_EQ(page[12], "ShowProfileStats");
}

// Runs the same fixture with a real UI host, so that choices come in through a movie's natives.
// Each test binds one of the two screens; both are unbound before the host goes.
class OnlineBoardsMovie : public UiHostTest::WithUiHost<OnlineBoards>
{
protected:
    void TearDown() override
    {
        UIScreenManager::BindScreenMovie(ModuleOnlineBrowser::kScreenId, nullptr);
        UIScreenManager::BindScreenMovie(Board::kScreenId, nullptr);
        WithUiHost<OnlineBoards>::TearDown();
    }
};

TEST_F(OnlineBoardsMovie, TheBrowsersChoiceQueuesItsButton)
{
    UiHostTest::PlayScriptMovie("online-browser",
                                "DefineFunction \"Pick\" {\n" +
                                    UiHostTest::CallNative("UIOnlineBrowser", "ItemSelected", {"0"}) + "}\n",
                                &Mirel::UI::UIOnlineBrowser::RegisterExtension);
    UIScreenManager::BindScreenMovie(ModuleOnlineBrowser::kScreenId, "_level0");
    // The browser has to be open before the pick, since a closed one ignores choices.
    Browser().InitialOnlineBrowserSetup();
    UIScreenManager::CallKyvFunctionNoArg(ModuleOnlineBrowser::kScreenId, "Pick");
    EXPECT_FALSE(Browser().m_IsActive);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ModuleOnlineBrowser::kGameSelected);
}

TEST_F(OnlineBoardsMovie, TheLeaderboardsRowChoiceStaysInTheTableAndExitQueuesItsButton)
{
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIOnlineLeaderboard", native, arguments); };
    // One "Pick" makes three choices in a row, the valid one first, so a wrongly accepted 5 or -1
    // would overwrite it.
    UiHostTest::PlayScriptMovie("online-leaderboard",
                                "DefineFunction \"Pick\" {\n" + call("ItemSelected", {"1"}) +
                                    call("ItemSelected", {"5"}) + call("ItemSelected", {"-1"}) + "}\n" +
                                    "DefineFunction \"Leave\" {\n" + call("ExitScreen") + "}\n",
                                &Mirel::UI::UIOnlineLeaderboard::RegisterExtension);
    UIScreenManager::BindScreenMovie(Board::kScreenId, "_level0");
    OpenLeaderboard();
    // Two rows give the valid indices 0 and 1.
    Row(1);
    Row(2, true);
    UIScreenManager::CallKyvFunctionNoArg(Board::kScreenId, "Pick");
    EXPECT_EQ(Leaderboard().m_currentIndex, 1) << "rows 5 and -1 are not in the table";
    UIScreenManager::CallKyvFunctionNoArg(Board::kScreenId, "Leave");
    EXPECT_FALSE(Leaderboard().m_visible);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), Board::kCancelSelected);
}

} // namespace
