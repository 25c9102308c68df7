#include "foundation/services/RandFloat.h"

namespace
{

constexpr f32 kLeadingValues[] = {0.941957f, 0.94622f,  0.379023f, 0.99384f,
                                  0.097407f, 0.926601f, 0.468912f, 0.183648f};

constexpr u32 Next(u32& state)
{
    state = state * 1664525u + 1013904223u;
    return state;
}

// The table after its fixed leading values: every 1/1024 of [0, 1) holds exactly
// one value of the table, at a pseudo-random place inside it, and the values
// stand in pseudo-random order. Values are multiples of 2^-24, exact in single
// precision, so the table is the same in every build.
constexpr std::array<f32, RandTableSize> BuildTable()
{
    std::array<f32, RandTableSize> table{};
    bool taken[RandTableSize] = {};
    u32 count = 0;
    for (f32 v : kLeadingValues)
    {
        taken[static_cast<u32>(v * static_cast<f32>(RandTableSize))] = true;
        table[count++] = v;
    }
    u32 state = 0x1F123BB5u;
    for (u32 stratum = 0; stratum < RandTableSize; ++stratum)
    {
        if (taken[stratum])
            continue;
        const u32 offset = Next(state) >> 18; // 14 bits inside the stratum
        table[count++] = static_cast<f32>((stratum << 14) | offset) / 16777216.0f;
    }
    constexpr u32 first = sizeof(kLeadingValues) / sizeof(kLeadingValues[0]);
    for (u32 i = RandTableSize - 1; i > first; --i)
    {
        const u32 j = first + (Next(state) >> 8) % (i - first + 1);
        const f32 t = table[i];
        table[i] = table[j];
        table[j] = t;
    }
    return table;
}

} // namespace

constinit const std::array<f32, RandTableSize> Rand01Table = BuildTable();
u32 RandTablePos = 0;

f32 RandFloat()
{
    const f32 value = Rand01Table[RandTablePos & RandTableMask];
    ++RandTablePos;
    return value;
}
