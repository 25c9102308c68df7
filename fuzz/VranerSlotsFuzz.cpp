// The animated-material slots driven by a sequence of registrations,
// releases and pass iterations from the input, on a renderer that hands out
// numbered textures and materials and knows which are live. Checks: a new
// slot was free and holds one use; the renderer is asked to release only
// what it made and not yet released; an iterator of any slot number walks
// that slot's pre-pass, when it has one, and its base material; and once every slot is released nothing the
// renderer made is left.
#include <cstdint>
#include <cstdlib>

#include "effects/Vraners/Vraner.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/VranerFuzzSupport.h"

namespace
{

void Register(FuzzInput& in)
{
    const char names[][8] = {"wood", "glass", "FX_01", ""};
    const u8 b = in.Byte();
    const u16 slot = VRANERS::TextureRegister(names[b & 3], "WORLD", static_cast<s8>(in.Byte()), b >> 6,
                                              (b >> 2) & 1, nullptr, 0.0f, (b & 8) != 0, nullptr);
    if (slot == 0)
    {
        return;
    }
    if (slot >= VRANERS::kMaxMaterials || VRANERS::GetRefCount(slot) != 1 ||
        !VRANERS::GetMaterialActiveFlag(slot))
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    CheckingVranerRenderer renderer;
    VRANERS::AppInit(nullptr);
    VRANERS::SetpRenderer(&renderer);
    while (in.More())
    {
        const u8 op = in.Byte();
        switch (op & 3)
        {
        case 0:
            Register(in);
            break;
        case 1:
            // Many at once, so that every slot can be taken.
            for (u32 n = 0, count = 32u * in.Byte(); n < count; ++n)
            {
                Register(in);
            }
            break;
        case 2:
        {
            const u32 before = VRANERS::GetActiveCount();
            const u16 slot = static_cast<u16>(in.Byte() | (in.Byte() << 8));
            const bool held = VRANERS::GetMaterialActiveFlag(slot);
            VRANERS::TextureUnRegister(slot);
            if (VRANERS::GetActiveCount() != before - (held ? 1u : 0u) ||
                VRANERS::GetMaterialActiveFlag(slot))
            {
                std::abort();
            }
            break;
        }
        default:
        {
            // Without an animated material the walk is the pre-pass, when the
            // slot has one, then the base material.
            const u16 slot = static_cast<u16>(in.Byte() | (in.Byte() << 8));
            const u32 prepass = VRANERS::GetPrePassMaterial(slot);
            const u32 base = VRANERS::GetBaseMaterial(slot);
            cVranerIterator it;
            if (it.Init(slot, cTime(), nullptr) != (prepass != 0) || it.mMaterialHandle != base)
            {
                std::abort();
            }
            if (prepass != 0 && (!it.PassBuild() || it.mMaterialHandle != prepass))
            {
                std::abort();
            }
            if (!it.PassBuild() || it.mMaterialHandle != base || it.PassBuild())
            {
                std::abort();
            }
            break;
        }
        }
    }
    for (u32 slot = 1; slot < VRANERS::kMaxMaterials; ++slot)
    {
        VRANERS::TextureUnRegister(static_cast<u16>(slot));
    }
    if (VRANERS::GetActiveCount() != 0 || !renderer.materials.empty() || !renderer.textures.empty())
    {
        std::abort();
    }
    VRANERS::SetpRenderer(nullptr);
    VRANERS::AppInit(nullptr);
    return 0;
}
