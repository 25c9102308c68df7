/*
 * Checks how the material manager registers, chains, merges, releases and collects materials, and
 * what its setters write. The manager is static state addressed by short handles, so the tests
 * compare counters by difference and read records through GetMaterial. A released slot stays
 * occupied and linked until GarbageCollect, and much of the order of calls here turns on that.
 * Small edge cases sit in a table of lambdas run by one parameterised test, while longer scenarios
 * are tests of their own. Those use the Textures test records; the last test runs over the real
 * texture manager instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "tests/shadercore/MaterialTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using EMM = EngineMaterialManager;
using MaterialTest::Textures;

// Takes a small texture index, not a handle, and lets Textures::Handle convert it. The result is
// the new handle, or INVALID_MATERIAL_HANDLE when registration is refused.
short Register(u32 texture, s32 layer, u32 flags = 0)
{
    return EMM::_Register_Material(Textures::Handle(texture), layer, 0, flags, "test");
}

// Collects a layer's handles from head to tail, newest first. The layer indexes LayerHead
// directly, so callers must pass one that exists, 0 to 143.
std::vector<short> LayerChain(s32 layer)
{
    std::vector<short> chain;
    // The chain ends at a negative handle. Zero can't end it, because handle 0 is a real material
    // that sits in layer 143's chain.
    for (s16 h = EMM::LayerHead[layer]; h >= 0; h = EMM::MaterialList_NextInLayer[h])
    {
        chain.push_back(h);
    }
    return chain;
}

// Walks the materials that use a texture. The head is kept with the texture record and the links
// with the manager, so both must agree for the walk to be right. The argument is the texture's
// index, not its handle.
std::vector<short> TextureChain(Textures& textures, u32 texture)
{
    std::vector<short> chain;
    for (s16 h = textures.mFirst[texture]; h >= 0; h = EMM::MaterialList_NextUseOfTex[h])
    {
        chain.push_back(h);
    }
    return chain;
}

// Adds nothing to the fixture; TEST_F takes the suite name from the class, so this gives the tests
// below theirs.
class MaterialManager : public MaterialTest::Materials
{
};

// One row of the table: a check and the name it is reported under.
struct EdgeCase
{
    // Becomes part of the gtest test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Receives the fixture's textures as an argument because a lambda in a static table is no
    // member of the fixture. It must return void, since a failing ASSERT leaves through a plain
    // return.
    std::function<void(Textures&)> check;
};

class MaterialEdgeCases : public MaterialTest::Materials, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P(MaterialEdgeCases, Hold)
{
    GetParam().check(mTextures);
}

// Every row runs as a test instance with its own fixture object, so the exact handles and counts
// expected below assume that only the two built-ins are registered at the start.
const EdgeCase kEdgeCases[] = {
    {"BuiltInsAreHandlesZeroAndOneOnLayer143",
     [](Textures&)
     {
         EXPECT_EQ(EMM::INVALID_MATERIAL_HANDLE, 0);
         EXPECT_EQ(EMM::COPYBLIT_MATERIAL_HANDLE, 1);
         EXPECT_EQ(EMM::NumMaterialsRegistered, 2);
         EXPECT_EQ(EMM::GetMaterial(0)->layer, 143u);
         EXPECT_EQ(EMM::GetMaterial(1)->layer, 143u);
         EXPECT_EQ(EMM::GetMaterial(0)->texture_list[0].tex_handle, Textures::Handle(0));
         // Handle 0 is registered first and 1 second, and new entries go to the head, hence 1
         // before 0.
         EXPECT_EQ(LayerChain(143), (std::vector<short>{1, 0}));
         const EngineMaterial* blit = EMM::GetMaterial(1);
         EXPECT_EQ(blit->texture_list[0].tex_handle, Textures::Handle(1));
         EXPECT_EQ(blit->rstate.alpha_mode(), u32{BLENDMODE_COPYRGB});
         EXPECT_EQ(blit->rstate.zwrite_enable(), 0u);
         EXPECT_EQ(blit->rstate.zdepthtest_method(), u32{ZDEPTHTEST_ALWAYS});
         EXPECT_EQ(blit->rstate.zdepthtest_enable(), 0u);
         EXPECT_EQ(blit->rstate.tcc(), 0u);
     }},
    {"Flags0GiveSortType2AndFlags5AnIrreducibleUnsortedMaterialInNoChain",
     [](Textures& t)
     {
         // Flags 0 yield sort type 2 and put the material in both the layer chain and the texture
         // chain. Flags 5 yield sort type 1, mark it irreducible and keep it out of both.
         const short sorted = Register(10, 5, 0);
         const short unsorted = Register(11, 5, 0x5);
         EXPECT_EQ(EMM::GetMaterial(sorted)->sort_type, 2u);
         EXPECT_EQ(EMM::GetMaterial(sorted)->irreducible, 0u);
         EXPECT_EQ(EMM::GetMaterial(unsorted)->sort_type, 1u);
         EXPECT_EQ(EMM::GetMaterial(unsorted)->irreducible, 1u);
         EXPECT_EQ(LayerChain(5), (std::vector<short>{sorted}));
         EXPECT_EQ(TextureChain(t, 10), (std::vector<short>{sorted}));
         EXPECT_TRUE(TextureChain(t, 11).empty());
         // The layer's count includes the unsorted material, so it is 2 while the chain holds one
         // handle. Code that walks the chain can't use this count as its length.
         EXPECT_EQ(EMM::LayerMaterialCount[5], 2);
         // Flags 3 are the middle case: the material joins the layer chain but not the texture
         // chain.
         const short layerOnly = Register(12, 5, 3);
         EXPECT_EQ(LayerChain(5), (std::vector<short>{layerOnly, sorted}));
         EXPECT_TRUE(TextureChain(t, 12).empty());
     }},
    {"ALayerChainRunsFromTheNewest",
     [](Textures& t)
     {
         const short a = Register(20, 7);
         const short b = Register(20, 7);
         const short c = Register(20, 7);
         EXPECT_EQ(LayerChain(7), (std::vector<short>{c, b, a}));
         EXPECT_EQ(TextureChain(t, 20), (std::vector<short>{c, b, a}));
         EMM::SetZBias(b, 1);
         // The release takes its handle by reference and overwrites it when the last holder goes,
         // so a copy is passed and b stays usable in the comparisons.
         short bb = b;
         ASSERT_TRUE(EMM::_UnRegister_Material(bb));
         EXPECT_EQ(LayerChain(7), (std::vector<short>{c, b, a})); // still drawable this frame
         // Collection, not release, unlinks the slot, here from the middle of both chains; the
         // neighbours c and a must end up joined.
         EMM::GarbageCollect();
         EXPECT_EQ(LayerChain(7), (std::vector<short>{c, a}));
         EXPECT_EQ(TextureChain(t, 20), (std::vector<short>{c, a}));
     }},
    {"TableColoursDoNotStopAMerge",
     [](Textures&)
     {
         static const u32 table[4] = {0x11, 0x22, 0x33, 0x44};
         EMM::ColorTable = table;
         EMM::ColorTableSize = 4;
         const short kept = Register(30, 9);
         const short made = Register(30, 9);
         EMM::SetTableColorsForMaterial(made, 0, 2);
         EMM::SetTableColorsForMaterial(made, 1, 3);
         // The two materials differ only in their colour indices, and the merge still returns the
         // older one, so those indices take no part in the match.
         EXPECT_EQ(EMM::Reduce_Material(made), kept);
         // Static members outlast the test, so the table is detached here; a later case expects
         // both colours to read as -1 without one.
         EMM::ColorTable = nullptr;
         EMM::ColorTableSize = 0;
     }},
    {"ZBiasStopsAMergeAndIsCounted",
     [](Textures&)
     {
         const short kept = Register(31, 9);
         const short made = Register(31, 9);
         EMM::SetZBias(made, 4);
         // Taken as a starting value because the counter is static and earlier merges may have
         // raised it.
         const u32 before = EMM::mismatch_zbias;
         EXPECT_EQ(EMM::Reduce_Material(made), made);
         EXPECT_EQ(EMM::mismatch_zbias, before + 1);
         // A refused merge must not add a holder to the candidate it was compared with.
         EXPECT_EQ(EMM::GetMaterial(kept)->refcount, 1u);
     }},
    {"AnIrreducibleMaterialStaysItself",
     [](Textures&)
     {
         (void)Register(32, 9);
         // Flag 4 alone marks the material irreducible. An equal one exists on the same layer and
         // texture, so only the flag can stop the merge.
         const short made = Register(32, 9, 0x4);
         EXPECT_EQ(EMM::Reduce_Material(made), made);
     }},
    {"TheMostRecentEqualMaterialIsTakenAndTheNewSlotComesBackAfterCollection",
     [](Textures&)
     {
         (void)Register(33, 9);
         const short recent = Register(33, 9);
         const short made = Register(33, 9);
         const u32 reduced = EMM::gMaterialsReduced;
         // Of the two older equals the newer one is chosen, which shows that the search follows
         // the chain from its newest end and passes over the material being reduced.
         EXPECT_EQ(EMM::Reduce_Material(made), recent);
         EXPECT_EQ(EMM::gMaterialsReduced, reduced + 1);
         // One holder from its own registration and one taken over from the merged material.
         EXPECT_EQ(EMM::GetMaterial(recent)->refcount, 2u);
         EXPECT_NE(EMM::GetMaterial(made), nullptr); // released, waiting for collection
         EXPECT_EQ(EMM::GetMaterial(made)->refcount, 0u);
         // The released slot can't be handed out before collection; otherwise a handle still in
         // use this frame would suddenly name another material.
         const short other = Register(34, 9);
         EXPECT_NE(other, made);
         EMM::GarbageCollect();
         EXPECT_EQ(EMM::GetMaterial(made), nullptr);
         EXPECT_EQ(Register(34, 9), made);
     }},
    {"AReleaseOfASharedMaterialKeepsTheHandle",
     [](Textures&)
     {
         (void)Register(35, 9);
         short shared = Register(35, 9);
         short made = Register(35, 9);
         made = EMM::Reduce_Material(made);
         ASSERT_EQ(made, shared);
         // With two holders, the first release only lowers the count: it returns false and leaves
         // the handle as it was. The second returns true and resets the handle to the invalid one.
         EXPECT_FALSE(EMM::_UnRegister_Material(shared));
         EXPECT_EQ(shared, made);
         EXPECT_TRUE(EMM::_UnRegister_Material(shared));
         EXPECT_EQ(shared, EMM::INVALID_MATERIAL_HANDLE);
         // Neither the invalid handle nor a slot that was never registered counts as a release, so
         // both return false.
         short invalid = EMM::INVALID_MATERIAL_HANDLE;
         EXPECT_FALSE(EMM::_UnRegister_Material(invalid));
         short unused = 4000;
         EXPECT_FALSE(EMM::_UnRegister_Material(unused));
     }},
    {"AFullTableRefusesUntilACollectedSlotIsReused",
     [](Textures&)
     {
         std::vector<short> handles;
         // Starts after the built-ins, so 4698 registrations fill the table. The layer, i % 100,
         // stays within the 144 layers, which leaves a full table as the only reason for a
         // refusal.
         for (s32 i = EMM::NumMaterialsRegistered; i < EMM::kMaxMaterials; ++i)
         {
             const short h = Register(40 + i % 200, i % 100);
             ASSERT_NE(h, EMM::INVALID_MATERIAL_HANDLE) << i;
             handles.push_back(h);
         }
         EXPECT_EQ(EMM::NumMaterialsRegistered, 4700);
         EXPECT_EQ(Register(40, 1), EMM::INVALID_MATERIAL_HANDLE);
         short released = handles[1234];
         const short slot = released;
         ASSERT_TRUE(EMM::_UnRegister_Material(released));
         EXPECT_EQ(Register(40, 1), EMM::INVALID_MATERIAL_HANDLE); // not collected yet
         EMM::GarbageCollect();
         EXPECT_EQ(Register(40, 1), slot);
     }},
    {"TheHighWaterMarkDropsOnlyWithTheTopSlot",
     [](Textures&)
     {
         short low = Register(50, 2);
         const short top = Register(50, 2);
         // The mark is one past the highest slot in use. Freeing a lower slot therefore leaves it
         // where it is.
         EXPECT_EQ(EMM::MaterialList_HWM, top + 1);
         ASSERT_TRUE(EMM::_UnRegister_Material(low));
         EMM::GarbageCollect();
         EXPECT_EQ(EMM::MaterialList_HWM, top + 1);
         short release = top;
         ASSERT_TRUE(EMM::_UnRegister_Material(release));
         EMM::GarbageCollect();
         // The mark drops by just one, although the lower slot is free by now too. With slots 2
         // and 3 it goes from 4 to 3, not to 2.
         EXPECT_EQ(EMM::MaterialList_HWM, top);
     }},
    {"TextureModeOverMask5SetsStagesZeroToTwo",
     [](Textures&)
     {
         const short m = Register(51, 2);
         // Stages 0 and 2 are now in use and stage 1 is not, which gives the mask binary 101, or
         // 5.
         EMM::RegisterPassTexture(m, Textures::Handle(52), 2);
         EXPECT_EQ(EMM::GetMaterial(m)->texturesUsedMask, 0x5u);
         EMM::SetTextureMode(m, static_cast<TextureMode>(3));
         const EngineMaterial* mat = EMM::GetMaterial(m);
         for (u32 s = 0; s < 8; ++s)
         {
             // The mode goes to every stage up to the highest used one, so the unused stage 1 also
             // becomes 3. Stages 3 to 7 keep the default 5.
             EXPECT_EQ(mat->texture_list[s].texture_mode(), s <= 2 ? 3u : 5u) << s;
         }
     }},
    {"WrapZeroClampsBothWays",
     [](Textures&)
     {
         const short m = Register(53, 2);
         // Wrapping is switched on first, so that the zeros read afterwards must come from the
         // second call and not from the default.
         EMM::SetIsWrapping(m, 3, 0);
         EXPECT_EQ(EMM::GetIsWrapping(m, 0), 3u);
         EMM::SetIsWrapping(m, 0, 0);
         EXPECT_EQ(EMM::GetIsWrapping(m, 0), 0u);
         EXPECT_TRUE(EMM::GetMaterial(m)->texture_list[0].not_wrapping_u());
         EXPECT_TRUE(EMM::GetMaterial(m)->texture_list[0].not_wrapping_v());
     }},
    {"WithoutAColourTableBothColoursAreMinusOne",
     [](Textures&)
     {
         const short m = Register(54, 2);
         // Starts at 0 so that -1 can only have been written by the call.
         u32 c1 = 0;
         u32 c2 = 0;
         EMM::GetMaterialColor(m, c1, c2);
         EXPECT_EQ(c1, 0xFFFFFFFFu);
         EXPECT_EQ(c2, 0xFFFFFFFFu);
     }},
};

// The last argument names each instance after its row, for example
// Cases/MaterialEdgeCases.Hold/WrapZeroClampsBothWays, where gtest would otherwise use the row's
// index.
INSTANTIATE_TEST_SUITE_P(Cases, MaterialEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& param)
                         { return std::string(param.param.name); });

TEST_F(MaterialManager, ANewMaterialHasTheDefaultBundleAndStages)
{
    // Set before Register, because registration copies the level count into the stage descriptor.
    mTextures.mLevels[60] = 3;
    const short h = Register(60, 12);
    const EngineMaterial* m = EMM::GetMaterial(h);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EngineMaterialSentinel, 0x454D4154u);
    EXPECT_EQ(m->rstate.word[0], 0x1A020000u);
    EXPECT_EQ(m->rstate.word[1], 0x5601AC10u);
    EXPECT_EQ(m->rstate.word[2], 0u);
    EXPECT_EQ(m->material_id, h);
    EXPECT_EQ(m->layer, 12u);
    EXPECT_EQ(m->texturesUsedMask, 1u);
    EXPECT_EQ(m->refcount, 1u);
    EXPECT_EQ(m->pixel_shader_handle, 1u);
    EXPECT_EQ(m->zbias, 0);
    const EngineMaterialTextureDescriptor& d0 = m->texture_list[0];
    EXPECT_EQ(d0.tex_handle, Textures::Handle(60));
    EXPECT_EQ(d0.texture_id, 60u);
    EXPECT_EQ(d0.levels_mode, 0x35u); // 3 levels, trilinear
    EXPECT_EQ(d0.pal_wrap, 0x03u);    // palette 0, clamped both ways
    EXPECT_EQ(d0.mipmapbias, 0.0f);
    // Unused stages hold the none texture rather than a zero handle, so each stage names a
    // texture.
    for (u32 s = 1; s < 8; ++s)
    {
        EXPECT_EQ(m->texture_list[s].tex_handle, Textures::Handle(2)) << s; // the none texture
        EXPECT_EQ(m->texture_list[s].texture_id, 2u) << s;
    }
}

// quirk: the framework's blend modes keep their own write masks; SRCALPHA_SUB
// stays mode 9 with alpha kept (it is drawn additively, like SRCALPHA_ADD).
TEST_F(MaterialManager, BlendModesStoreTheirWriteMasks)
{
    // One material goes through all the rows, so each row also shows that the previous mask is
    // replaced: SRCALPHA_ADD must bring 0xFF000000 back to 0.
    const short m = Register(61, 3);
    const struct
    {
        eBlendMode mode;
        u32 mask;
    } cases[] = {{BLENDMODE_SRCALPHA_KEEP, 0xFF000000u}, {BLENDMODE_COPYALPHA, 0x00FFFFFFu},
                 {BLENDMODE_ZWRITE_ONLY, 0xFFFFFFFFu},   {BLENDMODE_SRCALPHA_SUB, 0xFF000000u},
                 {BLENDMODE_SRCALPHA_ADD, 0u},           {BLENDMODE_CUSTOM_TEST, 0u}};
    for (const auto& c : cases)
    {
        EMM::SetAlphaMode(m, c.mode);
        EXPECT_EQ(EMM::GetMaterial(m)->rstate.alpha_mode(), u32(c.mode)) << c.mode;
        EXPECT_EQ(EMM::GetMaterial(m)->rstate.frame_mask(), c.mask) << c.mode;
    }
    // The explicit mask comes after the blend mode because SetAlphaMode writes the mask itself and
    // would overwrite it.
    EMM::SetFramemask(m, 0x12345678u);
    EXPECT_EQ(EMM::GetMaterial(m)->rstate.frame_mask(), 0x12345678u);
}

TEST_F(MaterialManager, SettersWriteTheirFields)
{
    const short m = Register(62, 3);
    EMM::SetTest(m, 1, 6, 200, 2, 1, 0, 0, ZDEPTHTEST_LESS);
    // A reference into the material's slot, so the checks further down see what later setters
    // write without fetching it again.
    const RENDERSTATE_BUNDLE& r = EMM::GetMaterial(m)->rstate;
    EXPECT_EQ(r.alphatest_enable(), 1u);
    EXPECT_EQ(r.alphatest_method(), 6u);
    EXPECT_EQ(r.alphatest_value(), 200u);
    EXPECT_EQ(r.alphatest_fail(), 2u);
    EXPECT_EQ(r.destalphatest_enable(), 1u);
    EXPECT_EQ(r.destalphatest_mode(), 0u);
    // A request for no depth test leaves the enable bit set and switches the method to ALWAYS, so
    // the LESS passed in is dropped. The second SetTest asks for the test and LESS is stored.
    EXPECT_EQ(r.zdepthtest_enable(), 1u);
    EXPECT_EQ(r.zdepthtest_method(), u32{ZDEPTHTEST_ALWAYS}); // no depth test asked
    EMM::SetTest(m, 0, 5, 96, 0, 0, 1, 1, ZDEPTHTEST_LESS);
    EXPECT_EQ(r.zdepthtest_method(), u32{ZDEPTHTEST_LESS});
    EXPECT_TRUE(!EMM::GetAlphaTest(m));
    EMM::SetAlphaTest(m, true);
    EXPECT_TRUE(EMM::GetAlphaTest(m));
    EMM::SetTextureColourComponent(m, static_cast<TextureColorComponent>(0));
    EXPECT_EQ(r.tcc(), 0u);
    // Only the low 16 bits are kept: 0x18005 reads back as 0x8005.
    EMM::SetPixelShaderHandle(m, 0x18005u);
    EXPECT_EQ(EMM::GetPixelShaderHandle(m), 0x8005u);
    EMM::SetClutIndex(m, 63, 0);
    EMM::SetMipMapBias(m, -0.5f, 0);
    EXPECT_EQ(EMM::GetMaterial(m)->texture_list[0].pal_index(), 63u);
    EXPECT_EQ(EMM::GetMaterial(m)->texture_list[0].mipmapbias, -0.5f);
    EXPECT_EQ(EMM::GetTextureHandle(m, 0), Textures::Handle(62));
    EXPECT_EQ(EMM::GetTextureHandle(4321, 0), 0u); // a free slot
}

TEST_F(MaterialManager, WrapBitsPerStage)
{
    const short m = Register(63, 3);
    // Bit 0 lets u wrap and bit 1 lets v wrap, while the descriptor reports the opposite sense.
    // Wrap 1 thus clamps v only.
    const struct
    {
        u16 wrap;
        bool clampU, clampV;
    } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const auto& c : cases)
    {
        // Stage 1 is set again in every round, so a write to stage 2 that spilled over would show
        // in the last check.
        EMM::SetIsWrapping(m, 3, 1);
        EMM::SetIsWrapping(m, c.wrap, 2);
        const EngineMaterialTextureDescriptor& d = EMM::GetMaterial(m)->texture_list[2];
        EXPECT_EQ(d.not_wrapping_u(), c.clampU) << c.wrap;
        EXPECT_EQ(d.not_wrapping_v(), c.clampV) << c.wrap;
        EXPECT_EQ(EMM::GetIsWrapping(m, 2), c.wrap);
        EXPECT_EQ(EMM::GetIsWrapping(m, 1), 3u); // other stage untouched
    }
    EMM::SetIsWrapping(m, 0, 8); // past the stages
    EXPECT_EQ(EMM::GetIsWrapping(m, 8), 0u);
}

// 5,000 materials merged into one: far more holders than 12 bits count, and
// the material survives every release but the last.
TEST_F(MaterialManager, ThousandsOfReductionsDoNotWrapTheCount)
{
    const short shared = Register(70, 20);
    for (int i = 0; i < 5000; ++i)
    {
        const short made = Register(70, 20);
        ASSERT_EQ(EMM::Reduce_Material(made), shared) << i;
        // Merged slots stay taken until collection. The table has 4700 slots, so 5000
        // registrations with no collection between them would run out and the merge check would
        // fail.
        if (i % 1000 == 0)
        {
            EMM::GarbageCollect();
        }
    }
    EMM::GarbageCollect();
    // 5000 merged holders plus the original registration.
    EXPECT_EQ(EMM::GetMaterial(shared)->refcount, 5001u);
    for (int i = 0; i < 5000; ++i)
    {
        // A fresh copy each time, since the release may write to the handle it is given.
        short h = shared;
        ASSERT_FALSE(EMM::_UnRegister_Material(h)) << i;
    }
    short h = shared;
    EXPECT_TRUE(EMM::_UnRegister_Material(h));
}

TEST_F(MaterialManager, SettersIgnoreBadAndFreeHandles)
{
    const u32 before = EMM::gBadHandleCalls;
    // Copies the whole table byte by byte, so a stray write to any slot is found, not just one to
    // the slots tried.
    const std::vector<u8> snapshot(reinterpret_cast<const u8*>(EMM::Materials),
                                   reinterpret_cast<const u8*>(EMM::Materials + EMM::kTableSize));
    // Covers negatives, the first index past the table, the largest short, and 300, which is in
    // range but not registered.
    for (short bad : {short(-1), short(-32768), short(4700), short(32767), short(300)})
    {
        EMM::SetAlphaMode(bad, BLENDMODE_COPYRGB);
        EMM::SetZWriteEnable(bad, false);
        EMM::SetTextureMode(bad, static_cast<TextureMode>(1));
        EMM::SetIsWrapping(bad, 3, 0);
        EMM::RegisterPassTexture(bad, Textures::Handle(5), 1);
        EMM::SetTableColorsForMaterial(bad, 0, 0);
        EXPECT_EQ(EMM::GetPixelShaderHandle(bad), 0u);
    }
    // Five handles times seven calls, the getter included, gives 35 counted calls.
    EXPECT_EQ(EMM::gBadHandleCalls, before + 5 * 7);
    EXPECT_EQ(std::memcmp(snapshot.data(), EMM::Materials, snapshot.size()), 0);
}

// quirk: handle 0, the invalid material, is a registered material and takes
// writes like any other, so a caller that sets up a failed registration changes
// the shared placeholder.
TEST_F(MaterialManager, WritesToTheInvalidMaterialStay)
{
    const u32 before = EMM::gBadHandleCalls;
    EMM::SetAlphaMode(EMM::INVALID_MATERIAL_HANDLE, BLENDMODE_COPYRGB);
    EXPECT_EQ(EMM::GetMaterial(0)->rstate.alpha_mode(), u32{BLENDMODE_COPYRGB});
    // Handle 0 passes the validity check, so the write isn't counted as a bad call.
    EXPECT_EQ(EMM::gBadHandleCalls, before);
}

TEST_F(MaterialManager, PassTexturesAndTheirStages)
{
    const short m = Register(80, 4);
    mTextures.mLevels[81] = 2;
    // Mode and wrapping are set before the texture, to show that RegisterPassTexture replaces the
    // handle, id and level count and leaves the other stage settings alone.
    EMM::SetTextureMode(m, static_cast<TextureMode>(1), 1);
    EMM::SetIsWrapping(m, 3, 1);
    EMM::RegisterPassTexture(m, Textures::Handle(81), 1);
    const EngineMaterialTextureDescriptor& d = EMM::GetMaterial(m)->texture_list[1];
    EXPECT_EQ(d.tex_handle, Textures::Handle(81));
    EXPECT_EQ(d.texture_id, 81u);
    EXPECT_EQ(d.NoMipMapLevels(), 2u);
    EXPECT_EQ(d.texture_mode(), 1u);         // kept
    EXPECT_EQ(EMM::GetIsWrapping(m, 1), 3u); // kept
    EXPECT_EQ(EMM::GetMaterial(m)->texturesUsedMask, 0x3u);
    // Stage 0 names the material's bucket and texture chain: refused.
    EMM::RegisterPassTexture(m, Textures::Handle(82), 0);
    EXPECT_EQ(EMM::GetTextureHandle(m, 0), Textures::Handle(80));
    // Stage 8 is one past the last. The unchanged mask shows that neither this call nor the one
    // for stage 0 marked a stage as used.
    EMM::RegisterPassTexture(m, Textures::Handle(82), 8);
    EXPECT_EQ(EMM::GetMaterial(m)->texturesUsedMask, 0x3u);
}

TEST_F(MaterialManager, ACloneCopiesTheStateButNotTheColours)
{
    static const u32 table[2] = {1, 2};
    EMM::ColorTable = table;
    EMM::ColorTableSize = 2;
    const short m = Register(90, 6, 3);
    EMM::RegisterPassTexture(m, Textures::Handle(91), 1);
    EMM::SetAlphaMode(m, BLENDMODE_SRCALPHA_ADD);
    EMM::SetZBias(m, -3);
    EMM::SetPixelShaderHandle(m, 24);
    // Gives the source a colour index other than 0, so that the clone's color1 of 0 can't be a
    // copy.
    EMM::SetTableColorsForMaterial(m, 0, 1);
    const short c = EMM::_Clone_Material(m, 0, __FILE__, __LINE__);
    ASSERT_NE(c, EMM::INVALID_MATERIAL_HANDLE);
    const EngineMaterial* a = EMM::GetMaterial(m);
    const EngineMaterial* b = EMM::GetMaterial(c);
    EXPECT_EQ(std::memcmp(&a->rstate, &b->rstate, sizeof(a->rstate)), 0);
    EXPECT_EQ(std::memcmp(a->texture_list, b->texture_list, sizeof(a->texture_list)), 0);
    EXPECT_EQ(b->sort_type, 3u);
    EXPECT_EQ(b->irreducible, 0u);
    EXPECT_EQ(b->zbias, -3);
    EXPECT_EQ(b->pixel_shader_handle, 24u);
    EXPECT_EQ(b->color1, 0u);
    EXPECT_TRUE(EMM::MaterialMatch(a, b));
    // quirk: an index equal to the table's size is stored; it reads as -1.
    EMM::SetTableColorsForMaterial(c, 1, 2);
    // Index 3 is beyond the table's size of 2, so color1 stays 0 and reads table[0], which is 1.
    // The stored index 2 has no entry and reads as -1.
    EMM::SetTableColorsForMaterial(c, 0, 3); // refused
    u32 c1 = 0;
    u32 c2 = 0;
    EMM::GetMaterialColor(c, c1, c2);
    EXPECT_EQ(c1, 1u);
    EXPECT_EQ(c2, 0xFFFFFFFFu);
    EMM::ColorTable = nullptr;
    EMM::ColorTableSize = 0;
}

TEST_F(MaterialManager, RegistrationOffTheLayersOrBeforeInitIsRefused)
{
    // Valid layers run from 0 to 143, so 144 and -1 are the nearest values outside.
    EXPECT_EQ(Register(95, 144), EMM::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(Register(95, -1), EMM::INVALID_MATERIAL_HANDLE);
    EMM::Close();
    EXPECT_FALSE(EMM::IsInitialised());
    EXPECT_EQ(Register(95, 1), EMM::INVALID_MATERIAL_HANDLE);
    EMM::SetAlphaMode(0, BLENDMODE_COPYRGB); // ignored
    EMM::Close();                            // traced, nothing else
    EMM::Init(nullptr);
    EMM::Init(nullptr); // traced, nothing else
    // The second Init must not register the built-ins again, or this would be 4.
    EXPECT_EQ(EMM::NumMaterialsRegistered, 2);
}
} // namespace

namespace
{
using EMM = EngineMaterialManager;

// Over the texture manager's own records: the built-ins on the built-in
// textures, a texture's id, use chain and scale, and its level count patched
// into the stages that use it.
TEST(MaterialTextures, MaterialsReadTheTextureManagersRecords)
{
    SceneTest::StartScene();
    SceneTest::StartTextures();
    // Init does nothing on a manager that is already open. It has to be closed first, so that the
    // built-ins are registered again on the real texture manager's records.
    EMM::Close();
    EMM::SetTextureSource(nullptr);
    EMM::Init(nullptr);
    const EngineMaterial* invalid = EMM::GetMaterial(EMM::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(invalid->texture_list[0].tex_handle,
              static_cast<u32>(EngineTextureManager::INVALIDTEXTURE_HANDLE));
    EXPECT_EQ(invalid->texture_list[1].tex_handle,
              static_cast<u32>(EngineTextureManager::NONETEXTURE_HANDLE));
    EXPECT_EQ(EMM::GetMaterial(EMM::COPYBLIT_MATERIAL_HANDLE)->texture_list[0].tex_handle,
              static_cast<u32>(EngineTextureManager::NOTEXTURE_HANDLE));

    // Holds 80 * 48 * 2 = 7680 bytes. The test owns the block and frees it last, once the texture
    // has been unregistered and collected.
    u8* texels =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(80 * 48 * 2, "np2", 0, 32, 0));
    std::memset(texels, 0, 80 * 48 * 2);
    long tex =
        EngineTextureManager::Register_Texture("np2material", 80, 48, texels, nullptr, 5, 0, 0x40000, 1);
    EngineTexture* t = EngineTextureManager::FromHandle(tex);
    ASSERT_NE(t, nullptr);
    short m = EMM::_Register_Material(static_cast<u32>(tex), 3, 0, 0, "np2");
    ASSERT_NE(m, EMM::INVALID_MATERIAL_HANDLE);
    // Points into the material's slot, so the patched level count can be read through it later.
    const EngineMaterialTextureDescriptor& d = EMM::GetMaterial(m)->texture_list[0];
    EXPECT_EQ(t->FirstMatUsesTexture, m);
    EXPECT_EQ(d.texture_id, t->texture_id);
    f32 u = 0;
    f32 v = 0;
    EXPECT_TRUE(EMM::GetTextureSource().GetNonPowerOfTwoScale(static_cast<u32>(tex), u, v));
    // The scale is the size over the next power of two: 80 / 128 = 0.625 and 48 / 64 = 0.75. Both
    // are exact in binary, so plain equality works.
    EXPECT_EQ(u, 0.625f);
    EXPECT_EQ(v, 0.75f);
    // The stage descriptor has its own copy of the level count, so changing the texture record has
    // to be followed by PatchMaterials.
    t->NoMipMapLevels = 2;
    EXPECT_TRUE(EngineTextureManager::PatchMaterials(t));
    EXPECT_EQ(d.NoMipMapLevels(), 2u);

    ASSERT_TRUE(EMM::_UnRegister_Material(m));
    // Collection takes the material out of the texture's use chain and leaves the head at -1; only
    // then is the texture unregistered.
    EMM::GarbageCollect();
    EXPECT_EQ(t->FirstMatUsesTexture, -1);
    EXPECT_TRUE(EngineTextureManager::UnRegister_Texture(tex));
    EngineTextureManager::GarbageCollect();
    KESTRA::GlobalAllocator::GetSingleton().Free(texels, 0);
}
} // namespace
