// The console's audio interface: the voices of the audio DSP and the DSP
// mixer's channels.
//
// Nothing in this program starts it: AXInit is never called, so AXAcquireVoice
// answers no voice, as the console's interface does before it is started, and
// no sample is ever taken from memory. Once started (tests only), voices are
// records that keep what they are told and never play: headless there is no
// output, and a voice's position never advances. Calls on a null voice or an
// unknown channel do nothing. Any thread; one lock guards the records.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr u32 AX_MAX_VOICES = 64;
inline constexpr u32 AX_OUTPUT_RATE = 32000; // Hz
inline constexpr u32 DSP_MIXER_CHANNELS = 64;

enum : u16
{
    AX_PB_STATE_STOP = 0,
    AX_PB_STATE_RUN = 1,
};

struct AXVPB
{
    u32 index = 0;
    u32 priority = 0;
    u16 state = AX_PB_STATE_STOP;
    f32 srcRatio = 1.0f;
    bool acquired = false;
};

void AXInit();
void AXQuit();
[[nodiscard]] bool AXIsInit();

// The mixer's output mode: stereo (0, the mode at start), surround (1) or
// surround matrixed into two channels (2). Kept and answered; AXQuit sets
// stereo again.
enum : u32
{
    AX_MODE_STEREO = 0,
    AX_MODE_SURROUND = 1,
    AX_MODE_MATRIX_SURROUND = 2,
};
void AXSetMode(u32 mode);
[[nodiscard]] u32 AXGetMode();

// The mixer's callbacks: each frame's, the three auxiliary buses' and the one
// for a frame that took too long. Kept and answered; nothing mixes here, so
// none is ever called.
using AXUserCallback = void (*)();
using AXAuxCallback = void (*)(void* data, void* context);
using AXExceedCallback = void (*)(u32 cycles);
AXUserCallback AXRegisterCallback(AXUserCallback callback);
void AXRegisterAuxACallback(AXAuxCallback callback, void* context);
void AXRegisterAuxBCallback(AXAuxCallback callback, void* context);
void AXRegisterAuxCCallback(AXAuxCallback callback, void* context);
AXExceedCallback AXRegisterExceedCallback(AXExceedCallback callback);
// A free voice, or null (not started, or all voices in use).
[[nodiscard]] AXVPB* AXAcquireVoice(u32 priority);
void AXFreeVoice(AXVPB* voice);
void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio);
void AXSetVoiceState(AXVPB* voice, u16 state);

void DSPMixerSetVol(u32 channel, s32 volume);
void DSPMixerSetPan(u32 channel, s32 pan, s32 span);
void DSPMixerSetAuxBus(u32 channel, u32 bus, s32 volume);
void DSPMixerReleaseChannel(u32 channel);

// Test twin: a channel's last settings and the number of calls made.
struct DSPMixerChannel
{
    s32 volume = 0;
    s32 pan = 0;
    s32 span = 0;
    u32 auxBus = 0;
    s32 auxVolume = 0;
    bool used = false;
};
[[nodiscard]] DSPMixerChannel AXTestGetMixerChannel(u32 channel);
[[nodiscard]] u32 AXTestGetCallCount();
