/*
 * Runs effects on a timer for an entity: the base class keeps the state, the start time and the
 * execution count, and the two derived classes add the effect itself. Activation or a restart
 * message returns the emitter to its initial wait; Update then measures the elapsed time and calls
 * OnExecute, which moves the state on until the repeat limit or a stop. A derived OnExecute must
 * call the base's, or the timer never advances. Settings that scripts and messages may change are
 * copied from the blueprint, so a change stays with one module.
 */
#include "entities/modules/Emitter/ModuleEmitter.h"

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/modules/ManagerTarsk.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

namespace
{

// Rows shared by the three tables. The type is a parameter because each table must list the
// inherited attributes for its own blueprint type.
#define KILNOR_EMITTER_ROWS(T)                                                                               \
    KILNOR_BASE_ROWS(T), KILNOR_ROW(T, "EmitterType", m_EmitterType, "EmitterType::EmitterType"),            \
        KILNOR_ROW(T, "BoneName", m_BoneName, "jxstl::string"),                                              \
        KILNOR_ROW(T, "InitialWait", m_InitialWait, "FP32"), KILNOR_ROW(T, "Interval", m_Interval, "FP32"),  \
        KILNOR_ROW(T, "RepeatCount", m_RepeatCount, "S32")

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsEmitterBase[] = {
    KILNOR_EMITTER_ROWS(BlueprintModuleEmitterBase),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsEmitter[] = {
    KILNOR_EMITTER_ROWS(BlueprintModuleEmitter),
    KILNOR_ROW(BlueprintModuleEmitter, "ParticleColor", m_ParticleColor, "U32"),
    KILNOR_ROW(BlueprintModuleEmitter, "FXList", m_FXList, "BlueprintID"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsEmitterTarsk[] = {
    KILNOR_EMITTER_ROWS(BlueprintModuleEmitterTarsk),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "LefId", m_LefId, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "InstanceCount", m_InstanceCount, "S32"),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "LifeDuration", m_LifeDuration, "FP32"),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "AttachedToEntity", m_AttachedToEntity, "bool"),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "DestroyWithEntity", m_DestroyWithEntity, "bool"),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "UsesAttachmentRotation", m_UsesAttachmentRotation, "bool"),
    KILNOR_ROW(BlueprintModuleEmitterTarsk, "TintColor", m_TintColor, "U32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

#undef KILNOR_EMITTER_ROWS

InfoBlueprintModule s_InfoEmitterBase;
InfoBlueprintModule s_InfoEmitter;
InfoBlueprintModule s_InfoEmitterTarsk;

const Registration::ModuleTypeRow kEmitterTypes[] = {
    KILNOR_TYPE_ROW(2, 3, BlueprintModuleEmitter, s_InfoEmitter, s_VarsEmitter),
    KILNOR_ABSTRACT_TYPE_ROW(3, 4, BlueprintModuleEmitterBase, s_InfoEmitterBase, s_VarsEmitterBase),
    KILNOR_TYPE_ROW(4, 4, BlueprintModuleEmitterTarsk, s_InfoEmitterTarsk, s_VarsEmitterTarsk),
};

// The parameters an FX-list emitter runs its effect with.
FXParams ListParams(const BlueprintModuleEmitter& blueprint, u32 particleColor)
{
    // Takes the address of the blueprint's bone name, so the blueprint must live as long as the
    // result is in use. The colour comes from the caller, since the module's copy may differ from
    // the blueprint's.
    FXParams params(&blueprint.m_BoneName);
    params.SetParam(FXParamType::CALLING_SEED, blueprint.m_Seed);
    params.SetParam(FXParamType::TINT_COLOR, particleColor);
    return params;
}

} // namespace

std::span<const Registration::ModuleTypeRow> EmitterModuleTypes()
{
    return kEmitterTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleEmitter, ModuleEmitter)
KILNOR_MODULE_FACTORY(BlueprintModuleEmitterTarsk, ModuleEmitterTarsk)

bool ModuleEmitterBase::HandleMessage(const Message& message, u32)
{
    // Both message pairs do the same here, but the base registers only for the EMITTER pair;
    // ModuleEmitter adds the FXEMITTER pair. Each message, known or not, returns true.
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_FXEMITTER_RESTART:
    case KilnorMessage::MESSAGE_EMITTER_RESTART:
        OnRestart();
        break;
    case KilnorMessage::MESSAGE_FXEMITTER_STOP:
    case KilnorMessage::MESSAGE_EMITTER_STOP:
        OnStop();
        break;
    default:
        break;
    }
    return true;
}

s32 ModuleEmitterBase::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // Checked before the clock starts, so time spent deactivated after a restart does not count
    // toward the wait.
    if (!IsActivated())
        return 0;
    // Zero ticks mark a clock not yet started, as OnRestart leaves it. The first active update
    // becomes the origin, so an InitialWait of 0 executes in this same update.
    if (m_StartTime.m_Ticks == 0)
        m_StartTime = time;
    if (m_State == STATE_STOPPED)
        return 0;
    const BlueprintModuleEmitterBase& b = GetEmitterBlueprint();
    // With MORTAL, InitialWait 1, Interval 2 and RepeatCount 3, executions fall at 1, 3 and 5
    // seconds, then the state is stopped. Any other type executes once per restart, whatever
    // RepeatCount says. At most one execution happens per update, so a long frame does not cause a
    // burst.
    const f32 wait = m_State == STATE_WAITINGINITIAL ? b.m_InitialWait : b.m_Interval;
    if (time.GetTimeDiffSeconds(m_StartTime) >= wait &&
        (b.m_EmitterType == EmitterType::MORTAL || m_ExecutionCount == 0))
        OnExecute(time);
    return 0;
}

void ModuleEmitterBase::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

void ModuleEmitterBase::Activate(bool deactivateOthers)
{
    // Reset before the base activates, so the first update afterwards sees a fresh wait and count.
    // Activating an already active emitter also starts it over.
    OnRestart();
    ModuleBase::Activate(deactivateOthers);
}

void ModuleEmitterBase::Deactivate()
{
    OnStop();
    ModuleBase::Deactivate();
}

void ModuleEmitterBase::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_EMITTER_RESTART, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_EMITTER_STOP, this);
}

void ModuleEmitterBase::OnRestart()
{
    // Clearing the start time makes the next active update start the clock again. A restart does
    // not activate: a deactivated emitter stays silent.
    m_State = STATE_WAITINGINITIAL;
    m_StartTime = cTime();
    m_ExecutionCount = 0;
}

void ModuleEmitterBase::OnExecute(const cTime& time)
{
    // The next interval counts from this update rather than from the moment it was due, so
    // lateness adds up: due at 1.0 but run at 1.2 with Interval 2, the next one is due at 3.2.
    m_StartTime = time;
    m_State = STATE_RUNNING;
    ++m_ExecutionCount;
    const s32 repeats = GetEmitterBlueprint().m_RepeatCount;
    // A RepeatCount of 0 sets no limit. The count already includes this execution, so 1 stops
    // after the first. The state is set directly instead of through OnStop, so the effect just
    // started is not cut off.
    if (repeats != 0 && m_ExecutionCount >= repeats)
        m_State = STATE_STOPPED;
}

void ModuleEmitterBase::OnStop()
{
    m_State = STATE_STOPPED;
}

bool ModuleEmitterBase::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                             s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleEmitterBaseGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleEmitterBase& b = GetEmitterBlueprint();
    // Ids follow the rows of KILNOR_EMITTER_ROWS. Every answer must fit in an s32: the name goes
    // through RegisterScriptName and floats travel as their bits, so 0.5 reads as 1056964608. An
    // unknown id in this table fails without asking the base.
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = b.m_EmitterType;
        return true;
    case 1:
        kilnishParam = RegisterScriptName(b.m_BoneName);
        return true;
    case 2:
        kilnishParam = FloatBits(b.m_InitialWait);
        return true;
    case 3:
        kilnishParam = FloatBits(b.m_Interval);
        return true;
    case 4:
        kilnishParam = b.m_RepeatCount;
        return true;
    default:
        return false;
    }
}

bool ModuleEmitterBase::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                             s32 kilnishParam)
{
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

ModuleEmitter::ModuleEmitter(BlueprintModuleEmitter* blueprint, Entity& entity)
    : ModuleEmitterBase(blueprint, entity), m_ParticleColor(blueprint->m_ParticleColor),
      m_FXList(blueprint->m_FXList)
{
}

bool ModuleEmitter::HandleMessage(const Message& message, u32 sender)
{
    if (message.GetId() == KilnorMessage::MESSAGE_EMITTER_SET_PARTICLE_TINT_RGBA)
    {
        // A message without a payload keeps the colour yet still counts as handled. A new colour
        // is used from the next execution or stop; nothing here recolours an effect already
        // running.
        if (const u32* colour = GetPayload<u32>(message))
            m_ParticleColor = *colour;
        return true;
    }
    return ModuleEmitterBase::HandleMessage(message, sender);
}

void ModuleEmitter::LoadPostProcess()
{
    ModuleEmitterBase::LoadPostProcess();
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_FXEMITTER_RESTART, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_FXEMITTER_STOP, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_EMITTER_SET_PARTICLE_TINT_RGBA, this);
}

void ModuleEmitter::OnExecute(const cTime& time)
{
    if (const Blueprint* list = FindBlueprint(m_FXList))
    {
        const FXParams params =
            ListParams(*static_cast<const BlueprintModuleEmitter*>(m_pBlueprint), m_ParticleColor);
        list->Execute(m_Entity, kNoEntity, &params);
    }
    // Reached even when the list is not found, so a missing list still uses up an execution and
    // the timer goes on.
    ModuleEmitterBase::OnExecute(time);
}

void ModuleEmitter::OnStop()
{
    ModuleEmitterBase::OnStop();
    if (const Blueprint* list = FindBlueprint(m_FXList))
    {
        const FXParams params =
            ListParams(*static_cast<const BlueprintModuleEmitter*>(m_pBlueprint), m_ParticleColor);
        list->StopExecute(m_Entity, kNoEntity, &params);
    }
}

bool ModuleEmitter::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleEmitterGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleEmitterBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(m_ParticleColor);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(m_FXList);
        return true;
    default:
        return false;
    }
}

bool ModuleEmitter::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                         s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleEmitterSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleEmitterBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    // Writes change this module's copies, not the blueprint; the next OnExecute looks the list up
    // by the new id.
    switch (variableEnumAttributeId)
    {
    case 0:
        m_ParticleColor = static_cast<u32>(kilnishParam);
        return true;
    case 1:
        m_FXList = static_cast<u32>(kilnishParam);
        return true;
    default:
        return false;
    }
}

ModuleEmitterTarsk::ModuleEmitterTarsk(BlueprintModuleEmitterTarsk* blueprint, Entity& entity)
    : ModuleEmitterBase(blueprint, entity), m_InstanceCount(blueprint->m_InstanceCount),
      m_LifeDuration(blueprint->m_LifeDuration), m_AttachedToEntity(blueprint->m_AttachedToEntity),
      m_DestroyWithEntity(blueprint->m_DestroyWithEntity),
      m_UsesAttachmentRotation(blueprint->m_UsesAttachmentRotation), m_TintColor(blueprint->m_TintColor)
{
}

bool ModuleEmitterTarsk::HandleMessage(const Message& message, u32 sender)
{
    (void)ModuleEmitterBase::HandleMessage(message, sender);
    return true;
}

void ModuleEmitterTarsk::OnExecute(const cTime& time)
{
    ModuleEmitterBase::OnExecute(time);
    // The effect id is read from the blueprint each time, while the module itself is passed so
    // that its current settings are within reach. Without a manager the execution is still
    // counted, as the base has already run.
    if (Tarsk::ManagerTarsk* effects = Tarsk::ManagerTarsk::GetSingleton())
        effects->StartEffect(static_cast<const BlueprintModuleEmitterTarsk*>(m_pBlueprint)->m_LefId, *this,
                             m_Entity);
}

bool ModuleEmitterTarsk::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleEmitterTarskGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleEmitterBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    // Ids start at InstanceCount: the LefId row before it has no number, so each id is one less
    // than its row's place among the type's own rows.
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_InstanceCount;
        return true;
    case 1:
        kilnishParam = FloatBits(m_LifeDuration);
        return true;
    case 2:
        kilnishParam = m_AttachedToEntity ? 1 : 0;
        return true;
    case 3:
        kilnishParam = m_DestroyWithEntity ? 1 : 0;
        return true;
    case 4:
        kilnishParam = m_UsesAttachmentRotation ? 1 : 0;
        return true;
    case 5:
        kilnishParam = static_cast<s32>(m_TintColor);
        return true;
    default:
        return false;
    }
}

bool ModuleEmitterTarsk::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                              s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleEmitterTarskSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleEmitterBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                       kilnishParam);
    // Numbers match the Get table. Any non-zero value sets a flag, so writing 5 reads back as 1.
    // The duration arrives as float bits, so a plain integer 1 would mean a tiny fraction, not
    // one.
    switch (variableEnumAttributeId)
    {
    case 0:
        m_InstanceCount = kilnishParam;
        return true;
    case 1:
        m_LifeDuration = BitsFloat(kilnishParam);
        return true;
    case 2:
        m_AttachedToEntity = kilnishParam != 0;
        return true;
    case 3:
        m_DestroyWithEntity = kilnishParam != 0;
        return true;
    case 4:
        m_UsesAttachmentRotation = kilnishParam != 0;
        return true;
    case 5:
        m_TintColor = static_cast<u32>(kilnishParam);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
