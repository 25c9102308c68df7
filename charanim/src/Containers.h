// The small containers of the character runtime.
//
// A hash table by value (the state-name table), an AVL map of int to int (the
// filter-id maps), a growable array (instance variables) and the pool of
// transition-rule blocks. Every allocation goes through an IAllocator with the
// container's interned option list (its name tag). An allocation that fails
// leaves the container as it was: an entry is not added, an array does not
// grow (Add and Append then add nothing). Main thread only.
#pragma once

#include <cstring>
#include <new>

#include "foundation/memory/Allocator.h"
#include "foundation/memory/MemPool.h"
#include "foundation/memory/TVPContainer.h"
#include "platform/os/OSTypes.h"

namespace PELK::Common
{

// The option list naming an allocation; an empty list for no name.
inline Jx::TagValuePair NameTag(const char* name)
{
    return name != nullptr ? Jx::TagValuePair(Jx::kTagName, static_cast<const void*>(name))
                           : Jx::TagValuePair();
}

// Keys hash to themselves; a new entry goes to the front of its bin, so it
// shadows an older one with the same key until it is removed.
template <class K, class V, u32 kEntriesPerBlock = 20> class HashTableByValue
{
public:
    struct Entry
    {
        K m_key;
        V m_obj;
        Entry* m_next;
    };

    HashTableByValue(u32 bins, bool growable, Jx::Allocator::IAllocator* allocator, const char* tag)
        : m_growable(growable), m_AllocatorParms(NameTag(tag), allocator)
    {
        m_binArr = NewBins(bins > 0 ? bins : 1);
        m_numBins = m_binArr != nullptr ? (bins > 0 ? bins : 1) : 0;
    }
    ~HashTableByValue()
    {
        Clear();
        FreeBins(m_binArr, m_numBins);
    }
    HashTableByValue(const HashTableByValue&) = delete;
    HashTableByValue& operator=(const HashTableByValue&) = delete;

    // 0 when added; -1 when no entry could be had (the table is unchanged).
    int Add(K key, const V& value)
    {
        if (m_numBins == 0)
            return -1;
        if (m_growable && m_numEntries >= 2 * m_numBins)
            Grow();
        Entry* entry = TakeEntry();
        if (entry == nullptr)
            return -1;
        entry->m_key = key;
        entry->m_obj = value;
        Entry*& bin = m_binArr[Bin(key)];
        entry->m_next = bin;
        bin = entry;
        ++m_numEntries;
        return 0;
    }

    V* Lookup(K key) const
    {
        if (m_numBins == 0)
            return nullptr;
        for (Entry* e = m_binArr[Bin(key)]; e != nullptr; e = e->m_next)
        {
            if (e->m_key == key)
                return &e->m_obj;
        }
        return nullptr;
    }

    // 0 when the newest entry of the key went, 1 when none had it.
    int Remove(K key)
    {
        return Remove(key, [](const V&) { return true; });
    }
    // The newest entry of the key whose value matches.
    template <class Match> int Remove(K key, Match match)
    {
        if (m_numBins == 0)
            return 1;
        for (Entry** link = &m_binArr[Bin(key)]; *link != nullptr; link = &(*link)->m_next)
        {
            if ((*link)->m_key == key && match((*link)->m_obj))
            {
                Entry* gone = *link;
                *link = gone->m_next;
                gone->m_next = m_pFreeList;
                m_pFreeList = gone;
                --m_numEntries;
                return 0;
            }
        }
        return 1;
    }

    // Every entry and entry block goes; the bins stay.
    void Clear()
    {
        for (u32 i = 0; i < m_numBins; ++i)
            m_binArr[i] = nullptr;
        while (m_pBlockList != nullptr)
        {
            Block* next = m_pBlockList->m_next;
            Allocator()->Free(m_pBlockList, sizeof(Block));
            m_pBlockList = next;
        }
        m_pFreeList = nullptr;
        m_numEntries = 0;
    }

    u32 NumBins() const { return m_numBins; }
    u32 NumEntries() const { return m_numEntries; }

private:
    struct Block
    {
        Block* m_next;
        Entry m_entries[kEntriesPerBlock];
    };

    u32 Bin(K key) const { return static_cast<u32>(key) % m_numBins; }
    Jx::Allocator::IAllocator* Allocator() const { return m_AllocatorParms.GetAllocator(); }

    Entry** NewBins(u32 count)
    {
        if (Allocator() == nullptr)
            return nullptr;
        auto** bins =
            static_cast<Entry**>(Allocator()->Alloc(count * sizeof(Entry*), m_AllocatorParms.GetOptions()));
        if (bins != nullptr)
            std::memset(bins, 0, count * sizeof(Entry*));
        return bins;
    }
    void FreeBins(Entry** bins, u32 count)
    {
        if (bins != nullptr)
            Allocator()->Free(bins, count * sizeof(Entry*));
    }

    // Twice the bins and one, every entry re-hashed to the front of its bin;
    // the table keeps its bins when the new ones cannot be had. Each old chain
    // is moved from its back, so entries of one key keep their order and the
    // newest still comes first.
    void Grow()
    {
        const u32 bins = 2 * m_numBins + 1;
        Entry** grown = NewBins(bins);
        if (grown == nullptr)
            return;
        for (u32 i = 0; i < m_numBins; ++i)
        {
            Entry* reversed = nullptr;
            for (Entry* e = m_binArr[i]; e != nullptr;)
            {
                Entry* next = e->m_next;
                e->m_next = reversed;
                reversed = e;
                e = next;
            }
            for (Entry* e = reversed; e != nullptr;)
            {
                Entry* next = e->m_next;
                Entry*& bin = grown[static_cast<u32>(e->m_key) % bins];
                e->m_next = bin;
                bin = e;
                e = next;
            }
        }
        FreeBins(m_binArr, m_numBins);
        m_binArr = grown;
        m_numBins = bins;
    }

    Entry* TakeEntry()
    {
        if (m_pFreeList == nullptr)
        {
            auto* block =
                static_cast<Block*>(Allocator()->Alloc(sizeof(Block), m_AllocatorParms.GetOptions()));
            if (block == nullptr)
                return nullptr;
            block->m_next = m_pBlockList;
            m_pBlockList = block;
            for (u32 i = kEntriesPerBlock; i-- > 0;)
            {
                block->m_entries[i].m_next = m_pFreeList;
                m_pFreeList = &block->m_entries[i];
            }
        }
        Entry* entry = m_pFreeList;
        m_pFreeList = entry->m_next;
        return entry;
    }

    Entry** m_binArr = nullptr;
    u32 m_numBins = 0;
    Entry* m_pFreeList = nullptr;
    u32 m_numEntries = 0;
    Block* m_pBlockList = nullptr;
    bool m_growable;
    TVPContainer m_AllocatorParms;
};

// int to int, balanced by height; an equal key replaces the value.
class AvlMap
{
public:
    struct AvlNode
    {
        s32 iHeight; // 0 for a leaf
        AvlNode* pParent;
        AvlNode* pLeft;
        AvlNode* pRight;
        int key;
        int value;
    };

    AvlMap(Jx::Allocator::IAllocator* allocator, const char* tag);
    ~AvlMap();
    AvlMap(const AvlMap&) = delete;
    AvlMap& operator=(const AvlMap&) = delete;

    // False when a new node could not be had (the map is unchanged).
    bool Insert(int key, int value);
    const AvlNode* Find(int key) const;
    void Clear();

    const AvlNode* Root() const { return m_pHead; }
    u32 Count() const { return m_nNode; }

private:
    AvlNode* Insert(AvlNode* node, AvlNode* parent, int key, int value, bool& ok);
    void FreeTree(AvlNode* node);

    AvlNode* m_pHead = nullptr;
    u32 m_nNode = 0;
    TVPContainer m_AllocatorParms;
};

// A growable array. Over a caller's buffer it uses the buffer until it must
// grow past it, then moves to storage of its own.
template <class T> class ManagedArray
{
public:
    ManagedArray(Jx::Allocator::IAllocator* allocator, const char* tag)
        : m_AllocatorParms(NameTag(tag), allocator)
    {
    }
    ManagedArray(u32 capacity, T* buffer, Jx::Allocator::IAllocator* allocator, const char* tag)
        : m_arr(buffer), m_Capacity(buffer != nullptr ? capacity : 0),
          m_AllocatorParms(NameTag(tag), allocator)
    {
    }
    ~ManagedArray() { FreeOwned(); }
    ManagedArray(const ManagedArray&) = delete;
    ManagedArray& operator=(const ManagedArray&) = delete;

    // Exact growth; false when the storage could not be had.
    bool Reserve(u32 n)
    {
        if (n <= m_Capacity)
            return true;
        Jx::Allocator::IAllocator* allocator = m_AllocatorParms.GetAllocator();
        if (allocator == nullptr || n > 0x3FFFFFFFu / sizeof(T))
            return false;
        // Asked with the heap's flag 1 before the array's own options.
        const Jx::TagValuePair options(Jx::kTagFlags, 1u, m_AllocatorParms.GetTVP());
        T* grown = static_cast<T*>(allocator->Alloc(n * static_cast<u32>(sizeof(T)), options));
        if (grown == nullptr)
            return false;
        if (m_Size > 0)
            std::memcpy(grown, m_arr, m_Size * sizeof(T));
        FreeOwned();
        m_arr = grown;
        m_arr_OwnedByMe = true;
        m_Capacity = n;
        return true;
    }
    void Append(const T& value, u32 count)
    {
        if (!Reserve(m_Size + count))
            return;
        for (u32 i = 0; i < count; ++i)
            m_arr[m_Size++] = value;
    }
    void Add(const T& value)
    {
        if (m_Size == m_Capacity && !Reserve(m_Capacity == 0 ? 1 : 2 * m_Capacity))
            return;
        m_arr[m_Size++] = value;
    }
    // New elements are not initialised.
    bool Resize(u32 n)
    {
        if (!Reserve(n))
            return false;
        m_Size = n;
        return true;
    }

    T* Data() const { return m_arr; }
    u32 Size() const { return m_Size; }
    u32 Capacity() const { return m_Capacity; }
    bool Owned() const { return m_arr_OwnedByMe; }
    T& operator[](u32 i) const { return m_arr[i]; }

private:
    void FreeOwned()
    {
        if (m_arr_OwnedByMe && m_arr != nullptr)
            m_AllocatorParms.GetAllocator()->Free(m_arr, m_Capacity * static_cast<u32>(sizeof(T)));
        m_arr_OwnedByMe = false;
    }

    T* m_arr = nullptr;
    bool m_arr_OwnedByMe = false;
    u32 m_Size = 0;
    u32 m_Capacity = 0;
    TVPContainer m_AllocatorParms;
};

} // namespace PELK::Common

namespace Jx::KZV
{

// The pool of transition-rule blocks (a count word and two pointers each), 32
// to a pool block. It starts on the global allocator when first used; Rebind
// moves it to another allocator while none of its entries is out (false, and
// no change, otherwise).
class TransitionBlockPool
{
public:
    static constexpr u32 kEntrySize = 3 * sizeof(void*);
    static constexpr u32 kEntriesPerBlock = 32;

    // The pool lives as long as the process: its blocks are not returned at
    // exit, when the allocator under it may already be gone.
    void* New();
    void Free(void* entry);
    bool Rebind(Jx::Allocator::IAllocator* allocator);
    u32 EntriesOut() const { return m_pPool != nullptr ? m_pPool->m_nAllocedEntries : 0; }

private:
    PELK::Common::MemPoolSized& Pool();
    void Build(Jx::Allocator::IAllocator* allocator);

    alignas(PELK::Common::MemPoolSized) unsigned char m_Storage[sizeof(PELK::Common::MemPoolSized)];
    PELK::Common::MemPoolSized* m_pPool = nullptr;
};

extern TransitionBlockPool g_TransitionBlockPool;

} // namespace Jx::KZV
