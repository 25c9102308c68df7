/*
 * Ties an entity to an object in the audio manager and plays sounds on it. Two pieces of state
 * carry the work: m_bRegistered says whether the object stands registered through this module, and
 * m_FramesUntilSoundTrigger runs from the drawn delay down to 0 and then rests at -1. Plays go
 * through Place, which registers on demand, so they work before the entity is in the world. The
 * audio manager is looked up afresh at each use, and the module does without it when there is
 * none.
 */
#include "entities/modules/Sound/ModuleSoundObject.h"

#include <algorithm>
#include <limits>

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/services/RandomNumberManager.h"

namespace Entities
{

namespace
{

using B = BlueprintModuleSoundObject;

// The four rows after the base rows stand in the same order as script attributes 0 to 3 in the two
// accessors below.
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsSoundObject[] = {
    KILNOR_BASE_ROWS(B),
    KILNOR_ROW(B, "UpdateFrequency", m_UpdateFrequency, "S32"),
    KILNOR_ROW(B, "InitSoundEventName", m_InitSoundEventName, "jxstl::string"),
    KILNOR_ROW(B, "DeInitSoundEventName", m_DeInitSoundEventName, "jxstl::string"),
    KILNOR_ROW(B, "MaxDelayUntilSoundTrigger", m_MaxDelayUntilSoundTrigger, "U32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoSoundObject;

const Registration::ModuleTypeRow kSoundObjectTypes[] = {
    KILNOR_TYPE_ROW(4, 12, BlueprintModuleSoundObject, s_InfoSoundObject, s_VarsSoundObject),
};

// A draw from [0, max] of the non-critical stream; 0 without one.
s32 DrawDelay(u32 max)
{
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    if (random == nullptr)
        return 0;
    // The upper bound passed on is one past the largest draw: a max of 5 asks for (0, 6). Capping
    // top one below the s32 limit keeps that + 1 from overflowing.
    const u32 top = std::min<u32>(max, std::numeric_limits<s32>::max() - 1);
    return random->NonCriticalRand(0, static_cast<s32>(top) + 1);
}

} // namespace

std::span<const Registration::ModuleTypeRow> SoundObjectModuleTypes()
{
    return kSoundObjectTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleSoundObject, ModuleSoundObject)

ModuleSoundObject::ModuleSoundObject(BlueprintModuleSoundObject* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_UpdateFrequency(blueprint->m_UpdateFrequency),
      m_InitSoundEventName(blueprint->m_InitSoundEventName),
      m_DeInitSoundEventName(blueprint->m_DeInitSoundEventName),
      m_MaxDelayUntilSoundTrigger(blueprint->m_MaxDelayUntilSoundTrigger)
{
}

ModuleSoundObject::~ModuleSoundObject()
{
    // Unregister reads the entity's id, so the entity must still be usable when its module is
    // destroyed.
    if (m_bRegistered)
        Unregister();
}

void ModuleSoundObject::OnAddToWorld()
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio != nullptr)
    {
        // A sound played before the entity entered the world has already registered the object
        // through Place; dropping that first avoids registering it twice.
        Unregister();
        audio->RegisterGameObject(m_Entity.GetId(), m_Entity.GetName().c_str());
        m_bRegistered = true;
    }
    if (m_InitSoundEventName.empty())
        return;
    // With a draw of 2, two activated updates take the count to 1 and 0, and the third finds 0 and
    // plays.
    m_FramesUntilSoundTrigger = DrawDelay(m_MaxDelayUntilSoundTrigger);
    if (m_FramesUntilSoundTrigger == 0)
        PlayStartSound();
}

s32 ModuleSoundObject::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    if (IsActivated())
    {
        if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
            audio->SetPosition(m_Entity.GetId(), m_Entity.GetPosition(), m_Entity.GetDirection());
        if (m_FramesUntilSoundTrigger > 0)
            --m_FramesUntilSoundTrigger;
        else if (m_FramesUntilSoundTrigger == 0)
            PlayStartSound();
    }
    return m_UpdateFrequency;
}

void ModuleSoundObject::OnRemoveFromWorld(Entity*, bool)
{
    // The end sound has to come before Unregister: played afterwards, it would make Place register
    // the object again and leave it behind.
    if (!m_DeInitSoundEventName.empty())
        (void)PlaySoundEvent(m_DeInitSoundEventName.c_str());
    Unregister();
    // Drops a start sound that was still waiting when the entity left.
    m_FramesUntilSoundTrigger = -1;
}

void ModuleSoundObject::PlayStartSound()
{
    (void)PlaySoundEvent(m_InitSoundEventName.c_str());
    // Set whatever the play answered, so a failed start sound is not tried again by the next
    // update.
    m_FramesUntilSoundTrigger = -1;
}

void ModuleSoundObject::Unregister()
{
    if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
    {
        (void)audio->StopPlayingAll(m_Entity.GetId());
        audio->UnregisterGameObject(m_Entity.GetId());
    }
    // Cleared even without an audio manager, so a later Place registers the object again once
    // there is one.
    m_bRegistered = false;
}

void ModuleSoundObject::Place()
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return;
    if (!m_bRegistered)
    {
        audio->RegisterGameObject(m_Entity.GetId(), m_Entity.GetName().c_str());
        m_bRegistered = true;
    }
    audio->SetPosition(m_Entity.GetId(), m_Entity.GetPosition(), m_Entity.GetDirection());
}

u32 ModuleSoundObject::PlaySoundEvent(u32 eventId)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return 0;
    Place();
    return audio->TriggerEvent(eventId, m_Entity.GetId());
}

u32 ModuleSoundObject::PlaySoundEvent(const char* name)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return 0;
    Place();
    return audio->TriggerEvent(name, m_Entity.GetId());
}

// Unlike a play, a switch does not go through Place, so it neither registers the object nor moves
// it.
bool ModuleSoundObject::TriggerSwitch(const char* group, const char* state)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    return audio != nullptr && audio->TriggerSwitch(group, state, m_Entity.GetId());
}

void ModuleSoundObject::UpdateObjectPositionIfNeeded(const cVector& offset) const
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    // The squared length is compared with 0.1 squared, which saves a root: an offset of (0.05, 0,
    // 0) gives 0.0025 and is skipped when the module does not update.
    if (audio == nullptr || (m_UpdateFrequency <= 0 && offset.Dot(offset) <= 0.01f))
        return;
    cVector at = m_Entity.GetPosition() + offset;
    // The sum also added the offset's w, so the entity's own w is put back.
    at.w = m_Entity.GetPosition().w;
    audio->SetPosition(m_Entity.GetId(), at, m_Entity.GetDirection());
}

bool ModuleSoundObject::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                             s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleSoundObjectGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_UpdateFrequency;
        return true;
    case 1:
        kilnishParam = RegisterScriptName(m_InitSoundEventName);
        return true;
    case 2:
        kilnishParam = RegisterScriptName(m_DeInitSoundEventName);
        return true;
    case 3:
        kilnishParam = static_cast<s32>(m_MaxDelayUntilSoundTrigger);
        return true;
    default:
        return false;
    }
}

// Writes change the module's own copies, not the blueprint. A new delay counts from the next time
// the entity is added to the world; a countdown already running keeps its value.
bool ModuleSoundObject::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                             s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleSoundObjectSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        m_UpdateFrequency = kilnishParam;
        return true;
    case 1:
        TakeScriptName(m_InitSoundEventName, kilnishParam);
        return true;
    case 2:
        TakeScriptName(m_DeInitSoundEventName, kilnishParam);
        return true;
    case 3:
        // A negative value wraps to a large one: -1 becomes 4294967295, which DrawDelay cuts to
        // 2147483646.
        m_MaxDelayUntilSoundTrigger = static_cast<u32>(kilnishParam);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
