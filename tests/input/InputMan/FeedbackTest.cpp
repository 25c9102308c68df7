// Rumble units: strengths become on/off cycles, and the motor is commanded
// only when it changes.
#include <cmath>
#include <string>
#include <vector>

#include "input/InputMan/Feedback.h"
#include "tests/platform/wpad/WPADTwin.h"

namespace
{
using namespace WPADTest;
using Jx::Input::Feedback;
using Rumble = Twin;

// Drives Feedback through SetState and Update, then checks its counters and the motor commands
// logged by the twin. State 0 sets the strength, which fixes the on frames and the cycle length;
// state 1 sets the current frame. The motor runs while the frame is below the on count. Reading
// the log here also empties it, so each check sees just the calls since the last one.
std::vector<std::string> MotorCalls()
{
    std::vector<std::string> calls;
    for (u32 i = 0; i < WPADHostCallLogSize(); ++i)
        calls.emplace_back(WPADHostCallLogLine(i));
    WPADHostClearCallLog();
    return calls;
}

struct StrengthCase
{
    f32 mStrength;
    u16 mOn, mTotal;
};

TEST_F(Rumble, AStrengthBecomesACycleOfFrames)
{
    // In single precision, as the strengths come: 0.9 and 0.6 land a count
    // below and above the exact decimal's.
    const StrengthCase cases[] = {{1.0f, 15, 15}, {0.9f, 11, 12}, {0.75f, 7, 8}, {0.6f, 3, 4},
                                  {0.5f, 1, 2},   {0.4f, 1, 3},   {0.25f, 1, 8}, {0.1f, 1, 13},
                                  {0.0f, 0, 13},  {7.0f, 15, 15}};
    // One object serves all the rows, so their order matters: strength 0 keeps the 13 left by 0.1.
    Feedback f;
    for (const StrengthCase& c : cases)
    {
        SCOPED_TRACE(c.mStrength);
        f.SetState(0, c.mStrength);
        EXPECT_EQ(f.GetMotorOnCount(), c.mOn);
        EXPECT_EQ(f.GetMotorTotalCount(), c.mTotal) << "0 keeps the cycle's length";
    }
}

TEST_F(Rumble, TheMotorIsCommandedOnlyOnAChange)
{
    WPADHostLogCalls(true);
    WPADInit();
    Feedback f;
    f.SetIndex(2);
    f.SetState(0, 1.0f);
    EXPECT_EQ(f.GetFrame(), 0) << "the frame stays";
    EXPECT_TRUE(f.IsMotorOn());
    f.SetState(0, 1.0f);
    EXPECT_EQ(MotorCalls(), (std::vector<std::string>{"WPADInit", "WPADControlMotor(2, 1)"}))
        << "twice, one command";
    f.SetState(1, 3.7f);
    EXPECT_EQ(f.GetFrame(), 3);
    EXPECT_TRUE(MotorCalls().empty()) << "a frame alone commands nothing";
    f.SetState(0, 0.5f); // frame 3 of a 2-frame cycle: past the on frame
    EXPECT_EQ(MotorCalls(), (std::vector<std::string>{"WPADControlMotor(2, 0)"}));
    f.SetState(0, 0.0f);
    EXPECT_FALSE(f.IsMotorOn());
    EXPECT_TRUE(MotorCalls().empty());
    f.SetState(7, 1.0f);
    EXPECT_EQ(f.GetStrength(), 0.0f) << "other states are ignored";
    // Stepping a 0.75 cycle by hand: 7 frames on, 1 off.
    f.SetState(1, 0.0f);
    // The frame was put back to 0 first; from the earlier 3 the pattern would start mid-cycle.
    f.SetState(0, 0.75f);
    std::string pattern;
    for (int i = 0; i < 16; ++i)
    {
        // Read before stepping, so character i shows frame i % 8 and sixteen steps cover the wrap
        // twice.
        pattern += f.IsMotorOn() ? '1' : '0';
        f.Update();
    }
    EXPECT_EQ(pattern, "1111111011111110");
}

TEST_F(Rumble, AFrameOfAnySizeIsTruncatedToSixteenBits)
{
    struct FrameCase
    {
        f32 mValue;
        u16 mFrame;
    };
    // 70000 - 65536 is 4464, and -1 wraps to 65535. Huge finite values stop at a signed range's
    // end, whose low sixteen bits are all ones or all zeros; infinity gives 0 instead.
    const FrameCase cases[] = {{70000.5f, 4464}, {-1.5f, 65535}, {1e30f, 65535},
                               {-1e30f, 0},      {INFINITY, 0},  {NAN, 0}};
    Feedback f;
    for (const FrameCase& c : cases)
    {
        f.SetState(1, c.mValue);
        EXPECT_EQ(f.GetFrame(), c.mFrame) << c.mValue;
    }
}

} // namespace
