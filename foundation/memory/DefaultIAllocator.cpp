#include "foundation/memory/DefaultIAllocator.h"

#include "platform/os/OSLasting.h"

namespace PELK::Common
{

constinit Jx::Allocator::IAllocator* s_allocator = nullptr;

void* DefaultIAllocator::Alloc(u32 size, const Jx::TagValuePair& options)
{
    // quirk: the options (name, alignment, flags) are walked and ignored; every
    // block is an operator new[] block with that operator's alignment.
    for (const Jx::TagValuePair* p = &options; p != nullptr; p = p->mNext)
    {
    }
    return ::operator new[](size);
}

void DefaultIAllocator::Free(void* block, u32)
{
    ::operator delete[](block);
}

int DefaultIAllocator::AddRef()
{
    return ++m_refCount;
}

int DefaultIAllocator::Release()
{
    if (m_refCount != 0)
    {
        --m_refCount;
    }
    return m_refCount;
}

Jx::Allocator::IAllocator* DefaultIAllocator::GetSingletonPtr()
{
    // The instance is never destroyed: the string pool returns its pages
    // through it from its own exit-time destructor, which may run later.
    static OSLasting<DefaultIAllocator> s_Instance;
    if (s_allocator == nullptr)
    {
        s_allocator = s_Instance.Get();
    }
    return s_allocator;
}

} // namespace PELK::Common
