/*
 * Answers yes-or-no questions about a board square, keeping no state of its own. The ownership and
 * rent questions turn the index into a property through one shared lookup, and its null makes them
 * answer false. The pay, safe and cost questions only compare the index with fixed squares and
 * read nothing from the game.
 */
#include "rules/state/TQSquareTests.h"

#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Entities
{
namespace
{

const cTQPropertyTile* Property(const Tenz::cTQGameState& state, s32 index)
{
    // The type tag is checked before the static_cast, so a square of another class is never read
    // as a property.
    const cTQTile* tile = state.GetTile(index);
    return tile != nullptr && tile->GetType() == eTT_Property ? static_cast<const cTQPropertyTile*>(tile)
                                                              : nullptr;
}

} // namespace

bool IsThisTileUnOwned(const Tenz::cTQGameState& state, s32 thisTileIndex)
{
    const cTQPropertyTile* property = Property(state, thisTileIndex);
    // The bank is told by player id -1; a property with a null owner does not count as the bank's.
    return property != nullptr && property->GetOwner() != nullptr &&
           property->GetOwner()->GetPlayerID() == -1;
}

bool IsThisTileOwnedByPlayer(const Tenz::cTQGameState& state, s32 thisTileIndex, s32 lCurrentPlayerIdx)
{
    const cTQPropertyTile* property = Property(state, thisTileIndex);
    return state.GetPlayer(lCurrentPlayerIdx) != nullptr && property != nullptr &&
           property->GetOwner() != nullptr && property->GetOwner()->GetPlayerID() == lCurrentPlayerIdx;
}

bool IsThisTileOwnedBySomeoneElse(const Tenz::cTQGameState& state, s32 thisTileIndex, s32 lCurrentPlayerIdx)
{
    const cTQPropertyTile* property = Property(state, thisTileIndex);
    // Only ids are compared, so a bank-owned property (id -1) answers true for a seated player
    // too; IsThisTileUnOwned tells the two cases apart.
    return state.GetPlayer(lCurrentPlayerIdx) != nullptr && property != nullptr &&
           property->GetOwner() != nullptr && property->GetOwner()->GetPlayerID() != lCurrentPlayerIdx;
}

bool IsThisTileGoingToPay(s32 thisTileIndex)
{
    return thisTileIndex == 0;
}

bool IsThisTileSafe(s32 thisTileIndex)
{
    return thisTileIndex == 10 || thisTileIndex == 20;
}

bool IsThisTileCostDangerous(s32 thisTileIndex)
{
    return thisTileIndex == 4 || thisTileIndex == 30 || thisTileIndex == 38;
}

bool IsThisTileRentDangerous(const Tenz::cTQGameState& state, s32 thisTileIndex, s32 lCurrentPlayerIdx,
                             s32 minDangerPayment)
{
    const cTQPropertyTile* property = Property(state, thisTileIndex);
    if (state.GetPlayer(lCurrentPlayerIdx) == nullptr || property == nullptr)
        return false;
    const cTQTenura* group = property->GetTenura();
    // A property with no group link counts as 0 held.
    const s32 held = group != nullptr ? group->GetNumPropertiesHeldByPlayer(property->GetOwner()) : 0;
    s32 rent = 0;
    switch (property->GetPropertyType())
    {
    case ePT_Utility:
        rent = property->GetRentFromUtilities(held);
        break;
    case ePT_Station:
        rent = property->GetRent(held);
        break;
    default:
        rent = property->GetRent(property->GetLevel());
        break;
    }
    // The limit is inclusive: with minDangerPayment 200, a rent of 200 answers true and 199 false.
    return rent >= minDangerPayment;
}

} // namespace Entities
