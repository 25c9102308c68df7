/*
 * Drives the one shared cModuleManager with scripted modules and checks in which order it calls
 * them and how it acts on their answers. A module joins the manager's list when constructed and
 * leaves it when destroyed, so a test's local variables are its module set. Each kind of call has
 * its own chain through the modules, which can shrink or change order apart from the others. Test
 * modules log their names in g_Calls, and the tests compare that log, or the chains themselves,
 * with the expected order.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/Trace.h"
#include "foundation/modules/ModuleManager.h"

namespace
{

// The two timelines as the clocks number them.
constexpr KESTRA::Clocks::Timeline kInGame = static_cast<KESTRA::Clocks::Timeline>(0);
constexpr KESTRA::Clocks::Timeline kContinuous = static_cast<KESTRA::Clocks::Timeline>(1);

// Holds only the names of the modules called, in order, not which call it was, so tests clear it
// before the pass they want to look at.
std::vector<std::string> g_Calls;

// A module whose answers are scripted per call.
class TestModule : public iModule
{
public:
    TestModule(const char* name, s32 priority = 0) : m_Name(name), m_Priority(priority) {}

    const char* GetpModuleName() const override { return m_Name.c_str(); }
    s32 GetPriority() const override { return m_Priority; }

    eCallResult PreInit(Jx::Allocator::ITaggedAllocator* allocator) override
    {
        m_Allocator = allocator;
        return Answer("PreInit", m_PreInit);
    }
    eCallResult Init() override { return Answer("Init", m_Init); }
    eCallResult DeInit() override { return Answer("DeInit", m_DeInit); }
    eCallResult PostDeInit() override { return Answer("PostDeInit", m_PostDeInit); }
    eCallResult SimUpdate(const cTime& time) override
    {
        m_LastTime = time;
        return Answer("SimUpdate", m_SimUpdate);
    }
    eCallResult LoadUpdate(const cTime& time) override
    {
        m_LastTime = time;
        return Answer("LoadUpdate", m_LoadUpdate);
    }
    void ModuleEnableStateChanged() override { ++m_EnableChanges; }

    // Answers the scripted results in turn, then the last one forever.
    eCallResult Answer(const char*, std::vector<eCallResult>& script)
    {
        g_Calls.push_back(m_Name);
        // The hook runs after the name is logged but before the script is read, so it can still
        // choose the answer to the call in progress.
        if (m_OnCall)
        {
            m_OnCall(*this);
        }
        if (script.empty())
        {
            return eCALL_SUCCESS;
        }
        const eCallResult r = script.front();
        // The last entry is never removed: {eCALL_DEFER, eCALL_SUCCESS} defers once and then
        // succeeds on every later call.
        if (script.size() > 1)
        {
            script.erase(script.begin());
        }
        return r;
    }

    std::string m_Name;
    s32 m_Priority;
    std::vector<eCallResult> m_PreInit, m_Init, m_DeInit, m_PostDeInit, m_SimUpdate, m_LoadUpdate;
    std::function<void(TestModule&)> m_OnCall;
    Jx::Allocator::ITaggedAllocator* m_Allocator = nullptr;
    cTime m_LastTime;
    int m_EnableChanges = 0;
};

// A module that implements nothing.
class BareModule : public iModule
{
public:
    const char* GetpModuleName() const override { return "Bare"; }
};

class ModuleManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        m_Timeline = kInGame;
        // The manager reads the timeline through this pointer, so a test switches timelines by
        // assigning m_Timeline. Each test has its own fixture object, hence the pointer is set
        // anew every time.
        Manager()->SetActiveTimelineSource(&m_Timeline);
        ASSERT_EQ(Manager()->GetModuleCount(), 0) << "a module of an earlier test is still registered";
    }
    static cModuleManager* Manager() { return cModuleManager::GetMe(); }
    static void Load() { Manager()->LoadUpdate(cTime(40u)); }
    static std::vector<std::string> Chain(eModuleCall call)
    {
        std::vector<std::string> names;
        // Follows the links of this one call, so the order can be read without calling any module.
        for (iModule* m = Manager()->GetFirstInChain(call); m != nullptr; m = m->mFuncEntries[call].mpNext)
        {
            names.push_back(m->GetpModuleName());
        }
        return names;
    }

    KESTRA::Clocks::Timeline m_Timeline = kInGame;
};

using Names = std::vector<std::string>;

TEST_F(ModuleManagerTest, PreInitOrdersByPriorityThenNameAndKeepsEqualsInListOrder)
{
    TestModule a("B", 0);
    TestModule b("Z", -1);
    TestModule c("A", 0);
    TestModule twinOld("Twin", 0);
    TestModule twinNew("Twin", 0);
    TestModule first("M", -100);
    // twinNew, made later, stands before twinOld in the list and stays there.
    Manager()->PreInit(nullptr);
    // PreInit has already called the modules in sorted order, so the sort comes before its first
    // call. Lower priorities go first: -100, -1, then the zeros by name.
    EXPECT_EQ(g_Calls, (Names{"M", "Z", "A", "B", "Twin", "Twin"}));
    EXPECT_EQ(Chain(eMODULECALL_SIMUPDATE), (Names{"M", "Z", "A", "B", "Twin", "Twin"}));
    // The two twins look the same in the name lists, so the address of the fifth module tells
    // which one stands first.
    EXPECT_EQ(Manager()->GetFirstModule()->mpNextModule->mpNextModule->mpNextModule->mpNextModule, &twinNew);
}

TEST_F(ModuleManagerTest, TheNameOrderRanksListedNamesBeforeUnlistedOnes)
{
    static const char* const kOrder[] = {"Zeta", "Alpha", "Twin", "Late"};
    Manager()->SetNameOrder(kOrder, 4);
    TestModule unlistedB("b_Other", 0);
    TestModule alpha("Alpha", 0);
    TestModule unlistedA("a_Other", 0);
    TestModule twinOld("Twin", 0);
    TestModule twinNew("Twin", 0);
    TestModule zeta("Zeta", 0);
    TestModule late("Late", -5); // the priority sort still comes last
    Manager()->PreInit(nullptr);
    // The manager outlives the test, so the name order is taken back before it can affect later
    // tests.
    Manager()->SetNameOrder(nullptr, 0);
    EXPECT_EQ(g_Calls, (Names{"Late", "Zeta", "Alpha", "Twin", "Twin", "a_Other", "b_Other"}));
    // Three steps from the front, past Late, Zeta and Alpha, lead to the first twin.
    const iModule* third = Manager()->GetFirstModule()->mpNextModule->mpNextModule->mpNextModule;
    EXPECT_EQ(third, &twinNew); // equal names keep the reverse of their construction order
}

TEST_F(ModuleManagerTest, ModulesMadeAfterPreInitRunFirstInEveryCall)
{
    TestModule early1("Early1");
    TestModule early2("Early2");
    Manager()->PreInit(nullptr);
    // PreInit has done its sorting by now. Sorted by name, this module would come after both
    // others, but a new module goes to the front and LoadUpdate does not sort again.
    TestModule late("Late");
    for (u32 call = 0; call < eMODULECALL_COUNT; ++call)
    {
        EXPECT_EQ(Manager()->GetFirstInChain(static_cast<eModuleCall>(call)), &late) << call;
    }
    g_Calls.clear();
    Load();
    EXPECT_EQ(g_Calls, (Names{"Late", "Early1", "Early2"}));
    EXPECT_EQ(Manager()->GetModuleCount(), 3);
}

TEST_F(ModuleManagerTest, DeferredModuleIsRetriedAfterAllOthersAndStaysLast)
{
    TestModule a("A");
    TestModule b("B");
    TestModule c("C");
    Manager()->PreInit(nullptr);
    // A defers and moves behind C, where its second call succeeds. The move outlasts the pass, so
    // the next one starts with B.
    a.m_LoadUpdate = {eCALL_DEFER, eCALL_SUCCESS};
    g_Calls.clear();
    Load();
    EXPECT_EQ(g_Calls, (Names{"A", "B", "C", "A"}));
    g_Calls.clear();
    Load();
    EXPECT_EQ(g_Calls, (Names{"B", "C", "A"}));
}

TEST_F(ModuleManagerTest, PassEndsWhenOnlyDeferringModulesRemain)
{
    TestModule a("A");
    TestModule b("B");
    TestModule c("C");
    Manager()->PreInit(nullptr);
    // With a single entry the script defers on every call, so only the manager's own rule can end
    // the pass.
    a.m_LoadUpdate = {eCALL_DEFER};
    b.m_LoadUpdate = {eCALL_DEFER};
    g_Calls.clear();
    Load();
    // Each stubborn module is called at most twice.
    EXPECT_EQ(g_Calls, (Names{"A", "B", "C", "A", "B"}));
    // C, the only module that got through, is now in front, and the two that deferred keep their
    // order behind it.
    EXPECT_EQ(Chain(eMODULECALL_LOADUPDATE), (Names{"C", "A", "B"}));

    // The last module of the chain deferring has nowhere to go: one call only.
    a.m_LoadUpdate = {eCALL_SUCCESS};
    // The success entry would be used up by a second call in the same pass, and B would then
    // appear twice in the log.
    b.m_LoadUpdate = {eCALL_DEFER, eCALL_SUCCESS};
    g_Calls.clear();
    Load();
    EXPECT_EQ(g_Calls, (Names{"C", "A", "B"}));
}

TEST_F(ModuleManagerTest, NotImplementedLeavesTheChainUntilItIsRebuilt)
{
    TestModule a("A");
    BareModule bare;
    Manager()->PreInit(nullptr);
    g_Calls.clear();
    Load();
    Load();
    EXPECT_EQ(Chain(eMODULECALL_LOADUPDATE), (Names{"A"}));
    // Flush has not been called yet, so the manager has not learned that Bare lacks it.
    EXPECT_EQ(Chain(eMODULECALL_FLUSH), (Names{"A", "Bare"})) << "a chain shrinks only when called";
    a.m_LoadUpdate = {eCALL_NOT_IMPLEMENTED};
    Load();
    Load();
    // Two calls from the first two passes and one from the third. The fourth pass finds the chain
    // empty.
    EXPECT_EQ(g_Calls, (Names{"A", "A", "A"}));
    EXPECT_TRUE(Chain(eMODULECALL_LOADUPDATE).empty());

    // Sort(a, b) with b already behind a moves nothing but restores the chains.
    Manager()->Sort(&a, &bare);
    EXPECT_EQ(Chain(eMODULECALL_LOADUPDATE), (Names{"A", "Bare"}));
}

TEST_F(ModuleManagerTest, SortMovesTheSecondModuleDirectlyBehindTheFirst)
{
    TestModule camera("Camera");
    TestModule x("X");
    TestModule entity("Entity");
    // List order (newest first): Entity, X, Camera.
    Manager()->Sort(&entity, &camera);
    EXPECT_EQ(Chain(eMODULECALL_SIMUPDATE), (Names{"Entity", "X", "Camera"})) << "Camera already behind";
    // Entity stands in front of Camera, so it is taken out and put back right after it, while X
    // keeps its place before Camera.
    Manager()->Sort(&camera, &entity);
    EXPECT_EQ(Chain(eMODULECALL_SIMUPDATE), (Names{"X", "Camera", "Entity"}));
    Manager()->Sort(&camera, nullptr);
    EXPECT_EQ(Chain(eMODULECALL_SIMUPDATE), (Names{"X", "Camera", "Entity"}));
}

TEST_F(ModuleManagerTest, FailureDisablesTheModuleForEveryUpdateForGood)
{
    TestModule a("A");
    TestModule b("B");
    Manager()->PreInit(nullptr);
    a.m_LoadUpdate = {eCALL_FAILURE};
    g_Calls.clear();
    Load();
    EXPECT_TRUE(a.IsModuleDisabled());
    EXPECT_EQ(a.m_EnableChanges, 1);
    Load();
    Manager()->SimUpdate(cTime(40u));
    // A is called once, in the pass where it fails. The second load pass and the simulation pass
    // call only B.
    EXPECT_EQ(g_Calls, (Names{"A", "B", "B", "B"}));
    Manager()->PreInit(nullptr);
    EXPECT_TRUE(a.IsModuleDisabled()) << "nothing in the manager re-enables it";
}

TEST_F(ModuleManagerTest, InitialisationCallsNeedTheirPartnerToHaveCompleted)
{
    TestModule a("A");
    Manager()->Init(); // before any PreInit
    // The module is not called at all, yet the missing PreInit counts as a failure and disables
    // it.
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(a.IsModuleDisabled());
    EXPECT_EQ(a.m_EnableChanges, 1);
    // Made only now, so the failed Init has not touched it and the flag checked below comes from
    // DeInit alone.
    TestModule b("B");
    Manager()->DeInit(); // before any Init
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(b.IsModuleDisabled());

    // Its address merely stands for an allocator. The test modules store the pointer and the test
    // compares it, but nothing here calls through it.
    static int s_Allocator;
    auto* const allocator = reinterpret_cast<Jx::Allocator::ITaggedAllocator*>(&s_Allocator);
    Manager()->PreInit(allocator);
    // Both modules were disabled above and are called all the same: the flag keeps a module out of
    // the updates, not out of the initialisation calls.
    EXPECT_EQ(g_Calls, (Names{"A", "B"}));
    EXPECT_EQ(b.m_Allocator, allocator);
    EXPECT_EQ(Manager()->GetAllocator(), allocator);

    struct Step
    {
        void (cModuleManager::*pass)();
        Names calls;
    };
    // The steps build on each other and must stay in this order. Init pairs with DeInit and
    // PreInit with PostDeInit, which is why PostDeInit can run while Init still stands, and DeInit
    // can still run after it.
    const Step steps[] = {
        {&cModuleManager::Init, {"A", "B"}},
        {&cModuleManager::Init, {}}, // already done
        {&cModuleManager::DeInit, {"A", "B"}},
        {&cModuleManager::DeInit, {}},
        {&cModuleManager::Init, {"A", "B"}}, // DeInit made Init possible again
        {&cModuleManager::PostDeInit, {"A", "B"}},
        {&cModuleManager::PostDeInit, {}},
        {&cModuleManager::DeInit, {"A", "B"}},
        {&cModuleManager::Init, {}}, // PostDeInit undid PreInit: failure
    };
    int index = 0;
    for (const Step& step : steps)
    {
        g_Calls.clear();
        (Manager()->*step.pass)();
        EXPECT_EQ(g_Calls, step.calls) << "step " << index;
        ++index;
    }
    g_Calls.clear();
    Manager()->PreInit(nullptr);
    EXPECT_EQ(g_Calls, (Names{"A", "B"})) << "PreInit may run again after PostDeInit";
}

TEST_F(ModuleManagerTest, SimUpdateCallsOnlyTheModulesOfTheActiveTimeline)
{
    TestModule inGame("InGame");
    TestModule continuous("Continuous");
    continuous.SetTimeline(kContinuous);
    Manager()->PreInit(nullptr);
    g_Calls.clear();

    m_Timeline = kContinuous; // the paused tick runs only this pass
    Manager()->SimUpdate(cTime(160u));
    EXPECT_EQ(g_Calls, (Names{"Continuous"}));
    EXPECT_EQ(continuous.m_LastTime, cTime(160u));
    m_Timeline = kInGame;
    Manager()->SimUpdate(cTime(320u));
    // The log was not cleared between the passes, so it shows one call from each: Continuous from
    // the first, InGame from the second.
    EXPECT_EQ(g_Calls, (Names{"Continuous", "InGame"}));
}

TEST_F(ModuleManagerTest, SimUpdateWithoutATimelineSourceStopsWithAReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Manager()->SetActiveTimelineSource(nullptr);
    // The death test runs the statement in a child process, so this process goes on with no
    // timeline source until the next line sets it again.
    EXPECT_DEATH(Manager()->SimUpdate(cTime(0u)), "no active timeline source");
    Manager()->SetActiveTimelineSource(&m_Timeline);
}

// quirk: a module skipped by the simulation update (other timeline, or
// disabled) counts as having run in that pass.
TEST_F(ModuleManagerTest, SkippedModuleStillCountsAsCalledInThatPass)
{
    TestModule skipped("Skipped");
    skipped.SetTimeline(kContinuous);
    TestModule disabled("Disabled");
    // Set directly, so that no failing call is needed and the log stays free of this module.
    disabled.mIsModuleDisabled = true;
    TestModule watcher("Watcher");
    Manager()->PreInit(nullptr);
    g_Calls.clear();
    bool sawSkipped = false;
    bool sawDisabled = false;
    // The watcher asks from inside its own update, while the pass is still running. It is last by
    // name, so both others have been passed over by then.
    watcher.m_OnCall = [&](TestModule& self)
    {
        sawSkipped = self.CheckPrerequisite("Skipped");
        sawDisabled = self.CheckPrerequisite("Disabled");
    };
    // List order: Disabled, Skipped, Watcher (sorted by name).
    Manager()->SimUpdate(cTime(40u));
    EXPECT_TRUE(sawSkipped);
    EXPECT_TRUE(sawDisabled);
    EXPECT_EQ(g_Calls, (Names{"Watcher"}));
}

TEST_F(ModuleManagerTest, ModuleWaitsByDeferringUntilItsPrerequisiteRan)
{
    TestModule instance("AInstances");
    TestModule asset("Assets");
    Manager()->PreInit(nullptr);
    // The answer is chosen anew on each call: the first finds that Assets has not run and defers,
    // the second comes after Assets and succeeds.
    instance.m_OnCall = [](TestModule& self)
    { self.m_LoadUpdate = {self.CheckPrerequisite("Assets") ? eCALL_SUCCESS : eCALL_DEFER}; };
    g_Calls.clear();
    Load();
    EXPECT_EQ(g_Calls, (Names{"AInstances", "Assets", "AInstances"}));
    EXPECT_EQ(Manager()->CheckDependency(&asset), 1);
    EXPECT_EQ(Manager()->CheckDependency(nullptr), 0);
    EXPECT_EQ(Manager()->FindByName("Nobody"), nullptr);
}

// Deletes itself in its load update.
class SelfDestroyingModule : public iModule
{
public:
    const char* GetpModuleName() const override { return "Self"; }
    eCallResult LoadUpdate(const cTime&) override
    {
        g_Calls.push_back("Self");
        // The object must come from new, and nothing after this line may touch a member.
        delete this;
        // Asks to be moved to the end of the chain although the module is gone, so the manager
        // must notice the destruction before it acts on the answer.
        return eCALL_DEFER;
    }
};

TEST_F(ModuleManagerTest, ModulesDestroyedDuringAPassAreSteppedOver)
{
    TestModule a("A");
    TestModule* b = new TestModule("B");
    new SelfDestroyingModule();
    TestModule z("Z");
    Manager()->PreInit(nullptr);
    a.m_OnCall = [&b](TestModule&)
    {
        // The pass is still inside A's call here. A next pointer fetched before that call would
        // now point to freed memory.
        delete b; // the module to be called next
        b = nullptr;
    };
    g_Calls.clear();
    Load();
    EXPECT_EQ(g_Calls, (Names{"A", "Self", "Z"}));
    EXPECT_EQ(Manager()->GetModuleCount(), 2);
    g_Calls.clear();
    a.m_OnCall = nullptr;
    Load();
    EXPECT_EQ(g_Calls, (Names{"A", "Z"}));
}

TEST_F(ModuleManagerTest, PassesCarryTheirTimeAndStampOnlyCompletedCalls)
{
    TestModule a("A");
    Manager()->PreInit(nullptr);
    const s32 before = Manager()->GetCallStamp();
    a.m_LoadUpdate = {eCALL_FAILURE};
    Manager()->LoadUpdate(cTime(1234u));
    EXPECT_EQ(a.m_LastTime, cTime(1234u));
    EXPECT_EQ(Manager()->GetCallStamp(), before + 1);
    EXPECT_EQ(Manager()->GetFuncIndex(), static_cast<u32>(eMODULECALL_LOADUPDATE));
    // A module's entry takes the stamp of the pass only when its call succeeds, so equal stamps
    // mean the module completed that pass.
    EXPECT_NE(a.mFuncEntries[eMODULECALL_LOADUPDATE].mCallStamp, Manager()->GetCallStamp())
        << "failure is no success";
    // The profile counts the call even though it failed.
    EXPECT_EQ(a.mFuncEntries[eMODULECALL_LOADUPDATE].mCpuProfile.mHits, 1u);
}

TEST_F(ModuleManagerTest, ModuleThatIsDestroyedLeavesTheListAndEveryChain)
{
    TestModule keep("Keep");
    {
        // The newest module is at the front of the list and of each chain, so its destruction must
        // also move every head on to Keep.
        TestModule gone("Gone");
        EXPECT_EQ(Manager()->GetModuleCount(), 2);
        EXPECT_EQ(Manager()->FindByName("Gone"), &gone);
    }
    EXPECT_EQ(Manager()->GetModuleCount(), 1);
    EXPECT_EQ(Manager()->FindByName("Gone"), nullptr);
    for (u32 call = 0; call < eMODULECALL_COUNT; ++call)
    {
        EXPECT_EQ(Manager()->GetFirstInChain(static_cast<eModuleCall>(call)), &keep);
        EXPECT_EQ(keep.mFuncEntries[call].mpNext, nullptr);
    }
}

void CatchLine(Trace::Channel, const char* text, void* context)
{
    // The context is the list of lines passed to SetSink along with this function.
    static_cast<Names*>(context)->push_back(text);
}

TEST_F(ModuleManagerTest, TraceShowsTheListOnceAfterChangesAndEveryCall)
{
    TestModule b("B", 1);
    TestModule a("A", 1);
    TestModule bare("Zero", 0);
    bare.m_LoadUpdate = {eCALL_NOT_IMPLEMENTED};
    Names lines;
    Trace::SetSink(&CatchLine, &lines);
    Trace::SetChannels(Trace::kModules);
    Manager()->PreInit(nullptr);
    // Drops what PreInit traced. No module comes or goes after that, so the two load passes do not
    // show the list again.
    lines.clear();
    Load();
    Load();
    Trace::SetChannels(0);
    Trace::SetSink(nullptr, nullptr);
    // Zero answers that it has no load update and leaves the chain, so the second pass has no line
    // for it.
    EXPECT_EQ(lines, (Names{"LoadUpdate Zero", "LoadUpdate Zero answered 4", "LoadUpdate A", "LoadUpdate B",
                            "LoadUpdate A", "LoadUpdate B"}));

    lines.clear();
    Trace::SetSink(&CatchLine, &lines);
    Trace::SetChannels(Trace::kModules);
    {
        // The inner scope destroys this module while tracing is still on, which gives the last
        // expected line.
        TestModule late("Late");
        Load();
    }
    Trace::SetChannels(0);
    Trace::SetSink(nullptr, nullptr);
    // Zero is still in the module list, though no longer in the load chain. The list appears once,
    // at the first pass after the change, and Late leads it as the newest module.
    EXPECT_EQ(lines,
              (Names{"register module 4", "module list (4 modules)", "module 1 Late priority 0",
                     "module 2 Zero priority 0", "module 3 A priority 1", "module 4 B priority 1",
                     "LoadUpdate Late", "LoadUpdate A", "LoadUpdate B", "unregister module (3 left)"}));
}

} // namespace
