#include "shadercore/Scene.h"

bool Scene::MaxDisplayRate_Enable = false;
s32 Scene::MaxDisplayRate = 1;
s32 Scene::s_AntiAlias = Scene::ANTIALIAS_NONE;
s32 Scene::s_LastAntiAlias = Scene::ANTIALIAS_NONE;
Scene::PreFlipCallbackFn Scene::msPreFlipCallback = nullptr;
void* Scene::msPreFlipCallbackArg = nullptr;
std::atomic<bool> Scene::init{false};
std::atomic<bool> Scene::in_scene{false};
std::atomic<bool> Scene::error_handler_active{false};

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
    if (s_bRefuseBegin)
    {
        return false;
    }
    // The frame is marked first and the handler's flag read after: the handler
    // sets its flag and then waits while a frame is marked, so one of the two
    // always sees the other and no frame starts once the handler has looked.
    in_scene.store(true);
    if (error_handler_active.load())
    {
        in_scene.store(false);
        return false;
    }
    return true;
}

void Scene::End(bool)
{
    if (!in_scene.exchange(false))
    {
        return;
    }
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
