/*
 * Checks that RandFloat walks a fixed table in order and that the table fills [0, 1) evenly. The
 * position is the global RandTablePos, so the fixture sets it to 0 around each test to keep the
 * tests independent of their order.
 */
#include <gtest/gtest.h>

#include "foundation/services/RandFloat.h"

namespace
{

class RandFloatTest : public ::testing::Test
{
protected:
    void SetUp() override { RandTablePos = 0; }
    void TearDown() override { RandTablePos = 0; }
};

TEST_F(RandFloatTest, StartsWithTheFixedValuesAndWrapsAfter1024)
{
    const f32 leading[] = {0.941957f, 0.94622f,  0.379023f, 0.99384f,
                           0.097407f, 0.926601f, 0.468912f, 0.183648f};
    for (f32 v : leading)
        EXPECT_EQ(RandFloat(), v);
    for (u32 i = 8; i < RandTableSize; ++i)
        EXPECT_EQ(RandFloat(), Rand01Table[i]);
    // The position itself runs on past the table; only the index is masked, so 1024 reads entry 0.
    EXPECT_EQ(RandTablePos, RandTableSize);
    EXPECT_EQ(RandFloat(), leading[0]);
    EXPECT_EQ(RandFloat(), leading[1]);

    // The position itself wraps too.
    RandTablePos = 0xFFFFFFFFu;
    EXPECT_EQ(RandFloat(), Rand01Table[RandTableMask]);
    EXPECT_EQ(RandFloat(), leading[0]);
}

TEST_F(RandFloatTest, TableIsSpreadEvenlyOverTheUnitInterval)
{
    // Every 1/1024 of [0, 1) holds exactly one value.
    u32 perSlice[RandTableSize] = {};
    for (f32 v : Rand01Table)
    {
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        // For example, 0.941957 * 1024 is about 964.6 and counts in slice 964. A value of 1.0
        // would index past the array, hence the asserts first.
        ++perSlice[static_cast<u32>(v * static_cast<f32>(RandTableSize))];
    }
    for (u32 i = 0; i < RandTableSize; ++i)
        EXPECT_EQ(perSlice[i], 1u) << "slice " << i;
}

} // namespace
