// A player token's entity module (kind token). When the token loads it drops
// out (flags its entity for deletion) if the game launcher does not use it,
// takes the first free of the board scene's four token slots, turns its two
// move-sound names into sound ids, builds its map and player icons (falling
// back to "NoMapTokenID" and "NoTokenID") into the heads-up display's
// replacement slots slot + 4 and slot (a token without a slot assigns
// neither), and puts its avatar character into its container. In play it
// plays its start sound once when its rail motion continues (message 159) and
// its stop sound when the motion stops (158), answers the character that
// stands for it (swapping in the console-avatar character once when the
// launcher says the token is played so), and makes the ownership tags that
// mark its player's properties. Script access "ModuleTokenGet" 0-23, the own
// attributes in table order (texts as string-literal ids); "ModuleTokenSet"
// refuses every index. Main thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/TQGameSceneToken.h"

namespace Tenz
{
class cTQBasePlayer;
}

namespace Entities
{

class BlueprintModuleToken final : public BlueprintModuleBase
{
public:
    static constexpr u32 kNoBlueprint = 0xFFFFFFFFu;

    BlueprintModuleToken() { SetKindOf(KindOf::KINDOF_TOKEN); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_TokenIndex = 0;
    std::string m_TokenName;
    bool m_TokenIsFemale = false;
    u32 m_AvatarEntityID = kNoEntity;
    u32 m_AvatarEntityIDPersona = kNoEntity;
    std::string m_MoveStartSoundEvent;
    std::string m_MoveStopSoundEvent;
    u32 m_OwnershipTagBlueprint = kNoBlueprint;
    u32 m_TenuraOwnershipTagBlueprint = kNoBlueprint;
    u32 m_OwnershipTagClassicBlueprint = kNoBlueprint;
    std::string m_OwnershipTagClassicPlayer[4] = {"OwnershipTagPlayer1", "OwnershipTagPlayer2",
                                                  "OwnershipTagPlayer3", "OwnershipTagPlayer4"};
    std::string m_OwnershipTagClassicPlayerTenurized[4] = {
        "OwnershipTagPlayer1Tenurized", "OwnershipTagPlayer2Tenurized", "OwnershipTagPlayer3Tenurized",
        "OwnershipTagPlayer4Tenurized"};
    u32 m_TenuraOwnershipTagClassicBlueprint = kNoBlueprint;
    u32 m_HQTopEntityID = kNoEntity;
    std::string m_MapIconTextureName;
    std::string m_PlayerIconTextureName;
    std::string m_UndefinedMapIconTextureName = "NoMapTokenID";
    std::string m_UndefinedPlayerIconTextureName = "NoTokenID";
};

class ModuleToken final : public ModuleBase, public iTQTokenAvatar
{
public:
    static constexpr s32 kMapIconSlotOffset = 4;

    ModuleToken(BlueprintModuleToken* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}
    ~ModuleToken() override { UnregisterRirReplacementTextures(); }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override
    {
        static_cast<void>(ModuleBase::Update(time));
        return -1;
    }
    void LoadPostProcess() override;
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const BlueprintModuleToken& GetData() const
    {
        return *static_cast<const BlueprintModuleToken*>(m_pBlueprint);
    }
    // The character that stands for the token now.
    u32 GetAvatar() override;
    [[nodiscard]] u32 GetTokenOwnershipTagBlueprint(bool completeGroup) const;
    // A new tag entity of the blueprint (added to the world on the entity
    // manager's next pass), or -1 for blueprint -1 or a refused one.
    u32 CreateOwnershipTag(u32 blueprintId);
    void CreateGenericOwnershipTagClassic(u32 tagIconEntityID, const Tenz::cTQBasePlayer* player,
                                          bool isTenura);
    // True when both icons came from the token's own textures.
    bool BuildRirTokenMaterials();
    void UnregisterRirReplacementTextures();

    s32 m_NextToken = -1;
    u32 m_StartMoveSoundEventId = 0;
    u32 m_StopMoveSoundEventId = 0;
    bool m_IsPlayingMoveSound = false;
    u16 m_MapTokenMaterial = 0;
    u16 m_PlayerIconMaterial = 0;
    u32 m_MapTokenTexture = 0;
    u32 m_PlayerTokenTexture = 0;
    s32 m_tokenOwner = -1;
    s32 m_MapReplacementWidth = -1;
    s32 m_MapReplacementHeight = -1;
    s32 m_PlayerReplacementWidth = -1;
    s32 m_PlayerReplacementHeight = -1;
    bool m_ContainersSwitched = false;

private:
    [[nodiscard]] bool IsToBeRemoved() const;
};

} // namespace Entities
