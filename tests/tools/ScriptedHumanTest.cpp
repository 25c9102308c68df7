#include <gtest/gtest.h>

#include <memory>

#include "game/TQGameScene.h"
#include "game/TQHeadlessMessageBox.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/TQCPlayerClient.h"
#include "tests/rules/clients/ClientTestSupport.h"
#include "tools/TableSeats.h"

using namespace ClientTest;
using namespace Tenz;
namespace TT = TenuraTransactionType;

namespace
{

// The scripted human's building on an accounts packet: only while it owes
// nothing and its cash covers the building and the reserve.
class ScriptedHumanBuilding : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        cTQHeadlessMessageBox::GetSingleton()->Reset();
        ASSERT_TRUE(client.Init());
        ASSERT_TRUE(client.SetupPlayerSeat(kSeat, nullptr, &game.state));
        game.Give(kSeat, 1);
        game.Give(kSeat, 3);
        human.Bind(&client, &game.state, sim.get(), kSeat);
    }
    void TearDown() override
    {
        client.Deinit();
        TransportTest::TearDown();
    }

    // Sends the accounts packet and answers how many buildings the seat asked for.
    int BuildingsAsked()
    {
        EXPECT_TRUE(simulatorEnd.Send(static_cast<u32>(client.GetClientID()), TT::ACCOUNTS));
        client.Update();
        human.Decide();
        int asked = 0;
        for (const Reply& r : simulatorEnd.Drain())
            asked += r.type == TT::BUY_SELL_HOUSE ? 1 : 0;
        return asked;
    }

    static constexpr s32 kSeat = 1;
    StateTest::Game game;
    cTQCPlayerClient client;
    SimulatorEnd simulatorEnd;
    std::unique_ptr<cTQCSimulator> sim = std::make_unique<cTQCSimulator>();
    TableSim::ScriptedHuman human;
};

TEST_F(ScriptedHumanBuilding, BuildsOnlyWithoutDebtAndWithCashToSpare)
{
    const s32 cost = game.OnSquare(1).GetCostOfNextUpgrade();
    ASSERT_GT(cost, 0);
    const s32 enough = cost + TableSim::ScriptedHuman::kBuildReserve;
    struct Case
    {
        const char* what;
        s32 cash;
        s32 debtor; // the seat whose payment waits, -1 none
        s32 debt;
        int asked;
    };
    const Case cases[] = {
        {"owes nothing, cash to spare", 1000, -1, 0, 1},
        {"exactly the building and the reserve", enough, -1, 0, 1},
        {"one short of the reserve", enough - 1, -1, 0, 0},
        {"its own payment waits while cash is raised", 1000, kSeat, 950, 0},
        {"another seat's payment waits", 1000, 2, 950, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.Player(kSeat).SetMoney(c.cash);
        sim->m_MoneyTransaction.Reset();
        if (c.debtor >= 0)
        {
            sim->m_MoneyTransaction.m_pPayer = &game.Player(c.debtor);
            sim->m_MoneyTransaction.m_pPayee = &game.Player(0);
            sim->m_MoneyTransaction.m_Amount = c.debt;
        }
        // A packet between two accounts packets: each is a new accounts step.
        EXPECT_TRUE(simulatorEnd.Send(static_cast<u32>(client.GetClientID()), TT::CONTINUE));
        client.Update();
        human.Decide();
        static_cast<void>(simulatorEnd.Drain());
        EXPECT_EQ(BuildingsAsked(), c.asked);
    }
}

// Every trade offer is answered with a refusal, also an offer that follows
// another with nothing between (the seat's packet type is the one it saw
// last), while a packet of another type seen again leaves nothing to do.
TEST_F(ScriptedHumanBuilding, EveryTradeOfferIsRefusedAlsoTwoInARow)
{
    constexpr s32 kFrom = 2;
    const TransactionHelper::sCTradeOffer offer{
        static_cast<u32>(kFrom), static_cast<u32>(kSeat), 0, 0, 50, 0, true, false};
    const auto refusals = [this]
    {
        int refused = 0;
        for (const Reply& r : simulatorEnd.Drain())
            refused += r.type == TT::PROPOSE_TRADE_OFFER ? 1 : 0;
        return refused;
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_TRUE(
            simulatorEnd.Send(static_cast<u32>(client.GetClientID()), TT::SEND_TRADE_OFFER, Payload(offer)));
        client.Update();
        human.Decide();
        EXPECT_EQ(refusals(), 1);
    }
    // The seat's last packet again, with no offer: no answer.
    human.Decide();
    EXPECT_EQ(refusals(), 0);
}

// The seat's controller taps accept while the round waits for it, pressed on
// even frames and released on odd ones, and reads released once the seat has
// nothing to accept, whatever it read before.
TEST_F(ScriptedHumanBuilding, TheControllerTapsAcceptWhileTheRoundWaits)
{
    Jx::Input::InputManManager input;
    input.SetPlayerToControllerMapProfileGame(kSeat, 2);
    const cTQGameScene scene;
    const auto pressed = [&input]
    {
        const Jx::Input::ControllerState& state = input.GetControllerState(2);
        const bool on = state.mState[cTQCPlayerClient::kSlotAccept] == 1.0f;
        EXPECT_EQ(state.mChangedOn[cTQCPlayerClient::kSlotAccept], on);
        return on;
    };
    client.m_CurrentTransaction = TT::C_BEGIN_ROUND;
    for (u32 frame = 0; frame < 5; ++frame)
    {
        human.FeedController(frame, scene, -1);
        EXPECT_EQ(pressed(), frame % 2 == 0) << frame;
    }
    human.FeedController(6, scene, -1);
    client.m_CurrentTransaction = cTQCClient::kNoTransaction;
    for (u32 frame = 8; frame < 11; ++frame)
    {
        human.FeedController(frame, scene, -1);
        EXPECT_FALSE(pressed()) << frame;
    }
}

// A seat with nothing to accept leaves the controller it left released alone,
// but once another seat on that controller pressed it, it releases it again.
TEST_F(ScriptedHumanBuilding, AControllerAnotherSeatPressedIsReleasedAgain)
{
    constexpr s32 kOther = 2;
    Jx::Input::InputManManager input;
    input.SetPlayerToControllerMapProfileGame(kSeat, 2);
    input.SetPlayerToControllerMapProfileGame(kOther, 2);
    const cTQGameScene scene;
    const auto pressed = [&input]
    { return input.GetControllerState(2).mState[cTQCPlayerClient::kSlotAccept] == 1.0f; };
    cTQCPlayerClient otherClient;
    otherClient.m_CurrentTransaction = TT::C_BEGIN_ROUND;
    TableSim::ScriptedHuman other;
    other.Bind(&otherClient, &game.state, sim.get(), kOther);
    client.m_CurrentTransaction = cTQCClient::kNoTransaction;

    human.FeedController(0, scene, -1);
    human.FeedController(1, scene, -1);
    EXPECT_FALSE(pressed());
    other.FeedController(2, scene, -1);
    EXPECT_TRUE(pressed());
    human.FeedController(3, scene, -1);
    EXPECT_FALSE(pressed());
    human.FeedController(4, scene, -1);
    EXPECT_FALSE(pressed());
}

} // namespace
