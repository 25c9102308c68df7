// The screens' movie-side objects as the game's movie service registers
// them: at every start of the runtime, each reached by a movie of its screen
// (the screen's container streamed in), and one the runtime refuses costing
// only itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/HudWorld.h"
#include "tests/ui/UiHostTestSupport.h"
#include "tests/ui/UiTick.h"
#include "tests/ui/UixWriter.h"
#include "ui/KyvManager.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModuleSpeedDie.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/ScreenObjects.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{

using Mirel::Kyv::KyvManager;
using Mirel::Kyv::KyvObjectRegistration;
using Mirel::Kyv::KyvUiHost;
using Mirel::UI::ScreenObjectRegistrations;
using Mirel::UI::UIScreenManager;

// The object the running runtime has under name, or null.
KyvExtObject* Registered(const char* name)
{
    // Lookup takes the address of a runtime string, so the name is wrapped in a local one first.
    // The dynamic_cast gives null both when nothing is found and when the object found is not a
    // KyvExtObject.
    const JxStringC key(name);
    return dynamic_cast<KyvExtObject*>(gpGlobalExtensionObject->GetNativeHashVirtual()->Lookup(&key));
}

// Whole lines are compared, not parts of them, so a line with anything before or after the text is
// not counted. The cast turns the signed result of std::count into the unsigned type that the
// callers compare with 1u.
size_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The service is started and stopped twice on one manager, with the registrations handed over only
// once. The second round would fail if they were used up by the first start or did not survive a
// stop.
TEST(ScreenObjects, TheMovieServiceRegistersEveryScreensObjectAtEachStart)
{
    UiHostTest::Start();
    {
        // The inner block destroys the manager before UiHostTest::Stop() runs, so it never
        // outlives the host support it was started on.
        KyvManager movies(nullptr, KyvManager::GameOptions());
        movies.SetObjectRegistrations(ScreenObjectRegistrations());
        for (int start = 0; start < 2; ++start)
        {
            ASSERT_TRUE(movies.StartKyvService());
            for (const KyvObjectRegistration& object : ScreenObjectRegistrations())
            {
                KyvExtObject* registered = Registered(object.name);
                ASSERT_NE(registered, nullptr) << object.name << ", start " << start;
                // The name an object is found under and the name it gives itself have to agree,
                // since the lookup alone proves only the first.
                EXPECT_STREQ(registered->GetName(), object.name);
            }
            movies.StopKyvService();
        }
    }
    UiHostTest::Stop();
}

// Stands in for an object's registration function: it registers nothing and reports failure.
bool Refuse()
{
    return false;
}

TEST(ScreenObjects, AnObjectTheRuntimeRefusesIsSaidOnceAndTheServiceStartsWithTheOthers)
{
    // The refused entry stands between two good ones. UIHud shows that what was registered before
    // it is kept, UIAuction that the service goes on after it.
    static constexpr KyvObjectRegistration kObjects[] = {
        {"UIHud", &Mirel::UI::UIHud::RegisterExtension},
        {"UIRefused", &Refuse},
        {"UIAuction", &Mirel::UI::UIAuction::RegisterExtension},
    };
    UiHostTest::Start();
    {
        KyvManager movies(nullptr, KyvManager::GameOptions());
        movies.SetObjectRegistrations(kObjects);
        // One refused object must not fail the start itself.
        ASSERT_TRUE(movies.StartKyvService());
        // Exactly one line is expected, so a refusal that went unreported and one reported twice
        // would both fail here.
        EXPECT_EQ(Count(UiHostTest::TraceLines(), "the movie object UIRefused was not registered"), 1u);
        EXPECT_NE(Registered("UIHud"), nullptr);
        EXPECT_NE(Registered("UIAuction"), nullptr) << "the objects after the refused one are registered";
        EXPECT_EQ(Registered("UIRefused"), nullptr);
    }
    UiHostTest::Stop();
}

// The display's world, with the modules placed without which their screens'
// objects answer nothing.
class ScreenObjectFlow : public UiHostTest::WithUiHost<UiTest::HudWorld>
{
protected:
    void SetUp() override
    {
        WithUiHost<UiTest::HudWorld>::SetUp();
        // The clock is static and starts this fixture at 10 s instead of zero. TearDown puts it
        // back, or later tests would start at this time.
        KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(10000);
        BoardEntities::PlaceOne(*m_Manager, "Keyboard", new Entities::BlueprintModuleMenuKeyboard());
        BoardEntities::PlaceOne(*m_Manager, "Popups", new Entities::BlueprintModuleTRCPopup());
        BoardEntities::PlaceOne(*m_Manager, "Die", new Entities::BlueprintModuleSpeedDie());
        BoardEntities::PlaceOne(*m_Manager, "Pause", new Entities::BlueprintModulePauseScreen());
        // These checks prove that the placed entities really made their modules. A fatal failure
        // in SetUp keeps the test body from running, so the lambdas there can read through
        // GetModule().
        ASSERT_NE(Entities::ModuleMenuKeyboard::GetModule(), nullptr);
        ASSERT_NE(Entities::ModuleTRCPopup::GetModule(), nullptr);
        ASSERT_NE(Entities::ModuleSpeedDie::GetModule(), nullptr);
        ASSERT_NE(Entities::ModulePauseScreen::GetModule(), nullptr);
    }
    void TearDown() override
    {
        // The screen list, the input flag and the clock are static and outlive the fixture. They
        // are put back here so that no later test finds this one's screens, input state or time.
        UIScreenManager::ResetScreenList();
        WithUiHost<UiTest::HudWorld>::TearDown();
        UIScreenManager::b_enableKyvInput = true;
        KESTRA::Clocks::m_Clocks[0] = cTime();
    }

    // The screen's container: its movie's "Go" calls object.native(argument).
    static void StreamScreen(s32 screen, const std::string& call)
    {
        // Builds a movie of one character whose single frame defines "Go" and stops. The call is
        // therefore not made while the movie loads, only when the test calls Go.
        KyvAsm::Movie movie = KyvAsm::NewMovie(1);
        movie.characters[0].frames = {
            {KyvAsm::Control::DoAction("DefineFunction \"Go\" {\n" + call + "}\nStop\nEnd\n")}};
        UixWriter::Data image, constants;
        std::string error;
        // A failed assertion in this helper returns only from the helper. The caller notices it by
        // asking HasScreenMovie() afterwards.
        ASSERT_TRUE(KyvAsm::WriteMovie(movie, image, constants, &error)) << error;
        // The header carries the name that the screen manager has for this screen number, so the
        // container is made under the same name as the screen it is meant for. The unit list is
        // empty.
        UixWriter::Data file =
            UixWriter::Join({UixWriter::Header(UIScreenManager::GetScreenNameFromScreenEnum(screen)),
                             UixWriter::Chunk("apti", image), UixWriter::Chunk("cons", constants),
                             UixWriter::Chunk("rubi", KyvUnits::WriteUnits({}))});
        ASSERT_TRUE(KyvUiHost::AddContainer(file));
        // The level comes from the screen's own list entry, so the movie opens where the manager
        // expects that screen.
        UiTest::OpenThroughHost(UIScreenManager::GetScreenListEntryFromScreenEnum(screen)->level);
    }
};

// Each screen's movie calls a function of its object; what answers it (the
// UI manager's close report, the module) sees the call.
TEST_F(ScreenObjectFlow, EachScreensMovieReachesItsObjectOnceTheServiceHasStarted)
{
    using Kyv = Entities::ManagerTenuraKyv;
    // Most objects are reached through ScreenIsClosed, whose report is logged with the screen's
    // number. The entries with a function of their own look elsewhere: a sound in the log, the
    // speed die module's active flag, or the screen state the UI manager holds.
    const struct
    {
        s32 screen;
        const char* object;
        const char* native;
        const char* argument; // or null
        // Null stands for the usual check, one "ui screen N closed" line in the log.
        bool (*seen)(const std::vector<std::string>& log, s32 screen);
    } cases[] = {
        {2, "UIMenuKeyboard", "ScreenIsClosed", nullptr, nullptr},
        {3, "UITestOnline", "ScreenIsClosed", nullptr, nullptr},
        {4, "UIMenuPopup", "ScreenIsClosed", nullptr, nullptr},
        {5, "UIHud", "ScreenIsClosed", nullptr, nullptr},
        {6, "UISkellanCard", "ScreenIsClosed", nullptr, nullptr},
        {7, "UIAuction", "ScreenIsClosed", nullptr, nullptr},
        {8, "UIOnlineLobby", "ScreenIsClosed", nullptr, nullptr},
        {9, "UIHudTrade", "ScreenIsClosed", nullptr, nullptr},
        {10, "UIPropertyManagement", "ScreenIsClosed", nullptr, nullptr},
        {11, "UIPreGameLandingScreen", "ScreenIsClosed", nullptr, nullptr},
        {12, "UIPauseScreen", "PlaySound", "12",
         [](const std::vector<std::string>& log, s32)
         { return Count(log, "ui sound 12") == 1 && Entities::ModulePauseScreen::GetModule() != nullptr; }},
        {13, "UIMenuMain", "ScreenIsClosed", nullptr, nullptr},
        {14, "UIMenuBackground", "ScreenIsClosed", nullptr, nullptr},
        {15, "UIMenuHouseRules", "ScreenIsClosed", nullptr, nullptr},
        {16, "UIMenuGameSetup", "ScreenIsClosed", nullptr, nullptr},
        {17, "UIMenuStore", "ScreenIsClosed", nullptr, nullptr},
        {18, "UISpeedDie", "ScreenIsReady", nullptr,
         [](const std::vector<std::string>&, s32)
         { return Entities::ModuleSpeedDie::GetModule()->m_IsActive; }},
        {19, "UITrcPopup", "ScreenIsClosed", nullptr, nullptr},
        {20, "UIMenuSavedGame", "ScreenIsClosed", nullptr, nullptr},
        {22, "UIMenuOptions", "ScreenIsClosed", nullptr, nullptr},
        {23, "UIMenuBonus", "ScreenIsClosed", nullptr, nullptr},
        {24, "UIOnlineBrowser", "ScreenIsClosed", nullptr, nullptr},
        {25, "UIOnlineLeaderboard", "ScreenIsClosed", nullptr, nullptr},
        {26, "UIGameSummary", "ScreenIsClosed", nullptr,
         [](const std::vector<std::string>&, s32 screen)
         { return Kyv::GetSingleton()->GetUiScreenState(screen) == Kyv::UISCREENSTATE_CLOSED; }},
        {27, "UIHudDeeds", "ScreenIsClosed", nullptr, nullptr},
        {28, "UIHudHQ", "ScreenIsClosed", nullptr, nullptr},
        {47, "UIMenuLanguage", "ScreenIsClosed", nullptr, nullptr},
    };
    // Names of the objects whose call was seen, compared at the end with the whole registration
    // table. An object added to the table without a case here fails there.
    std::vector<std::string> reached;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.object);
        {
            // Each case has its own manager and so its own started service, which keeps one
            // screen's movie from answering for another. The block ends its life before
            // KyvUiHost::Stop().
            KyvManager movies(nullptr, KyvManager::GameOptions());
            movies.SetObjectRegistrations(ScreenObjectRegistrations());
            ASSERT_TRUE(movies.StartKyvService());
            // The order matters: the host works on the runtime that the service has just started,
            // and the container can be added only once the host is up.
            ASSERT_TRUE(KyvUiHost::Start()) << "the containers' host on the service's runtime";
            // Gives the script text for the body of Go, with the argument written into it where
            // the case has one.
            const std::string call = c.argument != nullptr
                                         ? UiHostTest::CallNative(c.object, c.native, {c.argument})
                                         : UiHostTest::CallNative(c.object, c.native);
            StreamScreen(c.screen, call);
            ASSERT_TRUE(UIScreenManager::HasScreenMovie(c.screen));
            // The checks below want exactly one matching line, so whatever was logged while the
            // movie opened must not be counted with the call.
            Clear();
            EXPECT_TRUE(UIScreenManager::CallKyvFunctionNoArg(c.screen, "Go"));
            // For UIHud, screen 5, this looks for "ui screen 5 closed" once. A count of 0 means
            // the call did not arrive, and 2 that it was reported twice.
            const bool seen =
                c.seen != nullptr
                    ? c.seen(m_Log.lines, c.screen)
                    : Count(m_Log.lines, "ui screen " + std::to_string(c.screen) + " closed") == 1;
            // An expectation, not an assertion, so one screen that fails does not hide the results
            // of those after it.
            EXPECT_TRUE(seen);
            if (seen)
                reached.emplace_back(c.object);
        }
        // The host is stopped in every round, after the manager is gone, so that the next round
        // can start it on a new runtime.
        KyvUiHost::Stop();
    }
    // Every object the service registers is one a screen's movie reached.
    for (const KyvObjectRegistration& object : ScreenObjectRegistrations())
        EXPECT_NE(std::find(reached.begin(), reached.end(), object.name), reached.end()) << object.name;
}

} // namespace
