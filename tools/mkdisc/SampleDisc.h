// The sample disc: the game's data written from the readable source tables of a
// folder (data/sample/ in the repository) into a disc folder the program plays.
//
// The source folder holds
//   board.txt          colour groups and the forty squares
//   cards.txt          both decks' cards
//   personalities.txt  the computer players' personalities
//   pieces.txt         the dice's entity, the seats' entities and the
//                      turn machines
//   strings.txt        the game's other texts
//   frontend.kasm      the front-end chapter's flow script (assembler text)
//   board.kasm         the board chapter's flow script
//   look.txt           what the board looks like (SampleDiscLook.h)
// and the disc gets
//   game.rpk               the game database ("Game.str"): the string table
//                          "Game\Strings" with the texts of strings.txt
//   chapters/frontend.rpk  the front-end chapter: its scripts, the blueprint of
//                          its flow entity (a top-level game state machine
//                          whose creation script is "FrontEndCreate") and the
//                          placed flow entity; a board-register entity per
//                          board chapter and a token-register entity per token
//   tokens/NAME.rpk        a token's pack ("Tokens/NAME.str"): its entity;
//   tokens/NAME/en-us.rpk  its texts (none yet)
//   chapters/frontend/en-us.rpk  its texts in English (none yet)
//   chapters/tenurabl.rpk  the board chapter: its scripts, a blueprint and a
//                          placed entity per square, card and personality
//                          (board modules carrying the tables' records), the
//                          pieces' (the dice module, the player modules, a
//                          turn sub-machine per turn machine: a machine the
//                          rules bind to that turn state of every player), and
//                          its flow entity ("BoardCreate"), and the world's
//                          visibility level with the zone "Zone_World1"
//   chapters/tenurabl/en-us.rpk  the board's texts in English: the string
//                          table "TenuraBL\Board" (squares, groups, cards,
//                          personalities)
// Only English texts exist, each language bundle also as NAME/en-gb.rpk (the
// English a PAL console asks for): in another language the chapters' language
// bundles are missing (one line each) and the game shows the text ids.
// Every file is written through the same layouts the program's readers check.
// A source line that cannot be read fails the whole disc with its file and
// line named.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "rules/state/TQBoardData.h"
#include "tools/mkdisc/SampleDiscLook.h"
#include "tools/writers/BundleWriter.h"

namespace MkDisc
{

// A piece of the game: in the board chapter the dice's entity or a seat's; in
// the front end a board chapter it offers or a token.
struct Piece
{
    enum Kind
    {
        kDice,
        kPlayer,
        kBoard,
        kToken,
        kTurnMachine,
    };
    Kind kind = kDice;
    std::string name;
    s32 index = 0;       // a seat's, 0..3; a turn machine's turn state, 0..59
    std::string chapter; // a board's chapter
    std::string text;    // a board's or a token's display text id
    std::string script;  // a turn machine's creation script (board.kasm)
};

struct Group
{
    s32 number = 0;
    u32 colour = 0; // 0xRRGGBB
    std::string name;
};

// The source tables as read: the board as the rules' records (texts are text
// ids), the texts by id, the colour groups and the flow scripts.
class Source final : public Tenz::iTQBoardData
{
public:
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    [[nodiscard]] u32 GetTileCount() const override { return static_cast<u32>(m_Tiles.size()); }
    [[nodiscard]] const Tenz::sTQTileData& GetTile(u32 index) const override { return m_Tiles[index]; }
    [[nodiscard]] u32 GetCardCount() const override { return static_cast<u32>(m_Cards.size()); }
    [[nodiscard]] const Tenz::sTQCardData& GetCard(u32 index) const override { return m_Cards[index]; }
    [[nodiscard]] u32 GetPersonalityCount() const override
    {
        return static_cast<u32>(m_Personalities.size());
    }
    [[nodiscard]] const Tenz::sTQPersonalityData& GetPersonality(u32 index) const override
    {
        return m_Personalities[index];
    }

    std::vector<Tenz::sTQTileData> m_Tiles;
    std::vector<Tenz::sTQCardData> m_Cards;
    std::vector<Tenz::sTQPersonalityData> m_Personalities;
    std::vector<Group> m_Groups;
    std::vector<Piece> m_Pieces;
    // Text ids and their texts (UTF-8), in the order the tables give them: the
    // board's (squares, groups, cards, personalities) and the game's others.
    std::vector<std::pair<std::string, std::string>> m_BoardTexts;
    std::vector<std::pair<std::string, std::string>> m_GameTexts;
    std::string m_FrontEndScript;
    std::string m_BoardScript;
    // What the board chapter shows (look.txt).
    Look m_Look;
    // The ids the records point at.
    std::deque<std::string> m_Ids;
    // Further assets for the disc's bundles (a test's fixture chapter): each
    // group's assets join the group of their type in the bundle of the file
    // named (kGameDatabaseFile, kFrontEndFile, kBoardChapterFile), or the group
    // is added to it. Extras for any other file fail the disc.
    struct Extra
    {
        std::string file;
        BundleWrite::Group group;
    };
    std::vector<Extra> m_Extras;
};

// Reads the source folder; false with "FILE:LINE: problem" in error.
[[nodiscard]] bool ReadSource(const std::filesystem::path& folder, Source& out, std::string& error);

struct DiscFile
{
    std::string path; // relative to the disc folder, '/' between folders
    std::vector<u8> bytes;
};

// The disc's files from the source; false with the problem in error.
[[nodiscard]] bool BuildDisc(const Source& source, std::vector<DiscFile>& out, std::string& error);

// Writes the files under folder (made when missing); files of earlier runs that
// the disc no longer has are left alone. False with the problem in error.
[[nodiscard]] bool WriteDisc(const std::vector<DiscFile>& files, const std::filesystem::path& folder,
                             std::string& error);

// The disc's entity and script names, which the tests and the flow scripts name.
inline constexpr const char* kGameDatabaseFile = "game.rpk";
inline constexpr const char* kFrontEndFile = "chapters/frontend.rpk";
inline constexpr const char* kBoardChapterFile = "chapters/tenurabl.rpk";
// The board chapter's name, as the front end's flow selects and loads it.
inline constexpr const char* kBoardChapterName = "TenuraBL";
inline constexpr const char* kFrontEndTextsFile = "chapters/frontend/en-us.rpk";
inline constexpr const char* kBoardTextsFile = "chapters/tenurabl/en-us.rpk";
inline constexpr const char* kStringTableName = "Game\\Strings";
inline constexpr const char* kBoardTableName = "TenuraBL\\Board";

} // namespace MkDisc
