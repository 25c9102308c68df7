/*
 * Starts, moves and ends visual effects, each held in a record of one shared list. Both
 * StartEffect calls pack their request into a Start, for which FindOrCreateEffect picks or makes a
 * record; StartEffectInternal fills it and either switches it on or leaves a countdown in it. From
 * then on SimUpdate stamps, finishes, switches on and places the records, step by step. Finishing
 * leaves a record in the list for a later start to take.
 */
#include "entities/modules/ManagerTarsk.h"

#include <algorithm>
#include <limits>

#include "entities/Entity.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/Emitter/ModuleEmitter.h"
#include "entities/modules/FX/ModuleFX.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/loop/Clocks.h"

namespace Tarsk
{

using Entities::Entity;

const char* const ManagerTarsk::NOT_A_BONE_NAME = "_NOT_A_BONE_NAME_";

namespace
{

cMatrix At(const cVector& position)
{
    cMatrix m;
    m.BuildTranslation(position);
    return m;
}

// The owner's active animation module, or null.
Entities::ModuleAnimateGeneric* AnimateOf(const Entity& owner)
{
    return dynamic_cast<Entities::ModuleAnimateGeneric*>(owner.FindModuleOfType(
        Entities::KindOf::KINDOF_ANIMATE, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

void Finish(TarskFX& record)
{
    record.m_IsUsed = false;
    record.m_Effect.SetTrigger(0, KESTRA::Clocks::GetActiveGameClock());
    record.m_Effect.DeInit();
    record.m_BoneName.reset();
    // SimUpdate switches on an unused record whose delay is 0, and does so right after its
    // finishing test, so the delay must be -1 here.
    record.m_Delay = -1;
}

// A finished or stopped record's instance, ready to play its effect afresh.
void Refresh(TarskFX& record)
{
    record.m_Effect.DeInit();
    record.m_Effect.Init();
}

void TurnOn(TarskFX& record, const cTime& time)
{
    record.m_Effect.SetTrigger(1, time);
    // Switching on made the effect (when its file is there) with its scaler.
    cTarskFX::ScalerUpdate(record.m_Effect.GetScaler(), 1.0f, time);
    record.m_IsUsed = true;
    record.m_Delay = -1;
}

// The tint travels as packed RGBA; the runtime takes it lowest byte first.
void Tint(const TarskFX& record)
{
    if (record.m_Effect.GetEffect() == nullptr)
        return;
    cColour8 tint;
    // For example, 0xFF8000C0 becomes 0xC00080FF: red, the top byte before, is now the lowest.
    tint.m_RGBA = __builtin_bswap32(record.m_ColorRGBA);
    cTarskFX::EffectSetParticleTint(record.m_Effect.GetEffect(), tint);
}

} // namespace

ManagerTarsk::ManagerTarsk() : BasicSingleton<ManagerTarsk>(this)
{
    // Growth past this moves only the owning pointers, so a TarskFX pointer stays good until its
    // own record is erased.
    m_EffectsVec.reserve(kReservedRecords);
}

ManagerTarsk::~ManagerTarsk()
{
    ClearAllEffects();
}

void ManagerTarsk::StartEffect(const ResourceIdentifier& lefId, const Entities::ModuleEmitterTarsk& module,
                               Entity& owner)
{
    const std::string& bone = module.GetEmitterBlueprint().m_BoneName;
    StartEffectInternal({lefId, bone.empty() ? std::nullopt : std::optional<std::string>(bone), !bone.empty(),
                         module.m_AttachedToEntity, module.m_LifeDuration, module.m_DestroyWithEntity,
                         module.m_UsesAttachmentRotation, owner, module.m_InstanceCount, nullptr, 0,
                         module.m_TintColor, cVector(0.0f, 0.0f, 0.0f, 0.0f)});
}

void ManagerTarsk::StartEffect(const ResourceIdentifier& lefId,
                               const Entities::BlueprintModuleFXTarskGeneric& blueprint, Entity& owner, s32,
                               const std::string* pBoneName, const cVector* pOverride, u32 delay,
                               u32 colorRGBA, const cVector& positionOffset)
{
    // A bone named by the request turns on bone use even where the blueprint has it off; an empty
    // name counts as none.
    const bool named = pBoneName != nullptr && !pBoneName->empty();
    StartEffectInternal({lefId, named ? *pBoneName : blueprint.m_BoneName, named || blueprint.m_UseBone,
                         blueprint.m_Attached, blueprint.m_LifeDuration, blueprint.m_DestroyWithEntity,
                         blueprint.m_UsesAttachmentRotation, owner, blueprint.m_InstanceCount, pOverride,
                         delay, colorRGBA, positionOffset});
}

TarskFX* ManagerTarsk::NewRecord(size_t at)
{
    auto record = std::make_unique<TarskFX>();
    record->m_Effect.Init();
    TarskFX* out = record.get();
    m_EffectsVec.insert(m_EffectsVec.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    return out;
}

TarskFX* ManagerTarsk::FindOrCreateEffect(const Start& start)
{
    const u32 ownerId = start.owner.GetId();
    // An emitter first looks for its own record of this effect, at the same bone if it uses one. A
    // null result makes the caller drop the start.
    if (start.owner.GetKindOfBitSet().test(Entities::KindOf::KINDOF_EMITTER))
    {
        for (const auto& record : m_EffectsVec)
        {
            if (record->m_Lef == start.lefId && record->m_Entity == ownerId &&
                record->m_UsesBone == start.usesBone &&
                (!start.usesBone || record->m_BoneName == start.boneName))
            {
                if (start.lifeDuration == 0.0f)
                    return nullptr;
                // Its end or a stop gave the instance up; a reuse starts it again.
                if (!record->m_IsUsed || !record->m_Effect.IsOnOrToStart())
                    Refresh(*record);
                return record.get();
            }
        }
    }
    TarskFX* oldest = nullptr;
    s32 inUse = 0;
    for (size_t i = 0; i < m_EffectsVec.size(); ++i)
    {
        TarskFX& record = *m_EffectsVec[i];
        if (!(record.m_Lef == start.lefId))
        {
            // Until a record to take over is known, other effects are passed over; after that, the
            // first of them ends the walk, and a new record goes in just before it.
            if (oldest == nullptr)
                continue;
            return inUse < start.instanceCount ? NewRecord(i) : oldest;
        }
        if (!record.m_IsUsed)
        {
            Refresh(record);
            return &record;
        }
        ++inUse;
        // A record that no step has stamped yet cannot be the oldest. With an instance count of 2
        // and starts stamped at 100 ms and 250 ms, a third start takes over the first; with
        // neither stamped, the result is null.
        if (record.m_StartStamp.m_Ticks != 0 &&
            (oldest == nullptr || record.m_StartStamp.ToMs() < oldest->m_StartStamp.ToMs()))
            oldest = &record;
    }
    return inUse < start.instanceCount ? NewRecord(m_EffectsVec.size()) : oldest;
}

void ManagerTarsk::StartEffectInternal(const Start& start)
{
    TarskFX* record = FindOrCreateEffect(start);
    if (record == nullptr)
        return;
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    record->m_Lef = start.lefId;
    record->m_Effect.SetLef(start.lefId.m_Data[0]);
    record->m_BoneName = start.boneName;
    record->m_UsesBone = start.usesBone;
    record->m_Attached = start.attached;
    record->m_LifeDuration = start.lifeDuration;
    record->m_DestroyWithEntity = start.destroyWithEntity;
    record->m_UsesAttachmentRotation = start.usesAttachmentRotation;
    record->m_Entity = start.owner.GetId();
    // A zero stamp asks the next SimUpdate to fill it in, so the lifetime counts from that step
    // and not from this call.
    record->m_StartStamp = cTime();
    record->m_HasAnimate = false;
    record->m_UsesOverridePosition = start.pOverride != nullptr;
    if (start.pOverride != nullptr)
        record->m_OverridePosition = *start.pOverride;
    record->m_PositionOffset = start.positionOffset;
    record->m_ColorRGBA = start.colorRGBA;

    cMatrix place;
    // A fixed position replaces the owner's matrix whole, so neither the owner's rotation nor the
    // position offset applies.
    if (start.pOverride != nullptr)
        place = At(*start.pOverride);
    else
    {
        place = start.owner.GetWorldMatrix();
        place.wa = place.Apply(start.positionOffset);
        place.wa.w = 1.0f;
    }
    record->m_Locator = place;
    if (start.usesBone)
        record->m_HasAnimate = AnimateOf(start.owner) != nullptr;

    // One is taken off because SimUpdate tests for 0 before it counts down: a delay of 3 is stored
    // as 2, falls to 1 and then 0 in the next two steps, and switches on in the third.
    if (start.delay > 0)
    {
        // Longer waits than the countdown holds wait as long as it can count.
        record->m_Delay = static_cast<s32>(std::min<u32>(start.delay, std::numeric_limits<s32>::max()) - 1);
        record->m_IsUsed = false;
        return;
    }
    TurnOn(*record, now);
    // Switching on gave the effect (when its file is there) its locator.
    record->m_Effect.Teleport(place, now);
    Tint(*record);
}

eCallResult ManagerTarsk::SimUpdate(const cTime& time)
{
    for (const auto& owned : m_EffectsVec)
    {
        TarskFX& record = *owned;
        // Its file arrived since the start: switch it on as the start would
        // have (the locator follows below).
        if (record.m_IsUsed && record.m_Effect.IsMadeOnArrival())
        {
            TurnOn(record, time);
            Tint(record);
        }
        // The first step after a start only sets the stamp, so the tests for an ended effect or a
        // spent lifetime begin on the step after.
        if (record.m_StartStamp.m_Ticks == 0)
            record.m_StartStamp = time;
        else if (record.m_IsUsed && (!record.m_Effect.IsOnOrToStart() ||
                                     (record.m_LifeDuration > 0.0f &&
                                      time.GetTimeDiffSeconds(record.m_StartStamp) > record.m_LifeDuration)))
            Finish(record);

        // Comes before the placing below, so a delayed effect gets its locator in the step that
        // switches it on.
        if (!record.m_IsUsed && record.m_Delay == 0)
            TurnOn(record, time);

        if (record.m_IsUsed)
        {
            if (record.m_Attached)
            {
                if (const Entity* owner = Entities::FindEntity(record.m_Entity))
                {
                    record.m_Locator = owner->GetWorldMatrix();
                    // Looked up anew each step; when the module or the bone is not found, the
                    // effect keeps to the owner's own matrix.
                    const Entities::ModuleAnimateGeneric* animate =
                        record.m_UsesBone && record.m_HasAnimate && record.m_BoneName.has_value() &&
                                !record.m_BoneName->empty()
                            ? AnimateOf(*owner)
                            : nullptr;
                    Entities::BoneIdentifier bone;
                    cMatrix rootToBone;
                    if (animate != nullptr && animate->GetBoneIdFromName(*record.m_BoneName, bone) &&
                        animate->GetRootToBoneMatrixById(bone, rootToBone))
                        record.m_Locator.Mul(rootToBone, record.m_Locator);
                    // Done after the bone is applied, so the bone's position counts and only the
                    // rotation goes. The offset below then runs along the world's axes: (10, 0, 5)
                    // with an offset of (0, 2, 0) gives (10, 2, 5).
                    if (!record.m_UsesAttachmentRotation)
                        record.m_Locator = At(record.m_Locator.wa);
                }
                else
                {
                    // Without its owner the record stops following; unless it is to go with the
                    // owner, it plays on until its lifetime or its effect ends.
                    record.m_Attached = false;
                    if (record.m_DestroyWithEntity)
                        Finish(record);
                }
                record.m_Locator.wa = record.m_Locator.Apply(record.m_PositionOffset);
                record.m_Locator.wa.w = 1.0f;
            }
            if (record.m_UsesOverridePosition)
                record.m_Locator = At(record.m_OverridePosition);
            // Tested again because the loss of the owner may have finished the record just above,
            // giving up its instance.
            if (record.m_IsUsed)
                record.m_Effect.SetLocator(record.m_Locator, time);
        }
        if (record.m_Delay > 0)
            --record.m_Delay;
    }
    return eCALL_SUCCESS;
}

void ManagerTarsk::StopEffect(const ResourceIdentifier& lefId,
                              const Entities::BlueprintModuleFXTarskGeneric& blueprint, Entity& owner,
                              const std::string& boneName, bool finishNow)
{
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    for (size_t i = 0; i < m_EffectsVec.size(); ++i)
    {
        TarskFX& record = *m_EffectsVec[i];
        if (!record.m_IsUsed || !(record.m_Lef == lefId) || record.m_Entity != owner.GetId())
            continue;
        if (blueprint.m_UseBone && record.m_BoneName.has_value() && *record.m_BoneName != boneName)
            continue;
        record.m_Effect.DeInit();
        record.m_Effect.SetTrigger(0, now);
        record.m_BoneName.reset();
        // Without finishNow the record stays in use until SimUpdate sees its effect off and
        // finishes it.
        if (finishNow)
            record.m_IsUsed = false;
        if (blueprint.m_LifeDuration == 0.0f)
        {
            // The erase destroys the record in hand and shifts the later ones down, so the loop
            // cannot simply go on: the call ends here, while for a timed effect it visits every
            // match.
            m_EffectsVec.erase(m_EffectsVec.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void ManagerTarsk::ClearAllEffects()
{
    for (const auto& record : m_EffectsVec)
        record->m_Effect.DeInit();
    m_EffectsVec.clear();
}

} // namespace Tarsk
