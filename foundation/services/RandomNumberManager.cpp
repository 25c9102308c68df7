#include "foundation/services/RandomNumberManager.h"

#include <cmath>

#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"

namespace
{

constexpr u32 kCriticalSeedOffset = 17891602;

// min + (int)(draw * (max - min)), every step wrapping instead of overflowing.
s32 ScaleDraw(f32 draw, s32 min, s32 max)
{
    const s32 span = static_cast<s32>(static_cast<u32>(max) - static_cast<u32>(min));
    const s32 step = FloatToS32(draw * static_cast<f32>(span));
    return static_cast<s32>(static_cast<u32>(min) + static_cast<u32>(step));
}

} // namespace

RandomNumberManager::RandomNumberManager() : BasicSingleton<RandomNumberManager>(this)
{
    m_CriticalRand.SetSeed(0);
    m_NonCriticalRand.SetSeed(0);
}

void RandomNumberManager::Initialise()
{
    const u32 firstTick = KESTRA::Clocks::Time::GetFirstTick();
    InitialiseSeeds(firstTick, KESTRA::Clocks::Time::GetTime());
}

void RandomNumberManager::InitialiseSeeds(u32 firstTick, u32 timeMs)
{
    const u32 wallMs = static_cast<u32>(KESTRA::Clocks::m_Clocks[0].ToMs());
    SetCriticalSeed(static_cast<s32>(wallMs + firstTick - kCriticalSeedOffset));
    SetNonCriticalSeed(static_cast<s32>(timeMs));
}

f32 RandomNumberManager::FRand(f32 min, f32 max)
{
    return std::fma(max - min, m_CriticalRand.FRand(), min);
}

s32 RandomNumberManager::Rand(s32 min, s32 max)
{
    const s32 r = ScaleDraw(m_CriticalRand.FRand(), min, max);
    if (r < min || r >= max)
        return min;
    return r;
}

f32 RandomNumberManager::NonCriticalFRand(f32 min, f32 max)
{
    return std::fma(max - min, m_NonCriticalRand.FRand(), min);
}

s32 RandomNumberManager::NonCriticalRand(s32 min, s32 max)
{
    // quirk: unlike Rand there is no range check, so bounds given the wrong way
    // round give values between them (NonCriticalRand(5, 1) answers 2 to 5); kept
    // because this stream never feeds game results.
    return ScaleDraw(m_NonCriticalRand.FRand(), min, max);
}
