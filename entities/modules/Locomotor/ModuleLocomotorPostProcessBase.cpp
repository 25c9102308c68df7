/*
 * Works out how strongly a post-process acts and answers the base's single script row. The four
 * switch calls only start a transition and clear the settled flag. The factor itself moves in
 * OnPostProcess, so a reader sees the old value until the next step taken while activated.
 */
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"

#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

ModuleLocomotorPostProcessBase::ModuleLocomotorPostProcessBase(
    BlueprintModuleLocomotorPostProcessBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    // The transitions start at their ends, but m_OnFactor stays 0 until the first activated step
    // copies the larger value into it.
    SetTransitionValue(m_OnOffTransition, blueprint->m_InitialOn ? 1.0f : 0.0f);
    SetTransitionValue(m_ForceOnTransition, 0.0f);
}

void ModuleLocomotorPostProcessBase::OnPostProcess(cMatrix&, const cTime& now)
{
    if (!IsActivated() || m_SwitchesSettled)
        return;
    m_OnOffTransition.Update(now);
    m_ForceOnTransition.Update(now);
    // With on/off at 0.5 on its way down and force-on at 0.8, the factor is 0.8.
    const f32 on = m_OnOffTransition.GetCurrentValue();
    const f32 forced = m_ForceOnTransition.GetCurrentValue();
    m_OnFactor = on > forced ? on : forced;
    // Tested after the update, so the step that reaches an end still stores the end value before
    // later steps are skipped.
    m_SwitchesSettled = !m_OnOffTransition.IsTransitioning() && !m_ForceOnTransition.IsTransitioning();
}

void ModuleLocomotorPostProcessBase::TurnOn(s32 msecs)
{
    Switch(m_OnOffTransition, msecs, 1.0f);
}

void ModuleLocomotorPostProcessBase::TurnOff(s32 msecs)
{
    Switch(m_OnOffTransition, msecs, 0.0f);
}

void ModuleLocomotorPostProcessBase::ForceOn(s32 msecs)
{
    Switch(m_ForceOnTransition, msecs, 1.0f);
}

void ModuleLocomotorPostProcessBase::RemoveForceOn(s32 msecs)
{
    Switch(m_ForceOnTransition, msecs, 0.0f);
}

void ModuleLocomotorPostProcessBase::Switch(Transition& transition, s32 msecs, f32 target)
{
    SwitchTransition(transition, GameNow(), msecs, target);
    // Without this the next step would return early and the new transition would not move the
    // factor.
    m_SwitchesSettled = false;
}

bool ModuleLocomotorPostProcessBase::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                          s32 variableEnumAttributeId, s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorPostProcessBaseGet");
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorPostProcessBaseSet");
    // The set table has no row to read, so it is refused here and not passed on to ModuleBase.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    // This is the blueprint's starting state; TurnOn and TurnOff do not change what it reports.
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
