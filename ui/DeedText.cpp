/*
 * Turns a tile's data into what its deed shows, reading prices, rents and rules afresh on each
 * call and keeping no state. FormatDeedRents makes the money texts and passes the first through
 * FormatBaseRent for the headed line; the building costs and the square value stand alone. Text
 * goes into buffers the caller owns, and a failed format leaves an empty or plainer text there.
 */
#include "ui/DeedText.h"

#include <algorithm>
#include <cmath>

#include "rules/state/Locale.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "text/StringManager.h"

namespace Entities
{

void FormatDeedBuildingCosts(const cTQPropertyTile& tile, char16_t (&out)[kDeedChars])
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    // Houses needed before the hotel: a hotel at level 4 gives 3, which the text names; 1 or less
    // takes the text without a number.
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
    // Even an empty text writes a terminator, so a buffer of no characters must be left alone.
    if (size == 0)
        return;
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    if (tile.GetPropertyType() == ePT_Site &&
        Tenz::Locale::Format(
            out, size, u"%1 %2",
            {Tenz::Locale::StringParam(strings.GetString("T_RentCaps")), Tenz::Locale::StringParam(rent)}))
        return;
    // Starts again at out[0], over anything a failed format left; size 4 takes three characters
    // and the terminator, and a null rent gives an empty text.
    u32 i = 0;
    for (; rent != nullptr && rent[i] != 0 && i + 1 < size; ++i)
        out[i] = rent[i];
    out[i] = 0;
}

DeedRents FormatDeedRents(const cTQPropertyTile& tile)
{
    DeedRents texts;
    for (s32 level = 0; level < cTQPropertyTile::kNumLevels; ++level)
        texts.rents[level] = FormatMoney(tile.GetRentFromHouses(level));
    FormatBaseRent(tile, texts.rents[0].text, texts.line);
    return texts;
}

s64 DeedSquareValue(const Tenz::cTQCGameState& game, const cTenuraProfile::ClassicRuleSet* rules,
                    const cTQTile& tile)
{
    if (rules == nullptr)
        return 0;
    switch (tile.GetType())
    {
    case eTT_Go:
        // Widened before multiplying, so the product is formed in 64 bits.
        return static_cast<s64>(rules->mSalary) * rules->mSalaryMultiplierOnGo;
    case eTT_Free:
        return rules->mFreeParkingPayout < 0 ? game.m_TaxBucket : rules->mFreeParkingPayout;
    case eTT_Tax:
    {
        if (static_cast<const cTQTaxTile&>(tile).m_eTaxType == eTT_Super)
            return rules->mLuxuryTaxAmount;
        if (rules->mIncomeTaxRule == 0)
            return rules->mIncomeTaxAmount;
        const Tenz::cTQPlayerState* player = game.GetPlayer(game.GetCurrentPlayerIdx());
        const f64 worth = player != nullptr ? player->GetTotalWorth() : 0;
        // Adding a half and truncating rounds: a worth of 1,236 at 10 percent is 123.6, then
        // 124.1, so 124. Without a player the worth is 0 and so is the tax.
        const s64 percentage = static_cast<s64>(std::trunc(worth * rules->mIncomeTaxPercent * 0.01 + 0.5));
        // Rule 1 takes the lower of the two: 300 by percentage against a fixed 200 gives 200.
        // Other nonzero rules take the percentage alone.
        return rules->mIncomeTaxRule == 1 ? std::min<s64>(percentage, rules->mIncomeTaxAmount) : percentage;
    }
    default:
        return 0;
    }
}

} // namespace Entities
