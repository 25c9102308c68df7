// Modules that keep numbers for placed content and scripts: the counter (an
// integer stepped or set, with five alert values that broadcast and run a
// script when reached or passed), the named entity variable (typed initial
// value, taken on first read) and the score (a capped multiplier, an effect on
// every addition, the time of the last one). The score grows in unsigned
// 32-bit arithmetic and wraps. Main thread only.
#pragma once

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

inline constexpr s32 kCounterNoTrigger = -999999;

class BlueprintModuleCounter final : public BlueprintModuleBase
{
public:
    BlueprintModuleCounter() { SetKindOf(KindOf::KINDOF_COUNTER); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 Value = 0;
    s32 Alert1TriggerValue = kCounterNoTrigger;
    std::string Alert1Script;
    ResourceIdentifier Alert1EntityParam;
    ResourceIdentifier Alert1BlueprintParam;
    s32 Alert2TriggerValue = kCounterNoTrigger;
    std::string Alert2Script;
    ResourceIdentifier Alert2EntityParam;
    ResourceIdentifier Alert2BlueprintParam;
    s32 Alert3TriggerValue = kCounterNoTrigger;
    std::string Alert3Script;
    ResourceIdentifier Alert3EntityParam;
    ResourceIdentifier Alert3BlueprintParam;
    s32 Alert4TriggerValue = kCounterNoTrigger;
    std::string Alert4Script;
    ResourceIdentifier Alert4EntityParam;
    ResourceIdentifier Alert4BlueprintParam;
    s32 Alert5TriggerValue = kCounterNoTrigger;
    std::string Alert5Script;
    ResourceIdentifier Alert5EntityParam;
    ResourceIdentifier Alert5BlueprintParam;
};

class ModuleCounter final : public ModuleBase, public Script::ICounterView
{
public:
    enum CounterTrigger : s32
    {
        ALERT_1 = 0,
        ALERT_2 = 1,
        ALERT_3 = 2,
        ALERT_4 = 3,
        ALERT_5 = 4,
        CounterTrigger_TOTAL = 5,
    };

    ModuleCounter(BlueprintModuleCounter* blueprint, Entity& entity);

    bool HandleMessage(const Message&, u32) override { return true; }
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    void Increment() override;
    void Decrement() override;
    // Alerts for values reached or passed over (either way), unless silent.
    void SetNewValue(s32 value, bool silent) override;
    virtual s32* FillScriptParams(u32 entityId, s32 trigger);
    virtual void DoCounterTrigger(s32 trigger);

    [[nodiscard]] s32 GetValue() const { return m_Value; }

    EventParams m_Params[CounterTrigger_TOTAL];
    s32 m_ScriptIds[CounterTrigger_TOTAL];
    cTime m_Now;
    s32 m_Value;
    s32 m_AlertTriggerValue[CounterTrigger_TOTAL];
    std::string m_AlertScript[CounterTrigger_TOTAL];
    ResourceIdentifier m_AlertEntityParam[CounterTrigger_TOTAL];
    ResourceIdentifier m_AlertBlueprintParam[CounterTrigger_TOTAL];

private:
    [[nodiscard]] BlueprintModuleCounter& Data() const
    {
        return *static_cast<BlueprintModuleCounter*>(m_pBlueprint);
    }
    void AlertsOnEquality();
};

class BlueprintModuleVariable final : public BlueprintModuleBase
{
public:
    BlueprintModuleVariable() { SetKindOf(KindOf::KINDOF_VARIABLE); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string Name;
    s32 DataType = 0; // 0 and 6 int, 1 float, 2 bool, 3 entity, 4 blueprint, 5 script
    s32 IntInitialVal = 0;
    f32 FloatInitialVal = 0.0f;
    bool BoolInitialVal = false;
    u32 EntityInitialVal = kNoEntity;
    u32 BlueprintInitialVal = 0xFFFFFFFFu;
    std::string ScriptInitialVal;
};

class ModuleVariable final : public ModuleVariableValue
{
public:
    ModuleVariable(BlueprintModuleVariable* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // The value of DataType's initial attribute; -1 for an unknown type.
    [[nodiscard]] s32 GetInitialValue() const;
    // quirk: the initial value is taken on the first read, not at load, so a
    // script named by ScriptInitialVal may load in between.
    s32 GetVariableValue() override;
    void SetVariableValue(s32 value) override;

    s32 m_DataVal = -1;
    bool m_Initialized = false;

private:
    [[nodiscard]] BlueprintModuleVariable& Data() const
    {
        return *static_cast<BlueprintModuleVariable*>(m_pBlueprint);
    }
};

class BlueprintModuleScore final : public BlueprintModuleBase
{
public:
    BlueprintModuleScore() { SetKindOf(KindOf::KINDOF_SCORE); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 ScoreEffect = 0xFFFFFFFFu;
    f32 MultiplierMax = 5.0f;
};

class ModuleScore final : public ModuleBase, public Script::IScoreView
{
public:
    ModuleScore(BlueprintModuleScore* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    // Adds score × multiplier (truncated, saturated), runs the effect, stamps.
    virtual void DoAddScore(s32 score, ScoreAddType type);
    void PlayScoreEffect();
    void DoStamp();
    s32 OnGetScore(s32* unused) const
    {
        (void)unused;
        return m_Score;
    }
    [[nodiscard]] s32 OnGetScore() const override { return m_Score; }
    void ResetMultiplier() { m_Multiplier = 1.0f; }
    // quirk: the test comes before the addition, so 4.5 with a maximum of 5 becomes 5.5.
    void IncrementMultiplier();
    void DecrementMultiplier();
    bool SetMultiplier(f32 multiplier);
    [[nodiscard]] f32 GetMultiplier() const override { return m_Multiplier; }

    cTime m_LastScoreStamp;
    f32 m_Multiplier = 1.0f;
    s32 m_Score = 0;

private:
    [[nodiscard]] BlueprintModuleScore& Data() const
    {
        return *static_cast<BlueprintModuleScore*>(m_pBlueprint);
    }
};

std::span<const Registration::ModuleTypeRow> CounterModuleTypes();

} // namespace Entities
