// The authoritative state of one timed auction, kept by the dealer: every
// seat's bid slider, the bids and their ceilings, the high bidder and the
// auction clock. The auction screen and the computer opponent keep copies of
// their own to show and predict the sliding bids between announcements.
//
// A held slider moves the bid 20 money units per second; a jump moves it 10.
// Bids never fall below 0 nor pass the seat's ceiling. The auction ends in the
// update in which fewer than one whole second remains. Timers run on the game
// clock (GameTimer), whose updates only count: the dealer reads from them when
// the clock next has something to announce. Main thread only.
#pragma once

#include "foundation/loop/Clocks.h"
#include "foundation/services/GameTimer.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TenuraProfile.h"

namespace Tenz
{
class iTQPresenterGameScene;
}

namespace AuctionSupportClasses
{

enum AuctionSliderDirection : u32
{
    UP = 0,
    DOWN = 1,
    STOP = 2,
    JUMP_UP = 3,
    JUMP_DOWN = 4,
    INVALID = 5, // not bidding
};

class DealerAuctionHandler
{
public:
    static constexpr u32 kMaxPlayers = 4;
    static constexpr u32 kSlideRate = 20; // per second held
    static constexpr u32 kJumpStep = 10;
    static constexpr u32 kInitialCeiling = 1000000000;
    // How far past the exact millisecond BidMovesAt looks for a slide's step.
    static constexpr u32 kSlideSearch = 64;

    u32 m_AuctionStartingPlayerIndex = 0;
    u32 m_CurrentHighBidder = 0;
    u32 m_NumPlayers = 0;
    u32 m_PropertyIndex = 0; // square index of the property for sale
    bool m_EndState = false;
    u32 m_LastKnownBidAmount[kMaxPlayers] = {};
    u32 m_CeilingBidAmount[kMaxPlayers] = {kInitialCeiling, kInitialCeiling, kInitialCeiling,
                                           kInitialCeiling};
    AuctionSliderDirection m_CurrentInputDirection[kMaxPlayers] = {INVALID, INVALID, INVALID, INVALID};
    f32 m_TimeElapsedSinceLastBid[kMaxPlayers] = {};
    GameTimer m_TimerSinceLastBidPlayer[kMaxPlayers];
    bool m_ShouldPropagateBids[kMaxPlayers] = {};
    GameTimer m_TimerSinceAuctionStarted;

    // The rule set gives the auction length (mAuctionTimer seconds); the scene,
    // when given, plays the auction music; repeated music is used for forced and
    // opening auctions.
    void SetRuleSet(const cTenuraProfile::ClassicRuleSet* rules) { m_pRules = rules; }
    void SetAudio(Tenz::iTQPresenterGameScene* scene) { m_pAudio = scene; }
    void SetRepeatedMusic(bool repeated) { m_bRepeatedMusic = repeated; }

    void SetAuctionStartInfo(u32 numPlayers, u32 startingPlayer, u32 propertyIndex);
    // Starts the clock and every bidding seat's slider at STOP with bid 0; the
    // high bidder and the pending flags stay.
    void SetAuctionStartInfo(u32 numPlayers);
    // Seconds left with fraction; 0 once ended or not running (see the header).
    [[nodiscard]] f32 AuctionTimeLeft()
    {
        GameTimer& timer = m_TimerSinceAuctionStarted;
        if (m_EndState || timer.m_State == GameTimer::STATE_STOPPED)
            return 0.0f;
        timer.Update();
        if (timer.m_State != GameTimer::STATE_STOPPED && timer.m_Time >= 1000)
            return static_cast<f32>(timer.m_Time) / 1000.0f;
        EndAuction();
        return 0.0f;
    }
    // The game time of the first clock read that finds fewer than seconds
    // whole seconds left, or the auction's end (at once when it does now).
    [[nodiscard]] u32 SecondsDropAt(u32 seconds) const
    {
        if (m_EndState || m_TimerSinceAuctionStarted.m_State == GameTimer::STATE_STOPPED)
            return GameTimer::kNever;
        return m_TimerSinceAuctionStarted.RemainingBelowAt((seconds > 1 ? seconds : 1) * 1000);
    }
    // A slider change: the slide so far is folded in on top of a jump, and
    // the seat's timer counts up again from 0.
    [[gnu::always_inline]] void UpdateBidDirection(u32 playerIndex, AuctionSliderDirection direction)
    {
        if (playerIndex >= kMaxPlayers || direction > INVALID || m_EndState)
            return;
        const AuctionSliderDirection previous = m_CurrentInputDirection[playerIndex];
        if (previous == INVALID)
            return;
        GameTimer& timer = m_TimerSinceLastBidPlayer[playerIndex];
        u32 bid = Jumped(m_LastKnownBidAmount[playerIndex], direction);
        if ((previous == UP || previous == DOWN) && timer.m_State != GameTimer::STATE_STOPPED)
        {
            timer.Update();
            bid = WithSlide(bid, previous, SlideAmount(static_cast<f32>(timer.m_Time) / 1000.0f));
        }
        FinishBidChange(playerIndex, bid, direction, KESTRA::Clocks::GetActiveGameClockMs());
    }
    void OverWriteBidAmount(u32 playerIndex, u32 amount)
    {
        if (playerIndex < kMaxPlayers && !m_EndState)
            m_LastKnownBidAmount[playerIndex] = amount;
    }
    [[nodiscard]] u32 CalculateLatestBidAmount(u32 playerIndex);
    // CalculateLatestBidAmount at the game time nowMs the caller has read. A
    // slider's timer whose update would only count is read without being
    // updated (every later update or read finds the same time); any other
    // takes its own update as CalculateLatestBidAmount does.
    [[nodiscard, gnu::always_inline]] u32 LatestBidAt(u32 playerIndex, u32 nowMs)
    {
        if (playerIndex >= kMaxPlayers)
            return 0;
        u32 ms = 0;
        if (!m_TimerSinceLastBidPlayer[playerIndex].TimeAt(nowMs, ms))
            return CalculateLatestBidAmount(playerIndex);
        const f32 seconds = static_cast<f32>(ms) / 1000.0f;
        m_TimeElapsedSinceLastBid[playerIndex] = seconds;
        return SlidBid(playerIndex, seconds);
    }
    // The first game time after sinceMs at which a seat's latest bid reads
    // other than it did at sinceMs: for a sliding seat, the next whole step of
    // its slide (its slider's change after sinceMs: the change's time);
    // GameTimer::kNever for a seat whose bid stands. BidsMoveAfter: the
    // earliest over the bidding seats.
    [[nodiscard]] u32 BidMovesAfter(u32 playerIndex, u32 sinceMs) const
    {
        if (playerIndex >= kMaxPlayers)
            return GameTimer::kNever;
        const AuctionSliderDirection direction = m_CurrentInputDirection[playerIndex];
        const GameTimer& timer = m_TimerSinceLastBidPlayer[playerIndex];
        if ((direction != UP && direction != DOWN) || timer.m_State == GameTimer::STATE_STOPPED)
            return GameTimer::kNever;
        const u32 since = sinceMs - timer.m_LastTickTime;
        if (!timer.RunsFreely() || timer.m_State != GameTimer::STATE_COUNTING_UP || timer.m_TimeOut != 0 ||
            static_cast<s32>(since) < 0)
            return timer.m_LastTickTime;
        // As LatestBidAt reads the count: in 32 bits.
        const u32 ms = timer.m_Time + since;
        const u32 slid = SlideAmount(static_cast<f32>(ms) / 1000.0f);
        // The first count past ms whose slide is a step on: near the exact
        // one, then moved to it (the float reading never moves back as the
        // count grows); sooner, at worst, when rounding hides it.
        const u64 first = static_cast<u64>(ms) + 1;
        const auto slideAt = [](u64 count) { return SlideAmount(static_cast<f32>(count) / 1000.0f); };
        u64 at = (static_cast<u64>(slid) + 1) * 1000 / kSlideRate;
        at = at > first ? at : first;
        while (at > first && slideAt(at - 1) > slid)
            --at;
        for (u32 tries = 0; slideAt(at) <= slid; ++tries, ++at)
            if (tries == kSlideSearch)
                return sinceMs + 1;
        const u64 when = static_cast<u64>(sinceMs) + (at - ms);
        return when >= GameTimer::kNever ? GameTimer::kNever : static_cast<u32>(when);
    }
    [[nodiscard]] u32 BidsMoveAfter(u32 sinceMs) const
    {
        u32 next = GameTimer::kNever;
        for (u32 i = 0; i < m_NumPlayers && i < kMaxPlayers; ++i)
        {
            const u32 at = BidMovesAfter(i, sinceMs);
            next = at < next ? at : next;
        }
        return next;
    }
    [[nodiscard]] bool IsBidUpdated(u32 playerIndex) const
    {
        return playerIndex < kMaxPlayers && m_ShouldPropagateBids[playerIndex];
    }
    void GetLatestBid(u32 playerIndex, AuctionSliderDirection& direction, u32& amount)
    {
        if (playerIndex >= kMaxPlayers || !m_ShouldPropagateBids[playerIndex])
            return;
        direction = m_CurrentInputDirection[playerIndex];
        amount = m_LastKnownBidAmount[playerIndex];
        m_ShouldPropagateBids[playerIndex] = false;
    }
    // The seat holding the high bid after the bids: seats in order from 0,
    // a bid above nothing and above the best so far takes it, so among bids
    // that pass the holder together the lower seat wins and a tie with the
    // holder keeps the holder. A holder outside the seats counts as seat 0.
    [[nodiscard, gnu::always_inline]] static u32 HighBidder(const u32 (&bids)[kMaxPlayers], u32 holder)
    {
        u32 high = holder < kMaxPlayers ? holder : 0;
        // Unrolled, each seat's bid is read at its fixed place.
#pragma GCC unroll 4
        for (u32 i = 0; i < kMaxPlayers; ++i)
            if (bids[i] != 0 && bids[i] > bids[high])
                high = i;
        return high;
    }
    void GetWinningBid(u32& player, u32& amount) const;
    [[nodiscard]] bool GetFinalBids(u32 (&amounts)[kMaxPlayers]) const;
    void SetNormalAuctionMusic(s32 seconds);
    void SetRepeatedAuctionMusic(s32 seconds);

    // The music event for an auction length, -1 for a length without music.
    [[nodiscard]] static s32 MusicEventFor(s32 seconds, bool repeated);

private:
    // The clock read that found less than a second left: the bids are final.
    void EndAuction();
    // The bid after a jump; the jumps become STOP.
    [[nodiscard]] static u32 Jumped(u32 bid, AuctionSliderDirection& direction)
    {
        if (direction != JUMP_DOWN && direction != JUMP_UP)
            return bid;
        const AuctionSliderDirection way = direction == JUMP_UP ? UP : DOWN;
        direction = STOP;
        return WithSlide(bid, way, kJumpStep);
    }
    // The bid moved by slide in direction UP or DOWN, held within 32 bits.
    [[nodiscard]] static u32 WithSlide(u32 bid, AuctionSliderDirection direction, u32 slide)
    {
        if (direction == UP)
            return bid > 0xffffffffu - slide ? 0xffffffffu : bid + slide;
        return bid > slide ? bid - slide : 0;
    }
    // The end of a slider change at game time now: the new bid under the
    // ceiling, pending; the seat's timer reset, then counting up from 0
    // without a limit.
    void FinishBidChange(u32 p, u32 bid, AuctionSliderDirection direction, u32 now)
    {
        m_LastKnownBidAmount[p] = bid > m_CeilingBidAmount[p] ? m_CeilingBidAmount[p] : bid;
        m_TimeElapsedSinceLastBid[p] = 0.0f;
        m_ShouldPropagateBids[p] = true;
        m_CurrentInputDirection[p] = direction;
        m_TimerSinceLastBidPlayer[p].CountUpMsFrom(0, now);
    }
    // The whole part of the slide over seconds, which are a timer's whole
    // milliseconds over 1000: never negative, and the slide of the longest time
    // a timer holds (2^32 ms, about 86 million) fits 32 bits.
    [[nodiscard]] static u32 SlideAmount(f32 seconds)
    {
        return static_cast<u32>(static_cast<f32>(kSlideRate) * seconds);
    }
    // The bid with the slide since the last change, capped at the ceiling.
    [[nodiscard]] u32 SlidBid(u32 p, f32 seconds) const
    {
        const u32 bid = m_LastKnownBidAmount[p];
        const AuctionSliderDirection direction = m_CurrentInputDirection[p];
        const u32 result =
            direction == UP || direction == DOWN ? WithSlide(bid, direction, SlideAmount(seconds)) : bid;
        return result > m_CeilingBidAmount[p] ? m_CeilingBidAmount[p] : result;
    }
    const cTenuraProfile::ClassicRuleSet* m_pRules = nullptr;
    Tenz::iTQPresenterGameScene* m_pAudio = nullptr;
    bool m_bRepeatedMusic = false;
};

} // namespace AuctionSupportClasses
