/*
 * Exercises the lifetime rules of script values, plus their kind tests, pooling, limits and host
 * calls, against the live runtime that RuntimeFixture provides. The tests work on shared globals,
 * mainly the vector of deferred releases and the pool manager's item count. A lifetime test
 * therefore drains the vector first, takes the count as a baseline and compares later counts with
 * it. KyvReleaseDeferredValues is the drain: a value without references that waits in the vector
 * dies there, while a referenced one only leaves the vector.
 */
#include <string>

#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{
class ValueTest : public RuntimeFixture
{
protected:
    // Useful only as a difference from a baseline taken in the same test, since the runtime may
    // hold items of its own. Strings do not show up in it, as SuspendedDeletionsAndFullVector
    // relies on.
    static u32 LiveCollected() { return gpGCPoolManager->mnItemsAllocated; }
};

// A clip handle's counting form: never queued, deleted at once at count 0.
class TestHandle final : public KyvValueGC
{
public:
    TestHandle() : KyvValueGC(KyvVFT_CharacterInstHandle, CIH_ONLY) {}
};

TEST_F(ValueTest, CountingRules)
{
    // One row per counting rule. The lambdas capture nothing, so they convert to plain function
    // pointers. The first flag is tested right after act, the second after the drain that follows.
    struct Case
    {
        const char* name;
        KyvValue* (*make)();
        void (*act)(KyvValue*);
        bool aliveAfterAct;
        bool aliveAfterDrain;
    };
    const Case cases[] = {
        {"never referenced dies at the drain", [] { return static_cast<KyvValue*>(KyvObject::Create()); },
         [](KyvValue*) {}, true, false},
        {"referenced then released dies at the drain, not earlier",
         [] { return static_cast<KyvValue*>(KyvObject::Create()); },
         [](KyvValue* v)
         {
             v->AddRef();
             v->Release();
         },
         true, false},
        {"referenced survives the drain", [] { return static_cast<KyvValue*>(KyvObject::Create()); },
         [](KyvValue* v) { v->AddRef(); }, true, true},
        {"native function dies at once",
         [] { return static_cast<KyvValue*>(KyvNativeFunction::Create(nullptr)); },
         [](KyvValue* v)
         {
             v->AddRef();
             v->Release();
         },
         false, false},
        {"prototype dies at once", [] { return static_cast<KyvValue*>(KyvPrototype::Create()); },
         [](KyvValue* v)
         {
             v->AddRef();
             v->Release();
         },
         false, false},
        {"clip handle form dies at once", [] { return static_cast<KyvValue*>(new TestHandle()); },
         [](KyvValue* v)
         {
             v->AddRef();
             v->Release();
         },
         false, false},
        // quirk: a saturated count makes the value immortal.
        {"4096 AddRef saturate", [] { return static_cast<KyvValue*>(KyvObject::Create()); },
         [](KyvValue* v)
         {
             // The count stops at 4095, one short of the 4096 calls. The 5000 releases outnumber
             // the references, so a count that still moved would reach 0 and the value would die.
             for (int i = 0; i < 4096; ++i)
                 v->AddRef();
             for (int i = 0; i < 5000; ++i)
                 v->Release();
         },
         true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the vector before the baseline is read. A value left over from an earlier row
        // would otherwise die in this row's drain and lower the count by one.
        KyvReleaseDeferredValues();
        const u32 before = LiveCollected();
        KyvValue* v = c.make();
        ASSERT_NE(v, nullptr);
        c.act(v);
        EXPECT_EQ(LiveCollected(), before + (c.aliveAfterAct ? 1 : 0));
        KyvReleaseDeferredValues();
        EXPECT_EQ(LiveCollected(), before + (c.aliveAfterDrain ? 1 : 0));
        // The value is gone in these rows, so v must not be touched from here on.
        if (!c.aliveAfterDrain)
            continue;
        if (!v->IsMaxRefCountHit())
        {
            // The drain took the referenced value out of the vector, so the mark is clear until
            // the release to 0 sets it again.
            EXPECT_FALSE(v->IsReleaseAtEnd());
            v->Release(); // queued again
            EXPECT_TRUE(v->IsReleaseAtEnd());
            KyvReleaseDeferredValues();
            EXPECT_EQ(LiveCollected(), before);
        }
        else
        {
            EXPECT_EQ(v->getRefCount(), 4095u);
            // Releases no longer bring this value to 0, so the test has to delete it itself. The
            // qualified name calls the base class's function directly.
            v->KyvValue::ForceDelete();
        }
    }
}

TEST_F(ValueTest, SuspendedDeletionsAndFullVector)
{
    KyvReleaseDeferredValues();
    const u32 before = LiveCollected();
    KyvObject* o = KyvObject::Create();
    KyvString* s = Str("text");
    o->AddRef();
    s->AddRef();
    // Creation queued both values. Draining while they are referenced clears that mark, so the
    // checks below see only what the suspended releases did.
    KyvReleaseDeferredValues();
    KyvValue::sbSuspendRefcountDeletions = true;
    o->Release();
    s->Release();
    KyvValue::sbSuspendRefcountDeletions = false;
    EXPECT_FALSE(o->IsReleaseAtEnd()); // left to the collector
    EXPECT_TRUE(s->IsReleaseAtEnd());  // queued as usual
    // Both values still exist, yet the count is up by one: only the object is counted.
    EXPECT_EQ(LiveCollected(), before + 1);
    // The suspended release left the object in no queue, so the next drain would not free it. The
    // string goes with that drain.
    o->ForceDelete();
    KyvReleaseDeferredValues();

    // A full vector: a release to 0 deletes at once.
    KyvObject* keep = KyvObject::Create();
    keep->AddRef();
    KyvReleaseDeferredValues();
    // The shared undefined value serves as filler, so filling the vector creates nothing that
    // would change the count.
    while (!gpValuesToRelease->IsVectorFull())
        gpValuesToRelease->PushValue(gpUndefinedValue);
    keep->Release();
    EXPECT_EQ(LiveCollected(), before);
    // Drops the filler by resetting the length. A drain would instead process every one of the
    // repeated entries.
    gpValuesToRelease->mCurrentNum = 0;
}

TEST_F(ValueTest, FullVectorAtCreationGrows)
{
    // The vector would leave a new string unqueued and never freed; it grows.
    KyvResetLimitReports();
    KyvReleaseDeferredValues();
    const long capacity = gpValuesToRelease->Capacity();
    // Runs capacity + 1 times from an empty vector: with room for 100 values, the 101st string is
    // the one that forces the growth.
    for (long i = 0; i <= capacity; ++i)
        ASSERT_NE(Str("x"), nullptr);
    EXPECT_GT(gpValuesToRelease->Capacity(), capacity);
    // All the strings are still queued, so growing lost none. The hit counter was reset at the
    // start, so the 1 below stands for this growth alone.
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), capacity + 1);
    EXPECT_EQ(KyvLimitHits(KyvLimit_DeferredVectorGrown), 1u);
    KyvReleaseDeferredValues();
}

TEST_F(ValueTest, ClassNamesAndKindTests)
{
    EXPECT_STREQ(Str("a")->GetClassName(), "String");
    EXPECT_STREQ(KyvInteger::Create(1)->GetClassName(), "Integer");
    EXPECT_STREQ(KyvKindName(KyvVFT_ScriptFunction1), "Function");
    EXPECT_STREQ(KyvKindName(KyvVFT_KyvUtil), "KyvUtils");
    EXPECT_EQ(KyvKindName(0), nullptr);
    EXPECT_EQ(KyvKindName(40), nullptr);
    KyvPrototype* proto = KyvPrototype::Create();
    // A prototype dies as soon as its count returns to 0, so the test holds its own reference
    // until it has finished with it.
    proto->AddRef();
    EXPECT_EQ(proto->GetClassName(), nullptr);
    KyvObject* o = KyvObject::Create();
    const JxStringC prototype("prototype");
    o->Set(&prototype, proto);
    // The object reports its own class name although the prototype just set on it has none.
    EXPECT_STREQ(o->GetClassName(), "Object");
    proto->Release();

    // Lets the kind tests run on arbitrary kind numbers. NOT_QUEUED matters because the probe
    // lives on the stack and must not end up in the release vector.
    struct KindProbe final : KyvValueNoGC
    {
        explicit KindProbe(KyvVirtualFunctionTable_Indices k) : KyvValueNoGC(k, NOT_QUEUED) {}
    };
    alignas(8) unsigned char storage[sizeof(KindProbe)];
    // Each call builds the probe over the previous one in the same storage, so a returned pointer
    // describes its kind only until the next call.
    auto probe = [&](u32 kind)
    { return ::new (storage) KindProbe(static_cast<KyvVirtualFunctionTable_Indices>(kind)); };
    EXPECT_FALSE(probe(39)->CanCreateScriptObject());
    EXPECT_TRUE(probe(38)->CanCreateScriptObject());
    KindProbe* handle = probe(KyvVFT_CharacterInstHandle);
    handle->setIsDefined(false);
    // With false, a handle that is not defined does not count as one; with true it does. The
    // shared empty handle passes even with false.
    EXPECT_FALSE(handle->isCIH(false));
    EXPECT_TRUE(handle->isCIH(true));
    EXPECT_TRUE(gpUndefinedCIH->isCIH(false));
    EXPECT_STREQ(gpUndefinedCIH->mName.c_str(), "EmptyCIH");
    EXPECT_TRUE(Str("s")->isString());
    EXPECT_FALSE(gpUndefinedValue->isString());
    EXPECT_TRUE(KyvNativeFunction::Create(nullptr)->isNativeFunction());
}

TEST_F(ValueTest, PrimitivesAreSharedOrRecycled)
{
    EXPECT_EQ(KyvBoolean::Create(true), KyvBoolean::Create(true));
    EXPECT_EQ(KyvBoolean::Create(false), KyvBoolean::spBooleanFalse);
    KyvReleaseDeferredValues();
    KyvInteger* a = KyvInteger::Create(5);
    KyvReleaseDeferredValues();
    KyvInteger* b = KyvInteger::Create(9);
    // The first integer was freed by the drain, so a serves only as an address here: equality
    // shows that the pool handed the same block out again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->GetValue(), 9);
    // A recycled integer is queued afresh, just like a new one.
    EXPECT_TRUE(b->IsReleaseAtEnd());
    KyvString* s = Str("recycled");
    KyvReleaseDeferredValues();
    EXPECT_EQ(Str("again"), s);
    EXPECT_STREQ(s->str.c_str(), "again");
}

TEST_F(ValueTest, RegistersAndLookups)
{
    EXPECT_EQ(KyvRegister::Create(3)->nVal, 3);
    EXPECT_EQ(KyvLookup::Create(1023)->nLookup, 1023);
    // Bound before the failing call below, and read after it to see what the failure recorded.
    const auto& reg =
        *KyvHighwaterMemoryMetricsImpl::GetMetrics(KyvHighwaterMemoryMetrics::TYPE_REGISTERARRAY);
    // The size itself is the first index past the end. Asking for it yields null and drives the
    // recorded maximum to 2147483647, the largest s32.
    EXPECT_EQ(KyvRegister::Create(gKyvInitParms.iRegArraySize), nullptr);
    EXPECT_EQ(reg.mHighwaterMaxCount, 2147483647);
    EXPECT_EQ(KyvLookup::Create(-1), nullptr);
}

TEST_F(ValueTest, ExternWritesGoToTheHost)
{
    const JxStringC name("score");
    // The integer 42 reaches the host as the text "42", and the setter answers 1.
    EXPECT_EQ(gpExternValue->objectMemberSet(gpExternValue, &name, KyvInteger::Create(42)), 1);
    // An assertion rather than an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(RecordingHost::Get().calls.empty());
    EXPECT_EQ(RecordingHost::Get().calls.back(), "pfnSetExternVariable(\"score\",\"42\")");
}
} // namespace
