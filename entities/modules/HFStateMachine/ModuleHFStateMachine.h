// The state-machine modules: an entity's scripted hierarchical state machine,
// built by a creation script through the state-machine natives and stepped
// every simulation frame while the module is active.
//
// The generic module is the base; the AI module adds a goal entity, body parts
// and two debug switches, and steps its machine twice a frame; the game module
// is a level manager: the entity manager never steps it, the game-state
// manager does, and it answers 1 while its machine stands in "DoGameOver".
// Transitions added with AddTransition belong to the next DefineState; a
// DefineChildState in between discards them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "entities/ManagerGameState.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
#include "script/HFStateMachine.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

using ModuleHFStateMachineScriptData = ScriptedTransitionData;

class BlueprintModuleHFStateMachineGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleHFStateMachineGeneric() { SetKindOf(KindOf::KINDOF_HFSTATEMACHINE); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_CreationScriptName;
    s32 m_DebugKindOf = KindOf::KINDOF_NONE;
    std::string m_DebugDrawHFSMInfo;
    u32 m_DebugDrawHFSMLine = 0;
    bool m_DebugDrawNames = false;
    bool m_DebugDrawStates = false;
};

class BlueprintModuleHFStateMachineAI : public BlueprintModuleHFStateMachineGeneric
{
public:
    BlueprintModuleHFStateMachineAI() { SetKindOf(KindOf::KINDOF_HFSTATEMACHINE_AI); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_DebugDrawGenericInfo = false;
    bool m_DebugDrawAIStateInfo = false;
};

class BlueprintModuleHFStateMachineGame final : public BlueprintModuleHFStateMachineGeneric
{
public:
    BlueprintModuleHFStateMachineGame() { SetKindOf(KindOf::KINDOF_HFSTATEMACHINE_GAME); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_MachineLevel = MachineLevel::TOPLEVEL;
};

class ModuleHFStateMachineGeneric : public ModuleBase, public Script::IHFStateMachineModuleView
{
public:
    ModuleHFStateMachineGeneric(BlueprintModuleHFStateMachineGeneric* blueprint, Entity& entity);
    ~ModuleHFStateMachineGeneric() override;

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void Activate(bool deactivateOthers) override;
    void OnStreamLoadFinished() override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    virtual void Restart();
    s32 DoesStateExist(const std::string& name) override;
    s32 CreateState(const std::string& name, s32 scriptId, Entity* entity,
                    ModuleBase* callingModule) override;
    void DefineState(s32 scriptId, const std::string& name, bool isDone) override;
    s32 FindState(const std::string& name) override;
    void AddTransition(const std::string& toState, const std::string& conditionName,
                       s32 conditionScriptId) override;
    s32 CreateChildState(const std::string& parent, const std::string& child, s32 scriptId, Entity* entity,
                         ModuleBase* callingModule) override;
    void DefineChildState(const std::string& parent, s32 scriptId, const std::string& child,
                          bool isDone) override;
    virtual s32 FindChildState(const std::string& parent, const std::string& child);
    void AddTransitionChild(const std::string& parent, const std::string& fromChild,
                            const std::string& toChild, const std::string& conditionName,
                            s32 conditionScriptId) override;
    virtual void AddTransitionRoot(const std::string& from, const std::string& to,
                                   const std::string& conditionName, s32 conditionScriptId);
    virtual bool FindRootOfState(const std::string& name, std::string& root);
    virtual void SetCurrentState(s32 id);
    virtual void SetCurrentState(const std::string& name);
    bool IsChildMachineDone(s32 id) override;
    [[nodiscard]] virtual bool IsDone();

    [[nodiscard]] HFStateMachineScriptedBase& GetMachine() { return m_HfsmScriptedBase; }
    [[nodiscard]] const BlueprintModuleHFStateMachineGeneric& Data() const
    {
        return *static_cast<const BlueprintModuleHFStateMachineGeneric*>(m_pBlueprint);
    }

    bool m_Initialized = false;
    // Whether the creation script was found when it was last to run.
    bool m_CreationScriptFound = false;
    HFStateMachineScriptedBase m_HfsmScriptedBase;
    ModuleHFStateMachineScriptData m_ScriptData{nullptr, nullptr};
    std::vector<StateConditionInfo> m_TempStateConditionInfo;

protected:
    // Runs the creation script with the entity's id; false when it is unknown.
    bool RunCreationScript(s32 scriptId);
};

class ModuleHFStateMachineAI : public ModuleHFStateMachineGeneric, public Script::IHFStateMachineAIModuleView
{
public:
    ModuleHFStateMachineAI(BlueprintModuleHFStateMachineAI* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] virtual Entity* GetGoalEntity() const;
    virtual ModuleHFStateMachineScriptData* GetAIScriptData() { return &m_ScriptData; }
    [[nodiscard]] virtual bool DidEnemyDartCollideWithShooter(u32 entityId) const;
    [[nodiscard]] u32 GetGoalID() const override { return m_GoalID; }
    void SetGoalID(u32 goal) override { m_GoalID = goal; }
    // Whether the world point lands strictly inside the first fraction of the
    // active region's virtual screen, seen through the effects module's view;
    // false while no view is held.
    [[nodiscard]] bool IsOnScreen(const cVector& point, f32 fraction) const;

    std::vector<u32> m_BodyPartEntityIdList;
    u32 m_GoalID = 0xFFFFFFFFu;
    bool m_DebugDrawGenericInfo;
    bool m_DebugDrawAIStateInfo;
};

class ModuleHFStateMachineGame final : public ModuleHFStateMachineGeneric, public IManagerLevelState
{
public:
    ModuleHFStateMachineGame(BlueprintModuleHFStateMachineGame* blueprint, Entity& entity);

    s32 Update(const cTime& time) override;
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    s32 UpdateGameState(const cTime& time) override;
    [[nodiscard]] bool IsLevelManagerDone() override { return IsDone(); }

    // quirk: true until the stream has loaded; the creation script may run once
    // it is false.
    bool m_StreamFinished = true;
};

} // namespace Entities
