// The payload records of the transaction packets and their wire form.
//
// A payload is a sequence of big-endian 32-bit words in the order the record
// lists its fields; a boolean travels as a whole word holding 0 or 1 (any
// non-zero flag is sent as 1, any non-zero word is read as set). Counted records
// carry their count on the wire and at most the number of entries their arrays
// hold.
//
// Each Set operation writes a record into a buffer of the given size and answers
// the bytes written, or 0 (with nothing meaningful written) when the record does
// not fit or one of its counts is larger than its array. Each Get operation reads
// a received payload, which is untrusted: it answers ePayloadResult::Ok only when
// the payload's length is exactly the record's and every count fits; otherwise it
// answers why, and the record is left as it was.
#pragma once

#include <span>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"
#include "rules/state/TQBoardSize.h"

namespace Tenz
{

enum class ePayloadResult : u8
{
    Ok,
    WrongLength,     // the payload is not as long as its record
    CountTooLarge,   // a count is larger than the record's array
    ValueOutOfRange, // a word does not fit the field that stores it
};

class TransactionHelper
{
public:
    static constexpr u32 kMaxRoundPlayers = 4;
    static constexpr u32 kMaxDice = 3;
    static constexpr u32 kNumAuctionPlayers = 4;
    static constexpr u32 kMaxPropertyTransactions = kBoardProperties; // one per property

    // Also sent in a short form of the id alone (SetSkipSequenceMessage,
    // SetDiceStopMessage); GetReadyMessage reads both forms.
    struct sReady
    {
        u32 id = 0;
        u32 state = 0;
    };
    struct sPreviewFlyby
    {
        u32 id = 0;
    };
    struct sCBeginRound
    {
        u32 numPlayers = 0;
        u32 playerIDs[kMaxRoundPlayers] = {};
        s32 simSeed = 0;
    };
    struct sDiceRoll
    {
        u32 playerID = 0;
        u32 numDice = 0; // 2, or 3 with the bonus die
        u32 dice[kMaxDice] = {};
    };
    struct sSelectedProperty
    {
        u32 playerID = 0;
        u32 tile = 0; // square index
    };
    struct sDrawCard
    {
        u32 playerID = 0;
        u8 card = 0;
    };
    struct sAccepted
    {
        u32 playerID = 0;
        u32 bAccepted = 0;
    };
    struct AuctionIntroDataMessage
    {
        u32 m_TileId = 0;
    };
    struct AuctionStartDataMessage
    {
        u32 m_NumPlayers = 0;
        u32 m_StartPlayerIndex = 0;
        u32 m_TileId = 0;
        bool m_bMortgagingAllowed = false;
        u32 m_nPropertiesRemainingInBatch = 0;
    };
    struct BidDirectionMessage
    {
        u32 m_PlayerId = 0;
        u32 m_PlayerInput = 0;
        u32 m_CurrentBidAmount = 0;
    };
    struct AuctionEndMessage
    {
        u32 m_StartPlayerIndex = 0;
        u32 m_TileId = 0;
        u32 m_WinningPlayerIndex = 0;
        u32 m_WinningBidAmount = 0;
    };
    // On the wire, for players 0 to 3 in turn: bid amount, bid direction.
    struct AuctionPropagateDataMessage
    {
        u32 m_BidAmount[kNumAuctionPlayers] = {};
        u32 m_BidDirection[kNumAuctionPlayers] = {};
    };
    struct sSetPlayer
    {
        u32 simID = 0;
        u32 playerID = 0;
    };
    struct sHouseBuilt
    {
        u32 playerID = 0;
        u32 tile = 0; // square index
        u32 number = 0;
    };
    struct sGenerateCash
    {
        u32 playerID = 0;
        u32 amount = 0;
    };
    // An id of all bits set stands for the banker.
    struct sSettleDebt
    {
        u32 payerID = 0;
        u32 payeeID = 0;
        u32 amount = 0;
    };
    struct sMortgageProperty
    {
        u32 TileID = 0;
        u32 bMortgage = 0;
    };
    struct sBuySellHouse
    {
        u32 playerID = 0;
        u32 tile = 0; // property index
        u32 number = 0;
        u32 bBuy = 0;
    };
    // The one record whose wire order differs from its field order: the count
    // comes first on the wire, then the player.
    struct sMultiTransaction
    {
        u32 playerID = 0;
        u32 numTransactions = 0;
        u32 propertyTransactions[kMaxPropertyTransactions] = {};
    };
    struct sCTradeOffer
    {
        u32 FromPlayerID = 0;
        u32 ToPlayerID = 0;
        u32 GivePropertyList = 0; // bit i: property i passes from proposer to receiver
        u32 WantPropertyList = 0; // bit i: property i passes from receiver to proposer
        s32 Money = 0;
        s32 NumGOJ = 0;
        bool bOffer = false;
        bool bAccept = false;
    };
    struct sAccounts
    {
        u32 playerID = 0;
        u32 playerOwedID = 0;
        s32 amount = 0;
        u32 bCanBankrupt = 0;
    };
    struct sGenerateCashMethod
    {
        u32 playerID = 0;
        u32 autoGenerate = 0; // 0 = by hand
    };

    // Wire sizes of the fixed records, and of the counted ones without entries.
    static constexpr u32 kReadySize = 8;
    static constexpr u32 kShortReadySize = 4;
    static constexpr u32 kPreviewFlybySize = 4;
    static constexpr u32 kCBeginRoundBaseSize = 8;
    static constexpr u32 kDiceRollBaseSize = 8;
    static constexpr u32 kSelectedPropertySize = 8;
    static constexpr u32 kDrawCardSize = 8;
    static constexpr u32 kAcceptedSize = 8;
    static constexpr u32 kAuctionIntroSize = 4;
    static constexpr u32 kAuctionStartSize = 20;
    static constexpr u32 kBidDirectionSize = 12;
    static constexpr u32 kAuctionEndSize = 16;
    static constexpr u32 kAuctionPropagateDataSize = 32;
    static constexpr u32 kSetPlayerSize = 8;
    static constexpr u32 kHouseBuiltSize = 12;
    static constexpr u32 kGenerateCashSize = 8;
    static constexpr u32 kSettleDebtSize = 12;
    static constexpr u32 kMortgagePropertySize = 8;
    static constexpr u32 kBuySellHouseSize = 16;
    static constexpr u32 kMultiTransactionBaseSize = 8;
    static constexpr u32 kCTradeOfferSize = 32;
    static constexpr u32 kAccountsSize = 16;
    static constexpr u32 kGenerateCashMethodSize = 8;

    // The ready and bid records travel with nearly every step and bid: they
    // are written and read inline.
    [[nodiscard]] static u32 SetReadyMessage(const sReady& in, u8* buffer, u32 size)
    {
        if (buffer == nullptr || size < kReadySize)
            return 0;
        Bytes::StoreBE32(buffer, in.id);
        Bytes::StoreBE32(buffer + 4, in.state);
        return kReadySize;
    }
    [[nodiscard]] static ePayloadResult GetReadyMessage(std::span<const u8> payload, sReady& out)
    {
        if (payload.size() == kReadySize)
            out = sReady{Bytes::LoadBE32(payload.data()), Bytes::LoadBE32(payload.data() + 4)};
        else if (payload.size() == kShortReadySize)
            out = sReady{Bytes::LoadBE32(payload.data()), 0};
        else
            return ePayloadResult::WrongLength;
        return ePayloadResult::Ok;
    }
    // The short forms: the id alone.
    [[nodiscard]] static u32 SetSkipSequenceMessage(const sReady& in, u8* buffer, u32 size);
    [[nodiscard]] static u32 SetDiceStopMessage(const sReady& in, u8* buffer, u32 size);
    [[nodiscard]] static u32 SetPreviewFlybyMessage(const sPreviewFlyby& in, u8* buffer, u32 size);

    [[nodiscard]] static u32 SetCBeginRoundMessage(const sCBeginRound& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetCBeginRoundMessage(std::span<const u8> payload, sCBeginRound& out);
    [[nodiscard]] static u32 SetDiceRollMessage(const sDiceRoll& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetDiceRollMessage(std::span<const u8> payload, sDiceRoll& out);
    [[nodiscard]] static u32 SetSelectedPropertyMessage(const sSelectedProperty& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetSelectedPropertyMessage(std::span<const u8> payload,
                                                                   sSelectedProperty& out);
    [[nodiscard]] static u32 SetDrawCardMessage(const sDrawCard& in, u8* buffer, u32 size);
    // ValueOutOfRange for a card word above 255.
    [[nodiscard]] static ePayloadResult GetDrawCardMessage(std::span<const u8> payload, sDrawCard& out);
    [[nodiscard]] static u32 SetAcceptedMessage(const sAccepted& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetAcceptedMessage(std::span<const u8> payload, sAccepted& out);

    [[nodiscard]] static u32 SetAuctionIntroMessage(const AuctionIntroDataMessage& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetAuctionIntroMessage(std::span<const u8> payload,
                                                               AuctionIntroDataMessage& out);
    [[nodiscard]] static u32 SetAuctionStartMessage(const AuctionStartDataMessage& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetAuctionStartMessage(std::span<const u8> payload,
                                                               AuctionStartDataMessage& out);
    [[nodiscard]] static u32 SetBidDirectionMessage(const BidDirectionMessage& in, u8* buffer, u32 size)
    {
        if (buffer == nullptr || size < kBidDirectionSize)
            return 0;
        Bytes::StoreBE32(buffer, in.m_PlayerId);
        Bytes::StoreBE32(buffer + 4, in.m_PlayerInput);
        Bytes::StoreBE32(buffer + 8, in.m_CurrentBidAmount);
        return kBidDirectionSize;
    }
    [[nodiscard]] static ePayloadResult GetBidDirectionMessage(std::span<const u8> payload,
                                                               BidDirectionMessage& out)
    {
        if (payload.size() != kBidDirectionSize)
            return ePayloadResult::WrongLength;
        const u8* in = payload.data();
        out.m_PlayerId = Bytes::LoadBE32(in);
        out.m_PlayerInput = Bytes::LoadBE32(in + 4);
        out.m_CurrentBidAmount = Bytes::LoadBE32(in + 8);
        return ePayloadResult::Ok;
    }
    [[nodiscard]] static u32 SetAuctionEndMessage(const AuctionEndMessage& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetAuctionEndMessage(std::span<const u8> payload,
                                                             AuctionEndMessage& out);
    [[nodiscard]] static u32 SetAuctionPropagateDataMessage(const AuctionPropagateDataMessage& in, u8* buffer,
                                                            u32 size);
    [[nodiscard]] static ePayloadResult GetAuctionPropagateDataMessage(std::span<const u8> payload,
                                                                       AuctionPropagateDataMessage& out);

    [[nodiscard]] static u32 SetSetPlayerMessage(const sSetPlayer& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetSetPlayerMessage(std::span<const u8> payload, sSetPlayer& out);
    [[nodiscard]] static ePayloadResult GetHouseBuiltMessage(std::span<const u8> payload, sHouseBuilt& out);
    [[nodiscard]] static u32 SetGenerateCashMessage(const sGenerateCash& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetGenerateCashMessage(std::span<const u8> payload,
                                                               sGenerateCash& out);
    [[nodiscard]] static u32 SetSettleDebtMessage(const sSettleDebt& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetSettleDebtMessage(std::span<const u8> payload, sSettleDebt& out);
    [[nodiscard]] static u32 SetMortgagePropertyMessage(const sMortgageProperty& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetMortgagePropertyMessage(std::span<const u8> payload,
                                                                   sMortgageProperty& out);
    [[nodiscard]] static u32 SetBuySellHouseMessage(const sBuySellHouse& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetBuySellHouseMessage(std::span<const u8> payload,
                                                               sBuySellHouse& out);
    [[nodiscard]] static ePayloadResult GetMultiTransactionMessage(std::span<const u8> payload,
                                                                   sMultiTransaction& out);
    [[nodiscard]] static u32 SetCTradeOfferMessage(const sCTradeOffer& in, u8* buffer, u32 size);
    [[nodiscard]] static ePayloadResult GetCTradeOfferMessage(std::span<const u8> payload, sCTradeOffer& out);
    [[nodiscard]] static u32 SetAccountsMessage(const sAccounts& in, u8* buffer, u32 size);
    [[nodiscard]] static u32 SetGenerateCashMethodMessage(const sGenerateCashMethod& in, u8* buffer,
                                                          u32 size);
    [[nodiscard]] static ePayloadResult GetGenerateCashMethodMessage(std::span<const u8> payload,
                                                                     sGenerateCashMethod& out);
};

} // namespace Tenz
