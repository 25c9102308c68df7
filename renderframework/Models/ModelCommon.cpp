/*
 * Holds the steps shared by code that manages models: picking light sets, keeping a shadow
 * pre-pass in step with the shadow type, and making or freeing a fade copy of a model. Flags and
 * pointers come in by reference and change together with the resource they stand for, so a second
 * release does nothing.
 */
#include "renderframework/Models/ModelCommon.h"

#include <new>

#include "platform/os/OSThread.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/ShadowRender.h"
#include "shadercore/Scene.h"
#include "streaming/PlatformResource.h"

namespace ModelCommon
{
u32 LightSetOf(u32 lightSet, u32 modelKind)
{
    u32 sets = lightSet & cLight::LIGHTSET_TARGET;
    switch (modelKind)
    {
    case 2:
    case 3:
        sets |= cLight::LIGHTSET_PROP;
        break;
    case 4:
        sets |= cLight::LIGHTSET_PEOPLE | cLight::LIGHTSET_CREATURE;
        break;
    default:
        break;
    }
    return sets;
}

bool GroupIsLit(const FileGeomModelGroup& group)
{
    return (group.flags() & 1u) != 0;
}

void ChangeShadowPrepass(bool wasProjected, bool isProjected, bool& active, short& resolveMaterial,
                         short& material, s32& texture)
{
    // A type that stays projected without an active pre-pass takes the second branch, so a set-up
    // that failed earlier is tried again.
    if (wasProjected && !isProjected && active)
    {
        ReleaseShadowPrepass(active, resolveMaterial, material, texture);
    }
    else if (isProjected && !active)
    {
        active = ShadowRender::GetSingleton()->SetupShadowPrepass(resolveMaterial, material, texture);
    }
}

void ReleaseShadowPrepass(bool& active, short& resolveMaterial, short& material, s32& texture)
{
    if (active)
    {
        ShadowRender::GetSingleton()->ReleaseShadowPrepass(resolveMaterial, material, texture);
        active = false;
    }
}

void WaitForLastDraw(const cModelRender& model)
{
    if (cModelRender::IsPrepareComplete() && !Scene::IsComplete(model.mSceneID))
    {
        OSCheckSuspend();
        Scene::WaitRender(false);
    }
}

cModelRender* MakeFadeModel(Jx::Allocator::ITaggedAllocator* allocator, const char* tag,
                            const cModelRender& model, long layer, void* data, u32 size, void* owner)
{
    void* block = allocator != nullptr ? allocator->Alloc(sizeof(cModelRender), tag, 0, 16, 0) : nullptr;
    if (block == nullptr)
    {
        return nullptr;
    }
    cModelRender* fade = new (block) cModelRender();
    fade->Init(model.name, LayerManager::GROUP_DEFAULT_FADE, layer, cModelRender::eTYPE_FADE, false);
    if (data != nullptr)
    {
        const u32 saved = PlatformResource::GetCurrentContext();
        PlatformResource::SetCurrentContext(model.mContext);
        fade->BuildModel(data, size, model.name, owner);
        // Without this, whatever the caller builds next would run in the fade model's context.
        PlatformResource::SetCurrentContext(saved);
    }
    return fade;
}

void FreeFadeModel(Jx::Allocator::ITaggedAllocator* allocator, cModelRender*& fade)
{
    if (fade == nullptr)
    {
        return;
    }
    fade->Clean();
    fade->~cModelRender();
    // The allocator and the size must be the ones MakeFadeModel allocated with.
    allocator->Free(fade, sizeof(cModelRender));
    fade = nullptr;
}

s32 NextLightCount(s32 counter, bool effect, u32 effectInterval, u32 interval)
{
    const s32 next = static_cast<s32>(effect ? effectInterval : interval);
    // With an interval of 100, a counter of -38 gives 62 and a counter of 0 gives 100, so the
    // offset between objects lasts beyond their first search.
    return counter < 0 ? counter + next : next;
}
} // namespace ModelCommon
