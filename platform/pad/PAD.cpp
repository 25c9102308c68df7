/*
 * Reports every pad as absent, while motor commands and the sampling rate sit in atomics that
 * threads can set and read without a lock.
 */
#include "platform/pad/PAD.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<u32> s_SamplingRate{0};
std::atomic<u32> s_Motor[kPADMaxControllers] = {};
} // namespace

void PADControlMotor(s32 chan, u32 command)
{
    if (chan >= 0 && chan < kPADMaxControllers)
    {
        s_Motor[chan].store(command);
    }
}

u32 PADTestGetMotor(s32 chan)
{
    // Out of range reads the same as a channel never commanded.
    return chan >= 0 && chan < kPADMaxControllers ? s_Motor[chan].load() : PAD_MOTOR_STOP;
}

bool PADInit()
{
    return true;
}

void PADRead(PADStatus* status)
{
    if (status == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < kPADMaxControllers; ++i)
    {
        // Cleared first, since the error code is not zero.
        std::memset(&status[i], 0, sizeof(PADStatus));
        status[i].err = PAD_ERR_NO_CONTROLLER;
    }
}

void SISetSamplingRate(u32 msec)
{
    s_SamplingRate.store(msec);
}

u32 SIGetSamplingRate()
{
    return s_SamplingRate.load();
}
