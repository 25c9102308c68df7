// A test IAllocator over host memory that records every request and can be told
// to fail, for the pools and the string pool.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "foundation/memory/Allocator.h"

namespace TestSupport
{

class CountingAllocator : public Jx::Allocator::IAllocator
{
public:
    struct Request
    {
        u32 size;
        const char* name;                // the first name option, or null
        const Jx::TagValuePair* options; // as passed; lasting only for interned lists
        void* block;
    };

    void* Alloc(u32 size, const Jx::TagValuePair& options) override
    {
        const char* name = nullptr;
        for (const Jx::TagValuePair* p = &options; p != nullptr; p = p->mNext)
        {
            if (p->mTag == Jx::kTagName && name == nullptr)
            {
                name = static_cast<const char*>(p->mValue.mPtr);
            }
        }
        void* block = nullptr;
        if (m_failNext > 0)
        {
            --m_failNext;
        }
        else
        {
            block = std::malloc(size == 0 ? 1 : size);
            m_live[block] = size;
        }
        m_requests.push_back({size, name, &options, block});
        return block;
    }

    void Free(void* block, u32 size) override
    {
        auto it = m_live.find(block);
        if (it == m_live.end() || it->second != size)
        {
            ++m_badFrees;
            return;
        }
        m_live.erase(it);
        m_freed.push_back(block);
        std::free(block);
    }

    int AddRef() override { return ++m_refCount; }
    int Release() override { return --m_refCount; }

    ~CountingAllocator() override
    {
        for (auto& [block, size] : m_live)
        {
            std::free(block);
        }
    }

    std::vector<Request> m_requests;
    std::vector<void*> m_freed;
    std::map<void*, u32> m_live; // block -> size
    int m_refCount = 0;
    int m_badFrees = 0; // frees of unknown blocks or with the wrong size
    int m_failNext = 0; // requests still to fail
};

} // namespace TestSupport
