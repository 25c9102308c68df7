// A rectangle in the frame-buffer area, 16 bits a value: render regions, the
// rectangle allocator and the textures made from regions share it.
#pragma once

#include "platform/os/OSTypes.h"

struct S_RECT
{
    s16 x = 0;
    s16 y = 0;
    s16 width = 0;
    s16 height = 0;
};
