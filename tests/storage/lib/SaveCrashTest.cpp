// A save cut short at any point leaves the old save or the new one, never a
// mix: the power cut after each flash operation and at every byte written (the
// simulated storage), a short write at every byte (write-fail@N), and the
// process ended mid-save on the host (power-cut@N).
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/storage/lib/DriverFixture.h"
#include "tests/storage/lib/SaveFixture.h"

namespace
{

using namespace Vrelmc;
using SaveFixture::LoadOutcome;

const std::vector<u8>& OldSave()
{
    static const std::vector<u8> s_File =
        SaveFixture::Container(SaveFixture::Pattern(56, 11), SaveFixture::Pattern(24576, 12));
    return s_File;
}

const std::vector<u8>& NewSave()
{
    static const std::vector<u8> s_File =
        SaveFixture::Container(SaveFixture::Pattern(56, 21), SaveFixture::Pattern(24576, 22));
    return s_File;
}

enum class Found
{
    Old,
    New,
    Absent,
    Other,
};

Found WhatStands(DriverFixture& f)
{
    std::vector<u8> bytes;
    if (!f.flash.Get("VORLAINE0", bytes))
        return Found::Absent;
    if (bytes == OldSave() && f.LoadSave().outcome == LoadOutcome::Loaded)
        return Found::Old;
    if (bytes == NewSave() && f.LoadSave().outcome == LoadOutcome::Loaded)
        return Found::New;
    return Found::Other;
}

struct Cut
{
    bool firstSave;
    u64 keep; // unsynced bytes the storage kept
};

// One save with the power going at the point the arm function sets.
template <class Arm> Found SaveAndCut(const Cut& cut, Arm arm)
{
    DriverFixture f;
    if (!cut.firstSave)
        f.flash.Put("VORLAINE0", OldSave());
    arm(f.flash.Sim());
    SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave());
    f.Reboot(cut.keep);
    return WhatStands(f);
}

// The operations and bytes a whole save takes.
void MeasureSave(bool firstSave, u64& operations, u64& bytes)
{
    DriverFixture f;
    if (!firstSave)
        f.flash.Put("VORLAINE0", OldSave());
    const u64 ops0 = f.flash.Sim().Operations();
    const u64 bytes0 = f.flash.Sim().BytesWritten();
    ASSERT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave()), CR_SUCCESS);
    operations = f.flash.Sim().Operations() - ops0;
    bytes = f.flash.Sim().BytesWritten() - bytes0;
}

class PowerCut : public ::testing::TestWithParam<Cut>
{
};

TEST_P(PowerCut, AfterEveryOperationTheOldOrTheNewSaveStands)
{
    const Cut cut = GetParam();
    u64 operations = 0, bytes = 0;
    MeasureSave(cut.firstSave, operations, bytes);
    ASSERT_GT(operations, 10u);
    bool sawNew = false;
    for (u64 k = 0; k <= operations; ++k)
    {
        const Found found = SaveAndCut(cut, [k](NANDHost::SimFileOps& sim) { sim.CutAfterOperations(k); });
        const Found before = cut.firstSave ? Found::Absent : Found::Old;
        ASSERT_TRUE(found == before || found == Found::New) << "cut after operation " << k;
        ASSERT_FALSE(sawNew && found != Found::New) << "a commit once durable stays: operation " << k;
        sawNew = sawNew || found == Found::New;
    }
    EXPECT_TRUE(sawNew) << "the whole save stands";
}

// Over a longer file (a larger or damaged old save) the save is written anew,
// and a cut after any operation still finds the old file whole or the new save.
TEST(LongerFileCut, AfterEveryOperationTheOldFileOrTheNewSaveStands)
{
    std::vector<u8> longer = OldSave();
    longer.resize(49152, 0x5A);
    for (const u64 keep : {u64{0}, NANDHost::SimFileOps::kKeepAll})
    {
        bool sawNew = false;
        u64 operations = 0;
        for (u64 k = 0;; ++k)
        {
            DriverFixture f;
            f.flash.Put("VORLAINE0", longer);
            f.flash.Sim().CutAfterOperations(k);
            SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave());
            const bool cut = f.flash.Sim().IsPowerCut();
            f.Reboot(keep);
            std::vector<u8> bytes;
            ASSERT_TRUE(f.flash.Get("VORLAINE0", bytes)) << "cut after operation " << k;
            const bool isNew = bytes == NewSave() && f.LoadSave().outcome == LoadOutcome::Loaded;
            ASSERT_TRUE(isNew || bytes == longer) << "cut after operation " << k;
            ASSERT_FALSE(sawNew && !isNew) << "a commit once durable stays: operation " << k;
            sawNew = sawNew || isNew;
            if (!cut)
            {
                operations = k;
                break;
            }
        }
        EXPECT_GT(operations, 10u);
        EXPECT_TRUE(sawNew) << "the whole save stands";
    }
}

// The byte offsets, among bytes written by a save, at which a cut is tried:
// the edges of every write and of every sector (each +-1) and every stride-th
// byte; a stride of 1 tries every byte.
std::vector<u64> CutPoints(bool firstSave, u64 stride)
{
    DriverFixture f;
    if (!firstSave)
        f.flash.Put("VORLAINE0", OldSave());
    f.flash.Sim().ClearWrites();
    SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave());
    std::set<u64> points;
    u64 at = 0;
    for (const auto& write : f.flash.Sim().Writes())
    {
        for (const u64 edge : {at, at + write.length})
        {
            for (const u64 p : {edge - 1, edge, edge + 1})
                points.insert(p);
        }
        at += write.length;
    }
    for (u64 n = 0; n < at; n += stride)
        points.insert(n);
    for (u64 n = 16384; n < at; n += 16384)
        for (const u64 p : {n - 1, n, n + 1})
            points.insert(p);
    std::erase_if(points, [at](u64 p) { return p >= at; });
    return {points.begin(), points.end()};
}

void CutAtBytes(const Cut& cut, u64 stride)
{
    const std::vector<u64> points = CutPoints(cut.firstSave, stride);
    for (const u64 n : points)
    {
        const Found found = SaveAndCut(cut, [n](NANDHost::SimFileOps& sim) { sim.CutAtWrittenByte(n); });
        ASSERT_EQ(found, cut.firstSave ? Found::Absent : Found::Old) << "cut at byte " << n;
    }
}

TEST_P(PowerCut, EveryByteASaveWritesGoesToItsStagedFile)
{
    const Cut cut = GetParam();
    DriverFixture f;
    if (!cut.firstSave)
        f.flash.Put("VORLAINE0", OldSave());
    f.flash.Sim().ClearWrites();
    ASSERT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave()), CR_SUCCESS);
    u64 bytes = 0;
    for (const auto& write : f.flash.Sim().Writes())
    {
        EXPECT_EQ(write.path.rfind(".staging/VORLAINE0.", 0), 0u) << write.path;
        bytes += write.length;
    }
    EXPECT_EQ(bytes, cut.firstSave ? 32768u : 65536u) << "the old file's copy and two sectors";
}

TEST_P(PowerCut, AtTheEdgesAndEveryKilobyteTheOldSaveStands)
{
    CutAtBytes(GetParam(), 1024);
}

// Every single byte: minutes under the sanitizers, so run by hand
// (--gtest_also_run_disabled_tests).
TEST_P(PowerCut, DISABLED_AtEveryByteTheOldSaveStands)
{
    CutAtBytes(GetParam(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PowerCut,
                         ::testing::Values(Cut{false, 0}, Cut{false, NANDHost::SimFileOps::kKeepAll},
                                           Cut{false, 20000}, Cut{true, 0},
                                           Cut{true, NANDHost::SimFileOps::kKeepAll}));

void ShortWriteAt(u32 stride)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", OldSave());
    std::set<u32> points;
    for (u32 n = 0; n < 32768; n += stride)
        points.insert(n);
    for (const u32 edge : {0u, 16384u, 32768u})
        for (const u32 p : {edge - 1, edge, edge + 1})
            if (p < 32768)
                points.insert(p);
    ::testing::internal::CaptureStderr(); // a line at each start names the fault
    for (const u32 n : points)
    {
        setenv("TENURA_FLASH_FAULT", ("write-fail@" + std::to_string(n)).c_str(), 1);
        f.flash.Restart();
        ASSERT_NE(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave()), CR_SUCCESS) << n;
        ASSERT_TRUE(f.flash.Sim().Names(".staging").empty()) << n;
        std::vector<u8> bytes;
        ASSERT_TRUE(f.flash.Get("VORLAINE0", bytes));
        ASSERT_EQ(bytes, OldSave()) << n;
    }
    ::testing::internal::GetCapturedStderr();
    unsetenv("TENURA_FLASH_FAULT");
    f.flash.Restart();
    EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", NewSave()), CR_SUCCESS);
    EXPECT_EQ(f.flash.Get("VORLAINE0"), NewSave());
}

TEST(WriteFail, AShortWriteAtTheEdgesAndEveryHalfKilobyteKeepsTheOldSave)
{
    ShortWriteAt(512);
}

TEST(WriteFail, DISABLED_AShortWriteAtEveryByteKeepsTheOldSave)
{
    ShortWriteAt(1);
}

class ProcessEnd : public ::testing::TestWithParam<u32>
{
};

// The process ends mid-save (TENURA_FLASH_FAULT=power-cut@N) on the host's
// file system: the next start finds the old save.
TEST_P(ProcessEnd, TheNextStartFindsTheOldSave)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DriverFixture f(TestFlash::Kind::Posix);
    f.flash.Put("VORLAINE0", OldSave());
    const u32 at = GetParam();
    f.driver.reset();
    NANDHostShutdown(); // the child takes the folder's lock
    EXPECT_EXIT(
        {
            setenv("TENURA_FLASH_FAULT", ("power-cut@" + std::to_string(at)).c_str(), 1);
            NANDHostShutdown();
            REVDriver driver(&f.system);
            SaveFixture::SaveThroughDriver(driver, "VORLAINE0", NewSave());
        },
        ::testing::ExitedWithCode(7), "flash: power cut with " + std::to_string(at) + " bytes");
    unsetenv("TENURA_FLASH_FAULT");
    f.flash.Restart();
    f.driver = std::make_unique<REVDriver>(&f.system);
    EXPECT_EQ(f.flash.Get("VORLAINE0"), OldSave());
    EXPECT_EQ(f.LoadSave().outcome, LoadOutcome::Loaded);
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::is_empty(f.flash.Folder() + "/.staging", ignored)) << "leftovers removed";
}

// Sector edges, mid-sector, and every byte staged (the end comes before the rename).
INSTANTIATE_TEST_SUITE_P(Table, ProcessEnd,
                         ::testing::Values(0u, 1u, 8192u, 16383u, 16384u, 16385u, 24000u, 32767u, 32768u));

} // namespace
