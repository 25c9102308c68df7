/*
 * Supplies a module's default behaviour: activation that tells the owning entity of each change,
 * an update that pays an owed add-to-world hook and then sleeps, and read access to three
 * blueprint values.
 */
#include "entities/ModuleBase.h"

#include "entities/Entity.h"
#include "entities/ScriptHost.h"
#include "foundation/core/ElfHash.h"

namespace Entities
{

s32 ModuleBase::Update(const cTime&)
{
    if (m_bNeedToAddToWorld)
    {
        // Cleared before the hook runs, so a hook that sets it again gets another call on the next
        // update.
        m_bNeedToAddToWorld = false;
        OnAddToWorld();
    }
    return -1;
}

void ModuleBase::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = -1;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

void ModuleBase::WakeFromSleep()
{
    m_Entity.WakeFromSleep(this);
}

void ModuleBase::Activate(bool deactivateOthers)
{
    if (m_Activated)
        return;
    // The others are deactivated while this module is still marked inactive.
    if (deactivateOthers)
        m_Entity.DeactivateOthers(this, m_pBlueprint->m_KindOfFamily);
    m_Activated = true;
    m_Entity.RegisterActiveModule(this);
}

void ModuleBase::Deactivate()
{
    if (!m_Activated)
        return;
    // Set before the entity is told, so IsActivated already gives the new state during that call.
    m_Activated = false;
    m_Entity.RegisterInactiveModule(this);
}

void ModuleBase::LoadPostProcess() {}

bool ModuleBase::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                      s32& kilnishParam)
{
    static const u32 kModuleBaseGet = ELFHASH::BuildHash("ModuleBaseGet");
    if (static_cast<u32>(variableEnumTypeHash) != kModuleBaseGet)
        return false;
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_pBlueprint->m_InitialActivated ? 1 : 0;
        return true;
    case 1:
        kilnishParam = m_pBlueprint->m_Seed;
        return true;
    case 2:
        // The parameter holds only 32 bits, so the text travels as a registered id.
        kilnishParam = GetScriptHost().RegisterStringLiteral(m_pBlueprint->m_StringSeed.c_str());
        return true;
    default:
        return false;
    }
}

bool ModuleBase::SetKilnishModuleData(s32, s32, s32)
{
    return false;
}

} // namespace Entities
