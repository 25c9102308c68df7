#include <gtest/gtest.h>

#include <cmath>

#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class CameraNatives : public ActionWorld
{
};

// A record reads as receiver, message number, payload type and payload fields, with entity ids in
// hex and times in decimal. Detaching has no message of its own: it is msg110 again with entity
// FFFFFFFF and time 0. The natives with an offset send two messages, the entity first and the
// offset second, both carrying the same time.
TEST_F(CameraNatives, MessagesTable)
{
    const s32 cam = static_cast<s32>(Make("Cam", {{{KindOf::KINDOF_CAMERA}}}));
    const s32 eye = static_cast<s32>(Make("Eye", {}, cVector(0, 0, 0, 1)));
    // Eye stands at the origin, so the distance between the two is sqrt(9 + 16) = 5, the value
    // expected in the focus rows whichever of them is named first.
    const s32 far = static_cast<s32>(Make("Far", {}, cVector(0, 3, 4, 1)));
    // An id that belongs to no entity made here. The natives do not agree on it: SwitchToCamera
    // still returns 1, while LetterBoxOff returns 0.
    const s32 missing = 0x1234567;
    Run({
        {"CameraAttachToEntity", {cam, 0x77, 500}, 1, {}, {"Cam msg110 Entity 77 500"}},
        {"CameraDetach", {cam}, 1, {}, {"Cam msg110 Entity FFFFFFFF 0"}},
        {"CameraSetTarget", {cam, 0x77, 250}, 1, {}, {"Cam msg111 Entity 77 250"}},
        {"CameraAttachToEntityWithOffset",
         {cam, 0x77, F(1), F(2), F(3), F(10), 400},
         1,
         {},
         {"Cam msg110 Entity 77 400", "Cam msg122 Offset(1,2,3,0) 10 400 0"}},
        {"CameraSetAttachmentOffset",
         {cam, F(1), F(2), F(3), F(5), 60},
         1,
         {},
         {"Cam msg122 Offset(1,2,3,0) 5 60 0"}},
        {"CameraSetTargetOffset",
         {cam, F(1), F(2), F(3), F(5), 60},
         1,
         {},
         {"Cam msg123 Offset(1,2,3,0) 5 60 0"}},
        {"CameraSetTargetWithOffset",
         {cam, 0x77, F(1), F(2), F(3), F(10), 400},
         1,
         {},
         {"Cam msg111 Entity 77 400", "Cam msg123 Offset(1,2,3,0) 10 400 0"}},
        {"CameraSetAttachBone", {cam, Lit("Head")}, 1, {}, {"Cam msg124 text Head"}},
        {"CameraSetTargetBone", {cam, Lit("Spine")}, 1, {}, {"Cam msg125 text Spine"}},
        {"CameraZoom", {cam, F(1.5f), 300}, 1, {}, {"Cam msg112 ChangeFloat 1.5 300"}},
        {"LockZoom", {cam, F(0.5f), 100}, 1, {}, {"Cam msg113 ChangeFloat 0.5 100"}},
        {"ReleaseZoom", {cam, 100}, 1, {}, {"Cam msg114 i 100"}},
        {"SetFocusDistance", {cam, F(12), 50}, 1, {}, {"Cam msg115 ChangeFloat 12 50"}},
        {"SetFocusDistanceToEntity", {cam, eye, far}, 1, {}, {"Cam msg115 ChangeFloat 5 0"}},
        {"SetFocusDistanceToEntity", {cam, eye, missing}, 1}, // nothing sent, still 1
        {"ReleaseFocusDistance", {cam, 70}, 1, {}, {"Cam msg116 i 70"}},
        {"SetFocusRange", {cam, F(3), 50}, 1, {}, {"Cam msg117 ChangeFloat 3 50"}},
        {"SetFocusRangeToEntity", {cam, far, eye}, 1, {}, {"Cam msg117 ChangeFloat 5 0"}},
        {"SetFocusRangeToEntity", {cam, missing, eye}, 1},
        {"ReleaseFocusRange", {cam, 80}, 1, {}, {"Cam msg118 i 80"}},
        {"SetNearPlane", {cam, F(0.1f)}, 1, {}, {"Cam msg119 f 0.1"}},
        {"SetFarPlane", {cam, F(7000)}, 1, {}, {"Cam msg120 f 7000"}},
        {"SetBlurFactor", {cam, F(0.5f)}, 1, {}, {"Cam msg121 f 0.5"}},
        {"SwitchToCamera", {cam}, 1, {}, {"Cam msg131 -"}},
        {"SwitchToCamera", {missing}, 1},
        {"LetterBoxOn", {cam, 500}, 1, {}, {"Cam msg240 i 500"}},
        {"LetterBoxOff", {cam, 500}, 1, {}, {"Cam msg241 i 500"}},
        {"LetterBoxOff", {missing, 500}, 0},
        {"SetFogNearPlane", {cam, F(10), 20}, 1, {}, {"Cam msg263 ChangeFloat 10 20"}},
        {"SetFogFarPlane", {cam, F(100), 20}, 1, {}, {"Cam msg264 ChangeFloat 100 20"}},
    });
}

// Slots a native may write start as 9, so a row expecting 9 shows that the slot was left alone.
TEST_F(CameraNatives, QueriesAndShakesTable)
{
    const u32 camId = Make("Cam", {{{KindOf::KINDOF_LOCOMOTOR_CAMERA}}});
    const s32 cam = static_cast<s32>(camId);
    const s32 bare = static_cast<s32>(Make("Bare", {}));
    const s32 missing = 0x1234567;
    // Stored in radians, while the natives report degrees.
    AnswersOf(camId).attachOffset = cVector(0.0f, 1.5707964f, 0.0f, 0.0f);
    AnswersOf(camId).attachDistance = 8.0f;
    // Built with the same rounded factor as the expected result, because slots are compared bit
    // for bit. The product is about 90.00003, which is not the same float as 90.0f.
    const f32 ninety = 1.5707964f * 57.2958f;
    // In the shake records the sustain and decay times scale with the length: 1 gives 0.14 and
    // 0.57, 2 gives 0.28 and 1.14.
    Run({
        {"CameraGetTarget", {cam, 9}, 1, {{1, 0xAAAA}}},
        {"CameraGetTarget", {bare, 9}, 1, {{1, 9}}}, // 1 even without a camera
        {"CameraGetTarget", {missing, 9}, 1, {{1, 9}}},
        {"CameraGetAttachEntity", {cam, 9}, 1, {{1, 0xBBBB}}},
        {"CameraGetAttachEntity", {bare, 9}, 0, {{1, 9}}},
        // pi/2 about y reads 90 degrees.
        {"CameraGetAttachmentOffsetAngles", {cam, 9, 9, 9}, 1, {{1, F(0)}, {2, F(ninety)}, {3, F(0)}}},
        {"CameraGetAttachmentOffsetAngles", {bare, 9, 9, 9}, 0, {{1, 9}}},
        {"CameraGetAttachmentOffset", {cam, 9, 9, 9, 9}, 1, {{2, F(ninety)}, {4, F(8)}}},
        {"CameraGetAttachmentOffset", {missing, 9, 9, 9, 9}, 0, {{4, 9}}},
        {"GetCurrentActive", {}, -1}, // no camera active yet: 0xFFFFFFFF
        {"GetLookAt", {9, 9, 9}, 1, {{0, F(0)}, {1, F(0)}, {2, F(1)}}},
        {"CameraTriggerShake",
         {F(0), F(2), F(0), F(1.0f), 1},
         1,
         {},
         {"world TriggerShake(2, 1, (0, 2, 0, 0), 1, 0.14, 0.57, 1)"}},
        {"CameraTriggerShake",
         {F(0), F(0), F(1), F(2.0f), 0},
         1,
         {},
         {"world TriggerShake(2, 2, (0, 0, 1, 0), 1, 0.28, 1.14, 0)"}},
        {"NonCircularCameraTriggerShake",
         {F(1), F(0), F(0), F(1.0f), 0},
         1,
         {},
         {"world TriggerShake(0, 1, (1, 0, 0, 0), 1, 0.14, 0.57, 0)"}},
        // The periods are fractions of the length; the shake is vertical.
        {"Shake",
         {F(2.0f), F(0.5f), F(3.0f), F(0.25f), F(0.25f), 0},
         1,
         {},
         {"world TriggerShake(2, 1, (0, 1, 0, 0), 3, 0.5, 0.5, 0)"}},
        {"ResetCameraShake", {}, 1, {}, {"world ResetShake()"}},
    });
    // The table compared against a product of the same factor; this compares with a plain 90,
    // within a tolerance.
    ASSERT_EQ(Call("CameraGetAttachmentOffsetAngles", {cam, 9, 9, 9}), 1);
    EXPECT_NEAR(AsFloat(Out(2)), 90.0f, 1e-4f);
    // Set only after the table, whose GetCurrentActive row needs no camera to be active.
    m_World.m_ActiveCamera = camId;
    EXPECT_EQ(Call("GetCurrentActive", {}), cam);
}

} // namespace
} // namespace ActionTest
