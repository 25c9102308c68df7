// The UI movies' render service on a recording sink, the unit sets' checks
// and the UI host's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/world/KyvReplacementTextures.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvRenderingUnits.h"
#include "ui/KyvUiHost.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvTarget.h"

namespace
{
using KyvUnits::Fill;
using KyvUnits::Unit;
using Mirel::Kyv::IKyvPrimitiveSink;
using Mirel::Kyv::KyvAuxRender;
using Mirel::Kyv::KyvRenderingUnits;
using Mirel::Kyv::KyvUnitCheck;
using Mirel::Kyv::KyvUnitHandle;
using Mirel::Kyv::KyvUnitStatus;

constexpr u32 kNone = 0, kAdd = 1, kSubtract = static_cast<u32>(-1);

struct Primitive
{
    short material;
    std::vector<std::vector<PRIM_VERTEX>> strips;
};

class RecordingSink final : public IKyvPrimitiveSink
{
public:
    void Begin(short material) override { prims.push_back({material, {}}); }
    void Strip(const PRIM_VERTEX* v, u32 n) override { prims.back().strips.emplace_back(v, v + n); }
    void End() override {}
    std::vector<Primitive> prims;
};

using UiHostTest::TraceLines;

class KyvAuxRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UiHostTest::Start();
        render = std::make_unique<KyvAuxRender>();
        render->SetSink(&sink);
        render->SetStageDimensions(640, 480);
        render->SetScreenSize(640, 480);
        render->SetColourTransform(0xFFFFFFFFu, 0);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        render->SetVertexMatrix(identity);
    }
    void TearDown() override
    {
        render.reset();
        KyvRenderingUnits::UnregisterAll();
        UiHostTest::Stop();
    }
    KyvUnitHandle Set(const std::vector<Unit>& units, const char* title = "test")
    {
        const std::vector<u8> bytes = KyvUnits::WriteUnits(units);
        return KyvRenderingUnits::Register(bytes, title);
    }
    // The depth of the first vertex of each primitive recorded.
    std::vector<float> Depths() const
    {
        std::vector<float> out;
        for (const Primitive& p : sink.prims)
            out.push_back(p.strips.at(0).at(0).pos.xyz32.z);
        return out;
    }
    std::vector<short> Materials() const
    {
        std::vector<short> out;
        for (const Primitive& p : sink.prims)
            out.push_back(p.material);
        return out;
    }

    RecordingSink sink;
    std::unique_ptr<KyvAuxRender> render;
};

float Z(s32 layer)
{
    return 0.5f - 0.001f * static_cast<float>(layer);
}

TEST_F(KyvAuxRenderTest, ATexturedFillTakesTheColourRuleAndItsMappingOverTheTexturesSize)
{
    // A 64 x 32 texture known by the name the unit set's fill gives.
    u8* texels =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(64 * 32 * 2, "kyv test", 0, 32, 0));
    std::memset(texels, 0, 64 * 32 * 2);
    long own =
        EngineTextureManager::Register_Texture("7_board_KYV", 64, 32, texels, nullptr, 5, 0, 0x40000, 1);
    ASSERT_NE(EngineTextureManager::FromHandle(own), nullptr);
    Fill f(0xFF8000C0u);
    f.texture = 7;
    const float map[6] = {2, 0, 8, 0, 4, 2}; // a, b, tu, c, d, tv
    std::copy(std::begin(map), std::end(map), f.map);
    f.Rect(1, 2, 3, 5);
    const KyvUnitHandle set = Set({{1, {f}}}, "board");
    ASSERT_NE(set, 0u);
    const KyvUnitHandle unit = KyvRenderingUnits::Load(set, 1);
    // Multipliers 255 and 128 on red, addend 255 on alpha.
    render->SetColourTransform(0xFFFF80FFu, 0xFF000000u);
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
    render->SetVertexMatrix(m);
    render->DrawUnit(unit, kNone);
    ASSERT_EQ(sink.prims.size(), 1u);
    const EngineTexture* tex = EngineTextureManager::FromHandle(own);
    EXPECT_EQ(sink.prims[0].material, tex->FirstMatUsesTexture);
    const std::vector<PRIM_VERTEX>& v = sink.prims[0].strips.at(0);
    ASSERT_EQ(v.size(), 4u);
    // red 255 x 255 -> 128; green 128 x 128 -> 32; blue 0; alpha 192 + 255 x 255 -> 128.
    EXPECT_EQ(v[0].colour.rgba32, PS2_To_GXColor(0x80002080u));
    const float corners[4][2] = {{1, 2}, {1, 5}, {3, 2}, {3, 5}};
    for (u32 i = 0; i < 4; ++i)
    {
        const float x = corners[i][0], y = corners[i][1];
        EXPECT_EQ(v[i].pos.xyz32.x, 2 * x + 10);
        EXPECT_EQ(v[i].pos.xyz32.y, 2 * y + 20);
        EXPECT_EQ(v[i].uv[0].uv16s.u, static_cast<s16>((2 * x + 8) / 64 * 4096));
        EXPECT_EQ(v[i].uv[0].uv16s.v, static_cast<s16>((4 * y + 2) / 32 * 4096));
    }
    // A texture of size 0 maps as one of size 1.
    EngineTexture* zero = EngineTextureManager::FromHandle(own);
    zero->width = zero->height = 0;
    sink.prims.clear();
    render->DrawUnit(unit, kNone);
    zero->width = 64;
    zero->height = 32;
    ASSERT_EQ(sink.prims.size(), 1u);
    EXPECT_EQ(sink.prims[0].strips[0][0].uv[0].uv16s.u, static_cast<s16>((2 * 1 + 8) * 4096));
    EXPECT_EQ(sink.prims[0].strips[0][0].uv[0].uv16s.v, static_cast<s16>((4 * 2 + 2) * 4096));
    KyvRenderingUnits::Unregister(set);
    EXPECT_EQ(EngineTextureManager::FromHandle(own)->refcount, 1u);
    (void)EngineTextureManager::UnRegister_Texture(own);
}

// A custom control's unit draws its first fill with the texture its
// parameters name (full colour, the texture's material) as a unit does, and
// the unit's own fills stay as they were; an unknown name draws nothing.
TEST_F(KyvAuxRenderTest, ACustomControlDrawsItsFirstFillWithTheNamedTexture)
{
    u8* texels =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(16 * 16 * 2, "kyv test", 0, 32, 0));
    std::memset(texels, 0, 16 * 16 * 2);
    const long own =
        EngineTextureManager::Register_Texture("portrait", 16, 16, texels, nullptr, 5, 0, 0x40000, 1);
    EngineTexture* tex = EngineTextureManager::FromHandle(own);
    ASSERT_NE(tex, nullptr);
    tex->FirstMatUsesTexture = Mirel::Kyv::RegisterKyvTextureMaterial(own);
    ASSERT_GE(tex->FirstMatUsesTexture, 0);
    const KyvUnitHandle set =
        Set({{2, {Fill(0x10203080u).Rect(0, 0, 4, 4), Fill(0x10203080u).Rect(4, 4, 8, 8)}}}, "custom");
    const KyvUnitHandle unit = KyvRenderingUnits::Load(set, 2);
    const std::vector<u8> before(KyvRenderingUnits::Fills(unit).begin(),
                                 KyvRenderingUnits::Fills(unit).end());
    for (const char* unknown : {"tex=nothing", "portrait", "tex="})
        render->DrawCustomControl(unit, unknown);
    EXPECT_TRUE(sink.prims.empty());
    EXPECT_EQ(render->GetRenderLayer(), 0);
    render->DrawCustomControl(unit, "tex=portrait");
    ASSERT_EQ(sink.prims.size(), 2u);
    EXPECT_EQ(render->GetRenderLayer(), 1);
    EXPECT_EQ(Materials(), (std::vector<short>{tex->FirstMatUsesTexture, render->UntexturedMaterial()}));
    // Red, green and blue full (128 in the half range), alpha 0x80 -> 64.
    EXPECT_EQ(sink.prims[0].strips[0][0].colour.rgba32, PS2_To_GXColor(0x40808080u));
    const std::span<u8> after = KyvRenderingUnits::Fills(unit);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin(), before.end()));
    KyvRenderingUnits::Unregister(set);
    short material = tex->FirstMatUsesTexture;
    static_cast<void>(LayerManager::UnRegister_Material(material));
    tex->FirstMatUsesTexture = -1;
    long handle = own;
    (void)EngineTextureManager::UnRegister_Texture(handle);
}

TEST_F(KyvAuxRenderTest, TheColourRuleInTheHalfRangeConvention)
{
    struct Row
    {
        u32 fill, scale, translate, packed; // fill RGBA; the colour transform's words; 0xAABBGGRR
    };
    const Row rows[] = {
        {0xFF80FF80u, 0xFFFFFFFFu, 0, 0x40804080u},           // 255 -> 128, 128 -> 64
        {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x80000000u}, // addend 255 on alpha: opaque
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu, 0x80808080u}, // held at full
        {0xFF0000FFu, 0xFF000000u, 0, 0x80000000u},           // multipliers 0
    };
    for (const Row& r : rows)
    {
        sink.prims.clear();
        const KyvUnitHandle set = Set({{1, {Fill(r.fill).Rect(0, 0, 1, 1)}}});
        render->SetColourTransform(r.scale, r.translate);
        render->DrawUnit(KyvRenderingUnits::Load(set, 1), kNone);
        ASSERT_EQ(sink.prims.size(), 1u);
        EXPECT_EQ(sink.prims[0].strips[0][0].colour.rgba32, PS2_To_GXColor(r.packed)) << std::hex << r.fill;
        KyvRenderingUnits::Unregister(set);
    }
}

TEST_F(KyvAuxRenderTest, LayersAndMasksFollowTheDepthSequence)
{
    const KyvUnitHandle set =
        Set({{1, {Fill(0xFFFFFFFFu).Rect(0, 0, 1, 1)}},
             {2, {Fill(0xFFFFFFFFu).Rect(0, 0, 1, 1), Fill(0x00FF00FFu).Rect(0, 0, 1, 1)}}});
    const KyvUnitHandle one = KyvRenderingUnits::Load(set, 1), two = KyvRenderingUnits::Load(set, 2);
    render->ResetRenderLayer();   // the reset rectangle at layer -500
    render->DrawUnit(one, kNone); // layer 1
    render->DrawUnit(two, kAdd);  // background at 3, the shape at 1 (its second fill as usual), then 2
    render->DrawUnit(one, kNone); // masked: at 2, the layer stays
    render->DrawUnit(one, kAdd);  // a nested mask: no background, its usual material, then 3
    render->DrawUnit(one, kSubtract);
    render->DrawUnit(one, kSubtract); // layer 11
    render->DrawUnit(one, kSubtract); // unbalanced: the count stays at 0, layer 15
    render->DrawUnit(one, kNone);     // layer 16
    const short plain = render->UntexturedMaterial(), mask = render->MaskMaterial(),
                back = render->MaskBackgroundMaterial();
    EXPECT_EQ(Materials(), (std::vector<short>{mask, plain, back, mask, plain, plain, plain, plain}));
    EXPECT_EQ(Depths(), (std::vector<float>{Z(-500), Z(1), Z(3), Z(1), Z(1), Z(2), Z(2), Z(16)}));
    EXPECT_EQ(render->GetActiveMaskCount(), 0);
    EXPECT_EQ(render->GetRenderLayer(), 16);
}

TEST_F(KyvAuxRenderTest, TheStageIsAdaptedWhenTheTelevisionsAspectDiffers)
{
    // A rectangle across the stage's middle and a fill at its left edge, on a
    // 640 x 480 screen; y is never adapted.
    const struct
    {
        bool wideTelevision;
        float stageWidth, stageHeight;
        bool adapted;
        float scalar;
        float left, right; // the rectangle's screen x from a quarter to three quarters
    } rows[] = {
        {true, 1280, 720, false, 4.0f / 3.0f, 160, 480},                // stage units scale by 640 / 1280
        {false, 1280, 720, true, 4.0f / 3.0f, 106.666664f, 533.33331f}, // 4/3 (x - 80)
        {true, 640, 480, true, 0.75f, 200, 440},                        // 3/4 x + 80
        {false, 640, 480, false, 0.75f, 160, 480},
    };
    for (const auto& r : rows)
    {
        render->SetStageDimensions(r.stageWidth, r.stageHeight);
        render->SetWidescreenTelevision(r.wideTelevision);
        EXPECT_EQ(render->Is4x3In16x9Mode(), r.adapted) << r.wideTelevision << r.stageWidth;
        EXPECT_FLOAT_EQ(render->Get4x3In16x9XScalar(), r.scalar);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        render->SetVertexMatrix(identity);
        sink.prims.clear();
        render->DrawRect(r.stageWidth / 4, 0, 3 * r.stageWidth / 4, r.stageHeight, 0xFFFFFFFFu);
        const KyvUnitHandle set = Set({{1, {Fill(0xFFFFFFFFu).Rect(0, 0, 1, 1)}}});
        render->DrawUnit(KyvRenderingUnits::Load(set, 1), kNone);
        ASSERT_EQ(sink.prims.size(), 2u);
        const std::vector<PRIM_VERTEX>& rect = sink.prims[0].strips.at(0);
        EXPECT_FLOAT_EQ(rect[0].pos.xyz32.x, r.left) << r.wideTelevision << r.stageWidth;
        EXPECT_FLOAT_EQ(rect[2].pos.xyz32.x, r.right) << r.wideTelevision << r.stageWidth;
        EXPECT_FLOAT_EQ(rect[1].pos.xyz32.y, 480.0f);
        const float zero = r.adapted ? (r.scalar > 1.0f ? -4.0f / 3.0f * 80.0f : 80.0f) : 0.0f;
        EXPECT_FLOAT_EQ(sink.prims[1].strips.at(0)[0].pos.xyz32.x, zero);
        // Text takes the same matrix: its x row narrows or widens, y stays.
        EXPECT_FLOAT_EQ(render->VertexMatrix()[0], 640.0f / r.stageWidth * (r.adapted ? r.scalar : 1.0f));
        EXPECT_FLOAT_EQ(render->VertexMatrix()[3], 480.0f / r.stageHeight);
        KyvRenderingUnits::Unregister(set);
    }
    // The viewport takes the television's aspect from the screen's setting.
    const s32 before = Screen::m_TVAspectType;
    Screen::m_TVAspectType = Screen::eTVASPECT_16_9;
    render->SetScreenViewport();
    EXPECT_TRUE(render->Is4x3In16x9Mode()); // 640 x 480 stage
    Screen::m_TVAspectType = Screen::eTVASPECT_4_3;
    render->SetScreenViewport();
    EXPECT_FALSE(render->Is4x3In16x9Mode());
    Screen::m_TVAspectType = before;
}

TEST_F(KyvAuxRenderTest, DepthsPastTheNearestPlaneStayOnIt)
{
    render->UpdateRenderLayer(500);
    EXPECT_EQ(render->GetRenderLayerZ(), Z(500)); // 0
    render->UpdateRenderLayer(999);
    EXPECT_EQ(render->GetRenderLayerZ(), Z(1499));
    render->UpdateRenderLayer(100);
    EXPECT_EQ(render->GetRenderLayerZ(), -1.0f);
}

TEST_F(KyvAuxRenderTest, StripsOverFiftyVerticesSplitKeepingTheWinding)
{
    std::vector<KyvUnits::Point> points;
    for (int i = 0; i < 60; ++i)
        points.push_back({static_cast<float>(i / 2), static_cast<float>(i % 2)});
    const KyvUnitHandle set = Set({{1, {Fill(0xFFFFFFFFu).Strip(points)}}});
    render->DrawUnit(KyvRenderingUnits::Load(set, 1), kNone);
    ASSERT_EQ(sink.prims.size(), 1u);
    const auto& strips = sink.prims[0].strips;
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].size(), 50u);
    EXPECT_EQ(strips[1].size(), 12u);
    // The second strip starts at vertex 48 (even): its triangles turn as the
    // whole strip's did.
    for (u32 i = 0; i < 12; ++i)
    {
        EXPECT_EQ(strips[1][i].pos.xyz32.x, points[48 + i].first);
        EXPECT_EQ(strips[1][i].pos.xyz32.y, points[48 + i].second);
    }
}

TEST_F(KyvAuxRenderTest, AMaskShapesTexturedFillTakesACachedCloneAndTheSeventeenthEvictsTheFirst)
{
    std::vector<long> textures;
    std::vector<Unit> units;
    for (u32 i = 1; i <= 17; ++i)
    {
        const std::string name = std::to_string(i) + "_clones_KYV";
        textures.push_back(EngineTextureManager::Register_Texture(name.c_str(), 0xC0000));
        Fill f(0xFFFFFFFFu);
        f.texture = i;
        units.push_back({i, {f.Rect(0, 0, 1, 1)}});
    }
    const KyvUnitHandle set = Set(units, "clones");
    std::vector<short> sources;
    short firstClone = -1;
    for (u32 i = 1; i <= 17; ++i)
    {
        sink.prims.clear();
        render->DrawUnit(KyvRenderingUnits::Load(set, static_cast<s32>(i)), kAdd);
        render->DrawUnit(KyvRenderingUnits::Load(set, static_cast<s32>(i)), kSubtract);
        ASSERT_EQ(sink.prims.size(), 2u); // the background, then the shape
        const short source = EngineTextureManager::FromHandle(textures[i - 1])->FirstMatUsesTexture;
        sources.push_back(source);
        EXPECT_NE(sink.prims[1].material, source);
        EXPECT_EQ(render->FindClone(source), sink.prims[1].material);
        if (i == 1)
            firstClone = sink.prims[1].material;
    }
    EXPECT_EQ(render->FindClone(sources[0]), -1); // evicted
    EXPECT_GE(render->FindClone(sources[1]), 0);
    // An evicted clone that primitives of this frame still name stays whole
    // until the scene collects released materials, after its lists are written.
    EXPECT_NE(EngineMaterialManager::GetMaterial(firstClone), nullptr);
    EngineMaterialManager::GarbageCollect();
    EXPECT_EQ(EngineMaterialManager::GetMaterial(firstClone), nullptr);
    KyvRenderingUnits::Unregister(set);
    for (long& t : textures)
        (void)EngineTextureManager::UnRegister_Texture(t);
}

TEST_F(KyvAuxRenderTest, AnEmptyCloneSlotNamesNoMaterialAndAClonesNumberMayBeZero)
{
    // A clone of material 0 in the second slot is found past the empty first.
    const short clone =
        EngineMaterialManager::_Clone_Material(render->UntexturedMaterial(), 0, __FILE__, __LINE__);
    ASSERT_GE(clone, 0);
    render->AddClone(0, clone);
    EXPECT_EQ(render->FindClone(0), clone);
    EXPECT_EQ(render->FindClone(12345), -1);
    // A mask clone that took material number 0 (the ring holds it as its own)
    // draws the mask shape and is not made again.
    const long texture = EngineTextureManager::Register_Texture("9_zero_KYV", 0xC0000);
    Fill f(0xFFFFFFFFu);
    f.texture = 9;
    const KyvUnitHandle set = Set({{1, {f.Rect(0, 0, 1, 1)}}}, "zero");
    const KyvUnitHandle unit = KyvRenderingUnits::Load(set, 1);
    const short source = EngineTextureManager::FromHandle(texture)->FirstMatUsesTexture;
    EngineMaterial* zero = EngineMaterialManager::GetMaterial(0);
    ASSERT_NE(zero, nullptr);
    ++zero->refcount;
    render->AddClone(source, 0);
    const s32 registered = EngineMaterialManager::NumMaterialsRegistered;
    render->DrawUnit(unit, kAdd);
    ASSERT_EQ(sink.prims.size(), 2u); // the background, then the shape
    EXPECT_EQ(sink.prims[1].material, 0);
    EXPECT_EQ(EngineMaterialManager::NumMaterialsRegistered, registered);
    KyvRenderingUnits::Unregister(set);
    long t = texture;
    (void)EngineTextureManager::UnRegister_Texture(t);
}

TEST_F(KyvAuxRenderTest, DepthTestedClonesShareTheRingByMaterialAndTexture)
{
    const short source = render->UntexturedMaterial();
    const short depth = render->DepthTestedClone(source, 7);
    ASSERT_GE(depth, 0);
    EXPECT_NE(depth, source);
    EXPECT_EQ(render->DepthTestedClone(source, 7), depth); // made once
    EXPECT_EQ(render->FindClone(source), -1);              // not a mask clone
    const short other = render->DepthTestedClone(source, 8);
    EXPECT_NE(other, depth);
    EXPECT_EQ(render->DepthTestedClone(-1, 7), -1);
    // A mask clone of the same material is its own entry.
    const short mask = EngineMaterialManager::_Clone_Material(source, 0, __FILE__, __LINE__);
    ASSERT_GE(mask, 0);
    render->AddClone(source, mask);
    EXPECT_EQ(render->FindClone(source), mask);
    EXPECT_EQ(render->DepthTestedClone(source, 7), depth);
    // Sixteen newer entries evict the depth-tested clone: it is made again.
    for (short i = 0; i < static_cast<short>(KyvAuxRender::kCloneSlots); ++i)
        (void)render->DepthTestedClone(source, 100 + i);
    EXPECT_EQ(render->FindClone(source), -1);
    const short again = render->DepthTestedClone(source, 7);
    EXPECT_GE(again, 0);
}

TEST_F(KyvAuxRenderTest, AUnitSetIsRefusedWholeForEachFault)
{
    const std::vector<u8> good = KyvUnits::WriteUnits({{3, {Fill(0xFF0000FFu).Rect(0, 0, 4, 4)}}});
    // Offsets in the set: record 0 (index, size), fill at 8 (its size at 8,
    // its material at 48), the stream at 52.
    auto put32 = [](std::vector<u8>& b, size_t at, u32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<u8>(v >> (24 - 8 * i));
    };
    auto put16 = [](std::vector<u8>& b, size_t at, s16 v)
    {
        b[at] = static_cast<u8>(static_cast<u16>(v) >> 8);
        b[at + 1] = static_cast<u8>(v);
    };
    struct Row
    {
        const char* name;
        KyvUnitStatus status;
        std::vector<u8> bytes;
    };
    std::vector<Row> rows;
    auto row = [&](const char* name, KyvUnitStatus status, auto edit)
    {
        std::vector<u8> b = good;
        edit(b);
        rows.push_back({name, status, b});
    };
    const u32 size = static_cast<u32>(good.size());
    row("a record past its parent", KyvUnitStatus::RecordPastParent, [&](auto& b) { put32(b, 4, size + 1); });
    row("a record header cut short", KyvUnitStatus::RecordPastParent,
        [&](auto& b) { b.resize(b.size() + 5); });
    row("a fill past its unit", KyvUnitStatus::RecordPastParent, [&](auto& b) { put32(b, 8, size); });
    row("a fill under 44 bytes", KyvUnitStatus::FillTooShort, [&](auto& b) { put32(b, 8, 43); });
    row("an odd stream length", KyvUnitStatus::OddStream,
        [&](auto& b)
        {
            b.push_back(0);
            put32(b, 4, size + 1);
            put32(b, 8, size - 8 + 1);
        });
    row("counts past the record", KyvUnitStatus::CountsPastRecord, [&](auto& b) { put16(b, 52, 9); });
    row("a strip count of -32768", KyvUnitStatus::BadStripCount, [&](auto& b) { put16(b, 52, -32768); });
    row("an index above 65535", KyvUnitStatus::IndexTooLarge, [&](auto& b) { put32(b, 0, 65536); });
    row("a material id set", KyvUnitStatus::MaterialSet, [&](auto& b) { put32(b, 48, 5); });
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        TraceLines().clear();
        KyvUnitCheck check;
        EXPECT_EQ(KyvRenderingUnits::Register(r.bytes, "bad", &check), 0u);
        EXPECT_EQ(check.status, r.status);
        ASSERT_EQ(TraceLines().size(), 1u);
        EXPECT_NE(TraceLines()[0].find(Mirel::Kyv::KyvUnitStatusText(r.status)), std::string::npos);
    }
    EXPECT_EQ(KyvRenderingUnits::SetCount(), 0u);
    // The good set: its unit, no unit for other indices or an empty record.
    const std::vector<u8> withEmpty = KyvUnits::WriteUnits(
        {{3, {Fill(0xFF0000FFu).Rect(0, 0, 4, 4)}}, {5, {}}, {0, {Fill().Rect(0, 0, 1, 1)}}});
    const KyvUnitHandle set = KyvRenderingUnits::Register(withEmpty, "good");
    ASSERT_NE(set, 0u);
    EXPECT_NE(KyvRenderingUnits::Load(set, 3), 0u);
    EXPECT_NE(KyvRenderingUnits::Load(set, 0), 0u);
    for (const s32 none : {5, 4, -1, 70000})
        EXPECT_EQ(KyvRenderingUnits::Load(set, none), 0u) << none;
    EXPECT_EQ(KyvRenderingUnits::Load(set + 1, 3), 0u);
    render->DrawUnit(0, kNone);
    EXPECT_TRUE(sink.prims.empty());
}

TEST_F(KyvAuxRenderTest, AnUnknownMovieCompletesAsRefused)
{
    render.reset(); // the host makes its own
    ASSERT_TRUE(Mirel::Kyv::KyvUiHost::Start());
    Mirel::Kyv::KyvUiHost::Update(0);
    Mirel::Kyv::KyvUiHost::Load("nothing");
    Mirel::Kyv::KyvUiHost::Update(33);
    const KyvFilePtr file = GetTargetSim()->GetLoader()->findFile("nothing");
    Mirel::Kyv::KyvUiHost::Stop();
    bool named = false;
    for (const std::string& l : TraceLines())
        named = named || l == "movie \"nothing\" is not registered";
    EXPECT_TRUE(named);
    EXPECT_TRUE(!file || file->GetState() == KyvFile::Invalid);
}

// A movie the host has no memory to copy is refused whole, whichever of its
// two copies (the image first, then the constants) finds none: nothing of it
// is kept, the image's copy goes back to the heap, and its name stays free.
TEST_F(KyvAuxRenderTest, AMovieWithoutMemoryForItsCopyIsRefusedWhole)
{
    using Mirel::Kyv::KyvUiHost;
    const std::vector<u8> image(64, 1), consts(16, 2);
    const std::vector<u8> units = KyvUnits::WriteUnits({{0, {Fill().Rect(0, 0, 1, 1)}}});
    for (const u32 copiesMade : {0u, 1u})
    {
        // The block the image's copy would take, found first: after a refusal
        // it is free again only when the copy was freed. (Whichever block a
        // later request gets depends on what earlier tests left in the heap.)
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        void* probe = heap.Alloc(static_cast<u32>(image.size() + 4), "probe", 0, 32, 0);
        heap.Free(probe, 0);
        TraceLines().clear();
        KESTRA::GlobalAllocator::FailNextAllocations(1, copiesMade);
        EXPECT_FALSE(KyvUiHost::AddMovie("copied", image, consts, units)) << copiesMade;
        KESTRA::GlobalAllocator::FailNextAllocations(0);
        EXPECT_EQ(heap.GetHeap()->GetUsableSize(probe), -1) << copiesMade << ": the image's copy is kept";
        EXPECT_EQ(KyvRenderingUnits::SetCount(), 0u) << copiesMade;
        bool told = false;
        for (const std::string& l : TraceLines())
            told = told || l == "movie \"copied\" refused: no memory for its copy";
        EXPECT_TRUE(told) << copiesMade;
    }
    EXPECT_TRUE(KyvUiHost::AddMovie("copied", image, consts, units));
    EXPECT_EQ(KyvRenderingUnits::SetCount(), 1u);
    KyvUiHost::Stop();
    EXPECT_EQ(KyvRenderingUnits::SetCount(), 0u);
}

} // namespace
