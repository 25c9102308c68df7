/*
 * Checks the game state from loading a board, through its rules and queries, to saving it. The
 * tests build a Game, which loads a board and starts a game under a numbered rule template, then
 * set players and squares directly and read the answers back. The later tests let SaveGame fill a
 * record from the state, and take such a record through its byte layout with a writer and a
 * reader. The text lookup and the avatars are installed through static functions and outlive a
 * game, so the tests that set them clear them on the way out.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "rules/state/TQBoardSaveData.h"

namespace
{

using namespace StateTest;
using Tenz::cTQCGameState;
using Tenz::cTQPlayerState;

// Copies the name so that squares are compared by text and not by pointer. A null square gives an
// empty string, which makes a missing square fail the comparison instead of crashing the test.
std::u16string Name(const cTQTile* tile)
{
    return tile ? std::u16string(tile->GetName()) : u"";
}

// A board names its squares from the string tables when a lookup is
// installed: a text that is too long is cut, an id no table holds keeps the id.
TEST(GameStateLoadTest, NamesTheSquaresFromTheTextTables)
{
    // The lookup is static state shared by all games. Clearing it in a destructor also covers the
    // early return of a failed ASSERT; otherwise boards loaded by later tests would take their
    // names from it.
    struct Uninstall
    {
        ~Uninstall() { Tenz::cTQGameState::SetTextLookup(nullptr); }
    } uninstall;
    Tenz::cTQGameState::SetTextLookup(
        [](const char* id) -> const char16_t*
        {
            // Static because the lookup returns a raw pointer that must stay valid after the call.
            // Its 80 characters are cut to 63 on the board.
            static const std::u16string kLong(80, u'w');
            if (std::strcmp(id, "T_Tile01") == 0)
                return u"Old Road";
            if (std::strcmp(id, "T_Tile03") == 0)
                return kLong.c_str();
            return nullptr;
        });
    // Building the game loads the board, so the lookup is installed before this line.
    Game g;
    ASSERT_TRUE(g.loaded);
    EXPECT_EQ(Name(g.state.GetTile(1)), u"Old Road");
    EXPECT_EQ(Name(g.state.GetTile(3)), std::u16string(63, u'w'));
    EXPECT_EQ(Name(g.state.GetTile(39)), u"T_Tile39");
}

TEST(GameStateLoadTest, BuildsTheClassicBoard)
{
    Game g;
    ASSERT_TRUE(g.loaded);
    Tenz::cTQCGameState& s = g.state;
    // One letter per square in board order: kinds[10] is J, the jail, and kinds[30] is O, the
    // square that sends a player there. P, S and U have no branch of their own below and fall
    // through to property, so S at 5 and U at 12 are checked as properties here and by their
    // property type further down.
    const char* kinds = "GPCPTSPKPPJPUPPSPCPPFPKPPSPPUPOPPCPSKPTP";
    for (s32 i = 0; i < 40; ++i)
    {
        const cTQTile* tile = s.GetTile(i);
        ASSERT_NE(tile, nullptr) << i;
        EXPECT_EQ(tile->GetTileID(), static_cast<u32>(i));
        const eTileType expected = kinds[i] == 'G'   ? eTT_Go
                                   : kinds[i] == 'C' ? eTT_TolvaneChest
                                   : kinds[i] == 'K' ? eTT_Skellan
                                   : kinds[i] == 'T' ? eTT_Tax
                                   : kinds[i] == 'J' ? eTT_Jail
                                   : kinds[i] == 'F' ? eTT_Free
                                   : kinds[i] == 'O' ? eTT_GoTo
                                                     : eTT_Property;
        EXPECT_EQ(tile->GetType(), expected) << i;
    }
    EXPECT_EQ(Name(s.GetTile(39)), u"T_Tile39");
    // The casts rest on the kinds listed above: squares 4 and 38 are T, 0 is G and 30 is O. The
    // two tax squares are told apart by board order, the first being the income tax.
    EXPECT_EQ(static_cast<const cTQTaxTile*>(s.GetTile(4))->m_eTaxType, eTT_Income);
    EXPECT_EQ(static_cast<const cTQTaxTile*>(s.GetTile(38))->m_eTaxType, eTT_Super);
    EXPECT_EQ(static_cast<const cTQTaxTile*>(s.GetTile(4))->m_TaxableAmount, 200);
    EXPECT_EQ(static_cast<const cTQGoTile*>(s.GetTile(0))->m_AwardedAmount, 200);
    EXPECT_EQ(static_cast<const cTQGoToTile*>(s.GetTile(30))->m_pDestination, s.GetTile(10));

    // Property indices run in board order; group sizes and indices by square.
    const s32 propertySquares[28] = {1,  3,  5,  6,  8,  9,  11, 12, 13, 14, 15, 16, 18, 19,
                                     21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37, 39};
    // Both lookups from a square must give its place in this list: square 1 is property 0 and
    // square 39, the last, is property 27.
    for (s32 p = 0; p < 28; ++p)
    {
        EXPECT_EQ(s.GetPropertyID(propertySquares[p]), p);
        EXPECT_EQ(s.GetPropertyIDFromTileID(propertySquares[p]), p);
        const cTQPropertyTile* property = s.GetProperty(p);
        EXPECT_EQ(property->GetOwner(), s.GetBanker());
        EXPECT_EQ(property->GetTenura()->GetTenuraIndex(),
                  cTQTenura::GetTenuraIndexOfTile(propertySquares[p]));
        EXPECT_EQ(property->m_LockLevel, 5);
    }
    EXPECT_EQ(s.GetNumTenuries(), 10);
    // Group indices do not follow the squares alone: the colour groups take 0 to 7, the four
    // stations come at 8 and the two utilities at 9, although a station already stands on square
    // 5. The sizes add up to the 28 properties.
    const s32 sizes[10] = {2, 3, 3, 3, 3, 3, 3, 2, 4, 2};
    for (u32 group = 0; group < 10; ++group)
        EXPECT_EQ(s.GetTenura(group)->GetNumProperties(), sizes[group]) << group;
    // Index 10 is one past the last group; it and the no-group marker both answer null.
    EXPECT_EQ(s.GetTenura(10), nullptr);
    EXPECT_EQ(s.GetTenura(cTQTenura::kNoGroup), nullptr);

    // Price from the square's value (not twice the mortgage), rents, costs.
    const cTQPropertyTile& boardwalk = g.OnSquare(39);
    EXPECT_EQ(boardwalk.m_Value, 400);
    EXPECT_EQ(boardwalk.m_MortgageValue, 200);
    EXPECT_EQ(boardwalk.m_aRentLevels[5], 2000);
    EXPECT_EQ(boardwalk.GetHouseCost(), 200);
    EXPECT_EQ(boardwalk.GetHotelCost(), 200);
    EXPECT_EQ(g.OnSquare(5).GetPropertyType(), ePT_Station);
    EXPECT_EQ(g.OnSquare(28).GetPropertyType(), ePT_Utility);

    const cTQPlayerState* banker = s.GetBanker();
    EXPECT_TRUE(banker->IsBanker());
    EXPECT_EQ(banker->GetMoney(), 1000000000);
    EXPECT_EQ(banker->GetNumOwnedProperties(), 28);
    // The id -1 lies outside the seats 0 to 3. A saved record uses the same number as the owner of
    // a property that is still the bank's.
    EXPECT_EQ(banker->GetPlayerID(), -1);
    EXPECT_EQ(std::u16string(banker->GetName()), u"Banker");
    EXPECT_EQ(s.GetSkellanCards().GetNumCards(), 16);
    EXPECT_EQ(s.GetTolvaneChestCards().GetNumCards(), 16);
}

TEST(GameStateLoadTest, RefusesBoardsThatDoNotFitAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(EditableWorld&)> edit;
    };
    // Each edit breaks one limit of an otherwise good board. Square 2 becomes a third tax beside 4
    // and 38, square 12 a fifth member of the stations' group, and square 20 a 29th property.
    // Moving square 39 to group 42 leaves 37 behind in the old group, so the ten groups become
    // eleven.
    const Case cases[] = {
        {"square index 40", [](EditableWorld& w) { Square(w, 39).m_TQTileIndex = 40; }},
        {"negative square index", [](EditableWorld& w) { Square(w, 0).m_TQTileIndex = -1; }},
        {"square given twice", [](EditableWorld& w) { Square(w, 2).m_TQTileIndex = 1; }},
        {"square missing", [](EditableWorld& w) { w.tiles.pop_back(); }},
        {"41 squares", [](EditableWorld& w) { w.tiles.push_back(w.tiles.back()); }},
        {"unknown kind",
         [](EditableWorld& w) { Square(w, 20).m_TQTileType = static_cast<TQTileTypes::TQTileTypes>(8); }},
        {"unknown property kind", [](EditableWorld& w)
         { Square(w, 1).m_TQTilePropertyTypes = static_cast<TQTilePropertyTypes::TQTilePropertyTypes>(3); }},
        {"three tax squares", [](EditableWorld& w) { Square(w, 2).m_TQTileType = TQTileTypes::TAX; }},
        {"two start squares", [](EditableWorld& w) { Square(w, 20).m_TQTileType = TQTileTypes::GO; }},
        {"29 properties",
         [](EditableWorld& w)
         {
             Square(w, 20).m_TQTileType = TQTileTypes::PROPERTY;
             Square(w, 20).m_TQTileGroup = 0;
         }},
        {"five stations", [](EditableWorld& w) { Square(w, 12).m_TQTileGroup = 8; }},
        {"eleven groups", [](EditableWorld& w) { Square(w, 39).m_TQTileGroup = 42; }},
        {"negative rent", [](EditableWorld& w) { Square(w, 9).m_TQTileRent3Houses = -1; }},
        {"negative price", [](EditableWorld& w) { Square(w, 9).m_TQTileValue = -120; }},
        {"negative tax", [](EditableWorld& w) { Square(w, 38).m_TQTileValue = -100; }},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so that the edits do not add up.
        EditableWorld w;
        c.edit(w);
        cTQCGameState fresh;
        EXPECT_FALSE(fresh.Load(w.Build())) << c.what;
        // A refused load must not leave half a board behind: a fresh state still has no squares
        // and no cards afterwards.
        EXPECT_EQ(fresh.GetTile(0), nullptr) << c.what;
        EXPECT_EQ(fresh.GetSkellanCards().GetNumCards(), 0) << c.what;

        // A loaded game keeps its board when a bad board is offered.
        Game g;
        // This marks the loaded game. A load hands every property to the banker, so square 39
        // still being with seat 0 afterwards shows that the refused board reset nothing.
        g.Give(0, 39);
        EXPECT_FALSE(g.state.Load(w.world)) << c.what;
        EXPECT_EQ(g.OnSquare(39).GetOwner(), &g.Player(0)) << c.what;
        EXPECT_EQ(g.state.GetWorldData(), &Tenz::GetClassicBoard()) << c.what;
    }
}

TEST(GameStateLoadTest, GroupsFollowTheDataAndTaxTypesFollowBoardOrder)
{
    EditableWorld w;
    // Swap the two tax squares' places in the walk: the first in board order is
    // still the income tax.
    std::swap(w.tiles[4], w.tiles[38]);
    // A board whose group numbers differ from the group indices still groups by
    // the numbers.
    for (auto& t : w.tiles)
        if (t.m_TQTileType == TQTileTypes::PROPERTY)
            t.m_TQTileGroup += 100;
    Game g(0, w.Build());
    ASSERT_TRUE(g.loaded);
    EXPECT_EQ(static_cast<const cTQTaxTile*>(g.state.GetTile(4))->m_eTaxType, eTT_Income);
    EXPECT_EQ(static_cast<const cTQTaxTile*>(g.state.GetTile(38))->m_eTaxType, eTT_Super);
    EXPECT_EQ(g.state.GetNumTenuries(), 10);
    // Index 8 still finds the four stations, although every group number in the data is now 100
    // higher.
    EXPECT_EQ(g.state.GetTenura(8)->GetNumProperties(), 4);
}

// Groups are found by their index again once the board changes under them: a
// group rebuilt in place answers for its new first square (the first of two
// groups sharing an index wins) and a new load brings the board's own back.
TEST(GameStateLoadTest, GroupsAreFoundByIndexAfterTheBoardChanges)
{
    Game g;
    ASSERT_TRUE(g.loaded);
    cTQCGameState& s = g.state;
    cTQTenura* brown = s.GetTenura(0);
    cTQTenura* darkBlue = s.GetTenura(cTQTenura::GetTenuraIndexOfTile(39));
    ASSERT_TRUE(brown != nullptr && darkBlue != nullptr);
    // Comparing the pointers compares the places in the state's list. That order decides which
    // group answers when two share an index, so the check for brown below depends on it.
    ASSERT_LT(brown, darkBlue) << "the brown group is listed first";
    // Brown is rebuilt with square 37 as its first property. Its index now follows that square,
    // which belongs with 39, so no group answers for index 0 and two groups claim the dark blue
    // one.
    brown->Destroy();
    ASSERT_TRUE(brown->Init(1));
    ASSERT_TRUE(brown->SetProperty(0, &g.OnSquare(37)));
    EXPECT_EQ(s.GetTenura(0), nullptr);
    EXPECT_EQ(s.GetTenura(cTQTenura::GetTenuraIndexOfTile(39)), brown);
    // The load sets the groups up again, so the checks below ask for them by index instead of
    // going on with brown and darkBlue.
    ASSERT_TRUE(s.Load(Tenz::GetClassicBoard()));
    ASSERT_NE(s.GetTenura(0), nullptr);
    EXPECT_EQ(s.GetTenura(0)->GetNumProperties(), 2);
    EXPECT_EQ(s.GetTenura(0)->GetProperty(0), &g.OnSquare(1));
    EXPECT_EQ(s.GetTenura(cTQTenura::GetTenuraIndexOfTile(39))->GetProperty(1), &g.OnSquare(39));
}

TEST(GameStateTest, InitialiseStartsANewGameFromTheSetupAndRules)
{
    Game g(4);
    ASSERT_TRUE(g.initialised);
    EXPECT_EQ(g.state.GetRuleSet(), &g.rules);
    for (s32 i = 0; i < 4; ++i)
    {
        const cTQPlayerState& p = g.Player(i);
        EXPECT_EQ(p.GetMoney(), 2500);
        EXPECT_EQ(p.GetPlayerID(), i);
        EXPECT_EQ(p.GetTokenID(), g.setup.mPlayerTokenID[i]);
        EXPECT_EQ(p.GetCurrentTile(), g.state.GetTile(0));
        EXPECT_EQ(p.GetPlayerStatus(), ePS_OnBoard);
        EXPECT_EQ(p.GetTimesSentToJail(), 0);
        EXPECT_EQ(p.m_pGameState, &g.state);
    }
    EXPECT_EQ(std::u16string(g.Player(2).GetName()), u"Cleo");
    EXPECT_EQ(g.OnSquare(1).m_LockLevel, 5);
    EXPECT_EQ(g.state.GetNumHousesLeft(), 48);
    EXPECT_EQ(g.state.GetNumHotelsLeft(), 20);
    EXPECT_EQ(g.state.GetNumRoundsInGame(), -1);
    EXPECT_EQ(g.state.GetCurrentlyProcessingTile(), g.state.GetTile(0));

    Game fast(2);
    // Template 2 locks at level 4 where template 4 locks at 5, because its hotel comes one level
    // earlier.
    EXPECT_EQ(fast.OnSquare(39).m_LockLevel, 4);
    cTQCGameState noRules;
    EXPECT_FALSE(noRules.Initialise(g.setup, nullptr));
    EXPECT_EQ(noRules.GetRuleSet(), nullptr);
}

TEST(GameStateTest, OutOfRangeIndicesAreRefused)
{
    Game g;
    Tenz::cTQCGameState& s = g.state;
    // 4 is the first index past the last seat. The negative values catch a check that tests only
    // the upper end, and INT32_MIN one that negates or subtracts before it tests.
    for (s32 bad : {-1, 4, 1000, INT32_MIN})
    {
        EXPECT_EQ(s.GetPlayer(bad), nullptr);
        EXPECT_FALSE(s.PlayerLandsOnProperty(bad, 1));
        EXPECT_FALSE(s.SetPlayerDice(bad, 3, 4));
        EXPECT_FALSE(s.SetPlayerDice(bad, 3, 4, 2));
        EXPECT_FALSE(s.AllOtherPlayersBankrupt(bad));
        EXPECT_FALSE(s.OneOtherPlayersBankrupt(bad));
        EXPECT_FALSE(s.OneOtherHigerRankPlayerBankrupt(bad));
    }
    for (s32 bad : {-1, 40, 1000, INT32_MIN})
    {
        EXPECT_EQ(s.GetTile(bad), nullptr);
        EXPECT_EQ(s.GetPropertyID(bad), -1);
        EXPECT_EQ(s.GetPropertyIDFromTileID(bad), -1);
        EXPECT_FALSE(s.PlayerLandsOnProperty(0, bad));
        EXPECT_EQ(s.GetNearestPropertyOfType(bad, ePT_Station), nullptr);
    }
    for (s32 bad : {-1, 28, 1000})
        EXPECT_EQ(s.GetProperty(bad), nullptr);
    // Squares that are no property.
    EXPECT_EQ(s.GetPropertyID(0), -1);
    EXPECT_EQ(s.GetPropertyIDFromTileID(30), -1);
    EXPECT_FALSE(s.PlayerLandsOnProperty(0, 2));
    // Square 2 is a chest square, so that landing was refused, as were those on squares off the
    // board. None of them may have raised seat 0's count.
    EXPECT_EQ(s.m_LandedProperties[0].numLandedProperties, 0);

    // A landing is kept as a flag per property, here 27 for square 39. The counter may rise only
    // when the flag is newly set, so landing twice counts once.
    EXPECT_TRUE(s.PlayerLandsOnProperty(1, 39));
    EXPECT_TRUE(s.PlayerLandsOnProperty(1, 39));
    EXPECT_EQ(s.m_LandedProperties[1].numLandedProperties, 1);
    EXPECT_TRUE(s.m_LandedProperties[1].bProps[27]);
}

TEST(GameStateTest, DiceNearestPropertyAndSeatQueries)
{
    Game g;
    Tenz::cTQCGameState& s = g.state;
    // The die value covers the first two dice only, 6 + 6 = 12, while Was15Rolled takes in the
    // third as well, 6 + 6 + 3. The double also looks past the 3.
    EXPECT_TRUE(s.SetPlayerDice(1, 6, 6, 3));
    EXPECT_EQ(g.Player(1).m_iDieValue, 12);
    EXPECT_TRUE(g.Player(1).Was15Rolled());
    EXPECT_TRUE(g.Player(1).WasDoubleRolled());
    EXPECT_TRUE(s.SetPlayerDice(1, 2, 2, 2, 2)); // the four-dice form changes nothing
    EXPECT_EQ(g.Player(1).m_iDice[0], 6);

    // The search starts on the square after the given one and wraps past 39. From 39, itself a
    // site, the answer is square 1, and from utility 28 it is the other utility, 12.
    EXPECT_EQ(s.GetNearestPropertyOfType(39, ePT_Site), &g.OnSquare(1));
    EXPECT_EQ(s.GetNearestPropertyOfType(36, ePT_Station), &g.OnSquare(5));
    EXPECT_EQ(s.GetNearestPropertyOfType(7, ePT_Utility), &g.OnSquare(12));
    EXPECT_EQ(s.GetNearestPropertyOfType(28, ePT_Utility), &g.OnSquare(12));

    EXPECT_TRUE(s.AreAllPlayersAIOrBankrupt() == false);
    for (s32 i = 1; i < 4; ++i)
        g.Player(i).m_ePlayerType = Tenz::ePT_AI;
    // Seat 0 is still a person here. Once it is bankrupt, the next query that accepts either state
    // turns true without any change of player type.
    EXPECT_FALSE(s.AreAllPlayersAI());
    g.Player(0).m_CurrentPlayerStatus = ePS_Bankrupt;
    EXPECT_TRUE(s.AreAllPlayersAIOrBankrupt());
    // The asking seat is left out of the count: seat 0 is the one bankrupt seat, so seat 1 sees
    // one other and seat 0 sees none.
    EXPECT_TRUE(s.OneOtherPlayersBankrupt(1));
    EXPECT_FALSE(s.OneOtherPlayersBankrupt(0));
    EXPECT_FALSE(s.AllOtherPlayersBankrupt(0));
    g.Player(2).m_CurrentPlayerStatus = ePS_Bankrupt;
    g.Player(3).m_CurrentPlayerStatus = ePS_Bankrupt;
    // Seats 0, 2 and 3 are out now, which leaves seat 1 as the one still playing.
    EXPECT_TRUE(s.AllOtherPlayersBankrupt(1));
    EXPECT_TRUE(s.AllExceptOnePlayerBankrupt());
    g.Player(0).m_forfeit = true;
    g.Player(2).m_onlineRank = 1400;
    g.Player(3).m_onlineRank = 1600;
    // A bankrupt seat counts here only if it ranks above the asking seat and did not forfeit. Seat
    // 3 with 1600 qualifies and seat 2 with 1400 does not, so the answer turns false once seat 3
    // has forfeited as well.
    EXPECT_TRUE(s.OneOtherHigerRankPlayerBankrupt(1));
    g.Player(3).m_forfeit = true;
    EXPECT_FALSE(s.OneOtherHigerRankPlayerBankrupt(1));
}

TEST(GameStateTest, DeckSizesAndTokensFollowTheBoard)
{
    Game g;
    Tenz::cTQCGameState& s = g.state;
    EXPECT_EQ(s.GetMaxNumSkellanCards(), 16);
    EXPECT_EQ(s.GetMaxNumTolvaneChestCards(), 16);
    // With no board loaded there are no card squares' decks to size, so the limit is 0.
    EXPECT_EQ(cTQCGameState{}.GetMaxNumSkellanCards(), 0);

    s.ActivateTokens(); // no host: nothing to show, nothing breaks
    RecordingHost host;
    s.SetHost(&host);
    g.Player(2).SetCurrentTile(s.GetTile(24));
    s.ActivateTokens();
    // ActivateTokens reports each seat once, in seat order, as a pair of seat and square id. The
    // size is asserted first because the next lines index the vector.
    ASSERT_EQ(host.tokens.size(), s.GetNumPlayers());
    EXPECT_EQ(host.tokens[0], (std::pair<s32, u32>{0, g.Player(0).GetCurrentTile()->GetTileID()}));
    EXPECT_EQ(host.tokens[2], (std::pair<s32, u32>{2, 24u}));
    // The host is declared after the game and so is destroyed before it. Taking it out here keeps
    // the state from holding a pointer to an object that is gone.
    s.SetHost(nullptr);
}

TEST(GameStateTest, GetOutOfJailCardsInPlaySkipBankruptAndInactiveSeats)
{
    Game g;
    g.Player(0).AddGetOutOfJailCard();
    g.Player(1).AddGetOutOfJailCard();
    g.Player(2).AddGetOutOfJailCard();
    g.Player(3).AddGetOutOfJailCard();
    // Seats 2 and 3 keep their cards; their status alone takes them out of the total, which leaves
    // 2 of the 4.
    g.Player(2).m_CurrentPlayerStatus = ePS_Bankrupt;
    g.Player(3).m_CurrentPlayerStatus = ePS_Inactive;
    EXPECT_EQ(g.state.GetTotalGOJCardsInPlay(), 2);
}

TEST(GameStateTest, HousesAndHotelsLeftInTheBank)
{
    struct Case
    {
        u32 ruleTemplate;
        s32 houses, hotels;
    };
    for (const Case& c : {Case{0, 29, 11}, Case{4, 45, 19}})
    {
        Game g(c.ruleTemplate);
        // Level 5 is the hotel in both templates and lower levels count as houses, so these two
        // squares take three houses and one hotel. Template 0 goes from 32 and 12 to 29 and 11,
        // template 4 from 48 and 20 to 45 and 19.
        g.OnSquare(1).SetLevel(3);
        g.OnSquare(3).SetLevel(5);
        EXPECT_EQ(g.state.GetNumHousesLeft(), c.houses) << c.ruleTemplate;
        EXPECT_EQ(g.state.GetNumHotelsLeft(), c.hotels) << c.ruleTemplate;
    }
    // In template 2 the fourth level is the hotel.
    Game fast(2);
    // Level 4 takes one hotel and no houses under these rules: all 32 houses stay, and 12 hotels
    // become 11.
    fast.OnSquare(1).SetLevel(4);
    EXPECT_EQ(fast.state.GetNumHousesLeft(), 32);
    EXPECT_EQ(fast.state.GetNumHotelsLeft(), 11);
}

TEST(GameStateTest, OnlineRankMovesOncePerGame)
{
    Game g;
    g.Player(0).m_CurrentPlayerStatus = ePS_Bankrupt;
    // The weight K depends on games played and on rank. Seats 0 and 1 keep their starting game
    // count and get 30, seat 2 with 25 games gets 15, and seat 3 with as many games but a rank of
    // 2600 gets 10.
    g.Player(1).m_onlineRank = 0; // counts as 1500
    g.Player(2).m_onlineRank = 1700;
    g.Player(2).m_numOnlineGames = 25;
    g.Player(3).m_onlineRank = 2600;
    g.Player(3).m_numOnlineGames = 25;
    g.Player(3).m_CurrentPlayerStatus = ePS_Bankrupt;
    // Seat 2 is the last seat still in the game: the winner.
    g.state.AdjustPlayersOnlineRank();
    // Per other seat: K x (won - expected), the expectation from the clamped
    // rank difference.
    const auto expected = [](s32 r, s32 k, bool won, std::initializer_list<s32> others)
    {
        // For seat 2 the differences 200, 200 and -900 are clamped to 100, 100 and -100, giving
        // expectations of 0.64, 0.64 and 0.36. As the winner with K 15 it gains 5.4 + 5.4 + 9.6 =
        // 20.4, so 1700 becomes 1720.
        float change = 0.0f;
        for (s32 o : others)
        {
            s32 diff = r - o;
            diff = diff < -100 ? -100 : diff > 100 ? 100 : diff;
            change += static_cast<float>(k) *
                      ((won ? 1.0f : 0.0f) - (0.5f + 0.14f * static_cast<float>(diff) / 100.0f));
        }
        // The sum is truncated once, toward zero. Truncating per opponent would give seat 2 only 5
        // + 5 + 9 = 19.
        return r + static_cast<s32>(change);
    };
    // Every seat is measured against the ranks from before the call. Seat 0 falls to 1464; if that
    // new rank were used for seat 1, their difference would be 36 instead of 0, and seat 1 would
    // lose 38 points instead of 36. Seat 1 is still in the game too, but counts as a loser since
    // only one seat wins.
    EXPECT_EQ(g.Player(0).m_onlineRank, expected(1500, 30, false, {1500, 1700, 2600}));
    EXPECT_EQ(g.Player(1).m_onlineRank, expected(1500, 30, false, {1500, 1700, 2600}));
    EXPECT_EQ(g.Player(2).m_onlineRank, expected(1700, 15, true, {1500, 1500, 2600}));
    EXPECT_EQ(g.Player(3).m_onlineRank, expected(2600, 10, false, {1500, 1500, 1700}));
    EXPECT_GT(g.Player(2).m_onlineRank, 1700);
    const s32 after = g.Player(2).m_onlineRank;
    g.state.AdjustPlayersOnlineRank();
    EXPECT_EQ(g.Player(2).m_onlineRank, after);

    Game allOut;
    for (s32 i = 0; i < 4; ++i)
        allOut.Player(i).m_CurrentPlayerStatus = ePS_Bankrupt;
    // With every seat bankrupt there is no winner. The ranks stay as they were and the flag stays
    // false, so the one adjustment of the game is not used up.
    allOut.state.AdjustPlayersOnlineRank();
    EXPECT_EQ(allOut.Player(0).m_onlineRank, 1500);
    EXPECT_FALSE(allOut.state.m_RankCalculated);
}

TEST(GameStateTest, GameCompletedProportion)
{
    Game g(3); // richest wins, 20 rounds
    s32 leader = 0;
    // Nobody out, equal worth: only the rounds count.
    g.state.m_CurrentTurnIndex = 5;
    // 5 of 20 rounds give 0.25.
    EXPECT_FLOAT_EQ(g.state.GetGameCompletedProportion(leader, 0), 0.25f);
    EXPECT_EQ(leader, 3); // on equal worth a later player other than 0 leads
    g.Player(1).SetMoney(5000);
    g.Player(3).m_CurrentPlayerStatus = ePS_Bankrupt;
    // One of three out plus the lead (5000 - 2500) / 5000 over three.
    EXPECT_FLOAT_EQ(g.state.GetGameCompletedProportion(leader, 0), 1.0f / 3.0f + 0.5f / 3.0f);
    EXPECT_EQ(leader, 1);
    // The larger of the two measures counts. Above, 5 / 20 = 0.25 gave way to 0.5 from the
    // bankruptcies and the lead; here 40 / 20 = 2 wins and is capped at 1.
    g.state.m_CurrentTurnIndex = 40;
    EXPECT_FLOAT_EQ(g.state.GetGameCompletedProportion(leader, 0), 1.0f);

    Game last(0); // last player standing: the round count does not matter
    last.state.m_CurrentTurnIndex = 19;
    EXPECT_FLOAT_EQ(last.state.GetGameCompletedProportion(leader, 2), 0.0f);
    EXPECT_EQ(leader, 3);

    Game groups(5); // most groups, two win
    // Squares 1 and 3 make up the whole first group, so seat 2 holds one of the two groups needed,
    // which is 0.5.
    groups.Give(2, 1);
    groups.Give(2, 3);
    EXPECT_FLOAT_EQ(groups.state.GetGameCompletedProportion(leader, 0), 0.5f);
    EXPECT_EQ(leader, 2);
}

TEST(GameStateTest, DeinitReleasesTheGame)
{
    Game g;
    RecordingMachine machine;
    EXPECT_TRUE(g.state.RegisterSubMachineForState(eTQCState::ROLL_DICE, &machine));
    EXPECT_TRUE(g.Player(0).RegisterSubMachineForState(eTQPlayerTurnState::JAIL, &machine));
    g.state.m_bGameStarted = true;
    // Deinit must drop the machines registered with the state and with its players. The machine is
    // declared after the game and is destroyed first, so a pointer left behind would dangle.
    g.state.Deinit();
    EXPECT_FALSE(g.state.m_bGameStarted);
    EXPECT_EQ(g.state.m_SubStateMachines[eTQCState::ROLL_DICE], nullptr);
    EXPECT_EQ(g.Player(0).m_SubStateMachines[eTQPlayerTurnState::JAIL], nullptr);
}

} // namespace

namespace
{

TEST(SaveGame, TheRecordHoldsTheTurnPlayersPropertiesDecksAndPot)
{
    StateTest::Game game{0};
    Tenz::cTQCGameState& state = game.state;
    // The values set here differ from one another and from their defaults where possible, so a
    // field saved into the wrong place shows up.
    state.m_CurrentPlayer = 2;
    state.m_CurrentTurnIndex = 7;
    state.m_bGameStarted = true;
    state.m_TaxBucket = 350;
    Tenz::cTQPlayerState& ben = game.Player(1);
    ben.SetMoney(1234);
    ben.m_CurrentPlayerStatus = ePS_InJail;
    ben.SetCurrentTile(state.GetTile(10));
    ben.AddGetOutOfJailCard();
    ben.m_MetricsNumberHousesBuilt[0] = 5;
    ben.m_MetricBankruptcyOrder = 2;
    ben.m_BankruptcyRound = 12;
    game.Give(1, 3);
    game.OnSquare(3).SetLevel(2);
    game.Give(3, 39);
    game.OnSquare(39).SetMortgaged(true);
    state.m_SkellanCards.ShuffleDeck(77);
    // Set after the shuffle, so that nothing the shuffle does to the head can overwrite it.
    state.m_SkellanCards.m_Head = 4;
    state.m_TolvaneChestCards.m_GOOJFInUse = true;

    Tenz::cTQBoardSaveData record;
    state.SaveGame(&record);
    state.SaveGame(nullptr); // no record: nothing

    EXPECT_EQ(record.m_CurrentPlayerIdx, 2);
    EXPECT_EQ(record.m_CurrentTurnIdx, 7);
    EXPECT_EQ(record.m_GameStarted, 1u);
    EXPECT_EQ(record.m_FreeParkingCash, 350);
    const Tenz::cTQBoardSaveData::cPlayerInfo& b = record.m_pPlayers[1];
    EXPECT_EQ(b.m_Money, 1234);
    EXPECT_EQ(b.m_BoardStatus, ePS_InJail);
    EXPECT_EQ(b.m_CurrentTileIdx, 10);
    EXPECT_EQ(b.m_NumGetOutOfJailCards, 1);
    EXPECT_EQ(b.m_MetricNumHousesBuilt, 5);
    EXPECT_EQ(b.m_BankruptcyOrder, 2);
    EXPECT_EQ(b.m_BankruptcyRound, 12);
    EXPECT_EQ(b.m_PersonaID, -1);
    // The last byte must be zero, so that the name can be read as a C string whatever its length.
    EXPECT_EQ(b.m_AIPersonalityName[Tenz::cTQBoardSaveData::kPersonalityNameLength - 1], '\0');

    // Properties in board order: square 3 is property 1, square 39 property 27;
    // the bank's properties have no owner.
    EXPECT_EQ(record.m_pPropertyTiles[0].m_PlayerOwnerIdx, -1);
    EXPECT_EQ(record.m_pPropertyTiles[1].m_PlayerOwnerIdx, 1);
    EXPECT_EQ(record.m_pPropertyTiles[1].m_PropertyCondition, 2);
    // Despite its name the field holds a flag and no amount: 0 here and 1 for the mortgaged square
    // 39, whose mortgage is worth 200.
    EXPECT_EQ(record.m_pPropertyTiles[1].m_MortgageValue, 0);
    EXPECT_EQ(record.m_pPropertyTiles[27].m_PlayerOwnerIdx, 3);
    EXPECT_EQ(record.m_pPropertyTiles[27].m_MortgageValue, 1);

    EXPECT_EQ(record.m_SkellanCardDeck.m_Seed, 77);
    EXPECT_EQ(record.m_SkellanCardDeck.m_Head, 4);
    EXPECT_EQ(record.m_TolvaneChestCardDeck.m_GOOJFCardInUse, 1);
}

// Each player's avatar fields come from the installed avatars: the flag and
// index for the player's token, the creation id only for an avatar whose index
// is known and whose id the library has.
TEST(SaveGame, ThePlayersAvatarFieldsComeFromTheirTokens)
{
    // Stands in for the avatar library. Tokens 101 to 103 are avatars, 102 has no known index, and
    // the others map to token - 100, so 104 gives index 4 without being an avatar.
    struct Avatars final : Tenz::iTQSaveAvatars
    {
        bool IsTokenAvatar(s32 token) const override { return token == 101 || token == 102 || token == 103; }
        s32 GetTokenPersonaIndex(s32 token) const override { return token == 102 ? -1 : token - 100; }
        bool GetCreateId(s32 index, u8 (&id)[Tenz::cTQBoardSaveData::kCreateIdLength]) const override
        {
            if (index != 1 && index != 4)
                return false;
            // The bytes count up from 0xA0, so finding 0xA7 in byte 7 shows that more than the
            // first byte was copied.
            for (u32 i = 0; i < Tenz::cTQBoardSaveData::kCreateIdLength; ++i)
                id[i] = static_cast<u8>(0xA0 + i);
            return true;
        }
    } avatars;
    // The record class keeps a pointer to the local avatars. This object is declared after them
    // and is destroyed first, so the pointer is cleared while they still exist, even after a
    // failed check.
    struct Uninstall
    {
        ~Uninstall() { Tenz::cTQBoardSaveData::SetAvatars(nullptr); }
    } uninstall;
    Tenz::cTQBoardSaveData::SetAvatars(&avatars);

    StateTest::Game game{0};
    // Row n is given to seat n. The flag and the index are saved independently, as token 104 shows
    // with flag 0 and index 4; the creation id needs an avatar, a known index and an id in the
    // library.
    const struct
    {
        s32 token;
        s16 wasAvatar;
        s32 personaId;
        u8 firstIdByte;
    } cases[] = {
        {101, 1, 1, 0xA0}, // an avatar with its id
        {102, 1, -1, 0},   // an avatar whose index is not known
        {103, 1, 3, 0},    // an index the library has no id for
        {104, 0, 4, 0},    // no avatar: no id, though the library has one
    };
    for (s32 seat = 0; seat < 4; ++seat)
        game.Player(seat).m_TokenID = cases[seat].token;
    Tenz::cTQBoardSaveData record;
    game.state.SaveGame(&record);
    for (s32 seat = 0; seat < 4; ++seat)
    {
        SCOPED_TRACE(cases[seat].token);
        const Tenz::cTQBoardSaveData::cPlayerInfo& info = record.m_pPlayers[seat];
        EXPECT_EQ(info.m_PlayerWasAvatar, cases[seat].wasAvatar);
        EXPECT_EQ(info.m_PersonaID, cases[seat].personaId);
        EXPECT_EQ(info.m_PersonaCreateID[0], cases[seat].firstIdByte);
        EXPECT_EQ(info.m_PersonaCreateID[7], cases[seat].firstIdByte != 0 ? 0xA7 : 0);
    }
}

} // namespace

namespace
{

using Record = Tenz::cTQBoardSaveData;

// A stored record written from the layout: zeros with values patched in.
struct StoredRecord
{
    std::vector<u8> bytes = std::vector<u8>(Record::kStoredSize, 0);

    StoredRecord()
    {
        for (u32 p = 0; p < 4; ++p)
            Put32(16 + p * Record::kStoredPlayerSize + 8, 0); // on the start square
        // A header of 16 bytes and four players of 138 bytes put the properties at 568, and 28
        // entries of 8 bytes end at 792, where the decks begin. The owners cannot stay zero, since
        // 0 names seat 0; 0xffffffff reads back as -1.
        for (u32 i = 0; i < 28; ++i)
            Put32(568 + i * 8, 0xffffffffu); // no owner
    }
    // Stores the high byte first: 0x1234 becomes 0x12, 0x34. Put32 keeps that order by writing its
    // upper half first.
    void Put16(u32 off, u16 v)
    {
        bytes[off] = static_cast<u8>(v >> 8);
        bytes[off + 1] = static_cast<u8>(v);
    }
    void Put32(u32 off, u32 v)
    {
        Put16(off, static_cast<u16>(v >> 16));
        Put16(off + 2, static_cast<u16>(v));
    }
    // Every call reads from the first byte with a reader of its own. The result is that of
    // Deserialise, so false means that the record was refused.
    bool ReadInto(Record& record) const
    {
        Bytes::ByteReader in(bytes);
        return record.Deserialise(in);
    }
};

TEST(SaveRecord, AWrittenRecordIsItsLayoutAndReadsBackFieldForField)
{
    Record out;
    out.m_CurrentPlayerIdx = 3;
    out.m_NumberPlayers = 4;
    out.m_GameTime = 123456;
    out.m_pPlayers[1].m_Money = 1500;
    out.m_pPlayers[1].m_CurrentTileIdx = 39;
    // 20 is the name's 19 characters and the terminator.
    std::memcpy(out.m_pPlayers[1].m_AIPersonalityName, "T_AIPER_HUMANPLAYER", 20);
    out.m_pPlayers[2].m_PersonaCreateID[7] = 0xab;
    out.m_OriginalPlayerTypes[3] = 2;
    // In the order of the layout: owner, level, mortgage flag. The deck on the next line is seed,
    // head, card in use.
    out.m_pPropertyTiles[27] = {2, 5, 1};
    out.m_TolvaneChestCardDeck = {77, 4, 1};
    out.m_InUse = true;
    out.m_CurrentRuleSet.mMaxNumTurns = 20;
    out.m_CurrentRuleSet.mCollectRentInJail = true;
    out.m_SaveTimeStr[0] = u'1';
    std::memset(out.mRulesName, 'R', Record::kRulesNameLength); // fills its bytes, no terminator

    Bytes::ByteWriter writer;
    ASSERT_TRUE(out.Serialise(writer));
    const std::vector<u8>& bytes = writer.buffer();
    ASSERT_EQ(bytes.size(), Record::kStoredSize);
    // Assembles the value by hand, so that the layout is checked without the reader. The first
    // byte is cast before the shift because a u8 is promoted to int, where a shift by 24 can reach
    // the sign bit.
    const auto word = [&](u32 off) {
        return static_cast<u32>(bytes[off]) << 24 | bytes[off + 1] << 16 | bytes[off + 2] << 8 |
               bytes[off + 3];
    };
    // The field has 16 bits with the high byte first, so a small value lies in the second byte.
    EXPECT_EQ(bytes[1], 3);                     // current player
    EXPECT_EQ(word(8), 123456u);                // game time
    EXPECT_EQ(word(16 + 138 + 8), 39u);         // player 1's square
    EXPECT_EQ(bytes[16 + 138 + 36], 'T');       // player 1's personality
    // In memory the original types are an array of their own, but the layout keeps each one inside
    // its seat's player block, at offset 122.
    EXPECT_EQ(word(16 + 3 * 138 + 122), 2u);    // seat 3's original type
    EXPECT_EQ(bytes[16 + 2 * 138 + 137], 0xab); // player 2's creation id
    EXPECT_EQ(word(568 + 27 * 8), 2u);          // property 27's owner
    EXPECT_EQ(word(804), 77u);                  // second deck's seed
    EXPECT_EQ(word(820), 1u);                   // in use
    EXPECT_EQ(bytes[895 + 1], '1');             // save time
    EXPECT_EQ(bytes[1535 + 63], 'R');           // rules name

    Record in;
    Bytes::ByteReader reader(bytes);
    ASSERT_TRUE(in.Deserialise(reader));
    EXPECT_EQ(in.m_CurrentPlayerIdx, 3);
    EXPECT_EQ(in.m_GameTime, 123456);
    EXPECT_STREQ(in.m_pPlayers[1].m_AIPersonalityName, "T_AIPER_HUMANPLAYER");
    EXPECT_EQ(in.m_pPlayers[2].m_PersonaCreateID[7], 0xab);
    EXPECT_EQ(in.m_OriginalPlayerTypes[3], 2);
    EXPECT_EQ(in.m_pPropertyTiles[27].m_PlayerOwnerIdx, 2);
    EXPECT_EQ(in.m_pPropertyTiles[27].m_PropertyCondition, 5);
    EXPECT_EQ(in.m_TolvaneChestCardDeck.m_Seed, 77);
    EXPECT_TRUE(in.m_InUse);
    EXPECT_EQ(in.m_CurrentRuleSet.mMaxNumTurns, 20);
    EXPECT_TRUE(in.m_CurrentRuleSet.mCollectRentInJail);
    // Compared as raw bytes because the name fills its array with no terminator, and a string
    // comparison would run past the end.
    EXPECT_EQ(std::memcmp(in.mRulesName, out.mRulesName, Record::kRulesNameLength), 0);
}

TEST(SaveRecord, AStoredRecordIsCheckedBeforeItIsTaken)
{
    // Flags read back are true only when they are 1; a mortgage value stays as stored.
    StoredRecord good;
    // 2 is neither 0 nor 1. It turns the in-use flag false, yet is kept as it is in the mortgage
    // value.
    good.Put32(820, 2);
    good.Put16(568 + 6, 2);
    good.Put16(887, 1);
    Record record;
    ASSERT_TRUE(good.ReadInto(record));
    EXPECT_FALSE(record.m_InUse);
    EXPECT_EQ(record.m_pPropertyTiles[0].m_MortgageValue, 2);
    EXPECT_TRUE(record.m_CurrentRuleSet.mPropertiesDistribution);

    // Texts end inside their arrays.
    StoredRecord texts;
    // Each text fills its field with no terminator, so the read has to force one: 40 letters come
    // back as 39, 128 as 127, and the 512 bytes of save time are 256 units whose last becomes
    // zero.
    for (u32 i = 0; i < 40; ++i)
        texts.bytes[16 + 36 + i] = 'x';
    for (u32 i = 0; i < 128; ++i)
        texts.bytes[1407 + i] = 'b';
    for (u32 i = 0; i < 512; ++i)
        texts.bytes[895 + i] = 0x41;
    ASSERT_TRUE(texts.ReadInto(record));
    EXPECT_EQ(std::strlen(record.m_pPlayers[0].m_AIPersonalityName), 39u);
    EXPECT_EQ(std::strlen(record.mBoardNamesStream), 127u);
    EXPECT_EQ(record.m_SaveTimeStr[255], u'\0');

    // Anything naming a seat, square, level, count or deck position outside
    // its range refuses the record, which stays as it was.
    const struct
    {
        const char* what;
        u32 offset;
        u32 value;
        // Gives the width of the field to patch: 32 bits when true, 16 when false.
        bool word;
    } bad[] = {
        {"current player", 0, 4, false}, {"seat count", 4, 5, false},           {"status", 16 + 4, 4, true},
        {"square", 16 + 8, 40, true},    {"cards", 16 + 16, 0xffffffffu, true}, {"owner", 568, 4, true},
        {"level", 568 + 4, 6, false},    {"deck head", 792 + 4, 16, true},
    };
    // The values sit just outside their ranges: seat 4 of 0 to 3, square 40 of 0 to 39, level 6
    // where 5 is the highest, head 16 in a deck of 16. The card count is -1.
    for (const auto& c : bad)
    {
        StoredRecord stored;
        if (c.word)
            stored.Put32(c.offset, c.value);
        else
            stored.Put16(c.offset, static_cast<u16>(c.value));
        Record kept;
        // A marker: if a refused read had copied anything before it failed, 99 would have been
        // replaced by the stored zero.
        kept.m_GameTime = 99;
        EXPECT_FALSE(stored.ReadInto(kept)) << c.what;
        EXPECT_EQ(kept.m_GameTime, 99) << c.what;
    }
    StoredRecord shortRecord;
    // One byte too few is enough to refuse the record.
    shortRecord.bytes.pop_back();
    EXPECT_FALSE(shortRecord.ReadInto(record));
}

} // namespace
