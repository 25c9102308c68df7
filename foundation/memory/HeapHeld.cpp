/*
 * Answers whether a range may be read: the pointer must be non-null and, in the sanitizer build,
 * free of poisoned bytes.
 */
#include "foundation/memory/HeapHeld.h"

#include "foundation/memory/detail/HeapPoison.h"
#include "platform/os/OSMemory.h"

namespace KESTRA
{
bool HeapRangeHeld(const void* p, u32 bytes)
{
#if defined(TENURA_ASAN) && TENURA_ASAN
    return p != nullptr && __asan_region_is_poisoned(const_cast<void*>(p), bytes) == nullptr;
#else
    static_cast<void>(bytes);
    return p != nullptr;
#endif
}

const u8* HeldConsoleBytes(u32 address, u32 bytes)
{
    // Checked before the conversion, so OSConsoleToHost is given only addresses that passed the
    // range test.
    if (!OSIsConsoleRange(address, bytes))
    {
        return nullptr;
    }
    const u8* host = static_cast<const u8*>(OSConsoleToHost(address));
    return HeapRangeHeld(host, bytes) ? host : nullptr;
}
} // namespace KESTRA
