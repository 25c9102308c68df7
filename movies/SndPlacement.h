// The stream sound library's placement: a sound's azimuth turned into volumes
// for the speakers of the output mode.
//
// Angles are unsigned 16-bit: 65536 is a full turn, 0 straight ahead, 16384 to
// the right, 49152 to the left. Volumes and sines are Q15 (32767 = 1.0).
// Stereo: a sound behind is mirrored to the front, then panned with equal
// power (ahead or behind: 23170 each). Surround: four speakers at 45° front
// left and right and 135° rear left and right; a sound is panned with equal
// power between the two speakers it lies between.
#pragma once

#include "platform/os/OSTypes.h"

enum SNDOUTPUTMODE : s32
{
    SNDOUT_MONO = 0,
    SNDOUT_STEREO = 1,
    SNDOUT_SURROUND = 2,
};

enum : s32
{
    SNDSPKR_FRONTLEFT = 0,
    SNDSPKR_FRONTRIGHT = 1,
    SNDSPKR_REARLEFT = 2,
    SNDSPKR_REARRIGHT = 3,
    SNDSPKR_COUNT = 4,
};

[[nodiscard]] s32 SNDI_sin(u16 angle);
[[nodiscard]] s32 SNDI_cos(u16 angle);
// Fills volumes[SNDSPKR_COUNT] (speakers the mode lacks get 0); answers the
// number of speakers of the mode.
s32 SNDI_aztospkrvol(u16 azimuth, SNDOUTPUTMODE mode, s32* volumes);

namespace Snd::Util
{
// The azimuth of each of a sound's channels: one channel ahead, two channels
// full left and full right, more spread evenly round the circle from ahead.
void SetDefaultAzimuths(s32 channels, u16* azimuths);
} // namespace Snd::Util
