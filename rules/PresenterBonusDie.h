// The bonus-die marks beside the heads-up display: per player, the special
// faces the player's last roll of the bonus die produced. Each mark stays up
// until it is hidden.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterBonusDie
{
public:
    virtual ~iTQPresenterBonusDie() = default;

    // The dice zoom ended on a triple.
    virtual void ShowTriples(u32 player) = 0;
    // The bonus die shows the host character; HideHost takes that mark away
    // as the host's move begins.
    virtual void ShowHost(u32 player) = 0;
    virtual void HideHost(u32 player) = 0;
    virtual void ShowBus(u32 player) = 0;
    // Every mark of the player, shown or not.
    virtual void HideAll(u32 player) = 0;
};

} // namespace Tenz
