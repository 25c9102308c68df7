/*
 * Draws each golden scene with 1, 2, 3 and 8 threads and compares the picture's hash with the one
 * stored in the scene, so output that depends on how the work is divided fails the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "tests/platform/gx/golden/GoldenScenes.h"

namespace
{
// Each scene's frame hash is pinned beside its PNG; a mismatch writes the
// PNG it drew next to the test for a look.
TEST(GoldenScenes, FramesMatchTheirHashesOnAnyThreadCount)
{
    // Static, so a repeated run in the same process uses the same memory and takes no more of the
    // arena.
    static u8* s_pFifo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(256 * 1024, 32));
    static u8* s_pXfb = static_cast<u8*>(OSAllocFromMEM2ArenaLo(512 * 448 * 2, 32));
    static u8* s_pScratch = static_cast<u8*>(OSAllocFromMEM2ArenaLo(GoldenScenes::kScratchBytes, 32));
    ASSERT_TRUE(s_pFifo && s_pXfb && s_pScratch);
    const bool write = std::getenv("TENURA_GOLDEN_WRITE") != nullptr;
    for (const GoldenScenes::Scene& scene : GoldenScenes::kScenes)
    {
        SCOPED_TRACE(scene.mName);
        for (u32 threads : {1u, 2u, 3u, 8u})
        {
            GXHostSetThreads(threads);
            GXInit(s_pFifo, 256 * 1024);
            scene.mDraw(s_pXfb, s_pScratch);
            const u32 size = scene.mWidth * scene.mHeight * 2;
            const u64 hash = VIHostHashPicture(s_pXfb, size, scene.mWidth, scene.mHeight);
            // With TENURA_GOLDEN_WRITE set this is entered even when the hash matches: the scene's
            // PNG is written and the test fails on purpose, printing the hash.
            if (hash != scene.mHash || write)
            {
                const std::string png = write ? std::string(TENURA_GOLDEN_DIR) + "/" + scene.mName + ".png"
                                              : std::string(scene.mName) + "-actual.png";
                EXPECT_TRUE(VIHostWritePng(png.c_str(), s_pXfb, scene.mWidth, scene.mHeight));
                ADD_FAILURE() << threads << " threads: hash 0x" << std::hex << hash << ", picture in " << png;
                // Ends this scene at its first failing thread count; the next scene still runs.
                break;
            }
        }
    }
    GXHostSetThreads(0);
}
} // namespace
