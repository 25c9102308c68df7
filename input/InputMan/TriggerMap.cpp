/*
 * Turns a raw input event into a trigger code and decides whether a group of triggers is active as
 * a whole. Both event lookups walk the run of entries that EntriesOf returns and take the first
 * that fits, so the sort order there decides which binding wins. Group checks start from trigger
 * codes instead and ask the dispatcher, whose fixed list is filled by Activate, about each one.
 */
#include "input/InputMan/TriggerMap.h"

#include <algorithm>

namespace Jx::Input
{

// Sorts only after AddEntry has set mbResort, then bisects to the first entry of the code. An
// unknown code gives two equal pointers; both go stale once AddEntry grows the vector.
std::pair<const TriggerMap::Entry*, const TriggerMap::Entry*> TriggerMap::EntriesOf(u32 inputCode)
{
    if (mbResort)
    {
        // More specific masks first, then more modifiers, then the trigger code.
        std::stable_sort(mEntryMap.begin(), mEntryMap.end(),
                         [](const Entry& a, const Entry& b)
                         {
                             if (a.mInputCode != b.mInputCode)
                                 return a.mInputCode < b.mInputCode;
                             // A numerically larger mask is tried earlier: 0x0003 comes before
                             // 0x0001, so an entry that checks two modifiers beats one that checks
                             // just the first.
                             if (a.mModifierMask != b.mModifierMask)
                                 return a.mModifierMask > b.mModifierMask;
                             if (a.mModifiers != b.mModifiers)
                                 return a.mModifiers > b.mModifiers;
                             return a.mTriggerCode < b.mTriggerCode;
                         });
        mbResort = false;
    }
    const auto by = [](const Entry& e, u32 code) { return e.mInputCode < code; };
    const auto first = std::lower_bound(mEntryMap.begin(), mEntryMap.end(), inputCode, by);
    auto last = first;
    while (last != mEntryMap.end() && last->mInputCode == inputCode)
        ++last;
    return {mEntryMap.data() + (first - mEntryMap.begin()), mEntryMap.data() + (last - mEntryMap.begin())};
}

u32 TriggerMap::Translate(const TriggerEvent& event, u32& modifiers, u32& groupCode)
{
    const auto [first, last] = EntriesOf(event.mInputCode);
    for (const Entry* e = first; e != last; ++e)
    {
        // With mask 0x0003 and modifiers 0x2001, an event carrying 0x0005 matches, since both
        // sides come to 0x0001. An entry bit outside its own mask, other than partial, can never
        // match here.
        if ((event.mModifiers & e->mModifierMask) == (e->mModifiers & ~kTriggerModifierPartial))
        {
            modifiers = e->mModifiers;
            groupCode = e->mGroupCode;
            return e->mTriggerCode;
        }
    }
    return 0;
}

u32 TriggerMap::FindContinuousEntry(const TriggerEvent& event, u32& modifiers)
{
    const auto [first, last] = EntriesOf(event.mInputCode);
    for (const Entry* e = first; e != last; ++e)
    {
        if ((e->mModifiers & kTriggerModifierContinuous) != 0)
        {
            modifiers = e->mModifiers;
            return e->mTriggerCode;
        }
    }
    return 0;
}

const TriggerMap::Group* TriggerMap::FindGroup(u32 groupCode) const
{
    for (const Group& g : mGroups)
        if (g.mTriggerCode == groupCode)
            return &g;
    return nullptr;
}

bool TriggerMap::EvaluateGroup(u32 groupCode, const TriggerDispatcher* dispatcher)
{
    const Group* group = FindGroup(groupCode);
    if (group == nullptr || dispatcher == nullptr)
        return false;
    // Zero slots are passed over, so a group of four zeros counts as active.
    for (const u32 trigger : group->mTriggers)
        if (trigger != 0 && !dispatcher->IsActive(trigger, TriggerDispatcher::kAnyDeviceIndex,
                                                  TriggerDispatcher::kAnyDeviceType))
            return false;
    return true;
}

bool TriggerDispatcher::Activate(const TriggerEvent& event)
{
    if (mActiveEventCount >= kMaxActiveEvents)
        return false;
    mActiveEvents[mActiveEventCount++] = event;
    return true;
}

bool TriggerDispatcher::IsActive(u32 triggerCode, s32 deviceIndex, s32 deviceType) const
{
    if (triggerCode == 0)
        return false;
    for (u32 i = 0; i < mActiveEventCount; ++i)
    {
        const TriggerEvent& e = mActiveEvents[i];
        if (e.mTriggerCode == triggerCode &&
            (deviceIndex == kAnyDeviceIndex || deviceIndex == e.mDeviceIndex) &&
            (deviceType == kAnyDeviceType || deviceType == e.mDeviceType))
            return true;
    }
    return false;
}

} // namespace Jx::Input
