// Auctions, the simulator's side: starting an auction for the lander, relaying
// the dealer's announcements to the local clients and the auction screen, and
// transferring the property and the money when the screen closes.
#include "rules/Simulator.h"

#include "rules/TransactionHelper.h"
#include "rules/state/Money.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"

namespace Tenz
{

namespace
{

// An auction announcement goes on unchanged to every local client. A seat's
// address depends only on the seat, so each seat is looked up once; a seat
// not met before whose record has a client is its own first match.
void ForwardToLocalClients(cTQCSimulator& sim, const cPacketHandler::sPacket& packet)
{
    // Upper limit for both local arrays. Since the number of local players is capped to it, and
    // each adds at most one address, the list cannot overrun.
    constexpr u32 kSeats = cTQCSimulator::kMaxPlayers;
    const u32 numLocal = sim.m_NumLocalPlayers < kSeats ? sim.m_NumLocalPlayers : kSeats;
    cTQCSimulator::sSimulatorPlayer* const* locals = sim.m_pLocalPlayers;
    u32 seatAddress[kSeats];
    u32 seatsKnown = 0;
    u32 addresses[kSeats];
    u32 count = 0;
    for (u32 i = 0; i < numLocal; ++i)
    {
        const cTQCSimulator::sSimulatorPlayer* local = locals[i];
        if (!local)
            continue;
        const u32 seat = local->m_GlobalPlayerID;
        // One bit per seat marks which entries of seatAddress are filled; seat 3 uses bit value 8.
        // A seat outside the table gets 0, which keeps it from being cached or used as an index.
        const u32 bit = seat < kSeats ? 1u << seat : 0u;
        u32 address;
        if ((seatsKnown & bit) != 0)
            address = seatAddress[seat];
        else if (bit != 0 && local->m_ClientID >= 0)
            address = static_cast<u32>(local->m_ClientID);
        else
            address = sim.GetClientAddress(seat);
        if (bit != 0)
        {
            seatAddress[seat] = address;
            seatsKnown |= bit;
        }
        // A seat without an address is skipped. Addresses are not compared with each other, so two
        // seats with one client enter it twice.
        if (address != kNoUID)
            addresses[count++] = address;
    }
    (void)sim.m_PacketHandler.SendMsgToEach(addresses, count, packet, kNoUID);
}

// Call this after a completed purchase only. The two tests are separate: a low bid concerns the
// winner, a high bid the other human players who are not bankrupt.
void AuctionAchievements(cTQCSimulator& sim, const cTQPlayerState& winner, const cTQPropertyTile& property,
                         s32 bid)
{
    iTQPresenterGameScene* scene = sim.m_Presenter.m_pScene;
    if (!scene || !sim.m_pGameState)
        return;
    if (bid < property.m_MortgageValue && winner.GetPlayerType() == ePT_Human)
        scene->TriggerAchievement(static_cast<u32>(winner.GetPlayerID()), 12);
    // Widened to 64 bits so that doubling the value cannot overflow. For a value of 200, a bid of
    // 400 passes and 399 does not.
    if (static_cast<s64>(bid) < 2 * static_cast<s64>(property.m_Value))
        return;
    for (u32 i = 0; i < sim.m_pGameState->GetNumPlayers(); ++i)
    {
        const cTQPlayerState* other = sim.m_pGameState->GetPlayer(static_cast<s32>(i));
        if (other && other != &winner && other->GetPlayerType() == ePT_Human &&
            other->GetPlayerStatus() != ePS_Bankrupt)
            scene->TriggerAchievement(i, 27);
    }
}

} // namespace

void cTQCSimulator::PlayerAuction(u32 playerId)
{
    cTQPlayerState* player = GetPlayerByGlobalID(playerId);
    if (!player || !m_pGameState)
        return;
    (void)player->SetTurnState(eTQPlayerTurnState::AUCTION_WAIT);
    // Every simulator puts the player into AUCTION_WAIT, but only the one hosting the active
    // player asks the dealer, which avoids duplicate requests.
    if (!IsPlayerLocal(playerId) || !GetPlayerActive(playerId))
        return;
    if (const cTQTile* tile = player->GetCurrentTile())
        SendStartAuctionMessageToDealer(playerId, m_pGameState->GetNumPlayers(), tile->GetTileID());
}

// No auction is started here: the state and the flag are set first, and then this simulator
// reports that it is ready.
void cTQCSimulator::ProcessInitialAuction()
{
    if (m_pGameState)
        (void)m_pGameState->SetState(eTQCState::INITIAL_AUCTION);
    m_InitialAuction = true;
    SendReadyMessage();
}

// Brings the dealer's start to the local clients, the auction screen and the audio. EndAuction
// later clears the trigger flag set here.
void cTQCSimulator::ProcessStartAuction(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::AuctionStartDataMessage start;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, start) != ePayloadResult::Ok)
        return;
    (void)m_pGameState->SetState(eTQCState::AUCTION);
    m_IsAuctionScreenTriggered = true;
    // The count in the message is capped by the seats in the game: 6 announced with 4 present
    // gives 4 sends. The clients and the screen still receive the announced number.
    const u32 seats = start.m_NumPlayers < m_pGameState->GetNumPlayers() ? start.m_NumPlayers
                                                                         : m_pGameState->GetNumPlayers();
    for (u32 i = 0; i < seats; ++i)
        SendStartAuctionMessageToClient(i, start.m_NumPlayers, start.m_StartPlayerIndex, start.m_TileId,
                                        start.m_bMortgagingAllowed, start.m_nPropertiesRemainingInBatch);
    if (m_Presenter.m_pAuctionScreen)
    {
        // The screen gets the game state before the auction starts, so that it has the players and
        // squares at hand.
        m_Presenter.m_pAuctionScreen->SetGameState(m_pGameState);
        m_Presenter.m_pAuctionScreen->StartAuction(start.m_NumPlayers, start.m_StartPlayerIndex,
                                                   start.m_TileId, start.m_bMortgagingAllowed);
    }
    if (m_Presenter.m_pScene)
        m_Presenter.m_pScene->TriggerAudioEvent(kAudioAuctionStart);
}

void cTQCSimulator::ProcessBidDirection(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::BidDirectionMessage bid;
    if (TransactionHelper::Get(packet.mData, bid) != ePayloadResult::Ok)
        return;
    // Bids of remote players are dropped, because the simulator that hosts the bidder passes them
    // on; otherwise the dealer could receive one bid several times.
    if (!IsPlayerLocal(bid.m_PlayerId))
        return;
    (void)m_PacketHandler.SendMsg(kDealerAddress, packet, kNoUID);
}

// The way back from the dealer: the packet is decoded only for the screen and goes to the clients
// in its original form. A packet that cannot be decoded reaches neither.
void cTQCSimulator::ProcessPropagateBids(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::BidDirectionMessage bid;
    if (TransactionHelper::Get(packet.mData, bid) != ePayloadResult::Ok)
        return;
    if (m_Presenter.m_pAuctionScreen)
        m_Presenter.m_pAuctionScreen->NewBid(bid.m_PlayerId, bid.m_CurrentBidAmount, bid.m_PlayerInput);
    ForwardToLocalClients(*this, packet);
}

void cTQCSimulator::ProcessAuctionState(const cPacketHandler::sPacket& packet)
{
    ForwardToLocalClients(*this, packet);
}

void cTQCSimulator::ProcessUpdateAuctionTimer(const cPacketHandler::sPacket& packet)
{
    // The ready message is reused here, with its id field holding the seconds left instead of a
    // player.
    TransactionHelper::sReady timer;
    if (!m_pGameState || TransactionHelper::Get(packet.mData, timer) != ePayloadResult::Ok)
        return;
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
        SendAuctionTimerToClient(i, timer.id);
    if (m_Presenter.m_pAuctionScreen)
        m_Presenter.m_pAuctionScreen->UpdateTimer(timer.id);
    // Relies on five consecutive sound ids in falling order: 5 seconds plays
    // kAudioAuctionCountFive itself, and 1 second plays the id 4 above it. Other values are
    // silent.
    if (m_Presenter.m_pScene && timer.id >= 1 && timer.id <= 5)
        m_Presenter.m_pScene->TriggerAudioEvent(kAudioAuctionCountFive + 5 - static_cast<s32>(timer.id));
}

void cTQCSimulator::ProcessStartTimer(const cPacketHandler::sPacket&)
{
    if (m_Presenter.m_pAuctionScreen)
        m_Presenter.m_pAuctionScreen->StartTimer();
}

void cTQCSimulator::ProcessAuctionWinningBid(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::AuctionEndMessage end;
    if (TransactionHelper::Get(packet.mData, end) != ePayloadResult::Ok)
        return;
    // Only stored here. Money and property move in EndAuction, so this must have run before it.
    m_AuctionEndData = end;
    if (m_Presenter.m_pAuctionScreen)
        m_Presenter.m_pAuctionScreen->WinningBid(end.m_WinningPlayerIndex, end.m_WinningBidAmount);
}

// Settles the stored result. A winner who can pay gets the property at once; one who cannot leaves
// a pending payment behind; without a valid winner the starter goes on to the accounts. In each
// case the board state resumes.
void cTQCSimulator::EndAuction()
{
    if (!m_pGameState)
        return;
    const TransactionHelper::AuctionEndMessage end = m_AuctionEndData;
    // Cleared once copied, so that a second call cannot sell on the same result.
    m_AuctionEndData = {};
    // An index outside the game gives no winner, and the auction then ends without a sale.
    cTQPlayerState* winner = end.m_WinningPlayerIndex < m_pGameState->GetNumPlayers()
                                 ? m_pGameState->GetPlayer(static_cast<s32>(end.m_WinningPlayerIndex))
                                 : nullptr;
    cTQPropertyTile* property = PropertyOnSquare(m_pGameState->GetTile(static_cast<s32>(end.m_TileId)));
    cTQPlayerState* starter = m_pGameState->GetPlayer(static_cast<s32>(end.m_StartPlayerIndex));
    // Only an unowned property can be sold, and only to a seat still in the game.
    if (winner &&
        (!property || !property->GetOwner() || !property->GetOwner()->IsBanker() || !winner->IsInPlay()))
        winner = nullptr;

    m_IsAuctionScreenTriggered = false;
    // Sent for every seat, whether or not anything was sold.
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
        SendCancelMessage(i);

    if (winner)
    {
        const s32 bid = SaturateS32(end.m_WinningBidAmount);
        // A false result does not cancel the sale: the debt stays open, and the code below
        // arranges who has to raise the money.
        if (Pay(winner, property->GetOwner(), bid, eTQPlayerTurnState::POST_BUY_PROPERTY,
                eTQPlayerTurnState::BANKRUPT, eTQPlayerTurnState::AUCTION, true, true, false))
        {
            CompletePurchase(*winner, *property);
            if (starter)
                (void)starter->SetTurnState(eTQPlayerTurnState::POST_BUY_PROPERTY);
            AuctionAchievements(*this, *winner, *property, bid);
        }
        else
        {
            // A winner whose turn it is already holds the accounts and needs no special role. Any
            // other winner becomes the inactive accounts player while the starter waits, until
            // ProcessSettleDebt hands the turn on.
            if (winner->GetPlayerID() != m_pGameState->GetCurrentPlayerIdx())
            {
                SetInactivePlayer(winner->GetPlayerID());
                if (starter)
                    (void)starter->SetTurnState(eTQPlayerTurnState::WAIT);
                if (winner->GetPlayerType() == ePT_Human)
                    (void)winner->SetTurnState(eTQPlayerTurnState::WAIT);
            }
            // Noted only on the unpaid path, so that ProcessSettleDebt completes this purchase
            // after payment. On the paid path it is already complete.
            m_MoneyTransaction.m_TileId = static_cast<s32>(end.m_TileId);
        }
    }
    else if (starter)
    {
        (void)starter->SetTurnState(eTQPlayerTurnState::START_ACCOUNTS);
    }
    (void)m_pGameState->SetState(eTQCState::PROCESS_BOARD);
}

// The asking player is sent as the starting player. Mortgaging is allowed, and the batch counter
// is 1.
void cTQCSimulator::SendStartAuctionMessageToDealer(u32 playerId, u32 numPlayers, u32 square)
{
    (void)Send(kDealerAddress, TenuraTransactionType::AUCTION_START_AUCTION,
               TH::AuctionStartDataMessage{numPlayers, playerId, square, true, 1});
}

void cTQCSimulator::SendStartAuctionMessageToClient(u32 playerId, u32 numPlayers, u32 start, u32 square,
                                                    bool mortgaging, u32 remaining)
{
    // Lets the caller loop over all seats: those not hosted here are skipped.
    if (!GetLocalSimPlayerByGlobalID(playerId))
        return;
    SendToPlayerClient(playerId, TenuraTransactionType::AUCTION_START_AUCTION,
                       TH::AuctionStartDataMessage{numPlayers, start, square, mortgaging, remaining});
}

void cTQCSimulator::SendAuctionTimerToClient(u32 playerId, u32 seconds)
{
    if (!GetLocalSimPlayerByGlobalID(playerId))
        return;
    // The seconds go out in the same id field from which ProcessUpdateAuctionTimer read them.
    SendToPlayerClient(playerId, TenuraTransactionType::AUCTION_UPDATE_TIMER, TH::sReady{seconds});
}

void cTQCSimulator::SendIntroAuctionMessageToDealer(u32 square)
{
    (void)Send(kDealerAddress, TenuraTransactionType::INTRO_REQUEST_AUCTION,
               TH::AuctionIntroDataMessage{square});
}

void cTQCSimulator::SendCancelMessage(u32 playerId)
{
    SendPlayerRequest(playerId, TenuraTransactionType::CANCEL);
}

} // namespace Tenz
