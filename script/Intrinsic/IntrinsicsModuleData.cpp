// Scripts and module activation, module attributes, variables, timers,
// counters, stopwatches, alarms, score and health.
#include "foundation/services/Timer.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"
#include "script/ManagerScriptKilnish.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;
namespace SearchType = Entities::ModuleSearchType;
using Entities::ModuleBase;

namespace
{

// Can be null, so the intrinsics below test it. Those that change something then do nothing and
// still answer 1; GetGlobalVariable gives -1.
ManagerScriptKilnish* Scripts()
{
    return ManagerScriptKilnish::GetSingleton();
}

// Scripts name the plain search even when they supply a seed, so it is swapped here for its seeded
// twin: MS_ACTIVE_ONLY becomes MS_ACTIVE_AND_SEED. Without the swap the search type would not ask
// for the seed. Other values, including types that are already seeded, pass through unchanged.
SearchType::ModuleSearchType SeededSearch(s32 type)
{
    switch (type)
    {
    case SearchType::MS_FIRST_OF_TYPE:
        return SearchType::MS_FIRST_WITH_SEED;
    case SearchType::MS_ACTIVE_ONLY:
        return SearchType::MS_ACTIVE_AND_SEED;
    case SearchType::MS_KINDOFSPECIFIC:
        return SearchType::MS_KINDOFSPECIFIC_SEED;
    case SearchType::MS_ACTIVE_KINDOFSPECIFIC:
        return SearchType::MS_ACTIVE_KINDOFSPECIFIC_SEED;
    default:
        return static_cast<SearchType::ModuleSearchType>(type);
    }
}

// Waking goes through the entity, with the module as argument, and not through the module itself.
// Answers 0 if the entity or a matching module is missing.
s32 Wake(RegisterSlot** args, SearchType::ModuleSearchType type, s32 seed)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    ModuleBase* module = entity->FindModuleOfType(Kind(args, 1), type, seed);
    if (module == nullptr)
        return 0;
    entity->WakeFromSleep(module);
    return 1;
}

s32 ChangeActivation(RegisterSlot** args, s32 seed)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    // The mask holds the single kind from slot 1. Slot 2 is cast to the activation type without a
    // range check, and the entity's own result becomes the answer.
    return Answer(entity->ChangeModuleActivation(
        Entities::MakeKindOfBits({Kind(args, 1)}),
        static_cast<Entities::ModuleActivationType::ModuleActivationType>(Int(args, 2)), seed));
}

template <class View> View* ActiveOf(RegisterSlot** args, KindOf::KindOf kind)
{
    return Active<View>(EntityArg(args, 0), kind);
}

// Runs the call at most once, and before returning, which is why callers may capture their locals
// by reference. The 1 says that a view was found; nothing the call does can change it.
template <class View, typename F> s32 With(RegisterSlot** args, KindOf::KindOf kind, F call)
{
    View* view = ActiveOf<View>(args, kind);
    if (view == nullptr)
        return 0;
    call(*view);
    return 1;
}

IAlarmView* AlarmWithSeed(RegisterSlot** args, s32 seed)
{
    // Asks for the first alarm with the seed and not for an active one. That matters because
    // HasTimeAlarmTriggered deactivates an alarm, and TimeAlarmStartTimer looks it up again
    // through here.
    return Search<IAlarmView>(EntityArg(args, 0), KindOf::KINDOF_TIMEALARM, SearchType::MS_FIRST_WITH_SEED,
                              seed);
}

} // namespace

s32 Activate(RegisterSlot** args)
{
    if (Scripts() != nullptr)
        Scripts()->ActivateScript(Int(args, 0));
    return 1;
}

s32 Deactivate(RegisterSlot** args)
{
    if (Scripts() != nullptr)
        Scripts()->DeactivateScript(Int(args, 0));
    return 1;
}

s32 HaltScriptExecution(RegisterSlot** args)
{
    if (Scripts() != nullptr)
        Scripts()->HaltScriptExecution(Int(args, 0));
    return 1;
}

s32 SetActivationAllModules(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    const bool activate = Bool(args, 1);
    // A copy, although the accessor offers a reference: activating or deactivating a module runs
    // its own code, and if that changed the entity's module list, a loop over the list itself
    // would be left with invalid iterators.
    const std::vector<ModuleBase*> modules = entity->GetModuleVectorRef();
    for (ModuleBase* module : modules)
    {
        if (activate)
            module->Activate(false);
        else
            module->Deactivate();
    }
    return 1;
}

s32 ChangeModuleActivation(RegisterSlot** args)
{
    return ChangeActivation(args, kSearchSeed);
}

s32 ChangeModuleActivationWithSeed(RegisterSlot** args)
{
    return ChangeActivation(args, Int(args, 3));
}

// Uses the search type from slot 2 untranslated, with the default seed. The seeded version below
// must go through SeededSearch first, or its seed in slot 3 would not be part of the search type.
s32 WakeModuleFromSleep(RegisterSlot** args)
{
    return Wake(args, static_cast<SearchType::ModuleSearchType>(Int(args, 2)), kSearchSeed);
}

s32 WakeModuleFromSleepWithSeed(RegisterSlot** args)
{
    return Wake(args, SeededSearch(Int(args, 2)), Int(args, 3));
}

// quirk: answers 0 even when a module answered; the value is in slot 2.
s32 GetModuleAttribute(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    const EnumAttribute attribute = Attribute(args, 1);
    // Slot 2 is both input and output. The script's own value is the starting point and is written
    // back just when a module answered, so a default placed there beforehand survives a failed
    // look-up.
    s32 value = Int(args, 2);
    if (entity->GetKilnishModuleData(attribute.typeHash, attribute.id, value, kSearchSeed, true, true))
        SetInt(args, 2, value);
    return 0;
}

s32 SetModuleAttribute(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    const EnumAttribute attribute = Attribute(args, 1);
    return Answer(entity->SetKilnishModuleData(attribute.typeHash, attribute.id, Int(args, 2), kSearchSeed,
                                               true, true, false));
}

// Goes out as a message, and the answer is 1 whether or not the entity exists. SetVariableBySeed
// instead calls the entity directly.
s32 SetVariable(RegisterSlot** args)
{
    Entities::VariableData data;
    data.varName = Text(args, 1);
    data.varState = Id(args, 2);
    SendData<Msg::MESSAGE_VARIABLE_SET>(Id(args, 0), data);
    return 1;
}

// The value is the return itself, so a missing entity, reported as -1, looks the same as a
// variable holding -1. GetVariable2 keeps them apart by writing the value to slot 2 and using the
// answer for success.
s32 GetVariable(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    return entity != nullptr ? entity->GetVariable(Text(args, 1)) : -1;
}

s32 GetVariable2(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    SetInt(args, 2, entity->GetVariable(Text(args, 1)));
    return 1;
}

s32 GetVariableBySeed(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    return entity != nullptr ? entity->GetVariableBySeed(Int(args, 1)) : -1;
}

s32 SetVariableBySeed(RegisterSlot** args)
{
    if (Entity* entity = EntityArg(args, 0))
        entity->SetVariableBySeed(Int(args, 1), Int(args, 2));
    return 1;
}

s32 AddGlobalVariable(RegisterSlot** args)
{
    if (Scripts() != nullptr)
        Scripts()->AddGlobalVariable(Text(args, 0), Int(args, 1));
    return 1;
}

s32 SetGlobalVariable(RegisterSlot** args)
{
    if (Scripts() != nullptr)
        Scripts()->SetGlobalVariable(Text(args, 0), Int(args, 1));
    return 1;
}

s32 GetGlobalVariable(RegisterSlot** args)
{
    return Scripts() != nullptr ? Scripts()->GetGlobalVariable(Text(args, 0)) : -1;
}

s32 GetGlobalVariable2(RegisterSlot** args)
{
    // Slot 0 holds the name in both versions, so the arguments can be passed straight on. Slot 1
    // receives -1 when there is no script manager, and the answer is still 1.
    SetInt(args, 1, GetGlobalVariable(args));
    return 1;
}

s32 TimerStart(RegisterSlot** args)
{
    return With<ITimerView>(args, KindOf::KINDOF_TIMER, [](ITimerView& t) { t.Start(); });
}

s32 TimerStop(RegisterSlot** args)
{
    return With<ITimerView>(args, KindOf::KINDOF_TIMER, [](ITimerView& t) { t.Stop(); });
}

s32 CounterIncrement(RegisterSlot** args)
{
    return With<ICounterView>(args, KindOf::KINDOF_COUNTER, [](ICounterView& c) { c.Increment(); });
}

s32 CounterDecrement(RegisterSlot** args)
{
    return With<ICounterView>(args, KindOf::KINDOF_COUNTER, [](ICounterView& c) { c.Decrement(); });
}

s32 CounterSetNewValue(RegisterSlot** args)
{
    // Slots 1 and 2 are read up front and captured by reference; With makes its call before these
    // locals go out of scope.
    const s32 value = Int(args, 1);
    const bool ignore = Bool(args, 2);
    return With<ICounterView>(args, KindOf::KINDOF_COUNTER,
                              [&](ICounterView& c) { c.SetNewValue(value, ignore); });
}

// Returns the number of the new stamp, which a script can later hand to TimeStopwatchGetTimeStamp
// in slot 1. It is -1 if the entity has no active stopwatch.
s32 TimeStopwatchTakeTimeStamp(RegisterSlot** args)
{
    IStopwatchView* stopwatch = ActiveOf<IStopwatchView>(args, KindOf::KINDOF_TIMESTOPWATCH);
    return stopwatch != nullptr ? static_cast<s32>(stopwatch->GetStopwatchTimer().SetTimeStamp()) : -1;
}

s32 TimeStopwatchGetTimeStamp(RegisterSlot** args)
{
    IStopwatchView* stopwatch = ActiveOf<IStopwatchView>(args, KindOf::KINDOF_TIMESTOPWATCH);
    cTime time;
    // The stopwatch test comes first so that the second condition can use the pointer. The time is
    // read just after a look-up that returned TIMER_RET_NONE; a missing stopwatch and an unknown
    // stamp both give 0 seconds.
    if (stopwatch == nullptr ||
        stopwatch->GetStopwatchTimer().GetTimeStamp(Id(args, 1), time) != TIMER_RET_NONE)
        return FloatResult(0.0f);
    // An intrinsic returns s32, so a float has to go through FloatResult. A plain cast would cut
    // 1.5 down to 1.
    return FloatResult(time.GetTimeSeconds());
}

// One intrinsic for both directions: a true slot 1 pauses and a false one resumes. The stopwatch
// is not looked up, so the answer is 1 in either case.
s32 TimeStopwatchPause(RegisterSlot** args)
{
    if (Bool(args, 1))
        SendNoData<Msg::MESSAGE_TIME_STOPWATCH_PAUSE>(Id(args, 0));
    else
        SendNoData<Msg::MESSAGE_TIME_STOPWATCH_UNPAUSE>(Id(args, 0));
    return 1;
}

s32 TimeStopwatchGetTime(RegisterSlot** args)
{
    const IStopwatchView* stopwatch = ActiveOf<IStopwatchView>(args, KindOf::KINDOF_TIMESTOPWATCH);
    return FloatResult(stopwatch != nullptr ? stopwatch->GetTime_Seconds() : 0.0f);
}

// The seed is in slot 2 here because slot 1 holds the seconds; HasTimeAlarmTriggered has its seed
// in slot 1.
s32 TimeAlarmStartTimer(RegisterSlot** args)
{
    IAlarmView* alarm = AlarmWithSeed(args, Int(args, 2));
    if (alarm == nullptr)
        return 0;
    alarm->ResetAlarmSeconds(Float(args, 1));
    return 1;
}

s32 HasTimeAlarmTriggered(RegisterSlot** args)
{
    IAlarmView* alarm = AlarmWithSeed(args, Int(args, 1));
    if (alarm == nullptr || alarm->IsAlarmTriggered() != IAlarmView::RETURNCHECK_TRIGGERED)
        return 0;
    // Reading a triggered alarm also switches it off, so this is more than a query: a script has
    // to keep the answer if it needs it twice. The cast goes sideways from the view to the module
    // behind the same object, and the answer is 1 even if that cast gives null.
    if (auto* module = dynamic_cast<ModuleBase*>(alarm))
        module->Deactivate();
    return 1;
}

s32 AddToScore(RegisterSlot** args)
{
    Entities::ScoreData data;
    data.score = Int(args, 1);
    // The type is fixed, so scripts can add to the target score but cannot choose another type
    // through this intrinsic.
    data.type = Entities::sat_Target;
    SendData<Msg::MESSAGE_SCORE_ADD>(Id(args, 0), data);
    return 1;
}

s32 GetScore(RegisterSlot** args)
{
    const IScoreView* score = ActiveOf<IScoreView>(args, KindOf::KINDOF_SCORE);
    return score != nullptr ? score->OnGetScore() : 0;
}

s32 ScoreResetMultiplier(RegisterSlot** args)
{
    SendNoData<Msg::MESSAGE_SCORE_MUX_RESET>(Id(args, 0));
    return 1;
}

s32 ScoreSetMultiplier(RegisterSlot** args)
{
    SendData<Msg::MESSAGE_SCORE_MUX_SET>(Id(args, 0), Float(args, 1));
    return 1;
}

s32 ScoreGetMultiplier(RegisterSlot** args)
{
    const IScoreView* score = ActiveOf<IScoreView>(args, KindOf::KINDOF_SCORE);
    // Without an active score module the multiplier is 1, so a script that multiplies by it leaves
    // its number unchanged. GetScore falls back to 0 instead.
    return FloatResult(score != nullptr ? score->GetMultiplier() : 1.0f);
}

// Sets health to zero directly on the active body module, with no entity named as the second
// argument. An entity without a body is left alone, and the answer is still 1.
s32 Kill(RegisterSlot** args)
{
    if (IBodyControlView* body = ActiveOf<IBodyControlView>(args, KindOf::KINDOF_BODY))
        body->SetAbsoluteHealth(0.0f, Entities::kNoEntity);
    return 1;
}

} // namespace Script
