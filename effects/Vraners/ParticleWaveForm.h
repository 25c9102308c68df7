// The effects runtime's random seeds and waveforms.
//
// A cParticleRandomSeed is one 32-bit generator state: each draw advances it
// (s = s x 69069 + 41) and makes a value in [0, 1) from its low 23 bits. Init
// seeds it from a process-wide source that starts at 0x12345678 and grows by
// 42 per seed, so that seeds differ and every run draws the same.
//
// A cParticleWaveForm is a periodic value of time: one of the waveform tables
// (512 entries over one period, built once) scaled by its amplitude, offset by
// its base and held between its clamps (the minimum wins when they cross).
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class cParticleRandomSeed
{
public:
    static constexpr u32 kFirstBaseSeed = 0x12345678u;
    static inline u32 mBaseSeed = kFirstBaseSeed;

    void Init()
    {
        mBaseSeed += 42u;
        mSeed = mBaseSeed;
    }
    // base + variance x r, r the next draw in [0, 1).
    f32 Build(f32 base, f32 variance);

    u32 mSeed = 0;
};

class cParticleWaveForm
{
public:
    enum Type : u32
    {
        eNULL = 0,
        eNOISE = 1,
        eNOISE_SMOOTH = 2,
        eSQUARE = 3,
        eSAW = 4,
        eSAW_INV = 5,
        eSIN = 6,
        eTRIANGLE = 7,
    };

    // The defaults: a sine from 0 to 1 at one period a second.
    void Init() { *this = cParticleWaveForm(); }
    // The value at t seconds; a null or unknown type is 1 (then scaled and
    // clamped). Always finite: see Evaluate's body for damaged fields.
    [[nodiscard]] f32 Evaluate(f32 t) const;
    // The value at t of a waveform of the same type whose amplitude, base,
    // clamp minimum, clamp maximum, frequency and phase are drawn from the
    // seed in that order, each from its value and variance; the null type is
    // 1 without a draw.
    [[nodiscard]] f32 Evaluate(f32 t, cParticleRandomSeed& seed) const;
    // Entry i (taken modulo 512) of the sine table: 0.5 + 0.5 sin(2 pi i / 511).
    [[nodiscard]] static f32 SineTableEntry(u32 i);

    u32 mID = 0;
    u32 mType = eSIN;
    f32 mBase = 0.0f;
    f32 mPhase = 0.0f;
    f32 mFreq = 1.0f;
    f32 mAmp = 1.0f;
    f32 mClampMin = 0.0f;
    f32 mClampMax = 1.0f;
    f32 mBaseVariance = 0.0f;
    f32 mPhaseVariance = 0.0f;
    f32 mFreqVariance = 0.0f;
    f32 mAmpVariance = 0.0f;
    f32 mClampMinVariance = 0.0f;
    f32 mClampMaxVariance = 0.0f;
};
static_assert(sizeof(cParticleWaveForm) == 56);
