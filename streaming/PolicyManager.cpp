/*
 * Gives one group's slots to the policies in list order, once per Process call. mAllocatedSlotNum
 * is both the count given and the next index, so a pass packs its slots from 0 up and empties the
 * rest at its end. Policies call back into AllocateSlot while Process runs them, and it relies on
 * the count and mCurrentPolicy set just before.
 */
#include "streaming/PolicyManager.h"

namespace VOQ
{

void iPolicyManager::Init()
{
    if (mInitialized)
    {
        return;
    }
    (void)mSlotGroupManager->Init();
    PolicyTracker* trackers = GetPolicies();
    for (s32 i = 0; i < GetPolicyNum(); ++i)
    {
        trackers[i].mSlotMask = 0;
        // A policy may clear slots in its Init, as QJBackgroundEventPolicy does, so the group
        // manager is initialised first.
        trackers[i].mPolicy->Init();
    }
    mInitialized = true;
}

void iPolicyManager::UnInit()
{
    if (!mInitialized)
    {
        return;
    }
    PolicyTracker* trackers = GetPolicies();
    for (s32 i = 0; i < GetPolicyNum(); ++i)
    {
        trackers[i].mSlotMask = 0;
        trackers[i].mPolicy->UnInit();
    }
    (void)mSlotGroupManager->UnInit();
    mInitialized = false;
}

void iPolicyManager::Flush()
{
    mSlotGroupManager->Flush();
}

bool iPolicyManager::IsAllSlotAllocated() const
{
    return mAllocatedSlotNum >= mSlotGroupManager->GetSlotNum();
}

s32 iPolicyManager::GetSlotGroupBasePriority() const
{
    return mSlotGroupManager->GetSlotGroupBasePriority();
}

void iPolicyManager::Process()
{
    if (!mInitialized || !mEnabled)
    {
        return;
    }
    BeginAllocateSlots();
    PolicyTracker* trackers = GetPolicies();
    for (s32 j = 0; j < GetPolicyNum(); ++j)
    {
        mCurrentPolicy = j;
        iPolicy* policy = trackers[j].mPolicy;
        trackers[j].mSlotMask = 0;
        BeginAllocatingPolicy(policy);
        if (policy->IsEnabled())
        {
            policy->AllocateSlots(this);
            FinishAllocatingPolicy(policy);
            if (IsAllSlotAllocated())
            {
                break;
            }
        }
        else
        {
            FinishAllocatingPolicy(policy);
        }
    }
    FinishAllocatingSlots();
}

void iPolicyManager::BeginAllocateSlots()
{
    mAllocateSlotEnabled = true;
    mAllocatedSlotNum = 0;
}

void iPolicyManager::FinishAllocatingSlots()
{
    for (s32 i = mAllocatedSlotNum; i < mSlotGroupManager->GetSlotNum(); ++i)
    {
        mSlotGroupManager->SetSlot(i, FileName(), -1, nullptr);
    }
    mAllocateSlotEnabled = false;
}

s32 iPolicyManager::AllocateSlot(const FileName& name, s32 priority, void* userData)
{
    if (IsAllSlotAllocated())
    {
        return -1;
    }
    const s32 base = GetSlotGroupBasePriority();
    s32 i = mSlotGroupManager->FindSlotIndx(name);
    // An index at or past the count is left from an earlier pass, so the file takes the next slot:
    // found in slot 3 with one slot given, it gets slot 1.
    if (i < 0 || i >= mAllocatedSlotNum)
    {
        i = mAllocatedSlotNum++;
    }
    else if (priority == kDefaultPriority)
    {
        // Asked for again in this pass, the file keeps its slot and the higher priority. With base
        // 100, slot 1 falls back to 96, so a current 110 stays.
        const s32 current = mSlotGroupManager->GetSlotFilePriority(i);
        const s32 fallback = base - 4 * i;
        priority = current > fallback ? current : fallback;
    }
    if (priority == kDefaultPriority)
    {
        priority = base - 4 * i;
    }
    // The mask has 32 bits and a wider shift is undefined; slots from 32 on are given but not
    // recorded.
    if (i < 32)
    {
        GetPolicies()[mCurrentPolicy].mSlotMask |= 1u << i;
    }
    mSlotGroupManager->SetSlot(i, name, priority, userData);
    return i;
}

void iPolicyManager::ClearSlot(const FileNameHash& name, void*)
{
    // The count and the masks stay as they are, so clearing during a pass frees no slot for
    // AllocateSlot.
    mSlotGroupManager->ClearSlot(name, nullptr);
}

} // namespace VOQ
