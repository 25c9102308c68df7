// The dealer's side of an auction: starting it, the bids from the clients and
// the clock that ends it.
#include "rules/Dealer.h"

#include "rules/Simulator.h"

namespace Tenz
{

void cTQCDealer::ProcessDealerStartAuction(const TransactionHelper::AuctionStartDataMessage& record)
{
    using AuctionSupportClasses::DealerAuctionHandler;
    const u32 numPlayers = record.m_NumPlayers < DealerAuctionHandler::kMaxPlayers
                               ? record.m_NumPlayers
                               : DealerAuctionHandler::kMaxPlayers;
    m_AuctionHandler.SetRuleSet(m_pGameState->GetRuleSet());
    if (m_pSimulator != nullptr)
    {
        m_AuctionHandler.SetAudio(m_pSimulator->GetPresenter().m_pScene);
        const cTenuraProfile::ClassicRuleSet* rules = m_pGameState->GetRuleSet();
        m_AuctionHandler.SetRepeatedMusic((rules != nullptr && rules->mForceAuctions) ||
                                          m_pSimulator->IsInitialAuction());
    }
    m_AuctionHandler.SetAuctionStartInfo(numPlayers, record.m_StartPlayerIndex, record.m_TileId);
    m_AuctionHandler.m_CurrentHighBidder = record.m_StartPlayerIndex;
    for (u32 i = 0; i < numPlayers; ++i)
    {
        const cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i));
        if (p == nullptr)
            continue;
        const s32 ceiling = record.m_bMortgagingAllowed ? p->CalcMoneyFromAssets() : p->GetMoney();
        m_AuctionHandler.m_CeilingBidAmount[i] = ceiling > 0 ? static_cast<u32>(ceiling) : 0;
    }
    m_pGameState->SetState(eTQCState::AUCTION);
    m_AuctionTimeLeftSeconds = kAuctionSeconds;
    Send(kAllSimulatorsAddress, TenuraTransactionType::AUCTION_START_AUCTION, record);
}

void cTQCDealer::ProcessBidFromClient(const cPacketHandler::sPacket& packet)
{
    using AuctionSupportClasses::AuctionSliderDirection;
    TransactionHelper::BidDirectionMessage bid;
    if (TransactionHelper::Get(packet.mData, bid) != ePayloadResult::Ok ||
        bid.m_PlayerId >= AuctionSupportClasses::DealerAuctionHandler::kMaxPlayers ||
        bid.m_PlayerInput > AuctionSupportClasses::INVALID)
        return;
    m_AuctionHandler.UpdateBidDirection(bid.m_PlayerId,
                                        static_cast<AuctionSliderDirection>(bid.m_PlayerInput));
    if (!m_AuctionHandler.IsBidUpdated(bid.m_PlayerId))
        return;
    AuctionSliderDirection direction = AuctionSupportClasses::STOP;
    u32 amount = 0;
    m_AuctionHandler.GetLatestBid(bid.m_PlayerId, direction, amount);
    Send(kAllSimulatorsAddress, TenuraTransactionType::AUCTION_PROPAGATE_BIDS,
         TH::BidDirectionMessage{bid.m_PlayerId, direction, amount});
}

u32 cTQCDealer::NextWork(u32 nowMs) const
{
    if (HasNothingToDo())
        return kNoWork;
    if (m_PacketHandler.HasRecordWaiting() || m_pGameState == nullptr ||
        m_pGameState->m_State != eTQCState::AUCTION)
        return nowMs;
    // The auction's step reads the clock and the sliding bids: until a bid
    // slides a step on, it finds the bids and the high bidder it found last,
    // and it sends nothing until the clock shows fewer seconds than announced.
    if (!m_bLocalHost)
        return kNoWork;
    const AuctionSupportClasses::DealerAuctionHandler& h = m_AuctionHandler;
    if (h.m_EndState)
        return kNoWork;
    if (h.m_TimerSinceAuctionStarted.m_State == GameTimer::STATE_STOPPED)
        return nowMs;
    // The bids' next move stands until the next step or record.
    if (!m_bBidsMoveKnown)
    {
        m_BidsMoveAt = h.BidsMoveAfter(m_AuctionReadMs);
        m_bBidsMoveKnown = true;
    }
    return EarlierWork(m_BidsMoveAt, h.SecondsDropAt(m_AuctionTimeLeftSeconds));
}

void cTQCDealer::AuctionState()
{
    using AuctionSupportClasses::DealerAuctionHandler;
    if (!m_bLocalHost)
        return;
    DealerAuctionHandler& h = m_AuctionHandler;
    // The handler enters its end state when the clock is read at zero: the
    // announcement below is made for the read that ended it.
    const bool wasEnded = h.m_EndState;
    const f32 timeLeft = h.AuctionTimeLeft();
    const u32 seconds = timeLeft > 0.0f ? static_cast<u32>(timeLeft) : 0;

    u32 amounts[DealerAuctionHandler::kMaxPlayers] = {};
    const u32 nowMs = KESTRA::Clocks::GetActiveGameClockMs();
    m_AuctionReadMs = nowMs;
    // Unrolled, each seat's read finds its fields at fixed places.
#pragma GCC unroll 4
    for (u32 i = 0; i < DealerAuctionHandler::kMaxPlayers; ++i)
        amounts[i] = i < h.m_NumPlayers ? h.LatestBidAt(i, nowMs) : 0;
    h.m_CurrentHighBidder = DealerAuctionHandler::HighBidder(amounts, h.m_CurrentHighBidder);

    if (seconds < m_AuctionTimeLeftSeconds)
    {
        m_AuctionTimeLeftSeconds = seconds;
        Send(kAllSimulatorsAddress, TenuraTransactionType::AUCTION_UPDATE_TIMER, TH::sReadyId{seconds});
        TH::AuctionPropagateDataMessage state;
        for (u32 i = 0; i < DealerAuctionHandler::kMaxPlayers; ++i)
        {
            state.m_BidAmount[i] = amounts[i];
            state.m_BidDirection[i] = h.m_CurrentInputDirection[i];
        }
        Send(kAllSimulatorsAddress, TenuraTransactionType::AUCTION_PROPAGATE_STATE, state);
    }

    if (wasEnded || seconds > 0)
        return;
    u32 finals[DealerAuctionHandler::kMaxPlayers] = {};
    (void)h.GetFinalBids(finals);
    for (u32 i = 0; i < h.m_NumPlayers && i < DealerAuctionHandler::kMaxPlayers; ++i)
        Send(kAllSimulatorsAddress, TenuraTransactionType::AUCTION_PROPAGATE_BIDS,
             TH::BidDirectionMessage{i, AuctionSupportClasses::STOP, finals[i]});
    TH::AuctionEndMessage end;
    h.GetWinningBid(end.m_WinningPlayerIndex, end.m_WinningBidAmount);
    end.m_TileId = h.m_PropertyIndex;
    end.m_StartPlayerIndex = h.m_AuctionStartingPlayerIndex;
    Send(kAllSimulatorsAddress, TenuraTransactionType::AUCTION_WINNING_BID, end);
}

} // namespace Tenz
