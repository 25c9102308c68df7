// Which bones of a motion to decode, and a cache of the answers.
//
// Combining a motion's filter (the bones its data holds) with the view's
// current skeleton (its bones' model slots and how each is driven) and any
// filters the game adds gives a flag byte per model slot (bit 0: the bone is
// in the motion's stream; bit 1: it is decoded into the frame), the filter of
// the decoded bones and two counts. Answers without game filters recur every
// frame for a motion filter and skeleton pair, so eight of them are cached,
// the least recently asked for replaced first. Main thread only.
#pragma once

#include "charanim/src/AnimView.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"
#include "charanim/src/HighLevel/SkeletonFilter.h"
#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV
{

using Flags8 = u8;
inline constexpr u8 kFlagInStream = 0x1;
inline constexpr u8 kFlagDecoded = 0x2;

// The working flags of the frame being built, one byte per model slot.
extern Flags8 gSkeletonDecompressionFlags[CHRCNTL_ANIMFRAME_MAX_BONES];

// A view's own filter, chosen from a list the game keeps.
class DynamicSkeletonFilterRef
{
public:
    s32 m_filterIndex = -1;
    s32 m_filterCount = 0;
    const SkeletonFilter** m_filterList = nullptr;
    Jx::Allocator::IAllocator* m_allocator = nullptr;

    // The chosen filter; null for a negative index or one past the list.
    const SkeletonFilter* GetFilter() const
    {
        return m_filterIndex >= 0 && m_filterIndex < m_filterCount && m_filterList != nullptr
                   ? m_filterList[m_filterIndex]
                   : nullptr;
    }
};

// Combines the filters for the view's model; targetFlags holds
// CHRCNTL_ANIMFRAME_MAX_BONES bytes. Slots of the skeleton's mapping table
// outside the frame, and a mapping table outside the character's image, take
// no part.
void FrameUtil_CombineSkeletonFilters(long& numEvaluatedBones, long& numExtractedBones, Flags8* targetFlags,
                                      SkeletonFilter* targetFilter, const Skeleton& currentSkeleton,
                                      const SkeletonFilter* primaryFilter,
                                      const SkeletonFilter* const* secondaryFilters, long numSecondaryFilters,
                                      const ChrCntl_AnimViewInfo_s* viewInfo);
// The same, with the view's own filter as the one secondary filter when it has one.
void _CombineSkeletonFilters(long& numEvaluatedBones, long& numExtractedBones, Flags8* targetFlags,
                             SkeletonFilter* targetFilter, const Skeleton& skeleton,
                             const SkeletonFilter* primaryFilter, const ChrCntl_AnimViewInfo_s* viewInfo);

struct CacheParms_s
{
    long* pNumEvaluated;
    long* pNumExtracted;
    ChrCntl_AnimFrameSFRef* pSkeletonFilter;
    const Flags8* pFlags;
};

class SkeletonFilterCache final : public Singleton<SkeletonFilterCache>
{
public:
    static constexpr u32 kEntries = 8;

    struct CacheEntry
    {
        s32 m_NumSkeletonBones = 0;
        s32 m_FilterID = 0;
        s32 m_SkeletonID = 0;
        u32 m_RequestNumber = 0;
        s32 m_NumEvaluated = 0; // 0: the entry is free
        s32 m_NumExtracted = 0;
        Flags8 m_Flags[CHRCNTL_ANIMFRAME_MAX_BONES] = {};
        ChrCntl_AnimFrameSFRef m_SkeletonFilter;
    };

    explicit SkeletonFilterCache(Jx::Allocator::IAllocator* allocator);
    ~SkeletonFilterCache();

    // True on a hit, the results delivered through parms; false on a miss,
    // an entry reserved for the caller's results (none when the cache has no
    // entries). entryHandle is the entry's index either way.
    bool CacheSkeletonFilter(long filterID, long skeletonID, long numSkeletonBones, CacheParms_s& parms,
                             unsigned long& entryHandle);
    // Stores the caller's results in the reserved entry.
    void UpdateCacheEntry(unsigned long entryHandle, const CacheParms_s& parms);

    const CacheEntry* Entries() const { return m_pCacheEntries; }
    u32 NumRequests() const { return m_NumRequests; }
    u32 NumCacheHits() const { return m_NumCacheHits; }
    u32 NumCacheMisses() const { return m_NumCacheMisses; }

private:
    Jx::Allocator::IAllocator* m_pAllocator;
    CacheEntry* m_pCacheEntries = nullptr;
    void* m_pCacheBuffer = nullptr;
    u32 m_NumRequests = 0;
    u32 m_NumCacheHits = 0;
    u32 m_NumCacheMisses = 0;
};

} // namespace Jx::KZV
