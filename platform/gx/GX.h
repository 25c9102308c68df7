// The console's graphics library: the calls made before the display is open.
// The graphics processor itself comes with the shader core's back end; until
// then the settings are recorded.
#pragma once

#include "platform/os/OSTypes.h"

enum GXMiscToken : u32
{
    GX_MT_NULL = 0,
    GX_MT_XF_FLUSH = 1, // transform-unit flush size
    GX_MT_DL_SAVE_CONTEXT = 2,
    GX_MT_ABORT_WAIT_COPYOUT = 3,
};

void GXSetMisc(u32 token, u32 value);
// The last value set for a token (0 when never set or unknown).
u32 GXGetMisc(u32 token);
