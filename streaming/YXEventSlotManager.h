// The game's event streams: one policy manager over the single "SSGEvent" slot
// with 71 policies in a fixed order, which is their priority order:
//
//   trackers 0-56   the UI screens' event policies 0-56
//   tracker  57     the background scenery policy
//   tracker  58     the body slot policy of the head streams
//   trackers 59-70  the board game's event policies 0-11
//
// Each frame the first enabled policy that asks for a file gets the slot. The
// background and body policies are in place from construction; the UI and the
// board game hand theirs over with SetPolicy, and a tracker nobody filled holds
// a policy that asks for nothing. The
// manager is enabled from construction. Main thread only.
#pragma once

#include "streaming/PolicyManager.h"

// The virtual slot manager of "SSGEvent".
class EventSlotGroupManager final : public VOQ::VirtualSlotGroupManager
{
public:
    EventSlotGroupManager() : VirtualSlotGroupManager(VOQ::SlotGroupId("SSGEvent")) {}

    // quirk: both answer true even when the group is missing, as the event streams always did.
    bool Init() override;
    bool UnInit() override;
    // Resets with no user data, whatever is given.
    void Reset(void* userData) override;
};

class YXEventSlotManager final : public VOQ::iPolicyManager
{
public:
    static constexpr s32 kPolicyNum = 71;
    static constexpr s32 kUIEventPolicyFirst = 0;
    static constexpr s32 kUIEventPolicyNum = 57;
    static constexpr s32 kBackgroundTracker = 57;
    static constexpr s32 kBodySlotTracker = 58;
    static constexpr s32 kBoardEventPolicyFirst = 59;
    static constexpr s32 kBoardEventPolicyNum = 12;

    static YXEventSlotManager* It();

    s32 GetPolicyNum() const override { return kPolicyNum; }
    VOQ::PolicyTracker* GetPolicies() override { return mPolicies; }

    // Puts the policy (null: one that asks for nothing) in that tracker; while
    // the manager is initialised the old one is de-initialised and the new one
    // initialised. False outside the trackers.
    bool SetPolicy(s32 tracker, VOQ::iPolicy* policy);
    void UnloadAllEventSlots() { mSlotGroupManager.Reset(nullptr); }
    bool IsEventStreamLoaded(VOQ::FileNameHash name) const { return mSlotGroupManager.IsFileReady(name); }
    bool IsBusy() const { return mSlotGroupManager.IsBusy(); }
    VOQ::SlotGroupId GetSlotGroupId() const { return mSlotGroupManager.GetSlotGroupId(); }
    EventSlotGroupManager* GetEventSlotGroupManager() { return &mSlotGroupManager; }

private:
    YXEventSlotManager();

    EventSlotGroupManager mSlotGroupManager;
    VOQ::PolicyTracker mPolicies[kPolicyNum] = {};
};
