/*
 * Hands out slots from one block by searching a bit array, one bit per slot, set while the slot is
 * in use. Init must succeed before the pool can serve slots, and DeInit must be called to return
 * the memory, since the destructor frees nothing. The Alloc forms all lead to MultiSlotAlloc,
 * which passes one-slot requests to SlotAlloc and sends what the pool cannot hold to ParentAlloc.
 * Free tells pool blocks from parent blocks by address, and uses the count stored at an
 * allocation's first slot to know how many slots to release.
 */
#include "renderframework/Memory/SlotAllocator.h"

#include <cassert>
#include <cstring>

namespace
{
constexpr u32 kAllWords = 0xFFFFFFFFu;
// The bit array goes with allocation flags 4.
constexpr u32 kBitArrayFlags = 4;

void* InitAlloc(Jx::Allocator::ITaggedAllocator& parent, u32 size, u32 flags, int line)
{
    const Jx::Allocator::DebugParams params{"cSlotAllocator::Init", __FILE__, line};
    return parent.AllocDebug(size, params, flags);
}
} // namespace

bool cSlotAllocator::Init(const char* name, unsigned long slotSize, unsigned long numSlots, void* memory,
                          Jx::Allocator::ITaggedAllocator* allocator, eSlotFullBehaviour behaviour)
{
    // The pointer is kept, not the text, so the name must outlive the allocator.
    mName = name;
    mpAllocator = allocator;
    mSlotFullBehaviour = behaviour;
    mSlotSize = static_cast<u32>(slotSize);
    mNumSlots = static_cast<u32>(numSlots);
    mSlotUsedCount = 0;
    mAllocCount = 0;
    // Rounds up to whole 32-bit words: 33 slots need (33 + 31) / 32 = 2 words.
    mSlotChunks = (mNumSlots + 31) / 32;
    mpSlotBase = nullptr;
    mpSlotMultiCount = nullptr;
    mpSlotBits = nullptr;
    mOwnsSlotMemory = false;
    if (mSlotSize == 0 || (memory == nullptr && allocator == nullptr) ||
        (allocator == nullptr && mNumSlots != 0))
    {
        mNumSlots = 0;
        mSlotChunks = 0;
        return false;
    }
    // Multiplied in 64 bits because a 32-bit product could wrap and pass the limit below: 0x10000
    // slots of 0x10000 bytes would come out as 0.
    const u64 slotBytes = static_cast<u64>(mSlotSize) * mNumSlots;
    bool ok = slotBytes <= 0xFFFFFFFFu;
    if (ok && memory != nullptr)
    {
        mpSlotBase = static_cast<u8*>(memory);
    }
    else if (ok)
    {
        mpSlotBase = static_cast<u8*>(InitAlloc(*allocator, static_cast<u32>(slotBytes), 0, __LINE__));
        // Stays false for memory the caller supplied, so DeInit leaves that block alone.
        mOwnsSlotMemory = mpSlotBase != nullptr;
        ok = mpSlotBase != nullptr;
    }
    if (ok)
    {
        mpSlotMultiCount = static_cast<u16*>(InitAlloc(*allocator, mNumSlots * 2, 0, __LINE__));
        mpSlotBits = static_cast<u32*>(InitAlloc(*allocator, mSlotChunks * 4, kBitArrayFlags, __LINE__));
        ok = mpSlotMultiCount != nullptr && mpSlotBits != nullptr;
    }
    if (!ok)
    {
        // Some of the blocks may have been obtained already; DeInit frees just the ones that are
        // not null.
        DeInit();
        return false;
    }
    std::memset(mpSlotBits, 0, mSlotChunks * 4u);
    std::memset(mpSlotMultiCount, 0, mNumSlots * 2u);
    return true;
}

void cSlotAllocator::DeInit()
{
    if (mpAllocator != nullptr)
    {
        if (mpSlotBits != nullptr)
        {
            mpAllocator->Free(mpSlotBits, 0);
        }
        if (mpSlotMultiCount != nullptr)
        {
            mpAllocator->Free(mpSlotMultiCount, 0);
        }
        if (mOwnsSlotMemory && mpSlotBase != nullptr)
        {
            mpAllocator->Free(mpSlotBase, 0);
        }
    }
    // Null pointers and zero counts make a second DeInit harmless and leave SlotAlloc no words to
    // search. mpAllocator is kept, so blocks that came from the parent can still be freed
    // afterwards.
    mpSlotBits = nullptr;
    mpSlotMultiCount = nullptr;
    mpSlotBase = nullptr;
    mOwnsSlotMemory = false;
    mNumSlots = 0;
    mSlotChunks = 0;
    mSlotUsedCount = 0;
}

void* cSlotAllocator::Alloc(u32 size, const char*, u32)
{
    return MultiSlotAlloc(size);
}

void* cSlotAllocator::Alloc(u32 size, const char*, u32, u32, u32)
{
    return MultiSlotAlloc(size);
}

void* cSlotAllocator::Alloc(u32 size, const Jx::TagValuePair&)
{
    return MultiSlotAlloc(size);
}

void* cSlotAllocator::ParentAlloc(u32 size)
{
    if (mSlotFullBehaviour != SFB_HEAPALLOC || mpAllocator == nullptr)
    {
        return nullptr;
    }
    const Jx::Allocator::DebugParams params{"cSlotAllocator::SlotAlloc", __FILE__, __LINE__};
    void* block = mpAllocator->AllocDebug(size, params, 0);
    if (block != nullptr)
    {
        // Counts parent blocks only; Free takes one off for each block outside the pool.
        ++mAllocCount;
    }
    return block;
}

void* cSlotAllocator::SlotAlloc()
{
    for (u32 word = 0; word < mSlotChunks; ++word)
    {
        const u32 bits = mpSlotBits[word];
        if (bits == kAllWords)
        {
            continue;
        }
        // The lowest clear bit is the first free slot: in word 1 with bits 0x7, bit 3 is clear,
        // giving slot 35.
        const u32 slot = word * 32 + static_cast<u32>(__builtin_ctz(~bits));
        // The last word may have bits beyond the pool, which are never set. With 40 slots, a full
        // tail of word 1 finds slot 40, which must not be handed out.
        if (slot >= mNumSlots)
        {
            continue;
        }
        mpSlotBits[word] = bits | (1u << (slot & 31));
        mpSlotMultiCount[slot] = 1;
        ++mSlotUsedCount;
        return mpSlotBase + static_cast<size_t>(slot) * mSlotSize;
    }
    // The parent is asked for a whole slot's size, even when the caller wanted less.
    return ParentAlloc(mSlotSize);
}

void* cSlotAllocator::MultiSlotAlloc(unsigned long size)
{
    if (size == 0 || mSlotSize == 0)
    {
        return nullptr;
    }
    // Rounds up to whole slots: 100 bytes with 64-byte slots gives 163 / 64 = 2.
    const u64 count = (static_cast<u64>(size) + mSlotSize - 1) / mSlotSize;
    if (count == 1)
    {
        return SlotAlloc();
    }
    // A run's length is kept in a 16-bit count; longer runs never fit a pool.
    if (count <= mNumSlots && count <= 0xFFFF)
    {
        const u32 n = static_cast<u32>(count);
        u32 run = 0;
        for (u32 slot = 0; slot < mNumSlots; ++slot)
        {
            // Skips a full word at once: slot 32 becomes 63 and the loop steps on to 64. With a
            // run open the word is not skipped, because IsUsed must reset the run or free slots on
            // both sides of the word would be joined.
            if ((slot & 31) == 0 && run == 0 && mpSlotBits[slot >> 5] == kAllWords)
            {
                slot += 31;
                continue;
            }
            run = IsUsed(slot) ? 0 : run + 1;
            if (run == n)
            {
                // The run ends at this slot: for n = 3 and slot 9 it starts at 7.
                const u32 first = slot + 1 - n;
                for (u32 s = first; s <= slot; ++s)
                {
                    mpSlotBits[s >> 5] |= 1u << (s & 31);
                }
                mpSlotMultiCount[first] = static_cast<u16>(n);
                // The run's other slots start nothing: freeing one is caught.
                for (u32 s = first + 1; s <= slot; ++s)
                {
                    mpSlotMultiCount[s] = 0;
                }
                mSlotUsedCount += n;
                return mpSlotBase + static_cast<size_t>(first) * mSlotSize;
            }
        }
    }
    // Also reached when enough slots are free but no run is long enough. The parent gets the
    // requested size, not one rounded up to slots.
    return size <= 0xFFFFFFFFu ? ParentAlloc(static_cast<u32>(size)) : nullptr;
}

// Leaves the slot's entry in mpSlotMultiCount as it was; the next allocation that covers the slot
// writes it anew.
void cSlotAllocator::ClearSlot(u32 slot)
{
    u32& word = mpSlotBits[slot >> 5];
    const u32 bit = 1u << (slot & 31);
    assert((word & bit) != 0 && "slot freed twice");
    if ((word & bit) != 0)
    {
        word &= ~bit;
        --mSlotUsedCount;
    }
}

bool cSlotAllocator::SlotDeAlloc(unsigned long slot)
{
    if (slot < mNumSlots)
    {
        ClearSlot(static_cast<u32>(slot));
    }
    return true;
}

void cSlotAllocator::MultiSlotDeAlloc(unsigned long slot)
{
    if (slot >= mNumSlots)
    {
        return;
    }
    const u32 first = static_cast<u32>(slot);
    const u32 n = mpSlotMultiCount[first];
    // A count of 0, as on a later slot of a run, frees nothing.
    for (u32 s = first; s < first + n && s < mNumSlots; ++s)
    {
        ClearSlot(s);
    }
}

void cSlotAllocator::Free(void* block, u32)
{
    if (block == nullptr)
    {
        return;
    }
    // Unsigned arithmetic: a block below the base wraps to a huge offset, so the slot test below
    // sends it to the parent.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(mpSlotBase);
    const uintptr_t slot = mSlotSize != 0 ? offset / mSlotSize : ~uintptr_t{0};
    if (mpSlotBase != nullptr && slot < mNumSlots)
    {
        // Only the start of an allocation may be freed.
        assert(offset % mSlotSize == 0 && mpSlotMultiCount[slot] != 0 && "free inside an allocation");
        if (mpSlotMultiCount[slot] <= 1)
        {
            SlotDeAlloc(slot);
        }
        else
        {
            MultiSlotDeAlloc(slot);
        }
        return;
    }
    --mAllocCount;
    if (mpAllocator != nullptr)
    {
        mpAllocator->Free(block, 0);
    }
}
