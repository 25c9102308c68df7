// cMatrix: 4x4 single-precision matrix of four row vectors.
//
// Rows xa, ya, za are the x, y and z axes, wa the translation; element [r][c] is
// component c of row r. Vectors are row vectors multiplied on the left: a point p
// maps to p.x*xa + p.y*ya + p.z*za + wa. Mul(a, b) is the product a*b, so
// transforming by it is transforming by a, then by b. A default-constructed matrix
// is uninitialised. The inverses do not check their input except where noted.
#pragma once

#include <cassert>

#include "foundation/math/FastMath.h"
#include "foundation/math/Vector.h"

class cMatrix
{
public:
    cVector xa, ya, za, wa;

    cMatrix() = default;
    constexpr cMatrix(const cVector& x, const cVector& y, const cVector& z, const cVector& w)
        : xa(x), ya(y), za(z), wa(w)
    {
    }
    constexpr cMatrix(const cMatrix&) = default;
    constexpr cMatrix& operator=(const cMatrix&) = default;

    cVector& operator[](int r)
    {
        assert(r >= 0 && r < 4);
        return this->*kRows[r];
    }
    const cVector& operator[](int r) const
    {
        assert(r >= 0 && r < 4);
        return this->*kRows[r];
    }

    void SetAxisX(float x, float y, float z, float w) { xa.Set(x, y, z, w); }
    void SetAxisY(float x, float y, float z, float w) { ya.Set(x, y, z, w); }
    void SetAxisZ(float x, float y, float z, float w) { za.Set(x, y, z, w); }
    void SetAxisW(float x, float y, float z, float w) { wa.Set(x, y, z, w); }
    void SetTrans(const cVector& v) { wa.Set(v.x, v.y, v.z, 1.0f); }
    void SetTrans(float x, float y, float z) { wa.Set(x, y, z, 1.0f); }

    void BuildZero() { xa.Zero(), ya.Zero(), za.Zero(), wa.Zero(); }
    void BuildIdentity()
    {
        xa = VectorXAxis;
        ya = VectorYAxis;
        za = VectorZAxis;
        wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void BuildTranslation(const cVector& v)
    {
        BuildIdentity();
        SetTrans(v);
    }
    void BuildScale(const cVector& v)
    {
        BuildZero();
        xa.x = v.x, ya.y = v.y, za.z = v.z, wa.w = 1.0f;
    }
    void BuildScale(float f)
    {
        BuildZero();
        xa.x = ya.y = za.z = f;
        wa.w = 1.0f;
    }
    // Rotations from the qcosf cosine and sine (qcosf(a - pi/2)) of the angle.
    void BuildRotateX(float a);
    void BuildRotateY(float a);
    void BuildRotateZ(float a);
    // From Euler angles x, y, z.
    void BuildRotate(const cVector& angles);

    // this = a * b; a or b may be this matrix.
    void Mul(const cMatrix& a, const cMatrix& b);
    cMatrix operator*(const cMatrix& m) const
    {
        cMatrix r;
        r.Mul(*this, m);
        return r;
    }

    // A copy with the upper 3x3 transposed; the rest as it was.
    cMatrix Transpose3x3() const
    {
        cMatrix r(*this);
        r.xa.y = ya.x, r.xa.z = za.x;
        r.ya.x = xa.y, r.ya.z = za.y;
        r.za.x = xa.z, r.za.y = ya.z;
        return r;
    }

    // out = v.x*xa + v.y*ya + v.z*za + wa, w = 0. out may be v.
    void Apply(const cVector& v, cVector& out) const { out = Apply(v); }
    cVector Apply(const cVector& v) const
    {
        return cVector(v.x * xa.x + v.y * ya.x + v.z * za.x + wa.x,
                       v.x * xa.y + v.y * ya.y + v.z * za.y + wa.y,
                       v.x * xa.z + v.y * ya.z + v.z * za.z + wa.z);
    }
    // A direction: v.x*xa + v.y*ya + v.z*za, w = 0 (no translation).
    cVector Apply3x3(const cVector& v) const
    {
        return cVector(v.x * xa.x + v.y * ya.x + v.z * za.x, v.x * xa.y + v.y * ya.y + v.z * za.y,
                       v.x * xa.z + v.y * ya.z + v.z * za.z);
    }
    // The inverse of a rigid transform: (v - wa) dotted with each axis, w = 0.
    void ApplyInv(const cVector& v, cVector& out) const
    {
        const cVector d = v - wa;
        out.Set(d % xa, d % ya, d % za);
    }
    // All four components, w included.
    void Apply44(const cVector& v, cVector& out) const
    {
        out = cVector(v.x * xa.x + v.y * ya.x + v.z * za.x + v.w * wa.x,
                      v.x * xa.y + v.y * ya.y + v.z * za.y + v.w * wa.y,
                      v.x * xa.z + v.y * ya.z + v.z * za.z + v.w * wa.z,
                      v.x * xa.w + v.y * ya.w + v.z * za.w + v.w * wa.w);
    }
    // Projection: h = v.x*xa + v.y*ya + v.z*za + wa; (h.xyz / h.w, h.w).
    void ApplyPers(const cVector& v, cVector& out) const
    {
        cVector h;
        Apply44(cVector(v.x, v.y, v.z, 1.0f), h);
        out.Set(h.x / h.w, h.y / h.w, h.z / h.w, h.w);
    }
    cVector ApplyPers(const cVector& v) const
    {
        cVector out;
        ApplyPers(v, out);
        return out;
    }

    // Rows (ya x za, za x xa, xa x ya) / det: the inverse transposed, the inverse
    // itself for a rotation. Fourth components and translation row are kept; a zero
    // determinant is not checked.
    cMatrix Invert3x3() const;
    // Inverse of an affine matrix whose axes are perpendicular (scaled or not); a
    // zero axis gives a zero row.
    cMatrix Invert4x3() const;
    // General inverse; a singular matrix gives the zero matrix.
    cMatrix Invert4x4() const;
    // Gram-Schmidt on the axes, z first; the translation row is kept.
    void Normalise();
    // Whether every component of every row is a finite number.
    bool IsFinite() const { return xa.IsFinite() && ya.IsFinite() && za.IsFinite() && wa.IsFinite(); }

private:
    static constexpr cVector cMatrix::*kRows[4] = {&cMatrix::xa, &cMatrix::ya, &cMatrix::za, &cMatrix::wa};
};

static_assert(sizeof(cMatrix) == 64);

// Euler angles (x, y, z) of a rotation matrix; out.w is left as it was.
void EulerFromMatrix(const cMatrix& m, cVector& out);

// An orientation looking from eye at target: z = the view direction, x = up x z,
// y = z x x, translation zero. An up parallel to the view gives a zero x axis.
void LookAt(const cVector& eye, const cVector& target, const cVector& up, cMatrix& out);
