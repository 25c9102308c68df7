// The console's video interface: the mode, black output, the display retrace
// and the presented frames.
//
// A retrace is an alarm of the OS time base at the mode's refresh rate (59.94 Hz,
// or 50 Hz for the PAL modes), so it follows the stepped clock too. At each
// retrace the interface latches what VIFlush published last, takes the picture
// (the external frame buffer, YCbCr 4:2:2) when a VIFlush came since the last
// one, and then runs the pre- and post-retrace callbacks as interrupts
// (OSRaiseInterrupt: under the interrupt lock, queued while it is held).
//
// A presented frame is the picture at the first retrace after a VIFlush. Host
// settings:
//   TENURA_FRAMES=N      press the power button at the N-th retrace
//   TENURA_HEADLESS=1    no window even when a display is there
//   TENURA_HASH=FILE     a line per presented frame: frame, retrace, hash (the
//                        64-bit FNV-1a of the picture's size and bytes, hex)
//   TENURA_DUMP=DIR      a PNG per presented frame (DIR/frame-000001.png ...)
//   TENURA_DUMP_FRAMES   which frames to dump: numbers and ranges a-b, separated
//                        by commas or spaces, e.g. "1,10,20-30" (unset or empty:
//                        all); the list ends at an entry that is neither
//   TENURA_PROGRESSIVE=1 a component cable (VIGetDTVStatus)
// With a display and TENURA_HEADLESS unset the frames show in an SDL window,
// scaled at the console's aspect (SCGetAspectRatio); every SDL call is made on
// the window's own thread, and closing the window presses the power button.
#pragma once

#include "platform/gx/GX.h"
#include "platform/os/OSTypes.h"
#include "platform/sc/SC.h" // VITVFormat and the console's own format, VIGetTvFormat

using VIRetraceCallback = void (*)(u32 retraceCount);

enum VIScanMode : u32
{
    VI_INTERLACE = 0,
    VI_NON_INTERLACE = 1,
    VI_PROGRESSIVE = 2,
};

// Starts the retraces in the console's format (VIGetTvFormat); later calls do
// nothing.
void VIInit();
// Takes the output's mode; the retrace rate and the picture's size follow it.
void VIConfigure(const GXRenderModeObj* mode);
VITVFormat VIGetConfiguredFormat();
VIScanMode VIGetScanMode();
// 1 when a component cable is connected (TENURA_PROGRESSIVE=1), else 0.
u32 VIGetDTVStatus();
// The refresh rate of the output's format in Hz.
f32 VIGetRefreshRate();
void VISetBlack(bool black);
bool VIIsBlack();
// The display gamma in tenths (10 is 1.0): kept, the host picture ignores it.
void VISetGamma(u32 gamma);
u32 VIGetGamma();
// Whether the picture may dim after a long time without input (on at start):
// kept, the host picture never dims. VIEnableDimming answers the previous
// setting.
bool VIEnableDimming(bool enable);
bool VIIsDimmingEnabled();
// Retraces since VIInit.
u32 VIGetRetraceCount();
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
// Returns after the next retrace; at once before VIInit (nothing retraces, and
// a shut-down's quieting must not wait for a display never started).
void VIWaitForRetrace();
// Publishes the configuration: the frame buffer named by VISetNextFrameBuffer is
// shown from the next retrace on.
void VIFlush();

// The external frame buffer: the display scans it out from console memory, two
// bytes a pixel in YCbCr 4:2:2 (each pixel pair is Y0, Cb, Y1, Cr). The next
// buffer takes effect at VIFlush; VIGetCurrentFrameBuffer is the one last
// published (null before any).
void VISetNextFrameBuffer(void* frameBuffer);
void* VIGetNextFrameBuffer();
void* VIGetCurrentFrameBuffer();

// Host only: the last presented frame (its number from 1, the retrace it was
// taken at and its hash; 0s before any) and its picture size.
struct VIHostFrame
{
    u32 mFrame;
    u32 mRetrace;
    u64 mHash;
    u32 mWidth, mHeight;
};
VIHostFrame VIHostGetLastFrame();
// True when the frames show in a window.
bool VIHostHasWindow();
// Frames the window has shown.
u32 VIHostWindowFrames();
// True once the window thread has given up (no video, no window): no window
// comes, and VIHostSyncInput() returns at once.
bool VIHostWindowFailed();
// The hash of a picture as the frame hash computes it.
u64 VIHostHashPicture(const u8* bytes, u32 size, u32 width, u32 height);
// Writes a YCbCr 4:2:2 picture as an RGB PNG; false when the file cannot be
// written.
bool VIHostWritePng(const char* path, const u8* picture, u32 width, u32 height);
// The same PNG, handed to write in one piece (bytes, count); false when it
// cannot be made.
using VIHostPngWriter = void (*)(const char* bytes, int count);
bool VIHostEncodePng(const u8* picture, u32 width, u32 height, VIHostPngWriter write);
// The last presented picture, as TENURA_DUMP writes it, to a file or a writer;
// false before the first presented frame or when it cannot be written. The
// writer runs while the picture is held: it must not call the video interface.
bool VIHostWriteLastPicture(const char* path);
bool VIHostEncodeLastPicture(VIHostPngWriter write);
// Says at start-up what the frame settings' lines would say later, so a run
// that ends before its frames are dumped still hears of them: a
// TENURA_DUMP_FRAMES set without TENURA_DUMP, which has no effect then, or one
// that is not all frame list (its own line, which the frames do not repeat).
void VIHostCheckSettings();
