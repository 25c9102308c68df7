// Building, selling and mortgaging: packets are applied only when the owner
// owns what they touch, the end state obeys the house rules and the owner's cash
// covers the balance; money moves once per packet.
#include "tests/rules/MoneyTestSupport.h"
#include "tests/rules/SimulatorFlowTestSupport.h"

namespace
{

using namespace MoneyTest;

// Properties of the classic board by property index.
constexpr u32 kBrownA = 0;  // square 1, mortgage 30, buildings 50
constexpr u32 kBrownB = 1;  // square 3
constexpr u32 kStation = 2; // square 5, mortgage 100
constexpr u32 kLightA = 3;  // square 6

struct BuildingTest : Table
{
    BuildingTest()
    {
        game.Give(0, 1);
        game.Give(0, 3);
        game.Give(0, 5);
        game.Give(1, 6);
    }
    // Hands a packet to the simulator's dispatch.
    void Send(Tenz::cPacketHandler::sPacket packet)
    {
        (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &packet);
    }
    void Levels(s32 a, s32 b)
    {
        Prop(kBrownA).SetLevel(a);
        Prop(kBrownB).SetLevel(b);
    }
};

TEST_F(BuildingTest, BatchIsJudgedByItsEndStateAndMovesMoneyOnce)
{
    // Mortgaging the station (100) pays for two houses at 50: balance 0.
    const s32 before = P(0).GetMoney();
    Send(Batch(0, {Word(kStation, kMortgage), Word(kBrownA, kBuy, 1), Word(kBrownB, kBuy, 1)}));
    EXPECT_TRUE(Prop(kStation).m_Mortgaged);
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 1);
    EXPECT_EQ(Prop(kBrownB).GetLevel(), 1);
    EXPECT_EQ(P(0).GetMoney(), before);
    EXPECT_EQ(P(0).m_MetricsNumberHousesBuilt[0], 2);

    // Selling and mortgaging in one word passes: the sale happens in the end
    // state even though the mortgage word comes first.
    Levels(1, 0);
    Prop(kBrownB).SetMortgaged(false);
    game.rules.mEvenlyBuildHouses = FREE_BUILD;
    Send(Batch(0, {Word(kBrownA, kMortgage | kSell, 1)}));
    EXPECT_TRUE(Prop(kBrownA).m_Mortgaged);
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 0);
    EXPECT_EQ(P(0).GetMoney(), before + 30 + 25);
}

TEST_F(BuildingTest, BuyingPaidForByAMortgageInTheSameBatchPasses)
{
    P(0).SetMoney(40);
    Send(Batch(0, {Word(kBrownA, kBuy, 1), Word(kBrownB, kBuy, 1), Word(kStation, kMortgage)}));
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 1);
    EXPECT_EQ(Prop(kBrownB).GetLevel(), 1);
    EXPECT_EQ(P(0).GetMoney(), 40);
}

struct RefusedBatch
{
    const char* name;
    std::vector<u32> words;
    s32 money;
};

class BuildingRefusedTest : public BuildingTest, public ::testing::WithParamInterface<RefusedBatch>
{
};

TEST_P(BuildingRefusedTest, ChangesNothing)
{
    P(0).SetMoney(GetParam().money);
    Prop(kStation).SetMortgaged(false);
    const s64 seats = SeatMoney();
    Send(Batch(0, GetParam().words));
    EXPECT_EQ(SeatMoney(), seats);
    EXPECT_EQ(P(0).GetMoney(), GetParam().money);
    for (u32 i = 0; i < 28; ++i)
    {
        EXPECT_EQ(Prop(i).GetLevel(), 0) << i;
        EXPECT_FALSE(Prop(i).m_Mortgaged) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Batches, BuildingRefusedTest,
    ::testing::Values(RefusedBatch{"another_players_property", {Word(kLightA, kMortgage)}, 1500},
                      RefusedBatch{"uneven_build", {Word(kBrownA, kBuy, 2)}, 1500},
                      RefusedBatch{"past_the_hotel", {Word(kBrownA, kBuy, 6), Word(kBrownB, kBuy, 6)}, 5000},
                      RefusedBatch{"cash_short", {Word(kBrownA, kBuy, 1), Word(kBrownB, kBuy, 1)}, 99},
                      RefusedBatch{"houses_on_a_station", {Word(kStation, kBuy, 1)}, 1500},
                      RefusedBatch{"lift_unmortgaged", {Word(kStation, kLift)}, 1500},
                      RefusedBatch{"unknown_property", {Word(40, kMortgage)}, 1500},
                      RefusedBatch{"sell_what_is_not_built", {Word(kBrownA, kSell, 1)}, 1500}),
    [](const auto& tc) { return tc.param.name; });

TEST_F(BuildingTest, MortgageChangesAreCheckedAndPaidOnce)
{
    Prop(kBrownA).m_MortgageValue = 55;
    const auto mortgage = [](u32 property, bool on) {
        return Packet(TenuraTransactionType::PROPERTY_MORTGAGED, {property, on ? 1u : 0u});
    };
    Send(mortgage(kBrownA, true));
    Send(mortgage(kBrownA, true)); // already mortgaged: no second payout
    EXPECT_EQ(P(0).GetMoney(), 1555);
    Send(mortgage(kBrownA, false)); // 55 at 10 % costs 60
    EXPECT_EQ(P(0).GetMoney(), 1495);
    EXPECT_EQ(P(0).m_MetricsLossesFromSellingAndMortgaging, 5);

    // A lift the owner cannot pay for leaves the mortgage.
    Send(mortgage(kBrownA, true));
    P(0).SetMoney(10);
    Send(mortgage(kBrownA, false));
    EXPECT_TRUE(Prop(kBrownA).m_Mortgaged);
    EXPECT_EQ(P(0).GetMoney(), 10);

    // An unowned property is nobody's to mortgage.
    Send(mortgage(10, true));
    EXPECT_FALSE(Prop(10).m_Mortgaged);
}

TEST_F(BuildingTest, SingleBuildingsCheckOwnerRulesAndCash)
{
    const auto house = [](u32 player, u32 property, bool buy) {
        return Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {player, property, 1, buy ? 1u : 0u});
    };
    Send(house(1, kBrownA, true)); // not seat 1's
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 0);
    Send(house(0, kBrownA, true));
    Send(house(0, kBrownA, true)); // would be two ahead of its partner
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 1);
    EXPECT_EQ(P(0).GetMoney(), 1450);

    Levels(5, 5);
    Send(house(0, kBrownA, true)); // the hotel is the top
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 5);
    Send(house(0, kBrownA, false)); // a hotel sold back
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 4);
    EXPECT_EQ(P(0).GetMoney(), 1475);
    EXPECT_EQ(P(0).m_MetricsNumberHousesSold, 1);

    Levels(0, 0);
    P(0).SetMoney(49);
    Send(house(0, kBrownA, true));
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 0);
    EXPECT_EQ(P(0).GetMoney(), 49);
}

TEST_F(BuildingTest, OnlyCitiesBuildingRaisesHousesOnAPartlyHeldGroup)
{
    // Seat 1 holds one of the three light blues.
    const struct
    {
        eBuildRules rule;
        s32 level;
    } cases[] = {{CITIES_BUILD, 1}, {FREE_BUILD, 0}, {EVEN_BUILD, 0}};
    for (const auto& c : cases)
    {
        game.rules.mEvenlyBuildHouses = c.rule;
        Prop(kLightA).SetLevel(0);
        P(1).SetMoney(1500);
        Send(Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {1, kLightA, 1, 1}));
        EXPECT_EQ(Prop(kLightA).GetLevel(), c.level) << c.rule;
        EXPECT_EQ(P(1).GetMoney(), 1500 - 50 * c.level) << c.rule;
    }
    // Ownership is still checked: seat 0 owns none of the light blues.
    game.rules.mEvenlyBuildHouses = CITIES_BUILD;
    Send(Batch(0, {Word(kLightA + 1, kBuy, 1)}));
    EXPECT_EQ(Prop(kLightA + 1).GetLevel(), 0);
}

TEST_F(BuildingTest, GroupSalesStripByTheBuildRule)
{
    const auto sellSet = Packet(TenuraTransactionType::BUY_SELL_HOUSE_SET, {0, kBrownA, 1, 0});
    game.rules.mEvenlyBuildHouses = FREE_BUILD;
    Levels(2, 3);
    Send(sellSet);
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 0);
    EXPECT_EQ(Prop(kBrownB).GetLevel(), 3);
    EXPECT_EQ(P(0).GetMoney(), 1550);

    game.rules.mEvenlyBuildHouses = EVEN_BUILD;
    Levels(3, 3);
    P(0).SetMoney(0);
    Send(sellSet);
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 0);
    EXPECT_EQ(Prop(kBrownB).GetLevel(), 0);
    EXPECT_EQ(P(0).GetMoney(), 150);

    // Buying across the group charges the total once.
    P(0).SetMoney(100);
    Send(Packet(TenuraTransactionType::BUY_SELL_HOUSE_SET, {0, kBrownB, 1, 1}));
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 1);
    EXPECT_EQ(Prop(kBrownB).GetLevel(), 1);
    EXPECT_EQ(P(0).GetMoney(), 0);
}

TEST_F(BuildingTest, TheBanksSupplyLimitsBuilding)
{
    game.rules.mTotalNumHouses = 1;
    Send(Packet(TenuraTransactionType::BUY_SELL_HOUSE_SET, {0, kBrownA, 1, 1}));
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 0);
    EXPECT_GE(game.state.GetNumHousesLeft(), 0);
}

} // namespace

namespace
{

using namespace MoneyTest;
using Entity = std::vector<std::pair<s32, s32>>;

// What a property change shows on the board: a computer owner's square entity
// is told; a person's changes and every batch go to the screen only.
struct BuildingMessagesTest : BuildingTest
{
    FlowTest::RecordingScene scene;

    BuildingMessagesTest()
    {
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &scene;
        sim.SetPresenter(presenter);
        P(0).SetPlayerType(Tenz::ePT_AI);
    }
    Entity Take()
    {
        Entity out;
        out.swap(scene.entityMessages);
        return out;
    }
};

TEST_F(BuildingMessagesTest, AComputerOwnersSquareIsToldOfEachChange)
{
    using namespace Tenz;
    const auto house = [](u32 property, bool buy) {
        return Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {0, property, 1, buy ? 1u : 0u});
    };
    const auto mortgage = [](u32 property, bool on) {
        return Packet(TenuraTransactionType::PROPERTY_MORTGAGED, {property, on ? 1u : 0u});
    };
    Send(house(kBrownA, true));
    EXPECT_EQ(Take(), (Entity{{1, MESSAGE_IMPROVER_BUYHOUSE}}));
    Send(house(kBrownA, false));
    EXPECT_EQ(Take(), (Entity{{1, MESSAGE_IMPROVER_SELLHOUSE}}));
    Send(mortgage(kStation, true));
    Send(mortgage(kStation, false));
    EXPECT_EQ(Take(),
              (Entity{{5, MESSAGE_IMPROVER_MORTGAGEPROPERTY}, {5, MESSAGE_IMPROVER_MORTGAGEPROPERTY}}));

    // A refused change shows nothing.
    Send(house(kLightA, true));
    EXPECT_TRUE(Take().empty());

    // Group sales tell the square of each building sold; group buys nothing.
    game.rules.mEvenlyBuildHouses = FREE_BUILD;
    Levels(2, 0);
    Send(Packet(TenuraTransactionType::BUY_SELL_HOUSE_SET, {0, kBrownA, 1, 0}));
    EXPECT_EQ(Take(), (Entity{{1, MESSAGE_IMPROVER_SELLHOUSE}, {1, MESSAGE_IMPROVER_SELLHOUSE}}));
    Send(Packet(TenuraTransactionType::BUY_SELL_HOUSE_SET, {0, kBrownA, 1, 1}));
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 1);
    EXPECT_TRUE(Take().empty());

    // A batch goes to the screen only.
    Send(Batch(0, {Word(kStation, kMortgage), Word(kBrownB, kBuy, 1)}));
    EXPECT_TRUE(Prop(kStation).m_Mortgaged);
    EXPECT_TRUE(Take().empty());
}

TEST_F(BuildingMessagesTest, APersonsChangesGoToTheScreenNotTheSquare)
{
    P(0).SetPlayerType(Tenz::ePT_Human);
    Send(Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {0, kBrownA, 1, 1}));
    Send(Packet(TenuraTransactionType::PROPERTY_MORTGAGED, {kStation, 1}));
    EXPECT_EQ(Prop(kBrownA).GetLevel(), 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(BuildingMessagesTest, ABuildingAnnouncementNamesHouseOrHotel)
{
    using namespace Tenz;
    Send(Packet(TenuraTransactionType::BUILD_HOUSES, {0, 1, 1}));
    Levels(5, 5);
    Send(Packet(TenuraTransactionType::BUILD_HOUSES, {0, 3, 1}));
    EXPECT_EQ(scene.messages, (std::vector<std::string>{"T_BoughtHouse", "T_BoughtHotel"}));
    EXPECT_EQ(Take(), (Entity{{1, MESSAGE_IMPROVER_BUYHOUSE}, {3, MESSAGE_IMPROVER_BUYHOUSE}}));
    EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::BUY_HOUSE);
    Send(Packet(TenuraTransactionType::BUILD_HOUSES, {0, 40, 1})); // no such square
    EXPECT_TRUE(Take().empty());
}

} // namespace

namespace
{

// Properties of the light-blue group by property index (squares 6, 8, 9).
constexpr u32 kLightB = 4;
constexpr u32 kLightC = 5;

std::vector<u32> ClientTypes(u32 seat)
{
    std::vector<u32> out;
    Tenz::cSharedMemoryPacketHandler reader;
    (void)reader.Init(true, Tenz::kFirstClientUID + seat);
    u32 sender = 0;
    Tenz::cPacketHandler::sPacket packet;
    while (reader.ReceiveMsg(sender, packet))
        out.push_back(packet.uiMessageID);
    return out;
}

TEST_F(BuildingTest, AGroupSplitWithItsBuildingsTakesChangesThatRaiseNoBuilding)
{
    // A trade under the traded-buildings rule left a house on square 8 while
    // square 6 stays with seat 1.
    game.rules.mEvenlyBuildHouses = FREE_BUILD;
    game.Give(0, 8);
    game.Give(0, 9);
    Prop(kLightB).SetLevel(1);
    const auto mortgage = [](u32 property) {
        return Packet(TenuraTransactionType::PROPERTY_MORTGAGED, {property, 1u});
    };
    const auto house = [](u32 property, bool buy) {
        return Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {0, property, 1, buy ? 1u : 0u});
    };
    Send(mortgage(kLightC));
    EXPECT_TRUE(Prop(kLightC).m_Mortgaged);
    Send(house(kLightB, true)); // a building raised on a split group
    EXPECT_EQ(Prop(kLightB).GetLevel(), 1);
    Send(house(kLightB, false));
    EXPECT_EQ(Prop(kLightB).GetLevel(), 0);
}

TEST_F(BuildingTest, AComputerSeatsRefusedChangeEndsItsCheckInsteadOfAskingAgain)
{
    P(0).SetPlayerType(Tenz::ePT_AI);
    MakeLocal(0);
    (void)P(0).SetTurnState(eTQPlayerTurnState::AI_ACCOUNTS_BUILD_HOUSES);
    sim.SetAllPlayerReady(false);
    const auto house = [](u32 property) {
        return Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {0, property, 1, 1u});
    };
    // Refused (seat 1's square): the same check would get the same answer.
    Send(house(kLightA));
    EXPECT_EQ(ClientTypes(0), std::vector<u32>{});
    EXPECT_TRUE(sim.m_SimPlayers[0].m_bReady);

    // Carried out: the check is asked again.
    sim.SetAllPlayerReady(false);
    Send(house(kBrownA));
    EXPECT_EQ(ClientTypes(0), std::vector<u32>{TenuraTransactionType::AI_BUILD_HOUSES_CHECK});
    EXPECT_FALSE(sim.m_SimPlayers[0].m_bReady);
}

// Raising a debt automatically, a seat whose group sale is refused would only
// ask for the same sale again (the choice is the same on the same board): its
// raising ends, and the settlement decides. Here the light-blue group is split
// by a trade that moved its buildings, so seat 0 can sell no single house and
// the sale of the whole group would strip seat 1's square too. A person
// raises automatically when no overlay lets him raise the money by hand.
TEST_F(BuildingTest, ARefusedSaleEndsTheAutomaticRaisingOfADebt)
{
    game.rules.mTradeImproved = true;
    game.Give(0, 8);
    game.Give(0, 9);
    for (u32 property : {kBrownA, kBrownB, kStation})
        Prop(property).SetMortgaged(true);
    MakeLocal(0);
    for (const Tenz::eTQPlayerType type : {Tenz::ePT_AI, Tenz::ePT_Human})
    {
        SCOPED_TRACE(type);
        Prop(kLightA).SetLevel(3); // seat 1's
        Prop(kLightB).SetLevel(2);
        Prop(kLightC).SetLevel(2);
        P(0).SetPlayerType(type);
        P(0).SetMoney(10);
        (void)sim.Pay(&P(0), &P(1), 150, eTQPlayerTurnState::START_ACCOUNTS, eTQPlayerTurnState::BANKRUPT,
                      eTQPlayerTurnState::ACCOUNTS, true, type == Tenz::ePT_AI, false);
        if (type == Tenz::ePT_Human)
            sim.PlayerAccounts(0); // no overlay: the money is raised automatically
        ASSERT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::GENERATE_CASH);
        (void)ClientTypes(0);

        Send(Packet(TenuraTransactionType::BUY_SELL_HOUSE_SET, {0, kLightB, 1, 0u}));
        EXPECT_EQ(Prop(kLightA).GetLevel(), 3);
        EXPECT_EQ(Prop(kLightB).GetLevel(), 2);
        EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::GENERATE_CASH);
        EXPECT_EQ(ClientTypes(0), std::vector<u32>{});
        EXPECT_TRUE(sim.m_SimPlayers[0].m_bReady);
        sim.PlayerGenerateCash(0);
        EXPECT_EQ(P(0).m_ePlayerState, eTQPlayerTurnState::SETTLE_DEBT);
        sim.m_MoneyTransaction.Reset();
    }
}

} // namespace
