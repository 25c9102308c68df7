/*
 * Fills the menu from the profile's saved games, then turns remote presses into a highlight move,
 * a choice, a delete question or a way back. Two members steer it: while m_IsUp is false presses
 * are not acted on, and while m_SlotSelected names a slot ReadRemotes takes accept and decline as
 * the answer to the delete question. PickSlot and GoBack both take the menu down, so one opening
 * queues a single button.
 */
#include "ui/SavedGameMenuRemotes.h"

#include "foundation/core/SceneLog.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"

namespace Entities
{

namespace
{

// The remote's slots the menu reads.
constexpr u32 kSlotLeft = 9;
constexpr u32 kSlotRight = 11;
constexpr u32 kSlotDelete = 12;
constexpr u32 kSlotAccept = 14;
constexpr u32 kSlotDecline = 15;

void QueueButton(s32 button)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(button));
}

} // namespace

void SavedGameMenuRemotes::InitialSetup()
{
    for (bool& inUse : m_SlotInUse)
        inUse = false;
    m_Highlighted = kNoSlot;
    m_SlotSelected = kNoSlot;
    // Set before the list is read, because GoBack returns at once while the menu is down and an
    // empty menu has to queue its cancel.
    m_IsUp = true;
    SceneLog::Write("saved-game open");
    cTenuraProfile::ClassicGameSlot* slot =
        Tenura::IsCurrentProfileValid() ? Tenura::GetClassicGameSlot() : nullptr;
    if (slot == nullptr)
    {
        SceneLog::Write("saved-game ProfileLoaded 0");
    }
    else
    {
        SceneLog::Write("saved-game ProfileLoaded 1");
        for (s32 i = 0; i < kNumSlots; ++i)
        {
            const Tenz::cTQBoardSaveData& record = *slot->GetSaveDataIndexed(i);
            m_SlotInUse[i] = record.m_InUse;
            if (!record.m_InUse)
                continue;
            if (m_Highlighted == kNoSlot)
                m_Highlighted = i;
            SceneLog::Write("saved-game SetSaveData %d turn %d players %d", static_cast<int>(i),
                            static_cast<int>(record.m_CurrentTurnIdx) + 1,
                            static_cast<int>(record.m_NumberPlayers));
        }
        m_Initialized = true;
    }
    // Nothing to pick: back at once.
    if (m_Highlighted == kNoSlot)
        GoBack();
    else
        ReadRemotes(false);
}

void SavedGameMenuRemotes::SaveSlotSelected(s32 slot)
{
    ModuleMenuSavedGame::ChooseSavedGame(slot);
}

void SavedGameMenuRemotes::PickSlot(s32 slot)
{
    if (!m_IsUp)
        return;
    SceneLog::Write("saved-game SaveSlotSelected %d", static_cast<int>(slot));
    // The choice is made before its button is queued, so a script that reads the button finds the
    // game to load already set.
    SaveSlotSelected(slot);
    QueueButton(ManagerTenuraKyv::kSavedGameSlotSelectedButton);
    m_IsUp = false;
}

void SavedGameMenuRemotes::GoBack()
{
    if (!m_IsUp)
        return;
    SceneLog::Write("saved-game BackButtonPressed");
    QueueButton(ManagerTenuraKyv::kSavedGameCancelButton);
    m_IsUp = false;
}

void SavedGameMenuRemotes::DeleteOptionSelected(s32 slot)
{
    m_SlotSelected = slot;
    SceneLog::Write("saved-game ShowConfirmPopup T_DeleteSaveMessage %d", static_cast<int>(slot));
}

void SavedGameMenuRemotes::ConfirmYesSelected()
{
    DeleteSavedFile(m_SlotSelected);
    m_SlotSelected = kNoSlot;
}

void SavedGameMenuRemotes::DeleteSavedFile(s32 slot)
{
    if (ModuleMenuSavedGame::DeleteSavedGame(slot))
    {
        SceneLog::Write("saved-game ClearSavedData %d", static_cast<int>(slot));
        m_SlotInUse[slot] = false;
    }
    // The highlight leaves a deleted game; a menu left with none goes back.
    if (m_IsUp && m_Highlighted == slot)
    {
        // The search starts again from slot 0, so the highlight goes to the lowest game left and
        // not to the nearest: with 0, 1 and 2 in use, deleting 2 highlights 0.
        m_Highlighted = kNoSlot;
        for (s32 i = 0; i < kNumSlots && m_Highlighted == kNoSlot; ++i)
            if (m_SlotInUse[i])
                m_Highlighted = i;
        if (m_Highlighted == kNoSlot)
            GoBack();
    }
}

s32 SavedGameMenuRemotes::NextInUse(s32 step) const
{
    // Unused slots are stepped over and the ends do not wrap. With 0 and 2 in use, a step of 1
    // from 0 passes 1 and gives 2; from 2 it reaches 3, the loop ends and 2 is kept.
    for (s32 i = m_Highlighted + step; i >= 0 && i < kNumSlots; i += step)
        if (m_SlotInUse[i])
            return i;
    return m_Highlighted;
}

eCallResult SavedGameMenuRemotes::SimUpdate(const cTime& time)
{
    static_cast<void>(time);
    ReadRemotes(true);
    return eCALL_SUCCESS;
}

void SavedGameMenuRemotes::ReadRemotes(bool pressesOnly)
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    // The first remote pressing any of the menu's buttons is the one it hears
    // this step: a press on another remote in the same step was made before
    // the screen it would answer (the delete question, or the list behind it
    // with its highlight) was up. That remote's own move and answer combine.
    for (u32 c = 0; c < Jx::Input::InputManManager::kControllerCount && m_IsUp; ++c)
    {
        const Jx::Input::ControllerState& state = input->GetControllerState(c);
        const auto pressed = [&state, pressesOnly](u32 slot)
        { return state.mState[slot] != 0.0f && (state.mChangedOn[slot] || !pressesOnly); };
        // Moving and deleting need a fresh press; as the menu opens, a held button counts for
        // accept and decline alone.
        const bool left = pressesOnly && pressed(kSlotLeft);
        const bool right = pressesOnly && pressed(kSlotRight);
        const bool remove = pressesOnly && pressed(kSlotDelete);
        const bool accept = pressed(kSlotAccept);
        const bool decline = pressed(kSlotDecline);
        if (m_SlotSelected != kNoSlot)
        {
            // The delete confirmation is up: only its yes and no act.
            if (pressesOnly && accept)
                ConfirmYesSelected();
            else if (pressesOnly && decline)
                ConfirmNoSelected();
        }
        else
        {
            // The moves come before the action, so right and accept together pick the slot moved
            // to: with 0 and 1 in use and 0 highlighted, that is 1.
            if (left)
                m_Highlighted = NextInUse(-1);
            if (right)
                m_Highlighted = NextInUse(1);
            // At most one action is taken: delete comes before accept, and accept before decline.
            if (remove)
                DeleteOptionSelected(m_Highlighted);
            else if (accept)
                PickSlot(m_Highlighted);
            else if (decline)
                GoBack();
        }
        // Returns also for a left or right that did nothing in the delete question, because that
        // remote has been heard for this step.
        if (left || right || remove || accept || decline)
            return;
    }
}

} // namespace Entities
