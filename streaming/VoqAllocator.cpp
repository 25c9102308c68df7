/*
 * Keeps an array of zone records, one per slot of a group, in memory from the global allocator.
 * Init drops the old array, asks the slot manager for the group's slot count and builds fresh
 * records. The lock calls flip a flag in one record.
 */
#include "streaming/VoqAllocator.h"

#include <new>

#include "foundation/memory/GlobalAllocator.h"
#include "streaming/GlobalSlotManager.h"

cVoqAllocator gVoqAllocator;

// The byte size handed back is worked out from mZoneNum, so the count is cleared after the block
// is freed.
void cVoqAllocator::Free()
{
    if (mZoneAllocator)
    {
        KESTRA::GlobalAllocator::GetSingleton().Free(mZoneAllocator,
                                                     static_cast<u32>(sizeof(cVoqZoneAllocator) * mZoneNum));
    }
    mZoneAllocator = nullptr;
    mZoneNum = 0;
}

bool cVoqAllocator::Init(VOQ::SlotGroupId group)
{
    Free();
    mSlotGroupId = group;
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    const s32 count = slots->GetSlotGroupSize(slots->GetSlotGroup(group, VOQ::eSST_NORMAL));
    if (count <= 0)
    {
        return true;
    }
    void* memory = KESTRA::GlobalAllocator::GetSingleton().Alloc(
        static_cast<u32>(sizeof(cVoqZoneAllocator) * count), "cVoqAllocator::mZoneAllocator", 0);
    if (memory == nullptr)
    {
        return false;
    }
    mZoneAllocator = static_cast<cVoqZoneAllocator*>(memory);
    // The block is raw memory, so each record is constructed in place. The count is stored last:
    // after a failed allocation it is still 0, and both lock calls do nothing.
    for (s32 i = 0; i < count; ++i)
    {
        new (&mZoneAllocator[i]) cVoqZoneAllocator();
    }
    mZoneNum = count;
    return true;
}

void cVoqAllocator::LockZone(s32 index)
{
    if (index >= 0 && index < mZoneNum)
    {
        mZoneAllocator[index].mbLocked = true;
    }
}

void cVoqAllocator::UnLockZone(s32 index)
{
    if (index >= 0 && index < mZoneNum)
    {
        mZoneAllocator[index].mbLocked = false;
    }
}

bool VoqAllocator_Init(VOQ::SlotGroupId group)
{
    return gVoqAllocator.Init(group);
}
