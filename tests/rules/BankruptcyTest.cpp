// Bankruptcy under each house rule, jail elimination and forfeit: the debtor
// ends owning nothing, and his assets reach the recipient the rule names.
#include "tests/rules/MoneyTestSupport.h"
#include "tests/rules/SimulatorFlowTestSupport.h"

namespace
{

using namespace MoneyTest;

struct BankruptcyTest : Table
{
    BankruptcyTest()
    {
        game.Give(0, 1);
        game.Give(0, 3);
        game.Give(0, 5);
        game.Give(0, 39);
        game.OnSquare(5).SetMortgaged(true);
        game.OnSquare(1).SetLevel(2);
        game.OnSquare(3).SetLevel(2);
        P(0).SetMoney(100);
        P(0).AddGetOutOfJailCard();
    }
    void ExpectOwnsNothing(Tenz::cTQPlayerState& p)
    {
        EXPECT_EQ(p.GetPlayerStatus(), ePS_Bankrupt);
        EXPECT_EQ(p.GetNumOwnedProperties(), 0);
        EXPECT_EQ(p.GetMoney(), 0);
        EXPECT_EQ(p.GetNumGetOutOfJailCards(), 0);
        for (u32 i = 0; i < 28; ++i)
            EXPECT_NE(Prop(i).GetOwner(), &p);
    }
};

TEST_F(BankruptcyTest, ToTheCreditorMortgagesStayAndRefundsGoToHim)
{
    game.rules.mPropertiesOnBankrupt = PROPBANKRUPT_PLAYER;
    sim.BankruptPlayer(0, 1);
    ExpectOwnsNothing(P(0));
    EXPECT_EQ(P(1).GetNumOwnedProperties(), 4);
    EXPECT_TRUE(game.OnSquare(5).m_Mortgaged);
    EXPECT_EQ(game.OnSquare(1).GetLevel(), 0);
    // Four houses refunded at 25 each, then the cash.
    EXPECT_EQ(P(1).GetMoney(), 1500 + 100 + 100);
    EXPECT_EQ(P(1).GetNumGetOutOfJailCards(), 1);
}

TEST_F(BankruptcyTest, ToTheBankPropertiesReturnClean)
{
    game.rules.mPropertiesOnBankrupt = PROPBANKRUPT_BANK;
    sim.BankruptPlayer(0, 1);
    ExpectOwnsNothing(P(0));
    EXPECT_EQ(P(1).GetMoney(), 1500);
    for (s32 square : {1, 3, 5, 39})
    {
        EXPECT_EQ(game.OnSquare(square).GetOwner(), Banker());
        EXPECT_FALSE(game.OnSquare(square).m_Mortgaged);
        EXPECT_EQ(game.OnSquare(square).GetLevel(), 0);
    }
}

TEST_F(BankruptcyTest, RandomSpreadDealsRoundTheOthers)
{
    game.rules.mPropertiesOnBankrupt = PROPBANKRUPT_RANDOM;
    const s64 before = SeatMoney();
    sim.BankruptPlayer(0, 1);
    ExpectOwnsNothing(P(0));
    // Four properties over three others: each gets one before anyone a second.
    for (s32 i = 1; i < 4; ++i)
    {
        EXPECT_GE(P(i).GetNumOwnedProperties(), 1);
        EXPECT_LE(P(i).GetNumOwnedProperties(), 2);
    }
    EXPECT_TRUE(game.OnSquare(5).m_Mortgaged);
    // 100 in cash: 33 each and the remainder to the last listed, on top of the
    // refunds of four houses (100) paid by the bank.
    EXPECT_EQ(SeatMoney(), before + 100);
    const s32 cash3 = P(3).GetMoney() - 1500;
    const s32 cash1 = P(1).GetMoney() - 1500;
    EXPECT_EQ((cash3 - 34) % 25, 0);
    EXPECT_EQ((cash1 - 33) % 25, 0);
}

TEST_F(BankruptcyTest, TheBankruptcyCountCanEndTheGame)
{
    game.rules.mNumBankrupt = 2;
    game.rules.mWinCondition = WIN_RICHESTPLAYER;
    sim.BankruptPlayer(0, 1);
    EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::eEGS_None);
    sim.BankruptPlayer(2, 1);
    EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::eEGS_ConditionSent);
}

TEST_F(BankruptcyTest, OnlyPlayerLeftIgnoresTheBankruptcyCount)
{
    game.rules.mNumBankrupt = 1;
    game.rules.mWinCondition = WIN_ONLYPLAYERLEFT;
    sim.BankruptPlayer(0, 1);
    EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::eEGS_None);
}

TEST_F(BankruptcyTest, ASecondBankruptcyIsIgnored)
{
    sim.BankruptPlayer(0, 1);
    const s32 order = P(0).m_MetricBankruptcyOrder;
    sim.BankruptPlayer(0, 2);
    EXPECT_EQ(P(0).m_MetricBankruptcyOrder, order);
    EXPECT_EQ(P(2).GetNumOwnedProperties(), 0);
}

TEST_F(BankruptcyTest, JailEliminationReturnsEverythingToTheBank)
{
    sim.JailEliminationPlayerRemoval(0);
    EXPECT_EQ(P(0).GetPlayerStatus(), ePS_Inactive);
    EXPECT_EQ(P(0).GetNumOwnedProperties(), 0);
    EXPECT_EQ(P(0).GetMoney(), 0);
    EXPECT_EQ(P(0).GetNumGetOutOfJailCards(), 0);
    EXPECT_EQ(game.OnSquare(1).GetOwner(), Banker());
    EXPECT_FALSE(game.OnSquare(5).m_Mortgaged);
    EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::END_TURN);
}

} // namespace

namespace
{

using namespace MoneyTest;
using Entity = std::vector<std::pair<s32, s32>>;

// What the squares are told while a player's properties change hands: the
// mortgaged station (square 5) shows its mortgage as it stands, and an
// eliminated player's squares show the change of owner.
struct HandOverCase
{
    ePropertiesOnBankrupt rule;
    bool eliminate;
    Entity expected;
};

struct BankruptcyMessagesTest : BankruptcyTest, ::testing::WithParamInterface<HandOverCase>
{
    FlowTest::RecordingScene scene;

    BankruptcyMessagesTest()
    {
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &scene;
        sim.SetPresenter(presenter);
    }
};

struct BankruptcyAudioTest : BankruptcyTest
{
    FlowTest::RecordingScene scene;
    BankruptcyAudioTest()
    {
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &scene;
        sim.SetPresenter(presenter);
    }
};

TEST_F(BankruptcyAudioTest, TheHandOverIsAnnouncedWhenTwoOrMoreOthersRemain)
{
    sim.BankruptPlayer(0, 1);
    EXPECT_EQ(scene.audio, (std::vector<s32>{103, 65}));

    // One other left: no announcement.
    scene.audio.clear();
    game.Give(1, 6);
    P(2).m_CurrentPlayerStatus = ePS_Bankrupt;
    P(3).m_CurrentPlayerStatus = ePS_Bankrupt;
    sim.BankruptPlayer(1, 0);
    EXPECT_TRUE(scene.audio.empty());
}

// A player made bankrupt leaves the board at once, in another's turn as in his
// own; a second bankruptcy of the same player hides nothing again.
TEST_F(BankruptcyAudioTest, TheBankruptPlayersTokenLeavesTheBoardWhoeverIsToPlay)
{
    game.state.m_CurrentPlayer = 2;
    sim.BankruptPlayer(0, 2);
    EXPECT_EQ(scene.hiddenTokens, (std::vector<u32>{0}));
    sim.BankruptPlayer(0, 2);
    EXPECT_EQ(scene.hiddenTokens, (std::vector<u32>{0}));
    game.state.m_CurrentPlayer = 1;
    sim.BankruptPlayer(1, -1);
    EXPECT_EQ(scene.hiddenTokens, (std::vector<u32>{0, 1}));
}

TEST_P(BankruptcyMessagesTest, SquaresShowTheHandOver)
{
    const HandOverCase& c = GetParam();
    game.rules.mPropertiesOnBankrupt = c.rule;
    if (c.eliminate)
        sim.JailEliminationPlayerRemoval(0);
    else
        sim.BankruptPlayer(0, 1);
    EXPECT_EQ(scene.entityMessages, c.expected);
    // Only the creditor keeps the station mortgaged.
    EXPECT_EQ(game.OnSquare(5).m_Mortgaged, !c.eliminate && c.rule != PROPBANKRUPT_BANK);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BankruptcyMessagesTest,
    ::testing::Values(
        // To the bank: lifted first, then clean.
        HandOverCase{PROPBANKRUPT_BANK, false, {{5, Tenz::MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE}}},
        // To the creditor: still mortgaged on his board.
        HandOverCase{PROPBANKRUPT_PLAYER, false, {{5, Tenz::MESSAGE_IMPROVER_MAPACCEPT_MORTGAGE}}},
        // Spread at random over the three others: nothing.
        HandOverCase{PROPBANKRUPT_RANDOM, false, {}},
        // Eliminated from jail: every square, last owned first.
        HandOverCase{PROPBANKRUPT_PLAYER,
                     true,
                     {{39, Tenz::MESSAGE_IMPROVER_TRANSFEROWNERSHIP},
                      {5, Tenz::MESSAGE_IMPROVER_TRANSFEROWNERSHIP},
                      {3, Tenz::MESSAGE_IMPROVER_TRANSFEROWNERSHIP},
                      {1, Tenz::MESSAGE_IMPROVER_TRANSFEROWNERSHIP}}}));

} // namespace
