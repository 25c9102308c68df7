// The small runtime of the platform library: the periodic timer thread, the
// table of periodic system tasks run from the initial thread, exit-function
// registration, print channels, the abort path and memory copy and fill.
//
// The timer thread is fed by a periodic alarm; it counts timer ticks and calls
// the timer callbacks in table order. System tasks run only inside
// SYNCTASK_run on the initial thread (FILESYS_waitop's poll runs it).
#pragma once

#include <cstdarg>

#include "platform/os/OSTypes.h"

// Timer thread messages.
enum TIMERMSG : int
{
    TIMERMSG_TICK = 0,
    TIMERMSG_RETRACE = 1,
    TIMERMSG_EXIT = 2,
};

// Starts the timer thread and its alarm at hz ticks a second (0 means 100), once
// only: later calls return the rate in use.
int TIMER_init(int hz);
// Stops the alarm and the timer thread; a later TIMER_init starts afresh.
void TIMER_restore();
// Counters of the timer thread: alarm ticks and timer messages handled, retrace
// messages handled.
u32 TIMER_getticks();
u32 TIMER_getlibticks();
u32 TIMER_getvblticks();

// A periodic system task: fn(arg, late) where late is how many timer ticks after
// its due tick it runs.
using SYNCTASKFUNC = void (*)(void* arg, int late);
inline constexpr int kSyncTaskCount = 16;
// Records a task due first after period timer ticks; the slot, or -1 when the
// table is full.
int SYNCTASK_add(SYNCTASKFUNC fn, void* arg, int period);
void SYNCTASK_remove(int slot);
// Runs the due tasks; only on the initial thread.
void SYNCTASK_run();

inline constexpr int kSystemExitCount = 64;
// Records fn once in the first free of 64 slots (a full table records nothing).
void SYSTEM_addexit(void (*fn)());
// How many exit functions are recorded (the program never runs them).
int SYSTEM_exitcount();

// The processor information record; nothing fills it.
struct CPUINFO
{
    u8 m_Bytes[20];
};
const CPUINFO* CPU_getinfo();

// Print channels.
enum PRINTCHANNEL : int
{
    PRINT_CH_ALL = 0,
    PRINT_CH_VREL = 1,
    PRINT_CH_ALERT = 2,
    PRINT_CH_DEBUG = 3,
    PRINT_CH_STD = 4,
    PRINT_CH_SYSTEM = 5,
    PRINT_CH_CODEC = 6,
    PRINT_CH_MATH = 7,
    PRINT_CH_MEMORY = 8,
    PRINT_CH_FILE = 9,
    PRINT_CH_STREAM = 10,
    PRINT_CH_INPUT = 11,
    PRINT_CH_JXGLCORE = 12,
    PRINT_CH_JXGLANIM = 13,
    PRINT_CH_JXGLREND = 14,
};
inline constexpr int kPrintChannelCount = 64;
inline constexpr int kPrintDeviceCount = 8;
inline constexpr int kPrintBufferSize = 200;

using PRINTOUTPUTFUNC = void (*)(PRINTCHANNEL channel, const char* text);

// Formats into 200 bytes (longer texts are cut) and hands the text to every
// enabled device, when the channel is enabled.
void PRINT_string(PRINTCHANNEL channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PRINT_vstring(PRINTCHANNEL channel, const char* format, va_list args);
const char* PRINT_channelname(PRINTCHANNEL channel);
bool PRINT_channelenabled(PRINTCHANNEL channel);
void PRINT_enablechannel(PRINTCHANNEL channel, bool enabled);
// Device 0 is the console; the slot of a new device, or -1 when all 8 are used.
int PRINT_adddevice(const char* name, PRINTOUTPUTFUNC fn);
void PRINT_removedevice(int slot);
void PRINT_console(PRINTCHANNEL channel, const char* text);

// The abort path: formats the message and stops the program through the abort
// handler (SYSTEM_abortmessage: "ERROR: %s" on the alert channel, then
// DEBUG_break).
[[noreturn]] void VREL_abortmessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void SYSTEM_abortmessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void DEBUG_break();

// Copies n bytes (overlapping ranges are handled); nothing for n <= 0.
void MEM_copy(void* dst, const void* src, int n);
// Fills n bytes with the low byte of value.
void MEM_fill(void* p, unsigned int value, int n);
void MEM_clear(void* p, int n);
