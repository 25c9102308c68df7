/*
 * Turns the samples that the pad library leaves in a ring buffer into one array of float slots,
 * mState, which the getters read. Update walks the new ring entries oldest first: each is copied
 * out, its acceleration and camera points feed running state, and the last one is published by
 * ProcessFinalPacket. The pointer position comes from the midpoint of two camera points, turned
 * back by the roll and then smoothed. Init must have allocated the ring before Update can read
 * samples, and Update and the public getters share state under InterruptGuard.
 */
#include "input/InputMan/Controller.h"

#include <algorithm>
#include <cstring>

#include "input/InputMan/InputMan.h"
#include "input/InputMan/InterruptGuard.h"

namespace Jx::Input
{

namespace
{
constexpr f32 kHalfPi = 1.570796f;
constexpr f32 kPi = 3.141592f;

// Button slots and their bits.
struct SlotBit
{
    u32 mSlot;
    u16 mBit;
};
constexpr SlotBit kRemoteSlots[] = {
    {8, WPAD_BUTTON_LEFT},   {9, WPAD_BUTTON_UP},    {10, WPAD_BUTTON_RIGHT}, {11, WPAD_BUTTON_DOWN},
    {12, WPAD_BUTTON_MINUS}, {13, WPAD_BUTTON_PLUS}, {14, WPAD_BUTTON_1},     {15, WPAD_BUTTON_2},
    {16, WPAD_BUTTON_A},     {17, WPAD_BUTTON_B},    {18, WPAD_BUTTON_HOME},
};
// These two bits come from the same button word as the remote's, while the classic table is
// applied to a word of its own.
constexpr SlotBit kNunchukSlots[] = {{19, WPAD_BUTTON_C}, {20, WPAD_BUTTON_Z}};
constexpr SlotBit kClassicSlots[] = {
    {42, WPAD_CL_BUTTON_LEFT}, {43, WPAD_CL_BUTTON_UP},    {44, WPAD_CL_BUTTON_RIGHT},
    {45, WPAD_CL_BUTTON_DOWN}, {46, WPAD_CL_BUTTON_MINUS}, {47, WPAD_CL_BUTTON_PLUS},
    {48, WPAD_CL_BUTTON_X},    {49, WPAD_CL_BUTTON_Y},     {50, WPAD_CL_BUTTON_A},
    {51, WPAD_CL_BUTTON_B},    {52, WPAD_CL_BUTTON_HOME},  {53, WPAD_CL_TRIGGER_L},
    {54, WPAD_CL_TRIGGER_R},   {55, WPAD_CL_TRIGGER_ZR},   {56, WPAD_CL_TRIGGER_ZL},
};

template <std::size_t N> void WriteBits(f32* state, const SlotBit (&table)[N], u16 word)
{
    for (const SlotBit& s : table)
        state[s.mSlot] = (word & s.mBit) != 0 ? 1.0f : 0.0f;
}

// The two tilt angles of an acceleration: about the x axis and about the z
// axis, 0 while the two components it needs are both within 0.01.
void WriteAngles(f32* state, u32 first, const cVector& a)
{
    const bool flatX = std::fabs(a.z()) <= 0.01f && std::fabs(a.y()) <= 0.01f;
    const bool flatZ = std::fabs(a.z()) <= 0.01f && std::fabs(a.x()) <= 0.01f;
    // Slot first + 1 is left untouched. An acceleration of (0, -1, 0) gives 0 about x through
    // atan2(0, 1), and 0 about z through the flat test, since x and z are both within 0.01.
    state[first] = flatX ? 0.0f : -std::atan2(a.z(), -a.y());
    state[first + 2] = flatZ ? 0.0f : std::atan2(-a.x(), -a.z());
}
} // namespace

Controller::Controller()
{
    Reset(kTypeNone);
}

Controller::~Controller()
{
    Shutdown();
}

// Without a manager to ask, the answer is to lock.
bool Controller::LocksInterrupts() const
{
    return mpInputMan == nullptr || mpInputMan->mbDisableInterrupts;
}

f32 Controller::BinaryThreshold() const
{
    return mpInputMan != nullptr ? mpInputMan->mfBinaryThreshold : 0.5f;
}

// Needs mpInputMan and mnIndex set beforehand: the allocator comes from the first, and the
// filter's channel is a copy of the second. A second call keeps the ring it already has and only
// resets the state. The answer is false while there is no ring, in which case Update processes no
// samples.
bool Controller::Init()
{
    if (mpStatusIn == nullptr && mpInputMan != nullptr && mpInputMan->mpCoreAllocatorMEM2 != nullptr)
    {
        mpStatusIn =
            static_cast<u8*>(mpInputMan->mpCoreAllocatorMEM2->Alloc(kRingBytes, "Controller", 1, 32, 0));
        mIntention.Init(mpInputMan->mWeightForRunningAvgEnterDeadZone);
        mDPDPosFilter.m_CallbackChannel = mnIndex;
        mDPDPosFilter.m_InsideResult = &Controller::OnInsideDeadZone;
        mDPDPosFilter.m_OutsideResult = &Controller::OnOutsideDeadZone;
    }
    Reset(kTypeNone);
    return mpStatusIn != nullptr;
}

void Controller::Shutdown()
{
    if (mpStatusIn == nullptr)
        return;
    if (mpInputMan != nullptr && mpInputMan->mpCoreAllocatorMEM2 != nullptr)
        mpInputMan->mpCoreAllocatorMEM2->Free(mpStatusIn, kRingBytes);
    // The null pointer makes a repeated call, such as the destructor's after an explicit Shutdown,
    // return early, and it also stops Update before it touches the ring.
    mpStatusIn = nullptr;
}

// Forgets what was read from the previous attachment and starts over as the given type. The ring
// is cleared too, if there is one, so old records cannot pass for samples of the new type.
void Controller::Reset(u32 type)
{
    mControllerType = type;
    mRemoteGravity = WPADAcc{0, 0, 0};
    mNunchuckGravity = WPADAcc{0, 0, 0};
    // Update reads no samples until this is set again.
    mbAsyncInited = false;
    mBatteryStatus = kBatteryStatusUnknown;
    mAsyncLastIdx = 0;
    std::memset(mMACAddress, 0, sizeof mMACAddress);
    mLastValidDPDPos.Zero();
    // A distance of -1 means none is known, as in CalcDPDDist.
    mLastValidDPDDist = -1.0f;
    mMeasuredDPDPos.Zero();
    mMeasuredDPDDist = -1.0f;
    std::memset(mState, 0, sizeof mState);
    if (mpStatusIn != nullptr)
        std::memset(mpStatusIn, 0, kRingBytes);
    mStatusOut = WPadAllStatus();
    // Has to follow the assignments of the type and of mStatusOut, because the availability is
    // worked out from both.
    NoteAvailability();
    ResetForUpdate();
    if (mpInputMan != nullptr)
        WPADSetConnectCallback(static_cast<s32>(mnIndex), &InputMan::ConnectCallback);
}

// Clears the values that each poll computes afresh. Update copies the roll out before calling
// this, since the next roll is worked out from the previous one.
void Controller::ResetForUpdate()
{
    mDPDRoll = 0.0f;
    mCurAccRemote.Zero();
    mCurAccNunchuk.Zero();
}

// Copies one ring record into the common status form. The ring is an array of records whose size
// depends on the controller type, so mControllerType must match the format the library is writing:
// nunchuk record 3 starts at 3 * WPAD_NUNCHUK_STATUS_SIZE, and another type's size would land
// inside a different record.
void Controller::ProcessWPADStatus(u32 curIdx, WPadAllStatus& curStatus)
{
    const s32 chan = static_cast<s32>(mnIndex);
    switch (mControllerType)
    {
    case kTypeRemote:
        // A remote's record is shorter than the common form; the rest is zeroed so that the
        // attachment fields read 0.
        std::memset(curStatus.mBytes + WPAD_STATUS_SIZE, 0, WPadAllStatus::kSize - WPAD_STATUS_SIZE);
        std::memcpy(curStatus.mBytes, mpStatusIn + curIdx * WPAD_STATUS_SIZE, WPAD_STATUS_SIZE);
        break;
    case kTypeNunchuk:
    {
        std::memcpy(curStatus.mBytes, mpStatusIn + curIdx * WPAD_NUNCHUK_STATUS_SIZE,
                    WPAD_NUNCHUK_STATUS_SIZE);
        // The multiplier is chosen together with the clamp so that the two agree: 75 counts *
        // 0.0133333 and 56 counts * 0.017857 both give 1. ProcessFinalPacket applies it later.
        const bool circle = mpInputMan == nullptr || mpInputMan->mbIgnoreStickDeadZone;
        if (mpInputMan != nullptr)
            mpInputMan->mfNunchukStickMultiplier = circle ? 0.0133333f : 0.017857f;
        WPADClampStick(chan, curStatus.mBytes,
                       circle ? WPAD_STICK_CLAMP_CIRCLE_WITHOUT_PLAY : WPAD_STICK_CLAMP_OCTA_WITH_PLAY);
        break;
    }
    case kTypeClassic:
    {
        std::memcpy(curStatus.mBytes, mpStatusIn + curIdx * WPAD_CLASSIC_STATUS_SIZE,
                    WPAD_CLASSIC_STATUS_SIZE);
        // Same pairing as for the nunchuk, with a finer count: 322 * 0.00310559 and 248 *
        // 0.004032258 both give 1.
        const bool circle = mpInputMan == nullptr || mpInputMan->mbIgnoreStickDeadZone;
        if (mpInputMan != nullptr)
            mpInputMan->mfClassicStickMultiplier = circle ? 0.00310559f : 0.004032258f;
        WPADClampStick(chan, curStatus.mBytes,
                       circle ? WPAD_STICK_CLAMP_CIRCLE_WITHOUT_PLAY : WPAD_STICK_CLAMP_OCTA_WITH_PLAY);
        break;
    }
    case kTypeNone:
        // There is no record to copy, so the error code makes Update skip this sample.
        curStatus.SetErr(WPAD_ERR_NO_CONTROLLER);
        break;
    default:
        break;
    }
}

cVector Controller::Acceleration(s16 x, s16 y, s16 z, const WPADAcc& gravity) const
{
    // A zero gravity unit (after a reset, or a type the game forced without
    // one) would give NaN or infinity: that axis reads 0.
    const auto axis = [](s16 counts, s16 unit) { return unit != 0 ? static_cast<f32>(counts) / unit : 0.0f; };
    const cVector v(axis(x, gravity.x), axis(y, gravity.y), axis(z, gravity.z));
    // The axes are swapped as well as negated: raw (0, 0, 1) becomes (0, -1, 0), for which
    // WriteAngles gives two zero angles. CalcDPDRoll undoes this swap, so the two must change
    // together.
    if (mpInputMan == nullptr || mpInputMan->mbKPADCoordinates)
        return cVector(-v.x(), -v.z(), v.y());
    return v;
}

// Serves at most one pending mode request, or else processes the samples that arrived since the
// last call. A call that sends a request reads no samples; they wait in the ring for a later call.
void Controller::Update()
{
    // Tested before the guard, so an idle controller leaves without locking interrupts.
    if (!mbMayHaveWork.load(std::memory_order_acquire))
        return;
    InterruptGuard guard(LocksInterrupts());
    const s32 chan = static_cast<s32>(mnIndex);
    // The flag is cleared before the request is sent. With several flags set, successive calls
    // serve them in the order remote, nunchuk, classic.
    if (mbWantsCoreDPDExp)
    {
        mbWantsCoreDPDExp = false;
        WPADControlDpd(chan, WPAD_DPD_EXPANDED, &InputMan::ModeCallback<kTypeRemote, true>);
        return;
    }
    if (mbWantsNunchukDPDStd)
    {
        mbWantsNunchukDPDStd = false;
        WPADControlDpd(chan, WPAD_DPD_STANDARD, &InputMan::ModeCallback<kTypeNunchuk, true>);
        return;
    }
    if (mbWantsClassicDPDStd)
    {
        mbWantsClassicDPDStd = false;
        WPADControlDpd(chan, WPAD_DPD_STANDARD, &InputMan::ModeCallback<kTypeClassic, true>);
        return;
    }
    if (!mbAsyncInited || mpStatusIn == nullptr)
        return;
    // With a ring size of 0 the test below returns for any index, which also keeps the modulo
    // further down from dividing by zero.
    const u32 latest = WPADGetLatestIndexInBuf(chan);
    // An index past the ring is no sample at all.
    if (latest >= mRingBufferSize || latest == mAsyncLastIdx)
        return;
    // Saved first because ResetForUpdate zeroes the roll.
    const f32 prevRoll = mDPDRoll;
    const cVector prevPos = mLastValidDPDPos;
    const f32 prevDist = mLastValidDPDDist;
    ResetForUpdate();
    f32 roll = prevRoll;
    s32 numPoints = mDPDNumPoints;
    // Points and acceleration are read from each usable sample, but roll, position and distance
    // are worked out just for the newest few. With a ring of 10, last index 8, latest 1 and two
    // packets to process, i runs 9, 0, 1; remaining starts at 1 and matches at i = 0, then drops
    // to 0 and matches at i = 1.
    s32 remaining = mDPDNumPacketsToProcess - 1;
    for (u32 i = (mAsyncLastIdx + 1) % mRingBufferSize;; i = (i + 1) % mRingBufferSize)
    {
        WPadAllStatus status;
        ProcessWPADStatus(i, status);
        // An unsupported attachment's records carry nothing this package reads.
        const bool usable = mControllerType != kTypeUnsupported && status.Err() == 0;
        if (usable)
        {
            if (mControllerType == kTypeNunchuk)
                mCurAccNunchuk = Acceleration(status.NunchukAcc(0), status.NunchukAcc(1),
                                              status.NunchukAcc(2), mNunchuckGravity);
            if (mControllerType <= kTypeClassic)
            {
                // Set before SensorBarPoints, which uses this sample's acceleration to rebuild a
                // lost point. The history feeds the steadiness test in CalcDPDRoll.
                mCurAccRemote = Acceleration(status.Acc(0), status.Acc(1), status.Acc(2), mRemoteGravity);
                mAccHistory.Add(mCurAccRemote);
            }
            const s32 prevNumPoints = numPoints;
            cVector midpoint;
            numPoints = SensorBarPoints(status, roll, midpoint);
            // Position and distance start from the previous poll's values, so a sample without
            // pointer work passes those on.
            cVector curPos = prevPos;
            f32 curDist = prevDist;
            f32 curRoll = roll;
            if (remaining >= 0 &&
                i == (latest + mRingBufferSize - static_cast<u32>(remaining)) % mRingBufferSize)
            {
                --remaining;
                // The roll is passed by reference and updated, so the next sample starts from this
                // one's result. CalcDPDPos needs the new roll, hence the order.
                curRoll = CalcDPDRoll(mCurAccRemote, numPoints, prevNumPoints, status, roll);
                CalcDPDPos(midpoint, curRoll, curPos);
                curDist = CalcDPDDist(numPoints, status);
            }
            // If the newest sample is unusable, nothing is published and mState and mStatusOut
            // keep their earlier values.
            if (i == latest)
                ProcessFinalPacket(prevNumPoints, numPoints, prevPos, curPos, prevDist, curDist, status,
                                   curRoll);
        }
        if (i == latest)
            break;
    }
    // Moves past unusable samples as well, so they are not read again.
    mAsyncLastIdx = latest;
}

void Controller::ProcessFinalPacket(s32, s32 numDPDPoints, const cVector&, const cVector& curDPDPos, f32,
                                    f32 curDPDDist, const WPadAllStatus& curStatus, f32 curDPDRoll)
{
    // quirk: only the newest good sample counts, so a press and a release that
    // both fall between two polls never show.
    WriteBits(mState, kRemoteSlots, curStatus.Button());
    mState[2] = curDPDPos.x();
    mState[3] = curDPDPos.y();
    mState[4] = curDPDDist;
    mState[5] = curDPDRoll;
    mState[24] = mCurAccRemote.x();
    mState[25] = mCurAccRemote.y();
    mState[26] = mCurAccRemote.z();
    WriteAngles(mState, 27, mCurAccRemote);
    // Attachment slots are written only while that attachment is the type; otherwise they keep
    // their last values until Reset clears the array.
    if (mControllerType == kTypeNunchuk)
    {
        WriteBits(mState, kNunchukSlots, curStatus.Button());
        const f32 m = mpInputMan != nullptr ? mpInputMan->mfNunchukStickMultiplier : 1.0f;
        mState[0] = static_cast<f32>(curStatus.NunchukStick(0)) * m;
        mState[1] = static_cast<f32>(curStatus.NunchukStick(1)) * m;
        mState[33] = mCurAccNunchuk.x();
        mState[34] = mCurAccNunchuk.y();
        mState[35] = mCurAccNunchuk.z();
        WriteAngles(mState, 36, mCurAccNunchuk);
    }
    else if (mControllerType == kTypeClassic)
    {
        WriteBits(mState, kClassicSlots, curStatus.ClassicButton());
        const f32 m = mpInputMan != nullptr ? mpInputMan->mfClassicStickMultiplier : 1.0f;
        for (u32 k = 0; k < 4; ++k)
            mState[57 + k] = static_cast<f32>(curStatus.ClassicStick(k)) * m;
        // Scales a trigger byte to the range 0 to 1: 255 * 0.003921569 is 1.
        mState[61] = static_cast<f32>(curStatus.ClassicTrigger(0)) * 0.003921569f;
        mState[62] = static_cast<f32>(curStatus.ClassicTrigger(1)) * 0.003921569f;
    }
    // Stored before NoteAvailability, which reads the error code from it.
    mStatusOut = curStatus;
    NoteAvailability();
    // The point count and the roll become the starting values of the next poll.
    mDPDNumPoints = numDPDPoints;
    mDPDRoll = curDPDRoll;

    // The pointer moves on by the intended part of its step, and the rest
    // detector sees where it is.
    // The step is taken from the position measured before, not from the last
    // valid one, which already ran ahead: measured from there the lead would
    // be reflected about the pointer at every poll, and a pointer held still
    // would swing for ever and never come to rest.
    if (numDPDPoints >= 1)
    {
        mLastValidDPDPos = curDPDPos;
        mLastValidDPDDist = curDPDDist;
        // With one point CalcDPDDist answers -1, which is no measurement, so the distance step is
        // passed as 0.
        if (mbEnableIntention)
            mIntention.Update(curDPDPos - mMeasuredDPDPos,
                              numDPDPoints == 1 ? 0.0f : curDPDDist - mMeasuredDPDDist, mLastValidDPDPos,
                              mLastValidDPDDist);
        mMeasuredDPDPos = curDPDPos;
        mMeasuredDPDDist = curDPDDist;
    }
    // Also fed when no point is seen, then with the last valid position unchanged.
    mDPDPosFilter.Update(mLastValidDPDPos);
}

// Answers how many of the two points are visible and always sets the midpoint: from two real
// points, from one real and one rebuilt point, or from the remembered pair when both are lost.
s32 Controller::SensorBarPoints(const WPadAllStatus& status, f32 roll, cVector& midpoint)
{
    // A point out of the camera's picture or too large is no point.
    bool seen[2] = {};
    for (u32 k = 0; k < 2; ++k)
    {
        // The cast to u16 lets one comparison reject both ends of the range: -1 becomes 65535,
        // which is above 1024.
        const bool dropped = status.PointSize(k) > 50 || static_cast<u16>(status.PointX(k)) > 1024 ||
                             static_cast<u16>(status.PointY(k)) > 768;
        // Together with the limit above, a point counts with a size from 3 to 50.
        seen[k] = !dropped && status.PointSize(k) > 2;
    }
    MidpointState& m = mAsyncMidpointState;
    s32 x[2] = {m.mPrevX[0], m.mPrevX[1]};
    s32 y[2] = {m.mPrevY[0], m.mPrevY[1]};
    s32 count = 0;
    if (seen[0] && seen[1])
    {
        count = 2;
        for (u32 k = 0; k < 2; ++k)
        {
            x[k] = status.PointX(k);
            y[k] = status.PointY(k);
        }
        // The spacing is signed, from point 0 to point 1, and is kept for the time when one of
        // them is lost.
        m.mWidth = x[1] - x[0];
        m.mHeight = y[1] - y[0];
    }
    else if (seen[0] || seen[1])
    {
        // The lost point sits where the last spacing, turned by the
        // accelerometer's roll, puts it.
        count = 1;
        const u32 have = seen[0] ? 0 : 1;
        const f32 r = CalcAccRoll(mCurAccRemote, roll);
        f32 fx = 0.0f, fy = 0.0f;
        Jx::Input::AccRollToQuadrant(r, fx, fy, have == 1);
        x[have] = status.PointX(have);
        y[have] = status.PointY(have);
        // With fx = 1, a stored width of 200 and a roll of 0, a visible point at x = 300 puts the
        // other at 300 + 200 * cos(0) = 500, and the midpoint is 400.
        const f32 rebuiltX = static_cast<f32>(x[have]) + fx * static_cast<f32>(m.mWidth) * std::cos(r);
        const f32 rebuiltY = static_cast<f32>(y[have]) + fy * static_cast<f32>(m.mHeight) * std::sin(r);
        x[1 - have] = static_cast<s32>(rebuiltX);
        y[1 - have] = static_cast<s32>(rebuiltY);
    }
    midpoint.Set(static_cast<f32>(x[0] + x[1]) * 0.5f, static_cast<f32>(y[0] + y[1]) * 0.5f, 0.0f);
    // With no point seen the remembered pair stays as it is, so the midpoint holds still.
    if (count >= 1)
    {
        for (u32 k = 0; k < 2; ++k)
        {
            m.mPrevX[k] = x[k];
            m.mPrevY[k] = y[k];
        }
    }
    return count;
}

// Combines two sources. The line through two camera points gives the angle but not which way up
// the remote is; gravity settles that, and stands in for the angle when fewer than two points are
// seen. With neither, the previous roll stays.
f32 Controller::CalcDPDRoll(const cVector& accRemote, s32 numDPDPoints, s32 prevNumDPDPoints,
                            const WPadAllStatus& curStatus, f32& prevDPDRoll)
{
    // A roll that went non-finite is forgotten: the last finite one stands.
    if (!std::isfinite(prevDPDRoll))
        prevDPDRoll = 0.0f;
    // A steady hand gives the accelerometer's roll.
    cVector variance;
    const u32 stored = mAccHistory.Stored();
    if (stored != 0 && !mAccHistory.Uniform())
    {
        const cVector mean = mAccHistory.Avg();
        f32 sx = 0.0f, sy = 0.0f, sz = 0.0f;
        mAccHistory.ForEachAfterOldest(
            [&](const cVector& e)
            {
                const f32 dx = e.x() - mean.x(), dy = e.y() - mean.y(), dz = e.z() - mean.z();
                sx += dx * dx;
                sy += dy * dy;
                sz += dz * dz;
            });
        variance.Set(sx, sy, sz);
        variance = variance * (1.0f / static_cast<f32>(stored));
    }
    bool accRollValid = false;
    f32 accRoll = 0.0f;
    // A larger variance means the hand is accelerating the remote, so the reading is not gravity
    // alone and gives no roll.
    if (variance.Length() <= 0.05f)
    {
        // Both branches arrive at minus the raw x and the raw z, whichever axes Acceleration
        // produced.
        const bool kpad = mpInputMan == nullptr || mpInputMan->mbKPADCoordinates;
        const f32 gx = kpad ? accRemote.x() : -accRemote.x();
        const f32 gy = kpad ? -accRemote.y() : accRemote.z();
        if (gx != 0.0f && gy != 0.0f)
        {
            accRoll = CalcAccRoll(cVector(gx, gy, 0.0f), prevDPDRoll);
            accRollValid = std::isfinite(accRoll);
        }
    }
    // After a loss of points the previous roll may be half a turn off. The request stays set until
    // a valid accelerometer roll is there to serve as the reference.
    if (prevNumDPDPoints < 2 && numDPDPoints == 2)
        mbWantsRollFix = true;
    f32 roll = prevDPDRoll;
    if (numDPDPoints == 2)
    {
        f32 dx = static_cast<f32>(curStatus.PointX(0) - curStatus.PointX(1));
        f32 dy = static_cast<f32>(curStatus.PointY(0) - curStatus.PointY(1));
        if (dx == 0.0f && dy == 0.0f)
            roll = 0.0f;
        else
        {
            // Makes the angle independent of which point comes first: (-100, -100) becomes (100,
            // 100), a roll of an eighth of a turn. The result lies within a quarter turn of 0
            // either way.
            if (dx < 0.0f)
            {
                dx = -dx;
                dy = -dy;
            }
            roll = std::atan2(dy, dx);
            // Normally the previous roll decides between the two half turns, so the result does
            // not flip as the remote turns past a quarter.
            f32 reference = prevDPDRoll;
            if (accRollValid && mbWantsRollFix)
            {
                mbWantsRollFix = false;
                reference = accRoll;
            }
            roll = MatchHalfTurns(roll, reference);
        }
    }
    else if (accRollValid)
        roll = accRoll;
    if (!std::isfinite(roll))
        roll = prevDPDRoll;
    // Hands the result back to the caller as the previous roll of the next sample.
    prevDPDRoll = roll;
    return roll;
}

// Turns the midpoint in the camera picture into a smoothed pointer position. Each call adds to
// both histories, so it must run once per sample and in sample order.
void Controller::CalcDPDPos(const cVector& midpoint, f32 dpdRoll, cVector& resultDPDPos)
{
    // Maps the picture to 1 down to -1, mirrored: x = 0 gives 1, 512 gives 0 and 1024 gives -1.
    const f32 cnx = 1.0f - 2.0f * midpoint.x() / 1024.0f;
    const f32 cny = 1.0f - 2.0f * midpoint.y() / 768.0f;
    // Rotates by minus the roll, so that twisting the remote does not move the pointer off its
    // target.
    const f32 c = std::cos(-dpdRoll);
    const f32 s = std::sin(-dpdRoll);
    const f32 rx = c * cnx - s * cny;
    const f32 ry = s * cnx + c * cny;
    const bool above = mpInputMan != nullptr && mpInputMan->mbSensorBarAbove;
    f32 nx = 0.0f, ny = 0.0f;
    (above ? kSensorBarAboveTuner : kSensorBarBelowTuner).CalcRawDPDPos(rx, ry, nx, ny);
    const DPDParameters defaults;
    const DPDParameters& p = mpInputMan != nullptr ? mpInputMan->mDPDParameters : defaults;
    // Clamped last, after scale and translation, so the histories hold only positions inside the
    // configured limits.
    nx = std::clamp(nx * p.mfDPDScaleX + p.mfDPDTranslationX, p.mfDPDMinX, p.mfDPDMaxX);
    ny = std::clamp(ny * p.mfDPDScaleY + p.mfDPDTranslationY, p.mfDPDMinY, p.mfDPDMaxY);
    // Small differences between the fast and the slow average are damped by
    // how small they are.
    mPosHistory.Add(cVector(nx, ny, 0.0f));
    const cVector avg = mPosHistory.Avg();
    const cVector filtered = mPosHistoryFiltered.Avg();
    const cVector diff = avg - filtered;
    const f32 length = diff.Length();
    // A difference of length 2 adds a point 2/5 of the way from the slow average to the fast one.
    // At length 5 the factor reaches 1 and equals the other branch, so there is no jump between
    // them.
    mPosHistoryFiltered.Add(length < 5.0f ? filtered + diff * (length / 5.0f) : avg);
    resultDPDPos = mPosHistoryFiltered.Avg();
}

// The distance follows from how far apart the two points appear, so it needs both; -1 stands for
// no distance.
f32 Controller::CalcDPDDist(s32 numDPDPoints, const WPadAllStatus& curStatus)
{
    if (numDPDPoints != 2)
        return -1.0f;
    const f32 dx = static_cast<f32>(curStatus.PointX(0) - curStatus.PointX(1));
    const f32 dy = static_cast<f32>(curStatus.PointY(0) - curStatus.PointY(1));
    const f32 spacing = std::sqrt(dx * dx + dy * dy);
    // Two points on top of each other give no distance (not an infinite one).
    return spacing > 0.0f ? DPDDistanceOfSpacing(spacing) : -1.0f;
}

// Receives the controller index that Init stored as the filter's channel and passes it to the
// manager instance, if one exists.
void Controller::OnInsideDeadZone(unsigned long channel)
{
    if (InputMan::mpInstance != nullptr)
        InputMan::mpInstance->OnInsideDeadZone(static_cast<u32>(channel));
}

void Controller::OnOutsideDeadZone(unsigned long channel)
{
    if (InputMan::mpInstance != nullptr)
        InputMan::mpInstance->OnOutsideDeadZone(static_cast<u32>(channel));
}

// The array must have room for kNumSlots floats; null is accepted and nothing is written. The
// guard covers the whole copy, so the slots all come from the same update.
bool Controller::GetState(f32* inputArray, bool bBinary) const
{
    if (inputArray == nullptr)
        return true;
    InterruptGuard guard(LocksInterrupts());
    const f32 threshold = BinaryThreshold();
    // The absolute value lets a stick pushed either way count as pressed: with a threshold of 0.5,
    // -0.7 gives 1 and 0.3 gives 0.
    for (u32 k = 0; k < kNumSlots; ++k)
        inputArray[k] = bBinary ? (std::fabs(mState[k]) >= threshold ? 1.0f : 0.0f) : mState[k];
    return true;
}

f32 Controller::GetInputValue(u32 id, bool bBinary) const
{
    // Ids outside the slot range read as 0. The id kFirstInputId + 8 is the remote's left button.
    if (id < kFirstInputId || id >= kFirstInputId + kNumSlots)
        return 0.0f;
    InterruptGuard guard(LocksInterrupts());
    const f32 v = mState[id - kFirstInputId];
    return bBinary ? (std::fabs(v) >= BinaryThreshold() ? 1.0f : 0.0f) : v;
}

void Controller::GetDeviceInfo(DeviceInfo& info) const
{
    info.mDeviceType = kDeviceTypeController;
    info.mnIndex = mnIndex;
    const u32 type = GetControllerType();
    // Types other than nunchuk and classic, no controller included, report 7.
    info.mnSubType = type == kTypeNunchuk ? 8 : (type == kTypeClassic ? 9 : 7);
}

u32 Controller::GetControllerType() const
{
    InterruptGuard guard(LocksInterrupts());
    return mControllerType;
}

eBatteryStatus Controller::GetBatteryStatus() const
{
    InterruptGuard guard(LocksInterrupts());
    return mBatteryStatus;
}

// Changes the type and the availability under one lock; ring and slots are left alone, unlike in
// Reset.
void Controller::SetControllerType(u32 type)
{
    InterruptGuard guard(LocksInterrupts());
    mControllerType = type;
    NoteAvailability();
}

// Must be called after each change to the type or mStatusOut, since mbAvailable is a stored
// result.
void Controller::NoteAvailability()
{
    const s8 err = mStatusOut.Err();
    // Three cases count as available: a known type without an error, a transfer error whatever the
    // type, and an index below the number of fake controllers. With a fake count of 1, index 0 is
    // always available.
    mbAvailable.store((mControllerType != kTypeNone && err == 0) || err == WPAD_ERR_TRANSFER ||
                          (mpInputMan != nullptr && mnIndex < mpInputMan->mFakeControllerCount),
                      std::memory_order_release);
}

void Controller::SetWeightForRunningAvg(f32 weight)
{
    mIntention.SetWeightForRunningAvg(weight);
    mPosHistory.SetWeight(weight);
    mPosHistoryFiltered.SetWeight(weight);
}

void Controller::DPDRollToHorizon(f32 dpdRoll, KPADVec2D& horizon)
{
    horizon = KPADVec2D{0.0f, 0.0f};
    // A roll that is not finite is taken as 0, which gives (1, 0).
    const f32 roll = WrapToTwoTurns(std::isfinite(dpdRoll) ? dpdRoll : 0.0f);
    // The constants are rounded down, so a roll at the end of a quadrant can give a quotient just
    // above 1.
    const auto clamp = [](f32 w) { return w > 1.0f ? 1.0f : w; };
    switch (AccRollToQuadrant(roll))
    {
    case 1:
    {
        const f32 w = clamp(roll / kHalfPi);
        horizon = KPADVec2D{1.0f - w, -w};
        break;
    }
    case 2:
    {
        // Starts where case 1 ends: w = 0 gives (0, -1), so the vector does not jump between
        // quadrants.
        const f32 w = clamp((roll - kHalfPi) / kHalfPi);
        horizon = KPADVec2D{-w, w - 1.0f};
        break;
    }
    case 3:
    {
        const f32 w = clamp((roll - kPi) / kHalfPi);
        horizon = KPADVec2D{w - 1.0f, w};
        break;
    }
    case 4:
    {
        const f32 w = clamp((roll - 4.712388f) / kHalfPi);
        horizon = KPADVec2D{w, 1.0f - w};
        break;
    }
    // A negative case covers the same part of the circle as its positive twin, reached the other
    // way round: minus an eighth of a turn gives (0.5, 0.5), as seven eighths do in case 4.
    case -4:
    {
        const f32 w = clamp(-roll / kHalfPi);
        horizon = KPADVec2D{1.0f - w, w};
        break;
    }
    case -3:
    {
        const f32 w = clamp(-(kHalfPi + roll) / kHalfPi);
        horizon = KPADVec2D{-w, 1.0f - w};
        break;
    }
    case -2:
    {
        const f32 w = clamp(-(kPi + roll) / kHalfPi);
        horizon = KPADVec2D{w - 1.0f, -w};
        break;
    }
    case -1:
    {
        const f32 w = clamp(-(4.712388f + roll) / kHalfPi);
        horizon = KPADVec2D{w, w - 1.0f};
        break;
    }
    default:
        horizon = KPADVec2D{1.0f, 0.0f};
        break;
    }
}

} // namespace Jx::Input
