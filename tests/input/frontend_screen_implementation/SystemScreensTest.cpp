// The boot and system screens: the loading screen's steps, the language menu's
// choice and the strap reminder's names and fade.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/language/SystemLanguage.h"
#include "foundation/loop/Clocks.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SystemScreens.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/VoqAllocator.h"
#include "text/Locale.h"

namespace
{

// Drives the boot screens through a real flow controller, one Process call per turn, and checks
// which screen is current and what the game was told. Game takes the place of the running game: a
// test sets its load state and reads back the language it was asked to load. The fixture installs
// it, stops clock 0 at 50000 ms and prepares the locale; a test then fills the language list if it
// needs one and calls Start. The screen implementations are globals, so they outlive a test,
// unlike the controller and the locale.
class Game final : public FE::IScreenNeighbours
{
public:
    s32 GetGameFlowState() const override { return 3; }
    s32 GetLoadLevelState() const override { return loadLevelState; }
    void LoadGameLocalised(const char* language) override { loaded = language; }
    s32 loadLevelState = 0;
    std::string loaded;
};

// The boot screens in the game's flows, the first one current.
class BootScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = FE::SetScreenNeighbours(&game);
        saved = KESTRA::Clocks::m_Clocks[0];
        KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(50000);
        locale.m_Language.Initialise();
    }
    void TearDown() override
    {
        FE::SetScreenNeighbours(previous);
        KESTRA::Clocks::m_Clocks[0] = saved;
        if (FE::Screen::m_spCurrentScreen != nullptr)
            FE::Screen::m_spCurrentScreen->DeActivate();
    }
    void Start(FE::IScreenImplementation* first)
    {
        // The implementation under test goes in under the first name whatever it is, so the
        // loading screen too leaves for ConsoleStrapReminder. No count is passed; the row of nulls
        // closes the table.
        const FE::ScreenImplementationAssignment rows[] = {
            {"1.0_Language_Select", first, ""},
            {"ConsoleStrapReminder", &FE::gConsoleStrapReminderScreenImplementation, ""},
            {"0.1_VQZFrontEnd", &FE::gPlayScreenImp, ""},
            {nullptr, nullptr, nullptr},
        };
        const FE::ScreenImplementation none[] = {{nullptr}};
        controller.Initialise(none, rows, FE::gScreenFlowData);
    }
    void Languages(const char* key, std::initializer_list<const char*> codes)
    {
        std::strncpy(locale.m_SKU.sSKUKey, key, cSKU::kTextSize - 1);
        // Counting again from zero lets a test call this twice; the second list replaces the
        // first.
        locale.m_SKU.m_SKULanguageCount = 0;
        for (const char* code : codes)
            locale.m_SKU.m_SKULanguagesList[locale.m_SKU.m_SKULanguageCount++] = code;
    }
    static const char* ConsoleCode()
    {
        const char* code = KESTRA::System::GetLanguageCode();
        // A console set to EN-GB is expected to end up with EN-US, so the lists hold that code and
        // the comparison with the loaded language works on either setting.
        return std::strcmp(code, "EN-GB") == 0 ? "EN-US" : code;
    }
    [[nodiscard]] static std::string Current() { return FE::Screen::m_spCurrentScreen->Name(); }

    Game game;
    FE::IScreenNeighbours* previous = nullptr;
    cTime saved;
    KESTRA::Modules::Locale locale;
    FE::ScreenFlowController controller;
};

// A zone group of four slots, so that the zone records the loading screen
// holds exist.
void FourZoneRecords()
{
    const VOQ::SlotGroupId zones("SSGZones");
    // The slot manager is a singleton that may have been set up already, so its table goes in only
    // once. The zone count below then checks that the group really has four.
    if (!VOQ::GlobalSlotManager::It()->IsInitialised())
    {
        const VOQ::StreamDefinition table[] = {{zones, 0, 0x100, 4, 0, 0}};
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(VOQ::GlobalSlotManager::It()->Init(table, 1));
    }
    ASSERT_TRUE(gVoqAllocator.Init(zones));
    ASSERT_EQ(gVoqAllocator.GetZoneNum(), 4);
}

TEST_F(BootScreens, TheLoadingScreenWaitsForTheLevelAndThenProceeds)
{
    FourZoneRecords();
    Start(&FE::gLevelLoadScreenImp);
    FE::LevelLoadScreenImplementation& loading = FE::gLevelLoadScreenImp;
    loading.Initialise();
    controller.Process();
    ASSERT_TRUE(FE::Screen::m_spCurrentScreen->IsActive());
    // The screen holds the streaming zones 3 and 2 while it shows.
    EXPECT_TRUE(gVoqAllocator.IsZoneLocked(3));
    EXPECT_TRUE(gVoqAllocator.IsZoneLocked(2));
    EXPECT_FALSE(gVoqAllocator.IsZoneLocked(1));
    EXPECT_EQ(loading.GetState(), FE::LevelLoadScreenImplementation::eState_Start);
    controller.Process();
    EXPECT_EQ(loading.GetState(), FE::LevelLoadScreenImplementation::eState_Start);

    // A movie asked for walks through starting and synchronising it.
    loading.ForceLoadGameMovie();
    loading.LoadLevelCallback();
    EXPECT_TRUE(loading.MovieFound());
    const FE::LevelLoadScreenImplementation::EState steps[] = {
        FE::LevelLoadScreenImplementation::eState_CheckingEventSlotLoading,
        FE::LevelLoadScreenImplementation::eState_StartVideoAndAudio,
        FE::LevelLoadScreenImplementation::eState_SynchroniseVideoAndAudio,
        FE::LevelLoadScreenImplementation::eState_LevelLoading,
        FE::LevelLoadScreenImplementation::eState_LevelLoading,
    };
    // Each turn moves at most one step. The fifth stays in eState_LevelLoading, which lasts until
    // SetSafeToSkipFMV is called below.
    for (const auto step : steps)
    {
        controller.Process();
        EXPECT_EQ(loading.GetState(), step);
    }
    loading.SetSafeToSkipFMV();
    controller.Process();
    EXPECT_EQ(loading.GetState(), FE::LevelLoadScreenImplementation::eState_LevelLoaded);
    // No movie is loaded: on to the exit, which takes the screen's way on.
    controller.Process();
    controller.Process();
    EXPECT_EQ(loading.GetState(), FE::LevelLoadScreenImplementation::eState_Idle);
    EXPECT_EQ(Current(), "ConsoleStrapReminder");
    EXPECT_FALSE(gVoqAllocator.IsZoneLocked(3)) << "let go as the screen goes";
    EXPECT_FALSE(gVoqAllocator.IsZoneLocked(2));
}

TEST_F(BootScreens, ASingleLanguageIsChosenOnceNoLevelLoads)
{
    Languages("CONSOLE_EU", {"FR-FR"});
    Start(&FE::gLanguageSelectScreenImp);
    // This must come before the first turn, as Game reports 0 by default and the single language
    // would be taken at once. While the state is 2 the screen becomes active but loads nothing.
    game.loadLevelState = 2;
    controller.Process();
    ASSERT_TRUE(FE::Screen::m_spCurrentScreen->IsActive());
    EXPECT_EQ(Current(), "1.0_Language_Select");
    EXPECT_TRUE(game.loaded.empty());
    game.loadLevelState = 0;
    controller.Process();
    EXPECT_EQ(game.loaded, "FR-FR");
    EXPECT_STREQ(locale.m_Language.Get(), "FR-FR");
    EXPECT_EQ(Current(), "ConsoleStrapReminder");
}

TEST_F(BootScreens, TheNorthAmericanProductTakesTheConsoleLanguageAtOnce)
{
    // The console's code is second in the list, so on a console not set to Japanese, simply taking
    // the first entry would load JA-JP and fail the test.
    Languages("CONSOLE_NA", {"JA-JP", ConsoleCode()});
    Start(&FE::gLanguageSelectScreenImp);
    controller.Process();
    EXPECT_EQ(game.loaded, ConsoleCode());
    EXPECT_EQ(Current(), "ConsoleStrapReminder");

    // Elsewhere the console's language is only the first choice shown, and an
    // idle menu takes it after 15 seconds.
    Languages("CONSOLE_EU", {"JA-JP", ConsoleCode()});
    // The first half left the same code here. Without clearing it the check for an empty string
    // would fail, and the last check would prove nothing.
    game.loaded.clear();
    FE::ScreenFlowController again;
    const FE::ScreenImplementationAssignment rows[] = {
        {"1.0_Language_Select", &FE::gLanguageSelectScreenImp, ""},
        {"ConsoleStrapReminder", &FE::gConsoleStrapReminderScreenImplementation, ""},
        {nullptr, nullptr, nullptr},
    };
    const FE::ScreenImplementation none[] = {{nullptr}};
    again.Initialise(none, rows, FE::gScreenFlowData);
    again.Process();
    // Index 1 is the console's code, so the menu starts there and not on JA-JP at index 0.
    EXPECT_EQ(FE::gLanguageSelectScreenImp.Menu().GetCurrentEntry(),
              FE::gLanguageSelectScreenImp.Menu().Children()[1]);
    EXPECT_TRUE(game.loaded.empty());
    // The menu came up at 50000 ms, so this makes 15001 ms without input, just past the limit.
    KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(65001);
    again.Process();
    EXPECT_EQ(game.loaded, ConsoleCode());
}

TEST_F(BootScreens, AListLongerThanTheMenuShowsItsFirstTen)
{
    // Twelve codes go in; the last two, DA-DK and FI-FI, get no button.
    Languages("CONSOLE_EU", {"JA-JP", "DE-DE", "FR-FR", "ES-ES", "IT-IT", "NL-NL", "EN-GB", "EN-US", "KO-KR",
                             "SV-SE", "DA-DK", "FI-FI"});
    Start(&FE::gLanguageSelectScreenImp);
    controller.Process();
    ASSERT_TRUE(FE::Screen::m_spCurrentScreen->IsActive());
    EXPECT_EQ(FE::gLanguageSelectScreenImp.GetLanguageCount(), 10u);
    // The menu holds its ten buttons.
    EXPECT_EQ(FE::gLanguageSelectScreenImp.Menu().Children().size(), 10u);
}

TEST_F(BootScreens, AnEmptyLanguageListRefusesTheMenu)
{
    Languages("CONSOLE_EU", {});
    Start(&FE::gLanguageSelectScreenImp);
    controller.Process();
    // The flow still makes the screen current, or there would be nothing to ask here; only its
    // activation is refused.
    EXPECT_FALSE(FE::Screen::m_spCurrentScreen->IsActive());
}

TEST_F(BootScreens, TheStrapReminderFadesItsBackdropIn)
{
    Languages("CONSOLE_EU", {"EN-GB"});
    Start(&FE::gConsoleStrapReminderScreenImplementation);
    FE::ConsoleStrapReminderScreenImplementation& strap = FE::gConsoleStrapReminderScreenImplementation;
    controller.Process();
    const std::string word = FE::ConsoleStrapReminderScreenImplementation::LanguageWord();
    EXPECT_EQ(std::string(strap.StreamNameA()), "Events/console_Strap_Reminder_A/" + word + ".str");
    EXPECT_EQ(std::string(strap.StreamNameB()), "Events/console_Strap_Reminder_B/" + word + ".str");
    EXPECT_EQ(std::string(strap.TextureNameA()).rfind("EU_strapA_", 0), 0u);
    // Activated and loaded in the same tick: the fade-in starts.
    EXPECT_EQ(strap.GetState(), FE::ConsoleStrapReminderScreenImplementation::eState_FadeIn);
    KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(50250);
    // No Process runs between the clock change and this Render, so the backdrop's alpha follows
    // the clock at render time. After 250 of 500 ms it is half of 0x80, which is 0x40, while the
    // colour bytes stay at 0x80.
    controller.Render();
    EXPECT_EQ(strap.Backdrop().GetColour(), 0x40808080u);
    KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(50501);
    controller.Process();
    EXPECT_EQ(strap.GetState(), FE::ConsoleStrapReminderScreenImplementation::eState_Idle);
    controller.Render();
    EXPECT_EQ(strap.Backdrop().GetColour(), 0x80808080u);
}

} // namespace
