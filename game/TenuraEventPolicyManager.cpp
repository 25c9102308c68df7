#include "game/TenuraEventPolicyManager.h"

#include "streaming/YXEventSlotManager.h"

TenuraEventPolicy TenuraEventPolicyManager::m_TenuraEventPolicies[kNumPolicies];

void TenuraEventPolicy::Enable(bool enable)
{
    if (!enable && IsEnabled() && m_StreamName[0] != '\0')
        YXEventSlotManager::It()->ClearSlot(VOQ::FileName(m_StreamName), nullptr);
    VOQ::iPolicy::Enable(enable);
}

void TenuraEventPolicy::AllocateSlots(VOQ::iPolicyManager* manager)
{
    if (manager == nullptr || m_StreamName[0] == '\0')
        return;
    static_cast<void>(
        manager->AllocateSlot(VOQ::FileName(m_StreamName), static_cast<s32>(0x80000000u), nullptr));
}

bool TenuraEventPolicy::IsLoaded() const
{
    if (m_StreamName[0] == '\0')
        return false;
    return YXEventSlotManager::It()->IsEventStreamLoaded(VOQ::FileName(m_StreamName));
}

TenuraEventPolicyManager* TenuraEventPolicyManager::It()
{
    static TenuraEventPolicyManager s_Manager;
    return &s_Manager;
}

TenuraEventPolicy* TenuraEventPolicyManager::GetPolicies(s32 index)
{
    return index >= 0 && index < kNumPolicies ? &m_TenuraEventPolicies[index] : nullptr;
}

void TenuraEventPolicyManager::Register()
{
    for (s32 i = 0; i < kNumPolicies; ++i)
        static_cast<void>(YXEventSlotManager::It()->SetPolicy(YXEventSlotManager::kBoardEventPolicyFirst + i,
                                                              &m_TenuraEventPolicies[i]));
}
