#include "platform/os/OSHost.h"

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
