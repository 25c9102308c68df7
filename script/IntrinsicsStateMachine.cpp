// The state-machine natives.
#include <string>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "entities/ModuleBase.h"
#include "script/IntrinsicModuleViews.h"
#include "script/Intrinsics.h"
#include "script/ManagerScriptKilnish.h"

namespace Script
{

namespace
{

using Entities::Entity;
using Entities::ModuleBase;

// The slot's s32 is cast to u32, so a negative argument goes into the look-up as a large id.
// Without an entity manager the result is null, the same answer the natives already handle for an
// id that names no entity.
Entity* FindEntity(const RegisterSlot* arg)
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return entities != nullptr ? entities->FindEntity(static_cast<u32>(arg->Get(0))) : nullptr;
}

// An id of -1, or one whose script has gone, comes back as null from GetScript, so the natives
// need only one null test for every kind of bad script argument.
const ScriptKilnish* FindScript(const RegisterSlot* arg)
{
    const ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton();
    return scripts != nullptr ? scripts->GetScript(arg->Get(0)) : nullptr;
}

// The entity's machine: its first module of kind 147, active or not.
struct Machine
{
    Entity* entity = nullptr;
    ModuleBase* module = nullptr;
    IHFStateMachineModuleView* view = nullptr;

    // Each step may fail and leave view null: no entity returns early, and a null or unrelated
    // module makes dynamic_cast yield null. The module itself therefore needs no test of its own.
    explicit Machine(const RegisterSlot* arg) : entity(FindEntity(arg))
    {
        if (entity == nullptr)
            return;
        module = entity->FindModuleOfType(Entities::KindOf::KINDOF_HFSTATEMACHINE,
                                          Entities::ModuleSearchType::MS_FIRST_OF_TYPE, 0);
        view = dynamic_cast<IHFStateMachineModuleView*>(module);
    }
    // Testing view alone is enough: it can be non-null only when entity and module are too, so
    // code behind this test may pass both on to the state calls.
    explicit operator bool() const { return view != nullptr; }

    // Creates the state at the top level unless one of that name exists anywhere.
    bool Ensure(const ScriptKilnish& script, s32 scriptId)
    {
        // States are matched by name, not by script id. If the name is already present, scriptId
        // is dropped and the existing state stays as it was.
        const std::string name = script.GetName();
        if (view->DoesStateExist(name) != -1)
            return false;
        view->CreateState(name, scriptId, entity, module);
        return true;
    }
};

// Answers 1 only when this call created the state. A second call with the same script answers 0,
// just as a missing machine or script does.
s32 AddScriptToHFSMGeneric(RegisterSlot** args)
{
    Machine m(args[0]);
    const ScriptKilnish* state = FindScript(args[1]);
    if (!m || state == nullptr)
        return 0;
    return m.Ensure(*state, args[1]->Get(0)) ? 1 : 0;
}

// Ensure's result is ignored because an existing state is as good as a new one; it runs first so
// that the name exists when DefineState refers to it. Defining the same state twice therefore
// answers 1 both times.
s32 DefineState(RegisterSlot** args, bool done)
{
    Machine m(args[0]);
    const ScriptKilnish* state = FindScript(args[1]);
    if (!m || state == nullptr)
        return 0;
    m.Ensure(*state, args[1]->Get(0));
    m.view->DefineState(args[1]->Get(0), state->GetName(), done);
    return 1;
}

s32 DefineHFSMGenericState(RegisterSlot** args)
{
    return DefineState(args, false);
}

s32 DefineParentDoneState(RegisterSlot** args)
{
    return DefineState(args, true);
}

// args[1] is the target state's script and args[2] the condition's. The target is created at the
// top level when absent, while the condition is only passed on by name and id and never becomes a
// state here.
s32 AddTransitionToHFSMGeneric(RegisterSlot** args)
{
    Machine m(args[0]);
    const ScriptKilnish* target = FindScript(args[1]);
    const ScriptKilnish* condition = FindScript(args[2]);
    if (!m || target == nullptr || condition == nullptr)
        return 0;
    m.Ensure(*target, args[1]->Get(0));
    m.view->AddTransition(target->GetName(), condition->GetName(), args[2]->Get(0));
    return 1;
}

// The parent has to come first, since CreateChildState names it. With neither state present, a
// call for parent A and child B creates A at the top level, creates B under A, then defines the
// pair; a repeated call only does the last step.
s32 DefineChild(RegisterSlot** args, bool done)
{
    Machine m(args[0]);
    const ScriptKilnish* parent = FindScript(args[1]);
    const ScriptKilnish* child = FindScript(args[2]);
    if (!m || parent == nullptr || child == nullptr)
        return 0;
    m.Ensure(*parent, args[1]->Get(0));
    if (m.view->FindState(child->GetName()) == -1)
        m.view->CreateChildState(parent->GetName(), child->GetName(), args[2]->Get(0), m.entity, m.module);
    m.view->DefineChildState(parent->GetName(), args[2]->Get(0), child->GetName(), done);
    return 1;
}

s32 DefineHFSMGenericChild(RegisterSlot** args)
{
    return DefineChild(args, false);
}

s32 DefineChildDoneState(RegisterSlot** args)
{
    return DefineChild(args, true);
}

// The machine is tested before the scripts are looked up, so a missing machine answers 0 even if
// the scripts are missing as well. Unlike DefineChild, only the target state is created on demand;
// parent and source are passed by name and are expected to exist.
s32 AddTransitionToExistingHFSM(RegisterSlot** args)
{
    Machine m(args[0]);
    if (!m)
        return 0;
    const ScriptKilnish* parent = FindScript(args[1]);
    const ScriptKilnish* from = FindScript(args[2]);
    const ScriptKilnish* to = FindScript(args[3]);
    const ScriptKilnish* condition = FindScript(args[4]);
    // quirk: missing scripts change nothing and still answer 1.
    if (parent == nullptr || from == nullptr || to == nullptr || condition == nullptr)
        return 1;
    // The target must exist before AddTransitionChild names it as the end of the transition.
    if (m.view->FindState(to->GetName()) == -1)
        m.view->CreateChildState(parent->GetName(), to->GetName(), args[3]->Get(0), m.entity, m.module);
    m.view->AddTransitionChild(parent->GetName(), from->GetName(), to->GetName(), condition->GetName(),
                               args[4]->Get(0));
    return 1;
}

// The && stops at a missing machine, so view is not touched when null, and the conditional applies
// to the whole && expression.
s32 IsChildMachineDone(RegisterSlot** args)
{
    Machine m(args[0]);
    return m && m.view->IsChildMachineDone(-1) ? 1 : 0;
}

s32 IsNamedStateChildMachineDone(RegisterSlot** args)
{
    Machine m(args[0]);
    if (!m)
        return 0;
    // A null text is replaced before the call, as a string must not be built from a null pointer.
    // When no state has the name, id is -1, the same argument IsChildMachineDone passes.
    const char* name = Entities::GetScriptHost().GetStringLiteral(args[1]->Get(0));
    const s32 id = m.view->DoesStateExist(name != nullptr ? name : "");
    return m.view->IsChildMachineDone(id) ? 1 : 0;
}

s32 IsMachineLevelDone(RegisterSlot** args)
{
    // Without a game-state manager no level has managers: every level is done.
    const ManagerGameState* gameState = ManagerGameState::GetSingleton();
    return gameState == nullptr || gameState->IsMachineLevelDone(args[0]->Get(0)) ? 1 : 0;
}

// Asks for an active module only, whereas Machine takes the first module of its kind. Null covers
// a missing entity, no such module and a module without this view.
IHFStateMachineAIModuleView* ActiveAIModule(const Entity* entity)
{
    if (entity == nullptr)
        return nullptr;
    return dynamic_cast<IHFStateMachineAIModuleView*>(entity->FindModuleOfType(
        Entities::KindOf::KINDOF_HFSTATEMACHINE_AI, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

// The goal is handed over as an id rather than a pointer, so the module holds no reference to the
// entity through this call. If either side is missing, the previous goal is left alone.
s32 SetGoalEntity(RegisterSlot** args)
{
    const Entity* goal = FindEntity(args[1]);
    IHFStateMachineAIModuleView* ai = ActiveAIModule(FindEntity(args[0]));
    if (goal == nullptr || ai == nullptr)
        return 0;
    ai->SetGoalID(goal->GetId());
    return 1;
}

// args[1] is an output and is written on both paths, -1 when there is no module. Scripts should
// read the return value to tell that case from a stored goal id that also converts to -1.
s32 GetGoalEntity(RegisterSlot** args)
{
    const IHFStateMachineAIModuleView* ai = ActiveAIModule(FindEntity(args[0]));
    args[1]->Set(0, ai != nullptr ? static_cast<s32>(ai->GetGoalID()) : -1);
    return ai != nullptr ? 1 : 0;
}

s32 IsStreamLoadFinished(RegisterSlot**)
{
    return ManagerScriptKilnish::StreamsPending() ? 0 : 1;
}

s32 BeginSimulation(RegisterSlot**)
{
    if (ManagerGameState* gameState = ManagerGameState::GetSingleton())
        gameState->BeginSimulation();
    return 1;
}

s32 StopSimulation(RegisterSlot**)
{
    if (ManagerGameState* gameState = ManagerGameState::GetSingleton())
        gameState->StopSimulation();
    return 1;
}

// Each object pairs the name with its function. A new native needs an object here and an entry in
// one of the arrays below, because only the arrays are handed out.
IntrinsicInfo intrinsicAddScriptToHFSMGeneric{"AddScriptToHFSMGeneric", &AddScriptToHFSMGeneric};
IntrinsicInfo intrinsicAddTransitionToHFSMGeneric{"AddTransitionToHFSMGeneric", &AddTransitionToHFSMGeneric};
IntrinsicInfo intrinsicDefineHFSMGenericState{"DefineHFSMGenericState", &DefineHFSMGenericState};
IntrinsicInfo intrinsicDefineHFSMGenericChild{"DefineHFSMGenericChild", &DefineHFSMGenericChild};
IntrinsicInfo intrinsicAddTransitionToExistingHFSM{"AddTransitionToExistingHFSM",
                                                   &AddTransitionToExistingHFSM};
IntrinsicInfo intrinsicDefineParentDoneState{"DefineParentDoneState", &DefineParentDoneState};
IntrinsicInfo intrinsicDefineChildDoneState{"DefineChildDoneState", &DefineChildDoneState};
IntrinsicInfo intrinsicIsChildMachineDone{"IsChildMachineDone", &IsChildMachineDone};
IntrinsicInfo intrinsicIsNamedStateChildMachineDone{"IsNamedStateChildMachineDone",
                                                    &IsNamedStateChildMachineDone};
IntrinsicInfo intrinsicIsMachineLevelDone{"IsMachineLevelDone", &IsMachineLevelDone};
IntrinsicInfo intrinsicSetGoalEntity{"SetGoalEntity", &SetGoalEntity};
IntrinsicInfo intrinsicGetGoalEntity{"GetGoalEntity", &GetGoalEntity};
IntrinsicInfo intrinsicIsStreamLoadFinished{"IsStreamLoadFinished", &IsStreamLoadFinished};
IntrinsicInfo intrinsicBeginSimulation{"BeginSimulation", &BeginSimulation};
IntrinsicInfo intrinsicStopSimulation{"StopSimulation", &StopSimulation};

IntrinsicInfo* const s_Unit1[] = {
    &intrinsicAddScriptToHFSMGeneric,       &intrinsicAddTransitionToHFSMGeneric,
    &intrinsicDefineHFSMGenericState,       &intrinsicDefineHFSMGenericChild,
    &intrinsicAddTransitionToExistingHFSM,  &intrinsicDefineParentDoneState,
    &intrinsicDefineChildDoneState,         &intrinsicIsChildMachineDone,
    &intrinsicIsNamedStateChildMachineDone, &intrinsicIsMachineLevelDone,
};
IntrinsicInfo* const s_Unit6[] = {&intrinsicSetGoalEntity, &intrinsicGetGoalEntity};
IntrinsicInfo* const s_Unit9[] = {&intrinsicIsStreamLoadFinished, &intrinsicBeginSimulation,
                                  &intrinsicStopSimulation};

} // namespace

// The span points into a static array, so it stays valid after the return, and its length comes
// from the array type: adding an entry needs no count to be changed.
std::span<IntrinsicInfo* const> StateMachineIntrinsicsUnit1()
{
    return s_Unit1;
}

std::span<IntrinsicInfo* const> StateMachineIntrinsicsUnit6()
{
    return s_Unit6;
}

std::span<IntrinsicInfo* const> StateMachineIntrinsicsUnit9()
{
    return s_Unit9;
}

} // namespace Script
