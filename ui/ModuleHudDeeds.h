// The deed viewer (screen 27): the title card of any square while a player
// previews the board (the preview camera moving from square to square, a bus
// result of the bonus die choosing a stop, or a script asking). Beside the
// prices and rents it shows the owner, the owner's building level, whether
// the rent is doubled and the dice total that would bring the current player
// to the square. Its movie's ten station, utility, tax, map and corner
// pictures are replaced by the blueprint's textures (replacement slots 26-35)
// from its loading until the module goes. Every movie call is written to the
// scene log besides. Main thread only.
#pragma once

#include <array>
#include <string>

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class BlueprintModuleHudDeeds;

class ModuleHudDeeds final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 27; // UI_SCREEN_HUDDEEDS
    static constexpr u32 kNoTile = 0xFFFFFFFFu;
    static constexpr u32 kNumTextures = 10;
    static constexpr s32 kFirstReplacementSlot = 26;
    static constexpr u16 kNoMaterial = 0xFFFF;
    static constexpr u32 kNoTexture = 0xFFFFFFFFu;
    // The owner levels a card shows besides the building level.
    static constexpr s32 kOwnerLevelHotel = 5;
    static constexpr s32 kOwnerLevelMortgaged = 6;
    // The dice totals run around the board.
    static constexpr s32 kSquaresAround = 40;

    ModuleHudDeeds(BlueprintModuleBase* blueprint, Entity& entity);
    // Gives the replacement textures back.
    ~ModuleHudDeeds() override;
    [[nodiscard]] static ModuleHudDeeds* GetModule();

    void LoadPostProcess() override;
    // "ModuleHudDeedsGet"/"ModuleHudDeedsSet" 0-9: the texture names in
    // table order as script strings (a name set takes effect at the next
    // loading).
    KILNOR_SCRIPT_ACCESS_DECL;

    void RegisterReplacementTextures();
    void UnregisterReplacementTextures();

    // Fills and opens the square's card (the bonus die's stop-choice variant
    // when useSpeedDieCallout); nothing for the square already shown.
    void ShowHudDeed(u32 tileId, bool useSpeedDieCallout);
    void HideHudDeed();
    void BackButtonPressed() const { CallKyvFunctionNoArg("BackButtonPressed"); }
    void HideCallouts() const { CallKyvFunctionNoArg("HideCallouts"); }
    void OpenScreen() const;
    void OpenScreenSpeedDieCallout() const;
    void CloseScreen() const { CallKyvFunctionNoArg("CloseDeedScreen"); }

    u32 m_CurrentTileId = kNoTile;
    bool isUp = false;
    // In table order: the four stations, the two utilities, the luxury tax,
    // the map, the map's Go and the deed's Go corner.
    std::array<std::string, kNumTextures> m_TextureNames;
    std::array<u16, kNumTextures> m_MaterialHandles;
    std::array<u32, kNumTextures> m_TextureHandles;
};

class BlueprintModuleHudDeeds final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleHudDeeds() { SetKindOf(KindOf::KINDOF_HUDDEEDS); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_RailRoadTexture0Name = "RailRoad0";
    std::string m_RailRoadTexture1Name = "RailRoad1";
    std::string m_RailRoadTexture2Name = "RailRoad2";
    std::string m_RailRoadTexture3Name = "Railroad3";
    std::string m_UtilityTexture0Name = "Utility0";
    std::string m_UtilityTexture1Name = "Utility1";
    std::string m_LuxuryTaxTextureName = "LuxuryTax0";
    std::string m_HudMapTextureName = "HUD_map";
    std::string m_HudMapGOTextureName = "HUD_map_GO";
    std::string m_DeedGoCornerTextureName = "HUD_deed_GO";
};

} // namespace Entities

namespace Mirel::UI
{

// The deed viewer's movie object, "UIHudDeeds".
class UIHudDeeds final : public KyvExtObject
{
public:
    UIHudDeeds() : KyvExtObject(2) {}
    const char* GetName() override { return "UIHudDeeds"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
