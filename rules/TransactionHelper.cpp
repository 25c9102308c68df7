/*
 * Converts the payload records to and from big-endian 32-bit words, with one Set or Get function
 * per message. Set functions chain fields through WireOut, which checks the buffer against the
 * record's size up front and yields 0 on failure. Get functions check the payload's length first,
 * through CheckCounted where the record has an array, and only then read through WireIn, which has
 * no bounds checks of its own. The order of the calls is the wire format, so a Set and its Get
 * must list the same words in the same order.
 */
#include "rules/TransactionHelper.h"

#include "foundation/core/ByteReader.h"

namespace Tenz
{

namespace
{

// Writes the words of one record, or nothing at all when the record's size
// is more than the buffer holds.
class WireOut
{
public:
    // A null or too small buffer leaves m_pOut null and m_Needed 0, so the first Word fails and
    // Done answers 0. Callers can therefore chain words without testing the buffer. The size is
    // 64-bit so that a counted record's sum cannot wrap.
    WireOut(u8* buffer, u32 size, u64 needed)
        : m_pOut(buffer != nullptr && needed <= size ? buffer : nullptr),
          m_Needed(m_pOut != nullptr ? needed : 0)
    {
    }
    WireOut& Word(u32 v)
    {
        // A word past the record's size fails the record, and so every word after it.
        if (m_At + 4 <= m_Needed)
        {
            // With 8 bytes needed, words at offsets 0 and 4 pass, and a third fails because 12 is
            // more than 8. A failed word does not move m_At, so later ones fail too.
            Bytes::StoreBE32(m_pOut + m_At, v);
            m_At += 4;
        }
        else
            m_bOk = false;
        return *this;
    }
    // The cast keeps the bit pattern: -1 travels as 0xFFFFFFFF and bes32 turns it back into -1.
    WireOut& Signed(s32 v) { return Word(static_cast<u32>(v)); }
    WireOut& Flag(bool set) { return Word(set ? 1u : 0u); }
    // Answers the bytes really written, not the size announced to the constructor; the two agree
    // only if the caller chains exactly the words its size constant covers.
    u32 Done() const { return m_pOut != nullptr && m_bOk ? static_cast<u32>(m_At) : 0; }

private:
    // Must stay declared before m_Needed: members are initialised in declaration order, and
    // m_Needed's initialiser reads m_pOut.
    u8* m_pOut;
    u64 m_Needed;
    u64 m_At = 0;
    bool m_bOk = true;
};

// Reads the words of a payload in order. Every Get operation checks the
// payload's length against its record (and its count) first, so the words
// read are always there.
class WireIn
{
public:
    // Keeps a bare pointer without the length, so the payload must outlive the reader and must
    // have been checked already.
    explicit WireIn(std::span<const u8> payload) : m_pAt(payload.data()) {}
    // Each call moves on by four bytes, so a call added, dropped or reordered shifts every later
    // field.
    u32 be32()
    {
        const u32 v = Bytes::LoadBE32(m_pAt);
        m_pAt += 4;
        return v;
    }
    s32 bes32() { return static_cast<s32>(be32()); }

private:
    const u8* m_pAt;
};

// Folds a u32 flag to a bool, for fields stored as u32 when sending and for received words: 7
// becomes true, which is then sent or stored as 1.
bool Flag(u32 word)
{
    return word != 0;
}

// Reads the count word at offset (which the caller has checked is there) and
// checks it against the array and the payload's length.
ePayloadResult CheckCounted(std::span<const u8> payload, std::size_t countOffset, u32 baseSize, u32 maxCount,
                            u32& count)
{
    // The fixed part must be present before the count is believed. On failure count may hold
    // nothing useful, and the callers return without using it.
    if (payload.size() < baseSize || !Bytes::be32(payload, countOffset, count))
        return ePayloadResult::WrongLength;
    // Tested before the exact length, so an oversized count is reported as CountTooLarge whatever
    // the payload's length, and the product below stays small.
    if (count > maxCount)
        return ePayloadResult::CountTooLarge;
    // The length must match exactly. A dice roll with base 8 and count 2 needs 16 bytes; 12 or 20
    // are refused.
    if (payload.size() != baseSize + std::size_t{4} * count)
        return ePayloadResult::WrongLength;
    return ePayloadResult::Ok;
}

} // namespace

// Sends the id alone, in 4 bytes; in.state is not written.
u32 TransactionHelper::SetSkipSequenceMessage(const sReady& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kShortReadySize).Word(in.id).Done();
}

// Produces the same bytes as the skip-sequence message for the same id, so the payload alone does
// not tell the two apart.
u32 TransactionHelper::SetDiceStopMessage(const sReady& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kShortReadySize).Word(in.id).Done();
}

u32 TransactionHelper::SetPreviewFlybyMessage(const sPreviewFlyby& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kPreviewFlybySize).Word(in.id).Done();
}

u32 TransactionHelper::SetCBeginRoundMessage(const sCBeginRound& in, u8* buffer, u32 size)
{
    // Must precede the loop, which would otherwise read past playerIDs.
    if (in.numPlayers > kMaxRoundPlayers)
        return 0;
    // Two players take 8 + 8 = 16 bytes and four take 24. The base covers the count and the seed.
    WireOut w(buffer, size, kCBeginRoundBaseSize + u64{4} * in.numPlayers);
    w.Word(in.numPlayers);
    for (u32 i = 0; i < in.numPlayers; ++i)
        w.Word(in.playerIDs[i]);
    // The seed follows the ids, so its offset depends on the count: byte 12 with two players, byte
    // 20 with four.
    return w.Signed(in.simSeed).Done();
}

ePayloadResult TransactionHelper::GetCBeginRoundMessage(std::span<const u8> payload, sCBeginRound& out)
{
    u32 count = 0;
    // The count is the first word, hence offset 0.
    const ePayloadResult result = CheckCounted(payload, 0, kCBeginRoundBaseSize, kMaxRoundPlayers, count);
    if (result != ePayloadResult::Ok)
        return result;
    WireIn r(payload);
    // Filled as a fresh record, so ids past the count are 0 in the result and do not keep what out
    // held before.
    sCBeginRound rec;
    // Reads the count word again, which also moves the reader on to the first id.
    rec.numPlayers = r.be32();
    for (u32 i = 0; i < count; ++i)
        rec.playerIDs[i] = r.be32();
    rec.simSeed = r.bes32();
    out = rec;
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetDiceRollMessage(const sDiceRoll& in, u8* buffer, u32 size)
{
    // Refuses the record before the loop can read past the dice array.
    if (in.numDice > kMaxDice)
        return 0;
    // Two dice give 16 bytes and three give 20.
    WireOut w(buffer, size, kDiceRollBaseSize + u64{4} * in.numDice);
    w.Word(in.playerID).Word(in.numDice);
    for (u32 i = 0; i < in.numDice; ++i)
        w.Word(in.dice[i]);
    return w.Done();
}

ePayloadResult TransactionHelper::GetDiceRollMessage(std::span<const u8> payload, sDiceRoll& out)
{
    u32 count = 0;
    // The count sits at offset 4, after the player id.
    const ePayloadResult result = CheckCounted(payload, 4, kDiceRollBaseSize, kMaxDice, count);
    if (result != ePayloadResult::Ok)
        return result;
    WireIn r(payload);
    // Starting from an empty record leaves the third die 0 when only two were sent.
    sDiceRoll rec;
    rec.playerID = r.be32();
    rec.numDice = r.be32();
    for (u32 i = 0; i < count; ++i)
        rec.dice[i] = r.be32();
    out = rec;
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetSelectedPropertyMessage(const sSelectedProperty& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kSelectedPropertySize).Word(in.playerID).Word(in.tile).Done();
}

ePayloadResult TransactionHelper::GetSelectedPropertyMessage(std::span<const u8> payload,
                                                             sSelectedProperty& out)
{
    // An exact length guarantees both words, and no later step can fail, so the fields may go
    // straight into out. The other fixed-size readers without a range check rely on the same rule.
    if (payload.size() != kSelectedPropertySize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.playerID = r.be32();
    out.tile = r.be32();
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetDrawCardMessage(const sDrawCard& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kDrawCardSize).Word(in.playerID).Word(in.card).Done();
}

ePayloadResult TransactionHelper::GetDrawCardMessage(std::span<const u8> payload, sDrawCard& out)
{
    if (payload.size() != kDrawCardSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    // Held in locals because the range check can still fail, and out must not be half changed by
    // then.
    const u32 player = r.be32();
    const u32 card = r.be32();
    // The field is a u8. Without this check the cast would drop the high bits, and 0x105 would
    // pass as card 5.
    if (card > 0xff)
        return ePayloadResult::ValueOutOfRange;
    out.playerID = player;
    out.card = static_cast<u8>(card);
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetAcceptedMessage(const sAccepted& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kAcceptedSize).Word(in.playerID).Flag(Flag(in.bAccepted)).Done();
}

ePayloadResult TransactionHelper::GetAcceptedMessage(std::span<const u8> payload, sAccepted& out)
{
    if (payload.size() != kAcceptedSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.playerID = r.be32();
    // Stored as exactly 1 or 0 whatever non-zero word arrived, so later code may compare it with
    // 1.
    out.bAccepted = Flag(r.be32()) ? 1 : 0;
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetAuctionIntroMessage(const AuctionIntroDataMessage& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kAuctionIntroSize).Word(in.m_TileId).Done();
}

ePayloadResult TransactionHelper::GetAuctionIntroMessage(std::span<const u8> payload,
                                                         AuctionIntroDataMessage& out)
{
    if (payload.size() != kAuctionIntroSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.m_TileId = r.be32();
    return ePayloadResult::Ok;
}

// Five words make 20 bytes; the bool takes a full word like the others.
u32 TransactionHelper::SetAuctionStartMessage(const AuctionStartDataMessage& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kAuctionStartSize)
        .Word(in.m_NumPlayers)
        .Word(in.m_StartPlayerIndex)
        .Word(in.m_TileId)
        .Flag(in.m_bMortgagingAllowed)
        .Word(in.m_nPropertiesRemainingInBatch)
        .Done();
}

ePayloadResult TransactionHelper::GetAuctionStartMessage(std::span<const u8> payload,
                                                         AuctionStartDataMessage& out)
{
    if (payload.size() != kAuctionStartSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.m_NumPlayers = r.be32();
    out.m_StartPlayerIndex = r.be32();
    out.m_TileId = r.be32();
    // This word is at byte 12, between the tile and the remaining count.
    out.m_bMortgagingAllowed = Flag(r.be32());
    out.m_nPropertiesRemainingInBatch = r.be32();
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetAuctionEndMessage(const AuctionEndMessage& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kAuctionEndSize)
        .Word(in.m_StartPlayerIndex)
        .Word(in.m_TileId)
        .Word(in.m_WinningPlayerIndex)
        .Word(in.m_WinningBidAmount)
        .Done();
}

// The start player and the tile come before the winner and the bid. All four are plain words, so
// swapping two reads would still pass the length check.
ePayloadResult TransactionHelper::GetAuctionEndMessage(std::span<const u8> payload, AuctionEndMessage& out)
{
    if (payload.size() != kAuctionEndSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.m_StartPlayerIndex = r.be32();
    out.m_TileId = r.be32();
    out.m_WinningPlayerIndex = r.be32();
    out.m_WinningBidAmount = r.be32();
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetAuctionPropagateDataMessage(const AuctionPropagateDataMessage& in, u8* buffer,
                                                      u32 size)
{
    WireOut w(buffer, size, kAuctionPropagateDataSize);
    // Amount and direction are interleaved per player, though the record keeps them in two arrays.
    // Player i starts at byte 8 * i, so player 2 has the amount at 16 and the direction at 20.
    for (u32 i = 0; i < kNumAuctionPlayers; ++i)
        w.Word(in.m_BidAmount[i]).Word(in.m_BidDirection[i]);
    return w.Done();
}

ePayloadResult TransactionHelper::GetAuctionPropagateDataMessage(std::span<const u8> payload,
                                                                 AuctionPropagateDataMessage& out)
{
    if (payload.size() != kAuctionPropagateDataSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    // Must read in the same pairs; reading one whole array and then the other would mix bids with
    // directions.
    for (u32 i = 0; i < kNumAuctionPlayers; ++i)
    {
        out.m_BidAmount[i] = r.be32();
        out.m_BidDirection[i] = r.be32();
    }
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetSetPlayerMessage(const sSetPlayer& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kSetPlayerSize).Word(in.simID).Word(in.playerID).Done();
}

// The simulator id comes first, then the player id.
ePayloadResult TransactionHelper::GetSetPlayerMessage(std::span<const u8> payload, sSetPlayer& out)
{
    if (payload.size() != kSetPlayerSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.simID = r.be32();
    out.playerID = r.be32();
    return ePayloadResult::Ok;
}

// Expects 12 bytes, with the number in the last word, at byte 8.
ePayloadResult TransactionHelper::GetHouseBuiltMessage(std::span<const u8> payload, sHouseBuilt& out)
{
    if (payload.size() != kHouseBuiltSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.playerID = r.be32();
    out.tile = r.be32();
    out.number = r.be32();
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetGenerateCashMessage(const sGenerateCash& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kGenerateCashSize).Word(in.playerID).Word(in.amount).Done();
}

ePayloadResult TransactionHelper::GetGenerateCashMessage(std::span<const u8> payload, sGenerateCash& out)
{
    if (payload.size() != kGenerateCashSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.playerID = r.be32();
    out.amount = r.be32();
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetSettleDebtMessage(const sSettleDebt& in, u8* buffer, u32 size)
{
    // The payer goes before the payee. Swapping them here but not in the reader would turn the
    // debt around without any length error.
    return WireOut(buffer, size, kSettleDebtSize).Word(in.payerID).Word(in.payeeID).Word(in.amount).Done();
}

ePayloadResult TransactionHelper::GetSettleDebtMessage(std::span<const u8> payload, sSettleDebt& out)
{
    if (payload.size() != kSettleDebtSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.payerID = r.be32();
    out.payeeID = r.be32();
    out.amount = r.be32();
    return ePayloadResult::Ok;
}

u32 TransactionHelper::SetMortgagePropertyMessage(const sMortgageProperty& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kMortgagePropertySize).Word(in.TileID).Flag(Flag(in.bMortgage)).Done();
}

ePayloadResult TransactionHelper::GetMortgagePropertyMessage(std::span<const u8> payload,
                                                             sMortgageProperty& out)
{
    if (payload.size() != kMortgagePropertySize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.TileID = r.be32();
    // Reduced to 1 or 0, matching what the Set function sends.
    out.bMortgage = Flag(r.be32()) ? 1 : 0;
    return ePayloadResult::Ok;
}

// The number is unsigned and carries no direction; the last word alone says whether it is a
// purchase.
u32 TransactionHelper::SetBuySellHouseMessage(const sBuySellHouse& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kBuySellHouseSize)
        .Word(in.playerID)
        .Word(in.tile)
        .Word(in.number)
        .Flag(Flag(in.bBuy))
        .Done();
}

ePayloadResult TransactionHelper::GetBuySellHouseMessage(std::span<const u8> payload, sBuySellHouse& out)
{
    if (payload.size() != kBuySellHouseSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.playerID = r.be32();
    out.tile = r.be32();
    out.number = r.be32();
    out.bBuy = Flag(r.be32()) ? 1 : 0;
    return ePayloadResult::Ok;
}

ePayloadResult TransactionHelper::GetMultiTransactionMessage(std::span<const u8> payload,
                                                             sMultiTransaction& out)
{
    u32 count = 0;
    const ePayloadResult result =
        CheckCounted(payload, 0, kMultiTransactionBaseSize, kMaxPropertyTransactions, count);
    if (result != ePayloadResult::Ok)
        return result;
    WireIn r(payload);
    // Built apart and copied at the end, so slots past the count are 0 in out.
    sMultiTransaction rec;
    rec.numTransactions = r.be32();
    rec.playerID = r.be32();
    for (u32 i = 0; i < count; ++i)
        rec.propertyTransactions[i] = r.be32();
    out = rec;
    return ePayloadResult::Ok;
}

// Eight words make 32 bytes. The two property lists are bit sets that each fill one word.
u32 TransactionHelper::SetCTradeOfferMessage(const sCTradeOffer& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kCTradeOfferSize)
        .Word(in.FromPlayerID)
        .Word(in.ToPlayerID)
        .Word(in.GivePropertyList)
        .Word(in.WantPropertyList)
        .Signed(in.Money)
        .Signed(in.NumGOJ)
        .Flag(in.bOffer)
        .Flag(in.bAccept)
        .Done();
}

ePayloadResult TransactionHelper::GetCTradeOfferMessage(std::span<const u8> payload, sCTradeOffer& out)
{
    if (payload.size() != kCTradeOfferSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.FromPlayerID = r.be32();
    out.ToPlayerID = r.be32();
    out.GivePropertyList = r.be32();
    out.WantPropertyList = r.be32();
    // Read as signed so that a negative sum survives: 0xFFFFFFCE becomes -50.
    out.Money = r.bes32();
    out.NumGOJ = r.bes32();
    out.bOffer = Flag(r.be32());
    out.bAccept = Flag(r.be32());
    return ePayloadResult::Ok;
}

// The amount goes out as signed, and the bankrupt flag is folded to 0 or 1 on the way.
u32 TransactionHelper::SetAccountsMessage(const sAccounts& in, u8* buffer, u32 size)
{
    return WireOut(buffer, size, kAccountsSize)
        .Word(in.playerID)
        .Word(in.playerOwedID)
        .Signed(in.amount)
        .Flag(Flag(in.bCanBankrupt))
        .Done();
}

u32 TransactionHelper::SetGenerateCashMethodMessage(const sGenerateCashMethod& in, u8* buffer, u32 size)
{
    // autoGenerate is sent as a plain word, not as a flag, so a value such as 2 arrives unchanged.
    return WireOut(buffer, size, kGenerateCashMethodSize).Word(in.playerID).Word(in.autoGenerate).Done();
}

ePayloadResult TransactionHelper::GetGenerateCashMethodMessage(std::span<const u8> payload,
                                                               sGenerateCashMethod& out)
{
    if (payload.size() != kGenerateCashMethodSize)
        return ePayloadResult::WrongLength;
    WireIn r(payload);
    out.playerID = r.be32();
    // Kept as received, without folding to 0 or 1; users of the field should test for zero or
    // non-zero.
    out.autoGenerate = r.be32();
    return ePayloadResult::Ok;
}

} // namespace Tenz
