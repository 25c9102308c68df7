// The list walk of Scene::End and the state of each record, checked on the
// commands the processor executes for a frame of submitted records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"
#include "tests/shadercore/GXRecordSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using Rec = Scene::PrimitiveParameters;

constexpr u32 kNoTex = 0xFFFFFFFFu;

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
            SceneShadow::Get().LastMaterial_ZMode.func = 0xFF;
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
        Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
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

TEST_F(SceneWalk, MaterialsSharingAStageZeroTextureAreDrawnBackToBackWithinTheirLayer)
{
    // Layer chain (most recent first): d, c, b, a; a and c share a texture,
    // e shares it too but lies on another layer.
    const short a = Material(0x1000, 3);
    const short b = Material(0x2000, 3);
    const short c = Material(0x1000, 3);
    const short d = Material(0x4000, 3);
    const short e = Material(0x1000, 4);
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
    // Tile 0 stops at the resolve; tile 1 draws the rest.
    EXPECT_EQ(Drawn(), (std::vector<s32>{0, 0, 1, 2}));
    EXPECT_TRUE(Scene::sEndedTiling);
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
