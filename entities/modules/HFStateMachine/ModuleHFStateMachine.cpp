/*
 * Runs hierarchical state machines for entities, set up by a creation script named in the
 * blueprint. The script runs once, guarded by m_Initialized, and before InitDefaultState, because
 * the states must exist before one can be entered; after that each update of an active machine
 * tests and steps it. Transitions of top-level states gather in m_TempStateConditionInfo until
 * DefineState hands them over, while child and root transitions are attached directly. The
 * generic, AI and game variants differ in when the script runs, what a missing script means and
 * who steps the machine.
 */
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"

#include <algorithm>

#include "effects/TarskModule.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/RenderScene.h"
#include "shadercore/RenderRegionManager.h"

namespace Entities
{

namespace
{
// These hashes name the data tables that scripts read and write. Each class answers for its own
// table and passes other hashes to its base, so a generic hash sent to an AI machine still reaches
// the generic table.
constexpr u32 kGenericGet = ELFHASH::BuildHash("ModuleHFStateMachineGenericGet");
constexpr u32 kGenericSet = ELFHASH::BuildHash("ModuleHFStateMachineGenericSet");
constexpr u32 kAIGet = ELFHASH::BuildHash("ModuleHFStateMachineAIGet");
constexpr u32 kAISet = ELFHASH::BuildHash("ModuleHFStateMachineAISet");
constexpr u32 kGameGet = ELFHASH::BuildHash("ModuleHFStateMachineGameGet");
constexpr u32 kGameSet = ELFHASH::BuildHash("ModuleHFStateMachineGameSet");

// Takes the blueprint and not the module because it is called while the game module's base classes
// are being constructed, before the module's own members exist.
MachineLevel::MachineLevel LevelOf(const BlueprintModuleHFStateMachineGame* blueprint)
{
    return static_cast<MachineLevel::MachineLevel>(blueprint->m_MachineLevel);
}
} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleHFStateMachineGeneric, ModuleHFStateMachineGeneric)
KILNOR_MODULE_FACTORY(BlueprintModuleHFStateMachineAI, ModuleHFStateMachineAI)
KILNOR_MODULE_FACTORY(BlueprintModuleHFStateMachineGame, ModuleHFStateMachineGame)

// ---- generic ----

ModuleHFStateMachineGeneric::ModuleHFStateMachineGeneric(BlueprintModuleHFStateMachineGeneric* blueprint,
                                                         Entity& entity)
    : ModuleBase(blueprint, entity)
{
}

ModuleHFStateMachineGeneric::~ModuleHFStateMachineGeneric()
{
    m_TempStateConditionInfo.clear();
}

bool ModuleHFStateMachineGeneric::HandleMessage(const Message&, u32)
{
    return true;
}

bool ModuleHFStateMachineGeneric::RunCreationScript(s32 scriptId)
{
    // Recorded on both paths, so a missing script is remembered too. A negative id means the name
    // was not found.
    m_CreationScriptFound = scriptId >= 0;
    if (scriptId < 0)
        return false;
    // The script's single argument is the entity id, reinterpreted as signed: an id above
    // 0x7FFFFFFF arrives as a negative number.
    s32 values[1] = {static_cast<s32>(m_Entity.GetId())};
    return GetScriptHost().ExecuteScript(scriptId, KESTRA::Clocks::GetActiveGameClock(), values, 1);
}

void ModuleHFStateMachineGeneric::OnStreamLoadFinished()
{
    if (m_Initialized)
        return;
    // Set even if the script is not found, so the generic machine makes one attempt only. An
    // inactive machine does not enter its default state here; Activate does that later.
    m_Initialized = true;
    (void)RunCreationScript(GetScriptHost().GetScriptIdByName(Data().m_CreationScriptName.c_str()));
    if (IsActivated())
        (void)m_HfsmScriptedBase.InitDefaultState();
}

void ModuleHFStateMachineGeneric::Activate(bool deactivateOthers)
{
    // Activation and stream load may come in either order, and whichever is second enters the
    // default state. Before the load there is no state to enter. Activating an initialised machine
    // again enters the default state again.
    if (m_Initialized)
        (void)m_HfsmScriptedBase.InitDefaultState();
    ModuleBase::Activate(deactivateOthers);
}

s32 ModuleHFStateMachineGeneric::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // An inactive machine is not stepped and stays in its current state, but the base update has
    // run regardless.
    if (IsActivated())
        (void)m_HfsmScriptedBase.UpdateStateMachine(time);
    return 0;
}

void ModuleHFStateMachineGeneric::Restart()
{
    (void)m_HfsmScriptedBase.ResetToDefaultState();
}

s32 ModuleHFStateMachineGeneric::DoesStateExist(const std::string& name)
{
    return m_HfsmScriptedBase.DoesStateExist(name);
}

s32 ModuleHFStateMachineGeneric::CreateState(const std::string& name, s32 scriptId, Entity* entity,
                                             ModuleBase* callingModule)
{
    // There is one such record per module, and scripted transitions hold its address, not a copy.
    // Each creation call thus changes the entity and module that all earlier transitions point to
    // as well.
    m_ScriptData = {entity, callingModule};
    // The machine receives the new state as a raw pointer; this module keeps no pointer of its own
    // to it.
    return m_HfsmScriptedBase.CreateState(name, scriptId, new HFState(entity, name, scriptId));
}

void ModuleHFStateMachineGeneric::DefineState(s32 scriptId, const std::string& name, bool isDone)
{
    const s32 id = m_HfsmScriptedBase.FindState(name);
    // DefineState gets a pointer without a count, so the end marker is what closes the list. Two
    // AddTransition calls give three entries: both transitions, then the marker. The marker must
    // be pushed before data() is taken, since growing the vector can move its storage, and the
    // list is cleared afterwards so the next state starts with none.
    m_TempStateConditionInfo.push_back(kStateConditionEnd);
    m_HfsmScriptedBase.DefineState(id, scriptId, isDone, m_TempStateConditionInfo.data());
    m_TempStateConditionInfo.clear();
}

s32 ModuleHFStateMachineGeneric::FindState(const std::string& name)
{
    return m_HfsmScriptedBase.FindState(name);
}

void ModuleHFStateMachineGeneric::AddTransition(const std::string& toState, const std::string&,
                                                s32 conditionScriptId)
{
    // Only queued here: the transition belongs to whichever state the next DefineState call names.
    // The target is resolved to an id at once, so that state must have been created already.
    m_TempStateConditionInfo.push_back(
        {&ScriptedTransitionTest, m_HfsmScriptedBase.FindState(toState), &m_ScriptData, conditionScriptId});
}

s32 ModuleHFStateMachineGeneric::CreateChildState(const std::string& parent, const std::string& child,
                                                  s32 scriptId, Entity* entity, ModuleBase* callingModule)
{
    m_ScriptData = {entity, callingModule};
    // The parent may lie in a nested machine, so the work is done on the machine that holds it,
    // not on the top one. An unknown parent gives -1, though m_ScriptData has been replaced by
    // then.
    HFStateMachineScriptedBase* holder = m_HfsmScriptedBase.FindParentMachine(parent);
    if (holder == nullptr)
        return -1;
    const s32 parentId = holder->FindState(parent);
    HFState* state = parentId >= 0 ? holder->GetState(static_cast<u32>(parentId)) : nullptr;
    if (state == nullptr)
        return -1;
    // The first child brings the nested machine into being and later children share it.
    if (state->GetChildMachine() == nullptr)
        state->CreateChildMachine();
    // The child state is allocated only after the checks above, so their early returns leave
    // nothing to free.
    return holder->CreateChildState(parent, child, scriptId, new HFState(entity, child, scriptId));
}

void ModuleHFStateMachineGeneric::DefineChildState(const std::string& parent, s32 scriptId,
                                                   const std::string& child, bool isDone)
{
    HFStateMachineScriptedBase* holder = m_HfsmScriptedBase.FindParentMachine(parent);
    if (holder == nullptr)
        return;
    // quirk: transitions pending from AddTransition are dropped here.
    m_TempStateConditionInfo.clear();
    // A child is defined with an empty list, just the end marker. Its transitions are added one by
    // one through AddTransitionChild.
    const StateConditionInfo end[] = {kStateConditionEnd};
    holder->DefineChild(holder->FindState(parent), holder->FindChildState(parent, child), scriptId, isDone,
                        end);
}

s32 ModuleHFStateMachineGeneric::FindChildState(const std::string& parent, const std::string& child)
{
    return m_HfsmScriptedBase.FindChildState(parent, child);
}

void ModuleHFStateMachineGeneric::AddTransitionChild(const std::string& parent, const std::string& fromChild,
                                                     const std::string& toChild, const std::string&,
                                                     s32 conditionScriptId)
{
    HFStateMachineScriptedBase* holder = m_HfsmScriptedBase.FindParentMachine(parent);
    if (holder == nullptr)
        return;
    const s32 parentId = holder->FindState(parent);
    const s32 target = holder->FindChildState(parent, toChild);
    HFState* parentState = parentId >= 0 ? holder->GetState(static_cast<u32>(parentId)) : nullptr;
    HFStateMachineScriptedBase* childMachine =
        parentState != nullptr ? parentState->GetChildMachine() : nullptr;
    // A failed lookup turns into -1 or null and carries through to the final test, so an unknown
    // parent or child name adds nothing and reports nothing. A fromId of 0 or more also proves
    // that childMachine is not null, which the next line relies on.
    const s32 fromId = childMachine != nullptr ? childMachine->FindState(fromChild) : -1;
    HFState* source = fromId >= 0 ? childMachine->GetState(static_cast<u32>(fromId)) : nullptr;
    if (source != nullptr && parentId >= 0 && target >= 0)
        source->DefineTransitionalCondition(&ScriptedTransitionTest, target, &m_ScriptData, conditionScriptId,
                                            nullptr);
}

void ModuleHFStateMachineGeneric::AddTransitionRoot(const std::string& from, const std::string& to,
                                                    const std::string&, s32 conditionScriptId)
{
    HFStateMachineScriptedBase* holder = m_HfsmScriptedBase.FindParentMachine(from);
    if (holder == nullptr)
        return;
    // Both names are looked up in the machine that holds the source state, because the target id
    // is used within that machine. If either is missing, no transition is added.
    const s32 fromId = holder->FindState(from);
    const s32 toId = holder->FindState(to);
    HFState* source = fromId >= 0 && toId >= 0 ? holder->GetState(static_cast<u32>(fromId)) : nullptr;
    if (source != nullptr)
        source->DefineTransitionalCondition(&ScriptedTransitionTest, toId, &m_ScriptData, conditionScriptId,
                                            nullptr);
}

bool ModuleHFStateMachineGeneric::FindRootOfState(const std::string& name, std::string& root)
{
    return m_HfsmScriptedBase.FindRootOfState(name, root);
}

void ModuleHFStateMachineGeneric::SetCurrentState(s32 id)
{
    (void)m_HfsmScriptedBase.SetCurrentState(id);
}

void ModuleHFStateMachineGeneric::SetCurrentState(const std::string& name)
{
    // An unknown name leaves the current state as it is. The overload taking an id does no such
    // check and passes the id straight on.
    const s32 id = FindState(name);
    if (id >= 0)
        SetCurrentState(id);
}

bool ModuleHFStateMachineGeneric::IsChildMachineDone(s32 id)
{
    // A negative id stands for the machine as a whole, not for one particular state.
    if (id < 0)
        return m_HfsmScriptedBase.IsChildMachineDone();
    const HFState* state = m_HfsmScriptedBase.GetState(static_cast<u32>(id));
    // A state that does not exist or has no child machine counts as done, so a caller waiting on
    // it does not wait forever.
    return state == nullptr || state->GetChildMachine() == nullptr || state->GetChildMachine()->IsDone();
}

bool ModuleHFStateMachineGeneric::IsDone()
{
    return m_HfsmScriptedBase.IsDone();
}

bool ModuleHFStateMachineGeneric::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    // Only a foreign hash goes to the base class. An unknown index in this table fails at once.
    if (!IsTable(hash, kGenericGet))
        return ModuleBase::GetKilnishModuleData(hash, index, out);
    const BlueprintModuleHFStateMachineGeneric& data = Data();
    switch (index)
    {
    case 0:
        // The output is a single integer, so strings are registered with the script host and its
        // handle is returned.
        out = GetScriptHost().RegisterStringLiteral(data.m_CreationScriptName.c_str());
        return true;
    case 1:
        out = data.m_DebugKindOf;
        return true;
    case 2:
        out = GetScriptHost().RegisterStringLiteral(data.m_DebugDrawHFSMInfo.c_str());
        return true;
    case 3:
        out = static_cast<s32>(data.m_DebugDrawHFSMLine);
        return true;
    case 4:
        out = data.m_DebugDrawNames ? 1 : 0;
        return true;
    case 5:
        out = data.m_DebugDrawStates ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleHFStateMachineGeneric::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    // The generic table is read-only: its own set hash returns false without consulting the base
    // class.
    return !IsTable(hash, kGenericSet) && ModuleBase::SetKilnishModuleData(hash, index, value);
}

// ---- AI ----

ModuleHFStateMachineAI::ModuleHFStateMachineAI(BlueprintModuleHFStateMachineAI* blueprint, Entity& entity)
    : ModuleHFStateMachineGeneric(blueprint, entity),
      m_DebugDrawGenericInfo(blueprint->m_DebugDrawGenericInfo),
      m_DebugDrawAIStateInfo(blueprint->m_DebugDrawAIStateInfo)
{
    // Room for four ids up front; the list can still grow beyond that.
    m_BodyPartEntityIdList.reserve(4);
}

bool ModuleHFStateMachineAI::HandleMessage(const Message& message, u32 senderId)
{
    (void)ModuleHFStateMachineGeneric::HandleMessage(message, senderId);
    return true;
}

void ModuleHFStateMachineAI::OnStreamLoadFinished()
{
    if (m_Initialized)
        return;
    const s32 scriptId =
        GetScriptHost().GetScriptIdByHash(ELFHASH::BuildHash(Data().m_CreationScriptName.c_str()));
    // Unlike the generic machine, a missing script leaves m_Initialized false, so a later call
    // tries again and Activate does not enter a default state meanwhile.
    if (scriptId < 0)
        return;
    // From here the default state is entered whether or not the module is active.
    m_Initialized = true;
    (void)RunCreationScript(scriptId);
    (void)m_HfsmScriptedBase.InitDefaultState();
}

s32 ModuleHFStateMachineAI::Update(const cTime& time)
{
    // An inactive AI machine skips the base update as well, which the generic one still runs.
    if (!IsActivated())
        return 0;
    (void)ModuleHFStateMachineGeneric::Update(time);
    // quirk: an active AI machine steps a second time each frame.
    (void)m_HfsmScriptedBase.UpdateStateMachine(time);
    return 0;
}

Entity* ModuleHFStateMachineAI::GetGoalEntity() const
{
    return m_GoalID == kNoEntity ? nullptr : FindEntity(m_GoalID);
}

bool ModuleHFStateMachineAI::DidEnemyDartCollideWithShooter(u32 entityId) const
{
    // The entity's own id counts as a hit even when the body part list is empty.
    return entityId == m_Entity.GetId() ||
           std::find(m_BodyPartEntityIdList.begin(), m_BodyPartEntityIdList.end(), entityId) !=
               m_BodyPartEntityIdList.end();
}

bool ModuleHFStateMachineAI::IsOnScreen(const cVector& point, f32 fraction) const
{
    const sRenderView* view = cTarskModule::GetSingleton()->mpView;
    const RenderRegionManager::Region* region =
        RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    if (view == nullptr || region == nullptr)
        return false;
    // The view matrix comes first and the projection second; the combined matrix then takes the
    // point to screen space in one step.
    const cMatrix viewProjection = view->mRenderMat * view->mProjMat;
    const cVector projected = viewProjection.ApplyPers(point);
    const f32 width = static_cast<f32>(region->VirtualWidth);
    const f32 height = static_cast<f32>(region->VirtualHeight);
    // Maps -1..1 to region pixels, with y flipped so that 0 is the top. On a 1280 by 720 region, x
    // = 0 gives 640, y = 1 gives 0 and y = -1 gives 720.
    const s32 x = FloatToS32((projected.x + 1.0f) * width * 0.5f);
    const s32 y = FloatToS32((projected.y - 1.0f) * height * -0.5f);
    // The bounds are strict, so pixel 0 is outside. The fraction moves only the right and bottom
    // limits: 0.5 on a width of 1280 accepts x from 1 to 639.
    return x > 0 && x < FloatToS32(fraction * width) && y > 0 && y < FloatToS32(fraction * height);
}

bool ModuleHFStateMachineAI::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kAIGet))
        return ModuleHFStateMachineGeneric::GetKilnishModuleData(hash, index, out);
    if (index != 0 && index != 1)
        return false;
    out = (index == 0 ? m_DebugDrawGenericInfo : m_DebugDrawAIStateInfo) ? 1 : 0;
    return true;
}

bool ModuleHFStateMachineAI::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    if (!IsTable(hash, kAISet))
        return ModuleHFStateMachineGeneric::SetKilnishModuleData(hash, index, value);
    // The two flags are this module's own copies, taken from the blueprint at construction, so
    // writing them leaves the blueprint and its other modules unchanged.
    if (index != 0 && index != 1)
        return false;
    (index == 0 ? m_DebugDrawGenericInfo : m_DebugDrawAIStateInfo) = value != 0;
    return true;
}

// ---- game ----

ModuleHFStateMachineGame::ModuleHFStateMachineGame(BlueprintModuleHFStateMachineGame* blueprint,
                                                   Entity& entity)
    : ModuleHFStateMachineGeneric(blueprint, entity), IManagerLevelState(LevelOf(blueprint))
{
}

s32 ModuleHFStateMachineGame::Update(const cTime&)
{
    // The regular entity update does not step a game machine; UpdateGameState does.
    return -1;
}

void ModuleHFStateMachineGame::OnStreamLoadFinished()
{
    // The creation script is not run here. UpdateGameState runs it, and only while this flag is
    // false.
    m_StreamFinished = false;
}

s32 ModuleHFStateMachineGame::UpdateGameState(const cTime& time)
{
    if (!m_Initialized && !m_StreamFinished)
    {
        // The lookup repeats on each call until the script is found; m_Initialized then ends the
        // attempts. The default state is entered even when inactive, but stepping still waits for
        // activation.
        const s32 scriptId = GetScriptHost().GetScriptIdByName(Data().m_CreationScriptName.c_str());
        if (scriptId >= 0)
        {
            m_Initialized = true;
            (void)RunCreationScript(scriptId);
            (void)m_HfsmScriptedBase.InitDefaultState();
        }
    }
    if (IsActivated())
        (void)m_HfsmScriptedBase.UpdateStateMachine(time);
    // Read after the step, so a change to the game-over state is reported by the same call that
    // made it. The state is recognised by its name, so renaming it in the script would stop the 1
    // from being returned. No current state gives 0.
    const HFState* current = m_HfsmScriptedBase.GetCurrentState();
    return current != nullptr && current->GetName() == "DoGameOver" ? 1 : 0;
}

bool ModuleHFStateMachineGame::GetKilnishModuleData(s32 hash, s32 index, s32& out)
{
    if (!IsTable(hash, kGameGet))
        return ModuleHFStateMachineGeneric::GetKilnishModuleData(hash, index, out);
    if (index != 0)
        return false;
    // The downcast holds because the constructor accepts only a game blueprint.
    out = static_cast<const BlueprintModuleHFStateMachineGame*>(m_pBlueprint)->m_MachineLevel;
    return true;
}

bool ModuleHFStateMachineGame::SetKilnishModuleData(s32 hash, s32 index, s32 value)
{
    // The machine level cannot be set by scripts; other hashes go on to the generic class.
    return !IsTable(hash, kGameSet) && ModuleHFStateMachineGeneric::SetKilnishModuleData(hash, index, value);
}

} // namespace Entities
