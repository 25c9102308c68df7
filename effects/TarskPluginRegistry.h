// A registry of an effect element's plugins: a list of the plugins it was
// given, newest first, each started with the registry's allocator when it
// comes and stopped when it goes, and found by name with case ignored. The
// geometry and post-process registries are made of it; a plugin type has a
// next link (mpNext), AppInit(allocator), AppDeInit() and GetpName(). Main
// thread only.
#pragma once

#include <strings.h>

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

template <class Plugin> class TarskPluginRegistry
{
public:
    void AppInit(Jx::Allocator::ITaggedAllocator* allocator)
    {
        mpAllocator = allocator;
        mPluginCount = 0;
        mpPlugins = nullptr;
    }
    void AppDeInit()
    {
        mPluginCount = 0;
        mpPlugins = nullptr;
    }
    // The first plugin whose name equals name, case ignored; null for none.
    [[nodiscard]] Plugin* GetpPlugin(const char* name) const
    {
        if (name == nullptr)
            return nullptr;
        for (Plugin* p = mpPlugins; p != nullptr; p = p->mpNext)
            if (strcasecmp(p->GetpName(), name) == 0)
                return p;
        return nullptr;
    }

    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    u32 mPluginCount = 0;
    Plugin* mpPlugins = nullptr; // newest first

protected:
    // Starts the plugin and puts it first: false, and nothing done, for null
    // and for a plugin already registered.
    bool Link(Plugin* plugin)
    {
        if (plugin == nullptr)
            return false;
        for (const Plugin* p = mpPlugins; p != nullptr; p = p->mpNext)
            if (p == plugin)
                return false;
        plugin->AppInit(mpAllocator);
        plugin->mpNext = mpPlugins;
        mpPlugins = plugin;
        ++mPluginCount;
        return true;
    }
    // The link that holds the plugin; null for null and a plugin not registered.
    Plugin** Find(const Plugin* plugin)
    {
        Plugin** link = &mpPlugins;
        while (plugin != nullptr && *link != nullptr && *link != plugin)
            link = &(*link)->mpNext;
        return plugin != nullptr && *link != nullptr ? link : nullptr;
    }
    // Stops the plugin Find gave the link of and takes it out.
    void Unlink(Plugin** link)
    {
        Plugin* plugin = *link;
        plugin->AppDeInit();
        *link = plugin->mpNext;
        plugin->mpNext = nullptr;
        --mPluginCount;
    }
};
