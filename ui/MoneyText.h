// An amount of money (or a count) as the game screens show it: the locale's
// money (or number) text, held to the 32-bit range. Main thread only (the locale's formats).
#pragma once

#include "rules/state/Locale.h"
#include "rules/state/Money.h"

namespace Entities
{

struct MoneyText
{
    static constexpr u32 kChars = 64;
    char16_t text[kChars] = {};
};

// A parameter's text, empty when it does not fit.
inline MoneyText FormatParam(const Tenz::Locale::Param& param)
{
    MoneyText text;
    char16_t* end = param.FormatInto(text.text, MoneyText::kChars - 1);
    if (end != nullptr)
        *end = 0;
    else
        text.text[0] = 0;
    return text;
}

inline MoneyText FormatMoney(s64 amount)
{
    return FormatParam(Tenz::Locale::MoneyParam(Tenz::SaturateS32(amount)));
}

// A count as the game screens show it: the locale's number text, held to the
// 32-bit range.
inline MoneyText FormatNumber(s64 value)
{
    return FormatParam(Tenz::Locale::IntParam(Tenz::SaturateS32(value)));
}

} // namespace Entities
