/*
 * Simulates the remotes from one queue of timed events, fed by a script, live input or host calls.
 * RunDue, raised by an alarm, takes connections, attachments and console buttons from it, while a
 * cursor per channel replays the same queue into the state that sample records show. Records are
 * written on demand, when the caller asks for the latest index. Requests with an answer become
 * jobs for the next sample, and RunDue makes their callbacks. The shared data is one State under
 * one mutex, released before those callbacks run; events and jobs take effect after WPADInit.
 */
#include "platform/wpad/WPAD.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/os/HostAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSTime.h"
#include "platform/sc/SC.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/detail/WPADInternal.h"

namespace
{
using namespace WPADDetail;

// One sample in timer ticks. Samples count from mStart, so events, jobs and records share one time
// grid.
constexpr OSTime kPeriod = kOSTimerClock / kWPADSampleRate;
constexpr u32 kWorkAreaSize = 0x400;
constexpr s16 kGravityCounts = 100;
// Used-up events are erased in batches, since an erase at the front of a vector moves everything
// behind it.
constexpr size_t kCompactAfter = 4096;

// What the remote is doing: changed only by its events, in sample order.
struct Physical
{
    u8 mAttach = WPAD_DEV_CORE;
    u16 mButtons = 0;
    u16 mClassic = 0;
    bool mbPointer = false; // a pointer target, else raw points (or none)
    s32 mPointerX = 0, mPointerY = 0;
    u8 mPointCount = 0;
    s32 mPoints[4][3] = {};
    // The resting value is one gravity unit on the third axis, the same count that
    // WPADGetAccGravityUnit reports.
    s16 mAcc[3] = {0, 0, kGravityCounts};
    s16 mNunchukAcc[3] = {0, 0, kGravityCounts};
    s8 mStick[2] = {};
    s16 mClassicSticks[4] = {};
    u8 mTriggers[2] = {};
    u8 mBattery = 4;
    s8 mError = 0;
};

// A word written under the library's lock that one reader takes without it: a
// query of a single value, which the lock would make no truer once it returns.
// Copied as a value, as the channel is.
class LooseWord
{
public:
    LooseWord(u32 value) : m_Value(value) {}
    // std::atomic cannot be copied, so the copies are spelled out; without them the assignment c =
    // Channel() that resets a channel would not compile.
    LooseWord(const LooseWord& other) : m_Value(other.m_Value.load(std::memory_order_relaxed)) {}
    LooseWord& operator=(const LooseWord& other)
    {
        m_Value.store(other.m_Value.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    LooseWord& operator=(u32 value)
    {
        m_Value.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator u32() const { return m_Value.load(std::memory_order_relaxed); }

private:
    std::atomic<u32> m_Value;
};

// Holds two views of one remote: the fields set when the control cursor takes an event
// (mbConnected, mAttach) and mPhysical, which mCursor brings up to a given sample. They can differ
// for a while, as the cursor of a channel with a ring waits for the next flush.
struct Channel
{
    bool mbConnected = false;
    u8 mAttach = WPAD_DEV_CORE; // the attachment as the connection path knows it
    WPADConnectCallback mConnect = nullptr;
    WPADExtensionCallback mExtension = nullptr;
    LooseWord mDpdMode = WPAD_DPD_OFF; // read by WPADIsDpdEnabled without the lock
    u32 mFormat = WPAD_FMT_BUTTONS;
    u8* mpRing = nullptr;
    u32 mRingCount = 0;
    u32 mLatest = 0;
    s64 mWritten = 0; // the newest sample written (or passed over)
    bool mbMotor = false;
    bool mbSpeakerOn = false;
    bool mbSpeakerMuted = true;
    u64 mSpeakerBytes = 0;
    u16 mTracedButtons = 0, mTracedClassic = 0; // as the events taken left them
    Physical mPhysical;
    size_t mCursor = 0; // events before it are applied to mPhysical
};

enum JobKind : u8
{
    kJobExtension,
    kJobDpd,
    kJobInfo,
    kJobSync,
    kJobDisconnect,
    kJobSpeaker,
};

// A delayed answer. The meaning of mArg follows mKind: the attachment, the pointer mode, the
// speaker command or, for kJobSync, which callback to call.
struct Job
{
    OSTime mTime = 0;
    u64 mSeq = 0;
    JobKind mKind = kJobExtension;
    s8 mChan = 0;
    s32 mArg = 0;
    WPADCallback mCallback = nullptr;
    WPADInfo* mpInfo = nullptr;
};

// The calls a due event or job makes, taken under the library's lock and made
// without it.
struct Action
{
    WPADConnectCallback mConnect = nullptr;
    s32 mConnectReason = 0;
    WPADExtensionCallback mExtension = nullptr;
    s32 mExtensionType = 0;
    WPADCallback mCallback = nullptr;
    s32 mResult = 0;
    s8 mChan = 0;
    WPADSyncDeviceCallback mSync = nullptr;
    WPADSimpleSyncCallback mSimpleSync = nullptr;
    WPADClearDeviceCallback mClear = nullptr;
    bool mbMotorOff = false;
    bool mbResetDown = false, mbResetUp = false, mbPower = false;

    // Has to be called without mLock: the callbacks may call WPAD functions that take it, and a
    // std::mutex must not be locked twice by one thread. The connection callback comes before the
    // extension one, because a remote that connects with an attachment sets both in a single
    // action.
    void Run() const
    {
        if (mConnect != nullptr)
            mConnect(mChan, mConnectReason);
        if (mExtension != nullptr)
            mExtension(mChan, mExtensionType);
        if (mCallback != nullptr)
            mCallback(mChan, mResult);
        if (mSync != nullptr)
            mSync(WPAD_ERR_NONE, 0);
        if (mSimpleSync != nullptr)
            mSimpleSync(WPAD_ERR_NONE, 0);
        if (mClear != nullptr)
            mClear(WPAD_ERR_NONE);
        if (mbMotorOff)
            LiveMotor(mChan, false);
        if (mbResetDown)
            OSSetResetButtonPressed(true);
        if (mbResetUp)
            OSSetResetButtonPressed(false);
        if (mbPower)
            OSPressPowerButton();
    }
};

struct State
{
    std::mutex mLock;
    s32 mStatus = WPAD_STATE_DISABLED;
    bool mbInited = false;
    OSTime mStart = 0;
    WPADAlloc mAlloc = nullptr;
    WPADFree mFree = nullptr;
    void* mpWork = nullptr;
    Channel mChannels[WPAD_MAX_CONTROLLERS];
    WPADSyncDeviceCallback mSync = nullptr;
    WPADSimpleSyncCallback mSimpleSync = nullptr;
    WPADClearDeviceCallback mClear = nullptr;
    // One queue for the remotes and the console buttons, in sample order. mControl and the mCursor
    // of each channel are indexes into it, so an erase at the front has to lower them all.
    HostVector<WPADHostEvent> mEvents;
    size_t mControl = 0; // events before it have been taken
    HostVector<Job> mJobs;
    // Set by a next-event query that found no event past the cursor and no
    // job; cleared under the lock by whatever queues one, so that the query
    // can say "nothing" again without the lock.
    std::atomic<bool> mbNothingWaits{false};
    u64 mSeq = 0;
    OSAlarm mAlarm{};
    bool mbAlarmPending = false;
    OSTime mAlarmAt = 0;
    WPADScript* mpScript = nullptr;
    bool mbLive = false;
    bool mbTrace = false;
    // Knobs.
    HostVector<s32> mDpdAnswers;
    bool mbNeverReady = false;
    s32 mBadIndex = -1;
    bool mbZeroGravity = false;
    bool mbBatteryFails = false;
    bool mbLog = false;
    HostVector<HostString> mLog;
    FILE* mpRecord = nullptr;
};

State& S()
{
    static OSLasting<State> s_State; // lives for the process
    return *s_State;
}

bool ValidChannel(s32 chan)
{
    return chan >= 0 && chan < WPAD_MAX_CONTROLLERS;
}

void Log(State& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Log(State& s, const char* fmt, ...)
{
    if (!s.mbLog)
        return;
    char line[128];
    va_list args;
    va_start(args, fmt);
    // A longer line is cut to 127 characters and still terminated.
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    s.mLog.emplace_back(line);
}

void TraceLine(const State& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void TraceLine(const State& s, const char* fmt, ...)
{
    if (!s.mbTrace)
        return;
    char line[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    OSReport("trace input: %s\n", line);
}

const char* AttachName(s32 kind)
{
    switch (kind)
    {
    case WPAD_DEV_CORE:
        return "none";
    case WPAD_DEV_NUNCHUK:
        return "nunchuk";
    case WPAD_DEV_CLASSIC:
        return "classic";
    case WPAD_DEV_IDENTIFYING:
        return "identifying";
    default:
        return "other";
    }
}

// Rounds down, so TimeOf(s, k) is the first tick of sample k and SampleAt gives k back for it.
// Times at or before the start count as sample 0.
s64 SampleAt(const State& s, OSTime t)
{
    return t <= s.mStart ? 0 : (t - s.mStart) / kPeriod;
}

OSTime TimeOf(const State& s, s64 sample)
{
    return s.mStart + sample * kPeriod;
}

s64 CurrentSample(const State& s)
{
    return SampleAt(s, OSGetTime());
}

// The event's first arguments into a field of the remote (the reader has
// checked their ranges).
template <class T, size_t N> void TakeArgs(T (&field)[N], const WPADHostEvent& e)
{
    for (size_t i = 0; i < N; ++i)
        field[i] = static_cast<T>(e.mArgs[i]);
}

void Apply(Physical& p, const WPADHostEvent& e)
{
    switch (e.mKind)
    {
    case WPAD_EV_ATTACH:
        p.mAttach = static_cast<u8>(e.mArgs[0]);
        break;
    case WPAD_EV_DOWN:
        // Press and release change just the bits they name, so one button can stay held while
        // another is tapped.
        p.mButtons |= e.mButtons;
        p.mClassic |= e.mClassicButtons;
        break;
    case WPAD_EV_UP:
        p.mButtons &= static_cast<u16>(~e.mButtons);
        p.mClassic &= static_cast<u16>(~e.mClassicButtons);
        break;
    case WPAD_EV_POINTER:
        // A pointer target and raw points exclude each other; the latest event of either kind
        // decides which of them WriteRecord uses.
        p.mbPointer = true;
        p.mPointerX = e.mArgs[0];
        p.mPointerY = e.mArgs[1];
        break;
    case WPAD_EV_POINTER_OFF:
        p.mbPointer = false;
        p.mPointCount = 0;
        break;
    case WPAD_EV_POINTS:
        p.mbPointer = false;
        // mPoints has room for four. Entries past the count keep older values, which WriteRecord
        // does not copy into the record.
        p.mPointCount = std::min<u8>(e.mCount, 4);
        for (u32 i = 0; i < p.mPointCount; ++i)
            for (u32 j = 0; j < 3; ++j)
                p.mPoints[i][j] = e.mArgs[i * 3 + j];
        break;
    case WPAD_EV_ACCEL:
        TakeArgs(p.mAcc, e);
        break;
    case WPAD_EV_NUNCHUK_ACCEL:
        TakeArgs(p.mNunchukAcc, e);
        break;
    case WPAD_EV_STICK:
        TakeArgs(p.mStick, e);
        break;
    case WPAD_EV_CLASSIC_STICKS:
        TakeArgs(p.mClassicSticks, e);
        break;
    case WPAD_EV_TRIGGERS:
        TakeArgs(p.mTriggers, e);
        break;
    case WPAD_EV_BATTERY:
        p.mBattery = static_cast<u8>(e.mArgs[0]);
        break;
    case WPAD_EV_ERROR:
        p.mError = static_cast<s8>(e.mArgs[0]);
        break;
    default:
        break;
    }
}

// Applies the channel's events taken by samples up to and including sample.
void ApplyUpTo(State& s, s32 chan, s64 sample)
{
    Channel& c = s.mChannels[chan];
    const size_t n = s.mEvents.size();
    // The cursor also passes events of other remotes and those that are no sample kinds, so each
    // channel walks the whole queue for itself. It only moves forward: asking for an earlier
    // sample does not take an event back.
    while (c.mCursor < n && s.mEvents[c.mCursor].mSample <= sample)
    {
        const WPADHostEvent& e = s.mEvents[c.mCursor];
        if (e.mRemote == chan && IsSampleKind(e.mKind))
            Apply(c.mPhysical, e);
        ++c.mCursor;
    }
}

// The channel's remote as it is at sample, leaving the channel's own copy where
// it is.
Physical PhysicalAt(const State& s, s32 chan, s64 sample)
{
    const Channel& c = s.mChannels[chan];
    // A copy, because an info job can run between two flushes. Moving the real cursor would make
    // the records of older samples, still to be written, show later events.
    Physical p = c.mPhysical;
    for (size_t i = c.mCursor; i < s.mEvents.size() && s.mEvents[i].mSample <= sample; ++i)
    {
        if (s.mEvents[i].mRemote == chan && IsSampleKind(s.mEvents[i].mKind))
            Apply(p, s.mEvents[i]);
    }
    return p;
}

void Put16(u8* at, s32 v)
{
    // The high byte goes first, and negative values pass as two's complement: -100 is stored as
    // 0xFF 0x9C, which Get16 turns back into -100 through s16.
    const u16 u = static_cast<u16>(v);
    at[0] = static_cast<u8>(u >> 8);
    at[1] = static_cast<u8>(u);
}

s32 Get16(const u8* at)
{
    return static_cast<s16>(static_cast<u16>((at[0] << 8) | at[1]));
}

// The two camera points a pointer target shows, with the sensor bar where the
// console's setting puts it.
void PointerPoints(s32 x, s32 y, s32 out[2][3])
{
    f64 mx = 0.0, my = 0.0;
    if (SCGetWpadSensorBarPosition() == 1)
    {
        // With this setting the target's y is shifted by 160 first: y = 0 gives 384 * (1 - 160 /
        // 960) = 320.
        mx = 512.0 * (1.0 - x / 1536.0);
        my = 384.0 * (1.0 - (y + 160.0) / 960.0);
    }
    else
    {
        // Both axes run against the target: (0, 0) gives the centre 512, 384 and so points at x
        // 412 and 612. At x = 1248 the centre is 0 and the left point lies at -100, outside the
        // positive range.
        mx = 512.0 * (1.0 - x / 1248.0);
        my = 384.0 * (1.0 - y / 780.0);
    }
    const s32 ix = static_cast<s32>(std::lround(mx));
    const s32 iy = static_cast<s32>(std::lround(my));
    out[0][0] = ix - 100;
    out[1][0] = ix + 100;
    out[0][1] = out[1][1] = iy;
    out[0][2] = out[1][2] = 8;
}

void WriteRecord(State& s, s32 chan)
{
    Channel& c = s.mChannels[chan];
    const Physical& p = c.mPhysical;
    const u32 stride = WPADGetStatusSize(c.mFormat);
    // Moved before the write, so the first record after a ring is set goes to index 1, and the
    // last slot is followed by 0. A ring is kept only with a count of 2 or more, so the modulo has
    // no zero divisor.
    c.mLatest = (c.mLatest + 1) % c.mRingCount;
    u8* r = c.mpRing + static_cast<size_t>(c.mLatest) * stride;
    // The slot may still hold an older sample, and fields that the format or attachment does not
    // fill have to read as zero.
    std::memset(r, 0, stride);
    const bool nunchuk = p.mAttach == WPAD_DEV_NUNCHUK;
    const bool classic = p.mAttach == WPAD_DEV_CLASSIC;
    u16 buttons = p.mButtons;
    // C and Z sit on the nunchuk, so a press of them posted without one must not reach the record.
    if (!nunchuk)
        buttons &= static_cast<u16>(~(WPAD_BUTTON_C | WPAD_BUTTON_Z));
    Put16(r + WPAD_REC_BUTTON, buttons);
    if (c.mFormat != WPAD_FMT_BUTTONS)
    {
        for (u32 i = 0; i < 3; ++i)
            Put16(r + WPAD_REC_ACC + 2 * i, p.mAcc[i]);
        // Camera points need a format beyond plain buttons and a pointer mode that is on;
        // otherwise the object fields stay zero.
        if (c.mDpdMode != WPAD_DPD_OFF)
        {
            s32 points[4][3] = {};
            u32 count = 0;
            if (p.mbPointer)
            {
                PointerPoints(p.mPointerX, p.mPointerY, points);
                count = 2;
            }
            else
            {
                count = p.mPointCount;
                std::memcpy(points, p.mPoints, sizeof points);
            }
            for (u32 i = 0; i < count; ++i)
            {
                u8* o = r + WPAD_REC_OBJ + 8 * i;
                Put16(o, points[i][0]);
                Put16(o + 2, points[i][1]);
                Put16(o + 4, points[i][2]);
                o[6] = static_cast<u8>(i);
            }
        }
    }
    r[WPAD_REC_DEV] = p.mAttach;
    r[WPAD_REC_ERR] = static_cast<u8>(p.mError);
    // Attachment data needs format and attachment to agree. In the nunchuk format without a
    // nunchuk these fields stay zero, and the device byte tells the reader what is plugged in.
    if (c.mFormat == WPAD_FMT_NUNCHUK && nunchuk)
    {
        for (u32 i = 0; i < 3; ++i)
            Put16(r + WPAD_REC_FS_ACC + 2 * i, p.mNunchukAcc[i]);
        r[WPAD_REC_FS_STICK] = static_cast<u8>(p.mStick[0]);
        r[WPAD_REC_FS_STICK + 1] = static_cast<u8>(p.mStick[1]);
    }
    else if (c.mFormat == WPAD_FMT_CLASSIC && classic)
    {
        Put16(r + WPAD_REC_CL_BUTTON, p.mClassic);
        for (u32 i = 0; i < 4; ++i)
            Put16(r + WPAD_REC_CL_STICKS + 2 * i, p.mClassicSticks[i]);
        r[WPAD_REC_CL_TRIGGERS] = p.mTriggers[0];
        r[WPAD_REC_CL_TRIGGERS + 1] = p.mTriggers[1];
    }
}

// Writes the samples of the channel up to and including sample: at most a
// ring less one, the older ones passed over.
void FlushSamples(State& s, s32 chan, s64 sample)
{
    Channel& c = s.mChannels[chan];
    if (c.mpRing == nullptr || sample <= c.mWritten)
        return;
    s64 first = c.mWritten + 1;
    const s64 most = static_cast<s64>(c.mRingCount) - 1;
    // With a ring of 16 and mWritten at 100, sample 140 leaves 40 records due but 15 allowed, so
    // first becomes 126. Events of the skipped samples still reach mPhysical, yet a press and its
    // release that both fall among them leave no trace in the ring.
    if (sample - first + 1 > most)
        first = sample - most + 1;
    for (s64 k = first; k <= sample; ++k)
    {
        // Events come before the record of their sample, so a press stamped k already shows in
        // record k.
        ApplyUpTo(s, chan, k);
        WriteRecord(s, chan);
    }
    c.mWritten = sample;
}

void RecordEvent(State& s, const WPADHostEvent& e)
{
    if (s.mpRecord == nullptr)
        return;
    char text[192];
    WPADHostFormatEvent(e, text, sizeof text);
    std::fprintf(s.mpRecord, "%lld %s\n", static_cast<long long>(WPADHostMillisecondsOfSample(e.mSample)),
                 text);
    // Flushed after each event, so that the recording reaches up to the last event even if the
    // process ends abruptly.
    std::fflush(s.mpRecord);
}

void AddJob(State& s, Job job)
{
    // The rising number keeps jobs of the same time in the order they were added. The list stays
    // sorted, so the next job due is at the front.
    job.mSeq = s.mSeq++;
    auto at = std::upper_bound(s.mJobs.begin(), s.mJobs.end(), job,
                               [](const Job& a, const Job& b)
                               { return a.mTime != b.mTime ? a.mTime < b.mTime : a.mSeq < b.mSeq; });
    s.mJobs.insert(at, job);
    s.mbNothingWaits.store(false, std::memory_order_release);
}

// A job at the sample after now.
Job NextSampleJob(const State& s, JobKind kind, s32 chan)
{
    Job job;
    // The next sample begins strictly after now, so the job is not yet due as it is queued.
    job.mTime = TimeOf(s, CurrentSample(s) + 1);
    job.mKind = kind;
    job.mChan = static_cast<s8>(chan);
    return job;
}

void OnAlarm(OSAlarm*, OSContext*);

// The time of the next event or job that can still happen by itself: every
// event passes the control cursor at its time, so the next one there and the
// next job are all there is to look at.
bool NextDue(const State& s, OSTime& next)
{
    bool any = false;
    // Before WPADInit mStart does not fit the queued events, so they have no time yet.
    if (s.mbInited && s.mControl < s.mEvents.size())
    {
        next = TimeOf(s, s.mEvents[s.mControl].mSample);
        any = true;
    }
    if (!s.mJobs.empty() && (!any || s.mJobs.front().mTime < next))
    {
        next = s.mJobs.front().mTime;
        any = true;
    }
    return any;
}

// Sets the alarm for the next due event or job.
void Arm(State& s)
{
    OSTime next = 0;
    const bool any = NextDue(s, next);
    // An alarm already set for this time stays. One left over when nothing waits is not cancelled
    // either: it fires, RunDue finds nothing due, and that is all.
    if (!any || (s.mbAlarmPending && s.mAlarmAt == next))
        return;
    const OSTime now = OSGetTime();
    s.mbAlarmPending = true;
    s.mAlarmAt = next;
    // An overdue time becomes a delay of 0 instead of a negative one.
    OSSetAlarm(&s.mAlarm, next > now ? next - now : 0, &OnAlarm);
}

void Disconnected(State& s, s32 chan, Action& a)
{
    Channel& c = s.mChannels[chan];
    // A remote that is already gone ends here, so an event and a job that both disconnect it make
    // one callback.
    if (!c.mbConnected)
        return;
    c.mbConnected = false;
    // The ring is the caller's memory, so just the pointer is dropped. After the next connection
    // the caller has to set ring, format and pointer mode again.
    c.mpRing = nullptr;
    c.mRingCount = 0;
    c.mLatest = 0;
    c.mFormat = WPAD_FMT_BUTTONS;
    c.mDpdMode = WPAD_DPD_OFF;
    c.mbSpeakerOn = false;
    c.mbSpeakerMuted = true;
    if (c.mbMotor)
    {
        // Left to Run, which stops the motor without the lock, as WPADControlMotor does.
        c.mbMotor = false;
        a.mbMotorOff = true;
    }
    TraceLine(s, "remote %d disconnected", chan);
    a.mChan = static_cast<s8>(chan);
    a.mConnect = c.mConnect;
    a.mConnectReason = WPAD_DISCONNECTED;
}

// An attachment plugged in: "identifying" now, its kind a sample later.
void Identify(State& s, s32 chan, s64 sample, Action& a)
{
    const Channel& c = s.mChannels[chan];
    TraceLine(s, "remote %d attachment identifying", chan);
    a.mExtension = c.mExtension;
    a.mExtensionType = WPAD_DEV_IDENTIFYING;
    Job job;
    job.mTime = TimeOf(s, sample + 1);
    job.mKind = kJobExtension;
    job.mChan = static_cast<s8>(chan);
    // The kind travels with the job to be compared when it runs: if the attachment has changed to
    // another kind by then, TakeJob drops the report.
    job.mArg = c.mAttach;
    AddJob(s, job);
}

// Takes one due event that acts (connections, attachments, the console's
// buttons) into a; records every event it passes.
bool TakeEvent(State& s, s64 now, Action& a)
{
    // Stops at the first event that acts, as an Action holds the effects of one event; RunDue
    // calls again for the rest. Events without an effect leave a untouched, so RunDue can hand the
    // same Action on to TakeJob.
    while (s.mControl < s.mEvents.size() && s.mEvents[s.mControl].mSample <= now)
    {
        const WPADHostEvent e = s.mEvents[s.mControl++];
        // Recorded before it is judged, so a repeated connect that changes nothing is in the
        // recording too.
        RecordEvent(s, e);
        const s32 chan = e.mRemote;
        switch (e.mKind)
        {
        case WPAD_EV_CONNECT:
        {
            Channel& c = s.mChannels[chan];
            if (c.mbConnected)
                continue;
            c.mbConnected = true;
            c.mFormat = WPAD_FMT_BUTTONS;
            c.mDpdMode = WPAD_DPD_OFF;
            TraceLine(s, "remote %d connected", chan);
            a.mChan = static_cast<s8>(chan);
            a.mConnect = c.mConnect;
            a.mConnectReason = WPAD_CONNECTED;
            // An attachment plugged in while the remote was off is announced together with the
            // connection.
            if (c.mAttach != WPAD_DEV_CORE)
                Identify(s, chan, e.mSample, a);
            return true;
        }
        case WPAD_EV_DISCONNECT:
            if (!s.mChannels[chan].mbConnected)
                continue;
            Disconnected(s, chan, a);
            return true;
        case WPAD_EV_ATTACH:
        {
            Channel& c = s.mChannels[chan];
            // Kept even when the remote is not connected, because the next connect event reads it.
            c.mAttach = static_cast<u8>(e.mArgs[0]);
            if (!c.mbConnected)
                continue;
            a.mChan = static_cast<s8>(chan);
            Identify(s, chan, e.mSample, a);
            return true;
        }
        // Buttons reach the caller through the records, so here they are followed for the trace
        // alone. mPhysical would not do for that, since it may lag behind until the next flush.
        case WPAD_EV_DOWN:
        case WPAD_EV_UP:
        {
            Channel& c = s.mChannels[chan];
            const u16 buttons = e.mKind == WPAD_EV_DOWN ? static_cast<u16>(c.mTracedButtons | e.mButtons)
                                                        : static_cast<u16>(c.mTracedButtons & ~e.mButtons);
            const u16 classic = e.mKind == WPAD_EV_DOWN
                                    ? static_cast<u16>(c.mTracedClassic | e.mClassicButtons)
                                    : static_cast<u16>(c.mTracedClassic & ~e.mClassicButtons);
            if (buttons != c.mTracedButtons)
                TraceLine(s, "remote %d buttons 0x%04x", chan, buttons);
            if (classic != c.mTracedClassic)
                TraceLine(s, "remote %d classic buttons 0x%04x", chan, classic);
            c.mTracedButtons = buttons;
            c.mTracedClassic = classic;
            break;
        }
        case WPAD_EV_RESET_DOWN:
            TraceLine(s, "reset button down");
            a.mbResetDown = true;
            return true;
        case WPAD_EV_RESET_UP:
            TraceLine(s, "reset button up");
            a.mbResetUp = true;
            return true;
        case WPAD_EV_POWER:
            TraceLine(s, "power button");
            a.mbPower = true;
            return true;
        default:
            break;
        }
    }
    return false;
}

bool TakeJob(State& s, OSTime now, Action& a)
{
    if (s.mJobs.empty() || s.mJobs.front().mTime > now)
        return false;
    const Job job = s.mJobs.front();
    s.mJobs.erase(s.mJobs.begin());
    // Valid for each kind of job: sync jobs, which belong to no remote, carry channel 0.
    Channel& c = s.mChannels[job.mChan];
    a.mChan = job.mChan;
    switch (job.mKind)
    {
    case kJobExtension:
        if (c.mbConnected && c.mAttach == job.mArg)
        {
            TraceLine(s, "remote %d attachment %s", job.mChan, AttachName(job.mArg));
            a.mExtension = c.mExtension;
            a.mExtensionType = job.mArg;
        }
        break;
    case kJobDpd:
    {
        s32 result = WPAD_ERR_NO_CONTROLLER;
        if (c.mbConnected)
        {
            result = WPAD_ERR_NONE;
            // An answer from WPADHostQueueDpdAnswer replaces the usual success, one per request in
            // the order queued. A request that finds no remote uses none up, and a result other
            // than WPAD_ERR_NONE leaves the pointer mode as it was.
            if (!s.mDpdAnswers.empty())
            {
                result = s.mDpdAnswers.front();
                s.mDpdAnswers.erase(s.mDpdAnswers.begin());
            }
            if (result == WPAD_ERR_NONE)
            {
                if (c.mDpdMode != static_cast<u32>(job.mArg))
                    TraceLine(s, "remote %d pointer mode %d", job.mChan, job.mArg);
                c.mDpdMode = static_cast<u32>(job.mArg);
            }
            else
            {
                TraceLine(s, "remote %d pointer mode %d refused (%d)", job.mChan, job.mArg, result);
            }
        }
        a.mCallback = job.mCallback;
        a.mResult = result;
        break;
    }
    case kJobInfo:
    {
        s32 result = WPAD_ERR_NO_CONTROLLER;
        if (c.mbConnected)
        {
            result = s.mbBatteryFails ? WPAD_ERR_TRANSFER : WPAD_ERR_NONE;
            // The caller's structure is filled only along with WPAD_ERR_NONE; after a failure it
            // keeps its old contents.
            if (result == WPAD_ERR_NONE && job.mpInfo != nullptr)
            {
                const Physical p = PhysicalAt(s, job.mChan, SampleAt(s, now));
                WPADInfo info{};
                info.dpd = c.mDpdMode != WPAD_DPD_OFF;
                info.attach = p.mAttach != WPAD_DEV_CORE;
                info.battery = p.mBattery;
                // Battery 1 is low but not nearly empty; battery 0 is both.
                info.lowBat = p.mBattery <= 1;
                info.nearempty = p.mBattery == 0;
                info.protocol = 1;
                *job.mpInfo = info;
            }
        }
        a.mCallback = job.mCallback;
        a.mResult = result;
        break;
    }
    case kJobSync:
        // The callback is looked up as the job runs, so one registered after the button press
        // still gets called.
        if (job.mArg == 0)
            a.mSync = s.mSync;
        else if (job.mArg == 1)
            a.mSimpleSync = s.mSimpleSync;
        else
            a.mClear = s.mClear;
        break;
    case kJobDisconnect:
        Disconnected(s, job.mChan, a);
        break;
    case kJobSpeaker:
        if (c.mbConnected)
        {
            const u32 command = static_cast<u32>(job.mArg);
            if (command == WPAD_SPEAKER_OFF || command == WPAD_SPEAKER_ON)
                c.mbSpeakerOn = command == WPAD_SPEAKER_ON;
            else
                c.mbSpeakerMuted = command == WPAD_SPEAKER_MUTE;
        }
        a.mCallback = job.mCallback;
        a.mResult = c.mbConnected ? WPAD_ERR_NONE : WPAD_ERR_NO_CONTROLLER;
        break;
    }
    return true;
}

void Compact(State& s)
{
    // An event can go once the control cursor and the cursors of all channels have passed it. A
    // single channel whose ring is not being read therefore holds the others back.
    size_t low = s.mControl;
    for (const Channel& c : s.mChannels)
        low = std::min(low, c.mCursor);
    if (low < kCompactAfter)
        return;
    // The indexes fall by the same amount and so keep naming the same events: with mControl at
    // 5000 and the lowest cursor at 4500, 4500 events go and mControl becomes 500.
    s.mEvents.erase(s.mEvents.begin(), s.mEvents.begin() + static_cast<std::ptrdiff_t>(low));
    s.mControl -= low;
    for (Channel& c : s.mChannels)
        c.mCursor -= low;
}

// Runs under the interrupt lock: every event and job that is due, in time
// order (events before jobs of the same time), each call made without the
// library's lock.
void RunDue(void*, u32)
{
    State& s = S();
    for (;;)
    {
        // Fresh for each round. A callback may post events or queue jobs, so the queue is asked
        // again after every action until nothing is due.
        Action a;
        {
            std::lock_guard<std::mutex> guard(s.mLock);
            const OSTime now = OSGetTime();
            const bool taken = s.mbInited && (TakeEvent(s, SampleAt(s, now), a) || TakeJob(s, now, a));
            if (!taken)
            {
                if (s.mbInited)
                {
                    const s64 sample = SampleAt(s, now);
                    for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan)
                    {
                        // Without a ring no flush moves this cursor, and left behind it would keep
                        // Compact from freeing anything. A channel with a ring is left alone, or
                        // its samples still to be written would show later events.
                        if (s.mChannels[chan].mpRing == nullptr)
                            ApplyUpTo(s, chan, sample);
                    }
                    Compact(s);
                }
                // Done under the same lock that found nothing due, so an event queued by another
                // thread is either seen here or sets the alarm itself.
                Arm(s);
                return;
            }
        }
        a.Run();
    }
}

void OnAlarm(OSAlarm*, OSContext*)
{
    {
        State& s = S();
        std::lock_guard<std::mutex> guard(s.mLock);
        // Cleared before RunDue is raised, so that Arm can set a new alarm even for the same time.
        s.mbAlarmPending = false;
    }
    OSRaiseInterrupt(&RunDue, nullptr, 0);
}

// Puts a stamped event among the waiting ones in sample order, after those of
// its sample: a script's later events do not hold it back.
void Queue(State& s, const WPADHostEvent& e)
{
    // The search starts at mControl, so a new event cannot land among those already taken and be
    // missed.
    const auto at =
        std::upper_bound(s.mEvents.begin() + static_cast<std::ptrdiff_t>(s.mControl), s.mEvents.end(),
                         e.mSample, [](s64 k, const WPADHostEvent& queued) { return k < queued.mSample; });
    s.mEvents.insert(at, e);
    s.mbNothingWaits.store(false, std::memory_order_release);
    Arm(s);
}

void PostLocked(State& s, WPADHostEvent e, bool live)
{
    if (e.mKind >= WPAD_EV_KIND_COUNT)
        return;
    const bool console =
        e.mKind == WPAD_EV_RESET_DOWN || e.mKind == WPAD_EV_RESET_UP || e.mKind == WPAD_EV_POWER;
    // Console buttons carry kWPADHostConsole in place of a channel. For the other kinds the
    // channel is checked here, because TakeEvent uses it as an array index without a check of its
    // own.
    if (console ? e.mRemote != kWPADHostConsole : !ValidChannel(e.mRemote))
        return;
    // While a script is set, live input is dropped so that it cannot disturb the run; events from
    // the host calls still pass.
    if ((live && s.mpScript != nullptr) || !NormaliseEvent(e))
        return;
    // One sample ahead, where no cursor has been yet. Before WPADInit events are stamped 0 and
    // wait in the queue, due as soon as the library starts, unless a script replaces them.
    e.mSample = s.mbInited ? CurrentSample(s) + 1 : 0;
    Queue(s, e);
}

// Queues an event for a sample still to come, after the events queued for it
// or earlier: no sample up to the current one has passed the place, so no
// cursor is behind it.
void PostAtLocked(State& s, WPADHostEvent e, s64 sample)
{
    if (e.mKind >= WPAD_EV_KIND_COUNT || !ValidChannel(e.mRemote) || !s.mbInited || !NormaliseEvent(e))
        return;
    // A sample already past becomes the next one to come: with the current sample at 200, a
    // request for 150 is stamped 201.
    e.mSample = std::max(sample, CurrentSample(s) + 1);
    Queue(s, e);
}

// Sets one of the twin's knobs.
template <class T> void SetKnob(T State::*knob, T value)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.*knob = value;
}

void ClearChannels(State& s)
{
    for (Channel& c : s.mChannels)
    {
        // The callbacks go too, unlike in WPADShutdown, which puts them back.
        c = Channel();
    }
}
} // namespace

namespace WPADDetail
{
// Tells which events change the state that records show. WPAD_EV_ATTACH answers true although
// TakeEvent acts on it as well, since both views of the remote need it. A new kind counts as a
// sample kind unless it is listed here.
bool IsSampleKind(WPADHostEventKind kind)
{
    switch (kind)
    {
    case WPAD_EV_CONNECT:
    case WPAD_EV_DISCONNECT:
    case WPAD_EV_RESET_DOWN:
    case WPAD_EV_RESET_UP:
    case WPAD_EV_POWER:
    case WPAD_EV_KIND_COUNT:
        return false;
    default:
        return true;
    }
}

bool TraceOn()
{
    return OSHostTraceHas("input");
}

void PostLive(const WPADHostEvent& event)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    PostLocked(s, event, true);
}
} // namespace WPADDetail

u32 WPADGetStatusSize(u32 format)
{
    switch (format)
    {
    case WPAD_FMT_BUTTONS:
    case WPAD_FMT_CORE:
        return WPAD_STATUS_SIZE;
    case WPAD_FMT_NUNCHUK:
        return WPAD_NUNCHUK_STATUS_SIZE;
    case WPAD_FMT_CLASSIC:
        return WPAD_CLASSIC_STATUS_SIZE;
    default:
        // 0 marks an unknown format. WPADSetDataFormat relies on it to refuse one, so mFormat
        // keeps a value that has a record size.
        return 0;
    }
}

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADRegisterAllocator");
    // The allocator is used by the next WPADInit and the free by WPADShutdown. Both run with the
    // library's lock held, so they must not call WPAD functions.
    s.mAlloc = alloc;
    s.mFree = free;
}

void WPADInit()
{
    State& s = S();
    bool live = false;
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        Log(s, "WPADInit");
        if (s.mbInited)
            return;
        s.mbTrace = TraceOn();
        bool ready = true;
        // Without an allocator no work area is asked for, and the start counts as ready. A failed
        // allocation does not stop the start, but the status then stays at WPAD_STATE_SETUP.
        if (s.mAlloc != nullptr)
        {
            s.mpWork = s.mAlloc(kWorkAreaSize);
            ready = s.mpWork != nullptr;
        }
        s.mbInited = true;
        // Sample 0 begins here. It has to be set before Arm is called below, which turns the
        // samples of events into times.
        s.mStart = OSGetTime();
        s.mStatus = ready && !s.mbNeverReady ? WPAD_STATE_ENABLED : WPAD_STATE_SETUP;
        for (Channel& c : s.mChannels)
        {
            c.mCursor = 0;
        }
        s.mControl = 0;
        if (s.mpScript != nullptr)
        {
            // Copied, so the script stays whole for another init. The copy replaces whatever was
            // posted before.
            s.mEvents = s.mpScript->mEvents;
        }
        else
        {
            live = true;
        }
        // A query made before the init has noted that nothing waits. Without this line, events now
        // in the queue would stay hidden from WPADHostNextEventTime.
        s.mbNothingWaits.store(false, std::memory_order_release);
        s.mbLive = live;
        Arm(s);
    }
    // Started once the lock is released, so that input arriving through PostLive can take it.
    if (live)
        StartLiveInput();
}

void WPADShutdown()
{
    State& s = S();
    bool live = false;
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        Log(s, "WPADShutdown");
        if (s.mpWork != nullptr && s.mFree != nullptr)
            s.mFree(s.mpWork);
        s.mpWork = nullptr;
        s.mbInited = false;
        s.mStatus = WPAD_STATE_DISABLED;
        // A channel loses everything but its two callbacks, which therefore need no new
        // registration after the next init.
        for (Channel& c : s.mChannels)
        {
            const WPADConnectCallback connect = c.mConnect;
            const WPADExtensionCallback extension = c.mExtension;
            c = Channel();
            c.mConnect = connect;
            c.mExtension = extension;
        }
        s.mEvents.clear();
        s.mJobs.clear();
        s.mControl = 0;
        live = s.mbLive;
        s.mbLive = false;
    }
    if (live)
        StopLiveInput();
}

s32 WPADGetStatus()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mStatus;
}

u8 WPADGetSensorBarPosition()
{
    return SCGetWpadSensorBarPosition();
}

// Leaves a line in the call log and has no other effect.
void WPADSetAutoSleepTime(u8 minutes)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADSetAutoSleepTime(%u)", minutes);
}

// Answers the callback set before, so that a caller can restore it later. A null callback turns
// the notice off, since Run skips null pointers. The setters that follow work alike.
WPADSyncDeviceCallback WPADSetSyncDeviceCallback(WPADSyncDeviceCallback callback)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return std::exchange(s.mSync, callback);
}

WPADSimpleSyncCallback WPADSetSimpleSyncCallback(WPADSimpleSyncCallback callback)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return std::exchange(s.mSimpleSync, callback);
}

WPADClearDeviceCallback WPADSetClearDeviceCallback(WPADClearDeviceCallback callback)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return std::exchange(s.mClear, callback);
}

// Begins nothing by itself: the answer tells whether the library is up, and the callback comes
// from the job that WPADHostPressSync queues. The other two start calls do the same.
bool WPADStartSyncDevice()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADStartSyncDevice");
    return s.mbInited;
}

bool WPADStartSimpleSync()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADStartSimpleSync");
    return s.mbInited;
}

bool WPADStartClearDevice()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADStartClearDevice");
    return s.mbInited;
}

WPADConnectCallback WPADSetConnectCallback(s32 chan, WPADConnectCallback callback)
{
    if (!ValidChannel(chan))
        return nullptr;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return std::exchange(s.mChannels[chan].mConnect, callback);
}

WPADExtensionCallback WPADSetExtensionCallback(s32 chan, WPADExtensionCallback callback)
{
    if (!ValidChannel(chan))
        return nullptr;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return std::exchange(s.mChannels[chan].mExtension, callback);
}

bool WPADGetAddress(s32 chan, u8* address)
{
    if (!ValidChannel(chan) || address == nullptr)
        return false;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    if (!s.mChannels[chan].mbConnected)
        return false;
    // A locally administered address, one per channel.
    const u8 mine[6] = {0x02, 0x00, 0x54, 0x4e, 0x00, static_cast<u8>(chan)};
    std::memcpy(address, mine, sizeof mine);
    return true;
}

// WPAD_ERR_NONE means that the request is queued. The mode changes when the job runs, and the
// callback then gets the outcome; until then WPADIsDpdEnabled answers for the old mode. If this
// call returns an error, the callback is not called.
s32 WPADControlDpd(s32 chan, u32 mode, WPADCallback callback)
{
    if (!ValidChannel(chan))
        return WPAD_ERR_INVALID;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADControlDpd(%d, %u)", chan, mode);
    if (!s.mbInited || !s.mChannels[chan].mbConnected)
        return WPAD_ERR_NO_CONTROLLER;
    Job job = NextSampleJob(s, kJobDpd, chan);
    job.mArg = static_cast<s32>(mode);
    job.mCallback = callback;
    AddJob(s, job);
    Arm(s);
    return WPAD_ERR_NONE;
}

bool WPADIsDpdEnabled(s32 chan)
{
    if (!ValidChannel(chan))
        return false;
    // One word: no lock (asked every input step of each connected remote).
    return S().mChannels[chan].mDpdMode != WPAD_DPD_OFF;
}

u32 WPADGetDataFormat(s32 chan)
{
    if (!ValidChannel(chan))
        return WPAD_FMT_BUTTONS;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mChannels[chan].mFormat;
}

s32 WPADSetDataFormat(s32 chan, u32 format)
{
    if (!ValidChannel(chan))
        return WPAD_ERR_INVALID;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Channel& c = s.mChannels[chan];
    s32 result = WPAD_ERR_NONE;
    // An unknown format is reported as such even when no remote is connected.
    if (WPADGetStatusSize(format) == 0)
        result = WPAD_ERR_INVALID;
    else if (!c.mbConnected)
        result = WPAD_ERR_NO_CONTROLLER;
    Log(s, "WPADSetDataFormat(%d, %u) = %d", chan, format, result);
    if (result != WPAD_ERR_NONE)
        return result;
    if (c.mFormat != format)
        TraceLine(s, "remote %d format %u", chan, format);
    c.mFormat = format;
    return result;
}

// The buffer must hold count records in the size of the format in use while it is set, and must
// live until another call, a disconnect or a shutdown drops it.
void WPADSetAutoSamplingBuf(s32 chan, void* buffer, u32 count)
{
    if (!ValidChannel(chan))
        return;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADSetAutoSamplingBuf(%d, %s, %u)", chan, buffer != nullptr ? "ring" : "null", count);
    Channel& c = s.mChannels[chan];
    // FlushSamples writes at most count - 1 records at a time, so a ring of one could take none. A
    // ring that is not usable is treated as null and ends the sampling.
    const bool usable = buffer != nullptr && count >= 2 && c.mbConnected && s.mbInited;
    c.mpRing = usable ? static_cast<u8*>(buffer) : nullptr;
    c.mRingCount = usable ? count : 0;
    c.mLatest = 0;
    // Samples up to now count as written, so records begin with the next one. ApplyUpTo brings the
    // remote to the same point, and the first record then starts from its present state.
    c.mWritten = s.mbInited ? CurrentSample(s) : 0;
    if (usable)
        ApplyUpTo(s, chan, c.mWritten);
}

u32 WPADGetLatestIndexInBuf(s32 chan)
{
    if (!ValidChannel(chan))
        return 0;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Channel& c = s.mChannels[chan];
    // No timer fills the ring. The samples since the last call are made here, so the records are
    // up to date when the caller gets the index.
    if (c.mpRing != nullptr && s.mbInited)
        FlushSamples(s, chan, CurrentSample(s));
    // The knob replaces the answer after the flush, so the ring is filled as usual.
    if (s.mBadIndex >= 0)
        return static_cast<u32>(s.mBadIndex);
    return c.mLatest;
}

void WPADGetAccGravityUnit(s32 chan, u32 device, WPADAcc* acc)
{
    if (acc == nullptr)
        return;
    *acc = WPADAcc{0, 0, 0};
    if (!ValidChannel(chan))
        return;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADGetAccGravityUnit(%d, %u)", chan, device);
    const Channel& c = s.mChannels[chan];
    // Device 0 is the remote itself and 1 the nunchuk, which has to be plugged in. Another device,
    // or one that is not there, leaves the zeros set above.
    const bool there = c.mbConnected && (device == 0 || (device == 1 && c.mAttach == WPAD_DEV_NUNCHUK));
    if (there && !s.mbZeroGravity)
        *acc = WPADAcc{kGravityCounts, kGravityCounts, kGravityCounts};
}

// info is written when the job runs, so it has to outlive this call up to the callback. With a
// null info the callback still tells whether the remote answers.
s32 WPADGetInfoAsync(s32 chan, WPADInfo* info, WPADCallback callback)
{
    if (!ValidChannel(chan))
        return WPAD_ERR_INVALID;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADGetInfoAsync(%d)", chan);
    if (!s.mbInited || !s.mChannels[chan].mbConnected)
        return WPAD_ERR_NO_CONTROLLER;
    Job job = NextSampleJob(s, kJobInfo, chan);
    job.mpInfo = info;
    job.mCallback = callback;
    AddJob(s, job);
    Arm(s);
    return WPAD_ERR_NONE;
}

namespace
{
// Scales the stick (x, y) at the given offsets of a record in place.
void ClampPair(u8* x, u8* y, bool wide, s32 deadZone, s32 limit)
{
    const s32 vx = wide ? Get16(x) : static_cast<s8>(*x);
    const s32 vy = wide ? Get16(y) : static_cast<s8>(*y);
    const f64 r = std::sqrt(static_cast<f64>(vx) * vx + static_cast<f64>(vy) * vy);
    s32 ox = 0, oy = 0;
    // The dead zones passed in are 0 or more, so r is positive here and can divide. With dead zone
    // 15 and limit 56, (30, 40) has r = 50 and length 35 and becomes (21, 28), while (80, 0)
    // reaches the limit and becomes (56, 0).
    if (r > deadZone)
    {
        const f64 length = std::min(r - deadZone, static_cast<f64>(limit));
        ox = static_cast<s32>(vx * length / r);
        oy = static_cast<s32>(vy * length / r);
    }
    if (wide)
    {
        Put16(x, ox);
        Put16(y, oy);
    }
    else
    {
        *x = static_cast<u8>(static_cast<s8>(ox));
        *y = static_cast<u8>(static_cast<s8>(oy));
    }
}
} // namespace

void WPADClampStick(s32, void* status, u32 type)
{
    if (status == nullptr ||
        (type != WPAD_STICK_CLAMP_OCTA_WITH_PLAY && type != WPAD_STICK_CLAMP_CIRCLE_WITHOUT_PLAY))
        return;
    // The record is changed in place, so it should be clamped once: a second call with play would
    // take the dead zone off again.
    u8* r = static_cast<u8*>(status);
    const bool play = type == WPAD_STICK_CLAMP_OCTA_WITH_PLAY;
    // The device byte stored in the record picks the layout: one pair of single bytes for the
    // nunchuk, two pairs of 16-bit values for the classic controller.
    if (r[WPAD_REC_DEV] == WPAD_DEV_NUNCHUK)
    {
        ClampPair(r + WPAD_REC_FS_STICK, r + WPAD_REC_FS_STICK + 1, false, play ? 15 : 0, play ? 56 : 75);
    }
    else if (r[WPAD_REC_DEV] == WPAD_DEV_CLASSIC)
    {
        for (u32 stick = 0; stick < 2; ++stick)
        {
            u8* x = r + WPAD_REC_CL_STICKS + 4 * stick;
            ClampPair(x, x + 2, true, play ? 60 : 0, play ? 248 : 322);
        }
    }
}

s32 WPADControlSpeaker(s32 chan, u32 command, WPADCallback callback)
{
    if (!ValidChannel(chan) || command > WPAD_SPEAKER_UNMUTE)
        return WPAD_ERR_INVALID;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADControlSpeaker(%d, %u)", chan, command);
    if (!s.mbInited)
        return WPAD_ERR_NO_CONTROLLER;
    // Queued even without a remote, where WPADControlDpd queues nothing. The callback still comes,
    // with the result as it stands when the job runs.
    Job job = NextSampleJob(s, kJobSpeaker, chan);
    job.mArg = static_cast<s32>(command);
    job.mCallback = callback;
    AddJob(s, job);
    Arm(s);
    return s.mChannels[chan].mbConnected ? WPAD_ERR_NONE : WPAD_ERR_NO_CONTROLLER;
}

s32 WPADSendSpeakerPacket(s32 chan, const void* data, u32 size)
{
    if (!ValidChannel(chan) || data == nullptr || size > WPAD_SPEAKER_PACKET_BYTES)
        return WPAD_ERR_INVALID;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Channel& c = s.mChannels[chan];
    if (!s.mbInited || !c.mbConnected)
        return WPAD_ERR_NO_CONTROLLER;
    // On and unmuted are two separate switches, and a fresh channel starts off and muted, so
    // WPADControlSpeaker has to set both before a packet is taken.
    if (!c.mbSpeakerOn || c.mbSpeakerMuted)
        return WPAD_ERR_BUSY;
    // The sound is counted and not played: data is checked for null but its bytes are not read.
    c.mSpeakerBytes += size;
    return WPAD_ERR_NONE;
}

u64 WPADGetSpeakerBytesSent(s32 chan)
{
    if (!ValidChannel(chan))
        return 0;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mChannels[chan].mSpeakerBytes;
}

void WPADControlMotor(s32 chan, u32 command)
{
    if (!ValidChannel(chan))
        return;
    State& s = S();
    bool change = false;
    bool on = false;
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        Log(s, "WPADControlMotor(%d, %u)", chan, command);
        Channel& c = s.mChannels[chan];
        // Without a connected remote any command counts as off. LiveMotor is told about changes
        // alone, so a repeated command does not reach it.
        on = command == WPAD_MOTOR_RUMBLE && c.mbConnected;
        change = on != c.mbMotor;
        c.mbMotor = on;
    }
    if (change)
        LiveMotor(chan, on);
}

void WPADDisconnect(s32 chan)
{
    if (!ValidChannel(chan))
        return;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    Log(s, "WPADDisconnect(%d)", chan);
    if (!s.mbInited || !s.mChannels[chan].mbConnected)
        return;
    // Goes through the same Disconnected as a disconnect event, so the connect callback hears of
    // it once the job runs.
    AddJob(s, NextSampleJob(s, kJobDisconnect, chan));
    Arm(s);
}

void WPADHostUseScript(WPADScript* script)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    // The library owns the script from here on and frees the one before it. The new events reach
    // the queue at the next WPADInit, but live posts are dropped at once; a null script lets them
    // in again.
    if (s.mpScript != nullptr)
        WPADHostFreeScript(s.mpScript);
    s.mpScript = script;
}

bool WPADHostRecordTo(const char* path)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    if (s.mpRecord != nullptr)
        std::fclose(s.mpRecord);
    s.mpRecord = nullptr;
    // A null path ends the recording and counts as success.
    if (path == nullptr)
        return true;
    s.mpRecord = std::fopen(path, "w");
    if (s.mpRecord == nullptr)
        return false;
    // A file that takes no first line (a full disc) records nothing.
    if (std::fputs("tenura-input 1\n", s.mpRecord) < 0 || std::fflush(s.mpRecord) != 0)
    {
        // fclose may change errno, and the caller should see the error of the failed write.
        const int error = errno;
        std::fclose(s.mpRecord);
        s.mpRecord = nullptr;
        errno = error;
        return false;
    }
    return true;
}

void WPADHostPost(WPADHostEvent event)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    // Not live, so the event passes even while a script is set.
    PostLocked(s, event, false);
}

void WPADHostPostAt(WPADHostEvent event, s64 sample)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    PostAtLocked(s, event, sample);
}

// Like the helpers that follow, this just fills in an event; range checks and the time stamp come
// from PostLocked.
void WPADHostConnect(s32 chan)
{
    WPADHostEvent e;
    e.mKind = WPAD_EV_CONNECT;
    e.mRemote = static_cast<s8>(chan);
    WPADHostPost(e);
}

void WPADHostDisconnect(s32 chan)
{
    WPADHostEvent e;
    e.mKind = WPAD_EV_DISCONNECT;
    e.mRemote = static_cast<s8>(chan);
    WPADHostPost(e);
}

void WPADHostAttach(s32 chan, s32 devType)
{
    WPADHostEvent e;
    e.mKind = WPAD_EV_ATTACH;
    e.mRemote = static_cast<s8>(chan);
    e.mArgs[0] = devType;
    WPADHostPost(e);
}

void WPADHostPress(s32 chan, u16 buttons)
{
    WPADHostEvent e;
    e.mKind = WPAD_EV_DOWN;
    e.mRemote = static_cast<s8>(chan);
    e.mButtons = buttons;
    WPADHostPost(e);
}

void WPADHostRelease(s32 chan, u16 buttons)
{
    WPADHostEvent e;
    e.mKind = WPAD_EV_UP;
    e.mRemote = static_cast<s8>(chan);
    e.mButtons = buttons;
    WPADHostPost(e);
}

void WPADHostPointer(s32 chan, s32 x, s32 y)
{
    WPADHostEvent e;
    e.mKind = WPAD_EV_POINTER;
    e.mRemote = static_cast<s8>(chan);
    e.mArgs[0] = x;
    e.mArgs[1] = y;
    WPADHostPost(e);
}

void WPADHostPressSync(u32 kind)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    if (!s.mbInited)
        return;
    Job job = NextSampleJob(s, kJobSync, 0);
    // 0 calls the sync callback, 1 the simple sync one, and 2 or more the clear one.
    job.mArg = static_cast<s32>(kind > 2 ? 2 : kind);
    AddJob(s, job);
    Arm(s);
}

void WPADHostQueueDpdAnswer(s32 result)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mDpdAnswers.push_back(result);
}

void WPADHostSetStatusNeverReady(bool never)
{
    SetKnob(&State::mbNeverReady, never);
}

void WPADHostSetBadLatestIndex(s32 index)
{
    SetKnob(&State::mBadIndex, index);
}

void WPADHostSetZeroGravity(bool zero)
{
    SetKnob(&State::mbZeroGravity, zero);
}

void WPADHostSetBatteryAnswerFails(bool fails)
{
    SetKnob(&State::mbBatteryFails, fails);
}

void WPADHostLogCalls(bool on)
{
    SetKnob(&State::mbLog, on);
}

u32 WPADHostCallLogSize()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return static_cast<u32>(s.mLog.size());
}

const char* WPADHostCallLogLine(u32 i)
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    // The pointer leads into the log's own string, so it holds until the log grows or is cleared.
    // An index past the end answers null, which can end a loop over the lines.
    return i < s.mLog.size() ? s.mLog[i].c_str() : nullptr;
}

void WPADHostClearCallLog()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mLog.clear();
}

bool WPADHostMotorOn(s32 chan)
{
    if (!ValidChannel(chan))
        return false;
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mChannels[chan].mbMotor;
}

s64 WPADHostCurrentSample()
{
    State& s = S();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mbInited ? CurrentSample(s) : 0;
}

bool WPADHostNextEventTime(s64* at)
{
    State& s = S();
    if (s.mbNothingWaits.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> guard(s.mLock);
    if (!s.mbInited)
    {
        // Nothing can come due before WPADInit, which clears the flag again when it starts the
        // clock.
        s.mbNothingWaits.store(true, std::memory_order_release);
        return false;
    }
    OSTime next = 0;
    const bool any = NextDue(s, next);
    // Written under the lock, as in Queue and AddJob, so a late true cannot cover an event that
    // was queued at the same moment.
    s.mbNothingWaits.store(!any, std::memory_order_release);
    if (any && at != nullptr)
        *at = next;
    return any;
}

void WPADHostReset()
{
    State& s = S();
    // Goes together with the reset of mbAlarmPending below: if the flag stayed set, Arm could take
    // the cancelled alarm for a waiting one and set none.
    OSCancelAlarm(&s.mAlarm);
    bool live = false;
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        live = s.mbLive;
        if (s.mpScript != nullptr)
            WPADHostFreeScript(s.mpScript);
        if (s.mpRecord != nullptr)
            std::fclose(s.mpRecord);
        s.mpScript = nullptr;
        s.mpRecord = nullptr;
        s.mStatus = WPAD_STATE_DISABLED;
        s.mbInited = false;
        s.mAlloc = nullptr;
        s.mFree = nullptr;
        s.mpWork = nullptr;
        ClearChannels(s);
        s.mSync = nullptr;
        s.mSimpleSync = nullptr;
        s.mClear = nullptr;
        s.mEvents.clear();
        s.mControl = 0;
        s.mJobs.clear();
        s.mbAlarmPending = false;
        s.mbLive = false;
        s.mDpdAnswers.clear();
        s.mbNeverReady = false;
        s.mBadIndex = -1;
        s.mbZeroGravity = false;
        s.mbBatteryFails = false;
        s.mbLog = false;
        s.mLog.clear();
    }
    if (live)
        StopLiveInput();
}
