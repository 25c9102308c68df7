// The payload records of the transaction packets and their wire form.
//
// A payload is a sequence of big-endian 32-bit words in the order the record
// lists its fields; a boolean travels as a whole word holding 0 or 1 (any
// non-zero flag is sent as 1, any non-zero word is read as set). Counted records
// carry their count on the wire and at most the number of entries their arrays
// hold.
//
// Every record lists its wire words once, in order, in its member template
//     template <class W, class R> static constexpr void Wire(W& w, R& r)
// which one writer, one reader and one measure walk (R is the record, const
// when it is written). The words are Word (a u32), Signed (an s32), Flag (0 or
// 1), Byte (a word that must fit a u8), Count (a count word that must not pass
// its array), Entries (that many words of the array) and Trailing (a last word
// a short form leaves out, read as 0 when absent).
//
// Set writes a record into a buffer of the given size and answers the bytes
// written, or 0 (with nothing written) when the record does not fit or one of
// its counts is larger than its array. Get reads a received payload, which is
// untrusted: it answers ePayloadResult::Ok only when the payload's length is
// exactly the record's and every count and byte fits; otherwise it answers why,
// and the record is left as it was. A sender hands its packet handler a
// TransactionPayload, the record's bytes written once.
#pragma once

#include <cstddef>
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

    // Also sent in a short form of the id alone (sReadyId: the skip-sequence and
    // dice-stop messages, among others); Get reads both forms.
    struct sReady
    {
        u32 id = 0;
        u32 state = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r) { w.Word(r.id).Trailing(r.state); }
    };
    // The short form of sReady: its id alone.
    struct sReadyId
    {
        u32 id = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r) { w.Word(r.id); }
    };
    struct sPreviewFlyby
    {
        u32 id = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r) { w.Word(r.id); }
    };
    struct sCBeginRound
    {
        u32 numPlayers = 0;
        u32 playerIDs[kMaxRoundPlayers] = {};
        s32 simSeed = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Count(r.numPlayers, r.playerIDs).Entries(r.playerIDs, r.numPlayers).Signed(r.simSeed);
        }
    };
    struct sDiceRoll
    {
        u32 playerID = 0;
        u32 numDice = 0; // 2, or 3 with the bonus die
        u32 dice[kMaxDice] = {};
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Count(r.numDice, r.dice).Entries(r.dice, r.numDice);
        }
    };
    struct sSelectedProperty
    {
        u32 playerID = 0;
        u32 tile = 0; // square index
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Word(r.tile);
        }
    };
    struct sDrawCard
    {
        u32 playerID = 0;
        u8 card = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Byte(r.card);
        }
    };
    struct sAccepted
    {
        u32 playerID = 0;
        u32 bAccepted = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Flag(r.bAccepted);
        }
    };
    struct AuctionIntroDataMessage
    {
        u32 m_TileId = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r) { w.Word(r.m_TileId); }
    };
    struct AuctionStartDataMessage
    {
        u32 m_NumPlayers = 0;
        u32 m_StartPlayerIndex = 0;
        u32 m_TileId = 0;
        bool m_bMortgagingAllowed = false;
        u32 m_nPropertiesRemainingInBatch = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.m_NumPlayers)
                .Word(r.m_StartPlayerIndex)
                .Word(r.m_TileId)
                .Flag(r.m_bMortgagingAllowed)
                .Word(r.m_nPropertiesRemainingInBatch);
        }
    };
    struct BidDirectionMessage
    {
        u32 m_PlayerId = 0;
        u32 m_PlayerInput = 0;
        u32 m_CurrentBidAmount = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.m_PlayerId).Word(r.m_PlayerInput).Word(r.m_CurrentBidAmount);
        }
    };
    struct AuctionEndMessage
    {
        u32 m_StartPlayerIndex = 0;
        u32 m_TileId = 0;
        u32 m_WinningPlayerIndex = 0;
        u32 m_WinningBidAmount = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.m_StartPlayerIndex)
                .Word(r.m_TileId)
                .Word(r.m_WinningPlayerIndex)
                .Word(r.m_WinningBidAmount);
        }
    };
    // On the wire, for players 0 to 3 in turn: bid amount, bid direction.
    struct AuctionPropagateDataMessage
    {
        u32 m_BidAmount[kNumAuctionPlayers] = {};
        u32 m_BidDirection[kNumAuctionPlayers] = {};
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            for (u32 i = 0; i < kNumAuctionPlayers; ++i)
                w.Word(r.m_BidAmount[i]).Word(r.m_BidDirection[i]);
        }
    };
    struct sSetPlayer
    {
        u32 simID = 0;
        u32 playerID = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.simID).Word(r.playerID);
        }
    };
    struct sHouseBuilt
    {
        u32 playerID = 0;
        u32 tile = 0; // square index
        u32 number = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Word(r.tile).Word(r.number);
        }
    };
    struct sGenerateCash
    {
        u32 playerID = 0;
        u32 amount = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Word(r.amount);
        }
    };
    // An id of all bits set stands for the banker.
    struct sSettleDebt
    {
        u32 payerID = 0;
        u32 payeeID = 0;
        u32 amount = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.payerID).Word(r.payeeID).Word(r.amount);
        }
    };
    struct sMortgageProperty
    {
        u32 TileID = 0;
        u32 bMortgage = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.TileID).Flag(r.bMortgage);
        }
    };
    struct sBuySellHouse
    {
        u32 playerID = 0;
        u32 tile = 0; // property index
        u32 number = 0;
        u32 bBuy = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Word(r.tile).Word(r.number).Flag(r.bBuy);
        }
    };
    // The one record whose wire order differs from its field order: the count
    // comes first on the wire, then the player.
    struct sMultiTransaction
    {
        u32 playerID = 0;
        u32 numTransactions = 0;
        u32 propertyTransactions[kMaxPropertyTransactions] = {};
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Count(r.numTransactions, r.propertyTransactions)
                .Word(r.playerID)
                .Entries(r.propertyTransactions, r.numTransactions);
        }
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
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.FromPlayerID)
                .Word(r.ToPlayerID)
                .Word(r.GivePropertyList)
                .Word(r.WantPropertyList)
                .Signed(r.Money)
                .Signed(r.NumGOJ)
                .Flag(r.bOffer)
                .Flag(r.bAccept);
        }
    };
    struct sAccounts
    {
        u32 playerID = 0;
        u32 playerOwedID = 0;
        s32 amount = 0;
        u32 bCanBankrupt = 0;
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Word(r.playerOwedID).Signed(r.amount).Flag(r.bCanBankrupt);
        }
    };
    struct sGenerateCashMethod
    {
        u32 playerID = 0;
        u32 autoGenerate = 0; // 0 = by hand
        template <class W, class R> static constexpr void Wire(W& w, R& r)
        {
            w.Word(r.playerID).Word(r.autoGenerate);
        }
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
    // The most bytes any record takes (a batch of a transaction per property).
    static constexpr u32 kMaxRecordSize = kMultiTransactionBaseSize + 4 * kMaxPropertyTransactions;

    template <class R> [[nodiscard]] static u32 Set(const R& in, u8* buffer, u32 size);
    template <class R> [[nodiscard]] static ePayloadResult Get(std::span<const u8> payload, R& out);
};

namespace TransactionWire
{

// Measures a record's words: the bytes the record takes with its own counts
// (none when a count is larger than its array), or without its values the
// least (every count 0, no trailing word) or the most (every array full).
class Measure
{
public:
    enum class eOf : u8
    {
        Record,
        Least,
        Most,
    };
    constexpr explicit Measure(eOf of) : m_Of(of) {}
    constexpr Measure& Word(u32) { return Add(4); }
    constexpr Measure& Signed(s32) { return Add(4); }
    constexpr Measure& Flag(u32) { return Add(4); }
    constexpr Measure& Flag(bool) { return Add(4); }
    constexpr Measure& Byte(u8) { return Add(4); }
    template <std::size_t N> constexpr Measure& Count(u32 n, const u32 (&)[N])
    {
        m_bCounted = true;
        m_bFits = m_bFits && (m_Of != eOf::Record || n <= N);
        return Add(4);
    }
    template <std::size_t N> constexpr Measure& Entries(const u32 (&)[N], const u32& n)
    {
        if (m_Of == eOf::Most)
            return Add(static_cast<u32>(4 * N));
        return Add(m_Of == eOf::Record && n <= N ? 4 * n : 0);
    }
    constexpr Measure& Trailing(u32) { return Add(m_Of == eOf::Least ? 0 : 4); }
    [[nodiscard]] constexpr u32 Bytes() const { return m_bFits ? m_Size : 0; }
    [[nodiscard]] constexpr bool Counted() const { return m_bCounted; }

private:
    constexpr Measure& Add(u32 n)
    {
        m_Size += n;
        return *this;
    }
    eOf m_Of;
    u32 m_Size = 0;
    bool m_bFits = true;
    bool m_bCounted = false;
};

// The least and the most bytes a record's words take on the wire, and whether
// it has a count.
struct sBounds
{
    u32 min = 0;
    u32 max = 0;
    bool counted = false;
};

template <class R> constexpr sBounds BoundsOf()
{
    const R r{};
    Measure least(Measure::eOf::Least);
    R::Wire(least, r);
    Measure most(Measure::eOf::Most);
    R::Wire(most, r);
    return sBounds{least.Bytes(), most.Bytes(), least.Counted()};
}

// Writes a record's words into a buffer its measure has checked.
class Writer
{
public:
    explicit Writer(u8* out) : m_pOut(out) {}
    Writer& Word(u32 v)
    {
        Bytes::StoreBE32(m_pOut, v);
        m_pOut += 4;
        return *this;
    }
    Writer& Signed(s32 v) { return Word(static_cast<u32>(v)); }
    Writer& Flag(u32 v) { return Word(v != 0 ? 1u : 0u); }
    Writer& Flag(bool v) { return Word(v ? 1u : 0u); }
    Writer& Byte(u8 v) { return Word(v); }
    template <std::size_t N> Writer& Count(u32 n, const u32 (&)[N]) { return Word(n); }
    template <std::size_t N> Writer& Entries(const u32 (&a)[N], const u32& n)
    {
        for (u32 i = 0; i < n; ++i)
            Word(a[i]);
        return *this;
    }
    Writer& Trailing(u32 v) { return Word(v); }

private:
    u8* m_pOut;
};

// Reads a record's words from a payload, each only while its bytes are there;
// the first fault stops the reading and is the answer.
class Reader
{
public:
    explicit Reader(std::span<const u8> payload) : m_pAt(payload.data()), m_Left(payload.size()) {}
    Reader& Word(u32& v)
    {
        Take(v);
        return *this;
    }
    Reader& Signed(s32& v)
    {
        u32 w = 0;
        if (Take(w))
            v = static_cast<s32>(w);
        return *this;
    }
    Reader& Flag(u32& v)
    {
        u32 w = 0;
        if (Take(w))
            v = w != 0 ? 1u : 0u;
        return *this;
    }
    Reader& Flag(bool& v)
    {
        u32 w = 0;
        if (Take(w))
            v = w != 0;
        return *this;
    }
    Reader& Byte(u8& v)
    {
        u32 w = 0;
        if (Take(w))
        {
            if (w > 0xff)
                m_Result = ePayloadResult::ValueOutOfRange;
            else
                v = static_cast<u8>(w);
        }
        return *this;
    }
    template <std::size_t N> Reader& Count(u32& n, const u32 (&)[N])
    {
        u32 w = 0;
        if (Take(w))
        {
            if (w > N)
                m_Result = ePayloadResult::CountTooLarge;
            else
                n = w;
        }
        return *this;
    }
    template <std::size_t N> Reader& Entries(u32 (&a)[N], const u32& n)
    {
        for (u32 i = 0; i < n && i < N; ++i)
            Word(a[i]);
        return *this;
    }
    Reader& Trailing(u32& v)
    {
        if (m_Result == ePayloadResult::Ok && m_Left == 0)
            v = 0;
        else
            Word(v);
        return *this;
    }
    // The answer once every word was read: a payload longer than its words is
    // refused too.
    [[nodiscard]] ePayloadResult Result() const
    {
        return m_Result == ePayloadResult::Ok && m_Left != 0 ? ePayloadResult::WrongLength : m_Result;
    }

private:
    bool Take(u32& v)
    {
        if (m_Result != ePayloadResult::Ok)
            return false;
        if (m_Left < 4)
        {
            m_Result = ePayloadResult::WrongLength;
            return false;
        }
        v = Bytes::LoadBE32(m_pAt);
        m_pAt += 4;
        m_Left -= 4;
        return true;
    }

    const u8* m_pAt;
    std::size_t m_Left;
    ePayloadResult m_Result = ePayloadResult::Ok;
};

} // namespace TransactionWire

template <class R> u32 TransactionHelper::Set(const R& in, u8* buffer, u32 size)
{
    TransactionWire::Measure measure(TransactionWire::Measure::eOf::Record);
    R::Wire(measure, in);
    const u32 needed = measure.Bytes();
    if (buffer == nullptr || needed == 0 || needed > size)
        return 0;
    TransactionWire::Writer w(buffer);
    R::Wire(w, in);
    return needed;
}

template <class R> ePayloadResult TransactionHelper::Get(std::span<const u8> payload, R& out)
{
    // A payload outside the record's least and most is refused before a word
    // is read; a count's own fault comes before its payload's length.
    constexpr TransactionWire::sBounds kBounds = TransactionWire::BoundsOf<R>();
    if (payload.size() < kBounds.min || (!kBounds.counted && payload.size() > kBounds.max))
        return ePayloadResult::WrongLength;
    R record{};
    TransactionWire::Reader r(payload);
    R::Wire(r, record);
    const ePayloadResult result = r.Result();
    if (result == ePayloadResult::Ok)
        out = record;
    return result;
}

// The wire sizes the layouts give.
static_assert(TransactionWire::BoundsOf<TransactionHelper::sReady>().max == TransactionHelper::kReadySize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sReady>().min ==
              TransactionHelper::kShortReadySize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sReadyId>().max ==
              TransactionHelper::kShortReadySize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sPreviewFlyby>().max ==
              TransactionHelper::kPreviewFlybySize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sCBeginRound>().min ==
              TransactionHelper::kCBeginRoundBaseSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sDiceRoll>().min ==
              TransactionHelper::kDiceRollBaseSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sSelectedProperty>().max ==
              TransactionHelper::kSelectedPropertySize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sDrawCard>().max ==
              TransactionHelper::kDrawCardSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sAccepted>().max ==
              TransactionHelper::kAcceptedSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::AuctionIntroDataMessage>().max ==
              TransactionHelper::kAuctionIntroSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::AuctionStartDataMessage>().max ==
              TransactionHelper::kAuctionStartSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::BidDirectionMessage>().max ==
              TransactionHelper::kBidDirectionSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::AuctionEndMessage>().max ==
              TransactionHelper::kAuctionEndSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::AuctionPropagateDataMessage>().max ==
              TransactionHelper::kAuctionPropagateDataSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sSetPlayer>().max ==
              TransactionHelper::kSetPlayerSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sHouseBuilt>().max ==
              TransactionHelper::kHouseBuiltSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sGenerateCash>().max ==
              TransactionHelper::kGenerateCashSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sSettleDebt>().max ==
              TransactionHelper::kSettleDebtSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sMortgageProperty>().max ==
              TransactionHelper::kMortgagePropertySize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sBuySellHouse>().max ==
              TransactionHelper::kBuySellHouseSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sMultiTransaction>().min ==
              TransactionHelper::kMultiTransactionBaseSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sMultiTransaction>().max ==
              TransactionHelper::kMaxRecordSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sCTradeOffer>().max ==
              TransactionHelper::kCTradeOfferSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sAccounts>().max ==
              TransactionHelper::kAccountsSize);
static_assert(TransactionWire::BoundsOf<TransactionHelper::sGenerateCashMethod>().max ==
              TransactionHelper::kGenerateCashMethodSize);

// A record's wire bytes, written once on the stack: what a sender hands its
// packet handler. Empty when the record cannot be written (a count larger
// than its array).
class TransactionPayload
{
public:
    template <class R> explicit TransactionPayload(const R& record)
    {
        static_assert(TransactionWire::BoundsOf<R>().max <= TransactionHelper::kMaxRecordSize);
        m_Size = TransactionHelper::Set(record, m_Bytes, sizeof m_Bytes);
    }
    [[nodiscard]] bool Written() const { return m_Size != 0; }
    [[nodiscard]] std::span<const u8> Bytes() const { return {m_Bytes, m_Size}; }

private:
    u8 m_Bytes[TransactionHelper::kMaxRecordSize];
    u32 m_Size = 0;
};

} // namespace Tenz
