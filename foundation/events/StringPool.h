// The framework's string pool: a hash table of unique strings whose nodes come
// from a fixed block of pool nodes, kept beside the local heap that holds the
// strings themselves.
//
// One pool exists, globalStringPool (256 nodes, over the event system's string
// heap), built at static initialisation and destroyed at exit. Nothing in this
// program enters strings into it, so the table only starts empty and is torn
// down: it has no insert or look-up.
#pragma once

#include "platform/os/OSTypes.h"

class LocalHeap;

namespace QXS
{

// A node of the pool's table: the circular list's links, the string and its
// value (20 bytes on the console; host pointers make it larger here).
struct StringPoolNode
{
    StringPoolNode* m_pPrev;
    StringPoolNode* m_pNext;
    const char* m_pString;
    unsigned long m_Value;
};

// Hands out the nodes of one block of capacity nodes of kNodeSize bytes for
// requests of exactly kNodeSize bytes; every other size goes to operator new.
// A node taken back is handed out next. The blocks come from the global
// heap's high end, with the program's other long-lived objects, so that the
// pool made at start-up moves no named buffer.
class StringPoolNodeAllocator
{
public:
    static constexpr u32 kNodeSize = sizeof(StringPoolNode);

    explicit StringPoolNodeAllocator(u32 capacity);
    ~StringPoolNodeAllocator();
    StringPoolNodeAllocator(const StringPoolNodeAllocator&) = delete;
    StringPoolNodeAllocator& operator=(const StringPoolNodeAllocator&) = delete;

    [[nodiscard]] void* allocate(u32 size);
    void deallocate(void* block, u32 size);
    // A block that is never a node (the table's bucket array: on the console
    // no bucket array has a node's size; here one could).
    [[nodiscard]] static void* AllocateBlock(u32 size);
    static void DeallocateBlock(void* block);

    u32 GetCapacity() const { return m_Capacity; }
    u32 GetFreeCount() const { return m_FreeCount; }
    // Whether block is one of the block's nodes.
    bool IsNode(const void* block) const;

private:
    u8* m_pBlock = nullptr;
    u8* m_pFirstFree = nullptr; // each free node starts with the next one's address
    u32 m_Capacity = 0;
    u32 m_FreeCount = 0;
};

class StringPool
{
public:
    StringPool(u32 capacity, LocalHeap& heap);
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // The smallest power of two not below n, at least 1.
    static u32 NextPowerOfTwo(u32 n);

    u32 GetBucketCapacity() const { return m_UniqueStrings.m_bucketCapacity; }
    u32 GetBucketCount() const { return m_UniqueStrings.m_bucketCount; }
    u32 GetSize() const { return m_UniqueStrings.m_size; }
    const StringPoolNodeAllocator& GetNodePool() const { return m_Pool; }
    LocalHeap& GetHeap() const { return m_Heap; }

private:
    using Node = StringPoolNode;
    struct Table
    {
        u32 m_bucketCount = 0;
        u32 m_bucketCapacity = 0;
        u32* m_buckets = nullptr; // 4-byte entries, as the console's bucket pointers
        Node m_list{};            // sentinel of the circular node list
        u32 m_size = 0;
    };

    StringPoolNodeAllocator m_Pool;
    Table m_UniqueStrings;
    LocalHeap& m_Heap;
};

extern StringPool globalStringPool;

} // namespace QXS
