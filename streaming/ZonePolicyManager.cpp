/*
 * Turns the tracked zone into an ordered set of slot requests for the frame. The manager's Process
 * publishes the resident cells and, with a level current, hands over to the base pass. A policy
 * reads GetTrackedZone and calls AllocateSlot in load order, and FinishAllocatingSlots blanks the
 * entries left over.
 */
#include "streaming/ZonePolicyManager.h"

namespace VOQ
{

void iZonePolicy::AllocateSlots(iPolicyManager* manager)
{
    // Any other manager gets nothing from a zone policy.
    if (auto* zones = dynamic_cast<iZonePolicyManager*>(manager))
    {
        AllocateSlots(zones);
    }
}

NeighborZonePolicy* NeighborZonePolicy::It()
{
    static NeighborZonePolicy s_Policy;
    return &s_Policy;
}

void NeighborZonePolicy::AllocateSlots(iZonePolicyManager* manager)
{
    const Visibility::Zone* tracked = manager->GetTrackedZone();
    if (tracked == nullptr)
    {
        return;
    }
    // The last zone changes only on a move: going from A to B leaves A as the last zone for as
    // long as B is tracked, and the load order takes both.
    if (tracked != mCurrentTrackedZone)
    {
        mLastTrackedZone = mCurrentTrackedZone;
        mCurrentTrackedZone = tracked;
    }
    bool currentHasSlot = manager->IsSlotAllocated(mCurrentTrackedZone);
    // The last zone may belong to a level gone since.
    Visibility::ZoneLoadOrderIterator order(mCurrentTrackedZone,
                                            GetZoneVisibility()->DynamicCastToZone(mLastTrackedZone));
    for (const Visibility::Zone* zone = order.GetFirst(); zone != nullptr; zone = order.GetNext())
    {
        if (!currentHasSlot)
        {
            // The last free slot is kept for the tracked zone if it has not come up yet. With 3
            // slots and an order of B, C, D, A around A, B and C get slots, then A takes the third
            // and D gets none.
            const s32 left = manager->GetSlotGroupManager()->GetSlotNum() - manager->GetAllocatedSlotNum();
            if (left == 1)
            {
                (void)manager->AllocateSlot(mCurrentTrackedZone, kDefaultPriority);
                return;
            }
            currentHasSlot = zone == mCurrentTrackedZone;
        }
        (void)manager->AllocateSlot(zone, kDefaultPriority);
    }
}

void iZonePolicyManager::Init()
{
    iPolicyManager::Init();
    mTrackedZone = nullptr;
}

void iZonePolicyManager::UnInit()
{
    mTrackedZone = nullptr;
    iPolicyManager::UnInit();
}

Visibility::Zone* iZonePolicyManager::GetTrackedZone() const
{
    return GetZoneVisibility()->DynamicCastToZone(mTrackedZone);
}

void iZonePolicyManager::SetTrackedPosition(const cVector& position)
{
    mTrackedPosition = position;
    SetTrackedZone(GetZoneVisibility()->FindZone(position));
}

bool iZonePolicyManager::IsSlotAllocated(const Visibility::Zone* zone) const
{
    // Entries past the allocated count may still hold last frame's zones, so being found is not
    // enough.
    const s32 entry = mZoneSlotGroupManager->FindSlotIndx(zone);
    return entry >= 0 && entry < mAllocatedSlotNum;
}

void iZonePolicyManager::Process()
{
    GetZoneVisibility()->SetResidentCells(GetResidentCells());
    if (GetZoneVisibility()->GetCurrentLevel() != nullptr)
    {
        iPolicyManager::Process();
    }
}

s32 iZonePolicyManager::AllocateSlot(const FileName&, s32, void*)
{
    return -1;
}

void iZonePolicyManager::FinishAllocatingSlots()
{
    for (s32 i = mAllocatedSlotNum; i < mZoneSlotGroupManager->GetSlotNum(); ++i)
    {
        mZoneSlotGroupManager->SetSlot(i, static_cast<const Visibility::Zone*>(nullptr), -1);
    }
    mAllocateSlotEnabled = false;
}

} // namespace VOQ
