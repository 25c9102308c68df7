// The locale: the current language, the product region of the disc, and dates
// and times printed in the customs of the current language.
//
// One object, created at run-time start-up ("RuntimeInit::Locale") and reached
// through GetSingleton; Initialise registers the product-region handler and
// sets the language to "EN-GB", after which start-up sets the console's
// language (SystemLanguage.h). Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/language/Language.h"
#include "platform/os/OSTypes.h"
#include "text/SKU.h"

namespace KESTRA::Modules
{

// The last two digits of a year: 2009 gives 9, 2000 and 2100 give 0.
[[nodiscard]] u32 GetTwoDigitYear(u32 year);

class Locale final : public Singleton<Locale>
{
public:
    cLanguage m_Language;
    cSKU m_SKU;

    Locale() : Singleton(this) {}

    // The product region first, then the language.
    void Initialise();
    // Whether the disc's product region is the European one ("CONSOLE_EU");
    // false before the locale exists.
    [[nodiscard]] static bool IsEuropeanProduct();

    [[nodiscard]] cLanguage* Language() { return &m_Language; }
    [[nodiscard]] cSKU* SKU() { return &m_SKU; }

    // Writes the date (at most numChars units, the terminator included) in the
    // format of the current language:
    //   "EN-US"                      months/days/years   "07/03/2009"
    //   "SV-SE"                      years-months-days   "2009-07-03"
    //   "HU-HU"                      years/months/days   "2009/07/03"
    //   "FR-FR"                      days/months/yy      "03/07/09"
    //   "CS-CZ"                      days.<nbsp>months.<nbsp>years
    //   "NL-NL"                      days-months-years   "03-07-2009"
    //   "PL-PL"                      days.months.yy      "03.07.09"
    //   "DE-DE", "RU-RU", "NO-NO", "FI-FI", "DA-DK"      "03.07.2009"
    //   any other                    days/months/years   "03/07/2009"
    void PrintDateLocalised(char16_t* str, u32 numChars, u32 days, u32 months, u32 years);
    // "hh.mm" in "NO-NO" and "FI-FI", "hh:mm" in every other language.
    void PrintTimeLocalised(char16_t* str, u32 numChars, u32 hours, u32 minutes);
};

} // namespace KESTRA::Modules
