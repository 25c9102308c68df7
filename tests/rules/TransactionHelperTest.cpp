/*
 * Holds TransactionHelper to exact wire bytes: Set turns a record into big-endian 32-bit words in
 * a caller's buffer and returns the bytes written, or 0 when it refuses, while Get reads a payload
 * into a record and returns a result code. Expected payloads are built word by word in Words,
 * without Set, so a layout change on either side shows up. The parameterised tests push each
 * sample through both directions by way of closures that hide the record's type. The later tests
 * cover records checked in one direction, flag words, counts and value ranges. A refusal has to
 * leave its target as it was, so targets are filled with known values first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "rules/TransactionHelper.h"

namespace
{

using Tenz::ePayloadResult;
using TH = Tenz::TransactionHelper;

// A payload of big-endian words, built by hand from the record layouts.
std::vector<u8> Words(const std::vector<u32>& words)
{
    Bytes::ByteWriter w;
    for (u32 word : words)
        w.be32(word);
    return w.take();
}

// Far above the largest sample here (eight words, 32 bytes), so a Set into a buffer of this size
// cannot fail for lack of room.
constexpr u32 kScratch = 1024;

// One record written and read back.
struct PairCase
{
    std::string name;
    // One entry is four bytes on the wire, so the tests derive the exact record size as
    // words.size() * 4.
    std::vector<u32> words; // the sample record on the wire
    // Writes the sample record.
    std::function<u32(u8*, u32)> set;
    // Reads a payload into a record that holds the sample, and writes that
    // record out again (whether or not the read was refused).
    std::function<ePayloadResult(std::span<const u8>, std::vector<u8>&)> readThenWrite;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in PairCase's
// namespace; otherwise a failure would print the parameter as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.name;
}

// Erases the record type R, so one suite can run over unrelated records. Both closures hold their
// own copy of the sample and stay valid after the arguments are gone.
template <class R> PairCase Pair(std::string name, R sample, std::vector<u32> words)
{
    PairCase c{std::move(name), std::move(words), {}, {}};
    c.set = [sample](u8* buffer, u32 size) { return TH::Set(sample, buffer, size); };
    c.readThenWrite = [sample](std::span<const u8> payload, std::vector<u8>& out)
    {
        // Starting from the sample rather than an empty record means that a Get which refuses but
        // has already changed a field is visible in the bytes written out below.
        R record = sample;
        const ePayloadResult result = TH::Get(payload, record);
        out.assign(kScratch, 0);
        // Set returns the byte count, so this trims the scratch space to the record itself; a
        // refused Set would return 0 and leave an empty vector.
        out.resize(TH::Set(record, out.data(), kScratch));
        return result;
    };
    return c;
}

std::vector<PairCase> PairCases()
{
    // The fourth playerIDs slot is left alone: the wire carries the count, that many ids and then
    // the seed, so three players take five words and four take six.
    TH::sCBeginRound round3;
    round3.numPlayers = 3;
    round3.playerIDs[0] = 2;
    round3.playerIDs[1] = 0;
    round3.playerIDs[2] = 3;
    round3.simSeed = -5714;
    TH::sCBeginRound round4 = round3;
    round4.numPlayers = 4;
    round4.playerIDs[3] = 1;
    round4.simSeed = 32766;
    // The count is 2, so the third die, 0, stays off the wire; the bonus-die sample below has a
    // count of 3 and sends all three.
    TH::sDiceRoll two{1, 2, {4, 3, 0}};
    TH::sDiceRoll three{3, 3, {6, 6, 5}};
    // The two offers swap seats, flags and the sign of the amounts between them, so exchanged
    // fields would show. Negative amounts travel as two's complement: -150 becomes 4294967146.
    TH::sCTradeOffer trade{0, 2, 0x0F000003, 0x00100400, -150, 1, true, false};
    TH::sCTradeOffer answer{2, 0, 0x0000FFFF, 0x0FFF0000, 300, -2, false, true};
    TH::AuctionPropagateDataMessage bids;
    for (u32 i = 0; i < 4; ++i)
    {
        // Amount and direction differ for each seat, which shows that the wire interleaves them as
        // 100, 1, 101, 2 and so on, not as four amounts followed by four directions.
        bids.m_BidAmount[i] = 100 + i;
        bids.m_BidDirection[i] = 1 + i;
    }

    // Some samples differ from their words on purpose: flag fields holding 0x80000000, 5 or 9 are
    // sent as 1. The round trip therefore compares bytes, not records.
    return {
        Pair("Ready", TH::sReady{3, 17}, {3, 17}),
        Pair("CBeginRoundThreePlayers", round3, {3, 2, 0, 3, static_cast<u32>(-5714)}),
        Pair("CBeginRoundFourPlayers", round4, {4, 2, 0, 3, 1, 32766}),
        Pair("CBeginRoundNoPlayers", TH::sCBeginRound{0, {}, 7}, {0, 7}),
        Pair("DiceRollTwoDice", two, {1, 2, 4, 3}),
        Pair("DiceRollBonusDie", three, {3, 3, 6, 6, 5}),
        Pair("SelectedProperty", TH::sSelectedProperty{2, 39}, {2, 39}),
        Pair("DrawCard", TH::sDrawCard{1, 255}, {1, 255}),
        Pair("Accepted", TH::sAccepted{3, 1}, {3, 1}),
        Pair("AcceptedFlagTravelsAsOne", TH::sAccepted{2, 0x80000000u}, {2, 1}),
        Pair("AcceptedNo", TH::sAccepted{1, 0}, {1, 0}),
        Pair("AuctionIntro", TH::AuctionIntroDataMessage{37}, {37}),
        Pair("AuctionStart", TH::AuctionStartDataMessage{4, 2, 11, true, 6}, {4, 2, 11, 1, 6}),
        Pair("BidDirection", TH::BidDirectionMessage{3, 2, 450}, {3, 2, 450}),
        Pair("AuctionEnd", TH::AuctionEndMessage{1, 24, 3, 260}, {1, 24, 3, 260}),
        Pair("AuctionPropagateData", bids, {100, 1, 101, 2, 102, 3, 103, 4}),
        Pair("SetPlayer", TH::sSetPlayer{9, 2}, {9, 2}),
        Pair("GenerateCash", TH::sGenerateCash{1, 350}, {1, 350}),
        Pair("SettleDebtToBanker", TH::sSettleDebt{2, 0xFFFFFFFFu, 120}, {2, 0xFFFFFFFFu, 120}),
        Pair("MortgageProperty", TH::sMortgageProperty{27, 5}, {27, 1}),
        Pair("BuySellHouse", TH::sBuySellHouse{3, 21, 2, 9}, {3, 21, 2, 1}),
        Pair("SellHouse", TH::sBuySellHouse{0, 1, 1, 0}, {0, 1, 1, 0}),
        Pair("CTradeOffer", trade, {0, 2, 0x0F000003, 0x00100400, static_cast<u32>(-150), 1, 1, 0}),
        Pair("CTradeOfferAnswer", answer, {2, 0, 0x0000FFFF, 0x0FFF0000, 300, static_cast<u32>(-2), 0, 1}),
        Pair("GenerateCashMethod", TH::sGenerateCashMethod{2, 1}, {2, 1}),
    };
}

class TransactionPair : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(TransactionPair, SetWritesTheLayoutAndGetReadsItBack)
{
    const PairCase& c = GetParam();
    const std::vector<u8> wire = Words(c.words);

    // The 0xCD fill tells bytes that Set wrote, zeros included, from bytes it left alone.
    std::vector<u8> buffer(kScratch, 0xCD);
    const u32 written = c.set(buffer.data(), kScratch);
    // Has to stop the test on a mismatch, because written bounds the range and the index used
    // next.
    ASSERT_EQ(written, wire.size());
    EXPECT_EQ(std::vector<u8>(buffer.begin(), buffer.begin() + written), wire);
    // The byte just past the record must keep its fill, so Set may not write beyond the size it
    // reports.
    EXPECT_EQ(buffer[written], 0xCD);

    std::vector<u8> again;
    EXPECT_EQ(c.readThenWrite(wire, again), ePayloadResult::Ok);
    EXPECT_EQ(again, wire);
}

TEST_P(TransactionPair, SetRefusesABufferTooSmall)
{
    const PairCase& c = GetParam();
    const u32 needed = static_cast<u32>(c.words.size() * 4);
    std::vector<u8> buffer(needed, 0xCD);
    // The size check must come before the first write: for the two-word Ready record 7 bytes are
    // refused and none of them changes. Exactly 8 are accepted at the end.
    EXPECT_EQ(c.set(buffer.data(), needed - 1), 0u);
    EXPECT_EQ(buffer, std::vector<u8>(needed, 0xCD));
    EXPECT_EQ(c.set(nullptr, needed), 0u);
    EXPECT_EQ(c.set(buffer.data(), needed), needed);
}

TEST_P(TransactionPair, GetRefusesAWrongLengthAndKeepsTheRecord)
{
    const PairCase& c = GetParam();
    std::vector<u8> sample;
    // The reference is what the untouched sample writes out; a refused read must give the same
    // bytes.
    ASSERT_EQ(c.readThenWrite(Words(c.words), sample), ePayloadResult::Ok);

    std::vector<u8> shortByOne = Words(c.words);
    // Dropping one byte leaves a length that is not a whole number of words.
    shortByOne.pop_back();
    std::vector<u8> longByAWord = Words(c.words);
    // A whole extra word keeps the payload aligned, so Get must compare against the exact record
    // size and not just a minimum.
    longByAWord.insert(longByAWord.end(), {0, 0, 0, 1});
    for (const std::vector<u8>& bad : {shortByOne, longByAWord, std::vector<u8>{}})
    {
        std::vector<u8> after;
        EXPECT_EQ(c.readThenWrite(bad, after), ePayloadResult::WrongLength) << bad.size() << " bytes";
        EXPECT_EQ(after, sample);
    }
}

// The case names become test name suffixes, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, TransactionPair, ::testing::ValuesIn(PairCases()),
                         [](const ::testing::TestParamInfo<PairCase>& param) { return param.param.name; });

TEST(TransactionSetOnly, ShortFormsAndAccountsFollowTheLayout)
{
    struct Case
    {
        const char* name;
        std::function<u32(u8*, u32)> set;
        std::vector<u32> words;
    };
    // The state of 99 must not appear anywhere in the short form, which carries the id alone.
    const TH::sReady ready{2, 99};
    const std::vector<Case> cases = {
        {"ReadyId", [&](u8* b, u32 n) { return TH::Set(TH::sReadyId{ready.id}, b, n); }, {2}},
        {"PreviewFlyby", [](u8* b, u32 n) { return TH::Set(TH::sPreviewFlyby{3}, b, n); }, {3}},
        {"Accounts",
         [](u8* b, u32 n) {
             return TH::Set(TH::sAccounts{1, 0xFFFFFFFFu, -75, 4}, b, n);
         },
         {1, 0xFFFFFFFFu, static_cast<u32>(-75), 1}},
        {"AccountsCannotBankrupt",
         [](u8* b, u32 n) {
             return TH::Set(TH::sAccounts{3, 2, 40, 0}, b, n);
         },
         {3, 2, 40, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> wire = Words(c.words);
        std::vector<u8> buffer(64, 0xCD);
        const u32 written = c.set(buffer.data(), 64);
        ASSERT_EQ(written, wire.size()) << c.name;
        EXPECT_EQ(std::vector<u8>(buffer.begin(), buffer.begin() + written), wire) << c.name;
        EXPECT_EQ(c.set(buffer.data(), written - 1), 0u) << c.name;
    }

    // The short form reads back as an sReady with no state.
    std::vector<u8> shortForm(4);
    ASSERT_EQ(TH::Set(TH::sReadyId{ready.id}, shortForm.data(), 4), 4u);
    // Both fields start at 7, so the test sees state being set to 0 and not merely left as it was.
    TH::sReady got{7, 7};
    ASSERT_EQ(TH::Get(shortForm, got), ePayloadResult::Ok);
    EXPECT_EQ(got.id, 2u);
    EXPECT_EQ(got.state, 0u);
}

TEST(TransactionGetOnly, HouseBuiltAndMultiTransactionFollowTheLayout)
{
    TH::sHouseBuilt built;
    ASSERT_EQ(TH::Get(Words({2, 39, 5}), built), ePayloadResult::Ok);
    EXPECT_EQ(built.playerID, 2u);
    EXPECT_EQ(built.tile, 39u);
    EXPECT_EQ(built.number, 5u);
    EXPECT_EQ(TH::Get(Words({2, 39}), built), ePayloadResult::WrongLength);
    EXPECT_EQ(built.tile, 39u);

    // The count comes first on the wire, then the player.
    TH::sMultiTransaction batch;
    // A batch takes 2 + count words: here 3 entries make five words.
    ASSERT_EQ(TH::Get(Words({3, 1, 0x101, 0x202, 0x303}), batch), ePayloadResult::Ok);
    EXPECT_EQ(batch.numTransactions, 3u);
    EXPECT_EQ(batch.playerID, 1u);
    EXPECT_EQ(batch.propertyTransactions[0], 0x101u);
    EXPECT_EQ(batch.propertyTransactions[2], 0x303u);

    TH::sMultiTransaction empty;
    ASSERT_EQ(TH::Get(Words({0, 2}), empty), ePayloadResult::Ok);
    EXPECT_EQ(empty.numTransactions, 0u);
    EXPECT_EQ(empty.playerID, 2u);

    // Fills a batch to its capacity: 28 entries are accepted here, while a count of 29 is refused
    // in the counts test.
    std::vector<u32> full = {28, 3};
    for (u32 i = 0; i < 28; ++i)
        full.push_back(i);
    ASSERT_EQ(TH::Get(Words(full), batch), ePayloadResult::Ok);
    EXPECT_EQ(batch.propertyTransactions[27], 27u);
}

TEST(TransactionGet, NonZeroWordsReadAsSetFlags)
{
    TH::sAccepted accepted;
    ASSERT_EQ(TH::Get(Words({1, 7}), accepted), ePayloadResult::Ok);
    EXPECT_EQ(accepted.bAccepted, 1u);
    TH::sCTradeOffer offer;
    // 0x100 has a zero low byte, so a flag narrowed to eight bits before the test against zero
    // would wrongly read as false.
    ASSERT_EQ(TH::Get(Words({0, 1, 0, 0, 0, 0, 0x100, 0}), offer), ePayloadResult::Ok);
    EXPECT_TRUE(offer.bOffer);
    EXPECT_FALSE(offer.bAccept);
    TH::AuctionStartDataMessage start;
    ASSERT_EQ(TH::Get(Words({2, 0, 5, 2, 1}), start), ePayloadResult::Ok);
    EXPECT_TRUE(start.m_bMortgagingAllowed);
}

TEST(TransactionCounts, CountsLargerThanTheRecordOrItsPayloadAreRefused)
{
    // One payload is offered to three readers that look for their count in different places, so
    // each row has three expected results.
    struct Case
    {
        const char* name;
        std::vector<u32> words;
        ePayloadResult begin;
        ePayloadResult dice;
        ePayloadResult batch;
    };
    const ePayloadResult ok = ePayloadResult::Ok;
    // The count is checked before the length: the 29 row has the wrong length as well, yet reports
    // its count. Sizing first would also be risky, as 2 + 0xFFFFFFFF wraps to 1 in 32 bits.
    const ePayloadResult count = ePayloadResult::CountTooLarge;
    // Given when the count fits the record but not the payload: a batch with a count of 5 needs
    // seven words, and the first row has eight.
    const ePayloadResult length = ePayloadResult::WrongLength;
    // The first word is the count of a round and of a batch, the second that of a roll.
    const std::vector<Case> cases = {
        {"five players", {5, 5, 0, 1, 2, 3, 0, 9}, count, count, length},
        {"four dice", {0, 4, 1, 2, 3, 4}, length, count, length},
        {"29 transactions", {29, 29, 0, 0}, count, count, count},
        {"huge count", {0xFFFFFFFFu, 0xFFFFFFFFu}, count, count, count},
        {"count of 3, two entries", {3, 3, 1, 2}, length, length, length},
        {"count of 2, three entries", {2, 2, 1, 2, 3}, length, length, length},
        {"count word only", {1}, length, length, length},
        {"count of 1, one entry", {1, 1, 4}, ok, ok, ok},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> payload = Words(c.words);
        TH::sCBeginRound round{2, {8, 8, 8, 8}, 8};
        TH::sDiceRoll roll{8, 2, {8, 8, 8}};
        TH::sMultiTransaction batch;
        batch.numTransactions = 8;
        EXPECT_EQ(TH::Get(payload, round), c.begin) << c.name;
        EXPECT_EQ(TH::Get(payload, roll), c.dice) << c.name;
        EXPECT_EQ(TH::Get(payload, batch), c.batch) << c.name;
        // An accepted read takes the payload's first word, which is also the roll's player; a
        // refused one keeps the value set above.
        EXPECT_EQ(round.numPlayers, c.begin == ok ? c.words[0] : 2u) << c.name;
        EXPECT_EQ(roll.playerID, c.dice == ok ? c.words[0] : 8u) << c.name;
        EXPECT_EQ(batch.numTransactions, c.batch == ok ? c.words[0] : 8u) << c.name;
    }
}

TEST(TransactionCounts, SetRefusesCountsLargerThanTheRecord)
{
    u8 buffer[kScratch];
    EXPECT_EQ(TH::Set(TH::sCBeginRound{5, {}, 0}, buffer, kScratch), 0u);
    EXPECT_EQ(TH::Set(TH::sDiceRoll{0, 4, {}}, buffer, kScratch), 0u);
    EXPECT_EQ(TH::Set(TH::sDiceRoll{0, 0xFFFFFFFFu, {}}, buffer, kScratch), 0u);
}

TEST(TransactionGet, CardIdAboveEightBitsIsRefused)
{
    TH::sDrawCard card{3, 9};
    // 256 is the first value that does not fit in eight bits; 255 passes in the pair cases. The
    // player word, 1, is valid but must not be stored either.
    EXPECT_EQ(TH::Get(Words({1, 256}), card), ePayloadResult::ValueOutOfRange);
    EXPECT_EQ(card.playerID, 3u);
    EXPECT_EQ(card.card, 9);
}

} // namespace
