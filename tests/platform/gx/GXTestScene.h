// A small fixture for the graphics tests: console memory, a FIFO, and a
// projection that maps positions to frame-buffer pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"

inline void* GXTestAlloc(u32 size)
{
    void* p = OSAllocFromMEM2ArenaLo(size, 32);
    EXPECT_NE(p, nullptr);
    std::memset(p, 0, size);
    return p;
}

class GXScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static void* s_pFifo = GXTestAlloc(kFifoSize);
        mFifo = Start(s_pFifo, kFifoSize);
    }

    // The processor started on the ring fifo: counters reset, positions in
    // pixels, vertex colours passed through.
    static GXFifoObj* Start(void* fifo, u32 size)
    {
        GXFifoObj* obj = GXInit(fifo, size);
        GXHostResetCounters();
        const GXMtx44 ortho = {{2.0f / 640, 0, 0, -1}, {0, -2.0f / 528, 0, 1}, {0, 0, -1, -1}, {0, 0, 0, 1}};
        GXSetProjection(ortho, GX_ORTHOGRAPHIC);
        GXSetViewport(0, 0, 640, 528, 0, 1);
        GXSetScissor(0, 0, 640, 528);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(false, GX_ALWAYS, false);
        GXFlush();
        return obj;
    }

    // Vertices of format 1 given directly: a position, a colour and one pair
    // of texture coordinates, as floats and RGBA8.
    static void PositionColourTexFormat()
    {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    // A rectangle of pixels [x0, x1) × [y0, y1) at depth z in format 1, its
    // texture coordinates running 0 to st across it.
    static void TexturedQuad(float x0, float y0, float x1, float y1, u32 rgba, float z, float st)
    {
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        const float ss[4] = {0, st, st, 0}, ts[4] = {0, 0, st, st};
        for (u32 v = 0; v < 4; ++v)
        {
            GXPosition3f32(xs[v], ys[v], -z);
            GXColor1u32(rgba);
            GXTexCoord2f32(ss[v], ts[v]);
        }
        GXEnd();
    }

    // A rectangle of pixels [x0, x1) × [y0, y1) at depth z (0 near, 1 far).
    static void Quad(float x0, float y0, float x1, float y1, u32 rgba, float z = 0.5f)
    {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const float vz = -z;
        GXPosition3f32(x0, y0, vz);
        GXColor1u32(rgba);
        GXPosition3f32(x1, y0, vz);
        GXColor1u32(rgba);
        GXPosition3f32(x1, y1, vz);
        GXColor1u32(rgba);
        GXPosition3f32(x0, y1, vz);
        GXColor1u32(rgba);
        GXEnd();
    }

    // The frame buffer after everything written so far has run.
    static u32 Peek(u32 x, u32 y)
    {
        GXFlush();
        return GXHostPeekColour(x, y);
    }
    static u32 PeekDepth(u32 x, u32 y)
    {
        GXFlush();
        return GXHostPeekDepth(x, y);
    }
    static u32 Rgb(u32 x, u32 y) { return Peek(x, y) | 0xFF; }

    static constexpr u32 kFifoSize = 256 * 1024;
    GXFifoObj* mFifo = nullptr;
};
