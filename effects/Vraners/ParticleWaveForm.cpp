/*
 * Evaluates periodic wave forms from precomputed tables, draws random values from a seed, and
 * bounds how far a moving value ranges over a life. The evaluations with a table type end in
 * Lookup, which reads the table, scales, offsets and clamps; they differ in how they reach the
 * table position. The tables are shared and stay constant once built, whereas a seed moves on with
 * the draws, so the order of draws decides the results.
 */
#include "effects/Vraners/ParticleWaveForm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/os/OSFloatToInt.h"

namespace
{

constexpr u32 kEntries = 512;
constexpr u32 kMask = kEntries - 1;

// The six tables over one period, in their build order.
struct WaveFormTable
{
    f32 noise[kEntries];
    f32 saw[kEntries];
    f32 sawInverse[kEntries];
    f32 sine[kEntries];
    f32 square[kEntries];
    f32 triangle[kEntries];

    WaveFormTable()
    {
        u32 s = cParticleRandomSeed::kFirstBaseSeed;
        for (u32 i = 0; i < kEntries; ++i)
        {
            const f32 f = static_cast<f32>(i);
            // The starting seed is fixed, so the noise table comes out the same in every run.
            noise[i] = static_cast<f32>(s & 0xFFFFu) / 65535.0f;
            s = s * 69069u + 41u;
            saw[i] = f / 511.0f;
            sawInverse[i] = 1.0f - f / 511.0f;
            sine[i] = 0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<f32> * f / 511.0f);
            square[i] = i < 256 ? 1.0f : 0.0f;
            // Rises to 255/256 at entry 255, peaks at 1 at entry 256 and falls to 1/256 at entry
            // 511, so wrapping to entry 0 is one more even step.
            triangle[i] = i <= 255 ? f / 256.0f : 1.0f - (f - 256.0f) / 256.0f;
        }
    }
};

const WaveFormTable& Tables()
{
    static const WaveFormTable s_Tables;
    return s_Tables;
}

} // namespace

f32 cParticleRandomSeed::Build(f32 base, f32 variance)
{
    Step();
    // The seed's low 23 bits become the mantissa of a float in [1, 2); taking 1 away leaves r in
    // [0, 1).
    const f32 r = std::bit_cast<f32>(0x3F800000u | (mSeed & 0x007FFFFFu)) - 1.0f;
    return base + variance * r;
}

s32 cParticleRandomSeed::Build(s32 base, s32 variance)
{
    Step();
    // Fixed-point scaling by the seed's low 16 bits, rounded by 0x8000, so base + variance itself
    // can come up. With base 10 and variance 4, low bits 0x2000 give (32768 + 32768) >> 16 = 1,
    // hence 11, and 0xFFFF gives 14.
    return static_cast<s32>(static_cast<u32>(base) +
                            ((static_cast<u32>(variance) * (mSeed & 0xFFFFu) + 0x8000u) >> 16));
}

void cParticleRandomSeed::Build(cVector& out, const cVector& base, const cVector& variance)
{
    // Drawn z first and x last; another order would hand each axis a different draw from the same
    // seed.
    const f32 z = Build(base.z, variance.z);
    const f32 y = Build(base.y, variance.y);
    const f32 x = Build(base.x, variance.x);
    out = cVector(x, y, z, 0.0f);
}

f32 cParticleWaveForm::Evaluate(f32 t) const
{
    return Lookup((t * mFreq + mPhase) * 511.0f);
}

f32 cParticleWaveForm::Evaluate(f32 t, cParticleRandomSeed& seed) const
{
    // Returns before any draw, so the seed stays as it was. The unseeded Evaluate differs: there
    // the null type's 1 still goes through amplitude, base and clamps.
    if (mType == eNULL)
        return 1.0f;
    cParticleWaveForm drawn = *this;
    drawn.mAmp = seed.Build(mAmp, mAmpVariance);
    drawn.mBase = seed.Build(mBase, mBaseVariance);
    drawn.mClampMin = seed.Build(mClampMin, mClampMinVariance);
    drawn.mClampMax = seed.Build(mClampMax, mClampMaxVariance);
    drawn.mFreq = seed.Build(mFreq, mFreqVariance);
    drawn.mPhase = seed.Build(mPhase, mPhaseVariance);
    return drawn.Evaluate(t);
}

f32 cParticleWaveForm::EvaluateUsingPhase(f32 t, f32 tPrev, f32 phase, f32 freq, f32 blend, f32* phaseOut,
                                          f32* freqOut) const
{
    const f32 dt = t - tPrev;
    // At the start, after a step back or after a gap of over 10, the history is dropped and the
    // phase restarts from t. A step under 1e-6 matches neither branch and keeps phase and freq as
    // passed in.
    if (t < 1e-6f || dt > 10.0f || dt < 0.0f)
    {
        freq = mFreq;
        phase = freq * t;
    }
    else if (dt >= 1e-6f)
    {
        // A blend of 0 (or less) jumps straight to the frequency.
        freq = blend > 0.0f ? freq + dt * (mFreq - freq) / blend : mFreq;
        // Adding up phase keeps the wave continuous while freq changes. From freq 1 towards mFreq
        // 3 with dt 0.1 and blend 0.5, freq becomes 1.4 and phase grows by 0.14.
        phase += freq * dt;
    }
    if (phaseOut != nullptr)
        *phaseOut = phase;
    if (freqOut != nullptr)
        *freqOut = freq;
    return Lookup(512.0f * (phase + mPhase));
}

void cParticleWaveForm::Lerp(const cParticleWaveForm& a, const cParticleWaveForm& b, f32 f)
{
    auto mix = [f](f32 x, f32 y) { return ParticleMix(x, y, f); };
    // The ID and type cannot be blended and come from a, whatever f is. Each field reads only its
    // own counterparts, so a or b may be this object.
    mID = a.mID;
    mType = a.mType;
    mBase = mix(a.mBase, b.mBase);
    mPhase = mix(a.mPhase, b.mPhase);
    mFreq = mix(a.mFreq, b.mFreq);
    mAmp = mix(a.mAmp, b.mAmp);
    mClampMin = mix(a.mClampMin, b.mClampMin);
    mClampMax = mix(a.mClampMax, b.mClampMax);
    mBaseVariance = mix(a.mBaseVariance, b.mBaseVariance);
    mPhaseVariance = mix(a.mPhaseVariance, b.mPhaseVariance);
    mFreqVariance = mix(a.mFreqVariance, b.mFreqVariance);
    mAmpVariance = mix(a.mAmpVariance, b.mAmpVariance);
    mClampMinVariance = mix(a.mClampMinVariance, b.mClampMinVariance);
    mClampMaxVariance = mix(a.mClampMaxVariance, b.mClampMaxVariance);
}

f32 cParticleWaveForm::Lookup(f32 x) const
{
    const WaveFormTable& tables = Tables();
    const s32 i = FloatToS32(x);
    // Masking wraps any index into the period, negative ones too: -1 becomes 511 and 512 becomes
    // 0.
    const u32 j = static_cast<u32>(i) & kMask;
    f32 value = 1.0f;
    switch (mType)
    {
    case eNOISE:
        value = tables.noise[j];
        break;
    case eNOISE_SMOOTH:
        value = tables.noise[j] + (x - static_cast<f32>(i)) *
                                      (tables.noise[(static_cast<u32>(i) + 1u) & kMask] - tables.noise[j]);
        break;
    case eSQUARE:
        value = tables.square[j];
        break;
    case eSAW:
        value = tables.saw[j];
        break;
    case eSAW_INV:
        value = tables.sawInverse[j];
        break;
    case eSIN:
        value = tables.sine[j];
        break;
    case eTRIANGLE:
        value = tables.triangle[j];
        break;
    default:
        break;
    }
    // A damaged seed (a value that is not a number) gives the null type's 1,
    // which the clamps then hold; a result an infinite clamp leaves infinite is
    // 1 too.
    f32 scaled = value * mAmp + mBase;
    if (scaled != scaled)
        scaled = 1.0f;
    // The lower clamp is applied last, so it wins if the two cross. A clamp that is not a number
    // compares false and leaves the value as it is.
    const f32 held = std::max(std::min(scaled, mClampMax), mClampMin);
    return std::isfinite(held) ? held : 1.0f;
}

void cParticleRadiusBuilder::Build(const f32& p, const f32& pv, const f32& v, const f32& vv, const f32& a,
                                   const f32& av, f32 life)
{
    const f32 ps[2] = {p, p + pv}, vs[2] = {v, v + vv}, as[2] = {a, a + av};
    mMin = std::min(ps[0], ps[1]);
    mMax = std::max(ps[0], ps[1]);
    auto widen = [this](f32 x)
    {
        mMin = std::min(mMin, x);
        mMax = std::max(mMax, x);
    };
    // At a given time the position is linear in p, v and a, so its extremes lie among the eight
    // combinations of their end values.
    for (const f32 pp : ps)
        for (const f32 vp : vs)
            for (const f32 ap : as)
            {
                widen(pp + vp * life + ap * life * life);
                if (ap == 0.0f || vp == 0.0f)
                    continue;
                // The path can turn back inside the life, beyond both its ends. With p 0, v 4, a
                // -1 and life 4 it starts and ends at 0 but reaches 4 at turn 2.
                const f32 turn = -vp / (2.0f * ap);
                if (turn > 0.0f && turn < life)
                    widen(pp + vp * turn + ap * turn * turn);
            }
}

void cParticleRadiusBuilder::Build(const cVector& p, const cVector& pv, const cVector& v, const cVector& vv,
                                   const cVector& a, const cVector& av, f32 life)
{
    for (int i = 0; i < 3; ++i)
    {
        // Each axis overwrites mMin and mMax, so they must be copied out before the next one;
        // afterwards they hold the z range.
        Build(p[i], pv[i], v[i], vv[i], a[i], av[i], life);
        mVecMin[i] = mMin;
        mVecMax[i] = mMax;
    }
}

f32 cParticleWaveForm::SineTableEntry(u32 i)
{
    return Tables().sine[i & kMask];
}
