// The screen flow: screens and flows from the tables, the ticks and renders in
// the game flow's states, the overlays' hold on the screen and the letterbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/frontend_screen_implementation/IScreenImplementation.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "input/frontend_screen_implementation/SharedScreenObjects.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "text/fonts/Font.h"

namespace
{

// An implementation that writes down what it is asked.
class Recorder final : public FE::IScreenImplementation
{
public:
    void Initialise() override { log.push_back("init"); }
    void DeInitialise() override {}
    // Writes down the call before deciding, so a refused activation still shows in the log. The
    // result is what the flow sees: true makes the screen active, false leaves it inactive.
    bool Activate(FE::Screen* screen) override
    {
        log.push_back("activate");
        // The order of the operands matters: with accept false the base class is not called at
        // all, so a refusal leaves no half-done activation behind.
        const bool taken = accept && IScreenImplementation::Activate(screen);
        // This has to follow the base call, because it masks whatever flag that call left. The
        // fullscreen switch can lower the flag but never raise it: true keeps the base class's
        // answer, false forces a screen that can be letterboxed.
        m_RequiresFullscreen = m_RequiresFullscreen && fullscreen;
        return taken;
    }
    void DeActivate() override { log.push_back("deactivate"); }
    bool Process(FE::Screen* screen) override
    {
        log.push_back("process");
        return IScreenImplementation::Process(screen);
    }
    bool RenderLayer0(FE::Screen* screen) override
    {
        log.push_back("render");
        // Render puts the earlier region back before it returns, so the region used for the screen
        // can be seen only from inside this call.
        regionWhileDrawn = RenderRegionManager::active_RenderRegion;
        return IScreenImplementation::RenderLayer0(screen);
    }
    bool accept = true;
    bool fullscreen = true;
    // Minus one means nothing has been drawn since the last reset. It cannot be mistaken for a
    // created region, whose number the letterbox test requires to be zero or more.
    long regionWhileDrawn = -1;
    std::vector<std::string> log;
};

// Feeds the flow its game state and pause flag from plain fields. The defaults, state 3 and not
// paused, let screens run, so a test sets only what it wants to differ.
class Neighbours final : public FE::IScreenNeighbours
{
public:
    s32 GetGameFlowState() const override { return state; }
    bool IsGamePaused() const override { return paused; }
    s32 state = 3;
    bool paused = false;
};

class ScreenFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The setter hands back the object it replaces, which TearDown needs. The pointer
        // installed here is to a fixture member, so it must be taken out again before the fixture
        // is destroyed.
        previous = FE::SetScreenNeighbours(&neighbours);
        // The shared objects are global to the run. An overlay left modal by another test would
        // hold the screen back and stop activation here.
        FE::gSharedObjects.SetModalInstance(nullptr);
        FE::gSharedObjects.SetSuperModalInstance(nullptr);
    }
    void TearDown() override
    {
        FE::SetScreenNeighbours(previous);
        FE::gSharedObjects.SetModalInstance(nullptr);
    }
    // Play and pause screens with a flow each way, and a flow to a screen
    // that does not exist.
    void Build(FE::ScreenFlowController& controller)
    {
        controller.Initialise(implementations, assignments, flows);
    }

    Neighbours neighbours;
    FE::IScreenNeighbours* previous = nullptr;
    Recorder play;
    Recorder paused;
    // The tables carry no length and end at a null row. They point at the recorders, which outlive
    // the controllers because those are locals of the test bodies.
    const FE::ScreenImplementation implementations[3] = {{&play}, {&paused}, {nullptr}};
    // The third name has exactly 32 characters, 33 bytes with its terminator, and is there to be
    // refused. Its row still makes a screen, but one with an empty name and type.
    const FE::ScreenImplementationAssignment assignments[4] = {
        {"9.0_Game", &play, "g"},
        {"10.0_Paused", &paused, "p"},
        {"A_screen_name_of_thirty_two_char", &paused, "too-long-type"},
        {nullptr, nullptr, nullptr},
    };
    // A row gives the flow's name, the screen it leaves and the screen it leads to. Three rows
    // yield two flows here, since no assignment is called "Credits".
    const FE::ScreenFlowData flows[4] = {
        {"Pause", "9.0_Game", "10.0_Paused"},
        {"Continue", "10.0_Paused", "9.0_Game"},
        {"Proceed", "9.0_Game", "Credits"},
        {nullptr, nullptr, nullptr},
    };
};

TEST_F(ScreenFlow, TheGamesTablesMakeOneScreenAndNoFlow)
{
    FE::ScreenFlowController controller;
    controller.Initialise(FE::gScreenImplementationList, FE::gScreenImplementationAssignment,
                          FE::gScreenFlowData);
    EXPECT_EQ(controller.GetScreenCount(), 1u);
    EXPECT_EQ(controller.GetFlowCount(), 0u);
    ASSERT_EQ(FE::Screen::m_spCurrentScreen, &controller.GetScreen(0));
    FE::Screen& screen = *FE::Screen::m_spCurrentScreen;
    EXPECT_STREQ(screen.Name(), "DefaultScreen");
    EXPECT_EQ(screen.GetFlow("Proceed"), nullptr);
    // GetFlow has just returned null for this name, so this passes null on: applying a flow that
    // was not found must leave the current screen alone.
    screen.ApplyFlow(screen.GetFlow("Proceed"));
    EXPECT_EQ(FE::Screen::m_spCurrentScreen, &screen);
    // The first tick in a running game activates the default screen, which
    // then asks for full screen.
    controller.Process();
    EXPECT_TRUE(screen.IsActive());
    EXPECT_TRUE(FE::Screen::CurrentScreenRequiresFullscreen());
}

TEST_F(ScreenFlow, FlowsJoinOnlyScreensThatExistAndMoveBetweenThem)
{
    FE::ScreenFlowController controller;
    Build(controller);
    // Building initialises the implementation but does not activate it. Activation waits for the
    // first Process.
    EXPECT_EQ(play.log, (std::vector<std::string>{"init"}));
    EXPECT_EQ(controller.GetScreenCount(), 3u);
    // The over-long name and type are not taken.
    EXPECT_STREQ(controller.GetScreen(2).Name(), "");
    EXPECT_STREQ(controller.GetScreen(2).TypeName(), "");
    EXPECT_STREQ(controller.GetScreen(0).TypeName(), "g");
    EXPECT_EQ(controller.GetFlowCount(), 2u);

    FE::Screen& game = controller.GetScreen(0);
    FE::Screen& pause = controller.GetScreen(1);
    EXPECT_EQ(game.GetFlow("Proceed"), nullptr);
    // "Continue" does exist, but it starts from the pause screen. A lookup sees only the flows
    // that leave the screen it is asked on.
    EXPECT_EQ(game.GetFlow("Continue"), nullptr);
    controller.Process();
    ASSERT_TRUE(game.IsActive());

    // A flow to the screen already current changes nothing.
    play.log.clear();
    pause.ApplyFlow(pause.GetFlow("Continue"));
    EXPECT_TRUE(play.log.empty());

    // The switch is complete when ApplyFlow returns. No Process runs between this call and the
    // checks, yet the old screen is already inactive and the new one active.
    game.ApplyFlow(game.GetFlow("Pause"));
    EXPECT_EQ(FE::Screen::m_spCurrentScreen, &pause);
    EXPECT_EQ(FE::Screen::m_spPreviousScreen, &game);
    EXPECT_FALSE(game.IsActive());
    EXPECT_TRUE(pause.IsActive());
    EXPECT_EQ(play.log, (std::vector<std::string>{"deactivate"}));
    EXPECT_TRUE(FE::Screen::CurrentScreenIs("10.0_Paused"));
}

TEST_F(ScreenFlow, AFlowTableLongerThanTheSlotsKeepsTheFirstFlows)
{
    // Two screens of one name each way make four flows a row: 16 rows would
    // make 64.
    const FE::ScreenImplementationAssignment twins[] = {{"A", &play, ""},
                                                        {"A", &play, ""},
                                                        {"B", &paused, ""},
                                                        {"B", &paused, ""},
                                                        {nullptr, nullptr, nullptr}};
    std::vector<FE::ScreenFlowData> rows(16, FE::ScreenFlowData{"Go", "A", "B"});
    // The vector's data is passed without a size, so this null row is what ends the walk through
    // the table.
    rows.push_back({nullptr, nullptr, nullptr});
    FE::ScreenFlowController controller;
    controller.Initialise(implementations, twins, rows.data());
    EXPECT_EQ(controller.GetFlowCount(), FE::ScreenFlowController::kMaxFlows);
    // Screens follow the order of the assignments: 0 and 1 are the two named "A", 2 and 3 the two
    // named "B". The first flow found from screen 0 therefore leads to screen 2.
    EXPECT_EQ(controller.GetScreen(0).GetFlow("Go")->m_pDestScreen, &controller.GetScreen(2));
}

TEST_F(ScreenFlow, ScreensRunOnlyInTheGameFlowsActiveStates)
{
    FE::ScreenFlowController controller;
    Build(controller);
    // Drops the "init" entry that Build caused, so that the log can be expected to stay empty.
    play.log.clear();
    // These values lie on both sides of the active range 1 to 5, including a negative one. Neither
    // a tick nor a render may reach the screen in them.
    for (const s32 state : {0, 6, 7, -1})
    {
        neighbours.state = state;
        controller.Process();
        controller.Render();
    }
    EXPECT_TRUE(play.log.empty());
    for (const s32 state : {1, 2, 3, 4, 5})
    {
        neighbours.state = state;
        controller.Process();
    }
    // Five ticks give six entries: the first tick both activates and processes, and the other four
    // find the screen active and just process it.
    EXPECT_EQ(play.log,
              (std::vector<std::string>{"activate", "process", "process", "process", "process", "process"}));

    // A refused activation is tried again each tick, and the screen's own
    // processing still runs.
    FE::ScreenFlowController refusing;
    Build(refusing);
    play.accept = false;
    play.log.clear();
    refusing.Process();
    refusing.Process();
    EXPECT_EQ(play.log, (std::vector<std::string>{"activate", "process", "activate", "process"}));
    EXPECT_FALSE(refusing.GetScreen(0).IsActive());
}

// An overlay that writes down its turns and answers as told.
class Overlay final : public FE::ISharedObject
{
public:
    // The log is shared by reference, so the order of turns between overlays can be read from one
    // list. It must be declared before the overlays that write to it.
    explicit Overlay(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void Initialise() override { m_Log.push_back(m_Name + " init"); }
    void DeInitialise() override {}
    // True lets the screen go on and false holds it back, though a modal overlay holds it even
    // when it answers true.
    bool Process(FE::Screen*, s32) override
    {
        m_Log.push_back(m_Name);
        return answer;
    }
    void Render(FE::Screen*, s32) override { m_Log.push_back(m_Name + " drawn"); }
    bool answer = true;

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

TEST(SharedObjects, TheTopLayerRunsTheNotificationThePointerAndTheHomeMenu)
{
    FE::ISharedObject* const* top = FE::gSharedObjects.Layer(1);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top[0], &FE::gConsoleSystemNotification);
    EXPECT_EQ(top[1], &FE::gInputPointer);
    EXPECT_EQ(top[2], &FE::gConsoleHomeMenuController);
    EXPECT_EQ(top[3], nullptr);
}

TEST(SharedObjects, TheModalAndSuperModalOverlaysHoldTheScreenBack)
{
    std::vector<std::string> log;
    Overlay a("a", log);
    Overlay b("b", log);
    Overlay menu("menu", log);
    FE::ISharedObject* const layer0[] = {&a, nullptr};
    FE::ISharedObject* const layer1[] = {&b, &menu, nullptr};
    // The same overlay is in layer 0 and in the embedded list, which is why "a init" is expected
    // twice, first and last.
    FE::ISharedObject* const embedded[] = {&a, nullptr};
    FE::SharedObjects objects(layer0, layer1, embedded);
    objects.Initialise();
    EXPECT_EQ(log, (std::vector<std::string>{"a init", "b init", "menu init", "a init"}));

    // The layer0 and layer1 fields are the answers expected from ProcessObjects for those layers,
    // and processed is the combined log of both calls.
    struct Case
    {
        bool bAnswers;
        FE::ISharedObject* modal;
        FE::ISharedObject* superModal;
        bool layer0, layer1;
        std::vector<std::string> processed;
    };
    const Case cases[] = {
        {true, nullptr, nullptr, true, true, {"a", "b", "menu"}},
        // One false answer holds the screen, and the rest still run.
        {false, nullptr, nullptr, true, false, {"a", "b", "menu"}},
        // The modal overlay holds it whatever it answers.
        {true, &menu, nullptr, true, false, {"a", "b", "menu"}},
        // The super-modal one alone runs; a layer without it runs nothing.
        {false, nullptr, &menu, true, false, {"menu"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        b.answer = c.bAnswers;
        objects.SetModalInstance(c.modal);
        objects.SetSuperModalInstance(c.superModal);
        EXPECT_EQ(objects.ProcessObjects(nullptr, 0), c.layer0);
        EXPECT_EQ(objects.ProcessObjects(nullptr, 1), c.layer1);
        EXPECT_EQ(log, c.processed);
    }
    // Drawing skips every overlay while the display is off or hidden.
    log.clear();
    // Of the three render calls only this one draws. The last case left the menu super-modal, yet
    // both overlays of the layer are drawn: that setting narrows processing, not drawing.
    objects.RenderObjects(nullptr, 1);
    objects.m_bGameOSDHidden = true;
    objects.RenderObjects(nullptr, 1);
    objects.m_bGameOSDHidden = false;
    objects.m_bOSDRenderable = false;
    objects.RenderObjects(nullptr, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b drawn", "menu drawn"}));
    // No layer has this number, so there is nothing to hold the screen back and the answer is
    // true.
    EXPECT_TRUE(objects.ProcessObjects(nullptr, 7));
}

TEST_F(ScreenFlow, AnOverlayHoldingTheScreenKeepsItInactive)
{
    FE::ScreenFlowController controller;
    Build(controller);
    play.log.clear();
    // The pointer belongs to the top layer of the global set, so making it modal holds the screen
    // whatever it answers. Both activation and processing are withheld, hence the empty log.
    FE::gSharedObjects.SetModalInstance(&FE::gInputPointer);
    controller.Process();
    EXPECT_TRUE(play.log.empty());
    EXPECT_FALSE(controller.GetScreen(0).IsActive());
    FE::gSharedObjects.SetModalInstance(nullptr);
    controller.Process();
    EXPECT_TRUE(controller.GetScreen(0).IsActive());
}

// The framework's start makes the debug font in the "FEDEBUG" group, with a
// flat material of its own, once for the run.
TEST_F(ScreenFlow, TheFrameworksStartMakesTheDebugFontOnce)
{
    // The texture manager lasts beyond a single test, so it is started only if nothing has done so
    // yet.
    if (!EngineTextureManager::IsInitialised())
    {
        ASSERT_TRUE(EngineTextureManager::Init(&KESTRA::GlobalAllocator::GetSingleton(),
                                               &KESTRA::GlobalAllocator::GetSingleton()));
    }
    EngineMaterialManager::Init(nullptr);
    LayerManager::Init();
    // Fresh material tables: what an earlier start made is gone with them.
    FE::gDebugFontImage = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    FE::gDebugFont.loaded = false;
    FE::ScreenFlowController controller;
    Build(controller);
    ASSERT_NE(FE::gDebugFontImage, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    ASSERT_TRUE(FE::gDebugFont.loaded);
    LayerManager::UpdateLayerMapping();
    const int group = LayerManager::GetGroupIndex(LayerManager::GROUP_DEFAULT_FEDEBUG);
    EXPECT_EQ(FE::gDebugFont.mpGroupName, LayerManager::GROUP_DEFAULT_FEDEBUG);
    EXPECT_EQ(LayerManager::GetGroup(EngineMaterialManager::GetMaterial(FE::gDebugFontImage)->layer), group);
    // The flat material has texturing switched off. The font's own material is a separate one,
    // checked below to be in the same group.
    EXPECT_EQ(EngineMaterialManager::GetMaterial(FE::gDebugFontImage)->rstate.texturing_enabled(), 0u);
    EXPECT_EQ(
        LayerManager::GetGroup(EngineMaterialManager::GetMaterial(FE::gDebugFont.fontmaterial_id)->layer),
        group);
    // The handles are kept to compare after a second controller is initialised: equal values show
    // that the font and its material were reused rather than made again.
    const short image = FE::gDebugFontImage;
    const long texture = FE::gDebugFont.fonttexture_id;
    FE::ScreenFlowController again;
    Build(again);
    EXPECT_EQ(FE::gDebugFontImage, image);
    EXPECT_EQ(FE::gDebugFont.fonttexture_id, texture);
}

TEST_F(ScreenFlow, LetterboxBarsFrameAPausedScreenOtherThanPlayInFourByThree)
{
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // The framework is shared by the whole run, so its aspect is remembered here and put back
    // after the loop.
    const float aspect = framework->GetRenderAspect();
    const long screenRegion =
        RenderRegionManager::Create("fe-letterbox-test", 0, 0, 640, 480, 0x16, -1, 7, 48, 640, 480);
    ASSERT_GE(screenRegion, 0);
    RenderRegionManager::SetActiveRenderRegion(screenRegion);
    // Both switches must be off before activation, because the recorder applies them there.
    play.fullscreen = false;
    paused.fullscreen = false;
    FE::ScreenFlowController controller;
    Build(controller);
    FE::Screen& game = controller.GetScreen(0);
    FE::Screen& pause = controller.GetScreen(1);
    controller.Process();

    struct Case
    {
        float aspect;
        bool paused;
        bool onPlay;
        bool fullscreen;
        s32 state;
        u32 bars;
        bool letterboxed;
    };
    const Case cases[] = {
        {cRenderFrameWork::dASPECT_NORMAL, true, false, false, 3, 2, true},
        // On the play screen the region is still letterboxed, without bars.
        {cRenderFrameWork::dASPECT_NORMAL, true, true, false, 3, 0, true},
        {cRenderFrameWork::dASPECT_NORMAL, false, false, false, 3, 0, true},
        // Wide output and full-screen screens are never letterboxed.
        {cRenderFrameWork::dASPECT_WIDESCREEN, true, false, false, 3, 0, false},
        {cRenderFrameWork::dASPECT_NORMAL, true, false, true, 3, 0, false},
        // Outside the active states the bars are still drawn, the screen not.
        {cRenderFrameWork::dASPECT_NORMAL, true, false, false, 0, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        framework->SetRenderAspect(c.aspect);
        neighbours.paused = c.paused;
        neighbours.state = c.state;
        // Set before the flows below, since the flag takes effect when the pause screen is
        // activated. Changing it on an already active screen would have no effect on the render.
        paused.fullscreen = c.fullscreen;
        // Back to play, then to the pause screen, which activates afresh.
        pause.ApplyFlow(pause.GetFlow("Continue"));
        if (!c.onPlay)
            game.ApplyFlow(game.GetFlow("Pause"));
        Recorder& shown = c.onPlay ? play : paused;
        // Clears the region left by an earlier case, so that state 0 can show that the screen was
        // not drawn at all.
        shown.regionWhileDrawn = -1;
        // The counter keeps adding up over renders, so a case is judged by the difference. In the
        // first case, normal aspect, paused and off the play screen, it grows by 2.
        const u32 before = controller.GetLetterboxBarsDrawn();
        controller.Render();
        // Whatever region the screen was drawn in, Render must leave the caller's region active.
        EXPECT_EQ(RenderRegionManager::active_RenderRegion, screenRegion);
        EXPECT_EQ(controller.GetLetterboxBarsDrawn() - before, c.bars);
        if (c.state == 0)
            EXPECT_EQ(shown.regionWhileDrawn, -1);
        else
            EXPECT_EQ(shown.regionWhileDrawn != screenRegion, c.letterboxed);
    }
    framework->SetRenderAspect(aspect);
}

} // namespace
