// The tag over a property square that shows its owner and buildings.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterPropertyTag
{
public:
    virtual ~iTQPresenterPropertyTag() = default;

    virtual void Refresh(s32 property) = 0;
};

} // namespace Tenz
