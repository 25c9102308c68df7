// The holder of objects that live for the whole process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/OSLasting.h"

namespace
{

// Its destructor, if it ever ran, would end the process with a status of its
// own.
struct EndsTheProcessIfDestroyed
{
    int zeroed;
    ~EndsTheProcessIfDestroyed() { std::_Exit(3); }
};

// Held as a function-local static and at namespace scope: built value-
// initialised, and still whole while the process exits, since nothing runs for
// it then.
OSLasting<EndsTheProcessIfDestroyed> s_AtNamespaceScope;

TEST(OSLasting, AHeldObjectIsNeverDestroyedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static OSLasting<EndsTheProcessIfDestroyed> s_Local;
            if (s_Local->zeroed != 0 || (*s_AtNamespaceScope).zeroed != 0)
                std::_Exit(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
