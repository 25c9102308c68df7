// The program's named forms of operator new. Every form of the global operators
// (these and all of the standard ones: plain, array, sized, nothrow, aligned)
// goes to the global heap. The unnamed forms take blocks from the heap's high end.
#pragma once

#include <cstddef>

#include "foundation/memory/Allocator.h"

void* operator new(std::size_t size, const char* name);
void* operator new[](std::size_t size, const char* name);
void* operator new(std::size_t size, const char* name, const Jx::TagValuePair& options);
void* operator new[](std::size_t size, const char* name, const Jx::TagValuePair& options);
void* operator new[](std::size_t size, const char* name, int flags, unsigned debugFlags, const char* file,
                     int line);
void* operator new[](std::size_t size, std::size_t alignment, std::size_t alignmentOffset, const char* name,
                     int flags, unsigned debugFlags, const char* file, int line);

// The named form of operator new as a plain function, for a caller that checks
// for null itself: the same block from the same place. (A compiler may take a
// non-throwing result of any operator new as never null and drop the check.)
void* NewNamedBlock(std::size_t size, const char* name);

void operator delete(void* block, const char* name) noexcept;
void operator delete[](void* block, const char* name) noexcept;
void operator delete(void* block, const char* name, const Jx::TagValuePair& options) noexcept;
void operator delete[](void* block, const char* name, const Jx::TagValuePair& options) noexcept;
void operator delete[](void* block, const char* name, int flags, unsigned debugFlags, const char* file,
                       int line) noexcept;
void operator delete[](void* block, std::size_t alignment, std::size_t alignmentOffset, const char* name,
                       int flags, unsigned debugFlags, const char* file, int line) noexcept;
