// The computer's trading: answering an offer (the record read and written the
// right way round, checked against the simulator's exchange), proposing,
// padding with cards, cash and properties, counter-offers, refusing a trade
// that lets the other player win, and the history and per-turn limits that
// keep it from pestering.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCAITradeWorth.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/rules/clients/ClientTestSupport.h"
#include "tests/rules/clients/HudPopupsRecorder.h"

using namespace ClientTest;
using namespace Tenz;
namespace TT = TenuraTransactionType;

namespace
{

constexpr s32 kMe = 1;
constexpr s32 kOther = 0;

void AdvanceClockMs(u32 ms)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] += cTime::FromMs(ms);
}

TransactionHelper::sCTradeOffer Record(const Reply& reply)
{
    TransactionHelper::sCTradeOffer offer;
    EXPECT_EQ(TransactionHelper::Get(reply.data, offer), ePayloadResult::Ok);
    return offer;
}

// A change made on the board, named.
struct Change
{
    const char* what;
    void (*apply)(StateTest::Game&);
};

class AITrade : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        setup.mPlayerTypes[0] = cTQCClient::ePT_Human;
        for (s32 i = 1; i < 4; ++i)
            setup.mPlayerTypes[i] = cTQCClient::ePT_HardAI;
        cTQCClient::SetGameSetup(&setup, false);
        game.state.SetHost(&host);
        for (s32 i = 1; i < 4; ++i)
            host.difficulty[i] = 3;
        for (s32 i = 0; i < 4; ++i)
        {
            game.Player(i).SetMoney(1500);
            game.Player(i).m_CurrentPlayerStatus = ePS_OnBoard;
        }
        persona.m_TradePercentage = 100.0f;      // propose whenever a trade is found
        persona.m_TradeCounterPercentage = 0.0f; // decline rather than counter
        ASSERT_TRUE(client.Init());
        Me().m_pPersonalitySettings = &persona;
        ASSERT_TRUE(client.SetupAISeat(kMe, nullptr, &game.state));
        Me().m_pPersonalitySettings = &persona;
        client.m_MistakeMultiplier = 1.0f;
    }
    void TearDown() override
    {
        client.Deinit();
        cTQCClient::SetGameSetup(nullptr, false);
        TransportTest::TearDown();
    }

    cTQPlayerState& Me() { return game.Player(kMe); }
    cTQCAITradeWorth& Worth() { return *client.m_pTradeWorth; }
    cTQPlayerState& Other() { return game.Player(kOther); }
    s32 Index(s32 square) { return game.state.GetPropertyID(square); }
    u32 Bit(s32 square) { return 1u << Index(square); }

    // The other player offers me a trade; answers the replies once the
    // client's pause is over.
    std::vector<Reply> Offer(u32 give, u32 want, s32 money, s32 cards)
    {
        const TransactionHelper::sCTradeOffer offer{
            static_cast<u32>(kOther), static_cast<u32>(kMe), give, want, money, cards, true, false};
        EXPECT_TRUE(sim.Send(static_cast<u32>(client.GetClientID()), TT::SEND_TRADE_OFFER, Payload(offer)));
        for (int i = 0; i < 40; ++i)
        {
            client.Update();
            std::vector<Reply> r = sim.Drain();
            if (!r.empty())
                return r;
            AdvanceClockMs(100);
        }
        return {};
    }
    // The record carried out by the simulator as an accepted answer.
    void CarryOut(TransactionHelper::sCTradeOffer record)
    {
        record.bOffer = false;
        record.bAccept = true;
        Tenz::cPacketHandler::sPacket packet;
        packet.uiMessageID = TT::SEND_TRADE_OFFER;
        packet.mData = Payload(record);
        simulator.ProcessTradeOffer(packet);
    }
    // Read twice on the board as it is and after each change: a reading
    // stays while nothing changes and moves with every change.
    template <size_t N>
    void ExpectEachChangeRead(const Change (&changes)[N], const std::function<std::vector<s32>()>& read)
    {
        std::vector<s32> before = read();
        EXPECT_EQ(read(), before); // kept, unchanged
        for (const Change& c : changes)
        {
            c.apply(game);
            const std::vector<s32> now = read();
            EXPECT_NE(now, before) << c.what;
            EXPECT_EQ(read(), now) << c.what;
            before = now;
        }
    }
    cTQCAIClient::cTradeFleshedOut Getting(s32 square)
    {
        cTQCAIClient::cTradeFleshedOut trade;
        trade.mpTradeWithPlayer = &Other();
        trade.mpTradeGetProperty = &game.OnSquare(square);
        return trade;
    }

    cTenuraProfile::LoadData setup;
    StateTest::RecordingHost host;
    StateTest::Game game;
    Tenz::sTQPersonalityData persona;
    cTQCAIClient client;
    SimulatorEnd sim;
    cTQCSimulator simulator;
    SceneRecorder log;
};

// An offer to the computer shows, for three seconds, who contemplates whose
// offer, how many properties it holds and what it is worth: 50 and a card
// with no property, then the last square's property as well.
TEST_F(AITrade, AnOfferToTheComputerShowsItsContemplationOnTheDisplay)
{
    ClientTest::HudPopupsRecorder display;
    const s32 bail = game.state.GetRuleSet()->mBailAmount;
    (void)Offer(0, 0, -50, -1);
    game.Give(kOther, 39);
    (void)Offer(Bit(39), 0, -50, -1);
    const auto money = [](s64 value)
    {
        char16_t text[64] = {};
        EXPECT_TRUE(Locale::Format(text, 64, u"%1", {Locale::MoneyParam(static_cast<s32>(value))}));
        std::string out;
        for (const char16_t* c = text; *c != 0; ++c)
            out += static_cast<char>(*c);
        return out;
    };
    std::string me;
    for (const char16_t* c = Me().GetName(); *c != 0; ++c)
        me += static_cast<char>(*c);
    const s64 property =
        cTQCAITradeWorth::TradeValue(game.OnSquare(39), cTQCAITradeWorth::MortgageRate(&game.state));
    EXPECT_EQ(display.popups,
              (std::vector<std::string>{
                  "T_TradeContemplatedNoProperty " + me + "|Anna|0|" + money(50 + bail) + " 3s",
                  "T_TradeContemplatedNoWorth " + me + "|Anna|1|" + money(property + 50 + bail) + " 3s"}));
}

TEST_F(AITrade, AnAcceptedOfferIsAnsweredTheRightWayRound)
{
    // The other gives me the last square's property, 50 and a card, for nothing.
    game.Give(kOther, 39);
    Other().m_NumGetOutOfJailCards = 1;
    const std::vector<Reply> replies = Offer(Bit(39), 0, -50, -1);
    ASSERT_EQ(replies.size(), 1u); // the answer only, no ready reply
    EXPECT_EQ(replies[0].type, TT::PROPOSE_TRADE_OFFER);
    const TransactionHelper::sCTradeOffer answer = Record(replies[0]);
    EXPECT_EQ(answer.FromPlayerID, static_cast<u32>(kMe));
    EXPECT_EQ(answer.ToPlayerID, static_cast<u32>(kOther));
    EXPECT_EQ(answer.GivePropertyList, 0u);
    EXPECT_EQ(answer.WantPropertyList, Bit(39));
    EXPECT_EQ(answer.Money, 50);
    EXPECT_EQ(answer.NumGOJ, 1);
    EXPECT_FALSE(answer.bOffer);
    EXPECT_TRUE(answer.bAccept);
    EXPECT_EQ(client.m_CurrentTransaction, cTQCClient::kNoTransaction);
    EXPECT_EQ(log.Count("hud message-popup T_TradeContemplatedNoWorth"), 1);

    // The simulator carries the answer out as the offer meant it.
    (void)simulator.Init(&game.state, Tenz::kFirstSimulatorID);
    CarryOut(answer);
    EXPECT_EQ(game.OnSquare(39).GetOwner(), &Me());
    EXPECT_EQ(Me().GetMoney(), 1550);
    EXPECT_EQ(Other().GetMoney(), 1450);
    EXPECT_EQ(Me().GetNumGetOutOfJailCards(), 1);
    EXPECT_EQ(Other().GetNumGetOutOfJailCards(), 0);
}

TEST_F(AITrade, AProposalPaysForWhatItWantsWithTheRightSigns)
{
    // I hold half the first group; the other holds the rest.
    game.Give(kMe, 1);
    game.Give(kOther, 3);
    ASSERT_TRUE(client.CheckToTrade());
    const std::vector<Reply> replies = sim.Drain();
    ASSERT_EQ(replies.size(), 1u);
    const TransactionHelper::sCTradeOffer proposal = Record(replies[0]);
    EXPECT_EQ(proposal.FromPlayerID, static_cast<u32>(kMe));
    EXPECT_EQ(proposal.ToPlayerID, static_cast<u32>(kOther));
    EXPECT_EQ(proposal.WantPropertyList & Bit(3), Bit(3));
    EXPECT_TRUE(proposal.bOffer);
    EXPECT_FALSE(proposal.bAccept);
    ASSERT_LT(proposal.Money, 0); // the proposer pays
    EXPECT_LE(-proposal.Money, client.ReservedCashAvailable(true));
    EXPECT_EQ(client.maTradeOffers[0], &game.OnSquare(3));

    (void)simulator.Init(&game.state, Tenz::kFirstSimulatorID);
    CarryOut(proposal);
    EXPECT_EQ(game.OnSquare(3).GetOwner(), &Me());
    EXPECT_EQ(Me().GetMoney(), 1500 + proposal.Money);
    EXPECT_EQ(Other().GetMoney(), 1500 - proposal.Money);
}

TEST_F(AITrade, KeptStandingWorthValuesTradesAsTheFullValuationAndLastsOneCheck)
{
    game.Give(kMe, 1);
    game.Give(kOther, 3);
    game.Give(kOther, 39);
    const auto value = [this](s32 square)
    {
        cTQCAIClient::cTradeFleshedOut trade = Getting(square);
        trade.RecalculateValues(&client, false);
        return std::vector<s32>{trade.mNetValueForMe, trade.mNetValueForOpponent, trade.mTradeOverallSize};
    };
    const std::vector<s32> full3 = value(3);
    const std::vector<s32> full39 = value(39);
    {
        const cTQCAITradeWorth::cCheck check(Worth());
        EXPECT_EQ(value(3), full3);
        EXPECT_TRUE(Worth().ReadWith(kOther));
        EXPECT_EQ(value(39), full39);
        EXPECT_EQ(value(3), full3); // read back from the kept factors
    }

    // A check and an answer keep theirs only while they run.
    ASSERT_TRUE(client.CheckToTrade());
    EXPECT_FALSE(Worth().InCheck());
    static_cast<void>(sim.Drain());
    EXPECT_FALSE(Offer(Bit(39), 0, -50, 0).empty());
    EXPECT_FALSE(Worth().InCheck());
}

// The parts of a valuation kept by the checks answer what a full one would,
// and a change of owner or building on the board drops them (money is no part
// of them).
TEST_F(AITrade, KeptTradeValuesFollowTheBoard)
{
    game.Give(kOther, 3);
    game.Give(kMe, 6);
    s32 cash = 0;
    const auto value = [this, &cash](s32 square, bool fresh)
    {
        if (fresh)
            Worth().Forget();
        const cTQCAITradeWorth::cCheck check(Worth()); // as a check keeps them
        cTQCAIClient::cTradeFleshedOut trade = Getting(square);
        trade.mGivePropertiesList.Add(Index(6));
        trade.mGiveCash = cash;
        trade.RecalculateValues(&client, false);
        return std::vector<s32>{trade.mNetValueForMe, trade.mNetValueForOpponent, trade.mTradeOverallSize};
    };
    const std::vector<s32> before = value(3, true);
    EXPECT_EQ(value(3, false), before);
    Other().SetMoney(20);
    EXPECT_EQ(value(3, false), before);
    EXPECT_EQ(value(3, true), before);
    cash = 40; // the same lists with cash on top
    const std::vector<s32> paying = value(3, false);
    EXPECT_EQ(paying[0], before[0] - 40);
    EXPECT_EQ(paying[1], before[1] + 40);
    cash = 0;

    game.Give(kOther, 1); // the other now holds the whole group it trades away
    const std::vector<s32> owned = value(3, false);
    EXPECT_NE(owned, before);
    EXPECT_EQ(owned, value(3, true));

    ASSERT_TRUE(game.OnSquare(1).AddBuilding());
    const std::vector<s32> built = value(3, false);
    EXPECT_EQ(built, value(3, true));
    EXPECT_NE(built, owned);
}

// The kept values follow the squares: a mortgage or a building level set
// outright on a square, a purchase in another group and a third seat buying
// into a traded group each leave every kept value equal to a fresh valuation,
// and each changes what the trades are worth.
TEST_F(AITrade, KeptTradeValuesFollowEveryChangeOfTheSquares)
{
    game.Give(kOther, 3);
    game.Give(kOther, 39);
    game.Give(kMe, 1);
    game.Give(kMe, 6);
    const auto values = [this](bool fresh)
    {
        if (fresh)
            Worth().Forget();
        std::vector<s32> out;
        const s32 trades[][2] = {{3, -1}, {3, 6}, {39, 1}, {39, 6}};
        for (const auto& [get, give] : trades)
        {
            const cTQCAITradeWorth::cCheck check(Worth()); // as a check keeps them
            cTQCAIClient::cTradeFleshedOut trade = Getting(get);
            if (give >= 0)
                trade.mGivePropertiesList.Add(Index(give));
            trade.RecalculateValues(&client, false);
            out.insert(out.end(),
                       {trade.mNetValueForMe, trade.mNetValueForOpponent, trade.mTradeOverallSize});
        }
        return out;
    };
    const Change changes[] = {
        {"a mortgage set on the square", [](StateTest::Game& g) { g.OnSquare(3).SetMortgaged(true); }},
        {"a level set on the square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(2); }},
        {"a purchase in another group", [](StateTest::Game& g) { g.Give(kMe, 8); }},
        {"a third seat buys into a traded group", [](StateTest::Game& g) { g.Give(2, 37); }},
        {"the mortgage lifted on the square", [](StateTest::Game& g) { g.OnSquare(3).SetMortgaged(false); }},
    };
    std::vector<s32> before = values(true);
    for (const Change& c : changes)
    {
        c.apply(game);
        const std::vector<s32> kept = values(false);
        EXPECT_NE(kept, before) << c.what;
        EXPECT_EQ(kept, values(true)) << c.what;
        before = kept;
    }
}

// A seat's difficulty first resolved by a valuation is the one the values kept
// since then read, so they stay; a resolved difficulty that changes drops them.
TEST_F(AITrade, KeptTradeValuesStayWhileADifficultyResolvesAndGoWhenItChanges)
{
    game.Give(kOther, 3);
    game.Give(kMe, 1);
    const auto value = [this](bool kept)
    {
        cTQCAIClient::cTradeFleshedOut trade = Getting(3);
        if (kept)
        {
            const cTQCAITradeWorth::cCheck check(Worth());
            trade.RecalculateValues(&client, false);
        }
        else
        {
            trade.RecalculateValues(&client, false);
        }
        return std::vector<s32>{trade.mNetValueForMe, trade.mNetValueForOpponent, trade.mTradeOverallSize};
    };
    Me().m_eAIDifficultyLevel = cTQPlayerState::kUnresolvedDifficulty;
    const std::vector<s32> first = value(true);
    ASSERT_NE(Me().m_eAIDifficultyLevel, cTQPlayerState::kUnresolvedDifficulty);
    const u64 stamp = Worth().Generation();
    EXPECT_EQ(value(true), first);
    EXPECT_EQ(Worth().Generation(), stamp);
    EXPECT_EQ(value(false), first);

    Me().m_eAIDifficultyLevel = AIDifficultyLevel::AILEVELEASY;
    const std::vector<s32> easy = value(true);
    EXPECT_NE(Worth().Generation(), stamp);
    EXPECT_NE(easy, first);
    EXPECT_EQ(easy, value(false));
}

// One property's trade alone and which properties can change hands are kept
// from check to check; a mortgage or a level set straight on a square, a
// purchase in another group and a third seat buying into a group each leave
// them equal to a full reading, and each changes what some trade is worth.
TEST_F(AITrade, APropertyAloneAndTheTradablePropertiesFollowTheSquaresFromCheckToCheck)
{
    persona.m_TradePropertyMagnatePremium = 30.0f;
    Other().m_pPersonalitySettings = &persona;
    for (const s32 square : {1, 3, 39, 12})
        game.Give(kOther, square);
    game.Give(kMe, 6);
    game.Give(2, 37);
    const auto read = [this]
    {
        std::vector<s32> kept;
        std::vector<s32> full;
        const cTQCAITradeWorth::cCheck check(Worth()); // one check
        u32 tradable = 0;
        for (s32 i = 0; i < cTQCAIClient::kNumProperties; ++i)
        {
            cTQPropertyTile& property = *game.state.GetProperty(i);
            tradable |= property.CanTrade() ? 1u << i : 0u;
            cTQPlayerState* owner = property.GetOwner();
            if (owner == nullptr || owner == &Me() || owner->IsBanker())
                continue;
            cTQCAIClient::sNetValues values;
            EXPECT_TRUE(Worth().ValuesAlone(*owner, i, values)) << i;
            kept.insert(kept.end(),
                        {i, values.m_NetValueForMe, values.m_NetValueForOpponent, values.m_TradeOverallSize});
            cTQCAIClient::cTradeFleshedOut alone;
            alone.mpTradeWithPlayer = owner;
            alone.mGetPropertiesList.Add(i);
            Worth().ValueInFull(alone);
            full.insert(full.end(),
                        {i, alone.mNetValueForMe, alone.mNetValueForOpponent, alone.mTradeOverallSize});
        }
        EXPECT_EQ(Worth().Tradable(), tradable);
        EXPECT_EQ(kept, full);
        return kept;
    };
    const Change changes[] = {
        {"a mortgage set on the square", [](StateTest::Game& g) { g.OnSquare(3).SetMortgaged(true); }},
        {"a level set on the square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(2); }},
        {"a purchase in another group", [](StateTest::Game& g) { g.Give(kOther, 15); }},
        {"a third seat buys into a group", [](StateTest::Game& g) { g.Give(2, 11); }},
        {"the level taken off the square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(0); }},
    };
    ExpectEachChangeRead(changes, read);
}

// The best trade of one property alone is kept from check to check: after a
// change on the board, a seat leaving the game, a recent target and a new
// opportunity size it is the one a check without kept values finds.
TEST_F(AITrade, TheBestTradeAloneKeptFromCheckToCheckFollowsTheBoardTheSeatsAndTheHistory)
{
    for (const s32 square : {1, 3, 39, 12})
        game.Give(kOther, square);
    game.Give(kMe, 6);
    game.Give(2, 37);
    game.Give(2, 8);
    client.m_OpportunityTradeSize = 100000; // only trades that are no recent target
    const auto best = [this](bool fresh)
    {
        if (fresh)
            Worth().Forget();
        cTQCAIClient::cTradeFleshedOut trade;
        bool found = false;
        {
            const cTQCAITradeWorth::cCheck check(Worth()); // one check
            found = client.BestTradeAlone(trade);
        }
        return std::vector<s64>{found,
                                trade.mpTradeWithPlayer ? trade.mpTradeWithPlayer->GetPlayerID() : -1,
                                trade.mGetPropertiesList.m_PropertyList,
                                trade.mGivePropertiesList.m_PropertyList,
                                trade.mNetValueForMe,
                                trade.mNetValueForOpponent,
                                trade.mTradeOverallSize};
    };
    const auto target = [this](s32 square)
    {
        cTQCAIClient::cTradeOffer offer;
        offer.mpTradeGetProperty = &game.OnSquare(square);
        client.AddToTradeOfferHistory(offer);
    };
    struct Step
    {
        const char* what;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"unchanged", [] {}},
        {"the best property a recent target", [&] { target(39); }},
        {"a mortgage set on the square", [this] { game.OnSquare(37).SetMortgaged(true); }},
        {"a seat leaves the game", [this] { game.Player(2).m_CurrentPlayerStatus = ePS_Bankrupt; }},
        {"its properties in play again", [this] { game.Player(2).m_CurrentPlayerStatus = ePS_OnBoard; }},
        {"the opportunity size under every value", [this] { client.m_OpportunityTradeSize = 0; }},
        {"every target recent and the size back",
         [&]
         {
             client.m_OpportunityTradeSize = 100000;
             for (const s32 square : {1, 3, 12, 37, 8})
                 target(square);
         }},
    };
    std::vector<std::vector<s64>> found;
    for (const Step& step : steps)
    {
        step.apply();
        const std::vector<s64> kept = best(false);
        EXPECT_EQ(kept, best(false)) << step.what;
        EXPECT_EQ(kept, best(true)) << step.what;
        found.push_back(kept);
    }
    // Each step changes what is found, or shows that it stands.
    EXPECT_NE(found[1], found[0]); // a recent target is passed over
    EXPECT_NE(found[2], found[1]); // the mortgaged best is worth less
    EXPECT_NE(found[3], found[2]); // no trade with a seat out of the game
    EXPECT_EQ(found[4], found[2]);
    EXPECT_EQ(found[5], found[0]); // worth the size, recent or not
    EXPECT_EQ(found[6][0], 0);     // every property a recent target
}

// The kept ranking of one-property trades values again only the groups whose
// holdings moved and merges them into the rest: after purchases, mortgages
// and building changes it is, ties included, the ranking a check without kept
// values makes, and a change in one group leaves the other groups unread.
TEST_F(AITrade, TheRankingOfTradesAloneKeptPerGroupIsTheFreshRankingAfterEachChange)
{
    for (const s32 square : {1, 3, 39, 12})
        game.Give(kOther, square);
    for (const s32 square : {37, 16})
        game.Give(2, square);
    for (const s32 square : {6, 8})
        game.Give(3, square);
    game.Give(kMe, 9);
    client.m_OpportunityTradeSize = 0; // every trade may be proposed
    struct Ranked
    {
        std::vector<s32> ranking; // index and values, best first
        bool otherRead = false;   // whether seat 0's holdings were valued again
        bool operator==(const Ranked&) const = default;
    };
    const auto rank = [this](std::unique_ptr<cTQCAITradeWorth>& values)
    {
        std::swap(client.m_pTradeWorth, values);
        cTQCAIClient::cTradeFleshedOut best;
        Ranked r;
        {
            const cTQCAITradeWorth::cCheck check(Worth()); // one check
            EXPECT_TRUE(client.BestTradeAlone(best));
            r.otherRead = Worth().ReadWith(kOther);
        }
        // Every trade was valued from kept values.
        r.ranking = Worth().KeptRanking();
        std::swap(client.m_pTradeWorth, values);
        EXPECT_FALSE(r.ranking.empty());
        if (r.ranking.empty())
            return r;
        EXPECT_EQ(best.mGetPropertiesList.m_PropertyList, 1u << r.ranking.at(0));
        EXPECT_EQ(best.mNetValueForMe, r.ranking.at(1));
        return r;
    };
    const auto fresh = [&]
    {
        auto none = std::make_unique<cTQCAITradeWorth>(client);
        return rank(none).ranking;
    };
    auto kept = std::make_unique<cTQCAITradeWorth>(client);
    Ranked before = rank(kept);
    EXPECT_EQ(before.ranking, fresh());
    const Change changes[] = {
        {"a third seat buys into a group only it holds in", [](StateTest::Game& g) { g.Give(2, 18); }},
        {"I buy into another's group", [](StateTest::Game& g) { g.Give(kMe, 19); }},
        {"a mortgage set on the square", [](StateTest::Game& g) { g.OnSquare(3).SetMortgaged(true); }},
        {"a level set on the square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(2); }},
        {"the level taken off the square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(0); }},
        {"the mortgage lifted", [](StateTest::Game& g) { g.OnSquare(3).SetMortgaged(false); }},
        {"a purchase from the bank into a new group", [](StateTest::Game& g) { g.Give(kOther, 11); }},
    };
    for (const Change& c : changes)
    {
        c.apply(game);
        const Ranked now = rank(kept);
        EXPECT_EQ(now.ranking, fresh()) << c.what;
        EXPECT_NE(now.ranking, before.ranking) << c.what;
        EXPECT_EQ(rank(kept), (Ranked{now.ranking, false})) << c.what; // kept, unchanged
        before = now;
    }
    // The third seat's purchase valued its own group alone.
    game.Give(2, 26);
    EXPECT_FALSE(rank(kept).otherRead);
    EXPECT_EQ(rank(kept).ranking, fresh());
}

// A property added to a kept trade is valued from the trade's sums as a full
// valuation values the longer trade: every property either side could add, to
// trades with and without properties of the same group, cash and cards, with
// a premium on both sides, a mortgage and a building on the board.
TEST_F(AITrade, APropertyAddedToAKeptTradeIsValuedAsTheWholeTrade)
{
    persona.m_TradePropertyMagnatePremium = 30.0f;
    Other().m_pPersonalitySettings = &persona;
    for (const s32 square : {1, 3, 5, 12, 39})
        game.Give(kOther, square);
    for (const s32 square : {6, 8, 15, 37})
        game.Give(kMe, square);
    game.Give(2, 9);
    game.OnSquare(39).SetMortgaged(true);
    ASSERT_TRUE(game.OnSquare(8).AddBuilding());
    struct Base
    {
        s32 get;
        s32 give; // -1: none
        s32 cash;
        s32 cards;
    };
    const Base bases[] = {{3, -1, 0, 0}, {39, 6, 20, 0}, {1, 37, -35, 1}, {12, 15, 0, -1}};
    for (const Base& b : bases)
    {
        const cTQCAITradeWorth::cCheck check(Worth());
        cTQCAIClient::cTradeFleshedOut base = Getting(b.get);
        if (b.give >= 0)
            base.mGivePropertiesList.Add(Index(b.give));
        base.mGiveCash = b.cash;
        base.mGiveJailCards = b.cards;
        base.RecalculateValues(&client, false);
        ASSERT_TRUE(Worth().Keeps(base));
        const cTQCAIClient::sTradeSums sums = Worth().Sums(base);
        s32 added = 0;
        for (s32 i = 0; i < cTQCAIClient::kNumProperties; ++i)
        {
            const cTQPropertyTile& property = *game.state.GetProperty(i);
            if (base.mGetPropertiesList.Contains(i) || base.mGivePropertiesList.Contains(i) ||
                (property.GetOwner() != &Me() && property.GetOwner() != &Other()))
                continue;
            cTQCAIClient::cTradeFleshedOut longer;
            Worth().ValueWithProperty(base, sums, i, longer);
            cTQCAIClient::cTradeFleshedOut full = base;
            (property.GetOwner() == &Me() ? full.mGivePropertiesList : full.mGetPropertiesList).Add(i);
            Worth().ValueInFull(full);
            EXPECT_EQ(longer.mGetPropertiesList.m_PropertyList, full.mGetPropertiesList.m_PropertyList);
            EXPECT_EQ(longer.mGivePropertiesList.m_PropertyList, full.mGivePropertiesList.m_PropertyList);
            EXPECT_EQ(longer.mNetValueForMe, full.mNetValueForMe) << b.get << " + " << i;
            EXPECT_EQ(longer.mNetValueForOpponent, full.mNetValueForOpponent) << b.get << " + " << i;
            EXPECT_EQ(longer.mTradeOverallSize, full.mTradeOverallSize) << b.get << " + " << i;
            ++added;
        }
        EXPECT_GE(added, 6) << b.get;
    }
}

// What a property alone adds to a kept trade (no other member of its group
// listed) is kept by seat and property from check to check: after each change
// on the board, given or got, it is what a full valuation finds.
TEST_F(AITrade, APropertyAddedAloneToAKeptTradeFollowsTheSquaresFromCheckToCheck)
{
    persona.m_TradePropertyMagnatePremium = 30.0f;
    Other().m_pPersonalitySettings = &persona;
    for (const s32 square : {1, 3, 12, 39})
        game.Give(kOther, square);
    for (const s32 square : {6, 8, 15})
        game.Give(kMe, square);
    game.Give(2, 9);
    const auto read = [this]
    {
        std::vector<s32> kept;
        std::vector<s32> full;
        const cTQCAITradeWorth::cCheck check(Worth()); // one check
        cTQCAIClient::cTradeFleshedOut base = Getting(12);
        base.mGiveCash = 15;
        base.RecalculateValues(&client, false);
        EXPECT_TRUE(Worth().Keeps(base));
        const cTQCAIClient::sTradeSums sums = Worth().Sums(base);
        for (s32 i = 0; i < cTQCAIClient::kNumProperties; ++i)
        {
            const cTQPropertyTile& property = *game.state.GetProperty(i);
            if (base.mGetPropertiesList.Contains(i) ||
                (property.GetOwner() != &Me() && property.GetOwner() != &Other()))
                continue;
            cTQCAIClient::cTradeFleshedOut longer;
            Worth().ValueWithProperty(base, sums, i, longer);
            kept.insert(kept.end(),
                        {i, longer.mNetValueForMe, longer.mNetValueForOpponent, longer.mTradeOverallSize});
            cTQCAIClient::cTradeFleshedOut whole = base;
            (property.GetOwner() == &Me() ? whole.mGivePropertiesList : whole.mGetPropertiesList).Add(i);
            Worth().ValueInFull(whole);
            full.insert(full.end(),
                        {i, whole.mNetValueForMe, whole.mNetValueForOpponent, whole.mTradeOverallSize});
        }
        // A third seat's property listed alone (as an offer may ask).
        cTQCAIClient::cTradeFleshedOut third = Getting(9);
        cTQCAIClient::cTradeFleshedOut thirdFull = third;
        third.RecalculateValues(&client, false);
        cTQCAITradeWorth::ListOfferedProperties(thirdFull);
        Worth().ValueInFull(thirdFull);
        kept.insert(kept.end(), {third.mNetValueForMe, third.mNetValueForOpponent, third.mTradeOverallSize});
        full.insert(full.end(),
                    {thirdFull.mNetValueForMe, thirdFull.mNetValueForOpponent, thirdFull.mTradeOverallSize});
        EXPECT_EQ(kept, full);
        return kept;
    };
    const Change changes[] = {
        {"a mortgage set on my square", [](StateTest::Game& g) { g.OnSquare(6).SetMortgaged(true); }},
        {"a level set on their square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(2); }},
        {"their square passes to me", [](StateTest::Game& g) { g.Give(kMe, 3); }},
        {"my square passes to them", [](StateTest::Game& g) { g.Give(kOther, 8); }},
        {"a third seat buys into a group", [](StateTest::Game& g) { g.Give(2, 37); }},
        {"the mortgage lifted", [](StateTest::Game& g) { g.OnSquare(6).SetMortgaged(false); }},
        {"a mortgage set on a third seat's square",
         [](StateTest::Game& g) { g.OnSquare(9).SetMortgaged(true); }},
    };
    ExpectEachChangeRead(changes, read);
}

// Padding with the values kept from check to check (the two sides'
// properties read with the holdings) gives the trade that padding valued in
// full gives, after each change on the board.
TEST_F(AITrade, PaddingWithKeptValuesIsPaddingInFullAfterEachChange)
{
    persona.m_TradePropertyMagnatePremium = 30.0f;
    Other().m_pPersonalitySettings = &persona;
    for (const s32 square : {1, 3, 12, 16, 39})
        game.Give(kOther, square);
    for (const s32 square : {6, 8, 15, 37})
        game.Give(kMe, square);
    game.Give(2, 9);
    s32 padded = 0;
    const auto compare = [&]
    {
        std::vector<s32> kept;
        std::vector<s32> full;
        for (const s32 square : {1, 3, 12, 16, 39, 8})
            for (const s32 need : {0, 120, 400, 900})
                for (const bool keep : {true, false})
                {
                    if (game.OnSquare(square).GetOwner() != &Other())
                        continue;
                    cTQCAIClient::cTradeFleshedOut trade = Getting(square);
                    if (keep)
                    {
                        const cTQCAITradeWorth::cCheck check(Worth()); // one check
                        EXPECT_TRUE(client.FleshOutTrade(trade, need, need / 4));
                    }
                    else
                    {
                        EXPECT_TRUE(client.FleshOutTrade(trade, need, need / 4));
                    }
                    padded += keep && std::popcount(trade.mGetPropertiesList.m_PropertyList |
                                                    trade.mGivePropertiesList.m_PropertyList) > 1
                                  ? 1
                                  : 0;
                    (keep ? kept : full)
                        .insert((keep ? kept : full).end(),
                                {square, need, static_cast<s32>(trade.mGetPropertiesList.m_PropertyList),
                                 static_cast<s32>(trade.mGivePropertiesList.m_PropertyList), trade.mGiveCash,
                                 trade.mGiveJailCards, trade.mNetValueForMe, trade.mNetValueForOpponent,
                                 trade.mTradeOverallSize});
                }
        EXPECT_EQ(kept, full);
    };
    const Change changes[] = {
        {"their square passes to me", [](StateTest::Game& g) { g.Give(kMe, 3); }},
        {"my square passes to them", [](StateTest::Game& g) { g.Give(kOther, 8); }},
        {"a mortgage set on my square", [](StateTest::Game& g) { g.OnSquare(6).SetMortgaged(true); }},
        {"a third seat buys into a group", [](StateTest::Game& g) { g.Give(2, 11); }},
        {"a level set on their square", [](StateTest::Game& g) { g.OnSquare(39).SetLevel(2); }},
    };
    compare();
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.what);
        c.apply(game);
        compare();
        compare(); // kept, unchanged
    }
    EXPECT_GT(padded, 0);
}

TEST_F(AITrade, PaddingUsesCardsAndCashOnlyOnceEnoughPropertiesAreListed)
{
    struct Case
    {
        f32 premium;
        s32 cards;
        bool cash;     // cash moves to the other side
        bool property; // one of my properties joins the give list
    };
    const Case cases[] = {
        {0.0f, 0, true, false},  // no premium: one listed property lets cash move
        {0.0f, 2, true, false},  // my cards go first
        {50.0f, 0, false, true}, // a premium: a property of mine first
    };
    game.Give(kOther, 39);
    game.Give(kMe, 6);
    game.Give(kMe, 8);
    for (const Case& c : cases)
    {
        persona.m_TradePropertyMagnatePremium = c.premium;
        Me().m_NumGetOutOfJailCards = c.cards;
        cTQCAIClient::cTradeFleshedOut trade = Getting(39);
        ASSERT_TRUE(client.FleshOutTrade(trade, 0, 0));
        EXPECT_GE(trade.mNetValueForOpponent, 0) << c.premium << "," << c.cards;
        EXPECT_EQ(trade.mGiveJailCards, c.cards) << c.premium << "," << c.cards;
        EXPECT_EQ(trade.mGivePropertiesList.m_PropertyList != 0, c.property) << c.premium << "," << c.cards;
        if (c.cash)
        {
            EXPECT_GT(trade.mGiveCash, 0) << c.premium << "," << c.cards;
        }
        EXPECT_LE(trade.mGiveCash, client.ReservedCashAvailable(true));
    }
    // Two cards are worth 2 x 25 of the cash.
    persona.m_TradePropertyMagnatePremium = 0.0f;
    Me().m_NumGetOutOfJailCards = 0;
    cTQCAIClient::cTradeFleshedOut withoutCards = Getting(39);
    (void)client.FleshOutTrade(withoutCards, 0, 0);
    Me().m_NumGetOutOfJailCards = 2;
    cTQCAIClient::cTradeFleshedOut withCards = Getting(39);
    (void)client.FleshOutTrade(withCards, 0, 0);
    EXPECT_EQ(withoutCards.mGiveCash - withCards.mGiveCash, 2 * cTQCAIClient::smGOOJValue);
}

TEST_F(AITrade, ACounterOfferIsPaddedAndNeverAsksMoreMoneyThanTheOtherHolds)
{
    persona.m_TradeCounterPercentage = 100.0f;
    // Each of us holds part of a group the other could complete.
    game.Give(kMe, 1);
    game.Give(kOther, 3);
    game.Give(kOther, 6);
    game.Give(kOther, 8);
    game.Give(kMe, 9);
    // A plain swap of the two is not enough for me: I ask for cash on top.
    const std::vector<Reply> replies = Offer(Bit(3), Bit(9), 0, 0);
    ASSERT_EQ(replies.size(), 1u);
    const TransactionHelper::sCTradeOffer counter = Record(replies[0]);
    EXPECT_TRUE(counter.bOffer);
    EXPECT_FALSE(counter.bAccept);
    EXPECT_EQ(counter.FromPlayerID, static_cast<u32>(kMe));
    EXPECT_EQ(counter.ToPlayerID, static_cast<u32>(kOther));
    EXPECT_EQ(counter.GivePropertyList, Bit(9));
    EXPECT_EQ(counter.WantPropertyList, Bit(3));
    EXPECT_GT(counter.Money, 0); // the other pays
    EXPECT_LE(counter.Money, Other().GetMoney());

    // With only 30 the other is asked for 30 and no more, though I am still short.
    Other().SetMoney(30);
    cTQCAIClient::cTradeFleshedOut trade;
    trade.mpTradeWithPlayer = &Other();
    trade.mGivePropertiesList.Add(Index(9));
    (void)client.FleshOutTrade(trade, 1000, 0);
    EXPECT_EQ(trade.mGiveCash, -30);
    EXPECT_LT(trade.mNetValueForMe, 1000);
}

TEST_F(AITrade, AnOfferThatLetsTheLeaderWinLateIsDeclined)
{
    game.rules.mWinCondition = WIN_MOSTTENURIES;
    game.rules.mMaxNumTurns = 100;
    game.rules.mNumTenuries = -1;
    game.rules.mNumTotalWorth = -1;
    // The other leads with one group and would complete a second with my
    // property, for a generous price.
    game.Give(kOther, 1);
    game.Give(kOther, 3);
    game.Give(kOther, 6);
    game.Give(kOther, 8);
    game.Give(kMe, 9);
    struct Case
    {
        s32 round;
        bool accepted;
    };
    for (const Case& c : {Case{10, true}, Case{80, false}})
    {
        game.state.m_CurrentTurnIndex = c.round;
        const std::vector<Reply> replies = Offer(0, Bit(9), -1000, 0);
        ASSERT_EQ(replies.size(), 1u) << c.round;
        EXPECT_EQ(Record(replies[0]).bAccept, c.accepted) << c.round;
    }
}

TEST_F(AITrade, TwoChecksATurnAndARecentTargetIsLeftAlone)
{
    game.Give(kMe, 1);
    game.Give(kOther, 3);
    // A roll of a double: the checks wait for the next roll.
    Me().m_iDice[0] = Me().m_iDice[1] = 3;
    EXPECT_FALSE(client.CheckToTrade());
    EXPECT_EQ(client.m_TradesDoneThisTurn, 0);
    Me().m_iDice[1] = 4;

    ASSERT_TRUE(client.CheckToTrade());
    EXPECT_EQ(client.m_OpportunityTradeSize, 469);
    EXPECT_EQ(sim.Drain().size(), 1u);
    // The same target again is not worth the opportunity size: nothing proposed.
    EXPECT_FALSE(client.CheckToTrade());
    EXPECT_EQ(client.m_OpportunityTradeSize, 440);
    EXPECT_TRUE(sim.Drain().empty());
    EXPECT_EQ(client.maTradeOffers[0], nullptr); // an empty entry for the check that found nothing
    EXPECT_EQ(client.maTradeOffers[1], &game.OnSquare(3));
    // A third check in the turn does nothing at all.
    EXPECT_FALSE(client.CheckToTrade());
    EXPECT_EQ(client.m_OpportunityTradeSize, 440);
    EXPECT_EQ(client.m_TradesDoneThisTurn, 2);
}

TEST_F(AITrade, TheHistoryKeepsTheSixLatestTargets)
{
    cTQCAIClient::cTradeOffer offers[7];
    for (s32 i = 0; i < 7; ++i)
    {
        offers[i].mpTradeGetProperty = game.state.GetProperty(i);
        client.AddToTradeOfferHistory(offers[i]);
    }
    EXPECT_TRUE(client.IsAcceptableTradeOffer(offers[0])); // dropped out
    for (s32 i = 1; i < 7; ++i)
        EXPECT_FALSE(client.IsAcceptableTradeOffer(offers[i])) << i;
    EXPECT_EQ(client.maTradeOffers[0], offers[6].mpTradeGetProperty);
}

} // namespace

namespace
{

// Two computer seats trading through a simulator over the packet queues: the
// proposal, any counter-offers and the final answer.
TEST_F(AITrade, ATradeBetweenTwoComputersEndsWithOneAnswer)
{
    struct Case
    {
        f32 counterPercentage;
        bool accepted;
    };
    // Without counters the first offer is declined; with them the two
    // haggle over the price until one accepts.
    for (const Case& c : {Case{0.0f, false}, Case{100.0f, true}})
    {
        persona.m_TradeCounterPercentage = c.counterPercentage;
        cTQCAIClient other;
        ASSERT_TRUE(other.Init());
        setup.mPlayerTypes[kOther] = cTQCClient::ePT_HardAI;
        Other().m_pPersonalitySettings = &persona;
        ASSERT_TRUE(other.SetupAISeat(kOther, nullptr, &game.state));
        Other().m_pPersonalitySettings = &persona;

        cTQCSimulator table;
        ASSERT_TRUE(table.Init(&game.state, Tenz::kFirstSimulatorID));
        for (cTQCAIClient* seat : {&other, &client})
        {
            const s32 id = seat->GetPlayer()->GetPlayerID();
            table.m_SimPlayers[id].m_ClientID = seat->GetClientID();
            table.m_pLocalPlayers[table.m_NumLocalPlayers++] = &table.m_SimPlayers[id];
        }
        table.SetPlayerActive(kMe, true);
        for (s32 i = 0; i < 4; ++i)
            game.Player(i).SetMoney(1500);
        game.Give(kMe, 1);
        game.Give(kOther, 3);
        game.Give(kOther, 6);
        game.Give(kOther, 8);
        game.Give(kMe, 9);
        client.m_TradesDoneThisTurn = 0;
        client.m_OpportunityTradeSize = cTQCAIClient::kInitialOpportunityTradeSize;
        for (cTQPropertyTile*& entry : client.maTradeOffers)
            entry = nullptr;

        ASSERT_TRUE(client.CheckToTrade()) << c.counterPercentage;
        for (int step = 0; step < 400; ++step)
        {
            u32 sender = 0;
            cPacketHandler::sPacket packet;
            while (table.m_PacketHandler.ReceiveMsg(sender, packet))
                (void)table.ProcessTransaction(sender, &packet);
            other.Update();
            client.Update();
            AdvanceClockMs(100);
        }
        EXPECT_EQ(table.m_NumTradesAccepted + table.m_NumTradesRefused, 1) << c.counterPercentage;
        EXPECT_EQ(table.m_NumTradesAccepted, c.accepted ? 1 : 0) << c.counterPercentage;
        EXPECT_EQ(game.OnSquare(3).GetOwner(), c.accepted ? &Me() : &Other()) << c.counterPercentage;
        EXPECT_EQ(Me().GetMoney() < 1500, c.accepted) << c.counterPercentage;
        EXPECT_EQ(Me().m_ePlayerState, eTQPlayerTurnState::START_ACCOUNTS) << c.counterPercentage;
        EXPECT_EQ(table.m_InactiveTradingPlayer, -1) << c.counterPercentage;
        EXPECT_EQ(Me().GetMoney() + Other().GetMoney(), 3000) << c.counterPercentage;
        // Every property is still with one of the two.
        for (s32 square : {1, 3, 6, 8, 9})
        {
            const cTQPlayerState* owner = game.OnSquare(square).GetOwner();
            EXPECT_TRUE(owner == &Me() || owner == &Other()) << square;
        }
        other.Deinit();
        (void)sim.Drain();
    }
}

} // namespace
