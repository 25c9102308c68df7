/*
 * Resolves names, name hashes and filter ids to indices by two routes: a binary search over sorted
 * tables for names, a map for filter ids. The name functions chain from string to hash to entry
 * number to stored index, and a miss travels back through them as -1. The view functions fetch the
 * current skeleton first, because its bone count sizes the tables they then read from the
 * character's image.
 */
#include "charanim/src/Lookup.h"

#include "foundation/memory/SdbmHash.h"

namespace
{

constexpr u32 kEntrySize = Jx::KZV::IndexLookupEntry::kSize;

u32 EntryId(std::span<const u8> table, s32 entry)
{
    return Bytes::LoadBE32(table.data() + static_cast<std::size_t>(entry) * kEntrySize);
}

// Only whole entries count: 50 bytes with a stated count of 5 give 50 / 20 = 2 entries.
s32 EntriesIn(std::span<const u8> table, s32 numEntries)
{
    const std::size_t there = table.size() / kEntrySize;
    return numEntries <= 0
               ? 0
               : (static_cast<std::size_t>(numEntries) > there ? static_cast<s32>(there) : numEntries);
}

s32 FilterIndex(const Jx::KZV::SkeletonFilterMap* map, int id)
{
    const Jx::KZV::SkeletonFilterMap::AvlNode* node = map != nullptr ? map->Find(id) : nullptr;
    return node != nullptr ? node->value : -1;
}

} // namespace

int ChrCntl_IndexLookup_CompareResourceIDs(u32 a, u32 b)
{
    return a > b ? 1 : (a == b ? 0 : -1);
}

s32 ChrCntl_IndexLookup_EntryNumFromID(u32 id, std::span<const u8> table, s32 numEntries)
{
    const s32 n = EntriesIn(table, numEntries);
    // Entries up to lo are below id and entries from hi on are not, with -1 and n standing just
    // outside the table. Ids 10, 20, 20, 30 searched for 20 move hi to 1, then lo to 0, so the
    // first duplicate wins. An empty table never enters the loop.
    s32 lo = -1;
    s32 hi = n;
    while (lo + 1 != hi)
    {
        const s32 mid = (lo + hi) >> 1;
        if (ChrCntl_IndexLookup_CompareResourceIDs(EntryId(table, mid), id) < 0)
            lo = mid;
        else
            hi = mid;
    }
    // hi equals n when every id is smaller, so the range is tested before the entry is read.
    return hi < n && EntryId(table, hi) == id ? hi : -1;
}

s32 ChrCntl_IndexLookup_IndexFromHashedName(u32 hash, std::span<const u8> table, s32 numEntries)
{
    const s32 entry = ChrCntl_IndexLookup_EntryNumFromID(hash, table, numEntries);
    return entry < 0 ? -1
                     : static_cast<s32>(
                           Bytes::LoadBE32(table.data() + static_cast<std::size_t>(entry) * kEntrySize + 16));
}

s32 ChrCntl_IndexLookup_IndexFromName(const char* name, std::span<const u8> table, s32 numEntries)
{
    return ChrCntl_IndexLookup_IndexFromHashedName(PELK::Common::HashString_SDBM(name), table, numEntries);
}

namespace Jx::KZV
{

s32 Character_GetSkeletonFilterIndex(const ChrCntl_ChrInfo_s* chr, int id)
{
    return chr != nullptr ? FilterIndex(chr->skeletonFilterMap, id) : -1;
}

bool Character_GetSkeletonFilterByIndex(const ChrCntl_ChrInfo_s* chr, int index, SkeletonFilterRef& out)
{
    return chr != nullptr &&
           Character_GetFilterRef(chr, chr->skeletonFilterArr, chr->numSkeletonFilters, index, out);
}

bool Character_GetSkeletonFilterById(const ChrCntl_ChrInfo_s* chr, int id, SkeletonFilterRef& out)
{
    // An unknown id arrives as index -1, which lies outside the array and gives false.
    return Character_GetSkeletonFilterByIndex(chr, Character_GetSkeletonFilterIndex(chr, id), out);
}

s32 Character_GetAnimatedUVFilterIndex(const ChrCntl_ChrInfo_s* chr, int id)
{
    return chr != nullptr ? FilterIndex(chr->animatedUVFilterMap, id) : -1;
}

bool Character_GetAnimatedUVFilterByIndex(const ChrCntl_ChrInfo_s* chr, int index, SkeletonFilterRef& out)
{
    return chr != nullptr &&
           Character_GetFilterRef(chr, chr->animatedUVFilterArr, chr->numAnimatedUVFilters, index, out);
}

bool Character_GetAnimatedUVFilterById(const ChrCntl_ChrInfo_s* chr, int id, SkeletonFilterRef& out)
{
    return Character_GetAnimatedUVFilterByIndex(chr, Character_GetAnimatedUVFilterIndex(chr, id), out);
}

s32 Character_NumBones(const ChrCntl_AnimViewInfo_s* view)
{
    Skeleton skeleton;
    if (!ChrCntl_AnimView_GetCurrentSkeleton(view, skeleton))
        return -1;
    // The total follows one 4-byte entry per skeleton bone, hence the extra entry requested; with
    // 60 bones it sits at byte 240.
    Bytes::ByteReader entries = Character_MappingTable(view->character, skeleton, view->modelIndex,
                                                       static_cast<u32>(skeleton.numBones) + 1);
    if (!entries.seek(static_cast<std::size_t>(skeleton.numBones) * 4))
        return -1;
    const s32 bones = entries.bes32();
    return entries.ok() ? bones : -1;
}

ChrCntl_FrameCounts Character_FrameCounts(const ChrCntl_AnimViewInfo_s* view)
{
    // The view must not be null. A failed bone look-up is passed on as a count of -1.
    return {Character_NumBones(view), view->numBlendShapes};
}

s32 Character_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s* view, u32 hash)
{
    Skeleton skeleton;
    if (!ChrCntl_AnimView_GetCurrentSkeleton(view, skeleton))
        return -1;
    Bytes::ByteReader table =
        skeleton.boneIndexLookupTable.Get(view->character->image, static_cast<u32>(skeleton.numBones));
    return table.ok() ? ChrCntl_IndexLookup_IndexFromHashedName(hash, table.data(), skeleton.numBones) : -1;
}

} // namespace Jx::KZV
