// The screen and the scene for the shader core's benchmarks, on the stepped
// clock: a helper thread moves the clock while they wait for retraces at their
// start. The graphics processor records only.
#pragma once

#include <atomic>
#include <thread>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSTime.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

// Opens the screen and gives the scene `bytes` of frame memory in `buffers`
// buffers, once; with `openFrame` the first frame is begun as well.
inline void StartBenchScene(u32 bytes, u32 buffers, bool openFrame)
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    OSUseSteppedClock(true);
    std::atomic<bool> done{false};
    std::thread stepper(
        [&done]
        {
            while (!done.load())
            {
                OSAdvanceClock(OSMillisecondsToTicks(1));
                std::this_thread::yield();
            }
        });
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    Screen::Open(0, 0, 0, 0, Screen::eTVSYSTEM_NTSC, false, false, 0, false, &heap);
    Scene::Init(heap.Alloc(bytes, "BenchScene", 0, 128, 0), bytes, buffers);
    GXHostSetRecordOnly(true);
    if (openFrame)
        Scene::Begin();
    done.store(true);
    stepper.join();
}
