// Number and money formatting for the game's 16-bit message texts.
//
// A message template holds "%1" ... "%9", each replaced by the text of that
// parameter: a text (StringParam), a number in a number format (IntParam) or
// an amount of money with a currency format and symbol (MoneyParam). Any other
// character after "%", or a "%" at the end, fails the whole format; there is
// no escape for a literal "%". Number formats group digits (NormalNumberFormat)
// or shorten large numbers with a thousands or millions suffix
// (CompressedNumberFormat).
//
// Every writer takes the size of its output in units and fails (false, or null
// for a parameter) instead of writing past it. The nine country formattings
// and five currency symbols are constant tables; the defaults are the United
// States formatting and the dollar. Parameters are small values passed by
// value in the engine's lists; a text parameter does not own its text. Main
// thread only (the defaults are plain variables).
#pragma once

#include <initializer_list>
#include <span>

#include "platform/os/OSTypes.h"

namespace Tenz::Locale
{

class INumberFormat
{
public:
    // The value as text and a terminator in out[0, size); false when it does
    // not fit.
    [[nodiscard]] virtual bool Format(char16_t* out, u32 size, s32 value) const = 0;

protected:
    ~INumberFormat() = default;
};

// Decimal digits with a separator between groups counted from the right (a
// group size of 0: no grouping); the sign is not a digit.
class NormalNumberFormat final : public INumberFormat
{
public:
    constexpr NormalNumberFormat(char16_t separator, u32 separateEvery)
        : m_Separator(separator), m_SeparateEvery(separateEvery)
    {
    }
    [[nodiscard]] bool Format(char16_t* out, u32 size, s32 value) const override;

    char16_t m_Separator;
    u32 m_SeparateEvery;
};

// Seven digits or more: the leading digits, the last six as a fraction and the
// millions suffix; four to six digits: the last three and the thousands
// suffix; fewer: the number as it is. Trailing zeros of the fraction are
// dropped, and the point with them when none is left.
class CompressedNumberFormat final : public INumberFormat
{
public:
    constexpr CompressedNumberFormat(char16_t decimalPoint, const char16_t* thousandSuffix,
                                     const char16_t* millionSuffix)
        : m_DecimalPoint(decimalPoint), m_ThousandSuffix(thousandSuffix), m_MillionSuffix(millionSuffix)
    {
    }
    // quirk: fails unless the text fits with two units to spare (one more than
    // its terminator needs).
    [[nodiscard]] bool Format(char16_t* out, u32 size, s32 value) const override;

    char16_t m_DecimalPoint;
    const char16_t* m_ThousandSuffix;
    const char16_t* m_MillionSuffix;
};

struct CurrencySymbol
{
    char16_t m_Symbol;
};

class CurrencyFormat
{
public:
    constexpr CurrencyFormat(bool prefix, bool hardSpace) : m_Prefix(prefix), m_HardSpace(hardSpace) {}
    // The amount in the number format (which must fit 31 units and, with its
    // terminator, in size), then the symbol before or after it, with a no-break
    // space between them when m_HardSpace; the whole is cut to size with its
    // terminator.
    [[nodiscard]] bool Format(char16_t* out, u32 size, const INumberFormat& numberFormat,
                              const CurrencySymbol& symbol, s32 value) const;

    bool m_Prefix;    // the symbol before the amount
    bool m_HardSpace; // a no-break space between symbol and amount
};

struct CountryFormatting
{
    const NormalNumberFormat* m_pNormalNumberFormat;
    const CompressedNumberFormat* m_pCompressedNumberFormat;
    const CurrencyFormat* m_pCurrencyFormat;

    [[nodiscard]] const NormalNumberFormat* GetNormalNumberFormat() const { return m_pNormalNumberFormat; }
};

inline constexpr char16_t kHardSpace = u'\u00A0';

extern const CountryFormatting g_EN_GB_CountryFormatting;
extern const CountryFormatting g_EN_US_CountryFormatting;
extern const CountryFormatting g_NL_NL_CountryFormatting;
extern const CountryFormatting g_FI_FI_CountryFormatting;
extern const CountryFormatting g_FR_FR_CountryFormatting;
extern const CountryFormatting g_DE_DE_CountryFormatting;
extern const CountryFormatting g_ES_ES_CountryFormatting;
extern const CountryFormatting g_ES_MX_CountryFormatting;
extern const CountryFormatting g_SV_SE_CountryFormatting;

extern const CurrencySymbol g_TenuraDollars_CurrencySymbol; // "~", the game's own money
extern const CurrencySymbol g_GBP_CurrencySymbol;
extern const CurrencySymbol g_USD_CurrencySymbol;
// quirk: the euro is the code 0x80, which only a font that maps it draws.
extern const CurrencySymbol g_EUR_CurrencySymbol;
extern const CurrencySymbol g_MXP_CurrencySymbol;

extern const CountryFormatting* g_pDefaultCountryFormatting;
extern const INumberFormat* g_pDefaultNumberFormat;
extern const CurrencySymbol* g_pDefaultCurrencySymbol;

// Sets the default number format from the default country formatting and the
// default symbol to the dollar, as a game set-up does.
void SetupDefaultFormats();

// One parameter of a message.
class Param
{
public:
    enum class eKind : u8
    {
        STRING = 0,
        INT = 1,
        MONEY = 2,
    };

    // Writes the parameter's text at out (no terminator), at most size units;
    // answers the end of what it wrote, null when it does not fit or the
    // parameter cannot be formatted.
    [[nodiscard]] char16_t* FormatInto(char16_t* out, u32 size) const;
    // Copies text (null: nothing) to out within size units, a backslash and
    // "n" becoming one space, or nothing after a "-"; no terminator. Null when
    // it does not fit.
    [[nodiscard]] static char16_t* CopyInto(char16_t* out, u32 size, const char16_t* text);

    eKind m_Kind = eKind::STRING;
    const char16_t* m_Text = nullptr; // STRING (not owned)
    s32 m_Value = 0;                  // INT, MONEY
    const INumberFormat* m_pNumberFormat = nullptr;
    const CurrencyFormat* m_pCurrencyFormat = nullptr;
    const CurrencySymbol* m_pCurrencySymbol = nullptr;
};

[[nodiscard]] Param StringParam(const char16_t* text);
// The value in the default number format unless another is given.
[[nodiscard]] Param IntParam(s32 value, const INumberFormat* numberFormat = nullptr);
// The value as money: the default country's currency format and number
// format and the default symbol unless others are given.
[[nodiscard]] Param MoneyParam(s32 value, const CurrencyFormat* currencyFormat = nullptr,
                               const CurrencySymbol* symbol = nullptr,
                               const INumberFormat* numberFormat = nullptr);

inline constexpr u32 kMaxParams = 9;

// Fills the template into out (size units, the terminator included); false
// for more than kMaxParams parameters, a null template, a "%" not followed by
// "1" to the parameter count, a parameter that fails, or an output that does
// not fit. On failure out holds no more than size units and may be partly
// written.
[[nodiscard]] bool Format(char16_t* out, u32 size, const char16_t* format, std::span<const Param> params);
[[nodiscard]] inline bool Format(char16_t* out, u32 size, const char16_t* format,
                                 std::initializer_list<Param> params)
{
    return Format(out, size, format, std::span<const Param>(params.begin(), params.size()));
}

// Copies text into out (size units, at least 1): a text longer than size - 1
// units is cut to them, never between the two units of a surrogate pair; the
// rest of out is zeros. A null text copies as empty.
void CopyCut(char16_t* out, u32 size, const char16_t* text);

// As Format, but a filled text longer than out is cut as CopyCut cuts; false only where
// Format fails for a reason other than the length (or the filled text passes
// kMaxCutLength units).
inline constexpr u32 kMaxCutLength = 1024;
[[nodiscard]] bool FormatCut(char16_t* out, u32 size, const char16_t* format, std::span<const Param> params);

} // namespace Tenz::Locale
