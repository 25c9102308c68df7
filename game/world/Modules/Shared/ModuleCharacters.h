// The board's characters as entity modules: the character AI (kind character
// base) and the players' avatars built on it, the host character, the
// attract-mode demo game, the pedestrians and the host's cameo machine.
//
// The character AI turns the character's head towards what it should watch
// (the camera; the host while he speaks; the current player's avatar during
// the opening roll) through the "aim_yaw" and "aim_pitch" monitors of its
// animation, smoothed by DampenAngles. The avatar is a player's character: it
// shows boredom while its player lets a decision timer run down, sets its mood
// from the square the current player reached (and tells the pedestrians),
// reacts to paying and collecting rent and lets the player skip the token's
// walk. Both read the running game through the board scene's game state.
// Headings are compass headings on the ground plane, 0-360 degrees. The host character, the demo game, the
// pedestrians and the cameo machine keep their blueprints' settings and answer scripts that read them; they
// do nothing more yet, and their set keys take nothing. Main thread only.
#pragma once

#include <string>

#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
#include "game/world/BoardModuleViews.h"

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

// The payload of the pedestrians' happy and sad messages (61, 62): where the
// character stands and who it is.
struct PedestrianMessageData
{
    cVector dataPosition{0.0f, 0.0f, 0.0f, 0.0f};
    u32 dataTargetID = 0xFFFFFFFFu;
};

namespace CharacterHeadings
{
// The compass heading of a direction on the ground plane (atan2 of x and z),
// in [0, 360); the pitch above that plane, in degrees.
[[nodiscard]] f32 CompassHeadingDegrees(const cVector& direction);
[[nodiscard]] f32 PitchDegrees(const cVector& direction);
} // namespace CharacterHeadings

// Where the characters look by default: the board camera's position, from the
// source its owner installs (none: the origin).
using CameraPositionSource = cVector (*)();
void SetCameraPositionSource(CameraPositionSource source);

// The character AI: the AI state machine, plus the head's aim.
class ModuleAICharacterBase : public ModuleHFStateMachineAI
{
public:
    ModuleAICharacterBase(BlueprintModuleAICharacterBase* blueprint, Entity& entity)
        : ModuleHFStateMachineAI(blueprint, entity), m_MaxLookDist(blueprint->m_MaxLookDist)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;

    void OnStreamLoadFinished() override;
    s32 Update(const cTime& time) override;
    // True without an active animation module, else whether it has finished.
    [[nodiscard]] bool IsAnimationComplete() const;
    void SynchLastPosition();

    // current moved towards target: target + k (current - target), k 0.95,
    // 0.8, 0.6 or 0.4 as |target - current| is above 90, 45, 22.5 or not.
    [[nodiscard]] static f32 DampenAngles(f32 current, f32 target);
    // The ordinary yaw: own heading minus the target's, with the one wrap of
    // an own heading in [270, 360] and a target heading in [0, 90].
    [[nodiscard]] static f32 HeadYaw(f32 ownHeading, f32 targetHeading);
    // The host's yaw from its head bone's heading, wrapped to (-180, 180).
    [[nodiscard]] static f32 HostHeadYaw(f32 boneHeading, f32 ownHeading, f32 targetHeading);

    [[nodiscard]] const BlueprintModuleAICharacterBase& CharacterData() const
    {
        return *static_cast<const BlueprintModuleAICharacterBase*>(m_pBlueprint);
    }

    f32 m_CurrentHeadYaw = 0.0f;
    f32 m_CurrentHeadPitch = 0.0f;
    bool m_bStreamsLoaded = false;
    f32 m_MaxLookDist;

protected:
    // Aims the head towards eye-to-target; false when a module, bone or
    // monitor it needs is missing.
    bool AimHead(const cVector& eye, const cVector& target, bool host);
    [[nodiscard]] cVector EyePoint() const;

private:
    void UpdateCameraLookAt();
    void UpdateCameraLookAt_MrTenz();
};

class ModuleAICharacterAvatar final : public ModuleAICharacterBase, public IAvatarCharacterView
{
public:
    ModuleAICharacterAvatar(BlueprintModuleAICharacterAvatar* blueprint, Entity& entity)
        : ModuleAICharacterBase(blueprint, entity), m_Emotion(blueprint->m_Emotion),
          m_TokenEntity(blueprint->m_TokenEntity), m_IsPaying(blueprint->m_IsPaying),
          m_IsCollecting(blueprint->m_IsCollecting)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;

    void LoadPostProcess() override;
    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;

    void SetAvatarMood() override;
    void SetAvatarPayStatus() override;
    void SynchLastPosition() override { ModuleAICharacterBase::SynchLastPosition(); }
    void StartMovementSequence() override;
    void EndMovementSequence() override;
    [[nodiscard]] bool HasReceivedSkipRequest() const override { return m_ReceivedSkipRequest; }
    void CheckToSkipMovement();
    void SkipMovement(s32 player, s32 square);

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
