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

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

// The linear mix of a and b by f that every particle blend uses (f 0 is a, 1 is b).
inline f32 ParticleMix(f32 a, f32 b, f32 f)
{
    return a + (b - a) * f;
}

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
    // Advances the generator once.
    void Step() { mSeed = mSeed * 69069u + 41u; }
    // base + variance x r, r the next draw in [0, 1).
    f32 Build(f32 base, f32 variance);
    // base + (variance x (low 16 bits of the next draw) + 0x8000) >> 16, in
    // 32-bit arithmetic: for a variance of 1, 0 or 1.
    s32 Build(s32 base, s32 variance);
    // Three draws, z first, then y, then x; out's w is 0.
    void Build(cVector& out, const cVector& base, const cVector& variance);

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
    // The value at t with its parameters drawn from seed (amplitude, base,
    // clamp minimum, clamp maximum, frequency, phase); the null type draws
    // nothing and is 1.
    [[nodiscard]] f32 Evaluate(f32 t, cParticleRandomSeed& seed) const;
    // The value with a phase kept continuous while the frequency moves
    // towards mFreq over blend seconds; the phase and frequency reached are
    // written through the pointers that are not null.
    [[nodiscard]] f32 EvaluateUsingPhase(f32 t, f32 tPrev, f32 phase, f32 freq, f32 blend, f32* phaseOut,
                                         f32* freqOut) const;
    // this := a blended towards b by f (identity and type from a).
    void Lerp(const cParticleWaveForm& a, const cParticleWaveForm& b, f32 f);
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

private:
    // The type's table at x (x entries from the period's start), scaled,
    // offset and clamped.
    [[nodiscard]] f32 Lookup(f32 x) const;
};
static_assert(sizeof(cParticleWaveForm) == 56);

// The range one coordinate (or each axis) of a particle covers over a life:
// position base and variance, velocity and acceleration (half acceleration:
// p + v t + a t^2), each at both ends of its range, and the turning points.
class cParticleRadiusBuilder
{
public:
    void Build(const f32& p, const f32& pv, const f32& v, const f32& vv, const f32& a, const f32& av,
               f32 life);
    void Build(const cVector& p, const cVector& pv, const cVector& v, const cVector& vv, const cVector& a,
               const cVector& av, f32 life);

    cVector mVecMin{0.0f}, mVecMax{0.0f};
    f32 mMin = 0.0f, mMax = 0.0f;
};
