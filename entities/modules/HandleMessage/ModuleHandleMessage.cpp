/*
 * Binds one entity message to one script and runs the script each time a matching message arrives.
 * LoadPostProcess registers for the message and makes the first try at finding the required
 * sender; Update and HandleMessage repeat that try through SenderValid until it succeeds.
 * HandleMessage filters by message id, then by sender, looks up the script on first use and runs
 * it with the array from FillScriptParams. The script is given the time stored by the latest
 * Update, not the time of the message.
 */
#include "entities/modules/HandleMessage/ModuleHandleMessage.h"

#include "entities/Entity.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

namespace
{
constexpr u32 kGetTable = ELFHASH::BuildHash("ModuleHandleMessageGet");
constexpr u32 kSetTable = ELFHASH::BuildHash("ModuleHandleMessageSet");

// A sender word of 0 or -1 asks for no particular sender.
bool NamesSender(const ResourceIdentifier& sender)
{
    return sender.m_Data[0] != 0 && sender.m_Data[0] != kNoEntity;
}
} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleHandleMessage, ModuleHandleMessage)

ModuleHandleMessage::ModuleHandleMessage(BlueprintModuleHandleMessage* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_MessageScript(blueprint->m_MessageScript),
      m_Sender(blueprint->m_Sender), m_EntityParam1(blueprint->m_EntityParam1),
      m_BlueprintParam1(blueprint->m_BlueprintParam1)
{
    // Slots 1 and 2 hold -2 until FillScriptParams looks them up. Slots 3 to 5 are not looked up
    // at all, so a script's first run finds -2 there.
    for (s32& param : m_ParamsArray)
        param = kUnresolved;
}

void ModuleHandleMessage::LoadPostProcess()
{
    m_MessageId = Data().m_MessageId;
    // Without a message id nothing is registered and no sender is searched for.
    if (m_MessageId == KilnorMessage::MESSAGE_INVALID)
        return;
    m_Entity.DoRegisterForMessage(m_MessageId, this);
    if (m_MessageScript.empty())
        m_ScriptId = -1;
    if (NamesSender(Data().m_Sender))
    {
        m_NeedSender = true;
        (void)SenderValid();
    }
}

// Once the sender is found m_NeedSender drops, so later calls return true without a search, even
// after the sender is deleted.
bool ModuleHandleMessage::SenderValid()
{
    if (!m_NeedSender)
        return true;
    const u32 senderId = Data().m_Sender.m_Data[0];
    if (FindEntity(senderId) == nullptr)
        return false;
    m_SenderRef.Register(senderId);
    m_NeedSender = false;
    return true;
}

void ModuleHandleMessage::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleHandleMessage::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    m_Now = time;
    if (m_NeedSender)
        (void)SenderValid();
    return 0;
}

s32* ModuleHandleMessage::FillScriptParams(u32 ownId)
{
    m_ParamsArray[0] = static_cast<s32>(ownId);
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    // Looked up once: the id found replaces -2 and serves all later runs. With no manager the slot
    // stays -2 and the next run tries again.
    if (m_ParamsArray[1] == kUnresolved && manager != nullptr)
        m_ParamsArray[1] = static_cast<s32>(manager->FindEntityId(m_EntityParam1));
    if (m_ParamsArray[2] == kUnresolved && manager != nullptr && manager->GetBlueprintManager() != nullptr)
        m_ParamsArray[2] =
            static_cast<s32>(manager->GetBlueprintManager()->GetBlueprintId(m_BlueprintParam1));
    return m_ParamsArray;
}

bool ModuleHandleMessage::HandleMessage(const Message& message, u32 senderId)
{
    if (message.GetId() != m_MessageId)
        return true;
    // False is returned just for a required sender not found yet; messages that are filtered out
    // return true.
    if (!SenderValid())
        return false;
    if (m_SenderRef.GetId() != kNoEntity && senderId != m_SenderRef.GetId())
        return true;
    // -2 means not looked up yet and -1 means no script, so an empty name costs no search and a
    // name is searched for once.
    if (m_ScriptId == kUnresolved)
        m_ScriptId =
            m_MessageScript.empty() ? -1 : GetScriptHost().GetScriptIdByName(m_MessageScript.c_str());
    if (m_ScriptId >= 0)
        (void)GetScriptHost().ExecuteScript(m_ScriptId, m_Now, FillScriptParams(m_Entity.GetId()),
                                            kParamCount);
    return true;
}

bool ModuleHandleMessage::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    if (!IsTable(variableEnumTypeHash, kGetTable))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_MessageId;
        return true;
    case 1:
        kilnishParam = GetScriptHost().RegisterStringLiteral(m_MessageScript.c_str());
        return true;
    default:
        return false;
    }
}

bool ModuleHandleMessage::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    if (!IsTable(variableEnumTypeHash, kSetTable))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        // quirk: the entity keeps routing the id registered at set-up.
        m_MessageId = kilnishParam;
        return true;
    case 1:
        m_MessageScript = GetScriptHost().GetStringLiteral(kilnishParam);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
