/*
 * Drives a timer module through a simulated world and checks which messages and scripts it sends
 * and at what game time. The usual test edits a timer blueprint, places it as an entity, calls
 * Start() and then steps the clock, while listener entities record (message id, game ms) pairs to
 * compare with a written timeline. The clock begins at 10000 ms and one step is 40 ms, so expected
 * times are 10000 plus a multiple of 40. Start() only arms the timer; the first update after it
 * begins the run and sends START. Blueprint edits come before Place(), which builds the entity
 * from them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/Timer/ModuleTimer.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/entities/Sha256.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;
using Timeline = std::vector<std::pair<s32, s32>>; // message id, game ms

constexpr s32 kStart = KilnorMessage::MESSAGE_ALERT_START;
constexpr s32 kAlert1 = KilnorMessage::MESSAGE_ALERT_1;
constexpr s32 kAlert2 = KilnorMessage::MESSAGE_ALERT_2;
constexpr s32 kAlert3 = KilnorMessage::MESSAGE_ALERT_3;
constexpr s32 kEnd = KilnorMessage::MESSAGE_ALERT_STOP;
// The seven ids of one full run: the start, five alerts and the stop. Alerts 4 and 5 have no
// constant above, so the timelines show them as plain 248 and 249.
const std::vector<s32> kTimerIds = {244, 245, 246, 247, 248, 249, 250};

// Fixture that takes a timer from blueprint to live entity. Tests change the blueprint between
// NewTimer() and Place(), then let time pass with Step() or StepTo().
class TimerTest : public World
{
protected:
    // Sets the duration alone. The alerts stay at their default of -1, which makes them fire in
    // the same update as START, so a test that wants an alert silent must move it past the end.
    BlueprintModuleTimer* NewTimer(s32 duration)
    {
        auto* timer = static_cast<BlueprintModuleTimer*>(BlueprintModuleTimer::Construct());
        timer->DurationMS = duration;
        return timer;
    }
    // Registers the blueprint under the same name the entity gets, then creates the entity. The
    // module is looked up by its kind, and callers that depend on it check the result for null.
    ModuleTimer* Place(BlueprintModuleTimer* blueprint, const char* name = "Clock")
    {
        AddBlueprint(name, {blueprint});
        m_TimerId = Create(name, name);
        return ModuleOf<ModuleTimer>(m_TimerId, KindOf::KINDOF_TIMER);
    }
    // Runs every update up to and including the one at the given time, and leaves the clock one
    // step beyond it. From 10000, StepTo(10240) makes seven updates and ends with the clock at
    // 10280.
    void StepTo(s32 ms)
    {
        while (NowMs() <= ms)
            Step();
    }

    // Valid after Place(); holds the entity placed last.
    u32 m_TimerId = kNoEntity;
};

// The names matter through their hashes: modules are looked up by type hash and script tables are
// addressed by table hash, so a renamed type or table would no longer be found.
TEST_F(TimerTest, TheTypeAndItsScriptTablesHaveTheirNames)
{
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTimerGet"), 0x0B80A624u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleTimerSet"), 0x0B80B224u);
    EXPECT_EQ(ELFHASH::BuildHash("BlueprintModuleTimer"), 0x04FAE612u);
    const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(0x04FAE612u);
    ASSERT_NE(info, nullptr);
    u32 rows = 0;
    // A row whose name hash is 0 ends the table. Rows 0 to 2 belong to the base, so the timer's
    // own thirty rows are 3 to 32, and the checks below pin one in the middle and the very last.
    while (info->m_pMetaVars[rows].m_HashName != 0)
        ++rows;
    EXPECT_EQ(rows, 33u) << "three base rows and thirty";
    EXPECT_STREQ(info->m_pMetaVars[10].m_VarName, "Alert1TriggerMS");
    EXPECT_STREQ(info->m_pMetaVars[32].m_VarName, "EndBlueprintParam");
}

// Goes the whole way from file bytes to blueprint to live module. The size and digest pin the
// bytes the writer produces, so a change in the writer shows up here before it can blur a failure
// in the reader.
TEST_F(TimerTest, TheBlueprintFixtureReadsBackAsOneTimer)
{
    using namespace BlueprintWrite;
    // The bool is written as four bytes with the 1 last, and the 1 after the type name comes back
    // as m_PloskID.
    Image file =
        Blup("Timer01", {},
             {{"BlueprintModuleTimer",
               1,
               {Record("DurationMS", "S32", Words({1000})), Record("Loop", "bool", Image{0, 0, 0, 1})}}});
    EXPECT_EQ(file.size(), 164u);
    EXPECT_EQ(TestHash::Sha256(file), "f9891bb8a76f0a39d98b246fa43a0521b1f391bc3b7518fc643f4a306ff5bd38");
    ASSERT_TRUE(g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr));
    Blueprint* blueprint = m_Manager->GetBlueprintManager()->GetBlueprintByName("Timer01");
    ASSERT_NE(blueprint, nullptr);
    EXPECT_EQ(blueprint->GetNameHash(), 0x0B03C541u);
    ASSERT_EQ(blueprint->GetBlueprintModuleVector().size(), 1u);
    auto* timer = dynamic_cast<BlueprintModuleTimer*>(blueprint->GetBlueprintModuleVector()[0]);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->m_PloskID, 1);
    EXPECT_EQ(timer->DurationMS, 1000);
    EXPECT_TRUE(timer->Loop);
    EXPECT_EQ(timer->Alert3TriggerMS, -1) << "unset attributes keep their defaults";

    const u32 id = Create("Timer01", "Timer01_A");
    ModuleTimer* module = ModuleOf<ModuleTimer>(id, KindOf::KINDOF_TIMER);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->m_DurationMS, 1000);
    EXPECT_TRUE(module->m_Loop);
    // The entity goes before the blueprint data it was created from, and the file buffer has to
    // stay alive until DeInit() has been given it.
    m_Manager->DeleteEntity(id, false, false);
    EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr));
}

// One row of the table below: the timer's settings, how the clock moves, and the complete list of
// events expected. An extra event fails the case just as a lost one does.
struct TimelineCase
{
    const char* name;
    s32 duration;
    s32 alert1, alert2, alert3;
    bool loop;
    s32 jumpAfterMs; // > 0: the clock skips ahead by 80 ms without a step after this time
    // Updates run while the clock has not passed this time, so 12100 still includes the update at
    // 12080 but not one at 12120.
    s32 untilMs;
    Timeline expected;
};

// Joins the timer fixture with the parameter interface, since TimerTest itself is not
// parameterised.
class TimerTimelines : public TimerTest, public ::testing::WithParamInterface<TimelineCase>
{
};

TEST_P(TimerTimelines, EventsInOrder)
{
    const TimelineCase& c = GetParam();
    BlueprintModuleTimer* blueprint = NewTimer(c.duration);
    blueprint->Alert1TriggerMS = c.alert1;
    blueprint->Alert2TriggerMS = c.alert2;
    blueprint->Alert3TriggerMS = c.alert3;
    blueprint->Loop = c.loop;
    // Alerts 4 and 5 are not part of the cases. Left at -1 they would add 248 and 249 to each
    // timeline, as the listener hears all seven ids.
    blueprint->Alert4TriggerMS = 0x7FFFFFFF;
    blueprint->Alert5TriggerMS = 0x7FFFFFFF;
    // The listener must exist before the first update, because START is broadcast there.
    Listener("Ear", kTimerIds);
    ModuleTimer* timer = Place(blueprint);
    ASSERT_NE(timer, nullptr);
    timer->Start();
    while (NowMs() <= c.untilMs)
    {
        Step();
        // Step() has already moved the clock on, so the update just made was one step earlier.
        // With a jump after 10160 the clock stands at 10200, Advance(80) takes it to 10280, and no
        // update falls in between. That single update then passes both the alert at 10210 and the
        // end at 10200, and the alert is sent first.
        if (c.jumpAfterMs > 0 && NowMs() - static_cast<s32>(kStepMs) == c.jumpAfterMs)
            Advance(80);
    }
    EXPECT_EQ(HeardIds("Ear"), c.expected) << c.name;
}

// The test names are indexes because the case names contain spaces, which googletest does not
// accept in a test name; the readable name is printed on failure instead.
INSTANTIATE_TEST_SUITE_P(
    Timer, TimerTimelines,
    ::testing::Values(
        // Alert 1 at its default -1 fires right after START; alert 2 at 80; alert 3 lies past the end.
        TimelineCase{"alerts",
                     200,
                     -1,
                     80,
                     500,
                     false,
                     0,
                     10400,
                     {{kStart, 10000}, {kAlert1, 10000}, {kAlert2, 10080}, {kEnd, 10200}}},
        // An alert past the duration fires only when one update passes both it and the end.
        TimelineCase{"alert past the end",
                     200,
                     210,
                     -5,
                     -5,
                     false,
                     10160,
                     10400,
                     {{kStart, 10000}, {kAlert2, 10000}, {kAlert3, 10000}, {kAlert1, 10280}, {kEnd, 10280}}},
        // A looping timer starts again one update after its end.
        TimelineCase{"loop",
                     1000,
                     0x7FFFFFFF,
                     0x7FFFFFFF,
                     0x7FFFFFFF,
                     true,
                     0,
                     12100,
                     {{kStart, 10000}, {kEnd, 11000}, {kStart, 11040}, {kEnd, 12040}, {kStart, 12080}}}),
    [](const ::testing::TestParamInfo<TimelineCase>& param) { return std::to_string(param.index); });

// Two listeners with different filters hear the same run. With a duration of 40 the first step
// sends START and the five default alerts in number order, and the second step, at 10040, sends
// the end.
TEST_F(TimerTest, EveryEventIsBroadcastToAllEntities)
{
    Listener("Left", kTimerIds);
    Listener("Right", {kEnd});
    ModuleTimer* timer = Place(NewTimer(40));
    timer->Start();
    Step();
    Step();
    EXPECT_EQ(HeardIds("Left"), (Timeline{{kStart, 10000},
                                          {kAlert1, 10000},
                                          {kAlert2, 10000},
                                          {kAlert3, 10000},
                                          {248, 10000},
                                          {249, 10000},
                                          {kEnd, 10040}}));
    EXPECT_EQ(HeardIds("Right"), (Timeline{{kEnd, 10040}}));
    // The broadcast names the timer's entity as the sender for every listener.
    for (const Heard& heard : m_Heard)
        EXPECT_EQ(heard.sender, m_TimerId);
}

// -30 is clamped to 0, and with 0 Start() leaves the timer idle, so one input covers both the
// clamp and the refusal to run.
TEST_F(TimerTest, AZeroOrNegativeDurationNeverRuns)
{
    ModuleTimer* timer = Place(NewTimer(-30));
    EXPECT_EQ(timer->m_DurationMS, 0) << "a negative duration becomes 0 at load";
    timer->Start();
    EXPECT_FALSE(timer->IsRunning());
}

// A timer with RunWhenPaused takes its time from the pause update message and not from the game
// clock, and leaving the pause cuts the run short.
TEST_F(TimerTest, RunWhenPausedFollowsThePauseUpdateAndStopsWithoutEnd)
{
    BlueprintModuleTimer* blueprint = NewTimer(100);
    blueprint->RunWhenPaused = true;
    blueprint->Alert1TriggerMS = 50;
    Listener("Ear", kTimerIds);
    ModuleTimer* timer = Place(blueprint);
    timer->Start();
    // Paused: the game clock stands; the pause update carries the frame clock.
    const u32 timer_id = m_TimerId;
    // cTime counts four ticks to a millisecond, hence the factor.
    auto pauseUpdate = [&](u32 ms)
    {
        m_Manager->SendMessageToEntity(
            timer_id, MessageGeneric<cTime, KilnorMessage::MESSAGE_PAUSE_UPDATE>(cTime(ms * 4)), kNoEntity);
    };
    // The run begins at 20000, so alert 1 is due at 20050: the update at 20040 is too early and
    // the one at 20080 sends it.
    pauseUpdate(20000);
    pauseUpdate(20040);
    pauseUpdate(20080);
    // A data-driven 236 carries no time and is ignored.
    EXPECT_TRUE(m_Manager->SendMessageToEntity(timer_id, MessageDataDrivenNoData(236), kNoEntity));
    EXPECT_TRUE(timer->IsRunning());
    // Unpausing stops the run at once, before its end at 20100.
    m_Manager->SendMessageToEntity(timer_id, MessageGenericNoData<KilnorMessage::MESSAGE_USER_UNPAUSEGAME>(),
                                   kNoEntity);
    EXPECT_FALSE(timer->IsRunning());
    // This time lies past 20100 and would end a run still in progress; the timeline below shows
    // that nothing more is sent.
    pauseUpdate(20200);
    // START and the alerts at their default -1 on the first pause update, alert 1
    // (50 ms) on the third; the game clock stood still throughout; no END.
    EXPECT_EQ(HeardIds("Ear"), (Timeline{{kStart, 10000},
                                         {kAlert2, 10000},
                                         {kAlert3, 10000},
                                         {248, 10000},
                                         {249, 10000},
                                         {kAlert1, 10000}}));
    EXPECT_EQ(timer->GetStartTime().m_Ticks, 0) << "stopped";
}

// The counterpart of the test above: without RunWhenPaused neither pause message has an effect.
// The timer stays armed, but its start time remains 0 because no ordinary update has come.
TEST_F(TimerTest, APauseUpdateDoesNothingToAnOrdinaryTimer)
{
    ModuleTimer* timer = Place(NewTimer(100));
    timer->Start();
    m_Manager->SendMessageToEntity(
        m_TimerId, MessageGeneric<cTime, KilnorMessage::MESSAGE_PAUSE_UPDATE>(cTime(20000 * 4)), kNoEntity);
    m_Manager->SendMessageToEntity(m_TimerId, MessageGenericNoData<KilnorMessage::MESSAGE_USER_UNPAUSEGAME>(),
                                   kNoEntity);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(timer->GetStartTime().m_Ticks, 0) << "no run began";
}

// The end of a run is fixed when the run starts. The change to 400 is made after the update at
// 10040, yet the first run still ends at 10200; the next one starts at 10240 and ends 400 ms
// later, at 10640.
TEST_F(TimerTest, ADurationSetMidRunAppliesAtTheNextStart)
{
    BlueprintModuleTimer* blueprint = NewTimer(200);
    blueprint->Loop = true;
    for (s32 BlueprintModuleTimer::*alert :
         {&BlueprintModuleTimer::Alert1TriggerMS, &BlueprintModuleTimer::Alert2TriggerMS,
          &BlueprintModuleTimer::Alert3TriggerMS, &BlueprintModuleTimer::Alert4TriggerMS,
          &BlueprintModuleTimer::Alert5TriggerMS})
        blueprint->*alert = 0x7FFFFFFF;
    Listener("Ear", {kStart, kEnd});
    ModuleTimer* timer = Place(blueprint);
    timer->Start();
    Step();
    Step();
    Entity& entity = EntityOf(m_TimerId);
    // The new duration goes in through the script interface, the way a script would change it on a
    // live timer.
    ASSERT_TRUE(entity.SetKilnishModuleData(Hash("ModuleTimerSet"), Index("ModuleTimerSet", "DurationMS"),
                                            400, 0, false, false, true));
    StepTo(10700);
    EXPECT_EQ(HeardIds("Ear"),
              (Timeline{{kStart, 10000}, {kEnd, 10200}, {kStart, 10240}, {kEnd, 10640}, {kStart, 10680}}));
}

// At four ticks per millisecond this duration does not fit in 32 bits. The end time is held at the
// largest positive value; a wrapped one could be negative or already past.
TEST_F(TimerTest, AVeryLongDurationEndsAtTheClocksHorizonInsteadOfNever)
{
    ModuleTimer* timer = Place(NewTimer(0x7FFFFFFF));
    timer->Start();
    Step();
    EXPECT_EQ(timer->GetEndTime().m_Ticks, 0x7FFFFFFF) << "saturated, not wrapped";
    EXPECT_GT(timer->GetEndTime().m_Ticks, 0);
}

// Each event script receives a block of values: the timer's entity, the entity parameter, the
// blueprint parameter, and further entries that the script may use to keep data between runs.
TEST_F(TimerTest, EventScriptsGetTheirBlockAndKeepTheirLookUp)
{
    const s32 onStart = m_Scripts.AddScript("OnStart");
    (void)onStart;
    // Makes the recorded script write 77 into entry 3 of its block, so that the second run can
    // show whether the value survived.
    m_Scripts.m_Answers["OnStart"] = {0, 0, 0, 77};
    AddBlueprint("Prop", {});
    // The prop is created first because its id goes into the timer's blueprint as the start
    // parameter.
    const u32 prop = Create("Prop", "Prop");
    BlueprintModuleTimer* blueprint = NewTimer(80);
    blueprint->Loop = true;
    blueprint->StartScript = "OnStart";
    blueprint->StartEntityParam.m_Data[0] = prop;
    blueprint->StartBlueprintParam.m_Data[2] = ELFHASH::BuildHash("Prop");
    blueprint->EndScript = "Missing";
    ModuleTimer* timer = Place(blueprint);
    EXPECT_EQ(timer->GetScriptId(ModuleTimer::ALERT_1), kNoScript) << "no name: none, at load";
    timer->Start();
    // With a duration of 80 and one step between runs, the starts fall at 10000, 10120 and 10240.
    // The ends at 10080 and 10200 record no run, since no script is called "Missing".
    StepTo(10240);
    ASSERT_EQ(m_Scripts.m_Runs.size(), 3u) << "three starts";
    const RecordingScriptHost::Run& first = m_Scripts.m_Runs[0];
    EXPECT_EQ(first.name, "OnStart");
    EXPECT_EQ(first.time, 10000);
    EXPECT_EQ(first.values[0], static_cast<s32>(m_TimerId));
    EXPECT_EQ(first.values[1], static_cast<s32>(prop));
    EXPECT_EQ(first.values[2], static_cast<s32>(ELFHASH::BuildHash("Prop")));
    EXPECT_EQ(first.values[3], 0) << "entries 3-5 start at 0";
    EXPECT_EQ(m_Scripts.m_Runs[1].values[3], 77) << "what the script wrote stays";
    EXPECT_EQ(timer->GetScriptId(ModuleTimer::END), -1) << "an unknown script is looked up once";
}

// Reads and writes the timer's attributes through the script tables, where each is addressed by
// table hash and index. Numbers and flags travel as plain integers and script names as string
// literal handles.
TEST_F(TimerTest, ScriptAccessFollowsTheRegistryIndexes)
{
    BlueprintModuleTimer* blueprint = NewTimer(300);
    blueprint->Alert2Script = "Ring";
    blueprint->RunWhenPaused = true;
    Place(blueprint);
    Entity& entity = EntityOf(m_TimerId);
    const s32 get = Hash("ModuleTimerGet");
    const s32 set = Hash("ModuleTimerSet");
    s32 v = 0;
    ASSERT_TRUE(entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "DurationMS"), v, 0, false, false));
    EXPECT_EQ(v, 300);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "RunWhenPaused"), v, 0, false, false));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "Alert2Script"), v, 0, false, false));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(v), "Ring");
    ASSERT_TRUE(
        entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "Alert4TriggerMS"), v, 0, false, false));
    EXPECT_EQ(v, -1);
    // Entity and blueprint parameters are not single integers. This one is refused, as is index
    // 30, which lies outside the table.
    EXPECT_FALSE(
        entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "EndEntityParam"), v, 0, false, false));
    EXPECT_FALSE(entity.GetKilnishModuleData(get, 30, v, 0, false, false));

    // A name has to be registered as a literal first, since the setter takes its handle and not
    // the text.
    const s32 name = m_Scripts.RegisterStringLiteral("Knock");
    ASSERT_TRUE(
        entity.SetKilnishModuleData(set, Index("ModuleTimerSet", "EndScript"), name, 0, false, false, true));
    ASSERT_TRUE(entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "EndScript"), v, 0, false, false));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(v), "Knock");
    // A flag accepts any non-zero value but reads back as exactly 1.
    ASSERT_TRUE(entity.SetKilnishModuleData(set, Index("ModuleTimerSet", "Loop"), 5, 0, false, false, true));
    ASSERT_TRUE(entity.GetKilnishModuleData(get, Index("ModuleTimerGet", "Loop"), v, 0, false, false));
    EXPECT_EQ(v, 1);
    ModuleTimer* timer = ModuleOf<ModuleTimer>(m_TimerId, KindOf::KINDOF_TIMER);
    EXPECT_FALSE(timer->SetKilnishModuleData(set, Index("ModuleTimerSet", "StartEntityParam"), 1));
    EXPECT_FALSE(timer->SetKilnishModuleData(set, 30, 1));
}

// Calls Update() directly with chosen tick counts, because the stepped world clock begins at 10000
// ms and cannot reach the first millisecond.
TEST_F(TimerTest, ARunStartedInTheClocksFirstMillisecondStartsAgain)
{
    Listener("Ear", {kStart});
    ModuleTimer* timer = Place(NewTimer(1000));
    timer->Start();
    // quirk: a start time of 0 ms reads as a run not yet begun.
    timer->Update(cTime(2u));
    // 160 ticks are 40 ms. The two ticks before it round down to 0 ms, so this update sends START
    // a second time; the next, at 80 ms, finds a start time other than 0 and sends none.
    timer->Update(cTime(160u));
    timer->Update(cTime(320u));
    EXPECT_EQ(HeardIds("Ear").size(), 2u) << "START at 0 ms and again at 40 ms, then the run is under way";
    EXPECT_EQ(timer->GetStartTime().m_Ticks, 160);
}

// Activation can take the place of a call to Start(), but deactivation is not its opposite.
TEST_F(TimerTest, StartOnActivateStartsWhenActivated)
{
    BlueprintModuleTimer* blueprint = NewTimer(100);
    blueprint->StartOnActivate = true;
    // Without this the entity could be activated on creation, and the timer would already be
    // running at the first check.
    blueprint->m_InitialActivated = false;
    ModuleTimer* timer = Place(blueprint);
    EXPECT_FALSE(timer->IsRunning());
    timer->Activate(false);
    EXPECT_TRUE(timer->IsRunning());
    timer->Deactivate();
    EXPECT_TRUE(timer->IsRunning()) << "deactivation does not stop a run";
}

} // namespace
