/*
 * Gates profile loads and saves on the manager's flags and hands the work to the save/load task,
 * and starts storage through a command string.
 */
#include "game/world/ManagerTenuraVrelMemCard.h"

#include "game/Tenura.h"
#include "storage/ProfileSaveTask.h"
#include "storage/StorageEventHandler.h"

namespace Entities
{

using StorageTasks::Task_SaveLoad;

bool ManagerTenuraVrelMemCard::IsSavingGameData() const
{
    return !Tenura::GetSingleton()->IsOnlineGame() && !m_AllowPlayWithoutProfile;
}

void ManagerTenuraVrelMemCard::LoadProfileGame()
{
    if (m_TaskingEnabled && m_LoadProfileGame != -1)
        Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_MANUAL_LOAD);
}

void ManagerTenuraVrelMemCard::SaveProfileNow()
{
    if (m_TaskingEnabled)
        Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
}

void ManagerTenuraVrelMemCard::StartupVMC()
{
    // Cleared before the command runs, so the reset cannot overwrite anything set during it.
    m_VMCWasCorrupt = false;
    (void)StorageTasks::gEventHandler.RunCommandString("Storage.Create");
}

} // namespace Entities
