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
// Headings are compass headings on the ground plane, 0-360 degrees. While
// the host speaks in a cameo and stands on screen the other characters look
// at him; while he speaks he looks at the current player's avatar when it is
// near.
//
// The host character is a character AI whose head uses the host's own yaw.
// A cameo is an entity with the cameo machine: it places the host at its
// marker (or at the current player's avatar), plays his voice-overs and waits
// for their end (90 s at most), lets the player skip it while registered with
// the sequence skipper, and when its machine is done or it was skipped hides
// the host and ends. The pedestrians stop and react to the characters' moods;
// the demo game keeps the demo's set-up and starts its script. The set keys of
// these modules take nothing. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "game/world/BoardModuleViews.h"
#include "game/world/TenuraAudioEvent.h"
#include "rules/state/TQBoardSaveData.h"

namespace Entities
{

class ModuleAnimateTenuraCharacter;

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
[[nodiscard]] cVector BoardCameraPosition();

// The character standing for the running game's current player (through the
// player's token), or null outside a game.
[[nodiscard]] Entity* CurrentPlayersAvatar();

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

class ModuleAICharacterAvatar final : public ModuleAICharacterBase,
                                      public IAvatarCharacterView,
                                      public iTQAvatarEmotion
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
    void SetEmotion(s32 emotion) override { m_Emotion = emotion; }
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

// The attract-mode demo game's set-up: the players' starting money and
// squares and the properties' owners, kept in a board save record the
// scripts fill; the demo script starts once the entity has streamed in, when
// the command line asks for the demo (the program reads no command-line
// option, so it never does). Nothing reads the record back: the demo script
// drives the game through the other natives.
class ModuleAIDemoGame final : public ModuleBase, public IDemoGameView
{
public:
    ModuleAIDemoGame(BlueprintModuleAIDemoGame* blueprint, Entity& entity);
    ~ModuleAIDemoGame() override;
    // Every message is swallowed.
    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override {}
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetDemoPlayer(s32 player, s32 money, s32 startSquare) override;
    // Only with a live game and an owner among its players.
    void SetDemoOwnership(s32 property, s32 owner, s32 houseStatus, s32 mortgageStatus) override;

    bool m_Initialized = false;
    u32 m_nNumbPlayers = 0;
    std::vector<s32> m_StartingSpaces;
    std::unique_ptr<Tenz::cTQBoardSaveData> m_pSaveData;
};

// A passer-by walking a rail with its walking animation. When a character
// cheers or sulks within reach (squared distance below ReactionRange) it
// stops, turns towards the character and plays "Happy" or "Sad"; outside that
// reach it only stands idle. Either way it is halted for five seconds of
// active game time and ignores every message meanwhile; then it walks on,
// facing the rail again. The stop and start messages halt it (idle, five
// seconds as well) and set it walking; a start while halted is ignored. The
// rail, orientation and animation modules are each optional: a missing one
// costs only its step. Every message is left to the other modules.
class ModuleAIPedestrian final : public ModuleBase
{
public:
    static constexpr f32 kHaltSeconds = 5.0f;
    static constexpr u32 kTurnMs = 1000;

    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    // Sets the walk going from a random frame, so that pedestrians do not
    // walk in step.
    void OnStreamLoadFinished() override;
    // Counts a halt down while activated; always awake.
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Turns towards the reacting character and halts.
    void SetUpEntityToReact(const PedestrianMessageData& data);
    // Halts standing idle.
    void StopMeTemporarily();

    [[nodiscard]] const BlueprintModuleAIPedestrian& PedestrianData() const
    {
        return *static_cast<const BlueprintModuleAIPedestrian*>(m_pBlueprint);
    }

    f32 m_fCurReactionTime = 0.0f;
    bool m_bUpdateReactionTime = false;
    cTime m_fLastTime;

private:
    void Halt();
    void WalkOn();
    void SendToRail(s32 message, ModuleSearchType::ModuleSearchType search);
    [[nodiscard]] ModuleAnimateTenuraCharacter* Animation(ModuleSearchType::ModuleSearchType search) const;

    // Whether an update has stored its time yet: the first halt counts from
    // then, not from time zero.
    bool m_bHasLastTime = false;
};

// A host cameo: the scripted machine that places the host, speaks through
// him and ends the scene. Scripts drive it through the cameo natives.
class ModuleHFStateMachineMrTenzCameo final : public ModuleHFStateMachineGeneric
{
public:
    // A voice-over whose end is never reported is waited for this long.
    static constexpr s32 kVoiceOverTimeoutSeconds = 90;
    // Where the host goes when a cameo ends.
    static constexpr f32 kOutOfSightHeight = -1000.0f;

    using ModuleHFStateMachineGeneric::ModuleHFStateMachineGeneric;
    KILNOR_SCRIPT_ACCESS_DECL;

    void LoadPostProcess() override;
    // While active: the end of a voice-over stops the wait, a skip request
    // plays the skip sound and marks the cameo skipped. Always true.
    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& now) override;

    // The host's entity, or null.
    [[nodiscard]] Entity* GetMrTenzForCameo() const;
    // Nothing while host sequences are skipped; else places the host, starts
    // the machine afresh, becomes the current cameo and, when skippable,
    // registers with the skipper.
    void StartCameo();
    // Plays the named sound event on the cameo's entity, after stopping every
    // voice, and waits for its end; nothing playing (or no audio) ends the wait.
    void PlayCameoVoiceOver(const std::string& eventName);
    // The same for a game audio event of the player (-1: the current one),
    // without stopping the other voices.
    void PlayAvatarCameoVoiceOver(TenuraAudioEvent::TenuraAudioEvent event, s32 player);
    [[nodiscard]] bool InMrTenzTutorialMode() const;
    [[nodiscard]] bool IsCameoPaused() const;
    void PauseCameo(bool paused);
    // Whether the cameo is over (or skipped, or paused); the first answer that
    // it is over cleans the cameo up.
    bool IsCameoDone();
    bool ForceEndOfCameo();
    void PlaceMrTenzForCameo();
    // The host's matrix at a marker facing away from the camera: a look from
    // the marker away from the camera at the marker's height, turned -pi/2
    // about y, standing at the marker.
    [[nodiscard]] static cMatrix CameraFacingMatrix(const cVector& marker, const cVector& camera);

    [[nodiscard]] const BlueprintModuleHFStateMachineMrTenzCameo& CameoData() const
    {
        return *static_cast<const BlueprintModuleHFStateMachineMrTenzCameo*>(m_pBlueprint);
    }

    bool m_WaitingOnVoiceOver = false;
    bool m_SequenceSkipped = false;
    bool m_CameoPaused = false;
    bool m_HasTutorialBeenDone = false;
    cTime m_StartAudioTime;

private:
    void EndVoiceOverStart(u32 playing);
    void HideMrTenz(Entity& host);
};

} // namespace Entities
