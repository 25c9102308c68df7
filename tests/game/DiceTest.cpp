/*
 * Rolls dice on the board singleton and checks where they start, how long each phase lasts, which
 * sounds play and which faces come out. The fixture surrounds the board with an audio recorder,
 * scene entities, a game state and recording rules. A roll begun with StartDiceRoll is stepped by
 * RunTo in 40 ms frames, and its outcome is read from rules.rolls, audio.events or the die itself.
 * The clock runs on between rolls of one test, so waits are given relative to it. The board
 * outlives each fixture, which is why TearDown withdraws the entities and the audio.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "game/SceneAudio.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "input/InputManManager.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

// The two lists run in parallel: index i of events and of players describes the same call.
class AudioRecorder final : public ISceneAudio
{
public:
    u32 TriggerAudioEvent(s32 event, s32 player) override
    {
        events.push_back(event);
        players.push_back(player);
        return 1;
    }
    void StopPlayingAll(u32) override {}
    std::vector<s32> events;
    std::vector<s32> players;
};

// The context must point to a vector of strings that lives until the sink is taken out. The text
// is copied, so a kept line doesn't depend on the tracer's buffer.
void KeepLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

class Dice : public ::testing::Test
{
protected:
    // The board gets its audio, entities and simulator before StartGame, and the state machine is
    // put in the dice-rolling state last.
    void SetUp() override
    {
        SetSceneAudio(&audio);
        board.SetEntities(&entities);
        board.SetSimulator(&rules, &game.state);
        board.StartGame();
        static_cast<void>(game.state.SetState(eTQCState::ROLL_DICE));
    }
    // The entities and the recorder are members of the fixture and die with it, while the board
    // and the audio hook stay. The game is finished first, while both can still be reached.
    void TearDown() override
    {
        board.FinishGame();
        board.SetEntities(nullptr);
        SetSceneAudio(nullptr);
    }
    // Frames of 40 ms until the game clock passes untilMs.
    void RunTo(u32 untilMs)
    {
        // The bound is inclusive, and now is left at the first frame not yet stepped. On a fresh
        // fixture RunTo(80) steps 0, 40 and 80 and leaves 120; a bound already behind the clock
        // steps nothing.
        for (; now <= untilMs; now += 40)
            board.Step(cTime::FromMs(now));
    }
    // A computer's roll, which stops by itself: throw (no character animates
    // it), tumble, frozen.
    void ComputerRoll(s32 owner, s32 count, s32 first)
    {
        game.Player(owner).SetPlayerType(ePT_AI);
        rules.activePlayer = owner;
        // A fatal assertion leaves this helper but not the test that called it, so callers assert
        // the size of rules.rolls before they index it.
        ASSERT_TRUE(board.StartDiceRoll(owner, count, first));
        // The terms follow the phases: 300 ms of throw, 500 of tumble, 240 frozen and two frames
        // to spare, 1120 ms together. From a clock at 0 that is 29 frames and leaves now at 1160.
        RunTo(now + 300 + 500 + 240 + 80);
    }

    // One object for the whole process, so a state left on it by one test is met by the next.
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    Jx::Input::InputManManager input;
    AudioRecorder audio;
    cTQBoardFixture entities;
    StateTest::Game game;
    RecordingRules rules;
    // Time in ms of the next frame to step. It never goes back within a test.
    u32 now = 0;
};

TEST_F(Dice, EachDieStartsAtItsSeatsPlaceAndBadRollsAreRefused)
{
    // The place is the seat's start plus the die's number times the seat's step, and the number is
    // the die's own, not its rank in the roll. Die 4 of seat 1 stands at x = 12 + 4 * 2 = 20 and z
    // = -4.68553 + 8 = 3.31447.
    const f32 start[4][2] = {{-12.0f, -4.68553f}, {12.0f, -4.68553f}, {-12.0f, 25.3145f}, {12.0f, 25.3145f}};
    const f32 step[4][2] = {{-2.0f, 2.0f}, {2.0f, 2.0f}, {-2.0f, -2.0f}, {2.0f, -2.0f}};
    for (s32 seat = 0; seat < 4; ++seat)
    {
        // Three dice from 3 * seat give the four seats dice 0 to 11 without overlap.
        ASSERT_TRUE(board.StartDiceRoll(seat, 3, 3 * seat));
        for (s32 i = 3 * seat; i < 3 * seat + 3; ++i)
        {
            const cVector at = entities.GetDie(static_cast<u32>(i)).GetWorldMatrix().wa;
            EXPECT_FLOAT_EQ(at.x, start[seat][0] + static_cast<f32>(i) * step[seat][0]) << seat << " " << i;
            EXPECT_FLOAT_EQ(at.y, 15.0f);
            EXPECT_FLOAT_EQ(at.z, start[seat][1] + static_cast<f32>(i) * step[seat][1]) << seat << " " << i;
            EXPECT_TRUE(entities.GetDie(static_cast<u32>(i)).IsInWorld());
            EXPECT_TRUE(entities.GetDie(static_cast<u32>(i)).IsModuleActive(eTQSceneModule::DieLocomotor));
            EXPECT_TRUE(entities.GetDie(static_cast<u32>(i)).IsModuleActive(eTQSceneModule::Emitter));
        }
    }
    board.ClearAllDice();
    EXPECT_FALSE(entities.GetDie(0).IsInWorld());
    EXPECT_FALSE(entities.GetDie(0).IsModuleActive(eTQSceneModule::Emitter));

    struct Refused
    {
        s32 owner, count, first;
    };
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    // Seats 4, -1 and 5 lie outside 0 to 3. Three dice from 10 would need die 12, one past the
    // last; a count of 0 or 13 is outside 1 to 12. The last case asks for one die, so its count
    // and first die are in range and the seat alone refuses it.
    for (const Refused& r : {Refused{4, 2, 0}, Refused{-1, 2, 0}, Refused{0, 3, 10}, Refused{1, 0, 0},
                             Refused{0, 13, 0}, Refused{5, 1, 0}})
        EXPECT_FALSE(board.StartDiceRoll(r.owner, r.count, r.first))
            << r.owner << " " << r.count << " " << r.first;
    // The sink holds a pointer to the local vector, so it is removed before the vector goes out of
    // scope.
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "board: dice roll refused: seat 4, 2 dice from 0");

    // quirk: a single die is the one numbered as the seat.
    ASSERT_TRUE(board.StartDiceRoll(2, 1, 9));
    // The first die asked for, 9, plays no part here.
    EXPECT_EQ(board.GetStartDie(), 2);
    EXPECT_EQ(board.GetNumRollingDice(), 1);
    EXPECT_EQ(board.GetDie(2).GetIndex(), 2);
}

// A throw waits for its character's throw event (or the fail-safe) only when
// a character animates it: otherwise nothing would raise the event.
TEST_F(Dice, AThrowWaitsForItsCharactersEventOnlyWhenOneAnimatesIt)
{
    game.Player(1).SetPlayerType(ePT_AI);
    rules.activePlayer = 1;
    const cTQDie& die = board.GetDie(3);
    for (const bool animated : {false, true})
    {
        SCOPED_TRACE(animated);
        entities.SetThrowAnimated(animated);
        const u32 thrown = now;
        ASSERT_TRUE(board.StartDiceRoll(1, 2, 3));
        // Two frames, at 0 and 40 ms after the ask, are enough to tell a waiting throw from one
        // that flies at once.
        RunTo(thrown + 40);
        EXPECT_EQ(die.GetSubstate() == cTQDie::Substate_WaitingForThrowAnimationToEnd, animated);
        if (animated)
        {
            // The next two runs bracket the fail-safe: the die still waits 80 ms before it and has
            // moved on by 40 ms after it, with no throw event raised.
            RunTo(thrown + cTQDie::kThrowFailSafeMs - 80);
            EXPECT_EQ(die.GetSubstate(), cTQDie::Substate_WaitingForThrowAnimationToEnd);
            RunTo(thrown + cTQDie::kThrowFailSafeMs + 40);
            EXPECT_NE(die.GetSubstate(), cTQDie::Substate_WaitingForThrowAnimationToEnd);
        }
        // Lets the roll play out, so the next pass throws the same dice from rest.
        RunTo(now + 5000);
    }
}

TEST_F(Dice, ThrowsEndOnTheVirtualScreen)
{
    // In the character's hand: the row at x -225, -75, 75.
    entities.SetDiceHeldByCharacter(true);
    ASSERT_TRUE(board.StartDiceRoll(1, 3, 3));
    const f32 held[3] = {-225.0f, -75.0f, 75.0f};
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(board.GetDie(3 + i).GetCameraRelativeEndPosition().x, held[i]);
        EXPECT_FLOAT_EQ(board.GetDie(3 + i).GetCameraRelativeEndPosition().y, 0.0f);
    }
    // From below the screen: the seat's pre-corner places.
    entities.SetDiceHeldByCharacter(false);
    ASSERT_TRUE(board.StartDiceRoll(1, 3, 3));
    const f32 pre[3][2] = {{-150.0f, -100.0f}, {-40.0f, -100.0f}, {-40.0f, -60.0f}};
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(board.GetDie(3 + i).GetCameraRelativeEndPosition().x, pre[i][0]);
        EXPECT_FLOAT_EQ(board.GetDie(3 + i).GetCameraRelativeEndPosition().y, pre[i][1]);
    }

    // A camera at the origin looking along z with both fields' tangents 1:
    // x runs over half the virtual width, y over half its height.
    sTQSceneView view;
    view.mPosition = cVector(0.0f, 0.0f, 0.0f, 1.0f);
    view.mDirection = cVector(0.0f, 0.0f, 1.0f);
    view.mUp = cVector(0.0f, 1.0f, 0.0f);
    view.mSide = cVector(1.0f, 0.0f, 0.0f);
    view.mNear = 1.0f;
    view.mTanFovX = 1.0f;
    view.mTanFovY = 1.0f;
    struct Case
    {
        f32 aspect, x, y, depth, width;
    };
    // With depth 1 the first case has d = 2 and half width 480, so x = -2 * -225 / 480 = 0.9375.
    // The second has half width 640: x = -2 * 75 / 640 = -0.234375 and y = 2 * 360 / 360 = 2. The
    // third shows that an aspect of 1.7 still gets the narrow width of 960.
    for (const Case& c :
         {Case{4.0f / 3.0f, -225.0f, 0.0f, 1.0f, 960.0f}, Case{16.0f / 9.0f, 75.0f, 360.0f, 1.0f, 1280.0f},
          Case{1.7f, 480.0f, -180.0f, 3.0f, 960.0f}})
    {
        view.mAspect = c.aspect;
        EXPECT_EQ(cTQDie::VirtualWidth(view), c.width);
        const cVector p = cTQDie::Get2DProjectionVector(view, c.x, c.y, c.depth);
        const f32 d = c.depth + 1.0f;
        EXPECT_FLOAT_EQ(p.z, d);
        // The sign of x turns over between the virtual screen and the projected vector, while y
        // keeps its sign.
        EXPECT_FLOAT_EQ(p.x, -d * c.x / (c.width * 0.5f)) << c.aspect;
        EXPECT_FLOAT_EQ(p.y, d * c.y / 360.0f) << c.aspect;
    }
}

TEST_F(Dice, OnlyTheFirstDieOfEachSeatPlaysTheRollSounds)
{
    ComputerRoll(0, 12, 0);
    ASSERT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(rules.rolls[0].faces.size(), 12u);
    // Dice 0, 3, 6 and 9, each the throw, the spin and the stop.
    std::vector<s32> expected;
    // The events come phase by phase, not die by die: four of 37, four of 35, then four of 36.
    // Seat 0 throws all twelve dice, so the sounding dice go by die number and not by who rolls.
    for (s32 event : {37, 35, 36})
        expected.insert(expected.end(), 4, event);
    EXPECT_EQ(audio.events, expected);
}

// Every simulator draws the same faces: three dice-channel values a throw and
// one a stop, whenever the stop comes.
TEST_F(Dice, TheFacesFollowTheDiceChannelWhateverTheTiming)
{
    g_RandomNumberChannelManager.SetSeed(RAND_DICE, 4242);
    ComputerRoll(1, 2, 0);
    ASSERT_EQ(rules.rolls.size(), 1u);
    const std::vector<s32> computer = rules.rolls[0].faces;

    g_RandomNumberChannelManager.SetSeed(RAND_DICE, 4242);
    // A copy taken right after seeding. It is drawn from by hand below and doesn't move the real
    // channel.
    RandomNumber reference = g_RandomNumberChannelManager.m_Channels[RAND_DICE];
    game.Player(1).SetPlayerType(ePT_Human);
    ASSERT_TRUE(board.StartDiceRoll(1, 2, 0));
    RunTo(now + 300 + 4000 + 240 + 80); // a person who never presses: 4 s
    ASSERT_EQ(rules.rolls.size(), 2u);
    EXPECT_EQ(rules.rolls[1].faces, computer);
    // Two dice take 2 * 3 draws for the throw and 2 * 1 for the stop, eight in all.
    for (int i = 0; i < 6 + 2; ++i) // each stop's face is one draw
        static_cast<void>(reference.FRand());
    // Equal faces would not reveal an extra draw at the end of the roll; equal seeds do.
    EXPECT_EQ(g_RandomNumberChannelManager.m_Channels[RAND_DICE].GetSeed(), reference.GetSeed());
}

// The roll reads its thrower's press only while it tumbles for a person: not
// while the throw waits or flies, not once the dice are frozen or rest, never
// for a computer.
TEST_F(Dice, ARollWaitsForAPressOnlyWhileItTumblesForAPerson)
{
    for (const eTQPlayerType type : {ePT_Human, ePT_AI})
    {
        game.Player(2).SetPlayerType(type);
        rules.activePlayer = 2;
        ASSERT_TRUE(board.StartDiceRoll(2, 2, 6));
        const u32 from = now;
        // The time of the first waiting frame after the ask, and below it the number of such
        // frames.
        u32 first = 0;
        u32 frames = 0;
        // No character animates the throw: it flies at once.
        for (; now <= from + 300 + 4000 + 240 + 120; now += 40)
        {
            board.Step(cTime::FromMs(now));
            const bool tumbling = board.GetDie(6).GetSubstate() == cTQDie::Substate_TumblingOnScreen;
            EXPECT_EQ(board.DiceWaitForPress(), tumbling && type == ePT_Human) << now - from;
            // The count goes up on waiting frames alone, because && doesn't reach it otherwise;
            // first is set just when the count was still 0.
            if (board.DiceWaitForPress() && frames++ == 0)
                first = now - from;
        }
        EXPECT_FALSE(board.DiceWaitForPress());
        if (type == ePT_Human)
        {
            EXPECT_GE(first, 300u);
            // Four seconds at 40 ms a frame are 100 frames, less one for where the frames fall on
            // the phase's edges.
            EXPECT_GE(frames, 4000u / 40u - 1u);
        }
        else
        {
            EXPECT_EQ(frames, 0u);
        }
    }
}

TEST_F(Dice, ABoardWithoutDiceReportsFaceZero)
{
    // SetUp has already started a game with dice, so that game is ended and another is started
    // with the entities gone.
    board.FinishGame();
    entities.SetDicePresent(false);
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    board.SetSimulator(&rules, &game.state);
    board.StartGame();
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    // One line for each of the twelve dice. The entity names count from 1, so index 11 speaks of
    // Die12.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[11], "board: no die entity Tenura_Die12_Rev: its rolls show face 0");

    const RandomNumber before = g_RandomNumberChannelManager.m_Channels[RAND_DICE];
    ASSERT_TRUE(board.StartDiceRoll(0, 2, 0));
    // The clock is still at 0, so this steps a single frame: with no dice to animate, the roll is
    // reported at once.
    RunTo(0);
    ASSERT_EQ(rules.rolls.size(), 1u);
    EXPECT_EQ(rules.rolls[0].faces, (std::vector<s32>{0, 0}));
    // The missing dice draw nothing, so the dice channel stands where it was before the roll.
    EXPECT_EQ(g_RandomNumberChannelManager.m_Channels[RAND_DICE].GetSeed(), before.GetSeed());
}

TEST_F(Dice, ZoomsAndCornerFlightsTakeAQuarterSecond)
{
    // A die that never rolled zooms showing face 0, the identity turn.
    EXPECT_EQ(board.GetDie(7).CalcResult(), 0);
    board.GetDie(7).Zoom(0, board.GetView(), cTime::FromMs(now));
    EXPECT_EQ(board.GetDie(7).GetState(), cTQDie::DIESTATE_ZOOMING);
    // The zoom starts at 0. This steps up to 200 and leaves now at 240; the next run steps 240 and
    // 280, and 280 is the first frame past 250 ms.
    RunTo(now + 200);
    EXPECT_EQ(board.GetDie(7).GetState(), cTQDie::DIESTATE_ZOOMING);
    RunTo(now + 40);
    EXPECT_EQ(board.GetDie(7).GetState(), cTQDie::DIESTATE_SELECTION);

    ComputerRoll(2, 2, 6);
    board.GetDie(6).FlyToPlayerCorner(4, 0, board.GetView(), cTime::FromMs(now)); // no fifth seat
    EXPECT_EQ(board.GetDie(6).GetState(), cTQDie::DIESTATE_WORLD);
    board.GetDie(6).FlyToPlayerCorner(2, 0, board.GetView(), cTime::FromMs(now));
    EXPECT_EQ(board.GetDie(6).GetPlayerCornerIndex(), 2);
    RunTo(now + 280);
    EXPECT_EQ(board.GetDie(6).GetState(), cTQDie::DIESTATE_AT_CORNER);
    // The face rolled is still there after the flight to the corner.
    EXPECT_GT(board.GetDie(6).GetResult(), 0);

    // Every face turns a different way; anything else is no turn.
    for (s32 face : {0, 4, 7, -1})
    {
        const cMatrix m = cTQDie::GenerateCornerMatrix(face);
        EXPECT_EQ(m.za.z, 1.0f) << face;
        EXPECT_EQ(m.xa.x, 1.0f) << face;
    }
    // Compares the 15 pairs of faces by where two axes end up. Two turns may send one axis to the
    // same place and still differ in the other, so a difference in either is enough.
    for (s32 a = 1; a <= 6; ++a)
        for (s32 b = a + 1; b <= 6; ++b)
        {
            const cMatrix ma = cTQDie::GenerateCornerMatrix(a);
            const cMatrix mb = cTQDie::GenerateCornerMatrix(b);
            const cVector fa = ma.Apply(cVector(0.0f, 0.0f, 1.0f));
            const cVector fb = mb.Apply(cVector(0.0f, 0.0f, 1.0f));
            const cVector ua = ma.Apply(cVector(0.0f, 1.0f, 0.0f));
            const cVector ub = mb.Apply(cVector(0.0f, 1.0f, 0.0f));
            EXPECT_TRUE((fa - fb).Dot(fa - fb) > 0.01f || (ua - ub).Dot(ua - ub) > 0.01f) << a << " " << b;
        }
}

} // namespace
