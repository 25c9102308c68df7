// The line at the end of a turn that tells the others at the console what a
// player did with buildings and mortgages. The simulator reports the turn's
// start, each building bought or sold and each mortgage placed or lifted, and
// asks for the line when the turn ends. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class cTQPlayerState;

class iTQPresenterTurnSummary
{
public:
    virtual ~iTQPresenterTurnSummary() = default;

    virtual void PlayerBeginTurn(cTQPlayerState* player) = 0;
    virtual void PlayerBoughtHouse(const cTQPlayerState* player, s32 property) = 0;
    virtual void PlayerBoughtHotel(const cTQPlayerState* player, s32 property) = 0;
    virtual void PlayerSoldHouse(const cTQPlayerState* player, s32 property) = 0;
    virtual void PlayerSoldHotel(const cTQPlayerState* player, s32 property) = 0;
    virtual void PlayerMortgagedProperty(const cTQPlayerState* player, s32 property) = 0;
    virtual void PlayerUnMortgagedProperty(const cTQPlayerState* player, s32 property) = 0;
    // Shows the line and starts afresh; answers the text id shown (none when
    // nothing is) and its number.
    virtual const char* ShowSummary(const cTQPlayerState* player, s32* outNumber) = 0;
};

} // namespace Tenz
