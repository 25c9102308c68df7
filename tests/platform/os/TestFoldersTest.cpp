#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/os/TestFolders.h"

namespace
{

namespace fs = std::filesystem;

// A death test's child, started again as its own program, makes its folders in
// the run's folder its parent made: they go with the parent's folder, though
// the child ends without its clean-up.
TEST(TestFolders, ADeathTestChildMakesItsFoldersInTheRunFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path run = TestFolders::RunFolder();
    ASSERT_TRUE(fs::is_directory(run));
    ASSERT_NE(run, fs::temp_directory_path());
    const auto child = []
    {
        const std::string made = TestFolders::Unique("child");
        std::ofstream(fs::path(made).parent_path() / "child-made") << made;
        _exit(!made.empty() && fs::path(made).parent_path() == TestFolders::RunFolder() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    std::ifstream in(run / "child-made");
    std::string made;
    std::getline(in, made);
    EXPECT_EQ(fs::path(made).parent_path(), run);
    EXPECT_TRUE(fs::is_directory(made));
}

// A named folder is emptied when it is asked for again; a scoped one goes
// with its object.
TEST(TestFolders, NamedFoldersStartEmptyAndScopedOnesGo)
{
    const fs::path named = TestFolders::Named("again");
    ASSERT_FALSE(named.empty());
    std::ofstream(named / "old") << "x";
    EXPECT_EQ(TestFolders::Named("again"), named);
    EXPECT_TRUE(fs::is_empty(named));
    std::string path;
    {
        const TestFolders::Scoped scoped("scoped");
        ASSERT_TRUE(scoped.Valid());
        path = scoped.Path();
        EXPECT_EQ(fs::path(path).parent_path(), TestFolders::RunFolder());
    }
    EXPECT_FALSE(fs::exists(path));
}

// Sets an environment setting for a scope (unset when value is null), then
// puts the old value back.
class Setting
{
public:
    Setting(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name); old != nullptr)
        {
            m_Old = old;
            m_bHadOld = true;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Setting() { m_bHadOld ? setenv(m_Name, m_Old.c_str(), 1) : unsetenv(m_Name); }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* m_Name;
    std::string m_Old;
    bool m_bHadOld = false;
};

// Only a folder a test program made for its run, right in the temporary
// folder, is taken over from the setting: any other path would have its
// contents emptied by Named().
TEST(TestFolders, OnlyARunFolderInTheTemporaryFolderIsInherited)
{
    const fs::path temporary = fs::temp_directory_path();
    const std::string run = TestFolders::MakeFolder((temporary / "tenura-tests-case-XXXXXX").string());
    const std::string other = TestFolders::MakeFolder((temporary / "tenura-other-XXXXXX").string());
    ASSERT_FALSE(run.empty());
    ASSERT_FALSE(other.empty());
    const fs::path link = run + "-link";
    const fs::path file = run + "-file";
    fs::create_directory_symlink(run, link);
    std::ofstream(file) << "x";
    const fs::path nested = TestFolders::Named("tenura-tests-nested");
    const struct
    {
        fs::path path;
        bool inherited;
    } cases[] = {
        {run, true},
        {other, false},
        {link, false},
        {file, false},
        {nested, false},
        {fs::path(run) / "..", false},
        {fs::path(run).filename(), false},
        {run + "-none", false},
        {"/", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TestFolders::IsRunFolder(c.path), c.inherited) << c.path;
    }
    fs::remove(link);
    fs::remove(file);
    fs::remove_all(run);
    fs::remove_all(other);
}

// A child told to use a folder that is no run folder (here a stand-in for a
// home folder) makes a fresh one and leaves that folder's contents alone.
TEST(TestFolders, AChildToldToUseAnotherFolderLeavesItAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path home = TestFolders::Named("home");
    fs::create_directories(home / "kept");
    std::ofstream(home / "kept" / "file") << "x";
    {
        const Setting setting(TestFolders::kTestFolderSetting, home.c_str());
        const auto child = [&home]
        {
            const fs::path kept = TestFolders::Named("kept");
            const bool fresh = !kept.empty() && kept.parent_path() != home && fs::is_directory(kept);
            // exit, not _exit: the child's own run folder goes with its statics.
            std::exit(fresh ? 0 : 1);
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_TRUE(fs::exists(home / "kept" / "file"));
}

// With no temporary folder to make the run folder in, a test program still
// starts: it says so in one line, and the tests that ask for a folder get none
// (never the temporary folder itself, nor a relative path).
TEST(TestFolders, NoTemporaryFolderGivesNoFolders)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again with no folders: it writes
    // nothing (an empty folder would make a relative path).
    const fs::path folder = TestFolders::Named("tmpdir");
    const fs::path notAFolder = folder.empty() ? fs::path() : folder / "file";
    if (!folder.empty())
        std::ofstream(notAFolder) << "x";
    const Setting tmpdir("TMPDIR", notAFolder.c_str());
    const Setting inherited(TestFolders::kTestFolderSetting, nullptr);
    const auto child = []
    {
        const bool none = TestFolders::RunFolder().empty() && TestFolders::Named("named").empty() &&
                          TestFolders::Unique("unique").empty();
        _exit(none ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "no temporary folder .*set TMPDIR to a folder");
}

} // namespace
