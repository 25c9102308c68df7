/*
 * Builds locale tables as bytes, loads them and checks which strings come back and which damaged
 * tables are refused. Most tests start from the model in TwoLanguages, which Write turns into
 * bytes; the shared-text test lays its bytes out by hand. ExactBuffer then holds the bytes that
 * LOCALE_create and LOCALE_check see. The broken cases edit the bytes between those two steps, at
 * offsets taken from the Layout that Write fills in.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <string>
#include <vector>

#include "filesys/LocaleTable.h"
#include "tests/filesys/LocaleWriter.h"

using namespace LocaleFixture;

namespace
{

// Building a u16string from a null pointer is undefined, so a failed lookup becomes the text
// "(null)" and shows up as an ordinary mismatch.
std::u16string Text(const char16_t* s)
{
    return s != nullptr ? std::u16string(s) : std::u16string(u"(null)");
}

// Both languages hold five strings, so 0 to 4 are the valid numbers. The last text is seven units
// long and ends in two non-ASCII ones; the unterminated cases below count on that length and on
// those units.
Table TwoLanguages()
{
    Table t;
    t.mLanguages = {
        {u"zero", u"one", u"two", u"three", u"four"},
        {u"null", u"eins", u"zwei", u"drei", u"vier \u00E4\u20AC"},
    };
    return t;
}

TEST(LocaleTable, NumbersSelectStringsOfTheCurrentLanguage)
{
    Table t = TwoLanguages();
    t.mCurrent = 1;
    ExactBuffer table(Write(t));
    // Taken before LOCALE_create, because the conversion works in place on the buffer.
    const std::vector<u8> before = table.bytes();
    ASSERT_EQ(LOCALE_create(table.data(), table.size(), 1), table.data());

    // The conversion is from little-endian to this machine's order: on a
    // little-endian host not one byte changes (no blind swap).
    if constexpr (std::endian::native == std::endian::little)
    {
        EXPECT_EQ(table.bytes(), before);
    }
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 3)), u"drei");
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 4)), u"vier \u00E4\u20AC");
    // With five strings, 5 is the first number past the end; a negative number must give null as
    // well.
    EXPECT_EQ(LOCALE_getstrA(table.data(), 5), nullptr);
    EXPECT_EQ(LOCALE_getstrA(table.data(), -1), nullptr);

    const struct
    {
        LOCALESTATE what;
        s32 value;
    } states[] = {
        {LOCALESTATE_LANGUAGE, 1}, {LOCALESTATE_LANGUAGES, 2},       {LOCALESTATE_STRINGS, 5},
        {LOCALESTATE_INDEXED, 0},  {static_cast<LOCALESTATE>(9), 0},
    };
    // The last row asks for a state outside the named ones and expects 0.
    for (const auto& s : states)
    {
        EXPECT_EQ(LOCALE_getstate(table.data(), s.what), s.value) << s.what;
    }
}

TEST(LocaleTable, IndexedIdsGoThroughTheIndexByTheirLow16Bits)
{
    Table t = TwoLanguages();
    t.mIndexed = true;
    // The pairs are id, then string number. The lookup of 0x1001E below keeps the low half,
    // 0x001E, which is 30 and leads to string 2, "two". The id 25 falls between two entries and
    // must not settle for a neighbour.
    t.mIndex = {{10, 4}, {20, 0}, {30, 2}, {0xFFFF, 1}};
    ExactBuffer table(Write(t));
    ASSERT_NE(LOCALE_create(table.data(), table.size(), 1), nullptr);

    EXPECT_EQ(LOCALE_getstate(table.data(), LOCALESTATE_INDEXED), 1);
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 10)), u"four");
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 20)), u"zero");
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 0x1001E)), u"two");
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 0xFFFF)), u"one");
    // Missing from the index: null, although a fourth string exists.
    EXPECT_EQ(LOCALE_getstrA(table.data(), 3), nullptr);
    EXPECT_EQ(LOCALE_getstrA(table.data(), 25), nullptr);
}

TEST(LocaleTable, AnIndexEntryPastTheStringsGivesNull)
{
    Table t = TwoLanguages();
    t.mIndexed = true;
    // Id 1 is found but leads to string 5, one past the last. The table still loads, so it is the
    // lookup that has to catch the bad number.
    t.mIndex = {{1, 5}};
    ExactBuffer table(Write(t));
    ASSERT_NE(LOCALE_create(table.data(), table.size(), 1), nullptr);
    EXPECT_EQ(LOCALE_getstrA(table.data(), 1), nullptr);
}

TEST(LocaleTable, WithoutSwappingCreateChecksOnly)
{
    ExactBuffer table(Write(TwoLanguages()));
    // Starts as an error, so LOCALE_OK below can only come from the call.
    LOCALESTATUS status = LOCALE_ERR_NODATA;
    EXPECT_EQ(LOCALE_create(table.data(), table.size(), 0, &status), table.data());
    EXPECT_EQ(status, LOCALE_OK);
    EXPECT_EQ(Text(LOCALE_getstrA(table.data(), 0)), u"zero");
}

// Each case breaks one part of a good table; the table is refused with that
// status and not one byte of it is written.
struct BrokenCase
{
    const char* name;
    LOCALESTATUS status;
    // Changes the written bytes in place and may shorten them. The cases rely on these header
    // offsets: 4 for the index offset, 8 for the flag that turns the index on, 12 for the language
    // count, 14 for the current language, and from 16 on one block offset per language.
    void (*breakIt)(std::vector<u8>& bytes, const Layout& layout);
};

// String offsets count from the start of their block. In the wrapping case, block plus offset is
// 0xFFFFFFFF + 3, which in 32 bits comes to 2, a place inside the table, so a check of the wrapped
// sum alone would accept it. In the case with zero bytes across two units, the text ends in 0x00E4
// and 0x2000, stored as E4 00 00 20: two zero bytes in a row, yet no zero unit. Cutting at 2 * 7
// bytes removes just the terminator.
const BrokenCase kBroken[] = {
    {"header cut", LOCALE_ERR_HEADER, [](std::vector<u8>& b, const Layout&) { b.resize(12); }},
    {"language offsets pass the end", LOCALE_ERR_HEADER,
     [](std::vector<u8>& b, const Layout&) { PutLE16(b, 12, 0xFFFF), PutLE16(b, 14, 0); }},
    {"current language not a language", LOCALE_ERR_LANGUAGE,
     [](std::vector<u8>& b, const Layout&) { PutLE16(b, 14, 2); }},
    {"no languages", LOCALE_ERR_LANGUAGE, [](std::vector<u8>& b, const Layout&) { PutLE16(b, 12, 0); }},
    {"block past the end", LOCALE_ERR_BLOCK,
     [](std::vector<u8>& b, const Layout&) { PutLE32(b, 20, static_cast<u32>(b.size()) - 8); }},
    {"block offset huge", LOCALE_ERR_BLOCK,
     [](std::vector<u8>& b, const Layout&) { PutLE32(b, 16, 0xFFFFFFF0u); }},
    {"string count past the end", LOCALE_ERR_BLOCK,
     [](std::vector<u8>& b, const Layout& l) { PutLE32(b, l.mBlocks[1] + 12, 0x40000000u); }},
    {"string offset past the end", LOCALE_ERR_STRING,
     [](std::vector<u8>& b, const Layout& l)
     { PutLE32(b, l.mBlocks[0] + 16 + 8, static_cast<u32>(b.size())); }},
    {"string offset wraps", LOCALE_ERR_STRING,
     [](std::vector<u8>& b, const Layout& l)
     { PutLE32(b, l.mBlocks[1] + 16, 0xFFFFFFFFu - l.mBlocks[1] + 3); }},
    {"string on an odd address", LOCALE_ERR_STRING,
     [](std::vector<u8>& b, const Layout& l)
     { PutLE32(b, l.mBlocks[0] + 16, l.mStringOffsets[0][1] - l.mBlocks[0] + 1); }},
    {"last string unterminated", LOCALE_ERR_UNTERMINATED,
     [](std::vector<u8>& b, const Layout& l) { b.resize(l.mStringOffsets[1][4] + 2 * 7); }},
    {"last string ends in zero bytes across two units", LOCALE_ERR_UNTERMINATED,
     [](std::vector<u8>& b, const Layout& l)
     { b.resize(l.mStringOffsets[1][4] + 2 * 7), PutLE16(b, l.mStringOffsets[1][4] + 2 * 6, 0x2000); }},
    {"index past the end", LOCALE_ERR_INDEX,
     [](std::vector<u8>& b, const Layout&)
     { PutLE32(b, 8, 1), PutLE32(b, 4, static_cast<u32>(b.size()) - 4); }},
    {"index entries past the end", LOCALE_ERR_INDEX,
     [](std::vector<u8>& b, const Layout& l) { PutLE32(b, 8, 1), PutLE32(b, l.mIndex + 8, 1000); }},
};

class LocaleTableBroken : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(LocaleTableBroken, IsRefusedWithItsStatusAndLeftUntouched)
{
    Table t = TwoLanguages();
    t.mIndex = {{1, 1}, {2, 2}}; // written, but used only where a case sets the flag
    Layout layout;
    std::vector<u8> bytes = Write(t, &layout);
    GetParam().breakIt(bytes, layout);
    // Made after the edit, since a case may have shortened the bytes.
    ExactBuffer table(bytes);
    EXPECT_EQ(LOCALE_check(table.data(), table.size()), GetParam().status);
    // Starts as LOCALE_OK so that a status left unwritten fails the comparison.
    LOCALESTATUS status = LOCALE_OK;
    EXPECT_EQ(LOCALE_create(table.data(), table.size(), 1, &status), nullptr);
    EXPECT_EQ(status, GetParam().status);
    // Compared with the broken bytes, with swapping asked for: on a host that has to swap, the
    // whole check must come before the first converted value is written.
    EXPECT_EQ(table.bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocaleTableBroken, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& param)
                         {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "no languages" becomes "no_languages".
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Strings may share their text. The check reads the text once, not once per
// string: a million strings over one text of a million units load at once.
TEST(LocaleTable, StringsThatShareOneLongTextAreCheckedInOnePass)
{
    constexpr u32 kStrings = 1000000;
    // The header takes 16 bytes and the single block offset 4, so the block starts at 20. Its
    // string offsets begin 16 bytes in, which puts the text at 20 + 16 + 4,000,000 = 4,000,036.
    constexpr u32 kBlock = 20;
    constexpr u32 kText = kBlock + 16 + 4 * kStrings;
    // The zero fill also supplies the current language 0, the cleared index flag and, through the
    // extra 2 bytes, the terminator of the text.
    std::vector<u8> bytes(kText + 2 * kStrings + 2, 0);
    PutLE16(bytes, 12, 1);
    PutLE32(bytes, 16, kBlock);
    PutLE32(bytes, kBlock + 12, kStrings);
    for (u32 i = 0; i < kStrings; ++i)
    {
        // Even strings start at the first unit of the text and odd ones at the second. The last
        // string, 999,999, is odd, so it begins with "bcd" and is one unit shorter than the text.
        PutLE32(bytes, kBlock + 16 + 4 * i, kText - kBlock + 2 * (i % 2));
        PutLE16(bytes, kText + 2 * i, u'a' + static_cast<char16_t>(i % 26));
    }
    ExactBuffer table(bytes);
    LOCALESTATUS status = LOCALE_ERR_NODATA;
    ASSERT_EQ(LOCALE_create(table.data(), table.size(), 1, &status), table.data());
    EXPECT_EQ(status, LOCALE_OK);
    const char16_t* last = LOCALE_getstrA(table.data(), kStrings - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Text(last).size(), kStrings - 1);
    EXPECT_EQ(Text(last).substr(0, 3), u"bcd");
}

TEST(LocaleTable, AnUnusedIndexIsNotChecked)
{
    std::vector<u8> bytes = Write(TwoLanguages());
    // Puts the index offset far past the end while the flag at 8 stays clear.
    PutLE32(bytes, 4, 0xFFFFFFF0u);
    ExactBuffer table(bytes);
    EXPECT_EQ(LOCALE_check(table.data(), table.size()), LOCALE_OK);
    EXPECT_EQ(LOCALE_check(nullptr, 100), LOCALE_ERR_NODATA);
}

} // namespace
