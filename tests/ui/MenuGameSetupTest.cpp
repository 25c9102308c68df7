// The game set-up menu: the board carousel over the launcher's boards, the
// rules page over the current profile's rule sets, deleting the player's own
// sets, and the choices its movie reports through the natives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/LauncherPacksStandIn.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleMenuGameSetup.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;
using SetupMenu = ModuleMenuGameSetup;

// Runs the set-up menu's module against a real launcher, profile manager and menu manager, and
// checks it from three sides: its own fields, the profile slot it writes to, and the calls it
// sends to its screen, which are read back from the scene log. Rule sets are addressed by index: 0
// to 5 are built in, 6 to 18 belong to the player. The carousel's five entries feed the
// replacement slots 8 to 12, entry k going to slot 8 + k. The last fixture adds a script movie, so
// that the same methods are reached through the natives and their button presses come out of the
// menu manager's queue.
constexpr s32 kScreen = SetupMenu::kScreenId;

// The order of the members matters. The managers are built before the module and, as members go in
// reverse order, outlive it. The module is therefore already there when SetUp runs.
class GameSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Profiles.SetDefaults();
        // With this in place preview requests merely raise a counter, so a board's picture has to
        // be supplied by the test itself.
        m_Launcher.SetPacks(&m_Packs);
        // Three boards are fewer than the carousel's five entries, which forces it to repeat some.
        for (s32 i = 0; i < 3; ++i)
        {
            BoardInformation board;
            board.boardName = "Board" + std::to_string(i);
            board.sortBias = i;
            m_Launcher.m_BoardInfos.push_back(board);
        }
        // The module makes itself known on construction; code that asks GetModule() must get this
        // instance.
        ASSERT_EQ(SetupMenu::GetModule(), m_Module.get());
    }
    // Choosing a board records in the game shell whether it is the classic
    // board; later tests see the shell as it was.
    void TearDown() override { Tenura::GetSingleton()->m_StartGameOptions.m_IsClassicBoard = m_WasClassic; }
    // Returns a reference into the live profile, so what a test writes here is what the module
    // reads, and the other way round.
    cTenuraProfile::ClassicGameSlot& Slot() { return m_Profiles.GetSlot()->mClassicGameSlot; }
    // A player's set counts as present once it has a name: naming 6 and 7 makes the rules page
    // list eight sets instead of six.
    void Name(s32 set, const char* name) { Slot().GetRuleSet(set)->SetRulesName(name); }
    // The board index of each entry from front to back; the middle one, entry 2, is the active
    // board.
    std::vector<u32> Carousel() const
    {
        std::vector<u32> boards;
        for (const GameSetupTextureInfo& entry : m_Module->m_TextureInfo)
            boards.push_back(entry.carouselIndex);
        return boards;
    }
    // Picks this screen's logged calls that begin with the given text, in the order they were
    // sent.
    std::vector<std::string> Calls(const std::string& start) const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, start);
    }

    // Read while the fixture is being built, before a test can choose a board, so TearDown puts
    // back the true earlier value.
    const bool m_WasClassic = Tenura::GetSingleton()->m_StartGameOptions.m_IsClassicBoard;
    TenuraProfileManager m_Profiles;
    ManagerTenuraGameLauncher m_Launcher;
    UiTest::LauncherPacksStandIn m_Packs;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
    BlueprintModuleMenuGameSetup m_Blueprint;
    Entity m_Entity{SmallString("GameSetup", SmallString::STRING_STATIC), 0, nullptr, 0};
    // Declared last so that it is destroyed first, while the managers, blueprint and entity it was
    // made from still exist.
    std::unique_ptr<SetupMenu> m_Module{static_cast<SetupMenu*>(m_Blueprint.InstantiateModule(m_Entity))};
};

TEST_F(GameSetup, TheCarouselKeepsFiveBoardsRepeatingAFewAndScrollsBothWays)
{
    EXPECT_TRUE(m_Module->InitialMapSetup());
    EXPECT_EQ(Calls("SetMapAsset"), (std::vector<std::string>{"SetMapAsset Board0 0", "SetMapAsset Board1 0",
                                                              "SetMapAsset Board2 0"}));
    EXPECT_EQ(Calls("SetActiveMap"), (std::vector<std::string>{"SetActiveMap 0"}));
    // Board 0 is active and sits in the middle, with its neighbours wrapping round: entry k shows
    // board (k - 2) modulo 3, which gives 1, 2, 0, 1, 2.
    EXPECT_EQ(Carousel(), (std::vector<u32>{1, 2, 0, 1, 2}));
    // 1 scrolls forward: the front entry goes and the board after the last one joins at the back,
    // here 0 after 2.
    m_Module->ShiftBoardCarouselTextures(1);
    EXPECT_EQ(Carousel(), (std::vector<u32>{2, 0, 1, 2, 0}));
    // 0 scrolls back. The first call undoes the forward step, the second puts board 0 in front of
    // 1, 2, 0, 1 and drops the last entry.
    m_Module->ShiftBoardCarouselTextures(0);
    m_Module->ShiftBoardCarouselTextures(0);
    EXPECT_EQ(Carousel(), (std::vector<u32>{0, 1, 2, 0, 1}));

    m_Module->MapScreenIsClosed();
    EXPECT_TRUE(m_Module->IsMapScreenClosed());
    EXPECT_TRUE(m_Module->m_TextureInfo.empty());
}

TEST_F(GameSetup, TheCarouselsPicturesGoToSlotsEightToTwelveAndGoWithTheirEntries)
{
    UiHostTest::Start();
    EXPECT_TRUE(m_Module->InitialMapSetup());
    // Pictures for the first and the last entry; the others wait.
    std::vector<GameSetupTextureInfo>& entries = m_Module->m_TextureInfo;
    ASSERT_EQ(entries.size(), SetupMenu::kCarouselEntries);
    for (u32 k : {0u, 4u})
    {
        // The material comes back as a signed number, while the entry keeps it unsigned. The
        // checks below cast it back, since a slot reports -1 when it holds no material.
        s16 material = -1;
        ASSERT_TRUE(ManagerTenuraKyv::BuildReplacementMaterial(("Preview" + std::to_string(k)).c_str(),
                                                               material, entries[k].tHandle));
        entries[k].mHandle = static_cast<u16>(material);
    }
    // Copied before scrolling, because the shift drops entry 0 and moves the others to new
    // positions in the same vector.
    const u16 first = entries[0].mHandle, last = entries[4].mHandle;
    // Entry 0 lands in slot 8 and entry 4 in slot 12; slot 9 stays at -1 because entry 1 has no
    // picture.
    m_Module->ReplaceTextures();
    auto slotMaterial = [](s32 slot) { return ManagerTenuraKyv::GetReplacementInfo(slot)->materialHandle; };
    EXPECT_EQ(slotMaterial(8), static_cast<s16>(first));
    EXPECT_EQ(slotMaterial(9), -1);
    EXPECT_EQ(slotMaterial(12), static_cast<s16>(last));

    // Scrolling forward drops the first entry and its picture; every slot
    // moves on one.
    m_Module->ShiftBoardCarouselTextures(1);
    // The former entry 1, still without a picture, is now in front, and the former entry 4 has
    // become entry 3, so its material moves from slot 12 to 11.
    EXPECT_EQ(slotMaterial(8), -1);
    EXPECT_EQ(slotMaterial(11), static_cast<s16>(last));
    EXPECT_EQ(slotMaterial(12), -1) << "the new entry waits for its preview";
    // Closing has to empty the slots as well as the entries, or a slot would go on naming a
    // material whose entry is gone.
    m_Module->MapScreenIsClosed();
    for (s32 slot = 8; slot <= 12; ++slot)
        EXPECT_EQ(slotMaterial(slot), -1) << slot;
    UiHostTest::Stop();
}

// Three boards whose preview entities come (loaded) when a test says so.
class GameSetupPreviews : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        UiHostTest::Start();
        m_Launcher.SetPacks(&m_Packs);
        AddBlueprint("Preview", {});
        for (s32 i = 0; i < 3; ++i)
        {
            const std::string name = "BoardPreview" + std::to_string(i);
            // The entity exists from here on, but its board does not refer to it yet. To the menu
            // the preview has not arrived until a test registers it in previewEntity.
            m_Previews.push_back(Create("Preview", name.c_str()));
            BoardInformation board;
            board.boardName = "Board" + std::to_string(i);
            board.previewTextureName = name;
            board.sortBias = i;
            m_Launcher.m_BoardInfos.push_back(board);
        }
    }
    void TearDown() override
    {
        // The module goes first, then the boards with their references to preview entities, and
        // the world that owns those entities last.
        m_Module.reset();
        m_Launcher.m_BoardInfos.clear();
        UiHostTest::Stop();
        World::TearDown();
    }
    std::vector<std::string> LockCalls() const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, "UpdateLockStatus");
    }
    static s16 SlotMaterial(s32 slot) { return ManagerTenuraKyv::GetReplacementInfo(slot)->materialHandle; }

    TenuraProfileManager m_Profiles;
    ManagerTenuraGameLauncher m_Launcher;
    UiTest::LauncherPacksStandIn m_Packs;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
    std::vector<u32> m_Previews;
    BlueprintModuleMenuGameSetup m_Blueprint;
    Entity m_Entity{SmallString("GameSetup", SmallString::STRING_STATIC), 0, nullptr, 0};
    std::unique_ptr<SetupMenu> m_Module{static_cast<SetupMenu*>(m_Blueprint.InstantiateModule(m_Entity))};
};

TEST_F(GameSetupPreviews, APictureIsBuiltPerFrameOnceItsPreviewHasStreamedIn)
{
    m_Profiles.SetDefaults();
    ASSERT_TRUE(m_Module->InitialMapSetup());
    m_Module->Activate(false);
    // Board 1 stands at entries 0 and 3, so its picture belongs in slots 8 and 11.
    ASSERT_EQ(m_Module->m_TextureInfo.size(), SetupMenu::kCarouselEntries); // boards 1 2 0 1 2
    // The time passed is zero throughout: the work is spread over calls to Update, not over
    // elapsed time.
    static_cast<void>(m_Module->Update(cTime(0u)));
    EXPECT_TRUE(LockCalls().empty()) << "no preview yet";

    // Board 1's preview arrives: entries 0 and 3 show it, one built a frame;
    // its lock status goes once.
    m_Launcher.m_BoardInfos[1].previewEntity.Register(m_Previews[1]);
    static_cast<void>(m_Module->Update(cTime(0u)));
    EXPECT_GE(SlotMaterial(8), 0);
    EXPECT_EQ(SlotMaterial(11), -1) << "the second picture waits for the next frame";
    static_cast<void>(m_Module->Update(cTime(0u)));
    EXPECT_GE(SlotMaterial(11), 0);
    // Two entries showing the same board still get a material each, so one can be dropped by
    // scrolling without taking the other's picture.
    EXPECT_NE(SlotMaterial(11), SlotMaterial(8));
    for (s32 slot : {9, 10, 12})
        EXPECT_EQ(SlotMaterial(slot), -1) << slot;
    // The lines are alike because both entries show board 1; one is sent as each entry's picture
    // is built.
    EXPECT_EQ(LockCalls(), (std::vector<std::string>{"UpdateLockStatus 1 0", "UpdateLockStatus 1 0"}));
    static_cast<void>(m_Module->Update(cTime(0u)));
    EXPECT_EQ(LockCalls().size(), 2u) << "once per entry";
}

TEST_F(GameSetup, ComingBackFromTheRulesPageCentresOnTheBoardChosenBefore)
{
    m_Module->MapSelected(2);
    // Pushing and popping the rules page leaves the menu history as it is after a player steps
    // back from it.
    m_Kyv.PushMenuState(ManagerTenuraKyv::kGameSetupRulesMenu);
    static_cast<void>(m_Kyv.PopMenuState(ManagerTenuraKyv::kGameSetupRulesMenu));
    m_Module->InitialMapSetup();
    EXPECT_EQ(Calls("SetActiveMap"), (std::vector<std::string>{"SetActiveMap 2"}));
    // With board 2 in the middle, entry k shows (k - 2 + 2) modulo 3: 0, 1, 2, 0, 1.
    EXPECT_EQ(Carousel(), (std::vector<u32>{0, 1, 2, 0, 1}));
}

TEST_F(GameSetup, TheRulesPageListsTheNamedSetsAndOpensOnAListedOne)
{
    Name(6, "Mine");
    Name(7, "Yours");
    // The loaded game's rules have an index of their own outside the list, so the page cannot open
    // on it and must fall back to set 0.
    Slot().SetRuleSetIdx(cTenuraProfile::kLoadedGameRuleSet);
    EXPECT_TRUE(m_Module->InitialRulesSetup());
    const std::vector<std::string> sets = Calls("SetRulesAsset");
    // Six built-in sets plus the two named above; unnamed custom slots are left out.
    ASSERT_EQ(sets.size(), 8u);
    // Compares the beginning alone, as the description carries on after this key.
    EXPECT_EQ(sets[0].rfind("SetRulesAsset T_TenzClassic T_StandardTenura_UserDesc", 0), 0u) << sets[0];
    EXPECT_EQ(sets[1], "SetRulesAsset T_SpeedDie T_SpeedDie_Desc");
    EXPECT_EQ(sets[5], "SetRulesAsset T_FastDeal T_FastDeal_UserDesc");
    EXPECT_EQ(sets[6], "SetRulesAsset Mine T_Custom");
    EXPECT_EQ(sets[7], "SetRulesAsset Yours T_Custom");
    EXPECT_EQ(Slot().GetRuleSetIdx(), 0);
    EXPECT_EQ(Calls("SetActiveRuleSet"), (std::vector<std::string>{"SetActiveRuleSet 0"}));

    // An index past the listed sets opens on set 0 too; a listed one stays.
    for (const s32 index : {8, 7})
    {
        Slot().SetRuleSetIdx(index);
        m_Module->InitialRulesSetup();
        EXPECT_EQ(Slot().GetRuleSetIdx(), index == 8 ? 0 : 7);
    }
}

TEST_F(GameSetup, DeletingASetMovesTheLaterOnesDownAndFreesTheLast)
{
    Name(6, "A");
    Name(7, "B");
    Name(8, "C");
    // A name in the very last slot shows that the move runs to the end of the custom range, across
    // the unnamed slots between.
    Name(18, "Z");
    m_Module->DeleteRuleSet(7);
    EXPECT_STREQ(Slot().GetRuleSet(6)->mRulesName, "A");
    EXPECT_STREQ(Slot().GetRuleSet(7)->mRulesName, "C");
    EXPECT_STREQ(Slot().GetRuleSet(8)->mRulesName, "");
    EXPECT_STREQ(Slot().GetRuleSet(17)->mRulesName, "Z");
    EXPECT_STREQ(Slot().GetRuleSet(18)->mRulesName, "");
    // The freed slot gets its default creator back, so it is a fresh set and not a second copy of
    // Z.
    EXPECT_STREQ(Slot().GetRuleSet(18)->mCreator, "T_Standard");
    // The choice moves to the set before the deleted one: 7 - 1 = 6.
    EXPECT_EQ(Slot().GetRuleSetIdx(), 6);
    EXPECT_FALSE(m_Module->m_InDeleteRules);

    // Built-in sets stay, and so does everything after a cancel.
    m_Module->DeleteRuleSet(3);
    EXPECT_STREQ(Slot().GetRuleSet(3)->mRulesName, "T_BullMarket");
    // A cancel blocks later deletions and custom rules until a board is chosen, so a late call
    // from a closing page changes nothing.
    EXPECT_TRUE(m_Module->CancelButtonPressed());
    m_Module->DeleteRuleSet(6);
    EXPECT_STREQ(Slot().GetRuleSet(6)->mRulesName, "A");
    EXPECT_FALSE(m_Module->MakeCustomRules(6));
    // Choosing a board again lifts the block.
    m_Module->MapSelected(0);
    // The only custom set deleted: set 5 is chosen, every custom slot free.
    m_Profiles.SetDefaults();
    Name(6, "Only");
    m_Module->DeleteRuleSet(6);
    // 6 - 1 = 5, the last built-in set, so the choice still points at a listed one.
    EXPECT_EQ(Slot().GetRuleSetIdx(), 5);
    for (s32 set = cTenuraProfile::kFirstCustomRuleSet; set <= cTenuraProfile::kLastCustomRuleSet; ++set)
        EXPECT_STREQ(Slot().GetRuleSet(set)->mRulesName, "") << set;
}

TEST_F(GameSetup, ASignInOnTheRulesPageRebuildsItOnceTheMovieHasClosedIt)
{
    const MessageGenericNoData<KilnorMessage::MESSAGE_PLAYER_SIGNIN> signIn;
    EXPECT_TRUE(m_Module->HandleMessage(signIn, 0));
    EXPECT_FALSE(m_Module->m_WaitingToReopenRulesList) << "not on the rules page";
    m_Kyv.PushMenuState(ManagerTenuraKyv::kGameSetupRulesMenu);
    EXPECT_TRUE(m_Module->HandleMessage(signIn, 0));
    EXPECT_TRUE(m_Module->m_WaitingToReopenRulesList);
    EXPECT_EQ(Calls("CloseScreen").size(), 1u);
    // The rebuild waits for this call. The sign-in itself just raises the flag and asks the movie
    // to close.
    m_Module->ScreenIsFinishedClosing();
    EXPECT_FALSE(m_Module->m_WaitingToReopenRulesList);
    EXPECT_EQ(Calls("SignOutReset").size(), 1u);
    // Six means the built-in sets were sent exactly once, since nothing listed them earlier in
    // this test.
    EXPECT_EQ(Calls("SetRulesAsset").size(), 6u);
    EXPECT_EQ(Calls("OpenRulesScreen").size(), 1u);
}

class GameSetupMovie : public UiHostTest::WithUiHost<GameSetup>
{
protected:
    void TearDown() override
    {
        // The screen is unbound from the movie before the host that plays it is stopped.
        UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<GameSetup>::TearDown();
    }
    // Builds the script text of a movie function that takes nothing itself and calls one native
    // with fixed arguments.
    static std::string Function(const char* name, const char* native,
                                std::initializer_list<const char*> arguments)
    {
        return "DefineFunction \"" + std::string(name) + "\" {\n" +
               UiHostTest::CallNative("UIMenuGameSetup", native, arguments) + "}\n";
    }
};

TEST_F(GameSetupMovie, TheChoicesAreStoredAndQueuedAsTheirButtons)
{
    UiHostTest::PlayScriptMovie(
        "setup",
        Function("Board", "MapSelected", {"1"}) + Function("Rules", "ContinueButtonPressed", {"7"}) +
            Function("Cancel", "CancelButtonPressed", {}) + Function("Custom", "MakeCustomRules", {"8"}) +
            Function("Back", "MapSetupCancelled", {}),
        &Mirel::UI::UIMenuGameSetup::RegisterExtension);
    UIScreenManager::BindScreenMovie(kScreen, "_level0");
    // Calls a movie function and returns the button it queued. Emptying the queue each time keeps
    // one step's press out of the next; kButtonTotal means nothing was queued.
    const auto run = [this](const char* function)
    {
        UIScreenManager::CallKyvFunctionNoArg(kScreen, function);
        return m_Kyv.GetLastButtonPressAndClearQueue();
    };
    EXPECT_EQ(run("Board"), Tenz::MENUGAMESETUP_MAP_CONTINUE_PRESSED);
    EXPECT_EQ(m_Launcher.GetSelectedBoard(), 1u);
    EXPECT_EQ(run("Rules"), Tenz::MENUGAMESETUP_CONTINUE_PRESSED);
    // Set 7 has no name in this profile and is stored all the same: the choice is checked by index
    // range, not against the names.
    EXPECT_EQ(Slot().GetRuleSetIdx(), 7);
    EXPECT_EQ(run("Back"), Tenz::MENUGAMESETUP_MAP_CANCEL_PRESSED);
    // A cancel while a deletion runs queues nothing.
    m_Module->m_InDeleteRules = true;
    EXPECT_EQ(run("Cancel"), ManagerTenuraKyv::kButtonTotal);
    m_Module->m_InDeleteRules = false;
    EXPECT_EQ(run("Cancel"), Tenz::MENUGAMESETUP_CANCEL_PRESSED);
    EXPECT_EQ(run("Custom"), ManagerTenuraKyv::kButtonTotal) << "blocked by the cancel";
    EXPECT_EQ(Slot().GetRuleSetIdx(), 7);
    EXPECT_EQ(run("Board"), Tenz::MENUGAMESETUP_MAP_CONTINUE_PRESSED);
    EXPECT_EQ(run("Custom"), Tenz::MENUGAMESETUP_CUSTOMBUTTON);
    EXPECT_EQ(Slot().GetRuleSetIdx(), 8);
    // A set the menu never lists is not stored.
    for (const s32 index : {-1, 19, 1000})
    {
        m_Module->ContinueButtonPressed(index);
        EXPECT_EQ(Slot().GetRuleSetIdx(), 8) << index;
    }
}

} // namespace
