/*
 * Drives the power and reset buttons through CheckResetStatus and checks how the program leaves.
 * Leaving ends the process, so these cases run as death tests: the parent compares the child's
 * exit status and, where a pattern is given, its stderr output. Each child calls Init before its
 * first check, then alternates simulated presses with checks, since a press is acted on only
 * inside a check. Statuses 8 and 9 are the tests' own and mean that a check returned where it
 * could have ended the program. The last test needs no child and covers the start-up and rumble
 * stop of the input manager.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "foundation/core/Trace.h"
#include "input/ConsoleResetButton.h"
#include "input/InputManManager.h"
#include "input/InputNeighbours.h"
#include "platform/ai/AI.h"
#include "platform/ax/AX.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSReset.h"

namespace
{

class ResetButton : public ::testing::Test
{
protected:
    // In this style the child starts the test program afresh and runs the one test up to its death
    // statement, instead of going on from a fork of a process that may have threads. Google Test
    // restores its flags after each test, so the style is set for every one.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ResetButton, PowerShutsDownWithExitStatusZero)
{
    const auto press = []
    {
        ConsoleResetButton::Init();
        // This check has to return: if it ended the program, the power press would never be made.
        ConsoleResetButton::CheckResetStatus(); // nothing pressed yet
        OSPressPowerButton();
        ConsoleResetButton::CheckResetStatus();
    };
    EXPECT_EXIT(press(), ::testing::ExitedWithCode(0),
                "CheckResetStatus - Starting to shutdown\nOSShutdownSystem\n");
}

// Status 9 is reached only if all three checks return: power pressed, reset held and reset
// released. An exit from any of them gives a status other than the one expected here.
TEST_F(ResetButton, NeitherButtonActsWhileResetIsInhibited)
{
    const auto run = []
    {
        ConsoleResetButton::Init();
        ConsoleResetButton::InhibitReset(true);
        OSPressPowerButton();
        ConsoleResetButton::CheckResetStatus();
        OSSetResetButtonPressed(true);
        ConsoleResetButton::CheckResetStatus();
        OSSetResetButtonPressed(false);
        ConsoleResetButton::CheckResetStatus();
        OSExitProcess(9);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(9), "");
}

// The two fallback statuses tell failures apart: 9 means the held button was not noted, 8 that the
// release did not restart. A restart while the button is still held would pass on status alone,
// but then the release would never be reached.
TEST_F(ResetButton, ResetActsWhenTheButtonIsReleased)
{
    const auto run = []
    {
        ConsoleResetButton::Init();
        OSSetResetButtonPressed(true);
        ConsoleResetButton::CheckResetStatus(); // seen pressed
        ConsoleResetButton::CheckResetStatus(); // still held: waits
        if (!ConsoleResetButton::WasResetSeenPressed())
        {
            OSExitProcess(9);
        }
        OSSetResetButtonPressed(false);
        ConsoleResetButton::CheckResetStatus();
        OSExitProcess(8);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(kOSResetExitCode), "");
}

// What the buttons do, each run in a child process (an exit ends it): a row's
// steps, then exit status 9 when nothing left the program.
TEST_F(ResetButton, StateTable)
{
    using Check = std::function<void()>;
    const auto check = [] { ConsoleResetButton::CheckResetStatus(); };
    // The flag is captured by value because the returned step runs long after this call's
    // parameter is gone.
    const auto inhibit = [](bool on) { return [on] { ConsoleResetButton::InhibitReset(on); }; };
    const auto reset = [](bool down) { return [down] { OSSetResetButtonPressed(down); }; };
    const auto power = [] { OSPressPowerButton(); };
    struct Row
    {
        const char* name;
        std::vector<Check> steps;
        int status;
    };
    // The inhibited rows come in pairs that differ in the lifting of the inhibit. Reset pressed
    // and released under the inhibit gives 9 while it lasts; with inhibit(false) and one more
    // check the same press restarts. So an inhibited press is postponed, not dropped, and power
    // behaves alike, ending with 0.
    const std::vector<Row> rows = {
        {"reset held, then released",
         {reset(true), check, check, check, reset(false), check},
         kOSResetExitCode},
        {"reset held, never released", {reset(true), check, check, check}, 9},
        {"reset pressed while inhibited, released before the inhibit ends",
         {inhibit(true), reset(true), check, reset(false), check, check},
         9},
        {"... and the inhibit lifted",
         {inhibit(true), reset(true), check, reset(false), check, inhibit(false), check},
         kOSResetExitCode},
        {"power while inhibited", {inhibit(true), power, check, check}, 9},
        {"... and the inhibit lifted", {inhibit(true), power, check, inhibit(false), check}, 0},
    };
    for (const Row& row : rows)
    {
        const auto run = [&row]
        {
            ConsoleResetButton::Init();
            for (const Check& step : row.steps)
                step();
            OSExitProcess(9);
        };
        // The rows share this one statement, so the name is what identifies a failing row.
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(row.status), "") << row.name;
    }
}

// A check that starts while one runs does nothing: the HOME menu's question,
// asked inside the check, checks again with the power pressed.
class CheckingNeighbours final : public Jx::Input::IInputNeighbours
{
public:
    bool InHomeButtonMenu() const override
    {
        if (!mbInside)
        {
            // Set before the nested check, so that a question asked again from there does not
            // recurse. It is never cleared, so power is pressed once per process.
            mbInside = true;
            OSPressPowerButton();
            ConsoleResetButton::CheckResetStatus();
            std::fputs("inner check returned\n", stderr);
        }
        // Answers that no menu is open, so the outer check can go on to the shutdown.
        return false;
    }
    mutable bool mbInside = false;
};

TEST_F(ResetButton, ACheckInsideACheckReturnsAtOnce)
{
    const auto run = []
    {
        // Static, so that the object outlives this lambda's frame and stays valid while the
        // process exits.
        static CheckingNeighbours neighbours;
        Jx::Input::SetInputNeighbours(&neighbours);
        ConsoleResetButton::Init();
        ConsoleResetButton::CheckResetStatus(); // the outer check sees the press
        OSExitProcess(9);
    };
    // The order of the two messages is the proof: had the inner check acted on the press, the
    // process would have ended before its line was written.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "inner check returned\nCheckResetStatus - Starting to shutdown");
}

// The exits quiet the console once, in this order, and say so on trace
// channel "input".
TEST_F(ResetButton, TheExitsQuietTheConsoleOnce)
{
    const auto run = [](void (*exit)())
    {
        Trace::SetChannels(Trace::kInput);
        AXInit();
        AIInit(nullptr);
        // Logging starts after the audio start-up, so that calls made there cannot come before the
        // first expected one.
        OSHostLogCalls(true);
        ConsoleResetButton::Init();
        ConsoleResetButton::PreResetShutdown();
        // The log is printed once the shutdown has returned, so the expected text has all trace
        // lines first and then all calls. It fixes the order within each group, not between a
        // trace line and a call.
        for (u32 i = 0; i < OSHostCallLogSize(); ++i)
            std::fprintf(stderr, "call %s\n", OSHostCallLogLine(i));
        exit();
    };
    // The text is used as a regular expression, hence the escaped parentheses. The lines follow
    // one another without gaps, so an extra call in between fails the match.
    const char* const kQuieting = "trace input: PreResetShutdown\n"
                                  "trace input: clearing audio callbacks\n"
                                  "trace input: closing the AI audio library\n"
                                  "trace input: waiting for graphics systems\n"
                                  "trace input: clearing graphics callbacks\n"
                                  "call AXRegisterCallback\\(null\\)\n"
                                  "call AXRegisterAuxACallback\\(null\\)\n"
                                  "call AXRegisterAuxBCallback\\(null\\)\n"
                                  "call AXRegisterAuxCCallback\\(null\\)\n"
                                  "call AXRegisterExceedCallback\\(null\\)\n"
                                  "call AXQuit\n"
                                  "call AICheckInit\n"
                                  "call AIRegisterDMACallback\\(null\\)\n"
                                  "call AIStopDMA\n"
                                  "call AIReset\n"
                                  "call GXFlush\n"
                                  "call GXWaitDrawDone\n"
                                  "call VIWaitForRetrace\n"
                                  "call VISetBlack\\(1\\)\n"
                                  "call VISetGamma\\(10\\)\n"
                                  "call VIFlush\n"
                                  "call VIWaitForRetrace\n"
                                  "call GXSetBreakPtCallback\\(null\\)\n"
                                  "call GXSetDrawSyncCallback\\(null\\)\n"
                                  "call VISetPostRetraceCallback\\(null\\)\n"
                                  "call VISetPreRetraceCallback\\(null\\)\n";
    // The chosen exit runs PreResetShutdown again after the direct call above; this second run
    // must stop at once and add nothing but these two lines.
    const char* const kSecond = "trace input: PreResetShutdown\n"
                                "trace input: PreResetShutdown - Already Running, bailing\n";
    EXPECT_EXIT(run(&ConsoleResetButton::ReturnToMenu), ::testing::ExitedWithCode(kOSReturnToMenuExitCode),
                std::string(kQuieting) + "trace input: ReturnToMenu\n" + kSecond +
                    "trace input: OSReturnToMenu\n"
                    "The console would show its system menu now\n");
    // The pattern may match anywhere in the output, so this case and the next leave out the
    // quieting and start at the exit's own trace line.
    EXPECT_EXIT(run(&ConsoleResetButton::ReturnToDataManager),
                ::testing::ExitedWithCode(kOSReturnToDataManagerExitCode),
                std::string("trace input: ReturnToDataManager\n") + kSecond +
                    "trace input: OSReturnToDataManager\n"
                    "The console would show its data management screen now\n");
    EXPECT_EXIT(run(&ConsoleResetButton::ResetSystem), ::testing::ExitedWithCode(kOSResetExitCode),
                std::string("trace input: ResetSystem\n") + kSecond + "trace input: OSRestart\n");
}

TEST(InputManManager, StartsThePadsAndStopsEveryRumble)
{
    Jx::Input::InputManManager input;
    EXPECT_EQ(input.Init(), eCALL_SUCCESS);
    // The request must be accepted, so that StopAllRumble has something to stop before every
    // controller is read back as zero.
    EXPECT_TRUE(input.DoRumble(2, 0.0f, 1.0f));
    input.StopAllRumble();
    for (u32 i = 0; i < Jx::Input::InputManManager::kControllerCount; ++i)
    {
        EXPECT_EQ(input.GetRumbleStrength(i), 0.0f);
    }
    EXPECT_EQ(Jx::Input::InputManManager::GetSingleton(), &input);
}

} // namespace
