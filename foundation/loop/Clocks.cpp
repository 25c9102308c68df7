#include "foundation/loop/Clocks.h"

#include "foundation/core/FloatToInt.h"
#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/memory/GlobalOperators.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTime.h"

namespace KESTRA::Clocks
{

cTime m_Clocks[2];
cTime m_GameClock[2];
cTime m_GameRenderClock[2];
Timeline m_ActiveTimeline = eTIMELINE_INGAME;
TimeState m_State = TIMESTATE_RUNNING;
cStamper mStamper[2];
f32 m_TimeSpeedup = 1.0f;
TimeManager* s_pTM = nullptr;

// ---- stampers -----------------------------------------------------------------

void cStamper::Clear()
{
    mValues[0] = mValues[1] = cTime(0u);
    mTime[0] = mTime[1] = cTime(0u);
    mIndex = 0;
}

void cStamper::Update(const cTime& value, const cTime& time)
{
    mIndex ^= 1;
    mTime[mIndex] = time;
    mValues[mIndex] = value;
}

void cStamper::Blend(const cTime& renderTime, cTime& out) const
{
    const f32 w = renderTime.GetWeight(mTime[mIndex ^ 1], mTime[mIndex]);
    cTime::Lerp(out, mValues[mIndex ^ 1], mValues[mIndex], w);
}

// ---- the clocks -----------------------------------------------------------------

void PreOpen()
{
    Time::Open();
    m_State = TIMESTATE_RUNNING;
    m_ActiveTimeline = eTIMELINE_INGAME;
    for (int i = 0; i < 2; ++i)
    {
        m_Clocks[i] = cTime(0u);
        m_GameClock[i] = cTime(0u);
        m_GameRenderClock[i] = cTime(0u);
        mStamper[i].Clear();
    }
}

void Open()
{
    TimeManager_Init();
}

void SimUpdate(const cTime& simTime)
{
    const TimeState state = TimeManager_GetState();
    const f32 step = Dispatcher::GetSimRate();
    // Single precision throughout: 1000 * 0.040000003f is 40.000004f, so 160.
    const f32 ms = 1000.0f * (m_TimeSpeedup * step);
    const cTime delta = cTime::FromMs(static_cast<u32>(FloatToS32(ms)));
    if (state != TIMESTATE_TRCPAUSED)
    {
        m_GameClock[eTIMELINE_CONTINUOUS] += delta;
    }
    if (state == TIMESTATE_RUNNING)
    {
        m_GameClock[eTIMELINE_INGAME] += delta;
    }
    m_State = state;
    for (int i = 0; i < 2; ++i)
    {
        mStamper[i].Update(m_GameClock[i], simTime);
    }
}

void RenderUpdate(const cTime& renderTime)
{
    m_Clocks[1] = renderTime;
    for (int i = 0; i < 2; ++i)
    {
        mStamper[i].Blend(renderTime, m_GameRenderClock[i]);
    }
}

// ---- the time base ---------------------------------------------------------------

namespace Time
{
namespace
{
bool gIsInited = false;
bool gIsFirstTickInited = false;
u32 gFirstTick = 0;
OSTime gFirstReading = 0;

OSTime SinceFirstReading()
{
    const OSTime now = OSGetTime();
    if (!gIsFirstTickInited)
    {
        gFirstReading = now;
        gFirstTick = static_cast<u32>(now);
        gIsFirstTickInited = true;
    }
    return now - gFirstReading;
}
} // namespace

void Open()
{
    gIsInited = true;
}

bool IsOpen()
{
    return gIsInited;
}

u32 GetTime()
{
    // A host's time base can be below the first reading (a stepped clock
    // started again at the real clock, behind readings it made earlier): the
    // whole milliseconds are rounded down there too, so the count runs on
    // modulo 2^32 without a jump as the time base passes the first reading.
    const OSTime since = SinceFirstReading();
    const s64 ticksPerMs = static_cast<s64>(kTicksPerMs);
    s64 ms = since / ticksPerMs;
    if (since % ticksPerMs < 0)
    {
        --ms;
    }
    return static_cast<u32>(static_cast<u64>(ms));
}

TimeStamp GetTimeStamp()
{
    const OSTime since = SinceFirstReading();
    if (since >= 0)
    {
        return TimeStamp(static_cast<u64>(since), kTicksPerMs);
    }
    // Below the first reading (see GetTime): the same scale, rounded down.
    const u64 scaled = static_cast<u64>(-since) * static_cast<u64>(TimeStamp::kOneMillisecond);
    const u64 below = scaled / kTicksPerMs + (scaled % kTicksPerMs != 0 ? 1u : 0u);
    TimeStamp stamp;
    stamp.ticks = -static_cast<s64>(below);
    return stamp;
}

u32 GetFirstTick()
{
    GetTime();
    return gFirstTick;
}
} // namespace Time

// ---- the dispatcher ----------------------------------------------------------------

namespace Dispatcher
{
namespace
{
TimeStamp mClocks[3];
TimeStamp mSteps[3];
TimeStamp mSimStamps[2];
u32 mSimStampIndex = 0;
iDispatch* mpDispatch = nullptr;
u32 mAccumulatedMetricTime = 0;
TimeStamp sLastReading;
bool sHaveLastReading = false;

iPassServices* sPassServices = nullptr;
iModule* sIdleModule = nullptr;

TimeStamp Milliseconds(s32 ms)
{
    TimeStamp t;
    t.Set_ms(ms);
    return t;
}

cTime AsTime(const TimeStamp& stamp)
{
    cTime t;
    stamp.To_cTime(t);
    return t;
}
} // namespace

void AppInit(f32 logicRefreshRate, f32 renderRefreshRate)
{
    for (TimeStamp& clock : mClocks)
    {
        clock.Set_ms(0);
    }
    mSimStamps[0].Set_ms(0);
    mSimStamps[1].Set_ms(0);
    mSimStampIndex = 0;
    mpDispatch = nullptr;
    // The next pass is the first: its reading becomes the last one.
    sHaveLastReading = false;
    SetSimRate(1.0f / logicRefreshRate);
    ResetRenderRate(renderRefreshRate);
}

bool Update()
{
    if (sPassServices)
    {
        sPassServices->PreparePass();
    }

    const TimeStamp now = Time::GetTimeStamp();
    if (!sHaveLastReading)
    {
        sLastReading = now;
        sHaveLastReading = true;
    }
    TimeStamp delta = now - sLastReading;
    mAccumulatedMetricTime += static_cast<u32>(delta.Get_ms());
    const TimeStamp clamp = Milliseconds(100);
    if (clamp < delta)
    {
        delta = clamp;
    }
    // A host's time base can start again behind its last reading (a stepped
    // clock started again at the real clock): that pass takes no time, so the
    // wall clock never runs back and leaves the steps waiting for it to return.
    if (delta.ticks < 0)
    {
        delta.ticks = 0;
    }
    mClocks[kWallClock] += delta;
    sLastReading = now;
    m_Clocks[0] = AsTime(mClocks[kWallClock]);

    bool stepped = false;
    if (mClocks[kSimClock] <= mClocks[kWallClock])
    {
        mClocks[kSimClock] += mSteps[kSimClock];
        mSimStampIndex ^= 1;
        mSimStamps[mSimStampIndex] = mClocks[kSimClock];
        const cTime t = AsTime(mClocks[kSimClock]);
        Clocks::SimUpdate(t);
        if (mpDispatch)
        {
            mpDispatch->SimUpdate(t);
        }
        stepped = true;
    }
    if (mClocks[kSimClock] < mClocks[kWallClock])
    {
        mClocks[kSimClock] = mClocks[kWallClock];
    }

    if (mClocks[kRenderClock] + mSteps[kRenderClock] <= mClocks[kSimClock])
    {
        mClocks[kRenderClock] += mSteps[kRenderClock];
        const TimeStamp& older = mSimStamps[mSimStampIndex ^ 1];
        if (mClocks[kRenderClock] < older)
        {
            mClocks[kRenderClock] = older;
        }
        const cTime t = AsTime(mClocks[kRenderClock]);
        Clocks::RenderUpdate(t);
        if (mpDispatch)
        {
            mpDispatch->RenderUpdate(t);
        }
        stepped = true;
    }

    if (stepped)
    {
        return true;
    }
    if (sIdleModule)
    {
        sIdleModule->LoadUpdate(m_GameClock[m_ActiveTimeline]);
    }
    return false;
}

TimeStamp TimeToNextStep()
{
    return mClocks[kWallClock] < mClocks[kSimClock] ? mClocks[kSimClock] - mClocks[kWallClock] : TimeStamp{};
}

void SetCallbacks(iDispatch* dispatch)
{
    mpDispatch = dispatch;
}

void SetSimRate(f32 seconds)
{
    mSteps[kSimClock].Set_s(seconds);
    Detail::sSimRateSeconds = mSteps[kSimClock].Get_s();
}

void SetRenderRate(f32 seconds)
{
    mSteps[kRenderClock].Set_s(seconds);
}

void ResetRenderRate(f32 displayRefreshRate)
{
    const s32 refreshes = sPassServices ? sPassServices->RefreshesPerFrame() : 1;
    SetRenderRate(static_cast<f32>(refreshes) / displayRefreshRate);
}

void SetPassServices(iPassServices* services)
{
    sPassServices = services;
}

void SetIdleModule(iModule* module)
{
    sIdleModule = module;
}

const TimeStamp& GetClock(u32 index)
{
    return mClocks[index < 3 ? index : 0];
}

const TimeStamp& GetStep(u32 index)
{
    return mSteps[index < 3 ? index : 0];
}

u32 GetAccumulatedMetricTime()
{
    return mAccumulatedMetricTime;
}
} // namespace Dispatcher

// ---- the time manager -----------------------------------------------------------------

TimeManager::TimeManager()
{
    LinkMsg(QXS::iMsgRunningPreTick, nullptr, 0xFFFF);
    LinkMsg(QXS::iMsgPausedPreTick, nullptr, 0xFFFF);
    LinkMsg(QXS::iMsgSetFrozenMode, nullptr, 0xFFFF);
    LinkMsg(QXS::iMsgSetPausedMode, nullptr, 0xFFFF);
}

TimeManager::~TimeManager()
{
    UnLinkMsg(QXS::iMsgRunningPreTick);
    UnLinkMsg(QXS::iMsgPausedPreTick);
    UnLinkMsg(QXS::iMsgSetFrozenMode);
    UnLinkMsg(QXS::iMsgSetPausedMode);
    if (s_pTM == this)
    {
        s_pTM = nullptr;
    }
}

void TimeManager::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgRunningPreTick))
    {
        state = TIMESTATE_RUNNING;
    }
    else if (msg.Is(QXS::iMsgPausedPreTick))
    {
        state = TIMESTATE_PAUSED;
    }
    else if (msg.Is(QXS::iMsgSetPausedMode))
    {
        // quirk: the next pre-tick overwrites this state, so a platform pause
        // stops the clocks for one step only, unless no pre-tick is sent (the
        // main thread parked, a level loading); the time manager does not listen
        // to iMsgSetRunningMode at all.
        state = TIMESTATE_TRCPAUSED;
    }
    else if (msg.Is(QXS::iMsgSetFrozenMode))
    {
        state = TIMESTATE_FROZEN;
    }
}

void TimeManager_Init()
{
    if (s_pTM)
    {
        return;
    }
    Trace::Line(Trace::kServices, "create TimeManager::Instance");
    s_pTM = new ("TimeManager::Instance") TimeManager();
}

TimeState TimeManager_GetState()
{
    return s_pTM ? s_pTM->state : TIMESTATE_RUNNING;
}

} // namespace KESTRA::Clocks
