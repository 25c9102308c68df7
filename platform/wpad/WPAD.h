// The console's remote-controller library: four remotes on channels 0-3, their
// attachments, the pointer camera, data formats, the automatic sampling ring,
// gravity units, battery levels and motors.
//
// The remotes on the host are scripted (TENURA_INPUT) or live (the keyboard,
// the mouse and game controllers of the window): WPADHost.h. The library keeps
// what the console's does for its callers:
//  - A remote samples 200 times a second of platform time. Once a channel has a
//    sampling ring (WPADSetAutoSamplingBuf), every sample goes big-endian into
//    the next record of the ring at the stride of the channel's data format
//    (WPAD_STATUS_SIZE ...); WPADGetLatestIndexInBuf answers the newest
//    record's index. The records are written lazily: that call first writes
//    each sample whose period ended since the last one (at most one ring less
//    one), from the remote's state at its time.
//  - Format 0 carries buttons only; the camera points only while the pointer is
//    on (a mode other than 0); the nunchuk or classic tail only in its format
//    with that attachment plugged in.
//  - Connections, attachment changes (WPAD_DEV_IDENTIFYING first, the kind a
//    sample later), pointer-mode answers, battery answers (a sample after the
//    request) and the sync button reach their callbacks from an alarm, under
//    the interrupt lock, at times fixed on the sample grid: the same on the
//    stepped and lockstep clocks every run.
//  - Accelerations are 100 counts per g (WPADGetAccGravityUnit); a remote at
//    rest reads (0, 0, +100); the battery level is 4 until told otherwise.
// Thread-safe; callbacks run without the library's own lock held, so they may
// call it.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 WPAD_MAX_CONTROLLERS = 4;

// Results of calls and callbacks.
inline constexpr s32 WPAD_ERR_NONE = 0;
inline constexpr s32 WPAD_ERR_NO_CONTROLLER = -1;
inline constexpr s32 WPAD_ERR_BUSY = -2;
inline constexpr s32 WPAD_ERR_TRANSFER = -3;
inline constexpr s32 WPAD_ERR_INVALID = -4;

// WPADGetStatus: the library is up.
inline constexpr s32 WPAD_STATE_DISABLED = 0;
inline constexpr s32 WPAD_STATE_SETUP = 1;
inline constexpr s32 WPAD_STATE_ENABLED = 3;

// Connection reasons of the connect callback.
inline constexpr s32 WPAD_CONNECTED = 0;
inline constexpr s32 WPAD_DISCONNECTED = -1;

// Attachment kinds (the extension callback's and the records' dev byte).
inline constexpr s32 WPAD_DEV_CORE = 0;
inline constexpr s32 WPAD_DEV_NUNCHUK = 1;
inline constexpr s32 WPAD_DEV_CLASSIC = 2;
inline constexpr s32 WPAD_DEV_OTHER = 3; // a kind this library reports but does not read
inline constexpr s32 WPAD_DEV_IDENTIFYING = 255;

// Pointer-camera modes.
inline constexpr u32 WPAD_DPD_OFF = 0;
inline constexpr u32 WPAD_DPD_STANDARD = 1;
inline constexpr u32 WPAD_DPD_EXPANDED = 3;

// Data formats and their record sizes.
inline constexpr u32 WPAD_FMT_BUTTONS = 0;
inline constexpr u32 WPAD_FMT_CORE = 2;
inline constexpr u32 WPAD_FMT_NUNCHUK = 5;
inline constexpr u32 WPAD_FMT_CLASSIC = 8;
inline constexpr u32 WPAD_STATUS_SIZE = 42;         // formats 0 and 2
inline constexpr u32 WPAD_NUNCHUK_STATUS_SIZE = 50; // format 5
inline constexpr u32 WPAD_CLASSIC_STATUS_SIZE = 54; // format 8
// The record size of a format; 0 for a format the library does not have.
u32 WPADGetStatusSize(u32 format);

// Byte offsets of a record's fields (big-endian, as the library writes them).
inline constexpr u32 WPAD_REC_BUTTON = 0;     // u16 hold bits
inline constexpr u32 WPAD_REC_ACC = 2;        // s16 x, y, z counts
inline constexpr u32 WPAD_REC_OBJ = 8;        // 4 points of 8 bytes: s16 x, s16 y, u16 size, u8 trace id, pad
inline constexpr u32 WPAD_REC_DEV = 40;       // u8 attachment kind
inline constexpr u32 WPAD_REC_ERR = 41;       // s8 error code, 0 good
inline constexpr u32 WPAD_REC_FS_ACC = 42;    // nunchuk: s16 x, y, z
inline constexpr u32 WPAD_REC_FS_STICK = 48;  // nunchuk: s8 x, y
inline constexpr u32 WPAD_REC_CL_BUTTON = 42; // classic: u16 hold bits
inline constexpr u32 WPAD_REC_CL_STICKS = 44; // classic: s16 left x, y, right x, y
inline constexpr u32 WPAD_REC_CL_TRIGGERS = 52; // classic: u8 left, right

// The remote's hold bits (the nunchuk's C and Z travel in the same word).
inline constexpr u16 WPAD_BUTTON_LEFT = 0x0001;
inline constexpr u16 WPAD_BUTTON_RIGHT = 0x0002;
inline constexpr u16 WPAD_BUTTON_DOWN = 0x0004;
inline constexpr u16 WPAD_BUTTON_UP = 0x0008;
inline constexpr u16 WPAD_BUTTON_PLUS = 0x0010;
inline constexpr u16 WPAD_BUTTON_2 = 0x0100;
inline constexpr u16 WPAD_BUTTON_1 = 0x0200;
inline constexpr u16 WPAD_BUTTON_B = 0x0400;
inline constexpr u16 WPAD_BUTTON_A = 0x0800;
inline constexpr u16 WPAD_BUTTON_MINUS = 0x1000;
inline constexpr u16 WPAD_BUTTON_Z = 0x2000;
inline constexpr u16 WPAD_BUTTON_C = 0x4000;
inline constexpr u16 WPAD_BUTTON_HOME = 0x8000;
// The classic controller's hold bits.
inline constexpr u16 WPAD_CL_BUTTON_UP = 0x0001;
inline constexpr u16 WPAD_CL_BUTTON_LEFT = 0x0002;
inline constexpr u16 WPAD_CL_TRIGGER_ZR = 0x0004;
inline constexpr u16 WPAD_CL_BUTTON_X = 0x0008;
inline constexpr u16 WPAD_CL_BUTTON_A = 0x0010;
inline constexpr u16 WPAD_CL_BUTTON_Y = 0x0020;
inline constexpr u16 WPAD_CL_BUTTON_B = 0x0040;
inline constexpr u16 WPAD_CL_TRIGGER_ZL = 0x0080;
inline constexpr u16 WPAD_CL_TRIGGER_R = 0x0200;
inline constexpr u16 WPAD_CL_BUTTON_PLUS = 0x0400;
inline constexpr u16 WPAD_CL_BUTTON_HOME = 0x0800;
inline constexpr u16 WPAD_CL_BUTTON_MINUS = 0x1000;
inline constexpr u16 WPAD_CL_TRIGGER_L = 0x2000;
inline constexpr u16 WPAD_CL_BUTTON_DOWN = 0x4000;
inline constexpr u16 WPAD_CL_BUTTON_RIGHT = 0x8000;

// WPADClampStick's clamp types.
inline constexpr u32 WPAD_STICK_CLAMP_OCTA_WITH_PLAY = 2;      // radial dead zone, then a limit
inline constexpr u32 WPAD_STICK_CLAMP_CIRCLE_WITHOUT_PLAY = 3; // a limit only

// Motor commands.
inline constexpr u32 WPAD_MOTOR_STOP = 0;
inline constexpr u32 WPAD_MOTOR_RUMBLE = 1;

// Counts per 1 g on each axis.
struct WPADAcc
{
    s16 x, y, z;
};

// What WPADGetInfoAsync fills.
struct WPADInfo
{
    bool dpd; // the pointer is on
    bool speaker;
    bool attach; // something is plugged in
    bool lowBat; // battery level 1 or less
    bool nearempty;
    u8 battery; // 0 (empty) - 4 (full)
    u8 led;
    u8 protocol;
    u8 firmware;
};

using WPADAlloc = void* (*)(u32 size);
using WPADFree = u8 (*)(void* block);
using WPADCallback = void (*)(s32 chan, s32 result);
using WPADConnectCallback = void (*)(s32 chan, s32 reason);
using WPADExtensionCallback = void (*)(s32 chan, s32 devType);
// The sync button: result 0 when it was pressed (held long for the clearing one).
using WPADSyncDeviceCallback = void (*)(s32 result, s32 num);
using WPADSimpleSyncCallback = void (*)(s32 result, s32 num);
using WPADClearDeviceCallback = void (*)(s32 result);

// The library takes its own memory through these (WPADInit takes a work area).
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
// Brings the library up: ready (WPAD_STATE_ENABLED) at once, unless its work
// area cannot be allocated. Sample times count from here.
void WPADInit();
void WPADShutdown();
s32 WPADGetStatus();
// 1 when the sensor bar stands above the screen, 0 below (the console's setting).
u8 WPADGetSensorBarPosition();
void WPADSetAutoSleepTime(u8 minutes);

WPADSyncDeviceCallback WPADSetSyncDeviceCallback(WPADSyncDeviceCallback callback);
WPADSimpleSyncCallback WPADSetSimpleSyncCallback(WPADSimpleSyncCallback callback);
WPADClearDeviceCallback WPADSetClearDeviceCallback(WPADClearDeviceCallback callback);
bool WPADStartSyncDevice();
bool WPADStartSimpleSync();
bool WPADStartClearDevice();

WPADConnectCallback WPADSetConnectCallback(s32 chan, WPADConnectCallback callback);
WPADExtensionCallback WPADSetExtensionCallback(s32 chan, WPADExtensionCallback callback);
// The remote's six-byte radio address; false without a remote.
bool WPADGetAddress(s32 chan, u8* address);
// Asks the remote to switch its pointer camera; the callback (may be null) gets
// the answer a sample later. WPAD_ERR_NO_CONTROLLER without a remote.
s32 WPADControlDpd(s32 chan, u32 mode, WPADCallback callback);
bool WPADIsDpdEnabled(s32 chan);
u32 WPADGetDataFormat(s32 chan);
// WPAD_ERR_INVALID for a format the library does not have.
s32 WPADSetDataFormat(s32 chan, u32 format);
// Samples go into buffer, count records (null stops sampling); the newest
// index is 0 and the first sample goes to 1.
void WPADSetAutoSamplingBuf(s32 chan, void* buffer, u32 count);
u32 WPADGetLatestIndexInBuf(s32 chan);
// device 0 the remote, 1 the nunchuk.
void WPADGetAccGravityUnit(s32 chan, u32 device, WPADAcc* acc);
// Fills info and calls back a sample later; WPAD_ERR_NO_CONTROLLER without a
// remote (no callback then).
s32 WPADGetInfoAsync(s32 chan, WPADInfo* info, WPADCallback callback);
// Clamps the stick fields of a nunchuk or classic record (by its dev byte) in
// place: type 3 to a circle of 75 (nunchuk) or 322 (classic); type 2 takes a
// radial dead zone of 15 (60) first and limits to 56 (248). A stick at rest
// reads exactly 0.
void WPADClampStick(s32 chan, void* status, u32 type);
void WPADControlMotor(s32 chan, u32 command);

// The remote's loudspeaker.
inline constexpr u32 WPAD_SPEAKER_OFF = 0;
inline constexpr u32 WPAD_SPEAKER_ON = 1;
inline constexpr u32 WPAD_SPEAKER_MUTE = 2;
inline constexpr u32 WPAD_SPEAKER_UNMUTE = 3;
// Bytes of one stream packet: 40 samples of 4-bit ADPCM.
inline constexpr u32 WPAD_SPEAKER_PACKET_BYTES = 20;
// Switches the speaker; the callback (may be null) gets the answer a sample
// later, WPAD_ERR_NO_CONTROLLER when no remote is on the channel then.
// WPAD_ERR_INVALID for an unknown command.
s32 WPADControlSpeaker(s32 chan, u32 command, WPADCallback callback);
// Sends one packet of at most WPAD_SPEAKER_PACKET_BYTES to a speaker that is
// on and not muted: WPAD_ERR_NO_CONTROLLER without a remote, WPAD_ERR_BUSY
// while the speaker is off or muted. The host keeps only the count of bytes.
s32 WPADSendSpeakerPacket(s32 chan, const void* data, u32 size);
// Bytes the channel's speaker took since the library started.
u64 WPADGetSpeakerBytesSent(s32 chan);
// Turns the remote off, as its power button does (a disconnection follows).
void WPADDisconnect(s32 chan);
