// The profile on the flash memory across runs of the program on the sample
// disc: a run that plays (a scripted person and three computers, in lockstep)
// saves the profile and its game as its rounds begin, and the next run on the
// same flash memory starts from that profile: its statistics go on from the
// saved ones, and its saved-games menu offers the game, which a press resumes
// and going back leaves for a new game. The save is the container "VORLAINE0":
// the flash driver's prefix, the container header, the profile header and the
// profile image. A damaged file costs the profile, not the run: it is replaced
// by the default profile. A failing flash holds the start back no longer.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/state/TenuraProfileManager.h"
#include "storage/lib/cmn/FileHeader.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "tests/program/ProgramRun.h"

namespace
{

namespace fs = std::filesystem;
// Long enough for the first round's save and the one a minute of play later.
constexpr u32 kFrames = 6000;
constexpr const char* kSave = "VORLAINE0";
// The profile image's place in the save: the 8-byte prefix, the 28-byte
// container header and the 56-byte profile header before it.
constexpr std::size_t kPrefix = 8;
constexpr std::size_t kImageAt = kPrefix + VrelmcIface::kFileHeaderSize + 56;
using ProgramRuns::CountOf;
using ProgramRuns::ProgramRun;
using ProgramRuns::RunProgram;

std::vector<u8> Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The saved game's owned properties as the resumed game's trace line lists
// them: index:owner/buildings, "none" for none.
std::string Owned(const Tenz::cTQBoardSaveData& record)
{
    std::string owned;
    for (u32 i = 0; i < Tenz::cTQBoardSaveData::kNumProperties; ++i)
    {
        const Tenz::cTQBoardSaveData::cPropertyTileInfo& tile = record.m_pPropertyTiles[i];
        if (tile.m_PlayerOwnerIdx != -1)
            owned += (owned.empty() ? "" : " ") + std::to_string(i) + ":" +
                     std::to_string(tile.m_PlayerOwnerIdx) + "/" + std::to_string(tile.m_PropertyCondition);
    }
    return owned.empty() ? "none" : owned;
}

// The times (seconds on the platform clock) of the profile's commits in a
// run's output after its game is first in play.
std::vector<double> CommitTimesInPlay(const std::string& output)
{
    const std::string commit = std::string("trace flash: commit ") + kSave;
    const std::string at = " at ";
    std::vector<double> times;
    std::size_t from = output.find("game: in play");
    while (from != std::string::npos && (from = output.find(commit, from)) != std::string::npos)
    {
        const std::size_t end = output.find('\n', from);
        const std::size_t stamp = output.rfind(at, end);
        if (stamp != std::string::npos && stamp > from)
            times.push_back(std::atof(output.c_str() + stamp + at.size()));
        from = end;
    }
    return times;
}

class ProfileAcrossRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Work = ProgramRuns::TempFolder("profile", "runs");
        const std::string person =
            "bash " TENURA_PERSON_INPUT " 30 > '" + (m_Work / "person.txt").string() + "'";
        ASSERT_EQ(std::system(person.c_str()), 0);
        // The same person holding the remote's 2 (back) as the front end comes
        // up (after the start's save check), then pressing as before.
        std::ifstream in(m_Work / "person.txt");
        std::ofstream out(m_Work / "back.txt");
        std::string line;
        for (int n = 0; std::getline(in, line); ++n)
        {
            // The presses begin once the back button is let go.
            if (n > 2 && std::atoi(line.c_str()) < 5000)
                continue;
            out << line << "\n";
            if (n == 2)
                out << "100 0 down two\n4990 0 up two\n";
        }
    }
    void TearDown() override { fs::remove_all(m_Work); }

    // The program on the sample disc for that many retraces, with that flash
    // memory folder.
    ProgramRun Play(const fs::path& flash, u32 frames, const char* input = "person.txt",
                    const std::string& more = "TENURA_FLASH_FAULT=") const
    {
        return RunProgram({"TENURA_DISC=" TENURA_SAMPLE_DISC, "TENURA_LOCKSTEP=1", "TENURA_HEADLESS=1",
                           "TENURA_NO_DRAW=1", "TENURA_FRAMES=" + std::to_string(frames),
                           "TENURA_SEATS=easy,medium,hard,human", "TENURA_SEED=3",
                           "TENURA_INPUT=" + (m_Work / input).string(), "TENURA_TRACE=flash,profile,game",
                           "TENURA_FLASH=" + flash.string(), more});
    }
    // The profile image a run left in the save, read as the game reads it.
    static bool ReadProfile(const fs::path& flash, TenuraProfileManager& profiles)
    {
        const std::vector<u8> file = Bytes(flash / kSave);
        if (file.size() < kImageAt + TenuraProfileManager::kBodySize)
            return false;
        return profiles.Deserialise(
            std::span<const u8>(file.data() + kImageAt, TenuraProfileManager::kBodySize));
    }
    // The save with another profile image, its container signed again.
    static void WriteProfile(const fs::path& flash, const std::vector<u8>& image)
    {
        std::vector<u8> file = Bytes(flash / kSave);
        ASSERT_GE(file.size(), kImageAt + image.size());
        std::copy(image.begin(), image.end(), file.begin() + kImageAt);
        VrelmcIface::FileHeader header;
        ASSERT_TRUE(header.Read(std::span<const u8>(file.data() + kPrefix, VrelmcIface::kFileHeaderSize)));
        header.mUserBodySignature = VrelmcUtils::Crc32(image.data(), static_cast<int>(image.size()));
        header.Sign();
        u8 bytes[VrelmcIface::kFileHeaderSize];
        header.Write(bytes);
        std::copy(std::begin(bytes), std::end(bytes), file.begin() + kPrefix);
        std::ofstream(flash / kSave, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    fs::path m_Work;
};

TEST_F(ProfileAcrossRuns, TheNextRunStartsFromTheProfileTheLastRunSaved)
{
    // The first run saves at its first round's start and a minute of play
    // later; the person holds a property by then.
    const fs::path first = m_Work / "first";
    const ProgramRun a = Play(first, kFrames);
    ASSERT_EQ(a.status, 0) << a.output;
    // The rounds' saves in play are a minute of play apart at the least.
    const std::vector<double> commits = CommitTimesInPlay(a.output);
    std::string shown;
    for (double t : commits)
        shown += " " + std::to_string(t);
    ASSERT_GE(commits.size(), 2u) << a.output;
    for (std::size_t i = 1; i < commits.size(); ++i)
        EXPECT_GE(commits[i] - commits[i - 1], 60.0) << "commits at" << shown;
    TenuraProfileManager saved;
    ASSERT_TRUE(ReadProfile(first, saved)) << a.output;
    cTenuraProfile& before = *saved.GetSlot();
    ASSERT_GT(before.mTotalProperties, 0u);
    ASSERT_TRUE(before.mClassicGameSlot.GetSaveDataIndexed(0)->m_InUse) << "the game is kept";

    // The second run goes back from the saved-games menu and plays the same
    // game anew from the saved profile (in the next free place): its saves add
    // the same amounts to the totals it read.
    const fs::path second = m_Work / "second";
    fs::copy(first, second, fs::copy_options::recursive);
    const ProgramRun b = Play(second, kFrames, "back.txt");
    EXPECT_EQ(CountOf(b.output, "saved-game BackButtonPressed"), 1) << b.output;
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(CountOf(b.output, "(2 buttons)"), 0) << "no question" << b.output;
    TenuraProfileManager resumed;
    ASSERT_TRUE(ReadProfile(second, resumed)) << b.output;
    const cTenuraProfile& after = *resumed.GetSlot();
    EXPECT_EQ(after.mTotalProperties, 2 * before.mTotalProperties);
    EXPECT_EQ(after.mMostProperties, before.mMostProperties);
    EXPECT_EQ(after.mTotalPassedGo, 2 * before.mTotalPassedGo);
    EXPECT_EQ(after.mTenuraMoney, before.mTenuraMoney);
    EXPECT_EQ(after.mTenuraMoneyMux, before.mTenuraMoneyMux);
    EXPECT_TRUE(after.mClassicGameSlot.GetSaveDataIndexed(0)->m_InUse) << "the first run's game is kept";
    EXPECT_TRUE(after.mClassicGameSlot.GetSaveDataIndexed(1)->m_InUse) << "the new game is saved beside it";
}

// A flash memory with no free blocks: the start's check tells the player and
// the game goes on without a save; nothing is written and the game plays on.
TEST_F(ProfileAcrossRuns, AFlashWithNoFreeBlocksSavesNothingAndSaysSo)
{
    const fs::path flash = m_Work / "nospace";
    const ProgramRun a = Play(flash, kFrames, "person.txt", "TENURA_FLASH_FAULT=full");
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_GE(CountOf(a.output, "storage: system popup"), 1) << a.output;
    EXPECT_EQ(CountOf(a.output, "trace flash: commit"), 0) << a.output;
    EXPECT_FALSE(fs::exists(flash / kSave));
    EXPECT_GE(CountOf(a.output, "auction-screen open"), 1) << "the game plays on" << a.output;
}

// A game saved mid-play in one run (ended by TENURA_FRAMES) is offered by the
// next run's saved-games menu; the person's first press picks it and the game
// goes on from the saved round with the saved seats, money, squares, owners,
// buildings and card decks.
TEST_F(ProfileAcrossRuns, AGameSavedInOneRunIsResumedInTheNextByAPress)
{
    const fs::path first = m_Work / "first";
    const ProgramRun a = Play(first, kFrames);
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_EQ(CountOf(a.output, "saved-game BackButtonPressed"), 1) << "an empty menu goes back at once";
    TenuraProfileManager saved;
    ASSERT_TRUE(ReadProfile(first, saved)) << a.output;
    const Tenz::cTQBoardSaveData& record = *saved.GetSlot()->mClassicGameSlot.GetSaveDataIndexed(0);
    ASSERT_TRUE(record.m_InUse);
    ASSERT_EQ(record.m_NumberPlayers, 4);
    ASSERT_GT(record.m_CurrentTurnIdx, 0) << "saved past the first round";
    EXPECT_EQ(
        std::vector<s32>(std::begin(record.m_OriginalPlayerTypes), std::end(record.m_OriginalPlayerTypes)),
        (std::vector<s32>{1, 2, 3, 0}));

    const fs::path second = m_Work / "second";
    fs::copy(first, second, fs::copy_options::recursive);
    const ProgramRun b = Play(second, 1500);
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(
        CountOf(b.output, "saved-game SetSaveData 0 turn " + std::to_string(record.m_CurrentTurnIdx + 1)), 1)
        << b.output;
    EXPECT_EQ(CountOf(b.output, "saved-game SaveSlotSelected 0"), 1) << b.output;
    std::string money;
    for (const Tenz::cTQBoardSaveData::cPlayerInfo& player : record.m_pPlayers)
        money += (money.empty() ? "" : " ") + std::to_string(player.m_Money);
    const std::string resumed =
        "game: resumed saved game 0 at round " + std::to_string(record.m_CurrentTurnIdx) + ", player " +
        std::to_string(record.m_CurrentPlayerIdx) +
        " to play; seats computer computer computer person; money " + money + "; properties " +
        Owned(record) + "; card decks at " + std::to_string(record.m_SkellanCardDeck.m_Head) + " and " +
        std::to_string(record.m_TolvaneChestCardDeck.m_Head) + "\n";
    EXPECT_EQ(CountOf(b.output, resumed), 1) << resumed << b.output;
    // The tokens stand where the saved game left them as it goes on.
    const std::size_t at = b.output.find("game: resumed");
    EXPECT_LT(at, b.output.find("game: in play"));
    for (u32 seat = 0; seat < 4; ++seat)
    {
        const std::string token = "scene token player " + std::to_string(seat) + " tile ";
        const std::size_t placed = b.output.find(token, at);
        ASSERT_NE(placed, std::string::npos) << seat << b.output;
        EXPECT_EQ(std::atoi(b.output.c_str() + placed + token.size()),
                  record.m_pPlayers[seat].m_CurrentTileIdx)
            << seat;
    }
}

// With all three places holding saved games, going back from the menu plays a
// new game that saves nothing over them (its statistics are still saved).
TEST_F(ProfileAcrossRuns, ANewGameWithEveryPlaceTakenLeavesTheSavedGamesAsTheyWere)
{
    const fs::path flash = m_Work / "full";
    const ProgramRun a = Play(flash, 2000);
    ASSERT_EQ(a.status, 0) << a.output;
    TenuraProfileManager profiles;
    ASSERT_TRUE(ReadProfile(flash, profiles)) << a.output;
    cTenuraProfile::ClassicGameSlot& slot = profiles.GetSlot()->mClassicGameSlot;
    ASSERT_TRUE(slot.GetSaveDataIndexed(0)->m_InUse);
    // Three saved games, each told apart from the game the next run plays.
    for (s32 i = 0; i < 3; ++i)
    {
        *slot.GetSaveDataIndexed(i) = *slot.GetSaveDataIndexed(0);
        slot.GetSaveDataIndexed(i)->m_GameTime += 1000 * (i + 1);
        slot.GetSaveDataIndexed(i)->m_pPlayers[0].m_Money += i + 1;
    }
    std::vector<u8> body(TenuraProfileManager::kBodySize);
    profiles.Serialise(std::span<u8, TenuraProfileManager::kBodySize>(body.data(), body.size()));
    WriteProfile(flash, body);

    const ProgramRun b = Play(flash, 2000, "back.txt");
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(CountOf(b.output, "saved-game BackButtonPressed"), 1) << b.output;
    EXPECT_GE(CountOf(b.output, std::string("trace flash: commit ") + kSave), 1)
        << "the statistics are saved" << b.output;
    TenuraProfileManager after;
    ASSERT_TRUE(ReadProfile(flash, after)) << b.output;
    for (s32 i = 0; i < 3; ++i)
    {
        const Tenz::cTQBoardSaveData& kept = *after.GetSlot()->mClassicGameSlot.GetSaveDataIndexed(i);
        EXPECT_TRUE(kept.m_InUse) << i;
        EXPECT_EQ(kept.m_GameTime, slot.GetSaveDataIndexed(i)->m_GameTime) << i;
        EXPECT_EQ(kept.m_pPlayers[0].m_Money, slot.GetSaveDataIndexed(i)->m_pPlayers[0].m_Money) << i;
    }
}

// A damaged save: one byte of the saved image changed, or the file cut short
// inside its first sector. The library finds the save damaged and asks; with
// nobody to ask the program answers "delete", and the run starts from the
// default profile and saves it at once, which the next run reads without a
// question.
TEST_F(ProfileAcrossRuns, ADamagedFileIsReplacedByTheDefaultProfileTheNextRunReads)
{
    // Past the first round's save.
    const fs::path sound = m_Work / "sound";
    const ProgramRun a = Play(sound, 2000);
    ASSERT_EQ(a.status, 0) << a.output;
    const std::vector<u8> saved = Bytes(sound / kSave);
    ASSERT_GE(saved.size(), kImageAt + TenuraProfileManager::kBodySize);
    const struct
    {
        const char* name;
        void (*damage)(std::vector<u8>& file);
    } cases[] = {
        {"a byte of the image flipped", [](std::vector<u8>& file) { file[kImageAt + 4000] ^= 0x20; }},
        {"cut to 1,000 bytes", [](std::vector<u8>& file) { file.resize(1000); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path flash = m_Work / (std::string("damaged-") + std::to_string(&c - cases));
        fs::copy(sound, flash, fs::copy_options::recursive);
        std::vector<u8> file = saved;
        c.damage(file);
        std::ofstream(flash / kSave, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // Short of the first round: only the start saves (the delete and the
        // save take the library's notices, about 6.4 s).
        const ProgramRun b = Play(flash, 600);
        ASSERT_EQ(b.status, 0) << b.output;
        // The lines say what was asked and answered, though the disc has no words for it.
        EXPECT_EQ(
            CountOf(b.output, "storage: no popup screen asks LC_FILE_CORRUPT: answered LC_DELETE_FILE\n"), 1)
            << b.output;
        EXPECT_EQ(CountOf(b.output, std::string("trace flash: commit ") + kSave), 1) << b.output;
        EXPECT_NE(Bytes(flash / kSave), file);
        TenuraProfileManager profile;
        ASSERT_TRUE(ReadProfile(flash, profile)) << b.output;
        EXPECT_EQ(profile.GetSlot()->mTotalProperties, 0u) << "the defaults";

        const ProgramRun next = Play(flash, 300);
        ASSERT_EQ(next.status, 0) << next.output;
        EXPECT_EQ(CountOf(next.output, "(2 buttons)"), 0) << "no question" << next.output;
        EXPECT_EQ(CountOf(next.output, "trace flash: commit"), 0) << next.output;
    }
}

// A flash memory short of the system's own space: the start's check asks to
// go on without saving or to return to the system menu. With nobody to ask the
// program goes on: the run plays past its first round and writes nothing.
TEST_F(ProfileAcrossRuns, AFlashShortOfSystemSpaceStartsPlayAndWritesNothing)
{
    const fs::path flash = m_Work / "short";
    fs::create_directories(flash);
    // Past the system's blocks, sparse on the host.
    std::ofstream(flash / "BIGFILE").close();
    fs::resize_file(flash / "BIGFILE", 140u << 20);
    const ProgramRun run = Play(flash, 2000);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "storage: no popup screen asks"), 1) << run.output;
    EXPECT_EQ(CountOf(run.output, "game: in play"), 1) << run.output;
    EXPECT_EQ(CountOf(run.output, "trace flash: commit"), 0) << run.output;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(flash))
        if (entry.path().filename().string()[0] != '.')
            files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"BIGFILE"});
}

// A flash memory that fails: the start's save check holds the game back no
// longer than a sound flash's does, and a sound save the check cannot read is
// neither replaced nor asked about.
TEST_F(ProfileAcrossRuns, AFailingFlashHoldsTheStartNoLongerAndKeepsTheSave)
{
    const fs::path sound = m_Work / "sound";
    ASSERT_EQ(Play(sound, 300).status, 0);
    const std::vector<u8> save = Bytes(sound / kSave);
    ASSERT_FALSE(save.empty());
    const struct
    {
        const char* fault;
        bool withSave;
    } cases[] = {{"missing", false}, {"write-fail@100", false}, {"damaged", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        const fs::path flash = m_Work / (std::string("fault-") + c.fault);
        if (c.withSave)
            fs::copy(sound, flash, fs::copy_options::recursive);
        const ProgramRun run = Play(flash, 700, "person.txt", std::string("TENURA_FLASH_FAULT=") + c.fault);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(CountOf(run.output, "game: in play"), 1) << run.output;
        if (c.withSave)
        {
            EXPECT_EQ(CountOf(run.output, "T_ALL_ContinueWithoutSaving"), 0)
                << "no new profile" << run.output;
            EXPECT_EQ(CountOf(run.output, "this run saves nothing"), 1) << run.output;
            EXPECT_EQ(Bytes(flash / kSave), save);
        }
    }
}

} // namespace
