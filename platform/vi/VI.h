// The console's video interface: television format, black output and the
// display retrace.
//
// On the host a retrace is an alarm of the OS time base at the format's refresh
// rate (59.94 Hz for NTSC and 60 Hz PAL, 50 Hz for PAL), so it follows the
// stepped clock too. Headless (the only output for now) nothing is drawn and the
// retraces are counted. The host setting TENURA_FRAMES=N presses the power
// button at the N-th retrace, so a run of fixed length ends through the
// program's own shut-down path. The post-retrace callback runs on the alarm
// thread, in place of the console's interrupt: it may only record.
#pragma once

#include "platform/os/OSTypes.h"
#include "platform/sc/SC.h" // VITVFormat and the console's own format, VIGetTvFormat

using VIRetraceCallback = void (*)(u32 retraceCount);

// Starts the retraces in the console's format (VIGetTvFormat); later calls do
// nothing.
void VIInit();
// Chooses the television format of the output; the retrace rate follows it.
void VIConfigure(VITVFormat format);
VITVFormat VIGetConfiguredFormat();
// The refresh rate of the output's format in Hz.
f32 VIGetRefreshRate();
void VISetBlack(bool black);
bool VIIsBlack();
// Retraces since VIInit.
u32 VIGetRetraceCount();
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
// Returns after the next retrace.
void VIWaitForRetrace();
// Pushes the configuration to the display: the frame buffer named by
// VISetNextFrameBuffer becomes the one shown (headless nothing else happens).
void VIFlush();

// The external frame buffer: the display scans it out from console memory, two
// bytes a pixel in YCbCr 4:2:2 (each pixel pair is Y0, Cb, Y1, Cr). The next
// buffer takes effect at VIFlush; null before any.
void VISetNextFrameBuffer(void* frameBuffer);
void* VIGetNextFrameBuffer();
void* VIGetCurrentFrameBuffer();
