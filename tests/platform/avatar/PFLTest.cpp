// The avatar library stand-in: the database from the host setting, the archive
// kept by size, models ready once built, the failure knobs.
#include "platform/avatar/PFL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Starts the library from a given name list and keeps the result and the text written to stderr
// meanwhile. The reset comes before the list is set, so that knobs and names of an earlier test do
// not carry over. The destructor resets again while the two buffers, being members, still exist.
struct Started
{
    std::vector<u8> work = std::vector<u8>(PFLGetWorkSize(false));
    std::vector<u8> archive = std::vector<u8>(64, 0xAB);
    PFLResult result;
    std::string lines;
    explicit Started(const char* list)
    {
        PFLTestReset();
        PFLTestSetAvatars(list);
        testing::internal::CaptureStderr();
        result = PFLInitRes(work.data(), archive.data(), static_cast<u32>(archive.size()), false);
        lines = testing::internal::GetCapturedStderr();
    }
    ~Started() { PFLTestReset(); }
};

std::u16string Name(u16 slot)
{
    PFLAdditionalInfo info;
    EXPECT_TRUE(PFLGetAdditionalInfo(&info, PFL_DATASOURCE_OFFICIAL, slot, nullptr));
    return info.name;
}

TEST(AvatarLibrary, TheDatabaseComesFromTheListWithEachBadNameOneLine)
{
    struct Case
    {
        const char* list;
        std::vector<std::u16string> names;
        // Newlines expected on stderr, which tells a list with two bad names from a list with one.
        size_t lines;
        const char* says = "";
    };
    // Names n0 to n42, three more than the 40 the library keeps. The surplus is reported in one
    // line, not one line for each name.
    std::string many;
    for (int i = 0; i < 43; ++i)
        many += (i ? "," : "") + std::string("n") + std::to_string(i);
    // A bad name past the stored ones is named by its place in the whole list.
    const std::string manyThenBad = many + ",,x";
    // In "a,,b," places 2 and 4 are empty, hence two lines, and the later one is looked for. A
    // long name is cut to ten characters, "averyveryl", and still takes a slot, while a name with
    // a non-ASCII byte is dropped and b moves up to slot 0.
    const Case cases[] = {
        {nullptr, {}, 0},
        {"", {}, 0},
        {"a,b,c", {u"a", u"b", u"c"}, 0},
        {"a,,b,", {u"a", u"b"}, 2, "name 4 is empty"},
        {"averyverylongname,b", {u"averyveryl", u"b"}, 1},
        {"caf\xc3\xa9,b", {u"b"}, 1, "name 1 is not ASCII"},
        {many.c_str(), {}, 1},
        {manyThenBad.c_str(), {}, 2, "name 44 is empty"},
    };
    for (const Case& c : cases)
    {
        Started library(c.list);
        SCOPED_TRACE(c.list != nullptr ? c.list : "(unset)");
        ASSERT_EQ(library.result, PFL_RESULT_SUCCESS);
        size_t lines = 0;
        for (char ch : library.lines)
            lines += ch == '\n' ? 1 : 0;
        EXPECT_EQ(lines, c.lines) << library.lines;
        EXPECT_NE(library.lines.find(c.says), std::string::npos) << library.lines;
        // Compares pointers, not text: these rows took their list from the same two strings, which
        // have not changed since. They list no names, so they check the limit and the last kept
        // name, then skip the comparison below.
        if (c.list == many.c_str() || c.list == manyThenBad.c_str())
        {
            EXPECT_EQ(PFLGetAvailableOfficialDataNum(), 40u);
            EXPECT_EQ(Name(39), u"n39");
            continue;
        }
        ASSERT_EQ(PFLGetAvailableOfficialDataNum(), c.names.size());
        for (u16 slot = 0; slot < c.names.size(); ++slot)
        {
            EXPECT_TRUE(PFLIsAvailableOfficialData(slot));
            EXPECT_EQ(Name(slot), c.names[slot]);
        }
        // The slot just after the last name has to be unavailable, which catches surplus entries.
        // For an unset list that is slot 0.
        EXPECT_FALSE(PFLIsAvailableOfficialData(static_cast<u16>(c.names.size())));
    }
}

TEST(AvatarLibrary, CreationIdsFindTheirSlotsAndModelsAreReadyOnceBuilt)
{
    Started library("a,b,c");
    PFLAdditionalInfo info;
    ASSERT_TRUE(PFLGetAdditionalInfo(&info, PFL_DATASOURCE_OFFICIAL, 2, nullptr));
    EXPECT_EQ(info.createID.data[0], 2);
    // Not a slot of this list, so the check below passes only if the search writes its answer.
    u16 slot = 99;
    ASSERT_TRUE(PFLSearchOfficialData(&info.createID, &slot));
    EXPECT_EQ(slot, 2);
    // Byte 0 held the slot number above. Flipping one bit of byte 5 shows that the search compares
    // more than that number.
    info.createID.data[5] ^= 1;
    EXPECT_FALSE(PFLSearchOfficialData(&info.createID, &slot));
    EXPECT_FALSE(PFLGetAdditionalInfo(&info, PFL_DATASOURCE_OFFICIAL, 3, nullptr));

    std::vector<u8> middle(PFLGetMiddleDBBufferSize(5));
    PFLMiddleDB db;
    PFLInitMiddleDB(&db, 3, middle.data(), 5);
    ASSERT_EQ(PFLUpdateMiddleDBAsync(&db), PFL_RESULT_SUCCESS);
    EXPECT_EQ(PFLWaitAsync(), PFL_RESULT_SUCCESS);
    std::vector<u8> buffer(PFLGetModelBufferSize(64, 1));
    PFLCharModel stored, extra, missing;
    EXPECT_EQ(PFLInitCharModel(&stored, PFL_DATASOURCE_OFFICIAL, 1, nullptr, buffer.data(), 64, 1),
              PFL_RESULT_SUCCESS);
    // The middle database is sized for five entries, so slot 4 is its last one. It gives a model
    // although the list has only three names, while the official source fails for slot 3 below.
    EXPECT_EQ(PFLInitCharModel(&extra, PFL_DATASOURCE_MIDDLEDB, 4, &db, buffer.data(), 64, 1),
              PFL_RESULT_SUCCESS);
    EXPECT_EQ(PFLInitCharModel(&missing, PFL_DATASOURCE_OFFICIAL, 3, nullptr, buffer.data(), 64, 1),
              PFL_RESULT_FAILED);
    EXPECT_TRUE(stored.ready);
    EXPECT_TRUE(extra.ready);
    EXPECT_FALSE(missing.ready);
    PFLDrawOpa(&stored);
    PFLDrawXlu(&stored);
    EXPECT_EQ(PFLTestGetCounts().drawOpa, 1u);
    EXPECT_EQ(PFLTestGetCounts().drawXlu, 1u);
}

TEST(AvatarLibrary, TheKnobsFailTheStartAndTheMiddleDatabase)
{
    PFLTestReset();
    PFLTestFailInitRes(true);
    std::vector<u8> work(PFLGetWorkSize(false)), archive(8);
    EXPECT_EQ(PFLInitRes(work.data(), archive.data(), 8, false), PFL_RESULT_FAILED);
    EXPECT_EQ(PFLGetAvailableOfficialDataNum(), 0u);
    // Reset in between, so that the next failure comes from the archive length of 0 and not from
    // the knob.
    PFLTestReset();
    EXPECT_EQ(PFLInitRes(work.data(), archive.data(), 0, false), PFL_RESULT_FAILED) << "an empty archive";
    PFLTestSetWaitResult(PFL_RESULT_BROKEN);
    // Compared with the bare number, which pins the value of PFL_RESULT_BROKEN as well.
    EXPECT_EQ(PFLWaitAsync(), 7);
    ARCHandle handle;
    EXPECT_FALSE(ARCInitHandle(archive.data(), 0, &handle));
    ASSERT_TRUE(ARCInitHandle(archive.data(), 8, &handle));
    ARCFileInfo file;
    ASSERT_TRUE(ARCOpen(&handle, PFLGetArcFilePath(), &file));
    // The entry begins at the very address given to ARCInitHandle, so that buffer has to outlive
    // any use of the file.
    EXPECT_EQ(file.start, archive.data());
    EXPECT_EQ(file.length, 8u) << "the whole copy, never parsed";
    PFLTestReset();
}

TEST(AvatarLibrary, TheHostSettingIsCheckedAtStartUpAndTheStartSaysItOnce)
{
    // The environment is shared by the whole process, so the old value is copied before setenv can
    // invalidate the pointer from getenv. wasSet keeps an unset variable apart from an empty one,
    // so that the end can restore either.
    const bool wasSet = getenv("TENURA_AVATARS") != nullptr;
    const std::string saved = wasSet ? getenv("TENURA_AVATARS") : "";
    std::vector<u8> work(PFLGetWorkSize(false)), archive(8);
    // Starts the library and returns what it wrote to stderr. It is used twice with no reset in
    // between, so the second start has to notice the changed text by itself.
    auto start = [&]
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(PFLInitRes(work.data(), archive.data(), 8, false), PFL_RESULT_SUCCESS);
        return testing::internal::GetCapturedStderr();
    };
    PFLTestReset();
    setenv("TENURA_AVATARS", "Ann,,Bo", 1);
    testing::internal::CaptureStderr();
    PFLCheckHostSetting();
    const std::string checked = testing::internal::GetCapturedStderr();
    EXPECT_NE(checked.find("TENURA_AVATARS: name 2 is empty"), std::string::npos) << checked;
    EXPECT_EQ(PFLGetAvailableOfficialDataNum(), 0u) << "checking starts nothing";
    EXPECT_EQ(start(), "") << "the same text, already reported";
    EXPECT_EQ(PFLGetAvailableOfficialDataNum(), 2u);
    // A text changed since the check is reported by the start.
    setenv("TENURA_AVATARS", ",Cy", 1);
    EXPECT_NE(start().find("TENURA_AVATARS: name 1 is empty"), std::string::npos);
    if (wasSet)
        setenv("TENURA_AVATARS", saved.c_str(), 1);
    else
        unsetenv("TENURA_AVATARS");
    PFLTestReset();
}

} // namespace
