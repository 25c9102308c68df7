#include <gtest/gtest.h>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/ModuleEvents.h"
#include "hybrids/CameraManager.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;
using Entities::BitsFloat;
using Entities::FloatBits;

class CameraTest : public World
{
protected:
    // A camera entity at `at` looking along +z, in the world once created.
    ModuleCamera* Place(const char* name, const cVector& at, f32 fov = 35.0f, bool streamAtTarget = false)
    {
        auto* camera = static_cast<BlueprintModuleCamera*>(BlueprintModuleCamera::Construct());
        camera->FOV = fov;
        camera->AllowStreamAtTarget = streamAtTarget;
        camera->NearPlane = 0.25f;
        camera->FarPlane = 300.0f;
        AddBlueprint(name, {camera});
        const u32 id = Create(name, name, at);
        return ModuleOf<ModuleCamera>(id, KindOf::KINDOF_CAMERA);
    }

    CameraManager m_Cameras;
};

} // namespace

TEST_F(CameraTest, TheTypeHasItsTable)
{
    const InfoBlueprintModule* info =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleCamera"));
    ASSERT_NE(info, nullptr);
    u32 rows = 0;
    while (info->m_pMetaVars[rows].m_HashName != 0)
        ++rows;
    EXPECT_EQ(rows, 10u) << "three base rows and seven";
    auto* fresh = static_cast<BlueprintModuleCamera*>(BlueprintModuleCamera::Construct());
    EXPECT_EQ(fresh->FOV, 60.0f);
    EXPECT_EQ(fresh->NearPlane, 0.4f);
    EXPECT_EQ(fresh->FarPlane, 5000.0f);
    AddBlueprint("Defaults", {fresh});
}

// A camera placed in the world is current once it loads; switching to another
// makes that one current, and its view is its entity's world matrix.
TEST_F(CameraTest, APlacedCameraIsCurrentAndSwitchingMakesAnotherCurrent)
{
    ModuleCamera* first = Place("FirstCamera", cVector(1, 2, 3));
    ASSERT_NE(first, nullptr);
    CameraDirector& director = m_Cameras.GetDirector();
    EXPECT_EQ(director.m_pCurrentShot, first);
    EXPECT_TRUE(first->IsCurrentCam());
    EXPECT_EQ(ModuleCamera::sm_ActiveCamera, first->GetEntity().GetId());

    ModuleCamera* second = Place("SecondCamera", cVector(4, 5, 6), 50.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(director.m_pCurrentShot, second);
    ASSERT_TRUE(m_Manager->SendMessageToEntity(first->GetEntity().GetId(),
                                               MessageGenericNoData<KilnorMessage::MESSAGE_CAMERA_SWITCHTO>(),
                                               kNoEntity));
    EXPECT_EQ(director.m_pCurrentShot, first);
    EXPECT_FALSE(second->IsCurrentCam());

    const CameraShotState& state = first->UpdateShotState();
    EXPECT_TRUE(state.m_UseViewMatrix);
    EXPECT_EQ(state.m_Fov, 35.0f);
    EXPECT_EQ(state.m_Position.x, 1.0f);
    EXPECT_EQ(state.m_ViewMatrix.wa.z, 3.0f);
    EXPECT_EQ(state.m_ViewMatrix.za.z, 1.0f);
    EXPECT_EQ(state.m_NearClipDistance, 0.25f);
    EXPECT_EQ(state.m_FarClipDistance, 300.0f);
    EXPECT_TRUE(state.m_UseStreamingPosition);

    // The far plane's message; a message without its payload changes nothing.
    ASSERT_TRUE(m_Manager->SendMessageToEntity(
        first->GetEntity().GetId(), MessageGeneric<f32, KilnorMessage::MESSAGE_CAMERA_SETFARPLANE>(120.0f),
        kNoEntity));
    (void)m_Manager->SendMessageToEntity(first->GetEntity().GetId(),
                                         MessageGenericNoData<KilnorMessage::MESSAGE_CAMERA_SETNEARPLANE>(),
                                         kNoEntity);
    EXPECT_EQ(first->UpdateShotState().m_FarClipDistance, 120.0f);
    EXPECT_EQ(first->GetNearPlane(), 0.25f);

    // Deactivated, the camera is no longer a shot: the director holds none.
    first->Deactivate();
    EXPECT_EQ(director.m_pCurrentShot, nullptr);
    EXPECT_EQ(m_Cameras.GetShotByName("FirstCamera"), nullptr);
}

// A camera that may stream at its target does so while it has one, at the
// origin once the target is gone; one that may not, or has no target,
// streams at its own position.
TEST_F(CameraTest, TheWorldStreamsAtTheTargetOnlyWhenAllowedAndAtTheOriginOnceTheTargetIsGone)
{
    AddBlueprint("Mark", {});
    const u32 mark = Create("Mark", "Mark", cVector(7, 8, 9));
    ModuleCamera* follower = Place("FollowCamera", cVector(1, 2, 3), 35.0f, true);
    ModuleCamera* fixed = Place("FixedCamera", cVector(4, 5, 6));
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(fixed, nullptr);

    EXPECT_TRUE(follower->UpdateShotState().m_UseStreamingPosition) << "no target yet";
    follower->SetTarget(mark);
    fixed->SetTarget(mark);
    const CameraShotState& following = follower->UpdateShotState();
    EXPECT_FALSE(following.m_UseStreamingPosition);
    EXPECT_EQ(following.m_TargetPosition.x, 7.0f);
    EXPECT_EQ(following.m_TargetPosition.z, 9.0f);
    EXPECT_EQ(following.m_StreamingPosition.x, 1.0f) << "its own position is kept all the same";
    const CameraShotState& fixedState = fixed->UpdateShotState();
    EXPECT_TRUE(fixedState.m_UseStreamingPosition) << "the blueprint does not allow it";
    EXPECT_EQ(fixedState.m_StreamingPosition.y, 5.0f);

    ASSERT_TRUE(m_Manager->DeleteEntity(mark, true, false));
    const CameraShotState& lost = follower->UpdateShotState();
    EXPECT_FALSE(lost.m_UseStreamingPosition);
    EXPECT_EQ(lost.m_TargetPosition.x, 0.0f);
    EXPECT_EQ(lost.m_TargetPosition.y, 0.0f);
    EXPECT_EQ(lost.m_TargetPosition.z, 0.0f);
}

// A zoom runs over game time from the field of view that stands; the camera
// is at its default again once back at the blueprint's.
TEST_F(CameraTest, AZoomRunsOverTimeAndEndsAtItsFieldOfView)
{
    ModuleCamera* camera = Place("ZoomCamera", cVector(0, 0, 0), 40.0f);
    ASSERT_NE(camera, nullptr);
    Step();
    EXPECT_TRUE(camera->IsDefaultFOV());
    const u32 id = camera->GetEntity().GetId();
    ASSERT_TRUE(m_Manager->SendMessageToEntity(
        id, MessageGeneric<ChangeFloat, KilnorMessage::MESSAGE_CAMERA_ZOOM>(ChangeFloat{20.0f, 400}),
        kNoEntity));
    Step();
    Step();
    Step();
    const f32 midway = camera->UpdateShotState().m_Fov;
    EXPECT_LT(midway, 40.0f);
    EXPECT_GT(midway, 20.0f);
    EXPECT_FALSE(camera->IsDefaultFOV());
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 20.0f);

    // Back at once (a matrix rail's node sets it so).
    static_cast<ICameraFovView*>(camera)->SetFOV(40.0f, 0);
    EXPECT_TRUE(camera->IsDefaultFOV());
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 40.0f);
}

namespace
{

template <s32 N> bool SendChange(ManagerEntity& manager, u32 id, f32 value, s32 msecs)
{
    return manager.SendMessageToEntity(id, MessageGeneric<ChangeFloat, N>(ChangeFloat{value, msecs}),
                                       kNoEntity);
}

template <s32 N> bool SendMsecs(ManagerEntity& manager, u32 id, s32 msecs)
{
    return manager.SendMessageToEntity(id, MessageGeneric<s32, N>(msecs), kNoEntity);
}

} // namespace

// A lock holds its field of view: a zoom meanwhile only changes what the
// release returns to, and the lock ends once that return has run.
TEST_F(CameraTest, ALockedFieldOfViewTakesAZoomOnlyAtItsRelease)
{
    ModuleCamera* camera = Place("LockCamera", cVector(0, 0, 0), 40.0f);
    ASSERT_NE(camera, nullptr);
    const u32 id = camera->GetEntity().GetId();
    Step();
    // Released before any lock: the field of view stays where a zoom took it,
    // not at the blueprint's.
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_ZOOM>(*m_Manager, id, 50.0f, 0));
    Step();
    ASSERT_TRUE(SendMsecs<KilnorMessage::MESSAGE_CAMERA_RELEASE_FOV>(*m_Manager, id, 0));
    Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 50.0f);
    EXPECT_FALSE(camera->IsFOVLocked());
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_ZOOM>(*m_Manager, id, 40.0f, 0));
    Step();

    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_LOCK_FOV>(*m_Manager, id, 25.0f, 0));
    Step();
    EXPECT_TRUE(camera->IsFOVLocked());
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 25.0f);
    EXPECT_FALSE(camera->IsDefaultFOV());
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_ZOOM>(*m_Manager, id, 30.0f, 0));
    Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 25.0f) << "the zoom waits for the release";

    ASSERT_TRUE(SendMsecs<KilnorMessage::MESSAGE_CAMERA_RELEASE_FOV>(*m_Manager, id, 200));
    Step();
    Step();
    const f32 midway = camera->UpdateShotState().m_Fov;
    EXPECT_GT(midway, 25.0f);
    EXPECT_LT(midway, 30.0f);
    EXPECT_TRUE(camera->IsFOVLocked()) << "locked until the return has run";
    for (int i = 0; i < 6; ++i)
        Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 30.0f);
    EXPECT_FALSE(camera->IsFOVLocked());
    EXPECT_TRUE(camera->IsDefaultFOV());
    // Free again, a zoom takes effect.
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_ZOOM>(*m_Manager, id, 45.0f, 0));
    Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 45.0f);

    // A lock taken during a zoom returns, at its release, to where the zoom
    // was going.
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_ZOOM>(*m_Manager, id, 60.0f, 200));
    Step();
    ASSERT_LT(camera->UpdateShotState().m_Fov, 60.0f) << "the zoom is under way";
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_LOCK_FOV>(*m_Manager, id, 25.0f, 0));
    Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 25.0f);
    ASSERT_TRUE(SendMsecs<KilnorMessage::MESSAGE_CAMERA_RELEASE_FOV>(*m_Manager, id, 0));
    Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 60.0f);
    EXPECT_FALSE(camera->IsFOVLocked());
}

// The scale multiplies the reported field of view, not the one a release
// returns to; the focus values go and come back to the blueprint's.
TEST_F(CameraTest, TheScaleWidensTheViewAndFocusReleasesToTheBlueprint)
{
    ModuleCamera* camera = Place("ScaleCamera", cVector(0, 0, 0), 40.0f);
    ASSERT_NE(camera, nullptr);
    const u32 id = camera->GetEntity().GetId();
    Step();
    camera->SetFOVScale(1.5f, 0);
    Step();
    EXPECT_EQ(camera->UpdateShotState().m_Fov, 60.0f);
    EXPECT_EQ(camera->GetUnscaledFOV(), 40.0f);
    EXPECT_TRUE(camera->IsDefaultFOV());

    EXPECT_EQ(camera->GetFocusDistance(), 5.0f);
    EXPECT_EQ(camera->GetFocusRange(), 10.0f);
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_SETFOCUSDISTANCE>(*m_Manager, id, 2.0f, 0));
    ASSERT_TRUE(SendChange<KilnorMessage::MESSAGE_CAMERA_SETFOCUSRANGE>(*m_Manager, id, 4.0f, 0));
    Step();
    EXPECT_EQ(camera->GetFocusDistance(), 2.0f);
    EXPECT_EQ(camera->GetFocusRange(), 4.0f);
    ASSERT_TRUE(SendMsecs<KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSDISTANCE>(*m_Manager, id, 0));
    ASSERT_TRUE(SendMsecs<KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSRANGE>(*m_Manager, id, 0));
    Step();
    EXPECT_EQ(camera->GetFocusDistance(), 5.0f);
    EXPECT_EQ(camera->GetFocusRange(), 10.0f);
    // Without their payloads the messages change nothing.
    EXPECT_FALSE(m_Manager->SendMessageToEntity(
        id, MessageGenericNoData<KilnorMessage::MESSAGE_CAMERA_LOCK_FOV>(), kNoEntity));
    EXPECT_FALSE(camera->IsFOVLocked());
}

TEST_F(CameraTest, ScriptsReadAndWriteTheCameraTables)
{
    EXPECT_EQ(ELFHASH::BuildHash("ModuleCameraGet"), 0x080AB0F4u);
    ModuleCamera* camera = Place("TableCamera", cVector(0, 0, 0), 40.0f);
    ASSERT_NE(camera, nullptr);
    Entity& entity = camera->GetEntity();
    const char* get = "ModuleCameraGet";
    s32 value = 0;
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "FOV"), value, 0, false, false));
    EXPECT_EQ(BitsFloat(value), 40.0f);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "FocusRange"), value, 0, false, false));
    EXPECT_EQ(BitsFloat(value), 10.0f);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(Hash(get), Index(get, "AllowStreamAtTarget"), value, 0, false, false));
    EXPECT_EQ(value, 0);
    const char* set = "ModuleCameraSet";
    ASSERT_TRUE(entity.SetKilnishModuleData(Hash(set), Index(set, "FarPlane"), FloatBits(90.0f), 0, false,
                                            false, true));
    EXPECT_EQ(camera->GetFarPlane(), 90.0f);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "FarPlane"), value, 0, false, false));
    EXPECT_EQ(BitsFloat(value), 90.0f);
    EXPECT_FALSE(camera->SetKilnishModuleData(Hash(set), Index(set, "FOV"), FloatBits(1.0f)))
        << "the blueprint's values are read only";
}
