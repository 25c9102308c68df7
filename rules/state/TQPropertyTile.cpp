/*
 * Holds one property's build level, mortgage flag, prices and rents, and works out what may be
 * done with it and what it earns. The Can... checks combine the game state's rule set with the
 * state of the whole group. AddBuilding, SellBuilding and SetMortgaged do not run those checks, so
 * a caller must ask first. Changes to the level or mortgage flag are followed by BumpHoldings and
 * changes to prices or rents by BumpLayout; code that writes these fields directly must do the
 * same.
 */
#include "rules/state/TQPropertyTile.h"

#include "foundation/core/FloatToInt.h"
#include "rules/state/BoardVersion.h"
#include "rules/state/Money.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTenura.h"

using Tenz::SaturateNonNegative;
using Tenz::SaturateS32;

// Leaves the upgrade costs and the game state link untouched. The index stays -1 until Init
// supplies the real one.
void cTQPropertyTile::Create()
{
    m_TileType = eTT_Property;
    m_pOwnedPlayer = nullptr;
    m_pTenura = nullptr;
    m_Mortgaged = false;
    m_PropertyCondition = 0;
    Tenz::sBoardVersion::BumpHoldings();
    Tenz::sBoardVersion::BumpLayout();
    m_PropertyType = ePT_Site;
    m_Value = 0;
    m_MortgageValue = 0;
    m_pSceneTile = nullptr;
    for (s32& rent : m_aRentLevels)
        rent = 0;
    m_PropertyIndex = -1;
    m_LockLevel = kUnsetLockLevel;
}

// Drops the group link, so the tile has to be joined to its group after this call. Owner, level
// and mortgage flag are kept.
bool cTQPropertyTile::Init(ePropertyType type, s32 value, s32 propertyIndex)
{
    m_pTenura = nullptr;
    m_PropertyType = type;
    m_Value = value;
    m_PropertyIndex = propertyIndex;
    Tenz::sBoardVersion::BumpLayout();
    return true;
}

void cTQPropertyTile::SetMortgageValue(s32 amount)
{
    m_MortgageValue = amount;
    // The price follows from the mortgage value and replaces the one given to Init: 60 makes it
    // 120. Doubling in 64 bits keeps a large amount from overflowing before it is clamped.
    m_Value = SaturateS32(2 * static_cast<s64>(amount));
    Tenz::sBoardVersion::BumpLayout();
}

void cTQPropertyTile::SetRentLevels(const s32 (&levels)[kNumLevels])
{
    for (s32 i = 0; i < kNumLevels; ++i)
        m_aRentLevels[i] = levels[i];
    Tenz::sBoardVersion::BumpLayout();
}

void cTQPropertyTile::SetUpgradeCost(s32 cost)
{
    for (s32& c : m_aUpgradeCosts)
        c = cost;
    Tenz::sBoardVersion::BumpLayout();
}

void cTQPropertyTile::SetLevel(s32 level)
{
    // Stored without a range check; the code that indexes the rent and cost tables bounds the
    // level itself.
    m_PropertyCondition = level;
    Tenz::sBoardVersion::BumpHoldings();
}

void cTQPropertyTile::SetMortgaged(bool mortgaged)
{
    m_Mortgaged = mortgaged;
    Tenz::sBoardVersion::BumpHoldings();
}

bool cTQPropertyTile::IsSetComplete() const
{
    return m_pTenura && m_pTenura->AnyPlayerHoldsTenura();
}

// Ownership, a complete set and the player's money are not examined here.
bool cTQPropertyTile::CanBuild() const
{
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!rules || m_PropertyType != ePT_Site)
        return false;
    const s32 level = m_PropertyCondition;
    if (level >= rules->mHotelLockLevel)
        return false;
    const bool even = rules->mEvenlyBuildHouses == EVEN_BUILD;
    if (m_Mortgaged)
        return false;
    // Under even building one mortgaged member blocks the whole group; otherwise only this tile's
    // own mortgage counts.
    if (even && m_pTenura)
    {
        for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
            if (const cTQPropertyTile* member = m_pTenura->GetProperty(i); member && member->m_Mortgaged)
                return false;
    }
    // The step onto the hotel level needs a hotel in the bank, the earlier ones a house. With a
    // hotel level of 5, a tile at 4 needs a hotel and a tile at 3 a house.
    if (level + 1 == rules->mHotelLockLevel)
    {
        if (m_pGameState->GetNumHotelsLeft() < 1)
            return false;
    }
    else if (m_pGameState->GetNumHousesLeft() < 1)
        return false;
    // Only the lowest members may grow: at levels 2, 2, 1 just the last one can build.
    if (even && m_pTenura)
    {
        for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
        {
            const cTQPropertyTile* member = m_pTenura->GetProperty(i);
            if (member && member != this && member->m_PropertyCondition < level)
                return false;
        }
    }
    return true;
}

bool cTQPropertyTile::CanSellHouse() const
{
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!rules)
        return false;
    if ((m_pTenura && m_PropertyType != ePT_Site) || m_PropertyCondition <= 0)
        return false;
    // Stepping down from a hotel puts houses back on the tile, so the bank must have them: four
    // when the hotel level is 5.
    if (m_PropertyCondition >= rules->mHotelLockLevel &&
        m_pGameState->GetNumHousesLeft() < static_cast<s32>(rules->mHotelLockLevel) - 1)
        return false;
    if (rules->mEvenlyBuildHouses != EVEN_BUILD || !m_pTenura)
        return true;
    // The mirror of even building, highest first: at levels 3, 2, 2 only the first may sell.
    for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* member = m_pTenura->GetProperty(i);
        if (member && member != this && member->m_PropertyCondition > m_PropertyCondition)
            return false;
    }
    return true;
}

bool cTQPropertyTile::CanMortgage() const
{
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!rules)
        return false;
    if (m_PropertyType == ePT_Site && m_pTenura)
    {
        // Under even building a building on any member blocks the mortgage, even when this tile is
        // bare.
        if (rules->mEvenlyBuildHouses == EVEN_BUILD)
        {
            for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
                if (const cTQPropertyTile* member = m_pTenura->GetProperty(i);
                    member && member->m_PropertyCondition > 0)
                    return false;
        }
        else if (m_PropertyCondition > 0)
            return false;
    }
    return !m_Mortgaged;
}

bool cTQPropertyTile::CanTrade() const
{
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    if (!rules)
        return false;
    if (m_PropertyType != ePT_Site || rules->mTradeImproved)
        return true;
    if (!m_pTenura)
        return m_PropertyCondition == 0;
    // Unlike in CanMortgage, buildings elsewhere in the group count whichever build rule applies.
    for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
        if (const cTQPropertyTile* member = m_pTenura->GetProperty(i);
            member && member->m_PropertyCondition > 0)
            return false;
    return true;
}

// Whole-number division drops the fraction of the interest: 75 at 10 percent costs 75 + 7 = 82.
s32 cTQPropertyTile::GetUnMortgageValue(s32 ratePercent) const
{
    // A rate below -100 percent (a stored rule set may hold one) makes the lift
    // free; the bank never pays the owner to lift a mortgage.
    return SaturateNonNegative(m_MortgageValue + static_cast<s64>(ratePercent) * m_MortgageValue / 100);
}

bool cTQPropertyTile::AddBuilding()
{
    if (m_PropertyCondition >= kTopLevel)
        return false;
    ++m_PropertyCondition;
    Tenz::sBoardVersion::BumpHoldings();
    // The bank's last hotel built under the classic rules.
    Tenz::iTQGameHost* host = m_pGameState ? m_pGameState->GetHost() : nullptr;
    if (host && m_pOwnedPlayer && m_pGameState->GetNumHotelsLeft() == 0 &&
        host->GetProfileRuleTemplate() == 0)
        host->TriggerAchievement(m_pOwnedPlayer->GetPlayerID(), 26);
    return true;
}

s32 cTQPropertyTile::RefundFor(s32 ratePercent, s32 cost)
{
    // The added half makes a conversion that drops the fraction round to nearest: 50 percent of 75
    // is 37.5, which becomes 38.
    return FloatToS32(static_cast<f32>(ratePercent) / 100.0f * static_cast<f32>(cost) + 0.5f);
}

s32 cTQPropertyTile::SellRate() const
{
    const cTenuraProfile::ClassicRuleSet* rules = m_pGameState ? m_pGameState->GetRuleSet() : nullptr;
    return rules ? rules->mSellHouseRate : 0;
}

// Only lowers the level and returns the refund; the caller has to pay it out, as
// SellHousesOnTenura does.
s32 cTQPropertyTile::SellBuilding()
{
    // A property without buildings has nothing to sell; the level never goes
    // below 0.
    if (m_PropertyCondition <= 0)
        return 0;
    // The refund belongs to the level being left, so it is read before the decrement. The cap
    // keeps the index inside the cost table.
    const s32 removed = m_PropertyCondition > kTopLevel ? kTopLevel : m_PropertyCondition;
    --m_PropertyCondition;
    Tenz::sBoardVersion::BumpHoldings();
    return RefundFor(SellRate(), m_aUpgradeCosts[removed]);
}

void cTQPropertyTile::SellHousesOnTenura()
{
    if (m_PropertyType != ePT_Site || !m_pTenura || !m_pGameState)
        return;
    Tenz::cTQPlayerState* banker = m_pGameState->GetBanker();
    for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
    {
        cTQPropertyTile* member = m_pTenura->GetProperty(i);
        if (!member)
            continue;
        // Ends because each sale lowers the level by one. Even selling and the house stock are not
        // consulted, and each refund goes to that member's own owner.
        while (member->m_PropertyCondition > 0)
        {
            const s32 refund = member->SellBuilding();
            (void)banker->Pay(member->m_pOwnedPlayer, refund, false);
        }
    }
}

s32 cTQPropertyTile::GetCostOfNextUpgrade() const
{
    const s32 next = m_PropertyCondition + 1;
    // A caller must test for -1 before using the result as a price.
    if (next > kTopLevel || next < 0)
        return -1;
    return m_aUpgradeCosts[next];
}

s32 cTQPropertyTile::GetHousesValue() const
{
    const s32 rate = SellRate();
    s64 sum = 0;
    // Rounds per building, as SellBuilding does, so the total matches selling one by one: two
    // buildings costing 75 at 50 percent give 76, not 75.
    for (s32 k = 1; k <= m_PropertyCondition && k <= kTopLevel; ++k)
        sum += RefundFor(rate, m_aUpgradeCosts[k]);
    return SaturateS32(sum);
}

// Counts full building cost, whatever the sell rate: three at 50 are worth 150.
s32 cTQPropertyTile::GetBuildingWorth() const
{
    s64 sum = 0;
    for (s32 k = 1; k <= m_PropertyCondition && k <= kTopLevel; ++k)
        sum += m_aUpgradeCosts[k];
    return SaturateS32(sum);
}

s32 cTQPropertyTile::CountOwnedOfTypeInGroup() const
{
    if (!m_pTenura)
        return 0;
    s32 n = 0;
    for (s32 i = 0; i < m_pTenura->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* member = m_pTenura->GetProperty(i);
        // Owners are compared as pointers, so unowned members match an unowned tile.
        if (member && member->m_PropertyType == m_PropertyType && member->m_pOwnedPlayer == m_pOwnedPlayer)
            ++n;
    }
    return n;
}

// The mortgage flag is not consulted here.
s32 cTQPropertyTile::GetRent(s32 diceTotal) const
{
    const s32 level = m_PropertyCondition;
    const s32 levelRent = level >= 0 && level <= kTopLevel ? m_aRentLevels[level] : m_aRentLevels[kTopLevel];
    switch (m_PropertyType)
    {
    case ePT_Site:
        // A bare site earns double once its group is held: 6 becomes 12.
        if (level <= 0)
            return SaturateS32(static_cast<s64>(m_aRentLevels[0]) * (IsSetComplete() ? 2 : 1));
        // Levels from m_LockLevel up earn the top rent: with a lock level of 4, level 3 reads its
        // own entry and level 4 the last.
        if (level < m_LockLevel && level <= kTopLevel)
            return m_aRentLevels[level];
        return m_aRentLevels[kTopLevel];
    case ePT_Station:
        // quirk: the bank's stations and utilities count as the bank's own set, so
        // an unowned one answers a full-set rent; only valuation asks for it.
        switch (CountOwnedOfTypeInGroup())
        {
        case 2:
            return SaturateS32(2 * static_cast<s64>(levelRent));
        case 3:
            return SaturateS32(4 * static_cast<s64>(levelRent));
        case 4:
            return SaturateS32(8 * static_cast<s64>(levelRent));
        default:
            return levelRent;
        }
    case ePT_Utility:
    {
        s32 owned = 0;
        // Utilities are counted from the owner's list, not the group. A roll of 7 then costs 28
        // with one and 70 with two; other counts, or no owner, use the table.
        if (m_pOwnedPlayer)
        {
            cTQPropertyTile* const* list = m_pOwnedPlayer->GetOwnedProperties();
            for (s32 i = 0; i < m_pOwnedPlayer->GetNumOwnedProperties(); ++i)
                if (list[i] && list[i]->m_PropertyType == ePT_Utility)
                    ++owned;
        }
        if (owned == 1)
            return SaturateS32(4 * static_cast<s64>(diceTotal));
        if (owned == 2)
            return SaturateS32(10 * static_cast<s64>(diceTotal));
        return levelRent;
    }
    }
    return 0;
}

s32 cTQPropertyTile::GetRentFromHouses(s32 level) const
{
    if (m_PropertyType == ePT_Utility)
        return GetRent(0);
    return GetRentFromUtilities(level);
}

s32 cTQPropertyTile::GetRentFromUtilities(s32 index) const
{
    return index >= 0 && index < kNumLevels ? m_aRentLevels[index] : 0;
}
