// Recorded goldens of whole frames: the command bytes the processor executes
// for a frame and the picture it leaves in the external frame buffer, for a
// cleared region, a grey one and a tinted one. The grey and tinted pictures are
// also held against regions cleared directly to the colour they should show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/vi/VI.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/FrameGoldenSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using FrameGolden::Fnv;
using FrameGolden::InOwnProcess;
using FrameGolden::Record;

void ShowOneFrame(unsigned long flags, unsigned long colour, unsigned long copyMask)
{
    ASSERT_TRUE(Scene::Begin());
    const long h = RenderRegionManager::Create("Main", 0, 0, 512, 448, flags, -1, 7, 48, 0, 0);
    RenderRegionManager::SetClearColour(h, colour);
    RenderRegionManager::SetCopyRGBA(h, copyMask);
    RenderRegionManager::SetActiveRenderRegion(h);
    const u32 id = Scene::GetID();
    Scene::End(false);
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    EXPECT_TRUE(Scene::IsComplete(id));
}

struct Frame
{
    u64 mFifoHash;
    u64 mPictureHash;
    std::vector<u8> mPicture;
};

// A 512 × 448 shown region cleared to `colour` (0xAABBGGRR), drawn for real
// and waited for until it is shown. Register words hold several settings, so
// a frame's commands carry what the frame before left in the fields it does
// not set: a grey and tinted frame, which sets them all, goes first.
Frame DrawFrame(unsigned long flags, unsigned long colour, unsigned long copyMask)
{
    SceneTest::StartScene();
    Scene::WaitRender(true);
    SceneTest::Drawing drawing;
    Fnv fnv;
    for (int pass = 0; pass < 2; ++pass)
    {
        GXHostSetRecorder(pass == 1 ? &Record : nullptr, &fnv);
        if (pass == 0)
        {
            ShowOneFrame(0x196, 0x80808080, 0x80808080);
        }
        else
        {
            ShowOneFrame(flags, colour, copyMask);
        }
    }
    GXHostSetRecorder(nullptr, nullptr);
    (void)GXHostPeekColour(0, 0); // waits for every queued draw and copy
    const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
    Frame f;
    f.mFifoHash = fnv.mHash;
    f.mPicture.assign(picture, picture + Screen::current_fbSize);
    f.mPictureHash =
        VIHostHashPicture(picture, Screen::current_fbSize, Screen::rmode->fbWidth, Screen::rmode->xfbHeight);
    return f;
}

// Largest difference of two pictures, byte by byte.
int MaxDifference(const std::vector<u8>& a, const std::vector<u8>& b)
{
    int most = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        most = d > most ? d : most;
    }
    return most;
}

constexpr unsigned long kShownCleared = 0x16; // shown, colour and depth cleared
constexpr unsigned long kUntinted = 0x80808080;
constexpr unsigned long kColour = 0x804080C0; // red 0xC0, green 0x80, blue 0x40

TEST(SceneGoldens, AnEmptyFrameWithOneClearedRegion)
{
    InOwnProcess(
        []
        {
            const Frame f = DrawFrame(kShownCleared, kColour, kUntinted);
            EXPECT_EQ(f.mFifoHash, 0x9778301db58bb937ull);
            EXPECT_EQ(f.mPictureHash, 0x684175552fbe764eull);
            // The same frame again gives the same bytes.
            EXPECT_EQ(DrawFrame(kShownCleared, kColour, kUntinted).mPictureHash, f.mPictureHash);
        });
}

TEST(SceneGoldens, AGreyRegionShowsTheAverageOfItsChannels)
{
    InOwnProcess(
        []
        {
            const Frame grey = DrawFrame(kShownCleared | 0x80, kColour, kUntinted);
            EXPECT_EQ(grey.mFifoHash, 0xe8f0ccf8f4a2860full);
            EXPECT_EQ(grey.mPictureHash, 0x290e21fc8790764eull);
            // (0xC0 + 0x80 + 0x40) / 3 = 0x80 in every channel.
            const Frame direct = DrawFrame(kShownCleared, 0x80808080, kUntinted);
            EXPECT_LE(MaxDifference(grey.mPicture, direct.mPicture), 2);
            EXPECT_GT(MaxDifference(grey.mPicture, DrawFrame(kShownCleared, kColour, kUntinted).mPicture),
                      16);
        });
}

TEST(SceneGoldens, ATintedRegionIsScaledByItsCopyColour)
{
    InOwnProcess(
        []
        {
            // Red kept, green halved, blue gone.
            const Frame tinted = DrawFrame(kShownCleared, kColour, 0x80004080);
            EXPECT_EQ(tinted.mFifoHash, 0xaf2738d81a2c5efaull);
            EXPECT_EQ(tinted.mPictureHash, 0xdc1122b6e97e764eull);
            const Frame direct = DrawFrame(kShownCleared, 0x800040C0, kUntinted);
            EXPECT_LE(MaxDifference(tinted.mPicture, direct.mPicture), 2);
            // Flag 0x100 tints with the untinted mask: the picture stays as it was.
            const Frame forced = DrawFrame(kShownCleared | 0x100, kColour, kUntinted);
            EXPECT_LE(MaxDifference(forced.mPicture, DrawFrame(kShownCleared, kColour, kUntinted).mPicture),
                      2);
        });
}

} // namespace
