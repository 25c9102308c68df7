// Writes animated-material ("GPR") and binding-group ("GBS") images from
// plain descriptions, as the layouts give them: header first, then the
// record arrays, then wave forms, then the strings. Fields the loader
// computes or fills at run time are written 0; a binding state's material
// hash is the name hash of the material's name unless one is given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "effects/Vraners/VranerImage.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"

namespace VranerWriter
{

struct WaveForm
{
    u32 type = 6; // SIN
    f32 base = 0.0f, phase = 0.0f, freq = 1.0f, amp = 1.0f, clampMin = 0.0f, clampMax = 1.0f;
};

struct UV
{
    u32 type = 0;
    f32 baseU = 0.0f, baseV = 0.0f, speedU = 1.0f, speedV = 1.0f, quantiseU = 0.0f, quantiseV = 0.0f;
    std::array<f32, 16> matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::optional<WaveForm> wave;
};

struct Pass
{
    std::vector<std::string> textures; // the texture count is their number
    u32 flags = 0, baseTextureFlags = 0;
    f32 duration = 1.0f, fadeIn = 0.0f, fadeOut = 0.0f, loop = 0.0f, pause = 0.0f, animSpeed = 0.0f;
    std::array<std::optional<WaveForm>, 4> waves; // ALPHA, ALPHATEST, MIPMAPBIAS, RGB
    std::vector<UV> uvs;
    u32 rgba0 = 0x80808080u, rgba1 = 0x80808080u;
    u8 cull = 0, shader = 0, rgbVrane = 0, alphaVrane = 0, mipMapBiasVrane = 0, alphaTestVrane = 0;
    u32 settingsFlags = 0x100;
    s32 layer = 0;
    u16 blendMode = 1;
    std::string layerGroup, renderRegion;
};

struct Material
{
    std::string name;
    std::vector<Pass> passes;
};

struct Binding
{
    u32 flags = 0;
    f32 crossFade = 0.0f;
    std::string var;
    std::vector<std::string> states; // material names
};

struct Group
{
    std::string baseTexture, node;
    u32 flags = 0;
    std::vector<Binding> bindings;
};

class Image
{
public:
    std::vector<u8> bytes;

    u32 Reserve(u32 n)
    {
        const u32 at = static_cast<u32>(bytes.size());
        bytes.resize(at + ((n + 3u) & ~3u), 0);
        return at;
    }
    void Put32(u32 at, u32 v) { Bytes::StoreBE32(bytes.data() + at, v); }
    void PutF(u32 at, f32 v) { Put32(at, Bytes::FloatToBits(v)); }
    void Put16(u32 at, u16 v) { Bytes::StoreBE16(bytes.data() + at, v); }
    void Put8(u32 at, u8 v) { bytes[at] = v; }
    // A string at the end; its offset from base.
    u32 String(const std::string& s, u32 base)
    {
        const u32 at = Reserve(static_cast<u32>(s.size()) + 1);
        std::copy(s.begin(), s.end(), bytes.begin() + at);
        return at - base;
    }
    u32 Wave(const WaveForm& w, u32 base)
    {
        namespace W = VranerImage::WaveForm;
        const u32 at = Reserve(W::kSize);
        Put32(at + W::kType, w.type);
        PutF(at + W::kBase, w.base);
        PutF(at + W::kPhase, w.phase);
        PutF(at + W::kFreq, w.freq);
        PutF(at + W::kAmp, w.amp);
        PutF(at + W::kClampMin, w.clampMin);
        PutF(at + W::kClampMax, w.clampMax);
        return at - base;
    }
};

inline std::vector<u8> Write(const Material& m)
{
    namespace H = VranerImage::Header;
    namespace P = VranerImage::Pass;
    namespace U = VranerImage::UV;
    Image out;
    out.Reserve(H::kSize);
    out.Put32(H::kVersion, 0x00010002u);
    out.Put32(H::kPassCount, static_cast<u32>(m.passes.size()));
    const u32 passes = m.passes.empty() ? 0 : out.Reserve(P::kSize * static_cast<u32>(m.passes.size()));
    out.Put32(H::kPasses, passes);
    for (u32 i = 0; i < m.passes.size(); ++i)
    {
        const Pass& p = m.passes[i];
        const u32 at = passes + i * P::kSize;
        out.Put32(at + P::kFlags, p.flags);
        out.Put32(at + P::kBaseTextureFlags, p.baseTextureFlags);
        out.PutF(at + P::kDuration, p.duration);
        out.PutF(at + P::kFadeInTime, p.fadeIn);
        out.PutF(at + P::kFadeOutTime, p.fadeOut);
        out.PutF(at + P::kLoopTime, p.loop);
        out.PutF(at + P::kPauseTime, p.pause);
        out.PutF(at + P::kAnimSpeed, p.animSpeed);
        out.Put32(at + P::kRGBA0, p.rgba0);
        out.Put32(at + P::kRGBA1, p.rgba1);
        out.Put8(at + P::kCullType, p.cull);
        out.Put8(at + P::kShaderType, p.shader);
        out.Put8(at + P::kTextureCount, static_cast<u8>(p.textures.size()));
        out.Put8(at + P::kUVCount, static_cast<u8>(p.uvs.size()));
        out.Put8(at + P::kRGBVrane, p.rgbVrane);
        out.Put8(at + P::kAlphaVrane, p.alphaVrane);
        out.Put8(at + P::kMipMapBiasVrane, p.mipMapBiasVrane);
        out.Put8(at + P::kAlphaTestVrane, p.alphaTestVrane);
        out.Put32(at + P::kSettingsFlags, p.settingsFlags);
        out.Put32(at + P::kLayer, static_cast<u32>(p.layer));
        out.Put16(at + P::kBlendMode, p.blendMode);
        out.Put16(at + P::kBindWidth, 256);
        out.Put16(at + P::kBindHeight, 256);
        out.Put8(at + P::kTextureMode, 4);
        out.Put8(at + P::kAlphaTestMode, 1);
        out.Put8(at + P::kZTestMode, 2);
        if (!p.uvs.empty())
        {
            const u32 uvs = out.Reserve(U::kSize * static_cast<u32>(p.uvs.size()));
            out.Put32(at + P::kUVs, uvs - at);
            for (u32 k = 0; k < p.uvs.size(); ++k)
            {
                const UV& uv = p.uvs[k];
                const u32 u = uvs + k * U::kSize;
                for (u32 e = 0; e < 16; ++e)
                    out.PutF(u + U::kMatrix + 4 * e, uv.matrix[e]);
                out.PutF(u + U::kBaseU, uv.baseU);
                out.PutF(u + U::kBaseV, uv.baseV);
                out.PutF(u + U::kSpeedU, uv.speedU);
                out.PutF(u + U::kSpeedV, uv.speedV);
                out.PutF(u + U::kQuantiseU, uv.quantiseU);
                out.PutF(u + U::kQuantiseV, uv.quantiseV);
                out.Put32(u + U::kType, uv.type);
                if (uv.wave)
                    out.Put32(u + U::kWaveForm, out.Wave(*uv.wave, at));
            }
        }
        for (u32 w = 0; w < 4; ++w)
            if (p.waves[w])
                out.Put32(at + P::kWaveForms + 4 * w, out.Wave(*p.waves[w], at));
        for (u32 j = 0; j < p.textures.size() && j < 8; ++j)
            if (!p.textures[j].empty())
                out.Put32(at + P::kTextureNames + 4 * j, out.String(p.textures[j], at));
        if (!p.layerGroup.empty())
            out.Put32(at + P::kLayerGroupName, out.String(p.layerGroup, at));
        if (!p.renderRegion.empty())
            out.Put32(at + P::kRenderRegionName, out.String(p.renderRegion, at));
    }
    if (!m.name.empty())
        out.Put32(H::kName, out.String(m.name, 0));
    return out.bytes;
}

inline std::vector<u8> Write(const Group& g)
{
    namespace H = VranerImage::GroupHeader;
    namespace B = VranerImage::Binding;
    namespace S = VranerImage::State;
    Image out;
    out.Reserve(H::kSize);
    out.Put32(H::kVersion, 0x00010000u);
    out.Put32(H::kFlags, g.flags);
    out.Put32(H::kBindingCount, static_cast<u32>(g.bindings.size()));
    const u32 bindings = g.bindings.empty() ? 0 : out.Reserve(B::kSize * static_cast<u32>(g.bindings.size()));
    out.Put32(H::kBindings, bindings);
    for (u32 i = 0; i < g.bindings.size(); ++i)
    {
        const Binding& b = g.bindings[i];
        const u32 at = bindings + i * B::kSize;
        out.Put32(at + B::kFlags, b.flags);
        out.PutF(at + B::kCrossFadeTime, b.crossFade);
        out.Put32(at + B::kStateCount, static_cast<u32>(b.states.size()));
        if (!b.var.empty())
        {
            out.Put32(at + B::kPruvoVarName, out.String(b.var, at));
            out.Put32(at + B::kPruvoVarHash, ELFHASH::BuildHash(b.var.c_str(), 0, 0));
        }
        if (b.states.empty())
            continue;
        const u32 states = out.Reserve(S::kSize * static_cast<u32>(b.states.size()));
        out.Put32(at + B::kStates, states - at);
        for (u32 k = 0; k < b.states.size(); ++k)
        {
            const u32 s = states + k * S::kSize;
            out.Put32(s + S::kVranerName, out.String(b.states[k], at));
            out.Put32(s + S::kVranerHash, ELFHASH::BuildHash(b.states[k].c_str(), 0, 0));
        }
    }
    if (!g.baseTexture.empty())
        out.Put32(H::kBaseTextureName, out.String(g.baseTexture, 0));
    if (!g.node.empty())
        out.Put32(H::kPruvoNodeName, out.String(g.node, 0));
    return out.bytes;
}

} // namespace VranerWriter
