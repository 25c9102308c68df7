// All forms of the global operators in one object file, so that a program links
// either all of them or none.
#include "foundation/memory/GlobalOperators.h"

#include <new>

#include "foundation/memory/GlobalAllocator.h"

// Every program that links the heaps asks the linker for this symbol, so this
// object file (and with it every form of the operators) is always part of the
// program, even when a runtime linked before it (the sanitizer's) already
// defines the standard forms.
extern "C" const int TenuraGlobalOperatorsLinked = 1;

namespace
{
using Jx::TagValuePair;

// A size the 32-bit heap cannot represent is one it cannot meet: it fails there
// and the failure hook reports it.
inline u32 HeapSize(std::size_t size)
{
    return size > 0x7FFFFFF0u ? 0x7FFFFFF0u : static_cast<u32>(size);
}

inline u32 HeapAlign(std::size_t align)
{
    return align > 0x10000000u ? 0x10000000u : static_cast<u32>(align);
}

inline void* NewHigh(std::size_t size, const char* name, std::size_t align)
{
    const TagValuePair nameTag(Jx::kTagName, name);
    const TagValuePair alignTag(Jx::kTagAlignment, HeapAlign(align), &nameTag);
    const TagValuePair flagsTag(Jx::kTagFlags, 1u, &alignTag);
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(HeapSize(size), flagsTag);
}

inline void* NewNamed(std::size_t size, const char* name, const TagValuePair* rest, std::size_t align = 0,
                      std::size_t offset = 0)
{
    TagValuePair offsetTag(Jx::kTagAlignOffset, static_cast<u32>(offset), rest);
    TagValuePair alignTag(Jx::kTagAlignment, HeapAlign(align), &offsetTag);
    const TagValuePair nameTag(Jx::kTagName, name, align != 0 ? &alignTag : rest);
    return KESTRA::GlobalAllocator::GetSingleton().Alloc(HeapSize(size), nameTag);
}

inline void Delete(void* block)
{
    if (block)
    {
        KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
    }
}
} // namespace

void* operator new(std::size_t size)
{
    return NewHigh(size, "new::", 0);
}
void* operator new[](std::size_t size)
{
    return NewHigh(size, "new[]::", 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return NewHigh(size, "new::", 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return NewHigh(size, "new[]::", 0);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return NewHigh(size, "new::", static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return NewHigh(size, "new[]::", static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewHigh(size, "new::", static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewHigh(size, "new[]::", static_cast<std::size_t>(align));
}

void operator delete(void* block) noexcept
{
    Delete(block);
}
void operator delete[](void* block) noexcept
{
    Delete(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Delete(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Delete(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Delete(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Delete(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Delete(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Delete(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Delete(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Delete(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(block);
}

void* operator new(std::size_t size, const char* name)
{
    return NewNamed(size, name, nullptr);
}
void* NewNamedBlock(std::size_t size, const char* name)
{
    return NewNamed(size, name, nullptr);
}
void* operator new[](std::size_t size, const char* name)
{
    return NewNamed(size, name, nullptr);
}
void* operator new(std::size_t size, const char* name, const Jx::TagValuePair& options)
{
    return NewNamed(size, name, &options);
}
void* operator new[](std::size_t size, const char* name, const Jx::TagValuePair& options)
{
    return NewNamed(size, name, &options);
}
void* operator new[](std::size_t size, const char* name, int, unsigned, const char*, int)
{
    return NewNamed(size, name, nullptr);
}
// The alignment and offset are honoured (the heap's own offset rule applies).
void* operator new[](std::size_t size, std::size_t alignment, std::size_t alignmentOffset, const char* name,
                     int, unsigned, const char*, int)
{
    return NewNamed(size, name, nullptr, alignment, alignmentOffset);
}

void operator delete(void* block, const char*) noexcept
{
    Delete(block);
}
void operator delete[](void* block, const char*) noexcept
{
    Delete(block);
}
void operator delete(void* block, const char*, const Jx::TagValuePair&) noexcept
{
    Delete(block);
}
void operator delete[](void* block, const char*, const Jx::TagValuePair&) noexcept
{
    Delete(block);
}
void operator delete[](void* block, const char*, int, unsigned, const char*, int) noexcept
{
    Delete(block);
}
void operator delete[](void* block, std::size_t, std::size_t, const char*, int, unsigned, const char*,
                       int) noexcept
{
    Delete(block);
}
