/*
 * Runs a timed sequence of a start event, five alerts and an end event, each sent to the entity
 * with its script and parameters. Start merely arms a run; the next Update that gets through fires
 * START, which fixes the start and end times the later events are measured from. Update decides
 * what is due and TriggerTimerEvent changes the state and sends the event. To keep idle updates
 * cheap, m_NextEventMs holds the earliest time at which anything can fire, so code that changes
 * the run or its times must set it to 0. Times are in milliseconds, while cTime counts four ticks
 * to each.
 */
#include "entities/modules/Timer/ModuleTimer.h"

#include <algorithm>
#include <cstdint>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleTimer;
// These member-pointer tables let loops reach the blueprint's numbered alert fields; entry n
// belongs to alert n + 1.
constexpr s32 B::*kAlertMS[5] = {&B::Alert1TriggerMS, &B::Alert2TriggerMS, &B::Alert3TriggerMS,
                                 &B::Alert4TriggerMS, &B::Alert5TriggerMS};
constexpr std::string B::*kAlertScript[5] = {&B::Alert1Script, &B::Alert2Script, &B::Alert3Script,
                                             &B::Alert4Script, &B::Alert5Script};
constexpr ResourceIdentifier B::*kAlertEntity[5] = {&B::Alert1EntityParam, &B::Alert2EntityParam,
                                                    &B::Alert3EntityParam, &B::Alert4EntityParam,
                                                    &B::Alert5EntityParam};
constexpr ResourceIdentifier B::*kAlertBlueprint[5] = {&B::Alert1BlueprintParam, &B::Alert2BlueprintParam,
                                                       &B::Alert3BlueprintParam, &B::Alert4BlueprintParam,
                                                       &B::Alert5BlueprintParam};

s64 Ms(const cTime& time)
{
    // Drops the part of a millisecond: 4003 ticks give 1000 ms.
    return time.m_Ticks >> 2;
}

KILNOR_ROWS_BEGIN
#define ALERT_ROWS(N)                                                                                        \
    KILNOR_ROW(B, "Alert" #N "TriggerMS", Alert##N##TriggerMS, "S32"),                                       \
        KILNOR_ROW(B, "Alert" #N "Script", Alert##N##Script, "jxstl::string"),                               \
        KILNOR_ROW(B, "Alert" #N "EntityParam", Alert##N##EntityParam, "ResourceIdentifier"),                \
        KILNOR_ROW(B, "Alert" #N "BlueprintParam", Alert##N##BlueprintParam, "ResourceIdentifier")
MetaBlueprintModuleVar s_VarsBlueprintModuleTimer[] = {
    KILNOR_BASE_ROWS(B),
    KILNOR_ROW(B, "DurationMS", DurationMS, "S32"),
    KILNOR_ROW(B, "Loop", Loop, "bool"),
    KILNOR_ROW(B, "StartOnActivate", StartOnActivate, "bool"),
    KILNOR_ROW(B, "RunWhenPaused", RunWhenPaused, "bool"),
    KILNOR_ROW(B, "StartScript", StartScript, "jxstl::string"),
    KILNOR_ROW(B, "StartEntityParam", StartEntityParam, "ResourceIdentifier"),
    KILNOR_ROW(B, "StartBlueprintParam", StartBlueprintParam, "ResourceIdentifier"),
    ALERT_ROWS(1),
    ALERT_ROWS(2),
    ALERT_ROWS(3),
    ALERT_ROWS(4),
    ALERT_ROWS(5),
    KILNOR_ROW(B, "EndScript", EndScript, "jxstl::string"),
    KILNOR_ROW(B, "EndEntityParam", EndEntityParam, "ResourceIdentifier"),
    KILNOR_ROW(B, "EndBlueprintParam", EndBlueprintParam, "ResourceIdentifier"),
    KILNOR_END_ROW,
};
#undef ALERT_ROWS
KILNOR_ROWS_END

InfoBlueprintModule s_InfoBlueprintModuleTimer;

const Registration::ModuleTypeRow kTimerTypes[] = {
    {4, 10, "BlueprintModuleTimer", &s_InfoBlueprintModuleTimer, &B::Construct, nullptr,
     s_VarsBlueprintModuleTimer},
};

// What a script index of the timer's table addresses.
enum class Row
{
    kS32,
    kBool,
    kScript,
    kIdentifier,
    kNone,
};

} // namespace

std::span<const Registration::ModuleTypeRow> TimerModuleTypes()
{
    return kTimerTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleTimer, ModuleTimer)

ModuleTimer::ModuleTimer(BlueprintModuleTimer* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_DurationMS(blueprint->DurationMS), m_Loop(blueprint->Loop),
      m_StartOnActivate(blueprint->StartOnActivate), m_RunWhenPaused(blueprint->RunWhenPaused),
      m_pEvents(std::make_unique<EventData>())
{
    EventData& events = *m_pEvents;
    events.m_StartScript = blueprint->StartScript;
    events.m_StartEntityParam = blueprint->StartEntityParam;
    events.m_StartBlueprintParam = blueprint->StartBlueprintParam;
    events.m_EndScript = blueprint->EndScript;
    events.m_EndEntityParam = blueprint->EndEntityParam;
    events.m_EndBlueprintParam = blueprint->EndBlueprintParam;
    for (int n = 0; n < 5; ++n)
    {
        m_AlertTriggerMS[n] = blueprint->*kAlertMS[n];
        events.m_AlertScript[n] = blueprint->*kAlertScript[n];
        events.m_AlertEntityParam[n] = blueprint->*kAlertEntity[n];
        events.m_AlertBlueprintParam[n] = blueprint->*kAlertBlueprint[n];
    }
    // Marks each event's script as still to be looked up; LoadPostProcess replaces the mark for
    // events with an empty name.
    std::fill(std::begin(events.m_ScriptIds), std::end(events.m_ScriptIds), kScriptNotLookedUp);
    // The times proper are taken again when the entity has loaded.
    m_DurationMS = 0;
    // Until then the zero duration makes Start leave m_IsRunning false, so an activation before
    // LoadPostProcess begins no run.
    std::fill(std::begin(m_AlertTriggerMS), std::end(m_AlertTriggerMS), -1);
}

// Overwrites the module's times with the blueprint's, including a time set earlier by script.
void ModuleTimer::CopyTimes()
{
    m_DurationMS = Data().DurationMS;
    for (int n = 0; n < 5; ++n)
        m_AlertTriggerMS[n] = Data().*kAlertMS[n];
}

void ModuleTimer::LoadPostProcess()
{
    // The copy comes first because the validity check after it works on the module's values; it is
    // called here for raising a negative duration to 0.
    CopyTimes();
    (void)AlertTriggerTimesValid();
    m_Loop = Data().Loop;
    m_StartOnActivate = Data().StartOnActivate;
    m_RunWhenPaused = Data().RunWhenPaused;
    // The order must follow the event numbers, START, the five alerts, END, since the same index
    // selects the entry in m_ScriptIds.
    const std::string* names[TimerEvent_TOTAL] = {
        &Data().StartScript,  &Data().Alert1Script, &Data().Alert2Script, &Data().Alert3Script,
        &Data().Alert4Script, &Data().Alert5Script, &Data().EndScript};
    for (int e = 0; e < TimerEvent_TOTAL; ++e)
    {
        // An id that has already been looked up is left as it is.
        if (m_pEvents->m_ScriptIds[e] == kScriptNotLookedUp && names[e]->empty())
            m_pEvents->m_ScriptIds[e] = kNoScript;
    }
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PAUSE_UPDATE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_USER_UNPAUSEGAME, this);
}

void ModuleTimer::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
}

// While the game is paused the time arrives as a message payload and is passed to Update, so a
// RunWhenPaused timer goes through the same steps as in a normal update. Other timers ignore both
// messages, yet the answer is true in every case.
bool ModuleTimer::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_PAUSE_UPDATE:
        if (m_RunWhenPaused)
        {
            if (const cTime* time = GetPayload<cTime>(message))
                Update(*time);
        }
        break;
    case KilnorMessage::MESSAGE_USER_UNPAUSEGAME:
        // Stop drops the run without firing END, also when it began before the pause.
        if (m_RunWhenPaused)
            Stop();
        break;
    default:
        break;
    }
    return true;
}

// With m_StartOnActivate each activation begins afresh: a run in progress loses its start time and
// its alerts can fire again.
void ModuleTimer::Activate(bool deactivateOthers)
{
    if (m_StartOnActivate)
        Start();
    ModuleBase::Activate(deactivateOthers);
}

// A zero start time means armed but not begun. The clock is not read here, so the run is timed
// from the update that fires START. A duration of 0 or less leaves the timer stopped, with no
// event at all.
void ModuleTimer::Start()
{
    m_NextEventMs = 0;
    m_IsRunning = m_DurationMS > 0;
    m_StartTime = cTime();
    m_EndTime = cTime();
    std::fill(std::begin(m_AlertTriggered), std::end(m_AlertTriggered), false);
}

// Silent: alerts still pending and END are not sent.
void ModuleTimer::Stop()
{
    m_NextEventMs = 0;
    m_IsRunning = false;
    m_StartTime = cTime();
    m_EndTime = cTime();
    std::fill(std::begin(m_AlertTriggered), std::end(m_AlertTriggered), false);
}

s32 ModuleTimer::Update(const cTime& time)
{
    // Stored before the early returns because TriggerTimerEvent takes the start time and the time
    // it sends from m_Now.
    m_Now = time;
    if (!m_IsRunning)
        return 0;
    const s64 now = Ms(m_Now);
    if (now < m_NextEventMs)
        return 0;
    // quirk: a run counts as not begun while its start is 0 ms, so a run started
    // in the first millisecond of the game clock fires START again.
    if (Ms(m_StartTime) == 0)
        TriggerTimerEvent(START);
    // After a long gap several alerts can be due together; they then fire by number, not by
    // trigger time. An alert at 0 ms or less is due in the same update as START.
    for (int n = 0; n < 5; ++n)
    {
        if (!m_AlertTriggered[n] && now >= static_cast<s64>(m_AlertTriggerMS[n]) + Ms(m_StartTime))
            TriggerTimerEvent(ALERT_1 + n);
    }
    // Tested after the alerts, because END clears the times and flags they depend on; an alert due
    // at the very end is still sent first. A looping run begins anew at the following update, not
    // at the old end: with 1000 ms due at 6000, END at 6010 and START at 6050, the next end is
    // 7050.
    const s64 end = Ms(m_EndTime);
    if (now >= end && end > 0)
        TriggerTimerEvent(END);
    // The next update that can fire anything; a run not yet begun tests at once.
    s64 next = 0;
    if (m_IsRunning && Ms(m_StartTime) != 0)
    {
        // The earliest of the end and the alerts not yet fired. A run begun at 5000 with a
        // duration of 3000 and alerts pending at 1000 and 2500 gives 6000, and updates before that
        // return early.
        next = Ms(m_EndTime) > 0 ? Ms(m_EndTime) : INT64_MAX;
        for (int n = 0; n < 5; ++n)
        {
            if (!m_AlertTriggered[n])
                next = std::min(next, static_cast<s64>(m_AlertTriggerMS[n]) + Ms(m_StartTime));
        }
    }
    m_NextEventMs = next;
    return 0;
}

// Not a pure test: it also raises a negative duration to 0. An alert equal to the duration counts
// as valid, so with 3000 ms an alert at 3000 passes and one at 3001 does not.
bool ModuleTimer::AlertTriggerTimesValid()
{
    if (m_DurationMS < 0)
        m_DurationMS = 0;
    for (const s32 alert : m_AlertTriggerMS)
    {
        if (alert > m_DurationMS)
            return false;
    }
    return true;
}

// Each event has its own block in m_Params, so filling one leaves the others' parameters intact.
// Alert numbers start at 1, hence the event - 1 into the alert arrays; an unknown event gives
// nullptr.
s32* ModuleTimer::FillScriptParams(u32 entityId, s32 event)
{
    EventData& e = *m_pEvents;
    switch (event)
    {
    case START:
        return FillEventParams(e.m_Params[START], entityId, e.m_StartEntityParam, e.m_StartBlueprintParam);
    case END:
        return FillEventParams(e.m_Params[END], entityId, e.m_EndEntityParam, e.m_EndBlueprintParam);
    default:
        if (event < ALERT_1 || event > ALERT_5)
            return nullptr;
        return FillEventParams(e.m_Params[event], entityId, e.m_AlertEntityParam[event - 1],
                               e.m_AlertBlueprintParam[event - 1]);
    }
}

void ModuleTimer::TriggerTimerEvent(s32 event)
{
    if (event < START || event > END)
        return;
    m_NextEventMs = 0; // an event changes what comes next
    EventData& e = *m_pEvents;
    const std::string* name = &Data().StartScript;
    const ResourceIdentifier* entityParam = &e.m_StartEntityParam;
    const ResourceIdentifier* blueprintParam = &e.m_StartBlueprintParam;
    if (event == START)
    {
        m_StartTime = m_Now;
        // The end in ticks, kept within the clock's range however long the run.
        const s64 endTicks = (static_cast<s64>(m_DurationMS) + Ms(m_Now)) * 4;
        // A 3000 ms run begun at 5000 ms ends at (3000 + 5000) * 4 = 32000 ticks. The sum is made
        // in 64 bits because a long duration times four would overflow an s32 before the clamp
        // could act.
        m_EndTime = cTime(static_cast<u32>(std::clamp<s64>(endTicks, 0, INT32_MAX)));
    }
    else if (event == END)
    {
        // The state is settled before the event goes out, so a Start or Stop called in response to
        // END is not overwritten here.
        if (m_Loop)
            Start();
        else
            Stop();
        name = &Data().EndScript;
        entityParam = &e.m_EndEntityParam;
        blueprintParam = &e.m_EndBlueprintParam;
    }
    else
    {
        // Set before sending, so the alert fires once per run; Start and Stop clear it.
        m_AlertTriggered[event - 1] = true;
        name = &(Data().*kAlertScript[event - 1]);
        entityParam = &e.m_AlertEntityParam[event - 1];
        blueprintParam = &e.m_AlertBlueprintParam[event - 1];
    }
    // The message id is an offset from MESSAGE_ALERT_START, so those ids must run in the same
    // order as the events.
    TriggerEvent(m_Entity, KilnorMessage::MESSAGE_ALERT_START + event, e.m_ScriptIds[event], *name, m_Now,
                 e.m_Params[event], *entityParam, *blueprintParam);
}

namespace
{
// The row a script index names (0 DurationMS .. 29 EndBlueprintParam).
Row RowOf(s32 index)
{
    // The numbering follows the timer's own rows in the variable table above, base rows not
    // counted; moving a row there means changing the cases here and in the two accessors.
    if (index < 0 || index > 29)
        return Row::kNone;
    if (index == 0)
        return Row::kS32;
    if (index <= 3)
        return Row::kBool;
    if (index == 4 || index == 27)
        return Row::kScript;
    if (index == 5 || index == 6 || index == 28 || index == 29)
        return Row::kIdentifier;
    // Indices 7 to 26 are five groups of four. Index 16 gives (16 - 7) % 4 = 1, a script, and the
    // accessors' (16 - 7) / 4 = 2 makes it the third alert's.
    switch ((index - 7) % 4)
    {
    case 0:
        return Row::kS32;
    case 1:
        return Row::kScript;
    default:
        return Row::kIdentifier;
    }
}
} // namespace

bool ModuleTimer::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleTimerGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const s32 i = variableEnumAttributeId;
    // Meaningful for 7 to 26 alone. Index 27 would give 5, past the arrays, so the end script has
    // to be picked out by its own test first.
    const s32 alert = (i - 7) / 4;
    switch (RowOf(i))
    {
    case Row::kS32:
        // Answers with the module's current times, which scripts may have changed, not the
        // blueprint's.
        kilnishParam = i == 0 ? m_DurationMS : m_AlertTriggerMS[alert];
        return true;
    case Row::kBool:
    {
        const bool flags[] = {m_Loop, m_StartOnActivate, m_RunWhenPaused};
        kilnishParam = flags[i - 1] ? 1 : 0;
        return true;
    }
    case Row::kScript:
        kilnishParam = RegisterScriptName(i == 4    ? m_pEvents->m_StartScript
                                          : i == 27 ? m_pEvents->m_EndScript
                                                    : m_pEvents->m_AlertScript[alert]);
        return true;
    // Identifier rows are recognised but cannot be read through this call.
    case Row::kIdentifier:
    case Row::kNone:
        break;
    }
    return false;
}

bool ModuleTimer::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleTimerSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const s32 i = variableEnumAttributeId;
    const s32 alert = (i - 7) / 4;
    switch (RowOf(i))
    {
    case Row::kS32:
        (i == 0 ? m_DurationMS : m_AlertTriggerMS[alert]) = kilnishParam;
        // Forces the next update to test again, as the new time may be earlier than the stored
        // one. A changed alert acts on the current run unless it has already fired, while a
        // changed duration counts from the next START, which computes the end.
        m_NextEventMs = 0;
        return true;
    case Row::kBool:
    {
        bool* flags[] = {&m_Loop, &m_StartOnActivate, &m_RunWhenPaused};
        *flags[i - 1] = kilnishParam != 0;
        return true;
    }
    case Row::kScript:
        TakeScriptName(i == 4    ? m_pEvents->m_StartScript
                       : i == 27 ? m_pEvents->m_EndScript
                                 : m_pEvents->m_AlertScript[alert],
                       kilnishParam);
        return true;
    case Row::kIdentifier:
    case Row::kNone:
        break;
    }
    return false;
}

} // namespace Entities
