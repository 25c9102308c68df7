/*
 * Keeps a counted copy of vectors; Assign and Clone both go through CopyFrom and differ only in
 * source and allocation name.
 */
#include "entities/Utilities/VectorPointer.h"

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"

namespace Entities
{

bool VectorPointer::Assign(const cVector* values, u32 count)
{
    return CopyFrom(values, count, "KilnorPlosk_Pointer");
}

bool VectorPointer::Clone(VectorPointer& destination) const
{
    // Without this check CopyFrom would free the buffer it is about to read.
    if (&destination == this)
        return true;
    return destination.CopyFrom(mpData, mCount, "Clone'ed:KilnorPlosk_Pointer");
}

void VectorPointer::Clear()
{
    KESTRA::GlobalAllocator::GetSingleton().Free(mpData, 0);
    mpData = nullptr;
    mCount = 0;
}

bool VectorPointer::CopyFrom(const cVector* values, u32 count, const char* name)
{
    Clear();
    // An empty source counts as success and leaves the object empty.
    if (values == nullptr || count == 0)
        return true;
    // Keeps the byte count below from wrapping in 32 bits.
    if (count > 0xFFFFFFFFu / sizeof(cVector))
        return false;
    const u32 bytes = count * static_cast<u32>(sizeof(cVector));
    void* data = KESTRA::GlobalAllocator::GetSingleton().Alloc(bytes, name, 0, alignof(cVector), 0);
    if (data == nullptr)
        return false;
    std::memcpy(data, values, bytes);
    mpData = static_cast<cVector*>(data);
    mCount = count;
    return true;
}

} // namespace Entities
