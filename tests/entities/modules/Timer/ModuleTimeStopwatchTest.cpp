/*
 * Checks the stopwatch and alarm modules against the simulated game clock, which starts at 10,000
 * ms. The fixture places a timer blueprint as an entity and joins it to two counting effects, one
 * for the start and one for the alarm. The timer starts in its entity's first update, and tests
 * then move the clock on and read the time, the alarm's answer and the effect counts. The rest
 * covers messages, activation, resets and script access.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/Enums/FXParams.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Timer/ModuleTimeStopwatch.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

// An effect module that counts its runs and keeps the calling seed.
class CountingEffect final : public BlueprintModuleBase
{
public:
    // Makes no module because the effect runs from the blueprint's own Execute.
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    void Execute(Entity&, u32, const FXParams* params) const override
    {
        ++m_Runs;
        // A call without parameters leaves -1, which differs from both the initial 0 and the seed
        // 6 that Place sets, so a failed check shows what went wrong.
        m_Seed = params != nullptr ? params->GetS32Param(FXParamType::CALLING_SEED) : -1;
    }
    // Execute is const, so the counters have to be mutable. They sit on the blueprint and add up
    // the runs from all timers in the test.
    mutable int m_Runs = 0;
    mutable s32 m_Seed = 0;
};

class StopwatchTest : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_StartFx = new CountingEffect();
        m_EndFx = new CountingEffect();
        m_StartFxId = AddBlueprint("StartFx", {m_StartFx});
        m_EndFxId = AddBlueprint("EndFx", {m_EndFx});
    }
    template <typename M> M* Place(BlueprintModuleTimeStopwatch* blueprint, const char* name = "Watch")
    {
        blueprint->TimerStartFX = m_StartFxId;
        blueprint->m_Seed = 6;
        AddBlueprint(name, {blueprint});
        m_Id = Create(name, name);
        return dynamic_cast<M*>(EntityOf(m_Id).FindModuleOfType(KindOf::KINDOF_TIMESTOPWATCH,
                                                                ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    BlueprintModuleTimeAlarm* Alarm(u32 direction, f32 start, f32 alarm)
    {
        auto* blueprint = static_cast<BlueprintModuleTimeAlarm*>(BlueprintModuleTimeAlarm::Construct());
        blueprint->CountDirection = direction;
        blueprint->StartTime_Seconds = start;
        blueprint->Alarm_Seconds = alarm;
        blueprint->TimerEndFX = m_EndFxId;
        return blueprint;
    }
    // Stops at the first step time not before ms. The update at that time has not run yet, so
    // StepTo(11000) ends with the one at 10960.
    void StepTo(s32 ms)
    {
        while (NowMs() < ms)
            Step();
    }
    // The alarm's answer in the update at each step time (the step runs first).
    std::vector<s32> Answers(ModuleTimeAlarm* alarm, s32 from, s32 to)
    {
        std::vector<s32> out;
        StepTo(from);
        while (NowMs() <= to)
        {
            // Update, read and advance are separate here so that an answer is taken at its
            // update's own time. Step would move the clock 40 ms before the read, too late for the
            // 20 ms in which the answer is 2.
            m_Manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
            out.push_back(alarm->IsAlarmTriggered());
            Advance(kStepMs);
        }
        return out;
    }

    CountingEffect* m_StartFx = nullptr;
    CountingEffect* m_EndFx = nullptr;
    u32 m_StartFxId = 0;
    u32 m_EndFxId = 0;
    u32 m_Id = kNoEntity;
};

TEST_F(StopwatchTest, ACountDownFromThirtySeconds)
{
    auto* blueprint = static_cast<BlueprintModuleTimeStopwatch*>(BlueprintModuleTimeStopwatch::Construct());
    blueprint->CountDirection = 1;
    blueprint->StartTime_Seconds = 30.0f;
    ModuleTimeStopwatch* watch = Place<ModuleTimeStopwatch>(blueprint);
    Step(); // enters the world at 10,000 ms and starts
    EXPECT_EQ(m_StartFx->m_Runs, 1);
    EXPECT_EQ(m_StartFx->m_Seed, 6) << "the module blueprint's seed";
    StepTo(20000);
    // The last update ran at 19960, yet the reading is exact for 20000: 30 s less the 10 s since
    // the start.
    EXPECT_NEAR(watch->GetTime_Seconds(), 20.0f, 1e-4f);
    StepTo(41000);
    EXPECT_NEAR(watch->GetTime_Seconds(), -1.0f, 1e-4f) << "a stopwatch goes negative";
}

TEST_F(StopwatchTest, TheAlarmGoesOffStrictlyAfterItsTime)
{
    ModuleTimeAlarm* alarm = Place<ModuleTimeAlarm>(Alarm(0, 0.0f, 1.0f));
    ASSERT_NE(alarm, nullptr);
    // Started at 10,000 ms: at 11,000 ms exactly 1 s has passed, which is not more.
    // quirk: 2 only within 20 ms of going off, so one 40-ms update sees it.
    EXPECT_EQ(Answers(alarm, 10960, 11120), (std::vector<s32>{0, 0, 2, 1, 1}));
    EXPECT_EQ(m_EndFx->m_Runs, 1) << "the end effect runs once, in the update that found it";
    EXPECT_FLOAT_EQ(alarm->GetTime_Seconds(), 1.0f) << "frozen at the alarm time";
}

// Short steps see "just gone off" in more than one update; the end effect still
// runs once for each going off.
TEST_F(StopwatchTest, TheEndEffectRunsOnceWhateverTheStep)
{
    // None of these steps is longer than 20 ms, so more than one update can fall in the time when
    // the answer is 2.
    for (const u32 stepMs : {1u, 10u, 16u, 20u})
    {
        SCOPED_TRACE(stepMs);
        // Alarms from earlier rounds stay in the world and share m_EndFx. Each round takes a new
        // name and counts from its own starting value.
        const std::string name = "Alarm" + std::to_string(stepMs);
        ModuleTimeAlarm* alarm = Place<ModuleTimeAlarm>(Alarm(0, 0.0f, 1.0f), name.c_str());
        const int before = m_EndFx->m_Runs;
        const s32 until = NowMs() + 1200;
        while (NowMs() < until)
        {
            m_Manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
            Advance(stepMs);
        }
        EXPECT_EQ(alarm->IsAlarmTriggered(), 1);
        EXPECT_EQ(m_EndFx->m_Runs, before + 1);

        alarm->ResetAlarmSeconds(0.5f);
        // ResetAlarmSeconds leaves the timer stopped, so it has to be started again. The 700 ms
        // that follow are enough for the new 0.5 s alarm.
        alarm->StartTimer();
        const s32 again = NowMs() + 700;
        while (NowMs() < again)
        {
            m_Manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
            Advance(stepMs);
        }
        EXPECT_EQ(m_EndFx->m_Runs, before + 2) << "once more after a reset";
    }
}

// The alarm compares elapsed time, not the reading. At 40000 exactly 30 s have passed, which is
// not more than 30, so it goes off at 40040. The reading then freezes at 30 minus 30, which is 0.
TEST_F(StopwatchTest, ACountDownAlarmOfThirtySecondsGoesOffBelowZeroAndReadsZero)
{
    ModuleTimeAlarm* alarm = Place<ModuleTimeAlarm>(Alarm(1, 30.0f, 30.0f));
    StepTo(39960);
    EXPECT_EQ(alarm->IsAlarmTriggered(), 0);
    StepTo(40080);
    EXPECT_NE(alarm->IsAlarmTriggered(), 0);
    EXPECT_EQ(m_EndFx->m_Runs, 1);
    StepTo(45000);
    EXPECT_FLOAT_EQ(alarm->GetTime_Seconds(), 0.0f) << "frozen at the alarm time";
}

// The alarm time of 1 s is long past at 13000, yet the reading is still running and no end effect
// has run.
TEST_F(StopwatchTest, CountDirectionTwoCountsUpAndNeverGoesOff)
{
    ModuleTimeAlarm* alarm = Place<ModuleTimeAlarm>(Alarm(2, 0.0f, 1.0f));
    StepTo(13000);
    EXPECT_EQ(alarm->IsAlarmTriggered(), 0);
    EXPECT_FLOAT_EQ(alarm->GetTime_Seconds(), 3.0f);
    EXPECT_EQ(m_EndFx->m_Runs, 0);
}

TEST_F(StopwatchTest, MessagesToAnInactiveStopwatchDoNothingAndDeactivationKeepsTheReading)
{
    auto* blueprint = static_cast<BlueprintModuleTimeStopwatch*>(BlueprintModuleTimeStopwatch::Construct());
    ModuleTimeStopwatch* watch = Place<ModuleTimeStopwatch>(blueprint);
    Step();
    StepTo(11000);
    watch->Deactivate();
    StepTo(13000);
    EXPECT_FLOAT_EQ(watch->GetTime_Seconds(), 1.0f) << "stood still while inactive";
    // False means no module took the message. The unchanged reading below confirms that neither
    // the reset nor the start among these ids had an effect.
    for (const s32 id : {192, 193, 194, 195})
        EXPECT_FALSE(m_Manager->SendMessageToEntity(m_Id, MessageDataDrivenNoData(id), kNoEntity)) << id;
    EXPECT_FLOAT_EQ(watch->GetTime_Seconds(), 1.0f);
    watch->Activate(false);
    StepTo(14000);
    // One second before the pause plus one after it; the two seconds spent inactive are left out.
    EXPECT_FLOAT_EQ(watch->GetTime_Seconds(), 2.0f) << "resumed";
    EXPECT_TRUE(m_Manager->SendMessageToEntity(m_Id, MessageDataDrivenNoData(193), kNoEntity));
    EXPECT_FLOAT_EQ(watch->GetTime_Seconds(), 0.0f) << "reset";
    EXPECT_TRUE(m_Manager->SendMessageToEntity(m_Id, MessageDataDrivenNoData(192), kNoEntity));
    StepTo(14400);
    EXPECT_NEAR(watch->GetTime_Seconds(), 0.4f, 1e-5f);
}

TEST_F(StopwatchTest, AResetAlarmFreezesAtTheBlueprintsAlarmTime)
{
    ModuleTimeAlarm* alarm = Place<ModuleTimeAlarm>(Alarm(0, 2.0f, 1.0f));
    Step();
    alarm->ResetAlarmSeconds(5.0f);
    // The blueprint starts at 2 s, but its ResetStartTime is on by default, so the reset also sets
    // the start time to 0.
    EXPECT_FLOAT_EQ(alarm->m_StartTime_Seconds, 0.0f) << "ResetStartTime";
    StepTo(12000);
    EXPECT_FLOAT_EQ(alarm->GetTime_Seconds(), 0.0f) << "left reset, not running";
    // Message 192 starts the timer at 12000. Five seconds are up at 17000, so the first update
    // past that, at 17040, sets the alarm off.
    m_Manager->SendMessageToEntity(m_Id, MessageDataDrivenNoData(192), kNoEntity);
    StepTo(15000);
    EXPECT_EQ(alarm->IsAlarmTriggered(), 0) << "3 s of 5";
    StepTo(17100);
    EXPECT_NE(alarm->IsAlarmTriggered(), 0);
    // quirk: the frozen reading is the blueprint's 1 s, not the 5 s set since.
    EXPECT_FLOAT_EQ(alarm->GetTime_Seconds(), 1.0f);
}

TEST_F(StopwatchTest, ScriptAccessThroughTheRegistry)
{
    ModuleTimeAlarm* alarm = Place<ModuleTimeAlarm>(Alarm(1, 30.0f, 12.5f));
    s32 v = 0;
    ASSERT_TRUE(alarm->GetKilnishModuleData(Hash("ModuleTimeStopwatchGet"),
                                            Index("ModuleTimeStopwatchGet", "StartTime_Seconds"), v));
    EXPECT_EQ(v, FloatBits(30.0f));
    ASSERT_TRUE(alarm->GetKilnishModuleData(Hash("ModuleTimeStopwatchGet"),
                                            Index("ModuleTimeStopwatchGet", "CountDirection"), v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(alarm->GetKilnishModuleData(Hash("ModuleTimeAlarmGet"),
                                            Index("ModuleTimeAlarmGet", "Alarm_Seconds"), v));
    EXPECT_EQ(v, FloatBits(12.5f));
    ASSERT_TRUE(alarm->GetKilnishModuleData(Hash("ModuleTimeAlarmGet"),
                                            Index("ModuleTimeAlarmGet", "ResetStartTime"), v));
    EXPECT_EQ(v, 1);
    // The alarm's own fields can be read but this write is refused, while the start time, which
    // belongs to the stopwatch's table, can be set on the same object.
    EXPECT_FALSE(alarm->SetKilnishModuleData(Hash("ModuleTimeAlarmSet"), 0, 1));
    ASSERT_TRUE(alarm->SetKilnishModuleData(Hash("ModuleTimeStopwatchSet"), 0, FloatBits(4.0f)));
    EXPECT_FLOAT_EQ(alarm->m_StartTime_Seconds, 4.0f);
}

} // namespace
