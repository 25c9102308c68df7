// The board's placed cameras, the camera transitions and the camera animation
// player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "game/BoardHybrids.h"
#include "game/TQCameras.h"
#include "game/VarnetAnimPlayer.h"
#include "hybrids/AnimCurves.h"
#include "hybrids/HybridManager.h"
#include "tests/game/BoardCameraFixture.h"
#include "tests/hybrids/HybridTestSupport.h"

namespace
{

// Drives the camera code directly with chosen times and compares what it writes with worked
// numbers. The transition tests follow one path: cameras are placed by name, a transition is set
// up with those names or an animation, and its Intro is called with a time, fills the
// CameraShotState passed in and returns true once it has finished. Tests that place cameras run on
// the BoardCameras fixture; the record, matrix, curve and player tests need no placed object and
// build their input in memory. Animations that go through AnimAssetHandler are shared state, held
// by pointer, and are cleared when a test ends.
constexpr f32 kPi = 3.14159265358979f;

// Compares x, y and z only, so a wrong w passes unnoticed; tests for which w matters check it on a
// line of their own.
void ExpectNear(const cVector& a, const cVector& b, f32 eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class BoardCameras : public HybridTest::Hybrids
{
protected:
    void SetUp() override
    {
        // Registration comes first, so the types are already known while the base fixture sets up.
        BoardCameraFixture::RegisterEveryType();
        HybridTest::Hybrids::SetUp();
    }
    void TearDown() override
    {
        // The handler hands back the very pointers it was given, and they point into TestAnim
        // locals of the test body. Those are gone by now, so the entries must go before another
        // test looks one up.
        AnimAssetHandler::Clear();
        HybridTest::Hybrids::TearDown();
    }
};

} // namespace

TEST(BoardCameraNames, FixedNamesHashAsTheDataKeysThem)
{
    // The ELF hash keeps its top four bits clear, which is why these keys all start with a zero
    // digit.
    EXPECT_EQ(ELFHASH::BuildHash("Diagonal"), 0x0F7E62DCu);
    EXPECT_EQ(ELFHASH::BuildHash("Diagonal43"), 0x0E62D003u);
    EXPECT_EQ(ELFHASH::BuildHash("TheJail"), 0x0AEC078Cu);
    // quirk: the fly-by target's attribute keeps the data's spelling.
    bool found = false;
    for (const sTQSeedAttribute& a : kTQCameraSeedAttributes)
        found = found || std::strcmp(a.mpName, "Taregt") == 0;
    EXPECT_FALSE(found);
}

TEST(BoardCameraRecord, ReadsTheBigEndianRecordByItsAttributeTable)
{
    std::vector<u8> record = BoardCameraFixture::CameraRecord(55.0f, 2.0f, 800.0f, 4, 1, {1, 2, 3, 4});
    cTQCameraPluginSeed seed{};
    ASSERT_TRUE(ReadTQCameraPluginSeed(record, seed));
    EXPECT_EQ(seed.mFOV, 55.0f);
    EXPECT_EQ(seed.mNear, 2.0f);
    EXPECT_EQ(seed.mFar, 800.0f);
    EXPECT_EQ(seed.mType, 4u);
    EXPECT_EQ(seed.mPathNodeType, 1u);
    EXPECT_EQ(seed.mNextPathCam.m_Data[0], 1u);
    EXPECT_EQ(seed.mNextPathCam.m_Data[3], 4u);
    // This offset and the lerp speed below are not arguments of CameraRecord; they are values the
    // helper fills in itself.
    EXPECT_EQ(seed.mFollowOrbitOffset.y, 0.5f);
    EXPECT_EQ(seed.mLerpSpeed, 3.0f);
    // Type and path node type are stored as read, limits or not.
    Bytes::StoreBE32(record.data() + 60, 77);
    ASSERT_TRUE(ReadTQCameraPluginSeed(record, seed));
    // The 77 was stored at byte 60, so this also pins the type's offset in the record.
    EXPECT_EQ(seed.mType, 77u);

    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kNames);
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    cTQCameraPluginSeed untouched{};
    untouched.mFOV = 12.0f;
    // A record cut to 83 bytes is refused as a whole: the 12 set beforehand must survive, with no
    // partly filled seed.
    EXPECT_FALSE(ReadTQCameraPluginSeed(std::span<const u8>(record.data(), 83), untouched));
    cTQCameraHotSpotPluginSeed hotSpot{};
    // 31 and 32 bytes are the two sides of the hot spot record's minimum length.
    EXPECT_FALSE(ReadTQCameraHotSpotSeed(std::span<const u8>(record.data(), 31), hotSpot));
    EXPECT_TRUE(ReadTQCameraHotSpotSeed(std::span<const u8>(record.data(), 32), hotSpot));
    // The sink's context points at the local lines vector, so it has to be detached before the
    // test returns.
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(untouched.mFOV, 12.0f);
    // Two refused reads give one line apiece, and the accepted one gives none.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(BoardCameras, APlacedCameraIsAShotNamedAfterItsObject)
{
    cTQCameraPlugin* camera =
        BoardCameraFixture::PlaceCamera("Diagonal", cVector(0, 50, -60), 40.0f, 1.0f, 900.0f);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(FindTQCamera("Diagonal"), camera);
    EXPECT_STREQ(camera->m_Name.c_str(), "Diagonal");
    EXPECT_EQ(camera->m_State.m_Fov, 40.0f);
    EXPECT_EQ(camera->m_State.m_FarClipDistance, 900.0f);
    const CameraShotState& state = camera->UpdateShotState();
    ExpectNear(state.m_Position, cVector(0, 50, -60));
    // It looks along its object's -z.
    ExpectNear(state.m_TargetPosition - state.m_Position, -camera->mpHybrid->mPosition.za);

    // A lens value that is not finite keeps the shot's default.
    cTQCameraPlugin* bad = BoardCameraFixture::PlaceCamera("Bad", cVector(0, 0, 0), NAN, INFINITY, 10.0f);
    ASSERT_NE(bad, nullptr);
    // Lens values are judged one by one: the NAN angle and the infinite near distance fall back to
    // defaults, while the finite far distance of 10 is kept.
    EXPECT_EQ(bad->m_State.m_Fov, 90.0f);
    EXPECT_EQ(bad->m_State.m_NearClipDistance, CameraShotState::ms_DefaultNearClipDistance);
    EXPECT_EQ(bad->m_State.m_FarClipDistance, 10.0f);
}

TEST_F(BoardCameras, ACutWritesThePlacedCameraAndAnUnknownNameFinishesUntouched)
{
    cTQCameraPlugin* camera =
        BoardCameraFixture::PlaceCamera("Diagonal", cVector(3, 50, -60), 40.0f, 1.0f, 900.0f);
    ASSERT_NE(camera, nullptr);
    cTQCutTransition cut;
    cut.Set("Nowhere");
    CameraShotState state;
    state.m_Fov = 33.0f;
    // An unknown name reports finished at once, so a caller waiting for the cut is not held up;
    // the 33 set above shows that the state was not written.
    EXPECT_TRUE(cut.Intro(state, 0.0f));
    EXPECT_EQ(state.m_Fov, 33.0f);
    ExpectNear(state.m_Position, cVector(0, 0, 0));

    cut.Set("Diagonal");
    EXPECT_TRUE(cut.Intro(state, 0.0f));
    ExpectNear(state.m_Position, cVector(3, 50, -60));
    EXPECT_EQ(state.m_Fov, 40.0f);
    // quirk: the clip distances are the shot's own, which its initialisation reset.
    EXPECT_EQ(state.m_NearClipDistance, CameraShotBase::ms_DefaultNearClipDistance);
    // With this flag set the cut fills the view matrix as well.
    state.m_UseViewMatrix = true;
    EXPECT_TRUE(cut.Intro(state, 0.5f));
    const cMatrix& placed = camera->mpHybrid->mPosition;
    // The view matrix is the object's with x and z negated, a half turn about y. The camera looks
    // along the object's -z, so the turned z axis points along the view. Negating one axis alone
    // would mirror the picture.
    ExpectNear(state.m_ViewMatrix.xa, -placed.xa);
    ExpectNear(state.m_ViewMatrix.ya, placed.ya);
    ExpectNear(state.m_ViewMatrix.za, -placed.za);
    // ExpectNear skips w, and an axis row must have 0 there or it would pick up the translation.
    EXPECT_EQ(state.m_ViewMatrix.xa.w, 0.0f);
}

TEST_F(BoardCameras, ACustomPathBlendsThroughItsCamerasAndReportsEachNode)
{
    cTQCustomCameraPath path;
    path.Clear();
    CameraShotState state;
    // With no cameras there is nothing to blend, so the path is finished at any time and the state
    // reads 100.
    EXPECT_TRUE(path.Intro(state, 5.0f));
    EXPECT_EQ(state.m_Fov, 100.0f);

    for (int i = 0; i < 4; ++i)
        ASSERT_NE(BoardCameraFixture::PlaceCamera(("BoardCam" + std::to_string(i)).c_str(),
                                                  cVector(10.0f * i, 20, 0), 30.0f + i, 1.0f, 500.0f),
                  nullptr);
    path.Clear();
    for (int i = 0; i < 4; ++i)
        path.AddCamera(("BoardCam" + std::to_string(i)).c_str());
    // A name that finds no camera must leave the path's angle alone: it stays at the 33 of
    // BoardCam3.
    path.AddCamera("NotPlaced");
    EXPECT_EQ(path.mFOV, 33.0f); // the last camera added
    // The 2 seconds cover the whole path and not one leg, so the frames below, 25 a second up to
    // 2.4 s, are enough to finish it.
    path.mBlendTime = 2.0f;
    std::vector<s32> seen;
    path.mProcessContext = &seen;
    path.mProcessCallback = [](void*) {};
    // The callback gets a single void pointer, so the path and the list travel together in this
    // struct, which must outlive the Intro calls that use it.
    struct Ctx
    {
        cTQCustomCameraPath* path;
        std::vector<s32>* seen;
    } ctx{&path, &seen};
    path.mProcessContext = &ctx;
    path.mProcessCallback = [](void* c)
    {
        auto* x = static_cast<Ctx*>(c);
        // The node is read from the path itself, so the path has to store it before it makes the
        // call.
        x->seen->push_back(x->path->mCurrentProcessedPoint);
    };
    bool done = false;
    for (int frame = 0; frame <= 60 && !done; ++frame)
        done = path.Intro(state, frame / 25.0f);
    EXPECT_TRUE(done);
    // The callback fires when the node changes and not on every frame. The end is reported as 4,
    // and 3 never appears.
    EXPECT_EQ(seen, (std::vector<s32>{0, 1, 2, 4}));
    ExpectNear(state.m_Position, cVector(30, 20, 0));
    // Saturated after the blend time.
    EXPECT_TRUE(path.Intro(state, 100.0f));
}

TEST_F(BoardCameras, AnOrbitTurnsByItsTimeAndRunsUntilStopped)
{
    cTQOrbitCamera orbit;
    // One turn takes 4 s, so 1 s is 90 degrees: the offset (10, 0, 0) swings to x 0 and z 10 or
    // -10, around the origin's (0, 5, 0). The checks take the absolute z and so leave the
    // direction of the turn open.
    orbit.mStartingData.orbitTime = 4.0f;
    orbit.mStartingData.offset.Set(10, 0, 0);
    orbit.mStartingData.origin.BuildTranslation(cVector(0, 5, 0));
    CameraShotState state;
    EXPECT_FALSE(orbit.Intro(state, 0.0f));
    ExpectNear(state.m_Position, cVector(10, 5, 0));
    ExpectNear(state.m_TargetPosition, cVector(0, 5, 0));
    EXPECT_FALSE(orbit.Intro(state, 1.0f));
    // A quarter turn about y.
    EXPECT_NEAR(std::fabs(state.m_Position.z), 10.0f, 1e-3f);
    EXPECT_NEAR(state.m_Position.x, 0.0f, 1e-3f);
    // The orbit does not finish by its time; this flag is what makes Intro return true.
    orbit.mStop = true;
    EXPECT_TRUE(orbit.Intro(state, 2.0f));

    // fixed: an orbit time of 0 turns once a second instead of dividing by 0.
    orbit.mStop = false;
    orbit.mStartingData.orbitTime = 0.0f;
    // At one turn a second, 0.25 s is again a quarter turn, hence the same z of 10.
    EXPECT_FALSE(orbit.Intro(state, 0.25f));
    EXPECT_TRUE(std::isfinite(state.m_Position.x));
    EXPECT_NEAR(std::fabs(state.m_Position.z), 10.0f, 1e-3f);
}

TEST(CameraMatrixLerpTest, SlerpsTheOrientationAndLerpsTheTranslation)
{
    cMatrix a, b;
    a.BuildIdentity();
    a.SetTrans(0, 0, 0);
    b.BuildRotateY(kPi / 2.0f);
    b.SetTrans(10, 20, 30);
    const cMatrix half = CameraMatrixLerp(a, b, 0.5f);
    cMatrix expect;
    expect.BuildRotateY(kPi / 4.0f);
    // Halfway through 90 degrees is a true 45 degree turn with axes of length 1. Averaging the
    // rows instead would shorten x to about 0.71 and fail here.
    ExpectNear(half.xa, expect.xa);
    ExpectNear(half.za, expect.za);
    ExpectNear(half.wa, cVector(5, 10, 15));
    EXPECT_EQ(half.wa.w, 1.0f);
}

TEST(AnimEuler, MinimizeAngleAndEulerChooseTheNearerTurn)
{
    // 350 degrees from 0 turns -10.
    EXPECT_NEAR(CustomAnim::MinimizeAngle(350.0f * kPi / 180.0f, 0.0f), -10.0f * kPi / 180.0f, 1e-5f);
    // An odd multiple of pi is equally far from 0 both ways; the negative side is expected. The
    // wider tolerance allows for f32 rounding near 22.
    EXPECT_NEAR(CustomAnim::MinimizeAngle(-7.0f * kPi, 0.0f), -kPi, 1e-4f);
    // Neighbouring f32 values near 1e9 are 64 apart, so taking off one turn at a time would never
    // change the number. The call must still return with a reduced angle.
    EXPECT_EQ(CustomAnim::MinimizeAngle(1.0e9f, 0.0f) < 4.0f, true);
    // Equal distances: the second triple.
    const cVector fixed(kPi / 2.0f, 0.0f, kPi / 2.0f);
    // A half turn about y equals half turns about x and z together, so (0, pi, 0) and (pi, 0, pi)
    // are the same orientation. The second has the same y as the fixed triple.
    const cVector e(0.0f, kPi, 0.0f);
    const cVector chosen = CustomAnim::MinimizeEuler(fixed, e);
    ExpectNear(chosen, cVector(kPi, 0.0f, kPi));
}

TEST(AnimCurveKeys, CoincidentKeysGetAFlatTangent)
{
    animKey other;
    other.time = 2.0f;
    other.value = 5.0f;
    // The arguments are value, then time, so this key lies exactly on the other one.
    const animKey key = CustomAnimCurve::CreateKey(5.0f, 2.0f, other, false);
    // fixed: no zero length division.
    EXPECT_EQ(key.outTanX, 1.0f);
    EXPECT_EQ(key.outTanY, 0.0f);
    // From time 0, value 0 to time 2, value 5 the direction is (2, 5), and divided by its length,
    // the root of 29, it becomes the tangent.
    const animKey toward = CustomAnimCurve::CreateKey(0.0f, 0.0f, other, false);
    EXPECT_NEAR(toward.outTanX, 2.0f / std::sqrt(29.0f), 1e-6f);
    // With the last argument true the tangent's y part changes sign.
    const animKey back = CustomAnimCurve::CreateKey(0.0f, 0.0f, other, true);
    EXPECT_NEAR(back.outTanY, -5.0f / std::sqrt(29.0f), 1e-6f);
}

TEST(AnimPlayer, WithoutIntroOrOutroItPlaysTheMainAnimationAtItsSpeed)
{
    BoardCameraFixture::TestAnim anim("cam", {{0.0f, 0.0f}, {2.0f, 20.0f}, {4.0f, 40.0f}});
    VarnetAnimPlayer player;
    // Speed 2 halves the 4 s of keys to a duration of 2 s, and player time 0.5 reads the animation
    // at 1.0, where x is 10.
    player.SetAnim(&anim.client, nullptr, false, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(player.GetAnimDuration(), 2.0f);
    player.Evaluate(0.5f);
    EXPECT_NEAR(player.GetAnimatedMatrix().wa.x, 10.0f, 1e-3f);
    SimpleAnimPlayer reference;
    cMatrix m;
    m.BuildIdentity();
    ASSERT_TRUE(reference.AttachAnimation(&anim.client, "cam"));
    ASSERT_TRUE(reference.AddTransformAnimation(&m, SimpleAnimPlayer::OVERWRITE));
    s32 loops = 0;
    // The reference player has no speed of its own, so it is evaluated at animation time 1.0 to
    // match player time 0.5.
    ASSERT_TRUE(reference.Evaluate(1.0f, loops));
    ExpectNear(player.GetAnimatedMatrix().wa, m.wa);
    ExpectNear(player.GetAnimatedMatrix().za, m.za);
    // At 0 and past the end the detached players write nothing.
    const cMatrix before = player.GetAnimatedMatrix();
    player.Evaluate(0.0f);
    ExpectNear(player.GetAnimatedMatrix().wa, before.wa);
    player.Evaluate(10.0f);
    ExpectNear(player.GetAnimatedMatrix().wa, before.wa);
}

TEST(AnimPlayer, OutroAndIntroKeepTheSpeedWhereTheyJoin)
{
    BoardCameraFixture::TestAnim moving("cam", {{0.0f, 0.0f}, {2.0f, 20.0f}});
    VarnetAnimPlayer player;
    player.SetAnim(&moving.client, nullptr, false, 1.0f, 1.0f);
    cMatrix destination;
    destination.BuildTranslation(cVector(40, 0, 0));
    player.SetDestination(destination, 1.0f);
    // 10 units a second, 20 units away.
    EXPECT_NEAR(player.GetOutroPlayer().GetAnimDuration(), 2.0f, 0.05f);
    player.Evaluate(2.0f + player.GetOutroPlayer().GetAnimDuration() * 0.5f);
    EXPECT_GT(player.GetAnimatedMatrix().wa.x, 20.0f);
    EXPECT_LT(player.GetAnimatedMatrix().wa.x, 40.0f);
    // Main animation and outro together end at about 4 s; past that the player holds the
    // destination.
    player.Evaluate(5.0f);
    EXPECT_NEAR(player.GetAnimatedMatrix().wa.x, 40.0f, 1e-3f);

    // A main animation still at its end: an outro of 0.
    BoardCameraFixture::TestAnim still("cam", {{0.0f, 5.0f}, {2.0f, 5.0f}});
    player.SetAnim(&still.client, nullptr, false, 1.0f, 1.0f);
    player.SetDestination(destination, 1.0f);
    // No finite time would cover the remaining 35 units at an end speed of 0, so the outro is
    // dropped.
    EXPECT_EQ(player.GetOutroPlayer().GetAnimDuration(), 0.0f);

    // A look-ahead point never passed: the join is the last key.
    cMatrix from;
    from.BuildTranslation(cVector(100, 0, 0));
    player.SetAnim(&moving.client, &from, false, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(player.GetStartLinkTime(), 2.0f);
    EXPECT_GT(player.GetIntroPlayer().GetAnimDuration(), 0.0f);
    // The intro begins exactly at the matrix passed to SetAnim, not at the animation's first key.
    player.Evaluate(0.0f);
    EXPECT_NEAR(player.GetAnimatedMatrix().wa.x, 100.0f, 1e-3f);
}

TEST(AnimPlayer, WithoutATranslateXCurveTheJoinIsTheFirstKey)
{
    BoardCameraFixture::TestAnim anim("cam", {{1.0f, 0.0f}, {3.0f, 20.0f}});
    anim.channels[0].channelHash ^= 1; // no "cam.translateX"
    VarnetAnimPlayer player;
    player.SetAnim(&anim.client, nullptr, false, 1.0f, 1.0f);
    // Starting from -1 shows that the call really writes the time.
    f32 t = -1.0f;
    // fixed: the first key at 0 instead of a missing curve read.
    EXPECT_EQ(player.ClosestForwardKeyFrame(cVector(0, 0, 0), t), 0);
    // The time is 0 and not 1, the time of the animation's own first key.
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(player.GetStartLinkTime(), 0.0f);
}

TEST(AnimCurvesStandIn, NonFiniteCurvesAreNotLoaded)
{
    BoardCameraFixture::TestAnim anim("cam", {{0.0f, 0.0f}, {2.0f, 20.0f}});
    ASSERT_TRUE(AnimAssetHandler::Add(ELFHASH::BuildHash("cam_anim"), &anim.client));
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("cam_anim")), &anim.client);
    // The asset is changed after it was added and looked up again, so these checks cover
    // validation at lookup and not only in Add.
    anim.curves[2].isWeighted = 1; // weighted curves play
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("cam_anim")), &anim.client);
    // One bad tangent in one key is enough to withhold the whole animation.
    anim.keys[4][1].outTanY = NAN;
    EXPECT_EQ(AnimAssetHandler::GetAnimData(ELFHASH::BuildHash("cam_anim")), nullptr);
    // This test has no fixture to clear the handler, and anim is a local it still points to.
    AnimAssetHandler::Clear();
}

TEST_F(BoardCameras, AnAnimatedPathBlendsFromItsStartCameraForTwoSeconds)
{
    ASSERT_NE(BoardCameraFixture::PlaceCamera("Start", cVector(0, 10, 0), 50.0f, 1.0f, 500.0f), nullptr);
    BoardCameraFixture::TestAnim anim("fly", {{0.0f, 100.0f}, {4.0f, 140.0f}});
    // The key is the file name without directory and extension, which is what Build derives from
    // the path given below.
    ASSERT_TRUE(AnimAssetHandler::Add(ELFHASH::BuildHash("endgame_flyby_cam"), &anim.client));

    cTQAnimatedCameraPath path;
    CameraShotState state;
    state.m_Fov = 20.0f;
    // quirk: a missing animation leaves the path's lens values as they were.
    cTQAnimatedCameraPath::StartingData data;
    data.pStartCamera = "Start";
    path.Build("anims/missing.anim", data);
    // The start camera exists here, yet without its animation the path gets no camera.
    EXPECT_EQ(path.mpCamPlugin, nullptr);

    path.Build("anims/endgame_flyby_cam.anim", data);
    ASSERT_NE(path.mpCamPlugin, nullptr);
    EXPECT_TRUE(path.mStartingData.hasStartMatrix);
    EXPECT_FALSE(path.Intro(state, 0.0f));
    EXPECT_TRUE(state.m_UseViewMatrix);
    // The start camera's angle replaces the 20 set above.
    EXPECT_EQ(state.m_Fov, 50.0f);
    ExpectNear(state.m_ViewMatrix.wa, cVector(0, 10, 0));
    EXPECT_FALSE(path.Intro(state, 1.0f));
    // After 1 of 2 s the blend is one half: the start camera is at x 0 and the animation at 110,
    // giving 55.
    EXPECT_NEAR(state.m_ViewMatrix.wa.x, 0.5f * 110.0f, 0.5f);
    EXPECT_FALSE(path.Intro(state, 3.0f));
    // The blend is over, so this is the animation alone: 100 plus 10 a second for 3 s.
    EXPECT_NEAR(state.m_ViewMatrix.wa.x, 130.0f, 0.5f);
    // 4.5 s is past the last key at 4 s, which ends a path that does not loop.
    EXPECT_TRUE(path.Intro(state, 4.5f));

    data.loop = true;
    path.Build(&anim.client, data);
    // 40 s is ten rounds of the 4 s animation, and a looping path must not report its end in any
    // of them.
    for (f32 t = 0.0f; t < 40.0f; t += 0.7f)
        EXPECT_FALSE(path.Intro(state, t));
}
