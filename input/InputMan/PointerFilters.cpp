#include "input/InputMan/PointerFilters.h"

#include <algorithm>
#include <cmath>

namespace Jx::Input
{

namespace
{
constexpr f32 kPi = 3.141592f;
constexpr f32 kTwoPi = 6.283185f;
constexpr f32 kHalfPi = 1.570796f;
// Steps taken one at a time before the rest is taken in one go.
constexpr u32 kStepsBeforeClosedForm = 8;

// While value - reference >= limit, value -= step; then, while value -
// reference <= -limit, value += step (strictly beyond with bStrict). The first
// steps one at a time in single precision, as they always were; a value still
// far away goes the rest of the way in one step.
f32 StepInto(f32 value, f32 reference, f32 limit, f32 step, bool bStrict)
{
    const auto above = [&](f32 v) { return bStrict ? v - reference > limit : v - reference >= limit; };
    const auto below = [&](f32 v) { return bStrict ? v - reference < -limit : v - reference <= -limit; };
    for (u32 i = 0; i < kStepsBeforeClosedForm && above(value); ++i)
        value -= step;
    if (above(value))
    {
        // The number of steps that brings it under the limit, in double
        // precision; a step that rounds back over is taken once more.
        const f64 k = std::floor((static_cast<f64>(value) - reference - limit) / step) + 1.0;
        value = static_cast<f32>(static_cast<f64>(value) - k * step);
        for (u32 i = 0; i < 2 && above(value); ++i)
            value = static_cast<f32>(static_cast<f64>(value) - step);
    }
    for (u32 i = 0; i < kStepsBeforeClosedForm && below(value); ++i)
        value += step;
    if (below(value))
    {
        const f64 k = std::floor((reference - limit - static_cast<f64>(value)) / step) + 1.0;
        value = static_cast<f32>(static_cast<f64>(value) + k * step);
        for (u32 i = 0; i < 2 && below(value); ++i)
            value = static_cast<f32>(static_cast<f64>(value) + step);
    }
    return value;
}
} // namespace

const SensorBarTuner kSensorBarAboveTuner{1.6f, 1.6f,  0.75f, 0.75f, 0.5f, 0.3f,
                                          true, -0.5f, 1.5f,  -0.5f, 1.5f};
const SensorBarTuner kSensorBarBelowTuner{1.3f, 1.3f,  0.75f, 0.75f, 0.5f, 0.5f,
                                          true, -0.5f, 1.5f,  -0.5f, 1.5f};

f32 ApplyDeadzone(f32 v, f32 dz)
{
    if (v < -dz)
        return v + dz;
    if (v > dz)
        return v - dz;
    return 0.0f;
}

void ValFilter::ResetForTransition(const cVector& v)
{
    m_HeadIndex = 0;
    m_TailIndex = 0;
    Add(v);
    m_DefaultValue = v;
}

void ValFilter::Update(const cVector& v)
{
    Add(v);
    const cVector avg = Avg();
    if (m_bInsideDZ)
    {
        const cVector away = m_DefaultValue - avg;
        if (ApplyDeadzone(away.x(), m_ExitDZThreshold) == 0.0f &&
            ApplyDeadzone(away.y(), m_ExitDZThreshold) == 0.0f &&
            ApplyDeadzone(away.z(), m_ExitDZThreshold) == 0.0f)
        {
            if (m_InsideResult != nullptr)
                m_InsideResult(m_CallbackChannel);
            return;
        }
        ResetForTransition(v);
        m_bInsideDZ = false;
        if (m_ExitResult != nullptr)
            m_ExitResult(m_CallbackChannel);
        return;
    }
    if (HasEnoughEntries())
    {
        // quirk: the box is taken over array slots 0 .. Count() - 1, which for
        // a wrapped ring are all 16 slots (the 16 newest values).
        const u32 count = std::min<u32>(static_cast<u32>(Count()), kSize);
        f32 minX = m_Entries[0].x(), maxX = minX, minY = m_Entries[0].y(), maxY = minY;
        for (u32 i = 1; i < count; ++i)
        {
            minX = std::min(minX, m_Entries[i].x());
            maxX = std::max(maxX, m_Entries[i].x());
            minY = std::min(minY, m_Entries[i].y());
            maxY = std::max(maxY, m_Entries[i].y());
        }
        if (maxX - minX <= m_EnterDZThreshold && maxY - minY <= m_EnterDZThreshold)
        {
            ResetForTransition(v);
            m_bInsideDZ = true;
            if (m_EnterResult != nullptr)
                m_EnterResult(m_CallbackChannel);
            return;
        }
    }
    if (m_OutsideResult != nullptr)
        m_OutsideResult(m_CallbackChannel);
}

void PadIntention::Update(const cVector& deltaPos, f32 deltaDist, cVector& resultPos, f32& resultDist)
{
    f32 posScale = 1.0f;
    f32 distScale = 1.0f;
    // The position's scale is (1, 1, 0): depth is the distance's.
    const f32 p = cVector(deltaPos.x(), deltaPos.y(), 0.0f).Length();
    const f32 q = deltaDist * kDistScale;
    bool zero = false;
    if (std::fabs(p) <= kPosZeroTolerance)
    {
        posScale = 0.0f;
        zero = true;
    }
    if (std::fabs(q) <= kDistZeroTolerance)
    {
        distScale = 0.0f;
        zero = true;
    }
    if (!zero && std::fabs(p - q) > kPosDistTolerance)
    {
        posScale = std::min(std::fabs(p) / std::fabs(q), 1.0f);
        distScale = 1.0f - posScale;
    }
    mCurPosScale.Add(posScale);
    mCurDistScale.Add(distScale);
    resultPos += deltaPos * mCurPosScale.Avg();
    resultDist += deltaDist * mCurDistScale.Avg();
}

void SensorBarTuner::CalcRawDPDPos(f32 rx, f32 ry, f32& nx, f32& ny) const
{
    nx = rx * mPreFactorX * mScaleX + mPostAdjustFactorX;
    ny = ry * mPreFactorY * mScaleY + mPostAdjustFactorY;
    if (mbClampRange)
    {
        nx = std::clamp(nx, mClampMinX, mClampMaxX);
        ny = std::clamp(ny, mClampMinY, mClampMaxY);
    }
    nx = 2.0f * nx - 1.0f;
    ny = 2.0f * ny - 1.0f;
}

s32 AccRollToQuadrant(f32 r)
{
    if (r >= 0.0f)
        return r < kHalfPi ? 1 : (r < kPi ? 2 : (r < 4.712388f ? 3 : 4));
    return r > -kHalfPi ? -4 : (r > -kPi ? -3 : (r > -4.712388f ? -2 : -1));
}

f32 WrapToTwoTurns(f32 r)
{
    return StepInto(r, 0.0f, kTwoPi, kTwoPi, true);
}

f32 CalcAccRoll(const cVector& g, f32 prevDPDRoll)
{
    f32 r = std::atan2(g.x(), g.y());
    if (!std::isfinite(prevDPDRoll))
        prevDPDRoll = 0.0f;
    r = StepInto(r, prevDPDRoll, kPi, kTwoPi, false);
    return StepInto(r, 0.0f, kTwoPi, kTwoPi, false);
}

void AccRollToQuadrant(f32 r, f32& quadrantXFactor, f32& quadrantYFactor, bool bFlipResults)
{
    static constexpr f32 kX[5] = {0.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    static constexpr f32 kY[5] = {0.0f, 1.0f, 1.0f, -1.0f, -1.0f};
    const s32 q = std::abs(AccRollToQuadrant(r));
    quadrantXFactor = kX[q];
    quadrantYFactor = kY[q];
    if (bFlipResults)
    {
        quadrantXFactor = -quadrantXFactor;
        quadrantYFactor = -quadrantYFactor;
    }
}

f32 MatchHalfTurns(f32 roll, f32 reference)
{
    return StepInto(roll, reference, kHalfPi, kPi, false);
}

f32 DPDDistanceOfSpacing(f32 spacing)
{
    // The camera's 1024 columns over its half field of view of 0.3665 rad.
    static const f32 kDistanceOfOneUnit = 1024.0f * 0.125f / std::tan(0.3665190637f);
    return kDistanceOfOneUnit / spacing;
}

} // namespace Jx::Input
