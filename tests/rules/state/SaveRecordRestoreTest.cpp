// The board save record's own restore pieces: the cleared turn, the rule-set
// copies, the menu texts, the decks and one player; and a game started from a
// record.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "rules/state/TQBoardSaveData.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

using Record = Tenz::cTQBoardSaveData;

// The record is filled with the marks of a game in play and then cleared, so the checks can tell
// the fields that go back to a new game's values from those that keep what they held.
TEST(SaveRecordRestore, ClearTurnGivesANewClassicGameAndKeepsTheSeatsAndTexts)
{
    Record r;
    r.m_CurrentPlayerIdx = 2;
    r.m_CurrentTurnIdx = 9;
    r.m_GameTime = 5000;
    r.m_FreeParkingCash = 300;
    r.m_StartingPlayer = 3;
    r.m_NumberPlayers = 4;
    r.m_InUse = true;
    r.m_OriginalPlayerTypes[1] = 2;
    r.SetBoardName("Board");
    Record::cPlayerInfo& ben = r.m_pPlayers[1];
    ben.m_Money = 700;
    ben.m_BoardStatus = ePS_InJail;
    ben.m_CurrentTileIdx = 10;
    ben.m_NumGetOutOfJailCards = 1;
    std::strcpy(ben.m_AIPersonalityName, "T_AIPER_STANDARD1");
    ben.m_BankruptcyOrder = 0;
    ben.m_BankruptcyRound = 7;
    ben.m_PersonaID = 5;
    r.m_pPlayers[1].m_MetricNumHousesBuilt = 4;
    r.m_pPropertyTiles[4] = {1, 3, 1};
    // In order: the shuffle seed, the position in the deck and the flag that RestoreCards turns
    // into m_GOOJFInUse.
    r.m_SkellanCardDeck = {77, 3, 1};
    cTenuraProfile::ClassicRuleSet jackpot;
    // Template 4 starts with 2500 and a stock of 48 houses, so reading back 1500 and 32 below
    // shows that ClearTurn wrote the classic rules over the stored ones.
    jackpot.SetDefaults(4);
    r.CreateCurrentRuleSet(jackpot);

    r.ClearTurn();

    EXPECT_EQ(r.m_CurrentPlayerIdx, 0);
    EXPECT_EQ(r.m_CurrentTurnIdx, 0);
    EXPECT_EQ(r.m_GameTime, 0);
    EXPECT_EQ(r.m_FreeParkingCash, 0);
    const Record::cPlayerInfo& p = r.m_pPlayers[1];
    EXPECT_EQ(p.m_Money, 1500);
    EXPECT_EQ(p.m_BoardStatus, ePS_OnBoard);
    EXPECT_EQ(p.m_CurrentTileIdx, 0);
    EXPECT_EQ(p.m_NumGetOutOfJailCards, 0);
    EXPECT_EQ(p.m_AIPersonalityName[0], '\0');
    EXPECT_EQ(p.m_MetricNumHousesBuilt, 0);
    EXPECT_EQ(p.m_PersonaID, -1);
    EXPECT_EQ(p.m_BankruptcyOrder, 0) << "kept";
    EXPECT_EQ(p.m_BankruptcyRound, 7) << "kept";
    // The empty owner is -1 because 0 is already the first seat. A game started from such a record
    // gives the property to the bank.
    EXPECT_EQ(r.m_pPropertyTiles[4].m_PlayerOwnerIdx, -1);
    EXPECT_EQ(r.m_pPropertyTiles[4].m_PropertyCondition, 0);
    // With this seed RestoreCards does not shuffle, and it ignores the stored position too.
    EXPECT_EQ(r.m_SkellanCardDeck.m_Seed, Record::kNoSeed);
    EXPECT_EQ(r.m_GameStarted, 0u);
    cTenuraProfile::ClassicRuleSet back, classic;
    classic.SetDefaults(0);
    ASSERT_TRUE(r.RestoreCurrentRuleSet(back));
    EXPECT_EQ(back.mStartCash, classic.mStartCash);
    EXPECT_EQ(back.mTotalNumHouses, 32);
    EXPECT_EQ(back.mWinCondition, WIN_ONLYPLAYERLEFT);
    EXPECT_TRUE(back.mCollectRentInJail);
    // From here on the checks cover what ClearTurn leaves alone: who starts, the seats and their
    // types, the in-use mark and the board name.
    EXPECT_EQ(r.m_StartingPlayer, 3);
    EXPECT_EQ(r.m_NumberPlayers, 4);
    EXPECT_TRUE(r.m_InUse);
    EXPECT_EQ(r.m_OriginalPlayerTypes[1], 2);
    EXPECT_STREQ(r.GetBoardName(), "Board");
}

// The first half sends each template through a record and back. The second half spoils one stored
// field at a time and expects the whole restore to be refused.
TEST(SaveRecordRestore, RuleSetsCopyTheirValuesBothWaysAndBadChoicesAreRefused)
{
    for (u32 t = 0; t < cTenuraProfile::ClassicRuleSet::kNumTemplates; ++t)
    {
        // Zeroed first so that the whole objects can be compared.
        cTenuraProfile::ClassicRuleSet in, out;
        // memcmp also reads the padding between the fields, which has no defined value unless it
        // is cleared. The cast to void* tells the compiler that overwriting a class object
        // bytewise is intended.
        std::memset(static_cast<void*>(&in), 0, sizeof in);
        std::memset(static_cast<void*>(&out), 0, sizeof out);
        in.SetDefaults(t);
        Record r;
        r.CreateCurrentRuleSet(in);
        std::strcpy(out.mRulesName, "Mine");
        out.mTemplateSet = 19;
        ASSERT_TRUE(r.RestoreCurrentRuleSet(out)) << t;
        // Name, creator and template number are taken out of the comparison by giving both objects
        // the same ones. Whatever the restore did with the "Mine" and 19 set above therefore does
        // not count; a difference in another field still fails.
        std::memcpy(out.mRulesName, in.mRulesName, sizeof out.mRulesName);
        std::memcpy(out.mCreator, in.mCreator, sizeof out.mCreator);
        out.mTemplateSet = in.mTemplateSet;
        EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0) << "template " << t;
    }

    using Edit = void (*)(Record::sRuleSet&);
    // Each entry breaks exactly one field of an otherwise valid set, so a refusal can be put down
    // to that field. Lambdas without captures convert to the plain function pointer Edit. The two
    // hotel entries sit just outside levels 1 to 5, and the amounts are refused for being below
    // zero.
    const std::pair<const char*, Edit> bad[] = {
        {"speed die", [](Record::sRuleSet& s) { s.mUseSpeedDie = 3; }},
        {"build rule", [](Record::sRuleSet& s) { s.mEvenlyBuildHouses = -1; }},
        {"bankrupt properties", [](Record::sRuleSet& s) { s.mPropertiesOnBankrupt = 3; }},
        {"win condition", [](Record::sRuleSet& s) { s.mWinCondition = 7; }},
        {"hotel level 0", [](Record::sRuleSet& s) { s.mHotelLockLevel = 0; }},
        {"hotel level 6", [](Record::sRuleSet& s) { s.mHotelLockLevel = 6; }},
        {"negative income tax", [](Record::sRuleSet& s) { s.mIncomeTaxAmount = -1; }},
        {"negative share of the worth", [](Record::sRuleSet& s) { s.mIncomeTaxPercent = -10; }},
        {"negative luxury tax", [](Record::sRuleSet& s) { s.mLuxuryTaxAmount = INT_MIN; }},
        {"negative fine", [](Record::sRuleSet& s) { s.mBailAmount = -50; }},
    };
    for (const auto& [what, edit] : bad)
    {
        cTenuraProfile::ClassicRuleSet fast;
        fast.SetDefaults(2);
        Record r;
        r.CreateCurrentRuleSet(fast);
        // Template 2 starts with 1500, the same as the target's template 0, so a copy made before
        // the refusal would go unseen. With 9999 in the record, a start cash written too early
        // shows up in the target.
        r.m_CurrentRuleSet.mStartCash = 9999;
        edit(r.m_CurrentRuleSet);
        cTenuraProfile::ClassicRuleSet target;
        target.SetDefaults(0);
        // A refusal must come before the first write: the target keeps its 1500, so a caller is
        // not left with half of a bad set.
        EXPECT_FALSE(r.RestoreCurrentRuleSet(target)) << what;
        EXPECT_EQ(target.mStartCash, 1500) << what;
    }
}

TEST(SaveRecordRestore, MenuTextsStayInsideTheirArrays)
{
    Record r;
    r.SetSaveTimeString(u"03/07/2009", u"14:05");
    EXPECT_EQ(std::u16string(r.m_SaveTimeStr), u"03/07/2009 - 14:05");
    // Each part is cut to 15 characters and the whole to 30 and a terminator.
    r.SetSaveTimeString(u"ABCDEFGHIJKLMNOPQRS", u"abcdefghijklmnopqrs");
    // 15 characters of date, 3 of separator and 12 of time make the 30 that fit. The time was
    // first cut to 15 and then loses three more at the end of the array.
    EXPECT_EQ(std::u16string(r.m_SaveTimeStr), u"ABCDEFGHIJKLMNO - abcdefghijkl");
    // A null part counts as empty text, and the separator is still written.
    r.SetSaveTimeString(nullptr, u"14:05");
    EXPECT_EQ(std::u16string(r.m_SaveTimeStr), u" - 14:05");
    r.ClearSaveTimeString();
    EXPECT_EQ(r.m_SaveTimeStr[0], u'\0');

    const std::string full(Record::kRulesNameLength, 'R');
    r.SetRulesName((full + "tail").c_str());
    // A name as long as the array fills it to the last character, so it must be read with an
    // explicit length here; a plain C string read would run past the end. Shorter names, as below,
    // do get their terminator.
    EXPECT_EQ(std::string(r.GetRulesName(), Record::kRulesNameLength), full) << "no terminator";
    r.SetRulesName("T_FastGame");
    EXPECT_STREQ(r.GetRulesName(), "T_FastGame");
    r.SetBoardName(std::string(300, 'b').c_str());
    // Unlike the rules name, the board name gives up its last character for a terminator, so a C
    // string read is fine at full length.
    EXPECT_EQ(std::strlen(r.GetBoardName()), Record::kBoardNameLength - 1);
}

TEST(SaveRecordRestore, DecksAreShuffledAgainFromTheirSeedsAndPositionsAreChecked)
{
    StateTest::Game game{0};
    Tenz::cTQCCardDeck& first = game.state.m_SkellanCards;
    Tenz::cTQCCardDeck& second = game.state.m_TolvaneChestCards;
    // A copy taken before the restore and shuffled with the same seed gives the card order that
    // RestoreCards has to reproduce from the seed alone.
    Tenz::cTQCCardDeck expected = first;
    expected.ShuffleDeck(321);
    // Position 2 differs from the 9 stored for this deck, so the check on m_Head can tell that the
    // stored position was not applied.
    second.m_Head = 2;
    const Tenz::cTQCCardDeck secondBefore = second;

    Record r;
    r.m_SkellanCardDeck = {321, 5, 2}; // a stored flag of 2 is not 1
    r.m_TolvaneChestCardDeck = {Record::kNoSeed, 9, 1};
    ASSERT_TRUE(r.RestoreCards(&first, &second));
    EXPECT_EQ(std::memcmp(first.m_CardDeck, expected.m_CardDeck, sizeof first.m_CardDeck), 0);
    EXPECT_EQ(first.m_Head, 5);
    EXPECT_FALSE(first.m_GOOJFInUse);
    EXPECT_EQ(std::memcmp(second.m_CardDeck, secondBefore.m_CardDeck, sizeof second.m_CardDeck), 0)
        << "a deck never shuffled is left as it is";
    EXPECT_EQ(second.m_Head, 2);

    // A position beyond the deck's cards changes neither deck.
    Tenz::cTQCCardDeck small;
    // With four cards the valid positions are 0 to 3: the record's 4 is refused below and 3 is
    // accepted.
    small.SetNumCards(4);
    small.ShuffleDeck(1);
    const Tenz::cTQCCardDeck firstBefore = first;
    // This first entry is valid by itself. The first deck must still keep its order and its
    // position 5, because both positions are checked before either deck is shuffled.
    r.m_SkellanCardDeck = {99, 1, 1};
    r.m_TolvaneChestCardDeck = {5, 4, 0};
    EXPECT_FALSE(r.RestoreCards(&first, &small));
    EXPECT_EQ(std::memcmp(first.m_CardDeck, firstBefore.m_CardDeck, sizeof first.m_CardDeck), 0);
    EXPECT_EQ(first.m_Head, firstBefore.m_Head);
    r.m_TolvaneChestCardDeck.m_Head = 3;
    EXPECT_TRUE(r.RestoreCards(&first, &small));
    EXPECT_EQ(small.m_Head, 3);
    EXPECT_TRUE(first.m_GOOJFInUse);
}

TEST(SaveRecordRestore, APlayerComesBackWithItsCountsMetricsAndPersonality)
{
    StateTest::Game game{0};
    Tenz::cTQPlayerState& p = game.Player(2);
    p.AddGetOutOfJailCard();
    // Set to true so that the restore can be seen to clear it.
    p.m_bTileCheckedAtLoad = true;
    Record::cPlayerInfo info;
    info.m_Money = 2222;
    info.m_BoardStatus = ePS_InJail;
    info.m_NumDoublesRolled = 1;
    info.m_NumGetOutOfJailCards = 2;
    info.m_TurnsInJail = 2;
    info.m_TimesSentToJail = 3;
    info.m_RankLastRound = 1;
    info.m_HasPassedGo = 1;
    info.m_AIWasRandom = 5;
    std::strcpy(info.m_AIPersonalityName, "T_AIPER_STANDARD2");
    info.m_BankruptcyOrder = 1;
    info.m_BankruptcyRound = 6;
    info.m_MetricNumHousesBuilt = 7;
    info.m_MetricNumTimesInJail = 3;
    info.m_MetricAmountCollectedInRent = 640;
    info.RestorePlayer(&p);
    // A null player is accepted and nothing is done.
    info.RestorePlayer(nullptr);

    EXPECT_EQ(p.GetMoney(), 2222);
    EXPECT_EQ(p.GetPlayerStatus(), ePS_InJail);
    EXPECT_EQ(p.GetNumDoublesRolled(), 1);
    // The cards add up, 1 held and 2 stored, so restoring the same info twice would count its
    // cards twice. Money, by contrast, is replaced.
    EXPECT_EQ(p.GetNumGetOutOfJailCards(), 3) << "added to the card held";
    EXPECT_EQ(p.GetTurnsInJail(), 2);
    EXPECT_EQ(p.GetTimesSentToJail(), 3);
    EXPECT_EQ(p.m_iLastRoundRank, 1);
    EXPECT_TRUE(p.m_bHasPassedGo);
    EXPECT_TRUE(p.m_bPersonalityWasRandom);
    EXPECT_STREQ(p.GetPlayerPersonalityName(), "T_AIPER_STANDARD2");
    EXPECT_EQ(p.m_MetricBankruptcyOrder, 1);
    EXPECT_EQ(p.m_BankruptcyRound, -1) << "the round is not restored";
    // The record holds one number for the houses built, and both entries of the player's metric
    // take it.
    EXPECT_EQ(p.m_MetricsNumberHousesBuilt[0], 7);
    EXPECT_EQ(p.m_MetricsNumberHousesBuilt[1], 7);
    EXPECT_EQ(p.m_MetricsNumberTimesInJail[1], 3);
    EXPECT_EQ(p.m_MetricsTotalRentCollected, 640);
    EXPECT_FALSE(p.m_bTileCheckedAtLoad);

    // A huge stored card count is taken at once, without counting one by one.
    info.m_NumGetOutOfJailCards = 0x7fffffff;
    info.RestorePlayer(&p);
    // The player already holds 3 cards, so a plain sum would overflow a 32-bit integer. The count
    // stops at the largest value instead.
    EXPECT_EQ(p.GetNumGetOutOfJailCards(), 0x7fffffff);
}

TEST(SaveRecordRestore, AGameStartedFromARecordTakesItsBoardAndContinuesItsBankruptcyOrder)
{
    StateTest::Game game{0};
    Record r;
    r.ClearTurn();
    // The stored orders 0 and 1 are taken, so the next player to go bankrupt must get 2. A counter
    // starting again from 0 would give two players the same place.
    r.m_pPlayers[0].m_BankruptcyOrder = 0;
    r.m_pPlayers[0].m_BoardStatus = ePS_Bankrupt;
    r.m_pPlayers[3].m_BankruptcyOrder = 1;
    r.m_pPlayers[3].m_BoardStatus = ePS_Bankrupt;
    r.m_pPlayers[1].m_CurrentTileIdx = -1;
    // Property tiles are stored by property index, not by board square: 27, the last of the 28, is
    // square 39.
    r.m_pPropertyTiles[27].m_PlayerOwnerIdx = 3;
    r.m_pPropertyTiles[27].m_PropertyCondition = 2;
    r.m_pPropertyTiles[27].m_MortgageValue = 2; // any value but 0 is mortgaged
    ASSERT_TRUE(game.state.Initialise(game.setup, &r, &game.rules, true));
    EXPECT_EQ(game.Player(1).GetCurrentTile(), nullptr) << "no square";
    EXPECT_EQ(game.Player(2).GetMoney(), 1500);
    EXPECT_EQ(std::u16string(game.Player(2).GetName()), u"Cleo") << "the set-up's name";
    game.Player(2).BankruptPlayer();
    EXPECT_EQ(game.Player(2).m_MetricBankruptcyOrder, 2) << "after the saved game's bankruptcies";
    EXPECT_EQ(game.OnSquare(39).m_LockLevel, game.rules.mHotelLockLevel);
    EXPECT_EQ(game.OnSquare(39).GetOwner(), &game.Player(3));
    EXPECT_TRUE(game.OnSquare(39).IsMortgaged());
    EXPECT_EQ(game.OnSquare(39).GetLevel(), 2);
    // Its owner index is still the -1 from ClearTurn, which makes the bank the owner.
    EXPECT_EQ(game.OnSquare(37).GetOwner(), game.state.GetBanker());

    // Starting again from a record without owners gives everything back to the bank.
    Record cleared;
    cleared.ClearTurn();
    // The same state object is started a second time, so the owner, mortgage and level left by the
    // first start must be undone.
    ASSERT_TRUE(game.state.Initialise(game.setup, &cleared, &game.rules, false));
    EXPECT_EQ(game.OnSquare(39).GetOwner(), game.state.GetBanker());
    EXPECT_FALSE(game.OnSquare(39).IsMortgaged());
    EXPECT_EQ(game.OnSquare(39).GetLevel(), 0);
    EXPECT_EQ(game.Player(3).GetNumOwnedProperties(), 0);
    // Both sides of the ownership are checked: seat 3 has lost its entry and the bank counts all
    // 28 properties again, none missing or counted twice.
    EXPECT_EQ(game.state.GetBanker()->GetNumOwnedProperties(), 28);
}

} // namespace
