#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"

#include <vector>

#include "game/GotoJainAnim.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TQPropertyActions.h"
#include "game/TQTurnActions.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "renderframework/RenderScene.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/platform/wpad/RemotePresses.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"
#include "ui/TQClientsPresenter.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

class HeadlessScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The board and the scene's events started as the game's set-up does.
        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        board.SetEntities(&entities);
        // Each throw waits out the fail-safe for a character's throw event:
        // the times below count from it.
        entities.SetThrowAnimated(true);
        board.StartGame();
        board.SetSimulator(&rules, &game.state);
        cTQGameSceneManager::m_Manager.Init(&rules, &game.state);
        scene.Bind(&rules, &game.state);
        static_cast<void>(game.state.SetState(eTQCState::ROLL_DICE));
    }

    // Runs frames of 40 ms until the game clock reaches untilMs.
    void RunTo(u32 untilMs)
    {
        for (; now <= untilMs; now += 40)
            scene.Update(now);
    }
    // Player 1 as a computer throws dice first..first+count-1 and the frames
    // run until they rest (a computer's throw stops by itself).
    void ComputerRoll(s32 first, s32 count)
    {
        game.Player(1).SetPlayerType(ePT_AI);
        rules.activePlayer = 1;
        scene.StartDiceRoll(1, first, count);
        RunTo(now + 3000 + 300 + 500 + 240 + 80);
    }
    // Player 1 as a computer throws two dice; the frames run until die 0
    // tumbles, the board drawn after each frame's update when drawn (as the
    // program draws it). Die 0's position in each frame of its flight, the
    // throw's end as the scene saw it at the first, and the frame the tumble
    // began.
    struct sThrow
    {
        std::vector<cVector> poses;
        u32 ends = 0;
        u32 tumbleAt = 0;
    };
    sThrow ComputerThrow(bool drawn)
    {
        game.Player(1).SetPlayerType(ePT_AI);
        rules.activePlayer = 1;
        scene.StartDiceRoll(1, 0, 2);
        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        const cTQDie& die = board.GetDie(0);
        sRenderScene frame;
        sThrow result;
        for (; now < 8000 && die.GetSubstate() != cTQDie::Substate_TumblingOnScreen; now += 40)
        {
            scene.Update(now);
            if (drawn)
                static_cast<void>(board.RenderUpdate(frame, cTime::FromMs(now)));
            if (die.GetSubstate() != cTQDie::Substate_ThrowingTowardScreen)
                continue;
            if (result.poses.empty())
                result.ends = scene.NextOwnWork(now);
            result.poses.push_back(die.GetWorldMatrix().wa);
        }
        result.tumbleAt = now - 40;
        return result;
    }
    void TearDown() override { cTQGameSceneBoard::GetSingleton()->SetEntities(nullptr); }
    // The player's accept button on their remote, pressed or released at this
    // step.
    void PressAccept(u32 player, bool pressed)
    {
        remotes.Buttons(player, pressed ? WPADTest::RemotePresses::ButtonOfSlot(cTQDie::kAcceptSlot) : 0, 0);
    }

    Jx::Input::InputManManager input;
    WPADTest::RemotePresses remotes{input, 1};
    StateTest::Game game;
    RecordingRules rules;
    cTQBoardFixture entities;
    cTQGameScene scene;
    u32 now = 0;
};

TEST_F(HeadlessScene, DiceDrawTheirFacesInTheRealOrderAndCount)
{
    RandomNumber reference = g_RandomNumberChannelManager.m_Channels[RAND_DICE];
    scene.StartDiceRoll(0, 0, 2);
    for (int i = 0; i < 6; ++i) // three discarded draws per die at the throw
        static_cast<void>(reference.FRand());
    const s32 first = 1 + static_cast<s32>(reference.FRand() * 6.0f);
    const s32 second = 1 + static_cast<s32>(reference.FRand() * 6.0f);

    RunTo(3500); // the throw has started and the dice tumble
    EXPECT_TRUE(rules.rolls.empty());
    PressAccept(0, true);
    RunTo(3540);
    PressAccept(0, false);
    // Both dice saw the press, and each sends the stop.
    EXPECT_EQ(rules.stops, (std::vector<s32>{0, 0}));
    RunTo(4000);
    ASSERT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(rules.rolls[0].player, 0);
    EXPECT_EQ(rules.rolls[0].faces, (std::vector<s32>{first, second}));
    EXPECT_EQ(g_RandomNumberChannelManager.m_Channels[RAND_DICE].GetSeed(), reference.GetSeed());
    EXPECT_EQ(scene.GetDieState(0), DIESTATE_WORLD);
}

TEST_F(HeadlessScene, ComputerThrowersStopByThemselvesAndHumansAfterFourSeconds)
{
    ComputerRoll(0, 3);
    ASSERT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(rules.rolls[0].faces.size(), 3u);
    EXPECT_TRUE(rules.stops.empty());

    rules.activePlayer = 2;
    const u32 start = now;
    scene.StartDiceRoll(2, 0, 2);
    RunTo(start + 3000 + 300 + 3900);
    EXPECT_EQ(rules.rolls.size(), 1u);
    RunTo(start + 3000 + 300 + 4000 + 240 + 80);
    EXPECT_EQ(rules.rolls.size(), 2u);
}

// The end of a throw (the dice begin to tumble) and of a zoom change only the
// dice: the scene's own work, not a pass's, done by an Update of the scene
// alone at the first frame at or after its time (as passing over that frame
// gives it). The stop that draws the faces and the report are a pass's work.
TEST_F(HeadlessScene, AThrowsAndAZoomsEndAreTheScenesOwnWork)
{
    game.Player(1).SetPlayerType(ePT_AI);
    rules.activePlayer = 1;
    scene.StartDiceRoll(1, 0, 2);
    const cTQDie& die = cTQGameSceneBoard::GetSingleton()->GetDie(0);
    while (die.GetSubstate() != cTQDie::Substate_ThrowingTowardScreen && now < 4000)
        RunTo(now);
    ASSERT_EQ(die.GetSubstate(), cTQDie::Substate_ThrowingTowardScreen);
    const u32 throwEnds = scene.NextOwnWork(now);
    const u32 stop = scene.NextWork(now);
    EXPECT_GT(throwEnds, now);
    EXPECT_GT(stop, throwEnds);
    const u32 tumbles = (throwEnds + 39) / 40 * 40;
    now = tumbles - 40;
    scene.Update(now);
    EXPECT_EQ(die.GetSubstate(), cTQDie::Substate_ThrowingTowardScreen);
    now = tumbles;
    scene.Update(now);
    EXPECT_EQ(die.GetSubstate(), cTQDie::Substate_TumblingOnScreen);
    EXPECT_EQ(scene.NextOwnWork(now + 40), kNoWork);
    EXPECT_EQ(scene.NextWork(now + 40), tumbles + 500);
    RunTo(now + 40 + 500 + 240 + 80);
    ASSERT_EQ(rules.rolls.size(), 1u);

    const u32 zoomed = now - 40; // the scene's clock: its last Update
    scene.ZoomDiceToCentre(1, 0, 2);
    const u32 zoomEnds = scene.NextOwnWork(now);
    EXPECT_EQ(zoomEnds, zoomed + 250);
    EXPECT_EQ(scene.NextWork(now), kNoWork);
    const u32 rests = (zoomEnds + 39) / 40 * 40;
    scene.Update(rests - 40);
    EXPECT_EQ(scene.GetDieState(0), DIESTATE_ZOOMING);
    scene.Update(rests);
    EXPECT_EQ(scene.GetDieState(0), DIESTATE_SELECTION);
    EXPECT_EQ(scene.GetDieState(1), DIESTATE_SELECTION);
    EXPECT_EQ(scene.NextOwnWork(rests + 40), kNoWork);
}

// A board nobody draws passes over the frames of a throw's flight: the die
// keeps its start pose until the throw ends. A drawn one moves it every frame;
// the throw ends at the same frame either way.
TEST_F(HeadlessScene, AnUndrawnBoardPassesOverAThrowsFlight)
{
    const sThrow thrown = ComputerThrow(false);
    ASSERT_GT(thrown.poses.size(), 3u);
    for (const cVector& pose : thrown.poses)
        EXPECT_EQ(pose, thrown.poses[0]);
    EXPECT_EQ(thrown.tumbleAt, (thrown.ends + 39) / 40 * 40);
}

TEST_F(HeadlessScene, ADrawnBoardMovesAThrownDieEveryFrame)
{
    const sThrow thrown = ComputerThrow(true);
    ASSERT_GT(thrown.poses.size(), 3u);
    for (size_t i = 1; i < thrown.poses.size(); ++i)
        EXPECT_NE(thrown.poses[i], thrown.poses[i - 1]) << "frame " << i;
    EXPECT_EQ(thrown.tumbleAt, (thrown.ends + 39) / 40 * 40);
    // A new game starts undrawn until its first drawn frame.
    cTQGameSceneBoard::GetSingleton()->StartGame();
    EXPECT_FALSE(cTQGameSceneBoard::GetSingleton()->IsDrawn());
}

TEST_F(HeadlessScene, TheStartRollIsNotReportedDuringItsPrompt)
{
    game.state.m_State = eTQCState::INTRO_ROLLDICE_PROMPT;
    scene.SetDiceStopped(true);
    scene.StartDiceRoll(3, 9, 2);
    RunTo(3000 + 300 + 40);
    scene.SetDiceStopped(true);
    RunTo(5000);
    EXPECT_TRUE(rules.rolls.empty());
    game.state.m_State = eTQCState::INTRO_ROLLDICE;
    RunTo(5040);
    ASSERT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(rules.rolls[0].player, 3);
}

// Between the dice's due times a frame only notes the game time; a stop or an
// event raised meanwhile is seen by the very next frame.
TEST_F(HeadlessScene, TheStopOrAnEventBetweenDueTimesIsSeenByTheNextFrame)
{
    game.Player(1).SetPlayerType(ePT_AI);
    rules.activePlayer = 1;
    scene.StartDiceRoll(1, 0, 2);
    RunTo(1000);
    EXPECT_EQ(scene.GetGameTicks(), cTime::MsToTicks(1000));
    scene.TriggerEvent(eTQE_BeginTileProcessing, 1, 5, false);
    RunTo(1040);
    EXPECT_FALSE(scene.IsPausedForEvent());
    // The computer's dice tumble from 3320 until 3820 unless stopped.
    RunTo(3360);
    ASSERT_EQ(scene.GetDieState(0), DIESTATE_ROLLING);
    scene.SetDiceStopped(true);
    RunTo(3400); // frozen here, at rest 240 ms on
    EXPECT_TRUE(rules.rolls.empty());
    RunTo(3640);
    EXPECT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(scene.GetDieState(1), DIESTATE_WORLD);
    // A zoom asked in a quiet stretch starts from that frame's time.
    RunTo(5000);
    scene.ZoomDiceToCentre(1, 0, 2);
    RunTo(5240);
    EXPECT_EQ(scene.GetDieState(0), DIESTATE_ZOOMING);
    RunTo(5280);
    EXPECT_EQ(scene.GetDieState(0), DIESTATE_SELECTION);
}

// The squares through the scene's frames, on the fixture's board with the
// players' tokens.
class SceneSquares : public HeadlessScene
{
protected:
    void SetUp() override
    {
        HeadlessScene::SetUp();
        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        board.SetClassicBoard(true);
        entities.PlaceOnBoard(board, &game.state);
        board.StartGame();
        RunTo(200);
    }
    void TearDown() override
    {
        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        board.FinishGame();
        board.SetClassicBoard(false);
        for (s32 p = 0; p < 4; ++p)
            board.SetToken(p, -1, 0xFFFFFFFF);
        HeadlessScene::TearDown();
    }
    static cTQGameSceneTile& Tile(s32 square) { return *cTQGameSceneBoard::GetSingleton()->GetTile(square); }
    // The scene rests: its next work lies ahead.
    // Neither a pass nor the scene's own work is due now.
    [[nodiscard]] bool Rests() const { return scene.NextWork(now) > now && scene.NextOwnWork(now) > now; }
    // The tiles' work is the scene's own: it asks for no pass of its own.
    [[nodiscard]] bool OnlyOwnWork() const
    {
        return scene.NextWork(now) > now && scene.NextOwnWork(now) == now;
    }
};

TEST_F(SceneSquares, ATokenOnItsWayLetsTheSceneRestUntilItArrives)
{
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    const cTQGameSceneToken& token = *board.GetToken(game.Player(1).GetTokenID());
    scene.TriggerEvent(eTQE_MoveToken, 1, 4, false);
    ASSERT_FALSE(token.IsAtTarget());
    // The frame after the move starts the ride; from then the scene rests
    // until the ride's end, which a frame at that time alone (the frames
    // between passed over) finds: the token stands on its square and the
    // move's end is armed: the scene's next work is then that end (the rules
    // answer for what they read of the scene themselves).
    RunTo(now);
    ASSERT_TRUE(Rests());
    const u32 arrival = scene.NextWork(now);
    EXPECT_LE(arrival, now + 40 * cTQBoardFixture::kMsPerSquare);
    scene.Update(arrival - 40);
    EXPECT_FALSE(token.IsAtTarget());
    EXPECT_EQ(scene.NextWork(arrival - 40), arrival);
    scene.Update(arrival);
    EXPECT_TRUE(token.IsAtTarget());
    EXPECT_EQ(token.mpCurrentTile, board.GetTile(4));
    const u32 end = scene.NextWork(arrival);
    EXPECT_GT(end, arrival);
    EXPECT_LT(end, kNoWork);
}

// A lit rim falls into place and a rim turned off shrinks away, each in a
// couple of seconds, and the scene then rests (fixed: the step measured no
// time, so a rim moved for ever and every later frame was stepped).
TEST_F(SceneSquares, ARimSettlesAndTheSceneRestsAgain)
{
    EXPECT_TRUE(Rests());
    Tile(1).TurnRimOn();
    EXPECT_TRUE(OnlyOwnWork());
    RunTo(now + 2000);
    EXPECT_EQ(Tile(1).mTenzRim.state, cTQGameSceneTile::TenzRim::ON);
    EXPECT_TRUE(Rests());
    Tile(1).TurnRimOff();
    RunTo(now + 2100);
    EXPECT_EQ(Tile(1).mTenzRim.state, cTQGameSceneTile::TenzRim::OFF);
    EXPECT_TRUE(Rests());
}

// Buildings the rules add or sell while the scene rests show in the next
// frame, and a new house stands finished three seconds later (fixed: they
// waited for the scene's next due time).
TEST_F(SceneSquares, ALevelTheRulesChangeWhileTheSceneRestsShowsInTheNextFrame)
{
    game.Give(0, 1);
    game.Give(0, 3);
    RunTo(now + 40);
    ASSERT_TRUE(Rests());
    game.OnSquare(1).SetLevel(2);
    EXPECT_TRUE(OnlyOwnWork());
    RunTo(now);
    EXPECT_EQ(Tile(1).GetCurrentBuildingLevel(), 2);
    EXPECT_EQ(Tile(1).mpBuildings[0].state, cTQGameSceneTile::Building::CREATING);
    // The house's end (a tick past 3000 ms on) is the scene's own work, at
    // the first whole millisecond after it; only that frame ends it.
    const u32 start = now - 40;
    EXPECT_TRUE(Rests());
    const u32 end = scene.NextOwnWork(now);
    EXPECT_EQ(end, start + 3001);
    EXPECT_GT(scene.NextWork(now), end);
    scene.Update(start + 3000);
    EXPECT_EQ(Tile(1).mpBuildings[0].state, cTQGameSceneTile::Building::CREATING);
    scene.Update(end);
    EXPECT_EQ(Tile(1).mpBuildings[0].state, cTQGameSceneTile::Building::CREATED);
    now = start + 3040;
    game.OnSquare(1).SetLevel(0);
    RunTo(now);
    EXPECT_EQ(Tile(1).GetCurrentBuildingLevel(), 0);
}

// A property that changes hands without a purchase (a trade) is shown again:
// its square carries the new owner's tag, a group the trade completes lights
// its rims, one it breaks puts them out; a purchase the board saw already
// changes nothing.
TEST_F(SceneSquares, ATradedSquareShowsItsNewOwnerAndItsGroupsRims)
{
    cTQGameScenePropertyTags tags;
    const s32 first = game.state.GetPropertyID(1);
    const s32 second = game.state.GetPropertyID(3);
    game.Give(0, 1);
    tags.PurchaseProperty(1, 0);
    const u32 created = entities.GetLiveTags();
    tags.Refresh(first);
    EXPECT_TRUE(Tile(1).ShowsTagOf(&game.Player(0)));
    EXPECT_EQ(entities.GetLiveTags(), created);

    // Player 1 holds square 3 and takes square 1 in a trade: the group.
    game.Give(1, 3);
    tags.PurchaseProperty(3, 1);
    game.Give(1, 1);
    tags.Refresh(first);
    EXPECT_TRUE(Tile(1).ShowsTagOf(&game.Player(1)));
    EXPECT_TRUE(Tile(3).ShowsTagOf(&game.Player(1)));
    EXPECT_EQ(Tile(1).mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_ON);
    EXPECT_EQ(Tile(3).mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_ON);
    RunTo(now + 2000);

    game.Give(2, 3);
    tags.Refresh(second);
    EXPECT_TRUE(Tile(3).ShowsTagOf(&game.Player(2)));
    EXPECT_EQ(Tile(1).mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_OFF);
    EXPECT_EQ(Tile(3).mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_OFF);
    EXPECT_EQ(entities.GetLiveTags(), 2u);
}

TEST_F(HeadlessScene, ZoomsAndFliesEndAQuarterSecondOnAndAHiddenDieStaysHidden)
{
    ComputerRoll(3, 3);
    ASSERT_EQ(rules.rolls.size(), 1u);
    for (s32 die = 3; die < 6; ++die)
        EXPECT_EQ(scene.GetDieState(die), DIESTATE_WORLD) << die;

    scene.ZoomDiceToCentre(1, 3, 3);
    scene.HideDice(5, 1); // hidden while it zooms
    const u32 zoomed = now;
    RunTo(zoomed + 200);
    EXPECT_EQ(scene.GetDieState(3), DIESTATE_ZOOMING);
    RunTo(zoomed + 280);
    EXPECT_EQ(scene.GetDieState(3), DIESTATE_SELECTION);
    EXPECT_EQ(scene.GetDieState(4), DIESTATE_SELECTION);
    EXPECT_EQ(scene.GetDieState(5), DIESTATE_NONE);

    scene.FlyDiceToCorner(1, 3, 3); // a hidden die does not fly
    const u32 flown = now;
    RunTo(flown + 200);
    EXPECT_EQ(scene.GetDieState(4), DIESTATE_FLYING);
    RunTo(flown + 280);
    EXPECT_EQ(scene.GetDieState(3), DIESTATE_AT_CORNER);
    EXPECT_EQ(scene.GetDieState(4), DIESTATE_AT_CORNER);
    EXPECT_EQ(scene.GetDieState(5), DIESTATE_NONE);
    EXPECT_GT(scene.GetDieResult(4), 0); // the faces stay

    // A new throw of the same dice starts from the fail-safe again.
    ComputerRoll(3, 3);
    EXPECT_EQ(rules.rolls.size(), 2u);
}
TEST_F(HeadlessScene, EventsEndOnTheNextUpdateAndTheEndOfTileProcessingEndsTheRound)
{
    scene.TriggerEvent(eTQE_MoveToken, 0, 5, false);
    EXPECT_FALSE(scene.IsPausedForEvent());
    scene.TriggerEvent(eTQE_BeginTileProcessing, 0, 5, false);
    EXPECT_TRUE(scene.IsPausedForEvent());
    scene.Update(0);
    EXPECT_FALSE(scene.IsPausedForEvent());
    EXPECT_EQ(rules.endRounds, 0);
    scene.TriggerEvent(eTQE_EndTileProcessing, 0, 5, false);
    EXPECT_EQ(rules.endRounds, 0); // never inside the trigger
    scene.Update(40);
    EXPECT_EQ(rules.endRounds, 1);
    scene.Update(80);
    EXPECT_EQ(rules.endRounds, 1);

    // The events reach the one manager with the player and the square looked
    // up: a bought property waits for its celebration, a bankruptcy does not.
    scene.TriggerEvent(eTQE_PropertyTransferred, 2, 1, true);
    EXPECT_TRUE(scene.IsPausedForEvent());
    EXPECT_EQ(gPropertyCelebrationAction.pPlayer, game.state.GetPlayer(2));
    EXPECT_EQ(gPropertyCelebrationAction.pTile, game.state.GetTile(1));
    EXPECT_TRUE(gPropertyCelebrationAction.bShowStamp);
    EXPECT_EQ(scene.NextWork(120), 120u);
    // The tag switches in the next frame; the celebration ends two seconds
    // later (the game clock and the frames' time move together), and the
    // scene rests until then.
    cTime& clock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
    const cTime saved = clock;
    scene.Update(120);
    EXPECT_TRUE(scene.IsPausedForEvent());
    scene.Update(160);
    EXPECT_EQ(scene.NextWork(200), 2120u);
    clock = clock + cTime::FromMs(1960);
    scene.Update(2080);
    EXPECT_TRUE(scene.IsPausedForEvent());
    clock = clock + cTime::FromMs(40);
    scene.Update(2120);
    EXPECT_FALSE(scene.IsPausedForEvent());
    clock = saved;
    scene.TriggerEvent(eTQE_Bankrupt, 2, iTQPresenterGameScene::kNoTile, false);
    EXPECT_FALSE(scene.IsPausedForEvent());
}

TEST(HeadlessScreens, MessageParametersMakeOneLineCutAtItsEnd)
{
    using Locale::IntParam;
    using Locale::StringParam;
    struct Case
    {
        std::initializer_list<Locale::Param> parameters;
        u32 size;
        const char* line;
    };
    const Case cases[] = {
        {{}, 16, ""},
        {{IntParam(0)}, 16, "0"},
        {{IntParam(-7), IntParam(1500)}, 16, "-7,1500"},
        {{IntParam(INT32_MIN)}, 16, "-2147483648"},
        {{IntParam(INT32_MAX)}, 16, "2147483647"},
        {{StringParam(u"Caf\u00e9"), IntParam(12)}, 16, "Caf?,12"},
        {{IntParam(1234567)}, 6, "12345"},
        {{IntParam(12), IntParam(-345)}, 6, "12,-3"},
        {{IntParam(1), IntParam(2), IntParam(3)}, 4, "1,2"},
    };
    for (const Case& c : cases)
    {
        char line[16];
        FormatMessageParameters(c.parameters, line, c.size);
        EXPECT_STREQ(line, c.line);
    }
}

// The scene's, the presenter's and the box's lines put their parameters in
// words only for a line the log wants; each line is asked about once either
// way.
TEST(HeadlessScreens, MessageLinesArePreparedOnlyWhenWantedAndAskedOnce)
{
    cTQGameScene scene;
    cTQClientsPresenter& presenter = *cTQClientsPresenter::GetSingleton();
    gTQGameSceneMessageBox = cTQGameSceneMessageBox();
    SceneLogTest::Recorder log;
    const auto show = [&]
    {
        scene.ShowGameMessage(5, "T_PropertyBought", u"Ann", u"Caf\u00e9", nullptr);
        scene.ShowGamePopup(2, nullptr, u"Bo");
        presenter.DisplayGameMessage(eTQGMPos_DICE_ROLL_SCREEN, 1, 25,
                                     {Locale::StringParam(u"Cy"), Locale::IntParam(-4)});
        presenter.DisplayChoicePopup(20, {"Yes", nullptr, "No", "Extra"}, {Locale::IntParam(50)});
        gTQGameSceneMessageBox.DisplayMessagePopup("T_PayRent", {Locale::IntParam(12)}, false);
        presenter.ShowDialog(u"Saving");
    };
    show();
    const std::vector<std::string> lines = {
        "scene message 5 T_PropertyBought [Ann,Caf?,]",
        "scene popup 2  [Bo]",
        "msgbox game-message 25 pos " + std::to_string(static_cast<int>(eTQGMPos_DICE_ROLL_SCREEN)) +
            " player 1 [Cy,-4]",
        "msgbox choice-popup 20 {Yes||No} [50]",
        "msgbox message-popup T_PayRent [12]",
        "msgbox dialog [Saving]",
    };
    EXPECT_EQ(log.lines, lines);
    ASSERT_EQ(log.asked.size(), 6u);

    // Dropped: nothing is written and every line is still asked about once.
    log.keep = false;
    show();
    EXPECT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.asked.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(log.asked.begin() + 6, log.asked.end()),
              std::vector<std::string>(log.asked.begin(), log.asked.begin() + 6));
    presenter.ClearGameMessage();
    gTQGameSceneMessageBox = cTQGameSceneMessageBox();
}

// Without a UI trigger entity the simulator's messages show nothing and hold
// nothing: the box has no work for the next frame.
TEST(HeadlessScreens, WithoutATriggerEntityMessagesHoldNothing)
{
    cTQGameSceneMessageBox& box = gTQGameSceneMessageBox;
    box = cTQGameSceneMessageBox();
    static_cast<void>(box.Init(eTQGM_Classic));
    for (const bool nonModal : {false, true})
    {
        box.DisplayMessagePopup("T_PayRent", {Locale::StringParam(u"x")}, nonModal);
        EXPECT_FALSE(box.IsPausedForModalMessage()) << nonModal;
        EXPECT_FALSE(box.IsShowingDialog()) << nonModal;
        EXPECT_EQ(box.NextWork(40), kNoWork) << nonModal;
    }
    box = cTQGameSceneMessageBox();
}

TEST(HeadlessScreens, TheUIManagerNotesTheMoveWithoutHoldingTheGameAndKeepsTheDeed)
{
    StateTest::Game game(0);
    Entities::ManagerTenuraKyv kyv;
    cTQGameSceneMessageBox& box = gTQGameSceneMessageBox;
    box = cTQGameSceneMessageBox();
    kyv.ProcessBeginPlayerMove(nullptr);
    kyv.ProcessPlayerReachedDestination(nullptr);
    EXPECT_EQ(kyv.GetDeedShown(), Entities::ManagerTenuraKyv::kNoDeed);

    game.Player(1).SetCurrentTile(game.state.GetTile(24));
    box.m_bPausedForMessage = true; // a modal message is up: the note makes the box non-modal
    kyv.ProcessBeginPlayerMove(&game.Player(1));
    EXPECT_FALSE(box.IsPausedForModalMessage());
    kyv.ProcessPlayerReachedDestination(&game.Player(1));
    EXPECT_EQ(kyv.GetDeedShown(), 24);
    box = cTQGameSceneMessageBox();
}

TEST(HeadlessScreens, JailAnimationAndBankruptcySceneEndAtTheNextUpdate)
{
    GotoJainAnim jail;
    jail.Start(2);
    EXPECT_TRUE(jail.Update(2));

    RecordingRules rules;
    Entities::ManagerHQTowers towers;
    towers.Bind(&rules);
    towers.StartBankruptcy(1, -1);
    EXPECT_TRUE(rules.bankruptcies.empty());
    towers.UpdateScene();
    ASSERT_EQ(rules.bankruptcies.size(), 1u);
    EXPECT_EQ(rules.bankruptcies[0], (std::pair<s32, s32>{1, -1}));
    towers.UpdateScene();
    EXPECT_EQ(rules.bankruptcies.size(), 1u);
}

} // namespace
