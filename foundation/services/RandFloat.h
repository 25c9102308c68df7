// The shared table of uniform floats in [0, 1).
//
// RandFloat returns Rand01Table[RandTablePos & RandTableMask] and advances the
// one program-wide position, so every caller draws from the same sequence and
// it repeats every 1024 calls. Main thread only.
#pragma once

#include <array>

#include "platform/os/OSTypes.h"

inline constexpr u32 RandTableSize = 1024;
inline constexpr u32 RandTableMask = 0x3FF;

extern const std::array<f32, RandTableSize> Rand01Table;
extern u32 RandTablePos;

f32 RandFloat();
