// A pool of equal slots tracked by a bit array. Single slots, or runs of
// consecutive slots for larger requests; when the pool is full a request
// either fails or goes to the parent allocator. Slots never move, so a pointer
// stays valid until it is freed. No lock: main thread only.
//
// Names, flags, alignments and options of the Alloc forms are ignored; slots
// are aligned as the slot memory and the slot size make them.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class cSlotAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    enum eSlotFullBehaviour : u32
    {
        SFB_FAIL = 0,     // null when full
        SFB_HEAPALLOC = 1 // from the parent when full
    };

    cSlotAllocator() = default;
    ~cSlotAllocator() override = default;
    cSlotAllocator(const cSlotAllocator&) = delete;
    cSlotAllocator& operator=(const cSlotAllocator&) = delete;

    // memory, when given, holds slotSize * numSlots bytes; else the parent
    // supplies them. False (and nothing kept) when the parent cannot supply
    // the arrays or the slot memory.
    bool Init(const char* name, unsigned long slotSize, unsigned long numSlots, void* memory,
              Jx::Allocator::ITaggedAllocator* allocator, eSlotFullBehaviour behaviour);
    bool Init(const char* name, unsigned long slotSize, unsigned long numSlots,
              Jx::Allocator::ITaggedAllocator* allocator, eSlotFullBehaviour behaviour)
    {
        return Init(name, slotSize, numSlots, nullptr, allocator, behaviour);
    }
    void DeInit();

    using ITaggedAllocator::Alloc;
    void* Alloc(u32 size, const char* name, u32 flags) override;
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override;
    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override { return 0; }
    int Release() override { return 0; }

    void* SlotAlloc();
    // A request of 0 bytes answers null and touches nothing.
    void* MultiSlotAlloc(unsigned long size);
    bool SlotDeAlloc(unsigned long slot);
    void MultiSlotDeAlloc(unsigned long slot);

    const char* GetName() const { return mName; }
    long GetSlotUsedCount() const { return mSlotUsedCount; }
    long GetAllocCount() const { return mAllocCount; }
    u32 GetSlotSize() const { return mSlotSize; }
    u32 GetNumSlots() const { return mNumSlots; }
    u32 GetSlotChunks() const { return mSlotChunks; }
    const u32* GetSlotBits() const { return mpSlotBits; }
    u8* GetSlotBase() const { return mpSlotBase; }
    u16 GetMultiCount(u32 slot) const { return slot < mNumSlots ? mpSlotMultiCount[slot] : 0; }

private:
    bool IsUsed(u32 slot) const { return (mpSlotBits[slot >> 5] & (1u << (slot & 31))) != 0; }
    void* ParentAlloc(u32 size);
    // Checked builds stop on a slot that is not in use.
    void ClearSlot(u32 slot);

    const char* mName = nullptr;
    long mSlotUsedCount = 0;
    long mAllocCount = 0;
    u32 mSlotSize = 0;
    u32 mNumSlots = 0;
    u32 mSlotChunks = 0;
    u32* mpSlotBits = nullptr;
    u8* mpSlotBase = nullptr;
    u16* mpSlotMultiCount = nullptr;
    Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    eSlotFullBehaviour mSlotFullBehaviour = SFB_FAIL;
    bool mOwnsSlotMemory = false;
};
