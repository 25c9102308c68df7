// A test tagged allocator over host memory that records every live block and
// the name of every request, and can be told to refuse, for the heaps that
// take their pages or slabs from one.
#pragma once

#include <cstdlib>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/memory/Allocator.h"

namespace TestSupport
{

class PageSource final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 16, 0); }
    void* Alloc(u32 size, const char* name, u32, u32, u32) override
    {
        m_Names.push_back(name);
        if (m_Fail)
            return nullptr;
        void* block = std::aligned_alloc(16, (size + 15) / 16 * 16);
        m_Live[block] = size;
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32 size) override
    {
        EXPECT_EQ(m_Live.at(block), size);
        m_Live.erase(block);
        std::free(block);
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    std::map<void*, u32> m_Live;
    std::vector<const char*> m_Names;
    bool m_Fail = false;
};

} // namespace TestSupport
