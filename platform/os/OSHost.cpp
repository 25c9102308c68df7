#include "platform/os/OSHost.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

const char* OSGetHostSetting(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    return std::getenv(name);
}

const char* OSDemangleTypeName(const char* typeName, char* out, u32 size)
{
    if (out == nullptr || size == 0)
    {
        return typeName;
    }
    out[0] = '\0';
    if (typeName == nullptr)
    {
        return out;
    }
    int status = 0;
    char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    const char* source = (status == 0 && readable != nullptr) ? readable : typeName;
    std::strncpy(out, source, size - 1);
    out[size - 1] = '\0';
    std::free(readable);
    return out;
}

u32 OSReadProfileCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<u32>(__rdtsc());
#else
    return static_cast<u32>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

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
constexpr u8 kEnglish = 1;

} // namespace

u8 OSGetHostLanguage()
{
    const char* setting = OSGetHostSetting("TENURA_LANGUAGE");
    if (setting == nullptr || *setting == 0)
    {
        return kEnglish;
    }
    if (std::isdigit(static_cast<unsigned char>(*setting)))
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(setting, &end, 10);
        return *end == 0 && value <= 0xFF ? static_cast<u8>(value) : kEnglish;
    }
    for (u8 i = 0; i < sizeof(kLanguageNames) / sizeof(kLanguageNames[0]); ++i)
    {
        if (EqualIgnoringCase(setting, kLanguageNames[i]))
        {
            return i;
        }
    }
    return kEnglish;
}
