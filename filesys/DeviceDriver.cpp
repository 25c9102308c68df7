/*
 * Gives drivers the answers they inherit for operations they do not override, and a null device
 * whose Open fails for every name and whose other operations do nothing or answer 0.
 */
#include "filesys/DeviceDriver.h"

#include <cstring>

namespace VrelFile
{

DeviceDriver::DeviceDriver(const char* name)
{
    OSInitMutex(&mOpenLock);
    if (name != nullptr)
    {
        // The array starts zero-filled and its last byte is never copied into, so a longer name is
        // cut but still ends in 0.
        std::strncpy(mDeviceName, name, sizeof(mDeviceName) - 1);
    }
}

int DeviceDriver::Init()
{
    return 1;
}

void DeviceDriver::Restore() {}

unsigned long DeviceDriver::Write(long, const void*, unsigned long, DeviceDriver*, long)
{
    return 0;
}

unsigned long long DeviceDriver::QueryLocation(long)
{
    return 0;
}

int DeviceDriver::Remove(const char*)
{
    return 0;
}

unsigned long long DeviceDriver::Getspace()
{
    return 0;
}

long DeviceDriver::GetOptimalReadSize(long, FILESYSHANDLE*)
{
    return 0;
}

long NullFileDriver::Open(const char*, int, long*)
{
    return -1;
}

void NullFileDriver::Close(long) {}

unsigned long NullFileDriver::Read(long, void*, unsigned long, DeviceDriver*, long)
{
    return 0;
}

unsigned long long NullFileDriver::Seek(long, unsigned long long, int, DeviceDriver*, long)
{
    return 0;
}

unsigned long long NullFileDriver::Getsize(long)
{
    return 0;
}

} // namespace VrelFile
