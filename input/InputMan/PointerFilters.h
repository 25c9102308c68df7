// The pointer's filters: what turns the remote's camera points and its
// accelerometer into a steady pointer.
//
// A rest detector (a dead zone on the pointer position) moves a smoothing
// weight between 0.05 (at rest, heavy smoothing) and 0.29 (moving, light);
// the weight drives exponentially weighted averages of the position, and small
// differences between the fast and the slow average are damped further. The
// roll comes from the two camera points, matched to the accelerometer's roll
// when the hand is steady; a lost point is rebuilt from the last spacing.
// Every ring is fixed; nothing here allocates. Main thread only.
#pragma once

#include <algorithm>
#include <cmath>

#include "input/InputMan/InputVector.h"
#include "platform/os/OSTypes.h"

namespace Jx::Input
{

// acc += e * w, component by component.
inline void AddScaled(f32& acc, f32 e, f32 w)
{
    acc += e * w;
}
inline bool SameValue(f32 a, f32 b)
{
    return a == b;
}
inline bool SameValue(const cVector& a, const cVector& b)
{
    return a.mValues[0] == b.mValues[0] && a.mValues[1] == b.mValues[1] && a.mValues[2] == b.mValues[2];
}
inline void AddScaled(cVector& acc, const cVector& e, f32 w)
{
    acc.mValues[0] += e.mValues[0] * w;
    acc.mValues[1] += e.mValues[1] * w;
    acc.mValues[2] += e.mValues[2] * w;
}

// A ring of at most N - 1 values (one slot always stays free) averaged by an
// exponential walk from the oldest, a = a (1 - w) + e w for each later value:
// with weight 1 the average is the newest. The walk is summed as the weighted
// sum it is (the oldest weighs (1 - w)^(n-1), a later one w (1 - w)^(n-1-k)),
// with the powers kept for the weight, so that the terms do not wait on each
// other; the result is the walk's to rounding (and exactly the value when
// every value held is the same).
template <typename T, u32 N> class WeightedRunningAvg
{
public:
    static constexpr u32 kSize = N;

    WeightedRunningAvg(const T& defaultValue, const T& /*unused*/, f32 weight, f32 minPercentFull)
        : m_DefaultValue(defaultValue), m_MinPercentFull(minPercentFull)
    {
        SetWeight(weight);
    }

    void Add(const T& v)
    {
        const bool same = !Empty() && SameValue(v, m_Entries[(m_TailIndex + N - 1) % N]);
        m_SameRun = same ? std::min(m_SameRun + 1, N) : 1;
        m_Entries[m_TailIndex] = v;
        m_TailIndex = (m_TailIndex + 1) % N;
        if (m_TailIndex == m_HeadIndex)
            m_HeadIndex = (m_HeadIndex + 1) % N;
        m_bAvgKnown = false;
    }
    // The average, found again only after a value or the weight changed.
    [[nodiscard]] T Avg() const
    {
        if (!m_bAvgKnown)
        {
            m_Avg = Sum();
            m_bAvgKnown = true;
        }
        return m_Avg;
    }

private:
    T Sum() const
    {
        const u32 n = Stored();
        if (n == 0)
            return m_DefaultValue;
        // Every value held the same (a pointer at rest, or off): the walk of
        // equal values is that value.
        if (m_SameRun >= n)
            return m_Entries[(m_TailIndex + N - 1) % N];
        // Entry k of n (0 the oldest) weighs m_Later[n - 1 - k], the oldest
        // m_Oldest[n - 1]. Two sums, the ring walked as its two runs.
        T even = T(), odd = T();
        AddScaled(even, m_Entries[m_HeadIndex], m_Oldest[n - 1]);
        u32 k = 1;
        u32 i = (m_HeadIndex + 1) % N;
        for (u32 run = 0; run < 2 && k < n; ++run)
        {
            const u32 end = std::min(N, i + (n - k));
            for (; i + 1 < end; i += 2, k += 2)
            {
                AddScaled(odd, m_Entries[i], m_Later[n - 1 - k]);
                AddScaled(even, m_Entries[i + 1], m_Later[n - 2 - k]);
            }
            if (i < end)
            {
                AddScaled(odd, m_Entries[i], m_Later[n - 1 - k]);
                ++i;
                ++k;
            }
            i = 0;
        }
        AddScaled(even, odd, 1.0f);
        return even;
    }

public:
    // quirk: written for a ring of 16, so a ring that has wrapped counts 16
    // although it holds 15 values.
    [[nodiscard]] s32 Count() const
    {
        return m_HeadIndex <= m_TailIndex ? static_cast<s32>(m_TailIndex - m_HeadIndex)
                                          : 17 - static_cast<s32>(m_HeadIndex - m_TailIndex);
    }
    // The values the ring really holds.
    [[nodiscard]] u32 Stored() const { return (m_TailIndex + N - m_HeadIndex) % N; }
    [[nodiscard]] bool HasEnoughEntries() const
    {
        return m_MinPercentFull == 0.0f || static_cast<f32>(Count()) * 0.0625f >= m_MinPercentFull;
    }
    [[nodiscard]] bool Empty() const { return m_HeadIndex == m_TailIndex; }
    // Whether every value held is the same.
    [[nodiscard]] bool Uniform() const { return m_SameRun >= Stored(); }
    void SetWeight(f32 weight)
    {
        if (weight == m_Weight)
            return;
        m_Weight = weight;
        m_bAvgKnown = false;
        f32 power = 1.0f;
        for (u32 j = 0; j < N; ++j)
        {
            m_Oldest[j] = power;
            m_Later[j] = weight * power;
            power *= 1.0f - weight;
        }
    }
    [[nodiscard]] f32 GetWeight() const { return m_Weight; }
    [[nodiscard]] const T& GetDefault() const { return m_DefaultValue; }
    // f(value) for each value held after the oldest, oldest first.
    template <typename F> void ForEachAfterOldest(F f) const
    {
        const u32 n = Stored();
        u32 i = (m_HeadIndex + 1) % N;
        for (u32 k = 1, run = 0; run < 2 && k < n; ++run, i = 0)
        {
            const u32 end = std::min(N, i + (n - k));
            for (; i < end; ++i, ++k)
                f(m_Entries[i]);
        }
    }
    // Array slot i (not ring order).
    [[nodiscard]] const T& Entry(u32 i) const { return m_Entries[i % N]; }
    [[nodiscard]] u32 Head() const { return m_HeadIndex; }
    [[nodiscard]] u32 Tail() const { return m_TailIndex; }

protected:
    T m_DefaultValue;
    T m_Entries[N] = {};
    u32 m_HeadIndex = 0;
    u32 m_TailIndex = 0;
    f32 m_Weight = -1.0f;
    f32 m_MinPercentFull;
    // (1 - w)^j and w (1 - w)^j.
    f32 m_Oldest[N] = {};
    f32 m_Later[N] = {};
    u32 m_SameRun = 0; // the newest values that equal the newest, at most N
    mutable T m_Avg = T();
    mutable bool m_bAvgKnown = false;
};

// v moved towards 0 by dz, and 0 inside (-dz, dz).
f32 ApplyDeadzone(f32 v, f32 dz);

// The rest detector: inside its dead zone until a value leaves the place it
// came to rest by more than the exit threshold; outside until 16 values in a
// row fit a box of the enter threshold.
class ValFilter : public WeightedRunningAvg<cVector, 16>
{
public:
    using Callback = void (*)(unsigned long channel);

    ValFilter(const cVector& defaultValue, f32 weight, f32 minPercentFull, f32 enterThreshold,
              f32 exitThreshold)
        : WeightedRunningAvg(defaultValue, defaultValue, weight, minPercentFull),
          m_EnterDZThreshold(enterThreshold), m_ExitDZThreshold(exitThreshold)
    {
    }

    void ResetForTransition(const cVector& v);
    // One value: the callbacks of the state it is in or goes to.
    void Update(const cVector& v);
    [[nodiscard]] bool IsInsideDeadZone() const { return m_bInsideDZ; }

    unsigned long m_CallbackChannel = 0;
    Callback m_EnterResult = nullptr;
    Callback m_ExitResult = nullptr;
    Callback m_InsideResult = nullptr;
    Callback m_OutsideResult = nullptr;

private:
    f32 m_EnterDZThreshold;
    f32 m_ExitDZThreshold;
    bool m_bInsideDZ = true;
};

// How much of a pointer step is kept: a move of the position alone counts in
// full, a move in depth damps the position by how much of it is depth.
class PadIntention
{
public:
    static constexpr f32 kPosZeroTolerance = 1.52587890625e-05f;
    static constexpr f32 kDistZeroTolerance = 15.5f;
    static constexpr f32 kPosDistTolerance = 5.0f;
    static constexpr f32 kDistScale = 350.0f;

    void Init(f32 weight) { SetWeightForRunningAvg(weight); }
    void SetWeightForRunningAvg(f32 weight)
    {
        mCurPosScale.SetWeight(weight);
        mCurDistScale.SetWeight(weight);
    }
    void Update(const cVector& deltaPos, f32 deltaDist, cVector& resultPos, f32& resultDist);
    [[nodiscard]] f32 GetPosScale() const { return mCurPosScale.Avg(); }
    [[nodiscard]] f32 GetDistScale() const { return mCurDistScale.Avg(); }

private:
    WeightedRunningAvg<f32, 32> mCurPosScale{1.0f, 1.0f, 1.0f, 0.0f};
    WeightedRunningAvg<f32, 32> mCurDistScale{1.0f, 1.0f, 1.0f, 0.0f};
};

// The camera's centred coordinates to the pointer's -1..1 for the sensor bar
// above or below the screen.
struct SensorBarTuner
{
    f32 mScaleX, mScaleY, mPreFactorX, mPreFactorY, mPostAdjustFactorX, mPostAdjustFactorY;
    bool mbClampRange;
    f32 mClampMinX, mClampMaxX, mClampMinY, mClampMaxY;

    void CalcRawDPDPos(f32 rx, f32 ry, f32& nx, f32& ny) const;
};
extern const SensorBarTuner kSensorBarAboveTuner;
extern const SensorBarTuner kSensorBarBelowTuner;

// The quarter turn of an angle: 1-4 from 0 up, -4..-1 from 0 down (-q names
// the quarter turn 5 - q does).
s32 AccRollToQuadrant(f32 r);
// r brought within two turns of 0 by whole turns.
f32 WrapToTwoTurns(f32 r);
// The roll of a gravity vector nearest prevDPDRoll, within two turns of 0.
f32 CalcAccRoll(const cVector& g, f32 prevDPDRoll);
// The quarter turn's factors: |cos r| and |sin r| once multiplied by cos r and
// sin r (negated with the flip).
void AccRollToQuadrant(f32 r, f32& quadrantXFactor, f32& quadrantYFactor, bool bFlipResults);
// The two-point roll moved by half turns to within a quarter turn of the
// reference. The usual step or two are taken one at a time; a roll far from
// its reference goes there in one step, so a remote turned round and round
// never slows the loop down (nor ends it at magnitudes where a step no longer
// changes the value).
f32 MatchHalfTurns(f32 roll, f32 reference);
// The distance of two camera points spacing apart: 333.4515 / spacing.
f32 DPDDistanceOfSpacing(f32 spacing);

} // namespace Jx::Input
