/*
 * Holds a counted buffer of elements whose type is known here only by its size and a table of
 * copy, destroy and construct functions. Each way of refilling an array starts with Clear, builds
 * the new elements in a separate buffer and stores pointer and count last. A null table means
 * plain bytes, copied with memcpy and dropped without destructors.
 */
#include "entities/Utilities/KilnorArray.h"

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"

namespace Entities
{
namespace
{
// Element buffers are aligned for the widest element (vectors and matrices).
constexpr u32 kBufferAlignment = 16;
} // namespace

// The array takes over data, which Clear later frees, so it has to come from the global allocator.
KilnorArrayBase::KilnorArrayBase(u32 count, void* data, u32 elementSize)
    : mCount(data != nullptr ? count : 0), mData(data), mDataSize(elementSize)
{
}

KilnorArrayBase::~KilnorArrayBase()
{
    // Works this late because the element table lives in the base, not in the derived class
    // already destroyed.
    Clear();
}

void* KilnorArrayBase::AllocateBuffer(u32 count, u32 elementSize, const char* name)
{
    // Multiplied in 64 bits: 0x10000 elements of 0x10000 bytes would wrap to 0 in 32.
    const u64 bytes = static_cast<u64>(count) * elementSize;
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    void* data =
        KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes), name, 0, kBufferAlignment, 0);
    if (data != nullptr)
        std::memset(data, 0, static_cast<std::size_t>(bytes));
    return data;
}

void KilnorArrayBase::Clear()
{
    if (mData == nullptr)
    {
        mCount = 0;
        return;
    }
    if (mpOps != nullptr)
    {
        u8* element = static_cast<u8*>(mData);
        for (u32 i = 0; i < mCount; ++i, element += mDataSize)
            mpOps->m_fpDestroy(element);
    }
    KESTRA::GlobalAllocator::GetSingleton().Free(mData, 0);
    mData = nullptr;
    mCount = 0;
}

bool KilnorArrayBase::AllocateForLoad(u32 count, void (*construct)(void* element))
{
    Clear();
    if (count == 0)
        return true;
    void* data = AllocateBuffer(count, mDataSize, "KilnorPlosk_ArrayData");
    if (data == nullptr)
        return false;
    if (construct == nullptr && mpOps != nullptr)
        construct = mpOps->m_fpConstruct;
    if (construct != nullptr)
    {
        u8* element = static_cast<u8*>(data);
        for (u32 i = 0; i < count; ++i, element += mDataSize)
            construct(element);
    }
    Adopt(data, count);
    return true;
}

bool KilnorArrayBase::Clone(KilnorArrayBase* destination) const
{
    if (destination == nullptr || destination == this)
        return destination == this;
    destination->Clear();
    // Each element type has its own table, so comparing the addresses tells apart types of equal
    // size.
    if (destination->mDataSize != mDataSize || destination->mpOps != mpOps)
        return false;
    if (mCount == 0 || mData == nullptr)
        return true;
    void* data = AllocateBuffer(mCount, mDataSize, "Clone'ed:KilnorArray");
    if (data == nullptr)
        return false;
    if (mpOps == nullptr)
    {
        std::memcpy(data, mData, static_cast<std::size_t>(mCount) * mDataSize);
    }
    else
    {
        const u8* source = static_cast<const u8*>(mData);
        u8* target = static_cast<u8*>(data);
        for (u32 i = 0; i < mCount; ++i, source += mDataSize, target += mDataSize)
            mpOps->m_fpCopy(target, source);
    }
    destination->mData = data;
    destination->mCount = mCount;
    return true;
}

} // namespace Entities
