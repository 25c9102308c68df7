#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"

#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

ModuleLocomotorPostProcessBase::ModuleLocomotorPostProcessBase(
    BlueprintModuleLocomotorPostProcessBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    SetTransitionValue(m_OnOffTransition, blueprint->m_InitialOn ? 1.0f : 0.0f);
    SetTransitionValue(m_ForceOnTransition, 0.0f);
}

void ModuleLocomotorPostProcessBase::OnPostProcess(cMatrix&, const cTime& now)
{
    if (!IsActivated())
        return;
    m_OnOffTransition.Update(now);
    m_ForceOnTransition.Update(now);
    const f32 on = m_OnOffTransition.GetCurrentValue();
    const f32 forced = m_ForceOnTransition.GetCurrentValue();
    m_OnFactor = on > forced ? on : forced;
}

void ModuleLocomotorPostProcessBase::TurnOn(s32 msecs)
{
    SwitchTransition(m_OnOffTransition, GameNow(), msecs, 1.0f);
}

void ModuleLocomotorPostProcessBase::TurnOff(s32 msecs)
{
    SwitchTransition(m_OnOffTransition, GameNow(), msecs, 0.0f);
}

void ModuleLocomotorPostProcessBase::ForceOn(s32 msecs)
{
    SwitchTransition(m_ForceOnTransition, GameNow(), msecs, 1.0f);
}

void ModuleLocomotorPostProcessBase::RemoveForceOn(s32 msecs)
{
    SwitchTransition(m_ForceOnTransition, GameNow(), msecs, 0.0f);
}

bool ModuleLocomotorPostProcessBase::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                          s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorPostProcessBaseGet");
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorPostProcessBaseSet");
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = static_cast<BlueprintModuleLocomotorPostProcessBase*>(m_pBlueprint)->m_InitialOn ? 1 : 0;
    return true;
}

bool ModuleLocomotorPostProcessBase::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                          s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorPostProcessBaseGet");
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorPostProcessBaseSet");
    if (IsTable(variableEnumTypeHash, kSet) || IsTable(variableEnumTypeHash, kGet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities
