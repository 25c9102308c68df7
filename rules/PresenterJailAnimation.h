// The go-to-jail animation: carries a token into the jail cell.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterJailAnimation
{
public:
    virtual ~iTQPresenterJailAnimation() = default;

    virtual void Start(u32 player) = 0;
    // True once the animation started for the player has finished.
    [[nodiscard]] virtual bool Update(u32 player) = 0;
};

} // namespace Tenz
