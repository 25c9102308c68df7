// The scene's shadow copies of the graphics processor's state while a main
// list is written: every state change of the list walk, the record state and
// the texture-environment recipes passes through one of the setters here and
// is sent only when it differs from the copy. The copies are valid inside one
// main list; the default state at its start resets them. Main thread only.
#pragma once

#include "platform/gx/GX.h"
#include "platform/os/OSTypes.h"

struct TexGenState
{
    u32 type;
    u32 src;
    u32 idx;
    u8 normalise;
    u32 postidx;

    bool operator!=(const TexGenState& o) const
    {
        return type != o.type || src != o.src || idx != o.idx || normalise != o.normalise ||
               postidx != o.postidx;
    }
};

struct SwapModeInfo
{
    u32 swapRasc;
    u32 swapTex;
};

// One texture-environment stage's registers as last sent: its colour and
// alpha inputs, their operations and its order, each packed into a word
// (kUnknownStage: not known, sent whatever it is; so each starts).
struct TevStageState
{
    static constexpr u32 kUnknownStage = 0xFFFFFFFFu;
    u32 colourIn = kUnknownStage;
    u32 colourOp = kUnknownStage;
    u32 alphaIn = kUnknownStage;
    u32 alphaOp = kUnknownStage;
    u32 order = kUnknownStage;
};

struct ZModeInfo
{
    u8 compare_enable;
    u32 func;
    u8 update_enable;
};

struct BlendModeInfo
{
    u32 type;
    u32 src_factor;
    u32 dst_factor;
    u32 op;
};

struct ARGB
{
    u8 a, r, g, b;
};

// One GXSetChanCtrl call packed into a word: enable bit 31, ambient source 2
// bits at 29, material source 2 bits at 27, light mask 9 bits at 18, diffuse
// function 2 bits at 16, attenuation function 2 bits at 14.
namespace ChanCtrl
{
constexpr u32 kDefault = 0x28008000u; // off, both from the vertex, no lights, no diffuse, no attenuation
constexpr u32 Pack(bool enable, u32 ambSrc, u32 matSrc, u32 lights, u32 diffuse, u32 attn)
{
    return (enable ? 0x80000000u : 0u) | (ambSrc & 3u) << 29 | (matSrc & 3u) << 27 | (lights & 0x1FFu) << 18 |
           (diffuse & 3u) << 16 | (attn & 3u) << 14;
}
} // namespace ChanCtrl

struct SceneShadows
{
    static SceneShadows* GetSingleton();

    s32 LastPrim_PosMtxIndx[10];
    s32 LastPrim_TexMtxIndx[10];
    u32 LastPrim_Lights; // console address of the light set, 0: none
    TexGenState LastPrim_TexGenState[8];
    s32 LastPrim_TexGenMtxIndex;
    s32 LastPrim_CullMode;
    s32 LastPrim_ClipMode;
    s32 LastPrim_CurentMtx;
    // The console address of the matrix whose inverse transpose normal
    // matrix 0 holds (specular light); 0 the identity, ~0 the bone's of
    // position slot 0 (a skinned record's) or not known (and then position
    // slot 0 is not known either).
    u32 LastPrim_NrmMtxSource;
    s32 LastPrim_ProjectionType;
    f32 LastPrim_ProjectionMtx[4][4];
    u32 LastPrim_AmbientColor;
    u32 LastPrim_MaterialColor;
    u32 LastPrim_FrameMask;
    s32 CurrentOverlay; // region, -1: none
    // Overlay images drawn so far (each with the copy blit's state). Only a
    // change means anything: the resets leave it alone, so a walk that
    // noted it knows whether an overlay has drawn since.
    u32 OverlayDraws;
    u32 LastPrim_Format;
    u32 LastPrim_patch_xyz_offset;
    u32 LastPrim_patch_uv_offset;
    u32 LastPrim_patch_nrm_offset;
    u32 LastPrim_patch_rgba_offset;
    u32 LastPrim_uv1_offset; // the shared array of a 16-bit set-1 index
    u32 LastPrim_Color0_ChanCtrl;
    u32 LastPrim_Alpha0_ChanCtrl;
    u32 LastPrim_Color1_ChanCtrl;
    u32 LastPrim_Alpha1_ChanCtrl;
    s32 LastPrim_NumChans;
    u32 LastPrim_FogType;
    u32 LastPrim_FogColour;
    s32 LastPrim_Material; // -1: none
    s32 LastPrim_Type;
    u32 LastPrim_Dither;
    u32 LastPrim_NrmArrayBase;
    s32 LastPrim_region; // -1: none
    s32 LastRegion_PSM;
    u32 LastMaterial_ShaderType;
    bool LastMaterial_Specular; // the cached recipe was programmed with the specular stage
    s32 LastMaterial_NumTevs;
    s32 LastMaterial_NumTexGens;
    s32 LastMaterial_IndirectStages;
    SwapModeInfo LastMaterial_SwapModes[16];
    TevStageState LastMaterial_Stages[16];
    BlendModeInfo LastMaterial_BlendMode;
    u32 LastMaterial_ZCompLoc;
    ZModeInfo LastMaterial_ZMode;
    u32 LastMaterial_ZTextureOp;
    u32 LastMaterial_RecipeStages; // stages the cached recipe programmed (fog pair included)
    u32 LastMaterial_IndirectMask; // stages left in indirect mode by a recipe
    // The texture object each map holds, for the maps whose bit is set.
    GXTexObj LastMaterial_TexObjs[8];
    u32 LastMaterial_TexObjsKnown;
    // The constant colours as 0xRRGGBBAA, for those whose bit is set.
    u32 LastMaterial_KColours[4];
    u32 LastMaterial_KColoursKnown;
    // The alpha test's register, packed as the processor takes it; ~0: not
    // known.
    u32 LastMaterial_AlphaCompare;
    bool MultiTexFogActive;
    f32 currentZbias[8];
};

namespace SceneShadow
{
// Resets every copy to the defaults (the first region's projection for the
// projection copy).
void Invalidate();

// Sending from the copies (each only when the value differs, unless `force`).
void SetBlendMode(const BlendModeInfo& mode, bool force = false);
void SetZMode(const ZModeInfo& mode, bool force = false);
void SetZCompLoc(u32 beforeTexturing, bool force = false);
void SetZTexture(u32 op, bool force = false);
void SetChanCtrl(u32 which, u32 word, bool force = false); // which: 0 colour0, 1 alpha0, 2 colour1, 3 alpha1
void SetNumChans(s32 count, bool force = false);
void SetAmbientColor(u32 rgba, bool force = false);  // 0xRRGGBBAA, both channels
void SetMaterialColor(u32 rgba, bool force = false); // 0xRRGGBBAA, both channels
void SetCullMode(s32 mode, bool force = false);
void SetClipMode(s32 mode, bool force = false);
void SetCurrentMtx(s32 id, bool force = false);
void SetDither(u32 on, bool force = false);
void SetFrameMask(u32 mask, bool force = false);
void SetSwapMode(u32 stage, u32 ras, u32 tex, bool force = false);
void SetTexGen(u32 gen, const TexGenState& state, bool force = false);
void SetNumTexGens(s32 count, bool force = false);
void SetNumTevStages(s32 count, bool force = false);
void SetNumIndStages(s32 count, bool force = false);
// A stage's inputs, operations (add or subtract, clamped or not) and order.
void SetTevColourIn(u32 stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void SetTevAlphaIn(u32 stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void SetTevColourOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out);
void SetTevAlphaOp(u32 stage, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp, GXTevRegID out);
void SetTevOrder(u32 stage, GXTexCoordID coord, u32 map, GXChannelID colour);
// Forgets what the stages hold: after stage registers were sent past the
// setters above (the next setter call sends its value whatever it is).
void ForgetTevStages();
// Loads a texture object into a map unless the map holds an equal one.
void LoadTexObj(const GXTexObj& obj, u32 map);
void SetKColour(GXTevKColorID id, GXColor colour, bool force = false);
void SetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1, bool force = false);
// Forgets what the maps, the constant colours and the alpha test hold: after
// a callback, which may set them past the setters (the face library's
// restore sends none of them again).
void ForgetDirectState();
void LoadPosMtx(u32 slot, s32 index);
void LoadTexMtx(u32 slot, s32 index, GXTexMtxType type);

// The shadow-checked 32-byte stream index of a console address in the frame
// stream, or -1 when the address is outside the stream's written part.
s32 StreamIndex32(u32 address, u32 bytes);
s32 StreamIndex64(u32 address, u32 bytes);
} // namespace SceneShadow
