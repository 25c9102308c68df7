// A timed blend of a value or a point from a start to an end over a number of
// milliseconds, linearly or along an S-curve (3p² − 2p³, the default). The
// owner starts it, updates it with the simulation time once per step and reads
// the current point (or its x as a value). Starting leaves the progress as it
// was until the next update. The elapsed time is taken in wrapping 32-bit tick
// arithmetic; a duration of 0 or less ends on the first update. Plain value;
// main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class Transition
{
public:
    enum Flags : u32
    {
        NONE = 0,
        SMOOTH_CURVE = 2,
    };

    Transition() = default;
    virtual ~Transition() = default;
    Transition(const Transition&) = default;
    Transition& operator=(const Transition&) = default;

    void StartTransition(const cTime& startTime, s32 durationMs, const cVector& from, const cVector& to);
    void StartTransition(const cTime& startTime, s32 durationMs, f32 from, f32 to);
    virtual void Update(const cTime& now);

    [[nodiscard]] const cVector& GetCurrentPoint() const { return m_CurrentPoint; }
    [[nodiscard]] f32 GetCurrentValue() const { return m_CurrentPoint.x; }
    void UpdateEndPoint(const cVector& end) { m_EndPoint = end; }
    void UpdateEnd(f32 end) { m_EndPoint.x = end; }
    [[nodiscard]] f32 GetEnd() const { return m_EndPoint.x; }
    [[nodiscard]] bool IsTransitioning() const { return m_PcntComplete < 1.0f; }
    [[nodiscard]] f32 GetPcntComplete() const { return m_PcntComplete; }
    // Sets the flags (true) or clears them (false).
    void SetFlags(u32 flags, bool set) { m_Flags = set ? (m_Flags | flags) : (m_Flags & ~flags); }
    [[nodiscard]] u32 IsFlagsSet(u32 flags) const { return m_Flags & flags; }

    f32 m_PcntComplete = 0.0f;
    cVector m_StartPoint{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_CurrentPoint{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_EndPoint{0.0f, 0.0f, 0.0f, 0.0f};
    cTime m_StartTime;
    s32 m_Duration = 0;
    u32 m_Flags = SMOOTH_CURVE;
};
