// The processor's cycle counter and a simple stopwatch over it.
//
// CPU_getcycle counts at kCPUCycleClock cycles a second. On this console the
// counter runs off the OS time base, so it follows the stepped clock too.
#pragma once

#include "platform/os/OSTime.h"
#include "platform/os/OSTypes.h"

inline constexpr u64 kCPUCycleClock = static_cast<u64>(kOSTimerClock);

[[nodiscard]] u64 CPU_getcycle();

namespace QVLT
{

// Start marks the start cycle; Stop takes the cycles since then and the same
// span in whole milliseconds. Reset clears all three.
class CPUTimer
{
public:
    void Start() { m_StartCycle = CPU_getcycle(); }
    void Stop();
    void Reset();

    [[nodiscard]] u64 GetStartCycle() const { return m_StartCycle; }
    [[nodiscard]] u64 GetElapsedCycles() const { return m_ElapsedCycles; }
    [[nodiscard]] u32 GetElapsedMs() const { return m_ElapsedMs; }

private:
    u64 m_StartCycle = 0;
    u64 m_ElapsedCycles = 0;
    u32 m_ElapsedMs = 0;
};

} // namespace QVLT
