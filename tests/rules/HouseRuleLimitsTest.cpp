// Rule values at the edges of what a stored rule set can hold: a profile's
// house rules come back from flash, and every value its reader takes must
// play without a wrapped amount (the sanitizer build stops at one).
#include <climits>
#include <utility>

#include "tests/rules/ScriptedGameTable.h"

namespace
{

using RuleSet = cTenuraProfile::ClassicRuleSet;

struct LimitGame : FlowTest::ScriptedGameTable
{
    void TestBody() override {}
    LimitGame() : FlowTest::ScriptedGameTable(0) {}
};

TEST(HouseRuleLimits, TaxesAndThePotHoldToTheirWord)
{
    LimitGame table;
    RuleSet& rules = table.game.rules;
    Tenz::cTQPlayerState& p = table.P(0);

    // The income tax as a share of the worth.
    p.SetMoney(1500);
    rules.mIncomeTaxPercent = INT_MAX;
    EXPECT_EQ(table.sim.GetIncomeTaxPercentAmount(0), INT_MAX);
    rules.mIncomeTaxPercent = 10;
    EXPECT_EQ(table.sim.GetIncomeTaxPercentAmount(0), 150);

    // The free-parking pot and the tax paid.
    table.game.state.m_TaxBucket = INT_MAX - 10;
    p.m_MetricsAmountPaidInTaxes[0] = p.m_MetricsAmountPaidInTaxes[1] = INT_MAX - 10;
    p.SetCurrentTile(table.game.state.GetTile(38));
    rules.mLuxuryTaxAmount = 100;
    table.sim.PlayerPayTax(0);
    EXPECT_EQ(p.GetMoney(), 1400);
    EXPECT_EQ(table.game.state.m_TaxBucket, INT_MAX);
    EXPECT_EQ(p.m_MetricsAmountPaidInTaxes[0], INT_MAX);
    EXPECT_EQ(p.m_MetricsAmountPaidInTaxes[1], INT_MAX);

    // A payer short of the tax raises the money and settles through the
    // accounts: the settlement credits the pot and holds it the same way.
    table.game.state.m_TaxBucket = INT_MAX - 10;
    p.SetMoney(50);
    table.sim.PlayerPayTax(0);
    EXPECT_EQ(table.game.state.m_TaxBucket, INT_MAX - 10);
    p.SetMoney(150);
    table.sim.ProcessSettleDebt(
        FlowTest::Packet(TenuraTransactionType::SETTLE_DEBT, {0, Tenz::cTQCSimulator::kBankerWireId, 100}));
    EXPECT_EQ(p.GetMoney(), 50);
    EXPECT_EQ(table.game.state.m_TaxBucket, INT_MAX);
}

// Whole rounds by rule sets at their limits (the table's seats take no part in
// auctions, so a game may stop at one; what counts is that nothing wraps).
TEST(HouseRuleLimits, GamesAtTheLimitsOfTheStoredValuesPlay)
{
    using Edit = void (*)(RuleSet&);
    const std::pair<const char*, Edit> cases[] = {
        {"the largest salary", [](RuleSet& r) { r.mSalary = INT_MAX, r.mSalaryMultiplierOnGo = 255; }},
        {"the largest share of the worth, the lower of two",
         [](RuleSet& r) { r.mIncomeTaxPercent = INT_MAX, r.mIncomeTaxRule = 1; }},
        {"the largest pay-out", [](RuleSet& r) { r.mFreeParkingPayout = INT_MAX; }},
        {"the most negative salary and start cash", [](RuleSet& r) { r.mSalary = r.mStartCash = INT_MIN; }},
        {"the largest start cash", [](RuleSet& r) { r.mStartCash = INT_MAX; }},
        {"the largest rates", [](RuleSet& r) { r.mMortgageRate = SHRT_MAX, r.mSellHouseRate = USHRT_MAX; }},
        {"the most negative rate", [](RuleSet& r) { r.mMortgageRate = SHRT_MIN; }},
        {"limits of nothing",
         [](RuleSet& r)
         {
             r.mMaxNumTurnsInJail = 0, r.mNumJailElimination = 0, r.mNumBankrupt = 0, r.mMaxNumTurns = 0;
             r.mNumTenuries = 0, r.mNumTotalWorth = 0, r.mTotalNumHouses = 0, r.mTotalNumHotels = 0;
         }},
        {"the largest limits",
         [](RuleSet& r)
         {
             r.mMaxNumTurnsInJail = 255, r.mTotalNumHouses = 255, r.mTotalNumHotels = 255;
             r.mNumTotalWorth = INT_MAX, r.mAuctionTimer = SHRT_MIN;
         }},
    };
    for (const auto& [what, edit] : cases)
    {
        SCOPED_TRACE(what);
        LimitGame table;
        edit(table.game.rules);
        for (s32 i = 0; i < 4; ++i)
            table.P(i).SetMoney(table.game.rules.mStartCash);
        g_RandomNumberChannelManager.SeedForGameStart(5);
        for (int frame = 0; frame < 20000 && table.game.state.GetCurrentTurnIndex() < 12; ++frame)
            table.Frame();
        EXPECT_GT(table.game.state.GetCurrentTurnIndex(), 0) << "not one round was played";
    }
}

} // namespace
