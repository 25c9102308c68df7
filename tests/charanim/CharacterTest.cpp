// Character definitions, their run-time tables, the containers under them,
// views and the look-ups, on characters written by the test's writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/AnimView.h"
#include "charanim/src/Lookup.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/charanim/CharacterImageWriter.h"

namespace
{

using namespace CharacterTest;
using PELK::Common::AvlMap;
using PELK::Common::HashTableByValue;
using PELK::Common::ManagedArray;

// Shared backing store for the container tests. RationedAllocator also draws its real blocks from
// here, so a block from either can go back through the same heap.
Jx::Allocator::IAllocator* Heap()
{
    return KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
}

// Fails every request after the first `allowed` ones.
class RationedAllocator final : public Jx::Allocator::IAllocator
{
public:
    explicit RationedAllocator(int allowed) : m_Left(allowed) {}
    void* Alloc(u32 size, const Jx::TagValuePair& options) override
    {
        // The count is tested before it drops: with an allowance of 2 the first two requests see 2
        // and 1 and succeed, the third sees 0 and gets null. It keeps falling below zero after
        // that, so requests go on failing until a test sets m_Left again.
        return m_Left-- > 0 ? Heap()->Alloc(size, options) : nullptr;
    }
    // Freeing does not give allowance back; m_Left counts requests made, not blocks held.
    void Free(void* block, u32 size) override { Heap()->Free(block, size); }
    // The counter is only kept, never acted on: these objects live on the stack, so reaching zero
    // must not delete them. Tests read m_Refs afterwards and expect 0, which shows that each
    // reference taken was released.
    int AddRef() override { return ++m_Refs; }
    int Release() override { return --m_Refs; }
    int m_Left;
    int m_Refs = 0;
};

TEST(RuntimeContainers, TheHashTableGrowsShadowsAndRemovesTheNewestEntry)
{
    HashTableByValue<u32, int> table(3, true, Heap(), "test");
    for (u32 key = 0; key < 6; ++key)
        ASSERT_EQ(table.Add(key, static_cast<int>(key)), 0);
    // Six entries still share 3 bins. Growth is decided on the add that follows, which takes the
    // bins from 3 to 7 and has to place the six older entries again.
    EXPECT_EQ(table.NumBins(), 3u);
    ASSERT_EQ(table.Add(6, 6), 0);
    EXPECT_EQ(table.NumBins(), 7u) << "the 7th entry grows the bins first";
    for (u32 key = 0; key < 7; ++key)
        EXPECT_EQ(*table.Lookup(key), static_cast<int>(key)) << key;

    // A second add under a key is no error and replaces nothing: it returns 0 and both entries
    // stay in the table, the newer one found first.
    ASSERT_EQ(table.Add(5, 50), 0);
    EXPECT_EQ(*table.Lookup(5), 50) << "the newer entry shadows";
    EXPECT_EQ(table.Remove(5), 0);
    EXPECT_EQ(*table.Lookup(5), 5) << "the older one is found again";
    // Remove answers 0 when it took an entry and 1 when the key is absent. Add answers 0 on
    // success and -1 when it has no storage.
    EXPECT_EQ(table.Remove(99), 1);
    table.Clear();
    EXPECT_EQ(table.Lookup(1), nullptr);
    EXPECT_EQ(table.Add(1, 1), 0) << "usable after clearing";

    // Entries of one key keep their order when the bins grow.
    HashTableByValue<u32, int> shadowed(3, true, Heap(), "test");
    // Two entries under key 1 plus keys 2 to 6 make seven, so the last add of the loop grows the
    // bins. If the move to the new bins reversed the order within a key, 10 would come to shadow
    // 11 and the look-up below would show it.
    ASSERT_EQ(shadowed.Add(1, 10), 0);
    ASSERT_EQ(shadowed.Add(1, 11), 0);
    for (u32 key = 2; key < 7; ++key)
        ASSERT_EQ(shadowed.Add(key, 0), 0);
    ASSERT_EQ(shadowed.NumBins(), 7u);
    EXPECT_EQ(*shadowed.Lookup(1), 11) << "the newer entry still shadows";
    EXPECT_EQ(shadowed.Remove(1), 0);
    EXPECT_EQ(*shadowed.Lookup(1), 10) << "the newer one was taken";

    // Entries come 20 to a block: the 21st needs a second block.
    RationedAllocator rationed(2);
    // The allowance of 2 pays for the bin array and the first block of 20 entries. The allocator
    // is declared before the table so that it still exists when the table's destructor gives its
    // memory back.
    HashTableByValue<u32, int> small(503, false, &rationed, "test");
    for (u32 key = 0; key < 20; ++key)
        ASSERT_EQ(small.Add(key, 1), 0);
    EXPECT_EQ(small.Add(20, 1), -1) << "no block to be had";
    // The refused add must leave the count at 20, with no half-made entry counted.
    EXPECT_EQ(small.NumEntries(), 20u);
}

TEST(RuntimeContainers, TheAvlMapBalancesAndReplacesEqualKeys)
{
    AvlMap map(Heap(), "test");
    // Ascending keys lean the tree to the right; inserting 3 forces a single rotation that lifts 2
    // to the root with 1 and 3 below it.
    for (int key : {1, 2, 3})
        ASSERT_TRUE(map.Insert(key, key * 10));
    ASSERT_NE(map.Root(), nullptr);
    EXPECT_EQ(map.Root()->key, 2);
    EXPECT_EQ(map.Root()->pLeft->key, 1);
    EXPECT_EQ(map.Root()->pRight->key, 3);
    // A rotation has to rewrite the parent links as well as the child links, so one of them is
    // checked too.
    EXPECT_EQ(map.Root()->pLeft->pParent, map.Root());
    // Unlike the hash table above, the map keeps one node per key: inserting 3 again overwrites 30
    // with 99 and the count stays 3.
    ASSERT_TRUE(map.Insert(3, 99));
    EXPECT_EQ(map.Count(), 3u);
    EXPECT_EQ(map.Find(3)->value, 99);
    // A double rotation: 10, 5 then 7 puts 7 on top.
    AvlMap inner(Heap(), "test");
    for (int key : {10, 5, 7})
        ASSERT_TRUE(inner.Insert(key, 0));
    EXPECT_EQ(inner.Root()->key, 7);
    // A thousand ascending keys are the worst case for an unbalanced tree, which would become a
    // chain about a thousand nodes deep.
    for (int key = 100; key < 1100; ++key)
        ASSERT_TRUE(inner.Insert(key, key));
    // The bound is exact for an AVL tree: height 15 needs at least 1596 nodes, and this map holds
    // 3 + 1000 = 1003, so 14 is the most it can reach.
    EXPECT_LE(inner.Root()->iHeight, 14) << "stays balanced";
    EXPECT_EQ(inner.Find(777)->value, 777);
    EXPECT_EQ(inner.Find(6), nullptr);
    inner.Clear();
    EXPECT_EQ(inner.Count(), 0u);
}

TEST(RuntimeContainers, ArraysGrowByDoublingOrExactlyAndLeaveACallersBuffer)
{
    ManagedArray<f32> grown(Heap(), "test");
    std::vector<u32> capacities;
    for (int i = 0; i < 4; ++i)
    {
        grown.Add(static_cast<f32>(i));
        capacities.push_back(grown.Capacity());
    }
    // Capacity starts at 1 and doubles when an add finds the array full: 1, 2, 4, and the fourth
    // element still fits. The fifth, added next, takes it to 8.
    EXPECT_EQ(capacities, (std::vector<u32>{1, 2, 4, 4}));
    grown.Add(4.0f);
    EXPECT_EQ(grown.Capacity(), 8u);
    // Five elements plus five make 10. Doubling from 8 would have given 16, so a capacity of 10
    // tells the two growth rules apart.
    grown.Append(9.0f, 5);
    EXPECT_EQ(grown.Capacity(), 10u) << "appending reserves exactly";
    EXPECT_EQ(grown[9], 9.0f);

    f32 buffer[4] = {};
    // The array starts out on the caller's buffer, which must outlive it for as long as Owned() is
    // false.
    ManagedArray<f32> stack(4, buffer, Heap(), "test");
    stack.Append(1.0f, 4);
    EXPECT_EQ(stack.Data(), buffer);
    EXPECT_FALSE(stack.Owned());
    // The buffer is full after four elements, so the fifth makes the array allocate and carry its
    // contents over. Index 3 is read below to prove that the old elements came along.
    stack.Add(2.0f);
    EXPECT_NE(stack.Data(), buffer) << "moved to storage of its own";
    EXPECT_TRUE(stack.Owned());
    EXPECT_EQ(stack[3], 1.0f);
    EXPECT_EQ(stack[4], 2.0f);

    RationedAllocator none(0);
    ManagedArray<f32> starved(&none, "test");
    // Add reports nothing here when it cannot get storage; the unchanged size is how a caller can
    // tell that the element was dropped.
    starved.Add(1.0f);
    EXPECT_EQ(starved.Size(), 0u) << "nothing added without storage";
}

TEST(RuntimeContainers, TheTransitionBlockPoolMovesOnlyWhileEmpty)
{
    // The pool is a global shared by the whole process, so this test relies on no other code
    // having an entry out when it runs.
    void* entry = Jx::KZV::g_TransitionBlockPool.New();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(Jx::KZV::g_TransitionBlockPool.Rebind(Heap())) << "an entry is out";
    Jx::KZV::g_TransitionBlockPool.Free(entry);
    // Giving back the last entry is enough for the pool to accept an allocator again, even the one
    // it was just refused.
    EXPECT_TRUE(Jx::KZV::g_TransitionBlockPool.Rebind(Heap()));
}

// Keeps each image in memory for as long as the character made from it is in use: Load stores the
// block before handing it to the runtime, and TearDown releases the characters before the blocks
// are destroyed with the fixture.
class Characters : public ::testing::Test
{
protected:
    // Runs once per suite, and again for the Views suite that derives from this fixture, so
    // Initialise has to accept being called more than once in a process.
    static void SetUpTestSuite() { Jx::KZV::Initialise(nullptr); }
    void TearDown() override
    {
        // Blocks whose load was refused, or whose takes a test has already released, are in the
        // list too. Releasing such a block has no effect, so no record of which loads succeeded is
        // needed.
        for (const auto& block : m_Blocks)
            Jx::KZV::Character_ReleaseLoadedAsset(block->data());
    }
    ChrCntl_ChrInfo_s* Load(const std::vector<u8>& bytes)
    {
        // Held by pointer, so a block stays at its address when a later load makes the vector
        // grow. The most recent load is always m_Blocks.back(), which some tests use to reach the
        // raw block.
        m_Blocks.push_back(std::make_unique<ConsoleBlock>(bytes));
        return Jx::KZV::Character_FromLoadedAsset(m_Blocks.back()->data(), m_Blocks.back()->size());
    }
    std::vector<std::unique_ptr<ConsoleBlock>> m_Blocks;
};

TEST_F(Characters, OnlyVersions25And26AreTaken)
{
    for (s32 version : {24, 25, 26, 27, 0})
    {
        CharacterImageWriter w = Walker();
        w.version = version;
        const bool taken = Load(w.Build()) != nullptr;
        EXPECT_EQ(taken, version == 25 || version == 26) << version;
    }
}

TEST_F(Characters, HookUpRelocatesOnceAndTheSameBlockGivesTheSameCharacter)
{
    const std::vector<u8> bytes = Walker().Build();
    ConsoleBlock block(bytes);
    // The image begins 16 bytes into the block, after a header, hence the size less 16. Offsets
    // inside the image therefore need 16 added when they are applied to the raw file bytes.
    Bytes::ConsoleImage image(block.image(), block.size() - 16);
    ASSERT_TRUE(Character_HookUpPointers(image));
    u32 skeletons = 0;
    // The word at image offset 28 held an offset from the image's start. After the hook-up it
    // holds base plus that offset, while the untouched copy in bytes still has the original to
    // compare with.
    ASSERT_TRUE(Bytes::be32(image.bytes(), 28, skeletons));
    EXPECT_EQ(skeletons, image.base() + Bytes::LoadBE32(bytes.data() + 16 + 28)) << "offset became address";
    const std::vector<u8> once(image.bytes().begin(), image.bytes().end());
    // A hook-up that did not notice its earlier run would add the base to every pointer a second
    // time.
    ASSERT_TRUE(Character_HookUpPointers(image));
    EXPECT_TRUE(std::equal(once.begin(), once.end(), image.bytes().begin()))
        << "a second hook-up changes nothing";

    ChrCntl_ChrInfo_s* chr = Load(bytes);
    ASSERT_NE(chr, nullptr);
    // Taking the same block again answers the existing character and counts as a second take, so
    // two releases are needed before it is forgotten.
    EXPECT_EQ(Jx::KZV::Character_FromLoadedAsset(m_Blocks.back()->data(), m_Blocks.back()->size()), chr);
    const u32 count = Jx::KZV::LoadedCharacterCount();
    Jx::KZV::Character_ReleaseLoadedAsset(m_Blocks.back()->data());
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), count) << "the first take is still held";
    Jx::KZV::Character_ReleaseLoadedAsset(m_Blocks.back()->data());
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), count - 1) << "the last take's release forgets it";
    // A third release must not take the count down again, since that would charge it to some other
    // character. TearDown depends on this when it releases the block once more.
    Jx::KZV::Character_ReleaseLoadedAsset(m_Blocks.back()->data());
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), count - 1) << "nothing is left to give back";
}

// Each damage, written into a hooked-up-ready image, refuses the whole
// image and leaves its bytes as they were.
TEST_F(Characters, ADamagedRelocationTableChangesNothing)
{
    const std::vector<u8> good = Walker().Build();
    // The first word of the image gives the offset of the relocation table, a list of offsets of
    // words to be adjusted that ends with a zero entry.
    const u32 table = Bytes::LoadBE32(good.data() + 16);
    struct Case
    {
        const char* what;
        u32 at;    // image offset written
        u32 value; // big-endian word written there
    };
    const u32 size = static_cast<u32>(good.size() - 16);
    // Most cases overwrite the table's second entry and leave the first one good, so a hook-up
    // that adjusted words while still checking would already have changed the image when it met
    // the damage. The repeated entry matters because its word would have the base added twice.
    const Case cases[] = {
        {"entry outside the image", table + 4, size},
        {"entry naming the table", table + 4, table},
        {"entry listed twice", table + 4, Bytes::LoadBE32(good.data() + 16 + table)},
        {"target outside the image", 28, size + 100},
        {"unaligned entry", table + 4, 29},
        {"table outside the image", 0, size + 8},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> bytes = good;
        Bytes::StoreBE32(bytes.data() + 16 + c.at, c.value);
        ConsoleBlock block(bytes);
        Bytes::ConsoleImage image(block.image(), block.size() - 16);
        EXPECT_FALSE(Character_HookUpPointers(image)) << c.what;
        // Compares the whole block, header included, with the damaged bytes that went in: a
        // refused image must come out untouched.
        EXPECT_EQ(std::memcmp(block.data(), bytes.data(), bytes.size()), 0) << c.what;
    }
    std::vector<u8> unended = good;
    // Cuts the image right after the table's first entry, so the end of the image arrives before
    // any zero entry. The walk has to stop there and refuse, not read on.
    unended.resize(16 + table + 4); // no zero entry
    ConsoleBlock block(unended);
    Bytes::ConsoleImage image(block.image(), block.size() - 16);
    EXPECT_FALSE(Character_HookUpPointers(image));
}

TEST_F(Characters, DamagedRecordsRefuseTheCharacter)
{
    // Applies one edit to an otherwise good character, so that a refusal can only come from that
    // edit.
    const auto build = [](auto edit)
    {
        CharacterImageWriter w = Walker();
        edit(w);
        return w.Build();
    };
    EXPECT_EQ(Load(build([](CharacterImageWriter& w) { w.skeletons[0].bones.resize(131, "b"); })), nullptr)
        << "more bones than a frame holds";
    EXPECT_EQ(Load(build([](CharacterImageWriter& w) { w.blendShapeHashes.assign(65, 1u); })), nullptr);
    // Views also keep the inverse of the scale (2.0 gives 0.5), and zero has none.
    EXPECT_EQ(Load(build([](CharacterImageWriter& w) { w.baseScale = 0.0f; })), nullptr) << "no scale";
    EXPECT_EQ(Load(build([](CharacterImageWriter& w) { w.filters[0].boneCount = 4000; })), nullptr)
        << "a filter's words run out of the image";

    std::vector<u8> counted = Walker().Build();
    // Image offset 24 holds the skeleton count. The writer would keep count and records in step,
    // so the false count is stored in the finished bytes.
    Bytes::StoreBE32(counted.data() + 16 + 24, 50); // fifty skeletons claimed
    EXPECT_EQ(Load(counted), nullptr);
    std::vector<u8> negative = Walker().Build();
    // All bits set reads as -1 in a signed field, so a check against an upper limit alone would
    // let it through.
    Bytes::StoreBE32(negative.data() + 16 + 32, 0xFFFFFFFFu);
    EXPECT_EQ(Load(negative), nullptr);
    std::vector<u8> header = Walker().Build();
    header.resize(16 + 100);
    EXPECT_EQ(Load(header), nullptr) << "shorter than a header";
    // An ordinary host array does not lie in the memory that ConsoleBlock provides, so the load is
    // refused by its address.
    u8 host[200] = {};
    EXPECT_EQ(Jx::KZV::Character_FromLoadedAsset(host, sizeof(host)), nullptr) << "outside console memory";
}

TEST_F(Characters, FilterIdsAnswerTheirLaterIndexAndUnknownIdsNothing)
{
    CharacterImageWriter w = Walker();
    // Id 7 appears at indexes 0 and 2 with different bone counts, 3 and 40, so the count read back
    // below tells which of the two was found.
    w.filters = {{7, 3, {1u}}, {9, 3, {2u}}, {7, 40, {3u, 4u}}};
    w.uvFilters = {{2, 1, {1u}}};
    ChrCntl_ChrInfo_s* chr = Load(w.Build());
    ASSERT_NE(chr, nullptr);
    EXPECT_EQ(Jx::KZV::Character_GetSkeletonFilterIndex(chr, 7), 2);
    EXPECT_EQ(Jx::KZV::Character_GetSkeletonFilterIndex(chr, 9), 1);
    Jx::KZV::SkeletonFilterRef ref;
    ASSERT_TRUE(Jx::KZV::Character_GetSkeletonFilterById(chr, 7, ref));
    EXPECT_EQ(ref.m_ID, 7);
    // The reader walks forward: the first word is skipped, and the second is the bone count, 40
    // for the later filter.
    Bytes::ByteReader filter = ref.m_filter.Get(chr->image);
    (void)filter.be32();
    EXPECT_EQ(filter.bes32(), 40);
    EXPECT_FALSE(Jx::KZV::Character_GetSkeletonFilterById(chr, 8, ref));
    // Three filters have the indexes 0 to 2, so 3 and -1 are the nearest values outside on either
    // side.
    EXPECT_FALSE(Jx::KZV::Character_GetSkeletonFilterByIndex(chr, 3, ref));
    EXPECT_FALSE(Jx::KZV::Character_GetSkeletonFilterByIndex(chr, -1, ref));
    EXPECT_EQ(Jx::KZV::Character_GetAnimatedUVFilterIndex(chr, 2), 0);
    // Skeleton and UV filters have separate id spaces: 7 names a skeleton filter here but no UV
    // filter.
    EXPECT_EQ(Jx::KZV::Character_GetAnimatedUVFilterIndex(chr, 7), -1);
}

TEST_F(Characters, StatesAreFoundByNameInAnyCaseAndTheNewestWins)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    // Made-up addresses that are never followed: this test only stores the nodes and compares
    // them, and removes both before it ends.
    auto* first = reinterpret_cast<ChrCntl_AnimNode_s*>(0x1000);
    auto* second = reinterpret_cast<ChrCntl_AnimNode_s*>(0x2000);
    ASSERT_TRUE(Jx::KZV::Character_AddState(chr, "Idle", first));
    ASSERT_TRUE(Jx::KZV::Character_AddState(chr, "IDLE", second));
    // The id is made from the name without regard to case, so "Idle" and "IDLE" land under one id
    // and the later entry shadows the earlier. A null name gives 0.
    const u32 id = Jx::KZV::Character_MakeStateId("idle");
    EXPECT_EQ(id, Jx::KZV::Character_MakeStateId("Idle"));
    EXPECT_EQ(Jx::KZV::Character_MakeStateId(nullptr), 0u);
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(chr, id), second);
    // The name comes back as the newest entry spelled it, not in a folded form.
    EXPECT_STREQ(Jx::KZV::Character_GetStateName(chr, id), "IDLE");
    Jx::KZV::Character_RemoveState(chr, id);
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(chr, id), first) << "the older one again";
    Jx::KZV::Character_RemoveState(chr, id);
    // Both entries are gone by now, so this third removal shows that an absent id is ignored.
    Jx::KZV::Character_RemoveState(chr, id);
    EXPECT_FALSE(Jx::KZV::Character_IsValidStateId(chr, id));
    EXPECT_EQ(Jx::KZV::Character_GetStateName(chr, id), nullptr);

    // Has a version but never went through initialisation, so it has no state table. Look-up and
    // add must notice that and not follow a null pointer.
    ChrCntl_ChrInfo_s bare;
    bare.version = 25;
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(&bare, 0), nullptr) << "not initialised";
    EXPECT_FALSE(Jx::KZV::Character_AddState(&bare, "Idle", first));
}

TEST_F(Characters, ARunTimeBlockThatCannotBeHadLeavesNoTables)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    // A copy is initialised so that the loaded character keeps its own tables, which TearDown
    // still has to release.
    ChrCntl_ChrInfo_s copy = *chr;
    // Each allowance fails at a later request, so the clean-up is tried with nothing, one block
    // and two blocks already in hand.
    for (int allowed : {0, 1, 2})
    {
        RationedAllocator rationed(allowed);
        EXPECT_FALSE(Jx::KZV::Character_Init(&copy, &rationed)) << allowed;
        EXPECT_EQ(copy.m_nameNodeHash, nullptr);
        EXPECT_EQ(copy.skeletonFilterMap, nullptr);
        EXPECT_EQ(rationed.m_Refs, 0) << "every reference given back";
    }
}

TEST(IndexLookup, FindsTheFirstOfEqualHashesInUnsignedOrder)
{
    std::vector<u8> table;
    for (u32 hash : {3u, 7u, 7u, 9u, 0x80000000u})
    {
        // An entry is five big-endian words, 20 bytes: the hash first, three words these look-ups
        // do not test, and last the index, written here as hash + 100 so that hash 9 must answer
        // 109.
        for (u32 word : {hash, 0u, 0u, 0u, hash + 100})
        {
            table.resize(table.size() + 4);
            Bytes::StoreBE32(table.data() + table.size() - 4, word);
        }
    }
    EXPECT_EQ(ChrCntl_IndexLookup_EntryNumFromID(7, table, 5), 1);
    EXPECT_EQ(ChrCntl_IndexLookup_EntryNumFromID(8, table, 5), -1);
    // As a signed number 0x80000000 is below zero and would belong before 3, so a signed
    // comparison would find the table out of order and could miss the entry.
    EXPECT_EQ(ChrCntl_IndexLookup_EntryNumFromID(0x80000000u, table, 5), 4) << "sorts after small hashes";
    EXPECT_EQ(ChrCntl_IndexLookup_IndexFromHashedName(9, table, 5), 109);
    // The table has 100 bytes, room for 5 entries, so the claimed 50 has to be limited to 5 before
    // the search begins.
    EXPECT_EQ(ChrCntl_IndexLookup_EntryNumFromID(9, table, 50), 3) << "a count beyond the bytes is cut";
    EXPECT_EQ(ChrCntl_IndexLookup_EntryNumFromID(3, table, 0), -1);
    EXPECT_EQ(ChrCntl_IndexLookup_CompareResourceIDs(0xFFFFFFFFu, 1), 1);
    EXPECT_EQ(ChrCntl_IndexLookup_CompareResourceIDs(1, 1), 0);
}

class Views : public Characters
{
protected:
    // Views point at their character, so they are released first and the base class lets go of the
    // characters after that. All three are released, including those a test never set up.
    void TearDown() override
    {
        for (ChrCntl_AnimViewInfo_s& view : m_Views)
            ChrCntl_AnimView_Release(&view);
        Characters::TearDown();
    }
    ChrCntl_AnimViewInfo_s m_Views[3];
};

TEST_F(Views, AFreshViewWaitsInNoStateWithItsSetsAndMatrices)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    ChrCntl_AnimViewInfo_s& view = m_Views[0];
    int parent = 0;
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&view, chr, &parent, nullptr, 0, "Walker.mdl"));
    EXPECT_EQ(view.flags, 0x208u);
    EXPECT_EQ(view.stateId, -1);
    EXPECT_EQ(view.frameNum, 0.0f);
    EXPECT_EQ(view.prevFrameNum, -1.0f);
    EXPECT_EQ(view.numFrames, 1.0f);
    EXPECT_EQ(view.prevStateHeadIndex, 0);
    EXPECT_EQ(view.parentObject, &parent);
    EXPECT_EQ(view.maxBones, 3);
    EXPECT_EQ(view.uniformScale, 2.0f);
    EXPECT_EQ(view.invUniformScale, 0.5f);
    ASSERT_NE(view.boneMatrices, nullptr);
    // Bone 2 is the last of three, so the whole matrix array must have been filled: its bottom row
    // carries no translation and ends in 1.
    EXPECT_EQ(view.boneMatrices[2][3][3], 1.0f);
    EXPECT_EQ(view.boneMatrices[2][3][0], 0.0f);
    ASSERT_NE(view.instVars, nullptr);
    // Merely reading slot 5 grows the set to six zeroed variables, 0 to 5.
    EXPECT_EQ((*view.instVars)[5], 0.0f);
    EXPECT_EQ(view.instVars->Size(), 6u) << "grown to exactly the slot";
    (*view.instVars)[1] = 4.0f;
    view.prevState[0].instVars->Copy(view.instVars);
    EXPECT_EQ((*view.prevState[0].instVars)[1], 4.0f);
    EXPECT_EQ(Jx::KZV::Character_NumBones(&view), 3);
    EXPECT_EQ(ChrCntl_Extensions_BoneIndexFromName(&view, "SPINE"), 1);
    EXPECT_EQ(ChrCntl_Extensions_BoneIndexFromName(&view, "Tail"), -1);
    view.modelIndex = 1;
    EXPECT_EQ(Jx::KZV::Character_NumBones(&view), -1) << "no second model";

    ChrCntl_AnimViewInfo_s& before = m_Views[1];
    // Never set up: it has a character but no skeleton chosen, so both the skeleton and the bone
    // look-up must fail without indexing by -1.
    before.skeletonIndex = -1;
    before.character = chr;
    Jx::KZV::Skeleton skeleton;
    EXPECT_FALSE(ChrCntl_AnimView_GetCurrentSkeleton(&before, skeleton));
    EXPECT_EQ(ChrCntl_Extensions_BoneIndexFromName(&before, "Spine"), -1);
}

TEST_F(Views, ChainedViewsShareOptionBitsAndPlayAtTheirSpeed)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_Views[0], chr, nullptr, nullptr, 0, nullptr));
    ASSERT_TRUE(ChrCntl_AnimView_SetupSecondary(&m_Views[1], &m_Views[0]));
    // Passed the head again, not the last view, yet it has to end up behind m_Views[1].
    ASSERT_TRUE(ChrCntl_AnimView_SetupSecondary(&m_Views[2], &m_Views[0]));
    EXPECT_EQ(m_Views[0].next, &m_Views[1]);
    EXPECT_EQ(m_Views[1].next, &m_Views[2]) << "at the end of the chain";
    // Linking a view that is already in the chain would close it into a loop and no walk along
    // next would end. The head is tried as well as the two that follow it.
    for (ChrCntl_AnimViewInfo_s* again : {&m_Views[0], &m_Views[1], &m_Views[2]})
        ASSERT_FALSE(ChrCntl_AnimView_SetupSecondary(again, &m_Views[0])) << "already in the chain";
    EXPECT_EQ(m_Views[1].next, &m_Views[2]);
    EXPECT_EQ(m_Views[2].next, nullptr) << "the chain is as it was";
    m_Views[0].flags |= 0x8000;
    // Sets the option bits of every view in the chain, replacing the old ones: the head goes from
    // 0x8208 to 0x1208, losing 0x8000, while the 0x208 from set-up is kept.
    ChrCntl_AnimView_SetOptFlags(&m_Views[0], 0x1000);
    for (const ChrCntl_AnimViewInfo_s& view : m_Views)
        EXPECT_EQ(view.flags, 0x1208u);

    struct Speed
    {
        f32 speed;
        f32 fps;
    };
    // The rate is 59.94 times the speed, so 0.5 gives 29.97. A speed of 0 counts as 1, not as a
    // standstill.
    for (const Speed& s :
         {Speed{1.0f, 59.94f}, Speed{0.5f, 29.97f}, Speed{0.0f, 59.94f}, Speed{2.0f, 119.88f}})
    {
        m_Views[0].m_AnimSpeed = s.speed;
        EXPECT_FLOAT_EQ(ChrCntl_GetFPS(&m_Views[0]), s.fps) << s.speed;
    }
}

TEST_F(Views, StateIdsComeFromTheViewsCharacter)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_Views[0], chr, nullptr, nullptr, 0, nullptr));
    // A motion leaf of 10 frames.
    ChrCntl_AnimNode_s leaf;
    leaf.motion.address = 0x80001000u;
    leaf.motion.numFrames = 10;
    ChrCntl_AnimNode_s* tree = &leaf;
    ASSERT_TRUE(Jx::KZV::Character_AddState(chr, "Walk", tree));
    long id = 12;
    // An unknown name returns 0 and leaves id alone, so a caller may preset it and must look at
    // the result before using it.
    EXPECT_EQ(Character_StateIdFromName("Run", &m_Views[0], &id), 0);
    EXPECT_EQ(id, 12) << "untouched";
    EXPECT_EQ(Character_StateIdFromName("WALK", nullptr, &id), 0);
    ASSERT_EQ(Character_StateIdFromName("WALK", &m_Views[0], &id), 1);
    EXPECT_EQ(static_cast<u32>(id), Jx::KZV::Character_MakeStateId("walk"));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_Views[0], id));
    EXPECT_EQ(m_Views[0].animTree, tree);
    EXPECT_FALSE(ChrCntl_Extensions_SetToStateById(&m_Views[0], id + 1));
    // The leaf is a local of this test while the character lives on until TearDown, so its state
    // is removed before the leaf goes.
    Jx::KZV::Character_RemoveState(chr, static_cast<u32>(id));
}

TEST_F(Views, AViewWithoutVariableSetsIsNotReady)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    RationedAllocator none(0);
    Jx::Allocator::IAllocator* const previous = Character_GetAllocator();
    // Replaces the allocator for the whole process. Up to the restore below only EXPECT checks are
    // used, as an ASSERT would return early and leave a dead local object installed.
    Character_SetAllocator(&none);
    EXPECT_EQ(Character_InitAnimViewInfo(&m_Views[0], nullptr, chr), 0);
    EXPECT_EQ(m_Views[0].boneMods, nullptr) << "no bone modifiers either";
    EXPECT_EQ(m_Views[0].instVars, nullptr);
    Character_SetAllocator(previous);
    EXPECT_EQ(none.m_Refs, 0);
}

TEST_F(Views, AFailedSetUpLeavesNeitherTheRegistryNorTheChainChanged)
{
    ChrCntl_ChrInfo_s* chr = Load(Walker().Build());
    ASSERT_NE(chr, nullptr);
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_Views[0], chr, nullptr, nullptr, 0, nullptr));
    Jx::Allocator::IAllocator* const previous = Character_GetAllocator();
    // The variable sets and bone modifiers are had; the bone matrices are not.
    RationedAllocator rationed(2);
    Character_SetAllocator(&rationed);
    EXPECT_FALSE(ChrCntl_AnimView_Setup(&m_Views[1], chr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(m_Views[1].instVars, nullptr) << "given back";
    EXPECT_EQ(m_Views[1].boneMods, nullptr) << "given back";
    // Renews the allowance, so the secondary set-up runs out at the same point as the plain one
    // did.
    rationed.m_Left = 2;
    EXPECT_FALSE(ChrCntl_AnimView_SetupSecondary(&m_Views[2], &m_Views[0]));
    Character_SetAllocator(previous);
    EXPECT_EQ(m_Views[0].next, nullptr) << "the failed view is not chained";

    // An unload reaches the listed views only: the failed ones keep what
    // their memory holds, the set-up view lets go of the tree.
    ChrCntl_AnimNode_s leaf;
    ChrCntl_AnimNode_s* const trees[] = {&leaf};
    // Points all three views at the same node. Only a view that ForgetRecords can reach gets its
    // pointer cleared, which shows which views are listed.
    for (ChrCntl_AnimViewInfo_s& view : m_Views)
        view.animTree = &leaf;
    ChrCntl_AnimView_ForgetRecords(trees, {});
    EXPECT_EQ(m_Views[0].animTree, nullptr);
    EXPECT_EQ(m_Views[1].animTree, &leaf);
    EXPECT_EQ(m_Views[2].animTree, &leaf);
    EXPECT_EQ(rationed.m_Refs, 0);
}

} // namespace
