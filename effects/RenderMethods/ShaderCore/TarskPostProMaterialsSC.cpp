/*
 * Keeps pools of post-process material sets that several users can share, and builds or frees each
 * set's textures and materials. Register either adds a use to a matching set or fills a free slot
 * and calls that set's virtual Init; UnRegister drops a use and calls DeInit when the last one
 * goes. The Init methods go through RenderTexture and Material, which key every registration by
 * the address of the field that will hold the handle. Init reads the group, layer and texture name
 * stored in the set, so Register writes those first.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "effects/RenderMethods/ShaderCore/TarskPostProRenderSC.h"
#include "effects/TarskRenderRelease.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"

// The sets lie inside these global pools, so their field addresses, and the keys made from them,
// stay the same for the whole run. Construction only fills the pointer table; textures and
// materials wait for the first Register.
cTarskPostProMaterialPool<cTarskPostProBloomMaterials> gTarskPostProBloomMaterialManager;
cTarskPostProMaterialPool<cTarskPostProBulgeMaterials> gTarskPostProBulgeMaterialManager;
cTarskPostProMaterialPool<cTarskPostProFlexibleTintMaterials> gTarskPostProFlexibleTintMaterialManager;
cTarskPostProMaterialPool<cTarskPostProTextureTintMaterial> gTarskPostProTextureTintMaterialManager;
cTarskPostProMaterialPool<cTarskPostProGloomMaterials> gTarskPostProGloomMaterialManager;
cTarskPostProMaterialPool<cTarskPostProLensMaterials> gTarskPostProLensMaterialManager;

namespace
{

using EMM = EngineMaterialManager;
using TarskRender::Release;

// A value unique to a field of a set: names its texture and its material.
u32 FieldKey(const void* field)
{
    // Only the low 32 bits of the address are kept, which still tells apart the fields of one set.
    return static_cast<u32>(reinterpret_cast<std::uintptr_t>(field));
}

// A render texture (one level, no image) named from the format and the
// field's key.
long RenderTexture(const char* format, const long& field)
{
    // The longest format used here gives 14 characters plus 8 hex digits and the terminator, 23
    // bytes in all.
    char name[48];
    std::snprintf(name, sizeof name, format, FieldKey(&field));
    return EngineTextureManager::Register_TextureUnBound(name, 1);
}

enum : u32
{
    kZCompareOff = 0x1,
    kTextureMode1 = 0x2,
    kUsual = kZCompareOff | kTextureMode1,
};

// A material on the set's layer (or the one given): depth test always, no
// depth write, the blend mode and frame mask, and of the usual settings
// those in usual (no depth compare, texture mode 1).
short Material(const cTarskPostProPluginMaterialSC& set, long texture, const short& field, eBlendMode blend,
               u32 frameMask, bool texturing, const char* group = nullptr, s32 layer = -1, u32 usual = kUsual)
{
    group = group != nullptr ? group : set.mpLayerGroupName;
    // A negative layer means the set's own, so callers can pass -1 to reach the later argument.
    layer = layer >= 0 ? layer : set.mRenderGroup;
    (void)LayerManager::RegisterGroup(group, LayerManager::LT_NONE);
    short m = LayerManager::_Register_Material(texture, group, static_cast<short>(layer), FieldKey(&field), 0,
                                               LayerManager::LT_TRANSPARENT, nullptr);
    // Failure becomes -1, the value the material fields start with, so callers need only test for
    // a negative handle.
    if (m == EMM::INVALID_MATERIAL_HANDLE)
        return -1;
    // A bit missing from usual leaves that setting as registration made it; it does not set the
    // opposite.
    if ((usual & kZCompareOff) != 0)
        EMM::SetZCompareEnable(m, false);
    EMM::SetZTestMode(m, ZDEPTHTEST_ALWAYS);
    EMM::SetZWriteEnable(m, false);
    if ((usual & kTextureMode1) != 0)
        EMM::SetTextureMode(m, static_cast<TextureMode>(1));
    EMM::SetAlphaMode(m, blend);
    EMM::SetFramemask(m, frameMask);
    EMM::SetTexturingEnable(m, texturing);
    return m;
}

long NoTexture()
{
    return static_cast<long>(
        EMM::GetTextureSource().GetBuiltInHandle(IEngineMaterialTextureSource::kNoTexture));
}

// A frame mask with the top eight bits set and the low 24 clear. The screen clear, bloom's screen
// copy and the texture tint pass 0 instead.
constexpr u32 kAlphaKept = 0xFF000000u;

} // namespace

u32 cTarskPostProPluginMaterialManagerSC::Register(const char* layerGroupName, s32 renderGroup,
                                                   const char* textureName)
{
    const char* group = LayerManager::GROUP_DEFAULT_FSFX;
    if (layerGroupName != nullptr && LayerManager::LayerGroupExists(layerGroupName))
    {
        const int index = LayerManager::GetGroupIndex(layerGroupName);
        // The set keeps the manager's own string, not the caller's pointer. If "Hud" is stored and
        // "HUD" is asked for, the lookup may find it but the strcmp fails, and the default group
        // is used.
        const char* stored = index >= 0 ? LayerManager::GetLayerGroupName(index) : nullptr;
        // The group of that very name (the manager matches case aside).
        if (stored != nullptr && std::strcmp(stored, layerGroupName) == 0)
            group = stored;
    }
    // All slots are searched for a match before a free one is taken; otherwise a free slot ahead
    // of a match would produce a duplicate set.
    for (u32 i = 0; i < kSets; ++i)
    {
        cTarskPostProPluginMaterialSC& set = *mpMats[i];
        if (set.mRefCount == 0 || set.mRenderGroup != renderGroup || set.mpLayerGroupName == nullptr ||
            strcasecmp(set.mpLayerGroupName, group) != 0)
            continue;
        // A request without a texture name accepts a set with any texture, while a named request
        // never matches a set that has none.
        const bool textureMatches =
            textureName == nullptr ||
            (set.mpTextureName != nullptr && strcasecmp(set.mpTextureName, textureName) == 0);
        if (textureMatches)
        {
            ++set.mRefCount;
            return i + 1;
        }
    }
    for (u32 i = 0; i < kSets; ++i)
    {
        cTarskPostProPluginMaterialSC& set = *mpMats[i];
        if (set.mRefCount != 0)
            continue;
        set.mRenderGroup = renderGroup;
        set.mpLayerGroupName = group;
        set.mTextureName = textureName != nullptr ? textureName : "";
        // Points into the set's own string, so it must be taken after the assignment above. Null,
        // unlike an empty name, means that no texture was asked for.
        set.mpTextureName = textureName != nullptr ? set.mTextureName.c_str() : nullptr;
        set.mRefCount = 1;
        set.Init();
        return i + 1;
    }
    return 0;
}

void cTarskPostProPluginMaterialManagerSC::UnRegister(u32 slot)
{
    cTarskPostProPluginMaterialSC* set = Get(slot);
    // Get returns null for a set whose count is 0, so the decrement cannot wrap below zero.
    if (set != nullptr && --set->mRefCount == 0)
        set->DeInit();
}

cTarskPostProPluginMaterialSC* cTarskPostProPluginMaterialManagerSC::Get(u32 slot) const
{
    // The range tests come first because slot - 1 would be outside the table for slot 0.
    if (slot == 0 || slot > kSets || mpMats[slot - 1]->mRefCount == 0)
        return nullptr;
    return mpMats[slot - 1];
}

void cTarskPostProScreenLevelMaterials::InitLevels(const char* prefix, bool gloom)
{
    // Gloom swaps the two screen blend modes of bloom, and its levels use DESTMINUSSRC where
    // bloom's use SRCADDDEST.
    const eBlendMode screenClear = gloom ? BLENDMODE_COPYRGB : BLENDMODE_DESTMINUSSRC;
    const eBlendMode screen = gloom ? BLENDMODE_DESTMINUSSRC : BLENDMODE_COPYRGB;
    const eBlendMode levels = gloom ? BLENDMODE_DESTMINUSSRC : BLENDMODE_SRCADDDEST;
    mScreenClearMaterial = Material(*this, NoTexture(), mScreenClearMaterial, screenClear, 0, false);
    // One prefix serves every texture here; the field's address makes each name distinct. The
    // texture comes before its material, which needs the handle.
    mScreenTexture = RenderTexture(prefix, mScreenTexture);
    mScreenMaterial = Material(*this, mScreenTexture, mScreenMaterial, screen, gloom ? kAlphaKept : 0, true);
    mThresholdTexture = RenderTexture(prefix, mThresholdTexture);
    mThresholdMaterial =
        Material(*this, mThresholdTexture, mThresholdMaterial, BLENDMODE_COPYRGB, kAlphaKept, true);
    mClearEdgeMaterial =
        Material(*this, NoTexture(), mClearEdgeMaterial, BLENDMODE_COPYRGB, kAlphaKept, false);
    for (u32 i = 0; i < 4; ++i)
    {
        mMipMapTextures[i] = RenderTexture(prefix, mMipMapTextures[i]);
        mMipMapMaterials[i] =
            Material(*this, mMipMapTextures[i], mMipMapMaterials[i], levels, kAlphaKept, true);
        mMipMapDebugTextures[i] = RenderTexture(prefix, mMipMapDebugTextures[i]);
        // Gloom's debug materials go to the debug group on the set's own layer. Bloom's stay in
        // the set's group, one layer up: 144 for a set on 143.
        mMipMapDebugMaterials[i] =
            gloom ? Material(*this, mMipMapDebugTextures[i], mMipMapDebugMaterials[i], BLENDMODE_COPYRGB,
                             kAlphaKept, true, LayerManager::GROUP_DEFAULT_FEDEBUG)
                  : Material(*this, mMipMapDebugTextures[i], mMipMapDebugMaterials[i], BLENDMODE_COPYRGB,
                             kAlphaKept, true, nullptr, mRenderGroup + 1);
    }
}

void cTarskPostProScreenLevelMaterials::DeInitLevels()
{
    // Runs 3, 2, 1, 0; testing i >= 0 would never end, as i is unsigned. Materials are released
    // before the textures they use.
    for (u32 i = 4; i-- > 0;)
    {
        Release(mMipMapDebugMaterials[i]);
        Release(mMipMapDebugTextures[i]);
        Release(mMipMapMaterials[i]);
        Release(mMipMapTextures[i]);
    }
    Release(mClearEdgeMaterial);
    Release(mThresholdMaterial);
    Release(mThresholdTexture);
    Release(mScreenMaterial);
    Release(mScreenTexture);
    Release(mScreenClearMaterial);
}

void cTarskPostProBloomMaterials::Init()
{
    InitLevels("tarskbloomtex_%08x", false);
    // The threshold image again, with the first level as its second stage.
    char name[48];
    // The key is that of mThresholdTexture, not mMultiTexTexture, so the name equals the one
    // InitLevels registered.
    std::snprintf(name, sizeof name, "tarskbloomtex_%08x", FieldKey(&mThresholdTexture));
    mMultiTexTexture = EngineTextureManager::Register_TextureUnBound(name, 1);
    mMultiTexMat = Material(*this, mMultiTexTexture, mMultiTexMat, BLENDMODE_SRCADDDEST, kAlphaKept, true);
    if (mMultiTexMat < 0)
        return;
    // Needs the first level's handle, so InitLevels must have run before this.
    EMM::RegisterPassTexture(mMultiTexMat, static_cast<u32>(mMipMapTextures[0]), 1);
    EMM::SetPixelShaderHandle(mMultiTexMat, 25);
    EMM::SetTextureMode(mMultiTexMat, static_cast<TextureMode>(1), 0);
    EMM::SetTextureMode(mMultiTexMat, static_cast<TextureMode>(1), 1);
}

void cTarskPostProBloomMaterials::DeInit()
{
    DeInitLevels();
    Release(mMultiTexMat);
    // The second registration of the threshold name has its own handle and its own release, apart
    // from the one in DeInitLevels.
    Release(mMultiTexTexture);
}

void cTarskPostProBulgeMaterials::Init()
{
    mTexture = RenderTexture("%08x", mTexture);
    // Depth compare as the shader core has it; texture mode 0, no wrapping.
    mMaterial = Material(*this, mTexture, mMaterial, BLENDMODE_COPYRGB, kAlphaKept, true, nullptr, -1, 0);
    if (mMaterial < 0)
        return;
    EMM::SetTextureMode(mMaterial, static_cast<TextureMode>(0));
    EMM::SetIsWrapping(mMaterial, 0, 0);
}

void cTarskPostProBulgeMaterials::DeInit()
{
    Release(mMaterial);
    Release(mTexture);
}

void cTarskPostProLensMaterials::Init()
{
    mTexture = RenderTexture("TPP_Lens%08x", mTexture);
    // Texture mode as the shader core has it.
    mMaterial =
        Material(*this, mTexture, mMaterial, BLENDMODE_COPYRGB, kAlphaKept, true, nullptr, -1, kZCompareOff);
    if (mMaterial >= 0)
        EMM::SetIsWrapping(mMaterial, 0, 0);
}

void cTarskPostProLensMaterials::DeInit()
{
    Release(mMaterial);
    Release(mTexture);
}

void cTarskPostProTextureTintMaterial::Init()
{
    mTexture = mpTextureName != nullptr ? EngineTextureManager::Register_Texture(mpTextureName, 0xC0000)
                                        : NoTexture();
    mMaterial = Material(*this, mTexture, mMaterial, BLENDMODE_DESTMINUSSRC, 0, true);
}

void cTarskPostProTextureTintMaterial::DeInit()
{
    Release(mMaterial);
    // Only a texture that Init registered by name is released; the built-in handle is merely
    // dropped. The test matches Init's because Register changes the name only in a free slot.
    if (mpTextureName != nullptr)
        Release(mTexture);
    mTexture = -1;
}

void cTarskPostProFlexibleTintMaterials::Init()
{
    // Only the first 8 of the 20 array entries are filled. The strips share one built-in texture,
    // but each gets its own material, keyed by its array element.
    for (u32 i = 0; i < kStrips; ++i)
    {
        mTextures[i] = NoTexture();
        mMaterials[i] =
            Material(*this, mTextures[i], mMaterials[i], BLENDMODE_SRCALPHA_LIGHTMAP, kAlphaKept, true);
        // A strip that fails keeps -1 and the others are still made.
        if (mMaterials[i] < 0)
            continue;
        EMM::SetTextureMode(mMaterials[i], static_cast<TextureMode>(0));
        EMM::SetIsWrapping(mMaterials[i], 0, 0);
        EMM::SetTextureColourComponent(mMaterials[i], static_cast<TextureColorComponent>(0));
    }
}

void cTarskPostProFlexibleTintMaterials::DeInit()
{
    // The textures are the built-in handle, so only materials are released.
    for (u32 i = kStrips; i-- > 0;)
        Release(mMaterials[i]);
}
