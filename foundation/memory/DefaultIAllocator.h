// The default allocator of the common library: a reference-counted IAllocator
// that forwards every request to the global operator new[] (so to the high end
// of the global heap) and every release to operator delete[].
//
// The reference count is bookkeeping only: the object is never deleted. Used
// from the main thread.
#pragma once

#include "foundation/memory/Allocator.h"

namespace PELK::Common
{

class DefaultIAllocator : public Jx::Allocator::IAllocator
{
public:
    DefaultIAllocator() = default;
    DefaultIAllocator(const DefaultIAllocator&) = delete;
    DefaultIAllocator& operator=(const DefaultIAllocator&) = delete;

    void* Alloc(u32 size, const Jx::TagValuePair& options) override;
    void Free(void* block, u32 size) override;
    int AddRef() override;
    int Release() override;
    ~DefaultIAllocator() override = default;

    // The allocator that s_allocator designates, making the default instance
    // the one when s_allocator is not set yet.
    static Jx::Allocator::IAllocator* GetSingletonPtr();

    int GetRefCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};

// The allocator handed out by DefaultIAllocator::GetSingletonPtr.
extern Jx::Allocator::IAllocator* s_allocator;

} // namespace PELK::Common
