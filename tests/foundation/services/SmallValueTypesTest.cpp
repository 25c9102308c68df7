/*
 * Checks two small value types: ResourceIdentifier, which is compared, tested for null and cleared
 * as four words, and the callbacks, which pair a function with a context pointer and can be called
 * even when nothing was assigned.
 */
#include <gtest/gtest.h>

#include "foundation/services/Callback.h"
#include "foundation/services/ResourceIdentifier.h"

namespace
{

TEST(ResourceIdentifier, ComparesAndClearsAllFourWords)
{
    ResourceIdentifier a;
    EXPECT_TRUE(a.IsNull());
    a.m_Data[0] = 1;
    a.m_Data[3] = 4;
    ResourceIdentifier b;
    b = a;
    EXPECT_TRUE(a == b);
    b.m_Data[3] = 5;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(b.IsNull());
    b.m_Data[0] = 0;
    b.m_Data[3] = 0;
    // Only word 2 is set now, so a null test that looked at just the first or last word would fail
    // here.
    b.m_Data[2] = 9;
    EXPECT_FALSE(b.IsNull());
    b.Clear();
    EXPECT_TRUE(b.IsNull());
}

void Add(void* context, s32 value)
{
    *static_cast<s32*>(context) += value;
}

void Count(void* context)
{
    ++*static_cast<int*>(context);
}

TEST(Callback, NewCallbacksDoNothingAndCopiesCallTheSameTarget)
{
    Callback0 none;
    EXPECT_EQ(none.function, &Callback0::NullFunc);
    EXPECT_EQ(none.context, nullptr);
    none();

    int calls = 0;
    Callback0 count(&Count, &calls);
    count();
    EXPECT_EQ(calls, 1);

    s32 total = 0;
    Callback1<s32> add(&Add, &total);
    Callback1<s32> copy;
    copy(3); // the do-nothing function
    copy = add;
    // Copying takes the context along with the function, so the call below adds to the same total.
    EXPECT_EQ(copy.function, &Add);
    EXPECT_EQ(copy.context, &total);
    copy(-7);
    EXPECT_EQ(total, -7);
}

} // namespace
