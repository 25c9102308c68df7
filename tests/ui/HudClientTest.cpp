// A person's client on the display and the trade screen: the round's roll
// prompt as the display's callouts and the wait for the roll, what a decision
// puts away, and an offer to the person shown on the trade screen, whose
// answer goes back to the rules engine through the person's client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/ManagerTenuraAccount.h"
#include "input/InputManManager.h"
#include "rules/clients/TQCPlayerClient.h"
#include "tests/platform/wpad/RemotePresses.h"
#include "tests/rules/clients/ClientTestSupport.h"
#include "tests/ui/HudWorld.h"
#include "ui/ModuleHudTrade.h"
#include "ui/TQClientsPresenter.h"

using namespace Entities;
namespace TT = TenuraTransactionType;

namespace
{

constexpr s32 kSeat = 0; // the person's
// These are board squares, not property numbers; trade offers need them turned into property ids
// first.
constexpr s32 kBrown = 1;
constexpr s32 kStation = 5;

// The fixture plays the rules engine's side: m_Sim sends a request to the client, the client
// handles it in its update, and the replies are drained back from m_Sim.
class HudClient : public UiTest::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        // The packet buffers come before the client's Init and are destroyed after its Deinit, so
        // they exist for as long as the client does. The installed presenter is likewise cleared
        // only once the client is down.
        Tenz::cSharedMemoryPacketHandler::CreateMessageBuffers(2048);
        Tenz::cPacketHandler::ResetClientUIDs(Tenz::kFirstSimulatorID);
        Tenz::iTQPresenterClients::Install(Tenz::cTQClientsPresenter::GetSingleton());
        BoardEntities::PlaceOne(*m_Manager, "Trade", new BlueprintModuleHudTrade());
        ASSERT_TRUE(m_Client.Init());
        // The seat needs a controller before a decision can be made with it; Press feeds the
        // controller of the same number.
        ASSERT_TRUE(m_Input.SetPlayerToControllerMapProfileGame(kSeat, kSeat));
        ASSERT_TRUE(m_Client.SetupPlayerSeat(kSeat, nullptr, &Game()));
        // The trade screen's answer has to go out through the client of the person's seat, and
        // this is where that client is made known.
        m_Accounts.SetSeatClient(kSeat, &m_Client);
        // Set by hand in place of the opening message, so that the log holds no calls from an
        // opening.
        Hud().m_IsActive = true;
    }
    void TearDown() override
    {
        m_Client.Deinit();
        Tenz::iTQPresenterClients::Install(nullptr);
        Tenz::cSharedMemoryPacketHandler::DestroyMessageBuffers();
        HudWorld::TearDown();
    }

    // This frame's controller: the slots pressed now.
    void Press(std::initializer_list<u32> slots)
    {
        m_Remotes.Buttons(kSeat, WPADTest::RemotePresses::ButtonsOfSlots(slots), 0);
    }
    // An empty result means that the request was taken but not answered yet; a later Step then
    // delivers the reply.
    std::vector<ClientTest::Reply> Request(u32 type, const std::vector<u8>& payload = {})
    {
        EXPECT_TRUE(m_Sim.Send(static_cast<u32>(m_Client.GetClientID()), type, payload));
        m_Client.Update();
        return m_Sim.Drain();
    }
    std::vector<ClientTest::Reply> Step()
    {
        m_Client.Update();
        return m_Sim.Drain();
    }

    // m_Remotes is built with a reference to m_Input, so m_Input has to be declared before it.
    Jx::Input::InputManManager m_Input;
    WPADTest::RemotePresses m_Remotes{m_Input, 1};
    ManagerTenuraAccount m_Accounts;
    Tenz::cTQCPlayerClient m_Client;
    ClientTest::SimulatorEnd m_Sim;
};

const std::vector<std::string> kRollCallouts = {"SetNumCallouts 3", "SetCallout 0 T_RollDiceHUD",
                                                "SetCallout 1 T_ShowFlybyBoard", "SetCallout 2 T_ToggleMap",
                                                "ShowCallouts"};

TEST_F(HudClient, TheRoundsPromptIsTheRollCalloutsAndADecisionPutsThemAway)
{
    struct Case
    {
        const char* what;
        u32 slot;
        u32 reply;
        bool deedHidden;
    };
    const Case cases[] = {
        {"accept rolls", Tenz::cTQCPlayerClient::kSlotAccept, TT::READY, false},
        {"decline flies over the board", Tenz::cTQCPlayerClient::kSlotDecline, TT::BEGIN_PREVIEW_FLYBY, true},
    };
    for (const Case& c : cases)
    {
        // Releases the button of the case before; still held, it could answer the new round at
        // once.
        Press({});
        Clear();
        EXPECT_TRUE(Request(TT::C_BEGIN_ROUND).empty()) << c.what;
        EXPECT_EQ(Calls(), kRollCallouts) << c.what;
        EXPECT_TRUE(Hud().m_AwaitingRoll) << c.what;
        EXPECT_TRUE(Hud().m_CalloutActive) << c.what;
        EXPECT_EQ(m_Kyv.GetRegisteredTQCPlayerClient(), &m_Client) << c.what;
        // Closing the board view while the roll is awaited brings the prompt back.
        Hud().ActivateOverlay();
        Clear();
        // The log was cleared after the view opened, and the wait is still on, so closing the view
        // has to turn the callouts on again.
        Hud().DeactivateOverlay();
        EXPECT_TRUE(Hud().m_CalloutActive) << c.what;
        EXPECT_TRUE(Step().empty()) << c.what << ": still undecided";
        EXPECT_TRUE(Hud().m_AwaitingRoll) << c.what;

        // Set by hand so that the cases differ: the roll leaves an open deed alone, while the
        // flyby over the board puts it away.
        Hud().m_ShowingDeed = true;
        Press({c.slot});
        Clear();
        const std::vector<ClientTest::Reply> r = Step();
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(r[0].type, c.reply) << c.what;
        EXPECT_FALSE(Hud().m_AwaitingRoll) << c.what;
        EXPECT_FALSE(Hud().m_CalloutActive) << c.what;
        EXPECT_FALSE(Hud().m_OverlayActive) << c.what;
        // The board view was already closed above, and that call was cleared from the log, so the
        // decision tells the movie to close it regardless.
        EXPECT_TRUE(Called("CloseBoardView")) << c.what;
        EXPECT_EQ(Called("HidePropertyDeed"), c.deedHidden) << c.what;
        EXPECT_EQ(Hud().m_ShowingDeed, !c.deedHidden) << c.what;
        // Closing the view brings the callouts back while a roll is awaited, as seen above. The
        // wait therefore has to end before the decision closes the view, or the prompt would
        // return after it was answered.
        EXPECT_FALSE(Called("ShowCallouts")) << c.what << ": the wait is over";
    }
}

TEST_F(HudClient, AJailedPlayersRoundShowsNoCalloutsAndWaitsForNothing)
{
    Player(kSeat).m_bInJail = true;
    Clear();
    const std::vector<ClientTest::Reply> r = Request(TT::C_BEGIN_ROUND);
    // The reply comes in the same update as the request, with no button pressed, so the round does
    // not stop at a prompt that the display never shows.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::READY);
    EXPECT_FALSE(Called("ShowCallouts"));
    EXPECT_FALSE(Hud().m_AwaitingRoll);
    EXPECT_FALSE(Hud().m_CalloutActive);
    Player(kSeat).m_bInJail = false;
}

TEST_F(HudClient, AnOfferToThePersonIsAnsweredOnTheTradeScreen)
{
    Give(kSeat, kBrown);
    Give(1, kStation);
    Player(kSeat).m_Money = 500;
    Player(1).m_Money = 500;
    // Seat 1 offers its station and 100 for the person's brown street.
    Tenz::TransactionHelper::sCTradeOffer offer;
    offer.FromPlayerID = 1;
    offer.ToPlayerID = kSeat;
    // The lists are bit masks with one bit for each property id, so the square number must not be
    // used as the shift.
    offer.GivePropertyList = 1u << Game().GetPropertyID(kStation);
    offer.WantPropertyList = 1u << Game().GetPropertyID(kBrown);
    // The money is signed from the sender's side: -100 is what seat 1 pays, and the answer, seen
    // from the person's side, carries +100.
    offer.Money = -100;
    offer.bOffer = true;
    for (const bool accept : {true, false})
    {
        // The rules engine records the offer, then hands it to the person.
        m_Accounts.RecordTradeOffer(offer);
        EXPECT_TRUE(Request(TT::SEND_TRADE_OFFER, ClientTest::Payload(offer)).empty()) << accept;
        ModuleHudTrade& screen = *ModuleHudTrade::GetModule();
        EXPECT_EQ(screen.m_CurrentStatus, ModuleHudTrade::TENURA_TRADE_PROPOSAL_RECEIVED) << accept;
        EXPECT_EQ(screen.m_Proposer, 1) << accept;
        EXPECT_EQ(screen.m_Receiver, kSeat) << accept;
        EXPECT_TRUE(m_Accounts.IsForTrade()) << accept;
        EXPECT_TRUE(Step().empty()) << accept << ": the screen answers";

        if (accept)
            screen.TradeAccepted();
        else
            screen.TradeRejected();
        // Drained without an update of the client: the screen's call alone must have sent the
        // answer.
        const std::vector<ClientTest::Reply> r = m_Sim.Drain();
        ASSERT_EQ(r.size(), 1u) << accept;
        EXPECT_EQ(r[0].type, TT::PROPOSE_TRADE_OFFER) << accept;
        Tenz::TransactionHelper::sCTradeOffer answer;
        ASSERT_EQ(Tenz::TransactionHelper::Get(r[0].data, answer), Tenz::ePayloadResult::Ok);
        EXPECT_EQ(static_cast<s32>(answer.FromPlayerID), kSeat) << "the answer comes from the person";
        EXPECT_EQ(answer.ToPlayerID, 1u);
        // The sides are swapped in the answer, so what seat 1 wanted is now what the person gives.
        // A refusal carries the same terms and differs only in bAccept.
        EXPECT_EQ(answer.GivePropertyList, offer.WantPropertyList);
        EXPECT_EQ(answer.Money, 100);
        EXPECT_FALSE(answer.bOffer);
        EXPECT_EQ(answer.bAccept, accept);
        EXPECT_FALSE(screen.IsShowing());
        // The client must be free again here, since the loop's second pass sends it the next
        // offer.
        EXPECT_EQ(m_Client.m_CurrentTransaction, Tenz::cTQCClient::kNoTransaction)
            << accept << ": the answer ends the offer's request";
    }
}

} // namespace
