/*
 * Tests string tables from the id hash up to lookups across several loaded tables. Assets are
 * built in memory and mostly handed to the handler that the asset manager finds for "HAL"; the
 * broken-table cases call the database directly to see the exact status. The database is a
 * singleton shared by the tests, so the fixture unloads its assets and expects a table count of
 * zero at the end. Refusals for lack of a slot are read from the trace, those for damage from
 * stderr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/text/StringTableWriter.h"
#include "text/LexmoorDataBase.h"
#include "text/StringTableDataManager.h"

using KESTRA::CLexmoorDataBase;
using LocaleFixture::ExactBuffer;

namespace
{

std::u16string Text(const char16_t* s)
{
    return s != nullptr ? std::u16string(s) : std::u16string(u"(null)");
}

// The values follow from starting at -1 and taking hash * 33 + byte: "abc" goes 64, 2210, 73029,
// which is 0x00011D45. The byte 0x80 counts as -128, so -33 - 128 = -161 = 0xFFFFFF5F; read as
// unsigned it would give 95.
TEST(ComputeHash, IsTheSignedByteTimes33Hash)
{
    const struct
    {
        const char* id;
        u32 hash;
    } cases[] = {
        {"", 0xFFFFFFFFu},          {"abc", 0x00011D45u},
        {"T_PayRent", 0xDA6C2C55u}, {"T_PropertyBought", 0xFE511520u},
        {"\x80", 0xFFFFFF5Fu},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KESTRA::ComputeHash(c.id), c.hash) << c.id;
    }
    // Also pins that the hash can be computed at compile time.
    static_assert(KESTRA::ComputeHash("abc") == 0x00011D45u);
}

// Loads string tables the way the streaming system does: through the handler
// the string-table service registers for "HAL".
class StringTables : public testing::Test
{
protected:
    void SetUp() override
    {
        // The asset manager is set up before the service, which registers its handler there.
        gPloskAssetManager.Init(nullptr);
        m_pService = std::make_unique<KESTRA::StringTableDataManager>();
        Trace::SetChannels(Trace::kStreams);
        // The sink gets m_Trace as its context pointer, so the lambda needs no capture.
        Trace::SetSink([](Trace::Channel, const char* text, void* context)
                       { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                       &m_Trace);
    }
    void TearDown() override
    {
        for (auto& asset : m_Assets)
        {
            // Runs for each asset, also for those refused or already unloaded by the test, so
            // DeInit has to accept data that is not registered. The service must still exist here,
            // as Handler() looks up what it registered.
            Handler()->DeInit(asset->data(), 0, nullptr);
        }
        // The sink points into this fixture and must be gone before m_Trace is destroyed.
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
        m_pService.reset();
        EXPECT_EQ(Database().GetTableCount(), 0u);
    }

    static CLexmoorDataBase& Database() { return *CLexmoorDataBase::GetSingleton(); }

    // Finds the handler by asking for a throwaway record of type "HAL"; no asset of that name is
    // loaded.
    cPloskAssetHandler* Handler()
    {
        cPloskAsset record;
        record.mFileID.SetFileName("Game\\Localised\\any.HAL", "HAL");
        return gPloskAssetManager.AssetHandlerFind(&record);
    }

    // Hands an asset to the registered handler; the asset stays alive for the test.
    bool Load(const std::vector<u8>& bytes, const char* name, u32 size = ~0u)
    {
        // Held by pointer so that a buffer keeps its address while the vector grows. A refused
        // asset stays in the list too, so m_Assets[n] is the asset of the n-th Load call, counted
        // from 0.
        m_Assets.push_back(std::make_unique<ExactBuffer>(bytes));
        ExactBuffer& asset = *m_Assets.back();
        cPloskFileIdentifier id;
        id.SetFileName(name, "HAL");
        cPloskAssetHandler* handler = Handler();
        EXPECT_NE(handler, nullptr);
        // ~0u stands for the real size of the asset; any other value, 0 included, is passed on as
        // given.
        return handler != nullptr && handler->Init(asset.data(), size == ~0u ? asset.size() : size, &id);
    }

    std::unique_ptr<KESTRA::StringTableDataManager> m_pService;
    std::vector<std::unique_ptr<ExactBuffer>> m_Assets;
    std::vector<std::string> m_Trace;
};

TEST_F(StringTables, IdsAreFoundInTheLoadedTables)
{
    ASSERT_TRUE(Load(StringTableFixture::Write({{"T_PayRent", u"Pay rent"},
                                                {"T_PropertyBought", u"Bought!"},
                                                {"T_\xE9t\xE9", u"\u00E9t\u00E9"}}),
                     "Game\\Localised\\EN-GB\\Common.HAL"));
    EXPECT_EQ(Text(Database().FindLocalizedString("T_PayRent")), u"Pay rent");
    EXPECT_EQ(Text(Database().GetLocalizedString("T_PropertyBought", "ignored")), u"Bought!");
    // Bytes of 0x80 and above hash as negative values, as the table maker did.
    EXPECT_EQ(Text(Database().FindLocalizedString("T_\xE9t\xE9")), u"\u00E9t\u00E9");
    EXPECT_EQ(Database().FindLocalizedString("T_Unknown"), nullptr);
    EXPECT_EQ(Database().FindLocalizedString(nullptr), nullptr);

    const s32 number = Database().GetStringIndex("T_PropertyBought", "Common.HAL");
    // The number is the place in the order written, not the rank by hash: the third id hashes to
    // 0x03CEA6B8, the lowest of the three, yet the second string is still number 1.
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Text(Database().GetLocalizedString(number, "Common.HAL")), u"Bought!");
    // Table names are compared with case, and the path in front of the name is not part of it.
    EXPECT_EQ(Database().GetStringIndex("T_PayRent", "common.HAL"), -1);
    EXPECT_EQ(Database().GetStringIndex("T_PayRent", nullptr), -1);
    EXPECT_EQ(Database().GetLocalizedString(0, nullptr), nullptr);
    // Three strings have the numbers 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(Database().GetLocalizedString(3, "Common.HAL"), nullptr);
    EXPECT_TRUE(m_Trace.empty());
}

TEST_F(StringTables, TheFirstLoadedTableShadowsLaterOnes)
{
    ASSERT_TRUE(Load(StringTableFixture::Write({{"T_Go", u"Go (first)"}}), "a\\First"));
    ASSERT_TRUE(Load(StringTableFixture::Write({{"T_Other", u"other"}, {"T_Go", u"Go (second)"}}), "Second"));
    EXPECT_EQ(Text(Database().FindLocalizedString("T_Go")), u"Go (first)");
    EXPECT_EQ(Text(Database().FindLocalizedString("T_Other")), u"other");
    // The second table by its name (a name without '\\' is used whole).
    EXPECT_EQ(Text(Database().GetLocalizedString(Database().GetStringIndex("T_Go", "Second"), "Second")),
              u"Go (second)");

    // Unloading the first table uncovers the same id in the second one.
    Handler()->DeInit(m_Assets[0]->data(), 0, nullptr);
    EXPECT_EQ(Text(Database().FindLocalizedString("T_Go")), u"Go (second)");
}

TEST_F(StringTables, ANinthTableIsRefusedAndTheTraceSaysWhy)
{
    for (int i = 0; i < 8; ++i)
    {
        const std::string id = "T_" + std::to_string(i);
        ASSERT_TRUE(Load(StringTableFixture::Write({{id, u"x"}}), ("Table" + std::to_string(i)).c_str()));
    }
    // The refused asset stays in m_Assets as number 8 and is handed over again below.
    EXPECT_FALSE(Load(StringTableFixture::Write({{"T_Ninth", u"ninth"}}), "Game\\Ninth.HAL"));
    EXPECT_EQ(Database().GetTableCount(), 8u);
    EXPECT_EQ(Database().FindLocalizedString("T_Ninth"), nullptr);
    ASSERT_EQ(m_Trace.size(), 1u);
    EXPECT_EQ(m_Trace[0], "string table Game\\Ninth.HAL not loaded: all 8 string-table slots are in use");

    // With a slot free again the same asset loads.
    Handler()->DeInit(m_Assets[3]->data(), 0, nullptr);
    // Load would build a new buffer, so the handler is called directly to offer the very same
    // asset.
    cPloskFileIdentifier id;
    id.SetFileName("Game\\Ninth.HAL", "HAL");
    EXPECT_TRUE(Handler()->Init(m_Assets[8]->data(), m_Assets[8]->size(), &id));
    EXPECT_EQ(Text(Database().FindLocalizedString("T_Ninth")), u"ninth");
}

TEST_F(StringTables, TheSameDataIsNotRegisteredTwice)
{
    ASSERT_TRUE(Load(StringTableFixture::Write({{"T_Go", u"Go"}}), "One"));
    cPloskFileIdentifier id;
    id.SetFileName("One", "HAL");
    // Bypasses Load, which would copy the bytes to a new address and so offer a different buffer.
    EXPECT_FALSE(Handler()->Init(m_Assets[0]->data(), m_Assets[0]->size(), &id));
    EXPECT_EQ(Database().GetTableCount(), 1u);
    EXPECT_EQ(Text(Database().FindLocalizedString("T_Go")), u"Go");
}

TEST_F(StringTables, TheHandlerChecksAgainstTheSizeItIsGiven)
{
    const std::vector<u8> bytes = StringTableFixture::Write({{"T_Go", u"Go"}});
    // One byte short of the asset cuts the last string's terminator. A
    // damaged table is said outside any trace, one line each.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(bytes, "Short", static_cast<u32>(bytes.size() - 1)));
    EXPECT_FALSE(Load(bytes, "Empty", 0));
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "text: string table \"Short\" is damaged (the LOCALE table does not fit the asset); it is not "
        "loaded\n"
        "text: string table \"Empty\" is damaged (the asset is shorter than its index); it is not loaded\n");
    EXPECT_EQ(Database().GetTableCount(), 0u);
    // The stream channel is on, yet damage leaves no line in it; that channel carries the refusal
    // for lack of slots.
    EXPECT_TRUE(m_Trace.empty());
}

struct BrokenTable
{
    const char* name;
    KESTRA::eStringTableStatus status;
    // Edits a well-formed table of two strings in place; a plain function pointer, so the lambdas
    // cannot capture.
    void (*breakIt)(std::vector<u8>& bytes);
};

// The edits rely on this layout: a big-endian index size at byte 0 that does not count itself, the
// index from byte 4 with its entry count at byte 8, then the LOCALE block with little-endian
// words. Two cases aim at 32-bit overflow: 0xFFFFFFFC + 4 wraps to 0, and 0x20000001 entries of 8
// bytes wrap to 8, the size of a single entry.
const BrokenTable kBrokenTables[] = {
    {"cut inside the size word", KESTRA::kStringTableTruncated, [](std::vector<u8>& b) { b.resize(3); }},
    {"index larger than the asset", KESTRA::kStringTableTruncated,
     [](std::vector<u8>& b) { Bytes::StoreBE32(b.data(), static_cast<u32>(b.size())); }},
    {"index size huge", KESTRA::kStringTableTruncated,
     [](std::vector<u8>& b) { Bytes::StoreBE32(b.data(), 0xFFFFFFFCu); }},
    {"asset cut inside the index", KESTRA::kStringTableTruncated, [](std::vector<u8>& b) { b.resize(12); }},
    {"index shorter than its header", KESTRA::kStringTableBadIndex,
     [](std::vector<u8>& b) { Bytes::StoreBE32(b.data(), 4); }},
    {"more entries than the index holds", KESTRA::kStringTableBadIndex,
     [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 8, 3); }},
    {"entry count wraps", KESTRA::kStringTableBadIndex,
     [](std::vector<u8>& b) { Bytes::StoreBE32(b.data() + 8, 0x20000001u); }},
    {"LOCALE block outside", KESTRA::kStringTableBadLocale,
     [](std::vector<u8>& b)
     { Bytes::StoreLE32(b.data() + 4 + Bytes::LoadBE32(b.data()) + 16, 0x7FFFFFFFu); }},
};

class StringTablesBroken : public StringTables, public testing::WithParamInterface<BrokenTable>
{
};

TEST_P(StringTablesBroken, AreRefusedUntouched)
{
    std::vector<u8> bytes = StringTableFixture::Write({{"T_A", u"a"}, {"T_B", u"b"}});
    GetParam().breakIt(bytes);
    ExactBuffer asset(bytes);
    LOCALESTATUS locale = LOCALE_OK;
    // Calls the database directly because the handler's Init only returns a bool and would hide
    // the status.
    EXPECT_EQ(Database().OnLoad(asset.data(), asset.size(), "Broken", &locale), GetParam().status);
    // The LOCALE status may leave LOCALE_OK only when that block is at fault; earlier failures
    // must not touch it.
    EXPECT_EQ(locale == LOCALE_OK, GetParam().status != KESTRA::kStringTableBadLocale);
    EXPECT_EQ(Database().GetTableCount(), 0u);
    // A refused asset keeps its bytes, so nothing may be converted in place before the checks have
    // passed.
    EXPECT_EQ(asset.bytes(), bytes);
    EXPECT_EQ(Database().FindLocalizedString("T_A"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTablesBroken, testing::ValuesIn(kBrokenTables),
                         [](const testing::TestParamInfo<BrokenTable>& param)
                         {
                             // Test names may hold only letters, digits and underscores, so "index
                             // size huge" becomes "index_size_huge".
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(StringIndex, LooksIdsUpInsideTheGivenSizeOnly)
{
    const std::vector<u8> bytes = StringTableFixture::Write({{"T_A", u"a"}, {"T_B", u"b"}, {"T_C", u"c"}});
    const u32 indexSize = Bytes::LoadBE32(bytes.data());
    const u8* index = bytes.data() + 4;
    EXPECT_EQ(KESTRA::FindStringIndex(index, indexSize, "T_C"), 2);
    EXPECT_EQ(KESTRA::FindStringIndex(index, indexSize, "T_D"), -1);
    // One byte less and the three entries no longer fit, so the lookup fails as a whole and does
    // not read past the size.
    EXPECT_EQ(KESTRA::FindStringIndex(index, indexSize - 1, "T_C"), -1);
    EXPECT_EQ(KESTRA::FindStringIndex(nullptr, indexSize, "T_C"), -1);

    // As big-endian words these are 1 and 0x80000000; a signed comparison would put the second one
    // first.
    u8 low[8] = {0x00, 0, 0, 1}, high[8] = {0x80, 0, 0, 0};
    EXPECT_LT(KESTRA::StringIndexEntryComparer(low, high), 0); // unsigned order
    EXPECT_GT(KESTRA::StringIndexEntryComparer(high, low), 0);
    EXPECT_EQ(KESTRA::StringIndexEntryComparer(low, low), 0);
}

} // namespace
