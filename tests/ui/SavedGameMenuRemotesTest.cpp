// The saved-games menu without its movie: what picking a saved game prepares,
// the remotes' presses, and the UI manager's button queue the front end reads.
#include <gtest/gtest.h>

#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "input/InputManManager.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/ProfileSaveTask.h"
#include "tests/storage/FakeStorageGame.h"
#include "ui/SavedGameMenuRemotes.h"

namespace
{

using Entities::ManagerTenuraKyv;
using Entities::SavedGameMenuRemotes;

TEST(ButtonQueue, TheNewestPressIsReadAndMatchedAgainstTheQueue)
{
    ManagerTenuraKyv kyv;
    EXPECT_EQ(kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    EXPECT_TRUE(kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kButtonTotal)) << "empty compares as 64";
    // 0 and 64 or more are no buttons.
    for (const s32 refused : {0, 64, 65, -1})
        EXPECT_FALSE(kyv.SetLastButtonPressed(refused)) << refused;
    EXPECT_TRUE(kyv.SetLastButtonPressed(13));
    EXPECT_TRUE(kyv.SetLastButtonPressed(15));
    EXPECT_EQ(kyv.GetLastButtonPressed(), 15);
    EXPECT_FALSE(kyv.IsLastButtonPressClearQueue(13)) << "only the newest is matched";
    EXPECT_EQ(kyv.GetLastButtonPressed(), 15);
    EXPECT_TRUE(kyv.IsLastButtonPressClearQueue(15));
    EXPECT_EQ(kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << "the match empties the queue";
    // A long run of presses keeps the newest.
    for (s32 i = 1; i <= 40; ++i)
        static_cast<void>(kyv.SetLastButtonPressed(i));
    EXPECT_EQ(kyv.GetLastButtonPressAndClearQueue(), 40);
    EXPECT_EQ(kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
}

class SavedGameMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Profiles.SetDefaults();
        m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
    }

    cTenuraProfile::ClassicGameSlot& Slot() { return m_Profiles.GetSlot()->mClassicGameSlot; }
    void SaveGameIn(s32 slot, s16 turn)
    {
        Tenz::cTQBoardSaveData& record = *Slot().GetSaveDataIndexed(slot);
        record.m_InUse = true;
        record.m_CurrentTurnIdx = turn;
        record.m_NumberPlayers = 4;
    }
    // One step of remote 0 with these slots pressed (turned on on this step).
    void Press(std::initializer_list<u32> slots, bool turnedOn = true)
    {
        Jx::Input::ControllerState state;
        for (const u32 slot : slots)
        {
            state.mState[slot] = 1.0f;
            state.mChangedOn[slot] = turnedOn;
        }
        m_Input.SetControllerState(0, state);
        static_cast<void>(m_Menu.SimUpdate(cTime{}));
        m_Input.SetControllerState(0, Jx::Input::ControllerState{});
    }
    // One step with remote 0 pressing first and remote 1 second (each turned
    // on on this step).
    void PressTwo(u32 first, u32 second)
    {
        Jx::Input::ControllerState a, b;
        a.mState[first] = b.mState[second] = 1.0f;
        a.mChangedOn[first] = b.mChangedOn[second] = true;
        m_Input.SetControllerState(0, a);
        m_Input.SetControllerState(1, b);
        static_cast<void>(m_Menu.SimUpdate(cTime{}));
        m_Input.SetControllerState(0, Jx::Input::ControllerState{});
        m_Input.SetControllerState(1, Jx::Input::ControllerState{});
    }
    bool AutoSaveOption()
    {
        return (m_Profiles.GetSlot()->mOptions.mFlags & cTenuraProfile::Options::kAutoSave) != 0;
    }

    TenuraProfileManager m_Profiles;
    Entities::ManagerTenuraVrelMemCard m_MemCard;
    ManagerTenuraKyv m_Kyv;
    Jx::Input::InputManManager m_Input;
    SavedGameMenuRemotes m_Menu;
};

TEST_F(SavedGameMenu, PickingASavedGameMakesItTheGameToLoadAndSaveAndTurnsAutoSaveOn)
{
    SaveGameIn(1, 5);
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    ASSERT_FALSE(m_MemCard.m_AutoSaveEnabled);
    m_MemCard.m_AllowPlayWithoutProfile = true;
    m_Menu.SaveSlotSelected(1);
    EXPECT_EQ(Slot().mLoadGameIdx, 1);
    EXPECT_EQ(Slot().mSaveGameIdx, 1);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, 1);
    EXPECT_FALSE(m_MemCard.m_AllowPlayWithoutProfile);
    EXPECT_TRUE(m_MemCard.m_AutoSaveEnabled);
    EXPECT_TRUE(AutoSaveOption());
    EXPECT_TRUE(m_Profiles.GetFlag(TenuraProfileManager::PROFILE_VALID, 0)) << "marked loaded";
    // Again with both already on: nothing further changes.
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    m_Menu.SaveSlotSelected(1);
    EXPECT_FALSE(m_Profiles.GetFlag(TenuraProfileManager::PROFILE_VALID, 0));

    // A place without a saved game, the working place or one outside the three
    // clears the pending load and nothing else.
    SaveGameIn(3, 4);
    for (const s32 empty : {0, 3, 7, -1})
    {
        m_Menu.SaveSlotSelected(1);
        m_Menu.SaveSlotSelected(empty);
        EXPECT_EQ(Slot().mLoadGameIdx, -1) << empty;
        EXPECT_EQ(Slot().mSaveGameIdx, -1) << empty;
        EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1) << empty;
        EXPECT_TRUE(m_MemCard.m_AutoSaveEnabled) << empty;
    }
}

TEST_F(SavedGameMenu, TheRemotesMoveAmongTheSavedGamesAndPickOneOrGoBack)
{
    SaveGameIn(0, 2);
    SaveGameIn(2, 9);
    m_Menu.InitialSetup();
    ASSERT_TRUE(m_Menu.IsUp());
    EXPECT_TRUE(m_Menu.m_Initialized);
    EXPECT_EQ(m_Menu.m_SlotInUse[0] + 2 * m_Menu.m_SlotInUse[1] + 4 * m_Menu.m_SlotInUse[2], 5);
    EXPECT_EQ(m_Menu.GetHighlightedSlot(), 0);
    Press({14}, false);
    EXPECT_TRUE(m_Menu.IsUp()) << "a button held from before is no press";
    Press({11}); // right: past the empty place
    EXPECT_EQ(m_Menu.GetHighlightedSlot(), 2);
    Press({11});
    EXPECT_EQ(m_Menu.GetHighlightedSlot(), 2) << "nothing further right";
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    Press({14});
    EXPECT_FALSE(m_Menu.IsUp());
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, 2);
    EXPECT_TRUE(m_Kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kSavedGameSlotSelectedButton));
    Press({14});
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << "a closed menu reads nothing";

    // Back: nothing chosen.
    m_MemCard.m_LoadProfileGame = -1;
    m_Menu.InitialSetup();
    Press({15});
    EXPECT_FALSE(m_Menu.IsUp());
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1);
    EXPECT_TRUE(m_Kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kSavedGameCancelButton));

    // A button already held as the menu opens counts as pressed.
    Jx::Input::ControllerState held;
    held.mState[15] = 1.0f;
    m_Input.SetControllerState(0, held);
    m_Menu.InitialSetup();
    EXPECT_FALSE(m_Menu.IsUp());
    EXPECT_TRUE(m_Kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kSavedGameCancelButton));
}

TEST_F(SavedGameMenu, WithNoSavedGameOrNoLoadedProfileTheMenuGoesBackAsItOpens)
{
    m_Menu.InitialSetup();
    EXPECT_FALSE(m_Menu.IsUp());
    EXPECT_TRUE(m_Kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kSavedGameCancelButton));

    SaveGameIn(0, 2);
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    m_Menu.m_Initialized = false;
    m_Menu.InitialSetup();
    EXPECT_FALSE(m_Menu.IsUp());
    EXPECT_FALSE(m_Menu.m_SlotInUse[0]) << "an unloaded profile shows no saved games";
    EXPECT_FALSE(m_Menu.m_Initialized);
    EXPECT_TRUE(m_Kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kSavedGameCancelButton));
}

// Deleting asks first; a yes clears the saved game and what was to be loaded
// and saves the profile at once, a no or a yes with nothing asked deletes
// nothing.
TEST_F(SavedGameMenu, ADeletedSavedGameIsClearedAndTheProfileSavedOnlyAfterAYes)
{
    using StorageTasks::Task_SaveLoad;
    // The save/load sequences the menu started since the last look.
    FakeStorageGame storage;
    const auto saves = TakeQueuedSaveTasks;
    SaveGameIn(0, 2);
    SaveGameIn(1, 4);
    m_Menu.InitialSetup();
    m_Menu.SaveSlotSelected(1);
    (void)saves();

    m_Menu.ConfirmYesSelected();
    EXPECT_TRUE(Slot().GetSaveDataIndexed(0)->m_InUse) << "nothing was asked";
    EXPECT_EQ(saves(), 0u);
    Press({12}); // minus: delete the highlighted game (0)
    EXPECT_EQ(m_Menu.m_SlotSelected, 0);
    Press({15}); // no
    EXPECT_EQ(m_Menu.m_SlotSelected, SavedGameMenuRemotes::kNoSlot);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(0)->m_InUse);
    EXPECT_TRUE(m_Menu.IsUp()) << "the no answers the question, not the menu";
    EXPECT_EQ(saves(), 0u);

    Press({12});
    Press({14}); // yes
    EXPECT_FALSE(Slot().GetSaveDataIndexed(0)->m_InUse);
    EXPECT_EQ(Slot().GetSaveDataIndexed(0)->m_CurrentTurnIdx, 0);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(1)->m_InUse);
    EXPECT_EQ(Slot().mLoadGameIdx, -1);
    EXPECT_EQ(Slot().mSaveGameIdx, -1);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1);
    EXPECT_EQ(saves(), 1u);
    EXPECT_TRUE(m_Menu.IsUp());
    EXPECT_EQ(m_Menu.GetHighlightedSlot(), 1) << "on to the game left";

    // A place without a saved game still drops what was to be loaded and
    // saves; without a loaded profile nothing is saved.
    m_Menu.SaveSlotSelected(1);
    m_Menu.DeleteSavedFile(2);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(1)->m_InUse);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1);
    EXPECT_EQ(saves(), 1u);
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    m_Menu.DeleteSavedFile(1);
    EXPECT_FALSE(Slot().GetSaveDataIndexed(1)->m_InUse);
    EXPECT_EQ(saves(), 0u);
    EXPECT_FALSE(m_Menu.IsUp()) << "nothing left to pick";
    EXPECT_TRUE(m_Kyv.IsLastButtonPressClearQueue(ManagerTenuraKyv::kSavedGameCancelButton));
    // The working place is no saved game of the menu's: it is kept.
    SaveGameIn(3, 4);
    m_Menu.DeleteSavedFile(3);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(3)->m_InUse);
}

// A step hears one remote: a second remote's press in the same step answers
// nothing that was not up (or highlighted) when it was made.
TEST_F(SavedGameMenu, TwoRemotesPressingInOneStepGiveOneAnswer)
{
    SaveGameIn(0, 2);
    SaveGameIn(1, 4);
    m_Menu.InitialSetup();
    PressTwo(12, 14); // minus on one, accept on the other
    EXPECT_EQ(m_Menu.m_SlotSelected, 0) << "the question is up";
    EXPECT_TRUE(Slot().GetSaveDataIndexed(0)->m_InUse) << "and not answered yet";
    EXPECT_TRUE(m_Menu.IsUp());
    PressTwo(15, 15); // no on both
    EXPECT_EQ(m_Menu.m_SlotSelected, SavedGameMenuRemotes::kNoSlot);
    EXPECT_TRUE(m_Menu.IsUp()) << "the second no came before the list was back";
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    PressTwo(11, 14); // right on one, accept on the other
    EXPECT_EQ(m_Menu.GetHighlightedSlot(), 1);
    EXPECT_TRUE(m_Menu.IsUp()) << "the accept was for the highlight before the move";
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, -1);
    // One remote's own move and answer still go together.
    Press({9, 14}); // left and accept
    EXPECT_FALSE(m_Menu.IsUp());
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, 0);
}

} // namespace
