// The stream sound library's software mixer: one mix channel per voice, each
// with dry gains for the speakers, wet gains for the effect buses, a filter
// chain and a time multiplier. Gains are Q15 (32767 = 1.0), held to 0 .. 32767;
// a change of gain marks the channel dirty until the mixer takes it.
//
// Low-pass and high-pass are filters of the channel's chain that the mixer
// creates on first use: the low-pass only for a cutoff below kSndTopCutoff
// (order key kSndLowPassOrder), the high-pass for a cutoff of 1 or more (order
// key kSndHighPassOrder; a cutoff below 1 removes it). Both are tuned to the
// channel's sample rate.
//
// Main audio path only, inside the library's critical section.
#pragma once

#include "movies/SndFilter.h"
#include "movies/SndPlacement.h"
#include "movies/SndSystem.h"
#include "platform/os/OSTypes.h"

inline constexpr s32 kSndMixChannels = kSndVoiceCount;
inline constexpr s32 kSndMixWetBuses = 2;
inline constexpr s32 kSndLowPassOrder = 0x40;
inline constexpr s32 kSndHighPassOrder = 0x50;
inline constexpr s32 kSndDefaultMixRate = 32000;

struct SNDMIXCHANNEL
{
    s32 drygain[SNDSPKR_COUNT] = {};
    s32 wetgain[kSndMixWetBuses] = {};
    bool dirty = false;
    s32 rate = kSndDefaultMixRate;
    s32 timemult = 4096;
    SFILTER* filters = nullptr;
    SFILTER* lowpass = nullptr;
    SFILTER* highpass = nullptr;
};

// kSndErrUnknownHandle for a channel, speaker or bus out of range.
s32 SNDMIX_setdrygain(s32 channel, s32 speaker, s32 gain);
s32 SNDMIX_setwetgain(s32 channel, s32 bus, s32 gain);
// The channel, or null.
[[nodiscard]] const SNDMIXCHANNEL* SNDMIX_channel(s32 channel);
// Whether the gains changed since the last call; clears the mark.
[[nodiscard]] bool SNDMIX_takedirty(s32 channel);
// The sample rate its filters are tuned to (later filters only).
s32 SNDMIX_setrate(s32 channel, s32 rate);
// Destroys the channel's filters and puts everything back to the start.
void SNDMIX_reset(s32 channel);

s32 MIX_filteradd(s32 channel, SFILTER* filter);
// kSndErrNoRoom when a filter is needed and the memory is exhausted.
s32 MIX_setlowpass(s32 channel, s32 cutoff);
s32 MIX_sethighpass(s32 channel, s32 cutoff);
// Held to 2048 .. 8192 (4096 = 1.0).
s32 MIX_settimemult(s32 channel, s32 mult);

// Runs the channel's filter chain over a block in place.
s32 SNDMIX_filter(s32 channel, s16* samples, u32 count);
// Adds the block, scaled by a Q15 gain, into the output, saturating.
void SNDMIX_mixblock(s16* output, const s16* input, u32 count, s32 gain);
