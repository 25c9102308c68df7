// Runs a test's body in a child process with the stepped turns of lockstep on
// (the setting is read once a process): the child must exit with status 0,
// saying what `says` matches on its standard error.
//
// What a test adds inside the platform's lockstep waits (a hook or probe that
// runs while a wait holds the clock's lock) must not allocate through the
// program's operator new: that takes the game heap's lock, a platform mutex,
// and in lockstep a contended platform mutex takes the clock's lock, so such
// a helper can wait for itself. It keeps what it records in host memory
// instead (std::malloc, or containers over HostAllocator,
// platform/os/HostAllocator.h).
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
