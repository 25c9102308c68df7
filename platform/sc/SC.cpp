/*
 * Answers setting queries from the host layer at each call; only the sensor bar position is stored
 * here.
 */
#include "platform/sc/SC.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/os/OSHost.h"

u8 SCGetLanguage()
{
    return OSGetHostLanguage();
}

u8 SCGetAspectRatio()
{
    static std::atomic<bool> s_Reported{false};
    const char* aspect = OSGetHostSetting("TENURA_ASPECT");
    if (aspect == nullptr || *aspect == 0 || std::strcmp(aspect, "4:3") == 0)
    {
        return SC_ASPECT_RATIO_4x3;
    }
    if (std::strcmp(aspect, "16:9") == 0)
    {
        return SC_ASPECT_RATIO_16x9;
    }
    // The exchange hands back the old flag, so one caller alone prints, even among several
    // threads; later bad values fall back to 4:3 silently.
    if (!s_Reported.exchange(true))
    {
        std::fprintf(stderr,
                     "TENURA_ASPECT=%s is not a screen aspect and is ignored (4:3); it takes 4:3 or 16:9\n",
                     OSHostShownValue(aspect).text);
    }
    return SC_ASPECT_RATIO_4x3;
}

VITVFormat VIGetTvFormat()
{
    const char* code = OSGetHostSetting("TENURA_GAMECODE");
    if (code == nullptr || *code == 0)
    {
        code = "SK4E";
    }
    // The length is tested first, so a short code is never read past its end and gives NTSC; SK4P
    // gives PAL, the default SK4E NTSC.
    return std::strlen(code) >= 4 && code[3] == 'P' ? VI_PAL : VI_NTSC;
}

u8 SCGetEuRgb60Mode()
{
    return OSHostSettingOn("TENURA_60HZ") ? 1 : 0;
}

u8 SCGetProgressiveMode()
{
    return OSHostSettingOn("TENURA_PROGRESSIVE") ? 1 : 0;
}

namespace
{
std::atomic<u8> s_SensorBarPosition{0};
}

u8 SCGetWpadSensorBarPosition()
{
    return s_SensorBarPosition.load();
}

void SCHostSetWpadSensorBarPosition(u8 position)
{
    // Any non-zero position reads back as 1.
    s_SensorBarPosition.store(position != 0 ? 1 : 0);
}
