/*
 * Merges bone filters with a skeleton's slot mapping into flag bytes, a filter and two counts, and
 * remembers recent results in a small table of entries. The combining functions and the cache do
 * not call each other. A caller asks CacheSkeletonFilter first, works the answer out itself on a
 * miss, and passes it to UpdateCacheEntry with the handle it was given. One CacheParms_s carries
 * results out of the cache on a hit and into it on an update.
 */
#include "charanim/src/FilterCache.h"

#include <algorithm>
#include <new>

namespace Jx::KZV
{

Flags8 gSkeletonDecompressionFlags[CHRCNTL_ANIMFRAME_MAX_BONES] = {};

namespace
{

constexpr s32 kBindAnimated = 1;

} // namespace

// Counts and target filter are emptied before any early return, so a null filter or view, or a
// failed bone read, leaves nothing to decode.
void FrameUtil_CombineSkeletonFilters(long& numEvaluatedBones, long& numExtractedBones, Flags8* targetFlags,
                                      SkeletonFilter* targetFilter, const Skeleton& currentSkeleton,
                                      const SkeletonFilter* primaryFilter,
                                      const SkeletonFilter* const* secondaryFilters, long numSecondaryFilters,
                                      const ChrCntl_AnimViewInfo_s* viewInfo)
{
    numEvaluatedBones = 0;
    numExtractedBones = 0;
    targetFilter->DisconnectAll();
    if (primaryFilter == nullptr || viewInfo == nullptr)
        return;
    // The limit applies to j, the skeleton's own bone number, and keeps it inside the local
    // arrays. The model slot m that a bone maps to is a different number with its own range check.
    s32 common = std::min(
        {targetFilter->BoneCount(), primaryFilter->BoneCount(), currentSkeleton.numBones, kMaxBones});
    for (long s = 0; s < numSecondaryFilters; ++s)
        common = std::min(common, secondaryFilters[s]->BoneCount());
    // Runs before the skeleton is read, so a bone in the motion that no skeleton bone maps to
    // still gets the stream bit, without the decode bit, even when the bone read fails.
    for (s32 i = 0; i < std::min(primaryFilter->BoneCount(), CHRCNTL_ANIMFRAME_MAX_BONES); ++i)
    {
        if (primaryFilter->IsConnected(i))
            targetFlags[i] = kFlagInStream;
    }
    Bone bones[kMaxBones];
    s32 slots[kMaxBones];
    if (common <= 0 || !Character_ReadBones(viewInfo->character, currentSkeleton, viewInfo->modelIndex,
                                            common, bones, slots))
    {
        return;
    }
    for (s32 j = 0; j < common; ++j)
    {
        const s32 m = slots[j];
        if (m < 0 || m >= CHRCNTL_ANIMFRAME_MAX_BONES)
            continue;
        targetFlags[m] = 0;
        if (!primaryFilter->IsConnected(m))
            continue;
        // The secondary filters can only veto. A slot in the motion with bindType 1 gets flags 3
        // when every secondary filter connects it; if one does not, or bindType is another value,
        // it gets flags 1 and stays out of the target filter and the extracted count.
        bool decoded = bones[j].bindType == kBindAnimated;
        for (long s = 0; decoded && s < numSecondaryFilters; ++s)
            decoded = secondaryFilters[s]->IsConnected(m);
        if (!decoded)
        {
            targetFlags[m] = kFlagInStream;
            continue;
        }
        targetFlags[m] = kFlagInStream | kFlagDecoded;
        targetFilter->Connect(m);
        numEvaluatedBones = m + 1;
        ++numExtractedBones;
    }
}

void _CombineSkeletonFilters(long& numEvaluatedBones, long& numExtractedBones, Flags8* targetFlags,
                             SkeletonFilter* targetFilter, const Skeleton& skeleton,
                             const SkeletonFilter* primaryFilter, const ChrCntl_AnimViewInfo_s* viewInfo)
{
    const SkeletonFilter* own = viewInfo != nullptr && viewInfo->dynSkelFilt != nullptr
                                    ? viewInfo->dynSkelFilt->GetFilter()
                                    : nullptr;
    FrameUtil_CombineSkeletonFilters(numEvaluatedBones, numExtractedBones, targetFlags, targetFilter,
                                     skeleton, primaryFilter, own != nullptr ? &own : nullptr,
                                     own != nullptr ? 1 : 0, viewInfo);
}

// Without an allocator or a buffer m_pCacheEntries stays null; the cache still answers, each
// request then being a miss.
SkeletonFilterCache::SkeletonFilterCache(Jx::Allocator::IAllocator* allocator)
    : Singleton<SkeletonFilterCache>(this), m_pAllocator(allocator)
{
    if (m_pAllocator == nullptr)
        return;
    m_pAllocator->AddRef();
    const Jx::TagValuePair align(Jx::kTagAlignment, 16u);
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>("KZV::SkeletonFilterCache"), &align);
    m_pCacheBuffer = m_pAllocator->Alloc(kEntries * sizeof(CacheEntry), tag);
    if (m_pCacheBuffer == nullptr)
        return;
    m_pCacheEntries = static_cast<CacheEntry*>(m_pCacheBuffer);
    for (u32 i = 0; i < kEntries; ++i)
        new (&m_pCacheEntries[i]) CacheEntry();
}

// Entries were built by placement new, so they are destroyed by hand before the buffer is freed.
// The allocator is released last because this may be its final reference.
SkeletonFilterCache::~SkeletonFilterCache()
{
    if (m_pCacheEntries != nullptr)
    {
        for (u32 i = 0; i < kEntries; ++i)
            m_pCacheEntries[i].~CacheEntry();
        m_pAllocator->Free(m_pCacheBuffer, kEntries * sizeof(CacheEntry));
    }
    if (m_pAllocator != nullptr)
        m_pAllocator->Release();
}

bool SkeletonFilterCache::CacheSkeletonFilter(long filterID, long skeletonID, long numSkeletonBones,
                                              CacheParms_s& parms, unsigned long& entryHandle)
{
    if (m_pCacheEntries == nullptr)
    {
        ++m_NumRequests;
        ++m_NumCacheMisses;
        // One past the last index: UpdateCacheEntry ignores this handle.
        entryHandle = kEntries;
        return false;
    }
    // Each entry passed over is either free or a candidate for oldest, so after a full pass
    // without a hit at least one of the two is set.
    s32 hit = -1;
    s32 free = -1;
    s32 oldest = -1;
    for (s32 i = 0; i < static_cast<s32>(kEntries); ++i)
    {
        const CacheEntry& e = m_pCacheEntries[i];
        // Skeletons may share a name id and still differ in bones: the answer
        // holds only for the bone count it was worked out for.
        if (e.m_FilterID == static_cast<s32>(filterID) && e.m_SkeletonID == static_cast<s32>(skeletonID) &&
            e.m_NumSkeletonBones == static_cast<s32>(numSkeletonBones) && e.m_NumEvaluated != 0)
        {
            hit = i;
            break;
        }
        if (e.m_NumEvaluated == 0)
        {
            if (free < 0)
                free = i;
        }
        else if (oldest < 0 || e.m_RequestNumber < m_pCacheEntries[oldest].m_RequestNumber)
        {
            oldest = i;
        }
    }
    s32 index = hit;
    if (hit >= 0)
    {
        ++m_NumCacheHits;
        CacheEntry& e = m_pCacheEntries[hit];
        *parms.pNumEvaluated = e.m_NumEvaluated;
        *parms.pNumExtracted = e.m_NumExtracted;
        // Points into the entry instead of copying, so the flags hold only until the entry is
        // given to another key.
        parms.pFlags = e.m_Flags;
        parms.pSkeletonFilter->GetFilter().SetBoneCount(e.m_SkeletonFilter.GetFilter().BoneCount());
        *parms.pSkeletonFilter = e.m_SkeletonFilter;
    }
    else
    {
        ++m_NumCacheMisses;
        index = free >= 0 ? free : oldest;
        // Only the key is written here. A reused entry keeps its former counts, flags and filter
        // until UpdateCacheEntry, so the caller must update it before the next lookup.
        CacheEntry& e = m_pCacheEntries[index];
        e.m_FilterID = static_cast<s32>(filterID);
        e.m_SkeletonID = static_cast<s32>(skeletonID);
        e.m_NumSkeletonBones = static_cast<s32>(numSkeletonBones);
    }
    m_pCacheEntries[index].m_RequestNumber = m_NumRequests++;
    entryHandle = static_cast<unsigned long>(index);
    return hit >= 0;
}

void SkeletonFilterCache::UpdateCacheEntry(unsigned long entryHandle, const CacheParms_s& parms)
{
    if (m_pCacheEntries == nullptr || entryHandle >= kEntries)
        return;
    CacheEntry& e = m_pCacheEntries[entryHandle];
    // The clamp keeps the flag copy inside m_Flags. A count of 0 leaves the entry free, so an
    // empty answer is worked out again at each request.
    const long evaluated = std::clamp<long>(*parms.pNumEvaluated, 0, CHRCNTL_ANIMFRAME_MAX_BONES);
    e.m_NumEvaluated = static_cast<s32>(evaluated);
    e.m_NumExtracted = static_cast<s32>(*parms.pNumExtracted);
    e.m_SkeletonFilter.GetFilter().SetBoneCount(parms.pSkeletonFilter->GetFilter().BoneCount());
    e.m_SkeletonFilter = *parms.pSkeletonFilter;
    if (parms.pFlags != nullptr)
        std::copy(parms.pFlags, parms.pFlags + evaluated, e.m_Flags);
}

} // namespace Jx::KZV
