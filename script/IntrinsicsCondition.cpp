// The condition natives.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/ModuleBase.h"
#include "entities/ScriptHost.h"
#include "foundation/services/CommandLine.h"
#include "script/IntrinsicModuleViews.h"
#include "script/Intrinsics.h"
#include "shadercore/Screen.h"

namespace Script
{

namespace
{

using Entities::Entity;
namespace KindOf = Entities::KindOf;

// The register holds a signed value while entity ids are unsigned, so -1 is looked up as
// 0xFFFFFFFF. A missing manager gives the same null as an unknown id, which lets the natives run
// before the entity system exists.
Entity* FindEntity(const RegisterSlot* arg)
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return entities != nullptr ? entities->FindEntity(static_cast<u32>(arg->Get(0))) : nullptr;
}

// Registers carry floats as raw bits, so the bits are copied rather than the integer converted:
// 0x3F800000 gives 1.0, where a numeric conversion would give 1065353216.0. Going through memcpy
// also avoids breaking the aliasing rules.
f32 FloatArg(const RegisterSlot* arg)
{
    const u32 bits = static_cast<u32>(arg->Get(0));
    f32 f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The entity's first active module of a kind, through its view; null when the
// entity, the module or the view is missing.
template <class View> const View* ActiveView(const RegisterSlot* arg, KindOf::KindOf kind)
{
    const Entity* entity = FindEntity(arg);
    if (entity == nullptr)
        return nullptr;
    // The views are not derived from ModuleBase, so only a run-time cast can cross over to them. A
    // null module stays null. Just the first active module is tried: if it lacks the view, a
    // second one of the same kind is not looked at.
    return dynamic_cast<const View*>(
        entity->FindModuleOfType(kind, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

s32 Answer(bool b)
{
    return b ? 1 : 0;
}

s32 IsMoving(RegisterSlot** args)
{
    const auto* loco = ActiveView<ILocomotorView>(args[0], KindOf::KINDOF_LOCOMOTOR);
    return Answer(loco != nullptr && loco->HasMoved());
}

s32 IsRotating(RegisterSlot** args)
{
    const auto* rotate =
        ActiveView<ILocomotorRotateView>(args[0], KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ROTATE);
    return Answer(rotate != nullptr && rotate->IsRotating());
}

s32 IsLocomotorAtLastStepOfSpline(RegisterSlot** args)
{
    const auto* rail = ActiveView<ILocomotorRailView>(args[0], KindOf::KINDOF_LOCOMOTOR_RAIL);
    return Answer(rail != nullptr && rail->IsAtLastStepOfSpline());
}

// Argument 1 is a string literal's number, resolved through the script host. The names must match
// exactly, including letter case, and a locomotor with no attached spline answers 0 whatever name
// is asked for.
s32 IsLocomotorAttachedSplined(RegisterSlot** args)
{
    const auto* rail = ActiveView<ILocomotorRailView>(args[0], KindOf::KINDOF_LOCOMOTOR_RAIL);
    if (rail == nullptr)
        return 0;
    const char* attached = rail->GetAttachedSplineName();
    const char* name = Entities::GetScriptHost().GetStringLiteral(args[1]->Get(0));
    return Answer(attached != nullptr && name != nullptr && std::strcmp(attached, name) == 0);
}

s32 IsConsole(RegisterSlot**)
{
    return 1;
}

// Shared by the records whose answer is fixed at 0: IsPC, IsPS3, IsXBox360 and IsNonFinalBuild. It
// reads no argument, so a script may push none.
s32 AnswerNo(RegisterSlot**)
{
    return 0;
}

// Argument 0 is the entity tested and argument 1 the entity that carries the region module. The
// entity is looked up first because the region is asked with the entity's own id; inactive ones
// are not included.
s32 IsInsideOf(RegisterSlot** args)
{
    const Entity* entity = FindEntity(args[0]);
    const auto* region = ActiveView<IRegionView>(args[1], KindOf::KINDOF_DATABLOB_REGION);
    return Answer(entity != nullptr && region != nullptr && region->IsEntityInRegion(entity->GetId(), false));
}

f32 Distance(RegisterSlot** args)
{
    return Entities::ManagerEntity::GetDistanceBetweenEntities(FindEntity(args[0]), FindEntity(args[1]));
}

// A negative distance is no measurement and answers 0; without that test it would count as closer
// than any positive limit. The limit itself is excluded: at distance 10 a limit of 10 answers 0,
// and a limit of 10.5 answers 1.
s32 IsCloserThan(RegisterSlot** args)
{
    const f32 d = Distance(args);
    return Answer(d >= 0.0f && d < FloatArg(args[2]));
}

// Not the opposite of IsCloserThan: a negative distance, or one equal to the limit, answers 0 from
// both.
s32 IsFartherThan(RegisterSlot** args)
{
    const f32 d = Distance(args);
    return Answer(d >= 0.0f && d > FloatArg(args[2]));
}

// Tests whether the target lies within a cone around the viewer's direction; nothing between the
// two is considered, and neither is the distance. Argument 2 is the angle in degrees from the axis
// to the edge, so 60 accepts a cone 120 degrees wide.
s32 IsInLineOfSightTo(RegisterSlot** args)
{
    const Entity* viewer = FindEntity(args[0]);
    const Entity* target = FindEntity(args[1]);
    if (viewer == nullptr || target == nullptr)
        return 0;
    const cVector& d = viewer->GetDirection();
    const cVector v = target->GetPosition() - viewer->GetPosition();
    const f32 dd = d.x * d.x + d.y * d.y + d.z * d.z;
    const f32 vv = v.x * v.x + v.y * v.y + v.z * v.z;
    // Either length being zero would divide by zero below, so a viewer without a direction or a
    // target at the viewer's own position answers 0. Written as a negated comparison, the test
    // also turns away NaN.
    if (!(dd > 0.0f) || !(vv > 0.0f))
        return 0;
    // Dividing by both lengths leaves the cosine of the angle, so the direction need not have
    // length 1. Rounding can push it slightly past 1, which the clamp undoes: a target dead ahead
    // still passes with an angle of 0.
    const f32 c =
        std::clamp((d.x * v.x + d.y * v.y + d.z * v.z) / (std::sqrt(dd) * std::sqrt(vv)), -1.0f, 1.0f);
    // A larger cosine means a smaller angle. With 60 degrees the bound is 0.5: a target 45 degrees
    // off the axis gives about 0.707 and passes, one 90 degrees off gives 0 and fails.
    return Answer(c >= std::cos(FloatArg(args[2]) * 0.017453292f));
}

s32 IsAddedToWorld(RegisterSlot** args)
{
    const Entity* entity = FindEntity(args[0]);
    return Answer(entity != nullptr && entity->IsInWorld());
}

s32 DoesExist(RegisterSlot** args)
{
    return Answer(FindEntity(args[0]) != nullptr);
}

// An id that names no entity counts as destroyed, including one that never named any. An entity
// flagged for deletion but still found answers 1 here and from DoesExist as well.
s32 IsDestroyed(RegisterSlot** args)
{
    const Entity* entity = FindEntity(args[0]);
    return Answer(entity == nullptr || entity->IsFlaggedForDeletion());
}

// Compares the value with -1 only and looks nothing up, so the id of an entity that is gone still
// answers 1.
s32 IsValidId(RegisterSlot** args)
{
    return Answer(args[0]->Get(0) != -1);
}

s32 IsKindOf(RegisterSlot** args)
{
    const Entity* entity = FindEntity(args[0]);
    return Answer(entity != nullptr && entity->IsKindOf(static_cast<KindOf::KindOf>(args[1]->Get(0))));
}

s32 IsContained(RegisterSlot** args)
{
    const Entity* entity = FindEntity(args[0]);
    return Answer(entity != nullptr && entity->GetIsContained() != Entities::NOT_CONTAINED);
}

s32 IsContainedBy(RegisterSlot** args)
{
    // The container id is compared only while the entity is contained, so whatever id a free
    // entity holds cannot match.
    const Entity* entity = FindEntity(args[0]);
    return Answer(entity != nullptr && entity->GetIsContained() != Entities::NOT_CONTAINED &&
                  entity->GetContainerId() == static_cast<u32>(args[1]->Get(0)));
}

s32 IsEntityContainingEntities(RegisterSlot** args)
{
    const auto* contain = ActiveView<IContainView>(args[0], KindOf::KINDOF_CONTAIN);
    return Answer(contain != nullptr && contain->IsContainingEntities());
}

// An entity without an active body answers 0, the same as one whose health is 0, so a 0 here does
// not prove that the entity died.
s32 IsAlive(RegisterSlot** args)
{
    const auto* body = ActiveView<IBodyView>(args[0], KindOf::KINDOF_BODY);
    return Answer(body != nullptr && body->GetHealthPercentage() > 0.0f);
}

// quirk: the body's health is a fraction 0-1 and the script's value is compared
// with it as it is, so 50 meant as 50 % is above every health.
s32 IsHealthLessThan(RegisterSlot** args)
{
    const auto* body = ActiveView<IBodyView>(args[0], KindOf::KINDOF_BODY);
    return Answer(body != nullptr && body->GetHealthPercentage() < FloatArg(args[1]));
}

// Strict like IsHealthLessThan, so health of exactly 0.5 answers 0 from both when the script
// passes 0.5. Without an active body both answer 0 too.
s32 IsHealthGreaterThan(RegisterSlot** args)
{
    const auto* body = ActiveView<IBodyView>(args[0], KindOf::KINDOF_BODY);
    return Answer(body != nullptr && body->GetHealthPercentage() > FloatArg(args[1]));
}

s32 WasEntityDamagedByPlayer(RegisterSlot** args)
{
    const auto* body = ActiveView<IBodyView>(args[0], KindOf::KINDOF_BODY);
    return Answer(body != nullptr && body->HasBeenDamagedByPlayer(args[1]->Get(0)));
}

// The kind comes straight from the script as a number, and no view is needed: any active module of
// that kind is enough.
s32 IsModuleActivated(RegisterSlot** args)
{
    const Entity* entity = FindEntity(args[0]);
    return Answer(entity != nullptr &&
                  entity->FindModuleOfType(static_cast<KindOf::KindOf>(args[1]->Get(0)),
                                           Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0) != nullptr);
}

s32 IsCameraZoomedOut(RegisterSlot** args)
{
    const auto* camera = ActiveView<ICameraView>(args[0], KindOf::KINDOF_CAMERA);
    return Answer(camera != nullptr && camera->IsDefaultFOV());
}

// With needsValue, an option given without a value or with an empty one counts as absent. That is
// how HasStartChapter differs from HasParameter, which accepts the bare option.
bool HasOption(const char* name, bool needsValue)
{
    const char* value = nullptr;
    const bool found = KESTRA::Framework::CommandLine::GetSingleton().FindOption(name, &value);
    return found && (!needsValue || (value != nullptr && value[0] != '\0'));
}

s32 UseKyvFrontEnd(RegisterSlot**)
{
    return Answer(HasOption("useaptfrontend", false));
}

s32 HasStartChapter(RegisterSlot**)
{
    return Answer(HasOption("startchapter", true));
}

s32 HasParameter(RegisterSlot** args)
{
    const char* name = Entities::GetScriptHost().GetStringLiteral(args[0]->Get(0));
    // The name is checked before the search, so an unresolved or empty literal never reaches the
    // command line.
    return Answer(name != nullptr && name[0] != '\0' && HasOption(name, false));
}

s32 IsGameInWidescreen(RegisterSlot**)
{
    return Answer(KESTRA::System::GetScreenAspectRatio() == 1);
}

// Scripts find a native by the quoted name, whose hash the constructor takes, so changing that
// text breaks scripts while renaming the function does not. The records are not const because
// registration writes their link.
IntrinsicInfo intrinsicIsMoving{"IsMoving", &IsMoving};
IntrinsicInfo intrinsicIsRotating{"IsRotating", &IsRotating};
IntrinsicInfo intrinsicIsLocomotorAtLastStepOfSpline{"IsLocomotorAtLastStepOfSpline",
                                                     &IsLocomotorAtLastStepOfSpline};
IntrinsicInfo intrinsicIsLocomotorAttachedSplined{"IsLocomotorAttachedSplined", &IsLocomotorAttachedSplined};
IntrinsicInfo intrinsicIsConsole{"IsConsole", &IsConsole};
IntrinsicInfo intrinsicIsPC{"IsPC", &AnswerNo};
IntrinsicInfo intrinsicIsPS3{"IsPS3", &AnswerNo};
IntrinsicInfo intrinsicIsXBox360{"IsXBox360", &AnswerNo};
IntrinsicInfo intrinsicIsInsideOf{"IsInsideOf", &IsInsideOf};
IntrinsicInfo intrinsicIsCloserThan{"IsCloserThan", &IsCloserThan};
IntrinsicInfo intrinsicIsFartherThan{"IsFartherThan", &IsFartherThan};
IntrinsicInfo intrinsicIsInLineOfSightTo{"IsInLineOfSightTo", &IsInLineOfSightTo};
IntrinsicInfo intrinsicIsAddedToWorld{"IsAddedToWorld", &IsAddedToWorld};
IntrinsicInfo intrinsicDoesExist{"DoesExist", &DoesExist};
IntrinsicInfo intrinsicIsDestroyed{"IsDestroyed", &IsDestroyed};
IntrinsicInfo intrinsicIsValidId{"IsValidId", &IsValidId};
IntrinsicInfo intrinsicIsKindOf{"IsKindOf", &IsKindOf};
IntrinsicInfo intrinsicIsContained{"IsContained", &IsContained};
IntrinsicInfo intrinsicIsContainedBy{"IsContainedBy", &IsContainedBy};
IntrinsicInfo intrinsicIsEntityContainingEntities{"IsEntityContainingEntities", &IsEntityContainingEntities};
IntrinsicInfo intrinsicIsAlive{"IsAlive", &IsAlive};
IntrinsicInfo intrinsicIsHealthLessThan{"IsHealthLessThan", &IsHealthLessThan};
IntrinsicInfo intrinsicIsHealthGreaterThan{"IsHealthGreaterThan", &IsHealthGreaterThan};
IntrinsicInfo intrinsicWasEntityDamagedByPlayer{"WasEntityDamagedByPlayer", &WasEntityDamagedByPlayer};
IntrinsicInfo intrinsicIsModuleActivated{"IsModuleActivated", &IsModuleActivated};
IntrinsicInfo intrinsicIsCameraZoomedOut{"IsCameraZoomedOut", &IsCameraZoomedOut};
IntrinsicInfo intrinsicIsNonFinalBuild{"IsNonFinalBuild", &AnswerNo};
IntrinsicInfo intrinsicUseKyvFrontEnd{"UseKyvFrontEnd", &UseKyvFrontEnd};
IntrinsicInfo intrinsicHasStartChapter{"HasStartChapter", &HasStartChapter};
IntrinsicInfo intrinsicHasParameter{"HasParameter", &HasParameter};
IntrinsicInfo intrinsicIsGameInWidescreen{"IsGameInWidescreen", &IsGameInWidescreen};

// The position here sets the registration order and with it the handles. A record defined above
// but left out of this array is never registered from here, and scripts looking up its name get 0.
IntrinsicInfo* const s_Unit8[] = {
    &intrinsicIsMoving,
    &intrinsicIsRotating,
    &intrinsicIsLocomotorAtLastStepOfSpline,
    &intrinsicIsLocomotorAttachedSplined,
    &intrinsicIsConsole,
    &intrinsicIsPC,
    &intrinsicIsPS3,
    &intrinsicIsXBox360,
    &intrinsicIsInsideOf,
    &intrinsicIsCloserThan,
    &intrinsicIsFartherThan,
    &intrinsicIsInLineOfSightTo,
    &intrinsicIsAddedToWorld,
    &intrinsicDoesExist,
    &intrinsicIsDestroyed,
    &intrinsicIsValidId,
    &intrinsicIsKindOf,
    &intrinsicIsContained,
    &intrinsicIsContainedBy,
    &intrinsicIsEntityContainingEntities,
    &intrinsicIsAlive,
    &intrinsicIsHealthLessThan,
    &intrinsicIsHealthGreaterThan,
    &intrinsicWasEntityDamagedByPlayer,
    &intrinsicIsModuleActivated,
    &intrinsicIsCameraZoomedOut,
    &intrinsicIsNonFinalBuild,
    &intrinsicUseKyvFrontEnd,
    &intrinsicHasStartChapter,
    &intrinsicHasParameter,
    &intrinsicIsGameInWidescreen,
};

} // namespace

std::span<IntrinsicInfo* const> ConditionIntrinsicsUnit8()
{
    return s_Unit8;
}

} // namespace Script
