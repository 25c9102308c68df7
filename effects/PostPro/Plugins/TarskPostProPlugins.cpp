/*
 * Handles the behaviours of nine post-processing effects: neutral and default values, tables that
 * tie names to record offsets, blending and, for the effects drawn here, rendering. RenderInit
 * takes a material set from the effect's pool and stores its handle twice: in an owned field,
 * which RenderDeInit gives back, and in a render field, which Render looks up. Lerp may therefore
 * write a blend into a behaviour that holds a set of its own, borrowing b's for drawing.
 * RenderInit has to come before Render, which draws nothing without a set. Camera shake uses no
 * set; it keeps wave phases in the plugin between calls instead.
 */
#include "effects/PostPro/Plugins/TarskPostProPlugins.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/ParticleRender.h"
#include "effects/PostPro/TarskPostPro.h"
#include "effects/TarskFX.h"
#include "effects/TarskKeyTables.h"
#include "foundation/math/Colour8.h"

// There is one global object per effect, so state kept in a plugin, such as the camera shake's
// phases, is shared by all the behaviours that plugin handles.
cTarskPostProPluginBloom gTarskPostProPluginBloom;
cTarskPostProPluginBulge gTarskPostProPluginBulge;
cTarskPostProPluginCameraShake gTarskPostProPluginCameraShake;
cTarskPostProPluginFlexibleTint gTarskPostProPluginFlexibleTint;
cTarskPostProPluginGloom gTarskPostProPluginGloom;
cTarskPostProPluginLens gTarskPostProPluginLens;
cTarskPostProPluginMotionBlur gTarskPostProPluginMotionBlur;
cTarskPostProPluginFastTint gTarskPostProPluginFastTint;
cTarskPostProPluginTextureTint gTarskPostProPluginTextureTint;

// The size is written out, so a tenth plugin needs both the new size and an entry. The entries are
// addresses of the objects above, which the table holds before any constructor has run, but the
// objects themselves are usable only after theirs.
cTarskPostProPlugin* const gTarskPostProPlugins[9] = {
    &gTarskPostProPluginBloom,        &gTarskPostProPluginBulge,    &gTarskPostProPluginCameraShake,
    &gTarskPostProPluginFlexibleTint, &gTarskPostProPluginGloom,    &gTarskPostProPluginLens,
    &gTarskPostProPluginMotionBlur,   &gTarskPostProPluginFastTint, &gTarskPostProPluginTextureTint,
};

namespace
{

// Packed colours here use 0x80 per channel for white, not 0xFF, which is also the tint that
// texture tint falls back on when there is no instance.
constexpr u32 kWhite = 0x80808080u;

// The token rows use the records' byte offsets (their image layout).
constexpr sTarskMemberToken Row(eTarskMemberType type, u32 offset, const char* name,
                                const cKeyStringTable* keys = nullptr)
{
    // The second member is the bit mask that flag rows need, so it is 0 here; the FLAG_DECAY row
    // of the camera shake table is written out by hand because it has one.
    return {type, 0, offset, name, 0, keys, nullptr};
}

// One mip record takes 20 bytes: four floats, then the packed colour at +16. The member order is
// the one BehaviourInit relies on when it fills a mip with {0, 1, 0, 1, 0}.
#define TARSK_MIP(n, at)                                                                                     \
    Row(TARSK_MEMBER_FP32, (at), n "_U0"), Row(TARSK_MEMBER_FP32, (at) + 4, n "_U1"),                        \
        Row(TARSK_MEMBER_FP32, (at) + 8, n "_V0"), Row(TARSK_MEMBER_FP32, (at) + 12, n "_V1"),               \
        Row(TARSK_MEMBER_RGBA, (at) + 16, n "_RGBA")

// The mips start at 4 and step by 20, so the fourth covers 64 to 83 and the luminance follows at
// 84. These offsets are plain numbers: a change to the record's layout must be repeated here, or
// names will reach the wrong members. The empty row ends the list.
sTarskMemberToken sBloomTokens[] = {
    TARSK_MIP("0", 4),
    TARSK_MIP("1", 24),
    TARSK_MIP("2", 44),
    TARSK_MIP("3", 64),
    Row(TARSK_MEMBER_FP32, 84, "LUMINANCE"),
    {},
};
cTarskTokenTable sBloomTable(sBloomTokens);
#undef TARSK_MIP

sTarskMemberToken sFastTintTokens[] = {Row(TARSK_MEMBER_RGBA, 4, "RGBA"), {}};
cTarskTokenTable sFastTintTable(sFastTintTokens);

sTarskMemberToken sFlexibleTintTokens[] = {
    Row(TARSK_MEMBER_RGBA, 4, "RGBA"),
    Row(TARSK_MEMBER_U32, 8, "BLENDMODE", &gTarskFlexibleTintBlendModeStrings),
    {},
};
cTarskTokenTable sFlexibleTintTable(sFlexibleTintTokens);

sTarskMemberToken sTextureTintTokens[] = {
    Row(TARSK_MEMBER_U32, 12, "TINTTYPE", &gTarskTextureTintTypeStrings),
    Row(TARSK_MEMBER_U32, 8, "BLENDMODE", &gTarskTextureTintBlendModeStrings),
    Row(TARSK_MEMBER_U32, 16, "DIVISIONS"),
    Row(TARSK_MEMBER_FP32, 20, "INNERRADIUS"),
    Row(TARSK_MEMBER_FP32, 24, "OUTERRADIUS"),
    Row(TARSK_MEMBER_U32, 28, "TEXREPEAT"),
    Row(TARSK_MEMBER_RGBA, 4, "RGBA"),
    {},
};
cTarskTokenTable sTextureTintTable(sTextureTintTokens);

sTarskMemberToken sLensTokens[] = {
    Row(TARSK_MEMBER_U32, 12, "STEPSX"),
    Row(TARSK_MEMBER_U32, 16, "STEPSY"),
    Row(TARSK_MEMBER_FP32, 4, "STRETCH"),
    Row(TARSK_MEMBER_FP32, 8, "ZOOM"),
    {},
};
cTarskTokenTable sLensTable(sLensTokens);

// The clamp range has no row, so it cannot be reached by name through this table; its values come
// from BehaviourInit, BehaviourSetDefaults and Lerp.
sTarskMemberToken sBulgeTokens[] = {
    Row(TARSK_MEMBER_FP32, 12, "AMP"),
    Row(TARSK_MEMBER_FP32, 4, "BASE"),
    Row(TARSK_MEMBER_FP32, 8, "FREQ"),
    Row(TARSK_MEMBER_FP32, 16, "SIZE"),
    Row(TARSK_MEMBER_S32, 32, "ARCSTEPS"),
    Row(TARSK_MEMBER_S32, 28, "RADSTEPS"),
    {},
};
cTarskTokenTable sBulgeTable(sBulgeTokens);

// One wave form takes 56 bytes, the last member being the float at +52. With at = 116, for
// example, POS_WAVEY_AMP lies at 136 and POS_WAVEY_TYPE at 120. The macro names a member and its
// variance separately, and their offsets do not run in the same order as the rows.
#define TARSK_WAVE(w, at)                                                                                    \
    Row(TARSK_MEMBER_FP32, (at) + 20, w "_AMP"), Row(TARSK_MEMBER_FP32, (at) + 8, w "_BASE"),                \
        Row(TARSK_MEMBER_FP32, (at) + 24, w "_CLAMPMIN"), Row(TARSK_MEMBER_FP32, (at) + 28, w "_CLAMPMAX"),  \
        Row(TARSK_MEMBER_FP32, (at) + 16, w "_FREQ"), Row(TARSK_MEMBER_FP32, (at) + 12, w "_PHASE"),         \
        Row(TARSK_MEMBER_FP32, (at) + 44, w "_AMP_VARIANCE"),                                                \
        Row(TARSK_MEMBER_FP32, (at) + 32, w "_BASE_VARIANCE"),                                               \
        Row(TARSK_MEMBER_FP32, (at) + 48, w "_CLAMPMIN_VARIANCE"),                                           \
        Row(TARSK_MEMBER_FP32, (at) + 52, w "_CLAMPMAX_VARIANCE"),                                           \
        Row(TARSK_MEMBER_FP32, (at) + 40, w "_FREQ_VARIANCE"),                                               \
        Row(TARSK_MEMBER_FP32, (at) + 36, w "_PHASE_VARIANCE"),                                              \
        Row(TARSK_MEMBER_U32, (at) + 4, w "_TYPE", &gTarskPostProPluginCameraShakeWaveTypeStrings)

// The flags word at 56 ends where the first wave form begins, at 60; six wave forms of 56 bytes
// then run to 396. The wave order matters beyond the names: Render multiplies waves 0 to 2 into
// the position and waves 3 to 5 into the rotation.
sTarskMemberToken sCameraShakeTokens[] = {
    {TARSK_MEMBER_FLAG, cTarskPostProBehaviourCameraShake::FLAG_DECAY, 56, "FLAG_DECAY"},
    Row(TARSK_MEMBER_VECTOR, 16, "POS_BASE"),
    Row(TARSK_MEMBER_VECTOR, 32, "ROT_BASE"),
    Row(TARSK_MEMBER_FP32, 48, "DECAY_RADIUS_MIN"),
    Row(TARSK_MEMBER_FP32, 52, "DECAY_RADIUS_MAX"),
    TARSK_WAVE("POS_WAVEX", 60),
    TARSK_WAVE("POS_WAVEY", 116),
    TARSK_WAVE("POS_WAVEZ", 172),
    TARSK_WAVE("ROT_WAVEX", 228),
    TARSK_WAVE("ROT_WAVEY", 284),
    TARSK_WAVE("ROT_WAVEZ", 340),
    {},
};
cTarskTokenTable sCameraShakeTable(sCameraShakeTokens);
#undef TARSK_WAVE

sTarskMemberToken sMotionBlurTokens[] = {Row(TARSK_MEMBER_FP32, 4, "BLURRINESS"), {}};
cTarskTokenTable sMotionBlurTable(sMotionBlurTokens);

// Goes through cColour8 because blending the packed words as plain integers would carry from one
// channel into the next.
u32 ColourLerp(u32 a, u32 b, f32 t)
{
    cColour8 out;
    cColour8 ca, cb;
    ca.m_RGBA = a;
    cb.m_RGBA = b;
    out.Lerp(ca, cb, t);
    return out.m_RGBA;
}

// This form gives exactly a at t = 0 and exactly b at t = 1 for finite inputs. It does not clamp
// t, so a value outside 0 to 1 extrapolates.
f32 Mix(f32 a, f32 b, f32 t)
{
    return a * (1.0f - t) + b * t;
}

using TarskPostProSC::Truncate;

// Neutral values render with no set, so a neutral behaviour draws nothing;
// the set a behaviour took (a fresh one has none) stays its own: the
// mixing's work behaviours are set to neutral while they hold their sets,
// which they give back when the plugin goes.
void NeutralRenderSet(u32& used)
{
    used = 0;
}

// A descriptor's render group as a layer: layers are 16-bit, so a damaged
// value is held to that range (and a layer next to it stays an int).
s32 LayerOf(u32 renderGroup)
{
    // The cast comes first so that negative layers stored in the unsigned field survive:
    // 0xFFFFFFFF becomes -1 and is kept. Larger values are held at the limits: 70000 becomes
    // 32767, and 0x80000000 becomes -32768.
    const s32 group = static_cast<s32>(renderGroup);
    return std::clamp<s32>(group, std::numeric_limits<s16>::min(), std::numeric_limits<s16>::max());
}

// Takes a set of the pool for the behaviour (the descriptor's layer group,
// layer and texture; the defaults without one) into both set fields.
void TakeSet(cTarskPostProPluginMaterialManagerSC& pool, const cTarskPostProDescriptor* d, u32& owned,
             u32& used)
{
    // Both fields get the same handle, but only owned carries the duty to give it back. The old
    // value of owned is overwritten without being released, so GiveSet has to come before a second
    // take on the same behaviour.
    owned = used =
        d != nullptr
            ? pool.Register(d->mpLayerGroupName, LayerOf(d->mRenderGroup), d->mpTextureName)
            : pool.Register(nullptr, cTarskPostProPluginMaterialManagerSC::kDefaultRenderGroup, nullptr);
}

// Gives back the set the behaviour took; the set it renders with stays.
void GiveSet(cTarskPostProPluginMaterialManagerSC& pool, u32& owned)
{
    // Handle 0 stands for no set. Clearing the field afterwards makes a second call harmless,
    // where otherwise the same set would be given back twice.
    if (owned != 0)
        pool.UnRegister(owned);
    owned = 0;
}

} // namespace

// Bloom and gloom.
const cTarskTokenTable* cTarskPostProPluginBloomBase::GetpTokenTable() const
{
    return &sBloomTable;
}

// Each mip spans the whole 0 to 1 range in U and V but has colour 0. The owned handle is left
// untouched, so a behaviour can be made neutral between RenderInit and RenderDeInit without losing
// its set.
void cTarskPostProPluginBloomBase::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourBloom>(behaviour);
    for (sTarskPostProBloomMip& mip : b.mMips)
        mip = {0.0f, 1.0f, 0.0f, 1.0f, 0};
    b.mLuminance = 0.0f;
    NeutralRenderSet(b.mpRenderMaterials);
}

// Only the first mip becomes white; the other three keep the colour 0 that BehaviourInit gave
// them. The luminance is a parameter so that the effects sharing this base can differ in it. The
// render set is cleared as well, so RenderInit must come after this call if the behaviour is to
// draw.
void cTarskPostProPluginBloomBase::SetDefaults(cTarskPostProBehaviour* behaviour, f32 luminance)
{
    BehaviourInit(behaviour);
    auto& b = BehaviourAs<cTarskPostProBehaviourBloom>(behaviour);
    b.mMips[0].mRGBA = kWhite;
    b.mLuminance = luminance;
}

void cTarskPostProPluginBloomBase::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                        const cTarskPostProBehaviour& b, f32 t)
{
    // The table has no row for the material fields, so the render set is carried over by hand. It
    // is read before the blend writes to out, which keeps it right even when out and b are the
    // same object. The owned handle of out is not changed here.
    const u32 set = BehaviourAs<cTarskPostProBehaviourBloom>(b).mpRenderMaterials;
    sBloomTable.Lerp(&a, &b, t, out);
    BehaviourAs<cTarskPostProBehaviourBloom>(out).mpRenderMaterials = set;
}

void cTarskPostProPluginBloomBase::RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* d)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourBloom>(behaviour);
    TakeSet(mPool, d, b.mpMaterials, b.mpRenderMaterials);
}

void cTarskPostProPluginBloomBase::RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*)
{
    GiveSet(mPool, BehaviourAs<cTarskPostProBehaviourBloom>(behaviour).mpMaterials);
}

// The pool given to the base must be the one Render looks in, since a handle is only meaningful in
// the pool that issued it.
cTarskPostProPluginBloom::cTarskPostProPluginBloom()
    : cTarskPostProPluginBloomBase(gTarskPostProBloomMaterialManager)
{
}

void cTarskPostProPluginBloom::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*,
                                      cTarskBindings*, f32)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourBloom>(behaviour);
    if (const auto* set = gTarskPostProBloomMaterialManager.GetSet(b.mpRenderMaterials))
        TarskPostProSC::DrawBloom(*set, b.mMips, b.mLuminance);
}

cTarskPostProPluginGloom::cTarskPostProPluginGloom()
    : cTarskPostProPluginBloomBase(gTarskPostProGloomMaterialManager)
{
}

void cTarskPostProPluginGloom::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*,
                                      cTarskBindings*, f32)
{
    // The base class fills and blends this record as a cTarskPostProBehaviourBloom, so the gloom
    // record has to keep the same members at the same offsets.
    auto& b = BehaviourAs<cTarskPostProBehaviourGloom>(behaviour);
    if (const auto* set = gTarskPostProGloomMaterialManager.GetSet(b.mpRenderMaterials))
        TarskPostProSC::DrawGloom(*set, b.mMips, b.mLuminance);
}

// Fast tint.
const cTarskTokenTable* cTarskPostProPluginFastTint::GetpTokenTable() const
{
    return &sFastTintTable;
}

void cTarskPostProPluginFastTint::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    BehaviourAs<cTarskPostProBehaviourFastTint>(behaviour).mRGBA = kWhite;
}

void cTarskPostProPluginFastTint::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                       const cTarskPostProBehaviour& b, f32 t)
{
    BehaviourAs<cTarskPostProBehaviourFastTint>(out).mRGBA =
        ColourLerp(BehaviourAs<cTarskPostProBehaviourFastTint>(a).mRGBA,
                   BehaviourAs<cTarskPostProBehaviourFastTint>(b).mRGBA, t);
}

// Needs only a colour and no material set, so unlike the effects with a pool it draws even for a
// behaviour that has just been initialised.
void cTarskPostProPluginFastTint::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*,
                                         cTarskBindings*, f32)
{
    TarskPostProSC::ScaleCopyColour(BehaviourAs<cTarskPostProBehaviourFastTint>(behaviour).mRGBA);
}

// Flexible tint.
const cTarskTokenTable* cTarskPostProPluginFlexibleTint::GetpTokenTable() const
{
    return &sFlexibleTintTable;
}

void cTarskPostProPluginFlexibleTint::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourFlexibleTint>(behaviour);
    b.mRGBA = kWhite;
    b.mBlendMode = 0;
    NeutralRenderSet(b.mpRenderMaterials);
}

void cTarskPostProPluginFlexibleTint::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                           const cTarskPostProBehaviour& b, f32 t)
{
    const auto& ba = BehaviourAs<cTarskPostProBehaviourFlexibleTint>(a);
    const auto& bb = BehaviourAs<cTarskPostProBehaviourFlexibleTint>(b);
    auto& o = BehaviourAs<cTarskPostProBehaviourFlexibleTint>(out);
    // A blend mode has no halfway value, so it switches at the midpoint: t = 0.49 still gives a's
    // mode and t = 0.5 gives b's. The mode and the set are read before anything is written because
    // a and b are references that may name the same object as out.
    const u32 mode = t < 0.5f ? ba.mBlendMode : bb.mBlendMode;
    const u32 set = bb.mpRenderMaterials;
    o.mRGBA = ColourLerp(ba.mRGBA, bb.mRGBA, t);
    o.mBlendMode = mode;
    o.mpRenderMaterials = set;
}

void cTarskPostProPluginFlexibleTint::RenderInit(cTarskPostProBehaviour* behaviour,
                                                 cTarskPostProDescriptor* d)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourFlexibleTint>(behaviour);
    TakeSet(gTarskPostProFlexibleTintMaterialManager, d, b.mpMaterials, b.mpRenderMaterials);
}

void cTarskPostProPluginFlexibleTint::RenderDeInit(cTarskPostProBehaviour* behaviour,
                                                   cTarskPostProDescriptor*)
{
    GiveSet(gTarskPostProFlexibleTintMaterialManager,
            BehaviourAs<cTarskPostProBehaviourFlexibleTint>(behaviour).mpMaterials);
}

void cTarskPostProPluginFlexibleTint::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*,
                                             cTarskBindings*, f32)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourFlexibleTint>(behaviour);
    if (const auto* set = gTarskPostProFlexibleTintMaterialManager.GetSet(b.mpRenderMaterials))
        TarskPostProSC::DrawFlexibleTint(*set, b.mRGBA);
}

// Texture tint.
const cTarskTokenTable* cTarskPostProPluginTextureTint::GetpTokenTable() const
{
    return &sTextureTintTable;
}

// The colour and radii are not zero here, so it is the cleared render set alone that keeps a
// neutral texture tint from drawing.
void cTarskPostProPluginTextureTint::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourTextureTint>(behaviour);
    b.mRGBA = kWhite;
    b.mBlendMode = 24;
    b.mTintType = cTarskPostProBehaviourTextureTint::TINT_FULL;
    b.mDivisions = 0;
    b.mInnerRadius = 0.5f;
    b.mOuterRadius = 2.0f;
    b.mTexRepeat = 1;
    NeutralRenderSet(b.mpRenderMaterial);
}

void cTarskPostProPluginTextureTint::FadeOut(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& src,
                                             f32 fade)
{
    const auto& s = BehaviourAs<cTarskPostProBehaviourTextureTint>(src);
    auto& o = BehaviourAs<cTarskPostProBehaviourTextureTint>(out);
    // The whole-record copy below also overwrites the owned handle. Without this saved value, out
    // would lose the set it took and later give back the one src owns.
    const u32 material = o.mpMaterial;
    // The two ends differ only in the top byte, so the fade changes the alpha and leaves the other
    // channels as they are. For 0x80808080, a fade of 0 gives 0x00808080, 1 gives the full colour,
    // and 0.5 gives an alpha of about 0x40.
    const u32 colour = ColourLerp(s.mRGBA & 0x00FFFFFFu, s.mRGBA, fade);
    o = s;
    o.mRGBA = colour;
    o.mpMaterial = material;
}

void cTarskPostProPluginTextureTint::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                          const cTarskPostProBehaviour& b, f32 t)
{
    // These are copies, not references, because the members of out are written one after another
    // while later lines still read both inputs; with out the same object as a or b, a reference
    // would see half-blended values.
    const auto ba = BehaviourAs<cTarskPostProBehaviourTextureTint>(a);
    const auto bb = BehaviourAs<cTarskPostProBehaviourTextureTint>(b);
    auto& o = BehaviourAs<cTarskPostProBehaviourTextureTint>(out);
    const auto& pick = t < 0.5f ? ba : bb;
    o.mRGBA = ColourLerp(ba.mRGBA, bb.mRGBA, t);
    o.mBlendMode = pick.mBlendMode;
    o.mTintType = pick.mTintType;
    // The counts become floats before the subtraction, since an unsigned difference would wrap
    // when b has fewer: from 8 to 4 divisions at t = 0.25 this is 8 + 0.25 * -4 = 7.
    o.mDivisions = Truncate<u32>(static_cast<f32>(ba.mDivisions) +
                                 t * (static_cast<f32>(bb.mDivisions) - static_cast<f32>(ba.mDivisions)));
    o.mTexRepeat = Truncate<u32>(static_cast<f32>(ba.mTexRepeat) +
                                 t * (static_cast<f32>(bb.mTexRepeat) - static_cast<f32>(ba.mTexRepeat)));
    o.mInnerRadius = ba.mInnerRadius + t * (bb.mInnerRadius - ba.mInnerRadius);
    o.mOuterRadius = ba.mOuterRadius + t * (bb.mOuterRadius - ba.mOuterRadius);
    // The set to draw with is always b's, even at t = 0, while mpMaterial, the handle out owns,
    // stays as it was.
    o.mpRenderMaterial = bb.mpRenderMaterial;
}

void cTarskPostProPluginTextureTint::RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* d)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourTextureTint>(behaviour);
    TakeSet(gTarskPostProTextureTintMaterialManager, d, b.mpMaterial, b.mpRenderMaterial);
}

void cTarskPostProPluginTextureTint::RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*)
{
    GiveSet(gTarskPostProTextureTintMaterialManager,
            BehaviourAs<cTarskPostProBehaviourTextureTint>(behaviour).mpMaterial);
}

void cTarskPostProPluginTextureTint::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* d,
                                            cTarskBindings*, f32)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourTextureTint>(behaviour);
    const auto* set = gTarskPostProTextureTintMaterialManager.GetSet(b.mpRenderMaterial);
    if (set == nullptr)
        return;
    // The instance's tint is multiplied into a local copy of the colour, so the behaviour keeps
    // its own value and repeated renders do not tint it again. Each pointer on the way to the
    // bindings may be null; the 0x80 channels then stand in.
    cColour8 tint(0x80, 0x80, 0x80, 0x80);
    if (d != nullptr && d->mpDef != nullptr && d->mpDef->GetBindings() != nullptr)
        tint = d->mpDef->GetBindings()->mPostProTint;
    cColour8 colour;
    colour.m_RGBA = b.mRGBA;
    colour *= tint;
    TarskPostProSC::DrawTextureTint(*set, {colour.m_RGBA, b.mBlendMode, b.mTintType, b.mDivisions,
                                           b.mInnerRadius, b.mOuterRadius, b.mTexRepeat});
}

// Lens.
const cTarskTokenTable* cTarskPostProPluginLens::GetpTokenTable() const
{
    return &sLensTable;
}

void cTarskPostProPluginLens::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourLens>(behaviour);
    b.mStretch = b.mZoom = 0.0f;
    b.mStepsX = b.mStepsY = 16;
    NeutralRenderSet(b.mpRenderMaterials);
}

void cTarskPostProPluginLens::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                   const cTarskPostProBehaviour& b, f32 t)
{
    const auto ba = BehaviourAs<cTarskPostProBehaviourLens>(a);
    const auto bb = BehaviourAs<cTarskPostProBehaviourLens>(b);
    auto& o = BehaviourAs<cTarskPostProBehaviourLens>(out);
    o.mStretch = Mix(ba.mStretch, bb.mStretch, t);
    o.mZoom = Mix(ba.mZoom, bb.mZoom, t);
    // Steps are mixed as floats and then made whole, so they change in jumps during a blend: 16
    // and 32 steps at t = 0.25 give 20.
    o.mStepsX = Truncate<u32>(Mix(static_cast<f32>(ba.mStepsX), static_cast<f32>(bb.mStepsX), t));
    o.mStepsY = Truncate<u32>(Mix(static_cast<f32>(ba.mStepsY), static_cast<f32>(bb.mStepsY), t));
    o.mpRenderMaterials = bb.mpMaterials;
}

void cTarskPostProPluginLens::RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* d)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourLens>(behaviour);
    TakeSet(gTarskPostProLensMaterialManager, d, b.mpMaterials, b.mpRenderMaterials);
}

void cTarskPostProPluginLens::RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*)
{
    GiveSet(gTarskPostProLensMaterialManager, BehaviourAs<cTarskPostProBehaviourLens>(behaviour).mpMaterials);
}

void cTarskPostProPluginLens::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*,
                                     cTarskBindings*, f32)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourLens>(behaviour);
    if (const auto* set = gTarskPostProLensMaterialManager.GetSet(b.mpRenderMaterials))
        TarskPostProSC::DrawLens(*set, b.mStretch, b.mZoom, b.mStepsX, b.mStepsY);
}

// Bulge.
const cTarskTokenTable* cTarskPostProPluginBulge::GetpTokenTable() const
{
    return &sBulgeTable;
}

void cTarskPostProPluginBulge::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourBulge>(behaviour);
    b.mBase = b.mFreq = b.mAmp = b.mSize = 0.0f;
    b.mClampMin = 0.0f;
    b.mClampMax = 1.0f;
    b.mRadSteps = b.mArcSteps = 16;
    NeutralRenderSet(b.mpRenderMaterials);
}

// Starts from the neutral values, so the base of 0, the upper clamp of 1 and the 16 steps each way
// still hold. Lowering the lower clamp to -1 makes the range symmetric around that base. The
// render set is cleared too, so this belongs before RenderInit.
void cTarskPostProPluginBulge::BehaviourSetDefaults(cTarskPostProBehaviour* behaviour)
{
    BehaviourInit(behaviour);
    auto& b = BehaviourAs<cTarskPostProBehaviourBulge>(behaviour);
    b.mFreq = 1.0f;
    b.mAmp = 0.5f;
    b.mSize = 0.5f;
    b.mClampMin = -1.0f;
}

void cTarskPostProPluginBulge::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                    const cTarskPostProBehaviour& b, f32 t)
{
    const auto ba = BehaviourAs<cTarskPostProBehaviourBulge>(a);
    const auto bb = BehaviourAs<cTarskPostProBehaviourBulge>(b);
    auto& o = BehaviourAs<cTarskPostProBehaviourBulge>(out);
    o.mAmp = Mix(ba.mAmp, bb.mAmp, t);
    o.mBase = Mix(ba.mBase, bb.mBase, t);
    o.mClampMin = Mix(ba.mClampMin, bb.mClampMin, t);
    o.mClampMax = Mix(ba.mClampMax, bb.mClampMax, t);
    o.mSize = Mix(ba.mSize, bb.mSize, t);
    o.mRadSteps = Truncate<s32>(Mix(static_cast<f32>(ba.mRadSteps), static_cast<f32>(bb.mRadSteps), t));
    o.mArcSteps = Truncate<s32>(Mix(static_cast<f32>(ba.mArcSteps), static_cast<f32>(bb.mArcSteps), t));
    // The frequency is not blended: out takes b's at every t, so a's frequency has no influence on
    // the result.
    o.mFreq = bb.mFreq;
    o.mpRenderMaterials = bb.mpRenderMaterials;
}

void cTarskPostProPluginBulge::RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* d)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourBulge>(behaviour);
    TakeSet(gTarskPostProBulgeMaterialManager, d, b.mpMaterials, b.mpRenderMaterials);
}

void cTarskPostProPluginBulge::RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*)
{
    GiveSet(gTarskPostProBulgeMaterialManager,
            BehaviourAs<cTarskPostProBehaviourBulge>(behaviour).mpMaterials);
}

// Camera shake.
void cTarskPostProPluginCameraShake::AppInit(Jx::Allocator::ITaggedAllocator* allocator)
{
    cTarskPostProPlugin::AppInit(allocator);
    ResetPhases();
}

// The six slots match the wave forms by index. Time, phase and frequency are reset together
// because Render hands all three to the wave evaluation as the previous state.
void cTarskPostProPluginCameraShake::ResetPhases()
{
    msPrevTime = 0.0f;
    for (u32 k = 0; k < 6; ++k)
    {
        msPrevFreq[k] = 1.0f;
        msPrevPhase[k] = 0.0f;
    }
}

const cTarskTokenTable* cTarskPostProPluginCameraShake::GetpTokenTable() const
{
    return &sCameraShakeTable;
}

void cTarskPostProPluginCameraShake::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    auto& b = BehaviourAs<cTarskPostProBehaviourCameraShake>(behaviour);
    for (cParticleWaveForm& w : b.mWaveForms)
    {
        // Init comes first because it sets up the wave form, and the amplitude is then overridden;
        // in the other order Init could undo the 0.
        w.Init();
        w.mAmp = 0.0f;
    }
    b.mFlags = 0;
    b.mDecayRadiusMin = b.mDecayRadiusMax = 0.0f;
    b.mPosBase = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    b.mRotBase = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    // The phases belong to the plugin and not to this behaviour, so making any camera shake
    // behaviour neutral restarts them for the next Render, whichever behaviour that draws.
    ResetPhases();
}

void cTarskPostProPluginCameraShake::BehaviourSetDefaults(cTarskPostProBehaviour* behaviour)
{
    // Unlike BehaviourInit, this keeps the amplitude that Init gives and leaves the running phases
    // alone. With these bases only the second wave (position y) and the last (rotation z) have an
    // effect, as the others are multiplied by 0. The radii of 0 and 25 matter only once FLAG_DECAY
    // is set, since the flags start at 0.
    auto& b = BehaviourAs<cTarskPostProBehaviourCameraShake>(behaviour);
    for (cParticleWaveForm& w : b.mWaveForms)
        w.Init();
    b.mFlags = 0;
    b.mDecayRadiusMin = 0.0f;
    b.mDecayRadiusMax = 25.0f;
    b.mPosBase = cVector(0.0f, 0.1f, 0.0f, 0.0f);
    b.mRotBase = cVector(0.0f, 0.0f, 0.2f, 0.0f);
}

void cTarskPostProPluginCameraShake::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                          const cTarskPostProBehaviour& b, f32 t)
{
    const auto& bb = BehaviourAs<cTarskPostProBehaviourCameraShake>(b);
    // Types and flags are choices, not quantities, so b's are kept whole. They are saved before
    // the table's blend, which has rows for them and may write to the same object as b, and are
    // put back afterwards.
    u32 types[6];
    for (u32 k = 0; k < 6; ++k)
        types[k] = bb.mWaveForms[k].mType;
    const u32 flags = bb.mFlags;
    sCameraShakeTable.Lerp(&a, &b, t, out);
    auto& o = BehaviourAs<cTarskPostProBehaviourCameraShake>(out);
    for (u32 k = 0; k < 6; ++k)
        o.mWaveForms[k].mType = types[k];
    o.mFlags = flags;
}

void cTarskPostProPluginCameraShake::Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*,
                                            cTarskBindings* bindings, f32 time)
{
    iParticleRender* renderer = cParticleRender::GetRenderer();
    if (behaviour == nullptr || renderer == nullptr)
        return;
    const auto& b = BehaviourAs<cTarskPostProBehaviourCameraShake>(behaviour);
    // The frequencies follow the wave forms' own over this many seconds.
    constexpr f32 kFrequencyBlend = 0.05f;
    f32 w[6];
    // Each wave continues from the phase and frequency it had at the last call and writes the new
    // ones back to its slot. Carrying the phase along lets a frequency change without the wave
    // jumping to another point of its cycle.
    for (u32 k = 0; k < 6; ++k)
        w[k] = b.mWaveForms[k].EvaluateUsingPhase(time, msPrevTime, msPrevPhase[k], msPrevFreq[k],
                                                  kFrequencyBlend, &msPrevPhase[k], &msPrevFreq[k]);
    cVector position(b.mPosBase.x * w[0], b.mPosBase.y * w[1], b.mPosBase.z * w[2], 0.0f);
    cVector rotation(b.mRotBase.x * w[3], b.mRotBase.y * w[4], b.mRotBase.z * w[5], 0.0f);
    // Set only after the loop, because all six waves measure their step from the same previous
    // time. It is also set before the exits below, so the stored time stays in line with the
    // phases even when no shake is passed on.
    msPrevTime = time;
    // Without bindings or a locator there is no place to measure the distance from, so the shake
    // then keeps its full strength even with the flag set.
    if ((b.mFlags & cTarskPostProBehaviourCameraShake::FLAG_DECAY) != 0 && bindings != nullptr &&
        bindings->mpLocator != nullptr)
    {
        const cMatrix camera = renderer->GetCameraMatrix();
        // The locator is brought up to the current locator time before its matrix is read;
        // otherwise the distance could be measured from an older position.
        bindings->mpLocator->BridgeUpdate(cTarskFX::GetLocatorTime());
        const cVector& at = bindings->mpLocator->mMat.wa;
        const f32 dx = at.x - camera.wa.x, dy = at.y - camera.wa.y, dz = at.z - camera.wa.z;
        // With radii 5 and 25, a distance of 15 gives (15 - 5) / 20 = 0.5 and half the shake. At 3
        // the result is negative and the shake stays whole; at 30 it is 1.25, held to 1, and
        // nothing is left. With equal radii the division is skipped, so the shake fades out over
        // one unit beyond the radius.
        f32 f = std::sqrt(dx * dx + dy * dy + dz * dz) - b.mDecayRadiusMin;
        if (const f32 range = b.mDecayRadiusMax - b.mDecayRadiusMin; range != 0.0f)
            f /= range;
        // A NaN (a damaged radius) fades the shake out rather than through.
        const f32 keep = 1.0f - (f >= 0.0f ? std::min(f, 1.0f) : f < 0.0f ? 0.0f : 1.0f);
        position *= keep;
        rotation *= keep;
    }
    // A base vector that is not finite (a damaged effect) would take the
    // whole view with it: that shake moves nothing.
    if (!position.IsFinite() || !rotation.IsFinite())
        return;
    renderer->CameraShakeUpdate(position, rotation);
}

// Motion blur.
const cTarskTokenTable* cTarskPostProPluginMotionBlur::GetpTokenTable() const
{
    return &sMotionBlurTable;
}

void cTarskPostProPluginMotionBlur::BehaviourInit(cTarskPostProBehaviour* behaviour)
{
    BehaviourAs<cTarskPostProBehaviourMotionBlur>(behaviour).mBlurriness = 0.0f;
}

void cTarskPostProPluginMotionBlur::BehaviourSetDefaults(cTarskPostProBehaviour* behaviour)
{
    BehaviourAs<cTarskPostProBehaviourMotionBlur>(behaviour).mBlurriness = 0.5f;
}

void cTarskPostProPluginMotionBlur::Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a,
                                         const cTarskPostProBehaviour& b, f32 t)
{
    // A single float with no material set to carry over, so out may be the same object as a or b:
    // both inputs are read before the result is stored.
    BehaviourAs<cTarskPostProBehaviourMotionBlur>(out).mBlurriness =
        Mix(BehaviourAs<cTarskPostProBehaviourMotionBlur>(a).mBlurriness,
            BehaviourAs<cTarskPostProBehaviourMotionBlur>(b).mBlurriness, t);
}
