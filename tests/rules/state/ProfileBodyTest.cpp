/*
 * Compares what the profile manager writes and reads with bodies put together by the fixture's own
 * writer, so the two must agree on the layout. Several tests take a default body, poke bytes at
 * fixed offsets, reseal the checksum and hand the result to Deserialise; others go through
 * Serialised and back. A refused body must leave the live slot as it was, which a marker value of
 * 42 in mTotalWins reveals. The trace sink and the hook record are shared between tests, so a test
 * that changes them has to put them back.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/MemoryInputStream.h"
#include "foundation/core/MemoryOutputStream.h"
#include "foundation/core/Trace.h"
#include "rules/state/TenuraProfileHooks.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/rules/state/ProfileFixture.h"

namespace
{

using namespace ProfileFixture;
using Manager = TenuraProfileManager;
constexpr u32 kSize = Manager::kBodySize;

Buffer Serialised(const Manager& m)
{
    // The span has a fixed extent, so the buffer must already hold kSize bytes when it is built.
    Buffer body(kSize);
    m.Serialise(std::span<u8, kSize>(body.data(), kSize));
    return body;
}

// Collects profile trace lines for as long as it lives. The sink is given the object's own
// address, so the object must stay where it was built, and the destructor unhooks the sink before
// the vector goes away.
struct TraceCatcher
{
    std::vector<std::string> lines;
    TraceCatcher()
    {
        Trace::SetChannels(Trace::kProfile);
        Trace::SetSink([](Trace::Channel, const char* text, void* self)
                       { static_cast<TraceCatcher*>(self)->lines.emplace_back(text); },
                       this);
    }
    ~TraceCatcher()
    {
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
    }
};

class ProfileBody : public ::testing::Test
{
protected:
    Manager manager;
    void SetUp() override { manager.SetDefaults(); }
};

TEST(ProfileChecksum, TheVectorsAndEveryLengthMatchTheBitwiseCrc)
{
    const cTenuraProfile profile;
    // No final inversion is applied, so empty input gives the start value 0xFFFFFFFF, and
    // "123456789" gives 0x340BC6D9, the complement of the usual CRC-32 result 0xCBF43926.
    EXPECT_EQ(profile.MakeCheckSum("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(profile.MakeCheckSum("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(profile.MakeCheckSum("123456789", 9), 0x340BC6D9u);
    // Every length up to three eight-byte steps and a tail, any alignment.
    Buffer data(40);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<u8>(i * 37 + 11);
    for (u32 start = 0; start < 3; ++start)
        for (u32 n = 0; n + start <= data.size(); ++n)
            ASSERT_EQ(profile.MakeCheckSum(data.data() + start, n), Crc(data.data() + start, n))
                << start << " " << n;
}

TEST_F(ProfileBody, ADefaultProfileIsTheBodyTheLayoutDescribes)
{
    const Buffer body = Serialised(manager);
    ASSERT_EQ(body.size(), kSize);
    // The header: the length word, then "TQSD" and 30.
    EXPECT_EQ(std::vector<u8>(body.begin() + 4, body.begin() + 16),
              (std::vector<u8>{0, 0, 0x60, 0, 0x54, 0x51, 0x53, 0x44, 0, 0, 0, 0x1E}));
    const Buffer expected = DefaultBody();
    for (u32 i = 0; i < kSize; ++i)
        ASSERT_EQ(body[i], expected[i]) << "offset " << i;
    // The sum leaves out the first eight bytes: the checksum itself and the length word.
    EXPECT_EQ(manager.GetCheckSum(), Crc(body.data() + 8, kSize - 8));
}

TEST(ProfileRecords, TheTemplatesAreStoredByteExact)
{
    // Fixed digests next to the RuleRecord comparison catch a change made alike in the serialiser
    // and in the fixture, which would still match each other.
    const char* sha[6] = {"b215b511a0616fc5", "f19dcf08b3c57a2f", "e06eef51aa39f53e",
                          "d204fc40ad54b7cc", "2aa35c22662ba634", "eaa5c465fa4a3517"};
    const u32 blockCrc[6] = {0x40A51BDC, 0xE486FF51, 0x6F9BBC01, 0x50520732, 0x15A5119A, 0x1330AF8F};
    for (u32 t = 0; t < 6; ++t)
    {
        SCOPED_TRACE(t);
        cTenuraProfile::ClassicRuleSet rules;
        rules.SetDefaults(t);
        Bytes::ByteWriter out;
        ASSERT_TRUE(rules.Serialise(out));
        const Buffer stored = out.buffer();
        // 189 bytes are a 61-byte bit block and two 64-byte texts. The fields take 485 bits with
        // their sign bits, which is 60 full bytes and 5 bits more.
        ASSERT_EQ(stored.size(), 189u);
        EXPECT_EQ(stored, RuleRecord(kTemplates[t]));
        EXPECT_EQ(Sha256Prefix(stored), sha[t]);
        EXPECT_EQ(Crc(stored.data(), 61), blockCrc[t]);
        Bytes::ByteReader in(stored.data(), stored.size());
        cTenuraProfile::ClassicRuleSet back;
        ASSERT_TRUE(back.Deserialise(in));
        EXPECT_EQ(in.tell(), 189u);
        Bytes::ByteWriter again;
        ASSERT_TRUE(back.Serialise(again));
        EXPECT_EQ(again.buffer(), stored);
        EXPECT_STREQ(back.mCreator, "T_Standard");
    }
    char hex[2 * 61 + 1];
    // The bytes can be followed by hand: 05, 20 and 0c are lock level 5, 32 houses and 12 hotels.
    // Free parking takes bits 24 to 56 and the sign of the start cash bit 57, so 1500 (0x5DC)
    // starts at bit 58, two bits into byte 7, and shows as 70 17.
    const Buffer block = RuleBlock(kTemplates[0]);
    for (u32 i = 0; i < 61; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", block[i]);
    EXPECT_STREQ(
        hex,
        "05200c00000000701700004006000000000019000080020000003200008001320000001400000004180080500060030006"
        "000c00000018002003000000");
}

TEST(ProfileRecords, AFreshSavedGameAfterClearTurnIsByteExact)
{
    Tenz::cTQBoardSaveData record;
    record.ClearTurn();
    Bytes::ByteWriter out;
    ASSERT_TRUE(record.Serialise(out));
    ASSERT_EQ(out.buffer().size(), 1599u);
    EXPECT_EQ(out.buffer(), FreshRecord());
    EXPECT_EQ(Crc(out.buffer()), 0x434DA872u);
    EXPECT_EQ(Sha256Prefix(out.buffer()), "515a0fdaf63f8b24");
}

TEST_F(ProfileBody, AWrittenBodyReadsIntoTheFieldsItCameFrom)
{
    Buffer body = DefaultBody();
    // mTotalWins, mRank, mMostHotels and the purse from the writer.
    Put32(body, 24, 7);
    // The statistics are four-byte words from offset 24, so word 15, the rank, is at 84 and word
    // 18 at 96.
    Put32(body, 24 + 15 * 4, 1234);
    Put32(body, 24 + 18 * 4, 5);
    Put32(body, 16, 99), Put32(body, 20, 3);
    Put32(body, 152, 1), Put32(body, 156, 2); // tutorial on; skip-movement 2 reads as off
    Reseal(body);
    ASSERT_TRUE(manager.Deserialise(std::span<const u8>(body)));
    const cTenuraProfile& p = *manager.GetSlot();
    EXPECT_EQ(p.mTotalWins, 7u);
    EXPECT_EQ(p.mRank, 1234u);
    EXPECT_EQ(p.mMostHotels, 5u);
    u32 wraps = 0, money = 0;
    p.GetTenuraMoney(&wraps, &money);
    EXPECT_EQ(wraps, 3u);
    EXPECT_EQ(money, 99u);
    EXPECT_TRUE(p.mTutorialModeEnabled);
    EXPECT_FALSE(p.mSkipMovementEnabled); // quirk: a boolean is true only at 1
    // The 2 was read as false and is written back as 0, so the expected body needs that word
    // changed, and its checksum redone, before the two can match.
    Put32(body, 156, 0);
    Reseal(body);
    EXPECT_EQ(Serialised(manager), body);
}

TEST_F(ProfileBody, TheHeaderChecksRefuseAndChangeNothing)
{
    manager.GetSlot()->mTotalWins = 42;
    const Buffer good = DefaultBody();
    struct Case
    {
        const char* what;
        Buffer body;
    };
    std::vector<Case> cases;
    Buffer length = good;
    // Not resealed: the checksum starts at byte 8 and does not cover the length word.
    Put32(length, 4, 24575);
    cases.push_back({"length word", length});
    Buffer version = good;
    Put32(version, 12, 29);
    // Without the reseal, the checksum alone could explain the refusal and the version check would
    // go untested.
    Reseal(version);
    cases.push_back({"version 29", version});
    Buffer magic = good;
    magic[8] = 'X';
    Reseal(magic);
    cases.push_back({"magic", magic});
    cases.push_back({"short", Buffer(good.begin(), good.begin() + 100)});
    // Any byte from 8 to the end, padding included: one of each region's
    // edges and every 241st byte between.
    for (u32 offset :
         {8u, 15u, 16u, 183u, 184u, 5343u, 5344u, 9123u, 9124u, 13920u, 13921u, 15528u, 15529u, 24575u})
    {
        // The old checksum stays in place, so a single flipped bit must make it disagree, even in
        // a field whose new value would be acceptable or in the 0xBD padding.
        Buffer b = good;
        b[offset] ^= 0x01;
        cases.push_back({"changed byte", b});
    }
    for (u32 offset = 8; offset < kSize; offset += 241)
    {
        Buffer b = good;
        b[offset] ^= 0x80;
        cases.push_back({"changed byte", b});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(manager.Deserialise(std::span<const u8>(c.body)));
        EXPECT_EQ(manager.GetSlot()->mTotalWins, 42u);
    }
}

TEST_F(ProfileBody, ARoundTripKeepsTheWorkingEntriesAndSelections)
{
    cTenuraProfile& p = *manager.GetSlot();
    auto& slot = p.mClassicGameSlot;
    p.SetWins(3);
    p.SetHotels(4);
    (void)p.DepositTenuraMoney(0xFFFFFFFFu);
    (void)p.DepositTenuraMoney(5);
    p.mOptions.mFlags = 2 | 4;
    slot.mFlags = 1;
    slot.mLoadData[1].SetPlayerName(0, u"Ann\\Bee");
    slot.mLoadData[1].mPlayerTypes[0] = 0;
    slot.mHouseRules[7].SetRulesName("Mine\\rules");
    slot.mSaveData[2].m_InUse = true;
    slot.mSaveData[2].m_GameTime = 123456;
    const Buffer body = Serialised(manager);

    // What is not stored: set-up 3, saved game 3 and the three indices.
    slot.mLoadData[3].mPlayerTypes[2] = 3;
    slot.mSaveData[3].m_GameTime = 77;
    slot.mLoadGameIdx = 2, slot.mHouseRulesIdx = 11, slot.mSaveGameIdx = 1;
    p.SetWins(100);
    slot.mHouseRules[7].SetRulesName("other");
    ASSERT_TRUE(manager.Deserialise(std::span<const u8>(body)));
    EXPECT_EQ(p.mTotalWins, 3u);
    EXPECT_EQ(p.mMostHotels, 4u);
    // From money 0 and counter 1, the first deposit fills the money word to 0xFFFFFFFF; the
    // second, 5, passes the end and leaves 4 with the counter at 2.
    EXPECT_EQ(p.mTenuraMoneyMux, 2u);
    EXPECT_EQ(p.mTenuraMoney, 4u);
    EXPECT_EQ(p.mOptions.mFlags, 6);
    EXPECT_EQ(slot.mFlags, 1);
    EXPECT_EQ(std::u16string(slot.mLoadData[1].mPlayerNames[0]), u"Ann\\\\Bee");
    EXPECT_STREQ(slot.mHouseRules[7].mRulesName, "Mine\\\\rules");
    EXPECT_TRUE(slot.mSaveData[2].m_InUse);
    EXPECT_EQ(slot.mSaveData[2].m_GameTime, 123456);
    EXPECT_EQ(slot.mLoadData[3].mPlayerTypes[2], 3);
    EXPECT_EQ(slot.mSaveData[3].m_GameTime, 77);
    EXPECT_EQ(slot.mLoadGameIdx, 2);
    EXPECT_EQ(slot.mHouseRulesIdx, 11);
    EXPECT_EQ(slot.mSaveGameIdx, 1);
    // A stored name is not doubled again by loading and saving alone.
    EXPECT_EQ(Serialised(manager), body);
}

TEST_F(ProfileBody, SlotsFlagsAndTheFreeSavedGame)
{
    // A slot index past the end falls back to slot 0, whereas a flag index past the end does not:
    // flag 9 still reads as unset after being set.
    EXPECT_EQ(manager.GetSlotIndexed(7), manager.GetSlotIndexed(0));
    EXPECT_EQ(manager.GetSlot(), manager.GetSlotIndexed(0));
    EXPECT_NE(manager.GetSlotIndexed(3), manager.GetSlotIndexed(0));
    manager.SetFlag(Manager::PROFILE_VALID, 9);
    EXPECT_FALSE(manager.GetFlag(Manager::PROFILE_VALID, 9));
    manager.SetFlag(Manager::PROFILE_VALID, 0);
    EXPECT_TRUE(manager.GetFlag(Manager::PROFILE_VALID, 0));
    manager.ClearFlag(Manager::PROFILE_VALID, 0);
    EXPECT_FALSE(manager.GetFlag(Manager::PROFILE_VALID, 0));

    auto& slot = manager.GetSlot()->mClassicGameSlot;
    slot.mSaveData[0].m_InUse = true;
    // Takes the first of the three stored games not in use and puts its number in both indices.
    // With 0 taken that is 1; with all three taken both become -1, even though a fourth, working
    // entry exists.
    manager.FindSaveSlot();
    EXPECT_EQ(slot.mSaveGameIdx, 1);
    EXPECT_EQ(slot.mLoadGameIdx, 1);
    slot.mSaveData[1].m_InUse = slot.mSaveData[2].m_InUse = true;
    manager.FindSaveSlot();
    EXPECT_EQ(slot.mSaveGameIdx, -1);
    EXPECT_EQ(slot.mLoadGameIdx, -1);
}

TEST_F(ProfileBody, InnerValuesOutOfRangeRefuseTheBodyAndNameTheField)
{
    // Offsets follow from the sizes: 184 plus three set-ups of 1720 gives 5344, and twenty rule
    // records of 189 more give 9124.
    constexpr u32 kSetUp0 = 184, kRules0 = 5344, kSaved0 = 9124;
    // The offset is where the trace must place the field. For bit-packed values that is the start
    // of the 189-byte rule record, not the byte that is poked.
    struct Case
    {
        const char* field;
        u32 offset;
        void (*poke)(Buffer&);
    };
    const Case cases[] = {
        {"mTenuraMoneyMux", 20, [](Buffer& b) { Put32(b, 20, 0); }},
        {"mPlayerTypes", kSetUp0 + 4, [](Buffer& b) { Put32(b, kSetUp0 + 4, 4); }},
        {"mPlayerTokenID", kSetUp0 + 1044, [](Buffer& b) { Put32(b, kSetUp0 + 1044, 99); }},
        {"mControllerIndex", kSetUp0 + 1700, [](Buffer& b) { Put32(b, kSetUp0 + 1700, 4); }},
        {"mPlayerNames", kSetUp0 + 20, [](Buffer& b) { std::memset(&b[kSetUp0 + 20], 'A', 256); }},
        // The hotel level is the bit block's first byte; EvenlyBuildHouses
        // bits 340-341 (byte 42, bits 4 and 5).
        {"mHotelLockLevel", kRules0 + 189, [](Buffer& b) { b[kRules0 + 189] = 9; }},
        {"mEvenlyBuildHouses", kRules0 + 2 * 189, [](Buffer& b) { b[kRules0 + 2 * 189 + 42] |= 0x30; }},
        // The sign bits of the income tax (bit 140: byte 17, bit 4) and of
        // the fine (bit 247: byte 30, bit 7).
        {"mIncomeTaxAmount", kRules0 + 3 * 189, [](Buffer& b) { b[kRules0 + 3 * 189 + 17] |= 0x10; }},
        {"mBailAmount", kRules0 + 4 * 189, [](Buffer& b) { b[kRules0 + 4 * 189 + 30] |= 0x80; }},
        {"mRulesName", kRules0 + 7 * 189 + 61,
         [](Buffer& b) { std::memset(&b[kRules0 + 7 * 189 + 61], 'R', 64); }},
        {"m_CurrentPlayerIdx", kSaved0, [](Buffer& b) { b[kSaved0 + 1] = 5; }},
        {"m_NumGetOutOfJailCards", kSaved0 + 16 + 16, [](Buffer& b) { Put32(b, kSaved0 + 32, 1000000); }},
        {"m_PlayerOwnerIdx", kSaved0 + 1599 + 568, [](Buffer& b) { Put32(b, kSaved0 + 1599 + 568, 9); }},
        {"m_OriginalPlayerTypes", kSaved0 + 16 + 122, [](Buffer& b) { Put32(b, kSaved0 + 16 + 122, 7); }},
        // The rules of a saved game in use: the luxury tax is their fifth word.
        {"mLuxuryTaxAmount", kSaved0 + 824 + 16,
         [](Buffer& b)
         {
             // Both words are needed: the first marks the game as in use, the second turns its
             // luxury tax from 100 into -1.
             Put32(b, kSaved0 + 820, 1);
             Put32(b, kSaved0 + 824 + 16, static_cast<u32>(-1));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        // Each case starts from a fresh default body, and resealing carries the poked value past
        // the checksum to the range checks.
        Buffer body = DefaultBody();
        c.poke(body);
        Reseal(body);
        manager.GetSlot()->mTotalWins = 42;
        TraceCatcher trace;
        EXPECT_FALSE(manager.Deserialise(std::span<const u8>(body)));
        EXPECT_EQ(manager.GetSlot()->mTotalWins, 42u);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find(c.field), std::string::npos) << trace.lines[0];
        EXPECT_NE(trace.lines[0].find("offset " + std::to_string(c.offset)), std::string::npos)
            << trace.lines[0];
    }
}

TEST_F(ProfileBody, TheStreamFormsAndTheUnlockRecordHooks)
{
    // Static because the hook below captures nothing and so can reach no ordinary local.
    static Buffer s_Read;
    sTenuraProfileHooks& hooks = TenuraProfileHooks();
    const sTenuraProfileHooks saved = hooks;
    hooks.m_SerialiseUnlocks = [](IOutputStream& out)
    {
        const u8 record[8] = {0, 0, 0, 9, 0, 0, 0, 0};
        return out.Write(record, sizeof record);
    };
    hooks.m_DeserialiseUnlocks = [](IInputStream& in)
    {
        // The stream handed over holds the unlock record alone, so its length is the record size,
        // checked below. The 0 returned here does not make the load fail.
        s_Read.assign(in.GetData(), in.GetData() + in.Length());
        return 0;
    };
    Buffer body(kSize);
    MemoryOutputStream out(body.data(), static_cast<s32>(kSize));
    manager.Serialise(out);
    EXPECT_EQ(out.Length(), static_cast<s32>(kSize));
    EXPECT_EQ(body[Manager::kUnlockRecordOffset + 3], 9);
    MemoryInputStream in(body.data(), static_cast<s32>(kSize));
    EXPECT_TRUE(manager.Deserialise(in));
    ASSERT_EQ(s_Read.size(), sTenuraProfileHooks::kUnlockRecordSize);
    EXPECT_EQ(s_Read[3], 9);
    // A stream that cannot take the body gets nothing.
    Buffer small(100);
    MemoryOutputStream shortOut(small.data(), 100);
    manager.Serialise(shortOut);
    // The body needs 24576 bytes and 100 are offered; a length of 0 shows that the room is checked
    // before anything is written.
    EXPECT_EQ(shortOut.Length(), 0);
    hooks = saved;
}

} // namespace
