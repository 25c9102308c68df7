// A board square's entity module (kind tile). Its blueprint holds the square's
// rules data (index, kind, price, group, rents, text id), which the board world
// copies into the rules engine's records when a game loads its board. At run
// time the module keeps four waiting spots where tokens that are not moving are
// parked, and four jail spots for tokens whose player is in jail; it moves a
// token into and out of a spot through the token's offset and orientation
// post-process modules (TokenMovement.h). Spot 3 uses the first placement
// marker again. When its stream has loaded the module registers its entity
// with the board scene and looks its markers up once (a marker naming nothing
// leaves that spot unusable). Script access: "ModuleTileGet" 0-27, the own
// attributes in table order (6, the display name, as a string-literal id);
// "ModuleTileSet" refuses every index. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "rules/state/TQTileData.h"

namespace Entities
{

class BlueprintModuleTile final : public BlueprintModuleBase
{
public:
    static constexpr u32 kSpots = 4;

    BlueprintModuleTile() { SetKindOf(KindOf::KINDOF_TILE); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_TQTileIndex = 0;
    TQTileTypes::TQTileTypes m_TQTileType = TQTileTypes::PROPERTY;
    TQTilePropertyTypes::TQTilePropertyTypes m_TQTilePropertyTypes = TQTilePropertyTypes::SITE;
    s32 m_TQTileValue = 0;
    s32 m_TQTileGroup = 0;
    s32 m_TQTileAlternateExit = 0;
    std::string m_TQTileDisplayName;
    s32 m_TQTileMortgageValue = 0;
    s32 m_TQTileRentNoHouse = 0;
    s32 m_TQTileRent1House = 0;
    s32 m_TQTileRent2Houses = 0;
    s32 m_TQTileRent3Houses = 0;
    s32 m_TQTileRent4Houses = 0;
    s32 m_TQTileRentHotel = 0;
    s32 m_TQTileUpgradeCost = 0;
    u32 m_TokenPlacementMarker[kSpots] = {kNoEntity, kNoEntity, kNoEntity, kNoEntity};
    u32 m_TokenJailMarker[kSpots] = {kNoEntity, kNoEntity, kNoEntity, kNoEntity};
    u32 m_TokenJailOrientMarker[kSpots] = {kNoEntity, kNoEntity, kNoEntity, kNoEntity};
    u32 m_TileLookFromMarker = kNoEntity;
};

class ModuleTile final : public ModuleBase
{
public:
    static constexpr u32 kSpots = BlueprintModuleTile::kSpots;

    ModuleTile(BlueprintModuleTile* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override {}
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Parks the token in the first suitable free spot (its post-process
    // modules are the first with postProcessSeed): a jail spot when its player
    // is in jail or forceJail is set, else an ordinary spot. The spot taken;
    // 0 when none was (the same answer as spot 0: TryAddInactiveToken tells
    // the two apart).
    u32 AddInactiveToken(Entity* token, u32 postProcessSeed, bool forceJail);
    // The same; false when no spot took the token.
    bool TryAddInactiveToken(Entity* token, u32 postProcessSeed, bool forceJail, u32& spot);
    // Takes the token out of its spot and resets its offset (also when it held
    // none); while a saved game loads, a jailed player's token whose square was
    // already examined stays where it is. A null token does nothing.
    void RemoveInactiveToken(Entity* token, u32 postProcessSeed);

    [[nodiscard]] const BlueprintModuleTile& Data() const
    {
        return *static_cast<const BlueprintModuleTile*>(m_pBlueprint);
    }

    // The token parked in each spot (compared, never followed), and the
    // markers' entity ids as looked up when the stream loaded (kNoEntity: the
    // spot is unusable); the marker entities are found afresh at each use, so a
    // marker that has gone since leaves its spot unusable.
    Entity* m_InactiveToken[kSpots] = {};
    u32 m_TokenPosition[kSpots] = {kNoEntity, kNoEntity, kNoEntity, kNoEntity};
    u32 m_InJailTokenPosition[kSpots] = {kNoEntity, kNoEntity, kNoEntity, kNoEntity};
    u32 m_InJailLookatPosition[kSpots] = {kNoEntity, kNoEntity, kNoEntity, kNoEntity};
};

} // namespace Entities
