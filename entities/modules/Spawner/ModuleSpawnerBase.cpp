/*
 * Runs the shared spawn cycle as a state machine stepped by Update: wait for a trigger, wait out
 * the iteration, phase and spawn delays, spawn, then hold the phase until its entities are dead or
 * gone. Derived spawners supply counts, delays, blueprints and the room check through virtual
 * calls, and can place entities with SpawnAt, SpawnFromEntity and Create. Messages drive the same
 * state from outside, so a spawn, pause, trigger or reset can move it between updates. Spawned ids
 * pass from m_SpawnedEntities to m_DeadEntities and then out, and the spawner reports each step as
 * a message to its own entity.
 */
#include "entities/modules/Spawner/ModuleSpawnerBase.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/DataBlob/ModuleDataRegion.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"
#include "foundation/services/RandomNumberManager.h"

namespace Entities
{
namespace
{

// A body module at zero health or below marks its entity dead for a spawner.
bool IsDead(const Entity& entity)
{
    // Without an active body module an entity never counts as dead here; the spawner then notices
    // only that it no longer exists.
    const auto* body = dynamic_cast<const IBodyHealth*>(
        entity.FindModuleOfType(KindOf::KINDOF_BODY, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    return body != nullptr && body->GetPercentHealth() <= 0.0f;
}

} // namespace

// The iteration count is copied from the blueprint because scripts may change it on one spawner;
// the other settings are read from the blueprint when needed.
ModuleSpawnerBase::ModuleSpawnerBase(BlueprintModuleSpawnerBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_NumIterations(blueprint->NumIterations)
{
}

void ModuleSpawnerBase::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

void ModuleSpawnerBase::LoadPostProcess()
{
    // These five ids mirror the cases in HandleMessage, so a new command has to be added in both
    // places.
    for (const s32 id : {KilnorMessage::MESSAGE_RESET_SPAWNER, KilnorMessage::MESSAGE_TRIGGER_SPAWNER,
                         KilnorMessage::MESSAGE_PAUSE_SPAWNER, KilnorMessage::MESSAGE_SPAWN_ENTITY,
                         KilnorMessage::MESSAGE_DESPAWN_ENTITY})
        m_Entity.DoRegisterForMessage(id, this);
    ModuleBase::LoadPostProcess();
}

bool ModuleSpawnerBase::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_SPAWN_ENTITY:
        OnSpawnEntity();
        break;
    case KilnorMessage::MESSAGE_RESET_SPAWNER:
        OnResetSpawn();
        break;
    case KilnorMessage::MESSAGE_TRIGGER_SPAWNER:
        OnStartSpawn();
        break;
    case KilnorMessage::MESSAGE_PAUSE_SPAWNER:
        OnPauseSpawn();
        break;
    case KilnorMessage::MESSAGE_DESPAWN_ENTITY:
        OnDespawnEntities();
        break;
    default:
        break;
    }
    // The result is false for handled messages as well as for unknown ones.
    return false;
}

s32 ModuleSpawnerBase::Update(const cTime& time)
{
    ModuleBase::Update(time);
    if (!IsActivated())
        return 0;
    // Runs before the state is looked at, so deaths are still reported while the spawner is
    // paused, waiting or complete.
    UpdateDeadEntities();
    // Passes through as many states as it can in one update. From STATE_WAITING_TRIGGER with no
    // trigger wait and all delays 0, a single call reaches the first spawn. Each path through the
    // loop must either change the state or return, or it would never end.
    for (;;)
    {
        // Computed again on each pass because the ENTER states move m_StartTime. Right after such
        // a move it is 0, so a delay of 0 passes at once and a delay of 2 returns until two
        // seconds have gone by.
        const f32 elapsed = time.GetTimeDiffSeconds(m_StartTime);
        switch (m_SpawnerState)
        {
        case STATE_WAITING_TRIGGER:
            if (SpawnerData().WaitForTrigger)
                return 0;
            m_SpawnerState = STATE_ENTER_WAIT_ITERATION;
            break;
        case STATE_ENTER_WAIT_ITERATION:
            m_StartTime = time;
            m_SpawnerState = STATE_WAITING_ITERATION;
            break;
        case STATE_WAITING_ITERATION:
            if (elapsed < SpawnerData().InitialDelay)
                return 0;
            m_SpawnerState = STATE_ENTER_WAIT_PHASE;
            break;
        case STATE_ENTER_WAIT_PHASE:
            m_StartTime = time;
            m_SpawnerState = STATE_WAITING_PHASE;
            break;
        case STATE_WAITING_PHASE:
            if (elapsed < GetCurrentPhaseDelay())
                return 0;
            m_SpawnerState = STATE_ENTER_WAIT_NEXT;
            break;
        case STATE_ENTER_WAIT_NEXT:
            m_StartTime = time;
            m_SpawnerState = STATE_WAITING_NEXT;
            break;
        case STATE_WAITING_NEXT:
            if (elapsed < GetCurrentSpawnDelay())
                return 0;
            m_SpawnerState = STATE_SPAWN_ENTITY;
            break;
        case STATE_SPAWN_ENTITY:
            // The call may decline, for lack of room or because the total is reached, and the
            // state still moves on. A declined attempt leaves m_PhaseNumSpawned alone, so the next
            // state sends the spawner back through the spawn delay to try again.
            OnSpawnEntity();
            m_SpawnerState = STATE_SPAWNED_ENTITY;
            break;
        case STATE_SPAWNED_ENTITY:
            // quirk: the count is compared after the spawn, so every phase makes one attempt.
            m_SpawnerState =
                m_PhaseNumSpawned < GetCurrentPhaseSpawnCount() ? STATE_ENTER_WAIT_NEXT : STATE_SPAWNED_PHASE;
            // Returning here limits the cycle to one spawn attempt per update, even with a spawn
            // delay of 0.
            return 0;
        case STATE_SPAWNED_PHASE:
            // The phase stays open while a tracked entity lives, so the next phase's delay starts
            // only after the last one has died or vanished.
            if (IsLastSpawnedEntityAlive())
                return 0;
            ++m_PhasesComplete;
            m_PhaseNumSpawned = 0;
            m_SpawnerState = STATE_ENTER_WAIT_PHASE;
            SendToSelf(KilnorMessage::MESSAGE_SPAWNER_PHASE_COMPLETE);
            if (m_PhasesComplete >= GetPhaseCount())
            {
                ++m_IterationsComplete;
                m_PhasesComplete = 0;
                // An iteration count of 0 means no end. With 2 phases and 1 iteration, the second
                // completed phase raises m_IterationsComplete to 1 and the spawner completes.
                if (m_NumIterations != 0 && m_IterationsComplete >= m_NumIterations)
                {
                    SendToSelf(KilnorMessage::MESSAGE_SPAWNER_COMPLETE);
                    m_SpawnerState = STATE_COMPLETE;
                }
                else
                {
                    m_SpawnerState = STATE_ENTER_WAIT_ITERATION;
                }
            }
            return 0;
        case STATE_PAUSED:
        case STATE_COMPLETE:
            return 0;
        }
    }
}

// Serves both the update cycle and the spawn message, which skips the delays but not the total or
// the room check. A total of 0 sets no cap.
void ModuleSpawnerBase::OnSpawnEntity()
{
    const u32 total = GetTotalSpawnCount();
    if (total != 0 && m_NumSpawned >= total)
        return;
    if (!IsRoomToSpawnNext())
        return;
    u32 id = kNoEntity;
    const u32 blueprint = GetCurrentSpawnBlueprint();
    if (blueprint != 0xFFFFFFFFu)
    {
        id = SpawnEntity(blueprint);
    }
    else if (const u32 templateId = GetCurrentSpawnEntity(); templateId != kNoEntity)
    {
        // With no blueprint set, an existing entity serves as the template: only its blueprint id
        // is taken, and if it is not found nothing is created.
        if (const Entity* source = FindEntity(templateId))
            id = SpawnEntity(source->GetBlueprintId());
    }
    if (id != kNoEntity)
    {
        m_SpawnedEntities.push_back(id);
        SendToSelf(KilnorMessage::MESSAGE_SPAWNER_ENTITY_SPAWNED);
    }
    // Counts the attempt even when no entity came of it, so a missing template or location cannot
    // hold up the phase. Only the message for a spawned entity depends on success.
    ++m_NumSpawned;
    ++m_PhaseNumSpawned;
    if (m_NumSpawned >= total)
        SendToSelf(KilnorMessage::MESSAGE_SPAWNER_ENTITY_ALL_SPAWNED);
    // A spawn message can arrive during a pause. The spawner then stays paused, but resumes at the
    // count check after this spawn rather than where it was stopped.
    m_ResumeState = STATE_SPAWNED_ENTITY;
    // quirk: a spawn message moves even a complete spawner back into the phase flow.
    if (m_SpawnerState != STATE_PAUSED)
        m_SpawnerState = STATE_SPAWNED_ENTITY;
}

void ModuleSpawnerBase::UpdateDeadEntities()
{
    // Each entry leaves its list before its message goes out: a handler may
    // reset or despawn this spawner meanwhile.
    for (size_t i = 0; i < m_SpawnedEntities.size();)
    {
        const u32 id = m_SpawnedEntities[i];
        const Entity* entity = FindEntity(id);
        const bool died = entity != nullptr && IsDead(*entity);
        if (entity != nullptr && !died)
        {
            ++i;
            continue;
        }
        // The index stays put after an erase because the next entry slides into its place: with
        // ids 7 and 9 and 7 dead, index 0 now holds 9. An entity that vanished without being seen
        // dead moves on too, but sends no death message.
        m_SpawnedEntities.erase(m_SpawnedEntities.begin() + static_cast<std::ptrdiff_t>(i));
        m_DeadEntities.push_back(id);
        if (died)
            SendToSelf(KilnorMessage::MESSAGE_SPAWNER_ENTITY_DEATH);
    }
    for (size_t i = 0; i < m_DeadEntities.size();)
    {
        const Entity* entity = FindEntity(m_DeadEntities[i]);
        // An entity flagged for deletion already counts as destroyed, so a corpse is reported
        // once, either when flagged or when gone.
        if (entity != nullptr && !entity->IsFlagged())
        {
            ++i;
            continue;
        }
        m_DeadEntities.erase(m_DeadEntities.begin() + static_cast<std::ptrdiff_t>(i));
        SendToSelf(KilnorMessage::MESSAGE_SPAWNER_ENTITY_DESTROYED);
    }
}

void ModuleSpawnerBase::OnDespawnEntities()
{
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
    {
        // Both lists are only read here; removing entries is left to UpdateDeadEntities, now and
        // in later updates.
        for (const std::vector<u32>* list : {&m_SpawnedEntities, &m_DeadEntities})
        {
            for (const u32 id : *list)
                manager->FlagEntityForDelete(id, 0);
        }
    }
    UpdateDeadEntities();
}

void ModuleSpawnerBase::OnResetSpawn()
{
    OnDespawnEntities();
    m_NumSpawned = 0;
    m_IterationsComplete = 0;
    m_PhasesComplete = 0;
    m_PhaseNumSpawned = 0;
    // Reset also ends a pause, since the state is overwritten. A spawner with nothing to spawn
    // goes straight to complete.
    m_SpawnerState = GetTotalSpawnCount() != 0 ? STATE_WAITING_TRIGGER : STATE_COMPLETE;
}

void ModuleSpawnerBase::OnStartSpawn()
{
    // The two checks run in sequence on purpose of state: a spawner paused while waiting for its
    // trigger is resumed and started by one message. Resuming from another state sends no
    // triggered message.
    if (m_SpawnerState == STATE_PAUSED)
        m_SpawnerState = m_ResumeState;
    if (m_SpawnerState == STATE_WAITING_TRIGGER)
    {
        m_SpawnerState = STATE_ENTER_WAIT_ITERATION;
        SendToSelf(KilnorMessage::MESSAGE_SPAWNER_TRIGGERED);
    }
}

void ModuleSpawnerBase::OnPauseSpawn()
{
    // A second pause must not overwrite m_ResumeState with STATE_PAUSED, or a trigger could no
    // longer resume the spawner. m_StartTime is kept, so paused time counts towards the running
    // delay.
    if (m_SpawnerState == STATE_PAUSED)
        return;
    m_ResumeState = m_SpawnerState;
    m_SpawnerState = STATE_PAUSED;
}

bool ModuleSpawnerBase::IsLastSpawnedEntityAlive()
{
    UpdateDeadEntities();
    // After the update above, remaining entries exist and are not dead, so looking up the front
    // one tells whether any are left.
    return !m_SpawnedEntities.empty() && FindEntity(m_SpawnedEntities.front()) != nullptr;
}

u32 ModuleSpawnerBase::GetLastSpawnedEntityId() const
{
    // New ids are added at the back, so the front is the oldest spawn still tracked.
    return m_SpawnedEntities.empty() ? kNoEntity : m_SpawnedEntities.front();
}

Entity* ModuleSpawnerBase::GetLastSpawnedEntity() const
{
    return m_SpawnedEntities.empty() ? nullptr : FindEntity(m_SpawnedEntities.front());
}

u32 ModuleSpawnerBase::Create(u32 blueprintId, const cMatrix& matrix)
{
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    return manager != nullptr ? manager->CreateEntity(blueprintId, &matrix, true, true, false) : kNoEntity;
}

// Draws one index over the three lists laid end to end. With 2 points, 1 offset and 3 entities, a
// draw of 4 becomes 2 after the points and 1 after the offset, which picks the second entity. The
// list pointers must not be null.
u32 ModuleSpawnerBase::SpawnAt(u32 blueprintId, const SpawnLocations& locations)
{
    const u32 points = locations.points->GetCount();
    const u32 offsets = locations.offsets->GetCount();
    const u32 entities = locations.entities->GetCount();
    const u32 n = points + offsets + entities;
    // With no locations the spawner's own entity is the place, including the region and spline
    // handling if it is of such a kind.
    if (n == 0)
        return SpawnFromEntity(blueprintId, m_Entity.GetId());
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    s32 drawn = random != nullptr ? random->Rand(0, static_cast<s32>(n)) : 0;
    // A draw outside 0 to n - 1 falls back to the first location, which keeps the list accesses
    // below in range.
    u32 r = drawn >= 0 && static_cast<u32>(drawn) < n ? static_cast<u32>(drawn) : 0;
    cMatrix matrix = m_Entity.GetWorldMatrix();
    if (r < points)
    {
        matrix.wa = (*locations.points)[r];
        matrix.wa.w = 1.0f;
        return Create(blueprintId, matrix);
    }
    r -= points;
    if (r < offsets)
    {
        const cVector& o = (*locations.offsets)[r];
        const cMatrix& world = m_Entity.GetWorldMatrix();
        // The offset is in the spawner's own axes: (0, 0, 2) lands two units along its za axis,
        // turning with it. Points are taken as world positions; both keep the spawner's
        // orientation.
        matrix.wa = world.xa * o.x + world.ya * o.y + world.za * o.z + world.wa;
        matrix.wa.w = 1.0f;
        return Create(blueprintId, matrix);
    }
    r -= offsets;
    return SpawnFromEntity(blueprintId, (*locations.entities)[r]);
}

u32 ModuleSpawnerBase::SpawnFromEntity(u32 blueprintId, u32 locationEntityId)
{
    const Entity* location = FindEntity(locationEntityId);
    if (location == nullptr)
        return kNoEntity;
    cMatrix matrix = location->GetWorldMatrix();
    if (location->IsKindOf(KindOf::KINDOF_DATABLOB_REGION))
    {
        if (const auto* region = dynamic_cast<const ModuleDataRegion*>(location->FindModuleOfType(
                KindOf::KINDOF_DATABLOB_REGION, ModuleSearchType::MS_FIRST_OF_TYPE, 0)))
        {
            // Only the position is replaced, so the entity keeps the region's orientation. Without
            // the region module it appears at the region entity's own position.
            matrix.wa = region->GetRandomPointInRegion();
            matrix.wa.w = 1.0f;
        }
        return Create(blueprintId, matrix);
    }
    if (location->IsKindOf(KindOf::KINDOF_SPLINE) || location->IsKindOf(KindOf::KINDOF_RIBBON))
    {
        const u32 id = Create(blueprintId, matrix);
        if (ManagerEntity* manager = ManagerEntity::GetSingleton(); manager != nullptr && id != kNoEntity)
        {
            // The entity must exist before it can be messaged, so it is created at the spline's
            // matrix first, then given the spline, then told to restart on it.
            ChangeSplineData rail;
            rail.splineEntityId = locationEntityId;
            rail.bRestart = true;
            rail.bPrecate = false;
            manager->SendMessageToEntity(
                id,
                MessageGeneric<ChangeSplineData, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(rail),
                m_Entity.GetId());
            manager->SendMessageToEntity(
                id, MessageGeneric<f32, KilnorMessage::MESSAGE_LOCOMOTION_RAILRESTART>(0.0f),
                m_Entity.GetId());
        }
        return id;
    }
    return Create(blueprintId, matrix);
}

bool ModuleSpawnerBase::IsRoomInPhase(u32 limit, s32 kind)
{
    // No limit, or a kind outside the valid range, means there is room; this also keeps a bad kind
    // away from the cast below.
    if (limit == 0 || kind == KindOf::KINDOF_NONE || kind < 0 || kind >= KindOf::KindOf_TOTAL)
        return true;
    if (ManagerEntity::GetSingleton() == nullptr)
        return true;
    u32 count = 0;
    for (ManagerEntity::iterator it(MakeKindOfBits({static_cast<KindOf::KindOf>(kind)}), MatchAnyBits);
         !it.end(); ++it)
    {
        // Counts matching entities whoever spawned them, and stops early: with a limit of 3, two
        // matches leave room and the third ends the search.
        if (++count >= limit)
            return false;
    }
    return true;
}

void ModuleSpawnerBase::SendToSelf(s32 id)
{
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->SendMessageToEntity(m_Entity.GetId(), MessageDataDrivenNoData(id), m_Entity.GetId());
}

bool ModuleSpawnerBase::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                             s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleSpawnerBaseGet");
    // Attributes of other tables belong to the base class; an unknown attribute of this table is
    // refused with false.
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(m_NumIterations);
        return true;
    case 1:
        kilnishParam = SpawnerData().WaitForTrigger ? 1 : 0;
        return true;
    case 2:
        // The script slot is an integer, so the float travels as its bit pattern, not as a rounded
        // number.
        kilnishParam = FloatBits(SpawnerData().InitialDelay);
        return true;
    default:
        return false;
    }
}

bool ModuleSpawnerBase::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                             s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleSpawnerBaseSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    // Only the iteration count can be written. The new value is next compared when an iteration
    // ends, and 0 makes the spawner repeat without end.
    if (variableEnumAttributeId != 0)
        return false;
    m_NumIterations = static_cast<u32>(kilnishParam);
    return true;
}

} // namespace Entities
