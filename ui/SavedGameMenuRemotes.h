// The saved-games menu (screen 20) as it runs without its movie, on a disc
// that places no saved-game screen (ModuleMenuSavedGame.h, whose rules of
// choosing and deleting it shares): it lists the current profile's three
// saved games, and a press on a remote picks one to resume or goes back. It only prepares the choice: picking
// a saved game makes it the game to load and to save into and switches automatic saving on; the front end's
// flow script reads the queued button (the UI manager's queue) and starts the load.
//
// Filled by InitialSetup (the script's InitialMenuSavedGameSetup), the menu is
// up until a choice. While it is up its per-frame update reads the four
// remotes: a press of the accept button picks the highlighted saved game (at
// first the lowest in use; left and right move to the one before or after),
// the decline button goes back; either button already held as the menu opens
// counts as pressed. The minus button asks to delete the highlighted saved
// game: accept then deletes it (and saves the profile at once), decline keeps
// it. The first remote pressing any of these buttons in a step is the one the
// menu hears, its move and its answer together; a press on another remote in
// that step came before the screen (or the highlight) it would answer. Picking
// queues SAVEDGAME_SAVESLOT_SELECTED, going back SAVEDGAME_CANCEL. A menu with
// no saved game in it has nothing to pick, and goes back as it opens. Each
// call the movie would receive is written to the scene log.
// Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "ui/ModuleMenuSavedGame.h"

namespace Entities
{

class SavedGameMenuRemotes final : public iModule, public BasicSingleton<SavedGameMenuRemotes>
{
public:
    static constexpr s32 kNumSlots = ModuleMenuSavedGame::kNumSlots;
    static constexpr s32 kNoSlot = ModuleMenuSavedGame::kNoSlot;

    SavedGameMenuRemotes() : BasicSingleton<SavedGameMenuRemotes>(this) {}

    const char* GetpModuleName() const override { return "Entities::SavedGameMenuRemotes"; }
    // While the menu is up: the remotes' presses.
    eCallResult SimUpdate(const cTime& time) override;

    // Fills the menu from the current profile and puts it up.
    void InitialSetup();
    // A saved game in use becomes the game to load and save into, and
    // automatic saving goes on; any other slot (outside 0-3 included) clears
    // the pending load.
    void SaveSlotSelected(s32 slot);
    // The movie's "SaveSlotSelected": the choice, its button queued, the menu
    // closed.
    void PickSlot(s32 slot);
    // The movie's "BackButtonPressed": the cancel button queued, the menu
    // closed.
    void GoBack();
    // The movie's "DeleteOptionSelected": the slot waits for the confirmation.
    void DeleteOptionSelected(s32 slot);
    // "ConfirmYesSelected": the waiting slot is deleted; "ConfirmNoSelected":
    // it is kept. Either way nothing waits any more.
    void ConfirmYesSelected();
    void ConfirmNoSelected() { m_SlotSelected = kNoSlot; }
    // A saved game in slot 0-2 is cleared; whatever the slot, nothing is left
    // to load and, with a loaded profile, the profile is saved at once. -1
    // does nothing.
    void DeleteSavedFile(s32 slot);

    [[nodiscard]] bool IsUp() const { return m_IsUp; }
    [[nodiscard]] s32 GetHighlightedSlot() const { return m_Highlighted; }

    bool m_SlotInUse[kNumSlots] = {};
    bool m_Initialized = false;
    s32 m_SlotSelected = kNoSlot;

private:
    // The next slot in use from the highlighted one in that direction; the
    // highlighted one when there is none.
    [[nodiscard]] s32 NextInUse(s32 step) const;
    // The remotes' accept and decline (and, with pressesOnly, left and right):
    // pressed on this step, or with pressesOnly false held at all.
    void ReadRemotes(bool pressesOnly);

    bool m_IsUp = false;
    s32 m_Highlighted = kNoSlot;
};

} // namespace Entities
