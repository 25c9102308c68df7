/*
 * Starts, reads and closes one timed auction. A start puts the seats at zero and sets the clock
 * counting down; while it runs, a bid is worked out from the stored amount plus the slide since
 * the last slider change. The clock read in AuctionTimeLeft closes the auction through EndAuction,
 * which stores the slid amounts, and only then do the final and winning bids become readable.
 */
#include "rules/DealerAuctionHandler.h"

#include "rules/PresenterGameScene.h"

namespace AuctionSupportClasses
{

// The slide is added to the result but not stored, so repeated reads don't count it twice: a
// stored 100 sliding up for 1.5 seconds reads 130, ceiling permitting.
u32 DealerAuctionHandler::CalculateLatestBidAmount(u32 playerIndex)
{
    if (playerIndex >= kMaxPlayers)
        return 0;
    // A stopped timer is left as it is.
    GameTimer& timer = m_TimerSinceLastBidPlayer[playerIndex];
    if (timer.m_State != GameTimer::STATE_STOPPED)
        timer.Update();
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
        // Leaving INVALID is what lets a seat bid, since UpdateBidDirection ignores INVALID seats.
        m_CurrentInputDirection[i] = STOP;
        m_LastKnownBidAmount[i] = 0;
    }
    // Without rules, or with a negative setting, the length is 0; a negative value cast to
    // unsigned would give a huge one.
    const s32 seconds = m_pRules ? m_pRules->mAuctionTimer : 0;
    m_TimerSinceAuctionStarted.Reset();
    m_TimerSinceAuctionStarted.CountDownMs(seconds > 0 ? static_cast<u32>(seconds) * 1000u : 0u);
    if (m_bRepeatedMusic)
        SetRepeatedAuctionMusic(seconds);
    else
        SetNormalAuctionMusic(seconds);
}

void DealerAuctionHandler::EndAuction()
{
    m_EndState = true;
    for (u32 i = 0; i < m_NumPlayers; ++i)
    {
        if (m_CurrentInputDirection[i] == UP || m_CurrentInputDirection[i] == DOWN)
        {
            m_TimerSinceLastBidPlayer[i].Update();
            m_LastKnownBidAmount[i] =
                SlidBid(i, static_cast<f32>(m_TimerSinceLastBidPlayer[i].m_Time) / 1000.0f);
        }
        // OverWriteBidAmount stores amounts unchecked, so standing bids need the cap too.
        if (m_LastKnownBidAmount[i] > m_CeilingBidAmount[i])
            m_LastKnownBidAmount[i] = m_CeilingBidAmount[i];
        // Must follow the slide calculation above, which reads this timer.
        m_TimerSinceLastBidPlayer[i].Reset();
    }
    m_TimerSinceAuctionStarted.Reset();
}

// Before the end both outputs keep the caller's values. If nobody bid, the holder still wins, with
// amount 0.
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
    // Seats past m_NumPlayers aren't cleared at a start and may carry old amounts.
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
