// The processor in lockstep: a thread waiting to call in while the drawing
// thread holds the processor counts as blocked, so the drawing thread's own
// waits (its workers, its turns) still end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/os/OSThread.h"
#include "tests/platform/gx/GXTestScene.h"
#include "tests/platform/os/LockstepChild.h"

namespace
{
std::atomic<int> g_Flushes{0};

void* Flusher(void*)
{
    GXFlush(); // waits while the drawing thread holds the processor
    g_Flushes.fetch_add(1);
    return nullptr;
}

// Draws a frame's worth of triangles with three drawing threads while holding
// the processor, then waits a turn with it still held: another thread calling
// in meanwhile must not keep the drawing thread from going on.
void FlushBesideADrawRun()
{
    alarm(60); // a hang ends the child (the parent then sees no exit status 0)
    GXHostSetThreads(3);
    OSThread thread;
    {
        GXHostHold hold;
        if (!OSCreateThread(&thread, &Flusher, nullptr, nullptr, 0, 16, 0))
        {
            std::exit(2);
        }
        OSResumeThread(&thread);
        for (u32 i = 0; i < 200; ++i)
        {
            const float x = float((i * 37) % 600), y = float((i * 53) % 500);
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            GXPosition3f32(x, y, -0.5f);
            GXColor1u32(0xFF0000FFu);
            GXPosition3f32(x + 120.0f, y + 17.0f, -0.5f);
            GXColor1u32(0x00FF00FFu);
            GXPosition3f32(x + 30.0f, y + 90.0f, -0.5f);
            GXColor1u32(0x0000FFFFu);
        }
        GXFlush();       // the workers draw; the drawing thread waits for them
        OSYieldThread(); // and waits its turn, whether or not it had to above
        if (g_Flushes.load() != 0)
        {
            std::exit(3); // the flusher got in while the processor was held
        }
    }
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "flushes %d\n", g_Flushes.load());
    std::exit(g_Flushes.load() == 1 ? 0 : 1);
}

using GXLockstep = GXScene;

TEST_F(GXLockstep, AThreadCallingInWhileTheDrawingThreadWaitsForItsWorkersLetsItGoOn)
{
    ExpectLockstepChildExits([] { FlushBesideADrawRun(); }, "flushes 1");
}
} // namespace
