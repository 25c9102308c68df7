// A list with fixed node storage: one array of nodes, a used list and a free
// list, both doubly linked and pushed and popped at the head.
//
// Resize hands out the nodes of a new array; NewAtStart moves a free node to the
// head of the used list, Remove moves a used node back (its item stays as it
// is). Iterate the used nodes from Begin() through m_pNext. Items are
// constructed with the array and destroyed with it.
#pragma once

#include "foundation/memory/GlobalOperators.h"
#include "platform/os/OSTypes.h"

template <typename T> struct DynamicArray
{
    T* m_Data = nullptr;
    s32 m_Size = 0;
};

template <typename T> class ManagedList
{
public:
    struct ListNode
    {
        T m_Data{};
        ListNode* m_pNext = nullptr;
        ListNode* m_pPrev = nullptr;
    };

    ManagedList() = default;
    ~ManagedList() { delete[] m_Array.m_Data; }

    ManagedList(const ManagedList&) = delete;
    ManagedList& operator=(const ManagedList&) = delete;

    // Allocates count nodes and pushes each onto the free list in array order,
    // so that the last node is handed out first. count <= 0 does nothing.
    void Resize(s32 count)
    {
        if (count <= 0)
        {
            return;
        }
        // quirk: an earlier array is kept, not freed: its nodes stay linked in
        // the two lists and remain in use beside the new ones.
        m_Array.m_Data = new ("DynamicArray::AllocateAndConstruct", Jx::TagValuePair(Jx::kTagFlags, 1u))
            ListNode[static_cast<u32>(count)];
        m_Array.m_Size = count;
        for (s32 i = 0; i < count; ++i)
        {
            ListAdd(m_FreeList, &m_Array.m_Data[i]);
        }
    }

    // The head of the free list, now at the head of the used list; null when no
    // node is free.
    ListNode* NewAtStart()
    {
        ListNode* node = m_FreeList;
        if (node == nullptr)
        {
            return nullptr;
        }
        ListRemove(m_FreeList, node);
        ListAdd(m_UsedList, node);
        return node;
    }

    // Moves a used node to the head of the free list; null does nothing.
    void Remove(ListNode* node)
    {
        if (node == nullptr)
        {
            return;
        }
        ListRemove(m_UsedList, node);
        ListAdd(m_FreeList, node);
    }

    ListNode* Begin() const { return m_UsedList; }

    const DynamicArray<ListNode>& GetArray() const { return m_Array; }

    static void ListAdd(ListNode*& head, ListNode* node)
    {
        node->m_pPrev = nullptr;
        node->m_pNext = head;
        if (head != nullptr)
        {
            head->m_pPrev = node;
        }
        head = node;
    }

    static void ListRemove(ListNode*& head, ListNode* node)
    {
        if (node->m_pPrev != nullptr)
        {
            node->m_pPrev->m_pNext = node->m_pNext;
        }
        else if (head == node)
        {
            head = node->m_pNext;
        }
        if (node->m_pNext != nullptr)
        {
            node->m_pNext->m_pPrev = node->m_pPrev;
        }
        node->m_pNext = nullptr;
        node->m_pPrev = nullptr;
    }

private:
    DynamicArray<ListNode> m_Array;
    ListNode* m_UsedList = nullptr;
    ListNode* m_FreeList = nullptr;
};
