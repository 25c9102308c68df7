// Test support for the render-data bridge: a host allocator that records every
// request and can be told to fail, and a fixture that starts the small-block
// heap and the bridge (with its types) on it and checks that nothing is left
// once the test has taken down what it made.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"

namespace PruvoTest
{

class HostAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    struct Request
    {
        u32 size;
        std::string name;
        u32 align;
        void* block;
    };

    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 8, 0); }
    void* Alloc(u32 size, const char* name, u32, u32 align, u32) override
    {
        void* block = nullptr;
        if (m_FailCountdown != 0 && --m_FailCountdown == 0)
            block = nullptr;
        else
        {
            const u32 a = align < 16 ? 16 : align;
            block = std::aligned_alloc(a, (size + a - 1) / a * a);
            m_Live[block] = size;
        }
        m_Requests.push_back({size, name != nullptr ? name : "", align, block});
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32 size) override
    {
        auto it = m_Live.find(block);
        EXPECT_TRUE(it != m_Live.end() && it->second == size)
            << "free of an unknown block or with a wrong size";
        if (it != m_Live.end())
            m_Live.erase(it);
        std::free(block);
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    const Request* LastNamed(const std::string& name) const
    {
        for (auto it = m_Requests.rbegin(); it != m_Requests.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    std::map<void*, u32> m_Live;
    std::vector<Request> m_Requests;
    u32 m_FailCountdown = 0; // the n-th next request fails; 0 never
};

// The small-block heap's records a started bridge holds: the root, its name
// in the same block.
inline constexpr s32 kRootBlocks = 1;

class Bridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TarskSmallAlloc::Init(&m_Heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&m_Heap), eCALL_SUCCESS);
        m_TypeBlocks = m_Heap.m_Live.size();
        m_SmallBlocks = TarskSmallAlloc::GetAllocCount();
    }
    void TearDown() override
    {
        TarskSmallAlloc::SetFailCountdown(0);
        m_Heap.m_FailCountdown = 0;
        cPruvoNode* root = PRUVO::GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->mpChild, nullptr) << "every node below the root is pruned";
        EXPECT_EQ(root->mpDataGroup, nullptr);
        EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), m_SmallBlocks);
        EXPECT_EQ(m_Heap.m_Live.size(), m_TypeBlocks) << "only the types' blocks are left";
        cPruvoModule::GetSingleton()->PostDeInit();
        EXPECT_EQ(PRUVO::GetTypes(), nullptr);
        EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), 0);
        TarskSmallAlloc::DeInit();
        EXPECT_TRUE(m_Heap.m_Live.empty());
    }

    HostAllocator m_Heap;
    size_t m_TypeBlocks = 0;
    s32 m_SmallBlocks = 0;
};

inline cTime T(u32 ticks)
{
    return cTime(ticks);
}

} // namespace PruvoTest
