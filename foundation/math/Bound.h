// cBound: axis-aligned box of a minimum and a maximum corner.
//
// A bound is valid when max >= min on x, y and z; an invalid bound (for example
// one reset to min > max before growing it point by point) has zero size and
// centre. Only x, y and z take part in the tests.
#pragma once

#include "foundation/math/Vector.h"

class cBound
{
public:
    cVector min;
    cVector max;

    // Grows the box to include a point.
    void update(const cVector& v)
    {
        min.Min(min, v);
        max.Max(max, v);
    }
    // Grows the box to include another box's corners.
    void update(const cBound& b)
    {
        update(b.min);
        update(b.max);
    }

    cVector size() const { return IsValid() ? max - min : VectorZero; }
    cVector center() const { return IsValid() ? (min + max) * 0.5f : VectorZero; }

    // Edges included.
    bool contains(const cVector& v) const
    {
        return v.x >= min.x && v.x <= max.x && v.y >= min.y && v.y <= max.y && v.z >= min.z && v.z <= max.z;
    }
    bool overlaps(const cBound& b) const
    {
        return b.max.x >= min.x && b.min.x <= max.x && b.max.y >= min.y && b.min.y <= max.y &&
               b.max.z >= min.z && b.min.z <= max.z;
    }
    bool overlaps_xz(const cBound& b) const
    {
        return b.max.x >= min.x && b.min.x <= max.x && b.max.z >= min.z && b.min.z <= max.z;
    }

    // Non-null when the bound is valid.
    operator void*() const { return IsValid() ? const_cast<cBound*>(this) : nullptr; }

private:
    bool IsValid() const { return max.x >= min.x && max.y >= min.y && max.z >= min.z; }
};
