// What the storage tasks ask of the game above them: the locale and its texts,
// the message box's system popup, the current profile, the memory-card
// manager's switches, the game flow, the HOME-button menu and the disc-access
// icon. Start-up installs the program's implementation; without one the
// storage tasks see storage tasking off and do nothing. Main thread only.
#pragma once

#include "foundation/services/Callback.h"
#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcIface.h"

namespace StorageTasks
{

// The memory-card manager's delete decision.
enum ePollingWaitForDelete : s32
{
    eVMC_Waiting = 0,  // no decision yet
    eVMC_DoDelete = 1, // delete the save
    eVMC_Continue = 2, // go on without saving
};

// The statuses with which the library reports that the storage has no room
// for the save (it has told the player).
inline bool IsInsufficientSpace(VrelmcIface::CardStatus status)
{
    return status >= VrelmcIface::STATUS_INSUFFICIENT_SYS_BLOCK &&
           status <= VrelmcIface::STATUS_INSUFFICIENT_HOME_FILE;
}

class IStorageGame
{
public:
    static constexpr u32 kProfileBytes = 24576;

    virtual ~IStorageGame() = default;

    // The locale: how many languages the current product region has, and
    // whether its key is the European one.
    [[nodiscard]] virtual int LanguageCount() const = 0;
    [[nodiscard]] virtual bool IsEuropeanSku() const = 0;
    // The display text of a text id (never null).
    [[nodiscard]] virtual const char16_t* DisplayText(const char* textId) = 0;

    // The message box: whether a modal message is up (a notice without
    // buttons waits for nothing and holds nothing back); the system popup (a
    // null button text means no such button; leaving is the button that
    // leaves the game for the system menu, -1 for none; the answer gets the
    // button's index, and may come before DisplayPopup returns); closing it.
    [[nodiscard]] virtual bool IsModalMessageShown() const = 0;
    virtual void DisplayPopup(const char16_t* message, const char16_t* button0, const char16_t* button1,
                              int leaving, Callback1<long> answer) = 0;
    virtual void ClearPopup() = 0;

    // The current profile: its image (kProfileBytes), its defaults, its
    // stored flag (it has a save on the console) and its autosave option.
    virtual void SerialiseProfile(u8* image) = 0;
    // False when the image is refused.
    [[nodiscard]] virtual bool DeserialiseProfile(const u8* image, u32 size) = 0;
    virtual void SetProfileDefaults() = 0;
    [[nodiscard]] virtual bool IsProfileStored() const = 0;
    virtual void SetProfileStored(bool stored) = 0;
    [[nodiscard]] virtual bool IsProfileAutosaveOn() const = 0;
    virtual void SetProfileAutosave(bool on) = 0;

    // The memory-card manager's switches.
    [[nodiscard]] virtual bool IsTaskingEnabled() const = 0;
    [[nodiscard]] virtual bool IsAutoSaveEnabled() const = 0;
    virtual void EnableAutoSave(bool on) = 0;
    [[nodiscard]] virtual bool IsPlayWithoutProfileAllowed() const = 0;
    virtual void AllowPlayWithoutProfile() = 0;
    [[nodiscard]] virtual bool WasSaveCorrupt() const = 0;
    virtual void SetCurrentlySaving(bool saving) = 0;
    [[nodiscard]] virtual bool IsWaitingForDeleteConfirmation() const = 0;
    virtual void SetWaitingForDeleteConfirmation(bool waiting) = 0;
    [[nodiscard]] virtual ePollingWaitForDelete GetDeleteDecision() const = 0;
    virtual void SetDeleteDecision(ePollingWaitForDelete decision) = 0;

    // The game flow held in its paused state, and given back.
    virtual void PauseGameFlow() = 0;
    virtual void RestoreGameFlow() = 0;
    virtual void EnableHomeButtonMenu(bool enable) = 0;
    // The disc-access icon on the system popup screen; false when there is no
    // such screen.
    [[nodiscard]] virtual bool ShowDiskIcon() = 0;
    virtual void FadeDiskIcon() = 0;
};

void SetStorageGame(IStorageGame* game);
[[nodiscard]] IStorageGame* GetStorageGame();

// The player goes on without saving: autosave off, play without a profile
// allowed.
void PlayWithoutSaving(IStorageGame& game);

} // namespace StorageTasks
