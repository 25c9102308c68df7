/*
 * Runs the event slot from a fixed table of policy trackers. The constructor fills the table with
 * one shared policy that asks for nothing, then puts the background and body policies in place;
 * SetPolicy swaps in the others later, before or after the manager is initialised.
 */
#include "streaming/YXEventSlotManager.h"

#include "streaming/HeadManager.h"
#include "streaming/QJBackgroundEventPolicy.h"

namespace
{
// Stands in a tracker whose owner has not handed its policy over.
class AbsentEventPolicy final : public VOQ::iPolicy
{
public:
    // Starts disabled, and the empty Enable below keeps it so whatever a caller passes.
    AbsentEventPolicy() { mEnabled = false; }
    void Enable(bool) override {}
    void AllocateSlots(VOQ::iPolicyManager*) override {}
};

AbsentEventPolicy s_AbsentPolicy;
} // namespace

bool EventSlotGroupManager::Init()
{
    (void)VirtualSlotGroupManager::Init();
    return true;
}

bool EventSlotGroupManager::UnInit()
{
    (void)VirtualSlotGroupManager::UnInit();
    return true;
}

void EventSlotGroupManager::Reset(void*)
{
    VirtualSlotGroupManager::Reset(nullptr);
}

YXEventSlotManager* YXEventSlotManager::It()
{
    static YXEventSlotManager s_Manager;
    return &s_Manager;
}

YXEventSlotManager::YXEventSlotManager() : iPolicyManager(&mSlotGroupManager)
{
    // Built first, so that the slots outlive this manager at exit.
    (void)VOQ::GlobalSlotManager::It();
    for (VOQ::PolicyTracker& tracker : mPolicies)
    {
        tracker = {0, &s_AbsentPolicy};
    }
    mPolicies[kBackgroundTracker].mPolicy = QJBackgroundEventPolicy::It();
    mPolicies[kBodySlotTracker].mPolicy = BodySlotPolicy::GetSingleton();
    Enable(true);
}

bool YXEventSlotManager::SetPolicy(s32 tracker, VOQ::iPolicy* policy)
{
    if (tracker < 0 || tracker >= kPolicyNum)
    {
        return false;
    }
    VOQ::iPolicy* next = policy ? policy : &s_AbsentPolicy;
    VOQ::PolicyTracker& entry = mPolicies[tracker];
    // Handing over the same policy again keeps its slot mask and does not restart it.
    if (entry.mPolicy == next)
    {
        return true;
    }
    // The old policy shuts down before the new one starts. The absent policy can pass through here
    // for several trackers, so it must hold no state per tracker.
    if (mInitialized)
    {
        entry.mPolicy->UnInit();
        next->Init();
    }
    entry = {0, next};
    return true;
}
