#include "platform/sc/SC.h"

#include <cstring>

#include "platform/os/OSHost.h"

u8 SCGetLanguage()
{
    return OSGetHostLanguage();
}

VITVFormat VIGetTvFormat()
{
    const char* code = OSGetHostSetting("TENURA_GAMECODE");
    if (code == nullptr || *code == 0)
    {
        code = "SK4E";
    }
    return std::strlen(code) >= 4 && code[3] == 'P' ? VI_PAL : VI_NTSC;
}

namespace
{
bool Flag(const char* name)
{
    const char* v = OSGetHostSetting(name);
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}
} // namespace

u8 SCGetAspectRatio()
{
    const char* v = OSGetHostSetting("TENURA_ASPECT");
    if (v != nullptr &&
        (std::strcmp(v, "16:9") == 0 || std::strcmp(v, "16x9") == 0 || std::strcmp(v, "1") == 0))
    {
        return SC_ASPECT_RATIO_16x9;
    }
    return SC_ASPECT_RATIO_4x3;
}

u8 SCGetEuRgb60Mode()
{
    return Flag("TENURA_60HZ") ? 1 : 0;
}

u8 SCGetProgressiveMode()
{
    return Flag("TENURA_PROGRESSIVE") ? 1 : 0;
}
