/*
 * Ties a player's token entity to its board slot, avatar, movement sounds, icons and ownership
 * tags. LoadPostProcess claims the slot first, because the icon materials built afterwards are
 * assigned by that number; OnStreamLoadFinished then puts the avatar into the token's container.
 * From there on, rail motion messages start and stop the move sound, and GetAvatar may swap the
 * contained avatar for the persona one. Tokens that the launcher marks for removal skip both
 * loading steps.
 */
#include "game/world/Modules/Shared/ModuleToken.h"

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "rules/state/TQBasePlayer.h"

namespace Entities
{
namespace
{

const cVector kZeroOffset{0.0f, 0.0f, 0.0f, 0.0f};

// 0 stands for no sound when there is no audio manager; HandleMessage tests the start id against
// it.
u32 SoundId(const std::string& name)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    return audio != nullptr ? audio->GetIdFromString(name.c_str()) : 0;
}

} // namespace

// Without a launcher no token is removed.
bool ModuleToken::IsToBeRemoved() const
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    return launcher != nullptr && launcher->IsTokenToBeRemoved(m_Entity.GetId());
}

void ModuleToken::LoadPostProcess()
{
    if (IsToBeRemoved())
    {
        // Returning here keeps a token on its way out from claiming a board slot or registering
        // for messages.
        m_Entity.FlagForDeletion(true, 0);
        return;
    }
    // Must come before BuildRirTokenMaterials, which uses m_tokenOwner as the slot number for both
    // icons.
    m_tokenOwner = cTQGameSceneBoard::GetSingleton()->AddPlayerToken(&m_Entity);
    // The names are resolved to ids once at load, so motion messages need no lookup by name.
    m_StartMoveSoundEventId = SoundId(GetData().m_MoveStartSoundEvent);
    m_StopMoveSoundEventId = SoundId(GetData().m_MoveStopSoundEvent);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION, this);
    // The result only says whether the token's own icons were found. The fallback icons are
    // already in use by then, so it can be dropped.
    static_cast<void>(BuildRirTokenMaterials());
    // The avatar character learns which token it stands for.
    Entity* avatar = FindEntity(GetData().m_AvatarEntityID);
    if (auto* character = avatar != nullptr
                              ? dynamic_cast<ModuleAICharacterAvatar*>(avatar->FindModuleOfType(
                                    KindOf::KINDOF_AI_CHARACTERAVATAR, ModuleSearchType::MS_ACTIVE_ONLY, 0))
                              : nullptr)
        character->m_TokenEntity = m_Entity.GetId();
}

void ModuleToken::OnStreamLoadFinished()
{
    // The test is repeated because LoadPostProcess only flags the entity for deletion; such a
    // token must not take the avatar into its container.
    if (IsToBeRemoved())
        return;
    if (auto* contain = dynamic_cast<ModuleContainGeneric*>(
            m_Entity.FindModuleOfType(KindOf::KINDOF_CONTAIN, ModuleSearchType::MS_ACTIVE_ONLY, 0)))
        contain->OnAddToContainer(GetData().m_AvatarEntityID, &kZeroOffset, -1.0f, false);
    // The container now holds the ordinary avatar, so a later GetAvatar call has to make the
    // persona swap again.
    m_ContainersSwitched = false;
}

// More than a getter: the first call for a token that the launcher treats as an avatar also
// exchanges the contained entity. Other tokens get the ordinary avatar id and their container is
// left alone.
u32 ModuleToken::GetAvatar()
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    if (launcher == nullptr || !launcher->IsTokenAvatar(m_Entity.GetId()))
        return GetData().m_AvatarEntityID;
    auto* contain = dynamic_cast<ModuleContainGeneric*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_CONTAIN, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    // m_ContainersSwitched limits the swap to one time. Without a container module the flag stays
    // false, so a later call can still make the swap, and the persona id is returned either way.
    if (contain != nullptr && !m_ContainersSwitched)
    {
        contain->OnReleaseFromContainer(GetData().m_AvatarEntityID);
        contain->OnAddToContainer(GetData().m_AvatarEntityIDPersona, &kZeroOffset, -1.0f, false);
        m_ContainersSwitched = true;
    }
    return GetData().m_AvatarEntityIDPersona;
}

// An inactive module answers not handled. An active one answers handled for any message, including
// those it takes no step for.
bool ModuleToken::HandleMessage(const Message& message, u32)
{
    if (!IsActivated())
        return false;
    auto* sound = static_cast<ModuleSoundObject*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_SOUNDOBJECT, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    if (message.GetId() == KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION)
    {
        // The flag keeps repeated continue messages from starting the sound again while it is
        // already playing.
        if (sound != nullptr && m_StartMoveSoundEventId != 0 && !m_IsPlayingMoveSound)
        {
            static_cast<void>(sound->PlaySoundEvent(m_StartMoveSoundEventId));
            m_IsPlayingMoveSound = true;
        }
    }
    else if (message.GetId() == KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION)
    {
        // The stop event is sent only if the start event was played. The flag is cleared even
        // without a sound module, so the next continue message can start afresh.
        if (sound != nullptr && m_IsPlayingMoveSound)
            static_cast<void>(sound->PlaySoundEvent(m_StopMoveSoundEventId));
        m_IsPlayingMoveSound = false;
    }
    return true;
}

// Builds the map icon and the player icon independently, each falling back to its undefined
// texture when its own cannot be built. One fallback is enough to make the result false.
bool ModuleToken::BuildRirTokenMaterials()
{
    IBoardScreens& screens = BoardScreens();
    const BlueprintModuleToken& data = GetData();
    bool own = true;
    if (!screens.BuildReplacementMaterial(data.m_MapIconTextureName.c_str(), m_MapTokenMaterial,
                                          m_MapTokenTexture))
    {
        static_cast<void>(screens.BuildReplacementMaterial(data.m_UndefinedMapIconTextureName.c_str(),
                                                           m_MapTokenMaterial, m_MapTokenTexture));
        own = false;
    }
    if (!screens.BuildReplacementMaterial(data.m_PlayerIconTextureName.c_str(), m_PlayerIconMaterial,
                                          m_PlayerTokenTexture))
    {
        static_cast<void>(screens.BuildReplacementMaterial(data.m_UndefinedPlayerIconTextureName.c_str(),
                                                           m_PlayerIconMaterial, m_PlayerTokenTexture));
        own = false;
    }
    // A token without a board slot (all four taken) shows in no slot.
    if (m_tokenOwner >= 0)
    {
        // One token fills two slots. Token 2 puts its player icon in slot 2 and its map icon in
        // slot 2 + kMapIconSlotOffset. Replacement textures are enabled only after both are
        // assigned.
        static_cast<void>(screens.AssignReplacementTexture(m_tokenOwner + kMapIconSlotOffset,
                                                           m_MapTokenMaterial, m_MapTokenTexture));
        static_cast<void>(
            screens.AssignReplacementTexture(m_tokenOwner, m_PlayerIconMaterial, m_PlayerTokenTexture));
        screens.EnableReplacementTextures();
    }
    return own;
}

void ModuleToken::UnregisterRirReplacementTextures()
{
    IBoardScreens& screens = BoardScreens();
    // Either id being set is enough to call for destruction, so a half-filled pair is released
    // too.
    if (m_MapTokenMaterial != 0 || m_MapTokenTexture != 0)
        screens.DestroyReplacementMaterial(m_MapTokenMaterial, m_MapTokenTexture);
    if (m_PlayerIconMaterial != 0 || m_PlayerTokenTexture != 0)
        screens.DestroyReplacementMaterial(m_PlayerIconMaterial, m_PlayerTokenTexture);
    // Zeroing the ids makes a second call do nothing instead of destroying the same materials
    // twice.
    m_MapTokenMaterial = m_PlayerIconMaterial = 0;
    m_MapTokenTexture = m_PlayerTokenTexture = 0;
}

// The complete-group tag is used only if the blueprint names one; otherwise a complete group gets
// the ordinary tag of the same board style. Without a game object the board counts as not classic.
u32 ModuleToken::GetTokenOwnershipTagBlueprint(bool completeGroup) const
{
    const BlueprintModuleToken& data = GetData();
    const Tenura* game = Tenura::GetSingleton();
    const bool classic = game != nullptr && game->m_StartGameOptions.m_IsClassicBoard;
    const u32 complete =
        classic ? data.m_TenuraOwnershipTagClassicBlueprint : data.m_TenuraOwnershipTagBlueprint;
    if (completeGroup && complete != BlueprintModuleToken::kNoBlueprint)
        return complete;
    return classic ? data.m_OwnershipTagClassicBlueprint : data.m_OwnershipTagBlueprint;
}

u32 ModuleToken::CreateOwnershipTag(u32 blueprintId)
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    // kNoEntity tells the caller that no tag was made.
    if (blueprintId == BlueprintModuleToken::kNoBlueprint || manager == nullptr)
        return kNoEntity;
    return manager->CreateEntity(blueprintId, nullptr, true, true, false);
}

// Creates a player's classic tag and hands it to the icon entity. Any missing piece, be it icon,
// player, template or created tag, ends the call quietly.
void ModuleToken::CreateGenericOwnershipTagClassic(u32 tagIconEntityID, const Tenz::cTQBasePlayer* player,
                                                   bool isTenura)
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr || manager->FindEntity(tagIconEntityID) == nullptr || player == nullptr)
        return;
    const s32 id = player->GetPlayerID();
    // The id indexes the per-player name lists below, so anything outside 0 to 3 is turned away
    // first.
    if (id < 0 || id > 3)
        return;
    const std::string& name = isTenura ? GetData().m_OwnershipTagClassicPlayerTenurized[id]
                                       : GetData().m_OwnershipTagClassicPlayer[id];
    // The named entity serves only as a template: its blueprint id is used to create a new tag,
    // and the entity itself is not moved.
    const Entity* templ = manager->FindEntity(manager->FindEntityIdByName(name));
    if (templ == nullptr)
        return;
    const u32 tag = CreateOwnershipTag(templ->GetBlueprintId());
    Entity* created = manager->FindEntity(tag);
    if (created == nullptr)
        return;
    KindOfBits render;
    render.set(static_cast<size_t>(KindOf::KINDOF_RENDER_3D));
    static_cast<void>(created->ChangeModuleActivation(render, ModuleActivationType::ACTIVATE_ALL, 0));
    ContainOffsetData offset;
    offset.offset = kZeroOffset;
    offset.entityId = tag;
    // The message goes to the icon entity with this token as sender and carries the new tag's id,
    // so the icon's side does the containing.
    const MessageGeneric<ContainOffsetData, KilnorMessage::MESSAGE_CONTAIN_ENTITY> contain(offset);
    static_cast<void>(manager->SendMessageToEntity(tagIconEntityID, contain, m_Entity.GetId()));
}

} // namespace Entities
