// The profile's save/load task over the simulated flash: the body through the
// hooks into "profile.tqsd", the boot read of a missing, good or refused file,
// and the refused file kept as "profile.bad" by the first save.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "storage/ProfileSaveTask.h"
#include "tests/platform/nand/TestFlash.h"

namespace
{

using StorageTasks::sProfileBodyHooks;
using StorageTasks::Task_SaveLoad;

// The profile as the hooks see it: its body's bytes, whether a body read is
// refused, and the valid flag.
struct Profile
{
    std::vector<u8> body = std::vector<u8>(sProfileBodyHooks::kBodySize, 0);
    bool refuse = false;
    bool valid = false;
    u32 reads = 0;
    u32 stops = 0;
};
Profile g_Profile;

struct ProfileSaveTask : ::testing::Test
{
    ProfileSaveTask()
    {
        g_Profile = Profile();
        Task_SaveLoad::Reset();
        sProfileBodyHooks hooks;
        hooks.m_Serialise = [](u8* body) { std::copy(g_Profile.body.begin(), g_Profile.body.end(), body); };
        hooks.m_Deserialise = [](const u8* body, u32 size)
        {
            ++g_Profile.reads;
            if (g_Profile.refuse || size != sProfileBodyHooks::kBodySize)
                return false;
            g_Profile.body.assign(body, body + size);
            return true;
        };
        hooks.m_SetProfileValid = [] { g_Profile.valid = true; };
        hooks.m_StopSaving = [] { ++g_Profile.stops; };
        Task_SaveLoad::SetHooks(hooks);
        Task_SaveLoad::SetEnabled(true);
    }
    ~ProfileSaveTask() override
    {
        Task_SaveLoad::SetEnabled(false);
        Task_SaveLoad::Reset();
    }
    static std::vector<u8> Body(u8 fill) { return std::vector<u8>(sProfileBodyHooks::kBodySize, fill); }

    TestFlash flash;
};

TEST_F(ProfileSaveTask, ASavedBodyIsReadBackAtTheNextBoot)
{
    g_Profile.body = Body(0x5a);
    ASSERT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(0x5a));
    EXPECT_EQ(Task_SaveLoad::GetSavesWritten(), 1u);

    flash.Restart();
    g_Profile.body = Body(0);
    EXPECT_TRUE(Task_SaveLoad::BootRead());
    EXPECT_EQ(g_Profile.body, Body(0x5a));
    EXPECT_TRUE(g_Profile.valid);
    // A manual load reads the file again.
    g_Profile.body = Body(1);
    EXPECT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_MANUAL_LOAD));
    EXPECT_EQ(g_Profile.body, Body(0x5a));
}

TEST_F(ProfileSaveTask, WithoutAFileTheProfileIsNewAndValid)
{
    EXPECT_TRUE(Task_SaveLoad::BootRead());
    EXPECT_EQ(g_Profile.reads, 0u) << "nothing to read";
    EXPECT_TRUE(g_Profile.valid);
    EXPECT_FALSE(flash.Has("profile.bad"));
}

// A refused body: the defaults stay, one line says why, the file stays as it
// is until the first save keeps it as profile.bad; later saves keep no more.
TEST_F(ProfileSaveTask, ARefusedFileIsKeptAsTheBadOneByTheFirstSave)
{
    const std::vector<u8> damaged = Body(0x77);
    flash.Put("profile.tqsd", damaged);
    g_Profile.refuse = true;
    g_Profile.body = Body(3);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Task_SaveLoad::BootRead());
    const std::string line = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(line.find("profile: profile.tqsd is damaged"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_EQ(g_Profile.body, Body(3)) << "the defaults stay";
    EXPECT_TRUE(g_Profile.valid) << "as the damaged-save message's continue";
    EXPECT_EQ(flash.Get("profile.tqsd"), damaged);
    EXPECT_FALSE(flash.Has("profile.bad"));

    ASSERT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
    EXPECT_EQ(flash.Get("profile.bad"), damaged);
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(3));
    g_Profile.body = Body(4);
    ASSERT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
    EXPECT_EQ(flash.Get("profile.bad"), damaged) << "kept once";
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(4));
}

// A copy of the refused file that cannot be written (no room for a new file)
// never holds the profile back: it is tried again only while the refused
// bytes are still there, and the new profile goes over them.
TEST_F(ProfileSaveTask, ARefusedFileThatCannotBeKeptDoesNotStopTheSave)
{
    const std::vector<u8> damaged = Body(0x77);
    flash.Put("profile.tqsd", damaged);
    g_Profile.refuse = true;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Task_SaveLoad::BootRead());
    ::testing::internal::GetCapturedStderr();
    auto save = [](u8 fill, bool profileWriteFails)
    {
        g_Profile.body = Body(fill);
        NANDTestFailCall(NANDCall::Create, 1, NAND_RESULT_NO_SPACE); // the copy's new file
        if (profileWriteFails)
            NANDTestFailCall(NANDCall::Write, 1, NAND_RESULT_NO_SPACE);
        ::testing::internal::CaptureStderr();
        const bool saved = Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
        const std::string lines = ::testing::internal::GetCapturedStderr();
        NANDTestClearFaults();
        return std::make_pair(saved, lines);
    };

    // Neither written: the refused bytes stay, so the copy is still owed.
    auto [saved, lines] = save(1, true);
    EXPECT_FALSE(saved);
    EXPECT_NE(lines.find("refused profile.tqsd could not be kept as profile.bad"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("could not be written"), std::string::npos) << lines;
    EXPECT_EQ(flash.Get("profile.tqsd"), damaged);

    std::tie(saved, lines) = save(2, false);
    EXPECT_TRUE(saved);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(2));
    EXPECT_FALSE(flash.Has("profile.bad"));

    // The refused bytes are gone: no later save tries to keep them.
    std::tie(saved, lines) = save(3, false);
    EXPECT_TRUE(saved);
    EXPECT_EQ(lines, "");
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(3));
    EXPECT_FALSE(flash.Has("profile.bad"));
    EXPECT_EQ(Task_SaveLoad::GetSavesWritten(), 2u);
}

// The copy is the refused file whole, however much longer than a body it is;
// one the save cannot read back says so; either way the new profile replaces
// the longer file whole, so the next boot reads it.
TEST_F(ProfileSaveTask, TheKeptCopyIsTheWholeRefusedFileOrALine)
{
    for (const bool readFails : {false, true})
    {
        SCOPED_TRACE(readFails ? "read fails at the save" : "read back whole");
        std::vector<u8> longer(sProfileBodyHooks::kBodySize + 5000);
        for (std::size_t i = 0; i < longer.size(); ++i)
            longer[i] = static_cast<u8>(i * 7 + 1);
        flash.Put("profile.tqsd", longer);
        (void)NANDDelete("profile.bad");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Task_SaveLoad::BootRead()) << "refused as too long";
        ::testing::internal::GetCapturedStderr();

        g_Profile.body = Body(5);
        if (readFails)
            NANDTestFailCall(NANDCall::Read, 1, NAND_RESULT_CORRUPT);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
        const std::string lines = ::testing::internal::GetCapturedStderr();
        NANDTestClearFaults();
        EXPECT_EQ(flash.Get("profile.tqsd"), Body(5)) << "no tail of the longer file left";
        if (readFails)
        {
            EXPECT_NE(lines.find("could not be kept as profile.bad"), std::string::npos) << lines;
            EXPECT_FALSE(flash.Has("profile.bad"));
        }
        else
        {
            EXPECT_EQ(lines, "");
            EXPECT_EQ(flash.Get("profile.bad"), longer);
        }
        flash.Restart();
        EXPECT_TRUE(Task_SaveLoad::BootRead()) << "the new profile is read back";
    }
}

// The old file stays whatever it is, a saved body or a longer file, when a
// write fails or the flash cannot give the file's length; the next save is
// made. Before, a save without the length went over a longer file without
// emptying it first, kept the old tail and answered true with a file every
// later boot refused.
TEST_F(ProfileSaveTask, AFailedWriteKeepsTheOldFile)
{
    static const struct
    {
        const char* name;
        const char* setting; // TENURA_FLASH_FAULT, or none
        bool noLength;
    } faults[] = {{"a write fails", "write-fail@1000", false}, {"no length", nullptr, true}};
    for (const auto& fault : faults)
    {
        for (const bool longer : {false, true})
        {
            SCOPED_TRACE(::testing::Message()
                         << fault.name << (longer ? ", a longer file" : ", a saved body"));
            std::vector<u8> old = Body(1);
            if (longer)
                old.assign(30000, 7);
            flash.Put("profile.tqsd", old);
            if (fault.setting != nullptr)
                setenv("TENURA_FLASH_FAULT", fault.setting, 1);
            flash.Restart();
            if (fault.noLength)
                NANDTestFailCall(NANDCall::GetLength, 1, NAND_RESULT_HOST);
            g_Profile.body = Body(2);
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
            const std::string lines = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(lines.find("could not be written"), std::string::npos) << lines;
            unsetenv("TENURA_FLASH_FAULT");
            flash.Restart();
            EXPECT_EQ(flash.Get("profile.tqsd"), old);
            EXPECT_TRUE(flash.Sim().Names(".trash").empty());
            EXPECT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE))
                << "the next save is made";
            flash.Restart();
            g_Profile.body = Body(0);
            EXPECT_TRUE(Task_SaveLoad::BootRead());
            EXPECT_EQ(g_Profile.body, Body(2));
        }
    }
}

// With no free blocks the first save writes nothing and switches saving off
// for the profile, with one line; a save over the file it already has needs
// no new block and is written. A smaller home limit counts the same way.
TEST_F(ProfileSaveTask, ASaveTheFlashHasNoRoomForWritesNothingAndStopsSaving)
{
    setenv("TENURA_FLASH_FAULT", "full", 1);
    flash.Restart();
    g_Profile.body = Body(1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_NEW_PROFILE));
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("profile: the flash has no room for profile.tqsd; saving is off for this profile\n"),
              std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("could not be written"), std::string::npos) << lines;
    EXPECT_EQ(g_Profile.stops, 1u);
    EXPECT_FALSE(flash.Has("profile.tqsd"));
    EXPECT_EQ(Task_SaveLoad::GetSavesWritten(), 0u);

    unsetenv("TENURA_FLASH_FAULT");
    flash.Restart();
    ASSERT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
    setenv("TENURA_FLASH_FAULT", "full", 1);
    flash.Restart();
    g_Profile.body = Body(2);
    EXPECT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE)) << "the file's own blocks";
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(2));
    EXPECT_EQ(g_Profile.stops, 1u);
    // Over a longer file the save is written anew within the file's blocks.
    static_assert(sProfileBodyHooks::kBodySize < 30000 && sProfileBodyHooks::kBodySize > 16384,
                  "the longer file and the save hold two blocks each");
    flash.Put("profile.tqsd", std::vector<u8>(30000, 7));
    g_Profile.body = Body(3);
    EXPECT_TRUE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE))
        << "a shorter save over a longer file";
    EXPECT_EQ(flash.Get("profile.tqsd"), Body(3));
    EXPECT_EQ(g_Profile.stops, 1u);

    unsetenv("TENURA_FLASH_FAULT");
    flash.Restart();
    ASSERT_EQ(NANDDelete("profile.tqsd"), NAND_RESULT_OK);
    NANDQuotas quotas;
    quotas.homeBlocks = 1;
    NANDTestSetQuotas(quotas);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE))
        << "two blocks over a limit of one";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no room"), std::string::npos);
    EXPECT_EQ(g_Profile.stops, 2u);
    EXPECT_FALSE(flash.Has("profile.tqsd"));
}

// A first save whose open fails after its create leaves no name behind. The
// name left made the next save take the file for there: with no file slot
// free it skipped the room check for the file and wrote past the limit.
TEST_F(ProfileSaveTask, AFirstSaveWhoseOpenFailsLeavesNoNameBehind)
{
    NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_HOST);
    g_Profile.body = Body(1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be written"), std::string::npos);
    NANDStatus status{};
    EXPECT_EQ(NANDGetStatus("profile.tqsd", &status), NAND_RESULT_NO_FILE);

    NANDQuotas quotas;
    quotas.homeFiles = 0;
    NANDTestSetQuotas(quotas);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE)) << "no file slot is free";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no room"), std::string::npos);
    EXPECT_EQ(g_Profile.stops, 1u);
    EXPECT_FALSE(flash.Has("profile.tqsd"));
}

TEST_F(ProfileSaveTask, DisabledOrWithoutHooksItDoesNothing)
{
    Task_SaveLoad::SetEnabled(false);
    EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE));
    EXPECT_FALSE(Task_SaveLoad::BootRead());
    Task_SaveLoad::SetEnabled(true);
    Task_SaveLoad::SetHooks(sProfileBodyHooks{});
    EXPECT_FALSE(Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_MANUAL_SAVE));
    EXPECT_FALSE(flash.Has("profile.tqsd"));
    EXPECT_FALSE(g_Profile.valid);
    EXPECT_EQ(Task_SaveLoad::GetActivations(), 2u) << "each call counts";
}

} // namespace
