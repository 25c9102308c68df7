// The message-handler module: binds one entity message to one script. When the
// module's entity receives the message (optionally only from one sender), the
// script runs with six parameters: the entity's id, an entity and a blueprint
// the blueprint names, and three values the script keeps between runs.
//
// The required sender is kept as an entity reference, never as a pointer: the
// sender may be deleted while the handler waits for its messages. Main thread
// only.
#pragma once

#include <string>

#include "entities/EntityRef.h"
#include "entities/KilnorMessage.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/services/ResourceIdentifier.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleHandleMessage final : public BlueprintModuleBase
{
public:
    BlueprintModuleHandleMessage() { SetKindOf(KindOf::KINDOF_HANDLE_MESSAGE); }
    KILNOR_MODULE_FACTORY_DECL;

    s32 m_MessageId = KilnorMessage::MESSAGE_INVALID;
    std::string m_MessageScript;
    ResourceIdentifier m_Sender;
    ResourceIdentifier m_EntityParam1;
    ResourceIdentifier m_BlueprintParam1;
};

class ModuleHandleMessage final : public ModuleBase
{
public:
    static constexpr u32 kParamCount = 6;
    static constexpr s32 kUnresolved = -2;

    ModuleHandleMessage(BlueprintModuleHandleMessage* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    // Finds a required sender that was not there yet; true once none is required.
    virtual bool SenderValid();

    s32* FillScriptParams(u32 ownId);
    [[nodiscard]] const BlueprintModuleHandleMessage& Data() const
    {
        return *static_cast<const BlueprintModuleHandleMessage*>(m_pBlueprint);
    }

    s32 m_ParamsArray[kParamCount];
    bool m_NeedSender = false;
    s32 m_ScriptId = kUnresolved;
    cTime m_Now = cTime(0u);
    EntityRef m_SenderRef; // the required sender once found (its id stays when it is deleted)
    s32 m_MessageId = KilnorMessage::MESSAGE_INVALID;
    std::string m_MessageScript;
    ResourceIdentifier m_Sender;
    ResourceIdentifier m_EntityParam1;
    ResourceIdentifier m_BlueprintParam1;
};

} // namespace Entities
