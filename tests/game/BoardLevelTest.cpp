#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/Counter/ModuleCounter.h"
#include "foundation/core/Trace.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/GotoJainAnim.h"
#include "game/SceneAudio.h"
#include "game/TQBoardLevel.h"
#include "game/TQGameSceneBoard.h"
#include "hybrids/CameraManager.h"
#include "input/InputManManager.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

// Placed objects built here: each keeps its matrix, whether it is shown and
// how each write put it there: "jump" (SetMatrix) or "move" (Move).
class Objects final : public iTQPlacedObjects
{
public:
    struct Object
    {
        cMatrix matrix;
        bool shown = true;
        std::vector<std::string> writes;
    };
    Handle Find(const char* name) override
    {
        auto it = objects.find(name);
        return it != objects.end() ? &it->second : nullptr;
    }
    cMatrix GetMatrix(Handle object) const override { return static_cast<const Object*>(object)->matrix; }
    void SetMatrix(Handle object, const cMatrix& matrix) override { Write(object, matrix, "jump"); }
    void Move(Handle object, const cMatrix& matrix) override { Write(object, matrix, "move"); }
    void SetShown(Handle object, bool shown) override { static_cast<Object*>(object)->shown = shown; }

    void Place(const std::string& name, const cVector& at, bool shown = true)
    {
        Object& o = objects[name];
        o.matrix.BuildIdentity();
        o.matrix.SetTrans(at);
        o.shown = shown;
    }
    Object& operator[](const std::string& name) { return objects.at(name); }
    std::map<std::string, Object> objects;

private:
    static void Write(Handle object, const cMatrix& matrix, const char* how)
    {
        auto* o = static_cast<Object*>(object);
        o->matrix = matrix;
        o->writes.emplace_back(how);
    }
};

// Square i of a ring of ten a side, 2 units apart; its marker's x axis runs
// to the next square and z = x cross y.
cVector Ring(s32 i)
{
    const f32 k = static_cast<f32>(i % 10) * 2.0f;
    switch ((i % 40) / 10)
    {
    case 0:
        return cVector(10.0f - k, 0.0f, 10.0f, 1.0f);
    case 1:
        return cVector(-10.0f, 0.0f, 10.0f - k, 1.0f);
    case 2:
        return cVector(-10.0f + k, 0.0f, -10.0f, 1.0f);
    default:
        return cVector(10.0f, 0.0f, -10.0f + k, 1.0f);
    }
}

void PlaceBoard(Objects& objects, u32 houses, u32 hotels)
{
    for (s32 i = 0; i < 40; ++i)
    {
        const std::string name = "Tenura_Tile" + std::to_string(i);
        objects.Place(name, Ring(i), false);
        cVector x = Ring(i + 1) - Ring(i);
        x = x * x.RecipLength();
        cMatrix& m = objects[name].matrix;
        m.xa = cVector(x.x, 0.0f, x.z, 0.0f);
        m.ya = cVector(0.0f, 1.0f, 0.0f, 0.0f);
        m.za = cVector(-x.z, 0.0f, x.x, 0.0f);
    }
    for (u32 i = 1; i <= 4; ++i)
        objects.Place("Token" + std::to_string(i) + "Model", cVector(0.0f, 0.0f, 0.0f, 1.0f));
    objects.Place("Die1Model", cVector(-1.0f, 0.5f, 0.0f, 1.0f));
    objects.Place("Die2Model", cVector(1.0f, 0.5f, 0.0f, 1.0f));
    for (u32 i = 0; i < houses; ++i)
        objects.Place("House" + std::to_string(i), cVector(0.0f, -5.0f, 0.0f, 1.0f), false);
    for (u32 i = 0; i < hotels; ++i)
        objects.Place("Hotel" + std::to_string(i), cVector(0.0f, -5.0f, 0.0f, 1.0f), false);
}

void KeepLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

f32 Distance(const cVector& a, const cVector& b)
{
    const cVector d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class BoardLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSceneAudio(&audio);
        PlaceBoard(objects, 6, 1);
    }
    void Start()
    {
        board.SetEntities(&level);
        board.SetClassicBoard(true);
        level.PlaceOnBoard(board, &objects, &GetClassicBoard(), &game.state);
        board.SetSimulator(&rules, &game.state);
        board.StartGame();
    }
    void TearDown() override
    {
        Tenz::cTQBoardFixture::StopBoard(board);
        SetSceneAudio(nullptr);
    }
    // Frames of stepMs until the game clock passes untilMs.
    void RunTo(u32 untilMs, u32 stepMs = 40)
    {
        for (; now <= untilMs; now += stepMs)
            board.Step(cTime::FromMs(now));
    }
    void ComputerRoll(s32 owner, s32 count, s32 first)
    {
        game.Player(owner).SetPlayerType(ePT_AI);
        rules.activePlayer = owner;
        ASSERT_TRUE(board.StartDiceRoll(owner, count, first));
        RunTo(now + 300 + 500 + 240 + 80);
    }
    cTQGameSceneToken& TokenOf(s32 seat) { return *board.GetToken(game.Player(seat).GetTokenID()); }
    cVector ModelOf(u32 seat) { return objects["Token" + std::to_string(seat + 1) + "Model"].matrix.wa; }

    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    Jx::Input::InputManManager input;
    class : public ISceneAudio
    {
    public:
        u32 TriggerAudioEvent(s32, s32) override { return 1; }
        void StopPlayingAll(u32) override {}
    } audio;
    Objects objects;
    cTQBoardLevel level;
    StateTest::Game game;
    RecordingRules rules;
    u32 now = 0;
};

TEST_F(BoardLevel, TheSquaresAreTheMarkersAndAMissingObjectCostsItsPictureOnly)
{
    std::vector<std::string> lines;
    Trace::SetSink(&KeepLine, &lines);
    Trace::SetChannels(Trace::kFlow);
    Start();
    EXPECT_TRUE(lines.empty()) << lines[0];
    for (s32 square : {0, 7, 10, 39})
    {
        const cVector at = board.GetTile(square)->GetPosition();
        EXPECT_FLOAT_EQ(at.x, Ring(square).x) << square;
        EXPECT_FLOAT_EQ(at.z, Ring(square).z) << square;
        EXPECT_EQ(board.GetTile(square)->GetIndex(), square);
    }
    EXPECT_EQ(board.GetTile(39)->GetValue(), GetClassicBoard().GetTile(39).m_TQTileValue);
    EXPECT_EQ(level.GetHousePool(), 6u);
    EXPECT_EQ(level.GetHotelPool(), 1u);
    board.FinishGame();

    // A level without the jail's marker, a token and any hotel: one line, and
    // the game still rolls and moves.
    objects.objects.erase("Tenura_Tile10");
    objects.objects.erase("Token2Model");
    objects.objects.erase("Hotel0");
    lines.clear();
    Start();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("lacks 3 of its placed objects (the first \"Tenura_Tile10\")"), std::string::npos)
        << lines[0];
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    ComputerRoll(1, 2, 0);
    ASSERT_EQ(rules.rolls.size(), 1u);
    board.ActivateToken(game.Player(1).GetTokenID(), 8);
    TokenOf(1).Move(12, false);
    RunTo(now + 4 * 150 + 40);
    EXPECT_TRUE(TokenOf(1).IsAtTarget());
    EXPECT_EQ(level.GetTokenSquare(1), 12);
}

// A level may place its tokens shown, in a heap: once the board starts its
// game no token shows until the game puts it on its square, so the first
// picture with a token shows it where the game put it.
TEST_F(BoardLevel, ATokenShowsOnlyOnceTheGamePutsItOnItsSquare)
{
    Start();
    for (u32 seat = 0; seat < 4; ++seat)
        EXPECT_FALSE(objects["Token" + std::to_string(seat + 1) + "Model"].shown) << seat;
    board.ActivateToken(game.Player(2).GetTokenID(), 5);
    EXPECT_TRUE(objects["Token3Model"].shown);
    EXPECT_NEAR(Distance(ModelOf(2), level.RestPlace(5, 2, false)), 0.0f, 1e-4f);
    for (u32 seat : {0u, 1u, 3u})
        EXPECT_FALSE(objects["Token" + std::to_string(seat + 1) + "Model"].shown) << seat;
}

TEST_F(BoardLevel, ATokenHopsSquareBySquareAndStandsAtItsSeatsPlace)
{
    Start();
    board.ActivateToken(game.Player(0).GetTokenID(), 0);
    EXPECT_TRUE(objects["Token1Model"].shown);
    const cVector start = level.RestPlace(0, 0, false);
    EXPECT_FLOAT_EQ(Distance(ModelOf(0), start), 0.0f);

    TokenOf(0).Move(3, false);
    EXPECT_TRUE(level.ScriptsBusy());
    // Halfway over the first square, at the top of its hop; then on the
    // second square's place; the third square reached after 0.45 s.
    RunTo(75, 5);
    const cVector one = level.RestPlace(1, 0, false);
    const cVector half = start + (one - start) * 0.5f;
    EXPECT_NEAR(ModelOf(0).x, half.x, 1e-3f);
    EXPECT_NEAR(ModelOf(0).z, half.z, 1e-3f);
    EXPECT_NEAR(ModelOf(0).y, half.y + cTQBoardLevel::kHopHeight, 1e-3f);
    RunTo(150, 5);
    EXPECT_NEAR(Distance(ModelOf(0), one), 0.0f, 1e-3f);
    RunTo(445, 5);
    EXPECT_FALSE(TokenOf(0).IsAtTarget());
    RunTo(460, 5);
    EXPECT_TRUE(TokenOf(0).IsAtTarget());
    EXPECT_FALSE(level.ScriptsBusy());
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(3));
    EXPECT_NEAR(Distance(ModelOf(0), level.RestPlace(3, 0, false)), 0.0f, 1e-4f);

    // Backwards two squares: over square 2 after one square's time.
    TokenOf(0).Move(1, true);
    const u32 from = static_cast<u32>(board.GetNow().ToMs()); // the move starts at the last step
    RunTo(from + 150, 5);
    EXPECT_NEAR(Distance(ModelOf(0), level.RestPlace(2, 0, false)), 0.0f, 1e-3f);
    RunTo(from + 320, 5);
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(1));
    EXPECT_NEAR(Distance(ModelOf(0), level.RestPlace(1, 0, false)), 0.0f, 1e-4f);
}

TEST_F(BoardLevel, TokensOnOneSquareStandSideBySideAndTheJailHasItsCell)
{
    Start();
    for (s32 seat = 0; seat < 4; ++seat)
        board.Teleport(game.Player(seat).GetTokenID(), 24);
    for (u32 a = 0; a < 4; ++a)
    {
        EXPECT_NEAR(Distance(ModelOf(a), level.RestPlace(24, a, false)), 0.0f, 1e-4f);
        for (u32 b = a + 1; b < 4; ++b)
            EXPECT_GE(Distance(ModelOf(a), ModelOf(b)), 0.75f) << a << " " << b;
    }
    // In jail in the cell; visitors outside it.
    board.PutPlayerInJail(&game.Player(0));
    board.Teleport(game.Player(1).GetTokenID(), 10);
    EXPECT_NEAR(Distance(ModelOf(0), level.RestPlace(10, 0, true)), 0.0f, 1e-4f);
    EXPECT_NEAR(Distance(ModelOf(1), level.RestPlace(10, 1, false)), 0.0f, 1e-4f);
    for (u32 seat = 0; seat < 4; ++seat)
        EXPECT_GE(Distance(level.RestPlace(10, seat, true), level.RestPlace(10, seat, false)), 1.0f);

    // The jail's lift raises the token over its place.
    cMatrix lift = board.GetTile(10)->GetWorldMatrix();
    lift.wa.y += 0.5f + 6.0f;
    level.SetLocomotorMatrix(level.FindEntity("Tenura_Token1")->GetId(), lift);
    EXPECT_NEAR(ModelOf(0).y, level.RestPlace(10, 0, true).y + 6.0f, 1e-4f);

    // A seat without a player has no token on the board.
    board.FinishGame();
    level.PlaceOnBoard(board, &objects, &GetClassicBoard(), nullptr);
    EXPECT_FALSE(objects["Token1Model"].shown);
    EXPECT_FALSE(objects["Token3Model"].shown);
    EXPECT_FALSE(objects["Token4Model"].shown);
}

// The go-to-jail lift on the board: the token rises straight up over the
// square it stands on, changes squares up there and comes straight down into
// the jail's cell, where the jailing then leaves it.
TEST_F(BoardLevel, TheJailsLiftRisesOverItsSquareAndComesDownIntoTheCell)
{
    Start();
    const u32 seat = 1;
    board.Teleport(game.Player(1).GetTokenID(), 30);
    const cVector from = level.RestPlace(30, seat, false);
    const cVector cell = level.RestPlace(10, seat, true);
    GotoJainAnim jail;
    jail.Start(seat);
    f32 highest = ModelOf(seat).y;
    u32 steps = 0;
    for (; steps < 200 && jail.mReady != GotoJainAnim::eGJA_State_PlayAnim; ++steps)
    {
        EXPECT_FALSE(jail.Update(seat));
        const cVector at = ModelOf(seat);
        const bool rising = jail.mReady == GotoJainAnim::eGJA_State_PlayerOff;
        const cVector& over = rising ? from : cell;
        EXPECT_NEAR(at.x, over.x, 1e-4f) << "step " << steps;
        EXPECT_NEAR(at.z, over.z, 1e-4f) << "step " << steps;
        if (!rising)
        {
            EXPECT_GT(at.y, cell.y - 1e-4f) << "step " << steps;
        }
        highest = at.y > highest ? at.y : highest;
    }
    EXPECT_GT(highest, from.y + 10.0f);
    EXPECT_NEAR(Distance(ModelOf(seat), cell), 0.0f, 1e-4f);
    board.PutPlayerInJail(&game.Player(1));
    EXPECT_NEAR(Distance(ModelOf(seat), cell), 0.0f, 1e-4f);
    jail.Remove();
}

TEST_F(BoardLevel, TheDiceShowTheirFacesAsThrownAndRestWithThemOnTop)
{
    Start();
    g_RandomNumberChannelManager.SetSeed(RAND_DICE, 77);
    ComputerRoll(1, 2, 0);
    ASSERT_EQ(rules.rolls.size(), 1u);
    // Face f's axis in the model (the dice models' layout).
    const auto Axis = [](s32 face)
    {
        switch (face)
        {
        case 1:
            return cVector(1, 0, 0, 0);
        case 6:
            return cVector(-1, 0, 0, 0);
        case 2:
            return cVector(0, 1, 0, 0);
        case 5:
            return cVector(0, -1, 0, 0);
        case 3:
            return cVector(0, 0, -1, 0);
        default:
            return cVector(0, 0, 1, 0);
        }
    };
    const auto Turned = [](const cMatrix& m, const cVector& v)
    {
        cVector r = m.xa * v.x + m.ya * v.y + m.za * v.z;
        return r * r.RecipLength();
    };
    for (u32 k = 0; k < 2; ++k)
    {
        const s32 face = rules.rolls[0].faces[k];
        ASSERT_GE(face, 1);
        const Objects::Object& die = objects["Die" + std::to_string(k + 1) + "Model"];
        EXPECT_TRUE(die.shown);
        // The model is the scene's die, and its thrown face looks at the camera.
        EXPECT_FLOAT_EQ(Distance(die.matrix.wa, board.GetDie(k).GetWorldMatrix().wa), 0.0f);
        cVector toCamera = board.GetView().mPosition - die.matrix.wa;
        toCamera = toCamera * toCamera.RecipLength();
        EXPECT_GT(Turned(die.matrix, Axis(face)).Dot(toCamera), 0.95f) << "face " << face;
    }
    // A throw by the next seat takes the models over from the dice left in
    // the first seat's corner.
    ComputerRoll(2, 2, 6);
    EXPECT_FLOAT_EQ(Distance(objects["Die1Model"].matrix.wa, board.GetDie(6).GetWorldMatrix().wa), 0.0f);
    EXPECT_FLOAT_EQ(Distance(objects["Die2Model"].matrix.wa, board.GetDie(7).GetWorldMatrix().wa), 0.0f);

    // Hidden, each goes back to its place with the face thrown on top.
    ASSERT_EQ(rules.rolls.size(), 2u);
    board.ClearAllDice();
    for (u32 k = 0; k < 2; ++k)
    {
        const Objects::Object& die = objects["Die" + std::to_string(k + 1) + "Model"];
        EXPECT_FLOAT_EQ(die.matrix.wa.x, k == 0 ? -1.0f : 1.0f);
        EXPECT_FLOAT_EQ(die.matrix.wa.y, 0.5f);
        EXPECT_GT(Turned(die.matrix, Axis(rules.rolls[1].faces[k])).y, 0.99f) << k;
    }
}

// The board rests until something is due, so a throw can come before its
// first step: the dice still fly from the camera the board is shown through.
TEST_F(BoardLevel, AThrowBeforeTheFirstStepFliesFromTheCameraShown)
{
    // Its record before any shot: at the origin looking along -z, 45 degrees.
    CameraManager cameras;
    const sCameraUpdate& camera = cameras.GetLastCameraUpdate();
    Start();
    game.Player(0).SetPlayerType(ePT_AI);
    rules.activePlayer = 0;
    ASSERT_TRUE(board.StartDiceRoll(0, 2, 0));
    // No character animates the throw: off its start point at the first step.
    board.Step(cTime::FromMs(now + 40));
    // The renderer takes the record's angle as the whole horizontal field.
    const f32 tanX = std::tan(camera.FovV * 0.5f * 3.14159265f / 180.0f);
    const f32 tanY = tanX * 3.0f / 4.0f;
    sTQSceneView shown;
    ASSERT_TRUE(level.GetShownView(shown));
    EXPECT_NEAR(shown.mTanFovX, tanX, 1e-5f);
    EXPECT_NEAR(shown.mTanFovY, tanY, 1e-5f);
    for (u32 k = 0; k < 2; ++k)
    {
        const cVector d = board.GetDie(k).GetWorldMatrix().wa - camera.Pos;
        const f32 ahead = d.Dot(camera.Dir);
        ASSERT_GT(ahead, 0.0f) << k;
        EXPECT_LT(std::fabs(d.Dot(camera.Up)) / ahead, tanY) << k;
        EXPECT_LT(std::fabs(d.Dot(camera.Right)) / ahead, tanX) << k;
    }
}

TEST_F(BoardLevel, SquaresShowTheirHousesAndHotelsFromThePools)
{
    Start();
    game.OnSquare(1).m_LockLevel = 5;
    game.OnSquare(3).m_LockLevel = 5;
    game.OnSquare(1).SetLevel(4);
    RunTo(0);
    EXPECT_EQ(level.GetHousesShown(), 4u);
    // In a row along the square's inner band, upright.
    const cMatrix& m = board.GetTile(1)->GetWorldMatrix();
    u32 onSquare = 0;
    for (u32 i = 0; i < 6; ++i)
    {
        const Objects::Object& house = objects["House" + std::to_string(i)];
        if (!house.shown)
            continue;
        const cVector d = house.matrix.wa - m.wa;
        EXPECT_NEAR(d.Dot(m.za), 1.18f, 1e-4f);
        EXPECT_NEAR(house.matrix.ya.y, 1.0f, 1e-5f);
        ++onSquare;
    }
    EXPECT_EQ(onSquare, 4u);
    // The pool runs out: square 3's third house has no picture.
    game.OnSquare(3).SetLevel(3);
    RunTo(now + 40);
    EXPECT_EQ(level.GetHousesShown(), 6u);
    // A hotel gives its square's houses back.
    game.OnSquare(1).SetLevel(5);
    RunTo(now + 40);
    EXPECT_EQ(level.GetHotelsShown(), 1u);
    EXPECT_TRUE(objects["Hotel0"].shown);
    EXPECT_EQ(level.GetHousesShown(), 3u);
    game.OnSquare(1).SetLevel(0);
    game.OnSquare(3).SetLevel(0);
    RunTo(now + 40);
    EXPECT_EQ(level.GetHousesShown() + level.GetHotelsShown(), 0u);
    for (u32 i = 0; i < 6; ++i)
        EXPECT_FALSE(objects["House" + std::to_string(i)].shown) << i;
}

// A rail a test drives by hand: it records where the board puts it and the
// stop messages it gets; the test moves its entity and ends the ride.
struct RailLog
{
    std::vector<cVector> placedAt;
    u32 stops = 0;
};

class HandRail final : public Entities::ModuleBase, public Script::ILocomotorRailMatrixView
{
public:
    HandRail(Entities::BlueprintModuleBase* blueprint, Entities::Entity& entity, RailLog& log)
        : ModuleBase(blueprint, entity), m_Log(log)
    {
    }
    bool HandleMessage(const Entities::Message& message, u32) override
    {
        if (message.GetId() == Entities::KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION)
            ++m_Log.stops;
        return true;
    }
    void LoadPostProcess() override
    {
        m_Entity.DoRegisterForMessage(Entities::KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION, this);
    }
    void SetTAtNodeClosestTo(const cVector& point) override { m_Log.placedAt.push_back(point); }
    RailLog& m_Log;
};

class HandRailBlueprint final : public Entities::BlueprintModuleBase
{
public:
    explicit HandRailBlueprint(RailLog& log) : m_Log(log)
    {
        SetKindOf(Entities::KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX);
    }
    Entities::ModuleBase* InstantiateModule(Entities::Entity& entity) override
    {
        return new HandRail(this, entity, m_Log);
    }
    RailLog& m_Log;
};

// The first seat's token entity rides a rail: a hand-driven one and the
// token's three variables.
class RidingBoardLevel : public BoardLevel
{
protected:
    void SetUp() override
    {
        BoardLevel::SetUp();
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        m_Manager = std::make_unique<Entities::ManagerEntity>();
        ASSERT_EQ(m_Manager->Init(), eCALL_SUCCESS);
        auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(std::string("Tenura_Token1")));
        blueprint->AddBlueprintModule(new HandRailBlueprint(m_Rail));
        for (const char* name : {"Moving", "TargetTile", "Backwards"})
        {
            auto* variable = new Entities::BlueprintModuleVariable();
            variable->Name = name;
            blueprint->AddBlueprintModule(variable);
        }
        m_Manager->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        const SmallString name{std::string("Tenura_Token1")};
        m_Token = m_Manager->CreateEntity("Tenura_Token1", nullptr, &name, true, true, false);
        ASSERT_NE(m_Manager->FindEntity(m_Token), nullptr);
    }
    void TearDown() override
    {
        BoardLevel::TearDown();
        m_Manager.reset();
    }
    Entities::Entity& Rider() { return *m_Manager->FindEntity(m_Token); }

    RailLog m_Rail;
    std::unique_ptr<Entities::ManagerEntity> m_Manager;
    u32 m_Token = 0;
};

TEST_F(RidingBoardLevel, ATokenWhoseEntityRidesARailMovesAsItsEntityDoes)
{
    Start();
    board.ActivateToken(game.Player(0).GetTokenID(), 0);
    // Put on its square, its rail starts from the square's node.
    ASSERT_EQ(m_Rail.placedAt.size(), 1u);
    EXPECT_FLOAT_EQ(m_Rail.placedAt[0].x, Ring(0).x);
    EXPECT_FLOAT_EQ(m_Rail.placedAt[0].z, Ring(0).z);
    EXPECT_FLOAT_EQ(Distance(ModelOf(0), level.RestPlace(0, 0, false)), 0.0f);

    // The move is the entity's: its variables, and the model at its matrix
    // however long the ride takes.
    TokenOf(0).Move(3, false);
    EXPECT_EQ(Rider().GetVariable("TargetTile"), s32(board.GetTile(3)->GetEntity()->GetId()));
    EXPECT_EQ(Rider().GetVariable("Backwards"), 0);
    EXPECT_EQ(Rider().GetVariable("Moving"), 1);
    cMatrix riding;
    riding.BuildRotateY(1.0f);
    riding.SetTrans(cVector(7.0f, 0.02f, 10.0f, 1.0f));
    Rider().SetWorldMatrix(riding, nullptr, false);
    Rider().SetVariable("Moving", 2);
    RunTo(2000);
    EXPECT_TRUE(level.ScriptsBusy());
    EXPECT_FALSE(TokenOf(0).IsAtTarget());
    EXPECT_FLOAT_EQ(Distance(ModelOf(0), riding.wa), 0.0f);
    EXPECT_FLOAT_EQ(objects["Token1Model"].matrix.xa.x, riding.xa.x);

    // Its arrival puts the token on the square at its seat's place; the
    // level leaves the entity where its rail stopped.
    Rider().SetVariable("Moving", 0);
    RunTo(now + 40);
    EXPECT_TRUE(TokenOf(0).IsAtTarget());
    EXPECT_FALSE(level.ScriptsBusy());
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(3));
    EXPECT_NEAR(Distance(ModelOf(0), level.RestPlace(3, 0, false)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Distance(Rider().GetWorldMatrix().wa, riding.wa), 0.0f);

    // Backwards: the entity is told so.
    TokenOf(0).Move(1, true);
    EXPECT_EQ(Rider().GetVariable("Backwards"), 1);
    Rider().SetVariable("Moving", 0);
    RunTo(now + 40);
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(1));
    EXPECT_EQ(m_Rail.stops, 0u);
}

// A ride skipped part-way (the token put on its square at once) ends there:
// its entity reads "Moving" 0 and its rail is stopped and set at the square,
// so nothing waits for an arrival that would only come with the ride's limit.
TEST_F(RidingBoardLevel, ATokenPutOnItsSquareMidRideEndsItsEntitysRide)
{
    Start();
    board.ActivateToken(game.Player(0).GetTokenID(), 0);
    TokenOf(0).Move(6, false);
    RunTo(now + 400);
    ASSERT_EQ(Rider().GetVariable("Moving"), 1);
    board.Teleport(game.Player(0).GetTokenID(), 6);
    EXPECT_EQ(Rider().GetVariable("Moving"), 0);
    EXPECT_EQ(m_Rail.stops, 1u);
    ASSERT_EQ(m_Rail.placedAt.size(), 2u);
    EXPECT_FLOAT_EQ(m_Rail.placedAt[1].x, Ring(6).x);
    EXPECT_FLOAT_EQ(m_Rail.placedAt[1].z, Ring(6).z);
    RunTo(now + 40);
    EXPECT_TRUE(TokenOf(0).IsAtTarget());
    EXPECT_FALSE(level.ScriptsBusy());
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(6));
    EXPECT_NEAR(Distance(ModelOf(0), level.RestPlace(6, 0, false)), 0.0f, 1e-4f);
    // A token at rest put on a square stops no rail.
    board.Teleport(game.Player(0).GetTokenID(), 9);
    EXPECT_EQ(m_Rail.stops, 1u);
}

// A rail that never reaches its square ends its ride after a minute with one
// line, the rail stopped and put on the square, and the game goes on.
TEST_F(RidingBoardLevel, ARideThatNeverArrivesEndsAfterAMinute)
{
    std::vector<std::string> lines;
    Trace::SetSink(&KeepLine, &lines);
    Trace::SetChannels(Trace::kFlow);
    Start();
    board.ActivateToken(game.Player(0).GetTokenID(), 0);
    TokenOf(0).Move(5, false);
    RunTo(59000);
    EXPECT_FALSE(TokenOf(0).IsAtTarget());
    EXPECT_TRUE(lines.empty());
    RunTo(61000);
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_TRUE(TokenOf(0).IsAtTarget());
    EXPECT_EQ(Rider().GetVariable("Moving"), 0);
    EXPECT_EQ(m_Rail.stops, 1u);
    // Stopped, its rail stands on the square it was sent to, as its model does.
    EXPECT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(5));
    ASSERT_EQ(m_Rail.placedAt.size(), 2u);
    EXPECT_FLOAT_EQ(m_Rail.placedAt[1].x, Ring(5).x);
    EXPECT_FLOAT_EQ(m_Rail.placedAt[1].z, Ring(5).z);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Tenura_Token1 has not reached its square in 60 s"), std::string::npos)
        << lines[0];
}

// A token's model jumps where the token is set down and moves along its way,
// so that the pictures between two steps show a moving token between them
// and never blend a put-down. The first seat rides its rail, the second hops.
TEST_F(RidingBoardLevel, ATokensModelJumpsWhereItIsSetDownAndMovesAlongItsWay)
{
    Start();
    const auto Step = [&] { RunTo(now); };
    struct Case
    {
        const char* what;
        u32 seat;
        std::function<void()> before; // not noted
        std::function<void()> act;
        const char* writes; // how every write of the act puts the model
    };
    const Case cases[] = {
        {"a hopping token placed", 1, [] {}, [&] { board.ActivateToken(game.Player(1).GetTokenID(), 0); },
         "jump"},
        {"a hop's steps", 1, [&] { TokenOf(1).Move(3, false); }, [&] { RunTo(now + 500); }, "move"},
        {"the jail's lift", 1, [] {},
         [&]
         {
             cMatrix lift = board.GetTile(3)->GetWorldMatrix();
             lift.wa.y += 0.5f + 6.0f;
             level.SetLocomotorMatrix(level.FindEntity("Tenura_Token2")->GetId(), lift);
         },
         "move"},
        {"a riding token placed", 0, [] {}, [&] { board.ActivateToken(game.Player(0).GetTokenID(), 0); },
         "jump"},
        {"a ride's steps", 0,
         [&]
         {
             TokenOf(0).Move(3, false);
             Rider().SetVariable("Moving", 2);
         },
         [&] { RunTo(now + 200); }, "move"},
        {"stepping off a ride", 0, [&] { Rider().SetVariable("Moving", 0); }, Step, "move"},
        {"an overdue ride put down", 0,
         [&]
         {
             TokenOf(0).Move(5, false);
             const u32 from = static_cast<u32>(board.GetNow().ToMs());
             RunTo(from + 60000);
         },
         Step, "jump"},
    };
    for (const Case& c : cases)
    {
        c.before();
        Objects::Object& model = objects["Token" + std::to_string(c.seat + 1) + "Model"];
        model.writes.clear();
        c.act();
        EXPECT_FALSE(model.writes.empty()) << c.what;
        for (const std::string& how : model.writes)
            EXPECT_EQ(how, c.writes) << c.what << " " << ::testing::PrintToString(model.writes);
    }
}

} // namespace
