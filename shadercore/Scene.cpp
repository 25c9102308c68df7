#include "shadercore/Scene.h"

#include <atomic>

bool Scene::MaxDisplayRate_Enable = false;
s32 Scene::MaxDisplayRate = 1;
s32 Scene::s_AntiAlias = Scene::ANTIALIAS_NONE;
s32 Scene::s_LastAntiAlias = Scene::ANTIALIAS_NONE;
Scene::PreFlipCallbackFn Scene::msPreFlipCallback = nullptr;
void* Scene::msPreFlipCallbackArg = nullptr;
bool Scene::init = false;
bool Scene::in_scene = false;
bool Scene::error_handler_active = false;

namespace
{
bool s_bRefuseBegin = false;
u32 s_BeginCount = 0;
u32 s_ResolveCount = 0;
std::atomic<u32> s_FrameId{0};
} // namespace

void Scene::SetMaxDisplayRate(bool enable, int rate)
{
    MaxDisplayRate_Enable = enable;
    MaxDisplayRate = rate;
}

bool Scene::Begin()
{
    ++s_BeginCount;
    if (s_bRefuseBegin || error_handler_active)
    {
        return false;
    }
    in_scene = true;
    return true;
}

void Scene::End(bool)
{
    if (!in_scene)
    {
        return;
    }
    in_scene = false;
    if (msPreFlipCallback)
    {
        msPreFlipCallback(msPreFlipCallbackArg);
    }
    s_FrameId.fetch_add(1);
}

void Scene::WaitRender(bool) {}

u32 Scene::GetPixelShaderHandle(SHADERTYPE type, unsigned long)
{
    // One handle per shader type; 0 is no shader.
    return static_cast<u32>(type) + 1u;
}

void Scene::AddResolvePrimitive(short)
{
    ++s_ResolveCount;
}

u32 Scene::GetID()
{
    return s_FrameId.load();
}

void Scene::TestRefuseBegin(bool refuse)
{
    s_bRefuseBegin = refuse;
}

u32 Scene::GetBeginCount()
{
    return s_BeginCount;
}

u32 Scene::GetResolveCount()
{
    return s_ResolveCount;
}
