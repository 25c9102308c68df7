#include <string>
#include <vector>

#include "tests/uiruntime/RuntimeFixture.h"
#include "tests/uiruntime/ScriptHarness.h"

namespace
{

class InterpreterTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        nMovieVersion = 0;
        KyvUpdate(0, KyvAnimLevel_ALL); // the built-in movie attaches first
        ScriptHarness::Lines();
    }
    void TearDown() override
    {
        KyvShutdown(1);
        harness.disc.files.clear();
        nMovieVersion = 0;
        RuntimeFixture::TearDown();
    }
    // Runs the script as the frame script of a new movie; answers its lines.
    std::vector<std::string> Run(const std::string& script, char version = '7')
    {
        std::string error;
        const bool ok =
            harness.Load("m" + std::to_string(n++), ScriptHarness::FramesMovie({script}, version), 0, &error);
        EXPECT_TRUE(ok) << error << "\n" << script;
        EXPECT_EQ(gKyvActionInterpreter.stack.Depth(), 0);
        return ScriptHarness::Lines();
    }

    ScriptHarness harness;
    int n = 0;
};

using Lines = std::vector<std::string>;

TEST_F(InterpreterTest, TraceHandsItsTextToTheHost)
{
    EXPECT_EQ(Run("Push \"hi\"\nTrace\nEnd\n"), Lines{"hi"});
    EXPECT_EQ(RecordingHost::Get().prints.size(), 0u);
}

} // namespace
