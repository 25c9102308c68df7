// The shared screen objects: the fader's timing and alpha, the idle timer and
// the system notification's prompts.
#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedScreenObjects.h"

namespace
{

// Steps clock 0 by hand to check when a fade ends, how alpha follows it, how idle time is counted
// and when the missing controller prompt appears. The fixture saves that clock, starts its tests
// at 20000 ms and puts the old value back, because the clock is a static that outlives the test.
// The notification test uses no clock but changes the static current screen, which it restores
// itself.
class OnTheClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = KESTRA::Clocks::m_Clocks[0];
        At(20000);
    }
    void TearDown() override { KESTRA::Clocks::m_Clocks[0] = saved; }
    static void At(u32 ms) { KESTRA::Clocks::m_Clocks[0] = cTime::FromMs(ms); }
    cTime saved;
};

TEST_F(OnTheClock, AFadeLastsItsRateTimesTheDistanceToGo)
{
    FE::FadeScreen fader;
    struct Case
    {
        f32 target;
        u32 msPerUnit;
        u32 lasts;
        f32 reached; // alpha at the render once it has ended
    };
    // The rows run on one fader, so each starts from the alpha the row before reached: 1.0 to 0.5
    // at 1000 ms per unit is 0.5 * 1000 = 500 ms, then 0.5 to 1.0 at 500 is 250 ms. Reordering
    // them changes the durations.
    const Case cases[] = {
        {1.0f, 500, 500, 1.0f},
        {0.5f, 1000, 500, 0.5f},
        {1.0f, 500, 250, 1.0f},
        {0.0f, 0, 0, 0.0f},
    };
    u32 now = 20000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        fader.Fade(c.target, c.msPerUnit);
        EXPECT_EQ(fader.IsFading(), c.lasts > 0);
        if (c.lasts > 0)
        {
            // The last millisecond still counts as fading and the next does not, which pins the
            // end exactly.
            At(now + c.lasts - 1);
            EXPECT_TRUE(fader.IsFading());
        }
        now += c.lasts;
        At(now);
        EXPECT_FALSE(fader.IsFading());
        fader.Render(nullptr, 1);
        EXPECT_EQ(fader.GetCurrentAlpha(), c.reached);
    }
    // Half way through a fade the render reaches half the way.
    fader.Fade(1.0f, 1000);
    // The last row left the alpha at 0, so 500 of 1000 ms gives 0.5.
    At(now + 500);
    fader.Render(nullptr, 1);
    EXPECT_FLOAT_EQ(fader.GetCurrentAlpha(), 0.5f);
}

TEST(FadeScreen, TheQuadEasesOutOfTheLinearAlpha)
{
    // Half alpha gives three quarters of 128, where a linear scale would give 64.
    EXPECT_EQ(FE::FadeScreen::AlphaByte(0.5f), 96u);
    EXPECT_EQ(FE::FadeScreen::AlphaByte(0.0f), 0u);
    EXPECT_EQ(FE::FadeScreen::AlphaByte(1.0f), 128u);
}

TEST_F(OnTheClock, TheIdleTimeCountsFromTheLastActivation)
{
    FE::InputTimeout timeout;
    timeout.Activate();
    At(21500);
    EXPECT_EQ(timeout.GetIdleTime(), 1500u);
    timeout.Activate();
    EXPECT_EQ(timeout.GetIdleTime(), 0u);
}

TEST(ConsoleSystemNotification, TheMissingControllerPromptShowsOnlyInTheGame)
{
    // The screens below live on the stack, so the static pointer must let go of them before the
    // test returns.
    FE::Screen* const current = FE::Screen::m_spCurrentScreen;
    FE::ScreenImplementationAssignment rows[] = {
        {"9.0_Game", nullptr, ""},
        {"10.0_Paused", nullptr, ""},
        {"ConsoleStrapReminder", nullptr, ""},
        {"DefaultScreen", nullptr, ""},
    };
    FE::Screen screens[4];
    for (u32 i = 0; i < 4; ++i)
        screens[i].Initialise(&rows[i]);

    FE::ConsoleSystemNotification notification;
    notification.Initialise();
    EXPECT_FALSE(notification.NoControllerPrompt().IsEnabled());
    struct Case
    {
        u32 screen;
        s32 status;
        bool prompt;
    };
    // One notification runs through all the rows, so the third also shows a raised prompt being
    // taken down.
    const Case cases[] = {
        {0, FE::ConsoleSystemNotification::kNoController, true},
        {1, FE::ConsoleSystemNotification::kNoController, true},
        {0, FE::ConsoleSystemNotification::kControllersFine, false},
        // Elsewhere the prompt is turned off again in the same turn.
        {2, FE::ConsoleSystemNotification::kNoController, false},
        {3, FE::ConsoleSystemNotification::kNoController, false},
    };
    for (const Case& c : cases)
    {
        FE::Screen::m_spCurrentScreen = &screens[c.screen];
        notification.SetPadStatus(c.status);
        EXPECT_TRUE(notification.Process(FE::Screen::m_spCurrentScreen, 1));
        EXPECT_EQ(notification.NoControllerPrompt().IsEnabled(), c.prompt) << &c - cases;
        EXPECT_EQ(notification.NeedsPauseTransition(), c.prompt);
        EXPECT_FALSE(notification.ExtensionPrompt().IsEnabled());
    }
    // With no string table the prompts have no text, and each turn looks again.
    EXPECT_FALSE(notification.IsTextLoaded());
    EXPECT_EQ(notification.NoControllerPrompt().GetText(), nullptr);
    // Turned off, the overlay does nothing.
    FE::Screen::m_spCurrentScreen = &screens[0];
    // The status is still kNoController and the screen is the game's, the pair that raised the
    // prompt in the first row, so only this switch keeps it down.
    notification.SetSystemErrorHandling(false);
    EXPECT_TRUE(notification.Process(&screens[0], 1));
    EXPECT_FALSE(notification.NoControllerPrompt().IsEnabled());
    EXPECT_FALSE(notification.NeedsPauseTransition());
    FE::Screen::m_spCurrentScreen = current;
}

} // namespace
