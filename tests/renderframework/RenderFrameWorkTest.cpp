#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/events/EventHandler.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/modules/Module.h"
#include "foundation/modules/ModuleManager.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "renderframework/CameraMan.h"
#include "renderframework/HeapManager.h"
#include "renderframework/Lights.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Vraners/VranerModule.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "streaming/PlatformResource.h"
#include "tests/renderframework/FrameGoldenSupport.h"

#include "renderframework/RenderFrameWork.h"

namespace
{

int s_AssetListInits = 0;

void CountAssetListInit()
{
    ++s_AssetListInits;
}

// Installed before any test runs: whichever test starts the framework first
// empties the list.
const bool s_HookInstalled = []
{
    cRenderFrameWork::SetAssetListInit(&CountAssetListInit);
    return true;
}();

TEST(RenderFrameWork, EngineInitPutsTheResourceContextBackToZero)
{
    PlatformResource::SetCurrentContext(7);
    cRenderFrameWork::GetMe()->EngineInit();
    EXPECT_EQ(PlatformResource::GetCurrentContext(), 0u);
    EXPECT_EQ(cRenderFrameWork::GetMe()->GetColourScale().w, 1.0f);
}

TEST(RenderFrameWork, AppInitEmptiesTheAssetListOnce)
{
    ASSERT_TRUE(s_HookInstalled);
    EXPECT_TRUE(cRenderFrameWork::GetMe()->AppInit(0, nullptr));
    EXPECT_EQ(s_AssetListInits, 1);
    EXPECT_TRUE(cRenderFrameWork::GetMe()->AppInit(0, nullptr)); // the start-up runs once
    EXPECT_EQ(s_AssetListInits, 1);
    cRenderFrameWork::SetAssetListInit(nullptr);
}

} // namespace

namespace
{

// Records the framework's render calls.
class RecordingModule final : public iModule
{
public:
    const char* GetpModuleName() const override { return "RecordingModule"; }
    eCallResult RenderUpdate(sRenderScene& scene, const cTime&) override
    {
        mViewCount = scene.mViewCount;
        ++mRenderUpdates;
        return eCALL_SUCCESS;
    }
    eCallResult Render(sRenderView& view, const cTime&) override
    {
        mViewIds.push_back(view.mViewID);
        return eCALL_SUCCESS;
    }
    u32 mViewCount = 0;
    int mRenderUpdates = 0;
    std::vector<long> mViewIds;
};

class FrameLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        framework->AppInit(0, nullptr);
        CameraMan::AppInit();
        RenderRegionManager::SetActiveRenderRegion(
            RenderRegionManager::Create("frameloop", 0, 0, 640, 480, 0x16, -1, 7, 48, 800, 450));
    }
    void TearDown() override
    {
        for (cRenderViewPort* v : extra)
        {
            framework->ViewPortDestroy(v);
        }
    }
    cRenderViewPort* AddViewPort(u32 id, u32 flags = 0)
    {
        cRenderViewPort* v = framework->ViewPortCreate();
        EXPECT_NE(v, nullptr);
        v->mViewID = id;
        v->mViewType = RENDERVIEW_PRESENTATIONFULL;
        v->mFlags |= flags;
        extra.push_back(v);
        return v;
    }
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    std::vector<cRenderViewPort*> extra;
};

TEST_F(FrameLoop, TheMainViewportIsOneFullViewWithTheFallbackCamera)
{
    EXPECT_EQ(RENDERVIEW_FULL, 1);
    cRenderViewPort* main = framework->GetMainViewPort();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->mViewType, RENDERVIEW_FULL);
    EXPECT_EQ(main->mFlags, cRenderViewPort::kInUse);
    EXPECT_EQ(cRenderFrameWork::TelevisionAspect(0), 1.3333334f);
    EXPECT_EQ(cRenderFrameWork::TelevisionAspect(1), 1.7777778f);
    EXPECT_EQ(framework->GetRenderAspect(), framework->GetDisplayAspect());

    RecordingModule module;
    const u32 shadowFrames = ShadowRender::GetFramesBegun();
    cLights::has_changed = true;
    cVranerModule::SetVranerTime(cTime::FromMs(123456));
    framework->Update();
    // The later renderers' hooks: the animated materials get the view's time,
    // the lights' change flag is cleared after the frame.
    EXPECT_EQ(cVranerModule::GetVranerTime().m_Ticks, framework->GetScene().mViews[0].mTime.m_Ticks);
    EXPECT_FALSE(cLights::has_changed);
    // quirk: the frame counters, the display statistics and the loading flag
    // never move.
    const cRenderFrameWork::FrameStatistics stats = framework->GetFrameStatistics();
    EXPECT_EQ(stats.frames + stats.frameOuts + stats.vblCountLast + stats.vblDropCount + stats.vblFirstCount +
                  stats.updates + stats.vblDisplayEnable,
              0u);
    EXPECT_FALSE(stats.loading);
    EXPECT_EQ(ShadowRender::GetFramesBegun(), shadowFrames + 1);
    EXPECT_EQ(module.mRenderUpdates, 1);
    ASSERT_EQ(module.mViewCount, 1u);
    const sRenderView& view = framework->GetScene().mViews[0];
    EXPECT_EQ(view.mViewType, RENDERVIEW_FULL);
    EXPECT_EQ(view.mRegionHandle, RenderRegionManager::active_RenderRegion);
    // No camera selected: at the origin, along +z, a 90-degree field.
    // quirk: the record's FovV is the full horizontal angle, so the view's
    // half angle is 45 degrees.
    EXPECT_EQ(view.mCam.mPos.x, 0.0f);
    EXPECT_EQ(view.mCam.mDir.z, 1.0f);
    EXPECT_FLOAT_EQ(view.mCam.mHfov, 0.785398163f);
    EXPECT_EQ(view.mCam.mNear, 0.25f);
    EXPECT_EQ(view.mCam.mFar, 16383.0f);
    EXPECT_FLOAT_EQ(view.mCam.mLodScale, 1.2f);
    EXPECT_EQ(view.mCam.mBlurFactor, 0.0f);
    EXPECT_EQ(view.mWorldIndex, 0u);
    const cMatrix cull = view.mCam.mView * view.mCam.BuildProjMat(1.0f, 1.0f);
    EXPECT_EQ(view.mCullMat.za.z, cull.za.z);
    EXPECT_EQ(view.mCullScisMat.wa.z, cull.wa.z);
}

TEST_F(FrameLoop, EachViewSetsItsRegionsProjectionCopyColourAndCullingMatrices)
{
    framework->SetColourScale(cVector(0.5f, 1.0f, 2.0f, -1.0f));
    Scene::shaderTime = -1.0f;
    framework->Update();
    framework->SetColourScale(cVector(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Scene::shaderTime, framework->GetGameTime().GetTimeSeconds());
    const sRenderView& view = framework->GetScene().mViews[0];
    const long r = view.mRegionHandle;
    const RenderRegion* region = RenderRegionManager::GetRegion(r);
    ASSERT_NE(region, nullptr);
    // 128 × each component, clamped, red in the low byte.
    EXPECT_EQ(region->RenderCopyTarget_rgba, 0x00FF8040u);
    // The region's perspective: the camera's full vertical angle and aspect.
    EXPECT_EQ(RenderRegionManager::ProjectionMatrixType[r], 1u);
    const float t = std::tan(view.mCam.mVfov);
    EXPECT_NEAR(view.mProjMat.ya.y, 1.0f / t, 1e-4f);
    EXPECT_NEAR(view.mProjMat.xa.x, 1.0f / (view.mCam.mAspect * t), 1e-4f);
    EXPECT_EQ(view.mProjMat.za.w, 1.0f);
    EXPECT_EQ(RenderRegionManager::ProjectionMatrix[r][3][2], -1.0f);
    const cMatrix viewProj = view.mCam.mView * view.mProjMat;
    EXPECT_EQ(view.mViewProjMat.wa.z, viewProj.wa.z);
    // Culling: the view matrix and the camera's own projection.
    EXPECT_EQ(RenderRegionManager::RenderViewProj[r][3][2], view.mRenderMat.wa.z);
    EXPECT_EQ(RenderRegionManager::ScreenCull[r][2][2], view.mCullMat.za.z);
    EXPECT_EQ(RenderRegionManager::ScissorCull[r][3][2], view.mCullScisMat.wa.z);
    EXPECT_EQ(view.mRenderMatRef, nullptr); // no scene frame open

    // A camera record asking for an orthographic view gets the region's.
    sRenderView copy = view;
    framework->ViewInit(copy, ORTHOGRAPHIC);
    EXPECT_EQ(RenderRegionManager::ProjectionMatrixType[r], 0u);
    EXPECT_FLOAT_EQ(copy.mProjMat.xa.x, 2.0f / 640.0f); // over the region's virtual width
    EXPECT_EQ(RenderRegionManager::active_RenderRegion, r);
}

TEST_F(FrameLoop, ViewsComeFromTheFirstEightActiveViewportsAndRenderLastFirst)
{
    RecordingModule module;
    AddViewPort(1);
    AddViewPort(2, cRenderViewPort::kSkipped);
    AddViewPort(3);
    framework->Update();
    EXPECT_EQ(module.mViewCount, 3u);
    EXPECT_EQ(module.mViewIds, (std::vector<long>{3, 1, 0}));
    EXPECT_EQ(framework->GetScene().mViews[1].mViewType, RENDERVIEW_PRESENTATIONFULL);

    // An own region that cannot be made (no name) builds no view.
    AddViewPort(4, cRenderViewPort::kOwnRegion);
    module.mViewIds.clear();
    framework->Update();
    EXPECT_EQ(module.mViewIds, (std::vector<long>{3, 1, 0}));

    for (u32 id = 5; id < 12; ++id)
    {
        AddViewPort(id);
    }
    module.mViewIds.clear();
    framework->Update();
    EXPECT_EQ(module.mViewCount, 8u);
    EXPECT_EQ(module.mViewIds, (std::vector<long>{9, 8, 7, 6, 5, 3, 1, 0}));
}

int g_DumpWrites = 0;
int g_DumpFinishes = 0;
void CountDumpWrite(const char*, int)
{
    ++g_DumpWrites;
}
void CountDumpFinish()
{
    ++g_DumpFinishes;
}

TEST_F(FrameLoop, APostedScreenDumpIsWrittenAtTheStartOfTheNextUpdate)
{
    EXPECT_FALSE(framework->RequestScreenDump(""));
    EXPECT_FALSE(framework->RequestScreenDump(std::string(128, 'a').c_str()));
    EXPECT_FALSE(framework->RequestScreenDump(&CountDumpWrite, nullptr));

    // A folder that does not exist: the failed dump is reported once, one
    // update after the update it was posted in.
    const std::string path = ::testing::TempDir() + "/no-such-folder/screen.png";
    framework->Update();
    ASSERT_TRUE(framework->RequestScreenDump(path.c_str()));
    const long posted = framework->GetScreenDumpBuffer();
    EXPECT_TRUE(framework->GetScreenDump(posted).mActive);
    std::string reports[3];
    for (std::string& report : reports)
    {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        framework->Update();
        report = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(reports[0].find("Error dumping"), std::string::npos);
    EXPECT_NE(reports[1].find("Error dumping screen to " + path + "\n"), std::string::npos) << reports[1];
    EXPECT_EQ(reports[2].find("Error dumping"), std::string::npos);
    EXPECT_FALSE(framework->GetScreenDump(posted).mActive);
    EXPECT_STREQ(framework->GetScreenDump(posted).mPath, "");

    // A writer is served at the next update and its finish hook called once;
    // the writer gets the picture when one was shown.
    g_DumpWrites = g_DumpFinishes = 0;
    ASSERT_TRUE(framework->RequestScreenDump(&CountDumpWrite, &CountDumpFinish));
    framework->Update();
    framework->Update();
    EXPECT_EQ(g_DumpFinishes, 1);
    EXPECT_EQ(g_DumpWrites, VIHostGetLastFrame().mFrame != 0 ? 1 : 0);
}

TEST_F(FrameLoop, ViewportsAreTakenLowestFirstAndRunOut)
{
    std::vector<cRenderViewPort*> taken;
    while (cRenderViewPort* v = framework->ViewPortCreate())
    {
        taken.push_back(v);
    }
    EXPECT_EQ(taken.size(), cRenderFrameWork::kViewPortCount - 1); // the main viewport holds slot 0
    framework->ViewPortDestroy(taken[2]);
    framework->ViewPortDestroy(nullptr);
    EXPECT_EQ(framework->ViewPortCreate(), taken[2]);
    EXPECT_EQ(taken[2]->mRegionWidth, 256);
    EXPECT_EQ(taken[2]->mRegionHeight, 128);
    for (cRenderViewPort* v : taken)
    {
        framework->ViewPortDestroy(v);
    }
}

TEST_F(FrameLoop, LetterboxOnAFourByThreeDisplay)
{
    ASSERT_EQ(framework->GetDisplayAspect(), cRenderFrameWork::dASPECT_NORMAL);
    const long parent =
        RenderRegionManager::Create("letterboxparent", 0, 0, 640, 480, 0x36, -1, 6, 48, 800, 450);
    ASSERT_GE(parent, 0);
    long offset = 0;
    long height = 0;
    const long box = framework->Get4x3LetterboxRegion(parent, &offset, &height);
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(box);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->m_Name, "fullscreen4x3letterboxed");
    EXPECT_EQ(r->y, 60);
    EXPECT_EQ(r->Height, 360);
    EXPECT_EQ(r->Width, 640);
    EXPECT_EQ(r->m_dFlags, 0x21u);
    EXPECT_EQ(r->parent_region, &RenderRegionManager::RenderRegionList[parent]);
    EXPECT_EQ(offset, 56);
    EXPECT_EQ(height, 338);
    EXPECT_EQ(framework->Get4x3LetterboxRegion(-5, &offset, nullptr), -1);

    // The same name: the region manager hands back the region it has.
    EXPECT_EQ(framework->Create4x3RegionFor16x9(parent, nullptr, nullptr), box);

    // Made afresh, the movie's 4:3 area is narrowed across while it is made.
    RenderRegionManager::ResetForFrame();
    const long wide = RenderRegionManager::Create("wideparent", 0, 0, 640, 448, 0x36, -1, 6, 48, 800, 450);
    const long movie = framework->Create4x3RegionFor16x9(wide, nullptr, nullptr);
    ASSERT_GE(movie, 0);
    EXPECT_FLOAT_EQ(RenderRegionManager::Screen2DMatrix[movie][0][0], 2.0f * 0.75f / 800.0f);
    EXPECT_EQ(gHackMovieWideScale, 1.0f);
    EXPECT_FLOAT_EQ(RenderRegionManager::Screen2DMatrix[wide][0][0], 2.0f / 800.0f);

    // The 4:3 area covers its parent exactly, wherever the parent lies.
    RenderRegionManager::ResetForFrame();
    const long screen = RenderRegionManager::Create("wideparent", 0, 0, 640, 448, 0x36, -1, 6, 48, 800, 450);
    const long inner = RenderRegionManager::Create("inner", 32, 60, 576, 328, 0x21, screen, 6, 48, 800, 450);
    const RenderRegionManager::Region* within =
        RenderRegionManager::GetRegion(framework->Create4x3RegionFor16x9(inner, nullptr, nullptr));
    ASSERT_NE(within, nullptr);
    EXPECT_EQ(within->x, 32);
    EXPECT_EQ(within->y, 60);
    EXPECT_EQ(within->Width, 576);
    EXPECT_EQ(within->Height, 328);
}

// Before the game start no bridge is linked: a render message reaches no
// handler and renders no frame. The game start puts the bridge in place, and
// the next render message renders a frame. In a process of its own: the
// bridge stays linked for the program's life.
TEST(FrameLoopStart, RendersBeforeGameInitReachNoHandler)
{
    FrameGolden::InOwnProcess(
        []
        {
            using namespace QXS;
            cRenderFrameWork* framework = cRenderFrameWork::GetMe();
            framework->AppInit(0, nullptr);
            RenderRegionManager::SetActiveRenderRegion(
                RenderRegionManager::Create("frameloop", 0, 0, 640, 480, 0x16, -1, 7, 48, 800, 450));
            CEventHandler::RegisterMsg(iMsgDoRender, "iMsgDoRender", kFormatCamera);
            const u32 frames = ShadowRender::GetFramesBegun();
            CMsg early(iMsgDoRender, nullptr);
            SendMsg(early);
            EXPECT_EQ(iMsgDoRender.pEventId->Erm, nullptr);
            EXPECT_EQ(ShadowRender::GetFramesBegun(), frames);

            framework->GameInit();
            RecordingModule module;
            CMsg render(iMsgDoRender, nullptr);
            SendMsg(render);
            EXPECT_EQ(ShadowRender::GetFramesBegun(), frames + 1);
            EXPECT_EQ(module.mRenderUpdates, 1);
            EXPECT_EQ(module.mViewIds, (std::vector<long>{0}));
        });
}

// With the render heaps carved (as start-up does before the render start-up),
// the scene gets its frame memory from the scene heap (5,186,560 bytes in two
// buffers), the modules are pre-initialised on the render heap and both
// aspects come from the television's setting. In a
// process of its own: the scene and the heaps start once.
TEST(FrameLoopStart, TheSceneAndThePreInitialisationUseTheRenderHeaps)
{
    FrameGolden::InOwnProcess(
        []
        {
            ASSERT_TRUE(cHeapManager::Singleton.Init());
            OSUseSteppedClock(true);
            SceneTest::WithMovingClock(
                [] {
                    Screen::Open(0, 0, 0, 0, Screen::eTVSYSTEM_NTSC, false, false, 0, false,
                                 &SceneTest::Graphics());
                });
            KESTRA::LocalAllocator* scene = cHeapManager::Singleton.GetHeap(cHeapManager::kSceneHeap);
            u32 size = 0, before = 0, after = 0;
            scene->GrabMemInfo(size, before);
            Screen::m_TVAspectType = 1; // a widescreen television
            SceneTest::WithMovingClock([] { cRenderFrameWork::GetMe()->AppInit(0, nullptr); });
            scene->GrabMemInfo(size, after);
            EXPECT_EQ(Scene::PrimNumDmaBuffers, 2u);
            // The block (aligned by 128 within it) is all the scene heap gave.
            EXPECT_GE(before - after, 5186560u + 127u);
            EXPECT_LE(before - after, 5186560u + 127u + 256u);
            EXPECT_EQ(cModuleManager::GetMe()->GetAllocator(), cHeapManager::Singleton.GetAllocator());
            // Both aspects follow the television's setting.
            EXPECT_EQ(cRenderFrameWork::GetMe()->GetDisplayAspect(), 1.7777778f);
            EXPECT_EQ(cRenderFrameWork::GetMe()->GetRenderAspect(), 1.7777778f);
        });
}

} // namespace
