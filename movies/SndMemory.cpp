/*
 * Hands out heap blocks and remembers each in a fixed table, so that a free can find its size and
 * take it off the running total. The table, cap and total are touched only inside the critical
 * section.
 */
#include "movies/SndMemory.h"

#include <cstdint>
#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "movies/SndSystem.h"

namespace
{

struct MemRecord
{
    void* block = nullptr;
    u32 size = 0;
};

MemRecord s_Records[kSndMemRecords];
u32 s_Limit = 0;
u32 s_InUse = 0;

// Leaves the critical section in its destructor, so the early returns below release it too.
struct Critical
{
    Critical() { SNDSYS_entercritical(); }
    ~Critical() { SNDSYS_leavecritical(); }
    Critical(const Critical&) = delete;
    Critical& operator=(const Critical&) = delete;
};

} // namespace

void* SNDMEMI_allocz(u32 size, const char* name)
{
    if (size == 0)
        return nullptr;
    Critical critical;
    // Subtracting from the cap avoids overflow in s_InUse + size. With a cap of 1000 and 900 in
    // use, a request for 200 fails because 900 > 800.
    if (s_Limit != 0 && (size > s_Limit || s_InUse > s_Limit - size))
        return nullptr;
    for (MemRecord& r : s_Records)
    {
        // A free record is found before the heap is asked, so no block exists without a record.
        if (r.block != nullptr)
            continue;
        void* block =
            KESTRA::GlobalAllocator::GetSingleton().Alloc(size, name != nullptr ? name : "SND", 0, 16, 0);
        if (block == nullptr)
            return nullptr;
        std::memset(block, 0, size);
        r.block = block;
        r.size = size;
        s_InUse += size;
        return block;
    }
    return nullptr;
}

void SNDMEMI_free(void* block)
{
    // Empty records hold null, so a null block would match one of them in the search.
    if (block == nullptr)
        return;
    Critical critical;
    for (MemRecord& r : s_Records)
    {
        if (r.block != block)
            continue;
        KESTRA::GlobalAllocator::GetSingleton().Free(block, 0);
        s_InUse -= r.size;
        // Clearing the record makes its slot free for the next allocation.
        r = MemRecord{};
        return;
    }
}

u32 SNDMEMI_constrain(u32 limit)
{
    Critical critical;
    const u32 previous = s_Limit;
    s_Limit = limit;
    return previous;
}

u32 SNDMEMI_bytesinuse()
{
    Critical critical;
    return s_InUse;
}

namespace Snd::Util
{

void MemCpy(void* destination, const void* source, u32 size)
{
    auto* d = static_cast<u8*>(destination);
    const auto* s = static_cast<const u8*>(source);
    const bool aligned =
        ((reinterpret_cast<std::uintptr_t>(d) | reinterpret_cast<std::uintptr_t>(s)) & 3u) == 0;
    u32 i = 0;
    if (aligned)
    {
        // Stops before a partial word; for 10 aligned bytes, two words go here and the last two
        // bytes in the loop below.
        for (; i + 4 <= size; i += 4)
            std::memcpy(d + i, s + i, 4);
    }
    for (; i < size; ++i)
        d[i] = s[i];
}

} // namespace Snd::Util
