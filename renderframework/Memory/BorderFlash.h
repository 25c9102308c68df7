// The debug border flash: the signal of a fatal start-up failure. With stop
// set the program stops for good; on the host that is a report naming what
// failed and its two colours, and a non-zero exit status.
#pragma once

#include "platform/os/OSTypes.h"

namespace BorderFlash
{

enum eBorderColours : u32
{
    kColourGreen = 0xFF00FF00,
    kColourBlack = 0xFF000000,
    kColourRed = 0xFF0000FF,
};

// With stop false nothing happens. what names the failure in the report.
void FlashColours(u32 colour1, u32 colour2, bool stop, const char* what);

} // namespace BorderFlash
