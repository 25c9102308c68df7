// The board game's twelve event-stream policies, held by the event-slot manager
// in its trackers 59-70, in index order.
//
// Each policy names one event stream (none do yet: every name is empty). A policy
// with an empty name asks for nothing and never reports its stream loaded, so
// the game's tear-down, which waits on them, is never held by an empty name.
// Switching an enabled policy off clears its stream's slot. The policies are
// built with the program, disabled; Register hands them to the event-slot
// manager. Main thread only.
#pragma once

#include "streaming/NamedEventPolicy.h"

// quirk: no name is ever given, so every policy stays empty.
class TenuraEventPolicy final : public NamedEventPolicy
{
};

class TenuraEventPolicyManager
{
public:
    static constexpr s32 kNumPolicies = 12;

    static TenuraEventPolicyManager* It();
    // The policy at the index, null outside 0-11.
    static TenuraEventPolicy* GetPolicies(s32 index);
    // Puts the twelve policies in the event-slot manager's trackers.
    static void Register();

private:
    TenuraEventPolicyManager() = default;
    static TenuraEventPolicy m_TenuraEventPolicies[kNumPolicies];
};
