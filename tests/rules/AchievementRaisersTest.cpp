// The achievements the simulator raises as a game is played: rent, the last
// square's hotel, the bonus die, auctions, jail, taxes, the free-parking pot,
// bail, hotels built and the end of the game. Seats 0 and 1 are people, 2 and 3
// computer players, all on this console.
#include "tests/rules/SimulatorFlowTestSupport.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;
using Awards = std::vector<std::pair<u32, s32>>;

constexpr s32 kSite = 39;    // price 400, mortgage 200
constexpr s32 kUtility = 12; // a utility

struct Raisers : Table
{
    Raisers()
    {
        for (s32 i = 0; i < 4; ++i)
        {
            P(i).m_ePlayerType = i < 2 ? Tenz::ePT_Human : Tenz::ePT_AI;
            MakeLocal(static_cast<u32>(i));
        }
    }
    // What was raised since the last call.
    Awards Take()
    {
        Awards out = scene.awards;
        scene.awards.clear();
        return out;
    }
};

TEST_F(Raisers, RentEarnsAPersonOwningTheSquareTheRentAchievements)
{
    struct Case
    {
        s32 owner, square, rent, rounds;
        Awards expected;
    } const cases[] = {
        {0, kSite, 1001, 5, {{0, 28}}},
        {0, kSite, 1000, 5, {}},
        {0, kUtility, 120, 5, {{0, 18}}},
        {0, kUtility, 119, 5, {}},
        {0, kSite, 120, 5, {}},            // 120 counts on a utility only
        {0, kUtility, 1200, 5, {{0, 28}}}, // the larger rent's achievement alone
        {1, kSite, 10, 1, {{1, 24}}},      // in the first two rounds
        {1, kUtility, 120, 0, {{1, 18}, {1, 24}}},
        {0, kSite, 10, 2, {}},
        {2, kSite, 1001, 0, {}}, // a computer owner earns nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "owner " << c.owner << " square " << c.square << " rent "
                                          << c.rent << " rounds " << c.rounds);
        game.Give(c.owner, c.square);
        game.state.m_CurrentTurnIndex = c.rounds;
        P(3).SetMoney(5000);
        (void)Take();
        sim.PayRent(3, game.state.GetTile(c.square), c.rent);
        EXPECT_EQ(Take(), c.expected);
        Tenz::cTQPlayerState::DisownProperty(&game.OnSquare(c.square));
    }
}

TEST_F(Raisers, APersonsHotelOnTheLastSquareEarnsItsOwnerAnAchievementAtTheEndOfTheTurn)
{
    for (const bool hotel : {false, true})
    {
        game.Give(0, kSite);
        cTQPropertyTile& site = game.OnSquare(kSite);
        site.SetLevel(hotel ? site.m_LockLevel : site.m_LockLevel - 1);
        sim.PayRent(3, game.state.GetTile(kSite), 10);
        (void)Take();
        sim.PlayerEndTurn(3);
        EXPECT_EQ(Take(), hotel ? (Awards{{0, 25}}) : Awards{}) << hotel;
        Tenz::cTQPlayerState::DisownProperty(&site);
    }
}

TEST_F(Raisers, TheBonusDieEarnsAPersonTheFifteenAndTheTriple)
{
    struct Case
    {
        s32 player;
        long faces[3];
        bool speedDie;
        Awards expected;
    } const cases[] = {
        {0, {6, 6, 3}, true, {{0, 20}}}, {1, {2, 2, 2}, true, {{1, 2}}},
        {0, {6, 6, 2}, true, {}},        {0, {6, 6, 3}, false, {}}, // no bonus die in the game
        {2, {6, 6, 3}, true, {}},                                   // computer players earn nothing
        {3, {1, 1, 1}, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "player " << c.player << " faces " << c.faces[0] << c.faces[1] << c.faces[2]);
        game.rules.mUseSpeedDie = c.speedDie ? SPEEDDIE_ON : SPEEDDIE_OFF;
        P(c.player).SetCurrentTile(game.state.GetTile(5));
        P(c.player).m_iDoubleCount = 0;
        long faces[3] = {c.faces[0], c.faces[1], c.faces[2]};
        sim.DiceRollFinished(c.player, 3, faces);
        (void)Take();
        sim.DiceZoomFinishedToMove(static_cast<u32>(c.player));
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(Raisers, AnAuctionEarnsTheCheapBuyerAndThePeopleOutbidTheirAchievements)
{
    enum eBid
    {
        BELOW_MORTGAGE,
        AT_MORTGAGE,
        TWICE_PRICE,
        UNDER_TWICE_PRICE,
    };
    struct Case
    {
        u32 winner;
        eBid bid;
        bool otherPersonBankrupt;
        Awards expected;
    } const cases[] = {
        {1, BELOW_MORTGAGE, false, {{1, 12}}},
        {1, AT_MORTGAGE, false, {}},
        {2, BELOW_MORTGAGE, false, {}}, // a computer's bargain earns nothing
        {2, TWICE_PRICE, false, {{0, 27}, {1, 27}}},
        {2, UNDER_TWICE_PRICE, false, {}},
        {0, TWICE_PRICE, false, {{1, 27}}},
        {0, TWICE_PRICE, true, {}}, // a bankrupt person is no longer outbid
    };
    // Each case sells another site still with the bank.
    const s32 squares[] = {39, 37, 34, 32, 31, 29, 27};
    static_assert(std::size(squares) == std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const cTQPropertyTile& site = game.OnSquare(squares[i]);
        const s32 bids[] = {site.m_MortgageValue - 1, site.m_MortgageValue, 2 * site.m_Value,
                            2 * site.m_Value - 1};
        SCOPED_TRACE(::testing::Message() << "winner " << c.winner << " bid " << bids[c.bid]);
        P(static_cast<s32>(c.winner)).SetMoney(1500);
        P(1).m_CurrentPlayerStatus = c.otherPersonBankrupt ? ePS_Bankrupt : ePS_OnBoard;
        (void)Take();
        sim.ProcessAuctionWinningBid(
            Packet(T::AUCTION_WINNING_BID,
                   {3, static_cast<u32>(squares[i]), c.winner, static_cast<u32>(bids[c.bid])}));
        sim.EndAuction();
        ASSERT_EQ(site.GetOwner(), &P(static_cast<s32>(c.winner)));
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(Raisers, JailEarnsTheThirdStayAndTheDoubleOut)
{
    // The third time in earns it, at every later time too.
    for (s32 time = 1; time <= 4; ++time)
    {
        P(0).m_CurrentPlayerStatus = ePS_OnBoard;
        sim.PlayerJail(0);
        ASSERT_EQ(P(0).GetPlayerStatus(), ePS_InJail);
        EXPECT_EQ(Take(), time >= 3 ? (Awards{{0, 15}}) : Awards{}) << time;
    }
    // A computer's third stay earns nothing.
    for (s32 time = 1; time <= 3; ++time)
    {
        P(2).m_CurrentPlayerStatus = ePS_OnBoard;
        sim.PlayerJail(2);
    }
    EXPECT_EQ(Take(), Awards{});

    // Out on a double; no double, no achievement.
    for (const s32 second : {4, 3})
    {
        P(0).m_CurrentPlayerStatus = ePS_InJail;
        P(0).m_eJailState = eJS_Enter;
        P(0).m_TurnsInJail = 0;
        P(0).m_iDice[0] = 3;
        P(0).m_iDice[1] = second;
        sim.PlayerJail(0);
        EXPECT_EQ(Take(), second == 3 ? (Awards{{0, 8}}) : Awards{}) << second;
    }
}

TEST_F(Raisers, TaxesThePotAndTheBailEarnTheirAchievements)
{
    // The tax that takes a person's total above 1200, not the one reaching it.
    game.rules.mLuxuryTaxAmount = 100;
    P(0).SetCurrentTile(game.state.GetTile(38));
    for (const auto& [before, earns] : {std::pair{1100, false}, {1101, true}})
    {
        P(0).m_MetricsAmountPaidInTaxes[0] = P(0).m_MetricsAmountPaidInTaxes[1] = before;
        sim.PlayerPayTax(0);
        EXPECT_EQ(Take(), earns ? (Awards{{0, 30}}) : Awards{}) << before;
    }

    // A pot of 200 or more collected by a person.
    game.rules.mFreeParkingPayout = -1;
    struct Pot
    {
        s32 player, pot;
        Awards expected;
    } const pots[] = {{1, 199, {}}, {1, 200, {{1, 21}}}, {2, 500, {}}};
    for (const Pot& c : pots)
    {
        game.state.m_TaxBucket = c.pot;
        sim.PlayerFreeParking(static_cast<u32>(c.player));
        EXPECT_EQ(Take(), c.expected) << c.player << " " << c.pot;
    }

    // Bail paid while still holding a get-out-of-jail card.
    game.rules.mBailAmount = 50;
    for (const bool card : {false, true})
    {
        P(1).m_NumGetOutOfJailCards = card ? 1 : 0;
        P(1).m_CurrentPlayerStatus = ePS_InJail;
        P(1).m_eJailState = eJS_WaitForInput;
        sim.ProcessFinePaid(Packet(T::FINE_PAID, {1, 1}));
        EXPECT_EQ(Take(), card ? (Awards{{1, 29}}) : Awards{}) << card;
    }
}

TEST_F(Raisers, APersonBuildingAHotelEarnsItsAchievement)
{
    game.rules.mHotelLockLevel = 5;
    struct Case
    {
        s32 owner, levelBefore;
        Awards expected;
    } const cases[] = {{0, 4, {{0, 7}}}, {0, 3, {}}, {2, 4, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "owner " << c.owner << " level " << c.levelBefore);
        game.Give(c.owner, 1);
        game.Give(c.owner, 3);
        game.OnSquare(1).SetLevel(c.levelBefore);
        game.OnSquare(3).SetLevel(c.levelBefore);
        P(c.owner).SetMoney(1500);
        (void)Take();
        const u32 owner = static_cast<u32>(c.owner);
        sim.ProcessHouseBoughtSold(Packet(T::HOUSE_BOUGHT_SOLD, {owner, 0, 1, 1}));
        ASSERT_EQ(game.OnSquare(1).m_PropertyCondition, c.levelBefore + 1);
        EXPECT_EQ(Take(), c.expected);
        Tenz::cTQPlayerState::DisownProperty(&game.OnSquare(1));
        Tenz::cTQPlayerState::DisownProperty(&game.OnSquare(3));
    }
}

TEST_F(Raisers, TheEndOfTheGameEarnsTheWinnerAndTheRichTheirAchievements)
{
    struct Case
    {
        s32 money[4];
        Awards expected;
    } const cases[] = {
        // Seat 1 wins with a worth above 9000; seat 0 ends second with 9000.
        {{9000, 9001, 100, 100}, {{1, 10}, {1, 1}}},
        // A computer's win: a person's worth above 9000 still counts.
        {{9001, 100, 100, 20000}, {{0, 10}}},
    };
    shell.elapsedMs = 60LL * 60000;
    for (const Case& c : cases)
    {
        for (s32 i = 0; i < 4; ++i)
            P(i).SetMoney(c.money[i]);
        sim.m_EndGameStateStatus = Tenz::eEGS_None;
        (void)Take();
        sim.ProcessFinishGame();
        EXPECT_EQ(Take(), c.expected) << c.money[0] << " " << c.money[1];
    }
}

} // namespace
