#include "game/world/Modules/Shared/ModuleSubStateMachines.h"

#include <string>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"

namespace Entities
{

namespace
{

constexpr s32 kGameStates = 20; // eTQCState 0-19
constexpr s32 kTurnStates = 60; // eTQPlayerTurnState 0-59

cTQCSimulator* RunningSimulator()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetSimulator() : nullptr;
}

// An owner state the rules have no place for: said once, never registered.
bool OwnerStateInRange(const Entity& entity, const char* kind, s32 state, s32 count)
{
    if (state >= 0 && state < count)
        return true;
    Trace::Line(
        Trace::kEntities, "entity %u: %s sub-machine owner state %d is not one of 0-%d; not registered",
        static_cast<unsigned>(entity.GetId()), kind, static_cast<int>(state), static_cast<int>(count - 1));
    return false;
}

} // namespace

ModuleHFStateMachineSubBase::~ModuleHFStateMachineSubBase()
{
    // The rules must not drive a machine that is gone (its chapter unloaded
    // while the game runs on).
    if (cTQCSimulator* simulator = RunningSimulator())
        simulator->UnregisterSubMachine(this);
    else if (const Tenura* shell = Tenura::GetSingleton();
             shell != nullptr && shell->GetGameState() != nullptr)
        shell->GetGameState()->UnregisterSubMachine(this);
}

void ModuleHFStateMachineSubBase::TryRegister()
{
    if (m_Registered)
        return;
    // A machine whose creation script was not loaded when its stream had
    // loaded got no states and would hold its rules state for ever: it is
    // refused then and never asked again. A machine that names no script
    // registers as it is.
    const std::string& script = Data().m_CreationScriptName;
    if (!script.empty() && !m_CreationScriptFound)
    {
        if (!m_Initialized)
            return;
        Trace::Line(Trace::kFlow,
                    "entity \"%s\": its sub-machine's creation script %s is not loaded; refused",
                    m_Entity.GetName().c_str(), script.c_str());
        m_Registered = true;
        return;
    }
    m_Registered = Register();
}

void ModuleHFStateMachineSubBase::LoadPostProcess()
{
    ModuleHFStateMachineGeneric::LoadPostProcess();
    TryRegister();
}

s32 ModuleHFStateMachineSubBase::Update(const cTime& time)
{
    TryRegister();
    static_cast<void>(ModuleHFStateMachineGeneric::Update(time));
    return 0;
}

bool ModuleHFStateMachineTenzSub::Register()
{
    cTQCSimulator* simulator = RunningSimulator();
    if (simulator == nullptr)
        return false;
    const s32 state = GetOwnerState();
    if (OwnerStateInRange(m_Entity, "game-state", state, kGameStates))
        static_cast<void>(
            simulator->RegisterSubMachineForState(static_cast<eTQCState::eTQCState>(state), this));
    return true;
}

bool ModuleHFStateMachinePlayerSub::Register()
{
    cTQCSimulator* simulator = RunningSimulator();
    if (simulator == nullptr)
        return false;
    const s32 state = Blueprint().m_SubMachineOwnerState;
    if (OwnerStateInRange(m_Entity, "turn", state, kTurnStates))
        simulator->RegisterSubMachineForPlayerTurnState(
            static_cast<eTQPlayerTurnState::eTQPlayerTurnState>(state), this);
    return true;
}

void ModuleHFStateMachinePlayerSub::LoadPostProcess()
{
    ModuleHFStateMachineSubBase::LoadPostProcess();
    if (Blueprint().m_RegisterForSkipping)
        m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SKIP_SEQUENCE, this);
}

bool ModuleHFStateMachinePlayerSub::HandleMessage(const Message& message, u32 sender)
{
    if (IsActivated() && message.GetId() == KilnorMessage::MESSAGE_SKIP_SEQUENCE)
        m_ReceivedSkipMessage = true;
    // quirk: the machine hears the skip whether or not the module is active.
    static_cast<void>(ModuleHFStateMachineGeneric::HandleMessage(message, sender));
    return true;
}

void ModuleHFStateMachinePlayerSub::RegisterForSkipping()
{
    m_ReceivedSkipMessage = false;
    if (!Blueprint().m_RegisterForSkipping)
        return;
    if (ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton())
        skipper->RegisterSkippable(m_Entity.GetId());
}

void ModuleHFStateMachinePlayerSub::UnregisterForSkipping()
{
    if (!Blueprint().m_RegisterForSkipping)
        return;
    if (ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton())
        skipper->UnregisterSkippable(m_Entity.GetId());
}

} // namespace Entities
