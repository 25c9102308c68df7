// The screen and the scene for the host programs that drive the shader core
// without the engine's start (the benchmarks and the scene's fuzz targets), on
// the stepped clock: a helper thread moves the clock while they wait for
// retraces at their start. The graphics processor records only.
#pragma once

#include <atomic>
#include <thread>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSTime.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

// One millisecond of the stepped clock: the scene's wait step.
inline void StepOneMillisecond()
{
    OSAdvanceClock(OSMillisecondsToTicks(1));
}

// Runs fn while a helper thread moves the stepped clock.
template <typename Fn> void WithMovingClock(Fn fn)
{
    std::atomic<bool> done{false};
    std::thread stepper(
        [&done]
        {
            while (!done.load())
            {
                StepOneMillisecond();
                std::this_thread::yield();
            }
        });
    fn();
    done.store(true);
    stepper.join();
}

// Turns the stepped clock on, opens the screen over the global heap and gives
// the scene `bytes` of frame memory from it (a block named `name`) in
// `buffers` buffers; with `openFrame` the first frame is begun as well. Answers
// whether the scene took the memory (no frame is begun when it did not).
inline bool OpenHostScene(u32 bytes, u32 buffers, const char* name, bool openFrame)
{
    OSUseSteppedClock(true);
    bool ok = false;
    WithMovingClock(
        [&]
        {
            KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
            Screen::Open(0, 0, 0, 0, Screen::eTVSYSTEM_NTSC, false, false, 0, false, &heap);
            ok = Scene::Init(heap.Alloc(bytes, name, 0, 128, 0), bytes, buffers);
            GXHostSetRecordOnly(true);
            if (ok && openFrame)
                Scene::Begin();
        });
    return ok;
}

// The benchmarks' scene, opened once: `bytes` of frame memory in `buffers`
// buffers, with `openFrame` the first frame begun.
inline void StartBenchScene(u32 bytes, u32 buffers, bool openFrame)
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    (void)OpenHostScene(bytes, buffers, "BenchScene", openFrame);
}

// Moves the stepped clock until the last frame submitted has been shown, so
// that the next frame never waits for a retrace.
inline void ShowLastFrame()
{
    const u32 last = Scene::GetID() - 1;
    while (Scene::GetID() != 0 && !Scene::IsComplete(last))
        OSAdvanceClock(OSMillisecondsToTicks(1));
}
