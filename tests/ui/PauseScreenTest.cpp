// The pause screen: opening and closing (the game paused and resumed), the
// pausing player's presses on the stepped clock, the menus and the options,
// and a small movie driving it through its natives.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "foundation/loop/Clocks.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "input/InputManManager.h"
#include "platform/sound/SoundEngine.h"
#include "storage/ProfileSaveTask.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/ui/EmoticonScreens.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModulePauseScreen.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Jx::Input::ControllerState;
using Mirel::UI::UIScreenManager;

class PauseScreen : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(10000);
        auto blueprint = std::make_unique<Blueprint>(SmallString("Pause", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModulePauseScreen());
        Blueprints().AddBlueprint(std::move(blueprint));
        m_Entity = Create("Pause", "Pause");
        ASSERT_NE(m_Entity, kNoEntity);
        ASSERT_NE(ModulePauseScreen::GetModule(), nullptr);
    }
    void TearDown() override
    {
        m_Manager.reset();
        EXPECT_EQ(ModulePauseScreen::GetModule(), nullptr);
        EXPECT_TRUE(UIScreenManager::b_enableKyvInput) << "the destructor gives the movies their input back";
        KESTRA::Clocks::m_Clocks[0] = cTime();
        World::TearDown();
    }
    static ModulePauseScreen& Screen() { return *ModulePauseScreen::GetModule(); }
    // A frame at ms of the entity clock.
    void Frame(u32 ms) { static_cast<void>(Screen().Update(cTime::FromMs(ms))); }
    // Asks for the screen as the pause button of seat 0 would, opens it and
    // has the movie report it ready.
    void OpenScreen(u32 ms = 0)
    {
        Screen().m_IsLaunch = ModulePauseScreen::LAUNCHSTATE_LAUNCHUI;
        Frame(ms);
        Screen().SetActive(true);
        m_Lines.clear();
    }
    // The pausing controller's pause record for the next frame: slots held,
    // those in pressed turned on now; stick values.
    void Hold(std::initializer_list<u32> pressed, f32 x = 0.0f, f32 y = 0.0f)
    {
        ControllerState state;
        for (const u32 slot : pressed)
        {
            state.mState[slot] = 1.0f;
            state.mChangedOn[slot] = true;
        }
        state.mState[ModulePauseScreen::INPUT_STICK_X] = x;
        state.mState[ModulePauseScreen::INPUT_STICK_Y] = y;
        m_Input.SetPauseControllerState(0, state);
    }
    // The movie calls of the screen written since the last clear, the option
    // refreshes of each frame left out.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const std::string& line : m_Lines)
            if (line.rfind("kyv 12 ", 0) == 0 && line.find("UpdateSlider") == std::string::npos &&
                line.find("UpdateToggle") == std::string::npos)
                calls.push_back(line.substr(7));
        return calls;
    }
    bool Logged(const std::string& line) const
    {
        for (const std::string& l : m_Lines)
            if (l == line)
                return true;
        return false;
    }

    u32 m_Entity = kNoEntity;
    UiTest::GameWithoutABoard m_Game;
    Jx::Input::InputManManager m_Input;
    ManagerTenuraVrelMemCard m_MemCard;
    SceneLogTest::Recorder m_Log{false};
    std::vector<std::string>& m_Lines = m_Log.lines;
};

TEST_F(PauseScreen, OpeningFillsTheMovieAndReadyPausesTheGameUntilClosed)
{
    ASSERT_TRUE(m_Game.started);
    cTenuraProfile& profile = *m_Game.Profiles().GetSlot();
    profile.mMusicVolume = 70;
    profile.SetSkipMovementEnabled(true);
    Screen().m_IsLaunch = ModulePauseScreen::LAUNCHSTATE_LAUNCHUI;
    Frame(0);
    EXPECT_EQ(Screen().m_IsLaunch, ModulePauseScreen::LAUNCHSTATE_UIACTIVE);
    EXPECT_EQ(Screen().m_ConfirmState, ModulePauseScreen::kMainMenu);
    EXPECT_EQ(Screen().m_originalMusicVolume, 70);
    EXPECT_EQ(Screen().m_originalAutoSkipToggle, 1u);
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("SetPauseTitle ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "SetPauseType " + std::to_string(Screen().m_pauseScreenType));
    EXPECT_EQ(calls[2].rfind("SetGameData ", 0), 0u);
    EXPECT_EQ(calls[2].substr(calls[2].size() - 2), " 1") << "the first round";
    EXPECT_EQ(calls[3], "OpenScreen");
    EXPECT_FALSE(Screen().IsActive()) << "active only once the movie is ready";

    Screen().m_IsOnline = false;
    Screen().SetActive(true);
    EXPECT_TRUE(m_Manager->GamePaused());
    EXPECT_FALSE(UIScreenManager::b_enableKyvInput);
    Screen().ScreenIsClosed();
    EXPECT_FALSE(m_Manager->GamePaused());
    EXPECT_TRUE(UIScreenManager::b_enableKyvInput);
    EXPECT_EQ(Screen().m_IsLaunch, ModulePauseScreen::LAUNCHSTATE_QUERYPAUSE);

    // Online the game plays on under the screen.
    Screen().m_IsOnline = true;
    Screen().SetActive(true);
    EXPECT_FALSE(m_Manager->GamePaused());
    Screen().SetActive(false);

    // An invite closes a shown screen at once.
    Screen().SetActive(true);
    m_Lines.clear();
    static_cast<void>(
        m_Manager->BroadcastMessage(MessageGeneric<s32, KilnorMessage::MESSAGE_ONLINE_INVITE>(0), kNoEntity));
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseScreen"});
    EXPECT_FALSE(Screen().IsActive());

    // A screen destroyed while it shows leaves the game running.
    Screen().m_IsOnline = false;
    Screen().SetActive(true);
    ASSERT_TRUE(m_Manager->GamePaused());
    ASSERT_TRUE(m_Manager->DeleteEntity(m_Entity, false, false));
    EXPECT_EQ(ModulePauseScreen::GetModule(), nullptr);
    EXPECT_FALSE(m_Manager->GamePaused());
}

// A held stick gives a press at once and then one each time more than 500 ms
// have passed since the last; the buttons act on each new press, and back and
// start only 500 ms of the continuous clock apart.
TEST_F(PauseScreen, TheStickRepeatsEveryHalfSecondAndBackAndStartAreSpaced)
{
    OpenScreen(0);
    struct Step
    {
        u32 ms;
        f32 y;
        std::initializer_list<u32> pressed;
        const char* press; // null: none
    };
    const Step steps[] = {
        {100, 0.9f, {}, nullptr},                                       // 100 ms after opening: not yet
        {501, 0.9f, {}, "ButtonPress 0"},                               // up
        {900, 0.9f, {}, nullptr},                                       // 399 ms later
        {1002, 0.9f, {}, "ButtonPress 0"},                              // 501 ms later
        {1003, 0.1f, {ModulePauseScreen::INPUT_DOWN}, "ButtonPress 1"}, // the button at once
        {1004, -0.9f, {}, nullptr}, // the stick waits on the button's press
        {1010, 0.0f, {ModulePauseScreen::INPUT_ACCEPT}, "ButtonPress 4"},
        {1020, 0.0f, {ModulePauseScreen::INPUT_BACK}, nullptr}, // the clock has not moved since it opened
    };
    for (const Step& s : steps)
    {
        m_Lines.clear();
        Hold(s.pressed, 0.0f, s.y);
        Frame(s.ms);
        const std::vector<std::string> calls = Calls();
        if (s.press == nullptr)
            EXPECT_TRUE(calls.empty()) << s.ms;
        else
            EXPECT_EQ(calls, std::vector<std::string>{s.press}) << s.ms;
    }
    // Back again 499 ms of the continuous clock later: dropped; at 500: taken;
    // 499 ms after that taken press: dropped again.
    for (const auto& [clockMs, taken] :
         {std::pair{10499u, false}, std::pair{10500u, true}, std::pair{10999u, false}})
    {
        KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(clockMs);
        m_Lines.clear();
        Hold({ModulePauseScreen::INPUT_START});
        Frame(2000);
        EXPECT_EQ(Calls().size(), taken ? 1u : 0u) << clockMs;
        // A dropped press ends the frame: the options are not refreshed.
        EXPECT_EQ(m_Lines.size(), taken ? 6u : 0u) << clockMs;
    }
    // A back press while a popup is up cancels it here instead.
    Screen().ButtonSelected(1);
    KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(11500);
    m_Lines.clear();
    Hold({ModulePauseScreen::INPUT_BACK});
    Frame(3000);
    EXPECT_EQ(Calls(), std::vector<std::string>{"HidePausePopup"});
    EXPECT_EQ(Screen().m_ConfirmState, ModulePauseScreen::kMainMenu);
}

// Each input frame shows the pause emoticon for the pausing player, as often
// as the UI manager lets a screen's emoticon through.
TEST_F(PauseScreen, TheInputFramesShowThePausingPlayersEmoticon)
{
    UiTest::EmoticonScreens screens;
    ManagerTenuraKyv kyv;
    const u32 start = KESTRA::Clocks::GetActiveGameClockMs();
    OpenScreen(start);
    for (const auto& [ms, shown] :
         {std::pair{start + 4001, true}, std::pair{start + 5000, false}, std::pair{start + 8002, true}})
    {
        screens.shown.clear();
        Hold({});
        Frame(ms);
        EXPECT_EQ(screens.shown, shown ? std::vector<std::string>{"0:8"} : std::vector<std::string>{}) << ms;
    }
}

TEST_F(PauseScreen, TheMenuEntriesAndTheExitPopupOfALocalAndAnOnlineGame)
{
    OpenScreen();
    struct Case
    {
        bool online;
        s32 index;
        std::vector<std::string> calls;
        s32 confirmState;
    };
    const Case cases[] = {
        {false, 0, {"ShowOptionsMenu"}, ModulePauseScreen::kOptionsMenu},
        {false,
         1,
         {"SetPausePop T_ExitGameNoSave T_Yes T_No", "ShowPausePopup"},
         ModulePauseScreen::kExitPopup},
        {false, 2, {"SetPauseClose", "CloseScreen"}, ModulePauseScreen::kMainMenu},
        {false, 3, {}, ModulePauseScreen::kMainMenu}, // no fourth entry
        {false, -1, {}, ModulePauseScreen::kMainMenu},
        {true,
         1,
         {"SetPausePop T_ExitGameOnline T_Yes T_No", "ShowPausePopup"},
         ModulePauseScreen::kExitPopup},
        {true, 3, {"ShowMuteMenu"}, ModulePauseScreen::kMainMenu},
        {true, 4, {}, ModulePauseScreen::kMainMenu},
    };
    for (const Case& c : cases)
    {
        Screen().m_IsOnline = c.online;
        Screen().m_ConfirmState = ModulePauseScreen::kMainMenu;
        Screen().m_IsClosing = false;
        m_Lines.clear();
        Screen().ButtonSelected(c.index);
        EXPECT_EQ(Calls(), c.calls) << c.online << " " << c.index;
        EXPECT_EQ(Screen().m_ConfirmState, c.confirmState) << c.online << " " << c.index;
    }
    // The online exit is a drop; "no" hides the popup.
    Screen().m_ConfirmState = ModulePauseScreen::kMainMenu;
    Screen().ButtonSelected(1);
    EXPECT_EQ(Screen().m_button, ModulePauseScreen::PAUSEBUTTONTYPE_DROP);
    m_Lines.clear();
    Screen().ButtonSelected(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"HidePausePopup"});
    EXPECT_TRUE(Screen().m_CloseAfterCancel);

    // A saving profile is told its game is saved on the way out.
    m_Game.Profiles().SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
    m_Game.Profiles().GetSlot()->mOptions.mFlags |= cTenuraProfile::Options::kAutoSave;
    m_MemCard.m_AutoSaveEnabled = true;
    Screen().m_IsOnline = false;
    m_Lines.clear();
    Screen().ButtonSelected(1);
    EXPECT_EQ(Calls().front(), "SetPausePop T_ExitGameAutoSave T_Yes T_No");
}

TEST_F(PauseScreen, SlidersStepByTenWithinTheRangeAndCancelPutsBackTheSavedValues)
{
    cTenuraProfile& profile = *m_Game.Profiles().GetSlot();
    profile.mMusicVolume = 100;
    profile.mSFXVolume = 0;
    profile.mVoVolume = 50;
    OpenScreen();
    Frame(10); // the shown values from the profile
    Screen().ButtonSelected(0);
    struct Case
    {
        s32 slider;
        ModulePauseScreen::ButtonPressState press;
        s32 shown;
    };
    for (const Case c : {Case{0, ModulePauseScreen::BUTTONPRESSSTATE_RIGHT, 100},
                         Case{1, ModulePauseScreen::BUTTONPRESSSTATE_LEFT, 0},
                         Case{2, ModulePauseScreen::BUTTONPRESSSTATE_RIGHT, 60},
                         // any other slider moves the voice as shown, not as kept
                         Case{7, ModulePauseScreen::BUTTONPRESSSTATE_RIGHT, 70},
                         Case{0, ModulePauseScreen::BUTTONPRESSSTATE_LEFT, 90},
                         Case{1, ModulePauseScreen::BUTTONPRESSSTATE_ACCEPT, 0}})
    {
        Screen().m_LastButtonPress = c.press;
        m_Lines.clear();
        Screen().SliderAdjusted(c.slider);
        EXPECT_TRUE(Logged("kyv 12 UpdateSlider " + std::to_string(c.slider) + " " + std::to_string(c.shown)))
            << c.slider;
    }
    EXPECT_EQ(profile.mMusicVolume, 90u);
    EXPECT_EQ(profile.mVoVolume, 60u);
    Screen().ToggleAdjusted(ModulePauseScreen::kToggleAutoSkip);
    EXPECT_TRUE(profile.IsSkipMovementEnabled());

    m_Lines.clear();
    Screen().CancelButtonPressed();
    EXPECT_EQ(Calls(), std::vector<std::string>{"HideOptionsMenu"});
    EXPECT_EQ(profile.mMusicVolume, 100u);
    EXPECT_EQ(profile.mSFXVolume, 0u);
    EXPECT_EQ(profile.mVoVolume, 50u);
    EXPECT_FALSE(profile.IsSkipMovementEnabled());
    EXPECT_EQ(Screen().m_ConfirmState, ModulePauseScreen::kMainMenu);
}

// Each slider reaches its own sound engine parameter at once, as 100 less
// the volume.
TEST_F(PauseScreen, EachSliderSetsItsOwnSoundEngineParameter)
{
    cTenuraProfile& profile = *m_Game.Profiles().GetSlot();
    profile.mMusicVolume = 50;
    profile.mSFXVolume = 50;
    profile.mVoVolume = 50;
    OpenScreen();
    Frame(10);
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    {
        MirelAudioManager audio;
        ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
        struct Case
        {
            s32 slider;
            ModulePauseScreen::ButtonPressState press;
            const char* parameter;
            u32 value;
        };
        const Case cases[] = {
            {ModulePauseScreen::kSliderMusic, ModulePauseScreen::BUTTONPRESSSTATE_RIGHT,
             "OptionScreen_Volume_Music", 40},
            {ModulePauseScreen::kSliderEffects, ModulePauseScreen::BUTTONPRESSSTATE_LEFT,
             "OptionScreen_Volume_SFX", 60},
            {ModulePauseScreen::kSliderVoice, ModulePauseScreen::BUTTONPRESSSTATE_RIGHT,
             "OptionScreen_Volume_VO", 40},
        };
        for (const Case& c : cases)
        {
            Screen().m_LastButtonPress = c.press;
            Screen().SliderAdjusted(c.slider);
        }
        const std::vector<std::string> set = SNDTestFindLog("SetParameter");
        ASSERT_EQ(set.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            char expected[96];
            std::snprintf(expected, sizeof expected, "SetParameter %08x=%u object=%u",
                          audio.GetIdFromString(cases[i].parameter), cases[i].value, kSNDAllObjects);
            EXPECT_EQ(set[i].rfind(expected, 0), 0u) << set[i];
        }
        static_cast<void>(audio.DeInit());
    }
    SNDTestReset();
}

TEST_F(PauseScreen, SavingTheOptionsSavesTheProfileOnlyWhenSomethingChanged)
{
    FakeStorageGame storage;
    (void)TakeQueuedSaveTasks();
    m_Game.Profiles().SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
    OpenScreen();
    Screen().ButtonSelected(0);
    Screen().OptionsSaveExit();
    EXPECT_EQ(TakeQueuedSaveTasks(), 0u) << "nothing changed";
    EXPECT_EQ(Screen().m_ConfirmState, ModulePauseScreen::kMainMenu);

    Screen().ButtonSelected(0);
    Screen().m_LastButtonPress = ModulePauseScreen::BUTTONPRESSSTATE_LEFT;
    Screen().SliderAdjusted(ModulePauseScreen::kSliderEffects);
    Screen().OptionsSaveExit();
    EXPECT_EQ(TakeQueuedSaveTasks(), 1u);
    // The new value is the one a later cancel goes back to.
    Screen().ButtonSelected(0);
    Screen().SliderAdjusted(ModulePauseScreen::kSliderEffects);
    Screen().CancelButtonPressed();
    EXPECT_EQ(m_Game.Profiles().GetSlot()->mSFXVolume, 40u);
    (void)TakeQueuedSaveTasks();
}

// A bankrupt person of a local game may pause only once every player left is
// a computer or bankrupt.
TEST(PauseRequest, ABankruptPersonPausesOnlyAGameNoOneElsePlays)
{
    struct Case
    {
        Tenz::eTQPlayerType type;
        ePlayerStatus status;
        bool allLocal;
        bool allAIOrBankrupt;
        bool mayPause;
    };
    for (const Case c : {Case{Tenz::ePT_Human, ePS_OnBoard, true, false, true},
                         Case{Tenz::ePT_Human, ePS_Bankrupt, true, false, false},
                         Case{Tenz::ePT_Human, ePS_Bankrupt, true, true, true},
                         Case{Tenz::ePT_Human, ePS_Bankrupt, false, false, true},
                         Case{Tenz::ePT_AI, ePS_OnBoard, true, true, false}})
        EXPECT_EQ(ModulePauseScreen::MayPause(c.type, c.status, c.allLocal, c.allAIOrBankrupt), c.mayPause)
            << c.type << " " << c.status << " " << c.allLocal << " " << c.allAIOrBankrupt;
}

// A small pause movie: its OpenScreen reports the screen ready, an accept
// press picks "resume" (the entry its focus is on), and its CloseScreen
// reports the screen closed. A second movie lacks every function and hands a
// native a value the screen does not know.
class PauseMovie : public PauseScreen
{
protected:
    void SetUp() override
    {
        PauseScreen::SetUp();
        UiHostTest::Start();
    }
    void TearDown() override
    {
        UIScreenManager::BindScreenMovie(ModulePauseScreen::kScreenId, nullptr);
        Mirel::Kyv::KyvUiHost::Stop();
        UiHostTest::Stop();
        PauseScreen::TearDown();
    }
    void Play(const std::string& script)
    {
        UiHostTest::PlayScriptMovie("pause", script, &Mirel::UI::UIPauseScreen::RegisterExtension);
        UIScreenManager::BindScreenMovie(ModulePauseScreen::kScreenId, "_level0");
    }
    static std::string CallNative(const char* native, const char* argument = nullptr)
    {
        if (argument == nullptr)
            return UiHostTest::CallNative("UIPauseScreen", native);
        return UiHostTest::CallNative("UIPauseScreen", native, {argument});
    }
};

TEST_F(PauseMovie, TheMovieOpensResumesAndClosesTheScreenThroughItsNatives)
{
    Play("DefineFunction \"OpenScreen\" {\n" + CallNative("ScreenIsReady") + "}\n" +
         "DefineFunction \"ButtonPress\" \"b\" {\n" + CallNative("ButtonSelected", "2") + "}\n" +
         "DefineFunction \"CloseScreen\" {\n" + CallNative("ScreenIsClosed") + "}\n");
    Screen().m_IsOnline = false;
    Screen().m_IsLaunch = ModulePauseScreen::LAUNCHSTATE_LAUNCHUI;
    Frame(0);
    ASSERT_TRUE(Screen().IsActive()) << "the movie's OpenScreen reported it ready";
    EXPECT_TRUE(m_Manager->GamePaused() || Screen().m_IsOnline);
    Hold({ModulePauseScreen::INPUT_ACCEPT});
    Frame(10);
    EXPECT_FALSE(Screen().IsActive()) << "resumed and closed by the movie";
    EXPECT_FALSE(m_Manager->GamePaused());
    EXPECT_EQ(Screen().m_IsLaunch, ModulePauseScreen::LAUNCHSTATE_QUERYPAUSE);
}

TEST_F(PauseMovie, AMovieLackingItsFunctionsOrSendingUnknownValuesCostsOnlyTheScreen)
{
    Play(CallNative("ButtonSelected", "\"many\"") + CallNative("SliderAdjusted", "99") +
         CallNative("MutePlayerAdjusted", "1") + CallNative("ScreenIsReady"));
    EXPECT_FALSE(Screen().IsActive()) << "ready while no screen opens does nothing";
    EXPECT_TRUE(UIScreenManager::b_enableKyvInput);
    Screen().m_IsLaunch = ModulePauseScreen::LAUNCHSTATE_LAUNCHUI;
    Frame(0);
    EXPECT_FALSE(Screen().IsActive()) << "no OpenScreen: the screen never comes up";
    EXPECT_EQ(Screen().m_IsLaunch, ModulePauseScreen::LAUNCHSTATE_UIACTIVE);
    EXPECT_FALSE(m_Manager->GamePaused());
}

} // namespace
