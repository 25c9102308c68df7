/*
 * Turns the framework's Timer into readings in seconds and builds an alarm on top of them.
 * Messages, activation and entering or leaving the world drive the Timer; a reading is worked out
 * on request from the start value, the direction and the Timer's elapsed time. The alarm keeps its
 * state in m_WhenTriggeredID: whichever asks first, an update or a reading, finds the time passed
 * and stamps it, and later readings stay fixed until ForgetTrigger or ResetAlarmSeconds clears the
 * id. Script access goes through numbered tables, with a foreign table handed down to the parent
 * class.
 */
#include "entities/modules/Timer/ModuleTimeStopwatch.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"

namespace Entities
{
namespace
{

using BW = BlueprintModuleTimeStopwatch;
using BA = BlueprintModuleTimeAlarm;

KILNOR_ROWS_BEGIN
#define STOPWATCH_ROWS(T)                                                                                    \
    KILNOR_ROW(T, "CountDirection", CountDirection, "U32"),                                                  \
        KILNOR_ROW(T, "TimerStartFX", TimerStartFX, "BlueprintID"),                                          \
        KILNOR_ROW(T, "StartTime_Seconds", StartTime_Seconds, "F32")
MetaBlueprintModuleVar s_VarsStopwatch[] = {
    KILNOR_BASE_ROWS(BW),
    STOPWATCH_ROWS(BW),
    KILNOR_END_ROW,
};
// The alarm blueprint inherits the stopwatch fields, so the shared rows are expanded again for BA
// ahead of its own three.
MetaBlueprintModuleVar s_VarsAlarm[] = {
    KILNOR_BASE_ROWS(BA),
    STOPWATCH_ROWS(BA),
    KILNOR_ROW(BA, "Alarm_Seconds", Alarm_Seconds, "F32"),
    KILNOR_ROW(BA, "TimerEndFX", TimerEndFX, "BlueprintID"),
    KILNOR_ROW(BA, "ResetStartTime", ResetStartTime, "bool"),
    KILNOR_END_ROW,
};
#undef STOPWATCH_ROWS
KILNOR_ROWS_END

InfoBlueprintModule s_InfoStopwatch;
InfoBlueprintModule s_InfoAlarm;

const Registration::ModuleTypeRow kStopwatchTypes[] = {
    {3, 9, "BlueprintModuleTimeAlarm", &s_InfoAlarm, &BA::Construct, nullptr, s_VarsAlarm},
    {5, 9, "BlueprintModuleTimeStopwatch", &s_InfoStopwatch, &BW::Construct, nullptr, s_VarsStopwatch},
};

// Must equal the header's initial m_WhenTriggeredID and the value ForgetTrigger writes, as
// IsAlarmTriggered compares against it.
constexpr u32 kNotTriggered = 0xFFFFFFFFu;

} // namespace

std::span<const Registration::ModuleTypeRow> StopwatchModuleTypes()
{
    return kStopwatchTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleTimeStopwatch, ModuleTimeStopwatch)
KILNOR_MODULE_FACTORY(BlueprintModuleTimeAlarm, ModuleTimeAlarm)

ModuleTimeStopwatch::ModuleTimeStopwatch(BlueprintModuleTimeStopwatch* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_StartTime_Seconds(blueprint->StartTime_Seconds)
{
}

void ModuleTimeStopwatch::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleTimeStopwatch::Update(const cTime& time)
{
    ModuleBase::Update(time);
    return 0;
}

void ModuleTimeStopwatch::LoadPostProcess()
{
    for (const s32 id :
         {KilnorMessage::MESSAGE_TIME_STOPWATCH_START, KilnorMessage::MESSAGE_TIME_STOPWATCH_PAUSE,
          KilnorMessage::MESSAGE_TIME_STOPWATCH_UNPAUSE, KilnorMessage::MESSAGE_TIME_STOPWATCH_RESET})
        m_Entity.DoRegisterForMessage(id, this);
}

// An inactive module refuses these messages without storing them, so a START or RESET sent
// meanwhile has no effect after activation.
bool ModuleTimeStopwatch::HandleMessage(const Message& message, u32)
{
    if (!IsActivated())
        return false;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_TIME_STOPWATCH_START:
        StartTimer();
        return true;
    case KilnorMessage::MESSAGE_TIME_STOPWATCH_RESET:
        // Without this an alarm that had gone off would keep its stamp id and go on reading the
        // alarm time after the reset.
        ForgetTrigger();
        m_Timer.Reset();
        return true;
    case KilnorMessage::MESSAGE_TIME_STOPWATCH_PAUSE:
        m_Timer.Pause();
        return true;
    case KilnorMessage::MESSAGE_TIME_STOPWATCH_UNPAUSE:
        m_Timer.UnPause();
        return true;
    default:
        return false;
    }
}

// Entering the world starts the count, and so the start effect, without a START message if the
// module is already active; otherwise the Timer waits in its reset state.
void ModuleTimeStopwatch::OnAddToWorld()
{
    m_Timer.Reset();
    if (IsActivated())
        StartTimer();
}

void ModuleTimeStopwatch::OnRemoveFromWorld(Entity*, bool)
{
    m_Timer.Reset();
    ForgetTrigger();
}

// Continues a paused count, but does not begin one: a stopwatch that was inactive on entering the
// world still needs StartTimer.
void ModuleTimeStopwatch::Activate(bool deactivateOthers)
{
    // A reset Timer stays reset: resuming it would start it.
    if (m_Timer.m_StartTime.m_Ticks != 0)
        m_Timer.UnPause();
    ModuleBase::Activate(deactivateOthers);
}

void ModuleTimeStopwatch::Deactivate()
{
    m_Timer.Pause();
    ModuleBase::Deactivate();
}

void ModuleTimeStopwatch::StartTimer()
{
    if (!IsActivated())
        return;
    m_Timer.Start();
    RunEffectBlueprint(m_Entity, WatchData().TimerStartFX, WatchData().m_Seed);
}

// With a start of 60 and 12.5 s elapsed this gives 72.5 counting up and 47.5 counting down.
// Nothing is clamped, so a countdown runs on below zero.
f32 ModuleTimeStopwatch::GetTime_Seconds()
{
    f32 elapsed = m_Timer.GetTime().GetTimeSeconds();
    if (WatchData().CountDirection == 1)
        elapsed = -elapsed;
    return m_StartTime_Seconds + elapsed;
}

bool ModuleTimeStopwatch::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleTimeStopwatchGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        // Floats cross the script interface as their raw bits in an s32; the setter reverses this
        // with BitsFloat.
        kilnishParam = FloatBits(m_StartTime_Seconds);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(WatchData().CountDirection);
        return true;
    case 2:
        kilnishParam = static_cast<s32>(WatchData().TimerStartFX);
        return true;
    default:
        return false;
    }
}

bool ModuleTimeStopwatch::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleTimeStopwatchSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    // Shifts the reading at once and leaves the elapsed time alone.
    m_StartTime_Seconds = BitsFloat(kilnishParam);
    return true;
}

// The alarm time is copied because ResetAlarmSeconds changes it for this module alone, not for the
// shared blueprint.
ModuleTimeAlarm::ModuleTimeAlarm(BlueprintModuleTimeAlarm* blueprint, Entity& entity)
    : ModuleTimeStopwatch(blueprint, entity), m_AlarmSeconds(blueprint->Alarm_Seconds)
{
}

s32 ModuleTimeAlarm::IsAlarmTriggered()
{
    // The qualified call is needed: the alarm's own GetTime_Seconds calls this method and would
    // recurse without end.
    const f32 t = ModuleTimeStopwatch::GetTime_Seconds();
    if (m_WhenTriggeredID == kNotTriggered)
    {
        bool off = false;
        switch (WatchData().CountDirection)
        {
        // Both cases compare elapsed time with the alarm time, strictly. Counting down from 60
        // with an alarm of 10, it goes off once t falls below 50, not at 50 itself.
        case 0:
            off = t - m_StartTime_Seconds > m_AlarmSeconds;
            break;
        case 1:
            off = m_StartTime_Seconds - m_AlarmSeconds > t;
            break;
        default:
            return 0;
        }
        if (!off)
            return 0;
        // From here the stored id answers for the alarm, so the comparison above is skipped on
        // later calls.
        m_WhenTriggeredID = m_Timer.SetTimeStamp();
        m_Timer.Stop();
        m_EndEffectOwed = true;
    }
    cTime since;
    // quirk: the 2 answers for 20 ms after going off, so with 40-ms steps exactly one update sees it.
    if (m_Timer.GetTimeSinceTimeStamp(m_WhenTriggeredID, since) == TIMER_RET_NONE && since.m_Ticks <= 20 * 4)
        return 2;
    return 1;
}

s32 ModuleTimeAlarm::Update(const cTime& time)
{
    if (!IsActivated())
        return 0;
    ModuleTimeStopwatch::Update(time);
    // Once for each going off: with steps of 20 ms or less a second update
    // still finds the alarm just gone off.
    if (IsAlarmTriggered() == 2 && m_EndEffectOwed)
    {
        // A reading between updates may have set the alarm off; the flag then leaves the effect to
        // this update, provided it still falls within the 20 ms.
        m_EndEffectOwed = false;
        RunEffectBlueprint(m_Entity, AlarmData().TimerEndFX, AlarmData().m_Seed);
    }
    return 0;
}

f32 ModuleTimeAlarm::GetTime_Seconds()
{
    if (IsAlarmTriggered() == 0)
        return ModuleTimeStopwatch::GetTime_Seconds();
    // A fixed value hides the overshoot: start 60, alarm 10, counting down reads 50 even if the
    // update came at 49.97.
    const f32 alarm = AlarmData().Alarm_Seconds;
    return m_StartTime_Seconds + (WatchData().CountDirection == 1 ? -alarm : alarm);
}

// Leaves the module active but the count at rest: the Timer is reset before Activate, which
// therefore does not resume it, and StartTimer must follow. With ResetStartTime the start becomes
// 0, not the blueprint's StartTime_Seconds.
void ModuleTimeAlarm::ResetAlarmSeconds(f32 seconds)
{
    Deactivate();
    m_AlarmSeconds = seconds;
    if (AlarmData().ResetStartTime)
        m_StartTime_Seconds = 0.0f;
    m_WhenTriggeredID = kNotTriggered;
    m_Timer.Reset();
    Activate(false);
}

bool ModuleTimeAlarm::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                           s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleTimeAlarmGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleTimeStopwatch::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                         kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        // Read from the blueprint, so the answer does not follow ResetAlarmSeconds.
        kilnishParam = FloatBits(AlarmData().Alarm_Seconds);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(AlarmData().TimerEndFX);
        return true;
    case 2:
        kilnishParam = AlarmData().ResetStartTime ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleTimeAlarm::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                           s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleTimeAlarmSet");
    // Nothing in the alarm's own table can be set; the start time is reached through the
    // stopwatch's table.
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleTimeStopwatch::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                     kilnishParam);
}

} // namespace Entities
