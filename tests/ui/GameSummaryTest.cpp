// The game summary screen: the set-up's ranking, titles and cells, the
// statistics that name a property or player, the call-out after the delay,
// the freeze under the system popup, the online invitation, and the
// thresholds scripts read.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "tests/ui/HudWorld.h"
#include "ui/ModuleGameSummary.h"
#include "ui/ModuleSystemPopups.h"

using namespace Entities;

namespace
{

using Summary = ModuleGameSummary;
using UiTest::Money;

// A game-money text as a call's line shows it (UTF-8).
std::string GameMoney(s64 amount)
{
    // Each 16-bit unit is taken as a whole character, so the text must hold no surrogate pairs.
    // Units below 0x80 stay one byte, those below 0x800 become two and the rest three: 0xA3 gives
    // C2 A3, and 0x20AC gives E2 82 AC.
    const MoneyText money = FormatGameMoney(amount);
    std::string out;
    for (const char16_t* c = money.text; *c != 0; ++c)
    {
        const u32 u = *c;
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (u < 0x800)
            out += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
        else
            out += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (u & 0x3F))};
    }
    return out;
}

// Adds the summary screen to the display's world and gives the four players equal money, so a
// test's ranking depends only on what that test changes. The screen is driven directly through
// InitialSetup and Update, and its calls are read back from the log by the screen's id.
class GameSummary : public UiTest::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_Summary = BoardEntities::PlaceOne(*m_Manager, "Summary", new BlueprintModuleGameSummary());
        ASSERT_NE(Summary::GetModule(), nullptr);
        for (s32 seat = 0; seat < 4; ++seat)
        {
            // The ids match the seats, so the player numbers the screen sends can be compared with
            // seat indexes.
            Player(seat).m_PlayerID = seat;
            Player(seat).m_Money = 1500;
        }
    }
    static Summary& Screen() { return *Summary::GetModule(); }
    std::vector<std::string> SummaryCalls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, Summary::kScreenId, start);
    }
    // A frame ms after the set-up's clock.
    static void Frame(const cTime& start, u32 ms)
    {
        // The clock counts four ticks to a millisecond, so 1250 ms is 5000 ticks. Time is given
        // relative to the set-up's clock and does not build up from frame to frame.
        static_cast<void>(Screen().Update(cTime(start.m_Ticks + ms * 4)));
    }

    u32 m_Summary = kNoEntity;
};

TEST_F(GameSummary, TheSetUpSendsThePlayersTheTenTitlesAndACellOfEachRowForEachPlayer)
{
    // Three different players get one statistic each, in the first, seventh and last row, so a
    // cell sent to the wrong player or row shows up.
    Player(0).m_MetricTenuraMoneyPayout = 9000;
    Player(2).m_MetricsNumberTimesRolledDoubles[0] = 7;
    Player(3).m_MetricsAmountPaidInRent = 420;
    Clear();
    Screen().InitialSetup();
    EXPECT_TRUE(Screen().m_IsActive);
    EXPECT_FALSE(Screen().IsScreenDismissed());
    EXPECT_EQ(SummaryCalls("SetPlayerNumbers"), (std::vector<std::string>{"SetPlayerNumbers 4"}));
    // The space at the end matters: without it the prefix would also match SetPlayerNumbers and
    // the SetPlayer0Data calls.
    const std::vector<std::string> players = SummaryCalls("SetPlayer ");
    ASSERT_EQ(players.size(), 4u);
    for (s32 place = 0; place < 4; ++place)
        EXPECT_EQ(players[place].back(), static_cast<char>('0' + place)) << "equal players: index order";
    const std::vector<std::string> titles = SummaryCalls("SetMetricData ");
    ASSERT_EQ(titles.size(), 10u);
    EXPECT_EQ(titles.front(), "SetMetricData T_GAME_SUMMARY_MONEY_PAYOUT");
    EXPECT_EQ(titles.back(), "SetMetricData T_GAME_SUMMARY_AMOUNT_PAID_IN_RENT");
    for (s32 place = 0; place < 4; ++place)
        EXPECT_EQ(SummaryCalls("SetPlayer" + std::to_string(place) + "Data ").size(), 10u) << place;
    EXPECT_EQ(SummaryCalls("SetPlayer0Data ").front(), "SetPlayer0Data " + GameMoney(9000))
        << "the payout in the game's own sign";
    EXPECT_EQ(SummaryCalls("SetPlayer2Data ")[6], "SetPlayer2Data 7");
    // Rent is written with the ordinary money format, while the payout in the first row uses the
    // game's own, so the two expectations call different helpers.
    EXPECT_EQ(SummaryCalls("SetPlayer3Data ")[9], "SetPlayer3Data " + Money(420));
}

TEST_F(GameSummary, ThePlacesFollowTheRankingBestFirstAndTheirCellsFollowThePlaces)
{
    // Worth decides among the players still in; equal players keep index
    // order; the first to go bankrupt is last whatever it holds.
    Player(0).m_Money = 100;
    Player(1).m_Money = 700;
    Player(2).m_Money = 700;
    Player(3).m_Money = 9000;
    // Order 0 marks the first player to go bankrupt. The 9000 is the highest sum in the game, so a
    // ranking by worth alone would put this player first.
    Player(3).m_MetricBankruptcyOrder = 0;
    Player(0).m_MetricTenuraMoneyPayout = 11;
    Player(1).m_MetricTenuraMoneyPayout = 22;
    Clear();
    Screen().InitialSetup();
    // Players 1 and 2 tie at 700 and keep their index order, player 0 follows with 100, and
    // bankrupt player 3 comes last.
    EXPECT_EQ(std::vector<u32>(Screen().winnerArray.begin(), Screen().winnerArray.end()),
              (std::vector<u32>{1, 2, 0, 3}));
    const std::vector<std::string> players = SummaryCalls("SetPlayer ");
    ASSERT_EQ(players.size(), 4u);
    const std::string order = {players[0].back(), players[1].back(), players[2].back(), players[3].back()};
    EXPECT_EQ(order, "1203");
    // The number in the call is the place, not the player: place 0 shows the 22 of player 1, and
    // place 2 the 11 of player 0.
    EXPECT_EQ(SummaryCalls("SetPlayer0Data ").front(), "SetPlayer0Data " + GameMoney(22));
    EXPECT_EQ(SummaryCalls("SetPlayer2Data ").front(), "SetPlayer2Data " + GameMoney(11));
}

TEST_F(GameSummary, StatisticsNamingNothingStoreTheirTextIdAndNamedOnesTheName)
{
    Screen().CalculateMetricRatings();
    const GameSummaryMetricData& loss =
        Screen().m_MetricData[1][TENURA_KYV_GAME_SUMMARY_HIGHEST_AMOUNT_OVERPAID_IN_AUCTION];
    // With no overpaid auction the amount is 0 and the property is -1, so the description holds a
    // text id in place of a name. These checks must come before the next calculation, because loss
    // and named refer to the same cell.
    EXPECT_EQ(loss.value1, 0);
    EXPECT_EQ(loss.value2, -1);
    EXPECT_EQ(std::u16string(loss.wideStringDesc), u"T_NO_OVERPAID_AUCTION");
    std::u16string text;
    EXPECT_TRUE(
        Screen().CreateMetricString(1, TENURA_KYV_GAME_SUMMARY_HIGHEST_AMOUNT_OVERPAID_IN_AUCTION, text));
    EXPECT_EQ(text, u"T_NO_OVERPAID_AUCTION");

    // Property 3 was overpaid by 75: the amount lands in value1 and the property in value2. The
    // ratings are a snapshot, so they are calculated again before the change can be seen.
    Player(1).SetMetricsAmountOverpaidInAuction(3, 75);
    Screen().CalculateMetricRatings();
    const GameSummaryMetricData& named =
        Screen().m_MetricData[1][TENURA_KYV_GAME_SUMMARY_HIGHEST_AMOUNT_OVERPAID_IN_AUCTION];
    EXPECT_EQ(named.value1, 75);
    EXPECT_EQ(named.value2, 3);
    const std::u16string name = Game().GetProperty(3)->GetName();
    EXPECT_EQ(std::u16string(named.wideStringDesc), name);
    EXPECT_TRUE(
        Screen().CreateMetricString(1, TENURA_KYV_GAME_SUMMARY_HIGHEST_AMOUNT_OVERPAID_IN_AUCTION, text));
    // A named statistic reads as the name, a space and the amount, whereas the unnamed one above
    // is the text id with no amount after it.
    EXPECT_EQ(text, name + u" " + std::u16string(FormatMoney(75).text));

    s32 value1 = 0, value2 = 0;
    EXPECT_FALSE(Screen().GetMetricValues(1, NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES, value1, value2, text));
    // Seats run from 0 to 3, so 4 is the first that does not exist. A refused request sets value1
    // to -1 and does not leave the 0 it was given.
    EXPECT_FALSE(Screen().GetMetricValues(4, 0, value1, value2, text)) << "no such player";
    EXPECT_EQ(value1, -1);
    EXPECT_FALSE(Screen().CreateMetricString(0, NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES, text));
    EXPECT_EQ(Summary::GetMetricTitle(NUM_TENURA_KYV_GAME_SUMMARY_ENTRIES), nullptr);
}

TEST_F(GameSummary, TheCalloutShowsAfterTheDelayAndNothingMovesUnderTheSystemPopup)
{
    Screen().InitialSetup();
    const cTime start = Screen().m_StartTime;
    Clear();
    Frame(start, 1250);
    EXPECT_TRUE(SummaryCalls().empty()) << "not yet past the delay";
    BoardEntities::PlaceOne(*m_Manager, "Popup", new BlueprintModuleTRCPopup());
    ASSERT_NE(ModuleTRCPopup::GetModule(), nullptr);
    ModuleTRCPopup::GetModule()->m_ScreenIsVisible = true;
    // 2000 ms is well past the delay, so only the visible popup can be holding the call-out back.
    // Once it is hidden, the next frame shows the call-out without starting the delay again.
    Frame(start, 2000);
    EXPECT_TRUE(SummaryCalls().empty()) << "frozen under the popup";
    ModuleTRCPopup::GetModule()->m_ScreenIsVisible = false;
    Frame(start, 2100);
    EXPECT_EQ(SummaryCalls(), (std::vector<std::string>{"ShowCallout"}));
    EXPECT_TRUE(Screen().m_TimeHasElapsed);
    Frame(start, 2200);
    EXPECT_EQ(SummaryCalls().size(), 1u) << "once";
    // Without a seated local player no press dismisses the screen.
    EXPECT_FALSE(Screen().IsScreenDismissed());

    // A set-up just before the clock's count wraps waits the same delay.
    Screen().InitialSetup();
    Screen().m_TimeHasElapsed = false;
    // The start lies 256 ticks, or 64 ms, below 0x80000000, so a frame 5000 ticks later lands at
    // 0x80001288. Comparing the two times as signed numbers would put that frame before the start;
    // the elapsed time has to come from their difference.
    const cTime late(0x7FFFFF00u);
    Screen().m_StartTime = late;
    Clear();
    Frame(late, 1250);
    EXPECT_TRUE(SummaryCalls().empty()) << "across the wrap, not yet past the delay";
    // One millisecond more than the frame before pins the limit: at exactly 1250 ms nothing shows,
    // and at 1251 the call-out does.
    Frame(late, 1251);
    EXPECT_EQ(SummaryCalls(), (std::vector<std::string>{"ShowCallout"}));
}

TEST_F(GameSummary, AnInvitationEndsAnOpenSummaryAndScriptsReadTheThresholds)
{
    // The first invitation arrives before the set-up and must leave no mark; otherwise the
    // dismissal seen after the second could not be put down to the open screen.
    static_cast<void>(
        m_Manager->BroadcastMessage(MessageGenericNoData<KilnorMessage::MESSAGE_ONLINE_INVITE>(), kNoEntity));
    EXPECT_FALSE(Screen().IsScreenDismissed()) << "not open";
    Screen().InitialSetup();
    static_cast<void>(
        m_Manager->BroadcastMessage(MessageGenericNoData<KilnorMessage::MESSAGE_ONLINE_INVITE>(), kNoEntity));
    EXPECT_TRUE(Screen().IsScreenDismissed());

    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleGameSummaryGet"));
    s32 value = 0;
    struct Case
    {
        s32 index;
        f32 threshold;
    };
    // The thresholds travel as the bits of a float in an integer, so they are cast back before
    // comparing. The last case is index 20, the highest valid one, as 21 is refused below.
    for (const Case& c : {Case{0, 1.0f}, Case{2, 5.0f}, Case{8, 50.0f}, Case{20, 6.0f}})
    {
        ASSERT_TRUE(Screen().GetKilnishModuleData(get, c.index, value)) << c.index;
        EXPECT_EQ(std::bit_cast<f32>(value), c.threshold) << c.index;
    }
    EXPECT_FALSE(Screen().GetKilnishModuleData(get, 21, value));
    EXPECT_FALSE(Screen().GetKilnishModuleData(get, -1, value));
    // Scripts may read the thresholds but not change them: the set call is refused even for index
    // 0, which can be read.
    EXPECT_FALSE(
        Screen().SetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleGameSummarySet")), 0, 1));
}

} // namespace
