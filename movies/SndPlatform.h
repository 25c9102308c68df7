// The stream sound library's platform layer: its voices on the console's audio
// interface (platform/ax). Nothing starts the audio interface in this program,
// so a voice never gets an interface voice and nothing is heard.
#pragma once

#include "movies/SndFilter.h"
#include "movies/SndPlacement.h"
#include "platform/os/OSTypes.h"

// The library's voices: [first, end).
void SNDPLATFORM_getvoicerange(s32* first, s32* end);
[[nodiscard]] s32 SNDPLATFORM_packetoverhead();
[[nodiscard]] s32 SNDPLATFORM_packetplaycreate();
// Starts the voice on an interface voice; kSndErrNoRoom when the interface has
// none (always, while it is not started).
[[nodiscard]] s32 SNDPLATFORM_packetplay(s32 voice);
[[nodiscard]] s32 SNDPLATFORM_packetplaydestroy();
[[nodiscard]] s32 SNDPLATFORM_outputlatency();
// The interface voice's rate ratio: the voice's pitch multiplier (4096 = 1.0) ×
// its sample rate / the output rate.
void SNDPLATFORM_setpitch(s32 voice);
// Stops the voice and frees its interface voice.
void SNDPLATFORM_stop(s32 voice);
void SNDDRV_freeaxvoice(s32 voice);
// Whether the voice holds an interface voice.
[[nodiscard]] bool SNDPLATFORM_hasaxvoice(s32 voice);

void SNDDRV_DSPMixerSetVol(u32 channel, s32 volume);
void SNDDRV_DSPMixerSetPan(u32 channel, s32 pan, s32 span);
void SNDDRV_DSPMixerSetAuxBus(u32 channel, u32 bus, s32 volume);
void SNDDRV_DSPMixerReleaseChannel(u32 channel);

// Voice settings that go to the voice's mix channel (SndMixer.h), tuned to the
// voice's sample rate: time multiplier, low-pass and high-pass cutoffs, a
// further filter. kSndErrUnknownHandle for a voice out of range.
s32 SNDPLATFORM_timemult(s32 voice, s32 mult);
s32 SNDPLATFORM_lowpass(s32 voice, s32 cutoff);
s32 SNDPLATFORM_highpass(s32 voice, s32 cutoff);
s32 SNDPLATFORM_filteradd(s32 voice, SFILTER* filter);
// The effect send, level 0 .. 127: a voice on the interface sends it to the
// DSP mixer's aux bus 0, any other voice is given it as wet gain of bus 0.
s32 SNDPLATFORM_setfxlevel(s32 voice, s32 level);

namespace Snd::Hal
{
// Volume × level × kVolScale is the voice's gain (127 and 127: 32258).
inline constexpr s32 kVolScale = 2;

void SetOutputMode(SNDOUTPUTMODE mode);
[[nodiscard]] SNDOUTPUTMODE GetOutputMode();
// Volume and level byte, each held to 0 .. 127, then applied.
s32 SetVol(s32 voice, s32 volume, s32 level);
// Applies the voice's gain: a voice on the interface gets it as the DSP
// mixer's volume; any other voice gets one dry gain per speaker of the output
// mode, the gain scaled by the speaker's volume for its azimuth.
s32 SetVolInternal(s32 voice);
// The azimuth (SndPlacement.h). A voice on the interface gets the DSP mixer's
// pan (1 full left, 64 centre, 127 full right) and span (1 ahead, 127
// behind); the gains are applied again.
s32 SetPan(s32 voice, u16 azimuth);
// Volume, level and azimuth of every voice back to 127, 127 and 0.
void Reset();
} // namespace Snd::Hal
