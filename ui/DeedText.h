// The title deed's texts and values the game screens share: the building
// costs line, the base rent (a street's headed as a rent) and the value a
// square other than a property shows. Main thread only (the locale's formats
// and the string manager).
#pragma once

#include <algorithm>

#include "rules/state/TQPropertyTile.h"
#include "rules/state/TenuraProfile.h"
#include "ui/MoneyText.h"

namespace Tenz
{
class cTQCGameState;
}

namespace Entities
{

inline constexpr u32 kDeedChars = 1000;

// The level that is a hotel on the street (a level the board left unset is
// the top one).
inline s32 HotelLevel(const cTQPropertyTile& tile)
{
    return std::clamp(tile.m_LockLevel, 1, cTQPropertyTile::kTopLevel);
}

// "Houses cost ..., a hotel ... plus n houses" into out; empty when the text
// does not format.
void FormatDeedBuildingCosts(const cTQPropertyTile& tile, char16_t (&out)[kDeedChars]);

// The deed's base rent into out (size characters, the terminator included):
// a street's headed "RENT" and the rent after a blank, any other's (or one
// where that does not fit) the rent alone.
void FormatBaseRent(const cTQPropertyTile& tile, const char16_t* rent, char16_t* out, u32 size);
template <u32 Size>
void FormatBaseRent(const cTQPropertyTile& tile, const char16_t* rent, char16_t (&out)[Size])
{
    FormatBaseRent(tile, rent, out, Size);
}

// A property's six rents as money texts, the first one also as the deed's
// rent line (FormatBaseRent).
struct DeedRents
{
    static constexpr u32 kLineChars = MoneyText::kChars * 2;
    MoneyText rents[cTQPropertyTile::kNumLevels];
    char16_t line[kLineChars] = {};
};
[[nodiscard]] DeedRents FormatDeedRents(const cTQPropertyTile& tile);

// The value a deed shows for a square that is no property: Go's salary times
// its multiplier, free parking's payout (the tax pot when the payout is
// negative), a tax square's tax (the luxury tax, or the income tax of the
// player whose turn it is under the rule set's income-tax rule, a percentage
// of the worth rounded half up); 0 for any other square or without rules.
[[nodiscard]] s64 DeedSquareValue(const Tenz::cTQCGameState& game,
                                  const cTenuraProfile::ClassicRuleSet* rules, const cTQTile& tile);

} // namespace Entities
