// The decoded-frame cache: recently decoded compact frames of compressed
// motions, kept so that a second request for the same data frame need not
// decode it again.
//
// Compact frames (the frame record with only the decoded bones' slots) live in
// a fixed ring buffer, found through a 1024-bucket hash of their key. A miss
// sets aside a zero-filled buffer for the caller to fill; the space comes back
// from the oldest frames, whole frames at a time, so a cached frame stays valid
// only until a later miss needs its bytes: a caller uses the frame at once and
// never keeps the pointer. Nothing is allocated after construction.
//
// The key is the motion's id, its data's address, the data frame, the number
// of decoded bones and the identity of the bone selection, so that two
// selections of one size never meet in one entry. An address names its data
// only while that data stays loaded: whoever loads motion data tells the cache
// (ForgetData), so frames of data that lay there before are never served. The
// cache also owns the blend stack's lifetime. Main thread only.
#pragma once

#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV
{

struct AnimFrameKey
{
    u32 m_id1 = 0;       // the motion record's id
    u32 m_id2 = 0;       // the address of the motion's compressed data
    s32 m_FrameNum = 0;  // data frame
    s32 m_NumBones = 0;  // decoded bones
    u32 m_Selection = 0; // which bones were decoded (the caller's identity of its selection)

    bool operator==(const AnimFrameKey&) const = default;
    // SDBM over id1, id2 and the two counts truncated to 16 bits, big-endian,
    // then the selection.
    u32 GetHashed() const;
};

struct AnimFrameListEntry
{
    AnimFrameListEntry* m_pNext = nullptr; // age list, or the free list
    AnimFrameListEntry* m_pPrev = nullptr;
    AnimFrameKey m_Key;
    u8* m_pBuffer = nullptr;
    u32 m_NumBytes = 0;
    AnimFrameListEntry* m_pNextInHashList = nullptr;
    AnimFrameListEntry* m_pPrevInHashList = nullptr;
};

class AnimFrameCache final : public Singleton<AnimFrameCache>
{
public:
    static constexpr u32 kHashBuckets = 1024;

    // The bytes of a compact frame of n decoded bones.
    static constexpr u32 CompactFrameSize(s32 numBones) { return 328u + 32u * u32(numBones); }

    // Creates the blend stack with maxBlendFrames slots on the same allocator.
    // The entry pool is made large enough for every frame the buffer can hold.
    // When an allocation fails the cache serves nothing (Valid() is false).
    AnimFrameCache(Jx::Allocator::IAllocator* pAllocator, unsigned long maxFrameListEntries,
                   unsigned long bufferMemory, unsigned long maxBlendFrames);
    ~AnimFrameCache();
    AnimFrameCache(const AnimFrameCache&) = delete;
    AnimFrameCache& operator=(const AnimFrameCache&) = delete;

    bool Valid() const { return m_pCurBuffer != nullptr && m_pFrameListBuffer != nullptr; }

    // The compact frame for the key through ppAnimFrame: true when it was
    // cached (its contents are the earlier decode), false when a new
    // zero-filled frame was set aside for the caller to fill. A bone count
    // outside 0 .. 130, or a cache that is not valid, gives null and false.
    bool CacheFrame(u32 id1, u32 id2, s32 frameNum, s32 numBones, ChrCntl_AnimFrame** ppAnimFrame,
                    u32 selection = 0);
    // Forgets every frame and the statistics.
    void ClearCache();
    // Forgets the frames of data at console addresses first .. first + size - 1
    // (new data now lies there). Their bytes come back with the ring's oldest
    // frames as usual.
    void ForgetData(u32 first, u32 size);

    u32 NumActiveEntries() const { return m_NumActiveEntries; }
    u32 NumFreeEntries() const { return m_NumFreeEntries; }
    u32 NumRequests() const { return m_NumRequests; }
    u32 NumCacheHits() const { return m_NumCacheHits; }
    u32 NumCacheMisses() const { return m_NumCacheMisses; }
    u32 NumHashWalks() const { return m_NumHashWalks; }
    u32 CurrentOffset() const { return m_CurBufferOffset; }
    const u8* Buffer() const { return m_pCurBuffer; }

private:
    static u32 GetHashTableIndex(const AnimFrameKey& key) { return key.GetHashed() >> 22; }
    AnimFrameListEntry* FindFrameEntry(u32 bucket, const AnimFrameKey& key);
    void AddToHashTable(AnimFrameListEntry* entry, u32 bucket);
    void RemoveEntryFromHashTable(AnimFrameListEntry* entry);
    u32 AllocBufferSpace(u32 numBytes);
    u32 StealSpace();

    Jx::Allocator::IAllocator* m_pAllocator;
    u32 m_MaxFrameListEntries = 0;
    AnimFrameListEntry* m_pFrameListBuffer = nullptr;
    AnimFrameListEntry* m_pFreeList = nullptr;
    AnimFrameListEntry* m_pCurList = nullptr;
    AnimFrameListEntry* m_pCurListTail = nullptr;
    u32 m_NumFreeEntries = 0;
    u8* m_pCurBuffer = nullptr;
    u32 m_BufferSize = 0;
    u32 m_CurBufferOffset = 0;
    u32 m_StolenLeftOver = 0;
    AnimFrameListEntry* m_HashTable[kHashBuckets] = {};
    u32 m_NumActiveEntries = 0;
    u32 m_NumRequests = 0;
    u32 m_NumCacheHits = 0;
    u32 m_NumCacheMisses = 0;
    u32 m_NumHashWalks = 0;
};

} // namespace Jx::KZV
