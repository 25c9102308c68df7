#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "rules/state/TenuraProfile.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

TEST(RuleTemplates, TheStartCashReachesEverySeat)
{
    // Any index past the six templates is the blank set, which starts as the
    // classic game does.
    const struct
    {
        u32 ruleTemplate;
        s32 startCash;
    } cases[] = {{0, 1500}, {1, 2500}, {2, 1500}, {3, 2500},
                 {4, 2500}, {5, 1000}, {6, 1500}, {0xFFFFFFFFu, 1500}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ruleTemplate);
        StateTest::Game game(c.ruleTemplate);
        ASSERT_TRUE(game.initialised);
        for (s32 seat = 0; seat < 4; ++seat)
            EXPECT_EQ(game.Player(seat).GetMoney(), c.startCash) << "seat " << seat;
    }
}

TEST(RuleTemplates, ATemplateReplacesTheRulesBeforeIt)
{
    // Chosen after another template, a template plays as it does on its own:
    // the same start cash, bank stock and hotel level.
    for (u32 ruleTemplate = 0; ruleTemplate <= cTenuraProfile::ClassicRuleSet::kNumTemplates; ++ruleTemplate)
    {
        SCOPED_TRACE(ruleTemplate);
        StateTest::Game fresh(ruleTemplate);
        StateTest::Game changed(ruleTemplate == 4 ? 5 : 4);
        changed.rules.SetDefaults(ruleTemplate);
        ASSERT_TRUE(changed.state.Initialise(changed.setup, &changed.rules));
        EXPECT_EQ(changed.Player(0).GetMoney(), fresh.Player(0).GetMoney());
        EXPECT_EQ(changed.state.GetNumHousesLeft(), fresh.state.GetNumHousesLeft());
        EXPECT_EQ(changed.state.GetNumHotelsLeft(), fresh.state.GetNumHotelsLeft());
        EXPECT_EQ(changed.OnSquare(39).m_LockLevel, fresh.OnSquare(39).m_LockLevel);
        EXPECT_EQ(std::string(changed.rules.mRulesName), std::string(fresh.rules.mRulesName));
    }
}

TEST(RuleSetValues, TheStartSquaresSalaryHoldsToTheRange)
{
    // A stored set may hold any salary and multiplier: the product saturates
    // rather than wrapping.
    const struct
    {
        s32 salary;
        u8 multiplier;
        s32 onGo;
    } cases[] = {{200, 2, 400}, {INT_MAX, 2, INT_MAX}, {INT_MIN, 255, INT_MIN}, {INT_MAX, 0, 0}, {-7, 1, -7}};
    for (const auto& c : cases)
    {
        cTenuraProfile::ClassicRuleSet rules;
        rules.mSalary = c.salary;
        rules.mSalaryMultiplierOnGo = c.multiplier;
        EXPECT_EQ(rules.SalaryOnGo(), c.onGo) << c.salary << " x " << int{c.multiplier};
    }
}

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
