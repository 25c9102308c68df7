// The client of one seat: it receives the simulator's requests for that seat as
// transaction packets, asks its derived class for a decision and answers with
// packets. Every reply goes to every simulator (address 13) with this client as
// sender.
//
// A request lives from the packet that sets m_CurrentTransaction until the
// decision is sent back (the request then becomes TenuraTransactionType_TOTAL,
// none); CANCEL and EndCurrentTask end it early. The human client (the seat of a
// person) and the computer opponent derive from cTQCClient and supply the four
// last virtual operations.
//
// Packets are untrusted: a payload that does not read as its record is ignored
// (the request is still stored), and types beyond the decision table are stored
// and answered by nothing. Replies are not acknowledged; a reply the transport
// refuses is lost. Main thread only.
#pragma once

#include "foundation/loop/Clocks.h"
#include "rules/MessageBuffer.h"
#include "rules/NextWork.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TenzTradeData.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TenuraProfile.h"

namespace Tenz
{

class cTQCGameState;
class cTQCSimulator;
class cTQPlayerState;

// What every client answers, also to the game's accounts manager, which holds
// clients only by this base (its library lies below the clients').
class cTQClient
{
public:
    virtual ~cTQClient() = default;
    // Whether a player is bound to the client.
    [[nodiscard]] virtual bool Ready() const { return false; }
    [[nodiscard]] virtual cTQPlayerState* GetPlayer() const { return nullptr; }
    // Sends the trade record as a proposal, acceptance or refusal, as its
    // flags say; false when nothing was sent.
    virtual bool SendProposeTradeMessage(const TenzTradeData& trade)
    {
        (void)trade;
        return false;
    }
    // The answer (or a counter-offer) to a trade offer made to this player is
    // sent: the offer's request, when it is the current one, is over with no
    // ready reply.
    virtual void EndAnsweredTradeOffer() {}

    s32 m_iControllerIndex = -1; // the seat's controller, -1 when none
};

class cTQCClient : public cTQClient
{
public:
    using eTransaction = TenuraTransactionType::TenuraTransactionType;
    // Seat types of the game set-up (mPlayerTypes); ePT_None marks a seat the
    // set-up closed because the seat before it is closed. Its ePT_Human is the
    // player type's ePT_Human (both 0), inside the class's scope.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wshadow"
#endif
    enum eSeatType : s32
    {
        ePT_Invalid = -1,
        ePT_Human = 0,
        ePT_EasyAI = 1,
        ePT_MediumAI = 2,
        ePT_HardAI = 3,
        ePT_None = 4,
    };
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    static constexpr eTransaction kNoTransaction = TenuraTransactionType::TenuraTransactionType_TOTAL;
    static constexpr s32 kNoAuctionInput = -10;
    static constexpr s32 kNumSeats = 4;
    static constexpr s32 kNumGroupsSearched = 10;
    // Colour-group search order for raising cash; walked from the last entry.
    static const s32 smTenuraOrder[kNumGroupsSearched];

    cTQPlayerState* m_pPlayer = nullptr;
    eTransaction m_CurrentTransaction = kNoTransaction;
    cTQCSimulator* m_pSimulator = nullptr;
    cTQCGameState* m_pGameState = nullptr;
    s32 m_ClientID = 0;
    u8* m_pMultiTransactionStartBuffer = nullptr;
    u8* m_pMultiTransactionEndBuffer = nullptr;
    // Changed only by Init, which also points m_pQueueHead at its queue.
    cSharedMemoryPacketHandler m_PacketHandler;
    cMessageBuffer m_MessageBuffer;
    cMessageBuffer m_PlayerRequestBuffer;    // first word: the square of the buy or auction request
    cMessageBuffer m_AuctionStartFlagBuffer; // first word: this seat's auction initial-run flag
    cPacketHandler::sPacket m_CurrentPacket;
    f32 m_fTimeInState = 0.0f;
    s32 m_AmountOwed = 0;
    s32 m_PlayerOwedID = -1;
    bool m_SkipUpdate = false;
    s32 m_PrevAuctionInput[kNumSeats] = {kNoAuctionInput, kNoAuctionInput, kNoAuctionInput, kNoAuctionInput};

    cTQCClient() = default;
    ~cTQCClient() override = default;
    cTQCClient(const cTQCClient&) = delete;
    cTQCClient& operator=(const cTQCClient&) = delete;

    // Fresh client address, handler and buffers; nothing bound, no request.
    virtual bool Init();
    // Takes over another client's seat (a seat changing hands).
    virtual bool Init(cTQCClient* other);
    virtual void Deinit();
    // One simulation step: drain, decide, reply (see the .cpp).
    virtual void Update();
    virtual bool ProcessTransaction(u32 sender, const cPacketHandler::sPacket& packet);
    [[nodiscard]] virtual s32 GetClientID() const
    {
        return m_ClientID;
    }
    // Binds the simulator, its game state and the seat's player; the seat's type
    // from the game set-up (SetGameSetup) decides whether it is in use.
    virtual bool Setup(s32 playerIndex, cTQCSimulator* simulator);
    virtual void SetImmitatePreviousPlayer(bool) {}
    [[nodiscard]] bool Ready() const override
    {
        return m_pPlayer != nullptr;
    }
    [[nodiscard]] cTQPlayerState* GetPlayer() const override
    {
        return m_pPlayer;
    }
    // Whether a record waits in the client's queue (a client without a queue
    // counts as having one: its step is never passed over).
    [[nodiscard]] bool HasRecordWaiting() const
    {
        return *m_pQueueHead != nullptr;
    }
    // The requests of a running auction's bidding, for which every step reads
    // the seat's slider input and sends it when it moved.
    [[nodiscard]] static bool IsBidRequest(eTransaction request)
    {
        return request == TenuraTransactionType::AUCTION_UPDATE_BIDS ||
               request == TenuraTransactionType::AUCTION_PROPAGATE_BIDS ||
               request == TenuraTransactionType::AUCTION_UPDATE_TIMER ||
               request == TenuraTransactionType::AUCTION_PROPAGATE_STATE;
    }
    // A computer's request that, once asked, only waits for the answer's
    // record: the checks after an action (a trade offer, a building or an
    // unmortgaging), which its step neither times nor reads input for.
    [[nodiscard]] static bool IsRecordWait(eTransaction request)
    {
        return request == TenuraTransactionType::AI_TRADE_CHECK ||
               request == TenuraTransactionType::AI_BUILD_HOUSES_CHECK ||
               request == TenuraTransactionType::AI_UNMORTGAGE_CHECK;
    }
    // The earliest game time (whole milliseconds) at which the seat's step
    // could change anything but its time in state (see rules/NextWork.h): a
    // client of neither kind below always has work; the person's and the
    // computer's clients answer with their own NextWork.
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        return nowMs;
    }
    virtual void AbortCurrentActions() {}
    virtual void OpenAccounts();
    virtual void ResetAccounts() {}
    virtual void CloseAccounts(bool ready);
    virtual void CloseTrading(bool ready);
    void EndAnsweredTradeOffer() override;
    virtual void MortgageProperty(s32 propertyIndex, bool mortgage);
    virtual void BuyHouse(s32 propertyIndex);
    virtual void SellHouse(s32 propertyIndex);
    virtual void BuyHouseSet(s32 propertyIndex);
    virtual void SellHouseSet(s32 propertyIndex);
    virtual void PromptPlayer(f32 strength) = 0;
    // -1 while undecided.
    [[nodiscard]] virtual s32 GetPlayerInput() = 0;
    virtual void InternalUpdate() = 0;
    virtual void InternalEndCurrentTask() = 0;

    // The binding Setup performs, with the game state given (Setup takes the
    // simulator's).
    bool SetupSeat(s32 playerIndex, cTQCSimulator* simulator, cTQCGameState* gameState);

    void EndCurrentTask();

    bool SendReadyMessage();
    bool SendAcceptedMessage(eTransaction type, bool accepted);
    bool SendAuctionUpdatedBidMessage(s32 playerId, s32 direction);
    bool SendMortgagePropertyMessage(s32 squareIndex, bool mortgage);
    bool SendBuySellHouseMessage(s32 propertyIndex, s32 count, bool buy);
    bool SendBuySellHouseSetMessage(s32 propertyIndex, s32 count, bool buy);
    bool SendHouses(eTransaction type, s32 propertyIndex, s32 count, bool buy);
    // PROPOSE_TRADE_OFFER: from, to, the from and to lists as give and want,
    // money, cards, the proposal and accept flags.
    bool SendProposeTradeMessage(const TenzTradeData& trade) override;
    bool SendPreviewCamFlyByMessage();
    bool SendGenerateCashMethodMessage(bool automatic);
    // A batch of property transactions built in place in m_MessageBuffer: a
    // count and the player id, then one word per transaction (at most 28).
    void InitialiseMultiTransactionMessage();
    bool AddSingleMultiTransaction(u32 word);
    bool SendMultiTransactionMessage();

    // One step of raising cash for amount (see the .cpp); true when a packet
    // was sent. excludedGroup -1: no group excluded.
    bool GenerateCashFromMortgaging(s32 excludedGroup, s32 amount);
    bool GenerateCash(s32 excludedGroup, s32 amount);

    // The game set-up the seats are taken from (the profile's load options) and
    // whether a saved game is being continued; the game shell sets it before
    // the clients' Setup (Setup may close a seat in it). Not owned.
    static void SetGameSetup(cTenuraProfile::LoadData* loadData, bool continuingSavedGame);
    [[nodiscard]] static cTenuraProfile::LoadData* GetGameSetup()
    {
        return s_pLoadData;
    }

    // The simulator's binder of a waiting client to its seat: runs the client's
    // Setup and answers its packet address (-1 for what is no client of this
    // kind).
    static s32 BindSeat(cTQClient* client, s32 playerIndex, cTQCSimulator* simulator);

    // The live game state of a simulator (none for none).
    [[nodiscard]] static cTQCGameState* SimulatorGameState(cTQCSimulator* simulator);

    // The square stored by the last buy or auction request.
    [[nodiscard]] s32 GetRequestedSquare() const;

protected:
    using TH = TransactionHelper;
    // Sends record to every simulator as this seat's message of type; false
    // (nothing sent) without the seat's player or the seat's buffers, or when
    // it was not queued.
    template <class R> bool Reply(eTransaction type, const R& record)
    {
        if (m_pPlayer == nullptr || m_MessageBuffer.m_pBuffer == nullptr)
            return false;
        return m_PacketHandler.Send(kAllSimulatorsAddress, type, record, static_cast<u32>(m_ClientID));
    }
    // A bidding step's answer: a decided input (not -1) other than the last one
    // this seat sent goes to the simulator as the slider's direction.
    void AnswerBidInput(s32 input)
    {
        if (BidInputIsNew(input))
            SendBidInput(PlayerId(), input);
    }
    [[nodiscard]] bool BidInputIsNew(s32 input) const
    {
        const s32 id = PlayerId();
        return input != -1 && id >= 0 && id < kNumSeats && input != m_PrevAuctionInput[id];
    }
    void SendBidInput(s32 id, s32 input);
    // A bidding step with no record waiting and no update owed, which a derived
    // client may answer by itself: AnswerBidStep with its input, then its own
    // update, as Update would.
    [[nodiscard]] bool IsPlainBidStep() const
    {
        return !m_SkipUpdate && !HasRecordWaiting() && IsBidRequest(m_CurrentTransaction);
    }
    void AnswerBidStep(s32 input)
    {
        AnswerBidInput(input);
        m_fTimeInState += KESTRA::Clocks::Dispatcher::GetSimRate();
    }
    [[nodiscard]] s32 PlayerId() const
    {
        return m_pPlayer != nullptr ? m_pPlayer->m_PlayerID : -1;
    }
    // The request buffer's first word.
    void StoreRequestWord(s32 word);

private:
    // Points m_pQueueHead at the read head of the handler's queue.
    void FindQueueHead();

    // The read head of the client's queue; without a queue, a head that never
    // empties.
    u8* const* m_pQueueHead = &s_pNoQueueHead;
    static u8* const s_pNoQueueHead;
    static cTenuraProfile::LoadData* s_pLoadData;
    static bool s_bContinuingSavedGame;
};

} // namespace Tenz
