/*
 * Keeps 624 words of state and hands them out tempered, one per call, regenerating the whole block
 * when it is used up. s_Left steers this: -1 means never seeded and 0 means seeded but not yet
 * generated.
 */
#include "uiruntime/KyvRand.h"

namespace
{
constexpr int kN = 624;
constexpr int kM = 397;
u32 s_State[kN];
int s_Left = -1;
int s_Next = 0;

u32 Temper(u32 y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void Regenerate()
{
    auto mix = [](u32 a, u32 b) { return (a & 0x80000000u) | (b & 0x7FFFFFFFu); };
    for (int i = 0; i < kN; ++i)
    {
        const u32 y = mix(s_State[i], s_State[(i + 1) % kN]);
        s_State[i] = s_State[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
}
} // namespace

void KyvSeedRand(u32 seed)
{
    // quirk: the lowest bit is forced, so seeds 0 and 1 give one sequence.
    s_State[0] = seed | 1u;
    for (int i = 1; i < kN; ++i)
        s_State[i] = s_State[i - 1] * 69069u;
    s_Left = 0;
}

u32 KyvRand()
{
    // A reset state falls from -1 to -2 and is seeded first; a seeded one falls from 0 to -1 and
    // is only regenerated.
    if (--s_Left < 0)
    {
        if (s_Left < -1)
            KyvSeedRand(4357);
        Regenerate();
        s_Left = kN - 1;
        s_Next = 1;
        return Temper(s_State[0]);
    }
    return Temper(s_State[s_Next++]);
}

void KyvResetRand()
{
    s_Left = -1;
    s_Next = 0;
}
