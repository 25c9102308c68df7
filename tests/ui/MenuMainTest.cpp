// The main menu and the menu background: the module's life on the UI
// manager, and the choices a small movie reports through the natives, each
// queued as its button with its list position remembered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraKyv.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleMenuMain.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;

// Gives the main menu's module the entity and blueprint it needs, so a test can create it and let
// it go as one object; the module is declared last and therefore destroyed first. The tests follow
// a choice from a movie function through a native into the menu manager, where it becomes a queued
// button and, if the native got exactly one argument, a remembered position in list 0 or 1. A menu
// manager must exist before a choice is made, as both results are read from it. The last test
// covers the closing and sound natives, which the main menu and the background have in common in
// part.
struct MainMenu
{
    BlueprintModuleMenuMain blueprint;
    Entity entity{SmallString("MenuMain", SmallString::STRING_STATIC), 0, nullptr, 0};
    std::unique_ptr<ModuleBase> module{blueprint.InstantiateModule(entity)};
};

TEST(MenuMain, TheModuleSleepsThirtyFramesAndGoingForgetsTheListPositions)
{
    ManagerTenuraKyv kyv;
    // Held by pointer so that the test can destroy the menu while the manager is still there to be
    // asked about its positions.
    auto menu = std::make_unique<MainMenu>();
    EXPECT_EQ(ModuleMenuMain::GetModule(), menu->module.get());
    EXPECT_EQ(menu->module->Update(cTime(0u)), 30);
    // A value the module has no reason to write, so finding 7 afterwards shows that the refused
    // read left it alone.
    s32 value = 7;
    EXPECT_FALSE(menu->module->GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleMenuMainGet")),
                                                    0, value));
    EXPECT_FALSE(
        menu->module->SetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleMenuMainSet")), 0, 1));
    EXPECT_EQ(value, 7);

    kyv.SetLastButtonIndex(0, 4);
    kyv.SetLastButtonIndex(1, 2);
    // There are two lists, 0 and 1. An index past them is ignored when storing and reads as 0.
    kyv.SetLastButtonIndex(2, 9); // no such entry
    EXPECT_EQ(kyv.GetLastButtonIndex(2), 0u);
    // Destroying the module clears both positions, so the next main menu starts at the top of its
    // lists.
    menu.reset();
    EXPECT_EQ(ModuleMenuMain::GetModule(), nullptr);
    EXPECT_EQ(kyv.GetLastButtonIndex(0), 0u);
    EXPECT_EQ(kyv.GetLastButtonIndex(1), 0u);
}

class MenuMainMovie : public UiHostTest::WithUiHost<::testing::Test>
{
protected:
    void TearDown() override
    {
        // Both screens are unbound whether or not the test bound them, before the host stops.
        UIScreenManager::BindScreenMovie(ModuleMenuMain::kScreenId, nullptr);
        UIScreenManager::BindScreenMovie(Mirel::UI::UIMenuBackground::kScreenId, nullptr);
        WithUiHost<::testing::Test>::TearDown();
    }
    // A movie whose function "Pick" calls the main menu's native with the
    // arguments (assembler items).
    static void Play(const char* native, std::initializer_list<const char*> arguments)
    {
        UiHostTest::PlayScriptMovie("menu-main",
                                    "DefineFunction \"Pick\" {\n" +
                                        UiHostTest::CallNative("UIMenuMain", native, arguments) + "}\n",
                                    &Mirel::UI::UIMenuMain::RegisterExtension);
        UIScreenManager::BindScreenMovie(ModuleMenuMain::kScreenId, "_level0");
    }
    static void Pick() { UIScreenManager::CallKyvFunctionNoArg(ModuleMenuMain::kScreenId, "Pick"); }
};

TEST_F(MenuMainMovie, EachChoiceQueuesItsButtonAndWithOneArgumentRemembersItsPosition)
{
    struct Case
    {
        const char* native;
        u32 list;
        s32 button; // NO_BUTTON_ON_STACK: none queued
    };
    const Case cases[] = {
        {"BonusSelected", 0, Tenz::MENUMAIN_BONUS_BUTTON},
        {"StoreSelected", 0, Tenz::MENUMAIN_STORE_BUTTON},
        {"PlaySelected", 0, Tenz::MENUMAIN_PLAY_BUTTON},
        {"OnlineSelected", 0, Tenz::MENUMAIN_ONLINE_SELECTED_BUTTON},
        {"OptionsSelected", 0, Tenz::MENUMAIN_OPTIONS_BUTTON},
        {"SaveGameSelected", 0, Tenz::MENUMAIN_SAVEGAME_BUTTON},
        {"CreateOnlineGame", 0, Tenz::MENUMAIN_CREATE_ONLINE_BUTTON},
        {"ProfileSelected", 0, Tenz::MENUMAIN_PROFILE_SELECTED_BUTTON},
        {"JoinRankedStandardGame", 1, Tenz::MENUMAIN_JOIN_RANKED_BUTTON},
        {"JoinRankedShortGame", 1, Tenz::MENUMAIN_JOIN_RANKED_SHORT_BUTTON},
        {"JoinRankedSpeedDieGame", 1, Tenz::MENUMAIN_JOIN_RANKED_SPEED_DIE_BUTTON},
        {"JoinRankedFastDealGame", 1, Tenz::MENUMAIN_JOIN_RANKED_FAST_DEAL_BUTTON},
        {"JoinRankedBullMarketGame", 1, Tenz::MENUMAIN_JOIN_RANKED_BULL_MARKET_BUTTON},
        {"SubMenuBackPressed", 1, Tenz::MENUMAIN_ONLINE_BACK_BUTTON},
        {"Quickmatch", 1, Tenz::MENUMAIN_QUICKMATCH_BUTTON},
        {"CreateCasualGame", 1, Tenz::MENUMAIN_CREATE_CASUAL_BUTTON},
        {"JoinCasualGame", 1, Tenz::MENUMAIN_JOIN_CASUAL_BUTTON},
        {"CreateRankedGame", 1, Tenz::MENUMAIN_CREATE_RANKED_BUTTON},
        {"JoinRankedGame", 1, Tenz::MENUMAIN_JOIN_RANKED_BUTTON},
        {"LeaderboardsSelected", 1, Tenz::MENUMAIN_LEADERBOARD_SELECTED_BUTTON},
        {"JoinLiveParty", 1, Tenz::MENUMAIN_JOIN_LIVE_PARTY},
        {"ViewFriendInvites", 1, Tenz::NO_BUTTON_ON_STACK},
    };
    // One manager serves the whole table, so each case has to leave an empty queue and zeroed
    // positions behind.
    ManagerTenuraKyv kyv;
    MainMenu menu;
    for (const Case& c : cases)
    {
        // One argument: the position is stored.
        Play(c.native, {"5"});
        Pick();
        EXPECT_EQ(kyv.GetLastButtonIndex(c.list), 5u) << c.native;
        // 1 - list is the other list: a position stored for list 0 must not show up in list 1, nor
        // the reverse.
        EXPECT_EQ(kyv.GetLastButtonIndex(1 - c.list), 0u) << c.native;
        // The table writes "nothing queued" as NO_BUTTON_ON_STACK, but reading an empty queue
        // gives kButtonTotal, so the expected value is translated. ViewFriendInvites is such a
        // case: it stores its position and queues no button.
        const s32 none = ManagerTenuraKyv::kButtonTotal;
        EXPECT_EQ(kyv.GetLastButtonPressAndClearQueue(),
                  c.button == Tenz::NO_BUTTON_ON_STACK ? none : c.button)
            << c.native;
        // None or two: the button is queued, the position stays.
        for (std::initializer_list<const char*> arguments :
             {std::initializer_list<const char*>{}, std::initializer_list<const char*>{"2", "3"}})
        {
            // A fresh host for each movie, so Pick cannot reach the function of the one loaded
            // before.
            Mirel::Kyv::KyvUiHost::Stop();
            UiHostTest::Start();
            Play(c.native, arguments);
            Pick();
            // Still the 5 from the first round: neither 2 nor 3 was taken as a position, because
            // one argument alone counts as one.
            EXPECT_EQ(kyv.GetLastButtonIndex(c.list), 5u) << c.native << " " << arguments.size();
            EXPECT_EQ(kyv.GetLastButtonPressAndClearQueue(),
                      c.button == Tenz::NO_BUTTON_ON_STACK ? none : c.button)
                << c.native << " " << arguments.size();
        }
        // Without this the next case on the other list would find 5 where it expects 0.
        kyv.SetLastButtonIndex(c.list, 0);
        Mirel::Kyv::KyvUiHost::Stop();
        UiHostTest::Start();
    }
}

TEST_F(MenuMainMovie, ChoicesQueueBehindPressesNotYetRead)
{
    ManagerTenuraKyv kyv;
    Play("PlaySelected", {"0"});
    // An unread press is already waiting when the movie reports its own.
    EXPECT_TRUE(kyv.SetLastButtonPressed(Tenz::MENUMAIN_STORE_BUTTON));
    Pick();
    Pick();
    // The newest press is returned, Play, even though Store was queued first and not read.
    EXPECT_EQ(kyv.GetLastButtonPressed(), Tenz::MENUMAIN_PLAY_BUTTON);
    EXPECT_TRUE(kyv.IsLastButtonPressClearQueue(Tenz::MENUMAIN_PLAY_BUTTON));
}

TEST_F(MenuMainMovie, BothMoviesReportTheirCloseAndPlaySounds)
{
    SceneLogTest::Recorder log{false};
    ManagerTenuraKyv kyv;
    // Both screens are marked open first, so that the closed state found below can come from
    // nothing but the movie's reports.
    ASSERT_TRUE(kyv.SetUiScreenStateOpen(ModuleMenuMain::kScreenId));
    ASSERT_TRUE(kyv.SetUiScreenStateOpen(Mirel::UI::UIMenuBackground::kScreenId));
    // One movie calls the natives of both objects. The object named in the call decides which
    // screen is reported closed, so binding the main menu's screen is enough to start it.
    UiHostTest::PlayScriptMovie("menus",
                                "DefineFunction \"Close\" {\n" +
                                    UiHostTest::CallNative("UIMenuMain", "ScreenIsClosed") +
                                    UiHostTest::CallNative("UIMenuBackground", "ScreenIsClosed") +
                                    UiHostTest::CallNative("UIMenuBackground", "PlaySound", {"6"}) + "}\n",
                                [] {
                                    // Both sets of natives must be registered for the movie to
                                    // run; a failure of the first already fails the whole step.
                                    return Mirel::UI::UIMenuMain::RegisterExtension() &&
                                           Mirel::UI::UIMenuBackground::RegisterExtension();
                                });
    UIScreenManager::BindScreenMovie(ModuleMenuMain::kScreenId, "_level0");
    UIScreenManager::CallKyvFunctionNoArg(ModuleMenuMain::kScreenId, "Close");
    EXPECT_TRUE(kyv.HasUiScreenClosed(ModuleMenuMain::kScreenId));
    EXPECT_TRUE(kyv.HasUiScreenClosed(Mirel::UI::UIMenuBackground::kScreenId));
    // The sound's line may stand anywhere in the log among the screens' other lines, so the loop
    // searches for it instead of comparing the whole log.
    bool sound = false;
    for (const std::string& line : log.lines)
        sound = sound || line == "ui sound 6";
    EXPECT_TRUE(sound);
}

} // namespace
