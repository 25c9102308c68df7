/*
 * Reads big-endian animation files into keyed curves, finds them by name hash and evaluates them
 * into values and matrices. AnimFile::Read checks and copies an image, AnimAssetHandler registers
 * its client under the hash of the trimmed file name, and SimpleAnimPlayer looks six curves up in
 * such a client and composes a transform from them. A curve keeps the cubic of the segment it used
 * last, so evaluation writes to the curve, and two threads must not evaluate the same one at once.
 * The handler's table and file list are static state without a lock.
 */
#include "hybrids/AnimCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/memory/String.h"
#include "hybrids/detail/RefusedAsset.h"
#include "streaming/PloskFileIdentifier.h"

namespace
{

bool Finite(f32 v)
{
    return std::isfinite(v);
}

// The slope of a tangent, with the steep stand-in of a zero time difference.
f32 Slope(f32 dy, f32 dx)
{
    return dx == 0.0f ? 5729578.0f : dy / dx;
}

// The single-precision machine tolerance: the smallest power of two that
// still changes 1 when added to it.
constexpr f32 kMachineTolerance = 1.1920929e-07f;

// The polynomial of degree deg (coefficients constant first) at x.
f32 Horner(const f32* poly, s32 deg, f32 x)
{
    f32 value = poly[deg];
    for (s32 i = deg - 1; i >= 0; --i)
        value = value * x + poly[i];
    return value;
}

// The Bezier cubic of control values a, b, c, d in powers of its parameter,
// constant first.
void BezierToPower(f32 a, f32 b, f32 c, f32 d, f32 out[4])
{
    out[0] = a;
    out[1] = 3.0f * (b - a);
    out[2] = 3.0f * (c - 2.0f * b + a);
    out[3] = d - 3.0f * c + 3.0f * b - a;
}

// Inner control times s1 and s2 of a segment (fractions of its time range)
// brought inside the region where the time cubic keeps rising.
void KeepTimeRising(f32& s1, f32& s2)
{
    constexpr f32 tol = kMachineTolerance;
    f32 t2 = 1.0f - s2;
    if (s1 < 0.0f)
        s1 = 0.0f;
    if (t2 < 0.0f)
        t2 = 0.0f;
    // With s1 and t2 as the controls' distances from their ends, the expression is positive where
    // the time cubic would fall somewhere between the ends; with neither distance above 1 that
    // cannot happen.
    if ((s1 > 1.0f || t2 > 1.0f) && 1.0f + s1 * (s1 - 2.0f + t2) + t2 * (t2 - 2.0f) + tol > 0.0f)
    {
        if (s1 + tol < 1.3333334f)
        {
            // Keeps s1 and moves t2 between the two roots of the boundary for that s1. With s1 =
            // 1.2 and t2 = 0.9, c is -0.8, r is 0.693 and the upper root 0.746, so s2 ends near
            // 0.254.
            const f32 c = s1 - 2.0f;
            const f32 r = std::sqrt(std::fmax(c * c - 4.0f * (s1 - 1.0f) * (s1 - 1.0f), 0.0f));
            if (t2 + tol > (r - c) * 0.5f)
                t2 = (r - c) * 0.5f - tol;
            else if (t2 < (-c - r) * 0.5f + tol)
                t2 = (-c - r) * 0.5f + tol;
        }
        else
        {
            // No t2 works for s1 beyond 4/3, so both take the boundary's extreme point.
            s1 = 1.3333334f - tol;
            t2 = 0.33333334f - tol;
        }
    }
    s2 = 1.0f - t2;
}

// A root of the polynomial between a and b, whose values there differ in
// sign (Brent's method), to within tol.
f32 ZeroIn(const f32* poly, s32 deg, f32 a, f32 b, f32 tol)
{
    f32 fa = Horner(poly, deg, a), fb = Horner(poly, deg, b);
    if (std::fabs(fa) < kMachineTolerance)
        return a;
    if (std::fabs(fb) < kMachineTolerance)
        return b;
    // c starts equal to b, so the first pass meets the same-sign test and moves c to a, the other
    // end of the bracket.
    f32 c = b, fc = fb, d = b - a, e = d;
    // Brent's method halves the bracket at least every few steps; the bound
    // only stops a bracket a float cannot narrow.
    for (u32 step = 0; step < 200; ++step)
    {
        if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f))
        {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        // b stays the better estimate: when c is closer to zero the two change places and a
        // becomes the old b.
        if (std::fabs(fc) < std::fabs(fb))
        {
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        const f32 tol1 = 2.0f * kMachineTolerance * std::fabs(b) + 0.5f * tol;
        const f32 xm = 0.5f * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0f)
            return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb))
        {
            const f32 s = fb / fa;
            f32 p, q;
            if (a == c)
            {
                p = 2.0f * xm * s;
                q = 1.0f - s;
            }
            else
            {
                const f32 qa = fa / fc, r = fb / fc;
                p = s * (2.0f * xm * qa * (qa - r) - (b - a) * (r - 1.0f));
                q = (qa - 1.0f) * (r - 1.0f) * (s - 1.0f);
            }
            if (p > 0.0f)
                q = -q;
            p = std::fabs(p);
            // The step p / q is taken if it stays within three quarters of the way to c and under
            // half the step before last.
            if (2.0f * p < std::fmin(3.0f * xm * q - std::fabs(tol1 * q), std::fabs(e * q)))
            {
                e = d;
                d = p / q;
            }
            else
            {
                d = xm;
                e = d;
            }
        }
        else
        {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves at least tol1 towards c, so b cannot stand still on a tiny step.
        b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
        fb = Horner(poly, deg, b);
    }
    return b;
}

// The roots of the polynomial of degree deg (at most 3; coefficients constant
// first) between a and b, each end counted when closed, in rising order;
// their count, or -1 for a polynomial that is zero to the tolerance.
s32 PolyZeroes(const f32* given, s32 deg, f32 a, bool aClosed, f32 b, bool bClosed, f32* roots)
{
    f32 f = 0.0f;
    for (s32 i = 0; i <= deg; ++i)
        f += std::fabs(given[i]);
    const f32 tol = (std::fabs(a) + std::fabs(b)) * static_cast<f32>(deg + 1) * kMachineTolerance;
    // The negated test also answers -1 for a NaN sum.
    if (!(f > tol))
        return -1;
    f32 p[4];
    for (s32 i = 0; i <= deg; ++i)
        p[i] = given[i] / f;
    // Vanishing top terms lower the degree, so a near-straight cubic is solved as a line and the
    // division below does not meet a leading coefficient near zero.
    while (deg > 0 && std::fabs(p[deg]) < tol)
        --deg;
    if (deg == 0)
        return 0;
    if (deg == 1)
    {
        f32 root = -p[0] / p[1];
        const bool leftOk = aClosed ? a < root + tol : a < root - tol;
        const bool rightOk = bClosed ? b > root - tol : b > root + tol;
        if (!leftOk || !rightOk)
            return 0;
        if (aClosed && root < a)
            root = a;
        else if (bClosed && root > b)
            root = b;
        roots[0] = root;
        return 1;
    }
    // The roots between the derivative's roots, which split [a, b] into
    // intervals on which the polynomial is monotonic.
    f32 derivative[4];
    for (s32 i = 1; i <= deg; ++i)
        derivative[i - 1] = static_cast<f32>(i) * p[i];
    f32 turns[4];
    const s32 turnCount = PolyZeroes(derivative, deg - 1, a, false, b, false, turns);
    if (turnCount < 0)
        return 0;
    s32 count = 0;
    bool skip = false;
    f32 e = a, pe = 0.0f;
    for (s32 i = 0; i <= turnCount; ++i)
    {
        // Bounds the count so that the writes below stay within four root slots.
        if (count > deg)
            return count;
        f32 s, ps;
        if (i == 0)
        {
            s = a;
            ps = Horner(p, deg, s);
            if (std::fabs(ps) <= tol && aClosed)
                roots[count++] = a;
        }
        else
        {
            s = e;
            ps = pe;
        }
        const bool last = i == turnCount;
        e = last ? b : turns[i];
        pe = Horner(p, deg, e);
        if (last)
            skip = false;
        // A turning point that is itself a root also starts the next interval, which is passed
        // over so the root is not counted twice; e and pe have already moved on. The last interval
        // is still examined, for a root at b.
        if (skip)
        {
            skip = false;
            continue;
        }
        if (std::fabs(pe) < tol)
        {
            if (!last || bClosed)
            {
                roots[count++] = e;
                skip = true;
            }
        }
        else if ((ps < 0.0f && pe > 0.0f) || (ps > 0.0f && pe < 0.0f))
        {
            roots[count++] = ZeroIn(p, deg, s, e, 0.0f);
            // Two roots closer than the tolerance are taken as one found twice and become their
            // mean.
            if (count > 1 && roots[count - 2] >= roots[count - 1] - tol)
            {
                roots[count - 2] = (roots[count - 2] + roots[count - 1]) * 0.5f;
                --count;
            }
        }
    }
    return count;
}

// One slot of the name table; a null client marks it free, and the client is not owned.
struct AnimEntry
{
    u32 hash = 0;
    AnimAssetClient* client = nullptr;
};
AnimEntry s_Anims[AnimAssetHandler::kMaxAnims];

// The files the handler read, with the data each was read from.
struct LoadedFile
{
    const void* data = nullptr;
    // Held by pointer so the AnimFile, whose client the table points to, keeps its address when
    // the vector grows.
    std::unique_ptr<AnimFile> file;
};
std::vector<LoadedFile> s_Files;

void ReportRefused(const cPloskFileIdentifier* file, const char* reason)
{
    HybridDetail::ReportRefusedAsset(file != nullptr ? file->GetpShortFileName() : nullptr, file, "animation",
                                     reason, "not loaded");
}

} // namespace

// Equal key times pass, falling ones do not, as the search in EvaluateInside needs sorted keys.
// Non-finite numbers are refused too: a NaN key time would fail both comparisons there and pass
// for an exact hit. A curve without keys is usable and evaluates to 0.
bool animCurve::IsUsable() const
{
    if (numKeys < 0 || (numKeys > 0 && keyList == nullptr))
        return false;
    for (s32 i = 0; i < numKeys; ++i)
    {
        const animKey& k = keyList[i];
        if (!Finite(k.time) || !Finite(k.value) || !Finite(k.inTanX) || !Finite(k.inTanY) ||
            !Finite(k.outTanX) || !Finite(k.outTanY))
            return false;
        if (i > 0 && k.time < keyList[i - 1].time)
            return false;
    }
    return true;
}

// Times outside the keys go to the infinity rules; the end keys' own times do not. A NaN time
// fails both range tests and falls through to EvaluateInside.
f32 animCurve::Evaluate(f32 time)
{
    if (numKeys <= 0 || keyList == nullptr)
        return 0.0f;
    const animKey& first = keyList[0];
    const animKey& last = keyList[numKeys - 1];
    if (time < first.time)
        return preInfinity == kAnimInfinityConstant ? first.value : EvaluateInfinity(time, true);
    if (time > last.time)
        return postInfinity == kAnimInfinityConstant ? last.value : EvaluateInfinity(time, false);
    return EvaluateInside(time);
}

// Needs at least one key. Finds the segment around time, rebuilds the cached cubic when that
// segment is not the one held, and evaluates it.
f32 animCurve::EvaluateInside(f32 time)
{
    if (isStatic != 0)
        return keyList[0].value;
    // Inside the segment held: no search.
    if (lastInterval >= 0 && lastInterval + 1 < numKeys && time > keyList[lastInterval].time &&
        time < keyList[lastInterval + 1].time)
        return EvaluateSegment(time);
    // The first key later than time (an exact hit answers its value).
    s32 low = 0;
    // With key times 0, 10, 20, 30 and time 12 the search probes 10, then 20, and ends with low =
    // 2, so the segment runs from key 1 to key 2.
    s32 high = numKeys - 1;
    while (low <= high)
    {
        const s32 mid = (low + high) / 2;
        if (time < keyList[mid].time)
            high = mid - 1;
        else if (time > keyList[mid].time)
            low = mid + 1;
        else
            return keyList[mid].value;
    }
    if (low == 0 || low >= numKeys)
        return keyList[low == 0 ? 0 : numKeys - 1].value;
    const s32 end = low;
    // The cubic is built on a change of segment, so keys edited while a segment is held do not
    // reach it until another segment has been entered.
    if (end - 1 != lastInterval)
    {
        lastInterval = end - 1;
        const animKey& a = keyList[end - 1];
        const animKey& b = keyList[end];
        isStep = (a.outTanX == 0.0f && a.outTanY == 0.0f) ? 1 : 0;
        if (isStep == 0)
        {
            constexpr f32 kThird = 0.33333334f;
            const f32 x0 = a.time, y0 = a.value;
            // Control points lie a third of the tangent from their key: a key at (0, 0) with out
            // tangent (3, 6) gets (1, 2).
            const f32 x1 = x0 + a.outTanX * kThird, y1 = y0 + a.outTanY * kThird;
            const f32 x3 = b.time, y3 = b.value;
            const f32 x2 = x3 - b.inTanX * kThird, y2 = y3 - b.inTanY * kThird;
            if (isWeighted != 0)
                BuildWeighted(x0, y0, x1, y1, x2, y2, x3, y3);
            else
                BuildHermite(x0, y0, x1, y1, x2, y2, x3, y3);
            // A cubic a float cannot hold (keys too close together for their
            // rise, or a tangent too steep) holds its start value, as a step.
            for (u32 i = 0; i < 4; ++i)
                if (!Finite(fCoeff[i]) || !Finite(fPolyY[i]))
                    isStep = 1;
        }
    }
    return EvaluateSegment(time);
}

f32 animCurve::EvaluateSegment(f32 time) const
{
    if (isStep != 0)
        return keyList[lastInterval].value;
    if (isWeighted == 0)
    {
        // fCoeff runs from the cube down to the constant here, while the weighted form stores the
        // constant first.
        const f32 s = time - fX1;
        return ((fCoeff[0] * s + fCoeff[1]) * s + fCoeff[2]) * s + fCoeff[3];
    }
    f32 u = time == fX1 ? 0.0f : time == fX4 ? 1.0f : (time - fX1) / (fX4 - fX1);
    if (isLinear == 0)
    {
        // The curve parameter whose time is the time: the root on [0, 1] of
        // the time cubic less the time's fraction; none or several read as 0.
        const f32 poly[4] = {fCoeff[0] - u, fCoeff[1], fCoeff[2], fCoeff[3]};
        f32 roots[4];
        u = PolyZeroes(poly, 3, 0.0f, true, 1.0f, true, roots) == 1 ? roots[0] : 0.0f;
    }
    return Horner(fPolyY, 3, u);
}

void animCurve::BuildHermite(f32 x0, f32 y0, f32 x1, f32 y1, f32 x2, f32 y2, f32 x3, f32 y3)
{
    const f32 m1 = Slope(y1 - y0, x1 - x0);
    const f32 m2 = Slope(y3 - y2, x3 - x2);
    const f32 dx = x3 - x0, dy = y3 - y0;
    const f32 d1 = dx * m1, d2 = dx * m2;
    const f32 l = 1.0f / (dx * dx);
    fX1 = x0;
    // Fits value and slope at both ends. Keys (0, 0) and (2, 4) with flat tangents give -1, 3, 0,
    // 0, and halfway, at s = 1, the value is 2.
    fCoeff[0] = (d1 + d2 - 2.0f * dy) * l / dx;
    fCoeff[1] = (3.0f * dy - 2.0f * d1 - d2) * l;
    fCoeff[2] = m1;
    fCoeff[3] = y0;
}

void animCurve::BuildWeighted(f32 x0, f32 y0, f32 x1, f32 y1, f32 x2, f32 y2, f32 x3, f32 y3)
{
    const f32 rangeX = x3 - x0;
    if (rangeX == 0.0f)
        return;
    const f32 s1Given = (x1 - x0) / rangeX, s2Given = (x2 - x0) / rangeX;
    // With the controls at the thirds, time and curve parameter are the same, which spares
    // EvaluateSegment the root search.
    isLinear = (s1Given == 0.33333334f && s2Given == 0.6666667f) ? 1 : 0;
    // The inner control times kept between the ends, so the time rises
    // through the segment.
    f32 s1 = s1Given < 0.0f ? 0.0f : s1Given;
    f32 s2 = s2Given > 1.0f ? 1.0f : s2Given;
    if (s1 > 1.0f || s2 < -1.0f)
        KeepTimeRising(s1, s2);
    // Moving a control in time scales its value offset alike, which keeps the tangent's slope; a
    // control from before the key lands on the key itself, s1 = 0 giving y1 = y0.
    if (s1 != s1Given)
    {
        x1 = x0 + s1 * rangeX;
        if (s1Given != 0.0f)
            y1 = y0 + (y1 - y0) * s1 / s1Given;
    }
    if (s2 != s2Given)
    {
        x2 = x0 + s2 * rangeX;
        if (s2Given != 1.0f)
            y2 = y3 - (1.0f - s2) * (y3 - y2) / (1.0f - s2Given);
    }
    fX1 = x0;
    fX4 = x3;
    // Time is stored as a fraction of the segment, 0 to 1, while the values keep their own unit.
    BezierToPower(0.0f, s1, s2, 1.0f, fCoeff);
    BezierToPower(y0, y1, y2, y3, fPolyY);
}

// Maps a time outside the keys back into their range and evaluates there, except for the linear
// rule, which extends the end tangent. For keys from 0 to 10 and time 23, q is 1.3, cycles 2 and
// offset 3: a cycle reads time 3, a cycle with offset adds twice the rise from first to last key,
// and an oscillation reads 3 as well, since its second repeat runs forward.
f32 animCurve::EvaluateInfinity(f32 time, bool pre)
{
    const animKey& first = keyList[0];
    const animKey& last = keyList[numKeys - 1];
    const f32 f = first.time, l = last.time, range = l - f;
    const u8 code = pre ? preInfinity : postInfinity;
    // One key, or keys at a single time, give no range to divide by.
    if (range == 0.0f)
        return first.value;
    if (code == kAnimInfinityLinear)
    {
        if (pre)
            return first.inTanX == 0.0f ? first.value
                                        : first.value - (f - time) * first.inTanY / first.inTanX;
        return last.outTanX == 0.0f ? last.value : last.value + (time - l) * last.outTanY / last.outTanX;
    }
    const f32 q = time > l ? (time - l) / range : (time - f) / range;
    f32 whole = 0.0f;
    const f32 fraction = std::modf(q, &whole);
    const f32 cycles = std::fabs(whole) + 1.0f;
    const f32 offset = range * std::fabs(fraction);
    const bool oddHalf = std::fmod(cycles * 0.5f, 1.0f) != 0.0f;
    f32 at = offset;
    // Before the keys the repeats are counted backwards: with the same keys, time -3 gives offset
    // 3, which a cycle reads at 7 and an oscillation at 3.
    if (code == kAnimInfinityOscillate)
        at = pre ? (oddHalf ? f + offset : l - offset) : (oddHalf ? l - offset : f + offset);
    else if (code == kAnimInfinityCycle || code == kAnimInfinityCycleOffset)
        at = pre ? l - offset : f + offset;
    // Rounding may carry the mapped time just past an end key; the clamp brings it back.
    f32 value = EvaluateInside(std::fmin(std::fmax(at, f), l));
    if (code == kAnimInfinityCycleOffset)
        value += (pre ? -cycles : cycles) * (last.value - first.value);
    return value;
}

// Compares the stored channel hashes one after another; the first match wins when two channels
// share a hash.
animCurve* AnimAssetClient::FindCurve(u32 channelHash) const
{
    if (mpData == nullptr || mpData->channels == nullptr)
        return nullptr;
    for (u32 i = 0; i < mpData->numChannels; ++i)
    {
        if (mpData->channels[i].channelHash == channelHash)
            return mpData->channels[i].curve;
    }
    return nullptr;
}

animCurve* AnimAssetClient::GetCurveAt(u32 index) const
{
    if (mpData == nullptr || mpData->channels == nullptr || index >= mpData->numChannels)
        return nullptr;
    return mpData->channels[index].curve;
}

const char* AnimAssetClient::GetCurveNameAt(u32 index) const
{
    if (mpData == nullptr || mpData->channels == nullptr || index >= mpData->numChannels)
        return nullptr;
    return mpData->channels[index].channel;
}

// Answers the first channel's name up to its last dot, so arm.translateX gives arm, cut to the
// buffer. The text lives in this client and the next call overwrites it; without channels it is
// empty.
const char* AnimAssetClient::GetChannelName()
{
    mChannelName[0] = '\0';
    const char* name = GetCurveNameAt(0);
    if (name == nullptr)
        return mChannelName;
    const char* dot = std::strrchr(name, '.');
    std::size_t n = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    n = n < sizeof(mChannelName) - 1 ? n : sizeof(mChannelName) - 1;
    std::memcpy(mChannelName, name, n);
    mChannelName[n] = '\0';
    return mChannelName;
}

bool AnimAssetClient::IsUsable() const
{
    if (mpData == nullptr || mpData->Magic != kAnimMagic || mpData->Version != 1.0f)
        return false;
    if (mpData->numChannels > 0 && mpData->channels == nullptr)
        return false;
    for (u32 i = 0; i < mpData->numChannels; ++i)
    {
        const animChannel& c = mpData->channels[i];
        if (c.channel == nullptr || c.curve == nullptr || !c.curve->IsUsable())
            return false;
    }
    return true;
}

// The first slot with the hash decides: if its client is not usable the answer is null, even when
// a later slot has the same hash. The check walks the client's keys on each call, so a lookup
// costs more than the search of the table.
AnimAssetClient* AnimAssetHandler::GetAnimData(u32 nameHash)
{
    for (const AnimEntry& e : s_Anims)
    {
        if (e.client != nullptr && e.hash == nameHash)
            return e.client->IsUsable() ? e.client : nullptr;
    }
    return nullptr;
}

// Takes the first free slot without looking for the same hash elsewhere. The client is not owned
// and must be removed before it is destroyed.
bool AnimAssetHandler::Add(u32 nameHash, AnimAssetClient* client)
{
    if (client == nullptr)
        return false;
    for (AnimEntry& e : s_Anims)
    {
        if (e.client == nullptr)
        {
            e.hash = nameHash;
            e.client = client;
            return true;
        }
    }
    return false;
}

void AnimAssetHandler::Remove(AnimAssetClient* client)
{
    for (AnimEntry& e : s_Anims)
    {
        if (e.client == client)
            e = AnimEntry{};
    }
}

void AnimAssetHandler::Clear()
{
    for (AnimEntry& e : s_Anims)
        e = AnimEntry{};
    s_Files.clear();
}

// Unlike Clear, leaves clients in the table that came through Add alone.
void AnimAssetHandler::ForgetFiles()
{
    for (const LoadedFile& f : s_Files)
        Remove(&f.file->Client());
    s_Files.clear();
}

// Reads the image into a new AnimFile and registers it; after that, data serves as the key for
// DeInit. On a refusal nothing stays registered, because the AnimFile enters s_Files after Add has
// succeeded.
bool AnimAssetHandler::Init(void* data, u32 size, const cPloskFileIdentifier* file)
{
    const char* path = file != nullptr ? file->mpFileName : nullptr;
    if (path == nullptr)
    {
        ReportRefused(file, "has no name to be found by");
        return false;
    }
    auto anim = std::make_unique<AnimFile>();
    if (const char* reason =
            data == nullptr ? "has no data" : anim->Read({static_cast<const u8*>(data), size}))
    {
        ReportRefused(file, reason);
        return false;
    }
    char base[PELK::Common::kTrimmedNameSize];
    if (!Add(ELFHASH::BuildHash(PELK::Common::TrimNameFromPath(path, base)), &anim->Client()))
    {
        ReportRefused(file, "finds the animation table full");
        return false;
    }
    s_Files.push_back({data, std::move(anim)});
    return true;
}

// Answers true for data it does not hold as well, such as an image Init refused.
bool AnimAssetHandler::DeInit(void* data, u32, const cPloskFileIdentifier*)
{
    const auto it =
        std::find_if(s_Files.begin(), s_Files.end(), [data](const LoadedFile& f) { return f.data == data; });
    if (it != s_Files.end())
    {
        Remove(&it->file->Client());
        s_Files.erase(it);
    }
    return true;
}

// Answers null on success, otherwise the reason as a phrase for the refusal report. The parts are
// built in local vectors and moved into the members at the end, so a refused image leaves the
// object as it was. Key floats are not judged here; GetAnimData does that through IsUsable.
const char* AnimFile::Read(std::span<const u8> image)
{
    using Bytes::be32;
    u32 magic = 0, version = 0, count = 0;
    if (!be32(image, 0, magic) || !be32(image, 4, version) || !be32(image, 16, count))
        return "is shorter than its header";
    if (magic != kAnimMagic || Bytes::BitsToFloat(version) != 1.0f)
        return "is not a version 1.0 animation";
    // Comes before the records are allocated, so a huge count is refused first; the 64-bit product
    // cannot wrap.
    if (!Bytes::InRange(image.size(), kHeaderSize, u64{count} * kChannelSize))
        return "has more channels than its size holds";

    struct Record
    {
        u32 name, hash, curve;
    };
    std::vector<Record> records(count);
    // Each curve once by its offset (channels may share one), with the index
    // of its first key.
    std::map<u32, u32> curveAt;
    u64 keyCount = 0, nameBytes = 0;
    for (u32 i = 0; i < count; ++i)
    {
        const std::size_t at = kHeaderSize + std::size_t{i} * kChannelSize;
        Record& r = records[i];
        (void)be32(image, at, r.name), (void)be32(image, at + 4, r.hash), (void)be32(image, at + 8, r.curve);
        // A terminator must lie inside the image before strlen may run over the name.
        if (r.name >= image.size() || std::memchr(image.data() + r.name, 0, image.size() - r.name) == nullptr)
            return "has a channel name outside it or without its end";
        // No real file holds more name bytes than it has bytes; checked as the
        // sum grows, as channels sharing one long name would each scan it.
        nameBytes += std::strlen(reinterpret_cast<const char*>(image.data() + r.name)) + 1;
        if (nameBytes > image.size())
            return "has curves or names that overlap";
        if ((r.curve & 3u) != 0 || !Bytes::InRange(image.size(), r.curve, kCurveSize))
            return "has a curve outside it or not on a word";
        u32 keys = 0;
        (void)be32(image, r.curve, keys);
        if (keys > 0x7FFFFFFFu ||
            !Bytes::InRange(image.size(), r.curve + std::size_t{kCurveSize}, u64{keys} * kKeySize))
            return "has a curve with more keys than its size holds";
        // The mapped number is the curve's place in curves, by first mention: channels pointing at
        // offsets 200, 100, 200 give 200 place 0 and 100 place 1. The keys of a shared curve count
        // once.
        if (curveAt.emplace(r.curve, static_cast<u32>(curveAt.size())).second)
            keyCount += keys;
    }
    // Distinct curves that overlap would multiply the keys: no real file holds
    // more keys than it has bytes for.
    if (keyCount > image.size() / kKeySize)
        return "has curves or names that overlap";

    // Sized in full before addresses are taken; growing later would leave the keyList and curve
    // pointers dangling.
    std::vector<animCurve> curves(curveAt.size());
    std::vector<animKey> keys(static_cast<std::size_t>(keyCount));
    std::size_t nextKey = 0;
    // The map runs by offset, so keys are laid out in offset order while curves keep the order of
    // first mention.
    for (const auto& [offset, order] : curveAt)
    {
        animCurve& c = curves[order];
        u32 n = 0;
        (void)be32(image, offset, n);
        c.numKeys = static_cast<s32>(n);
        c.isWeighted = image[offset + 4];
        c.isStatic = image[offset + 5];
        c.preInfinity = image[offset + 6];
        c.postInfinity = image[offset + 7];
        c.keyList = n > 0 ? keys.data() + nextKey : nullptr;
        for (u32 k = 0; k < n; ++k)
        {
            const std::size_t at = offset + std::size_t{kCurveSize} + std::size_t{k} * kKeySize;
            animKey& key = keys[nextKey++];
            (void)Bytes::befloat(image, at, key.time), (void)Bytes::befloat(image, at + 4, key.value);
            (void)Bytes::befloat(image, at + 8, key.inTanX), (void)Bytes::befloat(image, at + 12, key.inTanY);
            (void)Bytes::befloat(image, at + 16, key.outTanX),
                (void)Bytes::befloat(image, at + 20, key.outTanY);
        }
    }

    std::vector<char> names(static_cast<std::size_t>(nameBytes));
    std::vector<animChannel> channels(count);
    std::size_t nextName = 0;
    for (u32 i = 0; i < count; ++i)
    {
        const char* text = reinterpret_cast<const char*>(image.data() + records[i].name);
        const std::size_t length = std::strlen(text) + 1;
        std::memcpy(names.data() + nextName, text, length);
        channels[i].channel = names.data() + nextName;
        nextName += length;
        channels[i].channelHash = records[i].hash;
        channels[i].curve = &curves[curveAt.at(records[i].curve)];
    }

    mHeader = animDataHeader{};
    (void)Bytes::befloat(image, 8, mHeader.StartTime), (void)Bytes::befloat(image, 12, mHeader.EndTime);
    mHeader.numChannels = count;
    // Moving a vector hands over its buffer, so the pointers set above stay valid.
    mChannels = std::move(channels);
    mCurves = std::move(curves);
    mKeys = std::move(keys);
    mNames = std::move(names);
    mHeader.channels = mChannels.data();
    // The client now points at this object's own header, so the AnimFile must stay at its address.
    mClient.SetData(&mHeader);
    return nullptr;
}

// The time range starts inside out, so that the first curve added sets both ends. Until then the
// duration of 0 makes Evaluate answer false.
void SimpleAnimPlayer::Reset()
{
    m_haveValidClient = false;
    m_TransformChannel = nullptr;
    m_animStartTime = 100000.0f;
    m_animEndTime = -100000.0f;
    m_animDuration = 0.0f;
}

// Refuses while a client is attached, so Reset must come before a change of animation. The client
// is kept by pointer and must outlive its use here.
bool SimpleAnimPlayer::AttachAnimation(AnimAssetClient* client, const char* baseName)
{
    if (m_haveValidClient || client == nullptr || baseName == nullptr || !client->IsLoaded())
        return false;
    Reset();
    m_haveValidClient = true;
    m_myAssetClient = client;
    std::snprintf(m_baseName, sizeof(m_baseName), "%s", baseName);
    return true;
}

// A first curve from 2 to 5 sets the start to 2, then the end to 5 and the duration to 3; a second
// from 0 to 4 moves the start and makes the duration 5.
void SimpleAnimPlayer::Widen(const animCurve& curve)
{
    if (curve.GetStartTime() < m_animStartTime)
    {
        m_animStartTime = curve.GetStartTime();
        m_animDuration = m_animEndTime - m_animStartTime;
    }
    if (curve.GetEndTime() > m_animEndTime)
    {
        m_animEndTime = curve.GetEndTime();
        m_animDuration = m_animEndTime - m_animStartTime;
    }
}

// Allows one transform per attachment. The six curves are looked up before anything is stored, so
// a missing one leaves the player unchanged; the target is kept by pointer and must outlive the
// player's use of it.
bool SimpleAnimPlayer::AddTransformAnimation(cMatrix* target, EChannelAnimationType type)
{
    if (!m_haveValidClient || target == nullptr || m_TransformChannel != nullptr)
        return false;
    animCurve* curves[6] = {};
    for (u32 i = 0; i < 6; ++i)
    {
        char name[96];
        std::snprintf(name, sizeof(name), "%s%s", m_baseName, kAnimTransformSuffixes[i]);
        curves[i] = m_myAssetClient->FindCurve(ELFHASH::BuildHash(name, 0, 0));
        if (curves[i] == nullptr)
            return false;
    }
    m_Transform = TransformChannel{};
    // The indices rely on kAnimTransformSuffixes listing translate X, Y, Z before rotate X, Y, Z.
    m_Transform.m_translateXCurve = curves[0];
    m_Transform.m_translateYCurve = curves[1];
    m_Transform.m_translateZCurve = curves[2];
    m_Transform.m_rotateXCurve = curves[3];
    m_Transform.m_rotateYCurve = curves[4];
    m_Transform.m_rotateZCurve = curves[5];
    m_Transform.m_myTransform = target;
    m_Transform.m_baseTransform = *target;
    m_Transform.m_animationType = type;
    m_TransformChannel = &m_Transform;
    for (const animCurve* c : curves)
        Widen(*c);
    return true;
}

// t counts from the animation's start and is not wrapped: past the end each curve's own infinity
// rule decides. loops tells how many whole durations t covers and is left untouched when the
// answer is false.
bool SimpleAnimPlayer::Evaluate(f32 t, s32& loops)
{
    if (!m_haveValidClient || m_animDuration == 0.0f)
        return false;
    const f32 c = t + m_animStartTime;
    if (TransformChannel* tc = m_TransformChannel; tc != nullptr)
    {
        if (tc->m_rebaseNextEvaluate)
        {
            tc->m_baseTransform = *tc->m_myTransform;
            tc->m_rebaseNextEvaluate = false;
        }
        const f32 tx = tc->m_translateXCurve->Evaluate(c);
        const f32 ty = tc->m_translateYCurve->Evaluate(c);
        const f32 tz = tc->m_translateZCurve->Evaluate(c);
        cMatrix rx, ry, m;
        rx.BuildRotateX(tc->m_rotateXCurve->Evaluate(c));
        ry.BuildRotateY(tc->m_rotateYCurve->Evaluate(c));
        // Rz times the identity is Rz.
        m.BuildRotateZ(tc->m_rotateZCurve->Evaluate(c));
        m.Mul(ry, m);
        m.Mul(rx, m);
        m = m.Transpose3x3();
        m.wa.Set(tx, ty, tz, 1.0f);
        // The base is the stored one, not the last result, so repeated calls do not accumulate.
        if (tc->m_animationType == APPEND)
            m.Mul(m, tc->m_baseTransform);
        *tc->m_myTransform = m;
    }
    // With duration 3, t = 7 gives 2 and t = -1 gives -1. Counts outside the s32 range are clamped
    // below, as casting them would be undefined.
    const double cycles = std::floor(static_cast<double>(t) / m_animDuration);
    if (!std::isfinite(cycles))
        loops = 0;
    else
        loops = cycles >= 2147483647.0    ? 2147483647
                : cycles <= -2147483648.0 ? INT32_MIN
                                          : static_cast<s32>(cycles);
    return true;
}
