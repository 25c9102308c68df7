/*
 * Puts small positions on the board and asks its squares and groups what they allow: rent,
 * building, selling, mortgaging and trading. A typical test starts a StateTest::Game with a rule
 * template, hands squares out with Give and sets buildings with SetLevel, which skips the checks
 * that CanBuild and CanSellHouse make. The answers depend on shared state, namely the owners and
 * levels in the group, the bank's stock and the rule set, so a position has to be complete before
 * it is questioned. OnSquare and Give take board squares, while GetProperty on the game state
 * takes a property index from 0 to 27.
 */
#include <gtest/gtest.h>

#include "StateTestSupport.h"

namespace
{

using namespace StateTest;

// The rent of square 6 is followed as its group fills: 6 with two of three squares held, 12 with
// all three, and then the level's own rent once something is built.
TEST(RentTest, SitesPayTheirLevelAndDoubleForAnUnimprovedGroup)
{
    Game g;
    cTQPropertyTile& a = g.OnSquare(6);
    cTQPropertyTile& b = g.OnSquare(8);
    cTQPropertyTile& c = g.OnSquare(9);
    // Owned by the bank: never a held group.
    EXPECT_EQ(a.GetRent(7), 6);
    g.Give(1, 6);
    g.Give(1, 8);
    EXPECT_EQ(a.GetRent(7), 6);
    g.Give(1, 9);
    EXPECT_TRUE(a.IsSetComplete());
    EXPECT_EQ(a.GetRent(7), 12);
    c.SetMortgaged(true); // a mortgaged member does not matter
    EXPECT_EQ(a.GetRent(7), 12);
    // GetRent does not look at the square's own mortgage either: square 9 still answers twice its
    // 8.
    EXPECT_EQ(c.GetRent(7), 16);
    a.SetLevel(1);
    EXPECT_EQ(a.GetRent(7), 30); // one house: not doubled
    a.SetLevel(4);
    EXPECT_EQ(a.GetRent(7), 400);
    a.SetLevel(5);
    EXPECT_EQ(a.GetRent(7), 550);
    // The level asked about is the argument, not the level on the square, and a level outside the
    // table gives 0 instead of reading past it.
    EXPECT_EQ(b.GetRentFromHouses(3), 270);
    EXPECT_EQ(b.GetRentFromHouses(6), 0);
    EXPECT_EQ(b.GetRentFromHouses(-1), 0);

    // Template 2: the fourth level is the hotel.
    Game fast(2);
    // The hotel's rent of 2000 has to be found from the rule set's hotel level and not from a
    // fixed level 5. Level 3 below still pays as three houses.
    fast.OnSquare(39).SetLevel(4);
    EXPECT_EQ(fast.OnSquare(39).GetRent(7), 2000);
    fast.OnSquare(39).SetLevel(3);
    EXPECT_EQ(fast.OnSquare(39).GetRent(7), 1400);
}

// Here the bank's holdings do count as a set, unlike those of the sites.
TEST(RentTest, StationsAndUtilitiesMultiply)
{
    struct Case
    {
        s32 stationsOwned;
        s32 rent;
    };
    // Each further station doubles the rent: 25, 50, 100, 200.
    for (const Case& c : {Case{1, 25}, Case{2, 50}, Case{3, 100}, Case{4, 200}})
    {
        Game g;
        const s32 stations[] = {5, 15, 25, 35};
        for (s32 i = 0; i < c.stationsOwned; ++i)
            g.Give(2, stations[i]);
        EXPECT_EQ(g.OnSquare(5).GetRent(9), c.rent) << c.stationsOwned;
        // The bank's remaining stations pay as the bank's own set.
        const s32 bankRent[] = {200, 100, 50, 25};
        // Square 35 is handed out last, so it stays with the bank until all four are owned. Seat 2
        // with one station leaves the bank three, which is bankRent[1], or 100. With four owned
        // there is no bank station left and the index would pass the end of the array.
        if (c.stationsOwned < 4)
        {
            EXPECT_EQ(g.OnSquare(35).GetRent(9), bankRent[c.stationsOwned]) << c.stationsOwned;
        }
    }
    Game g;
    // The bank holds every station and both utilities as full sets.
    EXPECT_EQ(g.OnSquare(15).GetRent(0), 200);
    // Holding both utilities multiplies the number passed in by 10, so 8 gives 80. Once square 12
    // alone is handed to seat 3 the factor is 4, so 8 gives 32.
    EXPECT_EQ(g.OnSquare(12).GetRent(8), 80);
    g.Give(3, 12);
    EXPECT_EQ(g.OnSquare(12).GetRent(8), 32);
    EXPECT_EQ(g.OnSquare(12).GetRentFromHouses(0), 0);
    g.Give(3, 28);
    EXPECT_EQ(g.OnSquare(12).GetRent(12), 120);
    EXPECT_EQ(g.OnSquare(28).GetRent(2), 20);
}

// The entries of both arrays belong to squares 6, 8 and 9 in that order.
struct BuildCase
{
    u32 ruleTemplate;
    s32 levels[3];
    bool canBuild[3];
};

class EvenBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(EvenBuildTest, WhoMayBuildNext)
{
    const BuildCase& c = GetParam();
    Game g(c.ruleTemplate);
    const s32 squares[] = {6, 8, 9};
    // All owners and levels are set before the first question, because under even building the
    // answer for one square depends on the levels of the others.
    for (s32 i = 0; i < 3; ++i)
    {
        g.Give(0, squares[i]);
        g.OnSquare(squares[i]).SetLevel(c.levels[i]);
    }
    for (s32 i = 0; i < 3; ++i)
        EXPECT_EQ(g.OnSquare(squares[i]).CanBuild(), c.canBuild[i]) << i;
}

// Under templates 0, 1 and 2 only the lowest squares of a group may build, while template 4 lets
// any of them. The last three cases have squares at the top: level 5 under templates 0 and 1,
// level 4 under template 2, where a square at 3 may still take its hotel.
INSTANTIATE_TEST_SUITE_P(Levels, EvenBuildTest,
                         ::testing::Values(BuildCase{0, {1, 1, 0}, {false, false, true}},
                                           BuildCase{4, {1, 1, 0}, {true, true, true}},
                                           BuildCase{0, {2, 2, 2}, {true, true, true}},
                                           BuildCase{0, {5, 4, 4}, {false, true, true}},
                                           BuildCase{2, {4, 3, 3}, {false, true, true}},
                                           BuildCase{1, {4, 4, 5}, {true, true, false}}));

TEST(BuildTest, OnlySitesBuildAndMortgagesBlock)
{
    Game g;
    g.Give(0, 6);
    g.Give(0, 8);
    g.Give(0, 9);
    g.Give(0, 5);
    EXPECT_FALSE(g.OnSquare(5).CanBuild());
    g.OnSquare(9).SetMortgaged(true);
    EXPECT_FALSE(g.OnSquare(6).CanBuild()); // even build: no member may be mortgaged
    EXPECT_FALSE(g.OnSquare(9).CanBuild());
    Game cities(4);
    // Square 9 stays with the bank, so under template 4 a site can be built on without the whole
    // group being held.
    cities.Give(0, 6);
    cities.Give(0, 8);
    cities.OnSquare(8).SetMortgaged(true);
    EXPECT_TRUE(cities.OnSquare(6).CanBuild()); // other rules: only this property counts
    EXPECT_FALSE(cities.OnSquare(8).CanBuild());

    // Before a game has rules nothing can be built, sold or mortgaged.
    Tenz::cTQCGameState noRules;
    // The board is loaded but Initialise is not called, so the state has squares and no rule set.
    // The questions must answer no, and the stock 0, instead of reading rules that are not there.
    ASSERT_TRUE(noRules.Load(Tenz::GetClassicBoard()));
    cTQPropertyTile& p = *noRules.GetProperty(0);
    EXPECT_FALSE(p.CanBuild());
    EXPECT_FALSE(p.CanSellHouse());
    EXPECT_FALSE(p.CanMortgage());
    EXPECT_FALSE(p.CanTrade());
    EXPECT_EQ(noRules.GetNumHousesLeft(), 0);
}

TEST(BuildTest, TheBankSupplyLimitsHousesAndHotels)
{
    struct Case
    {
        u32 ruleTemplate;
        s32 houses, hotels;
    };
    for (const Case& c : {Case{0, 32, 12}, Case{4, 48, 20}})
    {
        Game g(c.ruleTemplate);
        EXPECT_EQ(g.state.GetNumHousesLeft(), c.houses);
        EXPECT_EQ(g.state.GetNumHotelsLeft(), c.hotels);
        // Use every house on other sites, four to a site.
        s32 used = 0;
        // Squares 37 and 39 are kept empty for the checks that follow. The other 20 sites have
        // room for 80 houses, more than either stock: 32 houses take 8 sites and 48 take 12.
        for (s32 p = 0; p < 28 && used < c.houses; ++p)
        {
            cTQPropertyTile* site = g.state.GetProperty(p);
            if (site->GetPropertyType() != ePT_Site || site->GetTileID() == 37 || site->GetTileID() == 39)
                continue;
            site->SetLevel(4);
            used += 4;
        }
        ASSERT_EQ(g.state.GetNumHousesLeft(), 0) << c.ruleTemplate;
        g.Give(1, 37);
        g.Give(1, 39);
        EXPECT_FALSE(g.OnSquare(37).CanBuild()) << c.ruleTemplate; // no house left
        g.OnSquare(37).SetLevel(4);
        g.OnSquare(39).SetLevel(4);
        // SetLevel does not ask the bank, so the eight extra houses push the count to -8. Code
        // that reads the stock must cope with a number below zero.
        EXPECT_LT(g.state.GetNumHousesLeft(), 0);
        EXPECT_TRUE(g.OnSquare(37).CanBuild()) << c.ruleTemplate; // the hotel step needs a hotel
        // Every hotel of the bank on other sites (a hotel holds no houses).
        s32 hotels = 0;
        // The walk runs in the same order as the one above, so the sites with four houses become
        // hotels and their houses return to the bank. Only the eight on 37 and 39 stay out,
        // leaving 24 of 32 or 40 of 48. Template 4's 20 hotels need every one of the other sites.
        for (s32 p = 0; p < 28 && hotels < c.hotels; ++p)
        {
            cTQPropertyTile* site = g.state.GetProperty(p);
            if (site->GetPropertyType() == ePT_Site && site->GetTileID() < 37)
            {
                site->SetLevel(5);
                ++hotels;
            }
        }
        ASSERT_EQ(g.state.GetNumHotelsLeft(), 0) << c.ruleTemplate;
        EXPECT_GT(g.state.GetNumHousesLeft(), 0) << c.ruleTemplate;
        // Houses are in stock again, so only the missing hotel can stop this step from level 4.
        EXPECT_FALSE(g.OnSquare(37).CanBuild()) << c.ruleTemplate;
    }
}

// AddBuilding and SellBuilding change one square by one level. The square is never given to a
// player here, so neither call needs a held group.
TEST(BuildTest, AddingAndSellingBuildings)
{
    struct Case
    {
        u32 ruleTemplate;
        s32 square;
        s32 refund;
    };
    // Building costs 50 on square 6 and 100 on square 11; template 4 refunds 0,
    // template 5 everything.
    for (const Case& c : {Case{0, 6, 25}, Case{4, 6, 0}, Case{5, 11, 100}, Case{0, 11, 50}})
    {
        Game g(c.ruleTemplate);
        cTQPropertyTile& p = g.OnSquare(c.square);
        EXPECT_EQ(p.SellBuilding(), 0); // nothing built: nothing sold
        EXPECT_EQ(p.GetLevel(), 0);
        for (s32 level = 1; level <= 5; ++level)
        {
            // The hotel step costs the same as a house, and at level 5 the answer turns to -1
            // because there is no next step.
            EXPECT_EQ(p.GetCostOfNextUpgrade(), p.GetHouseCost());
            EXPECT_TRUE(p.AddBuilding());
            EXPECT_EQ(p.GetLevel(), level);
        }
        EXPECT_EQ(p.GetCostOfNextUpgrade(), -1);
        EXPECT_FALSE(p.AddBuilding());
        EXPECT_EQ(p.GetBuildingWorth(), 5 * p.GetHouseCost());
        // GetBuildingWorth counts what the buildings cost and GetHousesValue what they would bring
        // back: five levels on square 6 under template 0 are 250 and 125.
        EXPECT_EQ(p.GetHousesValue(), 5 * c.refund);
        EXPECT_EQ(p.SellBuilding(), c.refund) << c.ruleTemplate;
        EXPECT_EQ(p.GetLevel(), 4);
    }
    // Rounded to nearest.
    EXPECT_EQ(cTQPropertyTile::RefundFor(50, 55), 28);
    // 50 x 55 / 100 is 27.5, which became 28 above; this one comes out even.
    EXPECT_EQ(cTQPropertyTile::RefundFor(50, 50), 25);
    EXPECT_EQ(cTQPropertyTile::RefundFor(0, 55), 0);
}

TEST(SellTest, HotelsNeedHousesBackAndEvenSelling)
{
    Game g;
    g.Give(0, 37);
    g.Give(0, 39);
    cTQPropertyTile& a = g.OnSquare(37);
    cTQPropertyTile& b = g.OnSquare(39);
    a.SetLevel(5);
    b.SetLevel(4);
    EXPECT_TRUE(a.CanSellHouse());
    // Even selling takes from the highest square first, and square 37 stands at 5 against 4 here.
    EXPECT_FALSE(b.CanSellHouse()); // a member stands higher
    // Leave three houses in the bank: the hotel cannot go back to four houses.
    s32 left = g.state.GetNumHousesLeft();
    for (s32 p = 0; p < 28 && left > 3; ++p)
    {
        cTQPropertyTile* site = g.state.GetProperty(p);
        if (site->GetPropertyType() != ePT_Site || site == &a || site == &b)
            continue;
        // Square 39's four houses leave 28 of the 32, so 25 must go: six sites take 4 each and the
        // seventh takes the last one.
        const s32 take = left - 3 >= 4 ? 4 : left - 3;
        site->SetLevel(take);
        left -= take;
    }
    ASSERT_EQ(g.state.GetNumHousesLeft(), 3);
    // Selling a hotel puts four houses back on the square, and the bank has only three.
    EXPECT_FALSE(a.CanSellHouse());
    EXPECT_FALSE(g.OnSquare(5).CanSellHouse()); // nothing on a station
    Game cities(4);
    cities.Give(0, 37);
    cities.Give(0, 39);
    cities.OnSquare(37).SetLevel(1);
    cities.OnSquare(39).SetLevel(3);
    // Under template 4 the lower square may sell although square 39 stands at 3.
    EXPECT_TRUE(cities.OnSquare(37).CanSellHouse());
}

TEST(MortgageTest, MortgagingLiftingAndTrading)
{
    Game g;
    g.Give(0, 6);
    g.Give(0, 8);
    g.Give(0, 9);
    EXPECT_TRUE(g.OnSquare(6).CanMortgage());
    g.OnSquare(9).SetLevel(1);
    EXPECT_FALSE(g.OnSquare(6).CanMortgage()); // even build: the group has a building
    EXPECT_FALSE(g.OnSquare(6).CanTrade());
    // A building in one group does not block a property outside it.
    EXPECT_TRUE(g.OnSquare(5).CanMortgage());
    EXPECT_TRUE(g.OnSquare(5).CanTrade());
    g.OnSquare(5).SetMortgaged(true);
    EXPECT_FALSE(g.OnSquare(5).CanMortgage());
    g.OnSquare(9).SetLevel(0);
    EXPECT_TRUE(g.OnSquare(6).CanTrade());

    Game cities(4);
    cities.Give(0, 6);
    cities.Give(0, 8);
    cities.OnSquare(8).SetLevel(2);
    EXPECT_TRUE(cities.OnSquare(6).CanMortgage()); // only this property's buildings count
    EXPECT_FALSE(cities.OnSquare(8).CanMortgage());
    EXPECT_TRUE(cities.OnSquare(8).CanTrade()); // template 4 trades improved groups

    cTQPropertyTile p;
    p.Create();
    p.SetMortgageValue(55);
    // The value is set along with the mortgage, as twice the amount.
    EXPECT_EQ(p.m_Value, 110);
    EXPECT_EQ(p.GetUnMortgageValue(10), 60);
    EXPECT_EQ(p.GetUnMortgageValue(0), 55);
    // The fee is cut toward zero before it is added. At 25 percent 13.75 becomes 13, giving 68,
    // and at 10 percent 5.5 becomes 5, giving 60. At -50 percent -27.5 becomes -27, giving 28.
    EXPECT_EQ(p.GetUnMortgageValue(25), 68);
    // A negative rate is a discount, down to a free lift; never a payment.
    EXPECT_EQ(p.GetUnMortgageValue(-50), 28);
    // At -200 percent the sum would be 55 - 110 = -55; the result is held at 0.
    for (s32 rate : {-100, -200, -32768})
        EXPECT_EQ(p.GetUnMortgageValue(rate), 0) << rate;
    // At each template's own rate.
    struct Case
    {
        u32 ruleTemplate;
        s32 cost;
    };
    // Square 39 is mortgaged for 200, so these costs correspond to rates of 10, 0 and 25 percent.
    for (const Case& c : {Case{0, 220}, Case{4, 200}, Case{5, 250}})
    {
        Game rated(c.ruleTemplate);
        EXPECT_EQ(rated.OnSquare(39).GetUnMortgageValue(rated.rules.mMortgageRate), c.cost);
    }
}

TEST(GroupTest, HeldTestsAndIndices)
{
    Game g;
    cTQTenura& browns = *g.state.GetTenura(0);
    // The bank owns both squares at the start. AnyPlayerHoldsTenura does not count it as a player,
    // while PlayerHoldsTenura answers for whichever owner it is given.
    EXPECT_FALSE(browns.AnyPlayerHoldsTenura());
    EXPECT_TRUE(browns.PlayerHoldsTenura(g.state.GetBanker()));
    g.Give(1, 1);
    g.Give(1, 3);
    EXPECT_TRUE(browns.AnyPlayerHoldsTenura());
    EXPECT_TRUE(browns.PlayerHoldsTenura(&g.Player(1)));
    EXPECT_FALSE(browns.PlayerHoldsTenura(&g.Player(0)));
    EXPECT_EQ(browns.GetNumPropertiesHeldByPlayer(&g.Player(1)), 2);
    EXPECT_EQ(browns.GetPropertyIndex(&g.OnSquare(3)), 1);
    EXPECT_EQ(browns.GetPropertyIndex(&g.OnSquare(6)), -1);
    EXPECT_EQ(browns.GetProperty(2), nullptr);
    EXPECT_EQ(browns.GetProperty(-1), nullptr);
    // The group has two places, 0 and 1. Both refused calls must leave it as it was, which the
    // count of 2 confirms.
    EXPECT_FALSE(browns.SetProperty(2, &g.OnSquare(6)));
    EXPECT_FALSE(browns.Init(5));
    EXPECT_EQ(browns.GetNumProperties(), 2);
    EXPECT_FALSE(browns.FullyBuilt());
    g.OnSquare(1).SetLevel(5);
    g.OnSquare(3).SetLevel(5);
    EXPECT_TRUE(browns.FullyBuilt());

    cTQTenura& blues = *g.state.GetTenura(7);
    // A square still owned by the bank counts for the player recorded as standing on it, as if it
    // were about to be bought. Once seat 0 owns square 39 the record no longer helps seat 2.
    g.OnSquare(37).m_OccupiedPlayer = 2;
    g.OnSquare(39).m_OccupiedPlayer = 2;
    EXPECT_TRUE(blues.WillPlayerHoldTenura(&g.Player(2)));
    g.Give(0, 39);
    EXPECT_FALSE(blues.WillPlayerHoldTenura(&g.Player(2)));

    EXPECT_EQ(cTQTenura::GetTenuraIndexOfTile(28), 9u);
    EXPECT_EQ(cTQTenura::GetTenuraIndexOfTile(35), 8u);
    // These are squares without a property, and the last two lie beyond the board's 40 squares, so
    // the lookup must check its range.
    for (u32 square : {0u, 2u, 4u, 7u, 10u, 17u, 20u, 22u, 30u, 33u, 36u, 38u, 40u, 1000u})
        EXPECT_EQ(cTQTenura::GetTenuraIndexOfTile(square), cTQTenura::kNoGroup) << square;
}

TEST(GroupTest, SellingAGroupsBuildingsPaysTheOwner)
{
    Game g;
    g.Give(2, 6);
    g.Give(2, 8);
    g.Give(2, 9);
    g.OnSquare(6).SetLevel(2);
    g.OnSquare(8).SetLevel(3);
    g.OnSquare(9).SetLevel(5);
    // One call on any square of the group clears all three. The levels 2, 3 and 5 make ten steps
    // at 25 each, so the owner gains 250, and the bank's money is not reduced for it.
    g.OnSquare(6).SellHousesOnTenura();
    EXPECT_EQ(g.Player(2).GetMoney(), 1500 + 10 * 25);
    EXPECT_EQ(g.state.GetBanker()->GetMoney(), 1000000000);
    for (s32 square : {6, 8, 9})
        EXPECT_EQ(g.OnSquare(square).GetLevel(), 0);
}

TEST(TileTest, NamesAreBounded)
{
    cTQTile tile;
    const std::u16string longName(100, u'n');
    tile.SetName(longName.c_str());
    EXPECT_EQ(std::u16string(tile.GetName()), std::u16string(63, u'n'));
    tile.SetName(u"Go");
    EXPECT_EQ(std::u16string(tile.GetName()), u"Go");
    // Unit 5 held an 'n' from the long name, so the rest of the array is cleared and not just
    // ended after "Go".
    EXPECT_EQ(tile.m_szDisplayName[5], 0);
    tile.SetName(nullptr);
    EXPECT_EQ(std::u16string(tile.GetName()), u"");
    // A character of two units that would end past the 63rd unit goes whole,
    // in a square's name and a player's alike.
    std::u16string paired(62, u'n');
    // The pair would take units 63 and 64, but only 63 fit beside the terminator. Keeping the
    // first half alone would leave broken UTF-16.
    paired += u"\U0001F600";
    tile.SetName(paired.c_str());
    EXPECT_EQ(std::u16string(tile.GetName()), std::u16string(62, u'n'));
    EXPECT_EQ(tile.m_szDisplayName[62], 0);
    Tenz::cTQPlayerState player;
    player.SetName(paired.c_str());
    EXPECT_EQ(std::u16string(player.GetName()), std::u16string(62, u'n'));
}

} // namespace
