// The timer module: one run of a fixed number of milliseconds with an event at
// its start, at up to five alert offsets and at its end.
//
// Each event broadcasts MESSAGE_ALERT_START + event to every entity and runs
// the event's script (ModuleEvents.h). The timer is updated every step in the
// last simulation channel, active or not; activation only starts it when
// StartOnActivate is set. A RunWhenPaused timer also advances on
// MESSAGE_PAUSE_UPDATE and stops (without END) on MESSAGE_USER_UNPAUSEGAME.
// Times are whole milliseconds of the game clock; the end of a run is kept in
// 64-bit arithmetic and saturated to the clock's range. Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "entities/modules/ModuleEvents.h"
#include "foundation/core/cTime.h"
#include "foundation/services/ResourceIdentifier.h"
#include "registration/RegistrationTables.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

class BlueprintModuleTimer final : public BlueprintModuleBase
{
public:
    BlueprintModuleTimer() { SetKindOf(KindOf::KINDOF_TIMER); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 DurationMS = 0;
    bool Loop = false;
    bool StartOnActivate = false;
    bool RunWhenPaused = false;
    std::string StartScript;
    ResourceIdentifier StartEntityParam;
    ResourceIdentifier StartBlueprintParam;
    s32 Alert1TriggerMS = -1;
    std::string Alert1Script;
    ResourceIdentifier Alert1EntityParam;
    ResourceIdentifier Alert1BlueprintParam;
    s32 Alert2TriggerMS = -1;
    std::string Alert2Script;
    ResourceIdentifier Alert2EntityParam;
    ResourceIdentifier Alert2BlueprintParam;
    s32 Alert3TriggerMS = -1;
    std::string Alert3Script;
    ResourceIdentifier Alert3EntityParam;
    ResourceIdentifier Alert3BlueprintParam;
    s32 Alert4TriggerMS = -1;
    std::string Alert4Script;
    ResourceIdentifier Alert4EntityParam;
    ResourceIdentifier Alert4BlueprintParam;
    s32 Alert5TriggerMS = -1;
    std::string Alert5Script;
    ResourceIdentifier Alert5EntityParam;
    ResourceIdentifier Alert5BlueprintParam;
    std::string EndScript;
    ResourceIdentifier EndEntityParam;
    ResourceIdentifier EndBlueprintParam;
};

class ModuleTimer final : public ModuleBase, public Script::ITimerView
{
public:
    enum TimerEvent : s32
    {
        START = 0,
        ALERT_1 = 1,
        ALERT_2 = 2,
        ALERT_3 = 3,
        ALERT_4 = 4,
        ALERT_5 = 5,
        END = 6,
        TimerEvent_TOTAL = 7,
    };

    ModuleTimer(BlueprintModuleTimer* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Activate(bool deactivateOthers) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Running when the duration is positive; the run begins at the next update.
    void Start() override;
    void Stop() override;
    [[nodiscard]] virtual bool IsRunning() const { return m_IsRunning; }
    // The event's block with [0] and the parameters filled; null outside 0-6.
    virtual s32* FillScriptParams(u32 entityId, s32 event);
    // True when no alert lies past the duration; a negative duration becomes 0.
    virtual bool AlertTriggerTimesValid();
    virtual void TriggerTimerEvent(s32 event);

    [[nodiscard]] const cTime& GetStartTime() const { return m_StartTime; }
    [[nodiscard]] const cTime& GetEndTime() const { return m_EndTime; }
    [[nodiscard]] s32 GetScriptId(s32 event) const { return m_pEvents->m_ScriptIds[event]; }

    // The copies only events and scripts read, kept apart so that the part every
    // update reads stays small.
    struct EventData
    {
        EventParams m_Params[TimerEvent_TOTAL]; // START, ALERT_1-5, END
        s32 m_ScriptIds[TimerEvent_TOTAL];
        std::string m_StartScript;
        ResourceIdentifier m_StartEntityParam;
        ResourceIdentifier m_StartBlueprintParam;
        std::string m_AlertScript[5];
        ResourceIdentifier m_AlertEntityParam[5];
        ResourceIdentifier m_AlertBlueprintParam[5];
        std::string m_EndScript;
        ResourceIdentifier m_EndEntityParam;
        ResourceIdentifier m_EndBlueprintParam;
    };

    // What every update reads comes first, in one place.
    bool m_IsRunning = false;
    bool m_AlertTriggered[5] = {};
    cTime m_Now;
    cTime m_StartTime;
    cTime m_EndTime;
    s32 m_AlertTriggerMS[5];
    // The earliest time (ms) an event of the run can fire; 0 makes the next
    // update test every event.
    s64 m_NextEventMs = 0;
    s32 m_DurationMS;
    bool m_Loop;
    bool m_StartOnActivate;
    bool m_RunWhenPaused;
    std::unique_ptr<EventData> m_pEvents;

private:
    [[nodiscard]] BlueprintModuleTimer& Data() const
    {
        return *static_cast<BlueprintModuleTimer*>(m_pBlueprint);
    }
    void CopyTimes();
};

std::span<const Registration::ModuleTypeRow> TimerModuleTypes();

} // namespace Entities
