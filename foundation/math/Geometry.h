// Geometric helpers over the vector types: direction angles and ray-triangle hits.
#pragma once

#include "foundation/math/Vector.h"

// The direction angle of (x, y) in [0, 2pi).
float Corrected_ATan(float y, float x);

// Moller-Trumbore test of the ray origin + t * d against triangle A, B, C. True
// when 0.00001 < t <= length, with hit_point = origin + d * t (w = 0); a ray
// parallel to the triangle's plane misses. d need not be unit length: t counts in
// multiples of d. The fifth point is not used. Only x, y and z take part.
[[nodiscard]] bool RayToTriangleIntersection(const cVector& A, const cVector& B, const cVector& C,
                                             const cVector& origin, const cVector& unused, const cVector& d,
                                             float length, cVector& hit_point);
