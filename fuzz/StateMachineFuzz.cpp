// Scripted hierarchical state machines from arbitrary bytes: a compiled-script
// asset loaded by the real script manager gives the state and condition
// scripts, and a program of up to 64 operations builds a machine of up to
// eight states, machines nested in them (and in their states, as deep as the
// child states' eight names allow) with up to eight states each, done states and
// transitions whose conditions are those scripts, then enters, updates, resets,
// changes state and clears it in any order. Natives let the scripts do the same
// to the machine while it runs them: change its state during an entry, an
// update, an exit or a transition test, reset or clear it, define states and
// add transitions to the state whose transitions are being tested, and mark it
// done. Nothing may crash, read freed memory or leave a transition depth raised,
// and no operation may test more transitions than its calls' line budgets allow.
//
// Input: bytes 0 and 1 the asset's length (big-endian, mod what is left), then
// the asset, then the operations.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ScriptFuzzNatives.h"
#include "script/HFStateMachine.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/PlatformResource.h"

namespace
{

using namespace Script;

constexpr u32 kStates = 8;
// What one input may do. Every machine call shares one line budget among the
// scripts it runs, its changes and its transition tests, so the work of one
// operation is bounded by the budget, not by these limits; the transitions a
// state takes only keep the lists' memory small.
constexpr std::size_t kMaxTransitions = 4096;
constexpr u32 kLineBudget = 4000;
constexpr u32 kOperations = 64;

// Transition tests run since the operation began.
u32 s_Tests = 0;

bool CountedTest(HFState* state, void* userData, s32 conditionScriptId)
{
    ++s_Tests;
    return ScriptedTransitionTest(state, userData, conditionScriptId);
}

bool HasRoom(const HFStateMachineScriptedBase& machine, s32 id)
{
    const HFState* state = machine.InternalGetState(id);
    return state != nullptr && state->m_Transitions.size() < kMaxTransitions;
}

HFStateMachineScriptedBase* s_Machine = nullptr;

// The machine the scripts' natives may change.
HFStateMachineScriptedBase* Changeable()
{
    return s_Machine;
}

bool NoStreamsPending()
{
    return false;
}

std::string RootName(u32 k)
{
    return "S" + std::to_string(k % kStates);
}

std::string ChildName(u32 k)
{
    return "C" + std::to_string(k % kStates);
}

// A state id from a word: one of the root or child states, the default, leave,
// or the word itself (a state that is not there).
s32 Target(u32 word)
{
    switch (word % 5)
    {
    case 0:
    case 1:
        return s_Machine != nullptr ? s_Machine->FindState(RootName(word >> 3)) : -1;
    case 2:
        return kHFStateNone;
    case 3:
        return kHFStateLeave;
    default:
        return static_cast<s32>(word);
    }
}

s32 MachineSet(RegisterSlot** args)
{
    HFStateMachineScriptedBase* machine = Changeable();
    return machine != nullptr ? machine->SetCurrentState(Target(static_cast<u32>(args[0]->Get(0)))) : 0;
}

s32 MachineReset(RegisterSlot**)
{
    HFStateMachineScriptedBase* machine = Changeable();
    return machine != nullptr ? machine->ResetToDefaultState() : 0;
}

s32 MachineClear(RegisterSlot**)
{
    if (HFStateMachineScriptedBase* machine = Changeable())
        machine->Clear();
    return 1;
}

s32 MachineDone(RegisterSlot** args)
{
    if (s_Machine != nullptr)
        s_Machine->SetStateMachineDone(args[0]->Get(0) != 0);
    return 1;
}

// Defines a root state again, adding a transition to it; run from a condition
// script, this grows the list of the state whose transitions are being tested.
s32 MachineDefine(RegisterSlot** args)
{
    if (s_Machine == nullptr)
        return 0;
    const u32 word = static_cast<u32>(args[0]->Get(0));
    const s32 id = s_Machine->FindState(RootName(word));
    if (!HasRoom(*s_Machine, id))
        return 0;
    const StateConditionInfo conditions[] = {
        {&CountedTest, Target(static_cast<u32>(args[1]->Get(0))), nullptr, args[2]->Get(0)},
        kStateConditionEnd};
    s_Machine->DefineState(id, -1, (word & 8u) != 0, conditions);
    return 1;
}

IntrinsicInfo s_Set{"MachineSet", &MachineSet};
IntrinsicInfo s_Reset{"MachineReset", &MachineReset};
IntrinsicInfo s_Clear{"MachineClear", &MachineClear};
IntrinsicInfo s_Done{"MachineDone", &MachineDone};
IntrinsicInfo s_Define{"MachineDefine", &MachineDefine};

s32 ScriptId(FuzzInput& in, const ManagerScriptKilnish& scripts)
{
    // -1 (no script) or one of the loaded ones.
    const s32 count = scripts.GetScriptCount();
    return static_cast<s32>(in.Byte() % static_cast<u32>(count + 1)) - 1;
}

// Up to three transitions, closed by the end record.
std::vector<StateConditionInfo> Conditions(FuzzInput& in, const ManagerScriptKilnish& scripts,
                                           const HFStateMachineScriptedBase* machine)
{
    std::vector<StateConditionInfo> list;
    const u32 n = in.Byte() % 4u;
    for (u32 k = 0; k < n; ++k)
    {
        const u32 word = in.Byte();
        s32 target = Target(word);
        if (machine != s_Machine && word % 5 < 2)
            target = machine->FindState(ChildName(word >> 3));
        list.push_back({&CountedTest, target, nullptr, ScriptId(in, scripts)});
    }
    list.push_back(kStateConditionEnd);
    return list;
}

// The state an operation works on: the root state named by k, or (bit 4) the
// first state named by k in the nested machines, so machines nest deeper.
HFState* Owner(HFStateMachineScriptedBase& machine, u32 k)
{
    if ((k & 16u) == 0)
        return machine.InternalGetState(machine.FindState(RootName(k)));
    HFStateMachineScriptedBase* holder = machine.FindParentMachine(ChildName(k));
    return holder != nullptr ? holder->InternalGetState(holder->FindState(ChildName(k))) : nullptr;
}

void Run(FuzzInput& in, ManagerScriptKilnish& scripts, HFStateMachineScriptedBase& machine)
{
    u32 tick = 4;
    for (u32 op = 0; op < kOperations && in.More(); ++op)
    {
        const u8 kind = in.Byte();
        const u32 k = in.Byte();
        s_Tests = 0;
        switch (kind % 11)
        {
        case 0:
        {
            const std::string name = RootName(k);
            const s32 script = ScriptId(in, scripts);
            machine.CreateState(name, script, new HFState(nullptr, name, script));
            break;
        }
        case 1:
            if (HFState* state = Owner(machine, k))
            {
                if (state->GetChildMachine() == nullptr)
                    state->CreateChildMachine();
            }
            break;
        case 2:
        {
            const std::string child = ChildName(in.Byte());
            const s32 script = ScriptId(in, scripts);
            HFState* owner = Owner(machine, k);
            if (owner != nullptr && owner->m_pParentMachine != nullptr)
                owner->m_pParentMachine->CreateChildState(owner->GetName(), child, script,
                                                          new HFState(nullptr, child, script));
            break;
        }
        case 3:
        {
            const std::vector<StateConditionInfo> list = Conditions(in, scripts, &machine);
            const s32 id = machine.FindState(RootName(k));
            if (HasRoom(machine, id))
                machine.DefineState(id, -1, (k & 8u) != 0, list.data());
            break;
        }
        case 4:
        {
            const HFState* parent = Owner(machine, k);
            const HFStateMachineScriptedBase* child = parent != nullptr ? parent->GetChildMachine() : nullptr;
            if (child == nullptr)
                break;
            const std::string name = ChildName(in.Byte());
            const std::vector<StateConditionInfo> list = Conditions(in, scripts, child);
            if (HasRoom(*child, child->FindState(name)))
                parent->m_pParentMachine->DefineChild(parent->m_pParentMachine->FindState(parent->GetName()),
                                                      child->FindState(name), -1, (k & 8u) != 0, list.data());
            break;
        }
        case 5:
            (void)machine.InitDefaultState();
            break;
        case 6:
        case 7:
            tick += 160 * (1 + k % 4u);
            scripts.SimUpdate(cTime(tick));
            (void)machine.UpdateStateMachine(cTime(tick));
            break;
        case 8:
            (void)machine.ResetToDefaultState();
            break;
        case 9:
            (void)machine.SetCurrentState(Target(k));
            break;
        default:
            machine.Clear();
            break;
        }
        // One budget for the operation's machine call; a step also gives each
        // script's pass one of its own, and their natives may call the machine.
        const u32 calls =
            kind % 11 == 6 || kind % 11 == 7 ? 1 + static_cast<u32>(scripts.GetScriptCount()) : 1;
        FUZZ_CHECK(s_Tests <= calls * kLineBudget);
        // Every guard has dropped its depth again.
        FUZZ_CHECK(HFTransitionDepth::GetSingleton()->transitions == 0);
        FUZZ_CHECK(HFTransitionDepth::GetSingleton()->sleepTransitions == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = []
    {
        ScriptFuzz::RegisterSharedNatives();
        ScriptKilnish::SetLineBudget(kLineBudget);
        for (IntrinsicInfo* native : {&s_Set, &s_Reset, &s_Clear, &s_Done, &s_Define})
            RegisterIntrinsic(*native);
        ManagerScriptKilnish::SetStreamsPendingQuery(&NoStreamsPending);
        return true;
    }();
    (void)registered;
    if (size < 2)
        return 0;
    const std::size_t left = size - 2;
    const std::size_t length = ((static_cast<std::size_t>(data[0]) << 8) | data[1]) % (left + 1);
    const std::vector<u8> asset(data + 2, data + 2 + length);

    ManagerScriptKilnish scripts;
    scripts.Init();
    scripts.LoadScripts(asset.data(), static_cast<u32>(asset.size()));
    scripts.StreamLoaded(PlatformResource::GetCurrentContext());
    scripts.SimUpdate(cTime(4u));
    {
        HFStateMachineScriptedBase machine;
        s_Machine = &machine;
        FuzzInput in(data + 2 + length, left - length);
        Run(in, scripts, machine);
        machine.Clear();
        s_Machine = nullptr;
    }
    scripts.ClearScripts();
    return 0;
}
