/*
 * Turns a folder of plain text tables into the files of a game disc, in three steps that the
 * caller runs in order. ReadSource splits the tables into words, checks them and fills a Source;
 * BuildDisc packs that Source into bundles held in memory; WriteDisc puts those on the drive.
 * Nothing is written until the first two have succeeded, so a mistake in a table leaves an
 * existing disc alone. Steps report failure by returning false with one line in error, and the
 * first failure ends the work.
 */
#include "tools/mkdisc/SampleDisc.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "rules/state/TQBoardSize.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPlayerTurnState.h"
#include "tools/mkdisc/SampleDiscFlow.h"
#include "tools/writers/BlueprintWriter.h"
#include "tools/writers/BoardFilesWriter.h"
#include "tools/writers/BundleWriter.h"
#include "tools/writers/ScriptAssembler.h"
#include "tools/writers/StringTableWriter.h"
#include "tools/writers/ToolFiles.h"

namespace MkDisc
{

namespace
{

namespace fs = std::filesystem;

// The turn states a turn machine can be bound to.
constexpr s32 kLastTurnState = eTQPlayerTurnState::NUM_TURN_STATES;

// One source line split into words; a word in double quotes may hold blanks
// (and \" and \\). A '#' that starts the line or stands alone before a blank
// starts a comment ("#RRGGBB" is a word).
struct Line
{
    std::string file;
    int number = 0;
    std::vector<std::string> words;
    // Runs parallel to words, one flag per word. It lets Fields tell the text "5" from the number
    // 5, so both lists must be pushed together.
    std::vector<bool> quoted;

    // The start of a message about this line, such as "board.txt:12: ".
    [[nodiscard]] std::string Where() const { return file + ":" + std::to_string(number) + ": "; }
};

// Appends the words of text to line. The file and number must be set beforehand, since the error
// message is built from them.
bool Split(const std::string& text, Line& line, std::string& error)
{
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')
        {
            ++i;
            continue;
        }
        // Reached just at the start of a word, so a # inside one, as in a#b, is an ordinary
        // character. A colour as the first word of a line would be taken for a comment, which is
        // why it has to follow a keyword.
        if (text[i] == '#' &&
            (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t' || line.words.empty()))
            break;
        std::string word;
        if (text[i] == '"')
        {
            ++i;
            bool closed = false;
            while (i < text.size())
            {
                const char c = text[i++];
                if (c == '"')
                {
                    closed = true;
                    break;
                }
                // The backslash is dropped and the next character kept, whatever it is: \" gives a
                // quote, and \n gives the letter n, not a line break.
                if (c == '\\' && i < text.size())
                {
                    word += text[i++];
                    continue;
                }
                word += c;
            }
            // A text cannot run on to the next line, because the lines are split one at a time.
            if (!closed)
            {
                error = line.Where() + "a text without its closing quote";
                return false;
            }
            // Pushed even when empty, so "" counts as a word and a text may be blank on purpose.
            line.words.push_back(word);
            line.quoted.push_back(true);
            continue;
        }
        // Ends at a blank and nowhere else, so a quote in the middle of a plain word is kept as a
        // character.
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            word += text[i++];
        line.words.push_back(word);
        line.quoted.push_back(false);
    }
    return true;
}

// Appends the lines that hold words to out; blank and comment lines are dropped. Those who use the
// result can therefore read words[0] without a check.
bool ReadLines(const fs::path& path, std::vector<Line>& out, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text))
    {
        Line line;
        line.file = path.filename().string();
        // Counted before anything is dropped, so the number in a message matches the one an editor
        // shows.
        line.number = ++number;
        if (!Split(text, line, error))
            return false;
        if (!line.words.empty())
            out.push_back(std::move(line));
    }
    return true;
}

// Wraps the shared reader to add the path to the error, in the same form as ReadLines.
bool ReadText(const fs::path& path, std::string& out, std::string& error)
{
    if (!ToolFiles::ReadText(path.string(), out))
    {
        error = path.string() + ": cannot be read";
        return false;
    }
    return true;
}

// Reads the words of a line against a pattern: 'i' a whole number, 'k' a
// keyword, 'w' a plain word, 't' a quoted text.
class Fields
{
public:
    // Keeps references to the line and the error text, so a Fields must not outlive them; the
    // readers below make a new one for each line.
    Fields(const Line& line, std::string& error) : m_Line(line), m_Error(error) {}

    // Has to come before the getters, which index the words unchecked. The count includes the
    // leading keyword, while the message does not: Expect(4) on a group line says that it takes 3
    // values.
    bool Expect(size_t count)
    {
        if (m_Line.words.size() == count)
            return true;
        return Fail("takes " + std::to_string(count - 1) + " values after \"" + m_Line.words[0] + "\", not " +
                    std::to_string(m_Line.words.size() - 1));
    }
    bool Int(size_t at, s32& out)
    {
        const std::string& word = m_Line.words[at];
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        // The explicit range matters where long has 64 bits; where it has 32, errno reports the
        // overflow instead. The lowest value is written as a subtraction because 2147483648 does
        // not fit a 32-bit long.
        if (word.empty() || m_Line.quoted[at] || *end != 0 || errno != 0 || value < -2147483647L - 1 ||
            value > 2147483647L)
            return Fail("\"" + word + "\" is not a whole number");
        out = static_cast<s32>(value);
        return true;
    }
    bool Word(size_t at, std::string& out)
    {
        if (m_Line.quoted[at])
            return Fail("\"" + m_Line.words[at] + "\" must be a plain word");
        out = m_Line.words[at];
        return true;
    }
    bool Text(size_t at, std::string& out)
    {
        if (!m_Line.quoted[at])
            return Fail(m_Line.words[at] + " must be a text in double quotes");
        out = m_Line.words[at];
        return true;
    }
    // Looks a plain word up in a table of names. A refusal lists the known names, which come out
    // in alphabetical order because the map is sorted by them.
    template <typename Enum> bool Keyword(size_t at, const std::map<std::string, Enum>& names, Enum& out)
    {
        const auto it = names.find(m_Line.words[at]);
        if (it == names.end() || m_Line.quoted[at])
        {
            std::string known;
            for (const auto& [name, value] : names)
                known += (known.empty() ? "" : ", ") + name;
            return Fail("\"" + m_Line.words[at] + "\" is none of " + known);
        }
        out = it->second;
        return true;
    }
    // Returns false so that a check can end with "return Fail(...)". It replaces what error held
    // before.
    bool Fail(const std::string& why)
    {
        m_Error = m_Line.Where() + why;
        return false;
    }

private:
    const Line& m_Line;
    std::string& m_Error;
};

// A text id and its text, kept once; the record points at the kept id.
class Texts
{
public:
    // One object serves all the tables of a source, so that an id is known to be unique across
    // them and not just within one file.
    explicit Texts(Source& source) : m_Source(source) {}

    // The board's texts, or the game's.
    void Into(std::vector<std::pair<std::string, std::string>>& table) { m_pTable = &table; }

    // Records an id and its text in the current table. The optional out receives a pointer to the
    // kept id, not to the text: records name their texts by id.
    bool Add(const std::string& id, const std::string& text, Fields& fields, const char** out = nullptr)
    {
        // The set is shared by both tables, so an id used for a square cannot be used again in
        // strings.txt.
        if (!m_Seen.insert(id).second)
            return fields.Fail("the text id " + id + " is given twice");
        m_pTable->emplace_back(id, text);
        // The records hold bare pointers into this list, so its strings must not move or change as
        // long as the records are in use.
        const std::string& kept = m_Source.m_Ids.emplace_back(id);
        if (out != nullptr)
            *out = kept.c_str();
        return true;
    }

private:
    Source& m_Source;
    // Texts go to the board's table until Into is called. The initialiser reads m_Source, so that
    // member has to stay declared before this one.
    std::vector<std::pair<std::string, std::string>>* m_pTable = &m_Source.m_BoardTexts;
    std::set<std::string> m_Seen;
};

// Fills the groups and the squares. A group line is finished inside its branch; the other kinds
// fill the same tile record and share the checks at the end of the loop.
bool ReadBoard(const std::vector<Line>& lines, Source& source, Texts& texts, std::string& error)
{
    using namespace TQTileTypes;
    // Names for "square" lines alone. Sites, stations and utilities set their property type
    // instead and leave this type at the record's default.
    const std::map<std::string, ::TQTileTypes::TQTileTypes> kinds = {
        {"go", GO},     {"skellan", SKELLAN}, {"tolvanechest", TOLVANECHEST}, {"free", FREE}, {"goto", GOTO},
        {"jail", JAIL}, {"tax", TAX}};
    for (const Line& line : lines)
    {
        Fields f(line, error);
        const std::string& what = line.words[0];
        std::string id, name;
        Tenz::sTQTileData t;
        if (what == "group")
        {
            Group g;
            std::string colour;
            if (!f.Expect(4) || !f.Int(1, g.number) || !f.Word(2, colour) || !f.Text(3, g.name))
                return false;
            char* end = nullptr;
            // The order of the tests matters: strtoul runs just when the length and the # are
            // right, and it sets end before the last test reads it. "#FF8000" gives 0xFF8000, and
            // a letter beyond F stops it early and is refused.
            if (colour.size() != 7 || colour[0] != '#' ||
                (g.colour = static_cast<u32>(std::strtoul(colour.c_str() + 1, &end, 16)), *end != 0))
                return f.Fail("\"" + colour + "\" is not a colour #RRGGBB");
            // The id is made from the number, so a second group with the same number is refused
            // here as a repeated text id.
            if (!texts.Add("T_Group" + std::to_string(g.number), g.name, f))
                return false;
            source.m_Groups.push_back(g);
            continue;
        }
        if (what == "square")
        {
            if (!f.Expect(6) || !f.Int(1, t.m_TQTileIndex) || !f.Keyword(2, kinds, t.m_TQTileType) ||
                !f.Int(3, t.m_TQTileValue) || !f.Word(4, id) || !f.Text(5, name))
                return false;
        }
        else if (what == "site")
        {
            // The values follow in a fixed order: place, group, price, mortgage and upgrade cost,
            // then six rents from no house up to the hotel. Swapping two numbers in the table is
            // not noticed here.
            t.m_TQTilePropertyTypes = TQTilePropertyTypes::SITE;
            if (!f.Expect(14) || !f.Int(1, t.m_TQTileIndex) || !f.Int(2, t.m_TQTileGroup) ||
                !f.Int(3, t.m_TQTileValue) || !f.Int(4, t.m_TQTileMortgageValue) ||
                !f.Int(5, t.m_TQTileUpgradeCost) || !f.Int(6, t.m_TQTileRentNoHouse) ||
                !f.Int(7, t.m_TQTileRent1House) || !f.Int(8, t.m_TQTileRent2Houses) ||
                !f.Int(9, t.m_TQTileRent3Houses) || !f.Int(10, t.m_TQTileRent4Houses) ||
                !f.Int(11, t.m_TQTileRentHotel) || !f.Word(12, id) || !f.Text(13, name))
                return false;
        }
        else if (what == "station")
        {
            // A station has a single rent in the table, stored in the field for no house; a
            // utility line has none.
            t.m_TQTilePropertyTypes = TQTilePropertyTypes::STATION;
            if (!f.Expect(8) || !f.Int(1, t.m_TQTileIndex) || !f.Int(2, t.m_TQTileGroup) ||
                !f.Int(3, t.m_TQTileValue) || !f.Int(4, t.m_TQTileMortgageValue) ||
                !f.Int(5, t.m_TQTileRentNoHouse) || !f.Word(6, id) || !f.Text(7, name))
                return false;
        }
        else if (what == "utility")
        {
            t.m_TQTilePropertyTypes = TQTilePropertyTypes::UTILITY;
            if (!f.Expect(7) || !f.Int(1, t.m_TQTileIndex) || !f.Int(2, t.m_TQTileGroup) ||
                !f.Int(3, t.m_TQTileValue) || !f.Int(4, t.m_TQTileMortgageValue) || !f.Word(5, id) ||
                !f.Text(6, name))
                return false;
        }
        else
            return f.Fail("\"" + what + "\" is none of group, square, site, station, utility");
        // Squares must be listed as 0, 1, 2 and so on. That rules out gaps and repeats and makes
        // the position in m_Tiles equal to the index on the board.
        if (t.m_TQTileIndex != static_cast<s32>(source.m_Tiles.size()))
            return f.Fail("square " + std::to_string(t.m_TQTileIndex) + " comes where square " +
                          std::to_string(source.m_Tiles.size()) + " belongs");
        // Sets the tile's name pointer, so it has to come before the tile is copied into the list.
        if (!texts.Add(id, name, f, &t.m_TQTileDisplayName))
            return false;
        source.m_Tiles.push_back(t);
    }
    return true;
}

// Reads both decks from one file, in which their cards may be mixed; the file's order is kept.
bool ReadCards(const std::vector<Line>& lines, Source& source, Texts& texts, std::string& error)
{
    const std::map<std::string, DeckType::DeckType> decks = {{"skellan", DeckType::SKELLAN},
                                                             {"tolvanechest", DeckType::TOLVANE_CHEST}};
    using namespace CardType;
    const std::map<std::string, ::CardType::CardType> effects = {
        {"fine", FINE},
        {"collect", COLLECT},
        {"move", MOVE},
        {"movenearestrail", MOVENEARESTRAIL},
        {"movenearestutility", MOVENEARESTUTILITY},
        {"moveback", MOVEBACK},
        {"repair", REPAIR},
        {"gamble", GAMBLE},
        {"getoutofjailfree", GETOUTOFJAILFREE},
        {"payotherplayers", PAYOTHERPLAYERS},
        {"collectotherplayers", COLLECTOTHERPLAYERS},
        {"endgame", ENDGAME},
        {"lowestplayertakeonetenura", LOWESTPLAYERTAKEONETENURA},
        {"landslide", LANDSLIDE},
        {"lowestplayertakethree", LOWESTPLAYERTAKETHREE},
        {"earthquake", EARTHQUAKE},
        {"propertyboom", PROPERTYBOOM}};
    using namespace DialogCardType;
    const std::map<std::string, ::DialogCardType::DialogCardType> pictures = {
        {"none", ::DialogCardType::NONE},
        {"advance", ADVANCE},
        {"birthday", BIRTHDAY},
        {"crikey", CRIKEY},
        {"free", FREE},
        {"goback", GOBACK},
        {"great", GREAT},
        {"jail", JAIL},
        {"jail_small", JAIL_SMALL},
        {"payup", PAYUP},
        {"repairs", REPAIRS},
        {"twizzler", TWIZZLER}};
    for (const Line& line : lines)
    {
        Fields f(line, error);
        if (line.words[0] != "card")
            return f.Fail("\"" + line.words[0] + "\" is not \"card\"");
        // The text is added last in the chain below, so a line with a bad value registers no id.
        Tenz::sTQCardData c;
        std::string id, text;
        if (!f.Expect(8) || !f.Keyword(1, decks, c.m_DeckType) || !f.Keyword(2, effects, c.m_CardType) ||
            !f.Keyword(3, pictures, c.m_DialogCardType) || !f.Int(4, c.m_Value) ||
            !f.Int(5, c.m_SecondaryValue) || !f.Word(6, id) || !f.Text(7, text) ||
            !texts.Add(id, text, f, &c.m_DescriptionString))
            return false;
        // A move goes to a square of the board (its last, the board's size,
        // is the start square reached with its wage) or to the jail.
        constexpr s32 kLastSquare = static_cast<s32>(Tenz::kBoardSquares);
        // Just the move effect has its value checked; the values of other effects are passed on as
        // given.
        if (c.m_CardType == MOVE && c.m_Value != -1 && (c.m_Value < 0 || c.m_Value > kLastSquare))
            return f.Fail("a move card goes to a square 0 to " + std::to_string(kLastSquare) +
                          " or to -1 (the jail), not " + std::to_string(c.m_Value));
        source.m_Cards.push_back(c);
    }
    // Each deck's squares draw a card of it.
    if (source.m_Cards.empty())
    {
        error = "cards.txt: no card: the card squares would draw nothing";
        return false;
    }
    // Runs over the deck names, so a deck added to that map must also have at least one card.
    for (const auto& [name, deck] : decks)
        if (std::none_of(source.m_Cards.begin(), source.m_Cards.end(),
                         [deck = deck](const Tenz::sTQCardData& card) { return card.m_DeckType == deck; }))
        {
            error = "cards.txt: the " + name + " deck has no card: its squares would draw nothing";
            return false;
        }
    return true;
}

// Reads lines of an id and a shown name, and files that name under three text ids.
bool ReadPersonalities(const std::vector<Line>& lines, Source& source, Texts& texts, std::string& error)
{
    for (const Line& line : lines)
    {
        Fields f(line, error);
        if (line.words[0] != "personality")
            return f.Fail("\"" + line.words[0] + "\" is not \"personality\"");
        Tenz::sTQPersonalityData p;
        std::string id, name;
        // The name is also the text of the ids the rules name a computer's
        // seat by: the personality's id in its male and female forms.
        constexpr size_t kLongestId = Tenz::cTQPlayerState::kPersonalityNameLength;
        if (!f.Expect(3) || !f.Word(1, id))
            return false;
        // The seat's name id is made of the personality's id as the player
        // keeps it: a longer one would be cut and name no text.
        if (id.size() > kLongestId)
            return f.Fail("a personality id is at most " + std::to_string(kLongestId) + " characters, not " +
                          std::to_string(id.size()));
        // For an id P_X the same name is kept under P_X, P_X_MALE and P_X_FEMALE, and the record
        // points at the plain P_X. A personality whose own id is P_X_MALE would therefore clash
        // with it.
        if (!f.Text(2, name) || !texts.Add(id, name, f, &p.m_PersonalityName) ||
            !texts.Add(id + "_MALE", name, f) || !texts.Add(id + "_FEMALE", name, f))
            return false;
        source.m_Personalities.push_back(p);
    }
    return true;
}

// Reads the pieces in file order. Checks on one line are made as it is read; those on the whole
// set have to wait for the end of the file.
bool ReadPieces(const std::vector<Line>& lines, Source& source, std::string& error)
{
    // A piece's name is its entity's (or its machine's) on the disc: one name,
    // one piece. The board chapter has one dice entity and one entity a seat,
    // and the front end offers a board and a token of its own for each seat.
    std::map<std::string, int> named;
    // Line numbers start at 1, so 0 can stand for "not given yet" here and in seatLines.
    int diceLine = 0;
    int seatLines[4] = {};
    int seats = 0, boards = 0, tokens = 0;
    for (const Line& line : lines)
    {
        Fields f(line, error);
        Piece piece;
        if (line.words[0] == "dice")
        {
            // The dice branch sets no kind, so it relies on a new Piece being of the dice kind.
            if (!f.Expect(2) || !f.Word(1, piece.name))
                return false;
            if (diceLine != 0)
                return f.Fail("the dice are given twice (first on line " + std::to_string(diceLine) + ")");
            diceLine = line.number;
        }
        else if (line.words[0] == "player")
        {
            piece.kind = Piece::kPlayer;
            if (!f.Expect(3) || !f.Word(1, piece.name) || !f.Int(2, piece.index))
                return false;
            // Must come before the seat is used as an index into the four entries of seatLines.
            if (piece.index < 0 || piece.index > 3)
                return f.Fail("a seat is 0 to 3, not " + std::to_string(piece.index));
            int& seatLine = seatLines[piece.index];
            if (seatLine != 0)
                return f.Fail("seat " + std::to_string(piece.index) + " is given twice (first on line " +
                              std::to_string(seatLine) + ")");
            seatLine = line.number;
            ++seats;
        }
        else if (line.words[0] == "board")
        {
            piece.kind = Piece::kBoard;
            if (!f.Expect(4) || !f.Word(1, piece.name) || !f.Word(2, piece.chapter) || !f.Word(3, piece.text))
                return false;
            // The disc has one board chapter, which the front end loads by
            // this name: a board in another chapter would load nothing.
            if (piece.chapter != kBoardChapterName)
                return f.Fail("the board " + piece.name + " is in the chapter " + piece.chapter +
                              ", not in the disc's board chapter " + kBoardChapterName);
            ++boards;
        }
        else if (line.words[0] == "token")
        {
            piece.kind = Piece::kToken;
            if (!f.Expect(3) || !f.Word(1, piece.name) || !f.Word(2, piece.text))
                return false;
            ++tokens;
        }
        else if (line.words[0] == "turn")
        {
            piece.kind = Piece::kTurnMachine;
            if (!f.Expect(4) || !f.Word(1, piece.name) || !f.Int(2, piece.index) || !f.Word(3, piece.script))
                return false;
            if (piece.index < 0 || piece.index > kLastTurnState)
                return f.Fail("a turn state is 0 to " + std::to_string(kLastTurnState) + ", not " +
                              std::to_string(piece.index));
        }
        else
            return f.Fail("\"" + line.words[0] + "\" is none of dice, player, board, token, turn");
        // Names are shared by all kinds of piece, so a token cannot have the name of a player
        // either. emplace keeps the first entry, which gives the earlier line number for the
        // message.
        if (const auto [at, fresh] = named.emplace(piece.name, line.number); !fresh)
            return f.Fail("the name " + piece.name + " is given twice (first on line " +
                          std::to_string(at->second) + ")");
        source.m_Pieces.push_back(piece);
    }
    const auto count = [](int n, const char* what)
    { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
    // The first lack found is the one reported. Spare tokens are fine, but 3 tokens for 4 seats
    // are refused: "3 tokens for 4 seats".
    if (diceLine == 0)
        error = "pieces.txt: no dice line: the board chapter would have no dice to throw";
    else if (boards == 0)
        error = "pieces.txt: no board line: the front end would offer no board to play on";
    else if (tokens < seats)
        error = "pieces.txt: " + count(tokens, "token") + " for " + count(seats, "seat") +
                ": each seat's player needs a token of its own";
    else
        return true;
    return false;
}

// Here the first word is the id itself and not a keyword, hence the fields 0 and 1. The texts land
// in whichever table the caller has selected.
bool ReadStrings(const std::vector<Line>& lines, Texts& texts, std::string& error)
{
    for (const Line& line : lines)
    {
        Fields f(line, error);
        std::string id, text;
        if (!f.Expect(2) || !f.Word(0, id) || !f.Text(1, text) || !texts.Add(id, text, f))
            return false;
    }
    return true;
}

// UTF-8 to UTF-16 (the string table's texts); false on a byte sequence that is
// not UTF-8 or a character outside the basic plane.
bool Utf16(const std::string& text, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size();)
    {
        const auto b = static_cast<unsigned char>(text[i]);
        u32 c = 0;
        size_t n = 0;
        // The lead byte gives the length. A stray follow-on byte and the lead of a four-byte
        // character both reach the last branch: the latter would need two UTF-16 units, and one is
        // written per character.
        if (b < 0x80)
            c = b, n = 1;
        else if ((b & 0xE0) == 0xC0)
            c = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0)
            c = b & 0x0F, n = 3;
        else
            return false;
        // Catches a character cut off by the end of the text before its missing bytes are read.
        if (i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
        {
            const auto more = static_cast<unsigned char>(text[i + k]);
            if ((more & 0xC0) != 0x80)
                return false;
            // Each follow-on byte adds six bits. For the bytes C3 A9 the lead gives 3, and 3 * 64
            // + 0x29 makes 0xE9. Three bytes give at most 0xFFFF, so the cast below loses nothing.
            c = (c << 6) | (more & 0x3F);
        }
        out.push_back(static_cast<char16_t>(c));
        i += n;
    }
    return true;
}

using BlueprintWrite::Image;

// A blueprint with one top-level game state machine whose creation script is
// the one named, and its placed entity.
void AddFlowEntity(const std::string& name, const std::string& creationScript, BundleWrite::Group& blueprints,
                   BundleWrite::Group& entities)
{
    // The callback receives one number per string in the list, in the same order, so text[0]
    // stands for the creation script's name.
    const Image blueprint = BoardFiles::WithTexts(
        {creationScript.c_str()},
        [&](const std::vector<u32>& text)
        {
            return BlueprintWrite::Blup(
                name, {},
                {{"BlueprintModuleHFStateMachineGame", 1, {BoardFiles::Str("CreationScriptName", text[0])}}});
        });
    blueprints.assets.push_back({name + ".Blueprint", "Blueprint", blueprint});
    // The entity is given the blueprint's name as well as its own, which is the same. That is why
    // piece names must be unique.
    entities.assets.push_back({name + ".Construct", "Construct", BlueprintWrite::Cont(name, name, {}, {})});
}

// A turn machine: a turn sub-machine, switched off until the rules enter its
// turn state, whose creation script is the piece's; and its placed entity.
void AddTurnMachine(const Piece& piece, BundleWrite::Group& blueprints, BundleWrite::Group& entities)
{
    // Built like a flow entity, but with the turn state as an extra record. The cast to u32 is
    // sound because ReadPieces refuses a negative index.
    const Image blueprint = BoardFiles::WithTexts(
        {piece.script.c_str()},
        [&](const std::vector<u32>& text)
        {
            return BlueprintWrite::Blup(
                piece.name, {},
                {{"BlueprintModuleHFStateMachinePlayerSub",
                  1,
                  {BlueprintWrite::Record("SubMachineOwnerState", "eTQPlayerTurnState::eTQPlayerTurnState",
                                          BlueprintWrite::Words({static_cast<u32>(piece.index)})),
                   BoardFiles::Str("CreationScriptName", text[0]),
                   BoardFiles::Bool("InitialActivated", false)}}});
        });
    blueprints.assets.push_back({piece.name + ".Blueprint", "Blueprint", blueprint});
    entities.assets.push_back(
        {piece.name + ".Construct", "Construct", BlueprintWrite::Cont(piece.name, piece.name, {}, {})});
}

// Whether the script text names a script `name`: a line "NAME "name"" (or
// "IT_NAME"), what follows a '#' aside.
bool NamesScript(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    const std::string quoted = "\"" + name + "\"";
    std::string line;
    while (std::getline(lines, line))
    {
        // Cutting at a position of npos keeps the whole line. The words are split at blanks, which
        // is enough because a piece's script is read as a plain word and cannot hold one.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string mnemonic, parameter, more;
        // The failed read of a third word is part of the match, so a line with more after the name
        // does not count.
        if (words >> mnemonic >> parameter && !(words >> more) &&
            (mnemonic == "NAME" || mnemonic == "IT_NAME") && parameter == quoted)
            return true;
    }
    return false;
}

// Assembles the whole text into one asset. The file argument is both the asset's name and the
// start of an error message; on failure the group is left as it was.
bool Scripts(const std::string& text, const char* file, BundleWrite::Group& group, std::string& error)
{
    std::vector<u8> compiled;
    std::string why;
    if (!Script::AssembleScript(text, compiled, &why))
    {
        error = std::string(file) + ": " + why;
        return false;
    }
    group.assets.push_back({std::string(file) + ".KilnishScript", "KilnishScript", compiled});
    return true;
}

// A string table of the texts (UTF-8 in, UTF-16 in the table).
bool StringTable(const std::vector<std::pair<std::string, std::string>>& texts, const char* name,
                 BundleWrite::Group& group, std::string& error)
{
    // The texts are converted first and the asset added at the end, so one bad text leaves the
    // group untouched.
    std::vector<std::pair<std::string, std::u16string>> wide;
    for (const auto& [id, text] : texts)
    {
        std::u16string converted;
        if (!Utf16(text, converted))
        {
            error = "the text of " + id + " is not UTF-8 of the basic plane";
            return false;
        }
        wide.emplace_back(id, converted);
    }
    group.assets.push_back({std::string(name) + ".HAL", "HAL", StringTableFixture::Write(wide)});
    return true;
}

// The bundle of a disc file with the source's extra assets for it.
std::vector<u8> Bundle(const Source& source, const char* file, std::vector<BundleWrite::Group> groups)
{
    // The groups came in by value, so adding the extras here leaves the caller's groups unchanged
    // for the next file.
    for (const Source::Extra& extra : source.m_Extras)
    {
        if (extra.file != file)
            continue;
        // An extra joins the group of its own type, behind the assets already there; without one
        // it becomes a new group. A second extra of that new type then finds the first and joins
        // it.
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const BundleWrite::Group& g) { return g.type == extra.group.type; });
        if (same == groups.end())
            groups.push_back(extra.group);
        else
            same->assets.insert(same->assets.end(), extra.group.assets.begin(), extra.group.assets.end());
    }
    return BundleWrite::Stored(BundleWrite::Write(groups));
}

} // namespace

// Reads the tables one by one and stops at the first failure, leaving out partly filled. It is
// meant for an empty Source, as the readers append and squares are numbered from what is already
// there.
bool ReadSource(const fs::path& folder, Source& out, std::string& error)
{
    Texts texts(out);
    std::vector<Line> board, cards, personalities, pieces, strings;
    // The order carries meaning: the board's, cards' and personalities' texts go to the board's
    // table, and Into switches to the game's just before strings.txt is read. Moving a reader past
    // that switch would move its texts to another file of the disc.
    return ReadLines(folder / "board.txt", board, error) && ReadBoard(board, out, texts, error) &&
           ReadLines(folder / "cards.txt", cards, error) && ReadCards(cards, out, texts, error) &&
           ReadLines(folder / "personalities.txt", personalities, error) &&
           ReadPersonalities(personalities, out, texts, error) &&
           ReadLines(folder / "pieces.txt", pieces, error) && ReadPieces(pieces, out, error) &&
           ReadLines(folder / "strings.txt", strings, error) &&
           (texts.Into(out.m_GameTexts), ReadStrings(strings, texts, error)) &&
           ReadText(folder / "frontend.kasm", out.m_FrontEndScript, error) &&
           ReadText(folder / "board.kasm", out.m_BoardScript, error) && ReadLook(folder, out.m_Look, error);
}

// Builds the files in memory, in the order in which they will be written. On failure out may
// already hold some of them and must not be used.
bool BuildDisc(const Source& source, std::vector<DiscFile>& out, std::string& error)
{
    out.clear();
    // A board the rules refuse would start no game.
    {
        // A trial load into a state that is dropped at the end of this block; its result is used
        // for nothing but the refusal.
        Tenz::cTQCGameState rules;
        if (!rules.Load(source))
        {
            error = std::string("the rules refuse the tables' board: ") + rules.GetLoadRefusal();
            return false;
        }
    }
    // Just these three files are put together by Bundle, which picks extras by file name. Assets
    // for another name would match none of them and be lost without a word.
    for (const Source::Extra& extra : source.m_Extras)
        if (extra.file != kGameDatabaseFile && extra.file != kFrontEndFile && extra.file != kBoardChapterFile)
        {
            error = "extra assets for unknown file " + extra.file;
            return false;
        }

    // The game database: the game's texts.
    BundleWrite::Group table{"HAL", 16, {}};
    if (!StringTable(source.m_GameTexts, kStringTableName, table, error))
        return false;
    out.push_back({kGameDatabaseFile, Bundle(source, kGameDatabaseFile, {table})});

    // The front-end chapter: its scripts and its flow entity; its texts in
    // the language (none yet).
    BundleWrite::Group scripts{"KilnishScript", 16, {}};
    // These groups serve twice, first for the front end and later for the board chapter.
    BundleWrite::Group blueprints{"Blueprint", 16, {}};
    BundleWrite::Group entities{"Construct", 16, {}};
    if (!Scripts(source.m_FrontEndScript, "frontend", scripts, error))
        return false;
    AddFlowEntity("FrontEndFlow", "FrontEndCreate", blueprints, entities);
    AddRegisters(source, blueprints, entities);
    // Bundle turns the groups into bytes at once, so clearing them further down does not touch
    // this file.
    out.push_back({kFrontEndFile, Bundle(source, kFrontEndFile, {scripts, blueprints, entities})});
    // An empty text group still makes a file, so the chapter's texts exist on the disc under their
    // path.
    out.push_back({kFrontEndTextsFile, BundleWrite::Stored(BundleWrite::Write({{"HAL", 16, {}}}))});
    AddTokenPacks(source, out);

    // The board chapter: a blueprint and an entity per record, and its flow;
    // the board's texts in the language.
    scripts.assets.clear();
    // Just the assets are emptied; type and number stay for the second use. Without this the board
    // chapter would carry the front end's entities too.
    blueprints.assets.clear();
    entities.assets.clear();
    if (!Scripts(source.m_BoardScript, "board", scripts, error))
        return false;
    for (const BoardFiles::File& file : BoardFiles::Files(source))
    {
        blueprints.assets.push_back({file.name + ".Blueprint", "Blueprint", file.image});
        entities.assets.push_back(
            {file.name + ".Construct", "Construct", BlueprintWrite::Cont(file.name, file.name, {}, {})});
    }
    for (const Piece& piece : source.m_Pieces)
    {
        // Boards and tokens get no entity in this loop, and turn machines wait for the next one.
        if (piece.kind != Piece::kDice && piece.kind != Piece::kPlayer)
            continue;
        const Image blueprint =
            piece.kind == Piece::kDice
                ? BlueprintWrite::Blup(piece.name, {}, {{"BlueprintModuleDice", 1, {}}})
                : BlueprintWrite::Blup(
                      piece.name, {},
                      {{"BlueprintModulePlayer",
                        1,
                        {BlueprintWrite::Record("PlayerIndex", "U32",
                                                BlueprintWrite::Words({u32(piece.index)}))}}});
        blueprints.assets.push_back({piece.name + ".Blueprint", "Blueprint", blueprint});
        entities.assets.push_back(
            {piece.name + ".Construct", "Construct", BlueprintWrite::Cont(piece.name, piece.name, {}, {})});
    }
    // A pass of its own, so turn machines follow the dice and the players in the bundle whatever
    // the order in pieces.txt.
    for (const Piece& piece : source.m_Pieces)
    {
        if (piece.kind != Piece::kTurnMachine)
            continue;
        // A machine without its creation script would have no states and
        // hold its turn state for ever.
        if (!NamesScript(source.m_BoardScript, piece.script))
        {
            error = "pieces.txt: the turn machine " + piece.name + "'s script " + piece.script +
                    " is not in board.kasm";
            return false;
        }
        AddTurnMachine(piece, blueprints, entities);
    }
    AddFlowEntity("BoardFlow", "BoardCreate", blueprints, entities);
    // Copies of the finished groups, so entities have to be added before this line. The look may
    // add to the copies and hands back files of its own, which are placed after the chapter.
    std::vector<BundleWrite::Group> board = {scripts, blueprints, entities};
    std::vector<DiscFile> look;
    if (!AddBoardLook(source, board, look, error))
        return false;
    out.push_back({kBoardChapterFile, Bundle(source, kBoardChapterFile, board)});
    out.insert(out.end(), look.begin(), look.end());
    // The group still holds the game's texts from the first file and has to be emptied before it
    // takes the board's.
    table.assets.clear();
    if (!StringTable(source.m_BoardTexts, kBoardTableName, table, error))
        return false;
    out.push_back({kBoardTextsFile, BundleWrite::Stored(BundleWrite::Write({table}))});
    // A console set to English asks for American English on an NTSC console
    // and British English on a PAL one: the one English goes under both.
    const std::string american = "/en-us.rpk";
    // The count is taken before the loop because the loop appends to the same list; the copies
    // need no visit.
    for (std::size_t i = 0, n = out.size(); i < n; ++i)
    {
        const std::string& path = out[i].path;
        if (path.size() > american.size() && path.ends_with(american))
        {
            // Takes the folder part and adds the other file name: "x/en-us.rpk" becomes
            // "x/en-gb.rpk" with the same bytes. The copy is complete before push_back, which may
            // move the list and leave path dangling.
            DiscFile british{path.substr(0, path.size() - american.size()) + "/en-gb.rpk", out[i].bytes};
            out.push_back(std::move(british));
        }
    }
    return true;
}

// Writes the files one after another and stops at the first failure; those finished before it stay
// on the drive.
bool WriteDisc(const std::vector<DiscFile>& files, const fs::path& folder, std::string& error)
{
    for (const DiscFile& file : files)
    {
        const fs::path path = folder / fs::path(file.path);
        std::error_code made;
        // The result is not looked at: a folder that could not be made shows up when the file in
        // it fails to open.
        fs::create_directories(path.parent_path(), made);
        // Written beside and renamed, so a reader never sees half a file.
        const fs::path part = path.string() + ".part";
        std::ofstream stream(part, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(file.bytes.data()),
                     static_cast<std::streamsize>(file.bytes.size()));
        // Closing flushes what is still buffered, so a full drive shows in the test below. It also
        // releases the file before the rename.
        stream.close();
        std::error_code renamed;
        // The rename is reached just when the writing went well, so a half-written part does not
        // replace an earlier file. The comma hands the rename's own error code to the test.
        if (!stream.good() || (fs::rename(part, path, renamed), renamed))
        {
            error = path.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace MkDisc
