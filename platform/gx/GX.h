// The console's graphics library on the host.
//
// Every state call encodes commands into the current write FIFO, a ring in
// console memory, in the graphics processor's command format (GXCommands.h).
// The host's processor stand-in decodes what was written when it is flushed
// (GXFlush, a draw-done marker, the writer reaching the FIFO's high-water mark,
// or a FIFO holding commands becoming the read FIFO), keeps the processor's
// state and draws with a software rasteriser into the embedded frame buffer.
// Execution is synchronous and never passes the FIFO's published write pointer.
// Display lists (GXCallDisplayList) use the same decoder; they are data and are
// checked as such: a bad list is refused (GXHost.h counts it), never trusted.
//
// Addresses given to the library may be console addresses (0x80000000 and up)
// or the processor's (console address − 0x80000000); anything outside the
// memory arenas is refused.
//
// The draw-sync and draw-done callbacks run as interrupts (OSRaiseInterrupt):
// under the interrupt lock, never nested, queued while it is held.
#pragma once

#include "platform/os/OSTypes.h"

enum GXMiscToken : u32
{
    GX_MT_NULL = 0,
    GX_MT_XF_FLUSH = 1, // transform-unit flush size
    GX_MT_DL_SAVE_CONTEXT = 2,
    GX_MT_ABORT_WAIT_COPYOUT = 3,
};

void GXSetMisc(u32 token, u32 value);
// The last value set for a token (0 when never set or unknown).
u32 GXGetMisc(u32 token);

// ---------------------------------------------------------------------------
// FIFO objects: 128 bytes of host-side bookkeeping over a ring in console
// memory (32-byte aligned base and size).
struct alignas(32) GXFifoObj
{
    u8 mData[128];
};

GXFifoObj* GXInit(void* base, u32 size);
void GXInitFifoBase(GXFifoObj* fifo, void* base, u32 size);
void GXInitFifoPtrs(GXFifoObj* fifo, void* readPtr, void* writePtr);
void GXInitFifoLimits(GXFifoObj* fifo, u32 hiWaterMark, u32 loWaterMark);
void GXSetCPUFifo(GXFifoObj* fifo);
// Makes fifo the processor's read FIFO; commands it holds run at once.
void GXSetGPFifo(GXFifoObj* fifo);
// Copy the current write (read) FIFO's state into fifo.
void GXGetCPUFifo(GXFifoObj* fifo);
void GXGetGPFifo(GXFifoObj* fifo);
void* GXGetFifoBase(const GXFifoObj* fifo);
u32 GXGetFifoSize(const GXFifoObj* fifo);
void GXGetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr);
// Bytes written and not yet read.
u32 GXGetFifoCount(const GXFifoObj* fifo);
// Bytes dropped because the ring was full (the ring is never overwritten).
u32 GXGetFifoOverflows(const GXFifoObj* fifo);

// Publishes what was written and runs it when the write FIFO is the read FIFO.
void GXFlush();
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();
void GXSetDrawDone();
// Draw-done marker, flush, and wait until the processor passed it.
void GXDrawDone();
using GXDrawSyncCallback = void (*)(u16 token);
using GXDrawDoneCallback = void (*)();
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
// Waits until the processor passed the last draw-done marker (at once when it
// has, or when nothing reads the FIFO).
void GXWaitDrawDone();
// The callback of the FIFO's break point (never reached here); answers the
// previous one.
using GXBreakPtCallback = void (*)();
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
// Drops what is left of the read FIFO, without callbacks.
void GXAbortFrame();
void GXPixModeSync();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
// Runs a display list (console memory, size a multiple of 32). A called list
// cannot call another.
void GXCallDisplayList(const void* list, u32 size);

// ---------------------------------------------------------------------------
// Vertices.
enum GXAttr : u32
{
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX = 1,
    GX_VA_TEX1MTXIDX = 2,
    GX_VA_TEX2MTXIDX = 3,
    GX_VA_TEX3MTXIDX = 4,
    GX_VA_TEX4MTXIDX = 5,
    GX_VA_TEX5MTXIDX = 6,
    GX_VA_TEX6MTXIDX = 7,
    GX_VA_TEX7MTXIDX = 8,
    GX_VA_POS = 9,
    GX_VA_NRM = 10,
    GX_VA_CLR0 = 11,
    GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13,
    GX_VA_TEX1 = 14,
    GX_VA_TEX2 = 15,
    GX_VA_TEX3 = 16,
    GX_VA_TEX4 = 17,
    GX_VA_TEX5 = 18,
    GX_VA_TEX6 = 19,
    GX_VA_TEX7 = 20,
    GX_POS_MTX_ARRAY = 21,
    GX_NRM_MTX_ARRAY = 22,
    GX_TEX_MTX_ARRAY = 23,
    GX_LIGHT_ARRAY = 24,
    GX_VA_NBT = 25,
    GX_VA_MAX_ATTR = 26,
};

enum GXAttrType : u32
{
    GX_NONE = 0,
    GX_DIRECT = 1,
    GX_INDEX8 = 2,
    GX_INDEX16 = 3,
};

enum GXCompCnt : u32
{
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_NRM_NBT = 1,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1,
};

enum GXCompType : u32
{
    GX_U8 = 0,
    GX_S8 = 1,
    GX_U16 = 2,
    GX_S16 = 3,
    GX_F32 = 4,
    GX_RGB565 = 0,
    GX_RGB8 = 1,
    GX_RGBX8 = 2,
    GX_RGBA4 = 3,
    GX_RGBA6 = 4,
    GX_RGBA8 = 5,
};

enum GXVtxFmt : u32
{
    GX_VTXFMT0 = 0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    GX_MAX_VTXFMT,
};

enum GXPrimitive : u8
{
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8,
};

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fraction);
// Array of an indexed attribute (or of the indexed matrix and light loads).
void GXSetArray(GXAttr attr, const void* base, u8 stride);

// Immediate vertices: GXBegin, exactly the announced vertex data, GXEnd.
void GXBegin(GXPrimitive primitive, GXVtxFmt format, u16 vertices);
inline void GXEnd() {}
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition1x8(u8 index);
void GXPosition1x16(u16 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXColor3u8(u8 r, u8 g, u8 b);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor1u32(u32 rgba);
void GXColor1x8(u8 index);
void GXColor1x16(u16 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord1x8(u8 index);
void GXTexCoord1x16(u16 index);
void GXMatrixIndex1x8(u8 index);

// ---------------------------------------------------------------------------
// Transform.
enum GXPosNrmMtx : u32
{
    GX_PNMTX0 = 0,
    GX_PNMTX1 = 3,
    GX_PNMTX2 = 6,
    GX_PNMTX3 = 9,
    GX_PNMTX4 = 12,
    GX_PNMTX5 = 15,
    GX_PNMTX6 = 18,
    GX_PNMTX7 = 21,
    GX_PNMTX8 = 24,
    GX_PNMTX9 = 27,
};

enum GXTexMtx : u32
{
    GX_TEXMTX0 = 30,
    GX_TEXMTX1 = 33,
    GX_TEXMTX2 = 36,
    GX_TEXMTX3 = 39,
    GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45,
    GX_TEXMTX6 = 48,
    GX_TEXMTX7 = 51,
    GX_TEXMTX8 = 54,
    GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};

enum GXPTTexMtx : u32
{
    GX_PTTEXMTX0 = 64,
    GX_PTTEXMTX18 = 64 + 18 * 3,
    GX_PTIDENTITY = 125,
};

enum GXTexMtxType : u32
{
    GX_MTX3x4 = 0,
    GX_MTX2x4 = 1,
};

enum GXProjectionType : u32
{
    GX_PERSPECTIVE = 0,
    GX_ORTHOGRAPHIC = 1,
};

enum GXCullMode : u32
{
    GX_CULL_NONE = 0,
    GX_CULL_FRONT = 1,
    GX_CULL_BACK = 2,
    GX_CULL_ALL = 3,
};

enum GXClipMode : u32
{
    GX_CLIP_ENABLE = 0,
    GX_CLIP_DISABLE = 1,
};

// Row-major 3 × 4 and 4 × 4 matrices, as the matrix library keeps them.
using GXMtx34 = f32[3][4];
using GXMtx44 = f32[4][4];

void GXLoadPosMtxImm(const GXMtx34 m, u32 id);
void GXLoadNrmMtxImm(const GXMtx34 m, u32 id);
void GXLoadTexMtxImm(const f32 m[][4], u32 id, GXTexMtxType type);
// Loads from the GX_POS_MTX_ARRAY (GX_NRM_MTX_ARRAY, GX_TEX_MTX_ARRAY) array's
// entry index.
void GXLoadPosMtxIndx(u16 index, u32 id);
void GXLoadNrmMtxIndx3x3(u16 index, u32 id);
void GXLoadTexMtxIndx(u16 index, u32 id, GXTexMtxType type);
void GXSetCurrentMtx(u32 id);
void GXSetProjection(const GXMtx44 m, GXProjectionType type);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetScissorBoxOffset(s32 x, s32 y);
void GXSetCullMode(GXCullMode mode);
void GXSetClipMode(GXClipMode mode);

enum GXTexCoordID : u32
{
    GX_TEXCOORD0 = 0,
    GX_TEXCOORD1,
    GX_TEXCOORD2,
    GX_TEXCOORD3,
    GX_TEXCOORD4,
    GX_TEXCOORD5,
    GX_TEXCOORD6,
    GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF,
};

enum GXTexGenType : u32
{
    GX_TG_MTX3x4 = 0,
    GX_TG_MTX2x4 = 1,
    GX_TG_BUMP0 = 2,
    GX_TG_SRTG = 10,
};

enum GXTexGenSrc : u32
{
    GX_TG_POS = 0,
    GX_TG_NRM = 1,
    GX_TG_BINRM = 2,
    GX_TG_TANGENT = 3,
    GX_TG_TEX0 = 4,
    GX_TG_TEX1,
    GX_TG_TEX2,
    GX_TG_TEX3,
    GX_TG_TEX4,
    GX_TG_TEX5,
    GX_TG_TEX6,
    GX_TG_TEX7,
    GX_TG_COLOR0 = 19,
    GX_TG_COLOR1 = 20,
};

void GXSetNumTexGens(u8 count);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 matrix, bool normalise,
                       u32 postMatrix);
inline void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 matrix)
{
    GXSetTexCoordGen2(dst, type, src, matrix, false, GX_PTIDENTITY);
}
void GXSetTexCoordCylWrap(GXTexCoordID coord, bool s, bool t);
void GXSetTexCoordScaleManually(GXTexCoordID coord, bool enable, u16 s, u16 t);

// ---------------------------------------------------------------------------
// Lighting.
struct GXColor
{
    u8 r, g, b, a;
};

struct GXColorS10
{
    s16 r, g, b, a;
};

enum GXChannelID : u32
{
    GX_COLOR0 = 0,
    GX_COLOR1 = 1,
    GX_ALPHA0 = 2,
    GX_ALPHA1 = 3,
    GX_COLOR0A0 = 4,
    GX_COLOR1A1 = 5,
    GX_COLOR_ZERO = 6,
    GX_ALPHA_BUMP = 7,
    GX_ALPHA_BUMPN = 8,
    GX_COLOR_NULL = 0xFF,
};

enum GXColorSrc : u32
{
    GX_SRC_REG = 0,
    GX_SRC_VTX = 1,
};

enum GXLightID : u32
{
    GX_LIGHT0 = 0x01,
    GX_LIGHT1 = 0x02,
    GX_LIGHT2 = 0x04,
    GX_LIGHT3 = 0x08,
    GX_LIGHT4 = 0x10,
    GX_LIGHT5 = 0x20,
    GX_LIGHT6 = 0x40,
    GX_LIGHT7 = 0x80,
    GX_LIGHT_NULL = 0,
};

enum GXDiffuseFn : u32
{
    GX_DF_NONE = 0,
    GX_DF_SIGN = 1,
    GX_DF_CLAMP = 2,
};

enum GXAttnFn : u32
{
    GX_AF_SPEC = 0,
    GX_AF_SPOT = 1,
    GX_AF_NONE = 2,
};

void GXSetNumChans(u8 count);
void GXSetChanCtrl(GXChannelID channel, bool lighting, GXColorSrc ambientSrc, GXColorSrc materialSrc,
                   u32 lights, GXDiffuseFn diffuse, GXAttnFn attenuation);
void GXSetChanAmbColor(GXChannelID channel, GXColor colour);
void GXSetChanMatColor(GXChannelID channel, GXColor colour);

// A light object: 64 bytes, the processor's light record (big-endian words:
// 3 reserved, colour RGBA8, cosine attenuation a0 a1 a2, distance k0 k1 k2,
// position x y z, direction x y z).
struct alignas(32) GXLightObj
{
    u8 mData[64];
};

void GXInitLightColor(GXLightObj* light, GXColor colour);
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitSpecularDirHA(GXLightObj* light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);
// Loads entry index of the GX_LIGHT_ARRAY array (64-byte records).
void GXLoadLightObjIndx(u16 index, GXLightID id);

// ---------------------------------------------------------------------------
// Texture environment.
enum GXTevStageID : u32
{
    GX_TEVSTAGE0 = 0,
    GX_TEVSTAGE1,
    GX_TEVSTAGE2,
    GX_TEVSTAGE3,
    GX_TEVSTAGE4,
    GX_TEVSTAGE5,
    GX_TEVSTAGE6,
    GX_TEVSTAGE7,
    GX_TEVSTAGE8,
    GX_TEVSTAGE9,
    GX_TEVSTAGE10,
    GX_TEVSTAGE11,
    GX_TEVSTAGE12,
    GX_TEVSTAGE13,
    GX_TEVSTAGE14,
    GX_TEVSTAGE15,
    GX_MAX_TEVSTAGE,
};

enum GXTevColorArg : u32
{
    GX_CC_CPREV = 0,
    GX_CC_APREV,
    GX_CC_C0,
    GX_CC_A0,
    GX_CC_C1,
    GX_CC_A1,
    GX_CC_C2,
    GX_CC_A2,
    GX_CC_TEXC,
    GX_CC_TEXA,
    GX_CC_RASC,
    GX_CC_RASA,
    GX_CC_ONE,
    GX_CC_HALF,
    GX_CC_KONST,
    GX_CC_ZERO,
};

enum GXTevAlphaArg : u32
{
    GX_CA_APREV = 0,
    GX_CA_A0,
    GX_CA_A1,
    GX_CA_A2,
    GX_CA_TEXA,
    GX_CA_RASA,
    GX_CA_KONST,
    GX_CA_ZERO,
};

// Operations 0 and 1; the compare operations (8 to 15) compare the a and b
// inputs and add c or zero to d.
enum GXTevOp : u32
{
    GX_TEV_ADD = 0,
    GX_TEV_SUB = 1,
    GX_TEV_COMP_R8_GT = 8,
    GX_TEV_COMP_R8_EQ = 9,
    GX_TEV_COMP_GR16_GT = 10,
    GX_TEV_COMP_GR16_EQ = 11,
    GX_TEV_COMP_BGR24_GT = 12,
    GX_TEV_COMP_BGR24_EQ = 13,
    GX_TEV_COMP_RGB8_GT = 14,
    GX_TEV_COMP_RGB8_EQ = 15,
    GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT,
    GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ,
};

enum GXTevBias : u32
{
    GX_TB_ZERO = 0,
    GX_TB_ADDHALF = 1,
    GX_TB_SUBHALF = 2,
};

enum GXTevScale : u32
{
    GX_CS_SCALE_1 = 0,
    GX_CS_SCALE_2 = 1,
    GX_CS_SCALE_4 = 2,
    GX_CS_DIVIDE_2 = 3,
};

enum GXTevRegID : u32
{
    GX_TEVPREV = 0,
    GX_TEVREG0 = 1,
    GX_TEVREG1 = 2,
    GX_TEVREG2 = 3,
};

enum GXTevKColorID : u32
{
    GX_KCOLOR0 = 0,
    GX_KCOLOR1,
    GX_KCOLOR2,
    GX_KCOLOR3,
};

// Constant selections: fractions 8/8 .. 1/8, then the constant colours'
// channels.
enum GXTevKColorSel : u32
{
    GX_TEV_KCSEL_1 = 0x00,
    GX_TEV_KCSEL_7_8 = 0x01,
    GX_TEV_KCSEL_3_4 = 0x02,
    GX_TEV_KCSEL_5_8 = 0x03,
    GX_TEV_KCSEL_1_2 = 0x04,
    GX_TEV_KCSEL_3_8 = 0x05,
    GX_TEV_KCSEL_1_4 = 0x06,
    GX_TEV_KCSEL_1_8 = 0x07,
    GX_TEV_KCSEL_K0 = 0x0C,
    GX_TEV_KCSEL_K1 = 0x0D,
    GX_TEV_KCSEL_K2 = 0x0E,
    GX_TEV_KCSEL_K3 = 0x0F,
    GX_TEV_KCSEL_K0_R = 0x10,
    GX_TEV_KCSEL_K1_R = 0x11,
    GX_TEV_KCSEL_K2_R = 0x12,
    GX_TEV_KCSEL_K3_R = 0x13,
    GX_TEV_KCSEL_K0_G = 0x14,
    GX_TEV_KCSEL_K1_G = 0x15,
    GX_TEV_KCSEL_K2_G = 0x16,
    GX_TEV_KCSEL_K3_G = 0x17,
    GX_TEV_KCSEL_K0_B = 0x18,
    GX_TEV_KCSEL_K1_B = 0x19,
    GX_TEV_KCSEL_K2_B = 0x1A,
    GX_TEV_KCSEL_K3_B = 0x1B,
    GX_TEV_KCSEL_K0_A = 0x1C,
    GX_TEV_KCSEL_K1_A = 0x1D,
    GX_TEV_KCSEL_K2_A = 0x1E,
    GX_TEV_KCSEL_K3_A = 0x1F,
};

enum GXTevKAlphaSel : u32
{
    GX_TEV_KASEL_1 = 0x00,
    GX_TEV_KASEL_7_8 = 0x01,
    GX_TEV_KASEL_3_4 = 0x02,
    GX_TEV_KASEL_5_8 = 0x03,
    GX_TEV_KASEL_1_2 = 0x04,
    GX_TEV_KASEL_3_8 = 0x05,
    GX_TEV_KASEL_1_4 = 0x06,
    GX_TEV_KASEL_1_8 = 0x07,
    GX_TEV_KASEL_K0_R = 0x10,
    GX_TEV_KASEL_K1_R = 0x11,
    GX_TEV_KASEL_K2_R = 0x12,
    GX_TEV_KASEL_K3_R = 0x13,
    GX_TEV_KASEL_K0_G = 0x14,
    GX_TEV_KASEL_K1_G = 0x15,
    GX_TEV_KASEL_K2_G = 0x16,
    GX_TEV_KASEL_K3_G = 0x17,
    GX_TEV_KASEL_K0_B = 0x18,
    GX_TEV_KASEL_K1_B = 0x19,
    GX_TEV_KASEL_K2_B = 0x1A,
    GX_TEV_KASEL_K3_B = 0x1B,
    GX_TEV_KASEL_K0_A = 0x1C,
    GX_TEV_KASEL_K1_A = 0x1D,
    GX_TEV_KASEL_K2_A = 0x1E,
    GX_TEV_KASEL_K3_A = 0x1F,
};

enum GXTevMode : u32
{
    GX_MODULATE = 0,
    GX_DECAL = 1,
    GX_BLEND = 2,
    GX_REPLACE = 3,
    GX_PASSCLR = 4,
};

enum GXTevSwapSel : u32
{
    GX_TEV_SWAP0 = 0,
    GX_TEV_SWAP1,
    GX_TEV_SWAP2,
    GX_TEV_SWAP3,
};

enum GXTevColorChan : u32
{
    GX_CH_RED = 0,
    GX_CH_GREEN = 1,
    GX_CH_BLUE = 2,
    GX_CH_ALPHA = 3,
};

enum GXTexMapID : u32
{
    GX_TEXMAP0 = 0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
    GX_TEX_DISABLE = 0x100,
};

void GXSetNumTevStages(u8 count);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor colour);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 colour);
void GXSetTevKColor(GXTevKColorID id, GXColor colour);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID colour);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);

// Indirect texturing.
enum GXIndTexStageID : u32
{
    GX_INDTEXSTAGE0 = 0,
    GX_INDTEXSTAGE1,
    GX_INDTEXSTAGE2,
    GX_INDTEXSTAGE3,
};

enum GXIndTexFormat : u32
{
    GX_ITF_8 = 0,
    GX_ITF_5 = 1,
    GX_ITF_4 = 2,
    GX_ITF_3 = 3,
};

enum GXIndTexBiasSel : u32
{
    GX_ITB_NONE = 0,
    GX_ITB_S = 1,
    GX_ITB_T = 2,
    GX_ITB_ST = 3,
    GX_ITB_U = 4,
    GX_ITB_SU = 5,
    GX_ITB_TU = 6,
    GX_ITB_STU = 7,
};

enum GXIndTexMtxID : u32
{
    GX_ITM_OFF = 0,
    GX_ITM_0 = 1,
    GX_ITM_1 = 2,
    GX_ITM_2 = 3,
};

enum GXIndTexWrap : u32
{
    GX_ITW_OFF = 0,
    GX_ITW_256,
    GX_ITW_128,
    GX_ITW_64,
    GX_ITW_32,
    GX_ITW_16,
    GX_ITW_0,
};

enum GXIndTexAlphaSel : u32
{
    GX_ITBA_OFF = 0,
    GX_ITBA_S,
    GX_ITBA_T,
    GX_ITBA_U,
};

enum GXIndTexScale : u32
{
    GX_ITS_1 = 0,
    GX_ITS_2,
    GX_ITS_4,
    GX_ITS_8,
    GX_ITS_16,
    GX_ITS_32,
    GX_ITS_64,
    GX_ITS_128,
    GX_ITS_256,
};

void GXSetNumIndStages(u8 count);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale s, GXIndTexScale t);
// A 2 × 3 matrix, each entry scaled by 2^scaleExp.
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 m[2][3], s8 scaleExp);
void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format,
                      GXIndTexBiasSel bias, GXIndTexMtxID matrix, GXIndTexWrap wrapS, GXIndTexWrap wrapT,
                      bool addPrev, bool unmodifiedLod, GXIndTexAlphaSel alpha);
void GXSetTevDirect(GXTevStageID stage);

// ---------------------------------------------------------------------------
// Pixels.
enum GXCompare : u32
{
    GX_NEVER = 0,
    GX_LESS = 1,
    GX_EQUAL = 2,
    GX_LEQUAL = 3,
    GX_GREATER = 4,
    GX_NEQUAL = 5,
    GX_GEQUAL = 6,
    GX_ALWAYS = 7,
};

enum GXAlphaOp : u32
{
    GX_AOP_AND = 0,
    GX_AOP_OR = 1,
    GX_AOP_XOR = 2,
    GX_AOP_XNOR = 3,
};

enum GXBlendMode : u32
{
    GX_BM_NONE = 0,
    GX_BM_BLEND = 1,
    GX_BM_LOGIC = 2,
    GX_BM_SUBTRACT = 3,
};

enum GXBlendFactor : u32
{
    GX_BL_ZERO = 0,
    GX_BL_ONE = 1,
    GX_BL_SRCCLR = 2,
    GX_BL_INVSRCCLR = 3,
    GX_BL_SRCALPHA = 4,
    GX_BL_INVSRCALPHA = 5,
    GX_BL_DSTALPHA = 6,
    GX_BL_INVDSTALPHA = 7,
    GX_BL_DSTCLR = GX_BL_SRCCLR,
    GX_BL_INVDSTCLR = GX_BL_INVSRCCLR,
};

enum GXLogicOp : u32
{
    GX_LO_CLEAR = 0,
    GX_LO_AND,
    GX_LO_REVAND,
    GX_LO_COPY,
    GX_LO_INVAND,
    GX_LO_NOOP,
    GX_LO_XOR,
    GX_LO_OR,
    GX_LO_NOR,
    GX_LO_EQUIV,
    GX_LO_INV,
    GX_LO_REVOR,
    GX_LO_INVCOPY,
    GX_LO_INVOR,
    GX_LO_NAND,
    GX_LO_SET,
};

enum GXPixelFmt : u32
{
    GX_PF_RGB8_Z24 = 0,
    GX_PF_RGBA6_Z24 = 1,
    GX_PF_RGB565_Z16 = 2,
    GX_PF_Z24 = 3,
};

enum GXZFmt16 : u32
{
    GX_ZC_LINEAR = 0,
    GX_ZC_NEAR = 1,
    GX_ZC_MID = 2,
    GX_ZC_FAR = 3,
};

enum GXFogType : u32
{
    GX_FOG_NONE = 0,
    GX_FOG_PERSP_LIN = 2,
    GX_FOG_PERSP_EXP = 4,
    GX_FOG_PERSP_EXP2 = 5,
    GX_FOG_PERSP_REVEXP = 6,
    GX_FOG_PERSP_REVEXP2 = 7,
    GX_FOG_ORTHO_LIN = 10,
    GX_FOG_ORTHO_EXP = 12,
    GX_FOG_ORTHO_EXP2 = 13,
    GX_FOG_ORTHO_REVEXP = 14,
    GX_FOG_ORTHO_REVEXP2 = 15,
};

enum GXZTexOp : u32
{
    GX_ZT_DISABLE = 0,
    GX_ZT_ADD = 1,
    GX_ZT_REPLACE = 2,
};

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetZMode(bool compare, GXCompare func, bool update);
// True: depth is tested before texturing; false: after the alpha compare.
void GXSetZCompLoc(bool beforeTexturing);
void GXSetZTexture(GXZTexOp op, u32 format, u32 bias);
void GXSetBlendMode(GXBlendMode mode, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(bool update);
void GXSetAlphaUpdate(bool update);
void GXSetDstAlpha(bool enable, u8 alpha);
// Dither applies to the 6-bit pixel format: before a colour channel is cut
// to 6 bits it gains the ordered 4 × 4 matrix's entry at the pixel's
// frame-buffer position, in sixteenths of a step.
void GXSetDither(bool dither);
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor colour);
void GXSetFogColor(GXColor colour);
void GXSetPixelFmt(GXPixelFmt format, GXZFmt16 depthFormat);
void GXSetCoPlanar(bool enable);
// Widths and sizes in sixths of a pixel (6 is one pixel). A line covers the
// quad of its end points moved half its width either way along its minor
// axis (y when it is at least as wide as tall, else x), a point the square of
// its size centred on it; pixels are taken by their centres with the
// triangles' top-left rule, and the cull mode leaves both alone. The texture
// offsets are kept but not applied (nothing enables them per coordinate).
void GXSetLineWidth(u8 width, u32 texOffsets);
void GXSetPointSize(u8 size, u32 texOffsets);

// ---------------------------------------------------------------------------
// Textures.
enum GXTexFmt : u32
{
    GX_TF_I4 = 0,
    GX_TF_I8 = 1,
    GX_TF_IA4 = 2,
    GX_TF_IA8 = 3,
    GX_TF_RGB565 = 4,
    GX_TF_RGB5A3 = 5,
    GX_TF_RGBA8 = 6,
    GX_TF_CMPR = 14,
    GX_TF_Z8 = 0x11,
    GX_TF_Z16 = 0x13,
    GX_TF_Z24X8 = 0x16,
    // Copy-only formats (GXSetTexCopyDst).
    GX_CTF_R4 = 0x20,
    GX_CTF_RA4 = 0x22,
    GX_CTF_RA8 = 0x23,
    GX_CTF_A8 = 0x27,
    GX_CTF_R8 = 0x28,
    GX_CTF_G8 = 0x29,
    GX_CTF_B8 = 0x2A,
    GX_CTF_RG8 = 0x2B,
    GX_CTF_GB8 = 0x2C,
};

enum GXCITexFmt : u32
{
    GX_TF_C4 = 8,
    GX_TF_C8 = 9,
    GX_TF_C14X2 = 10,
};

enum GXTlutFmt : u32
{
    GX_TL_IA8 = 0,
    GX_TL_RGB565 = 1,
    GX_TL_RGB5A3 = 2,
};

enum GXTlut : u32
{
    GX_TLUT0 = 0,
    GX_TLUT15 = 15,
    GX_MAX_TLUT = 16,
};

enum GXTexWrapMode : u32
{
    GX_CLAMP = 0,
    GX_REPEAT = 1,
    GX_MIRROR = 2,
};

enum GXTexFilter : u32
{
    GX_NEAR = 0,
    GX_LINEAR = 1,
    GX_NEAR_MIP_NEAR = 2,
    GX_LIN_MIP_NEAR = 3,
    GX_NEAR_MIP_LIN = 4,
    GX_LIN_MIP_LIN = 5,
};

enum GXAnisotropy : u32
{
    GX_ANISO_1 = 0,
    GX_ANISO_2 = 1,
    GX_ANISO_4 = 2,
};

// A texture object and a palette object: host-side records of the set-up
// that GXLoadTexObj and GXLoadTlut send to the processor.
struct GXTexObj
{
    u32 mImage;  // processor address
    u16 mWidth;  // texels
    u16 mHeight; //
    u32 mFormat;
    u32 mWrapS, mWrapT;
    u32 mMinFilter, mMagFilter;
    bool mbMipMap;
    u8 mMaxLevel;
    s16 mLodBias;        // 1/32 units
    u8 mMinLod, mMaxLod; // 1/16 units
    bool mbEdgeLod;
    u32 mAnisotropy;
    u32 mTlut; // GX_TLUT0.. for colour-indexed formats
    bool mbColourIndexed;
};

struct GXTlutObj
{
    u32 mTable; // processor address
    u32 mFormat;
    u16 mEntries;
};

void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, bool mipMap);
void GXInitTexObjCI(GXTexObj* obj, void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, bool mipMap, u32 tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, bool biasClamp, bool edgeLod, GXAnisotropy anisotropy);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXInitTlutObj(GXTlutObj* obj, void* table, GXTlutFmt format, u16 entries);
void GXLoadTlut(const GXTlutObj* obj, u32 tlut);
// Bytes of a texture of that size and format with its levels (maxLod + 1 with
// mip-maps).
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, bool mipMap, u8 maxLod);

// ---------------------------------------------------------------------------
// Copies out of the embedded frame buffer (640 × 528, 24-bit depth).
inline constexpr u32 kGXEfbWidth = 640;
inline constexpr u32 kGXEfbHeight = 528;

void GXSetCopyClear(GXColor colour, u32 depth);
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetTexCopyDst(u16 width, u16 height, u32 format, bool boxFilter);
// Copies to dst (console memory, the tiled format set) and clears the source
// when clear is set.
void GXCopyTex(void* dst, bool clear);
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
// Frame-buffer width in pixels and height in lines.
void GXSetDispCopyDst(u16 width, u16 height);
// Lines copied for each source line (1.0 and up); returns the lines the copy
// writes.
u32 GXSetDispCopyYScale(f32 yScale);
enum GXGamma : u32
{
    GX_GM_1_0 = 0,
    GX_GM_1_7 = 1,
    GX_GM_2_2 = 2,
};
// Gamma 1.7 and 2.2 raise each colour channel c of a display copy to
// 255 × (c / 255)^(1 / gamma), rounded, before it becomes YCbCr.
void GXSetDispCopyGamma(GXGamma gamma);
// The vertical filter of display copies weighs the line above by
// coefficients 0 + 1, the line by 2 + 3 + 4 and the line below by 5 + 6, in
// 64ths (rounded, at most 255), the neighbours clamped to the copied
// rectangle. The frame buffer holds one sample a pixel: the anti-alias flag
// and sample pattern are not applied.
void GXSetCopyFilter(bool antiAlias, const u8 samplePattern[12][2], bool verticalFilter, const u8 vFilter[7]);
// The display copy into the external frame buffer (YCbCr 4:2:2).
void GXCopyDisp(void* dst, bool clear);

// ---------------------------------------------------------------------------
// Render modes.
enum VITVMode : u32
{
    VI_TVMODE_NTSC_INT = 0,
    VI_TVMODE_NTSC_DS = 1,
    VI_TVMODE_NTSC_PROG = 2,
    VI_TVMODE_PAL_INT = 4,
    VI_TVMODE_PAL_DS = 5,
    VI_TVMODE_EURGB60_INT = 20,
    VI_TVMODE_EURGB60_DS = 21,
    VI_TVMODE_EURGB60_PROG = 22,
};

enum VIXFBMode : u32
{
    VI_XFBMODE_SF = 0,
    VI_XFBMODE_DF = 1,
};

struct _GXRenderModeObj
{
    VITVMode viTVmode;
    u16 fbWidth;
    u16 efbHeight;
    u16 xfbHeight;
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    VIXFBMode xFBmode;
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7];
};
using GXRenderModeObj = _GXRenderModeObj;

extern GXRenderModeObj GXNtsc480Int;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480Prog;
extern GXRenderModeObj GXPal528Int;

// Takes 2 × vertical lines and 2 × horizontal columns off the display, as
// overscan hides them (the frame-buffer height follows the display height).
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, u16 horizontal, u16 vertical);
