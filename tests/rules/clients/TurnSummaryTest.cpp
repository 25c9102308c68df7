/*
 * Checks how TurnSummary turns one player's property deals into a single line at the end of a
 * turn. A turn begins with PlayerBeginTurn, the deals are recorded one by one, and ShowSummary
 * picks the line and its number. TurnSummary is a single shared instance, so each test begins a
 * turn before it records anything. The last test is separate and covers the command-line
 * overrides, which are static as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/Simulator.h"
#include "rules/clients/TurnSummary.h"
#include "tests/rules/clients/ClientTestSupport.h"
#include "tests/rules/clients/HudPopupsRecorder.h"

using namespace Tenz;

namespace
{

// Each value stands for one recording call of TurnSummary, which lets the cases below be written
// as plain data.
enum class Act
{
    House,
    Hotel,
    SellHouse,
    SellHotel,
    Mortgage,
    Lift,
};

struct Step
{
    Act act;
    s32 property;
};

// number is 0 both for the lines about a single property and when nothing is shown.
struct SummaryCase
{
    const char* what;
    std::vector<Step> steps;
    const char* text; // null: nothing shown
    s32 number;
};

// There is no default branch: an Act added without a case here would record nothing.
void Apply(TurnSummary& s, const cTQPlayerState* p, const Step& step)
{
    switch (step.act)
    {
    case Act::House:
        s.PlayerBoughtHouse(p, step.property);
        break;
    case Act::Hotel:
        s.PlayerBoughtHotel(p, step.property);
        break;
    case Act::SellHouse:
        s.PlayerSoldHouse(p, step.property);
        break;
    case Act::SellHotel:
        s.PlayerSoldHotel(p, step.property);
        break;
    case Act::Mortgage:
        s.PlayerMortgagedProperty(p, step.property);
        break;
    case Act::Lift:
        s.PlayerUnMortgagedProperty(p, step.property);
        break;
    }
}

// Properties are counted, not buildings: a house on 1 and a hotel on 3 give 2, but two houses on 1
// give the singular line. A mortgage lifted in the same turn cancels out, while lifting one that
// was not made this turn counts as an improvement.
TEST(TurnSummaryTest, PicksTheFirstMatchingLine)
{
    const SummaryCase cases[] = {
        {"nothing done", {}, nullptr, 0},
        {"two properties improved", {{Act::House, 1}, {Act::Hotel, 3}}, "T_ImprovedProperties", 2},
        {"two houses on one property", {{Act::House, 1}, {Act::House, 1}}, "T_ImprovedProperty", 0},
        {"a house beats two mortgages",
         {{Act::House, 1}, {Act::Mortgage, 5}, {Act::Mortgage, 6}},
         "T_ImprovedProperty",
         0},
        {"buildings sold", {{Act::SellHouse, 1}, {Act::SellHotel, 3}}, "T_SoldBuildings", 2},
        {"one building sold", {{Act::SellHouse, 1}}, "T_SoldBuilding", 0},
        {"two mortgages", {{Act::Mortgage, 5}, {Act::Mortgage, 6}}, "T_MortgagedProperties", 2},
        {"mortgaged and lifted again is neither", {{Act::Mortgage, 5}, {Act::Lift, 5}}, nullptr, 0},
        {"a lift of an older mortgage improves", {{Act::Lift, 7}}, "T_ImprovedProperty", 0},
        {"one mortgage left of two",
         {{Act::Mortgage, 5}, {Act::Mortgage, 6}, {Act::Lift, 6}},
         "T_MortgagedProperty",
         0},
    };
    StateTest::Game g;
    ClientTest::SceneRecorder log;
    for (const SummaryCase& c : cases)
    {
        TurnSummary& s = TurnSummary::Instance();
        // Starts the counts afresh, so no case inherits deals from the one before.
        s.PlayerBeginTurn(&g.Player(2));
        for (const Step& step : c.steps)
            Apply(s, &g.Player(2), step);
        // Starts at -1 so the check proves that ShowSummary writes the number, even when it is 0.
        s32 number = -1;
        const char* text = s.ShowSummary(&g.Player(2), &number);
        // Null becomes "none" on both sides, since a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(text == nullptr ? std::string("none") : std::string(text),
                  c.text == nullptr ? std::string("none") : std::string(c.text))
            << c.what;
        EXPECT_EQ(number, c.number) << c.what;
        EXPECT_EQ(s.mPlayer, nullptr) << c.what;
    }
    // Ten cases, two of which show nothing, leave eight lines. Player index 2 appears in the log
    // as T_Player3.
    EXPECT_EQ(log.Count("T_Player3"), 8);
}

// The line goes to the display with the player's name and the number, for
// five seconds; nothing done shows nothing.
TEST(TurnSummaryTest, TheLineReachesTheDisplayWithTheNameAndTheNumber)
{
    StateTest::Game g;
    ClientTest::HudPopupsRecorder display;
    TurnSummary& s = TurnSummary::Instance();
    // The first turn is empty and must add no popup, so only the two later turns appear in the
    // list.
    s.PlayerBeginTurn(&g.Player(2));
    (void)s.ShowSummary(&g.Player(2));
    s.PlayerBeginTurn(&g.Player(2));
    s.PlayerSoldHouse(&g.Player(2), 1);
    s.PlayerSoldHotel(&g.Player(2), 3);
    (void)s.ShowSummary(&g.Player(2));
    s.PlayerBeginTurn(&g.Player(2));
    s.PlayerMortgagedProperty(&g.Player(2), 5);
    (void)s.ShowSummary(&g.Player(2));
    // The recorder joins the two parameters with a bar: two properties sold give "Cleo|2", and the
    // singular mortgage line still passes its 0.
    EXPECT_EQ(display.popups,
              (std::vector<std::string>{"T_SoldBuildings Cleo|2 5s", "T_MortgagedProperty Cleo|0 5s"}));
}

TEST(TurnSummaryTest, OtherPlayersAndBankruptPlayersShowNothing)
{
    StateTest::Game g;
    TurnSummary& s = TurnSummary::Instance();
    // The turn belongs to player 0, so the deals of player 1 that follow must leave both records
    // at zero.
    s.PlayerBeginTurn(&g.Player(0));
    s.PlayerBoughtHouse(&g.Player(1), 1);
    s.PlayerMortgagedProperty(&g.Player(1), 2);
    EXPECT_EQ(s.mHousesBought, 0u);
    EXPECT_EQ(s.mPropertiesMortgaged, 0u);
    s.PlayerBoughtHouse(&g.Player(0), 1);
    EXPECT_EQ(s.ShowSummary(&g.Player(1)), nullptr);
    EXPECT_EQ(s.mHousesBought, 1u); // asked for someone else: kept

    // Player 0 still has a house recorded, so the null result comes from the bankruptcy.
    g.Player(0).m_CurrentPlayerStatus = ePS_Bankrupt;
    EXPECT_EQ(s.ShowSummary(&g.Player(0)), nullptr);
    s.Reset();
    EXPECT_EQ(s.ShowSummary(&g.Player(0)), nullptr);
    // Bits 31, 8 and 0 are set, which makes three; the top bit has to count too.
    EXPECT_EQ(TurnSummary::CountBits(0x80000101u), 3u);
}

TEST(DebugOverridesTest, UserInputIsRequiredUnlessTheDefaultIsChanged)
{
    Tenz_CLI::InitCommonCLICommands();
    EXPECT_TRUE(Tenz_CLI::IsUserInputRequired());
    EXPECT_EQ(Tenz_CLI::s_ForcedSquares[39], -1);
    EXPECT_FALSE(Tenz_CLI::s_Overrides.bDiceRoll);
    // Only the stored default changes here; the value in use follows at ResetCLIState.
    Tenz_CLI::SetUserInputRequireDefault(false);
    EXPECT_TRUE(Tenz_CLI::IsUserInputRequired()); // a default applies at the reset
    Tenz_CLI::ResetCLIState();
    EXPECT_FALSE(Tenz_CLI::IsUserInputRequired());
    // Puts the static default back and applies it, so later tests are not left with user input
    // switched off.
    Tenz_CLI::SetUserInputRequireDefault(true);
    Tenz_CLI::ResetCLIState();
    EXPECT_TRUE(Tenz_CLI::IsUserInputRequired());
}

} // namespace
