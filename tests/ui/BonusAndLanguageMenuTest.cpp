// The bonus menu's music and back button, and the language menu: the region's
// languages offered, the first controller's up, down and accept (the stick
// repeating while held), the automatic choice after 15 seconds and the movie's
// choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "foundation/core/ElfHash.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "text/Locale.h"
#include "text/StringManager.h"
#include "ui/ModuleMenuBonus.h"
#include "ui/ModuleMenuLanguage.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Jx::Input::ControllerState;
using Language = ModuleMenuLanguage;
using Mirel::UI::UIScreenManager;

// Both menus sit on one entity, and the tests reach them through each class's static GetModule.
// Calls to a movie are read back from the recorded log, time passes only by Step and input comes
// from Hold, so these tests need no running movie.
class Menus : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Locale.m_Language.Initialise();
        auto* bonus = new BlueprintModuleMenuBonus();
        // Only this name is set here. Music_GameCredits, which the bonus test also expects,
        // therefore comes from the defaults of the blueprint or module.
        bonus->m_MainMenuMusicName = "Music_Menus";
        auto blueprint = std::make_unique<Blueprint>(SmallString("Menus", SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(bonus);
        blueprint->AddBlueprintModule(new BlueprintModuleMenuLanguage());
        Blueprints().AddBlueprint(std::move(blueprint));
        ASSERT_NE(Create("Menus", "Menus"), kNoEntity);
        // Menu() and the tests dereference GetModule without a check. A fatal failure in SetUp
        // makes gtest skip the test body, so a missing module is reported here and not as a crash.
        ASSERT_NE(ModuleMenuBonus::GetModule(), nullptr);
        ASSERT_NE(Language::GetModule(), nullptr);
        // The unknown code stands in the middle on purpose: it must be offered as EN-US while
        // DE-DE keeps index 2.
        m_Languages = {"FR-FR", "XX-YY", "DE-DE"};
        for (u32 i = 0; i < m_Languages.size(); ++i)
            m_Locale.m_SKU.m_SKULanguagesList[i] = m_Languages[i];
        // The count bounds the list, so with three entries index 3 means no language.
        m_Locale.m_SKU.m_SKULanguageCount = static_cast<u32>(m_Languages.size());
    }
    void TearDown() override
    {
        // Destroying the manager takes the entity and its modules with it. The two checks after it
        // prove that neither static module pointer is left for the next test.
        m_Manager.reset();
        EXPECT_EQ(ModuleMenuBonus::GetModule(), nullptr);
        EXPECT_EQ(Language::GetModule(), nullptr);
        // T_EN-US is the string made for XX-YY, which is offered under that code. The strings
        // belong to a manager shared by the tests, so they are taken out one by one.
        for (const char* id : {"T_FR-FR", "T_EN-US", "T_DE-DE"})
            StringManager::Manager::GetMe()->RemoveDynamicString(id);
        m_Locale.m_SKU.m_SKULanguageCount = 0;
        World::TearDown();
    }
    static Language& Menu() { return *Language::GetModule(); }
    std::vector<std::string> Calls(s32 screen) const { return UiTest::ScreenCalls(m_Log.lines, screen); }
    // Controller k for the next steps: slots turned on now, the stick's
    // vertical value.
    void Hold(u32 k, std::initializer_list<u32> pressed, f32 y = 0.0f)
    {
        // Built afresh on each call, so a slot not named in pressed is off again. The state then
        // stays until the next Hold, over as many steps as the test takes; Hold(k, {}) lets
        // everything go.
        ControllerState state;
        for (const u32 slot : pressed)
        {
            state.mState[slot] = 1.0f;
            state.mChangedOn[slot] = true;
        }
        // Written after the loop, so y decides the stick's slot whatever pressed holds. Positive
        // is up and negative is down.
        state.mState[Language::INPUT_STICK_Y] = y;
        m_Input.SetControllerState(k, state);
    }
    void Start()
    {
        // Takes the place of the movie's report that it is ready. Until it is sent, the menu
        // passes no input on.
        static_cast<void>(m_Manager->BroadcastMessage(
            MessageGenericNoData<KilnorMessage::MESSAGE_LANGUAGESELECT_SCREENISREADY>(), kNoEntity));
    }
    // The movie's input codes since the log was last cleared.
    std::vector<std::string> Inputs() const
    {
        std::vector<std::string> inputs;
        for (const std::string& call : Calls(Language::kScreenId))
            if (call.rfind("InputState ", 0) == 0)
                inputs.push_back(call.substr(11));
        return inputs;
    }

    KESTRA::Modules::Locale m_Locale;
    std::vector<const char*> m_Languages;
    ManagerTenuraKyv m_Kyv;
    Jx::Input::InputManManager m_Input;
    SceneLogTest::Recorder m_Log{false};
};

TEST_F(Menus, TheBonusMenuSwitchesTheMusicAndGivesItsNamesToScripts)
{
    MirelAudioManager glue;
    ManagerTenuraAudio audio;
    ModuleMenuBonus& bonus = *ModuleMenuBonus::GetModule();
    // Called before InitialSetup on purpose: the back button must pick the menu music even when
    // the credits music was never started.
    bonus.BackButtonPressed();
    EXPECT_EQ(audio.GetMusicEventId(), glue.GetIdFromString("Music_Menus")) << "without the credits first";
    bonus.InitialSetup();
    EXPECT_EQ(audio.GetMusicEventId(), glue.GetIdFromString("Music_GameCredits"));

    ModuleTest::RecordingScriptHost scripts;
    SetScriptHost(&scripts);
    // The script function is named by the hash of its name, passed as a signed number. Index 1
    // reads the main menu's music and 0 the credits'; the id that comes back is turned into text
    // by the script host.
    const s32 get = static_cast<s32>(ELFHASH::BuildHash("ModuleMenuBonusGet"));
    s32 id = -1;
    EXPECT_TRUE(bonus.GetKilnishModuleData(get, 1, id));
    EXPECT_STREQ(scripts.GetStringLiteral(id), "Music_Menus");
    EXPECT_TRUE(bonus.GetKilnishModuleData(get, 0, id));
    EXPECT_STREQ(scripts.GetStringLiteral(id), "Music_GameCredits");
    // Index 2 is one past the last name. Index 0 can be read, but the call after this shows that
    // it cannot be set.
    EXPECT_FALSE(bonus.GetKilnishModuleData(get, 2, id));
    EXPECT_FALSE(
        bonus.SetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleMenuBonusSet")), 0, 1));
    // The host is a local of this test, so it is taken out before it goes out of scope.
    SetScriptHost(nullptr);
}

TEST_F(Menus, TheLanguagesOfTheRegionAreOfferedUnderTheirOwnNames)
{
    Menu().InitialSetup();
    EXPECT_EQ(Calls(Language::kScreenId),
              (std::vector<std::string>{"AddLanguage FR-FR", "AddLanguage EN-US", "AddLanguage DE-DE"}))
        << "a code the menu does not know is offered as EN-US";
    const char16_t* french = StringManager::Manager::GetMe()->GetDynamicString("T_FR-FR");
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(std::u16string(french), std::u16string(m_Locale.m_Language.LocalisedName("FR-FR")));

    // DE-DE is chosen first so that the call with index 3, one past the end, has a known value to
    // leave unchanged.
    Language::SetSelectedLanguage(2);
    EXPECT_STREQ(m_Locale.m_Language.Get(), "DE-DE");
    Language::SetSelectedLanguage(3);
    EXPECT_STREQ(m_Locale.m_Language.Get(), "DE-DE") << "no language there: unchanged";
}

TEST_F(Menus, TheFirstControllersPressesReachTheMovie)
{
    Step();
    Hold(0, {Language::INPUT_UP});
    Step();
    EXPECT_TRUE(Inputs().empty()) << "nothing before the movie is ready";
    Start();
    struct Case
    {
        u32 controller;
        std::initializer_list<u32> pressed;
        f32 y;
        std::vector<std::string> inputs;
    };
    // Code 0 is up, 1 is down and 2 is accept, and a step sends one code at most: Up with Accept
    // gives only "0". The initializer_list members are valid because brace initialisation keeps
    // their arrays alive as long as cases; a Case filled by assignment would not have that.
    const Case cases[] = {
        {0, {Language::INPUT_UP}, 0.0f, {"0"}},
        {0, {Language::INPUT_DOWN}, 0.0f, {"1"}},
        {0, {Language::INPUT_ACCEPT}, 0.0f, {"2"}},
        {0, {Language::INPUT_UP, Language::INPUT_ACCEPT}, 0.0f, {"0"}},
        {0, {Language::INPUT_ACCEPT}, -0.5f, {"1"}}, // the stick down wins over A
        {1, {Language::INPUT_ACCEPT}, 0.9f, {}},     // another controller
        {0, {}, 0.2f, {}},                           // inside the stick's dead zone
    };
    for (const Case& c : cases)
    {
        m_Log.lines.clear();
        Hold(c.controller, c.pressed, c.y);
        Step();
        EXPECT_EQ(Inputs(), c.inputs) << c.controller << " " << c.y;
        // Released and stepped before the next row, so that a press or a held stick does not carry
        // over into its result.
        Hold(c.controller, {});
        Step();
    }
}

TEST_F(Menus, AHeldStickRepeatsAboutEveryHalfSecond)
{
    Start();
    Step();
    // The log is cleared after the ready message and one idle step, so the entries counted below
    // come from the stick alone.
    m_Log.lines.clear();
    Hold(0, {}, 0.8f);
    std::vector<u32> at;
    for (u32 ms = 0; ms < 2000; ms += 40)
    {
        // The count is compared around each step, so ms is the time before the step that sent the
        // code. The first code comes at once, at 0.
        const std::size_t before = Inputs().size();
        Step();
        if (Inputs().size() > before)
            at.push_back(ms);
    }
    // The steps are 40 ms, so a repeat comes on the 14th step after the last code (560 ms); 13
    // steps, 520 ms, are not enough. The next would be at 2240, past the loop's end.
    EXPECT_EQ(at, (std::vector<u32>{0, 560, 1120, 1680}));
    EXPECT_EQ(Inputs(), std::vector<std::string>(4, "0"));

    // A step longer than the repeat (the countdown runs out) still repeats.
    m_Log.lines.clear();
    // The stick is still held from above. Only about 4 seconds have passed since Start, so the
    // automatic choice does not interfere.
    Step(700);
    Step(700);
    Step(700);
    EXPECT_FALSE(Inputs().empty());
}

TEST_F(Menus, NoChoiceForFifteenSecondsTakesTheFirstLanguage)
{
    // EN-GB is not among the region's languages, so the change to FR-FR can only come from the
    // automatic choice.
    m_Locale.m_Language.Set("EN-GB");
    Start();
    // 374 steps of 40 ms make 14960 ms, just short of the limit. The two steps further down bring
    // it to 15000 and then 15040, so the test does not depend on which side of exactly 15000 the
    // choice falls.
    for (u32 ms = 0; ms < 14960; ms += 40)
        Step();
    EXPECT_TRUE(Menu().m_IsActive);
    EXPECT_STREQ(m_Locale.m_Language.Get(), "EN-GB");
    m_Log.lines.clear();
    Step();
    Step();
    EXPECT_FALSE(Menu().m_IsActive);
    EXPECT_STREQ(m_Locale.m_Language.Get(), "FR-FR");
    EXPECT_EQ(Calls(Language::kScreenId), std::vector<std::string>{"CloseScreen"});
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), Language::kSelectedButton);
    Step(20000);
    // kButtonTotal means that no button is queued. The queue was emptied above, so a second
    // automatic choice would show here.
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << "once";
}

// The movies' natives: the language movie reports ready and a choice; the
// bonus movie's pages change nothing and its back button is queued.
class MenusMovie : public UiHostTest::WithUiHost<Menus>
{
protected:
    void TearDown() override
    {
        // The bindings are static and would outlast the test, so they are undone before the base
        // class takes the host down.
        UIScreenManager::BindScreenMovie(Language::kScreenId, nullptr);
        UIScreenManager::BindScreenMovie(ModuleMenuBonus::kScreenId, nullptr);
        WithUiHost<Menus>::TearDown();
    }
    static bool RegisterBoth()
    {
        // The second object is registered only if the first succeeds, so one result tells whether
        // both are there.
        return Mirel::UI::UIMenuLanguage::RegisterExtension() && Mirel::UI::UIMenuBonus::RegisterExtension();
    }
};

TEST_F(MenusMovie, TheMoviesNativesReachTheirMenus)
{
    // CallNative returns script text, so the calls can be joined into the bodies of the movie's
    // functions. Arguments are given as strings.
    const auto language = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuLanguage", native, arguments); };
    const auto bonus = [](const char* native) { return UiHostTest::CallNative("UIMenuBonus", native); };
    UiHostTest::PlayScriptMovie("menus",
                                "DefineFunction \"Ready\" {\n" + language("ScreenIsReady") + "}\n" +
                                    "DefineFunction \"Pick\" {\n" + language("LanguageSelected", {"2"}) +
                                    "}\n" + "DefineFunction \"Browse\" {\n" + bonus("CreditsSelected") +
                                    bonus("ViewImage") + bonus("MoviesCanceled") +
                                    bonus("BackButtonPressed") + "}\n",
                                &RegisterBoth);
    // Both screens are bound to the same level, so one movie serves both menus and each function
    // can be called through either screen's id.
    UIScreenManager::BindScreenMovie(Language::kScreenId, "_level0");
    UIScreenManager::BindScreenMovie(ModuleMenuBonus::kScreenId, "_level0");
    UIScreenManager::CallKyvFunctionNoArg(Language::kScreenId, "Ready");
    EXPECT_TRUE(Menu().m_IsActive);
    // Pick passes "2", the index of DE-DE in the fixture's list.
    UIScreenManager::CallKyvFunctionNoArg(Language::kScreenId, "Pick");
    EXPECT_FALSE(Menu().m_IsActive);
    EXPECT_STREQ(m_Locale.m_Language.Get(), "DE-DE");
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), Language::kSelectedButton);
    UIScreenManager::CallKyvFunctionNoArg(ModuleMenuBonus::kScreenId, "Browse");
    // Browse calls three page natives before the back button. This read empties the queue, so the
    // next check would find a press that one of the pages had queued.
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ModuleMenuBonus::kBackButton);
    EXPECT_EQ(m_Kyv.GetLastButtonPressed(), ManagerTenuraKyv::kButtonTotal) << "the pages queue nothing";
}

} // namespace
