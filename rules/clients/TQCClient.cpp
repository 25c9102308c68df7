/*
 * Turns records from the simulator into questions for one seat and the seat's decisions into reply
 * records. Update drains the queue through ProcessTransaction, which makes the latest record the
 * current transaction and stores what it carries; the switch in Update then polls GetPlayerInput
 * until a decision comes, replies and clears the transaction. Init must run before records are
 * read, since it sets up the packet handler and the scratch buffers, and Setup ties the seat to
 * its player and game state. The cash-raising helpers request one mortgage or sale per call, and
 * batched property changes are built up in the message buffer before being sent together.
 */
#include "rules/clients/TQCClient.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "rules/Simulator.h"
#include "rules/TransactionHelper.h"
#include "rules/clients/PresenterClients.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

namespace TT = TenuraTransactionType;

// Each group from 0 to 9 appears once. CollectInSearchOrder walks this from the back, so raising
// cash tries groups 9, 0, 6, 1, 7, 8, 2, 5, 4 and lastly 3; moving an entry towards the front
// protects that group longer.
const s32 cTQCClient::smTenuraOrder[kNumGroupsSearched] = {3, 4, 5, 2, 8, 7, 1, 6, 0, 9};
// Borrowed, and shared by all seats: SetupSeat reads and also writes through it, so the data must
// outlive seat setup. Null means there are no seat types to apply.
cTenuraProfile::LoadData* cTQCClient::s_pLoadData = nullptr;
namespace
{
// Exists for its address, which gives seats without a message queue something valid to point at.
u8 s_NoQueueMark = 0;
} // namespace
u8* const cTQCClient::s_pNoQueueHead = &s_NoQueueMark;
bool cTQCClient::s_bContinuingSavedGame = false;

namespace
{
constexpr s32 kBufferSize = cMessageBuffer::kDefaultSize;
constexpr u32 kMultiHeaderSize = TransactionHelper::kMultiTransactionBaseSize;
} // namespace

// Returns the client's ID, or -1 when the client is null or of another type. Setup's result is
// dropped, so an ID alone does not say that a player was found.
s32 cTQCClient::BindSeat(cTQClient* client, s32 playerIndex, cTQCSimulator* simulator)
{
    auto* seat = dynamic_cast<cTQCClient*>(client);
    if (seat == nullptr)
        return -1;
    static_cast<void>(seat->Setup(playerIndex, simulator));
    return seat->GetClientID();
}

cTQCGameState* cTQCClient::SimulatorGameState(cTQCSimulator* simulator)
{
    // Asked through the simulator's interface.
    cTQSimulator* base = simulator;
    // The cast is unchecked: the simulator's state must really be a cTQCGameState.
    return base != nullptr ? static_cast<cTQCGameState*>(base->GetGameState()) : nullptr;
}

// Call this before the seats are set up, because SetupSeat reads both values and seats already set
// up are not revisited.
void cTQCClient::SetGameSetup(cTenuraProfile::LoadData* loadData, bool continuingSavedGame)
{
    s_pLoadData = loadData;
    s_bContinuingSavedGame = continuingSavedGame;
}

bool cTQCClient::Init()
{
    m_pPlayer = nullptr;
    m_pSimulator = nullptr;
    m_pGameState = nullptr;
    // The ID has to exist before the packet handler is initialised with it, and the queue head can
    // be looked up only after that, from the handler's buffer index.
    m_ClientID = static_cast<s32>(cPacketHandler::AllocClientUID());
    const bool handler = m_PacketHandler.Init(false, static_cast<u32>(m_ClientID));
    FindQueueHead();
    // Stops at the first buffer that fails, but the remaining fields are still reset before false
    // is returned.
    const bool buffers = m_MessageBuffer.Init(kBufferSize) && m_PlayerRequestBuffer.Init(kBufferSize) &&
                         m_AuctionStartFlagBuffer.Init(kBufferSize);
    m_pMultiTransactionStartBuffer = nullptr;
    m_pMultiTransactionEndBuffer = nullptr;
    m_CurrentPacket = cPacketHandler::sPacket();
    m_fTimeInState = 0.0f;
    m_AmountOwed = 0;
    m_PlayerOwedID = -1;
    m_SkipUpdate = false;
    m_CurrentTransaction = kNoTransaction;
    for (s32& input : m_PrevAuctionInput)
        input = kNoAuctionInput;
    return handler && buffers;
}

// Takes over another client's seat, ID and pending transaction, so that a question already asked
// can be answered by this client. Passing itself is refused because Deinit would release the very
// buffers to be copied.
bool cTQCClient::Init(cTQCClient* other)
{
    if (other == nullptr || other == this)
        return false;
    Deinit();
    m_pPlayer = other->m_pPlayer;
    m_pSimulator = other->m_pSimulator;
    m_pGameState = other->m_pGameState;
    m_ClientID = other->m_ClientID;
    // The handler is copied with its buffer index, so both clients refer to the same queue; the
    // head must be looked up again afterwards.
    m_PacketHandler = other->m_PacketHandler;
    FindQueueHead();
    m_AmountOwed = other->m_AmountOwed;
    m_PlayerOwedID = other->m_PlayerOwedID;
    m_CurrentPacket = other->m_CurrentPacket;
    for (s32 i = 0; i < kNumSeats; ++i)
        m_PrevAuctionInput[i] = other->m_PrevAuctionInput[i];
    m_CurrentTransaction = other->m_CurrentTransaction;
    const bool buffers = m_MessageBuffer.Init(kBufferSize) && m_PlayerRequestBuffer.Init(kBufferSize) &&
                         m_AuctionStartFlagBuffer.Init(kBufferSize);
    m_pMultiTransactionStartBuffer = nullptr;
    m_pMultiTransactionEndBuffer = nullptr;
    // With no transaction pending the scratch contents are not needed, and the buffers stay as
    // Init left them.
    if (buffers && m_CurrentTransaction != kNoTransaction)
    {
        bool copied = m_MessageBuffer.Copy(other->m_MessageBuffer);
        // The copy stands before the && so that it runs even when an earlier one failed.
        copied = m_PlayerRequestBuffer.Copy(other->m_PlayerRequestBuffer) && copied;
        copied = m_AuctionStartFlagBuffer.Copy(other->m_AuctionStartFlagBuffer) && copied;
        // The batch being built lives in the other's scratch: carry it over at the
        // same offsets in ours (its own pointers would dangle once it is freed).
        const u8* otherStart = other->m_pMultiTransactionStartBuffer;
        const u8* otherEnd = other->m_pMultiTransactionEndBuffer;
        // The batch is carried over only if its pointers lie within the other's message buffer. An
        // end 20 bytes past the other's start becomes 20 bytes past ours; otherwise both stay null
        // and AddSingleMultiTransaction refuses until a new batch is begun.
        if (copied && otherStart == other->m_MessageBuffer.m_pBuffer && otherEnd != nullptr &&
            otherEnd >= otherStart && otherEnd <= otherStart + other->m_MessageBuffer.m_Size)
        {
            m_pMultiTransactionStartBuffer = m_MessageBuffer.m_pBuffer;
            m_pMultiTransactionEndBuffer = m_MessageBuffer.m_pBuffer + (otherEnd - otherStart);
        }
    }
    m_fTimeInState = 0.0f;
    m_SkipUpdate = false;
    return buffers;
}

// Keeps the address of the queue's read head rather than its value, so later moves of the head are
// seen without another lookup. Run it again whenever m_PacketHandler is initialised or replaced.
void cTQCClient::FindQueueHead()
{
    const u32 queue = m_PacketHandler.m_uiBufferIndex;
    m_pQueueHead = queue < cSharedMemoryPacketHandler::kNumMessageBuffers
                       ? &cSharedMemoryPacketHandler::m_MessageBuffers[queue].m_pReadHead
                       : &s_pNoQueueHead;
}

// The batch pointers point into the message buffer, so they must be cleared along with it.
void cTQCClient::Deinit()
{
    m_MessageBuffer.Deinit();
    m_PlayerRequestBuffer.Deinit();
    m_AuctionStartFlagBuffer.Deinit();
    m_pMultiTransactionStartBuffer = nullptr;
    m_pMultiTransactionEndBuffer = nullptr;
}

// Seats should be set up in rising order, because an empty seat empties the one after it. With
// seat 1 at ePT_None, setting up seats 2 and 3 in turn makes both ePT_None, whatever they were.
// The change is written back to the shared load data.
bool cTQCClient::SetupSeat(s32 playerIndex, cTQCSimulator* simulator, cTQCGameState* gameState)
{
    m_pSimulator = simulator;
    m_pGameState = gameState;
    m_pPlayer = gameState != nullptr ? gameState->GetPlayer(playerIndex) : nullptr;
    m_AmountOwed = 0;
    m_PlayerOwedID = -1;
    if (s_pLoadData == nullptr || playerIndex < 0 ||
        playerIndex >= static_cast<s32>(cTenuraProfile::LoadData::kNumSeats))
        return true;
    s32* types = s_pLoadData->mPlayerTypes;
    // Seat 0 has no seat before it.
    if (playerIndex > 0 && types[playerIndex - 1] == ePT_None)
        types[playerIndex] = ePT_None;
    const s32 type = types[playerIndex];
    // A continued game keeps the status and money it was saved with, so unused seats are closed
    // only for a new game. ePT_Invalid closes its own seat but does not spread to the next.
    if ((type == ePT_None || type == ePT_Invalid) && !s_bContinuingSavedGame && m_pPlayer != nullptr)
    {
        m_pPlayer->m_CurrentPlayerStatus = ePS_Inactive;
        m_pPlayer->m_Money = 0;
        // Status and money were written directly to the player, so the board version is moved here
        // by hand.
        sBoardVersion::Bump();
    }
    return true;
}

bool cTQCClient::Setup(s32 playerIndex, cTQCSimulator* simulator)
{
    return SetupSeat(playerIndex, simulator, SimulatorGameState(simulator));
}

void cTQCClient::OpenAccounts()
{
    if (m_pPlayer != nullptr)
        static_cast<void>(m_pPlayer->SetTurnState(eTQPlayerTurnState::ACCOUNTS));
}

void cTQCClient::CloseAccounts(bool ready)
{
    if (ready)
        static_cast<void>(SendReadyMessage());
}

// The transaction is cleared whether or not a ready message goes out, so Update does not answer
// the same offer a second time.
void cTQCClient::CloseTrading(bool ready)
{
    if (ready)
        static_cast<void>(SendReadyMessage());
    m_CurrentTransaction = kNoTransaction;
}

// Does nothing unless a trade offer is still the current transaction, so a newer question is not
// lost. No ready message is sent.
void cTQCClient::EndAnsweredTradeOffer()
{
    if (m_CurrentTransaction == TenuraTransactionType::SEND_TRADE_OFFER)
        CloseTrading(false);
}

// Clears the transaction before the hook runs, so the hook sees none pending and one that it sets
// is kept.
void cTQCClient::EndCurrentTask()
{
    m_CurrentTransaction = kNoTransaction;
    InternalEndCurrentTask();
}

// The request buffer holds one word in native byte order at its start: the square of the latest
// purchase or auction. A newer request overwrites it.
void cTQCClient::StoreRequestWord(s32 word)
{
    if (m_PlayerRequestBuffer.m_pBuffer != nullptr)
        std::memcpy(m_PlayerRequestBuffer.m_pBuffer, &word, sizeof(word));
}

// Gives -1 when the buffer was not allocated.
s32 cTQCClient::GetRequestedSquare() const
{
    s32 word = -1;
    if (m_PlayerRequestBuffer.m_pBuffer != nullptr)
        std::memcpy(&word, m_PlayerRequestBuffer.m_pBuffer, sizeof(word));
    return word;
}

bool cTQCClient::SendReadyMessage()
{
    return Reply(TT::READY, TH::sReady{static_cast<u32>(PlayerId())});
}

// The same yes or no payload serves several questions; the type tells the simulator which one is
// being answered.
bool cTQCClient::SendAcceptedMessage(eTransaction type, bool accepted)
{
    return Reply(type, TH::sAccepted{static_cast<u32>(PlayerId()), accepted});
}

bool cTQCClient::SendAuctionUpdatedBidMessage(s32 playerId, s32 direction)
{
    return Reply(TT::AUCTION_UPDATE_BIDS,
                 TH::BidDirectionMessage{static_cast<u32>(playerId), static_cast<u32>(direction), 0});
}

// Takes the board square, unlike the house messages, which take a property index. MortgageProperty
// converts between the two.
bool cTQCClient::SendMortgagePropertyMessage(s32 squareIndex, bool mortgage)
{
    return Reply(TT::MORTGAGE_PROPERTY, TH::sMortgageProperty{static_cast<u32>(squareIndex), mortgage});
}

bool cTQCClient::SendBuySellHouseMessage(s32 propertyIndex, s32 count, bool buy)
{
    return SendHouses(TT::BUY_SELL_HOUSE, propertyIndex, count, buy);
}

bool cTQCClient::SendBuySellHouseSetMessage(s32 propertyIndex, s32 count, bool buy)
{
    return SendHouses(TT::BUY_SELL_HOUSE_SET, propertyIndex, count, buy);
}

bool cTQCClient::SendHouses(eTransaction type, s32 propertyIndex, s32 count, bool buy)
{
    return Reply(type, TH::sBuySellHouse{static_cast<u32>(PlayerId()), static_cast<u32>(propertyIndex),
                                         static_cast<u32>(count), buy});
}

bool cTQCClient::SendProposeTradeMessage(const TenzTradeData& trade)
{
    return Reply(TT::PROPOSE_TRADE_OFFER,
                 TH::sCTradeOffer{static_cast<u32>(trade.mFromPlayerID), static_cast<u32>(trade.mToPlayerID),
                                  trade.mFromPropertyList.m_PropertyList,
                                  trade.mToPropertyList.m_PropertyList, trade.mMoney, trade.mNumGOJ,
                                  trade.mbProposalOffer, trade.mbAcceptOffer});
}

bool cTQCClient::SendPreviewCamFlyByMessage()
{
    return Reply(TT::BEGIN_PREVIEW_FLYBY, TH::sPreviewFlyby{static_cast<u32>(PlayerId())});
}

bool cTQCClient::SendGenerateCashMethodMessage(bool automatic)
{
    return Reply(TT::GENERATE_CASH_METHOD, TH::sGenerateCashMethod{static_cast<u32>(PlayerId()), automatic});
}

// Starts a batch in the message buffer: a big-endian count at offset 0, the player at offset 4,
// then one big-endian word per item from kMultiHeaderSize on. Any batch already there is
// overwritten.
void cTQCClient::InitialiseMultiTransactionMessage()
{
    m_pMultiTransactionStartBuffer = m_MessageBuffer.m_pBuffer;
    m_pMultiTransactionEndBuffer = nullptr;
    if (m_pMultiTransactionStartBuffer == nullptr)
        return;
    Bytes::StoreBE32(m_pMultiTransactionStartBuffer, 0);
    Bytes::StoreBE32(m_pMultiTransactionStartBuffer + 4, static_cast<u32>(PlayerId()));
    m_pMultiTransactionEndBuffer = m_pMultiTransactionStartBuffer + kMultiHeaderSize;
}

// The count lives in the buffer itself. Adding a third word writes it at the end pointer, moves
// that pointer on by 4 and raises the stored count from 2 to 3. Returns false when no batch was
// begun or the batch is full, leaving it unchanged.
bool cTQCClient::AddSingleMultiTransaction(u32 word)
{
    if (m_pMultiTransactionStartBuffer == nullptr || m_pMultiTransactionEndBuffer == nullptr)
        return false;
    const u32 count = Bytes::LoadBE32(m_pMultiTransactionStartBuffer);
    if (count >= TransactionHelper::kMaxPropertyTransactions)
        return false;
    Bytes::StoreBE32(m_pMultiTransactionEndBuffer, word);
    m_pMultiTransactionEndBuffer += 4;
    Bytes::StoreBE32(m_pMultiTransactionStartBuffer, count + 1);
    return true;
}

// The size comes from the two pointers: three items make the header plus 12 bytes. Sending does
// not reset the batch, so a second call sends the same items again until
// InitialiseMultiTransactionMessage starts a new one.
bool cTQCClient::SendMultiTransactionMessage()
{
    if (m_pPlayer == nullptr || m_pMultiTransactionStartBuffer == nullptr ||
        m_pMultiTransactionEndBuffer == nullptr)
        return false;
    const u32 size = static_cast<u32>(m_pMultiTransactionEndBuffer - m_pMultiTransactionStartBuffer);
    return m_PacketHandler.SendRecord(
        kAllSimulatorsAddress, kAllSimulatorsAddress, TT::MULTI_PROPERTY_TRANSACTION,
        std::span<const u8>(m_pMultiTransactionStartBuffer, size), static_cast<u32>(m_ClientID));
}

void cTQCClient::MortgageProperty(s32 propertyIndex, bool mortgage)
{
    const cTQPropertyTile* property =
        m_pGameState != nullptr ? m_pGameState->GetProperty(propertyIndex) : nullptr;
    // An index without a property sends nothing, and the caller is not told.
    if (property != nullptr)
        static_cast<void>(SendMortgagePropertyMessage(static_cast<s32>(property->GetTileID()), mortgage));
}

void cTQCClient::BuyHouse(s32 propertyIndex)
{
    static_cast<void>(SendBuySellHouseMessage(propertyIndex, 1, true));
}

void cTQCClient::SellHouse(s32 propertyIndex)
{
    static_cast<void>(SendBuySellHouseMessage(propertyIndex, 1, false));
}

void cTQCClient::BuyHouseSet(s32 propertyIndex)
{
    static_cast<void>(SendBuySellHouseSetMessage(propertyIndex, 1, true));
}

void cTQCClient::SellHouseSet(s32 propertyIndex)
{
    static_cast<void>(SendBuySellHouseSetMessage(propertyIndex, 1, false));
}

namespace
{
// The player's properties in the raising-cash order: groups from the last
// entry of the search order to the first, each group's members in property
// order.
s32 CollectInSearchOrder(cTQCGameState& gameState, const cTQPlayerState* player, s32 excludedGroup,
                         cTQPropertyTile* (&out)[cTQPlayerState::kMaxOwnedProperties])
{
    s32 count = 0;
    for (s32 i = cTQCClient::kNumGroupsSearched - 1; i >= 0; --i)
    {
        const s32 group = cTQCClient::smTenuraOrder[i];
        // A value that matches no group, such as -1, leaves nothing out.
        if (group == excludedGroup)
            continue;
        cTQTenura* tenura = gameState.GetTenura(static_cast<u32>(group));
        if (tenura == nullptr)
            continue;
        for (s32 m = 0; m < tenura->GetNumProperties(); ++m)
        {
            cTQPropertyTile* property = tenura->GetProperty(m);
            if (property != nullptr && property->GetOwner() == player &&
                count < cTQPlayerState::kMaxOwnedProperties)
                out[count++] = property;
        }
    }
    return count;
}
} // namespace

// Requests at most one mortgage per call; money does not change here, so a caller needing more has
// to call again once the simulator has acted. False means either that the amount is already
// covered (200 held for 200 wanted) or that nothing can be mortgaged.
bool cTQCClient::GenerateCashFromMortgaging(s32 excludedGroup, s32 amount)
{
    if (m_pPlayer == nullptr || m_pGameState == nullptr || m_pPlayer->GetMoney() >= amount)
        return false;
    cTQPropertyTile* properties[cTQPlayerState::kMaxOwnedProperties] = {};
    const s32 count = CollectInSearchOrder(*m_pGameState, m_pPlayer, excludedGroup, properties);
    cTQPropertyTile* chosen = nullptr;
    // The first pass spares complete sets; the second accepts any property that can be mortgaged,
    // so a set is broken into only when nothing else is left.
    for (s32 i = 0; i < count && chosen == nullptr; ++i)
    {
        if (properties[i]->CanMortgage() && !properties[i]->IsSetComplete())
            chosen = properties[i];
    }
    for (s32 i = 0; i < count && chosen == nullptr; ++i)
    {
        if (properties[i]->CanMortgage())
            chosen = properties[i];
    }
    if (chosen == nullptr)
        return false;
    MortgageProperty(chosen->GetPropertyIndex(), true);
    return true;
}

// Like the mortgaging helper, true means one request was made, not that the amount has been
// reached.
bool cTQCClient::GenerateCash(s32 excludedGroup, s32 amount)
{
    if (m_pPlayer == nullptr || m_pGameState == nullptr || m_pPlayer->GetMoney() >= amount)
        return false;
    // Mortgaging comes first; a building is sold only when nothing can be
    // mortgaged.
    if (GenerateCashFromMortgaging(excludedGroup, amount))
        return true;
    cTQPropertyTile* properties[cTQPlayerState::kMaxOwnedProperties] = {};
    const s32 count = CollectInSearchOrder(*m_pGameState, m_pPlayer, excludedGroup, properties);
    for (s32 i = 0; i < count; ++i)
    {
        if (properties[i]->CanSellHouse())
        {
            SellHouse(properties[i]->GetPropertyIndex());
            return true;
        }
    }
    // Reached when buildings may still stand but none can be sold singly; the first built property
    // found then has its whole set reduced by one step.
    for (s32 i = 0; i < count; ++i)
    {
        if (properties[i]->GetLevel() > 0)
        {
            SellHouseSet(properties[i]->GetPropertyIndex());
            return true;
        }
    }
    return false;
}

bool cTQCClient::ProcessTransaction(u32 /*sender*/, const cPacketHandler::sPacket& packet)
{
    m_fTimeInState = 0.0f;
    // Set before the switch so that cases such as ACCOUNTS and CANCEL can clear it again. A new
    // record replaces a question that is still unanswered.
    m_CurrentTransaction = static_cast<eTransaction>(packet.uiMessageID);
    const std::span<const u8> payload(packet.mData.data(), packet.mData.size());
    switch (packet.uiMessageID)
    {
    case TT::ROLL_DICE_FOR_INTRO_PROMPT:
        // Holds the answer over: Update skips its switch once, so input is not polled in the same
        // pass as the prompt.
        m_SkipUpdate = true;
        PromptPlayer(0.2f);
        break;
    case TT::C_BEGIN_ROUND:
        // Remembers the jail state as the round begins, before anything in the round changes it.
        if (m_pPlayer != nullptr)
            m_pPlayer->m_bWasInJail = m_pPlayer->m_bInJail;
        if (m_pGameState == nullptr || m_pGameState->GetCurrentState() != eTQCState::PREVIEW_CAM_FLYBY)
            PromptPlayer(0.2f);
        break;
    case TT::BUY_PROPERTY:
    {
        TransactionHelper::sSelectedProperty selected;
        // A payload that fails to decode leaves the earlier square in the buffer.
        if (TransactionHelper::Get(payload, selected) == ePayloadResult::Ok)
            StoreRequestWord(static_cast<s32>(selected.tile));
        break;
    }
    case TT::ACCOUNTS:
        // Update has nothing to answer here; the ready message goes out through CloseAccounts.
        m_CurrentTransaction = kNoTransaction;
        break;
    case TT::AUCTION_START_AUCTION:
    {
        const s32 id = PlayerId();
        if (m_pGameState != nullptr && id >= 0 && id < kNumSeats)
        {
            bool* flag = &m_pGameState->m_AuctionClientInitialRun[id];
            *flag = true;
            // Stores the flag's address, not its value, so a reader must copy a bool pointer back
            // out. It points into the game state and is valid only as long as that lives.
            if (m_AuctionStartFlagBuffer.m_pBuffer != nullptr)
                std::memcpy(m_AuctionStartFlagBuffer.m_pBuffer, &flag, sizeof(flag));
        }
        TransactionHelper::AuctionStartDataMessage start;
        if (TransactionHelper::Get(payload, start) == ePayloadResult::Ok)
            StoreRequestWord(static_cast<s32>(start.m_TileId));
        // Inputs remembered from the last auction must not carry over into this one.
        for (s32& input : m_PrevAuctionInput)
            input = kNoAuctionInput;
        break;
    }
    case TT::AUCTION_PROPAGATE_STATE:
    {
        TransactionHelper::AuctionPropagateDataMessage state;
        if (m_pGameState != nullptr && TransactionHelper::Get(payload, state) == ePayloadResult::Ok)
        {
            for (u32 i = 0; i < TransactionHelper::kNumAuctionPlayers; ++i)
                m_pGameState->m_AuctionCurrentBidAmounts[i] = state.m_BidAmount[i];
        }
        break;
    }
    case TT::AUCTION_UPDATE_TIMER:
    {
        // sReady is used here as a plain one-word payload: its id field carries the time left.
        TransactionHelper::sReady timer;
        if (m_pGameState != nullptr && TransactionHelper::Get(payload, timer) == ePayloadResult::Ok)
            m_pGameState->m_AuctionTimeLeft = timer.id;
        break;
    }
    case TT::CANCEL:
        EndCurrentTask();
        break;
    default:
        break;
    }
    return true;
}

// Translates an input to the message's direction: 1 becomes 0, 0 becomes 1, 2 to 4 pass unchanged,
// and anything else, such as -1 or 7, becomes 2. The id indexes m_PrevAuctionInput directly, so it
// must be a valid seat.
void cTQCClient::SendBidInput(s32 id, s32 input)
{
    m_PrevAuctionInput[id] = input;
    s32 direction = 2;
    if (input == 1)
        direction = 0;
    else if (input == 0)
        direction = 1;
    else if (input >= 2 && input <= 4)
        direction = input;
    static_cast<void>(SendAuctionUpdatedBidMessage(id, direction));
}

void cTQCClient::Update()
{
    u32 sender = 0;
    // All waiting records are handled before any answer is given, so when several arrive together
    // the switch below sees the transaction left by the last.
    while (HasRecordWaiting() && m_PacketHandler.ReceiveMsg(sender, m_CurrentPacket))
        static_cast<void>(ProcessTransaction(sender, m_CurrentPacket));

    const f32 step = KESTRA::Clocks::Dispatcher::GetSimRate();
    if (m_SkipUpdate)
    {
        m_SkipUpdate = false;
        m_fTimeInState += step;
        InternalUpdate();
        return;
    }

    switch (m_CurrentTransaction)
    {
    case TT::ROLL_DICE_FOR_INTRO_PROMPT:
    case TT::CHECK_JAIL_OPTIONS:
    case TT::ROLL_DICE_FOR_FINE_PROMPT:
    case TT::SEND_TRADE_OFFER:
    case TT::CONTINUE:
    case TT::ACCOUNTS:
    case TT::GENERATE_CASH:
        // -1 means undecided throughout this switch: the transaction stays current and is polled
        // again next time. Here any other value counts as ready.
        if (GetPlayerInput() != -1)
        {
            static_cast<void>(SendReadyMessage());
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    case TT::C_BEGIN_ROUND:
    {
        // The heads-up display waits for the roll while the round's start is
        // undecided; a decision ends the wait, its call-outs and board view.
        const s32 d = GetPlayerInput();
        iTQPresenterClients* view = iTQPresenterClients::GetInstalled();
        if (view != nullptr && d == -1)
        {
            view->SetHudAwaitingRoll(true);
        }
        else if (view != nullptr && (d == 0 || d == 1))
        {
            view->SetHudAwaitingRoll(false);
            view->HideHudCallouts();
            view->CloseHudBoardView();
        }
        // 0 asks for the preview fly-by and 1 starts the round, dropping any debt noted earlier.
        // Other values leave the question open.
        if (d == 0)
        {
            static_cast<void>(SendPreviewCamFlyByMessage());
            m_CurrentTransaction = kNoTransaction;
        }
        else if (d == 1)
        {
            static_cast<void>(SendReadyMessage());
            m_AmountOwed = 0;
            m_PlayerOwedID = -1;
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    case TT::BUY_PROPERTY:
    {
        const s32 d = GetPlayerInput();
        if (d != -1)
        {
            static_cast<void>(SendAcceptedMessage(TT::BUY_PROPERTY, d > 0));
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    case TT::USE_GET_OUT_OF_JAIL_FREE:
    {
        const s32 d = GetPlayerInput();
        if (d != -1)
        {
            // 2 plays the card. Otherwise the reply goes out as PAY_FINE, accepted for 1 and
            // declined for 0.
            if (d == 2)
                static_cast<void>(SendAcceptedMessage(TT::USE_GET_OUT_OF_JAIL_FREE, true));
            else
                static_cast<void>(SendAcceptedMessage(TT::PAY_FINE, d > 0));
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    case TT::PAY_FINE:
    case TT::DEMO_MODE_CHOOSEENDGAME:
    {
        const eTransaction type = m_CurrentTransaction;
        const s32 d = GetPlayerInput();
        if (d != -1)
        {
            static_cast<void>(SendAcceptedMessage(type, d > 0));
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    case TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP:
    {
        const s32 d = GetPlayerInput();
        if (d != -1)
        {
            // Time is up, so there is no refusal: 1 uses the card and every other decision pays
            // the fine.
            if (d == 1)
                static_cast<void>(SendAcceptedMessage(TT::USE_GET_OUT_OF_JAIL_FREE_TIME_UP, true));
            else
                static_cast<void>(SendAcceptedMessage(TT::PAY_FINE_TIME_UP, true));
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    case TT::PAY_FINE_TIME_UP:
    case TT::END_GAME_CONDITION_MET:
    {
        const eTransaction type = m_CurrentTransaction;
        if (GetPlayerInput() != -1)
        {
            static_cast<void>(SendAcceptedMessage(type, true));
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    case TT::AUCTION_UPDATE_BIDS:
    case TT::AUCTION_PROPAGATE_BIDS:
    case TT::AUCTION_UPDATE_TIMER:
    case TT::AUCTION_PROPAGATE_STATE:
        // The transaction is not cleared here, so input keeps being passed on at each update while
        // bidding lasts, the undecided -1 included.
        AnswerBidInput(GetPlayerInput());
        break;
    case TT::CANCEL:
        EndCurrentTask();
        break;
    case TT::BANKRUPTCY_DANGER:
    {
        const s32 d = GetPlayerInput();
        if (d != -1)
        {
            // 0 and 1 settle the method, with 1 meaning automatic. Any other decision still sends
            // a non-automatic reply but keeps the question open.
            if (d == 0 || d == 1)
                m_CurrentTransaction = kNoTransaction;
            static_cast<void>(SendGenerateCashMethodMessage(d == 1));
        }
        break;
    }
    case TT::SPEED_DIE_BUS_CHOICE:
    case TT::SPEED_DIE_ANY_TILE_CHOICE:
    case TT::PAY_INCOMETAX:
    {
        const eTransaction type = m_CurrentTransaction;
        const s32 d = GetPlayerInput();
        // These choices are written straight to the player instead of being sent as a message, so
        // without a player the question stays pending.
        if (d != -1 && m_pPlayer != nullptr)
        {
            if (type == TT::SPEED_DIE_BUS_CHOICE)
                m_pPlayer->SetPlayerSpeedDieBusChoice(d);
            else if (type == TT::SPEED_DIE_ANY_TILE_CHOICE)
                m_pPlayer->SetPlayerSpeedDieAnyTileChoice(d);
            else
                m_pPlayer->SetIncomeTaxChoice(d);
            m_CurrentTransaction = kNoTransaction;
        }
        break;
    }
    default:
        break;
    }

    // Counts simulated time since the last record arrived, as ProcessTransaction resets it.
    // InternalUpdate comes last and so sees the transaction already cleared if it was answered
    // above.
    m_fTimeInState += step;
    InternalUpdate();
}

} // namespace Tenz
