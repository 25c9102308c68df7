/*
 * Checks the language services behind Locale: the current language code, the display names, dates
 * and times in local form, and the product region read from an "SKU" asset. Each test gets a
 * freshly initialised Locale, which hands out its language and region objects. Region assets are
 * lines ended by zero bytes with a closing "EOF" line. Init and DeInit answer only yes or no,
 * while LoadSKUAsset returns status bits that tell what was dropped or cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/language/SystemLanguage.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/filesys/LocaleWriter.h"
#include "tests/platform/sc/ScopedSetting.h"
#include "text/Locale.h"
#include "text/TextAssetLines.h"

using namespace KESTRA::Modules;
using LocaleFixture::ExactBuffer;

namespace
{

// Building a string from a null pointer is undefined, so a name that was not found becomes
// "(null)" and shows up in the failure message instead.
std::u16string Text(const char16_t* s)
{
    return s != nullptr ? std::u16string(s) : std::u16string(u"(null)");
}

// The lines of a text asset, each with its terminator.
std::vector<u8> Lines(const std::vector<std::string>& lines)
{
    std::vector<u8> bytes;
    for (const std::string& line : lines)
    {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

class LocaleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before Initialise, which registers the region object as the handler for
        // "SKU" with this manager.
        gPloskAssetManager.Init(nullptr);
        m_Locale.Initialise();
    }
    Locale m_Locale;
};

// Codes that are null or too long are refused, not cut: after 70 and 63 characters the language is
// still "FR-FR". 62 characters is the longest code accepted.
TEST_F(LocaleTest, TheLanguageStartsAsEnglishAndTakesOnlyShortCodes)
{
    cLanguage& language = *m_Locale.Language();
    EXPECT_STREQ(language.Get(), "EN-GB");
    language.Set("FR-FR");
    EXPECT_STREQ(language.Get(), "FR-FR");
    language.Set(nullptr);
    language.Set(std::string(70, 'X').c_str());
    language.Set(std::string(63, 'X').c_str());
    EXPECT_STREQ(language.Get(), "FR-FR");
    const std::string longest(62, 'Y');
    language.Set(longest.c_str());
    EXPECT_EQ(std::string(language.Get()), longest);
    EXPECT_EQ(Locale::GetSingleton(), &m_Locale);
}

TEST_F(LocaleTest, EveryCodeHasItsDisplayName)
{
    const cLanguage& language = *m_Locale.Language();
    const struct
    {
        const char* code;
        std::u16string name;
    } cases[] = {
        {gpEnglishUS, u"English"},
        {gpFrenchCanadian, u"Fran\u00E7ais"},
        {gpSpanishMexico, u"Espa\u00F1ol"},
        {gpCzech, u"\u010Ce\u0161tina"},
        {gpJapanese, u"\u65E5\u672C\u8A9E"},
        {gpChineseTraditional, u"ChineseTraditonal"},
        {gpPortuguesePortugal, u"Portugu\u00EAs"},
        {gpRussian, u"\u0050\u0079\u0063\u0063\u03BA\u0438\u0439"},
        {"DE-DE", u"Deutsch"}, // by content, not only by the pointer
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Text(language.LocalisedName(c.code)), c.name) << c.code;
    }
    // An unknown code gives null and does not fall back to English.
    EXPECT_EQ(language.LocalisedName("XX-XX"), nullptr);
    EXPECT_EQ(language.LocalisedName(nullptr), nullptr);
    EXPECT_EQ(language.m_LanguageNameCount, 25u);
}

// Day 3 and month 7 differ and both need a leading zero, so a swapped order or lost padding shows
// in the result. French and Polish dates carry two-digit years, Czech ones a no-break space after
// each dot, and Norwegian and Finnish times use a dot in place of the colon.
TEST_F(LocaleTest, DatesAndTimesFollowTheLanguage)
{
    const struct
    {
        const char* code;
        u32 day, month, year;
        std::u16string date;
        std::u16string time; // 9:05
    } cases[] = {
        {"EN-GB", 3, 7, 2009, u"03/07/2009", u"09:05"},
        {"EN-US", 3, 7, 2009, u"07/03/2009", u"09:05"},
        {"SV-SE", 3, 7, 2009, u"2009-07-03", u"09:05"},
        {"HU-HU", 3, 7, 2009, u"2009/07/03", u"09:05"},
        {"FR-FR", 3, 7, 2009, u"03/07/09", u"09:05"},
        {"CS-CZ", 3, 7, 2009, u"03.\u00A007.\u00A02009", u"09:05"},
        {"NL-NL", 3, 7, 2009, u"03-07-2009", u"09:05"},
        {"PL-PL", 3, 7, 2009, u"03.07.09", u"09:05"},
        {"DE-DE", 3, 7, 2009, u"03.07.2009", u"09:05"},
        {"RU-RU", 3, 7, 2009, u"03.07.2009", u"09:05"},
        {"NO-NO", 3, 7, 2009, u"03.07.2009", u"09.05"},
        {"FI-FI", 3, 7, 2009, u"03.07.2009", u"09.05"},
        {"DA-DK", 3, 7, 2009, u"03.07.2009", u"09:05"},
        {"JA-JP", 3, 7, 2009, u"03/07/2009", u"09:05"},
        // The century years print two digits, not "100".
        {"FR-FR", 1, 1, 2000, u"01/01/00", u"09:05"},
        {"PL-PL", 31, 12, 2100, u"31.12.00", u"09:05"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        m_Locale.Language()->Set(c.code);
        char16_t out[32];
        m_Locale.PrintDateLocalised(out, 32, c.day, c.month, c.year);
        EXPECT_EQ(std::u16string(out), c.date);
        m_Locale.PrintTimeLocalised(out, 32, 9, 5);
        EXPECT_EQ(std::u16string(out), c.time);
    }

    // Six units hold five characters and the terminator, so "03/07/2009" is cut to "03/07" and
    // still ends properly.
    char16_t small[6];
    m_Locale.Language()->Set("EN-GB");
    m_Locale.PrintDateLocalised(small, 6, 3, 7, 2009);
    EXPECT_EQ(std::u16string(small), u"03/07");
}

// The result is a number, not text: 2009 gives 9 and 2000 gives 0, so whoever prints it has to add
// the leading zero. Years below 100 come back unchanged.
TEST(TwoDigitYear, KeepsTheLastTwoDigits)
{
    const u32 cases[][2] = {{2009, 9},  {2000, 0}, {2100, 0}, {1999, 99},
                            {2099, 99}, {1000, 0}, {99, 99},  {0, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetTwoDigitYear(c[0]), c[1]) << c[0];
    }
}

TEST_F(LocaleTest, AnUnknownConsoleLanguageKeepsEnglish)
{
    // Set before GetLanguageCode is called, which has to see a value that belongs to no known
    // language. Whatever it returns, Set must leave the default in place.
    ScopedSetting language("TENURA_LANGUAGE", "42");
    m_Locale.Language()->Set(KESTRA::System::GetLanguageCode());
    EXPECT_STREQ(m_Locale.Language()->Get(), "EN-GB");
}

// The handler found for the extension is the Locale's own region object, so loading through the
// asset manager fills the object that SKU() returns. Lines without a known key are passed over,
// and reading stops at "EOF", so "DE-DE" after it is not listed.
TEST_F(LocaleTest, TheProductRegionListsTheLanguagesOfItsAsset)
{
    cPloskAsset record;
    record.mFileID.SetFileName("Game\\Region.SKU", "SKU");
    cPloskAssetHandler* handler = gPloskAssetManager.AssetHandlerFind(&record);
    ASSERT_EQ(handler, m_Locale.SKU());

    ExactBuffer asset(Lines({"SKUKEY:K-123", "SKUCODE:EUR", "LANGUAGE:EN-GB", "comment", "LANGUAGE:FR-FR",
                             "EOF", "LANGUAGE:DE-DE"}));
    ASSERT_TRUE(handler->Init(asset.data(), asset.size(), &record.mFileID));
    const cSKU& sku = *m_Locale.SKU();
    EXPECT_EQ(sku.LanguageCount(), 2);
    EXPECT_STREQ(sku.GetLanguage(0), "EN-GB");
    EXPECT_STREQ(sku.GetLanguage(1), "FR-FR");
    // An index outside 0 to LanguageCount() - 1 gives null on either side.
    EXPECT_EQ(sku.GetLanguage(2), nullptr);
    EXPECT_EQ(sku.GetLanguage(-1), nullptr);
    EXPECT_TRUE(sku.HasLanguage("FR-FR"));
    EXPECT_FALSE(sku.HasLanguage("DE-DE"));
    EXPECT_FALSE(sku.HasLanguage(nullptr));
    EXPECT_STREQ(sku.GetSKUKey(), "K-123");
    EXPECT_STREQ(sku.GetSKUCode(), "EUR");
    EXPECT_FALSE(sku.m_USSKU);

    ASSERT_TRUE(handler->DeInit(asset.data(), 0, &record.mFileID));
    EXPECT_EQ(sku.LanguageCount(), 0);
}

// Of 40 languages the first 32 are kept, L0 to L31. The key of 50 characters is cut to 31, while
// the code of exactly 31 fits whole. Both status bits are reported, yet the entries that did fit
// remain usable.
TEST_F(LocaleTest, ProductRegionLimitsAreKept)
{
    cSKU& sku = *m_Locale.SKU();
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
    {
        lines.push_back("LANGUAGE:L" + std::to_string(i));
    }
    lines.push_back("SKUKEY:" + std::string(50, 'k'));
    lines.push_back("SKUCODE:" + std::string(31, 'c'));
    lines.push_back("EOF");
    ExactBuffer many(Lines(lines));
    EXPECT_EQ(sku.LoadSKUAsset(many.data(), many.size()),
              KESTRA::Text::kTextAssetEntriesDropped | KESTRA::Text::kTextAssetTextCut);
    EXPECT_EQ(sku.LanguageCount(), 32);
    EXPECT_STREQ(sku.GetLanguage(31), "L31");
    EXPECT_EQ(std::string(sku.GetSKUKey()), std::string(31, 'k'));
    EXPECT_EQ(std::string(sku.GetSKUCode()), std::string(31, 'c'));

    // "SKUKEY" alone has no text after its first seven characters.
    ExactBuffer bare(Lines({"SKUKEY", "EOF"}));
    // The text of a key line starts at index 7, but this line's terminator is at index 6. Reading
    // on regardless would return the next line, "EOF". The empty key also shows that a new load
    // replaces the earlier one.
    EXPECT_EQ(sku.LoadSKUAsset(bare.data(), bare.size()), KESTRA::Text::kTextAssetOk);
    EXPECT_STREQ(sku.GetSKUKey(), "");
}

TEST_F(LocaleTest, AProductRegionWithoutItsEndIsRefused)
{
    cSKU& sku = *m_Locale.SKU();
    // A valid list is loaded first, so the counts of 0 below prove that a refused asset also
    // clears what was there before.
    ExactBuffer good(Lines({"LANGUAGE:EN-GB", "EOF"}));
    ASSERT_TRUE(sku.Init(good.data(), good.size(), nullptr));
    ASSERT_EQ(sku.LanguageCount(), 1);

    // The third asset has no zero byte at all, so the reader must stop at the given size and not
    // at a terminator. The last one is empty.
    const std::vector<std::vector<u8>> broken = {
        Lines({"LANGUAGE:EN-GB", "LANGUAGE:FR-FR"}), // no EOF line
        Lines({"LANGUAGE:EN-GB", "EO"}),             // cut inside it
        {'L', 'A', 'N', 'G'},                        // a line without its terminator
        {},
    };
    for (const auto& bytes : broken)
    {
        ExactBuffer asset(bytes);
        EXPECT_FALSE(sku.Init(asset.data(), asset.size(), nullptr));
        EXPECT_EQ(sku.LanguageCount(), 0);
    }
    // A null pointer is reported as missing data even when the size is not zero.
    EXPECT_EQ(sku.LoadSKUAsset(nullptr, 10), KESTRA::Text::kTextAssetNoData);
}

} // namespace
