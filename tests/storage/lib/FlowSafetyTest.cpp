// The save through the library's flows is whole or not there: the power cut at
// every flash operation of the save flow and at the edges of every write, and
// a short write at the same bytes, leave a save that the load flow reads back
// good, the old one or the new one. And the load flow ends, with a message and
// a status, on any file the host folder may hold.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/CoreFixture.h"
#include "tests/storage/lib/FlowDriver.h"

namespace
{

using namespace Vrelmc;

struct SafeSave : ::testing::Test
{
    SafeSave() : driver(f.core)
    {
        f.flash.Put("banner.bin", std::vector<u8>(61600));
        driver.header = SaveFixture::Pattern(56, 41);
        driver.body = SaveFixture::Pattern(24576, 42);
        oldFile = SaveFixture::Container(SaveFixture::Pattern(56, 43), SaveFixture::Pattern(24576, 44));
    }

    // The save flow over the old save, answering yes to the overwrite and
    // continue to any failure; then what a load flow reads back.
    void SaveOverOld(void (*arm)(NANDHost::SimFileOps&, u64), u64 point)
    {
        f.flash.Put("VORLAINE0", oldFile);
        arm(f.flash.Sim(), point);
        driver.replies = {UMSG_OPTION2, UMSG_OPTION1, UMSG_OPTION1};
        f.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
        driver.Run();
        f.core->ClearTask();
    }
    // The save the load flow reads after a reboot: 0 none, 1 the old, 2 the new.
    int LoadAfterReboot(u64 keep)
    {
        f.flash.Reboot(keep);
        driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
        driver.replies = {UMSG_OPTION1, UMSG_OPTION2, UMSG_OPTION1};
        f.core->TrcLoadFile(CardID{}, driver.SaveInfo());
        const std::vector<FlowDriver::Event> events = driver.Run();
        if (events.empty() || events.back().msg != LMSG_TRC_LOADFILE_DONE ||
            events.back().result != RESULT_SUCCESS || !driver.dataGood)
            return 0;
        const std::vector<u8> loaded = SaveFixture::Container(driver.loadedHeader, driver.loadedBody);
        return loaded == oldFile ? 1 : loaded == SaveFixture::Container(driver.header, driver.body) ? 2 : 0;
    }

    CoreFixture f;
    FlowDriver driver;
    std::vector<u8> oldFile;
};

TEST_F(SafeSave, APowerCutAtAnyFlashOperationLeavesTheOldOrTheNewSave)
{
    f.flash.Put("VORLAINE0", oldFile);
    const u64 before = f.flash.Sim().Operations();
    SaveOverOld([](NANDHost::SimFileOps&, u64) {}, 0);
    const u64 operations = f.flash.Sim().Operations() - before;
    ASSERT_EQ(LoadAfterReboot(NANDHost::SimFileOps::kKeepAll), 2);
    ASSERT_GT(operations, 10u);
    for (const u64 keep : {u64{0}, NANDHost::SimFileOps::kKeepAll})
    {
        for (u64 k = 0; k <= operations; ++k)
        {
            SaveOverOld([](NANDHost::SimFileOps& sim, u64 n) { sim.CutAfterOperations(n); }, k);
            const int found = LoadAfterReboot(keep);
            ASSERT_TRUE(found == 1 || found == 2) << "cut after operation " << k << ", keep " << keep;
        }
    }
}

TEST_F(SafeSave, APowerCutOrAShortWriteAtTheEdgesOfEveryWriteLeavesTheOldSave)
{
    // The bytes the save writes, write by write.
    f.flash.Put("VORLAINE0", oldFile);
    f.flash.Sim().ClearWrites();
    SaveOverOld([](NANDHost::SimFileOps&, u64) {}, 0);
    std::set<u64> points;
    u64 at = 0;
    for (const auto& write : f.flash.Sim().Writes())
    {
        if (write.path.rfind(".staging/", 0) != 0)
            continue;
        for (u64 n = at; n <= at + write.length; n += 1024)
            points.insert(n);
        for (const u64 edge : {at, at + write.length})
            for (const u64 p : {edge - 1, edge, edge + 1})
                if (p >= at && p < at + write.length)
                    points.insert(p);
        at += write.length;
    }
    ASSERT_EQ(at, 65536u) << "the old file's copy and two sectors";
    for (const u64 n : points)
    {
        if (n >= at)
            continue;
        SaveOverOld([](NANDHost::SimFileOps& sim, u64 byte) { sim.CutAtWrittenByte(byte); }, n);
        ASSERT_EQ(LoadAfterReboot(0), 1) << "cut at byte " << n;
    }
    // A short write at the same bytes of the save's own sectors (byte N of the
    // transaction: the copy is not counted).
    ::testing::internal::CaptureStderr();
    for (const u64 n : points)
    {
        if (n < 32768 || n >= at)
            continue;
        setenv("TENURA_FLASH_FAULT", ("write-fail@" + std::to_string(n - 32768)).c_str(), 1);
        f.flash.Restart();
        f.flash.Put("VORLAINE0", oldFile);
        driver.replies = {UMSG_OPTION2, UMSG_OPTION1, UMSG_OPTION1};
        f.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
        const std::vector<FlowDriver::Event> events = driver.Run();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2].id, u32{LC_SAVE_ERROR}) << n;
        ASSERT_EQ(f.flash.Get("VORLAINE0"), oldFile) << n;
        unsetenv("TENURA_FLASH_FAULT");
        ASSERT_EQ(LoadAfterReboot(0), 1) << n;
    }
    ::testing::internal::GetCapturedStderr();
}

struct BadFile
{
    const char* what;
    void (*put)(TestFlash& flash, const std::vector<u8>& good);
};

class LoadOfABadFile : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(LoadOfABadFile, EndsWithAMessageAndAStatus)
{
    // A file too large for the test's memory lies on the host's file system.
    const bool host = std::string(GetParam().what) == "100 MB";
    CoreFixture f(false, 0, host ? TestFlash::Kind::Posix : TestFlash::Kind::Simulated);
    FlowDriver driver(f.core);
    const std::vector<u8> good = SaveFixture::Container(driver.header, driver.body);
    GetParam().put(f.flash, good);
    driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
    if (std::string(GetParam().what) == "removed after the search")
        NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_NO_FILE);
    driver.replies = {UMSG_OPTION1, UMSG_OPTION1, UMSG_OPTION1, UMSG_OPTION1, UMSG_OPTION1};
    f.core->TrcLoadFile(CardID{}, driver.SaveInfo());
    const std::vector<FlowDriver::Event> events = driver.Run();
    ASSERT_GE(events.size(), 2u) << GetParam().what;
    EXPECT_EQ(events.back().msg, LMSG_TRC_LOADFILE_DONE) << GetParam().what;
    EXPECT_NE(events.back().result, RESULT_SUCCESS) << GetParam().what;
    EXPECT_EQ(events[events.size() - 2].msg, LMSG_TRC) << "the player is told: " << GetParam().what;
    EXPECT_FALSE(f.core->IsBusy());
}

std::vector<u8> Sized(std::size_t n, const std::vector<u8>& good)
{
    std::vector<u8> file = good;
    file.resize(n, 0x33);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadOfABadFile,
    ::testing::Values(
        BadFile{"empty", [](TestFlash& into, const std::vector<u8>& g) { into.Put("VORLAINE0", Sized(0, g)); }},
        BadFile{"one byte", [](TestFlash& into, const std::vector<u8>& g) { into.Put("VORLAINE0", Sized(1, g)); }},
        BadFile{"short of a sector", [](TestFlash& into, const std::vector<u8>& g) { into.Put("VORLAINE0", Sized(16383, g)); }},
        BadFile{"a sector and a byte", [](TestFlash& into, const std::vector<u8>& g) { into.Put("VORLAINE0", Sized(16385, g)); }},
        BadFile{"100 MB", [](TestFlash& into, const std::vector<u8>& g) {
                    into.Put("VORLAINE0", g);
                    std::filesystem::resize_file(into.Folder() + "/VORLAINE0", 100u << 20);
                }},
        BadFile{"a folder", [](TestFlash& into, const std::vector<u8>&) {
                    into.Sim().PutEntry("VORLAINE0", NANDHost::EntryKind::Folder);
                }},
        BadFile{"a link", [](TestFlash& into, const std::vector<u8>&) {
                    into.Sim().PutEntry("VORLAINE0", NANDHost::EntryKind::Link);
                }},
        BadFile{"removed after the search", [](TestFlash& into, const std::vector<u8>& g) { into.Put("VORLAINE0", g); }},
        BadFile{"a prefix past the end", [](TestFlash& into, const std::vector<u8>& g) {
                    std::vector<u8> file = g;
                    SaveFixture::PutBE32(file, 0, 0x7FFFFFF0);
                    SaveFixture::PutBE32(file, 28, 0); // and a body that fails its check
                    into.Put("VORLAINE0", file);
                }},
        BadFile{"a body past the buffer", [](TestFlash& into, const std::vector<u8>& g) {
                    std::vector<u8> file = g;
                    SaveFixture::PutBE32(file, 20, 100000);
                    SaveFixture::Resign(file);
                    into.Put("VORLAINE0", file);
                }},
        BadFile{"a header past the file's end", [](TestFlash& into, const std::vector<u8>& g) {
                    std::vector<u8> file = Sized(16384, g);
                    SaveFixture::PutBE32(file, 12, 16384);
                    SaveFixture::Resign(file);
                    into.Put("VORLAINE0", file);
                }}));

} // namespace
