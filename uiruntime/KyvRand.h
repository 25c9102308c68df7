// The runtime's random numbers: MT19937 with the 69069 seeding. Never seeded
// explicitly, the first use seeds 4357, so the sequence is the same at every
// start.
#pragma once

#include "platform/os/OSTypes.h"

u32 KyvRand();
void KyvSeedRand(u32 seed);
// Back to the program-start state (never seeded).
void KyvResetRand();
