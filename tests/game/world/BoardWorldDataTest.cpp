// The board read from board entities: the copies the rules load, what the
// rules refuse and why, what is held, and the copies outliving the entities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "rules/state/TQClassicBoard.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/game/world/BoardFiles.h"
#include "tests/rules/state/StateTestSupport.h"

namespace
{

using namespace Entities;

// Each test starts with its own manager in m_Manager. The usual path is to edit records, Place
// them as entities, Load them into a BoardWorldData, and then hand that board to a
// StateTest::Game, which runs the rules' own checks.
class BoardFromEntities : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        // The board's module types are installed before the base set-up runs, so they are already
        // known when the world is set up.
        InstallBoardModuleTypes();
        World::SetUp();
    }
    void Place(const Tenz::iTQBoardData& board) { BoardEntities::Place(*m_Manager, board); }
};

// Compares field by field, with the name compared by its text because the two records may keep it
// at different addresses. A field not listed here goes unchecked, so one added to the tile record
// has to be added here too.
bool SameTile(const Tenz::sTQTileData& a, const Tenz::sTQTileData& b)
{
    return a.m_TQTileIndex == b.m_TQTileIndex && a.m_TQTileType == b.m_TQTileType &&
           a.m_TQTilePropertyTypes == b.m_TQTilePropertyTypes && a.m_TQTileValue == b.m_TQTileValue &&
           a.m_TQTileGroup == b.m_TQTileGroup && a.m_TQTileAlternateExit == b.m_TQTileAlternateExit &&
           std::strcmp(a.m_TQTileDisplayName, b.m_TQTileDisplayName) == 0 &&
           a.m_TQTileMortgageValue == b.m_TQTileMortgageValue &&
           a.m_TQTileRentNoHouse == b.m_TQTileRentNoHouse && a.m_TQTileRent1House == b.m_TQTileRent1House &&
           a.m_TQTileRent2Houses == b.m_TQTileRent2Houses && a.m_TQTileRent3Houses == b.m_TQTileRent3Houses &&
           a.m_TQTileRent4Houses == b.m_TQTileRent4Houses && a.m_TQTileRentHotel == b.m_TQTileRentHotel &&
           a.m_TQTileUpgradeCost == b.m_TQTileUpgradeCost;
}

// Works as SameTile does for cards: the description is compared by text, the rest by value.
bool SameCard(const Tenz::sTQCardData& a, const Tenz::sTQCardData& b)
{
    return a.m_DeckType == b.m_DeckType && a.m_CardType == b.m_CardType &&
           a.m_DialogCardType == b.m_DialogCardType &&
           std::strcmp(a.m_DescriptionString, b.m_DescriptionString) == 0 && a.m_Value == b.m_Value &&
           a.m_SecondaryValue == b.m_SecondaryValue;
}

// The classic board written as entities reads back as the classic records, and
// the copies stay when the entities go.
TEST_F(BoardFromEntities, TheClassicBoardAsEntitiesReadsBackAsItsRecords)
{
    const Tenz::cTQBoardRecords& classic = Tenz::GetClassicBoard();
    Place(classic);
    BoardWorldData board;
    ASSERT_TRUE(board.Load(*m_Manager));
    // The entities are cleared before anything is compared, so a board that still pointed into
    // them instead of holding copies could not be relied on to match below.
    m_Manager->ClearAllEntities();
    // The counts are asserted, not just expected, because the loops index both boards with the
    // same i and a shorter one would be read past its end.
    ASSERT_EQ(board.GetTileCount(), classic.GetTileCount());
    ASSERT_EQ(board.GetCardCount(), classic.GetCardCount());
    ASSERT_EQ(board.GetPersonalityCount(), classic.GetPersonalityCount());
    for (u32 i = 0; i < board.GetTileCount(); ++i)
        EXPECT_TRUE(SameTile(board.GetTile(i), classic.GetTile(i))) << i;
    for (u32 i = 0; i < board.GetCardCount(); ++i)
        EXPECT_TRUE(SameCard(board.GetCard(i), classic.GetCard(i))) << i;
    for (u32 i = 0; i < board.GetPersonalityCount(); ++i)
    {
        const Tenz::sTQPersonalityData& p = board.GetPersonality(i);
        const Tenz::sTQPersonalityData& q = classic.GetPersonality(i);
        EXPECT_STREQ(p.m_PersonalityName, q.m_PersonalityName);
        EXPECT_EQ(p.m_TenuraBreakingDifficulty, q.m_TenuraBreakingDifficulty);
        // Exact equality is right for these floats because they are copied, not calculated.
        EXPECT_EQ(p.m_PlayBalanceMultiplier, q.m_PlayBalanceMultiplier);
        EXPECT_EQ(p.m_CashReserveDollars, q.m_CashReserveDollars);
    }
    // The game is built after the entities are gone, so the rules must manage with the copies
    // alone.
    StateTest::Game fromEntities(0, board);
    EXPECT_TRUE(fromEntities.loaded);
    EXPECT_STREQ(fromEntities.state.GetLoadRefusal(), "");
}

// A board of forty squares, 32 cards and six personalities of different
// tuning, written as blueprint files, loads through the blueprint handler,
// its entities are made from the loaded blueprints, and the rules play it.
TEST_F(BoardFromEntities, ABoardWrittenAsFilesLoadsThroughTheHandlers)
{
    StateTest::EditableWorld edited;
    // Neighbouring personalities get different values, so a mix-up in order shows. The reserves
    // run 100, 150, 200 up to 350 for i = 5, and the difficulties go 0, 1, 2, 0, 1, 2.
    for (u32 i = 0; i < edited.personalities.size(); ++i)
    {
        edited.personalities[i].m_CashReserveDollars = 100.0f + 50.0f * static_cast<f32>(i);
        edited.personalities[i].m_TenuraBreakingDifficulty =
            static_cast<AIDifficultyLevel::AIDifficultyLevel>(i % 3);
    }
    edited.tiles[1].m_TQTileValue = 75;
    // This is a reference, so what it refers to must stay alive and unchanged until the last
    // comparison below.
    const Tenz::cTQBoardRecords& records = edited.Build();
    std::vector<BoardFiles::File> files = BoardFiles::Files(records);
    for (BoardFiles::File& file : files)
    {
        // A file's blueprint has to be loaded before the Create that names it, so both steps are
        // done for one file before moving to the next.
        ASSERT_TRUE(
            g_HandlerBlueprintAsset.Init(file.image.data(), static_cast<u32>(file.image.size()), nullptr))
            << file.name;
        ASSERT_NE(Create(file.name.c_str(), file.name.c_str()), kNoEntity) << file.name;
    }
    BoardWorldData board;
    ASSERT_TRUE(board.Load(*m_Manager));
    // The loops below use the fixed limits 40, 32 and 6, so these counts must hold before any
    // record is indexed.
    ASSERT_EQ(board.GetTileCount(), 40u);
    ASSERT_EQ(board.GetCardCount(), 32u);
    ASSERT_EQ(board.GetPersonalityCount(), 6u);
    for (u32 i = 0; i < 40; ++i)
        EXPECT_TRUE(SameTile(board.GetTile(i), records.GetTile(i))) << i;
    for (u32 i = 0; i < 32; ++i)
        EXPECT_TRUE(SameCard(board.GetCard(i), records.GetCard(i))) << i;
    for (u32 i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(board.GetPersonality(i).m_PersonalityName, records.GetPersonality(i).m_PersonalityName);
        EXPECT_EQ(board.GetPersonality(i).m_CashReserveDollars,
                  records.GetPersonality(i).m_CashReserveDollars);
        EXPECT_EQ(board.GetPersonality(i).m_TenuraBreakingDifficulty,
                  records.GetPersonality(i).m_TenuraBreakingDifficulty);
    }
    StateTest::Game game(0, board);
    EXPECT_TRUE(game.loaded) << game.state.GetLoadRefusal();
    // Entities go first, so none is left in the manager when the blueprints they were made from
    // are released.
    m_Manager->ClearAllEntities();
    // DeInit gets the same image pointer that Init was given, so the images must not be moved or
    // resized in between.
    for (BoardFiles::File& file : files)
        EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(file.image.data(), 0, nullptr)) << file.name;
}

// Load itself fails here, with no tiles held. A board that has tiles but breaks a rule loads, and
// is refused later by the game.
TEST_F(BoardFromEntities, AManagerWithoutTilesGivesNoBoard)
{
    BoardWorldData board;
    EXPECT_FALSE(board.Load(*m_Manager));
    EXPECT_EQ(board.GetTileCount(), 0u);
}

// A board the rules cannot play is refused whole, with its reason.
TEST_F(BoardFromEntities, ABoardTheRulesCannotPlayIsRefusedWithItsReason)
{
    // The change is a plain function pointer, so the lambdas in the table can capture nothing and
    // work only on the world they are passed.
    struct Case
    {
        const char* what;
        void (*change)(StateTest::EditableWorld&);
        const char* reason;
    };
    // Each row breaks one rule. Index 40 is one past the last square, and pop_back leaves one tile
    // too few. The NaN row matters because NaN compares false with every bound: a test for "below
    // the minimum or above the maximum" would let it through.
    const Case cases[] = {
        {"index 40", [](StateTest::EditableWorld& w) { w.tiles[5].m_TQTileIndex = 40; },
         "a square index outside 0-39"},
        {"twice", [](StateTest::EditableWorld& w) { w.tiles[5].m_TQTileIndex = 6; },
         "a square given twice (so another is missing)"},
        {"missing", [](StateTest::EditableWorld& w) { w.tiles.pop_back(); }, "fewer than forty squares"},
        {"kind 9",
         [](StateTest::EditableWorld& w)
         { w.tiles[0].m_TQTileType = static_cast<TQTileTypes::TQTileTypes>(9); },
         "a square kind outside 0-7"},
        {"negative price", [](StateTest::EditableWorld& w) { w.tiles[1].m_TQTileValue = -60; },
         "a property's kind or amounts out of range"},
        {"group of five",
         [](StateTest::EditableWorld& w)
         {
             // Tiles are matched by square index, not by position in the vector. Five squares end
             // up in group 1, one over the limit of four.
             for (s32 square : {6, 8, 9, 11, 13})
                 for (auto& t : w.tiles)
                     if (t.m_TQTileIndex == square)
                         t.m_TQTileGroup = 1;
         },
         "a colour group of more than four properties"},
        {"no personality", [](StateTest::EditableWorld& w) { w.personalities.clear(); },
         "no computer personality"},
        {"not finite",
         [](StateTest::EditableWorld& w)
         { w.personalities[3].m_TradePercentage = std::numeric_limits<f32>::quiet_NaN(); },
         "a personality value out of range"},
    };
    u32 n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, the tiles placed for the previous case would still be in the manager and
        // be read along with the new ones.
        m_Manager->ClearAllEntities();
        m_Manager->GetBlueprintManager()->ClearAllBlueprints();
        // A fresh world for each case keeps one case's change from reaching the next.
        StateTest::EditableWorld edited;
        c.change(edited);
        Place(edited.Build());
        BoardWorldData board;
        // Loading must succeed even for these boards, since the reason is expected from the game
        // and not from Load.
        ASSERT_TRUE(board.Load(*m_Manager));
        StateTest::Game game(0, board);
        EXPECT_FALSE(game.loaded);
        EXPECT_STREQ(game.state.GetLoadRefusal(), c.reason);
        ++n;
    }
}

// Card kinds outside their lists are held to NONE with one line each; any deck
// but the chest's is the Skellan deck.
TEST_F(BoardFromEntities, CardKindsOutOfRangeAreHeld)
{
    StateTest::EditableWorld edited;
    // Each bad value goes on a different card, so each result below can be traced to one field.
    edited.cards[0].m_CardType = static_cast<CardType::CardType>(40);
    edited.cards[1].m_DialogCardType = static_cast<DialogCardType::DialogCardType>(-2);
    edited.cards[2].m_DeckType = static_cast<DeckType::DeckType>(-1);
    Place(edited.Build());
    std::vector<std::string> lines;
    // The sink is in place before Load, because the lines are written while the board is read. The
    // lambda captures nothing and reaches the vector through the context pointer c.
    Trace::SetChannels(Trace::kEntities);
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    BoardWorldData board;
    ASSERT_TRUE(board.Load(*m_Manager));
    EXPECT_EQ(board.GetCard(0).m_CardType, CardType::NONE);
    EXPECT_EQ(board.GetCard(1).m_DialogCardType, DialogCardType::NONE);
    EXPECT_EQ(board.GetCard(2).m_DeckType, DeckType::SKELLAN);
    // Three cards were changed but only two lines are expected: the card kind and the dialog kind
    // report, while the deck is settled silently.
    EXPECT_EQ(lines.size(), 2u);
    StateTest::Game game(0, board);
    EXPECT_TRUE(game.loaded);
}

// The personality's colour groups travel with the copy into the rules'
// valuation: two dislikes of the utilities both apply.
TEST_F(BoardFromEntities, APersonalitysColourGroupsReachTheValuation)
{
    StateTest::EditableWorld edited;
    // The same group is listed twice with different strengths, so a reader that kept one entry per
    // group would be caught.
    const AIPersonalityLoveHatePropGroup hates[] = {{TenuraPropertyGroups::UTILITIES, 0.25f},
                                                    {TenuraPropertyGroups::UTILITIES, 0.5f}};
    edited.personalities[2].m_OpinionatedPropertyGroups = hates;
    Place(edited.Build());
    BoardWorldData board;
    ASSERT_TRUE(board.Load(*m_Manager));
    ASSERT_EQ(board.GetPersonality(2).m_OpinionatedPropertyGroups.size(), 2u);
    StateTest::Game g(0, board);
    ASSERT_TRUE(g.loaded);
    Tenz::cTQPlayerState& p = g.Player(1);
    p.m_ePlayerType = Tenz::ePT_AI;
    ASSERT_TRUE(p.ChooseNamedPersonality("T_AIPER_STANDARD1"));
    // Compared by address: the name must pick the edited personality at index 2, and the player
    // points into the board's own copy. The board therefore has to outlive the game.
    EXPECT_EQ(p.m_pPersonalitySettings, &board.GetPersonality(2));
    // The factor is calculated, so the comparison allows for float rounding, unlike the exact
    // checks on copied values.
    EXPECT_FLOAT_EQ(p.WorthFactorOfProperty(&g.OnSquare(28), false, nullptr, 0), 0.45f);
}

} // namespace
