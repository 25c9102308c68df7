// An amount of money as the game screens show it: the locale's money text,
// held to the 32-bit range. Main thread only (the locale's formats).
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

inline MoneyText FormatMoney(s64 amount)
{
    MoneyText money;
    const Tenz::Locale::Param param = Tenz::Locale::MoneyParam(Tenz::SaturateS32(amount));
    char16_t* end = param.FormatInto(money.text, MoneyText::kChars - 1);
    if (end != nullptr)
        *end = 0;
    else
        money.text[0] = 0;
    return money;
}

} // namespace Entities
