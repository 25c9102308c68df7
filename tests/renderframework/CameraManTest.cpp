/*
 * Checks the camera manager along the path a frame takes: a camera slot is created, chosen for a
 * selection, written with timed records, and then built for the render clock's time. The records
 * travel through bridge variables, which blend between samples, and the result ends up in the
 * framework's render view. Slots, selections, clocks and the pending shake are static state, so
 * the fixture opens the manager after the bridge and closes them in reverse order.
 */
#include <cstdio>
#include <cstring>

#include "foundation/loop/Clocks.h"
#include "renderframework/CameraMan.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using KESTRA::Clocks::eTIMELINE_INGAME;
using PruvoTest::T;

class Cameras : public PruvoTest::Bridge
{
protected:
    void SetUp() override
    {
        Bridge::SetUp();
        CameraMan::AppInit();
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = T(1);
    }
    // The clocks outlive the test, so they go back to a default time. The manager closes before
    // the bridge that its camera variables belong to.
    void TearDown() override
    {
        CameraMan::AppDeInit();
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime();
        KESTRA::Clocks::m_GameRenderClock[eTIMELINE_INGAME] = cTime();
        Bridge::TearDown();
    }

    // A camera at x on the world axes, looking along +z. The tests tell records apart by x, so a
    // blended x shows which samples went in.
    static sCameraUpdate Record(f32 x)
    {
        sCameraUpdate r{};
        r.Pos.Set(x, 0.0f, 0.0f, 0.0f);
        r.Right.Set(1.0f, 0.0f, 0.0f, 0.0f);
        r.Up.Set(0.0f, 1.0f, 0.0f, 0.0f);
        r.Dir.Set(0.0f, 0.0f, 1.0f, 0.0f);
        r.FovV = 90.0f;
        r.Near = 0.25f;
        r.Far = 1000.0f;
        r.ProjectionType = PERSPECTIVE;
        return r;
    }

    // Builds selection 0 at a given render time. The clock must be set first, as the build reads
    // it. A failed build fails the test but still returns a record.
    static sCameraUpdate BuildAt(u32 renderTime)
    {
        KESTRA::Clocks::m_GameRenderClock[eTIMELINE_INGAME] = T(renderTime);
        sCameraUpdate out{};
        EXPECT_TRUE(CameraMan::CameraBuild(&out, 0));
        return out;
    }
};

TEST_F(Cameras, SlotsAreBridgeVariablesOnTheCameraNode)
{
    for (u16 i = 0; i < CameraMan::kCameraCount; ++i)
        ASSERT_EQ(CameraMan::CameraCreate(), i);
    EXPECT_EQ(CameraMan::CameraCreate(), CameraMan::kNoCamera);
    for (u16 i : {0, 15})
    {
        const cPruvoVar* var = CameraMan::mCameras[i].mpWriter->mpVar;
        char name[16];
        std::snprintf(name, sizeof name, "Camera%d", i);
        EXPECT_STREQ(var->mpName, name);
        EXPECT_STREQ(var->mpGroup->mpNode->mpLocalName, "RFW_Cameras");
        EXPECT_EQ(var->mpGroup->mpNode->mpParent, PRUVO::GetRoot());
        EXPECT_STREQ(var->mpType->mpName, "sCameraUpdate");
        EXPECT_EQ(var->mSize, 96u);
        // The mask covers two flags and the result must be one of them: interpolation is on and
        // cache alignment is off.
        EXPECT_EQ(var->mFlags & (cPruvoVar::kFlagInterpolate | cPruvoVar::kFlagCacheAlign),
                  cPruvoVar::kFlagInterpolate);
        EXPECT_EQ(CameraMan::mCameras[i].mpReader->mpVar, var);
    }
    EXPECT_EQ(CameraMan::mCameras[15].mpWriter->mpVar->mID, 0x083C82D5u);
    CameraMan::CameraDestroy(3);
    CameraMan::CameraDestroy(16); // ignored
    EXPECT_EQ(CameraMan::mCameras[3].mActiveFlag, 0);
    // The other slots are still taken, so 3 is the one that can be handed out again.
    EXPECT_EQ(CameraMan::CameraCreate(), 3);
    for (u16 i = 0; i < CameraMan::kCameraCount; ++i)
        CameraMan::CameraDestroy(i);
    EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << "the last camera prunes its node";
}

// A first selection has no earlier camera, so the old one is set to the chosen camera too.
// Selection 16 and camera 16 are out of range and change nothing.
TEST_F(Cameras, SelectionsKeepThePreviousCamera)
{
    const u16 a = CameraMan::CameraCreate(), b = CameraMan::CameraCreate();
    CameraMan::CameraSelect(a, 2, eTIMELINE_INGAME);
    EXPECT_EQ(CameraMan::mSelections[2].mpCamOld, &CameraMan::mCameras[a]);
    CameraMan::CameraSelect(b, 2, eTIMELINE_INGAME);
    EXPECT_EQ(CameraMan::mSelections[2].mpCamOld, &CameraMan::mCameras[a]);
    EXPECT_EQ(CameraMan::mSelections[2].mpCamNew, &CameraMan::mCameras[b]);
    CameraMan::CameraSelect(a, 16, eTIMELINE_INGAME);
    CameraMan::CameraSelect(16, 2, eTIMELINE_INGAME);
    EXPECT_EQ(CameraMan::mSelections[2].mpCamNew, &CameraMan::mCameras[b]);
}

TEST_F(Cameras, BuildsReadTheRenderClockOfTheSelectionsTimeline)
{
    const u16 cam = CameraMan::CameraCreate();
    CameraMan::CameraSelect(cam, 0, eTIMELINE_INGAME);
    sCameraUpdate out = Record(-1.0f);
    EXPECT_FALSE(CameraMan::CameraBuild(&out, 0)) << "no sample yet";
    EXPECT_EQ(out.Pos.x, -1.0f) << "left untouched";
    EXPECT_FALSE(CameraMan::CameraBuild(&out, 1)) << "a selection without camera";
    EXPECT_FALSE(CameraMan::CameraBuild(&out, 16));

    sCameraUpdate r = Record(0.0f);
    r.CutFlag = true;
    CameraMan::CameraUpdate(cam, &r, T(10), false);
    r = Record(10.0f);
    CameraMan::CameraUpdate(cam, &r, T(20), false);
    // A null record adds no sample, so 15 still lies halfway between x 0 at 10 and x 10 at 20 and
    // gives 5.
    CameraMan::CameraUpdate(cam, nullptr, T(30), false);
    EXPECT_EQ(BuildAt(15).Pos.x, 5.0f);
    EXPECT_FALSE(BuildAt(16).CutFlag) << "quirk: a cut never reaches a view";
    r = Record(100.0f);
    // The last argument marks a teleport. Blending 10 at 20 with 100 at 30 would give 55 at 25,
    // but the build gives 100.
    CameraMan::CameraUpdate(cam, &r, T(30), true);
    EXPECT_EQ(BuildAt(25).Pos.x, 100.0f) << "a teleport is never blended";

    // quirk: the slot's camera goes but the selection keeps the slot; it
    // builds nothing, and a later camera in the same slot shows through it.
    CameraMan::CameraDestroy(cam);
    out = Record(-1.0f);
    EXPECT_FALSE(CameraMan::CameraBuild(&out, 0));
    EXPECT_EQ(out.Pos.x, -1.0f);
    EXPECT_EQ(CameraMan::mSelections[0].mpCamNew, &CameraMan::mCameras[cam]);
    ASSERT_EQ(CameraMan::CameraCreate(), cam);
    r = Record(7.0f);
    CameraMan::CameraUpdate(cam, &r, T(40), false);
    EXPECT_EQ(BuildAt(40).Pos.x, 7.0f);
    CameraMan::CameraDestroy(cam);
}

TEST_F(Cameras, AShakeMovesOneBuildOnly)
{
    const u16 cam = CameraMan::CameraCreate();
    CameraMan::CameraSelect(cam, 0, eTIMELINE_INGAME);
    const sCameraUpdate r = Record(2.0f);
    CameraMan::CameraUpdate(cam, &r, T(10), true);
    // The build adds the shake and then clears it: x is 2 + 0.5 = 2.5 once, and the build at 12
    // has no shake left to add.
    CameraMan::mCameraShakePos.Set(0.5f, 0.0f, 1.0f, 0.0f);
    CameraMan::mCameraShakeRot.Set(0.0f, 0.3f, 0.0f, 0.0f);
    const sCameraUpdate shaken = BuildAt(11);
    EXPECT_FLOAT_EQ(shaken.Pos.x, 2.5f);
    EXPECT_FLOAT_EQ(shaken.Pos.z, 1.0f);
    EXPECT_NE(shaken.Dir.z, 1.0f) << "turned about the up axis";
    EXPECT_NEAR(shaken.Up.y, 1.0f, 1e-6f);
    EXPECT_EQ(CameraMan::mCameraShakePos.x, 0.0f);
    const sCameraUpdate calm = BuildAt(12);
    EXPECT_EQ(std::memcmp(&calm, &r, sizeof r), 0) << "the next build is the record as written";
}

TEST_F(Cameras, TheMainViewFollowsItsCameraBetweenWrites)
{
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    framework->AppInit(0, nullptr); // the main viewport shows selection 0
    CameraMan::AppInit();
    RenderRegionManager::SetActiveRenderRegion(
        RenderRegionManager::Create("cameraview", 0, 0, 640, 480, 0x16, -1, 7, 48, 800, 450));
    framework->Update();
    const sRenderView& view = framework->GetScene().mViews[0];
    // No camera: the fallback view at the origin along +z.
    EXPECT_EQ(view.mRenderMat.wa.x, 0.0f);
    EXPECT_EQ(view.mRenderMat.xa.x, -1.0f);
    EXPECT_EQ(view.mCam.mFar, 16383.0f);

    const u16 cam = CameraMan::CameraCreate();
    CameraMan::CameraSelect(cam, 0, eTIMELINE_INGAME);
    for (u32 step = 1; step <= 4; ++step)
    {
        // A simulation step writes the camera at its time, then a frame
        // renders halfway to the next step.
        const sCameraUpdate r = Record(10.0f * f32(step));
        CameraMan::CameraUpdate(cam, &r, T(100 * step), false);
        KESTRA::Clocks::m_GameRenderClock[eTIMELINE_INGAME] = T(100 * step - 50);
        framework->Update();
        // Step 1 has a single sample, at 100, and the frame at 50 takes it as it is: 10. From step
        // 2 on the frame lies between two samples: at 150 it blends 10 and 20 to 15, which is 20 -
        // 5.
        const f32 expected = step == 1 ? 10.0f : 10.0f * f32(step) - 5.0f;
        EXPECT_FLOAT_EQ(view.mRenderMat.wa.x, expected) << step; // the look-at's x axis is -x
        EXPECT_FLOAT_EQ(view.mRenderMat.xa.x, -1.0f);
        EXPECT_FLOAT_EQ(view.mRenderMat.za.z, 1.0f);
    }
    CameraMan::CameraDestroy(cam);
    // The selection still points at the slot, but without a camera there the build fails and the
    // view falls back.
    framework->Update();
    EXPECT_EQ(view.mRenderMat.wa.x, 0.0f) << "the fallback view again";
}

} // namespace
