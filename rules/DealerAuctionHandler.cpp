#include "rules/DealerAuctionHandler.h"

#include "rules/PresenterGameScene.h"

namespace AuctionSupportClasses
{

bool DealerAuctionHandler::TimerMsAt(const GameTimer& timer, u32 nowMs, u32& ms)
{
    if (timer.m_bPaused || timer.m_bDeferredReset)
        return false;
    const u32 elapsed = nowMs - timer.m_LastTickTime;
    switch (timer.m_State)
    {
    case GameTimer::STATE_STOPPED:
        ms = timer.m_Time;
        return true;
    case GameTimer::STATE_COUNTING_UP:
        if (timer.m_TimeOut != 0)
            return false;
        ms = timer.m_Time + elapsed;
        return true;
    case GameTimer::STATE_COUNTING_DOWN:
        if (elapsed >= timer.m_Time)
            return false;
        ms = timer.m_Time - elapsed;
        return true;
    default:
        return false;
    }
}

u32 DealerAuctionHandler::CalculateLatestBidAmount(u32 playerIndex)
{
    if (playerIndex >= kMaxPlayers)
        return 0;
    AdvanceTimer(m_TimerSinceLastBidPlayer[playerIndex]);
    const f32 seconds = static_cast<f32>(m_TimerSinceLastBidPlayer[playerIndex].m_Time) / 1000.0f;
    m_TimeElapsedSinceLastBid[playerIndex] = seconds;
    return SlidBid(playerIndex, seconds);
}

void DealerAuctionHandler::SetAuctionStartInfo(u32 numPlayers, u32 startingPlayer, u32 propertyIndex)
{
    m_AuctionStartingPlayerIndex = startingPlayer;
    m_PropertyIndex = propertyIndex;
    SetAuctionStartInfo(numPlayers);
}

void DealerAuctionHandler::SetAuctionStartInfo(u32 numPlayers)
{
    m_NumPlayers = numPlayers > kMaxPlayers ? kMaxPlayers : numPlayers;
    m_EndState = false;
    for (u32 i = 0; i < m_NumPlayers; ++i)
    {
        m_CurrentInputDirection[i] = STOP;
        m_LastKnownBidAmount[i] = 0;
    }
    const s32 seconds = m_pRules ? m_pRules->mAuctionTimer : 0;
    m_TimerSinceAuctionStarted.Reset();
    m_TimerSinceAuctionStarted.CountDownMs(seconds > 0 ? static_cast<u32>(seconds) * 1000u : 0u);
    if (m_bRepeatedMusic)
        SetRepeatedAuctionMusic(seconds);
    else
        SetNormalAuctionMusic(seconds);
}

f32 DealerAuctionHandler::AuctionTimeLeftInFull()
{
    if (m_EndState || m_TimerSinceAuctionStarted.m_State == GameTimer::STATE_STOPPED)
        return 0.0f;
    m_TimerSinceAuctionStarted.Update();
    const u32 remainingMs = m_TimerSinceAuctionStarted.m_Time;
    if (m_TimerSinceAuctionStarted.m_State != GameTimer::STATE_STOPPED && remainingMs >= 1000)
        return static_cast<f32>(remainingMs) / 1000.0f;
    m_EndState = true;
    for (u32 i = 0; i < m_NumPlayers; ++i)
    {
        if (m_CurrentInputDirection[i] == UP || m_CurrentInputDirection[i] == DOWN)
        {
            m_TimerSinceLastBidPlayer[i].Update();
            m_LastKnownBidAmount[i] =
                SlidBid(i, static_cast<f32>(m_TimerSinceLastBidPlayer[i].m_Time) / 1000.0f);
        }
        if (m_LastKnownBidAmount[i] > m_CeilingBidAmount[i])
            m_LastKnownBidAmount[i] = m_CeilingBidAmount[i];
        m_TimerSinceLastBidPlayer[i].Reset();
    }
    m_TimerSinceAuctionStarted.Reset();
    return 0.0f;
}

void DealerAuctionHandler::UpdateBidDirectionInFull(u32 p, AuctionSliderDirection d)
{
    u32 bid = Jumped(m_LastKnownBidAmount[p], d);
    GameTimer& timer = m_TimerSinceLastBidPlayer[p];
    const AuctionSliderDirection previous = m_CurrentInputDirection[p];
    if (timer.m_State != GameTimer::STATE_STOPPED && (previous == UP || previous == DOWN))
    {
        AdvanceTimer(timer);
        // The slide so far is folded in on top of the jump.
        const u32 slide = SlideAmount(static_cast<f32>(timer.m_Time) / 1000.0f);
        bid = WithSlide(bid, previous, slide);
    }
    FinishBidChange(p, bid, d, KESTRA::Clocks::GetActiveGameClockMs());
}

bool DealerAuctionHandler::SecondsLeftAtInFull(u32 nowMs, u32& seconds) const
{
    if (m_EndState)
    {
        seconds = 0;
        return true;
    }
    u32 remainingMs = 0;
    if (m_TimerSinceAuctionStarted.m_State == GameTimer::STATE_STOPPED ||
        !TimerMsAt(m_TimerSinceAuctionStarted, nowMs, remainingMs) || remainingMs < 1000)
        return false;
    const f32 left = static_cast<f32>(remainingMs) / 1000.0f;
    seconds = left > 0.0f ? static_cast<u32>(left) : 0;
    return true;
}

void DealerAuctionHandler::GetWinningBid(u32& player, u32& amount) const
{
    if (!m_EndState || m_CurrentHighBidder >= kMaxPlayers)
        return;
    player = m_CurrentHighBidder;
    amount = m_LastKnownBidAmount[m_CurrentHighBidder];
}

bool DealerAuctionHandler::GetFinalBids(u32 (&amounts)[kMaxPlayers]) const
{
    if (!m_EndState)
        return false;
    for (u32 i = 0; i < kMaxPlayers; ++i)
        amounts[i] = m_LastKnownBidAmount[i];
    return true;
}

s32 DealerAuctionHandler::MusicEventFor(s32 seconds, bool repeated)
{
    switch (seconds)
    {
    case 10:
        return repeated ? 137 : 132;
    case 15:
        return repeated ? 138 : 133;
    case 20:
        return repeated ? 139 : 134;
    case 25:
        return repeated ? 140 : 135;
    case 30:
        return repeated ? 141 : 136;
    default:
        return -1;
    }
}

void DealerAuctionHandler::SetNormalAuctionMusic(s32 seconds)
{
    const s32 event = MusicEventFor(seconds, false);
    if (event >= 0 && m_pAudio)
        m_pAudio->TriggerAudioEvent(event);
}

void DealerAuctionHandler::SetRepeatedAuctionMusic(s32 seconds)
{
    const s32 event = MusicEventFor(seconds, true);
    if (event >= 0 && m_pAudio)
        m_pAudio->TriggerAudioEvent(event);
}

} // namespace AuctionSupportClasses
