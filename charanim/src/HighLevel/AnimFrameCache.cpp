/*
 * Keeps decoded frames in a ring buffer and tracks each through an entry that sits on two lists:
 * an age list in the order the bytes were handed out, and a hash chain for look-up. CacheFrame
 * hashes the key and searches its chain; on a miss AllocBufferSpace pushes out the oldest frames,
 * then a free entry is bound to the space gained. Reclaiming works from the head of the age list,
 * so that list has to follow the order of the bytes in the ring. Entries come from one pool made
 * in the constructor and move between the free list and the age list.
 */
#include "charanim/src/HighLevel/AnimFrameCache.h"

#include <cstring>
#include <new>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/SdbmHash.h"

namespace Jx::KZV
{

// The frame number and bone count lose their upper halves here, so frames 0 and 65536 of one
// motion hash alike. That only lengthens the chain walk, since operator== compares the full
// values.
u32 AnimFrameKey::GetHashed() const
{
    u8 data[16];
    Bytes::StoreBE32(data, m_id1);
    Bytes::StoreBE32(data + 4, m_id2);
    Bytes::StoreBE16(data + 8, u16(m_FrameNum));
    Bytes::StoreBE16(data + 10, u16(m_NumBones));
    Bytes::StoreBE32(data + 12, m_Selection);
    // Without a selection the hash is that of the 12-byte record alone.
    return PELK::Common::HashMem_SDBM(data, m_Selection != 0 ? 16 : 12);
}

AnimFrameCache::AnimFrameCache(Jx::Allocator::IAllocator* pAllocator, unsigned long maxFrameListEntries,
                               unsigned long bufferMemory, unsigned long maxBlendFrames)
    : Singleton<AnimFrameCache>(this), m_pAllocator(pAllocator)
{
    // Held until the destructor's Release, because the buffers and the blend stack go back to this
    // allocator there.
    m_pAllocator->AddRef();
    ChrCntl_AnimFrame_CreateBlendStack(int(maxBlendFrames), m_pAllocator);

    // Every frame the buffer can hold needs an entry, or a miss could find none.
    const u32 mostFrames = u32(bufferMemory) / CompactFrameSize(0) + 1;
    // With 131072 bytes, 131072 / 328 + 1 gives 400: a request for 768 entries stands, one for 100
    // is raised to 400.
    m_MaxFrameListEntries = u32(maxFrameListEntries) > mostFrames ? u32(maxFrameListEntries) : mostFrames;
    const Jx::TagValuePair poolName(Jx::kTagName, "KZV::AnimFrameCache");
    void* pool = m_pAllocator->Alloc(m_MaxFrameListEntries * u32(sizeof(AnimFrameListEntry)), poolName);
    const Jx::TagValuePair align(Jx::kTagAlignment, 16u);
    const Jx::TagValuePair bufferName(Jx::kTagName, "KZV::AnimFrameCache", &align);
    void* buffer = pool ? m_pAllocator->Alloc(u32(bufferMemory), bufferName) : nullptr;
    // Both members are set only after both allocations succeed, so a failure leaves them null and
    // the destructor frees neither.
    if (!pool || !buffer)
    {
        if (pool)
        {
            m_pAllocator->Free(pool, m_MaxFrameListEntries * u32(sizeof(AnimFrameListEntry)));
        }
        return;
    }
    m_pFrameListBuffer = static_cast<AnimFrameListEntry*>(pool);
    for (u32 i = 0; i < m_MaxFrameListEntries; ++i)
    {
        AnimFrameListEntry* entry = new (&m_pFrameListBuffer[i]) AnimFrameListEntry();
        entry->m_pNext = i + 1 < m_MaxFrameListEntries ? &m_pFrameListBuffer[i + 1] : nullptr;
        entry->m_pPrev = i > 0 ? &m_pFrameListBuffer[i - 1] : nullptr;
    }
    m_pFreeList = m_pFrameListBuffer;
    m_NumFreeEntries = m_MaxFrameListEntries;
    m_pCurBuffer = static_cast<u8*>(buffer);
    m_BufferSize = u32(bufferMemory);
    ClearCache();
}

AnimFrameCache::~AnimFrameCache()
{
    if (m_pCurBuffer)
    {
        m_pAllocator->Free(m_pCurBuffer, m_BufferSize);
    }
    if (m_pFrameListBuffer)
    {
        m_pAllocator->Free(m_pFrameListBuffer, m_MaxFrameListEntries * u32(sizeof(AnimFrameListEntry)));
    }
    ChrCntl_AnimFrame_DestroyBlendStack(m_pAllocator);
    m_pAllocator->Release();
}

// The chains are emptied before the age list is handed back, so no entry reaches the free list
// with a live hash link. Entries that ForgetData took out of their chains are still on the age
// list and are recovered by the second loop.
void AnimFrameCache::ClearCache()
{
    for (AnimFrameListEntry*& head : m_HashTable)
    {
        for (AnimFrameListEntry* e = head; e;)
        {
            AnimFrameListEntry* next = e->m_pNextInHashList;
            e->m_pNextInHashList = e->m_pPrevInHashList = nullptr;
            e = next;
        }
        head = nullptr;
    }
    while (m_pCurList)
    {
        AnimFrameListEntry* e = m_pCurList;
        m_pCurList = e->m_pNext;
        e->m_pNext = m_pFreeList;
        e->m_pPrev = nullptr;
        m_pFreeList = e;
        ++m_NumFreeEntries;
    }
    m_pCurListTail = nullptr;
    m_NumActiveEntries = m_NumRequests = m_NumCacheHits = m_NumCacheMisses = m_NumHashWalks = 0;
    m_StolenLeftOver = 0;
    m_CurBufferOffset = 0;
}

void AnimFrameCache::ForgetData(u32 first, u32 size)
{
    // An entry leaves the look-up only: the age list keeps it where its bytes
    // are, so the ring takes its space back in order.
    for (AnimFrameListEntry* e = m_pCurList; e; e = e->m_pNext)
    {
        // One unsigned comparison tests both ends, as an address below first wraps to a huge
        // value. With first 0x1000 and size 0x200, 0x11FF gives 0x1FF and matches, while 0x0FFF
        // gives 0xFFFFFFFF and does not.
        if (e->m_Key.m_id2 - first < size)
        {
            RemoveEntryFromHashTable(e);
        }
    }
}

AnimFrameListEntry* AnimFrameCache::FindFrameEntry(u32 bucket, const AnimFrameKey& key)
{
    for (AnimFrameListEntry* e = m_HashTable[bucket]; e; e = e->m_pNextInHashList)
    {
        if (e->m_Key == key)
        {
            return e;
        }
        ++m_NumHashWalks;
    }
    return nullptr;
}

void AnimFrameCache::AddToHashTable(AnimFrameListEntry* entry, u32 bucket)
{
    entry->m_pPrevInHashList = nullptr;
    entry->m_pNextInHashList = m_HashTable[bucket];
    if (m_HashTable[bucket])
    {
        m_HashTable[bucket]->m_pPrevInHashList = entry;
    }
    m_HashTable[bucket] = entry;
}

// Does nothing for an entry already out of its chain: it is not the bucket's head and both its
// links are null. StealSpace depends on this for entries that ForgetData removed earlier. The key
// must still be the one the entry was added under, as it selects the bucket.
void AnimFrameCache::RemoveEntryFromHashTable(AnimFrameListEntry* entry)
{
    const u32 bucket = GetHashTableIndex(entry->m_Key);
    if (m_HashTable[bucket] == entry)
    {
        m_HashTable[bucket] = entry->m_pNextInHashList;
    }
    else if (entry->m_pPrevInHashList)
    {
        entry->m_pPrevInHashList->m_pNextInHashList = entry->m_pNextInHashList;
    }
    if (entry->m_pNextInHashList)
    {
        entry->m_pNextInHashList->m_pPrevInHashList = entry->m_pPrevInHashList;
    }
    entry->m_pNextInHashList = entry->m_pPrevInHashList = nullptr;
}

// Retires the oldest frame and returns its size. The age list must not be empty. The key and hash
// links outlast the move to the free list, which is why the chain can be mended last.
u32 AnimFrameCache::StealSpace()
{
    AnimFrameListEntry* e = m_pCurList;
    m_pCurList = e->m_pNext;
    if (m_pCurList)
    {
        m_pCurList->m_pPrev = nullptr;
    }
    else
    {
        m_pCurListTail = nullptr;
    }
    --m_NumActiveEntries;
    e->m_pNext = m_pFreeList;
    e->m_pPrev = nullptr;
    m_pFreeList = e;
    ++m_NumFreeEntries;
    RemoveEntryFromHashTable(e);
    return e->m_NumBytes;
}

// Returns the offset of numBytes reclaimed bytes; m_StolenLeftOver counts bytes already reclaimed
// just past the offset. Example: in a buffer of 1100, frames of 360, 328 and 328 end at 1016. A
// request for 392 wraps to 0 and takes the first two, 688 bytes, leaving 296 over. A following 328
// takes the third: 296 + 328 - 328 leaves 296 again, with the offset at 720.
u32 AnimFrameCache::AllocBufferSpace(u32 numBytes)
{
    auto headOffset = [&] { return u32(m_pCurList->m_pBuffer - m_pCurBuffer); };
    if (m_CurBufferOffset + numBytes > m_BufferSize)
    {
        // The survivors of the last pass, between the offset and the end, go
        // behind the frames of the current pass, which start the list afresh.
        while (m_pCurList && m_pCurList != m_pCurListTail && headOffset() >= m_CurBufferOffset)
        {
            AnimFrameListEntry* e = m_pCurList;
            m_pCurList = e->m_pNext;
            m_pCurList->m_pPrev = nullptr;
            e->m_pPrev = m_pCurListTail;
            e->m_pNext = nullptr;
            m_pCurListTail->m_pNext = e;
            m_pCurListTail = e;
        }
        m_StolenLeftOver = 0;
        m_CurBufferOffset = 0;
    }
    if (m_StolenLeftOver < numBytes)
    {
        u32 total = 0;
        bool took = false;
        while (total + m_StolenLeftOver < numBytes && m_pCurList && headOffset() >= m_CurBufferOffset)
        {
            total += StealSpace();
            took = true;
        }
        if (took)
        {
            // Taking back stops short only when the list ran out or its head lies
            // behind the offset: everything up to the end is free then and the
            // wrap above made the request fit, so nothing is left over (the
            // difference would wrap below 0).
            m_StolenLeftOver = total + m_StolenLeftOver >= numBytes ? m_StolenLeftOver + total - numBytes : 0;
        }
    }
    else
    {
        m_StolenLeftOver -= numBytes;
    }
    const u32 offset = m_CurBufferOffset;
    m_CurBufferOffset += numBytes;
    return offset;
}

bool AnimFrameCache::CacheFrame(u32 id1, u32 id2, s32 frameNum, s32 numBones, ChrCntl_AnimFrame** ppAnimFrame,
                                u32 selection)
{
    *ppAnimFrame = nullptr;
    // A frame larger than the whole buffer has to be refused here, since AllocBufferSpace counts
    // on a request fitting once the offset is back at 0.
    if (!Valid() || numBones < 0 || numBones > CHRCNTL_ANIMFRAME_MAX_BONES ||
        CompactFrameSize(numBones) > m_BufferSize)
    {
        return false;
    }
    ++m_NumRequests;
    const AnimFrameKey key{id1, id2, frameNum, numBones, selection};
    const u32 bucket = GetHashTableIndex(key);
    AnimFrameListEntry* entry = FindFrameEntry(bucket, key);
    const bool found = entry != nullptr;
    // A hit leaves the entry's age alone: moving it to the tail would break the match between list
    // order and byte order.
    if (found)
    {
        ++m_NumCacheHits;
    }
    else
    {
        ++m_NumCacheMisses;
        const u32 size = CompactFrameSize(numBones);
        const u32 offset = AllocBufferSpace(size);
        // Taken only after the space is reclaimed, because reclaiming is what refills the free
        // list. The pool's size ensures that an entry is there.
        entry = m_pFreeList;
        m_pFreeList = entry->m_pNext;
        --m_NumFreeEntries;
        entry->m_pBuffer = m_pCurBuffer + offset;
        entry->m_NumBytes = size;
        std::memset(entry->m_pBuffer, 0, size);
        entry->m_Key = key;
        entry->m_pNext = nullptr;
        entry->m_pPrev = m_pCurListTail;
        if (m_pCurListTail)
        {
            m_pCurListTail->m_pNext = entry;
        }
        else
        {
            m_pCurList = entry;
        }
        m_pCurListTail = entry;
        ++m_NumActiveEntries;
        AddToHashTable(entry, bucket);
    }
    *ppAnimFrame = reinterpret_cast<ChrCntl_AnimFrame*>(entry->m_pBuffer);
    return found;
}

} // namespace Jx::KZV
