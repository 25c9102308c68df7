#include "renderframework/FogMapRender.h"

#include "renderframework/LayerManager.h"
#include "renderframework/RenderHelpers.h"
#include "shadercore/EngineMaterialManager.h"

cFogMapRender cFogMapRender::s_Singleton;

cFogMapRender* cFogMapRender::GetSingleton()
{
    return &s_Singleton;
}

eCallResult cFogMapRender::Init()
{
    const s32 groups = LayerManager::GetGroups();
    mFogGroups =
        groups < static_cast<s32>(FogMap_Image::kGroups) ? groups : static_cast<s32>(FogMap_Image::kGroups);
    for (bool& fog : mGroupFog)
    {
        fog = false;
    }
    for (const char* name : {LayerManager::GROUP_DEFAULT_BACKDROP, LayerManager::GROUP_DEFAULT_WORLD,
                             LayerManager::GROUP_DEFAULT_PROPS, LayerManager::GROUP_DEFAULT_CHARS,
                             LayerManager::GROUP_DEFAULT_GLASS, LayerManager::GROUP_DEFAULT_FADE})
    {
        const int g = LayerManager::GetGroupIndex(name);
        if (g >= 0 && g < mFogGroups)
        {
            mGroupFog[g] = true;
        }
    }
    return eCALL_SUCCESS;
}

eCallResult cFogMapRender::Render(sRenderView&, const cTime&)
{
    return eCALL_SUCCESS;
}

bool cFogMapRender::InFog(const cCamera&, const cMatrix&, const cBound&, const char*, Fogmap&, bool) const
{
    return false;
}

FogImageType Fogmap::GetFogImageType(short mat, short& fog_mat) const
{
    fog_mat = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(mat);
    const LayerManager::LayerMap* layer = m != nullptr ? LayerManager::GetLayerMap(m->layer) : nullptr;
    if (fogmap_image == nullptr || layer == nullptr || layer->group == nullptr ||
        !cFogMapRender::GetSingleton()->GroupReceivesFog(layer->group->index))
    {
        return FOG_IMAGE_INVALID;
    }
    FogImageType type = FOG_IMAGE_TRANSPARENT;
    if (layer->type == LayerManager::LT_OPAQUE)
    {
        type = FOG_IMAGE_OPAQUE;
    }
    else if (layer->type == LayerManager::LT_PRIORITY && EngineMaterialManager::GetAlphaTest(mat))
    {
        type = FOG_IMAGE_ALPHATEST;
    }
    const short fog = fogmap_image->image[layer->group->index][type];
    const EngineMaterial* f = EngineMaterialManager::GetMaterial(fog);
    const LayerManager::LayerMap* fogLayer = f != nullptr ? LayerManager::GetLayerMap(f->layer) : nullptr;
    // The fog pass must come after the object in drawing order.
    if (fogLayer == nullptr || fogLayer->engine_order <= layer->engine_order)
    {
        return FOG_IMAGE_INVALID;
    }
    fog_mat = fog;
    return type;
}

bool Fogmap::Affects(const cBound& bounds, cBound& xformed_bounds) const
{
    TransformBounds(bounds, projection, xformed_bounds);
    if (!(xformed_bounds.max.x > 0.0f))
    {
        return false;
    }
    return projection_type != 1 || xformed_bounds.max.y > 0.0f;
}
