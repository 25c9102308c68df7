// The board's view: which shot the camera director shows the board through.
#include <gtest/gtest.h>

#include "game/BoardView.h"
#include "game/TQGameSceneBoard.h"
#include "hybrids/CameraManager.h"
#include "tests/game/BoardCameraFixture.h"
#include "tests/hybrids/HybridTestSupport.h"

namespace
{

// A shot someone else makes current, as a camera entity a script switches to.
class OtherShot final : public CameraShotBase
{
public:
    CameraShotState& UpdateShotState() override { return m_State; }
};

class BoardViewShots : public HybridTest::Hybrids
{
protected:
    void SetUp() override
    {
        BoardCameraFixture::RegisterEveryType();
        HybridTest::Hybrids::SetUp();
    }

    static void AskForTheOverhead()
    {
        cTQGameSceneBoard::GetSingleton()->ChangeToOverheadCamera(false, true);
    }
};

} // namespace

TEST_F(BoardViewShots, AnotherShotStaysCurrentUntilTheSceneAsksForTheOverheadOrTheShotGoes)
{
    CameraManager cameras;
    // Without a render framework the display counts as 4:3.
    cTQCameraPlugin* overhead =
        BoardCameraFixture::PlaceCamera("Diagonal43", cVector(0, 50, -60), 40.0f, 1.0f, 900.0f);
    ASSERT_NE(overhead, nullptr);
    ASSERT_EQ(cameras.GetShotByName("Diagonal43"), overhead);
    CameraDirector& director = cameras.GetDirector();
    Tenz::cBoardView view;

    // A level just loaded: nothing is current, so the view cuts to the overhead.
    view.Step();
    EXPECT_EQ(director.m_pCurrentShot, overhead);
    EXPECT_STREQ(view.GetCameraName(), "Diagonal43");

    OtherShot other;
    other.Init("TokenCamera", true);
    director.m_pCurrentShot = &other;
    for (int i = 0; i < 3; ++i)
        view.Step();
    EXPECT_EQ(director.m_pCurrentShot, &other) << "held between the scene's requests";

    AskForTheOverhead();
    view.Step();
    EXPECT_EQ(director.m_pCurrentShot, overhead) << "each request cuts once";
    director.m_pCurrentShot = &other;
    view.Step();
    EXPECT_EQ(director.m_pCurrentShot, &other);

    // The held shot unregisters: the director holds none and the view cuts.
    other.DeInit();
    EXPECT_EQ(director.m_pCurrentShot, nullptr);
    view.Step();
    EXPECT_EQ(director.m_pCurrentShot, overhead);
}

// The scene's round start asks for the overhead and a script then switches to
// the turn camera in the same step: the cut happens at the ask, so the turn
// camera is the one the next steps keep.
TEST_F(BoardViewShots, ACutAskedAtOnceLeavesAShotSwitchedToAfterItCurrent)
{
    CameraManager cameras;
    cTQCameraPlugin* overhead =
        BoardCameraFixture::PlaceCamera("Diagonal43", cVector(0, 50, -60), 40.0f, 1.0f, 900.0f);
    ASSERT_NE(overhead, nullptr);
    CameraDirector& director = cameras.GetDirector();
    Tenz::cBoardView view;
    view.Step();
    OtherShot turn;
    turn.Init("TokenCamera", true);

    AskForTheOverhead();
    view.CutToOverhead();
    EXPECT_EQ(director.m_pCurrentShot, overhead);
    director.m_pCurrentShot = &turn;
    view.Step();
    view.Step();
    EXPECT_EQ(director.m_pCurrentShot, &turn) << "the request was answered at once, not again";
}

TEST_F(BoardViewShots, WithoutAPlacedOverheadTheViewLetsGoOfTheDirector)
{
    CameraManager cameras;
    Tenz::cBoardView view;
    OtherShot other;
    other.Init("TokenCamera", true);
    cameras.GetDirector().m_pCurrentShot = &other;
    view.Step();
    EXPECT_EQ(cameras.GetDirector().m_pCurrentShot, &other) << "not the view's own: kept";
    EXPECT_STREQ(view.GetCameraName(), "");
}

// An overhead change is pending from the board's ask until the view cuts; an
// ask meanwhile, whatever its flags, changes nothing. A cut with no placed
// camera to cut to is over as it is asked. Either way the next ask is taken.
TEST_F(BoardViewShots, AnOverheadChangeIsPendingUntilTheViewCutsAndOneAskedMeanwhileIsIgnored)
{
    CameraManager cameras;
    Tenz::cBoardView view;
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    board.PopOverheadCamera();
    for (const bool placed : {false, true})
    {
        SCOPED_TRACE(placed ? "a placed overhead camera" : "no placed camera");
        if (placed)
        {
            ASSERT_NE(BoardCameraFixture::PlaceCamera("Diagonal43", cVector(0, 50, -60), 40.0f, 1.0f, 900.0f),
                      nullptr);
        }
        for (int ask = 0; ask < 2; ++ask)
        {
            const u32 requests = board.GetOverheadCameraRequests();
            board.ChangeToOverheadCamera(true, true);
            EXPECT_EQ(board.GetOverheadCameraRequests(), requests + 1);
            EXPECT_EQ(board.IsOverheadCameraPending(), placed);
            board.DoToOverheadCamera(false, false, true);
            EXPECT_EQ(board.GetOverheadCameraRequests(), requests + (placed ? 1 : 2));
            EXPECT_EQ(board.mOverheadTransition.mTransitionIn, placed);
            view.Step();
            EXPECT_FALSE(board.IsOverheadCameraPending());
            EXPECT_FALSE(board.ArePlanMarkersShown());
            EXPECT_EQ(board.mOverheadTransition.mState, cTQGameSceneBoard::OverHeadCamTransition::OUTRO);
        }
    }
}
