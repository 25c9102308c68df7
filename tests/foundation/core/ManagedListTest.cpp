/*
 * Checks a fixed pool of nodes that move between a free list and a doubly linked used list. Resize
 * creates the nodes together with their items, NewAtStart takes a free node and puts it at the
 * front of the used list, and Remove gives it back. Taking and removing nodes relinks them without
 * creating or destroying items.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/core/ManagedList.h"

namespace
{

struct Item
{
    // Counts the objects alive. Copying is deleted, so no copy can slip past the count.
    static inline int s_Live = 0;
    int value = 7;
    Item() { ++s_Live; }
    ~Item() { --s_Live; }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
};

using List = ManagedList<Item>;

std::vector<const List::ListNode*> Used(const List& list)
{
    std::vector<const List::ListNode*> nodes;
    for (const List::ListNode* n = list.Begin(); n != nullptr; n = n->m_pNext)
    {
        nodes.push_back(n);
    }
    return nodes;
}

TEST(ManagedList, HandsOutNodesLastFirstAndReusesRemovedOnes)
{
    List list;
    // Before Resize there are no nodes, so nothing can be handed out.
    EXPECT_EQ(list.NewAtStart(), nullptr);
    list.Resize(3);
    const List::ListNode* node = list.GetArray().m_Data;
    ASSERT_NE(node, nullptr);

    EXPECT_EQ(list.NewAtStart(), node + 2);
    EXPECT_EQ(list.NewAtStart(), node + 1);
    EXPECT_EQ(list.NewAtStart(), node + 0);
    EXPECT_EQ(list.NewAtStart(), nullptr);
    // Nodes were taken in the order 2, 1, 0 and each went to the front, so the used list runs 0,
    // 1, 2.
    EXPECT_EQ(Used(list), (std::vector<const List::ListNode*>{node + 0, node + 1, node + 2}));

    list.Remove(const_cast<List::ListNode*>(node + 1));
    EXPECT_EQ(Used(list), (std::vector<const List::ListNode*>{node + 0, node + 2}));
    EXPECT_EQ(Used(list).front()->m_pPrev, nullptr);
    // The removed node is the only free one, so it has to come back.
    EXPECT_EQ(list.NewAtStart(), node + 1);
    EXPECT_EQ(list.NewAtStart(), nullptr);

    list.Remove(nullptr);
    EXPECT_EQ(Used(list).size(), 3u);
}

TEST(ManagedList, RemovingTheHeadAndTheTailKeepsTheRestLinked)
{
    List list;
    list.Resize(4);
    std::vector<List::ListNode*> taken;
    for (int i = 0; i < 4; ++i)
    {
        taken.push_back(list.NewAtStart());
    }
    // Nodes were added at the front, so the last one taken is the head and the first one is the
    // tail. What remains is taken[2], then taken[1], with the outer links cleared.
    list.Remove(taken[3]); // head of the used list
    list.Remove(taken[0]); // tail
    const auto used = Used(list);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0], taken[2]);
    EXPECT_EQ(used[1], taken[1]);
    EXPECT_EQ(used[1]->m_pPrev, taken[2]);
    EXPECT_EQ(used[1]->m_pNext, nullptr);
    EXPECT_EQ(list.NewAtStart(), taken[0]); // last removed, first handed out
}

TEST(ManagedList, ItemsLiveAsLongAsTheList)
{
    ASSERT_EQ(Item::s_Live, 0);
    {
        List list;
        list.Resize(0);
        // Zero and negative sizes allocate nothing and do not prevent a later Resize.
        list.Resize(-5);
        EXPECT_EQ(list.GetArray().m_Data, nullptr);
        list.Resize(5);
        // All five items exist before any node has been handed out.
        EXPECT_EQ(Item::s_Live, 5);
        EXPECT_EQ(list.NewAtStart()->m_Data.value, 7);
    }
    EXPECT_EQ(Item::s_Live, 0);
}

} // namespace
