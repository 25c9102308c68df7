// On/off host settings read one way everywhere: set to anything but nothing
// or "0" is on.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/os/OSHost.h"

TEST(OSHost, AnOnOffSettingIsOnWhenSetToAnythingButNothingOrZero)
{
    struct Case
    {
        const char* value; // null: unset
        bool on;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true},
                          Case{"yes", true}, Case{"00", true}, Case{"2", true}})
    {
        if (c.value == nullptr)
            unsetenv("TENURA_TEST_SWITCH");
        else
            setenv("TENURA_TEST_SWITCH", c.value, 1);
        EXPECT_EQ(OSHostSettingOn("TENURA_TEST_SWITCH"), c.on) << (c.value ? c.value : "unset");
    }
    unsetenv("TENURA_TEST_SWITCH");
}
