// The disc-error screen's "not available" icon from arbitrary bytes: a bitmap
// of any length for either output shape, a frame buffer of any small size,
// and any run of HOME presses, holds and releases on two remotes with time
// passing. The icon draws only from a bitmap that holds all its pixels, never
// outside the frame buffer or the bitmap, and its fade stays one of its four
// states with an alpha from 0 to 1.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "platform/os/OSTime.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/Screen.h"

namespace
{
using FE::ConsoleHomeMenuController;

KPADStatus s_Remotes[2];

void ReadRemotes(HBMControllerData& data)
{
    data.consoleCon[0].kpad = &s_Remotes[0];
    data.consoleCon[1].kpad = &s_Remotes[1];
}

u32 Home(u8 bit)
{
    return bit != 0 ? ConsoleHomeMenuController::kHomeButton : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    OSUseSteppedClock(true);
    ConsoleHomeMenuController::SetControllerReader(&ReadRemotes);
    const u8 shape = in.Byte();
    const bool wide = (shape & 1) != 0;
    // Up to 1,023 × 511 pixels of two bytes, the buffer exactly that long.
    const u32 width = (static_cast<u32>(in.Byte()) << 2 | (shape >> 6)) + 1;
    const u32 height = static_cast<u32>(in.Byte()) * 2 + 1;
    std::vector<u8> frame(static_cast<size_t>(width) * height * 2);
    GCROMFONT::m_xfb = frame.data();
    GCROMFONT::XfbWidth = width;
    GCROMFONT::m_fbSize = static_cast<u32>(frame.size());

    const u32 needed =
        ConsoleHomeMenuController::kBanBitmapHeader + (wide ? ConsoleHomeMenuController::kWideBanBitmapStride
                                                            : ConsoleHomeMenuController::kBanBitmapStride) *
                                                          ConsoleHomeMenuController::kBanBitmapHeight;
    // Near the bitmap's size most of the time.
    const u32 length = (shape & 2) != 0 ? needed - 8 + in.Byte() % 16 : (in.Word() % (needed * 2));
    std::vector<u8> bitmap(length);
    for (u8& b : bitmap)
        b = in.Byte();

    const s32 aspect = Screen::m_TVAspectType;
    Screen::m_TVAspectType = wide ? 1 : 0;
    {
        ConsoleHomeMenuController menu;
        menu.Initialise();
        Screen::m_TVAspectType = aspect;
        if (!bitmap.empty())
            (void)menu.Resource(5).OnLoad(bitmap.data(), length, nullptr);
        for (int step = 0; step < 64 && in.More(); ++step)
        {
            const u8 bits = in.Byte();
            for (KPADStatus& remote : s_Remotes)
            {
                remote.trig = Home(bits & 1);
                remote.hold = Home(bits & 2);
                remote.release = Home(bits & 4);
            }
            s_Remotes[1].trig = Home(bits & 8);
            OSAdvanceClock(OSMillisecondsToTicks(in.Byte() * 8));
            const s32 drawn = menu.DrawDiscErrorBanIcon();
            FUZZ_CHECK(drawn == (!bitmap.empty() && length >= needed ? 1 : 0));
            const s32 state = menu.DiscErrorIconState();
            FUZZ_CHECK(state == 0 || state == 2 || state == 3 || state == 4);
            const f32 alpha = menu.DiscErrorIconAlpha();
            FUZZ_CHECK(alpha >= 0.0f && alpha <= 1.0f);
        }
        menu.DeInitialise();
    }
    GCROMFONT::m_xfb = nullptr;
    ConsoleHomeMenuController::SetControllerReader(nullptr);
    return 0;
}
