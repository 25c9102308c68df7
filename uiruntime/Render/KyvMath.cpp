/*
 * Does the matrix and colour-transform arithmetic for rendering and keeps a fixed-size stack of
 * clip transforms. Points are row vectors: translation sits in m[12] and m[13], and in a product
 * of a and b, b applies first. The stack is one block shared by the whole module. ClipStackInit
 * must succeed before a push gives an entry, and ClipStackNewFrame lets the next overflow be
 * reported again.
 */
#include "uiruntime/Render/KyvMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/core/FloatToInt.h"
#include "foundation/core/Trace.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Render/KyvMatrix.h"

const KyvMatrix gIdentityMatrix{};
// A scale of 255 in each channel is what the float conversion below writes for 1.0, and the zero
// adds nothing, so colours pass unchanged.
const KyvCXForm gIdentityCXForm{{0xFFFFFFFFu}, {0u}};

namespace KyvMath
{

const Mat44_t kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

namespace
{
// The aligned start inside the block. Freeing needs the unaligned address and the byte count, so
// those are kept as well.
ClipTransform_t* m_pStackBase = nullptr;
void* m_pAllocatedBase = nullptr;
u32 m_nAllocatedBytes = 0;
u16 m_nStackCapacity = 0;
// The index of the top entry, not the number of entries: it is 0 while the base entry alone
// exists.
u16 m_nStackCount = 0;
bool m_bReported = false;
} // namespace

void MakeUnit(ClipTransform_t& t)
{
    t.Pos44 = kIdentity;
    t.vColorMul4 = 0xFFFFFFFFu;
    t.vColorAdd4 = 0;
    t.padding0 = 0;
    t.padding1 = 0;
}

bool ClipStackInit(u16 capacity)
{
    // An earlier stack is dropped first, so even a call that fails leaves no old stack behind.
    ClipStackShutdown();
    if (capacity == 0)
        return false;
    m_nAllocatedBytes = static_cast<u32>(capacity) * sizeof(ClipTransform_t) + 16;
    m_pAllocatedBase = KyvNonGCAlloc(m_nAllocatedBytes);
    if (!m_pAllocatedBase)
        return false;
    const auto p = reinterpret_cast<std::uintptr_t>(m_pAllocatedBase);
    // Rounds up to a multiple of 16: 0x1008 becomes 0x1010. The shift is at most 15 bytes, which
    // the 16 spare bytes cover.
    m_pStackBase = reinterpret_cast<ClipTransform_t*>((p + 15) & ~std::uintptr_t{15});
    m_nStackCapacity = capacity;
    m_nStackCount = 0;
    m_bReported = false;
    // Entry 0 is the base: it is there before a push and is never popped, so the top is valid from
    // here on.
    MakeUnit(m_pStackBase[0]);
    return true;
}

void ClipStackShutdown()
{
    if (m_pAllocatedBase)
        KyvNonGCFree(m_pAllocatedBase, m_nAllocatedBytes);
    m_pAllocatedBase = nullptr;
    m_pStackBase = nullptr;
    m_nStackCapacity = 0;
    m_nStackCount = 0;
}

ClipTransform_t* ClipStackPush()
{
    // The base takes one place: with a capacity of 4, three pushes reach index 3 and the fourth is
    // refused.
    if (!m_pStackBase || m_nStackCount + 1 >= m_nStackCapacity)
    {
        if (!m_bReported)
        {
            m_bReported = true;
            Trace::Line(Trace::kUiRuntime, "the clip stack holds %u entries; a deeper push was refused",
                        static_cast<unsigned>(m_nStackCapacity));
        }
        // The count has not moved, so a caller that gets null must not pop for it.
        return nullptr;
    }
    // The entry keeps whatever an earlier use left in it; the caller fills it, or uses
    // ClipStackPushUnit.
    return &m_pStackBase[++m_nStackCount];
}

ClipTransform_t* ClipStackPushUnit()
{
    ClipTransform_t* t = ClipStackPush();
    if (t)
        MakeUnit(*t);
    return t;
}

void ClipStackPop()
{
    if (m_nStackCount > 0)
        --m_nStackCount;
}

ClipTransform_t* _ClipStackGetTop()
{
    return m_pStackBase ? &m_pStackBase[m_nStackCount] : nullptr;
}

ClipTransform_t* ClipStackMakeUnit()
{
    ClipTransform_t* t = _ClipStackGetTop();
    if (t)
        MakeUnit(*t);
    return t;
}

u16 ClipStackCount()
{
    return m_nStackCount;
}

u16 ClipStackCapacity()
{
    return m_nStackCapacity;
}

void ClipStackNewFrame()
{
    m_bReported = false;
}

void MatMakeIdentity(Mat44_t& m)
{
    m = kIdentity;
}

void MatConvert(Mat44_t& out, const KyvMatrix& in)
{
    out = kIdentity;
    // The 2D axes fill the first two rows and the translation the last, so x becomes a*x + c*y +
    // tx.
    out.m[0] = in.a;
    out.m[1] = in.b;
    out.m[4] = in.c;
    out.m[5] = in.d;
    out.m[12] = in.tx;
    out.m[13] = in.ty;
}

void MatConvert(KyvMatrix& out, const Mat44_t& in)
{
    out.a = in.m[0];
    out.b = in.m[1];
    out.c = in.m[4];
    out.d = in.m[5];
    out.tx = in.m[12];
    out.ty = in.m[13];
}

void MatMul3d(Mat44_t& dst, const Mat44_t& a, const Mat44_t& b)
{
    // dst = b x a (b first); the inputs are copied so dst may alias them.
    const Mat44_t x = b, y = a;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += x.m[4 * r + k] * y.m[4 * k + c];
            dst.m[4 * r + c] = s;
        }
}

void MatPreMul2d(Mat44_t& m, const KyvMatrix& p)
{
    // m := p x m: each row of p's plane part over m's first two rows; m's z
    // row stays, and the translation row adds m's.
    for (int c = 0; c < 4; ++c)
    {
        // Both rows are saved before being overwritten, as the translation needs the old values.
        // With m scaling by 2 and moving by 10, a p.tx of 3 gives 3*2 + 10 = 16.
        const float r0 = m.m[c], r1 = m.m[4 + c];
        m.m[c] = p.a * r0 + p.b * r1;
        m.m[4 + c] = p.c * r0 + p.d * r1;
        m.m[12 + c] = (p.tx * r0 + p.ty * r1) + m.m[12 + c];
    }
}

void MatMul2d(Mat44_t& dst, const Mat44_t& a, const Mat44_t& b)
{
    // Reading the inputs into locals lets dst be a or b. Just the six plane elements are written,
    // so the rest of dst must already hold sound values, such as the identity's.
    const float a0 = a.m[0], a1 = a.m[1], a4 = a.m[4], a5 = a.m[5], a12 = a.m[12], a13 = a.m[13];
    const float b0 = b.m[0], b1 = b.m[1], b4 = b.m[4], b5 = b.m[5], b12 = b.m[12], b13 = b.m[13];
    dst.m[0] = b0 * a0 + b1 * a4;
    dst.m[1] = b0 * a1 + b1 * a5;
    dst.m[4] = b4 * a0 + b5 * a4;
    dst.m[5] = b4 * a1 + b5 * a5;
    dst.m[12] = a12 + b12 * a0 + b13 * a4;
    dst.m[13] = a13 + b12 * a1 + b13 * a5;
}

void MatRotateYAxis(Mat44_t& m, float angle)
{
    // The angle is in radians. Four elements are overwritten, not multiplied in, so m should start
    // as the identity.
    const float c = std::cos(angle), s = std::sin(angle);
    m.m[0] = c;
    m.m[10] = c;
    m.m[8] = s;
    m.m[2] = -s;
}

void MatRotateXAxis(Mat44_t& m, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    m.m[5] = c;
    m.m[10] = c;
    m.m[6] = s;
    m.m[9] = -s;
}

} // namespace KyvMath

bool KyvMatrix::KyvMatrixInverse(const KyvMatrix* s)
{
    if (!s)
        return false;
    const float det = s->a * s->d - s->b * s->c;
    // A matrix that flattens the plane has no inverse; this one is then left as it was.
    if (det == 0.0f)
        return false;
    // The copy allows a matrix to be inverted into itself.
    const KyvMatrix src = *s;
    a = src.d / det;
    b = -src.b / det;
    c = -src.c / det;
    d = src.a / det;
    // The translation is carried back through the inverse axes. Scale 2 with tx 10 has det 4,
    // giving a = 0.5 and tx = -20 / 4 = -5, so 2x + 10 returns to x.
    tx = (src.c * src.ty - src.d * src.tx) / det;
    ty = (src.b * src.tx - src.a * src.ty) / det;
    return true;
}

void KyvMatrix::KyvMatrixCopy(const KyvMatrix* source)
{
    if (source)
        *this = *source;
}

void KyvCXForm::KyvCXFormCopy(const KyvCXForm* source)
{
    if (source)
        *this = *source;
}

void KyvCXForm::KyvFloatArrayCXFormCopy(const KyvFloatArrayCXForm& source)
{
    for (u32 c = 0; c < 4; ++c)
    {
        // Maps 1.0 to 255. Nothing is clamped here, so values outside 0 to 1 reach SetValue as
        // they are.
        scale.SetValue(c, FloatToS32(255.0f * source.scale[c]));
        translate.SetValue(c, FloatToS32(255.0f * source.translate[c]));
    }
}

void KyvCXForm::KyvUint32CXFormCopy(const KyvUint32CXForm& source)
{
    // The packed words are taken whole, with no scaling by channel.
    scale.mnVal = source.nScale;
    translate.mnVal = source.nBias;
}
