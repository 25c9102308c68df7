// Scripted state machines bound to the rules engine's states. A game-state
// sub-machine (kind 19) is bound to one game state, a turn sub-machine (kind 21)
// to one player-turn state of every player: when the rules enter the state
// they activate the module and finish the switch once its machine is done, and
// deactivate it when the state is left. Each registers with the running
// game's simulator once it loads, or at its first update that finds one; the
// simulator keeps the first machine per state. A turn sub-machine whose
// blueprint has "RegisterForSkipping" can be skipped through the sequence
// skipper: it hears the skip (message 29) while active. A module going away
// unbinds itself. Script access "Module<Kind>Get": 0 the owner state (and, for
// the turn kind, 1 "RegisterForSkipping"); the set keys take nothing. Main
// thread only.
#pragma once

#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "rules/state/TQSubStateMachine.h"

namespace Entities
{

class BlueprintModuleHFStateMachineTenzSub final : public BlueprintModuleHFStateMachineGeneric
{
public:
    static constexpr s32 kNoNextState = 19;
    BlueprintModuleHFStateMachineTenzSub() { SetKindOf(KindOf::KINDOF_HFSTATEMACHINETENZSUB); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_SubMachineOwnerState = kNoNextState;
};

class BlueprintModuleHFStateMachinePlayerSub final : public BlueprintModuleHFStateMachineGeneric
{
public:
    BlueprintModuleHFStateMachinePlayerSub() { SetKindOf(KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_SubMachineOwnerState = 0;
    bool m_RegisterForSkipping = false;
};

// What both kinds share: the machine the rules drive, and the unbinding.
class ModuleHFStateMachineSubBase : public ModuleHFStateMachineGeneric, public Tenz::iTQSubStateMachine
{
public:
    using ModuleHFStateMachineGeneric::ModuleHFStateMachineGeneric;
    ~ModuleHFStateMachineSubBase() override;

    using ModuleHFStateMachineGeneric::Activate;
    using ModuleHFStateMachineGeneric::IsDone;
    void Activate() override { ModuleHFStateMachineGeneric::Activate(false); }
    void Deactivate() override { ModuleHFStateMachineGeneric::Deactivate(); }
    [[nodiscard]] bool IsDone() const override { return m_HfsmScriptedBase.IsDone(); }
    void Restart() override { ModuleHFStateMachineGeneric::Restart(); }

    void LoadPostProcess() override;
    s32 Update(const cTime& time) override;

    [[nodiscard]] bool IsRegistered() const { return m_Registered; }

protected:
    // Binds the module with the running game's simulator; false without one
    // (or when the rules refuse the state, which is then not asked again).
    virtual bool Register() = 0;
    void TryRegister();

private:
    bool m_Registered = false;
};

class ModuleHFStateMachineTenzSub final : public ModuleHFStateMachineSubBase
{
public:
    ModuleHFStateMachineTenzSub(BlueprintModuleHFStateMachineTenzSub* blueprint, Entity& entity)
        : ModuleHFStateMachineSubBase(blueprint, entity)
    {
    }
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] s32 GetOwnerState() const
    {
        return static_cast<const BlueprintModuleHFStateMachineTenzSub*>(m_pBlueprint)->m_SubMachineOwnerState;
    }

private:
    bool Register() override;
};

class ModuleHFStateMachinePlayerSub final : public ModuleHFStateMachineSubBase
{
public:
    ModuleHFStateMachinePlayerSub(BlueprintModuleHFStateMachinePlayerSub* blueprint, Entity& entity)
        : ModuleHFStateMachineSubBase(blueprint, entity)
    {
    }
    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Clears the skip flag and, when the blueprint allows skipping, puts the
    // entity on the sequence skipper's list; Unregister takes it off.
    void RegisterForSkipping();
    void UnregisterForSkipping();
    [[nodiscard]] bool WasSkipped() const { return m_ReceivedSkipMessage; }

    [[nodiscard]] const BlueprintModuleHFStateMachinePlayerSub& Blueprint() const
    {
        return *static_cast<const BlueprintModuleHFStateMachinePlayerSub*>(m_pBlueprint);
    }

private:
    bool Register() override;
    bool m_ReceivedSkipMessage = false;
};

} // namespace Entities
