// This program uses only the standard forms of operator new, so it shows that
// they reach the program's heap even when nothing names the heap's own forms
// (the sanitizer runtime also defines the standard ones).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/os/OSMemory.h"

namespace
{
TEST(ProgramHeap, HoldsStandardAllocations)
{
    std::vector<int> numbers(100, 7);
    auto single = std::make_unique<double>(1.0);
    EXPECT_TRUE(OSIsHostInConsoleMemory(numbers.data(), numbers.size() * sizeof(int)));
    EXPECT_TRUE(OSIsHostInConsoleMemory(single.get(), sizeof(double)));
}
} // namespace
