// The game's zone streaming: the zone manager over the "SSGZone" group with the
// neighbour zone policy, and the zone group's stream-name rule.
//
// Zone Z of level L streams from "Chapters/L/Zones/Z.str" (from "Chapters/L/Z.str"
// for a zone whose name contains "cutscenes/zones/"), or from a substitute file
// name set for the zone's position in the level's zone list. Without a level
// name no zone has a stream and none loads. The chapter loader sets the level
// name and enables the manager; a tracked zone given to the manager takes effect
// at its next Process. Main thread only.
#pragma once

#include "streaming/ZonePolicyManager.h"

class YXZoneSlotGroupManager final : public VOQ::ZoneSlotGroupManager
{
public:
    static constexpr s32 kLevelNameSize = 128;
    static constexpr s32 kZoneSubstituteNum = 128;
    static constexpr s32 kZoneSubstituteSize = 128;

    // Also sizes the zone allocators to the group.
    YXZoneSlotGroupManager();

    void GenerateStreamNameForZone(char* buffer, s32 size, const Visibility::Zone* zone) override;
    void GenerateStreamNameForShadowZone(char* buffer, s32 size, const Visibility::Zone* zone) override;

    // Copied, cut to 127 characters; null empties it.
    void SetLevelName(const char* name);
    const char* GetLevelName() const { return mCurrentLevelName; }
    // The substitute file name (without ".str") of the zone at that position of
    // the level's zone list; null or "" removes it. False outside the table.
    bool SetZoneFileSubstitute(s32 zoneIndex, const char* name);
    // The zone's substitute, null when it has none or no level is current.
    const char* GetZoneFileSubstitute(const Visibility::Zone* zone) const;
    const char* GetZoneFileSubstitute(const char* zoneName) const;
    const char* GetZoneFileSubstitute(s32 zoneIndex) const;

private:
    char mCurrentLevelName[kLevelNameSize] = {};
    char mZoneSubstitute[kZoneSubstituteNum][kZoneSubstituteSize] = {};
};

class YXZoneManager final : public VOQ::iZonePolicyManager
{
public:
    static YXZoneManager* It();

    // The neighbour policy in tracker 0, then the zone manager's Init.
    void Init() override;
    void UnInit() override;
    s32 GetPolicyNum() const override { return 1; }
    VOQ::PolicyTracker* GetPolicies() override { return mPolicies; }
    void BeginAllocateSlots() override;
    void BeginAllocatingPolicy(VOQ::iPolicy* policy) override;
    s32 AllocateSlot(const Visibility::Zone* zone, s32 priority) override;
    using VOQ::iZonePolicyManager::AllocateSlot;
    // Takes up a recorded tracked zone, then the zone pass.
    void Process() override;
    // Records the zone (null: none) for the next Process.
    void SetTrackedZone(Visibility::Zone* zone) override;

    YXZoneSlotGroupManager* GetSlotGroupManager() { return &mSlotGroupManager; }
    VOQ::SlotGroupId GetSlotGroupId() const { return mSlotGroupManager.GetSlotGroupId(); }
    void SetLevelName(const char* name) { mSlotGroupManager.SetLevelName(name); }
    bool IsZoneResident(const Visibility::Zone* zone, bool strict) const
    {
        return mSlotGroupManager.IsZoneResident(zone, strict);
    }
    // The visibility system's zone of that name, else the first zone whose
    // substitute name equals it ignoring case; null when none.
    Visibility::Zone* FindZone(const char* name) const;
    void UnloadAllZones() { mSlotGroupManager.Reset(nullptr); }
    bool IsBusy() const { return mSlotGroupManager.IsBusy(); }
    u32 GetNextTrackedZoneFrame() const { return mNextTrackedZoneFrame; }

private:
    YXZoneManager();

    YXZoneSlotGroupManager mSlotGroupManager;
    VOQ::PolicyTracker mPolicies[1] = {};
    s32 mCurrentPriority = 0;
    u32 mNextTrackedZoneFrame = 0;
    Visibility::Zone* mNextTrackedZone = nullptr;
};
