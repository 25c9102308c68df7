// What the checks of a block fixed up in place (models, visibility levels)
// keep while they walk it: bit sets over the block from the global heap, and
// the set of bytes the relocation will rewrite. A block is checked whole
// before a byte changes; since the relocation turns offsets into addresses, a
// value the check read (a count, an index) must not lie in a field the
// relocation rewrites, and two rewritten fields must not lie across each
// other.
#pragma once

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSTypes.h"

namespace RelocationCheck
{

// A bit for each of `count` places.
class cBits
{
public:
    explicit cBits(u32 count) : mBytes(count / 8u + 1u)
    {
        mBits =
            static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(mBytes, "block check", 0, 4, 0));
        if (mBits != nullptr)
        {
            std::memset(mBits, 0, mBytes);
        }
    }
    ~cBits()
    {
        if (mBits != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mBits, mBytes);
        }
    }
    cBits(const cBits&) = delete;
    cBits& operator=(const cBits&) = delete;

    bool Ready() const { return mBits != nullptr; }
    void Set(u32 i) { mBits[i / 8] = static_cast<u8>(mBits[i / 8] | (1u << (i & 7u))); }
    bool Get(u32 i) const { return i / 8 < mBytes && (mBits[i / 8] & (1u << (i & 7u))) != 0; }

private:
    u32 mBytes;
    u8* mBits = nullptr;
};

// The bytes of a block of `size` bytes the relocation rewrites, one bit a
// byte, where each rewritten field starts and where each rewritten group of
// fields (a record whose words are all rewritten together) starts.
class cRewrites
{
public:
    explicit cRewrites(u32 size) : mSize(size), mPlane((size + 7u) / 8u), mBytes(mPlane * 3u)
    {
        mBits = static_cast<u8*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(mBytes == 0 ? 1 : mBytes, "block check", 0, 4, 0));
        if (mBits != nullptr)
        {
            std::memset(mBits, 0, mBytes);
        }
    }
    ~cRewrites()
    {
        if (mBits != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mBits, mBytes == 0 ? 1 : mBytes);
        }
    }
    cRewrites(const cRewrites&) = delete;
    cRewrites& operator=(const cRewrites&) = delete;

    bool Ready() const { return mBits != nullptr; }

    // Adds the 4-byte field at `at`: true unless it lies across another one
    // (the same field reached again through a shared record is no overlap).
    bool Add(u32 at)
    {
        if (Start(at))
        {
            return true;
        }
        for (u32 k = 0; k < 4; ++k)
        {
            if (Written(at + k))
            {
                return false;
            }
        }
        Set(mBits, at);
        for (u32 k = 0; k < 4; ++k)
        {
            Set(mBits + mPlane, at + k);
        }
        return true;
    }

    // Adds the `bytes` at `at` that the relocation rewrites together for the
    // record at `record`: true unless they lie across another rewritten field
    // (the same record reached again is no overlap).
    bool AddGroup(u32 record, u32 at, u32 bytes)
    {
        if (Get(mBits + 2 * mPlane, record))
        {
            return true;
        }
        if (!Untouched(at, bytes))
        {
            return false;
        }
        Set(mBits + 2 * mPlane, record);
        u8* written = mBits + mPlane;
        const u32 end = at + bytes < mSize ? at + bytes : mSize;
        for (u32 k = at; k < end; ++k)
        {
            if ((k & 7u) == 0 && k + 8 <= end)
            {
                written[k / 8] = 0xFF;
                k += 7;
                continue;
            }
            Set(written, k);
        }
        return true;
    }

    // True when no byte of [at, at + bytes) is rewritten.
    bool Untouched(u32 at, u64 bytes) const
    {
        const u64 end = u64{at} + bytes < mSize ? u64{at} + bytes : mSize;
        const u8* written = mBits + mPlane;
        u64 i = at;
        for (; i < end && (i & 7u) != 0; ++i)
        {
            if (Written(static_cast<u32>(i)))
            {
                return false;
            }
        }
        for (; i + 8 <= end; i += 8)
        {
            if (written[i / 8] != 0)
            {
                return false;
            }
        }
        for (; i < end; ++i)
        {
            if (Written(static_cast<u32>(i)))
            {
                return false;
            }
        }
        return true;
    }

private:
    static void Set(u8* bits, u32 i) { bits[i / 8] = static_cast<u8>(bits[i / 8] | (1u << (i & 7u))); }
    static bool Get(const u8* bits, u32 i) { return (bits[i / 8] & (1u << (i & 7u))) != 0; }
    bool Start(u32 i) const { return i < mSize && Get(mBits, i); }
    bool Written(u32 i) const { return i < mSize && Get(mBits + mPlane, i); }

    u32 mSize;
    u32 mPlane;
    u32 mBytes;
    u8* mBits = nullptr;
};

} // namespace RelocationCheck
