#include "ui/DeedText.h"

#include "rules/state/Locale.h"
#include "text/StringManager.h"

namespace Entities
{

void FormatDeedBuildingCosts(const cTQPropertyTile& tile, char16_t (&out)[kDeedChars])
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

void FormatBaseRent(const cTQPropertyTile& tile, const char16_t* rent, char16_t* out, u32 size)
{
    if (size == 0)
        return;
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    if (tile.GetPropertyType() == ePT_Site &&
        Tenz::Locale::Format(
            out, size, u"%1 %2",
            {Tenz::Locale::StringParam(strings.GetString("T_RentCaps")), Tenz::Locale::StringParam(rent)}))
        return;
    u32 i = 0;
    for (; rent != nullptr && rent[i] != 0 && i + 1 < size; ++i)
        out[i] = rent[i];
    out[i] = 0;
}

} // namespace Entities
