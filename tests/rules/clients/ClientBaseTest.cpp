/*
 * Drives clients one step at a time through their message queues. A test sends a request from the
 * simulator's end, sets the decision, lets Update read the request and act on it, then drains the
 * replies and compares them. The pending request in m_CurrentTransaction links the steps: it waits
 * there until a decision ends it, and a client taking over the seat inherits it. Further tests
 * cover closing seats from the game setup, binding a seat, and raising cash, where the client is
 * called directly and picks what to mortgage or sell.
 */
#include <gtest/gtest.h>

#include "rules/clients/TQCClient.h"
#include "tests/rules/clients/ClientTestSupport.h"

using namespace ClientTest;
using namespace Tenz;
namespace TT = TenuraTransactionType;

namespace
{

// A client whose decision the test sets.
class ScriptedClient final : public cTQCClient
{
public:
    // -1 means undecided: Update then sends nothing and the request waits. Other values have no
    // fixed meaning; each kind of request reads them in its own way.
    s32 decision = -1;
    // These count the calls of the hooks, so a test can tell which ones a step reached.
    int prompts = 0;
    int ends = 0;
    int updates = 0;

    void PromptPlayer(f32) override { ++prompts; }
    s32 GetPlayerInput() override { return decision; }
    void InternalUpdate() override { ++updates; }
    void InternalEndCurrentTask() override { ++ends; }
};

class ClientBase : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        ASSERT_TRUE(client.Init());
        // Init gives the client its address, and SetupSeat then ties it to a player of the game
        // state. Both are needed before the client is ready.
        ASSERT_TRUE(client.SetupSeat(1, nullptr, &game.state));
    }
    void TearDown() override
    {
        client.Deinit();
        // The setup is shared by the whole class and held by address. One test points it at a
        // local variable, so it has to be dropped before the next test.
        cTQCClient::SetGameSetup(nullptr, false);
        TransportTest::TearDown();
    }

    // Sends a request, steps the client once with the decision and collects the
    // replies.
    std::vector<Reply> Answer(u32 type, s32 d, const std::vector<u8>& payload)
    {
        EXPECT_TRUE(sim.Send(static_cast<u32>(client.GetClientID()), type, payload));
        client.decision = d;
        // One Update both takes the request from the queue and acts on the decision, so a reply is
        // normally there to drain at once.
        client.Update();
        return sim.Drain();
    }

    StateTest::Game game;
    ScriptedClient client;
    SimulatorEnd sim;
};

TEST_F(ClientBase, InitTakesTheFirstClientAddressAndStartsIdle)
{
    // Address and player number are separate things: the client at address 2 plays player 1.
    EXPECT_EQ(client.GetClientID(), 2);
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);
    EXPECT_EQ(client.m_PlayerOwedID, -1);
    EXPECT_EQ(client.m_PrevAuctionInput[3], cTQCClient::kNoAuctionInput);
    EXPECT_EQ(client.m_MessageBuffer.m_Size, 1024);
    EXPECT_EQ(client.GetPlayer(), game.state.GetPlayer(1));
    EXPECT_TRUE(client.Ready());
}

// One row gives the request and the decision that go in, the reply that must come out, and whether
// the request is still current afterwards.
struct ReplyCase
{
    const char* what;
    u32 request;
    s32 decision;
    u32 replyType;
    u32 secondWord; // accepted flag, or the cash method; ~0u: not checked
    bool staysPending;
};

TEST_F(ClientBase, ReplyTableTurnsADecisionIntoTheRightPacket)
{
    // The same decision number changes its meaning with the request. For the jail question 1 pays
    // the fine and 2 uses the card, but once the time is up 1 uses the card and 0 pays. Where a
    // reply is always accepted, decision 0 still sends 1.
    const ReplyCase cases[] = {
        {"jail: card used", TT::USE_GET_OUT_OF_JAIL_FREE, 2, TT::USE_GET_OUT_OF_JAIL_FREE, 1, false},
        {"jail: fine paid", TT::USE_GET_OUT_OF_JAIL_FREE, 1, TT::PAY_FINE, 1, false},
        {"jail: fine refused", TT::USE_GET_OUT_OF_JAIL_FREE, 0, TT::PAY_FINE, 0, false},
        {"pay fine refused", TT::PAY_FINE, 0, TT::PAY_FINE, 0, false},
        {"time up: card", TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, 1, TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, 1,
         false},
        {"time up: bail", TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, 0, TT::PAY_FINE_TIME_UP, 1, false},
        {"time up: bail always accepted", TT::PAY_FINE_TIME_UP, 0, TT::PAY_FINE_TIME_UP, 1, false},
        {"buy", TT::BUY_PROPERTY, 1, TT::BUY_PROPERTY, 1, false},
        {"auction instead", TT::BUY_PROPERTY, 0, TT::BUY_PROPERTY, 0, false},
        {"end condition always accepted", TT::END_GAME_CONDITION_MET, 0, TT::END_GAME_CONDITION_MET, 1,
         false},
        {"continue", TT::CONTINUE, 1, TT::READY, 0, false},
        {"round: roll", TT::C_BEGIN_ROUND, 1, TT::READY, 0, false},
        {"round: fly-by", TT::C_BEGIN_ROUND, 0, TT::BEGIN_PREVIEW_FLYBY, ~0u, false},
        {"danger: manual keeps the request", TT::BANKRUPTCY_DANGER, 2, TT::GENERATE_CASH_METHOD, 0, true},
        {"danger: automatic", TT::BANKRUPTCY_DANGER, 1, TT::GENERATE_CASH_METHOD, 1, false},
        {"danger: by hand", TT::BANKRUPTCY_DANGER, 0, TT::GENERATE_CASH_METHOD, 0, false},
    };
    for (const ReplyCase& c : cases)
    {
        const std::vector<Reply> replies = Answer(c.request, c.decision, ReadyPayload(1));
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].type, c.replyType) << c.what;
        EXPECT_EQ(replies[0].sender, 2u) << c.what;
        EXPECT_EQ(replies[0].Word(0), 1u) << c.what; // the player id
        if (c.secondWord != ~0u)
        {
            EXPECT_EQ(replies[0].Word(1), c.secondWord) << c.what;
        }
        // Compares two truth values: whether the request is still current, and whether the row
        // expects that. Only the manual cash row does.
        EXPECT_EQ(client.m_CurrentTransaction == c.request, c.staysPending) << c.what;
        // Cleared by hand because the manual cash row leaves its request behind, and the next row
        // should start idle.
        client.m_CurrentTransaction = cTQCClient::kNoTransaction;
    }
}

TEST_F(ClientBase, UndecidedRequestsWaitAndChoicesWithoutPacketsAreStored)
{
    EXPECT_TRUE(Answer(TT::BUY_PROPERTY, -1, {}).empty());
    EXPECT_EQ(client.m_CurrentTransaction, TT::BUY_PROPERTY);
    // A second step with no new request: the waiting one is looked at again and still sends
    // nothing.
    client.Update();
    EXPECT_TRUE(sim.Drain().empty());

    // The decision is written to the player's state as it stands, 9 included, and no packet goes
    // out.
    EXPECT_TRUE(Answer(TT::PAY_INCOMETAX, 9, {}).empty());
    EXPECT_EQ(game.Player(1).m_bIncomeTaxChoice, 9);
    EXPECT_TRUE(Answer(TT::SPEED_DIE_BUS_CHOICE, 1, {}).empty());
    EXPECT_EQ(game.Player(1).m_SpeedDieBusChoice, 1);
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);

    // A type beyond the table is stored and answered by nothing.
    EXPECT_TRUE(Answer(80, 1, {}).empty());
    EXPECT_EQ(client.m_CurrentTransaction, 80u);
}

TEST_F(ClientBase, AuctionInputIsSentOnlyWhenItChanges)
{
    TransactionHelper::AuctionStartDataMessage start;
    start.m_NumPlayers = 4;
    start.m_TileId = 6;
    // An old input is planted so that its reset by the auction's start can be seen. Index 1 is
    // this client's own player.
    client.m_PrevAuctionInput[1] = 3;
    EXPECT_TRUE(Answer(TT::AUCTION_START_AUCTION, 2, Payload(start)).empty());
    EXPECT_EQ(client.m_PrevAuctionInput[1], cTQCClient::kNoAuctionInput);
    EXPECT_EQ(client.GetRequestedSquare(), 6);
    EXPECT_TRUE(game.state.m_AuctionClientInitialRun[1]);

    // The first input after the start is sent even if it is idle, because the reset value counts
    // as different from it.
    std::vector<Reply> r = Answer(TT::AUCTION_UPDATE_BIDS, 2, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(1), 2u); // idle
    EXPECT_TRUE(Answer(TT::AUCTION_UPDATE_BIDS, 2, {}).empty());
    // Decisions and sent words are not the same numbers: decision 1 travels as 0, decision 0 as 1,
    // and 2 or 7 as 2.
    r = Answer(TT::AUCTION_PROPAGATE_BIDS, 1, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::AUCTION_UPDATE_BIDS);
    EXPECT_EQ(r[0].Word(1), 0u); // raising
    // Sending an input does not end the request, so the client can send again when its input
    // changes.
    EXPECT_EQ(client.m_CurrentTransaction, TT::AUCTION_PROPAGATE_BIDS);
    r = Answer(TT::AUCTION_UPDATE_BIDS, 0, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(1), 1u); // lowering
    // This follows a lowering input, so idle is a change and gets sent. After an idle input, 7
    // would send nothing.
    r = Answer(TT::AUCTION_UPDATE_BIDS, 7, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(1), 2u); // anything else is idle
}

TEST_F(ClientBase, RequestsCarryTheirDataIntoTheGameStateAndMalformedOnesAreIgnored)
{
    TransactionHelper::sSelectedProperty offer;
    offer.playerID = 1;
    offer.tile = 39;
    // With decision -1 the client does not reply, which leaves only the effect of the request's
    // data to check.
    static_cast<void>(Answer(TT::BUY_PROPERTY, -1, Payload(offer)));
    EXPECT_EQ(client.GetRequestedSquare(), 39);
    // Three bytes are too few for the record, so the square stays 39 and no part of the data is
    // taken over.
    static_cast<void>(Answer(TT::BUY_PROPERTY, -1, {1, 2, 3}));
    EXPECT_EQ(client.GetRequestedSquare(), 39);

    TransactionHelper::AuctionPropagateDataMessage bids;
    bids.m_BidAmount[2] = 120;
    static_cast<void>(Answer(TT::AUCTION_PROPAGATE_STATE, -1, Payload(bids)));
    EXPECT_EQ(game.state.m_AuctionCurrentBidAmounts[2], 120u);
    // ReadyPayload serves here only to carry the number 7, which is read as the time left.
    static_cast<void>(Answer(TT::AUCTION_UPDATE_TIMER, -1, ReadyPayload(7)));
    EXPECT_EQ(game.state.m_AuctionTimeLeft, 7u);

    static_cast<void>(Answer(TT::ACCOUNTS, 1, {}));
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);

    // Compared with an earlier count, since requests before this one may have run the hook too.
    // The cancel itself needs no decision: it takes effect although the input is -1.
    const int endsBefore = client.ends;
    static_cast<void>(Answer(TT::CANCEL, -1, ReadyPayload(1)));
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);
    EXPECT_GT(client.ends, endsBefore);
}

TEST_F(ClientBase, IntroRollPromptSkipsOneDecisionStep)
{
    // The decision is there from the start, yet the first step only prompts and updates. The reply
    // comes with the second Update, which needs no new request.
    const std::vector<Reply> first = Answer(TT::ROLL_DICE_FOR_INTRO_PROMPT, 1, ReadyPayload(1));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(client.prompts, 1);
    EXPECT_EQ(client.updates, 1);
    client.Update();
    const std::vector<Reply> second = sim.Drain();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].type, TT::READY);
}

TEST_F(ClientBase, MultiTransactionTravelsCountFirstAndHoldsAtMost28Words)
{
    client.InitialiseMultiTransactionMessage();
    EXPECT_TRUE(client.AddSingleMultiTransaction(0x11));
    EXPECT_TRUE(client.AddSingleMultiTransaction(0x22));
    EXPECT_TRUE(client.SendMultiTransactionMessage());
    std::vector<Reply> r = sim.Drain();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::MULTI_PROPERTY_TRANSACTION);
    // Sixteen bytes are four words: the count 2, the player 1, then the entries 0x11 and 0x22.
    ASSERT_EQ(r[0].data.size(), 16u);
    EXPECT_EQ(r[0].Word(0), 2u);
    EXPECT_EQ(r[0].Word(1), 1u);
    EXPECT_EQ(r[0].Word(3), 0x22u);
    TransactionHelper::sMultiTransaction read;
    EXPECT_EQ(TransactionHelper::Get(r[0].data, read), ePayloadResult::Ok);

    // Starting again empties the batch, so all 28 places are free for the loop below.
    client.InitialiseMultiTransactionMessage();
    for (int i = 0; i < 28; ++i)
        EXPECT_TRUE(client.AddSingleMultiTransaction(static_cast<u32>(i)));
    // The word after the 28th is refused through the return value, so a caller that ignores it
    // would lose the entry unnoticed.
    EXPECT_FALSE(client.AddSingleMultiTransaction(99));
}

TEST_F(ClientBase, TakingOverASeatKeepsTheAddressAndThePendingRequest)
{
    TransactionHelper::sSelectedProperty offer;
    offer.tile = 11;
    static_cast<void>(Answer(TT::BUY_PROPERTY, -1, Payload(offer)));
    client.m_AmountOwed = 40;
    // The batch is left open on purpose: the new client has to take over the entry and carry on
    // from there.
    client.InitialiseMultiTransactionMessage();
    EXPECT_TRUE(client.AddSingleMultiTransaction(5));

    ScriptedClient other;
    // Given another client, Init takes over its address, player and pending work instead of
    // drawing a new address.
    ASSERT_TRUE(other.Init(&client));
    EXPECT_EQ(other.GetClientID(), client.GetClientID());
    EXPECT_EQ(other.GetPlayer(), client.GetPlayer());
    EXPECT_EQ(other.m_CurrentTransaction, TT::BUY_PROPERTY);
    EXPECT_EQ(other.GetRequestedSquare(), 11);
    EXPECT_EQ(other.m_AmountOwed, 40);
    // The batch continues in the new client's own scratch.
    EXPECT_EQ(other.m_pMultiTransactionStartBuffer, other.m_MessageBuffer.m_pBuffer);
    // The old client is closed before the batch goes on, so the steps below pass only if the new
    // client depends neither on the old buffer nor on the old client holding the address.
    client.Deinit();
    EXPECT_TRUE(other.AddSingleMultiTransaction(6));
    EXPECT_TRUE(other.SendMultiTransactionMessage());
    std::vector<Reply> r = sim.Drain();
    ASSERT_EQ(r.size(), 1u);
    // The count covers both entries, 5 from the old client and 6 from the new one.
    EXPECT_EQ(r[0].Word(0), 2u);
    EXPECT_EQ(r[0].Word(3), 6u);
    // The purchase the old client was asked about is answered by the new one, under the same
    // address 2.
    other.decision = 1;
    other.Update();
    r = sim.Drain();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].sender, 2u);
    other.Deinit();
}

// A waiting record is seen in the client's own queue only, also by the client
// that takes the seat over; a client never set up counts as having one.
TEST_F(ClientBase, ARecordWaitsInTheClientsOwnQueueAcrossAHandOver)
{
    ScriptedClient unset;
    EXPECT_TRUE(unset.HasRecordWaiting()) << "no queue: never passed over";
    EXPECT_FALSE(client.HasRecordWaiting());
    ScriptedClient neighbour;
    ASSERT_TRUE(neighbour.Init());
    ASSERT_NE(neighbour.GetClientID(), client.GetClientID());
    ASSERT_TRUE(sim.Send(static_cast<u32>(neighbour.GetClientID()), TT::CONTINUE, {}));
    EXPECT_FALSE(client.HasRecordWaiting()) << "another client's record";
    EXPECT_TRUE(neighbour.HasRecordWaiting());

    ASSERT_TRUE(sim.Send(static_cast<u32>(client.GetClientID()), TT::CONTINUE, {}));
    ScriptedClient other;
    ASSERT_TRUE(other.Init(&client));
    // Both clients see the one record because they share the seat's queue. When one of them takes
    // it in Update, it is gone for both.
    EXPECT_TRUE(client.HasRecordWaiting());
    EXPECT_TRUE(other.HasRecordWaiting()) << "the seat's queue comes with it";
    other.Update();
    EXPECT_FALSE(other.HasRecordWaiting());
    EXPECT_FALSE(client.HasRecordWaiting());
    // The new client is still undecided, so the record it took stays its current request.
    EXPECT_EQ(other.m_CurrentTransaction, TT::CONTINUE);
    neighbour.Update();
    EXPECT_FALSE(neighbour.HasRecordWaiting());
    other.Deinit();
    neighbour.Deinit();
}

TEST_F(ClientBase, SetupClosesEmptySeatsFromTheGameSetup)
{
    struct Case
    {
        const char* what;
        s32 types[4];
        s32 seat;
        bool continuing;
        bool inactive;
    };
    // A seat closes if its own type is -1, in a new game or a continued one. In the third row seat
    // 2 has type 1 but closes because seat 1 before it is ePT_None. Seat 0 has no seat before it,
    // so only its own type counts.
    const Case cases[] = {
        {"seat 0 empty", {-1, 0, 0, 0}, 0, false, true},
        {"seat 0 in use reads no seat before it", {0, 0, 0, 0}, 0, false, false},
        {"after a closed seat", {0, cTQCClient::ePT_None, 1, 0}, 2, false, true},
        {"empty seat of a saved game", {0, 0, -1, 0}, 2, true, false},
        {"computer seat", {0, 3, 0, 0}, 1, false, false},
    };
    for (const Case& c : cases)
    {
        // A new game for each case, because closing a seat changes the player's status and money.
        StateTest::Game g;
        cTenuraProfile::LoadData setup;
        for (int i = 0; i < 4; ++i)
            setup.mPlayerTypes[i] = c.types[i];
        cTQCClient::SetGameSetup(&setup, c.continuing);
        ScriptedClient seat;
        EXPECT_TRUE(seat.SetupSeat(c.seat, nullptr, &g.state)) << c.what;
        EXPECT_EQ(g.Player(c.seat).GetPlayerStatus() == ePS_Inactive, c.inactive) << c.what;
        EXPECT_EQ(g.Player(c.seat).GetMoney(), c.inactive ? 0 : 1500) << c.what;
    }
    cTenuraProfile::LoadData setup;
    setup.mPlayerTypes[0] = cTQCClient::ePT_None;
    setup.mPlayerTypes[1] = 0;
    cTQCClient::SetGameSetup(&setup, false);
    ScriptedClient seat;
    StateTest::Game g;
    EXPECT_TRUE(seat.SetupSeat(1, nullptr, &g.state));
    // SetupSeat writes back into the setup: seat 1 had type 0 and is now marked closed too. The
    // mark can then close the seat after it, as in the third row above.
    EXPECT_EQ(setup.mPlayerTypes[1], cTQCClient::ePT_None);
}

class RaisingCash : public ClientBase
{
protected:
    cTQPlayerState& P() { return game.Player(1); }
    // Runs one step with -1 as the excluded group, which leaves no group out. The packet is only
    // collected and not carried out, so tests change the squares themselves between steps.
    std::vector<Reply> Step(bool expectSent, s32 amount)
    {
        EXPECT_EQ(client.GenerateCash(-1, amount), expectSent);
        return sim.Drain();
    }
};

TEST_F(RaisingCash, NothingIsSentWhenTheMoneyCoversTheAmount)
{
    // Something that could be mortgaged, so the silence below comes from the money and not from
    // having nothing to offer. Holding exactly the 500 needed is enough.
    game.Give(1, 12);
    P().SetMoney(500);
    EXPECT_TRUE(Step(false, 500).empty());
    EXPECT_FALSE(client.GenerateCashFromMortgaging(-1, 100));
}

TEST_F(RaisingCash, UtilitiesGoFirstAndHeldGroupsLast)
{
    game.Give(1, 1); // brown group, complete with 3
    game.Give(1, 3);
    game.Give(1, 16); // the group of squares 16-19
    game.Give(1, 28); // a utility
    P().SetMoney(0);
    std::vector<Reply> r = Step(true, 100);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::MORTGAGE_PROPERTY);
    EXPECT_EQ(r[0].Word(0), 28u);
    EXPECT_EQ(r[0].Word(1), 1u);

    // Mortgaged by hand, since nothing here carries out the packet. Otherwise the utility would
    // still be the first choice.
    game.OnSquare(28).SetMortgaged(true);
    r = Step(true, 100);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(0), 16u); // an incomplete group before the complete one

    game.OnSquare(16).SetMortgaged(true);
    r = Step(true, 100);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Word(0), 1u); // the complete group, when nothing else is left

    // Excluding a group skips it.
    EXPECT_FALSE(client.GenerateCashFromMortgaging(
        static_cast<s32>(game.OnSquare(1).GetTenura()->GetTenuraIndex()), 100));
}

TEST_F(RaisingCash, BuildingsAreSoldWhenNothingCanBeMortgaged)
{
    game.Give(1, 1);
    game.Give(1, 3);
    // A building on each square keeps the pair from being mortgaged, which leaves selling as the
    // only way to raise money.
    game.OnSquare(1).SetLevel(1);
    game.OnSquare(3).SetLevel(1);
    P().SetMoney(0);
    const std::vector<Reply> r = Step(true, 100);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, TT::BUY_SELL_HOUSE);
    // This packet names the property by its index, while the mortgage packet above carries the
    // square number.
    EXPECT_EQ(r[0].Word(1), static_cast<u32>(game.OnSquare(1).GetPropertyIndex()));
    EXPECT_EQ(r[0].Word(2), 1u);
    EXPECT_EQ(r[0].Word(3), 0u); // selling
}

} // namespace

namespace
{

TEST_F(ClientBase, TheSimulatorsBinderSetsTheSeatUpAndAnswersTheAddress)
{
    ScriptedClient seat;
    ASSERT_TRUE(seat.Init());
    EXPECT_EQ(cTQCClient::BindSeat(&seat, 2, nullptr), seat.GetClientID());
    EXPECT_EQ(seat.GetPlayer(), nullptr); // no simulator: no game state
    // A client of the base type cannot take a seat. It gets -1, as a null pointer does, and -1 is
    // no client's address.
    cTQClient other;
    EXPECT_EQ(cTQCClient::BindSeat(&other, 2, nullptr), -1);
    EXPECT_EQ(cTQCClient::BindSeat(nullptr, 2, nullptr), -1);
    seat.Deinit();
}

} // namespace
