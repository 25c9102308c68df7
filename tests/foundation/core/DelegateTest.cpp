/*
 * Binds member functions to an object through one-argument delegates and calls them.
 */
#include <gtest/gtest.h>

#include "foundation/core/Delegate.h"
#include "platform/os/OSTypes.h"

namespace
{

struct Counter
{
    u32 total = 0;
    void Add(u32 value) { total += value; }
    u32 Twice(u32 value) { return value * 2 + total; }
};

TEST(Delegate1, CallsItsBoundMemberAndNothingUnbound)
{
    Counter counter;
    // The delegate works on counter itself, not on a copy, so both calls add to its total.
    auto add = Delegates::Delegate1<u32, void>::FromMethod<Counter, &Counter::Add>(&counter);
    add(3);
    add(4);
    EXPECT_EQ(counter.total, 7u);
    auto twice = Delegates::Delegate1<u32, u32>::FromMethod<Counter, &Counter::Twice>(&counter);
    // 5 * 2 plus the total of 7 left by the calls above gives 17.
    EXPECT_EQ(twice(5), 17u);

    const Delegates::Delegate1<u32, u32> unbound;
    EXPECT_FALSE(unbound.IsBound());
    // Calling without a target is allowed and returns a zero value.
    EXPECT_EQ(unbound(5), 0u);
}

} // namespace
