#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/SceneLog.h"

namespace
{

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
    SceneLog::SetSink(&Recorder::Sink, &r);
    SceneLog::Write("token %d", 6);
    SceneLog::SetSink(nullptr, nullptr);
    SceneLog::Write("dice %d", 7);

    EXPECT_EQ(r.formats, (std::vector<std::string>{"dice %d", "token %d", "dice %d"}));
    EXPECT_EQ(r.lines, (std::vector<std::string>{"dice 3", "token 6"}));
}

} // namespace
