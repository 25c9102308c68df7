// The stream sound library's platform layer: its voices on the console's audio
// interface (platform/ax). Nothing starts the audio interface in this program,
// so a voice never gets an interface voice and nothing is heard.
#pragma once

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
