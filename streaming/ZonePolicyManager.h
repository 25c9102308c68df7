// Zone streaming policies: a zone policy manager follows the zone that holds
// the tracked point and asks its zone policies each frame which zones to load,
// most important first; its zone slot group manager places them on the zone
// group's slots. Every frame it also publishes to the visibility system which
// cells are resident. Without a current visibility level the policies are not
// run. Main thread only.
#pragma once

#include "streaming/PolicyManager.h"
#include "streaming/ZoneSlotGroupManager.h"

namespace VOQ
{

class iZonePolicyManager;

class iZonePolicy : public iPolicy
{
public:
    void AllocateSlots(iPolicyManager* manager) override;
    virtual void AllocateSlots(iZonePolicyManager* manager) = 0;
};

// Loads the zones in the visibility system's load order around the tracked
// zone, and never leaves the tracked zone out when the slots run short.
class NeighborZonePolicy final : public iZonePolicy
{
public:
    static NeighborZonePolicy* It();

    using iZonePolicy::AllocateSlots;
    void AllocateSlots(iZonePolicyManager* manager) override;

    const Visibility::Zone* GetCurrentTrackedZone() const { return mCurrentTrackedZone; }
    const Visibility::Zone* GetLastTrackedZone() const { return mLastTrackedZone; }

private:
    const Visibility::Zone* mCurrentTrackedZone = nullptr;
    const Visibility::Zone* mLastTrackedZone = nullptr;
};

// Asks for nothing.
class DummyZonePolicy final : public iZonePolicy
{
public:
    using iZonePolicy::AllocateSlots;
    void AllocateSlots(iZonePolicyManager*) override {}
};

class iZonePolicyManager : public iPolicyManager
{
public:
    explicit iZonePolicyManager(ZoneSlotGroupManager* zoneGroup)
        : iPolicyManager(zoneGroup), mZoneSlotGroupManager(zoneGroup)
    {
    }

    void Init() override;
    void UnInit() override;
    // Publishes the resident cells, then (with a current level) runs the policies.
    void Process() override;
    // Zones are not requested by name: -1.
    s32 AllocateSlot(const FileName& name, s32 priority, void* userData) override;
    // Slots not handed out this frame want no zone.
    void FinishAllocatingSlots() override;

    // The slot given to the zone; -1 when none.
    virtual s32 AllocateSlot(const Visibility::Zone* zone, s32 priority) = 0;
    virtual void SetTrackedZone(Visibility::Zone* zone) { mTrackedZone = zone; }

    // The tracked zone if it is a zone of the current level, else null.
    Visibility::Zone* GetTrackedZone() const;
    // Stores the point and tracks the zone that holds it.
    void SetTrackedPosition(const cVector& position);
    const cVector& GetTrackedPosition() const { return mTrackedPosition; }
    ZoneSlotGroupManager* GetSlotGroupManager() const { return mZoneSlotGroupManager; }
    // The zone's entry is among the slots handed out this frame.
    bool IsSlotAllocated(const Visibility::Zone* zone) const;
    Visibility::CellMask GetResidentCells() const { return mZoneSlotGroupManager->GetResidentCells(); }

protected:
    ZoneSlotGroupManager* mZoneSlotGroupManager;
    Visibility::Zone* mTrackedZone = nullptr;
    cVector mTrackedPosition{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace VOQ
