// The in-memory shape library's allocator slot: every shape allocates through
// the allocator set here. The framework's graph-system start-up sets it to its
// aligned shape allocator when it is still empty.
#pragma once

#include "foundation/memory/Allocator.h"

namespace VrelShape
{

class GraphObject
{
public:
    static void SetAllocator(Jx::Allocator::IAllocator* allocator) { s_pAllocator = allocator; }
    static Jx::Allocator::IAllocator* GetAllocator() { return s_pAllocator; }

private:
    static inline Jx::Allocator::IAllocator* s_pAllocator = nullptr;
};

} // namespace VrelShape
