// The texture-environment recipes, checked on the commands the processor
// executes: stage, generator and indirect counts from the mode register, the
// stage orders' maps, the cache and the specular stage, and one golden hash
// of each recipe's commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"
#include "tests/shadercore/GXRecordSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
// Fixture textures by handle: 0x100.. plain RGBA8 64 × 32, 0x200.. 8-bit
// colour index with a 32-bit palette 32 × 16.
bool FixtureTexture(u32 texture, Scene::TextureInfo* out)
{
    if ((texture & 0xFFFFFF00u) == 0x100u)
    {
        *out = Scene::TextureInfo{6, 0, 64, 32};
        return true;
    }
    if ((texture & 0xFFFFFF00u) == 0x200u)
    {
        *out = Scene::TextureInfo{9, 6, 32, 16};
        return true;
    }
    return false;
}

const u32 kPlain[8] = {0x100, 0x101, 0x102, 0x103, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

struct Mode
{
    u32 texgens;
    u32 stages;
    u32 indirect;
};

Mode ReadMode(const GXRecord::Recording& rec)
{
    u32 v = 0;
    EXPECT_TRUE(rec.LastBP(GXBP::kGenMode, &v));
    return Mode{v & 15u, (v >> 10 & 15u) + 1, v >> 16 & 7u};
}

// The texture maps the stage orders of stages 0 .. stages - 1 name (255: none).
std::vector<u32> OrderMaps(const GXRecord::Recording& rec, u32 stages)
{
    std::vector<u32> maps;
    for (u32 s = 0; s < stages; ++s)
    {
        u32 v = 0;
        if (!rec.LastBP(static_cast<u8>(GXBP::kTevOrder + s / 2), &v))
        {
            maps.push_back(0xFFFF);
            continue;
        }
        const u32 bits = v >> (12 * (s & 1)) & 0xFFFu;
        maps.push_back((bits & 0x40u) != 0 ? bits & 7u : 255u);
    }
    return maps;
}

// The processor's registers that recipe commands only partly write (the mode
// register, stage orders and constant selections share a register between
// fields or stages), set to one known state so that hashes do not depend on
// what ran before.
void BaselineState()
{
    GXRecord::ImmediateFifo fifo;
    GXSetNumChans(1);
    GXSetCullMode(GX_CULL_BACK);
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetNumIndStages(0);
    GXSetCurrentMtx(GX_PNMTX0);
    for (u32 i = 0; i < 8; ++i)
    {
        const TexGenState g = SceneShadows::GetSingleton()->LastPrim_TexGenState[i];
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(i), static_cast<GXTexGenType>(g.type),
                          static_cast<GXTexGenSrc>(g.src), g.idx, false, g.postidx);
    }
    for (u32 i = 0; i < 4; ++i)
    {
        GXSetIndTexOrder(static_cast<GXIndTexStageID>(i), GX_TEXCOORD0, GX_TEXMAP0);
        GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(i), GX_ITS_1, GX_ITS_1);
    }
    for (u32 s = 0; s < 16; ++s)
    {
        const GXTevStageID st = static_cast<GXTevStageID>(s);
        GXSetTevOrder(st, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTevKColorSel(st, GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(st, GX_TEV_KASEL_1);
        GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
        GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
        GXSetTevSwapMode(st, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevDirect(st);
    }
}

class SceneTev : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        mInfo = Scene::sTextureInfo;
        Scene::sTextureInfo = &FixtureTexture;
        Scene::fog_texture = -1;
        SceneShadow::Invalidate();
        BaselineState();
    }
    void TearDown() override
    {
        Scene::sTextureInfo = mInfo;
        Scene::fog_texture = -1;
    }

    Scene::TextureInfoFn mInfo = nullptr;
};

TEST_F(SceneTev, PixelShaderHandlesFollowTypeAndFlags)
{
    const struct
    {
        s32 type;
        u32 flags;
        u32 handle;
    } cases[] = {{10, 0x600, 4}, {10, 0x108, 6}, {7, 0, 1},       {12, 0x2, 0x8001}, {19, 0xFFFF, 0x8013},
                 {19, 0, 19},    {10, 0x200, 2}, {10, 0x400, 3},  {8, 0x100, 5},     {9, 0x108, 6},
                 {0, 0, 1},      {25, 0, 1},     {26, 0, 1},      {21, 0, 21},       {24, 0x2, 0x8018},
                 {11, 0x700, 1}, {10, 0, 1},     {6, 0x2, 0x8006}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Scene::GetPixelShaderHandle(static_cast<Scene::SHADERTYPE>(c.type), c.flags), c.handle)
            << "type " << c.type << " flags " << c.flags;
    }
}

struct RecipeCase
{
    u32 handle;
    u32 mask;
    bool clut0;
    bool fog;
    Mode mode;
    u64 golden;
};

// The FIFO goldens: the commands each recipe sends from the default shadows.
const RecipeCase kRecipes[] = {
    {1, 0x1, false, false, {1, 1, 0}, 0x1fd3511c6a9b03f4ull},
    {2, 0x3, false, false, {2, 2, 0}, 0xbf5d6e0b35d57ca0ull},
    {3, 0x3, false, false, {2, 3, 0}, 0x448f30ac121075b1ull},
    {4, 0x7, false, false, {3, 3, 0}, 0xb81135d1c881f5e7ull},
    {5, 0x3, false, false, {2, 2, 0}, 0xaa675ae8de171b5ull},
    {6, 0x3, false, false, {2, 2, 0}, 0x9ab7b185911965feull},
    {19, 0x7, false, false, {7, 6, 1}, 0x4137951c5fdc21deull},
    {21, 0x3, false, false, {1, 2, 0}, 0x3bf74c35a30e15fbull},
    {23, 0x3, false, false, {2, 2, 0}, 0x4db28f06d5061fafull},
    {24, 0x7, false, false, {4, 4, 0}, 0x98bf6125f217b27full},
    {25, 0x3, false, false, {4, 4, 0}, 0x395cc2a7e607dc01ull},
    {26, 0x1, false, false, {1, 3, 0}, 0x49306c5613f8ec56ull},
    {27, 0x3, false, false, {2, 4, 0}, 0xcd82b7583f212a0cull},
    {1, 0x1, true, false, {1, 3, 0}, 0x55f124939428f63bull},      // 32-bit palette: two pre-pass stages
    {0x8001, 0x1, false, true, {2, 3, 0}, 0x2811a3e2a1cfe269ull}, // multi-texture fog: two stages, one
                                                                  // generator
    {0x8003, 0x3, true, true, {3, 7, 0}, 0xc55778fd0ecc00d0ull},  // both
    {12, 0x1, false, false, {1, 1, 0}, 0x1fd3511c6a9b03f4ull},    // unknown: type 1
};

TEST_F(SceneTev, EachRecipeProgramsItsStagesGeneratorsAndIndirectStages)
{
    for (const RecipeCase& c : kRecipes)
    {
        SceneShadow::Invalidate();
        BaselineState();
        Scene::fog_texture = c.fog ? 0x103 : -1;
        u32 textures[8];
        std::memcpy(textures, kPlain, sizeof textures);
        if (c.clut0)
        {
            textures[0] = 0x200;
        }
        GXRecord::Recording rec;
        {
            GXRecord::ImmediateFifo fifo;
            Scene::SetupTevs(c.handle, c.mask, textures, false);
        }
        const Mode m = ReadMode(rec);
        EXPECT_EQ(m.texgens, c.mode.texgens) << "handle " << c.handle;
        EXPECT_EQ(m.stages, c.mode.stages) << "handle " << c.handle;
        EXPECT_EQ(m.indirect, c.mode.indirect) << "handle " << c.handle;
        if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
        {
            std::printf("golden %#llx\n", static_cast<unsigned long long>(rec.Hash()));
        }
        EXPECT_EQ(rec.Hash(), c.golden) << "handle " << c.handle << " clut " << c.clut0 << " fog " << c.fog;
    }
}

TEST_F(SceneTev, AThirtyTwoBitPaletteTakesTwoPrePassStagesAndTwoMapsAndChangesTheKey)
{
    u32 textures[8];
    std::memcpy(textures, kPlain, sizeof textures);
    EXPECT_EQ(Scene::GetMaterialShaderType(1, 0x1, textures), 1u);
    textures[0] = 0x200;
    EXPECT_TRUE(Scene::Is32BitClutTexture(0x200));
    EXPECT_FALSE(Scene::Is32BitClutTexture(0x100));
    EXPECT_EQ(Scene::GetMaterialShaderType(1, 0x1, textures), 0x10001u);
    // A palette texture on an unused stage is no part of the key.
    EXPECT_EQ(Scene::GetMaterialShaderType(1, 0x2, textures), 1u);

    GXRecord::Recording rec;
    {
        GXRecord::ImmediateFifo fifo;
        Scene::SetupTevs(1, 0x1, textures, false);
    }
    EXPECT_EQ(ReadMode(rec).stages, 3u);
    // The pre-pass samples maps 0 and 1; the recipe's own stage reads C2.
    EXPECT_EQ(OrderMaps(rec, 3), (std::vector<u32>{0, 1, 255}));
    u32 swap1 = 0;
    ASSERT_TRUE(rec.LastBP(static_cast<u8>(GXBP::kSwapTable + 1), &swap1));
}

TEST_F(SceneTev, ACachedRecipeIsNotProgrammedAgainButStillGetsTheSpecularStage)
{
    u32 textures[8];
    std::memcpy(textures, kPlain, sizeof textures);
    {
        GXRecord::ImmediateFifo fifo;
        Scene::SetupTevs(2, 0x3, textures, true);
    }
    GXRecord::Recording rec;
    {
        GXRecord::ImmediateFifo fifo;
        Scene::SetupTevs(2, 0x3, textures, true);
    }
    // Cached: no stage is written again, the specular stage (stage 2) holds
    // what the first call sent it.
    for (u32 s = 0; s < 3; ++s)
    {
        EXPECT_TRUE(rec.BP(static_cast<u8>(GXBP::kTevColour + 2 * s)).empty()) << "stage " << s;
    }
    EXPECT_EQ(SceneShadows::GetSingleton()->LastMaterial_NumTevs, 3);
    // The blend mode the stage writes is in the shadow: the next material
    // that wants to blend sends its own.
    const BlendModeInfo& b = SceneShadows::GetSingleton()->LastMaterial_BlendMode;
    EXPECT_EQ(b.type, u32{GX_BM_NONE});
    EXPECT_EQ(b.op, u32{GX_LO_COPY});

    // Without specular light the chain is programmed again and loses the stage.
    rec.Clear();
    {
        GXRecord::ImmediateFifo fifo;
        Scene::SetupTevs(2, 0x3, textures, false);
    }
    EXPECT_EQ(ReadMode(rec).stages, 2u);
    // And once more without: cached, nothing but the counts' shadows.
    rec.Clear();
    {
        GXRecord::ImmediateFifo fifo;
        Scene::SetupTevs(2, 0x3, textures, false);
    }
    EXPECT_EQ(rec.Count(GXCmd::kLoadBP), 0u);
}

TEST_F(SceneTev, AChainProgrammedAgainSendsOnlyTheStagesThatChangedOrWereWrittenPastIt)
{
    u32 textures[8];
    std::memcpy(textures, kPlain, sizeof textures);
    u32 stage0 = 0;
    {
        GXRecord::Recording first;
        {
            GXRecord::ImmediateFifo fifo;
            Scene::SetupTevs(2, 0x3, textures, false);
        }
        ASSERT_TRUE(first.LastBP(GXBP::kTevColour, &stage0));
    }
    // The same recipe under specular light: its two stages are as they were,
    // only the specular stage is new.
    GXRecord::Recording rec;
    {
        GXRecord::ImmediateFifo fifo;
        Scene::SetupTevs(2, 0x3, textures, true);
    }
    for (u32 s = 0; s < 2; ++s)
    {
        EXPECT_TRUE(rec.BP(static_cast<u8>(GXBP::kTevColour + 2 * s)).empty()) << "stage " << s;
        EXPECT_TRUE(rec.BP(static_cast<u8>(GXBP::kTevAlpha + 2 * s)).empty()) << "stage " << s;
    }
    EXPECT_FALSE(rec.BP(static_cast<u8>(GXBP::kTevColour + 4)).empty());
    EXPECT_EQ(ReadMode(rec).stages, 3u);
    // A material stage without a texture, an overlay region's draw and a
    // video frame's planes write stage 0 themselves: the next chain sends its
    // stage 0 again.
    RenderRegionManager::ResetForFrame();
    const long overlay = RenderRegionManager::Create("tevoverlay", 0, 0, 64, 64, 0x06, -1, 7, 48, 0, 0);
    ASSERT_GE(overlay, 0);
    const EngineMaterialTextureDescriptor none[8] = {};
    // A 16 × 16 frame of three planes (its texels do not matter here).
    static u8* const s_pPlanes =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(256 + 64 + 64, "tev video", 0, 32, 0));
    u8* planes = s_pPlanes;
    const SceneTest::HeldTexture held(EngineTextureManager::Register_Texture(
        "tev_video", 16, 16, planes, nullptr, 15, 0, TEXFLAG_IN_PLACE, 1));
    const long video = held.Handle();
    ASSERT_NE(EngineTextureManager::FromHandle(video), nullptr);
    EngineMaterialTextureDescriptor frame[8] = {};
    frame[0].tex_handle = static_cast<u32>(video);
    const struct
    {
        const char* what;
        void (*write)(long region, const EngineMaterialTextureDescriptor* descriptors);
        const EngineMaterialTextureDescriptor* descriptors;
    } writers[] = {
        {"a stage without a texture",
         [](long, const EngineMaterialTextureDescriptor* blank)
         { Scene::ProcessTextureState(0x1, blank, 0); },
         none},
        {"an overlay's draw",
         [](long region, const EngineMaterialTextureDescriptor*)
         { Scene::DrawRegion(static_cast<s32>(region), Scene::TextureCopyBuffer); },
         none},
        {"a video frame's planes",
         [](long, const EngineMaterialTextureDescriptor* planeList)
         { Scene::ProcessTextureState(0x1, planeList, 1); },
         frame},
    };
    for (const auto& w : writers)
    {
        {
            GXRecord::ImmediateFifo fifo;
            Scene::SetupTevs(2, 0x3, textures, true);
            w.write(overlay, w.descriptors);
        }
        rec.Clear();
        {
            GXRecord::ImmediateFifo fifo;
            Scene::SetupTevs(2, 0x3, textures, true);
        }
        u32 again = 0;
        ASSERT_TRUE(rec.LastBP(GXBP::kTevColour, &again)) << w.what;
        EXPECT_EQ(again, stage0) << w.what;
    }
    RenderRegionManager::ResetForFrame();
}

TEST_F(SceneTev, DepthOfFieldTapsMoveTheFirstCoordinateAcrossAndTheSecondDown)
{
    ASSERT_TRUE(Scene::Begin());
    Scene::WaitRender(true);
    u32 textures[8];
    std::memcpy(textures, kPlain, sizeof textures);
    GXRecord::Recording rec;
    {
        GXRecord::ImmediateFifo fifo;
        // The matrices are fetched from this frame's stream, as the list's
        // default state points the arrays.
        GXSetArray(GX_TEX_MTX_ARRAY, Scene::PrimDmaDataBase, 32);
        Scene::SetupTevs(19, 0x7, textures, false);
    }
    auto word = [](const u8* m, u32 i)
    {
        const u32 bits = Bytes::LoadBE32(m + 4 * i);
        f32 f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    // Texture 2 is 64 × 32: 0.5 texel is 1/128 across and 1/64 down.
    EXPECT_FLOAT_EQ(word(Scene::uoffset_ref, 3), 0.5f / 64);
    EXPECT_FLOAT_EQ(word(Scene::uoffset_ref, 7), 0.0f);
    EXPECT_FLOAT_EQ(word(Scene::unoffset_ref, 3), -0.5f / 64);
    EXPECT_FLOAT_EQ(word(Scene::voffset_ref, 3), 0.0f);
    EXPECT_FLOAT_EQ(word(Scene::voffset_ref, 7), 0.5f / 32);
    EXPECT_FLOAT_EQ(word(Scene::vnoffset_ref, 7), -0.5f / 32);
    // Four texture-matrix loads, into matrices 0 .. 3.
    const auto loads = rec.Of(GXCmd::kLoadIndexC);
    ASSERT_EQ(loads.size(), 4u);
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(loads[i]->loadAddress(), 4 * (30 + 3 * i)) << i;
    }
    // The Gaussian weights: h = 38, the centre 255 - 4h = 103.
    u32 ra = 0;
    ASSERT_TRUE(rec.LastBP(static_cast<u8>(GXBP::kKonstRA + 2), &ra));
    EXPECT_EQ(ra & 0x7FFu, 103u);
    Scene::End(false);
}
} // namespace
