// The home-button menu: opening over the game and closing again, refusals and
// the "not available" icon (in game and over the disc-error message), the
// pause it takes, and the console-menu choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/loop/Clocks.h"
#include "input/InputMan/InputMan.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "platform/ax/AX.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/hbm/HBM.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/platform/wpad/WPADTwin.h"

namespace
{

class Game final : public FE::IHomeMenuNeighbours
{
public:
    void SetPlatformPaused(bool paused) override { log.push_back(paused ? "paused" : "resumed"); }
    bool EntitiesPaused() const override { return entitiesPaused; }
    void PauseEntities() override { log.push_back("entities paused"); }
    void ResumeEntities() override { log.push_back("entities resumed"); }
    void TriggerAudioEvent(s32 event) override { log.push_back("audio " + std::to_string(event)); }
    bool HasStorage() const override { return storage; }
    bool AutoSaveEnabled() const override { return storage; }
    bool SaveTaskCompleted() const override { return saved; }
    void StartAutoSave() override { log.push_back("autosave"); }
    void ReturnToMenu() override { log.push_back("console menu"); }
    void Restart() override { log.push_back("restart"); }
    void SetMoviesActive(bool active) override { movies.push_back(active); }
    bool entitiesPaused = false;
    bool storage = false;
    bool saved = false;
    std::vector<std::string> log;
    std::vector<bool> movies; // the UI movies switched on (true) or held off
};

KPADStatus s_Remote;
KPADStatus s_SecondRemote;
bool s_bSecondRemote = false;
void ReadRemote(HBMControllerData& data)
{
    data.consoleCon[0].kpad = &s_Remote;
    data.consoleCon[1].kpad = s_bSecondRemote ? &s_SecondRemote : nullptr;
}

class HomeMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = KESTRA::Clocks::m_Clocks[0];
        At(10000);
        previous = FE::SetHomeMenuNeighbours(&game);
        FE::ConsoleHomeMenuController::SetControllerReader(&ReadRemote);
        s_Remote = KPADStatus{};
        s_SecondRemote = KPADStatus{};
        s_bSecondRemote = false;
        FE::gSharedObjects.SetSuperModalInstance(nullptr);
        menu.Initialise();
        for (u32 i = 0; i < 6; ++i)
            (void)menu.Resource(i).OnLoad(resource, sizeof(resource), nullptr);
        menu.SetLanguageArchive(resource);
        (void)menu.EnableHomeButtonMenu(true);
        // The ban of no length that Initialise starts covers its own instant.
        At(10001);
    }
    void TearDown() override
    {
        HBMHostFailCreate(false);
        menu.DeInitialise();
        FE::gSharedObjects.SetSuperModalInstance(nullptr);
        FE::ConsoleHomeMenuController::SetControllerReader(nullptr);
        FE::SetHomeMenuNeighbours(previous);
        KESTRA::Clocks::m_Clocks[0] = saved;
    }
    static void At(u32 ms) { KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(ms); }
    // HOME: down now (newly), held, or up.
    static void Home(bool down, bool newly)
    {
        s_Remote.hold = down ? FE::ConsoleHomeMenuController::kHomeButton : 0;
        s_Remote.trig = down && newly ? FE::ConsoleHomeMenuController::kHomeButton : 0;
    }
    // A press of HOME, held until the menu is open.
    void Open()
    {
        Home(true, true);
        Frame();
        Home(true, false);
        Frame();
        Frame();
        ASSERT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_HomeMenuActive);
    }
    // One frame: the tick, then the render.
    void Frame()
    {
        (void)menu.Process(nullptr, 1);
        menu.Render(nullptr, 1);
    }

    cTime saved;
    Game game;
    FE::IHomeMenuNeighbours* previous = nullptr;
    FE::ConsoleHomeMenuController menu;
    u8 resource[16] = {};
};

TEST_F(HomeMenu, HomeOpensTheMenuOverThePausedGameAndHomeClosesIt)
{
    Home(true, true);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_PauseGame);
    EXPECT_FALSE(menu.InHomeButtonMenu());
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_FadingDown);
    EXPECT_TRUE(menu.InHomeButtonMenu());
    EXPECT_EQ(FE::gSharedObjects.GetSuperModalInstance(), &menu);
    Home(true, false);
    Frame();
    ASSERT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_HomeMenuActive);
    EXPECT_TRUE(HBMHostIsCreated());
    EXPECT_TRUE(HBMHostHasSound());
    EXPECT_TRUE(FE::ConsoleHomeMenuController::ms_bRenderMenu);
    EXPECT_EQ(game.log, (std::vector<std::string>{"audio 104", "audio 106", "paused", "entities paused"}));

    // HOME again: the menu goes and the picture fades back over 200 ms.
    game.log.clear();
    Home(true, true);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_FadingUp);
    EXPECT_FALSE(HBMHostIsCreated());
    EXPECT_EQ(FE::gSharedObjects.GetSuperModalInstance(), nullptr);
    EXPECT_EQ(game.log, (std::vector<std::string>{"resumed", "entities resumed", "audio 107", "audio 105"}));
    At(10200);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_FadingUp);
    At(10201);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);

    // Still held: no new menu until HOME is let go.
    Home(true, false);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);
    Home(false, false);
    Frame();
    Home(true, true);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_PauseGame);
}

// The UI movies are held off on every frame the menu shows, not while the
// picture fades, and let go once as it closes.
TEST_F(HomeMenu, TheUiMoviesAreHeldOffWhileTheMenuShowsAndLetGoAsItCloses)
{
    Home(true, true);
    Frame();
    Home(true, false);
    Frame();
    EXPECT_TRUE(game.movies.empty()) << "the picture fades down";
    Frame();
    ASSERT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_HomeMenuActive);
    Frame();
    EXPECT_EQ(game.movies, (std::vector<bool>{false, false}));
    game.movies.clear();
    Home(true, true);
    Frame();
    EXPECT_EQ(game.movies, (std::vector<bool>{false, true}));
    At(10201);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);
    EXPECT_EQ(game.movies.size(), 2u) << "nothing while the picture fades up";
}

TEST_F(HomeMenu, HomeHeldOnAnotherRemoteAcrossTheMenuDoesNotReopenIt)
{
    s_bSecondRemote = true;
    Home(true, true);
    Frame();
    // The second remote's HOME goes down while the menu opens and stays down.
    s_SecondRemote.hold = FE::ConsoleHomeMenuController::kHomeButton;
    Home(true, false);
    Frame();
    Frame();
    ASSERT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_HomeMenuActive);
    Home(true, true);
    Frame();
    At(10201);
    Home(false, false);
    Frame();
    ASSERT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);
    // Let go and pressed again, it opens the menu.
    s_SecondRemote.hold = 0;
    Frame();
    s_SecondRemote.hold = s_SecondRemote.trig = FE::ConsoleHomeMenuController::kHomeButton;
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_PauseGame);
}

TEST_F(HomeMenu, AMenuThatCannotBeCreatedClosesAtOnce)
{
    const bool rateLimited = Scene::MaxDisplayRate_Enable.load();
    const s32 rate = Scene::MaxDisplayRate.load();
    HBMHostFailCreate(true);
    Home(true, true);
    Frame();
    Home(true, false);
    Frame();
    game.log.clear();
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_FadingUp);
    EXPECT_FALSE(HBMHostIsCreated());
    EXPECT_EQ(FE::gSharedObjects.GetSuperModalInstance(), nullptr);
    EXPECT_EQ(game.log, (std::vector<std::string>{"resumed", "entities resumed", "audio 107", "audio 105"}));
    EXPECT_EQ(Scene::MaxDisplayRate_Enable.load(), rateLimited);
    EXPECT_EQ(Scene::MaxDisplayRate.load(), rate);
    At(10201);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);
}

TEST_F(HomeMenu, AnEntityPauseNotTakenHereIsLeftInPlace)
{
    game.entitiesPaused = true;
    Open();
    game.log.clear();
    HBMHostChoose(HBM_CHOICE_CLOSE);
    Home(false, false);
    Frame();
    EXPECT_EQ(game.log, (std::vector<std::string>{"resumed", "audio 105"}));
}

TEST_F(HomeMenu, ARefusedPressShowsTheIconOnlyWhenAskedFor)
{
    struct Case
    {
        bool allowed;
        f32 ban;
        bool missing;
        bool icon;
    };
    const Case cases[] = {
        {false, 0.0f, false, false},
        {false, 0.0f, false, true},
        {true, 15.0f, false, true},
        {true, 0.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        At(20000);
        (void)menu.EnableHomeButtonMenu(c.allowed);
        menu.SetDisplayBanIcon(c.icon);
        menu.BanFor(c.ban, false);
        menu.SetLanguageArchive(c.missing ? nullptr : resource);
        Home(false, false);
        Frame();
        Home(true, true);
        Frame();
        EXPECT_EQ(menu.GetState(), c.icon ? FE::ConsoleHomeMenuController::eState_DisplayHomeMenuBlocked
                                          : FE::ConsoleHomeMenuController::eState_Inactive);
        EXPECT_FALSE(menu.InHomeButtonMenu());
        At(21499);
        Frame();
        EXPECT_EQ(menu.GetState() == FE::ConsoleHomeMenuController::eState_DisplayHomeMenuBlocked, c.icon);
        At(21501);
        Frame();
        EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_Inactive);
    }
    // The icon fades in over 250 ms, stays, and fades out from 1250 ms.
    const std::pair<u32, f32> alphas[] = {{0, 0.0f},    {125, 0.5f},  {250, 1.0f},
                                          {1000, 1.0f}, {1375, 0.5f}, {1500, 0.0f}};
    for (const auto& [t, a] : alphas)
        EXPECT_FLOAT_EQ(FE::ConsoleHomeMenuController::BannedIconAlpha(t), a) << t;
}

TEST_F(HomeMenu, TheConsoleMenuWaitsForTheSaveUnderWay)
{
    game.storage = true;
    Open();
    ASSERT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_HomeMenuActive);
    // Outside the play and pause screens no autosave is started.
    game.log.clear();
    HBMHostChoose(HBM_CHOICE_CONSOLE_MENU);
    Home(false, false);
    Frame();
    EXPECT_EQ(menu.GetState(), FE::ConsoleHomeMenuController::eState_WaitForSaveCompleted);
    Frame();
    Frame();
    EXPECT_TRUE(game.log.empty());
    game.saved = true;
    Frame();
    EXPECT_EQ(game.log, (std::vector<std::string>{"console menu"}));
    HBMDelete();
}

// The menu's draw sets the processor up for its 2D drawing, whatever the
// scene left: a quad in the menu's units, in its vertex format, lands where
// the menu's space puts it, unblended, depth-tested less-or-equal and written.
class HomeMenuGraphics : public HomeMenu
{
protected:
    void SetUp() override
    {
        HomeMenu::SetUp();
        static void* s_pFifo = OSAllocFromMEM2ArenaLo(kFifoSize, 32);
        ASSERT_NE(s_pFifo, nullptr);
        (void)GXInit(s_pFifo, kFifoSize);
        mScreen = {::Screen::current_ScreenWidth, ::Screen::current_ScreenHeight, ::Screen::m_TVAspectType};
        ::Screen::current_ScreenWidth = 640;
        ::Screen::current_ScreenHeight = 456;
        // What a scene could leave: another viewport and format, blending that
        // keeps the frame buffer, no depth writes, and slot 0 moved away.
        GXSetViewport(0, 0, 64, 64, 0, 1);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, GX_LO_CLEAR);
        GXSetZMode(true, GX_LESS, false);
        const GXMtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        const GXMtx34 away = {{1, 0, 0, 5000}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(away, GX_PNMTX0);
        GXLoadPosMtxImm(identity, GX_PNMTX1);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_NONE);
    }
    void TearDown() override
    {
        // The menu is closed again, as the library would close it.
        if (menu.GetState() == FE::ConsoleHomeMenuController::eState_HomeMenuActive)
        {
            HBMHostChoose(HBM_CHOICE_CLOSE);
            Frame();
        }
        ::Screen::current_ScreenWidth = mScreen.width;
        ::Screen::current_ScreenHeight = mScreen.height;
        ::Screen::m_TVAspectType = mScreen.aspect;
        HomeMenu::TearDown();
    }
    // The menu's draw, then a red quad over [0, 304] × [bottom, 228] of its
    // units.
    void DrawAndQuad(f32 bottom = 0)
    {
        ASSERT_NE(Scene::msPreDrawDoneCallback, nullptr);
        Scene::msPreDrawDoneCallback();
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const f32 xs[4] = {0, 304, 304, 0};
        const f32 ys[4] = {bottom, bottom, 228, 228};
        for (u32 v = 0; v < 4; ++v)
        {
            GXPosition2f32(xs[v], ys[v]);
            GXColor3u8(0xFF, 0, 0);
        }
        GXEnd();
        GXFlush();
    }
    static bool Red(u32 x, u32 y) { return (GXHostPeekColour(x, y) | 0xFF) == 0xFF0000FF; }

    static constexpr u32 kFifoSize = 256 * 1024;
    struct
    {
        u16 width;
        u16 height;
        s32 aspect;
    } mScreen{};
};

TEST_F(HomeMenuGraphics, TheMenusDrawSetsUpItsTwoDimensionalSpace)
{
    Open();
    ASSERT_TRUE(FE::ConsoleHomeMenuController::ms_bRenderMenu);
    GXHostPokeDepth(400, 100, 0); // nearest already: only less-or-equal passes
    DrawAndQuad();
    // 4:3: the upper right quarter of the 640 × 456 screen.
    EXPECT_TRUE(Red(321, 1));
    EXPECT_TRUE(Red(638, 226));
    EXPECT_TRUE(Red(400, 100));
    EXPECT_FALSE(Red(318, 1));
    EXPECT_FALSE(Red(400, 230));
    EXPECT_EQ(GXHostPeekDepth(500, 100), 0u) << "depth written";
    const u32 before = HBMHostDrawCount();
    Scene::msPreDrawDoneCallback();
    EXPECT_EQ(HBMHostDrawCount(), before + 1) << "the menu draws after the set-up";

    // A scene's narrower scissor is opened to the whole screen again.
    GXSetScissor(0, 0, 64, 64);
    DrawAndQuad(-228);
    EXPECT_TRUE(Red(400, 300));
    EXPECT_TRUE(Red(638, 454));
}

TEST_F(HomeMenuGraphics, WideOutputWidensTheMenusSpace)
{
    ::Screen::m_TVAspectType = 1;
    Open();
    DrawAndQuad();
    // ±417.25 across: 304 units end at 320 + 304 / 417.25 × 320 = 553.1.
    EXPECT_TRUE(Red(552, 10));
    EXPECT_FALSE(Red(553, 10));
}

TEST_F(HomeMenuGraphics, NothingIsSetUpWhileTheMenuMayNotDraw)
{
    Open();
    FE::ConsoleHomeMenuController::ms_bRenderMenu = false;
    const u32 before = HBMHostDrawCount();
    DrawAndQuad();
    EXPECT_EQ(HBMHostDrawCount(), before);
    EXPECT_FALSE(Red(330, 10)) << "the scene's state is left as it was";
}

// The disc-error thread's icon: drawn into the frame buffer the ROM font
// writer holds, on the stepped time base.
class DiscErrorIcon : public HomeMenu
{
protected:
    void SetUp() override
    {
        HomeMenu::SetUp();
        mSaved = {GCROMFONT::m_xfb, GCROMFONT::XfbWidth, GCROMFONT::m_fbSize};
        mFrameBuffer.assign(kWidth * kHeight * 2, 0);
        GCROMFONT::m_xfb = mFrameBuffer.data();
        GCROMFONT::XfbWidth = kWidth;
        GCROMFONT::m_fbSize = kWidth * kHeight * 2;
        // A white icon, its bottom row (first in the file) grey.
        mBitmap.assign(FE::ConsoleHomeMenuController::kBanBitmapHeader +
                           FE::ConsoleHomeMenuController::kBanBitmapStride * 56,
                       0xFF);
        std::fill_n(mBitmap.begin() + FE::ConsoleHomeMenuController::kBanBitmapHeader, 168, 0x80);
    }
    void TearDown() override
    {
        GCROMFONT::m_xfb = mSaved.xfb;
        GCROMFONT::XfbWidth = mSaved.width;
        GCROMFONT::m_fbSize = mSaved.size;
        HomeMenu::TearDown();
    }
    void LoadBitmap(FE::ConsoleHomeMenuController& controller)
    {
        (void)controller.Resource(5).OnLoad(mBitmap.data(), static_cast<u32>(mBitmap.size()), nullptr);
    }
    // The luma at (x, y).
    u8 Luma(u32 x, u32 y) const { return mFrameBuffer[(y * kWidth + x) * 2]; }
    static void After(u32 ms) { OSAdvanceClock(OSMillisecondsToTicks(ms)); }

    static constexpr u32 kWidth = 640;
    static constexpr u32 kHeight = 480;
    SteppedClock mClock;
    struct
    {
        u8* xfb;
        u32 width;
        u32 size;
    } mSaved{};
    std::vector<u8> mFrameBuffer;
    std::vector<u8> mBitmap;
};

TEST_F(DiscErrorIcon, AHomePressFadesItInHoldsItASecondAndFadesItOut)
{
    EXPECT_EQ(FE::DrawBanIconCallback(0), 0) << "no bitmap loaded";
    EXPECT_EQ(menu.DrawDiscErrorBanIcon(), 0) << "a bitmap shorter than its header";
    (void)menu.Resource(5).OnLoad(mBitmap.data(), static_cast<u32>(mBitmap.size() - 1), nullptr);
    EXPECT_EQ(menu.DrawDiscErrorBanIcon(), 0) << "a bitmap a byte short of its pixels";
    EXPECT_EQ(Luma(530, 370), 0) << "nothing drawn";
    LoadBitmap(menu);

    const struct
    {
        u32 after; // ms since the step before
        bool down;
        bool newly;
        s32 state;
        f32 alpha;
    } steps[] = {
        {0, false, false, 0, 0.0f},   {5, true, true, 2, 0.0f},
        {100, true, false, 2, 0.4f},  {150, true, false, 3, 1.0f},
        {1000, true, false, 3, 1.0f}, {1, true, false, 4, 1.0f},
        {100, true, false, 4, 0.6f},  {150, true, false, 0, 0.0f},
        {300, true, false, 0, 0.0f}, // still held since the press: it counts once
        {10, false, false, 0, 0.0f},  {10, true, false, 2, 0.0f}, // let go, then held again
    };
    for (const auto& step : steps)
    {
        After(step.after);
        Home(step.down, step.newly);
        s_Remote.release = step.down ? 0 : FE::ConsoleHomeMenuController::kHomeButton;
        EXPECT_EQ(menu.DrawDiscErrorBanIcon(), 1);
        EXPECT_EQ(menu.DiscErrorIconState(), step.state) << step.after;
        EXPECT_NEAR(menu.DiscErrorIconAlpha(), step.alpha, 1e-4f) << step.after;
    }
}

TEST_F(DiscErrorIcon, ItIsDrawnAtFourFifthsAcrossAndThreeQuartersDown)
{
    LoadBitmap(menu);
    Home(true, true);
    (void)menu.DrawDiscErrorBanIcon();
    After(250);
    ASSERT_EQ(menu.DrawDiscErrorBanIcon(), 1);
    ASSERT_EQ(menu.DiscErrorIconState(), 3);
    // 640 × 480: from (512, 360), 56 × 56, its rows bottom up.
    EXPECT_EQ(Luma(511, 370), 0);
    EXPECT_EQ(Luma(512, 360), 235) << "white at full alpha";
    EXPECT_EQ(Luma(567, 414), 235);
    EXPECT_LT(Luma(540, 415), 235) << "the file's first row is the bottom one";
    EXPECT_EQ(Luma(568, 370), 0);
    EXPECT_EQ(Luma(540, 416), 0);

    // 16:9 output asks for the narrow bitmap: 34 pixels a row.
    const s32 aspect = Screen::m_TVAspectType;
    Screen::m_TVAspectType = 1;
    {
        FE::ConsoleHomeMenuController wide;
        wide.Initialise();
        Screen::m_TVAspectType = aspect;
        LoadBitmap(wide);
        std::fill(mFrameBuffer.begin(), mFrameBuffer.end(), 0);
        Home(true, true);
        (void)wide.DrawDiscErrorBanIcon();
        After(250);
        ASSERT_EQ(wide.DrawDiscErrorBanIcon(), 1);
        EXPECT_EQ(Luma(545, 370), 235);
        EXPECT_EQ(Luma(546, 370), 0);
        wide.DeInitialise();
    }
}

TEST_F(DiscErrorIcon, HomeIsReadOncePerPressOnEachRemote)
{
    s_bSecondRemote = true;
    const struct
    {
        u32 first;  // trig, hold, release of remote 0
        u32 second; // and of remote 1
        s32 result;
    } cases[] = {
        {0x000, 0x000, 0}, {0x100, 0x000, 1}, // remote 0 newly pressed
        {0x010, 0x000, 0},                    // held: counted already
        {0x010, 0x010, 2},                    // remote 1 found held
        {0x001, 0x010, 3},                    // remote 0 let go
        {0x000, 0x001, 3}, {0x000, 0x000, 0},
        {0x100, 0x000, 1}, {0x001, 0x100, 1}, // a press on one remote outranks a release on another
        {0x100, 0x001, 1}, {0x001, 0x010, 2}, // and a hold outranks a release
    };
    const auto Set = [](KPADStatus& remote, u32 bits)
    {
        remote.trig = (bits & 0x100) != 0 ? FE::ConsoleHomeMenuController::kHomeButton : 0;
        remote.hold = (bits & 0x110) != 0 ? FE::ConsoleHomeMenuController::kHomeButton : 0;
        remote.release = (bits & 0x001) != 0 ? FE::ConsoleHomeMenuController::kHomeButton : 0;
    };
    for (const auto& c : cases)
    {
        Set(s_Remote, c.first);
        Set(s_SecondRemote, c.second);
        EXPECT_EQ(menu.AsyncHBMButtonPressed(), c.result) << std::hex << c.first << " " << c.second;
    }
}

// Writes over the stack below the caller, where a returned function's
// locals were.
[[gnu::noinline]] void OverwriteStack()
{
    volatile char junk[4096];
    for (volatile char& c : junk)
        c = 'X';
}

// The asset manager keeps the names the menu's clients were added with: each
// still names its file after the menu's start has returned.
TEST(HomeMenuAssets, TheClientsFileNamesOutliveTheMenusStart)
{
    FE::ConsoleHomeMenuController menu;
    menu.Initialise();
    OverwriteStack();
    for (const char* name : {"config.txt", "banner.5a3", "icon0.5a3", "icon3.5a3", "icon7.5a3"})
    {
        cPloskFileIdentifier id;
        id.SetFileName(name, FE::ConsoleHomeMenuController::kAssetType);
        const cPloskAsset* record = gPloskAssetManager.Find(id);
        ASSERT_NE(record, nullptr) << name;
        ASSERT_NE(record->mFileID.mpFileName, nullptr) << name;
        EXPECT_STREQ(record->mFileID.mpFileName, name);
    }
    menu.DeInitialise();
}

TEST(HomeMenuAssets, AGoneMenuLeavesNoClientWithTheAssetManager)
{
    auto menu = std::make_unique<FE::ConsoleHomeMenuController>();
    const auto* begin = reinterpret_cast<const u8*>(menu.get());
    const auto* end = begin + sizeof(FE::ConsoleHomeMenuController);
    menu->Initialise();
    menu->DeInitialise();
    menu.reset();
    for (const char* name : {"config.txt", "SpeakerSe.arc", "banner.5a3", "icon7.5a3"})
    {
        cPloskFileIdentifier id;
        id.SetFileName(name, FE::ConsoleHomeMenuController::kAssetType);
        const cPloskAsset* record = gPloskAssetManager.Find(id);
        // Stops at the first client inside the gone menu, before reading it.
        for (const cPloskAssetClient* c = record != nullptr ? record->mpClients : nullptr; c != nullptr;
             c = c->mpNext)
        {
            const auto* at = reinterpret_cast<const u8*>(c);
            ASSERT_FALSE(at >= begin && at < end) << name;
        }
    }
}

TEST(HomeMenuArchive, TheLanguageArchiveIsNamedByTheConsolesLanguage)
{
    const std::pair<u32, const char*> names[] = {{1, "HBM/homeBtn_ENG.arc.str"},
                                                 {6, "HBM/homeBtn_NED.arc.str"},
                                                 {0, "HBM/homeBtn_.arc.str"},
                                                 {9, "HBM/homeBtn_.arc.str"}};
    for (const auto& [language, name] : names)
    {
        char out[64];
        FE::ConsoleHomeMenuController::LanguageArchiveName(language, out, sizeof(out));
        EXPECT_STREQ(out, name);
    }
}

// Switching the pointer for the menu makes each remote read as a plain one,
// so the input package detects its attachment again in the new format.
class HomeMenuPointing : public WPADTest::Twin
{
protected:
    void SetUp() override
    {
        WPADTest::Twin::SetUp();
        ASSERT_EQ(mInput.Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        mInput.DeInit();
        WPADTest::Twin::TearDown();
    }
    Jx::Input::InputManManager mInput;
};

TEST_F(HomeMenuPointing, TurningThePointerOffForgetsTheAttachment)
{
    WPADHostConnect(0);
    WPADHostAttach(0, WPAD_DEV_NUNCHUK);
    Jx::Input::Controller& controller = *Jx::Input::gInputMan.GetController(0);
    for (int i = 0; i < 80 && controller.GetControllerType() != Jx::Input::Controller::kTypeNunchuk; ++i)
    {
        WPADTest::Samples(1);
        Jx::Input::gInputMan.PollDevices();
    }
    ASSERT_EQ(controller.GetControllerType(), Jx::Input::Controller::kTypeNunchuk);
    ASSERT_TRUE(mInput.IsControllerConnected(0));
    FE::ConsoleHomeMenuController::TurnDPDOffForAllControllers();
    EXPECT_EQ(controller.GetControllerType(), Jx::Input::Controller::kTypeRemote);
    WPADTest::Samples(20); // the remote takes the request
    EXPECT_FALSE(WPADIsDpdEnabled(0));
}

TEST(HomeMenuSound, TheMenusModeEventSetsTheMixersMode)
{
    AXQuit(); // stereo
    EXPECT_EQ(FE::DummyHBMSoundCallback(3, 0), 0);
    EXPECT_EQ(AXGetMode(), AX_MODE_STEREO);
    EXPECT_EQ(FE::DummyHBMSoundCallback(4, 0), 0);
    EXPECT_EQ(AXGetMode(), AX_MODE_MATRIX_SURROUND);
    AXQuit();
}

} // namespace
