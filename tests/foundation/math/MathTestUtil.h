// Comparison helpers for the maths tests.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"

// Pass withW as false when the two sides follow different rules for w; the failure text shows w
// all the same.
inline ::testing::AssertionResult VecNear(const cVector& a, const cVector& b, float tol, bool withW = true)
{
    const int n = withW ? 4 : 3;
    for (int i = 0; i < n; ++i)
    {
        // The negated <= makes a NaN in either vector fail.
        if (!(std::fabs(a[i] - b[i]) <= tol))
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
                   << b.y << ", " << b.z << ", " << b.w << ") differ in component " << i;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatNear(const cMatrix& a, const cMatrix& b, float tol)
{
    for (int r = 0; r < 4; ++r)
    {
        ::testing::AssertionResult row = VecNear(a[r], b[r], tol);
        // The failed row's message is extended with the row number, so the first differing row is
        // the one reported.
        if (!row)
            return row << " in row " << r;
    }
    return ::testing::AssertionSuccess();
}

inline cMatrix IdentityMatrix()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}
