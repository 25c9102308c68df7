/*
 * Keeps an entity's health and damage state, turns impacts into damage and plays effects on death.
 * An impact message makes a damager work out the collision speed and send a damage message to the
 * entity it struck; that entity's body lowers its health, moves to a worse damage state when a
 * threshold is passed, swaps models, runs effects and reports back to the attacker. The modules
 * hear of events only through the messages they register for in LoadPostProcess, so that step must
 * come before any damage, impact or death can reach them. Settings come from the shared blueprint,
 * while current health, damage state, points and the players who did damage belong to the module.
 */
#include "entities/modules/Body/ModuleBody.h"

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Collide/CollidePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

using BodyDamageState::BDS_DAMAGED;
using BodyDamageState::BDS_DESTROYED;
using BodyDamageState::BDS_NUM_BODY_DAMAGE_STATES;
using BodyDamageState::BDS_PRISTINE;
using BodyDamageState::BDS_REALLYDAMAGED;

namespace
{
// Hashes of the table names that the GetKilnishModuleData and SetKilnishModuleData overrides
// compare with the hash they are given. Changing a string changes which requests a class answers.
constexpr u32 kBodyBaseGet = ELFHASH::BuildHash("ModuleBodyBaseGet");
constexpr u32 kBodyBaseSet = ELFHASH::BuildHash("ModuleBodyBaseSet");
constexpr u32 kBodyGenericGet = ELFHASH::BuildHash("ModuleBodyGenericGet");
constexpr u32 kBodyGenericSet = ELFHASH::BuildHash("ModuleBodyGenericSet");
constexpr u32 kDamagerGet = ELFHASH::BuildHash("ModuleDamagerGet");
constexpr u32 kDamagerSet = ELFHASH::BuildHash("ModuleDamagerSet");
constexpr u32 kDeathGet = ELFHASH::BuildHash("ModuleDeathGenericGet");
constexpr u32 kDeathSet = ELFHASH::BuildHash("ModuleDeathGenericSet");

// False when there is no entity manager; the callers here drop the answer, so an undelivered
// message has no further effect on them.
bool Send(u32 entityId, const Message& message, u32 senderId)
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    return manager != nullptr && manager->SendMessageToEntity(entityId, message, senderId);
}
} // namespace

// Shared by all bodies. While it is null, awards are still worked out and answered as usual but no
// score is passed on.
ModuleBodyBase::PlayerScoreCallback ModuleBodyBase::s_PlayerScoreCallback = nullptr;

KILNOR_MODULE_FACTORY(BlueprintModuleBodyGeneric, ModuleBodyGeneric)
KILNOR_MODULE_FACTORY(BlueprintModuleDamager, ModuleDamager)
KILNOR_MODULE_FACTORY(BlueprintModuleDeathGeneric, ModuleDeathGeneric)

// ---- body ----

ModuleBodyBase::ModuleBodyBase(BlueprintModuleBodyBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_CurrentHealth(blueprint->m_InitialHealth),
      m_AwardPointsOnHit(blueprint->m_AwardPointsOnHit)
{
    // The points are copied and indexed by damage state, so SetPointsAward changes this body alone
    // and leaves the blueprint as it was.
    m_PointsAward[BDS_DESTROYED] = blueprint->m_PointsDeadAward;
    m_PointsAward[BDS_REALLYDAMAGED] = blueprint->m_PointsReallyDamagedAward;
    m_PointsAward[BDS_DAMAGED] = blueprint->m_PointsDamagedAward;
    m_PointsAward[BDS_PRISTINE] = blueprint->m_PointsPristineAward;
}

void ModuleBodyBase::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_BODY_DAMAGE, this);
}

// Points are given only if the hit really changed the health: an ignored source, or a hit on a
// body already at 0, earns nothing. The answer is false even when damage was taken.
bool ModuleBodyBase::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_BODY_DAMAGE)
        return false;
    const BodyDamageData* data = GetPayload<BodyDamageData>(message);
    if (data == nullptr)
        return false;
    // quirk: the body takes damage while inactive too.
    const f32 before = m_CurrentHealth;
    // The award must follow the damage, since it is looked up by the state the hit left behind. A
    // hit that destroys a pristine body earns the destroyed points, not the pristine ones.
    DoAbsoluteDamage(*data);
    if (m_CurrentHealth != before)
        (void)AwardDamagePoints(data->projectileEntityId);
    return false;
}

// A fraction, not a percentage: 150 of 200 gives 0.75, whereas SetPercentHealth expects 75 for the
// same health. A maximum of 0 gives 0 instead of a division by zero.
f32 ModuleBodyBase::GetPercentHealth() const
{
    const f32 maximum = Data().m_MaxHealth;
    return maximum == 0.0f ? 0.0f : m_CurrentHealth / maximum;
}

bool ModuleBodyBase::GetShouldIgnoreKindof(const KindOfBits& kinds) const
{
    for (u32 kind : Data().m_IgnoreKindOfDamageFlag)
    {
        // The range test comes first so that a blueprint value past the last kind is skipped and
        // never used as a bit index.
        if (kind < KindOf::KindOf_TOTAL && kinds.test(kind))
            return true;
    }
    return false;
}

void ModuleBodyBase::SetDamagedByPlayerFlag(s32 player)
{
    // One bit for each player, 0 to 31. The bounds also keep the shift defined, as shifting a
    // 32-bit value by a negative amount or by 32 or more is not.
    if (player >= 0 && player < 32)
        m_DamagerFlags |= 1u << static_cast<u32>(player);
}

bool ModuleBodyBase::HasBeenDamagedByPlayer(s32 player) const
{
    return player >= 0 && player < 32 && (m_DamagerFlags & (1u << static_cast<u32>(player))) != 0;
}

// The source is the projectile if it can still be found, otherwise the attacker. If its kind is
// ignored, nothing happens at all: no player flag, no damage and no report. With neither found,
// the damage still counts but no player is flagged.
void ModuleBodyBase::DoAbsoluteDamage(const BodyDamageData& data)
{
    Entity* source = FindEntity(data.projectileEntityId);
    if (source == nullptr)
        source = FindEntity(data.attackerEntityId);
    if (source != nullptr && GetShouldIgnoreKindof(source->GetKindOfBitSet()))
        return;
    const PlayerNum player = source != nullptr ? source->GetAssociatedPlayer() : PLAYER_NONE;
    if (player >= PLAYER_1 && player <= PLAYER_4)
        SetDamagedByPlayerFlag(player);
    // The state is remembered so that the killer report goes out only for the hit that enters the
    // destroyed state. Later hits on a destroyed body send the ordinary damager report.
    const BodyDamageState::BodyDamageState before = m_CurrentDamageState;
    SetAbsoluteHealth(m_CurrentHealth - data.damage, data.projectileEntityId);
    const DamagerReportData report{data.projectileEntityId, m_Entity.GetId()};
    if (m_CurrentDamageState != before && m_CurrentDamageState == BDS_DESTROYED)
        (void)Send(data.attackerEntityId,
                   MessageGeneric<DamagerReportData, KilnorMessage::MESSAGE_KILLER_REPORT>(report),
                   m_Entity.GetId());
    else
        (void)Send(data.attackerEntityId,
                   MessageGeneric<DamagerReportData, KilnorMessage::MESSAGE_DAMAGER_REPORT>(report),
                   m_Entity.GetId());
}

// Limits health to between 0 and the maximum, then moves the damage state at most once, and only
// towards worse. Raising health therefore never restores an earlier state or its model. The worst
// state is tested first, so steps can be skipped: with thresholds 60 and 30, a fall from 100 to 20
// goes straight from pristine to really damaged and the damaged effects never run. The thresholds
// are strict, so health of exactly 60 stays pristine.
void ModuleBodyBase::SetAbsoluteHealth(f32 health, u32 damagerId)
{
    const BlueprintModuleBodyBase& data = Data();
    // A NaN health counts as none left.
    if (!(health > 0.0f))
        health = 0.0f;
    if (health > data.m_MaxHealth)
        health = data.m_MaxHealth;
    m_CurrentHealth = health;
    if (health == 0.0f && m_CurrentDamageState != BDS_DESTROYED)
    {
        // The state has to be set before the transition is handled, because ExecuteDamageStateFX
        // picks its effects by the current state.
        m_CurrentDamageState = BDS_DESTROYED;
        HandleDamageStateTransition(data.m_DestroyedRenderModuleSeed, damagerId);
    }
    else if (health < data.m_ReallyDamagedHealth &&
             (m_CurrentDamageState == BDS_DAMAGED || m_CurrentDamageState == BDS_PRISTINE))
    {
        m_CurrentDamageState = BDS_REALLYDAMAGED;
        HandleDamageStateTransition(data.m_ReallyDamagedRenderModuleSeed, damagerId);
    }
    else if (health < data.m_DamagedHealth && m_CurrentDamageState == BDS_PRISTINE)
    {
        m_CurrentDamageState = BDS_DAMAGED;
        HandleDamageStateTransition(data.m_DamagedRenderModuleSeed, damagerId);
    }
}

// Takes 0 to 100, and goes through SetAbsoluteHealth so that limits and state changes apply. No
// damager is named.
void ModuleBodyBase::SetPercentHealth(f32 percent)
{
    SetAbsoluteHealth(percent * Data().m_MaxHealth / 100.0f, kNoEntity);
}

void ModuleBodyBase::DoPercentDamage(f32 amount)
{
    // The fraction is brought to the 0 to 100 scale before subtracting. With 150 of 200 and an
    // amount of 25, 75 - 25 leaves 50 percent, which is 100 health. This path checks no ignored
    // kinds, sends no report and awards no points.
    SetPercentHealth(GetPercentHealth() * 100.0f - amount);
}

// Runs the effects of the current state in list order, all with the same parameters, which carry
// this module's seed. A pristine body has none, and ids without a blueprint are skipped.
void ModuleBodyBase::ExecuteDamageStateFX(FXParams& params, u32) const
{
    const BlueprintModuleBodyBase& data = Data();
    params.SetParam(FXParamType::CALLING_SEED, data.m_Seed);
    const KilnorArray<u32>* list = nullptr;
    switch (m_CurrentDamageState)
    {
    case BDS_DAMAGED:
        list = &data.m_DamagedFX;
        break;
    case BDS_REALLYDAMAGED:
        list = &data.m_ReallyDamagedFX;
        break;
    case BDS_DESTROYED:
        list = &data.m_DestroyedFX;
        break;
    default:
        return;
    }
    for (u32 id : *list)
    {
        if (Blueprint* effect = FindBlueprint(id))
            effect->Execute(m_Entity, kNoEntity, &params);
    }
}

// Runs the new state's effects, then switches to the model whose modules carry the given seed.
// Effects come first, so they start before any module activation changes.
void ModuleBodyBase::HandleDamageStateTransition(s32 renderSeed, u32 damagerId)
{
    FXParams params;
    ExecuteDamageStateFX(params, damagerId);
    using namespace ModuleActivationType;
    // The render kinds are tried in order, and the first that accepts the change decides the rest.
    // A skinned model also needs the animation module of the same seed, since that module drives
    // the skin with its own seed. A separable model has the plain non-skinned modules of that seed
    // activated as well, without the mode that turns others off. Otherwise only the plain
    // non-skinned kind is switched.
    if (m_Entity.ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_RENDER_3D_SKINNED}),
                                        ACTIVATE_FIRST_DEACTIVATE_OTHERS, renderSeed))
        (void)m_Entity.ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_ANIMATE}),
                                              ACTIVATE_FIRST_DEACTIVATE_OTHERS, renderSeed);
    else if (m_Entity.ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_RENDER_3D_NONSKINNED_SEPARABLE}),
                                             ACTIVATE_FIRST_DEACTIVATE_OTHERS, renderSeed))
        (void)m_Entity.ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_RENDER_3D_NONSKINNED}),
                                              ACTIVATE_ALL, renderSeed);
    else
        (void)m_Entity.ChangeModuleActivation(MakeKindOfBits({KindOf::KINDOF_RENDER_3D_NONSKINNED}),
                                              ACTIVATE_FIRST_DEACTIVATE_OTHERS, renderSeed);
}

// A state outside the table is worth 0 points, which both AwardDamagePoints versions treat as no
// award.
s32 ModuleBodyBase::GetPointsAward(s32 state) const
{
    return state >= 0 && state < BDS_NUM_BODY_DAMAGE_STATES ? m_PointsAward[state] : 0;
}

void ModuleBodyBase::SetPointsAward(s32 state, s32 points)
{
    if (state >= 0 && state < BDS_NUM_BODY_DAMAGE_STATES)
        m_PointsAward[state] = points;
}

// Needs the award setting to be on and the entity to exist. True means that points were due, even
// if no callback was there to receive them.
bool ModuleBodyBase::AwardDamagePoints(u32 entityId)
{
    if (!m_AwardPointsOnHit || entityId == kNoEntity)
        return false;
    Entity* entity = FindEntity(entityId);
    const s32 points = GetPointsAward(m_CurrentDamageState);
    if (entity == nullptr || points == 0)
        return false;
    if (s_PlayerScoreCallback != nullptr)
        s_PlayerScoreCallback(entity->GetAssociatedPlayer(), static_cast<f32>(points));
    return true;
}

// Unlike the version taking an id, this one ignores the award setting and uses the state it is
// given. A null entity still gives true when the state has points, but nothing is scored.
bool ModuleBodyBase::AwardDamagePoints(Entity* entity, BodyDamageState::BodyDamageState state)
{
    const s32 points = GetPointsAward(state);
    if (points == 0)
        return false;
    if (s_PlayerScoreCallback != nullptr && entity != nullptr)
        s_PlayerScoreCallback(entity->GetAssociatedPlayer(), static_cast<f32>(points));
    return true;
}

// Answers from the blueprint, so it shows neither current health nor points changed through
// SetPointsAward. Another table's hash goes on to the base class, while an unknown index in this
// table gives false and leaves out untouched.
bool ModuleBodyBase::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kBodyBaseGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleBodyBase& data = Data();
    switch (index)
    {
    case 0:
        out = FloatBits(data.m_MaxHealth);
        return true;
    case 1:
        out = FloatBits(data.m_InitialHealth);
        return true;
    case 2:
        out = FloatBits(data.m_DamagedHealth);
        return true;
    case 3:
    // These indices count as found and read as 0, unlike an index past 15, which fails.
    case 6:
    case 8:
    case 15:
        out = 0;
        return true;
    case 4:
        out = data.m_DamagedRenderModuleSeed;
        return true;
    case 5:
        out = FloatBits(data.m_ReallyDamagedHealth);
        return true;
    case 7:
        out = data.m_ReallyDamagedRenderModuleSeed;
        return true;
    case 9:
        out = data.m_DestroyedRenderModuleSeed;
        return true;
    case 10:
        out = data.m_AwardPointsOnHit ? 1 : 0;
        return true;
    case 11:
        out = data.m_PointsPristineAward;
        return true;
    case 12:
        out = data.m_PointsDamagedAward;
        return true;
    case 13:
        out = data.m_PointsReallyDamagedAward;
        return true;
    case 14:
        out = data.m_PointsDeadAward;
        return true;
    default:
        return false;
    }
}

bool ModuleBodyBase::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    // This class's own table is refused without writing anything; other tables are left to the
    // base class.
    return !IsTable(hash, kBodyBaseSet) && ModuleBase::SetKilnishModuleData(hash, index, value);
}

// The hit effect needs positive damage and some health left, so it has to be decided before the
// base lowers the health. That way the fatal hit still plays it, while hits on a body at 0 do not.
// The base tests for ignored kinds only afterwards, so the effect does not depend on that test.
void ModuleBodyGeneric::DoAbsoluteDamage(const BodyDamageData& data)
{
    if (data.damage > 0.0f && m_CurrentHealth > 0.0f)
    {
        if (Blueprint* effect = GetHitDamageFXBlueprint())
        {
            FXParams params;
            params.SetParam(FXParamType::CALLING_SEED, m_pBlueprint->m_Seed);
            effect->Execute(m_Entity, kNoEntity, &params);
        }
    }
    ModuleBodyBase::DoAbsoluteDamage(data);
}

Blueprint* ModuleBodyGeneric::GetHitDamageFXBlueprint() const
{
    return FindBlueprint(static_cast<const BlueprintModuleBodyGeneric*>(m_pBlueprint)->m_HitDamageFX);
}

// Tables are looked up from the most derived class down: this one, then ModuleBodyBase, then
// ModuleBase.
bool ModuleBodyGeneric::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kBodyGenericGet))
        return ModuleBodyBase::GetKilnishModuleData(hash, index, out);
    if (index != 0)
        return false;
    out = static_cast<s32>(static_cast<const BlueprintModuleBodyGeneric*>(m_pBlueprint)->m_HitDamageFX);
    return true;
}

bool ModuleBodyGeneric::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kBodyGenericSet) && ModuleBodyBase::SetKilnishModuleData(hash, index, value);
}

// ---- damager ----

void ModuleDamager::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ON_ENTITY_IMPACT, this);
}

s32 ModuleDamager::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    return -1;
}

// True means that an impact with a payload was handed on, not that it did damage: OnEntityImpact
// may still turn it down.
bool ModuleDamager::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_ON_ENTITY_IMPACT)
        return false;
    const EntityImpactData* data = GetPayload<EntityImpactData>(message);
    if (data == nullptr)
        return false;
    OnEntityImpact(FindEntity(data->otherEntityId), data->point, data->normal, data->velocity, nullptr,
                   nullptr);
    return true;
}

// Needs this module active, a struck entity with a body, and an active collision module on both
// sides; without any of these the impact is dropped. The point, normal and velocity from the
// message are not used here.
void ModuleDamager::OnEntityImpact(Entity* other, const cVector&, const cVector&, const cVector&,
                                   PhysicsPart*, PhysicsPart*)
{
    if (!IsActivated() || other == nullptr || !other->IsKindOf(KindOf::KINDOF_BODY))
        return;
    const auto* otherCollide = static_cast<const ModuleCollideBase*>(
        other->FindModuleOfType(KindOf::KINDOF_COLLIDE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed));
    const auto* ownCollide = static_cast<const ModuleCollideBase*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_COLLIDE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed));
    if (otherCollide == nullptr || ownCollide == nullptr)
        return;
    const BlueprintModuleDamager& data = Data();
    // The operator % gives the dot product, so the square root is the length of the velocity
    // difference. Velocities of 10 and -5 along one axis give a speed of 15, while two entities
    // moving alike give 0.
    const cVector relative = otherCollide->GetPreImpactVelocity() - ownCollide->GetPreImpactVelocity();
    const f32 speed = std::sqrt(relative % relative);
    // The struck entity's collision module scales the damage: an amount of 20 with a multiplier of
    // 1.5 gives 30. Speed decides only whether damage is done, not how much, and a speed of
    // exactly the minimum does none.
    const f32 damage = data.m_DamageAmount * otherCollide->m_DamageMultiplier;
    if (speed > data.m_MinVelocityToDamage)
    {
        const BodyDamageData hit{m_Entity.GetId(), kNoEntity, damage};
        (void)Send(other->GetId(), MessageGeneric<BodyDamageData, KilnorMessage::MESSAGE_BODY_DAMAGE>(hit),
                   kNoEntity);
    }
    // A limit of 0 means no limit. The count is the own collision module's and is tested even when
    // this impact was too slow to do damage. The test follows the send, so the impact that reaches
    // the limit can still do damage.
    if (data.m_NumTimesToCauseDamage != 0 && ownCollide->GetCollisionCount() >= data.m_NumTimesToCauseDamage)
        Deactivate();
}

bool ModuleDamager::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kDamagerGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleDamager& data = Data();
    switch (index)
    {
    case 0:
        out = FloatBits(data.m_DamageAmount);
        return true;
    case 1:
        out = FloatBits(data.m_MinVelocityToDamage);
        return true;
    case 2:
        out = data.m_NumTimesToCauseDamage;
        return true;
    default:
        return false;
    }
}

bool ModuleDamager::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kDamagerSet) && ModuleBase::SetKilnishModuleData(hash, index, value);
}

// ---- death ----

void ModuleDeathGeneric::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_BODY_DEATH, this);
}

s32 ModuleDeathGeneric::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    return -1;
}

// An inactive module ignores the death message, whereas a body takes damage even while inactive.
bool ModuleDeathGeneric::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_BODY_DEATH || !IsActivated())
        return false;
    OnDeath();
    return true;
}

// The kNoEntity given for other indices doubles as the end marker for the loop in OnDeath.
u32 ModuleDeathGeneric::GetDeathFX(s32 index) const
{
    const auto& data = *static_cast<const BlueprintModuleDeathGeneric*>(m_pBlueprint);
    switch (index)
    {
    case 0:
        return data.m_DeathFX;
    case 1:
        return data.m_DeathFX_1;
    default:
        return kNoEntity;
    }
}

// Runs the effects in index order up to the first empty slot. If slot 0 is empty nothing runs,
// even with slot 1 filled; with both filled, index 2 ends the loop.
void ModuleDeathGeneric::OnDeath()
{
    for (s32 index = 0;; ++index)
    {
        const u32 id = GetDeathFX(index);
        if (id == kNoEntity)
            return;
        RunEffectBlueprint(m_Entity, id, m_pBlueprint->m_Seed);
    }
}

bool ModuleDeathGeneric::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kDeathGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    // Tested here so that the end marker from GetDeathFX is never passed off as a value for an
    // index outside the table. An empty slot 0 or 1 does read as kNoEntity.
    if (index != 0 && index != 1)
        return false;
    out = static_cast<s32>(GetDeathFX(index));
    return true;
}

bool ModuleDeathGeneric::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kDeathSet) && ModuleBase::SetKilnishModuleData(hash, index, value);
}

} // namespace Entities
