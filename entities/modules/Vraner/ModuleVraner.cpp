/*
 * Mirrors three module fields, the state value, the tint and the use-tint switch, into render-data
 * variables, with one Pruvo writer for each. Naming the variable creates the writers and writes
 * the current fields; the setters store a field first and then push it if its writer exists. The
 * constructor feeds the blueprint's settings through these same methods, and so do messages that
 * match the variable name or the seed. The script Get table reads the blueprint instead, so it
 * does not follow later changes.
 */
#include "entities/modules/Vraner/ModuleVraner.h"

#include <utility>

#include "entities/Entity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/RenderDataNode.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/Pruvo/Pruvo.h"

namespace Entities
{

namespace
{

using B = BlueprintModuleVraner;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsVraner[] = {
    KILNOR_BASE_ROWS(B),
    KILNOR_ROW(B, "ModelId", m_ModelId, "ResourceIdentifier"),
    KILNOR_ROW(B, "VarName", m_VarName, "jxstl::string"),
    KILNOR_ROW(B, "Value", m_Value, "S32"),
    KILNOR_ROW(B, "BindToModelUsingSeed", m_BindToModelUsingSeed, "bool"),
    KILNOR_ROW(B, "RGBATint", m_RGBATint, "U32"),
    KILNOR_ROW(B, "UseRGBATint", m_UseRGBATint, "bool"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoVraner;

const Registration::ModuleTypeRow kVranerTypes[] = {
    KILNOR_TYPE_ROW(5, 3, BlueprintModuleVraner, s_InfoVraner, s_VarsVraner),
};

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// Replaces the writer by one for a 4-byte "U32" variable under node and
// writes value into it.
void Rewrite(cPruvoWriter*& writer, const std::string& node, const std::string& variable, u32 value)
{
    // The writer is taken by reference, so the caller's member ends up with the new writer and not
    // with the destroyed one.
    PRUVO::WriterDestroy(writer, Now());
    // The type name "U32", the size and the type of value describe the same 4 bytes; change them
    // together.
    writer =
        PRUVO::WriterCreate(nullptr, node.c_str(), variable.c_str(), "U32", Now(), sizeof(u32), false, false);
    PRUVO::WriterUpdate(writer, &value, Now());
}

} // namespace

std::span<const Registration::ModuleTypeRow> VranerModuleTypes()
{
    return kVranerTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleVraner, ModuleVraner)

ModuleVraner::ModuleVraner(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
{
    const BlueprintModuleVraner& b = Data();
    // The name goes first so that the writers exist when the two setters push. They start with the
    // fields' zeros and get the blueprint's values right after. These are virtual calls made
    // during construction, so an override in a derived class is not reached.
    SetVranerVarName(b.m_VarName);
    SetVranerValue(static_cast<u32>(b.m_Value));
    SetVranerRGBATint(b.m_RGBATint, b.m_UseRGBATint);
}

ModuleVraner::~ModuleVraner()
{
    PRUVO::WriterDestroy(m_pWriter, Now());
    PRUVO::WriterDestroy(m_pWriterRGBA, Now());
    PRUVO::WriterDestroy(m_pWriterUseRGBA, Now());
}

void ModuleVraner::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    // Nothing here changes with time: values arrive through messages or direct setter calls, which
    // write at once.
    sleepFrames = -1;
    channel = UpdateChannelId::CHANNEL_NO_UPDATE_NEEDED;
}

void ModuleVraner::LoadPostProcess()
{
    // These are the three ids HandleMessage answers. A new case there needs its registration here
    // too.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_VRANER_STATE_CHANGE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_VRANER_RGBATINT, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_VRANER_RGBATINT_SEED, this);
}

std::string ModuleVraner::BuildNodeName() const
{
    const BlueprintModuleVraner& b = Data();
    char node[kRenderDataNodeSize];
    RenderDataNodeName(m_Entity, b.m_BindToModelUsingSeed ? static_cast<u32>(b.m_Seed) : 0u,
                       b.m_ModelId.m_Data[0], node);
    return node;
}

void ModuleVraner::SetVranerVarName(const std::string& name)
{
    if (name.empty())
    {
        PRUVO::WriterDestroy(m_pWriter, Now());
        // The null matters: SetVranerValue tests the pointer before writing, and the destructor
        // and the next Rewrite pass it to WriterDestroy again.
        m_pWriter = nullptr;
        return;
    }
    const std::string node = BuildNodeName();
    // A name of "Glow" gives the variables "Glow", "GlowRGBATint" and "GlowUseRGBATint", all on
    // one node.
    Rewrite(m_pWriter, node, name, m_Value);
    Rewrite(m_pWriterRGBA, node, name + "RGBATint", m_RGBATint);
    Rewrite(m_pWriterUseRGBA, node, name + "UseRGBATint", m_UseRGBATint);
}

void ModuleVraner::SetVranerValue(u32 value)
{
    // Stored even without a writer, so a value set while the name is empty is written once a name
    // is given.
    m_Value = value;
    if (m_pWriter != nullptr)
        PRUVO::WriterUpdate(m_pWriter, &m_Value, Now());
}

void ModuleVraner::SetVranerRGBATint(u32 rgba, bool use)
{
    m_RGBATint = rgba;
    // Kept as a u32 of 0 or 1 because the writer reads 4 bytes from its address, more than a bool
    // holds.
    m_UseRGBATint = use ? 1u : 0u;
    if (m_pWriterRGBA != nullptr && m_pWriterUseRGBA != nullptr)
    {
        PRUVO::WriterUpdate(m_pWriterRGBA, &m_RGBATint, Now());
        PRUVO::WriterUpdate(m_pWriterUseRGBA, &m_UseRGBATint, Now());
    }
}

bool ModuleVraner::HandleMessage(const Message& message, u32)
{
    // The message is reported as handled but not queued, so a change sent while the module is off
    // is lost. Direct setter calls skip this test and still write.
    if (!IsActivated())
        return true;
    const BlueprintModuleVraner& b = Data();
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_VRANER_STATE_CHANGE:
        // The null test on varName has to come before the comparison, since std::string can't be
        // compared with a null pointer.
        if (const auto* data = GetPayload<VariableData>(message);
            data != nullptr && data->varName != nullptr && b.m_VarName == data->varName)
        {
            SetVranerValue(data->varState);
            return true;
        }
        return false;
    case KilnorMessage::MESSAGE_VRANER_RGBATINT:
        if (const auto* data = GetPayload<VariableData>(message);
            data != nullptr && data->varName != nullptr && b.m_VarName == data->varName)
        {
            SetVranerRGBATint(data->varState, true);
            return true;
        }
        return false;
    case KilnorMessage::MESSAGE_VRANER_RGBATINT_SEED:
        // The seed is compared even when m_BindToModelUsingSeed is false; that switch affects the
        // node name alone.
        if (const auto* data = GetPayload<std::pair<s32, u32>>(message);
            data != nullptr && data->first == b.m_Seed)
        {
            SetVranerRGBATint(data->second, true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool ModuleVraner::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                        s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleVranerGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleVraner& b = Data();
    switch (variableEnumAttributeId)
    {
    case 1:
        kilnishParam = RegisterScriptName(b.m_VarName);
        return true;
    case 2:
        // The blueprint's value: after SetVranerValue(7) on a blueprint value of 0, this still
        // answers 0.
        kilnishParam = b.m_Value;
        return true;
    case 3:
        kilnishParam = b.m_BindToModelUsingSeed ? 1 : 0;
        return true;
    case 4:
        kilnishParam = static_cast<s32>(b.m_RGBATint);
        return true;
    case 5:
        kilnishParam = b.m_UseRGBATint ? 1 : 0;
        return true;
    default:
        return false;
    }
}

} // namespace Entities
