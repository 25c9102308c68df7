// Date: two broken-down clocks (local and UTC) from the host's real-time
// clock and their whole-hour difference; getters read fields, setters write
// one clock and derive the other.
#include <cstdio>
#include <cstdlib>

#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"

namespace
{

// Indexed by getDayOfWeek's answer, so Sunday must stay first.
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// quirk: July is "Jly"
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jly", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Floor modulo for a positive divisor.
s64 Mod(s64 a, s64 n)
{
    // The remainder takes the sign of the dividend: -3 % 7 is -3, which becomes 4 here.
    const s64 r = a % n;
    return r < 0 ? r + n : r;
}

s32 Clamp32(s64 v)
{
    // Scripts can store any 32-bit value in a field, so sums are made in 64 bits and pinned to the
    // s32 range here instead of overflowing. The lower limit is a subtraction because 2147483648
    // does not fit an int literal.
    return v > 2147483647 ? 2147483647 : (v < -2147483647 - 1 ? -2147483647 - 1 : static_cast<s32>(v));
}

// The method objects are shared, so pThis need not be a Date: the kind is tested before the cast,
// and the callers answer undefined for null.
KyvDate* DateOf(KyvValue* pThis)
{
    return pThis && pThis->GetKind() == KyvVFT_Date && pThis->getIsDefined() ? static_cast<KyvDate*>(pThis)
                                                                             : nullptr;
}

enum Field
{
    kSecond,
    kMinute,
    kHour,
    kDay,
    kDate,
    kMonth,
    kYear,
    kHundredths,
};

// Answers a reference so that the getters and setters share one mapping from field to clock
// member.
s32& FieldOf(KyvSysClock& c, Field f)
{
    switch (f)
    {
    case kSecond:
        return c.Second;
    case kMinute:
        return c.Minute;
    case kHour:
        return c.Hour;
    case kDay:
        return c.Day;
    case kDate:
        return c.Date;
    case kMonth:
        return c.Month;
    case kYear:
        return c.Year;
    default:
        return c.Hundredths;
    }
}

template <Field F, bool Utc> KyvValue* Get(KyvValue* pThis, int)
{
    KyvDate* d = DateOf(pThis);
    if (!d)
        return gpUndefinedValue;
    return KyvNewInt(FieldOf(Utc ? d->mTMU : d->mTM, F));
}

// Works the weekday out from year, month and date instead of reading the clock's Day, which
// neither the setters nor setDates update.
template <bool Utc> KyvValue* GetDay(KyvValue* pThis, int)
{
    KyvDate* d = DateOf(pThis);
    if (!d)
        return gpUndefinedValue;
    const KyvSysClock& c = Utc ? d->mTMU : d->mTM;
    const s32 day = getDayOfWeek(c.Year, c.Month, c.Date);
    return KyvNewInt(day < 0 ? 0 : day);
}

KyvValue* GetYear(KyvValue* pThis, int)
{
    KyvDate* d = DateOf(pThis);
    // 2008 answers 108. The subtraction is done in 64 bits because a script may have stored a year
    // near the s32 minimum.
    return d ? KyvNewInt(Clamp32(static_cast<s64>(d->mTM.Year) - 1900)) : gpUndefinedValue;
}

KyvValue* GetTime(KyvValue*, int)
{
    // quirk: a Date keeps no time value
    return KyvNewInt(0);
}

KyvValue* GetTimezoneOffset(KyvValue* pThis, int)
{
    KyvDate* d = DateOf(pThis);
    if (!d)
        return gpUndefinedValue;
    // quirk: never negative, whichever side of UTC the clock is
    const s64 diff = d->hourDiff;
    // An hourDiff of -5 answers 300. Both the negation and the product need the 64-bit diff to
    // stay clear of overflow.
    return KyvNewInt(Clamp32((diff < 0 ? -diff : diff) * 60));
}

// Writes the fields given (one, or up to three for the full-year setters)
// into one clock and derives the other.
template <Field F, bool Utc, int MaxArgs = 1> KyvValue* Set(KyvValue* pThis, int nParams)
{
    KyvDate* d = DateOf(pThis);
    if (!d || nParams < 1)
        return gpUndefinedValue;
    KyvSysClock& c = Utc ? d->mTMU : d->mTM;
    // The value is stored unchecked and the carry shows in the other clock alone: with hourDiff 1,
    // setHours(25) leaves the local hour at 25, while UTC becomes hour 0 of the next day.
    FieldOf(c, F) = KyvArg(0)->toInteger();
    // For setFullYear(2008, 1, 29) the year, month and date are all written before the other clock
    // is derived, so the derivation never sees a half-changed date.
    if (MaxArgs > 1 && nParams >= 2)
        c.Month = KyvArg(1)->toInteger();
    if (MaxArgs > 2 && nParams >= 3)
        c.Date = KyvArg(2)->toInteger();
    // Local time is UTC plus hourDiff and setDates subtracts its diff, so going from UTC to local
    // passes the negated difference. The negation is 64-bit because the s32 minimum has no
    // positive counterpart.
    if (Utc)
        setDates(d->mTMU, d->mTM, Clamp32(-static_cast<s64>(d->hourDiff)));
    else
        setDates(d->mTM, d->mTMU, d->hourDiff);
    return KyvNewInt(0);
}

// Leaves both clocks as they are, whatever the argument.
KyvValue* SetTime(KyvValue*, int)
{
    return KyvNewInt(0);
}

KyvValue* ToString(KyvValue* pThis, int)
{
    KyvDate* d = DateOf(pThis);
    if (!d)
        return gpUndefinedValue;
    JxStringC text;
    if (!d->toString(text))
        return nullptr;
    return KyvString::Create(text);
}

KyvValue* Utc(KyvValue*, int)
{
    return gpUndefinedValue;
}

// Row order is the numbering DateMembersIndex answers, and each row shares its index with sSlots.
// Moving a row or inserting one before the end changes the published numbers.
constexpr KyvMethodRow kMethods[] = {
    {"getDate", Get<kDate, false>},
    {"getDay", GetDay<false>},
    {"getFullYear", Get<kYear, false>},
    {"getHours", Get<kHour, false>},
    {"getMilliseconds", Get<kHundredths, false>},
    {"getMinutes", Get<kMinute, false>},
    {"getMonth", Get<kMonth, false>},
    {"getSeconds", Get<kSecond, false>},
    {"getTime", GetTime},
    {"getTimezoneOffset", GetTimezoneOffset},
    {"getUTCDate", Get<kDate, true>},
    {"getUTCDay", GetDay<true>},
    {"getUTCFullYear", Get<kYear, true>},
    {"getUTCHours", Get<kHour, true>},
    {"getUTCMilliseconds", Get<kHundredths, true>},
    {"getUTCMinutes", Get<kMinute, true>},
    {"getUTCMonth", Get<kMonth, true>},
    {"getUTCSeconds", Get<kSecond, true>},
    {"getYear", GetYear},
    {"setDate", Set<kDate, false>},
    {"setFullYear", Set<kYear, false, 3>},
    {"setHours", Set<kHour, false>},
    {"setMilliseconds", Set<kHundredths, false>},
    {"setMinutes", Set<kMinute, false>},
    {"setMonth", Set<kMonth, false>},
    {"setSeconds", Set<kSecond, false>},
    {"setTime", SetTime},
    {"setUTCDate", Set<kDate, true>},
    {"setUTCFullYear", Set<kYear, true, 3>},
    {"setUTCHours", Set<kHour, true>},
    {"setUTCMilliseconds", Set<kHundredths, true>},
    {"setUTCMinutes", Set<kMinute, true>},
    {"setUTCMonth", Set<kMonth, true>},
    {"setUTCSeconds", Set<kSecond, true>},
    {"setYear", Set<kYear, false>},
    {"toString", ToString},
    {"UTC", Utc},
};
KyvNativeFunction* sSlots[std::size(kMethods)] = {};

} // namespace

int DateMembersIndex(const JxStringC& name)
{
    return KyvFindMethod(kMethods, name, false) + 1;
}

bool dateIsYearLeap(s32 year)
{
    // 2008 and 2000 are leap years, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Months count from 0, so 1 is February and 3, 5, 8 and 10 are the months of 30 days. A month
// outside 0-11 gets 31.
s32 dateGetNumDaysInMonth(s32 month, s32 year)
{
    if (month == 1)
        return dateIsYearLeap(year) ? 29 : 28;
    if (month == 3 || month == 5 || month == 8 || month == 10)
        return 30;
    return 31;
}

// Doomsday method: find the weekday d that the year's anchor dates share, then count from the
// month's anchor date to the day. For 1 January 2008 the century gives 2, so d = (2 + 8 + 2) mod 7
// = 5. January's anchor is 32 in a leap year, day 1 is lifted to 36, and (36 - 32 + 5) mod 7 = 2,
// a Tuesday.
s32 getDayOfWeek(s32 year, s32 month, s32 day)
{
    if (month < 0 || month > 11 || day < 1 || day > 31 || year < 0)
        return -1;
    // Anchor weekdays of the centuries from 1900, 2000, 2100 and 2200; the Gregorian calendar
    // repeats them every 400 years.
    static constexpr s32 kAnchors[4] = {3, 2, 0, 5};
    static constexpr s32 kDoomsdays[12] = {31, 28, 7, 4, 9, 6, 11, 8, 5, 10, 7, 12};
    const s32 c = year / 100;
    // Centuries before 1900 count backwards through the same cycle: 18 gives 4 - 1 = 3. The outer
    // modulo turns the 4 that century 15 yields into 0.
    const s32 index = c >= 19 ? (c - 19) % 4 : (4 - ((19 - c) % 4)) % 4;
    s32 m = kDoomsdays[month];
    if (month <= 1 && dateIsYearLeap(year))
        ++m;
    const s32 y = year % 100;
    const s32 q = static_cast<s32>(static_cast<float>(y) * 0.25f);
    const s64 d = Mod(kAnchors[index] + y + q, 7);
    // A day before the anchor moves on by whole weeks to one of the seven days after it, which
    // keeps its weekday and makes k - m positive.
    const s64 k = day < m ? m - Mod(m - day, 7) + 7 : day;
    return static_cast<s32>(Mod(Mod(k - m, 7) + d, 7));
}

namespace
{
// One day, month or year on (or back); a field a script set to the end of
// its range stays there.
s32 Step(s32& field, s32 by)
{
    field = Clamp32(static_cast<s64>(field) + by);
    return field;
}
} // namespace

// The hour may carry one day at most, which is enough while source.Hour less diff lies from -24 to
// 47. With diff 1, hour 0 on 1 January 2008 gives -1, so hour 23 on 31 December 2007. Day is not
// written.
void setDates(const KyvSysClock& source, KyvSysClock& target, s32 diff)
{
    target.Year = source.Year;
    target.Month = source.Month;
    target.Date = source.Date;
    s64 hour = static_cast<s64>(source.Hour) - diff;
    if (hour >= 24)
    {
        hour = Mod(hour, 24);
        // Tested against the length of the month being left, before Month and Year move on.
        if (Step(target.Date, 1) > dateGetNumDaysInMonth(target.Month, target.Year))
        {
            target.Date = 1;
            if (Step(target.Month, 1) > 11)
            {
                target.Month = 0;
                Step(target.Year, 1);
            }
        }
    }
    else if (hour < 0)
    {
        hour += 24;
        if (Step(target.Date, -1) < 1)
        {
            if (Step(target.Month, -1) < 0)
            {
                target.Month = 11;
                Step(target.Year, -1);
            }
            // Must follow the month and year steps, as the length wanted is that of the month just
            // entered: a day back from 1 March 2008 lands on 29 February.
            target.Date = dateGetNumDaysInMonth(target.Month, target.Year);
        }
    }
    target.Hour = Clamp32(hour);
    target.Minute = source.Minute;
    target.Second = source.Second;
    target.Hundredths = source.Hundredths;
}

KyvDate::KyvDate() : KyvObject(KyvVFT_Date, 8) {}

KyvDate* KyvDate::Create(s32 year, s32 month, s32 date, s32 hour, s32 minute, s32 second, s32 millisecond)
{
    KyvDate* d = new KyvDate();
    if (!d)
        return nullptr;
    // Without a host clock both clocks keep their zero fields and hourDiff comes out as 0.
    if (gKyvFuncs.pfnGetRealTimeClock)
    {
        gKyvFuncs.pfnGetRealTimeClock(&d->mTM, true);
        gKyvFuncs.pfnGetRealTimeClock(&d->mTMU, false);
    }
    // quirk: the difference looks only at the day of the month and the hour
    const s64 local = d->mTM.Hour, utc = d->mTMU.Hour;
    // Local hour 0 on the 2nd against UTC hour 23 on the 1st gives (24 - 23) + 0 = 1; local hour
    // 20 on the 1st against UTC hour 1 on the 2nd gives 20 - 25 = -5.
    if (d->mTM.Date > d->mTMU.Date)
        d->hourDiff = Clamp32((24 - utc) + local);
    else if (d->mTM.Date == d->mTMU.Date)
        d->hourDiff = Clamp32(local - utc);
    else
        d->hourDiff = Clamp32(local - (utc + 24));
    // The given fields go in after hourDiff is taken. Written earlier, they would be compared with
    // the host's present UTC time and spoil the difference.
    if (year != -1)
        d->mTM.Year = year;
    if (month != -1)
        d->mTM.Month = month;
    if (date != -1)
        d->mTM.Date = date;
    if (hour != -1)
        d->mTM.Hour = hour;
    if (minute != -1)
        d->mTM.Minute = minute;
    if (second != -1)
        d->mTM.Second = second;
    if (millisecond != -1)
        d->mTM.Hundredths = millisecond;
    // Replaces the UTC fields read from the host, so that they match the local fields given.
    setDates(d->mTM, d->mTMU, d->hourDiff);
    return d;
}

KyvValue* KyvDate::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    // A name outside the table gives row -1 and goes on to the object's own members.
    if (pName)
        if (KyvNativeFunction* fn = KyvRowMethod(kMethods, sSlots, DateMembersIndex(*pName) - 1))
            return fn;
    return KyvObject::objectMemberLookup(pThis, pName);
}

bool KyvDate::toString(JxStringC& out) const
{
    const KyvSysClock& c = mTM;
    const s32 day = getDayOfWeek(c.Year, c.Month, c.Date);
    const bool monthOk = c.Month >= 0 && c.Month <= 11;
    const s64 diff = hourDiff;
    const s64 absDiff = diff < 0 ? -diff : diff;
    // Five numbers of up to 11 characters, a ten-digit difference and the fixed text come to under
    // 90 characters, so extreme stored fields still fit.
    char buf[160];
    // The difference is printed as two digits followed by a literal 00: 1 gives +0100 and -5 gives
    // -0500.
    std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02lld00 %d",
                  day < 0 ? "???" : kDayNames[day], monthOk ? kMonthNames[c.Month] : "???", c.Date, c.Hour,
                  c.Minute, c.Second, diff < 0 ? '-' : '+', static_cast<long long>(absDiff), c.Year);
    out = buf;
    return true;
}

void KyvDate::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sSlots, static_cast<int>(std::size(sSlots)));
}
