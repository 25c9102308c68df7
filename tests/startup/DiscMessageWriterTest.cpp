#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "filesys/ErrorHandler.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "startup/RomFontDiscMessageWriter.h"
#include "tests/startup/HeapWithRoom.h"

namespace
{

std::vector<s32> s_Script;
size_t s_At = 0;
std::vector<u8> s_WithMessage;

s32 ScriptedDrive()
{
    if (s_At == 1 && GCROMFONT::m_xfb != nullptr)
    {
        // The first message has just been drawn.
        s_WithMessage.assign(GCROMFONT::m_xfb, GCROMFONT::m_xfb + GCROMFONT::m_fbSize);
    }
    return s_At < s_Script.size() ? s_Script[s_At++] : DVD_STATE_END;
}

// The game as the message needs it: the scripted drive, a screen as wide as the
// ROM font's frame buffer, and sleeps that return at once.
class ScriptedRomFontScreen final : public VOQ::ErrorHandlerServices
{
public:
    s32 GetDriveStatus() override { return ScriptedDrive(); }
    s32 ScreenWidth() override { return static_cast<s32>(GCROMFONT::XfbWidth); }
    void Sleep(OSTime, OSWord&) override {}
};

// Text pixels in rows [top, top + rows): neither of the band's two colours.
int TextPixels(const std::vector<u8>& xfb, u32 width, u32 top, u32 rows)
{
    int n = 0;
    for (u32 y = top; y < top + rows; ++y)
    {
        for (u32 x = 0; x < width; ++x)
        {
            const u8 level = xfb[(y * width + x) * 2];
            n += level != 16 && level != 180 && level != 0;
        }
    }
    return n;
}

// Polls on a thread of its own. Showing and putting back a band waits for a
// retrace, which a stepped clock (left so by an earlier test of the started
// program) gives only when it is advanced.
bool PollWhileTheClockRuns(VOQ::ErrorHandler& handler)
{
    std::atomic<bool> done{false};
    bool polled = false;
    std::thread poll(
        [&]
        {
            polled = handler.Poll();
            done = true;
        });
    while (!done)
    {
        if (OSIsClockStepped())
        {
            OSAdvanceClock(OSMillisecondsToTicks(17)); // the wait for the retrace
        }
        std::this_thread::yield();
    }
    poll.join();
    return polled;
}

} // namespace

TEST(RomFontDiscMessages, TheNoDiscStateDrawsItsLinesIntoTheFrameBufferAndPutsTheBandBack)
{
    // Once the program has started the screen's frame buffer is drawn into;
    // before, one of the current heap's.
    const bool sceneWasInit = Scene::init;
    Scene::init = Screen::IsOpen();
    if (!Scene::init)
    {
        ASSERT_TRUE(StartUpTest::MakeCurrentHeapWithRoomFor(1u << 20));
    }
    VIInit();

    s_Script = {DVD_STATE_NO_DISK, DVD_STATE_NO_DISK, DVD_STATE_END, DVD_STATE_END};
    s_At = 0;
    s_WithMessage.clear();
    ScriptedRomFontScreen services;
    RomFontDiscMessageWriter writer;
    VOQ::ErrorHandler handler;
    handler.SetServices(&services);
    handler.SetWriter(&writer);

    ASSERT_TRUE(PollWhileTheClockRuns(handler));
    ASSERT_NE(GCROMFONT::m_xfb, nullptr);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), GCROMFONT::m_xfb);
    ASSERT_EQ(s_WithMessage.size(), GCROMFONT::m_fbSize);
    const u32 width = GCROMFONT::XfbWidth;
    // "Please insert the " centred on row 266, the disc's name on row 294.
    EXPECT_GT(TextPixels(s_WithMessage, width, 259, 14), 0);
    EXPECT_GT(TextPixels(s_WithMessage, width, 287, 14), 0);
    EXPECT_EQ(TextPixels(s_WithMessage, width, 273, 14), 0);
    // The band was cleared again when the drive recovered.
    const std::vector<u8> cleared(GCROMFONT::m_xfb, GCROMFONT::m_xfb + GCROMFONT::m_fbSize);
    EXPECT_EQ(TextPixels(cleared, width, 240, 76), 0);
    EXPECT_EQ(cleared[(250 * width + 320) * 2], 16) << "the band's fill";

    // The clean poll ends the stop: the band goes back, the font is released.
    EXPECT_TRUE(PollWhileTheClockRuns(handler));
    EXPECT_FALSE(handler.IsBegun());
    EXPECT_FALSE(GCROMFONT::m_bStored);
    EXPECT_EQ(GCROMFONT::g_fontData, nullptr);
    Scene::init = sceneWasInit;
}
