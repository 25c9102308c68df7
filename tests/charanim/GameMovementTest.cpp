// Game movement split out of a motion's root bone, a step's movement and
// scaled translations.
#include <gtest/gtest.h>

#include <cmath>

#include "charanim/src/GameMovement.h"

namespace
{

// Rotations are quaternions stored x, y, z, w, so {0, 0, 0, 1} is no turn.
ChrCntl_Transform At(f32 x, f32 y, f32 z)
{
    return ChrCntl_Transform{{0, 0, 0, 1}, {x, y, z, 1}};
}

// A turn of `angle` radians about the y axis.
ChrCntl_Transform Yawed(f32 angle, f32 x = 0, f32 y = 0, f32 z = 0)
{
    // A quaternion holds the sine and cosine of half the angle: a turn of 1 radian has y =
    // sin(0.5), about 0.479, and w = cos(0.5), about 0.878.
    return ChrCntl_Transform{{0, std::sin(angle / 2), 0, std::cos(angle / 2)}, {x, y, z, 1}};
}

void ExpectRotation(const ChrCntl_Transform& t, const ChrCntl_Transform& expected, const char* what)
{
    // q and -q are one rotation.
    const f32 dot = t.rotation[0] * expected.rotation[0] + t.rotation[1] * expected.rotation[1] +
                    t.rotation[2] * expected.rotation[2] + t.rotation[3] * expected.rotation[3];
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // tolerance accepts a difference of up to about 0.009 radians.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what;
}

TEST(GameMovement, TranslationAxesMoveIntoTheMovementAgainstTheFirstFrame)
{
    struct Case
    {
        long flags;
        ChrCntl_Transform init, src;
        f32 trg[3], pose[3];
    };
    // In the first row x moves 4 - 1 = 3 and z moves 7 - 2 = 5 into the movement, the pose falls
    // back to the first frame's 1 and 2, and y, which no flag names, stays at 3. The second and
    // third rows differ only in 0x200, which also takes the first frame's x of 5 out of the pose.
    const Case cases[] = {
        {0x1 | 0x4, At(1, 0, 2), At(4, 3, 7), {3, 0, 5}, {1, 3, 2}},
        {0x1 | 0x200, At(5, 0, 0), At(8, 0, 0), {3, 0, 0}, {0, 0, 0}},
        {0x1, At(5, 0, 0), At(8, 0, 0), {3, 0, 0}, {5, 0, 0}},
        {0x1000 | 0x2, At(0, 1, 0), At(0, 4, 0), {0, 3, 0}, {0, 1, 0}}, // init w is 1: no rotation ignored
    };
    for (const Case& c : cases)
    {
        // Starting from identity lets the axes that are not extracted be checked against 0.
        ChrCntl_Transform trg = At(0, 0, 0);
        // Extract changes the pose it is given, so it works on a copy of the table's entry.
        ChrCntl_Transform src = c.src;
        EXPECT_EQ(ChrCntl_GameMovement_Extract(&trg, &src, &c.init, c.flags), &trg);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_FLOAT_EQ(trg.translation[axis], c.trg[axis]) << c.flags << " axis " << axis;
            EXPECT_FLOAT_EQ(src.translation[axis], c.pose[axis]) << c.flags << " axis " << axis;
        }
        ExpectRotation(trg, At(0, 0, 0), "no rotation extracted");
    }
}

TEST(GameMovement, RotationsMoveWholeOrByAngle)
{
    const ChrCntl_Transform init = Yawed(0.25f);
    ChrCntl_Transform trg = At(0, 0, 0);
    ChrCntl_Transform src = Yawed(1.0f);
    // With 0x38 the first frame's 0.25 is not subtracted: the movement gets the full 1.0.
    ChrCntl_GameMovement_Extract(&trg, &src, &init, 0x38);
    ExpectRotation(trg, Yawed(1.0f), "all of it");
    ExpectRotation(src, At(0, 0, 0), "the pose keeps identity");

    src = Yawed(1.0f);
    // With 0x10 the turn is split instead: 1.0 - 0.25 = 0.75 goes to the movement and 0.25 stays
    // in the pose.
    ChrCntl_GameMovement_Extract(&trg, &src, &init, 0x10);
    ExpectRotation(trg, Yawed(0.75f), "the yaw since the first frame");
    ExpectRotation(src, init, "the pose keeps the first frame's yaw");

    // Ignoring the first frame's yaw takes it off what stays in the pose.
    src = Yawed(1.0f, 0, 0, 2);
    ChrCntl_GameMovement_Extract(&trg, &src, &init, 0x2000);
    ExpectRotation(src, Yawed(0.75f), "the first frame's yaw removed");
    // Turning the translation back by 0.25 as well would give z = 2 cos(0.25), about 1.94.
    EXPECT_NEAR(src.translation[2], 2.0f, 1e-6f) << "untouched without a translation ignore";
}

TEST(GameMovement, AStepIsTheMoveFromTheLastSampleInTheCurrentFrame)
{
    const ChrCntl_Transform prev = At(1, 0, 0);
    const ChrCntl_Transform curr = Yawed(3.14159265f / 2, 1, 0, 2);
    ChrCntl_Transform trg;
    // The positions differ by (0, 0, 2), and undoing curr's quarter turn about y takes that to
    // (-2, 0, 0).
    ChrCntl_GameMovement_Apply(&trg, &curr, &prev, nullptr, false);
    ExpectRotation(trg, curr, "the turn since");
    // (0, 0, 2) seen from a frame turned a quarter about y.
    EXPECT_NEAR(trg.translation[0], -2.0f, 1e-5f);
    EXPECT_NEAR(trg.translation[2], 0.0f, 1e-5f);
    EXPECT_EQ(trg.translation[3], 1.0f);

    const ChrCntl_Transform first = At(0, 5, 0);
    const ChrCntl_Transform still = At(1, 0, 0);
    // still equals prev, so the step itself is empty and the 5 on y can come only from first.
    ChrCntl_GameMovement_Apply(&trg, &still, &prev, &first, true);
    EXPECT_FLOAT_EQ(trg.translation[1], 5.0f) << "re-based on the first";

    ChrCntl_Transform scaled = At(1, 1, 1);
    // The factors are per axis, so 0 wipes out y alone, and the rotation is left as it was.
    ChrCntl_GameMovement_ScaleTranslation(&scaled, 2, 0, 1);
    EXPECT_FLOAT_EQ(scaled.translation[0], 2.0f);
    EXPECT_FLOAT_EQ(scaled.translation[1], 0.0f);
    EXPECT_FLOAT_EQ(scaled.translation[2], 1.0f);
    EXPECT_EQ(scaled.rotation[3], 1.0f);

    ChrCntl_AnimFrame frame;
    frame.gameMovement = Yawed(0.5f, 1, 2, 3);
    ChrCntl_Transform copy;
    ChrCntl_GameMovement_SetFromFrame(copy, frame);
    EXPECT_EQ(copy.translation[2], 3.0f);
    EXPECT_EQ(copy.rotation[1], frame.gameMovement.rotation[1]);
}

} // namespace
