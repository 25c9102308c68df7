// The library's state calls: each encodes its commands into the write FIFO.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/gx/detail/GXInternal.h"

namespace GXDetail
{
// The last value written to each register by the functions below. Several calls own only some bits
// of a register, so they take the other bits from here; a write that skipped the shadow would let
// the next partial write bring old bits back.
u32 g_ShadowBP[256];
u32 g_ShadowCP[256];
u32 g_ShadowXF[GXXF::kSize];

namespace
{
// A register write under the processor's lock: inside a hold it goes straight
// on; outside, through a step of its own that takes the lock around it, so
// that the held way keeps nothing aside for the lock.
template <auto Write, class... Args> [[gnu::noinline]] void WriteLocking(Args... args)
{
    // Held until the function returns, so that Write runs entirely inside it and may use the held
    // writers.
    const RegisterLock lock;
    Write(args...);
}

template <auto Write, class... Args> inline void WriteUnderLock(Args... args)
{
    // A non-zero depth means that a hold is already open, so Write can run without taking the lock
    // again. Both ways run the same Write; only the locking differs.
    if (t_HoldDepth != 0)
    {
        Write(args...);
        return;
    }
    WriteLocking<Write>(args...);
}

void WriteCPHeld(u8 reg, u32 value)
{
    // The shadow and the FIFO change within the same hold, so a later read-modify-write sees the
    // value that the last queued command carries.
    g_ShadowCP[reg] = value;
    // The command byte, the register and the value's four bytes, high first.
    WriteCommandHeld(GXCmd::kLoadCP | u64{reg} << 8 | u64{__builtin_bswap32(value)} << 16, 0, 6);
}

void WriteBPHeld(u8 reg, u32 value)
{
    // Registers here are 24 bits wide. The cut is also needed by the packing below: a non-zero top
    // byte would be swapped into the register's place and mixed with reg. For example, 0x123456
    // goes out as the command, reg, 12, 34, 56.
    value &= 0xFFFFFF;
    g_ShadowBP[reg] = value;
    // The command byte, the register and the value's three bytes, high first
    // (the swapped value's lowest byte, zero, is where the register goes).
    WriteCommandHeld(GXCmd::kLoadBP | u64{__builtin_bswap32(value)} << 8 | u64{reg} << 8, 0, 5);
}

// Queues one load of count consecutive words from address on and copies them to the shadow. The
// load is one command however many blocks it takes, so the caller must keep the hold until the
// last block is written.
void WriteXFHeld(u16 address, const u32* words, u32 count)
{
    // An empty, oversized or overrunning load is dropped whole, before the shadow or the FIFO
    // changes. Testing count first keeps address + count from wrapping.
    if (count == 0 || count > 4096 || address + count > GXXF::kSize)
    {
        return;
    }
    // The command's bytes go to the FIFO a block at a time.
    u8 block[256];
    block[0] = GXCmd::kLoadXF;
    // The header carries the count less one, high byte first: 12 words are sent as 0, 11.
    block[1] = u8((count - 1) >> 8);
    block[2] = u8(count - 1);
    block[3] = u8(address >> 8);
    block[4] = u8(address);
    u32 used = 5;
    for (u32 i = 0; i < count; ++i)
    {
        // The first block has room for 62 words after the five header bytes (5 + 62 × 4 = 253),
        // each later one for 64. The header is not repeated, as the following blocks continue the
        // same load.
        if (used + 4 > sizeof block)
        {
            WriteBytesHeld(block, used);
            used = 0;
        }
        const u32 word = words[i];
        g_ShadowXF[address + i] = word;
        block[used] = u8(word >> 24);
        block[used + 1] = u8(word >> 16);
        block[used + 2] = u8(word >> 8);
        block[used + 3] = u8(word);
        used += 4;
    }
    // Sends the rest. At least one word is always waiting here, because the block is emptied only
    // just before another word is added.
    WriteBytesHeld(block, used);
}

// One register: the load's nine bytes at once.
void WriteXF1Held(u16 address, u32 word)
{
    // The same bound as the block load has for a single word; an address past the end changes
    // nothing.
    if (address >= GXXF::kSize)
    {
        return;
    }
    // The nine bytes do not fit the 64-bit first argument: shifting the swapped word by 40 pushes
    // its last byte out, so that byte travels in the second argument. For 0x11223344 the first
    // argument ends in 11, 22, 33 and the second is 44.
    g_ShadowXF[address] = word;
    // The command byte, the word count less one (0, in two bytes), the
    // address and the word, each high byte first.
    WriteCommandHeld(GXCmd::kLoadXF | u64{__builtin_bswap16(address)} << 24 |
                         u64{__builtin_bswap32(word)} << 40,
                     word & 0xFFu, 9);
}

// Replaces only the bits in mask and keeps the rest from the shadow. The read and the write must
// share one hold, or a write from elsewhere between them would be undone.
void WriteBPMaskedHeld(u8 reg, u32 value, u32 mask)
{
    WriteBPHeld(reg, (g_ShadowBP[reg] & ~mask) | (value & mask));
}
} // namespace

void WriteCP(u8 reg, u32 value)
{
    WriteUnderLock<&WriteCPHeld>(reg, value);
}

void WriteXF1(u16 address, u32 word)
{
    WriteUnderLock<&WriteXF1Held>(address, word);
}

void WriteBP(u8 reg, u32 value)
{
    WriteUnderLock<&WriteBPHeld>(reg, value);
}

void WriteBPMasked(u8 reg, u32 value, u32 mask)
{
    WriteUnderLock<&WriteBPMaskedHeld>(reg, value, mask);
}

// Holds the lock across the whole load, as its header and words may reach the FIFO in several
// blocks.
void WriteXF(u16 address, const u32* words, u32 count)
{
    const RegisterLock lock;
    WriteXFHeld(address, words, count);
}

// Sends floats as their bit patterns. At most 64 values are sent and the rest are dropped; the
// largest load made through it here is a 12-word matrix.
void WriteXFFloats(u16 address, const float* values, u32 count)
{
    u32 words[64];
    for (u32 i = 0; i < count && i < 64; ++i)
    {
        words[i] = FloatToBits(values[i]);
    }
    WriteXF(address, words, count < 64 ? count : 64);
}

void WriteDefaultState();
void ResetFifos();
void ResetRaster();
} // namespace GXDetail

void GXHostWriteXF(u16 address, const u32* words, u32 count)
{
    GXDetail::WriteXF(address, words, count);
}

using namespace GXDetail;

namespace
{
// Packs red into the highest byte and alpha into the lowest: {0x11, 0x22, 0x33, 0x44} becomes
// 0x11223344. SetChanColourHeld's masks depend on this order.
u32 Rgba(GXColor c)
{
    return (u32{c.r} << 24) | (u32{c.g} << 16) | (u32{c.b} << 8) | c.a;
}

// Clamps to −1024..1023 and keeps the low 11 bits as two's complement, so −1 becomes 0x7FF and
// −1024 becomes 0x400. Without the clamp, 1024 would read back as −1024.
u32 S10(s16 v)
{
    return static_cast<u32>(v < -1024 ? -1024 : (v > 1023 ? 1023 : v)) & 0x7FF;
}

// The vertex format attribute field of attr in format fmt.
void SetVatField(u32 fmt, u32 attr, u32 field)
{
    // Each format has four registers with three 9-bit fields each, counted from the position
    // attribute. GX_VA_TEX2 in format 1 gives k = 6, so register kVat + 4 + 2 and shift 0. The
    // caller checks the ranges, since an attribute below GX_VA_POS would wrap k, and holds the
    // lock over the shadow read.
    const u32 k = attr - GX_VA_POS;
    const u8 reg = static_cast<u8>(GXCP::kVat + fmt * 4 + k / 3);
    const u32 shift = 9 * (k % 3);
    WriteCP(reg, (g_ShadowCP[reg] & ~(0x1FFu << shift)) | (field << shift));
}

void SetStageOrder(u32 stage, u32 bits)
{
    // Two stages share a register, the odd one in the upper 12 bits: stage 5 uses kTevOrder + 2
    // with shift 12. The mask keeps the neighbour's half.
    const u32 shift = 12 * (stage & 1);
    WriteBPMasked(static_cast<u8>(GXBP::kTevOrder + stage / 2), bits << shift, 0xFFFu << shift);
}

// Turns a channel into its 3-bit code for the stage order. Colour, alpha and combined ids of one
// channel share a code, and GX_COLOR_ZERO, GX_COLOR_NULL and unknown ids all give 7.
u32 ChannelCode(GXChannelID c)
{
    switch (c)
    {
    case GX_COLOR0:
    case GX_ALPHA0:
    case GX_COLOR0A0:
        return 0;
    case GX_COLOR1:
    case GX_ALPHA1:
    case GX_COLOR1A1:
        return 1;
    case GX_ALPHA_BUMP:
        return 5;
    case GX_ALPHA_BUMPN:
        return 6;
    default:
        return 7; // zero
    }
}

// Builds the operation half of a stage register, bits 16 to 23. The inputs in the low 16 bits stay
// as they are unless lowMask names some of them; both callers pass 0 there.
void StageOp(u8 reg, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out, u32 lowBits,
             u32 lowMask)
{
    u32 v = 0;
    if (op >= 8)
    {
        // A compare operation is marked by 3 in the bias field, a value GXTevBias has no name for.
        // Bit 0 of op then picks greater or equal, and bits 1 and 2 take the scale's place to pick
        // the width; bias and scale are ignored. GX_TEV_COMP_BGR24_EQ, 13, gives 3 << 16, 1 << 18
        // and 2 << 20, which is 0x270000.
        v = (3u << 16) | (u32(op & 1) << 18) | (u32((op >> 1) & 3) << 20);
    }
    else
    {
        v = (u32(bias & 3) << 16) | (u32(op & 1) << 18) | (u32(scale & 3) << 20);
    }
    v |= u32(clamp) << 19 | u32(out & 3) << 22;
    WriteBPMasked(reg, v | (lowBits & lowMask), 0xFF0000u | lowMask);
}

void WriteTexObjects(const GXTexObj* o, u32 map)
{
    // Each map has its own group of eight registers, so they can be written whole, without the
    // shadow.
    const u8 base = static_cast<u8>(GXBP::kTexMap + map * 8);
    // The level-of-detail bias is signed; its low 10 bits are kept as two's complement, so −16
    // (half a level down) becomes 0x3F0. GXInitTexObjLOD clamps it to fit.
    const u32 mode0 = (o->mWrapS & 3) | (o->mWrapT & 3) << 2 | (o->mMagFilter & 1) << 4 |
                      (o->mMinFilter & 7) << 5 | u32(o->mbEdgeLod) << 8 | (u32(o->mLodBias) & 0x3FF) << 9 |
                      (o->mAnisotropy & 3) << 19;
    WriteBP(base + GXBP::kTexMode0, mode0);
    WriteBP(base + GXBP::kTexMode1, o->mMinLod | u32(o->mMaxLod) << 8);
    // Sizes are stored less one, which lets 10 bits hold 1024. GXInitTexObj keeps both sides in
    // 1..1024, so the subtraction cannot wrap for an object it filled.
    WriteBP(base + GXBP::kTexImage0,
            ((o->mWidth - 1u) & 0x3FF) | ((o->mHeight - 1u) & 0x3FF) << 10 | (o->mFormat & 15) << 20);
    // Addresses are kept in units of 32 bytes; the low five bits of an image address are lost.
    WriteBP(base + GXBP::kTexImage3, o->mImage >> 5);
    WriteBP(base + GXBP::kTexTlut, o->mTlut & 15);
}
} // namespace

namespace GXDetail
{
// Brings the registers to a known start by way of the public calls, so that the shadows and the
// FIFO agree on every value. The final flush publishes the commands.
void WriteDefaultState()
{
    const GXMtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXLoadNrmMtxImm(identity, GX_PNMTX0);
    GXLoadTexMtxImm(identity, GX_IDENTITY, GX_MTX3x4);
    float post[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // Row 61 of the post-transform matrices becomes the identity that GX_PTIDENTITY stands for. A
    // row is four words, so the matrix fills words 244 to 255. Coordinates without a post matrix
    // all point here, and overwriting these rows would change them.
    WriteXFFloats(static_cast<u16>(GXXF::kPostMatrices + 61 * 4), post, 12);
    GXSetCurrentMtx(GX_PNMTX0);
    // Both index registers are written whole. The low six bits of the first are the current
    // position matrix and stay 0, which is GX_PNMTX0 as set just before; all eight texture
    // coordinates get GX_IDENTITY.
    const u32 indices = GX_IDENTITY << 6 | GX_IDENTITY << 12 | GX_IDENTITY << 18 | GX_IDENTITY << 24;
    WriteXF1(GXXF::kMatrixIndexA, indices);
    WriteXF1(GXXF::kMatrixIndexB, GX_IDENTITY | GX_IDENTITY << 6 | GX_IDENTITY << 12 | GX_IDENTITY << 18);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    const GXMtx44 ortho = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetScissor(0, 0, 640, 480);
    GXSetScissorBoxOffset(0, 0);
    GXClearVtxDesc();
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    // GXSetTexCoordGen has set only coordinate 0. This points all eight at the identity post
    // matrix, with the normalise bit clear.
    for (u32 i = 0; i < 8; ++i)
    {
        WriteXF1(static_cast<u16>(GXXF::kPostTexGen + i), 61);
    }
    GXSetNumTevStages(1);
    GXSetNumIndStages(0);
    // All sixteen stages are set although only one is active, so raising the stage count later
    // does not bring in zeroed stages. With GX_PASSCLR a stage hands on the colour it gets.
    for (u32 s = 0; s < GX_MAX_TEVSTAGE; ++s)
    {
        GXSetTevOp(GXTevStageID(s), GX_PASSCLR);
        GXSetTevOrder(GXTevStageID(s), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevKColorSel(GXTevStageID(s), GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(GXTevStageID(s), GX_TEV_KASEL_1);
        GXSetTevSwapMode(GXTevStageID(s), GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevDirect(GXTevStageID(s));
    }
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetCullMode(GX_CULL_BACK);
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetZCompLoc(true);
    GXSetBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
    GXSetDstAlpha(false, 0);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1, GXColor{0, 0, 0, 0});
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    // The copy rectangles and scale only go into s_Copy; they reach the registers when a copy is
    // started.
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    GXSetDispCopyYScale(1.0f);
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetCopyFilter(false, nullptr, false, nullptr);
    GXFlush();
}
} // namespace GXDetail

// ---- vertices -------------------------------------------------------------------

void GXClearVtxDesc()
{
    WriteCP(GXCP::kVcdLo, 0);
    WriteCP(GXCP::kVcdHi, 0);
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type)
{
    // The normal-binormal-tangent attribute is the normal's field.
    if (attr == GX_VA_NBT)
    {
        // Its own number, 25, lies past the last vertex attribute and would be refused by the
        // range test below.
        attr = GX_VA_NRM;
    }
    if (attr > GX_VA_TEX7)
    {
        return;
    }
    // Each attribute has a 2-bit type, sixteen to a register. GX_VA_NRM (10) sits in the low
    // register at bit 20, and GX_VA_TEX3 (16) opens the high one at bit 0.
    const u8 reg = attr < 16 ? GXCP::kVcdLo : GXCP::kVcdHi;
    const u32 shift = 2 * (attr < 16 ? attr : attr - 16);
    // Taken before the shadow is read, so that no other change to the same register falls between
    // the read and the write.
    std::lock_guard<ProcessorLock> lock(g_Lock);
    WriteCP(reg, (g_ShadowCP[reg] & ~(3u << shift)) | (u32(type & 3) << shift));
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fraction)
{
    if (attr == GX_VA_NBT)
    {
        attr = GX_VA_NRM;
    }
    if (format >= GX_MAX_VTXFMT || attr < GX_VA_POS || attr > GX_VA_TEX7)
    {
        return;
    }
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // Bit 0 is the component count, bits 1 to 3 the type and bits 4 to 8 the fraction. GX_POS_XYZ
    // with GX_S16 and 8 fraction bits gives 1 + 6 + 128 = 0x87.
    SetVatField(format, attr, (count & 1) | (type & 7) << 1 | u32(fraction & 31) << 4);
}

void GXSetArray(GXAttr attr, const void* base, u8 stride)
{
    if (attr < GX_VA_POS || attr > GX_LIGHT_ARRAY)
    {
        return;
    }
    // Arrays are numbered from the position attribute, so the matrix and light arrays (21 to 24)
    // become 12 to 15.
    const u32 array = attr - GX_VA_POS;
    WriteCP(static_cast<u8>(GXCP::kArrayBase + array), ProcessorAddress(base));
    WriteCP(static_cast<u8>(GXCP::kArrayStride + array), stride);
}

void GXBegin(GXPrimitive primitive, GXVtxFmt format, u16 vertices)
{
    // Keeps the primitive byte and the vertex count next to each other in the FIFO.
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // The primitive codes have their low three bits clear to make room for the format:
    // GX_TRIANGLES in format 2 is sent as 0x92.
    Write8(static_cast<u8>(primitive | (format & 7)));
    Write16(vertices);
}

namespace
{
// The values' big-endian bytes in one write.
void WriteWords(std::initializer_list<u32> words)
{
    // Room for four words; a longer list would overrun the array, and nothing checks it. The
    // callers pass two or three.
    u8 bytes[16];
    u32 n = 0;
    for (u32 w : words)
    {
        bytes[n++] = u8(w >> 24);
        bytes[n++] = u8(w >> 16);
        bytes[n++] = u8(w >> 8);
        bytes[n++] = u8(w);
    }
    WriteBytes(bytes, n);
}

void WriteHalves(std::initializer_list<u16> halves)
{
    // Room for four halves, with no check on the list's length; the callers pass two or three.
    u8 bytes[8];
    u32 n = 0;
    for (u16 h : halves)
    {
        bytes[n++] = u8(h >> 8);
        bytes[n++] = u8(h);
    }
    WriteBytes(bytes, n);
}
} // namespace

void GXPosition3f32(f32 x, f32 y, f32 z)
{
    // No type or attribute is written with the values. The reader must work out what they are from
    // the descriptor and format in force, so the calls between GXBegin and GXEnd must match those
    // in number, order and type.
    WriteWords({FloatToBits(x), FloatToBits(y), FloatToBits(z)});
}

void GXPosition2f32(f32 x, f32 y)
{
    WriteWords({FloatToBits(x), FloatToBits(y)});
}

void GXPosition3s16(s16 x, s16 y, s16 z)
{
    WriteHalves({u16(x), u16(y), u16(z)});
}

void GXPosition1x8(u8 index)
{
    // Writes only an index; the data comes from the array given to GXSetArray, so the attribute
    // must be described as GX_INDEX8.
    Write8(index);
}

void GXPosition1x16(u16 index)
{
    Write16(index);
}

void GXNormal3f32(f32 x, f32 y, f32 z)
{
    // Three floats have the same bytes whether they are a position or a normal.
    GXPosition3f32(x, y, z);
}

void GXNormal3s8(s8 x, s8 y, s8 z)
{
    // Signed bytes go out as their two's complement pattern, so −64 is sent as 0xC0.
    const u8 b[3] = {u8(x), u8(y), u8(z)};
    WriteBytes(b, 3);
}

void GXColor3u8(u8 r, u8 g, u8 b)
{
    const u8 v[3] = {r, g, b};
    WriteBytes(v, 3);
}

void GXColor4u8(u8 r, u8 g, u8 b, u8 a)
{
    const u8 v[4] = {r, g, b, a};
    WriteBytes(v, 4);
}

void GXColor1u32(u32 rgba)
{
    Write32(rgba);
}

void GXColor1x8(u8 index)
{
    Write8(index);
}

void GXColor1x16(u16 index)
{
    Write16(index);
}

void GXTexCoord2f32(f32 s, f32 t)
{
    GXPosition2f32(s, t);
}

void GXTexCoord2s16(s16 s, s16 t)
{
    // The casts keep the two's complement bits; the fraction given to GXSetVtxAttrFmt says how
    // they scale.
    WriteHalves({u16(s), u16(t)});
}

void GXTexCoord1x8(u8 index)
{
    Write8(index);
}

void GXTexCoord1x16(u16 index)
{
    Write16(index);
}

void GXMatrixIndex1x8(u8 index)
{
    Write8(index);
}

// ---- transform ------------------------------------------------------------------

void GXLoadPosMtxImm(const GXMtx34 m, u32 id)
{
    float v[12];
    std::memcpy(v, m, sizeof v);
    // An id is a row number of the matrix memory and a row is four words, which is why the ids
    // step by three: GX_PNMTX1, 3, starts at word 12. The remainder keeps the starting row within
    // 64.
    WriteXFFloats(static_cast<u16>(GXXF::kMatrices + (id % 64) * 4), v, 12);
}

void GXLoadNrmMtxImm(const GXMtx34 m, u32 id)
{
    // Only the 3 × 3 part is sent; the translation column has no place among the normals. Rows are
    // three words here, so GX_PNMTX1 starts at word 9, not 12.
    const float v[9] = {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]};
    WriteXFFloats(static_cast<u16>(GXXF::kNormals + (id % 30) * 3), v, 9);
}

void GXLoadTexMtxImm(const f32 m[][4], u32 id, GXTexMtxType type)
{
    // A 2 × 4 load sends eight words and leaves the third row in the matrix memory as it was. The
    // unfilled end of v is not sent.
    const u32 rows = type == GX_MTX2x4 ? 2 : 3;
    float v[12];
    for (u32 r = 0; r < rows; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            v[r * 4 + c] = m[r][c];
        }
    }
    // Ids from 64 up are rows of the post-transform memory, lower ones rows of the memory shared
    // with the position matrices. GX_PTTEXMTX18 (118) is post row 54, word 216; GX_TEXMTX0 (30) is
    // word 120.
    const u32 base =
        id >= GX_PTTEXMTX0 ? GXXF::kPostMatrices + (id - GX_PTTEXMTX0) * 4 : GXXF::kMatrices + id * 4;
    WriteXFFloats(static_cast<u16>(base), v, rows * 4);
}

namespace
{
void LoadIndexedHeld(u8 command, u16 index, u32 address, u32 words)
{
    // The command byte, the index and the count-and-address word, high
    // bytes first.
    const u16 word = static_cast<u16>(((words - 1) << 12) | (address & 0xFFF));
    WriteCommandHeld(command | u64{__builtin_bswap16(index)} << 8 | u64{__builtin_bswap16(word)} << 24, 0, 5);
}

void LoadIndexed(u8 command, u16 index, u32 address, u32 words)
{
    WriteUnderLock<&LoadIndexedHeld>(command, index, address, words);
}
} // namespace

void GXLoadPosMtxIndx(u16 index, u32 id)
{
    LoadIndexed(GXCmd::kLoadIndexA, index, (id % 64) * 4, 12);
}

void GXLoadNrmMtxIndx3x3(u16 index, u32 id)
{
    LoadIndexed(GXCmd::kLoadIndexB, index, (id % 30) * 3, 9);
}

void GXLoadTexMtxIndx(u16 index, u32 id, GXTexMtxType type)
{
    // The third argument is the number of words read from the array entry, two rows or three; the
    // entry's place in memory follows from the array's base and stride.
    LoadIndexed(GXCmd::kLoadIndexC, index, (id % 64) * 4, type == GX_MTX2x4 ? 8 : 12);
}

void GXSetCurrentMtx(u32 id)
{
    // The other 24 bits of this register are the matrices of texture coordinates 0 to 3, set by
    // GXSetTexCoordGen2. The lock covers the read and the write so that neither call loses the
    // other's bits.
    std::lock_guard<ProcessorLock> lock(g_Lock);
    WriteXF1(GXXF::kMatrixIndexA, (g_ShadowXF[GXXF::kMatrixIndexA] & ~63u) | (id & 63));
}

void GXSetProjection(const GXMtx44 m, GXProjectionType type)
{
    float p[6];
    // Only six entries of the matrix are sent. The two kinds differ in the column beside the
    // diagonal: the fourth, a translation, for orthographic, and the third, scaled by depth, for
    // perspective. Every other entry is dropped, so a matrix with values elsewhere does not arrive
    // as given.
    if (type == GX_ORTHOGRAPHIC)
    {
        const float v[6] = {m[0][0], m[0][3], m[1][1], m[1][3], m[2][2], m[2][3]};
        std::memcpy(p, v, sizeof p);
    }
    else
    {
        const float v[6] = {m[0][0], m[0][2], m[1][1], m[1][2], m[2][2], m[2][3]};
        std::memcpy(p, v, sizeof p);
    }
    u32 words[7];
    for (u32 i = 0; i < 6; ++i)
    {
        words[i] = FloatToBits(p[i]);
    }
    // The kind goes last, in the same load, so the six values are not left paired with the wrong
    // kind.
    words[6] = type;
    WriteXF(GXXF::kProjection, words, 7);
}

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ)
{
    // The largest 24-bit depth, 2^24 − 1.
    const float zMax = 16777215.0f;
    // Three scales, then three offsets. The negative height turns y downwards. For 640 × 480 at 0,
    // 0 with depth 0 to 1 the values are 320, −240, 16777215, 320, 240, 16777215; a depth of −1
    // then lands on nearZ and 0 on farZ.
    const float v[6] = {width / 2,        -height / 2,      (farZ - nearZ) * zMax,
                        left + width / 2, top + height / 2, farZ * zMax};
    WriteXFFloats(GXXF::kViewport, v, 6);
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height)
{
    // The register holds the last column and line included, so 640 from 0 ends at 639. A zero size
    // is handled apart because 0 + 0 − 1 would wrap to a huge edge.
    const u32 right = width == 0 ? left : left + width - 1;
    const u32 bottom = height == 0 ? top : top + height - 1;
    WriteBP(GXBP::kScissorTL, (left & 0xFFF) | (top & 0xFFF) << 12);
    WriteBP(GXBP::kScissorBR, (right & 0xFFF) | (bottom & 0xFFF) << 12);
}

void GXSetScissorBoxOffset(s32 x, s32 y)
{
    // Negative offsets are kept as 12-bit two's complement: −2 becomes 0xFFE.
    WriteBP(GXBP::kScissorOffset, (u32(x) & 0xFFF) | (u32(y) & 0xFFF) << 12);
}

void GXSetCullMode(GXCullMode mode)
{
    // This register is shared: texture coordinate count in bits 0 to 3, channel count in 4 and 5,
    // stage count in 10 to 13, cull mode in 14 and 15, indirect stage count in 16 to 18. Each
    // setter must mask its own bits.
    WriteBPMasked(GXBP::kGenMode, u32(mode & 3) << 14, 3u << 14);
}

void GXSetClipMode(GXClipMode mode)
{
    WriteXF1(GXXF::kClip, mode);
}

void GXSetNumTexGens(u8 count)
{
    // The count goes to two registers, one for each unit, and both get the same clamped value;
    // changing one alone would leave them disagreeing.
    WriteXF1(GXXF::kNumTexGens, count > 8 ? 8 : count);
    WriteBPMasked(GXBP::kGenMode, count > 8 ? 8 : count, 15);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 matrix, bool normalise,
                       u32 postMatrix)
{
    if (dst >= GX_MAX_TEXCOORD)
    {
        return;
    }
    WriteXF1(static_cast<u16>(GXXF::kTexGen + dst), (type & 3) | u32(src & 31) << 2);
    // Post matrices start at every third row, so the row is rounded down to a multiple of three.
    // The identity, 125 − 64 = 61, would be rounded to 60, which is why the next write tests for
    // it separately. An id below 64 also selects row 61.
    const u32 post = postMatrix >= GX_PTTEXMTX0 ? (postMatrix - GX_PTTEXMTX0) / 3 * 3 : 61;
    WriteXF1(static_cast<u16>(GXXF::kPostTexGen + dst),
             (postMatrix == GX_PTIDENTITY ? 61 : post) | u32(normalise) << 8);
    // Needed from here on because the matrix index registers are shared with other coordinates;
    // the two writes above replace whole registers.
    std::lock_guard<ProcessorLock> lock(g_Lock);
    if (dst < 4)
    {
        // The first six bits belong to the position matrix, so coordinate 2 starts at bit 18. The
        // second register has no such field, and coordinate 5 starts at its bit 6.
        const u32 shift = 6 + 6 * dst;
        WriteXF1(GXXF::kMatrixIndexA, (g_ShadowXF[GXXF::kMatrixIndexA] & ~(63u << shift)) | (matrix & 63)
                                                                                                << shift);
    }
    else
    {
        const u32 shift = 6 * (dst - 4);
        WriteXF1(GXXF::kMatrixIndexB, (g_ShadowXF[GXXF::kMatrixIndexB] & ~(63u << shift)) | (matrix & 63)
                                                                                                << shift);
    }
}

// Accepted for callers' sake but writes nothing, as does the scale call below.
void GXSetTexCoordCylWrap(GXTexCoordID, bool, bool) {}

void GXSetTexCoordScaleManually(GXTexCoordID, bool, u16, u16) {}

// ---- lighting -------------------------------------------------------------------

void GXSetNumChans(u8 count)
{
    WriteXF1(GXXF::kNumChans, count > 2 ? 2 : count);
    WriteBPMasked(GXBP::kGenMode, u32(count > 2 ? 2 : count) << 4, 3u << 4);
}

namespace
{
// A combined id matches two of the tests and so writes the colour and the alpha control within one
// hold. An id that names no channel, such as GX_COLOR_ZERO, matches none and writes nothing.
void SetChanCtrlHeld(GXChannelID channel, u32 v)
{
    if (channel == GX_COLOR0 || channel == GX_COLOR0A0)
    {
        WriteXF1Held(GXXF::kColourCtrl, v);
    }
    if (channel == GX_COLOR1 || channel == GX_COLOR1A1)
    {
        WriteXF1Held(GXXF::kColourCtrl + 1, v);
    }
    if (channel == GX_ALPHA0 || channel == GX_COLOR0A0)
    {
        WriteXF1Held(GXXF::kAlphaCtrl, v);
    }
    if (channel == GX_ALPHA1 || channel == GX_COLOR1A1)
    {
        WriteXF1Held(GXXF::kAlphaCtrl + 1, v);
    }
}
} // namespace

void GXSetChanCtrl(GXChannelID channel, bool lighting, GXColorSrc ambientSrc, GXColorSrc materialSrc,
                   u32 lights, GXDiffuseFn diffuse, GXAttnFn attenuation)
{
    // The eight light bits are split: lights 0 to 3 go to bits 2 to 5, lights 4 to 7 to bits 11 to
    // 14. GX_LIGHT0 with GX_LIGHT7 (0x81) gives 0x4 and 0x4000.
    const u32 v = (materialSrc & 1) | u32(lighting) << 1 | (lights & 15) << 2 | (ambientSrc & 1) << 6 |
                  (diffuse & 3) << 7 | (attenuation & 3) << 9 | ((lights >> 4) & 15) << 11;
    WriteUnderLock<&SetChanCtrlHeld>(channel, v);
}

namespace
{
void SetChanColourHeld(u32 xfBase, GXChannelID channel, u32 v)
{
    for (u32 c = 0; c < 2; ++c)
    {
        // Colour and alpha of a channel share one word but can be set on their own, so each is
        // matched separately; a combined id matches both.
        const bool rgb = channel == (c ? GX_COLOR1 : GX_COLOR0) || channel == (c ? GX_COLOR1A1 : GX_COLOR0A0);
        const bool a = channel == (c ? GX_ALPHA1 : GX_ALPHA0) || channel == (c ? GX_COLOR1A1 : GX_COLOR0A0);
        if (!rgb && !a)
        {
            continue;
        }
        // GX_ALPHA0 with alpha 0xFF turns a stored 0x10203040 into 0x102030FF, and GX_COLOR0 would
        // change only the upper three bytes. The kept part comes from the shadow, which the
        // caller's hold keeps steady.
        const u32 mask = (rgb ? 0xFFFFFF00u : 0u) | (a ? 0xFFu : 0u);
        const u16 address = static_cast<u16>(xfBase + c);
        WriteXF1Held(address, (g_ShadowXF[address] & ~mask) | (v & mask));
    }
}

void SetChanColour(u32 xfBase, GXChannelID channel, GXColor colour)
{
    WriteUnderLock<&SetChanColourHeld>(xfBase, channel, Rgba(colour));
}

// The object holds its words high byte first, as the processor loads them.
void PutWord(GXLightObj* light, u32 word, u32 value)
{
    const u32 stored = __builtin_bswap32(value);
    std::memcpy(light->mData + 4 * word, &stored, 4);
}

void PutFloats(GXLightObj* light, u32 word, f32 a, f32 b, f32 c)
{
    PutWord(light, word, FloatToBits(a));
    PutWord(light, word + 1, FloatToBits(b));
    PutWord(light, word + 2, FloatToBits(c));
}

u32 LightSlot(GXLightID id)
{
    // Light ids are single bits: GX_LIGHT2, 4, is slot 2. A value that is not exactly one of the
    // eight, such as GX_LIGHT_NULL or two lights together, gives slot 0.
    for (u32 i = 0; i < 8; ++i)
    {
        if (id == (1u << i))
        {
            return i;
        }
    }
    return 0;
}
} // namespace

void GXSetChanAmbColor(GXChannelID channel, GXColor colour)
{
    SetChanColour(GXXF::kAmbient, channel, colour);
}

void GXSetChanMatColor(GXChannelID channel, GXColor colour)
{
    SetChanColour(GXXF::kMaterial, channel, colour);
}

void GXInitLightColor(GXLightObj* light, GXColor colour)
{
    PutWord(light, GXXF::kLightColour, Rgba(colour));
}

void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z)
{
    PutFloats(light, GXXF::kLightPos, x, y, z);
}

void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz)
{
    // Stored negated. GXInitSpecularDirHA uses the same three words for a half-angle vector
    // without negating it, so the later of the two calls decides what they mean.
    PutFloats(light, GXXF::kLightDir, -nx, -ny, -nz);
}

void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2)
{
    PutFloats(light, GXXF::kLightCosAttn, a0, a1, a2);
    PutFloats(light, GXXF::kLightDistAttn, k0, k1, k2);
}

void GXInitSpecularDirHA(GXLightObj* light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz)
{
    // A light far along the direction, with the half-angle vector as its
    // direction word.
    const f32 far = 1048576.0f;
    PutFloats(light, GXXF::kLightPos, -nx * far, -ny * far, -nz * far);
    PutFloats(light, GXXF::kLightDir, hx, hy, hz);
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id)
{
    u32 words[16];
    for (u32 i = 0; i < 16; ++i)
    {
        // Turns the object's big-endian bytes back into values, because WriteXF puts the bytes in
        // order itself and the shadow holds values.
        words[i] = Be32(light->mData + 4 * i);
    }
    // A light takes 16 words, so GX_LIGHT3 starts 48 words into the light memory.
    WriteXF(static_cast<u16>(GXXF::kLights + LightSlot(id) * 16), words, 16);
}

void GXLoadLightObjIndx(u16 index, GXLightID id)
{
    LoadIndexed(GXCmd::kLoadIndexD, index, LightSlot(id) * 16, 16);
}

// ---- texture environment --------------------------------------------------------

void GXSetNumTevStages(u8 count)
{
    // The register holds the count less one in four bits, so 16 fits as 15. There is no way to
    // store zero stages; 0 is taken as 1.
    const u32 n = count == 0 ? 1 : (count > 16 ? 16 : count);
    WriteBPMasked(GXBP::kGenMode, (n - 1) << 10, 15u << 10);
}

void GXSetTevOp(GXTevStageID stage, GXTevMode mode)
{
    // Stage 0 has no stage before it, so it starts from the rasterised colour and alpha; later
    // stages start from the previous result.
    const GXTevColorArg prevC = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    const GXTevAlphaArg prevA = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode)
    {
    // A stage computes d + (1 − c) × a + c × b. With a and d zero this leaves texture × previous.
    case GX_MODULATE:
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, prevC, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, prevA, GX_CA_ZERO);
        break;
    // Blends from the previous colour to the texture by the texture's alpha, and passes the
    // previous alpha through.
    case GX_DECAL:
        GXSetTevColorIn(stage, prevC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, prevA);
        break;
    // Blends from the previous colour to one, using the texture colour as the weight; the alphas
    // are multiplied.
    case GX_BLEND:
        GXSetTevColorIn(stage, prevC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, prevA, GX_CA_ZERO);
        break;
    case GX_REPLACE:
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        break;
    // GX_PASSCLR, and any unknown mode: the previous colour comes through d unchanged.
    default:
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, prevC);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, prevA);
        break;
    }
    // The presets assume a plain clamped sum written to the previous-result register, so any
    // operation set earlier for this stage is replaced.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        // Four bits for each input, a highest. The mask covers only the low half, so this call and
        // GXSetTevColorOp may come in either order.
        WriteBPMasked(static_cast<u8>(GXBP::kTevColour + 2 * stage),
                      (d & 15) | (c & 15) << 4 | (b & 15) << 8 | (a & 15) << 12, 0xFFFF);
    }
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        // Alpha inputs are three bits each and start at bit 4, because the lowest four bits are
        // the swap selections of GXSetTevSwapMode. Three calls share this register and each masks
        // its own part.
        WriteBPMasked(static_cast<u8>(GXBP::kTevAlpha + 2 * stage),
                      (d & 7) << 4 | (c & 7) << 7 | (b & 7) << 10 | (a & 7) << 13, 0xFFF0);
    }
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                     GXTevRegID out)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        StageOp(static_cast<u8>(GXBP::kTevColour + 2 * stage), op, bias, scale, clamp, out, 0, 0);
    }
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                     GXTevRegID out)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        StageOp(static_cast<u8>(GXBP::kTevAlpha + 2 * stage), op, bias, scale, clamp, out, 0, 0);
    }
}

void GXSetTevColor(GXTevRegID reg, GXColor colour)
{
    // The channels, 0 to 255, lie well inside the signed range and pass S10 unchanged.
    GXSetTevColorS10(reg, GXColorS10{colour.r, colour.g, colour.b, colour.a});
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 colour)
{
    const u32 r = reg & 3;
    // Two registers hold one colour: red with alpha, blue with green, the second of each pair from
    // bit 12. Signed values let a stage start from below zero or above 255.
    WriteBP(static_cast<u8>(GXBP::kTevRegRA + 2 * r), S10(colour.r) | S10(colour.a) << 12);
    WriteBP(static_cast<u8>(GXBP::kTevRegBG + 2 * r), S10(colour.b) | S10(colour.g) << 12);
}

void GXSetTevKColor(GXTevKColorID id, GXColor colour)
{
    const u32 k = id & 3;
    WriteBP(static_cast<u8>(GXBP::kKonstRA + 2 * k), colour.r | u32(colour.a) << 12);
    WriteBP(static_cast<u8>(GXBP::kKonstBG + 2 * k), colour.b | u32(colour.g) << 12);
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        // A register serves two stages with ten bits each: five for the colour selection, then
        // five for the alpha selection. For stage 3 that is kTevKSel + 1, with colour at bit 10
        // and alpha at bit 15.
        const u32 shift = 10 * (stage & 1);
        WriteBPMasked(static_cast<u8>(GXBP::kTevKSel + stage / 2), (sel & 31) << shift, 31u << shift);
    }
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        const u32 shift = 10 * (stage & 1) + 5;
        WriteBPMasked(static_cast<u8>(GXBP::kTevKSel + stage / 2), (sel & 31) << shift, 31u << shift);
    }
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID colour)
{
    if (stage >= GX_MAX_TEVSTAGE)
    {
        return;
    }
    // GX_TEX_DISABLE is a flag beside the map number, so GX_TEXMAP3 with it keeps map 3 in the
    // field but turns sampling off. GX_TEXMAP_NULL leaves 7 in the field, and only the enable bit
    // tells it from GX_TEXMAP7.
    const bool enabled = map != GX_TEXMAP_NULL && !(map & GX_TEX_DISABLE);
    // Coordinate 2, map 3 and GX_COLOR0A0 give 3 + 16 + 64 = 0x53; SetStageOrder moves this up by
    // 12 bits for an odd stage.
    const u32 bits = (map & 7) | (coord == GX_TEXCOORD_NULL ? 0 : (coord & 7)) << 3 | u32(enabled) << 6 |
                     ChannelCode(colour) << 7;
    SetStageOrder(stage, bits);
}

void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel)
{
    if (stage < GX_MAX_TEVSTAGE)
    {
        WriteBPMasked(static_cast<u8>(GXBP::kTevAlpha + 2 * stage), (rasSel & 3) | (texSel & 3) << 2, 15);
    }
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha)
{
    // Two bits for each output channel name the input it takes. The straight order red, green,
    // blue, alpha gives 0xE4.
    WriteBP(static_cast<u8>(GXBP::kSwapTable + (table & 3)),
            (red & 3) | (green & 3) << 2 | (blue & 3) << 4 | (alpha & 3) << 6);
}

void GXSetNumIndStages(u8 count)
{
    WriteBPMasked(GXBP::kGenMode, u32(count > 4 ? 4 : count) << 16, 7u << 16);
}

void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map)
{
    // Six bits for each of four stages fill the 24-bit register exactly.
    const u32 shift = 6 * (stage & 3);
    WriteBPMasked(GXBP::kIndOrder, ((map & 7) | (coord & 7) << 3) << shift, 63u << shift);
}

void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale s, GXIndTexScale t)
{
    // Stages 0 and 1 share the first register, 2 and 3 the second, eight bits each.
    const u8 reg = stage < 2 ? GXBP::kIndScale0 : GXBP::kIndScale1;
    const u32 shift = 8 * (stage & 1);
    WriteBPMasked(reg, ((s & 15) | (t & 15) << 4) << shift, 0xFFu << shift);
}

void GXSetIndTexMtx(GXIndTexMtxID id, const f32 m[2][3], s8 scaleExp)
{
    if (id < GX_ITM_0 || id > GX_ITM_2)
    {
        return;
    }
    // The exponent is stored with 17 added, in six bits, so −17 to 46 can be held; others are
    // clamped. Exponent 1 becomes 18, binary 010010.
    const u32 scale = static_cast<u32>(scaleExp + 17 < 0 ? 0 : (scaleExp + 17 > 63 ? 63 : scaleExp + 17));
    for (u32 c = 0; c < 3; ++c)
    {
        auto fixed = [](f32 f)
        {
            // Entries are signed 11-bit numbers in 1024ths: 0.5 becomes 512, while 1.0 would be
            // 1024 and is cut to 1023. Larger matrices need a higher scaleExp with smaller
            // entries.
            s32 v = ToS32(f * 1024.0f);
            v = v < -1024 ? -1024 : (v > 1023 ? 1023 : v);
            return static_cast<u32>(v) & 0x7FF;
        };
        // One register for each column, with two bits of the scale in each, lowest first. The 18
        // above is split into 2, 0 and 1, so all three registers must be written for the scale to
        // be right.
        WriteBP(static_cast<u8>(GXBP::kIndMtx + (id - 1) * 3 + c),
                fixed(m[0][c]) | fixed(m[1][c]) << 11 | ((scale >> (2 * c)) & 3) << 22);
    }
}

void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format,
                      GXIndTexBiasSel bias, GXIndTexMtxID matrix, GXIndTexWrap wrapS, GXIndTexWrap wrapT,
                      bool addPrev, bool unmodifiedLod, GXIndTexAlphaSel alpha)
{
    if (stage >= GX_MAX_TEVSTAGE)
    {
        return;
    }
    WriteBP(static_cast<u8>(GXBP::kIndCmd + stage),
            (indStage & 3) | (format & 3) << 2 | (bias & 7) << 4 | (alpha & 3) << 7 | (matrix & 15) << 9 |
                (wrapS & 7) << 13 | (wrapT & 7) << 16 | u32(unmodifiedLod) << 19 | u32(addPrev) << 20);
}

void GXSetTevDirect(GXTevStageID stage)
{
    // Every argument has the value 0, so this clears the stage's whole indirect register,
    // including what an earlier GXSetTevIndirect left there.
    GXSetTevIndirect(stage, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, GX_ITW_OFF, false,
                     false, GX_ITBA_OFF);
}

// ---- pixels ---------------------------------------------------------------------

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1)
{
    // Both tests and their joining operation fill the register, so no mask is needed. GX_ALWAYS
    // twice with GX_AOP_AND gives 0x3F0000.
    WriteBP(GXBP::kAlphaCompare,
            ref0 | u32(ref1) << 8 | (comp0 & 7) << 16 | (comp1 & 7) << 19 | (op & 3) << 22);
}

void GXSetZMode(bool compare, GXCompare func, bool update)
{
    WriteBP(GXBP::kZMode, u32(compare) | (func & 7) << 1 | u32(update) << 4);
}

void GXSetZCompLoc(bool beforeTexturing)
{
    // Bit 6 only; the pixel and depth formats below it belong to GXSetPixelFmt.
    WriteBPMasked(GXBP::kPixelMode, u32(beforeTexturing) << 6, 1u << 6);
}

void GXSetZTexture(GXZTexOp op, u32 format, u32 bias)
{
    WriteBP(GXBP::kZTexture, (op & 3) | (format & 31) << 2);
    // WriteBP cuts the bias to 24 bits.
    WriteBP(GXBP::kZTextureBias, bias);
}

void GXSetBlendMode(GXBlendMode mode, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op)
{
    // Subtraction also sets the blend bit, and bit 11 then tells it from ordinary blending.
    const u32 blend = mode == GX_BM_BLEND || mode == GX_BM_SUBTRACT;
    const u32 v = blend | u32(mode == GX_BM_LOGIC) << 1 | (dst & 7) << 5 | (src & 7) << 8 |
                  u32(mode == GX_BM_SUBTRACT) << 11 | (op & 15) << 12;
    // The mask leaves out bits 2, 3 and 4, which are dither, colour update and alpha update. A
    // wider mask would switch those off with each change of blend mode.
    WriteBPMasked(GXBP::kBlend, v, 0xFFE3);
}

void GXSetColorUpdate(bool update)
{
    WriteBPMasked(GXBP::kBlend, u32(update) << 3, 1u << 3);
}

void GXSetAlphaUpdate(bool update)
{
    WriteBPMasked(GXBP::kBlend, u32(update) << 4, 1u << 4);
}

void GXSetDither(bool dither)
{
    WriteBPMasked(GXBP::kBlend, u32(dither) << 2, 1u << 2);
}

void GXSetDstAlpha(bool enable, u8 alpha)
{
    WriteBP(GXBP::kDstAlpha, alpha | u32(enable) << 8);
}

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor colour)
{
    // The fog range goes out as unchanged floats after the type, in one load; only the colour uses
    // a register of the other unit.
    u32 words[5] = {type, FloatToBits(startZ), FloatToBits(endZ), FloatToBits(nearZ), FloatToBits(farZ)};
    WriteXF(GXXF::kFog, words, 5);
    GXSetFogColor(colour);
}

void GXSetFogColor(GXColor colour)
{
    WriteBP(GXBP::kFogColour, u32(colour.r) << 16 | u32(colour.g) << 8 | colour.b);
}

void GXSetPixelFmt(GXPixelFmt format, GXZFmt16 depthFormat)
{
    WriteBPMasked(GXBP::kPixelMode, (format & 7) | (depthFormat & 7) << 3, 63);
}

void GXSetCoPlanar(bool enable)
{
    WriteBP(GXBP::kCoPlanar, enable);
}

void GXSetLineWidth(u8 width, u32 texOffsets)
{
    // Line and point settings are interleaved in one register. Lines own bits 0 to 7 and 16 to 18;
    // points own 8 to 15 and 19 to 21.
    WriteBPMasked(GXBP::kLinePoint, width | (texOffsets & 7) << 16, 0x700FF);
}

void GXSetPointSize(u8 size, u32 texOffsets)
{
    WriteBPMasked(GXBP::kLinePoint, u32(size) << 8 | (texOffsets & 7) << 19, 0x38FF00);
}

// ---- textures -------------------------------------------------------------------

void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, bool mipMap)
{
    // Clears the settings not given here: level-of-detail bias, anisotropy, palette and the
    // colour-indexed flag. So GXInitTexObjLOD has to come after this call, not before.
    std::memset(obj, 0, sizeof *obj);
    obj->mImage = ProcessorAddress(image);
    // The limits match the 10-bit size-less-one fields that WriteTexObjects fills.
    obj->mWidth = width == 0 ? 1 : (width > 1024 ? 1024 : width);
    obj->mHeight = height == 0 ? 1 : (height > 1024 ? 1024 : height);
    obj->mFormat = format;
    obj->mWrapS = wrapS;
    obj->mWrapT = wrapT;
    obj->mbMipMap = mipMap;
    obj->mMinFilter = mipMap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->mMagFilter = GX_LINEAR;
    u32 levels = 0;
    // Counts the halvings until both sides are 1, the shorter side waiting at 1. For 64 × 16 that
    // is 6 levels and a maximum of 96 sixteenths; 1024 gives 10 and 160. Without mip-maps the loop
    // does not run and both stay 0.
    for (u32 w = obj->mWidth, h = obj->mHeight; mipMap && (w > 1 || h > 1); w = (w + 1) / 2, h = (h + 1) / 2)
    {
        ++levels;
    }
    obj->mMaxLevel = static_cast<u8>(levels);
    obj->mMaxLod = static_cast<u8>(levels * 16);
}

void GXInitTexObjCI(GXTexObj* obj, void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, bool mipMap, u32 tlut)
{
    // Must run first, as it clears the object and would erase the two fields set below.
    GXInitTexObj(obj, image, width, height, GXTexFmt(format), wrapS, wrapT, mipMap);
    obj->mbColourIndexed = true;
    obj->mTlut = tlut & 15;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, bool, bool edgeLod, GXAnisotropy anisotropy)
{
    auto lod = [](f32 f)
    {
        // Levels are kept in 16ths and limited to 0..160, which is level 10, the last one of a
        // 1024-texel side: 2.5 becomes 40.
        const s32 v = ToS32(f * 16.0f);
        return static_cast<u8>(v < 0 ? 0 : (v > 160 ? 160 : v));
    };
    obj->mMinFilter = minFilter;
    obj->mMagFilter = magFilter;
    obj->mMinLod = lod(minLod);
    obj->mMaxLod = lod(maxLod);
    // The bias is in 32nds and limited to what 10 signed bits hold, from −16 up to just under +16
    // levels. The unnamed bias clamp argument has no effect.
    const s32 bias = ToS32(lodBias * 32.0f);
    obj->mLodBias = static_cast<s16>(bias < -512 ? -512 : (bias > 511 ? 511 : bias));
    obj->mbEdgeLod = edgeLod;
    obj->mAnisotropy = anisotropy;
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t)
{
    obj->mWrapS = s;
    obj->mWrapT = t;
}

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter)
{
    obj->mMinFilter = minFilter;
    obj->mMagFilter = magFilter;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map)
{
    if (map < GX_MAX_TEXMAP)
    {
        // The registers get the object's values as they are now; changing the object afterwards
        // has no effect until it is loaded again.
        WriteTexObjects(obj, map);
    }
}

void GXInitTlutObj(GXTlutObj* obj, void* table, GXTlutFmt format, u16 entries)
{
    obj->mTable = ProcessorAddress(table);
    obj->mFormat = format;
    // 16384 entries is the most a 14-bit index can reach.
    obj->mEntries = entries == 0 ? 1 : (entries > 16384 ? 16384 : entries);
}

void GXLoadTlut(const GXTlutObj* obj, u32 tlut)
{
    // The source address, in 32-byte units, goes first so that it is in place when the load
    // register is written.
    WriteBP(GXBP::kTlutSource, obj->mTable >> 5);
    // The entry count is stored less one from bit 6 up; GXInitTlutObj keeps it at 1 or more, so it
    // does not wrap.
    WriteBP(GXBP::kTlutLoad, (tlut & 15) | (obj->mFormat & 3) << 4 | u32(obj->mEntries - 1) << 6);
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, bool mipMap, u8 maxLod)
{
    u32 total = 0;
    u32 w = width, h = height;
    // With mip-maps, maxLod is the number of the last level, so one more is counted.
    const u32 levels = mipMap ? maxLod + 1u : 1u;
    for (u32 l = 0; l < levels; ++l)
    {
        total += TexBytes(w, h, format);
        // Stops once the 1 × 1 level has been added, so a maxLod that is too large adds nothing:
        // an 8 × 8 texture has four levels even with maxLod 10.
        if (w == 1 && h == 1)
        {
            break;
        }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

// ---- copies ---------------------------------------------------------------------

namespace
{
// The set-up of both kinds of copy, kept on this side until a copy starts. They use the same
// source and destination registers, so writing those at once would let a texture copy's set-up
// replace the display's. Read and changed under g_Lock.
struct CopySetup
{
    u16 mTexLeft, mTexTop, mTexWidth, mTexHeight;
    u16 mTexDstWidth, mTexDstHeight;
    u32 mTexFormat;
    bool mbBox;
    u16 mDispLeft, mDispTop, mDispWidth, mDispHeight;
    u16 mDispDstWidth, mDispDstHeight;
    // The vertical scale in 256ths, so 256 is 1.0.
    u32 mYScale256;
    u32 mGamma;
};
CopySetup s_Copy{0, 0, 640, 480, 640, 480, GX_TF_RGBA8, false, 0, 0, 640, 480, 640, 480, 256, 0};

void WriteCopySource(u16 left, u16 top, u16 width, u16 height)
{
    WriteBP(GXBP::kCopySrcTL, (left & 0x3FFu) | (top & 0x3FFu) << 10);
    // Sizes go out less one; the setters raise a size of 0 to 1, which keeps this from wrapping.
    WriteBP(GXBP::kCopySrcWH, ((width - 1u) & 0x3FF) | ((height - 1u) & 0x3FF) << 10);
}
} // namespace

void GXSetCopyClear(GXColor colour, u32 depth)
{
    // The clear values are spread over three registers: alpha with red, green with blue, and the
    // depth.
    WriteBP(GXBP::kClearAR, u32(colour.a) << 8 | colour.r);
    WriteBP(GXBP::kClearGB, u32(colour.g) << 8 | colour.b);
    WriteBP(GXBP::kClearZ, depth & 0xFFFFFF);
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_Copy.mTexLeft = left;
    s_Copy.mTexTop = top;
    s_Copy.mTexWidth = width == 0 ? 1 : width;
    s_Copy.mTexHeight = height == 0 ? 1 : height;
}

void GXSetTexCopyDst(u16 width, u16 height, u32 format, bool boxFilter)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_Copy.mTexDstWidth = width == 0 ? 1 : width;
    s_Copy.mTexDstHeight = height == 0 ? 1 : height;
    s_Copy.mTexFormat = format;
    s_Copy.mbBox = boxFilter;
}

void GXCopyTex(void* dst, bool clear)
{
    // Held for all the writes, so the set-up cannot change halfway and another copy cannot replace
    // the shared registers before this one is started.
    std::lock_guard<ProcessorLock> lock(g_Lock);
    WriteCopySource(s_Copy.mTexLeft, s_Copy.mTexTop, s_Copy.mTexWidth, s_Copy.mTexHeight);
    WriteBP(GXBP::kCopyDst, ProcessorAddress(dst) >> 5);
    WriteBP(GXBP::kCopyDstSize, ((s_Copy.mTexDstWidth - 1u) & 0x3FF) | ((s_Copy.mTexDstHeight - 1u) & 0x3FF)
                                                                           << 10);
    // Written last: this register starts the copy and takes the other registers as they stand. Bit
    // 0 stays clear, which marks a texture copy; GXCopyDisp sets it.
    WriteBP(GXBP::kCopyExecute, u32(clear) << 1 | u32(s_Copy.mbBox) << 2 | (s_Copy.mTexFormat & 63) << 3);
}

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_Copy.mDispLeft = left;
    s_Copy.mDispTop = top;
    s_Copy.mDispWidth = width == 0 ? 1 : width;
    s_Copy.mDispHeight = height == 0 ? 1 : height;
}

void GXSetDispCopyDst(u16 width, u16 height)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_Copy.mDispDstWidth = width == 0 ? 1 : width;
    // Unlike the other sizes, the height is stored as given, even when it is 0.
    s_Copy.mDispDstHeight = height;
}

u32 GXSetDispCopyYScale(f32 yScale)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // Rounded to the nearest 256th, then limited to 1.0..2.0. A scale of 1.1 becomes 282, and with
    // 480 source lines the result is 480 × 282 / 256 = 528.
    const s32 scale = ToS32(yScale * 256.0f + 0.5f);
    s_Copy.mYScale256 = static_cast<u32>(scale < 256 ? 256 : (scale > 512 ? 512 : scale));
    // Uses the height of the last GXSetDispCopySrc, so that call has to come first for the answer
    // to fit the coming copy.
    return s_Copy.mDispHeight * s_Copy.mYScale256 / 256;
}

void GXSetDispCopyGamma(GXGamma gamma)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    s_Copy.mGamma = gamma;
}

void GXSetCopyFilter(bool antiAlias, const u8[12][2], bool verticalFilter, const u8 vFilter[7])
{
    // Without coefficients the filter is off whatever the flag says, and vFilter is not read.
    const bool filter = verticalFilter && vFilter != nullptr;
    if (filter)
    {
        u32 words[2] = {0, 0};
        for (u32 i = 0; i < 7; ++i)
        {
            // Six bits for each tap, four in the first word and three in the second. The taps 0,
            // 0, 21, 22, 21, 0, 0 give 0x595000 and 0x15.
            words[i / 4] |= u32(vFilter[i] & 63) << (6 * (i % 4));
        }
        WriteBP(GXBP::kCopyVFilter0, words[0]);
        WriteBP(GXBP::kCopyVFilter1, words[1]);
    }
    // Switching the filter off leaves the old coefficients in their registers; only bit 1 tells
    // whether they count.
    WriteBP(GXBP::kCopyFilter, u32(antiAlias) | u32(filter) << 1);
}

void GXCopyDisp(void* dst, bool clear)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    WriteCopySource(s_Copy.mDispLeft, s_Copy.mDispTop, s_Copy.mDispWidth, s_Copy.mDispHeight);
    WriteBP(GXBP::kCopyDst, ProcessorAddress(dst) >> 5);
    // The width is stored in full here, not less one as in GXCopyTex's size register.
    WriteBP(GXBP::kDispDst, (s_Copy.mDispDstWidth & 0x3FFu) | (s_Copy.mDispDstHeight & 0x7FFu) << 10);
    WriteBP(GXBP::kDispYScale, s_Copy.mYScale256);
    // Comes after the others because it starts the copy. Bit 0 marks a display copy, bit 1 asks
    // for the source to be cleared, and the gamma sits in bits 9 and 10.
    WriteBP(GXBP::kCopyExecute, 1u | u32(clear) << 1 | (s_Copy.mGamma & 3) << 9);
}

// ---- render modes ---------------------------------------------------------------

#define GX_SAMPLES                                                                                           \
    {                                                                                                        \
        {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6},              \
        {                                                                                                    \
            6, 6                                                                                             \
        }                                                                                                    \
    }
// The filter that keeps each line: its taps are 6-bit and add up to 64.
#define GX_NO_VFILTER                                                                                        \
    {                                                                                                        \
        0, 0, 21, 22, 21, 0, 0                                                                               \
    }

// The interlaced modes here use VI_XFBMODE_DF and the progressive ones VI_XFBMODE_SF. The objects
// are not constant, so a change made by one user is seen by all.
GXRenderModeObj GXNtsc480Int = {VI_TVMODE_NTSC_INT, 640, 480, 480,        40,           0, 640, 480,
                                VI_XFBMODE_DF,      0,   0,   GX_SAMPLES, GX_NO_VFILTER};
GXRenderModeObj GXNtsc480Prog = {VI_TVMODE_NTSC_PROG, 640, 480, 480,        40,           0, 640, 480,
                                 VI_XFBMODE_SF,       0,   0,   GX_SAMPLES, GX_NO_VFILTER};
GXRenderModeObj GXEurgb60Hz480IntDf = {VI_TVMODE_EURGB60_INT, 640, 480, 480,        40,           0, 640, 480,
                                       VI_XFBMODE_DF,         0,   0,   GX_SAMPLES, GX_NO_VFILTER};
GXRenderModeObj GXEurgb60Hz480Prog = {VI_TVMODE_EURGB60_PROG, 640, 480, 480,        40,           0, 640, 480,
                                      VI_XFBMODE_SF,          0,   0,   GX_SAMPLES, GX_NO_VFILTER};
// Draws 528 lines, the full height of the embedded frame buffer, but shows 574. The display copy
// has to stretch them by 574 / 528, about 1.087, through GXSetDispCopyYScale.
GXRenderModeObj GXPal528Int = {VI_TVMODE_PAL_INT, 640, 528, 574,        40,           0, 640, 574,
                               VI_XFBMODE_DF,     0,   0,   GX_SAMPLES, GX_NO_VFILTER};

#undef GX_SAMPLES
#undef GX_NO_VFILTER

void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, u16 horizontal, u16 vertical)
{
    // Copied first, so in and out may be the same object and each size is still worked out from
    // the original values.
    const GXRenderModeObj copy = *in;
    *out = copy;
    // Stops at 0 where the margins are larger than the size, as a plain 16-bit subtraction would
    // wrap to a huge one.
    auto less = [](u16 v, u32 by) { return static_cast<u16>(v > by ? v - by : 0); };
    out->fbWidth = less(copy.fbWidth, 2u * horizontal);
    out->efbHeight = less(copy.efbHeight, 2u * vertical);
    out->viWidth = less(copy.viWidth, 2u * horizontal);
    out->viHeight = less(copy.viHeight, 2u * vertical);
    out->xfbHeight = out->viHeight;
    // The origin moves by one margin while the size loses two, which keeps the picture centred.
    // With margins 16 and 8, a 640 × 480 display at 40, 0 becomes 608 × 464 at 56, 8.
    out->viXOrigin = static_cast<u16>(copy.viXOrigin + horizontal);
    out->viYOrigin = static_cast<u16>(copy.viYOrigin + vertical);
}

// ---- misc -----------------------------------------------------------------------

namespace
{
// One slot for each GXMiscToken value. Being atomic, they are set and read without g_Lock.
std::atomic<u32> s_Misc[4];
}

void GXSetMisc(u32 token, u32 value)
{
    if (token < 4)
    {
        // The value is only remembered; no command goes to the FIFO. Tokens of 4 and up are
        // ignored.
        s_Misc[token].store(value);
    }
}

u32 GXGetMisc(u32 token)
{
    return token < 4 ? s_Misc[token].load() : 0u;
}

void GXHostReset()
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    // Comes first, so that no drawing is still under way when the state it uses is cleared.
    FinishDrawing();
    ResetFifos();
    // The state may not exist yet; then there is nothing to clear and the write counter stays as
    // it is.
    if (g_pState != nullptr)
    {
        std::memset(g_pState, 0, sizeof(State));
        // Clearing the state changes it without going through a command, so the change is counted
        // by hand.
        ++g_StateWrites;
    }
    // The shadows are cleared with the state. Old values left here would come back with the next
    // masked write, in the bits its caller did not mean to touch.
    std::memset(g_ShadowBP, 0, sizeof g_ShadowBP);
    std::memset(g_ShadowCP, 0, sizeof g_ShadowCP);
    std::memset(g_ShadowXF, 0, sizeof g_ShadowXF);
    ResetRaster();
    g_bRecordOnly = false;
    g_Recorder = nullptr;
}
