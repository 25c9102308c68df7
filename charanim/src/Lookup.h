// Name and id look-ups of a character: bone and locator tables sorted by name
// hash, filter ids to filters, and the bones a model uses.
#pragma once

#include <span>

#include "charanim/src/AnimView.h"
#include "charanim/src/Character.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "platform/os/OSTypes.h"

// Look-up tables are big-endian 20-byte entries (four id words, of which only
// the first, a name hash, is compared; then the index) sorted by that hash as
// unsigned values. A count beyond the bytes given is cut to the entries there.
int ChrCntl_IndexLookup_CompareResourceIDs(u32 a, u32 b);
// The first entry with that id, or -1.
s32 ChrCntl_IndexLookup_EntryNumFromID(u32 id, std::span<const u8> table, s32 numEntries);
// That entry's index, or -1.
s32 ChrCntl_IndexLookup_IndexFromHashedName(u32 hash, std::span<const u8> table, s32 numEntries);
s32 ChrCntl_IndexLookup_IndexFromName(const char* name, std::span<const u8> table, s32 numEntries);

namespace Jx::KZV
{

// Filter ids to array indices (-1 when unknown) and indices to filter
// references (false for an index outside the array).
s32 Character_GetSkeletonFilterIndex(const ChrCntl_ChrInfo_s* chr, int id);
bool Character_GetSkeletonFilterByIndex(const ChrCntl_ChrInfo_s* chr, int index, SkeletonFilterRef& out);
bool Character_GetSkeletonFilterById(const ChrCntl_ChrInfo_s* chr, int id, SkeletonFilterRef& out);
s32 Character_GetAnimatedUVFilterIndex(const ChrCntl_ChrInfo_s* chr, int id);
bool Character_GetAnimatedUVFilterByIndex(const ChrCntl_ChrInfo_s* chr, int index, SkeletonFilterRef& out);
bool Character_GetAnimatedUVFilterById(const ChrCntl_ChrInfo_s* chr, int id, SkeletonFilterRef& out);

// The number of bones the view's model uses (the last entry of the current
// skeleton's mapping table for the model); -1 without a current skeleton or
// a mapping table inside the image.
s32 Character_NumBones(const ChrCntl_AnimViewInfo_s* view);
// The bone and blend-shape counts the view's frames are combined over (the
// combining operations hold them to a frame's room).
ChrCntl_FrameCounts Character_FrameCounts(const ChrCntl_AnimViewInfo_s* view);

// The bone index of a name or name hash in the view's current skeleton; -1
// when it has none.
s32 Character_BoneIndexFromHashedName(const ChrCntl_AnimViewInfo_s* view, u32 hash);

} // namespace Jx::KZV
