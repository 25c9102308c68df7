// The options menu: the options face filled from the profile, each change
// applied to the profile and the sound engine at once, cancel going back and
// save storing only a change; the profile face with its statistics; the
// profile screen that only holds its place.
#include <gtest/gtest.h>

#include "streaming/StreamingGameServices.h"

#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "entities/KilnorMessage.h"
#include "foundation/core/ElfHash.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "platform/os/OSTime.h"
#include "platform/sound/SoundEngine.h"
#include "rules/state/TenuraProfileHooks.h"
#include "rules/state/TenuraProfileManager.h"
#include "storage/ProfileSaveTask.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "text/Locale.h"
#include "ui/ModuleMenuOptions.h"
#include "ui/ModuleMenuProfile.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Options = ModuleMenuOptions;
constexpr s32 kScreen = Options::kScreenId;

// The profile and the blueprint disagree on all five options: volumes 30, 20, 10 against 70, 60,
// 40, tutorial off against on, and skip movement on against off. A check on a value therefore also
// tells which of the two it came from.
class OptionsMenu : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // The defaults are laid down first and the flag set after them. PROFILE_VALID on slot 0
        // makes the profile count as loaded; without it the menu shows its no-profile face and
        // stores nothing.
        m_Profiles.SetDefaults();
        m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        auto* options = new BlueprintModuleMenuOptions();
        // Set before the entity is created, since the module built from this blueprint carries the
        // defaults from then on. m_DefaultSkipMovement is left alone, and the tests below rely on
        // it being off.
        options->m_DefaultSFXVolume = 70;
        options->m_DefaultMusicVolume = 60;
        options->m_DefaultVoVolume = 40;
        options->m_DefaultTutorialMode = true;
        auto blueprint = std::make_unique<Blueprint>(SmallString("Options", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(options);
        blueprint->AddBlueprintModule(new BlueprintModuleMenuProfile());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Options", "Options"), kNoEntity);
        ASSERT_NE(Options::GetModule(), nullptr);
        // Written after the module exists, which is early enough: the module picks up the
        // profile's values in InitialSetupOptions(), and each test calls that itself where it
        // needs it.
        Profile().mSFXVolume = 30;
        Profile().mMusicVolume = 20;
        Profile().mVoVolume = 10;
        Profile().SetSkipMovementEnabled(true);
    }
    void TearDown() override
    {
        // Destroying the manager removes the entity and with it both modules, so the accessors
        // must give null again before the base class finishes.
        m_Manager.reset();
        EXPECT_EQ(Options::GetModule(), nullptr);
        EXPECT_EQ(ModuleMenuProfile::GetModule(), nullptr);
        World::TearDown();
    }
    // Not checked for null here; SetUp has asserted that the module exists.
    static Options& Module() { return *Options::GetModule(); }
    cTenuraProfile& Profile() { return *m_Profiles.GetSlot(); }
    // Reads the log without emptying it. A test that wants just the newest calls clears
    // m_Log.lines itself before the step it looks at.
    std::vector<std::string> Calls(const std::string& start = "") const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, start);
    }

    TenuraProfileManager m_Profiles;
    ManagerTenuraVrelMemCard m_MemCard;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(OptionsMenu, TheOptionsFaceOpensOnTheProfilesValuesAndCancelGoesBackToThem)
{
    // Fills the movie and also remembers these values as the ones that cancel will go back to. In
    // SetOptionDefaults the three volumes come first, in the order SFX, music, Vo, followed by
    // skip movement and then tutorial mode, so "30 20 10 1 0" is the profile set up above.
    Module().InitialSetupOptions();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetGameplayOptions 3 1", "SetCategory 0",
                                                 "SetOptionDefaults 30 20 10 1 0"}));
    EXPECT_EQ(Module().m_CurrentCategory, KYV_OPTION_CATEGORY_OPTIONS);

    Module().AudioSliderAdjusted(MENU_FE_OPTIONS_SFXVOL, 80);
    Module().AudioSliderAdjusted(MENU_FE_OPTIONS_MUSICVOL, 150);
    Module().AudioSliderAdjusted(MENU_FE_OPTIONS_MAINVOL, 55);
    // A slider call with a switch's id and, three lines on, a switch call with a volume's id.
    // Neither may touch a volume: they stay at 80, 100 and 55.
    Module().AudioSliderAdjusted(MENU_FE_OPTIONS_TUTORIALMODE, 5);
    Module().GameplayAdjusted(MENU_FE_OPTIONS_TUTORIALMODE, true);
    Module().GameplayAdjusted(MENU_FE_OPTIONS_SKIPMOVEMENT, false);
    Module().GameplayAdjusted(MENU_FE_OPTIONS_MUSICVOL, true);
    EXPECT_EQ(Profile().mSFXVolume, 80u);
    EXPECT_EQ(Profile().mMusicVolume, 100u) << "held to 100";
    EXPECT_EQ(Profile().mVoVolume, 55u);
    EXPECT_TRUE(Profile().mTutorialModeEnabled);
    EXPECT_FALSE(Profile().mSkipMovementEnabled);

    m_Log.lines.clear();
    // Cancel has to undo changes that are already in the profile, because each adjustment was
    // written there at once. The movie is only closed; its controls are not set again.
    Module().ProcessCancelButton();
    EXPECT_EQ(Profile().mSFXVolume, 30u);
    EXPECT_EQ(Profile().mMusicVolume, 20u);
    EXPECT_EQ(Profile().mVoVolume, 10u);
    EXPECT_FALSE(Profile().mTutorialModeEnabled);
    EXPECT_TRUE(Profile().mSkipMovementEnabled);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseScreen"});

    // The defaults come from the blueprint, and into the movie's controls.
    m_Log.lines.clear();
    // Unlike cancel, this sends the new values to the movie, because the screen stays up. The last
    // two read "0 1" now: skip movement off, tutorial on.
    Module().RestoreDefaults();
    EXPECT_EQ(Profile().mSFXVolume, 70u);
    EXPECT_EQ(Profile().mMusicVolume, 60u);
    EXPECT_EQ(Profile().mVoVolume, 40u);
    EXPECT_TRUE(Profile().mTutorialModeEnabled);
    EXPECT_FALSE(Profile().mSkipMovementEnabled);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetOptionDefaults 70 60 40 0 1"});

    // A volume past 100 (a profile's or a blueprint's) is shown, kept and put
    // back as 100.
    Profile().mSFXVolume = 5000;
    m_Log.lines.clear();
    Module().InitialSetupOptions();
    EXPECT_TRUE(UiTest::ScreenCalled(m_Log.lines, kScreen, "SetOptionDefaults 100 60 40 0 1"));
    // The value remembered for cancel is the one already held to its bound: 5000 is taken in as
    // 100, the slider moves it to 20, and cancel gives 100, not 5000.
    Module().AudioSliderAdjusted(MENU_FE_OPTIONS_SFXVOL, 20);
    Module().ProcessCancelButton();
    EXPECT_EQ(Profile().mSFXVolume, 100u);
    // The bound applies to the default as well: 4000 arrives in the profile and in the movie as
    // 100, while the other two volumes keep their values.
    Module().m_DefaultMusicVolume = 4000;
    m_Log.lines.clear();
    Module().RestoreDefaults();
    EXPECT_EQ(Profile().mMusicVolume, 100u);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetOptionDefaults 70 100 40 0 1"});
}

TEST_F(OptionsMenu, SavingStoresTheProfileOnlyForAChangeOnALoadedProfile)
{
    FakeStorageGame storage;
    const auto saves = TakeQueuedSaveTasks;
    struct Case
    {
        bool change, loaded;
        u32 saves;
    };
    // The third row is the telling one: there is a change, but with the profile not loaded nothing
    // may be stored.
    for (const Case c : {Case{false, true, 0}, Case{true, true, 1}, Case{true, false, 0}})
    {
        if (c.loaded)
            m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        else
            m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
        Module().InitialSetupOptions();
        // Taking the tasks also removes them, so whatever was queued before this point is not
        // counted for the row.
        static_cast<void>(saves());
        // The value is flipped, not set to a fixed one, because a row that saves leaves its change
        // in the profile. This way the call is a real change in whichever row it runs.
        if (c.change)
            Module().GameplayAdjusted(MENU_FE_OPTIONS_TUTORIALMODE, !Profile().mTutorialModeEnabled);
        m_Log.lines.clear();
        // The screen closes in all three rows, whether or not a save was queued.
        Module().ProcessSaveButton();
        EXPECT_EQ(saves(), c.saves) << c.change << c.loaded;
        EXPECT_EQ(Calls(), std::vector<std::string>{"CloseScreen"});
    }
}

TEST_F(OptionsMenu, OnlineTheSwitchesReadOffAndAreWrittenBackOff)
{
    // Skip movement is on from SetUp, so both switches are on before the game counts as online.
    Profile().SetTutorialEnabled(true);
    sTenuraProfileHooks& hooks = TenuraProfileHooks();
    const auto online = hooks.m_IsOnlineGame;
    // The hooks are shared beyond this test, so the old one is kept and put back as soon as the
    // set-up, the one step that has to run online, is done.
    hooks.m_IsOnlineGame = [] { return true; };
    Module().InitialSetupOptions();
    hooks.m_IsOnlineGame = online;
    // The values remembered for cancel are off as well, so a cancel would not turn the switches
    // back on. The profile's own fields are read after the hook is restored, which shows that off
    // was really written and not merely reported.
    EXPECT_FALSE(Module().m_OriginalUseTutorial);
    EXPECT_FALSE(Module().m_OriginalSkipMovement);
    EXPECT_FALSE(Profile().mTutorialModeEnabled);
    EXPECT_FALSE(Profile().mSkipMovementEnabled);
}

// A slider reaches the sound engine's parameter at once, as 100 less the
// volume.
TEST_F(OptionsMenu, ASliderSetsTheSoundEnginesParameterAtOnce)
{
    // The engine's log is global. It is emptied here so that the count below starts from nothing,
    // and again at the end for the tests that follow.
    SNDTestReset();
    SNDTestSetOutput(SNDOutput::kNull);
    OSUseSteppedClock(true);
    KESTRA::Modules::Locale locale;
    locale.m_Language.Initialise();
    {
        // The inner scope ends the audio manager's life while the locale still exists and before
        // the engine is reset.
        MirelAudioManager audio;
        ASSERT_EQ(audio.Init(), eCALL_SUCCESS);
        // 80 gives a parameter of 100 - 80 = 20. The second slider's 120 is first held to 100 and
        // so gives 0; without the bound it would be -20.
        Module().AudioSliderAdjusted(MENU_FE_OPTIONS_SFXVOL, 80);
        Module().AudioSliderAdjusted(MENU_FE_OPTIONS_MAINVOL, 120);
        char sfx[96];
        char vo[96];
        std::snprintf(sfx, sizeof sfx, "SetParameter %08x=20 object=%u",
                      audio.GetIdFromString("OptionScreen_Volume_SFX"), kSNDAllObjects);
        std::snprintf(vo, sizeof vo, "SetParameter %08x=0 object=%u",
                      audio.GetIdFromString("OptionScreen_Volume_VO"), kSNDAllObjects);
        const std::vector<std::string> set = SNDTestFindLog("SetParameter");
        // Two slider calls, two parameters: setting up the audio manager adds none of its own. The
        // lines are compared by their beginning, so whatever the engine logs after the object is
        // left open.
        ASSERT_EQ(set.size(), 2u);
        EXPECT_EQ(set[0].rfind(sfx, 0), 0u) << set[0];
        EXPECT_EQ(set[1].rfind(vo, 0), 0u) << set[1];
        EXPECT_EQ(Profile().mSFXVolume, 80u);
        static_cast<void>(audio.DeInit());
    }
    SNDTestReset();
}

TEST_F(OptionsMenu, TheProfileFaceShowsTheProfileAndItsStatistics)
{
    // The most and the total of a statistic are given different numbers, so a row with its two
    // columns exchanged would fail.
    Profile().mTotalGames = 7;
    Profile().mTotalTenuraMoney = 2500;
    Profile().mMostHouses = 3;
    Profile().mTotalHouses = 9;
    Profile().mMostTaxesPaid = 400;
    Profile().mTotalTaxesPaid = 1200;
    Profile().mLongestTime = 61;
    Profile().mTotalTime = 300;
    // The deposit makes the balance 350 and leaves the total earned at 2500. The profile line
    // shows the first and statistic row 1 the second.
    ASSERT_TRUE(Profile().DepositTenuraMoney(350));
    // American English: the money the profile earned shows in the game's
    // sign, the taxes in dollars.
    VOQ::StreamingGameServices services;
    // The language decides the grouping and the signs in the texts below. The services are global
    // and are put back to an empty set right after the face is built.
    services.mpGetLanguage = [] { return "EN-US"; };
    VOQ::SetStreamingGameServices(services);
    Module().InitialSetupProfile();
    VOQ::SetStreamingGameServices({});
    const std::vector<std::string> calls = Calls();
    // Four calls for the face itself and then twelve statistics, so row n is found at calls[4 +
    // n]: row 9 at 13, row 11 at 15.
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[0], "SetGameplayOptions 3 1");
    EXPECT_EQ(calls[1], "SetCategory 1");
    // The level shown is one more than ComputeExperienceLevel() returns for the total earned.
    EXPECT_EQ(calls[2], "SetProfileData T_Player1 " +
                            std::to_string(cTenuraProfile::ComputeExperienceLevel(2500u) + 1) + " " +
                            "~350 1");
    EXPECT_EQ(calls[3], "SetAccountData T_UnregisteredAccount 0");
    // Games played has a single number, so the row fills both columns with it; row 2 has a real
    // pair, 3 for the most and 9 for the total.
    EXPECT_EQ(calls[4], "SetProfileStats 0 7 7") << "the same text twice";
    EXPECT_EQ(calls[5], "SetProfileStats 1 ~2,500 ~2,500");
    EXPECT_EQ(calls[6], "SetProfileStats 2 3 9");
    EXPECT_EQ(calls[13], "SetProfileStats 9 $400 $1,200");
    EXPECT_EQ(calls[15], "SetProfileStats 11 61 300");

    // Without a loaded profile: the no-profile face and nothing more.
    m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    m_Log.lines.clear();
    Module().InitialSetupProfile();
    // The second argument of SetGameplayOptions drops from 1 to 0, and neither profile nor
    // statistics calls follow.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetGameplayOptions 3 0", "SetCategory 2"}));
    EXPECT_EQ(Module().m_CurrentCategory, KYV_OPTION_CATEGORY_NO_PROFILE);
}

TEST_F(OptionsMenu, TheScriptsReadAndWriteTheDefaultsAndTheProfileScreenHoldsItsPlace)
{
    // Scripts reach the defaults through hashed names, one for reading and one for writing. The
    // number passed next to the hash chooses the option.
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleMenuOptionsGet"));
    const s32 set = static_cast<s32>(ELFHASH::BuildHash("ModuleMenuOptionsSet"));
    s32 value = -1;
    EXPECT_TRUE(Module().GetKilnishModuleData(get, 2, value));
    EXPECT_EQ(value, 70);
    // Index 0 is the tutorial switch, read as 1 for on. Index 1 is skip movement, where the 5
    // written below is taken as on. Index 2 is the SFX volume and 4 the Vo volume.
    EXPECT_TRUE(Module().GetKilnishModuleData(get, 0, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(Module().SetKilnishModuleData(set, 1, 5));
    EXPECT_TRUE(Module().m_DefaultSkipMovement);
    EXPECT_TRUE(Module().SetKilnishModuleData(set, 4, 33));
    EXPECT_EQ(Module().m_DefaultVoVolume, 33u);
    // The indexes run from 0 to 4. One past the end and a negative one are both refused with
    // false.
    EXPECT_FALSE(Module().GetKilnishModuleData(get, 5, value));
    EXPECT_FALSE(Module().SetKilnishModuleData(set, -1, 0));

    // Screen 21's module is found and its choices change nothing.
    ModuleMenuProfile* profile = ModuleMenuProfile::GetModule();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(ManagerTenuraKyv::GetScreenModule(ModuleMenuProfile::kScreenId), profile);
    profile->ProfileSelected(2);
    profile->PopupButtonPressed(1);
    // kButtonTotal is what an empty queue reads as, so neither choice has queued a button.
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal);
    EXPECT_EQ(profile->Update(cTime(0u)), -1) << "asleep after its first tick";
}

} // namespace

namespace
{

// The options movie up on the screen: its natives reach the module, the
// account line follows the profile and a sign-in rebuilds the profile face.
class OptionsMovie : public UiHostTest::WithUiHost<OptionsMenu>
{
protected:
    // The binding is static, so it is cleared while the movie's host is still there.
    void TearDown() override
    {
        Mirel::UI::UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<OptionsMenu>::TearDown();
    }
};

TEST_F(OptionsMovie, WhileTheScreenShowsTheProfileFaceFollowsTheProfile)
{
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuOptions", native, arguments); };
    // One movie function makes three native calls in a row: music to 65, skip movement off, then
    // exit. By the time Slide returns, the changes have been made and taken back.
    UiHostTest::PlayScriptMovie("options",
                                "DefineFunction \"Slide\" {\n" + call("AudioSliderAdjusted", {"0", "65"}) +
                                    call("GameplayAdjusted", {"4", "0"}) + call("ExitScreen") + "}\n",
                                &Mirel::UI::UIMenuOptions::RegisterExtension);
    Mirel::UI::UIScreenManager::BindScreenMovie(kScreen, "_level0");
    // Marks the screen as open in the UI manager, which is what IsScreenShowing() goes by. The
    // updates further down are expected only of a screen that is showing.
    ASSERT_TRUE(m_Kyv.SetUiScreenStateOpen(kScreen));
    ASSERT_TRUE(Module().IsScreenShowing());

    Module().InitialSetupOptions();
    Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(kScreen, "Slide");
    EXPECT_EQ(Profile().mMusicVolume, 20u) << "moved to 65, then the exit went back";
    EXPECT_TRUE(Profile().mSkipMovementEnabled);
    // Leaving through the movie's ExitScreen counts as cancel: the old values return and the
    // cancel button is queued.
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), Options::kCancelButton);

    Module().InitialSetupProfile();
    m_Log.lines.clear();
    // A step with nothing changed sends no call, so the one after it can be put down to the new
    // registration alone.
    Step();
    EXPECT_TRUE(Calls().empty());
    Profile().mJxAccountRegistration = 1;
    Step();
    // Just the account line is sent again, now with the player's name and rank in place of the
    // unregistered text and 0; the rest of the face is left as it is.
    EXPECT_EQ(Calls(),
              std::vector<std::string>{"SetAccountData T_Player1 " + std::to_string(Profile().mRank)});

    m_Log.lines.clear();
    // This message builds the whole profile face again, whereas the registration change above sent
    // a single line. OpenScreen comes last, after the face has been filled.
    static_cast<void>(
        m_Manager->BroadcastMessage(MessageGenericNoData<KilnorMessage::MESSAGE_MU_PULLED>(), kNoEntity));
    const std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[1], "SetCategory 1");
    EXPECT_EQ(calls.back(), "OpenScreen");
}

} // namespace
