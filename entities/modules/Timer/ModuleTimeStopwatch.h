// The stopwatch and alarm modules. A stopwatch measures its entity's time in
// seconds from a start reading, counting up (CountDirection 0), down (1) or up
// without ever going off (any other value); entity messages start, reset,
// pause and resume it, and it stands still while its module is inactive. An
// alarm is a stopwatch that goes off once its elapsed time exceeds
// Alarm_Seconds: it stamps the moment, stops, runs its end effect in the
// update that finds it gone off and from then on reads the alarm time. Both
// run an effect blueprint when they start. The time is the game clock of the
// active timeline, through the framework's Timer. Main thread only.
#pragma once

#include <span>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/services/Timer.h"
#include "registration/RegistrationTables.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

class BlueprintModuleTimeStopwatch : public BlueprintModuleBase
{
public:
    BlueprintModuleTimeStopwatch() { SetKindOf(KindOf::KINDOF_TIMESTOPWATCH); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 CountDirection = 0;
    u32 TimerStartFX = 0xFFFFFFFFu;
    f32 StartTime_Seconds = 0.0f;
};

class BlueprintModuleTimeAlarm final : public BlueprintModuleTimeStopwatch
{
public:
    BlueprintModuleTimeAlarm() { SetKindOf(KindOf::KINDOF_TIMEALARM); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 Alarm_Seconds = 0.0f;
    u32 TimerEndFX = 0xFFFFFFFFu;
    bool ResetStartTime = true;
};

class ModuleTimeStopwatch : public ModuleBase, public Script::IStopwatchView
{
public:
    ModuleTimeStopwatch(BlueprintModuleTimeStopwatch* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    void OnAddToWorld() override;
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    virtual f32 GetTime_Seconds();
    // The reading for the natives; an alarm's reading may notice it going off,
    // which changes the alarm (as the update's would).
    [[nodiscard]] f32 GetTime_Seconds() const override
    {
        return const_cast<ModuleTimeStopwatch*>(this)->GetTime_Seconds();
    }
    [[nodiscard]] Timer& GetStopwatchTimer() override { return m_Timer; }
    // Starts the Timer and runs TimerStartFX, only while active.
    virtual void StartTimer();

    Timer m_Timer;
    f32 m_StartTime_Seconds;

protected:
    [[nodiscard]] const BlueprintModuleTimeStopwatch& WatchData() const
    {
        return *static_cast<const BlueprintModuleTimeStopwatch*>(m_pBlueprint);
    }
    // What a reset forgets besides the Timer (the alarm's stamp).
    virtual void ForgetTrigger() {}
};

class ModuleTimeAlarm final : public ModuleTimeStopwatch, public Script::IAlarmView
{
public:
    ModuleTimeAlarm(BlueprintModuleTimeAlarm* blueprint, Entity& entity);

    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    // quirk: once gone off, the reading is the blueprint's Alarm_Seconds, also
    // after ResetAlarmSeconds changed the module's alarm time.
    f32 GetTime_Seconds() override;
    using ModuleTimeStopwatch::GetTime_Seconds;

    // 0 not gone off; 2 within 20 ms of going off; 1 afterwards.
    s32 IsAlarmTriggered() override;
    void ResetAlarmSeconds(f32 seconds) override;

    u32 m_WhenTriggeredID = 0xFFFFFFFFu;
    f32 m_AlarmSeconds;

protected:
    // Set when the alarm goes off, cleared when the update runs the end effect.
    bool m_EndEffectOwed = false;

    void ForgetTrigger() override { m_WhenTriggeredID = 0xFFFFFFFFu; }

private:
    [[nodiscard]] const BlueprintModuleTimeAlarm& AlarmData() const
    {
        return *static_cast<const BlueprintModuleTimeAlarm*>(m_pBlueprint);
    }
};

std::span<const Registration::ModuleTypeRow> StopwatchModuleTypes();

} // namespace Entities
