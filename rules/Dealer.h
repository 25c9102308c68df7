// The dealer: sequences the game. It decides when the next step of the game
// state machine may start, whose turn comes next and when a round of turns
// ends, and draws the seed every simulator uses for the next turn. It waits at
// a barrier until every connected simulator reported the current game state
// done (SIM_READY) and then tells all simulators to go on by a packet. It also
// draws the cards and queues the opening auctions.
//
// The dealer changes no rules state itself except the switch into an auction
// and the round counter. Main thread only; ticked once per frame.
#pragma once

#include "rules/DealerAuctionHandler.h"
#include "rules/MessageBuffer.h"
#include "rules/NextWork.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/TenuraTransactionType.h"
#include "rules/TransactionHelper.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

class cTQCSimulator;

class cTQDealer
{
public:
    virtual ~cTQDealer() = default;
    virtual bool Init(cTQGameState* gameState) = 0;
    virtual void Deinit() = 0;
    virtual bool Update() = 0;
    virtual bool ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet) = 0;
};

class cTQCDealer final : public cTQDealer
{
public:
    using TT = TenuraTransactionType::TenuraTransactionType;

    static constexpr u32 kMaxSimulators = 4;
    static constexpr u32 kNumGameStates = eTQCState::NUM_STATES;
    static constexpr u32 kMaxQueuedAuctions = cTQGameState::kNumProperties;
    static constexpr u32 kAuctionSeconds = 100;

    enum eDealerSubState : s32
    {
        eGSSS_Waiting = 0,
        eGSSS_Ready = 1,
    };

    cTQCDealer() = default;
    ~cTQCDealer() override = default;
    cTQCDealer(const cTQCDealer&) = delete;
    cTQCDealer& operator=(const cTQCDealer&) = delete;

    // The local simulator the dealer queries directly (first player, the
    // active player, ties, the bonus die and the end-game announcement). Not
    // owned; without one the dealer treats player 0 as first and never re-rolls.
    void SetSimulator(cTQCSimulator* simulator) { m_pSimulator = simulator; }
    // Whether this console hosts the game (the auction clock runs here).
    void SetLocalHost(bool host) { m_bLocalHost = host; }

    bool Init(cTQGameState* gameState) override;
    void Deinit() override;
    // One step: the waiting records are processed and the game state's step
    // runs. A step that would change nothing (HasNothingToDo) ends at once.
    bool Update() override
    {
        if (!HasNothingToDo())
            RunUpdate();
        return true;
    }
    // No record waits for the dealer, no state change is pending, and the
    // state's step only waits: at the barrier until every simulator has
    // reported the state done, or in a state that has no step (an auction
    // always steps: its clock runs).
    [[nodiscard]] bool HasNothingToDo() const
    {
        if (m_PacketHandler.HasRecordWaiting())
            return false;
        if (m_pGameState == nullptr)
            return true;
        switch (m_pGameState->m_State)
        {
        case eTQCState::AUCTION:
        case eTQCState::TRANSITIONING_TO_NEXT_STATE:
            return false;
        case eTQCState::END_GAME:
        case eTQCState::TRADING:
        case eTQCState::EXIT_GAME_TO_FE:
        case eTQCState::DEMOMODE_ENDGAME_WAIT:
        case eTQCState::NO_NEXT_STATE:
            return true;
        case eTQCState::ROLL_DICE:
            return m_eState != eGSSS_Ready && !BarrierPassable();
        case eTQCState::PROCESS_BOARD:
            return !m_BankPropertyAuctionInProgress && m_eState == eGSSS_Ready && !BarrierPassable();
        default:
            return !BarrierPassable();
        }
    }
    bool ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet) override;
    // The earliest game time (whole milliseconds) at which the dealer's step
    // could change anything, for a pass at nowMs or later: nowMs while it has
    // something to do; in a running auction of this console with every slider
    // standing, the clock's next announcement or its end; kNoWork when only a
    // record can wake it.
    [[nodiscard]] u32 NextWork(u32 nowMs) const;

    // Simulator index of a simulator id; false for an id that is none.
    [[nodiscard]] static bool GetSimIndexFromSenderId(u32 id, u32& index)
    {
        return GetSimulatorIndex(id, index);
    }
    [[nodiscard]] bool AllSimulatorsReady();
    void SetAllSimulatorsReady(bool ready);
    bool SendSimpleMessage(TT type);
    [[nodiscard]] bool IsReplaceOnlinePlayer() const { return false; }
    [[nodiscard]] bool IsReplaceOnlineDealer() const { return false; }
    [[nodiscard]] bool IsReplaceOnlineGame() const { return false; }

    // Steps of the game states.
    void BeginGameState();
    void IntroIntro();
    void IntroStart();
    void IntroRollDicePrompt();
    void IntroRollDice();
    void IntroDecideFirstPlayer();
    void StartInitialAuctionState();
    void BeginRoundState();
    void CheckJailOptionsState();
    void RollDiceState();
    void ProcessBoardState();
    void AuctionState();
    void EndTurnState();
    void EndGameState() {}
    void BeginNextRound();
    void BeginReroll();

    // Packet handlers.
    void ProcessDealerIntroAuction(const cPacketHandler::sPacket& packet);
    void ProcessDrawCard(const cPacketHandler::sPacket& packet);
    void ProcessNewPlayer(const cPacketHandler::sPacket& packet);
    void ProcessSimulatorReplacedPlayer(u32 sender, const cPacketHandler::sPacket& packet);
    void ProcessSimReady(u32 sender, const cPacketHandler::sPacket& packet);
    void ProcessDealerStartAuction(const TransactionHelper::AuctionStartDataMessage& record);
    void ProcessBidFromClient(const cPacketHandler::sPacket& packet);
    void ProcessSimulatorRemoveSimulator(const cPacketHandler::sPacket& packet);
    void ProcessCreateLocalSimulator(u32 sender);

    cTQCGameState* m_pGameState = nullptr;
    bool m_bSimulatorsReadyState[kMaxSimulators][kNumGameStates] = {};
    s32 m_NumSimulators = 0;
    bool m_bSimulatorsConnected[kMaxSimulators] = {};
    s32 m_NumPlayersConnected = 0;
    cSharedMemoryPacketHandler m_PacketHandler;
    // The packet an update reads into, kept from one to the next so that its
    // payload storage is reused, not allocated per packet. Sends write their
    // records straight into the queues.
    cPacketHandler::sPacket m_ReceivePacket;
    cMessageBuffer m_MessageBuffer;
    eDealerSubState m_eState = eGSSS_Ready;
    bool m_bSynchronousPlay = true;
    bool m_IsDealerChangeRequested = false;
    u32 m_ActivePlayer = 0;
    u32 m_AuctionTimeLeftSeconds = kAuctionSeconds;
    // The game time at which the auction's step last read the bids, and
    // NextWork's time of their next move, kept until the next step or record.
    u32 m_AuctionReadMs = 0;
    mutable bool m_bBidsMoveKnown = false;
    mutable u32 m_BidsMoveAt = 0;
    AuctionSupportClasses::DealerAuctionHandler m_AuctionHandler;
    bool m_BankPropertyAuctionInProgress = false;
    u32 m_nPropertiesRemainingForAuction = 0;
    u32 m_aPropertiesForAuctionTileIDs[kMaxQueuedAuctions] = {};

    // The simulator on this console, which the dealer asks for the turn order
    // and the scene; and whether this console hosts the game.
    cTQCSimulator* m_pSimulator = nullptr;
    bool m_bLocalHost = true;
    // The first player of the game as the round counter uses it: the
    // simulator's first player, or the saved starting player of a loaded game.
    [[nodiscard]] s32 GetRoundFirstPlayer() const;
    // Set (>= 0), it replaces both.
    s32 m_StartingPlayerOverride = -1;

private:
    // The step of Update that does something.
    void RunUpdate();
    // AllSimulatorsReady for a state that is not changing, which it then
    // leaves as it is.
    [[nodiscard]] bool BarrierPassable() const
    {
        const s32 state = m_pGameState->m_State;
        if (m_NumSimulators <= 0 || state < 0 || state >= static_cast<s32>(kNumGameStates))
            return false;
        bool anyConnected = false;
        for (u32 s = 0; s < kMaxSimulators; ++s)
        {
            if (!m_bSimulatorsConnected[s])
                continue;
            anyConnected = true;
            if (!m_bSimulatorsReadyState[s][state])
                return false;
        }
        return anyConnected;
    }
    using TH = TransactionHelper;
    // Sends a packet of type carrying record (one of TransactionHelper's);
    // false when it was not queued.
    template <class R> bool Send(u32 destination, TT type, const R& record)
    {
        return m_PacketHandler.Send(destination, type, record);
    }
    // Waits for the barrier; true once passed (flags cleared, eGSSS_Ready).
    bool PassBarrier();
};

} // namespace Tenz
