/*
 * Runs the NAND file calls against a flash folder kept either by simulated storage or by a real
 * host folder, and pins their result codes, file bytes, listings and printed lines. A TestFlash
 * stands behind nearly every case: its Put, Get and Has work on the folder as the host would,
 * while its Write goes through the NAND calls and so through a transaction that NANDClose commits.
 * The NAND state and the environment belong to the whole process, so settings are changed first
 * and then taken up by Restart or by NANDHostShutdown with NANDInit. Knobs such as
 * NANDTestFailCall are armed just before the call they are to strike. Many cases check what a
 * refused or interrupted call left behind as well as its answer.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "tests/platform/nand/TestFlash.h"
#include "tests/platform/os/SteppedClock.h"

namespace
{

using NANDHost::EntryKind;

// Lists the home folder as a game does: one call with a null buffer for the count, then one for
// the names. Because the names call directly follows the count, it answers from the same reading,
// so a test that compares two listings calls this twice.
std::vector<std::string> Listing()
{
    u32 count = 0;
    EXPECT_EQ(NANDReadDir("/tenura/home", nullptr, &count), NAND_RESULT_OK);
    // A name takes at most 12 characters and its ending zero, hence 13 bytes each. The extra byte
    // keeps the vector from being empty when the count is 0; an empty vector's data() may be null,
    // and a null buffer would turn the second call into another count.
    std::vector<char> names(count * 13 + 1, 0);
    EXPECT_EQ(NANDReadDir("/tenura/home", names.data(), &count), NAND_RESULT_OK);
    std::vector<std::string> out;
    const char* at = names.data();
    for (u32 i = 0; i < count; ++i)
    {
        // The names lie packed one after another, each ended by a zero, and not in slots of 13
        // bytes. The next one therefore starts at this one's length plus 1.
        out.emplace_back(at);
        at += out.back().size() + 1;
    }
    return out;
}

// Gives just the result code, for tests that ask whether a name exists or is accepted; the status
// read along with it is dropped.
s32 StatusOf(const char* name)
{
    NANDStatus status;
    return NANDGetStatus(name, &status);
}

TEST(NANDHome, TheHomeDirectoryIsOneFixedText)
{
    char home[kNANDHomeDirSize];
    ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
    EXPECT_LT(std::strlen(home), 64u);
    EXPECT_EQ(NANDChangeDir(home), NAND_RESULT_OK);
    // Changing to the home directory is accepted, but its parents are not there to go to: both the
    // root and a path that climbs out with two dots answer NO_FILE.
    EXPECT_EQ(NANDChangeDir("/"), NAND_RESULT_NO_FILE);
    EXPECT_EQ(NANDChangeDir("/tenura/home/.."), NAND_RESULT_NO_FILE);
}

// One row of the name table: the name handed to the calls, which may be null, and whether they
// must accept it.
struct NameCase
{
    const char* name;
    bool good;
};

class NANDNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NANDNames, OnlyConsoleNamesReachTheFolder)
{
    TestFlash flash;
    const NameCase c = GetParam();
    // Taken after the flash is set up, so the comparison below counts just the storage operations
    // that the refused calls themselves caused.
    const u64 before = flash.Sim().Operations();
    NANDFileInfo file;
    if (!c.good)
    {
        // The same refusal is expected from status, create, both kinds of open and delete, since
        // each takes a name from the game and must check it before a host path is built from it.
        EXPECT_EQ(StatusOf(c.name), NAND_RESULT_INVALID_NAME);
        EXPECT_EQ(NANDCreate(c.name, 0x30, 0), NAND_RESULT_INVALID_NAME);
        EXPECT_EQ(NANDOpen(c.name, &file, NAND_ACCESS_READ), NAND_RESULT_INVALID_NAME);
        EXPECT_EQ(NANDOpen(c.name, &file, NAND_ACCESS_RW), NAND_RESULT_INVALID_NAME);
        EXPECT_EQ(NANDDelete(c.name), NAND_RESULT_INVALID_NAME);
        EXPECT_EQ(flash.Sim().Operations(), before) << "a refused name reaches no host path";
        return;
    }
    // For a good name, NO_FILE shows that the name passed the check and was looked for. The write
    // and the listing then show that it comes back spelled as it was given.
    EXPECT_EQ(StatusOf(c.name), NAND_RESULT_NO_FILE);
    EXPECT_EQ(TestFlash::Write(c.name, {1, 2, 3}), NAND_RESULT_OK);
    EXPECT_EQ(Listing(), std::vector<std::string>{c.name});
}

// The length limit is pinned from both sides: Az09._-xyzAB has 12 characters and passes, the same
// name with a C added has 13 and is refused. The other refused rows are short enough and fail for
// another reason: nothing there at all, a leading dot, a separator of some system, a space, a
// star, or bytes outside ASCII.
INSTANTIATE_TEST_SUITE_P(Table, NANDNames,
                         ::testing::Values(NameCase{"VORLAINE0", true}, NameCase{"banner.bin", true},
                                           NameCase{"Az09._-xyzAB", true}, NameCase{"a", true},
                                           NameCase{"Az09._-xyzABC", false}, NameCase{"", false},
                                           NameCase{nullptr, false}, NameCase{".hidden", false},
                                           NameCase{"..", false}, NameCase{"a/b", false},
                                           NameCase{"/etc", false}, NameCase{"a\\b", false},
                                           NameCase{"c:x", false}, NameCase{"sp ace", false},
                                           NameCase{"\xc3\xa9t\xc3\xa9", false}, NameCase{"a*", false}));

TEST(NANDListing, ListsCommittedRegularFilesWithGoodNamesInByteOrder)
{
    TestFlash flash;
    auto& sim = flash.Sim();
    // Put in an order that is not the sorted one. By byte value the capitals come first (A is
    // 0x41, a is 0x61), and b comes before banner.bin because a name sorts ahead of a longer one
    // that starts with it.
    for (const char* name : {"b", "a", "Z9", "A", "banner.bin"})
    {
        sim.PutFile(name, {1});
    }
    const std::string forty(40, 'L');
    sim.PutFile(forty, {1});
    sim.PutFile("bad name", {1});
    sim.PutFile(".backup/a", {9});
    sim.PutFile(".trash/a.1", {9});
    sim.PutFile(".staging/b.1", {9});
    sim.PutEntry("LINK", EntryKind::Link);
    sim.PutEntry("DIR", EntryKind::Folder);
    sim.PutEntry("FIFO", EntryKind::Other);

    ::testing::internal::CaptureStderr();
    const std::vector<std::string> names = Listing();
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Z9", "a", "b", "banner.bin"}));
    for (const std::string& skipped :
         {forty, std::string("bad name"), std::string("LINK"), std::string("DIR"), std::string("FIFO")})
    {
        // The name is searched for together with its quotes, so a skipped name cannot be mistaken
        // for a piece of another word in the output.
        EXPECT_NE(lines.find("\"" + skipped + "\""), std::string::npos) << lines;
    }
    EXPECT_EQ(lines.find(".backup"), std::string::npos) << "the stand-in's own entries are not reported";

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Listing().size(), 5u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a skipped entry is reported once";

    NANDFileInfo file;
    // These three names are well formed, so the name check lets them through, and it is the kind
    // of the entry that makes them NO_FILE. The forty-letter name further down fails earlier, at
    // the name check, and so answers INVALID_NAME.
    for (const char* hidden : {"LINK", "DIR", "FIFO"})
    {
        EXPECT_EQ(NANDOpen(hidden, &file, NAND_ACCESS_READ), NAND_RESULT_NO_FILE) << hidden;
        EXPECT_EQ(StatusOf(hidden), NAND_RESULT_NO_FILE) << hidden;
    }
    EXPECT_EQ(NANDOpen(forty.c_str(), &file, NAND_ACCESS_READ), NAND_RESULT_INVALID_NAME);

    // A buffer for two names gets the first two.
    char two[26] = {};
    // Goes in as the number of names the buffer has room for (26 bytes are two of 13) and comes
    // back as the number written. Names are packed, so A and its zero fill bytes 0 and 1, and Z9
    // starts at byte 2.
    u32 count = 2;
    EXPECT_EQ(NANDReadDir(".", two, &count), NAND_RESULT_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(two, "A");
    EXPECT_STREQ(two + 2, "Z9");
    EXPECT_EQ(NANDReadDir("/elsewhere", nullptr, &count), NAND_RESULT_NO_FILE);
}

// The names call right after a count answers from the count's reading, so the
// two agree; any call in between, or a names call on its own, reads the folder.
TEST(NANDListing, TheNamesRightAfterACountComeFromItsReading)
{
    TestFlash flash;
    auto& sim = flash.Sim();
    sim.PutFile("A", {1});
    // Asks for names without asking for a count first. The parameter is both the room offered and,
    // after the call, the number of names returned, which is what ends the loop below.
    auto names = [](u32 room)
    {
        std::vector<char> buffer(room * 13, 0);
        EXPECT_EQ(NANDReadDir(".", buffer.data(), &room), NAND_RESULT_OK);
        std::vector<std::string> out;
        for (const char* at = buffer.data(); out.size() < room; at += out.back().size() + 1)
            out.emplace_back(at);
        return out;
    };
    u32 count = 0;
    ASSERT_EQ(NANDReadDir(".", nullptr, &count), NAND_RESULT_OK);
    EXPECT_EQ(count, 1u);
    sim.PutFile("B", {1}); // the host adds a file between the two calls
    // B is already in the folder, yet the answer is A alone: this call uses up the reading that
    // the count made. The next call has no count before it, so it reads the folder again and finds
    // both.
    EXPECT_EQ(names(4), std::vector<std::string>{"A"});
    EXPECT_EQ(names(4), (std::vector<std::string>{"A", "B"}));

    ASSERT_EQ(NANDReadDir(".", nullptr, &count), NAND_RESULT_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(TestFlash::Write("C", {2}), NAND_RESULT_OK);
    EXPECT_EQ(names(4), (std::vector<std::string>{"A", "B", "C"})) << "a commit between the two is listed";
}

// A space answer reads the folder too: a count right after it (and the names
// after the count) answers from that reading, and any other call in between
// ends the hold, as does a millisecond passing (another program may change the
// folder while the game waits). On the host's folder every listing reads it
// from its start.
TEST(NANDListing, AListingRightAfterASpaceAnswerComesFromItsReading)
{
    // The hold ends when a millisecond passes, so the test steps the time itself with
    // OSAdvanceClock. If time ran with the host, a slow run could let the hold lapse before the
    // first listing and B would show up too early.
    const SteppedClock clock;
    for (const TestFlash::Kind kind : {TestFlash::Kind::Simulated, TestFlash::Kind::Posix})
    {
        TestFlash flash(kind);
        flash.Put("A", {1});
        u32 blocks = 0, files = 0, answer = 0;
        // A call that answers about space, paired with the name shown when its round fails. Both
        // calls leave a reading of the folder behind, and both go through the same steps below.
        struct Answer
        {
            const char* name;
            std::function<s32()> call;
        };
        const Answer answers[] = {
            {"free space", [&] { return NANDGetAvailableArea(&blocks, &files); }},
            {"space check", [&] { return NANDCheck(1, 1, &answer); }},
        };
        for (const Answer& space : answers)
        {
            SCOPED_TRACE(space.name);
            // From the second round on, B is left over from the round before and must go, or the
            // first listing could not tell an old reading from a new one. It has to be deleted
            // before the space call, because a call between the two would end the hold.
            NANDDelete("B"); // none yet in the first round
            ASSERT_EQ(space.call(), NAND_RESULT_OK);
            flash.Put("B", {1}); // the host adds a file between the two calls
            // Both calls inside this listing, the count and the names, answer from the space
            // call's reading, which was made before B was added. The second listing has nothing
            // held for it and reads B from the folder.
            EXPECT_EQ(Listing(), std::vector<std::string>{"A"});
            EXPECT_EQ(Listing(), (std::vector<std::string>{"A", "B"}));

            ASSERT_EQ(space.call(), NAND_RESULT_OK);
            EXPECT_EQ(TestFlash::Write("C", {2}), NAND_RESULT_OK);
            EXPECT_EQ(Listing(), (std::vector<std::string>{"A", "B", "C"}))
                << "a commit in between is listed";
            ASSERT_EQ(NANDDelete("C"), NAND_RESULT_OK);
            EXPECT_EQ(Listing(), (std::vector<std::string>{"A", "B"}));

            ASSERT_EQ(space.call(), NAND_RESULT_OK);
            flash.Put("D", {1});
            // D was put in by the host, so no NAND call ended the hold; the millisecond alone does
            // it. Without this step the listing would still show just A and B.
            OSAdvanceClock(OSMillisecondsToTicks(1));
            EXPECT_EQ(Listing(), (std::vector<std::string>{"A", "B", "D"})) << "a reading a millisecond old";
            NANDDelete("D");
        }
    }
}

// A listing the storage fails is that failure, not an empty folder: the count,
// the names, the space check and the free space each answer the storage's
// error, and nothing of the failed reading serves the next call.
TEST(NANDListing, AListingTheStorageFailsAnswersItsErrorNotAnEmptyFolder)
{
    TestFlash flash;
    flash.Sim().PutFile("SAVE", std::vector<u8>(32768));
    // Lets the storage do no further operation, so the next reading of the folder fails. The file
    // put there first makes the difference visible: an empty listing would be a wrong answer here,
    // not a harmless one.
    flash.Sim().CutAfterOperations(0);
    // Sevens mark the outputs so that a call writing to them on failure is noticed. The count, the
    // space answer and the number of files are compared with 7 after their calls fail.
    u32 count = 7, blocks = 7, files = 7, answer = 7;
    char names[65 * 4] = {};
    EXPECT_EQ(NANDReadDir("/tenura/home", nullptr, &count), NAND_RESULT_CORRUPT);
    EXPECT_EQ(count, 7u);
    count = 4;
    EXPECT_EQ(NANDReadDir("/tenura/home", names, &count), NAND_RESULT_CORRUPT);
    EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_CORRUPT);
    EXPECT_EQ(answer, 7u);
    EXPECT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_CORRUPT);
    EXPECT_EQ(files, 7u);
    // Storage works again from here. The listing must then read the folder anew; had the failed
    // reading been kept as an empty one, SAVE would be missing.
    flash.Reboot();
    EXPECT_EQ(Listing(), (std::vector<std::string>{"SAVE"}));
}

// A read handle keeps the file it opened: a commit puts a new file under the
// name, and the handle's length and bytes stay the old file's.
TEST(NANDOpen, AReadHandleKeepsTheFileItOpened)
{
    for (const TestFlash::Kind kind : {TestFlash::Kind::Simulated, TestFlash::Kind::Posix})
    {
        TestFlash flash(kind);
        // The two contents differ in length as well as in bytes, 20000 against 32768, so a handle
        // that moved over to the new file would already be caught by its length.
        const std::vector<u8> old = TestFlash::Pattern(20000, 3);
        ASSERT_EQ(TestFlash::Write("SAVE", old), NAND_RESULT_OK);
        NANDFileInfo file;
        ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_OK);
        ASSERT_EQ(TestFlash::Write("SAVE", TestFlash::Pattern(32768, 4)), NAND_RESULT_OK);
        u32 length = 0;
        EXPECT_EQ(NANDGetLength(&file, &length), NAND_RESULT_OK);
        EXPECT_EQ(length, 20000u);
        std::vector<u8> bytes(32768);
        // Asks for more than the old file holds. The answer of 20000 shows that the read stops at
        // the old file's end, though the file now under that name has 32768 bytes.
        EXPECT_EQ(NANDRead(&file, bytes.data(), 32768), 20000);
        bytes.resize(20000);
        EXPECT_EQ(bytes, old);
        EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);
    }
}

// A file opened ahead of its search is the file as the stand-in left it: its
// own commit or delete of the name, the search ending without it, a hint for
// another name or a millisecond gone by, lets it go. The hint is no call (a knob fires on the
// open after it, no log line), and the simulated storage reads nothing ahead,
// so its operation count stays.
TEST(NANDOpen, AFileOpenedAheadIsTheFileTheOpenWouldFind)
{
    const SteppedClock clock;
    // Opens the name for reading and gives the file's length, or the open's result code if it
    // fails. The codes are negative and lengths are not, so one signed 64-bit value can carry
    // either.
    auto length = [](const char* name)
    {
        NANDFileInfo file;
        const s32 opened = NANDOpen(name, &file, NAND_ACCESS_READ);
        if (opened != NAND_RESULT_OK)
            return static_cast<s64>(opened);
        u32 bytes = 0;
        EXPECT_EQ(NANDGetLength(&file, &bytes), NAND_RESULT_OK);
        EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);
        return static_cast<s64>(bytes);
    };
    {
        TestFlash flash(TestFlash::Kind::Posix);
        ASSERT_EQ(TestFlash::Write("SAVE", TestFlash::Pattern(20000, 1)), NAND_RESULT_OK);
        NANDHostReadAhead("SAVE");
        // A search lists the folder between the hint and the open, so this listing must work as
        // usual with a file already opened ahead, and the open after it must still succeed.
        EXPECT_EQ(Listing(), std::vector<std::string>{"SAVE"});
        EXPECT_EQ(length("SAVE"), 20000);

        NANDHostReadAhead("SAVE");
        ASSERT_EQ(TestFlash::Write("SAVE", TestFlash::Pattern(32768, 2)), NAND_RESULT_OK);
        // With the old file still held, the answer would be 20000. The commit of the same name let
        // it go, and the open finds the new 32768 bytes.
        EXPECT_EQ(length("SAVE"), 32768);

        NANDHostReadAhead("SAVE");
        ASSERT_EQ(NANDDelete("SAVE"), NAND_RESULT_OK);
        EXPECT_EQ(length("SAVE"), NAND_RESULT_NO_FILE);

        // Replaced from outside: within the millisecond the open is the one
        // made ahead; after it, a new one.
        ASSERT_EQ(TestFlash::Write("SAVE", TestFlash::Pattern(20000, 3)), NAND_RESULT_OK);
        NANDHostReadAhead("SAVE");
        flash.Put("OTHER", TestFlash::Pattern(100, 4));
        // The rename puts a different file under the name, while a descriptor opened earlier still
        // refers to the old one. That makes the two cases tell apart by length: 20000 would be the
        // file opened ahead, 100 is the one in the folder now.
        ASSERT_EQ(std::rename((flash.Folder() + "/OTHER").c_str(), (flash.Folder() + "/SAVE").c_str()), 0);
        OSAdvanceClock(OSMillisecondsToTicks(1));
        EXPECT_EQ(length("SAVE"), 100);

        // The search that asked for it ended without it: let go at once.
        NANDHostReadAhead("SAVE");
        flash.Put("OTHER", TestFlash::Pattern(200, 5));
        ASSERT_EQ(std::rename((flash.Folder() + "/OTHER").c_str(), (flash.Folder() + "/SAVE").c_str()), 0);
        // The clock is not moved between the hint and the open this time, so the age of the file
        // opened ahead cannot explain the result. It is this call that makes the open find the 200
        // bytes.
        NANDHostForgetReadAhead();
        EXPECT_EQ(length("SAVE"), 200);
        flash.Put("OTHER", TestFlash::Pattern(100, 6));
        ASSERT_EQ(std::rename((flash.Folder() + "/OTHER").c_str(), (flash.Folder() + "/SAVE").c_str()), 0);

        // A search's pattern leaves the file opened ahead for its name's open;
        // a hint for another name lets it go.
        auto replace = [&](std::size_t size, u8 seed)
        {
            // Swaps SAVE for a file of the given size by a rename from outside, with no NAND call
            // that could itself let go of the file opened ahead.
            flash.Put("OTHER", TestFlash::Pattern(size, seed));
            ASSERT_EQ(std::rename((flash.Folder() + "/OTHER").c_str(), (flash.Folder() + "/SAVE").c_str()),
                      0);
        };
        NANDHostReadAhead("SAVE");
        replace(300, 7);
        NANDHostReadAhead("SAV*");
        // The folder holds 300 bytes by now, so an answer of 100 can come just from the file
        // opened ahead. This is the case that proves such a file is really used and that the
        // pattern hint did not drop it.
        EXPECT_EQ(length("SAVE"), 100);
        NANDHostReadAhead("SAVE");
        replace(100, 8);
        NANDHostReadAhead("ELSE");
        // Here the sizes are the other way round: the file opened ahead has 300 bytes and the
        // folder's has 100. The answer 100 means that the hint for another name let the held file
        // go.
        EXPECT_EQ(length("SAVE"), 100);

        NANDTestSetCallLog(true);
        // Set to strike the first open from here. If the hint counted as an open it would use the
        // knob up, and the open after it would succeed instead of answering CORRUPT.
        NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_CORRUPT);
        NANDHostReadAhead("SAVE");
        EXPECT_EQ(length("SAVE"), NAND_RESULT_CORRUPT);
        // One line is expected for the hint and the open together. The open failed, so the helper
        // made no further calls, and the hint itself writes nothing. The 1 is read access and -4
        // is CORRUPT.
        EXPECT_EQ(NANDTestCallLog(), std::vector<std::string>{"NANDOpen SAVE 1 = -4"});
        EXPECT_EQ(length("SAVE"), 100);
    }
    TestFlash flash;
    ASSERT_EQ(TestFlash::Write("SAVE", TestFlash::Pattern(20000, 1)), NAND_RESULT_OK);
    const u64 operations = flash.Sim().Operations();
    NANDHostReadAhead("SAVE");
    EXPECT_EQ(flash.Sim().Operations(), operations);
    EXPECT_EQ(length("SAVE"), 20000);
}

// The same on the host's folder: the kinds as its file system gives them, and a
// folder of more names than one reading of it returns.
TEST(NANDListing, ListsTheHostFoldersRegularFilesOfEveryReading)
{
    TestFlash flash(TestFlash::Kind::Posix);
    std::vector<std::string> expected;
    for (int i = 0; i < 1500; ++i)
    {
        // Four digits padded with zeros make the order of creation the same as byte order (F0999
        // before F1000), so the expected list needs no sorting.
        char name[8];
        std::snprintf(name, sizeof name, "F%04d", i);
        flash.Put(name, {1});
        expected.emplace_back(name);
    }
    // Names of their own: a skipped entry is reported once a process.
    flash.Put(std::string(41, 'M'), {1});
    const std::filesystem::path folder(flash.Folder());
    std::filesystem::create_directory(folder / "HOSTDIR");
    std::filesystem::create_symlink(folder / "F0000", folder / "HOSTLINK");
    // A pipe with no writer makes an ordinary blocking open for reading wait. If the open further
    // down did that, this test would hang instead of failing.
    ASSERT_EQ(mkfifo((folder / "HOSTFIFO").c_str(), 0600), 0);

    ::testing::internal::CaptureStderr();
    const std::vector<std::string> names = Listing();
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names, expected);
    // The closing quote and the word after it tie the match to the end of the reported name. For
    // the long name, the last four of its 41 letters are enough.
    for (const char* skipped : {"HOSTDIR\" in", "HOSTLINK\" in", "HOSTFIFO\" in", "MMMM\" in"})
    {
        EXPECT_NE(lines.find(skipped), std::string::npos) << skipped << "\n" << lines;
    } // Opened for reading, none of them is a save: the folder refused, the link
    // not followed, the pipe not waited on.
    NANDFileInfo file;
    for (const char* name : {"HOSTDIR", "HOSTLINK", "HOSTFIFO"})
    {
        EXPECT_EQ(NANDOpen(name, &file, NAND_ACCESS_READ), NAND_RESULT_NO_FILE) << name;
    }
}

TEST(NANDTransaction, ACommitReplacesTheFileWholeAndKeepsThePreviousOne)
{
    TestFlash flash;
    const std::vector<u8> old = TestFlash::Pattern(32768, 1);
    const std::vector<u8> fresh = TestFlash::Pattern(20000, 2);
    flash.Put("SAVE", old);

    NANDFileInfo file;
    ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    u32 length = 0;
    EXPECT_EQ(NANDGetLength(&file, &length), NAND_RESULT_OK);
    EXPECT_EQ(length, 32768u) << "the transaction starts from the current content";
    std::vector<u8> head(16);
    EXPECT_EQ(NANDRead(&file, head.data(), 16), 16);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), old.begin()));
    // Reading and writing share one position, which the read above left at 16. Without going back
    // to 0 the write would start there and end at 20016.
    EXPECT_EQ(NANDSeek(&file, 0, NAND_SEEK_SET), 0);
    EXPECT_EQ(NANDWrite(&file, fresh.data(), 20000), 20000);
    // The write has been accepted, but its bytes are in the staging folder until the close. A
    // reader or a crash at this point still finds the old file.
    EXPECT_EQ(flash.Get("SAVE"), old) << "nothing reaches the file before the commit";
    EXPECT_EQ(Listing(), std::vector<std::string>{"SAVE"});
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);

    // quirk: an overwrite shorter than the file keeps the file's tail.
    std::vector<u8> expected = old;
    // What must be in the file after the commit: the 20000 new bytes, then bytes 20000 to 32767 of
    // the old content, 12768 of them. The transaction began as a copy of the file and overwrote
    // just its front.
    std::copy(fresh.begin(), fresh.end(), expected.begin());
    EXPECT_EQ(flash.Get("SAVE"), expected);
    EXPECT_EQ(flash.Get(".backup/SAVE"), old);
    EXPECT_TRUE(flash.Sim().Names(".staging").empty());

    // The second commit replaces the backup too: it now holds what the first commit wrote, and the
    // content from before that is no longer kept there.
    EXPECT_EQ(TestFlash::Write("SAVE", {7}), NAND_RESULT_OK);
    EXPECT_EQ(flash.Get(".backup/SAVE"), expected) << "one generation back";
}

// A transaction started over empty commits a file shorter than the one it
// replaces; until that commit the old file stands whole, whatever ends the
// transaction. With no free blocks the blocks the shorter file no longer
// holds are free again.
TEST(NANDTransaction, AnEmptiedTransactionCommitsAShorterFileAndTheOldOneStaysTillThen)
{
    const std::vector<u8> old = TestFlash::Pattern(40000, 1); // 3 blocks
    const std::vector<u8> fresh = TestFlash::Pattern(9000, 2);
    // The ways a transaction can end after its file was emptied. Just the first may change SAVE;
    // the other three must leave the 40000 old bytes and the blocks they take.
    enum class End
    {
        Commit,
        WriteFails,
        Reboot,
        Abandon,
    };
    for (const End end : {End::Commit, End::WriteFails, End::Reboot, End::Abandon})
    {
        SCOPED_TRACE(static_cast<int>(end));
        TestFlash flash;
        flash.Put("SAVE", old);
        // The setting is read when the NAND layer starts, so it is set before the restart. SAVE is
        // already in the folder by then and keeps its three blocks; no further block is free.
        setenv("TENURA_FLASH_FAULT", "full", 1);
        flash.Restart();
        NANDFileInfo file;
        ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
        // Moves away from the start so that emptying has a position to reset. The committed file
        // must equal the 9000 new bytes exactly, which it could not if the first write still began
        // at byte 100.
        ASSERT_EQ(NANDSeek(&file, 100, NAND_SEEK_SET), 100);
        ASSERT_EQ(NANDHostEmpty(&file), NAND_RESULT_OK);
        u32 length = 99;
        EXPECT_EQ(NANDGetLength(&file, &length), NAND_RESULT_OK);
        EXPECT_EQ(length, 0u);
        if (end == End::WriteFails)
            NANDTestFailCall(NANDCall::Write, 2, NAND_RESULT_CORRUPT);
        ASSERT_EQ(NANDWrite(&file, fresh.data(), 4000), 4000);
        EXPECT_EQ(flash.Get("SAVE"), old) << "nothing reaches the file before the commit";
        if (end == End::Reboot)
        {
            // The reboot takes the place of the close, so this round ends here without using the
            // handle again. Even with everything written so far kept by the storage, the staged
            // bytes must not turn up as SAVE.
            flash.Reboot(NANDHost::SimFileOps::kKeepAll);
            EXPECT_EQ(flash.Get("SAVE"), old);
            continue;
        }
        // In two of the endings this is the write whose answer counts: 5000 bytes when the commit
        // follows, CORRUPT when the knob strikes the second write. The abandoned round does not
        // look at the answer.
        const s32 written = NANDWrite(&file, fresh.data() + 4000, 5000);
        if (end == End::Abandon)
        {
            EXPECT_EQ(NANDHostAbandon(&file), NAND_RESULT_OK);
        }
        else
        {
            EXPECT_EQ(written, end == End::Commit ? 5000 : NAND_RESULT_CORRUPT);
            EXPECT_EQ(NANDClose(&file), end == End::Commit ? NAND_RESULT_OK : NAND_RESULT_CORRUPT);
        }
        EXPECT_TRUE(flash.Sim().Names(".staging").empty());
        u32 answer = 0;
        // Blocks are 16384 bytes, so the old 40000 bytes take 3 and the new 9000 take 1. After the
        // commit 3 - 1 = 2 blocks are free, and a check for 2 passes where one for 3 does not.
        // After the other endings a check for a single block fails too.
        EXPECT_EQ(NANDCheck(2, 0, &answer), NAND_RESULT_OK);
        if (end == End::Commit)
        {
            EXPECT_EQ(flash.Get("SAVE"), fresh) << "no tail of the old file";
            EXPECT_EQ(flash.Get(".backup/SAVE"), old);
            EXPECT_EQ(answer, 0u) << "the two blocks the file gave up";
            EXPECT_EQ(NANDCheck(3, 0, &answer), NAND_RESULT_OK);
            EXPECT_NE(answer, 0u) << "and no more: the block the file kept is not free";
        }
        else
        {
            EXPECT_EQ(flash.Get("SAVE"), old);
            EXPECT_NE(answer, 0u) << "the old file holds its blocks";
            EXPECT_EQ(NANDCheck(1, 0, &answer), NAND_RESULT_OK);
            EXPECT_NE(answer, 0u) << "not one of them is free";
        }
    }
    // The environment outlives the flash above, and the one made next would otherwise start with
    // the full setting still on.
    unsetenv("TENURA_FLASH_FAULT");

    TestFlash flash;
    flash.Put("SAVE", old);
    NANDFileInfo reading, none;
    ASSERT_EQ(NANDOpen("SAVE", &reading, NAND_ACCESS_READ), NAND_RESULT_OK);
    // Emptying belongs to a write transaction. A handle opened for reading, one that was never
    // opened and a null pointer all get the same refusal.
    EXPECT_EQ(NANDHostEmpty(&reading), NAND_RESULT_REFUSED) << "a read handle";
    EXPECT_EQ(NANDHostEmpty(&none), NAND_RESULT_REFUSED);
    EXPECT_EQ(NANDHostEmpty(nullptr), NAND_RESULT_REFUSED);
    EXPECT_EQ(NANDClose(&reading), NAND_RESULT_OK);
}

TEST(NANDTransaction, ACreatedNameStaysPendingUntilItsCommit)
{
    TestFlash flash;
    // Creating makes the name known without making a file. Status finds it and a second create
    // collides with it, but the listing and an open for reading do not see it until a write
    // transaction has been committed.
    EXPECT_EQ(NANDCreate("NEW", 0x34, 0), NAND_RESULT_OK);
    NANDStatus status;
    EXPECT_EQ(NANDGetStatus("NEW", &status), NAND_RESULT_OK);
    EXPECT_EQ(status.permission, 0x34);
    EXPECT_EQ(NANDCreate("NEW", 0x34, 0), NAND_RESULT_EXISTS);
    EXPECT_TRUE(Listing().empty());
    NANDFileInfo file;
    EXPECT_EQ(NANDOpen("NEW", &file, NAND_ACCESS_READ), NAND_RESULT_NO_FILE);
    ASSERT_EQ(NANDOpen("NEW", &file, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    NANDFileInfo second;
    // One name has room for one writer: while the first handle is open, a second open for writing
    // is turned away, so two transactions cannot both commit over the same file.
    EXPECT_EQ(NANDOpen("NEW", &second, NAND_ACCESS_WRITE), NAND_RESULT_BUSY);
    EXPECT_EQ(NANDWrite(&file, "abc", 3), 3);
    u8 byte = 0;
    EXPECT_EQ(NANDRead(&file, &byte, 1), NAND_RESULT_REFUSED) << "a write-only handle does not read";
    EXPECT_TRUE(Listing().empty());
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);
    EXPECT_EQ(Listing(), std::vector<std::string>{"NEW"});
    EXPECT_EQ(flash.Get("NEW"), (std::vector<u8>{'a', 'b', 'c'}));

    // An abandoned first transaction leaves no name behind.
    EXPECT_EQ(NANDCreate("GONE", 0x30, 0), NAND_RESULT_OK);
    ASSERT_EQ(NANDOpen("GONE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&file, "x", 1), 1);
    EXPECT_EQ(NANDHostAbandon(&file), NAND_RESULT_OK);
    // Abandoning takes back the create as well as the bytes, so the name is as unknown as before
    // and the earlier committed NEW is untouched.
    EXPECT_EQ(StatusOf("GONE"), NAND_RESULT_NO_FILE);
    EXPECT_EQ(Listing(), std::vector<std::string>{"NEW"});

    // A pending name the program forgets at its end was never there.
    EXPECT_EQ(NANDCreate("LOST", 0x30, 0), NAND_RESULT_OK);
    flash.Restart();
    EXPECT_EQ(StatusOf("LOST"), NAND_RESULT_NO_FILE);
}

// One way for a transaction to fail: what it is called in messages, the function that arms it, and
// the result expected at the end. An expected result of 0 also selects how the transaction ends:
// it is abandoned rather than closed, as a close would commit it.
struct FailureCase
{
    const char* what;
    void (*arm)();
    s32 close;
};

class NANDFailures : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(NANDFailures, AFailedTransactionIsRemovedAndTheOldFileStays)
{
    TestFlash flash;
    const std::vector<u8> old = TestFlash::Pattern(32768, 3);
    flash.Put("SAVE", old);
    const FailureCase c = GetParam();
    // Armed after the old file is in place and before the open, so a knob set for the second write
    // strikes the second NANDWrite below.
    c.arm();
    NANDFileInfo file;
    ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    const std::vector<u8> fresh = TestFlash::Pattern(16384, 4);
    // The answers of both writes are left unchecked because they differ from row to row. The
    // failure has to show in the close, even for a caller that ignored a failed or short write.
    NANDWrite(&file, fresh.data(), 16384);
    NANDWrite(&file, fresh.data(), 16384);
    const s32 closed = c.close == 0 ? NANDHostAbandon(&file) : NANDClose(&file);
    EXPECT_EQ(closed, c.close) << c.what;
    EXPECT_EQ(flash.Get("SAVE"), old) << c.what;
    EXPECT_TRUE(flash.Sim().Names(".staging").empty()) << c.what;
    // Looked at in the rows where the commit itself fails as well: a commit that did not happen
    // must not leave a backup as if it had.
    EXPECT_FALSE(flash.Has(".backup/SAVE")) << c.what;
    flash.Reboot();
    EXPECT_EQ(flash.Get("SAVE"), old) << c.what;
}

// The commit rows fix how host errors are told apart. A plain I/O error becomes CORRUPT, a full
// disk NO_SPACE, a folder that is gone NO_FOLDER, and a rename across file systems the general
// HOST code. A failed or short write makes the close answer CORRUPT although no step of the commit
// was told to fail.
INSTANTIATE_TEST_SUITE_P(
    Table, NANDFailures,
    ::testing::Values(
        FailureCase{"short second write", [] { NANDTestShortWrite(2); }, NAND_RESULT_CORRUPT},
        FailureCase{"first write -4", [] { NANDTestFailCall(NANDCall::Write, 1, -4); }, NAND_RESULT_CORRUPT},
        FailureCase{"file sync EIO", [] { NANDTestFailCommitStep(NANDCommitStep::SyncFile, EIO); },
                    NAND_RESULT_CORRUPT},
        FailureCase{"file sync ENOSPC", [] { NANDTestFailCommitStep(NANDCommitStep::SyncFile, ENOSPC); },
                    NAND_RESULT_NO_SPACE},
        FailureCase{"rename EIO", [] { NANDTestFailCommitStep(NANDCommitStep::Rename, EIO); },
                    NAND_RESULT_CORRUPT},
        FailureCase{"rename ENOENT", [] { NANDTestFailCommitStep(NANDCommitStep::Rename, ENOENT); },
                    NAND_RESULT_NO_FOLDER},
        FailureCase{"rename EXDEV", [] { NANDTestFailCommitStep(NANDCommitStep::Rename, EXDEV); },
                    NAND_RESULT_HOST},
        FailureCase{"commit -4", [] { NANDTestFailCall(NANDCall::Close, 1, -4); }, NAND_RESULT_CORRUPT},
        FailureCase{"abandoned", [] {}, NAND_RESULT_OK}));

TEST(NANDTransaction, AFolderSyncFailingAfterTheRenameIsNoSuccess)
{
    TestFlash flash;
    flash.Put("SAVE", {1});
    NANDTestFailCommitStep(NANDCommitStep::SyncFolder, EIO);
    // The rename has already put the new file under the name, but until the folder is synced a
    // power loss could undo that. The caller is therefore told of a failure, and the test does not
    // say which of the two contents is there.
    EXPECT_EQ(TestFlash::Write("SAVE", {2}), NAND_RESULT_CORRUPT);
}

TEST(NANDOpen, KnobsAnswerTheCodesTheDriverTellsApart)
{
    TestFlash flash;
    flash.Put("SAVE", {1});
    NANDFileInfo file;
    for (s32 code : {NAND_RESULT_NO_FILE, NAND_RESULT_CORRUPT, NAND_RESULT_DATA, NAND_RESULT_AUTH})
    {
        NANDTestFailCall(NANDCall::Open, 1, code);
        EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), code);
        EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_OK) << "the knob fires once";
        EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);
    }
    // The number counts the calls made after arming: with 2, the first open goes through and the
    // second one fails.
    NANDTestFailCall(NANDCall::Open, 2, NAND_RESULT_CORRUPT);
    EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_OK);
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_OK);
    EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_CORRUPT) << "the second open";
}

// Storage taken out mid-write: every call says so, the interrupted transaction
// never commits, and the handles of before stay unusable once it is back.
TEST(NANDRemoved, TakenOutStorageAnswersNoStorageAndKeepsTheOldFile)
{
    TestFlash flash;
    const std::vector<u8> old = TestFlash::Pattern(32768, 3);
    flash.Put("SAVE", old);
    NANDFileInfo writing, reading;
    ASSERT_EQ(NANDOpen("SAVE", &writing, NAND_ACCESS_RW), NAND_RESULT_OK);
    ASSERT_EQ(NANDOpen("SAVE", &reading, NAND_ACCESS_READ), NAND_RESULT_OK);
    const std::vector<u8> fresh = TestFlash::Pattern(16384, 4);
    // The first half is accepted before the storage goes, so there is staged content that a
    // careless close could commit.
    ASSERT_EQ(NANDWrite(&writing, fresh.data(), 16384), 16384);

    NANDTestRemoveStorage(true);
    u8 byte = 0;
    u32 length = 0, count = 0, answer = 0, blocks = 0, files = 0;
    NANDStatus status;
    NANDFileInfo other;
    EXPECT_EQ(NANDWrite(&writing, fresh.data(), 16384), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDRead(&reading, &byte, 1), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDSeek(&reading, 0, NAND_SEEK_SET), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDGetLength(&reading, &length), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDOpen("SAVE", &other, NAND_ACCESS_READ), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDCreate("NEW", 0x30, 0), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDGetStatus("SAVE", &status), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDDelete("SAVE"), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDReadDir("/tenura/home", nullptr, &count), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(NANDClose(&writing), NAND_RESULT_NO_STORAGE) << "the transaction never commits";
    // The close fails but still gives the handle up, so the caller has nothing left to close and
    // no retry can commit the staged bytes.
    EXPECT_EQ(writing.m_Handle, 0) << "the handle is given back";

    NANDTestRemoveStorage(false);
    // The storage is back, but this handle was opened before it went. It goes on answering
    // NO_STORAGE, and so does its close; the file has to be opened anew.
    EXPECT_EQ(NANDRead(&reading, &byte, 1), NAND_RESULT_NO_STORAGE) << "a handle of before stays unusable";
    EXPECT_EQ(NANDClose(&reading), NAND_RESULT_NO_STORAGE);
    EXPECT_EQ(flash.Get("SAVE"), old);
    EXPECT_TRUE(flash.Sim().Names(".staging").empty());
    EXPECT_EQ(TestFlash::Write("SAVE", {9}), NAND_RESULT_OK) << "back in, it works";
    EXPECT_EQ(flash.Get("SAVE").at(0), 9);

    NANDTestRemoveStorage(true);
    NANDTestClearFaults();
    EXPECT_EQ(NANDGetStatus("SAVE", &status), NAND_RESULT_OK) << "clearing the faults puts it back";
}

TEST(NANDDelete, DeletedFilesGoToTheTrashWhichKeepsTheLastSixteen)
{
    TestFlash flash;
    for (int i = 0; i < 18; ++i)
    {
        flash.Put("F", {static_cast<u8>(i)});
        EXPECT_EQ(NANDDelete("F"), NAND_RESULT_OK);
    }
    EXPECT_EQ(NANDDelete("F"), NAND_RESULT_NO_FILE);
    EXPECT_TRUE(Listing().empty());
    const std::vector<std::string> trash = flash.Sim().Names(".trash");
    // Deleted files are numbered from 1, so the file holding byte i becomes F.(i + 1). Of 18
    // deletes the first two, F.1 and F.2, have been pushed out, leaving F.3 with byte 2 up to F.18
    // with byte 17.
    ASSERT_EQ(trash.size(), 16u);
    EXPECT_EQ(flash.Get(".trash/F.18"), std::vector<u8>{17});
    EXPECT_EQ(flash.Get(".trash/F.3"), std::vector<u8>{2});
    EXPECT_FALSE(flash.Has(".trash/F.2"));
    flash.Reboot(0);
    EXPECT_EQ(flash.Get(".trash/F.18"), std::vector<u8>{17}) << "a delete is durable when it answers";
    EXPECT_FALSE(flash.Has("F"));
}

// The trash's numbers come from the host's folder: an entry whose number is
// not a plain one, too long to be one or the last one there is, never makes a
// delete land on a file the trash already keeps, nor keeps the trash from
// holding just the sixteen newest.
TEST(NANDDelete, ATrashEntryWithoutAPlainNumberNeverTakesAnotherOnesPlace)
{
    // Lies outside 1 to 20, the bytes of the files deleted below, so the stray entry can be
    // recognised by its content whatever its name has become.
    constexpr u8 kStray = 0xEE;
    // The names try the edges of reading a 64-bit number. 18446744073709551615 is the largest one,
    // and adding 1 to it would give 0; the number after it and the twenty nines do not fit. A sign
    // or a space is accepted by some library parsers, which read -1 as that same largest value.
    // The two G names differ in digit count, so sorted as text 10000000000000000000 would come
    // before 9999999999999999999.
    for (const char* odd :
         {"F.18446744073709551615", "F.-1", "F.+0", "F. 0", "F.99999999999999999999", "F.9999999999999999999",
          "G.9999999999999999999", "G.10000000000000000000", "F.18446744073709551616", "F."})
    {
        SCOPED_TRACE(odd);
        TestFlash flash;
        flash.Put(std::string(".trash/") + odd, {kStray});
        std::multiset<u8> deleted;
        for (u8 i = 1; i <= 20; ++i)
        {
            flash.Put("F", {i});
            ASSERT_EQ(NANDDelete("F"), NAND_RESULT_OK);
            // Twenty files are deleted and sixteen are kept, so the ones that must remain are 5 to
            // 20.
            if (i >= 5)
            {
                deleted.insert(i);
            }
            if (i == 3)
            {
                std::multiset<u8> kept;
                for (const std::string& entry : flash.Sim().Names(".trash"))
                {
                    const std::vector<u8> bytes = flash.Get(".trash/" + entry);
                    // A file that is not exactly one byte long counts as 0, a value no deleted
                    // file has, so damaged or merged content makes the comparison fail.
                    kept.insert(bytes.size() == 1 ? bytes[0] : 0);
                }
                EXPECT_EQ(kept, (std::multiset<u8>{1, 2, 3, kStray}))
                    << "every deleted file and the stray entry";
            }
        }
        std::multiset<u8> kept;
        for (const std::string& entry : flash.Sim().Names(".trash"))
        {
            const std::vector<u8> bytes = flash.Get(".trash/" + entry);
            // The stray entry is left out because the test does not settle whether it is still
            // there after twenty deletes. The limit of 17 below allows for it: sixteen files and
            // the stray.
            if (bytes != std::vector<u8>{kStray})
            {
                kept.insert(bytes.size() == 1 ? bytes[0] : 0);
            }
        }
        EXPECT_EQ(kept, deleted) << "the sixteen newest deleted files, nothing older";
        EXPECT_LE(flash.Sim().Names(".trash").size(), 17u);
    }
}

// A host entry just below the largest number leaves one number, which the
// newest delete takes over the one before it; nothing wraps to the start,
// where the clean-up would take the newest file first.
TEST(NANDDelete, AtTheLargestTrashNumberNothingWrapsToTheStart)
{
    for (const bool folder : {false, true})
    {
        SCOPED_TRACE(folder);
        TestFlash flash;
        // Two below 2 to the power of 64, which leaves 18446744073709551615 as the one number
        // still above it. All eighteen deletes have to make do with that.
        flash.Put(".trash/F.18446744073709551614", {0xEE});
        if (folder)
        {
            // Puts a folder where the last number's file would go, so the deleted file cannot take
            // that place. The delete must still succeed and F must still be gone.
            flash.Put(".trash/F.18446744073709551615/x", {0xEF});
        }
        for (u8 i = 1; i <= 18; ++i)
        {
            flash.Put("F", {i});
            ASSERT_EQ(NANDDelete("F"), NAND_RESULT_OK);
            EXPECT_FALSE(flash.Has("F"));
        }
        std::vector<std::string> expected = {"F.18446744073709551614", "F.18446744073709551615"};
        EXPECT_EQ(flash.Sim().Names(".trash"), expected);
        EXPECT_EQ(flash.Get(".trash/F.18446744073709551614"), std::vector<u8>{0xEE});
        if (!folder)
        {
            // Each delete took the place of the one before it, so the file of the last round, 18,
            // is what remains.
            EXPECT_EQ(flash.Get(".trash/F.18446744073709551615"), std::vector<u8>{18});
        }
    }
}

TEST(NANDSpace, QuotasCountCommittedListedFilesInBlocks)
{
    TestFlash flash;
    NANDQuotas q;
    q.homeBlocks = 10;
    q.homeFiles = 3;
    q.systemBlocks = 20;
    q.systemFiles = 5;
    NANDTestSetQuotas(q);
    // A block is 16384 bytes. 32768 bytes fill exactly two, and 16385 need a second block for
    // their one last byte, so the two listed files use 4 blocks and 2 files.
    flash.Put("SAVE", std::vector<u8>(32768));        // 2 blocks
    flash.Put("ODD", std::vector<u8>(16385));         // 2 blocks
    flash.Put(".trash/x.1", std::vector<u8>(163840)); // never counted
    flash.Put(std::string(20, 'x'), std::vector<u8>(163840));
    // With 4 blocks and 2 files in use, 6 more blocks reach the home limit of 10 and pass, while 7
    // go over it. 17 make 21, over the system's 20 as well, so both bits are set. Two more files
    // make 4, over the home limit of 3 but within the system's 5; four more make 6, over both.
    struct Row
    {
        u32 blocks, files, answer;
    } rows[] = {{6, 1, 0},
                {7, 1, NAND_CHECK_HOME_BLOCKS},
                {0, 2, NAND_CHECK_HOME_FILES},
                {17, 0, NAND_CHECK_HOME_BLOCKS | NAND_CHECK_SYSTEM_BLOCKS},
                {0, 4, NAND_CHECK_HOME_FILES | NAND_CHECK_SYSTEM_FILES}};
    for (const Row& row : rows)
    {
        u32 answer = 99;
        EXPECT_EQ(NANDCheck(row.blocks, row.files, &answer), NAND_RESULT_OK);
        EXPECT_EQ(answer, row.answer) << row.blocks << " " << row.files;
    }
    u32 blocks = 0, files = 0;
    EXPECT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_OK);
    // What is left of the system limits, not of the home ones: 20 - 4 = 16 blocks and 5 - 2 = 3
    // files.
    EXPECT_EQ(blocks, 16u);
    EXPECT_EQ(files, 3u);

    // Forces the answer's bits whatever the folder holds: one block and one file would fit within
    // every limit set above.
    NANDTestSetCheckBits(NAND_CHECK_SYSTEM_FILES);
    u32 answer = 0;
    EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, u32{NAND_CHECK_SYSTEM_FILES});
    NANDTestFailCall(NANDCall::GetAvailableArea, 1, NAND_RESULT_CORRUPT);
    EXPECT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_CORRUPT);
    NANDTestFailCall(NANDCall::Check, 1, NAND_RESULT_HOST);
    EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_HOST);

    // The default home limit holds a save and its banner with room to spare.
    NANDTestClearFaults();
    // Asks for 2 files on top of the 2 in the folder. That is over the limit of 3 set above, so an
    // answer of 0 also shows that clearing the faults brought the default quotas back and dropped
    // the forced bits.
    EXPECT_EQ(NANDCheck(2 + 4, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u);
    EXPECT_GE(NANDTestGetQuotas().homeBlocks, 10u * 6u);
}

// With no free blocks a file can be written again within the blocks it holds,
// never past them: such a write moves nothing, and its transaction ends with
// the old file as it was.
TEST(NANDSpace, WithNoFreeBlocksAWriteNeedingANewBlockIsRefused)
{
    TestFlash flash;
    flash.Put("SAVE", std::vector<u8>(20000, 1)); // 2 blocks
    setenv("TENURA_FLASH_FAULT", "full", 1);
    flash.Restart();

    // 20000 bytes already take two blocks, and 32768 fill those two exactly, so the longer file
    // needs no new block even though the flash is full.
    EXPECT_EQ(TestFlash::Write("SAVE", std::vector<u8>(32768, 2)), NAND_RESULT_OK) << "within its blocks";
    EXPECT_EQ(flash.Get("SAVE"), std::vector<u8>(32768, 2));

    NANDFileInfo file;
    const std::vector<u8> bytes(16384, 3);
    ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&file, bytes.data(), 16384), 16384);
    EXPECT_EQ(NANDSeek(&file, 0, NAND_SEEK_END), 32768);
    EXPECT_EQ(NANDWrite(&file, bytes.data(), 1), NAND_RESULT_NO_SPACE) << "the first byte of a third block";
    // One refused byte fails the whole transaction: the 16384 bytes accepted before it are dropped
    // too, and the close repeats the reason instead of a general error.
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_NO_SPACE);
    EXPECT_EQ(flash.Get("SAVE"), std::vector<u8>(32768, 2));

    EXPECT_EQ(TestFlash::Write("NEW", {1}), NAND_RESULT_NO_SPACE) << "a new file holds no block";
    EXPECT_FALSE(flash.Has("NEW"));
    EXPECT_EQ(TestFlash::Write("EMPTY", {}), NAND_RESULT_OK) << "an empty file takes no block";

    // A deleted file's blocks are free again, and only those: a save that
    // deletes its old file and writes it anew still fits where it was.
    u32 answer = 0;
    EXPECT_EQ(NANDCheck(1, 0, &answer), NAND_RESULT_OK);
    EXPECT_NE(answer, 0u) << "no block is free";
    EXPECT_EQ(NANDCheck(0, 0, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u) << "no block is needed";
    ASSERT_EQ(NANDDelete("SAVE"), NAND_RESULT_OK);
    // The delete moved SAVE into the trash, yet its two blocks count as free, since files in the
    // trash take no part in the space count.
    EXPECT_EQ(NANDCheck(2, 0, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u) << "the two blocks SAVE gave back";
    EXPECT_EQ(TestFlash::Write("SAVE", std::vector<u8>(20000, 4)), NAND_RESULT_OK);
    EXPECT_EQ(flash.Get("SAVE"), std::vector<u8>(20000, 4));
    EXPECT_EQ(TestFlash::Write("NEW", {1}), NAND_RESULT_NO_SPACE) << "both were taken again";
}

// Under full, a transaction that ends uncommitted gives back the blocks its
// writes took from a deleted file: the save that follows still fits.
TEST(NANDSpace, ATransactionEndedUncommittedGivesBackTheBlocksItTook)
{
    // One way to end a transaction without a commit: its name, the fault setting the round starts
    // with, and the function that ends it. That function must return a negative code.
    struct Row
    {
        const char* how;
        const char* faults;
        std::function<s32(NANDFileInfo*)> end; // after a first write of 20000 bytes
    };
    const std::vector<u8> bytes(20000, 5);
    const Row rows[] = {
        {"write-fail@N", "full,write-fail@30000",
         [&](NANDFileInfo* file)
         {
             // 20000 bytes are in the file already, so 10000 of these 12000 fit before byte 30000,
             // and the write comes back short.
             EXPECT_EQ(NANDWrite(file, bytes.data(), 12000), 10000) << "short at byte 30000";
             return NANDClose(file);
         }},
        {"a host error on a write", "full",
         [&](NANDFileInfo* file)
         {
             NANDTestFailCall(NANDCall::Write, 1, NAND_RESULT_CORRUPT);
             EXPECT_EQ(NANDWrite(file, bytes.data(), 1), NAND_RESULT_CORRUPT);
             return NANDClose(file);
         }},
        {"a commit that fails", "full",
         [&](NANDFileInfo* file)
         {
             NANDTestFailCommitStep(NANDCommitStep::Rename, EIO);
             const s32 closed = NANDClose(file);
             // Turns the failing step off again. The round goes on to save the file properly, and
             // that commit has to get through its rename.
             NANDTestFailCommitStep(NANDCommitStep::Rename, 0);
             return closed;
         }},
        {"the writer giving up", "full",
         [&](NANDFileInfo* file)
         {
             EXPECT_EQ(NANDHostAbandon(file), NAND_RESULT_OK);
             // Giving up succeeds and answers OK, which was checked just above. A negative code is
             // returned in its place so that the loop can expect the same of all rows.
             return s32{NAND_RESULT_CORRUPT};
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.how);
        TestFlash flash;
        flash.Put("SAVE", std::vector<u8>(20000, 1)); // 2 blocks
        setenv("TENURA_FLASH_FAULT", row.faults, 1);
        flash.Restart();
        // The delete frees the two blocks and the 20000 bytes written below take both, so none is
        // free while the transaction is open. If its end did not give them back, the check and the
        // second save would fail.
        ASSERT_EQ(NANDDelete("SAVE"), NAND_RESULT_OK);
        ASSERT_EQ(NANDCreate("SAVE", 0x30, 0), NAND_RESULT_OK);
        NANDFileInfo file;
        ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
        ASSERT_EQ(NANDWrite(&file, bytes.data(), 20000), 20000);
        EXPECT_LT(row.end(&file), 0);
        EXPECT_FALSE(flash.Has("SAVE"));

        u32 answer = 0;
        EXPECT_EQ(NANDCheck(2, 1, &answer), NAND_RESULT_OK);
        EXPECT_EQ(answer, 0u) << "the two blocks are free again";
        // Uses the same two blocks again. In the first row it also shows that the write fault is
        // spent on the transaction it struck, though 20000 bytes would not have reached it in any
        // case.
        EXPECT_EQ(TestFlash::Write("SAVE", bytes), NAND_RESULT_OK);
        EXPECT_EQ(flash.Get("SAVE"), bytes);
    }
}

TEST(NANDInit, StagedLeftoversAreRemovedAndOnlyTheOldFileStands)
{
    TestFlash flash;
    flash.Put("SAVE", {1, 2, 3});
    NANDFileInfo file;
    ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&file, "zzz", 3), 3);
    EXPECT_EQ(flash.Sim().Names(".staging").size(), 1u);
    // Nothing closed the handle, so the staged file is still there at the next start. The start
    // removes it and does not finish the commit, because it cannot know whether the game had
    // written everything.
    flash.Restart(); // the program ended with the transaction open
    EXPECT_TRUE(flash.Sim().Names(".staging").empty());
    EXPECT_EQ(flash.Get("SAVE"), (std::vector<u8>{1, 2, 3}));
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_REFUSED) << "handles of the ended run are gone";
}

TEST(NANDInit, AFolderLockedByAnotherProgramIsLeftAlone)
{
    TestFlash flash;
    flash.Put("SAVE", {1});
    flash.Put(".staging/SAVE.1", {2});
    // Locked after the files are in place and before the shutdown, so it is the next NANDInit that
    // meets the lock.
    flash.Sim().SetLockedElsewhere(true);
    NANDHostShutdown();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(NANDInit(), NAND_RESULT_CORRUPT);
    const std::string line = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(line.find("in use by another program"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    // A start that owns the folder clears the staging folder. Here the staged file may belong to
    // the other program's open transaction, so it must survive.
    EXPECT_EQ(flash.Get(".staging/SAVE.1"), std::vector<u8>{2}) << "touching nothing";
    NANDFileInfo file;
    EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_CORRUPT);
    EXPECT_EQ(StatusOf("SAVE"), NAND_RESULT_CORRUPT);
    u32 count = 0;
    EXPECT_EQ(NANDReadDir(".", nullptr, &count), NAND_RESULT_CORRUPT);
}

TEST(NANDPosix, ASecondProgramOnTheFolderGetsOneLineAndDamagedStorage)
{
    TestFlash flash(TestFlash::Kind::Posix);
    EXPECT_EQ(TestFlash::Write("SAVE", {5}), NAND_RESULT_OK);
    flash.Restart();
    // Another program holds the folder.
    const int other = open((flash.Folder() + "/.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // Gives up this program's own hold on the folder first; otherwise the lock below would be
    // refused to the descriptor that plays the other program.
    NANDHostShutdown();
    // flock belongs to the open file description, so a second open of the lock file within one
    // process conflicts just as another process would. The non-blocking flag makes a lock that is
    // still held fail the test instead of hanging it.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(NANDInit(), NAND_RESULT_CORRUPT);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("in use by another program"), std::string::npos);
    EXPECT_EQ(TestFlash::Write("SAVE", {6}), NAND_RESULT_CORRUPT);
    // Closing the descriptor drops its lock, and the restart can then take the folder. SAVE still
    // holds 5, so the refused write of 6 left no trace.
    close(other);
    flash.Restart();
    EXPECT_EQ(flash.Get("SAVE"), std::vector<u8>{5});
}

TEST(NANDPosix, AFolderThatCannotBeMadeCostsOnlySaving)
{
    TestFlash flash(TestFlash::Kind::Posix);
    flash.Put("plainfile", {1});
    NANDHostShutdown();
    // The path leads through a regular file, so making the folder fails with "Not a directory" for
    // any user; a folder merely without write permission would not stop root.
    const std::string folder = flash.Folder() + "/plainfile/flash";
    const bool wasSet = getenv("TENURA_FLASH") != nullptr;
    // Copied into a string, because a later setenv of the same variable may change or free what
    // getenv pointed to.
    const std::string saved = wasSet ? getenv("TENURA_FLASH") : "";
    // The line names the setting that chooses the folder and what it takes,
    // whether the folder came from it or is the default.
    struct Row
    {
        bool fromTheSetting;
        std::string says;
    } rows[] = {
        {false,
         folder + " cannot be used (Not a directory); saving is off (TENURA_FLASH names another folder"},
        {true, "TENURA_FLASH=" + folder + ": the flash memory folder cannot be used (Not a directory)"},
    };
    for (const Row& row : rows)
    {
        NANDHostShutdown();
        // A null folder leaves the choice to the environment; a path given here stands for the
        // folder used when the setting names none. The two rows reach the same failure by these
        // two ways and differ in the line printed.
        NANDTestSetFolder(row.fromTheSetting ? nullptr : folder.c_str());
        setenv("TENURA_FLASH", row.fromTheSetting ? folder.c_str() : "", 1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(NANDInit(), NAND_RESULT_CORRUPT);
        const std::string line = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(line.find(row.says), std::string::npos) << line;
        EXPECT_NE(line.find("a folder this program can write and lock, or a path where one can be made"),
                  std::string::npos)
            << line;
        EXPECT_EQ(TestFlash::Write("SAVE", {6}), NAND_RESULT_CORRUPT);
        u32 answer = 0;
        EXPECT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_CORRUPT);
    }
    if (wasSet)
        setenv("TENURA_FLASH", saved.c_str(), 1);
    else
        unsetenv("TENURA_FLASH");
}

TEST(NANDPosix, TransactionsCommitOnTheHostAndFilesTooLargeAreRefused)
{
    TestFlash flash(TestFlash::Kind::Posix);
    const std::vector<u8> old = TestFlash::Pattern(32768, 5);
    EXPECT_EQ(TestFlash::Write("SAVE", old), NAND_RESULT_OK);
    EXPECT_EQ(TestFlash::Write("SAVE", TestFlash::Pattern(32768, 6)), NAND_RESULT_OK);
    EXPECT_EQ(flash.Get("SAVE"), TestFlash::Pattern(32768, 6));
    EXPECT_EQ(flash.Get(".backup/SAVE"), old);
    EXPECT_EQ(NANDDelete("SAVE"), NAND_RESULT_OK);
    // The first file deleted in a folder gets number 1, and what goes to the trash is the content
    // last committed, not the backup.
    EXPECT_EQ(flash.Get(".trash/SAVE.1"), TestFlash::Pattern(32768, 6));

    // A sparse file past 2^32 bytes and one past 2^31 cannot be console files.
    for (const u64 size : {u64{1} << 32, (u64{1} << 31) + 16384})
    {
        const std::string path = flash.Folder() + "/HUGE";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Sets the length without writing the bytes, so the file takes next to no disk space. Cut
        // to 32 bits, 2^32 would read as an empty file; 2^31 + 16384 fits an unsigned length but
        // not the signed 32-bit value that reads and seeks answer with. Both must be refused at
        // the open.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        close(fd);
        NANDFileInfo file;
        EXPECT_EQ(NANDOpen("HUGE", &file, NAND_ACCESS_READ), NAND_RESULT_DATA) << size;
        EXPECT_EQ(NANDOpen("HUGE", &file, NAND_ACCESS_RW), NAND_RESULT_DATA) << size;
    }

    // The folder removed under the program: opens find nothing, commits fail.
    std::filesystem::remove_all(flash.Folder());
    NANDFileInfo file;
    EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_NO_FILE);
    EXPECT_EQ(Listing().size(), 0u);
    // The listing of a missing folder is empty and an open finds no file, but a write cannot pass
    // over it: its answer has to tell the game that nothing was saved.
    EXPECT_EQ(TestFlash::Write("NEW", {1}), NAND_RESULT_NO_FOLDER);
}

// The start-up check says the unknown words and turns no fault on; the start
// that reads the same value turns its faults on without saying them again.
TEST(NANDFaultSetting, TheStartUpCheckSaysUnknownWordsOnceAndTurnsNothingOn)
{
    TestFlash flash;
    setenv("TENURA_FLASH_FAULT", "full,bogus", 1);
    NANDHostShutdown();
    ::testing::internal::CaptureStderr();
    // Called while the NAND layer is shut down, as a check before the start would be. The output
    // is compared whole, so a line saying that faults are on would fail it.
    NANDHostCheckSettings();
    const std::string checked = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(checked,
              "TENURA_FLASH_FAULT: unknown word \"bogus\" ignored; the words are full, missing, damaged, "
              "write-fail@N and power-cut@N\n");
    ::testing::internal::CaptureStderr();
    NANDInit();
    // Again the whole output: the start names the fault it turned on and does not repeat the
    // unknown word that the check has reported.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "flash: faults on: full\n");
    unsetenv("TENURA_FLASH_FAULT");
    flash.Restart();
}

TEST(NANDFaultSetting, WordsNameTheirFaultsAndUnknownWordsAreIgnored)
{
    TestFlash flash;
    flash.Put("SAVE", {1});
    // Two known words mixed with two unknown ones. write-fail@x counts as unknown because what
    // follows the @ is not a number, and the known words take effect in spite of their neighbours.
    setenv("TENURA_FLASH_FAULT", "full,bogus,missing,write-fail@x", 1);
    NANDHostShutdown();
    ::testing::internal::CaptureStderr();
    NANDInit();
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("TENURA_FLASH_FAULT: unknown words \"bogus\", \"write-fail@x\" ignored"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("flash: faults on: full, missing\n"), std::string::npos) << lines;
    u32 answer = 0, blocks = 9, files = 0;
    EXPECT_EQ(NANDCheck(1, 0, &answer), NAND_RESULT_OK);
    // Full shows as the home block bit alone, and in the space answer as 0 blocks in place of the
    // 9 set beforehand.
    EXPECT_EQ(answer, u32{NAND_CHECK_HOME_BLOCKS});
    EXPECT_EQ(NANDGetAvailableArea(&blocks, &files), NAND_RESULT_OK);
    EXPECT_EQ(blocks, 0u);
    NANDFileInfo file;
    EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_NO_FILE);
    EXPECT_TRUE(Listing().empty());
    EXPECT_EQ(TestFlash::Write("NEW", {}), NAND_RESULT_NO_FOLDER) << "empty: no block is asked for";

    setenv("TENURA_FLASH_FAULT", "damaged", 1);
    flash.Restart();
    EXPECT_EQ(StatusOf("SAVE"), NAND_RESULT_CORRUPT);
    EXPECT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_READ), NAND_RESULT_CORRUPT);
    EXPECT_EQ(NANDCheck(1, 0, &answer), NAND_RESULT_CORRUPT);
    EXPECT_EQ(NANDDelete("SAVE"), NAND_RESULT_CORRUPT);

    // write-fail@N strikes the next transaction only.
    setenv("TENURA_FLASH_FAULT", "write-fail@5", 1);
    flash.Restart();
    const std::vector<u8> ten(10, 7);
    ASSERT_EQ(NANDOpen("SAVE", &file, NAND_ACCESS_RW), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&file, ten.data(), 4), 4);
    // Four bytes are in, and the limit is 5, so this write takes 5 - 4 = 1 byte. The short answer
    // also dooms the transaction: the close fails and SAVE keeps its single old byte.
    EXPECT_EQ(NANDWrite(&file, ten.data(), 4), 1) << "the write reaching byte 5 stops before it";
    EXPECT_EQ(NANDClose(&file), NAND_RESULT_CORRUPT);
    EXPECT_EQ(flash.Get("SAVE"), std::vector<u8>{1});
    // Ten bytes go past byte 5 and still succeed, as the fault was used up by the transaction
    // before.
    EXPECT_EQ(TestFlash::Write("SAVE", ten), NAND_RESULT_OK);
}

TEST(NANDTrace, CommitsAbandonsAndRefusedNamesGetALine)
{
    TestFlash flash;
    setenv("TENURA_TRACE", "flash", 1);
    flash.Restart();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(TestFlash::Write("SAVE", {1, 2}), NAND_RESULT_OK);
    // Makes the next write short, so the second save is abandoned at its close and the trace gives
    // the reason.
    NANDTestShortWrite(1);
    EXPECT_EQ(TestFlash::Write("SAVE", {1, 2}), NAND_RESULT_CORRUPT);
    EXPECT_EQ(StatusOf("../etc"), NAND_RESULT_INVALID_NAME);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    unsetenv("TENURA_TRACE");
    // The trace setting is read at the start like the others, so removing the variable takes
    // effect with this restart.
    flash.Restart();
    // The text searched for stops after "at", since what follows it is not fixed by the test.
    EXPECT_NE(lines.find("trace flash: commit SAVE (2 bytes staged) at "), std::string::npos) << lines;
    EXPECT_NE(lines.find("trace flash: abandon SAVE (a write was short)"), std::string::npos) << lines;
    EXPECT_NE(lines.find("trace flash: NANDGetStatus refused the name \"../etc\""), std::string::npos)
        << lines;
}

TEST(NANDCallLog, RecordsEachCallWithItsArgumentsAndResult)
{
    TestFlash flash;
    NANDTestSetCallLog(true);
    u32 answer = 0;
    NANDCheck(9, 2, &answer);
    EXPECT_EQ(TestFlash::Write("SAVE", {1}), NAND_RESULT_OK);
    const std::vector<std::string> log = NANDTestCallLog();
    // The first four lines and the last are compared; the number of lines between them is left
    // open. They also show how TestFlash::Write saves: it asks for the status (-12, no such file),
    // creates the name, opens it for reading and writing (3) and closes it.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "NANDCheck 9 2 = 0 answer 0");
    EXPECT_EQ(log[1], "NANDGetStatus SAVE = -12");
    EXPECT_EQ(log[2], "NANDCreate SAVE 0x30 0 = 0");
    EXPECT_EQ(log[3], "NANDOpen SAVE 3 = 0");
    EXPECT_EQ(log.back(), "NANDClose SAVE = 0");
}

TEST(NANDBanner, TheHeadIsBigEndianAndZeroFilled)
{
    NANDBanner banner;
    // Filled with a byte that is not zero, so the zeros checked below must have been written by
    // NANDInitBanner and were not there by chance.
    std::memset(&banner, 0xAA, sizeof banner);
    // 40 units for a field of 32, to show that the text is cut to 31 and still ends with a zero.
    const std::u16string longComment(40, u'\x263A');
    NANDInitBanner(&banner, 0x10, u"Tenura", longComment.c_str());
    const u8* bytes = reinterpret_cast<const u8*>(&banner);
    EXPECT_EQ(bytes[3], 0x10);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0);
    EXPECT_EQ(NANDBannerGetIconSpeed(&banner), 0);
    EXPECT_EQ(bytes[32], 0);
    // The title starts at byte 32 with two bytes a unit, the high one first: T is 0 at byte 32 and
    // the letter at 33. The sixth letter lies at 32 + 5 × 2 = 42, so its low byte is 43, and the
    // ending zero follows at 44.
    EXPECT_EQ(bytes[33], 'T');
    EXPECT_EQ(bytes[43], 'a');
    EXPECT_EQ(bytes[44] | bytes[45], 0);
    EXPECT_EQ(bytes[96], 0x26);
    EXPECT_EQ(bytes[97], 0x3A);
    // The comment starts at byte 96. Unit 30, the 31st, is at 96 + 60 and still holds text; unit
    // 31 at 96 + 62 is the last of the field and must be zero.
    EXPECT_EQ(bytes[96 + 60], 0x26) << "31 units";
    EXPECT_EQ(bytes[96 + 62] | bytes[96 + 63], 0) << "the last unit ends the text";
    for (std::size_t i = kNANDBannerHeadSize; i < sizeof banner; ++i)
    {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    NANDBannerSetIconSpeed(&banner, 0xAAAA);
    EXPECT_EQ(bytes[4], 0xAA);
    EXPECT_EQ(bytes[5], 0xAA);
}

TEST(NANDFolder, TheDefaultFolderFollowsTheDataHome)
{
    TestFlash flash;
    const std::string saved = getenv("TENURA_FLASH") != nullptr ? getenv("TENURA_FLASH") : "";
    const char* home = getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    // Drops the folder the test flash had chosen, so that the environment decides in the rows
    // below.
    NANDTestSetFolder(nullptr);
    // The environment of one start and the folder it must lead to; a null setting means that the
    // variable is not set at all. The rows go down the order of choice: the flash setting, the
    // data home, the home directory, and at last a folder under the current one. A relative data
    // home is passed over as if it were not set.
    struct Row
    {
        const char* flashSetting;
        const char* dataHome;
        const char* home;
        const char* folder;
    } rows[] = {
        {"/f/x", "/d", "/h", "/f/x"},
        {nullptr, "/d", "/h", "/d/tenura/flash"},
        {nullptr, "relative", "/h", "/h/.local/share/tenura/flash"},
        {nullptr, nullptr, "/h", "/h/.local/share/tenura/flash"},
        {nullptr, nullptr, nullptr, "./flash"},
    };
    for (const Row& row : rows)
    {
        auto set = [](const char* name, const char* value)
        {
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("TENURA_FLASH", row.flashSetting);
        set("XDG_DATA_HOME", row.dataHome);
        set("HOME", row.home);
        // The folder is chosen at the start, so each row needs a restart before it is asked for.
        flash.Restart();
        EXPECT_EQ(NANDTestGetFolder(), row.folder);
    }
    setenv("TENURA_FLASH", saved.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    if (!savedHome.empty())
        setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
