/*
 * Carries out the effect actions that blueprints describe: Execute starts one on an entity, and
 * for visual effects and sounds StopExecute ends it or plays a closing event. The actions keep no
 * running state of their own; they look up the managers and modules they need at call time and
 * skip the work that depends on a missing one. Row tables describe the blueprint properties, and
 * EffectActionModuleTypes hands them out for registration. Remote sound and rumble share one
 * controller interface, which stays null until SetControllerActions is called. The area force
 * gathers target ids first and then handles them one by one.
 */
#include "entities/modules/FX/ModuleFX.h"

#include <algorithm>
#include <cmath>

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerGameState.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/ScriptHost.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/ManagerTarsk.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "hybrids/CameraManager.h"
#include "script/ManagerScriptKilnish.h"

namespace Entities
{

// Defines Construct for one blueprint class. The # operator turns the class name into text and
// joins it to the literal before it, so BlueprintModuleFXReverb is built under the name
// "GeneratedBlueprintModuleFXReverb".
#define KILNOR_ACTION_FACTORY(BlueprintClass)                                                                \
    BlueprintModuleBase* BlueprintClass::Construct()                                                         \
    {                                                                                                        \
        return ConstructBlueprintModule<BlueprintClass>("Generated" #BlueprintClass);                        \
    }

namespace
{

// AS_DEFAULT, the first of the audio surfaces: the sound action plays on it.
constexpr s32 kDefaultSurface = 0;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsFXTarskGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXTarskGeneric),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "LefId", m_LefId, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "InstanceCount", m_InstanceCount, "S32"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "LifeDuration", m_LifeDuration, "FP32"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "UseBone", m_UseBone, "bool"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "BoneName", m_BoneName, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "Attached", m_Attached, "bool"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "DestroyWithEntity", m_DestroyWithEntity, "bool"),
    KILNOR_ROW(BlueprintModuleFXTarskGeneric, "UsesAttachmentRotation", m_UsesAttachmentRotation, "bool"),
    KILNOR_END_ROW,
};
using AreaForce = BlueprintModuleFXAreaForce;
// EntityTargets and EntityIgnores hold raw kind numbers; KindsOf drops those out of range when the
// sets are built.
MetaBlueprintModuleVar s_VarsFXAreaForce[] = {
    KILNOR_BASE_ROWS(AreaForce),
    KILNOR_ROW(AreaForce, "Size", m_Size, "cVector"),
    KILNOR_ROW(AreaForce, "StartForce", m_StartForce, "cVector"),
    KILNOR_ROW(AreaForce, "ConstantForce", m_ConstantForce, "FP32"),
    KILNOR_ROW(AreaForce, "Shape", m_Shape, "U32"),
    KILNOR_ROW(AreaForce, "CalculationType", m_CalculationType, "U32"),
    KILNOR_ROW(AreaForce, "EntitiesEffected", m_EntitiesEffected, "U32"),
    KILNOR_ROW(AreaForce, "EntityTargets", m_EntityTargets, "KilnorArray< U32 >"),
    KILNOR_ROW(AreaForce, "EntityIgnores", m_EntityIgnores, "KilnorArray< U32 >"),
    KILNOR_ROW(AreaForce, "DealsDamage", m_DealsDamage, "bool"),
    KILNOR_ROW(AreaForce, "StartDamage", m_StartDamage, "FP32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsFXChapterLoader[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXChapterLoader),
    KILNOR_ROW(BlueprintModuleFXChapterLoader, "ChapterName", m_ChapterName, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleFXChapterLoader, "Delay", m_Delay, "FP32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsFXSoundRemote[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXSoundRemote),
    KILNOR_ROW(BlueprintModuleFXSoundRemote, "SoundIndex", m_SoundIndex, "S32"),
    KILNOR_END_ROW,
};
using Rumble = BlueprintModuleFXRumbleGeneric;
MetaBlueprintModuleVar s_VarsFXRumbleGeneric[] = {
    KILNOR_BASE_ROWS(Rumble),
    KILNOR_ROW(Rumble, "RumbleStrength", m_RumbleStrength, "FP32"),
    KILNOR_ROW(Rumble, "RumbleTime", m_RumbleTime, "FP32"),
    KILNOR_ROW(Rumble, "RumbleUser", m_RumbleUser, "U32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsFXMessageGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXMessageGeneric),
    KILNOR_ROW(BlueprintModuleFXMessageGeneric, "MessageId", m_MessageId, "S32"),
    KILNOR_ROW(BlueprintModuleFXMessageGeneric, "MulticastKindOf", m_MulticastKindOf, "S32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsFXAnimation[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXAnimation),
    KILNOR_ROW(BlueprintModuleFXAnimation, "AnimationName", m_AnimationName, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleFXAnimation, "MulticastKindOf", m_MulticastKindOf, "S32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsFXScriptGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXScriptGeneric),
    KILNOR_ROW(BlueprintModuleFXScriptGeneric, "ScriptName", m_ScriptName, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleFXScriptGeneric, "Param3", m_Param3, "S32"),
    KILNOR_END_ROW,
};
using Shake = BlueprintModuleFXCameraShakeGeneric;
MetaBlueprintModuleVar s_VarsFXCameraShakeGeneric[] = {
    KILNOR_BASE_ROWS(Shake),
    KILNOR_ROW(Shake, "EffectLength", m_EffectLength, "FP32"),
    KILNOR_ROW(Shake, "EffectMagnitude", m_EffectMagnitude, "FP32"),
    KILNOR_ROW(Shake, "ShakeTarget", m_ShakeTarget, "bool"),
    KILNOR_ROW(Shake, "ShakePeriod", m_ShakePeriod, "FP32"),
    KILNOR_ROW(Shake, "SustainPeriod", m_SustainPeriod, "FP32"),
    KILNOR_ROW(Shake, "DecayPeriod", m_DecayPeriod, "FP32"),
    KILNOR_END_ROW,
};
using Sound = BlueprintModuleFXSoundGeneric;
MetaBlueprintModuleVar s_VarsFXSoundGeneric[] = {
    KILNOR_BASE_ROWS(Sound),
    KILNOR_ROW(Sound, "SoundEventName", m_SoundEventName, "jxstl::string"),
    KILNOR_ROW(Sound, "StopExecuteSoundEventName", m_StopExecuteSoundEventName, "jxstl::string"),
    KILNOR_ROW(Sound, "ForceBasedRTPCName", m_ForceBasedRTPCName, "jxstl::string"),
    KILNOR_END_ROW,
};
using Mixer = BlueprintModuleFXMixerSnapshot;
MetaBlueprintModuleVar s_VarsFXMixerSnapshot[] = {
    KILNOR_BASE_ROWS(Mixer),
    KILNOR_ROW(Mixer, "EffectName", m_EffectName, "jxstl::string"),
    KILNOR_ROW(Mixer, "EffectMethod", m_EffectMethod, "U32"),
    KILNOR_ROW(Mixer, "FadeTime", m_FadeTime, "U32"),
    KILNOR_ROW(Mixer, "HoldTime", m_HoldTime, "U32"),
    KILNOR_ROW(Mixer, "ReleaseTime", m_ReleaseTime, "U32"),
    KILNOR_END_ROW,
};
using Ambient = BlueprintModuleFXAmbientGeneric;
MetaBlueprintModuleVar s_VarsFXAmbientGeneric[] = {
    KILNOR_BASE_ROWS(Ambient),
    KILNOR_ROW(Ambient, "SoundCategory", m_SoundCategory, "jxstl::string"),
    KILNOR_ROW(Ambient, "SoundName", m_SoundName, "jxstl::string"),
    KILNOR_ROW(Ambient, "DestroyWithEntity", m_DestroyWithEntity, "bool"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsFXReverb[] = {
    KILNOR_BASE_ROWS(BlueprintModuleFXReverb),
    KILNOR_ROW(BlueprintModuleFXReverb, "SoftwareReverbFX", m_SoftwareReverbFX, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleFXReverb, "HardwareReverbFX", m_HardwareReverbFX, "U32"),
    KILNOR_ROW(BlueprintModuleFXReverb, "Level", m_Level, "FP32"),
    KILNOR_END_ROW,
};
using Shrapnel = BlueprintModuleFXExplodeShrapnel;
MetaBlueprintModuleVar s_VarsFXExplodeShrapnel[] = {
    KILNOR_BASE_ROWS(Shrapnel),
    KILNOR_ROW(Shrapnel, "Center", m_Center, "cVector"),
    KILNOR_ROW(Shrapnel, "Direction", m_Direction, "cVector"),
    KILNOR_ROW(Shrapnel, "Aperture", m_Aperture, "U32"),
    KILNOR_ROW(Shrapnel, "NumPieces", m_NumPieces, "U32"),
    KILNOR_ROW(Shrapnel, "MinForce", m_MinForce, "FP32"),
    KILNOR_ROW(Shrapnel, "MaxForce", m_MaxForce, "FP32"),
    KILNOR_ROW(Shrapnel, "InitialRadius", m_InitialRadius, "FP32"),
    KILNOR_ROW(Shrapnel, "ShrapnelBlueprint", m_ShrapnelBlueprint, "BlueprintID"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoFXTarskGeneric;
InfoBlueprintModule s_InfoFXAreaForce;
InfoBlueprintModule s_InfoFXChapterLoader;
InfoBlueprintModule s_InfoFXSoundRemote;
InfoBlueprintModule s_InfoFXRumbleGeneric;
InfoBlueprintModule s_InfoFXMessageGeneric;
InfoBlueprintModule s_InfoFXAnimation;
InfoBlueprintModule s_InfoFXScriptGeneric;
InfoBlueprintModule s_InfoFXCameraShakeGeneric;
InfoBlueprintModule s_InfoFXSoundGeneric;
InfoBlueprintModule s_InfoFXMixerSnapshot;
InfoBlueprintModule s_InfoFXAmbientGeneric;
InfoBlueprintModule s_InfoFXReverb;
InfoBlueprintModule s_InfoFXExplodeShrapnel;

const Registration::ModuleTypeRow kEffectActionTypes[] = {
    KILNOR_TYPE_ROW(1, 3, BlueprintModuleFXChapterLoader, s_InfoFXChapterLoader, s_VarsFXChapterLoader),
    KILNOR_TYPE_ROW(1, 4, BlueprintModuleFXSoundRemote, s_InfoFXSoundRemote, s_VarsFXSoundRemote),
    KILNOR_TYPE_ROW(2, 2, BlueprintModuleFXExplodeShrapnel, s_InfoFXExplodeShrapnel, s_VarsFXExplodeShrapnel),
    KILNOR_TYPE_ROW(3, 3, BlueprintModuleFXTarskGeneric, s_InfoFXTarskGeneric, s_VarsFXTarskGeneric),
    KILNOR_TYPE_ROW(4, 3, BlueprintModuleFXMessageGeneric, s_InfoFXMessageGeneric, s_VarsFXMessageGeneric),
    KILNOR_TYPE_ROW(5, 2, BlueprintModuleFXMixerSnapshot, s_InfoFXMixerSnapshot, s_VarsFXMixerSnapshot),
    KILNOR_TYPE_ROW(6, 2, BlueprintModuleFXAmbientGeneric, s_InfoFXAmbientGeneric, s_VarsFXAmbientGeneric),
    KILNOR_TYPE_ROW(6, 3, BlueprintModuleFXReverb, s_InfoFXReverb, s_VarsFXReverb),
    KILNOR_TYPE_ROW(7, 2, BlueprintModuleFXAnimation, s_InfoFXAnimation, s_VarsFXAnimation),
    KILNOR_TYPE_ROW(7, 3, BlueprintModuleFXRumbleGeneric, s_InfoFXRumbleGeneric, s_VarsFXRumbleGeneric),
    KILNOR_TYPE_ROW(8, 2, BlueprintModuleFXAreaForce, s_InfoFXAreaForce, s_VarsFXAreaForce),
    KILNOR_TYPE_ROW(8, 3, BlueprintModuleFXScriptGeneric, s_InfoFXScriptGeneric, s_VarsFXScriptGeneric),
    KILNOR_TYPE_ROW(9, 3, BlueprintModuleFXCameraShakeGeneric, s_InfoFXCameraShakeGeneric,
                    s_VarsFXCameraShakeGeneric),
    KILNOR_TYPE_ROW(9, 4, BlueprintModuleFXSoundGeneric, s_InfoFXSoundGeneric, s_VarsFXSoundGeneric),
};

// Borrowed, never deleted here, and null until SetControllerActions sets it. WatchedPlayer turns
// null into -1, which keeps its callers from using the pointer.
IControllerActions* g_ControllerActions = nullptr;

// Compared with squared distances, where 0.000001 means a distance of 0.001, and also with the
// plain absolute value of the constant force.
constexpr f32 kNoLength = 0.000001f;
// Compared with the squared force, so a push weaker than about 0.0032 counts as none.
constexpr f32 kNoForce = 0.00001f;

[[nodiscard]] bool HasKind(const Entity& entity, KindOf::KindOf kind)
{
    return entity.GetKindOfBitSet().test(static_cast<size_t>(kind));
}

// The kinds listed (values outside the kinds add nothing).
KindOfBits KindsOf(const KilnorArray<u32>& kinds)
{
    KindOfBits bits;
    for (const u32 kind : kinds)
    {
        if (kind < kKindOfBitCount)
            bits.set(kind);
    }
    return bits;
}

// The set of one kind for a multicast, or none for a value outside the kinds.
bool KindSet(s32 kind, KindOfBits& bits)
{
    // A negative value has to be refused before the cast, which would turn -1 into a huge
    // position. On false the caller's set is left as it was.
    if (kind < 0 || kind >= static_cast<s32>(kKindOfBitCount))
        return false;
    bits.reset();
    bits.set(static_cast<size_t>(kind));
    return true;
}

// The player the entity's input module (found by how) watches, or -1.
s32 WatchedPlayer(const Entity& entity, ModuleSearchType::ModuleSearchType how)
{
    const ModuleBase* input = entity.FindModuleOfType(KindOf::KINDOF_INPUT, how, 0);
    // No input module and no controller interface give the same -1, so a result of 0 or more also
    // proves that g_ControllerActions is set.
    if (input == nullptr || g_ControllerActions == nullptr)
        return -1;
    return g_ControllerActions->GetWatchedPlayer(*input);
}

// A request without parameters reads as the default set.
const FXParams& Or(const FXParams* params)
{
    // Built once, on first use, and shared by later calls. The reference returned may point at the
    // caller's own parameters, so it must not be kept beyond their life.
    static const FXParams kDefault;
    return params != nullptr ? *params : kDefault;
}

} // namespace

std::span<const Registration::ModuleTypeRow> EffectActionModuleTypes()
{
    return kEffectActionTypes;
}

KILNOR_ACTION_FACTORY(BlueprintModuleFXTarskGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXAreaForce)
KILNOR_ACTION_FACTORY(BlueprintModuleFXChapterLoader)
KILNOR_ACTION_FACTORY(BlueprintModuleFXSoundRemote)
KILNOR_ACTION_FACTORY(BlueprintModuleFXRumbleGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXMessageGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXAnimation)
KILNOR_ACTION_FACTORY(BlueprintModuleFXScriptGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXCameraShakeGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXSoundGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXMixerSnapshot)
KILNOR_ACTION_FACTORY(BlueprintModuleFXAmbientGeneric)
KILNOR_ACTION_FACTORY(BlueprintModuleFXReverb)
KILNOR_ACTION_FACTORY(BlueprintModuleFXExplodeShrapnel)

void SetControllerActions(IControllerActions* actions)
{
    // Stores the pointer without taking ownership: the object must live until it is replaced or
    // null is set, which turns remote sounds and rumble off.
    g_ControllerActions = actions;
}

void BlueprintModuleFXTarskGeneric::Execute(Entity& entity, u32 seed, const FXParams* params) const
{
    Tarsk::ManagerTarsk* effects = Tarsk::ManagerTarsk::GetSingleton();
    // A blueprint that is not initially activated starts nothing; StopExecute makes no such check
    // and passes the stop on regardless.
    if (!m_InitialActivated || effects == nullptr)
        return;
    const FXParams& p = Or(params);
    // The delay is raised to at least 0 before the cast, since -1 would become 4294967295 as
    // unsigned. The override position is passed as a pointer into the parameters, or as null when
    // the request does not use it, and a null bone name goes through as it is.
    effects->StartEffect(m_LefId, *this, entity, static_cast<s32>(seed), p.pBoneName,
                         p.useOverridePosition ? &p.overridePosition : nullptr,
                         static_cast<u32>(std::max(0, p.GetS32Param(FXParamType::DELAY))),
                         static_cast<u32>(p.GetS32Param(FXParamType::TINT_COLOR)), p.offsetPosition);
}

void BlueprintModuleFXTarskGeneric::StopExecute(Entity& entity, u32, const FXParams* params) const
{
    Tarsk::ManagerTarsk* effects = Tarsk::ManagerTarsk::GetSingleton();
    if (effects == nullptr)
        return;
    // A usable bone name selects the stop for that bone; a request without parameters, bone or
    // text falls back to NOT_A_BONE_NAME with the last flag set to true.
    if (params != nullptr && params->pBoneName != nullptr && !params->pBoneName->empty())
        effects->StopEffect(m_LefId, *this, entity, *params->pBoneName, false);
    else
        effects->StopEffect(m_LefId, *this, entity, Tarsk::ManagerTarsk::NOT_A_BONE_NAME, true);
}

// Area force.

void BlueprintModuleFXAreaForce::Execute(Entity& entity, u32, const FXParams*) const
{
    KindOfBitMatch match = MatchAnyBits;
    KindOfBits bits;
    if (!m_InitialActivated || ManagerEntity::GetSingleton() == nullptr || !GetEffectedBits(match, bits))
        return;
    const KindOfBits ignores = GetIgnoreKindOf();
    // Ids first: a push or damage may create or delete entities.
    std::vector<u32> ids;
    for (ManagerEntity::iterator it(bits, match); !it.end(); ++it)
    {
        if ((it.GetEntity()->GetKindOfBitSet() & ignores).none())
            ids.push_back(it.GetId());
    }
    // Passes the id and not a pointer, so ExecuteOnEntity looks the entity up again and skips one
    // that an earlier push removed.
    for (const u32 id : ids)
        ExecuteOnEntity(&entity, id);
}

bool BlueprintModuleFXAreaForce::GetEffectedBits(KindOfBitMatch& match, KindOfBits& bits) const
{
    // Chooses the entities by mode: 0 takes any kind, 1 any of the target kinds, 2 all of them at
    // once, 3 none of the ignored kinds. With targets A and B, an entity that has only A passes
    // mode 1 but not mode 2.
    switch (m_EntitiesEffected)
    {
    case 0:
        match = MatchAnyBits;
        bits.set();
        return true;
    case 1:
        match = MatchAnyBits;
        bits = GetTargetKindOf();
        return true;
    case 2:
        match = MatchAllBits;
        bits = GetTargetKindOf();
        return true;
    case 3:
        match = MatchNoBits;
        bits = GetIgnoreKindOf();
        return true;
    default:
        return false;
    }
}

KindOfBits BlueprintModuleFXAreaForce::GetTargetKindOf() const
{
    return KindsOf(m_EntityTargets);
}

KindOfBits BlueprintModuleFXAreaForce::GetIgnoreKindOf() const
{
    return KindsOf(m_EntityIgnores);
}

// Gives the start force scaled by distance but not yet turned; the callers apply the direction
// from the source. The inside flag tells a zero force within range from a position out of range,
// so test it before using the result.
cVector BlueprintModuleFXAreaForce::GetForceAt(Entity* source, const cVector* position, bool& inside) const
{
    inside = false;
    if (source == nullptr || position == nullptr)
        return cVector(0.0f, 0.0f, 0.0f);
    const cVector d = *position - source->GetPosition();
    const f32 r = d.Length();
    const f32 radius = m_Size.Length();
    // Only shape 0 is handled, as a sphere whose radius is the length of m_Size. The negated test
    // also rejects a distance that is not a number, and since r is never below 0 it lets no radius
    // of 0 reach the division below.
    if (m_Shape != 0 || !(r < radius))
        return cVector(0.0f, 0.0f, 0.0f);
    inside = true;
    if (m_CalculationType == 0)
        return m_StartForce;
    // Falls off in a straight line to the rim: with radius 10 and distance 4 the factor is (10 -
    // 4) / 10 = 0.6.
    if (m_CalculationType == 1)
        return m_StartForce * ((radius - r) / radius);
    // Other calculation types give no start force but leave inside true, so the callers can still
    // add the constant force.
    return cVector(0.0f, 0.0f, 0.0f);
}

// Uses the same range test and calculation types as GetForceAt, so keep the two in step:
// ExecuteOnEntity passes one inside flag to both, and this later call decides it.
f32 BlueprintModuleFXAreaForce::GetDamageAt(Entity* source, const cVector* position, bool& inside) const
{
    inside = false;
    if (source == nullptr || position == nullptr)
        return 0.0f;
    const cVector d = *position - source->GetPosition();
    const f32 r = d.Length();
    const f32 radius = m_Size.Length();
    if (m_Shape != 0 || !(r < radius))
        return 0.0f;
    inside = true;
    if (m_CalculationType == 0)
        return m_StartDamage;
    // A start damage of 50 at distance 4 of radius 10 gives 50 * 6 / 10 = 30. As r is below radius
    // here, the floor at 0 takes effect only for a negative start damage.
    if (m_CalculationType == 1)
        return std::max(0.0f, m_StartDamage * (radius - r) / radius);
    return 0.0f;
}

void BlueprintModuleFXAreaForce::SendDamage(Entity* source, Entity* target, f32 damage) const
{
    // The attacker would be a projectile's shooter; this program has no
    // projectile locomotor, so there is none.
    BodyDamageData data;
    data.projectileEntityId = source->GetId();
    data.attackerEntityId = kNoEntity;
    data.damage = damage;
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        (void)manager->SendMessageToEntity(
            target->GetId(), MessageGeneric<BodyDamageData, KilnorMessage::MESSAGE_BODY_DAMAGE>(data),
            source->GetId());
}

void BlueprintModuleFXAreaForce::ExecuteOnEntity(Entity* source, u32 targetId) const
{
    Entity* target = FindEntity(targetId);
    if (source == nullptr || target == nullptr || !target->IsInWorld())
        return;
    const bool separable = HasKind(*target, KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE);
    // The source is left out of its own blast, unless it is a separable aggregate, whose split
    // pieces are still pushed.
    if (target == source)
    {
        if (separable)
            (void)ExecuteOnSeparableAggregate(source, target);
        return;
    }
    // False means the aggregate has not split or has no active module, and it is then pushed below
    // as one body.
    if (separable && ExecuteOnSeparableAggregate(source, target))
        return;
    const cVector& at = target->GetPosition();
    cVector d = at - source->GetPosition();
    // A target on the spot of the source has no direction to be pushed in, so it gets neither
    // force nor damage.
    if (d.Dot(d) <= kNoLength)
        return;
    d = d.NormalisedOrZero();
    bool inside = false;
    cVector force = GetForceAt(source, &at, inside);
    const f32 damage = GetDamageAt(source, &at, inside);
    if (!inside)
        return;
    // Multiplies axis by axis, so each axis of the start force is a strength and the direction
    // gives its sign and share: (100, 50, 100) along (0.6, 0.8, 0) becomes (60, 40, 0).
    force = cVector(force.x * d.x, force.y * d.y, force.z * d.z);
    // The constant force acts along the source's own direction, not away from it, and does not
    // weaken with distance inside the range.
    if (std::fabs(m_ConstantForce) > kNoLength)
        force += source->GetDirection() * m_ConstantForce;
    // This return, like the one for a missing collide module, comes before the damage, so on this
    // path only a target that gets an impulse can be hurt.
    if (force.Dot(force) <= kNoForce)
        return;
    auto* collide = dynamic_cast<ModuleCollideBase*>(
        target->FindModuleOfType(KindOf::KINDOF_COLLIDE, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    if (collide == nullptr)
        return;
    collide->ApplyImpulse(force, 0);
    if (m_DealsDamage)
        SendDamage(source, target, damage);
}

// Returns true when the target has been dealt with as separate pieces, which tells ExecuteOnEntity
// not to push it again as a whole. The caller makes sure that source and target are not null.
bool BlueprintModuleFXAreaForce::ExecuteOnSeparableAggregate(Entity* source, Entity* target) const
{
    auto* aggregate = dynamic_cast<ModuleCollideAggregateSeparable*>(target->FindModuleOfType(
        KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    if (aggregate == nullptr || !aggregate->m_BodiesSplit)
        return false;
    // The count is forced into 0 to kMaxPieces, so the loop index stays below kMaxPieces whatever
    // the module holds.
    const s32 pieces = std::clamp(aggregate->m_NumAggregateVols, 0,
                                  static_cast<s32>(ModuleCollideAggregateSeparable::kMaxPieces));
    for (s32 i = 0; i < pieces; ++i)
    {
        cVector piece(0.0f, 0.0f, 0.0f);
        aggregate->GetAggregateBodyPosition(i, piece);
        cVector d = piece - source->GetPosition();
        if (d.Dot(d) <= kNoLength)
            continue;
        d = d.NormalisedOrZero();
        bool inside = false;
        cVector force = GetForceAt(source, &piece, inside);
        force = cVector(force.x * d.x, force.y * d.y, force.z * d.z);
        if (std::fabs(m_ConstantForce) > kNoLength)
            force += source->GetDirection() * m_ConstantForce;
        if (inside && force.Dot(force) > kNoForce)
            aggregate->ApplyImpulseToAggregatePiece(i, force);
    }
    // Damage is sent once, measured at the target's position, so the number of pieces does not
    // multiply it. It does not depend on whether a piece was pushed.
    if (m_DealsDamage)
    {
        bool inside = false;
        const f32 damage = GetDamageAt(source, &target->GetPosition(), inside);
        if (inside)
            SendDamage(source, target, damage);
    }
    return true;
}

// The other actions.

void BlueprintModuleFXChapterLoader::Execute(Entity&, u32, const FXParams*) const
{
    if (m_ChapterName.empty())
        return;
    if (ManagerGameState* states = ManagerGameState::GetSingleton())
        states->LoadChapter(m_ChapterName.c_str(), m_Delay);
}

void BlueprintModuleFXSoundRemote::Execute(Entity& entity, u32, const FXParams*) const
{
    const s32 player = WatchedPlayer(entity, ModuleSearchType::MS_FIRST_OF_TYPE);
    if (player >= 0)
        g_ControllerActions->PlaySpeakerSound(player, m_SoundIndex);
}

void BlueprintModuleFXRumbleGeneric::Execute(Entity& entity, u32, const FXParams*) const
{
    const s32 player = WatchedPlayer(entity, ModuleSearchType::MS_ACTIVE_ONLY);
    if (player >= 0)
        g_ControllerActions->Rumble(player, m_RumbleTime, m_RumbleStrength);
}

void BlueprintModuleFXMessageGeneric::Execute(Entity& entity, u32, const FXParams*) const
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (m_MessageId == KilnorMessage::MESSAGE_INVALID || manager == nullptr)
        return;
    const MessageDataDrivenNoData message(m_MessageId);
    KindOfBits kinds;
    // KINDOF_NONE addresses the entity itself; a valid kind goes to the entities of that kind, and
    // a value KindSet refuses sends nothing. Both sends give kNoEntity as the sender.
    if (m_MulticastKindOf == KindOf::KINDOF_NONE)
        (void)manager->SendMessageToEntity(entity.GetId(), message, kNoEntity);
    else if (KindSet(m_MulticastKindOf, kinds))
        (void)manager->MulticastMessage(kinds, message, kNoEntity);
}

void BlueprintModuleFXAnimation::Execute(Entity& entity, u32, const FXParams*) const
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (m_AnimationName.empty() || manager == nullptr)
        return;
    // The message carries the bare character pointer of m_AnimationName, so the text is valid only
    // while this blueprint exists and its name is unchanged; a receiver that needs it for longer
    // must copy it.
    const MessageGeneric<const char*, KilnorMessage::MESSAGE_ANIMATION_SETSTATE> message(
        m_AnimationName.c_str());
    KindOfBits kinds;
    // Here KindOf_TOTAL, not KINDOF_NONE as in the message action, stands for the entity itself,
    // and the entity is also given as the sender.
    if (m_MulticastKindOf == KindOf::KindOf_TOTAL)
        (void)manager->SendMessageToEntity(entity.GetId(), message, entity.GetId());
    else if (KindSet(m_MulticastKindOf, kinds))
        (void)manager->MulticastMessage(kinds, message, entity.GetId());
}

void BlueprintModuleFXScriptGeneric::Execute(Entity& entity, u32 seed, const FXParams* params) const
{
    IScriptHost& scripts = GetScriptHost();
    s32 id = scripts.GetScriptIdByName(m_ScriptName.c_str());
    // The general lookup comes first. Only when it finds nothing and the host is the Kilnish
    // manager is the name looked up again for this entity's id.
    if (id < 0)
    {
        if (const Script::ManagerScriptKilnish* kilnish =
                dynamic_cast<const Script::ManagerScriptKilnish*>(&scripts))
            id = kilnish->GetBlueprintScriptIdByName(entity.GetId(), m_ScriptName.c_str());
    }
    if (id < 0)
        return;
    // The script receives these four values by position, so changing their order changes what it
    // reads. Without parameters the calling seed is 0.
    s32 values[4] = {static_cast<s32>(entity.GetId()), static_cast<s32>(seed), m_Param3,
                     params != nullptr ? params->GetS32Param(FXParamType::CALLING_SEED) : 0};
    (void)scripts.ExecuteScript(id, KESTRA::Clocks::GetActiveGameClock(), values, 4);
}

void BlueprintModuleFXCameraShakeGeneric::Execute(Entity&, u32, const FXParams*) const
{
    // The three periods are factors of the effect length: a length of 2 with factors 0.25, 0.5 and
    // 0.25 gives 0.5, 1 and 0.5.
    if (CameraManager* cameras = CameraManager::GetSingleton())
        cameras->GetDirector().GetShake().TriggerShake(
            2, m_EffectLength * m_ShakePeriod, cVector(0.0f, 1.0f, 0.0f, 0.0f), m_EffectMagnitude,
            m_EffectLength * m_SustainPeriod, m_EffectLength * m_DecayPeriod, m_ShakeTarget);
}

namespace
{

// Gives null both when the entity has no active sound module and when the module found is of
// another class, as dynamic_cast yields null for each.
ModuleSoundObject* ActiveSoundObject(const Entity& entity)
{
    return dynamic_cast<ModuleSoundObject*>(
        entity.FindModuleOfType(KindOf::KINDOF_SOUNDOBJECT, ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

} // namespace

void BlueprintModuleFXSoundGeneric::Execute(Entity& entity, u32, const FXParams* params) const
{
    const s32 value = params != nullptr ? params->GetS32Param(FXParamType::FORCE_PERCENT) : 100;
    cVector offset = params != nullptr ? params->offsetPosition : cVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (params != nullptr && params->pBoneName != nullptr && !params->pBoneName->empty())
    {
        // Without an active animate module of this class the bone is passed over and the sound
        // still plays, at the plain offset.
        if (const auto* animate = dynamic_cast<const ModuleAnimateGeneric*>(
                entity.FindModuleOfType(KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_ACTIVE_ONLY, 0)))
        {
            BoneIdentifier bone;
            cMatrix rootToBone;
            (void)animate->GetBoneIdFromName(*params->pBoneName, bone);
            (void)animate->GetRootToBoneMatrixById(bone, rootToBone);
            // Apply3x3 turns the bone vector by the entity's rotation and leaves the entity's
            // position out, so the sum stays an offset and not a world position.
            offset += entity.GetWorldMatrix().Apply3x3(rootToBone.wa);
        }
    }
    FxPlaySoundEvent(entity, value, offset, kDefaultSurface);
}

void BlueprintModuleFXSoundGeneric::FxPlaySoundEvent(Entity& entity, s32 value, const cVector& offset,
                                                     s32) const
{
    ModuleSoundObject* sound = ActiveSoundObject(entity);
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (sound == nullptr || audio == nullptr)
        return;
    // The value is set before the event is played, so that the sound starts with it, and it is set
    // for this entity's id.
    if (!m_ForceBasedRTPCName.empty())
        (void)audio->SetRTPCValue(audio->GetIdFromString(m_ForceBasedRTPCName.c_str()),
                                  static_cast<u32>(value), entity.GetId());
    sound->UpdateObjectPositionIfNeeded(offset);
    if (!m_SoundEventName.empty())
        (void)sound->PlaySoundEvent(m_SoundEventName.c_str());
}

void BlueprintModuleFXSoundGeneric::StopExecute(Entity& entity, u32, const FXParams* params) const
{
    ModuleSoundObject* sound = ActiveSoundObject(entity);
    if (sound == nullptr)
        return;
    // Without parameters the position is not updated, whereas Execute would use a zero offset.
    if (params != nullptr)
        sound->UpdateObjectPositionIfNeeded(params->offsetPosition);
    // Stopping is itself an event, played under a second name; with an empty name no event is
    // sent.
    if (!m_StopExecuteSoundEventName.empty())
        (void)sound->PlaySoundEvent(m_StopExecuteSoundEventName.c_str());
}

cVector BlueprintModuleFXExplodeShrapnel::PieceDirection() const
{
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    cVector d = m_Direction.NormalisedOrZero();
    f32* components[3] = {&d.x, &d.y, &d.z};
    for (f32* c : components)
    {
        // The aperture is capped before the cast because a larger unsigned value would become a
        // negative bound. With no random manager or an aperture of 0 the roll is 0.
        const s32 k =
            random != nullptr && m_Aperture > 0
                ? random->NonCriticalRand(0, static_cast<s32>(std::min<u32>(m_Aperture, 0x7FFFFFFFu)))
                : 0;
        *c = std::clamp(*c + 1.0f - static_cast<f32>(k) / 180.0f, -1.0f, 1.0f);
    }
    // The changed components no longer give unit length, so the vector is normalised again;
    // Execute relies on that when it multiplies by force and radius.
    return d.NormalisedOrZero();
}

void BlueprintModuleFXExplodeShrapnel::Execute(Entity& entity, u32, const FXParams*) const
{
    if (!m_InitialActivated)
        return;
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    // A centre of exactly zero in each component stands for the entity's position; any other
    // value, however small, is taken as a world position.
    const bool atEntity =
        m_Center.x == 0.0f && m_Center.y == 0.0f && m_Center.z == 0.0f && m_Center.w == 0.0f;
    const u32 pieces = std::min(m_NumPieces, kMaxPieces);
    for (u32 i = 0; i < pieces; ++i)
    {
        const f32 force = random != nullptr ? random->NonCriticalFRand(m_MinForce, m_MaxForce) : m_MinForce;
        const cVector d = PieceDirection();
        // Each piece starts m_InitialRadius away from the centre, already displaced along its own
        // flight direction.
        cVector start = (atEntity ? entity.GetPosition() : m_Center) + d * m_InitialRadius;
        if (m_ShrapnelBlueprint == 0xFFFFFFFFu || manager == nullptr)
            continue;
        cMatrix at;
        at.BuildTranslation(start);
        const u32 id = manager->CreateEntity(m_ShrapnelBlueprint, &at, true, true, true);
        // CreateEntity gives an id, so the piece has to be looked up; when none is found, or it
        // has no active collide module, no impulse is applied.
        const Entity* piece = manager->FindEntity(id);
        auto* collide = piece != nullptr ? dynamic_cast<ModuleCollideBase*>(piece->FindModuleOfType(
                                               KindOf::KINDOF_COLLIDE, ModuleSearchType::MS_ACTIVE_ONLY, 0))
                                         : nullptr;
        if (collide != nullptr)
            collide->ApplyImpulse(d * force, 2);
    }
}

} // namespace Entities
