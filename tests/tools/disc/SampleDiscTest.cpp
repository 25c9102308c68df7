// The sample disc: the tool reads the source tables and writes the disc, and
// the program started on it goes through the game database and the front-end
// chapter to the board chapter, whose board the rules accept; damaged copies
// cost the damaged file with one line and the program goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "game/GameFlowStateController.h"
#include "game/TQBoardLevel.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneToken.h"
#include "game/Tenura.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "game/world/Modules/Shared/ModuleDice.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "platform/wpad/WPADHost.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPlayerState.h"
#include "storage/TaskHandler.h"
#include "tests/program/StartedProgram.h"
#include "tests/rules/state/StateTestSupport.h"
#include "tests/tools/disc/SampleDiscSupport.h"
#include "text/StringManager.h"
#include "tools/mkdisc/SampleDisc.h"

namespace
{

namespace fs = std::filesystem;

using ProgramRuns::CountOf;
using ProgramRuns::StartedProgram;
using SampleDiscTest::WriteSampleDisc;

bool SameRules(const Tenz::sTQTileData& a, const Tenz::sTQTileData& b)
{
    return a.m_TQTileIndex == b.m_TQTileIndex && a.m_TQTileType == b.m_TQTileType &&
           a.m_TQTilePropertyTypes == b.m_TQTilePropertyTypes && a.m_TQTileValue == b.m_TQTileValue &&
           a.m_TQTileGroup == b.m_TQTileGroup && a.m_TQTileMortgageValue == b.m_TQTileMortgageValue &&
           a.m_TQTileRentNoHouse == b.m_TQTileRentNoHouse && a.m_TQTileRent1House == b.m_TQTileRent1House &&
           a.m_TQTileRent2Houses == b.m_TQTileRent2Houses && a.m_TQTileRent3Houses == b.m_TQTileRent3Houses &&
           a.m_TQTileRent4Houses == b.m_TQTileRent4Houses && a.m_TQTileRentHotel == b.m_TQTileRentHotel &&
           a.m_TQTileUpgradeCost == b.m_TQTileUpgradeCost;
}

bool SameRules(const Tenz::sTQCardData& a, const Tenz::sTQCardData& b)
{
    return a.m_DeckType == b.m_DeckType && a.m_CardType == b.m_CardType &&
           a.m_DialogCardType == b.m_DialogCardType && a.m_Value == b.m_Value &&
           a.m_SecondaryValue == b.m_SecondaryValue &&
           std::strcmp(a.m_DescriptionString, b.m_DescriptionString) == 0;
}

// ---- the tool -------------------------------------------------------------------------------

// What reading the sample's source answers when the lines of one of its files
// that `dropped` picks are left out: the error, empty when it reads.
std::string ReadErrorWithout(const char* file, const std::function<bool(const std::string&)>& dropped)
{
    const fs::path folder = ProgramRuns::TempFolder("sample", "without");
    for (const fs::directory_entry& entry : fs::directory_iterator(TENURA_SAMPLE_SOURCE))
        fs::copy_file(entry.path(), folder / entry.path().filename());
    std::ifstream in(fs::path(TENURA_SAMPLE_SOURCE) / file);
    std::ostringstream kept;
    for (std::string line; std::getline(in, line);)
        if (!dropped(line))
            kept << line << '\n';
    std::ofstream(folder / file, std::ios::trunc) << kept.str();
    MkDisc::Source source;
    std::string error;
    const bool read = MkDisc::ReadSource(folder, source, error);
    fs::remove_all(folder);
    return read ? std::string() : error;
}

// The tables give the board the table plays, square for square and card for
// card (the names are the sample's own), and every record's text id has a text.
TEST(SampleDiscSource, TheTablesGiveTheBoardTheTablePlays)
{
    MkDisc::Source source;
    std::string error;
    ASSERT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error)) << error;
    const Tenz::cTQBoardRecords& classic = Tenz::GetClassicBoard();
    ASSERT_EQ(source.GetTileCount(), 40u);
    ASSERT_EQ(source.GetCardCount(), classic.GetCardCount());
    ASSERT_EQ(source.GetPersonalityCount(), classic.GetPersonalityCount());
    for (u32 i = 0; i < 40; ++i)
        EXPECT_TRUE(SameRules(source.GetTile(i), classic.GetTile(i))) << "square " << i;
    for (u32 i = 0; i < source.GetCardCount(); ++i)
        EXPECT_TRUE(SameRules(source.GetCard(i), classic.GetCard(i))) << "card " << i;
    for (u32 i = 0; i < source.GetPersonalityCount(); ++i)
        EXPECT_STREQ(source.GetPersonality(i).m_PersonalityName, classic.GetPersonality(i).m_PersonalityName);
    EXPECT_EQ(source.m_Groups.size(), 10u);
    EXPECT_EQ(source.m_BoardTexts.size(), 40u + 32u + 3 * 6u + 10u);
    StateTest::Game game(0, source);
    EXPECT_TRUE(game.loaded) << game.state.GetLoadRefusal();
}

// A line the tool cannot read fails the disc with its file and line.
TEST(SampleDiscSource, ALineThatCannotBeReadNamesItsFileAndLine)
{
    struct Case
    {
        const char* file;
        const char* append;
        const char* error;
    };
    const Case cases[] = {
        {"board.txt", "site 40 7 400 200 200 50 200 600 1400 1700 T_Tile40 \"Short\"\n",
         "board.txt:63: takes 13 values after \"site\", not 12"},
        {"board.txt", "square 40 castle 0 T_Tile40 \"Keep\"\n",
         "board.txt:63: \"castle\" is none of free, go, goto, jail, skellan, tax, tolvanechest"},
        {"board.txt", "square 41 free 0 T_Tile41 \"Gap\"\n",
         "board.txt:63: square 41 comes where square 40 belongs"},
        {"board.txt", "square 40 free x T_Tile40 \"Nowhere\"\n", "board.txt:63: \"x\" is not a whole number"},
        {"board.txt", "group 10 #12345 \"Short colour\"\n",
         "board.txt:63: \"#12345\" is not a colour #RRGGBB"},
        {"cards.txt", "card skellan fine payup 5 -1 T_Skellan01 \"Again\"\n",
         "cards.txt:45: the text id T_Skellan01 is given twice"},
        {"cards.txt", "card skellan fine payup 5 -1 T_Extra \"Open\n",
         "cards.txt:45: a text without its closing quote"},
        {"cards.txt", "card skellan move advance 41 -1 T_Far \"Past the start\"\n",
         "cards.txt:45: a move card goes to a square 0 to 40 or to -1 (the jail), not 41"},
        {"cards.txt", "card tolvanechest move advance 99 -1 T_Far \"Off the board\"\n",
         "cards.txt:45: a move card goes to a square 0 to 40 or to -1 (the jail), not 99"},
        {"cards.txt", "card skellan move jail -7 -1 T_Far \"Below the board\"\n",
         "cards.txt:45: a move card goes to a square 0 to 40 or to -1 (the jail), not -7"},
        {"personalities.txt", "personality T_AIPER_A_PERSONALITY_WITH_A_LONG_NAME_ID \"Long\"\n",
         "personalities.txt:16: a personality id is at most 40 characters, not 41"},
        {"strings.txt", "T_Plain plain\n", "strings.txt:20: plain must be a text in double quotes"},
        {"pieces.txt", "token Token_Odd\n", "pieces.txt:34: takes 2 values after \"token\", not 1"},
        {"pieces.txt", "tokens Token_Odd T_Odd\n",
         "pieces.txt:34: \"tokens\" is none of dice, player, board, token, turn"},
        {"pieces.txt", "turn Late 60 LateCreate\n", "pieces.txt:34: a turn state is 0 to 59, not 60"},
        {"pieces.txt", "turn Late 10\n", "pieces.txt:34: takes 3 values after \"turn\", not 2"},
        {"pieces.txt", "token Token_Kettle T_TokenKettle\n",
         "pieces.txt:34: the name Token_Kettle is given twice (first on line 30)"},
        {"pieces.txt", "turn Player2 12 MoveEndCreate\n",
         "pieces.txt:34: the name Player2 is given twice (first on line 14)"},
        {"pieces.txt", "turn Lost 10 NoSuchCreate\n",
         "pieces.txt: the turn machine Lost's script NoSuchCreate is not in board.kasm"},
        {"pieces.txt", "player Player5 2\n", "pieces.txt:34: seat 2 is given twice (first on line 15)"},
        {"pieces.txt", "dice Dice2\n", "pieces.txt:34: the dice are given twice (first on line 12)"},
        {"pieces.txt", "board Board_Far Elsewhere T_BoardSample\n",
         "pieces.txt:34: the board Board_Far is in the chapter Elsewhere, not in the disc's board chapter "
         "TenuraBL"},
        {"frontend.kasm", "NOSUCH INT#0\n", "frontend:"},
    };
    for (const Case& c : cases)
    {
        const fs::path folder = ProgramRuns::TempFolder("sample", "source");
        for (const fs::directory_entry& entry : fs::directory_iterator(TENURA_SAMPLE_SOURCE))
            fs::copy_file(entry.path(), folder / entry.path().filename());
        std::ofstream(folder / c.file, std::ios::app) << c.append;
        MkDisc::Source source;
        std::vector<MkDisc::DiscFile> files;
        std::string error;
        EXPECT_FALSE(MkDisc::ReadSource(folder, source, error) && MkDisc::BuildDisc(source, files, error))
            << c.file << ": " << c.append;
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << error;
        fs::remove_all(folder);
    }
    MkDisc::Source source;
    std::string error;
    EXPECT_FALSE(MkDisc::ReadSource(ProgramRuns::TempFolder("sample", "empty"), source, error));
    EXPECT_NE(error.find("board.txt: cannot be read"), std::string::npos) << error;
}

// A pieces file the program could start no game from makes no disc: without
// the dice, without a board, or with fewer tokens than seats.
TEST(SampleDiscSource, APiecesFileWithoutWhatAGameNeedsNamesWhatIsMissing)
{
    const struct
    {
        std::vector<std::string> dropped; // lines of the sample's pieces.txt left out
        const char* error;
    } cases[] = {
        {{"dice   Dice"}, "pieces.txt: no dice line: the board chapter would have no dice to throw"},
        {{"board  Board_Sample  TenuraBL T_BoardSample"},
         "pieces.txt: no board line: the front end would offer no board to play on"},
        {{"token  Token_Compass T_TokenCompass"},
         "pieces.txt: 3 tokens for 4 seats: each seat's player needs a token of its own"},
        {{"token  Token_Kettle  T_TokenKettle", "token  Token_Lantern T_TokenLantern",
          "token  Token_Anvil   T_TokenAnvil", "token  Token_Compass T_TokenCompass"},
         "pieces.txt: 0 tokens for 4 seats: each seat's player needs a token of its own"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadErrorWithout(
                      "pieces.txt", [&](const std::string& line)
                      { return std::find(c.dropped.begin(), c.dropped.end(), line) != c.dropped.end(); }),
                  c.error);
}

// A cards file that leaves a deck empty makes no disc: its squares would draw
// nothing.
TEST(SampleDiscSource, ACardsFileWithAnEmptyDeckNamesTheDeck)
{
    const struct
    {
        const char* dropped; // the sample's card lines that begin so are left out
        const char* error;
    } cases[] = {
        {"card ", "cards.txt: no card: the card squares would draw nothing"},
        {"card tolvanechest ",
         "cards.txt: the tolvanechest deck has no card: its squares would draw nothing"},
        {"card skellan ", "cards.txt: the skellan deck has no card: its squares would draw nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadErrorWithout("cards.txt",
                                   [&](const std::string& line) { return line.rfind(c.dropped, 0) == 0; }),
                  c.error);
}

// Tables the rules would refuse make no disc: the program could start no game
// on it.
TEST(SampleDiscSource, ABoardTheRulesRefuseMakesNoDisc)
{
    const struct
    {
        const char* what;
        void (*edit)(MkDisc::Source&);
        const char* refusal;
    } cases[] = {
        {"a negative price", [](MkDisc::Source& s) { s.m_Tiles[1].m_TQTileValue = -60; },
         "a property's kind or amounts out of range"},
        {"a square short", [](MkDisc::Source& s) { s.m_Tiles.pop_back(); }, "fewer than forty squares"},
        {"no personality", [](MkDisc::Source& s) { s.m_Personalities.clear(); }, "no computer personality"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MkDisc::Source source;
        std::vector<MkDisc::DiscFile> files;
        std::string error;
        ASSERT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error)) << error;
        c.edit(source);
        EXPECT_FALSE(MkDisc::BuildDisc(source, files, error));
        EXPECT_EQ(error, std::string("the rules refuse the tables' board: ") + c.refusal);
    }
}

// Extra assets go into one of the disc's bundles; extras for any other file
// fail the disc rather than vanish.
TEST(SampleDiscSource, ExtrasForAFileThatIsNoBundleFailTheDisc)
{
    MkDisc::Source source;
    std::vector<MkDisc::DiscFile> files;
    std::string error;
    ASSERT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error)) << error;
    source.m_Extras.push_back({MkDisc::kBoardChapterFile, {"HAL", 16, {}}});
    EXPECT_TRUE(MkDisc::BuildDisc(source, files, error)) << error;
    source.m_Extras.push_back({"chapters/nowhere.rpk", {"HAL", 16, {}}});
    EXPECT_FALSE(MkDisc::BuildDisc(source, files, error));
    EXPECT_EQ(error, "extra assets for unknown file chapters/nowhere.rpk");
}

// ---- the program on the disc ----------------------------------------------------------------

// What the program reached, looked at in the child that ran it.
struct Reached
{
    ManagerGameState::MGSGameState state = ManagerGameState::GAMESTATE_INITIAL;
    std::string chapter;
    u32 squares = 0, cards = 0, personalities = 0;
    bool sameSquares = false;
    bool rulesAccept = false;
    std::string firstSquareName;
    std::string title;  // a text of the game database's table
    bool dice = false;  // the dice module on "Dice"
    int seats = 0;      // the seats' entities found by name
    std::string output; // what it printed on standard error
};

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// What the program has reached now.
Reached Look(StartedProgram& program)
{
    Reached r;
    const ManagerGameState* state = ManagerGameState::GetSingleton();
    r.state = state->GetState();
    r.chapter = state->GetCurrentChapterName();
    Entities::BoardWorldData board;
    if (board.Load(*Entities::ManagerEntity::GetSingleton()))
    {
        r.squares = board.GetTileCount();
        r.cards = board.GetCardCount();
        r.personalities = board.GetPersonalityCount();
        r.sameSquares = r.squares == 40;
        for (u32 i = 0; i < r.squares && r.sameSquares; ++i)
            r.sameSquares = SameRules(board.GetTile(i), Tenz::GetClassicBoard().GetTile(i));
        StateTest::Game game(0, board);
        r.rulesAccept = game.loaded;
        r.firstSquareName =
            Narrow(StringManager::Manager::GetMe()->GetString(board.GetTile(1).m_TQTileDisplayName));
    }
    r.title = Narrow(StringManager::Manager::GetMe()->GetString("T_GameTitle"));
    r.dice = Entities::ModuleDice::GetP() != nullptr;
    for (const char* seat : {"Player1", "Player2", "Player3", "Player4"})
        r.seats +=
            Entities::ManagerEntity::GetSingleton()->FindEntityIdByName(seat) != Entities::kNoEntity ? 1 : 0;
    r.output = program.Output();
    return r;
}

// What the program started on the disc reached in a fixed number of 10-ms
// passes: 400 passes are four seconds of the game's time (the front end
// streams the tokens before the board chapter).
Reached Reach(StartedProgram& program)
{
    for (int i = 0; i < 400; ++i)
        program.Pass();
    // On a busy machine the drive's thread may leave the board chapter's
    // entities and its texts for later passes: go on until they are there
    // (a square's name no longer reads as its text id), bounded.
    const auto boardArrived = []
    {
        const ManagerGameState* state = ManagerGameState::GetSingleton();
        Entities::BoardWorldData board;
        if (state->GetState() != ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL ||
            std::string(state->GetCurrentChapterName()) != "TenuraBL" ||
            !board.Load(*Entities::ManagerEntity::GetSingleton()) || board.GetTileCount() < 2)
            return false;
        const auto& id = board.GetTile(1).m_TQTileDisplayName;
        return Narrow(StringManager::Manager::GetMe()->GetString(id)) != std::string(id);
    };
    (void)program.PassUntil(boardArrived, 4000);
    return Look(program);
}

// The lines after the ones every run starts with: "Mem1 Space: N" and, on a
// fresh flash, the save check's notice that it made a new profile and the
// notice while it saves.
int LinesAfterTheFirst(const std::string& text)
{
    return CountOf(text, "\n") - 1 - CountOf(text, "storage: system popup LC_SAVE_READY (1 buttons)\n") -
           CountOf(text, "storage: system popup LC_SAVE_WARNING (0 buttons)\n");
}

// A flash folder of the run's own: a saved game another run left in the
// host's flash would hold the front end in its saved-games menu.
ProgramRuns::Setting FreshFlash(const fs::path& disc)
{
    return {"TENURA_FLASH", ProgramRuns::TempFolder("flash", disc.filename().string()).string()};
}

// Runs the program on the disc in a child process and checks what it reached
// there; the child's output tells what failed.
void InChild(const fs::path& disc, const std::function<bool(const Reached&)>& check,
             std::vector<ProgramRuns::Setting> settings = {})
{
    settings.push_back(FreshFlash(disc));
    ProgramRuns::InChild(
        disc,
        [&](StartedProgram& program) -> std::string
        {
            const Reached r = Reach(program);
            if (check(r))
                return "";
            char what[512];
            std::snprintf(what, sizeof what,
                          "state %d chapter \"%s\": %u squares (same: %d), %u cards, %u "
                          "personalities, rules accept: %d, square 1 \"%s\", dice %d, %d seats",
                          static_cast<int>(r.state), r.chapter.c_str(), r.squares, r.sameSquares, r.cards,
                          r.personalities, r.rulesAccept, r.firstSquareName.c_str(), r.dice, r.seats);
            return what;
        },
        settings);
}

// What the game flow did, one line per change of the chapters' state and
// chapter, the game's state and the flow's, with the pass it was seen at.
class FlowWitness
{
public:
    void Watch(const StartedProgram& program)
    {
        const ManagerGameState& chapters = *ManagerGameState::GetSingleton();
        const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
        char line[256];
        std::snprintf(line, sizeof line, "chapters %d \"%s\", game %d, flow %d",
                      static_cast<int>(chapters.GetState()), chapters.GetCurrentChapterName().c_str(),
                      static_cast<int>(Tenura::GetSingleton()->GetState()),
                      flow != nullptr ? static_cast<int>(flow->GetState()) : -1);
        if (m_Last == line)
            return;
        m_Last = line;
        m_Text += "pass " + std::to_string(program.passes()) + ": " + line + "\n";
    }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Last;
    std::string m_Text;
};

constexpr ManagerGameState::MGSGameState kInControl = ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL;

// The game database loads, the front-end chapter's flow entity runs its script,
// which loads the board chapter; its flow entity is in control, its board
// entities give the rules the board of the tables, with the sample's names,
// and the dice's and the seats' entities are there.
TEST(SampleDiscProgram, ReachesTheBoardChapterWithTheBoardOfTheTables)
{
    InChild(WriteSampleDisc("whole"),
            [](const Reached& r)
            {
                return r.state == kInControl && r.chapter == "TenuraBL" && r.squares == 40 && r.cards == 32 &&
                       r.personalities == 6 && r.sameSquares && r.rulesAccept &&
                       r.firstSquareName == "Tannery Yard" && r.title == "Tenura: the sample board" &&
                       r.dice && r.seats == 4 && r.output.find("refused") == std::string::npos &&
                       r.output.find("damaged") == std::string::npos &&
                       r.output.find("could not be opened") == std::string::npos;
            });
}

// A PAL console set to English asks for British English: the disc's English
// texts are there under that name too.
TEST(SampleDiscProgram, OnAPALConsoleInEnglishTheEnglishTextsLoad)
{
    InChild(WriteSampleDisc("pal"),
            [](const Reached& r)
            {
                return r.state == kInControl && r.chapter == "TenuraBL" && r.squares == 40 &&
                       r.firstSquareName == "Tannery Yard" && LinesAfterTheFirst(r.output) == 0;
            },
            {{"TENURA_GAMECODE", "SK4P"}});
}

// A blueprint damaged inside the board chapter costs that square: one line,
// and the other squares, the cards and the flow load; a board short of a
// square is one the rules refuse, which the program says once when its game
// would start (which may come after the board has arrived). The game that
// cannot start then ends as a finished game does: the board's flow loads the
// front end and the game is torn down, nothing waiting on; and the front end
// stays, starting no game on the refused board again.
TEST(SampleDiscProgram, ADamagedBlueprintCostsItsSquareWithOneLine)
{
    const fs::path disc = WriteSampleDisc("blueprint");
    const fs::path chapter = disc / MkDisc::kBoardChapterFile;
    std::string bytes;
    {
        std::ifstream in(chapter, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bytes = text.str();
    }
    // The bundle is stored as literal runs, so the first square's blueprint
    // stands in it as written: its magic goes.
    const size_t at = bytes.find("BLUP");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] = 'X';
    std::ofstream(chapter, std::ios::binary | std::ios::trunc) << bytes;
    static constexpr const char* kDamaged =
        "entities: blueprint file \"T00000.Blueprint\" is damaged; no blueprint is registered\n";
    static constexpr const char* kRefused =
        "game: the disc's board is refused (fewer than forty squares); no game can start\n";
    ProgramRuns::InChild(
        disc,
        [](StartedProgram& program) -> std::string
        {
            // The game's start comes with the board or a little after it.
            FlowWitness witness;
            if (!program.PassUntil(
                    [&]
                    {
                        witness.Watch(program);
                        return CountOf(program.Output(), kRefused) != 0;
                    },
                    4000))
                return "no refusal of the board in forty seconds:\n" + program.Output();
            const Reached r = Look(program);
            if (r.state != kInControl || r.chapter != "TenuraBL" || r.squares != 39 || r.cards != 32)
                return "state " + std::to_string(r.state) + " chapter \"" + r.chapter +
                       "\": " + std::to_string(r.squares) + " squares, " + std::to_string(r.cards) +
                       " cards; the waits, and the chapters', the game's and the flow's states by pass:\n" +
                       program.trace() + witness.Text();
            const std::string output = program.Output();
            if (CountOf(output, kDamaged) != 1 || CountOf(output, kRefused) != 1 ||
                LinesAfterTheFirst(output) != 2)
                return "the damaged square and the refusal are not one line each:\n" + output;
            // The front end's chapter comes back, and the game is torn down.
            const Tenura& game = *Tenura::GetSingleton();
            const ManagerGameState& chapters = *ManagerGameState::GetSingleton();
            const auto tornDown = [&]
            {
                return chapters.GetState() == kInControl && chapters.GetCurrentChapterName() == "Frontend" &&
                       game.GetState() != Tenura::DEINIT_GAME &&
                       game.GetState() != Tenura::WAIT_GAME_STREAMS_UNLOADING;
            };
            if (!program.PassUntil(tornDown, 1000))
                return "ten seconds after the refusal the game is in state " +
                       std::to_string(game.GetState()) + ", the chapter \"" +
                       chapters.GetCurrentChapterName() + "\"";
            if (game.GetSimulator() != nullptr || CountOf(program.Output(), kRefused) != 1)
                return "the refused board's game went on:\n" + program.Output();
            // The front end stays: no game starts again, so the board chapter
            // is not loaded again (its damaged square would say so again).
            const auto reloaded = [&]
            {
                return chapters.GetCurrentChapterName() != "Frontend" ||
                       CountOf(program.Output(), kDamaged) != 1 || game.GetState() != Tenura::FRONTEND;
            };
            if (program.PassUntil(reloaded, 2000))
                return "after the refusal the front end went on to the chapter \"" +
                       chapters.GetCurrentChapterName() + "\", the game in state " +
                       std::to_string(game.GetState()) + ":\n" + program.Output();
            if (LinesAfterTheFirst(program.Output()) != 2)
                return "lines after the refusal:\n" + program.Output();
            return {};
        },
        {FreshFlash(disc)});
}

// The flash's host calls, each taking 20 ms of the host's time: the save
// library's thread then lags far behind a clock that moves as soon as its
// steps come round.
class SlowFlash final : public NANDHost::FileOps
{
public:
    int Prepare(const char* root) override
    {
        Wait();
        return m_Ops.Prepare(root);
    }
    int MakeFolder(const char* rel) override
    {
        Wait();
        return m_Ops.MakeFolder(rel);
    }
    int Lock() override { return m_Ops.Lock(); }
    void Unlock() override { m_Ops.Unlock(); }
    int Kind(const char* rel, NANDHost::EntryKind* kind, u64* size) override
    {
        Wait();
        return m_Ops.Kind(rel, kind, size);
    }
    int OpenRead(const char* rel, int* fd, u64* size) override
    {
        Wait();
        return m_Ops.OpenRead(rel, fd, size);
    }
    int Create(const char* rel, int* fd) override
    {
        Wait();
        return m_Ops.Create(rel, fd);
    }
    int Close(int fd) override { return m_Ops.Close(fd); }
    int Size(int fd, u64* size) override { return m_Ops.Size(fd, size); }
    s64 Read(int fd, void* data, u64 length, u64 offset) override
    {
        Wait();
        return m_Ops.Read(fd, data, length, offset);
    }
    s64 Write(int fd, const void* data, u64 length, u64 offset) override
    {
        Wait();
        return m_Ops.Write(fd, data, length, offset);
    }
    int Sync(int fd) override { return m_Ops.Sync(fd); }
    int SyncFolder(const char* rel) override { return m_Ops.SyncFolder(rel); }
    int Rename(const char* from, const char* to) override { return m_Ops.Rename(from, to); }
    int Link(const char* from, const char* to) override { return m_Ops.Link(from, to); }
    int Remove(const char* rel) override { return m_Ops.Remove(rel); }
    int List(const char* rel, std::vector<NANDHost::DirEntry>& out) override
    {
        Wait();
        return m_Ops.List(rel, out);
    }

private:
    static void Wait() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    NANDHost::FileOps& m_Ops = NANDHost::PosixFileOps();
};

// The start's save check (a fresh flash: the check, and the save of a new
// profile) ends before the game's first pass however long the host keeps the
// save library's thread waiting, so that the game reaches each step at the
// same pass on any host.
TEST(SampleDiscProgram, TheStartsSaveCheckEndsBeforeTheFirstPassOnAnySlowFlash)
{
    const fs::path disc = WriteSampleDisc("slow-flash");
    const ProgramRuns::Setting flash = FreshFlash(disc);
    // The child runs the test again up to its program, which then starts on
    // the slow flash.
    static SlowFlash slow;
    NANDHostUseFileOps(&slow);
    ProgramRuns::InChild(disc,
                         [&](StartedProgram& program) -> std::string
                         {
                             const u32 tasks = StorageTasks::TaskHandler::GetSingleton()->GetTaskCount();
                             const bool saved = fs::exists(fs::path(flash.second) / "VORLAINE0");
                             if (program.passes() == 0 && tasks == 0 && saved)
                                 return "";
                             return std::to_string(tasks) + " storage tasks, the profile " +
                                    (saved ? "saved" : "not saved") + "; the start:\n" + program.trace();
                         },
                         {flash});
    NANDHostUseFileOps(nullptr);
}

// A truncated board chapter and a missing texts bundle: one line each, and the
// program goes on (the board chapter without its flow entity waits for one).
TEST(SampleDiscProgram, ATruncatedBundleAndAMissingFileCostThoseFilesWithOneLineEach)
{
    const fs::path disc = WriteSampleDisc("truncated");
    fs::resize_file(disc / MkDisc::kBoardChapterFile, 100);
    fs::remove(disc / MkDisc::kFrontEndTextsFile);
    InChild(disc,
            [](const Reached& r)
            {
                return r.state == ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER &&
                       r.chapter == "TenuraBL" && r.squares == 0 &&
                       CountOf(r.output, "streams: \"chapters/tenurabl.rpk\" is damaged") == 1 &&
                       CountOf(r.output, "streams: \"chapters/frontend/en-us.rpk\" could not be opened; the "
                                         "slot holds nothing\n") == 1 &&
                       LinesAfterTheFirst(r.output) == 2;
            });
}

// A damaged string table among the board chapter's assets costs that table
// with one line naming it, outside any trace; the board and its texts load.
TEST(SampleDiscProgram, ADamagedStringTableCostsItsTableWithOneLine)
{
    MkDisc::Source source;
    std::vector<MkDisc::DiscFile> files;
    std::string error;
    const fs::path disc = ProgramRuns::TempFolder("sample", "string-table");
    ASSERT_TRUE(MkDisc::ReadSource(TENURA_SAMPLE_SOURCE, source, error)) << error;
    // Three bytes: cut inside the table's size word.
    source.m_Extras.push_back(
        {MkDisc::kBoardChapterFile, {"HAL", 16, {{"TenuraBL\\Broken.HAL", "HAL", {0, 0, 1}, false}}}});
    ASSERT_TRUE(MkDisc::BuildDisc(source, files, error) && MkDisc::WriteDisc(files, disc, error)) << error;
    InChild(disc,
            [](const Reached& r)
            {
                return r.state == kInControl && r.chapter == "TenuraBL" && r.squares == 40 &&
                       r.firstSquareName == "Tannery Yard" &&
                       CountOf(r.output,
                               "text: string table \"TenuraBL\\Broken.HAL\" is damaged (the asset is "
                               "shorter than its index); it is not loaded\n") == 1 &&
                       LinesAfterTheFirst(r.output) == 1;
            });
}

} // namespace

// A move's end waits for the token: the rules hold the mover's turn in the
// disc's turn machine while the token rides its rail, and go on to the
// square's rule once every token stands still.
TEST(SampleDiscProgram, AMoveEndsOnceTheTokenHasArrived)
{
    ProgramRuns::InChild(
        WriteSampleDisc("move-end"),
        [](StartedProgram& program) -> std::string
        {
            namespace S = eTQPlayerTurnState;
            WPADHostConnect(0);
            const auto mover = []() -> const Tenz::cTQPlayerState*
            {
                Tenz::cTQCGameState* game = Tenura::GetSingleton()->GetGameState();
                return game != nullptr ? game->GetPlayer(game->GetCurrentPlayerIdx()) : nullptr;
            };
            const auto held = [&]
            {
                const Tenz::cTQPlayerState* p = mover();
                return p != nullptr && p->m_ePlayerState == S::WAIT_FOR_PLAYER_SUB_STATE_HFSM &&
                       p->m_ePendingPlayerState == S::MOVE_END;
            };
            const auto riding = []
            {
                int tokens = 0;
                const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
                for (const char* name : {"Tenura_Token1", "Tenura_Token2", "Tenura_Token3", "Tenura_Token4"})
                {
                    const Entities::Entity* token = entities->FindEntity(entities->FindEntityIdByName(name));
                    tokens += token != nullptr && token->GetVariable("Moving") != 0 ? 1 : 0;
                }
                return tokens;
            };
            // The person answers every question with the accept until a move's
            // end waits.
            if (!ProgramRuns::PressAcceptUntil(program, held, 8000))
                return "no move's end waited for the turn machine (the mover's turn state " +
                       std::to_string(mover() != nullptr ? mover()->m_ePlayerState : -1) + ")";
            if (riding() != 1)
                return "the move's end waits while " + std::to_string(riding()) + " tokens ride";
            int passes = 0;
            for (; held() && passes < 1000; ++passes)
                program.Pass();
            if (held())
                return "the move's end still waits after ten seconds";
            if (riding() != 0)
                return "the move's end went on while a token rode";
            // The shortest throw rides two squares: 0.3 s of the game.
            if (passes < 20)
                return "the move's end waited only " + std::to_string(passes) + " passes";
            return {};
        },
        {{"TENURA_LOCKSTEP", "1"},
         {"TENURA_SEATS", "human,easy"},
         {"TENURA_SEED", "7"},
         FreshFlash("move-end")});
}

// A player going bankrupt leaves the board: the board's flow switches the
// token off while the turn of the bankrupt player ends, and the others stay.
TEST(SampleDiscProgram, ABankruptPlayersTokenLeavesTheBoard)
{
    ProgramRuns::InChild(
        WriteSampleDisc("bankrupt"),
        [](StartedProgram& program) -> std::string
        {
            namespace S = eTQPlayerTurnState;
            WPADHostConnect(0);
            const auto game = [] { return Tenura::GetSingleton()->GetGameState(); };
            const auto seat = [&](s32 index) -> Tenz::cTQPlayerState*
            { return game() != nullptr ? game()->GetPlayer(index) : nullptr; };
            const auto shown = [&](s32 index)
            {
                const Tenz::cTQPlayerState* p = seat(index);
                cTQGameSceneToken* token =
                    p != nullptr ? cTQGameSceneBoard::GetSingleton()->GetToken(p->GetTokenID()) : nullptr;
                const auto* record =
                    token != nullptr
                        ? dynamic_cast<const Tenz::cTQBoardLevel::Record*>(token->GetSceneEntity())
                        : nullptr;
                return record != nullptr && record->IsModuleActive(Tenz::eTQSceneModule::Render);
            };
            // The first person's turn, in its accounts, both persons' tokens shown.
            const auto waiting = [&]
            {
                const Tenz::cTQPlayerState* p = seat(0);
                return p != nullptr && game()->GetCurrentPlayerIdx() == 0 &&
                       p->m_ePlayerState == S::ACCOUNTS &&
                       Tenura::GetSingleton()->GetSimulator() != nullptr && shown(0) && shown(1);
            };
            if (!ProgramRuns::PressAcceptUntil(program, waiting, 8000))
                return "the first person's turn never reached its accounts (its turn state " +
                       std::to_string(seat(0) != nullptr ? seat(0)->m_ePlayerState : -1) + ")";
            // A debt the person cannot meet, owed to the second person: the rules
            // declare the bankruptcy and end the turn.
            Tenz::cTQCSimulator& simulator = *Tenura::GetSingleton()->GetSimulator();
            Tenz::cTQPlayerState& person = *seat(0);
            simulator.m_MoneyTransaction.m_pPayer = &person;
            simulator.m_MoneyTransaction.m_pPayee = seat(1);
            simulator.m_MoneyTransaction.m_Amount = person.GetMoney() + 1;
            (void)person.SetTurnState(S::BANKRUPT);
            if (!program.PassUntil([&] { return game() == nullptr || game()->GetCurrentPlayerIdx() != 0; },
                                   2000))
                return "the bankrupt person's turn did not end (its turn state " +
                       std::to_string(person.m_ePlayerState) + ")";
            if (game() == nullptr)
                return "the game ended with the bankruptcy";
            if (person.GetPlayerStatus() != ePS_Bankrupt)
                return "the person is not bankrupt";
            if (shown(0))
                return "the bankrupt person's token is still on the board";
            if (!shown(1) || !shown(2))
                return "a token of a player still in the game was taken off";
            return {};
        },
        {{"TENURA_LOCKSTEP", "1"},
         {"TENURA_SEATS", "human,human,easy"},
         {"TENURA_SEED", "7"},
         FreshFlash("bankrupt")});
}
