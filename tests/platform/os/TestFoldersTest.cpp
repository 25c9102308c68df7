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

} // namespace
