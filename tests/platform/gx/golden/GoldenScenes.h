// Small scenes with pinned frame hashes, shared by the tests and the graphics
// benchmark. Each draws into the embedded frame buffer and copies the frame to
// an external frame buffer (YCbCr 4:2:2, width × height × 2 bytes); the hash is
// the video interface's frame hash of that picture. Each hash stands beside
// the PNG of its picture in this folder.
#pragma once

#include <cmath>
#include <cstring>

#include "platform/gx/GX.h"

namespace GoldenScenes
{
struct Scene
{
    const char* mName;
    u32 mWidth, mHeight;
    u64 mHash;
    // Draws the frame into xfb; scratch is console memory for textures
    // (kScratchBytes, 32-byte aligned).
    void (*mDraw)(u8* xfb, u8* scratch);
};

// The checker and the ramp, then a mip-mapped 32 × 32 texture (MakeMipTexture).
inline constexpr u32 kMipOffset = 64 * 64 * 2 + 64 * 64;
inline constexpr u32 kMipBytes = 2048 + 512 + 128 + 32 + 32 + 32;
inline constexpr u32 kScratchBytes = kMipOffset + kMipBytes;

inline void Setup2D(u32 w, u32 h)
{
    const GXMtx44 ortho = {
        {2.0f / float(w), 0, 0, -1}, {0, -2.0f / float(h), 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetViewport(0, 0, float(w), float(h), 0, 1);
    GXSetScissor(0, 0, w, h);
    GXSetScissorBoxOffset(0, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{20, 30, 60, 0}, 0xFFFFFF);
}

inline void CopyOut(u8* xfb, u32 w, u32 h, u32 top)
{
    GXSetDispCopySrc(0, 0, u16(w), u16(h));
    GXSetDispCopyDst(u16(w), u16(h));
    GXSetDispCopyYScale(1.0f);
    GXCopyDisp(xfb + top * w * 2, true);
    GXDrawDone();
}

// Clears the frame buffer to the copy-clear colour (a copy that clears).
inline void Clear(u8* xfb, u32 w, u32 h)
{
    CopyOut(xfb, w, h, 0);
}

inline void Triangles(u8* xfb, u8*)
{
    const u32 w = 64, h = 48;
    Setup2D(w, h);
    Clear(xfb, w, h);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
    GXPosition3f32(4, 4, -0.5f);
    GXColor1u32(0xFF2020FF);
    GXPosition3f32(60, 10, -0.5f);
    GXColor1u32(0x20FF20FF);
    GXPosition3f32(20, 44, -0.5f);
    GXColor1u32(0x2020FFFF);
    GXPosition3f32(30, 2, -0.25f);
    GXColor1u32(0xFFFFFF60);
    GXPosition3f32(62, 40, -0.25f);
    GXColor1u32(0xFFFF0060);
    GXPosition3f32(8, 30.5f, -0.25f);
    GXColor1u32(0x00FFFFC0);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition3f32(40, 20, -0.75f); // behind the first triangle
    GXColor1u32(0xFFFFFFFF);
    GXPosition3f32(56, 20, -0.75f);
    GXColor1u32(0xFFFFFFFF);
    GXPosition3f32(40, 46, -0.75f);
    GXColor1u32(0x000000FF);
    GXPosition3f32(56, 46, -0.75f);
    GXColor1u32(0x000000FF);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    CopyOut(xfb, w, h, 0);
}

// Vertices of a position, a colour and one texture coordinate pair, all in
// the vertex (coordinates of comp with frac fraction bits).
inline void TexturedVertices(GXCompType comp, u8 frac)
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, comp, frac);
}

// Two textures in scratch: a 64 × 64 RGB565 checker and a 64 × 64 I8 ramp,
// written in tiled order.
inline void MakeTextures(u8* scratch)
{
    u8* checker = scratch;
    u8* ramp = scratch + 64 * 64 * 2;
    for (u32 y = 0; y < 64; ++y)
    {
        for (u32 x = 0; x < 64; ++x)
        {
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            const u16 v = on ? 0xFFE0 : 0x401F; // yellow, blue
            u8* p = checker + ((y / 4) * 16 + x / 4) * 32 + (y % 4) * 8 + (x % 4) * 2;
            p[0] = u8(v >> 8);
            p[1] = u8(v);
            ramp[((y / 4) * 8 + x / 8) * 32 + (y % 4) * 8 + x % 8] = u8((x + y) * 2);
        }
    }
}

// Three stages: checker × vertex colour, × 2 with the ramp, then a constant
// tint by the ramp's alpha.
inline void ThreeStages(u8* scratch, GXTexFilter filter)
{
    GXTexObj checker, ramp;
    GXInitTexObj(&checker, scratch, 64, 64, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, false);
    GXInitTexObjLOD(&checker, filter, filter, 0, 0, 0, false, false, GX_ANISO_1);
    GXInitTexObj(&ramp, scratch + 64 * 64 * 2, 64, 64, GX_TF_I8, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&ramp, filter, filter, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&checker, GX_TEXMAP0);
    GXLoadTexObj(&ramp, GX_TEXMAP1);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(3);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevKColor(GX_KCOLOR0, GXColor{255, 64, 0, 255});
    GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_K0);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_CPREV, GX_CC_KONST, GX_CC_APREV, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    TexturedVertices(GX_S16, 12);
}

inline void TexQuad(float x0, float y0, float x1, float y1, s16 s0, s16 t0, s16 s1, s16 t1, u32 rgba)
{
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, -0.5f);
    GXColor1u32(rgba);
    GXTexCoord2s16(s0, t0);
    GXPosition3f32(x1, y0, -0.5f);
    GXColor1u32(rgba);
    GXTexCoord2s16(s1, t0);
    GXPosition3f32(x1, y1, -0.5f);
    GXColor1u32(rgba);
    GXTexCoord2s16(s1, t1);
    GXPosition3f32(x0, y1, -0.5f);
    GXColor1u32(rgba);
    GXTexCoord2s16(s0, t1);
}

inline void Textured(u8* xfb, u8* scratch)
{
    const u32 w = 64, h = 48;
    Setup2D(w, h);
    Clear(xfb, w, h);
    MakeTextures(scratch);
    ThreeStages(scratch, GX_LINEAR);
    GXSetZMode(false, GX_ALWAYS, false);
    TexQuad(2, 2, 62, 46, 0, 0, 4096, 4096, 0xFFFFFFFF);
    TexQuad(10, 10, 40, 30, -2048, 0, 8192, 6144, 0x80FF80FF); // repeat and magnify less
    CopyOut(xfb, w, h, 0);
}

// The board-sized scene: 1,000 textured quads, 3 stages, drawn in 2 tiles of
// 512 × 224 at 512 × 448 (nearest texels and few colours keep its PNG small).
inline void Board(u8* xfb, u8* scratch)
{
    const u32 w = 512, h = 448, tileH = 224;
    MakeTextures(scratch);
    Setup2D(w, h);
    CopyOut(xfb, w, tileH, 0); // clears the frame buffer
    for (u32 tile = 0; tile < 2; ++tile)
    {
        Setup2D(w, h);
        GXSetScissor(0, tile * tileH, w, tileH);
        GXSetScissorBoxOffset(0, s32(tile * tileH));
        ThreeStages(scratch, GX_NEAR);
        GXSetZMode(false, GX_ALWAYS, false);
        for (u32 i = 0; i < 1000; ++i)
        {
            const float x = float((i * 97) % 480), y = float((i * 61) % 420);
            const float size = float(16 + (i * 13) % 48);
            static constexpr u32 kColours[4] = {0xFFFFFFFF, 0x80FF80FF, 0xFF8080FF, 0x8080FFFF};
            const u32 colour = kColours[i % 4];
            const s16 span = s16(size * 64.0f); // one texel a pixel
            TexQuad(x, y, x + size, y + size * 0.75f, 0, 0, span, s16(span * 3 / 4), colour);
        }
        GXSetDispCopySrc(0, 0, u16(w), u16(tileH));
        GXSetDispCopyDst(u16(w), u16(tileH));
        GXSetDispCopyYScale(1.0f);
        GXCopyDisp(xfb + tile * tileH * w * 2, true);
        GXDrawDone();
    }
}

// A 32 × 32 RGB565 texture with its five smaller levels after it, each level
// a checker of its own two colours, so the levels a sample mixes show.
inline void MakeMipTexture(u8* scratch)
{
    static constexpr u16 kColours[6][2] = {{0xF800, 0xFFFF}, {0x07E0, 0x0000}, {0x001F, 0xFFE0},
                                           {0xF81F, 0x07FF}, {0x8410, 0xFC00}, {0x4208, 0x4208}};
    u8* level = scratch + kMipOffset;
    for (u32 l = 0, size = 32; l < 6; ++l, size /= 2)
    {
        const u32 blocks = (size + 3) / 4;
        for (u32 y = 0; y < size; ++y)
        {
            for (u32 x = 0; x < size; ++x)
            {
                const u16 v = kColours[l][((x / 2) + (y / 2)) % 2];
                u8* p = level + ((y / 4) * blocks + x / 4) * 32 + (y % 4) * 8 + (x % 4) * 2;
                p[0] = u8(v >> 8);
                p[1] = u8(v);
            }
        }
        level += blocks * blocks * 32;
    }
}

// A floor seen in perspective, mip-mapped (trilinear), its vertex colours
// varying, in fog, depth-tested; over it half-transparent quads: the ramp read
// as a 48 × 40 mirrored image (a size the bilinear lanes leave to the
// one-pixel way), the alpha test refusing its faint end, and a clamped copy
// of the checker with a compare stage.
inline void Surfaces(u8* xfb, u8* scratch)
{
    const u32 w = 64, h = 48;
    Setup2D(w, h);
    Clear(xfb, w, h);
    MakeTextures(scratch);
    MakeMipTexture(scratch);
    GXTexObj mip;
    GXInitTexObj(&mip, scratch + kMipOffset, 32, 32, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, true);
    GXInitTexObjLOD(&mip, GX_LIN_MIP_LIN, GX_LINEAR, 0, 5, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&mip, GX_TEXMAP0);
    const GXMtx44 persp = {
        {1.5f, 0, 0, 0}, {0, 2.0f, 0, 0}, {0, 0, -1.0f / 9.0f, -10.0f / 9.0f}, {0, 0, -1, 0}};
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetFog(GX_FOG_PERSP_EXP, 4.0f, 24.0f, 1.0f, 10.0f, GXColor{90, 100, 120, 255});
    TexturedVertices(GX_F32, 0);
    static constexpr float kFloor[4][3] = {{-4, -1, -1.2f}, {4, -1, -1.2f}, {4, -1, -9.5f}, {-4, -1, -9.5f}};
    static constexpr float kFloorTex[4][2] = {{0, 0}, {16, 0}, {16, 24}, {0, 24}};
    static constexpr u32 kFloorColours[4] = {0xFFFFFFFF, 0xFFC080FF, 0x80C0FFFF, 0xFFFFFFFF};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (u32 i = 0; i < 4; ++i)
    {
        GXPosition3f32(kFloor[i][0], kFloor[i][1], kFloor[i][2]);
        GXColor1u32(kFloorColours[i]);
        GXTexCoord2f32(kFloorTex[i][0], kFloorTex[i][1]);
    }
    GXSetFog(GX_FOG_NONE, 0, 1, 0, 1, GXColor{0, 0, 0, 0});
    // The ramp, mirrored, blended, its faint end refused by the alpha test.
    Setup2D(w, h);
    GXTexObj ramp;
    GXInitTexObj(&ramp, scratch + 64 * 64 * 2, 48, 40, GX_TF_I8, GX_MIRROR, GX_MIRROR, false);
    GXInitTexObjLOD(&ramp, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&ramp, GX_TEXMAP1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_GREATER, 40, GX_AOP_AND, GX_ALWAYS, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    static constexpr float kQuad[4][2] = {{4, 4}, {36, 6}, {34, 30}, {6, 26}};
    static constexpr float kQuadTex[4][2] = {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}};
    for (u32 i = 0; i < 4; ++i)
    {
        GXPosition3f32(kQuad[i][0], kQuad[i][1], -0.5f);
        GXColor1u32(i % 2 ? 0xFFE0A0C0 : 0xA0E0FFFF);
        GXTexCoord2f32(kQuadTex[i][0], kQuadTex[i][1]);
    }
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    // The checker clamped, its red channel compared with a register's: where
    // it is greater the stage adds the vertex colour.
    GXTexObj checker;
    GXInitTexObj(&checker, scratch, 64, 64, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&checker, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&checker, GX_TEXMAP2);
    GXSetTevColor(GX_TEVREG0, GXColor{128, 128, 128, 255});
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP2, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_TEXC, GX_CC_C0, GX_CC_RASC, GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_COMP_R8_GT, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    static constexpr float kPanel[4][2] = {{30, 20}, {62, 18}, {60, 46}, {28, 44}};
    static constexpr float kPanelTex[4][2] = {{-0.2f, -0.2f}, {1.2f, -0.2f}, {1.2f, 1.2f}, {-0.2f, 1.2f}};
    for (u32 i = 0; i < 4; ++i)
    {
        GXPosition3f32(kPanel[i][0], kPanel[i][1], -0.5f);
        GXColor1u32(i < 2 ? 0x40206090 : 0x20402090);
        GXTexCoord2f32(kPanelTex[i][0], kPanelTex[i][1]);
    }
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    CopyOut(xfb, w, h, 0);
}

inline void ColouredVertices()
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(false, GX_ALWAYS, false);
}

// Lines of widths 1 to 4 pixels fanning out from a corner (colours blended
// along each), a strip round the edge and half-transparent crossing lines.
inline void Lines(u8* xfb, u8*)
{
    const u32 w = 64, h = 48;
    Setup2D(w, h);
    Clear(xfb, w, h);
    ColouredVertices();
    static constexpr float kEnds[8][2] = {{59, 3},     {58, 11.5f}, {54.5f, 19.7f}, {49.2f, 26.8f},
                                          {42, 32.2f}, {35, 38.5f}, {24.5f, 42.7f}, {13, 45}};
    for (u32 i = 0; i < 8; ++i)
    {
        GXSetLineWidth(u8(6 + 3 * i), 0);
        GXBegin(GX_LINES, GX_VTXFMT0, 2);
        GXPosition3f32(3, 3, -0.5f);
        GXColor1u32(0xFF2020FF);
        GXPosition3f32(kEnds[i][0], kEnds[i][1], -0.5f);
        GXColor1u32(0x20FF40FF);
    }
    GXSetLineWidth(6, 0);
    GXBegin(GX_LINESTRIP, GX_VTXFMT0, 5);
    const float edge[5][2] = {{1.5f, 1.5f}, {62.5f, 1.5f}, {62.5f, 46.5f}, {1.5f, 46.5f}, {1.5f, 1.5f}};
    for (const auto& p : edge)
    {
        GXPosition3f32(p[0], p[1], -0.5f);
        GXColor1u32(0xFFFFFFFF);
    }
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetLineWidth(15, 0);
    GXBegin(GX_LINES, GX_VTXFMT0, 4);
    GXPosition3f32(8, 44, -0.5f);
    GXColor1u32(0x4060FF90);
    GXPosition3f32(60, 10, -0.5f);
    GXColor1u32(0x4060FF90);
    GXPosition3f32(20, 10, -0.5f);
    GXColor1u32(0xFFFF0090);
    GXPosition3f32(50, 44, -0.5f);
    GXColor1u32(0xFFFF0090);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    CopyOut(xfb, w, h, 0);
}

// Rows of points of sizes 1 to 6 pixels, whole and half-pixel centres, some
// half-transparent over a band.
inline void Points(u8* xfb, u8*)
{
    const u32 w = 64, h = 48;
    Setup2D(w, h);
    Clear(xfb, w, h);
    ColouredVertices();
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float band[4][2] = {{0, 30}, {64, 30}, {64, 40}, {0, 40}};
    for (const auto& p : band)
    {
        GXPosition3f32(p[0], p[1], -0.5f);
        GXColor1u32(0x808080FF);
    }
    for (u32 size = 1; size <= 6; ++size)
    {
        GXSetPointSize(u8(6 * size), 0);
        const float x = float(5 + (size - 1) * 10);
        GXBegin(GX_POINTS, GX_VTXFMT0, 2);
        GXPosition3f32(x, 6, -0.5f);
        GXColor1u32(0xFF000000u | (size * 40) << 16 | 0xFF);
        GXPosition3f32(x + 0.5f, 18.5f, -0.5f);
        GXColor1u32(0x00FF0000u | (size * 40) << 8 | 0xFF);
    }
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetPointSize(27, 0);
    GXBegin(GX_POINTS, GX_VTXFMT0, 6);
    for (u32 i = 0; i < 6; ++i)
    {
        GXPosition3f32(float(6 + i * 10) + 0.25f, 35.0f + float(i % 2) * 3.0f, -0.5f);
        GXColor1u32(0x2040FF80);
    }
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    CopyOut(xfb, w, h, 0);
}

inline constexpr Scene kScenes[] = {
    {"triangles", 64, 48, 0xda7a99faa6ec87b8ull, &Triangles},
    {"textured", 64, 48, 0x2eceb452ceef9ad7ull, &Textured},
    {"board", 512, 448, 0x9e33059beb35a5b8ull, &Board},
    {"lines", 64, 48, 0xfb0842c6bd953757ull, &Lines},
    {"points", 64, 48, 0x89db34e3709cced1ull, &Points},
    {"surfaces", 64, 48, 0xf11ed98660df3120ull, &Surfaces},
};
} // namespace GoldenScenes
