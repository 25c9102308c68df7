#include "foundation/memory/HeapHeld.h"

#include "foundation/memory/detail/HeapPoison.h"

namespace KESTRA
{
bool HeapRangeHeld(const void* p, u32 bytes)
{
#if defined(TENURA_ASAN) && TENURA_ASAN
    return p != nullptr && __asan_region_is_poisoned(const_cast<void*>(p), bytes) == nullptr;
#else
    return p != nullptr || bytes == 0;
#endif
}
} // namespace KESTRA
