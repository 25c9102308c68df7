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
