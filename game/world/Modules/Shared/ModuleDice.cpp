/*
 * Keeps the dice module running every frame so that it sees when its entity is held by a container
 * and can pass a one-time hide request to the board. GetP reaches the module by entity name and
 * needs the entity manager to exist.
 */
#include "game/world/Modules/Shared/ModuleDice.h"

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "game/TQGameSceneBoard.h"

namespace Entities
{

ModuleDice* ModuleDice::GetP()
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (manager == nullptr)
        return nullptr;
    const Entity* dice = manager->FindEntity(manager->FindEntityIdByName("Dice"));
    if (dice == nullptr)
        return nullptr;
    return static_cast<ModuleDice*>(
        dice->FindModuleOfType(KindOf::KINDOF_DICE, ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

void ModuleDice::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleDice::Update(const cTime& time)
{
    // The base's sleep answer is dropped, since a sleeping module would miss frames of
    // containment.
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated())
        return 0;
    if (m_Entity.GetIsContained() != NOT_CONTAINED)
    {
        mHasBeenContained = true;
        mThrowStartPosition = m_Entity.GetWorldMatrix().wa;
    }
    if (m_HideDice)
    {
        // Cleared before the call, so one request hides the dice once.
        m_HideDice = false;
        cTQGameSceneBoard::GetSingleton()->HideDice(4);
    }
    return 0;
}

} // namespace Entities
