// The scene's frame memory, its frame cycle and presentation, on the stepped
// clock with the graphics processor recording only.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

// The draw-sync tokens the processor passes, in order.
std::vector<u16> g_Tokens;
void RecordTokens(const u8* bytes, u32 size, void*)
{
    if (size >= 3 && bytes[0] == GXCmd::kDrawSync)
    {
        g_Tokens.push_back(static_cast<u16>(bytes[1] << 8 | bytes[2]));
    }
}

// Steps the clock until the frame is shown (at most a second).
bool WaitShown(u32 id)
{
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    return Scene::IsComplete(id);
}

class SceneFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        g_Tokens.clear();
    }
    void TearDown() override
    {
        GXHostSetRecorder(nullptr, nullptr);
        GXHostSetRecordOnly(true);
        Scene::SetMaxDisplayRate(true, 2);
    }
};

TEST_F(SceneFrames, FrameMemorySplitsIntoBuffersAndTheCopyAreaAndInitRefusesWhatItCannotUse)
{
    Scene::Close();
    EXPECT_FALSE(Scene::init.load());
    Scene::WaitRender(true); // before Init: at once
    const u32 big = 8u << 20;
    u8* block = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(big, "scene test", 0, 128, 0));
    ASSERT_NE(block, nullptr);
    const struct
    {
        u32 size;
        u32 buffers;
        bool ok;
        u32 bufferSize;
    } cases[] = {
        {5186560, 2, true, 1544576},    // the game's scene heap less the render framework's share
        {big, 2, true, 3145600},        // 8 MiB
        {big, 1, true, 6291328},        // one buffer
        {big, 3, false, 0},             // at most two
        {big, 0, false, 0},             // none
        {0x200080, 2, false, 0},        // nothing past the copy area
        {0x200080 + 65536, 2, false, 0} // too small for a display list each
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        SceneTest::WithMovingClock([&] { ok = Scene::Init(block, c.size, c.buffers); });
        EXPECT_EQ(ok, c.ok) << c.size << " " << c.buffers;
        if (!ok)
        {
            continue;
        }
        EXPECT_EQ(Scene::PrimBufferSize, c.bufferSize) << c.size;
        EXPECT_EQ(Scene::PrimDmaData[0], block);
        EXPECT_EQ(Scene::TextureCopyBuffer, block + c.buffers * c.bufferSize);
        EXPECT_EQ(Scene::ZTextureCopyBuffer, Scene::TextureCopyBuffer + 0x100000);
        EXPECT_FALSE(Scene::Init(block, c.size, c.buffers)) << "a second Init";
        // Frames run on any layout, one buffer too (a frame reuses the slot
        // of the one just shown).
        for (int frame = 0; frame < 3; ++frame)
        {
            const u32 id = Scene::GetID();
            ASSERT_TRUE(Scene::Begin());
            Scene::End(false);
            EXPECT_TRUE(WaitShown(id)) << c.size << " " << c.buffers << " frame " << frame;
        }
        Scene::Close();
    }
    KESTRA::GlobalAllocator::GetSingleton().Free(block, big);
    bool ok = false;
    SceneTest::WithMovingClock([&]
                               { ok = Scene::Init(SceneTest::SceneMemory(), SceneTest::kSceneBytes, 2); });
    ASSERT_TRUE(ok);
}

TEST_F(SceneFrames, BeginWritesTheGuardPairAndTheHeadItemsInOrder)
{
    ASSERT_TRUE(Scene::Begin());
    EXPECT_FALSE(Scene::Begin()) << "a second Begin";
    const u8* base = Scene::PrimDmaDataBase;
    EXPECT_EQ(base, Scene::PrimDmaData[Scene::GetID() % 2]);
    EXPECT_EQ(Bytes::LoadBE32(Scene::PrimDmaDataEnd - 8), 0x01234567u);
    EXPECT_EQ(Bytes::LoadBE32(Scene::PrimDmaDataEnd - 4), 0x89ABCDEFu);
    EXPECT_EQ(Scene::TextureInUse[Scene::GetID() % 2], base);
    const u8* const items[] = {Scene::ident_ref,        Scene::nrmtexmtx_ref, Scene::zeromtx_ref,
                               Scene::sphenv_ptmtx_ref, Scene::uoffset_ref,   Scene::unoffset_ref,
                               Scene::voffset_ref,      Scene::vnoffset_ref};
    for (u32 i = 0; i < 8; ++i)
    {
        EXPECT_EQ(items[i], base + 64 * (i + 1)) << i;
    }
    EXPECT_EQ(Scene::modulatergba_lightind, 9u);
    // The identity and the sphere-map post-transform, big-endian floats.
    EXPECT_EQ(Bytes::LoadBE32(Scene::ident_ref), 0x3F800000u);
    EXPECT_EQ(Bytes::LoadBE32(Scene::ident_ref + 20), 0x3F800000u);
    EXPECT_EQ(Bytes::LoadBE32(Scene::ident_ref + 40), 0x3F800000u);
    EXPECT_EQ(Bytes::LoadBE32(Scene::sphenv_ptmtx_ref), 0x3E800000u);      // 0.25
    EXPECT_EQ(Bytes::LoadBE32(Scene::sphenv_ptmtx_ref + 12), 0x3F000000u); // 0.5
    EXPECT_EQ(Bytes::LoadBE32(Scene::sphenv_ptmtx_ref + 20), 0xBE800000u); // -0.25
    EXPECT_EQ(Bytes::LoadBE32(Scene::nrmtexmtx_ref), 0u);
    EXPECT_EQ(Bytes::LoadBE32(Scene::nrmtexmtx_ref + 44), 0x3F800000u); // 1
    Scene::End(false);
}

TEST_F(SceneFrames, AShownRegionIsCopiedBetweenTheMainListsTokensAndTheFrameEnds)
{
    GXHostSetRecorder(&RecordTokens, nullptr);
    ASSERT_TRUE(Scene::Begin());
    const long shown = RenderRegionManager::Create("Main", 0, 0, 512, 448, 0x16, -1, 7, 48, 0, 0);
    RenderRegionManager::Create("offscreen", 0, 0, 64, 64, 0x06, -1, 7, 48, 0, 0);
    RenderRegionManager::SetActiveRenderRegion(shown);
    const u32 id = Scene::GetID();
    Scene::End(false);
    // The main list ran at once; the copy waits for a retrace.
    EXPECT_EQ(g_Tokens, (std::vector<u16>{0x8000, 0x8001}));
    EXPECT_FALSE(Scene::IsComplete(id));
    ASSERT_TRUE(WaitShown(id));
    EXPECT_EQ(g_Tokens, (std::vector<u16>{0x8000, 0x8001, 0x8002, 0x8003}));

    // Without a shown region the copy list holds the frame's end only.
    g_Tokens.clear();
    ASSERT_TRUE(Scene::Begin());
    RenderRegionManager::Create("offscreen", 0, 0, 64, 64, 0x06, -1, 7, 48, 0, 0);
    Scene::End(true);
    EXPECT_EQ(g_Tokens, (std::vector<u16>{0x8000, 0x8001, 0x8003}));
}

TEST_F(SceneFrames, FlipsArePacedByTheDisplayRateAndComeAtRetraces)
{
    const struct
    {
        bool limit;
        s32 rate;
        u32 apart;
    } cases[] = {{true, 2, 2}, {false, 2, 1}, {true, 3, 3}};
    for (const auto& c : cases)
    {
        Scene::SetMaxDisplayRate(c.limit, c.rate);
        std::vector<u32> flips;
        for (int frame = 0; frame < 5; ++frame)
        {
            const u32 id = Scene::GetID();
            ASSERT_TRUE(Scene::Begin());
            EXPECT_FALSE(Scene::IsComplete(id));
            Scene::End(false);
            EXPECT_FALSE(Scene::IsComplete(id)) << "the main list ended between retraces";
            ASSERT_TRUE(WaitShown(id));
            flips.push_back(Scene::vbl_count.load());
        }
        for (size_t i = 2; i < flips.size(); ++i)
        {
            EXPECT_EQ(flips[i] - flips[i - 1], c.apart) << "limit " << c.limit << " rate " << c.rate;
        }
    }
}

TEST_F(SceneFrames, TempAllocGivesTwoMegabytesAFrame)
{
    ASSERT_TRUE(Scene::Begin());
    u8* a = static_cast<u8*>(Scene::TempAlloc(0x100000));
    u8* b = static_cast<u8*>(Scene::TempAlloc(0x100000));
    EXPECT_EQ(a, Scene::TextureCopyBuffer);
    EXPECT_EQ(b, Scene::TextureCopyBuffer + 0x100000);
    EXPECT_EQ(Scene::TempAlloc(1), nullptr);
    Scene::End(false);
    ASSERT_TRUE(Scene::Begin());
    EXPECT_EQ(Scene::TempAlloc(0x200000), Scene::TextureCopyBuffer);
    EXPECT_EQ(Scene::TempAlloc(0x200001), nullptr);
    Scene::End(false);
    EXPECT_EQ(Scene::GetRegionResolveFormat(0), 6u);
    EXPECT_EQ(Scene::GetRegionResolveFormat(7), 6u);
    // Dumps that cannot be written say so (the dump itself is tested with the
    // presented frames).
    EXPECT_EQ(Scene::ScreenDump(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(Scene::ScreenDump(""), 0);
    EXPECT_EQ(Scene::ScreenDump((::testing::TempDir() + "/no-such-folder/screen.png").c_str()), 0);
    EXPECT_EQ(Scene::ScreenDump(static_cast<void (*)(const char*, int)>(nullptr)), 0);
}

TEST_F(SceneFrames, ATextureIsInUseUntilItsFrameIsShown)
{
    ASSERT_TRUE(Scene::Begin());
    const u32 id = Scene::GetID();
    Scene::TextureInUse[id % 2][5] = 0x3F; // marked by a submission
    Scene::End(false);
    EXPECT_TRUE(Scene::IsTextureInUse(5));
    EXPECT_FALSE(Scene::IsTextureInUse(6));
    EXPECT_FALSE(Scene::IsTextureInUse(100000));
    ASSERT_TRUE(WaitShown(id));
    EXPECT_FALSE(Scene::IsTextureInUse(5));
}

TEST_F(SceneFrames, AFrameTheProcessorNeverFinishesIsGivenUpAndTheNextOneIsShown)
{
    const u32 abandoned = Scene::scenes_abandoned.load();
    GXHostSetStalled(true);
    const u32 stuck = Scene::GetID();
    ASSERT_TRUE(Scene::Begin());
    Scene::End(false);
    // The next frame waits for the stuck one to be shown, gives up after ten
    // retraces and counts it finished without a flip.
    ASSERT_TRUE(Scene::Begin());
    const u32 next = Scene::GetID();
    Scene::End(false);
    EXPECT_EQ(Scene::scenes_abandoned.load(), abandoned + 1);
    EXPECT_TRUE(Scene::IsComplete(stuck));
    GXHostSetStalled(false);
    EXPECT_TRUE(WaitShown(next));
    EXPECT_EQ(Scene::scenes_abandoned.load(), abandoned + 1);
}

TEST_F(SceneFrames, EndWithoutBeginBuildsAFrameAnyway)
{
    // quirk: the frame is built from whatever the lists hold.
    const u32 id = Scene::GetID();
    Scene::End(false);
    EXPECT_EQ(Scene::GetID(), id + 1);
    EXPECT_TRUE(WaitShown(id));
}

// The pre-flip hook runs at every pre-retrace until the display-rate limit
// lets the copy start: twice for a quick frame at rate 2.
u32 g_PreFlips = 0;
void CountPreFlip(void*)
{
    ++g_PreFlips;
}

TEST_F(SceneFrames, ThePreFlipHookRunsAtEachRetraceUntilTheCopyStarts)
{
    Scene::SetMaxDisplayRate(true, 2);
    ASSERT_TRUE(Scene::Begin());
    Scene::End(true); // a frame just shown: the next may copy two retraces on
    g_PreFlips = 0;
    Scene::msPreFlipCallback = &CountPreFlip;
    ASSERT_TRUE(Scene::Begin());
    const u32 id = Scene::GetID();
    Scene::End(false);
    ASSERT_TRUE(WaitShown(id));
    Scene::msPreFlipCallback = nullptr;
    // quirk: twice, once per pre-retrace while the limit holds the copy back.
    EXPECT_EQ(g_PreFlips, 2u);
}

} // namespace
