/*
 * Fires a module's event: the message goes out first, then the script runs with a block of six
 * values that the caller keeps between runs. TriggerEvent has FillEventParams complete that block
 * just before the run, so the parameter ids are looked up when a script first needs them. The
 * script id and the block come in by reference and carry the look-up results over to the next
 * call.
 */
#include "entities/modules/ModuleEvents.h"

#include "entities/Blueprint.h"
#include "entities/Enums/FXParams.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ScriptHost.h"

namespace Entities
{

s32* FillEventParams(EventParams& params, u32 entityId, const ResourceIdentifier& entityParam,
                     const ResourceIdentifier& blueprintParam)
{
    params.m_Values[0] = static_cast<s32>(entityId);
    if (!params.m_Resolved)
    {
        // Set before the look-ups, so a result of -1 is kept as well and later runs don't search
        // again.
        params.m_Resolved = true;
        const ManagerEntity* manager = ManagerEntity::GetSingleton();
        params.m_Values[1] = manager != nullptr ? static_cast<s32>(manager->FindEntityId(entityParam)) : -1;
        const ManagerBlueprint* blueprints = manager != nullptr ? manager->GetBlueprintManager() : nullptr;
        params.m_Values[2] =
            blueprints != nullptr ? static_cast<s32>(blueprints->GetBlueprintId(blueprintParam)) : -1;
    }
    return params.m_Values;
}

void TriggerEvent(Entity& entity, s32 messageId, s32& scriptId, const std::string& scriptName,
                  const cTime& now, EventParams& params, const ResourceIdentifier& entityParam,
                  const ResourceIdentifier& blueprintParam)
{
    // Taken before the broadcast because scriptId is a reference and could change while the
    // message is handled.
    const bool lookUp = scriptId == kScriptNotLookedUp;
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->BroadcastMessage(MessageDataDrivenNoData(messageId), entity.GetId());
    // An empty name leaves the id at -2, so the next call tests the name again.
    if (lookUp && !scriptName.empty())
        scriptId = GetScriptHost().GetScriptIdByName(scriptName.c_str());
    // Both -2 and -1 stop here, and the block then stays as it was.
    if (scriptId >= 0)
        GetScriptHost().ExecuteScript(
            scriptId, now, FillEventParams(params, entity.GetId(), entityParam, blueprintParam), 6);
}

void RunEffectBlueprint(Entity& entity, u32 fxId, s32 seed)
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    const ManagerBlueprint* blueprints = manager != nullptr ? manager->GetBlueprintManager() : nullptr;
    const Blueprint* blueprint = blueprints != nullptr ? blueprints->GetBlueprint(fxId) : nullptr;
    // A missing manager and an unknown id both end here.
    if (blueprint == nullptr)
        return;
    FXParams params;
    params.SetParam(FXParamType::CALLING_SEED, seed);
    blueprint->Execute(entity, kNoEntity, &params);
}

s32 RegisterScriptName(const std::string& name)
{
    return GetScriptHost().RegisterStringLiteral(name.c_str());
}

void TakeScriptName(std::string& name, s32 literalId)
{
    name = GetScriptHost().GetStringLiteral(literalId);
}

} // namespace Entities
