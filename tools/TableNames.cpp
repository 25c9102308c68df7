/*
 * Turns board data into text for a person to read. BoardNames::Build walks the squares once in
 * board order and stores one name per square, and Square, Property and Card draw on that list, so
 * Build has to run first; until then Square answers "square N". A name or card text that still
 * looks like a text id is replaced by one worked out from the tile's kind or the card's effect.
 * The free functions below label seats and personalities and keep no state.
 */
#include "tools/TableNames.h"

#include <cctype>
#include <cstring>

#include "rules/state/TQCCardDeck.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPersonalityData.h"
#include "rules/state/TQPropertyTile.h"

namespace TableSim
{

using namespace Tenz;

namespace
{

// A name still in text-id form: the string table has not resolved it.
bool IsTextId(const std::string& name)
{
    // Searching backwards from position 0 tests the start of the name alone, so "T_GO" counts as a
    // text id and "PORT_A" does not. An empty name counts too, which sends a nameless square or
    // card to its derived name.
    return name.empty() || name.rfind("T_", 0) == 0;
}

const char* GroupName(s32 group)
{
    static const char* const kGroups[] = {"Brown", "Cyan",   "Magenta", "Orange",
                                          "Red",   "Yellow", "Green",   "Blue"};
    return group >= 0 && group < 8 ? kGroups[group] : "Site";
}

// The counters belong to the caller and carry the numbering across the board, so a tile must be
// passed once and in board order: a second call for the first station would answer "Station 2".
std::string KindName(const cTQTile& tile, s32& stations, s32& utilities, s32& taxes, s32 (&sites)[16])
{
    switch (tile.GetType())
    {
    case eTT_Property:
    {
        const auto& p = static_cast<const cTQPropertyTile&>(tile);
        if (p.GetPropertyType() == ePT_Station)
            return "Station " + std::to_string(++stations);
        if (p.GetPropertyType() == ePT_Utility)
            return "Utility " + std::to_string(++utilities);
        const s32 group = tile.m_pSceneTile != nullptr ? tile.m_pSceneTile->m_TQTileGroup : -1;
        // Groups 8 to 15 have a counter but no colour, so they read "Site 1", "Site 2" and so on.
        // A tile without a scene tile has group -1 and reads "Site 0".
        const s32 nth = group >= 0 && group < 16 ? ++sites[group] : 0;
        return std::string(GroupName(group)) + " " + std::to_string(nth);
    }
    case eTT_Skellan:
        return "Skellan";
    case eTT_TolvaneChest:
        return "Tolvane Chest";
    case eTT_Free:
        return "Free parking";
    case eTT_GoTo:
        return "Go to jail";
    case eTT_Jail:
        return "Jail (just visiting)";
    case eTT_Tax:
        return ++taxes == 1 ? "Income tax" : "Super tax";
    case eTT_Go:
        return "Start";
    default:
        return "square " + std::to_string(tile.GetTileID());
    }
}

} // namespace

std::string Narrow(const char16_t* text)
{
    // Works on single 16-bit units, so a character stored as a surrogate pair becomes two question
    // marks. Null gives an empty string.
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

void BoardNames::Build(const cTQCGameState& gs)
{
    m_Squares.clear();
    s32 stations = 0;
    s32 utilities = 0;
    s32 taxes = 0;
    s32 sites[16] = {};
    for (s32 i = 0; i < static_cast<s32>(cTQGameState::kNumTiles); ++i)
    {
        const cTQTile* tile = gs.GetTile(i);
        if (tile == nullptr)
        {
            // The placeholder keeps the list's index equal to the square number.
            m_Squares.push_back("square " + std::to_string(i));
            continue;
        }
        const std::string own = Narrow(tile->GetName());
        // Called even when the tile's own name wins below, so that the counters still advance and
        // later squares keep their numbers.
        const std::string readable = KindName(*tile, stations, utilities, taxes, sites);
        m_Squares.push_back(IsTextId(own) ? readable : own);
    }
}

std::string BoardNames::Square(s32 square) const
{
    if (square < 0 || static_cast<size_t>(square) >= m_Squares.size())
        return "square " + std::to_string(square);
    return m_Squares[static_cast<size_t>(square)];
}

std::string BoardNames::Property(const cTQCGameState& gs, s32 property) const
{
    const cTQPropertyTile* p = gs.GetProperty(property);
    return p != nullptr ? Square(static_cast<s32>(p->GetTileID())) : "property " + std::to_string(property);
}

std::string BoardNames::Card(const cTQCard& card) const
{
    // The length is bounded because a description that fills its array has no terminator to stop
    // at.
    const std::string own(card.m_DescriptionStringID,
                          strnlen(card.m_DescriptionStringID, cTQCard::kDescriptionLength));
    if (!IsTextId(own))
        return own;
    const std::string v = std::to_string(card.m_Value);
    switch (card.m_CardType)
    {
    case CardType::MOVE:
        if (card.m_Value < 0)
            return "Go to jail";
        // The remainder wraps a value equal to the number of squares round to square 0.
        return "Advance to " + Square(card.m_Value % static_cast<s32>(cTQGameState::kNumTiles));
    case CardType::MOVENEARESTRAIL:
        return "Advance to the nearest station";
    case CardType::MOVENEARESTUTILITY:
        return "Advance to the nearest utility";
    case CardType::MOVEBACK:
        return "Go back " + v + " squares";
    case CardType::COLLECT:
        return "Collect " + v;
    case CardType::FINE:
        return "Pay " + v;
    case CardType::REPAIR:
        return "Repairs: pay " + v + " a house and " + std::to_string(card.m_SecondaryValue) + " a hotel";
    case CardType::PAYOTHERPLAYERS:
        return "Pay each player " + v;
    case CardType::COLLECTOTHERPLAYERS:
        return "Collect " + v + " from each player";
    case CardType::GETOUTOFJAILFREE:
        return "Get out of jail free";
    default:
        return own.empty() ? "a card" : own;
    }
}

std::string SeatLabel(s32 seat, const std::string& seatName)
{
    const std::string who = seatName == "human"    ? "person"
                            : seatName == "remote" ? "person on remote 0"
                                                   : seatName + " computer";
    return "Seat " + std::to_string(seat + 1) + ", " + who;
}

std::string PersonalityLabel(const char* textId)
{
    std::string name = textId != nullptr ? textId : "";
    static constexpr char kPrefix[] = "T_AIPER_";
    if (name.rfind(kPrefix, 0) == 0)
        name = name.substr(sizeof(kPrefix) - 1);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        // With the prefix gone, "BIG_CAT12" becomes "Big Cat 12": a letter after an underscore
        // keeps its case, the others are lowered, and a space goes before the first digit of a
        // run.
        if (c == '_')
            out.push_back(' ');
        else if (std::isdigit(static_cast<unsigned char>(c)) && i > 0 &&
                 !std::isdigit(static_cast<unsigned char>(name[i - 1])))
            out += std::string(" ") + c;
        else
            out.push_back(i == 0 || name[i - 1] == '_'
                              ? c
                              : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

} // namespace TableSim
