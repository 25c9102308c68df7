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

#include <cmath>

#include "input/InputMan/InputVector.h"
#include "platform/os/OSTypes.h"

namespace Jx::Input
{

// A ring of at most N - 1 values (one slot always stays free) averaged by an
// exponential walk from the oldest: with weight 1 the average is the newest.
template <typename T, u32 N> class WeightedRunningAvg
{
public:
    static constexpr u32 kSize = N;

    WeightedRunningAvg(const T& defaultValue, const T& /*unused*/, f32 weight, f32 minPercentFull)
        : m_DefaultValue(defaultValue), m_Weight(weight), m_MinPercentFull(minPercentFull)
    {
    }

    void Add(const T& v)
    {
        m_Entries[m_TailIndex] = v;
        m_TailIndex = (m_TailIndex + 1) % N;
        if (m_TailIndex == m_HeadIndex)
            m_HeadIndex = (m_HeadIndex + 1) % N;
    }
    [[nodiscard]] T Avg() const
    {
        if (m_HeadIndex == m_TailIndex)
            return m_DefaultValue;
        T a = m_Entries[m_HeadIndex];
        for (u32 i = (m_HeadIndex + 1) % N; i != m_TailIndex; i = (i + 1) % N)
            a = a * (1.0f - m_Weight) + m_Entries[i] * m_Weight;
        return a;
    }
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
    void SetWeight(f32 weight) { m_Weight = weight; }
    [[nodiscard]] f32 GetWeight() const { return m_Weight; }
    [[nodiscard]] const T& GetDefault() const { return m_DefaultValue; }
    // Array slot i (not ring order).
    [[nodiscard]] const T& Entry(u32 i) const { return m_Entries[i % N]; }
    [[nodiscard]] u32 Head() const { return m_HeadIndex; }
    [[nodiscard]] u32 Tail() const { return m_TailIndex; }

protected:
    T m_DefaultValue;
    T m_Entries[N] = {};
    u32 m_HeadIndex = 0;
    u32 m_TailIndex = 0;
    f32 m_Weight;
    f32 m_MinPercentFull;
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
