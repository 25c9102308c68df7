/*
 * Makes, blends and destroys the behaviour records of post-process plugins, and gives each
 * registered plugin the four records it keeps for mixing. Registration links the plugin, renumbers
 * the list and then creates the records through BehaviourCreate, so the plugin's allocator has to
 * be set by that point. FadeOut depends on the neutral record made there. Unregistering gives back
 * resources and records before it unlinks and renumbers.
 */
#include "effects/PostPro/TarskPostProPlugin.h"

#include <cstring>
#include <initializer_list>

cTarskPostProPluginManager cTarskPostProPluginManager::mSingleton;

namespace
{

constexpr const char* kBehaviourTag = "cTarskPostProPlugin::BehaviourCreate";
// Behaviours hold 16-byte vectors (the camera shake's).
constexpr u32 kBehaviourAlign = 16;

} // namespace

void cTarskPostProPlugin::FadeOut(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& src, f32 fade)
{
    // Without a neutral record out is left untouched, so the caller can't count on it being
    // written.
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
    // Cleared first because BehaviourInit may be the empty base version; a field that neither call
    // below sets then reads as 0.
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

void cTarskPostProPluginManager::PluginRegister(cTarskPostProPlugin* plugin)
{
    if (!Link(plugin))
        return;
    IDsAssign();
    plugin->mpBehZero = plugin->BehaviourCreate();
    // BehaviourCreate ends with the authoring defaults, so the neutral values are written over
    // them again.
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
    cTarskPostProPlugin** link = Find(plugin);
    if (link == nullptr)
        return;
    for (cTarskPostProBehaviour** b :
         {&plugin->mpBehZero, &plugin->mpBehTemp0, &plugin->mpBehTemp1, &plugin->mpBehTemp2})
    {
        // Render resources go first, while the record that refers to them still exists.
        if (*b != nullptr)
            plugin->RenderDeInit(*b, nullptr);
        plugin->BehaviourDestroy(*b);
        *b = nullptr;
    }
    Unlink(link);
    IDsAssign();
}

void cTarskPostProPluginManager::IDsAssign()
{
    u32 id = 0;
    // An id is a position in the list, so it can change whenever a plugin is added or removed.
    for (cTarskPostProPlugin* p = mpPlugins; p != nullptr; p = p->mpNext)
        p->mID = id++;
}
