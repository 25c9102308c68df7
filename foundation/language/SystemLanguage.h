// The console's system settings as the game sees them.
//
// The system language maps to a language code (Language.h): 0 "JA-JP",
// 1 English ("EN-US" on an NTSC console, "EN-GB" otherwise), 2 "DE-DE",
// 3 "FR-FR", 4 "ES-ES", 5 "IT-IT", 6 "NL-NL", 7 "ZH-CN", 8 "ZH-TW", 9 "KO-KR";
// any other language gives null (setting null leaves the language as it is).
// The calendar time comes from the console's clock (the screen's aspect is the
// screen's: shadercore/Screen.h).
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA::System
{

inline constexpr u32 kSystemLanguageCount = 12;

// The codes by system language; entry 10 is the English of a PAL console and
// entry 11 stands for every unknown language (null).
extern const char* const gpSystemLanguages[kSystemLanguageCount];

[[nodiscard]] const char* GetLanguageCode();

// A calendar time; the month counts from 1.
struct ETime
{
    int Year;
    int Month;
    int DayOfWeek; // 0 Sunday - 6
    int Day;
    int Hour;
    int Minute;
    int Second;
    int Milliseconds;
    int Microseconds;
};

// The last time GetTime read.
extern ETime eTime;

// The console's calendar time now (also kept in eTime); the argument is not used.
ETime GetTime(bool);

} // namespace KESTRA::System
