// The saved-game menu (screen 20): it lists the three games the current
// profile has saved, lets the player pick one to continue and delete one after
// a confirmation. The menu only prepares the choice: picking a saved game makes
// it the game to load and to save into and switches automatic saving on; the
// flow scripts read the queued button and start the load.
//
// The movie's object, UIMenuSavedGame, reaches the module through the UI
// manager's screen modules. The rules of choosing and deleting a saved game
// are the module's own (ChooseSavedGame, DeleteSavedGame); the menu's remote
// form for a disc without the screen (SavedGameMenuRemotes.h) shares them.
// The working entry (3), which holds the game in play, is no saved game of the
// menu's: choosing or deleting it counts as an empty slot. Main thread only.
#pragma once

#include <string>

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleMenuSavedGame final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 20; // UI_SCREEN_SAVEDGAME
    static constexpr s32 kNumSlots = 3;
    static constexpr s32 kNoSlot = -1;

    ModuleMenuSavedGame(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleMenuSavedGame* GetModule();

    // A player signing in or the profile's memory going (while the screen
    // shows) fills the screen again and opens it.
    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    // "ModuleMenuSavedGameGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    // Fills the screen from the current profile.
    void InitialSetup();
    void SetSaveData(s32 slot, const char* boardName, const char16_t* saveTime, s32 roundNumber,
                     const char* rulesName, const char16_t* player1, const char16_t* player2,
                     const char16_t* player3, const char16_t* player4);
    void ClearSavedData(s32 slot);
    void SetSaveProfile();
    void DisplayProfileLoaded(s32 loaded);
    void ShowConfirmPopup(const char16_t* textId);
    void SaveSlotSelected(s32 slot) { ChooseSavedGame(slot); }
    // The slot waits for the delete confirmation.
    void DeleteOptionSelected(s32 slot);
    // The waiting slot is deleted (yes) or kept (no); nothing waits after.
    void ConfirmYesSelected(s32 unused);
    void ConfirmNoSelected(s32 unused);
    void DeleteSavedFile(s32 slot);
    void ConfirmDeleteSlot(s32 slot) { static_cast<void>(slot); }
    void BackButtonPressed() {}
    // The movie finished closing: the screen is filled anew next time.
    void ScreenIsClosed() { m_Initialized = false; }

    // A saved game in use (slots 0-2) becomes the game to load and save into,
    // and automatic saving goes on with the profile marked loaded; any other
    // slot clears the pending load.
    static void ChooseSavedGame(s32 slot);
    // Slot 0-2: its saved game is cleared (true). Any slot but -1: nothing is
    // left to load and, with a loaded profile, the profile is saved at once.
    static bool DeleteSavedGame(s32 slot);

    std::u16string m_NameString0;
    std::u16string m_NameString1;
    std::u16string m_NameString2;
    std::u16string m_NameString3;
    bool m_SlotInUse[kNumSlots] = {};
    bool m_Initialized = false;
    s32 m_SlotSelected = kNoSlot;

private:
    void FillSlot(s32 slot);
};

class BlueprintModuleMenuSavedGame final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuSavedGame() { SetKindOf(KindOf::KINDOF_MENUSAVEDGAME); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The saved-game movie's object, "UIMenuSavedGame".
class UIMenuSavedGame final : public KyvExtObject
{
public:
    UIMenuSavedGame() : KyvExtObject(8) {}
    const char* GetName() override { return "UIMenuSavedGame"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
