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
            noise[i] = static_cast<f32>(s & 0xFFFFu) / 65535.0f;
            s = s * 69069u + 41u;
            saw[i] = f / 511.0f;
            sawInverse[i] = 1.0f - f / 511.0f;
            sine[i] = 0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<f32> * f / 511.0f);
            square[i] = i < 256 ? 1.0f : 0.0f;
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
    mSeed = mSeed * 69069u + 41u;
    const f32 r = std::bit_cast<f32>(0x3F800000u | (mSeed & 0x007FFFFFu)) - 1.0f;
    return base + variance * r;
}

f32 cParticleWaveForm::Evaluate(f32 t) const
{
    const WaveFormTable& tables = Tables();
    const f32 x = (t * mFreq + mPhase) * 511.0f;
    const s32 i = FloatToS32(x);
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
    const f32 held = std::max(std::min(scaled, mClampMax), mClampMin);
    return std::isfinite(held) ? held : 1.0f;
}

f32 cParticleWaveForm::Evaluate(f32 t, cParticleRandomSeed& seed) const
{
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

f32 cParticleWaveForm::SineTableEntry(u32 i)
{
    return Tables().sine[i & kMask];
}
