#include <string>

#include <gtest/gtest.h>

#include "rules/state/TenuraProfile.h"

namespace
{

struct Template
{
    u32 index;
    const char* name;
    s32 startCash, salary, luxuryTax, freeParking, totalWorth;
    eSpeedDieOptions speedDie;
    eBuildRules build;
    ePropertiesOnBankrupt onBankrupt;
    eWinConditions win;
    s16 templateSet, incomeTaxRule, dealt, auctionTimer;
    u16 sellRate;
    s16 mortgageRate, numBankrupt, maxTurns, numTenuries;
    u8 houses, hotels, hotelLevel, goMultiplier, turnsInJail;
    bool distribution, tradeImproved, forceAuctions, rentInJail;
};

// The six templates as the house-rules table gives them, and the blank set of
// any other index.
const Template kTemplates[] = {
    {0,
     "T_TenzClassic",
     1500,
     200,
     100,
     0,
     -1,
     SPEEDDIE_OFF,
     EVEN_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_ONLYPLAYERLEFT,
     0,
     0,
     0,
     20,
     50,
     10,
     -1,
     -1,
     -1,
     32,
     12,
     5,
     1,
     3,
     false,
     false,
     false,
     true},
    {1,
     "T_SpeedDie",
     2500,
     200,
     100,
     0,
     -1,
     SPEEDDIE_GO,
     EVEN_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_ONLYPLAYERLEFT,
     1,
     0,
     0,
     20,
     50,
     10,
     -1,
     -1,
     -1,
     32,
     12,
     5,
     1,
     3,
     false,
     false,
     false,
     true},
    {2,
     "T_FastGame",
     1500,
     200,
     100,
     0,
     -1,
     SPEEDDIE_OFF,
     EVEN_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_RICHESTPLAYER,
     2,
     0,
     3,
     20,
     50,
     10,
     1,
     -1,
     -1,
     32,
     12,
     4,
     1,
     1,
     false,
     false,
     false,
     true},
    {3,
     "T_BullMarket",
     2500,
     200,
     100,
     0,
     -1,
     SPEEDDIE_OFF,
     EVEN_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_RICHESTPLAYER,
     3,
     0,
     -1,
     10,
     50,
     10,
     -1,
     20,
     -1,
     32,
     12,
     5,
     1,
     1,
     true,
     false,
     false,
     true},
    {4,
     "T_Jackpot",
     2500,
     200,
     75,
     -1,
     5000,
     SPEEDDIE_OFF,
     CITIES_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_RICHESTPLAYER,
     4,
     2,
     0,
     20,
     0,
     0,
     -1,
     -1,
     -1,
     48,
     20,
     5,
     2,
     3,
     false,
     true,
     false,
     false},
    {5,
     "T_FastDeal",
     1000,
     400,
     100,
     200,
     -1,
     SPEEDDIE_ON,
     EVEN_BUILD,
     PROPBANKRUPT_RANDOM,
     WIN_MOSTTENURIES,
     5,
     0,
     0,
     10,
     100,
     25,
     -1,
     -1,
     2,
     32,
     12,
     5,
     1,
     3,
     false,
     false,
     true,
     true},
    {6,
     "",
     1500,
     200,
     100,
     0,
     -1,
     SPEEDDIE_OFF,
     EVEN_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_RICHESTPLAYER,
     0,
     0,
     0,
     20,
     50,
     10,
     -1,
     -1,
     -1,
     32,
     12,
     5,
     1,
     3,
     false,
     false,
     false,
     true},
    {0xFFFFFFFFu,
     "",
     1500,
     200,
     100,
     0,
     -1,
     SPEEDDIE_OFF,
     EVEN_BUILD,
     PROPBANKRUPT_PLAYER,
     WIN_RICHESTPLAYER,
     0,
     0,
     0,
     20,
     50,
     10,
     -1,
     -1,
     -1,
     32,
     12,
     5,
     1,
     3,
     false,
     false,
     false,
     true},
};

class RuleTemplateTest : public ::testing::TestWithParam<Template>
{
};

TEST_P(RuleTemplateTest, SetDefaultsFillsTheTemplate)
{
    const Template& t = GetParam();
    cTenuraProfile::ClassicRuleSet r;
    // Start from another template so that every field has to be written.
    r.SetDefaults(t.index == 4 ? 5 : 4);
    r.SetDefaults(t.index);
    EXPECT_EQ(std::string(r.mRulesName), t.name);
    EXPECT_EQ(std::string(r.mCreator), "T_Standard");
    EXPECT_EQ(r.mStartCash, t.startCash);
    EXPECT_EQ(r.mSalary, t.salary);
    EXPECT_EQ(r.mIncomeTaxAmount, 200);
    EXPECT_EQ(r.mIncomeTaxPercent, 10);
    EXPECT_EQ(r.mLuxuryTaxAmount, t.luxuryTax);
    EXPECT_EQ(r.mFreeParkingPayout, t.freeParking);
    EXPECT_EQ(r.mBailAmount, 50);
    EXPECT_EQ(r.mNumTotalWorth, t.totalWorth);
    EXPECT_EQ(r.mUseSpeedDie, t.speedDie);
    EXPECT_EQ(r.mEvenlyBuildHouses, t.build);
    EXPECT_EQ(r.mPropertiesOnBankrupt, t.onBankrupt);
    EXPECT_EQ(r.mWinCondition, t.win);
    EXPECT_EQ(r.mTemplateSet, t.templateSet);
    EXPECT_EQ(r.mIncomeTaxRule, t.incomeTaxRule);
    EXPECT_EQ(r.mPropertiesDealtAtStart, t.dealt);
    EXPECT_EQ(r.mAuctionTimer, t.auctionTimer);
    EXPECT_EQ(r.mSellHouseRate, t.sellRate);
    EXPECT_EQ(r.mMortgageRate, t.mortgageRate);
    EXPECT_EQ(r.mNumBankrupt, t.numBankrupt);
    EXPECT_EQ(r.mMaxNumTurns, t.maxTurns);
    EXPECT_EQ(r.mNumTenuries, t.numTenuries);
    EXPECT_EQ(r.mNumJailElimination, -1);
    EXPECT_EQ(r.mTotalNumHouses, t.houses);
    EXPECT_EQ(r.mTotalNumHotels, t.hotels);
    EXPECT_EQ(r.mHotelLockLevel, t.hotelLevel);
    EXPECT_EQ(r.mSalaryMultiplierOnGo, t.goMultiplier);
    EXPECT_EQ(r.mMaxNumTurnsInJail, t.turnsInJail);
    EXPECT_EQ(r.mPropertiesDistribution, t.distribution);
    EXPECT_EQ(r.mTradeImproved, t.tradeImproved);
    EXPECT_EQ(r.mForceAuctions, t.forceAuctions);
    EXPECT_EQ(r.mCollectRentInJail, t.rentInJail);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, RuleTemplateTest, ::testing::ValuesIn(kTemplates));

TEST(LoadDataTest, SetPlayerNameIsBoundedAndIgnoresUnknownSeats)
{
    cTenuraProfile::LoadData setup;
    const std::u16string longName(200, u'x');
    setup.SetPlayerName(1, longName.c_str());
    EXPECT_EQ(std::u16string(setup.mPlayerNames[1]), std::u16string(127, u'x'));
    setup.SetPlayerName(1, u"Ben");
    EXPECT_EQ(std::u16string(setup.mPlayerNames[1]), u"Ben");
    EXPECT_EQ(setup.mPlayerNames[1][4], 0); // the old name's rest is cleared
    const cTenuraProfile::LoadData before = setup;
    setup.SetPlayerName(4, u"Nobody");
    for (u32 seat = 0; seat < 4; ++seat)
        EXPECT_EQ(std::u16string(setup.mPlayerNames[seat]), std::u16string(before.mPlayerNames[seat]));
    EXPECT_EQ(setup.mPlayerTokenID[0], 0);
    EXPECT_EQ(setup.mPlayerTokenID[3], 5);
}

} // namespace
