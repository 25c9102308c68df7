/*
 * Formats dates and times for the current language and tells whether the product region is
 * European. Both printers compare the code from m_Language with known language codes on each call,
 * so a language change shows in the next text printed.
 */
#include "text/Locale.h"

#include <cstring>

#include "text/WideFormat.h"

namespace KESTRA::Modules
{

// 2009 goes to 1009 and then 9; 2000 stops at 1000, which the first loop leaves, and the second
// takes ten steps down to 0.
u32 GetTwoDigitYear(u32 year)
{
    while (year > 1000)
    {
        year -= 1000;
    }
    // Down to the last two digits: stopping above 100 would leave the century
    // years (2000, 2100) as 100 and print a three-digit "year".
    while (year >= 100)
    {
        year -= 100;
    }
    return year;
}

bool Locale::IsEuropeanProduct()
{
    const Locale* locale = GetSingleton();
    return locale != nullptr && std::strcmp(locale->m_SKU.GetSKUKey(), "CONSOLE_EU") == 0;
}

// The SKU step clears the region data and adds the asset handler; the key itself arrives later,
// when an SKU asset is loaded.
void Locale::Initialise()
{
    m_SKU.Initialise();
    m_Language.Initialise();
}

void Locale::PrintDateLocalised(char16_t* str, u32 numChars, u32 days, u32 months, u32 years)
{
    using KESTRA::Text::FormatWide;
    // Codes are matched whole and with case, and an unlisted one falls to the last branch. In the
    // Czech format the 0x00A0 arguments are no-break spaces, which keep the date on one line.
    const char* code = m_Language.Get();
    const int d = static_cast<int>(days);
    const int m = static_cast<int>(months);
    const int y = static_cast<int>(years);
    const int yy = static_cast<int>(GetTwoDigitYear(years));
    const auto is = [code](const char* other) { return std::strcmp(code, other) == 0; };
    if (is(gpEnglishUS))
        FormatWide(str, numChars, u"%02d/%02d/%04d", m, d, y);
    else if (is(gpSwedish))
        FormatWide(str, numChars, u"%04d-%02d-%02d", y, m, d);
    else if (is(gpHungarian))
        FormatWide(str, numChars, u"%04d/%02d/%02d", y, m, d);
    else if (is(gpFrench))
        FormatWide(str, numChars, u"%02d/%02d/%02d", d, m, yy);
    else if (is(gpCzech))
        FormatWide(str, numChars, u"%02d.%c%02d.%c%04d", d, 0x00A0, m, 0x00A0, y);
    else if (is(gpDutch))
        FormatWide(str, numChars, u"%02d-%02d-%04d", d, m, y);
    else if (is(gpPolish))
        FormatWide(str, numChars, u"%02d.%02d.%02d", d, m, yy);
    else if (is(gpGerman) || is(gpRussian) || is(gpNorwegian) || is(gpFinnish) || is(gpDanish))
        FormatWide(str, numChars, u"%02d.%02d.%04d", d, m, y);
    else
        FormatWide(str, numChars, u"%02d/%02d/%04d", d, m, y);
}

// Hours are printed as given, with no 12-hour form: 9 and 5 give "09:05" or "09.05".
void Locale::PrintTimeLocalised(char16_t* str, u32 numChars, u32 hours, u32 minutes)
{
    const char* code = m_Language.Get();
    const bool dotted = std::strcmp(code, gpNorwegian) == 0 || std::strcmp(code, gpFinnish) == 0;
    KESTRA::Text::FormatWide(str, numChars, dotted ? u"%02d.%02d" : u"%02d:%02d", static_cast<int>(hours),
                             static_cast<int>(minutes));
}

} // namespace KESTRA::Modules
