// Objects the runtime keeps in its non-collected pool (render items,
// renderables, character instances, display-list states): new answers null
// when the pool is full, and then no constructor runs; delete hands the block
// back with its size (a virtual destructor gives the whole object's).
#pragma once

#include <cstddef>

#include "uiruntime/KyvValue/HULVA_PoolManager.h"

struct KyvNonGCObject
{
    static void* operator new(std::size_t size) noexcept { return KyvNonGCAlloc(static_cast<u32>(size)); }
    static void operator delete(void* p, std::size_t size) noexcept
    {
        if (p)
            KyvNonGCFree(p, static_cast<u32>(size));
    }
};
