// The saved-game screen: its rows filled from the profile's saved games and
// set-ups, the delete confirmation, and its movie's natives (the choice, the
// back button, the close and a sign-in while it shows).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "game/natives/GameNatives.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/ProfileSaveTask.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleMenuSavedGame.h"
#include "ui/SavedGameMenuRemotes.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Menu = ModuleMenuSavedGame;
using Mirel::UI::UIScreenManager;
constexpr s32 kScreen = Menu::kScreenId;

// Each test runs in a world holding one entity whose only module is the menu, beside profile slot
// 0 with default contents and its valid flag set. The tests reach the module through its static
// look-up, so it has to exist before a test body starts.
class SavedGameScreen : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Profiles.SetDefaults();
        m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        auto blueprint = std::make_unique<Blueprint>(SmallString("Saves", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleMenuSavedGame());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Saves", "Saves"), kNoEntity);
        ASSERT_NE(Menu::GetModule(), nullptr);
    }
    void TearDown() override
    {
        // Dropping the manager here destroys the entity and its module while the test can still
        // look: the static look-up has to answer null, or the next test would find a dead module.
        m_Manager.reset();
        EXPECT_EQ(Menu::GetModule(), nullptr);
        World::TearDown();
    }
    static Menu& Module() { return *Menu::GetModule(); }
    cTenuraProfile::ClassicGameSlot& Slot() { return m_Profiles.GetSlot()->mClassicGameSlot; }
    // A saved game of players in slot, its set-up naming four seats.
    void SaveGameIn(s32 slot, s16 players)
    {
        Tenz::cTQBoardSaveData& record = *Slot().GetSaveDataIndexed(slot);
        record.m_InUse = true;
        // The stored turn counts from 0 and the row shows it from 1, so this 6 appears as 7 in the
        // expected calls.
        record.m_CurrentTurnIdx = 6;
        record.m_NumberPlayers = players;
        record.SetRulesName("T_FastGame");
        std::snprintf(record.mBoardNamesStream, sizeof record.mBoardNamesStream, "Classic");
        std::u16string time = u"12:30";
        // Copies the five characters and no terminator, so where the text ends depends on what the
        // record already holds behind them.
        std::copy(time.begin(), time.end(), record.m_SaveTimeStr);
        cTenuraProfile::LoadData& setup = *Slot().GetLoadDataIndexed(slot);
        // All four seats get a name whatever the player count is, so a row with fewer names shows
        // that the count decided it and not an empty set-up.
        const char16_t* names[] = {u"Ann", u"Bob", u"Cid", u"Dee"};
        for (u32 seat = 0; seat < 4; ++seat)
            setup.SetPlayerName(seat, names[seat]);
    }
    std::vector<std::string> Calls() const { return UiTest::ScreenCalls(m_Log.lines, kScreen); }

    TenuraProfileManager m_Profiles;
    ManagerTenuraVrelMemCard m_MemCard;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(SavedGameScreen, TheRowsShowTheSavedGamesOfALoadedProfile)
{
    SaveGameIn(1, 2);
    SaveGameIn(2, 4);
    Module().InitialSetup();
    // Each of the three rows is cleared first and filled only if its slot is in use. A call's line
    // puts one space before each argument, so the two-player row ends in two spaces: its third and
    // fourth names are sent as empty texts.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "ProfileLoaded 1",
                           "SetSaveProfile T_Player1",
                           "ClearSavedData 0",
                           "ClearSavedData 1",
                           "SetSaveData 1 Classic 12:30 7 T_FastGame Ann Bob  ",
                           "ClearSavedData 2",
                           "SetSaveData 2 Classic 12:30 7 T_FastGame Ann Bob Cid Dee",
                       }))
        << "a two-player game shows no third and fourth names";
    EXPECT_FALSE(Module().m_SlotInUse[0]);
    EXPECT_TRUE(Module().m_SlotInUse[1]);
    EXPECT_TRUE(Module().m_Initialized);

    // A rules name that fills all its bytes (a saved game may hold one) ends
    // there, not in the board name behind it.
    Tenz::cTQBoardSaveData& full = *Slot().GetSaveDataIndexed(1);
    std::memset(full.mRulesName, 'R', sizeof full.mRulesName);
    m_Log.lines.clear();
    // The set-up fills the rows again although m_Initialized is already true from the first run.
    Module().InitialSetup();
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kScreen,
                                     "SetSaveData 1 Classic 12:30 7 " +
                                         std::string(sizeof full.mRulesName, 'R') + " Ann Bob  "));

    // Without a loaded profile: three empty rows.
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    // Set back by hand, so that the last check proves a set-up without a loaded profile leaves it
    // false; otherwise the true of the first set-up would still stand.
    Module().m_Initialized = false;
    m_Log.lines.clear();
    Module().InitialSetup();
    // The order differs from the loaded case: here ProfileLoaded comes last with 0, there it comes
    // first with 1.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetSaveProfile T_Player1", "ClearSavedData 0",
                                                 "ClearSavedData 1", "ClearSavedData 2", "ProfileLoaded 0"}));
    EXPECT_FALSE(Module().m_Initialized);
}

TEST_F(SavedGameScreen, ASavedGameIsDeletedOnlyAfterTheConfirmation)
{
    FakeStorageGame storage;
    // Gives the number of save sequences queued since it was last asked, so each look also sets
    // the count back for the next.
    const auto saves = TakeQueuedSaveTasks;
    SaveGameIn(1, 3);
    Module().InitialSetup();
    Module().SaveSlotSelected(1);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, 1);
    // Choosing a slot may queue a save of its own; taking it here leaves the later counts to the
    // deletion alone.
    static_cast<void>(saves());

    m_Log.lines.clear();
    // A yes counts only while a slot waits for its answer. None does yet, so the record stays and
    // no save is queued.
    Module().ConfirmYesSelected(0);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(1)->m_InUse) << "nothing was asked";
    EXPECT_EQ(saves(), 0u);
    Module().DeleteOptionSelected(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"ShowConfirmPopup T_DeleteSaveMessage"});
    // The no forgets the waiting slot, so the question has to be asked again before a yes can
    // delete.
    Module().ConfirmNoSelected(0);
    EXPECT_EQ(Module().m_SlotSelected, Menu::kNoSlot);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(1)->m_InUse);

    Module().DeleteOptionSelected(1);
    // Drops the second popup call, so that what follows holds just the calls the deletion makes.
    m_Log.lines.clear();
    Module().ConfirmYesSelected(0);
    EXPECT_FALSE(Slot().GetSaveDataIndexed(1)->m_InUse);
    EXPECT_FALSE(Module().m_SlotInUse[1]);
    // Only the deleted row is redrawn: rows 0 and 2 get no call, and neither does ProfileLoaded.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetSaveProfile T_Player1", "ClearSavedData 1"}));
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, Menu::kNoSlot);
    EXPECT_EQ(Slot().mLoadGameIdx, Menu::kNoSlot);
    EXPECT_EQ(saves(), 1u);

    // The working entry is no saved game of the menu's; the pending load still
    // goes and the profile is saved.
    SaveGameIn(3, 2);
    Module().SaveSlotSelected(3);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, Menu::kNoSlot);
    // Written directly, because choosing the working entry has just left no pending load and the
    // deletion needs one to clear.
    m_MemCard.m_LoadProfileGame = 2;
    Module().DeleteSavedFile(3);
    EXPECT_TRUE(Slot().GetSaveDataIndexed(3)->m_InUse);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, Menu::kNoSlot);
    EXPECT_EQ(saves(), 1u);
}

// The scripts' set-up fills the screen when its module exists, and the menu
// the remotes answer only without it.
TEST_F(SavedGameScreen, TheScriptsSetUpFillsTheScreenWhenItExists)
{
    // Both menus exist at first, so the script's set-up has to choose between them. The remotes'
    // menu staying down shows that the screen's module goes first.
    SavedGameMenuRemotes remotes;
    SaveGameIn(0, 2);
    static_cast<void>(Script::InitialMenuSavedGameSetup(nullptr));
    EXPECT_TRUE(Module().m_Initialized);
    EXPECT_FALSE(remotes.IsUp());
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kScreen, "ProfileLoaded 1"));
    // Destroying the module is what changes the choice: the same script call then finds no module
    // and opens the remotes' menu.
    m_Manager.reset();
    ASSERT_EQ(Menu::GetModule(), nullptr);
    static_cast<void>(Script::InitialMenuSavedGameSetup(nullptr));
    EXPECT_TRUE(remotes.IsUp()) << "no screen: the remotes' menu";
}

// A small saved-game movie: "Pick" chooses slot 0, "Back" goes back, its
// CloseScreen reports the screen closed.
class SavedGameMovie : public UiHostTest::WithUiHost<SavedGameScreen>
{
protected:
    void TearDown() override
    {
        // The binding sits in the static screen table and would outlive this test, so it is undone
        // while the movie's host is still there.
        UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<SavedGameScreen>::TearDown();
    }
};

TEST_F(SavedGameMovie, TheMoviesChoiceAndBackAreQueuedAndASignInFillsTheScreenAgain)
{
    // Builds the script text that calls one of the menu's natives, to be placed in the bodies of
    // the movie's functions below.
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuSavedGame", native, arguments); };
    // The extension is registered along with the movie, since its functions reach the menu only
    // through those natives.
    UiHostTest::PlayScriptMovie("saves",
                                "DefineFunction \"Pick\" {\n" + call("SaveSlotSelected", {"0"}) + "}\n" +
                                    "DefineFunction \"Back\" {\n" + call("BackButtonPressed") + "}\n" +
                                    "DefineFunction \"CloseScreen\" {\n" + call("ScreenIsClosed") + "}\n",
                                &Mirel::UI::UIMenuSavedGame::RegisterExtension);
    UIScreenManager::BindScreenMovie(kScreen, "_level0");
    SaveGameIn(0, 2);
    Module().InitialSetup();
    // The call goes out and comes back: the manager calls Pick in the movie, Pick calls the native
    // with "0", and the native makes the module set the pending load and queue the button.
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Pick");
    // Reading with the clear empties the queue, so the check after Back can't be met by this
    // press.
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ManagerTenuraKyv::kSavedGameSlotSelectedButton);
    EXPECT_EQ(m_MemCard.m_LoadProfileGame, 0);
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Back");
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ManagerTenuraKyv::kSavedGameCancelButton);

    // While the screen shows, a player signing in fills it again.
    ASSERT_TRUE(m_Kyv.SetUiScreenStateOpen(kScreen));
    ASSERT_TRUE(Module().IsScreenShowing());
    m_Log.lines.clear();
    // The broadcast reaches the module as any entity message would. The refill starts with the
    // profile's state and ends by opening the screen, so the rows are complete before it is shown.
    static_cast<void>(
        m_Manager->BroadcastMessage(MessageGenericNoData<KilnorMessage::MESSAGE_PLAYER_SIGNIN>(), kNoEntity));
    const std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "ProfileLoaded 1");
    EXPECT_EQ(calls.back(), "OpenScreen");

    // The movie's own function reports the close through ScreenIsClosed, and that is what resets
    // m_Initialized.
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "CloseScreen");
    EXPECT_FALSE(Module().m_Initialized) << "filled anew next time";
}

} // namespace
