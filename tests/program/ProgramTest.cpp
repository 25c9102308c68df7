// The program as a user starts it: host settings in the environment, a disc
// folder, its output and exit status. Every run ends through the power button
// (TENURA_FRAMES) or stops at start.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/program/ProgramRun.h"
#include "tests/streaming/BundlePacker.h"
#include "tests/streaming/BundleWriter.h"
#include "tools/writers/EntityAssetWriter.h"
#include "tools/writers/SoundBankWriter.h"

namespace
{

namespace fs = std::filesystem;
using ProgramRuns::CountOf;
using ProgramRuns::ProgramRun;
using ProgramRuns::RunProgram;

// The program's start-up waits for retraces (the screen's set-up, the first
// frames), and on the real clock how far it gets in N retraces depends on the
// machine's load: runs that must get somewhere within their retraces run on
// virtual time.
const char* const kLockstep = "TENURA_LOCKSTEP=1";

// Thirty retraces besides the start's save check, which on a fresh flash holds
// the main loop's first pass for 186 retraces.
const char* const kThirtyLoopRetraces = "TENURA_FRAMES=216";

// Cuts the text at each '\n' and drops whatever follows the last one: "a\nb\n" gives {"a", "b"},
// "a\nb" gives {"a"}, and an empty text gives an empty list. A line therefore counts only once its
// newline is there.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The next search begins just past the newline found, so two newlines in a row yield an empty
    // line rather than being merged.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Gives each test an empty disc folder of its own and takes it away afterwards. The folder is only
// made here; a test puts its files into m_Disc before it calls RunProgram, since the program is a
// separate process that sees the disc as it is on the host.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps the tests of one process apart.
        m_Disc =
            fs::temp_directory_path() / ("tenura-program-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that was killed never reached TearDown, and its id can come round again, so
        // leftovers under the same name go first. Removing a folder that does not exist is no
        // error.
        fs::remove_all(m_Disc);
        fs::create_directories(m_Disc);
    }
    // Runs after a failed ASSERT in the test body too, so tests need no clean-up of their own for
    // what they write below m_Disc.
    void TearDown() override { fs::remove_all(m_Disc); }

    // The whole name=value setting as RunProgram takes it. RunProgram puts it between single
    // quotes for the shell, so the folder's path must not hold one.
    std::string Disc() const { return "TENURA_DISC=" + m_Disc.string(); }

    fs::path m_Disc;
};

// Each case must end with status 2 and print its one line and nothing else; the line starts with
// the setting exactly as it was given, so a user sees which value was refused.
TEST_F(ProgramTest, ABadHostSettingStopsTheProgramWithOneLineAndStatusTwo)
{
    // The upper bound is 2^32 - 1. The case 4294967296 is the first value past it, and the
    // 23-digit case is too long even for 64 bits, so neither may wrap round to a number in range.
    const std::string frames = ": the number of retraces before the power button is pressed must be a whole "
                               "number from 1 to 4294967295";
    const std::string code = ": the game code must be four letters or digits, such as SK4E or SK4P";
    // A path that exists but is a plain file, for the disc and flash cases: existing is not
    // enough, it has to be a folder.
    const std::string file = (m_Disc / "a-file").string();
    std::ofstream(file) << "not a folder";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TENURA_FRAMES=0", "TENURA_FRAMES=0" + frames},
        {"TENURA_FRAMES=-5", "TENURA_FRAMES=-5" + frames},
        {"TENURA_FRAMES=ten", "TENURA_FRAMES=ten" + frames},
        {"TENURA_FRAMES=1.5", "TENURA_FRAMES=1.5" + frames},
        {"TENURA_FRAMES=0x10", "TENURA_FRAMES=0x10" + frames},
        {"TENURA_FRAMES= 5", "TENURA_FRAMES= 5" + frames},
        {"TENURA_FRAMES=4294967296", "TENURA_FRAMES=4294967296" + frames},
        {"TENURA_FRAMES=99999999999999999999999", "TENURA_FRAMES=99999999999999999999999" + frames},
        {"TENURA_GAMECODE=SK4", "TENURA_GAMECODE=SK4" + code},
        {"TENURA_GAMECODE=SK4EX", "TENURA_GAMECODE=SK4EX" + code},
        {"TENURA_GAMECODE=SK 4", "TENURA_GAMECODE=SK 4" + code},
        {"TENURA_GAMECODE=sk4p", "TENURA_GAMECODE=sk4p: the game code is written in capitals, such as SK4P"},
        {"TENURA_DISC=" + (m_Disc / "missing").string(),
         "TENURA_DISC=" + (m_Disc / "missing").string() + ": the disc must be a folder that exists"},
        {"TENURA_DISC=" + file, "TENURA_DISC=" + file + ": the disc must be a folder that exists"},
        {"TENURA_FLASH=" + file,
         "TENURA_FLASH=" + file +
             ": the flash memory must be a folder (one that does not exist yet is made)"},
        {"TENURA_SEATS=human,robot",
         "TENURA_SEATS=human,robot: the seats are one to four of human, easy, medium, hard, empty, separated "
         "by commas, two of them at least not empty, such as human,easy,medium,hard"},
        {"TENURA_SEATS=empty",
         "TENURA_SEATS=empty: the seats are one to four of human, easy, medium, hard, empty, separated "
         "by commas, two of them at least not empty, such as human,easy,medium,hard"},
        {"TENURA_SEED=-3", "TENURA_SEED=-3: the seed is a whole number from 0 to 2147483647"},
        {"TENURA_SEED=2147483648", "TENURA_SEED=2147483648: the seed is a whole number from 0 to 2147483647"},
    };
    for (const auto& [setting, line] : cases)
    {
        // The case's setting comes last because env lets a later assignment of the same name
        // replace an earlier one: TENURA_FRAMES=0 overrides the 5, and a bad TENURA_DISC overrides
        // the fixture's. For the other names the good values stay, so the bad one is the only
        // thing to report, and a run that accepted it would still end after 5 retraces.
        std::vector<std::string> settings = {Disc(), "TENURA_FRAMES=5", setting};
        const ProgramRun run = RunProgram(settings);
        EXPECT_EQ(run.status, 2) << setting;
        // Compares the whole output, standard error included, so a second message or a stray
        // start-up line fails the case as much as a wrong text does.
        EXPECT_EQ(Lines(run.output), std::vector<std::string>{line}) << setting;
    }

    // Two bad settings: a line for each.
    const ProgramRun both = RunProgram({"TENURA_FRAMES=x", "TENURA_GAMECODE=toolong"});
    // This run names no disc either, and the count of two shows that the absent setting adds no
    // line of its own.
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(Lines(both.output).size(), 2u) << both.output;
}

// Without a folder for its own flash memory the program is not run at all
// (it would take the current folder's, which other runs write) and the test
// fails.
TEST_F(ProgramTest, ARunWithoutAFolderForItsFlashMemoryFailsTheTestUnrun)
{
    // The run folder moved away: no folder can be made in it.
    const fs::path run = TestFolders::RunFolder();
    // A sibling name in the same parent folder, so that the rename stays on one file system and is
    // a plain move there and back.
    const fs::path away = run.string() + "-away";
    // Checked before the move: without a run folder there would be nothing to rename, and the test
    // would prove nothing.
    ASSERT_FALSE(run.empty());
    fs::rename(run, away);
    static ProgramRun s_Run;
    // The macro catches the ADD_FAILURE raised in FreshFlashFolder and passes only if there is
    // exactly one nonfatal failure and it holds this text. The statement runs in place, in this
    // test's own body, which is why it can call Disc().
    EXPECT_NONFATAL_FAILURE(s_Run = RunProgram({Disc(), "TENURA_FRAMES=5"}), "no flash memory folder");
    // Put back before the results are looked at, since later tests in this process make their
    // folders in it.
    fs::rename(away, run);
    // These are the values a ProgramRun starts with: RunProgram returns before popen, so nothing
    // has filled them in.
    EXPECT_EQ(s_Run.status, -1);
    EXPECT_EQ(s_Run.output, "");
    EXPECT_FALSE(fs::exists("flash")) << "the program ran on the current folder's flash memory";
}

// Unlike the settings that stop the program, these fall back to a default or are skipped: the
// status is 0, the message appears exactly once, and the run goes on to its normal end.
TEST_F(ProgramTest, BadValuesThatLeaveTheProgramGoingAreEachReportedOnce)
{
    const ProgramRun trace =
        RunProgram({Disc(), kLockstep, "TENURA_FRAMES=30", "TENURA_TRACE=bogus,services,x"});
    EXPECT_EQ(trace.status, 0) << trace.output;
    // The unknown words are gathered into one message in the order given, while "services" between
    // them is still obeyed. The text searched for runs to the newline, so the list of known words
    // has to match in full; a new trace word has to be added here as well.
    EXPECT_EQ(
        CountOf(trace.output,
                "TENURA_TRACE: unknown words \"bogus\", \"x\" ignored; the words are "
                "modules, messages, services, streams, names, scripts, uiruntime, "
                "entities, flow, hybrids, flash, world, ui, input, gx, sound, profile, game, and all\n"),
        1)
        << trace.output;
    EXPECT_GT(CountOf(trace.output, "trace services: "), 0) << "the known word still counts";
    // Printed as the program shuts down, so one occurrence shows that the run got to the power
    // button and did not merely stop early with status 0.
    EXPECT_EQ(CountOf(trace.output, "OSShutdownSystem"), 1);

    const ProgramRun language =
        RunProgram({Disc(), kLockstep, "TENURA_FRAMES=30", "TENURA_LANGUAGE=klingon"});
    EXPECT_EQ(language.status, 0) << language.output;
    EXPECT_EQ(CountOf(language.output, "TENURA_LANGUAGE=klingon is not a language and is ignored (English)"),
              1)
        << language.output;
    EXPECT_EQ(CountOf(language.output, "OSShutdownSystem"), 1);

    const ProgramRun aspect = RunProgram({Disc(), kLockstep, "TENURA_FRAMES=30", "TENURA_ASPECT=wide"});
    EXPECT_EQ(aspect.status, 0) << aspect.output;
    EXPECT_EQ(CountOf(aspect.output,
                      "TENURA_ASPECT=wide is not a screen aspect and is ignored (4:3); it takes 4:3 "
                      "or 16:9\n"),
              1)
        << aspect.output;

    // Read at start-up though this disc never starts the avatar library.
    const ProgramRun avatars = RunProgram({Disc(), kLockstep, "TENURA_FRAMES=30", "TENURA_AVATARS=Ann,,Bo"});
    EXPECT_EQ(avatars.status, 0) << avatars.output;
    // Names are counted from 1 and an empty one keeps its place: in "Ann,,Bo" the gap is name 2
    // and Bo would be name 3.
    EXPECT_EQ(
        CountOf(avatars.output,
                "TENURA_AVATARS: name 2 is empty; names are 1-10 printable ASCII characters, it is left "
                "out\n"),
        1)
        << avatars.output;

    // The settings read late are checked at start-up, so a run that ends at
    // once hears of them too, and a run that reads them later is not told twice.
    const std::vector<std::string> late = {
        "TENURA_LANGUAGE=klingon is not a language and is ignored (English)",
        "TENURA_DUMP_FRAMES=1-x is not a list of frames and ranges",
        "TENURA_FLASH_FAULT: unknown word \"bogus\" ignored",
        "sound: TENURA_AUDIO=loud is not understood (null or sdl): null output\n",
    };
    // The same count of 1 is asked of both lengths: 3 retraces would miss a message printed only
    // on late use, 30 would show one printed at start-up and again on use.
    for (const char* frames : {"TENURA_FRAMES=3", "TENURA_FRAMES=30"})
    {
        // The dump folder lies below m_Disc, so TearDown removes any frames written to it.
        const ProgramRun run =
            RunProgram({Disc(), kLockstep, frames, "TENURA_LANGUAGE=klingon",
                        "TENURA_DUMP=" + (m_Disc / "frames").string(), "TENURA_DUMP_FRAMES=1-x",
                        "TENURA_FLASH_FAULT=bogus,full", "TENURA_AUDIO=loud"});
        EXPECT_EQ(run.status, 0) << frames << run.output;
        for (const std::string& line : late)
            EXPECT_EQ(CountOf(run.output, line), 1) << frames << ": " << line << "\n" << run.output;
    }
    // The longer run got as far as the flash, which read the setting again.
    EXPECT_EQ(
        CountOf(RunProgram({Disc(), kLockstep, "TENURA_FRAMES=30", "TENURA_FLASH_FAULT=bogus,full"}).output,
                "flash: faults on: full\n"),
        1);

    // A flash folder that cannot be made costs saving only; its line names the setting.
    const std::string file = (m_Disc / "plain").string();
    // A plain file where a parent folder is needed: making "plain/flash" below it fails with the
    // system's "Not a directory", which the message quotes. As the setting names TENURA_FLASH,
    // RunProgram adds no flash folder of its own.
    std::ofstream(file) << "x";
    const ProgramRun flash =
        RunProgram({Disc(), kLockstep, "TENURA_FRAMES=30", "TENURA_FLASH=" + file + "/flash"});
    EXPECT_EQ(flash.status, 0) << flash.output;
    EXPECT_EQ(CountOf(flash.output, "TENURA_FLASH=" + file +
                                        "/flash: the flash memory folder cannot be used (Not a directory); "
                                        "saving is off (it takes a folder this program can write and lock, "
                                        "or a path where one can be made)\n"),
              1)
        << flash.output;

    // Leading zeros are allowed: "005" is taken as 5, not refused and not reported.
    for (const char* good : {"TENURA_FRAMES=5", "TENURA_FRAMES=005"})
    {
        const ProgramRun run = RunProgram(
            {Disc(), good, "TENURA_GAMECODE=SK4P", "TENURA_LANGUAGE=german", "TENURA_ASPECT=16:9"});
        EXPECT_EQ(run.status, 0) << good << run.output;
        // Good values must pass without any message naming a setting. The search minds capitals,
        // so the disc folder's own "tenura-program-" in the output would not count.
        EXPECT_EQ(CountOf(run.output, "TENURA_"), 0) << good << run.output;
    }
}

// Replaces a file that is already there. It makes no folders, so the caller creates the parent
// first. Binary mode keeps the bytes as they are on every host.
void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A full-form archive header: "BIGF", file size, member count, header size.
std::vector<unsigned char> ArchiveHeader(unsigned fileSize, unsigned headerSize)
{
    std::vector<unsigned char> bytes = {'B', 'I', 'G', 'F'};
    for (unsigned value : {fileSize, 0u, headerSize})
    {
        // Most significant byte first, the cast keeping the low 8 bits of each shift: 0x10000
        // becomes 00 01 00 00. With the four letters and three values the header is 16 bytes long.
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    return bytes;
}

// Every blueprint module type of the program has a place of its own in its
// registration unit's list: two libraries numbering a type at one place would
// register both in an order the data does not expect (the registration traces
// each shared place under "names").
TEST_F(ProgramTest, NoTwoModuleTypesShareARegistrationPlace)
{
    const ProgramRun run = RunProgram({Disc(), kLockstep, "TENURA_FRAMES=5", "TENURA_TRACE=names"});
    EXPECT_EQ(run.status, 0) << run.output;
    // The text is the tail of the line traced for a shared place, so a count of zero means no two
    // types met.
    EXPECT_EQ(CountOf(run.output, " types; all are registered"), 0) << run.output;
}

// Checks that a very large disc folder neither exhausts the program's memory nor keeps it from its
// normal end. It runs on the real clock, as it asks only for start-up and idling, not for a
// certain step to be reached.
TEST_F(ProgramTest, ADiscFolderOfAHundredThousandFilesStartsAndIdles)
{
    fs::create_directories(m_Disc / "many");
    for (int i = 0; i < 100000; ++i)
    {
        std::ofstream(m_Disc / "many" / ("f" + std::to_string(i) + ".bin")) << 'x';
    }
    const ProgramRun run = RunProgram({Disc(), "TENURA_FRAMES=30"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "Failed to allocate"), 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "OSShutdownSystem"), 1) << run.output;
}

TEST_F(ProgramTest, DamagedArchivesAndBundlesEachGetALineAndTheProgramGoesOn)
{
    // A header larger than its file.
    std::vector<unsigned char> pastFile = ArchiveHeader(16, 0x10000);
    // The header claims 0x10000 = 65536 bytes while the file has only the 16 written here.
    WriteFile(m_Disc / "data.big", pastFile);
    // A header that fits its (sparse) file but not the game's heap.
    std::vector<unsigned char> pastHeap = ArchiveHeader(64u << 20, 60000000);
    // The file is to be 64 MiB = 67108864 bytes, so a header of 60000000 passes the check against
    // the file's size and fails only when memory is asked for.
    WriteFile(m_Disc / "data2.big", pastHeap);
    // The order matters: WriteFile cuts the file to the 16 bytes it writes, so the file is
    // stretched afterwards. The added part reads as zeros.
    fs::resize_file(m_Disc / "data2.big", 64u << 20);
    // No archive at all: a few bytes of something else.
    WriteFile(m_Disc / "music.big", {'n', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The game database's bundle, too short for its own header.
    WriteFile(m_Disc / "game.rpk", {0x15, 0xFB, 0x00});

    // A plain 30 retraces would be used up inside the save check's 186, before the main loop's
    // first pass.
    const ProgramRun run = RunProgram({Disc(), kLockstep, kThirtyLoopRetraces});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "data.big: header past the end of the file; the archive is not mounted\n"),
              1)
        << run.output;
    EXPECT_EQ(CountOf(run.output, "data2.big: no memory for the header; the archive is not mounted\n"), 1)
        << run.output;
    EXPECT_EQ(CountOf(run.output, "music.big: unknown magic; the archive is not mounted\n"), 1) << run.output;
    EXPECT_EQ(
        CountOf(run.output, "streams: \"game.rpk\" is damaged (too short for its header); nothing loaded\n"),
        1)
        << run.output;
    // The 60000000-byte request must be turned down with the archive's own line above, not through
    // the general allocation failure message.
    EXPECT_EQ(CountOf(run.output, "Failed to allocate"), 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "OSShutdownSystem"), 1) << run.output;
}

// Follows three entities from their text form through the packed bundle to the trace: two become
// objects, the damaged third is reported without stopping the rest, and references are bound only
// after all three have been handled.
TEST_F(ProgramTest, EntityAssetsOfTheGameBundleBecomePlacedObjectsLinkedAtTheLoadedNotification)
{
    std::vector<u8> board, lamp, damaged;
    std::string error;
    ASSERT_TRUE(EntityAssetWriter::FromText("type HybridRender\nname Board01\ntranslation 1 2 3\n"
                                            "plugin PluginRender\nattribute MeshName words 0xDEADBEEF 0 0 0\n"
                                            "attribute Hidden word 1\nreference Camera01\n",
                                            board, error))
        << error;
    ASSERT_TRUE(
        EntityAssetWriter::FromText("type HybridLight\nname Lamp01\nreference Board01\n", lamp, error))
        << error;
    // A copy of the board that still begins with the board's bytes. The expected trace
    // nevertheless calls it "Broken.Entity", the name of its bundle entry, and not Board01.
    damaged = board;
    damaged.resize(0x40); // cut inside its placement
    // The lamp comes first, so its reference waits for the board.
    const std::vector<BundleWrite::Group> groups = {{"Entity",
                                                     16,
                                                     {{"Lamp01.Entity", "Entity", lamp},
                                                      {"Board01.Entity", "Entity", board},
                                                      {"Broken.Entity", "Entity", damaged}}}};
    const std::vector<uint8_t> bundle = BundleWrite::Write(groups);
    const BundlePack::Bytes packed =
        BundlePack::PackLiterals(BundlePack::Bytes(bundle.begin(), bundle.end()));
    WriteFile(m_Disc / "game.rpk", std::vector<unsigned char>(packed.begin(), packed.end()));

    const ProgramRun run = RunProgram({Disc(), kLockstep, kThirtyLoopRetraces, "TENURA_TRACE=hybrids"});
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    std::vector<std::string> traced;
    for (const std::string& line : lines)
    {
        // The prefix "trace hybrids: " is 15 characters long; rfind with position 0 looks at the
        // line's start only, so the words further inside a line do not match.
        if (line.rfind("trace hybrids: ", 0) == 0)
            traced.push_back(line.substr(15));
    }
    // Creation follows the order in the bundle, linking runs the other way round. The number is of
    // references to the object, not from it: Lamp01 names Board01, so Board01 has 1, and nothing
    // names Lamp01, so it has 0. Board01's own reference to Camera01 finds no such entity here and
    // is counted nowhere. The whole list is compared, so an extra trace line fails too.
    EXPECT_EQ(traced, (std::vector<std::string>{
                          "created HybridLight \"Lamp01\" in buffer 4",
                          "created HybridRender \"Board01\" in buffer 4",
                          "entity \"Broken.Entity\" is damaged (shorter than its header); nothing created",
                          "linked HybridRender \"Board01\" (1 reference bound)",
                          "linked HybridLight \"Lamp01\" (0 references bound)",
                      }))
        << run.output;
    EXPECT_EQ(CountOf(run.output, "OSShutdownSystem"), 1) << run.output;
}

TEST_F(ProgramTest, TheGameBundlesSoundBankAndTheLanguageFoldersPackageLoad)
{
    SoundBankWriter::BankSpec bank;
    std::string error;
    // Both sounds belong to the bank, but "packaged" puts Hello's data into the separate package.
    // That is where the counts below come from: 2 sounds and 2 events in the bank, 1 file in the
    // package.
    ASSERT_TRUE(SoundBankWriter::ParseText("bank CommonBank\n"
                                           "sound Dice tone 440 seconds 0.2\n"
                                           "sound Hello tone 330 seconds 0.2 packaged\n"
                                           "event Play_Dice play Dice\n"
                                           "event Play_Hello play Hello\n",
                                           ".", &bank, &error))
        << error;
    // Bank and package are written from the same description, so the sound the bank expects in the
    // package is the one found there.
    const std::vector<u8> image = SoundBankWriter::WriteBank(bank);
    const std::vector<u8> package = SoundBankWriter::WritePackage(bank);
    // The bundle's package entry carries a single byte and serves only by its name: "Sound\Voices"
    // leads to the file Voices in the language's folder, where the real package is written below.
    const std::vector<BundleWrite::Group> groups = {
        {"AUDIO_WWISE_SOUNDBANK", 32, {{"Sound\\CommonBank", "AUDIO_WWISE_SOUNDBANK", image}}},
        {"AUDIO_WWISE_SOUNDFILEPACKAGE", 32, {{"Sound\\Voices", "AUDIO_WWISE_SOUNDFILEPACKAGE", {0}}}}};
    const std::vector<uint8_t> bundle = BundleWrite::Write(groups);
    const BundlePack::Bytes packed =
        BundlePack::PackLiterals(BundlePack::Bytes(bundle.begin(), bundle.end()));
    WriteFile(m_Disc / "game.rpk", std::vector<unsigned char>(packed.begin(), packed.end()));
    fs::create_directories(m_Disc / "GeneratedSoundBanks" / "English(US)");
    WriteFile(m_Disc / "GeneratedSoundBanks" / "English(US)" / "Voices",
              std::vector<unsigned char>(package.begin(), package.end()));

    // Nothing here names a sound output; the run is headless, and the first traced line is
    // expected to say "output null".
    const ProgramRun run =
        RunProgram({Disc(), kLockstep, "TENURA_HEADLESS=1", kThirtyLoopRetraces, "TENURA_TRACE=sound"});
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> traced;
    // Keeps the sound trace alone, without its 13-character prefix "trace sound: ".
    for (const std::string& line : Lines(run.output))
        if (line.rfind("trace sound: ", 0) == 0)
            traced.push_back(line.substr(13));
    char bankLine[64];
    // The id is taken from the writer's own function, so the expected line follows the bank's
    // name. It prints as 8 hex digits with leading zeros; the line is 40 characters, well within
    // the 64.
    std::snprintf(bankLine, sizeof bankLine, "bank %08x loaded: 2 sounds, 2 events",
                  SoundBankWriter::Id("CommonBank"));
    // The order is part of the check: the output is chosen first, then the bank loads, then the
    // package.
    EXPECT_EQ(traced, (std::vector<std::string>{
                          "output null",
                          bankLine,
                          "package GeneratedSoundBanks/English(US)/Voices loaded: 1 files",
                      }))
        << run.output;
    EXPECT_EQ(CountOf(run.output, "OSShutdownSystem"), 1) << run.output;
}

} // namespace
