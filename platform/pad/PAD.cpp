#include "platform/pad/PAD.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<u32> s_SamplingRate{0};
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
