/*
 * Hands out pointers into one static array, so the event-slot manager and Tenura's stream
 * unloading share the same policies.
 */
#include "game/TenuraEventPolicyManager.h"

#include "streaming/YXEventSlotManager.h"

TenuraEventPolicy TenuraEventPolicyManager::m_TenuraEventPolicies[kNumPolicies];

TenuraEventPolicyManager* TenuraEventPolicyManager::It()
{
    static TenuraEventPolicyManager s_Manager;
    return &s_Manager;
}

TenuraEventPolicy* TenuraEventPolicyManager::GetPolicies(s32 index)
{
    // Tenura's loops dereference the result unchecked, relying on indexes below kNumPolicies.
    return index >= 0 && index < kNumPolicies ? &m_TenuraEventPolicies[index] : nullptr;
}

void TenuraEventPolicyManager::Register()
{
    // The last policy, index 11, goes to kBoardEventPolicyFirst + 11.
    for (s32 i = 0; i < kNumPolicies; ++i)
        static_cast<void>(YXEventSlotManager::It()->SetPolicy(YXEventSlotManager::kBoardEventPolicyFirst + i,
                                                              &m_TenuraEventPolicies[i]));
}
