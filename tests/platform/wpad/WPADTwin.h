// What the remote library's tests share: the stepped clock, a clean library
// per test, and big-endian field reads of a sampling ring.
#pragma once

#include <cstring>

#include <gtest/gtest.h>

#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

namespace WPADTest
{

inline constexpr OSTime kPeriod = kOSTimerClock / kWPADSampleRate;

// Moves platform time on by n sample periods (the library's alarms run).
inline void Samples(s64 n)
{
    OSAdvanceClock(kPeriod * n);
}

inline s32 BE16(const u8* at)
{
    return static_cast<s16>(static_cast<u16>((at[0] << 8) | at[1]));
}

inline u16 BEU16(const u8* at)
{
    return static_cast<u16>((at[0] << 8) | at[1]);
}

class Twin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSUseSteppedClock(true);
        WPADHostReset();
    }
    void TearDown() override
    {
        WPADHostReset();
        OSUseSteppedClock(false);
    }
};

} // namespace WPADTest
