// An amount of money as the game screens show it: the locale's money text,
// held to the 32-bit range; and the same for game money always in the game's
// own sign, and for a plain number in the country's digit grouping. Main
// thread only (the locale's formats).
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

// The parameter's text, empty when it cannot be formatted.
inline MoneyText FormatParam(const Tenz::Locale::Param& param)
{
    MoneyText money;
    char16_t* end = param.FormatInto(money.text, MoneyText::kChars - 1);
    if (end != nullptr)
        *end = 0;
    else
        money.text[0] = 0;
    return money;
}

inline MoneyText FormatMoney(s64 amount)
{
    return FormatParam(Tenz::Locale::MoneyParam(Tenz::SaturateS32(amount)));
}

// Game money: the game's sign whatever the country's.
inline MoneyText FormatGameMoney(s64 amount)
{
    return FormatParam(Tenz::Locale::MoneyParam(Tenz::SaturateS32(amount), nullptr,
                                                &Tenz::Locale::g_TenuraDollars_CurrencySymbol));
}

inline MoneyText FormatNumber(s64 amount)
{
    return FormatParam(Tenz::Locale::IntParam(Tenz::SaturateS32(amount)));
}

} // namespace Entities
