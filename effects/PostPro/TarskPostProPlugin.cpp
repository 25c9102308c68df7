#include "effects/PostPro/TarskPostProPlugin.h"

#include <cstring>
#include <initializer_list>

#include <strings.h>

cTarskPostProPluginManager cTarskPostProPluginManager::mSingleton;

namespace
{

constexpr const char* kBehaviourTag = "cTarskPostProPlugin::BehaviourCreate";
// Behaviours hold 16-byte vectors (the camera shake's).
constexpr u32 kBehaviourAlign = 16;

} // namespace

void cTarskPostProPlugin::FadeOut(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& src, f32 fade)
{
    if (mpBehZero != nullptr)
        Lerp(out, *mpBehZero, src, fade);
}

void cTarskPostProPlugin::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                               const cTarskPostProBehaviour& b, f32 t)
{
    if (const cTarskTokenTable* table = GetpTokenTable())
        table->Lerp(&a, &b, t, out);
}

cTarskPostProBehaviour* cTarskPostProPlugin::BehaviourCreate()
{
    const u32 size = GetBehaviourSize();
    if (size < sizeof(cTarskPostProBehaviour) || mpAllocator == nullptr)
        return nullptr;
    void* block = mpAllocator->Alloc(size, kBehaviourTag, 0, kBehaviourAlign, 0);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, size);
    auto* behaviour = static_cast<cTarskPostProBehaviour*>(block);
    BehaviourInit(behaviour);
    BehaviourSetDefaults(behaviour);
    behaviour->mpNext = 0;
    return behaviour;
}

void cTarskPostProPlugin::BehaviourDestroy(cTarskPostProBehaviour* behaviour)
{
    if (behaviour == nullptr)
        return;
    BehaviourDeInit(behaviour);
    if (mpAllocator != nullptr)
        mpAllocator->Free(behaviour, GetBehaviourSize());
}

void cTarskPostProPluginManager::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    mpAllocator = allocator;
    mPluginCount = 0;
    mpPlugins = nullptr;
}

void cTarskPostProPluginManager::AppDeInit()
{
    mPluginCount = 0;
    mpPlugins = nullptr;
}

void cTarskPostProPluginManager::PluginRegister(cTarskPostProPlugin* plugin)
{
    if (plugin == nullptr)
        return;
    for (const cTarskPostProPlugin* p = mpPlugins; p != nullptr; p = p->mpNext)
        if (p == plugin)
            return;
    plugin->AppInit(mpAllocator);
    plugin->mpNext = mpPlugins;
    mpPlugins = plugin;
    ++mPluginCount;
    IDsAssign();
    plugin->mpBehZero = plugin->BehaviourCreate();
    if (plugin->mpBehZero != nullptr)
        plugin->BehaviourInit(plugin->mpBehZero);
    plugin->mpBehTemp0 = plugin->BehaviourCreate();
    plugin->mpBehTemp1 = plugin->BehaviourCreate();
    plugin->mpBehTemp2 = plugin->BehaviourCreate();
    for (cTarskPostProBehaviour* b :
         {plugin->mpBehZero, plugin->mpBehTemp0, plugin->mpBehTemp1, plugin->mpBehTemp2})
        if (b != nullptr)
            plugin->RenderInit(b, nullptr);
}

void cTarskPostProPluginManager::PluginUnRegister(cTarskPostProPlugin* plugin)
{
    if (plugin == nullptr)
        return;
    cTarskPostProPlugin** link = &mpPlugins;
    while (*link != nullptr && *link != plugin)
        link = &(*link)->mpNext;
    if (*link == nullptr)
        return;
    for (cTarskPostProBehaviour** b :
         {&plugin->mpBehZero, &plugin->mpBehTemp0, &plugin->mpBehTemp1, &plugin->mpBehTemp2})
    {
        if (*b != nullptr)
            plugin->RenderDeInit(*b, nullptr);
        plugin->BehaviourDestroy(*b);
        *b = nullptr;
    }
    plugin->AppDeInit();
    *link = plugin->mpNext;
    plugin->mpNext = nullptr;
    --mPluginCount;
    IDsAssign();
}

void cTarskPostProPluginManager::IDsAssign()
{
    u32 id = 0;
    for (cTarskPostProPlugin* p = mpPlugins; p != nullptr; p = p->mpNext)
        p->mID = id++;
}

cTarskPostProPlugin* cTarskPostProPluginManager::GetpPlugin(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (cTarskPostProPlugin* p = mpPlugins; p != nullptr; p = p->mpNext)
        if (strcasecmp(p->GetpName(), name) == 0)
            return p;
    return nullptr;
}
