/*
 * Drives the game's state machine from messages. RunUpdate hands the waiting records of this
 * simulator's queue to ProcessTransaction, which picks a Process method by message type, and then
 * runs the State method of the current state. Between steps, NextWork answers when another step
 * has something to do, from a packed snapshot of the state and from deadlines on the scene's
 * clock. Clients wait in slots until a SET_PLAYER record binds one to a seat. Ready and active
 * flags live both in the seat records and in bit masks, which the setters change together. Init
 * has to run first, as it attaches the game state, the queue and the seats.
 */
#include "rules/Simulator.h"

#include <cassert>
#include <cstdint>

#include "foundation/core/cTime.h"
#include "foundation/services/BasicGameTimer.h"
#include "rules/state/Money.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQBoardSaveData.h"

namespace Tenz
{

bool cTQCSimulator::Init(cTQGameState* gameState, long simUID)
{
    // The cast is unchecked: gameState has to be a cTQCGameState or null. With null the seats keep
    // their defaults and the methods that test the pointer do nothing.
    m_pGameState = static_cast<cTQCGameState*>(gameState);
    m_SimUID = static_cast<u32>(simUID);
    m_NumLocalPlayers = 0;
    m_NumClientsWaitingToConnect = 0;
    for (u32 i = 0; i < kMaxPlayers; ++i)
    {
        m_pClientsWaitingToConnect[i] = nullptr;
        m_pLocalPlayers[i] = nullptr;
        m_SimPlayers[i] = sSimulatorPlayer{};
    }
    m_ActiveSeats = 0;
    m_ReadySeats = 0;
    m_IsAuctionScreenTriggered = false;
    if (m_pGameState != nullptr)
    {
        // A seat's global id equals its index, which lets the lookups by global id index the array
        // directly. Seats beyond the number of players keep a default record.
        for (u32 i = 0; i < m_pGameState->GetNumPlayers() && i < kMaxPlayers; ++i)
        {
            m_SimPlayers[i].m_GlobalPlayerID = i;
            m_SimPlayers[i].m_pPlayer = m_pGameState->GetPlayer(static_cast<s32>(i));
        }
    }
    // -1 stands for no player, since 0 is a valid seat.
    m_InactiveTradingPlayer = -1;
    m_InactiveAccountsPlayer = -1;
    m_IsDealingProperties = false;
    m_IsPlayingTenurizeSeq = false;
    (void)m_PacketHandler.Init(true, m_SimUID);
    (void)m_MessageBuffer.Init(cMessageBuffer::kDefaultSize);
    m_EndGameStateStatus = eEGS_None;
    m_NeedToResendBeginRoundToPlayer = false;
    m_CurrentPlayerAccountsFinished = false;
    m_IntroIntroBegin = true;
    m_IntroStartBegin = true;
    m_InitialAuction = false;
    m_MoneyTransaction.Reset();
    m_WinningPlayers.clear();
    // Room for every seat is reserved once, so adding up to kMaxPlayers winners does not
    // reallocate.
    m_WinningPlayers.reserve(kMaxPlayers);
    m_pWinnerPlayer = nullptr;
    m_MinDangerPayment = 50;
    m_AuctionEndData = TransactionHelper::AuctionEndMessage{};
    m_bBeginGameDone = false;
    // While no step is unseen NextWork takes no snapshot. The first one it does take is compared
    // with the empty record set below.
    m_bStepUnseen = false;
    m_bChangeSeen = false;
    m_LastProgress = {};
    return true;
}

void cTQCSimulator::Deinit()
{
    // Emptying the handler's queue drops the records still waiting there, and simulators share one
    // queue.
    m_MessageBuffer.Deinit();
    m_PacketHandler.Deinit();
}

// ---- When the next step has work

cTQCSimulator::sProgress cTQCSimulator::TakeProgress() const
{
    // The narrowing to eight bits comes first so that a negative value cannot spread its sign over
    // the other fields of the word. A player of -1 becomes 0xff, and shifted by 24 it fills bits
    // 24 to 31 only; widened directly it would set every bit above them too.
    const auto byte = [](s32 v) { return static_cast<u64>(static_cast<u8>(v)); };
    // The same for 32 bits: -1 becomes 0xffffffff, not 64 set bits.
    const auto word = [](s32 v) { return static_cast<u64>(static_cast<u32>(v)); };
    const auto address = [](const void* p) { return static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)); };
    sProgress p;
    u64* w = p.words;
    // The game state must not be null here; NextWork tests it before asking for a snapshot.
    const cTQCGameState& gs = *m_pGameState;
    *w++ = sBoardVersion::Get();
    *w++ = byte(gs.m_State) | byte(gs.m_LastState) << 8 | byte(gs.m_NextState) << 16 |
           byte(gs.m_CurrentPlayer) << 24 | word(gs.m_CurrentTurnIndex) << 32;
    *w++ = address(gs.m_pActiveCard);
    const u32 n = gs.GetNumPlayers() < kMaxPlayers ? gs.GetNumPlayers() : kMaxPlayers;
    // The loop covers all kMaxPlayers seats whatever the number of players. An empty seat writes
    // two zero words, so the words after the seats keep their places and the total stays fixed.
    for (u32 i = 0; i < kMaxPlayers; ++i)
    {
        const cTQPlayerState* player = i < n ? gs.GetPlayer(static_cast<s32>(i)) : nullptr;
        if (player == nullptr)
        {
            *w++ = 0;
            *w++ = 0;
            continue;
        }
        // Four flags take bits 0 to 3 and are shifted to 24 to 27, between the jail state and the
        // turn count. A player in jail with a deferred move gives 1 + 8 = 9.
        const u64 flags = static_cast<u64>(player->m_bInJail) | static_cast<u64>(player->m_bJailEscape) << 1 |
                          static_cast<u64>(player->m_bWasInJail) << 2 |
                          static_cast<u64>(player->m_bDeferMrTenuraMove) << 3;
        *w++ = byte(player->m_ePlayerState) | byte(player->m_CurrentPlayerStatus) << 8 |
               byte(player->m_eJailState) << 16 | flags << 24 | word(player->m_TurnsInJail) << 32;
        *w++ = address(player->m_pCurrentTile);
    }
    *w++ = static_cast<u64>(m_ActiveSeats) | static_cast<u64>(m_ReadySeats) << 32;
    *w++ = word(m_eDiceState) | word(m_MoneyTransaction.m_Amount) << 32;
    *w++ = static_cast<u64>(m_DiceTime);
    *w++ = static_cast<u64>(m_CardDisplayStartTicks);
    *w++ = address(m_MoneyTransaction.m_pPayer);
    *w++ = address(m_MoneyTransaction.m_pPayee);
    *w++ = byte(m_EndGameStateStatus) | byte(m_InactiveTradingPlayer) << 8 |
           byte(m_InactiveAccountsPlayer) << 16 | byte(m_NumClientsWaitingToConnect) << 24 |
           byte(static_cast<s32>(m_NumLocalPlayers)) << 32 | byte(m_iCurrentBiddingPlayer) << 40 |
           byte(m_PlayerWithOnScreenControl) << 48 | byte(m_CardPlayer) << 56;
    // Bits 0 to 10 land on bits 32 to 42 of the word, below the number of winners at bit 48. There
    // is room up to flag bit 15; a flag at 16 would mix with that number.
    const u64 flags =
        static_cast<u64>(m_IsAuctionScreenTriggered) |
        static_cast<u64>(m_NeedToResendBeginRoundToPlayer) << 1 | static_cast<u64>(m_IntroIntroBegin) << 2 |
        static_cast<u64>(m_IntroStartBegin) << 3 | static_cast<u64>(m_InitialAuction) << 4 |
        static_cast<u64>(m_CurrentPlayerAccountsFinished) << 5 |
        static_cast<u64>(m_IsDealingProperties) << 6 | static_cast<u64>(m_IsPlayingTenurizeSeq) << 7 |
        static_cast<u64>(m_bStartRollStarted) << 8 | static_cast<u64>(m_bBeginGameDone) << 9 |
        static_cast<u64>(m_bAdvanceSpecialRent) << 10;
    *w++ = static_cast<u64>(m_PlayersInStartRoll) | flags << 32 |
           static_cast<u64>(static_cast<u16>(m_WinningPlayers.size())) << 48;
    *w++ = word(m_NumTradesAccepted) | word(m_NumTradesRefused) << 32;
    // A field that gets a word of its own needs kWords raised with it. The check exists only in
    // builds with assertions, and without it a surplus word would be written past the end of the
    // array.
    assert(w == p.words + sProgress::kWords);
    return p;
}

// Turns a moment on the scene's tick clock into the time of the first step that will see it. Ticks
// round up to whole milliseconds, since rounding down would wake a step just before the moment.
// With 10 ticks to a millisecond and steps of 16 ms, tick 101 becomes 11 ms and the answer is 27.
// A time already past answers nowMs.
u32 cTQCSimulator::StepSeeingSceneTicks(s64 ticks, u32 nowMs)
{
    // A step sees the scene's clock of the pass before it: one step earlier.
    const s64 sceneMs = (ticks + cTime::kTicksPerMs - 1) / cTime::kTicksPerMs;
    const s64 at = sceneMs + static_cast<s64>(BasicGameTimer::StepMs());
    if (at <= static_cast<s64>(nowMs))
        return nowMs;
    // Times at or beyond kNoWork are held to it, so the narrowing to 32 bits cannot wrap round to
    // an early time.
    return at >= static_cast<s64>(kNoWork) ? kNoWork : static_cast<u32>(at);
}

// Answers nowMs for a step at once, kNoWork when only an outside event can bring work, or a later
// time in milliseconds. Although const, it updates the remembered snapshot and its flags, so a
// call is not free of effects. The order of the tests matters: reasons to run at once come before
// the hold by the scene, and the deadlines come last.
u32 cTQCSimulator::NextWork(u32 nowMs) const
{
    // A step that would end at once changes nothing, whatever the last one
    // changed (a record or a pending state change makes it run); the look at
    // what the last step changed waits for a step that would run.
    if (m_pGameState == nullptr || HasNothingToDo())
        return kNoWork;
    // One snapshot is taken for each unseen step. Its result stays in m_bChangeSeen, so further
    // calls before the next step answer from it without comparing again.
    if (m_bStepUnseen)
    {
        const sProgress now = TakeProgress();
        m_bChangeSeen = !(now == m_LastProgress);
        m_LastProgress = now;
        m_bStepUnseen = false;
    }
    // The dice's step acts only on the scene's dice (which answers for
    // itself) and the pause at the centre of the screen, whatever it changed
    // last.
    const bool onlyDice = m_pGameState->m_State == eTQCState::ROLL_DICE;
    if ((m_bChangeSeen && !onlyDice) || m_PacketHandler.HasRecordWaiting() || m_pGameState->IsTransitioning())
        return nowMs;
    // The scene does not ask for a step when its hold ends or its dice
    // change: the simulator answers for what it reads of them.
    const bool held = IsHeldByScene();
    // The last recorded hold has ended since, which calls for one step now. Tested after the plain
    // hold, this case would still be reached, but without it the end of a hold would go unnoticed.
    if (m_bHeldByScene && !held)
        return nowMs;
    if (held)
        return kNoWork;
    // The tests below read the scene or its clock, and DiceAtCentre is given a reference to it, so
    // this has to come first.
    if (m_Presenter.m_pScene == nullptr)
        return kNoWork;
    if (onlyDice && m_eDiceState == eDiceState_Zooming &&
        DiceAtCentre(*m_Presenter.m_pScene, GetActivePlayerID()))
        return nowMs;
    if (m_pGameState->m_State == eTQCState::INTRO_ROLLDICE && IntroDiceStep() != eIntroDice::Wait)
        return nowMs;
    u32 next = kNoWork;
    // The extra tick asks for the first moment after m_DiceTime, not for m_DiceTime itself.
    if (m_eDiceState == eDiceState_StallCentreScreen)
        next = StepSeeingSceneTicks(m_DiceTime + 1, nowMs);
    const u32 n = m_pGameState->GetNumPlayers() < kMaxPlayers ? m_pGameState->GetNumPlayers() : kMaxPlayers;
    // Players in CARD_EFFECT share one display start, so each of them yields the same time; it
    // counts only if it is earlier than what the dice already asked for.
    for (u32 i = 0; i < n; ++i)
    {
        const cTQPlayerState* player = m_pGameState->GetPlayer(static_cast<s32>(i));
        if (player != nullptr && player->m_ePlayerState == eTQPlayerTurnState::CARD_EFFECT)
            next = EarlierWork(
                next, StepSeeingSceneTicks(m_CardDisplayStartTicks + cTime::MsToTicks(kCardMinimumDisplayMs),
                                           nowMs));
    }
    return next;
}

// ---- Sending

void cTQCSimulator::SendReadyMessage()
{
    if (m_pGameState == nullptr)
        return;
    // Reading the state completes a pending change, so the dealer is told the state being entered,
    // not the one being left.
    Send(kDealerAddress, TenuraTransactionType::SIM_READY,
         TH::sReady{static_cast<u32>(m_pGameState->GetCurrentPlayerIdx()),
                    static_cast<u32>(m_pGameState->GetCurrentState())});
}

void cTQCSimulator::SendBeginRoundMessage(u32 player)
{
    // A seat may have no client address, and kNoUID is no destination to send to.
    const u32 address = GetClientAddress(player);
    if (address != kNoUID)
        Send(address, TenuraTransactionType::C_BEGIN_ROUND);
}

void cTQCSimulator::SendSkipSequenceMessage(unsigned long player)
{
    // Nothing is skipped here. The record goes to the simulators' queue in local play, or to the
    // router's online, and the skip happens when a simulator takes it and calls
    // ProcessSkipSequence, which does not look at the player id.
    Send(kAllSimulatorsAddress, TenuraTransactionType::SKIP_SEQUENCE, TH::sReadyId{static_cast<u32>(player)});
}

void cTQCSimulator::SendProfileTutorialMessage(unsigned long player)
{
    // Without a host cameo the tutorial is reported as off.
    const bool tutorial = m_Presenter.m_pHostCameo && m_Presenter.m_pHostCameo->IsTutorialEnabled();
    Send(kAllSimulatorsAddress, TenuraTransactionType::PROFILE_TUTORIAL_CHANGE,
         TH::sReady{static_cast<u32>(player), tutorial ? 1u : 0u});
}

void cTQCSimulator::ProcessSkipSequence()
{
    if (m_Presenter.m_pSequenceSkipper)
        m_Presenter.m_pSequenceSkipper->ForceSequenceSkip();
}

void cTQCSimulator::ProcessProfileTutorialChange(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady change;
    // The player lookup also keeps an id outside this game's seats from reaching the cameo.
    if (TransactionHelper::Get(packet.mData, change) != ePayloadResult::Ok ||
        !GetPlayerByGlobalID(change.id) || !m_Presenter.m_pHostCameo)
        return;
    // Only a state of 1 turns the tutorial on; every other value turns it off.
    m_Presenter.m_pHostCameo->SetMrTenzTutorialMode(static_cast<s32>(change.id), change.state == 1);
}

void cTQCSimulator::SendDiceStopMessage(unsigned long player)
{
    Send(kAllSimulatorsAddress, TenuraTransactionType::DICE_STOPPED, TH::sReadyId{static_cast<u32>(player)});
}

// ---- Clients

void cTQCSimulator::AddClient(cTQClient* client, long index)
{
    if (index < 0 || index >= static_cast<long>(kMaxPlayers))
        return;
    // A negative count would make ProcessSetPlayer refuse the client: from -1 the increment gives
    // 0, which reads as nobody waiting. Starting again from 0 gives 1.
    if (m_NumClientsWaitingToConnect < 0)
        m_NumClientsWaitingToConnect = 0;
    ++m_NumClientsWaitingToConnect;
    m_pClientsWaitingToConnect[index] = client;
    // The dealer is told last, so that the slot is already filled when a SET_PLAYER for this
    // simulator is processed.
    Send(kDealerAddress, TenuraTransactionType::NEW_PLAYER, TH::sReadyId{m_SimUID});
}

void cTQCSimulator::ChangeClientToAI(cTQClient* client, long index, bool keepSimulator)
{
    if (index < 0 || index >= static_cast<long>(kMaxPlayers))
        return;
    if (m_NumClientsWaitingToConnect < 0)
        m_NumClientsWaitingToConnect = 0;
    ++m_NumClientsWaitingToConnect;
    m_pClientsWaitingToConnect[index] = client;
    // The seat index becomes a simulator address by adding the first simulator id, 9: index 2 is
    // sent as 11. The second field carries keepSimulator as 1 or 0.
    Send(kDealerAddress, TenuraTransactionType::REPLACE_PLAYER_TO_NEW_SIMULATOR,
         TH::sReady{static_cast<u32>(index) + kFirstSimulatorID, keepSimulator ? 1u : 0u});
}

cTQClient* cTQCSimulator::GetClient(long index)
{
    if (index < 0 || index >= static_cast<long>(kMaxPlayers))
        return nullptr;
    // Finds only clients still waiting; once ProcessSetPlayer has bound one, its slot is null.
    return m_pClientsWaitingToConnect[index];
}

void cTQCSimulator::ProcessSetPlayer(u32, const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sSetPlayer set;
    if (TransactionHelper::Get(packet.mData, set) != ePayloadResult::Ok)
        return;
    // Simulators read a common queue, so the record names the simulator it is meant for and the
    // others ignore it.
    if (set.simID != m_SimUID || m_NumClientsWaitingToConnect <= 0 || m_pGameState == nullptr)
        return;
    // The player index comes from a packet: only a seat of this game can be bound.
    if (set.playerID >= kMaxPlayers || set.playerID >= m_pGameState->GetNumPlayers() ||
        m_NumLocalPlayers >= kMaxPlayers)
        return;
    // The lowest filled slot is bound, whatever seat the record names. With clients in slots 1 and
    // 3, a record for player 0 binds slot 1, and the next record binds slot 3.
    for (u32 slot = 0; slot < kMaxPlayers; ++slot)
    {
        cTQClient* client = m_pClientsWaitingToConnect[slot];
        if (client == nullptr)
            continue;
        sSimulatorPlayer& record = m_SimPlayers[set.playerID];
        // The local list points into m_SimPlayers, so a change made through either lookup is seen
        // through the other.
        m_pLocalPlayers[m_NumLocalPlayers++] = &record;
        // Without an installed binder the seat is still taken as local, with a client id of -1.
        record.m_ClientID = s_ClientBinder != nullptr
                                ? s_ClientBinder(client, static_cast<s32>(record.m_GlobalPlayerID), this)
                                : -1;
        m_pClientsWaitingToConnect[slot] = nullptr;
        --m_NumClientsWaitingToConnect;
        return;
    }
}

void cTQCSimulator::QueryGameState(void** state, unsigned long& size)
{
    // The caller gets the simulator's own pointer, not a copy, and the size is 0 in every case.
    if (state != nullptr)
        *state = m_pGameState;
    size = 0;
}

void cTQCSimulator::SaveGame(cTQBoardSaveData* record)
{
    if (!record || !m_pGameState)
        return;
    m_pGameState->SaveGame(record);
    // The elapsed game time is the game shell's (held to the record's range).
    if (m_Presenter.m_pGameShell)
    {
        // Written after the game state has filled the record, so this value stands. Without a game
        // shell the field stays as the game state left it.
        record->m_GameTime = SaturateNonNegative(m_Presenter.m_pGameShell->GetElapsedGameMilliseconds());
    }
}

bool cTQCSimulator::RegisterSubMachineForState(eTQCState::eTQCState state, iTQSubStateMachine* machine)
{
    return m_pGameState != nullptr && m_pGameState->RegisterSubMachineForState(state, machine);
}

void cTQCSimulator::RegisterSubMachineForPlayerTurnState(ePTS state, iTQSubStateMachine* machine)
{
    if (m_pGameState == nullptr)
        return;
    // Turn states belong to the single players, so the same machine is registered with each of
    // them.
    for (u32 i = 0; i < m_pGameState->GetNumPlayers(); ++i)
        if (cTQPlayerState* p = m_pGameState->GetPlayer(static_cast<s32>(i)))
            (void)p->RegisterSubMachineForState(state, machine);
}

void cTQCSimulator::UnregisterSubMachine(const iTQSubStateMachine* machine)
{
    if (m_pGameState != nullptr)
        m_pGameState->UnregisterSubMachine(machine);
}

// ---- Player lookup and flags

cTQCSimulator::sSimulatorPlayer* cTQCSimulator::GetGlobalSimPlayerByGlobalID(u32 id)
{
    if (m_pGameState == nullptr || id >= kMaxPlayers || id >= m_pGameState->GetNumPlayers())
        return nullptr;
    return &m_SimPlayers[id];
}

cTQCSimulator::sSimulatorPlayer* cTQCSimulator::GetLocalSimPlayerByGlobalID(u32 id)
{
    // Searches the bound seats only: a seat of the game that no client here has taken gives null,
    // while GetGlobalSimPlayerByGlobalID would find it.
    for (u32 i = 0; i < m_NumLocalPlayers; ++i)
        if (m_pLocalPlayers[i] != nullptr && m_pLocalPlayers[i]->m_GlobalPlayerID == id)
            return m_pLocalPlayers[i];
    return nullptr;
}

void cTQCSimulator::SetPlayerReady(u32 id, bool ready)
{
    // The id can come straight from a packet. The test keeps it inside the array and the shift
    // below within the mask.
    if (m_pGameState == nullptr || id >= m_pGameState->GetNumPlayers() || id >= kMaxPlayers)
        return;
    m_SimPlayers[id].m_bReady = ready;
    // The mask has to follow the flag above. For id 2, ready turns a mask of 1 into 5, and not
    // ready turns 5 back into 1.
    m_ReadySeats = ready ? m_ReadySeats | 1u << id : m_ReadySeats & ~(1u << id);
}

void cTQCSimulator::SetAllPlayerReady(bool ready)
{
    for (auto& p : m_SimPlayers)
        p.m_bReady = ready;
    // Every seat is set, also those without a player, so the mask can hold more bits than the game
    // has players. With four seats it is (1 << 4) - 1 = 15.
    m_ReadySeats = ready ? (1u << kMaxPlayers) - 1 : 0;
}

void cTQCSimulator::SetPlayerActive(u32 id, bool active)
{
    if (m_pGameState == nullptr || id >= m_pGameState->GetNumPlayers() || id >= kMaxPlayers)
        return;
    m_SimPlayers[id].m_bActive = active;
    m_ActiveSeats = active ? m_ActiveSeats | 1u << id : m_ActiveSeats & ~(1u << id);
    // Activating a seat also gives it the on-screen control; deactivating one leaves the control
    // where it is.
    if (active)
        SetPlayerWithOnScreenControl(static_cast<s32>(id));
}

void cTQCSimulator::SetAllPlayerActive(bool active)
{
    // Unlike SetPlayerActive, this does not move the on-screen control and needs no game state.
    for (auto& p : m_SimPlayers)
        p.m_bActive = active;
    m_ActiveSeats = active ? (1u << kMaxPlayers) - 1 : 0;
}

bool cTQCSimulator::GetPlayerActive(u32 id) const
{
    return id < kMaxPlayers && m_SimPlayers[id].m_bActive;
}

void cTQCSimulator::SetInactivePlayer(s32 player)
{
    m_InactiveAccountsPlayer = player;
    // With -1 nobody is in the accounts out of turn, and the control returns to the active player.
    SetPlayerWithOnScreenControl(player != -1 ? player : static_cast<s32>(GetActivePlayerID()));
}

// Ends the round only once every active player has reached END_TURN; until then it returns without
// a change, so it can be called again after each player finishes. With no active seat it ends at
// once.
void cTQCSimulator::EndRound()
{
    const u32 n = m_pGameState != nullptr ? m_pGameState->GetNumPlayers() : 0;
    for (u32 i = 0; i < n && i < kMaxPlayers; ++i)
    {
        if (!m_SimPlayers[i].m_bActive)
            continue;
        const cTQPlayerState* p = m_SimPlayers[i].m_pPlayer;
        // An active seat without a player state holds the round open as well.
        if (p == nullptr || p->m_ePlayerState != eTQPlayerTurnState::END_TURN)
            return;
    }
    // The flags are cleared before the dealer hears of the end, so the next round's READY records
    // set them afresh.
    SetAllPlayerReady(false);
    SetAllPlayerActive(false);
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ClearGameMessage();
    SendReadyMessage();
}

void cTQCSimulator::StartDecisionTimer(u32 player, u32 type)
{
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ShowDecisionTimer(player, type, true);
}

void cTQCSimulator::StopDecisionTimer(u32 player, u32 type)
{
    if (m_Presenter.m_pScene != nullptr)
        m_Presenter.m_pScene->ShowDecisionTimer(player, type, false);
}

// ---- Update and dispatch

bool cTQCSimulator::IsAuctionScreenHolding()
{
    // Reading the state completes a pending change, as the step itself would.
    if (IsActivePlayerRemote() || m_pGameState->GetCurrentState() != eTQCState::AUCTION ||
        m_Presenter.m_pAuctionScreen == nullptr)
        return false;
    const bool isActive = m_Presenter.m_pAuctionScreen->IsActive();
    // The screen holds in two phases: after it was triggered but before it is active, and while it
    // is active with the auction over. During the bidding itself neither is true.
    return (m_IsAuctionScreenTriggered && !isActive) ||
           (isActive && m_Presenter.m_pAuctionScreen->IsAuctionEnd());
}

void cTQCSimulator::RunUpdate()
{
    // While paused, records stay in the queue in their order.
    if (IsUpdatePaused())
        return;
    u32 sender = 0;
    // One packet serves every record, so a Process method must copy what it wants to keep beyond
    // its own call.
    cPacketHandler::sPacket& packet = m_ReceivePacket;
    // The transition is tested first because ReceiveMsg removes the record it returns; the other
    // way round, a record would be taken and lost. A record that starts a state change ends the
    // loop, and those behind it wait for the next update, when the new state is in place.
    while (!m_pGameState->IsTransitioning() && m_PacketHandler.ReceiveMsg(sender, packet))
        ProcessTransaction(sender, &packet);

    // Runs after the records, so the state sees their effects. Reading the state completes a
    // change they began, and the new state gets its first step in this same update.
    switch (m_pGameState->GetCurrentState())
    {
    case eTQCState::BEGIN_GAME:
        StateBeginGame();
        break;
    case eTQCState::INTRO_INTRO:
        StateIntroIntro();
        break;
    case eTQCState::INTRO_START:
        StateIntroStart();
        break;
    case eTQCState::INTRO_ROLLDICE_PROMPT:
        StateIntroRollDicePrompt();
        break;
    case eTQCState::INTRO_ROLLDICE:
        StateIntroRollDice();
        break;
    case eTQCState::INTRO_DECIDEFIRSTPLAYER:
        StateIntroDecideFirstPlayer();
        break;
    case eTQCState::BEGIN_ROUND:
        StateBeginRound();
        break;
    case eTQCState::PREVIEW_CAM_FLYBY:
        StatePreviewCamFlyby();
        break;
    case eTQCState::CHECK_JAIL_OPTIONS:
        StateCheckJailOptions();
        break;
    case eTQCState::ROLL_DICE:
        StateRollDice();
        break;
    case eTQCState::PROCESS_BOARD:
        StateProcessBoard();
        break;
    case eTQCState::TRADING:
        StateTrading();
        break;
    case eTQCState::AUCTION:
        StateAuction();
        break;
    case eTQCState::END_ROUND:
        StateEndRound();
        break;
    case eTQCState::END_GAME:
        StateEndGame();
        break;
    default:
        break;
    }
}

bool cTQCSimulator::ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet)
{
    if (packet == nullptr)
        return true;
    const cPacketHandler::sPacket& p = *packet;
    // Only SET_PLAYER and DICE_ROLLED pass the sender on; the other methods work from the payload
    // or from the message type alone.
    const u32 from = static_cast<u32>(sender);
    namespace T = TenuraTransactionType;
    switch (p.uiMessageID)
    {
    case T::INTRO_INTRO:
        ProcessIntroIntro();
        break;
    case T::INTRO_START:
        ProcessIntroStart();
        break;
    case T::ROLL_DICE_FOR_INTRO_PROMPT:
        ProcessIntroRollDicePrompt();
        break;
    case T::INTRO_ROLL_DICE:
        ProcessIntroRollDice();
        break;
    case T::INTRO_DECIDE_FIRST_PLAYER:
        ProcessIntroDecideFirstPlayer();
        break;
    case T::INITIAL_AUCTION:
        ProcessInitialAuction();
        break;
    case T::C_BEGIN_ROUND:
        ProcessBeginRound(p);
        break;
    case T::C_END_ROUND:
        ProcessEndRound();
        break;
    case T::BEGIN_REROLL:
        ProcessBeginReroll(p);
        break;
    case T::BEGIN_PREVIEW_FLYBY:
        ProcessBeginPreviewFlyby();
        break;
    case T::CHECK_JAIL_OPTIONS:
        ProcessCheckJailOptions();
        break;
    case T::ROLL_DICE:
        ProcessRollDice();
        break;
    case T::PROCESS_BOARD:
        ProcessProcessBoard();
        break;
    case T::DRAW_CARD:
        ProcessDrawCard(p);
        break;
    case T::CARD_DISMISSED:
        ProcessCardDismissedMessage(p);
        break;
    case T::SET_PLAYER:
        ProcessSetPlayer(from, p);
        break;
    case T::FINISH_GAME:
        ProcessFinishGame();
        break;
    case T::DICE_ROLLED:
        ProcessDiceRolled(from, p);
        break;
    case T::PROPERTY_BOUGHT:
        ProcessPropertyBought(p);
        break;
    case T::BUILD_HOUSES:
        ProcessBuildHouses(p);
        break;
    case T::GET_OUT_OF_JAIL_FREE_USED:
        ProcessGetOutOfJailFreeCardUsed(p);
        break;
    case T::FINE_PAID:
        ProcessFinePaid(p);
        break;
    case T::PROPERTY_MORTGAGED:
        ProcessPropertyMortgaged(p);
        break;
    case T::HOUSE_BOUGHT_SOLD:
        ProcessHouseBoughtSold(p);
        break;
    case T::RESTORE_GAME:
        ProcessRestoreGameMessage();
        break;
    case T::SEND_TRADE_OFFER:
        ProcessTradeOffer(p);
        break;
    case T::READY:
        ProcessReady(p);
        break;
    case T::BUY_PROPERTY:
        ProcessBuyProperty(p);
        break;
    case T::USE_GET_OUT_OF_JAIL_FREE:
        ProcessUseGetOutOfJailFreeCard(p);
        break;
    case T::PAY_FINE:
        ProcessPayFine(p);
        break;
    case T::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
        ProcessUseGetOutOfJailFreeCardTimeUp(p);
        break;
    case T::PAY_FINE_TIME_UP:
        ProcessPayFineTimeUp(p);
        break;
    case T::MORTGAGE_PROPERTY:
        ProcessMortgageProperty(p);
        break;
    case T::BUY_SELL_HOUSE:
        ProcessBuySellHouse(p);
        break;
    case T::BUY_SELL_HOUSE_SET:
        ProcessBuySellHouseSet(p);
        break;
    case T::MULTI_PROPERTY_TRANSACTION:
        ProcessMultiTransaction(p);
        break;
    case T::PROPOSE_TRADE_OFFER:
        ProcessProposeTradeOffer(p);
        break;
    case T::ACCOUNTS_FINISHED:
        ProcessAccountsFinished(p);
        break;
    case T::GENERATE_CASH_METHOD:
        ProcessGenerateCashMethod(p);
        break;
    case T::SETTLE_DEBT:
        ProcessSettleDebt(p);
        break;
    case T::DEMO_MODE_CHOOSEENDGAME:
        ProcessChooseEndGame(p);
        break;
    case T::AUCTION_START_AUCTION:
        ProcessStartAuction(p);
        break;
    case T::AUCTION_UPDATE_BIDS:
        ProcessBidDirection(p);
        break;
    case T::AUCTION_PROPAGATE_BIDS:
        ProcessPropagateBids(p);
        break;
    case T::AUCTION_START_TIMER:
        ProcessStartTimer(p);
        break;
    case T::AUCTION_WINNING_BID:
        ProcessAuctionWinningBid(p);
        break;
    case T::AUCTION_UPDATE_TIMER:
        ProcessUpdateAuctionTimer(p);
        break;
    case T::AUCTION_PROPAGATE_STATE:
        ProcessAuctionState(p);
        break;
    case T::SKIP_SEQUENCE:
        ProcessSkipSequence();
        break;
    case T::SPEED_DIE_BUS_CHOICE_FINISHED:
        ProcessSpeedDieBusChoiceFinished(p);
        break;
    case T::SPEED_DIE_ANY_TILE_CHOICE_FINISHED:
        ProcessSpeedDieAnyTileChoiceFinished(p);
        break;
    case T::FORFEIT:
        ProcessForfeit(p);
        break;
    case T::DROP_PLAYER:
        ProcessDropPlayer(p);
        break;
    case T::END_GAME_CONDITION_MET:
        ProcessEndGameCondition(p);
        break;
    case T::PROFILE_TUTORIAL_CHANGE:
        ProcessProfileTutorialChange(p);
        break;
    case T::DICE_STOPPED:
        ProcessDiceStop();
        break;
    // A type without a case is consumed without effect, since its record has already left the
    // queue.
    default:
        break;
    }
    // The answer is true for null and for unknown types too, so it does not tell whether anything
    // was done.
    return true;
}

void cTQCSimulator::ProcessReady(const cPacketHandler::sPacket& packet)
{
    TransactionHelper::sReady ready;
    // A READY record can only raise the flag, as its state field is not read here; EndRound lowers
    // it again. SetPlayerReady ignores an id outside the game.
    if (TransactionHelper::Get(packet.mData, ready) == ePayloadResult::Ok)
        SetPlayerReady(ready.id, true);
}

} // namespace Tenz
