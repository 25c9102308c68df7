#include <gtest/gtest.h>

#include <vector>

#include "effects/TarskList.h"
#include "platform/os/OSTypes.h"

namespace
{

// Appends and removals keep the order, and a long list grows its array by
// doubling: n appends make about log2(n) arrays, each holding what came
// before.
TEST(TarskList, AppendingGrowsTheArrayByDoublingAndKeepsTheOrder)
{
    std::vector<std::vector<int*>> arrays; // every array handed out, as storage
    u32 released = 0;
    auto alloc = [&](u32 bytes)
    {
        arrays.emplace_back(bytes / sizeof(int*), nullptr);
        return static_cast<void*>(arrays.back().data());
    };
    auto release = [&](void* old)
    {
        if (old != nullptr)
            ++released;
    };
    arrays.reserve(64);
    int items[1000];
    int** list = nullptr;
    u32 count = 0;
    for (int& item : items)
        ASSERT_TRUE(TarskAppend(list, count, &item, alloc, release));
    EXPECT_EQ(count, 1000u);
    EXPECT_EQ(arrays.size(), 11u); // 1, 2, 4, ... 1024 entries
    EXPECT_EQ(released, 10u);
    EXPECT_EQ(arrays.back().size(), 1024u);
    for (u32 i = 0; i < count; ++i)
        ASSERT_EQ(list[i], &items[i]) << i;

    // Removals leave the room; appends after them stay in order (a count
    // that is a power of two again makes a new array).
    EXPECT_TRUE(TarskRemove(list, count, &items[0]));
    EXPECT_FALSE(TarskRemove(list, count, &items[0]));
    for (u32 i = 0; i < 488; ++i)
        ASSERT_TRUE(TarskRemove(list, count, &items[999 - i]));
    EXPECT_EQ(count, 511u);
    int more[3];
    for (int& item : more)
        ASSERT_TRUE(TarskAppend(list, count, &item, alloc, release));
    EXPECT_EQ(count, 514u);
    EXPECT_EQ(list[0], &items[1]);
    EXPECT_EQ(list[510], &items[511]);
    EXPECT_EQ(list[511], &more[0]);
    EXPECT_EQ(list[513], &more[2]);

    // Without room nothing changes.
    int** before = list;
    u32 full = 1024;
    int last = 0;
    EXPECT_FALSE(TarskAppend(
        list, full, &last, [](u32) { return static_cast<void*>(nullptr); }, release));
    EXPECT_EQ(full, 1024u);
    EXPECT_EQ(list, before);
}

} // namespace
