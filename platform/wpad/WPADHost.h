// The remotes' host side: where their input comes from, the test twin and the
// recording.
//
// Input is a stream of stamped events, each taken by one sample of its remote
// (the first sample at or after its time). Three sources feed it:
//  - an input script (TENURA_INPUT=FILE), which replaces live input;
//  - live input, with a window only: remote 0 is the keyboard, the mouse and
//    the first game controller, connected when the window opens; further
//    controllers become remotes 1-3 as they come and go (WPADHostLive.cpp has
//    the mapping; TENURA_KEYS and TENURA_PAD change it);
//  - tests and the table program, through WPADHostPost: an event now (or
//    WPADHostPostAt: at a sample to come).
// TENURA_RECORD=FILE writes every event the remotes took, in the script's own
// text, stamped with the sample that took it and flushed a line at a time; in
// lockstep a recording replays to the same records.
//
// The script: a first line "tenura-input 1", then a line per event
//     TIME REMOTE EVENT ARGS...
// TIME in milliseconds since WPADInit (non-decreasing), REMOTE 0-3, or "-" for
// the console's own buttons; "#" starts a comment, blank lines are allowed.
// Events (numbers are whole numbers):
//     connect | disconnect
//     attach none|nunchuk|classic|other
//     down BUTTON... | up BUTTON...    remote: left right up down minus plus one
//                                      two a b home c z; classic: cl-up cl-down
//                                      cl-left cl-right cl-a cl-b cl-x cl-y cl-l
//                                      cl-r cl-zl cl-zr cl-minus cl-plus cl-home
//     pointer X Y                      a pointer target: X -1248..1248, Y -780..780
//                                      (centre 0, right and down positive)
//     pointer off                      the remote points away: no camera points
//     points X Y SIZE [X Y SIZE]...    one to four raw camera points
//     accel X Y Z | nunchuk-accel X Y Z   raw counts (100 a g), -32768..32767
//     stick X Y                        the nunchuk's stick, -128..127
//     classic-sticks LX LY RX RY       -32768..32767
//     triggers L R                     0..255
//     battery N                        0..4
//     error N                          the error byte of its samples, -128..127
//     - reset down | - reset up | - power
// Limits: 16 MiB a file, 256 bytes a line. A pointer target (X, Y) becomes two
// camera points of size 8 at (mx - 100, my) and (mx + 100, my), with
// mx = 512 (1 - X / 1248) and my = 384 (1 - Y / 780) with the sensor bar below
// the screen, mx = 512 (1 - X / 1536) and my = 384 (1 - (Y + 160) / 960) above.
//
// Trace channel "input" (TENURA_TRACE=input): connections, attachments, data
// formats, pointer modes and the button words of the written samples.
#pragma once

#include "platform/os/OSTypes.h"

enum WPADHostEventKind : u8
{
    WPAD_EV_CONNECT,
    WPAD_EV_DISCONNECT,
    WPAD_EV_ATTACH,  // mArgs[0]: WPAD_DEV_CORE (none), _NUNCHUK, _CLASSIC or _OTHER
    WPAD_EV_DOWN,    // mButtons, mClassicButtons
    WPAD_EV_UP,      // mButtons, mClassicButtons
    WPAD_EV_POINTER, // mArgs[0..1]: X, Y
    WPAD_EV_POINTER_OFF,
    WPAD_EV_POINTS,         // mCount points, mArgs: x, y, size each
    WPAD_EV_ACCEL,          // mArgs[0..2]
    WPAD_EV_NUNCHUK_ACCEL,  // mArgs[0..2]
    WPAD_EV_STICK,          // mArgs[0..1]
    WPAD_EV_CLASSIC_STICKS, // mArgs[0..3]
    WPAD_EV_TRIGGERS,       // mArgs[0..1]
    WPAD_EV_BATTERY,        // mArgs[0]
    WPAD_EV_ERROR,          // mArgs[0]
    WPAD_EV_RESET_DOWN,     // console
    WPAD_EV_RESET_UP,       // console
    WPAD_EV_POWER,          // console
    WPAD_EV_KIND_COUNT,
};

inline constexpr s8 kWPADHostConsole = -1; // mRemote of the console's buttons

struct WPADHostEvent
{
    s64 mSample = 0; // the sample that takes it (counted from WPADInit)
    WPADHostEventKind mKind = WPAD_EV_CONNECT;
    s8 mRemote = 0;
    u8 mCount = 0;
    u16 mButtons = 0;
    u16 mClassicButtons = 0;
    s32 mArgs[12] = {};
};

// Samples a second; sample k is taken k periods after WPADInit.
inline constexpr s64 kWPADSampleRate = 200;
// The sample that takes an event of a script time: the next one after it
// (time 0 is taken by sample 1, after the library has come up).
s64 WPADHostSampleOfMilliseconds(s64 ms);
// The script time a recording stamps on an event sample took (the inverse).
s64 WPADHostMillisecondsOfSample(s64 sample);

// Reading and writing the script's text.
struct WPADScriptStatus
{
    bool mbOk = true;
    u32 mLine = 0;           // 0: the file as a whole
    char mProblem[160] = {}; // what is wrong, without the place
};
struct WPADScript;
// Reads a script from memory; null and a status naming the line and problem
// when it is refused. The events come out in the script's order.
WPADScript* WPADHostReadScript(const char* text, u32 size, WPADScriptStatus* status);
void WPADHostFreeScript(WPADScript* script);
u32 WPADHostScriptEventCount(const WPADScript* script);
const WPADHostEvent* WPADHostScriptEvents(const WPADScript* script);
// The event as a script line without its time ("0 connect", "- power" ...);
// answers the length written (always terminated).
u32 WPADHostFormatEvent(const WPADHostEvent& event, char* out, u32 size);

// The host settings: TENURA_INPUT (a script replaces live input), TENURA_RECORD,
// TENURA_KEYS, TENURA_PAD. A refused script gets one line naming the setting,
// the place and the problem, and false (the program stops with status 2);
// unknown words of the mappings and an unwritable recording get one line each
// and are ignored. Later calls answer the first one's result.
bool WPADHostLoadSettings();
// Tests: the script that feeds the remotes from the next WPADInit on (it is
// consumed; null for none).
void WPADHostUseScript(WPADScript* script);
// Tests: record to path (null stops recording); false when it cannot be opened.
bool WPADHostRecordTo(const char* path);

// The twin: an event from the calling test, taken by the next sample. Remote
// out of 0-3 (or not -1 for the console's events) is ignored. The event is
// first brought within what a script can say, as a remote's sensors would:
// each number held to its range above, an attachment of another kind read as
// "other", no points as "pointer off", a press of no named button dropped; so
// a recording of it reads back to the same records.
void WPADHostPost(WPADHostEvent event);
// An event of a remote (0-3) for the given sample counted from WPADInit (the
// next one if that has passed), queued in sample order among the waiting
// events, a script's too; ignored before WPADInit.
void WPADHostPostAt(WPADHostEvent event, s64 sample);
void WPADHostConnect(s32 chan);
void WPADHostDisconnect(s32 chan);
void WPADHostAttach(s32 chan, s32 devType);
void WPADHostPress(s32 chan, u16 buttons);
void WPADHostRelease(s32 chan, u16 buttons);
void WPADHostPointer(s32 chan, s32 x, s32 y);
// The sync button: kind 0 a press (sync), 1 a simple sync, 2 a long press
// (clear); its callback runs a sample later with result 0.
void WPADHostPressSync(u32 kind);

// Knobs, each until changed (except the one-shot pointer answers).
// The next pointer-mode answers, in order (0, WPAD_ERR_BUSY, WPAD_ERR_NO_CONTROLLER ...).
void WPADHostQueueDpdAnswer(s32 result);
void WPADHostSetStatusNeverReady(bool never);
// WPADGetLatestIndexInBuf answers this instead of the newest index (-1 ends it).
void WPADHostSetBadLatestIndex(s32 index);
void WPADHostSetZeroGravity(bool zero);
void WPADHostSetBatteryAnswerFails(bool fails);

// What the library did: a call log ("WPADSetDataFormat(0, 5) = 0" ...) while
// logging is on, the motors, the current sample.
void WPADHostLogCalls(bool on);
u32 WPADHostCallLogSize();
// Line i of the log, valid until the log is cleared; null past the end.
const char* WPADHostCallLogLine(u32 i);
void WPADHostClearCallLog();
bool WPADHostMotorOn(s32 chan);
s64 WPADHostCurrentSample();
// The platform time of the next thing the remotes do by themselves (an event
// of the script or a test, a callback); false when nothing waits.
bool WPADHostNextEventTime(s64* at);
// Tests: the library back as before the first WPADInit (callbacks, knobs, the
// script and the log cleared; the recording closed).
void WPADHostReset();
