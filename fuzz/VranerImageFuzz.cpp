// Animated-material ("GPR") and binding-group ("GBS") images, or their text
// forms, from the input (its first byte picks the kind and the form), loaded
// beside a fixed image of the other kind, applied to a slot and walked at times
// from the input, then unloaded.
// Checks: a refused image is left byte for byte as it was; the renderer is
// asked to release only what it made and not yet released; and once
// everything is unloaded nothing the renderer made is left.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "fuzz/FuzzCorpus.h"
#include "fuzz/VranerFuzzSupport.h"
#include "tests/effects/Vraners/ConsoleBlock.h"
#include "tests/effects/Vraners/VranerImageWriter.h"

namespace
{

VranerWriter::Material FixedMaterial()
{
    VranerWriter::Material m;
    m.name = "fuzz_m";
    VranerWriter::Pass p;
    p.textures = {"a", "b", "c"};
    p.flags = cVranerPass::FLAG_LOOPING | cVranerPass::FLAG_ANIM_PINGPONG | cVranerPass::FLAG_INTERFRAMEBLEND;
    p.animSpeed = 2.0f;
    p.loop = 3.0f;
    p.rgbVrane = p.alphaVrane = cVranerPass::VRANE_WAVE;
    p.waves[cVranerPass::WAVEFORM_RGB] = VranerWriter::WaveForm{};
    VranerWriter::UV uv;
    uv.type = cVranerUV::TYPE_ROTATE;
    uv.wave = VranerWriter::WaveForm{3};
    p.uvs = {uv};
    m.passes = {p};
    return m;
}

VranerWriter::Group FixedGroup()
{
    VranerWriter::Group g;
    g.baseTexture = "fuzz_t";
    g.node = "hand_bone";
    g.bindings = {{cVranerBinding::FLAG_CROSSFADE, 0.5f, "STATE", {"fuzz_m", "other", "fuzz_m"}}};
    return g;
}

// Text forms of a material and a group, as seeds of the text inputs.
const char kMaterialText[] =
    "< VRANER name = \"fuzz_m\" >\n{\nNAME = fuzz_m\n"
    "< VRANER_PASS name = \"p\" >\n{\nTEXTURECOUNT = 2\nTEXTURE0 = a\n"
    "TEXTURE1 = b\nBLENDMODE = SRCALPHA_ADD\nRGBA0 = 16, 32, 48, 64\nFLAG_LOOPING = 1\n"
    "< VRANER_UV name = \"uv\" >\n{\nTYPE = SCROLL\nBASEU = 0.5\n"
    "< WAVEFORM name = \"UV\" >\n{\nTYPE = SAW\nAMP = 2\n}\n}\n"
    "< WAVEFORM name = \"RGB\" >\n{\nFREQ = 4\n}\n}\n}\n";
const char kGroupText[] =
    "< VRANER_BINDGROUP name = \"g\" >\n{\nBASE_TEXTURE = fuzz_t\nPRUVO_NODE = hand_bone\n"
    "< VRANER_BINDING name = \"b\" >\n{\nPRUVO_VAR = STATE\nFLAG_CROSSFADE = 1\n"
    "CROSSFADETIME = 0.5\n< VRANER_STATE name = \"0\" >\n{\nVRANER = fuzz_m\n}\n"
    "< VRANER_STATE name = \"1\" >\n{\nVRANER = other\n}\n}\n}\n";

std::vector<u8> TextSeed(u8 kind, const char* text)
{
    std::vector<u8> seed{kind};
    seed.insert(seed.end(), text, text + std::strlen(text));
    return seed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<u8> material = VranerWriter::Write(FixedMaterial());
    std::vector<u8> group = VranerWriter::Write(FixedGroup());
    material.insert(material.begin(), 0);
    group.insert(group.begin(), 1);
    SeedEmptyCorpus(FuzzCorpusFolder(*argc, *argv),
                    {material, group, TextSeed(4, kMaterialText), TextSeed(5, kGroupText)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool s_Started =
        TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096) || true;
    (void)s_Started;
    CheckingVranerRenderer renderer;
    VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
    VRANERS::SetpRenderer(&renderer);
    const bool isGroup = (data[0] & 1) != 0;
    const bool isText = (data[0] & 4) != 0;
    const std::vector<u8> input(data + 1, data + size);
    VranerTest::Block fuzzed(input);
    VranerTest::Block fixed(isGroup ? VranerWriter::Write(FixedMaterial())
                                    : VranerWriter::Write(FixedGroup()));
    if (isGroup)
        (void)VRANERS::VranerBinLoad(fixed.data(), fixed.size());
    else
        (void)VRANERS::BindGroupBinLoad(fixed.data(), fixed.size());
    cVraner* textMaterial = nullptr;
    cVranerBindGroup* textGroup = nullptr;
    bool loaded = false;
    if (isText)
    {
        // The text is read in place: a copy of exactly its bytes.
        const char* text = reinterpret_cast<const char*>(fuzzed.data());
        const u32 length = static_cast<u32>(input.size());
        u32 position = 0;
        if (isGroup)
            textGroup = VRANERS::BindGroupTextLoad(text, length);
        else
            textMaterial = VRANERS::VranerTextLoad(text, length, position);
        if (position > length)
            std::abort();
        loaded = textGroup != nullptr || textMaterial != nullptr;
    }
    else
    {
        loaded = isGroup ? VRANERS::BindGroupBinLoad(fuzzed.data(), fuzzed.size()) != nullptr
                         : VRANERS::VranerBinLoad(fuzzed.data(), fuzzed.size()) != nullptr;
    }
    if (!loaded && (input.empty() ? 0 : std::memcmp(fuzzed.data(), input.data(), input.size())) != 0)
        std::abort();
    // A slot of the group's texture (the fixed group's, or the first byte's
    // pick of the fuzzed one) walked at a few times and values.
    const cVranerBindGroup* g = VRANERS::GetpBindGroups();
    const char* texture =
        g != nullptr && g->GetpBaseTextureName() != nullptr ? g->GetpBaseTextureName() : "fuzz_t";
    const u16 slot =
        VRANERS::TextureRegister(texture, "WORLD", 0, 0, data[0] >> 1 & 1, nullptr, 0.0f, false, nullptr);
    VRANERS::TexturePostRegister(slot);
    for (u32 i = 0; i < 8; ++i)
    {
        renderer.value = i < input.size() ? input[input.size() - 1 - i] % 4 : i;
        cVranerIterator it;
        (void)it.Init(slot, cTime(4000u + 1500u * i), nullptr);
        for (u32 n = 0; n < 64 && it.PassBuild(); ++n)
        {
        }
    }
    VRANERS::TextureUnRegister(slot);
    if (textMaterial != nullptr)
        VRANERS::VranerUnLoad(textMaterial);
    if (textGroup != nullptr)
        VRANERS::BindGroupUnLoad(textGroup);
    VRANERS::VranerBinUnLoad(isGroup ? fixed.data() : fuzzed.data());
    VRANERS::BindGroupBinUnLoad(isGroup ? fuzzed.data() : fixed.data());
    if (VRANERS::GetpVraners() != nullptr || VRANERS::GetpBindGroups() != nullptr ||
        !renderer.materials.empty() || !renderer.textures.empty())
        std::abort();
    VRANERS::SetpRenderer(nullptr);
    VRANERS::AppInit(nullptr);
    return 0;
}
