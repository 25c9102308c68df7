// The input package's own three-float vector.
#pragma once

#include <cmath>

#include "platform/os/OSTypes.h"

namespace Jx::Input
{

// Holds three floats by value and does component-wise arithmetic on them; the compound operators
// change the vector in place, and the binary ones return a new vector.
struct cVector
{
    // Zero by default, which WeightedRunningAvg::Sum relies on: its two partial sums start as T()
    // and only ever add to it.
    f32 mValues[3] = {0.0f, 0.0f, 0.0f};

    cVector() = default;
    cVector(f32 x, f32 y, f32 z) : mValues{x, y, z} {}
    void Set(f32 x, f32 y, f32 z)
    {
        mValues[0] = x;
        mValues[1] = y;
        mValues[2] = z;
    }
    void Zero() { Set(0.0f, 0.0f, 0.0f); }
    f32 x() const { return mValues[0]; }
    f32 y() const { return mValues[1]; }
    f32 z() const { return mValues[2]; }
    cVector& operator+=(const cVector& v)
    {
        for (u32 i = 0; i < 3; ++i)
            mValues[i] += v.mValues[i];
        return *this;
    }
    cVector& operator-=(const cVector& v)
    {
        for (u32 i = 0; i < 3; ++i)
            mValues[i] -= v.mValues[i];
        return *this;
    }
    // The temporary copy takes the +=, so neither operand changes.
    cVector operator+(const cVector& v) const { return cVector(*this) += v; }
    cVector operator-(const cVector& v) const { return cVector(*this) -= v; }
    cVector operator*(f32 s) const { return cVector(mValues[0] * s, mValues[1] * s, mValues[2] * s); }
    // Component by component.
    cVector operator/(const cVector& v) const
    {
        return cVector(mValues[0] / v.mValues[0], mValues[1] / v.mValues[1], mValues[2] / v.mValues[2]);
    }
    f32 Length() const
    {
        // Root of the summed squares, so (3, 4, 0) gives 5; PadIntention::Update passes z as 0 to
        // measure movement without depth.
        return std::sqrt(mValues[0] * mValues[0] + mValues[1] * mValues[1] + mValues[2] * mValues[2]);
    }
};

} // namespace Jx::Input
