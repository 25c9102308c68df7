// The effect actions: the modules of an effect blueprint. Playing the effect
// on an entity calls Execute of each (StopExecute when it is stopped); they
// live only on the blueprint side (InstantiateModule makes nothing) and keep no
// state between calls. Each does nothing when the module, entity or manager it
// needs is missing. Main thread only.
#pragma once

#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/Enums/FXParams.h"
#include "entities/Utilities/KilnorArray.h"
#include "foundation/math/Vector.h"
#include "foundation/services/ResourceIdentifier.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

// Declares Construct() and an InstantiateModule that makes no module.
#define KILNOR_ACTION_FACTORY_DECL                                                                           \
    static BlueprintModuleBase* Construct();                                                                 \
    ModuleBase* InstantiateModule(Entity&) override                                                          \
    {                                                                                                        \
        return nullptr;                                                                                      \
    }

// Starts (stops) a visual effect through the effects manager, at the request's
// bone when it names one, else at the blueprint's BoneName (UseBone).
class BlueprintModuleFXTarskGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXTarskGeneric() { SetKindOf(KindOf::KINDOF_FX_TARSK); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;
    void StopExecute(Entity& entity, u32 seed, const FXParams* params) const override;

    ResourceIdentifier m_LefId;
    s32 m_InstanceCount = 5;
    f32 m_LifeDuration = 5.0f; // seconds; 0 until the effect ends
    bool m_UseBone = false;
    std::string m_BoneName;
    bool m_Attached = true;
    bool m_DestroyWithEntity = false;
    bool m_UsesAttachmentRotation = true;
};

// Pushes entities away from the effect's entity within a sphere of radius
// |Size| (StartForce at the centre, constant or falling linearly to 0 at the
// rim) and, with DealsDamage, damages them alike. EntitiesEffected picks them:
// 0 every entity, 1 those of any EntityTargets kind, 2 those of all of them, 3
// those of no EntityIgnores kind; EntityIgnores kinds are always skipped.
class BlueprintModuleFXAreaForce final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXAreaForce() { SetKindOf(KindOf::KINDOF_FX_AREA_FORCE); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    // The entities the force reaches, as a kind set and how it matches; false
    // for a choice outside 0 to 3.
    bool GetEffectedBits(KindOfBitMatch& match, KindOfBits& bits) const;
    [[nodiscard]] KindOfBits GetTargetKindOf() const;
    [[nodiscard]] KindOfBits GetIgnoreKindOf() const;
    void ExecuteOnEntity(Entity* source, u32 targetId) const;
    bool ExecuteOnSeparableAggregate(Entity* source, Entity* target) const;
    // The force per axis (damage) at position; inside says whether it is in
    // the sphere. A null position is outside.
    cVector GetForceAt(Entity* source, const cVector* position, bool& inside) const;
    f32 GetDamageAt(Entity* source, const cVector* position, bool& inside) const;

    cVector m_Size{1.0f, 1.0f, 1.0f, 0.0f};
    cVector m_StartForce{10.0f, 10.0f, 10.0f, 0.0f};
    f32 m_ConstantForce = 0.0f;
    u32 m_Shape = 0;
    u32 m_CalculationType = 1;
    u32 m_EntitiesEffected = 0;
    KilnorArray<u32> m_EntityTargets;
    KilnorArray<u32> m_EntityIgnores;
    bool m_DealsDamage = false;
    f32 m_StartDamage = 0.0f;

private:
    // The damage message to target, from source.
    void SendDamage(Entity* source, Entity* target, f32 damage) const;
};

// Loads a chapter after Delay seconds.
class BlueprintModuleFXChapterLoader final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXChapterLoader() { SetKindOf(KindOf::KINDOF_FX_CHAPTERLOADER); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    std::string m_ChapterName;
    f32 m_Delay = 1.0f;
};

// What the controller actions need of the input layer: the player an input
// module watches and that player's controller. Start-up installs it; without
// it the actions do nothing.
class IControllerActions
{
public:
    // The highest player index the input module watches, or -1.
    [[nodiscard]] virtual s32 GetWatchedPlayer(const ModuleBase& inputModule) const = 0;
    virtual void Rumble(s32 player, f32 seconds, f32 strength) = 0;
    // A sound of the default type on the player's controller speaker.
    virtual void PlaySpeakerSound(s32 player, s32 soundIndex) = 0;

protected:
    ~IControllerActions() = default;
};
void SetControllerActions(IControllerActions* actions);

// Plays SoundIndex on the speaker of the player the entity's first input
// module watches.
class BlueprintModuleFXSoundRemote final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXSoundRemote() { SetKindOf(KindOf::KINDOF_FX_SOUND_REMOTE); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    s32 m_SoundIndex = 0;
};

// Rumbles the controller of the player the entity's first active input
// module watches.
class BlueprintModuleFXRumbleGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXRumbleGeneric() { SetKindOf(KindOf::KINDOF_FX_RUMBLE); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    f32 m_RumbleStrength = 1.0f;
    f32 m_RumbleTime = 1.0f;
    u32 m_RumbleUser = 0; // not used
};

// A data-less message to the entity itself (MulticastKindOf KINDOF_NONE) or to
// every entity of a kind; MESSAGE_INVALID sends nothing.
class BlueprintModuleFXMessageGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXMessageGeneric() { SetKindOf(KindOf::KINDOF_FX_MESSAGE); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    s32 m_MessageId = 87;                        // MESSAGE_INVALID
    s32 m_MulticastKindOf = KindOf::KINDOF_NONE; // the entity itself
};

// Asks for an animation state by name, of the entity itself (MulticastKindOf
// KindOf_TOTAL) or of every entity of a kind.
class BlueprintModuleFXAnimation final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXAnimation() { SetKindOf(KindOf::KINDOF_FX_ANIMATION); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    std::string m_AnimationName;
    s32 m_MulticastKindOf = KindOf::KindOf_TOTAL; // the entity itself
};

// Runs a script (a global one by name, else the entity's blueprint script)
// with the entity, the seed, Param3 and the calling seed.
class BlueprintModuleFXScriptGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXScriptGeneric() { SetKindOf(KindOf::KINDOF_FX_SCRIPT); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    std::string m_ScriptName;
    s32 m_Param3 = 0;
};

// Shakes the camera for EffectLength seconds, its phases fractions of it.
class BlueprintModuleFXCameraShakeGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXCameraShakeGeneric() { SetKindOf(KindOf::KINDOF_FX_CAMERASHAKE); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;

    f32 m_EffectLength = 1.4f;
    f32 m_EffectMagnitude = 0.05f;
    bool m_ShakeTarget = false;
    f32 m_ShakePeriod = 0.29f;
    f32 m_SustainPeriod = 0.14f;
    f32 m_DecayPeriod = 0.57f;
};

// Posts a sound event on the entity's active sound object, at the request's
// offset (and bone), with the force parameter set from the request.
class BlueprintModuleFXSoundGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXSoundGeneric() { SetKindOf(KindOf::KINDOF_FX_SOUND); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;
    void StopExecute(Entity& entity, u32 seed, const FXParams* params) const override;
    void FxPlaySoundEvent(Entity& entity, s32 value, const cVector& offset, s32 surface) const;

    std::string m_SoundEventName;
    std::string m_StopExecuteSoundEventName;
    std::string m_ForceBasedRTPCName;
};

// The sound mixer's snapshots, ambient sounds and reverb are not part of this
// program's sound engine: these three load their settings and do nothing.
class BlueprintModuleFXMixerSnapshot final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXMixerSnapshot() { SetKindOf(KindOf::KINDOF_FX_MIXERSNAPSHOT); }
    KILNOR_ACTION_FACTORY_DECL;

    std::string m_EffectName;
    u32 m_EffectMethod = 0;
    u32 m_FadeTime = 500;
    u32 m_HoldTime = 1000;
    u32 m_ReleaseTime = 500;
};

class BlueprintModuleFXAmbientGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXAmbientGeneric() { SetKindOf(KindOf::KINDOF_FX_SOUND_AMBIENT); }
    KILNOR_ACTION_FACTORY_DECL;

    std::string m_SoundCategory;
    std::string m_SoundName;
    bool m_DestroyWithEntity = false;
};

class BlueprintModuleFXReverb final : public BlueprintModuleBase
{
public:
    BlueprintModuleFXReverb() { SetKindOf(KindOf::KINDOF_FX_REVERB); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity&, u32, const FXParams*) const override { SetLevel(m_Level); }
    void StopExecute(Entity&, u32, const FXParams*) const override { SetLevel(0.0f); }
    void SetLevel(f32) const {}

    std::string m_SoftwareReverbFX;
    u32 m_HardwareReverbFX = 0xFFFFFFFFu;
    f32 m_Level = 0.0f;
};

// Throws NumPieces entities of ShrapnelBlueprint out from Center (the entity
// when Center is zero) along Direction spread by Aperture, each pushed with a
// random force between MinForce and MaxForce. At most kMaxPieces are thrown.
class BlueprintModuleFXExplodeShrapnel final : public BlueprintModuleBase
{
public:
    static constexpr u32 kMaxPieces = 256;

    BlueprintModuleFXExplodeShrapnel() { SetKindOf(KindOf::KINDOF_EXPLODE_SHRAPNEL); }
    KILNOR_ACTION_FACTORY_DECL;
    void Execute(Entity& entity, u32 seed, const FXParams* params) const override;
    // One piece's direction (unit length) from the random stream.
    [[nodiscard]] cVector PieceDirection() const;

    cVector m_Center{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_Direction{0.0f, 0.0f, 0.0f, 0.0f};
    u32 m_Aperture = 0;
    u32 m_NumPieces = 1;
    f32 m_MinForce = 0.0f;
    f32 m_MaxForce = 50.0f;
    f32 m_InitialRadius = 0.05f;
    u32 m_ShrapnelBlueprint = 0xFFFFFFFFu; // none
};

// The effect action module types, as rows for the start-up registration.
std::span<const Registration::ModuleTypeRow> EffectActionModuleTypes();

} // namespace Entities
