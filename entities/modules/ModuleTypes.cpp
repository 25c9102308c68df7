/*
 * Passes the row tables of the module parts to the registration, one call per part, and builds no
 * rows itself. Each accessor returns a span over its part's table, and the rows themselves state
 * which unit they belong to and where they stand in it. The tables are handed over when the
 * function is called, not by constructors of global objects, so the caller decides the moment.
 */
#include "entities/modules/ModuleTypes.h"

#include "entities/ManagerEntityUnlock.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/Counter/ModuleCounter.h"
#include "entities/modules/Emitter/ModuleEmitter.h"
#include "entities/modules/FX/ModuleFX.h"
#include "entities/modules/Lights/ModuleLight.h"
#include "entities/modules/Navigation/ModuleNavigationMesh.h"
#include "entities/modules/Render/ModuleRender2DLetterBox.h"
#include "entities/modules/Render/ModuleRender2DSprite.h"
#include "entities/modules/Render/ModuleRender3DNonSkinned.h"
#include "entities/modules/Render/ModuleRender3DSkinned.h"
#include "entities/modules/Render/ModuleRender3DSprite.h"
#include "entities/modules/Render/ModuleRenderBase.h"
#include "entities/modules/Render/ModuleRenderFog.h"
#include "entities/modules/Render/ModuleScaler.h"
#include "entities/modules/Sound/ModuleSoundObject.h"
#include "entities/modules/Spawner/ModuleSpawner.h"
#include "entities/modules/Timer/ModuleTimeStopwatch.h"
#include "entities/modules/Timer/ModuleTimer.h"
#include "entities/modules/Vraner/ModuleVraner.h"

namespace Entities
{

// A new part needs its own call here, or this function leaves its types out. The calls don't
// follow the unit numbers: the navigation mesh row is unit 6, place 7, and goes in before the
// letterbox row, which is unit 1, place 8. The results are discarded, so the outcome for one table
// doesn't stop the calls after it. Call it once, as a second call hands the same tables over
// again.
void InstallModuleTypes()
{
    (void)Registration::AddModuleTypes(DataBlobModuleTypes());
    (void)Registration::AddModuleTypes(TimerModuleTypes());
    (void)Registration::AddModuleTypes(CounterModuleTypes());
    (void)Registration::AddModuleTypes(InteractionModuleTypes());
    (void)Registration::AddModuleTypes(UnlockModuleTypes());
    (void)Registration::AddModuleTypes(SpawnerModuleTypes());
    (void)Registration::AddModuleTypes(StopwatchModuleTypes());
    (void)Registration::AddModuleTypes(DataPathModuleTypes());
    (void)Registration::AddModuleTypes(LocomotorModuleTypes());
    (void)Registration::AddModuleTypes(SoundObjectModuleTypes());
    (void)Registration::AddModuleTypes(CameraModuleTypes());
    (void)Registration::AddModuleTypes(LightModuleTypes());
    (void)Registration::AddModuleTypes(VranerModuleTypes());
    (void)Registration::AddModuleTypes(ScalerModuleTypes());
    (void)Registration::AddModuleTypes(EmitterModuleTypes());
    (void)Registration::AddModuleTypes(EffectActionModuleTypes());
    (void)Registration::AddModuleTypes(NavigationModuleTypes());
    (void)Registration::AddModuleTypes(RenderModuleTypes());
    (void)Registration::AddModuleTypes(RenderMeshModuleTypes());
    (void)Registration::AddModuleTypes(RenderSkinnedModuleTypes());
    (void)Registration::AddModuleTypes(Render2DModuleTypes());
    (void)Registration::AddModuleTypes(LetterBoxModuleTypes());
    (void)Registration::AddModuleTypes(Render3DSpriteModuleTypes());
    (void)Registration::AddModuleTypes(RenderSceneModuleTypes());
}

} // namespace Entities
