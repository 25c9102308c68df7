#include <gtest/gtest.h>

#include <memory>

#include "game/TQGameScene.h"
#include "game/TQGameSceneMessageBox.h"
#include "input/InputManManager.h"
#include "platform/wpad/WPADHost.h"
#include "rules/NextWork.h"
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
        gTQGameSceneMessageBox = cTQGameSceneMessageBox();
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

// The seat taps accept on its remote while the round waits for it: the input
// module reads it pressed on even frames and released on odd ones. A tap's
// release is work due on the next frame, so a table skipping idle frames steps
// it and the next tap reads as a press again; once the seat has nothing to
// accept the remote stays released and nothing waits.
TEST_F(ScriptedHumanBuilding, TheSeatTapsAcceptOnItsRemote)
{
    constexpr u32 kStartMs = 1000;
    constexpr u32 kFrameMs = 40;
    WPADHostReset();
    Jx::Input::InputManManager input;
    input.SetPlayerToControllerMapProfileGame(kSeat, 2);
    const cTQGameScene scene;
    TableSim::TableRemotes remotes;
    ASSERT_TRUE(remotes.Start(1u << kSeat, -1, kStartMs, kFrameMs));
    const auto at = [](u32 frame) { return kStartMs + frame * kFrameMs; };
    const auto step = [&](u32 frame)
    {
        remotes.SetNow(at(frame));
        human.FeedController(frame, scene, -1, remotes);
        remotes.Step(at(frame));
        const Jx::Input::ControllerState& state = input.GetControllerState(2);
        const bool on = state.mState[cTQCPlayerClient::kSlotAccept] != 0.0f;
        EXPECT_EQ(state.mChangedOn[cTQCPlayerClient::kSlotAccept], on) << frame;
        return on;
    };
    client.m_CurrentTransaction = TT::C_BEGIN_ROUND;
    for (u32 frame = 0; frame < 5; ++frame)
        EXPECT_EQ(step(frame), frame % 2 == 0) << frame;
    EXPECT_TRUE(input.ControllerConnected(2));
    // The tap of frame 4 ends on frame 5, which is due; after it nothing is.
    client.m_CurrentTransaction = cTQCClient::kNoTransaction;
    EXPECT_EQ(remotes.NextWork(at(5)), at(5));
    EXPECT_FALSE(step(5));
    EXPECT_EQ(remotes.NextWork(at(6)), Tenz::kNoWork);
    // Frames 6 and 7 skipped; the round of frame 8 reads a fresh press.
    client.m_CurrentTransaction = TT::C_BEGIN_ROUND;
    EXPECT_TRUE(step(8));
    client.m_CurrentTransaction = cTQCClient::kNoTransaction;
    for (u32 frame = 9; frame < 12; ++frame)
        EXPECT_FALSE(step(frame)) << frame;
    remotes.Stop();
    WPADHostReset();
}

} // namespace
