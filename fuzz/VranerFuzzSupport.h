// A renderer for the animated-material fuzz targets: it hands out numbered
// textures and materials, knows which are live and stops the run when it is
// asked to release one it never made or released already. Every variable
// reader reads `value`.
#pragma once

#include <cstdlib>
#include <set>

#include "tests/effects/Vraners/NullRenderer.h"

class CheckingVranerRenderer final : public NullVranerRenderer
{
public:
    u32 MaterialRegister(u32, const cVranerMaterialSettings*, const char*, s32, s32, u32, f32, u32,
                         const char*) override
    {
        materials.insert(++next);
        return next;
    }
    void MaterialUnRegister(u32 h) override { Drop(materials, h); }
    u32 TextureRegister(const char*, const cVranerMaterialSettings*, bool) override
    {
        textures.insert(++next);
        return next;
    }
    void TextureUnRegister(u32 t) override
    {
        if (t != 0)
            Drop(textures, t);
    }
    void* InstanceRegister(void*, const char*, const char*) override { return &value; }
    u32 InstanceGetValue(void* reader, const cTime&) override { return reader != nullptr ? value : 0; }

    static void Drop(std::set<u32>& live, u32 h)
    {
        if (live.erase(h) != 1)
            std::abort(); // never made, or released twice
    }

    std::set<u32> materials;
    std::set<u32> textures;
    u32 next = 0;
    u32 value = 0;
};
