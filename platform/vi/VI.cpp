#include "platform/vi/VI.h"

#include <atomic>
#include <cstdlib>

#include "platform/os/OSAlarm.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSThread.h"

namespace
{
std::atomic<bool> s_bInited{false};
std::atomic<VITVFormat> s_Format{VI_NTSC};
std::atomic<bool> s_bBlack{true};
std::atomic<u32> s_RetraceCount{0};
std::atomic<VIRetraceCallback> s_PostRetrace{nullptr};
std::atomic<void*> s_pNextFrameBuffer{nullptr};
std::atomic<void*> s_pCurrentFrameBuffer{nullptr};
u32 s_FramesBeforePower = 0; // 0: never; set once by VIInit
OSAlarm s_RetraceAlarm;

OSTime PeriodOf(VITVFormat format)
{
    // 59.94 Hz is 60000 / 1001 Hz.
    return format == VI_PAL ? kOSTimerClock / 50 : kOSTimerClock * 1001 / 60000;
}

void OnRetrace(OSAlarm*, OSContext*)
{
    const u32 count = s_RetraceCount.fetch_add(1) + 1;
    if (VIRetraceCallback callback = s_PostRetrace.load())
    {
        callback(count);
    }
    if (s_FramesBeforePower != 0 && count == s_FramesBeforePower)
    {
        OSPressPowerButton();
    }
}

void StartRetraces()
{
    const OSTime period = PeriodOf(s_Format.load());
    OSSetPeriodicAlarm(&s_RetraceAlarm, OSGetTime() + period, period, &OnRetrace);
}

u32 ReadFrameSetting()
{
    const char* text = OSGetHostSetting("TENURA_FRAMES");
    if (text == nullptr || *text == '\0')
    {
        return 0;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 0xFFFFFFFFul)
    {
        return 0;
    }
    return static_cast<u32>(value);
}
} // namespace

void VIInit()
{
    if (s_bInited.exchange(true))
    {
        return;
    }
    s_FramesBeforePower = ReadFrameSetting();
    s_Format.store(VIGetTvFormat());
    OSCreateAlarm(&s_RetraceAlarm);
    StartRetraces();
}

void VIConfigure(VITVFormat format)
{
    const VITVFormat previous = s_Format.exchange(format);
    if (s_bInited.load() && PeriodOf(previous) != PeriodOf(format))
    {
        OSCancelAlarm(&s_RetraceAlarm);
        StartRetraces();
    }
}

VITVFormat VIGetConfiguredFormat()
{
    return s_Format.load();
}

f32 VIGetRefreshRate()
{
    return s_Format.load() == VI_PAL ? 50.0f : 59.94f;
}

void VISetBlack(bool black)
{
    s_bBlack.store(black);
}

bool VIIsBlack()
{
    return s_bBlack.load();
}

u32 VIGetRetraceCount()
{
    return s_RetraceCount.load();
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback)
{
    return s_PostRetrace.exchange(callback);
}

void VIWaitForRetrace()
{
    const u32 start = s_RetraceCount.load();
    while (s_RetraceCount.load() == start)
    {
        OSSleepTicks(OSMillisecondsToTicks(1));
    }
}

void VIFlush()
{
    s_pCurrentFrameBuffer.store(s_pNextFrameBuffer.load());
}

void VISetNextFrameBuffer(void* frameBuffer)
{
    s_pNextFrameBuffer.store(frameBuffer);
}

void* VIGetNextFrameBuffer()
{
    return s_pNextFrameBuffer.load();
}

void* VIGetCurrentFrameBuffer()
{
    return s_pCurrentFrameBuffer.load();
}
