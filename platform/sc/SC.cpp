#include "platform/sc/SC.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/os/OSHost.h"

namespace
{

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
        {
            return false;
        }
    }
    return *a == *b;
}

constexpr const char* kLanguageNames[] = {
    "japanese", "english", "german",      "french",      "spanish",
    "italian",  "dutch",   "simpchinese", "tradchinese", "korean",
};

} // namespace

u8 SCGetLanguage()
{
    const char* setting = OSGetHostSetting("TENURA_LANGUAGE");
    if (setting == nullptr || *setting == 0)
    {
        return SC_LANG_ENGLISH;
    }
    if (std::isdigit(static_cast<unsigned char>(*setting)))
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(setting, &end, 10);
        if (*end == 0 && value <= 0xFF)
        {
            return static_cast<u8>(value);
        }
        return SC_LANG_ENGLISH;
    }
    for (u8 i = 0; i < sizeof(kLanguageNames) / sizeof(kLanguageNames[0]); ++i)
    {
        if (EqualIgnoringCase(setting, kLanguageNames[i]))
        {
            return i;
        }
    }
    return SC_LANG_ENGLISH;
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
