/*
 * Checks that a motor command stays on its own channel, and that commands for channels 4 and -1
 * leave channel 0 stopped.
 */
#include <gtest/gtest.h>

#include "platform/pad/PAD.h"

TEST(PadMotor, KeepsTheLastCommandPerChannelAndIgnoresOthers)
{
    PADControlMotor(1, PAD_MOTOR_RUMBLE);
    PADControlMotor(4, PAD_MOTOR_RUMBLE);
    PADControlMotor(-1, PAD_MOTOR_RUMBLE);
    EXPECT_EQ(PADTestGetMotor(1), PAD_MOTOR_RUMBLE);
    EXPECT_EQ(PADTestGetMotor(0), PAD_MOTOR_STOP);
    EXPECT_EQ(PADTestGetMotor(4), PAD_MOTOR_STOP);
    PADControlMotor(1, PAD_MOTOR_STOP);
    EXPECT_EQ(PADTestGetMotor(1), PAD_MOTOR_STOP);
}
