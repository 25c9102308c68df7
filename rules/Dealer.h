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
    bool Update() override;
    bool ProcessTransaction(unsigned long sender, cPacketHandler::sPacket* packet) override;
    // Whether an update at game time nowMs (whole milliseconds), with no packet
    // for the dealer, would send nothing in a running auction: the clock shows
    // the second last announced, or the auction has ended. False outside an
    // auction and when the clock cannot be read ahead.
    [[nodiscard]] bool AuctionStepIsQuiet(u32 nowMs) const;
    // Whether no bid moves with time: the auction step then finds the bids and
    // the high bidder it found last, until a bid reaches the dealer.
    [[nodiscard]] bool AuctionBidsStand() const { return m_AuctionHandler.SlidersStand(); }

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
    // The packets a send builds and an update reads into, kept from one to the
    // next so that their payload storage is reused, not allocated per packet.
    cPacketHandler::sPacket m_SendPacket;
    cPacketHandler::sPacket m_ReceivePacket;
    cMessageBuffer m_MessageBuffer;
    eDealerSubState m_eState = eGSSS_Ready;
    bool m_bSynchronousPlay = true;
    bool m_IsDealerChangeRequested = false;
    u32 m_ActivePlayer = 0;
    u32 m_AuctionTimeLeftSeconds = kAuctionSeconds;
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
    bool Send(u32 destination, TT type, const u8* payload, u32 size);
    // Waits for the barrier; true once passed (flags cleared, eGSSS_Ready).
    bool PassBarrier();
};

} // namespace Tenz
