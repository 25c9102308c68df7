// The UI manager's front-end services: the menu background's title from the
// menu stack, loading and unloading screens by id through the screen entity's
// streaming modules (the strap reminder's by the console's language), and the
// dummy reads that keep the disc drive spinning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "foundation/loop/Clocks.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/state/TenuraProfileHooks.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/filesys/ArchiveTestDisc.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/EmoticonScreens.h"
#include "tests/ui/ScreenCalls.h"
#include "text/Locale.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/UIScreenManager.h"

using namespace Entities;
using Mirel::UI::UIScreenManager;

namespace
{

// Menu titles by text id while a test runs; state 24 has none.
class MenuTitles
{
public:
    MenuTitles()
    {
        UIScreenManager::InstallScreenCalls();
        m_Saved = TenuraProfileHooks().m_GetString;
        TenuraProfileHooks().m_GetString = [](const char* id) -> const char16_t*
        {
            static const std::map<std::string, const char16_t*> kTexts = {
                {"T_MenuStateInitialMainMenu", u"Main"},
                {"T_MenuStateGameSetupMenu", u"Setup"},
                {"T_MenuStateHouseRulesMenu", u"Rules"},
                {"T_MenuStateOptionsMenu", u"Opci\u00F3n"},
            };
            const auto it = kTexts.find(id);
            return it != kTexts.end() ? it->second : nullptr;
        };
    }
    ~MenuTitles() { TenuraProfileHooks().m_GetString = m_Saved; }

private:
    decltype(TenuraProfileHooks().m_GetString) m_Saved;
};

std::vector<std::string> Titles(const std::vector<std::string>& lines)
{
    return UiTest::ScreenCalls(lines, ManagerTenuraKyv::kMenuBackgroundScreen, "SetNewTitle");
}

TEST(UiManagerMenuTitle, TheTitleShowsThePathTopFirstInYellow)
{
    MenuTitles titles;
    SceneLogTest::Recorder log{false};
    ManagerTenuraKyv manager;
    manager.PushMenuState(0);
    manager.PushMenuState(3);
    manager.PushMenuState(3);  // the same top: only the title again
    manager.PushMenuState(24); // no title text: left out of the path
    manager.PushMenuState(14);
    EXPECT_EQ(manager.GetMenuStackSize(), 4u);
    EXPECT_EQ(Titles(log.lines),
              (std::vector<std::string>{
                  "SetNewTitle \\CFFFF00Main\\S",
                  "SetNewTitle \\CFFFF00Setup\\S\\[MENU_SEPARATOR]Main",
                  "SetNewTitle \\CFFFF00Setup\\S\\[MENU_SEPARATOR]Main",
                  "SetNewTitle \\CFFFF00Setup\\S\\[MENU_SEPARATOR]Main",
                  "SetNewTitle \\CFFFF00Opci\\X00f3n\\S\\[MENU_SEPARATOR]Setup\\[MENU_SEPARATOR]Main",
              }));

    // Pops refresh it, down to an empty title; the in-game states and a
    // clear send nothing.
    log.lines.clear();
    manager.PushMenuState(6);
    EXPECT_EQ(manager.PopMenuState(17), ManagerTenuraKyv::kNoMenuState);
    EXPECT_EQ(manager.PopMenuState(14), 14);
    manager.ClearMenuStackStack();
    EXPECT_EQ(manager.PopMenuState(0), ManagerTenuraKyv::kNoMenuState);
    EXPECT_EQ(Titles(log.lines), (std::vector<std::string>{
                                     "SetNewTitle \\CFFFF00Setup\\S\\[MENU_SEPARATOR]Main", "SetNewTitle "}));
}

TEST(UiManagerMenuTitle, InGameStatesAndStatesPastTheListHaveNoTitle)
{
    EXPECT_STREQ(ManagerTenuraKyv::GetMenuStateTitleId(10), "T_MenuStateCreateGameMenu");
    EXPECT_STREQ(ManagerTenuraKyv::GetMenuStateTitleId(28), "T_MenuStateEnterRulesetName");
    for (s32 state : {6, 17, 29, -1})
        EXPECT_EQ(ManagerTenuraKyv::GetMenuStateTitleId(state), nullptr) << state;
}

// The front end's screen entity: its streaming modules for screens 13 and 22.
class UiManagerScreenEvents : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        auto blueprint = std::make_unique<Blueprint>(SmallString("Screens", SmallString::STRING_STATIC));
        for (u32 screen : {13u, 22u})
        {
            auto* module = new BlueprintModuleKYVScreen;
            module->m_ScreenID = screen;
            blueprint->AddBlueprintModule(module);
        }
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Screens", "FrontEnd"), 0xFFFFFFFFu);
        Step();
    }
    void TearDown() override
    {
        for (KyvEventPolicy& policy : KyvEventPolicyManager::It()->m_KyvPolicies)
            policy.Enable(false);
        World::TearDown();
    }
    static ModuleKYVScreen* Screen(s32 id)
    {
        return static_cast<ModuleKYVScreen*>(ManagerTenuraKyv::FindFirstModuleKYVScreen(id));
    }
};

TEST_F(UiManagerScreenEvents, ScreensAreFoundByIdAndStreamedInAndOut)
{
    ASSERT_NE(Screen(13), nullptr);
    ASSERT_NE(Screen(22), nullptr);
    EXPECT_EQ(Screen(22)->GetScreen(), 22u);
    for (s32 id : {0, 14, -1, 56})
    {
        EXPECT_EQ(Screen(id), nullptr) << id;
        EXPECT_FALSE(ManagerTenuraKyv::LoadKyvScreenEvent(id)) << id;
        EXPECT_FALSE(ManagerTenuraKyv::UnloadKyvScreenEvent(id)) << id;
        EXPECT_FALSE(ManagerTenuraKyv::IsKyvScreenEventLoaded(id)) << id;
        EXPECT_FALSE(ManagerTenuraKyv::IsKyvScreenEventUnloaded(id)) << id;
    }

    // The entity's start asked for both; unloading closes over three
    // updates, then a load asks again.
    EXPECT_EQ(Screen(22)->m_State, KYVSTREAM_STATE_LOADED);
    EXPECT_TRUE(ManagerTenuraKyv::UnloadKyvScreenEvent(22));
    EXPECT_EQ(Screen(22)->m_State, KYVSTREAM_STATE_START_WAIT_TO_CLOSE);
    EXPECT_EQ(Screen(13)->m_State, KYVSTREAM_STATE_LOADED) << "only the screen named";
    for (int update = 0; update < 3; ++update)
        static_cast<void>(Screen(22)->Update(cTime(0u)));
    EXPECT_TRUE(ManagerTenuraKyv::IsKyvScreenEventUnloaded(22));
    EXPECT_FALSE(KyvEventPolicyManager::It()->GetPolicy(22)->IsEnabled());
    EXPECT_TRUE(ManagerTenuraKyv::LoadKyvScreenEvent(22));
    EXPECT_EQ(Screen(22)->m_State, KYVSTREAM_STATE_LOADED);
    EXPECT_TRUE(KyvEventPolicyManager::It()->GetPolicy(22)->IsEnabled()) << "the movie's stream is asked for";
    EXPECT_FALSE(ManagerTenuraKyv::IsKyvScreenEventLoaded(22)) << "asked for, not shown yet";
    EXPECT_FALSE(ManagerTenuraKyv::IsKyvScreenEventUnloaded(22));
}

TEST_F(UiManagerScreenEvents, TheStrapReminderFollowsTheConsolesLanguage)
{
    UIScreenManager::InstallScreenCalls();
    const char* old = std::getenv("TENURA_LANGUAGE");
    const std::string saved = old != nullptr ? old : "";
    const struct
    {
        const char* language;
        s32 screen;
    } cases[] = {{"german", 49},  {"french", 52}, {"spanish", 51},
                 {"italian", 53}, {"dutch", 54},  {"english", 48}};
    for (const auto& c : cases)
    {
        setenv("TENURA_LANGUAGE", c.language, 1);
        EXPECT_EQ(UIScreenManager::GetStrapID(), c.screen) << c.language << " (no European product region)";
        EXPECT_EQ(ManagerTenuraKyv::GetStrapScreen(), c.screen) << c.language;
    }
    {
        // A European product region changes the screen of the other languages only.
        KESTRA::Modules::Locale locale;
        std::strcpy(locale.m_SKU.sSKUKey, "CONSOLE_EU");
        for (const auto& [language, screen] : {std::pair{"english", 50}, {"german", 49}})
        {
            setenv("TENURA_LANGUAGE", language, 1);
            EXPECT_EQ(UIScreenManager::GetStrapID(), screen) << language << " (European product region)";
        }
        std::strcpy(locale.m_SKU.sSKUKey, "CONSOLE_US");
        EXPECT_EQ(UIScreenManager::GetStrapID(), 49);
        setenv("TENURA_LANGUAGE", "english", 1);
        EXPECT_EQ(UIScreenManager::GetStrapID(), 48);
    }
    // No strap screen on this entity: the strap events find nothing.
    EXPECT_FALSE(ManagerTenuraKyv::LoadKyvStrapScreenEvent());
    EXPECT_FALSE(ManagerTenuraKyv::IsKyvStrapScreenEventUnloaded());
    if (old != nullptr)
        setenv("TENURA_LANGUAGE", saved.c_str(), 1);
    else
        unsetenv("TENURA_LANGUAGE");
}

// The reads over a test disc; each step waits for the operation in flight
// before the manager's update, so the sequence does not depend on speed.
class KeepDiscActive : public ::testing::Test
{
protected:
    struct Trace
    {
        std::vector<ManagerTenuraKyv::KeepDiscActiveState> states;
        std::vector<u32> readOffsets;
    };
    // Runs until inactive (at most limit updates), now advancing by stepMs.
    Trace Run(u32 stepMs, u32 limit = 64)
    {
        Trace trace;
        for (u32 i = 0;
             i < limit && manager.GetKeepDiscActiveState() != ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE;
             ++i)
        {
            if (const s32 op = manager.GetKeepDiscActiveOperation(); op != 0)
                static_cast<void>(FILESYS_waitop(op));
            const u32 before = manager.GetKeepDiscActiveOffset();
            const bool reading =
                manager.GetKeepDiscActiveState() == ManagerTenuraKyv::KEEPDISCACTIVESTATE_READING &&
                manager.GetKeepDiscActiveOperation() == 0;
            manager.UpdateKeepDiscActive(now);
            if (reading && manager.GetKeepDiscActiveOffset() != before)
                trace.readOffsets.push_back(before);
            if (trace.states.empty() || trace.states.back() != manager.GetKeepDiscActiveState())
                trace.states.push_back(manager.GetKeepDiscActiveState());
            now += cTime::FromMs(stepMs);
        }
        return trace;
    }

    TestDisc disc;
    VoqStack files{false};
    ManagerTenuraKyv manager;
    cTime now = cTime::FromMs(1000);
};

using State = ManagerTenuraKyv::KeepDiscActiveState;

TEST_F(KeepDiscActive, WithoutADurationEvery512KiBIsReadToTheEndThenTheFileCloses)
{
    disc.Write("data2.big", {1, 2, 3});
    disc.Resize("data2.big", 0x200000);
    manager.StartKeepDiscActive(0);
    EXPECT_EQ(manager.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_OPENING);
    manager.StartKeepDiscActive(5000); // ignored while active
    const Trace trace = Run(40);
    EXPECT_EQ(trace.readOffsets, (std::vector<u32>{0, 0x80000, 0x100000, 0x180000}));
    EXPECT_EQ(trace.states, (std::vector<State>{ManagerTenuraKyv::KEEPDISCACTIVESTATE_GETTINGSIZE,
                                                ManagerTenuraKyv::KEEPDISCACTIVESTATE_READING,
                                                ManagerTenuraKyv::KEEPDISCACTIVESTATE_CLOSING,
                                                ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE}));
    EXPECT_EQ(manager.GetKeepDiscActiveOperation(), 0);
}

TEST_F(KeepDiscActive, ADurationEndsTheReadsOnceItHasPassed)
{
    disc.Write("data2.big", {});
    disc.Resize("data2.big", 0x2000000);
    manager.StartKeepDiscActive(1000);
    // A step every 300 ms: the open finishes (the clock starts), the size,
    // a read 600 ms in, its acknowledgement; 1200 ms in the time is up.
    const Trace trace = Run(300);
    EXPECT_EQ(manager.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE);
    EXPECT_EQ(trace.readOffsets, (std::vector<u32>{0}));
}

TEST_F(KeepDiscActive, AMissingFileEndsQuietlyAndAStartAgainWorks)
{
    manager.StartKeepDiscActive(0);
    const Trace trace = Run(40);
    EXPECT_EQ(trace.states, (std::vector<State>{ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE}));
    EXPECT_TRUE(trace.readOffsets.empty());

    disc.Write("data2.big", std::vector<u8>(16));
    manager.StartKeepDiscActive(0);
    EXPECT_EQ(manager.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_OPENING);
    EXPECT_TRUE(Run(40).readOffsets.empty()) << "a file shorter than one read is not read";
    EXPECT_EQ(manager.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE);
}

TEST_F(KeepDiscActive, EndingWhileAnOperationIsPendingClosesAfterIt)
{
    disc.Write("data2.big", {});
    disc.Resize("data2.big", 0x200000);
    // Ended while the open is still in flight: the file it opens is closed.
    manager.StartKeepDiscActive(0);
    manager.EndKeepDiscActive();
    EXPECT_EQ(manager.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_STARTINGCLOSE);
    Trace trace = Run(40);
    EXPECT_TRUE(trace.readOffsets.empty());
    EXPECT_EQ(trace.states, (std::vector<State>{ManagerTenuraKyv::KEEPDISCACTIVESTATE_CLOSING,
                                                ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE}));

    // Ended during a read: the read finishes, then the close.
    manager.StartKeepDiscActive(0);
    for (u32 i = 0; i < 8 && manager.GetKeepDiscActiveOffset() == 0; ++i)
    {
        if (const s32 op = manager.GetKeepDiscActiveOperation(); op != 0)
            static_cast<void>(FILESYS_waitop(op));
        manager.UpdateKeepDiscActive(now);
    }
    ASSERT_NE(manager.GetKeepDiscActiveOperation(), 0) << "a read in flight";
    manager.EndKeepDiscActive();
    manager.EndKeepDiscActive();
    EXPECT_EQ(manager.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_STARTINGCLOSE);
    trace = Run(40);
    EXPECT_EQ(trace.states, (std::vector<State>{ManagerTenuraKyv::KEEPDISCACTIVESTATE_CLOSING,
                                                ManagerTenuraKyv::KEEPDISCACTIVESTATE_INACTIVE}));
    EXPECT_EQ(trace.readOffsets.size(), 0u);
}

} // namespace

TEST_F(KeepDiscActive, AManagerDestroyedMidwayLeavesNoFileOpenAndNoReadInFlight)
{
    disc.Write("data2.big", {});
    disc.Resize("data2.big", 0x2000000);
    // More times than there are file records: each left-over file would hold one.
    for (u32 round = 0; round < 12; ++round)
    {
        auto other = std::make_unique<ManagerTenuraKyv>();
        other->StartKeepDiscActive(0);
        // Odd rounds stop with the open in flight, even ones with a read.
        for (u32 i = 0; round % 2 == 0 && i < 8 && other->GetKeepDiscActiveOffset() == 0; ++i)
        {
            if (const s32 op = other->GetKeepDiscActiveOperation(); op != 0)
                static_cast<void>(FILESYS_waitop(op));
            other->UpdateKeepDiscActive(now);
        }
        other.reset();
    }
    EXPECT_FALSE(FILESYS_busy());
    const int file = FILESYS_opensync("data2.big", 0, 100);
    ASSERT_NE(file, 0) << "a file record is still held";
    EXPECT_TRUE(FILESYS_closesync(file, 100));
}

// The emoticons the screens raise reach the display as the UI manager lets
// them: a picked one always, a screen's one only more than four seconds after
// the player's last (the manager's start counts as one).
TEST(UiManagerEmoticons, AScreensEmoticonShowsAtMostEveryFourSecondsAPlayerAPickedOneAlways)
{
    UiTest::EmoticonScreens screens;
    ManagerTenuraKyv kyv;
    const cTime start = KESTRA::Clocks::GetActiveGameClock();
    const auto at = [&](u32 ms) { return start + cTime::FromMs(ms); };
    const struct
    {
        s32 player;
        s32 kind;
        u32 ms;
        bool shown;
    } cases[] = {
        {0, TENURA_HUD_EMOTICON_TYPE_PAUSE, 1000, false}, // within four seconds of the start
        {0, TENURA_HUD_EMOTICON_TYPE_HAPPY, 1000, true},  // a picked one: always, and it stamps
        {0, TENURA_HUD_EMOTICON_TYPE_HAPPY, 1001, true},
        {0, TENURA_HUD_EMOTICON_TYPE_PAUSE, 5001, false}, // exactly four seconds after the last
        {0, TENURA_HUD_EMOTICON_TYPE_PAUSE, 5002, true},
        {0, TENURA_HUD_EMOTICON_TYPE_PAUSE, 6000, false}, // twice within four seconds
        {1, TENURA_HUD_EMOTICON_TYPE_TRADE, 6000, true},  // each player has their own time
        {1, TENURA_HUD_EMOTICON_TYPE_TRADE, 500, true},   // the clock went back
        {4, TENURA_HUD_EMOTICON_TYPE_HAPPY, 9000, false}, // no such player
        {-1, TENURA_HUD_EMOTICON_TYPE_MAP_PREVIEW, 9000, false},
    };
    for (const auto& c : cases)
    {
        screens.shown.clear();
        kyv.UpdateEmoticonStatus(c.player, c.kind, at(c.ms));
        const std::vector<std::string> expected = {std::to_string(c.player) + ":" + std::to_string(c.kind)};
        EXPECT_EQ(screens.shown, c.shown ? expected : std::vector<std::string>{})
            << c.player << " " << c.kind << " at " << c.ms;
    }
}
