// What the board scene and the screens call back into the rules engine when
// something they show has finished: the table program and the game module bind
// it to the simulator. The scene reads the active player through it as well.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQSceneCallbacks
{
public:
    virtual ~iTQSceneCallbacks() = default;

    virtual void DiceRollFinished(s32 player, s32 numDice, s32* faces) = 0;
    // The local thrower pressed accept: the stop goes to every simulator.
    virtual void SendDiceStopMessage(s32 player) = 0;
    // The player whose turn it is, -1 when none.
    [[nodiscard]] virtual s32 GetActivePlayerID() = 0;
    virtual void EndRound() = 0;
    virtual void EndAuction() = 0;
    virtual void BankruptPlayer(s32 payer, s32 payee) = 0;
};

} // namespace Tenz
