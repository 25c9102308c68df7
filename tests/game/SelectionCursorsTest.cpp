// The selection cursors and the selection actions over the board fixture.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/loop/Clocks.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneSelection.h"
#include "game/TQSelectionActions.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/rules/SceneCallbacksRecorder.h"
#include "tests/rules/state/StateTestSupport.h"

using namespace Tenz;
using Tenz::Test::RecordingRules;

namespace
{

// Runs each test on the board singleton with the fixture's entities and a fresh game. The test
// object is new each time, but the board, the corner selection and the region selection outlive
// it, so whatever a test leaves in them carries over unless TearDown or the test itself undoes it.
class Selections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        entities.StartBoard(board, game.state, &rules);
        identity.BuildIdentity();
    }
    void TearDown() override
    {
        // The cursor is closed while the board still has its entities: Disable brightens the
        // ownership tags, which are reached through the board, so it has to come before StopBoard.
        cursor.Disable();
        // The corner selection is static; a corner left in it would reach the next test, and one
        // of them expects to begin with no valid corner.
        cTQGameSceneCornerSelection::StopSelectingPlayer();
        Tenz::cTQBoardFixture::StopBoard(board);
    }
    static cTime Ms(u32 ms) { return cTime::FromMs(ms); }
    u32 Count(sTQCursorQuad::Kind kind) const
    {
        u32 n = 0;
        for (u32 i = 0; i < cursor.GetQuadCount(); ++i)
            n += cursor.GetQuad(i).kind == kind ? 1u : 0u;
        return n;
    }

    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    cTQBoardFixture entities;
    StateTest::Game game;
    RecordingRules rules;
    cTQGameSceneTileSelection cursor;
    cMatrix identity;
};

} // namespace

TEST(SelectionModules, TheModuleListKeepsThreeDieAndTwoTileNames)
{
    const char* const expected[kSelectionModuleCount] = {
        "TQGameSceneDieSelection", "TQGameSceneDieSelection", "TQGameSceneDieSelection",
        "TQGameSceneTileSelection", "TQGameSceneTileSelection"};
    for (u32 i = 0; i < kSelectionModuleCount; ++i)
        EXPECT_STREQ(GetSelectionModule(i)->GetpModuleName(), expected[i]);
    // quirk: the corner selection answers the die cursor's name.
    EXPECT_EQ(GetSelectionModule(0), &cTQGameSceneBoard::GetSingleton()->mGameSceneCornerSelection);
    // Five modules take indices 0 to 4, so 5 is the first index past the end and gives null.
    EXPECT_EQ(GetSelectionModule(5), nullptr);
}

TEST_F(Selections, TheTileCursorFadesInAndOutOverEightTenthsOfASecond)
{
    cursor.Enable(&game.Player(0), nullptr, false, false);
    EXPECT_EQ(cursor.GetState(), cTQGameSceneTileSelection::SELECTING);
    // The fade-in lasts 800 ms: at 400 ms the level is about half, hence the tolerance, while at
    // 800 ms it lands on exactly 1.
    cursor.Update(Ms(400));
    EXPECT_NEAR(cursor.GetFade().CurrentLevel, 0.5f, 1e-4f);
    cursor.Update(Ms(800));
    EXPECT_EQ(cursor.GetFade().CurrentLevel, 1.0f);
    EXPECT_EQ(cursor.GetFade().state, cTQGameSceneTileSelection::FadeEffect::FE_ON);
    // EnableFadeOut takes no time argument, so its start comes from the board's clock, set here to
    // 1000 ms. Half of the fade is then at 1400 and its end at 1800.
    board.SetNow(Ms(1000));
    cursor.EnableFadeOut();
    EXPECT_EQ(cursor.GetState(), cTQGameSceneTileSelection::FADEOUT);
    cursor.Update(Ms(1400));
    EXPECT_NEAR(cursor.GetFade().CurrentLevel, 0.5f, 1e-4f);
    cursor.Update(Ms(1800));
    EXPECT_EQ(cursor.GetFade().CurrentLevel, 0.0f);
    EXPECT_EQ(cursor.GetFade().state, cTQGameSceneTileSelection::FadeEffect::FE_OFF);
}

TEST_F(Selections, TheTileCursorDarkensWhatCannotBeChosenAndBrightensTheRest)
{
    cursor.Enable(&game.Player(0), nullptr, false, false);
    // Runs the fade to its end first, since the colours checked below are those of full intensity.
    cursor.Update(Ms(800));
    cursor.Render(identity, Ms(800));
    // Every site square is offered; the forty squares each get one quad.
    u32 sites = 0;
    for (s32 i = 0; i < 40; ++i)
        sites += board.GetTile(i)->GetType() == TQTileTypes::PROPERTY &&
                         board.GetTile(i)->GetPropertyType() == TQTilePropertyTypes::SITE
                     ? 1u
                     : 0u;
    ASSERT_EQ(cursor.GetQuadCount(), 40u);
    EXPECT_EQ(Count(sTQCursorQuad::BRIGHTENED), sites);
    EXPECT_EQ(cursor.GetTileList().size, sites);
    for (u32 i = 0; i < 40; ++i)
    {
        const sTQCursorQuad& q = cursor.GetQuad(i);
        // trunc(128 x intensity) in all four channels: 1 - 0.6 dark, 0.2 bright.
        EXPECT_EQ(q.colour, q.kind == sTQCursorQuad::BRIGHTENED ? 0x19191919u : 0x33333333u);
    }
    // The quad covers the top of its square's unit box.
    cVector corners[4];
    cTQGameSceneTileSelection::SquareQuad(board.GetTile(1)->GetWorldMatrix(), corners);
    // Quads follow the squares' order, so quad 1 is square 1's and can be compared with the
    // corners computed from that square's matrix.
    EXPECT_EQ(cursor.GetQuad(1).corners[0].x, corners[0].x);
    EXPECT_EQ(cursor.GetQuad(1).corners[2].z, corners[2].z);

    // A player's properties alone shine, three times as bright.
    game.Give(1, 1);
    game.Give(1, 3);
    cursor.HighlightPlayerProperties(&game.Player(1));
    cursor.Render(identity, Ms(800));
    EXPECT_EQ(Count(sTQCursorQuad::BRIGHTENED), 2u);
    // Three times the usual 0.2 is 0.6: 128 x 0.6 = 76.8, cut to 76, is 0x4C.
    EXPECT_EQ(cursor.GetQuad(1).colour, 0x4C4C4C4Cu);
    EXPECT_EQ(cursor.GetQuad(2).kind, sTQCursorQuad::DARKENED);
    cursor.HighlightPlayerProperties(nullptr);
    EXPECT_FALSE(cursor.IsShowingPlayerTiles());
}

TEST_F(Selections, AnOwnershipTagDimsWithItsSquare)
{
    // Square 3 (a site, offered) and square 5 (a station, darkened) bought.
    board.PurchaseProperty(&game.Player(0), 3);
    board.PurchaseProperty(&game.Player(0), 5);
    // Follows a square's tag ID to its record in the fixture. A fatal assertion cannot be used in
    // a lambda that returns a value, so a missing tag is noted here and comes back as null; the
    // ASSERT_TRUE below stops the test before anything reads through it.
    const auto tag = [&](s32 square)
    {
        auto* record = static_cast<cTQBoardFixture::Record*>(
            entities.FindEntityById(board.GetTile(square)->mTag.pTagEntityID));
        EXPECT_NE(record, nullptr) << square;
        return record;
    };
    ASSERT_TRUE(tag(3) != nullptr && tag(5) != nullptr);
    cursor.Enable(&game.Player(0), nullptr, false, false);
    cursor.Render(identity, Ms(100));
    EXPECT_EQ(tag(3)->GetVranerSets(), 1u);
    EXPECT_EQ(tag(3)->GetVranerValue(), 0u) << "offered: bright";
    EXPECT_EQ(tag(5)->GetVranerValue(), 1u) << "not offered: dimmed";
    // Closing the cursor shows every tag bright again, and a closed cursor
    // leaves them so.
    cursor.Disable();
    EXPECT_EQ(tag(5)->GetVranerValue(), 0u) << "brightened by the close";
    // The count of writes is compared, not the value: writing 0 over 0 would leave the value
    // unchanged and hide a closed cursor that still touches its tags.
    const u32 sets = tag(3)->GetVranerSets();
    cursor.Render(identity, Ms(200));
    EXPECT_EQ(tag(3)->GetVranerSets(), sets);
}

TEST_F(Selections, APickedSquareIsFramedAndUnselectableOnesAreNot)
{
    cTQTile* offered[2] = {game.state.GetTile(1), game.state.GetTile(3)};
    sPropertyChoiceInfo info;
    info.m_NumProperties = 2;
    info.m_ppProperties = offered;
    // With the last argument true the list takes in all forty squares, although only squares 1 and
    // 3 can be chosen.
    cursor.Enable(&game.Player(0), &info, false, true);
    ASSERT_EQ(cursor.GetTileList().size, 40u);
    cursor.Update(Ms(800));
    // Picking is not part of the game: nothing is chosen.
    cursor.Render(identity, Ms(800));
    EXPECT_EQ(cursor.GetFinalSelectedTileIndex(), -1);
    EXPECT_EQ(cursor.GetQuadCount(), 40u);
    // The picking seam points at square 3's region: a frame of four white quads.
    gTQGameSceneRegionSelection.SetSelectedRegion(3);
    cursor.Render(identity, Ms(840));
    EXPECT_EQ(cursor.GetFinalSelectedTileIndex(), 3);
    // The forty squares' quads plus four for the frame; the frame's come last, so quad 40 is its
    // first.
    ASSERT_EQ(cursor.GetQuadCount(), 44u);
    EXPECT_EQ(Count(sTQCursorQuad::FRAME), 4u);
    EXPECT_EQ(cursor.GetQuad(40).colour, 0xFFFFFFFFu);
    // Square 2 is listed but not offered.
    gTQGameSceneRegionSelection.SetSelectedRegion(2);
    cursor.Render(identity, Ms(880));
    EXPECT_EQ(cursor.GetFinalSelectedTileIndex(), -1);
}

TEST_F(Selections, AZoomTogglesOnlyWhileNoneRuns)
{
    cursor.Enable(&game.Player(0), nullptr, false, false);
    cursor.ToggleZoomLevel();
    EXPECT_EQ(cursor.GetZoom().zoomLevel, 1);
    // This toggle comes while the first zoom still runs, so it is dropped, not queued: the level
    // is 1 both before and after it.
    cursor.ToggleZoomLevel();
    EXPECT_EQ(cursor.GetZoom().zoomLevel, 1);
    cursor.Update(Ms(300));
    EXPECT_EQ(cursor.GetZoom().state, cTQGameSceneTileSelection::Zoom::IDLE);
    board.SetNow(Ms(300));
    cursor.ToggleZoomLevel();
    EXPECT_EQ(cursor.GetZoom().zoomLevel, 0);
}

TEST_F(Selections, TheZoomedInTargetIsKeptOnTheBoardBetweenItsTwoCornerSquares)
{
    // Squares 0 and 20 moved off the origin: the board's extent is their two
    // unit boxes, whatever the other squares span.
    const auto move = [&](s32 square, f32 at)
    {
        cMatrix m;
        m.BuildIdentity();
        m.SetTrans(cVector(at, 0.0f, at, 1.0f));
        board.GetTile(square)->GetEntity()->SetWorldMatrix(m);
    };
    move(0, 20.0f);
    move(20, 40.0f);
    cursor.Enable(&game.Player(0), nullptr, false, false);
    cursor.ToggleZoomLevel();
    ASSERT_EQ(cursor.GetZoom().zoomLevel, 1);
    // The unit box about 20 reaches from 19.5 to 20.5 and the one about 40 ends at 40.5. The
    // target lies on the low edge, 20 - 0.5 = 19.5, on both axes: it has been held at the near
    // limit.
    EXPECT_FLOAT_EQ(cursor.GetZoom().toPos.x, 19.5f);
    EXPECT_FLOAT_EQ(cursor.GetZoom().toPos.z, 19.5f);
}

TEST_F(Selections, TheCornerSelectionHoldsItsCornerWhileInactive)
{
    sPlayerChoiceInfo offered;
    offered.m_NumPlayers = 1;
    offered.m_pPlayers[0] = &game.Player(2);
    EXPECT_FALSE(cTQGameSceneCornerSelection::HasValidSelectedCorner());
    cTQGameSceneCornerSelection::StartSelectingPlayer(&game.Player(0), offered);
    cTQGameSceneCornerSelection::SetCurrentlySelectedCorner(1);
    EXPECT_FALSE(cTQGameSceneCornerSelection::HasValidSelectedCorner());
    // A corner counts when its player is among those offered: corner 1 was refused above, while
    // corner 2 goes with Player(2), the one player on offer.
    cTQGameSceneCornerSelection::SetCurrentlySelectedCorner(2);
    EXPECT_TRUE(cTQGameSceneCornerSelection::HasValidSelectedCorner());
    cTQGameSceneCornerSelection::SetActive(false);
    cTQGameSceneCornerSelection::SetCurrentlySelectedCorner(1);
    // quirk: while inactive any held corner counts.
    EXPECT_TRUE(cTQGameSceneCornerSelection::HasValidSelectedCorner());
    cTQGameSceneCornerSelection::StopSelectingPlayer();
    EXPECT_EQ(cTQGameSceneCornerSelection::GetCurrentlySelectedCorner(), -1);
}

TEST_F(Selections, TheDieCursorLiftsThePointedDieAndNamesItsFace)
{
    cTQGameSceneDieSelection dice;
    cTQDie* offered[3] = {&board.GetDie(0), &board.GetDie(1), &board.GetDie(2)};
    dice.EnableSelection(&game.Player(1), offered, 3);
    EXPECT_EQ(dice.GetNumDice(), 3);
    EXPECT_EQ(dice.GetSelectionColour(), 0xC8817BE3u);
    ASSERT_EQ(gTQGameSceneRegionSelection.GetRegionCount(), 3u);
    gTQGameSceneRegionSelection.SetSelectedRegion(1);
    dice.Update(Ms(40));
    EXPECT_EQ(dice.CurrentlySelectedDie(), &board.GetDie(1));
    EXPECT_EQ(board.GetDie(1).GetSelectionScale(), 1.5f);
    dice.Render(identity, Ms(40));
    // This 1 is the choosing player's number, not the die's index; -1 stands for no highlight.
    EXPECT_EQ(board.GetDie(1).GetHighlightPlayer(), 1);
    gTQGameSceneRegionSelection.SetSelectedRegion(2);
    dice.Update(Ms(80));
    // Update alone restores the die that is left, both its scale and its highlight, without
    // waiting for a Render.
    EXPECT_EQ(board.GetDie(1).GetSelectionScale(), 1.0f);
    EXPECT_EQ(board.GetDie(1).GetHighlightPlayer(), -1);
    gTQGameSceneRegionSelection.SetSelectedRegion(-1);
    dice.Update(Ms(120));
    EXPECT_EQ(dice.CurrentlySelectedDie(), nullptr);
    EXPECT_EQ(board.GetDie(2).GetSelectionScale(), 1.0f);
    // The region selection is shared and TearDown closes only the fixture's own cursor, so this
    // local one has to give it up itself.
    dice.Disable();
    EXPECT_FALSE(gTQGameSceneRegionSelection.IsAcquired());
}

TEST_F(Selections, AForcedDieWithNoMatchingFaceEndsAtOnce)
{
    gForcedDieSelection.pPlayerState = &game.Player(0);
    gForcedDieSelection.mResult = 9; // no die shows a 9
    gForcedDieSelection.Init();
    EXPECT_EQ(gForcedDieSelection.mpSelectedDie, nullptr);
    // fixed: finished at once rather than waiting for ever.
    EXPECT_FALSE(gForcedDieSelection.UpdateTrigger(KESTRA::Clocks::GetActiveGameClock()));
}

TEST_F(Selections, TheGameStartResetsEveryResultAndTheTileActionOffersOnlyPlayersInTheGame)
{
    gTileSelectionAction.mResult = 7;
    gDieSelectionAction.mResult = 3;
    // Both results hold other values beforehand, so the -1 read afterwards shows that StartGame
    // has reset them.
    board.StartGame();
    EXPECT_EQ(gTileSelectionAction.mResult, -1);
    EXPECT_EQ(gDieSelectionAction.mResult, -1);

    game.Player(2).m_CurrentPlayerStatus = ePS_Bankrupt;
    gTileSelectionAction.pPlayerState = &game.Player(0);
    gTileSelectionAction.mpGameState = &game.state;
    gTileSelectionAction.mbMultiSelect = true;
    const u32 overheadBefore = board.GetOverheadCameraRequests();
    gTileSelectionAction.Init();
    EXPECT_EQ(board.GetOverheadCameraRequests(), overheadBefore + 1);
    EXPECT_EQ(gTileSelectionAction.mTileSelection.GetState(), cTQGameSceneTileSelection::SELECTING);
    const sPlayerChoiceInfo& others = cTQGameSceneCornerSelection::GetPlayers();
    for (s32 i = 0; i < others.m_NumPlayers; ++i)
    {
        EXPECT_NE(others.m_pPlayers[i], &game.Player(0));
        EXPECT_NE(others.m_pPlayers[i], &game.Player(2));
    }
    // The action is a global: it is closed and its flag put back, or later users would find it
    // still set to multi-select.
    gTileSelectionAction.Deinit();
    gTileSelectionAction.mbMultiSelect = false;
    game.Player(2).m_CurrentPlayerStatus = ePS_OnBoard;
}
