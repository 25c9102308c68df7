/*
 * Remembers in one static record what was last sent to the graphics processor and drops calls that
 * would only repeat it. A setter compares its value with the copy, and on a difference, or when
 * forced, stores the value and makes the GX call. Invalidate rewrites the record but sends
 * nothing, so its defaults must match what the processor holds by the time the setters run. State
 * sent by another route leaves the copies stale until a Forget function or a forced call brings
 * them back in step. StreamIndex32 and StreamIndex64 answer -1 for an address that cannot be
 * indexed, and the matrix loads ignore negative indices.
 */
#include "shadercore/SceneShadow.h"

#include <cstring>

#include "platform/os/OSMemory.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

namespace
{
// Set at compile time, so no start-up order matters: zero, but for the stage
// record, whose stages start not known.
constinit SceneShadows s_Shadows{};

// Red is the top byte and alpha the lowest: 0x11223344 gives r 0x11, g 0x22, b 0x33 and a 0x44.
GXColor ToGX(u32 rgba)
{
    return GXColor{static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                   static_cast<u8>(rgba)};
}

// Takes apart the word that ChanCtrl::Pack builds, so the shifts here and there must change
// together. For kDefault, 0x28008000, bit 31 is clear (off), the bits at 29 and at 27 each give
// source 1, the light mask is 0, the diffuse function 0 and the attenuation function 2.
void SendChanCtrl(u32 which, u32 word)
{
    static const GXChannelID kChannels[4] = {GX_COLOR0, GX_ALPHA0, GX_COLOR1, GX_ALPHA1};
    GXSetChanCtrl(kChannels[which & 3u], (word & 0x80000000u) != 0, static_cast<GXColorSrc>(word >> 29 & 3u),
                  static_cast<GXColorSrc>(word >> 27 & 3u), word >> 18 & 0x1FFu,
                  static_cast<GXDiffuseFn>(word >> 16 & 3u), static_cast<GXAttnFn>(word >> 14 & 3u));
}
} // namespace

SceneShadows* SceneShadows::GetSingleton()
{
    return &s_Shadows;
}

namespace SceneShadow
{
// A copy that is wrongly equal to the next request suppresses a needed call. Fields with a value
// that no request uses are therefore set to that value, which makes the first request go out; the
// rest take the defaults that the processor is expected to hold.
void Invalidate()
{
    SceneShadows& s = s_Shadows;
    for (u32 i = 0; i < 10; ++i)
    {
        // The matrix loads accept no index below 0, so -1 differs from each index they can be
        // given and the first load of a slot is sent.
        s.LastPrim_PosMtxIndx[i] = -1;
        s.LastPrim_TexMtxIndx[i] = -1;
    }
    s.LastPrim_Lights = 0;
    for (u32 i = 0; i < 8; ++i)
    {
        // Generator 0 starts with GX_TEXMTX7 and the other seven with the identity, so a request
        // for the identity on generator 0 is still sent.
        s.LastPrim_TexGenState[i] = TexGenState{
            GX_TG_MTX2x4, GX_TG_TEX0, i == 0 ? u32{GX_TEXMTX7} : u32{GX_IDENTITY}, 0, GX_PTIDENTITY};
    }
    s.LastPrim_TexGenMtxIndex = 0;
    s.LastPrim_CullMode = 0;
    s.LastPrim_ClipMode = 0;
    s.LastPrim_CurentMtx = 0;
    s.LastPrim_NrmMtxSource = 0;
    // No projection sent yet: the first record sends its own.
    s.LastPrim_ProjectionType = -1;
    std::memset(s.LastPrim_ProjectionMtx, 0, sizeof(s.LastPrim_ProjectionMtx));
    s.LastPrim_AmbientColor = 0;
    s.LastPrim_MaterialColor = 0xFFFFFFFFu;
    s.LastPrim_FrameMask = 0;
    s.CurrentOverlay = -1;
    s.LastPrim_Format = 0;
    s.LastPrim_patch_xyz_offset = 0;
    s.LastPrim_patch_uv_offset = 0;
    s.LastPrim_patch_nrm_offset = 0;
    s.LastPrim_patch_rgba_offset = 0;
    s.LastPrim_uv1_offset = 0;
    s.LastPrim_Color0_ChanCtrl = ChanCtrl::kDefault;
    s.LastPrim_Alpha0_ChanCtrl = ChanCtrl::kDefault;
    s.LastPrim_Color1_ChanCtrl = ChanCtrl::kDefault;
    s.LastPrim_Alpha1_ChanCtrl = ChanCtrl::kDefault;
    s.LastPrim_NumChans = 1;
    s.LastPrim_FogType = 0;
    s.LastPrim_FogColour = 0xFFFFFFFFu;
    s.LastPrim_Material = -1;
    s.LastPrim_Type = 2;
    s.LastPrim_Dither = 1;
    s.LastPrim_NrmArrayBase = 0;
    // Regions, formats and stage counts are not negative when in use, so -1 makes the first
    // comparison fail.
    s.LastPrim_region = -1;
    s.LastRegion_PSM = -1;
    s.LastMaterial_ShaderType = 0;
    s.LastMaterial_Specular = false;
    s.LastMaterial_NumTevs = -1;
    s.LastMaterial_NumTexGens = -1;
    s.LastMaterial_IndirectStages = -1;
    for (SwapModeInfo& m : s.LastMaterial_SwapModes)
    {
        m = SwapModeInfo{0, 0};
    }
    // The stages, texture maps, constant colours and alpha test become not known instead of taking
    // a default, so their first setters send whatever they are given.
    ForgetTevStages();
    ForgetDirectState();
    // A value no material produces: the first material always sends its own.
    s.LastMaterial_BlendMode = BlendModeInfo{GX_BM_LOGIC, GX_BL_ZERO, GX_BL_ZERO, GX_LO_COPY};
    s.LastMaterial_ZCompLoc = 1;
    s.LastMaterial_ZMode = ZModeInfo{1, GX_LEQUAL, 1};
    s.LastMaterial_ZTextureOp = GX_ZT_DISABLE;
    s.LastMaterial_RecipeStages = 1;
    s.LastMaterial_IndirectMask = 0;
    s.MultiTexFogActive = false;
    for (f32& z : s.currentZbias)
    {
        z = 0.0f;
    }
}

// The four values go out in a single GX call, so a difference in one of them sends all four. The
// copy takes the whole mode, which keeps it equal to that call. The depth mode below works in the
// same way.
void SetBlendMode(const BlendModeInfo& m, bool force)
{
    BlendModeInfo& c = s_Shadows.LastMaterial_BlendMode;
    if (force || c.type != m.type || c.src_factor != m.src_factor || c.dst_factor != m.dst_factor ||
        c.op != m.op)
    {
        c = m;
        GXSetBlendMode(static_cast<GXBlendMode>(m.type), static_cast<GXBlendFactor>(m.src_factor),
                       static_cast<GXBlendFactor>(m.dst_factor), static_cast<GXLogicOp>(m.op));
    }
}

void SetZMode(const ZModeInfo& m, bool force)
{
    ZModeInfo& c = s_Shadows.LastMaterial_ZMode;
    if (force || c.compare_enable != m.compare_enable || c.func != m.func ||
        c.update_enable != m.update_enable)
    {
        c = m;
        GXSetZMode(m.compare_enable != 0, static_cast<GXCompare>(m.func), m.update_enable != 0);
    }
}

void SetZCompLoc(u32 beforeTexturing, bool force)
{
    if (force || s_Shadows.LastMaterial_ZCompLoc != beforeTexturing)
    {
        s_Shadows.LastMaterial_ZCompLoc = beforeTexturing;
        GXSetZCompLoc(beforeTexturing != 0);
    }
}

void SetZTexture(u32 op, bool force)
{
    // Only the operation is compared, because the format in the call follows from it: Z8 when the
    // operation is disable, Z24X8 otherwise. A format chosen by the caller would need a copy of
    // its own.
    if (force || s_Shadows.LastMaterial_ZTextureOp != op)
    {
        s_Shadows.LastMaterial_ZTextureOp = op;
        GXSetZTexture(static_cast<GXZTexOp>(op), op == GX_ZT_DISABLE ? u32{GX_TF_Z8} : u32{GX_TF_Z24X8}, 0);
    }
}

void SetChanCtrl(u32 which, u32 word, bool force)
{
    // A table of member pointers, not of addresses built on the stack: a
    // pointer loaded back from a stack array just stored waits on that store.
    static constexpr u32 SceneShadows::*kCopies[4] = {
        &SceneShadows::LastPrim_Color0_ChanCtrl, &SceneShadows::LastPrim_Alpha0_ChanCtrl,
        &SceneShadows::LastPrim_Color1_ChanCtrl, &SceneShadows::LastPrim_Alpha1_ChanCtrl};
    // The mask keeps a number above 3 inside the table, and SendChanCtrl masks in the same way, so
    // the copy and the register stay a pair.
    u32& c = s_Shadows.*kCopies[which & 3u];
    if (force || c != word)
    {
        c = word;
        SendChanCtrl(which, word);
    }
}

void SetNumChans(s32 count, bool force)
{
    if (force || s_Shadows.LastPrim_NumChans != count)
    {
        s_Shadows.LastPrim_NumChans = count;
        GXSetNumChans(static_cast<u8>(count));
    }
}

void SetAmbientColor(u32 rgba, bool force)
{
    // One copy stands for both channels, so the two calls belong together: sending only one would
    // leave the other channel stale with nothing to show it. The material colour follows the same
    // rule.
    if (force || s_Shadows.LastPrim_AmbientColor != rgba)
    {
        s_Shadows.LastPrim_AmbientColor = rgba;
        GXSetChanAmbColor(GX_COLOR0A0, ToGX(rgba));
        GXSetChanAmbColor(GX_COLOR1A1, ToGX(rgba));
    }
}

void SetMaterialColor(u32 rgba, bool force)
{
    if (force || s_Shadows.LastPrim_MaterialColor != rgba)
    {
        s_Shadows.LastPrim_MaterialColor = rgba;
        GXSetChanMatColor(GX_COLOR0A0, ToGX(rgba));
        GXSetChanMatColor(GX_COLOR1A1, ToGX(rgba));
    }
}

void SetCullMode(s32 mode, bool force)
{
    if (force || s_Shadows.LastPrim_CullMode != mode)
    {
        s_Shadows.LastPrim_CullMode = mode;
        GXSetCullMode(static_cast<GXCullMode>(mode));
    }
}

void SetClipMode(s32 mode, bool force)
{
    if (force || s_Shadows.LastPrim_ClipMode != mode)
    {
        s_Shadows.LastPrim_ClipMode = mode;
        GXSetClipMode(static_cast<GXClipMode>(mode));
    }
}

void SetCurrentMtx(s32 id, bool force)
{
    if (force || s_Shadows.LastPrim_CurentMtx != id)
    {
        s_Shadows.LastPrim_CurentMtx = id;
        GXSetCurrentMtx(static_cast<u32>(id));
    }
}

void SetDither(u32 on, bool force)
{
    if (force || s_Shadows.LastPrim_Dither != on)
    {
        s_Shadows.LastPrim_Dither = on;
        GXSetDither(on != 0);
    }
}

void SetFrameMask(u32 mask, bool force)
{
    // A set bit blocks writing, but the processor has only one switch for colour and one for
    // alpha. Any bit in the low 24 therefore stops all three colour components, and any bit in the
    // top byte stops alpha. For example, 0xFF000000 leaves colour on and alpha off, while
    // 0x000000FF turns colour off as a whole.
    if (force || s_Shadows.LastPrim_FrameMask != mask)
    {
        s_Shadows.LastPrim_FrameMask = mask;
        GXSetColorUpdate((mask & 0x00FFFFFFu) == 0);
        GXSetAlphaUpdate((mask & 0xFF000000u) == 0);
    }
}

void SetSwapMode(u32 stage, u32 ras, u32 tex, bool force)
{
    // The stage is masked to 0-15 both for the copy and for the call, so the two name the same
    // stage even for a larger number.
    SwapModeInfo& c = s_Shadows.LastMaterial_SwapModes[stage & 15u];
    if (force || c.swapRasc != ras || c.swapTex != tex)
    {
        c = SwapModeInfo{ras, tex};
        GXSetTevSwapMode(static_cast<GXTevStageID>(stage & 15u), static_cast<GXTevSwapSel>(ras),
                         static_cast<GXTevSwapSel>(tex));
    }
}

void SetTexGen(u32 gen, const TexGenState& state, bool force)
{
    // The generator number wraps at 8 for copy and call alike, and all five fields of the state
    // take part in the comparison.
    TexGenState& c = s_Shadows.LastPrim_TexGenState[gen & 7u];
    if (force || c != state)
    {
        c = state;
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(gen & 7u), static_cast<GXTexGenType>(state.type),
                          static_cast<GXTexGenSrc>(state.src), state.idx, state.normalise != 0,
                          state.postidx);
    }
}

void SetNumTexGens(s32 count, bool force)
{
    // The copy holds the full signed count while the call takes a byte, so -1 can mark a count not
    // known without clashing with a real one.
    if (force || s_Shadows.LastMaterial_NumTexGens != count)
    {
        s_Shadows.LastMaterial_NumTexGens = count;
        GXSetNumTexGens(static_cast<u8>(count));
    }
}

void SetNumTevStages(s32 count, bool force)
{
    if (force || s_Shadows.LastMaterial_NumTevs != count)
    {
        s_Shadows.LastMaterial_NumTevs = count;
        GXSetNumTevStages(static_cast<u8>(count));
    }
}

void SetNumIndStages(s32 count, bool force)
{
    if (force || s_Shadows.LastMaterial_IndirectStages != count)
    {
        s_Shadows.LastMaterial_IndirectStages = count;
        GXSetNumIndStages(static_cast<u8>(count));
    }
}

namespace
{
// Sends a stage register's fields through `send` when they differ from the copy.
template <typename Send> void SetStageField(u32& copy, u32 packed, Send send)
{
    // There is no force argument here: ForgetTevStages is the way to make the next value go out.
    // The packed word serves the comparison only, and `send` passes on the original arguments, so
    // packing must keep apart any two settings that differ.
    if (copy != packed)
    {
        copy = packed;
        send();
    }
}

// One byte for each input, the first lowest: inputs 15, 8, 10 and 15 give 0x0F0A080F.
u32 PackArgs(u32 a, u32 b, u32 c, u32 d)
{
    return (a & 0xFFu) | (b & 0xFFu) << 8 | (c & 0xFFu) << 16 | (d & 0xFFu) << 24;
}

// The operation takes bits 0-7, the bias 8-15, the scale 16-19, the clamp bit 20 and the output
// register 24-31. Bits 21-23 stay zero, so no real operation equals kUnknownStage.
u32 PackOp(GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out)
{
    return (op & 0xFFu) | (bias & 0xFFu) << 8 | (scale & 0xFu) << 16 | u32{clamp} << 20 | (out & 0xFFu) << 24;
}
} // namespace

void SetTevColourIn(u32 stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    // The inputs have a copy separate from the operations and the order, so a stage that differs
    // only in its colour inputs costs one call. The other stage setters divide the work in the
    // same way.
    SetStageField(s_Shadows.LastMaterial_Stages[stage & 15u].colourIn, PackArgs(a, b, c, d),
                  [&] { GXSetTevColorIn(static_cast<GXTevStageID>(stage & 15u), a, b, c, d); });
}

void SetTevAlphaIn(u32 stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    SetStageField(s_Shadows.LastMaterial_Stages[stage & 15u].alphaIn, PackArgs(a, b, c, d),
                  [&] { GXSetTevAlphaIn(static_cast<GXTevStageID>(stage & 15u), a, b, c, d); });
}

void SetTevColourOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out)
{
    SetStageField(s_Shadows.LastMaterial_Stages[stage & 15u].colourOp, PackOp(op, bias, scale, clamp, out),
                  [&]
                  { GXSetTevColorOp(static_cast<GXTevStageID>(stage & 15u), op, bias, scale, clamp, out); });
}

void SetTevAlphaOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out)
{
    SetStageField(s_Shadows.LastMaterial_Stages[stage & 15u].alphaOp, PackOp(op, bias, scale, clamp, out),
                  [&]
                  { GXSetTevAlphaOp(static_cast<GXTevStageID>(stage & 15u), op, bias, scale, clamp, out); });
}

void SetTevOrder(u32 stage, GXTexCoordID coord, u32 map, GXChannelID colour)
{
    // The map keeps its 16 bits (its disable flag among them).
    const u32 packed = (coord & 0xFFu) | (colour & 0xFFu) << 8 | (map & 0xFFFFu) << 16;
    // Coordinate, map and colour channel share one register call, so they share one copy and a
    // change in any of them sends all three.
    SetStageField(s_Shadows.LastMaterial_Stages[stage & 15u].order, packed,
                  [&] { GXSetTevOrder(static_cast<GXTevStageID>(stage & 15u), coord, map, colour); });
}

// A new TevStageState has kUnknownStage in its five words, so the next setter of each kind sends
// for every stage.
void ForgetTevStages()
{
    for (TevStageState& st : s_Shadows.LastMaterial_Stages)
    {
        st = TevStageState{};
    }
}

namespace
{
// Every field a load sends (and those it does not): equal objects load equal
// registers.
bool SameTexObj(const GXTexObj& a, const GXTexObj& b)
{
    // The image is compared by its address and not by its texels, so an object that names the same
    // memory with the same settings counts as equal.
    return a.mImage == b.mImage && a.mWidth == b.mWidth && a.mHeight == b.mHeight && a.mFormat == b.mFormat &&
           a.mWrapS == b.mWrapS && a.mWrapT == b.mWrapT && a.mMinFilter == b.mMinFilter &&
           a.mMagFilter == b.mMagFilter && a.mbMipMap == b.mbMipMap && a.mMaxLevel == b.mMaxLevel &&
           a.mLodBias == b.mLodBias && a.mMinLod == b.mMinLod && a.mMaxLod == b.mMaxLod &&
           a.mbEdgeLod == b.mbEdgeLod && a.mAnisotropy == b.mAnisotropy && a.mTlut == b.mTlut &&
           a.mbColourIndexed == b.mbColourIndexed;
}
} // namespace

void LoadTexObj(const GXTexObj& obj, u32 map)
{
    // A map number of 8 or more is ignored. Wrapping it, as the stage setters do, would replace
    // the texture of another map.
    if (map >= 8)
    {
        return;
    }
    SceneShadows& s = s_Shadows;
    const u32 bit = 1u << map;
    // The known bit comes first: while it is clear, the stored object says nothing about the map,
    // even if its fields happen to match.
    if ((s.LastMaterial_TexObjsKnown & bit) != 0 && SameTexObj(s.LastMaterial_TexObjs[map], obj))
    {
        return;
    }
    s.LastMaterial_TexObjs[map] = obj;
    s.LastMaterial_TexObjsKnown |= bit;
    GXLoadTexObj(&obj, static_cast<GXTexMapID>(map));
}

void SetKColour(GXTevKColorID id, GXColor colour, bool force)
{
    SceneShadows& s = s_Shadows;
    const u32 k = id & 3u;
    // Every 32-bit value is a possible colour, so no value is free to mean not known and a bit for
    // each colour does that job. Components 0x80, 0x40, 0x20 and 0xFF pack to 0x804020FF.
    const u32 rgba = u32(colour.r) << 24 | u32(colour.g) << 16 | u32(colour.b) << 8 | colour.a;
    if (!force && (s.LastMaterial_KColoursKnown & (1u << k)) != 0 && s.LastMaterial_KColours[k] == rgba)
    {
        return;
    }
    s.LastMaterial_KColours[k] = rgba;
    s.LastMaterial_KColoursKnown |= 1u << k;
    GXSetTevKColor(static_cast<GXTevKColorID>(k), colour);
}

void SetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1, bool force)
{
    // The references fill bits 0-15, the comparisons bits 16-18 and 19-21, and the operation bits
    // 22-23. Comparisons 6 and 7 with references 0x80 and 0 and operation 0 give 0x003E0080. The
    // top byte stays zero, so the not-known value 0xFFFFFFFF cannot match a real test.
    const u32 packed = ref0 | u32(ref1) << 8 | (comp0 & 7u) << 16 | (comp1 & 7u) << 19 | (op & 3u) << 22;
    if (!force && s_Shadows.LastMaterial_AlphaCompare == packed)
    {
        return;
    }
    s_Shadows.LastMaterial_AlphaCompare = packed;
    GXSetAlphaCompare(comp0, ref0, op, comp1, ref1);
}

// Clearing the bits is enough for the maps and colours, since their old values are not looked at
// until a new load sets the bit again.
void ForgetDirectState()
{
    s_Shadows.LastMaterial_TexObjsKnown = 0;
    s_Shadows.LastMaterial_KColoursKnown = 0;
    s_Shadows.LastMaterial_AlphaCompare = 0xFFFFFFFFu;
}

// A matrix fills three rows of matrix memory, so slot 2 starts at GX_PNMTX0 + 6. A slot of 10 or
// more, or a negative index, loads nothing and leaves the slot and its copy as they were.
void LoadPosMtx(u32 slot, s32 index)
{
    if (slot < 10 && index >= 0 && s_Shadows.LastPrim_PosMtxIndx[slot] != index)
    {
        s_Shadows.LastPrim_PosMtxIndx[slot] = index;
        GXLoadPosMtxIndx(static_cast<u16>(index), GX_PNMTX0 + 3 * slot);
    }
}

void LoadTexMtx(u32 slot, s32 index, GXTexMtxType type)
{
    if (slot < 10 && index >= 0 && s_Shadows.LastPrim_TexMtxIndx[slot] != index)
    {
        s_Shadows.LastPrim_TexMtxIndx[slot] = index;
        GXLoadTexMtxIndx(static_cast<u16>(index), GX_TEXMTX0 + 3 * slot, type);
    }
}

// Gives the position of an address in 32-byte units from the start of the stream. With the base at
// 0x80100000, address 0x80100060 gives 3. The `bytes` after the address must be written already,
// so data still to be allocated is refused.
s32 StreamIndex32(u32 address, u32 bytes)
{
    if (Scene::PrimDmaDataBase == nullptr || address == 0)
    {
        return -1;
    }
    const u32 base = OSHostToConsole(Scene::PrimDmaDataBase);
    const u32 written = static_cast<u32>(Scene::PrimDmaDataPtr - Scene::PrimDmaDataBase);
    // The order matters for unsigned numbers: the address is known to be at or above the base
    // before the base is subtracted, and the offset within the written part before it is
    // subtracted from that. The index must fit the 16 bits an indexed load takes.
    if (address < base || (address - base) % 32u != 0 || address - base > written ||
        written - (address - base) < bytes || (address - base) / 32u > 0xFFFFu)
    {
        return -1;
    }
    return static_cast<s32>((address - base) / 32u);
}

s32 StreamIndex64(u32 address, u32 bytes)
{
    const s32 i = StreamIndex32(address, bytes);
    // A 64-byte index exists only for an even 32-byte one: offset 0x80 is index 4 and gives 2,
    // while offset 0x60 is index 3 and gives -1.
    return i >= 0 && (i & 1) == 0 && i / 2 <= 0xFFFF ? i / 2 : -1;
}
} // namespace SceneShadow
