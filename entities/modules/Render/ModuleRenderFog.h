// The fog and distance-scale modules, which act on the scene rather than on
// a model of their own.
//
// ModuleRenderFog turns the active render region's distance fog on while it
// is active and feeds render region 0 its curve, near and far distances and
// colour every render update; MESSAGE_FOG_CHANGE_NEAR and _FAR move the near
// and far distances smoothly from where they stand. The last active fog module
// to update in a frame decides the fog; deactivation turns fog off.
//
// ModuleRenderDistanceScale makes its entity grow with the distance from the
// current camera: scale 1 up to StartDist, then one more per StepDist, held
// to MaxScale per axis (all zero: no limit). It sends its own entity the scale
// as a render modifier every frame, before the render modules update. Main
// thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Transition.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

namespace FogFallOffType
{
enum FogFallOffType : u32
{
    LINEAR = 0,
    EXPONENTIAL = 1,
    EXPONENTIAL_SQUARED = 2,
    INVERSE_EXPONENTIAL = 3,
    INVERSE_EXPONENTIAL_SQUARED = 4,
};
} // namespace FogFallOffType

namespace FogProjectionType
{
enum FogProjectionType : u32
{
    CAMERA_Z = 0,
    CAMERA_Z_WORLD_Y = 1,
};
} // namespace FogProjectionType

class BlueprintModuleRenderFog final : public BlueprintModuleBase
{
public:
    BlueprintModuleRenderFog() { SetKindOf(KindOf::KINDOF_RENDER_FOG); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_Texture; // not used
    u32 m_Color = 0xFFFFFFFFu;
    u32 m_FallOffType = FogFallOffType::LINEAR;
    u32 m_ProjectionType = FogProjectionType::CAMERA_Z_WORLD_Y; // not used
    f32 m_Znear = 100.0f;
    f32 m_Zfar = 500.0f;
    f32 m_Ybottom = 0.0f; // not used, nor the three below
    f32 m_Ytop = 100.0f;
    f32 m_Radius = 100.0f;
    f32 m_FalloffStart = 50.0f;
};

class ModuleRenderFog final : public ModuleBase
{
public:
    ModuleRenderFog(BlueprintModuleRenderFog* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] const BlueprintModuleRenderFog& Data() const
    {
        return *static_cast<const BlueprintModuleRenderFog*>(m_pBlueprint);
    }

    void* m_pFogMapInstance = nullptr; // not used
    Transition m_NearPlane;
    Transition m_FarPlane;
};

class BlueprintModuleRenderDistanceScale final : public BlueprintModuleBase
{
public:
    BlueprintModuleRenderDistanceScale() { SetKindOf(KindOf::KINDOF_RENDER_DISTANCE_SCALE); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_MaxScale = cVector(3.0f, 3.0f, 3.0f, 0.0f);
    f32 m_StartDist = 15.0f;
    f32 m_StepDist = 15.0f;
};

// The scale at distance d: 1 up to start, then 1 + (d - start) / step, held
// to max per axis unless max is all zero; the fourth component 0;
// (1, 1, 1, 0) when that is not a finite scale (a step of 0 without a limit).
[[nodiscard]] cVector DistanceScale(f32 d, f32 start, f32 step, const cVector& max);

class ModuleRenderDistanceScale final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    // The position of the entity that carries the director's current shot,
    // or the camera manager's view position when none does.
    [[nodiscard]] cVector GetCurrentCamLocation();

    [[nodiscard]] const BlueprintModuleRenderDistanceScale& Data() const
    {
        return *static_cast<const BlueprintModuleRenderDistanceScale*>(m_pBlueprint);
    }

    f32 m_fOrginalScale = 1.0f; // not used
    u32 m_CurrentCameraEntity = kNoEntity;
};

std::span<const Registration::ModuleTypeRow> RenderSceneModuleTypes();

} // namespace Entities
