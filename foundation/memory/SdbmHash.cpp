/*
 * Runs both hashes as one multiply-and-add pass over the input and returns 0 for input they
 * reject.
 */
#include "foundation/memory/SdbmHash.h"

namespace PELK::Common
{

namespace
{
constexpr u32 kSdbmMultiplier = 65599;
}

u32 HashString_SDBM(const char* name)
{
    if (name == nullptr)
    {
        return 0;
    }
    u32 h = 0;
    // The unsigned view keeps bytes above 127 from being added as negative numbers. "Ab" gives 97
    // * 65599 + 98 = 6363201.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    {
        h = h * kSdbmMultiplier + static_cast<u32>(TOLOWER(*p));
    }
    return h;
}

u32 HashMem_SDBM(const void* data, int length)
{
    if (data == nullptr || length <= 0)
    {
        return 0;
    }
    u32 h = 0;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (int i = 0; i < length; ++i)
    {
        h = h * kSdbmMultiplier + p[i];
    }
    return h;
}

} // namespace PELK::Common
