/*
 * Passes what scripts ask of the world on to the manager that provides it. Each method looks its
 * manager up anew on every call, so nothing is cached and a manager may be created or destroyed
 * between calls. Where the fader, camera, game-state or unlock manager is absent, the same request
 * goes to m_StandIn, the one piece of state held here. Fade methods arrive as plain integers and
 * are checked before the fader sees them.
 */
#include "entities/modules/FrameworkIntrinsicWorld.h"

#include "effects/TarskModule.h"
#include "entities/ManagerEntityUnlock.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/ManagerEntityFader.h"
#include "hybrids/CameraManager.h"
#include "renderframework/RenderScene.h"
#include "streaming/ZoneVisibility.h"

namespace Entities
{

namespace
{

// A script's fade method as the fader's, or none for a value outside 1-4.
EntityFaderMethod FadeMethodOf(s32 method)
{
    // The range is tested on the integer before the cast, so an out-of-range script value never
    // becomes an enumerator. Both bounds are exclusive: 4 is cast, while 0, 5 and -1 all give
    // EFADE_METHOD_NONE.
    return method > EFADE_METHOD_NONE && method < EFADE_METHOD_TOTAL ? static_cast<EntityFaderMethod>(method)
                                                                     : EFADE_METHOD_NONE;
}

} // namespace

bool FrameworkIntrinsicWorld::AddEntityToFaderExclusionList(u32 entityId)
{
    if (ManagerEntityFader* fader = ManagerEntityFader::GetSingleton())
        return fader->AddEntityToFaderExclusionList(entityId);
    return m_StandIn.AddEntityToFaderExclusionList(entityId);
}

bool FrameworkIntrinsicWorld::RemoveEntityFromFaderExclusionList(u32 entityId)
{
    if (ManagerEntityFader* fader = ManagerEntityFader::GetSingleton())
        return fader->RemoveEntityFromFaderExclusionList(entityId);
    return m_StandIn.RemoveEntityFromFaderExclusionList(entityId);
}

void FrameworkIntrinsicWorld::RemoveAllEntitiesFromFaderExclusionList()
{
    if (ManagerEntityFader* fader = ManagerEntityFader::GetSingleton())
        fader->RemoveAllEntitiesFromFaderExclusionList();
    else
        m_StandIn.RemoveAllEntitiesFromFaderExclusionList();
}

void FrameworkIntrinsicWorld::FadeAllButExclusionList(s32 method, f32 seconds)
{
    ManagerEntityFader* fader = ManagerEntityFader::GetSingleton();
    if (fader == nullptr)
        m_StandIn.FadeAllButExclusionList(method, seconds);
    else if (const EntityFaderMethod fade = FadeMethodOf(method); fade != EFADE_METHOD_NONE)
        (void)fader->FadeAllButExclusionList(fade, seconds);
}

void FrameworkIntrinsicWorld::FadeEntity(u32 entityId, s32 method, f32 seconds)
{
    ManagerEntityFader* fader = ManagerEntityFader::GetSingleton();
    // Same split as in FadeAllButExclusionList: an invalid method is filtered only on the fader's
    // path.
    if (fader == nullptr)
        m_StandIn.FadeEntity(entityId, method, seconds);
    else if (const EntityFaderMethod fade = FadeMethodOf(method); fade != EFADE_METHOD_NONE)
        fader->FadeEntity(entityId, fade, seconds);
}

void FrameworkIntrinsicWorld::TriggerShake(s32 type, f32 period, const cVector& direction, f32 magnitude,
                                           f32 sustainPeriod, f32 decayPeriod, bool shakeTarget)
{
    // Magnitude, sustain and decay are adjacent floats, so swapping two of them in either branch
    // would still compile. Keep both calls in the order of the signature.
    if (CameraManager* cameras = CameraManager::GetSingleton())
        cameras->GetDirector().GetShake().TriggerShake(type, period, direction, magnitude, sustainPeriod,
                                                       decayPeriod, shakeTarget);
    else
        m_StandIn.TriggerShake(type, period, direction, magnitude, sustainPeriod, decayPeriod, shakeTarget);
}

void FrameworkIntrinsicWorld::ResetShake()
{
    if (CameraManager* cameras = CameraManager::GetSingleton())
        cameras->GetDirector().GetShake().Reset();
    else
        m_StandIn.ResetShake();
}

u32 FrameworkIntrinsicWorld::GetActiveCamera() const
{
    return ModuleCamera::sm_ActiveCamera;
}

cMatrix FrameworkIntrinsicWorld::GetViewMatrix() const
{
    if (const CameraManager* cameras = CameraManager::GetSingleton())
        return cameras->GetViewMatrix();
    return m_StandIn.GetViewMatrix();
}

const Visibility::Zone* FrameworkIntrinsicWorld::ZoneFromPoint(const cVector& point) const
{
    return VOQ::GetZoneVisibility()->FindZone(point);
}

bool FrameworkIntrinsicWorld::InView2(const cVector& centre, f32 squaredRadius) const
{
    // With no view the answer is false, so callers treat the sphere as out of sight. The radius
    // must come in already squared: a sphere of radius 3 is passed as 9.
    const sRenderView* view = cTarskModule::GetSingleton()->mpView;
    return view != nullptr && view->mCam.InView2(centre, squaredRadius);
}

cVector FrameworkIntrinsicWorld::GetAimVectorFrom2DPointer(f32 x, f32 y) const
{
    return m_StandIn.GetAimVectorFrom2DPointer(x, y);
}

f32 FrameworkIntrinsicWorld::GetAnalogX(s32 player) const
{
    return m_StandIn.GetAnalogX(player);
}

f32 FrameworkIntrinsicWorld::GetAnalogY(s32 player) const
{
    return m_StandIn.GetAnalogY(player);
}

void FrameworkIntrinsicWorld::LoadChapter(const char* name, f32 waitTime)
{
    if (ManagerGameState* manager = ManagerGameState::GetSingleton())
        manager->LoadChapter(name, waitTime);
    else
        m_StandIn.LoadChapter(name, waitTime);
}

void FrameworkIntrinsicWorld::FixUpUnlocks()
{
    if (ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton())
        unlocks->FixUpUnlocks();
    else
        m_StandIn.FixUpUnlocks();
}

} // namespace Entities
