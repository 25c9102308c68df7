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

// The screen aspect: TENURA_ASPECT "16:9" (or "1") gives 16:9, anything else
// the default 4:3.
enum : u8
{
    SC_ASPECT_RATIO_4x3 = 0,
    SC_ASPECT_RATIO_16x9 = 1,
};
u8 SCGetAspectRatio();
// The 60 Hz setting of a PAL console: TENURA_60HZ=1; default off.
u8 SCGetEuRgb60Mode();
// The progressive-scan setting: TENURA_PROGRESSIVE=1; default off.
u8 SCGetProgressiveMode();
