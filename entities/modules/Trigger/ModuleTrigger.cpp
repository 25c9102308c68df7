/*
 * Watches a list of entities and turns their entering, staying in and leaving a space into
 * messages, script runs, camera commands, module activation changes or rail switches. The base
 * class fills the list from blueprint extras, an enumeration on entering the world and birth
 * messages, and shortens it on deaths or a clear message. The Update of each concrete trigger
 * calls TestTrigger, which compares every entry's present position with its stored inside mark and
 * calls OnStart, OnTriggering or OnStop. Those handlers read their settings from the blueprint at
 * the moment of the event. Handlers may change the list while TestTrigger is walking it, so that
 * loop works by index and checks again after OnStart. Script access to the tables goes from the
 * concrete class to the base trigger and then to the data region.
 */
#include "entities/modules/Trigger/ModuleTrigger.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/ScriptHost.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/FloatToInt.h"

namespace Entities
{

namespace
{
// Table ids, hashed at compile time. Each class has one id for reading and one for writing, and
// compares the incoming hash with its own before passing the request to its parent class.
constexpr u32 kBaseGet = ELFHASH::BuildHash("ModuleTriggerBaseGet");
constexpr u32 kBaseSet = ELFHASH::BuildHash("ModuleTriggerBaseSet");
constexpr u32 kMessageGet = ELFHASH::BuildHash("ModuleTriggerMessageGet");
constexpr u32 kMessageSet = ELFHASH::BuildHash("ModuleTriggerMessageSet");
constexpr u32 kScriptGet = ELFHASH::BuildHash("ModuleTriggerScriptGet");
constexpr u32 kScriptSet = ELFHASH::BuildHash("ModuleTriggerScriptSet");
constexpr u32 kCameraGet = ELFHASH::BuildHash("ModuleTriggerCameraGet");
constexpr u32 kCameraSet = ELFHASH::BuildHash("ModuleTriggerCameraSet");
constexpr u32 kActivationGet = ELFHASH::BuildHash("ModuleTriggerActivationGet");
constexpr u32 kActivationSet = ELFHASH::BuildHash("ModuleTriggerActivationSet");
constexpr u32 kLocomotorGet = ELFHASH::BuildHash("ModuleTriggerLocomotorGet");
constexpr u32 kLocomotorSet = ELFHASH::BuildHash("ModuleTriggerLocomotorSet");
// Pi divided by 180, so 180 degrees gives about 3.14159 radians.
constexpr f32 kDegreesToRadians = 0.017453292f;

// May return null, so callers test the result before using it.
ManagerEntity* Manager()
{
    return ManagerEntity::GetSingleton();
}

// The entity an identifier names, or null.
Entity* Named(const ResourceIdentifier& identifier)
{
    ManagerEntity* manager = Manager();
    return manager != nullptr ? manager->FindEntity(manager->FindEntityId(identifier)) : nullptr;
}

// Script values are s32, so a text is handed over as the number the script host gives its
// registered literal.
s32 Literal(const std::string& text)
{
    return GetScriptHost().RegisterStringLiteral(text.c_str());
}
} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleTriggerMessage, ModuleTriggerMessage)
KILNOR_MODULE_FACTORY(BlueprintModuleTriggerScript, ModuleTriggerScript)
KILNOR_MODULE_FACTORY(BlueprintModuleTriggerCamera, ModuleTriggerCamera)
KILNOR_MODULE_FACTORY(BlueprintModuleTriggerActivation, ModuleTriggerActivation)
KILNOR_MODULE_FACTORY(BlueprintModuleTriggerLocomotor, ModuleTriggerLocomotor)

// ---- base ----

ModuleTriggerBase::ModuleTriggerBase(BlueprintModuleTriggerBase* blueprint, Entity& entity)
    : ModuleDataRegion(blueprint, entity)
{
    // A kind outside the valid range, such as -1, adds no bit. The trigger then depends on
    // entities listed by other means, such as the blueprint's extra entities.
    if (blueprint->m_KindOfTrigger >= 0 && blueprint->m_KindOfTrigger < KindOf::KindOf_TOTAL)
        m_TriggererKindOfBitSet.set(static_cast<size_t>(blueprint->m_KindOfTrigger));
}

// One shared bit is enough; the entity may have many other kinds as well.
bool ModuleTriggerBase::IsWatchedKind(const Entity& entity) const
{
    return (entity.GetKindOfBitSet() & m_TriggererKindOfBitSet).any();
}

// Registers for the list messages and adds the blueprint's extras. Extra entities go in by id
// without a kind test, so an entity of an unwatched kind can still be a triggerer. Both loops
// append, so running this twice would list the extras twice.
void ModuleTriggerBase::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_TRIGGER_CLEAR_ALLENTITIES, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ENTITY_BIRTH, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ENTITY_DEATH, this);
    const BlueprintModuleTriggerBase& data = TriggerData();
    for (u32 id : data.m_ExtraEntityTriggers)
        AddEntityToTriggerList(id);
    // Each extra region is stored as a lookup for an active region module on the entity with that
    // id. TestTrigger asks it for the module on each test and copes with null, so the region may
    // be absent or inactive.
    for (u32 id : data.m_ExtraRegions)
        m_ExtraDataRegionModules.emplace_back(id, KindOf::KINDOF_DATABLOB_REGION,
                                              ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed);
}

// Birth messages only tell of entities born after this module registered, so the ones that already
// exist are picked up here by enumeration.
void ModuleTriggerBase::OnAddToWorld()
{
    ManagerEntity* manager = Manager();
    if (manager == nullptr)
        return;
    // The delegate takes a plain function and a context pointer, so the lambda captures nothing
    // and gets this module back through self.
    auto callback = Delegates::Delegate1<u32, void>::FromFunction(
        [](void* self, u32 id) { static_cast<ModuleTriggerBase*>(self)->EntityIdsCallback(id); }, this);
    manager->EnumerateEntitiesByKindOf(m_TriggererKindOfBitSet, callback, MatchAnyBits);
}

// Keeps the list in step with births and deaths of watched kinds. Only the clear message returns
// true; births and deaths return false even when the list was changed.
bool ModuleTriggerBase::HandleMessage(const Message& message, u32)
{
    const s32 id = message.GetId();
    if (id == KilnorMessage::MESSAGE_TRIGGER_CLEAR_ALLENTITIES)
    {
        ClearAllEntitiesFromTriggerList();
        return true;
    }
    if (id != KilnorMessage::MESSAGE_ENTITY_BIRTH && id != KilnorMessage::MESSAGE_ENTITY_DEATH)
        return false;
    const u32* entityId = GetPayload<u32>(message);
    if (entityId == nullptr)
        return false;
    // The kind test needs the entity itself, so a death is acted on only while its id can still be
    // found. An entry left behind does no harm to the walk, because TestTrigger passes over
    // entities that no longer resolve.
    const Entity* entity = FindEntity(*entityId);
    if (entity == nullptr || !IsWatchedKind(*entity))
        return false;
    if (id == KilnorMessage::MESSAGE_ENTITY_BIRTH)
        AddEntityToTriggerList(*entityId);
    else
        RemoveEntityFromTriggerList(*entityId);
    return false;
}

// Does no testing of its own. The concrete triggers call ModuleBase::Update directly and then
// TestTrigger, so they don't pass through here.
s32 ModuleTriggerBase::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    return -1;
}

// Appends without looking for the id first: an id added twice has two entries, each with its own
// inside mark and its own events. IsThisEntityInTheTriggerList can be asked beforehand.
void ModuleTriggerBase::AddEntityToTriggerList(u32 entityId)
{
    EntityTrigger entry;
    entry.entity.Register(entityId);
    m_TriggerableEntityVec.push_back(std::move(entry));
}

// Takes out the first entry with this id and keeps the order of the rest. No OnStop is called,
// even if the entity was marked inside; an unknown id changes nothing.
void ModuleTriggerBase::RemoveEntityFromTriggerList(u32 entityId)
{
    for (size_t i = 0; i < m_TriggerableEntityVec.size(); ++i)
    {
        if (m_TriggerableEntityVec[i].entity.GetId() == entityId)
        {
            m_TriggerableEntityVec.erase(m_TriggerableEntityVec.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool ModuleTriggerBase::IsThisEntityInTheTriggerList(u32 entityId) const
{
    for (const EntityTrigger& entry : m_TriggerableEntityVec)
    {
        if (entry.entity.GetId() == entityId)
            return true;
    }
    return false;
}

// Forgets the entries together with their inside marks, without calling OnStop. When a handler
// causes this during TestTrigger, the loop ends at its next size check.
void ModuleTriggerBase::ClearAllEntitiesFromTriggerList()
{
    m_TriggerableEntityVec.clear();
}

// Covers only the module's own region, and is false while the module is inactive. Range and extra
// regions are added by TestTrigger.
bool ModuleTriggerBase::IsPositionInsideOfVolume(const cVector& point)
{
    return IsActivated() && IsPointInRegion(point, true);
}

// Makes one pass over the list and raises the events. On the pass in which an entity enters, it
// gets OnStart and then OnTriggering; on later passes inside it gets OnTriggering alone, and on
// the first pass outside OnStop alone. While the module is inactive nothing is tested and the
// marks are kept, so an entity that stays inside through a pause in activation gets no second
// OnStart.
void ModuleTriggerBase::TestTrigger()
{
    if (!IsActivated())
        return;
    const f32 range = TriggerData().m_TriggerRange;
    // Squares are compared, which avoids a square root. A range of 5 gives 25, and an entity
    // offset by (3, 4, 0) has 9 + 16 = 25 and counts as inside, since the limit is included. Zero
    // or a negative range turns the distance test off.
    const f32 rangeSquared = range > 0.0f ? range * range : 0.0f;
    // By index with the entity's id: an event may add to or clear the list.
    for (size_t i = 0; i < m_TriggerableEntityVec.size(); ++i)
    {
        const EntityRefCache* record = m_TriggerableEntityVec[i].entity.GetCache();
        Entity* entity = record != nullptr ? record->pEntity : nullptr;
        if (entity == nullptr || !entity->IsInWorld() || entity->IsFlaggedForDeletion())
            continue; // quirk: the inside mark stays as it was
        const cVector& position = entity->GetPosition();
        bool inside = IsPositionInsideOfVolume(position);
        // The three tests are alternatives tried in turn: own region, distance from the trigger's
        // entity, then the extra regions until one contains the point.
        if (!inside && rangeSquared > 0.0f)
        {
            const cVector d = position - m_Entity.GetPosition();
            inside = d % d <= rangeSquared;
        }
        for (size_t r = 0; !inside && r < m_ExtraDataRegionModules.size(); ++r)
        {
            ModuleDataRegion* region = m_ExtraDataRegionModules[r].GetModule();
            inside = region != nullptr && region->IsPointInRegion(position, true);
        }
        const bool wasInside = m_TriggerableEntityVec[i].bInside;
        if (inside)
        {
            if (!wasInside)
            {
                // Marked before the handler runs, because OnStart may change the list and the
                // index may then name another entry or none.
                m_TriggerableEntityVec[i].bInside = true;
                OnStart(entity);
            }
            // OnStart may have cleared or shifted the list, so OnTriggering follows only if this
            // index still holds the same entity.
            if (i < m_TriggerableEntityVec.size() && m_TriggerableEntityVec[i].entity.GetEntity() == entity)
                OnTriggering(entity);
        }
        else if (wasInside)
        {
            // Cleared before OnStop for the same reason: after the handler the index can't be
            // relied on.
            m_TriggerableEntityVec[i].bInside = false;
            OnStop(entity);
        }
    }
}

// Answers the base table from the blueprint. Indices without a value give 0 and still return true,
// so true means that the table was recognised, not that the index exists.
bool ModuleTriggerBase::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kBaseGet))
        return ModuleDataRegion::GetKilnishModuleData(hash, index, out);
    switch (index)
    {
    case 0:
        out = TriggerData().m_KindOfTrigger;
        return true;
    case 3:
        // The float travels as its bit pattern in the s32, not as a rounded number.
        out = FloatBits(TriggerData().m_TriggerRange);
        return true;
    default:
        out = 0;
        return true;
    }
}

// The trigger's own table is read-only: a write to it returns false, and other tables go on to the
// region class. The concrete triggers below follow the same rule.
bool ModuleTriggerBase::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kBaseSet) && ModuleDataRegion::SetKilnishModuleData(hash, index, value);
}

// ---- message ----

s32 ModuleTriggerMessage::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    TestTrigger();
    return 0;
}

// Sends the blueprint's message, which carries no data, with this trigger's entity as the sender.
// The send method picks the receivers; an unknown method sends nothing.
void ModuleTriggerMessage::Send(Entity* triggering)
{
    using namespace TriggerMessageSendMethod;
    const auto& data = *static_cast<const BlueprintModuleTriggerMessage*>(m_pBlueprint);
    ManagerEntity* manager = Manager();
    if (manager == nullptr)
        return;
    const MessageDataDrivenNoData message(static_cast<s32>(data.m_MessageToPump));
    const u32 sender = m_Entity.GetId();
    switch (data.m_SendMethod)
    {
    case TRIGGERMESSAGEEVENT_SENDMETHOD_PARTICULARENTITY:
        (void)manager->SendMessageToEntity(data.m_NotifyEntity, message, sender);
        break;
    case TRIGGERMESSAGEEVENT_SENDMETHOD_TRIGGERINGENTITY:
        (void)manager->SendMessageToEntity(triggering->GetId(), message, sender);
        break;
    case TRIGGERMESSAGEEVENT_SENDMETHOD_MULTICAST:
        // A multicast without a valid kind is dropped rather than sent to everyone.
        if (data.m_MulticastKindOf != KindOf::KINDOF_NONE && data.m_MulticastKindOf < KindOf::KindOf_TOTAL)
        {
            KindOfBits kinds;
            kinds.set(data.m_MulticastKindOf);
            (void)manager->MulticastMessage(kinds, message, sender);
        }
        break;
    case TRIGGERMESSAGEEVENT_SENDMETHOD_BROADCAST:
        (void)manager->BroadcastMessage(message, sender);
        break;
    default:
        break;
    }
}

// The trigger state selects which events send. Enter is 1, 2, 6 and 7; inside is 2, 3, 4 and 7;
// leave is 4, 5, 6 and 7; other values never send. State 2 therefore sends twice on the pass of
// entry, once from here and once from OnTriggering, and then once per pass while the entity stays
// inside.
void ModuleTriggerMessage::OnStart(Entity* entity)
{
    const u32 state = static_cast<const BlueprintModuleTriggerMessage*>(m_pBlueprint)->m_TriggerState;
    if (state == 1 || state == 2 || state == 6 || state == 7)
        Send(entity);
}

// Repeats on every pass while the entity is inside, so states 2, 3, 4 and 7 give a steady stream
// of messages.
void ModuleTriggerMessage::OnTriggering(Entity* entity)
{
    const u32 state = static_cast<const BlueprintModuleTriggerMessage*>(m_pBlueprint)->m_TriggerState;
    if (state == 2 || state == 3 || state == 4 || state == 7)
        Send(entity);
}

// State 5 sends only here, and state 6 sends on entry and exit with nothing between.
void ModuleTriggerMessage::OnStop(Entity* entity)
{
    const u32 state = static_cast<const BlueprintModuleTriggerMessage*>(m_pBlueprint)->m_TriggerState;
    if (state == 4 || state == 5 || state == 6 || state == 7)
        Send(entity);
}

bool ModuleTriggerMessage::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kMessageGet))
        return ModuleTriggerBase::GetKilnishModuleData(hash, index, out);
    const auto& data = *static_cast<const BlueprintModuleTriggerMessage*>(m_pBlueprint);
    const u32 values[] = {data.m_MessageToPump, data.m_TriggerState, data.m_SendMethod, data.m_NotifyEntity,
                          data.m_MulticastKindOf};
    // Indices 0 to 4 follow the order of the array; the bounds check gives 0 for others.
    out = index >= 0 && index < 5 ? static_cast<s32>(values[index]) : 0;
    return true;
}

bool ModuleTriggerMessage::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kMessageSet) && ModuleTriggerBase::SetKilnishModuleData(hash, index, value);
}

// ---- script ----

ModuleTriggerScript::ModuleTriggerScript(BlueprintModuleTriggerScript* blueprint, Entity& entity)
    : ModuleTriggerBase(blueprint, entity)
{
    // -2 marks a parameter as not set, and Run replaces it with the blueprint's default.
    for (s32& param : m_ParamsArray)
        param = -2;
}

// Unlike the other triggers, this one skips the base update too while it is inactive.
s32 ModuleTriggerScript::Update(const cTime& time)
{
    if (IsActivated())
    {
        (void)ModuleBase::Update(time);
        // Must be stored before TestTrigger, because the handlers take no time argument and Run
        // passes m_Now to the script.
        m_Now = time;
        TestTrigger();
    }
    return 0;
}

// Runs one of the three event scripts. The id is passed by reference so that a successful lookup
// by name is kept in the caller's member and not repeated.
void ModuleTriggerScript::Run(s32& scriptId, const std::string& name, Entity* entity)
{
    // -1 means not looked up yet. If the lookup gives -1 again, the next event tries once more; an
    // empty name is never looked up.
    if (scriptId == -1 && !name.empty())
        scriptId = GetScriptHost().GetScriptIdByName(name.c_str());
    if (scriptId < 0)
        return;
    const auto& data = *static_cast<const BlueprintModuleTriggerScript*>(m_pBlueprint);
    // Slots 0 and 1 are rewritten for every run: the entity that caused the event, then the
    // trigger's own entity.
    m_ParamsArray[0] = static_cast<s32>(entity->GetId());
    m_ParamsArray[1] = static_cast<s32>(m_Entity.GetId());
    const u32 defaults[4] = {data.m_EntityParam1, data.m_EntityParam2, data.m_BlueprintParam1,
                             data.m_BlueprintParam2};
    for (u32 i = 0; i < 4; ++i)
    {
        // Only slots 2 to 5 that still hold -2 take a default. If slot 3 holds 40 it stays 40; if
        // it holds -2 it becomes m_EntityParam2. The filled value remains for later runs, so each
        // default is taken once.
        if (m_ParamsArray[2 + i] == -2)
            m_ParamsArray[2 + i] = static_cast<s32>(defaults[i]);
    }
    (void)GetScriptHost().ExecuteScript(scriptId, m_Now, m_ParamsArray, kParamCount);
}

void ModuleTriggerScript::OnStart(Entity* entity)
{
    Run(m_StartScriptId, static_cast<const BlueprintModuleTriggerScript*>(m_pBlueprint)->m_EnterScript,
        entity);
}

void ModuleTriggerScript::OnTriggering(Entity* entity)
{
    Run(m_TriggerScriptId, static_cast<const BlueprintModuleTriggerScript*>(m_pBlueprint)->m_InsideScript,
        entity);
}

void ModuleTriggerScript::OnStop(Entity* entity)
{
    Run(m_StopScriptId, static_cast<const BlueprintModuleTriggerScript*>(m_pBlueprint)->m_ExitScript, entity);
}

// Note the order of the texts: enter is 0, exit is 1 and inside is 2.
bool ModuleTriggerScript::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kScriptGet))
        return ModuleTriggerBase::GetKilnishModuleData(hash, index, out);
    const auto& data = *static_cast<const BlueprintModuleTriggerScript*>(m_pBlueprint);
    switch (index)
    {
    case 0:
        out = Literal(data.m_EnterScript);
        return true;
    case 1:
        out = Literal(data.m_ExitScript);
        return true;
    case 2:
        out = Literal(data.m_InsideScript);
        return true;
    case 3:
        out = static_cast<s32>(data.m_EntityParam1);
        return true;
    case 4:
        out = static_cast<s32>(data.m_EntityParam2);
        return true;
    case 5:
        out = static_cast<s32>(data.m_BlueprintParam1);
        return true;
    case 6:
        out = static_cast<s32>(data.m_BlueprintParam2);
        return true;
    default:
        out = 0;
        return true;
    }
}

bool ModuleTriggerScript::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kScriptSet) && ModuleTriggerBase::SetKilnishModuleData(hash, index, value);
}

// ---- camera ----

s32 ModuleTriggerCamera::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    TestTrigger();
    return 0;
}

// Sends a series of camera messages to one target, each only if its setting asks for it. The
// target is the named camera entity or, if that isn't found, the entity that entered. A transition
// time of 1.5 seconds becomes 1500 ms and is shared by the timed messages.
void ModuleTriggerCamera::OnStart(Entity* entity)
{
    ManagerEntity* manager = Manager();
    if (manager == nullptr)
        return;
    const auto& data = *static_cast<const BlueprintModuleTriggerCamera*>(m_pBlueprint);
    Entity* named = Named(data.m_CameraEntity);
    const u32 target = (named != nullptr ? named : entity)->GetId();
    const u32 sender = m_Entity.GetId();
    // A negative time from data is no transition time at all.
    const s32 ms = std::max(FloatToS32(data.m_TransitionTime * 1000.0f), 0);
    // An attach entity that is not named or not found sends nothing, which leaves the attachment
    // unchanged by this trigger. The aim entity below works alike.
    if (const Entity* attach = Named(data.m_AttachEntity))
        (void)manager->SendMessageToEntity(
            target,
            MessageGeneric<CameraEntityData, KilnorMessage::MESSAGE_CAMERA_ATTACH>(
                {attach->GetId(), static_cast<u32>(ms)}),
            sender);
    if (const Entity* aim = Named(data.m_TargetEntity))
        (void)manager->SendMessageToEntity(
            target,
            MessageGeneric<CameraEntityData, KilnorMessage::MESSAGE_CAMERA_TARGET>(
                {aim->GetId(), static_cast<u32>(ms)}),
            sender);
    // Zero or a negative field of view means no zoom message.
    if (data.m_FOV > 0.0f)
        (void)manager->SendMessageToEntity(
            target, MessageGeneric<ChangeFloat, KilnorMessage::MESSAGE_CAMERA_ZOOM>({data.m_FOV, ms}),
            sender);
    // The sign of x alone decides whether the offset is used: (0, 0, 0) is sent, while (-1, 2, 3)
    // is not. The attach offset follows the same rule.
    if (data.m_TargetOffset.x >= 0.0f)
        (void)manager->SendMessageToEntity(
            target,
            MessageGeneric<CameraOffsetData, KilnorMessage::MESSAGE_CAMERA_TARGET_OFFSET>(
                {data.m_TargetOffset, data.m_TargetOffsetRadius, static_cast<u32>(ms), ROTATE_LONGEST}),
            sender);
    if (data.m_AttachOffset.x >= 0.0f)
        (void)manager->SendMessageToEntity(
            target,
            MessageGeneric<CameraOffsetData, KilnorMessage::MESSAGE_CAMERA_ATTACH_OFFSET>(
                {data.m_AttachOffset, data.m_AttachOffsetRadius, static_cast<u32>(ms), ROTATE_LONGEST}),
            sender);
    // The word LEAVE suppresses the message; any other text, an empty one included, is sent. The
    // message carries a pointer to the blueprint's string, so that string must stay alive and
    // unchanged for as long as a receiver uses it.
    if (data.m_AttachBone != "LEAVE")
        (void)manager->SendMessageToEntity(
            target,
            MessageGeneric<const char*, KilnorMessage::MESSAGE_CAMERA_ATTACH_BONE>(data.m_AttachBone.c_str()),
            sender);
    if (data.m_TargetBone != "LEAVE")
        (void)manager->SendMessageToEntity(
            target,
            MessageGeneric<const char*, KilnorMessage::MESSAGE_CAMERA_TARGET_BONE>(data.m_TargetBone.c_str()),
            sender);
    // One flag is enough to send the rotation, and all three axes go in a single message.
    if (data.m_DoPitch || data.m_DoPan || data.m_DoTilt)
    {
        // Data is in degrees and the message in radians: a pan of 90 becomes about 1.5708. An axis
        // whose flag is off is sent as 0 in this absolute rotation.
        const RotateXYZData rotate(data.m_DoPitch ? data.m_Pitch * kDegreesToRadians : 0.0f,
                                   data.m_DoPan ? data.m_Pan * kDegreesToRadians : 0.0f,
                                   data.m_DoTilt ? data.m_Tilt * kDegreesToRadians : 0.0f, ms,
                                   ROTATION_ABSOLUTE);
        (void)manager->SendMessageToEntity(
            target, MessageGeneric<RotateXYZData, KilnorMessage::MESSAGE_LOCOMOTION_ROTATE>(rotate), sender);
    }
}

// Only indices 3 and 6 to 16 carry values; the gaps, such as 4 and 5, answer 0 through the default
// case.
bool ModuleTriggerCamera::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kCameraGet))
        return ModuleTriggerBase::GetKilnishModuleData(hash, index, out);
    const auto& data = *static_cast<const BlueprintModuleTriggerCamera*>(m_pBlueprint);
    switch (index)
    {
    case 3:
        out = FloatBits(data.m_FOV);
        return true;
    case 6:
        out = FloatBits(data.m_TargetOffsetRadius);
        return true;
    case 7:
        out = FloatBits(data.m_AttachOffsetRadius);
        return true;
    case 8:
        out = Literal(data.m_AttachBone);
        return true;
    case 9:
        out = Literal(data.m_TargetBone);
        return true;
    case 10:
        out = FloatBits(data.m_Pitch);
        return true;
    case 11:
        out = FloatBits(data.m_Pan);
        return true;
    case 12:
        out = FloatBits(data.m_Tilt);
        return true;
    case 13:
        out = data.m_DoPitch ? 1 : 0;
        return true;
    case 14:
        out = data.m_DoPan ? 1 : 0;
        return true;
    case 15:
        out = data.m_DoTilt ? 1 : 0;
        return true;
    case 16:
        out = FloatBits(data.m_TransitionTime);
        return true;
    default:
        out = 0;
        return true;
    }
}

bool ModuleTriggerCamera::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kCameraSet) && ModuleTriggerBase::SetKilnishModuleData(hash, index, value);
}

// ---- activation ----

s32 ModuleTriggerActivation::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    TestTrigger();
    return 0;
}

// Changes module activation on the named entity or, if that isn't found, on the one that entered.
void ModuleTriggerActivation::OnStart(Entity* entity)
{
    const auto& data = *static_cast<const BlueprintModuleTriggerActivation*>(m_pBlueprint);
    Entity* named = Named(data.m_EntityToActivate);
    Entity* target = named != nullptr ? named : entity;
    KindOfBits kinds;
    // A kind out of range leaves the set empty, and the call below is still made with it.
    if (data.m_KindOfToChange >= 0 && data.m_KindOfToChange < KindOf::KindOf_TOTAL)
        kinds.set(static_cast<size_t>(data.m_KindOfToChange));
    (void)target->ChangeModuleActivation(
        kinds, static_cast<ModuleActivationType::ModuleActivationType>(data.m_ActivationType),
        data.m_UseSeed ? data.m_SeedToChange : kAnySeed);
}

bool ModuleTriggerActivation::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kActivationGet))
        return ModuleTriggerBase::GetKilnishModuleData(hash, index, out);
    const auto& data = *static_cast<const BlueprintModuleTriggerActivation*>(m_pBlueprint);
    // The leading 0 only keeps the array lined up with the script indices, which start at 1 here.
    const s32 values[] = {0, data.m_KindOfToChange, data.m_ActivationType, data.m_SeedToChange,
                          data.m_UseSeed ? 1 : 0};
    out = index >= 1 && index < 5 ? values[index] : 0;
    return true;
}

bool ModuleTriggerActivation::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kActivationSet) && ModuleTriggerBase::SetKilnishModuleData(hash, index, value);
}

// ---- locomotor ----

ModuleTriggerLocomotor::ModuleTriggerLocomotor(BlueprintModuleTriggerLocomotor* blueprint, Entity& entity)
    : ModuleTriggerBase(blueprint, entity),
      m_SplineToSwitchToo(Manager() != nullptr ? Manager()->FindEntityId(blueprint->m_AttachedSplineName)
                                               : kNoEntity)
{
}

s32 ModuleTriggerLocomotor::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    TestTrigger();
    return 0;
}

namespace
{
// Null when the entity has no rail locomotor, in which case both handlers do nothing. The cast
// relies on the search by kind returning only rail modules.
ModuleLocomotorRail* RailOf(Entity* entity)
{
    return static_cast<ModuleLocomotorRail*>(entity->FindModuleOfType(
        KindOf::KINDOF_LOCOMOTOR_RAIL, ModuleSearchType::MS_FIRST_OF_TYPE, kAnySeed));
}
} // namespace

// With m_PrecateSpline set, switches the rail at the moment of entry. A rail already at its last
// step is left to OnTriggering, which runs in the same pass and makes the switch there.
void ModuleTriggerLocomotor::OnStart(Entity* entity)
{
    ModuleLocomotorRail* rail = RailOf(entity);
    if (rail == nullptr || !IsSplineToBePrecated() || rail->IsAtLastStepOfSpline())
        return;
    rail->ClearAtEndOfSpline();
    // A rail already on the wanted spline is not attached again; it only has ClearAtEndOfSpline
    // called.
    if (rail->GetAttachedSplineEntityID() != m_SplineToSwitchToo)
    {
        // Copied first, so the attach call gets the position from before the switch.
        const cVector position = entity->GetPosition();
        rail->AttachSplineModule(m_SplineToSwitchToo, &position, true, IsSplineToBePrecated(), false);
    }
}

// Called on every pass inside, it waits until the rail reaches its last step and then switches.
// This is the usual way when m_PrecateSpline is off. Once the wanted spline is attached the id
// test returns early, so the switch isn't repeated.
void ModuleTriggerLocomotor::OnTriggering(Entity* entity)
{
    ModuleLocomotorRail* rail = RailOf(entity);
    if (rail == nullptr || rail->GetAttachedSplineEntityID() == m_SplineToSwitchToo)
        return;
    rail->ClearAtEndOfSpline();
    if (rail->IsAtLastStepOfSpline())
    {
        const cVector position = entity->GetPosition();
        rail->AttachSplineModule(m_SplineToSwitchToo, &position, true, IsSplineToBePrecated(), false);
    }
}

// Replaces the target chosen at construction; later events use the new id. A rail that has already
// switched is not touched here.
void ModuleTriggerLocomotor::SetLocomotorNameToTrigger(const std::string& name)
{
    m_SplineToSwitchToo = Manager() != nullptr ? Manager()->FindEntityIdByName(name) : kNoEntity;
}

bool ModuleTriggerLocomotor::IsSplineToBePrecated() const
{
    return static_cast<const BlueprintModuleTriggerLocomotor*>(m_pBlueprint)->m_PrecateSpline;
}

bool ModuleTriggerLocomotor::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kLocomotorGet))
        return ModuleTriggerBase::GetKilnishModuleData(hash, index, out);
    // The conditional applies to the whole test, so the result is 1 only for index 1 with the flag
    // set, and 0 otherwise.
    out = index == 1 && IsSplineToBePrecated() ? 1 : 0;
    return true;
}

bool ModuleTriggerLocomotor::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    return !IsTable(hash, kLocomotorSet) && ModuleTriggerBase::SetKilnishModuleData(hash, index, value);
}

} // namespace Entities
