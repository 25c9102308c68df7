// The save manager as the game module reaches it: the memory-card manager's
// switches, the saved game to resume, and the save/load task of the save
// storage. Start-up installs the memory-card manager's (Tenura::SetSaveManager);
// with none, storage tasks are off, auto-save is on, game data is not saved
// and no saved game is resumed. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class iTenuraSaveManager
{
public:
    // The save/load task's modes.
    enum eMode : s32
    {
        MODE_AUTO_SAVE = 0,
        MODE_NEW_PROFILE = 1,
        MODE_MANUAL_LOAD = 2,
        MODE_MANUAL_SAVE = 3,
    };

    // Storage tasks may run.
    [[nodiscard]] virtual bool IsTaskingEnabled() const = 0;
    [[nodiscard]] virtual bool IsAutoSaveEnabled() const = 0;
    // False in online games and when play without a profile is allowed.
    [[nodiscard]] virtual bool IsSavingGameData() const = 0;
    // The saved game being resumed, -1 for none.
    [[nodiscard]] virtual s32 GetLoadProfileGame() const = 0;
    virtual void SetLoadProfileGame(s32 index) = 0;
    // Starts the save/load task (it runs after the caller's step).
    virtual void ActivateSaveLoad(eMode mode) = 0;
    // When tasking is enabled and a saved game is selected, starts the load of
    // the profile game.
    virtual void LoadProfileGame() = 0;

protected:
    ~iTenuraSaveManager() = default;
};
