/*
 * Implements a plain locomotor that hands position and matrix access straight to its entity, and
 * the part of a rail locomotor that records its spline. The plain one starts with the entity's
 * matrix at construction as its contained placement and writes that back on each active update
 * while the entity is contained. The rail one stores only the spline's id, which is resolved to an
 * entity when its name is asked for.
 */
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorGeneric, ModuleLocomotorGeneric)

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorRail, ModuleLocomotorRail)

ModuleLocomotorGeneric::ModuleLocomotorGeneric(BlueprintModuleLocomotorGeneric* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    m_ContainedWorld = entity.GetWorldMatrix();
    m_LerpFrom.BuildIdentity();
    SetUseContainOrientationFlag(blueprint->m_UseContainOrientation);
    SetUseContainOffsetLockFlag(blueprint->m_UseContainOffsetLock);
}

bool ModuleLocomotorGeneric::HandleMessage(const Message&, u32)
{
    return false;
}

void ModuleLocomotorGeneric::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_LOCOMOTOR;
}

s32 ModuleLocomotorGeneric::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // Cleared first, so a placement made by an earlier update does not count as movement in this
    // one.
    m_HasMoved = false;
    if (IsActivated() && m_Entity.GetIsContained() != NOT_CONTAINED)
    {
        m_Entity.SetWorldMatrix(m_ContainedWorld, this, true);
        m_HasMoved = true;
    }
    return 0;
}

cVector ModuleLocomotorGeneric::GetPosition() const
{
    return m_Entity.GetPosition();
}

void ModuleLocomotorGeneric::SetPosition(const cVector& position)
{
    m_Entity.SetPosition(position, this, true);
}

cMatrix ModuleLocomotorGeneric::GetWorldMatrix() const
{
    return m_Entity.GetWorldMatrix();
}

void ModuleLocomotorGeneric::SetWorldMatrix(const cMatrix& matrix)
{
    m_Entity.SetWorldMatrix(matrix, this, true);
}

void ModuleLocomotorGeneric::SetLerpingMatrix(const cMatrix& matrix, s32 msecs)
{
    m_LerpFrom = matrix;
    m_LerpMsecs = msecs;
}

const char* ModuleLocomotorRail::GetAttachedSplineName() const
{
    // Looked up afresh on each call, so an id that no longer finds an entity gives null.
    const Entity* spline = FindEntity(m_AttachedSplineId);
    return spline != nullptr ? spline->GetName().c_str() : nullptr;
}

void ModuleLocomotorRail::AttachSplineModule(u32 newSplineId, const cVector* position, bool, bool resetTimers,
                                             bool)
{
    m_AttachedSplineId = newSplineId;
    // A null position keeps the attach position of the previous call.
    if (position != nullptr)
        m_AttachPosition = *position;
    m_LastResetTimers = resetTimers;
    m_AtLastStep = false;
    // Rises even when the same spline is attached again, which the id alone would not show.
    ++m_AttachCount;
}

} // namespace Entities
