#include "platform/os/CPUTimer.h"

u64 CPU_getcycle()
{
    const OSTime now = OSGetTime();
    return now > 0 ? static_cast<u64>(now) : 0u;
}

namespace QVLT
{

void CPUTimer::Stop()
{
    const u64 now = CPU_getcycle();
    // A counter that reads lower than the start (a switch of clocks) counts nothing.
    m_ElapsedCycles = now >= m_StartCycle ? now - m_StartCycle : 0u;
    m_ElapsedMs = static_cast<u32>(m_ElapsedCycles / (kCPUCycleClock / 1000u));
}

void CPUTimer::Reset()
{
    m_StartCycle = 0;
    m_ElapsedCycles = 0;
    m_ElapsedMs = 0;
}

} // namespace QVLT
