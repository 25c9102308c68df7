// Draws a material's texture stages as a screen quad through the rasteriser,
// outside the scene's frames, and reads the picture back: for tests of what a
// texture looks like once sampled (the video-frame program, movie pictures).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"
#include "tests/shadercore/GXRecordSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace TextureDraw
{

// Draws w × h pixels at (0, 0), texture coordinates 0..1, vertex colour at
// full scale, through ProcessTextureState of the stages in `mask`. With
// `showTexture` one stage draws texture 0 as it is, for textures whose format
// sets no stages of its own.
inline void Quad(u32 mask, const EngineMaterialTextureDescriptor* list, u32 w, u32 h,
                 bool showTexture = false)
{
    SceneTest::Drawing drawing;
    GXRecord::ImmediateFifo fifo;
    // Outside a main list the shadows do not match the processor: make every
    // setter send.
    SceneShadow::Invalidate();
    SceneShadows& sh = *SceneShadows::GetSingleton();
    sh.LastMaterial_NumTexGens = sh.LastMaterial_NumTevs = -1;
    for (TexGenState& g : sh.LastPrim_TexGenState)
        g.type = 0xFF;
    for (SwapModeInfo& m : sh.LastMaterial_SwapModes)
        m.swapRasc = 0xFF;
    const GXMtx44 ortho = {{2.0f / 640, 0, 0, -1}, {0, -2.0f / 528, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetViewport(0, 0, 640, 528, 0, 1);
    GXSetScissor(0, 0, 640, 528);
    GXSetScissorBoxOffset(0, 0);
    const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumIndStages(0);
    for (u32 s = 0; s < 8; ++s)
        GXSetTevDirect(static_cast<GXTevStageID>(s));
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetColorUpdate(true);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
    if (showTexture)
    {
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }
    Scene::ProcessTextureState(mask, list, 1);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    const f32 fw = static_cast<f32>(w), fh = static_cast<f32>(h);
    const f32 corners[4][2] = {{0, 0}, {fw, 0}, {fw, fh}, {0, fh}};
    for (const auto& c : corners)
    {
        GXPosition3f32(c[0], c[1], -0.5f);
        GXColor1u32(0x808080FF);
        GXTexCoord2f32(c[0] / fw, c[1] / fh);
    }
    GXEnd();
    GXFlush();
}

// The picture's colours, 3 bytes (R, G, B) a pixel, rows top down.
inline std::vector<u8> Rgb(u32 w, u32 h)
{
    std::vector<u8> out;
    out.reserve(std::size_t(w) * h * 3);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            const u32 c = GXHostPeekColour(x, y);
            out.insert(out.end(),
                       {static_cast<u8>(c >> 24), static_cast<u8>(c >> 16), static_cast<u8>(c >> 8)});
        }
    return out;
}

inline u64 Fnv1a(const std::vector<u8>& bytes)
{
    u64 h = 0xCBF29CE484222325ull;
    for (u8 b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

namespace detail
{
inline u32 Crc(const u8* p, std::size_t n, u32 crc = 0xFFFFFFFFu)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}
inline void Chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data)
{
    const u32 n = static_cast<u32>(data.size());
    out.insert(out.end(), {u8(n >> 24), u8(n >> 16), u8(n >> 8), u8(n)});
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const u32 crc = ~Crc(out.data() + at, out.size() - at);
    out.insert(out.end(), {u8(crc >> 24), u8(crc >> 16), u8(crc >> 8), u8(crc)});
}
} // namespace detail

// An RGB picture as a PNG file (stored, uncompressed deflate blocks).
inline bool WritePng(const std::string& path, const std::vector<u8>& rgb, u32 w, u32 h)
{
    std::vector<u8> raw;
    for (u32 y = 0; y < h; ++y)
    {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rgb.begin() + std::ptrdiff_t(y) * w * 3,
                   rgb.begin() + std::ptrdiff_t(y + 1) * w * 3);
    }
    std::vector<u8> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0;)
    {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.insert(z.end(), {u8(last ? 1 : 0), u8(n), u8(n >> 8), u8(~n), u8(~n >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (last)
            break;
    }
    u32 a = 1, b = 0;
    for (u8 c : raw)
        a = (a + c) % 65521, b = (b + a) % 65521;
    const u32 adler = b << 16 | a;
    z.insert(z.end(), {u8(adler >> 24), u8(adler >> 16), u8(adler >> 8), u8(adler)});
    std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> ihdr = {u8(w >> 24), u8(w >> 16), u8(w >> 8), u8(w), u8(h >> 24),
                            u8(h >> 16), u8(h >> 8),  u8(h),      8,     2,
                            0,           0,           0};
    detail::Chunk(png, "IHDR", ihdr);
    detail::Chunk(png, "IDAT", z);
    detail::Chunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace TextureDraw
