// A seeded table game of two scripted people on the game's message box and the
// UI trigger entity the table's world creates: every choice the box shows
// reaches the menu popup through the trigger entity and its seat presses one of
// the popup's buttons in the same frame; every other popup stays up until the
// viewer presses its first button at the next frame. After the game the
// players' name texts, the accounts' data and trade records are gone and the
// fade was asked. Every wait of the scene's events falls in an action's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/world/ManagerTenuraAccount.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "text/StringManager.h"
#include "tools/TableGame.h"
#include "ui/KyvScreenModules.h"

namespace
{

struct Line
{
    unsigned frame = 0;
    std::string text; // after "scene "
};

// The scene lines of a trace ("FRAME scene TEXT").
std::vector<Line> SceneLines(const std::string& path)
{
    std::vector<Line> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find(" scene ");
        if (at == std::string::npos || at == 0)
            continue;
        lines.push_back({static_cast<unsigned>(std::stoul(line.substr(0, at))), line.substr(at + 7)});
    }
    return lines;
}

// The menu popup's movie is given a popup's data as it opens.
constexpr char kOpen[] = "kyv 4 SetPopupData ";

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

TEST(TableTrigger, APeoplesGameAnswersEveryChoiceThroughTheTriggerEntity)
{
    TableSim::TableServices services;
    TableSim::GameOptions options;
    options.seed = 3;
    options.seats = {"human", "human"};
    options.maxTurns = 40;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("table-trigger-" + std::to_string(::getpid()) + ".trace"))
            .string();
    TableSim::GameTrace trace;
    ASSERT_TRUE(trace.Open(path));
    const u32 fades = FE::gFadeScreen.GetFadeCount();
    TableSim::GameResult result;
    ASSERT_TRUE(TableSim::PlayGame(options, 0, trace, result));
    ASSERT_TRUE(trace.Close());
    const std::vector<Line> lines = SceneLines(path);
    std::remove(path.c_str());

    u32 choices = 0;
    u32 viewed = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const bool choice = StartsWith(lines[i].text, "msgbox choice-popup ");
        if (!choice && !StartsWith(lines[i].text, kOpen))
            continue;
        const std::string at = std::to_string(lines[i].frame) + ": " + lines[i].text;
        size_t open = i;
        if (choice)
        {
            // The choice is the next popup the menu popup opens, in its frame.
            while (open < lines.size() && !StartsWith(lines[open].text, kOpen))
                ++open;
            ASSERT_LT(open, lines.size()) << at;
            EXPECT_EQ(lines[open].frame, lines[i].frame) << at;
        }
        size_t press = open + 1;
        while (press < lines.size() && !StartsWith(lines[press].text, "menu-popup button "))
            ++press;
        ASSERT_LT(press, lines.size()) << at;
        const int buttons = std::stoi(lines[open].text.substr(sizeof kOpen - 1));
        const int pressed = std::stoi(lines[press].text.substr(18));
        EXPECT_LT(pressed, buttons) << at;
        if (choice)
        {
            EXPECT_EQ(lines[press].frame, lines[open].frame) << at << ": its seat answers at once";
            ++choices;
        }
        else
        {
            EXPECT_EQ(pressed, 0) << at;
            EXPECT_EQ(lines[press].frame, lines[open].frame + 1) << at << ": the viewer's press";
            ++viewed;
        }
        i = choice ? open : i;
    }
    EXPECT_GT(choices, 0u);
    EXPECT_GT(viewed, 0u);

    // Every wait the scene raises falls in the Deinit of an action: its own,
    // or the token move's, whose end lowers whatever wait is up. A wait is
    // lowered at once, in its frame, only where no action runs for it.
    std::vector<int> endedBy(32, 0);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int event = -1;
        if (std::sscanf(lines[i].text.c_str(), "scene wait event %d", &event) != 1)
            continue;
        const std::string at = std::to_string(lines[i].frame) + ": " + lines[i].text;
        size_t fall = i + 1;
        while (fall < lines.size() && !StartsWith(lines[fall].text, "scene wait "))
            ++fall;
        ASSERT_LT(fall, lines.size()) << at << ": never lowered";
        int lowered = -1;
        int ending = -1;
        if (std::sscanf(lines[fall].text.c_str(),
                        "scene wait lowered event %d by the end of event %d's action", &lowered,
                        &ending) == 2)
        {
            EXPECT_EQ(lowered, event) << at;
            EXPECT_TRUE(ending == event || ending == 21) << at << ": lowered by event " << ending;
            ++endedBy[static_cast<size_t>(ending)];
            continue;
        }
        ASSERT_EQ(std::sscanf(lines[fall].text.c_str(), "scene wait lowered event %d at once", &lowered), 1)
            << at << ": then " << lines[fall].text;
        EXPECT_EQ(lowered, event) << at;
        EXPECT_EQ(lines[fall].frame, lines[i].frame) << at;
        const bool noAction = event == 0 || event == 18 || event == 25 || event == 27 || event == 28;
        const bool refused = std::any_of(
            lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(fall),
            [event](const Line& l)
            { return l.text == "scene action refused event " + std::to_string(event); });
        EXPECT_TRUE(noAction || refused) << at << ": an action's wait lowered at once";
    }
    // Each turn's tile processing begins and ends through its actions.
    EXPECT_GT(endedBy[19], 0);
    EXPECT_GT(endedBy[20], 0);
    const Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule();
    ASSERT_NE(popup, nullptr) << "the table's world made no menu popup";
    EXPECT_FALSE(popup->IsActive());

    // The game's tear-down.
    EXPECT_EQ(StringManager::Manager::GetMe()->GetDynamicString("T_Player1"), nullptr);
    const Entities::ManagerTenuraAccount* accounts = Entities::ManagerTenuraAccount::GetSingleton();
    ASSERT_NE(accounts, nullptr);
    EXPECT_FALSE(accounts->mAccountsData.mbTradingMode);
    EXPECT_EQ(accounts->mAccountsData.mTradingPlayerID, -1);
    EXPECT_EQ(accounts->mAccountsData.mPropertyList.m_PropertyList, 0u);
    EXPECT_EQ(accounts->mTradeData.mFromPlayerID, -1);
    EXPECT_EQ(accounts->mTradeDataAsReceived.mFromPlayerID, -1);
    EXPECT_GT(FE::gFadeScreen.GetFadeCount(), fades);
}

} // namespace
