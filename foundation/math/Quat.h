// cQuat: rotation quaternion, vector part x, y, z and scalar part w.
//
// Same memory layout as cVector. The rotation members expect a unit quaternion;
// ToMatrix writes the row-vector layout of cMatrix. A default-constructed
// quaternion is uninitialised.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"

class alignas(16) cQuat
{
public:
    float x, y, z, w;

    cQuat() = default;
    constexpr cQuat(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    constexpr cQuat(const cQuat&) = default;
    constexpr cQuat& operator=(const cQuat&) = default;

    void Set(float fx, float fy, float fz, float fw) { x = fx, y = fy, z = fz, w = fw; }
    void BuildIdentity() { Set(0.0f, 0.0f, 0.0f, 1.0f); }

    cQuat operator+(const cQuat& q) const { return cQuat(x + q.x, y + q.y, z + q.z, w + q.w); }
    cQuat operator*(float f) const { return cQuat(x * f, y * f, z * f, w * f); }
    float Dot(const cQuat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    float SquaredLength() const { return Dot(*this); }

    // Scales to unit length; a zero quaternion stays zero.
    void Normalise()
    {
        const float l = qsqrtf(SquaredLength());
        const float k = l == 0.0f ? 0.0f : 1.0f / l;
        x *= k, y *= k, z *= k, w *= k;
    }

    // this = the Hamilton product a * b; a or b may be this quaternion.
    void Mul(const cQuat& a, const cQuat& b)
    {
        const float rx = a.x * b.w + a.y * b.z - a.z * b.y + b.x * a.w;
        const float ry = a.y * b.w + a.z * b.x - a.x * b.z + b.y * a.w;
        const float rz = a.z * b.w + a.x * b.y - b.x * a.y + b.z * a.w;
        const float rw = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
        Set(rx, ry, rz, rw);
    }

    void ToMatrix(cMatrix& m) const;
    // From the rotation part of m (largest of the four diagonal sums first).
    void FromMatrix(const cMatrix& m);
    // Rotation by angle about axis (need not be unit length).
    void Build(const cVector& axis, float angle);
    // v rotated by this quaternion; the result's w is 0.
    cVector Apply(const cVector& v) const;
    // this = spherical interpolation from a to b by t, the shorter way round; not
    // renormalised. Nearly equal quaternions are blended linearly.
    void Slerp(const cQuat& a, const cQuat& b, float t);
};

static_assert(sizeof(cQuat) == 16);
