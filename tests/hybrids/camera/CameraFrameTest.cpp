// The render camera drawn for real: a camera manager with two test shots, its
// simulation step run by the module pass, and the frame loop's view of the
// camera record the manager sent through the camera bridge, drawing one
// world-space quad from a test render module. Three pictures: the director's
// first shot looking straight at the quad, the cut to a second shot looking
// at it from above and to the side, and that shot under a type-2 shake that
// moves the camera and the point it looks at. The test runs in a process of
// its own and pins the second frame of each picture's commands and picture,
// the same on one and on eight rasteriser threads. TENURA_MODEL_PICTURES=DIR
// writes the pictures as DIR/camera_<name>.png; a picture that differs from
// its pin is written there too (or to the test's working folder). The ones
// looked at are in tests/hybrids/camera/pictures/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/loop/Clocks.h"
#include "foundation/modules/Module.h"
#include "foundation/modules/ModuleManager.h"
#include "hybrids/CameraManager.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/RenderHelpers.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/renderframework/FrameGoldenSupport.h"

namespace
{

using KESTRA::Clocks::eTIMELINE_INGAME;

constexpr u32 kStartTicks = 4000;
constexpr u32 kStepTicks = 160; // 1/25 s
// The quad: 2 × 2 units about the origin in the plane z = 0, its corners red
// at (-1, -1), green at (1, -1), blue at (1, 1) and white at (-1, 1).
constexpr f32 kHalf = 1.0f;
constexpr u32 kCorners[4] = {0x70101080, 0x10701080, 0x10107080, 0x70707080};
// The shake: magnitude 0.5 towards (0.6, 0.8, 0) (its draws), camera and
// target together, for longer than the test runs.
constexpr f32 kShake = 0.5f;
const f32 kDraws[3] = {0.6f, 0.8f, 0.0f};

struct Golden
{
    const char* name;
    u64 fifo;
    u64 picture;
};

// The commands are the same in all three: the camera reaches the picture
// through the view's matrices, which the commands load from memory.
constexpr u64 kFifo = 0xfafa2f677c73a066ull;
const Golden kStraight = {"straight", kFifo, 0x2de86c57d7650815ull};
const Golden kCut = {"cut", kFifo, 0x8a3615f8584a751full};
const Golden kShaken = {"shaken", kFifo, 0x338e7d37c6815561ull};
// Shown luma above this is the quad (black is 16).
constexpr int kLit = 30;

// The shake's draws, in turn.
f32 Draw()
{
    static u32 s_Next = 0;
    return kDraws[s_Next++ % 3];
}

class TestShot final : public CameraShotBase
{
public:
    TestShot(const char* name, const cVector& position)
    {
        Init(name, true);
        m_State.m_Position = position;
        m_State.m_TargetPosition.Set(0.0f, 0.0f, 0.0f, 0.0f);
        m_State.m_Fov = 60.0f;
        m_State.m_NearClipDistance = 0.5f;
        m_State.m_FarClipDistance = 100.0f;
    }
    CameraShotState& UpdateShotState() override { return m_State; }
};

// A render module drawing the quad through each view's render matrix.
class QuadModule final : public iModule
{
public:
    QuadModule()
    {
        const u32 noTexture = EngineMaterialManager::GetTextureSource().GetBuiltInHandle(
            IEngineMaterialTextureSource::kNoTexture);
        mMaterial =
            LayerManager::_Register_Material(static_cast<long>(noTexture), LayerManager::GROUP_DEFAULT_WORLD,
                                             0, 0x43414D51, 0, LayerManager::LT_OPAQUE, nullptr);
        EngineMaterialManager::SetTexturingEnable(mMaterial, false);
        EngineMaterialManager::SetAlphaMode(mMaterial, BLENDMODE_COPYRGB);
        EngineMaterialManager::SetZCompareEnable(mMaterial, false);
    }
    const char* GetpModuleName() const override { return "CameraFrameQuad"; }
    eCallResult Render(sRenderView& view, const cTime&) override
    {
        const f32 xs[4] = {-kHalf, kHalf, kHalf, -kHalf};
        const f32 ys[4] = {-kHalf, -kHalf, kHalf, kHalf};
        PRIM_VERTEX v[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            v[i].Set_XYZ_32(xs[i], ys[i], 0.0f);
            v[i].colour.rgba32 = kCorners[i];
        }
        PRIMITIVE_BUILDER builder;
        builder.Begin(0x0A, 0, PBT_DYNAMIC);
        builder.AddQuad(v);
        const unsigned long* quad = builder.End();
        const u64* matrix = AddFrameMatrix(view.mRenderMat);
        EXPECT_NE(quad, nullptr);
        EXPECT_NE(matrix, nullptr);
        if (quad == nullptr || matrix == nullptr)
            return eCALL_SUCCESS;
        Scene::PrimitiveParameters p;
        p.Init();
        p.matref1 = OSHostToConsole(matrix);
        p.flags = 0x20; // drawn from both sides
        p.prim = OSHostToConsole(quad);
        Scene::AddPrimitive(mMaterial, p);
        ++mDrawn;
        return eCALL_SUCCESS;
    }

    short mMaterial = -1;
    u32 mDrawn = 0;
};

// The framework, the camera manager after it (as the services make it), the
// shots and the quad.
struct Started
{
    Started()
    {
        EXPECT_NE(cPruvoModule::GetSingleton(), nullptr);
        // As the program orders them: the small-block heap's module starts
        // the heap again before the bridge puts its nodes there.
        static const char* const kOrder[] = {"TarskModule", "PruvoModule"};
        cModuleManager::GetMe()->SetNameOrder(kOrder, 2);
        FrameGolden::StartFramework();
        cModuleManager::GetMe()->SetActiveTimelineSource(&KESTRA::Clocks::m_ActiveTimeline);
        KESTRA::Clocks::Dispatcher::Detail::sSimRateSeconds = 0.04f;
        KESTRA::Clocks::m_TimeSpeedup = 1.0f;
        KESTRA::Clocks::m_ActiveTimeline = eTIMELINE_INGAME;
        CameraShake::SetRandomSource(&Draw);
    }
};

class CameraWorld
{
public:
    // The shots register once the manager's table is open.
    CameraWorld()
    {
        manager.Initialise();
        front = std::make_unique<TestShot>("Front", cVector(0.0f, 0.0f, -4.0f, 0.0f));
        above = std::make_unique<TestShot>("Above", cVector(3.0f, 3.0f, -3.0f, 0.0f));
    }

    // One simulation step of the module pass, and the render clock at the
    // step's game time (the frame shows the newest record as sent).
    void Step()
    {
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] += cTime(kStepTicks);
        cModuleManager::GetMe()->SimUpdate(KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME]);
        KESTRA::Clocks::m_GameRenderClock[eTIMELINE_INGAME] = KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME];
    }

    // One frame as the frame loop makes it, into a region over the screen.
    static u32 Frame()
    {
        (void)FrameGolden::BeginScreenFrame();
        cRenderFrameWork::GetMe()->Update();
        const u32 id = Scene::GetID();
        Scene::End(false);
        return id;
    }

    Started started;
    CameraManager manager;
    std::unique_ptr<TestShot> front;
    std::unique_ptr<TestShot> above;
    QuadModule quad;
};

// The second of two frames on the camera as it stands, against its pins.
FrameGolden::Picture Check(const Golden& g, u32 threads)
{
    FrameGolden::Fnv fnv;
    u32 id = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        GXHostSetRecorder(pass == 1 ? &FrameGolden::Record : nullptr, &fnv);
        id = CameraWorld::Frame();
        for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
            SceneTest::StepOneMillisecond();
    }
    GXHostSetRecorder(nullptr, nullptr);
    const FrameGolden::Picture p = FrameGolden::Shown(id);
    FrameGolden::ExpectPins(std::string("camera_") + g.name, threads, fnv.mHash, p, g.fifo, g.picture);
    return p;
}

// The first lit column of row y, from the left; the width when none.
u32 LeftEdge(const FrameGolden::Picture& p, u32 y)
{
    u32 x = 0;
    while (x < Screen::rmode->fbWidth && FrameGolden::ShadeAt(p, x, y).y <= kLit)
        ++x;
    return x;
}

} // namespace

TEST(CameraFrame, AShotACutAndAShakeMatchTheirPins)
{
    FrameGolden::InOwnProcess(
        []
        {
            CameraWorld world;
            CameraManager& manager = world.manager;
            CameraDirector& director = manager.GetDirector();
            SceneTest::Drawing drawing;
            for (u32 threads : {1u, 8u})
            {
                GXHostSetThreads(threads);
                // The director takes the shot switched on last.
                KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime(kStartTicks);
                director.Shutdown();
                world.above->SetOn(false);
                world.front->SetOn(true);
                world.front->SetOnTime(KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME]);
                world.Step();
                ASSERT_EQ(director.m_pCurrentShot, world.front.get());
                const u16 frontCamera = manager.GetShownBridgeCamera();
                // Seen straight on: the quad stands in the middle, a third of
                // the width.
                const FrameGolden::Picture straight = Check(kStraight, threads);
                EXPECT_GT(FrameGolden::ShadeAt(straight, 256, 224).y, kLit);
                EXPECT_GT(FrameGolden::ShadeAt(straight, 160, 110).y, kLit);
                EXPECT_LE(FrameGolden::ShadeAt(straight, 100, 224).y, kLit);

                // Its owner cuts to the second shot.
                world.above->SetOn(true);
                world.above->SetOnTime(KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME]);
                director.m_pCurrentShot = world.above.get();
                world.Step();
                EXPECT_NE(manager.GetShownBridgeCamera(), frontCamera) << "a cut flips the shown camera";
                // From above and to the side the quad narrows into a slant.
                const FrameGolden::Picture cut = Check(kCut, threads);
                EXPECT_LE(FrameGolden::ShadeAt(cut, 160, 110).y, kLit);
                EXPECT_GT(FrameGolden::ShadeAt(cut, 256, 224).y, kLit);

                director.GetShake().TriggerShake(2, 0.0f, cVector(0.0f, 0.0f, 0.0f, 0.0f), kShake, 100.0f,
                                                 1.0f, true);
                world.Step();
                EXPECT_TRUE(director.GetShake().IsActive());
                // The camera and the point it looks at move together: the
                // picture slides.
                const FrameGolden::Picture shaken = Check(kShaken, threads);
                EXPECT_GT(LeftEdge(shaken, 250), LeftEdge(cut, 250) + 10);
                EXPECT_GT(world.quad.mDrawn, 0u);
            }
            GXHostSetThreads(0);
        });
}
