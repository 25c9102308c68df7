// Fixtures of the animated-material tests: a renderer that hands out
// numbered handles, keeps named render-data values the tests set and
// records what it is asked; images in console memory; the small-block heap.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/os/OSMemory.h"
#include "tests/effects/Vraners/ConsoleBlock.h"
#include "tests/effects/Vraners/NullRenderer.h"

namespace VranerTest
{

class Renderer : public NullVranerRenderer
{
public:
    u32 MaterialRegister(u32 texture, const cVranerMaterialSettings*, const char*, s32, s32, u32 flags, f32,
                         u32, const char*) override
    {
        materials.push_back({++next, texture, flags});
        return next;
    }
    void MaterialUnRegister(u32 h) override { dropped.push_back(h); }
    void MaterialPostRegister(u32&, u32& child, u8) override { postRegistered.push_back(child); }
    u32 TextureRegister(const char* name, const cVranerMaterialSettings*, bool) override
    {
        textures.push_back(name != nullptr ? name : "(none)");
        return 1000 + static_cast<u32>(textures.size());
    }
    bool FogBuild(void*, u32&) override { return false; }
    void* InstanceRegister(void*, const char* name, const char* type) override
    {
        readers.push_back(std::string(name != nullptr ? name : "") + ":" + type);
        return &values[name != nullptr ? name : ""];
    }
    u32 InstanceGetValue(void* reader, const cTime&) override
    {
        return reader != nullptr ? *static_cast<u32*>(reader) : 0;
    }

    struct Made
    {
        u32 handle, texture, flags;
    };
    std::vector<Made> materials;
    std::vector<u32> dropped;
    std::vector<u32> postRegistered;
    std::vector<std::string> textures;
    std::vector<std::string> readers;
    std::map<std::string, u32> values; // render-data variables by name
    u32 next = 0;
};

// A string member's copy in the small-block heap, as the text form makes it.
inline u32 Text(const char* s)
{
    const u32 n = static_cast<u32>(std::strlen(s)) + 1;
    char* copy = static_cast<char*>(TarskSmallAlloc::Alloc(n));
    std::memcpy(copy, s, n);
    return OSHostToConsole(copy);
}

// A material of that name with passes of the given texture counts.
inline cVraner* Material(const char* name, const std::vector<u8>& textures)
{
    cVraner* v = VRANERS::VranerCreate(static_cast<u32>(textures.size()));
    v->mpName = Text(name);
    for (u32 p = 0; p < textures.size(); ++p)
    {
        v->mpPasses[p].mTextureCount = textures[p];
        for (u32 j = 0; j < textures[p]; ++j)
            v->mpPasses[p].mpTextureNames[j] = Text(("tex" + std::to_string(p) + std::to_string(j)).c_str());
    }
    v->Build();
    return v;
}

// A group for a base texture with one binding on a variable whose states
// name the materials.
inline cVranerBindGroup* Group(const char* texture, const char* var, const std::vector<const char*>& states,
                               const char* node = nullptr)
{
    cVranerBindGroup* g = VRANERS::BindGroupCreate();
    g->mpBaseTextureName = Text(texture);
    if (node != nullptr)
        g->mpPruvoNodeName = Text(node);
    EXPECT_TRUE(g->BindingsAlloc(1));
    cVranerBinding& b = g->mpBindings[0];
    b.mpPruvoVarName = Text(var);
    EXPECT_TRUE(b.StatesAlloc(static_cast<u32>(states.size())));
    for (u32 k = 0; k < states.size(); ++k)
    {
        b.mpStates[k].mpVranerName = Text(states[k]);
        b.mpStates[k].Build();
    }
    b.Build();
    g->Build();
    return g;
}

inline u16 Register(const char* texture, void* instance = nullptr, u32 flags = 0)
{
    return VRANERS::TextureRegister(texture, "PROPS", 0, 0, flags, instance, 0.0f, false, nullptr);
}

// The system started on the global heap with the renderer installed.
inline void Start(iVraner* renderer)
{
    (void)TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096);
    VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
    VRANERS::SetpRenderer(renderer);
}

// Every material and group attached is destroyed, every slot given back.
inline void Stop()
{
    for (u32 slot = 1; slot < VRANERS::kMaxMaterials; ++slot)
        while (VRANERS::GetMaterialActiveFlag(static_cast<u16>(slot)))
            VRANERS::TextureUnRegister(static_cast<u16>(slot));
    while (cVranerBindGroup* g = VRANERS::GetpBindGroups())
    {
        if (g->mpImage != nullptr)
            VRANERS::BindGroupBinUnLoad(g->mpImage);
        else
            VRANERS::BindGroupDestroy(g);
    }
    while (cVraner* v = VRANERS::GetpVraners())
    {
        if (v->mpImage != nullptr)
            VRANERS::VranerBinUnLoad(v->mpImage);
        else
            VRANERS::VranerDestroy(v);
    }
    VRANERS::AppInit(nullptr);
    // Given back too: a small-block heap left up would let a later framework
    // start-up in this process start modules that later tests start themselves.
    TarskSmallAlloc::DeInit();
}

} // namespace VranerTest
