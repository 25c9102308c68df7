// cPlane: the plane normal . p + offset = 0.
#pragma once

#include "foundation/math/Vector.h"

class cPlane
{
public:
    cVector normal;
    float offset;

    // d * |d| with d = normal . p + offset: the signed squared distance for a unit
    // normal.
    float distance2(const cVector& p) const
    {
        const float d = normal % p + offset;
        return d * (d < 0.0f ? -d : d);
    }
};
