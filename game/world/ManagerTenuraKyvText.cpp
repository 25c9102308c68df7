// The UI manager's money, number and text conversions.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/world/ManagerTenuraKyv.h"
#include "streaming/StreamingGameServices.h"

namespace Entities
{
namespace
{

// GroupSeparator hands out a view of this constant, so it has to be an object with static lifetime
// and not a local.
constexpr char16_t kNoBreakSpace = u'\u00A0';
constexpr std::u16string_view kNegativeColour = u"\\Cf8323e";
constexpr u32 kGroupDigits = 3;

enum class eCountry : u8
{
    Other,
    EnglishGB,
    EnglishUS,
    Dutch,
    French,
    German,
    Italian,
    Spanish,
};

// A null locale takes the streaming language, and Other if that is null too. The comparison is
// exact and case-sensitive, so "en-gb" falls through to Other.
eCountry CountryOf(const char* locale)
{
    if (locale == nullptr)
        locale = VOQ::GetStreamingLanguage();
    if (locale == nullptr)
        return eCountry::Other;
    static constexpr struct
    {
        const char* code;
        eCountry country;
    } kCountries[] = {
        {"EN-GB", eCountry::EnglishGB}, {"EN-US", eCountry::EnglishUS}, {"NL-NL", eCountry::Dutch},
        {"FR-FR", eCountry::French},    {"DE-DE", eCountry::German},    {"IT-IT", eCountry::Italian},
        {"ES-ES", eCountry::Spanish},
    };
    for (const auto& entry : kCountries)
        if (std::strcmp(locale, entry.code) == 0)
            return entry.country;
    return eCountry::Other;
}

// The digits of |amount| (INT_MIN included).
std::u16string Digits(s32 amount, s64& magnitude)
{
    // Widened to 64 bits before negating, because the positive of INT_MIN does not fit an s32:
    // -2147483648 gives magnitude 2147483648.
    magnitude = amount < 0 ? -static_cast<s64>(amount) : amount;
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(magnitude));
    // A negative length from snprintf counts as zero, so a failed format yields empty text and not
    // an invalid range.
    return std::u16string(digits, digits + (length > 0 ? length : 0));
}

// The grouping separator the country's money and numbers use; empty for none.
std::u16string_view GroupSeparator(eCountry country)
{
    switch (country)
    {
    case eCountry::EnglishGB:
    case eCountry::EnglishUS:
        return u",";
    case eCountry::Dutch:
    case eCountry::German:
    case eCountry::Italian:
        return u".";
    case eCountry::French:
        return std::u16string_view(&kNoBreakSpace, 1);
    default:
        return {};
    }
}

// Callers run this last, so the minus stands before the money sign and is never counted as a digit
// when grouping.
std::u16string Signed(s32 amount, std::u16string text)
{
    return amount < 0 ? u"-" + text : text;
}

} // namespace

// Builds the text from the inside out: bare digits, separators, money sign, then the minus. For
// example -1234567 in "EN-US" becomes "1234567", "1,234,567", "$1,234,567" and finally
// "-$1,234,567".
std::u16string ManagerTenuraKyv::FormatMoney(s32 amount, const char* locale, bool compress,
                                             bool forceTenuraMoneySymbol)
{
    const eCountry country = CountryOf(locale);
    s64 magnitude = 0;
    std::u16string text = Digits(amount, magnitude);
    // Dutch groups only amounts of five digits or more.
    const bool group = !compress && (country != eCountry::Dutch || magnitude >= 10000);
    // Spanish and unlisted languages have an empty separator, which InsertSeparators takes as
    // nothing to do, so their digits stay together even without compress.
    if (group)
        InsertSeparators(text, kGroupDigits, GroupSeparator(country));
    const std::u16string noBreak(1, kNoBreakSpace);
    switch (country)
    {
    case eCountry::EnglishUS:
        text = (forceTenuraMoneySymbol ? u"~" : u"$") + text;
        break;
    case eCountry::Dutch:
    case eCountry::Italian:
        text = u"~" + noBreak + text;
        break;
    case eCountry::French:
        text += u" ~";
        break;
    case eCountry::German:
    case eCountry::Spanish:
        text += noBreak + u"~";
        break;
    default:
        text = u"~" + text;
        break;
    }
    return Signed(amount, std::move(text));
}

std::u16string ManagerTenuraKyv::FormatNumbers(s32 amount, const char* locale)
{
    const eCountry country = CountryOf(locale);
    s64 magnitude = 0;
    std::u16string text = Digits(amount, magnitude);
    // Dutch numbers group above 10000 (money from 10000 on).
    if (country != eCountry::Dutch || magnitude > 10000)
        InsertSeparators(text, kGroupDigits, GroupSeparator(country));
    return Signed(amount, std::move(text));
}

std::u16string ManagerTenuraKyv::GetNumericSeparator(const char* locale)
{
    const eCountry country = CountryOf(locale);
    if (country == eCountry::Spanish)
        return u" ";
    const std::u16string_view separator = GroupSeparator(country);
    return separator.empty() ? u"," : std::u16string(separator);
}

// Must be given digits alone, since a sign or symbol in the text would be counted as a digit.
void ManagerTenuraKyv::InsertSeparators(std::u16string& text, u32 digits, std::u16string_view separator)
{
    if (digits == 0 || separator.empty())
        return;
    const size_t length = text.size();
    std::u16string grouped;
    grouped.reserve(length + (length / digits) * separator.size());
    for (size_t i = 0; i < length; ++i)
    {
        // The characters still to come decide the place: for "1234567" in threes, separators go
        // before index 1 (6 left) and index 4 (3 left). The i > 0 test keeps "123456" from
        // starting with one.
        if (i > 0 && (length - i) % digits == 0)
            grouped.append(separator);
        grouped += text[i];
    }
    text = std::move(grouped);
}

bool ManagerTenuraKyv::BuildColoredNegativeNumberString(s32 value, std::string& out)
{
    char text[32];
    // %d writes its own minus after the colour escape, so -50 gives "\Cf8323e-50". The escape
    // repeats kNegativeColour in narrow form; change both together.
    std::snprintf(text, sizeof text, value < 0 ? "\\Cf8323e%d" : "%d", static_cast<int>(value));
    out = text;
    return value < 0;
}

bool ManagerTenuraKyv::BuildColoredNegativeNumberWString(s32 value, std::u16string& out)
{
    out = FormatMoney(value, nullptr, false, false);
    // Inserted after formatting, so the colour also covers the minus and the money sign.
    if (value < 0)
        out.insert(0, kNegativeColour);
    return value < 0;
}

// Works on single UTF-16 units, so a surrogate pair becomes two escapes. On null, out keeps its
// old content, unlike in ConvertAsciiToWide, which clears it first.
bool ManagerTenuraKyv::ConvertWideToAscii(const char16_t* in, std::string& out)
{
    if (in == nullptr)
        return false;
    out.clear();
    for (; *in != 0; ++in)
    {
        if (*in > 126)
        {
            // The escape is always six characters plus the terminator, as a char16_t needs at most
            // four hex digits: U+00E9 becomes "\X00e9".
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\X%04x", static_cast<unsigned>(*in));
            out += escape;
        }
        else
            out += static_cast<char>(*in);
    }
    return true;
}

bool ManagerTenuraKyv::ConvertAsciiToWide(const char* in, std::u16string& out)
{
    out.clear();
    if (in == nullptr)
        return false;
    constexpr size_t kEscapeChars = 6;
    const size_t length = std::strlen(in);
    for (size_t i = 0; i < length; ++i)
    {
        // Reading i + 1 is within bounds even at the last character, where it meets the
        // terminator.
        if (in[i] == '\\' && in[i + 1] == 'X')
        {
            if (length - i < kEscapeChars)
                break;
            out += static_cast<char16_t>(GetHexValueU32(in + i + 2, 4));
            // Skips five characters here and the loop's own increment takes the sixth.
            i += kEscapeChars - 1;
        }
        else
            out += static_cast<char16_t>(static_cast<unsigned char>(in[i]));
    }
    return true;
}

u32 ManagerTenuraKyv::GetHexValueU32(const char* text, u32 length)
{
    if (text == nullptr)
        return 0;
    // Copied into a zeroed buffer so that strtoul stops after length characters and does not run
    // on into the text behind the escape; it also stops at the first character that is no hex
    // digit.
    char digits[17] = {};
    for (u32 i = 0; i < length && i + 1 < sizeof digits && text[i] != 0; ++i)
        digits[i] = text[i];
    return static_cast<u32>(std::strtoul(digits, nullptr, 16));
}

} // namespace Entities
