// The houses and hotels of one property square (kind tile improver). The
// module turns the rules' state of its property (PropertyIndex, 0-27: owner,
// mortgage, building level, whether one player holds the whole colour group)
// into what the square shows: the improvement state its scripted state
// machine presents (m_PropertyCondition), the building models raised (scaled
// to (1, 1, 1) with the state's effect) and flattened (to m_DemolishScale)
// over ConstructionTime milliseconds, the ownership tag of its scene tile, the
// purchase and mortgage sounds, and the colour groups newly completed (queued
// on the gained-groups manager for presentation). It acts only on messages
// 30-46, which the rules, the property-management screen and the game's
// set-up send to the square's entity; every step does nothing without a
// running game state, without the property or when the property is not a
// site, station or utility. Buildings are raised, flattened and the mortgaged
// look shown only while the property-management screen exists; while that
// screen views this property in its close view, a request only notes its
// state (m_ViewState). Messages 45 and 46 run their steps and still answer
// not handled.
//
// Script access "ModuleTileImproverGet"/"Set" 0-35: m_PropertyCondition, the
// 27 entity ids, the four effect ids, ConstructionTime, HotelViewHeight (float
// bits) and the two sound names (string-literal ids), all the module's own
// copies; "Get" 36 is the blueprint's PropertyIndex. Blueprint values are disc
// data: a PropertyIndex outside 0-27 leaves the module idle and a negative
// ConstructionTime is held to 0 (at once), each with one "entities" line.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"

namespace Tenz
{
class cTQCGameState;
}
class cTQPropertyTile;

namespace Entities
{

enum eImprovementState : s32
{
    BUILDINGIDLE = 0,
    NOTIMPROVED = 1, // the bank holds the property
    MORTGAGEDSHACK = 2,
    IMPROVED = 3,  // a player owns it, no buildings
    TENURIZED = 4, // one player holds the whole colour group
    ONEHOUSE = 5,
    TWOHOUSES = 6,
    THREEHOUSES = 7,
    FOURHOUSES = 8,
    HOTEL = 9,
};

// The entity attributes of an improver, in blueprint order.
enum eImproverEntity : u32
{
    IE_UNIMPROVED = 0,
    IE_FOR_SALE_SIGN,
    IE_FOR_SALE_SIGN_CONSOLE,
    IE_IMPROVED0,
    IE_IMPROVED1,
    IE_IMPROVED2,
    IE_IMPROVED3,
    IE_IMPROVED4,
    IE_ACCESSORY1,
    IE_ACCESSORY2,
    IE_TENURIZED,
    IE_ONE_HOUSE,
    IE_TWO_HOUSE,
    IE_THREE_HOUSE,
    IE_FOUR_HOUSE,
    IE_HOTEL,
    IE_MORTGAGED_SHACK,
    IE_MORTGAGED_SHACK_CONSOLE,
    IE_LOOK_FROM_MARKER,
    IE_ONE_HOUSE_SIGN,
    IE_TWO_HOUSE_SIGN,
    IE_THREE_HOUSE_SIGN,
    IE_FOUR_HOUSE_SIGN,
    IE_HOTEL_SIGN,
    IE_HOTEL_ACCESSORY,
    IE_HOTEL_ACCESSORY1,
    IE_HOTEL_ACCESSORY2,
    IE_COUNT,
};

class BlueprintModuleTileImprover final : public BlueprintModuleBase
{
public:
    BlueprintModuleTileImprover()
    {
        SetKindOf(KindOf::KINDOF_TILE_IMPROVER);
        for (u32& id : m_EntityIds)
            id = kNoEntity;
    }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_PropertyIndex = -1;
    s32 m_PropertyCondition = NOTIMPROVED;
    u32 m_EntityIds[IE_COUNT];
    u32 m_BuyHouseFX = 0;
    u32 m_BuyHotelFX = 0;
    u32 m_BuyMortgageFX = 0;
    u32 m_BuyPropertyFX = 0;
    s32 m_ConstructionTime = 750;
    f32 m_HotelViewHeight = 10.0f;
    std::string m_BuyPropertySound;
    std::string m_MortgageSound;
};

class ModuleTileImprover final : public ModuleBase
{
public:
    static constexpr s32 kNumProperties = 28;

    ModuleTileImprover(BlueprintModuleTileImprover* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    // Takes every building down (one to four houses, then the hotel).
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Raise or take down the building of a state; the script natives of the
    // same names call these too.
    void ConstructBuilding(eImprovementState state);
    void DemolishBuilding(eImprovementState state);
    // The building entity of a state (mortgaged shack, one to four houses,
    // hotel), null for any other state or an id naming nothing.
    [[nodiscard]] Entity* GetEntityForPropertyState(eImprovementState state) const;
    // The effect blueprint raised with a state's building (0: none).
    [[nodiscard]] u32 GetFXForPropertyState(eImprovementState state) const;
    void TriggerBuyPropertySound();
    void TriggerMortgageSound();
    // The square's tag turns to its complete-group look (a running game only).
    void TenurizeProperty();

    [[nodiscard]] const BlueprintModuleTileImprover& GetData() const
    {
        return *static_cast<const BlueprintModuleTileImprover*>(m_pBlueprint);
    }
    [[nodiscard]] s32 GetPropertyIndex() const { return GetData().m_PropertyIndex; }

    // The improver of a board square's registered tile entity, or null.
    [[nodiscard]] static ModuleTileImprover* ForSquare(s32 square);

    cVector m_DemolishDepth{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_DemolishScale{1.0f, 0.0f, 1.0f, 0.0f};
    s32 m_ConstructionSpeed;
    s32 m_currentOwnerPlayerID = -1;
    eImprovementState m_ViewState = BUILDINGIDLE;
    // quirk: scripts write this without a range check.
    s32 m_PropertyCondition;
    u32 m_EntityIds[IE_COUNT];
    u32 m_BuyHouseFX;
    u32 m_BuyHotelFX;
    u32 m_BuyMortgageFX;
    u32 m_BuyPropertyFX;
    s32 m_ConstructionTime;
    f32 m_HotelViewHeight;
    std::string m_BuyPropertySound;
    std::string m_MortgageSound;

    // The steps of the message table.
    void ImproveLot();
    void TenurizeLot(bool notifyUserOfTenura);
    void UnTenurizeLot();
    void ForceTenurizeTag();
    void BuildHouses();
    void MortgageShack();
    void TransferProperty(bool allowGoldTile);
    void SetStateForDemo();
    void ConstructPortfolioBuildings();
    void DestructPortfolioBuildings();
    void RestorePropertySounds();

private:
    // The running game's state and this module's property (a site, station
    // or utility), or null.
    [[nodiscard]] static Tenz::cTQCGameState* GameState();
    [[nodiscard]] cTQPropertyTile* Property() const;
    [[nodiscard]] s32 HotelLevel() const; // -1 without a rule set
    // Whether the property-management screen views this property, and
    // whether in its close view.
    [[nodiscard]] bool ViewedByScreen() const;
    [[nodiscard]] bool ViewedClose() const;
    void Scale(eImprovementState state, const cVector& scale, bool effect);
};

// The property-management screen's pending changes: property numbers (as
// PropertyIndex) on which buildings are to be bought, sold, and which are to
// be mortgaged and lifted, each number at most once an array. One instance,
// built on first use.
struct TenuraPropertyManagementPortfolio
{
    std::vector<s32> playerBuys;
    std::vector<s32> playerSells;
    std::vector<s32> playerMortgages;
    std::vector<s32> playerUnMortgages;
};
[[nodiscard]] TenuraPropertyManagementPortfolio& PropertyManagementPortfolio();

} // namespace Entities
