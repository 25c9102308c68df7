// The UI's screen manager as the rules engine tells it who has the on-screen
// control: the screens act for that player (a popup shown while a computer has
// the control closes by itself).
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterScreenManager
{
public:
    virtual ~iTQPresenterScreenManager() = default;

    // The player with the on-screen control changed to player.
    virtual void SetCurrentPlayer(s32 player) = 0;
};

} // namespace Tenz
