// The post-process plugins' shader-core side: reference-counted pools of
// material sets (render textures and materials with fixed blend and depth
// settings, on a named layer of a render layer group), and the full-screen
// draws the plugins make with them.
//
// Behaviours share a set when they ask for the same layer group, layer and
// texture; a set's textures and materials exist while it is used. A pool
// names its sets by slot number, 1 to 16 (0: none). Every draw goes to the
// active render region, in its virtual size. Main thread only.
#pragma once

#include <cmath>
#include <string>
#include <type_traits>

#include "platform/os/OSTypes.h"

// A level of the bloom and gloom images: the part of it used (fractions of
// its width and height) and its tint.
struct sTarskPostProBloomMip
{
    f32 mU0;
    f32 mU1;
    f32 mV0;
    f32 mV1;
    u32 mRGBA;
};

class cTarskPostProPluginMaterialSC
{
public:
    virtual ~cTarskPostProPluginMaterialSC() = default;
    virtual void Init() {}
    virtual void DeInit() {}

    u32 mRefCount = 0;                   // 0: a free slot
    const char* mpTextureName = nullptr; // mTextureName's text, or null
    const char* mpLayerGroupName = nullptr;
    s32 mRenderGroup = 0;
    // A copy: the name a behaviour asked with lives in its effect file,
    // which may go before the set does.
    std::string mTextureName;
};

// The screen copy, threshold image and four levels of bloom and gloom.
class cTarskPostProScreenLevelMaterials : public cTarskPostProPluginMaterialSC
{
public:
    long mScreenTexture = -1;
    long mThresholdTexture = -1;
    long mMipMapTextures[4] = {-1, -1, -1, -1};
    long mMipMapDebugTextures[4] = {-1, -1, -1, -1};
    short mScreenClearMaterial = -1;
    short mScreenMaterial = -1;
    short mThresholdMaterial = -1;
    short mClearEdgeMaterial = -1;
    short mMipMapMaterials[4] = {-1, -1, -1, -1};
    short mMipMapDebugMaterials[4] = {-1, -1, -1, -1};

protected:
    // The textures and materials both kinds share; prefix names the textures.
    void InitLevels(const char* prefix, bool gloom);
    void DeInitLevels();
};

class cTarskPostProBloomMaterials final : public cTarskPostProScreenLevelMaterials
{
public:
    void Init() override;
    void DeInit() override;

    short mMultiTexMat = -1;

private:
    long mMultiTexTexture = -1; // the threshold image's second registration
};

class cTarskPostProGloomMaterials final : public cTarskPostProScreenLevelMaterials
{
public:
    void Init() override { InitLevels("tarskgloomtex_%08x", true); }
    void DeInit() override { DeInitLevels(); }
};

// One render texture and one copy material (bulge and lens), or a file
// texture and its material (texture tint).
class cTarskPostProTextureMaterial : public cTarskPostProPluginMaterialSC
{
public:
    long mTexture = -1;
    short mMaterial = -1;
};

class cTarskPostProBulgeMaterials final : public cTarskPostProTextureMaterial
{
public:
    void Init() override;
    void DeInit() override;
};

class cTarskPostProLensMaterials final : public cTarskPostProTextureMaterial
{
public:
    void Init() override;
    void DeInit() override;
};

class cTarskPostProTextureTintMaterial final : public cTarskPostProTextureMaterial
{
public:
    void Init() override;
    void DeInit() override;
};

class cTarskPostProFlexibleTintMaterials final : public cTarskPostProPluginMaterialSC
{
public:
    static constexpr u32 kStrips = 8;
    void Init() override;
    void DeInit() override;

    long mTextures[20] = {};
    short mMaterials[20] = {};
};

class cTarskPostProPluginMaterialManagerSC
{
public:
    static constexpr u32 kSets = 16;
    // The layer a behaviour without a descriptor asks for.
    static constexpr s32 kDefaultRenderGroup = 143;

    // The slot of a set in use on that layer group (case counts; unknown or
    // null names give "FSFX"), layer and texture, shared or newly made; 0
    // when all 16 sets are taken.
    [[nodiscard]] u32 Register(const char* layerGroupName, s32 renderGroup, const char* textureName);
    // Releases one use of the slot's set; 0 is ignored.
    void UnRegister(u32 slot);
    // The set of a slot in use; null for 0, a free slot or one out of range.
    [[nodiscard]] cTarskPostProPluginMaterialSC* Get(u32 slot) const;

protected:
    cTarskPostProPluginMaterialManagerSC() = default;
    ~cTarskPostProPluginMaterialManagerSC() = default;
    cTarskPostProPluginMaterialSC* mpMats[kSets] = {};
};

template <class T> class cTarskPostProMaterialPool final : public cTarskPostProPluginMaterialManagerSC
{
public:
    cTarskPostProMaterialPool()
    {
        for (u32 i = 0; i < kSets; ++i)
            mpMats[i] = &mSets[i];
    }
    [[nodiscard]] T* GetSet(u32 slot) const { return static_cast<T*>(Get(slot)); }

private:
    T mSets[kSets];
};

extern cTarskPostProMaterialPool<cTarskPostProBloomMaterials> gTarskPostProBloomMaterialManager;
extern cTarskPostProMaterialPool<cTarskPostProBulgeMaterials> gTarskPostProBulgeMaterialManager;
extern cTarskPostProMaterialPool<cTarskPostProFlexibleTintMaterials> gTarskPostProFlexibleTintMaterialManager;
extern cTarskPostProMaterialPool<cTarskPostProTextureTintMaterial> gTarskPostProTextureTintMaterialManager;
extern cTarskPostProMaterialPool<cTarskPostProGloomMaterials> gTarskPostProGloomMaterialManager;
extern cTarskPostProMaterialPool<cTarskPostProLensMaterials> gTarskPostProLensMaterialManager;

namespace TarskPostProSC
{

// A behaviour's float made an integer: truncated, held inside +-2^30 (0 for
// what is not a number, and for negatives of an unsigned one). Behaviours
// come from effect files, so a damaged value cannot make the conversion
// undefined.
template <class T> T Truncate(f32 v)
{
    constexpr f32 kLargest = 1073741824.0f;
    if (!(v == v))
        return T{};
    v = std::fmin(std::fmax(v, std::is_signed_v<T> ? -kLargest : 0.0f), kLargest);
    return static_cast<T>(v);
}

// Scales the active region's copy colour channel by channel by rgba / 255.
void ScaleCopyColour(u32 rgba);
// Eight vertical strips of colour rgba over the post-process rectangle.
void DrawFlexibleTint(const cTarskPostProFlexibleTintMaterials& set, u32 rgba);

struct sTextureTint
{
    u32 mColour; // the tint times the instance's post-process tint
    u32 mBlendModeKey;
    u32 mTintType; // 0 full, 1 quadrant, else a procedural ring
    u32 mDivisions;
    f32 mInnerRadius;
    f32 mOuterRadius;
    u32 mTexRepeat;
};
// Most divisions of the procedural ring; more are drawn as that many.
constexpr u32 kMaxRingDivisions = 32;
void DrawTextureTint(const cTarskPostProTextureTintMaterial& set, const sTextureTint& tint);

// The lens grid's texture coordinates.
class cTarskPostProLenUV
{
public:
    void Init(u32 stepsX, u32 stepsY, f32 stretch, f32 zoom);
    void Build(f32 x, f32 y);

    f32 mZoom = 0.0f;
    f32 mStretch = 0.0f;
    f32 mStepsX = 1.0f;
    f32 mStepsY = 1.0f;
    f32 mDenX = 2.0f;
    f32 mDenY = 2.0f;
    f32 mU = 0.0f;
    f32 mV = 0.0f;
};
// Most grid cells one lens draws (the primitive buffer's share it may take).
constexpr u32 kMaxLensCells = 64 * 64;
void DrawLens(const cTarskPostProLensMaterials& set, f32 stretch, f32 zoom, u32 stepsX, u32 stepsY);

// luminance is clamped into [0, 1] and written back.
void DrawBloom(const cTarskPostProBloomMaterials& set, const sTarskPostProBloomMip (&mips)[4],
               f32& luminance);
void DrawGloom(const cTarskPostProGloomMaterials& set, const sTarskPostProBloomMip (&mips)[4],
               f32& luminance);

} // namespace TarskPostProSC
