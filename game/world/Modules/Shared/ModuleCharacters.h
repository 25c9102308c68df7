// The board's characters as entity modules: the character AI (kind character
// base) and the players' avatars built on it, the host character, the
// attract-mode demo game, the pedestrians and the host's cameo machine.
//
// The character AI and the avatar turn the head and react to the game (see
// their own notes below). The host character, the demo game, the pedestrians
// and the cameo machine keep their blueprints' settings and answer scripts
// that read them; they do nothing more yet, and their set keys take nothing.
// Main thread only.
#pragma once

#include <string>

#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/ModuleDeclare.h"

namespace Entities
{

class BlueprintModuleAICharacterBase : public BlueprintModuleHFStateMachineAI
{
public:
    BlueprintModuleAICharacterBase() { SetKindOf(KindOf::KINDOF_AI_CHARACTERBASE); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_HeadTrackingBoneName = "HEAD__Skeleton";
    std::string m_LookAtBoneName = "rt_eye";
    f32 m_MaxLookDist = 50.0f;
};

class BlueprintModuleAICharacterAvatar final : public BlueprintModuleAICharacterBase
{
public:
    BlueprintModuleAICharacterAvatar() { SetKindOf(KindOf::KINDOF_AI_CHARACTERAVATAR); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_BoredAnimationName = "Bored";
    KilnorArray<u32> m_BoredDecisionTimers;
    s32 m_TimeLeftForBored = 10;
    s32 m_Emotion = 0;
    u32 m_TokenEntity = 0xFFFFFFFFu;
    bool m_IsPaying = false;
    bool m_IsCollecting = false;
};

class BlueprintModuleAICharacterMrTenura final : public BlueprintModuleAICharacterBase
{
public:
    BlueprintModuleAICharacterMrTenura() { SetKindOf(KindOf::KINDOF_AI_CHARACTERMRTENURA); }
    KILNOR_MODULE_FACTORY_DECL;
};

class BlueprintModuleAIDemoGame final : public BlueprintModuleBase
{
public:
    BlueprintModuleAIDemoGame() { SetKindOf(KindOf::KINDOF_AI_DEMOGAME); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_DemoScriptName;
};

class BlueprintModuleAIPedestrian final : public BlueprintModuleBase
{
public:
    BlueprintModuleAIPedestrian() { SetKindOf(KindOf::KINDOF_AI_PEDESTRIAN); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_ReactionRange = 100.0f;
};

class BlueprintModuleHFStateMachineMrTenzCameo final : public BlueprintModuleHFStateMachineGeneric
{
public:
    BlueprintModuleHFStateMachineMrTenzCameo() { SetKindOf(KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_CameoMrTenz = 0xFFFFFFFFu;
    u32 m_CameoPlacementMarker = 0xFFFFFFFFu;
    bool m_Skippable = true;
    bool m_CameraFacing = false;
    std::string m_StopVOAudioEvent = "VO_StopAll_CommonBank";
};

// The character AI: the AI state machine, plus the head's aim.
class ModuleAICharacterBase : public ModuleHFStateMachineAI
{
public:
    ModuleAICharacterBase(BlueprintModuleAICharacterBase* blueprint, Entity& entity)
        : ModuleHFStateMachineAI(blueprint, entity), m_MaxLookDist(blueprint->m_MaxLookDist)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const BlueprintModuleAICharacterBase& CharacterData() const
    {
        return *static_cast<const BlueprintModuleAICharacterBase*>(m_pBlueprint);
    }

    f32 m_CurrentHeadYaw = 0.0f;
    f32 m_CurrentHeadPitch = 0.0f;
    bool m_bStreamsLoaded = false;
    f32 m_MaxLookDist;
};

class ModuleAICharacterAvatar final : public ModuleAICharacterBase
{
public:
    ModuleAICharacterAvatar(BlueprintModuleAICharacterAvatar* blueprint, Entity& entity)
        : ModuleAICharacterBase(blueprint, entity), m_Emotion(blueprint->m_Emotion),
          m_TokenEntity(blueprint->m_TokenEntity), m_IsPaying(blueprint->m_IsPaying),
          m_IsCollecting(blueprint->m_IsCollecting)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const BlueprintModuleAICharacterAvatar& AvatarData() const
    {
        return *static_cast<const BlueprintModuleAICharacterAvatar*>(m_pBlueprint);
    }

    bool m_CheckToSkip = false;
    bool m_ReceivedSkipRequest = false;
    bool m_IsBored = false;
    s32 m_Emotion;
    u32 m_TokenEntity;
    bool m_IsPaying;
    bool m_IsCollecting;
};

class ModuleAICharacterMrTenura final : public ModuleAICharacterBase
{
public:
    using ModuleAICharacterBase::ModuleAICharacterBase;
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleAIDemoGame final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleAIPedestrian final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleHFStateMachineMrTenzCameo final : public ModuleHFStateMachineGeneric
{
public:
    using ModuleHFStateMachineGeneric::ModuleHFStateMachineGeneric;
    KILNOR_SCRIPT_ACCESS_DECL;
};

} // namespace Entities
