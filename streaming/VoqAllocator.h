// The zone allocators: one record per slot of the zone group, each with a lock
// flag that the level-loading screen sets while it shows. Nothing in streaming
// reads the lock; the records hold no memory yet. The records live for the run
// (Init again replaces them). Main thread only.
#pragma once

#include "streaming/StreamNames.h"

struct cVoqZoneAllocator
{
    u32 mSize = 0;
    void* mpBase = nullptr;
    void* mpLocalAllocator = nullptr;
    bool mbLocked = false;
};

class cVoqAllocator
{
public:
    // Stores the group and sizes the records to its slot count (none when the
    // group does not exist), every record empty and unlocked; false when the
    // memory runs out.
    bool Init(VOQ::SlotGroupId group);
    // Nothing for an index outside the records.
    void LockZone(s32 index);
    void UnLockZone(s32 index);

    bool IsZoneLocked(s32 index) const
    {
        return index >= 0 && index < mZoneNum && mZoneAllocator[index].mbLocked;
    }
    s32 GetZoneNum() const { return mZoneNum; }
    VOQ::SlotGroupId GetSlotGroupId() const { return mSlotGroupId; }

private:
    void Free();

    VOQ::SlotGroupId mSlotGroupId;
    s32 mZoneNum = 0;
    cVoqZoneAllocator* mZoneAllocator = nullptr;
};

extern cVoqAllocator gVoqAllocator;

bool VoqAllocator_Init(VOQ::SlotGroupId group);
