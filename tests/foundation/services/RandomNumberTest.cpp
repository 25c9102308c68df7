#include <set>

#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumber.h"
#include "foundation/services/RandomNumberManager.h"

namespace
{

TEST(RandomNumberTest, FreshGeneratorFollowsTheMinimalStandardSequence)
{
    RandomNumber rn;
    EXPECT_EQ(rn.GetSeed(), 1);
    const f32 expected[] = {0.242586121f, 0.145007357f, 0.138744175f, 0.873302817f, 0.600536227f};
    for (f32 e : expected)
        EXPECT_EQ(rn.FRand(), e);
    EXPECT_EQ(static_cast<u32>(rn.GetSeed()), 0x4B8587FFu);
}

TEST(RandomNumberTest, StoredStatesAtTheEdges)
{
    struct Case
    {
        s32 stored;
        f32 first;
        u32 storedAfter;
    };
    const Case cases[] = {
        // The mask itself is the state 0, which never moves.
        {RandomNumber::kMask, 0.0f, static_cast<u32>(RandomNumber::kMask)},
        // The most negative state.
        {static_cast<s32>(0x80000000u ^ static_cast<u32>(RandomNumber::kMask)), 0.999992192f, 0x78A4677Cu},
        // The next state, 2^31 - 2, rounds to 1.0: that draw is skipped.
        {725832851, 0.999992192f, 0x78A4677Cu},
    };
    for (const Case& c : cases)
    {
        RandomNumber rn;
        rn.SetSeed(c.stored);
        EXPECT_EQ(rn.FRand(), c.first) << c.stored;
        EXPECT_EQ(static_cast<u32>(rn.GetSeed()), c.storedAfter) << c.stored;
    }
    RandomNumber frozen;
    frozen.SetSeed(RandomNumber::kMask);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frozen.FRand(), 0.0f);
}

class RandomNumberManagerTest : public ::testing::Test
{
protected:
    RandomNumberManager m_Manager;
};

TEST_F(RandomNumberManagerTest, PublishesItselfWithBothSeedsZero)
{
    EXPECT_EQ(RandomNumberManager::GetSingleton(), &m_Manager);
    EXPECT_EQ(m_Manager.m_CriticalRand.GetSeed(), 0);
    EXPECT_EQ(m_Manager.m_NonCriticalRand.GetSeed(), 0);
}

TEST(RandomNumberManagerLifetimeTest, SingletonIsClearedOnDestruction)
{
    {
        RandomNumberManager manager;
        EXPECT_EQ(RandomNumberManager::GetSingleton(), &manager);
    }
    EXPECT_EQ(RandomNumberManager::GetSingleton(), nullptr);
}

TEST_F(RandomNumberManagerTest, CriticalRandHasAnExclusiveUpperBound)
{
    m_Manager.SetCriticalSeed(1);
    const s32 expected[] = {1, 0, 0, 5, 3, 1, 3, 2, 4, 5};
    for (s32 e : expected)
        EXPECT_EQ(m_Manager.Rand(0, 6), e);

    std::set<s32> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(m_Manager.Rand(0, 6));
    EXPECT_EQ(seen, (std::set<s32>{0, 1, 2, 3, 4, 5}));
}

TEST_F(RandomNumberManagerTest, RangeCheckOnlyOnTheCriticalStream)
{
    m_Manager.SetCriticalSeed(1);
    m_Manager.SetNonCriticalSeed(1);
    std::set<s32> critical;
    std::set<s32> nonCritical;
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(m_Manager.Rand(3, 3), 3);
        critical.insert(m_Manager.Rand(5, 1));
        nonCritical.insert(m_Manager.NonCriticalRand(5, 1));
    }
    // Reversed bounds: the critical stream falls back to min every time, the
    // non-critical one answers anything between the bounds (quirk).
    EXPECT_EQ(critical, (std::set<s32>{5}));
    EXPECT_EQ(nonCritical, (std::set<s32>{2, 3, 4, 5}));
}

TEST_F(RandomNumberManagerTest, RandWrapsOnTheWidestRange)
{
    // max - min wraps to -1 in 32 bits, so every draw lands on min; nothing
    // overflows on the way.
    m_Manager.SetCriticalSeed(1);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(m_Manager.Rand(-2147483647 - 1, 2147483647), -2147483647 - 1);
}

TEST_F(RandomNumberManagerTest, StreamsAreIndependentAndFloatRangesAreFused)
{
    m_Manager.SetCriticalSeed(1);
    m_Manager.SetNonCriticalSeed(1);
    // Draws from the non-critical stream leave the critical one where it was.
    EXPECT_EQ(m_Manager.NonCriticalFRand(), 0.242586121f);
    EXPECT_EQ(m_Manager.NonCriticalFRand(), 0.145007357f);
    // min + (max - min) * 0.242586121 as one fused multiply-add; a separate
    // multiply and add would give 1.69270611.
    EXPECT_EQ(m_Manager.FRand(-1.0f, 10.1f), 1.69270599f);
    EXPECT_EQ(m_Manager.Rand(0, 6), 0); // second draw of the sequence
    // 0.242586121 again, into [0.1, 0.7)
    m_Manager.SetNonCriticalSeed(1);
    EXPECT_EQ(m_Manager.NonCriticalFRand(0.1f, 0.7f), 0.245551661f);
    EXPECT_EQ(m_Manager.NonCriticalRand(0, 6), 0);
}

TEST_F(RandomNumberManagerTest, InitialiseSeedsFromTheClocks)
{
    const cTime saved = KESTRA::Clocks::m_Clocks[0];
    KESTRA::Clocks::m_Clocks[0] = cTime(4000u); // one second of wall-clock time
    m_Manager.InitialiseSeeds(20000000u, 1234u);
    EXPECT_EQ(m_Manager.m_CriticalRand.GetSeed(), 1000 + 20000000 - 17891602);
    EXPECT_EQ(m_Manager.m_NonCriticalRand.GetSeed(), 1234);

    // Early in the run the critical seed is negative; the sum wraps, it never
    // overflows.
    KESTRA::Clocks::m_Clocks[0] = cTime(0u);
    m_Manager.InitialiseSeeds(5u, 0xFFFFFFFFu);
    EXPECT_EQ(m_Manager.m_CriticalRand.GetSeed(), 5 - 17891602);
    EXPECT_EQ(m_Manager.m_NonCriticalRand.GetSeed(), -1);
    KESTRA::Clocks::m_Clocks[0] = saved;
}

} // namespace
