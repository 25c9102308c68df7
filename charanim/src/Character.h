// Character definitions: the static description of one animated character.
//
// A definition reaches the runtime as a big-endian image (an "RCB" asset past
// the loader's 16-byte record) used where it lies. Hooking it up turns its
// stored offsets into console addresses, from its relocation table, once: the
// table's first entry is zeroed afterwards, so a second hook-up changes
// nothing. ChrCntl_ChrInfo_s is the runtime's record of one hooked-up image:
// its header read once, the image it reads the rest from (every record through
// bounds-checked references), and the run-time tables built for it (state
// names, the two filter-id maps, the transition rule list). Main thread only.
#pragma once

#include <span>

#include "charanim/src/Containers.h"
#include "foundation/core/ConsolePtr.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

struct ChrCntl_AnimNode_s; // the root of a state's tree
struct ChrCntl_StateTransition_s;

namespace Jx::KZV
{

// The most bones a skeleton may have and the most blend shapes a character
// may name (the slots of an animation frame).
inline constexpr s32 kMaxBones = 130;
inline constexpr s32 kMaxBlendShapes = 64;

// Records of the image, decoded when read.
struct Bone
{
    static constexpr u32 kSize = 20;
    s32 parent;
    s32 bindTableIdx;
    s32 bindSourceIdx;
    s32 bindType;
    u32 flags;
    static Bone Read(Bytes::ByteReader& r);
};

struct Matrix44
{
    static constexpr u32 kSize = 64;
};

struct Word
{
    static constexpr u32 kSize = 4;
};

struct IndexLookupEntry
{
    static constexpr u32 kSize = 20;
};

struct Skeleton
{
    static constexpr u32 kSize = 24;
    u32 nameID = 0;
    s32 numBones = 0;
    Bytes::ConsolePtr<Bone> bones;
    Bytes::ConsolePtr<Matrix44> invBindMats;
    Bytes::ConsolePtr<IndexLookupEntry> boneIndexLookupTable;
    Bytes::ConsolePtr<Word> mappingTables; // one table address per model
    static Skeleton Read(Bytes::ByteReader& r);
};

struct SkeletonFilterRecord
{
    static constexpr u32 kSize = 8;
};

// A filter reference: the id motions name the filter by, and the filter.
struct SkeletonFilterRef
{
    static constexpr u32 kSize = 8;
    s32 m_ID = 0;
    Bytes::ConsolePtr<SkeletonFilterRecord> m_filter;
};

struct LocatorHeader
{
    static constexpr u32 kSize = 8;
};
struct PoseAdjustment
{
    static constexpr u32 kSize = 12;
};
struct TransformRecord
{
    static constexpr u32 kSize = 32;
};
struct UVAnim
{
    static constexpr u32 kSize = 8;
};

struct KZVNameNode
{
    const char* m_pName = nullptr;
    ChrCntl_AnimNode_s* m_pNode = nullptr;
};

using SkeletonFilterMap = PELK::Common::AvlMap;
using ChrCntl_NameNodeHash = PELK::Common::HashTableByValue<u32, KZVNameNode>;

// The character's transition rules: the rule blocks of its motion banks,
// newest first, and on demand one array of all their rules in priority order
// (by target state, then by where the rule was decoded). A character has at
// most 65535 rules.
class TransitionRuleList
{
public:
    static constexpr u32 kMaxTransitions = 0xFFFF;

    explicit TransitionRuleList(Jx::Allocator::IAllocator* allocator);
    ~TransitionRuleList();
    TransitionRuleList(const TransitionRuleList&) = delete;
    TransitionRuleList& operator=(const TransitionRuleList&) = delete;

    // False, and nothing changed, when no block can be had or the rules would
    // pass the limit.
    bool AddTransitionBlock(u32 count, ChrCntl_StateTransition_s** rules);
    // Nothing changes for an array that is not in the list.
    void RemoveTransitionBlock(ChrCntl_StateTransition_s** rules);
    // True when the ordered array is valid afterwards (never without rules).
    bool BuildOrderedTransitionsIfDirty();
    // The ordered index of the first rule into toState, or -1.
    s32 FindFirstTransitionTo(s32 toState) const;

    u32 NumBlocks() const { return m_nTransitionBlocks; }
    u32 NumTransitions() const { return m_nTransitions; }
    // Rule i of the ordered array (only after it was built).
    ChrCntl_StateTransition_s* Ordered(u32 i) const { return m_orderedTransitionArr[i]; }

private:
    struct Block
    {
        u32 numTransitions;
        ChrCntl_StateTransition_s** ppTransitions;
        Block* pNext;
    };
    void FreeOrdered();

    Jx::Allocator::IAllocator* m_pAllocator;
    Block* m_pBlockList = nullptr;
    ChrCntl_StateTransition_s** m_orderedTransitionArr = nullptr;
    u32 m_orderedCapacity = 0;
    bool m_bOrderedSetDirty = true;
    u32 m_nTransitionBlocks = 0;
    u32 m_nTransitions = 0;
};

} // namespace Jx::KZV

struct ChrCntl_ChrInfo_s
{
    static constexpr u32 kImageHeaderSize = 120;

    s32 offsetToRelocationTable = 0;
    s32 version = 0;
    u32 nameID[4] = {};
    s32 numSkeletons = 0;
    Bytes::ConsolePtr<Jx::KZV::Skeleton> skeletons;
    s32 numSkeletonFilters = 0;
    Bytes::ConsolePtr<Jx::KZV::SkeletonFilterRef> skeletonFilterArr;
    Jx::KZV::SkeletonFilterMap* skeletonFilterMap = nullptr;
    Jx::KZV::TransitionRuleList* transitionRulesList = nullptr;
    Jx::KZV::ChrCntl_NameNodeHash* m_nameNodeHash = nullptr;
    Bytes::ConsolePtr<Jx::KZV::Word> motionRefMap;
    f32 baseScale = 1.0f;
    Bytes::ConsolePtr<Jx::KZV::Word> stateFrameCount;
    Bytes::ConsolePtr<Jx::KZV::LocatorHeader> locatorTable; // one per model
    s32 numReferencedContainers = 0;
    Bytes::ConsolePtr<Jx::KZV::Word> referencedContainerIds;
    s32 numPoseAdjustments = 0;
    Bytes::ConsolePtr<Jx::KZV::PoseAdjustment> poseAdjustments;
    s32 numSkeletonBindings = 0;
    Bytes::ConsolePtr<Jx::KZV::TransformRecord> skeletonBindings;
    Bytes::ConsolePtr<Jx::KZV::UVAnim> uvAnimTable;
    s32 numAnimatedUVFilters = 0;
    Bytes::ConsolePtr<Jx::KZV::SkeletonFilterRef> animatedUVFilterArr;
    Jx::KZV::SkeletonFilterMap* animatedUVFilterMap = nullptr;
    s32 mNumBlendShapes = 0;
    Bytes::ConsolePtr<Jx::KZV::Word> mBlendShapeNames;
    Bytes::ConsolePtr<Jx::KZV::Word> mBlendShapeHashes;

    // The hooked-up image the records are read from (invalid for a record
    // that was not read from one).
    Bytes::ConsoleImage image;

    // Versions 25 and 26 only.
    [[nodiscard]] bool ValidVersion() const { return version == 25 || version == 26; }
};

// Relocates the image in place from its relocation table. Every entry must
// name a pointer word inside the image, outside the table and listed once, and
// every such word must hold 0 or an offset inside the image; otherwise nothing
// is changed and the answer is false. A zero word stays null.
bool Character_HookUpPointers(Bytes::ConsoleImage& image);

namespace Jx::KZV
{

// Reads the header of a hooked-up image into chr and checks the records the
// runtime walks (skeletons, filter references and filters, blend-shape
// hashes) against the image: false for a count out of range or a record
// outside it. chr keeps the image.
bool Character_ReadImage(const Bytes::ConsoleImage& image, ChrCntl_ChrInfo_s& chr);

// Builds the run-time tables (one block from allocator) and fills both filter
// maps; false, with every table pointer null, when the block or a map entry
// cannot be had.
bool Character_Init(ChrCntl_ChrInfo_s* chr, Jx::Allocator::IAllocator* allocator);
void Character_DeInit(ChrCntl_ChrInfo_s* chr, Jx::Allocator::IAllocator* allocator);

// State ids are the case-folded SDBM hash of the state's name (0 for null).
u32 Character_MakeStateId(const char* name);
// Adds a state in front of any older one with the same id; false when the
// character has no state table or the entry cannot be had.
bool Character_AddState(ChrCntl_ChrInfo_s* chr, const char* name, ChrCntl_AnimNode_s* tree);
// Takes the newest state with that id out (nothing when there is none).
void Character_RemoveState(ChrCntl_ChrInfo_s* chr, u32 id);
// The same for the newest state with that id registered under that name
// (the name where it lies, so a bank takes out only its own states).
void Character_RemoveState(ChrCntl_ChrInfo_s* chr, u32 id, const char* name);
const char* Character_GetStateName(const ChrCntl_ChrInfo_s* chr, long id);
ChrCntl_AnimNode_s* Character_GetStateNode(const ChrCntl_ChrInfo_s* chr, long id);
bool Character_IsValidStateId(const ChrCntl_ChrInfo_s* chr, long id);

// Walks the character's rules in priority order (only those from `from`, or
// from any state, into `to` for the second form) until the callback's answer
// has bit 0 set: that rule's ordered index; -1 when none accepts or there is
// no ordered array.
using TransitionCallback = u32 (*)(ChrCntl_StateTransition_s* rule, void* user);
s32 Character_EnumerateTransitions(const ChrCntl_ChrInfo_s* chr, TransitionCallback callback, void* user);
s32 Character_EnumerateTransitionsFromTo(const ChrCntl_ChrInfo_s* chr, s32 from, s32 to,
                                         TransitionCallback callback, void* user);

// count records of T at ptr lie in the image (none needed for a count of 0).
template <class T> bool ArrayInside(const Bytes::ConsoleImage& image, Bytes::ConsolePtr<T> ptr, s32 count)
{
    return count == 0 || (count > 0 && ptr.Valid(image, static_cast<u32>(count)));
}

// Element `index` of the array of records `array` points at.
template <class T> Bytes::ConsolePtr<T> Character_Element(Bytes::ConsolePtr<T> array, s32 index)
{
    return Bytes::ConsolePtr<T>(array.address() + static_cast<u32>(index) * Bytes::ImageSizeOf<T>());
}

// A record of the image by index; false when the index or the record is
// outside.
bool Character_GetSkeleton(const ChrCntl_ChrInfo_s* chr, s32 index, Skeleton& out);
// The skeleton's mapping table for the model, `entries` big-endian s32 words
// (entry j: skeleton bone j's frame slot; entry numBones: the bones the model
// uses); a failed reader when the table is not inside the image.
Bytes::ByteReader Character_MappingTable(const ChrCntl_ChrInfo_s* chr, const Skeleton& skeleton,
                                         s32 modelIndex, u32 entries);
// The first `count` bones of a skeleton and their model slots for the model
// (slot -1 for a bone the model's mapping table does not reach); false when
// the bone records are outside the image or count is out of [0, kMaxBones].
bool Character_ReadBones(const ChrCntl_ChrInfo_s* chr, const Skeleton& skeleton, s32 modelIndex, s32 count,
                         Bone* bones, s32* slots);
bool Character_GetFilterRef(const ChrCntl_ChrInfo_s* chr, Bytes::ConsolePtr<SkeletonFilterRef> array,
                            s32 count, s32 index, SkeletonFilterRef& out);

} // namespace Jx::KZV
