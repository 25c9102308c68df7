// Repeated work: the frame buffer's contents by name, and bytes kept to
// compare with later.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gx/detail/GXInternal.h"

namespace GXDetail
{
bool g_bRepeats = true;

namespace
{
constexpr size_t kPixels = size_t{kEfbW} * kEfbH;
// Enough for the contents one frame passes through (a clear, copies that
// clear, the runs between them) with room for a frame that changes.
constexpr u32 kPictures = 8;

struct Picture
{
    u64 mName = 0; // 0: none kept here
    u64 mUsed = 0;
    u32* mColour = nullptr;
    u32* mDepth = nullptr;
};

Picture s_Pictures[kPictures];
u64 s_NextName = 1;
u64 s_Clock = 0;
// What the frame buffer holds: while s_bBehind the buffers do not hold it yet
// (the picture named does). A picture the name is of is never given up.
u64 s_Name = 0;
bool s_bBehind = false;

Picture* Find(u64 name)
{
    for (Picture& p : s_Pictures)
    {
        if (name != 0 && p.mName == name)
        {
            p.mUsed = ++s_Clock;
            return &p;
        }
    }
    return nullptr;
}

bool HoldsBuffers(const Picture& p)
{
    return std::memcmp(p.mColour, g_pEfbColour, kPixels * 4) == 0 &&
           std::memcmp(p.mDepth, g_pEfbDepth, kPixels * 4) == 0;
}

// An empty place, else the longest unused one the frame buffer's name is not
// of; null when host memory for its buffers is gone.
Picture* Spare()
{
    Picture* spare = nullptr;
    for (Picture& p : s_Pictures)
    {
        if (p.mName == 0)
        {
            spare = &p;
            break;
        }
        if (p.mName != s_Name && (spare == nullptr || p.mUsed < spare->mUsed))
        {
            spare = &p;
        }
    }
    if (spare != nullptr && spare->mColour == nullptr)
    {
        spare->mColour = static_cast<u32*>(std::malloc(kPixels * 4));
        spare->mDepth = static_cast<u32*>(std::malloc(kPixels * 4));
        if (spare->mColour == nullptr || spare->mDepth == nullptr)
        {
            std::free(spare->mColour);
            std::free(spare->mDepth);
            spare->mColour = spare->mDepth = nullptr;
            return nullptr;
        }
    }
    return spare;
}
} // namespace

u64 EfbName()
{
    return s_Name;
}

void EfbLive()
{
    if (!s_bBehind)
    {
        return;
    }
    const Picture* p = Find(s_Name);
    std::memcpy(g_pEfbColour, p->mColour, kPixels * 4);
    std::memcpy(g_pEfbDepth, p->mDepth, kPixels * 4);
    s_bBehind = false;
}

u64 KeepEfb()
{
    EfbLive();
    if (s_Name != 0)
    {
        return s_Name;
    }
    for (Picture& p : s_Pictures)
    {
        if (p.mName != 0 && HoldsBuffers(p))
        {
            p.mUsed = ++s_Clock;
            return s_Name = p.mName;
        }
    }
    Picture* p = Spare();
    if (p == nullptr)
    {
        return 0;
    }
    std::memcpy(p->mColour, g_pEfbColour, kPixels * 4);
    std::memcpy(p->mDepth, g_pEfbDepth, kPixels * 4);
    p->mName = s_NextName++;
    p->mUsed = ++s_Clock;
    return s_Name = p->mName;
}

void EfbChanged(bool keep)
{
    s_bBehind = false;
    s_Name = 0;
    if (keep && g_bRepeats)
    {
        KeepEfb();
    }
}

bool EfbBecomes(u64 name)
{
    if (Find(name) == nullptr)
    {
        return false;
    }
    if (name != s_Name)
    {
        s_Name = name;
        s_bBehind = true;
    }
    return true;
}

bool KeptBytes::Add(const void* at, u32 size)
{
    const u8* from = static_cast<const u8*>(at);
    for (u32 i = 0; i < mRangeCount; ++i)
    {
        if (mRanges[i].mAt == from && mRanges[i].mSize == size)
        {
            return true;
        }
    }
    if (mRangeCount == mRangeCapacity)
    {
        const u32 grown = mRangeCapacity == 0 ? 16 : mRangeCapacity * 2;
        Range* ranges = static_cast<Range*>(std::realloc(mRanges, grown * sizeof(Range)));
        if (ranges == nullptr)
        {
            return false;
        }
        mRanges = ranges;
        mRangeCapacity = grown;
    }
    if (mUsed + size > mCapacity)
    {
        const size_t grown = std::max(mCapacity * 2, mUsed + size);
        u8* bytes = static_cast<u8*>(std::realloc(mBytes, grown));
        if (bytes == nullptr)
        {
            return false;
        }
        mBytes = bytes;
        mCapacity = grown;
    }
    std::memcpy(mBytes + mUsed, from, size);
    mUsed += size;
    mRanges[mRangeCount++] = Range{from, size};
    return true;
}

bool KeptBytes::Same() const
{
    size_t at = 0;
    for (u32 i = 0; i < mRangeCount; ++i)
    {
        if (std::memcmp(mRanges[i].mAt, mBytes + at, mRanges[i].mSize) != 0)
        {
            return false;
        }
        at += mRanges[i].mSize;
    }
    return true;
}
} // namespace GXDetail

using namespace GXDetail;

void GXHostSetRepeats(bool repeats)
{
    std::lock_guard<ProcessorLock> lock(g_Lock);
    FinishDrawing();
    g_bRepeats = repeats;
}
