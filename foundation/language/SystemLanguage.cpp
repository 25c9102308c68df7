/*
 * Translates the console's language and TV format settings into one of the game's language codes,
 * and its clock into a calendar time. Both are read afresh on each call.
 */
#include "foundation/language/SystemLanguage.h"

#include "foundation/language/Language.h"
#include "platform/os/OSTime.h"
#include "platform/sc/SC.h"

namespace KESTRA::System
{
namespace
{
constexpr u32 kPALEnglish = 10;
constexpr u32 kUnknown = 11;
} // namespace

// The order is fixed by the console's language numbers, which index this table directly.
const char* const gpSystemLanguages[kSystemLanguageCount] = {
    Modules::gpJapanese, Modules::gpEnglishUS,         Modules::gpGerman,
    Modules::gpFrench,   Modules::gpSpanish,           Modules::gpItalian,
    Modules::gpDutch,    Modules::gpChineseSimplified, Modules::gpChineseTraditional,
    Modules::gpKorean,   Modules::gpEnglish,           nullptr,
};

const char* GetLanguageCode()
{
    const u32 language = SCGetLanguage();
    if (language == SC_LANG_ENGLISH)
    {
        return gpSystemLanguages[VIGetTvFormat() == VI_NTSC ? u32{SC_LANG_ENGLISH} : kPALEnglish];
    }
    // Numbers above SC_LANG_KOREAN go to the null entry, so a raw 10 gives null and not the PAL
    // English stored at index 10.
    return gpSystemLanguages[language <= u32{SC_LANG_KOREAN} ? language : kUnknown];
}

ETime eTime{};

ETime GetTime(bool)
{
    OSCalendarTime now{};
    OSTicksToCalendarTime(OSGetTime(), &now);
    eTime.Year = now.year;
    // The calendar's month counts from 0, so January arrives as 0 and is stored as 1.
    eTime.Month = now.mon + 1;
    eTime.DayOfWeek = now.wday;
    eTime.Day = now.mday;
    eTime.Hour = now.hour;
    eTime.Minute = now.min;
    eTime.Second = now.sec;
    eTime.Milliseconds = now.msec;
    eTime.Microseconds = now.usec;
    return eTime;
}

} // namespace KESTRA::System
