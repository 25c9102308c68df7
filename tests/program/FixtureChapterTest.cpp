// The started program on a fixture disc the test writes: the game database
// with a sound bank, a front end that seats the players and loads the board
// chapter, and a board chapter with the classic board's records, the pieces and
// the fixture's own entities. The program runs in a child process in lockstep
// (10-ms passes of virtual time, the graphics processor recording only) and
// the test looks at, and drives, what the chapter placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/loop/Clocks.h"
#include "game/Tenura.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleSubStateMachines.h"
#include "platform/avatar/PFL.h"
#include "platform/sound/SoundEngine.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"
#include "registration/RegistrationTables.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPlayerState.h"
#include "tests/program/StartedProgram.h"
#include "tools/mkdisc/SampleDisc.h"
#include "tools/writers/BlueprintWriter.h"
#include "tools/writers/BoardFilesWriter.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

namespace fs = std::filesystem;
using BlueprintWrite::Image;
using Entities::KindOf::KindOf;
using namespace Tenz;

// ---- a skinned model's stand-in --------------------------------------------------------------------

// A character's heads show only while its skinned model is active; the engine
// has no skinned render module yet, so the fixture's extras carry this one,
// which only answers as a skinned model.
class BlueprintModuleFixtureSkinned final : public Entities::BlueprintModuleBase
{
public:
    BlueprintModuleFixtureSkinned() { SetKindOf(Entities::KindOf::KINDOF_RENDER_3D_SKINNED); }
    static Entities::BlueprintModuleBase* Construct()
    {
        return Entities::ConstructBlueprintModule<BlueprintModuleFixtureSkinned>("FixtureSkinned");
    }
    Entities::ModuleBase* InstantiateModule(Entities::Entity& entity) override;
};
class ModuleFixtureSkinned final : public Entities::ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Entities::Message&, u32) override { return false; }
    void LoadPostProcess() override {}
};
Entities::ModuleBase* BlueprintModuleFixtureSkinned::InstantiateModule(Entities::Entity& entity)
{
    return new ModuleFixtureSkinned(this, entity);
}
Entities::InfoBlueprintModule s_InfoFixtureSkinned;
Entities::MetaBlueprintModuleVar s_VarsFixtureSkinned[] = {KILNOR_END_ROW};
const Registration::ModuleTypeRow kFixtureTypes[] = {
    KILNOR_TYPE_ROW(9, 90, BlueprintModuleFixtureSkinned, s_InfoFixtureSkinned, s_VarsFixtureSkinned),
};

// ---- the fixture disc ---------------------------------------------------------------------------

// The front end: on its first step with the game's streams loaded it seats the
// players (the host setting's seats), selects the board chapter, streams the
// tokens, loads the chapter and ends its own flow entity.
const char* const kFrontEnd = R"(
NAME "FrontEndCreate"
RUNONCALL
PARAM INT#0
DEFFP FUNCTION#0 "DefineHFSMGenericState"
DEFSCR SCRIPT#0 "FrontEndStart"
VARDECL INT#1
CODE
PUSHARG INT#0
PUSHARG SCRIPT#0
CALL INT#1 FUNCTION#0

NAME "FrontEndStart"
RUNONCALL
PARAM INT#0
PARAM INT#1
DEFI INT#2 "0"
DEFI INT#6 "1"
DEFFP FUNCTION#0 "AreTenuraStreamsLoaded"
DEFFP FUNCTION#1 "SetupTenuraDefaults"
DEFFP FUNCTION#2 "SetSelectedChapter"
DEFFP FUNCTION#3 "LoadTokenStreams"
DEFFP FUNCTION#4 "LoadSelectedChapter"
DEFFP FUNCTION#5 "Destroy"
DEFSTR STR#0 "TenuraBL"
VARDECL INT#3
VARDECL INT#5
VARDECL INT#7
CODE
NEQUALSI INT#3 (INT#0, INT#2) (INT#6, INT#2)
JUMPT (INT#3, INT#2) INT#4
CALL INT#7 FUNCTION#0
NEQUALSI INT#3 (INT#7, INT#2) (INT#2, INT#2)
JUMPT (INT#3, INT#2) INT#4
PUSHARG INT#6
CALL INT#5 FUNCTION#1
PUSHARG STR#0
CALL INT#5 FUNCTION#2
CALL INT#5 FUNCTION#3
CALL INT#5 FUNCTION#4
PUSHARG INT#1
CALL INT#5 FUNCTION#5
LABEL INT#4
)";

// The board chapter: its flow maps the avatars' happy voice (97) to its sound
// event and waits while the game plays; the states of the
// cameo's machine (the host speaks a line as its state is entered, then it is
// done once he is silent) and of the turn machine bound to the move (it offers
// itself to the skipper as its state is entered and is done once a skip
// reached it).
const char* const kBoard = R"(
NAME "BoardCreate"
RUNONCALL
PARAM INT#0
DEFFP FUNCTION#0 "DefineHFSMGenericState"
DEFFP FUNCTION#1 "AddTenuraAudioEvent"
DEFSCR SCRIPT#0 "BoardWait"
DEFI INT#2 "97"
DEFSTR STR#0 "VO_Happy"
VARDECL INT#1
CODE
PUSHARG INT#0
PUSHARG SCRIPT#0
CALL INT#1 FUNCTION#0
PUSHARG INT#2
PUSHARG STR#0
CALL INT#1 FUNCTION#1

NAME "BoardWait"
RUNONCALL
PARAM INT#0
PARAM INT#1
CODE

NAME "Speak"
RUNONCALL
PARAM INT#1
PARAM INT#2
DEFFP FUNCTION#0 "TriggerMrTenzCameoVO"
DEFSTR STR#0 "VO_Line"
DEFI INT#9 "0"
CODE
JUMPT (INT#1, INT#9) INT#7
PUSHARG INT#2
PUSHARG STR#0
CALL INT#8 FUNCTION#0
LABEL INT#7

NAME "Over"
RUNONCALL
PARAM INT#1
PARAM INT#2
CODE

NAME "Silent"
RUNONCALL
PARAM INT#1
PARAM INT#2
DEFFP FUNCTION#0 "WaitingOnMrTenzVO"
DEFI INT#9 "0"
CODE
PUSHARG INT#2
CALL INT#8 FUNCTION#0
NOT INT#1 (INT#8, INT#9)

NAME "Hold"
RUNONCALL
PARAM INT#1
PARAM INT#2
DEFFP FUNCTION#0 "RegisterSubstateForSkipping"
DEFI INT#9 "0"
CODE
JUMPT (INT#1, INT#9) INT#7
PUSHARG INT#2
CALL INT#8 FUNCTION#0
LABEL INT#7

NAME "Skipped"
RUNONCALL
PARAM INT#1
PARAM INT#2
DEFFP FUNCTION#0 "WasSubstateSequenceSkipped"
DEFI INT#9 "0"
CODE
PUSHARG INT#2
CALL INT#8 FUNCTION#0
NOT INT#10 (INT#8, INT#9)
NOT INT#1 (INT#10, INT#9)
)";

// A machine's creation script: its one state, and a done state it goes to once
// the condition holds.
std::string MachineScript(const std::string& name, const std::string& state, const std::string& condition)
{
    return "NAME \"" + name +
           "\"\nRUNONCALL\nPARAM INT#1\n"
           "DEFFP FUNCTION#0 \"AddTransitionToHFSMGeneric\"\nDEFFP FUNCTION#1 \"DefineHFSMGenericState\"\n"
           "DEFFP FUNCTION#2 \"DefineParentDoneState\"\n"
           "DEFSCR SCRIPT#0 \"" +
           state + "\"\nDEFSCR SCRIPT#1 \"Over\"\nDEFSCR SCRIPT#2 \"" + condition +
           "\"\nCODE\n"
           "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#2\nCALL INT#9 FUNCTION#0\n"
           "PUSHARG INT#1\nPUSHARG SCRIPT#0\nCALL INT#9 FUNCTION#1\n"
           "PUSHARG INT#1\nPUSHARG SCRIPT#1\nCALL INT#9 FUNCTION#2\n";
}

constexpr const char* kHost = "FixtureHost";
constexpr const char* kMarker = "FixtureMarker";
constexpr const char* kCameo = "FixtureCameo";
constexpr const char* kTurnMachine = "FixtureMoveMachine";
constexpr const char* kAvatar = "FixtureAvatar";
constexpr const char* kToken = "FixtureToken";
constexpr const char* kExtra = "FixtureExtra";
constexpr int kExtras = 4;
constexpr u32 kSampleRate = 48000;

Image EntityRef(const std::string& name, const std::string& entity)
{
    return BlueprintWrite::Record(name, "EntityID", BlueprintWrite::Words({BlueprintWrite::Hash(entity)}));
}

// A matrix standing at (x, y, z).
Image At(f32 x, f32 y, f32 z)
{
    return BlueprintWrite::Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

// An asset of the board chapter.
void AddToBoard(MkDisc::Source& source, const std::string& file, const char* type, const Image& image)
{
    source.m_Extras.push_back({MkDisc::kBoardChapterFile, {type, 16, {{file, type, image}}}});
}

// The chapter's own entity: its blueprint and its placement.
void Place(MkDisc::Source& source, const std::string& name, const Image& blueprint,
           const Image& matrix = BlueprintWrite::Identity())
{
    AddToBoard(source, name + ".Blueprint", "Blueprint", blueprint);
    AddToBoard(source, name + ".Construct", "Construct", BlueprintWrite::Cont(name, name, {}, {}, matrix));
}

// A scripted machine of the given kind with its creation script and rows.
Image Machine(const std::string& name, const std::string& type, const char* script, std::vector<Image> rows)
{
    return BoardFiles::WithTexts({script},
                                 [&](const std::vector<u32>& text)
                                 {
                                     std::vector<Image> all = rows;
                                     all.push_back(BoardFiles::Str("CreationScriptName", text[0]));
                                     all.push_back(BoardFiles::Bool("InitialActivated", false));
                                     return BlueprintWrite::Blup(name, {}, {{type, 1, all}});
                                 });
}

// The disc: the classic board's records, the dice's and the four seats'
// entities, four tokens, a sound bank whose "VO_Line" plays a 2-s sound, the
// avatar library's archive and the fixture's entities. The program seats a
// person and a computer (TENURA_SEATS=human,easy) and seeds the game.
fs::path WriteFixtureDisc(const std::string& what)
{
    const fs::path disc = ProgramRuns::TempFolder("fixture", what);
    MkDisc::Source source;
    const Tenz::iTQBoardData& board = Tenz::GetClassicBoard();
    for (u32 i = 0; i < board.GetTileCount(); ++i)
        source.m_Tiles.push_back(board.GetTile(i));
    for (u32 i = 0; i < board.GetCardCount(); ++i)
        source.m_Cards.push_back(board.GetCard(i));
    for (u32 i = 0; i < board.GetPersonalityCount(); ++i)
        source.m_Personalities.push_back(board.GetPersonality(i));
    using Piece = MkDisc::Piece;
    source.m_Pieces.push_back({Piece::kDice, "Dice", 0, "", "", ""});
    for (s32 seat = 0; seat < 4; ++seat)
        source.m_Pieces.push_back({Piece::kPlayer, "Player" + std::to_string(seat + 1), seat, "", "", ""});
    source.m_Pieces.push_back({Piece::kBoard, "Board_Fixture", 0, "TenuraBL", "T_BoardFixture", ""});
    for (const char* token : {"Token_A", "Token_B", "Token_C", "Token_D"})
        source.m_Pieces.push_back({Piece::kToken, token, 0, "", std::string("T_") + token, ""});
    source.m_FrontEndScript = kFrontEnd;
    source.m_BoardScript = std::string(kBoard) + MachineScript("CameoMachine", "Speak", "Silent") +
                           MachineScript("TurnMachine", "Hold", "Skipped");

    namespace W = SoundBankWriter;
    W::BankSpec bank;
    bank.name = "CommonBank";
    W::Sound shortSound;
    shortSound.name = "Short";
    shortSound.length = kSampleRate / 10;
    W::Sound line;
    line.name = "TwoSeconds";
    line.length = 2 * kSampleRate;
    bank.sounds = {shortSound, line};
    bank.events.push_back({"VO_Line", {{W::kPlay, 0, "TwoSeconds", "", 0.0f}}});
    bank.events.push_back({"VO_StopAll_CommonBank", {{W::kPlay, 0, "Short", "", 0.0f}}});
    bank.events.push_back({"VO_Happy", {{W::kPlay, 0, "Short", "", 0.0f}}});
    source.m_Extras.push_back({MkDisc::kGameDatabaseFile,
                               {"AUDIO_WWISE_SOUNDBANK",
                                32,
                                {{"Sound\\CommonBank", "AUDIO_WWISE_SOUNDBANK", W::WriteBank(bank)}}}});

    // The host with his locomotor, the marker the cameo places him at, the
    // cameo naming both, and the turn machine bound to the move (9).
    Place(source, kHost,
          BlueprintWrite::Blup(
              kHost, {},
              {{"BlueprintModuleAICharacterMrTenura", 1, {}}, {"BlueprintModuleLocomotorGeneric", 1, {}}}),
          At(50, 0, 50));
    Place(source, kMarker, BlueprintWrite::Blup(kMarker, {}, {}), At(3, 0, 4));
    Place(source, kCameo,
          Machine(kCameo, "BlueprintModuleHFStateMachineMrTenzCameo", "CameoMachine",
                  {EntityRef("CameoMrTenz", kHost), EntityRef("CameoPlacementMarker", kMarker)}));
    Place(source, kTurnMachine,
          Machine(kTurnMachine, "BlueprintModuleHFStateMachinePlayerSub", "TurnMachine",
                  {BlueprintWrite::Record("SubMachineOwnerState", "eTQPlayerTurnState::eTQPlayerTurnState",
                                          BlueprintWrite::Words({u32(eTQPlayerTurnState::MOVE)})),
                   BoardFiles::Bool("RegisterForSkipping", true)}));

    // An avatar character with its token (an entity with the game's
    // animation), and extras: characters of no kind of their own with a
    // skinned model, each taking a head of the console's avatars. The avatar
    // library's archive (in the front end) is kept by its size alone.
    Place(source, kToken, BlueprintWrite::Blup(kToken, {}, {{"BlueprintModuleAnimateGenericTenura", 1, {}}}),
          At(-2, 0, 7));
    Place(source, kAvatar,
          BlueprintWrite::Blup(kAvatar, {},
                               {{"BlueprintModuleAICharacterAvatar", 1, {EntityRef("TokenEntity", kToken)}},
                                {"BlueprintModuleAnimateTenuraCharacter", 1, {}}}),
          At(-2, 0, 6));
    AddToBoard(source, std::string(kExtra) + ".Blueprint", "Blueprint",
               BlueprintWrite::Blup(kExtra, {},
                                    {{"BlueprintModuleAnimateTenuraCharacter", 1, {}},
                                     {"BlueprintModuleFixtureSkinned", 1, {}}}));
    for (int i = 1; i <= kExtras; ++i)
    {
        const std::string name = kExtra + std::to_string(i);
        AddToBoard(source, name + ".Construct", "Construct",
                   BlueprintWrite::Cont(name, kExtra, {}, {}, At(static_cast<f32>(i), 0, -3)));
    }
    source.m_Extras.push_back(
        {MkDisc::kFrontEndFile,
         {"ConsolePFLAssets", 16, {{"Avatars\\Archive", "ConsolePFLAssets", Image(48, 7)}}}});

    std::vector<MkDisc::DiscFile> files;
    std::string error;
    EXPECT_TRUE(MkDisc::BuildDisc(source, files, error) && MkDisc::WriteDisc(files, disc, error)) << error;
    return disc;
}

// ---- the program on it ---------------------------------------------------------------------------

using ProgramRuns::StartedProgram;

template <typename T> T* ModuleOf(const char* entity, KindOf kind)
{
    Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
    const u32 id = manager->FindEntityIdByName(entity);
    Entities::Entity* found = manager->FindEntity(id);
    return found != nullptr ? static_cast<T*>(found->FindModuleOfType(
                                  kind, Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                            : nullptr;
}

// The folder the children write their traces in (set by the first run that
// wants one, in the test's own process, so that its children find it).
const char* const kTraces = "FIXTURE_TRACES";

// Runs body in a child process on a fresh fixture disc, the program seating a
// person and a computer and the person's remote there from the start; body
// answers what failed (empty when nothing did), which the child prints with
// the program's output.
void InChild(const std::string& what, const std::function<std::string(StartedProgram&)>& body)
{
    const fs::path disc = WriteFixtureDisc(what);
    ProgramRuns::InChild(
        disc,
        [&](StartedProgram& program)
        {
            WPADHostConnect(0);
            const std::string failed = body(program);
            if (const char* traces = std::getenv(kTraces))
                std::ofstream(fs::path(traces) / what) << program.trace();
            return failed;
        },
        {{"TENURA_LOCKSTEP", "1"},
         {"TENURA_SEATS", "human,easy"},
         {"TENURA_SEED", "7"},
         {"TENURA_AVATARS", "a,b,c"}},
        kFixtureTypes);
    fs::remove_all(disc);
    fs::remove(disc.string() + ".log");
}

// Runs body as InChild does; what the child's program traced.
std::string TraceOf(const std::string& what, const std::function<std::string(StartedProgram&)>& body)
{
    if (std::getenv(kTraces) == nullptr)
        setenv(kTraces, ProgramRuns::TempFolder("fixture", "traces").c_str(), 1);
    const fs::path file = fs::path(std::getenv(kTraces)) / what;
    InChild(what, body);
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    fs::remove(file);
    return text.str();
}

bool InGame()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr && shell->GetSimulator() != nullptr;
}

// The fixture chapter's cameo in the program: started from the test once the
// game is in play, its machine has the host speak a 2-s line (posted on the
// cameo's entity), the end of the line arrives as message 262 in the step the
// sound's mix ends, and the machine is done once he is silent: the host goes
// out of sight.
TEST(FixtureChapter, TheHostPlaysAWholeCameoInTheProgram)
{
    InChild("cameo",
            [](StartedProgram& program) -> std::string
            {
                using Cameo = Entities::ModuleHFStateMachineMrTenzCameo;
                Cameo* cameo = nullptr;
                if (!program.PassUntil(
                        [&]
                        {
                            cameo =
                                ModuleOf<Cameo>(kCameo, Entities::KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO);
                            return InGame() && cameo != nullptr;
                        },
                        6000))
                    return "the game and the fixture's cameo never came";
                Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
                const u32 cameoId = manager->FindEntityIdByName(kCameo);
                const u32 hostId = manager->FindEntityIdByName(kHost);
                if (cameoId != BlueprintWrite::Hash(kCameo) || hostId != BlueprintWrite::Hash(kHost))
                    return "the fixture's entities are not named by their hashes";
                if (cameo->IsActivated())
                    return "the cameo is active before it was started";
                SNDTestClearLog();
                cameo->StartCameo();
                if (!cameo->IsActivated())
                    return "StartCameo left the cameo inactive";
                if (!program.PassUntil([&] { return cameo->m_WaitingOnVoiceOver; }, 10))
                    return "the cameo's machine never had the host speak";
                const u32 started = KESTRA::Clocks::GetActiveGameClockMs();
                if (SNDTestCountPosts("VO_Line", cameoId) != 1)
                    return "the line was not posted once on the cameo's entity";
                // The host's locomotor takes the marker's matrix in the
                // board world's next steps.
                const auto atMarker = [&]
                {
                    const cVector at = manager->FindEntity(hostId)->GetPosition();
                    return at.x == 3.0f && at.z == 4.0f;
                };
                if (!program.PassUntil(atMarker, 20))
                    return "the host never reached the marker";
                // The game step in which the mix played the line's last sample
                // (the sound stand-in's "End" of the cameo's playing line).
                const std::string endLine = " object=" + std::to_string(cameoId);
                u32 mixEnded = 0;
                const auto lineEnded = [&]
                {
                    if (mixEnded == 0)
                        for (const std::string& line : SNDTestFindLog("End playing="))
                            if (line.ends_with(endLine))
                                mixEnded = KESTRA::Clocks::GetActiveGameClockMs();
                    return !cameo->m_WaitingOnVoiceOver;
                };
                if (!program.PassUntil(lineEnded, 400))
                    return "the line's end never arrived";
                const u32 ended = KESTRA::Clocks::GetActiveGameClockMs();
                // The 262 arrives in the game step in which the mix plays the
                // line's last sample, 2 s after it started (to within a step).
                if (mixEnded != ended)
                    return "the line's end arrived at " + std::to_string(ended) + " ms, its mix ended at " +
                           std::to_string(mixEnded) + " ms";
                if (ended - started < 2000 || ended - started > 2040)
                    return "the line's end arrived after " + std::to_string(ended - started) + " ms";
                if (!program.PassUntil([&] { return cameo->IsCameoDone(); }, 20))
                    return "the machine did not end once the host was silent";
                if (cameo->IsActivated())
                    return "the cameo is still active once done";
                program.Pass();
                program.Pass();
                program.Pass();
                program.Pass();
                if (manager->FindEntity(hostId)->GetPosition().y != Cameo::kOutOfSightHeight)
                    return "the host was not put out of sight";
                return {};
            });
}

// The fixture chapter's turn machine, bound to the move: in a seeded game the
// mover's turn waits in the sub-machine state while the machine runs (its state
// offered itself to the skipper), for as long as it is not done; a press of
// the skip button on the person's remote reaches it as message 29 (its flag),
// its machine is done and the move goes on.
std::string HoldTheMoveAndSkip(StartedProgram& program)
{
    using Machine = Entities::ModuleHFStateMachinePlayerSub;
    Machine* machine = nullptr;
    if (!program.PassUntil(
            [&]
            {
                machine = ModuleOf<Machine>(kTurnMachine, Entities::KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB);
                return InGame() && machine != nullptr && machine->IsRegistered();
            },
            6000))
        return "the game and the fixture's turn machine never came";
    const u32 machineId = BlueprintWrite::Hash(kTurnMachine);
    cTQCGameState& game = *Tenura::GetSingleton()->GetGameState();
    for (s32 p = 0; p < static_cast<s32>(game.GetNumPlayers()); ++p)
        if (game.GetPlayer(p)->m_SubStateMachines[eTQPlayerTurnState::MOVE] != machine)
            return "the machine is not bound to player " + std::to_string(p) + "'s move";
    // The person's remote: its 1 button (the accept, the remote
    // held sideways) pressed for 100 ms every 700 ms until the
    // first move waits for the machine.
    const auto mover = [&]() -> cTQPlayerState* { return game.GetPlayer(game.GetCurrentPlayerIdx()); };
    const auto held = [&]
    {
        const cTQPlayerState* player = mover();
        return player != nullptr &&
               player->m_ePlayerState == eTQPlayerTurnState::WAIT_FOR_PLAYER_SUB_STATE_HFSM &&
               player->m_ePendingPlayerState == eTQPlayerTurnState::MOVE;
    };
    if (!ProgramRuns::PressAcceptUntil(program, held, 6000))
        return "no move ever waited for the machine: player " + std::to_string(game.GetCurrentPlayerIdx()) +
               " turn state " + std::to_string(mover() ? mover()->m_ePlayerState : -1) + " pending " +
               std::to_string(mover() ? mover()->m_ePendingPlayerState : -1) + " game state " +
               std::to_string(game.GetCurrentState());
    const cTQTile* square = mover()->GetCurrentTile();
    program.Note("player " + std::to_string(game.GetCurrentPlayerIdx()) + "'s move waits");
    // Two seconds of the game: the move still waits.
    for (int i = 0; i < 200; ++i)
        program.Pass();
    if (!held() || mover()->GetCurrentTile() != square)
        return "the move went on while the machine ran";
    if (!machine->IsActivated() || machine->IsDone() || machine->WasSkipped())
        return "the machine is not running undisturbed";
    const std::vector<u32>& skippables =
        Entities::ManagerSequenceSkipper::GetSingleton()->m_RegisteredSkippables;
    if (std::find(skippables.begin(), skippables.end(), machineId) == skippables.end())
        return "the machine's state did not offer it to the skipper";

    // The skip button (2) on the remote.
    WPADHostPress(0, WPAD_BUTTON_2);
    const bool skipped = program.PassUntil([&] { return machine->WasSkipped(); }, 50);
    WPADHostRelease(0, WPAD_BUTTON_2);
    if (!skipped)
        return "the skip press never reached the machine";
    if (!program.PassUntil([&] { return !held(); }, 50))
        return "the move still waits after the skip";
    if (!machine->IsDone())
        return "the machine is not done once skipped";
    return {};
}

TEST(FixtureChapter, ATurnMachineHoldsTheMoveUntilASkipPressEndsIt)
{
    InChild("move", [](StartedProgram& program) { return HoldTheMoveAndSkip(program); });
}

// In lockstep two runs of the seeded game, the person pressing the remote at
// the same passes, reach every step at the same pass, main-loop pass and time.
TEST(FixtureChapter, InLockstepTwoRunsReachEveryStepAtTheSamePass)
{
    const std::string first = TraceOf("first", HoldTheMoveAndSkip);
    const std::string second = TraceOf("second", HoldTheMoveAndSkip);
    EXPECT_NE(first, "");
    EXPECT_EQ(first, second);
    fs::remove_all(std::getenv(kTraces));
    unsetenv(kTraces);
}

// The fixture chapter's characters in the program, with three avatars stored
// on the console (TENURA_AVATARS=a,b,c): the four extras take the stored
// avatars 0, 1 and 2 and the middle database's entry 0; an emote of the avatar
// with its token plays the happy voice (event 97, mapped by the board's
// script) in the sound stand-in's log; an extra's head follows its
// "AvatarLocator" on the render bridge; and each frame's RenderConsole draws
// the four heads.
TEST(FixtureChapter, TheCharactersHeadsAndEmotesReachTheFrame)
{
    InChild(
        "characters",
        [](StartedProgram& program) -> std::string
        {
            using Animation = Entities::ModuleAnimateTenuraCharacter;
            const auto animation = [](const std::string& name)
            { return ModuleOf<Animation>(name.c_str(), Entities::KindOf::KINDOF_ANIMATETENURACHARACTER); };
            const auto ready = [&]
            {
                if (!InGame() || animation(kAvatar) == nullptr)
                    return false;
                for (int i = 1; i <= kExtras; ++i)
                {
                    const Animation* extra = animation(kExtra + std::to_string(i));
                    if (extra == nullptr || extra->m_nPersonaId == -1)
                        return false;
                }
                return true;
            };
            if (!program.PassUntil(ready, 6000))
                return "the game and the fixture's characters with their heads never came";
            ManagerAvatarRendererConsole& avatars = *ManagerAvatarRendererConsole::GetSingleton();
            using Source = std::pair<u32, u32>;
            std::vector<Source> sources;
            for (const auto& head : avatars.GetUserPersonas())
                sources.emplace_back(head.m_PFLDataSource, head.m_nCreateIndex);
            const std::vector<Source> expected = {{ManagerAvatarRendererConsole::kSourceOfficial, 0},
                                                  {ManagerAvatarRendererConsole::kSourceOfficial, 1},
                                                  {ManagerAvatarRendererConsole::kSourceOfficial, 2},
                                                  {ManagerAvatarRendererConsole::kSourceMiddleDB, 0}};
            if (sources != expected)
            {
                std::string got;
                for (const Source& source : sources)
                    got += " (" + std::to_string(source.first) + ", " + std::to_string(source.second) + ")";
                return "the heads take" + got + " (stored " + std::to_string(avatars.GetNumStoredPersonas()) +
                       " corrupt " + std::to_string(avatars.IsPersonaDatabaseCorrupt()) + " initRes " +
                       std::to_string(PFLTestGetCounts().initRes) +
                       "), not the stored avatars 0-2 and the middle database's first";
            }

            SNDTestClearLog();
            animation(kAvatar)->SetKZVBooleanVariable("Happy", true);
            if (SNDTestCountPosts("VO_Happy") != 1)
                return "the avatar's emote did not play its voice once";

            // The first extra steps to (5, 0, -3): its head follows.
            Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
            const std::string walkerName = std::string(kExtra) + "1";
            Entities::Entity& walker = *manager->FindEntity(manager->FindEntityIdByName(walkerName));
            const s32 head = animation(walkerName)->m_nPersonaId;
            cMatrix moved = walker.GetWorldMatrix();
            moved.wa = cVector(5, 0, -3, 1);
            walker.SetWorldMatrix(moved, nullptr, true);
            const auto followed = [&]
            {
                const auto* record = avatars.FindUserPersonaData(head);
                const auto near = [](f32 a, f32 b) { return std::fabs(a - b) < 1e-5f; };
                return record != nullptr && near(record->m_renderMatrix[0][3], 5.0f) &&
                       near(record->m_renderMatrix[1][3], Animation::kHeadOffsetY) &&
                       near(record->m_renderMatrix[2][3], -3.0f);
            };
            if (!program.PassUntil(followed, 20))
            {
                const auto* record = avatars.FindUserPersonaData(head);
                const cVector at = walker.GetPosition();
                return "the head did not follow its character's locator: head at " +
                       (record == nullptr ? std::string("nowhere")
                                          : std::to_string(record->m_renderMatrix[0][3]) + ", " +
                                                std::to_string(record->m_renderMatrix[1][3]) + ", " +
                                                std::to_string(record->m_renderMatrix[2][3])) +
                       ", the character at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                       std::to_string(at.z);
            }

            // The frames draw the four heads each.
            const u32 before = PFLTestGetCounts().drawOpa;
            for (int i = 0; i < 10; ++i)
                program.Pass();
            const u32 drawn = PFLTestGetCounts().drawOpa - before;
            if (drawn == 0 || drawn % kExtras != 0)
                return "the frames drew " + std::to_string(drawn) + " heads";
            return {};
        });
}

} // namespace
