// Motion banks (hook-up, reading, registration with characters) and frames
// built from their motions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/Events.h"
#include "charanim/src/FrameBuilder.h"
#include "charanim/src/FrameConstruction.h"
#include "charanim/src/GameMovement.h"
#include "charanim/src/HighLevel/AnimFrameCache.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "charanim/src/Lookup.h"
#include "charanim/src/MotionBank.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/MotionBankWriter.h"
#include "tests/charanim/src/Ska/SkaWriter.h"
#include "tests/charanim/src/Tricky/ChannelWriter.h"

namespace
{

using namespace CharacterTest;

Jx::Allocator::IAllocator* Allocator()
{
    return KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
}

// A loaded bank: its block and the runtime's record (null when refused).
struct LoadedBank
{
    explicit LoadedBank(MotionBankWriter& w) : block(w.Build())
    {
        bank = Jx::KZV::MotionBank_Load(block.image(), block.size() - 16, Allocator());
    }
    ~LoadedBank() { Jx::KZV::MotionBank_Free(bank); }
    ConsoleBlock block;
    ChrCntl_MotionBankHeader_s* bank = nullptr;
};

MotionBankWriter TwoStates()
{
    MotionBankWriter w;
    w.states = {{"Idle"}, {"Walk"}};
    w.motions = {MotionLayout{1, 0, -1, 7, 10, 0, 3, UncompressedData(10, 4)},
                 MotionLayout{2, 1, -1, 7, 10, 0, 3, UncompressedData(10, 4)}};
    return w;
}

TEST(MotionBankHookUp, RelocatesOnceAndRefusesAWordPastTheEnd)
{
    // Header word 0: the table at 16. Word 8 holds offset 4.
    struct Case
    {
        const char* name;
        u32 entry;
        int result;
        u32 word8;
    };
    const Case cases[] = {
        {"empty table", 0, 1, 4},
        {"one pointer", 8, 1, 0}, // the address of offset 4, checked below
        {"straddles the end", 22, 0, 4},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> bytes(16 + 24, 0);
        u8* image = bytes.data() + 16;
        Bytes::StoreBE32(image + 0, 16);
        Bytes::StoreBE32(image + 8, 4);
        Bytes::StoreBE32(image + 16, c.entry);
        ConsoleBlock block(bytes);
        u8* in = block.image();
        const std::vector<u8> before(in, in + 24);
        EXPECT_EQ(ChrCntl_Motion_HookUpBankPointers(in, 24), c.result) << c.name;
        if (c.result == 0)
        {
            EXPECT_EQ(0, std::memcmp(in, before.data(), 24)) << c.name;
            continue;
        }
        const u32 base = OSHostToConsole(in);
        const u32 expected = c.entry == 0 ? 4 : base + 4;
        EXPECT_EQ(Bytes::LoadBE32(in + 8), expected) << c.name;
        // A second hook-up changes nothing.
        EXPECT_EQ(ChrCntl_Motion_HookUpBankPointers(in, 24), 1) << c.name;
        EXPECT_EQ(Bytes::LoadBE32(in + 8), expected) << c.name;
    }
}

TEST(MotionBanks, ReadStatesAndMotionsWhereTheyLie)
{
    MotionBankWriter w = TwoStates();
    w.motions[1].events = {{3, "Step"}, {7, "Step"}};
    LoadedBank l(w);
    ASSERT_NE(l.bank, nullptr);
    EXPECT_EQ(l.bank->sourceCharNameId, 0xB0u);
    EXPECT_EQ(l.bank->chrInfoNameID[0], 0x77u);
    ASSERT_EQ(l.bank->numStates, 2);
    EXPECT_STREQ(l.bank->stateRefs[1].stateName, "Walk");
    ASSERT_NE(l.bank->stateRefs[0].stateTree, nullptr);
    EXPECT_EQ(l.bank->stateRefs[0].stateTree->animFnIndex, 0x80) << "an empty state, decoded";
    ASSERT_EQ(l.bank->numMotions, 2);
    const ChrCntl_MotionRef_s& walk = l.bank->motionRefs[1];
    EXPECT_EQ(walk.id, 2);
    EXPECT_EQ(walk.isLooping, 1);
    EXPECT_EQ(walk.skeletonFilterId, 7);
    EXPECT_EQ(walk.numEvents, 2);
    EXPECT_EQ(ChrCntl_Motion_NumDataFrames(&walk), 10.0f);
    EXPECT_EQ(walk.motion.compressedData, 0u); // until registered
    EXPECT_EQ(walk.address, OSHostToConsole(l.block.image()) + w.MotionOffsets()[1]);
    EXPECT_EQ(Jx::KZV::MotionBank_FindMotion(l.bank, walk.address), &walk);
}

// However many states a bank has, it decodes at most kMaxBankDecodes trees
// and rules: the trees past that have none.
TEST(MotionBanks, TreesPastTheBanksBudgetAreLeftOut)
{
    MotionBankWriter w;
    const std::size_t states = Jx::KZV::kMaxBankDecodes + 1;
    for (std::size_t i = 0; i < states; ++i)
        w.states.push_back({"s" + std::to_string(i)});
    w.rules = {RuleLayout{}};
    LoadedBank l(w);
    ASSERT_NE(l.bank, nullptr);
    EXPECT_NE(l.bank->stateRefs[states - 2].stateTree, nullptr);
    EXPECT_EQ(l.bank->stateRefs[states - 1].stateTree, nullptr);
    EXPECT_EQ(l.bank->numRules, 0) << "the rule is past the budget too";
}

// A bank's decoding budget counts the records its trees went through, kept or
// refused: a tree of 32 nodes sharing one node of 127 leaves goes one record
// past what a tree may have, so three of them leave room for the state after
// them and four do not.
TEST(MotionBanks, RefusedTreesSpendTheBanksBudgetToo)
{
    constexpr u32 kInner = 12 + 4 * 32;
    constexpr u32 kLeaf = kInner + 12 + 4 * 127;
    StateLayout wide{"", std::vector<u8>(kLeaf + 12, 0)};
    wide.tree[0] = 2;
    wide.tree[1] = 32;
    wide.tree[kInner] = 2;
    wide.tree[kInner + 1] = 127;
    for (u32 i = 0; i < 32; ++i)
        wide.links.emplace_back(12 + 4 * i, kInner);
    for (u32 i = 0; i < 127; ++i)
        wide.links.emplace_back(kInner + 12 + 4 * i, kLeaf);
    for (const s32 refused : {3, 4})
    {
        SCOPED_TRACE(refused);
        MotionBankWriter w;
        for (s32 i = 0; i < refused; ++i)
        {
            wide.name = "wide" + std::to_string(i);
            w.states.push_back(wide);
        }
        w.states.push_back({"after"});
        LoadedBank l(w);
        ASSERT_NE(l.bank, nullptr);
        for (s32 i = 0; i < refused; ++i)
            EXPECT_EQ(l.bank->stateRefs[i].stateTree, nullptr) << "one record too many";
        EXPECT_EQ(l.bank->stateRefs[refused].stateTree != nullptr, refused == 3);
    }
}

TEST(MotionBanks, DamagedBanksAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<u8>& asset, const MotionBankWriter& w);
    };
    const Case cases[] = {
        {"version 10",
         [](std::vector<u8>& a, const MotionBankWriter&) { Bytes::StoreBE32(a.data() + 20, 10); }},
        {"negative motion count", [](std::vector<u8>& a, const MotionBankWriter&)
         { Bytes::StoreBE32(a.data() + 16 + 44, 0xFFFFFFFFu); }},
        {"motions past the image",
         [](std::vector<u8>& a, const MotionBankWriter&) { Bytes::StoreBE32(a.data() + 16 + 44, 100000); }},
        {"unaligned motion record",
         [](std::vector<u8>& a, const MotionBankWriter& w)
         {
             // Point the motion array's first entry 4 bytes on (its table entry is relocated later).
             const u32 array = Bytes::LoadBE32(a.data() + 16 + 48);
             Bytes::StoreBE32(a.data() + 16 + array, w.MotionOffsets()[0] + 4);
         }},
        {"events past the image", [](std::vector<u8>& a, const MotionBankWriter& w)
         { Bytes::StoreBE32(a.data() + 16 + w.MotionOffsets()[0] + 44, 100000); }},
        {"relocation outside", [](std::vector<u8>& a, const MotionBankWriter&)
         { Bytes::StoreBE32(a.data() + 16 + Bytes::LoadBE32(a.data() + 16), 0x7FFFFFF0u); }},
        {"motion records past 32 bits",
         [](std::vector<u8>& a, const MotionBankWriter&)
         {
             // Enough pointer entries lie in the image for a count whose host
             // records would wrap a 32-bit size round to a small block.
             constexpr u32 kMotions = static_cast<u32>((u64{1} << 32) / sizeof(ChrCntl_MotionRef_s) + 1);
             constexpr u32 kTable = 68 + 4 * kMotions;
             a.assign(16 + kTable + 8, 0);
             u8* image = a.data() + 16;
             Bytes::StoreBE32(image, kTable);
             Bytes::StoreBE32(image + 4, 11);
             Bytes::StoreBE32(image + 44, kMotions);
             Bytes::StoreBE32(image + 48, 68);
             Bytes::StoreBE32(image + kTable, 48);
         }},
    };
    for (const Case& c : cases)
    {
        MotionBankWriter w = TwoStates();
        std::vector<u8> asset = w.Build();
        c.damage(asset, w);
        ConsoleBlock block(asset);
        EXPECT_EQ(Jx::KZV::MotionBank_Load(block.image(), block.size() - 16, Allocator()), nullptr) << c.name;
    }
}

class Registration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Jx::KZV::Initialise(nullptr);
        CharacterImageWriter w = Walker();
        m_Asset = w.Build();
        for (auto& block : m_Blocks)
        {
            block = std::make_unique<ConsoleBlock>(m_Asset);
            m_Chrs.push_back(Jx::KZV::Character_FromLoadedAsset(block->data(), block->size()));
            ASSERT_NE(m_Chrs.back(), nullptr);
        }
    }
    void TearDown() override
    {
        for (auto& block : m_Blocks)
            Jx::KZV::Character_ReleaseLoadedAsset(block->data());
    }
    std::vector<u8> m_Asset;
    std::unique_ptr<ConsoleBlock> m_Blocks[2];
    std::vector<ChrCntl_ChrInfo_s*> m_Chrs;
};

TEST_F(Registration, TheLastBankRegisteredWinsUntilItGoes)
{
    MotionBankWriter first = TwoStates();
    MotionBankWriter second;
    second.states = {{"walk", {0x48, 0, 0, 0}}};
    LoadedBank a(first);
    LoadedBank b(second);
    ASSERT_NE(a.bank, nullptr);
    ASSERT_NE(b.bank, nullptr);
    ChrCntl_ChrInfo_s* chr = m_Chrs[0];
    const u32 walk = Jx::KZV::Character_MakeStateId("WALK");
    ASSERT_TRUE(Character_RegisterMotionBank(a.bank, chr));
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(chr, walk), a.bank->stateRefs[1].stateTree);
    ASSERT_TRUE(Character_RegisterMotionBank(b.bank, chr));
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(chr, walk), b.bank->stateRefs[0].stateTree);
    Character_UnregisterMotionBank(b.bank, chr);
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(chr, walk), a.bank->stateRefs[1].stateTree);
    Character_UnregisterMotionBank(a.bank, chr);
    EXPECT_FALSE(Jx::KZV::Character_IsValidStateId(chr, walk));
    EXPECT_FALSE(Jx::KZV::Character_IsValidStateId(chr, Jx::KZV::Character_MakeStateId("Idle")));
    // The first bank going first takes out only its own "Walk".
    ASSERT_TRUE(Character_RegisterMotionBank(a.bank, chr));
    ASSERT_TRUE(Character_RegisterMotionBank(b.bank, chr));
    Character_UnregisterMotionBank(a.bank, chr);
    EXPECT_EQ(Jx::KZV::Character_GetStateNode(chr, walk), b.bank->stateRefs[0].stateTree);
    Character_UnregisterMotionBank(b.bank, chr);
    EXPECT_FALSE(Jx::KZV::Character_IsValidStateId(chr, walk));
}

TEST_F(Registration, ABankSharedByTwoCharactersIsResolvedOnce)
{
    MotionBankWriter w = TwoStates();
    LoadedBank l(w);
    ASSERT_NE(l.bank, nullptr);
    ASSERT_TRUE(Character_RegisterMotionBank(l.bank, m_Chrs[0]));
    const ChrCntl_MotionRef_s& idle = l.bank->motionRefs[0];
    EXPECT_EQ(idle.motion.compressedData, idle.address + 64);
    EXPECT_EQ(idle.motion.data.data(), l.block.image() + w.MotionOffsets()[0] + 64);
    EXPECT_EQ(Character_RegisterCompressedData(&l.bank->motionRefs[0]), 0);
    // The second character gets the states; the data stays as it was.
    ASSERT_TRUE(Character_RegisterMotionBank(l.bank, m_Chrs[1]));
    EXPECT_TRUE(Jx::KZV::Character_IsValidStateId(m_Chrs[1], Jx::KZV::Character_MakeStateId("Idle")));
    EXPECT_EQ(idle.motion.compressedData, idle.address + 64);
    // Unregistering clears every motion's data; a second time finds none.
    Character_UnregisterMotionBank(l.bank, m_Chrs[1]);
    EXPECT_EQ(l.bank->motionRefs[1].motion.compressedData, 0u);
    EXPECT_EQ(Character_UnregisterCompressedData(&l.bank->motionRefs[0]), 0);
    EXPECT_TRUE(Jx::KZV::Character_IsValidStateId(m_Chrs[0], Jx::KZV::Character_MakeStateId("Idle")));
    EXPECT_FALSE(Jx::KZV::Character_IsValidStateId(m_Chrs[1], Jx::KZV::Character_MakeStateId("Idle")));
}

// A character of four bones in one chain, each in its own frame slot for
// model 0; model 1 puts bones 2 and 3 in slots 5 and 6. Filter 7 has slots
// 0-3, filter 8 slots 0, 2 and 3. Model 0 has two locators, the second on
// bone 1 at (1, 2, 3).
class Frames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Jx::KZV::Initialise(nullptr);
        CharacterImageWriter w;
        w.skeletons.push_back(
            SkeletonLayout{0x51u, {"Root", "Spine", "Head", "Hand"}, {{0, 1, 2, 3, 4}, {0, 1, 5, 6, 4}}});
        w.filters = {FilterLayout{7, 4, {0xFu}}, FilterLayout{8, 4, {0xDu}}};
        w.locators = {{LocatorLayout{"Tip"}, LocatorLayout{"Muzzle", {0, 0, 0, 1}, {1, 2, 3}, 1}}, {}};
        m_Block = std::make_unique<ConsoleBlock>(w.Build());
        m_Chr = Jx::KZV::Character_FromLoadedAsset(m_Block->data(), m_Block->size());
        ASSERT_NE(m_Chr, nullptr);
        ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_View, m_Chr, nullptr, nullptr, 0, nullptr));
        ASSERT_TRUE(ChrCntl_AnimView_GetCurrentSkeleton(&m_View, m_Skeleton));
        ASSERT_TRUE(Jx::KZV::Character_GetSkeletonFilterByIndex(m_Chr, 0, m_Filter));
        ASSERT_TRUE(Jx::KZV::Character_GetSkeletonFilterByIndex(m_Chr, 1, m_Filter8));
        Jx::KZV::AnimFrameCache::GetSingleton()->ClearCache();
        // Frames other tests kept go back to the pool.
        gpAnimFrameBlendStack->Reset();
        // Another test's own filter cache may have gone with the runtime's
        // published one.
        static std::unique_ptr<Jx::KZV::SkeletonFilterCache> s_FilterCache;
        if (Jx::KZV::SkeletonFilterCache::GetSingleton() == nullptr)
            s_FilterCache = std::make_unique<Jx::KZV::SkeletonFilterCache>(Allocator());
    }
    void TearDown() override
    {
        gpAnimFrameBlendStack->Reset();
        ChrCntl_AnimView_Release(&m_View);
        Jx::KZV::Character_ReleaseLoadedAsset(m_Block->data());
    }
    // The bank's motions, registered.
    void Load(MotionBankWriter& w)
    {
        m_Bank = std::make_unique<LoadedBank>(w);
        ASSERT_NE(m_Bank->bank, nullptr);
        ASSERT_TRUE(Character_RegisterMotionBank(m_Bank->bank, m_Chr));
    }
    ChrCntl_AnimFrameRef* Construct(s32 motion, f32 frame, Jx::KZV::SkeletonFilterRef* filter = nullptr)
    {
        return ChrCntl_AnimFrame_ConstructFrame(&m_View, &m_Bank->bank->motionRefs[motion],
                                                filter != nullptr ? filter : &m_Filter, &m_Skeleton, frame,
                                                nullptr);
    }
    // The same with the view's own filter of the four bones (one word of bits).
    ChrCntl_AnimFrameRef* ConstructWithOwnFilter(u32 word, s32 motion, f32 frame)
    {
        u32 words[1] = {word};
        const Jx::KZV::SkeletonFilter own(words, 4);
        const Jx::KZV::SkeletonFilter* list[] = {&own};
        Jx::KZV::DynamicSkeletonFilterRef dyn{0, 1, list, nullptr};
        m_View.dynSkelFilt = &dyn;
        ChrCntl_AnimFrameRef* ref = Construct(motion, frame);
        m_View.dynSkelFilt = nullptr;
        return ref;
    }
    std::unique_ptr<ConsoleBlock> m_Block;
    std::unique_ptr<LoadedBank> m_Bank;
    ChrCntl_ChrInfo_s* m_Chr = nullptr;
    ChrCntl_AnimViewInfo_s m_View;
    Jx::KZV::Skeleton m_Skeleton;
    Jx::KZV::SkeletonFilterRef m_Filter;
    Jx::KZV::SkeletonFilterRef m_Filter8;
};

void ExpectBone(const ChrCntl_Transform& t, f32 frame, f32 bone)
{
    EXPECT_EQ(t.rotation[0], frame);
    EXPECT_EQ(t.rotation[1], bone);
    EXPECT_EQ(t.rotation[3], 1.0f);
    EXPECT_EQ(t.translation[0], 10 * frame + bone);
    EXPECT_EQ(t.translation[3], 1.0f);
}

void ExpectIdentity(const ChrCntl_Transform& t)
{
    ChrCntl_Transform identity;
    identity.SetIdentity();
    EXPECT_EQ(0, std::memcmp(&t, &identity, sizeof t));
}

TEST_F(Frames, FrameNumbersStopOrWrapAtTheMotionsEnd)
{
    MotionBankWriter w = TwoStates();
    Load(w);
    struct Case
    {
        s32 motion;
        f32 asked;
        f32 frame;
    };
    // Motion 0 stops at its last frame, motion 1 loops over 9 frames.
    const Case cases[] = {{0, 4, 4}, {0, 12, 9}, {1, 12, 3}, {1, 9, 9}, {0, -3, 0}};
    for (const Case& c : cases)
    {
        ChrCntl_AnimFrameRef* ref = Construct(c.motion, c.asked);
        ASSERT_NE(ref, nullptr);
        for (s32 b = 0; b < 4; ++b)
            ExpectBone(ref->frame.transform[b], c.frame, f32(b));
        EXPECT_EQ(ref->sfRef.GetFilter().BoneCount(), 4);
        ChrCntl_AnimFrame_ReleaseFrame(ref);
    }
}

TEST_F(Frames, BonesTheCombinationDropsAreIdentityWithTheirBitsClear)
{
    MotionBankWriter w = TwoStates();
    Load(w);
    // The view's own filter keeps bone 1 out.
    ChrCntl_AnimFrameRef* ref = ConstructWithOwnFilter(0xDu, 0, 2);
    ASSERT_NE(ref, nullptr);
    const Jx::KZV::SkeletonFilter& filter = ref->sfRef.GetFilter();
    EXPECT_FALSE(filter.IsConnected(1));
    ExpectIdentity(ref->frame.transform[1]);
    for (s32 b : {0, 2, 3})
    {
        EXPECT_TRUE(filter.IsConnected(b));
        ExpectBone(ref->frame.transform[b], 2, f32(b));
    }
    EXPECT_FALSE(filter.IsConnected(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT));
}

TEST_F(Frames, ASecondDecodeOfTheSameFrameIsACacheHitAndSelectionsOfOneSizeDoNotMeet)
{
    MotionBankWriter w = TwoStates();
    Load(w);
    Jx::KZV::AnimFrameCache* cache = Jx::KZV::AnimFrameCache::GetSingleton();
    ChrCntl_AnimFrameRef* first = Construct(0, 5);
    ASSERT_NE(first, nullptr);
    const u32 hits = cache->NumCacheHits();
    ChrCntl_AnimFrameRef* second = Construct(0, 5);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache->NumCacheHits(), hits + 1);
    EXPECT_EQ(0, std::memcmp(first->frame.transform, second->frame.transform, 4 * sizeof(ChrCntl_Transform)));
    // Three bones decoded under two selections: bones 1, 2, 3 and bones 0, 2, 3.
    ChrCntl_AnimFrameRef* a = ConstructWithOwnFilter(0xEu, 0, 6);
    ChrCntl_AnimFrameRef* b = Construct(0, 6, &m_Filter8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ExpectIdentity(a->frame.transform[0]);
    ExpectIdentity(b->frame.transform[1]);
    for (s32 bone : {0, 2, 3})
        ExpectBone(b->frame.transform[bone], 6, f32(bone));
    for (s32 bone : {1, 2, 3})
        ExpectBone(a->frame.transform[bone], 6, f32(bone));
}

TEST_F(Frames, ABankLoadedWhereAnUnloadedOneWasPlaysItsOwnFrames)
{
    // Two banks of one layout; the second's bones lie 100 further along x.
    MotionBankWriter first = TwoStates();
    MotionBankWriter second = TwoStates();
    for (MotionLayout& m : second.motions)
    {
        for (u32 record = 0; record < 40; ++record)
        {
            u8* x = m.data.data() + 16 + 40 * record + 16;
            Bytes::StoreBE32(x, Bytes::FloatToBits(Bytes::BitsToFloat(Bytes::LoadBE32(x)) + 100));
        }
    }
    const std::vector<u8> firstBytes = first.Build();
    const std::vector<u8> secondBytes = second.Build();
    ASSERT_EQ(firstBytes.size(), secondBytes.size());
    ConsoleBlock block(firstBytes);
    auto playFrame5 = [&](const std::vector<u8>& bytes)
    {
        std::memcpy(block.data(), bytes.data(), bytes.size());
        ChrCntl_MotionBankHeader_s* bank =
            Jx::KZV::MotionBank_Load(block.image(), block.size() - 16, Allocator());
        EXPECT_NE(bank, nullptr);
        if (bank == nullptr || !Character_RegisterMotionBank(bank, m_Chr))
        {
            Jx::KZV::MotionBank_Free(bank);
            return -1.0f;
        }
        ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_ConstructFrame(&m_View, &bank->motionRefs[0], &m_Filter,
                                                                     &m_Skeleton, 5, nullptr);
        const f32 x = ref != nullptr ? ref->frame.transform[2].translation[0] : -1.0f;
        gpAnimFrameBlendStack->Reset();
        Character_UnregisterMotionBank(bank, m_Chr);
        Jx::KZV::MotionBank_Free(bank);
        return x;
    };
    EXPECT_EQ(playFrame5(firstBytes), 52.0f);
    EXPECT_EQ(playFrame5(secondBytes), 152.0f);
    EXPECT_EQ(playFrame5(firstBytes), 52.0f);

    // A motion's data lies past its record: a record at the image's end keys
    // its frames past the end, and those of a bank ending just before the
    // image are that bank's still.
    Jx::KZV::AnimFrameCache* cache = Jx::KZV::AnimFrameCache::GetSingleton();
    const Bytes::ConsoleImage image(block.image(), block.size() - 16);
    const u32 pastTheEnd = image.base() + image.size() + 8;
    const u32 beforeTheStart = image.base() + 8;
    ChrCntl_AnimFrame* frame = nullptr;
    for (const u32 key : {pastTheEnd, beforeTheStart})
        ASSERT_FALSE(cache->CacheFrame(77, key, 0, 3, &frame));
    Jx::KZV::MotionBank_Free(Jx::KZV::MotionBank_Load(block.image(), block.size() - 16, Allocator()));
    EXPECT_FALSE(cache->CacheFrame(77, pastTheEnd, 0, 3, &frame)) << "a frame of the bank that lay there";
    EXPECT_TRUE(cache->CacheFrame(77, beforeTheStart, 0, 3, &frame)) << "a frame of a bank still there";
}

TEST_F(Frames, ViewsOfAnotherModelOfTheSkeletonGetTheirOwnSelection)
{
    MotionBankWriter w = TwoStates();
    Load(w);
    ChrCntl_AnimFrameRef* model0 = Construct(0, 1);
    ASSERT_NE(model0, nullptr);
    ExpectBone(model0->frame.transform[3], 1, 3);
    m_View.modelIndex = 1;
    ChrCntl_AnimFrameRef* model1 = Construct(0, 1);
    m_View.modelIndex = 0;
    ASSERT_NE(model1, nullptr);
    ExpectBone(model1->frame.transform[1], 1, 1);
    ExpectIdentity(model1->frame.transform[2]);
    ExpectIdentity(model1->frame.transform[3]);
}

TEST_F(Frames, MissingPiecesGiveNoFrame)
{
    MotionBankWriter w = TwoStates();
    Load(w);
    ChrCntl_MotionRef_s* motion = &m_Bank->bank->motionRefs[0];
    EXPECT_EQ(ChrCntl_AnimFrame_ConstructFrame(&m_View, motion, nullptr, &m_Skeleton, 0, nullptr), nullptr);
    EXPECT_EQ(ChrCntl_AnimFrame_ConstructFrame(&m_View, motion, &m_Filter, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(ChrCntl_AnimFrame_ConstructFrame(&m_View, nullptr, &m_Filter, &m_Skeleton, 0, nullptr),
              nullptr);
    Character_UnregisterMotionBank(m_Bank->bank, m_Chr);
    EXPECT_EQ(Construct(0, 0), nullptr);
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 0);
}

TEST_F(Frames, ADamagedStreamLeavesTheBonesItCannotDecodeAsIdentity)
{
    MotionBankWriter w = TwoStates();
    // Frame 9's records of bones 2 and 3 are cut off.
    w.motions[0].data.resize(w.motions[0].data.size() - 80);
    w.motions.resize(1);
    Load(w);
    // The bank's data runs on into its other records, so frame 9 reads them;
    // a frame past the data reads nothing.
    m_Bank->bank->motionRefs[0].motion.data = m_Bank->bank->motionRefs[0].motion.data.first(16 + 40 * 38);
    ChrCntl_AnimFrameRef* ref = Construct(0, 9);
    ASSERT_NE(ref, nullptr);
    ExpectBone(ref->frame.transform[1], 9, 1);
    ExpectIdentity(ref->frame.transform[2]);
    ExpectIdentity(ref->frame.transform[3]);
    ChrCntl_Transform t;
    EXPECT_EQ(
        ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, &m_Bank->bank->motionRefs[0], &m_Filter, 9, 3),
        nullptr);
}

TEST_F(Frames, OneBoneIsTheBoneTheWholeFrameHas)
{
    MotionBankWriter w = TwoStates();
    Load(w);
    ChrCntl_Transform t;
    ChrCntl_MotionRef_s* motion = &m_Bank->bank->motionRefs[0];
    ASSERT_EQ(ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, motion, &m_Filter8, 3, 2), &t);
    ExpectBone(t, 3, 2);
    // Filter 8 does not have bone 1.
    t.rotation[0] = 5;
    ASSERT_EQ(ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, motion, &m_Filter8, 3, 1), &t);
    ExpectIdentity(t);
    EXPECT_EQ(ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, motion, nullptr, 3, 1), nullptr);
}

TEST_F(Frames, AnSkaMotionOfNoFramesExpandsNothingAndRefusedSkaDataGivesNoBone)
{
    SkaTest::EulerImage none = SkaTest::FourBones();
    none.numFrames = 0;
    std::vector<u8> refused = SkaTest::FourBones().Build();
    Bytes::StoreBE32(refused.data() + 48, 0x7FFFFF00u); // a section far past the data
    MotionBankWriter w;
    w.motions = {MotionLayout{5, 0, -1, 7, 1, 0, 0, none.Build()},
                 MotionLayout{6, 0, -1, 7, 1, 0, 0, refused}};
    Load(w);
    ASSERT_FALSE(m_Bank->bank->motionRefs[0].motion.skaRefused);
    ASSERT_TRUE(m_Bank->bank->motionRefs[1].motion.skaRefused);
    ChrCntl_AnimFrameRef* ref = Construct(0, 0);
    ASSERT_NE(ref, nullptr);
    ExpectIdentity(ref->frame.transform[3]);
    ChrCntl_Transform t;
    t.rotation[0] = 5;
    ASSERT_EQ(
        ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, &m_Bank->bank->motionRefs[0], &m_Filter, 0, 3),
        &t);
    ExpectIdentity(t);
    EXPECT_EQ(
        ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, &m_Bank->bank->motionRefs[1], &m_Filter, 0, 3),
        nullptr);
}

// The curve and SKA codecs step over the bones they do not decode, so the
// ones they do decode match a walk over every bone.
TEST_F(Frames, CodecsStepOverBonesTheyDoNotDecode)
{
    // SKA: four bones of every class over two frames. Tricky without scale:
    // constant channels, bone b reading rotation (10 b, 10 b + 1, ...) and
    // translation from 10 b + 4.
    ChannelTest::Stream tricky;
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 7; ++k)
            tricky = ChannelTest::Cat({tricky, ChannelTest::TrickyConst(f32(10 * b + k))});
    MotionBankWriter w;
    w.motions = {MotionLayout{5, 0, -1, 7, 2, 0, 0, SkaTest::FourBones().Build()},
                 MotionLayout{6, 0, -1, 7, 1, 0, 1 | CHRCNTL_ANIMFRAME_FLAG_NO_SCALE, tricky}};
    Load(w);
    for (s32 motion = 0; motion < 2; ++motion)
    {
        ChrCntl_AnimFrameRef* all = Construct(motion, 1);
        ASSERT_NE(all, nullptr);
        // The view's own filter keeps bone 1, which the stream holds, out.
        ChrCntl_AnimFrameRef* some = ConstructWithOwnFilter(0xDu, motion, 1);
        ASSERT_NE(some, nullptr);
        for (s32 b : {0, 2, 3})
        {
            EXPECT_EQ(0, std::memcmp(&all->frame.transform[b].rotation, &some->frame.transform[b].rotation,
                                     7 * sizeof(f32)))
                << motion << " " << b;
        }
        EXPECT_EQ(all->frame.transform[3].translation[0], motion == 0 ? 7.0f : 34.0f);
        ExpectIdentity(some->frame.transform[1]);
        ChrCntl_Transform t;
        ASSERT_NE(ChrCntl_AnimFrame_ConstructBoneTransform(&t, &m_View, &m_Bank->bank->motionRefs[motion],
                                                           &m_Filter, 1, 3),
                  nullptr);
        EXPECT_EQ(0, std::memcmp(&t.rotation, &all->frame.transform[3].rotation, 7 * sizeof(f32))) << motion;
        EXPECT_EQ(t.translation[3], 1.0f);
    }
}

TEST(FrameSlerp, FindsTheDataFramesAroundAFrameNumber)
{
    struct Case
    {
        bool bones;
        f32 frame, animFrames;
        long n;
        f32 scale;
        long left, right;
        f32 factor;
        bool wrapped;
    };
    const Case cases[] = {
        // Past the last data frame bones blend back to the first, root motion extrapolates.
        {true, 29.5f, 30, 30, 1, 29, 0, 0.5f, true},
        {false, 29.5f, 30, 30, 1, 28, 29, 1.5f, false},
        {true, 10.25f, 30, 30, 1, 10, 11, 0.25f, false},
        {false, 10.25f, 30, 30, 1, 10, 11, 0.25f, false},
        // Stretched over twice the data's frames.
        {true, 5, 60, 30, 2, 2, 3, 0.5f, false},
        {true, 58, 60, 30, 2, 29, 0, 0.0f, true},
        {true, 59, 60, 30, 2, 29, 0, 0.5f, true},
        {false, -0.5f, 30, 30, 1, 0, 1, -0.5f, false},
        {true, -0.5f, 30, 30, 1, 0, 1, -0.5f, false},
        {false, 3, 1, 1, 1, 0, 0, 0.0f, false},
        {true, 3, 0, 0, 0, 0, 0, 0.0f, false}, // no data and no scale
    };
    for (const Case& c : cases)
    {
        ChrCntl_FrameSlerp s;
        if (c.bones)
            s.CalcForRegularBones(c.frame, c.animFrames, c.n, c.scale);
        else
            s.CalcForGameMovement(c.frame, c.n, c.scale);
        EXPECT_EQ(s.m_left, c.left) << c.frame << " " << c.bones;
        EXPECT_EQ(s.m_right, c.right) << c.frame << " " << c.bones;
        EXPECT_FLOAT_EQ(s.m_factor, c.factor) << c.frame << " " << c.bones;
        EXPECT_EQ(s.m_wrapped, c.wrapped) << c.frame << " " << c.bones;
    }
}

// Motion 0 moves its root bone 10 along x per data frame; motion 1 has no
// game-movement bone (it names one past the frame's bones).
MotionBankWriter Moving()
{
    MotionBankWriter w;
    MotionLayout moving{1, 0, 0, 7, 30, 0, 3, UncompressedData(30, 4)};
    moving.gameMovementFlags = CHRCNTL_GM_TRANSLATE_X;
    w.motions = {moving, MotionLayout{2, 0, 200, 7, 30, 0, 3, UncompressedData(30, 4)},
                 MotionLayout{3, 0, 0, 7, 30, 0, 3, UncompressedData(30, 4)}};
    return w;
}

TEST_F(Frames, FramesCloseToADataFrameDecodeOnlyThatFrame)
{
    MotionBankWriter w = Moving();
    Load(w);
    Jx::KZV::AnimFrameCache* cache = Jx::KZV::AnimFrameCache::GetSingleton();
    struct Case
    {
        f32 frame;
        u32 decodes;
        f32 bone2x; // bone 2's translation x: 10 f + 2
    };
    const Case cases[] = {{10.03f, 1, 102}, {10.97f, 1, 112}, {10.5f, 2, 107}};
    for (const Case& c : cases)
    {
        cache->ClearCache();
        ChrCntl_FrameBuilder builder(&m_View, &m_Bank->bank->motionRefs[1], &m_Filter, nullptr);
        ChrCntl_AnimFrameRef* ref = builder.ConstructFullAnimationFrame(c.frame, c.frame - 1, 30, 30, 1,
                                                                        CHRCNTL_EVAL_NO_GAME_MOVEMENT);
        ASSERT_NE(ref, nullptr) << c.frame;
        EXPECT_EQ(cache->NumCacheMisses(), c.decodes) << c.frame;
        EXPECT_NEAR(ref->frame.transform[2].translation[0], c.bone2x, 1e-4f) << c.frame;
        gpAnimFrameBlendStack->Reset();
    }
}

TEST_F(Frames, TheStepsRootMotionComesOutOfTheGameMovementBone)
{
    MotionBankWriter w = Moving();
    Load(w);
    ChrCntl_FrameBuilder builder(&m_View, &m_Bank->bank->motionRefs[0], &m_Filter, nullptr);
    ChrCntl_AnimFrameRef* ref = builder.ConstructFullAnimationFrame(5.5f, 4.5f, 30, 30, 1, 0);
    ASSERT_NE(ref, nullptr);
    EXPECT_NEAR(ref->frame.gameMovement.translation[0], 10.0f, 1e-4f);
    EXPECT_NEAR(ref->frame.absoluteGM.translation[0], 45.0f, 1e-4f);
    // The root bone keeps its first frame's x; its frame carries root motion.
    EXPECT_NEAR(ref->frame.transform[0].translation[0], 0.0f, 1e-4f);
    EXPECT_TRUE(ref->sfRef.GetFilter().IsConnected(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT));
    // Past the data root motion extrapolates; the view's scale applies.
    m_View.uniformScale = 2.0f;
    ChrCntl_Transform step;
    step.SetIdentity();
    ASSERT_EQ(builder.ConstructGameMovement(&step, 31, 29, 30, 30, 1, 0), &step);
    m_View.uniformScale = 1.0f;
    EXPECT_NEAR(step.translation[0], 40.0f, 1e-4f);
    // Without a game-movement bone the step is no movement, and no sample is asked for.
    const s32 requests = m_View.m_NumGMCacheRequests;
    ChrCntl_FrameBuilder still(&m_View, &m_Bank->bank->motionRefs[1], &m_Filter, nullptr);
    ChrCntl_AnimFrameRef* frame = still.ConstructGameMovementFrame(5, 4, 30, 30, 1, 0);
    ASSERT_NE(frame, nullptr);
    ExpectIdentity(frame->frame.gameMovement);
    EXPECT_FALSE(frame->sfRef.GetFilter().IsConnected(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT));
    EXPECT_EQ(m_View.m_NumGMCacheRequests, requests);
}

TEST_F(Frames, MotionsTakeOverTheHalfOfTheGameMovementCacheNotServedLast)
{
    MotionBankWriter w = Moving();
    w.motions[1].gameMovementBone = 0;
    Load(w);
    ChrCntl_MotionRef_s* motions = m_Bank->bank->motionRefs;
    auto sample = [&](s32 motion)
    {
        ChrCntl_Transform t;
        t.SetIdentity();
        ChrCntl_FrameBuilder builder(&m_View, &motions[motion], &m_Filter, nullptr);
        return builder.ConstructGameMovement(&t, 3, 2, 30, 30, 1, 0) != nullptr;
    };
    // The first motion takes half 1 (the last served, none, is half 0's owner, none).
    ASSERT_TRUE(sample(1));
    EXPECT_EQ(m_View.m_MotionRef1, &motions[1]);
    ASSERT_TRUE(sample(0));
    EXPECT_EQ(m_View.m_MotionRef0, &motions[0]);
    // Served again: frames 0, 2 and 3 are hits now.
    const s32 hits = m_View.m_NumGMCacheHits;
    ASSERT_TRUE(sample(0));
    EXPECT_EQ(m_View.m_NumGMCacheHits, hits + 3);
    ASSERT_TRUE(sample(1));
    // A third motion takes half 0 from motion 0, then motion 0 takes half 1 from motion 1.
    ASSERT_TRUE(sample(2));
    EXPECT_EQ(m_View.m_MotionRef0, &motions[2]);
    EXPECT_EQ(m_View.m_MotionRef1, &motions[1]);
    ASSERT_TRUE(sample(0));
    EXPECT_EQ(m_View.m_MotionRef1, &motions[0]);
    EXPECT_EQ(m_View.m_LastMotionRef, &motions[0]);

    // Motion 1 takes half 0 and samples more frames than it holds: each step
    // asks for frame 0, then its previous and current frames. The oldest entry
    // goes first, the smaller frame on a tie, and frame 0 never.
    struct Step
    {
        f32 time;
        f32 prev, curr;
        s32 hits;
    };
    const Step steps[] = {
        {1, 8, 9, 0}, // takes the half over: 0, 8, 9
        {2, 2, 3, 1}, // 2 into the free entry; 8 goes for 3 (tied with 9 in age, smaller)
        {3, 2, 4, 2}, // 9, the oldest, goes for 4 although 3 is smaller
        {3, 3, 4, 3}, // 0, 3 and 4 are all still there; everything is now as old
        {3, 9, 2, 1}, // 9 is gone; it takes 2's entry, then 2 takes 3's, never 0's
        {3, 4, 9, 3},
    };
    for (const Step& step : steps)
    {
        m_View.curTime = step.time;
        const s32 before = m_View.m_NumGMCacheHits;
        ChrCntl_Transform t;
        t.SetIdentity();
        ChrCntl_FrameBuilder builder(&m_View, &motions[1], &m_Filter, nullptr);
        ASSERT_NE(builder.ConstructGameMovement(&t, step.curr, step.prev, 30, 30, 1, 0), nullptr);
        EXPECT_EQ(m_View.m_NumGMCacheHits - before, step.hits) << step.prev << " " << step.curr;
    }
    EXPECT_EQ(m_View.m_MotionRef0, &motions[1]);

    // A motion of a bank no character registered has no data: taking half 1
    // over from motion 0 leaves nothing of motion 0's to be found at frame 0.
    LoadedBank unregistered(w);
    ASSERT_NE(unregistered.bank, nullptr);
    ChrCntl_FrameBuilder failing(&m_View, &unregistered.bank->motionRefs[0], &m_Filter, nullptr);
    for (s32 attempt = 0; attempt < 2; ++attempt)
    {
        ChrCntl_Transform t;
        t.SetIdentity();
        EXPECT_EQ(failing.ConstructGameMovement(&t, 0, 0, 30, 30, 1, 0), nullptr) << attempt;
    }
    EXPECT_EQ(m_View.m_MotionRef1, &unregistered.bank->motionRefs[0]);
}

// What the program-wide callback and a view's handler were given.
std::vector<std::string> s_Fired;
void Record(ChrCntl_AnimViewInfo_s*, ChrCntl_EventInfo_s* event)
{
    s_Fired.push_back(event->eventName);
}

struct Handler : IKZVEventHandler
{
    void HandleEvent(char* name, ChrCntl_EventParamBlock* params) override
    {
        names.push_back(name);
        lastParams = params->numParams;
    }
    std::vector<std::string> names;
    int lastParams = -1;
};

class Events : public Frames
{
protected:
    void SetUp() override
    {
        Frames::SetUp();
        ChrCntl_EventsOut_RegisterEventHandler(&Record);
        s_Fired.clear();
    }
    void TearDown() override
    {
        ChrCntl_EventsOut_RegisterEventHandler(nullptr);
        Frames::TearDown();
    }
    // The names the step fires.
    std::vector<std::string> Step(f32 prev, f32 cur, long flags = 0, f32 numFrames = 30)
    {
        s_Fired.clear();
        ChrCntl_Motion_ProcessEvents(&m_Bank->bank->motionRefs[0], &m_View, cur, prev, numFrames, flags);
        return s_Fired;
    }
};

using Names = std::vector<std::string>;

TEST_F(Events, AStepFiresTheEventsItPasses)
{
    MotionBankWriter w;
    MotionLayout looping{1, 1, -1, 7, 30, 0, 3, UncompressedData(1, 4)};
    looping.events = {{0, "f0"}, {0.5f, "f0.5"}, {1, "f1"}, {2, "f2"}, {28, "f28"}, {29, "f29"}};
    w.motions = {looping};
    Load(w);
    struct Case
    {
        f32 prev, cur;
        long flags;
        bool backward;
        Names fired;
    };
    const Case cases[] = {
        {28.5f, 1.5f, 0, false, {"f0", "f0.5", "f1", "f29"}}, // wrapped past the end
        {0, 0.5f, 0, false, {"f0", "f0.5"}},
        {0.5f, 1, 0, false, {"f1"}},
        {5, 5.0005f, 0, false, {}},
        {0, 2, CHRCNTL_EVAL_NO_EVENTS, false, {}},
        {30.5f, 2.5f, 0, false, {"f2"}},                              // 30.5 is 1.5 of the next loop
        {-1, 0.5f, 0, false, {"f0", "f0.5", "f29"}},                  // -1 is 28
        {-1, 0.5f, CHRCNTL_EVAL_ANIM_STARTED, false, {"f0", "f0.5"}}, // not wrapped
        {2.5f, 0.5f, 0, true, {"f0.5", "f1", "f2"}},
        {1.5f, 28.5f, 0, true, {"f0", "f0.5", "f1", "f29"}}, // backwards past frame 0
        {2.5f, 0.5f, CHRCNTL_EVAL_REVERSED, false, {"f0.5", "f1", "f2"}},
    };
    for (const Case& c : cases)
    {
        m_View.flags = c.backward ? (m_View.flags | CHRCNTL_VIEW_PLAY_BACKWARD)
                                  : (m_View.flags & ~CHRCNTL_VIEW_PLAY_BACKWARD);
        EXPECT_EQ(Step(c.prev, c.cur, c.flags), c.fired) << c.prev << " to " << c.cur;
    }
    m_View.flags &= ~CHRCNTL_VIEW_PLAY_BACKWARD;
    // The latest change blended in a state held at its first frame for 4
    // frames: past the end stays past the end for those frames. A change
    // without blending leaves its slot's blend out.
    ChrCntl_PrevStateInfo& latest = m_View.prevState[Jx::KZV::kPrevStates - 1];
    latest.transitionInfo = {0.0f, 4.0f, CHRCNTL_LOOP, CHRCNTL_HOLD_FIRST, 0};
    for (const s16 valid : {1, 0})
    {
        latest.flagValidTransition = valid;
        const Names fired = valid != 0 ? Names{} : Names{"f2", "f28", "f29"};
        EXPECT_EQ(Step(30.5f, 31.5f), fired) << valid;
    }
    ChrCntl_AnimView_ClearPrevStates(&m_View);
    m_View.flags |= CHRCNTL_VIEW_REEVALUATING;
    EXPECT_EQ(Step(0, 2), Names{});
}

TEST_F(Events, AnExcludedEventWaitsItsTimeAndDamagedEventsAreNotFired)
{
    MotionBankWriter w;
    MotionLayout m{1, 0, -1, 7, 30, 0, 3, UncompressedData(1, 4)};
    // Excluded for 30 frames through history slot 1; the next event's parameters go bad below.
    // "Yelp" names a slot the view does not have: it is never excluded.
    m.events = {{5, "Bark", 0, 1, {{CHRCNTL_EVENT_PARAM_FLOAT, Bytes::FloatToBits(30)}}},
                {6, "Bad", -1, -1, {{CHRCNTL_EVENT_PARAM_INT, 1}}},
                {6.5f, "Yelp", 0, 7, {{CHRCNTL_EVENT_PARAM_FLOAT, Bytes::FloatToBits(30)}}}};
    w.motions = {m};
    Load(w);
    const ChrCntl_MotionRef_s& motion = m_Bank->bank->motionRefs[0];
    u8* image = m_Bank->block.image();
    Bytes::StoreBE32(image + (motion.events.address() - m_Bank->bank->image.base()) + 16 + 12, 0x7FFFFFF0u);
    Handler handler;
    m_View.pKZVEventHandler = &handler;
    struct Case
    {
        f32 time;
        s32 secBlendDirection;
        Names fired;
    };
    const Case cases[] = {{10.0f, 0, {"Bark", "Yelp"}},
                          {10.4f, 0, {"Yelp"}},
                          {10.51f, -1, {}}, // fading out
                          {10.51f, 0, {"Bark", "Yelp"}}};
    for (const Case& c : cases)
    {
        m_View.curTime = c.time;
        m_View.secBlendDirection = c.secBlendDirection;
        EXPECT_EQ(Step(4, 7), c.fired) << c.time;
    }
    m_View.secBlendDirection = 0;
    m_View.pKZVEventHandler = nullptr;
    EXPECT_EQ(handler.names, (Names{"Bark", "Yelp", "Yelp", "Bark", "Yelp"}));
    EXPECT_EQ(handler.lastParams, 1);
    EXPECT_NEAR(m_View.eventHistory[1].excludeUntil, 10.51f + 30 / 59.94f, 1e-4f);
    ChrCntl_EventsOut_ClearEventHistory(&m_View);
    EXPECT_EQ(m_View.eventHistory[1].excludeUntil, 0.0f);
}

TEST_F(Frames, LocatorsFollowTheirBones)
{
    EXPECT_EQ(ChrCntl_Locator_IndexFromName(&m_View, "MUZZLE"), 1);
    EXPECT_EQ(ChrCntl_Locator_IndexFromName(&m_View, "Barrel"), -1);
    f32 p[3] = {};
    // Not advanced yet: the bone's matrix is the identity.
    ASSERT_TRUE(ChrCntl_Locator_GetPosition(&m_View, 1, p));
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[2], 3.0f);
    m_View.flags &= ~CHRCNTL_VIEW_SKIP_ADVANCE;
    m_View.boneMatrices[1][3][0] = 10.0f;
    ASSERT_TRUE(ChrCntl_Locator_GetPosition(&m_View, 1, p));
    EXPECT_EQ(p[0], 11.0f);
    EXPECT_EQ(p[1], 2.0f);
    f32 m[4][4];
    EXPECT_FALSE(ChrCntl_Locator_GetMatrix(&m_View, 2, m));
    EXPECT_FALSE(ChrCntl_Locator_GetMatrix(&m_View, -1, m));
    m_View.modelIndex = 1;
    EXPECT_EQ(ChrCntl_Locator_IndexFromName(&m_View, "Muzzle"), -1);
    m_View.modelIndex = 0;
}

} // namespace
