// The UI's natives as the flow scripts call them: the menu stack and the main
// menu's state, the popups and the screens they launch (only while an entity
// of the screen's kind is in the level), the online screens opened through
// their flow natives, the screen states, the home-button menu's two switches,
// the pointer, the dimming and the controllers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/KilnorMessage.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumber.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/KyvOnlineMessages.h"
#include "game/natives/GameNatives.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "platform/vi/VI.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"
#include "tests/ui/ScreenCalls.h"
#include "text/Locale.h"
#include "text/StringManager.h"
#include "text/StringTableDataManager.h"
#include "tools/writers/LocaleWriter.h"
#include "tools/writers/StringTableWriter.h"
#include "ui/KyvManager.h"
#include "ui/KyvScreenModules.h"
#include "ui/KyvSystem.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/ModuleMenuMain.h"
#include "ui/ModuleOnlineLobby.h"
#include "ui/ModuleTestOnline.h"
#include "ui/UIScreenManager.h"

namespace ActionTest
{
namespace
{

namespace M = Entities::KilnorMessage;
using Entities::ManagerTenuraKyv;
using Mirel::UI::UIScreenManager;

// What a screen's entity heard: the message id and its payload in words.
std::string Describe(const Message& message)
{
    // Each payload type is probed in turn and adds its words when the message carries it, so a
    // message with none of them stays bare: closing the popup reads "msg11".
    std::string text = "msg" + std::to_string(message.GetId());
    // Empty button texts stay visible as '' and the three return values follow in button order, so
    // a two-button popup reads "msg9 2 'T_Message' 'T_Yes' 'T_No' '' 7 8 9". The tests compare
    // these strings whole, so a change of format here breaks their expected lists.
    if (const auto* popup = Entities::GetPayload<Entities::KyvStartPopupData>(message))
        text += " " + std::to_string(popup->mNumButtons) + " '" + popup->mMessage + "' '" +
                popup->mButton0Text + "' '" + popup->mButton1Text + "' '" + popup->mButton2Text + "' " +
                std::to_string(popup->mButton0ReturnValue) + " " +
                std::to_string(popup->mButton1ReturnValue) + " " + std::to_string(popup->mButton2ReturnValue);
    if (const auto* hud = Entities::GetPayload<Entities::KyvHudPopup>(message))
        text += " '" + hud->m_PopupString + "' " + std::to_string(hud->m_AutoDismissTime);
    if (const auto* launch = Entities::GetPayload<Entities::TokenSelectLaunchData>(message))
        text += " players " + std::to_string(launch->m_NumPlayers);
    if (const auto* online = Entities::GetPayload<Entities::OnlineTokenSelectLaunchData>(message))
        text += " local " + std::to_string(online->m_LocalPlayerIndex);
    if (const auto* button = Entities::GetPayload<Entities::KyvPopupData>(message))
        text += " button " + std::to_string(button->mButtonId);
    return text;
}

// A screen's entity of one kind that logs the UI messages it hears.
class ScreenRecorder final : public ModuleBase
{
public:
    // The log is held by reference and belongs to the fixture, so it has to outlive this module's
    // message handling.
    ScreenRecorder(Entities::BlueprintModuleBase* blueprint, Entity& entity, std::vector<std::string>& log)
        : ModuleBase(blueprint, entity), m_Log(log)
    {
    }
    // Lines start with the entity's name because the recorders of a test share one log; HeardBy
    // splits them again by that name. The true answered here does not keep a message from the
    // other entities: the popup test counts three lines for each message sent.
    bool HandleMessage(const Message& message, u32) override
    {
        m_Log.push_back(std::string(m_Entity.GetName().c_str()) + " " + Describe(message));
        return true;
    }
    void LoadPostProcess() override
    {
        // Messages outside this list are never logged. The tests compare complete lists and a
        // total count, so adding an id here can change what they expect.
        for (const s32 id : {M::MESSAGE_KYV_POPUP_STARTSCREEN, M::MESSAGE_KYV_POPUP_CLOSESCREEN,
                             M::MESSAGE_TRC_POPUP_STARTSCREEN, M::MESSAGE_TRC_POPUP_CLOSESCREEN,
                             M::MESSAGE_LAUNCH_HUD_POPUP, M::MESSAGE_LAUNCH_PREGAMELANDINGSCREEN,
                             M::MESSAGE_ONLINETOKENSELECT_OPENSCREEN, M::MESSAGE_LAUNCH_MENUHOUSERULES,
                             M::MESSAGE_LAUNCH_SPEEDDIESELECTION, M::MESSAGE_CLOSE_SPEEDDIESELECTION,
                             M::MESSAGE_STARTLOADINGSCREEN, M::MESSAGE_STOPLOADINGSCREEN})
            m_Entity.DoRegisterForMessage(id, this);
    }

private:
    std::vector<std::string>& m_Log;
};

class ScreenRecorderBlueprint final : public Entities::BlueprintModuleBase
{
public:
    // The blueprint passes its log on to the modules it makes and takes the screen's kind, the one
    // the natives look for before they send.
    ScreenRecorderBlueprint(KindOf::KindOf kind, std::vector<std::string>& log) : m_Log(log)
    {
        SetKindOf(kind);
    }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ScreenRecorder(this, entity, m_Log); }

private:
    std::vector<std::string>& m_Log;
};

// Runs the UI natives by name against a UI manager owned by the fixture. What a native does shows
// up in two places: calls to a movie land in m_Log, read with CallsOf, and messages to entities
// land in m_Heard through the recorders, read with Heard. Both reads empty their log, so a test
// checks step by step.
class UiNatives : public ActionWorld
{
protected:
    // The game's natives are added before the base set-up runs, just as NativesGame's Game adds
    // them before it registers the intrinsics.
    void SetUp() override
    {
        AddGameNatives();
        ActionWorld::SetUp();
    }
    // The reticle, the home-button menu and the dimming are switches of the whole program, not of
    // the fixture, so a test's last setting would carry over into the next one if it were not put
    // back here.
    void TearDown() override
    {
        UIScreenManager::EnableKyvReticle(false);
        FE::gConsoleHomeMenuController.EnableHomeButtonMenu(false);
        FE::gConsoleHomeMenuController.SetDisplayBanIcon(false);
        static_cast<void>(VIEnableDimming(true));
        ActionWorld::TearDown();
    }

    // The kind goes both to the blueprint and into the entity's own bits. Popup natives answer 0
    // and send nothing until an entity with the matching kind is in the level.
    u32 MakeScreen(const char* name, KindOf::KindOf kind)
    {
        return MakeWith(name, {new ScreenRecorderBlueprint(kind, m_Heard)}, Entities::MakeKindOfBits({kind}));
    }
    // Takes the lines out of the log, so a second call returns just what came after the first.
    // Keep the result in a variable when several entities are to be looked up in it.
    std::vector<std::string> Heard() { return std::exchange(m_Heard, {}); }
    // The lines one entity heard, without its name.
    static std::vector<std::string> HeardBy(const std::vector<std::string>& heard, const std::string& name)
    {
        std::vector<std::string> lines;
        // The match must begin at position 0 and include the space, so a name that merely begins
        // another entity's name does not match. For "Popup", the line "Popup msg11" gives "msg11".
        for (const std::string& line : heard)
            if (line.rfind(name + " ", 0) == 0)
                lines.push_back(line.substr(name.size() + 1));
        return lines;
    }
    // Returns one screen's calls but clears the whole log, including the calls to other screens.
    // To check two screens after one step, read m_Log.lines with UiTest::ScreenCalls instead, as
    // the online test does.
    std::vector<std::string> CallsOf(s32 screen)
    {
        std::vector<std::string> calls = UiTest::ScreenCalls(m_Log.lines, screen);
        m_Log.lines.clear();
        return calls;
    }

    SceneLogTest::Recorder m_Log{false};
    // The natives act on this manager: tests prepare it and read it back directly. As a member it
    // exists before SetUp runs.
    ManagerTenuraKyv m_Kyv;
    // The recorders keep a reference to this vector. Heard swaps out its contents and leaves the
    // object in place, so those references stay good.
    std::vector<std::string> m_Heard;
};

using Strings = std::vector<std::string>;

TEST_F(UiNatives, TheMenuStackIsPushedPoppedAndClearedByScript)
{
    EXPECT_EQ(Call("GetPreviousMenuStackState", {}), ManagerTenuraKyv::kNoMenuState);
    // Pushing and popping answer 0 even when they work, so their effect has to be read from the
    // stack's size.
    EXPECT_EQ(Call("PushMenuState", {0}), 0);
    EXPECT_EQ(Call("PushMenuState", {3}), 0);
    EXPECT_EQ(Call("GetMenuStackSize", {}), 2);
    EXPECT_EQ(Call("PopMenuStateVerify", {6}), 0);
    EXPECT_EQ(Call("GetMenuStackSize", {}), 2) << "state 6 is never stacked, so it pops nothing";
    EXPECT_EQ(Call("PopMenuState", {}), 0);
    EXPECT_EQ(Call("GetMenuStackSize", {}), 1);
    // The previous state is the one last popped, not the one below the top: 0 and 3 were pushed
    // and 3 was popped, so this is 3 while 0 is still stacked.
    EXPECT_EQ(Call("GetPreviousMenuStackState", {}), 3);
    // Clearing answers 1, unlike push and pop, and forgets the previous state along with the
    // stack.
    EXPECT_EQ(Call("ClearMenuState", {}), 1);
    EXPECT_EQ(Call("GetMenuStackSize", {}), 0);
    EXPECT_EQ(Call("GetPreviousMenuStackState", {}), ManagerTenuraKyv::kNoMenuState);
}

TEST_F(UiNatives, TheMainMenuGetsItsStateThenTheStatesRememberedSelection)
{
    constexpr s32 kMenu = Entities::ModuleMenuMain::kScreenId;
    // Button 4 is remembered for state 1 alone. State 5 has nothing remembered and gets button 0,
    // and so does -1, which is still passed on to the movie as it is.
    m_Kyv.SetLastButtonIndex(1, 4);
    struct Case
    {
        s32 state;
        Strings calls;
    };
    for (const Case& c : {Case{5, {"SetMenuState 5", "SetMenuButtonIndex 0"}},
                          Case{1, {"SetMenuState 1", "SetMenuButtonIndex 4"}},
                          Case{-1, {"SetMenuState -1", "SetMenuButtonIndex 0"}}})
    {
        EXPECT_EQ(Call("SetMenuState", {c.state}), 1);
        // The whole list is compared, so the order is checked too: the state goes to the movie
        // before the button index.
        EXPECT_EQ(CallsOf(kMenu), c.calls) << c.state;
    }
    // The title goes to the menu background, a different screen from the main menu, hence the
    // other screen id in the check below.
    EXPECT_EQ(Call("SetMenuBackgroundTitle", {Lit("T_Options")}), 1);
    EXPECT_EQ(CallsOf(Mirel::UI::UIMenuBackground::kScreenId), Strings{"SetNewTitle T_Options"});
}

// A movie's system.CallFunction(kind, value) reaches the menu background's
// call-outs through the UI manager once the screen calls are installed.
TEST_F(UiNatives, TheMoviesSystemCallbackDrivesTheMenuBackgroundsCallouts)
{
    UIScreenManager::InstallScreenCalls();
    // Fatal on purpose: the loop below calls through this pointer, which must be the manager's
    // callback by then.
    ASSERT_EQ(Mirel::Kyv::KyvSystem::m_KyvCallbackFunction, &ManagerTenuraKyv::GenericKyvCallback);
    // Kinds 0 to 2 show, update and hide the call-outs. Hiding drops its value (the 9 does not
    // appear), and the kinds just outside that range, 3 and -1, make no call at all.
    const struct
    {
        s32 kind, value;
        Strings calls;
    } cases[] = {{0, 3, {"ShowCallouts 3"}},
                 {1, -7, {"UpdateCallouts -7"}},
                 {2, 9, {"HideCallouts"}},
                 {3, 1, {}},
                 {-1, 1, {}}};
    for (const auto& c : cases)
    {
        Mirel::Kyv::KyvSystem::m_KyvCallbackFunction(c.kind, c.value);
        EXPECT_EQ(CallsOf(ManagerTenuraKyv::kMenuBackgroundScreen), c.calls) << "kind " << c.kind;
    }
}

TEST_F(UiNatives, PopupsGoOutOnlyWhileTheirScreensKindIsInTheLevel)
{
    const s32 message = Lit("T_Message");
    const s32 yes = Lit("T_Yes");
    const s32 no = Lit("T_No");
    // The order is the button count, the message, three button texts and three return values. With
    // a count of 2 the third text is empty, yet its return value 9 is still sent.
    const std::vector<s32> twoButtons = {2, message, yes, no, Lit(""), 7, 8, 9};
    // No screen entities yet: nothing is sent.
    for (const char* native :
         {"GenerateInformationalPopup", "GeneratePopup", "GenerateWaitingPopup", "ClosePopup",
          "GenerateTRCInformationalPopup", "GenerateTRCPopup", "CloseTRCPopup", "GenerateAutoDismissPopup"})
        EXPECT_EQ(Call(native, twoButtons), 0) << native;
    EXPECT_EQ(Heard(), Strings{});

    MakeScreen("Popup", KindOf::KINDOF_MENUPOPUP);
    MakeScreen("System", KindOf::KINDOF_TRCPOPUP);
    MakeScreen("Hud", KindOf::KINDOF_HUD);
    // Each row is a native, its arguments and the answer expected. The waiting popup takes a
    // shorter list: the count, the message, one text and one return value.
    Run({
        {"GenerateInformationalPopup", {message}, 1},
        {"GeneratePopup", twoButtons, 1},
        {"GenerateWaitingPopup", {1, message, yes, 12}, 1},
        {"ClosePopup", {}, 1},
        {"GenerateTRCPopup", twoButtons, 1},
        {"GenerateTRCInformationalPopup", {message}, 1},
        {"CloseTRCPopup", {}, 1},
        {"GenerateAutoDismissPopup", {message}, 1},
        // A popup has at most three buttons.
        {"GeneratePopup", {4, message, yes, no, yes, 1, 2, 3}, 0},
        {"GenerateTRCPopup", {-1, message, yes, no, yes, 1, 2, 3}, 0},
        {"GenerateWaitingPopup", {9, message, yes, 1}, 0},
    });
    // Each message goes to every entity; the popup's entity hears its own.
    const Strings heard = Heard();
    // An informational popup has no buttons and 64 for its three return values. The waiting
    // popup's single value fills all three, so 12 arrives as "12 12 12". The self-dismissing popup
    // carries its time, 5, after the text.
    EXPECT_EQ(HeardBy(heard, "Popup"), (Strings{
                                           "msg9 0 'T_Message' '' '' '' 64 64 64",
                                           "msg9 2 'T_Message' 'T_Yes' 'T_No' '' 7 8 9",
                                           "msg9 1 'T_Message' 'T_Yes' '' '' 12 12 12",
                                           "msg11",
                                           "msg13 2 'T_Message' 'T_Yes' 'T_No' '' 7 8 9",
                                           "msg13 0 'T_Message' '' '' '' 64 64 64",
                                           "msg14",
                                           "msg47 'T_Message' 5",
                                       }));
    // Eight calls were accepted and three entities listen, which makes 24 lines. The three calls
    // with counts 4, -1 and 9 add none.
    EXPECT_EQ(heard.size(), 24u) << "the three entities hear the same";
}

TEST_F(UiNatives, AWaitingPopupShowsTheConnectingAnimationAndIsActiveUntilClosed)
{
    constexpr s32 kPopup = Entities::ModuleMenuPopup::kScreenId;
    // The real popup module stands here instead of a recorder, because IsPopupActive and the movie
    // calls depend on the popup's own state.
    MakeWith("Popup", {new Entities::BlueprintModuleMenuPopup()},
             Entities::MakeKindOfBits({KindOf::KINDOF_MENUPOPUP}));
    ASSERT_NE(Entities::ModuleMenuPopup::GetModule(), nullptr);
    EXPECT_EQ(Call("IsPopupActive", {}), 0);
    EXPECT_EQ(Call("GenerateWaitingPopup", {0, Lit("T_Connecting"), Lit(""), 64}), 1);
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kPopup, "SetConnecting 1"));
    EXPECT_EQ(Call("IsPopupActive", {}), 1);
    EXPECT_EQ(Call("ClosePopup", {}), 1);
    EXPECT_EQ(Call("IsPopupActive", {}), 0);
    // Cleared so that the "SetConnecting 0" looked for below can come from nothing but the popup
    // opened next.
    m_Log.lines.clear();
    EXPECT_EQ(Call("GeneratePopup", {1, Lit("T_Message"), Lit("T_Ok"), Lit(""), Lit(""), 3, 64, 64}), 1);
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kPopup, "SetConnecting 0")) << "the mark is used once";
}

TEST_F(UiNatives, TheOnlineScreensOpenThroughTheirFlowNatives)
{
    MakeWith("Online", {new Entities::BlueprintModuleTestOnline()});
    MakeWith("Lobby", {new Entities::BlueprintModuleOnlineLobby()});
    ASSERT_NE(Entities::ModuleTestOnline::GetModule(), nullptr);
    ASSERT_NE(Entities::ModuleOnlineLobby::GetModule(), nullptr);
    EXPECT_EQ(Call("StartTestOnline", {}), 1);
    // The calls are filtered by screen and by name, so a list of one entry also shows that the
    // screen was opened just once, and the log needs no clearing before the second screen.
    EXPECT_EQ(UiTest::ScreenCalls(m_Log.lines, Entities::ModuleTestOnline::kScreenId, "OpenScreen"),
              Strings{"OpenScreen"});
    EXPECT_NE(Entities::ModuleTestOnline::GetModule()->m_CurrentState, Entities::TESTONLINESTATE_INACTIVE);
    EXPECT_EQ(Call("StartOnlineLobby", {}), 1);
    EXPECT_EQ(UiTest::ScreenCalls(m_Log.lines, Entities::ModuleOnlineLobby::kScreenId, "OpenScreen"),
              Strings{"OpenScreen"});
    EXPECT_TRUE(Entities::ModuleOnlineLobby::GetModule()->IsActive());
}

TEST_F(UiNatives, LaunchNativesReachTheirScreensEntities)
{
    // Nothing to launch: the offline landing screen and the house rules need
    // their entity; the online landing screen and the bonus-die screen are
    // broadcast to whoever hears them.
    Run({
        {"LaunchPreGameLandingScreen_Offline", {2}, 0},
        {"LaunchHouseRulesMenu", {3}, 0},
        {"LaunchPreGameLandingScreen_Online", {}, 1},
        {"LaunchSpeedDiePropertySelectionScreen", {}, 1},
        {"IsPreGameLandingScreenDisplaying_Offline", {}, 0},
        {"IsSkipPreGameLaunchScreen", {}, 0},
    });
    // These two are placed after the first round of calls, so what that round broadcast is not in
    // the lists checked below.
    MakeScreen("Landing", KindOf::KINDOF_PREGAMELANDINGSCREEN);
    MakeScreen("Rules", KindOf::KINDOF_MENUHOUSERULES);
    Run({
        {"LaunchPreGameLandingScreen_Offline", {2}, 1},
        // The screen seats its players itself: any count launches it.
        {"LaunchPreGameLandingScreen_Offline", {0}, 1},
        {"LaunchHouseRulesMenu", {3}, 1},
        {"LaunchPreGameLandingScreen_Online", {}, 1},
        {"LaunchSpeedDiePropertySelectionScreen", {}, 1},
        {"CloseSpeedDiePropertySelectionScreen", {}, 1},
    });
    // The landing entity also hears what is meant for other screens. The house rules' argument 3
    // arrives as button 3, the online launch names local player 0, and the last two lines are the
    // bonus-die screen's opening and closing.
    EXPECT_EQ(HeardBy(Heard(), "Landing"), (Strings{"msg60 players 2", "msg60 players 0", "msg65 button 3",
                                                    "msg71 local 0", "msg68", "msg69"}));
    // With an online landing screen in the level only it is told.
    MakeScreen("Online", KindOf::KINDOF_PREGAMELANDINGSCREENONLINE);
    EXPECT_EQ(Call("LaunchPreGameLandingScreen_Online", {}), 1);
    // The complete log is compared, not one entity's share: the Landing and Rules recorders are
    // still in the level and registered for this message, but must not hear it.
    EXPECT_EQ(Heard(), Strings{"Online msg71 local 0"});
}

// The display shows at most three call-outs: a larger count (which would
// have the display loop over it) shows nothing.
TEST_F(UiNatives, TheHeadsUpDisplaysCalloutsAndPanelsFollowTheScript)
{
    constexpr s32 kHud = Entities::ModuleHud::kScreenId;
    MakeWith("Hud", {new Entities::BlueprintModuleHud()});
    ASSERT_NE(Entities::ModuleHud::GetModule(), nullptr);
    // Drops whatever the display logged while it was being made, so that the next list holds the
    // call-out's calls alone.
    m_Log.lines.clear();
    const s32 first = Lit("T_Roll");
    const s32 second = Lit("T_Trade");
    // Three texts are always handed over but the count decides how many are used: with 2, the
    // empty third one never reaches the movie.
    EXPECT_EQ(Call("ShowCallout", {2, first, second, Lit("")}), 1);
    EXPECT_EQ(CallsOf(kHud),
              (Strings{"SetNumCallouts 2", "SetCallout 0 T_Roll", "SetCallout 1 T_Trade", "ShowCallouts"}));
    // 4 is the first count past the limit, -1 lies below the range and 0x7FFFFFFF is the largest
    // value. The empty list shows that the count is refused before anything is sent,
    // SetNumCallouts included.
    for (const s32 count : {4, -1, 0x7FFFFFFF})
    {
        EXPECT_EQ(Call("ShowCallout", {count, first, second, first}), 0) << count;
        EXPECT_EQ(CallsOf(kHud), Strings{}) << count;
    }
    // Hiding needs the display to be up, but showing does not: ShowCallout was accepted above in
    // the same state.
    EXPECT_EQ(Call("HideCallout", {}), 0) << "the display is not up";
    EXPECT_EQ(Call("HudHideAllPlayers", {}), 1);
    EXPECT_EQ(Call("HudShowAllPlayers", {}), 1);
    m_Log.lines.clear();
    EXPECT_EQ(Call("InHQSequence", {1}), 1);
    EXPECT_TRUE(m_Kyv.IsInHQSequence());
    // The sequence takes the deed and the board view off the display.
    const Strings sequence = CallsOf(kHud);
    for (const char* call : {"HidePropertyDeed", "CloseBoardView"})
        EXPECT_NE(std::find(sequence.begin(), sequence.end(), call), sequence.end()) << call;
    EXPECT_EQ(Call("InHQSequence", {0}), 1);
    EXPECT_FALSE(m_Kyv.IsInHQSequence());
}

TEST_F(UiNatives, TheDeedViewerHidesItsCardAndCalloutsOnTheScriptsWord)
{
    constexpr s32 kDeeds = Entities::ModuleHudDeeds::kScreenId;
    // Without a deed viewer these natives still answer 1, so a script cannot tell from the answer
    // whether a card was taken down.
    EXPECT_EQ(Call("HideHudDeed", {}), 1);
    EXPECT_EQ(Call("HideDeedCallouts", {}), 1);
    EXPECT_EQ(CallsOf(kDeeds), Strings{}) << "no deed viewer";
    MakeWith("Deeds", {new Entities::BlueprintModuleHudDeeds()});
    Entities::ModuleHudDeeds* deeds = Entities::ModuleHudDeeds::GetModule();
    ASSERT_NE(deeds, nullptr);
    // Marks the card as up by hand, without opening a deed, so that the hide below has something
    // to take down.
    deeds->isUp = true;
    m_Log.lines.clear();
    EXPECT_EQ(Call("HideHudDeed", {}), 1);
    EXPECT_FALSE(deeds->isUp);
    EXPECT_EQ(Call("HideDeedCallouts", {}), 1);
    // CloseDeedScreen comes from HideHudDeed and HideCallouts from HideDeedCallouts, in the order
    // of the two calls.
    EXPECT_EQ(CallsOf(kDeeds), (Strings{"CloseDeedScreen", "HideCallouts"}));
}

TEST_F(UiNatives, ScreenStatesFollowTheUiManagerAndIdsOutsideItsTableChangeNothing)
{
    constexpr s32 kHud = 5;
    // Screen 5 goes from closed to open to waiting to close. CallCloseScreen just asks for the
    // close, so IsKyvScreenClosed still answers 0 after it, while IsScreenClosed answers 1 for the
    // same screen: the two do not test the same thing. kStatedScreens is the first id past the
    // table. Opening -5 or 1000 answers 1 although it changes nothing.
    Run({
        {"IsKyvScreenClosed", {kHud}, 1},
        {"SetUiScreenStateOpen", {kHud}, 1},
        {"IsKyvScreenClosed", {kHud}, 0},
        {"CallCloseScreen", {kHud}, 1},
        {"IsKyvScreenClosed", {kHud}, 0},
        // Past the table counts as closed; below it as not.
        {"IsKyvScreenClosed", {ManagerTenuraKyv::kStatedScreens}, 1},
        {"IsKyvScreenClosed", {0x7FFFFFFF}, 1},
        {"IsKyvScreenClosed", {-1}, 0},
        {"SetUiScreenStateOpen", {-5}, 1},
        {"CallOpenScreen", {1000}, 1},
        {"IsScreenOpenedAndShowing", {-1}, 0},
        {"IsScreenClosed", {kHud}, 1},
        {"IsScreenClosed", {1000}, 1},
        {"CloseAllScreens", {}, 1},
    });
    // The screen is still waiting to close at the end, so neither the ids outside the table nor
    // CloseAllScreens moved its state.
    EXPECT_EQ(m_Kyv.GetUiScreenState(kHud), ManagerTenuraKyv::UISCREENSTATE_PENDING_CLOSE);
}

TEST_F(UiNatives, ScriptsSetTheHomeButtonMenusPermissionAndBanIcon)
{
    // The script and the test work on the same global controller, which is why its settings can be
    // read back here and why TearDown resets them.
    FE::ConsoleHomeMenuController& menu = FE::gConsoleHomeMenuController;
    EXPECT_EQ(Call("EnableSystemButtonHandling", {1}), 1);
    EXPECT_TRUE(menu.EnableHomeButtonMenu(true)) << "the script allowed the menu";
    EXPECT_EQ(Call("EnableSystemButtonHandling", {0}), 1);
    EXPECT_FALSE(menu.EnableHomeButtonMenu(false));
    EXPECT_EQ(Call("EnableHomeButtonBanIconDisplay", {1}), 1);
    EXPECT_TRUE(menu.DisplaysBanIcon());
    EXPECT_EQ(Call("EnableHomeButtonBanIconDisplay", {0}), 1);
    EXPECT_FALSE(menu.DisplaysBanIcon());
}

TEST_F(UiNatives, ThePointerAndReticleOnlyGoOffAndDimmingFollowsTheScript)
{
    // The native finds this local manager without being handed it, and the result is read from the
    // same object.
    Mirel::Kyv::KyvManager movies;
    movies.EnableMousePointer(true);
    UIScreenManager::EnableKyvReticle(true);
    // The pointer and the reticle were switched on above so that the change can be seen: an
    // argument of 1 turns them off all the same, while the dimming below follows its argument both
    // ways.
    EXPECT_EQ(Call("EnableMousePointer", {1}), 1);
    EXPECT_FALSE(movies.UseMousePointer());
    EXPECT_EQ(Call("EnableKyvReticle", {1}), 1);
    EXPECT_FALSE(UIScreenManager::IsKyvReticleEnabled());
    EXPECT_EQ(Call("EnableScreenDimming", {0}), 1);
    EXPECT_FALSE(VIIsDimmingEnabled());
    EXPECT_EQ(Call("EnableScreenDimming", {1}), 1);
    EXPECT_TRUE(VIIsDimmingEnabled());
}

TEST_F(UiNatives, TheAcceptPressOfControllerZeroMakesItTheActiveController)
{
    Jx::Input::InputManManager input;
    // The active controller is a static that outlives the input manager made here, so its value is
    // saved now and put back at the end.
    const s32 active = Jx::Input::InputManManager::mActiveController;
    // Starts from a controller other than 0, otherwise the change to 0 could not be told from no
    // change.
    Jx::Input::InputManManager::SetActiveControllerIndex(2);
    Jx::Input::ControllerState state;
    // Slot 14 is the one these natives read for accept. mState says that it is down and mChangedOn
    // that it went down on this step; the choice of controller needs both, while the release check
    // answers 0 as long as it is held.
    state.mState[14] = 1.0f;
    input.SetControllerState(0, state);
    EXPECT_EQ(Call("DetectButtonPressAndDecideActiveController", {}), 0) << "held, not pressed on this step";
    EXPECT_EQ(Call("HasPlayer1ReleasedAcceptKey", {}), 0);
    EXPECT_EQ(Jx::Input::InputManManager::mActiveController, 2);
    state.mChangedOn[14] = true;
    input.SetControllerState(0, state);
    EXPECT_EQ(Call("DetectButtonPressAndDecideActiveController", {}), 1);
    EXPECT_EQ(Jx::Input::InputManManager::mActiveController, 0);
    // A default state has nothing pressed, which counts as the release.
    input.SetControllerState(0, Jx::Input::ControllerState{});
    EXPECT_EQ(Call("HasPlayer1ReleasedAcceptKey", {}), 1);
    EXPECT_EQ(Call("ClearControllerAssignment", {}), 1);
    // Reached even when a check above has failed, since EXPECT does not leave the test. An ASSERT
    // added to this test could skip it.
    Jx::Input::InputManManager::SetActiveControllerIndex(static_cast<u32>(active));
}

// The string tables with the 44 loading-screen tips, tip n reading "Tip "
// and the n-th character from 'A'.
struct TipTable
{
    // Members are initialised in the order of their declaration, not of this list, so texts must
    // stay declared before asset, whose rows are made from it.
    TipTable() : texts(Texts()), asset(StringTableFixture::Write(Rows(texts)))
    {
        loaded = KESTRA::StringTableDataManager::AssetLoad(asset.data(), asset.size(), "Strings") ==
                 KESTRA::kStringTableOk;
    }
    // This body runs before the members are destroyed, so the service and the buffer still exist
    // while the table is unloaded. A table that failed to load is not unloaded.
    ~TipTable()
    {
        if (loaded)
            KESTRA::StringTableDataManager::AssetUnLoad(asset.data());
    }
    // The tip whose text a run-time text shows, -1 for none.
    [[nodiscard]] s32 Shown(const char* runtimeId) const
    {
        // A run-time text that was never set comes back null and counts as no tip, the same as a
        // text that is not in the table. Searching by text works because the 44 texts all differ.
        const char16_t* text = StringManager::Manager::GetMe()->GetDynamicString(runtimeId);
        const auto it =
            text != nullptr ? std::find(texts.begin(), texts.end(), std::u16string(text)) : texts.end();
        return it != texts.end() ? static_cast<s32>(it - texts.begin()) : -1;
    }

    static std::vector<std::u16string> Texts()
    {
        std::vector<std::u16string> texts;
        // Tip 0 reads "Tip A", tip 26 "Tip [" and tip 43 "Tip l": the characters run on past the
        // letters, which does no harm as they only have to differ.
        for (int tip = 0; tip < 44; ++tip)
            texts.push_back(u"Tip " + std::u16string(1, static_cast<char16_t>(u'A' + tip)));
        return texts;
    }
    static std::vector<std::pair<std::string, std::u16string>> Rows(const std::vector<std::u16string>& texts)
    {
        std::vector<std::pair<std::string, std::u16string>> rows;
        for (std::size_t tip = 0; tip < texts.size(); ++tip)
        {
            char id[24];
            // The number is padded to two digits, so tip 3 is T_LoadingScreen_03. An id takes 18
            // characters and the terminating zero, which fits the 24.
            std::snprintf(id, sizeof id, "T_LoadingScreen_%02d", static_cast<int>(tip));
            rows.emplace_back(id, texts[tip]);
        }
        return rows;
    }

    // Declared first, so it is made before the constructor's body loads the table and destroyed
    // after the other members.
    KESTRA::StringTableDataManager service;
    std::vector<std::u16string> texts;
    // The table is loaded from this buffer and unloaded by the same address, so the buffer has to
    // stay in place while loaded is true.
    LocaleFixture::ExactBuffer asset;
    bool loaded = false;
};

// A tip is drawn from the 44 and its text becomes the loading screen's; a
// tip the tables lack leaves the text as it was.
TEST_F(UiNatives, TheLoadingScreensTipComesFromTheStringTables)
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    RandomNumberManager random;
    // Optional so that the table can be dropped halfway through the test, and built in place so
    // that the loaded buffer is never copied or moved.
    std::optional<TipTable> table(std::in_place);
    ASSERT_TRUE(table->loaded);
    const std::vector<std::u16string>& texts = table->texts;
    // The tip the critical stream draws is the one shown, one-digit tips
    // included.
    bool oneDigit = false;
    for (s32 n = 1; n <= 16; ++n)
    {
        // The largest seed, 16 times 49329063, is 789265008 and fits an s32.
        const s32 seed = n * 0x2F0B3A7;
        random.SetCriticalSeed(seed);
        // The test makes the draw itself and then sets the same seed again, so the native repeats
        // it. This holds as long as the tip is the first thing the native draws from the critical
        // stream.
        const s32 tip = random.Rand(0, 44);
        oneDigit = oneDigit || tip < 10;
        random.SetCriticalSeed(seed);
        EXPECT_EQ(Call("SetLoadScreenTip", {}), 1);
        const char16_t* shown = strings.GetDynamicString("T_LoadingText_00");
        // Fatal because the next line builds a string from this pointer, which must not be null.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::u16string(shown), texts[static_cast<std::size_t>(tip)]) << tip;
    }
    EXPECT_TRUE(oneDigit) << "the seeds reach a tip below 10";
    // Unloads the table and ends its service, so the next tip drawn has no text to be found.
    table.reset();
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_LoadingText_00", u"Kept"));
    // The answer is still 1 when there is no text for the tip, so it does not tell the script
    // whether the text changed.
    EXPECT_EQ(Call("SetLoadScreenTip", {}), 1);
    EXPECT_EQ(std::u16string(strings.GetDynamicString("T_LoadingText_00")), u"Kept");
    // The string manager is shared and outlives this test, so the text is taken out again.
    strings.RemoveDynamicString("T_LoadingText_00");
}

// The front end's screen entity with the streaming modules of the loading
// screens 39 to 46 and the strap reminders 48 to 54, and an entity that hears
// the loading screen's start and stop.
class LoadScreenNatives : public UiNatives
{
protected:
    void SetUp() override
    {
        UiNatives::SetUp();
        UIScreenManager::InstallScreenCalls();
        std::vector<Entities::BlueprintModuleBase*> modules;
        // Fifteen streaming modules, all on one entity. Id 47 is left out and so serves the tests
        // as an id within the range that has no stream.
        for (u32 screen = 39; screen <= 54; ++screen)
            if (screen != 47)
            {
                auto* module = new Entities::BlueprintModuleKYVScreen;
                module->m_ScreenID = screen;
                modules.push_back(module);
            }
        MakeWith("Screens", modules, Entities::MakeKindOfBits({KindOf::KINDOF_HUD_KYVSCREEN}));
        MakeScreen("Loading", KindOf::KINDOF_MENUPOPUP);
        // Every stream starts unloaded.
        for (s32 screen = 39; screen <= 54; ++screen)
            if (Stream(screen) != nullptr)
            {
                Stream(screen)->Deactivate();
                Settle(screen);
            }
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // without its tips.
        ASSERT_TRUE(m_Tips.loaded);
    }
    void TearDown() override
    {
        // The policies and the game clock below are shared by the whole program. The tests start
        // events and move the clock, so both are put back before the base tears down.
        for (KyvEventPolicy& policy : KyvEventPolicyManager::It()->m_KyvPolicies)
            policy.Enable(false);
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime();
        UiNatives::TearDown();
    }
    static Entities::ModuleKYVScreen* Stream(s32 screen)
    {
        // Null for an id without a module, such as 47. Loading checks for that, but Settle does
        // not, so Settle may be called only for a screen that has one.
        return static_cast<Entities::ModuleKYVScreen*>(ManagerTenuraKyv::FindFirstModuleKYVScreen(screen));
    }
    // The updates that carry a closing stream to unloaded.
    static void Settle(s32 screen)
    {
        // Three updates are enough to finish a close, and they all pass time 0, so the close does
        // not wait for time to go by.
        for (int update = 0; update < 3; ++update)
            static_cast<void>(Stream(screen)->Update(cTime(0u)));
    }
    // The screens whose stream is asked for.
    static std::vector<s32> Loading()
    {
        std::vector<s32> screens;
        // LOADED here means that the stream was asked for: the natives still answer that such a
        // screen is not loaded, since it is not shown. Ids come back in rising order.
        for (s32 screen = 39; screen <= 54; ++screen)
            if (Stream(screen) != nullptr && Stream(screen)->m_State == Entities::KYVSTREAM_STATE_LOADED)
                screens.push_back(screen);
        return screens;
    }

    RandomNumberManager m_Random;
    KESTRA::Modules::Locale m_Locale;
    TipTable m_Tips;
};

// Each start loads one loading screen other than the last one with two
// tips, neither of them shown last time; a close unloads it.
TEST_F(LoadScreenNatives, EachRandomLoadingScreenDiffersFromTheLastAndSoDoItsTips)
{
    m_Locale.Language()->Set("EN-GB");
    // -1 is neither a screen nor a tip, so the first start has nothing to differ from.
    s32 previousScreen = -1;
    s32 previousTips[2] = {-1, -1};
    // Indexed by the screen id itself, so 47 entries reach the last loading screen, 46; the
    // entries below 39 stay unused.
    std::vector<bool> seen(47, false);
    for (u32 start = 0; start < 200; ++start)
    {
        // The clock reseeds the draws: the same time for the first starts
        // makes the same first draws, which the previous ones then refuse.
        const u32 ms = start < 8 ? 5000u : 5000u + 977u * start;
        // Starts 0 to 7 run at 5000 ms, start 8 at 12816 ms, and each later one 977 ms further on.
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime::FromMs(ms);
        EXPECT_EQ(Call("StartRandomKyvLoadScreenEvent", {}), 0);
        const std::vector<s32> loading = Loading();
        // Fatal because loading[0] is read next. A size of 1 also shows that the previous start's
        // screen is no longer loading.
        ASSERT_EQ(loading.size(), 1u) << start;
        const s32 screen = loading[0];
        EXPECT_GE(screen, 39);
        EXPECT_LE(screen, 46);
        EXPECT_NE(screen, previousScreen) << start;
        seen[static_cast<std::size_t>(screen)] = true;
        const s32 tipA = m_Tips.Shown("T_LoadingText_00");
        const s32 tipB = m_Tips.Shown("T_LoadingText_01");
        ASSERT_GE(tipA, 0);
        ASSERT_GE(tipB, 0);
        EXPECT_NE(tipA, tipB);
        // Both new tips are compared with both old ones, so a tip that merely moved to the other
        // line counts as a repeat.
        for (const s32 previous : previousTips)
        {
            EXPECT_NE(tipA, previous) << start;
            EXPECT_NE(tipB, previous) << start;
        }
        EXPECT_EQ(HeardBy(Heard(), "Loading"),
                  Strings{"msg" + std::to_string(M::MESSAGE_STARTLOADINGSCREEN)});
        EXPECT_EQ(Call("IsRandomKyvLoadScreenEventLoaded", {}), 0) << "asked for, not shown";
        EXPECT_EQ(Call("IsRandomKyvLoadScreenEventUnloaded", {}), 0);

        EXPECT_EQ(Call("CloseRandomKyvLoadScreenEvent", {}), 0);
        // The close native only begins the closing; the screen counts as unloaded once Settle has
        // run the updates.
        EXPECT_EQ(Stream(screen)->m_State, Entities::KYVSTREAM_STATE_START_WAIT_TO_CLOSE);
        EXPECT_EQ(HeardBy(Heard(), "Loading"), Strings{"msg" + std::to_string(M::MESSAGE_STOPLOADINGSCREEN)});
        Settle(screen);
        EXPECT_EQ(Call("IsRandomKyvLoadScreenEventUnloaded", {}), 1);
        previousScreen = screen;
        previousTips[0] = tipA;
        previousTips[1] = tipB;
    }
    EXPECT_TRUE(seen[41]) << "English has screen 41";
}

// Screen 41 exists only in English. A game time that puts the generator in
// its zero state (every draw 0) still finds tips and a screen.
TEST_F(LoadScreenNatives, OtherLanguagesNeverGetScreen41AndAStuckGeneratorStillChooses)
{
    m_Locale.Language()->Set("FR-FR");
    for (int start = 0; start < 40; ++start)
    {
        // Forty starts from 1000 to 6109 ms, so the draws are seeded differently each time.
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime::FromMs(1000u + 131u * start);
        EXPECT_EQ(Call("StartRandomKyvLoadScreenEvent", {}), 0);
        const std::vector<s32> loading = Loading();
        ASSERT_EQ(loading.size(), 1u);
        EXPECT_NE(loading[0], 41) << start;
        EXPECT_EQ(Call("CloseRandomKyvLoadScreenEvent", {}), 0);
        Settle(loading[0]);
    }

    // The clock is not moved between the three starts below, so each one meets the stuck generator
    // again. Drawing again until the value differs would never end there, so these starts also
    // show that the choice comes to an end.
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] =
        cTime::FromMs(static_cast<u32>(RandomNumber::kMask));
    s32 previousScreen = -1;
    for (int start = 0; start < 3; ++start)
    {
        EXPECT_EQ(Call("StartRandomKyvLoadScreenEvent", {}), 0);
        const std::vector<s32> loading = Loading();
        ASSERT_EQ(loading.size(), 1u);
        // The screen still has to change from one start to the next although the draws are the
        // same.
        EXPECT_NE(loading[0], previousScreen);
        EXPECT_NE(loading[0], 41);
        EXPECT_NE(m_Tips.Shown("T_LoadingText_00"), m_Tips.Shown("T_LoadingText_01"));
        EXPECT_EQ(Call("CloseRandomKyvLoadScreenEvent", {}), 0);
        Settle(loading[0]);
        previousScreen = loading[0];
    }
}

// Streams by screen id from a script: ids without a streaming module (or
// outside every table) do nothing and answer 0.
TEST_F(LoadScreenNatives, ScreenStreamsLoadAndUnloadByIdAndUnknownIdsDoNothing)
{
    // Screen 44 starts unloaded. Once asked for, it is neither loaded nor unloaded until it is
    // shown, and the load and unload natives answer 0 even for a screen that exists.
    Run({
        {"IsKyvScreenEventUnloaded", {44}, 1},
        {"LoadKyvScreenEvent", {44}, 0},
        {"IsKyvScreenEventLoaded", {44}, 0}, // asked for, not shown
        {"IsKyvScreenEventUnloaded", {44}, 0},
        {"UnloadKyvScreenEvent", {44}, 0},
    });
    EXPECT_EQ(Stream(44)->m_State, Entities::KYVSTREAM_STATE_START_WAIT_TO_CLOSE);
    // 47 lies between the screens placed here but has no module, and the last two ids are the
    // largest and the smallest s32.
    for (const s32 id : {47, 13, -1, 56, 0x7FFFFFFF, static_cast<s32>(0x80000000u)})
    {
        EXPECT_EQ(Call("LoadKyvScreenEvent", {id}), 0) << id;
        EXPECT_EQ(Call("UnloadKyvScreenEvent", {id}), 0) << id;
        EXPECT_EQ(Call("IsKyvScreenEventLoaded", {id}), 0) << id;
        // An unknown id is not reported as unloaded either, so a script that waits for this answer
        // would wait for ever.
        EXPECT_EQ(Call("IsKyvScreenEventUnloaded", {id}), 0) << id;
    }
    // Screen 44 does not appear because it is already closing.
    EXPECT_TRUE(Loading().empty());
}

// The strap reminder of the console's language is streamed in with the disc
// kept spinning, and out with the reads ended.
TEST_F(LoadScreenNatives, TheStrapReminderOfTheLanguageKeepsTheDiscSpinningWhileLoaded)
{
    const char* old = std::getenv("TENURA_LANGUAGE");
    // The text is copied before setenv runs, since changing the variable may invalidate the
    // pointer from getenv. After that, old serves only to tell whether the variable was set.
    const std::string saved = old != nullptr ? old : "";
    setenv("TENURA_LANGUAGE", "french", 1);
    EXPECT_EQ(Call("GetStrapScreenID", {}), 52);
    EXPECT_EQ(Call("IsKyvStrapScreenEventUnloaded", {}), 1);
    EXPECT_EQ(Call("LoadKyvStrapScreenEvent", {}), 0);
    EXPECT_EQ(Loading(), std::vector<s32>{52});
    EXPECT_EQ(m_Kyv.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_OPENING);
    EXPECT_EQ(Call("IsKyvStrapScreenEventLoaded2", {}), 0) << "asked for, not shown";
    EXPECT_EQ(Call("IsKyvStrapScreenEventUnloaded", {}), 0);
    EXPECT_EQ(Call("UnloadKyvStrapScreenEvent", {}), 0);
    EXPECT_EQ(Stream(52)->m_State, Entities::KYVSTREAM_STATE_START_WAIT_TO_CLOSE);
    // Unloading has to end the opening state; which state follows is left open.
    EXPECT_NE(m_Kyv.GetKeepDiscActiveState(), ManagerTenuraKyv::KEEPDISCACTIVESTATE_OPENING);
    Settle(52);
    EXPECT_EQ(Call("IsKyvStrapScreenEventUnloaded", {}), 1);
    // The language is read again on every call, so the screen changes from 52 to 49 without any
    // new set-up.
    setenv("TENURA_LANGUAGE", "german", 1);
    EXPECT_EQ(Call("GetStrapScreenID", {}), 49);
    // A variable that was not set before is removed instead of being left empty, so later tests
    // find the environment as it was.
    if (old != nullptr)
        setenv("TENURA_LANGUAGE", saved.c_str(), 1);
    else
        unsetenv("TENURA_LANGUAGE");
}

TEST_F(UiNatives, TheTitleScreenIsPassedAndTheConstantNativesAnswerTheirValues)
{
    // The native finds this local launcher by itself, and the flag is read back from the same
    // object.
    Entities::ManagerTenuraGameLauncher launcher;
    EXPECT_EQ(Call("SetPastTitleScreen", {}), 1);
    EXPECT_TRUE(launcher.m_PassedTitleScreen);
    // The last rows depend on what is in the level: ShowCallout answers 0 here even with a valid
    // count of 2, and 1 in the display's own test, where the module exists.
    Run({
        {"BeginningPlayerRound", {}, 1},
        {"PlayerStartingMove", {}, 1},
        {"PlayerRollingDice", {}, 1},
        {"AllowSaveMenu", {}, 1},
        {"ClearOnlineTokenSelectScreenState", {}, 0},
        {"ShouldDisplayStrapScreens", {}, 1},
        {"IsCorruptPersonaDatabase", {}, 0},
        // Without their screens' modules.
        {"IsMapScreenClosed", {}, 0},
        {"IsGameSummaryScreenDone", {}, 0},
        {"ShowCallout", {2, Lit("a"), Lit("b"), Lit("")}, 0},
        {"HideCallout", {}, 0},
    });
}

} // namespace
} // namespace ActionTest
