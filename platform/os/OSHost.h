// Settings and services of the host machine that the console never had.
//
// Host settings come from the process environment (TENURA_DISC, TENURA_TRACE
// ...); the engine above platform/ asks for them here instead of reading the
// environment itself. Safe to call from any thread once the program runs.
#pragma once

#include <cstddef>

#include "platform/os/OSTypes.h"

// The value of a host setting, or null when it is not set. The text stays valid
// for the life of the process unless the setting is changed.
const char* OSGetHostSetting(const char* name);

// Whether an on/off host setting (TENURA_LOCKSTEP, TENURA_HEADLESS ...) is on:
// off unset, empty or 0, off, no or false (in any case); on for 1, on, yes or
// true, and for any other value, which is reported once (one line naming it).
bool OSHostSettingOn(const char* name);

// A host setting's value (or a word of it), or a name read from the disc, as
// a line shows it, so neither can put escape sequences on the console: a control
// character, a byte past ASCII and the backslash written as \xNN, and a value
// longer than kShown characters cut to them with "..." after; null shows as
// nothing. Use it where a line repeats a value or a name:
// OSHostShownValue(v).text.
struct OSHostValueText
{
    static constexpr std::size_t kShown = 256;
    char text[kShown * 4 + 4];
};
OSHostValueText OSHostShownValue(const char* value, std::size_t length = static_cast<std::size_t>(-1));

// The next word at or after p of a setting's list of words parted by commas or
// spaces (TENURA_TRACE, TENURA_FLASH_FAULT): its start, with its length in
// *length; null at the list's end.
const char* OSHostNextWord(const char* p, std::size_t* length);

// Whether the host trace (TENURA_TRACE, its words read by OSHostNextWord, as
// the foundation's trace reads them) names the word or "all": for the
// stand-ins below the foundation's trace, which read their word here.
bool OSHostTraceHas(const char* word);

// The console's system language from TENURA_LANGUAGE: a number, or one of
// japanese (0), english (1), german, french, spanish, italian, dutch,
// simpchinese, tradchinese, korean (9), case ignored; english when unset or
// not understood (a value not understood is reported once on stderr).
u8 OSGetHostLanguage();

// Whether file, which the output setting named writes (its own file, or one it
// makes in the setting's folder), is the input script TENURA_INPUT replays,
// which writing would overwrite: then one line names the setting, the file and
// what is left out (leftOut, such as "nothing is recorded"), and the caller
// writes nothing there. Another spelling of the script's path is the script
// too; a file that does not exist yet is none.
bool OSHostWritesInputScript(const char* setting, const char* file, const char* leftOut);

// Checks the host settings that the program cannot run without understanding:
// TENURA_FRAMES (a whole number of retraces, 1 to 4294967295), TENURA_GAMECODE
// (four letters or digits), TENURA_DISC (a folder) and TENURA_FLASH (a folder, or
// a path where none is yet). Each bad one gets one
// line on stderr naming it, its value and what it takes; false when any is bad.
// Unset or empty settings take their
// defaults and are good.
bool OSCheckHostSettings();

// Writes the readable form of a compiler type name (as typeid gives it) into out
// (size bytes, always terminated) and returns out; the name itself when it
// cannot be made readable. For host diagnostics only.
const char* OSDemangleTypeName(const char* typeName, char* out, u32 size);

// The call log of the stand-ins' shut-down calls (tests): while it is on, the
// calls a reset makes to the video, graphics and audio stand-ins and the exits
// add a line each ("VISetGamma(10)" ...), in the order made, from any thread.
void OSHostLogCalls(bool on);
bool OSHostLoggingCalls();
void OSHostLogCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
u32 OSHostCallLogSize();
// Line i, valid until the log is cleared; null past the end.
const char* OSHostCallLogLine(u32 i);
void OSHostClearCallLog();

// A cheap, monotonic-enough counter for profiling intervals (the processor's
// cycle counter where there is one); its unit is unspecified and it wraps.
// Never used for game time.
u32 OSReadProfileCounter();
