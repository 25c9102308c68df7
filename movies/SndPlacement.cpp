/*
 * Turns a 16-bit angle into speaker volumes by using the cosine and sine of the position between
 * two speakers, whose squares add up to full power. Angles wrap at 65536 by unsigned conversion,
 * so no range checks are needed.
 */
#include "movies/SndPlacement.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr s32 kQuarterTurn = 16384;

} // namespace

s32 SNDI_sin(u16 angle)
{
    return static_cast<s32>(std::lround(std::sin(angle * (2.0 * kPi / 65536.0)) * 32767.0));
}

s32 SNDI_cos(u16 angle)
{
    // A cosine is the sine a quarter turn on; the cast wraps angles near the full turn.
    return SNDI_sin(static_cast<u16>(angle + kQuarterTurn));
}

s32 SNDI_aztospkrvol(u16 azimuth, SNDOUTPUTMODE mode, s32* volumes)
{
    for (s32 i = 0; i < SNDSPKR_COUNT; ++i)
        volumes[i] = 0;
    if (mode == SNDOUT_STEREO)
    {
        s32 a = static_cast<s16>(azimuth); // -32768 .. 32767, 0 ahead
        // Mirrors the rear half to the front: 40960 becomes -24576, then -8192.
        if (a > kQuarterTurn)
            a = 2 * kQuarterTurn - a;
        else if (a < -kQuarterTurn)
            a = -2 * kQuarterTurn - a;
        // Halving squeezes the front half circle into a quarter turn. Straight ahead gives 8192
        // and equal volumes; -8192 gives 4096, so left is 30273 and right 12539.
        const u16 theta =
            static_cast<u16>((a + kQuarterTurn) / 2); // 0 full left .. a quarter turn full right
        volumes[SNDSPKR_FRONTLEFT] = SNDI_cos(theta);
        volumes[SNDSPKR_FRONTRIGHT] = SNDI_sin(theta);
        return 2;
    }
    if (mode == SNDOUT_SURROUND)
    {
        // Speakers clockwise from front left, a quarter turn apart.
        static constexpr s32 kClockwise[4] = {SNDSPKR_FRONTLEFT, SNDSPKR_FRONTRIGHT, SNDSPKR_REARRIGHT,
                                              SNDSPKR_REARLEFT};
        // Measuring from the front left speaker makes the quotient a speaker pair and the
        // remainder the position within it. Azimuth 0 gives segment 0 and 8192, equal on both
        // front speakers; 57344 wraps to 0, front left alone.
        const u16 fromFrontLeft = static_cast<u16>(azimuth + kQuarterTurn / 2);
        const s32 segment = fromFrontLeft / kQuarterTurn;
        const u16 t = static_cast<u16>(fromFrontLeft % kQuarterTurn);
        volumes[kClockwise[segment]] = SNDI_cos(t);
        // The modulo closes the circle, pairing rear left with front left.
        volumes[kClockwise[(segment + 1) % 4]] = SNDI_sin(t);
        return 4;
    }
    // Any other mode ignores the azimuth and plays at full volume on one speaker.
    volumes[SNDSPKR_FRONTLEFT] = 32767;
    return 1;
}

namespace Snd::Util
{

void SetDefaultAzimuths(s32 channels, u16* azimuths)
{
    if (channels == 2)
    {
        azimuths[0] = 3 * kQuarterTurn;
        azimuths[1] = kQuarterTurn;
        return;
    }
    // Four channels get 0, 16384, 32768 and 49152. The array must hold one entry for each channel.
    for (s32 i = 0; i < channels; ++i)
        azimuths[i] = static_cast<u16>(i * 65536 / channels);
}

} // namespace Snd::Util
