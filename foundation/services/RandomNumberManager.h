// The framework's random-number service: two independent streams.
//
// The critical stream feeds everything that must replay identically (spawn
// choices, script random integers); the non-critical stream feeds presentation
// only. Integers are drawn from [min, max): only the critical stream checks the
// range. One instance, created with the game services and reached through
// GetSingleton; both seeds are 0 until Initialise seeds them from the clocks.
// Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/services/RandomNumber.h"
#include "platform/os/OSTypes.h"

class RandomNumberManager : public BasicSingleton<RandomNumberManager>
{
public:
    RandomNumber m_CriticalRand;
    RandomNumber m_NonCriticalRand;

    RandomNumberManager();

    // Seeds both streams from the console time base (InitialiseSeeds with its
    // first tick and its milliseconds).
    void Initialise();

    // Seeds both streams from the clocks: the critical one from wall-clock time
    // (KESTRA::Clocks::m_Clocks[0]) and the time base's first tick, the
    // non-critical one from the time base's milliseconds. The two time-base
    // readings are the console time base's GetFirstTick() and GetTime().
    void InitialiseSeeds(u32 firstTick, u32 timeMs);

    void SetCriticalSeed(s32 seed) { m_CriticalRand.SetSeed(seed); }
    void SetNonCriticalSeed(s32 seed) { m_NonCriticalRand.SetSeed(seed); }

    // Critical stream.
    f32 FRand(f32 min, f32 max);
    // An integer in [min, max); min when the draw falls outside (Rand(3, 3) is 3).
    s32 Rand(s32 min, s32 max);

    // Non-critical stream.
    f32 NonCriticalFRand() { return m_NonCriticalRand.FRand(); }
    f32 NonCriticalFRand(f32 min, f32 max);
    // min + (max - min) * draw, truncated, without a range check.
    s32 NonCriticalRand(s32 min, s32 max);
};
