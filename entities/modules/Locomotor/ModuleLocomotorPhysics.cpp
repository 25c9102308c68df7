/*
 * Answers script queries for three physics-driven locomotors and, for the separable one, carries
 * rigid body transforms over to render models. MapRenderModulesToCollideObjects builds the table
 * m_CollisionToRenderMaps once the stream has loaded; Activate and
 * DoUpdateWorldTransformFromRigidBody then walk its first m_NumVolumes entries. Until the table is
 * filled, both loops do nothing. The script accessors share one helper, which refuses the class's
 * own tables and passes other hashes up to the base class.
 */
#include "entities/modules/Locomotor/ModuleLocomotorPhysics.h"

#include "entities/Entity.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPhysics, ModuleLocomotorPhysics)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPhysicsSeparable, ModuleLocomotorPhysicsSeparable)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorProjectile, ModuleLocomotorProjectile)

namespace
{

// A class whose tables hold no row: its own hashes answer false, others go on.
template <typename Next>
bool EmptyGet(const char* get, const char* set, s32 typeHash, s32 attributeId, s32& value, Next next)
{
    // Both hashes are tested whichever way the access goes, so a Set hash given to a getter is
    // refused here as well, with value untouched.
    if (IsTable(typeHash, ELFHASH::BuildHash(get)) || IsTable(typeHash, ELFHASH::BuildHash(set)))
        return false;
    // next calls the base class by its qualified name; a plain virtual call would come straight
    // back to the override and recurse.
    return next(typeHash, attributeId, value);
}

} // namespace

bool ModuleLocomotorPhysics::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                  s32& kilnishParam)
{
    return EmptyGet("ModuleLocomotorPhysicsGet", "ModuleLocomotorPhysicsSet", variableEnumTypeHash,
                    variableEnumAttributeId, kilnishParam,
                    [this](s32 h, s32 a, s32& v)
                    { return ModuleLocomotorGeneric::GetKilnishModuleData(h, a, v); });
}

bool ModuleLocomotorPhysics::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                  s32 kilnishParam)
{
    // The helper serves writes too: its reference binds to this method's own copy of kilnishParam,
    // so nothing flows back to the caller.
    return EmptyGet("ModuleLocomotorPhysicsGet", "ModuleLocomotorPhysicsSet", variableEnumTypeHash,
                    variableEnumAttributeId, kilnishParam,
                    [this](s32 h, s32 a, s32& v)
                    { return ModuleLocomotorGeneric::SetKilnishModuleData(h, a, v); });
}

bool ModuleLocomotorPhysicsSeparable::HandleMessage(const Message& message, u32 senderId)
{
    (void)ModuleLocomotorPhysics::HandleMessage(message, senderId);
    // Answers true even where the base class did not handle the message.
    return true;
}

void ModuleLocomotorPhysicsSeparable::Activate(bool deactivateOthers)
{
    // Names ModuleBase directly, so an Activate in a class between the two would not run.
    ModuleBase::Activate(deactivateOthers);
    for (u32 i = 0; i < m_NumVolumes; ++i)
    {
        // The models hear of the activation as a teleport, a jump in place and not a motion. An
        // entry whose module is not a separable render model is passed over.
        if (auto* model = dynamic_cast<ISeparableRenderModel*>(m_CollisionToRenderMaps[i].renderModule))
            model->OnTeleport();
    }
}

// Entries are appended at m_NumVolumes, which is not reset here, so the table expects a single
// call per module. Render modules beyond the sixteenth pair are not looked at.
void ModuleLocomotorPhysicsSeparable::MapRenderModulesToCollideObjects()
{
    const auto renderEnd = m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_RENDER_3D_NONSKINNED_SEPARABLE);
    for (auto render = m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_RENDER_3D_NONSKINNED_SEPARABLE);
         render != renderEnd && m_NumVolumes < kMaxVolumes; ++render)
    {
        const auto* model = dynamic_cast<const ISeparableRenderModel*>(render->second);
        // Being filed under the separable kind is not enough; the module must also implement the
        // interface that names its rigid body.
        if (model == nullptr)
            continue;
        const u32 id = model->GetRigidBodyEntityID();
        ModuleCollideAggregateSeparable* carrier = nullptr;
        u32 volume = kNoVolume;
        const auto collideEnd = m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE);
        // The search ends at the first aggregate that knows the id, which leaves carrier pointing
        // at the owner of the volume.
        for (auto collide = m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE);
             collide != collideEnd && volume == kNoVolume; ++collide)
        {
            carrier = dynamic_cast<ModuleCollideAggregateSeparable*>(collide->second);
            // An index of -1 turns into 0xFFFFFFFF in the cast, which is kNoVolume, so the loop
            // goes on to the next aggregate.
            if (carrier != nullptr)
                volume = static_cast<u32>(carrier->GetVolumeIndex(static_cast<s32>(id)));
        }
        // One comparison covers two cases: kNoVolume, when no aggregate knew the id, and an index
        // of 16 or more. The test of carrier covers an entity without aggregates.
        if (carrier == nullptr || volume >= kMaxVolumes)
            continue;
        m_CollisionToRenderMaps[m_NumVolumes] = {carrier, render->second, volume};
        // Told to the aggregate after the pair is stored, under the aggregate's own volume index
        // and not the position in this table.
        carrier->SetAggregateMappedToRender(static_cast<s32>(volume), true);
        ++m_NumVolumes;
    }
}

void ModuleLocomotorPhysicsSeparable::DoUpdateWorldTransformFromRigidBody()
{
    // A contained entity is left alone here unless it is drive controlled, so the body does not
    // compete with the container for its placement.
    if (!IsActivated() || (m_Entity.GetIsContained() != NOT_CONTAINED && !IsDriveControlled()))
        return;
    for (u32 i = 0; i < m_NumVolumes; ++i)
    {
        const CollisionToRenderMap& entry = m_CollisionToRenderMaps[i];
        auto* model = dynamic_cast<ISeparableRenderModel*>(entry.renderModule);
        // An aggregate that is not initialized yet is skipped for this update and tried again in
        // the next.
        if (entry.collideModule == nullptr || model == nullptr ||
            !entry.collideModule->m_AggregateInitialized)
            continue;
        const cMatrix whole = entry.collideModule->GetTransform(0);
        // Until the bodies split, the aggregate moves as one piece: the entity and the model both
        // take the transform at index 0, whichever volume the model is paired with. If several
        // entries are unsplit, the entity ends with the matrix of the last one.
        if (!entry.collideModule->m_BodiesSplit)
        {
            m_Entity.SetWorldMatrix(whole, this, false);
            model->SetRenderWorldMatrix(whole);
        }
        else if (!entry.collideModule->m_AggregateRemoved[entry.index])
        {
            // After the split each model follows its own volume, and the entity's world matrix is
            // no longer written from this entry.
            model->SetRenderWorldMatrix(entry.collideModule->GetTransform(static_cast<s32>(entry.index)));
        }
        else if (entry.renderModule->IsActivated() && model->ShouldRemoveWithRigidBody())
        {
            // The test of IsActivated makes this happen once instead of at every update. A model
            // that does not ask to go with its body stays active at the matrix it was last given.
            entry.renderModule->Deactivate();
        }
    }
}

bool ModuleLocomotorPhysicsSeparable::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                           s32 variableEnumAttributeId, s32& kilnishParam)
{
    // A hash that is not this class's own climbs one level at a time: first to the physics
    // locomotor, which refuses its own two tables, then to the generic one.
    return EmptyGet("ModuleLocomotorPhysicsSeparableGet", "ModuleLocomotorPhysicsSeparableSet",
                    variableEnumTypeHash, variableEnumAttributeId, kilnishParam,
                    [this](s32 h, s32 a, s32& v)
                    { return ModuleLocomotorPhysics::GetKilnishModuleData(h, a, v); });
}

bool ModuleLocomotorPhysicsSeparable::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                           s32 variableEnumAttributeId, s32 kilnishParam)
{
    // Takes the same climb as the getter, so both directions refuse the same tables.
    return EmptyGet("ModuleLocomotorPhysicsSeparableGet", "ModuleLocomotorPhysicsSeparableSet",
                    variableEnumTypeHash, variableEnumAttributeId, kilnishParam,
                    [this](s32 h, s32 a, s32& v)
                    { return ModuleLocomotorPhysics::SetKilnishModuleData(h, a, v); });
}

bool ModuleLocomotorProjectile::HandleMessage(const Message& message, u32 senderId)
{
    (void)ModuleLocomotorGeneric::HandleMessage(message, senderId);
    // The base class still processes the message; its result is dropped.
    return true;
}

bool ModuleLocomotorProjectile::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                     s32& kilnishParam)
{
    // This class derives from the generic locomotor and not from the physics one, so a hash of the
    // physics tables is passed to the generic class and not refused on the way.
    return EmptyGet("ModuleLocomotorProjectileGet", "ModuleLocomotorProjectileSet", variableEnumTypeHash,
                    variableEnumAttributeId, kilnishParam,
                    [this](s32 h, s32 a, s32& v)
                    { return ModuleLocomotorGeneric::GetKilnishModuleData(h, a, v); });
}

bool ModuleLocomotorProjectile::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                     s32 kilnishParam)
{
    // The base class's answer is returned as it is, so a write to a generic attribute succeeds or
    // fails as it would on a plain generic locomotor.
    return EmptyGet("ModuleLocomotorProjectileGet", "ModuleLocomotorProjectileSet", variableEnumTypeHash,
                    variableEnumAttributeId, kilnishParam,
                    [this](s32 h, s32 a, s32& v)
                    { return ModuleLocomotorGeneric::SetKilnishModuleData(h, a, v); });
}

} // namespace Entities
