/*
 * Implements a hash table with linear probing that is filled once and then only read. Reset
 * allocates a zeroed block for an expected number of keys, Insert fills it, and Find returns the
 * slot of a key. Both go through Probe, which relies on at least one slot staying empty.
 */
#include "entities/Enums/detail/LookupIndex.h"

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"

namespace Entities::detail
{
namespace
{
u32 Mix(u32 h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
} // namespace

bool LookupIndex::Reset(u32 count)
{
    Drop();
    u32 capacity = 16;
    // The capacity is a power of two so that a mask can wrap positions, and at least twice the
    // count: 100 keys give 256 slots. Callers must not insert more keys than they announced.
    while (capacity < count * 2 && capacity < (1u << 30))
        capacity <<= 1;
    const u64 bytes = static_cast<u64>(capacity) * sizeof(Slot);
    void* block = KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes),
                                                                "Entities::LookupIndex", 0, 16, 0);
    if (block == nullptr)
        return false;
    std::memset(block, 0, static_cast<std::size_t>(bytes));
    m_pSlots = static_cast<Slot*>(block);
    m_Mask = capacity - 1;
    return true;
}

void LookupIndex::Drop()
{
    if (m_pSlots != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(m_pSlots, 0);
    *this = LookupIndex{};
}

// Stops at the key's slot or at the first empty one, where the key would go. Mixing in the owner
// spreads equal hashes of different owners.
u32 LookupIndex::Probe(u32 owner, u32 hash) const
{
    u32 i = Mix(hash ^ (owner * 0x9E3779B9u)) & m_Mask;
    while (m_pSlots[i].m_pItem != nullptr && (m_pSlots[i].m_Hash != hash || m_pSlots[i].m_Owner != owner))
        i = (i + 1) & m_Mask;
    return i;
}

bool LookupIndex::Insert(u32 owner, u32 hash, const void* item, s32 value)
{
    if (m_pSlots == nullptr || item == nullptr)
        return false;
    Slot& slot = m_pSlots[Probe(owner, hash)];
    if (slot.m_pItem != nullptr)
        return false;
    slot = Slot{hash, owner, item, value};
    return true;
}

const LookupIndex::Slot* LookupIndex::Find(u32 owner, u32 hash) const
{
    if (m_pSlots == nullptr)
        return nullptr;
    const Slot& slot = m_pSlots[Probe(owner, hash)];
    return slot.m_pItem != nullptr ? &slot : nullptr;
}

} // namespace Entities::detail
