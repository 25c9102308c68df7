#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entities/Entity.h"
#include "foundation/core/Trace.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TenuraModules.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

[[maybe_unused]] void KeepLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

class BoardScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        board.SetEntities(&entities);
        board.SetClassicBoard(true);
        entities.PlaceOnBoard(board, &game.state);
        board.SetSimulator(&rules, &game.state);
        board.StartGame();
    }
    void TearDown() override { Tenz::cTQBoardFixture::StopBoard(board); }
    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; ++i, now += 40)
            board.Step(cTime::FromMs(now));
    }
    cTQGameSceneToken& TokenOf(s32 seat) { return *board.GetToken(game.Player(seat).GetTokenID()); }
    // The point h = 0.5 (v.x X + v.y Y + v.z Z) moves a place by, for an
    // unrotated tile: x and z back, y up.
    static cVector Placed(const cVector& at, const cVector& v)
    {
        return cVector(at.x - 0.5f * v.x, at.y + 0.5f * v.y, at.z - 0.5f * v.z, 1.0f);
    }

    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    cTQBoardFixture entities;
    StateTest::Game game;
    RecordingRules rules;
    u32 now = 0;
};

TEST(BoardFixture, EveryRecordIsFoundByItsIdWhileItIsThere)
{
    cTQBoardFixture entities;
    for (u32 i = 0; i < cTQBoardFixture::kNumDice; ++i)
        EXPECT_EQ(entities.FindEntityById(entities.GetDie(i).GetId()), &entities.GetDie(i)) << i;
    for (u32 i = 0; i < cTQBoardFixture::kNumTiles; ++i)
        EXPECT_EQ(entities.FindEntityById(entities.GetTile(i).GetId()), &entities.GetTile(i)) << i;
    for (u32 i = 0; i < cTQBoardFixture::kNumTokens; ++i)
        EXPECT_EQ(entities.FindEntityById(entities.GetToken(i).GetId()), &entities.GetToken(i)) << i;
    EXPECT_EQ(entities.FindEntity("Tenura_Tile7"), &entities.GetTile(7));
    EXPECT_EQ(entities.FindEntity("Tenura_Tile40"), nullptr);
    // The dice while they are taken away, and a tag until it is made and
    // once it is destroyed, are not there.
    entities.SetDicePresent(false);
    EXPECT_EQ(entities.FindEntityById(entities.GetDie(3).GetId()), nullptr);
    EXPECT_EQ(entities.FindEntity("Tenura_Tag0"), nullptr);
    const u32 tag = entities.CreateOwnershipTag(entities.GetToken(1).GetId(), 0);
    ASSERT_NE(entities.FindEntityById(tag), nullptr);
    EXPECT_EQ(entities.FindEntityById(tag)->GetId(), tag);
    entities.DestroyEntity(tag);
    EXPECT_EQ(entities.FindEntityById(tag), nullptr);
}

TEST_F(BoardScene, SeatsTokensSquaresAndTheJail)
{
    // Seats without a player, and players out of the game, have no token.
    const ePlayerStatus before = game.Player(0).GetPlayerStatus();
    game.Player(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    game.Player(2).m_CurrentPlayerStatus = ePS_Inactive;
    EXPECT_EQ(board.GetPlayerIDFromToken(&TokenOf(0)), 0);
    EXPECT_EQ(board.GetPlayerIDFromToken(&TokenOf(1)), -1);
    EXPECT_EQ(board.GetPlayerIDFromToken(&TokenOf(2)), -1);
    EXPECT_EQ(board.GetPlayerIDFromToken(&TokenOf(3)), 3);
    EXPECT_EQ(board.GetPlayerIDFromToken(nullptr), -1);
    game.Player(1).m_CurrentPlayerStatus = before;
    game.Player(2).m_CurrentPlayerStatus = before;

    // Square -1 is square 0; the token stands there at its player's offset.
    board.ActivateToken(game.Player(1).GetTokenID(), -1);
    ASSERT_EQ(TokenOf(1).mpCurrentTile, board.GetTile(0));
    EXPECT_TRUE(entities.GetToken(1).IsModuleActive(eTQSceneModule::Render));
    const cVector at0 = board.GetTile(0)->GetPosition();
    EXPECT_FLOAT_EQ(TokenOf(1).mCurrentPosition.z,
                    Placed(at0, cTQGameSceneTile::kInsideBoardPlayerOffsets[1]).z);

    // Two players on one ordinary square: each at its own offset.
    board.Teleport(game.Player(0).GetTokenID(), 24);
    board.Teleport(game.Player(3).GetTokenID(), 24);
    const cVector at24 = board.GetTile(24)->GetPosition();
    EXPECT_EQ(board.GetTile(24)->muNumTokens, 2u);
    EXPECT_FLOAT_EQ(TokenOf(0).mTargetPosition.z,
                    Placed(at24, cTQGameSceneTile::kInsideBoardPlayerOffsets[0]).z);
    EXPECT_FLOAT_EQ(TokenOf(3).mTargetPosition.z,
                    Placed(at24, cTQGameSceneTile::kInsideBoardPlayerOffsets[3]).z);

    // Jail is square 10: the in-jail place and the jail tile's inactive
    // token; a visitor stands at the out-of-jail place, and seats 2 and 3
    // visiting are the special ones.
    // quirk: the current player's avatar is the one that looks sad.
    board.PutPlayerInJail(&game.Player(0));
    ASSERT_EQ(TokenOf(0).mpCurrentTile, board.GetTile(10));
    const cVector at10 = board.GetTile(10)->GetPosition();
    const cVector in = Placed(at10, cTQGameSceneTile::kInsideBoardPlayerOffsetsInJail[0]);
    EXPECT_FLOAT_EQ(TokenOf(0).mCurrentPosition.x, in.x);
    EXPECT_FLOAT_EQ(TokenOf(0).mCurrentPosition.z, in.z);
    EXPECT_EQ(entities.GetTile(10).GetInactiveTokens(), 1u);
    EXPECT_EQ(board.GetLastAvatarAnimation().m_Player, -1);
    EXPECT_STREQ(board.GetLastAvatarAnimation().m_Name, "Sad");
    EXPECT_FALSE(TokenOf(0).mbSpecialOutJail);
    for (s32 seat : {1, 2, 3})
    {
        board.Teleport(game.Player(seat).GetTokenID(), 10);
        const cVector out = Placed(at10, cTQGameSceneTile::kInsideBoardPlayerOffsetsOutJail[seat]);
        EXPECT_FLOAT_EQ(TokenOf(seat).mCurrentPosition.x, out.x) << seat;
        EXPECT_EQ(TokenOf(seat).mbSpecialOutJail, seat >= 2) << seat;
    }
    EXPECT_EQ(entities.GetTile(10).GetInactiveTokens(), 1u);

    // A tile naming a square outside the forty is ignored (fixed), and stops
    // a debug build.
    sTQTileData far;
    far.m_TQTileIndex = 44;
#ifndef NDEBUG
    EXPECT_DEATH(board.AddTile(&entities.GetTile(3), &far), "square");
#else
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    board.AddTile(&entities.GetTile(3), &far);
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "board: a tile entity names square 44: ignored");
#endif
    EXPECT_EQ(board.GetTile(3)->GetIndex(), 3);
    EXPECT_EQ(board.GetTile(44), nullptr);
}

// A token hidden during its ride stays hidden when the ride's script ends it:
// the end does not put it back on its destination.
TEST_F(BoardScene, ATokenHiddenDuringItsRideStaysOffTheBoard)
{
    board.ActivateToken(game.Player(2).GetTokenID(), 5);
    cTQGameSceneToken& token = TokenOf(2);
    token.Move(8, false);
    Frames(1);
    ASSERT_FALSE(token.IsAtTarget());
    token.Hide();
    now += 3 * cTQBoardFixture::kMsPerSquare;
    Frames(2);
    EXPECT_EQ(token.mpCurrentTile, nullptr);
    EXPECT_EQ(board.GetTile(8)->muNumTokens, 0u);
    EXPECT_FALSE(entities.GetToken(2).IsModuleActive(eTQSceneModule::Render));
}

TEST_F(BoardScene, AMoveEndsWhenTheTokensScriptLowersMoving)
{
    board.ActivateToken(game.Player(2).GetTokenID(), 5);
    cTQGameSceneToken& token = TokenOf(2);
    token.Move(8, false);
    cTQBoardFixture::Record& entity = entities.GetToken(2);
    EXPECT_EQ(entity.GetVariable("Moving"), 1);
    EXPECT_EQ(entity.GetVariable("Backwards"), 0);
    EXPECT_EQ(static_cast<u32>(entity.GetVariable("TargetTile")), entities.GetTile(8).GetId());
    EXPECT_EQ(token.mpCurrentTile, nullptr);
    // The ride starts at the next step, which the scripts ask for; from then
    // they name its end, three squares on, and only a step then moves anything.
    cTime due;
    ASSERT_TRUE(entities.NextScriptsDue(cTime::FromMs(now), due));
    EXPECT_EQ(due.m_Ticks, cTime::FromMs(now).m_Ticks);
    const u32 start = now;
    Frames(1);
    const u32 end = start + 3 * cTQBoardFixture::kMsPerSquare;
    ASSERT_TRUE(entities.NextScriptsDue(cTime::FromMs(now), due));
    EXPECT_EQ(due.m_Ticks, cTime::FromMs(end).m_Ticks);
    now = end - 40;
    Frames(1);
    EXPECT_FALSE(token.IsAtTarget());
    Frames(1);
    EXPECT_TRUE(token.IsAtTarget());
    EXPECT_EQ(token.mpCurrentTile, board.GetTile(8));
    EXPECT_FALSE(entities.NextScriptsDue(cTime::FromMs(now), due));

    // quirk: a move to the same square leaves it and comes back (a lap).
    token.Move(8, true);
    EXPECT_EQ(board.GetTile(8)->muNumTokens, 0u);
    Frames(40 * cTQBoardFixture::kMsPerSquare / 40 + 1);
    EXPECT_EQ(token.mpCurrentTile, board.GetTile(8));
    EXPECT_EQ(entity.GetVariable("Backwards"), 1);
}

// A ride keeps its length where the clock's tick count wraps: past the
// largest signed count and past the largest unsigned one.
TEST_F(BoardScene, ARideAcrossTheClocksWrapEndsOnTime)
{
    board.ActivateToken(game.Player(2).GetTokenID(), 5);
    cTQGameSceneToken& token = TokenOf(2);
    s32 square = 5;
    for (const u32 wrapMs : {0x20000000u, 0x40000000u}) // 2^31 and 2^32 ticks
    {
        now = wrapMs - 120;
        Frames(1);
        square += 3;
        token.Move(square, false);
        Frames(1); // the ride starts
        const u32 end = wrapMs - 80 + 3 * cTQBoardFixture::kMsPerSquare;
        cTime due;
        ASSERT_TRUE(entities.NextScriptsDue(cTime::FromMs(now), due)) << wrapMs;
        EXPECT_EQ(due.m_Ticks, cTime::FromMs(end).m_Ticks) << wrapMs;
        now = end - 40;
        Frames(1);
        EXPECT_FALSE(token.IsAtTarget()) << wrapMs;
        Frames(1);
        EXPECT_TRUE(token.IsAtTarget()) << wrapMs;
        EXPECT_EQ(token.mpCurrentTile, board.GetTile(square)) << wrapMs;
    }
}

TEST_F(BoardScene, TagsFollowTheOwnerAndTheSameTagTwiceChangesNothing)
{
    cTQGameScenePropertyTags tags;
    tags.PurchaseProperty(1, 0);
    EXPECT_EQ(tags.GetTagState(1), iTQPresenterPropertyTag::eTag_Placed);
    const u32 tag = board.GetTile(1)->mTag.pTagEntityID;
    ASSERT_NE(tag, cTQGameSceneTile::kNone);
    EXPECT_EQ(board.GetTile(1)->mTag.tagBlueprintId, cTQBoardFixture::kTagBlueprintBase);
    EXPECT_EQ(board.GetTile(1)->mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_OFF);
    tags.PurchaseProperty(1, 0);
    EXPECT_EQ(board.GetTile(1)->mTag.pTagEntityID, tag);
    EXPECT_EQ(entities.GetLiveTags(), 1u);
    tags.PurchaseProperty(1, 2);
    EXPECT_EQ(board.GetTile(1)->mTag.tagBlueprintId, cTQBoardFixture::kTagBlueprintBase + 4);
    EXPECT_EQ(entities.GetLiveTags(), 1u);
    tags.RemoveTagBanker(1);
    EXPECT_EQ(tags.GetTagState(1), iTQPresenterPropertyTag::eTag_StartRemoving);
    EXPECT_EQ(entities.GetLiveTags(), 0u);
    EXPECT_EQ(tags.GetTagState(45), iTQPresenterPropertyTag::eTag_Empty);
}

// The rim drops from 20 above its seat under a gravity of 20, bounces back at
// a tenth of its speed and lands once it is down at 10 or less.
TEST_F(BoardScene, ARimDropsBouncesAndLands)
{
    cTQGameSceneTile& tile = *board.GetTile(6);
    tile.TurnRimOn();
    const f32 seat = tile.mTenzRim.targetPosition.wa.y;
    EXPECT_FLOAT_EQ(tile.mTenzRim.currentPosition.y, seat + 20.0f);
    EXPECT_TRUE(tile.mTenzRim.mesh.shown);
    f32 speed = 0.0f;
    f32 height = seat + 20.0f;
    u32 bounces = 0;
    for (u32 frame = 0; frame < 400 && tile.mTenzRim.state == cTQGameSceneTile::TenzRim::TURNING_ON; ++frame)
    {
        tile.Update(cTime::FromMs(now), 0.04f);
        height += speed * 0.04f;
        if (tile.mTenzRim.state != cTQGameSceneTile::TenzRim::TURNING_ON)
            break;
        if (height > seat)
            speed -= 20.0f * 0.04f;
        else
        {
            ++bounces;
            speed *= -0.1f;
            height = seat + (seat - height);
        }
        EXPECT_NEAR(tile.mTenzRim.currentPosition.y, height, 1e-3f) << frame;
        EXPECT_NEAR(tile.mTenzRim.mesh.frame.wa.y, height, 1e-3f) << frame;
    }
    EXPECT_EQ(tile.mTenzRim.state, cTQGameSceneTile::TenzRim::ON);
    EXPECT_GE(bounces, 1u);
    EXPECT_LE(speed < 0 ? -speed : speed, 10.0f);
    EXPECT_FLOAT_EQ(tile.mTenzRim.currentPosition.y, seat);

    // Off: it shrinks at 0.5 a second and is gone after two.
    tile.TurnRimOff();
    u32 frames = 0;
    for (; frames < 60 && tile.mTenzRim.state == cTQGameSceneTile::TenzRim::TURNING_OFF; ++frames)
        tile.Update(cTime::FromMs(now), 0.04f);
    EXPECT_EQ(tile.mTenzRim.state, cTQGameSceneTile::TenzRim::OFF);
    EXPECT_GE(frames, 50u);
    EXPECT_LE(frames, 51u);
    EXPECT_FALSE(tile.mTenzRim.mesh.shown);
}

// The game's scene sets the board's clock before it steps the board: the rims
// move by the time since the board's last step all the same, land and go out,
// and then the board has nothing due for them.
TEST_F(BoardScene, RimsMoveByTheTimeSinceTheLastStepWhenTheClockWasSetFirst)
{
    const auto sceneFrames = [&](u32 ms)
    {
        for (const u32 end = now + ms; now < end; now += 40)
        {
            board.SetNow(cTime::FromMs(now));
            board.Step(cTime::FromMs(now));
        }
    };
    cTQGameSceneTile& tile = *board.GetTile(6);
    sceneFrames(400);
    tile.TurnRimOn();
    cTime due;
    ASSERT_TRUE(board.NextSceneDue(due));
    sceneFrames(3000);
    EXPECT_EQ(tile.mTenzRim.state, cTQGameSceneTile::TenzRim::ON);
    EXPECT_FALSE(board.NextSceneDue(due));

    tile.TurnRimOff();
    sceneFrames(1920);
    EXPECT_EQ(tile.mTenzRim.state, cTQGameSceneTile::TenzRim::TURNING_OFF);
    sceneFrames(120);
    EXPECT_EQ(tile.mTenzRim.state, cTQGameSceneTile::TenzRim::OFF);
    EXPECT_FALSE(tile.mTenzRim.mesh.shown);
    EXPECT_FALSE(board.NextSceneDue(due));
}

// A board whose tiles had nothing due is asked again once the rules change a
// square's buildings, and is quiet again once the houses stand.
TEST_F(BoardScene, TilesHaveWorkAgainOnceTheRulesChangeASquaresBuildings)
{
    cTQPropertyTile& property = *game.state.GetProperty(game.state.GetPropertyID(6));
    const auto quiet = [&]
    {
        cTime due;
        return !board.TilesDue(cTime::FromMs(now)) && !board.NextSceneDue(due);
    };
    Frames(2);
    ASSERT_TRUE(quiet());
    ASSERT_TRUE(quiet()); // asked twice: the second answer may come from the first
    for (const s32 level : {2, 1, 0})
    {
        property.SetLevel(level);
        EXPECT_TRUE(board.TilesDue(cTime::FromMs(now))) << level;
        u32 frames = 0;
        for (; !quiet() && frames < 500; ++frames)
            Frames(1);
        EXPECT_LT(frames, 500u) << level;
        EXPECT_EQ(board.GetTile(6)->GetCurrentBuildingLevel(), level);
    }
}

// Steps of no time between real ones change nothing: the rim's path with
// them is the path without them, turning on and off.
TEST_F(BoardScene, RimStepsOfNoTimeLeaveItsPathAsItWas)
{
    cTQGameSceneTile& tile = *board.GetTile(6);
    const auto path = [&](u32 zeroSteps)
    {
        std::vector<f32> ys;
        tile.TurnRimOn();
        for (u32 frame = 0; frame < 200; ++frame)
        {
            if (frame == 100)
                tile.TurnRimOff();
            for (u32 z = 0; z < zeroSteps; ++z)
                tile.Update(cTime::FromMs(now), 0.0f);
            tile.Update(cTime::FromMs(now), 0.04f);
            ys.push_back(tile.mTenzRim.mesh.frame.wa.y);
            ys.push_back(tile.mTenzRim.mesh.frame.xa.x);
            ys.push_back(static_cast<f32>(tile.mTenzRim.state));
        }
        return ys;
    };
    const std::vector<f32> plain = path(0);
    EXPECT_EQ(path(3), plain);
    EXPECT_EQ(tile.mTenzRim.state, cTQGameSceneTile::TenzRim::OFF);
}

class Buildings : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        blueprint.m_Building1Offset = cVector(2, 0, 0, 0);
        blueprint.m_Building2Offset = cVector(4, 0, 0, 0);
        blueprint.m_Building3Offset = cVector(6, 0, 0, 0);
        blueprint.m_Building4Offset = cVector(8, 0, 0, 0);
        module = std::make_unique<Entities::ModuleTenuraBoard>(&blueprint, *entity);
        property().m_LockLevel = 5;
    }
    void TearDown() override
    {
        module.reset();
        BoardScene::TearDown();
    }
    cTQPropertyTile& property() { return game.OnSquare(kSquare); }
    cTQGameSceneTile& tile() { return *board.GetTile(kSquare); }
    // The level the rules set, and frames of 40 ms.
    void Level(s32 level, u32 frames = 1)
    {
        property().SetLevel(level);
        Frames(frames);
    }
    s32 Count(cTQGameSceneTile::Building::State state, cTQGameSceneTile::Building::Type type)
    {
        s32 n = 0;
        for (const auto& b : tile().mpBuildings)
            n += b.state == state && b.type == type ? 1 : 0;
        return n;
    }

    static constexpr s32 kSquare = 39;
    Entities::BlueprintModuleTenuraBoard blueprint;
    std::unique_ptr<Entities::Entity> entity =
        std::make_unique<Entities::Entity>(SmallString("Board", SmallString::STRING_STATIC), 0, nullptr, 0);
    std::unique_ptr<Entities::ModuleTenuraBoard> module;
};

// Settled buildings are not placed afresh each frame, but a tile that moves
// takes its standing buildings along at the next frame.
TEST_F(Buildings, StandingBuildingsFollowTheirTileWhenItMoves)
{
    Level(2, 80);
    ASSERT_EQ(tile().mpBuildings[1].state, cTQGameSceneTile::Building::CREATED);
    const cVector before = tile().mpBuildings[1].position;
    Frames(2);
    cMatrix moved = entities.GetTile(kSquare).GetWorldMatrix();
    moved.wa.x += 5.0f;
    entities.GetTile(kSquare).SetWorldMatrix(moved);
    Frames(1);
    EXPECT_FLOAT_EQ(tile().mpBuildings[1].position.x, before.x + 5.0f);
    EXPECT_FLOAT_EQ(tile().mpBuildings[1].position.z, before.z);
}

// A settled tile's buildings follow it while another tile has work.
TEST_F(Buildings, SettledBuildingsFollowTheirTileWhileAnotherTileHasWork)
{
    Level(2, 80);
    const cVector before = tile().mpBuildings[1].position;
    cTQPropertyTile& other = game.OnSquare(37);
    other.m_LockLevel = 5;
    other.SetLevel(1);
    Frames(1);
    cMatrix moved = entities.GetTile(kSquare).GetWorldMatrix();
    moved.wa.x += 5.0f;
    entities.GetTile(kSquare).SetWorldMatrix(moved);
    Frames(1);
    ASSERT_EQ(board.GetTile(37)->mpBuildings[0].state, cTQGameSceneTile::Building::CREATING);
    EXPECT_FLOAT_EQ(tile().mpBuildings[1].position.x, before.x + 5.0f);
}

// A board module built where the last one was, with other offsets, moves
// the standing buildings of a settled tile.
TEST_F(Buildings, ANewBoardModuleInTheOldOnesPlaceMovesTheBuildings)
{
    Level(1, 80);
    ASSERT_EQ(tile().mpBuildings[0].state, cTQGameSceneTile::Building::CREATED);
    const f32 x = tile().mpBuildings[0].position.x;
    Entities::ModuleTenuraBoard* place = module.get();
    std::destroy_at(place);
    blueprint.m_Building1Offset = cVector(6, 0, 0, 0);
    std::construct_at(place, &blueprint, *entity);
    ASSERT_EQ(board.mpModuleTenuraBoard, place);
    Frames(1);
    EXPECT_FLOAT_EQ(tile().mpBuildings[0].position.x, x - 2.0f);
}

TEST_F(Buildings, HousesAndHotelsRiseAndFallOnTime)
{
    using B = cTQGameSceneTile::Building;
    const cVector at = tile().GetPosition();
    // One building at the one-house place; with three, slot order takes the
    // three-, two- and one-house places.
    Level(1);
    EXPECT_EQ(Count(B::CREATING, B::HOUSE), 1);
    EXPECT_FLOAT_EQ(tile().mpBuildings[0].position.x, at.x - 1.0f);
    EXPECT_FLOAT_EQ(tile().mpBuildings[0].position.y, at.y - 0.5f);
    Level(3);
    EXPECT_EQ(Count(B::CREATING, B::HOUSE), 3);
    EXPECT_FLOAT_EQ(tile().mpBuildings[0].position.x, at.x - 3.0f);
    EXPECT_FLOAT_EQ(tile().mpBuildings[1].position.x, at.x - 2.0f);
    EXPECT_FLOAT_EQ(tile().mpBuildings[2].position.x, at.x - 1.0f);
    // A house's effect lasts 3 s: the first (from 0 ms) stands at 3040 ms,
    // the others (from 40 ms) a frame later.
    Frames(74);
    EXPECT_EQ(Count(B::CREATING, B::HOUSE), 3);
    Frames(1);
    EXPECT_EQ(Count(B::CREATING, B::HOUSE), 2);
    Frames(1);
    EXPECT_EQ(Count(B::CREATED, B::HOUSE), 3);

    // Four houses to a hotel: one hotel in slot 0 at once.
    Level(4);
    EXPECT_EQ(Count(B::CREATING, B::HOUSE), 1);
    Level(5);
    EXPECT_EQ(tile().mpBuildings[0].type, B::HOTEL);
    EXPECT_EQ(Count(B::CREATING, B::HOTEL), 1);
    EXPECT_EQ(Count(B::CREATED, B::HOUSE) + Count(B::CREATING, B::HOUSE), 0);
    EXPECT_EQ(tile().GetCurrentBuildingLevel(), 5);
    Frames(80);

    // The hotel to three houses: the hotel goes, three wait and appear
    // together once it has (its effect lasts no time); meanwhile the level
    // counts only them.
    property().SetLevel(3);
    tile().UpdateBuildings(board.GetNow()); // within the frame of the change
    EXPECT_EQ(Count(B::DESTROYING, B::HOTEL), 1);
    EXPECT_EQ(Count(B::SPAWNING, B::HOUSE), 3);
    EXPECT_EQ(tile().GetCurrentBuildingLevel(), 3);
    Frames(1);
    EXPECT_EQ(Count(B::CREATED, B::HOUSE), 3);
    EXPECT_EQ(Count(B::DESTROYING, B::HOTEL), 0);

    // Two houses off: two rounds of the loop, the later house first.
    Level(1);
    EXPECT_EQ(Count(B::CREATED, B::HOUSE), 1);
    EXPECT_EQ(Count(B::DESTROYING, B::HOUSE), 2);
    EXPECT_EQ(tile().mpBuildings[1].state, B::CREATED); // the hotel's slot 0 is free
}

// Once one tile's effect ends, the board answers the end of the other's,
// which that frame did not change: only the tile that changed is asked again,
// and the other's kept answer stands.
TEST_F(Buildings, OnceOneTilesEffectEndsTheBoardAnswersTheOthersEnd)
{
    using B = cTQGameSceneTile::Building;
    Level(1); // a house rises from 0 ms, its effect lasting 3 s
    cTQPropertyTile& other = game.OnSquare(37);
    other.m_LockLevel = 5;
    other.SetLevel(1); // and one from 40 ms on a square the board asks first
    Frames(1);
    const auto firstEnd = [&]
    {
        cTime due;
        EXPECT_TRUE(board.NextSceneDue(due));
        return due.m_Ticks;
    };
    EXPECT_EQ(firstEnd(), cTime::FromMs(3000).m_Ticks + 1);
    while (Count(B::CREATING, B::HOUSE) != 0)
        Frames(1);
    ASSERT_EQ(board.GetTile(37)->mpBuildings[0].state, B::CREATING);
    EXPECT_EQ(firstEnd(), cTime::FromMs(3040).m_Ticks + 1);
    EXPECT_FALSE(board.TilesDue(cTime::FromMs(3040)));
    EXPECT_TRUE(board.TilesDue(cTime::FromMs(3041)));
}

// The board's answers for its tiles, asked again and again between steps,
// follow the tiles: the first end of the effects that run, and at once the
// rules' change to a square, with no step between.
TEST_F(Buildings, TheBoardsTileAnswersFollowTheTilesBetweenSteps)
{
    Level(1); // a house rises from 0 ms, its effect lasting 3 s
    // One from 40 ms on a square the board asks before this one.
    cTQPropertyTile& other = game.OnSquare(37);
    other.m_LockLevel = 5;
    other.SetLevel(1);
    Frames(1);
    for (int ask = 0; ask < 2; ++ask)
    {
        EXPECT_FALSE(board.TilesDue(cTime::FromMs(now))) << ask;
        EXPECT_FALSE(board.TilesDue(cTime::FromMs(3000))) << ask;
        EXPECT_TRUE(board.TilesDue(cTime::FromMs(3020))) << ask; // the first end, not the last
        cTime due;
        EXPECT_TRUE(board.NextSceneDue(due)) << ask;
    }
    property().SetLevel(4);
    EXPECT_TRUE(board.TilesDue(cTime::FromMs(now)));
    Frames(80);
    EXPECT_FALSE(board.TilesDue(cTime::FromMs(now + 100000)));
    EXPECT_EQ(tile().GetCurrentBuildingLevel(), 4);
}

TEST_F(Buildings, ALockLevelTheSlotsCannotShowStopsAfterSixChanges)
{
    using B = cTQGameSceneTile::Building;
    // A hotel of level 9 selling down to 8 needs eight houses in six slots:
    // the loop stops after six changes (it never ended before).
    property().m_LockLevel = 9;
    Level(9);
    EXPECT_EQ(Count(B::CREATING, B::HOTEL), 1);
    property().SetLevel(8);
    tile().UpdateBuildings(board.GetNow()); // within the frame of the change
    EXPECT_EQ(Count(B::SPAWNING, B::HOUSE), 5);
    EXPECT_NE(tile().GetCurrentBuildingLevel(), 8);
    cTime due;
    EXPECT_TRUE(tile().NextDue(cTime::FromMs(now), due));
}

TEST_F(Buildings, MortgageSignsDrawUnderTheFirstViewsMatrix)
{
    cMatrix view;
    view.BuildTranslation(cVector(0, 0, 3, 0));
    EXPECT_FALSE(tile().Render(view));
    property().SetMortgaged(true);
    EXPECT_TRUE(tile().Render(view));
    EXPECT_FLOAT_EQ(tile().GetLastMortgageMatrix().wa.z, tile().GetPosition().z + 3.0f);
    EXPECT_FALSE(board.GetTile(0)->Render(view)); // not a property
}

} // namespace

namespace
{
bool SameMatrix(const cMatrix& a, const cMatrix& b)
{
    for (const auto& [x, y] : {std::pair{a.xa, b.xa}, {a.ya, b.ya}, {a.za, b.za}, {a.wa, b.wa}})
        if (x.x != y.x || x.y != y.y || x.z != y.z || x.w != y.w)
            return false;
    return true;
}
} // namespace

TEST_F(BoardScene, CountersAreSteppedInsteadOfTokensOnlyOnTheMakersEditionBoard)
{
    const u32 tagId = entities.CreateOwnershipTag(entities.GetToken(0).GetId(), 0);
    auto* tag = static_cast<cTQBoardFixture::Record*>(entities.FindEntityById(tagId));
    ASSERT_NE(tag, nullptr);
    cTQGameSceneCounter& counter = *board.GetCounter(5);
    counter.mState = cTQGameSceneCounter::SPAWNING;
    counter.mPlayerIndex = 1;
    counter.mpSpawnTile = board.GetTile(5);
    counter.mpPlayerTagEntityID = tagId;
    tag->SetModuleActive(eTQSceneModule::Render, false);

    // The classic board steps its tokens, never its counters.
    Frames(2);
    EXPECT_EQ(counter.mState, cTQGameSceneCounter::SPAWNING);

    // With the flag set the counter goes to its square and the tag follows it
    // there, shown; a token on its way is not stepped meanwhile.
    board.mbIsJxEdition = true;
    cTQGameSceneToken& token = TokenOf(0);
    token.Move(7, false);
    entities.GetToken(0).SetVariable("Moving", 0);
    Frames(1);
    EXPECT_FALSE(token.IsAtTarget()) << "tokens wait while counters are stepped";
    EXPECT_EQ(counter.mState, cTQGameSceneCounter::PLACED);
    const cMatrix on5 = cTQGameSceneCounter::GetPositionForTile(5, false);
    EXPECT_TRUE(SameMatrix(counter.mTargetPosition, on5));
    EXPECT_TRUE(SameMatrix(tag->GetLocomotorMatrix(), on5));
    EXPECT_TRUE(tag->IsModuleActive(eTQSceneModule::Render));
    EXPECT_EQ(tag->GetModelTeleports(), 0u) << "placed by teleporting";
    // The piece stands where a token would, on the tile's top; the plinth at
    // the tile's own origin.
    EXPECT_TRUE(SameMatrix(on5, board.GetTile(5)->StandingMatrix(board.GetTile(5)->GetPosition())));
    EXPECT_TRUE(SameMatrix(cTQGameSceneCounter::GetPositionForTile(5, true),
                           board.GetTile(5)->StandingMatrix(board.GetTile(5)->GetWorldMatrix().wa)));

    // A move takes it to the square it moves to.
    counter.mState = cTQGameSceneCounter::MOVING;
    counter.mMoveData.mFromSquare = 5;
    counter.mMoveData.mToSquare = 8;
    Frames(1);
    EXPECT_EQ(counter.mState, cTQGameSceneCounter::PLACED);
    EXPECT_EQ(counter.mpSpawnTile, board.GetTile(8));
    EXPECT_TRUE(SameMatrix(tag->GetLocomotorMatrix(), cTQGameSceneCounter::GetPositionForTile(8, false)));
    EXPECT_EQ(tag->GetModelTeleports(), 1u);
    counter.SetPlayerTagVisibleState(false);
    EXPECT_FALSE(tag->IsModuleActive(eTQSceneModule::Render));

    // A move to no square leaves it where it stood; a square without a tile
    // has no position.
    counter.mState = cTQGameSceneCounter::MOVING;
    counter.mMoveData.mToSquare = 40;
    Frames(1);
    EXPECT_EQ(counter.mpSpawnTile, board.GetTile(8));
    cMatrix identity;
    identity.BuildIdentity();
    EXPECT_TRUE(SameMatrix(cTQGameSceneCounter::GetPositionForTile(-1, false), identity));

    board.mbIsJxEdition = false;
    Frames(1);
    EXPECT_TRUE(token.IsAtTarget()) << "the classic board steps its tokens again";
    counter.Deinit();
}
