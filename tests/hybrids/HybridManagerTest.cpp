/*
 * Drives the hybrid manager step by step and checks which objects it steps, in what order, and
 * where references to them end up. Objects start out deferred, take part once they are linked, and
 * may then sleep, be switched off, be deferred for unload or be destroyed, even from inside a
 * running step. The tests set up such a state, run a step and compare the recorded names, which
 * come newest object first. Hooks that act during a step are kept in static or global variables
 * shared between tests. The later parts cover object memory, the lists a reference can be in, the
 * field layout the step relies on and handles that outlive their object.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "HybridTestSupport.h"
#include "foundation/services/PostOffice.h"
#include "game/TQBoardLevel.h"
#include "hybrids/HybridRef.h"
#include "hybrids/NavigationManager.h"
#include "hybrids/PluginRender.h"
#include "streaming/Stream.h"

// The offset tables take offsetof of the test's hybrid classes.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

using namespace HybridTest;
using Strings = std::vector<std::string>;

// Builds an id from its stream index alone. The memory test passes -1 to leave no buffer of its
// own selected for writing.
VOQ::StreamBufferId Buffer(s32 index)
{
    VOQ::StreamBufferId id;
    id.mStreamIndex = index;
    return id;
}

using ManagerStep = TickingObjects;

TEST_F(ManagerStep, NothingRunsUnlessTheGameFlowRuns)
{
    Create("A");
    gHybridManager.LinkDeferredHybrids();
    // The count is compared as a difference because the navigation manager is a singleton and may
    // have made passes before this test.
    const u32 passes = NavigationManager::GetSingleton()->GetProcessPasses();
    Run(false);
    Step();
    EXPECT_TRUE(m_Ticks.empty());
    EXPECT_EQ(NavigationManager::GetSingleton()->GetProcessPasses(), passes)
        << "not even the nav-locked list";
    Run(true);
    Step();
    EXPECT_EQ(m_Ticks, Strings{"A"});
    EXPECT_EQ(NavigationManager::GetSingleton()->GetProcessPasses(), passes + 2)
        << "before and after the objects";
}

// An object made but not yet linked is in an in-between state: it can be looked up by name, but
// the active walk passes over it and it is not ticked. Linking ends that state exactly once, which
// the PreUpdate counts show.
TEST_F(ManagerStep, ObjectsWaitForThePrepareCallbackWhichLinksEveryBuffer)
{
    cTicking* a = Create("A", 1);
    cTicking* b = Create("B", 2);
    EXPECT_EQ(a->mbufferId, 1u);
    EXPECT_EQ(b->mbufferId, 2u);
    Run(true);
    Step();
    EXPECT_TRUE(m_Ticks.empty()) << "deferred until linked";
    EXPECT_EQ(gHybridManager.GetFirstActiveHybrid(), nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("A", 0), a) << "found while deferred";
    TraceLines trace;
    // quirk: the callback of buffer 1 links the objects of every buffer.
    gHybridManager.StreamPrepareCallback(Buffer(1));
    EXPECT_EQ(trace.Count("linked Ticking"), 2);
    EXPECT_EQ(a->mPreUpdates, 1u);
    EXPECT_EQ(b->mPreUpdates, 1u);
    Step();
    EXPECT_EQ(m_Ticks, (Strings{"B", "A"})) << "newest first";
    gHybridManager.StreamPrepareCallback(Buffer(2));
    EXPECT_EQ(a->mPreUpdates, 1u) << "linked once";
}

// C is the newest and ticks first, and its hook removes B, the very object the walk would visit
// next. A must still get its tick, so the manager may not rely on a next pointer it read before
// the tick of C.
TEST_F(ManagerStep, SwitchingOffOrDestroyingTheNextObjectKeepsThePassGoing)
{
    for (int destroy = 0; destroy < 2; ++destroy)
    {
        cTicking* a = Create("A");
        cTicking* b = Create("B");
        Create("C");
        gHybridManager.LinkDeferredHybrids();
        // The hook captures locals of this loop round by reference, so it is cleared below before
        // they go out of scope. It acts only on C, since the ticks of the other objects call it
        // too.
        cTicking::sOnTick = [&](cTicking* self)
        {
            if (std::string(self->mpEntityName) != "C")
                return;
            if (destroy)
                gHybridManager.HybridDestroy(b);
            else
                b->SetOff(1);
        };
        Run(true);
        m_Ticks.clear();
        Step();
        EXPECT_EQ(m_Ticks, (Strings{"C", "A"})) << destroy;
        cTicking::sOnTick = nullptr;
        if (!destroy)
        {
            // Switching off moves the object to the inactive list and keeps it alive. In the other
            // round it is destroyed, so there is nothing to look for.
            EXPECT_EQ(gHybridManager.mpInactiveHybrids, b);
        }
        m_Ticks.clear();
        Step();
        EXPECT_EQ(m_Ticks, (Strings{"C", "A"})) << "off objects are not ticked";
        EXPECT_EQ(gHybridManager.GetNextHybrid(gHybridManager.GetFirstActiveHybrid()), a);
        // Both rounds use the same names and expect exact tick lists, so the second has to start
        // without the objects of the first.
        DestroyAll();
    }
}

TEST_F(ManagerStep, AnObjectMayDestroyItselfOrTheOneAfterTheNext)
{
    Create("A");
    cTicking* b = Create("B");
    Create("C");
    gHybridManager.LinkDeferredHybrids();
    // The walk goes C, B, A. C is gone when its own tick returns, so the manager must not read
    // from it afterwards, and B then removes A, the last object left to visit. Only B remains,
    // with nothing behind it.
    cTicking::sOnTick = [&](cTicking* self)
    {
        if (std::string(self->mpEntityName) == "C")
            gHybridManager.HybridDestroy(self);
        else if (std::string(self->mpEntityName) == "B")
            gHybridManager.HybridDestroy(gHybridManager.GetpHybridFromEntityName("A", 0));
    };
    Run(true);
    Step();
    EXPECT_EQ(m_Ticks, (Strings{"C", "B"}));
    EXPECT_EQ(gHybridManager.mpActiveHybrids, b);
    EXPECT_EQ(b->mpNext, nullptr);
}

TEST_F(ManagerStep, SleepingBuffersSkipTheirObjectsExceptTheWakeful)
{
    cTicking* wakeful = Create("Wakeful", 4);
    cTicking* sleepy = Create("Sleepy", 4);
    Create("Elsewhere", 5);
    // The flag has to be set before the sleep callback runs, because it is the callback that
    // decides which objects of the buffer are put to sleep.
    wakeful->mbDontSleep = 1;
    gHybridManager.LinkDeferredHybrids();
    ASSERT_EQ(VOQ::Stream::GetSingleton()->mSleepCallback, &SleepHybrids) << "installed by Init";
    // Sleep is marked on the objects themselves and only for buffer 4, so "Elsewhere" in buffer 5
    // keeps ticking. Sleeping objects stay in the list, and that is why "Sleepy" returns to its
    // old place between the other two when it wakes.
    VOQ::Stream::GetSingleton()->mSleepCallback(Buffer(4), VOQ::SLEEPSTATE_ASLEEP);
    EXPECT_EQ(sleepy->mbIsAsleep, 1u);
    EXPECT_EQ(wakeful->mbIsAsleep, 0u);
    Run(true);
    Step();
    EXPECT_EQ(m_Ticks, (Strings{"Elsewhere", "Wakeful"}));
    VOQ::Stream::GetSingleton()->mSleepCallback(Buffer(4), VOQ::SLEEPSTATE_AWAKE);
    EXPECT_EQ(sleepy->mbIsAsleep, 0u);
    m_Ticks.clear();
    Step();
    EXPECT_EQ(m_Ticks, (Strings{"Elsewhere", "Sleepy", "Wakeful"}));
}

TEST_F(ManagerStep, ABufferDeferredForUnloadStopsItsObjectsAndParksTheirReferences)
{
    cTicking* leaving = Create("Leaving", 2);
    Create("Staying", 3);
    gHybridManager.LinkDeferredHybrids();
    HybridRef ref;
    // The object is linked already, so the reference binds at once. Deferring its buffer for
    // unload turns that around: the pointer is cleared and the reference waits in the bucket given
    // by the low byte of the name hash, ready for a reload.
    ref.Register("Leaving");
    ASSERT_EQ(ref.mpHybrid, leaving);
    TraceLines trace;
    gHybridManager.DeferrForUnload_Hybrids(Buffer(2));
    EXPECT_EQ(trace.Count("deferred for unload Ticking \"Leaving\""), 1);
    EXPECT_EQ(leaving->mbIsDeferred_unloading, 1u);
    EXPECT_EQ(ref.mpHybrid, nullptr);
    EXPECT_EQ(ref.mNameHash, leaving->mEntityNameHash);
    EXPECT_EQ(gpHybridRefUnbounds[ref.mNameHash & 0xFF], &ref);
    Run(true);
    Step();
    EXPECT_EQ(m_Ticks, Strings{"Staying"});
    // "Leaving" is still in memory, but the walk passes over it, so "Staying" has no successor.
    EXPECT_EQ(gHybridManager.GetNextHybrid(gHybridManager.GetFirstActiveHybrid()), nullptr);
    // quirk: another buffer's prepare callback links it again (the references
    // bind), but it stays deferred for its unload and is not ticked.
    gHybridManager.StreamPrepareCallback(Buffer(3));
    EXPECT_EQ(ref.mpHybrid, leaving);
    m_Ticks.clear();
    Step();
    EXPECT_EQ(m_Ticks, Strings{"Staying"});
}

TEST_F(ManagerStep, LookUpsFindTheNewestOfANameAndOnlyPluginsThatExist)
{
    // Two objects may share a name. Look-ups by name, by hash and by GUID agree on the newest, and
    // destroying that one brings the older back into view.
    cTicking* older = Create("Twin");
    cTicking* newer = Create("Twin");
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Twin", 0), newer);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityNameHash(newer->mEntityNameHash), newer);
    // The first word carries the name hash; the other three are zero and the object is still
    // found.
    const u32 guid[4] = {newer->mEntityNameHash, 0, 0, 0};
    EXPECT_EQ(gHybridManager.GetpHybridFromGUID(guid), newer);
    gHybridManager.HybridDestroy(newer);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Twin", 0), older);

    Hybrid* board = CreateDefault("HybridRender", "Board");
    // The index counts plugins of the one kind asked for. The board has a single render plugin, so
    // index 0 finds it and index 1 gives null, as does a null object.
    EXPECT_NE(gHybridManager.GetpPluginIndexed(board, PluginRender::kEnum, 0), nullptr);
    EXPECT_EQ(gHybridManager.GetpPluginIndexed(board, PluginRender::kEnum, 1), nullptr);
    EXPECT_EQ(gHybridManager.GetpPluginIndexed(nullptr, PluginRender::kEnum, 0), nullptr);
}

TEST_F(ManagerStep, TheBaseUpdateDropsEveryMessage)
{
    // The post office needs its memory before the first message can be allocated, so this comes
    // ahead of the mail loop.
    ASSERT_EQ(gPostOffice.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    // A type whose step calls the base step, a type on the base step (which
    // the manager calls without the virtual hop) and the render type, which
    // steps its plugin directly.
    Hybrid* const objects[] = {Create("Mailed"), CreateDefault("HybridBloom", "MailedBloom"),
                               CreateDefault("HybridRender", "MailedBoard")};
    // Makes sure the bloom object really takes the base path. Without this check the test could
    // pass while that path was never tried.
    ASSERT_EQ(objects[1]->mbBaseStep, 1u);
    gHybridManager.LinkDeferredHybrids();
    for (Hybrid* object : objects)
    {
        for (u32 i = 0; i < 3; ++i)
        {
            auto* mail = static_cast<cMailMessage*>(gPostOffice.AllocateMessageData(sizeof(cMailMessage)));
            ASSERT_NE(mail, nullptr);
            mail->muID = 1;
            mail->muSize = sizeof(cMailMessage);
            ASSERT_NE(object->mMailBox.SendMail(mail), nullptr);
        }
    }
    Run(true);
    Step();
    // quirk: the base class reads none of it; all three are gone.
    for (Hybrid* object : objects)
        EXPECT_EQ(object->mMailBox.GetMail(), nullptr) << gHybridManager.GetpHybridName(object->mTypeID);
    // An empty mailbox alone would not show that the messages were given back. The count covers
    // all nine, three for each of three objects, and must return to zero.
    EXPECT_EQ(gPostOffice.GetReferencesInUse(), 0u);
}

// Plugins that record their steps ("<object>.<tag>"); an action may run on each.
std::vector<std::string> s_PluginSteps;
// Called after each recorded plugin step with the object that owns the plugin. The tests store
// lambdas that capture their locals, so they set it back to null once the step is done.
std::function<void(Hybrid*)> s_OnPluginStep;

// kUpdates decides what HasSimUpdate answers. SimUpdate records in both variants, so a quiet
// plugin that was stepped by mistake would show up in the list. Each variant has its own mBaseID
// and so counts as a separate plugin type.
template <bool kUpdates> class cRecordingPlugin final : public HybridPlugin
{
public:
    static u32 mBaseID;
    [[nodiscard]] bool HasSimUpdate() const override { return kUpdates; }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void SimUpdate(const cTime&) override
    {
        // The name is recorded before the hook runs, because the hook may change or destroy
        // objects.
        s_PluginSteps.push_back(std::string(mpHybrid->mpEntityName) + "." + mTag);
        if (s_OnPluginStep)
            s_OnPluginStep(mpHybrid);
    }
    const char* mTag = "?";
};
template <bool kUpdates> u32 cRecordingPlugin<kUpdates>::mBaseID = 0;

// No step of its own: the manager steps it on the base path.
class cThreeParts final : public Hybrid
{
public:
    static u32 mBaseID;
    // The tags tell the plugins apart in the recorded steps. mFirst and mLast are of the same
    // type, so without tags their order could not be checked.
    cThreeParts()
    {
        mFirst.mTag = "first";
        mQuiet.mTag = "quiet";
        mLast.mTag = "last";
    }
    cRecordingPlugin<true> mFirst;
    cRecordingPlugin<false> mQuiet;
    cRecordingPlugin<true> mLast;
};
u32 cThreeParts::mBaseID = 0;

TEST_F(OwnTypes, TheBaseStepRunsTheUpdatingPluginsInTableOrderAndSurvivesADestroyedNext)
{
    // These numbers tie each entry of the offset table to its plugin record. mFirst and mLast both
    // carry 97 because they share one record, while mQuiet has its own.
    constexpr u32 kUpdatingEnum = 97;
    constexpr u32 kQuietEnum = 98;
    HybridAttributeEntry noAttributes[] = {kHybridAttributeEnd};
    HybridAttributeTable attributes(noAttributes);
    HybridPluginInfo updating("RecordingPlugin", &cRecordingPlugin<true>::mBaseID, kUpdatingEnum,
                              sizeof(cRecordingPlugin<true>), sizeof(HybridPluginSeed), &attributes, nullptr);
    HybridPluginInfo quiet("QuietPlugin", &cRecordingPlugin<false>::mBaseID, kQuietEnum,
                           sizeof(cRecordingPlugin<false>), sizeof(HybridPluginSeed), &attributes, nullptr);
    // The records are registered before PreInit, and objects are made only after it. The records
    // are locals of this test, so no object of the type may live longer than they do.
    updating.Register();
    quiet.Register();
    HybridPluginOffset offsets[] = {HybridPluginOffset::Entry(offsetof(cThreeParts, mFirst), kUpdatingEnum),
                                    HybridPluginOffset::Entry(offsetof(cThreeParts, mQuiet), kQuietEnum),
                                    HybridPluginOffset::Entry(offsetof(cThreeParts, mLast), kUpdatingEnum),
                                    HybridPluginOffset::End()};
    HybridInfo info("ThreeParts", &ConstructHybrid<cThreeParts>, offsets, &cThreeParts::mBaseID,
                    sizeof(cThreeParts), sizeof(HybridSeed), &attributes, nullptr);
    info.Register();
    PreInit();
    Hybrid* a = CreateDefault("ThreeParts", "A");
    Hybrid* b = CreateDefault("ThreeParts", "B");
    Hybrid* c = CreateDefault("ThreeParts", "C");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->mbBaseStep, 1u);
    gHybridManager.LinkDeferredHybrids();
    // Made after the linking, so it stays deferred and must not show up in the steps that follow,
    // although it is newer than C.
    Hybrid* deferred = CreateDefault("ThreeParts", "Deferred");
    ASSERT_NE(deferred, nullptr);
    Run(true);
    s_PluginSteps.clear();
    Step();
    EXPECT_EQ(s_PluginSteps, (Strings{"C.first", "C.last", "B.first", "B.last", "A.first", "A.last"}));

    // Asleep, or its buffer being unloaded: not stepped.
    for (const bool asleep : {true, false})
    {
        (asleep ? b->mbIsAsleep : b->mbIsDeferred_unloading) = 1;
        s_PluginSteps.clear();
        Step();
        EXPECT_EQ(s_PluginSteps, (Strings{"C.first", "C.last", "A.first", "A.last"}))
            << (asleep ? "asleep" : "deferred for unload");
        // Clears both flags, whichever one this round set, so that B is stepped normally again
        // afterwards.
        b->mbIsAsleep = b->mbIsDeferred_unloading = 0;
    }

    // The first plugin of C destroys B, the object the walk visits next.
    s_OnPluginStep = [&](Hybrid* self)
    {
        // C has two updating plugins, so the hook runs twice for it. Setting b to null after the
        // first call keeps the second from destroying the same object again.
        if (self == c && b != nullptr)
        {
            gHybridManager.HybridDestroy(b);
            b = nullptr;
        }
    };
    s_PluginSteps.clear();
    Step();
    s_OnPluginStep = nullptr;
    EXPECT_EQ(s_PluginSteps, (Strings{"C.first", "C.last", "A.first", "A.last"})) << "B destroyed";
    EXPECT_EQ(c->mpNext, a);

    // A step that walks the active list itself and then destroys the object
    // the step's walk would visit next: the step's walk ends there.
    b = CreateDefault("ThreeParts", "B2");
    // Links B2 and also the object named "Deferred", which has waited since the start. The walk
    // now meets B2 first, then "Deferred", then C and A.
    gHybridManager.LinkDeferredHybrids();
    s_OnPluginStep = [&](Hybrid* self)
    {
        if (self == b && deferred != nullptr)
        {
            // This nested walk is what differs from the case before, where the step went on after
            // its next object was destroyed. Here the walk of the step ends after B2, so C and A
            // miss this step, but the last plugin of B2 still runs.
            gHybridManager.LinkDeferredHybrids();
            gHybridManager.HybridDestroy(deferred);
            deferred = nullptr;
        }
    };
    s_PluginSteps.clear();
    Step();
    s_OnPluginStep = nullptr;
    EXPECT_EQ(s_PluginSteps, (Strings{"B2.first", "B2.last"})) << "a nested walk ends the step's";
    (void)a;
    DestroyAll(); // while its type records live
}

// ---- memory --------------------------------------------------------------------------------

TEST_F(ManagerStep, ObjectsTakeTheirBuffersObjectAreaThenTheGlobalHeap)
{
    VOQ::Stream* stream = VOQ::Stream::GetSingleton();
    // The stream is a singleton, so its buffers are set up once per process; the static keeps the
    // result if the test is run again.
    static const bool s_Buffers = [stream]
    {
        if (!stream->SetStreamBufferNum(2))
            return false;
        stream->SetStreamBuffer(0, 4096, VOQ::BUFFERTYPE_MAIN, nullptr);
        stream->SetStreamBuffer(1, 4096, VOQ::BUFFERTYPE_MAIN, nullptr);
        return stream->AllocateStreamBufferMemory();
    }();
    ASSERT_TRUE(s_Buffers);
    VOQ::StreamBuffer* buffer = stream->GetBuffer(Buffer(1));
    // Leaves room for exactly two objects, each rounded up to 16 bytes: a size of 100 would become
    // (100 + 15) & ~15 = 112. The third object no longer fits and has to come from the global
    // heap, which mbHostBlock marks.
    buffer->BSS_Init(buffer->mBuffer, 2 * ((sizeof(cTicking) + 15) & ~15u));
    stream->SetWriteBufferId(Buffer(1));
    TraceLines trace;
    cTicking* first = Create("First", 1);
    cTicking* second = Create("Second", 1);
    cTicking* third = Create("Third", 1);
    // Reset before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise leave buffer 1 selected for the tests after it.
    stream->SetWriteBufferId(Buffer(-1));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(reinterpret_cast<u8*>(first), buffer->mBuffer);
    EXPECT_EQ(reinterpret_cast<u8*>(second), buffer->mBuffer + ((sizeof(cTicking) + 15) & ~15u));
    EXPECT_EQ(third->mbHostBlock, 1u);
    EXPECT_EQ(first->mbHostBlock, 0u);
    EXPECT_EQ(trace.Count("object area of stream buffer 1 full"), 1);
    gHybridManager.HybridDestroy(third); // its block goes back to the heap (the sanitizer sees a leak else)
}

// ---- references ----------------------------------------------------------------------------

// Counts what it is told.
struct CountingRef : HybridRef
{
    // Counts how often the reference is told of its object. This shows what the final state
    // cannot, such as a reference that was bound, parked and bound again.
    void OnHybridCreate() override { ++mCreates; }
    u32 mCreates = 0;
};

// The three states a reference can be in: in the client list of an object, in a bucket under its
// name hash, or in neither.
enum class RefState
{
    Bound,
    Waiting,
    Empty,
};

struct RefCase
{
    const char* mName;
    // Runs the operations on the reference under test (with a second reference
    // at hand) and answers the object it should be bound to or wait for.
    std::function<cTicking*(CountingRef& ref, CountingRef& other)> mOperations;
    RefState mState;
    // The expected number of OnHybridCreate calls on the reference under test; calls on the second
    // reference are not compared.
    u32 mCreates;
};

class ReferenceCases : public TickingObjects, public ::testing::WithParamInterface<RefCase>
{
};

// The pointer is tested first, so a bound reference counts as bound whatever its hash holds.
// Without a pointer, a hash other than zero means that it still waits for a name.
RefState StateOf(const HybridRef& ref)
{
    return ref.mpHybrid != nullptr ? RefState::Bound
           : ref.mNameHash != 0    ? RefState::Waiting
                                   : RefState::Empty;
}

// Client lists and buckets are both chained through the mpNext of the reference. A reference can
// therefore be in only one of them at a time, and changing state means leaving the old list first.
bool InClients(const Hybrid& object, const HybridRef& ref)
{
    for (const HybridRef* r = object.mpClients; r != nullptr; r = r->mpNext)
    {
        if (r == &ref)
            return true;
    }
    return false;
}

bool InBucket(const HybridRef& ref)
{
    for (const HybridRef* r = gpHybridRefUnbounds[ref.mNameHash & 0xFF]; r != nullptr; r = r->mpNext)
    {
        if (r == &ref)
            return true;
    }
    return false;
}

TEST_P(ReferenceCases, EndInTheirStateAndList)
{
    CountingRef ref;
    CountingRef other;
    // The object is null for the cases that end waiting or empty; it is used only in the Bound
    // branch below.
    cTicking* object = GetParam().mOperations(ref, other);
    EXPECT_EQ(StateOf(ref), GetParam().mState);
    EXPECT_EQ(ref.mCreates, GetParam().mCreates);
    switch (GetParam().mState)
    {
    case RefState::Bound:
        EXPECT_EQ(ref.mpHybrid, object);
        EXPECT_TRUE(InClients(*object, ref));
        EXPECT_FALSE(InBucket(ref));
        break;
    case RefState::Waiting:
        // The cases all use the name "Dice", so its hash is the one a waiting reference must
        // carry.
        EXPECT_EQ(ref.mNameHash, ELFHASH::BuildHash("Dice"));
        EXPECT_TRUE(InBucket(ref));
        break;
    case RefState::Empty:
        EXPECT_FALSE(InBucket(ref));
        break;
    }
    // The lists hold plain pointers to these two locals, so both are taken out while they still
    // exist.
    ref.UnRegister();
    other.UnRegister();
}

const RefCase kRefCases[] = {
    {"ByNameBeforeTheObjectBindsWhenItIsLinked",
     [](CountingRef& ref, CountingRef&)
     {
         ref.Register("Dice");
         // Creating the object does not yet bind the waiting reference. The linking does, and
         // tells it once.
         cTicking* dice = TickingObjects::Create("Dice");
         gHybridManager.LinkDeferredHybrids();
         return dice;
     },
     RefState::Bound, 1},
    {"ItsBufferUnloadingParksItAndAReloadBindsIt",
     [](CountingRef& ref, CountingRef&)
     {
         cTicking* first = TickingObjects::Create("Dice");
         gHybridManager.LinkDeferredHybrids();
         ref.Register("Dice");
         // The object was made without naming a buffer, which puts it in buffer 0. The reference
         // is told when it registers and again when the second object is linked, which makes the
         // two expected calls.
         gHybridManager.DeferrForUnload_Hybrids(Buffer(0));
         EXPECT_EQ(StateOf(ref), RefState::Waiting);
         gHybridManager.HybridDestroy(first);
         cTicking* again = TickingObjects::Create("Dice");
         gHybridManager.LinkDeferredHybrids();
         return again;
     },
     RefState::Bound, 2},
    {"AnEmptyNameKeepsTheBinding",
     [](CountingRef& ref, CountingRef&)
     {
         cTicking* dice = TickingObjects::Create("Dice");
         gHybridManager.LinkDeferredHybrids();
         ref.Register("Dice");
         ref.Register("");
         return dice;
     },
     RefState::Bound, 1},
    {"ACopyOfAWaitingReferenceWaits",
     [](CountingRef& ref, CountingRef& other)
     {
         other.Register("Dice");
         // Copying takes over the name the other reference waits for, so both end up in the same
         // bucket. No object exists, so neither is told anything.
         ref.Register(other);
         return nullptr;
     },
     RefState::Waiting, 0},
    {"ACopyOfAnEmptyReferenceEmpties",
     [](CountingRef& ref, CountingRef& other)
     {
         ref.Register("Dice");
         // The reference waits for "Dice" at this point. Taking over an empty one must also remove
         // it from the bucket, or a later "Dice" would still bind it.
         ref.Register(other);
         return nullptr;
     },
     RefState::Empty, 0},
    {"TwoOfOneNameBothBindNewestFirst",
     [](CountingRef& ref, CountingRef& other)
     {
         cTicking* dice = TickingObjects::Create("Dice");
         gHybridManager.LinkDeferredHybrids();
         other.Register("Dice");
         ref.Register("Dice");
         EXPECT_EQ(dice->mpClients, &ref);
         EXPECT_EQ(ref.mpNext, &other);
         return dice;
     },
     RefState::Bound, 1},
    {"ByHashToADeferredObjectIsToldTwice",
     [](CountingRef& ref, CountingRef&)
     {
         cTicking* dice = TickingObjects::Create("Dice");
         // A look-up also finds deferred objects, so the reference binds before the linking and
         // already counts one call.
         ref.Register(dice->mEntityNameHash);
         EXPECT_EQ(ref.mCreates, 1u);
         // quirk: early binders are told again when the object is linked.
         gHybridManager.LinkDeferredHybrids();
         return dice;
     },
     RefState::Bound, 2},
};

// The names of these cases go into the test names unchanged, so a new case may use only letters,
// digits and underscores in its name.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceCases, ::testing::ValuesIn(kRefCases),
                         [](const auto& param) { return std::string(param.param.mName); });

// What the step reads of every object lies in the 32 bytes it asks for ahead.
TEST(HybridLayout, WhatTheStepReadsLiesInItsThirtyTwoBytes)
{
    // Offsets are measured as distances between addresses in a real object, which also reaches a
    // member nested in the mailbox.
    const Hybrid h;
    const char* base = reinterpret_cast<const char*>(&h);
    struct Field
    {
        const char* name;
        const void* at;
        std::size_t size;
    };
    const Field fields[] = {
        {"mpNext", &h.mpNext, sizeof h.mpNext},
        {"mpStepPlugins", &h.mpStepPlugins, sizeof h.mpStepPlugins},
        {"mStepPluginCount", &h.mStepPluginCount, sizeof h.mStepPluginCount},
        {"mbufferId", &h.mbufferId, sizeof h.mbufferId},
        {"mMailBox.mpFirstMessage", &h.mMailBox.mpFirstMessage, sizeof h.mMailBox.mpFirstMessage}};
    for (const Field& f : fields)
    {
        // Both ends of a field count. An 8-byte field that starts 24 bytes into the block ends
        // exactly at 32 and passes, while one that starts at 28 would reach 36 and fail.
        const std::ptrdiff_t offset = static_cast<const char*>(f.at) - base;
        EXPECT_GE(offset, static_cast<std::ptrdiff_t>(Hybrid::kStepFields)) << f.name;
        EXPECT_LE(offset + static_cast<std::ptrdiff_t>(f.size),
                  static_cast<std::ptrdiff_t>(Hybrid::kStepFields + 32))
            << f.name;
    }
}

// The board's handle of a placed object names its object by name: once the
// object is destroyed (its chapter unloaded while a game still held the
// handle) it reads as the identity and takes no change, an object of another
// name made in its place (often at its address) is not taken for it, and the
// object of that name made again is.
TEST(BoardPlacedObjects, AHandleNamesItsObjectByNameAcrossAnUnload)
{
    // This test has no fixture, so it starts the hybrids itself and has to stop them at its end.
    StartHybrids();
    Hybrid* token = CreateDefault("HybridRender", "Token1Model");
    ASSERT_NE(token, nullptr);
    gHybridManager.LinkDeferredHybrids();
    Tenz::cHybridPlacedObjects objects;
    EXPECT_EQ(objects.Find("Die1Model"), nullptr) << "no object of that name";
    const Tenz::iTQPlacedObjects::Handle handle = objects.Find("Token1Model");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(objects.Find("Token1Model"), handle);
    cMatrix at;
    at.BuildIdentity();
    // The 2 in y serves as the marker from here on: an object that was moved shows 2, and an
    // untouched one or the identity shows 0.
    at.SetTrans(cVector(1.0f, 2.0f, 3.0f, 1.0f));
    objects.SetMatrix(handle, at);
    EXPECT_EQ(objects.GetMatrix(handle).wa.y, 2.0f);
    EXPECT_EQ(token->mPosition.wa.y, 2.0f);

    gHybridManager.HybridDestroy(token);
    Hybrid* other = CreateDefault("HybridRender", "Die1Model");
    ASSERT_NE(other, nullptr);
    gHybridManager.LinkDeferredHybrids();
    // All three changing calls are tried on the handle while its object is gone. None may crash,
    // and none may reach the new object, whose position is checked below.
    objects.SetMatrix(handle, at);
    objects.Move(handle, at);
    objects.SetShown(handle, false);
    const cMatrix read = objects.GetMatrix(handle);
    EXPECT_EQ(read.wa.y, 0.0f);
    EXPECT_EQ(read.xa.x, 1.0f) << "the identity";
    EXPECT_EQ(other->mPosition.wa.y, 0.0f) << "another object is not moved for the token";

    Hybrid* again = CreateDefault("HybridRender", "Token1Model");
    ASSERT_NE(again, nullptr);
    // An object of the right name exists again, but until it is linked the handle still reads as
    // the identity. The same handle, never looked up anew, works once the linking is done.
    EXPECT_EQ(objects.GetMatrix(handle).wa.y, 0.0f) << "not linked yet";
    gHybridManager.LinkDeferredHybrids();
    objects.SetMatrix(handle, at);
    EXPECT_EQ(again->mPosition.wa.y, 2.0f);
    EXPECT_EQ(other->mPosition.wa.y, 0.0f);
    StopHybrids();
}

} // namespace
