// The UI movie runtime's memory: a pool of equal pages carved once from the
// heap serves every request of exactly the page size (the runtime's value
// pools, string blocks and movie structures mostly ask for it), and the heap
// serves everything else. A pool request when every page is in use answers
// null (no fall-back to the heap); a free of a pointer inside the pool's block
// returns its page, any other goes to the heap. Before the service starts, and
// with no pages, every request goes to the heap. Allocations are named
// "KyvAuxMemory". Main thread only.
#pragma once

#include <memory>

#include "charanim/FastPool.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace PELK::Framework
{

// An allocator interface over a fast pool: every allocation, whatever its
// size, takes the pool's next free entry. Destroyed by its last Release.
class FastPoolIAllocator final : public Jx::Allocator::IAllocator
{
public:
    FastPoolIAllocator(void* region, unsigned long memSize, unsigned long entrySize, unsigned long align)
        : m_pool(region, memSize, entrySize, align)
    {
    }
    void* Alloc(u32, const Jx::TagValuePair&) override { return m_pool.Alloc(); }
    void Free(void* block, u32) override { m_pool.Free(block); }
    int AddRef() override { return ++m_refs; }
    int Release() override;
    FastPool& Pool() { return m_pool; }

private:
    FastPool m_pool;
    int m_refs = 1;
};

} // namespace PELK::Framework

namespace Mirel::Kyv
{

class KyvAuxMemory
{
public:
    // allocator: the heap (null: the global heap's); a reference is added.
    KyvAuxMemory(Jx::Allocator::IAllocator* allocator, u32 pageSize, u32 numPages);
    ~KyvAuxMemory();
    KyvAuxMemory(const KyvAuxMemory&) = delete;
    KyvAuxMemory& operator=(const KyvAuxMemory&) = delete;

    static KyvAuxMemory* Get() { return s_pService; }

    // Carves the pool (page size x pages, alignment 4); false when the heap
    // has no block that large. Once; nothing with no pages.
    bool StartKyvService();
    // Heap memory the service handed out (the loader's tables).
    void Free(void* p, unsigned long size);

    [[nodiscard]] u32 FreePages() const;
    [[nodiscard]] bool InPool(const void* p) const;

    // The runtime's three memory callbacks (through the service in place).
    static void* KyvCallback_MemAlloc(u32 size);
    static void KyvCallback_MemFree(void* p);
    static void KyvCallback_MemFreeSize(void* p, u32 size);

private:
    void* HeapAlloc(u32 size);

    static KyvAuxMemory* s_pService;
    Jx::Allocator::IAllocator* m_pAllocator;
    PELK::Framework::FastPoolIAllocator* m_pPageAllocator = nullptr;
    void* m_pPageMemory = nullptr;
    u32 m_PageSize;
    u32 m_NumPages;
};

} // namespace Mirel::Kyv
