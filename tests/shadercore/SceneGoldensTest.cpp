// Recorded goldens of whole frames: the command bytes the processor executes
// for a frame and the picture it leaves in the external frame buffer, for a
// cleared region, a grey one and a tinted one. The grey and tinted pictures are
// also held against regions cleared directly to the colour they should show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/FrameGoldenSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using FrameGolden::Fnv;
using FrameGolden::InOwnProcess;
using FrameGolden::Record;

void ShowOneFrame(unsigned long flags, unsigned long colour, unsigned long copyMask)
{
    ASSERT_TRUE(Scene::Begin());
    const long h = RenderRegionManager::Create("Main", 0, 0, 512, 448, flags, -1, 7, 48, 0, 0);
    RenderRegionManager::SetClearColour(h, colour);
    RenderRegionManager::SetCopyRGBA(h, copyMask);
    RenderRegionManager::SetActiveRenderRegion(h);
    const u32 id = Scene::GetID();
    Scene::End(false);
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    EXPECT_TRUE(Scene::IsComplete(id));
}

struct Frame
{
    u64 mFifoHash;
    u64 mPictureHash;
    std::vector<u8> mPicture;
};

// A 512 × 448 shown region cleared to `colour` (0xAABBGGRR), drawn for real
// and waited for until it is shown. Register words hold several settings, so
// a frame's commands carry what the frame before left in the fields it does
// not set: a grey and tinted frame, which sets them all, goes first.
Frame DrawFrame(unsigned long flags, unsigned long colour, unsigned long copyMask)
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    SceneTest::Drawing drawing;
    Fnv fnv;
    for (int pass = 0; pass < 2; ++pass)
    {
        GXHostSetRecorder(pass == 1 ? &Record : nullptr, &fnv);
        if (pass == 0)
        {
            ShowOneFrame(0x196, 0x80808080, 0x80808080);
        }
        else
        {
            ShowOneFrame(flags, colour, copyMask);
        }
    }
    GXHostSetRecorder(nullptr, nullptr);
    (void)GXHostPeekColour(0, 0); // waits for every queued draw and copy
    const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
    Frame f;
    f.mFifoHash = fnv.mHash;
    f.mPicture.assign(picture, picture + Screen::current_fbSize);
    f.mPictureHash =
        VIHostHashPicture(picture, Screen::current_fbSize, Screen::rmode->fbWidth, Screen::rmode->xfbHeight);
    return f;
}

// Largest difference of two pictures, byte by byte.
int MaxDifference(const std::vector<u8>& a, const std::vector<u8>& b)
{
    int most = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        most = d > most ? d : most;
    }
    return most;
}

constexpr unsigned long kShownCleared = 0x16; // shown, colour and depth cleared
constexpr unsigned long kUntinted = 0x80808080;
constexpr unsigned long kColour = 0x804080C0; // red 0xC0, green 0x80, blue 0x40

TEST(SceneGoldens, AnEmptyFrameWithOneClearedRegion)
{
    InOwnProcess(
        []
        {
            const Frame f = DrawFrame(kShownCleared, kColour, kUntinted);
            EXPECT_EQ(f.mFifoHash, 0x9778301db58bb937ull);
            EXPECT_EQ(f.mPictureHash, 0x684175552fbe764eull);
            // The same frame again gives the same bytes.
            EXPECT_EQ(DrawFrame(kShownCleared, kColour, kUntinted).mPictureHash, f.mPictureHash);
        });
}

TEST(SceneGoldens, AGreyRegionShowsTheAverageOfItsChannels)
{
    InOwnProcess(
        []
        {
            const Frame grey = DrawFrame(kShownCleared | 0x80, kColour, kUntinted);
            EXPECT_EQ(grey.mFifoHash, 0xcada89a0d38cc8beull);
            EXPECT_EQ(grey.mPictureHash, 0x290e21fc8790764eull);
            // (0xC0 + 0x80 + 0x40) / 3 = 0x80 in every channel.
            const Frame direct = DrawFrame(kShownCleared, 0x80808080, kUntinted);
            EXPECT_LE(MaxDifference(grey.mPicture, direct.mPicture), 2);
            EXPECT_GT(MaxDifference(grey.mPicture, DrawFrame(kShownCleared, kColour, kUntinted).mPicture),
                      16);
        });
}

TEST(SceneGoldens, ATintedRegionIsScaledByItsCopyColour)
{
    InOwnProcess(
        []
        {
            // Red kept, green halved, blue gone.
            const Frame tinted = DrawFrame(kShownCleared, kColour, 0x80004080);
            EXPECT_EQ(tinted.mFifoHash, 0xf2ce897bdd04f62cull);
            EXPECT_EQ(tinted.mPictureHash, 0xdc1122b6e97e764eull);
            const Frame direct = DrawFrame(kShownCleared, 0x800040C0, kUntinted);
            EXPECT_LE(MaxDifference(tinted.mPicture, direct.mPicture), 2);
            // Flag 0x100 tints with the untinted mask: the picture stays as it was.
            const Frame forced = DrawFrame(kShownCleared | 0x100, kColour, kUntinted);
            EXPECT_LE(MaxDifference(forced.mPicture, DrawFrame(kShownCleared, kColour, kUntinted).mPicture),
                      2);
        });
}

// A lit quad under a perspective projection, the first record of its region:
// the picture of the shown region "Main", made first (region 0) or after a
// small region of its own (region 1).
std::vector<u8> LitPerspectiveFrame(bool mainFirst)
{
    SceneTest::Drawing drawing;
    EXPECT_TRUE(Scene::Begin());
    if (!mainFirst)
    {
        const long before = RenderRegionManager::Create("before", 0, 0, 64, 64, 0x6, -1, 7, 48, 64, 64);
        EXPECT_EQ(before, 0);
    }
    const long h = RenderRegionManager::Create("Main", 0, 0, 512, 448, kShownCleared, -1, 7, 48, 512, 448);
    EXPECT_EQ(h, mainFirst ? 0 : 1);
    RenderRegionManager::SetClearColour(h, 0x80402010);
    RenderRegionManager::SetActiveRenderRegion(h);
    (void)RenderRegionManager::SetPerspectiveProjection(h, 60.0f, 512.0f / 448.0f, 0, 0, 1.0f, 100.0f);
    static short s_Material = -1;
    if (s_Material < 0)
    {
        s_Material = EngineMaterialManager::_Register_Material(0x1000, 2, 0, 2, "lit");
        EngineMaterialManager::SetTexturingEnable(s_Material, false);
        EngineMaterialManager::SetZCompareEnable(s_Material, false);
    }
    // Normals leaning left at the left edge and right at the right edge, lit
    // from the front right: the quad shades across.
    PRIM_VERTEX v[4] = {};
    const f32 xs[4] = {-1.5f, -1.5f, 1.5f, 1.5f}, ys[4] = {1.0f, -1.0f, 1.0f, -1.0f};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(xs[i], ys[i], 4.0f);
        v[i].Set_Normal(static_cast<s8>(xs[i] < 0 ? -40 : 40), 0, 50);
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(PRIMFMT_POS_F32 | PRIMFMT_NORMAL, 0, PBT_DYNAMIC);
    builder.AddStrip(4, v);
    const unsigned long* quad = builder.End();
    EXPECT_NE(quad, nullptr);
    cSceneLights l;
    l.Begin();
    l.m_SoftDiffuse = 0.0f;
    l.m_AmbientColour = cVector(0.25f, 0.25f, 0.25f, 1.0f);
    l.m_NumDirectionalLights = 1;
    l.m_DirectionalLight[0] = {cVector(0.75f, 0.75f, 0.75f, 1.0f), cVector(0.6f, 0, 0.8f)};
    const u8* lights = Scene::Add_Lights(l, 1.0f);
    EXPECT_NE(lights, nullptr);
    const f32 identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Scene::PrimitiveParameters p;
    p.Init();
    p.matref1 = OSHostToConsole(Scene::Add_Matrix(identity));
    p.flags = 0x34; // lit, no culling, no clipping
    p.prim = OSHostToConsole(quad);
    p.litref1 = OSHostToConsole(lights);
    Scene::AddPrimitive(s_Material, p);
    const u32 id = Scene::GetID();
    Scene::End(false);
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    (void)GXHostPeekColour(0, 0);
    const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
    return std::vector<u8>(picture, picture + Screen::current_fbSize);
}

TEST(SceneGoldens, ALitPerspectiveSceneInRegionZeroDrawsAsInRegionOne)
{
    InOwnProcess(
        []
        {
            SceneTest::StartScene();
            Scene::WaitRender(true);
            const std::vector<u8> second = LitPerspectiveFrame(false);
            const std::vector<u8> first = LitPerspectiveFrame(true);
            EXPECT_EQ(MaxDifference(first, second), 0);
            // The quad is there: the picture is not the cleared region alone.
            const Frame cleared = DrawFrame(kShownCleared, 0x80402010, kUntinted);
            EXPECT_GT(MaxDifference(first, cleared.mPicture), 32);
            if (const char* dir = std::getenv("TENURA_FRAME_PICTURES"))
            {
                VIHostWritePng((std::string(dir) + "/lit-region0.png").c_str(), first.data(),
                               Screen::rmode->fbWidth, Screen::rmode->xfbHeight);
            }
        });
}

} // namespace
