// A policy manager over no slots that records what its policies ask for (each
// ask is refused).
#pragma once

#include <vector>

#include "streaming/PolicyManager.h"

namespace StreamTest
{

class RecordingPolicyManager final : public VOQ::iPolicyManager
{
public:
    RecordingPolicyManager() : VOQ::iPolicyManager(nullptr) {}
    s32 GetPolicyNum() const override { return 0; }
    VOQ::PolicyTracker* GetPolicies() override { return nullptr; }
    s32 AllocateSlot(const VOQ::FileName& name, s32 priority, void*) override
    {
        m_Asked.push_back({name.mHashCode, priority});
        return -1;
    }
    struct Ask
    {
        u32 hash;
        s32 priority;
    };
    std::vector<Ask> m_Asked;
};

} // namespace StreamTest
