// A property square: a site, a station or a utility, with its owner, mortgage,
// building level, price, six rents and upgrade costs.
//
// A property is told by its property index 0-27 (properties in board order). The
// owner is always a player state: the banker (the game state's GetBanker) when no
// seat owns it, none only before the board is loaded. The rules questions
// (CanBuild, CanSellHouse, CanMortgage, CanTrade, GetRent) read the house rules of
// the game state the property belongs to; before a game has its rule set they
// answer false. Nothing here pays: the callers move the money. Amounts are whole
// currency units; sums that would pass the 32-bit range are held at its top.
// Main thread only.
#pragma once

#include "rules/state/TQTile.h"

namespace Tenz
{
class cTQGameState;
class cTQPlayerState;
} // namespace Tenz

class cTQTenura;

enum ePropertyType : s32
{
    ePT_Site = 0,
    ePT_Utility = 1,
    ePT_Station = 2,
};

class cTQPropertyTile final : public cTQTile
{
public:
    static constexpr s32 kNumLevels = 6; // no house, 1-4 houses, hotel
    static constexpr s32 kTopLevel = 5;  // the highest building level
    static constexpr s32 kUnsetLockLevel = 6;

    Tenz::cTQPlayerState* m_pOwnedPlayer = nullptr;
    bool m_Mortgaged = false;
    s32 m_PropertyCondition = 0; // building level: 0 none, 1-4 houses, m_LockLevel the hotel
    ePropertyType m_PropertyType = ePT_Site;
    s32 m_Value = 0;         // price
    s32 m_MortgageValue = 0; // money raised by mortgaging
    cTQTenura* m_pTenura = nullptr;
    s32 m_PropertyIndex = -1;
    s32 m_aRentLevels[kNumLevels] = {};   // rent with no house, 1-4 houses, hotel
    s32 m_aUpgradeCosts[kNumLevels] = {}; // cost of reaching building level k
    s32 m_LockLevel = kUnsetLockLevel;    // the level that is a hotel
    // The game state whose squares these are; set by the board loader.
    Tenz::cTQGameState* m_pGameState = nullptr;

    // Clears owner, group, mortgage, level, type, price, mortgage value, board data
    // link and rents; property index -1, lock level 6.
    void Create() override;

    // Clears the group link and sets type, price and property index; true.
    bool Init(ePropertyType type, s32 value, s32 propertyIndex);
    // Sets the mortgage value and the price to twice it.
    void SetMortgageValue(s32 amount);
    void SetRentLevels(const s32 (&levels)[kNumLevels]);
    // Every level costs the same.
    void SetUpgradeCost(s32 cost);
    void AddToTenura(cTQTenura* group) { m_pTenura = group; }
    // A building level or a mortgage set outright (a board set up or restored):
    // the board's holdings count moves, as with every change the rules make.
    void SetLevel(s32 level);
    void SetMortgaged(bool mortgaged);

    [[nodiscard]] Tenz::cTQPlayerState* GetOwner() const { return m_pOwnedPlayer; }
    [[nodiscard]] cTQTenura* GetTenura() const { return m_pTenura; }
    [[nodiscard]] s32 GetPropertyIndex() const { return m_PropertyIndex; }
    [[nodiscard]] ePropertyType GetPropertyType() const { return m_PropertyType; }
    [[nodiscard]] s32 GetLevel() const { return m_PropertyCondition; }
    [[nodiscard]] bool IsMortgaged() const { return m_Mortgaged; }

    // The property's group is held whole by one player (never by the bank).
    [[nodiscard]] bool IsSetComplete() const;
    // Another building may go up here (group ownership is the caller's test).
    [[nodiscard]] bool CanBuild() const;
    [[nodiscard]] bool CanSellHouse() const;
    [[nodiscard]] bool CanMortgage() const;
    [[nodiscard]] bool CanTrade() const;

    // The cost of lifting the mortgage: the mortgage value plus ratePercent of it
    // (integer division), never below nothing.
    [[nodiscard]] s32 GetUnMortgageValue(s32 ratePercent) const;

    // One level up while below level 5; false at level 5.
    bool AddBuilding();
    // One level down; answers the refund (the sell-rate percent of the removed
    // level's upgrade cost, rounded to nearest), which the caller pays. At level 0
    // nothing is removed and the refund is 0.
    s32 SellBuilding();
    // For a site in a group: sells every building of every member one level at a
    // time, the banker paying each refund to the member's owner.
    void SellHousesOnTenura();

    // The cost of reaching the next level, or -1 above level 5.
    [[nodiscard]] s32 GetCostOfNextUpgrade() const;
    [[nodiscard]] s32 GetHouseCost() const { return m_aUpgradeCosts[1]; }
    [[nodiscard]] s32 GetHotelCost() const { return m_aUpgradeCosts[kTopLevel]; }
    // The refunds of every level built.
    [[nodiscard]] s32 GetHousesValue() const;
    // The upgrade costs of every level built.
    [[nodiscard]] s32 GetBuildingWorth() const;

    // The rent due for a landing with that dice total (whether rent is due at all
    // is the caller's question).
    [[nodiscard]] s32 GetRent(s32 diceTotal) const;
    // For showing rents: a utility's GetRent(0), else the rent of that level
    // (0 outside 0-5).
    [[nodiscard]] s32 GetRentFromHouses(s32 level) const;
    [[nodiscard]] s32 GetRentFromUtilities(s32 index) const;

    // The sell-rate refund of one building that cost cost: rate percent, rounded
    // to nearest.
    [[nodiscard]] static s32 RefundFor(s32 ratePercent, s32 cost);

private:
    // Members of this property's group that are owned by this property's owner
    // and of this property's type.
    [[nodiscard]] s32 CountOwnedOfTypeInGroup() const;
    [[nodiscard]] s32 SellRate() const;
};
