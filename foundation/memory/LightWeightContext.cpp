#include "foundation/memory/LightWeightContext.h"

#include <atomic>
#include <cstring>

#include "platform/os/OSMemory.h"

namespace KESTRA::LightWeightContext
{

namespace
{
// Serial numbers are taken by every thread that allocates.
std::atomic<u32> s_Serial{0};

// The context name lives in console memory so that its 32-bit address can be
// stored in a block.
u32 UnavailableNameAddress()
{
    static const u32 s_Address = []
    {
        std::size_t n = std::strlen(kContextRegistryUnavailable) + 1;
        void* copy = OSAllocStaticData(static_cast<u32>(n), 4);
        std::memcpy(copy, kContextRegistryUnavailable, n);
        return OSHostToConsole(copy);
    }();
    return s_Address;
}

inline u32* RecordWords(const void* block, s32 usable)
{
    return reinterpret_cast<u32*>(static_cast<u8*>(const_cast<void*>(block)) + usable - 8);
}
} // namespace

void Init() {}

void* Alloc(Jx::Allocator::GeneralAllocator* heap, u32 size, const char* /*name*/, u32 align, u32 alignOffset,
            u32 flags)
{
    const u32 nameAddress = UnavailableNameAddress();
    // A request too large to round is one the heap cannot meet: let it fail there.
    const u32 rounded = size > 0x7FFFFFF0u ? 0x7FFFFFF0u : ((size + 3u) & ~3u) + 8u;
    // One call gives the block and its usable size.
    u32 usable = 0;
    void* block = align != 0 ? heap->MallocAlignedUsable(rounded, align, alignOffset, flags, usable)
                             : heap->MallocUsable(rounded, flags, usable);
    if (!block)
    {
        return nullptr;
    }
    // The serial is taken before the record is written: the counter's atomic
    // step then does not wait for the record's line to arrive.
    const u32 serial = s_Serial.fetch_add(1, std::memory_order_relaxed);
    u32* words = RecordWords(block, static_cast<s32>(usable));
    words[0] = nameAddress;
    words[1] = serial;
    return block;
}

Record ReadRecord(Jx::Allocator::GeneralAllocator* heap, const void* block)
{
    const s32 usable = heap->GetUsableSize(block);
    if (usable < 8)
    {
        return Record{0, 0};
    }
    const u32* words = RecordWords(block, usable);
    return Record{words[0], words[1]};
}

const char* NameOf(u32 nameAddress)
{
    return nameAddress == UnavailableNameAddress() ? static_cast<const char*>(OSConsoleToHost(nameAddress))
                                                   : nullptr;
}

} // namespace KESTRA::LightWeightContext
