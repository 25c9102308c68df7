/*
 * Implements three entity modules and the tables that register their blueprints.
 * CounterModuleTypes hands out one row per blueprint type, and LoadPostProcess copies start values
 * or signs the module up for messages. The counter turns value changes into alerts that go through
 * DoCounterTrigger, the variable answers reads from a cached value, and the score reacts to
 * messages by adding points or moving its multiplier. Scripts reach all three through
 * GetKilnishModuleData and SetKilnishModuleData, which compare the table hash first and leave
 * foreign tables to ModuleBase.
 */
#include "entities/modules/Counter/ModuleCounter.h"

#include <algorithm>
#include <cstring>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "platform/os/OSFloatToInt.h"

namespace Entities
{
namespace
{

using C = BlueprintModuleCounter;
// These member pointer arrays let a loop treat the blueprint's numbered fields as one list: index
// 0 is alert 1 and index 4 is alert 5. The four arrays need the order of the CounterTrigger enum,
// or an alert would run with another alert's script or parameters.
constexpr s32 C::*kTrigger[5] = {&C::Alert1TriggerValue, &C::Alert2TriggerValue, &C::Alert3TriggerValue,
                                 &C::Alert4TriggerValue, &C::Alert5TriggerValue};
constexpr std::string C::*kScript[5] = {&C::Alert1Script, &C::Alert2Script, &C::Alert3Script,
                                        &C::Alert4Script, &C::Alert5Script};
constexpr ResourceIdentifier C::*kEntity[5] = {&C::Alert1EntityParam, &C::Alert2EntityParam,
                                               &C::Alert3EntityParam, &C::Alert4EntityParam,
                                               &C::Alert5EntityParam};
constexpr ResourceIdentifier C::*kBlueprint[5] = {&C::Alert1BlueprintParam, &C::Alert2BlueprintParam,
                                                  &C::Alert3BlueprintParam, &C::Alert4BlueprintParam,
                                                  &C::Alert5BlueprintParam};
using V = BlueprintModuleVariable;
using S = BlueprintModuleScore;

// ALERT_ROWS(2) builds its names by stringizing and token pasting, giving Alert2TriggerValue,
// Alert2Script, Alert2EntityParam and Alert2BlueprintParam. FindAlertAttribute assumes the same
// four in the same order, so a further row per alert would also change kAlertRows.
KILNOR_ROWS_BEGIN
#define ALERT_ROWS(N)                                                                                        \
    KILNOR_ROW(C, "Alert" #N "TriggerValue", Alert##N##TriggerValue, "S32"),                                 \
        KILNOR_ROW(C, "Alert" #N "Script", Alert##N##Script, "jxstl::string"),                               \
        KILNOR_ROW(C, "Alert" #N "EntityParam", Alert##N##EntityParam, "ResourceIdentifier"),                \
        KILNOR_ROW(C, "Alert" #N "BlueprintParam", Alert##N##BlueprintParam, "ResourceIdentifier")
MetaBlueprintModuleVar s_VarsBlueprintModuleCounter[] = {
    KILNOR_BASE_ROWS(C), KILNOR_ROW(C, "Value", Value, "S32"),
    ALERT_ROWS(1),       ALERT_ROWS(2),
    ALERT_ROWS(3),       ALERT_ROWS(4),
    ALERT_ROWS(5),       KILNOR_END_ROW,
};
#undef ALERT_ROWS
MetaBlueprintModuleVar s_VarsBlueprintModuleVariable[] = {
    KILNOR_BASE_ROWS(V),
    KILNOR_ROW(V, "Name", Name, "jxstl::string"),
    KILNOR_ROW(V, "DataType", DataType, "S32"),
    KILNOR_ROW(V, "IntInitialVal", IntInitialVal, "S32"),
    KILNOR_ROW(V, "FloatInitialVal", FloatInitialVal, "FP32"),
    KILNOR_ROW(V, "BoolInitialVal", BoolInitialVal, "bool"),
    KILNOR_ROW(V, "EntityInitialVal", EntityInitialVal, "EntityID"),
    KILNOR_ROW(V, "BlueprintInitialVal", BlueprintInitialVal, "BlueprintID"),
    KILNOR_ROW(V, "ScriptInitialVal", ScriptInitialVal, "jxstl::string"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsBlueprintModuleScore[] = {
    KILNOR_BASE_ROWS(S),
    KILNOR_ROW(S, "ScoreEffect", ScoreEffect, "BlueprintID"),
    KILNOR_ROW(S, "MultiplierMax", MultiplierMax, "FP32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoBlueprintModuleCounter;
InfoBlueprintModule s_InfoBlueprintModuleVariable;
InfoBlueprintModule s_InfoBlueprintModuleScore;

// The info object, Construct function and attribute table in a row must belong to the same
// blueprint type, since nothing in the row's own types ties them together.
const Registration::ModuleTypeRow kCounterTypes[] = {
    {3, 10, "BlueprintModuleVariable", &s_InfoBlueprintModuleVariable, &V::Construct, nullptr,
     s_VarsBlueprintModuleVariable},
    {3, 11, "BlueprintModuleCounter", &s_InfoBlueprintModuleCounter, &C::Construct, nullptr,
     s_VarsBlueprintModuleCounter},
    {4, 9, "BlueprintModuleScore", &s_InfoBlueprintModuleScore, &S::Construct, nullptr,
     s_VarsBlueprintModuleScore},
};

// Attributes 1 to 20 of the counter's tables are the alerts' rows, four to an
// alert in blueprint order: trigger value, script, entity and blueprint
// parameter.
constexpr s32 kAlertTriggerValue = 0;
constexpr s32 kAlertScript = 1;
constexpr s32 kAlertRows = 4;

// The defaults are the answer for "not found". Test row and not alert, because alert 0 is also a
// real alert.
struct AlertAttribute
{
    s32 alert = 0;
    s32 row = -1; // -1: not an alert's row
};

// Attribute 0 is the counter's value, so one is subtracted before dividing. Attribute 6 gives 5 /
// 4 = 1 and 5 % 4 = 1, the script of alert 2; attribute 20 gives 4 and 3, the blueprint parameter
// of alert 5.
AlertAttribute FindAlertAttribute(s32 attributeId)
{
    // Without the upper bound, attribute 21 would yield alert index 5, one past the end of the
    // alert arrays.
    if (attributeId < 1 || attributeId > kAlertRows * ModuleCounter::CounterTrigger_TOTAL)
        return {};
    return {(attributeId - 1) / kAlertRows, (attributeId - 1) % kAlertRows};
}

} // namespace

// The span refers to an array with static storage, so it stays valid while the program runs and
// the caller frees nothing.
std::span<const Registration::ModuleTypeRow> CounterModuleTypes()
{
    return kCounterTypes;
}

// ---- counter

KILNOR_MODULE_FACTORY(BlueprintModuleCounter, ModuleCounter)

ModuleCounter::ModuleCounter(BlueprintModuleCounter* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    for (int n = 0; n < CounterTrigger_TOTAL; ++n)
    {
        // The module works with its own copies of the names and parameters, so a script that
        // replaces a name changes this module's string and not the blueprint's.
        m_AlertScript[n] = blueprint->*kScript[n];
        m_AlertEntityParam[n] = blueprint->*kEntity[n];
        m_AlertBlueprintParam[n] = blueprint->*kBlueprint[n];
    }
    // An id starts as "not looked up", which differs from kNoScript: the first still has to be
    // resolved, the second records that there is nothing to resolve.
    std::fill(std::begin(m_ScriptIds), std::end(m_ScriptIds), kScriptNotLookedUp);
    m_Value = 0;
    std::fill(std::begin(m_AlertTriggerValue), std::end(m_AlertTriggerValue), kCounterNoTrigger);
}

void ModuleCounter::LoadPostProcess()
{
    // The value is assigned directly and not through SetNewValue, so a counter that starts on one
    // of its trigger values raises no alert at load.
    m_Value = Data().Value;
    for (int n = 0; n < CounterTrigger_TOTAL; ++n)
    {
        m_AlertTriggerValue[n] = Data().*kTrigger[n];
        // An empty name settles the id at once. An id that already holds something else is left
        // alone, so a second pass would not discard it.
        if (m_ScriptIds[n] == kScriptNotLookedUp && (Data().*kScript[n]).empty())
            m_ScriptIds[n] = kNoScript;
    }
}

// Update has to run without sleeping because it refreshes m_Now; a sleeping counter would raise
// alerts with an older time.
void ModuleCounter::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
}

s32 ModuleCounter::Update(const cTime& time)
{
    // Increment, Decrement and SetNewValue receive no time, so alerts raised between two updates
    // carry the one stored here.
    m_Now = time;
    return 0;
}

// Equality is enough for steps of one, since no trigger can be jumped over. Alerts are tested in
// index order, so two alerts with the same trigger value both fire, the lower one first, unless
// the first one's script moves the value.
void ModuleCounter::AlertsOnEquality()
{
    // The value is read afresh for each alert: a script may change it.
    for (int n = 0; n < CounterTrigger_TOTAL; ++n)
    {
        if (m_Value == m_AlertTriggerValue[n])
            DoCounterTrigger(n);
    }
}

void ModuleCounter::Increment()
{
    // The step is taken in unsigned arithmetic because signed overflow is undefined. 2147483647
    // plus one becomes -2147483648.
    m_Value = static_cast<s32>(static_cast<u32>(m_Value) + 1u);
    AlertsOnEquality();
}

void ModuleCounter::Decrement()
{
    m_Value = static_cast<s32>(static_cast<u32>(m_Value) - 1u);
    AlertsOnEquality();
}

// With a trigger at 5, going from 3 to 10 or from 10 to 3 fires it, and so does landing on 5.
// Going from 5 to 8 does not, because the crossing tests are strict at the old end. Setting 5
// again while already at 5 does fire.
void ModuleCounter::SetNewValue(s32 value, bool silent)
{
    // The old value must be saved before the assignment, since the crossing test needs both ends
    // of the move.
    const s32 old = m_Value;
    m_Value = value;
    if (silent)
        return;
    for (int n = 0; n < CounterTrigger_TOTAL; ++n)
    {
        const s32 t = m_AlertTriggerValue[n];
        // The new end is read again for each alert, as a script run by an earlier one may have
        // moved the counter, while the old end stays fixed for the whole loop.
        const s32 v = m_Value;
        if (v == t || (old < t && t < v) || (old > t && t > v))
            DoCounterTrigger(n);
    }
}

// Each alert has its own slot in m_Params, so filling one does not use another's storage. A
// trigger outside 0 to 4 yields nullptr, which the caller must expect.
s32* ModuleCounter::FillScriptParams(u32 entityId, s32 trigger)
{
    if (trigger < ALERT_1 || trigger > ALERT_5)
        return nullptr;
    return FillEventParams(m_Params[trigger], entityId, m_AlertEntityParam[trigger],
                           m_AlertBlueprintParam[trigger]);
}

void ModuleCounter::DoCounterTrigger(s32 trigger)
{
    if (trigger < ALERT_1 || trigger > ALERT_5)
        return;
    // The message id is found by adding the index, so the five alert messages must have
    // consecutive ids: trigger 2 sends MESSAGE_ALERT_1 + 2.
    TriggerEvent(m_Entity, KilnorMessage::MESSAGE_ALERT_1 + trigger, m_ScriptIds[trigger],
                 Data().*kScript[trigger], m_Now, m_Params[trigger], m_AlertEntityParam[trigger],
                 m_AlertBlueprintParam[trigger]);
}

bool ModuleCounter::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32& kilnishParam)
{
    // The table name is hashed once, on the first call, and later calls compare against the stored
    // result.
    static const u32 kGet = ELFHASH::BuildHash("ModuleCounterGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const s32 i = variableEnumAttributeId;
    if (i == 0)
    {
        kilnishParam = m_Value;
        return true;
    }
    const AlertAttribute attribute = FindAlertAttribute(i);
    switch (attribute.row)
    {
    case kAlertTriggerValue:
        kilnishParam = m_AlertTriggerValue[attribute.alert];
        return true;
    case kAlertScript:
        kilnishParam = RegisterScriptName(m_AlertScript[attribute.alert]);
        return true;
    // An alert's entity and blueprint parameters also end here, as only its trigger value and
    // script are readable. Attribute 3, for example, has row 2; kilnishParam is left untouched.
    default:
        return false;
    }
}

bool ModuleCounter::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleCounterSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const s32 i = variableEnumAttributeId;
    if (i == 0)
    {
        // A write through the attribute table stores the value without testing the alerts. Code
        // that wants them has to use SetNewValue, Increment or Decrement.
        m_Value = kilnishParam;
        return true;
    }
    const AlertAttribute attribute = FindAlertAttribute(i);
    switch (attribute.row)
    {
    case kAlertTriggerValue:
        // The new trigger is not compared with the current value; it counts from the next change
        // that tests alerts.
        m_AlertTriggerValue[attribute.alert] = kilnishParam;
        return true;
    case kAlertScript:
        TakeScriptName(m_AlertScript[attribute.alert], kilnishParam);
        return true;
    default:
        return false;
    }
}

// ---- variable

KILNOR_MODULE_FACTORY(BlueprintModuleVariable, ModuleVariable)

ModuleVariable::ModuleVariable(BlueprintModuleVariable* blueprint, Entity& entity)
    : ModuleVariableValue(blueprint, entity)
{
    m_NameHash = ELFHASH::BuildHash(blueprint->Name.c_str());
}

void ModuleVariable::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_VARIABLE_SET, this);
}

// The result is false whether or not the value was taken, so the caller cannot learn from it that
// a variable matched.
bool ModuleVariable::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_VARIABLE_SET)
        return false;
    const VariableData* data = GetPayload<VariableData>(message);
    // Both pointers are checked before the name is compared as text. A matching message also marks
    // the variable as initialized, so one that arrives before the first read replaces the
    // blueprint's initial value.
    if (data != nullptr && data->varName != nullptr && Data().Name == data->varName)
        SetVariableValue(static_cast<s32>(data->varState));
    return false;
}

// Every type has to fit one s32 slot, so DataType decides which field is read and how it is
// packed: true becomes 1, and ids are cast from u32 and keep their bits.
s32 ModuleVariable::GetInitialValue() const
{
    const BlueprintModuleVariable& data = Data();
    switch (data.DataType)
    {
    case 0:
    case 6:
        return data.IntInitialVal;
    case 1:
        return FloatBits(data.FloatInitialVal);
    case 2:
        return data.BoolInitialVal ? 1 : 0;
    case 3:
        return static_cast<s32>(data.EntityInitialVal);
    case 4:
        return static_cast<s32>(data.BlueprintInitialVal);
    case 5:
        // This gives the script's id, whereas attribute 7 of the read table gives the registered
        // name of the same field.
        return GetScriptHost().GetScriptIdByName(data.ScriptInitialVal.c_str());
    default:
        return -1;
    }
}

s32 ModuleVariable::GetVariableValue()
{
    // A flag marks the first read because -1, the starting m_DataVal, is also a possible value.
    // Later reads return the cached value and do not look at the blueprint.
    if (!m_Initialized)
    {
        m_DataVal = GetInitialValue();
        m_Initialized = true;
    }
    return m_DataVal;
}

void ModuleVariable::SetVariableValue(s32 value)
{
    m_DataVal = value;
    m_Initialized = true;
}

// These attributes describe the blueprint, not the live variable: after SetVariableValue(7),
// attribute 2 still returns IntInitialVal.
bool ModuleVariable::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                          s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleVariableGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleVariable& data = Data();
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = RegisterScriptName(data.Name);
        return true;
    case 1:
        kilnishParam = data.DataType;
        return true;
    case 2:
        kilnishParam = data.IntInitialVal;
        return true;
    case 3:
        kilnishParam = FloatBits(data.FloatInitialVal);
        return true;
    case 4:
        kilnishParam = data.BoolInitialVal ? 1 : 0;
        return true;
    case 5:
        kilnishParam = static_cast<s32>(data.EntityInitialVal);
        return true;
    case 6:
        kilnishParam = static_cast<s32>(data.BlueprintInitialVal);
        return true;
    case 7:
        kilnishParam = RegisterScriptName(data.ScriptInitialVal);
        return true;
    default:
        return false;
    }
}

// The variable's own table is recognized only to refuse the write, since the blueprint's fields
// are read-only to scripts. It must not fall through to ModuleBase, which gets the other tables.
bool ModuleVariable::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                          s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleVariableSet");
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

// ---- score

KILNOR_MODULE_FACTORY(BlueprintModuleScore, ModuleScore)

void ModuleScore::LoadPostProcess()
{
    // The loop takes in each id from the first constant to the last, so the score messages need to
    // stay a contiguous range with these two at its ends.
    for (s32 id = KilnorMessage::MESSAGE_SCORE_ADD; id <= KilnorMessage::MESSAGE_SCORE_MUX_SET; ++id)
        m_Entity.DoRegisterForMessage(id, this);
}

void ModuleScore::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

// The base class still gets its update, but its result is dropped and 0 is returned each time.
s32 ModuleScore::Update(const cTime& time)
{
    ModuleBase::Update(time);
    return 0;
}

bool ModuleScore::HandleMessage(const Message& message, u32)
{
    // The activation test guards messages only. A direct call to DoAddScore or a multiplier method
    // works on an inactive module too.
    if (!IsActivated())
        return false;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_SCORE_ADD:
    {
        const ScoreData* data = GetPayload<ScoreData>(message);
        if (data == nullptr)
            return false;
        DoAddScore(data->score, data->type);
        return true;
    }
    case KilnorMessage::MESSAGE_SCORE_MUX_RESET:
        ResetMultiplier();
        return true;
    case KilnorMessage::MESSAGE_SCORE_MUX_INCREMENT:
        IncrementMultiplier();
        return true;
    case KilnorMessage::MESSAGE_SCORE_MUX_DECREMENT:
        DecrementMultiplier();
        return true;
    case KilnorMessage::MESSAGE_SCORE_MUX_SET:
    {
        const f32* value = GetPayload<f32>(message);
        if (value == nullptr)
            return false;
        (void)SetMultiplier(*value);
        // The message counts as handled even when SetMultiplier refused the value and the
        // multiplier stayed as it was.
        return true;
    }
    default:
        return false;
    }
}

void ModuleScore::DoAddScore(s32 score, ScoreAddType)
{
    // With a multiplier of 2.5, a score of 15 gives 37.5 and adds 37. The product is computed in
    // f32, which holds whole numbers exactly only up to 16777216, so larger scores may be rounded.
    const s32 points = FloatToS32(static_cast<f32>(score) * m_Multiplier);
    // Negative points work through the same unsigned sum: adding -20 modulo 2^32 lowers the score
    // by 20.
    m_Score = static_cast<s32>(static_cast<u32>(m_Score) + static_cast<u32>(points));
    PlayScoreEffect();
    DoStamp();
}

void ModuleScore::PlayScoreEffect()
{
    RunEffectBlueprint(m_Entity, Data().ScoreEffect, Data().m_Seed);
}

void ModuleScore::DoStamp()
{
    // The mask clears the two lowest bits, rounding the tick count down to a multiple of 4: 1003
    // is stored as 1000. Stamps less than four ticks apart can therefore be equal.
    m_LastScoreStamp = cTime(static_cast<u32>(KESTRA::Clocks::GetActiveGameClock().m_Ticks) & ~3u);
}

void ModuleScore::IncrementMultiplier()
{
    if (m_Multiplier < Data().MultiplierMax)
        m_Multiplier += 1.0f;
}

void ModuleScore::DecrementMultiplier()
{
    // Testing against 2 keeps a decrement from going below 1: 2.0 becomes 1.0, while 1.5 stays
    // 1.5.
    if (m_Multiplier >= 2.0f)
        m_Multiplier -= 1.0f;
}

bool ModuleScore::SetMultiplier(f32 multiplier)
{
    // The negated comparison also rejects NaN, which a plain "greater than" test would let
    // through. A refused value leaves the multiplier unchanged.
    if (!(multiplier <= Data().MultiplierMax))
        return false;
    m_Multiplier = multiplier;
    return true;
}

// Only the two blueprint settings are readable here; the running score and multiplier are read
// through OnGetScore and GetMultiplier.
bool ModuleScore::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleScoreGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(Data().ScoreEffect);
        return true;
    case 1:
        kilnishParam = FloatBits(Data().MultiplierMax);
        return true;
    default:
        return false;
    }
}

bool ModuleScore::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleScoreSet");
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities
