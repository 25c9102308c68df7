// A read-only look-up index over one registry list: an open-addressed table from
// (owner, name hash) to a pointer and a number, built once after registration.
//
// Owner 0 keys the list's records by their own hash; owner n + 1 keys the rows of
// the n-th record. The first insert of a key wins, so building from the head
// keeps the answers of a list walk. The index knows the list head and the link
// count it was built for and is stale as soon as either changes. Its storage
// comes from the global heap and is replaced on rebuild, never freed at exit.
#pragma once

#include "platform/os/OSTypes.h"

namespace Entities::detail
{

class LookupIndex
{
public:
    struct Slot
    {
        u32 m_Hash;
        u32 m_Owner;
        const void* m_pItem; // null: empty slot
        s32 m_Value;
    };

    // Room for count keys; false (index left empty) when the storage cannot be had.
    [[nodiscard]] bool Reset(u32 count);
    void Drop();
    // False when the key is already present (the earlier insert stays).
    bool Insert(u32 owner, u32 hash, const void* item, s32 value);
    // The slot of the key, or null.
    [[nodiscard]] const Slot* Find(u32 owner, u32 hash) const;

    void Seal(const void* head, u32 linkCount)
    {
        m_pHead = head;
        m_LinkCount = linkCount;
        m_Valid = m_pSlots != nullptr;
    }
    [[nodiscard]] bool IsCurrent(const void* head, u32 linkCount) const
    {
        return m_Valid && m_pHead == head && m_LinkCount == linkCount;
    }

private:
    [[nodiscard]] u32 Probe(u32 owner, u32 hash) const;

    Slot* m_pSlots = nullptr;
    u32 m_Mask = 0;
    bool m_Valid = false;
    const void* m_pHead = nullptr;
    u32 m_LinkCount = 0;
};

} // namespace Entities::detail
