// The off-screen render surfaces (render targets bound to textures). None are
// made yet; destroying the list empties it.
#pragma once

#include "platform/os/OSTypes.h"

class RenderSurfaceManager
{
public:
    // Frame start and end: no surfaces are made yet, so there is nothing to
    // age or collect.
    static void Reset() {}
    static void GarbageCollect() {}
    static void DestroySurfaceList();
    // Times the list was destroyed (diagnostics).
    static u32 GetDestroyCount();
};
