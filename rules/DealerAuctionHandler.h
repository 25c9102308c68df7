// The authoritative state of one timed auction, kept by the dealer: every
// seat's bid slider, the bids and their ceilings, the high bidder and the
// auction clock. The auction screen and the computer opponent keep copies of
// their own to show and predict the sliding bids between announcements.
//
// A held slider moves the bid 20 money units per second; a jump moves it 10.
// Bids never fall below 0 nor pass the seat's ceiling. The auction ends in the
// update in which fewer than one whole second remains. Timers run on the game
// clock (GameTimer). Main thread only.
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
    // A clock counting down with a second or more left is advanced in place, as
    // its own update would.
    [[nodiscard]] f32 AuctionTimeLeft()
    {
        GameTimer& timer = m_TimerSinceAuctionStarted;
        if (!m_EndState && CountsDownFreely(timer))
        {
            const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
            const u32 elapsed = now - timer.m_LastTickTime;
            if (elapsed < timer.m_Time && timer.m_Time - elapsed >= 1000)
            {
                timer.m_LastTickTime = now;
                timer.m_Time -= elapsed;
                return static_cast<f32>(timer.m_Time) / 1000.0f;
            }
        }
        return AuctionTimeLeftInFull();
    }
    // A slider change. A seat's timer counting up without a limit, or stopped,
    // is read here and restarted in place; any other takes its own update first.
    [[gnu::always_inline]] void UpdateBidDirection(u32 playerIndex, AuctionSliderDirection direction)
    {
        if (playerIndex >= kMaxPlayers || direction > INVALID || m_EndState)
            return;
        const AuctionSliderDirection previous = m_CurrentInputDirection[playerIndex];
        if (previous == INVALID)
            return;
        GameTimer& timer = m_TimerSinceLastBidPlayer[playerIndex];
        const bool sliding =
            (previous == UP || previous == DOWN) && timer.m_State != GameTimer::STATE_STOPPED;
        if (sliding && !CountsUpFreely(timer))
            return UpdateBidDirectionInFull(playerIndex, direction);
        const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
        u32 bid = Jumped(m_LastKnownBidAmount[playerIndex], direction);
        if (sliding)
        {
            // The slide so far is folded in on top of the jump.
            const u32 slide =
                SlideAmount(static_cast<f32>(timer.m_Time + (now - timer.m_LastTickTime)) / 1000.0f);
            bid = WithSlide(bid, previous, slide);
        }
        FinishBidChange(playerIndex, bid, direction, now);
    }
    void OverWriteBidAmount(u32 playerIndex, u32 amount)
    {
        if (playerIndex < kMaxPlayers && !m_EndState)
            m_LastKnownBidAmount[playerIndex] = amount;
    }
    [[nodiscard]] u32 CalculateLatestBidAmount(u32 playerIndex);
    // CalculateLatestBidAmount at the game time nowMs the caller has read. A
    // slider's timer that counts up without a limit is read without being
    // advanced: its update only adds the time since its last tick, so every
    // later update or read finds the same time. Any other running timer takes
    // its own update as CalculateLatestBidAmount does.
    [[nodiscard, gnu::always_inline]] u32 LatestBidAt(u32 playerIndex, u32 nowMs)
    {
        if (playerIndex >= kMaxPlayers)
            return 0;
        const GameTimer& timer = m_TimerSinceLastBidPlayer[playerIndex];
        u32 ms = timer.m_Time;
        if (CountsUpFreely(timer))
            ms += nowMs - timer.m_LastTickTime;
        else if (timer.m_State != GameTimer::STATE_STOPPED)
            return CalculateLatestBidAmount(playerIndex);
        const f32 seconds = static_cast<f32>(ms) / 1000.0f;
        m_TimeElapsedSinceLastBid[playerIndex] = seconds;
        return SlidBid(playerIndex, seconds);
    }
    // Read ahead without changing anything: the bid CalculateLatestBidAmount
    // would answer at game time nowMs (whole milliseconds) with no change to the
    // slider before then; false when the seat's timer cannot be read ahead (a
    // pause, a deferred reset or a limit pending).
    [[nodiscard]] bool BidAmountAt(u32 playerIndex, u32 nowMs, u32& amount) const
    {
        if (playerIndex >= kMaxPlayers)
        {
            amount = 0;
            return true;
        }
        const GameTimer& timer = m_TimerSinceLastBidPlayer[playerIndex];
        u32 ms = timer.m_Time;
        if (CountsUpFreely(timer))
            ms += nowMs - timer.m_LastTickTime;
        else if (timer.m_State != GameTimer::STATE_STOPPED && !TimerMsAt(timer, nowMs, ms))
            return false;
        amount = SlidBid(playerIndex, static_cast<f32>(ms) / 1000.0f);
        return true;
    }
    // The whole seconds AuctionTimeLeft would answer at game time nowMs; false
    // when that read would end the auction or the clock cannot be read ahead.
    [[nodiscard]] bool SecondsLeftAt(u32 nowMs, u32& seconds) const
    {
        const GameTimer& timer = m_TimerSinceAuctionStarted;
        if (m_EndState || !CountsDownFreely(timer))
            return SecondsLeftAtInFull(nowMs, seconds);
        const u32 elapsed = nowMs - timer.m_LastTickTime;
        if (elapsed >= timer.m_Time || timer.m_Time - elapsed < 1000)
            return false;
        seconds = static_cast<u32>(static_cast<f32>(timer.m_Time - elapsed) / 1000.0f);
        return true;
    }
    // Whether no seat's bid moves with time: every slider stopped or out.
    [[nodiscard]] bool SlidersStand() const
    {
        for (const AuctionSliderDirection direction : m_CurrentInputDirection)
            if (direction == UP || direction == DOWN)
                return false;
        return true;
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
    void GetWinningBid(u32& player, u32& amount) const;
    [[nodiscard]] bool GetFinalBids(u32 (&amounts)[kMaxPlayers]) const;
    void SetNormalAuctionMusic(s32 seconds);
    void SetRepeatedAuctionMusic(s32 seconds);

    // The music event for an auction length, -1 for a length without music.
    [[nodiscard]] static s32 MusicEventFor(s32 seconds, bool repeated);

private:
    // UpdateBidDirection for every state of the seat's timer.
    void UpdateBidDirectionInFull(u32 playerIndex, AuctionSliderDirection direction);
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
    // AuctionTimeLeft and SecondsLeftAt for every state of the auction clock.
    [[nodiscard]] f32 AuctionTimeLeftInFull();
    [[nodiscard]] bool SecondsLeftAtInFull(u32 nowMs, u32& seconds) const;
    // The time a timer would hold after an update at game time nowMs; false for
    // the states whose update does more than add or take away the elapsed time.
    [[nodiscard]] static bool TimerMsAt(const GameTimer& timer, u32 nowMs, u32& ms);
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
    // A timer counting up without a limit, neither paused nor waiting for a
    // reset: its update only adds the time since its last tick.
    [[nodiscard]] static bool CountsUpFreely(const GameTimer& timer)
    {
        // The flags first: their tests fold into one of their common word.
        return timer.m_State == GameTimer::STATE_COUNTING_UP && !timer.m_bPaused && !timer.m_bDeferredReset &&
               timer.m_TimeOut == 0;
    }
    // A timer counting down, neither paused nor waiting for a reset: its update
    // only takes away the time since its last tick, or times it out.
    [[nodiscard]] static bool CountsDownFreely(const GameTimer& timer)
    {
        return timer.m_State == GameTimer::STATE_COUNTING_DOWN && !timer.m_bPaused && !timer.m_bDeferredReset;
    }
    // A timer's update. A slider's timer counts up without a limit the whole
    // auction; that update is done here in place, every other takes the timer's own.
    static void AdvanceTimer(GameTimer& timer)
    {
        if (CountsUpFreely(timer))
        {
            const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
            timer.m_Time += now - timer.m_LastTickTime;
            timer.m_LastTickTime = now;
        }
        else if (timer.m_State != GameTimer::STATE_STOPPED)
            timer.Update();
    }

    const cTenuraProfile::ClassicRuleSet* m_pRules = nullptr;
    Tenz::iTQPresenterGameScene* m_pAudio = nullptr;
    bool m_bRepeatedMusic = false;
};

} // namespace AuctionSupportClasses
