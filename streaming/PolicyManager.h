// Streaming policies: a policy manager owns one slot group (through a slot
// group manager) and an ordered list of policies. Each frame every enabled
// policy asks for the files it wants, most important first; the manager hands
// out the group's slots in that order until the group is full, and slots nobody
// asked for are unloaded. Enabling and disabling policies is how the game
// chooses what streams. Main thread only.
#pragma once

#include "streaming/SlotGroupManager.h"

namespace VOQ
{

class iPolicyManager;

class iPolicy
{
public:
    virtual ~iPolicy() { mEnabled = false; }
    virtual void Init() {}
    virtual void UnInit() {}
    virtual void Enable(bool enable) { mEnabled = enable; }
    virtual bool IsEnabled() const { return mEnabled; }
    virtual void AllocateSlots(iPolicyManager* manager) = 0;

protected:
    bool mEnabled = true;
};

struct PolicyTracker
{
    u32 mSlotMask; // bit n: the policy got slot n this frame
    iPolicy* mPolicy;
};

class iPolicyManager
{
public:
    explicit iPolicyManager(iSlotGroupManager* slotGroupManager) : mSlotGroupManager(slotGroupManager) {}
    virtual ~iPolicyManager() = default;

    virtual void Init();
    virtual void UnInit();
    virtual void Flush();
    virtual s32 GetPolicyNum() const = 0;
    virtual void Process();
    // The slot given to the file; -1 when the group is full.
    virtual s32 AllocateSlot(const FileName& name, s32 priority, void* userData);
    virtual void ClearSlot(const FileNameHash& name, void* userData);
    virtual void BeginAllocateSlots();
    virtual void BeginAllocatingPolicy(iPolicy*) {}
    virtual void FinishAllocatingPolicy(iPolicy*) {}
    virtual void FinishAllocatingSlots();
    virtual PolicyTracker* GetPolicies() = 0;

    void Enable(bool enable) { mEnabled = enable; }
    bool IsEnabled() const { return mEnabled; }
    bool IsInitialised() const { return mInitialized; }
    bool IsAllSlotAllocated() const;
    s32 GetSlotGroupBasePriority() const;
    s32 GetAllocatedSlotNum() const { return mAllocatedSlotNum; }
    iSlotGroupManager* GetSlotGroupManager() const { return mSlotGroupManager; }

protected:
    iSlotGroupManager* mSlotGroupManager;
    bool mInitialized = false;
    bool mEnabled = false;
    bool mAllocateSlotEnabled = false;
    s32 mCurrentPolicy = 0;
    s32 mAllocatedSlotNum = 0;
};

} // namespace VOQ
