// Entity life, look-up, spawning, regions and views.
#include "entities/ManagerBlueprint.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "streaming/YXZoneManager.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;

namespace
{

// Also false without a manager or a blueprint manager. The spawn intrinsics rely on this as their
// manager check before they reach SpawnAt.
bool BlueprintLoaded(u32 id)
{
    Entities::ManagerEntity* manager = Manager();
    return manager != nullptr && manager->GetBlueprintManager() != nullptr &&
           manager->GetBlueprintManager()->BlueprintExists(id);
}

// Creates an entity of the blueprint at the matrix; the new id into slot out.
s32 SpawnAt(RegisterSlot** args, u32 blueprint, u32 out, const cMatrix& matrix)
{
    // Manager() is used unchecked here; each caller has already had a true answer from
    // BlueprintLoaded, which needs a manager. A new caller must do the same.
    const u32 id = Manager()->CreateEntity(blueprint, &matrix, true, true, false);
    if (id == Entities::kNoEntity)
        return 0;
    SetInt(args, out, static_cast<s32>(id));
    return 1;
}

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

// Slot 1 gets -1 at the end of the enumeration, and the answer turns 0 at the same moment, so a
// script can loop on either one.
s32 WriteIterator(RegisterSlot** args, const Entities::ManagerEntity::iterator& it)
{
    SetInt(args, 1, it.end() ? -1 : static_cast<s32>(it.GetId()));
    return Answer(!it.end());
}

// Slot 1 is written on each path, so an old id cannot be mistaken for a result. The script passes
// no search position: a "next" call hands over just the region, and the place in the search is
// kept on the region's side.
s32 WriteRegionSearch(RegisterSlot** args, bool first)
{
    auto* region = Active<IRegionDataView>(EntityArg(args, 0), KindOf::KINDOF_DATABLOB_REGION);
    if (region == nullptr)
    {
        SetInt(args, 1, -1);
        return 0;
    }
    const u32 id = first ? region->FindFirstEntityInRegion() : region->FindNextEntityInRegion();
    SetInt(args, 1, static_cast<s32>(id));
    return Answer(id != Entities::kNoEntity);
}

} // namespace

// The state test makes a repeated call harmless: OnAddToWorld runs just for an entity that is not
// in the world yet. RemoveFromWorld mirrors this. Both answer 1 even for a missing entity.
s32 AddToWorld(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity != nullptr && !entity->IsInWorld())
        entity->OnAddToWorld(true);
    return 1;
}

s32 RemoveFromWorld(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity != nullptr && entity->IsInWorld())
        entity->OnRemoveFromWorld(false);
    return 1;
}

// The entity is flagged with a delay of 0 and not deleted within this call. DelayedDestroy passes
// its slot 1 as that delay.
s32 Destroy(RegisterSlot** args)
{
    if (Manager() != nullptr)
        Manager()->FlagEntityForDelete(Id(args, 0), 0);
    return 1;
}

s32 DelayedDestroy(RegisterSlot** args)
{
    // The delay becomes unsigned, so a negative argument turns into a very long one: -1 becomes
    // 4294967295.
    if (Manager() != nullptr)
        Manager()->FlagEntityForDelete(Id(args, 0), static_cast<u32>(Int(args, 1)));
    return 1;
}

// A failed search still overwrites slot 1, with kNoEntity, and answers 0.
s32 FindEntityByName(RegisterSlot** args)
{
    const u32 id = Manager() != nullptr ? Manager()->FindEntityIdByName(Text(args, 0)) : Entities::kNoEntity;
    SetInt(args, 1, static_cast<s32>(id));
    return Answer(id != Entities::kNoEntity);
}

// quirk: one iterator serves every script, so two scripts enumerating at once
// move each other's position.
s32 FindFirstEntity(RegisterSlot** args)
{
    if (Manager() == nullptr)
    {
        SetInt(args, 1, -1);
        return 0;
    }
    Entities::ManagerEntity::iterator& it = Manager()->GetGlobalIterator();
    it.Restart(Entities::MakeKindOfBits({Kind(args, 0)}), Entities::MatchAnyBits);
    return WriteIterator(args, it);
}

s32 FindNextEntity(RegisterSlot** args)
{
    if (Manager() == nullptr)
    {
        SetInt(args, 1, -1);
        return 0;
    }
    Entities::ManagerEntity::iterator& it = Manager()->GetGlobalIterator();
    // The filter is set again before the step because the iterator is shared: the advance then
    // uses the kind from this call and not the one left by the last user. The end test keeps an
    // exhausted iterator from being advanced further.
    it.SetKindOfBits(Entities::MakeKindOfBits({Kind(args, 0)}), Entities::MatchAnyBits);
    if (!it.end())
        ++it;
    return WriteIterator(args, it);
}

s32 GetBlueprintFromEntity(RegisterSlot** args)
{
    if (const Entity* entity = EntityArg(args, 0))
        SetInt(args, 1, static_cast<s32>(entity->GetBlueprintId()));
    // The check reads slot 1 back after the write above, so the answer says whether the blueprint
    // is loaded, not merely that the entity was found.
    return Answer(BlueprintLoaded(Id(args, 1)));
}

s32 GetPlayerID(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    return entity != nullptr ? static_cast<s32>(entity->GetAssociatedPlayer()) : 0;
}

// The message id is a run-time value from slot 1, which is why this uses Send and not the
// SendNoData template, whose id is fixed at compile time. The message carries no payload.
s32 SendMessage(RegisterSlot** args)
{
    Send(Id(args, 0), Entities::MessageDataDrivenNoData(Int(args, 1)));
    return 1;
}

s32 DebugEntity(RegisterSlot** args)
{
    (void)EntityArg(args, 0);
    return 0;
}

s32 SpawnFromEntity(RegisterSlot** args)
{
    const Entity* source = EntityArg(args, 2);
    if (source == nullptr || !BlueprintLoaded(Id(args, 0)))
        return 0;
    return SpawnAt(args, Id(args, 0), 1, source->GetWorldMatrix());
}

s32 SpawnFromBone(RegisterSlot** args)
{
    Entity* source = EntityArg(args, 2);
    if (source == nullptr || !BlueprintLoaded(Id(args, 0)))
        return 0;
    const auto* animate = FirstOfType<IAnimateView>(source, KindOf::KINDOF_ANIMATE);
    if (animate == nullptr)
        return 0;
    const cMatrix bone = animate->GetRootToBoneMatrix(animate->GetBoneIdFromName(Text(args, 3)));
    // The bone matrix is relative to the model root, so it is multiplied by the source's world
    // matrix to get the world placement. Swapping the factors would give another transform once
    // rotation is involved.
    return SpawnAt(args, Id(args, 0), 1, bone * source->GetWorldMatrix());
}

s32 SpawnXYZ(RegisterSlot** args)
{
    if (Manager() == nullptr || !BlueprintLoaded(Id(args, 0)))
        return 0;
    cMatrix m = Identity();
    m.SetTrans(Float(args, 2), Float(args, 3), Float(args, 4));
    return SpawnAt(args, Id(args, 0), 1, m);
}

// Slot 0 is the camera and 1 the blueprint, so the new id goes to slot 2, not to slot 1 as in the
// other spawns. Slots 3 and 4 are the screen point and 5 the distance along the aim ray.
s32 SpawnInScreenSpace(RegisterSlot** args)
{
    const Entity* camera = EntityArg(args, 0);
    if (camera == nullptr || !BlueprintLoaded(Id(args, 1)))
        return 0;
    const cVector direction = GetIntrinsicWorld().GetAimVectorFrom2DPointer(Float(args, 3), Float(args, 4));
    const cVector& eye = camera->GetPosition();
    // With the eye at the origin, an aim direction of (0, 0, 1) and a distance of 5, the entity
    // appears at (0, 0, 5).
    const cVector point = eye + direction * Float(args, 5);
    cMatrix m;
    LookAt(point, eye, camera->GetWorldMatrix().ya, m);
    // LookAt supplies the orientation along the line between point and eye, with the camera's ya
    // as up. The translation is set afterwards so that the entity ends up at the point itself.
    m.SetTrans(point);
    return SpawnAt(args, Id(args, 1), 2, m);
}

// quirk: the entity starts below the scene and the rail messages place it; an
// entity without a rail locomotor stays at y = -1000.
s32 SpawnFromSpline(RegisterSlot** args)
{
    if (Manager() == nullptr || !BlueprintLoaded(Id(args, 0)))
        return 0;
    cMatrix m = Identity();
    m.SetTrans(0.0f, -1000.0f, 0.0f);
    const u32 id = Manager()->CreateEntity(Id(args, 0), &m, true, true, false);
    if (id == Entities::kNoEntity)
        return 0;
    SetInt(args, 1, static_cast<s32>(id));
    Entities::ChangeSplineData change;
    change.splineEntityId = Id(args, 2);
    change.bRestart = true;
    change.bPrecate = false;
    // The spline goes out before the restart, so the restart value from slot 3 applies to the new
    // spline. Both messages go to the new id, not to a script argument.
    SendData<Entities::KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(id, change);
    SendData<Entities::KilnorMessage::MESSAGE_LOCOMOTION_RAILRESTART>(id, Float(args, 3));
    return 1;
}

s32 Spawn(RegisterSlot** args)
{
    SendNoData<Entities::KilnorMessage::MESSAGE_SPAWN_ENTITY>(Id(args, 0));
    return 1;
}

// Scripts count layers from 1 and the manager from 0, so 1 becomes 0. Subtracting as unsigned
// keeps the lowest s32 value from being a signed overflow.
s32 LayerSpawn(RegisterSlot** args)
{
    if (Manager() != nullptr)
        Manager()->LayerSpawn(static_cast<s32>(static_cast<u32>(Int(args, 0)) - 1u));
    return 1;
}

// The reverse of the shift in LayerSpawn: list 0 is reported as 1. The answer is -1 when the
// entity has no active spawned module.
s32 GetSpawnedLayer(RegisterSlot** args)
{
    const auto* spawned = Active<ISpawnedView>(EntityArg(args, 0), KindOf::KINDOF_SPAWNED);
    return spawned != nullptr ? static_cast<s32>(static_cast<u32>(spawned->GetSpawnList()) + 1u) : -1;
}

s32 GetRandomPointInRegion(RegisterSlot** args)
{
    auto* region = Active<IRegionDataView>(EntityArg(args, 0), KindOf::KINDOF_DATABLOB_REGION);
    if (region == nullptr)
        return 0;
    SetVector(args, 1, region->GetRandomPointInRegion());
    return 1;
}

s32 FindFirstEntityInRegion(RegisterSlot** args)
{
    return WriteRegionSearch(args, true);
}

s32 FindNextEntityInRegion(RegisterSlot** args)
{
    return WriteRegionSearch(args, false);
}

s32 GetPointListCount(RegisterSlot** args)
{
    const auto* list = Active<IPointListView>(EntityArg(args, 0), KindOf::KINDOF_POINTLIST);
    return list != nullptr ? list->GetPointListCount() : 0;
}

s32 GetPointListPoint(RegisterSlot** args)
{
    const auto* list = Active<IPointListView>(EntityArg(args, 0), KindOf::KINDOF_POINTLIST);
    cVector point;
    // The index in slot 1 is not checked here; GetPoint refuses a bad one by returning false, and
    // slots 2 onwards then stay as they were.
    if (list == nullptr || !list->GetPoint(Int(args, 1), point))
        return 0;
    SetVector(args, 2, point);
    return 1;
}

s32 IsEntityInView(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    const f32 r = Float(args, 1);
    // InView2 is given the squared radius, so a radius of 3 goes in as 9, and the sign of the
    // script's value does not matter.
    return Answer(entity != nullptr && GetIntrinsicWorld().InView2(entity->GetPosition(), r * r));
}

s32 PreLoadZoneEntityIsIn(RegisterSlot** args)
{
    (void)EntityArg(args, 0);
    return 0;
}

s32 IsZoneEntityIsInLoaded(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    const Visibility::Zone* zone = GetIntrinsicWorld().ZoneFromPoint(entity->GetPosition());
    // An entity standing in no zone counts as not loaded; the null test must come before the zone
    // manager is asked.
    return Answer(zone != nullptr && YXZoneManager::It()->IsZoneResident(zone, true));
}

} // namespace Script
