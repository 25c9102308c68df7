/*
 * Decodes a character image into a ChrCntl_ChrInfo_s and runs the tables built beside it. The
 * steps have an order: Character_HookUpPointers relocates the image, Character_ReadImage decodes
 * the header and checks the records, and Character_Init allocates one block of tables, which
 * Character_DeInit later destroys. In between, states and blocks of transition rules come and go,
 * and lookups go through the table pointers in the record. Transition rules are sorted lazily:
 * adding or removing a block only marks the ordered array dirty, and the next enumeration rebuilds
 * it.
 */
#include "charanim/src/Character.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "charanim/src/AnimTreeData.h"
#include "foundation/memory/SdbmHash.h"

namespace Jx::KZV
{

Bone Bone::Read(Bytes::ByteReader& r)
{
    Bone b{};
    b.parent = r.bes32();
    b.bindTableIdx = r.bes32();
    b.bindSourceIdx = r.bes32();
    b.bindType = r.bes32();
    b.flags = r.be32();
    return b;
}

// Two words and four console addresses make up the 24 bytes of kSize, so the order of the reads is
// the layout. A failed read shows only in the reader, which the caller has to ask.
Skeleton Skeleton::Read(Bytes::ByteReader& r)
{
    Skeleton s;
    s.nameID = r.be32();
    s.numBones = r.bes32();
    s.bones = Bytes::ConsolePtr<Bone>::Read(r);
    s.invBindMats = Bytes::ConsolePtr<Matrix44>::Read(r);
    s.boneIndexLookupTable = Bytes::ConsolePtr<IndexLookupEntry>::Read(r);
    s.mappingTables = Bytes::ConsolePtr<Word>::Read(r);
    return s;
}

TransitionRuleList::TransitionRuleList(Jx::Allocator::IAllocator* allocator) : m_pAllocator(allocator)
{
    if (m_pAllocator != nullptr)
        m_pAllocator->AddRef();
}

TransitionRuleList::~TransitionRuleList()
{
    // Blocks go back to the shared pool, but the rule arrays they point at belong to whoever added
    // them. The ordered array has to be freed before the allocator's reference is released, since
    // FreeOrdered still uses it.
    while (m_pBlockList != nullptr)
    {
        Block* next = m_pBlockList->pNext;
        g_TransitionBlockPool.Free(m_pBlockList);
        m_pBlockList = next;
    }
    FreeOrdered();
    if (m_pAllocator != nullptr)
        m_pAllocator->Release();
}

bool TransitionRuleList::AddTransitionBlock(u32 count, ChrCntl_StateTransition_s** rules)
{
    // Subtracting from the limit cannot wrap, because m_nTransitions never passes it, while adding
    // a huge count could. With 65000 rules held, 535 more fit and 536 are refused.
    if (rules == nullptr || count > kMaxTransitions - m_nTransitions)
        return false;
    void* entry = g_TransitionBlockPool.New();
    if (entry == nullptr)
        return false;
    // The block keeps the caller's array by address, so the array has to stay alive and in place
    // until the block is removed or the list is destroyed.
    m_pBlockList = new (entry) Block{count, rules, m_pBlockList};
    ++m_nTransitionBlocks;
    m_nTransitions += count;
    m_bOrderedSetDirty = true;
    return true;
}

void TransitionRuleList::RemoveTransitionBlock(ChrCntl_StateTransition_s** rules)
{
    // Holding the address of the link lets the first block be unlinked like one in the middle.
    // Blocks are matched by the array's address, and one call takes out only the newest match.
    for (Block** link = &m_pBlockList; *link != nullptr; link = &(*link)->pNext)
    {
        Block* block = *link;
        if (block->ppTransitions != rules)
            continue;
        *link = block->pNext;
        --m_nTransitionBlocks;
        m_nTransitions -= block->numTransitions;
        m_bOrderedSetDirty = true;
        g_TransitionBlockPool.Free(block);
        return;
    }
}

void TransitionRuleList::FreeOrdered()
{
    // The size has to be that of the allocation; m_nTransitions may have changed since the array
    // was built.
    if (m_orderedTransitionArr != nullptr && m_pAllocator != nullptr)
        m_pAllocator->Free(m_orderedTransitionArr, m_orderedCapacity * sizeof(ChrCntl_StateTransition_s*));
    m_orderedTransitionArr = nullptr;
    m_orderedCapacity = 0;
}

bool TransitionRuleList::BuildOrderedTransitionsIfDirty()
{
    if (!m_bOrderedSetDirty)
        return true;
    FreeOrdered();
    if (m_nTransitions == 0 || m_pAllocator == nullptr)
        return false;
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>("KZV::BuildOrderedTransitionsIfDirty"));
    m_orderedTransitionArr = static_cast<ChrCntl_StateTransition_s**>(
        m_pAllocator->Alloc(m_nTransitions * sizeof(ChrCntl_StateTransition_s*), tag));
    if (m_orderedTransitionArr == nullptr)
        return false;
    m_orderedCapacity = m_nTransitions;
    u32 n = 0;
    for (const Block* block = m_pBlockList; block != nullptr; block = block->pNext)
        for (u32 i = 0; i < block->numTransitions; ++i)
            m_orderedTransitionArr[n++] = block->ppTransitions[i];
    // A null entry has to end the build before the sort, whose comparison dereferences both sides.
    // The flag stays dirty, so the unsorted array is not searched and the next call frees it and
    // tries again.
    if (m_orderedTransitionArr[0] == nullptr ||
        std::find(m_orderedTransitionArr, m_orderedTransitionArr + n, nullptr) != m_orderedTransitionArr + n)
    {
        return false;
    }
    m_bOrderedSetDirty = false;
    // Equal targets in the order their records lie in console memory (in one
    // bank, the order they are stored in).
    std::stable_sort(m_orderedTransitionArr, m_orderedTransitionArr + n,
                     [](const ChrCntl_StateTransition_s* a, const ChrCntl_StateTransition_s* b)
                     {
                         if (a->toStateId != b->toStateId)
                             return a->toStateId < b->toStateId;
                         return a->address < b->address;
                     });
    return true;
}

s32 TransitionRuleList::FindFirstTransitionTo(s32 toState) const
{
    if (m_bOrderedSetDirty || m_orderedTransitionArr == nullptr)
        return -1;
    // Finds the lowest index whose target is not below toState. With targets 3, 5, 5, 9 a search
    // for 5 ends at index 1, the first of the two; a search for 6 ends at index 3, where 9 does
    // not match, and gives -1.
    u32 lo = 0;
    u32 hi = m_nTransitions;
    while (lo < hi)
    {
        const u32 mid = (lo + hi) / 2;
        if (toState <= m_orderedTransitionArr[mid]->toStateId)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < m_nTransitions && m_orderedTransitionArr[lo]->toStateId == toState ? static_cast<s32>(lo)
                                                                                   : -1;
}

s32 Character_EnumerateTransitions(const ChrCntl_ChrInfo_s* chr, TransitionCallback callback, void* user)
{
    TransitionRuleList* rules = chr != nullptr ? chr->transitionRulesList : nullptr;
    if (rules == nullptr || callback == nullptr || !rules->BuildOrderedTransitionsIfDirty())
        return -1;
    // Only bit 0 of the answer counts: 2 goes on, 3 stops. The callback must not add or remove
    // rules, as that changes NumTransitions at once while the ordered array still holds the old
    // set.
    for (u32 i = 0; i < rules->NumTransitions(); ++i)
        if ((callback(rules->Ordered(i), user) & 1) != 0)
            return static_cast<s32>(i);
    return -1;
}

s32 Character_EnumerateTransitionsFromTo(const ChrCntl_ChrInfo_s* chr, s32 from, s32 to,
                                         TransitionCallback callback, void* user)
{
    TransitionRuleList* rules = chr != nullptr ? chr->transitionRulesList : nullptr;
    if (rules == nullptr || callback == nullptr || !rules->BuildOrderedTransitionsIfDirty())
        return -1;
    const s32 first = rules->FindFirstTransitionTo(to);
    if (first < 0)
        return -1;
    for (u32 i = static_cast<u32>(first); i < rules->NumTransitions() && rules->Ordered(i)->toStateId == to;
         ++i)
    {
        ChrCntl_StateTransition_s* rule = rules->Ordered(i);
        // A source of -1 stands for any state. Such a rule gets no lower rank than an exact one:
        // whichever comes first in the ordered array is offered first.
        if ((rule->fromStateId == from || rule->fromStateId == -1) && (callback(rule, user) & 1) != 0)
            return static_cast<s32>(i);
    }
    return -1;
}

namespace
{

constexpr const char* kFilterMapTag = "KZV SkeletonFilterMapBase";
constexpr u32 kStateBins = 503;

// The run-time tables of one character, in one block.
struct RuntimeBlock
{
    explicit RuntimeBlock(Jx::Allocator::IAllocator* allocator)
        : filters(allocator, kFilterMapTag), names(kStateBins, true, allocator, "KZV NameNodeHash"),
          rules(allocator), uvFilters(allocator, kFilterMapTag)
    {
    }
    // Has to stay the first member, because Character_DeInit turns the address of this map back
    // into the address of the block.
    SkeletonFilterMap filters;
    ChrCntl_NameNodeHash names;
    TransitionRuleList rules;
    SkeletonFilterMap uvFilters;
};

// Clears the pointers and frees nothing. The null skeletonFilterMap it leaves makes a second
// Character_DeInit do nothing.
void ForgetTables(ChrCntl_ChrInfo_s& chr)
{
    chr.skeletonFilterMap = nullptr;
    chr.m_nameNodeHash = nullptr;
    chr.transitionRulesList = nullptr;
    chr.animatedUVFilterMap = nullptr;
}

// The filter's bone count is not negative and its words lie in the image.
bool FilterInside(const Bytes::ConsoleImage& image, Bytes::ConsolePtr<SkeletonFilterRecord> filter)
{
    Bytes::ByteReader r = filter.Get(image);
    const auto words = Bytes::ConsolePtr<Word>::Read(r);
    const s32 bones = r.bes32();
    // The filter has one bit per bone in 32-bit words, rounded up: 32 bones need 1 word, 33 need
    // 2. The upper limit keeps the rounding inside s32, as 0x7FFFFFE0 + 31 is exactly 0x7FFFFFFF.
    return r.ok() && bones >= 0 && bones <= 0x7FFFFFE0 && ArrayInside(image, words, (bones + 31) / 32);
}

bool FiltersInside(const ChrCntl_ChrInfo_s& chr, Bytes::ConsolePtr<SkeletonFilterRef> array, s32 count)
{
    if (!ArrayInside(chr.image, array, count))
        return false;
    for (s32 i = 0; i < count; ++i)
    {
        SkeletonFilterRef ref;
        if (!Character_GetFilterRef(&chr, array, count, i, ref) ||
            (!ref.m_filter.IsNull() && !FilterInside(chr.image, ref.m_filter)))
        {
            return false;
        }
    }
    return true;
}

bool SkeletonsInside(const ChrCntl_ChrInfo_s& chr)
{
    if (!ArrayInside(chr.image, chr.skeletons, chr.numSkeletons))
        return false;
    for (s32 i = 0; i < chr.numSkeletons; ++i)
    {
        Skeleton s;
        // The limit on numBones is what lets later code use arrays of kMaxBones entries. Mapping
        // tables are not checked here; Character_MappingTable does that when it reads one.
        if (!Character_GetSkeleton(&chr, i, s) || s.numBones < 0 || s.numBones > kMaxBones ||
            !ArrayInside(chr.image, s.bones, s.numBones) ||
            !ArrayInside(chr.image, s.invBindMats, s.numBones) ||
            !ArrayInside(chr.image, s.boneIndexLookupTable, s.numBones))
        {
            return false;
        }
    }
    return true;
}

// Id to array index; an id that occurs twice keeps the later index.
bool SyncFilterMap(SkeletonFilterMap& map, const ChrCntl_ChrInfo_s& chr,
                   Bytes::ConsolePtr<SkeletonFilterRef> array, s32 count)
{
    map.Clear();
    for (s32 i = 0; i < count; ++i)
    {
        SkeletonFilterRef ref;
        if (!Character_GetFilterRef(&chr, array, count, i, ref) || !map.Insert(ref.m_ID, i))
            return false;
    }
    return true;
}

} // namespace

bool Character_ReadImage(const Bytes::ConsoleImage& image, ChrCntl_ChrInfo_s& chr)
{
    Bytes::ByteReader r = image.reader();
    if (!r.ok() || r.size() < ChrCntl_ChrInfo_s::kImageHeaderSize)
        return false;
    using Bytes::ConsolePtr;
    // The reset also drops the table pointers without freeing them, so a character that has tables
    // needs Character_DeInit first.
    chr = ChrCntl_ChrInfo_s{};
    chr.image = image;
    // The reads and skips from here on add up to the 120 bytes of kImageHeaderSize; one more or
    // less would shift the fields after it.
    chr.offsetToRelocationTable = r.bes32();
    chr.version = r.bes32();
    for (u32& word : chr.nameID)
        word = r.be32();
    chr.numSkeletons = r.bes32();
    chr.skeletons = ConsolePtr<Skeleton>::Read(r);
    chr.numSkeletonFilters = r.bes32();
    chr.skeletonFilterArr = ConsolePtr<SkeletonFilterRef>::Read(r);
    r.skip(12); // run-time tables: null in the image
    chr.motionRefMap = ConsolePtr<Word>::Read(r);
    chr.baseScale = r.befloat();
    chr.stateFrameCount = ConsolePtr<Word>::Read(r);
    chr.locatorTable = ConsolePtr<LocatorHeader>::Read(r);
    chr.numReferencedContainers = r.bes32();
    chr.referencedContainerIds = ConsolePtr<Word>::Read(r);
    chr.numPoseAdjustments = r.bes32();
    chr.poseAdjustments = ConsolePtr<PoseAdjustment>::Read(r);
    chr.numSkeletonBindings = r.bes32();
    chr.skeletonBindings = ConsolePtr<TransformRecord>::Read(r);
    chr.uvAnimTable = ConsolePtr<UVAnim>::Read(r);
    chr.numAnimatedUVFilters = r.bes32();
    chr.animatedUVFilterArr = ConsolePtr<SkeletonFilterRef>::Read(r);
    r.skip(4); // run-time table
    chr.mNumBlendShapes = r.bes32();
    chr.mBlendShapeNames = ConsolePtr<Word>::Read(r);
    chr.mBlendShapeHashes = ConsolePtr<Word>::Read(r);
    // By now chr is filled in whatever the answer, so callers have to go by the result. The
    // version is stored but not tested here.
    return r.ok() && std::isfinite(chr.baseScale) && chr.baseScale != 0.0f && chr.mNumBlendShapes >= 0 &&
           chr.mNumBlendShapes <= kMaxBlendShapes &&
           ArrayInside(image, chr.mBlendShapeHashes, chr.mNumBlendShapes) && SkeletonsInside(chr) &&
           FiltersInside(chr, chr.skeletonFilterArr, chr.numSkeletonFilters) &&
           FiltersInside(chr, chr.animatedUVFilterArr, chr.numAnimatedUVFilters);
}

bool Character_Init(ChrCntl_ChrInfo_s* chr, Jx::Allocator::IAllocator* allocator)
{
    if (chr == nullptr)
        return false;
    ForgetTables(*chr);
    if (allocator == nullptr)
        return false;
    const Jx::TagValuePair tag(Jx::kTagName, static_cast<const void*>("KZV::Character_Init"));
    void* memory = allocator->Alloc(sizeof(RuntimeBlock), tag);
    if (memory == nullptr)
        return false;
    auto* block = new (memory) RuntimeBlock(allocator);
    // The pointers are set before the maps are filled, because the failure path below calls
    // Character_DeInit, which finds the block through skeletonFilterMap.
    chr->skeletonFilterMap = &block->filters;
    chr->m_nameNodeHash = &block->names;
    chr->transitionRulesList = &block->rules;
    chr->animatedUVFilterMap = &block->uvFilters;
    if (block->names.NumBins() == 0 ||
        !SyncFilterMap(block->filters, *chr, chr->skeletonFilterArr, chr->numSkeletonFilters) ||
        !SyncFilterMap(block->uvFilters, *chr, chr->animatedUVFilterArr, chr->numAnimatedUVFilters))
    {
        Character_DeInit(chr, allocator);
        return false;
    }
    return true;
}

void Character_DeInit(ChrCntl_ChrInfo_s* chr, Jx::Allocator::IAllocator* allocator)
{
    if (chr == nullptr || chr->skeletonFilterMap == nullptr || allocator == nullptr)
        return;
    // The block starts with the skeleton-filter map.
    auto* block = reinterpret_cast<RuntimeBlock*>(chr->skeletonFilterMap);
    // The block was built with placement new, so its destructor is called by hand, and before the
    // memory goes back. The allocator has to be the one given to Character_Init.
    block->~RuntimeBlock();
    allocator->Free(block, sizeof(RuntimeBlock));
    ForgetTables(*chr);
}

u32 Character_MakeStateId(const char* name)
{
    return PELK::Common::HashString_SDBM(name);
}

bool Character_AddState(ChrCntl_ChrInfo_s* chr, const char* name, ChrCntl_AnimNode_s* tree)
{
    // Add answers 0 on success. The entry holds the name's address, not its text, so the string
    // has to outlive the entry.
    return chr != nullptr && chr->m_nameNodeHash != nullptr &&
           chr->m_nameNodeHash->Add(Character_MakeStateId(name), KZVNameNode{name, tree}) == 0;
}

void Character_RemoveState(ChrCntl_ChrInfo_s* chr, u32 id)
{
    if (chr != nullptr && chr->m_nameNodeHash != nullptr)
        (void)chr->m_nameNodeHash->Remove(id);
}

void Character_RemoveState(ChrCntl_ChrInfo_s* chr, u32 id, const char* name)
{
    // Compares addresses, not text: an equal name stored elsewhere is no match.
    if (chr != nullptr && chr->m_nameNodeHash != nullptr)
        (void)chr->m_nameNodeHash->Remove(id,
                                          [name](const KZVNameNode& node) { return node.m_pName == name; });
}

namespace
{
const KZVNameNode* FindState(const ChrCntl_ChrInfo_s* chr, long id)
{
    // Ids are matched as 32-bit values, so a hash with its top bit set is found even when it
    // arrives as a negative long: -1 looks up 0xFFFFFFFF.
    return chr != nullptr && chr->m_nameNodeHash != nullptr
               ? chr->m_nameNodeHash->Lookup(static_cast<u32>(id))
               : nullptr;
}
} // namespace

const char* Character_GetStateName(const ChrCntl_ChrInfo_s* chr, long id)
{
    const KZVNameNode* node = FindState(chr, id);
    return node != nullptr ? node->m_pName : nullptr;
}

ChrCntl_AnimNode_s* Character_GetStateNode(const ChrCntl_ChrInfo_s* chr, long id)
{
    const KZVNameNode* node = FindState(chr, id);
    return node != nullptr ? node->m_pNode : nullptr;
}

bool Character_IsValidStateId(const ChrCntl_ChrInfo_s* chr, long id)
{
    // A state added with a null tree is valid here, although Character_GetStateNode gives null for
    // it.
    return FindState(chr, id) != nullptr;
}

bool Character_GetSkeleton(const ChrCntl_ChrInfo_s* chr, s32 index, Skeleton& out)
{
    if (chr == nullptr || index < 0 || index >= chr->numSkeletons)
        return false;
    Bytes::ByteReader r = Character_Element(chr->skeletons, index).Get(chr->image);
    out = Skeleton::Read(r);
    return r.ok();
}

Bytes::ByteReader Character_MappingTable(const ChrCntl_ChrInfo_s* chr, const Skeleton& skeleton,
                                         s32 modelIndex, u32 entries)
{
    if (chr == nullptr || modelIndex < 0)
        return Bytes::ByteReader::Failed();
    Bytes::ByteReader tables = Character_Element(skeleton.mappingTables, modelIndex).Get(chr->image);
    const auto table = Bytes::ConsolePtr<Word>::Read(tables);
    return tables.ok() ? table.Get(chr->image, entries) : Bytes::ByteReader::Failed();
}

bool Character_ReadBones(const ChrCntl_ChrInfo_s* chr, const Skeleton& skeleton, s32 modelIndex, s32 count,
                         Bone* bones, s32* slots)
{
    if (chr == nullptr || count < 0 || count > kMaxBones || count > skeleton.numBones)
        return false;
    Bytes::ByteReader records = skeleton.bones.Get(chr->image, static_cast<u32>(count));
    for (s32 j = 0; j < count; ++j)
        bones[j] = Bone::Read(records);
    Bytes::ByteReader mapping = Character_MappingTable(chr, skeleton, modelIndex, static_cast<u32>(count));
    // An unreadable mapping table is no failure: the slots become -1 and the answer depends on the
    // bone records alone. The state is taken once, before the reads below advance the reader.
    const bool mapped = mapping.ok();
    for (s32 j = 0; j < count; ++j)
        slots[j] = mapped ? mapping.bes32() : -1;
    return count == 0 || records.ok();
}

bool Character_GetFilterRef(const ChrCntl_ChrInfo_s* chr, Bytes::ConsolePtr<SkeletonFilterRef> array,
                            s32 count, s32 index, SkeletonFilterRef& out)
{
    if (chr == nullptr || index < 0 || index >= count)
        return false;
    Bytes::ByteReader r = Character_Element(array, index).Get(chr->image);
    out.m_ID = r.bes32();
    out.m_filter = Bytes::ConsolePtr<SkeletonFilterRecord>::Read(r);
    return r.ok();
}

} // namespace Jx::KZV

bool Character_HookUpPointers(Bytes::ConsoleImage& image)
{
    u32 table = 0;
    if (!image.valid() || !Bytes::be32(image.bytes(), 0, table))
        return false;
    // The table runs to its zero entry, which must lie in the image.
    u32 end = table;
    // With the table at 200 holding 28, 36 and 0, end stops at 208, on the zero entry. A table
    // without a zero entry runs off the image, where the read fails.
    for (;; end += 4)
    {
        u32 entry = 0;
        if (!Bytes::be32(image.bytes(), end, entry))
            return false;
        if (entry == 0)
            break;
    }
    // Check every entry before changing a word, so a damaged table changes nothing.
    std::vector<bool> listed(image.size() / 4 + 1, false);
    for (u32 at = table; at < end; at += 4)
    {
        u32 entry = 0;
        u32 offset = 0;
        (void)Bytes::be32(image.bytes(), at, entry);
        // A pointer word is four bytes, so this tests for overlap with the table and its zero
        // entry. For a table at 200 with end 208, entry 196 just clears it, 200 to 208 are
        // refused, and 212 is clear again. The read of the word comes before listed is indexed,
        // which keeps entry / 4 in range. A word listed twice would be relocated twice.
        const bool inTable = entry + 4 > table && entry < end + 4;
        if (inTable || !Bytes::be32(image.bytes(), entry, offset) || offset >= image.size() ||
            listed[entry / 4] || entry % 4 != 0)
        {
            return false;
        }
        listed[entry / 4] = true;
    }
    for (u32 at = table; at < end; at += 4)
    {
        u32 entry = 0;
        (void)Bytes::be32(image.bytes(), at, entry);
        if (!image.FixUp(entry))
            return false;
    }
    // With its first entry zero, the table reads as empty on a second call, which then succeeds
    // without touching a word. The word at offset 0 that locates the table is still an offset
    // then, because an entry of 0 ends the table and so cannot list it.
    if (end != table)
        Bytes::StoreBE32(image.bytes().data() + table, 0);
    return true;
}
