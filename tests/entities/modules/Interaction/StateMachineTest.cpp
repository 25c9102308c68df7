// The state-machine modules: building through the module, stepping per frame
// (twice for the AI module), the game module as a level manager, and the AI's
// on-screen test.
#include <gtest/gtest.h>

#include "effects/TarskModule.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "renderframework/RenderScene.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/entities/modules/Interaction/InteractionSupport.h"

namespace
{

using namespace InteractionTest;

// A transition test that holds from its n-th call on.
struct Countdown
{
    s32 calls = 0;
    s32 holdsFrom = 0;
    // Static with an untyped pointer, so its address can be stored as a transition condition; data
    // must point to a live Countdown. The call is counted before it is compared: with holdsFrom =
    // 3, calls 1 and 2 answer false and call 3 and later ones true.
    static bool Test(HFState*, void* data, s32)
    {
        auto* self = static_cast<Countdown*>(data);
        return ++self->calls >= self->holdsFrom;
    }
};

// Fixture that builds state machines the way the modules do, through a named creation script. Make
// registers a C++ function as that script with the hooked host, then creates an entity whose
// blueprint names it, and running the script fills the machine with states.
class StateMachineTest : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // Must be in place before a machine is created, or its creation script would not reach the
        // hooks.
        SetScriptHost(&m_Hooks);
    }
    // The machine's creation script runs build (when given) on the module of
    // the entity it is run for.
    template <typename Blueprint, typename Module>
    Module& Make(const char* script = "Build", std::function<void(ModuleHFStateMachineGeneric&)> build = {})
    {
        // Without build the script is not registered here. The name then stays unknown unless the
        // test adds it itself, which the retry test depends on.
        if (build)
            m_Hooks.On(script,
                       [this, build](s32* values, u32)
                       {
                           // The module passes its entity's id as the script's first value; this
                           // is how one hook finds the machine it has to build.
                           Entity* entity = m_Manager->FindEntity(static_cast<u32>(values[0]));
                           ASSERT_NE(entity, nullptr);
                           build(*static_cast<ModuleHFStateMachineGeneric*>(entity->FindModuleOfType(
                               KindOf::KINDOF_HFSTATEMACHINE, ModuleSearchType::MS_FIRST_OF_TYPE, 0)));
                       });
        auto* blueprint = new Blueprint();
        blueprint->m_CreationScriptName = script;
        const std::string name = "Machine" + std::to_string(++m_Count);
        AddBlueprint(name.c_str(), {blueprint});
        const u32 id = Create(name.c_str(), (name + "_A").c_str());
        // Blueprint and Module must be a matching pair, since the module is returned as the type
        // the caller named.
        return *ModuleOf<Module>(id, KindOf::KINDOF_HFSTATEMACHINE);
    }
    HookedScriptHost m_Hooks{m_Scripts};

    // Two states, A (default) and B, A going to B when the countdown holds.
    static void Build(ModuleHFStateMachineGeneric& module, Countdown& countdown)
    {
        Entity* entity = &module.GetEntity();
        module.CreateState("A", -1, entity, &module);
        module.CreateState("B", -1, entity, &module);
        // Both states must already exist, because the target is stored as the id that FindState
        // returns. The countdown is stored by address and has to outlive the stepping of the
        // machine.
        module.m_TempStateConditionInfo.push_back({&Countdown::Test, module.FindState("B"), &countdown, -1});
        // A must be defined first: the next DefineState takes the pending transition, so the
        // reverse order would attach it to B.
        module.DefineState(-1, "A", false);
        module.DefineState(-1, "B", false);
    }
    // An empty string stands for no current state, so tests can compare by name in that case too.
    static std::string Current(ModuleHFStateMachineGeneric& module)
    {
        const HFState* state = module.GetMachine().GetCurrentState();
        return state != nullptr ? state->GetName() : "";
    }
    s32 m_Count = 0;
};

TEST_F(StateMachineTest, PendingTransitionsBelongToTheNextDefineStateUnlessAChildIsDefined)
{
    auto& module = Make<BlueprintModuleHFStateMachineGeneric, ModuleHFStateMachineGeneric>();
    Entity* entity = &module.GetEntity();
    module.CreateState("A", -1, entity, &module);
    module.CreateState("B", -1, entity, &module);
    module.CreateState("C", -1, entity, &module);
    module.AddTransition("B", "", 1);
    module.AddTransition("C", "", 2);
    module.DefineState(-1, "A", false);
    const HFState* a = module.GetMachine().GetState(static_cast<u32>(module.FindState("A")));
    // One DefineState takes everything pending, in the order in which it was added.
    ASSERT_EQ(a->m_Transitions.size(), 2u);
    EXPECT_EQ(a->m_Transitions[0].m_ToStateID, module.FindState("B"));
    EXPECT_EQ(a->m_Transitions[1].m_ToStateID, module.FindState("C"));
    // quirk: a child definition drops what was pending.
    EXPECT_GE(module.CreateChildState("B", "B1", -1, entity, &module), 0);
    module.AddTransition("A", "", 3);
    // Discards the transition to A added just before, so the definition of B that follows finds
    // nothing pending.
    module.DefineChildState("B", -1, "B1", false);
    module.DefineState(-1, "B", false);
    const HFState* b = module.GetMachine().GetState(static_cast<u32>(module.FindState("B")));
    EXPECT_TRUE(b->m_Transitions.empty());
    // A target that does not exist yet is kept with id -1.
    module.AddTransition("Later", "", 4);
    module.DefineState(-1, "C", false);
    const HFState* c = module.GetMachine().GetState(static_cast<u32>(module.FindState("C")));
    ASSERT_EQ(c->m_Transitions.size(), 1u);
    EXPECT_EQ(c->m_Transitions[0].m_ToStateID, -1);
}

TEST_F(StateMachineTest, UnknownStatesAndChildMachines)
{
    // Holds only from the 1000th call, so the machine stays in A unless the test moves it.
    Countdown never{0, 1000};
    auto& module = Make<BlueprintModuleHFStateMachineGeneric, ModuleHFStateMachineGeneric>(
        "Build", [&](ModuleHFStateMachineGeneric& m) { Build(m, never); });
    EXPECT_EQ(Current(module), "A");
    // The two overloads treat an unknown state differently: by name the current state is kept, by
    // id the machine is left without one.
    module.SetCurrentState(std::string("Nowhere"));
    EXPECT_EQ(Current(module), "A");
    module.SetCurrentState(static_cast<s32>(ELFHASH::BuildHash("Nowhere")));
    EXPECT_EQ(Current(module), "");
    // A state without a child machine counts as done, and so does an id that matches no state.
    EXPECT_TRUE(module.IsChildMachineDone(module.FindState("A")));
    EXPECT_TRUE(module.IsChildMachineDone(static_cast<s32>(ELFHASH::BuildHash("Nowhere"))));
}

TEST_F(StateMachineTest, TheCreationScriptRunsOnceWithTheEntity)
{
    m_Scripts.AddScript("Build");
    auto& module = Make<BlueprintModuleHFStateMachineGeneric, ModuleHFStateMachineGeneric>();
    // Creating the entity and both of these calls together may run the script only once.
    module.OnStreamLoadFinished();
    module.OnStreamLoadFinished();
    ASSERT_EQ(m_Scripts.m_Runs.size(), 1u);
    EXPECT_EQ(m_Scripts.m_Runs[0].values[0], static_cast<s32>(module.GetEntity().GetId()));
}

// quirk: an active AI machine steps twice a frame.
TEST_F(StateMachineTest, TheAIChangesStateInTheFramesSecondStep)
{
    struct Row
    {
        bool ai;
        s32 framesToB;
    };
    for (const Row& row : {Row{false, 2}, Row{true, 1}})
    {
        SCOPED_TRACE(row.ai);
        // Entry tests once, then each step once: the third test holds.
        Countdown countdown{0, 3};
        auto build = [&](ModuleHFStateMachineGeneric& m) { Build(m, countdown); };
        ModuleHFStateMachineGeneric& module =
            row.ai ? static_cast<ModuleHFStateMachineGeneric&>(
                         Make<BlueprintModuleHFStateMachineAI, ModuleHFStateMachineAI>("BuildAI", build))
                   : Make<BlueprintModuleHFStateMachineGeneric, ModuleHFStateMachineGeneric>("Build", build);
        EXPECT_EQ(Current(module), "A");
        s32 frames = 0;
        while (Current(module) != "B" && frames < 5)
        {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, row.framesToB);
    }
}

TEST_F(StateMachineTest, TheAIRetriesAnUnknownCreationScript)
{
    // No script called "Later" exists yet, so the module stays uninitialised and the next
    // OnStreamLoadFinished tries again.
    auto& module = Make<BlueprintModuleHFStateMachineAI, ModuleHFStateMachineAI>("Later");
    module.OnStreamLoadFinished();
    EXPECT_FALSE(module.m_Initialized);
    m_Scripts.AddScript("Later");
    module.OnStreamLoadFinished();
    EXPECT_TRUE(module.m_Initialized);
    // No entity is made for 77: the test compares ids only. The listed ids and the module's own
    // entity match, and others such as 78 do not.
    module.m_BodyPartEntityIdList.push_back(77);
    EXPECT_TRUE(module.DidEnemyDartCollideWithShooter(77));
    EXPECT_TRUE(module.DidEnemyDartCollideWithShooter(module.GetEntity().GetId()));
    EXPECT_FALSE(module.DidEnemyDartCollideWithShooter(78));
    EXPECT_EQ(module.GetGoalEntity(), nullptr);
}

TEST_F(StateMachineTest, AGameMachineInDoGameOverAnswersOne)
{
    // Declared before the machine so that it already exists when the first UpdateGameState needs
    // it.
    ManagerGameState states;
    auto& module = Make<BlueprintModuleHFStateMachineGame, ModuleHFStateMachineGame>(
        "BuildGame",
        [](ModuleHFStateMachineGeneric& m)
        {
            m.CreateState("DoGameOver", -1, &m.GetEntity(), &m);
            m.DefineState(-1, "DoGameOver", false);
        });
    // The stream has loaded; the creation script waits for the game-state manager.
    EXPECT_FALSE(module.m_StreamFinished);
    EXPECT_TRUE(m_Scripts.m_Runs.empty());
    // The entity manager never steps it.
    EXPECT_EQ(module.Update(KESTRA::Clocks::m_GameClock[0]), -1);
    EXPECT_EQ(module.UpdateGameState(KESTRA::Clocks::m_GameClock[0]), 1);
    // The second call gives the same answer and does not run the creation script again, as the
    // count of one below confirms.
    EXPECT_EQ(module.UpdateGameState(KESTRA::Clocks::m_GameClock[0]), 1);
    EXPECT_EQ(m_Scripts.m_Runs.size(), 1u);
    EXPECT_FALSE(module.IsLevelManagerDone());
}

TEST_F(StateMachineTest, OnScreenBoundsAreStrict)
{
    auto& module = Make<BlueprintModuleHFStateMachineAI, ModuleHFStateMachineAI>();
    const long region = RenderRegionManager::Create("OnScreenTest", 0, 0, 640, 480, 0, -1, 0, 0, 640, 480);
    ASSERT_GE(region, 0);
    RenderRegionManager::SetActiveRenderRegion(region);
    EXPECT_FALSE(module.IsOnScreen(cVector(0, 0, 0), 1.0f)); // no view held
    sRenderView view{};
    view.mProjMat.BuildIdentity();
    view.mRenderMat.BuildIdentity();
    // The singleton now points to a local variable, so the pointer must be reset before the test
    // ends. The checks in between are EXPECTs, which do not return early, so the reset is reached.
    cTarskModule::GetSingleton()->mpView = &view;
    struct Row
    {
        cVector point;
        f32 fraction;
        bool on;
    };
    // With identity matrices a point maps to x = (px + 1) * 320 and y = (1 - py) * 240 in the 640
    // by 480 region, and the upper limits are the size times the fraction. The last row gives
    // (160, 120) against limits of 320 and 240, so it is on screen.
    const Row rows[] = {
        {cVector(0, 0, 0), 1.0f, true},        {cVector(-1, 0, 0), 1.0f, false}, // x = 0
        {cVector(0, 1, 0), 1.0f, false},                                         // y = 0
        {cVector(0, 0, 0), 0.5f, false},                                         // x = 320 is not below 320
        {cVector(-0.5f, 0.5f, 0), 0.5f, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(module.IsOnScreen(row.point, row.fraction), row.on) << row.point.x << "," << row.point.y;
    cTarskModule::GetSingleton()->mpView = nullptr;
}

TEST_F(StateMachineTest, ScriptTablesOfTheThreeModules)
{
    auto& ai = Make<BlueprintModuleHFStateMachineAI, ModuleHFStateMachineAI>();
    s32 value = -1;
    ASSERT_TRUE(ai.SetKilnishModuleData(Hash("ModuleHFStateMachineAISet"),
                                        Index("ModuleHFStateMachineAISet", "DebugDrawAIStateInfo"), 5));
    ASSERT_TRUE(ai.GetKilnishModuleData(Hash("ModuleHFStateMachineAIGet"),
                                        Index("ModuleHFStateMachineAIGet", "DebugDrawAIStateInfo"), value));
    // The flag is stored as a truth value: 5 goes in and 1 comes out.
    EXPECT_EQ(value, 1);
    // The AI module also answers the generic module's Get table, while the generic Set table below
    // is refused.
    ASSERT_TRUE(ai.GetKilnishModuleData(Hash("ModuleHFStateMachineGenericGet"),
                                        Index("ModuleHFStateMachineGenericGet", "DebugKindOf"), value));
    EXPECT_EQ(value, KindOf::KINDOF_NONE);
    EXPECT_FALSE(ai.SetKilnishModuleData(Hash("ModuleHFStateMachineGenericSet"), 0, 1));
}

} // namespace
