/*
 * Serves the movie runtime's allocations from two places: requests of exactly one page come from a
 * fixed pool, the rest from the general allocator. The runtime's callbacks are static and reach
 * the current service through s_pService, which the constructor sets. StartKyvService adds the
 * pool; until then, or without one, everything goes to the heap. Frees are routed by address, so a
 * block returns to where it came from.
 */
#include "ui/KyvAuxMemory.h"

#include <new>

#include "foundation/memory/GlobalAllocator.h"

namespace PELK::Framework
{

int FastPoolIAllocator::Release()
{
    // Kept in a local because the count is gone once the object is destroyed. The object was built
    // by placement new in allocator memory, hence the explicit destructor call and Free instead of
    // delete.
    const int left = --m_refs;
    if (left == 0)
    {
        this->~FastPoolIAllocator();
        KESTRA::GlobalAllocator::GetSingleton().Free(this, sizeof(FastPoolIAllocator));
    }
    return left;
}

} // namespace PELK::Framework

namespace Mirel::Kyv
{
namespace
{
const char* const kMemoryName = "KyvAuxMemory";
constexpr u32 kHeapAlignment = 8;
constexpr u32 kPoolAlignment = 4;
} // namespace

KyvAuxMemory* KyvAuxMemory::s_pService = nullptr;

KyvAuxMemory::KyvAuxMemory(Jx::Allocator::IAllocator* allocator, u32 pageSize, u32 numPages)
    : m_pAllocator(allocator != nullptr ? allocator
                                        : KESTRA::GlobalAllocator::GetSingleton().GetIAllocator()),
      m_PageSize(pageSize), m_NumPages(numPages)
{
    // This reference is held until the destructor's last use of the allocator.
    m_pAllocator->AddRef();
    s_pService = this;
}

KyvAuxMemory::~KyvAuxMemory()
{
    // The pool goes before the memory it manages, and the allocator's reference last, since it
    // frees that memory.
    if (m_pPageAllocator != nullptr)
        m_pPageAllocator->Release();
    if (m_pPageMemory != nullptr)
        m_pAllocator->Free(m_pPageMemory, 0);
    m_pAllocator->Release();
    // A newer service may have taken over the pointer and must keep it.
    if (s_pService == this)
        s_pService = nullptr;
}

bool KyvAuxMemory::StartKyvService()
{
    // A second start keeps the existing pool; a page size or count of 0 means running without one,
    // which counts as success.
    if (m_pPageAllocator != nullptr || m_PageSize == 0 || m_NumPages == 0)
        return true;
    // Multiplied in 64 bits: 65536 pages of 65536 bytes would wrap to 0 in 32 and pass the limit
    // below.
    const u64 bytes = u64{m_PageSize} * m_NumPages;
    if (bytes > 0x7FFFFFFFu)
        return false;
    const Jx::TagValuePair align(Jx::kTagAlignment, kPoolAlignment);
    const Jx::TagValuePair options(Jx::kTagName, kMemoryName, &align);
    m_pPageMemory = m_pAllocator->Alloc(static_cast<u32>(bytes), options);
    void* object = m_pPageMemory != nullptr
                       ? KESTRA::GlobalAllocator::GetSingleton().Alloc(
                             sizeof(PELK::Framework::FastPoolIAllocator), kMemoryName, 0, 16, 0)
                       : nullptr;
    if (object == nullptr)
    {
        if (m_pPageMemory != nullptr)
            m_pAllocator->Free(m_pPageMemory, 0);
        // Cleared so that the destructor does not free the block again.
        m_pPageMemory = nullptr;
        return false;
    }
    m_pPageAllocator = new (object) PELK::Framework::FastPoolIAllocator(
        m_pPageMemory, static_cast<unsigned long>(bytes), m_PageSize, kPoolAlignment);
    return true;
}

void KyvAuxMemory::Free(void* p, unsigned long size)
{
    if (p != nullptr)
        m_pAllocator->Free(p, static_cast<u32>(size));
}

u32 KyvAuxMemory::FreePages() const
{
    return m_pPageAllocator != nullptr ? static_cast<u32>(m_pPageAllocator->Pool().NumFree()) : 0;
}

bool KyvAuxMemory::InPool(const void* p) const
{
    if (m_pPageAllocator == nullptr || p == nullptr)
        return false;
    const auto* at = static_cast<const u8*>(p);
    const auto* base = static_cast<const u8*>(m_pPageMemory);
    // The end is exclusive: with 4 pages of 256 bytes, offset 1023 is inside and 1024 is not.
    return at >= base && at < base + u64{m_PageSize} * m_NumPages;
}

void* KyvAuxMemory::HeapAlloc(u32 size)
{
    const Jx::TagValuePair align(Jx::kTagAlignment, kHeapAlignment);
    const Jx::TagValuePair options(Jx::kTagName, kMemoryName, &align);
    return m_pAllocator->Alloc(size == 0 ? 4 : size, options);
}

void* KyvAuxMemory::KyvCallback_MemAlloc(u32 size)
{
    KyvAuxMemory* self = s_pService;
    if (self == nullptr)
        return nullptr;
    if (self->m_pPageAllocator != nullptr && size == self->m_PageSize)
        return self->m_pPageAllocator->Alloc(size, Jx::TagValuePair{});
    return self->HeapAlloc(size);
}

void KyvAuxMemory::KyvCallback_MemFreeSize(void* p, u32 size)
{
    KyvAuxMemory* self = s_pService;
    if (self == nullptr || p == nullptr)
        return;
    // Size cannot decide this: a page-sized block handed out before the pool started belongs to
    // the heap.
    if (self->InPool(p))
        self->m_pPageAllocator->Free(p, size);
    else
        self->m_pAllocator->Free(p, size);
}

void KyvAuxMemory::KyvCallback_MemFree(void* p)
{
    KyvCallback_MemFreeSize(p, 0);
}

} // namespace Mirel::Kyv
