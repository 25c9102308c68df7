#include "renderframework/Lights.h"

#include "shadercore/SceneLights.h"

cLights cLights::s_Singleton;

cLights* cLights::GetSingleton()
{
    return &s_Singleton;
}

bool cLights::FindLocalLights(sRenderView&, cSceneLights& lights, cVector& shadow_dir, float& shadow_level,
                              const cBound&, const cMatrix&, eLightSpace, s32, const Visibility::CellMask*,
                              const cVector*, u32, eLocalLightType, u32, const cMatrix*, bool) const
{
    lights.Begin();
    lights.m_SoftDiffuse = 0.0f;
    lights.m_AmbientColour.Set(0.0f, 0.0f, 0.0f, 1.0f);
    shadow_dir.Set(0.0f, 0.0f, 0.0f, 0.0f);
    shadow_level = 0.0f;
    return false;
}

void cLights::TransformLocalLights(cSceneLights& obj_lights, const cMatrix& world_to_obj, const cMatrix*,
                                   const cSceneLights& world_lights)
{
    obj_lights = world_lights;
    const u32 count = world_lights.m_NumDirectionalLights < cSceneLights::kMaxDirectionalLights
                          ? world_lights.m_NumDirectionalLights
                          : cSceneLights::kMaxDirectionalLights;
    for (u32 i = 0; i < count; ++i)
    {
        const cVector& d = world_lights.m_DirectionalLight[i].direction;
        cVector& out = obj_lights.m_DirectionalLight[i].direction;
        out.Set(d.x * world_to_obj.xa.x + d.y * world_to_obj.ya.x + d.z * world_to_obj.za.x,
                d.x * world_to_obj.xa.y + d.y * world_to_obj.ya.y + d.z * world_to_obj.za.y,
                d.x * world_to_obj.xa.z + d.y * world_to_obj.ya.z + d.z * world_to_obj.za.z, 0.0f);
    }
}
