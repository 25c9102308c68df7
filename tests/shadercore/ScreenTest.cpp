// The television mode the screen picks from the console's settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gx/GX.h"
#include "platform/vi/VI.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

// Shared between the hook and the test body; it goes back to zero before each case, so a count
// belongs to one mode change.
u32 g_ResetChecks = 0;
void CountResetCheck()
{
    ++g_ResetChecks;
}

// A null value removes the variable, so a null in the case table means the setting is absent, not
// empty. The overwrite flag of 1 lets a later case replace the value an earlier one left.
void Setting(const char* name, const char* value)
{
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TEST(Screen, TheModeFollowsTheTelevisionFormatTheSixtyHertzSettingTheCableAndTheAspect)
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    // The frame buffer was made for the first mode: nothing is shown while the
    // modes change.
    VISetNextFrameBuffer(nullptr);
    // The change of frame buffer is only pending until the flush.
    VIFlush();
    Screen::s_pResetCheck = &CountResetCheck;
    // The order of the rows matters, because the screen keeps its mode from one row to the next.
    // Row five goes from interlaced to progressive output and expects 100 reset checks; rows six
    // and seven are already progressive and expect none, even though row seven changes the
    // television system. The last row returns to interlaced output, also without a wait.
    const struct
    {
        const char* gameCode;
        const char* sixty;
        const char* progressive;
        const char* aspect;
        Screen::eTvSystemType system;
        f32 refresh;
        u32 tvMode; // of the mode record the choice starts from
        u16 height;
        // Zero means the row leaves this height unchecked.
        u16 xfbHeight;
        s32 aspectType;
        u32 resetChecks; // the wait into progressive output
    } cases[] = {
        {"SK4E", nullptr, nullptr, nullptr, Screen::eTVSYSTEM_NTSC, 59.94f, GXNtsc480Int.viTVmode, 448, 0, 0,
         0},
        {"SK4E", nullptr, nullptr, "16:9", Screen::eTVSYSTEM_NTSC, 59.94f, GXNtsc480Int.viTVmode, 448, 0, 1,
         0},
        {"SK4P", nullptr, nullptr, nullptr, Screen::eTVSYSTEM_PAL, 50.0f, GXPal528Int.viTVmode, 512, 574, 0,
         0},
        {"SK4P", "1", nullptr, nullptr, Screen::eTVSYSTEM_PAL60, 59.94f, GXEurgb60Hz480IntDf.viTVmode, 448, 0,
         0, 0},
        {"SK4E", nullptr, "1", nullptr, Screen::eTVSYSTEM_NTSC, 59.94f, GXNtsc480Prog.viTVmode, 448, 0, 0,
         100},
        {"SK4E", nullptr, "1", nullptr, Screen::eTVSYSTEM_NTSC, 59.94f, GXNtsc480Prog.viTVmode, 448, 0, 0, 0},
        {"SK4P", "1", "1", nullptr, Screen::eTVSYSTEM_PAL60, 59.94f, GXEurgb60Hz480Prog.viTVmode, 448, 0, 0,
         0},
        {"SK4E", nullptr, nullptr, nullptr, Screen::eTVSYSTEM_NTSC, 59.94f, GXNtsc480Int.viTVmode, 448, 0, 0,
         0},
    };
    for (const auto& c : cases)
    {
        Setting("TENURA_GAMECODE", c.gameCode);
        Setting("TENURA_60HZ", c.sixty);
        Setting("TENURA_PROGRESSIVE", c.progressive);
        Setting("TENURA_ASPECT", c.aspect);
        g_ResetChecks = 0;
        // The settings and the cleared counter must be in place first, since this call makes the
        // choice the checks below look at.
        SceneTest::WithMovingClock([] { Screen::SetDispEnv(0); });
        // Names the case in a failure message, for example "SK4P 60Hz progressive" for row seven.
        const std::string what = std::string(c.gameCode) + (c.sixty ? " 60Hz" : "") +
                                 (c.progressive ? " progressive" : "") + (c.aspect ? " 16:9" : "");
        EXPECT_EQ(Screen::m_TVSystemType, c.system) << what;
        EXPECT_FLOAT_EQ(Screen::m_TVSystemRefreshRate, c.refresh) << what;
        EXPECT_EQ(Screen::rmodeobj.viTVmode, c.tvMode) << what;
        EXPECT_EQ(Screen::current_ScreenWidth, 512u) << what;
        EXPECT_EQ(Screen::current_ScreenHeight, c.height) << what;
        // The aspect is height over width: 448 / 512 gives 0.875, and the 512-line mode gives 1.
        EXPECT_FLOAT_EQ(Screen::current_ScreenAspect, c.height / 512.0f) << what;
        EXPECT_EQ(Screen::rmodeobj.efbHeight, c.height) << what;
        EXPECT_EQ(Screen::rmodeobj.fbWidth, 512u) << what;
        EXPECT_EQ(Screen::m_TVAspectType, c.aspectType) << what;
        EXPECT_EQ(g_ResetChecks, c.resetChecks) << what;
        if (c.xfbHeight != 0)
        {
            // 574 rows before the overscan adjustment takes 16 at the top
            // and 16 at the bottom.
            EXPECT_EQ(Screen::rmodeobj.xfbHeight, c.xfbHeight - 32u) << what;
        }
    }
    // The 60 Hz and progressive settings need no clearing here, because the last row has already
    // unset them.
    Setting("TENURA_GAMECODE", nullptr);
    Setting("TENURA_ASPECT", nullptr);
    Screen::s_pResetCheck = nullptr;
    // The last row repeats the settings of the first, so the mode again suits the frame buffer
    // that was taken away at the start.
    VISetNextFrameBuffer(Screen::FrameBuffer1);
    VIFlush();
}

TEST(Screen, OpenShowsOneBlackFrameBufferAndGivesTheStartUpFifoBack)
{
    SceneTest::StartScene();
    const SceneTest::ArenaAllocator& mem = SceneTest::Graphics();
    // An assertion that stops the test, since the names are indexed next. They are expected in
    // allocation order, frame buffer before FIFO.
    ASSERT_GE(mem.mNames.size(), 2u);
    EXPECT_STREQ(mem.mNames[0], "Shadercore::Screen::Open::FrameBuffer");
    EXPECT_STREQ(mem.mNames[1], "ShaderCore::Screen::Open::DefaultFifo");
    ASSERT_EQ(mem.mFreed.size(), 1u);
    EXPECT_NE(mem.mFreed[0], Screen::FrameBuffer1);
    EXPECT_EQ(Screen::CurrentBuffer, Screen::FrameBuffer1);
    EXPECT_FLOAT_EQ(g_CullingDistance, 0.002f);
    EXPECT_NE(Screen::current_fbSize, 0u);
}

// Works on the screen's static field directly and puts the old value back. The checks are EXPECT,
// not ASSERT, so a failure still reaches the restoring line.
TEST(SystemSettings, TheScreenAspectFollowsTheScreensTvAspect)
{
    const s32 before = Screen::m_TVAspectType;
    Screen::m_TVAspectType = 1;
    EXPECT_EQ(KESTRA::System::GetScreenAspectRatio(), 1);
    Screen::m_TVAspectType = 0;
    EXPECT_EQ(KESTRA::System::GetScreenAspectRatio(), 0);
    Screen::m_TVAspectType = before;
}

} // namespace
