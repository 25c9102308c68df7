// The headquarters towers on the board: a bankruptcy scene knocks a player's
// towers down and, when it ends, calls the simulator's BankruptPlayer. A
// bankruptcy skips the scene while it is disabled; a forfeit always plays it.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterTowerManager
{
public:
    virtual ~iTQPresenterTowerManager() = default;

    // Starts the scene; payee -1 for the bank.
    virtual void StartBankruptcy(u32 payer, s32 payee) = 0;
    virtual void TransferOwnership(s32 property, s32 newOwner) = 0;
    [[nodiscard]] virtual bool IsTowerSceneEnabled() const = 0;
};

} // namespace Tenz
