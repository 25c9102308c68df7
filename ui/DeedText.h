// The title deed's texts the game screens share: the building costs line and
// the base rent headed as a rent. Main thread only (the locale's formats and
// the string manager).
#pragma once

#include <algorithm>
#include <iterator>

#include "rules/state/Locale.h"
#include "rules/state/TQPropertyTile.h"
#include "text/StringManager.h"

namespace Entities
{

inline constexpr u32 kDeedChars = 1000;

// The level that is a hotel on the street (a level the board left unset is
// the top one).
inline s32 HotelLevel(const cTQPropertyTile& tile)
{
    return std::clamp(tile.m_LockLevel, 1, cTQPropertyTile::kTopLevel);
}

// "Houses cost ..., a hotel ... plus n houses" into out (kDeedChars); empty
// when the text does not format.
inline void FormatDeedBuildingCosts(const cTQPropertyTile& tile, char16_t (&out)[kDeedChars])
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    const s32 housesToHotel = HotelLevel(tile) - 1;
    const Tenz::Locale::Param house = Tenz::Locale::MoneyParam(tile.GetHouseCost());
    const Tenz::Locale::Param hotel = Tenz::Locale::MoneyParam(tile.GetHotelCost());
    const bool formatted =
        housesToHotel > 1
            ? Tenz::Locale::Format(out, kDeedChars, strings.GetString("T_DEED_HOTEL_HOUSE_COST"),
                                   {house, hotel, Tenz::Locale::IntParam(housesToHotel)})
            : Tenz::Locale::Format(out, kDeedChars, strings.GetString("T_DEED_HOTEL_HOUSE_COST_ONE"),
                                   {house, hotel});
    if (!formatted)
        out[0] = 0;
}

// "RENT" and the rent after a blank, into out; the rent alone when it does
// not fit.
template <u32 Size> void FormatHeadedRent(const char16_t* rent, char16_t (&out)[Size])
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    if (Tenz::Locale::Format(
            out, Size, u"%1 %2",
            {Tenz::Locale::StringParam(strings.GetString("T_RentCaps")), Tenz::Locale::StringParam(rent)}))
        return;
    u32 i = 0;
    for (; rent != nullptr && rent[i] != 0 && i + 1 < Size; ++i)
        out[i] = rent[i];
    out[i] = 0;
}

} // namespace Entities
