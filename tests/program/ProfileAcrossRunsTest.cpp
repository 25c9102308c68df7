// The profile on the flash memory across runs of the program on the sample
// disc: a run that plays (a scripted person and three computers, in lockstep)
// saves the profile as its rounds begin, and the next run on the same flash
// memory starts from that profile, so its statistics go on from the saved
// ones. A damaged file costs the profile, not the run, and is kept.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/state/TenuraProfileManager.h"
#include "tests/program/ProgramRun.h"

namespace
{

namespace fs = std::filesystem;
// Long enough for the first round's save and the one a minute of play later.
constexpr u32 kFrames = 6000;
using ProgramRuns::CountOf;
using ProgramRuns::ProgramRun;
using ProgramRuns::RunProgram;

std::vector<u8> Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    }
    void TearDown() override { fs::remove_all(m_Work); }

    // The program on the sample disc for that many retraces, with that flash
    // memory folder.
    ProgramRun Play(const fs::path& flash, u32 frames) const
    {
        return RunProgram({"TENURA_DISC=" TENURA_SAMPLE_DISC, "TENURA_LOCKSTEP=1", "TENURA_HEADLESS=1",
                           "TENURA_NO_DRAW=1", "TENURA_FRAMES=" + std::to_string(frames),
                           "TENURA_SEATS=easy,medium,hard,human", "TENURA_SEED=3",
                           "TENURA_INPUT=" + (m_Work / "person.txt").string(), "TENURA_TRACE=flash,profile",
                           "TENURA_FLASH=" + flash.string()});
    }
    // The profile body a run left in the folder, read as the game reads it.
    static bool ReadProfile(const fs::path& flash, TenuraProfileManager& profiles)
    {
        const std::vector<u8> body = Bytes(flash / "profile.tqsd");
        return profiles.Deserialise(std::span<const u8>(body.data(), body.size()));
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
    EXPECT_GE(CountOf(a.output, "trace flash: commit profile.tqsd"), 2) << a.output;
    TenuraProfileManager saved;
    ASSERT_TRUE(ReadProfile(first, saved)) << a.output;
    cTenuraProfile& before = *saved.GetSlot();
    ASSERT_GT(before.mTotalProperties, 0u);
    EXPECT_FALSE(before.mClassicGameSlot.GetSaveData()->m_InUse) << "auto-save is off: no game is kept";

    // The second run plays the same game from the saved profile: its saves add
    // the same amounts to the totals it read.
    const fs::path second = m_Work / "second";
    fs::copy(first, second, fs::copy_options::recursive);
    const ProgramRun b = Play(second, kFrames);
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(b.output.find("profile: "), std::string::npos) << b.output;
    TenuraProfileManager resumed;
    ASSERT_TRUE(ReadProfile(second, resumed)) << b.output;
    const cTenuraProfile& after = *resumed.GetSlot();
    EXPECT_EQ(after.mTotalProperties, 2 * before.mTotalProperties);
    EXPECT_EQ(after.mMostProperties, before.mMostProperties);
    EXPECT_EQ(after.mTotalPassedGo, 2 * before.mTotalPassedGo);
    EXPECT_EQ(after.mTenuraMoney, before.mTenuraMoney);
    EXPECT_EQ(after.mTenuraMoneyMux, before.mTenuraMoneyMux);
}

// One byte of the saved file changed: the run starts from the default profile
// with one line naming the file, and leaves the file as it was until a save.
TEST_F(ProfileAcrossRuns, ADamagedFileCostsTheProfileAndIsKept)
{
    // Past the first round's save.
    const fs::path flash = m_Work / "damaged";
    const ProgramRun a = Play(flash, 2000);
    ASSERT_EQ(a.status, 0) << a.output;
    std::vector<u8> body = Bytes(flash / "profile.tqsd");
    ASSERT_EQ(body.size(), TenuraProfileManager::kBodySize);
    body[4000] ^= 0x20;
    std::ofstream(flash / "profile.tqsd", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    // Short of the first round: nothing is saved.
    const ProgramRun b = Play(flash, 300);
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(CountOf(b.output, "profile: profile.tqsd is damaged"), 1) << b.output;
    EXPECT_EQ(Bytes(flash / "profile.tqsd"), body);
    EXPECT_FALSE(fs::exists(flash / "profile.bad"));
}

} // namespace
