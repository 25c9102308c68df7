/*
 * Checks how reference counts and the collector share the work of freeing: counting frees at the
 * drains made by KyvReleaseDeferredValues, and the collector takes the cycles that counting cannot
 * end. The first tests build garbage and rooted objects and compare pool totals around a
 * collection, also with a mark stack too small and a tight memory budget. The second fixture holds
 * one value in the same slot of three objects and checks what replacing or removing references
 * does to the slots and the counts.
 */
#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/String/StringPool.h"

namespace
{
class GCTest : public RuntimeFixture
{
protected:
    static u32 Live() { return gpGCPoolManager->mnItemsAllocated; }
    static void Link(KyvObject* from, const char* name, KyvValue* to)
    {
        const JxStringC key(name);
        from->Set(&key, to);
    }
};

TEST_F(GCTest, CyclesDieRootsLive)
{
    // Values already waiting for a drain would go during the test and spoil the difference from
    // this figure.
    KyvReleaseDeferredValues();
    const u32 before = Live();
    KyvObject* a = KyvObject::Create();
    KyvObject* b = KyvObject::Create();
    // A new object has no count of its own, so both links have to be made before the next drain or
    // it would free the two.
    Link(a, "b", b);
    Link(b, "a", a);
    KyvReleaseDeferredValues(); // count 1 each: counting cannot free them
    EXPECT_EQ(Live(), before + 2);

    // A root on count 0 that no drain looks at (as a released pinned value).
    KyvObject* root = KyvObject::Create();
    root->setGCRoot(1);
    root->AddRef();
    KyvObject* reached = KyvObject::Create();
    Link(root, "child", reached);
    KyvReleaseDeferredValues();
    // Suspending deletions lets the count fall to 0 without handing the root to the drain, so its
    // root flag is what keeps it at the collection.
    KyvValue::sbSuspendRefcountDeletions = true;
    root->Release();
    KyvValue::sbSuspendRefcountDeletions = false;
    EXPECT_EQ(root->getRefCount(), 0u);
    EXPECT_EQ(Live(), before + 4);

    KyvGC::CleanUnreachable();
    EXPECT_EQ(Live(), before + 2);
    const JxStringC child("child");
    EXPECT_EQ(root->Lookup(&child), reached);
    EXPECT_FALSE(root->getGCMark());
    root->setGCRoot(0);
    // The count went to 0 earlier unnoticed; going up and down once more lets the drain find the
    // root, and the child goes with it.
    root->AddRef();
    root->Release();
    KyvReleaseDeferredValues();
    EXPECT_EQ(Live(), before);
}

TEST_F(GCTest, StringsOfGarbageEndInTheEmptiedFreeList)
{
    KyvGC::CleanUnreachable();
    const u32 nonCollected = gpNonGCPoolManager->mnItemsAllocated;
    KyvObject* a = KyvObject::Create();
    KyvObject* b = KyvObject::Create();
    Link(a, "b", b);
    Link(b, "a", a);
    Link(a, "text", Str("held only by garbage"));
    KyvReleaseDeferredValues();
    EXPECT_GT(gpNonGCPoolManager->mnItemsAllocated, nonCollected);
    KyvGC::CleanUnreachable();
    EXPECT_EQ(StringPool::spFirstFree, nullptr);
    EXPECT_EQ(gpNonGCPoolManager->mnItemsAllocated, nonCollected);
}

// A long __proto__ chain: marking must not recurse on the host stack.
KyvObject* ProtoChain(int n)
{
    KyvObject* head = KyvObject::Create();
    if (!head)
        return nullptr;
    // Count and root flag are set before any drain can see the head. The caller has to clear the
    // flag and release it.
    head->AddRef();
    head->setGCRoot(1);
    KyvObject* at = head;
    for (int i = 1; i < n; ++i)
    {
        KyvObject* next = KyvObject::Create();
        // If memory runs out the shorter chain is returned, which the budget test relies on.
        if (!next)
            break;
        // Linked before the drain below, which comes at i = 128, 256 and so on, so that the drain
        // finds the new node already held.
        at->Set__Proto__(next);
        at = next;
        if ((i & 127) == 0)
            KyvReleaseDeferredValues();
    }
    KyvReleaseDeferredValues();
    return head;
}

TEST_F(GCTest, DeepChainsMarkWithoutRecursion)
{
    KyvReleaseDeferredValues();
    const u32 before = Live();
    KyvObject* head = ProtoChain(100000);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(Live(), before + 100000);
    KyvGC::CleanUnreachable();
    EXPECT_EQ(Live(), before + 100000);
    // A wide node and a mark stack that cannot grow: the pools are walked
    // again instead, and everything reachable still survives.
    KyvArray* wide = KyvArray::Create();
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(wide->Push(KyvObject::Create()));
    const JxStringC name("wide");
    head->Set(&name, wide);
    KyvReleaseDeferredValues();
    // 2000 children cannot fit under a limit of 64. Shutdown follows each change of the limit,
    // ahead of the collection that is to run under it.
    KyvGC::snMarkStackLimit = 64;
    KyvGC::Shutdown();
    const u32 walks = KyvGC::snFallbackWalks;
    KyvGC::CleanUnreachable();
    EXPECT_GT(KyvGC::snFallbackWalks, walks);
    EXPECT_EQ(Live(), before + 102001);
    KyvGC::snMarkStackLimit = 0;
    KyvGC::Shutdown();
    head->setGCRoot(0);
    head->Release();
    KyvReleaseDeferredValues();
    EXPECT_EQ(Live(), before);
}

TEST_F(GCTest, DeepChainsUnderASmallBudgetFailAndTheRuntimeGoesOn)
{
    // 512 KiB is 524288 bytes, about 5 for each of the 100000 objects, so the chain has to break
    // off.
    RecordingHost::Get().SetBudget(RecordingHost::Get().LiveBytes() + 512 * 1024);
    KyvObject* head = ProtoChain(100000);
    ASSERT_NE(head, nullptr);
    EXPECT_GT(RecordingHost::Get().RefusedAllocations(), 0u);
    EXPECT_EQ(KyvObject::Create(), nullptr);
    head->setGCRoot(0);
    head->Release();
    KyvReleaseDeferredValues();
    KyvGC::CleanUnreachable();
    // The budget is still in force; memory given back by the chain is what lets this succeed.
    EXPECT_NE(KyvObject::Create(), nullptr);
    RecordingHost::Get().SetBudget(0);
}

TEST_F(GCTest, PartialCollectionRunsAtTheEndOfTheNextUpdate)
{
    // The first update attaches the built-in movie (its clip handle lives on).
    KyvUpdate(16, KyvAnimLevel_ALL);
    KyvObject* a = KyvObject::Create();
    KyvObject* b = KyvObject::Create();
    Link(a, "b", b);
    Link(b, "a", a);
    KyvReleaseDeferredValues();
    const u32 collections = KyvGC::snCollections;
    const u32 live = Live();
    // This just asks for a collection; the next update carries it out and clears the flag, so the
    // update after that does not collect again.
    KyvPartialGarbageCollection();
    EXPECT_EQ(KyvGC::snCollections, collections);
    KyvUpdate(16, KyvAnimLevel_ALL);
    EXPECT_EQ(KyvGC::snCollections, collections + 1);
    EXPECT_EQ(Live(), live - 2);
    EXPECT_FALSE(gbGarbageCollectThisFrame);
    KyvUpdate(16, KyvAnimLevel_ALL);
    EXPECT_EQ(KyvGC::snCollections, collections + 1);
}
} // namespace

namespace
{
// A clip handle as the reference rewriters see one (kind 12).
class TestClip final : public KyvValueGC
{
public:
    TestClip() : KyvValueGC(KyvVFT_CharacterInstHandle, CIH_ONLY) {}
};

class ReferenceTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        for (KyvObject*& h : holders)
        {
            h = KyvObject::Create();
            h->AddRef();
        }
    }
    void TearDown() override
    {
        for (KyvObject* h : holders)
            h->Release();
        RuntimeFixture::TearDown();
    }
    KyvValue* Slot(int i) const
    {
        const JxStringC key("clip");
        return holders[i]->Lookup(&key);
    }
    void Hold(KyvValue* v)
    {
        const JxStringC key("clip");
        for (KyvObject* h : holders)
            h->Set(&key, v);
    }
    KyvObject* holders[3] = {};
};

TEST_F(ReferenceTest, ZombieConversionRedirectsEveryObjectSlot)
{
    TestClip* old = new TestClip();
    TestClip* fresh = new TestClip();
    old->AddRef();
    fresh->AddRef();
    Hold(old);
    ASSERT_EQ(old->getRefCount(), 4u);
    KyvGC::ReplaceReferences(old, fresh, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i), fresh) << i;
    EXPECT_EQ(old->getRefCount(), 1u);
    // The replacement is counted by each slot it now fills and once more by
    // the total of references the conversion found: 1 + 3 + 3.
    EXPECT_EQ(fresh->getRefCount(), 7u);
    old->Release();
    Hold(nullptr);
    // Emptying the slots takes 3 off the 7. Of the 4 left, 3 come from the total and have no
    // holder to release them, so the count is set to the test's own 1.
    fresh->setRefCount(1);
    fresh->Release();
}

TEST_F(ReferenceTest, WithoutReplacementSlotsGetUndefined)
{
    KyvObject* target = KyvObject::Create();
    target->AddRef();
    Hold(target);
    long n = 0;
    KyvValue** all = gpGCPoolManager->GetAllAllocatedKyvValues(&n);
    KyvGC::ReplaceReferences(target, nullptr, all, n);
    KyvValueGC_PoolManager::ReleaseAllocatedKyvValuesArray(all, n);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i), gpUndefinedValue) << i;
    EXPECT_EQ(target->getRefCount(), 1u);
    target->Release();
}

TEST_F(ReferenceTest, RemovalCutsMarkedClips)
{
    TestClip* clip = new TestClip();
    clip->AddRef();
    Hold(clip);
    // The mark is what singles out the clip; it is set and cleared by hand because no collection
    // runs here.
    clip->setGCMark(true);
    KyvValue* list[3] = {holders[0], holders[1], holders[2]};
    KyvGC::RemoveReferences(list, 3);
    clip->setGCMark(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i), gpUndefinedValue) << i; // value slots: undefined
    EXPECT_EQ(clip->getRefCount(), 1u);
    clip->Release();
}
} // namespace
