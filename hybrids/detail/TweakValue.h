// The value a live attribute change hands a plugin or object: a pointer to the
// attribute's bytes (a string attribute's value is the string itself).
#pragma once

#include <cstring>

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace HybridDetail
{

[[nodiscard]] inline u32 TweakWord(const void* value)
{
    u32 word = 0;
    std::memcpy(&word, value, sizeof(word));
    return word;
}

[[nodiscard]] inline f32 TweakFloat(const void* value)
{
    f32 f = 0.0f;
    std::memcpy(&f, value, sizeof(f));
    return f;
}

// The bytes may lie anywhere: a vector is copied out, never read in place.
[[nodiscard]] inline cVector TweakVector(const void* value)
{
    cVector v;
    std::memcpy(&v, value, sizeof(v));
    return v;
}

} // namespace HybridDetail
