/*
 * Keeps two index spaces apart: desired entries, which the policies fill by position, and physical
 * slots, which hold the streams. SetSlot with a zone only edits an entry; Update later picks a
 * physical slot for it, and LoadZone builds the stream name and makes the request through the
 * SetSlot that takes a file name, which also notes the zone in mRequestedZone. FindSlotIndx and
 * IsSlotBusy work on entry indices, while IsBusy and GetResidentCells look at the slots
 * themselves. The list has no entries until Init succeeds.
 */
#include "streaming/ZoneSlotGroupManager.h"

#include <cstring>
#include <new>

#include "foundation/memory/GlobalAllocator.h"
#include "streaming/PloskAssetManager.h"

namespace VOQ
{
namespace
{
constexpr s32 kStreamNameSize = 256;

iZoneVisibility* Vis()
{
    return GetZoneVisibility();
}
} // namespace

// ---- the level handler ------------------------------------------------------------------------

bool LevelHandler::Init(void* data, u32 size, const cPloskFileIdentifier* id)
{
    Visibility::Level* level =
        Vis()->LoadNamedLevel(data, size, id != nullptr ? id->GetpShortFileName() : nullptr);
    if (level == nullptr)
    {
        return false;
    }
    Vis()->SetCurrentLevel(level);
    return true;
}

bool LevelHandler::DeInit(void*, u32, const cPloskFileIdentifier*)
{
    // From here DynamicCastToZone answers null, so zone pointers still held by slots add no
    // resident cells.
    Vis()->SetCurrentLevel(nullptr);
    return true;
}

// ---- the zone group ---------------------------------------------------------------------------

ZoneSlotGroupManager::~ZoneSlotGroupManager()
{
    FreeList();
}

void ZoneSlotGroupManager::FreeList()
{
    // Runs from both UnInit and the destructor; the cleared pointer and count make a second call
    // do nothing and put every entry index out of range.
    if (mDesiredZoneList)
    {
        KESTRA::GlobalAllocator::GetSingleton().Free(mDesiredZoneList,
                                                     static_cast<u32>(sizeof(DesiredZone) * mDesiredZoneNum));
    }
    mDesiredZoneList = nullptr;
    mDesiredZoneNum = 0;
}

void ZoneSlotGroupManager::EmptyList()
{
    for (s32 i = 0; i < mDesiredZoneNum; ++i)
    {
        mDesiredZoneList[i] = DesiredZone{nullptr, 0, -1};
    }
}

bool ZoneSlotGroupManager::Init()
{
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (mpLevelHandler == nullptr)
    {
        if (void* memory = heap.Alloc(sizeof(LevelHandler), "LevelHandler", 0))
        {
            mpLevelHandler = new (memory) LevelHandler();
        }
    }
    if (mpLevelHandler)
    {
        // Again after the asset manager was restarted; a second add only moves it.
        gPloskAssetManager.AssetHandlerAdd(mpLevelHandler, "ZDFR");
    }
    if (!iSlotGroupManager::Init())
    {
        return false;
    }
    if (mDesiredZoneList == nullptr)
    {
        // One entry per slot, capped at 128 to match mRequestedZone: a group of 200 slots gets 128
        // entries.
        s32 count = GetSlotGroupSize();
        count = count < kMaxSlots ? count : kMaxSlots;
        void* memory = heap.Alloc(static_cast<u32>(sizeof(DesiredZone) * (count ? count : 1)),
                                  "ZoneSlotGroupManager::mDesiredZoneList", 0);
        if (memory == nullptr)
        {
            (void)iSlotGroupManager::UnInit();
            return false;
        }
        mDesiredZoneList = static_cast<DesiredZone*>(memory);
        mDesiredZoneNum = count;
    }
    EmptyList();
    for (const void*& zone : mRequestedZone)
    {
        zone = nullptr;
    }
    mPause = false;
    mLockRefCount = 0;
    mFMVContext = nullptr;
    return true;
}

bool ZoneSlotGroupManager::UnInit()
{
    const bool done = iSlotGroupManager::UnInit();
    FreeList();
    return done;
}

void ZoneSlotGroupManager::Flush()
{
    iSlotGroupManager::Flush();
}

void ZoneSlotGroupManager::Reset(void* userData)
{
    iSlotGroupManager::Reset(userData);
    EmptyList();
    for (const void*& zone : mRequestedZone)
    {
        zone = userData;
    }
}

void ZoneSlotGroupManager::SetSlot(s32 index, const FileName& name, s32 priority, void* userData)
{
    // Checked before the note is written, so mRequestedZone does not name a zone for a request
    // that was dropped here.
    if (!IsManagerInitialised() || GetSlot(index) == nullptr)
    {
        return;
    }
    if (index < kMaxSlots)
    {
        mRequestedZone[index] = userData;
    }
    iSlotGroupManager::SetSlot(index, name, priority, userData);
}

void ZoneSlotGroupManager::SetSlot(s32 index, const FileName& name, s32 priority)
{
    SetSlot(index, name, priority, nullptr);
}

void ZoneSlotGroupManager::SetSlot(s32 index, const Visibility::Zone* zone, s32 priority)
{
    if (index < 0 || index >= mDesiredZoneNum)
    {
        return;
    }
    DesiredZone& entry = mDesiredZoneList[index];
    // Repeating the same request every frame keeps the placement. A change from priority 2 to 3
    // for the same zone drops it to -1, and the next Update looks for the slot that already holds
    // the zone.
    if (entry.mDesiredZone != zone || entry.mPriority != priority)
    {
        entry.mDesiredZone = zone;
        entry.mPriority = priority;
        entry.mAssignedSlot = -1;
    }
}

const ZoneSlotGroupManager::DesiredZone* ZoneSlotGroupManager::GetDesiredZone(s32 index) const
{
    return index >= 0 && index < mDesiredZoneNum ? &mDesiredZoneList[index] : nullptr;
}

// Works on both sides: blanks the entries so that Update does not load the zone again, then resets
// the slots that hold it or were last asked for it, even when no entry wants it any more.
void ZoneSlotGroupManager::ClearSlot(const Visibility::Zone* zone)
{
    if (zone == nullptr)
    {
        return;
    }
    auto unload = [this](s32 slot)
    {
        if (Slot* s = GetSlot(slot))
        {
            (void)s->Reset(nullptr);
            if (slot < kMaxSlots)
            {
                mRequestedZone[slot] = nullptr;
            }
        }
    };
    for (s32 i = 0; i < mDesiredZoneNum; ++i)
    {
        DesiredZone& entry = mDesiredZoneList[i];
        if (entry.mDesiredZone == zone)
        {
            if (entry.mAssignedSlot >= 0)
            {
                unload(entry.mAssignedSlot);
            }
            entry = DesiredZone{nullptr, 0, -1};
        }
    }
    for (s32 p = 0; IsManagerInitialised() && p < GetSlotGroupSize(); ++p)
    {
        const Slot* slot = GetSlot(p);
        if (slot->GetUserData() == zone || (p < kMaxSlots && mRequestedZone[p] == zone))
        {
            unload(p);
        }
    }
}

void ZoneSlotGroupManager::ReloadSlot(s32 index)
{
    if (index >= 0 && index < mDesiredZoneNum)
    {
        (void)LoadZone(mDesiredZoneList[index]);
    }
}

void ZoneSlotGroupManager::GenerateStreamNameForZone(char* buffer, s32 size, const Visibility::Zone* zone)
{
    if (buffer == nullptr || size <= 0)
    {
        return;
    }
    // The pointer may come from an unloaded level, so it is cast before its name is asked for; a
    // stale zone gives an empty name, which LoadZone refuses.
    zone = Vis()->DynamicCastToZone(zone);
    const char* name = zone ? Vis()->GetZoneName(zone) : nullptr;
    const size_t length = name ? std::strlen(name) : 0;
    // Leaves room for the terminator: with size 8, a 10-character name is cut to 7 characters.
    const size_t copy = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
    if (copy > 0)
    {
        std::memcpy(buffer, name, copy);
    }
    buffer[copy] = '\0';
}

void ZoneSlotGroupManager::GenerateStreamNameForShadowZone(char* buffer, s32 size, const Visibility::Zone*)
{
    if (buffer != nullptr && size > 0)
    {
        buffer[0] = '\0';
    }
}

s32 ZoneSlotGroupManager::FindSlotIndx(const Visibility::Zone* zone) const
{
    for (s32 i = 0; zone != nullptr && i < mDesiredZoneNum; ++i)
    {
        if (mDesiredZoneList[i].mDesiredZone == zone)
        {
            return i;
        }
    }
    return -1;
}

bool ZoneSlotGroupManager::IsSlotBusy(s32 index) const
{
    // Goes from entry to slot; an index outside the list or an unplaced entry counts as not busy.
    const DesiredZone* entry = GetDesiredZone(index);
    const Slot* slot = entry && entry->mAssignedSlot >= 0 ? GetSlot(entry->mAssignedSlot) : nullptr;
    return slot && slot->IsBusy();
}

bool ZoneSlotGroupManager::IsBusy() const
{
    for (s32 p = 0; IsManagerInitialised() && p < GetSlotGroupSize(); ++p)
    {
        if (GetSlot(p)->IsBusy())
        {
            return true;
        }
    }
    return false;
}

bool ZoneSlotGroupManager::IsZoneResident(const Visibility::Zone* zone, bool strict) const
{
    if (zone == nullptr || !IsManagerInitialised())
    {
        return false;
    }
    bool held = false;
    // Only pointers are compared, so the zone need not belong to the current level.
    for (s32 p = 0; !held && p < GetSlotGroupSize(); ++p)
    {
        const Slot* slot = GetSlot(p);
        held = !slot->IsBusy() && slot->GetUserData() == zone;
    }
    return held && (!strict || FindSlotIndx(zone) >= 0);
}

Visibility::CellMask ZoneSlotGroupManager::GetResidentCells() const
{
    Visibility::CellMask mask;
    iZoneVisibility* vis = Vis();
    if (vis->GetCurrentLevel() == nullptr || !IsManagerInitialised())
    {
        return mask;
    }
    for (s32 p = 0; p < GetSlotGroupSize(); ++p)
    {
        const Slot* slot = GetSlot(p);
        // User data can outlive its level, and GetZoneCellNum takes only zones of the current one,
        // hence the cast. A loading slot adds nothing until it is done.
        const Visibility::Zone* zone = slot->IsBusy() ? nullptr : vis->DynamicCastToZone(slot->GetUserData());
        const s32 cells = zone ? vis->GetZoneCellNum(zone) : 0;
        for (s32 n = 0; n < cells; ++n)
        {
            // An index outside 0-127 has no bit and is left out.
            mask.SetBit(vis->GetZoneCellIndex(zone, n));
        }
    }
    return mask;
}

bool ZoneSlotGroupManager::LoadZone(DesiredZone& entry)
{
    if (entry.mAssignedSlot < 0 || entry.mAssignedSlot >= GetSlotGroupSize() ||
        entry.mDesiredZone == nullptr || IsSlotFMVLocked(entry.mAssignedSlot))
    {
        return false;
    }
    char name[kStreamNameSize];
    GenerateStreamNameForZone(name, kStreamNameSize, entry.mDesiredZone);
    if (name[0] == '\0')
    {
        return false;
    }
    SetSlot(entry.mAssignedSlot, FileName(name), entry.mPriority,
            const_cast<Visibility::Zone*>(entry.mDesiredZone));
    return true;
}

void ZoneSlotGroupManager::Update()
{
    // Only a list in which each entry has a slot ends the pass early. A blank entry stays at -1,
    // so with one present the placement runs again at every update.
    bool allAssigned = true;
    for (s32 i = 0; allAssigned && i < mDesiredZoneNum; ++i)
    {
        allAssigned = mDesiredZoneList[i].mAssignedSlot >= 0;
    }
    if (allAssigned)
    {
        return;
    }
    for (s32 i = 0; i < mDesiredZoneNum; ++i)
    {
        // All placements go, so that the next loop can put held zones back before any slot is
        // recycled.
        mDesiredZoneList[i].mAssignedSlot = -1;
    }
    const u32 frame = GlobalSlotManager::It()->GetFrameCount();
    const s32 slots = GetSlotGroupSize();

    // Zones already in a slot stay there.
    for (s32 i = 0; i < mDesiredZoneNum; ++i)
    {
        DesiredZone& entry = mDesiredZoneList[i];
        for (s32 p = 0; entry.mDesiredZone != nullptr && p < slots; ++p)
        {
            const Slot* slot = GetSlot(p);
            if (!IsSlotFMVLocked(p) && slot->GetUserData() == entry.mDesiredZone)
            {
                entry.mAssignedSlot = p;
                // A slot not yet requested this frame is asked for again, which passes on the
                // entry's priority and keeps the slot from looking old to the second loop.
                if (slot->GetTimeStamp() < frame)
                {
                    (void)LoadZone(entry);
                }
                break;
            }
        }
    }
    // The rest: the slot the zone's file is on its way to, else the least
    // recently requested one.
    for (s32 i = 0; i < mDesiredZoneNum; ++i)
    {
        // Entries choose in list order; mPriority is not compared, only handed on with the
        // request.
        DesiredZone& entry = mDesiredZoneList[i];
        if (entry.mDesiredZone == nullptr || entry.mAssignedSlot >= 0)
        {
            continue;
        }
        char name[kStreamNameSize];
        GenerateStreamNameForZone(name, kStreamNameSize, entry.mDesiredZone);
        if (name[0] == '\0')
        {
            continue;
        }
        const FileName file(name);
        // Example: slots 0, 1 and 2 hold A, B and C, and the list wants B, D, A. The first loop
        // keeps B in 1 and A in 0; both were requested this frame, so D can only take 2, and C
        // goes.
        s32 oldest = -1;
        for (s32 p = 0; p < slots && entry.mAssignedSlot < 0; ++p)
        {
            const Slot* slot = GetSlot(p);
            if (IsSlotFMVLocked(p) || slot->GetTimeStamp() >= frame)
            {
                continue;
            }
            // A match ends the search through the loop condition and beats an older slot already
            // seen, so a file on its way is not requested into a second slot.
            if (slot->IsSlotAssociatedWithFile(file))
            {
                entry.mAssignedSlot = p;
            }
            else if (oldest < 0 || slot->GetTimeStamp() < GetSlot(oldest)->GetTimeStamp())
            {
                oldest = p;
            }
        }
        if (entry.mAssignedSlot < 0)
        {
            // Still -1 when all slots are the movie's or were requested this frame; the entry then
            // waits for a later update.
            entry.mAssignedSlot = oldest;
        }
        if (entry.mAssignedSlot >= 0)
        {
            (void)LoadZone(entry);
        }
    }
}

} // namespace VOQ
