// The data of the classic board, in one place: squares, both decks and the
// computer personalities, as the rules engine's plain records.
#include "rules/state/TQClassicBoard.h"

namespace Tenz
{
namespace
{

using Tile = sTQTileData;
using Card = sTQCardData;

// The table rows fill this by position, so the order of the fields is the order of the numbers in
// each brace list. All six share one type, and a swapped pair would still compile. Square 1, {2,
// 10, 30, 90, 160, 250}, reads as 2 bare, 10 with one house, 160 with four and 250 with a hotel.
struct Rents
{
    s32 r0, r1, r2, r3, r4, hotel;
};

// A property square; the mortgage value is half the price.
constexpr Tile Property(s32 index, TQTilePropertyTypes::TQTilePropertyTypes kind, s32 group, s32 price,
                        Rents rents, s32 upgradeCost, const char* name)
{
    // Fields not assigned below keep the record's own defaults. Building each row by value in a
    // constexpr function lets the whole table be a compile-time constant.
    Tile t;
    t.m_TQTileIndex = index;
    t.m_TQTileType = TQTileTypes::PROPERTY;
    t.m_TQTilePropertyTypes = kind;
    t.m_TQTileValue = price;
    t.m_TQTileGroup = group;
    t.m_TQTileDisplayName = name;
    // Integer division drops a remainder, but every price in the table is even, so none is lost:
    // 60 gives 30 and 350 gives 175.
    t.m_TQTileMortgageValue = price / 2;
    t.m_TQTileRentNoHouse = rents.r0;
    t.m_TQTileRent1House = rents.r1;
    t.m_TQTileRent2Houses = rents.r2;
    t.m_TQTileRent3Houses = rents.r3;
    t.m_TQTileRent4Houses = rents.r4;
    t.m_TQTileRentHotel = rents.hotel;
    t.m_TQTileUpgradeCost = upgradeCost;
    return t;
}

// The group number is only a label: cTQGameState::Load puts squares with equal numbers into one
// group. Sites use 0 to 7 here, and the numbers 8 and 9 are taken by the stations and utilities
// below.
constexpr Tile Site(s32 index, s32 group, s32 price, Rents rents, s32 upgradeCost, const char* name)
{
    return Property(index, TQTilePropertyTypes::SITE, group, price, rents, upgradeCost, name);
}

// Stations pay a multiple of their first rent; utilities a multiple of the dice.
constexpr Tile Station(s32 index, const char* name)
{
    // All stations share group 8, whose four squares (5, 15, 25, 35) exactly fill the largest
    // group Load accepts. Only the first rent is set. The zero rents and zero upgrade cost pass
    // Load's check, which refuses only negative amounts.
    return Property(index, TQTilePropertyTypes::STATION, 8, 200, {25, 0, 0, 0, 0, 0}, 0, name);
}

// Both utilities share group 9 and have no fixed rent to store, so all six levels are zero.
constexpr Tile Utility(s32 index, const char* name)
{
    return Property(index, TQTilePropertyTypes::UTILITY, 9, 150, {0, 0, 0, 0, 0, 0}, 0, name);
}

// For squares that cannot be bought. The value matters to a TAX square, where Load passes it on as
// the tax (200 on square 4, 100 on square 38); the other kinds give 0. The group stays at its
// default, which is harmless because Load groups property squares only.
constexpr Tile Square(s32 index, TQTileTypes::TQTileTypes kind, s32 value, const char* name)
{
    Tile t;
    t.m_TQTileIndex = index;
    t.m_TQTileType = kind;
    t.m_TQTileValue = value;
    t.m_TQTileDisplayName = name;
    return t;
}

// The first number of each row, not its place in the array, decides where Load puts the square.
// The indices must cover 0 to 39 once each, or the board is refused. The rows make 28 properties
// (22 sites, 4 stations, 2 utilities), 3 squares for each deck, 2 taxes and 4 single squares. The
// names are text ids, shown as they are when no text is found for them.
constexpr Tile s_Tiles[] = {
    Square(0, TQTileTypes::GO, 0, "T_Tile00"),
    Site(1, 0, 60, {2, 10, 30, 90, 160, 250}, 50, "T_Tile01"),
    Square(2, TQTileTypes::TOLVANECHEST, 0, "T_Tile02"),
    Site(3, 0, 60, {4, 20, 60, 180, 320, 450}, 50, "T_Tile03"),
    Square(4, TQTileTypes::TAX, 200, "T_Tile04"),
    Station(5, "T_Tile05"),
    Site(6, 1, 100, {6, 30, 90, 270, 400, 550}, 50, "T_Tile06"),
    Square(7, TQTileTypes::SKELLAN, 0, "T_Tile07"),
    Site(8, 1, 100, {6, 30, 90, 270, 400, 550}, 50, "T_Tile08"),
    Site(9, 1, 120, {8, 40, 100, 300, 450, 600}, 50, "T_Tile09"),
    Square(10, TQTileTypes::JAIL, 0, "T_Tile10"),
    Site(11, 2, 140, {10, 50, 150, 450, 625, 750}, 100, "T_Tile11"),
    Utility(12, "T_Tile12"),
    Site(13, 2, 140, {10, 50, 150, 450, 625, 750}, 100, "T_Tile13"),
    Site(14, 2, 160, {12, 60, 180, 500, 700, 900}, 100, "T_Tile14"),
    Station(15, "T_Tile15"),
    Site(16, 3, 180, {14, 70, 200, 550, 750, 950}, 100, "T_Tile16"),
    Square(17, TQTileTypes::TOLVANECHEST, 0, "T_Tile17"),
    Site(18, 3, 180, {14, 70, 200, 550, 750, 950}, 100, "T_Tile18"),
    Site(19, 3, 200, {16, 80, 220, 600, 800, 1000}, 100, "T_Tile19"),
    Square(20, TQTileTypes::FREE, 0, "T_Tile20"),
    Site(21, 4, 220, {18, 90, 250, 700, 875, 1050}, 150, "T_Tile21"),
    Square(22, TQTileTypes::SKELLAN, 0, "T_Tile22"),
    Site(23, 4, 220, {18, 90, 250, 700, 875, 1050}, 150, "T_Tile23"),
    Site(24, 4, 240, {20, 100, 300, 750, 925, 1100}, 150, "T_Tile24"),
    Station(25, "T_Tile25"),
    Site(26, 5, 260, {22, 110, 330, 800, 975, 1150}, 150, "T_Tile26"),
    Site(27, 5, 260, {22, 110, 330, 800, 975, 1150}, 150, "T_Tile27"),
    Utility(28, "T_Tile28"),
    Site(29, 5, 280, {24, 120, 360, 850, 1025, 1200}, 150, "T_Tile29"),
    Square(30, TQTileTypes::GOTO, 0, "T_Tile30"),
    Site(31, 6, 300, {26, 130, 390, 900, 1100, 1275}, 200, "T_Tile31"),
    Site(32, 6, 300, {26, 130, 390, 900, 1100, 1275}, 200, "T_Tile32"),
    Square(33, TQTileTypes::TOLVANECHEST, 0, "T_Tile33"),
    Site(34, 6, 320, {28, 150, 450, 1000, 1200, 1400}, 200, "T_Tile34"),
    Station(35, "T_Tile35"),
    Square(36, TQTileTypes::SKELLAN, 0, "T_Tile36"),
    Site(37, 7, 350, {35, 175, 500, 1100, 1300, 1500}, 200, "T_Tile37"),
    Square(38, TQTileTypes::TAX, 100, "T_Tile38"),
    Site(39, 7, 400, {50, 200, 600, 1400, 1700, 2000}, 200, "T_Tile39"),
};

// What the value means depends on the card type: a square for MOVE, a number of steps for
// MOVEBACK, an amount for COLLECT or FINE. So -1 is jail on a MOVE card but not on the
// nearest-station, nearest-utility or GETOUTOFJAILFREE rows. Only the two REPAIR cards give a
// second value, such as 25 and 100; the others keep -1.
constexpr Card MakeCard(DeckType::DeckType deck, CardType::CardType type,
                        DialogCardType::DialogCardType dialog, const char* text, s32 value,
                        s32 secondary = -1)
{
    Card c;
    c.m_DeckType = deck;
    c.m_CardType = type;
    c.m_DialogCardType = dialog;
    c.m_DescriptionString = text;
    c.m_Value = value;
    c.m_SecondaryValue = secondary;
    return c;
}

// Each card carries its deck, so both decks can share the one array below. Load registers the
// cards in array order.
constexpr DeckType::DeckType kSkellan = DeckType::SKELLAN;
constexpr DeckType::DeckType kChest = DeckType::TOLVANE_CHEST;

// MOVE takes a square index (40 is the start square, -1 jail).
constexpr Card s_Cards[] = {
    MakeCard(kSkellan, CardType::MOVE, DialogCardType::ADVANCE, "T_Skellan01", 40),
    MakeCard(kSkellan, CardType::MOVE, DialogCardType::ADVANCE, "T_Skellan02", 24),
    MakeCard(kSkellan, CardType::MOVE, DialogCardType::ADVANCE, "T_Skellan03", 11),
    MakeCard(kSkellan, CardType::MOVE, DialogCardType::ADVANCE, "T_Skellan04", 5),
    MakeCard(kSkellan, CardType::MOVE, DialogCardType::ADVANCE, "T_Skellan05", 39),
    MakeCard(kSkellan, CardType::MOVENEARESTRAIL, DialogCardType::ADVANCE, "T_Skellan06", -1),
    MakeCard(kSkellan, CardType::MOVENEARESTRAIL, DialogCardType::ADVANCE, "T_Skellan07", -1),
    MakeCard(kSkellan, CardType::MOVENEARESTUTILITY, DialogCardType::ADVANCE, "T_Skellan08", -1),
    MakeCard(kSkellan, CardType::MOVEBACK, DialogCardType::GOBACK, "T_Skellan09", 3),
    MakeCard(kSkellan, CardType::MOVE, DialogCardType::JAIL, "T_Skellan10", -1),
    MakeCard(kSkellan, CardType::COLLECT, DialogCardType::GREAT, "T_Skellan11", 50),
    MakeCard(kSkellan, CardType::COLLECT, DialogCardType::GREAT, "T_Skellan12", 150),
    MakeCard(kSkellan, CardType::FINE, DialogCardType::PAYUP, "T_Skellan13", 15),
    MakeCard(kSkellan, CardType::REPAIR, DialogCardType::REPAIRS, "T_Skellan14", 25, 100),
    MakeCard(kSkellan, CardType::PAYOTHERPLAYERS, DialogCardType::PAYUP, "T_Skellan15", 50),
    MakeCard(kSkellan, CardType::GETOUTOFJAILFREE, DialogCardType::FREE, "T_Skellan16", -1),
    MakeCard(kChest, CardType::MOVE, DialogCardType::ADVANCE, "T_Chest01", 40),
    MakeCard(kChest, CardType::MOVE, DialogCardType::JAIL, "T_Chest02", -1),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest03", 200),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest04", 50),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest05", 100),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest06", 20),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest07", 100),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest08", 25),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest09", 10),
    MakeCard(kChest, CardType::COLLECT, DialogCardType::GREAT, "T_Chest10", 100),
    MakeCard(kChest, CardType::FINE, DialogCardType::PAYUP, "T_Chest11", 50),
    MakeCard(kChest, CardType::FINE, DialogCardType::PAYUP, "T_Chest12", 100),
    MakeCard(kChest, CardType::FINE, DialogCardType::PAYUP, "T_Chest13", 50),
    MakeCard(kChest, CardType::COLLECTOTHERPLAYERS, DialogCardType::BIRTHDAY, "T_Chest14", 10),
    MakeCard(kChest, CardType::REPAIR, DialogCardType::REPAIRS, "T_Chest15", 40, 115),
    MakeCard(kChest, CardType::GETOUTOFJAILFREE, DialogCardType::FREE, "T_Chest16", -1),
};

// Sets the name alone, so a change to the default tuning in sTQPersonalityData reaches all six
// personalities at once. The name must not be null, or Load refuses the board.
constexpr sTQPersonalityData Personality(const char* name)
{
    sTQPersonalityData p;
    p.m_PersonalityName = name;
    return p;
}

// The position in this array is the index GetPersonality takes, so reordering the rows changes
// which personality an index gives: 0 is "T_AIPER_HUMANPLAYER" and 2 is "T_AIPER_STANDARD1".
constexpr sTQPersonalityData s_Personalities[] = {
    Personality("T_AIPER_HUMANPLAYER"), Personality("T_AIPER_RANDOM"),    Personality("T_AIPER_STANDARD1"),
    Personality("T_AIPER_STANDARD2"),   Personality("T_AIPER_STANDARD3"), Personality("T_AIPER_STANDARD4"),
};

// Holds only spans over the three arrays above, not copies, so they must have static storage as
// they do here. Being constexpr, it is ready before any start-up code runs, whatever the order of
// the other files' static objects.
constexpr cTQBoardRecords s_ClassicBoard(s_Tiles, s_Cards, s_Personalities);

} // namespace

// Returns the same static object on every call. That lifetime matters, because a loaded game state
// keeps pointers to the board and to its tile records.
const cTQBoardRecords& GetClassicBoard()
{
    return s_ClassicBoard;
}

} // namespace Tenz
