// The queue of colour groups gained and waiting to be shown.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/ManagerTenuriesGained.h"

namespace
{

// Reads the front group before removing it, because RemoveFirst returns nothing here. The result
// lists the groups in waiting order, and the queue is left empty.
std::vector<s32> Drain(Entities::ManagerTenuriesGained& gained)
{
    std::vector<s32> out;
    while (gained.DoNewTenuriesExist())
    {
        out.push_back(gained.GetFirst());
        gained.RemoveFirst();
    }
    return out;
}

TEST(TenuriesGained, GroupsWaitInArrivalOrderOnceEachAndAtMostTen)
{
    Entities::ManagerTenuriesGained gained;
    EXPECT_FALSE(gained.DoNewTenuriesExist());
    EXPECT_EQ(gained.GetFirst(), -1);
    gained.AddNewTenura(3);
    gained.AddNewTenura(5);
    gained.AddNewTenura(3);
    // -1 is also what GetFirst returns for an empty queue, so it is refused as a group. Of the
    // four additions 3, 5, 3 and -1, only 3 and 5 wait.
    gained.AddNewTenura(-1);
    EXPECT_EQ(gained.GetQueueCount(), 2u);
    EXPECT_EQ(Drain(gained), (std::vector<s32>{3, 5}));
    EXPECT_EQ(gained.GetQueueCount(), 0u);

    // The groups 0 to 10 are all different, so only the limit can drop one: group 10 finds ten
    // waiting and is lost.
    for (s32 group = 0; group < 11; ++group)
        gained.AddNewTenura(group);
    EXPECT_EQ(gained.GetQueueCount(), 10u) << "the eleventh is ignored";
    EXPECT_EQ(Drain(gained), (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TenuriesGained, RemovingFromAShortOrEmptyQueueAndEmptyingIt)
{
    Entities::ManagerTenuriesGained gained;
    gained.RemoveFirst();
    EXPECT_EQ(gained.GetQueueCount(), 0u) << "an empty queue stays empty";
    gained.AddNewTenura(7);
    gained.RemoveFirst();
    EXPECT_EQ(gained.GetFirst(), -1);
    EXPECT_EQ(gained.GetQueueCount(), 0u);
    // Only waiting groups count as duplicates; 7 has been removed, so it is accepted again.
    gained.AddNewTenura(7);
    EXPECT_EQ(gained.GetFirst(), 7) << "a group shown may come again";

    gained.AddNewTenura(2);
    gained.RemoveAll();
    EXPECT_FALSE(gained.DoNewTenuriesExist());
    gained.AddNewTenura(2);
    gained.Initialize();
    EXPECT_EQ(gained.GetQueueCount(), 0u);
    EXPECT_EQ(gained.GetFirst(), -1);
}

} // namespace
