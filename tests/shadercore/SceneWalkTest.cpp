// The list walk of Scene::End and the state of each record, checked on the
// commands the processor executes for a frame of submitted records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "shadercore/SceneShadow.h"
#include "tests/shadercore/GXRecordSupport.h"
#include "tests/shadercore/MaterialTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using Rec = Scene::PrimitiveParameters;

// Console memory for the tests' primitives, taken once.
u8* Pool()
{
    static u8* const s_pPool =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(1u << 16, "walk prims", 0, 64, 0));
    return s_pPool;
}

// A "P" primitive: one triangle of float positions (format 0x2, or `format`),
// data_size 64. Primitive n sits at pool + 128 n, so the list calls name it.
u32 Triangle(u32 n, u32 format = 0x2)
{
    u8* p = Pool() + 128 * n;
    std::memset(p, 0, 128);
    p[0] = 'P';
    p[1] = 'H';
    Bytes::StoreBE16(p + 2, 3);
    Bytes::StoreBE16(p + 4, 1);
    Bytes::StoreBE32(p + 8, format);
    Bytes::StoreBE32(p + 12, 64);
    p[32] = 0x90;
    Bytes::StoreBE16(p + 33, 3);
    const f32 v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (u32 i = 0; i < 9; ++i)
    {
        u32 bits;
        std::memcpy(&bits, &v[i], 4);
        Bytes::StoreBE32(p + 35 + 4 * i, bits);
    }
    return OSHostToConsole(p);
}

// Which triangle a list call draws (-1: none of them).
s32 CalledTriangle(const GXRecord::Command& c)
{
    const u32 address = c.callAddress() + kOSConsoleMemBase;
    const u32 base = OSHostToConsole(Pool());
    return address >= base && address < base + (1u << 16) ? static_cast<s32>((address - 32 - base) / 128)
                                                          : -1;
}

// The last write of a pixel-unit register by the material's state, sent
// from the default shadows (with `anyDepth`, a depth mode is always sent).
bool MaterialStateBP(const EngineMaterial& m, u8 reg, u32* value, bool anyDepth = false)
{
    GXRecord::Recording rec;
    {
        GXRecord::ImmediateFifo fifo;
        SceneShadow::Invalidate();
        if (anyDepth)
        {
            SceneShadows::GetSingleton()->LastMaterial_ZMode.func = 0xFF;
        }
        Scene::ProcessMaterialState(m);
    }
    return rec.LastBP(reg, value);
}

class SceneWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        mRec.Start(); // the screen's start-up clears the recorder
        if (!EngineMaterialManager::IsInitialised())
        {
            EngineMaterialManager::Init(&SceneTest::Graphics());
        }
        Scene::sWalkStats = Scene::WalkStats{};
        Scene::s_AntiAlias = Scene::ANTIALIAS_NONE;
    }
    void TearDown() override
    {
        for (short& h : mMaterials)
        {
            while (h != EngineMaterialManager::INVALID_MATERIAL_HANDLE &&
                   !EngineMaterialManager::_UnRegister_Material(h))
            {
            }
        }
        EngineMaterialManager::GarbageCollect();
        if (mTestTextures)
        {
            EngineMaterialManager::SetTextureSource(nullptr);
        }
        Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
    }

    // Made-up textures with use chains of their own (the texture manager's
    // records chain only the textures it holds): texture i's handle.
    u32 ChainedTexture(u32 i)
    {
        if (!mTestTextures)
        {
            EngineMaterialManager::SetTextureSource(&mTextures);
            mTestTextures = true;
        }
        return MaterialTest::Textures::Handle(4 + i);
    }

    short Material(u32 tex, s32 layer, u32 flags = 2)
    {
        const short h = EngineMaterialManager::_Register_Material(tex, layer, 0, flags, "walk");
        EXPECT_GE(h, 0);
        mMaterials.push_back(h);
        return h;
    }

    // Begin, with region 0 (flags) active.
    long Frame(unsigned long flags = 0x6)
    {
        EXPECT_TRUE(Scene::Begin());
        const long r = RenderRegionManager::Create("walk", 0, 0, 320, 240, flags, -1, 7, 0, 320, 240);
        RenderRegionManager::SetActiveRenderRegion(r);
        return r;
    }

    void Submit(short m, u32 prim, u32 flags = 0)
    {
        Rec p{};
        p.matref1 = OSHostToConsole(Scene::ident_ref);
        p.flags = flags;
        p.prim = prim;
        Scene::AddPrimitive(m, p);
    }

    // End, recording what the main list executes (up to its end token).
    void End()
    {
        mRec.Clear();
        Scene::End(false);
        Scene::WaitRender(true);
        std::vector<GXRecord::Command> main;
        for (const GXRecord::Command& c : mRec.Commands())
        {
            if (c.op() == GXCmd::kDrawSync && c.bytes.size() >= 3 && c.bytes[1] == 0x80 && c.bytes[2] == 0x01)
            {
                break;
            }
            main.push_back(c);
        }
        mMain = main;
    }

    std::vector<s32> Drawn() const
    {
        std::vector<s32> out;
        for (const GXRecord::Command& c : mMain)
        {
            if (c.op() == GXCmd::kCallList)
            {
                out.push_back(CalledTriangle(c));
            }
        }
        return out;
    }

    u32 CountBP(u8 reg) const
    {
        return static_cast<u32>(std::count_if(mMain.begin(), mMain.end(),
                                              [reg](const GXRecord::Command& c)
                                              { return c.op() == GXCmd::kLoadBP && c.bpReg() == reg; }));
    }

    std::vector<short> mMaterials;
    MaterialTest::Textures mTextures;
    bool mTestTextures = false;
    GXRecord::Recording mRec;
    std::vector<GXRecord::Command> mMain;
};

TEST_F(SceneWalk, LayersAreDrawnInTheRemappedOrder)
{
    const short a = Material(0x1000, 5);
    const short b = Material(0x2000, 7);
    const short c = Material(0x3000, 9);
    Frame();
    Submit(a, Triangle(0));
    Submit(b, Triangle(1));
    Submit(c, Triangle(2));
    const u8 order[3] = {9, 5, 7};
    Scene::SetLayerRemapTable(order, 3);
    Scene::SetLayerRemapTable(nullptr, 1); // ignored
    End();
    EXPECT_EQ(Drawn(), (std::vector<s32>{2, 0, 1}));

    // Positions past the size are not drawn; Begin resets the table to the
    // identity but keeps the size.
    Frame();
    Submit(a, Triangle(0));
    Submit(b, Triangle(1));
    Submit(c, Triangle(2));
    const u8 two[2] = {7, 5};
    Scene::SetLayerRemapTable(two, 2);
    End();
    EXPECT_EQ(Drawn(), (std::vector<s32>{1, 0}));
    const u8 all[1] = {0};
    Frame();
    Scene::SetLayerRemapTable(all, 1);
    EXPECT_EQ(Scene::LayerRemapSize, 1u);
    End();
    std::vector<u8> identity(Scene::kNumLayers);
    for (u32 i = 0; i < Scene::kNumLayers; ++i)
    {
        identity[i] = static_cast<u8>(i);
    }
    Scene::SetLayerRemapTable(identity.data(), Scene::kNumLayers);
}

TEST_F(SceneWalk, LayerProfilingTimesTheLayersThatDrewOnlyWhenSwitchedOn)
{
    const short a = Material(0x1000, 5);
    const short b = Material(0x2000, 7);
    Material(0x3000, 9); // a layer with a material but nothing drawn
    const auto layerTokens = [this]
    {
        std::vector<u32> tokens;
        for (const GXRecord::Command& c : mMain)
        {
            const u32 token = c.bytes.size() >= 3 ? u32(c.bytes[1]) << 8 | c.bytes[2] : 0;
            if (c.op() == GXCmd::kDrawSync && token >= Scene::kTokenLayerBase &&
                token < Scene::kTokenLayerBase + Scene::kNumLayers)
            {
                tokens.push_back(token - Scene::kTokenLayerBase);
            }
        }
        return tokens;
    };
    const auto frame = [&]
    {
        Frame();
        Submit(a, Triangle(0));
        Submit(b, Triangle(1));
        End();
    };

    // Off as started: no tokens, no records.
    Scene::LayerProfile_DrawTime = {};
    frame();
    EXPECT_TRUE(layerTokens().empty());
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1}));
    for (u32 layer = 0; layer < Scene::kNumLayers; ++layer)
    {
        EXPECT_FALSE(Scene::LayerProfile_DrawTime.LayerDrawTimeValid[layer]);
        EXPECT_EQ(Scene::LayerProfile_DrawTime.LayerDisplayListUsed[layer], 0u);
    }

    Scene::LayerProfileEnable.store(true);
    frame();
    Scene::LayerProfileEnable.store(false);
    EXPECT_EQ(layerTokens(), (std::vector<u32>{5, 7}));
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1}));
    // The flip moved the frame's record over and started the next one empty.
    const Scene::LayerProfileData& shown = Scene::LayerProfile_DrawTime;
    for (u32 layer = 0; layer < Scene::kNumLayers; ++layer)
    {
        SCOPED_TRACE(layer);
        EXPECT_EQ(shown.LayerDrawTimeValid[layer], layer == 5 || layer == 7);
        EXPECT_FALSE(Scene::LayerProfile_DrawTimeCurrent.LayerDrawTimeValid[layer]);
    }
    EXPECT_GT(shown.LayerDisplayListUsed[5], 0u);
    EXPECT_GT(shown.LayerDisplayListUsed[7], 0u);
    Scene::LayerProfile_DrawTime = {};
}

TEST_F(SceneWalk, MaterialsSharingAStageZeroTextureAreDrawnBackToBackWithinTheirLayer)
{
    // Layer chain (most recent first): d, c, b, a; a and c share a texture,
    // e shares it too but lies on another layer.
    const u32 shared = ChainedTexture(0);
    const short a = Material(shared, 3);
    const short b = Material(ChainedTexture(1), 3);
    const short c = Material(shared, 3);
    const short d = Material(ChainedTexture(2), 3);
    const short e = Material(shared, 4);
    Frame();
    Submit(a, Triangle(0));
    Submit(b, Triangle(1));
    Submit(c, Triangle(2));
    Submit(d, Triangle(3));
    Submit(e, Triangle(4));
    End();
    const std::vector<s32> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn.front(), 3);
    const auto pa = std::find(drawn.begin(), drawn.end(), 0) - drawn.begin();
    const auto pc = std::find(drawn.begin(), drawn.end(), 2) - drawn.begin();
    EXPECT_EQ(std::abs(pa - pc), 1) << "a and c apart";
    EXPECT_EQ(drawn.back(), 4) << "e waits for its own layer";
}

TEST_F(SceneWalk, AMaterialInTwoRegionsSetsItsStateOnceAndSwitchesRegionBetweenItsLists)
{
    const short m = Material(0x1000, 2);
    const long r0 = Frame();
    const long r1 = RenderRegionManager::Create("second", 320, 0, 320, 240, 0x6, -1, 7, 0, 320, 240);
    Submit(m, Triangle(0));
    RenderRegionManager::SetActiveRenderRegion(r1);
    Submit(m, Triangle(1));
    RenderRegionManager::SetActiveRenderRegion(r0);
    Submit(m, Triangle(2));
    End();
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 2, 1}));
    // One depth-mode write for the material, after the clears.
    u32 scissorsBetween = 0;
    bool seenFirst = false;
    u32 zmodes = 0;
    for (const GXRecord::Command& c : mMain)
    {
        if (c.op() == GXCmd::kCallList && CalledTriangle(c) == 0)
        {
            seenFirst = true;
        }
        if (seenFirst && c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kScissorTL)
        {
            ++scissorsBetween;
        }
        if (seenFirst && c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kZMode)
        {
            ++zmodes;
        }
    }
    EXPECT_EQ(scissorsBetween, 1u);
    EXPECT_EQ(zmodes, 0u);
}

TEST_F(SceneWalk, AMaterialDrawnTwiceSendsItsStateOnceAndEveryMainListStartsFromTheDefault)
{
    const short m = Material(0x1000, 2);
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA_ADD);
    Frame();
    Submit(m, Triangle(0));
    End();
    const u32 blendsOne = CountBP(GXBP::kBlend);
    const u32 zOne = CountBP(GXBP::kZMode);
    Frame();
    Submit(m, Triangle(0));
    Submit(m, Triangle(1));
    End();
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1}));
    // The same state commands: the second record changes nothing; and the
    // second frame sends the material's state again from the default.
    EXPECT_EQ(CountBP(GXBP::kBlend), blendsOne);
    EXPECT_EQ(CountBP(GXBP::kZMode), zOne);
    u32 blend = 0;
    for (const GXRecord::Command& c : mMain)
    {
        if (c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kBlend)
        {
            blend = c.bpValue();
        }
    }
    // Blend on, source alpha (4) onto one (1).
    EXPECT_EQ(blend & 1u, 1u);
    EXPECT_EQ(blend >> 8 & 7u, 4u);
    EXPECT_EQ(blend >> 5 & 7u, 1u);
}

// The copy list is written before the main list and runs after it, so it
// sends its own alpha test and constant colour 0 (the grey's weights) before
// its first strip, whatever the state copies held when it was written: after
// the character-model reset (which sets the alpha test the strips draw with)
// or with constant colour 0 already at the grey's weights.
TEST_F(SceneWalk, TheCopyListSendsItsOwnStateWhateverTheCopiesHeldBeforeIt)
{
    const short m = Material(0x1000, 2);
    struct Row
    {
        const char* what;
        void (*before)();
    };
    const Row rows[] = {
        {"nothing before the end", [] {}},
        {"the character-model reset", [] { Scene::ResetRenderStatesUsedByPFLInitCharModel(); }},
        {"the grey's constant colour",
         [] {
             SceneShadow::SetKColour(GX_KCOLOR0, GXColor{0x55, 0x55, 0x55, 0x55});
         }},
    };
    for (const Row& row : rows)
    {
        Frame(0x96); // shown, cleared, grey
        Submit(m, Triangle(0));
        row.before();
        End();
        bool inCopyList = false;
        u32 alphaTests = 0;
        u32 k0 = 0;
        u32 map0 = 0;
        for (const GXRecord::Command& c : mRec.Commands())
        {
            if (c.op() == GXCmd::kDrawSync && c.bytes.size() >= 3 &&
                (u32(c.bytes[1]) << 8 | c.bytes[2]) == Scene::kTokenCopyRegion)
            {
                inCopyList = true;
            }
            if (!inCopyList)
            {
                continue;
            }
            if (c.op() >= GXCmd::kDrawFirst)
            {
                break;
            }
            if (c.op() == GXCmd::kLoadBP)
            {
                alphaTests += c.bpReg() == GXBP::kAlphaCompare;
                k0 += c.bpReg() == GXBP::kKonstRA || c.bpReg() == GXBP::kKonstBG;
                map0 += c.bpReg() == GXBP::kTexMap + GXBP::kTexImage0;
            }
        }
        EXPECT_TRUE(inCopyList) << row.what;
        EXPECT_EQ(alphaTests, 1u) << row.what;
        EXPECT_EQ(k0, 2u) << row.what;
        EXPECT_EQ(map0, 1u) << row.what;
    }
}

TEST_F(SceneWalk, WithTwoTilesACulledRecordIsDrawnInTheOtherTileOnly)
{
    Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
    const short m = Material(0x1000, 2);
    Frame(0x6 | 0x400);
    Submit(m, Triangle(0), 0x80000); // outside tile 1
    Submit(m, Triangle(1));
    End();
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1, 1}));
}

// A frame whose records meet no tiled region is drawn once, in tile 0: the
// later tiles would draw the same lists again over it.
TEST_F(SceneWalk, WithoutATiledRegionTheFrameStopsAfterTileZero)
{
    const short m = Material(0x1000, 2);
    for (const s32 mode : {Scene::ANTIALIAS_MSAA_2X, Scene::ANTIALIAS_MSAA_4X})
    {
        Scene::s_AntiAlias = mode;
        Frame();
        Submit(m, Triangle(0));
        End();
        EXPECT_EQ(Drawn(), (std::vector<s32>{0})) << "mode " << mode;
    }
}

TEST_F(SceneWalk, AResolveRecordEndsATileThatIsNotTheLast)
{
    Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
    const short m = Material(0x1000, 2);
    const short later = Material(0x2000, 6);
    Frame(0x6 | 0x400);
    Submit(m, Triangle(0));
    Scene::AddResolvePrimitive(m);
    Submit(m, Triangle(1));
    Submit(later, Triangle(2));
    End();
    // Tile 0 stops at the resolve; tile 1 resolves (the region's two resolve
    // primitives, -1 here) and draws the rest, untiled.
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 0, -1, -1, 1, 2}));
    EXPECT_TRUE(Scene::sEndedTiling);
    EXPECT_EQ(RenderRegionManager::GetRegion(0)->m_dFlags & 0xC00u, 0u);
}

TEST_F(SceneWalk, AlphaTestReferencesAndDepthComparisonsAreTranslated)
{
    const short m = Material(0x1000, 2);
    EngineMaterial* mat = EngineMaterialManager::GetMaterial(m);
    ASSERT_NE(mat, nullptr);
    const struct
    {
        u32 value;
        u32 ref;
    } alpha[] = {{64, 128}, {127, 254}, {128, 255}, {200, 255}};
    for (const auto& c : alpha)
    {
        mat->rstate.set_alphatest_enable(1);
        mat->rstate.set_alphatest_method(5);
        mat->rstate.set_alphatest_value(c.value);
        u32 v = 0;
        ASSERT_TRUE(MaterialStateBP(*mat, GXBP::kAlphaCompare, &v));
        EXPECT_EQ(v >> 8 & 0xFFu, c.ref) << c.value;
        EXPECT_EQ(v >> 19 & 7u, u32{GX_GEQUAL}) << c.value;
    }
    const struct
    {
        u32 method;
        u32 compare;
    } depth[] = {{ZDEPTHTEST_NEVER, GX_NEVER},   {ZDEPTHTEST_ALWAYS, GX_ALWAYS},
                 {ZDEPTHTEST_GEQUAL, GX_LEQUAL}, {ZDEPTHTEST_GREATER, GX_LESS},
                 {ZDEPTHTEST_LEQUAL, GX_GEQUAL}, {ZDEPTHTEST_LESS, GX_GREATER},
                 {ZDEPTHTEST_EQUAL, GX_EQUAL},   {7, GX_GEQUAL}};
    for (const auto& c : depth)
    {
        mat->rstate.set_zdepthtest_method(c.method);
        const u32 unknown = Scene::sWalkStats.mUnknownDepthTests;
        u32 v = 0;
        ASSERT_TRUE(MaterialStateBP(*mat, GXBP::kZMode, &v, true));
        EXPECT_EQ(v >> 1 & 7u, c.compare) << c.method;
        EXPECT_EQ(Scene::sWalkStats.mUnknownDepthTests - unknown, c.method == 7 ? 1u : 0u);
    }
}

TEST_F(SceneWalk, BlendModesFollowTheTable)
{
    const short m = Material(0x1000, 2);
    EngineMaterial* mat = EngineMaterialManager::GetMaterial(m);
    ASSERT_NE(mat, nullptr);
    // (mode, blend on, source, destination, subtract)
    const struct
    {
        u32 mode;
        u32 on, src, dst, sub;
    } cases[] = {{1, 0, 0, 0, 0},  {2, 1, 4, 5, 0},  {4, 1, 1, 0, 0},  {5, 1, 6, 7, 0},  {7, 1, 4, 1, 0},
                 {9, 1, 4, 1, 0},  {8, 1, 6, 1, 0},  {11, 1, 6, 4, 0}, {15, 1, 5, 4, 0}, {17, 1, 7, 6, 0},
                 {19, 1, 2, 2, 0}, {21, 1, 1, 4, 0}, {24, 1, 0, 0, 1}, {26, 1, 1, 1, 0}, {10, 0, 0, 0, 0},
                 {27, 0, 0, 0, 0}, {23, 0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        mat->rstate.set_alpha_mode(c.mode);
        u32 v = 0;
        ASSERT_TRUE(MaterialStateBP(*mat, GXBP::kBlend, &v)) << c.mode;
        EXPECT_EQ(v & 1u, c.on) << c.mode;
        if (c.on != 0)
        {
            EXPECT_EQ(v >> 8 & 7u, c.src) << c.mode;
            EXPECT_EQ(v >> 5 & 7u, c.dst) << c.mode;
        }
        EXPECT_EQ(v >> 11 & 1u, c.sub) << c.mode;
    }
}
} // namespace

namespace
{
// A 3 × 4 matrix in the frame's stream (64 bytes, 32-byte aligned).
u32 StreamMatrix(f32 scale = 1.0f)
{
    u8* p = Scene::StreamAlloc(64, 64);
    const f32 m[12] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0};
    for (u32 i = 0; i < 12 && p != nullptr; ++i)
    {
        u32 bits;
        std::memcpy(&bits, &m[i], 4);
        Bytes::StoreBE32(p + 4 * i, bits);
    }
    return p != nullptr ? OSHostToConsole(p) : 0;
}

// A light set: head {ambient RGBA8, masks}, then `lights` objects.
u32 StreamLights(u32 ambient, u32 masks, u32 lights)
{
    u8* p = Scene::StreamAlloc(64 * (1 + lights), 64);
    Bytes::StoreBE32(p, ambient);
    Bytes::StoreBE32(p + 4, masks);
    return OSHostToConsole(p);
}

// What a row of the flag table shows in the commands of its frame.
struct Seen
{
    std::vector<GXRecord::Command> cmds;
    bool Has(u8 op, u16 address) const
    {
        for (const auto& c : cmds)
        {
            if (c.op() == op && ((op == GXCmd::kLoadXF && c.xfAddress() == address) ||
                                 (op != GXCmd::kLoadXF && c.loadAddress() == address)))
            {
                return true;
            }
        }
        return false;
    }
    // The last word written to a transform-unit register.
    u32 XF(u16 address) const
    {
        u32 v = 0xDEADBEEFu;
        for (const auto& c : cmds)
        {
            if (c.op() == GXCmd::kLoadXF && c.xfAddress() <= address && address < c.xfAddress() + c.xfCount())
            {
                v = c.xfWord(address - c.xfAddress());
            }
        }
        return v;
    }
    u32 BP(u8 reg) const
    {
        u32 v = 0xDEADBEEFu;
        for (const auto& c : cmds)
        {
            if (c.op() == GXCmd::kLoadBP && c.bpReg() == reg)
            {
                v = c.bpValue();
            }
        }
        return v;
    }
    u32 Calls() const
    {
        return static_cast<u32>(std::count_if(
            cmds.begin(), cmds.end(), [](const GXRecord::Command& c) { return c.op() == GXCmd::kCallList; }));
    }
};
} // namespace

class SceneRecordState : public SceneWalk
{
protected:
    // One record of material m in a frame; the commands from the record's
    // material state on.
    Seen Draw(short m, u32 flags, u32 format, void (*setup)(Rec&) = nullptr)
    {
        Frame();
        Rec p{};
        p.matref1 = StreamMatrix();
        p.flags = flags;
        p.prim = Triangle(0, format);
        if (setup != nullptr)
        {
            setup(p);
        }
        Scene::AddPrimitive(m, p);
        const u32 records = Scene::sWalkStats.mRecords;
        End();
        EXPECT_EQ(Scene::sWalkStats.mRecords, records + 1);
        Seen s;
        // From the second default state's token-less end: the last clear
        // quad's draw and everything after it.
        size_t from = 0;
        for (size_t i = 0; i < mMain.size(); ++i)
        {
            if (mMain[i].op() >= GXCmd::kDrawFirst)
            {
                from = i + 1;
            }
            if (mMain[i].op() == GXCmd::kCallList)
            {
                break;
            }
        }
        s.cmds.assign(mMain.begin() + static_cast<std::ptrdiff_t>(from), mMain.end());
        return s;
    }

    // Normal matrix 0's first word (how it scales x) at each draw.
    std::vector<f32> NormalScalesAtDraws() const
    {
        std::vector<f32> scales;
        f32 current = -1.0f;
        for (const GXRecord::Command& c : mMain)
        {
            if (c.op() == GXCmd::kLoadXF && c.xfAddress() == GXXF::kNormals)
            {
                const u32 bits = c.xfWord(0);
                std::memcpy(&current, &bits, 4);
            }
            else if (c.op() == GXCmd::kCallList)
            {
                scales.push_back(current);
            }
        }
        return scales;
    }
};

TEST_F(SceneRecordState, EachFlagSetsItsState)
{
    const short m = Material(0x1000, 2);
    struct Row
    {
        const char* what;
        u32 flags;
        u32 format;
        void (*setup)(Rec&);
        bool (*check)(const Seen&);
    };
    static const Row rows[] = {
        {"back faces culled by default", 0, 0x2, nullptr,
         [](const Seen& s) { return (s.BP(GXBP::kGenMode) >> 14 & 3u) == GX_CULL_BACK; }},
        {"0x20 no culling", 0x20, 0x2, nullptr,
         [](const Seen& s) { return (s.BP(GXBP::kGenMode) >> 14 & 3u) == GX_CULL_NONE; }},
        {"0x400 front faces", 0x400, 0x2, nullptr,
         [](const Seen& s) { return (s.BP(GXBP::kGenMode) >> 14 & 3u) == GX_CULL_FRONT; }},
        {"0x10 clipping off", 0x10, 0x2, nullptr,
         [](const Seen& s) { return s.XF(GXXF::kClip) == GX_CLIP_DISABLE; }},
        // The region's clear sent its 2D projection last: the record keeps it.
        {"0x40000000 the 2D projection", 0x40000000, 0x2, nullptr,
         [](const Seen& s) { return s.XF(GXXF::kProjection + 6) == 0xDEADBEEFu; }},
        {"3D records the region's own projection", 0, 0x2, nullptr,
         [](const Seen& s) { return s.XF(GXXF::kProjection + 6) == GX_ORTHOGRAPHIC; }},
        {"0x40 coordinate 0 from the position", 0x40, 0x2, [](Rec& p) { p.matref2 = StreamMatrix(0.5f); },
         [](const Seen& s) { return (s.XF(GXXF::kTexGen) >> 2 & 31u) == GX_TG_POS; }},
        {"0x80 coordinate 1 from the normal", 0x80, 0x2, [](Rec& p) { p.matref2 = StreamMatrix(0.5f); },
         [](const Seen& s) {
             return (s.XF(GXXF::kTexGen + 1) >> 2 & 31u) == GX_TG_NRM &&
                    s.Has(GXCmd::kLoadIndexC, 4 * GX_TEXMTX8);
         }},
        {"0x100 texture matrix 7 from matref2", 0x100, 0x2, [](Rec& p) { p.matref2 = StreamMatrix(0.5f); },
         [](const Seen& s) { return s.Has(GXCmd::kLoadIndexC, 4 * GX_TEXMTX7); }},
        {"0x20000000 projected: 3 × 4 from the position", 0x20000000, 0x2,
         [](Rec& p) { p.matref2 = StreamMatrix(0.5f); },
         [](const Seen& s) {
             return (s.XF(GXXF::kTexGen) & 3u) == GX_TG_MTX3x4 &&
                    (s.XF(GXXF::kTexGen) >> 2 & 31u) == GX_TG_POS;
         }},
        {"0x8 flat colour, alpha doubled", 0x8, 0x2, [](Rec& p) { p.rgba = 0x40102030; },
         [](const Seen& s) { return s.XF(GXXF::kMaterial) == 0x30201080u; }},
        {"0x800 colour scale: lighting with no lights, ambient doubled", 0x800, 0xA,
         [](Rec& p) { p.rgba = 0x80402010; },
         [](const Seen& s)
         { return s.XF(GXXF::kAmbient) == 0x204080FFu && (s.XF(GXXF::kColourCtrl) & 2u) != 0; }},
        {"0x4 lit: light objects loaded", 0x4, 0x2002,
         [](Rec& p) { p.litref1 = StreamLights(0x10203040, 0x3, 2); },
         [](const Seen& s)
         {
             return s.Has(GXCmd::kLoadIndexD, 0) && s.Has(GXCmd::kLoadIndexD, 16) &&
                    s.XF(GXXF::kAmbient) == 0x10203040u;
         }},
        {"0x2 indirect matrix", 0x2, 0x2,
         [](Rec& p)
         {
             u8* im = Scene::StreamAlloc(32, 32);
             Bytes::StoreBE32(im + 12, 1);
             p.matref3 = OSHostToConsole(im);
         },
         [](const Seen& s) { return s.BP(GXBP::kIndMtx + 3) != 0xDEADBEEFu; }},
        {"0x80000000 binding reset: nothing drawn", 0x80000000, 0x2, nullptr,
         [](const Seen& s) { return s.Calls() == 0; }},
    };
    for (const Row& row : rows)
    {
        const Seen s = Draw(m, row.flags, row.format, row.setup);
        EXPECT_TRUE(row.check(s)) << row.what;
    }
}

TEST_F(SceneRecordState, AMaterialWhoseFirstRecordHasSpecularLightProgramsItsChainOnceForIt)
{
    // Stage 0's colour scale as written, from the records' material state
    // on ('|' a draw): the chain doubles without specular light and adds the
    // specular stage unscaled with it. A stage's inputs are written with the
    // scale it held (after the first row, the specular chain's).
    struct Row
    {
        const char* what;
        u32 sortType;
        u32 masks[2]; // each record's light masks (0: unlit)
        const char* scales;
        bool tiled = false; // two tiles, the first record outside tile 0
    };
    const Row rows[] = {
        {"specular first", 2, {0x10001u, 0x10001u}, "1||"},
        // Only the first record is looked at: the chain without the
        // specular stage is drawn for the unlit one, then programmed again.
        {"unlit first", 2, {0, 0x10001u}, "12|1|"},
        {"unsorted, specular first", 1, {0x10001u, 0x10001u}, "1||"},
        // Tile 0 leaves the specular record out: the unlit one drawn there
        // gets the chain without the specular stage all the same.
        {"specular first, outside tile 0", 2, {0x10001u, 0}, "12|1||", true},
    };
    const short materials[3] = {0, Material(0x1000, 2, 1), Material(0x1000, 2)};
    // Without the texture state, whose stage for a texture not held would
    // write stage 0 between.
    const Scene::TextureStateFn states = Scene::msProcessTextureState;
    Scene::msProcessTextureState = nullptr;
    for (const Row& row : rows)
    {
        Scene::s_AntiAlias = row.tiled ? Scene::ANTIALIAS_MSAA_2X : Scene::ANTIALIAS_NONE;
        Frame(row.tiled ? 0x6 | 0x400 : 0x6);
        for (u32 n = 0; n < 2; ++n)
        {
            const u32 masks = row.masks[n];
            Rec p{};
            p.matref1 = StreamMatrix();
            p.flags = (masks != 0 ? 0x4u : 0u) | (row.tiled && n == 0 ? 0x20000u : 0u);
            p.litref1 = masks != 0 ? StreamLights(0x10203040, masks, 1) : 0;
            p.prim = Triangle(0, 0x2002);
            Scene::AddPrimitive(materials[row.sortType], p);
        }
        End();
        size_t from = 0;
        for (size_t i = 0; i < mMain.size() && mMain[i].op() != GXCmd::kCallList; ++i)
        {
            from = mMain[i].op() >= GXCmd::kDrawFirst ? i + 1 : from;
        }
        std::string scales;
        char last = 0;
        for (size_t i = from; i < mMain.size(); ++i)
        {
            const GXRecord::Command& c = mMain[i];
            if (c.op() == GXCmd::kCallList)
            {
                scales += '|';
                last = 0;
            }
            else if (c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kTevColour)
            {
                const char scale = (c.bpValue() >> 20 & 3u) == GX_CS_SCALE_2 ? '2' : '1';
                if (scale != last)
                {
                    scales += scale;
                }
                last = scale;
            }
        }
        EXPECT_EQ(scales, row.scales) << row.what;
    }
    Scene::msProcessTextureState = states;
}

TEST_F(SceneRecordState, ARecordWithoutSpecularLightAfterOneWithItDrawsWithTheIdentityNormalMatrix)
{
    // Specular light turns normals by the inverse transpose of the record's
    // matrix (a half for one scaled by two); a record lit without it takes
    // its normals as they are, whatever was drawn before.
    const short m = Material(0x1000, 2);
    Frame();
    for (const u32 masks : {0x10001u, 0x1u})
    {
        Rec p{};
        p.matref1 = StreamMatrix(masks == 0x10001u ? 2.0f : 1.0f);
        p.flags = 0x4u;
        p.litref1 = StreamLights(0x10203040, masks, 1);
        p.prim = Triangle(0, 0x2002);
        Scene::AddPrimitive(m, p);
    }
    End();
    EXPECT_EQ(NormalScalesAtDraws(), (std::vector<f32>{0.5f, 1.0f}));
}

TEST_F(SceneRecordState, ASkinnedRecordLoadsOneMatrixSlotPerBoneAndChecksItsBones)
{
    const short m = Material(0x1000, 2);
    auto skinned = [](Rec& p)
    {
        u8* palette = Scene::StreamAlloc(64 * 4, 64);
        p.matref3 = OSHostToConsole(palette);
        u8* bones = Scene::StreamAlloc(16, 32);
        bones[0] = 3;
        bones[1] = 2;
        bones[2] = 0;
        bones[3] = 1;
        p.matref4 = OSHostToConsole(bones);
    };
    Seen s = Draw(m, 0x1, 0x20002, skinned);
    EXPECT_TRUE(s.Has(GXCmd::kLoadIndexA, 0));
    EXPECT_TRUE(s.Has(GXCmd::kLoadIndexA, 12));
    EXPECT_TRUE(s.Has(GXCmd::kLoadIndexA, 24));
    EXPECT_FALSE(s.Has(GXCmd::kLoadIndexA, 36));
    EXPECT_EQ(s.Calls(), 1u);

    // Twelve bones are ten; a bone past the stream's end keeps its slot.
    auto bad = [](Rec& p)
    {
        u8* palette = Scene::StreamAlloc(64, 64);
        p.matref3 = OSHostToConsole(palette);
        u8* bones = Scene::StreamAlloc(16, 32);
        bones[0] = 12;
        bones[1] = 0;
        bones[2] = 200; // far past what the stream holds
        p.matref4 = OSHostToConsole(bones);
    };
    s = Draw(m, 0x1, 0x20002, bad);
    EXPECT_EQ(Scene::sWalkStats.mClampedBoneLists, 1u);
    EXPECT_GE(Scene::sWalkStats.mSkippedBones, 1u);
    EXPECT_FALSE(s.Has(GXCmd::kLoadIndexA, 3 * 3 * 4 + 3 * 4 * 9)); // no slot past 9
    EXPECT_EQ(s.Calls(), 1u);
}

TEST_F(SceneRecordState, ASkinnedRecordTurnsItsNormalsByItsBonesAfterARigidRecordOnTheSameMatrix)
{
    // A rigid record drawn with a bone's matrix leaves that matrix in
    // position slot 0 but the identity (or, with specular light, the matrix's
    // inverse transpose) in normal slot 0: the skinned record that follows
    // still loads its first bone's normal matrix, also when a skinned record
    // whose bones are outside the frame's stream (skipped) comes between.
    const short m = Material(0x1000, 2);
    for (const u32 row : {0u, 1u, 2u, 3u})
    {
        const u32 masks = (row & 1u) != 0 ? 0x10001u : 0x1u; // lit diffuse, lit specular
        const bool between = row >= 2;
        Frame();
        u8* palette = Scene::StreamAlloc(64 * 2, 64);
        std::memcpy(palette, OSConsoleToHost(StreamMatrix(2.0f)), 48);
        std::memcpy(palette + 64, OSConsoleToHost(StreamMatrix(3.0f)), 48);
        u8* bones = Scene::StreamAlloc(16, 32);
        bones[0] = 2;
        bones[1] = 0;
        bones[2] = 1;
        const u32 lights = StreamLights(0x10203040, masks, 1);
        Rec rigid{};
        rigid.matref1 = OSHostToConsole(palette);
        rigid.flags = 0x4u;
        rigid.litref1 = lights;
        rigid.prim = Triangle(0, 0x2002);
        Scene::AddPrimitive(m, rigid);
        Rec skinned = rigid;
        skinned.flags = 0x5u;
        skinned.matref3 = OSHostToConsole(palette);
        skinned.matref4 = OSHostToConsole(bones);
        skinned.prim = Triangle(1, 0x22002);
        if (between)
        {
            Rec outside = skinned;
            outside.matref3 = OSHostToConsole(Pool() + 0x8000);
            outside.prim = Triangle(2, 0x22002);
            Scene::AddPrimitive(m, outside);
        }
        Scene::AddPrimitive(m, skinned);
        End();
        // What normal slot 0 was last loaded from at each draw: 'i' an
        // immediate matrix, 'b' a bone by index.
        std::string loads;
        char slot0 = '-';
        for (const GXRecord::Command& c : mMain)
        {
            if (c.op() == GXCmd::kLoadXF && c.xfAddress() == GXXF::kNormals)
            {
                slot0 = 'i';
            }
            else if (c.op() == GXCmd::kLoadIndexB && c.loadAddress() == 0)
            {
                slot0 = 'b';
            }
            else if (c.op() == GXCmd::kCallList)
            {
                loads += slot0;
            }
        }
        EXPECT_EQ(loads, between ? "iib" : "ib") << std::hex << masks << (between ? ", between" : "");
    }
}

TEST_F(SceneRecordState, BadRecordsAreSkippedOrMended)
{
    const short m = Material(0x1000, 2);
    // A lit record without normals draws unlit.
    Seen s = Draw(m, 0x4, 0x2, [](Rec& p) { p.litref1 = StreamLights(0x10203040, 0x1, 1); });
    EXPECT_EQ(Scene::sWalkStats.mUnlitNoNormals, 1u);
    EXPECT_EQ(s.Calls(), 1u);
    EXPECT_FALSE(s.Has(GXCmd::kLoadIndexD, 0));
    // The list call is bounded by the header's data_size.
    u8* header = static_cast<u8*>(OSConsoleToHost(Triangle(5)));
    Bytes::StoreBE32(header + 12, 32);
    s = Draw(m, 0, 0x2, [](Rec& p) { p.prim = OSHostToConsole(Pool() + 5 * 128); });
    ASSERT_EQ(s.Calls(), 1u);
    for (const auto& c : s.cmds)
    {
        if (c.op() == GXCmd::kCallList)
        {
            EXPECT_EQ(Bytes::LoadBE32(c.bytes.data() + 5), 32u);
        }
    }
    // A header that is neither "P", "I" nor an instance list draws nothing,
    // nor does a primitive outside console memory.
    header[0] = 'X';
    s = Draw(m, 0, 0x2, [](Rec& p) { p.prim = OSHostToConsole(Pool() + 5 * 128); });
    EXPECT_EQ(s.Calls(), 0u);
    s = Draw(m, 0, 0x2, [](Rec& p) { p.prim = 0x7000; });
    EXPECT_EQ(s.Calls(), 0u);
    // An unchanged pixel format draws nothing, even with its blit asked for.
    s = Draw(m, 0x10000000, 0x2,
             [](Rec& p)
             {
                 p.rgba = 0;
                 p.litref1 = 7; // the region's own format
                 reinterpret_cast<u8*>(&p)[24] = 1;
             });
    EXPECT_EQ(s.Calls(), 0u);
}

TEST_F(SceneRecordState, ACallbackDrawsDirectlyAndTheFaceLibraryRestoreResendsTheShadows)
{
    // A textured material draws the callback; a second on the next layer
    // shares its texture, so its map 0 holds an equal object unless the
    // callback loaded another.
    static u8* const s_Texels = static_cast<u8*>(
        KESTRA::GlobalAllocator::GetSingleton().Alloc(16 * 16 * 4, "callback texels", 0, 32, 0));
    const SceneTest::HeldTexture texture(EngineTextureManager::Register_Texture(
        "callback_map", 16, 16, s_Texels, nullptr, 6, 0, TEXFLAG_IN_PLACE, 1));
    const short m = Material(static_cast<u32>(texture.Handle()), 2);
    const short next = Material(static_cast<u32>(texture.Handle()), 3);
    EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA);
    static u32 s_Calls = 0;
    s_Calls = 0;
    Frame();
    Submit(m, Triangle(0));
    Scene::AddCallbackPrimitive(
        m,
        [](short, void*)
        {
            ++s_Calls;
            // Behind the scene's back.
            GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
            GXSetCullMode(GX_CULL_ALL);
            GXTexObj own;
            GXInitTexObj(&own, Scene::TextureCopyBuffer, 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
            GXLoadTexObj(&own, GX_TEXMAP0);
            Scene::ResetRenderStatesUsedByPFL();
        },
        nullptr);
    Submit(next, Triangle(1));
    End();
    EXPECT_EQ(s_Calls, 1u);
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1}));
    u32 blend = 0;
    u32 mode = 0;
    u32 map0 = 0;
    std::vector<u32> map0AtDraws; // map 0's image at each triangle
    for (const auto& c : mMain)
    {
        if (c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kBlend)
        {
            blend = c.bpValue();
        }
        if (c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kGenMode)
        {
            mode = c.bpValue();
        }
        if (c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kTexMap + GXBP::kTexImage0)
        {
            map0 = c.bpValue();
        }
        if (c.op() == GXCmd::kCallList)
        {
            map0AtDraws.push_back(map0);
        }
    }
    EXPECT_EQ(blend & 1u, 1u) << "the material's blending is back";
    EXPECT_EQ(blend >> 8 & 7u, u32{GX_BL_SRCALPHA});
    EXPECT_EQ(mode >> 14 & 3u, u32{GX_CULL_BACK});
    ASSERT_EQ(map0AtDraws.size(), 2u);
    EXPECT_EQ(map0AtDraws[0] & 0x3FFu, 15u) << "the 16-texel texture";
    EXPECT_EQ(map0AtDraws[1], map0AtDraws[0]) << "the shared texture loaded again after the callback's";
}

TEST_F(SceneRecordState, AdditiveMaterialsGetBlackFog)
{
    const short plain = Material(0x1000, 2);
    const short additive = Material(0x2000, 3);
    EngineMaterialManager::SetAlphaMode(additive, BLENDMODE_SRCALPHA_ADD);
    u32 colours[2] = {};
    const short materials[2] = {plain, additive};
    for (u32 i = 0; i < 2; ++i)
    {
        const long r = Frame();
        RenderRegionManager::SetPerspectiveProjection(r, 60.0f, 4.0f / 3.0f, 0, 0, 1.0f, 1000.0f);
        RenderRegionManager::SetFogEnable(r, true);
        RenderRegionManager::SetFogParams(r, RR_FT_LINEAR, 10.0f, 100.0f, 1.0f, 1000.0f, 0x80102030);
        Submit(materials[i], Triangle(0), 0x1000000);
        End();
        // The fog colour the record is drawn with (the layer's end turns
        // the fog off again).
        for (const auto& c : mMain)
        {
            if (c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kFogColour)
            {
                colours[i] = c.bpValue();
            }
            if (c.op() == GXCmd::kCallList)
            {
                break;
            }
        }
    }
    EXPECT_EQ(colours[0], 0x302010u);
    EXPECT_EQ(colours[1], 0u);
}

TEST_F(SceneRecordState, AnOverlayRegionIsSavedAndRestoredAndASecondIsRefused)
{
    const short m = Material(0x1000, 2);
    const long main = Frame();
    const long overlay = RenderRegionManager::Create("overlay", 0, 0, 64, 64, 0x1006, main, 7, 0, 64, 64);
    const long other = RenderRegionManager::Create("other", 64, 0, 64, 64, 0x6, main, 7, 0, 64, 64);
    ASSERT_GE(overlay, 0);
    // The copy areas an overlay surface holds (a sub-region inherits its
    // parent's, and only a region with 0x1000 gets them).
    RenderRegionManager::RenderRegionList[overlay].overlay_memory_address = Scene::TextureCopyBuffer;
    RenderRegionManager::RenderRegionList[overlay].overlaysave_memory_address = Scene::ZTextureCopyBuffer;
    RenderRegionManager::SetActiveRenderRegion(overlay);
    Submit(m, Triangle(0));
    RenderRegionManager::SetActiveRenderRegion(other);
    Submit(m, Triangle(1));
    End();
    // Saved when it becomes current (copy, then the stored overlay drawn),
    // restored when the other region becomes current (copy, saved background).
    u32 copies = 0;
    for (const auto& c : mMain)
    {
        copies += c.op() == GXCmd::kLoadBP && c.bpReg() == GXBP::kCopyExecute ? 1u : 0u;
    }
    EXPECT_EQ(copies, 2u);
    EXPECT_EQ(SceneShadows::GetSingleton()->CurrentOverlay, -1);

    const long again = Frame();
    ASSERT_EQ(RenderRegionManager::Create("overlay", 0, 0, 64, 64, 0x1006, again, 7, 0, 64, 64), overlay);
    RenderRegionManager::RenderRegionList[overlay].overlay_memory_address = Scene::TextureCopyBuffer;
    RenderRegionManager::RenderRegionList[overlay].overlaysave_memory_address = Scene::ZTextureCopyBuffer;
    {
        GXRecord::ImmediateFifo fifo;
        SceneShadows::GetSingleton()->CurrentOverlay = 5;
        Scene::SaveRegion(static_cast<s32>(overlay));
        SceneShadows::GetSingleton()->CurrentOverlay = -1;
    }
    EXPECT_EQ(Scene::sWalkStats.mRefusedOverlays, 1u);
    End();
}

// The overlay image is drawn with every write on; a mask that blocks every
// write, sent before it, is sent again after it.
TEST_F(SceneRecordState, AMaskBlockingEveryWriteIsSentAgainAfterAnOverlayIsDrawn)
{
    const long main = Frame();
    const long overlay = RenderRegionManager::Create("overlay", 0, 0, 64, 64, 0x1006, main, 7, 0, 64, 64);
    ASSERT_GE(overlay, 0);
    RenderRegionManager::RenderRegionList[overlay].overlay_memory_address = Scene::TextureCopyBuffer;
    RenderRegionManager::RenderRegionList[overlay].overlaysave_memory_address = Scene::ZTextureCopyBuffer;
    {
        GXRecord::ImmediateFifo fifo;
        SceneShadows::GetSingleton()->CurrentOverlay = -1; // the walk's start sets it
        SceneShadow::SetFrameMask(0xFFFFFFFFu);
        const u32 draws = SceneShadows::GetSingleton()->OverlayDraws;
        mRec.Clear();
        Scene::SaveRegion(static_cast<s32>(overlay));
        SceneShadow::SetFrameMask(0xFFFFFFFFu);
        GXFlush();
        EXPECT_NE(SceneShadows::GetSingleton()->OverlayDraws, draws);
        u32 blend = 0;
        ASSERT_TRUE(mRec.LastBP(GXBP::kBlend, &blend));
        EXPECT_EQ(blend & (3u << 3), 0u); // colour and alpha writes
        SceneShadows::GetSingleton()->CurrentOverlay = -1;
    }
    End();
}

TEST_F(SceneRecordState, AMaterialDrawsWithItsOwnStateAfterAnOverlayIsDrawn)
{
    // Entering or leaving an overlay draws an image with the copy blit's
    // state: a material's records after it draw with the material's
    // blending, depth mode and stage chain all the same, sorted or not.
    // "between": the overlay is entered between a material's records (its
    // second draw against its first). "binding": a material whose texture
    // is a copy of the main region follows an overlay's record; the copy's
    // region switch leaves the overlay (its draw against the same material
    // drawn alone).
    struct Case
    {
        const char* name;
        u32 sortType;
        bool binding;
    };
    const Case cases[] = {
        {"between", 2, false}, {"between", 1, false}, {"binding", 2, true}, {"binding", 1, true}};
    // The stage count is in the mode register: the material has two stages,
    // the blit one.
    const u8 regs[] = {GXBP::kBlend,    GXBP::kZMode,    GXBP::kTevColour,
                       GXBP::kTevAlpha, GXBP::kTevOrder, GXBP::kGenMode};
    // The registers above at each draw of the frame.
    const auto atDraws = [&]()
    {
        u32 state[sizeof regs] = {};
        std::vector<std::vector<u32>> out;
        for (const GXRecord::Command& c : mMain)
        {
            for (u32 i = 0; i < sizeof regs; ++i)
            {
                if (c.op() == GXCmd::kLoadBP && c.bpReg() == regs[i])
                {
                    state[i] = c.bpValue();
                }
            }
            if (c.op() == GXCmd::kCallList)
            {
                out.emplace_back(state, state + sizeof regs);
            }
        }
        return out;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << ", sort type " << c.sortType);
        const SceneTest::HeldTexture held(EngineTextureManager::Register_TextureUnBound("overlay_copy", 1));
        const long copied = held.Handle();
        const short m = Material(static_cast<u32>(copied), 2, c.sortType);
        EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA);
        EngineMaterialManager::SetPixelShaderHandle(m, 2); // two textures, a stage each
        EngineMaterialManager::RegisterPassTexture(m, 0x2000, 1);
        const short other = c.binding ? Material(0x1000, 2, c.sortType) : m;
        std::vector<u32> alone;
        if (c.binding)
        {
            const long main = Frame();
            ASSERT_TRUE(EngineTextureManager::Bind_Texture(copied, main, 0));
            Submit(m, Triangle(1));
            End();
            ASSERT_EQ(atDraws().size(), 1u);
            alone = atDraws()[0];
        }
        const long main = Frame();
        const long overlay = RenderRegionManager::Create("overlay", 0, 0, 64, 64, 0x1006, main, 7, 0, 64, 64);
        ASSERT_GT(overlay, main);
        RenderRegionManager::RenderRegionList[overlay].overlay_memory_address = Scene::TextureCopyBuffer;
        RenderRegionManager::RenderRegionList[overlay].overlaysave_memory_address = Scene::ZTextureCopyBuffer;
        if (c.binding)
        {
            ASSERT_TRUE(EngineTextureManager::Bind_Texture(copied, main, 0));
            RenderRegionManager::SetActiveRenderRegion(overlay);
            Submit(other, Triangle(0));
            RenderRegionManager::SetActiveRenderRegion(main);
            Submit(m, Triangle(1));
        }
        else
        {
            Submit(m, Triangle(0));
            RenderRegionManager::SetActiveRenderRegion(overlay);
            Submit(m, Triangle(1));
        }
        End();
        const u32 copies = CountBP(GXBP::kCopyExecute);
        const std::vector<std::vector<u32>> drawn = atDraws();
        EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1}));
        ASSERT_EQ(drawn.size(), 2u);
        if (c.binding)
        {
            EXPECT_EQ(copies, 3u) << "the overlay saved and restored, the texture copied";
            EXPECT_EQ(drawn[1], alone);
        }
        else
        {
            EXPECT_EQ(copies, 1u) << "the overlay saved";
            EXPECT_EQ(drawn[1], drawn[0]);
        }
    }
}

TEST_F(SceneWalk, ASortTypeThreeMaterialDrawsItsTexturesChainAndThenItsOwnLists)
{
    const short sorted = Material(ChainedTexture(0), 2, 2);
    const short layerOnly = Material(ChainedTexture(0), 2, 3);
    ASSERT_EQ(EngineMaterialManager::GetMaterial(layerOnly)->sort_type, 3u);
    Frame();
    Submit(sorted, Triangle(0));
    Submit(layerOnly, Triangle(1));
    End();
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 1}));
}

TEST_F(SceneRecordState, InstanceListsDrawEachInstanceAndNothingForMissingOrSkinnedOnes)
{
    const short m = Material(0x1000, 2);
    for (const u32 flags : {0u, 0x1u})
    {
        Frame();
        const u32 first = Triangle(0);
        const void* instances[3] = {OSConsoleToHost(first), OSConsoleToHost(Triangle(1)), nullptr};
        const u32 instanceFlags[3] = {0, 0x10, 0};
        const u8* list = Scene::AddInstanceListPrimitive(3, instances, instanceFlags);
        ASSERT_NE(list, nullptr);
        Rec p{};
        u8* matrices = Scene::StreamAlloc(64 * 3, 64);
        p.matref1 = OSHostToConsole(matrices);
        p.flags = flags;
        p.prim = OSHostToConsole(list);
        if (flags != 0)
        {
            // A skinned record's palette and bone list.
            p.matref3 = p.matref1;
            u8* bones = Scene::StreamAlloc(32, 32);
            bones[0] = 1;
            p.matref4 = OSHostToConsole(bones);
        }
        const u32 skipped = Scene::sWalkStats.mSkippedInstances;
        Scene::AddPrimitive(m, p);
        End();
        const std::vector<s32> drawn = Drawn();
        if (flags == 0)
        {
            EXPECT_EQ(drawn, (std::vector<s32>{0, 1}));
            EXPECT_EQ(Scene::sWalkStats.mSkippedInstances, skipped + 1);
        }
        else
        {
            EXPECT_TRUE(drawn.empty());
            EXPECT_EQ(Scene::sWalkStats.mSkippedInstances, skipped + 3);
        }
    }
}

TEST_F(SceneRecordState, AnInstanceListIsLitByItsFirstInstancesFormat)
{
    // The list's head holds the first instance's format word at 4 and its
    // data size at 8: a lit record of instances with normals is lit.
    const short m = Material(0x1000, 2);
    Frame();
    const void* instances[2] = {OSConsoleToHost(Triangle(0, 0x2002)), OSConsoleToHost(Triangle(1, 0x2002))};
    const u32 instanceFlags[2] = {0, 0};
    const u8* list = Scene::AddInstanceListPrimitive(2, instances, instanceFlags);
    ASSERT_NE(list, nullptr);
    cSceneLights lights;
    lights.Begin();
    lights.m_SoftDiffuse = 0.0f;
    lights.m_AmbientColour.Set(1.0f, 1.0f, 1.0f, 1.0f);
    const u8* set = Scene::Add_Lights(lights, 1.0f);
    ASSERT_NE(set, nullptr);
    Rec p{};
    p.matref1 = OSHostToConsole(Scene::StreamAlloc(64 * 2, 64));
    p.flags = 0x4u;
    p.litref1 = OSHostToConsole(set);
    p.prim = OSHostToConsole(list);
    const u32 unlit = Scene::sWalkStats.mUnlitNoNormals;
    Scene::AddPrimitive(m, p);
    End();
    EXPECT_EQ(Scene::sWalkStats.mUnlitNoNormals, unlit);
}

TEST_F(SceneRecordState, UnderSpecularLightEveryInstanceTurnsItsNormalsByTheFirstInstancesMatrix)
{
    // Instances scaled by two and by four: with specular light both turn
    // their normals by the first's inverse transpose (a half); without it
    // the normals are taken as they are.
    const short m = Material(0x1000, 2);
    for (const u32 masks : {0x10001u, 0x1u})
    {
        Frame();
        const void* instances[2] = {OSConsoleToHost(Triangle(0, 0x2002)),
                                    OSConsoleToHost(Triangle(1, 0x2002))};
        const u32 instanceFlags[2] = {0, 0};
        const u8* list = Scene::AddInstanceListPrimitive(2, instances, instanceFlags);
        ASSERT_NE(list, nullptr);
        u8* matrices = Scene::StreamAlloc(64 * 2, 64);
        std::memcpy(matrices, OSConsoleToHost(StreamMatrix(2.0f)), 48);
        std::memcpy(matrices + 64, OSConsoleToHost(StreamMatrix(4.0f)), 48);
        Rec p{};
        p.matref1 = OSHostToConsole(matrices);
        p.flags = 0x4u;
        p.litref1 = StreamLights(0x10203040, masks, 1);
        p.prim = OSHostToConsole(list);
        Scene::AddPrimitive(m, p);
        End();
        EXPECT_EQ(NormalScalesAtDraws(),
                  masks == 0x10001u ? (std::vector<f32>{0.5f, 0.5f}) : (std::vector<f32>{1.0f, 1.0f}))
            << std::hex << masks;
    }
}

namespace
{
// The main list's bytes without what depends on where things were allocated
// (array bases and list addresses).
u64 PlacedFreeHash(const std::vector<GXRecord::Command>& cmds)
{
    u64 h = 1469598103934665603ull;
    for (const GXRecord::Command& c : cmds)
    {
        size_t kept = c.bytes.size();
        if (c.op() == GXCmd::kLoadCP && c.bytes.size() == 6 && c.bytes[1] >= GXCP::kArrayBase &&
            c.bytes[1] < GXCP::kArrayBase + 16)
        {
            kept = 2;
        }
        if (c.op() == GXCmd::kCallList)
        {
            kept = 1;
        }
        for (size_t i = 0; i < kept; ++i)
        {
            h = (h ^ c.bytes[i]) * 1099511628211ull;
        }
    }
    return h;
}

bool FixtureTextures(u32 texture, Scene::TextureInfo* out)
{
    // 0x5000..: 32 × 32 RGBA8; 0x6000: 8-bit index with a 32-bit palette.
    *out =
        (texture & 0xF000u) == 0x6000u ? Scene::TextureInfo{9, 6, 16, 16} : Scene::TextureInfo{6, 0, 32, 32};
    return (texture & 0xE000u) == 0x4000u || (texture & 0xF000u) == 0x6000u;
}
} // namespace

TEST_F(SceneWalk, ASceneOfEveryRecipeSendsItsGoldenList)
{
    const Scene::TextureInfoFn info = Scene::sTextureInfo;
    Scene::sTextureInfo = &FixtureTextures;
    // The walk and the recipes alone: texture binding (the texture manager's,
    // installed when it starts) is left out of this list.
    const Scene::TextureStateFn bindings = Scene::msProcessTextureBindingsState;
    const Scene::TextureStateFn states = Scene::msProcessTextureState;
    Scene::msProcessTextureBindingsState = nullptr;
    Scene::msProcessTextureState = nullptr;
    const u32 types[] = {1, 2, 3, 4, 5, 6, 19, 21, 23, 24, 25, 26, 27, 0x8001, 1};
    std::vector<short> ms;
    for (u32 i = 0; i < sizeof types / sizeof types[0]; ++i)
    {
        const short m =
            Material(i + 1 == sizeof types / sizeof types[0] ? 0x6000 : 0x5000 + i, static_cast<s32>(i));
        EngineMaterialManager::SetPixelShaderHandle(m, types[i]);
        for (u32 s = 1; s < 3; ++s)
        {
            EngineMaterialManager::RegisterPassTexture(m, 0x5100 + s, s);
        }
        ms.push_back(m);
    }
    Scene::fog_texture = 0x5200;
    // Registers hold several fields: the frame before leaves its values in
    // those a list does not set. The second of two equal frames starts from
    // what the first left.
    for (u32 pass = 0; pass < 2; ++pass)
    {
        Frame();
        for (u32 i = 0; i < ms.size(); ++i)
        {
            Submit(ms[i], Triangle(i));
        }
        End();
    }
    Scene::fog_texture = -1;
    Scene::sTextureInfo = info;
    Scene::msProcessTextureBindingsState = bindings;
    Scene::msProcessTextureState = states;
    EXPECT_EQ(Drawn().size(), ms.size());
    if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
    {
        std::printf("scene golden %#llx\n", static_cast<unsigned long long>(PlacedFreeHash(mMain)));
    }
    EXPECT_EQ(PlacedFreeHash(mMain), 0xbcdc01c067524566ull);
}
