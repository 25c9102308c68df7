/*
 * Checks the pools that hand out post-processing material sets: when requests share a set, when a
 * set and its engine materials are let go, and which layer and render state the materials get. A
 * test registers a group, a layer offset and perhaps a texture, reads the set back by its slot,
 * and follows its material handles into the engine material and layer managers. The pools are
 * globals, not part of the fixture, so each test gives back every use it took, one UnRegister for
 * each successful Register.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects/RenderMethods/ShaderCore/TarskPostProRenderSC.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

class PostProMaterials : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        LayerManager::Init();
    }

    // The group name and layer offset a material was put on.
    static std::pair<std::string, s16> LayerOf(short material)
    {
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
        // A handle without a material reads as an empty name and -1, so a comparison fails with
        // its values printed.
        if (m == nullptr)
            return {"", -1};
        const LayerManager::LayerMap* layer = LayerManager::GetLayerMap(m->layer);
        return {layer != nullptr && layer->group != nullptr ? layer->group->name : "", layer->layer_offset};
    }
    // Held by someone (released ones wait for the collection).
    static bool Held(short material)
    {
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
        return m != nullptr && m->refcount != 0;
    }
};

TEST_F(PostProMaterials, EqualRequestsShareASetUntilItsLastUse)
{
    auto& pool = gTarskPostProLensMaterialManager;
    const u32 a = pool.Register("FX", 5, nullptr);
    const u32 b = pool.Register("FX", 5, nullptr);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a, b);
    const cTarskPostProLensMaterials* set = pool.GetSet(a);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mRefCount, 2u);
    // Copied out now, because GetSet gives null after the last use and the set could no longer be
    // asked for its material.
    const short material = set->mMaterial;
    EXPECT_EQ(LayerOf(material), std::make_pair(std::string("FX"), s16{5}));
    // Both names hold the same slot, so this only takes the count from 2 to 1; the second call
    // ends the set.
    pool.UnRegister(a);
    EXPECT_TRUE(Held(material));
    pool.UnRegister(b);
    EXPECT_EQ(pool.GetSet(a), nullptr);
    EXPECT_FALSE(Held(material));
    pool.UnRegister(a); // no longer in use: ignored
}

TEST_F(PostProMaterials, UnknownOrMiscasedGroupsGoToTheFullScreenGroup)
{
    auto& pool = gTarskPostProBulgeMaterialManager;
    // The cast gives the braced list one element type; a bare nullptr beside string literals would
    // not deduce. "fx" differs from the known group "FX" only in case, so group names have to
    // match exactly.
    for (const char* group : {static_cast<const char*>(nullptr), "NOSUCHGROUP", "fx"})
    {
        const u32 slot = pool.Register(group, 7, nullptr);
        ASSERT_NE(slot, 0u);
        EXPECT_STREQ(pool.GetSet(slot)->mpLayerGroupName, "FSFX") << (group != nullptr ? group : "none");
        EXPECT_EQ(LayerOf(pool.GetSet(slot)->mMaterial).first, "FSFX");
        // Given back in each round, so the next name cannot be served by the set the last one
        // made.
        pool.UnRegister(slot);
    }
}

TEST_F(PostProMaterials, TexturesMatchWhenAskedForNoneOrTheSameName)
{
    auto& pool = gTarskPostProTextureTintMaterialManager;
    std::string name = "tint.tex";
    const u32 named = pool.Register("FX", 1, name.c_str());
    name = "gone"; // the set keeps its own copy
    EXPECT_EQ(pool.Register("FX", 1, nullptr), named);
    // Case does not matter for texture names, unlike group names. The caller's string reads "gone"
    // by now, so a set that had kept the pointer would fail to match here.
    EXPECT_EQ(pool.Register("FX", 1, "TINT.TEX"), named);
    const u32 other = pool.Register("FX", 1, "other.tex");
    EXPECT_NE(other, named);
    pool.UnRegister(other);
    // A set without a texture does not serve a request that has one.
    const u32 plain = pool.Register("FX", 2, nullptr);
    // The match works one way: no texture accepts a set with one, but a wanted texture needs a set
    // that has it.
    const u32 wanted = pool.Register("FX", 2, "tint.tex");
    EXPECT_NE(plain, wanted);
    // The first set appears three times because three requests were answered with it; one use left
    // over would keep it alive for the check below.
    for (u32 slot : {named, named, named, plain, wanted})
        pool.UnRegister(slot);
    EXPECT_EQ(pool.GetSet(named), nullptr);
}

TEST_F(PostProMaterials, ASeventeenthCombinationGetsNoSet)
{
    auto& pool = gTarskPostProFlexibleTintMaterialManager;
    u32 slots[16];
    for (s32 i = 0; i < 16; ++i)
    {
        slots[i] = pool.Register("FX", i, nullptr);
        ASSERT_NE(slots[i], 0u) << i;
    }
    // Offsets 0 to 15 fill the sixteen places, so offset 16 needs a new set and gets slot 0, the
    // value for none.
    EXPECT_EQ(pool.Register("FX", 16, nullptr), 0u);
    // Sharing an existing one still works.
    EXPECT_EQ(pool.Register("FX", 3, nullptr), slots[3]);
    // This slot was handed out twice, in the loop and by the shared request, so it is given back
    // once here and once below.
    pool.UnRegister(slots[3]);
    for (u32 slot : slots)
        pool.UnRegister(slot);
}

TEST_F(PostProMaterials, BloomAndGloomSetsCarryTheirBlendModesAndLayers)
{
    const u32 b = gTarskPostProBloomMaterialManager.Register("FX", 9, nullptr);
    const u32 g = gTarskPostProGloomMaterialManager.Register("FX", 9, nullptr);
    const cTarskPostProBloomMaterials& bloom = *gTarskPostProBloomMaterialManager.GetSet(b);
    const cTarskPostProGloomMaterials& gloom = *gTarskPostProGloomMaterialManager.GetSet(g);
    struct
    {
        short material;
        eBlendMode blend;
        u32 frameMask;
        bool texturing;
    } rows[] = {
        {bloom.mScreenClearMaterial, BLENDMODE_DESTMINUSSRC, 0, false},
        {bloom.mScreenMaterial, BLENDMODE_COPYRGB, 0, true},
        {bloom.mThresholdMaterial, BLENDMODE_COPYRGB, 0xFF000000u, true},
        {bloom.mMipMapMaterials[2], BLENDMODE_SRCADDDEST, 0xFF000000u, true},
        {bloom.mMultiTexMat, BLENDMODE_SRCADDDEST, 0xFF000000u, true},
        {gloom.mScreenClearMaterial, BLENDMODE_COPYRGB, 0, false},
        {gloom.mScreenMaterial, BLENDMODE_DESTMINUSSRC, 0xFF000000u, true},
        {gloom.mMipMapMaterials[0], BLENDMODE_DESTMINUSSRC, 0xFF000000u, true},
    };
    for (const auto& row : rows)
    {
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(row.material);
        ASSERT_NE(m, nullptr) << row.material;
        EXPECT_EQ(m->rstate.alpha_mode(), static_cast<u32>(row.blend)) << row.material;
        EXPECT_EQ(m->rstate.frame_mask(), row.frameMask) << row.material;
        EXPECT_EQ(m->rstate.texturing_enabled() != 0, row.texturing) << row.material;
        EXPECT_EQ(m->rstate.zwrite_enable(), 0u) << row.material;
    }
    // Registered at offset 9, bloom's debug materials go one layer higher in the same group, while
    // gloom's keep offset 9 but move to another group.
    EXPECT_EQ(LayerOf(bloom.mMipMapDebugMaterials[0]), std::make_pair(std::string("FX"), s16{10}));
    EXPECT_EQ(LayerOf(gloom.mMipMapDebugMaterials[0]), std::make_pair(std::string("FEDEBUG"), s16{9}));
    EXPECT_EQ(EngineMaterialManager::GetPixelShaderHandle(bloom.mMultiTexMat), 25u);
    // The second texture of this material is the very one the first mip map material draws with,
    // not a copy.
    EXPECT_EQ(EngineMaterialManager::GetTextureHandle(bloom.mMultiTexMat, 1),
              EngineMaterialManager::GetTextureHandle(bloom.mMipMapMaterials[0], 0));
    // Copied by value, since the reference points into a set that the next line gives back.
    const short multi = bloom.mMultiTexMat;
    gTarskPostProBloomMaterialManager.UnRegister(b);
    gTarskPostProGloomMaterialManager.UnRegister(g);
    EXPECT_FALSE(Held(multi));
    EXPECT_EQ(LayerManager::GetActiveLayers(), 0);
}

} // namespace
