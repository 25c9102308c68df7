#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/TenuraEventPolicyManager.h"
#include "streaming/YXEventSlotManager.h"

namespace
{

// A policy manager over no slots that records what its policies ask for.
class RecordingManager final : public VOQ::iPolicyManager
{
public:
    RecordingManager() : VOQ::iPolicyManager(nullptr) {}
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

TEST(TenuraEventPolicyTest, TwelvePoliciesBuiltDisabledAndEmpty)
{
    for (s32 i = 0; i < TenuraEventPolicyManager::kNumPolicies; ++i)
    {
        TenuraEventPolicy* policy = TenuraEventPolicyManager::GetPolicies(i);
        ASSERT_NE(policy, nullptr);
        EXPECT_FALSE(policy->IsEnabled());
        EXPECT_STREQ(policy->m_StreamName, "");
    }
    EXPECT_EQ(TenuraEventPolicyManager::GetPolicies(12), nullptr);
    EXPECT_EQ(TenuraEventPolicyManager::GetPolicies(-1), nullptr);
}

TEST(TenuraEventPolicyTest, EmptyNamesAreNeverAskedForNorLoaded)
{
    // quirk: the names stay empty; such a policy requests nothing.
    TenuraEventPolicy policy;
    RecordingManager manager;
    policy.Enable(true);
    policy.AllocateSlots(&manager);
    EXPECT_TRUE(manager.m_Asked.empty());
    EXPECT_FALSE(policy.IsLoaded());
    policy.Enable(false);
    policy.Enable(false); // already off: nothing to clear
    EXPECT_FALSE(policy.IsEnabled());
}

TEST(TenuraEventPolicyTest, ANamedPolicyAsksAtTheLowestPriority)
{
    TenuraEventPolicy policy;
    std::strcpy(policy.m_StreamName, "Events/Board.str");
    RecordingManager manager;
    policy.AllocateSlots(&manager);
    ASSERT_EQ(manager.m_Asked.size(), 1u);
    EXPECT_EQ(manager.m_Asked[0].hash, VOQ::FileName("Events/Board.str").mHashCode);
    EXPECT_EQ(manager.m_Asked[0].priority, static_cast<s32>(0x80000000u));
    EXPECT_FALSE(policy.IsLoaded());
}

TEST(TenuraEventPolicyTest, RegisterFillsTheBoardTrackersInIndexOrder)
{
    TenuraEventPolicyManager::Register();
    VOQ::PolicyTracker* trackers = YXEventSlotManager::It()->GetPolicies();
    for (s32 i = 0; i < TenuraEventPolicyManager::kNumPolicies; ++i)
        EXPECT_EQ(trackers[YXEventSlotManager::kBoardEventPolicyFirst + i].mPolicy,
                  TenuraEventPolicyManager::GetPolicies(i));
}

} // namespace
