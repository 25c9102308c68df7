// The memory-card glue: a module that turns the game's save and load requests
// into save-storage commands. Created with the game's own services; Initialize
// does nothing. Main thread only.
//
// Its switches: storage tasks may run (m_TaskingEnabled, on from construction:
// the program's profile is read at boot and saved to the flash memory as the
// game is played), auto-save (off until a script or the saved-games menu turns
// it on), play without a profile (off), and the saved
// game selected to be resumed (m_LoadProfileGame, -1 for none). Programs that
// keep their profile in memory create no memory-card manager.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerTenuraVrelMemCard final : public iModule, public BasicSingleton<ManagerTenuraVrelMemCard>
{
public:
    ManagerTenuraVrelMemCard() : BasicSingleton<ManagerTenuraVrelMemCard>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerTenuraVrelMemCard"; }
    void Initialize() {}
    // False in an online game and while play without a profile is allowed.
    [[nodiscard]] bool IsSavingGameData() const;
    // With tasking enabled and a saved game selected, the load of that game's
    // profile (the save/load task's manual load).
    void LoadProfileGame();
    void EnableAutoSave(bool on) { m_AutoSaveEnabled = on; }
    // With tasking enabled, the profile saved now (the save/load task's auto
    // save), so that a change outside play reaches the flash memory at once.
    void SaveProfileNow();
    // Starts the save system: the storage command that initialises the
    // memory-card interface.
    void StartupVMC();

    bool m_TaskingEnabled = true;
    bool m_AutoSaveEnabled = false;
    bool m_AllowPlayWithoutProfile = false;
    s32 m_LoadProfileGame = -1; // -1: no profile game loaded
    bool m_VMCWasCorrupt = false;
    bool m_VMCCurrentlySaving = false;
    bool m_WaitingForDeleteConfirmation = false;
    s32 m_PollingDelete = 0; // StorageTasks::ePollingWaitForDelete
};

} // namespace Entities
