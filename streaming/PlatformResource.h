// The current resource context: the stream buffer whose contents are being
// brought in, so that what they create can tell which stream made it.
//
// Set by the stream loading while a buffer's assets are initialised; read by
// whoever creates objects then. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class PlatformResource
{
public:
    static void SetCurrentContext(u32 context) { s_CurrentContext = context; }
    [[nodiscard]] static u32 GetCurrentContext() { return s_CurrentContext; }

private:
    static u32 s_CurrentContext;
};
