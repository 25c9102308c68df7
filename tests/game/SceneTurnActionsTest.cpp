#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "game/GotoJainAnim.h"
#include "game/TQAction.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQPropertyActions.h"
#include "game/TQTicks.h"
#include "game/TQTurnActions.h"
#include "game/Tenura.h"
#include "hybrids/AnimCurves.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/game/BoardCameraFixture.h"
#include "tests/hybrids/HybridTestSupport.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

void KeepLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

// The board on the fixture with the scene manager over a test game; each
// frame moves the active game clock by 40 ms and steps the board (tokens,
// dice, actions, events, tiles).
class SceneTurn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
        savedWall = KESTRA::Clocks::m_Clocks[0];
        SetClock(0);
        gTQActionManager.CancelCurrentAction();
        gTQGameSceneMessageBox.SetKyvTrigger(nullptr);
        static_cast<void>(gTQGameSceneMessageBox.Init(eTQGM_Classic));
        board.SetEntities(&entities);
        board.SetClassicBoard(true);
        entities.PlaceOnBoard(board, &game.state);
        board.SetSimulator(&rules, &game.state);
        board.StartGame();
        cTQGameSceneManager::m_Manager.Init(&rules, &game.state);
        for (s32 seat = 0; seat < 4; ++seat)
            board.ActivateToken(game.Player(seat).GetTokenID(), 0);
        Trace::SetChannels(Trace::kFlow);
        Trace::SetSink(&KeepLine, &flow);
    }
    void TearDown() override
    {
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
        gTQActionManager.CancelCurrentAction();
        cTQGameSceneManager::m_Manager.Deinit();
        jail.Remove();
        Tenz::cTQBoardFixture::StopBoard(board);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = saved;
        KESTRA::Clocks::m_Clocks[0] = savedWall;
    }
    static void SetClock(u32 ms)
    {
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime::FromMs(ms);
    }
    void Frame()
    {
        now += 40;
        SetClock(now);
        KESTRA::Clocks::m_Clocks[0] = KESTRA::Clocks::m_Clocks[0] + cTime::FromMs(40);
        board.Step(cTime::FromMs(now));
    }
    // Frames until the action has ended (at most cap); the frames run.
    u32 FramesWhile(const cTQAction& action, u32 cap)
    {
        u32 n = 0;
        while (n < cap && gTQActionManager.IsActionActive(&action))
        {
            Frame();
            ++n;
        }
        return n;
    }
    cTQGameSceneToken& TokenOf(s32 seat) { return *board.GetToken(game.Player(seat).GetTokenID()); }
    cTQGameSceneManager& Manager() { return cTQGameSceneManager::m_Manager; }

    cTime saved;
    cTime savedWall;
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    cTQBoardFixture entities;
    StateTest::Game game;
    RecordingRules rules;
    GotoJainAnim jail;
    std::vector<std::string> flow;
    u32 now = 0;
};

TEST_F(SceneTurn, AMoveEndsOneSecondAfterTheTokenArrives)
{
    // Five squares at 80 ms (two frames) a square: the script lowers "Moving"
    // in the eleventh frame, and the move ends 25 frames (a second) later.
    Manager().TriggerEvent(eTQE_MoveToken, &game.Player(1), game.state.GetTile(5), false, false);
    EXPECT_FALSE(Manager().IsBusy());
    ASSERT_TRUE(gTQActionManager.IsActionActive(&gMoveTokenAction));
    EXPECT_EQ(TokenOf(1).mpCurrentTile, nullptr);
    u32 arrived = 0;
    for (; arrived < 40 && !TokenOf(1).IsAtTarget(); ++arrived)
        Frame();
    EXPECT_EQ(arrived, 11u);
    EXPECT_EQ(TokenOf(1).mpCurrentTile, board.GetTile(5));
    EXPECT_TRUE(gTQActionManager.IsActionActive(&gMoveTokenAction));
    EXPECT_EQ(FramesWhile(gMoveTokenAction, 100), 25u);

    // A player without a token (and a square that is no tile) ends at once.
    board.SetToken(2, -1, 0xFFFFFFFF);
    Manager().TriggerEvent(eTQE_MoveToken, &game.Player(2), game.state.GetTile(7), false, false);
    EXPECT_EQ(FramesWhile(gMoveTokenAction, 100), 1u);
    Manager().TriggerEvent(eTQE_MoveToken, &game.Player(1), nullptr, false, false);
    EXPECT_EQ(FramesWhile(gMoveTokenAction, 100), 1u);
}

TEST_F(SceneTurn, AMoveThatComesWhileTheLastWaitsCarriesTheTokenOn)
{
    Manager().TriggerEvent(eTQE_MoveToken, &game.Player(0), game.state.GetTile(2), false, false);
    for (u32 i = 0; i < 10; ++i)
        Frame();
    ASSERT_TRUE(TokenOf(0).IsAtTarget());
    // Three back, as a card sends it.
    Manager().TriggerEvent(eTQE_MoveToken, &game.Player(0), game.state.GetTile(39), false, true);
    EXPECT_FALSE(TokenOf(0).IsAtTarget());
    EXPECT_EQ(entities.GetToken(0).GetVariable("Backwards"), 1);
    FramesWhile(gMoveTokenAction, 200);
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(39));
}

TEST_F(SceneTurn, ATokenItsScriptNeverLandsHoldsItsMoveAndIsReported)
{
    // quirk: the move waits for the token's script whatever it does; a flow
    // line tells of it at thirty seconds, at the frame the move itself names
    // as its next work (the test's frame cap ends it).
    entities.SetScriptsStalled(true);
    Manager().TriggerEvent(eTQE_MoveToken, &game.Player(3), game.state.GetTile(9), false, false);
    Frame();
    cTime due;
    ASSERT_TRUE(gMoveTokenAction.NextUpdate(cTime::FromMs(now), due));
    while (Tenz::IsBefore(cTime::FromMs(now + 40), due))
        Frame();
    EXPECT_TRUE(flow.empty());
    Frame();
    EXPECT_EQ(cTime::FromMs(now), due);
    EXPECT_EQ(flow.size(), 1u);
    for (u32 i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(gTQActionManager.IsActionActive(&gMoveTokenAction));
    ASSERT_EQ(flow.size(), 1u);
    EXPECT_NE(flow[0].find("has not arrived"), std::string::npos);
}

TEST_F(SceneTurn, TheJailLiftsTheTokenCarriesItInAndLowersItToWhereItWas)
{
    // From 20 below the board, so that both speeds reach their caps.
    cTQGameSceneToken& token = TokenOf(1);
    token.SetYPos(-20.0f);
    const f32 start = token.GetYPos();
    jail.Start(1u);
    EXPECT_TRUE(jail.IsRunning());
    EXPECT_TRUE(board.IsJailAnimationRunning());
    f32 last = start;
    f32 fastestUp = 0.0f;
    f32 fastestDown = 0.0f;
    f32 highest = start;
    u32 frames = 0;
    for (; frames < 200 && jail.mReady != GotoJainAnim::eGJA_State_PlayAnim; ++frames)
    {
        EXPECT_FALSE(jail.Update(1u));
        const f32 y = token.GetYPos();
        fastestUp = y - last > fastestUp ? y - last : fastestUp;
        fastestDown = last - y > fastestDown ? last - y : fastestDown;
        highest = y > highest ? y : highest;
        last = y;
    }
    EXPECT_FLOAT_EQ(fastestUp, GotoJainAnim::kMaxRiseSpeed);
    EXPECT_FLOAT_EQ(fastestDown, GotoJainAnim::kMaxFallSpeed);
    EXPECT_GT(highest, GotoJainAnim::kRiseHeight);
    EXPECT_LT(highest, GotoJainAnim::kRiseHeight + GotoJainAnim::kMaxRiseSpeed + 0.01f);
    EXPECT_EQ(token.GetYPos(), start);
    EXPECT_EQ(token.mpCurrentTile, board.GetTile(10));
    // Then the jail plays its animation from the start, once, stepped seven
    // times first, under the identity matrix.
    cTQBoardFixture::PlacedAnimation& door = entities.GetJail();
    EXPECT_EQ(door.GetId(), 0x0AEC078Cu);
    EXPECT_STREQ(door.GetAnimation(), "jail");
    EXPECT_FALSE(door.IsLooping());
    EXPECT_EQ(door.GetSteps(), GotoJainAnim::kStartSteps);
    EXPECT_TRUE(jail.mIsOn);
    u32 played = 0;
    while (played < 100 && !jail.Update(1u))
        ++played;
    EXPECT_EQ(played, cTQBoardFixture::kJailAnimationUpdates);
    EXPECT_FALSE(jail.IsRunning());
    jail.Remove();
    EXPECT_FALSE(door.IsPlaying());
}

TEST_F(SceneTurn, TheJailsLiftPassedOverComesDownAtTheStepItNames)
{
    // Updates at every 40-ms step against updates only at the times the lift
    // names as its next work: the token comes down at the same step, into
    // the jail's cell, to where it rose from, and the jail's animation, which
    // its object says how many updates it still takes, ends at the same step
    // after as many updates of the object.
    const f32 savedRate = KESTRA::Clocks::Dispatcher::GetSimRate();
    KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
    cTQGameSceneToken& token = TokenOf(1);
    const cTQBoardFixture::PlacedAnimation& door = entities.GetJail();
    struct sRun
    {
        u32 downMs = 0;
        u32 endMs = 0;
        u32 updates = 0;
        u32 doorUpdates = 0;
    };
    const auto play = [&](bool everyStep)
    {
        token.SetYPos(-20.0f);
        jail.Start(1u);
        const u32 from = now;
        sRun run;
        bool done = false;
        while (!done && run.updates < 500)
        {
            now = everyStep ? now + 40 : jail.NextWork(now + 40);
            SetClock(now);
            done = jail.Update(1u);
            ++run.updates;
            if (run.downMs == 0 && jail.mReady == GotoJainAnim::eGJA_State_PlayAnim)
            {
                run.downMs = now - from;
                EXPECT_EQ(token.GetYPos(), -20.0f);
                EXPECT_EQ(token.mpCurrentTile, board.GetTile(10));
            }
        }
        EXPECT_TRUE(done);
        run.endMs = now - from;
        run.doorUpdates = door.GetUpdates();
        return run;
    };
    const sRun every = play(true);
    jail.Remove();
    const sRun passed = play(false);
    EXPECT_GT(every.downMs, 40u * 40u);
    EXPECT_EQ(every.endMs, every.updates * 40);
    EXPECT_EQ(every.endMs, every.downMs + (cTQBoardFixture::kJailAnimationUpdates + 1) * 40);
    EXPECT_EQ(passed.downMs, every.downMs);
    EXPECT_EQ(passed.endMs, every.endMs);
    EXPECT_EQ(passed.updates, 2u);
    EXPECT_EQ(passed.doorUpdates, every.doorUpdates);
    EXPECT_EQ(every.doorUpdates, cTQBoardFixture::kJailAnimationUpdates);
    EXPECT_EQ(jail.NextWork(now + 40), kNoWork);

    // A jail whose object has no animation plug-in ends at the step after
    // the token is down.
    jail.Remove();
    entities.GetJail().SetPlugin(false);
    const sRun bare = play(false);
    EXPECT_EQ(bare.downMs, every.downMs);
    EXPECT_EQ(bare.endMs, every.downMs + 40);
    entities.GetJail().SetPlugin(true);

    // Every step again, from just before the tick count passes its largest
    // signed value: the same steps, the same time.
    jail.Remove();
    now = 0x20000000u - 400;
    SetClock(now);
    const sRun wrap = play(true);
    EXPECT_EQ(wrap.updates, every.updates);
    EXPECT_EQ(wrap.endMs, every.endMs);
    KESTRA::Clocks::Dispatcher::SetSimRate(savedRate);
}

TEST_F(SceneTurn, AJailWithoutItsObjectOrATokenEndsWithTheToken)
{
    entities.SetJailPresent(false);
    jail.Start(2u);
    u32 frames = 0;
    while (frames < 200 && !jail.Update(2u))
        ++frames;
    EXPECT_GT(frames, 20u);
    EXPECT_LT(frames, 200u);
    EXPECT_FALSE(jail.mIsOn);
    // No token to lift: done at the first question, and a running animation
    // is work of the scene until then.
    board.SetToken(3, -1, 0xFFFFFFFF);
    jail.Start(3u);
    EXPECT_TRUE(board.IsJailAnimationRunning());
    EXPECT_TRUE(jail.Update(3u));
    EXPECT_FALSE(board.IsJailAnimationRunning());
}

TEST_F(SceneTurn, APurchaseTagsTheSquareTurnsItsRimOffAndEndsTwoSecondsLater)
{
    game.Give(2, 1);
    Manager().TriggerEvent(eTQE_PropertyTransferred, &game.Player(2), game.state.GetTile(1), false, false);
    EXPECT_TRUE(Manager().IsBusy());
    Frame();
    EXPECT_EQ(board.GetTile(1)->mTag.state, cTQGameSceneTile::OwnershipTag::PLACED);
    EXPECT_EQ(FramesWhile(gPropertyCelebrationAction, 200), 50u);
    EXPECT_FALSE(Manager().IsBusy());
}

TEST_F(SceneTurn, AGroupCompletedLightsItsRimsAndAChangeOfHandsBreaksIt)
{
    // Squares 1 and 3: the second purchase completes the group, whose
    // celebration follows the purchase's and lights both rims at once.
    game.Give(0, 1);
    Manager().TriggerEvent(eTQE_PropertyTransferred, &game.Player(0), game.state.GetTile(1), false, false);
    FramesWhile(gPropertyCelebrationAction, 200);
    game.Give(0, 3);
    Manager().TriggerEvent(eTQE_PropertyTransferred, &game.Player(0), game.state.GetTile(3), false, false);
    FramesWhile(gPropertyCelebrationAction, 200);
    EXPECT_TRUE(Manager().IsBusy());
    ASSERT_TRUE(gTQActionManager.IsActionActive(&gTenuraCelebrationAction));
    for (u32 i = 0; i < 8; ++i)
        Frame();
    EXPECT_EQ(board.GetTile(1)->mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_ON);
    EXPECT_EQ(board.GetTile(3)->mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_ON);
    FramesWhile(gTenuraCelebrationAction, 200);
    EXPECT_FALSE(Manager().IsBusy());

    // Square 3 changes hands: the group breaks, both rims go out and square
    // 1 keeps its owner's tag.
    game.Give(1, 3);
    Manager().TriggerEvent(eTQE_PropertyTransferred, &game.Player(1), game.state.GetTile(3), false, false);
    EXPECT_EQ(Manager().m_eCurrentEvent, eTQE_TenuraDestroyed);
    Frame();
    EXPECT_EQ(board.GetTile(1)->mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_OFF);
    EXPECT_EQ(board.GetTile(3)->mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_OFF);
    EXPECT_EQ(board.GetTile(1)->mTag.state, cTQGameSceneTile::OwnershipTag::PLACED);
}

TEST_F(SceneTurn, AStationGroupLightsOneSquareEveryTwoSeconds)
{
    for (s32 square : {5, 15, 25, 35})
        game.Give(3, square);
    gTenuraCelebrationAction.pTile = &game.OnSquare(15);
    ASSERT_TRUE(gTQActionManager.SetAction(&gTenuraCelebrationAction));
    EXPECT_EQ(gTenuraCelebrationAction.mMode, cTenuraCelebrationAction::UTIL_STATION);
    EXPECT_EQ(gTenuraCelebrationAction.mNumTileCameras, 4u);
    std::vector<u32> litAt;
    for (u32 frame = 1; frame <= 400 && gTQActionManager.IsActionActive(&gTenuraCelebrationAction); ++frame)
    {
        Frame();
        for (s32 square : {5, 15, 25, 35})
            if (board.GetTile(square)->mTenzRim.state == cTQGameSceneTile::TenzRim::TURNING_ON &&
                litAt.size() < 4 && (litAt.empty() || litAt.back() != frame))
                if (litAt.size() == static_cast<size_t>((square - 5) / 10))
                    litAt.push_back(frame);
    }
    ASSERT_EQ(litAt.size(), 4u);
    EXPECT_EQ(litAt[1] - litAt[0], 50u);
    EXPECT_EQ(litAt[2] - litAt[1], 50u);
    EXPECT_EQ(litAt[3] - litAt[2], 50u);
    EXPECT_FALSE(gTQActionManager.IsActionActive(&gTenuraCelebrationAction));
}

class SceneChest : public SceneTurn
{
protected:
    void Draw(CardType::CardType type, s32 square)
    {
        card.m_CardType = type;
        game.state.m_pActiveCard = &card;
        gTolvaneChestAction.pTile = square >= 0 && square < 40 ? game.state.GetTile(square) : &offBoard;
        ASSERT_TRUE(gTQActionManager.SetAction(&gTolvaneChestAction));
    }
    void TearDown() override
    {
        game.state.m_pActiveCard = nullptr;
        SceneTurn::TearDown();
    }
    cTQCard card;
    cTQTile offBoard;
};

TEST_F(SceneChest, ALandslideEmptiesTheCountersBackToItsSquareEveryPointThreeSeconds)
{
    offBoard.m_TileID = 45;
    const u32 resets = board.GetCounterResets();
    const u32 moves = board.GetCounterMoves();
    const u32 shakes = board.GetCameraShakes();
    Draw(CardType::LANDSLIDE, 7);
    EXPECT_EQ(board.GetCameraShakes() - shakes, 1u);
    // A trigger every 0.3 s (eight frames): 39 reset, (38, 39) to (8, 9)
    // moved, then 7 ends the slide in the next frame.
    EXPECT_EQ(FramesWhile(gTolvaneChestAction, 2000), 33u * 8u + 1u);
    EXPECT_EQ(board.GetCounterResets() - resets, 1u + 31u);
    EXPECT_EQ(board.GetCounterMoves() - moves, 31u);
    EXPECT_EQ(gTolvaneChestAction.mLandSlideData.currentTile, 7);

    // A card square outside the board ends at once (fixed: it was never
    // reached and the counters were indexed below 0).
    Draw(CardType::LANDSLIDE, 45);
    EXPECT_EQ(FramesWhile(gTolvaneChestAction, 2000), 1u);
    // Another card ends at once too.
    Draw(CardType::COLLECT, 7);
    EXPECT_EQ(FramesWhile(gTolvaneChestAction, 2000), 1u);
}

TEST_F(SceneChest, AnEarthquakeTakesALevelOffEveryWhollyOwnedBuiltGroup)
{
    Draw(CardType::EARTHQUAKE, 2);
    EXPECT_EQ(FramesWhile(gTolvaneChestAction, 100), 1u);

    for (s32 square : {1, 3, 6, 8, 9})
        game.Give(0, square);
    for (s32 square : {1, 3, 6, 8, 9})
        game.OnSquare(square).SetLevel(2);
    Draw(CardType::EARTHQUAKE, 2);
    FramesWhile(gTolvaneChestAction, 100);
    for (s32 square : {1, 3, 6, 8, 9})
    {
        EXPECT_EQ(game.OnSquare(square).m_PropertyCondition, 1) << square;
        EXPECT_TRUE(board.GetTile(square)->mEarthQuake) << square;
    }
}

// Each group shaken plays its own camera animation, "Tenz_cam_<group>": a
// two-square group at 0.25, a three-square group at 0.4; an animation that is
// not loaded leaves the path as it was.
TEST_F(SceneChest, EachGroupAnEarthquakeShakesPlaysItsCameraAnimation)
{
    BoardCameraFixture::TestAnim group0("Tenz_cam_0", {{0.0f, 5.0f}, {2.0f, 9.0f}});
    BoardCameraFixture::TestAnim group1("Tenz_cam_1", {{0.0f, 20.0f}, {3.0f, 26.0f}});
    ASSERT_TRUE(AnimAssetHandler::Add(ELFHASH::BuildHash("Tenz_cam_0"), &group0.client));
    cTQAnimatedCameraPath& path = gTolvaneChestAction.mHouseData.animCam;
    path.mStartingData = cTQAnimatedCameraPath::StartingData();
    for (s32 square : {1, 3, 6, 8, 9})
    {
        game.Give(0, square);
        game.OnSquare(square).SetLevel(2);
    }
    // Group 1's animation is missing: the path keeps group 0's.
    Draw(CardType::EARTHQUAKE, 2);
    FramesWhile(gTolvaneChestAction, 100);
    EXPECT_FLOAT_EQ(path.mStartingData.PlayBackSpeed, 0.25f);
    CameraShotState state;
    // A second in, a quarter of a second of keys: 5 + 4 x 0.25 / 2.
    EXPECT_FALSE(path.Intro(state, 1.0f));
    EXPECT_NEAR(state.m_ViewMatrix.wa.x, 5.5f, 1e-3f);

    ASSERT_TRUE(AnimAssetHandler::Add(ELFHASH::BuildHash("Tenz_cam_1"), &group1.client));
    Draw(CardType::EARTHQUAKE, 2);
    FramesWhile(gTolvaneChestAction, 100);
    EXPECT_FLOAT_EQ(path.mStartingData.PlayBackSpeed, 0.4f);
    EXPECT_FALSE(path.Intro(state, 1.0f));
    EXPECT_NEAR(state.m_ViewMatrix.wa.x, 20.8f, 1e-3f);
    // At 0.4 the three seconds of keys last 7.5 s.
    EXPECT_FALSE(path.Intro(state, 7.0f));
    EXPECT_TRUE(path.Intro(state, 7.6f));
    AnimAssetHandler::Clear();
}

TEST_F(SceneTurn, TheCountersOfTheSquaresStayInsideTheBoard)
{
    board.ResetCounter(-1);
    board.ResetCounter(40);
    board.MoveCounter(-3, 41);
    EXPECT_EQ(board.GetCounter(-1), nullptr);
    EXPECT_TRUE(board.GetCounter(39)->IsEmpty());
    // quirk: one buffer for every camera name.
    const char* first = board.GetMrTenzCameraName(0);
    EXPECT_EQ(first, board.GetMrTenzCameraName(39));
    EXPECT_STREQ(first, "BoardCam39");
}

// The dealing's path runs through the forty placed board cameras in square
// order over eleven seconds; without placed cameras it has none.
TEST_F(SceneTurn, DealingCountersPathsTheFortyBoardCameras)
{
    cTQCustomCameraPath& path = gDealCountersAction.mCameraPath;
    ASSERT_TRUE(gTQActionManager.SetAction(&gDealCountersAction));
    EXPECT_EQ(FramesWhile(gDealCountersAction, 100), 27u);
    EXPECT_EQ(path.mPositions.GetNodeCount(), 0u);
    EXPECT_FLOAT_EQ(path.mBlendTime, 11.0f);

    BoardCameraFixture::RegisterEveryType();
    HybridTest::StartHybrids();
    ASSERT_EQ(entities.PlaceCameras(), cTQBoardFixture::kNumCameras);
    // A second call places none again.
    EXPECT_EQ(entities.PlaceCameras(), 0u);
    ASSERT_TRUE(gTQActionManager.SetAction(&gDealCountersAction));
    EXPECT_EQ(FramesWhile(gDealCountersAction, 100), 27u);
    ASSERT_EQ(path.mPositions.GetNodeCount(), 40u);
    EXPECT_FLOAT_EQ(path.mFOV, cTQBoardFixture::kCameraFov);
    CameraShotState state;
    EXPECT_FALSE(path.Intro(state, 0.0f));
    const cVector first = cTQBoardFixture::CameraMatrix(2).wa;
    EXPECT_NEAR(state.m_Position.x, first.x, 1e-3f);
    EXPECT_NEAR(state.m_Position.z, first.z, 1e-3f);
    EXPECT_TRUE(path.Intro(state, 11.0f));
    const cVector last = cTQBoardFixture::CameraMatrix(41).wa;
    EXPECT_NEAR(state.m_Position.x, last.x, 1e-3f);
    EXPECT_NEAR(state.m_Position.z, last.z, 1e-3f);
    entities.RemoveCameras();
    EXPECT_EQ(FindTQCamera("BoardCam0"), nullptr);
    HybridTest::StopHybrids();
}

TEST_F(SceneTurn, TheFourDiceRollZoomsAndReportsTheirFaces)
{
    for (s32 seat = 0; seat < 4; ++seat)
        game.Player(seat).SetPlayerType(ePT_AI);
    ASSERT_TRUE(gTQActionManager.SetAction(&gRollDiceAction));
    EXPECT_EQ(board.GetDie(2).GetPosition().x, 28.0f);
    FramesWhile(gRollDiceAction, 400);
    ASSERT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(rules.rolls[0].player, 0);
    ASSERT_EQ(rules.rolls[0].faces.size(), 4u);
    for (s32 face : rules.rolls[0].faces)
        EXPECT_TRUE(face >= 1 && face <= 6) << face;
}

TEST_F(SceneTurn, TheFlyByFadesInAndOutAndTheGameGoesOn)
{
    Tenura& shell = *Tenura::GetSingleton();
    const Tenura::State before = shell.GetState();
    shell.SetState(Tenura::FLYBY);
    ASSERT_TRUE(gTQActionManager.SetAction(&gFlyByAction));
    // Half a second of fade out and in, half a second more, then IN_GAME.
    const u32 frames = FramesWhile(gFlyByAction, 200);
    EXPECT_GE(frames, 25u);
    EXPECT_LE(frames, 28u);
    EXPECT_TRUE(gFlyByAction.mOrbitCam.mStop);
    EXPECT_EQ(shell.GetState(), Tenura::IN_GAME);
    shell.SetState(before);
}

// The popup state's action ends three seconds on and quits the game.
TEST_F(SceneTurn, ThePopupEndsAfterThreeSecondsAndQuitsTheGame)
{
    Tenura& shell = *Tenura::GetSingleton();
    shell.ResetForGame();
    ASSERT_TRUE(gTQActionManager.SetAction(&gDebugPopupAction));
    EXPECT_EQ(FramesWhile(gDebugPopupAction, 200), 75u);
    EXPECT_TRUE(shell.IsQuitRequested());
    shell.ResetForGame();
}

TEST(SceneNames, TheFixedNamesHashAsTheDiscKeepsThem)
{
    const struct
    {
        const char* name;
        u32 hash;
    } names[] = {
        {"Tenura_Die1_Rev", 0x0A4F47A6u}, {"Tenura_Die12_Rev", 0x04C69E66u}, {"Zone_World1", 0x0667F6C1u},
        {"TheJail", 0x0AEC078Cu},         {"Diagonal", 0x0F7E62DCu},         {"Diagonal43", 0x0E62D003u},
    };
    for (const auto& n : names)
        EXPECT_EQ(ELFHASH::BuildHash(n.name), n.hash) << n.name;
    cTQBoardFixture fixture;
    EXPECT_EQ(fixture.FindEntity("Tenura_Die12_Rev")->GetId(), 0x04C69E66u);
    EXPECT_NE(fixture.FindPlacedAnimation("TheJail"), nullptr);
    EXPECT_EQ(fixture.FindPlacedAnimation("TheJail2"), nullptr);
}

} // namespace
