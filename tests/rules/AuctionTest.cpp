// Auctions and purchases: the winner pays and takes the property, at once or
// after raising the money; an unowned property can be sold only once.
#include <algorithm>

#include "foundation/loop/Clocks.h"
#include "rules/DealerAuctionHandler.h"
#include "tests/rules/MoneyTestSupport.h"

namespace
{

using namespace MoneyTest;
using namespace eTQPlayerTurnState;

struct AuctionTest : Table
{
    static constexpr u32 kSquare = 39; // price 400, mortgage 200

    void WinningBid(u32 start, u32 winner, u32 amount)
    {
        sim.ProcessAuctionWinningBid(
            Packet(TenuraTransactionType::AUCTION_WINNING_BID, {start, kSquare, winner, amount}));
        sim.EndAuction();
    }
};

TEST_F(AuctionTest, TheWinnerPaysAndTakesTheProperty)
{
    WinningBid(0, 2, 300);
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), &P(2));
    EXPECT_EQ(P(2).GetMoney(), 1200);
    EXPECT_EQ(P(0).m_ePlayerState, POST_BUY_PROPERTY);
    EXPECT_EQ(sim.m_AuctionEndData.m_WinningBidAmount, 0u);
}

TEST_F(AuctionTest, NobodyBiddingLeavesTheLanderTheWinnerAtNothing)
{
    // quirk kept: with no bids the starting player is the high bidder at 0.
    WinningBid(0, 0, 0);
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), &P(0));
    EXPECT_EQ(P(0).GetMoney(), 1500);
}

TEST_F(AuctionTest, NoWinnerSendsTheLanderToAccounts)
{
    WinningBid(0, 7, 300);
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), Banker());
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
}

TEST_F(AuctionTest, AnAuctionWonOnCreditCompletesAtTheSettlement)
{
    P(2).m_ePlayerType = Tenz::ePT_AI;
    P(2).SetMoney(100);
    game.Give(2, 37); // mortgage value 175: enough to raise the rest from
    WinningBid(0, 2, 250);
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), Banker());
    EXPECT_EQ(sim.m_InactiveAccountsPlayer, 2);
    EXPECT_EQ(sim.m_MoneyTransaction.m_TileId, static_cast<s32>(kSquare));
    EXPECT_EQ(P(2).m_ePlayerState, GENERATE_CASH);

    P(2).SetMoney(250);
    sim.ProcessSettleDebt(Packet(TenuraTransactionType::SETTLE_DEBT, {2, kBanker, 250}));
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), &P(2));
    EXPECT_EQ(P(2).GetMoney(), 0);
    EXPECT_EQ(sim.m_MoneyTransaction.m_TileId, -1);
    EXPECT_EQ(sim.m_InactiveAccountsPlayer, -1);
}

TEST_F(AuctionTest, AnOwnedPropertyIsNotSoldAgain)
{
    game.Give(1, kSquare);
    WinningBid(0, 2, 300);
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), &P(1));
    EXPECT_EQ(P(2).GetMoney(), 1500);
}

TEST_F(AuctionTest, APurchaseAnsweredYesOrNo)
{
    P(0).SetCurrentTile(game.state.GetTile(kSquare));
    (void)P(0).SetTurnState(BUY_PROPERTY);
    sim.ProcessPropertyBought(Packet(TenuraTransactionType::PROPERTY_BOUGHT, {0, 0}));
    EXPECT_EQ(P(0).m_ePlayerState, AUCTION);
    (void)P(0).SetTurnState(AUCTION_WAIT);
    sim.ProcessPropertyBought(Packet(TenuraTransactionType::PROPERTY_BOUGHT, {0, 0}));
    EXPECT_EQ(P(0).m_ePlayerState, AUCTION_WAIT);

    sim.ProcessPropertyBought(Packet(TenuraTransactionType::PROPERTY_BOUGHT, {0, 1}));
    EXPECT_EQ(game.OnSquare(kSquare).GetOwner(), &P(0));
    EXPECT_EQ(P(0).GetMoney(), 1100);
    EXPECT_EQ(P(0).m_ePlayerState, POST_BUY_PROPERTY);
    // A second yes for the same square buys nothing more.
    sim.ProcessPropertyBought(Packet(TenuraTransactionType::PROPERTY_BOUGHT, {0, 1}));
    EXPECT_EQ(P(0).GetMoney(), 1100);
}

TEST_F(AuctionTest, TradesNeedOwnersAndRefusalsStillRunTheTurn)
{
    const auto answer = [](u32 give, u32 want, s32 money, s32 cards, bool accept)
    {
        return Packet(
            TenuraTransactionType::SEND_TRADE_OFFER,
            {0, 1, give, want, static_cast<u32>(money), static_cast<u32>(cards), 0, accept ? 1u : 0u});
    };
    game.Give(0, 1);
    game.Give(2, 3);
    sim.m_InactiveTradingPlayer = 1;
    (void)P(0).SetTurnState(WAIT_FOR_TRADE);
    // Property 1 is seat 2's, not seat 0's to give: nothing moves.
    sim.ProcessTradeOffer(answer(1u << 1, 0, 0, 0, true));
    EXPECT_EQ(game.OnSquare(3).GetOwner(), &P(2));
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);

    // Cards that are not held are not created.
    sim.m_InactiveTradingPlayer = 1;
    sim.ProcessTradeOffer(answer(1u << 0, 0, -150, -1, true));
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(0));
    EXPECT_EQ(P(1).GetNumGetOutOfJailCards(), 0);

    // A proper trade: the proposer gives the property and 150 for a card.
    P(1).AddGetOutOfJailCard();
    sim.m_InactiveTradingPlayer = 1;
    sim.ProcessTradeOffer(answer(1u << 0, 0, -150, 1, true));
    EXPECT_EQ(game.OnSquare(1).GetOwner(), &P(1));
    EXPECT_EQ(P(0).GetMoney(), 1350);
    EXPECT_EQ(P(1).GetMoney(), 1650);
    EXPECT_EQ(P(0).GetNumGetOutOfJailCards(), 1);
    EXPECT_EQ(P(1).GetNumGetOutOfJailCards(), 0);
}

} // namespace

namespace
{

using AuctionSupportClasses::DealerAuctionHandler;
namespace Slider = AuctionSupportClasses;

// The game clock the auction timers read.
void AdvanceClockMs(u32 ms)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] += cTime::FromMs(ms);
}

struct AuctionHandlerTest : ::testing::Test
{
    cTenuraProfile::ClassicRuleSet rules;
    DealerAuctionHandler handler;

    AuctionHandlerTest()
    {
        rules.SetDefaults(0);
        rules.mAuctionTimer = 20;
        handler.SetRuleSet(&rules);
        handler.SetAuctionStartInfo(4, 0, 39);
    }
    void Hold(u32 p, Slider::AuctionSliderDirection d, u32 ms)
    {
        handler.UpdateBidDirection(p, d);
        AdvanceClockMs(ms);
    }
};

TEST_F(AuctionHandlerTest, SlidersMoveTwentyASecondAndJumpTen)
{
    handler.OverWriteBidAmount(0, 30);
    Hold(0, Slider::UP, 2500);
    EXPECT_EQ(handler.CalculateLatestBidAmount(0), 80u);

    handler.OverWriteBidAmount(1, 30);
    Hold(1, Slider::DOWN, 10000);
    EXPECT_EQ(handler.CalculateLatestBidAmount(1), 0u);

    handler.OverWriteBidAmount(2, 30);
    handler.UpdateBidDirection(2, Slider::JUMP_UP);
    EXPECT_EQ(handler.CalculateLatestBidAmount(2), 40u);
    EXPECT_EQ(handler.m_CurrentInputDirection[2], Slider::STOP);

    // A jump while sliding folds the slide so far into the bid.
    handler.OverWriteBidAmount(3, 0);
    Hold(3, Slider::UP, 1000);
    handler.UpdateBidDirection(3, Slider::JUMP_UP);
    EXPECT_EQ(handler.CalculateLatestBidAmount(3), 30u);
}

TEST_F(AuctionHandlerTest, BidsStayUnderTheCeilingAndTheClockEndsTheAuction)
{
    handler.m_CeilingBidAmount[0] = 50;
    Hold(0, Slider::UP, 5000);
    EXPECT_EQ(handler.CalculateLatestBidAmount(0), 50u);
    EXPECT_GT(handler.AuctionTimeLeft(), 1.0f);
    AdvanceClockMs(14500);
    EXPECT_EQ(handler.AuctionTimeLeft(), 0.0f);
    EXPECT_TRUE(handler.m_EndState);
    u32 finals[4] = {};
    ASSERT_TRUE(handler.GetFinalBids(finals));
    EXPECT_EQ(finals[0], 50u);
    // After the end the sliders change nothing.
    handler.UpdateBidDirection(1, Slider::JUMP_UP);
    EXPECT_EQ(handler.m_LastKnownBidAmount[1], 0u);
}

// A copy read only now and then answers the bids the updates of every frame
// answer; a seat's bid reads as it did until the time the copy names for its
// next move, and otherwise from then on (until it stops at 0); and the
// clock's next drop below the seconds announced is the frame at which the
// frame-by-frame reads show it, up to the read that ends the auction.
TEST_F(AuctionHandlerTest, SparseReadsAnswerWhatTheUpdatesOfEveryFrameAnswer)
{
    handler.OverWriteBidAmount(0, 30);
    handler.UpdateBidDirection(0, Slider::UP);
    handler.OverWriteBidAmount(1, 400);
    handler.UpdateBidDirection(1, Slider::DOWN);
    handler.OverWriteBidAmount(2, 70);
    handler.UpdateBidDirection(2, Slider::JUMP_UP);
    DealerAuctionHandler sparse = handler;
    const u32 start = KESTRA::Clocks::GetActiveGameClockMs();
    u32 seen[4] = {};
    u32 movesAt[4] = {};
    for (u32 p = 0; p < 4; ++p)
    {
        seen[p] = sparse.LatestBidAt(p, start);
        movesAt[p] = sparse.BidMovesAfter(p, start);
    }
    EXPECT_EQ(sparse.BidMovesAfter(2, start), GameTimer::kNever) << "a jump leaves the slider stopped";
    EXPECT_EQ(sparse.BidsMoveAfter(start), std::min(movesAt[0], movesAt[1]));
    u32 announced = static_cast<u32>(handler.AuctionTimeLeft());
    u32 drop = handler.SecondsDropAt(announced);
    bool ended = false;
    u32 drops = 0;
    u32 moves = 0;
    for (u32 frame = 1; frame < 600 && !ended; ++frame)
    {
        AdvanceClockMs(frame % 3 == 0 ? 17 : 40);
        const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
        for (u32 p = 0; p < 4; ++p)
        {
            const u32 expected = handler.CalculateLatestBidAmount(p);
            if (frame % 7 == 0)
            {
                EXPECT_EQ(sparse.LatestBidAt(p, now), expected) << "frame " << frame << " seat " << p;
            }
            if (expected != seen[p])
            {
                EXPECT_GE(now, movesAt[p]) << "moved early: frame " << frame << " seat " << p;
                ++moves;
                seen[p] = expected;
                movesAt[p] = sparse.BidMovesAfter(p, now);
                EXPECT_GT(movesAt[p], now);
            }
            else if (expected != 0)
            {
                EXPECT_LT(now, movesAt[p]) << "did not move: frame " << frame << " seat " << p;
            }
        }
        const u32 seconds = static_cast<u32>(handler.AuctionTimeLeft());
        ended = handler.m_EndState;
        const bool dropped = ended || seconds < announced;
        EXPECT_EQ(dropped, now >= drop) << "frame " << frame;
        if (dropped && !ended)
        {
            ++drops;
            announced = seconds;
            drop = handler.SecondsDropAt(announced);
            EXPECT_GT(drop, now);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(drops, 5u);
    EXPECT_GT(moves, 100u);
    EXPECT_EQ(handler.SecondsDropAt(announced), GameTimer::kNever) << "an ended auction announces nothing";
}

// A live bid advances the seat's timer as the timer's own update does, in
// every state the timer can be in; a stopped timer is left alone. A live bid
// read at a given time answers the same, and the seat's later bids and slider
// changes find the same time on its timer.
TEST_F(AuctionHandlerTest, ALiveBidAdvancesTheTimerAsItsOwnUpdateDoes)
{
    struct Case
    {
        const char* name;
        void (*set)(GameTimer&);
    };
    const Case cases[] = {
        {"counting up", [](GameTimer& t) { t.CountUpSeconds(0.0f); }},
        {"counting up to a limit", [](GameTimer& t) { t.CountUpSeconds(1.5f); }},
        {"paused", [](GameTimer& t) { t.CountUpSeconds(0.0f), t.m_bPaused = 1; }},
        {"reset deferred", [](GameTimer& t) { t.CountUpSeconds(0.0f), t.m_bDeferredReset = 1; }},
        {"counting down", [](GameTimer& t) { t.CountDownMs(3000); }},
        {"stopped", [](GameTimer& t) { t.CountUpSeconds(0.0f), t.m_Time = 700, t.Stop(); }},
    };
    for (const Case& c : cases)
    {
        handler.OverWriteBidAmount(0, 100);
        handler.UpdateBidDirection(0, Slider::UP);
        GameTimer& timer = handler.m_TimerSinceLastBidPlayer[0];
        c.set(timer);
        GameTimer expected = timer;
        DealerAuctionHandler read = handler;
        AdvanceClockMs(2000);
        if (expected.m_State != GameTimer::STATE_STOPPED)
            expected.Update();
        const u32 bid = handler.CalculateLatestBidAmount(0);
        EXPECT_EQ(timer.m_Time, expected.m_Time) << c.name;
        EXPECT_EQ(timer.m_LastTickTime, expected.m_LastTickTime) << c.name;
        EXPECT_EQ(timer.m_State, expected.m_State) << c.name;
        EXPECT_EQ(timer.m_TimedOut, expected.m_TimedOut) << c.name;
        EXPECT_EQ(bid, 100u + 20u * expected.m_Time / 1000u) << c.name;

        EXPECT_EQ(read.LatestBidAt(0, KESTRA::Clocks::GetActiveGameClockMs()), bid) << c.name;
        EXPECT_EQ(read.m_TimeElapsedSinceLastBid[0], handler.m_TimeElapsedSinceLastBid[0]) << c.name;
        AdvanceClockMs(700);
        EXPECT_EQ(read.CalculateLatestBidAmount(0), handler.CalculateLatestBidAmount(0)) << c.name;
        AdvanceClockMs(300);
        read.UpdateBidDirection(0, Slider::JUMP_UP);
        handler.UpdateBidDirection(0, Slider::JUMP_UP);
        EXPECT_EQ(read.m_LastKnownBidAmount[0], handler.m_LastKnownBidAmount[0]) << c.name;
        // A slider change restarts the timer as Reset and CountUpSeconds(0) do.
        GameTimer restarted = timer;
        restarted.Reset();
        restarted.CountUpSeconds(0.0f);
        EXPECT_EQ(timer.m_State, restarted.m_State) << c.name;
        EXPECT_EQ(timer.m_Time, restarted.m_Time) << c.name;
        EXPECT_EQ(timer.m_TimeOut, restarted.m_TimeOut) << c.name;
        EXPECT_EQ(timer.m_LastTickTime, restarted.m_LastTickTime) << c.name;
        EXPECT_EQ(timer.m_TimedOut + timer.m_bPaused + timer.m_bDeferredReset, 0u) << c.name;
        handler.UpdateBidDirection(0, Slider::STOP);
    }
}

// The auction clock advances as its own update does in every state it can be
// in; fewer than one whole second left ends the auction.
TEST_F(AuctionHandlerTest, TheAuctionClockAdvancesAsItsOwnUpdateDoes)
{
    struct Case
    {
        const char* name;
        u32 elapseMs;
        void (*set)(GameTimer&);
        bool ends;
    };
    const Case cases[] = {
        {"counting down", 1500, [](GameTimer& t) { t.CountDownMs(5000); }, false},
        {"a whole second left", 1000, [](GameTimer& t) { t.CountDownMs(2000); }, false},
        {"just under a second left", 1001, [](GameTimer& t) { t.CountDownMs(2000); }, true},
        {"run out", 3000, [](GameTimer& t) { t.CountDownMs(2000); }, true},
        {"paused", 1500, [](GameTimer& t) { t.CountDownMs(5000), t.m_bPaused = 1; }, false},
        {"reset deferred", 1500, [](GameTimer& t) { t.CountDownMs(5000), t.m_bDeferredReset = 1; }, true},
        {"counting up", 1500, [](GameTimer& t) { t.CountUpSeconds(0.0f), t.m_Time = 4000; }, false},
        {"stopped", 1500, [](GameTimer& t) { t.CountDownMs(5000), t.Stop(); }, false},
    };
    for (const Case& c : cases)
    {
        handler.SetAuctionStartInfo(4);
        GameTimer& clock = handler.m_TimerSinceAuctionStarted;
        c.set(clock);
        GameTimer expected = clock;
        AdvanceClockMs(c.elapseMs);
        const bool stopped = expected.m_State == GameTimer::STATE_STOPPED;
        if (!stopped)
            expected.Update();
        const f32 left = handler.AuctionTimeLeft();
        EXPECT_EQ(handler.m_EndState, c.ends) << c.name;
        if (c.ends || stopped)
        {
            EXPECT_EQ(left, 0.0f) << c.name;
            continue;
        }
        EXPECT_EQ(left, static_cast<f32>(expected.m_Time) / 1000.0f) << c.name;
        EXPECT_EQ(clock.m_Time, expected.m_Time) << c.name;
        EXPECT_EQ(clock.m_LastTickTime, expected.m_LastTickTime) << c.name;
        EXPECT_EQ(clock.m_State, expected.m_State) << c.name;
    }
}

// A slide is the whole part of 20 a second over the seat timer's whole
// milliseconds, up to the longest time the timer holds, and a bid slid down
// stops at 0.
TEST_F(AuctionHandlerTest, SlidesOverAnyTimeTheTimerHolds)
{
    struct Case
    {
        u32 ms;
        u32 slide;
    };
    const Case cases[] = {{0, 0}, {49, 0}, {50, 1}, {999, 19}, {2500, 50}, {0xffffffffu, 85899352}};
    for (const Case& c : cases)
    {
        for (const Slider::AuctionSliderDirection d : {Slider::UP, Slider::DOWN})
        {
            handler.m_CeilingBidAmount[0] = 0xffffffffu;
            handler.OverWriteBidAmount(0, d == Slider::UP ? 7 : 0xffffffffu);
            handler.UpdateBidDirection(0, d);
            GameTimer& timer = handler.m_TimerSinceLastBidPlayer[0];
            timer.m_Time = c.ms; // counting up, the clock standing
            const u32 expected = d == Slider::UP ? 7 + c.slide : 0xffffffffu - c.slide;
            EXPECT_EQ(handler.CalculateLatestBidAmount(0), expected) << c.ms;
            EXPECT_EQ(handler.LatestBidAt(0, KESTRA::Clocks::GetActiveGameClockMs()), expected) << c.ms;
            // A slider change folds the same slide in.
            handler.UpdateBidDirection(0, Slider::STOP);
            EXPECT_EQ(handler.m_LastKnownBidAmount[0], expected) << c.ms;
        }
    }
    handler.OverWriteBidAmount(1, 30);
    Hold(1, Slider::DOWN, 1600);
    EXPECT_EQ(handler.CalculateLatestBidAmount(1), 0u);
}

TEST(AuctionHighBid, APassingBidTakesItTheLowerSeatFirstAndATieKeepsTheHolder)
{
    const struct
    {
        u32 bids[DealerAuctionHandler::kMaxPlayers];
        u32 holder;
        u32 high;
    } cases[] = {
        {{0, 0, 0, 0}, 2, 2},     // nothing bid: the holder keeps it
        {{0, 30, 0, 30}, 3, 3},   // a tie with the holder
        {{0, 40, 0, 40}, 2, 1},   // passing together: the lower seat
        {{50, 40, 60, 60}, 1, 2}, // the highest, first of equals
        {{0, 0, 10, 0}, 9, 2},    // a holder outside the seats counts as seat 0
        {{5, 0, 0, 0}, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DealerAuctionHandler::HighBidder(c.bids, c.holder), c.high)
            << c.bids[0] << " " << c.bids[1] << " " << c.bids[2] << " " << c.bids[3] << " held by "
            << c.holder;
}

TEST(AuctionMusic, OnlyTheFiveLengthsHaveMusic)
{
    EXPECT_EQ(DealerAuctionHandler::MusicEventFor(10, false), 132);
    EXPECT_EQ(DealerAuctionHandler::MusicEventFor(30, true), 141);
    EXPECT_EQ(DealerAuctionHandler::MusicEventFor(12, false), -1);
}

} // namespace
