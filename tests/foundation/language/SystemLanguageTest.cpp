/*
 * Checks how the console's settings become a language code and a calendar reading. The language
 * cases put two settings in place before each query. The time case switches the platform clock to
 * stepped mode, sets it to fixed moments and reads it back; that mode outlives the test, so it is
 * saved first and restored last.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/language/SystemLanguage.h"
#include "platform/os/OSTime.h"
#include "tests/platform/sc/ScopedSetting.h"

namespace
{

TEST(SystemLanguage, MapsTheConsoleLanguageToACode)
{
    const struct
    {
        // For language 1 the game code picks the kind of English: SK4E gives EN-US, SK4P gives
        // EN-GB. Numbers past 9 yield a null pointer, not a default.
        const char* language;
        const char* gameCode;
        const char* code;
    } cases[] = {
        {"1", "SK4E", "EN-US"},  {"1", "SK4P", "EN-GB"},   {nullptr, nullptr, "EN-US"},
        {"0", "SK4P", "JA-JP"},  {"2", "SK4P", "DE-DE"},   {"3", "SK4E", "FR-FR"},
        {"4", "SK4P", "ES-ES"},  {"5", "SK4P", "IT-IT"},   {"6", "SK4P", "NL-NL"},
        {"7", "SK4P", "ZH-CN"},  {"8", "SK4P", "ZH-TW"},   {"9", "SK4P", "KO-KR"},
        {"10", "SK4P", nullptr}, {"200", "SK4E", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.gameCode ? c.gameCode : "-"));
        ScopedSetting language("TENURA_LANGUAGE", c.language);
        ScopedSetting gameCode("TENURA_GAMECODE", c.gameCode);
        const char* code = KESTRA::System::GetLanguageCode();
        if (c.code == nullptr)
            EXPECT_EQ(code, nullptr);
        else
            EXPECT_STREQ(code, c.code);
    }
}

TEST(SystemSettings, TheTimeIsTheConsolesCalendarWithTheMonthFromOne)
{
    const bool stepped = OSIsClockStepped();
    OSUseSteppedClock(true);
    // The large constant is noon of that day in seconds since 1970, so 12 hours come off to reach
    // midnight before 13:45:30 is added.
    OSSetSteppedCalendar(1246622400 + 13 * 3600 + 45 * 60 + 30 - 12 * 3600); // 3 July 2009, 13:45:30
    KESTRA::System::ETime t = KESTRA::System::GetTime(false);
    EXPECT_EQ(t.Year, 2009);
    EXPECT_EQ(t.Month, 7);
    EXPECT_EQ(t.Day, 3);
    EXPECT_EQ(t.DayOfWeek, 5); // a Friday
    EXPECT_EQ(t.Hour, 13);
    EXPECT_EQ(t.Minute, 45);
    EXPECT_EQ(t.Second, 30);
    EXPECT_EQ(t.Milliseconds, 0);

    // The calendar moves with the stepped clock, across the day and the month.
    OSAdvanceClock(OSMillisecondsToTicks((10 * 3600 + 14 * 60 + 29) * 1000LL + 1250) +
                   OSMicrosecondsToTicks(7));
    // 13:45:30 plus 10:14:29 is 23:59:59, and the further 1250 ms end 250 ms past midnight on the
    // 4th.
    t = KESTRA::System::GetTime(true);
    EXPECT_EQ(t.Year, 2009);
    EXPECT_EQ(t.Month, 7);
    EXPECT_EQ(t.Day, 4);
    EXPECT_EQ(t.DayOfWeek, 6);
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    EXPECT_EQ(t.Milliseconds, 250);
    EXPECT_EQ(t.Microseconds, 7);
    EXPECT_EQ(KESTRA::System::eTime.Day, 4) << "the last reading is kept";

    OSCalendarTime december{};
    OSSetSteppedCalendar(1262303999); // 31 December 2009, 23:59:59
    OSTicksToCalendarTime(OSGetTime(), &december);
    // The platform calendar counts months and days of the year from 0, hence 11 and 364 for the
    // last day of December.
    EXPECT_EQ(december.mon, 11);
    EXPECT_EQ(december.yday, 364);
    OSUseSteppedClock(stepped);
}

} // namespace
