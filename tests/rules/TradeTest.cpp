// Trades through the simulator: the road an offer and its answer travel (turn
// states, on-screen control, who is told), the exchange of properties, cards
// and money with their signs, buildings under each building rule, and trades
// that must not happen because a side gives what it does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rules/SimulatorFlowTestSupport.h"

namespace
{

using namespace FlowTest;
using namespace eTQPlayerTurnState;

// A scene that keeps the popups' and messages' texts in full (the shared
// recording scene keeps only their text ids).
class PopupScene final : public Tenz::iTQPresenterGameScene
{
public:
    std::vector<std::string> popups;   // "textId|param"
    std::vector<std::string> messages; // text ids
    std::vector<std::pair<u32, s32>> achievements;
    bool hud = true;

    static std::string Narrow(const char16_t* text)
    {
        std::string out;
        for (; text && *text; ++text)
            out.push_back(static_cast<char>(*text));
        return out;
    }
    void StartDiceRoll(u32, s32, s32) override {}
    void SetDiceStopped(bool) override {}
    Tenz::eTQDieState GetDieState(s32) const override { return Tenz::DIESTATE_NONE; }
    void ZoomDiceToCentre(u32, s32, s32) override {}
    void FlyDiceToCorner(u32, s32, s32) override {}
    void HideDice(s32, s32) override {}
    void ClearAllDice() override {}
    void TriggerEvent(Tenz::eTQEvent, u32, s32, bool) override {}
    bool IsPausedForEvent() const override { return false; }
    void PlaceToken(u32, s32, bool) override {}
    void HideToken(u32) override {}
    void SetOverheadCamera() override {}
    void PlayAvatarAnimation(s32, const char*) override {}
    void SetAvatarEmotion(u32, s32) override {}
    void TriggerAudioEvent(s32) override {}
    void TriggerAchievement(u32 player, s32 achievement) override
    {
        achievements.emplace_back(player, achievement);
    }
    void ShowGameMessage(s32, const char* textKey, const char16_t*, const char16_t*, const char16_t*) override
    {
        messages.emplace_back(textKey);
    }
    void ClearGameMessage() override {}
    void ShowGamePopup(s32, const char* textKey, const char16_t* param) override
    {
        popups.push_back(std::string(textKey) + "|" + Narrow(param));
    }
    bool HasHud() const override { return hud; }
    void UpdateHud(u32, s32, s32) override {}
    void ShowDoubles(u32, s32) override {}
    void ShowStopDiceCallout(u32) override {}
    void ShowDecisionTimer(u32, u32, bool) override {}
    s64 GetGameTicks() const override { return 0; }
};

struct TradeTable : Table
{
    PopupScene popups;

    TradeTable()
    {
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &popups;
        presenter.m_pGameShell = &shell;
        sim.SetPresenter(presenter);
        game.rules.mSellHouseRate = 50;
        game.rules.mEvenlyBuildHouses = EVEN_BUILD;
        game.rules.mTradeImproved = false;
        game.rules.mHotelLockLevel = 5;
        sim.SetPlayerActive(0, true); // seat 0 is the player on turn
    }

    static Tenz::cPacketHandler::sPacket Trade(TT type, u32 from, u32 to, u32 give, u32 want, s32 money,
                                               s32 cards, bool offer, bool accept)
    {
        return Packet(type, {from, to, give, want, static_cast<u32>(money), static_cast<u32>(cards),
                             offer ? 1u : 0u, accept ? 1u : 0u});
    }
    // An accepted answer of seat 1 to seat 0's offer, as every simulator
    // receives it (seat 0 on turn, so seat 1 is the inactive trader).
    void Accepted(u32 give, u32 want, s32 money, s32 cards)
    {
        sim.m_InactiveTradingPlayer = 1;
        (void)P(0).SetTurnState(WAIT_FOR_TRADE);
        sim.ProcessTradeOffer(Trade(TT::SEND_TRADE_OFFER, 0, 1, give, want, money, cards, false, true));
    }
    u32 Bit(s32 square) { return 1u << game.state.GetPropertyID(square); }
};

TEST_F(TradeTable, AnOfferWaitsForItsAnswerAndTheAnswerReturnsTheActiveTrader)
{
    MakeLocal(0);
    MakeLocal(1);
    game.Give(0, 1);
    // Seat 0's client proposes: its simulator passes the record to every simulator.
    sim.ProcessProposeTradeOffer(Trade(TT::PROPOSE_TRADE_OFFER, 0, 1, Bit(1), 0, 100, 0, true, false));
    EXPECT_EQ(sim.m_InactiveTradingPlayer, 1);
    std::vector<Tenz::cPacketHandler::sPacket> broadcast = Drain(Tenz::kFirstSimulatorID);
    ASSERT_EQ(Types(broadcast), std::vector<u32>{TT::SEND_TRADE_OFFER});

    sim.ProcessTradeOffer(broadcast[0]);
    EXPECT_EQ(P(0).m_ePlayerState, WAIT_FOR_TRADE);
    EXPECT_EQ(sim.m_PlayerWithOnScreenControl, 1);
    const std::vector<Tenz::cPacketHandler::sPacket> toReceiver = Drain(Tenz::kFirstClientUID + 1);
    ASSERT_EQ(Types(toReceiver), std::vector<u32>{TT::SEND_TRADE_OFFER});
    EXPECT_EQ(toReceiver[0].mData, broadcast[0].mData);

    // Seat 1 answers with the record turned round (from itself to seat 0).
    sim.ProcessProposeTradeOffer(Trade(TT::PROPOSE_TRADE_OFFER, 1, 0, 0, Bit(1), -100, 0, false, false));
    EXPECT_EQ(sim.m_InactiveTradingPlayer, 1);
    broadcast = Drain(Tenz::kFirstSimulatorID);
    ASSERT_EQ(broadcast.size(), 1u);
    sim.ProcessTradeOffer(broadcast[0]);
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
    EXPECT_EQ(sim.m_PlayerWithOnScreenControl, 0);
    EXPECT_EQ(sim.m_InactiveTradingPlayer, -1);
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(0));
    EXPECT_EQ(sim.m_NumTradesRefused, 1);
    EXPECT_EQ(sim.m_NumTradesAccepted, 0);
}

TEST_F(TradeTable, AnAnswerDuringAnotherPlayersAccountsReturnsThatPlayer)
{
    sim.m_InactiveAccountsPlayer = 2;
    sim.m_InactiveTradingPlayer = 0;
    (void)P(2).SetTurnState(WAIT_FOR_TRADE);
    sim.ProcessTradeOffer(Trade(TT::SEND_TRADE_OFFER, 0, 2, 0, 0, 10, 0, false, false));
    EXPECT_EQ(P(2).m_ePlayerState, START_ACCOUNTS);
    EXPECT_EQ(sim.m_PlayerWithOnScreenControl, 2);
    EXPECT_EQ(sim.m_InactiveTradingPlayer, -1);
}

TEST_F(TradeTable, RefusalsTellTheLocalHumanOfThePairAndOnlyTheProposersSimulatorPassesThemOn)
{
    struct Case
    {
        bool local0, local1;
        Tenz::eTQPlayerType type0, type1;
        bool told;
    };
    const Case cases[] = {
        {true, true, Tenz::ePT_Human, Tenz::ePT_Human, true},
        {true, false, Tenz::ePT_Human, Tenz::ePT_AI,
         true}, // the proposer, when the receiver is no local person
        {false, true, Tenz::ePT_AI, Tenz::ePT_Human, true},
        {true, true, Tenz::ePT_AI, Tenz::ePT_AI, false},         // computers are not told
        {false, false, Tenz::ePT_Human, Tenz::ePT_Human, false}, // people on other consoles are not told here
    };
    for (const Case& c : cases)
    {
        Tenz::cTQCSimulator other;
        (void)other.Init(&game.state, Tenz::kFirstSimulatorID);
        PopupScene told;
        Tenz::sTQPresenter presenter;
        presenter.m_pScene = &told;
        other.SetPresenter(presenter);
        if (c.local0)
            other.m_pLocalPlayers[other.m_NumLocalPlayers++] = &other.m_SimPlayers[0];
        if (c.local1)
            other.m_pLocalPlayers[other.m_NumLocalPlayers++] = &other.m_SimPlayers[1];
        P(0).m_ePlayerType = c.type0;
        P(1).m_ePlayerType = c.type1;
        other.ProcessProposeTradeOffer(Trade(TT::PROPOSE_TRADE_OFFER, 1, 0, 0, 0, 0, 0, false, false));
        EXPECT_EQ(told.messages == std::vector<std::string>{"T_Reject_Trade"}, c.told)
            << c.local0 << c.local1 << c.type0 << c.type1;
        // Only the proposer's own simulator passes the record on.
        EXPECT_EQ(Drain(Tenz::kFirstSimulatorID).size(), c.local1 ? 1u : 0u);
    }
}

TEST_F(TradeTable, MoneyAndCardsMoveByTheirSigns)
{
    struct Case
    {
        s32 money, cards;
        s32 money0, money1; // afterwards
        s32 cards0, cards1;
    };
    // Each seat starts with 1500 and one card.
    const Case cases[] = {
        {-150, 1, 1350, 1650, 2, 0}, // the proposer pays 150 and receives a card
        {200, -1, 1700, 1300, 0, 2}, // the receiver pays 200 and receives a card
        {0, 0, 1500, 1500, 1, 1},
    };
    for (const Case& c : cases)
    {
        for (s32 i = 0; i < 2; ++i)
        {
            P(i).SetMoney(1500);
            P(i).m_NumGetOutOfJailCards = 1;
        }
        Accepted(0, 0, c.money, c.cards);
        EXPECT_EQ(P(0).GetMoney(), c.money0) << c.money << "," << c.cards;
        EXPECT_EQ(P(1).GetMoney(), c.money1) << c.money << "," << c.cards;
        EXPECT_EQ(P(0).GetNumGetOutOfJailCards(), c.cards0) << c.money << "," << c.cards;
        EXPECT_EQ(P(1).GetNumGetOutOfJailCards(), c.cards1) << c.money << "," << c.cards;
    }
    EXPECT_EQ(sim.m_NumTradesAccepted, 3);
}

TEST_F(TradeTable, ATradeGivingWhatASideDoesNotHoldMovesNothing)
{
    game.Give(0, 1);
    game.Give(2, 3); // a third seat's property
    game.Give(1, 6);
    struct Case
    {
        const char* what;
        u32 give, want;
        s32 cards;
    };
    const Case cases[] = {
        {"the proposer gives another's property", Bit(1) | Bit(3), 0, 0},
        {"the receiver gives another's property", 0, Bit(3), 0},
        {"the receiver gives the proposer's own property", 0, Bit(1), 0},
        {"a property in both lists", Bit(1), Bit(1), 0},
        {"cards the proposer does not hold", Bit(1), Bit(6), -1},
        {"cards the receiver does not hold", Bit(1), Bit(6), 2},
        {"a bit beyond the properties", Bit(1) | 1u << 30, 0, 0},
    };
    P(1).m_NumGetOutOfJailCards = 1;
    for (const Case& c : cases)
    {
        Accepted(c.give, c.want, -100, c.cards);
        EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(0)) << c.what;
        EXPECT_EQ(game.OnSquare(3).GetOwner(), &P(2)) << c.what;
        EXPECT_EQ(game.OnSquare(6).GetOwner(), &P(1)) << c.what;
        EXPECT_EQ(P(0).GetMoney(), 1500) << c.what;
        EXPECT_EQ(P(0).GetNumGetOutOfJailCards() + P(1).GetNumGetOutOfJailCards(), 1) << c.what;
        // The answer's turn steps still ran.
        EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS) << c.what;
    }
    EXPECT_EQ(sim.m_NumTradesRefused, static_cast<s32>(std::size(cases)));
    EXPECT_EQ(sim.m_NumTradesAccepted, 0);

    // A bankrupt receiver trades nothing either.
    P(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    Accepted(Bit(1), 0, 0, 0);
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(0));
}

TEST_F(TradeTable, BuildingsOfATradedGroupFollowTheRuleSet)
{
    struct Case
    {
        const char* what;
        eBuildRules build;
        bool tradeImproved;
        s32 levelOnSquare1, levelOnSquare3; // afterwards
        bool refunds;
    };
    const Case cases[] = {
        {"even building sells the whole group", EVEN_BUILD, false, 0, 0, true},
        {"city building sells the traded property's own", CITIES_BUILD, false, 0, 2, true},
        {"improved trading moves them", EVEN_BUILD, true, 2, 2, false},
    };
    for (const Case& c : cases)
    {
        game.rules.mEvenlyBuildHouses = c.build;
        game.rules.mTradeImproved = c.tradeImproved;
        game.Give(0, 1);
        game.Give(0, 3);
        for (s32 square : {1, 3})
        {
            game.OnSquare(square).SetLevel(0);
            ASSERT_TRUE(game.OnSquare(square).AddBuilding());
            ASSERT_TRUE(game.OnSquare(square).AddBuilding());
        }
        P(0).SetMoney(1500);
        P(1).SetMoney(1500);
        const s32 refund = cTQPropertyTile::RefundFor(50, game.OnSquare(1).m_aUpgradeCosts[1]) +
                           cTQPropertyTile::RefundFor(50, game.OnSquare(1).m_aUpgradeCosts[2]);
        const s32 refunded = c.build == CITIES_BUILD ? refund : 2 * refund;

        Accepted(Bit(1), 0, 0, 0);
        EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(1)) << c.what;
        EXPECT_EQ(game.OnSquare(1).GetLevel(), c.levelOnSquare1) << c.what;
        EXPECT_EQ(game.OnSquare(3).GetLevel(), c.levelOnSquare3) << c.what;
        // The previous owner gets the refunds, the new owner nothing.
        EXPECT_EQ(P(0).GetMoney(), 1500 + (c.refunds ? refunded : 0)) << c.what;
        EXPECT_EQ(P(1).GetMoney(), 1500) << c.what;
    }
}

TEST_F(TradeTable, AcceptedTradesShowWhatEachSideReceives)
{
    MakeLocal(0);
    game.Give(0, 1);
    game.Give(0, 3);
    game.Give(1, 6);
    P(0).m_NumGetOutOfJailCards = 1;
    const std::string seatName0 = PopupScene::Narrow(P(0).GetName());
    const std::string seatName1 = PopupScene::Narrow(P(1).GetName());
    const std::string name1 = PopupScene::Narrow(game.OnSquare(1).GetName());
    const std::string name3 = PopupScene::Narrow(game.OnSquare(3).GetName());
    const std::string name6 = PopupScene::Narrow(game.OnSquare(6).GetName());
    const std::string sep = "T_TradeListSeparator";

    // Seat 0 gives two properties, 150 and a card for seat 1's property.
    sim.ProcessProposeTradeOffer(
        Trade(TT::PROPOSE_TRADE_OFFER, 0, 1, Bit(1) | Bit(3), Bit(6), -150, -1, false, true));
    const std::vector<std::string> expected = {
        "T_TradeListPlayerStart|" + seatName1 + sep + name1 + sep + name3 + sep + "150" + sep +
            "T_TradeListJailCard",
        "T_TradeListPlayerStart|" + seatName0 + sep + name6,
    };
    EXPECT_EQ(popups.popups, expected);
    EXPECT_TRUE(popups.messages.empty());

    // The most negative sum (seat 0 pays it all) reaches seat 1 as the largest.
    popups.popups.clear();
    sim.ProcessProposeTradeOffer(
        Trade(TT::PROPOSE_TRADE_OFFER, 0, 1, Bit(1), 0, static_cast<s32>(0x80000000u), 0, false, true));
    const std::vector<std::string> extreme = {
        "T_TradeListPlayerStart|" + seatName1 + sep + name1 + sep + "2147483647",
        "T_TradeListPlayerStart|" + seatName0,
    };
    EXPECT_EQ(popups.popups, extreme);

    // A trade that cannot happen is not announced, and without a HUD nothing is.
    popups.popups.clear();
    sim.ProcessProposeTradeOffer(Trade(TT::PROPOSE_TRADE_OFFER, 0, 1, Bit(6), 0, 0, 0, false, true));
    popups.hud = false;
    sim.ProcessProposeTradeOffer(Trade(TT::PROPOSE_TRADE_OFFER, 0, 1, Bit(1), 0, 0, 0, false, true));
    EXPECT_TRUE(popups.popups.empty());
}

TEST_F(TradeTable, ACompletedGroupEarnsItsAchievements)
{
    struct Case
    {
        Tenz::eTQPlayerType receiverType;
        std::vector<std::pair<u32, s32>> expected;
    };
    const Case cases[] = {
        // A person completes the group (and holds just that one); the giver earns his.
        {Tenz::ePT_Human, {{1, 19}, {0, 11}, {1, 31}}},
        // A computer earns nothing.
        {Tenz::ePT_AI, {{0, 11}}},
    };
    for (const Case& c : cases)
    {
        popups.achievements.clear();
        game.Give(1, 1);
        game.Give(0, 3);
        P(1).m_ePlayerType = c.receiverType;
        Accepted(Bit(3), 0, 0, 0); // seat 1 completes the first group from seat 0
        EXPECT_EQ(popups.achievements, c.expected) << c.receiverType;
    }
}

TEST_F(TradeTable, MoneyThatCannotBePaidAtOnceIsRaisedByThePayer)
{
    game.Give(0, 1);
    game.Give(1, 6);
    P(1).SetMoney(10); // seat 1, not on turn, owes 300 and holds a property to mortgage
    Accepted(Bit(1), 0, 300, 0);
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(1));
    EXPECT_EQ(P(0).GetMoney(), 1500);
    EXPECT_EQ(sim.m_InactiveAccountsPlayer, 1);
    EXPECT_EQ(sim.m_MoneyTransaction.m_pPayer, &P(1));
    EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 300);
    EXPECT_EQ(game.state.GetCurrentState(), eTQCState::PROCESS_BOARD);
}

// A debt waiting to be raised stays the one to settle: a trade whose money its
// payer cannot pay in cash would put a second debt in its place, so it is not
// carried out; one paid in cash goes through and leaves the debt as it was.
TEST_F(TradeTable, APendingDebtIsNotReplacedByATradesMoney)
{
    P(0).m_ePlayerType = Tenz::ePT_Human;
    P(0).SetMoney(50);
    game.Give(0, 39);
    game.Give(1, 1);
    // Seat 0 owes seat 2 a rent of 500 and raises it in his accounts.
    ASSERT_FALSE(sim.Pay(&P(0), &P(2), 500, START_ACCOUNTS, BANKRUPT, ACCOUNTS, true, true, false));
    Accepted(0, Bit(1), -100, 0); // seat 0 would pay 100 that he does not hold
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(1));
    EXPECT_EQ(sim.m_MoneyTransaction.m_pPayee, &P(2));
    EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 500);
    EXPECT_EQ(sim.m_InactiveAccountsPlayer, -1);

    Accepted(0, Bit(1), -40, 0); // paid in cash
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(0));
    EXPECT_EQ(P(0).GetMoney(), 10);
    EXPECT_EQ(sim.m_MoneyTransaction.m_pPayee, &P(2));
    EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 500);
}

} // namespace
