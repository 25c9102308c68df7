// The program's clocks and the clock dispatcher that paces the main loop.
//
// m_Clocks[0] is wall-clock time (advanced by at most 100 ms a pass, also while
// the game is paused), m_Clocks[1] the time of the last render step.
// m_GameClock holds the game time of each timeline; the entry of
// m_ActiveTimeline is the current game time, and it stands still while its
// timeline is paused. m_GameRenderClock is each game clock interpolated to the
// render time. All start at 0 (PreOpen).
//
// The dispatcher runs a fixed simulation step (25 a second at start-up) against
// the console time base and, separately, the render step (the display refresh
// times Scene::MaxDisplayRate). A pass runs at most one simulation step and at
// most one render step, drops simulation lag instead of catching up, and gives
// the idle module (the streaming module) a load update when it runs neither.
// Elapsed time is clamped to 100 ms a pass. The dispatcher knows nothing of the
// layers above it: start-up hands it the model preparation to run first in each
// pass, the idle module and where to read the display rate.
//
// The time manager follows the framework's mode and tick messages and tells the
// simulation step whether the game runs, is paused, paused by the platform or
// frozen. Everything here is main thread only.
#pragma once

#include "foundation/core/TimeStamp.h"
#include "foundation/core/cTime.h"
#include "foundation/events/EventHandler.h"
#include "platform/os/OSTime.h"
#include "platform/os/OSTypes.h"

class iModule;

namespace KESTRA::Clocks
{

enum Timeline : u32
{
    eTIMELINE_INGAME = 0,
    eTIMELINE_CONTINUOUS = 1,
};

enum TimeState : s32
{
    TIMESTATE_RUNNING = 0,
    TIMESTATE_PAUSED = 1,
    TIMESTATE_TRCPAUSED = 2, // paused by a platform system message
    TIMESTATE_FROZEN = 3,
};

// Game-clock values at the last two simulation steps of one timeline, for
// interpolation to the render time.
class cStamper
{
public:
    cTime mValues[2];
    cTime mTime[2];
    u32 mIndex = 0;

    void Clear();
    // The next pair: mIndex flips, then time and value are stored there.
    void Update(const cTime& value, const cTime& time);
    // The value at renderTime, interpolated (or extrapolated) between the pairs.
    void Blend(const cTime& renderTime, cTime& out) const;
};

extern cTime m_Clocks[2];
extern cTime m_GameClock[2];
extern cTime m_GameRenderClock[2];
extern Timeline m_ActiveTimeline;
extern TimeState m_State;
extern cStamper mStamper[2];
extern f32 m_TimeSpeedup;

// The game clock of the active timeline.
inline const cTime& GetActiveGameClock()
{
    return m_GameClock[m_ActiveTimeline];
}

// The current game time in whole milliseconds (rounded down), as the timers
// count it.
inline u32 GetActiveGameClockMs()
{
    return static_cast<u32>(GetActiveGameClock().ToMs());
}

// Time::Open; every clock, the state and the active timeline back to 0.
void PreOpen();
// TimeManager_Init.
void Open();
// One simulation step at simTime: the game clocks advance by the step (unless
// the time manager's state stops them) and the stampers take the new values.
void SimUpdate(const cTime& simTime);
// One render step at renderTime: m_Clocks[1] and the game render clocks.
void RenderUpdate(const cTime& renderTime);

// The console time base, measured from its first reading.
namespace Time
{
// The time base's ticks per millisecond.
inline constexpr u64 kTicksPerMs = static_cast<u64>(kOSTimerClock / 1000);

void Open();
bool IsOpen();
// Milliseconds since the first reading (the first call makes that reading),
// modulo 2^32; a host time base below the first reading counts back from it.
u32 GetTime();
TimeStamp GetTimeStamp();
// The low 32 bits of the first reading (made now when there was none).
u32 GetFirstTick();
} // namespace Time

namespace Dispatcher
{
// The receiver of the dispatcher's steps.
class iDispatch
{
public:
    virtual void SimUpdate(const cTime& time) = 0;
    virtual void RenderUpdate(const cTime& time) = 0;
    virtual void SetDoRender(bool doRender) = 0;

protected:
    ~iDispatch() = default;
};

// The step clocks: [0] wall clock, [1] render, [2] simulation.
enum : u32
{
    kWallClock = 0,
    kRenderClock = 1,
    kSimClock = 2,
};

// Clocks and stamps to 0, no receiver, the simulation step 1 / logicRefreshRate
// seconds and the render step from the display refresh rate.
void AppInit(f32 logicRefreshRate, f32 renderRefreshRate);
// One pass; true when a simulation or a render step ran.
bool Update();
// The wall-clock time from the last pass to the next simulation step (zero when
// it is due): passes before then step nothing (render steps follow the
// simulation's).
TimeStamp TimeToNextStep();
void SetCallbacks(iDispatch* dispatch);
void SetSimRate(f32 seconds);
void SetRenderRate(f32 seconds);
// The render step becomes MaxDisplayRate display refreshes.
void ResetRenderRate(f32 displayRefreshRate);
namespace Detail
{
// The simulation step in seconds, as its stamp reads; kept by SetSimRate.
inline f32 sSimRateSeconds = 0.0f;
} // namespace Detail
inline f32 GetSimRate()
{
    return Detail::sSimRateSeconds;
}

// What a pass asks of the program around the dispatcher: the work run first in
// every pass, before the clocks are read, and the display refreshes one
// rendered frame lasts, which the render step is made of. Start-up installs it
// (none: nothing is run first and a frame lasts one refresh).
class iPassServices
{
public:
    virtual void PreparePass() = 0;
    [[nodiscard]] virtual s32 RefreshesPerFrame() const = 0;

protected:
    ~iPassServices() = default;
};

void SetPassServices(iPassServices* services);
// The module whose load update fills passes without a step.
void SetIdleModule(iModule* module);

// State, for diagnostics and tests.
const TimeStamp& GetClock(u32 index);
const TimeStamp& GetStep(u32 index);
u32 GetAccumulatedMetricTime();
} // namespace Dispatcher

// Follows the mode and tick messages (linked at 0xFFFF, ahead of every other
// handler) and keeps the state the next simulation step uses.
class TimeManager final : public QXS::CEventHandler
{
public:
    TimeState state = TIMESTATE_RUNNING;

    TimeManager();
    ~TimeManager() override;
    void HandleEvents(QXS::CMsg& msg) override;
};

extern TimeManager* s_pTM;

// Creates the time manager ("TimeManager::Instance") unless it exists.
void TimeManager_Init();
// Its state; running while there is none.
TimeState TimeManager_GetState();

} // namespace KESTRA::Clocks
