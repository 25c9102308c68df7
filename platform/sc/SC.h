// The console's system settings, on the host.
//
// The console keeps the user's choices (language, screen aspect) in its
// settings and knows from its region which television format it drives. On the
// host both are host settings, read at each question so that a test can change
// them:
//   TENURA_LANGUAGE  the system language: a number 0-255 (an SC_LANG_ value;
//                    other numbers pass through as unknown languages) or
//                    one of the names "japanese", "english", "german",
//                    "french", "spanish", "italian", "dutch", "simpchinese",
//                    "tradchinese", "korean" (case ignored); default English.
//   TENURA_GAMECODE  the disc's game code (default "SK4E"): its fourth
//                    character is the region, 'P' (Europe) gives a PAL
//                    console, every other region an NTSC one.
//   TENURA_ASPECT    the screen aspect the console is set to: "4:3" (the
//                    default) or "16:9"; any other value is reported once on
//                    stderr and read as 4:3.
//   TENURA_60HZ, TENURA_PROGRESSIVE
//                    the 60 Hz setting of a PAL console and progressive scan
//                    (with a component cable): 1 on, unset or 0 off.
// Safe from any thread.
#pragma once

#include "platform/os/OSTypes.h"

enum : u8
{
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH = 1,
    SC_LANG_GERMAN = 2,
    SC_LANG_FRENCH = 3,
    SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5,
    SC_LANG_DUTCH = 6,
    SC_LANG_SIMP_CHINESE = 7,
    SC_LANG_TRAD_CHINESE = 8,
    SC_LANG_KOREAN = 9,
};

// The system language (an SC_LANG_ value for the languages the console knows).
u8 SCGetLanguage();

enum : u8
{
    SC_ASPECT_RATIO_4x3 = 0,
    SC_ASPECT_RATIO_16x9 = 1,
};

// The screen aspect setting (an SC_ASPECT_RATIO_ value).
u8 SCGetAspectRatio();

// The television formats of the video interface.
enum VITVFormat : u32
{
    VI_NTSC = 0,
    VI_PAL = 1,
    VI_MPAL = 2,
    VI_DEBUG = 3,
    VI_DEBUG_PAL = 4,
    VI_EURGB60 = 5,
};

// The television format the console drives, from its region.
VITVFormat VIGetTvFormat();

// The 60 Hz setting of a PAL console: TENURA_60HZ=1; default off.
u8 SCGetEuRgb60Mode();
// The progressive-scan setting: TENURA_PROGRESSIVE=1; default off.
u8 SCGetProgressiveMode();

// Where the sensor bar stands: 0 below the screen (the console's default), 1
// above. The host has no setting for it; tests move it.
u8 SCGetWpadSensorBarPosition();
void SCHostSetWpadSensorBarPosition(u8 position);
