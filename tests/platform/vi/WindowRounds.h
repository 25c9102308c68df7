// Waiting for the window's own thread in the tests that open a window: look
// again after each of its rounds of events, at most 200, however long the
// machine takes over one; never a measure of time.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/OSTypes.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIHostInput.h"

#ifdef TENURA_HAVE_SDL
#include <SDL.h>

// Whether SDL's dummy video driver is there (SDL_VIDEODRIVER is set to it).
// Asked once a process, before any window opens: the window's thread keeps
// SDL's video for the rest of the process, and a second probe's
// SDL_VideoQuit would pull it from under that thread (a test run again by
// --gtest_repeat).
inline bool DummyVideoThere()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    static const bool there = []
    {
        if (SDL_VideoInit("dummy") != 0)
            return false;
        SDL_VideoQuit();
        return true;
    }();
    return there;
}
#endif

template <typename F> bool Eventually(F done)
{
    for (u32 round = 0; round < 200 && !done(); ++round)
    {
        VIHostSyncInput();
    }
    if (done())
    {
        return true;
    }
    if (VIHostWindowFailed())
    {
        ADD_FAILURE() << "the window thread failed: it gives no more rounds of events";
    }
    return false;
}
