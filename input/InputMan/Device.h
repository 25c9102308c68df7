// The input package's devices: what a device tells about itself, and the base
// every device of the package derives from.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Input
{

enum DeviceType : u32
{
    kDeviceTypeNone = 0,
    kDeviceTypeController = 1,
    kDeviceTypeMouse = 2,
    kDeviceTypeKeyboard = 4,
    kDeviceTypeAny = 7,
};

// A device as the console describes it; 140 bytes, the description 64 16-bit
// characters (zero-filled), as the controller-changed message copies it.
struct DeviceInfo
{
    DeviceType mDeviceType = kDeviceTypeNone;
    s32 mnSubType = 0;
    u32 mnIndex = 0;
    char16_t mDescription[64] = {};
};
static_assert(sizeof(DeviceInfo) == 140);

class Device
{
public:
    virtual ~Device() = default;
    virtual void GetDeviceInfo(DeviceInfo& info) const = 0;
    virtual bool IsAvailable() const = 0;
};

} // namespace Jx::Input
