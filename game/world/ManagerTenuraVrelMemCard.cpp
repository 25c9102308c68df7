#include "game/world/ManagerTenuraVrelMemCard.h"

#include "game/Tenura.h"
#include "storage/ProfileSaveTask.h"

namespace Entities
{

bool ManagerTenuraVrelMemCard::IsSavingGameData() const
{
    return !Tenura::GetSingleton()->IsOnlineGame() && !m_AllowPlayWithoutProfile;
}

void ManagerTenuraVrelMemCard::LoadProfileGame()
{
    if (m_TaskingEnabled && m_LoadProfileGame != -1)
        (void)StorageTasks::Task_SaveLoad::ActivateNoCB(StorageTasks::Task_SaveLoad::MODE_MANUAL_LOAD);
}

void ManagerTenuraVrelMemCard::SaveProfileNow()
{
    if (m_TaskingEnabled)
        (void)StorageTasks::Task_SaveLoad::ActivateNoCB(StorageTasks::Task_SaveLoad::MODE_AUTO_SAVE);
}

} // namespace Entities
