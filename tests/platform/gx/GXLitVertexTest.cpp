// Lit vertices drawn one after another with the lights, the channel controls
// and the normal matrix changed between draws, in runs of draws and inside a
// display list: the pixels are pinned to what lighting every vertex by the
// general rule gave, so a light left out or taken twice, a diffuse or
// attenuation function taken for another, a colour or alpha lit as the other
// part, or a vertex given what an earlier vertex of the same normal was given
// where its own colour or position says otherwise, shows.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
void StoreBe32(u8* p, u32 v)
{
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

u32 FloatBits(float f)
{
    u32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

// Every pixel of the area the draws cover, hashed in order.
u64 HashArea(u32 width, u32 height)
{
    u64 h = 1469598103934665603ull;
    for (u32 y = 0; y < height; ++y)
    {
        for (u32 x = 0; x < width; ++x)
        {
            h = (h ^ GXHostPeekColour(x, y)) * 1099511628211ull;
        }
    }
    return h;
}

// The first and third differ only in z.
constexpr float kNormals[4][3] = {
    {0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 0.8f}, {0.0f, 0.0f, -1.0f}, {-0.3f, 0.4f, 2.0f}};

class GXLitVertices : public GXScene
{
protected:
    // Position, normal and colour given directly.
    static void LitFormat()
    {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    }

    // A 16-pixel square at cell (column, row), its corners' normals apart or
    // shared by the first two corners and by the last two (the last two's
    // the first corner's when apart); with shaded, its corners' colours apart
    // too.
    static void LitQuad(u32 column, u32 row, u32 rgba, bool shared = false, bool shaded = false)
    {
        const float x = float(column * 16), y = float(row * 16);
        const float corners[4][2] = {{x, y}, {x + 16, y}, {x + 16, y + 16}, {x, y + 16}};
        GXBegin(GX_QUADS, GX_VTXFMT2, 4);
        for (u32 i = 0; i < 4; ++i)
        {
            const u32 n = shared ? (i < 2 ? 2 : 0) : i;
            GXPosition3f32(corners[i][0], corners[i][1], -0.5f - 0.1f * float(i));
            GXNormal3f32(kNormals[n][0], kNormals[n][1], kNormals[n][2]);
            GXColor1u32(shaded ? rgba ^ (i * 0x30186000u) : rgba);
        }
        GXEnd();
    }

    // The same square as display-list bytes, after a load of light 1's colour.
    static u32 WriteListQuad(u8* at, u32 column, u32 row, u32 rgba, u32 lightColour)
    {
        u8* p = at;
        *p++ = 0x10; // transform register load, one word
        StoreBe32(p, (0u << 16) | (0x0600u + 16 + 3));
        p += 4;
        StoreBe32(p, lightColour);
        p += 4;
        *p++ = u8(u32{GX_QUADS} | u32{GX_VTXFMT2});
        *p++ = 0;
        *p++ = 4;
        const float x = float(column * 16), y = float(row * 16);
        const float corners[4][2] = {{x, y}, {x + 16, y}, {x + 16, y + 16}, {x, y + 16}};
        for (u32 i = 0; i < 4; ++i)
        {
            const float v[6] = {corners[i][0],  corners[i][1],  -0.5f - 0.1f * float(i),
                                kNormals[i][0], kNormals[i][1], kNormals[i][2]};
            for (float f : v)
            {
                StoreBe32(p, FloatBits(f));
                p += 4;
            }
            StoreBe32(p, rgba);
            p += 4;
        }
        return u32(p - at);
    }
};

struct LightSetUp
{
    float mPos[3];
    float mDir[3];
    float mAttn[6];
    GXColor mColour;
};

// Point, spot and specular lights, spread over both groups of four.
const LightSetUp kLights[8] = {
    {{40.0f, 20.0f, 60.0f}, {0, 0, -1}, {1, 0, 0, 1, 0, 0}, {0xC0, 0x80, 0x40, 0xFF}},
    {{-30.0f, 90.0f, 10.0f}, {0, 0, -1}, {1, 0, 0, 1, 0.01f, 0.0005f}, {0x20, 0xA0, 0x60, 0x80}},
    {{50.0f, 40.0f, 30.0f}, {0.2f, 0.1f, -0.97f}, {-2.0f, 1.5f, 1.5f, 1, 0.02f, 0}, {0xFF, 0xFF, 0x80, 0x40}},
    {{0, 0, 1.0e5f}, {0.3f, 0.3f, 0.9f}, {0, 0, 1, 1, 0, 0.5f}, {0x80, 0x40, 0xFF, 0xFF}},
    {{100.0f, -50.0f, 80.0f},
     {0, 0.6f, 0.8f},
     {0.5f, 0.25f, 0.25f, 0.5f, 0.25f, 0.25f},
     {0x60, 0x60, 0x60, 0x60}},
    {{10.0f, 10.0f, 5.0f}, {0, 0, -1}, {1, 0, 0, 0.5f, 0.05f, 0.001f}, {0xFF, 0x20, 0x20, 0xFF}},
    {{60.0f, 60.0f, -20.0f}, {-0.5f, -0.5f, 0.7f}, {0, 2.0f, -1.0f, 1, 0, 0}, {0x10, 0xFF, 0x10, 0xA0}},
    {{0, 0, 0}, {0, 0, 1}, {1, 0, 0, 1, 0, 0}, {0x40, 0x40, 0xFF, 0x20}},
};

void LoadLight(u32 i, const LightSetUp& l)
{
    GXLightObj o{};
    GXInitLightColor(&o, l.mColour);
    GXInitLightPos(&o, l.mPos[0], l.mPos[1], l.mPos[2]);
    GXInitLightDir(&o, l.mDir[0], l.mDir[1], l.mDir[2]);
    GXInitLightAttn(&o, l.mAttn[0], l.mAttn[1], l.mAttn[2], l.mAttn[3], l.mAttn[4], l.mAttn[5]);
    GXLoadLightObjImm(&o, GXLightID(1u << i));
}

struct LitDraw
{
    u32 mLights;
    GXDiffuseFn mDiffuse;
    GXAttnFn mAttn;
    bool mAlphaLit;
    GXColorSrc mMaterial;
    u32 mChannel; // the channel the stage passes on
    GXColorSrc mAmbient = GX_SRC_REG;
    u32 mAlphaLights = 0; // alpha's own lights (0: colour's)
};
} // namespace

// The table's draws in order on one and on eight drawing threads: between
// them only what the row says changes, and every few rows a light, the
// material or the normal matrix is written while the controls stay; each pass
// draws its squares with corners' normals and colours apart or shared.
TEST_F(GXLitVertices, AreLitAsTheGeneralRuleLightsThem)
{
    const LitDraw draws[] = {
        {0x01, GX_DF_CLAMP, GX_AF_NONE, true, GX_SRC_REG, 0},
        {0x0F, GX_DF_CLAMP, GX_AF_NONE, false, GX_SRC_VTX, 0},
        {0x0F, GX_DF_SIGN, GX_AF_SPOT, true, GX_SRC_REG, 0},
        {0x24, GX_DF_CLAMP, GX_AF_SPOT, true, GX_SRC_VTX, 0},
        {0x10, GX_DF_NONE, GX_AF_SPEC, true, GX_SRC_REG, 1},
        {0xF0, GX_DF_NONE, GX_AF_SPEC, false, GX_SRC_VTX, 1},
        {0x08, GX_DF_NONE, GX_AF_SPEC, true, GX_SRC_REG, 0},
        {0xFF, GX_DF_NONE, GX_AF_SPOT, true, GX_SRC_REG, 0},
        {0x00, GX_DF_CLAMP, GX_AF_NONE, true, GX_SRC_VTX, 0},
        {0xC3, GX_DF_SIGN, GX_AF_NONE, true, GX_SRC_REG, 1},
        // The vertex colour (channel 0's) as ambient or material, with terms
        // that read only the normal; spotlights alone; alpha lit apart.
        {0x02, GX_DF_NONE, GX_AF_SPEC, false, GX_SRC_REG, 0, GX_SRC_VTX},
        {0x81, GX_DF_NONE, GX_AF_NONE, true, GX_SRC_VTX, 0},
        {0x10, GX_DF_NONE, GX_AF_SPEC, true, GX_SRC_VTX, 0, GX_SRC_VTX},
        {0x7E, GX_DF_SIGN, GX_AF_SPEC, false, GX_SRC_REG, 0, GX_SRC_VTX},
        {0x04, GX_DF_NONE, GX_AF_SPOT, true, GX_SRC_REG, 0},
        {0x20, GX_DF_NONE, GX_AF_SPOT, true, GX_SRC_VTX, 1},
        {0x0F, GX_DF_CLAMP, GX_AF_NONE, true, GX_SRC_REG, 0, GX_SRC_REG, 0x10},
        {0x08, GX_DF_NONE, GX_AF_SPEC, true, GX_SRC_VTX, 0, GX_SRC_VTX, 0x06},
        {0x11, GX_DF_SIGN, GX_AF_SPOT, true, GX_SRC_REG, 1, GX_SRC_REG, 0xE0},
    };
    const GXMtx34 normalMatrices[2] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
                                       {{0.8f, 0.6f, 0, 0}, {-0.6f, 0.8f, 0, 0}, {0, 0, 2.0f, 0}}};
    static u8* s_pList = static_cast<u8*>(GXTestAlloc(4096));
    u64 hashes[2] = {};
    const u32 threads[2] = {1, 8};
    for (u32 run = 0; run < 2; ++run)
    {
        GXHostSetThreads(threads[run]);
        mFifo = Start(GXGetFifoBase(mFifo), kFifoSize);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetDither(false);
        LitFormat();
        GXSetNumChans(2);
        for (u32 i = 0; i < 8; ++i)
        {
            LoadLight(i, kLights[i]);
        }
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x10, 0x20, 0x30, 0x40});
        GXSetChanAmbColor(GX_COLOR1A1, GXColor{0x08, 0x08, 0x08, 0x08});
        GXSetChanMatColor(GX_COLOR0A0, GXColor{0xF0, 0xE0, 0xD0, 0xC0});
        GXSetChanMatColor(GX_COLOR1A1, GXColor{0xFF, 0xFF, 0xFF, 0xFF});
        u32 row = 0;
        for (u32 pass = 0; pass < 3; ++pass)
        {
            u32 column = 0;
            for (const LitDraw& d : draws)
            {
                // The other channel unlit: what lighting needs is this row's.
                GXSetChanCtrl(d.mChannel ? GX_COLOR0A0 : GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_VTX, 0,
                              GX_DF_NONE, GX_AF_NONE);
                const GXChannelID colour = d.mChannel ? GX_COLOR1 : GX_COLOR0;
                const GXChannelID alpha = d.mChannel ? GX_ALPHA1 : GX_ALPHA0;
                GXSetChanCtrl(colour, true, d.mAmbient, d.mMaterial, d.mLights, d.mDiffuse, d.mAttn);
                GXSetChanCtrl(alpha, d.mAlphaLit, d.mAmbient, d.mMaterial,
                              d.mAlphaLights != 0 ? d.mAlphaLights : d.mLights, d.mDiffuse, d.mAttn);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL,
                              d.mChannel ? GX_COLOR1A1 : GX_COLOR0A0);
                LitQuad(column, row, 0x9070B0E0u, pass == 1, pass == 2);
                // Something lighting reads, written with the controls left
                // as they are: the next square is drawn with them. Each write
                // changes what it writes (a light is moved further and given
                // another colour each pass; the material of the channel lit
                // is another column's than it held).
                if (column % 3 == pass)
                {
                    LightSetUp moved = kLights[column % 8];
                    moved.mPos[0] += 25.0f * float(pass + 1);
                    moved.mColour.g = u8(moved.mColour.g ^ (0x5A + 0x11 * pass));
                    LoadLight(column % 8, moved);
                }
                else if (column % 3 == (pass + 1) % 3)
                {
                    GXSetChanMatColor(d.mChannel ? GX_COLOR1A1 : GX_COLOR0A0,
                                      GXColor{u8(0x80 + column * 8), 0xE0, 0x60, 0xC0});
                }
                else
                {
                    GXLoadNrmMtxImm(normalMatrices[column % 2], GX_PNMTX0);
                }
                LitQuad(column, row + 1, 0x9070B0E0u, pass != 1, pass != 0);
                ++column;
            }
            row += 2;
        }
        // Stretches of squares with nothing between them (on eight threads
        // drawn as runs), their corners' normals shared and colours apart: a
        // specular channel's material and ambient from the registers, then
        // from the vertex.
        for (u32 stretch = 0; stretch < 2; ++stretch)
        {
            const GXColorSrc src = stretch == 0 ? GX_SRC_REG : GX_SRC_VTX;
            GXSetChanCtrl(GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
            GXSetChanCtrl(GX_COLOR0, true, src, src, 0x12, GX_DF_NONE, GX_AF_SPEC);
            GXSetChanCtrl(GX_ALPHA0, true, GX_SRC_VTX, src, 0x12, GX_DF_NONE, GX_AF_SPEC);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            for (u32 k = 0; k < 40; ++k)
            {
                LitQuad(k % 10, row + k / 10, 0x30507090u + k * 0x05030100u, true, true);
            }
            row += 4;
        }
        // A display list of lit squares, each after a load of a light's
        // colour and nothing else.
        GXSetChanCtrl(GX_COLOR0, true, GX_SRC_REG, GX_SRC_VTX, 0x0F, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetChanCtrl(GX_ALPHA0, true, GX_SRC_REG, GX_SRC_VTX, 0x0F, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        u32 size = 0;
        for (u32 column = 0; column < 10; ++column)
        {
            size += WriteListQuad(s_pList + size, column, row, 0xFFFFFFFFu, 0x10203040u * (column + 1));
        }
        while (size % 32 != 0)
        {
            s_pList[size++] = 0; // no-operation
        }
        GXCallDisplayList(s_pList, size);
        GXFlush();
        hashes[run] = HashArea(304, (row + 1) * 16);
    }
    GXHostSetThreads(0);
    EXPECT_EQ(hashes[0], hashes[1]);
    // The hash the lighting gave before its per-draw set-up and memo (the
    // general per-vertex loop); renewed only with a change to the table.
    EXPECT_EQ(hashes[0], 17666174056553594460ull);
}
