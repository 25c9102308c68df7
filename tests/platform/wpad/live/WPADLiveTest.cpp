// Live input: the window thread's keys and game controllers become remotes,
// and a remote's motor command reaches its controller. On SDL's dummy video
// driver, with virtual joysticks; skipped without SDL.
#include <atomic>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gx/GX.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIHostInput.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"
#include "tests/platform/vi/WindowRounds.h"

#ifdef TENURA_HAVE_SDL
#include <SDL.h>
#endif

namespace
{
#ifdef TENURA_HAVE_SDL
constexpr OSTime kPeriod = kOSTimerClock / kWPADSampleRate;
constexpr u32 kW = 64, kH = 48;

// Bit n is set once remote n reports WPAD_CONNECTED: 1 after remote 0, 3 after both. Other reasons
// OR in 0, so a disconnect does not clear a bit.
std::atomic<u32> s_Connected{0};
std::atomic<int> s_Rumbles{0};

// The window's input reaches the library, then a sample takes it.
void Take()
{
    VIHostSyncInput();
    OSAdvanceClock(kPeriod);
}

// A frame on the display opens the window.
void ShowAFrame()
{
    VIInit();
    GXRenderModeObj mode = GXNtsc480Int;
    mode.fbWidth = kW;
    mode.efbHeight = kH;
    mode.xfbHeight = kH;
    VIConfigure(&mode);
    // Static because VISetNextFrameBuffer is given a bare pointer that the display can still use
    // after this function returns. At two bytes a pixel, 64 x 48 takes 6144 bytes.
    static std::vector<u8> xfb(kW * kH * 2, 0x80);
    VISetBlack(false);
    VISetNextFrameBuffer(xfb.data());
    VIFlush();
    const u32 start = VIGetRetraceCount();
    // Two retraces are awaited in 1 ms steps of platform time; the bound of 20000 steps, 20 s of
    // that time, ends the loop if none come.
    for (u32 i = 0; i < 20000 && VIGetRetraceCount() < start + 2; ++i)
        OSAdvanceClock(OSMillisecondsToTicks(1));
}

int AttachPad(SDL_VirtualJoystickDesc& desc)
{
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    desc.Rumble = [](void*, Uint16 low, Uint16) -> int
    {
        // Only calls with a non-zero low-frequency strength count, so a call that stops the motor
        // leaves the counter alone.
        if (low != 0)
            ++s_Rumbles;
        return 0;
    };
    // The result is a device index, or negative on failure. An index is a position in SDL's
    // current list, so it can shift when another joystick is detached.
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(WPADLive, KeysAndControllersBecomeRemotesAndMotorsReachThem)
{
    // The dummy window never has the focus a controller's input waits for.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    if (!DummyVideoThere())
        GTEST_SKIP() << "no SDL dummy video driver";
    unsetenv("TENURA_HEADLESS");
    OSUseSteppedClock(true);
    WPADHostReset();
    s_Connected = 0;
    s_Rumbles = 0;
    // Both callbacks are set before WPADInit so that the first connection is not missed.
    WPADSetConnectCallback(0, [](s32, s32 reason) { s_Connected |= reason == WPAD_CONNECTED ? 1u : 0u; });
    WPADSetConnectCallback(1, [](s32, s32 reason) { s_Connected |= reason == WPAD_CONNECTED ? 2u : 0u; });
    WPADInit(); // no script: live input
    ShowAFrame();
    ASSERT_TRUE(Eventually([] { return VIHostHasWindow(); }));
    Take();
    // Equality with 1 also checks that remote 1 is not there before a second controller is
    // attached.
    EXPECT_EQ(s_Connected.load(), 1u) << "remote 0 comes with the window";

    static u8 ring0[120 * 42], ring1[120 * 42];
    WPADSetDataFormat(0, WPAD_FMT_CORE);
    WPADSetAutoSamplingBuf(0, ring0, 120);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&key);
    Take();
    Take();
    u32 latest = WPADGetLatestIndexInBuf(0);
    // A sample takes 42 bytes in this ring and starts with its buttons, high byte first: bytes
    // 0x01, 0x02 read as 0x0102.
    EXPECT_EQ((ring0[latest * 42] << 8 | ring0[latest * 42 + 1]), WPAD_BUTTON_1) << "Return is button 1";

    // The first controller joins remote 0; the second is remote 1.
    SDL_VirtualJoystickDesc first, second;
    const int firstIndex = AttachPad(first);
    ASSERT_GE(firstIndex, 0) << SDL_GetError();
    const int secondIndex = AttachPad(second);
    ASSERT_GE(secondIndex, 0) << SDL_GetError();
    ASSERT_TRUE(Eventually(
        []
        {
            // Each poll must move the stepped clock itself, or no further sample would be taken
            // while waiting.
            Take();
            return (s_Connected.load() & 2u) != 0;
        }));
    WPADSetDataFormat(1, WPAD_FMT_CORE);
    WPADSetAutoSamplingBuf(1, ring1, 120);
    SDL_Joystick* pad = SDL_JoystickOpen(secondIndex);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    ASSERT_TRUE(Eventually(
        [&]
        {
            Take();
            // The ring moves on with each sample, so the newest index is read again on every poll.
            latest = WPADGetLatestIndexInBuf(1);
            return (ring1[latest * 42] << 8 | ring1[latest * 42 + 1]) == WPAD_BUTTON_1;
        }))
        << "a is button 1 of remote 1";

    WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(Eventually([] { return s_Rumbles.load() > 0; }))
        << "the motor command reaches the controller";
    WPADControlMotor(1, WPAD_MOTOR_STOP);

    SDL_JoystickClose(pad);
    // The higher index goes first: with indices 0 and 1, detaching 0 would move the second pad
    // down to 0 and leave secondIndex stale.
    SDL_JoystickDetachVirtual(secondIndex);
    SDL_JoystickDetachVirtual(firstIndex);
    WPADHostReset();
    OSUseSteppedClock(false);
    setenv("TENURA_HEADLESS", "1", 1);
    unsetenv("SDL_VIDEODRIVER");
}
#endif
} // namespace
