/*
 * Checks the text and message band that are drawn straight into the video frame buffer, by reading
 * its bytes back after each step. A typical episode saves a band of rows, paints a box and text
 * over it, then puts the rows back and releases the font. Font and band come from the current
 * heap, or from the scene's primitive buffer and a block of the program's own once the scene is
 * up, and both ways are exercised. The state is static, so the fixture ends an episode after each
 * test and puts back the scene flag it changed.
 */
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

constexpr u32 kWidth = 640;
// 640 x 480 pixels of 2 bytes each.
constexpr u32 kNtscBytes = 614400;

// Made once per process and kept: later runs of the suite find the handle set and do not take
// another 4 MB from the arena.
OSHeapHandle s_Heap = kOSNoHeap;

// Fixture that starts each test as if no scene were up and gives it a moving clock. Its helpers
// read the frame buffer through GCROMFONT's own pointer and width, so they need a frame buffer to
// be set first.
class RomFont : public testing::Test
{
protected:
    std::unique_ptr<SceneTest::MovingClock> m_pMovingClock;
    bool m_bSceneInit = false;

    static void SetUpTestSuite()
    {
        if (s_Heap == kOSNoHeap)
        {
            constexpr u32 kHeapBytes = 4u << 20;
            u8* lo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kHeapBytes, 32));
            ASSERT_NE(lo, nullptr);
            // OSInitAlloc keeps its bookkeeping at the start of the range and returns the first
            // address after it, so the heap has to begin at newLo and not at lo.
            void* newLo = OSInitAlloc(lo, lo + kHeapBytes, 1);
            s_Heap = OSCreateHeap(newLo, lo + kHeapBytes);
            ASSERT_NE(s_Heap, kOSNoHeap);
        }
        // Outside the guard, because the current heap is a global that others may have changed
        // since the heap was made.
        OSSetCurrentHeap(s_Heap);
        OSUseSteppedClock(true);
        VIInit();
    }
    void SetUp() override
    {
        // Values inherited from the shell must not influence the tests.
        unsetenv("TENURA_LANGUAGE");
        unsetenv("TENURA_GAMECODE");
        // Putting the band back waits for a retrace.
        m_pMovingClock = std::make_unique<SceneTest::MovingClock>();
        // Another suite may have left the scene up. Its flag is remembered, cleared for the test
        // and put back by TearDown.
        m_bSceneInit = Scene::init.load();
        Scene::init = false;
        GCROMFONT::m_UseFixedWidth = false;
    }
    void TearDown() override
    {
        // Runs its destructor last, on any way out of TearDown. The clock has to keep moving until
        // then, since putting the band back waits for a retrace and would not return with time
        // standing still.
        struct Back
        {
            RomFont* mTest;
            ~Back()
            {
                Scene::init = mTest->m_bSceneInit;
                mTest->m_pMovingClock.reset();
            }
        } back{this};
        GCROMFONT::Restore();
        GCROMFONT::RestoreFrameBuffer();
        // Restore has already released the font if a band was stored. Quit is for the tests that
        // loaded the font without storing one.
        if (GCROMFONT::g_fontData != nullptr)
        {
            GCROMFONT::Quit();
        }
        GCROMFONT::m_UseFixedWidth = false;
    }
    // A pixel is two bytes, brightness first and then a colour byte, so (2, 1) in a 640-wide
    // buffer is at (640 + 2) x 2 = 1,284.
    static u8* Pixel(u32 x, u32 y) { return GCROMFONT::m_xfb + (y * GCROMFONT::XfbWidth + x) * 2; }
    static std::vector<u8> Snapshot()
    {
        return std::vector<u8>(GCROMFONT::m_xfb, GCROMFONT::m_xfb + GCROMFONT::m_fbSize);
    }
    // Starts inside out, so the first changed pixel sets all four edges. With no change the edges
    // mean nothing, and the tests check the count first.
    struct Box
    {
        s32 minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
        int changed = 0;
    };
    // The pixels that differ from before, checking each is a text pixel.
    static Box Changed(const std::vector<u8>& before)
    {
        Box box;
        for (u32 i = 0; i < GCROMFONT::m_fbSize; i += 2)
        {
            if (before[i] == GCROMFONT::m_xfb[i] && before[i + 1] == GCROMFONT::m_xfb[i + 1])
            {
                continue;
            }
            // Byte 1,284 is pixel 642, which is column 2 of row 1 at a width of 640.
            const s32 x = static_cast<s32>((i / 2) % GCROMFONT::XfbWidth);
            const s32 y = static_cast<s32>((i / 2) / GCROMFONT::XfbWidth);
            EXPECT_EQ(GCROMFONT::m_xfb[i + 1], 0x80) << x << "," << y;
            // 15 x 17 = 255, so sixteen levels span the full byte.
            EXPECT_EQ(GCROMFONT::m_xfb[i] % 17, 0) << "text levels are 4-bit values times 17";
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            ++box.changed;
        }
        return box;
    }
};

TEST_F(RomFont, StorePaintsTheBandOnABlackShownFrameBufferAndRestoreBlanksItAgain)
{
    GCROMFONT::Store(PAINTCOLOR_BLACK, PAINTCOLOR_DIRTYWHITE, GCROMFONT::gs_nXFONTBorderX,
                     GCROMFONT::gs_nXFONTStoreY, GCROMFONT::gs_nXFONTStoreHeight);
    ASSERT_NE(GCROMFONT::m_xfb, nullptr);
    EXPECT_EQ(GCROMFONT::XfbWidth, kWidth);
    EXPECT_EQ(GCROMFONT::m_fbSize, kNtscBytes);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), GCROMFONT::m_xfb);
    EXPECT_FALSE(VIIsBlack());
    EXPECT_TRUE(GCROMFONT::m_bStored);
    ASSERT_NE(GCROMFONT::m_ScreenStore, nullptr);
    EXPECT_TRUE(OSIsHostInConsoleMemory(GCROMFONT::m_xfb, GCROMFONT::m_fbSize));

    // Black outside the band and on its two outer rows at each end.
    for (u32 y : {0u, 239u, 316u, 479u})
    {
        // Rows 239 and 316 are the nearest rows above and below the painted box; 0 and 479 are the
        // first and last of the buffer.
        EXPECT_EQ(Pixel(20, y)[0], 0x00) << y;
        EXPECT_EQ(Pixel(20, y)[1], 0x80) << y;
    }
    // Rows 240-315, columns 14-625: a dirty-white frame around black.
    EXPECT_EQ(Pixel(14, 240)[0], 180);
    EXPECT_EQ(Pixel(320, 240)[0], 180);
    EXPECT_EQ(Pixel(320, 315)[0], 180);
    // The frame is two pixels wide at the sides: columns 14 and 15, and 624 and 625.
    EXPECT_EQ(Pixel(15, 250)[0], 180);
    EXPECT_EQ(Pixel(625, 250)[0], 180);
    // Painted black has brightness 16, while the cleared buffer holds 0, so box and background can
    // be told apart.
    EXPECT_EQ(Pixel(16, 250)[0], 16);
    EXPECT_EQ(Pixel(623, 250)[0], 16);
    EXPECT_EQ(Pixel(13, 250)[0], 0x00);
    EXPECT_EQ(Pixel(626, 250)[0], 0x00);

    GCROMFONT::Printf(320, 274, "Reading the disc...");
    GCROMFONT::Restore();
    EXPECT_FALSE(GCROMFONT::m_bStored);
    EXPECT_EQ(GCROMFONT::m_ScreenStore, nullptr);
    EXPECT_EQ(GCROMFONT::g_fontData, nullptr) << "the font is released";
    // The saved band was cleared black, so after the restore the box and the text are gone and the
    // whole buffer is uniform.
    for (u32 i = 0; i < GCROMFONT::m_fbSize; i += 2)
    {
        ASSERT_EQ(GCROMFONT::m_xfb[i], 0x00) << i;
        ASSERT_EQ(GCROMFONT::m_xfb[i + 1], 0x80) << i;
    }
}

TEST_F(RomFont, RestorePutsTheSavedBandBackByteForByte)
{
    // Set up by hand so the buffer can hold a picture of the test's own before the band is saved.
    GCROMFONT::Init(kWidth, kNtscBytes);
    ASSERT_NE(GCROMFONT::SetFrameBuffer(), nullptr);
    for (u32 i = 0; i < GCROMFONT::m_fbSize; ++i)
    {
        // A row is 1,280 bytes, and 1,280 x 7 is a multiple of 256, so i * 7 alone would make all
        // rows equal. Adding the row number makes a band restored one row off show up.
        GCROMFONT::m_xfb[i] = static_cast<u8>(i * 7 + i / 1280);
    }
    const std::vector<u8> picture = Snapshot();
    // Rows 238 to 317 are saved and only 240 to 315 are painted, so the saved band covers the box
    // with two rows to spare at each end.
    GCROMFONT::StoreRegion(238, 80);
    GCROMFONT::PaintBackground(14, 240, 76, PAINTCOLOR_BLACK, PAINTCOLOR_DIRTYWHITE);
    GCROMFONT::Printf(320, 274, "Please insert the disc.");
    // Without a visible change the comparison after Restore would prove nothing.
    ASSERT_NE(Snapshot(), picture);
    GCROMFONT::Restore();
    EXPECT_EQ(Snapshot(), picture);
}

TEST_F(RomFont, WithTheSceneUpTheBandIsKeptInTheProgramsOwnBlock)
{
    GCROMFONT::Init(kWidth, kNtscBytes);
    ASSERT_NE(GCROMFONT::SetFrameBuffer(), nullptr);
    for (u32 i = 0; i < GCROMFONT::m_fbSize; ++i)
    {
        GCROMFONT::m_xfb[i] = static_cast<u8>(i * 5 + i / 1280);
    }
    const std::vector<u8> picture = Snapshot();
    // The running program: no current heap to take the band from.
    GCROMFONT::bSceneInit = true;
    // With no current heap an allocation from it would fail, so a band that is saved all the same
    // came from elsewhere.
    const OSHeapHandle heap = OSSetCurrentHeap(kOSNoHeap);
    GCROMFONT::StoreRegion(238, 80);
    ASSERT_NE(GCROMFONT::m_ScreenStore, nullptr);
    EXPECT_FALSE(OSIsHostInConsoleMemory(GCROMFONT::m_ScreenStore, 1)) << "not a heap block";
    GCROMFONT::PaintBackground(14, 240, 76, PAINTCOLOR_BLACK, PAINTCOLOR_DIRTYWHITE);
    OSSetCurrentHeap(heap);
    // Restore also releases the font, which Init took from the heap while the flag was off. The
    // flag has to match that again, and the heap has to be current.
    GCROMFONT::bSceneInit = false; // the font came from the heap
    GCROMFONT::Restore();
    EXPECT_EQ(Snapshot(), picture);
}

TEST_F(RomFont, WithTheSceneUpTheFontLiesAtTheTopOfTheIdlePrimitiveBuffer)
{
    m_pMovingClock.reset(); // the scene moves the clock itself
    SceneTest::StartScene();
    // The scene is up for the tests after this one too: the tear-down keeps it.
    m_bSceneInit = true;
    // The clock is started again because the tear-down still needs time to move.
    m_pMovingClock = std::make_unique<SceneTest::MovingClock>();
    ASSERT_GT(Scene::PrimNumDmaBuffers, 0u);
    // Has to be set before Init, which chooses where the font goes.
    GCROMFONT::bSceneInit = true;
    GCROMFONT::Init(kWidth, kNtscBytes);
    ASSERT_NE(GCROMFONT::g_fontData, nullptr);
    // The submitted-scene count modulo the number of buffers picks the buffer that is idle.
    const u8* idle = Scene::PrimDmaData[Scene::scenes_submitted.load() % Scene::PrimNumDmaBuffers];
    const u8* top = idle + Scene::PrimBufferSize;
    EXPECT_GE(GCROMFONT::g_fontData, idle);
    EXPECT_LT(GCROMFONT::g_fontData, top);
    // The font is taken from the top end downwards, so its distance from the top is its size, with
    // up to 64 bytes allowed for alignment.
    EXPECT_LE(top - GCROMFONT::g_fontData, 65856 + 64) << "only the font data stays taken";
    EXPECT_EQ(GCROMFONT::m_FontAlloc_Offset, 65856u + 32u) << "the work buffer was given back";
    GCROMFONT::Quit();
    EXPECT_EQ(GCROMFONT::m_FontAlloc_Offset, 0u);
    // More than the buffer holds is refused, nothing taken.
    EXPECT_EQ(GCROMFONT::FontAlloc(Scene::PrimBufferSize + 1), nullptr);
    // The refused request leaves the offset at 0, so a later one still has the whole buffer.
    EXPECT_EQ(GCROMFONT::m_FontAlloc_Offset, 0u);
    GCROMFONT::bSceneInit = false;
}

TEST_F(RomFont, NoRoomForTheBandIsReportedOnceAndTheBandIsNotPutBack)
{
    GCROMFONT::Init(kWidth, kNtscBytes);
    ASSERT_NE(GCROMFONT::SetFrameBuffer(), nullptr);
    // Taking the current heap away makes saving the band fail. 80 rows of 1,280 bytes are the
    // 102,400 bytes named in the message.
    const OSHeapHandle heap = OSSetCurrentHeap(kOSNoHeap);
    testing::internal::CaptureStderr();
    GCROMFONT::StoreRegion(238, 80);
    EXPECT_EQ(GCROMFONT::m_ScreenStore, nullptr);
    // A second failure in the same process must add no line.
    GCROMFONT::StoreRegion(238, 80);
    const std::string said = testing::internal::GetCapturedStderr();
    OSSetCurrentHeap(heap);
    const std::string line = "GCROMFONT: no room to save the screen band (102400 bytes)";
    // Said once a process: a repeated run hears nothing.
    static bool s_bRanBefore = false;
    if (!s_bRanBefore)
        EXPECT_NE(said.find(line), std::string::npos) << said;
    else
        EXPECT_EQ(said.find(line), std::string::npos) << said;
    s_bRanBefore = true;
    // The first and last match are the same position when the line occurs once, and both are npos
    // when it is absent.
    EXPECT_EQ(said.find(line), said.rfind(line)) << "once";
    GCROMFONT::PaintBackground(14, 240, 76, PAINTCOLOR_BLACK, PAINTCOLOR_DIRTYWHITE);
    const std::vector<u8> painted = Snapshot();
    // No band was saved, so Restore must leave the painted picture alone rather than copy from a
    // null pointer.
    GCROMFONT::Restore();
    EXPECT_EQ(Snapshot(), painted) << "nothing to put back";
}

TEST_F(RomFont, ABandTallerThanTheMessageBandIsNotStored)
{
    GCROMFONT::Init(kWidth, kNtscBytes);
    ASSERT_NE(GCROMFONT::SetFrameBuffer(), nullptr);
    // One row more than the 80 the band may have.
    GCROMFONT::StoreRegion(238, 81);
    EXPECT_FALSE(GCROMFONT::m_bStored);
    EXPECT_EQ(GCROMFONT::m_ScreenStore, nullptr);
    GCROMFONT::Restore();
    EXPECT_NE(GCROMFONT::g_fontData, nullptr) << "Restore did nothing, the font is still loaded";
    // The next episode's load gives the old font back: the heap block is reused.
    void* first = GCROMFONT::g_fontData_ua;
    GCROMFONT::Init(kWidth, kNtscBytes);
    // The same address shows that the old font was freed before the new one was allocated. Had it
    // been kept, the heap would have returned a different block.
    EXPECT_EQ(GCROMFONT::g_fontData_ua, first);
}

TEST_F(RomFont, ProportionalTextIsCentredAndFixedTextStartsAtThePoint)
{
    GCROMFONT::Store(PAINTCOLOR_BLACK, PAINTCOLOR_DIRTYWHITE, 14, 238, 80);
    ASSERT_NE(GCROMFONT::m_xfb, nullptr);
    // The font's 12 x 24 cells are drawn 7 x 14.
    std::vector<u8> before = Snapshot();
    // Four cells of 7 pixels are 28 wide, so centred on 320 they take columns 306 to 333; 14 rows
    // centred on 274 are 267 to 280.
    GCROMFONT::Printf(320, 274, "%s", "HHHH");
    Box box = Changed(before);
    ASSERT_GT(box.changed, 0);
    EXPECT_GE(box.minX, 320 - 14);
    EXPECT_LT(box.maxX, 320 + 14);
    EXPECT_GE(box.minY, 274 - 7);
    EXPECT_LT(box.maxY, 274 + 7);
    // The ink does not fill its cells evenly, so the middle may be off by two pixels.
    EXPECT_LE(std::abs((box.minX + box.maxX) / 2 - 320), 2);
    EXPECT_GE(box.minY, 240);
    EXPECT_LE(box.maxY, 315);

    // In fixed mode the point is the top left corner: two cells from (100, 250) cover columns 100
    // to 113 and rows 250 to 263.
    GCROMFONT::m_UseFixedWidth = true;
    before = Snapshot();
    GCROMFONT::Printf(100, 250, "HH");
    box = Changed(before);
    ASSERT_GT(box.changed, 0);
    EXPECT_GE(box.minX, 100);
    EXPECT_LT(box.maxX, 100 + 14);
    EXPECT_GE(box.minY, 250);
    EXPECT_LT(box.maxY, 250 + 14);
}

TEST_F(RomFont, DrawingIsClippedToTheFrameBuffer)
{
    // A small frame buffer in console memory between two guard areas.
    constexpr u32 kW = 64;
    constexpr u32 kRows = 40;
    constexpr u32 kBytes = kW * kRows * 2;
    constexpr u32 kGuard = 4096;
    u8* block = static_cast<u8*>(OSAllocFromHeap(s_Heap, kGuard * 2 + kBytes));
    ASSERT_NE(block, nullptr);
    GCROMFONT::Init(kW, kBytes);
    // Pointed at the test's own block instead of calling SetFrameBuffer, so that writes outside
    // the buffer land in the guard areas.
    GCROMFONT::m_xfb = block + kGuard;
    // 300 cells of 7 pixels are 2,100 wide, far more than the 64 of this buffer.
    const std::string longText(300, 'W');
    // The points lie on corners, on and beyond edges and far outside, in both text modes.
    const struct
    {
        s32 x, y;
        bool fixed;
    } cases[] = {{32, 20, false}, {0, 0, false},  {64, 40, false},    {-100, -5, true},
                 {20, 38, true},  {60, 10, true}, {-2000, 20, false}, {32, -6, false}};
    for (const auto& c : cases)
    {
        // Refilled for each case, so a damaged guard is blamed on the case that wrote to it.
        std::memset(block, 0x5A, kGuard * 2 + kBytes);
        GCROMFONT::m_UseFixedWidth = c.fixed;
        GCROMFONT::Printf(c.x, c.y, "%s", longText.c_str());
        GCROMFONT::PaintBackground(-3, c.y, 50, PAINTCOLOR_RED, PAINTCOLOR_YELLOW);
        for (u32 i = 0; i < kGuard; ++i)
        {
            ASSERT_EQ(block[i], 0x5A) << "before the frame buffer, at " << c.x << "," << c.y;
            ASSERT_EQ(block[kGuard + kBytes + i], 0x5A) << "after the frame buffer, at " << c.x << "," << c.y;
        }
    }
    // Centred on row 20 the text takes rows 13-26 only: nothing wraps into
    // other rows.
    std::memset(block, 0x5A, kGuard * 2 + kBytes);
    GCROMFONT::m_UseFixedWidth = false;
    GCROMFONT::Printf(32, 20, "%s", longText.c_str());
    int inked = 0;
    for (u32 y = 0; y < kRows; ++y)
    {
        for (u32 x = 0; x < kW; ++x)
        {
            // Text levels are multiples of 17 and the fill value 0x5A is 90, which is not one, so
            // a drawn pixel differs from the fill.
            const bool changed = GCROMFONT::m_xfb[(y * kW + x) * 2] != 0x5A;
            inked += changed;
            if (y < 13 || y > 26)
            {
                EXPECT_FALSE(changed) << x << "," << y;
            }
        }
    }
    // Text clipped away altogether would pass the row check too, so some of it has to be visible.
    EXPECT_GT(inked, 0);
    // Cleared before the block is freed, so the tear-down does not draw into released memory.
    GCROMFONT::m_xfb = nullptr;
    OSFreeToHeap(s_Heap, block);
}

TEST_F(RomFont, ColoursConvertToVideoLevelsAndBitmapsDrawBottomUp)
{
    const struct
    {
        u8 rgb[3];
        s32 percent;
        u8 yuv[3];
    } cases[] = {
        {{255, 255, 255}, 100, {235, 128, 128}}, {{0, 0, 0}, 100, {16, 128, 128}},
        {{255, 255, 255}, 50, {117, 128, 128}},  {{255, 255, 255}, 200, {255, 128, 128}},
        {{255, 0, 0}, 100, {81, 90, 239}},
    };
    // The percentage scales the finished brightness: half of white's 235 is 117.5, cut to 117, and
    // 200 percent would be 470, which stops at 255. Grey keeps both colour values at 128.
    for (const auto& c : cases)
    {
        u8 yuv[3] = {};
        GCROMFONT::RGBtoYUV(c.rgb, yuv, c.percent);
        EXPECT_EQ(yuv[0], c.yuv[0]);
        EXPECT_EQ(yuv[1], c.yuv[1]);
        EXPECT_EQ(yuv[2], c.yuv[2]);
    }

    GCROMFONT::Init(kWidth, kNtscBytes);
    ASSERT_NE(GCROMFONT::SetFrameBuffer(), nullptr);
    // Two rows of one pixel, blue-green-red, stored bottom row first: red at
    // the bottom, white on top.
    const u8 bitmap[] = {0, 0, 255, 0, 255, 255, 255, 0};
    // One pixel is 3 bytes and each row is padded to 4, which is the row size passed here. The
    // first row in memory is the bottom one, so red ends up at row 21 and white at row 20.
    GCROMFONT::DrawBMPToXFB(bitmap, 10, 20, 1, 2, 4, 1.0f);
    EXPECT_EQ(Pixel(10, 20)[0], 235);
    EXPECT_EQ(Pixel(10, 21)[0], 81);
    EXPECT_EQ(Pixel(10, 21)[1], 90) << "an even column takes Cb";
    // Drawn over the white pixel from before, so the 16 expected below can only come from this
    // call.
    GCROMFONT::DrawBMPToXFB(nullptr, 10, 20, 1, 1, 0, 1.0f);
    EXPECT_EQ(Pixel(10, 20)[0], 16) << "no data draws black";
}

} // namespace
