// The main loop's own frame set-up drawn for real: the render step's region,
// its multisample surfaces and resolve at each anti-aliasing mode, with a clear
// colour and a quad of the world group, pinned by the shown pictures. Each
// runs in a process of its own (FrameGolden::InOwnProcess).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/events/EventHandler.h"
#include "foundation/events/FrameworkMessages.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "startup/MainLoop.h"
#include "tests/renderframework/FrameGoldenSupport.h"

namespace
{
using namespace QXS;

constexpr u32 kClear = 0x80604020;  // 0xAABBGGRR: red 0x20, green 0x40, blue 0x60
constexpr u32 kQuad = 0x60207080;   // 0xRRGGBBAA, shown doubled: red 0xC0, green 0x40, blue 0xE0
constexpr u32 kQuad3D = 0x70601080; // shown: red 0xE0, green 0xC0, blue 0x20
constexpr f32 kX0 = 200, kY0 = 150; // the 2D quad in the region's 800 × 450 units
constexpr f32 kX1 = 600, kY1 = 350;
// A second 2D quad in the lower half, which two tiles draw once each half.
constexpr u32 kLowQuad = 0x20706080; // shown: red 0x40, green 0xE0, blue 0xC0
constexpr f32 kLx0 = 640, kLy0 = 300, kLx1 = 760, kLy1 = 420;
// The 3D quad: 5 units ahead of the camera under a 60° perspective of 16:9,
// which shows it in the top left corner, (40, 22)-(160, 112) of 800 × 450.
constexpr f32 kFov = 60, kAspect = 16.0f / 9.0f, kDistance = 5;
constexpr f32 kSx0 = 40, kSy0 = 22, kSx1 = 160, kSy1 = 112;

// A quad of one colour from a primitive builder: float positions, RGBA8 colours.
const unsigned long* Quad(const f32 (&xs)[4], const f32 (&ys)[4], f32 z, u32 rgba)
{
    PRIM_VERTEX v[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], z);
        v[i].colour.rgba32 = rgba;
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(0x0A, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    return builder.End();
}

// A point of the screen (800 × 450 units) at the 3D quad's distance.
f32 ViewX(f32 sx)
{
    const f32 t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    return (sx / 400.0f - 1.0f) * kAspect * t * kDistance;
}
f32 ViewY(f32 sy)
{
    const f32 t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    return (1.0f - sy / 225.0f) * t * kDistance;
}

// What the scene's users draw inside a render step: the region's clear colour
// and, on a world-group material, two screen-space quads (one in the lower
// half) and a quad under the region's perspective projection, the first 3D
// record of region 0.
class WorldQuads final : public CEventHandler
{
public:
    WorldQuads()
    {
        const u32 noTexture = EngineMaterialManager::GetTextureSource().GetBuiltInHandle(
            IEngineMaterialTextureSource::kNoTexture);
        mMaterial =
            LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_WORLD,
                                             0, 0x51554144, 0, LayerManager::LT_OPAQUE, nullptr);
        EngineMaterialManager::SetTexturingEnable(mMaterial, false);
        EngineMaterialManager::SetAlphaMode(mMaterial, BLENDMODE_COPYRGB);
        EngineMaterialManager::SetZCompareEnable(mMaterial, false);
        LinkMsg(iMsgDoRender, kFormatCamera, 0x100);
    }
    void HandleEvents(CMsg& msg) override
    {
        if (!msg.Is(iMsgDoRender))
        {
            return;
        }
        const long region = RenderRegionManager::active_RenderRegion;
        RenderRegionManager::SetClearColour(region, kClear);
        (void)RenderRegionManager::SetPerspectiveProjection(region, kFov, kAspect, 0, 0, 1.0f, 100.0f);
        const unsigned long* flat = Quad({kX0, kX1, kX1, kX0}, {kY1, kY1, kY0, kY0}, -1.0f, kQuad);
        const unsigned long* deep =
            Quad({ViewX(kSx0), ViewX(kSx1), ViewX(kSx1), ViewX(kSx0)},
                 {ViewY(kSy1), ViewY(kSy1), ViewY(kSy0), ViewY(kSy0)}, kDistance, kQuad3D);
        const unsigned long* low = Quad({kLx0, kLx1, kLx1, kLx0}, {kLy1, kLy1, kLy0, kLy0}, -1.0f, kLowQuad);
        ASSERT_NE(flat, nullptr);
        ASSERT_NE(deep, nullptr);
        ASSERT_NE(low, nullptr);
        const f32 identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        Scene::PrimitiveParameters p;
        p.Init();
        p.matref1 = OSHostToConsole(Scene::Add_Matrix(identity));
        p.flags = 0x30; // no culling, no clipping
        p.prim = OSHostToConsole(deep);
        Scene::AddPrimitive(mMaterial, p);
        Scene::Add2DPrimitive(mMaterial, flat, 0x8030);
        Scene::Add2DPrimitive(mMaterial, low, 0x8030);
    }
    short mMaterial = -1;
};

// The program's render step as its loop runs it, in a process that has the
// scene, the layers and the messages it needs.
void StartRenderStep()
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    // The resolve's textures are the texture manager's: materials see them.
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    LayerManager::Init();
    CEventHandler::Open(0, 0);
    MainLoop::Render::Open();
}

// The picture of a render step at an anti-aliasing mode (after one step at
// the mode, which rebuilds the surfaces).
FrameGolden::Picture StepAt(s32 mode)
{
    Scene::s_AntiAlias = mode;
    SceneTest::Drawing drawing;
    MainLoop::Render::Poll();
    const u32 id = Scene::GetID();
    MainLoop::Render::Poll();
    return FrameGolden::Shown(id);
}

using FrameGolden::Shade;
Shade At(const FrameGolden::Picture& p, u32 x, u32 y)
{
    return FrameGolden::ShadeAt(p, x, y);
}

// The largest difference between two pictures over a grid of points that
// lie clear of the quads' edges (8 units or more).
int InsideAndOutside(const FrameGolden::Picture& a, const FrameGolden::Picture& b)
{
    const f32 sx = static_cast<f32>(Screen::current_ScreenWidth) / 800.0f;
    const f32 sy = static_cast<f32>(Screen::current_ScreenHeight) / 450.0f;
    int most = 0;
    for (u32 y = 4; y + 4 < static_cast<u32>(Screen::current_ScreenHeight); y += 12)
    {
        for (u32 x = 4; x + 4 < static_cast<u32>(Screen::current_ScreenWidth); x += 12)
        {
            const f32 vx = static_cast<f32>(x) / sx, vy = static_cast<f32>(y) / sy;
            bool nearEdge = false;
            for (const f32 ex : {kX0, kX1, kSx0, kSx1, kLx0, kLx1})
            {
                nearEdge = nearEdge || std::abs(vx - ex) < 8 / sx;
            }
            for (const f32 ey : {kY0, kY1, kSy0, kSy1, kLy0, kLy1})
            {
                nearEdge = nearEdge || std::abs(vy - ey) < 8 / sy;
            }
            if (nearEdge)
            {
                continue;
            }
            const Shade s = At(a, x, y), t = At(b, x, y);
            most = std::max({most, std::abs(s.y - t.y), std::abs(s.cb - t.cb), std::abs(s.cr - t.cr)});
        }
    }
    return most;
}

TEST(MainLoopFrames, TheRenderStepShowsTheClearColourAndTheQuadAtEveryAntiAliasing)
{
    FrameGolden::InOwnProcess(
        []
        {
            StartRenderStep();
            WorldQuads quads;
            ASSERT_GE(quads.mMaterial, 0);
            const FrameGolden::Picture none = StepAt(Scene::ANTIALIAS_NONE);
            const FrameGolden::Picture two = StepAt(Scene::ANTIALIAS_MSAA_2X);
            const FrameGolden::Picture four = StepAt(Scene::ANTIALIAS_MSAA_4X);
            if (const char* dir = std::getenv("TENURA_FRAME_PICTURES"))
            {
                const u32 w = Screen::rmode->fbWidth, h = Screen::rmode->xfbHeight;
                VIHostWritePng((std::string(dir) + "/mainloop-aa0.png").c_str(), none.mBytes.data(), w, h);
                VIHostWritePng((std::string(dir) + "/mainloop-aa2.png").c_str(), two.mBytes.data(), w, h);
                VIHostWritePng((std::string(dir) + "/mainloop-aa4.png").c_str(), four.mBytes.data(), w, h);
            }
            // The clear colour around the quads, each quad's colour inside it.
            const f32 sx = static_cast<f32>(Screen::current_ScreenWidth) / 800.0f;
            const f32 sy = static_cast<f32>(Screen::current_ScreenHeight) / 450.0f;
            const Shade clear = At(none, 8, 8);
            const Shade inside = At(none, static_cast<u32>(400 * sx), static_cast<u32>(250 * sy));
            EXPECT_NEAR(clear.y, 16 + (0.257 * 0x20 + 0.504 * 0x40 + 0.098 * 0x60), 1.5);
            EXPECT_NEAR(inside.y, 16 + (0.257 * 0xC0 + 0.504 * 0x40 + 0.098 * 0xE0), 1.5);
            const Shade deep = At(none, static_cast<u32>(100 * sx), static_cast<u32>(67 * sy));
            EXPECT_NEAR(deep.y, 16 + (0.257 * 0xE0 + 0.504 * 0xC0 + 0.098 * 0x20), 1.5);
            const Shade low = At(none, static_cast<u32>(700 * sx), static_cast<u32>(360 * sy));
            EXPECT_NEAR(low.y, 16 + (0.257 * 0x40 + 0.504 * 0xE0 + 0.098 * 0xC0), 1.5);
            // The same picture in every mode, away from the quad's edges.
            EXPECT_LE(InsideAndOutside(none, two), 2);
            EXPECT_LE(InsideAndOutside(none, four), 2);
            EXPECT_EQ(none.mHash, 0xb09eb5ff3375c56eull);
            EXPECT_EQ(two.mHash, 0x43c865beba89b04eull);
            EXPECT_EQ(four.mHash, 0xf93312d8d3e915ceull);
            if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
            {
                std::printf(
                    "golden aa0 %#llx aa2 %#llx aa4 %#llx\n", static_cast<unsigned long long>(none.mHash),
                    static_cast<unsigned long long>(two.mHash), static_cast<unsigned long long>(four.mHash));
            }
        });
}

} // namespace
