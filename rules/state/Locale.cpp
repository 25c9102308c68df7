/*
 * Turns numbers, money and strings into UTF-16 text in buffers the caller supplies, and fills them
 * into format texts with numbered placeholders. Format walks the format text and hands each
 * placeholder to its Param, which picks a number or currency format, falling back on the shared
 * defaults, and appends its text at the current position. A text that does not fit makes Format
 * fail; FormatCut and CopyCut shorten it instead.
 */
#include "rules/state/Locale.h"

#include <algorithm>

namespace Tenz::Locale
{

namespace
{

// The decimal digits of the value's magnitude, most significant first; the
// count. The sign is the caller's.
u32 Digits(s32 value, char16_t (&digits)[10])
{
    // Negating in unsigned arithmetic keeps the lowest s32 defined: -2147483648 gives 2147483648,
    // whose ten digits just fill the array.
    u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    char16_t reversed[10];
    u32 n = 0;
    // Runs at least once, so 0 yields the single digit "0".
    do
    {
        reversed[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (u32 i = 0; i < n; ++i)
        digits[i] = reversed[n - 1 - i];
    return n;
}

u32 Length(const char16_t* text)
{
    u32 n = 0;
    while (text != nullptr && text[n] != 0)
        ++n;
    return n;
}

// A text assembled within a fixed capacity; Put past it marks the text as
// overflowed and writes nothing.
struct Writer
{
    // Put never adds a terminator; whoever uses the writer keeps room for it.
    char16_t* out;
    u32 capacity;
    u32 length = 0;
    bool overflow = false;

    void Put(char16_t c)
    {
        if (length < capacity)
            out[length++] = c;
        else
            overflow = true;
    }
    void Put(const char16_t* text)
    {
        // A null text adds nothing, which lets a number without a suffix pass its null suffix
        // straight in.
        for (u32 i = 0; text != nullptr && text[i] != 0; ++i)
            Put(text[i]);
    }
};

// The longest grouped number, "-2,147,483,648", takes 14 units, so a symbol, a hard space and the
// terminator still fit.
constexpr u32 kNumberBuffer = 32;

// clang-format off
constexpr NormalNumberFormat s_CommaGroups(u',', 3);
constexpr NormalNumberFormat s_PointGroups(u'.', 3);
constexpr NormalNumberFormat s_SpaceGroups(kHardSpace, 3);
// A group size of 0 turns grouping off.
constexpr NormalNumberFormat s_NoGroups(0, 0);
constexpr char16_t s_SpacedK[] = {kHardSpace, u'K', 0};
constexpr char16_t s_SpacedM[] = {kHardSpace, u'M', 0};
constexpr CompressedNumberFormat s_PointKM(u'.', u"K", u"M");
constexpr CompressedNumberFormat s_CommaKM(u',', u"K", u"M");
constexpr CompressedNumberFormat s_CommaSpacedKM(u',', s_SpacedK, s_SpacedM);
constexpr CurrencyFormat s_Before(true, false);
constexpr CurrencyFormat s_BeforeSpaced(true, true);
constexpr CurrencyFormat s_AfterSpaced(false, true);
// clang-format on

} // namespace

const CountryFormatting g_EN_GB_CountryFormatting{&s_CommaGroups, &s_PointKM, &s_Before};
const CountryFormatting g_EN_US_CountryFormatting{&s_CommaGroups, &s_PointKM, &s_Before};
const CountryFormatting g_NL_NL_CountryFormatting{&s_PointGroups, &s_CommaKM, &s_BeforeSpaced};
const CountryFormatting g_FI_FI_CountryFormatting{&s_SpaceGroups, &s_CommaSpacedKM, &s_AfterSpaced};
const CountryFormatting g_FR_FR_CountryFormatting{&s_SpaceGroups, &s_CommaSpacedKM, &s_AfterSpaced};
const CountryFormatting g_DE_DE_CountryFormatting{&s_PointGroups, &s_CommaKM, &s_AfterSpaced};
const CountryFormatting g_ES_ES_CountryFormatting{&s_PointGroups, &s_CommaKM, &s_AfterSpaced};
const CountryFormatting g_ES_MX_CountryFormatting{&s_NoGroups, &s_PointKM, &s_Before};
const CountryFormatting g_SV_SE_CountryFormatting{&s_SpaceGroups, &s_CommaKM, &s_AfterSpaced};

const CurrencySymbol g_TenuraDollars_CurrencySymbol{u'~'};
const CurrencySymbol g_GBP_CurrencySymbol{u'\u00A3'};
const CurrencySymbol g_USD_CurrencySymbol{u'$'};
const CurrencySymbol g_EUR_CurrencySymbol{static_cast<char16_t>(0x80)};
const CurrencySymbol g_MXP_CurrencySymbol{u'$'};

const CountryFormatting* g_pDefaultCountryFormatting = &g_EN_US_CountryFormatting;
const INumberFormat* g_pDefaultNumberFormat = g_EN_US_CountryFormatting.m_pNormalNumberFormat;
const CurrencySymbol* g_pDefaultCurrencySymbol = &g_USD_CurrencySymbol;

// Has to be called after g_pDefaultCountryFormatting changes, or numbers keep the former grouping.
// The currency layout needs no such call, as FormatInto reads it from the country each time. The
// symbol goes back to the dollar whatever the country.
void SetupDefaultFormats()
{
    g_pDefaultNumberFormat = g_pDefaultCountryFormatting->GetNormalNumberFormat();
    g_pDefaultCurrencySymbol = &g_USD_CurrencySymbol;
}

bool NormalNumberFormat::Format(char16_t* out, u32 size, s32 value) const
{
    char16_t digits[10];
    const u32 n = Digits(value, digits);
    Writer w{out, size};
    if (value < 0)
        w.Put(u'-');
    for (u32 i = 0; i < n; ++i)
    {
        // A separator goes in where the digits left are a multiple of the group size: 1234567 gets
        // one with 6 and with 3 left, "1,234,567". The test on i keeps 123456 from starting with a
        // separator. Testing the group size first avoids a division by zero.
        if (m_SeparateEvery != 0 && i != 0 && (n - i) % m_SeparateEvery == 0)
            w.Put(m_Separator);
        w.Put(digits[i]);
    }
    // The writer may use the whole buffer, so the terminator's unit is checked here: "1,500" needs
    // a size of 6. On failure the buffer can hold part of the number, unterminated.
    if (w.overflow || w.length + 1 > size)
        return false;
    out[w.length] = 0;
    return true;
}

// Shortens without rounding: only trailing zeros of the fraction are dropped, so 1500 gives
// "1.5K", 2000 "2K" and 1234567 "1.234567M".
bool CompressedNumberFormat::Format(char16_t* out, u32 size, s32 value) const
{
    char16_t digits[10];
    const u32 n = Digits(value, digits);
    u32 fraction = 0;
    const char16_t* suffix = nullptr;
    // The digit count picks the unit: seven digits or more are millions, four to six thousands,
    // and fewer stay plain.
    if (n >= 7)
    {
        fraction = 6;
        suffix = m_MillionSuffix;
    }
    else if (n >= 4)
    {
        fraction = 3;
        suffix = m_ThousandSuffix;
    }
    u32 kept = fraction;
    // For 1500 the last two zeros go and the 5 stops the loop, leaving kept at 1. If it reaches 0,
    // no decimal point is written either.
    while (kept > 0 && digits[n - fraction + kept - 1] == u'0')
        --kept;
    // Built aside so that a failure leaves the caller's buffer untouched.
    char16_t text[kNumberBuffer];
    Writer w{text, kNumberBuffer};
    if (value < 0)
        w.Put(u'-');
    for (u32 i = 0; i < n - fraction; ++i)
        w.Put(digits[i]);
    if (kept > 0)
    {
        w.Put(m_DecimalPoint);
        for (u32 i = 0; i < kept; ++i)
            w.Put(digits[n - fraction + i]);
    }
    w.Put(suffix);
    if (w.overflow || w.length + 2 > size)
        return false;
    for (u32 i = 0; i < w.length; ++i)
        out[i] = text[i];
    out[w.length] = 0;
    return true;
}

bool CurrencyFormat::Format(char16_t* out, u32 size, const INumberFormat& numberFormat,
                            const CurrencySymbol& symbol, s32 value) const
{
    char16_t number[kNumberBuffer];
    // Size 0 is refused first, because size - 1 below would wrap to a huge capacity.
    if (size == 0 || !numberFormat.Format(number, kNumberBuffer, value) || Length(number) + 1 > size)
        return false;
    // Cut to size: the capacity leaves room for the terminator.
    Writer w{out, size - 1};
    if (m_Prefix)
    {
        // The minus sign belongs to the number, so -50 with a leading dollar reads "$-50".
        w.Put(symbol.m_Symbol);
        if (m_HardSpace)
            w.Put(kHardSpace);
        w.Put(number);
    }
    else
    {
        w.Put(number);
        if (m_HardSpace)
            w.Put(kHardSpace);
        w.Put(symbol.m_Symbol);
    }
    out[w.length] = 0;
    return true;
}

// Copies a text while resolving the two-character break, a backslash and an n: "Free\nParking"
// becomes "Free Parking" and "Free-\nParking" becomes "Free-Parking". Answers the position after
// the last unit written, without a terminator, or null when the text did not fit.
char16_t* Param::CopyInto(char16_t* out, u32 size, const char16_t* text)
{
    Writer w{out, size};
    for (u32 i = 0; text != nullptr && text[i] != 0; ++i)
    {
        // Looking one unit ahead stays within the text, since at worst it meets the terminator.
        if (text[i] == u'\\' && text[i + 1] == u'n')
        {
            // A hyphenated break joins the word; any other break is a space.
            if (i == 0 || text[i - 1] != u'-')
                w.Put(u' ');
            // Steps over the n; the loop's own increment then moves to the next unit.
            ++i;
            continue;
        }
        w.Put(text[i]);
    }
    return w.overflow ? nullptr : out + w.length;
}

char16_t* Param::FormatInto(char16_t* out, u32 size) const
{
    if (m_Kind == eKind::STRING)
        return CopyInto(out, size, m_Text);
    // Missing formats are looked up here, not when the Param is made, so a change of the defaults
    // also reaches Params made earlier.
    const INumberFormat* numberFormat = m_pNumberFormat != nullptr ? m_pNumberFormat : g_pDefaultNumberFormat;
    char16_t text[kNumberBuffer];
    if (m_Kind == eKind::INT)
    {
        if (!numberFormat->Format(text, kNumberBuffer, m_Value))
            return nullptr;
    }
    else
    {
        const CurrencyFormat* currency =
            m_pCurrencyFormat != nullptr ? m_pCurrencyFormat : g_pDefaultCountryFormatting->m_pCurrencyFormat;
        const CurrencySymbol* symbol =
            m_pCurrencySymbol != nullptr ? m_pCurrencySymbol : g_pDefaultCurrencySymbol;
        if (!currency->Format(text, kNumberBuffer, *numberFormat, *symbol, m_Value))
            return nullptr;
    }
    // Numbers go through the same copy as strings, which applies the room left in the caller's
    // buffer.
    return CopyInto(out, size, text);
}

Param StringParam(const char16_t* text)
{
    Param p;
    p.m_Kind = Param::eKind::STRING;
    p.m_Text = text;
    return p;
}

Param IntParam(s32 value, const INumberFormat* numberFormat)
{
    Param p;
    p.m_Kind = Param::eKind::INT;
    p.m_Value = value;
    p.m_pNumberFormat = numberFormat;
    return p;
}

Param MoneyParam(s32 value, const CurrencyFormat* currencyFormat, const CurrencySymbol* symbol,
                 const INumberFormat* numberFormat)
{
    Param p;
    p.m_Kind = Param::eKind::MONEY;
    p.m_Value = value;
    p.m_pCurrencyFormat = currencyFormat;
    p.m_pCurrencySymbol = symbol;
    p.m_pNumberFormat = numberFormat;
    return p;
}

// Placeholders are "%1" and up, one digit each, so "%10" is the first parameter followed by a 0.
// They may repeat or leave parameters unused. There is no escape for a percent sign: "%%" and a
// percent sign at the end fail. On failure the buffer may hold an unterminated part.
bool Format(char16_t* out, u32 size, const char16_t* format, std::span<const Param> params)
{
    if (params.size() > kMaxParams || format == nullptr || out == nullptr || size == 0)
        return false;
    // The terminator's unit is kept back from every write.
    const u32 capacity = size - 1;
    u32 length = 0;
    for (u32 i = 0; format[i] != 0; ++i)
    {
        if (format[i] == u'%')
        {
            // Unsigned, so that "%0" and any character below "1" fail too.
            const u32 index = static_cast<u32>(format[i + 1]) - u'1';
            if (format[i + 1] == 0 || index >= params.size())
                return false;
            // The parameter's text is written straight to its place and not scanned again, so a
            // percent sign in a name stays as it is.
            char16_t* end = params[index].FormatInto(out + length, capacity - length);
            if (end == nullptr)
                return false;
            length = static_cast<u32>(end - out);
            ++i;
            continue;
        }
        if (length >= capacity)
            return false;
        out[length++] = format[i];
    }
    out[length] = 0;
    return true;
}

bool FormatCut(char16_t* out, u32 size, const char16_t* format, std::span<const Param> params)
{
    if (out == nullptr || size == 0)
        return false;
    // Filling a separate buffer first lets the result exceed the caller's size and be cut there. A
    // result longer than kMaxCutLength still fails, and the caller's buffer then stays unchanged.
    char16_t filled[kMaxCutLength + 1];
    if (!Format(filled, kMaxCutLength + 1, format, params))
        return false;
    CopyCut(out, size, filled);
    return true;
}

void CopyCut(char16_t* out, u32 size, const char16_t* text)
{
    u32 length = 0;
    // Written as length + 1 so that size 0 does not wrap; nothing is written then. With size 4,
    // "Board" stops at "Boa".
    while (text != nullptr && length + 1 < size && text[length] != 0)
        ++length;
    // A high surrogate whose low half was cut off goes too.
    if (length > 0 && text[length] != 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    std::copy(text, text + length, out);
    // Zeroes the whole rest of the buffer, which also terminates the text, as length stays below
    // size.
    std::fill(out + length, out + size, char16_t{0});
}

} // namespace Tenz::Locale
