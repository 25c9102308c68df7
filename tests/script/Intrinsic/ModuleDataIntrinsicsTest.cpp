/*
 * Covers the natives that switch scripts and modules on and off, and those that read or write
 * globals, variables, module attributes and the state of timers, counters, alarms and scores.
 * Module natives look a module up by kind, sometimes also by seed, or send a message to the whole
 * entity; the number of records shows which happened. Rows act on the same entities one after
 * another, so an activation made by one row decides what later rows find. Answers are prepared per
 * module, by its position in the list given to Make.
 */
#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class ModuleDataNatives : public ActionWorld
{
};

TEST_F(ModuleDataNatives, ScriptsAndGlobalsTable)
{
    // A script without any code is enough, since only its active and halted flags are looked at.
    LoadAsset("NAME \"Ticker\"\nCODE\n");
    const s32 ticker = m_Scripts->GetScriptIdByName("Ticker");
    ScriptKilnish& script = *m_Scripts->GetScript(ticker);
    // Ids that match no script still return 1. A global has to be added before it can be set:
    // setting an unknown name returns 1 as well, yet reading it afterwards gives -1.
    Run({
        {"Deactivate", {ticker}, 1},
        {"Activate", {999}, 1},
        {"Deactivate", {-1}, 1},
        {"AddGlobalVariable", {Lit("Lives"), 3}, 1},
        {"GetGlobalVariable", {Lit("Lives")}, 3},
        {"SetGlobalVariable", {Lit("Lives"), 2}, 1},
        {"GetGlobalVariable2", {Lit("Lives"), 9}, 1, {{1, 2}}},
        {"SetGlobalVariable", {Lit("Unknown"), 2}, 1},
        {"GetGlobalVariable", {Lit("Unknown")}, -1},
        {"GetGlobalVariable2", {Lit("Unknown"), 9}, 1, {{1, -1}}},
    });
    EXPECT_FALSE(script.IsActive()) << "deactivation takes effect at once";
    EXPECT_EQ(Call("Activate", {ticker}), 1);
    // Activation is read only after this update, whereas the deactivation above was checked
    // without one.
    script.UpdateActivated();
    EXPECT_TRUE(script.IsActive());
    EXPECT_EQ(Call("HaltScriptExecution", {ticker}), 1);
    EXPECT_TRUE(script.m_HaltExecution);
}

TEST_F(ModuleDataNatives, ModulesTable)
{
    // The timer starts active with seed 42, the counter inactive.
    const u32 pairId = Make("Pair", {{{KindOf::KINDOF_TIMER}, true, 42}, {{KindOf::KINDOF_COUNTER}, false}});
    const s32 pair = static_cast<s32>(pairId);
    const u32 alarmId = Make("Alarm", {{{KindOf::KINDOF_TIMEALARM}, true, 4}});
    const s32 alarm = static_cast<s32>(alarmId);
    const s32 missing = 0x1234567;
    // The order of rows matters. The first logs a single Activate, for the counter, as the timer
    // is already active; the second switches both off. Later rows bring back the counter and then,
    // by seed 42, the timer. Only after that can WakeModuleFromSleep find the timer among active
    // modules, and SetVariable reach both modules and leave two records.
    Run({
        // The inactive module too.
        {"SetActivationAllModules", {pair, 1}, 1, {}, {"Pair Activate"}},
        {"SetActivationAllModules", {pair, 0}, 1, {}, {"Pair Deactivate", "Pair Deactivate"}},
        {"SetActivationAllModules", {missing, 1}, 0},
        {"ChangeModuleActivation",
         {pair, KindOf::KINDOF_COUNTER, Entities::ModuleActivationType::ACTIVATE_ALL},
         1,
         {},
         {"Pair Activate"}},
        {"ChangeModuleActivation",
         {pair, KindOf::KINDOF_SCORE, Entities::ModuleActivationType::ACTIVATE_ALL},
         0},
        {"ChangeModuleActivation", {missing, KindOf::KINDOF_COUNTER, 0}, 0},
        {"ChangeModuleActivationWithSeed",
         {pair, KindOf::KINDOF_TIMER, Entities::ModuleActivationType::ACTIVATE_ALL, 41},
         0},
        {"ChangeModuleActivationWithSeed",
         {pair, KindOf::KINDOF_TIMER, Entities::ModuleActivationType::ACTIVATE_ALL, 42},
         1,
         {},
         {"Pair Activate"}},
        {"WakeModuleFromSleep", {pair, KindOf::KINDOF_TIMER, Entities::ModuleSearchType::MS_ACTIVE_ONLY}, 1},
        {"WakeModuleFromSleep", {pair, KindOf::KINDOF_SCORE, Entities::ModuleSearchType::MS_ACTIVE_ONLY}, 0},
        {"WakeModuleFromSleep", {missing, KindOf::KINDOF_TIMER, 1}, 0},
        // Search type 2 becomes its seeded form 6: the seed must match.
        {"WakeModuleFromSleepWithSeed",
         {alarm, KindOf::KINDOF_TIMEALARM, Entities::ModuleSearchType::MS_KINDOFSPECIFIC, 4},
         1},
        {"WakeModuleFromSleepWithSeed",
         {alarm, KindOf::KINDOF_TIMEALARM, Entities::ModuleSearchType::MS_KINDOFSPECIFIC, 5},
         0},
        {"WakeModuleFromSleep",
         {alarm, KindOf::KINDOF_TIMEALARM, Entities::ModuleSearchType::MS_KINDOFSPECIFIC},
         1},
        {"WakeModuleFromSleep", {alarm, KindOf::KINDOF_TIMEALARM, 99}, 0}, // no such search type
        {"SetVariable",
         {pair, Lit("Lives"), 3},
         1,
         {},
         {"Pair msg214 Variable Lives 3", "Pair msg214 Variable Lives 3"}},
        {"GetVariable", {pair, Lit("Lives")}, -1}, // no variable module holds it
        {"GetVariable", {missing, Lit("Lives")}, -1},
        {"GetVariable2", {pair, Lit("Lives"), 9}, 1, {{2, -1}}},
        {"GetVariable2", {missing, Lit("Lives"), 9}, 0, {{2, 9}}},
        {"GetVariableBySeed", {pair, 42}, -1},
        {"GetVariableBySeed", {missing, 42}, -1},
        {"SetVariableBySeed", {pair, 42, 1}, 1},
        {"SetVariableBySeed", {missing, 42, 1}, 1},
    });
}

TEST_F(ModuleDataNatives, ModuleAttributes)
{
    const s32 e =
        static_cast<s32>(Make("Pair", {{{KindOf::KINDOF_TIMER}, true, 42}, {{KindOf::KINDOF_COUNTER}}}));
    // An enum argument is a register of two cells, the value and the hash of its type name. The
    // modules use the hash to decide whether the attribute is theirs.
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet"));
    const s32 set = static_cast<s32>(ELFHASH::BuildHash("StandInSet"));
    // Drops the records left by creating the entity, so that the exact comparisons below see only
    // what the calls add.
    Take();
    // quirk: 0 although the module answered; the value is in slot 2.
    EXPECT_EQ(CallRegisters("GetModuleAttribute", {{e}, {1, get}, {7}}), 0);
    // 42 is the seed given to the first module.
    EXPECT_EQ(Out(2), 42);
    // A one-element enum register reads type hash 0: nobody answers.
    EXPECT_EQ(CallRegisters("GetModuleAttribute", {{e}, {1}, {7}}), 0);
    // The slot keeps the 7 passed in, which tells an unanswered request from an answered one, as
    // both return 0.
    EXPECT_EQ(Out(2), 7);
    EXPECT_EQ(CallRegisters("GetModuleAttribute", {{0x1234567}, {1, get}, {7}}), 0);
    EXPECT_EQ(Out(2), 7);
    // Every active module is offered the value.
    EXPECT_EQ(CallRegisters("SetModuleAttribute", {{e}, {3, set}, {9}}), 1);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Pair SetKilnishModuleData 3 9", "Pair SetKilnishModuleData 3 9"}));
    // The entity answers that it offered the value; no module takes an
    // attribute of another type or of type hash 0.
    EXPECT_EQ(CallRegisters("SetModuleAttribute", {{e}, {3}, {9}}), 1);
    EXPECT_EQ(CallRegisters("SetModuleAttribute", {{e}, {3, get}, {9}}), 1);
    // Taken once after both calls, so it covers the missing hash and the wrong type together.
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_EQ(CallRegisters("SetModuleAttribute", {{0x1234567}, {3, set}, {9}}), 0);
}

TEST_F(ModuleDataNatives, StateModulesTable)
{
    // Positions count from 0: the stopwatch is module 2, the alarm 3 and the score 4, the indices
    // used with AnswersOf below.
    const u32 clockId = Make("Clock", {{{KindOf::KINDOF_TIMER}},
                                       {{KindOf::KINDOF_COUNTER}},
                                       {{KindOf::KINDOF_TIMESTOPWATCH}},
                                       {{KindOf::KINDOF_TIMEALARM}, true, 4},
                                       {{KindOf::KINDOF_SCORE}},
                                       {{KindOf::KINDOF_BODY}}});
    const s32 clock = static_cast<s32>(clockId);
    // One module, so each message leaves one record; sent to Clock, the same message would be
    // offered to six modules.
    const s32 scorer = static_cast<s32>(Make("Scorer", {{{KindOf::KINDOF_SCORE}}}));
    const s32 bare = static_cast<s32>(Make("Bare", {}));
    const s32 missing = 0x1234567;
    AnswersOf(clockId, 2).stopwatchSeconds = 2.5f;
    // An alarm that triggers in this very moment does not count yet, so the table expects 0 even
    // with the right seed 4.
    AnswersOf(clockId, 3).alarm = IAlarmView::RETURNCHECK_TRIGGERED_NOW;
    AnswersOf(clockId, 4).score = 7;
    AnswersOf(clockId, 4).multiplier = 2.0f;
    // Has to be set before the table runs, because TimeStopwatchTakeTimeStamp reads the clock
    // then.
    KESTRA::Clocks::m_GameClock[0] = cTime(4000u);
    // TimeStopwatchTakeTimeStamp returns the index of the stamp, here 0, which the next row uses
    // to read it back; index 99 gives 0.0 seconds. Without a score module the multiplier is
    // 0x3F800000, the bits of 1.0f, so multiplying by it changes nothing. Kill returns 1 even for
    // an entity without a body.
    Run({
        {"TimerStart", {clock}, 1, {}, {"Clock Start"}},
        {"TimerStop", {clock}, 1, {}, {"Clock Stop"}},
        {"TimerStart", {bare}, 0},
        {"CounterIncrement", {clock}, 1, {}, {"Clock Increment"}},
        {"CounterDecrement", {clock}, 1, {}, {"Clock Decrement"}},
        {"CounterSetNewValue", {clock, 5, 1}, 1, {}, {"Clock SetNewValue 5 1"}},
        {"CounterSetNewValue", {missing, 5, 1}, 0},
        {"TimeStopwatchTakeTimeStamp", {clock}, 0},
        {"TimeStopwatchGetTimeStamp", {clock, 0}, F(1.0f)}, // 4000 ticks x 0.00025
        {"TimeStopwatchGetTimeStamp", {clock, 99}, F(0.0f)},
        {"TimeStopwatchTakeTimeStamp", {bare}, -1},
        {"TimeStopwatchGetTimeStamp", {bare, 0}, F(0.0f)},
        {"TimeStopwatchGetTime", {clock}, F(2.5f)},
        {"TimeStopwatchGetTime", {missing}, F(0.0f)},
        {"TimeStopwatchPause", {scorer, 1}, 1, {}, {"Scorer msg194 -"}},
        {"TimeStopwatchPause", {scorer, 0}, 1, {}, {"Scorer msg195 -"}},
        {"TimeAlarmStartTimer", {clock, F(3), 4}, 1, {}, {"Clock ResetAlarmSeconds 3"}},
        {"TimeAlarmStartTimer", {clock, F(3), 5}, 0},
        {"HasTimeAlarmTriggered", {clock, 4}, 0}, // triggered now: not yet
        {"HasTimeAlarmTriggered", {clock, 5}, 0},
        {"AddToScore", {scorer, 50}, 1, {}, {"Scorer msg172 Score 50 0"}},
        {"GetScore", {clock}, 7},
        {"GetScore", {bare}, 0},
        {"ScoreResetMultiplier", {scorer}, 1, {}, {"Scorer msg173 -"}},
        {"ScoreSetMultiplier", {scorer, F(2)}, 1, {}, {"Scorer msg176 f 2"}},
        {"ScoreGetMultiplier", {clock}, F(2.0f)},
        {"ScoreGetMultiplier", {bare}, 0x3F800000},
        {"ScoreGetMultiplier", {missing}, 0x3F800000},
        {"Kill", {clock}, 1, {}, {"Clock SetAbsoluteHealth 0 FFFFFFFF"}},
        {"Kill", {bare}, 1},
    });
    // Triggered: answered once and the alarm module deactivated.
    AnswersOf(clockId, 3).alarm = IAlarmView::RETURNCHECK_TRIGGERED;
    EXPECT_EQ(Call("HasTimeAlarmTriggered", {clock, 4}), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Clock Deactivate"}));
    // The record names only the entity, so the module itself is checked to make sure that it was
    // the alarm that was switched off.
    EXPECT_FALSE(EntityOf(clockId).GetModuleVectorRef()[3]->IsActivated());
}

} // namespace
} // namespace ActionTest
