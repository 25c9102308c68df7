// The trade records and the accounts manager: clearing and loading records,
// turning a received trade round for the answer, answering and proposing
// through a seat's client (or not, without one), and the simulator recording
// each processed trade record in the manager.
#include <gtest/gtest.h>

#include <vector>

#include "game/TQGameSceneBoard.h"
#include "game/world/ManagerTenuraAccount.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCClient.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/rules/clients/ClientTestSupport.h"

using namespace ClientTest;
using namespace Tenz;
namespace TT = TenuraTransactionType;

namespace
{

// A client that decides nothing: its input is the constant -1 and its other hooks are empty. What
// a test finds in the queue therefore comes from the accounts manager's calls, not from the
// client's own play.
class QuietClient final : public cTQCClient
{
public:
    void PromptPlayer(f32) override {}
    s32 GetPlayerInput() override { return -1; }
    void InternalUpdate() override {}
    void InternalEndCurrentTask() override {}
};

// One call of the timer listener, copied field by field so that it can be examined after the call
// has returned.
struct TimerMessage
{
    u32 message;
    u32 type;
    s32 player;
    const cTQCClient* client;
};
// Kept outside the fixture because the listener is a free function with no fixture to reach. SetUp
// empties it, so one test's messages do not count in the next.
std::vector<TimerMessage> g_TimerMessages;

void RecordTimerMessage(u32 message, const Entities::DecisionTimerData& data)
{
    g_TimerMessages.push_back({message, data.m_TransactionType, data.m_PlayerId, data.m_pClient});
}

// Builds a mask with one bit per property number: {1, 3} gives 2 | 8 = 10 and {7} gives 128.
// Numbers must lie between 0 and 31, because a wider shift of a u32 is undefined. An empty list
// gives 0, and a repeated number changes nothing since the bits are ORed.
u32 Bits(std::initializer_list<s32> properties)
{
    u32 bits = 0;
    for (s32 p : properties)
        bits |= 1u << p;
    return bits;
}

// Ties the receiver to player 2 but puts it in no seat of the accounts manager. Tests that need a
// seat client call SetSeatClient themselves, and some put the receiver in a seat whose number is
// not its player's.
class AccountsTrade : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        g_TimerMessages.clear();
        // The listener belongs to the class and not to this accounts object, so TearDown has to
        // take it out again or it would outlast the test.
        Entities::ManagerTenuraAccount::SetDecisionTimerListener(&RecordTimerMessage);
        ASSERT_TRUE(receiver.Init());
        ASSERT_TRUE(receiver.SetupSeat(2, nullptr, &game.state));
        accounts.Initialize();
    }
    void TearDown() override
    {
        Entities::ManagerTenuraAccount::SetDecisionTimerListener(nullptr);
        // Closed before the base fixture is torn down, the reverse of the order in SetUp.
        receiver.Deinit();
        cTQCClient::SetGameSetup(nullptr, false);
        TransportTest::TearDown();
    }

    // Player 0 offers 50 and properties 1 and 3 for player 2's property 7.
    void ReceiveOffer()
    {
        // After the money come mNumGOJ, the client and the proposal, accept and decline flags, of
        // which only the first is set. The client is null, so a client found in the record later
        // was put there by the manager.
        accounts.mTradeData.Initialise(0, 2, Bits({1, 3}), Bits({7}), 50, 1, nullptr, true, false, false);
    }
    // A running count, so tests compare it before and after a step instead of expecting a fixed
    // number.
    [[nodiscard]] u32 Animations() const
    {
        return cTQGameSceneBoard::GetSingleton()->GetAvatarAnimationCount();
    }

    StateTest::Game game;
    QuietClient receiver;
    SimulatorEnd sim;
    Entities::ManagerTenuraAccount accounts;
};

TEST_F(AccountsTrade, ClearKeepsTheSideBitsAndTheMoneyFlagAndInitialiseClearsTheWait)
{
    TenzTradeData data;
    // Gives the fields values that differ from the cleared ones, so that what Clear resets can be
    // told from what it leaves alone.
    data.Initialise(1, 3, 5, 6, 70, 2, &receiver, true, true, true);
    data.mbMoneyFromPlayer = true;
    data.mFromBits = 0x11;
    data.mToBits = 0x22;
    data.mbWaitingForAccounts = true;
    const TenzTradeData copy = data;
    EXPECT_EQ(copy.mpClient, &receiver);
    EXPECT_EQ(copy.mToBits, 0x22u);

    data.Clear();
    EXPECT_EQ(data.mpClient, nullptr);
    EXPECT_EQ(data.mFromPlayerID, -1);
    EXPECT_EQ(data.mToPlayerID, -1);
    // ORing two values gives 0 only if both are 0, so one check covers both lists. The next line
    // does the same for the money and mNumGOJ.
    EXPECT_EQ(data.mFromPropertyList.m_PropertyList | data.mToPropertyList.m_PropertyList, 0u);
    EXPECT_EQ(data.mMoney | data.mNumGOJ, 0);
    EXPECT_FALSE(data.mbWaitingForAccounts || data.mbProposalOffer || data.mbAcceptOffer ||
                 data.mbDeclineOffer);
    // These three outlive Clear, so a record that is used again still carries their old values
    // until something sets them.
    EXPECT_TRUE(data.mbMoneyFromPlayer);
    EXPECT_EQ(data.mFromBits, 0x11u);
    EXPECT_EQ(data.mToBits, 0x22u);

    // Clear has already ended the wait, so it is switched on again to show that Initialise ends it
    // by itself.
    data.mbWaitingForAccounts = true;
    data.Initialise(2, 0, 1, 2, -5, -1, nullptr, false, true, false);
    EXPECT_FALSE(data.mbWaitingForAccounts);
    EXPECT_EQ(data.mFromPropertyList.m_PropertyList, 1u);
    EXPECT_EQ(data.mToPropertyList.m_PropertyList, 2u);
    // Negative amounts are stored as given, without clamping to zero.
    EXPECT_EQ(data.mMoney, -5);
    EXPECT_EQ(data.mNumGOJ, -1);
    EXPECT_TRUE(data.mbAcceptOffer);
}

TEST_F(AccountsTrade, AnsweringARecordPlaysTheActivePlayersReaction)
{
    struct Case
    {
        bool decline;
        bool value;
        const char* animation; // null: none plays
    };
    // Only setting a flag to true plays a reaction. Setting it to false stores the value and
    // leaves the animation count alone, for accepting and declining alike.
    const Case cases[] = {
        {false, true, "Happy"},
        {true, true, "Sad"},
        {false, false, nullptr},
        {true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        TenzTradeData data;
        const u32 before = Animations();
        if (c.decline)
            data.SetDeclineOffer(c.value);
        else
            data.SetAcceptOffer(c.value);
        EXPECT_EQ(c.decline ? data.mbDeclineOffer : data.mbAcceptOffer, c.value);
        const auto& last = cTQGameSceneBoard::GetSingleton()->GetLastAvatarAnimation();
        if (c.animation == nullptr)
        {
            // The count has to prove that nothing played, because the last animation is still the
            // one from an earlier case.
            EXPECT_EQ(Animations(), before) << c.decline << c.value;
            continue;
        }
        EXPECT_EQ(Animations(), before + 1);
        EXPECT_STREQ(last.m_Name, c.animation);
        // The setters are given no player, and the animation carries -1 instead of a seat number.
        EXPECT_EQ(last.m_Player, -1);
        EXPECT_TRUE(last.m_bValue);
    }
}

TEST_F(AccountsTrade, AccountsClearKeepsTheTradingPlayerListAndOtherFlags)
{
    TenzAccountsData data;
    data.mpClient = &receiver;
    data.mTradingPlayerID = 3;
    data.mPlayerOwedID = 1;
    data.mAmountOwed = 400;
    data.mPropertyList.m_PropertyList = 9;
    data.mbInitialised = data.mbActive = data.mbGoingTrading = data.mbRestart = true;
    data.mbDataDirty = data.mbTradingMode = data.mbLeavingTrading = data.mbCanBankrupt = true;
    // This is a partial reset: it ends the debt and the running state, but the trading player, the
    // property list and four of the flags stay. Code that needs those gone cannot rely on it.
    data.Clear();
    EXPECT_EQ(data.mpClient, nullptr);
    EXPECT_EQ(data.mPlayerOwedID, -1);
    EXPECT_EQ(data.mAmountOwed, 0);
    EXPECT_FALSE(data.mbInitialised || data.mbActive || data.mbGoingTrading || data.mbRestart);
    EXPECT_EQ(data.mTradingPlayerID, 3);
    EXPECT_EQ(data.mPropertyList.m_PropertyList, 9u);
    EXPECT_TRUE(data.mbDataDirty && data.mbTradingMode && data.mbLeavingTrading && data.mbCanBankrupt);
}

TEST_F(AccountsTrade, AGamesEndClearsTheAccountsOutOfTradingAndBothRecords)
{
    ReceiveOffer();
    // Both records are filled, so the loop at the end shows that each one is cleared.
    accounts.mTradeDataAsReceived = accounts.mTradeData;
    accounts.SetupForTrade();
    accounts.mAccountsData.mTradingPlayerID = 2;
    accounts.mAccountsData.mPropertyList.m_PropertyList = 5;
    // Goes further than the Clear of the accounts data alone, which keeps the trading mode, the
    // trading player and the property list.
    accounts.ClearForGameEnd();
    EXPECT_FALSE(accounts.mAccountsData.mbTradingMode);
    EXPECT_EQ(accounts.mAccountsData.mTradingPlayerID, -1);
    EXPECT_EQ(accounts.mAccountsData.mPropertyList.m_PropertyList, 0u);
    for (const TenzTradeData* record : {&accounts.mTradeData, &accounts.mTradeDataAsReceived})
    {
        EXPECT_EQ(record->mFromPlayerID, -1);
        EXPECT_EQ(record->mMoney, 0);
    }
}

TEST_F(AccountsTrade, ReversingTurnsTheTradeRoundAndFindsTheReceiversReadyClient)
{
    QuietClient unbound; // not ready: no player
    ASSERT_TRUE(unbound.Init());
    // The client is found by the player it plays, not by its seat number. Seat 0 holds a client
    // without a player, which has to be passed over to reach the one in seat 1.
    accounts.SetSeatClient(0, &unbound);
    accounts.SetSeatClient(1, &receiver);
    ReceiveOffer();
    // Two different values, so that a swap would show. The side bits stay in place although the
    // players and the property lists change sides.
    accounts.mTradeData.mFromBits = 4;
    accounts.mTradeData.mToBits = 8;
    // Positive money goes from the from-player to the to-player. Player 0 giving 50 with
    // properties 1 and 3 for property 7 becomes player 2 giving property 7 for 1 and 3, with the
    // money at -50.
    accounts.ReverseToFromData();
    const TenzTradeData& t = accounts.mTradeData;
    EXPECT_EQ(t.mFromPlayerID, 2);
    EXPECT_EQ(t.mToPlayerID, 0);
    EXPECT_EQ(t.mMoney, -50);
    EXPECT_EQ(t.mNumGOJ, -1);
    EXPECT_EQ(t.mFromPropertyList.m_PropertyList, Bits({7}));
    EXPECT_EQ(t.mToPropertyList.m_PropertyList, Bits({1, 3}));
    EXPECT_FALSE(t.mbProposalOffer || t.mbAcceptOffer || t.mbDeclineOffer);
    EXPECT_EQ(t.mFromBits, 4u);
    EXPECT_EQ(t.mToBits, 8u);
    EXPECT_EQ(t.mpClient, &receiver); // seat 1 holds player 2's client
    // Closed here because TearDown closes only the fixture's receiver.
    unbound.Deinit();

    // The most negative amounts have no negative: they turn into the largest.
    accounts.mTradeData.Initialise(0, 2, 0, 0, static_cast<s32>(0x80000000u), static_cast<s32>(0x80000000u),
                                   nullptr, true, false, false);
    accounts.ReverseToFromData();
    // The negative of -2147483648 would be 2147483648, one more than an s32 holds, so the result
    // stops at 2147483647. Turning such a record round twice does not give the first amount back.
    EXPECT_EQ(accounts.mTradeData.mMoney, 0x7fffffff);
    EXPECT_EQ(accounts.mTradeData.mNumGOJ, 0x7fffffff);
}

TEST_F(AccountsTrade, AnswersGoOutThroughTheReceiversClientWithTheTimerHidden)
{
    struct Case
    {
        bool accept;
        const char* animation;
        cTQCClient::eTransaction request; // the receiver's before the answer
        cTQCClient::eTransaction after;   // and after it
    };
    // Every entity hears the hide message too.
    std::vector<ModuleTest::Heard> heard;
    // Declared after the vector, so it is destroyed first: the listener module inside it writes to
    // that vector.
    Entities::ManagerEntity entities;
    ASSERT_EQ(entities.Init(), eCALL_SUCCESS);
    auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(std::string("TimerListener")));
    // Listens for message 67 alone, the same id the timer listener must report below. One hide is
    // thus seen by two routes.
    blueprint->AddBlueprintModule(new ModuleTest::ListenerBlueprint({67}, heard));
    entities.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    cMatrix at;
    at.BuildIdentity();
    const SmallString name{std::string("Timer")};
    ASSERT_NE(entities.CreateEntity("TimerListener", &at, &name, false, true, true), Entities::kNoEntity);
    constexpr cTQCClient::eTransaction kNone = cTQCClient::kNoTransaction;
    // The answer ends the offer's request; a request of another kind is not
    // the offer's to end.
    for (const Case& c :
         {Case{true, "Happy", TT::SEND_TRADE_OFFER, kNone}, Case{false, "Sad", TT::SEND_TRADE_OFFER, kNone},
          Case{false, "Sad", TT::C_BEGIN_ROUND, TT::C_BEGIN_ROUND}})
    {
        // Emptied for each case, because the checks below expect exactly one message per answer.
        g_TimerMessages.clear();
        heard.clear();
        accounts.SetSeatClient(2, &receiver);
        receiver.m_CurrentTransaction = c.request;
        // Loaded anew each time, since an answer turns the record round. Without this the second
        // case would turn the first case's answer back into player 0's side.
        ReceiveOffer();
        if (c.accept)
            accounts.AcceptTrade();
        else
            accounts.RejectTrade();
        EXPECT_EQ(accounts.mTradeData.mbAcceptOffer, c.accept);
        EXPECT_EQ(accounts.mTradeData.mbDeclineOffer, !c.accept);
        EXPECT_FALSE(accounts.mTradeData.mbProposalOffer);
        EXPECT_STREQ(cTQGameSceneBoard::GetSingleton()->GetLastAvatarAnimation().m_Name, c.animation);
        ASSERT_EQ(g_TimerMessages.size(), 1u);
        EXPECT_EQ(g_TimerMessages[0].message, 67u);
        // The timer message names the offer that was being answered, while the packet that goes
        // out is a PROPOSE_TRADE_OFFER.
        EXPECT_EQ(g_TimerMessages[0].type, static_cast<u32>(TT::SEND_TRADE_OFFER));
        EXPECT_EQ(g_TimerMessages[0].player, 2) << "the countdown of the player who answers";
        EXPECT_EQ(g_TimerMessages[0].client, nullptr);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, 67);
        EXPECT_EQ(heard[0].sender, 0xFFFFFFFFu);

        const std::vector<Reply> replies = sim.Drain();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, static_cast<u32>(TT::PROPOSE_TRADE_OFFER));
        EXPECT_EQ(replies[0].sender, static_cast<u32>(receiver.GetClientID()));
        TransactionHelper::sCTradeOffer sent;
        ASSERT_EQ(TransactionHelper::Get(replies[0].data, sent), Tenz::ePayloadResult::Ok);
        // The answer travels already turned round: player 2, who received the offer, is now the
        // from side, and the lists and amounts follow.
        EXPECT_EQ(sent.FromPlayerID, 2u);
        EXPECT_EQ(sent.ToPlayerID, 0u);
        EXPECT_EQ(sent.GivePropertyList, Bits({7}));
        EXPECT_EQ(sent.WantPropertyList, Bits({1, 3}));
        EXPECT_EQ(sent.Money, -50);
        EXPECT_EQ(sent.NumGOJ, -1);
        // An acceptance has bAccept alone set, and a refusal has both flags false.
        EXPECT_FALSE(sent.bOffer);
        EXPECT_EQ(sent.bAccept, c.accept);
        EXPECT_EQ(receiver.m_CurrentTransaction, c.after);
    }
    // The last case leaves its request pending, and the receiver should be idle again when
    // TearDown closes it.
    receiver.m_CurrentTransaction = cTQCClient::kNoTransaction;
}

TEST_F(AccountsTrade, WithoutAReadyClientForTheReceiverAnAnswerChangesOnlyTheData)
{
    QuietClient unbound;
    ASSERT_TRUE(unbound.Init());
    accounts.SetSeatClient(0, &receiver); // ready, but it plays player 2
    accounts.SetSeatClient(2, &unbound);
    // The offer went to player 1, whose seat has no client.
    accounts.mTradeData.Initialise(0, 1, Bits({1}), 0, 20, 0, nullptr, true, false, false);
    const u32 animations = Animations();
    // The record is turned round before a client is needed, so the from-player becomes 1 and 20
    // becomes -20. The accept flag, the animation, the timer message and the packet all depend on
    // a client and do not happen.
    accounts.AcceptTrade();
    EXPECT_EQ(accounts.mTradeData.mFromPlayerID, 1);
    EXPECT_EQ(accounts.mTradeData.mMoney, -20);
    EXPECT_EQ(accounts.mTradeData.mpClient, nullptr);
    EXPECT_FALSE(accounts.mTradeData.mbAcceptOffer);
    EXPECT_TRUE(g_TimerMessages.empty());
    EXPECT_TRUE(sim.Drain().empty());
    EXPECT_EQ(Animations(), animations);

    // Player 2's seat client exists but is not ready.
    ReceiveOffer();
    // Seat 0 is emptied because its client plays player 2 and would be found for this offer. That
    // leaves only the unready client in seat 2.
    accounts.SetSeatClient(0, nullptr);
    accounts.RejectTrade();
    EXPECT_EQ(accounts.mTradeData.mpClient, nullptr);
    EXPECT_FALSE(accounts.mTradeData.mbDeclineOffer);
    EXPECT_TRUE(g_TimerMessages.empty());
    EXPECT_TRUE(sim.Drain().empty());
    unbound.Deinit();
}

TEST_F(AccountsTrade, ProposingEndsTheHandOverAndSendsOnlyWithAClient)
{
    struct Case
    {
        cTQCClient* client;
        cTQCClient::eTransaction request; // the client's before the proposal
        cTQCClient::eTransaction after;   // and after it
    };
    // A counter-offer answers the offer the client was asked about; a
    // proposal from the accounts leaves the accounts' request to them.
    for (const Case& c : {Case{nullptr, TT::ACCOUNTS, TT::ACCOUNTS},
                          Case{&receiver, TT::SEND_TRADE_OFFER, cTQCClient::kNoTransaction},
                          Case{&receiver, TT::ACCOUNTS, TT::ACCOUNTS}})
    {
        cTQCClient* client = c.client;
        receiver.m_CurrentTransaction = c.request;
        // Both flags start opposite to what ProposeTrade must leave, so the change shows in each
        // case, with a client or without.
        accounts.mAccountsData.mbGoingTrading = true;
        accounts.mAccountsData.mbLeavingTrading = false;
        // Loaded as an accepted record, so that ProposeTrade itself has to set the proposal flag
        // and drop the accept flag.
        accounts.mTradeData.Initialise(2, 1, Bits({7}), Bits({2}), -30, 0, client, false, true, false);
        accounts.ProposeTrade();
        EXPECT_FALSE(accounts.mAccountsData.mbGoingTrading);
        EXPECT_TRUE(accounts.mAccountsData.mbLeavingTrading);
        const std::vector<Reply> replies = sim.Drain();
        if (client == nullptr)
        {
            EXPECT_TRUE(replies.empty());
            EXPECT_TRUE(accounts.mTradeData.mbAcceptOffer); // untouched without a client
            continue;
        }
        EXPECT_TRUE(accounts.mTradeData.mbProposalOffer);
        EXPECT_FALSE(accounts.mTradeData.mbAcceptOffer);
        ASSERT_EQ(replies.size(), 1u);
        TransactionHelper::sCTradeOffer sent;
        ASSERT_EQ(TransactionHelper::Get(replies[0].data, sent), Tenz::ePayloadResult::Ok);
        // Unlike an answer, a proposal goes out as it stands: player 2 still gives property 7 for
        // property 2 and the money stays -30.
        EXPECT_EQ(sent.FromPlayerID, 2u);
        EXPECT_EQ(sent.ToPlayerID, 1u);
        EXPECT_EQ(sent.GivePropertyList, Bits({7}));
        EXPECT_EQ(sent.WantPropertyList, Bits({2}));
        EXPECT_EQ(sent.Money, -30);
        EXPECT_TRUE(sent.bOffer);
        EXPECT_FALSE(sent.bAccept);
        EXPECT_EQ(receiver.m_CurrentTransaction, c.after);
    }
    receiver.m_CurrentTransaction = cTQCClient::kNoTransaction;
}

TEST_F(AccountsTrade, TheSimulatorRecordsEveryProcessedTradeRecordWhileTheManagerLives)
{
    cTQCSimulator simulator;
    ASSERT_TRUE(simulator.Init(&game.state, kFirstSimulatorID));
    TransactionHelper::sCTradeOffer offer;
    offer.FromPlayerID = 1;
    offer.ToPlayerID = 3;
    offer.GivePropertyList = Bits({4});
    offer.WantPropertyList = Bits({5, 6});
    offer.Money = -75;
    offer.NumGOJ = 1;
    offer.bOffer = false;
    offer.bAccept = true;
    cPacketHandler::sPacket packet;
    packet.uiMessageID = TT::SEND_TRADE_OFFER;
    packet.mData = Payload(offer);
    // Leftovers from an earlier trade. Recording the packet has to replace the whole record,
    // including the client and the decline flag.
    accounts.mTradeData.mpClient = &receiver;
    accounts.mTradeData.mbDeclineOffer = true;

    // The simulator is handed no manager here; it reaches one through the installed trade
    // recorder.
    simulator.ProcessTradeOffer(packet);
    for (const TenzTradeData* t : {&accounts.mTradeData, &accounts.mTradeDataAsReceived})
    {
        EXPECT_EQ(t->mpClient, nullptr);
        EXPECT_EQ(t->mFromPlayerID, 1);
        EXPECT_EQ(t->mToPlayerID, 3);
        EXPECT_EQ(t->mFromPropertyList.m_PropertyList, Bits({4}));
        EXPECT_EQ(t->mToPropertyList.m_PropertyList, Bits({5, 6}));
        EXPECT_EQ(t->mMoney, -75);
        EXPECT_EQ(t->mNumGOJ, 1);
        // The flags come from the packet: bOffer false and bAccept true arrive as no proposal and
        // an acceptance.
        EXPECT_FALSE(t->mbProposalOffer);
        EXPECT_TRUE(t->mbAcceptOffer);
        EXPECT_FALSE(t->mbDeclineOffer);
    }

    {
        // The inner block ends this manager's life before the last check. While it lives, the
        // outer manager records nothing and keeps -75 from the first packet.
        Entities::ManagerTenuraAccount other;
        other.Initialize(); // the newest manager records
        offer.Money = 5;
        // The packet holds bytes built from the offer, so a changed field counts only after the
        // payload is built again.
        packet.mData = Payload(offer);
        simulator.ProcessTradeOffer(packet);
        EXPECT_EQ(other.mTradeDataAsReceived.mMoney, 5);
        EXPECT_EQ(accounts.mTradeDataAsReceived.mMoney, -75);
    }
    // A destroyed manager is no longer reached.
    EXPECT_EQ(iTQPresenterTradeRecorder::GetInstalled(), nullptr);
    // Processing has to work with no recorder installed. The outer manager is not put back when
    // the newer one goes, so it keeps -75 although the packet now carries 5.
    simulator.ProcessTradeOffer(packet);
    EXPECT_EQ(accounts.mTradeDataAsReceived.mMoney, -75);
}

} // namespace
