/*
 * Exercises a profile held in memory, without the manager or a whole save body: purse, statistics,
 * levels, defaults, names and the choice of entries in the game slot. Behaviour that depends on
 * the running game goes through the shared hook record, which tests edit through HookScope; it is
 * declared first, so it is destroyed last and the hooks get their earlier values back after the
 * profile is gone. The record test at the end writes rule sets and set-ups to a byte buffer and
 * reads them back.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "rules/state/TenuraProfile.h"
#include "rules/state/TenuraProfileHooks.h"

namespace
{

// Sets hook entries for one test and puts the record back.
struct HookScope
{
    // A copy, made before the test can edit the record; a reference would change along with it and
    // restore nothing. The destructor also runs when an ASSERT returns early.
    sTenuraProfileHooks saved = TenuraProfileHooks();
    sTenuraProfileHooks& hooks = TenuraProfileHooks();
    ~HookScope() { hooks = saved; }
};

TEST(ProfilePurse, DepositsWrapIntoTheCounterAndRefusalsChangeNothing)
{
    cTenuraProfile p;
    // The purse is worth the money plus 2^32 for each count above 1, so at counter 1 and money 0
    // it is empty and a withdrawal of 1 is refused instead of borrowing.
    EXPECT_FALSE(p.WithdrawTenuraMoney(1));
    EXPECT_EQ(p.mTenuraMoney, 0u);
    EXPECT_EQ(p.mTenuraMoneyMux, 1u);
    p.mTenuraMoney = 0xFFFFFFFFu;
    EXPECT_TRUE(p.DepositTenuraMoney(1));
    EXPECT_EQ(p.mTenuraMoney, 0u);
    EXPECT_EQ(p.mTenuraMoneyMux, 2u);
    // Here the counter is 2, so the withdrawal borrows: 0 minus 1 becomes 0xFFFFFFFF and the
    // counter drops to 1.
    EXPECT_TRUE(p.WithdrawTenuraMoney(1));
    EXPECT_EQ(p.mTenuraMoney, 0xFFFFFFFFu);
    EXPECT_EQ(p.mTenuraMoneyMux, 1u);
    EXPECT_TRUE(p.WithdrawTenuraMoney(0xFFFFFFFFu));
    EXPECT_FALSE(p.WithdrawTenuraMoney(1));
    u32 wraps = 9, money = 9;
    p.GetTenuraMoney(&wraps, &money);
    EXPECT_EQ(wraps, 1u);
    EXPECT_EQ(money, 0u);
}

TEST(ProfileStatistics, SettersAddRaiseOrOverwrite)
{
    cTenuraProfile p;
    p.SetHotels(5);
    p.SetHotels(3);
    EXPECT_EQ(p.mMostHotels, 5u);
    EXPECT_EQ(p.mTotalHotels, 8u);
    p.SetMostHouses(4);
    p.SetMostHouses(2);
    EXPECT_EQ(p.mMostHouses, 4u);
    EXPECT_EQ(p.mTotalHouses, 0u);
    // Unsigned: a "negative" best is the largest.
    p.SetWealth(0x80000000u);
    p.SetWealth(10);
    EXPECT_EQ(p.mLargestWinWealth, 0x80000000u);
    EXPECT_EQ(p.mTotalWealth, 0x8000000Au);
    p.SetWins(0xFFFFFFFFu);
    p.SetWins(2);
    EXPECT_EQ(p.mTotalWins, 1u);
    p.SetRank(7);
    EXPECT_EQ(p.mRank, 7u);
}

TEST(ProfileLevels, ThresholdsAndLargeTotals)
{
    const struct
    {
        s64 points;
        s32 level;
    } cases[] = {{-5, 0}, {0, 0}, {7999, 0}, {8000, 1}, {23999, 1}, {24000, 2}, {479999, 8}, {480000, 9}};
    // The cast picks the signed form, in which -5 gives level 0. A threshold belongs to the level
    // it opens, so 7999 is still 0 and 8000 is 1.
    for (const auto& c : cases)
        EXPECT_EQ(cTenuraProfile::ComputeExperienceLevel(static_cast<s32>(c.points)), c.level) << c.points;
    // A lifetime total of 2^31 and more is counted unsigned: the top level,
    // where a signed count would give 0.
    const u32 total = 0x80000000u;
    EXPECT_EQ(cTenuraProfile::ComputeExperienceLevel(total), 9);
    EXPECT_EQ(cTenuraProfile::ComputeExperienceLevel(static_cast<s32>(total)), 0);
}

TEST(ProfileSwitches, OnlineGamesHideTheTutorialAndSkip)
{
    HookScope scope;
    cTenuraProfile p;
    p.SetTutorialEnabled(true);
    p.SetSkipMovementEnabled(true);
    EXPECT_TRUE(p.IsTutorialEnabled());
    EXPECT_TRUE(p.IsSkipMovementEnabled());
    scope.hooks.m_IsOnlineGame = [] { return true; };
    EXPECT_FALSE(p.IsTutorialEnabled());
    EXPECT_FALSE(p.IsSkipMovementEnabled());
}

TEST(ProfileDefaults, KeepStatisticsAndResetTheSlot)
{
    HookScope scope;
    scope.hooks.m_GetLanguage = [] { return "FI-FI"; };
    scope.hooks.m_GetString = [](const char* id) -> const char16_t*
    { return std::strcmp(id, "T_Player2") == 0 ? u"Player 2" : nullptr; };
    cTenuraProfile p;
    p.SetWins(3);
    (void)p.DepositTenuraMoney(40);
    p.SetRank(99);
    p.mMusicVolume = 7;
    p.mOptions.mFlags = 2;
    auto& slot = p.mClassicGameSlot;
    slot.mFlags = 1 | 2 | 8;
    slot.mHouseRulesIdx = 4;
    slot.mSaveData[1].m_pPlayers[2].m_Money = 5;
    slot.mLoadData[0].mPlayerTypes[0] = 0;
    p.SetDefaults();
    EXPECT_EQ(p.mTotalWins, 3u);
    EXPECT_EQ(p.mTenuraMoney, 40u);
    EXPECT_EQ(p.mRank, 99u);
    EXPECT_EQ(p.mMusicVolume, 7u);
    // The 2 is dropped, and 4 | 1 comes with the reported language. The slot flags go from 11 to
    // 8, losing the values 1 and 2 but keeping 8.
    EXPECT_EQ(p.mOptions.mFlags, 4 | 1);
    EXPECT_EQ(slot.mFlags, 8);
    EXPECT_EQ(slot.mHouseRulesIdx, 0);
    EXPECT_EQ(slot.mSaveData[1].m_pPlayers[2].m_Money, 1500);
    EXPECT_EQ(slot.mLoadData[0].mPlayerTypes[0], -1);
    // The string hook answers for one seat and returns null for the other ids, which leaves seat 0
    // with an empty name.
    EXPECT_EQ(std::u16string(slot.mLoadData[0].mPlayerNames[1]), u"Player 2");
    EXPECT_EQ(slot.mLoadData[0].mPlayerNames[0][0], 0);
    EXPECT_STREQ(slot.mHouseRules[5].mRulesName, "T_FastDeal");
    EXPECT_STREQ(slot.mHouseRules[19].mRulesName, "");
}

TEST(ProfileNames, BackslashesDoubleWithinTheLimit)
{
    cTenuraProfile::ClassicRuleSet rules;
    const std::string seventy(70, 'x');
    rules.SetRulesName(seventy.c_str());
    EXPECT_EQ(std::string(rules.mRulesName), std::string(63, 'x'));
    // The 62nd and 63rd bytes would be a doubled backslash: only 62 stay.
    const std::string edge = std::string(62, 'y') + "\\";
    rules.SetRulesName(edge.c_str());
    EXPECT_EQ(std::string(rules.mRulesName), std::string(62, 'y'));
    // quirk: every set doubles again.
    rules.SetCreator("a\\b");
    EXPECT_STREQ(rules.mCreator, "a\\\\b");
    // The source is the very array being written, so the setter has to finish reading it before it
    // clears or overwrites anything.
    rules.SetCreator(rules.mCreator);
    EXPECT_STREQ(rules.mCreator, "a\\\\\\\\b");
    // The rest of the array is zero after a shorter name.
    rules.SetRulesName("ab");
    for (u32 i = 2; i < 64; ++i)
        ASSERT_EQ(rules.mRulesName[i], 0);

    cTenuraProfile::LoadData setup;
    const std::u16string long16(200, u'n');
    setup.SetPlayerName(1, long16.c_str());
    EXPECT_EQ(std::u16string(setup.mPlayerNames[1]).size(), 127u);
    // Seats run from 0 to 3. The setters ignore an index outside that, and the getters answer with
    // null or -1.
    setup.SetPlayerName(4, u"ignored");
    setup.SetTokenName(-1, "ignored");
    EXPECT_EQ(setup.GetTokenName(4), nullptr);
    EXPECT_EQ(setup.GetControllerIndex(4), -1);
}

TEST(GameSlot, IndicesFallBackAndWorkingEntriesServeUnsavedGames)
{
    HookScope scope;
    cTenuraProfile p;
    p.SetDefaults();
    auto& slot = p.mClassicGameSlot;
    EXPECT_EQ(slot.GetRuleSet(20), &slot.mHouseRules[0]);
    EXPECT_EQ(slot.GetRuleSet(-1), &slot.mHouseRules[0]);
    slot.SetRuleSetIdx(25);
    EXPECT_EQ(slot.GetRuleSet(), &slot.mHouseRules[0]);
    // The defaults name entries 0 to 5, which makes 6 the first one without a name.
    EXPECT_EQ(slot.GetNextEmptyRulesSet(), 6);
    for (s32 i = 6; i <= 18; ++i)
        slot.mHouseRules[i].SetRulesName("named");
    EXPECT_EQ(slot.GetNextEmptyRulesSet(), -1); // never 19
    slot.mSaveGameIdx = -1;
    EXPECT_EQ(slot.GetSaveData(), &slot.mSaveData[0]);
    slot.mSaveGameIdx = 2;
    slot.mLoadGameIdx = 1;
    EXPECT_EQ(slot.GetSaveData(), &slot.mSaveData[2]);
    EXPECT_EQ(slot.GetLoadData(true), &slot.mLoadData[1]);
    scope.hooks.m_IsSavingGameData = [] { return false; };
    // With saving off, working entry 3 wins over the index 2 set above; passing false to
    // GetLoadData bypasses that and keeps to mLoadGameIdx.
    EXPECT_EQ(slot.GetSaveData(), &slot.mSaveData[3]);
    EXPECT_EQ(slot.GetLoadData(true), &slot.mLoadData[3]);
    EXPECT_EQ(slot.GetLoadData(false), &slot.mLoadData[1]);

    cTenuraProfile::LoadData setup;
    // Type 0 counts as human and -1 as an empty seat: one human, three players. Given a saved
    // game's index, the total comes from that game instead, here 2.
    const s32 types[4] = {0, 1, -1, 3};
    std::memcpy(setup.mPlayerTypes, types, sizeof types);
    EXPECT_EQ(setup.GetNumberHumanPlayers(), 1u);
    EXPECT_EQ(slot.GetNumberTotalPlayers(setup, -1), 3);
    slot.mSaveData[1].m_NumberPlayers = 2;
    EXPECT_EQ(slot.GetNumberTotalPlayers(setup, 1), 2);
}

TEST(ProfileRecords, ASignedLimitKeepsItsSignAndAShortReadChangesNothing)
{
    cTenuraProfile::ClassicRuleSet rules;
    rules.SetDefaults(0);
    rules.mMaxNumTurns = -1;
    rules.mNumTotalWorth = -123456;
    Bytes::ByteWriter out;
    ASSERT_TRUE(rules.Serialise(out));
    cTenuraProfile::ClassicRuleSet back;
    Bytes::ByteReader in(out.buffer().data(), out.buffer().size());
    ASSERT_TRUE(back.Deserialise(in));
    EXPECT_EQ(back.mMaxNumTurns, -1);
    EXPECT_EQ(back.mNumTotalWorth, -123456);
    // One byte short of the 189 a record takes. The failed read must not leave the stored 1500
    // behind, so mStartCash keeps its initial 0.
    Bytes::ByteReader shortIn(out.buffer().data(), 188);
    cTenuraProfile::ClassicRuleSet untouched;
    EXPECT_FALSE(untouched.Deserialise(shortIn));
    EXPECT_EQ(untouched.mStartCash, 0);

    cTenuraProfile::LoadData setup;
    setup.SetTokenName(2, "Hat");
    setup.SetBoardName("Board");
    setup.SetControllerIndex(3, 2);
    Bytes::ByteWriter setupOut;
    ASSERT_TRUE(setup.Serialise(setupOut));
    ASSERT_EQ(setupOut.buffer().size(), cTenuraProfile::LoadData::kStoredSize);
    cTenuraProfile::LoadData setupBack;
    Bytes::ByteReader setupIn(setupOut.buffer().data(), setupOut.buffer().size());
    ASSERT_TRUE(setupBack.Deserialise(setupIn));
    EXPECT_STREQ(setupBack.GetTokenName(2), "Hat");
    EXPECT_STREQ(setupBack.mBoardNamesStream, "Board");
    EXPECT_EQ(setupBack.GetControllerIndex(3), 2);
    EXPECT_EQ(setupBack.mControllerMode, 1);
}

} // namespace
