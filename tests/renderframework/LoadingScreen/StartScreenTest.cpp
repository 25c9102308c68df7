/*
 * Checks the start screen's set-up, its on/off switch and its clock through counters, the scene's
 * frame number and the stored view, not through pixels. The tests share one cStartScreen
 * singleton, so SetUp waits for an idle scene, initialises the layers and then puts the screen
 * back to its start values with AppInit. The rendering test drives it through Next and Update and
 * compares each count with the one taken before.
 */
#include "renderframework/LoadingScreen/StartScreen.h"

#include <gtest/gtest.h>

#include "renderframework/LayerManager.h"
#include "renderframework/LoadingScreen/StartScreenModule.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

class StartScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true); // a frame an earlier test (or run) left drawing
        LayerManager::Init();
        // The singleton outlives a test, and TearDown has unregistered the material it names, so
        // the stale handle is dropped before AppInit runs.
        screen->mMaterial = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        screen->AppInit();
    }
    void TearDown() override
    {
        LayerManager::UnRegister_Material(screen->mMaterial);
        // The rendering test raises this shared flag; left up, it would make the scene refuse the
        // frames of the next test.
        Scene::error_handler_active.store(false);
    }
    cStartScreen* screen = cStartScreen::GetSingleton();
};

TEST_F(StartScreen, AppInitLooksStraightDownFromSevenUnitsUp)
{
    EXPECT_EQ(screen->mColour, 0x80808080u);
    EXPECT_EQ(screen->mDotCount, 1u);
    EXPECT_EQ(screen->mActiveFlag, 0u);
    EXPECT_EQ(screen->mCam.Pos.y, 7.0f);
    EXPECT_EQ(screen->mCam.Dir.y, -1.0f);
    EXPECT_EQ(screen->mCam.FovV, 25.0f);
    EXPECT_EQ(screen->mCam.Index, 2u);
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(screen->mMaterial);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA});
    EXPECT_EQ(m->rstate.texturing_enabled(), 0u);
    const LayerManager::LayerMap* layer = LayerManager::GetLayerMap(m->layer);
    EXPECT_STREQ(layer->group->name, "DEBUG");
    EXPECT_EQ(layer->layer_offset, 0);
}

TEST_F(StartScreen, RendersItsOwnFrameOnlyWhenOnAndTheSceneIsFree)
{
    const u32 frames = screen->GetFramesRendered();
    const u32 submitted = Scene::GetID();
    screen->Next(); // switched off: nothing
    // The count goes from AppInit's 1 to 2 although nothing is drawn: the switch holds back the
    // frame, not the dots.
    EXPECT_EQ(screen->mDotCount, 2u);
    EXPECT_EQ(screen->GetFramesRendered(), frames);

    screen->SetActiveFlag(1);
    screen->Update();
    EXPECT_EQ(screen->GetFramesRendered(), frames + 1);
    EXPECT_EQ(Scene::GetID(), submitted + 1);
    const RenderRegionManager::Region* region = RenderRegionManager::GetRegion(screen->mView.mRegionHandle);
    ASSERT_NE(region, nullptr);
    EXPECT_STREQ(region->m_Name, "fullscreen");
    EXPECT_EQ(region->m_dFlags, 0x36u);
    EXPECT_EQ(region->PSM, 7u);
    EXPECT_EQ(region->zPSM, 6u); // 48 and 49 are taken as 6
    EXPECT_EQ(region->VirtualWidth, 800);
    EXPECT_EQ(region->VirtualHeight, 450);
    // The view looks down -y: its camera z row carries world -y.
    EXPECT_FLOAT_EQ(screen->mView.mRenderMat.ya.z, -1.0f);
    // The same index AppInit gave the camera.
    EXPECT_EQ(screen->mView.mWorldIndex, 2u);

    // A frame still open, or a refusing scene: nothing.
    ASSERT_TRUE(Scene::Begin());
    screen->Update();
    Scene::End(false);
    Scene::error_handler_active.store(true); // the scene refuses frames
    screen->Update();
    // One check covers both refused updates.
    EXPECT_EQ(screen->GetFramesRendered(), frames + 1);

    screen->SetActiveFlag(0);
    EXPECT_EQ(screen->mTransitionedFlag, 1u);
    EXPECT_EQ(cStartScreenModule::GetSingleton()->mLastTime.m_Ticks, 0);
}

TEST_F(StartScreen, DotsFollowTheClock)
{
    screen->mDotCount = 5;
    screen->Update(cTime::FromMs(1000));
    // The first timed update only gives the clock its starting point.
    EXPECT_EQ(screen->mDotCount, 5u);
    screen->Update(cTime::FromMs(3700)); // 2.7 s later
    // 2.7 s hold two whole seconds, so 5 + 2 = 7; the remaining 0.7 s adds no dot.
    EXPECT_EQ(screen->mDotCount, 7u);
}

} // namespace
