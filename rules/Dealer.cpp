/*
 * Drives a board game from one state to the next by broadcasting messages to the simulators.
 * RunUpdate first drains the received packets, which change the connection table, the ready flags
 * and the auction queue, then runs the one handler that fits the game state's current state. A
 * typical handler waits at the ready barrier, consumes the ready reports and broadcasts the
 * message for the next step. The handlers share m_eState, the ready table and m_ActivePlayer, the
 * player the next round or reroll is sent for. Init has to run before the first update.
 */
#include "rules/Dealer.h"

#include "rules/Simulator.h"
#include "rules/state/RandomNumberChannelManager.h"

namespace Tenz
{

// A null game state is accepted: the active player becomes 0, and RunUpdate then stops after its
// packets without running a state handler. The results of both inner Init calls are dropped, so
// true comes back whatever they return. m_pSimulator and m_StartingPlayerOverride are not set
// here.
bool cTQCDealer::Init(cTQGameState* gameState)
{
    m_pGameState = static_cast<cTQCGameState*>(gameState);
    m_NumSimulators = 0;
    m_NumPlayersConnected = 0;
    for (u32 s = 0; s < kMaxSimulators; ++s)
    {
        m_bSimulatorsConnected[s] = false;
        for (u32 st = 0; st < kNumGameStates; ++st)
            m_bSimulatorsReadyState[s][st] = false;
    }
    (void)m_PacketHandler.Init(true, kDealerUID);
    (void)m_MessageBuffer.Init(cMessageBuffer::kDefaultSize);
    // BeginGameState does nothing unless m_eState is Ready, so a new game could not start from
    // Waiting.
    m_eState = eGSSS_Ready;
    m_bSynchronousPlay = true;
    m_IsDealerChangeRequested = false;
    m_ActivePlayer = m_pGameState != nullptr ? static_cast<u32>(m_pGameState->GetCurrentPlayerIdx()) : 0;
    m_AuctionTimeLeftSeconds = kAuctionSeconds;
    m_AuctionReadMs = 0;
    m_bBidsMoveKnown = false;
    m_nPropertiesRemainingForAuction = 0;
    m_BankPropertyAuctionInProgress = false;
    return true;
}

void cTQCDealer::Deinit()
{
    m_MessageBuffer.Deinit();
}

// Broadcasts a message that consists of its type alone; records with a payload go through Send.
bool cTQCDealer::SendSimpleMessage(TT type)
{
    return m_PacketHandler.Send(kAllSimulatorsAddress, type);
}

void cTQCDealer::RunUpdate()
{
    m_bBidsMoveKnown = false;
    u32 sender = 0;
    cPacketHandler::sPacket& packet = m_ReceivePacket;
    // Packets come before the state switch, so a ready report that arrives now can open the
    // barrier in this same update. The one receive buffer is reused for each message, so a handler
    // must copy what it wants to keep.
    while (m_PacketHandler.ReceiveMsg(sender, packet))
        ProcessTransaction(sender, &packet);
    if (m_pGameState == nullptr)
        return;

    switch (m_pGameState->GetCurrentState())
    {
    case eTQCState::BEGIN_GAME:
        BeginGameState();
        break;
    case eTQCState::INTRO_INTRO:
        IntroIntro();
        break;
    case eTQCState::INTRO_START:
        IntroStart();
        break;
    case eTQCState::INTRO_ROLLDICE_PROMPT:
        IntroRollDicePrompt();
        break;
    case eTQCState::INTRO_ROLLDICE:
        IntroRollDice();
        break;
    case eTQCState::INTRO_DECIDEFIRSTPLAYER:
        IntroDecideFirstPlayer();
        break;
    case eTQCState::INITIAL_AUCTION:
        StartInitialAuctionState();
        break;
    case eTQCState::BEGIN_ROUND:
    case eTQCState::PREVIEW_CAM_FLYBY:
        BeginRoundState();
        break;
    case eTQCState::CHECK_JAIL_OPTIONS:
        CheckJailOptionsState();
        break;
    case eTQCState::ROLL_DICE:
        RollDiceState();
        break;
    case eTQCState::PROCESS_BOARD:
        ProcessBoardState();
        break;
    case eTQCState::AUCTION:
        AuctionState();
        break;
    case eTQCState::END_ROUND:
        EndTurnState();
        break;
    case eTQCState::END_GAME:
        EndGameState();
        break;
    // A state without a case needs nothing from the dealer; it just waits for the state to change.
    default:
        break;
    }
}

// Routes one packet to its handler by message ID. The result is true even for a null packet or an
// unknown ID, so it does not tell whether anything was done.
bool cTQCDealer::ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet)
{
    m_bBidsMoveKnown = false;
    if (packet == nullptr)
        return true;
    const u32 from = static_cast<u32>(sender);
    switch (packet->uiMessageID)
    {
    case TenuraTransactionType::INTRO_REQUEST_AUCTION:
        ProcessDealerIntroAuction(*packet);
        break;
    case TenuraTransactionType::DRAW_CARD:
        ProcessDrawCard(*packet);
        break;
    case TenuraTransactionType::NEW_PLAYER:
        ProcessNewPlayer(*packet);
        break;
    case TenuraTransactionType::REPLACE_PLAYER_TO_NEW_SIMULATOR:
        ProcessSimulatorReplacedPlayer(from, *packet);
        break;
    case TenuraTransactionType::SIM_READY:
        ProcessSimReady(from, *packet);
        break;
    case TenuraTransactionType::AUCTION_START_AUCTION:
    {
        TransactionHelper::AuctionStartDataMessage record;
        // A payload that does not decode is dropped, so no auction starts from a half-filled
        // record.
        if (TransactionHelper::Get(packet->mData, record) == ePayloadResult::Ok)
            ProcessDealerStartAuction(record);
        break;
    }
    case TenuraTransactionType::AUCTION_UPDATE_BIDS:
        ProcessBidFromClient(*packet);
        break;
    case TenuraTransactionType::REMOVE_SIMULATOR:
        ProcessSimulatorRemoveSimulator(*packet);
        break;
    case TenuraTransactionType::CREATE_LOCAL_SIMULATOR:
        ProcessCreateLocalSimulator(from);
        break;
    default:
        break;
    }
    return true;
}

bool cTQCDealer::AllSimulatorsReady()
{
    // With no simulator connected the barrier stays shut, so the game cannot run ahead before
    // someone has joined.
    if (m_NumSimulators <= 0 || m_pGameState == nullptr)
        return false;
    (void)m_pGameState->GetCurrentState(); // completes a pending state change
    return BarrierPassable();
}

// The two directions are not symmetric. False clears the flags of all states, so only reports made
// after the last clearing count. True sets just the current state's flag, but for all simulator
// slots, connected or not.
void cTQCDealer::SetAllSimulatorsReady(bool ready)
{
    if (!ready)
    {
        for (auto& flags : m_bSimulatorsReadyState)
            for (bool& flag : flags)
                flag = false;
        return;
    }
    if (m_pGameState == nullptr)
        return;
    const s32 state = m_pGameState->GetCurrentState();
    // The state is used as an index into the ready table, so a value outside 0 to kNumGameStates -
    // 1 must stop here.
    if (state < 0 || state >= static_cast<s32>(kNumGameStates))
        return;
    for (auto& flags : m_bSimulatorsReadyState)
        flags[state] = true;
}

// Tests the barrier and, when it is open, consumes it: the ready flags are cleared so that one set
// of reports pays for one step only. On false nothing is changed by this method itself, and the
// caller tries again on a later update. m_eState is set to Ready but not tested here.
bool cTQCDealer::PassBarrier()
{
    if (!AllSimulatorsReady())
        return false;
    SetAllSimulatorsReady(false);
    m_eState = eGSSS_Ready;
    return true;
}

void cTQCDealer::BeginGameState()
{
    if (m_eState != eGSSS_Ready || !AllSimulatorsReady())
        return;
    SetAllSimulatorsReady(false);
    if (m_pGameState->m_bGameStarted)
    {
        // A resumed game begins with the player its record names; a record
        // naming one out of the game (damaged) begins with the next in play.
        const cTQPlayerState* current = m_pGameState->GetPlayer(static_cast<s32>(m_ActivePlayer));
        if (current == nullptr || !current->IsInPlay())
            m_ActivePlayer = m_pGameState->GetNextPlayerInPlay(m_ActivePlayer);
        // Reads m_ActivePlayer, so the correction above has to come first. It also leaves m_eState
        // at Waiting, which keeps this handler from starting the game a second time.
        BeginNextRound();
    }
    else
        SendSimpleMessage(TenuraTransactionType::INTRO_INTRO);
    SetAllSimulatorsReady(false);
}

void cTQCDealer::IntroIntro()
{
    if (PassBarrier())
        SendSimpleMessage(TenuraTransactionType::INTRO_START);
}

void cTQCDealer::IntroStart()
{
    if (PassBarrier())
        SendSimpleMessage(TenuraTransactionType::ROLL_DICE_FOR_INTRO_PROMPT);
}

void cTQCDealer::IntroRollDicePrompt()
{
    if (PassBarrier())
        SendSimpleMessage(TenuraTransactionType::INTRO_ROLL_DICE);
}

void cTQCDealer::IntroRollDice()
{
    if (!PassBarrier())
        return;
    const u32 active = m_pSimulator != nullptr ? m_pSimulator->GetActivePlayerID() : 0;
    const u32 first = m_pSimulator != nullptr ? m_pSimulator->GetFirstPlayer() : 0;
    // Another INTRO_START is sent until the active player is the first player or has come back to
    // 0. With first player 1, an active player of 2 gives another roll, while 1 or 0 goes on to
    // the decision. Without a simulator both values are 0, so the decision follows at once.
    if (active == first || active == 0)
        SendSimpleMessage(TenuraTransactionType::INTRO_DECIDE_FIRST_PLAYER);
    else
        SendSimpleMessage(TenuraTransactionType::INTRO_START);
}

void cTQCDealer::IntroDecideFirstPlayer()
{
    if (!PassBarrier())
        return;
    // Set before BeginNextRound, which names this player in the round it sends. On a tie the value
    // is provisional: the intro runs again and this handler sets it anew.
    m_ActivePlayer = m_pSimulator != nullptr ? m_pSimulator->GetFirstPlayer() : 0;
    if (m_pSimulator != nullptr && m_pSimulator->IsStartTied())
        SendSimpleMessage(TenuraTransactionType::INTRO_START);
    else
        BeginNextRound();
}

// Auctions one queued property per pass, taken from the end of the queue. BeginNextRound sends
// INITIAL_AUCTION again while any are left, so the queue empties one by one before normal rounds
// begin.
void cTQCDealer::StartInitialAuctionState()
{
    if (!PassBarrier())
        return;
    if (m_nPropertiesRemainingForAuction == 0)
    {
        // Nothing queued (the queue was emptied meanwhile): go on with the game.
        BeginNextRound();
        return;
    }
    TransactionHelper::AuctionStartDataMessage record;
    record.m_NumPlayers = m_pGameState->GetNumPlayers();
    record.m_StartPlayerIndex = 0;
    // The count is stored before the decrement, so it includes the property now up for auction.
    // With 3 queued, the record says 3 and takes the tile at index 2, and 2 remain afterwards.
    record.m_nPropertiesRemainingInBatch = m_nPropertiesRemainingForAuction;
    record.m_TileId = m_aPropertiesForAuctionTileIDs[m_nPropertiesRemainingForAuction - 1];
    record.m_bMortgagingAllowed = false;
    --m_nPropertiesRemainingForAuction;
    // Tells ProcessBoardState that this auction belongs to no player's turn, so it continues with
    // BeginNextRound instead of ending a round.
    m_BankPropertyAuctionInProgress = true;
    ProcessDealerStartAuction(record);
}

void cTQCDealer::BeginRoundState()
{
    if (PassBarrier())
    {
        SendSimpleMessage(TenuraTransactionType::CHECK_JAIL_OPTIONS);
        // The sound is optional: without a simulator or a scene the round goes on silently.
        if (m_pSimulator != nullptr && m_pSimulator->GetPresenter().m_pScene != nullptr)
            m_pSimulator->GetPresenter().m_pScene->TriggerAudioEvent(84);
    }
}

void cTQCDealer::CheckJailOptionsState()
{
    if (PassBarrier())
        SendSimpleMessage(TenuraTransactionType::ROLL_DICE);
}

void cTQCDealer::RollDiceState()
{
    // The first update that finds Ready only switches to Waiting; the barrier is tested from the
    // next update on. PassBarrier sets Ready again when it opens.
    if (m_eState == eGSSS_Ready)
    {
        m_eState = eGSSS_Waiting;
        return;
    }
    if (PassBarrier())
        SendSimpleMessage(TenuraTransactionType::PROCESS_BOARD);
}

void cTQCDealer::ProcessBoardState()
{
    // After a bank auction there is no turn to close, so the barrier is skipped. The flag is
    // cleared first, so that the next ordinary turn takes the path below.
    if (m_BankPropertyAuctionInProgress)
    {
        m_BankPropertyAuctionInProgress = false;
        BeginNextRound();
        return;
    }
    m_eState = eGSSS_Ready;
    if (PassBarrier())
        SendSimpleMessage(TenuraTransactionType::C_END_ROUND);
}

// Decides what follows a finished step, in fixed order: end the game, auction the next queued
// property, or start a round. The order matters, as a game that is over must not open another
// auction. m_eState ends at Waiting in all three cases.
void cTQCDealer::BeginNextRound()
{
    TransactionHelper::sCBeginRound round;
    u32 listed = 0;
    const u32 numPlayers = m_pGameState->GetNumPlayers();
    for (u32 i = 0; i < numPlayers && i < cTQGameState::kNumSeats; ++i)
    {
        const cTQPlayerState* player = m_pGameState->GetPlayer(static_cast<s32>(i));
        if (player == nullptr || !player->IsInPlay())
            continue;
        round.playerIDs[listed++] = i;
    }

    if (listed == 1 || m_pGameState->AreAllPlayersAIOrBankrupt())
    {
        SendSimpleMessage(TenuraTransactionType::FINISH_GAME);
    }
    else if (m_nPropertiesRemainingForAuction > 0)
    {
        SendSimpleMessage(TenuraTransactionType::INITIAL_AUCTION);
    }
    else
    {
        // Drawn only when a round is really sent, so finishing the game or starting an auction
        // does not use up a seed.
        round.simSeed = g_RandomNumberChannelManager.NextRoundSeed();
        if (m_bSynchronousPlay)
        {
            round.numPlayers = 1;
            // Overwrites the first entry of the list built above; the count of 1 makes the rest
            // irrelevant. With players 0, 2 and 3 in play and 2 active, the list goes from 0, 2, 3
            // to 2, 2, 3, and only the first 2 counts.
            round.playerIDs[0] = m_ActivePlayer;
        }
        else
        {
            round.numPlayers = listed;
        }
        Send(kAllSimulatorsAddress, TenuraTransactionType::C_BEGIN_ROUND, round);
    }
    m_eState = eGSSS_Waiting;
}

// Gives the active player another roll without the end-of-game and auction checks of
// BeginNextRound. No seed is drawn, so simSeed keeps the record's default.
void cTQCDealer::BeginReroll()
{
    TransactionHelper::sCBeginRound round;
    round.numPlayers = 1;
    round.playerIDs[0] = m_ActivePlayer;
    Send(kAllSimulatorsAddress, TenuraTransactionType::BEGIN_REROLL, round);
    m_eState = eGSSS_Waiting;
}

// Closes a turn: either the same player rerolls after a double, or the turn passes to the next
// player in play, counting a completed round on the way. A limit of zero or less means the number
// of rounds is unlimited.
void cTQCDealer::EndTurnState()
{
    const s32 limit = m_pGameState->GetNumRoundsInGame();
    // Tested before the barrier, so once the limit is reached no ready report can start another
    // turn from here.
    if (limit > 0 && m_pGameState->GetCurrentTurnIndex() >= limit)
        return;
    if (!PassBarrier())
        return;

    const u32 numPlayers = m_pGameState->GetNumPlayers();
    const s32 current = m_pGameState->GetCurrentPlayerIdx();
    if (current < 0 || static_cast<u32>(current) >= numPlayers || m_pGameState->GetPlayer(current) == nullptr)
        return; // no valid current player: the game cannot go on from here
    m_ActivePlayer = static_cast<u32>(current);

    if (!m_bSynchronousPlay)
    {
        BeginNextRound();
        return;
    }

    cTQPlayerState* p = m_pGameState->GetPlayer(current);
    const bool triple =
        m_pSimulator != nullptr && m_pSimulator->IsSpeedDieRoll(m_ActivePlayer) && p->WasTripleRolled();
    const bool inPlay = p->IsInPlay();
    const bool inJail = p->m_bInJail || p->GetPlayerStatus() == ePS_InJail;
    cTQPlayerState* chosen = p;
    // A double earns a reroll only if it is the first or second in a row, the player is in play,
    // not in jail and did not just escape from it. A speed-die triple rules the reroll out, and a
    // third double passes the turn on.
    if (!triple && p->WasDoubleRolled() && p->GetNumDoublesRolled() < 3 && inPlay && !inJail &&
        !p->m_bJailEscape)
    {
        if (m_pSimulator != nullptr && m_pSimulator->GetPresenter().m_pScene != nullptr)
            m_pSimulator->GetPresenter().m_pScene->TriggerAudioEvent(78);
        BeginReroll();
    }
    else
    {
        const s32 first = m_StartingPlayerOverride >= 0 ? m_StartingPlayerOverride : GetRoundFirstPlayer();
        u32 index = m_ActivePlayer;
        bool limitReached = false;
        do
        {
            index = index + 1 >= numPlayers ? 0 : index + 1;
            // The round is counted when the walk reaches the first seat, before asking whether
            // that player is still in play; otherwise rounds would stop counting once that player
            // was out. With 4 players, 2 active, first seat 0 and 3 out, the walk goes 3, then 0,
            // counts one round and stops at 0.
            if (static_cast<s32>(index) == first)
            {
                ++m_pGameState->m_CurrentTurnIndex;
                if (limit > 0 && m_pGameState->GetCurrentTurnIndex() >= limit)
                {
                    // The walk still goes on to a player in play, but no new round is sent
                    // afterwards. With a limit of 20, this happens when the turn index goes from
                    // 19 to 20.
                    limitReached = true;
                    if (m_pSimulator != nullptr)
                        m_pSimulator->SendEndGameConditionMessage(index, 1, limit);
                }
            }
            const cTQPlayerState* candidate = m_pGameState->GetPlayer(static_cast<s32>(index));
            if (candidate != nullptr && candidate->IsInPlay())
                break;
        } while (index != m_ActivePlayer);
        m_ActivePlayer = index;
        chosen = m_pGameState->GetPlayer(static_cast<s32>(index));
        if (!limitReached)
            BeginNextRound();
    }
    // Notes whether the player about to move starts in jail, judged by the status alone. After a
    // reroll this is the same player as before.
    if (chosen != nullptr)
        chosen->m_bWasInJail = chosen->GetPlayerStatus() == ePS_InJail;
}

// Gives the seat at which EndTurnState counts a new round. A saved seat has to pass the range
// check, since the walk over the seats would never meet one outside the game.
s32 cTQCDealer::GetRoundFirstPlayer() const
{
    if (m_pSimulator == nullptr)
        return 0;
    // A loaded game counts its rounds from the start-roll winner its record kept
    // (a record naming no seat of this game counts from the start roll's).
    const iTQPresenterGameShell* shell = m_pSimulator->GetPresenter().m_pGameShell;
    s32 saved = -1;
    if (shell != nullptr && shell->IsProfileGameLoaded() && shell->GetSavedStartingPlayer(saved) &&
        saved >= 0 && m_pGameState != nullptr && static_cast<u32>(saved) < m_pGameState->GetNumPlayers())
        return saved;
    return static_cast<s32>(m_pSimulator->GetFirstPlayer());
}

// The card is drawn here once and broadcast, so the simulators all receive the same draw. The deck
// follows from the tile the player stands on; on any other tile no deck is touched and card 0 is
// sent. The id in the request is a player index here, not a simulator id as in the handlers below.
void cTQCDealer::ProcessDrawCard(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    cTQPlayerState* player = m_pGameState->GetPlayer(static_cast<s32>(request.id));
    if (player == nullptr)
        return;
    s32 card = 0;
    const cTQTile* tile = player->GetCurrentTile();
    if (tile != nullptr && tile->GetType() == eTT_Skellan)
        card = m_pGameState->GetSkellanCards().DrawCardID();
    else if (tile != nullptr && tile->GetType() == eTT_TolvaneChest)
        card = m_pGameState->GetTolvaneChestCards().DrawCardID();
    Send(kAllSimulatorsAddress, TenuraTransactionType::DRAW_CARD,
         TH::sDrawCard{request.id, static_cast<u8>(card)});
}

void cTQCDealer::ProcessNewPlayer(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    u32 sim = 0;
    if (!GetSimIndexFromSenderId(request.id, sim))
        return; // not a simulator id: nothing to connect
    // One simulator may ask for several players but is counted once. Two requests from the same
    // one hand out player numbers 0 and 1, while m_NumSimulators rises only by 1.
    if (!m_bSimulatorsConnected[sim])
    {
        m_bSimulatorsConnected[sim] = true;
        ++m_NumSimulators;
    }
    // The one record that names the simulator it is for as its destination.
    const TransactionPayload set(TH::sSetPlayer{request.id, static_cast<u32>(m_NumPlayersConnected)});
    m_PacketHandler.SendRecord(kAllSimulatorsAddress, request.id, TenuraTransactionType::SET_PLAYER,
                               set.Bytes(), kNoUID);
    ++m_NumPlayersConnected;
}

void cTQCDealer::ProcessSimulatorReplacedPlayer(u32 sender, const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady request; // (id, keep flag)
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok ||
        packet.mData.size() != TransactionHelper::kReadySize)
        return;
    u32 sim = 0;
    if (!GetSimIndexFromSenderId(request.id, sim))
        return;
    // A state of 0 means the old simulator is not kept. Testing the connected flag too keeps a
    // repeated request from lowering the count twice.
    if (request.state == 0 && m_bSimulatorsConnected[sim])
    {
        m_bSimulatorsConnected[sim] = false;
        --m_NumSimulators;
    }
    Send(kAllSimulatorsAddress, TenuraTransactionType::SET_PLAYER, TH::sSetPlayer{sender, sim});
}

void cTQCDealer::ProcessSimReady(u32 sender, const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady ready;
    if (TransactionHelper::Get(packet.mData, ready) != ePayloadResult::Ok)
        return;
    u32 sim = 0;
    // Both indices are checked before the write. The simulator is found from the packet's sender,
    // not from the id inside the record.
    if (ready.state >= kNumGameStates || !GetSimIndexFromSenderId(sender, sim))
        return;
    m_bSimulatorsReadyState[sim][ready.state] = true;
}

void cTQCDealer::ProcessSimulatorRemoveSimulator(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady request;
    if (TransactionHelper::Get(packet.mData, request) != ePayloadResult::Ok)
        return;
    u32 sim = 0;
    // Removing a simulator that is not connected changes nothing, so m_NumSimulators stays in step
    // with the connected flags.
    if (GetSimIndexFromSenderId(request.id, sim) && m_bSimulatorsConnected[sim])
    {
        m_bSimulatorsConnected[sim] = false;
        --m_NumSimulators;
    }
}

void cTQCDealer::ProcessCreateLocalSimulator(u32 sender)
{
    u32 sim = 0;
    // Works only while no simulator is counted, which is why the count can be set to 1 outright;
    // later requests are ignored.
    if (m_NumSimulators == 0 && GetSimIndexFromSenderId(sender, sim))
    {
        m_NumSimulators = 1;
        m_bSimulatorsConnected[sim] = true;
    }
}

// Queues a property for the initial auctions. Requests are dropped silently when the queue is
// full, the tile is out of range or no property, a player other than the banker owns it, or it is
// already queued.
void cTQCDealer::ProcessDealerIntroAuction(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::AuctionIntroDataMessage intro;
    if (TransactionHelper::Get(packet.mData, intro) != ePayloadResult::Ok)
        return;
    if (m_nPropertiesRemainingForAuction >= kMaxQueuedAuctions ||
        intro.m_TileId >= m_pGameState->GetNumTiles())
        return;
    const cTQTile* tile = m_pGameState->GetTile(static_cast<s32>(intro.m_TileId));
    if (tile == nullptr || tile->GetType() != eTT_Property)
        return;
    // The cast relies on the type test just above.
    const auto* property = static_cast<const cTQPropertyTile*>(tile);
    if (property->GetOwner() != nullptr && property->GetOwner() != m_pGameState->GetBanker())
        return;
    for (u32 i = 0; i < m_nPropertiesRemainingForAuction; ++i)
        if (m_aPropertiesForAuctionTileIDs[i] == intro.m_TileId)
            return;
    m_aPropertiesForAuctionTileIDs[m_nPropertiesRemainingForAuction++] = intro.m_TileId;
}

} // namespace Tenz
