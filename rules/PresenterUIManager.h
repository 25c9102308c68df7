// The UI manager of the game's screens: it follows a move of the current player
// (a note of where the token goes, then the deed of the square it reached).
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class cTQPlayerState;

class iTQPresenterUIManager
{
public:
    virtual ~iTQPresenterUIManager() = default;

    // The current player (none: nothing is shown) started a move to its square.
    virtual void ProcessBeginPlayerMove(const cTQPlayerState* current) = 0;
    // The current player reached its square.
    virtual void ProcessPlayerReachedDestination(const cTQPlayerState* current) = 0;
};

} // namespace Tenz
