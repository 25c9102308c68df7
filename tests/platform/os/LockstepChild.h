// Runs a test's body in a child process with the stepped turns of lockstep on
// (the setting is read once a process): the child must exit with status 0,
// saying what `says` matches on its standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

template <class Run> void ExpectLockstepChildExits(Run run, const char* says)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TENURA_LOCKSTEP", "1", 1);
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), says);
    unsetenv("TENURA_LOCKSTEP");
}
