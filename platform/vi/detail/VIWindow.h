// The video interface's picture conversion and its window.
#pragma once

#include "platform/os/OSTypes.h"

namespace VIDetail
{
// YCbCr 4:2:2 (Y0 Cb Y1 Cr a pixel pair) to RGB, three bytes a pixel.
void ToRgb(const u8* picture, u32 width, u32 height, u8* rgb);
// Hands a picture to the window, opening it on first use when a display is
// there; nothing without one (or without SDL in the build).
void ShowInWindow(const u8* picture, u32 width, u32 height, bool wide);
} // namespace VIDetail
