// The nine post-process plugins and their behaviour records (host-order,
// laid out as in the effect image; see effects/PostPro/TarskPostProPlugin.h).
// Bloom, gloom, lens and the flexible and texture tints draw through the
// shader core with pooled material sets (effects/RenderMethods/ShaderCore);
// the fast tint scales the active region's copy colour; bulge and motion blur
// carry their data and draw nothing. The camera shake draws nothing either: it
// hands the particle renderer the offsets its wave forms give, which the
// console renderer passes to the camera manager for the next camera built.
#pragma once

#include "effects/PostPro/TarskPostProPlugin.h"
#include "effects/RenderMethods/ShaderCore/TarskPostProRenderSC.h"
#include "effects/Vraners/ParticleWaveForm.h"
#include "foundation/math/Vector.h"

// Bloom and gloom share one layout.
class cTarskPostProBehaviourBloom : public cTarskPostProBehaviour
{
public:
    // The base is one 4-byte link word, so the 96-byte check below leaves 80 bytes for the four
    // mips, 20 each, and the last three words fill bytes 84 to 96.
    sTarskPostProBloomMip mMips[4];
    f32 mLuminance;
    // Kept as a 32-bit word, not a pointer, so that the record has the same size on a 64-bit host
    // as in the image. A host pointer of 8 bytes would not fit here and would move every later
    // field.
    u32 mpMaterials;
    u32 mpRenderMaterials;
};
using cTarskPostProBehaviourGloom = cTarskPostProBehaviourBloom;

// With the 4-byte base this is two words, so loading one key copies just the link and the colour.
class cTarskPostProBehaviourFastTint : public cTarskPostProBehaviour
{
public:
    u32 mRGBA;
};

class cTarskPostProBehaviourFlexibleTint : public cTarskPostProBehaviour
{
public:
    // Four words after the base give 4 + 16 = 20 bytes. The loader turns each word to host order
    // as a whole, so a colour must be read by shifting the u32, not by looking at its bytes in
    // memory.
    u32 mRGBA;
    u32 mBlendMode; // key: blend mode key + 1
    u32 mpMaterials;
    u32 mpRenderMaterials;
};

class cTarskPostProBehaviourTextureTint : public cTarskPostProBehaviour
{
public:
    // Numbered from 0 in this order. The loader copies mTintType from the image as it is, with no
    // range check, so new kinds belong at the end; one put in the middle would change the meaning
    // of stored data.
    enum : u32
    {
        TINT_FULL,
        TINT_QUADRANT,
        TINT_PROCEDURAL,
    };
    u32 mRGBA;
    u32 mBlendMode;
    u32 mTintType;
    u32 mDivisions;
    f32 mInnerRadius;
    f32 mOuterRadius;
    u32 mTexRepeat;
    u32 mpMaterial;
    u32 mpRenderMaterial;
};

class cTarskPostProBehaviourLens : public cTarskPostProBehaviour
{
public:
    // Six words after the base make the 28 bytes checked below. Floats and counts may sit side by
    // side because the loader moves raw 32-bit patterns and converts nothing.
    f32 mStretch;
    f32 mZoom;
    u32 mStepsX;
    u32 mStepsY;
    u32 mpMaterials;
    u32 mpRenderMaterials;
};

class cTarskPostProBehaviourBulge : public cTarskPostProBehaviour
{
public:
    // Ten words after the base, 4 + 40 = 44 bytes. Each field has to stay four bytes wide: the
    // loader swaps whole words, so two 16-bit fields sharing a word would come out exchanged on a
    // little-endian host.
    f32 mBase;
    f32 mFreq;
    f32 mAmp;
    f32 mSize;
    f32 mClampMin;
    f32 mClampMax;
    s32 mRadSteps;
    s32 mArcSteps;
    u32 mpMaterials;
    u32 mpRenderMaterials;
};

class cTarskPostProBehaviourCameraShake : public cTarskPostProBehaviour
{
public:
    enum : u32
    {
        // A bit, not a value: test mFlags with a mask, since other bits of the word may come from
        // the image.
        FLAG_DECAY = 0x1,
    };
    // Fills the record from the 4-byte base up to offset 16, so that the two 16-byte vectors start
    // at 16 and 32. Without it every later field would be read from the wrong place.
    u32 mPad[3];
    cVector mPosBase;
    cVector mRotBase;
    f32 mDecayRadiusMin;
    f32 mDecayRadiusMax;
    u32 mFlags;
    // The index order is part of the stored layout: 0 to 2 move, 3 to 5 turn. Each wave form takes
    // 56 bytes, as 400 less the 64 bytes of the other fields leaves 336 for six.
    cParticleWaveForm mWaveForms[6]; // position x, y, z, rotation x, y, z
    u32 mPad2;
};

class cTarskPostProBehaviourMotionBlur : public cTarskPostProBehaviour
{
public:
    f32 mBlurriness;
};

// These sizes are what GetBehaviourSize returns and what the loader copies from the image for each
// key. A record that grew would take in bytes that follow it there, and one whose size is not a
// multiple of four would lose its tail, as the copy goes word by word.
static_assert(sizeof(cTarskPostProBehaviourBloom) == 96);
static_assert(sizeof(cTarskPostProBehaviourFastTint) == 8);
static_assert(sizeof(cTarskPostProBehaviourFlexibleTint) == 20);
static_assert(sizeof(cTarskPostProBehaviourTextureTint) == 40);
static_assert(sizeof(cTarskPostProBehaviourLens) == 28);
static_assert(sizeof(cTarskPostProBehaviourBulge) == 44);
static_assert(sizeof(cTarskPostProBehaviourCameraShake) == 400);
static_assert(sizeof(cTarskPostProBehaviourMotionBlur) == 8);

// Bloom and gloom differ in their name, their authoring luminance and their
// render.
class cTarskPostProPluginBloomBase : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    // Gloom can share this because its behaviour is an alias of the same type. If it ever gets a
    // layout of its own, it needs its own override, or its keys are allocated and copied at the
    // wrong size.
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourBloom); }
    // Also the fallback at run time: BlendFadeBuild calls it when the blend lies outside the keys,
    // and the result goes on to the mix or the draw with no fade applied.
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    // The mixer passes the same record as out and b when it lays one priority level over another,
    // so each field of b has to be read before that field of out is written.
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    // Called by the descriptor's Build for its temporary behaviour and for each key, so one
    // descriptor with three keys leads to four calls. RenderDeInit gets the same records back,
    // before they are destroyed.
    void RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;

protected:
    // Protected, so that only a derived plugin can be made. The pool is held by reference and has
    // to outlive the plugin.
    explicit cTarskPostProPluginBloomBase(cTarskPostProPluginMaterialManagerSC& pool) : mPool(pool) {}
    ~cTarskPostProPluginBloomBase() = default;
    void SetDefaults(cTarskPostProBehaviour* behaviour, f32 luminance);
    cTarskPostProPluginMaterialManagerSC& mPool;
};

class cTarskPostProPluginBloom final : public cTarskPostProPluginBloomBase
{
public:
    cTarskPostProPluginBloom();
    const char* GetpName() const override { return "BLOOM"; }
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override { SetDefaults(behaviour, 1.0f); }
    // The behaviour handed in is one of the plugin's shared scratch records, filled again for the
    // next draw, so its address must not be kept after the call.
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*, cTarskBindings*, f32) override;
};

class cTarskPostProPluginGloom final : public cTarskPostProPluginBloomBase
{
public:
    cTarskPostProPluginGloom();
    const char* GetpName() const override { return "GLOOM"; }
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override { SetDefaults(behaviour, 0.5f); }
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*, cTarskBindings*, f32) override;
};

class cTarskPostProPluginFastTint final : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "FASTTINT"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourFastTint); }
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    // Authoring starts from the same values that BlendFadeBuild falls back to, so a change to
    // BehaviourInit changes both.
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override { BehaviourInit(behaviour); }
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*, cTarskBindings*, f32) override;
};

class cTarskPostProPluginFlexibleTint final : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "FLEXIBLETINT"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourFlexibleTint); }
    // Sends the entries down the mixer's other path: each one is built and drawn by itself, with
    // no weighting by distance and no priority levels.
    bool IsMixable() const override { return false; }
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override { BehaviourInit(behaviour); }
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    void RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*, cTarskBindings*, f32) override;
};

class cTarskPostProPluginTextureTint final : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "TEXTURETINT"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourTextureTint); }
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override { BehaviourInit(behaviour); }
    // The only FadeOut override among the nine. BlendFadeBuild calls it with out and src as the
    // same record after a Lerp between two keys, and with a stored key as src otherwise, so it has
    // to work in place and leave src alone when they differ.
    void FadeOut(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& src, f32 fade) override;
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    void RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor, cTarskBindings*,
                f32) override;
};

class cTarskPostProPluginLens final : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "LENS"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourLens); }
    // Two lenses in play at once are two draws, one after the other, and not one lens with
    // averaged stretch and zoom.
    bool IsMixable() const override { return false; }
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override { BehaviourInit(behaviour); }
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    void RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*, cTarskBindings*, f32) override;
};

class cTarskPostProPluginBulge final : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "BULGE"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourBulge); }
    bool IsMixable() const override { return false; }
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    // Separate from BehaviourInit, so the values an author starts from can differ from those used
    // when a blend lies outside the keys.
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override;
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    void RenderInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
    void RenderDeInit(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor* descriptor) override;
};

class cTarskPostProPluginCameraShake final : public cTarskPostProPlugin
{
public:
    // The only one of the nine to override AppInit.
    void AppInit(Jx::Allocator::ITaggedAllocator* allocator) override;
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "CAMERASHAKE"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourCameraShake); }
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override;
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
    // The position and rotation offsets of the six wave forms at time
    // (seconds), faded with the distance of the bindings' locator from the
    // camera when the behaviour asks for it, to the particle renderer; nothing
    // without a behaviour or a renderer, or when an offset is not finite.
    void Render(cTarskPostProBehaviour* behaviour, cTarskPostProDescriptor*, cTarskBindings* bindings,
                f32 time) override;

    // The phase memory all shakes share.
    static inline f32 msPrevTime = 0.0f;
    // One slot for each of the six wave forms, in the order of mWaveForms. As the memory belongs
    // to the class and not to a behaviour, a shake finds here what the shake drawn before it left.
    static inline f32 msPrevFreq[6] = {};
    static inline f32 msPrevPhase[6] = {};

private:
    // Static, as it concerns the shared memory and needs no plugin object.
    static void ResetPhases();
};

class cTarskPostProPluginMotionBlur final : public cTarskPostProPlugin
{
public:
    const cTarskTokenTable* GetpTokenTable() const override;
    const char* GetpName() const override { return "MOTIONBLUR"; }
    u32 GetBehaviourSize() const override { return sizeof(cTarskPostProBehaviourMotionBlur); }
    // With no RenderInit or Render override here, the plugin only has to supply, fade and blend
    // its one value.
    void BehaviourInit(cTarskPostProBehaviour* behaviour) override;
    void BehaviourSetDefaults(cTarskPostProBehaviour* behaviour) override;
    void Lerp(cTarskPostProBehaviour* out, const cTarskPostProBehaviour& a, const cTarskPostProBehaviour& b,
              f32 t) override;
};

// The plugins are global objects. Descriptors keep plain pointers to them and never delete them.
extern cTarskPostProPluginBloom gTarskPostProPluginBloom;
extern cTarskPostProPluginBulge gTarskPostProPluginBulge;
extern cTarskPostProPluginCameraShake gTarskPostProPluginCameraShake;
extern cTarskPostProPluginFlexibleTint gTarskPostProPluginFlexibleTint;
extern cTarskPostProPluginGloom gTarskPostProPluginGloom;
extern cTarskPostProPluginLens gTarskPostProPluginLens;
extern cTarskPostProPluginMotionBlur gTarskPostProPluginMotionBlur;
extern cTarskPostProPluginFastTint gTarskPostProPluginFastTint;
extern cTarskPostProPluginTextureTint gTarskPostProPluginTextureTint;

// The nine in the order the post-process system registers them.
extern cTarskPostProPlugin* const gTarskPostProPlugins[9];
