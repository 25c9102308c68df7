/*
 * Checks a log that formats a line printf-style and passes it to one global sink, if the optional
 * filter accepts its format string. Because the sink is global, each test has to remove what it
 * installed before its recorder goes away. Wants asks the filter ahead of time, so that
 * WriteWanted can then write without asking again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/SceneLog.h"
#include "tests/foundation/core/SceneLogRecorder.h"

namespace
{

// Unlike SceneLogTest::Recorder, this one does not install itself, and its filter looks at the
// format: only those beginning with "dice " are kept.
struct Recorder
{
    std::vector<std::string> lines;
    std::vector<std::string> formats;
    bool keepDice = true;

    static void Sink(void* self, const char* line) { static_cast<Recorder*>(self)->lines.emplace_back(line); }
    static bool Filter(void* self, const char* format)
    {
        auto* r = static_cast<Recorder*>(self);
        r->formats.emplace_back(format);
        return r->keepDice && std::string(format).rfind("dice ", 0) == 0;
    }
};

TEST(SceneLogTest, FilterSeesEveryFormatAndOnlyKeptLinesAreFormatted)
{
    Recorder r;
    SceneLog::SetSink(&Recorder::Sink, &r, &Recorder::Filter);
    SceneLog::Write("dice %d", 3);
    SceneLog::Write("token %d", 4);
    r.keepDice = false;
    SceneLog::Write("dice %d", 5);
    // Without a filter the next line is kept and its format is not recorded, which is why the
    // formats below stop at three.
    SceneLog::SetSink(&Recorder::Sink, &r);
    SceneLog::Write("token %d", 6);
    // The log holds the address of r, so it must let go of it before r is destroyed.
    SceneLog::SetSink(nullptr, nullptr);
    SceneLog::Write("dice %d", 7);

    EXPECT_EQ(r.formats, (std::vector<std::string>{"dice %d", "token %d", "dice %d"}));
    EXPECT_EQ(r.lines, (std::vector<std::string>{"dice 3", "token 6"}));
}

TEST(SceneLogTest, AskingFirstAsksTheFilterOnceAndWritingTheWantedLineDoesNotAskAgain)
{
    EXPECT_FALSE(SceneLog::Wants("dice %d")); // no sink
    {
        // The recorder installs itself here and removes itself at the end of the block.
        SceneLogTest::Recorder r;
        ASSERT_TRUE(SceneLog::Wants("dice %d"));
        // The filter was asked by Wants; a second question would add another "dice %d" to the list
        // below.
        SceneLog::WriteWanted("dice %d", 4);
        r.keep = false;
        EXPECT_FALSE(SceneLog::Wants("token %d"));
        EXPECT_EQ(r.asked, (std::vector<std::string>{"dice %d", "token %d"}));
        EXPECT_EQ(r.lines, (std::vector<std::string>{"dice 4"}));
    }
    {
        SceneLogTest::Recorder r(false); // no filter: every line is wanted
        EXPECT_TRUE(SceneLog::Wants("token %d"));
    }
    // The filter would be called with a null self and dereference it, so the missing sink has to
    // be noticed first.
    SceneLog::SetSink(nullptr, nullptr, &SceneLogTest::Recorder::Filter); // a filter without a sink
    EXPECT_FALSE(SceneLog::Wants("dice %d"));
    SceneLog::SetSink(nullptr, nullptr);
}

TEST(SceneLogTest, LinesReadTheirArgumentsAsPrintfDoesAndAreCutAtTheLongestLine)
{
    SceneLogTest::Recorder r;
    enum Kind
    {
        kKindA = 3
    };
    const std::string word(300, 'w');
    SceneLog::Write("camera overhead");
    // 2.5 with no decimals prints as 2, because the tie rounds to even. The bool is promoted to
    // int and prints as 1.
    SceneLog::Write("a %d %u %s %lld %.0fs %d %c%% %x", -2, 7u, "t", -9000000000LL, 2.5, true, 'z', 255u);
    SceneLog::Write("kind %d [%s]", kKindA, "");
    SceneLog::Write("long %s", word.c_str());

    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "camera overhead");
    EXPECT_EQ(r.lines[1], "a -2 7 t -9000000000 2s 1 z% ff");
    EXPECT_EQ(r.lines[2], "kind 3 []");
    // The full text is 5 + 300 characters; what arrives is its first kMaxLine characters.
    EXPECT_EQ(r.lines[3], ("long " + word).substr(0, SceneLog::kMaxLine));
    EXPECT_EQ(r.asked.size(), 4u);
}

} // namespace
