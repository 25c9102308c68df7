/*
 * Checks the twelve event policies: how they start out, that a policy asks for a stream when it
 * has a name and not when the name is empty, and that Register hands them to the event slot
 * manager's trackers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/TenuraEventPolicyManager.h"
#include "streaming/YXEventSlotManager.h"
#include "tests/streaming/RecordingPolicyManager.h"

namespace
{

TEST(TenuraEventPolicyTest, TwelvePoliciesBuiltDisabledAndEmpty)
{
    for (s32 i = 0; i < TenuraEventPolicyManager::kNumPolicies; ++i)
    {
        TenuraEventPolicy* policy = TenuraEventPolicyManager::GetPolicies(i);
        ASSERT_NE(policy, nullptr);
        EXPECT_FALSE(policy->IsEnabled());
        EXPECT_STREQ(policy->m_StreamName, "");
    }
    // Valid indices run from 0 to 11; one step outside either end gives null.
    EXPECT_EQ(TenuraEventPolicyManager::GetPolicies(12), nullptr);
    EXPECT_EQ(TenuraEventPolicyManager::GetPolicies(-1), nullptr);
}

TEST(TenuraEventPolicyTest, EmptyNamesAreNeverAskedForNorLoaded)
{
    // quirk: the names stay empty; such a policy requests nothing.
    TenuraEventPolicy policy;
    StreamTest::RecordingPolicyManager manager;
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
    StreamTest::RecordingPolicyManager manager;
    // Enable is not called in this test: the name alone is enough for the request.
    policy.AllocateSlots(&manager);
    ASSERT_EQ(manager.m_Asked.size(), 1u);
    EXPECT_EQ(manager.m_Asked[0].hash, VOQ::FileName("Events/Board.str").mHashCode);
    // As a signed 32-bit value this is -2147483648, the smallest there is, so no other request can
    // rank below it.
    EXPECT_EQ(manager.m_Asked[0].priority, static_cast<s32>(0x80000000u));
    EXPECT_FALSE(policy.IsLoaded());
}

TEST(TenuraEventPolicyTest, RegisterFillsTheBoardTrackersInIndexOrder)
{
    TenuraEventPolicyManager::Register();
    // The board's policies are one block of the tracker table: policy i sits at
    // kBoardEventPolicyFirst + i.
    VOQ::PolicyTracker* trackers = YXEventSlotManager::It()->GetPolicies();
    for (s32 i = 0; i < TenuraEventPolicyManager::kNumPolicies; ++i)
        EXPECT_EQ(trackers[YXEventSlotManager::kBoardEventPolicyFirst + i].mPolicy,
                  TenuraEventPolicyManager::GetPolicies(i));
}

} // namespace
