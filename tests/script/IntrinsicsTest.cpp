#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/ManagerGameState.h"
#include "foundation/core/ElfHash.h"
#include "script/HFStateMachine.h"
#include "script/IntrinsicModuleViews.h"
#include "script/Intrinsics.h"
#include "script/ManagerScriptKilnish.h"
#include "shadercore/Screen.h"
#include "streaming/PlatformResource.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/script/ScriptManagerWorld.h"
#include "tools/writers/ScriptAssembler.h"

namespace
{

using namespace Script;
using Entities::Entity;
using Entities::ModuleBase;
namespace KindOf = Entities::KindOf;

// What the stand-in modules answer; settable per test.
struct Answers
{
    // The order of these fields is relied on: ConditionNatives fills the first nine by position. A
    // field inserted among them would shift the values after it, in many cases without a compile
    // error.
    bool moved = false;
    bool rotating = false;
    bool lastStep = false;
    const char* spline = nullptr;
    bool inRegion = false;
    f32 health = 0.0f;
    // Compared for equality with the player asked about, so -1 matches no player numbered from 0.
    s32 damagedBy = -1;
    bool containing = false;
    bool defaultFov = false;
    // All bits set stands for no goal; read back through an s32 slot it is -1.
    u32 goal = 0xFFFFFFFFu;
    // Four different numbers, so a native that asked the wrong counter would give a visibly wrong
    // answer.
    u32 spawned = 4, inPhase = 2, phases = 1, oldest = 0x77;
    bool complete = false;
};

// A stand-in of the modules the natives reach: every view, with the state
// machine built as the state-machine modules build theirs (the transitions
// added since the last definition, the scripted transition test).
class StandInModule final : public ModuleBase,
                            public IHFStateMachineModuleView,
                            public IHFStateMachineAIModuleView,
                            public ILocomotorView,
                            public ILocomotorRotateView,
                            public ILocomotorRailView,
                            public IRegionView,
                            public IBodyView,
                            public IContainView,
                            public ICameraView,
                            public Entities::ISpawnerProgress
{
public:
    // Keeps a reference to the answers, not a copy. A test can change them after the entity exists
    // and the next native call sees it; modules made by one fixture share one set.
    StandInModule(Entities::BlueprintModuleBase* blueprint, Entity& entity, Answers& answers)
        : ModuleBase(blueprint, entity), m_Answers(answers)
    {
    }
    bool HandleMessage(const Entities::Message&, u32) override { return true; }
    void LoadPostProcess() override {}

    // The machine.
    s32 DoesStateExist(const std::string& name) override { return m_Machine.DoesStateExist(name); }
    s32 CreateState(const std::string& name, s32 scriptId, Entity* entity, ModuleBase* calling) override
    {
        // Remembers who calls, since transitions are given the address of m_Data and not its
        // contents. There is one such record per module, so a later creation also changes what
        // transitions added earlier will see.
        m_Data = {entity, calling};
        return m_Machine.CreateState(name, scriptId, new HFState(entity, name, scriptId));
    }
    void DefineState(s32 scriptId, const std::string& name, bool isDone) override
    {
        // The machine receives a bare pointer without a length, so the list has to finish with the
        // end marker, even when no transition is waiting. Clearing it afterwards keeps these
        // transitions from being given to the next state as well.
        m_Pending.push_back(kStateConditionEnd);
        m_Machine.DefineState(m_Machine.FindState(name), scriptId, isDone, m_Pending.data());
        m_Pending.clear();
    }
    s32 FindState(const std::string& name) override { return m_Machine.FindState(name); }
    void AddTransition(const std::string& to, const std::string&, s32 conditionScriptId) override
    {
        // The call does not say which state the transition leaves. It waits in m_Pending and goes
        // to whichever state is defined next, so a script has to add a state's transitions before
        // it defines that state.
        m_Pending.push_back({&ScriptedTransitionTest, m_Machine.FindState(to), &m_Data, conditionScriptId});
    }
    s32 CreateChildState(const std::string& parent, const std::string& child, s32 scriptId, Entity* entity,
                         ModuleBase* calling) override
    {
        // The parent may itself sit inside a child machine, so the machine that holds it is
        // searched for first; without one the answer is -1. The parent's own child machine is made
        // on the first child and reused for later ones, and it has to exist before the child is
        // added to it.
        m_Data = {entity, calling};
        HFStateMachineScriptedBase* holder = m_Machine.FindParentMachine(parent);
        if (holder == nullptr)
            return -1;
        HFState* state = holder->GetState(static_cast<u32>(holder->FindState(parent)));
        if (state->GetChildMachine() == nullptr)
            state->CreateChildMachine();
        return holder->CreateChildState(parent, child, scriptId, new HFState(entity, child, scriptId));
    }
    void DefineChildState(const std::string& parent, s32 scriptId, const std::string& child,
                          bool isDone) override
    {
        HFStateMachineScriptedBase* holder = m_Machine.FindParentMachine(parent);
        if (holder == nullptr)
            return;
        // Transitions still waiting are dropped here, not handed to the child or kept for the
        // parent. The child is defined with just the end marker, and so starts without
        // transitions; AddTransitionChild adds them later.
        m_Pending.clear();
        const StateConditionInfo end[] = {kStateConditionEnd};
        holder->DefineChild(holder->FindState(parent), holder->FindChildState(parent, child), scriptId,
                            isDone, end);
    }
    void AddTransitionChild(const std::string& parent, const std::string& from, const std::string& to,
                            const std::string&, s32 conditionScriptId) override
    {
        // Unlike AddTransition, this names its source and attaches to it at once, so parent,
        // source and target must already exist. If one of them is missing, nothing is added and
        // the caller is not told. For Run, Walk, Jog it finds the machine holding Run, goes to
        // Run's child machine, and gives Walk a condition leading to Jog.
        HFStateMachineScriptedBase* holder = m_Machine.FindParentMachine(parent);
        if (holder == nullptr)
            return;
        const s32 target = holder->FindChildState(parent, to);
        HFState* p = holder->GetState(static_cast<u32>(holder->FindState(parent)));
        HFStateMachineScriptedBase* child = p != nullptr ? p->GetChildMachine() : nullptr;
        // -1 covers both a parent without a child machine and an unknown source. It is tested
        // before the cast to u32, which would turn it into a huge id.
        const s32 fromId = child != nullptr ? child->FindState(from) : -1;
        HFState* source = fromId >= 0 ? child->GetState(static_cast<u32>(fromId)) : nullptr;
        if (source != nullptr && target >= 0)
            source->DefineTransitionalCondition(&ScriptedTransitionTest, target, &m_Data, conditionScriptId,
                                                nullptr);
    }
    bool IsChildMachineDone(s32 id) override
    {
        // A negative id asks about the machine as a whole, any other about one state. A state that
        // is unknown or has no child machine counts as done, so asking about a plain state answers
        // true.
        if (id < 0)
            return m_Machine.IsChildMachineDone();
        const HFState* state = m_Machine.GetState(static_cast<u32>(id));
        return state == nullptr || state->GetChildMachine() == nullptr || state->GetChildMachine()->IsDone();
    }

    u32 GetGoalID() const override { return m_Answers.goal; }
    // Writes into the shared answers, which lets a test read the goal a native has set straight
    // from m_Answers.
    void SetGoalID(u32 goal) override { m_Answers.goal = goal; }
    bool HasMoved() const override { return m_Answers.moved; }
    bool IsRotating() const override { return m_Answers.rotating; }
    bool IsAtLastStepOfSpline() const override { return m_Answers.lastStep; }
    const char* GetAttachedSplineName() const override { return m_Answers.spline; }
    bool IsEntityInRegion(u32, bool) const override { return m_Answers.inRegion; }
    f32 GetHealthPercentage() const override { return m_Answers.health; }
    bool HasBeenDamagedByPlayer(s32 player) const override { return player == m_Answers.damagedBy; }
    bool IsContainingEntities() const override { return m_Answers.containing; }
    bool IsDefaultFOV() const override { return m_Answers.defaultFov; }
    u32 GetNumSpawned() const override { return m_Answers.spawned; }
    u32 GetNumSpawnedInPhase() const override { return m_Answers.inPhase; }
    u32 GetNumSpawnPhasesComplete() const override { return m_Answers.phases; }
    u32 GetOldestSpawnId() const override { return m_Answers.oldest; }
    bool IsSpawningComplete() const override { return m_Answers.complete; }

    // Public so that a test can start, update and inspect the machine directly, without going
    // through natives.
    HFStateMachineScriptedBase m_Machine;

private:
    Answers& m_Answers;
    ScriptedTransitionData m_Data{nullptr, nullptr};
    std::vector<StateConditionInfo> m_Pending;
};

class StandInBlueprint final : public Entities::BlueprintModuleBase
{
public:
    StandInBlueprint(std::vector<KindOf::KindOf> kinds, bool active, Answers& answers) : m_Answers(answers)
    {
        // The module implements every view whatever its kinds are, so the kinds alone decide which
        // natives accept it. An entity made with just KINDOF_BODY is refused by the state machine
        // natives although its module has a machine.
        for (KindOf::KindOf kind : kinds)
            SetKindOf(kind);
        // Modules of an inactive blueprint start switched off, which lets a test show natives
        // passing over a module that has the right kind.
        m_InitialActivated = active;
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new StandInModule(this, entity, m_Answers);
    }

private:
    Answers& m_Answers;
};

s32 FloatBits(f32 f)
{
    // Register slots carry s32, so a float argument travels as its bit pattern: 10.5f becomes
    // 0x41280000, where a plain conversion would give 10. Copying the bytes is the well-defined
    // way to read them as another type.
    u32 bits;
    std::memcpy(&bits, &f, 4);
    return static_cast<s32>(bits);
}

class NativesTest : public ScriptTest::ScriptManagerWorld
{
protected:
    NativesTest() : ScriptManagerWorld(true) {}
    void SetUp() override
    {
        ScriptManagerWorld::SetUp();
        // Log has to be known before a test loads its scripts, because they name it in a DEFFP
        // line. The log itself is static and outlives the fixture, so entries of an earlier test
        // are removed here.
        ASSERT_TRUE(RegisterIntrinsic(m_Log));
        s_Log.clear();
    }

    // Natives are plain function pointers without an object, so this is static and writes to a
    // static log. It reads three slots: for the state scripts these are tag, phase and owner.
    static s32 Log(RegisterSlot** args)
    {
        s_Log.push_back({args[0]->Get(0), args[1]->Get(0), args[2]->Get(0)});
        return 1;
    }

    // An entity of a blueprint with one stand-in module of those kinds.
    u32 Make(const char* name, std::vector<KindOf::KindOf> kinds, bool active = true)
    {
        auto blueprint = std::make_unique<Entities::Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        // The blueprint has to be in the library before Create can find it by name, so it is
        // finished and added first. The same text names both blueprint and entity, which is why
        // each Make within a test uses a new name.
        blueprint->AddBlueprintModule(new StandInBlueprint(std::move(kinds), active, m_Answers));
        Blueprints().AddBlueprint(std::move(blueprint));
        return Create(name, name);
    }
    StandInModule& ModuleOf(u32 id)
    {
        // Valid for entities from Make, which have exactly one module and that of this type; on
        // another entity the cast would be wrong.
        return *static_cast<StandInModule*>(EntityOf(id).GetModuleVectorRef().front());
    }
    s32 Id(const char* script) const { return m_Scripts->GetScriptIdByName(script); }
    // Calls a registered native with element 0 of each argument.
    s32 Call(const char* native, std::vector<s32> values)
    {
        // The slots are a member, so a test can read what a native wrote into them until the next
        // Call replaces them. All eight are created before their addresses are taken, as growing
        // the vector later would leave the list pointing at freed memory. Slots without a value
        // hold -1, so a native reading past the given arguments meets an invalid id and not
        // leftovers.
        m_Args.assign(8, RegisterSlot());
        RegisterSlot* list[8];
        for (std::size_t k = 0; k < 8; ++k)
        {
            m_Args[k].Allocate(1);
            m_Args[k].Set(0, k < values.size() ? values[k] : -1);
            list[k] = &m_Args[k];
        }
        const s32 handle = GetIntrinsicIdByName(native);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(handle, 0) << native;
        return CallIntrinsic(handle, list);
    }

    static inline std::vector<std::vector<s32>> s_Log;
    IntrinsicInfo m_Log{"Log", &Log};
    Answers m_Answers;
    std::vector<RegisterSlot> m_Args;
};

// A state script logging (its tag, the phase, the owner's id).
std::string StateScript(const char* name, s32 tag)
{
    // In the logs below phase 0 is entering, 1 updating and 2 leaving, so {2, 0, e} says that the
    // state tagged 2 was entered on entity e.
    return std::string("NAME \"") + name +
           "\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\nDEFFP FUNCTION#0 \"Log\"\nDEFI INT#7 \"" +
           std::to_string(tag) +
           "\"\nCODE\nPUSHARG INT#7\nPUSHARG INT#1\nPUSHARG INT#2\nCALL INT#9 FUNCTION#0\n";
}
// A condition script answering value.
std::string ConditionScript(const char* name, s32 value)
{
    // The answer goes back through the first parameter and not as a return value: MOV puts the
    // constant from INT#3 into INT#1. Here INT#1 is therefore an output, while in a state script
    // it carries the phase.
    return std::string("NAME \"") + name +
           "\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\nDEFI INT#9 \"0\"\nDEFI INT#3 \"" +
           std::to_string(value) + "\"\nCODE\nMOV (INT#1, INT#9) (INT#3, INT#9)\n";
}

TEST_F(NativesTest, ACreationScriptBuildsAndRunsATwoLevelMachine)
{
    const u32 owner = Make("Runner", {KindOf::KINDOF_HFSTATEMACHINE});
    // The order of calls in Create matters. FUNCTION#0 queues a transition and FUNCTION#1 defines
    // the state that takes it, so each add comes before its state. The children follow once Run is
    // defined, and FUNCTION#3 comes last because it needs Walk and Jog in place. Run's way back to
    // Idle hangs on Never, which keeps the machine in Run afterwards.
    LoadAsset(
        StateScript("Idle", 1) + StateScript("Run", 2) + StateScript("Walk", 3) + StateScript("Jog", 4) +
        ConditionScript("Always", 1) + ConditionScript("Never", 0) +
        "NAME \"Create\"\nRUNONCALL\nPARAM INT#1\n"
        "DEFFP FUNCTION#0 \"AddTransitionToHFSMGeneric\"\nDEFFP FUNCTION#1 \"DefineHFSMGenericState\"\n"
        "DEFFP FUNCTION#2 \"DefineHFSMGenericChild\"\nDEFFP FUNCTION#3 \"AddTransitionToExistingHFSM\"\n"
        "DEFFP FUNCTION#4 \"DefineChildDoneState\"\n"
        "DEFSCR SCRIPT#0 \"Idle\"\nDEFSCR SCRIPT#1 \"Run\"\nDEFSCR SCRIPT#2 \"Walk\"\n"
        "DEFSCR SCRIPT#3 \"Jog\"\nDEFSCR SCRIPT#4 \"Always\"\nDEFSCR SCRIPT#5 \"Never\"\nCODE\n"
        // Idle -> Run, a target not defined yet; Idle is the default.
        "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#4\nCALL INT#9 FUNCTION#0\n"
        "PUSHARG INT#1\nPUSHARG SCRIPT#0\nCALL INT#9 FUNCTION#1\n"
        "PUSHARG INT#1\nPUSHARG SCRIPT#0\nPUSHARG SCRIPT#5\nCALL INT#9 FUNCTION#0\n"
        "PUSHARG INT#1\nPUSHARG SCRIPT#1\nCALL INT#9 FUNCTION#1\n"
        // Run's child machine: Walk (its default), Jog (done), Walk -> Jog.
        "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#2\nCALL INT#9 FUNCTION#2\n"
        "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#3\nCALL INT#9 FUNCTION#4\n"
        "PUSHARG INT#1\nPUSHARG SCRIPT#1\nPUSHARG SCRIPT#2\nPUSHARG SCRIPT#3\nPUSHARG SCRIPT#4\n"
        "CALL INT#9 FUNCTION#3\n");
    s32 values[1] = {static_cast<s32>(owner)};
    ASSERT_TRUE(m_Scripts->ExecuteScript(Id("Create"), cTime(0u), values, 1));

    HFStateMachineScriptedBase& machine = ModuleOf(owner).m_Machine;
    // Counts the top level alone: Idle and Run. Walk and Jog belong to Run's child machine.
    EXPECT_EQ(machine.GetNumberOfStates(), 2);
    // A state's id is the hash of its name, so it can be worked out here without asking the
    // machine.
    EXPECT_EQ(machine.GetDefaultStateId(), static_cast<s32>(ELFHASH::BuildHash("Idle")));
    EXPECT_EQ(Call("IsChildMachineDone", {static_cast<s32>(owner)}), 0);
    // The default state is entered before the first update. One update is then enough for the
    // whole chain, since Always lets both transitions fire without waiting for a later one.
    machine.InitDefaultState();
    machine.UpdateStateMachine(cTime(160u));
    const s32 e = static_cast<s32>(owner);
    // Idle passes on to Run at once, Run's child Walk to Jog; Jog finishes the
    // child before Run's update.
    EXPECT_EQ(s_Log, (std::vector<std::vector<s32>>{
                         {1, 0, e}, {1, 2, e}, {2, 0, e}, {3, 0, e}, {3, 2, e}, {4, 0, e}, {2, 1, e}}));
    // It was 0 before the machine ran. Now Jog, the child defined as a done state, has been
    // reached, which finishes Run's child machine.
    EXPECT_EQ(Call("IsChildMachineDone", {e}), 1);
    EXPECT_EQ(Call("IsNamedStateChildMachineDone", {e, m_Scripts->RegisterStringLiteral("Run")}), 1);
}

TEST_F(NativesTest, StateMachineNatives)
{
    // One module carries both state machine kinds, so the natives that edit states and those that
    // handle the goal reach the same object. Plain has neither kind and serves for the refusals.
    const u32 owner = Make("Owner", {KindOf::KINDOF_HFSTATEMACHINE, KindOf::KINDOF_HFSTATEMACHINE_AI});
    const u32 plain = Make("Plain", {KindOf::KINDOF_BODY});
    const u32 goal = Make("Goal", {});
    LoadAsset(StateScript("A", 1) + StateScript("B", 2) + StateScript("C", 3) + ConditionScript("Always", 1));
    const s32 e = static_cast<s32>(owner);
    // The natives take script ids, and the state is named after the script: adding script A
    // creates a state that is found as "A".
    const s32 a = Id("A"), b = Id("B"), c = Id("C"), always = Id("Always");
    HFStateMachineScriptedBase& machine = ModuleOf(owner).m_Machine;

    struct Row
    {
        const char* native;
        std::vector<s32> args;
        s32 answer;
    };
    // The rows build on each other and cannot be reordered. A is created, then refused as a
    // duplicate. The transition to B is queued and dropped when child C is defined, so A is then
    // defined with an empty list. Script id 999 and entity id -1 belong to nothing and show how
    // each native refuses. The refused goal -5 follows a good one, so the check after the table
    // also shows that a refusal leaves the goal alone.
    const Row rows[] = {
        {"AddScriptToHFSMGeneric", {e, a}, 1},
        {"AddScriptToHFSMGeneric", {e, a}, 0}, // exists already
        {"AddScriptToHFSMGeneric", {static_cast<s32>(plain), a}, 0},
        {"AddScriptToHFSMGeneric", {-1, a}, 0},
        {"AddScriptToHFSMGeneric", {e, 999}, 0},
        // A transition added before a child definition is lost.
        {"AddTransitionToHFSMGeneric", {e, b, always}, 1},
        {"DefineHFSMGenericChild", {e, a, c}, 1},
        {"DefineHFSMGenericState", {e, a}, 1},
        // quirk: missing scripts answer 1 and add nothing.
        {"AddTransitionToExistingHFSM", {e, a, c, 999, always}, 1},
        {"AddTransitionToExistingHFSM", {-1, a, c, b, always}, 0},
        {"IsNamedStateChildMachineDone", {e, m_Scripts->RegisterStringLiteral("B")}, 1}, // B has no child
        {"IsMachineLevelDone", {0}, 1},
        {"GetGoalEntity", {e, 7}, 1},
        {"SetGoalEntity", {e, static_cast<s32>(goal)}, 1},
        {"SetGoalEntity", {e, -5}, 0},
        {"GetGoalEntity", {static_cast<s32>(plain), 7}, 0},
        {"IsStreamLoadFinished", {}, 1},
        {"BeginSimulation", {}, 1},
        {"StopSimulation", {}, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Call(row.native, row.args), row.answer) << row.native;

    EXPECT_TRUE(machine.InternalGetState(static_cast<s32>(ELFHASH::BuildHash("A")))->m_Transitions.empty())
        << "the transition to B went with the child definition";
    // DoesStateExist also looks into child machines, while FindState sees just the level it is
    // called on. C is therefore known to the first and -1 to the second.
    EXPECT_NE(machine.DoesStateExist("C"), -1);
    EXPECT_EQ(machine.FindState("C"), -1) << "C is A's child";
    EXPECT_EQ(m_Answers.goal, goal);

    // GetGoalEntity writes its out slot in every case.
    m_Answers.goal = 0xFFFFFFFFu;
    // The 7 is a filler in the out slot. Reading -1 afterwards proves that the native wrote there,
    // even with no goal set or no entity.
    Call("GetGoalEntity", {e, 7});
    EXPECT_EQ(m_Args[1].Get(0), -1) << "no goal";
    Call("GetGoalEntity", {-1, 7});
    EXPECT_EQ(m_Args[1].Get(0), -1);

    // The native asks this query whether streams are pending; the answer true has to turn its
    // result from 1 to 0.
    ManagerScriptKilnish::SetStreamsPendingQuery([] { return true; });
    EXPECT_EQ(Call("IsStreamLoadFinished", {}), 0);
}

TEST_F(NativesTest, ConditionNatives)
{
    const u32 viewer =
        Make("Viewer", {KindOf::KINDOF_LOCOMOTOR, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ROTATE,
                        KindOf::KINDOF_LOCOMOTOR_RAIL, KindOf::KINDOF_BODY, KindOf::KINDOF_CONTAIN,
                        KindOf::KINDOF_CAMERA, KindOf::KINDOF_DATABLOB_REGION});
    const u32 target = Make("Target", {});
    // Has the body and locomotor kinds but starts inactive, so its rows tell a sleeping module
    // from a missing one.
    const u32 sleeper = Make("Sleeper", {KindOf::KINDOF_BODY, KindOf::KINDOF_LOCOMOTOR}, false);
    const s32 v = static_cast<s32>(viewer), t = static_cast<s32>(target), s = static_cast<s32>(sleeper);
    // The viewer at the origin facing +z; the target 10 ahead.
    EntityOf(viewer).SetWorldMatrix(
        cMatrix(cVector(1, 0, 0), cVector(0, 1, 0), cVector(0, 0, 1), cVector(0, 0, 0)), nullptr, false);
    EntityOf(target).SetWorldMatrix(
        cMatrix(cVector(1, 0, 0), cVector(0, 1, 0), cVector(0, 0, 1), cVector(0, 0, 10)), nullptr, false);
    // One link serves three natives: IsContained, IsContainedBy and IsInsideOf.
    EntityOf(target).SetIsContained(Entities::CONTAINED_BY_ENTITY, viewer);
    // Filled by position: moved, rotating, lastStep, spline, inRegion, health 0.5, damagedBy 2,
    // containing, defaultFov; the remaining fields return to their defaults. The sleeper shares
    // these answers, so its 0 for IsMoving comes from being inactive and not from the module
    // saying no.
    m_Answers = {true, true, true, "Rail01", true, 0.5f, 2, true, true};
    const s32 rail = m_Scripts->RegisterStringLiteral("Rail01");
    const s32 railLower = m_Scripts->RegisterStringLiteral("rail01");
    const s32 option = m_Scripts->RegisterStringLiteral("startchapter");

    struct Row
    {
        const char* native;
        std::vector<s32> args;
        s32 answer;
    };
    // Both distance tests are strict: at exactly 10 the target is neither closer nor farther. Any
    // real distance exceeds -5, so the 0 there comes from the missing entity. The sight limit is
    // an angle from the facing direction in degrees: the viewer lies 180 degrees off the target's
    // +z, so 90 fails and 180 passes. Id 12345 has no entity, yet IsValidId accepts it and
    // IsDestroyed answers 1, so neither proves that an entity is there; DoesExist does.
    const Row rows[] = {
        {"IsMoving", {v}, 1},
        {"IsMoving", {s}, 0}, // an inactive locomotor
        {"IsMoving", {t}, 0},
        {"IsRotating", {v}, 1},
        {"IsLocomotorAtLastStepOfSpline", {v}, 1},
        {"IsLocomotorAttachedSplined", {v, rail}, 1},
        {"IsLocomotorAttachedSplined", {v, railLower}, 0}, // names, case-sensitive
        {"IsInsideOf", {t, v}, 1},
        {"IsInsideOf", {-1, v}, 0},
        {"IsCloserThan", {v, t, FloatBits(10.5f)}, 1},
        {"IsCloserThan", {v, t, FloatBits(10.0f)}, 0}, // exactly the distance
        {"IsFartherThan", {v, t, FloatBits(10.0f)}, 0},
        {"IsFartherThan", {v, t, FloatBits(9.5f)}, 1},
        {"IsFartherThan", {v, -1, FloatBits(-5.0f)}, 0}, // a missing entity
        {"IsInLineOfSightTo", {v, t, FloatBits(1.0f)}, 1},
        {"IsInLineOfSightTo", {t, v, FloatBits(90.0f)}, 0}, // behind the target, on the boundary's far side
        {"IsInLineOfSightTo", {t, v, FloatBits(180.0f)}, 1},
        {"IsInLineOfSightTo", {v, v, FloatBits(180.0f)}, 0}, // the viewer's own position
        {"IsAddedToWorld", {v}, EntityOf(viewer).IsInWorld() ? 1 : 0},
        {"IsAddedToWorld", {12345}, 0},
        {"DoesExist", {v}, 1},
        {"DoesExist", {12345}, 0},
        {"IsDestroyed", {12345}, 1},
        {"IsDestroyed", {v}, 0},
        {"IsValidId", {-1}, 0},
        {"IsValidId", {12345}, 1},
        {"IsKindOf", {v, KindOf::KINDOF_CAMERA}, 1},
        {"IsKindOf", {t, KindOf::KINDOF_CAMERA}, 0},
        {"IsKindOf", {v, 5000}, 0},
        {"IsContained", {t}, 1},
        {"IsContained", {v}, 0},
        {"IsContainedBy", {t, v}, 1},
        {"IsContainedBy", {t, s}, 0},
        {"IsEntityContainingEntities", {v}, 1},
        {"IsAlive", {v}, 1},
        {"IsAlive", {s}, 0}, // no active body
        {"IsAlive", {t}, 0},
        // quirk: the body's fraction against the script's value: 0.5 is below 50.
        {"IsHealthLessThan", {v, FloatBits(50.0f)}, 1},
        {"IsHealthGreaterThan", {v, FloatBits(50.0f)}, 0},
        {"IsHealthGreaterThan", {v, FloatBits(0.25f)}, 1},
        {"WasEntityDamagedByPlayer", {v, 2}, 1},
        {"WasEntityDamagedByPlayer", {v, 1}, 0},
        {"IsModuleActivated", {v, KindOf::KINDOF_BODY}, 1},
        {"IsModuleActivated", {s, KindOf::KINDOF_BODY}, 0},
        {"IsCameraZoomedOut", {v}, 1},
        {"IsConsole", {}, 1},
        {"IsPC", {}, 0},
        {"IsPS3", {}, 0},
        {"IsXBox360", {}, 0},
        {"IsNonFinalBuild", {}, 0},
        {"UseKyvFrontEnd", {}, 0},
        {"HasStartChapter", {}, 0},
        {"HasParameter", {option}, 0},
        {"IsGameInWidescreen", {}, KESTRA::System::GetScreenAspectRatio() == 1 ? 1 : 0},
    };
    for (const Row& row : rows)
    {
        // Many rows share a native, so a failure also prints the arguments to tell them apart.
        std::string shown;
        for (s32 a : row.args)
            shown += " " + std::to_string(a);
        EXPECT_EQ(Call(row.native, row.args), row.answer) << row.native << shown;
    }

    // Comes after the table, whose rows need the viewer alive. With a delay of 0 the deletion is
    // due at once.
    ASSERT_TRUE(m_Manager->FlagEntityForDelete(viewer, 0));
    EXPECT_EQ(Call("IsDestroyed", {v}), 1) << "flagged and due";
}

TEST_F(NativesTest, SpawnerNativesAnswerFromTheFirstActiveSpawner)
{
    const u32 spawner = Make("SpawnerOne", {KindOf::KINDOF_SPAWNER_BASE, KindOf::KINDOF_SPAWNER});
    const u32 asleep = Make("SpawnerTwo", {KindOf::KINDOF_SPAWNER_BASE}, false);
    const s32 id = static_cast<s32>(spawner);
    EXPECT_EQ(Call("GetNumSpawned", {id}), 4);
    EXPECT_EQ(Call("GetNumSpawnedInPhase", {id}), 2);
    EXPECT_EQ(Call("GetNumSpawnPhasesComplete", {id}), 1);
    EXPECT_EQ(Call("GetLastSpawnedEntity", {id}), 0x77);
    EXPECT_EQ(Call("GetSpawningComplete", {id}), 0);
    m_Answers.complete = true;
    EXPECT_EQ(Call("GetSpawningComplete", {id}), 1);
    // Without an entity or an active spawner: the defaults.
    for (const s32 none : {static_cast<s32>(asleep), 12345})
    {
        // The sleeping spawner shares the answers 4, 2 and 1, so these zeros show that an inactive
        // module is not asked. An unknown entity id gives the same defaults.
        EXPECT_EQ(Call("GetNumSpawned", {none}), 0);
        EXPECT_EQ(Call("GetNumSpawnedInPhase", {none}), 0);
        EXPECT_EQ(Call("GetNumSpawnPhasesComplete", {none}), 0);
        EXPECT_EQ(Call("GetLastSpawnedEntity", {none}), -1);
        // Unlike the counters, completion defaults to 1: a script waiting for a spawner that is
        // absent or asleep sees it as finished.
        EXPECT_EQ(Call("GetSpawningComplete", {none}), 1);
    }
}

TEST_F(NativesTest, TheTableRegistersTheNativesInUnitOrder)
{
    // The fixture has already registered natives, Log among them. The table is emptied first so
    // that positions and count come from RegisterScriptIntrinsics alone.
    ClearIntrinsics();
    RegisterScriptIntrinsics();
    EXPECT_EQ(GetIntrinsicCount(), 381u);
    // Positions start at 1, since 0 is what a failed lookup by name returns. The names that follow
    // are samples along the table: a native inserted or removed before one of them shifts it and
    // fails the check.
    EXPECT_STREQ(GetIntrinsic(1)->m_Name, "AddScriptToHFSMGeneric");
    EXPECT_STREQ(GetIntrinsic(11)->m_Name, "DebugEntity");
    EXPECT_STREQ(GetIntrinsic(284)->m_Name, "SetXMPBackgroundMusicDisabled");
    EXPECT_STREQ(GetIntrinsic(285)->m_Name, "SetGoalEntity");
    EXPECT_STREQ(GetIntrinsic(287)->m_Name, "GetNumSpawned");
    EXPECT_STREQ(GetIntrinsic(291)->m_Name, "GetSpawningComplete");
    EXPECT_STREQ(GetIntrinsic(292)->m_Name, "SetAnimationState");
    EXPECT_STREQ(GetIntrinsic(308)->m_Name, "IsMoving");
    EXPECT_STREQ(GetIntrinsic(339)->m_Name, "Startup");
    EXPECT_STREQ(GetIntrinsic(378)->m_Name, "GetEventMask");
    // The list's head is not the first native of the table, AddScriptToHFSMGeneric, so walking
    // from it does not start at position 1.
    EXPECT_STREQ(g_pIntrinsics->m_Name, "StopSimulation");
    EXPECT_NE(GetIntrinsicIdByName("usekyvfrontend"), 0);
    // Names are compared by hash, so two natives with equal hashes could not be told apart by a
    // lookup; a new native's name has to keep this false.
    EXPECT_FALSE(HasDuplicateIntrinsicHash());
}

} // namespace
