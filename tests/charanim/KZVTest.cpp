// The character runtime stand-in: its start-up, its data manager and the
// game-variable table it keeps.
#include <gtest/gtest.h>

#include "charanim/ChrCntl.h"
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
    // The runtime starts once a process (a repeated run finds it started).
    if (!Jx::KZV::IsInitialised())
    {
        EXPECT_EQ(Jx::KZV::GetAllocator(), nullptr);
    }
    Jx::KZV::Initialise(nullptr);
    EXPECT_NE(Jx::KZV::GetAllocator(), nullptr);
}

} // namespace

namespace
{

f32 Twice(ChrCntl_AnimViewInfo_s* view, s32 index)
{
    return view != nullptr ? view->frameNum * 2.0f + static_cast<f32>(index) : -1.0f;
}

// The runtime keeps the game's table as given and asks its callbacks for any
// index; what lies outside it, or has no callback, reads 0.
TEST(ChrCntlVariables, TheTableIsKeptAndItsCallbacksAnswerAnyIndex)
{
    static const ChrCntl_VariableFnEntry table[] = {{"NULL", nullptr}, {"A", &Twice}, {"B", &Twice}};
    ChrCntl_RegisterVariableFnTable(table, 3);
    EXPECT_EQ(ChrCntl::RegisteredTable(), table);
    ChrCntl_AnimViewInfo_s view;
    view.frameNum = 1.5f;
    EXPECT_EQ(ChrCntl::EvaluateVariable(&view, 2), 5.0f);
    EXPECT_EQ(ChrCntl::EvaluateVariable(nullptr, 1), -1.0f) << "the callback decides about a null view";
    for (s32 index : {0, 3, -1})
        EXPECT_EQ(ChrCntl::EvaluateVariable(&view, index), 0.0f) << index;
    ChrCntl_RegisterVariableFnTable(nullptr, 5);
    EXPECT_EQ(ChrCntl::RegisteredCount(), 0);
    EXPECT_EQ(ChrCntl::EvaluateVariable(&view, 1), 0.0f);
}

} // namespace
