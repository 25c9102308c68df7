/*
 * Builds rotations, multiplies and inverts matrices, and converts between axes and angles, with
 * all results laid out for row vectors. Three inverses trade generality for work: Invert4x3 relies
 * on perpendicular axes, while Invert4x4 expands full cofactors. Between cVector operands, * is
 * the cross product and % the dot product, so operand order decides the sign of a computed axis.
 */
#include "foundation/math/Matrix.h"

// A positive quarter turn takes y to -z; likewise BuildRotateY takes x to z and BuildRotateZ takes
// x to -y.
void cMatrix::BuildRotateX(float a)
{
    const float c = qcosf(a);
    const float s = qcosf(a - kMathHalfPi);
    xa.Set(1.0f, 0.0f, 0.0f, 0.0f);
    ya.Set(0.0f, c, -s, 0.0f);
    za.Set(0.0f, s, c, 0.0f);
    wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void cMatrix::BuildRotateY(float a)
{
    const float c = qcosf(a);
    const float s = qcosf(a - kMathHalfPi);
    xa.Set(c, 0.0f, s, 0.0f);
    ya.Set(0.0f, 1.0f, 0.0f, 0.0f);
    za.Set(-s, 0.0f, c, 0.0f);
    wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void cMatrix::BuildRotateZ(float a)
{
    const float c = qcosf(a);
    const float s = qcosf(a - kMathHalfPi);
    xa.Set(c, -s, 0.0f, 0.0f);
    ya.Set(s, c, 0.0f, 0.0f);
    za.Set(0.0f, 0.0f, 1.0f, 0.0f);
    wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void cMatrix::BuildRotate(const cVector& angles)
{
    const float cx = qcosf(angles.x), sx = qcosf(angles.x - kMathHalfPi);
    const float cy = qcosf(angles.y), sy = qcosf(angles.y - kMathHalfPi);
    const float cz = qcosf(angles.z), sz = qcosf(angles.z - kMathHalfPi);
    // The expanded product X * Y * Z of the three single-axis matrices, so the turn about x acts
    // first.
    xa.Set(cy * cz, -cy * sz, sy, 0.0f);
    ya.Set(sx * sy * cz + cx * sz, cx * cz - sx * sy * sz, -sx * cy, 0.0f);
    za.Set(sx * sz - cx * sy * cz, sx * cz + cx * sy * sz, cx * cy, 0.0f);
    wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void cMatrix::Mul(const cMatrix& a, const cMatrix& b)
{
    // Built in a local because writing rows straight into this would spoil a or b when either is
    // the same matrix.
    cMatrix r;
    for (int i = 0; i < 4; ++i)
    {
        const cVector& row = a[i];
        cVector& out = r[i];
        for (int j = 0; j < 4; ++j)
            out[j] = row.x * b.xa[j] + row.y * b.ya[j] + row.z * b.za[j] + row.w * b.wa[j];
    }
    *this = r;
}

cMatrix cMatrix::Invert3x3() const
{
    const cVector r0 = ya * za;
    const cVector r1 = za * xa;
    const cVector r2 = xa * ya;
    // The triple product is the determinant. Scaling x by 2 gives r0 = (1, 0, 0) and det 2, so
    // xa.x becomes 0.5.
    const float inv = 1.0f / (xa % r0);
    cMatrix r;
    r.xa.Set(r0.x * inv, r0.y * inv, r0.z * inv, xa.w);
    r.ya.Set(r1.x * inv, r1.y * inv, r1.z * inv, ya.w);
    r.za.Set(r2.x * inv, r2.y * inv, r2.z * inv, za.w);
    r.wa = wa;
    return r;
}

cMatrix cMatrix::Invert4x3() const
{
    float k2[3];
    for (int i = 0; i < 3; ++i)
    {
        const cVector& row = (*this)[i];
        const float s = qsqrtf(row % row);
        const float k = s > 0.0f ? 1.0f / s : 0.0f;
        // Transposing leaves each axis at its old length, so dividing by the length squared yields
        // the reciprocal: (2, 0, 0) has k2 = 0.25 and gives 0.5. A zero axis takes factor 0
        // instead of infinity.
        k2[i] = k * k;
    }
    cMatrix r;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            r[i][j] = (*this)[j][i] * k2[j];
        r[i][3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j)
    {
        const cVector& row = (*this)[j];
        // With x axis (2, 0, 0) and wa.x = 4 this is -(4 * 2) * 0.25 = -2, which takes the image 6
        // of x = 1 back to 1.
        r.wa[j] = -(wa.x * row.x + wa.y * row.y + wa.z * row.z) * k2[j];
    }
    r.wa.w = 1.0f;
    return r;
}

namespace
{

float Det3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

} // namespace

cMatrix cMatrix::Invert4x4() const
{
    float m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = (*this)[r][c];

    float cof[4][4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The nine elements left after dropping row r and column c, in row order as Det3
            // expects.
            float s[9];
            int n = 0;
            for (int rr = 0; rr < 4; ++rr)
            {
                if (rr == r)
                    continue;
                for (int cc = 0; cc < 4; ++cc)
                    if (cc != c)
                        s[n++] = m[rr][cc];
            }
            const float minor = Det3(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
            cof[r][c] = ((r + c) & 1) ? -minor : minor;
        }
    }

    const float det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2] + m[0][3] * cof[0][3];
    cMatrix out;
    // Only an exact zero counts as singular; a tiny determinant still divides.
    if (det == 0.0f)
    {
        out.BuildZero();
        return out;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = cof[j][i] / det;
    return out;
}

// za must be unit length before its share is taken out of ya. The old xa is discarded and rebuilt
// as y x z, so the result is right-handed even if the input was mirrored.
void cMatrix::Normalise()
{
    za = za * za.RecipLength();
    ya = ya - za * (ya % za);
    ya = ya * ya.RecipLength();
    xa = ya * za;
}

// The angles have the opposite sign to those BuildRotate takes: a matrix built from x = 0.3 alone
// gives out.x of about -0.3.
void EulerFromMatrix(const cMatrix& m, cVector& out)
{
    const float cy = qsqrtf(m.xa.x * m.xa.x + m.xa.y * m.xa.y);
    if (cy > 0.001f)
    {
        out.x = qfatan2(m.ya.z, m.za.z);
        out.y = qfatan2(-m.xa.z, cy);
        out.z = qfatan2(m.xa.y, m.xa.x);
    }
    else
    {
        // With the x axis along z, the x and z turns share one axis, so z is fixed at 0 and x
        // carries the whole turn.
        out.x = qfatan2(-m.za.y, m.ya.y);
        out.y = qfatan2(-m.xa.z, cy);
        out.z = 0.0f;
    }
}

void LookAt(const cVector& eye, const cVector& target, const cVector& up, cMatrix& out)
{
    cVector z = target - eye;
    z = z * z.RecipLength();
    cVector x = up * z;
    x = x * x.RecipLength();
    // Needs no scaling, as z and x are already perpendicular unit vectors.
    const cVector y = z * x;
    out.xa = x;
    out.ya = y;
    out.za = z;
    out.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
}
