// A seeded pseudo-random generator: Park and Miller's minimal standard generator
// (multiplier 16807, modulus 2^31 - 1) with Schrage's factorisation.
//
// The state is stored exclusive-ored with kMask; SetSeed and GetSeed take and
// give that stored form unchanged, and a new generator stores 1. A stored seed
// equal to kMask is the state 0, which never leaves 0: every draw is then 0.
// Plain value; main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class RandomNumber
{
public:
    static constexpr s32 kMask = 0x075BD924;

    s32 m_Seed = 1;

    void SetSeed(s32 seed) { m_Seed = seed; }
    [[nodiscard]] s32 GetSeed() const { return m_Seed; }

    // The next float in [0, 1).
    f32 FRand();
};
