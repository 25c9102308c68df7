#include <gtest/gtest.h>

#include "charanim/KZV.h"

namespace
{

class CountingAllocator final : public Jx::Allocator::IAllocator
{
public:
    void* Alloc(u32, const Jx::TagValuePair&) override { return nullptr; }
    void Free(void*, u32) override {}
    int AddRef() override { return ++m_Refs; }
    int Release() override { return --m_Refs; }
    int m_Refs = 0;
};

TEST(KZVDataManager, HoldsAReferenceOnlyWhenItHasAnAllocator)
{
    {
        PELK::Framework::Animation::KZVDataManager none(nullptr, 64);
        EXPECT_EQ(none.GetAllocator(), nullptr);
        EXPECT_EQ(none.GetCapacity(), 64u);
    }
    CountingAllocator allocator;
    {
        PELK::Framework::Animation::KZVDataManager manager(&allocator, 64);
        EXPECT_EQ(allocator.m_Refs, 1);
        EXPECT_EQ(PELK::Framework::Animation::KZVDataManager::GetSingleton(), &manager);
    }
    EXPECT_EQ(allocator.m_Refs, 0);
    EXPECT_EQ(Jx::KZV::GetAllocator(), nullptr);
    Jx::KZV::Initialise(nullptr);
    EXPECT_NE(Jx::KZV::GetAllocator(), nullptr);
}

} // namespace
