#include "entities/modules/Sound/ModuleSoundObject.h"

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/modules/ModuleRows.h"

namespace Entities
{

namespace
{

using B = BlueprintModuleSoundObject;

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

} // namespace

std::span<const Registration::ModuleTypeRow> SoundObjectModuleTypes()
{
    return kSoundObjectTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleSoundObject, ModuleSoundObject)

void ModuleSoundObject::OnAddToWorld()
{
    if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
    {
        audio->RegisterGameObject(m_Entity.GetId(), nullptr);
        m_bRegistered = true;
    }
}

ModuleSoundObject::~ModuleSoundObject()
{
    Unregister();
}

void ModuleSoundObject::OnRemoveFromWorld(Entity*, bool)
{
    Unregister();
}

void ModuleSoundObject::Unregister()
{
    if (!m_bRegistered)
        return;
    if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
        audio->UnregisterGameObject(m_Entity.GetId());
    m_bRegistered = false;
}

void ModuleSoundObject::Place()
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return;
    if (!m_bRegistered)
    {
        audio->RegisterGameObject(m_Entity.GetId(), nullptr);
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

bool ModuleSoundObject::TriggerSwitch(const char* group, const char* state)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    return audio != nullptr && audio->TriggerSwitch(group, state, m_Entity.GetId());
}

} // namespace Entities
