// The game's animation modules: the variables the characters' animation
// graphs read, and the people who show moods, gestures and console avatars.
//
// ModuleAnimateGenericTenura (kind animate-tenura) registers one shared table
// of 28 game variables with the character runtime and answers the runtime's
// value requests: from the entity's property monitor or filter publishing the
// variable's channel name when there is one, else from a default that game
// code and scripts set by name. The list of (variable, channel name) pairs is
// shared by every instance and follows the blueprint of the first module that
// loads, until the last instance is gone. The callback table itself lives for
// the program's life, so the runtime never holds a stale one. On entering the
// world the module starts its blueprint's idle animation.
//
// ModuleAnimateTenuraCharacter (kind animate-tenura-character) switches the
// character's named boolean inputs: a monitored input goes to its property
// monitor (and the token's monitor of the same seed), any other to the
// defaults (here and on the token's animation module) followed by an emote
// when the character has no console avatar. "Surprise" and "Angry" are pulses
// cleared on the third update. A character that stands for a console avatar
// asks the avatar renderer for a head at stream load and publishes the head's
// matrix on the render bridge every update. Script access: "Module<Kind>Get"
// as the attribute tables index them; the set keys take nothing. Main thread
// only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "charanim/ChrCntl.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/world/BoardModuleViews.h"

class cPruvoWriter;

namespace Entities
{

class ModulePropertyMonitor;

namespace KzvVariables
{
enum KzvVariables : s32
{
    KZV_VAR_NONE = 0,
    KZV_VAR_BOOL_TRUE = 1,
    KZV_VAR_BOOL_FALSE = 2,
    KZV_VAR_FP32_FRAME_NUMBER = 3,
    KZV_VAR_BOOL_HAPPY = 4,
    KZV_VAR_BOOL_SAD = 5,
    KZV_VAR_BOOL_SURPRISE = 6,
    KZV_VAR_BOOL_PAY = 7,
    KZV_VAR_BOOL_THINKING = 8,
    KZV_VAR_BOOL_DICEROLL = 9,
    KZV_VAR_BOOL_FORWARD = 10,
    KZV_VAR_BOOL_AIMPITCH = 11,
    KZV_VAR_BOOL_AIMYAW = 12,
    KZV_VAR_FP32_HQ_STATE = 13,
    KZV_VAR_FP32_HQ_SPEED = 14,
    KZV_VAR_BOOL_INFORM = 15,
    KZV_VAR_BOOL_ACTIVATE = 16,
    KZV_VAR_BOOL_GIVE = 17,
    KZV_VAR_BOOL_RECIEVE = 18,
    KZV_VAR_BOOL_SKELLAN = 19,
    KZV_VAR_BOOL_ENDTALKING = 20,
    KZV_VAR_BOOL_EXIT = 21,
    KZV_VAR_BOOL_BACKWARD = 22,
    KZV_VAR_BOOL_BORED = 23,
    KZV_VAR_BOOL_INJAIL = 24,
    KZV_VAR_BOOL_ANGRY = 25,
    KZV_VAR_BOOL_DICESTOP = 26,
    KZV_VAR_BOOL_LINEUP = 27,
};
inline constexpr s32 KzvVariables_TOTAL = 28;
// The default data channel name of each variable ("" for none).
extern const char* const kDefaultChannelNames[KzvVariables_TOTAL];
} // namespace KzvVariables

struct KZVVariableData
{
    s32 variableValue = KzvVariables::KZV_VAR_NONE;
    std::string variableName;
};

namespace AnimationState
{
enum AnimationState : s32
{
    ANIMATIONSTATE_IDLE = 0,
    ANIMATIONSTATE_FORWARD = 1,
    ANIMATIONSTATE_NONE = 2,
};
}

// One named input of a character that goes to a property monitor, as an
// element of the character blueprint's array.
struct CharacterMonitorInfo
{
    bool IGNORE_ME = true;
    std::string m_Name = "NONE";
    std::string m_AvatarAnimationName = "NONE";
    std::string m_AvatarTransitionInAnimationName = "NONE";
    std::string m_AvatarTransitionOutAnimationName = "NONE";
    s32 m_AnimationState = AnimationState::ANIMATIONSTATE_NONE;
    u32 m_Index = 0;

    // Builds the defaults at place when place is not null; answers place.
    static void* Construct(void* place);
};

class BlueprintModuleAnimateGenericTenura : public BlueprintModuleAnimateGeneric
{
public:
    static constexpr s32 kVariables = KzvVariables::KzvVariables_TOTAL;
    BlueprintModuleAnimateGenericTenura();
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_IdleAnimName = "Idle_Node";
    // Pair k - 1 holds KzvVariable<k> and KzvVariableDataChannel<k>.
    s32 m_KzvVariable[kVariables] = {};
    std::string m_KzvVariableDataChannel[kVariables];
};

class BlueprintModuleAnimateTenuraCharacter final : public BlueprintModuleAnimateGenericTenura
{
public:
    BlueprintModuleAnimateTenuraCharacter() { SetKindOf(KindOf::KINDOF_ANIMATETENURACHARACTER); }
    KILNOR_MODULE_FACTORY_DECL;

    KilnorArray<CharacterMonitorInfo> m_CharacterMonitorInfo;
    bool m_CreatePersona = false;
    std::string m_AvatarName = "NONE";
    bool m_AvatarIsSetup = false;
    std::string m_DiceBoneName = "RT_W__Skeleton";
};

class ModuleAnimateGenericTenura : public ModuleAnimateGeneric
{
public:
    static constexpr s32 kVariables = KzvVariables::KzvVariables_TOTAL;

    ModuleAnimateGenericTenura(BlueprintModuleAnimateGenericTenura* blueprint, Entity& entity);
    ~ModuleAnimateGenericTenura() override;

    void LoadPostProcess() override;
    void OnAddToWorld() override;
    void RegisterKZVGameVariables() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // The runtime's value callback.
    static f32 KzvVariableCallbackHandler(ChrCntl_AnimViewInfo_s* view, s32 variable);
    // The position set, or -1 (see the locks of "Forward" and "Backward").
    s32 SetDefaultDataInputValueByName(const std::string& name, f32 value);
    void ResetDefaultDataInputValues();
    // The default of the first position with this channel name; false for none.
    bool GetDefaultDataInputValueByName(const std::string& name, f32& out) const;

    // The shared table and list, and the live instances.
    static const ChrCntl_VariableFnEntry* GetVariableCallbackTable();
    static const std::vector<KZVVariableData>& GetSharedVariables();
    static s32 GetReferenceCount();

    [[nodiscard]] const BlueprintModuleAnimateGenericTenura& TenuraData() const
    {
        return *static_cast<const BlueprintModuleAnimateGenericTenura*>(m_pBlueprint);
    }

    std::array<const f32*, kVariables> m_DataInputValues{};
    std::array<f32, kVariables> m_DefaultDataInputValues{};
};

struct TenuraCharacterPropertyMonitor
{
    std::string monitorName;
    std::string monitorAvatarAnimName;
    std::string monitorAvatarAnimTransitionInName;
    std::string monitorAvatarAnimTransitionOutName;
    u32 monitorIndex = 0;
    s32 monitorAnimState = AnimationState::ANIMATIONSTATE_NONE;
    ModulePropertyMonitor* monitorModule = nullptr;
};

class ModuleAnimateTenuraCharacter final : public ModuleAnimateGenericTenura,
                                           public ITenuraCharacterAnimationView
{
public:
    // The head's offset above the neck bone, and that bone.
    static constexpr f32 kHeadOffsetY = 0.015f;
    static constexpr const char* kNeckBone = "NECK__Skeleton";

    ModuleAnimateTenuraCharacter(BlueprintModuleAnimateTenuraCharacter* blueprint, Entity& entity);
    ~ModuleAnimateTenuraCharacter() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    void OnStreamLoadFinished() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetKZVBooleanVariable(const std::string& name, bool value);
    void ClearKZVBooleanVariable() override;
    bool SetCharacterAnimation(const std::string& name, bool value);
    void SetCharacterAnimation(const char* name, bool on) override
    {
        (void)SetCharacterAnimation(std::string(name != nullptr ? name : ""), on);
    }
    [[nodiscard]] const char* GetDiceBoneName() const override
    {
        return CharacterData().m_DiceBoneName.c_str();
    }
    [[nodiscard]] ModulePropertyMonitor* FindMonitor(const std::string& name) const;
    void PlayEmoteVO(s32 position);
    void JumpCurrentAnimationForward();

    // The render-bridge node the head matrix is published at (empty before
    // the first publication).
    [[nodiscard]] const std::string& GetHeadLocatorNode() const { return m_HeadLocatorNode; }
    // The node name for this entity: blueprint name, the entity object's
    // 32-bit console address in eight hex digits, entity name.
    [[nodiscard]] std::string BuildHeadLocatorNode() const;

    [[nodiscard]] const BlueprintModuleAnimateTenuraCharacter& CharacterData() const
    {
        return *static_cast<const BlueprintModuleAnimateTenuraCharacter*>(m_pBlueprint);
    }

    s32 m_nPersonaId = -1;
    cPruvoWriter* m_pPruvoWriter = nullptr;
    std::vector<TenuraCharacterPropertyMonitor> m_TenuraCharacterPropertyMonitor;
    s32 mAnimationRunningFrames = -1;

private:
    void UpdatePruvoWriter(const cTime& time, const cMatrix& matrix);
    // The token entity named by the entity's avatar character module, or null.
    [[nodiscard]] Entity* FindTokenEntity() const;
    void ForwardToTokenMonitor(Entity* token, u32 seed, const std::string& name, f32 value) const;

    std::string m_HeadLocatorNode;
};

} // namespace Entities
