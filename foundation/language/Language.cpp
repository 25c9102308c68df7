/*
 * Holds the language codes and their display names, and keeps the current code in a buffer inside
 * the object. Initialise comes first: it fills the name map and selects gpEnglish, so a code
 * passed to Set before it is lost. After that Set replaces the buffer's text, Get hands out the
 * buffer itself, and LocalisedName turns a code into its menu text.
 */
#include "foundation/language/Language.h"

#include <cstring>

namespace KESTRA::Modules
{

const char* const gpEnglish = "EN-GB";
const char* const gpEnglishUS = "EN-US";
const char* const gpFrench = "FR-FR";
const char* const gpFrenchCanadian = "FR-CA";
const char* const gpSpanish = "ES-ES";
const char* const gpSpanishMexico = "ES-MX";
const char* const gpGerman = "DE-DE";
const char* const gpItalian = "IT-IT";
const char* const gpDutch = "NL-NL";
const char* const gpSwedish = "SV-SE";
const char* const gpNorwegian = "NO-NO";
const char* const gpDanish = "DA-DK";
const char* const gpFinnish = "FI-FI";
const char* const gpGreek = "EL-GR";
const char* const gpChineseSimplified = "ZH-CN";
const char* const gpChineseTraditional = "ZH-TW";
const char* const gpCzech = "CS-CZ";
const char* const gpPolish = "PL-PL";
const char* const gpHungarian = "HU-HU";
const char* const gpKorean = "KO-KR";
const char* const gpJapanese = "JA-JP";
const char* const gpThai = "TH-TH";
const char* const gpPortugueseBrazilan = "PT-BR";
const char* const gpPortuguesePortugal = "PT-PT";
const char* const gpRussian = "RU-RU";

void cLanguage::Initialise()
{
    // quirk: several display names are English words ("Greek", "Korean", "Thai",
    // "ChineseSimplified", the misspelt "ChineseTraditonal") and the Russian one
    // mixes scripts; the menus show exactly these texts.
    const sLocalisedName names[] = {
        {gpEnglish, u"English"},
        {gpEnglishUS, u"English"},
        {gpFrench, u"Fran\u00E7ais"},
        {gpFrenchCanadian, u"Fran\u00E7ais"},
        {gpSpanish, u"Espa\u00F1ol"},
        {gpSpanishMexico, u"Espa\u00F1ol"},
        {gpGerman, u"Deutsch"},
        {gpItalian, u"Italiano"},
        {gpDutch, u"Nederlands"},
        {gpSwedish, u"Svenska"},
        {gpNorwegian, u"Norsk"},
        {gpDanish, u"Dansk"},
        {gpFinnish, u"Suomi"},
        {gpGreek, u"Greek"},
        {gpChineseSimplified, u"ChineseSimplified"},
        {gpChineseTraditional, u"ChineseTraditonal"},
        {gpCzech, u"\u010Ce\u0161tina"},
        {gpPolish, u"Polski"},
        {gpHungarian, u"Magyar"},
        {gpKorean, u"Korean"},
        {gpJapanese, u"\u65E5\u672C\u8A9E"},
        {gpThai, u"Thai"},
        {gpPortugueseBrazilan, u"Portugu\u00EAs"},
        {gpPortuguesePortugal, u"Portugu\u00EAs"},
        {gpRussian, u"\u0050\u0079\u0063\u0063\u03BA\u0438\u0439"},
    };
    // The copy loop below has no bounds check of its own, so a table longer than the map has to
    // stop the build here.
    static_assert(sizeof(names) / sizeof(names[0]) <= kMaxNames);
    std::memset(sLanguage, 0, sizeof(sLanguage));
    std::strcpy(sLanguage, gpEnglish);
    // Restarting the count lets a second Initialise refill the map from entry 0 instead of
    // appending past its end.
    m_LanguageNameCount = 0;
    for (const sLocalisedName& name : names)
    {
        m_LanguageNameMap[m_LanguageNameCount++] = name;
    }
    m_CommandLineLanguage = nullptr;
    m_bCommandLineLanguage = false;
}

void cLanguage::Set(const char* code)
{
    if (code == nullptr)
    {
        return;
    }
    std::size_t length = 0;
    // The scan stops after 63 characters, so a text without a terminator is never read further
    // than that.
    while (length < kCodeSize - 1 && code[length] != 0)
    {
        ++length;
    }
    // A length of 63 means no terminator was found in the first 63 characters. Such a code is
    // dropped whole rather than cut short, and the previous language stays.
    if (length >= kCodeSize - 1)
    {
        return;
    }
    // The extra byte is the terminator: "FR-FR" has length 5 and copies 6 bytes.
    std::memcpy(sLanguage, code, length + 1);
}

const char* cLanguage::Get()
{
    if (m_bCommandLineLanguage && m_CommandLineLanguage != nullptr)
    {
        // The override is copied in again on each call, so while it is active it replaces whatever
        // Set stored since the last Get.
        Set(m_CommandLineLanguage);
    }
    return sLanguage;
}

const char16_t* cLanguage::LocalisedName(const char* code) const
{
    if (code == nullptr)
    {
        return nullptr;
    }
    for (u32 i = 0; i < m_LanguageNameCount; ++i)
    {
        // Comparing the text rather than the pointer lets the buffer returned by Get be looked up
        // too.
        if (std::strcmp(m_LanguageNameMap[i].mpCode, code) == 0)
        {
            return m_LanguageNameMap[i].mpName;
        }
    }
    return nullptr;
}

} // namespace KESTRA::Modules
