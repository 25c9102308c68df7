// The render framework's model preparation. Update runs first in every main-loop
// pass; models and their preparation come with the render framework, so there is
// nothing to prepare yet and preparation is always complete.
#pragma once

#include "platform/os/OSTypes.h"

class cModelRender
{
public:
    static void Update();
    static bool IsPrepareComplete() { return true; }
    // Passes so far (diagnostics).
    static u32 GetUpdateCount();
};
